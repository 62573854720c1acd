#pragma once
// Value labels of the browser's charts: each states the tick it stands at, and the labels of
// axes side by side keep out of each other's way.
class TChart;
class TChartAxis;

// As many decimals as the axis's increment needs (at least one), so that a label at 0.25 reads
// "0.25"; call it once the axis's range and increment are set.
void FitLabelDecimals(TChartAxis &axis);

// A label of a horizontal custom axis is left out where it would reach into the room of the axis
// beside it on the same side of the pane: beyond half the gap between the two.
void KeepLabelsApart(TChart &pane);
