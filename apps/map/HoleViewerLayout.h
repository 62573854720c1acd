#pragma once
// What the hole viewer shows, without its widgets: the texts of its rows, where its graphs stand
// side by side, and the depth bands of its soil column.
#include <QString>
#include <utility>
#include <vector>

class TCPTCross_DataInfo;
class TCPTCross_Hole;
class TCPTCross_TopBottomObject;
class TCPTCross_TopBottomObjects;

namespace holeview
{
// Where graphs begin: the soil column takes the plot's first tenth.
constexpr double GraphStart = 10.0;
constexpr double GraphEnd = 100.0;
constexpr double GraphGap = 2.5;
constexpr int MaxGraphs = 5;

// A number as the viewer writes it: fixed, two decimals; empty for a missing value.
QString Fixed(double value);
// "X = 1250.00 [m]"; "X =" without a value.
QString HoleRowText(const QString &name, double value, double coefficient, const QString &shortcut);
// "D: 1.50 => 4.00; Z: 98.50 => 96.00 [m]" for an object between two elevations under Z.
QString ObjectRowText(double z, const TCPTCross_TopBottomObject &object, double coefficient,
                      const QString &unit);
// The thickness with its unit, empty without both levels.
QString ThicknessText(const TCPTCross_TopBottomObject &object, double coefficient, const QString &unit);
// "min=>max", "=>max", "min=>" or empty, in the row's unit of the description.
QString RangeText(const TCPTCross_DataInfo &info, int unitID, double minimum, double maximum);

// The per-cent spans along the plot of count graphs side by side, left to right.
std::vector<std::pair<double, double>> GraphSpans(int count);

// A depth band of the soil column: depths below Z of an object's top and bottom.
struct TColumnBand {
  double Top;
  double Bottom;
  const TCPTCross_TopBottomObject *Object;
};
// Layers need both levels to be drawn; samples need one (a band of no height then).
std::vector<TColumnBand> LayerBands(double z, const TCPTCross_TopBottomObjects &layers);
std::vector<TColumnBand> SampleBands(double z, const TCPTCross_TopBottomObjects &samples);
} // namespace holeview
