#pragma once
// What the classification cloud plots: every reading of the test as a point of a classification
// chart, coloured by a gradient from the top to the bottom of the test or by the depth band that
// holds it, beside a column of the same colours by depth. The window keeps only these values, never
// pointers into the test, so a replaced test is simply plotted again.
#include <QColor>
#include <QString>

#include <limits>
#include <vector>

class IniFile;
class TClassification;
class TDaneSondowania;

struct TColorBand {
  double DepthFrom = std::numeric_limits<double>::quiet_NaN(); // metres
  double DepthTo = std::numeric_limits<double>::quiet_NaN();
  QColor Color; // invalid: none chosen
  bool Contains(double depth) const { return DepthFrom <= depth && depth <= DepthTo; }
};

struct TCloudPoint {
  double Depth = 0;    // display unit
  double X = 0, Y = 0; // NaN: an empty point
  int Index = 0;       // the reading
  QColor Color;
};

struct TCloudBar {
  double Height = 0; // display unit
  int Index = 0;
  QColor Color;
};

// The colour of reading i of n: start + i x (end - start) / n per component, rounded.
QColor CloudGradientColor(const QColor &start, const QColor &end, int n, int i);
// The bars of the depth column: the first as high as its depth, each next one the step from the
// reading above. feet: heights in feet.
std::vector<TCloudBar> CloudDepthColumn(const TDaneSondowania &test, const QColor &start, const QColor &end,
                                        bool feet);
// The point table in plotting order: the readings outside the bands (all, without bands) with
// their gradient colours, then those in a band with the first band's colour. Nothing when the test
// lacks a chart channel or there is no classification; 9999 is missing.
std::vector<TCloudPoint> CloudPoints(const TDaneSondowania &test, const TClassification *method,
                                     const std::vector<TColorBand> &bands, bool useBands, const QColor &start,
                                     const QColor &end, bool feet);
// The first point whose depth is nearest to depth; -1 for none.
int NearestCloudPoint(const std::vector<TCloudPoint> &points, double depth);

// The window's settings, section "ClassificationCloud" of the program INI file.
struct TCloudWindowSettings {
  int StartColor = 65535;  // yellow
  int EndColor = 16711680; // blue
  int PointSize = 4;       // 1..100
  bool ShowPointBorder = true;
  static TCloudWindowSettings Read(const IniFile &ini);
  void Write(IniFile &ini) const;
};
