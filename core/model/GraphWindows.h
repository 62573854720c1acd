#pragma once
// Layout of the graph windows of a page: five windows, each with a top and a bottom axis and three
// series. The settings file writes the window and list elements; the series and axes write their
// own attributes.
#include <array>
#include <memory>

namespace xml
{
class Element;
}

// Enumerations are stored in files as their ordinals.
enum TGraphAxis : int { gaTop = 0, gaBottom = 1 };
enum TTestType : int { ttNotSelected = 0, ttCPT, ttDMTTest, ttDissipation, ttDPT };
enum TChannelStatistic : int { csNormal = 0, csMeanInLayers, csTrendsInLayers };
enum TWindowSizeMode : int { wsAutosize = 0, wsFixedSize, wsPrecent };
enum TGraphStyle : int { trNormal = 0, trDutchStd };

class TGraphSeriesSettings
{
public:
  TGraphSeriesSettings() = default;
  explicit TGraphSeriesSettings(TGraphAxis axis) : Axis(axis) {}

  // Copies all four fields.
  void Assign(const TGraphSeriesSettings *source);
  // "TestType", "ParameterID", "DisplayMode"; the axis follows from the series' place in its window.
  bool SaveToXML(xml::Element *element) const;
  bool LoadFromML(const xml::Element *element);

  TGraphAxis Axis = gaTop;
  TTestType TestType = ttNotSelected;
  int ParameterID = -1; // channel number or point-parameter ID
  TChannelStatistic DisplayMode = csNormal;
};

class TAxisSetting
{
public:
  void Assign(const TAxisSetting *source);
  // "TestType", "ParameterID", "Inverted", "Logarithmic".
  bool SaveToXML(xml::Element *element) const;
  bool LoadFromXML(const xml::Element *element);

  TTestType TestType = ttNotSelected;
  int ParameterID = -1;
  bool Inverted = false;
  bool Logarithmic = false;
};

class TAxisSettings
{
public:
  void Assign(const TAxisSettings *source);
  // nullptr for a value that is neither axis.
  TAxisSetting *GetAxis(int axis);

  TAxisSetting Top;
  TAxisSetting Bottom;
};

class TGraphWindow
{
public:
  TGraphWindow();

  // Series 1..3; nullptr otherwise.
  TGraphSeriesSettings *GetSeries(int index);
  const TGraphSeriesSettings *GetSeries(int index) const;
  // gaTop or gaBottom; nullptr otherwise.
  TAxisSetting *GetAxisSettings(int axis) { return AxisSettings.GetAxis(axis); }
  TAxisSetting &TopAxis() { return AxisSettings.Top; }
  TAxisSetting &BottomAxis() { return AxisSettings.Bottom; }

  void Assign(const TGraphWindow *source);

  TAxisSettings AxisSettings;
  double Width = 0.0;
  TWindowSizeMode WidthMode = wsAutosize;

private:
  std::array<TGraphSeriesSettings, 3> m_series;
};

class TGraphWindowsList
{
public:
  static constexpr int WindowCount = 5;

  explicit TGraphWindowsList(TGraphStyle graphStyle = trNormal);

  // Windows 1..5; nullptr otherwise.
  TGraphWindow *Get(int index);
  const TGraphWindow *Get(int index) const;
  void Assign(const TGraphWindowsList *source);

  TGraphStyle GraphStyle;

private:
  std::array<TGraphWindow, WindowCount> m_windows;
};
