#pragma once
// The record's fast spectrum: a real signal of 2^order samples transformed as a complex signal of
// half its length, whose spectrum one split step turns into the real signal's.
#include "SCData.h"

// bins[k] = sum over l = 1 .. n of samples[l] * 2 / n * e^(+2 pi i k l / n), for k = 0 .. n / 2, with
// n = 2^order (order 1 to 30): samples holds n + 1 values and sample 0 is not read. bins holds
// n / 2 + 1 elements; bins 0 and n / 2 have no imaginary part.
void SCRealSpectrum(int order, const double *samples, TSCSpectrumElement *bins);
