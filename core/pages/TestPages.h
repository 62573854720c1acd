#pragma once
// The pages of the current test: one chart per graph window with its axes and series from the
// settings, the soil columns, the marks drawn on the charts (exceeded values, missing values, water
// levels, flags ...) and the decorations around them, page after page for MetresPerPage metres of
// depth each. The normal view shows up to five graph windows side by side, the Dutch view two.
#include "DrawnHole.h"
#include "PageLayout.h"
#include "PagedChart.h"

#include <QFont>
#include <QPen>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class TCPT_CFG;
class TDaneSondowania;
class TGraphSeriesSettings;
class TLineSettings;
class TFont;
class TTable;
struct TMeanData;

// Per soil layer: reading range, mean, slope and intercept of the channel over depth.
struct TMeanData {
  int FirstIndex = -1;
  int LastIndex = -1;
  double Slope = 0;
  double Intercept = 0;
  double Top = 0;
  double Bottom = 0;
  double Mean = 0;
};

// A run of consecutive readings beyond the horizontal axis range.
struct TRangeExceed {
  double StartDepth = 0;
  double EndDepth = 0;
  int FirstIndex = 0;
  int LastIndex = 0;
  bool Below = false; // false: above the maximum, true: below the minimum
};

class TTestPages
{
public:
  TTestPages(TCPT_CFG &cfg, TPreviewDevice &device);
  ~TTestPages();
  TTestPages(const TTestPages &) = delete;
  TTestPages &operator=(const TTestPages &) = delete;

  TCPT_CFG &Cfg;
  TPreviewDevice &Device;
  TDaneSondowania *Test = nullptr; // not owned
  TTable *PageTable = nullptr;     // not owned
  bool DissipationView = false;
  // Runs the derived-channel routines when the test asks for a recalculation; a program may
  // replace them.
  std::function<void(TDaneSondowania &)> RecalculateDerivedChannels;

  TPageLayout Layout;
  TPageLayoutCalculator LayoutCalculator;
  std::vector<std::unique_ptr<TDEChart>> PageCharts;
  int CurrentPage = 0;
  bool ChartsPresent = false;
  TDELayerTypes *PageLayerTypes = nullptr; // not owned: fill colours and hatches of soils
  TDEHole SoilBarHole;
  TDEHole GeoEngHole;
  TDEHole GeoTechHole;
  std::unique_ptr<TDEChart> SoilBarDepthChart;

  // Lays the pages out and builds the charts; false when no test is loaded or the layout leaves no
  // pages (its message has been shown). With firstPageFirst, the plain curves of a test whose depths
  // run in order hold only the readings up to the first page's bottom until CompleteSeries() or the
  // drawing of a later page adds the rest, so a preview can show the first page of a long test
  // before anything walks all of it; the first page is drawn the same either way.
  bool RedrawTestGraphs(bool firstPageFirst = false);
  // Fills the curves that RedrawTestGraphs(true) left short; nothing to do otherwise.
  void CompleteSeries();
  // Draws page CurrentPage and advances it; true while more pages follow.
  bool AddPageNormal(QPainter &painter);
  // Pages a preview shows: at least one (a blank one for a view without charts), at most the cap.
  int PagesToDraw() const;
  // Draws page index of a run (index 0 starts the run); true while more pages follow.
  bool DrawPage(QPainter &painter, int index);

  // Dissipation view: one chart per printed dissipation, DissGraphsPerPage of them on a page.
  // The end of the automatic time axis: 100 s, or the longest measured duration x the factor.
  double AutoTimeAxisMaximum() const;
  void BuildDissipationCharts();
  bool AddPageDissipation(QPainter &painter);
  void DrawTimeLevelLine(TChart &chart, QPainter &painter, int selector);
  void DrawDissipationCaptions(QPainter &painter, const TRectD &chartRect, int dissipationIndex);

  // Stored depth to the depth shown on the charts: a level first, then feet.
  double DisplayDepth(double depth) const;
  bool DepthAsLevel() const;
  bool InFeet() const;
  // The test's channel value shown on a series' axis.
  double DisplayValue(int channel, double baseValue) const;

  void ComputeLayerTrends(int channel, std::vector<TMeanData> &data) const;

  // Pixels of the device; horizontal and vertical quantities use their own resolution.
  int PxX(double mm) const;
  int PxY(double mm) const;
  QPen LinePen(const TLineSettings &line, bool horizontal) const;
  QFont PageFont(const TFont &font) const;
  QFont PageFont(const QString &family, double points, bool bold = false) const;

private:
  // keepForLater: the charts go to m_retiredCharts instead of being freed now.
  void clearPageCharts(bool keepForLater);
  // How many readings the plain curves get now: all of them, or those the first page draws.
  int readingsForFirstPage() const;
  void buildView(bool dutch);
  void setupGraphAxis(TDEChart &chart, int which, int windowIndex);
  bool getAxisIncrement(int parameterID, double &increment, int testType) const;
  void applyAxisLineStyles(TChartAxis &axis);
  void applyChannelLineStyle(TChartSeries &series, int channel, bool useAltLine);
  void applyPointStyle(TChartSeries &series, int parameterID);
  void fillGraphSeries(TChartSeries &series, TGraphSeriesSettings &settings);
  void appendReadings(TChartSeries &series, int channel, double axisMinimum, int from, int until);
  // The depths shown at the top and bottom edges of the page whose stored depths start at storedFrom.
  std::pair<double, double> pageDepths(double storedFrom) const;
  // A curve of the channel's plain display holds each reading at the reading's index.
  bool holdsReadings(const TChartSeries &series) const;
  void buildSoilColumns();
  void fillSymbolLayers(TDEHole &hole, bool geoEng);
  void drawSoilColumnBlock(QPainter &painter, double storedFrom, double storedTo);
  void drawPageTable(QPainter &painter, int pageNumber, int pageCount = -1);
  void afterDrawDissipationGraph(TChart &chart, QPainter &painter);

  // Chart drawing events.
  bool isPageChart(const TChart &chart) const;
  bool isFirstChart(const TChart &chart) const;
  bool isLastChart(const TChart &chart) const;
  void onBeforeDrawSeriesValues(TChart &chart, TChartSeries &series, QPainter &painter);
  void onBeforeDrawSeries(TChart &chart, QPainter &painter);
  void onAfterDrawGraph(TChart &chart, QPainter &painter);
  void onBeforeDrawAxes(TChart &chart, QPainter &painter);
  void getAxisLabel(TChart &chart, TChartAxis &axis, double value, QString &text);
  bool crossesNextChartsLabel(const TChart &chart, const TChartAxis &axis, double value,
                              const QString &text) const;
  void drawVerticalLines(TChart &chart, QPainter &painter);
  void drawZeroReadings(TChart &chart, QPainter &painter);
  bool drawWaterLevel(TChart &chart, QPainter &painter, QPointF &mark, bool filled, bool additional,
                      double depth);
  void drawWaterLevels(TChart &chart, QPainter &painter);
  void drawGroundLevel(TChart &chart, QPainter &painter);
  void drawFlags(TChart &chart, QPainter &painter);
  void drawLayerMeans(TChart &chart, QPainter &painter);
  void drawFlagGlyph(QPainter &painter, const QRectF &box, const QColor &color, bool bold);
  const TChartAxis &referenceAxis(TChart &chart) const;

public:
  void DrawPredrillingLine(TChart &chart, QPainter &painter);
  static std::vector<TRangeExceed> FindExceeds(const TChartSeries &series, double minimum, double maximum);
  // Every run of those that overlaps the depths depthLo..depthHi, and perhaps a few more. Where the
  // series' depths run in order only the readings of that range and one on either side are walked,
  // and a run reaching past them is cut at them: it starts or ends outside the range as the whole
  // walk's does. Otherwise the runs are those of the whole walk.
  static std::vector<TRangeExceed> FindExceeds(const TChartSeries &series, double minimum, double maximum,
                                               double depthLo, double depthHi);

  // Page decorations.
  void OnHoleDrawLayer(TDEHole &hole, QPainter &painter, int layerIndex, QRect &rect);
  void DrawLayerSymbol(TDEHole &hole, QPainter &painter, int layerIndex, QRect &rect);
  void DrawSymbolColumnCaption(QPainter &painter, const TRectD &column, const TDEHole &hole);
  void DrawClassificationCaption(QPainter &painter, const TRectD &soilColumn);
  void DrawDepthAxisCaption(QPainter &painter, double x);
  void DrawAxisLegends(QPainter &painter, const TDEChart &chart, const TRectD &chartRect);
  void DrawVaneTests(QPainter &painter, const TRectD &soilColumn, double depthFrom, double depthTo);
  void DrawSoilBarTransitionZones(QPainter &painter, const TRectD &soilColumn, double depthFrom,
                                  double depthTo);
  void DrawPiezometers(QPainter &painter, double depthFrom, double depthTo);
  QString DepthAxisCaption() const;
  QString LayerDescription(int layerIndex) const;

private:
  // A plain curve filled up to the first page's bottom; the readings from Next on follow later.
  struct TPendingReadings {
    TChartSeries *Series = nullptr;
    int Channel = 0;
    double AxisMinimum = 0;
    int Next = 0;
    int End = 0;
  };
  int m_readingsNow = -1; // while the view is built: a limit on the readings of a plain curve, or -1
  std::vector<TPendingReadings> m_pending;
  // The charts of the view before: freeing a long test's curves is left until after the first page.
  std::vector<std::unique_ptr<TDEChart>> m_retiredCharts;
  int m_firstWindow = 0;
  int m_lastWindow = 0;
  bool m_dutch = false;
  double m_soilColumnRight = 0; // mm, of the last page drawn
};

// A text of the program's vocabulary (the global language, else the built-in English one).
QString LanguageText(int id);
