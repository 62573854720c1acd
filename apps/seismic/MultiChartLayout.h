#pragma once
// Where the multichart puts each depth row's traces: the rows drawn, how far each is shifted in
// time so that a wave travelling down at the profile's velocities lines up, the height a trace may
// take around its depth line, and the ranges of the two axes.
#include <QList>

class TSCAnalyses;

struct TMultiChartOffset {
  int Index = 0;           // the depth row
  double Depth = 0.0;      // m
  double TimeOffset = 0.0; // s, rightwards
  double TimeLength = 0.0; // s, the row's longest record
  double VertSize = 0.0;   // the row's largest sample magnitude
};

struct TMultiChartLayout {
  QList<TMultiChartOffset> TimeOffsets;
  double VertSizeDepth = 0.0; // m, half the height of a trace
  // In the chart's units; meaningless (automatic axes) while TimeOffsets is empty.
  double TimeMaximum = 0.0;
  double DepthMinimum = 0.0;
  double DepthMaximum = 0.0;
};

// The row of the records without depth is left out: it has no place on the depth axis.
QList<TMultiChartOffset> ComputeTimeOffsets(const TSCAnalyses &analyses, bool timeOffset);
double ComputeVertSizeDepth(const QList<TMultiChartOffset> &offsets);
double RowVertSize(const TSCAnalyses &analyses, int index);
// coefT turns seconds and coefD metres into the chosen units.
TMultiChartLayout ComputeMultiChartLayout(const TSCAnalyses &analyses, bool timeOffset, double coefT,
                                          double coefD);
// The vertical factor of a trace: the row's largest amplitude reaches VertSizeDepth off its line.
// A row of zero samples draws flat.
double TraceYCoef(double coefD, double vertSizeDepth, double vertSize);
