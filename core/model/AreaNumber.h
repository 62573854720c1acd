#pragma once
// Scales of the two axes of a classification chart.

enum TAxisScale { axLog = 0, axLin = 1 };
