#pragma once
// One column of a hole-log layout: its kind, width, head texts and the settings of every kind of
// content; it builds its entries for a hole (Setup) and draws its frame, head and contents onto a
// page (Draw). Geometry is millimetres; pixels only come from the display device when drawing.
#include "DrawnHole.h"
#include "LogColumnSettings.h"
#include "LogDrawing.h"
#include "PagedChart.h"

#include <QString>
#include <memory>
#include <vector>

class QPainter;
class TGraphicsWindows;
class THole;
class TPreviewDevice;
class TUserLayers;
struct TBoreholeLogPage;

// A legend line of a graph column: the series it stands for and its title.
struct TGraphLegendItem {
  QString Title;
  const TChartSeries *Series = nullptr;
};

class TGraphicsWindow
{
public:
  TGraphicsWindow(int aID, bool aIsSystem, TGraphicsWindows *aParent);
  ~TGraphicsWindow();
  TGraphicsWindow(const TGraphicsWindow &) = delete;
  TGraphicsWindow &operator=(const TGraphicsWindow &) = delete;

  void Assign(const TGraphicsWindow *aSource);
  void AssignProperties(const TGraphicsWindow *aSource);

  const QString &DisplayUnit() const { return m_displayUnit; }
  // A non-empty text also sets HasUnit; an empty one leaves it as it is.
  void SetDisplayUnit(const QString &value);
  std::uint8_t TextSource() const { return m_textSource; }
  void SetTextSource(int value) { m_textSource = std::uint8_t(value); }
  int SoilSystemID() const { return m_soilSystemID; }
  void SetSoilSystemID(int value) { m_soilSystemID = value; }

  const brevand::TLayoutConfig &LayoutConfig() const;
  // The user-layer set of the chosen level; null without a hole.
  TUserLayers *SelectedUserLayers() const;
  THole *Hole() const { return m_hole; }
  void SetHole(THole *value) { m_hole = value; }
  const TPreviewDevice *DisplayDevice() const { return m_displayDevice; }
  void SetDisplayDevice(const TPreviewDevice *value) { m_displayDevice = value; }
  TGraphicsWindows *ParentWindows() const { return m_parent; }
  void SetParentWindows(TGraphicsWindows *value) { m_parent = value; }

  bool LoadFromXML(const xml::Element *aElement, int aVersion);
  bool SaveToXML(xml::Element *aElement) const;

  // Builds the entries (or the chart) for the hole and sets the unit.
  void Setup();
  // Frame, head and contents of the column on the current page of its list.
  void Draw(QPainter *aCanvas, int aPageNumber);

  int MMToXPx(double mm) const;
  int MMToYPx(double mm) const;

  // The head and data rectangles of the column on a page whose column rectangle is Rect.
  TRectD DescriptionRect() const;
  TRectD UnitRect() const;
  TRectD DataRect() const;
  // The text of the head: the description with the soil standard and DPT type appended as asked.
  QString HeadText() const;

  // Drawing objects, owned.
  TDEHole &LayerColumn() { return *m_layerColumn; }
  const TDEHole &LayerColumn() const { return *m_layerColumn; }
  TDEChart *DepthAxisChart() const { return m_depthAxisChart.get(); }
  TDEChart *GraphChart() const { return m_graphChart.get(); }
  const std::vector<TGraphLegendItem> &LegendItems() const { return m_legend; }

  // Draws one water mark (side 0 left, 2 right) at a depth into the data rectangle D; false for a
  // missing depth. aFarEnd receives the far end of its level line in pixels.
  bool DrawWaterMark(QPainter &aCanvas, int aSide, bool aFilled, double aDepth, const TRectD &D, bool aWaves,
                     int aLabelCode, bool aDrawLabel, QPointF *aFarEnd);

  bool IsSystem = false;
  int ID = 0;
  int VerticalTextAligment = 6;
  int HorizontalTextAligment = 6;
  bool DescriptionVertical = false;
  bool HasUnit = false;
  QString Description;
  double Width = 20.0;
  double PercentWidth = 20.0;
  bool AutoSize = false;
  TRectD Rect;
  TGraphicsType WindowType = gsDepthAxis;
  TTextDirection TextDirection = tdHorizontal;
  bool UseMixedSoilStandards = false;
  bool ShowSoilSystemInformation = false;
  bool AddDPTTypeToColumnDescription = false;

  TBrevandLogAxisSettings DepthAxis;
  TSoilProfileSettings SoilProfile;
  TSoilNameSettings SoilName;
  TUserLayersSettings UserLayers;
  TLayerDepthSettings LayerDepth;
  TParameterDisplaySettings LayerParameter;
  TParametersDisplaySettings SetLayerParameters;
  TParametersDisplaySettings SetSampleParameters;
  TPerformedTestsSettings PerformedTests;
  TSoilPropertySettings SoilProperty;
  TGraphSourceSettings GraphSourceSettings;

private:
  bool loadVersion200(const xml::Element *aElement);
  bool loadVersion100(const xml::Element *aElement);

  // Setup by kind.
  void buildSoilProfile();
  void buildTextEntries();
  void buildSoilNames();
  void buildLayerDepths();
  void buildLayerParameter();
  void buildLayerParameterSet();
  void buildSizeDistribution();
  bool buildUserLayers();
  void buildSampleParameterSet();
  bool buildHoleDiameters();
  bool buildPerformedTests();
  void buildSoilProperties();
  void setUnitByKind();
  void buildGraph();
  void fillAxis(TAxisGraphSettings &aAxis, TChartAxis &aChartAxis);
  void fillDPT(TAxisGraphSettings &aAxis, TChartAxis &aChartAxis);

  // Drawing by kind into the data rectangle for the page's range.
  void drawContents(QPainter &aCanvas, const TRectD &D, double aMin, double aMax, int aPageNumber);
  void drawDepthAxis(QPainter &aCanvas, const TRectD &D, double aMin, double aMax);
  void drawTexts(QPainter &aCanvas, const TRectD &D, double aMin, double aMax, int aPageNumber);
  void drawSampleMarks(QPainter &aCanvas, const TRectD &D, double aMin, double aMax);
  void drawWaterLevelMarks(QPainter &aCanvas, const TRectD &D, double aMin, double aMax);
  void drawWaterLeakMarks(QPainter &aCanvas, const TRectD &D, double aMin, double aMax);
  void drawGraph(QPainter &aCanvas, const TRectD &D, double aMin, double aMax);
  void drawLegend(QPainter &aCanvas, const TRectD &D);
  void lineAtDepth(QPainter &aCanvas, const TRectD &D, double aMin, double aMax, double z,
                   const TLineSettings &aLine);
  double depthToYmm(const TRectD &D, double aMin, double aMax, double z) const;
  void onAfterDrawLayer(QPainter &aCanvas, int aIndex, QRect &aRect);

  QString m_displayUnit;
  std::uint8_t m_textSource = 0;
  int m_soilSystemID = 0;
  TGraphicsWindows *m_parent = nullptr;            // not owned
  THole *m_hole = nullptr;                         // not owned
  const TPreviewDevice *m_displayDevice = nullptr; // not owned
  std::unique_ptr<TDEHole> m_layerColumn;
  std::unique_ptr<TDEChart> m_depthAxisChart;
  std::unique_ptr<TDEChart> m_graphChart;
  std::vector<TGraphLegendItem> m_legend;
  double m_pageMin = 0.0; // the range being drawn, for the water marks
  double m_pageMax = 0.0;
};
