/*
 * Builds the charts, soil columns and page layout for one loaded test and paints them page by
 * page. RedrawTestGraphs comes first: it recalculates derived channels if asked, computes Layout,
 * then fills PageCharts and resets CurrentPage. AddPageNormal then draws the page CurrentPage
 * points to and advances it, so the two share that counter, Layout and the charts. Curves may be
 * left short for a quick first page; m_pending records what is missing and CompleteSeries adds it
 * before a later page is drawn. Depths are stored in metres; charts receive them converted by
 * DisplayDepth and pageDepths, while the soil columns keep the stored values.
 */
#include "TestPages.h"

#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "PixelFont.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
// Metres in one foot. Stored depths are divided by it for display, so 3.048 m is shown as 10 ft.
constexpr double kFoot = 0.3048;

} // namespace

// Looks the id up in the global language first and then in the built-in one, so a translation that
// lacks an entry still yields a text. An id unknown to both gives a null QString.
QString LanguageText(int id)
{
  static const TCPT_Language builtIn;
  const TCPT_Language *language = GlobalLanguage ? GlobalLanguage : &builtIn;
  if (const TCPT_Lang_Field *field = language->GetItem(id))
    return field->Translated();
  if (const TCPT_Lang_Field *field = builtIn.GetItem(id))
    return field->Translated();
  return {};
}

TTestPages::TTestPages(TCPT_CFG &cfg, TPreviewDevice &device) : Cfg(cfg), Device(device)
{
  // The leading :: selects the free function; the bare name would find the member that is being
  // assigned here.
  RecalculateDerivedChannels = [](TDaneSondowania &test) { ::RecalculateDerivedChannels(&test); };
  // The handler captures this, so the object must stay at its address for as long as the hole can
  // call it; copying is deleted in the class for the same reason to hold.
  SoilBarHole.OnHoleDrawLayer = [this](TDEHole &hole, QPainter &painter, int index, QRect &rect) {
    OnHoleDrawLayer(hole, painter, index, rect);
  };
}

TTestPages::~TTestPages() = default;

// Units and pens ----------------------------------------------------------------------------------

int TTestPages::PxX(double mm) const
{
  return Device.MMToXPx(mm);
}

int TTestPages::PxY(double mm) const
{
  return Device.MMToYPx(mm);
}

// An invisible line becomes Qt::NoPen, so callers can set the result without testing for
// visibility. The width is at least 1 pixel, because a thin line can round to 0 and Qt treats
// width 0 as a cosmetic pen. The flag picks the resolution in which the width is measured: x when
// true, y when false.
QPen TTestPages::LinePen(const TLineSettings &line, bool horizontal) const
{
  if (!line.Visible())
    return QPen(Qt::NoPen);
  QPen pen(ColorToQColor(line.Color()));
  pen.setWidth(std::max(1, horizontal ? PxX(line.Width()) : PxY(line.Width())));
  pen.setStyle(QtPenStyle(line.Style()));
  return pen;
}

QFont TTestPages::PageFont(const QString &family, double points, bool bold) const
{
  return PixelFont(family, points, Device.DpiY, bold);
}

QFont TTestPages::PageFont(const TFont &font) const
{
  return PixelFont(font, Device.DpiY);
}

// False without a test, so code that runs after a true result may use Test without checking it
// again.
bool TTestPages::DepthAsLevel() const
{
  return Test && Test->DepthAsLevel();
}

bool TTestPages::InFeet() const
{
  return Cfg.JednostkaGlebokosci == jStopa;
}

// The level is taken in metres before the change to feet. With a ground level of 30.48 and a depth
// of 15.24 the level is 15.24 m, shown as 50 ft. A missing depth stays NaN, and a test without the
// level field gives NaN for every depth while levels are shown.
double TTestPages::DisplayDepth(double depth) const
{
  if (std::isnan(depth))
    return depth;
  if (DepthAsLevel()) {
    const THeaderField *z = Test->rZ();
    depth = (z ? z->FloatValue() : NAN) - depth;
  }
  return InFeet() ? depth / kFoot : depth;
}

// A channel without settings has no conversion, so its base value is returned unchanged.
double TTestPages::DisplayValue(int channel, double baseValue) const
{
  const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(channel);
  return settings ? settings->BaseToDisplay(baseValue) : baseValue;
}

// Building the view --------------------------------------------------------------------------------

void TTestPages::clearPageCharts(bool keepForLater)
{
  // The pending entries point at series inside the charts, so they must go before the charts are
  // freed or retired; otherwise CompleteSeries would write to curves that no longer belong to the
  // view.
  m_pending.clear();
  if (!keepForLater)
    m_retiredCharts.clear();
  // Retired charts are added to those already waiting, so several quick redraws in a row may pile
  // up until CompleteSeries, or a redraw that leaves nothing pending, frees them.
  for (auto &chart : PageCharts)
    if (keepForLater)
      m_retiredCharts.push_back(std::move(chart));
  PageCharts.clear();
}

// Returns the full count whenever the cut can't be trusted: dissipation view, no page height, too
// few depths, depths out of order, or page edges that are NaN. The caller must have set Test and
// calculated Layout, since the page's bottom comes from there.
int TTestPages::readingsForFirstPage() const
{
  const int count = Test->Count();
  const TKanal *depth = Test->Glebokosc();
  if (DissipationView || !(Layout.MetresPerPage > 0) || !depth || depth->Count() < count || count == 0)
    return count;
  // Only depths that are numbers and never rise back keep every later reading below the page.
  const std::vector<double> &depths = depth->Values();
  // The first depth needs its own NaN test because a single reading has no neighbour to be
  // compared with. A NaN further on makes the <= comparison false and so ends the check by itself.
  bool inOrder = !std::isnan(depths[0]);
  for (int i = 1; i < count && inOrder; ++i)
    inOrder = depths[std::size_t(i - 1)] <= depths[std::size_t(i)];
  const auto [from, to] = pageDepths(Layout.StartDepth);
  if (!inOrder || std::isnan(from) || std::isnan(to))
    return count;
  // Shown as levels the depths fall down the page; the reading past the bottom edge draws the line
  // that leaves it.
  const bool levels = DepthAsLevel();
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  // A binary search, which needs the ordering checked above. It finds the first reading strictly
  // below the page; a reading exactly on the bottom edge still counts as on it.
  const auto past = std::partition_point(depths.begin(), depths.begin() + count, [&](double d) {
    const double y = DisplayDepth(d);
    return !(levels ? y < lo : y > hi);
  });
  // One reading past the edge is included. If 1000 readings have index 99 as the first one below
  // the page, 100 are returned (0 to 99). If none lies below, the search ends at 1000 and the
  // minimum keeps the result at 1000 instead of 1001.
  return int(std::min<std::ptrdiff_t>(count, past - depths.begin() + 1));
}

// Continues each short curve from the index where it stopped, so the points end up in the same
// order as if they had been added in one go. The list is cleared afterwards, which makes a second
// call harmless: it finds nothing to append.
void TTestPages::CompleteSeries()
{
  m_retiredCharts.clear();
  for (const TPendingReadings &pending : m_pending)
    appendReadings(*pending.Series, pending.Channel, pending.AxisMinimum, pending.Next, pending.End);
  m_pending.clear();
}

// A complete plain curve is recognised by having as many points as the test has readings. One
// still waiting for its rest has fewer, so it is recognised by its address in the pending list.
bool TTestPages::holdsReadings(const TChartSeries &series) const
{
  return series.Count() == Test->Count() ||
         std::any_of(m_pending.begin(), m_pending.end(), [&](const auto &p) { return p.Series == &series; });
}

bool TTestPages::RedrawTestGraphs(bool firstPageFirst)
{
  if (!Test || !Test->FileLoaded)
    return false;
  // Must run before the layout and the series, which read the test's data. The flag is cleared
  // even if no routine is set, so the request is not repeated at the next redraw.
  if (Test->ReCalculationNeed) {
    if (RecalculateDerivedChannels)
      RecalculateDerivedChannels(*Test);
    Test->ReCalculationNeed = false;
  }
  const bool laidOut = LayoutCalculator.Calculate(Layout, Cfg, Test, PageTable, Device, DissipationView);
  clearPageCharts(firstPageFirst);
  // The limit depends on the layout just calculated, so it is -1 (no limit) when that failed. It
  // applies while the charts are being built and is reset right after.
  m_readingsNow = firstPageFirst && laidOut ? readingsForFirstPage() : -1;
  if (DissipationView)
    BuildDissipationCharts();
  else
    buildView(Cfg.GraphViewStyle == trDutchStd);
  m_readingsNow = -1;
  // With nothing pending there is no later completion to wait for, so the old charts are freed
  // now.
  if (m_pending.empty())
    m_retiredCharts.clear();
  ChartsPresent = !PageCharts.empty();
  CurrentPage = 0;
  // Runs after the charts are built because applyAxisLineStyles replaces the provisional tick
  // lengths and pens chosen there with the configured ones, in device pixels.
  for (auto &chart : PageCharts) {
    chart->ScaleFonts(Device.DpiY);
    for (TChartAxis *axis : {&chart->LeftAxis, &chart->RightAxis, &chart->TopAxis, &chart->BottomAxis})
      if (axis->Visible)
        applyAxisLineStyles(*axis);
  }
  // The charts are built even if the layout failed; the result tells the caller whether there are
  // pages for them.
  return laidOut;
}

void TTestPages::buildView(bool dutch)
{
  m_dutch = dutch;
  const int windows = dutch ? 2 : 5;
  const int seriesCount = dutch ? 2 : 3;
  // Windows are numbered from 1, so 0 means that none is in use. If windows 2 and 4 have series,
  // these become 2 and 4, and chart 2 gets the outer ticks on the left and chart 4 those on the
  // right.
  m_firstWindow = m_lastWindow = 0;
  auto used = [&](int w) {
    const TGraphWindow *window = Cfg.Graphs.Get(w);
    for (int s = 1; s <= seriesCount; ++s)
      if (window->GetSeries(s)->ParameterID > 0)
        return true;
    return false;
  };
  for (int w = 1; w <= windows; ++w)
    if (used(w)) {
      if (!m_firstWindow)
        m_firstWindow = w;
      m_lastWindow = w;
    }
  const bool levels = DepthAsLevel();
  for (int w = 1; w <= windows; ++w) {
    if (!used(w))
      continue;
    TGraphWindow *window = Cfg.Graphs.Get(w);
    auto chart = std::make_unique<TDEChart>();
    TDEChart *c = chart.get();
    c->OnAfterDraw = [this](TChart &ch, QPainter &p) { onAfterDrawGraph(ch, p); };
    c->OnBeforeDrawSeries = [this](TChart &ch, QPainter &p) { onBeforeDrawSeries(ch, p); };
    c->OnGetAxisLabel = [this](TChart &ch, TChartAxis &a, double v, QString &t) {
      getAxisLabel(ch, a, v, t);
    };
    if (!dutch)
      c->OnBeforeDrawAxes = [this](TChart &ch, QPainter &p) { onBeforeDrawAxes(ch, p); };
    c->Tag = w;
    c->DrawChartFrame = true;
    c->ClipPoints = !dutch;
    c->Name = QStringLiteral("Ch") + QString::number(w) + QStringLiteral("1");

    for (TChartAxis *axis : {&c->LeftAxis, &c->RightAxis}) {
      axis->ValueFormat = QStringLiteral("# ##0.0");
      axis->LabelFontSize = 6;
      axis->MinorTickCount = 4;
      if (!Cfg.DepthAxisAutoStep)
        axis->Increment = Cfg.DepthAxisStep;
      // Depths grow down the page and need an inverted axis; levels fall down the page and need a
      // normal one.
      axis->Inverted = !levels;
    }
    const bool leftTicks = w == m_firstWindow;
    const bool rightTicks = w == m_lastWindow;
    // The 4 and 2 are placeholders meaning "has ticks". applyAxisLineStyles swaps any length above
    // 0 for the configured one and leaves 0 alone, so inner charts stay without depth ticks.
    c->LeftAxis.TickLength = leftTicks ? 4 : 0;
    c->LeftAxis.MinorTickLength = leftTicks ? 2 : 0;
    c->RightAxis.TickLength = rightTicks ? 4 : 0;
    c->RightAxis.MinorTickLength = rightTicks ? 2 : 0;
    if (dutch) {
      c->LeftAxis.Visible = w != m_lastWindow;
      c->RightAxis.Visible = w != m_firstWindow;
    } else {
      c->LeftAxis.Visible = Cfg.ShowLeftAxis;
      c->RightAxis.Visible = Cfg.ShowRightAxis;
    }
    for (TChartAxis *axis : {&c->TopAxis, &c->BottomAxis}) {
      axis->MinorTickCount = 4;
      axis->LabelFontSize = 6;
    }
    for (TChartAxis *axis : {&c->LeftAxis, &c->RightAxis, &c->TopAxis, &c->BottomAxis})
      axis->AxisPen.setWidth(1);
    // The horizontal axes must have their range before the series are filled, because missing
    // values are placed at the axis minimum read at that moment.
    setupGraphAxis(*c, gaTop, w);
    setupGraphAxis(*c, gaBottom, w);
    bool anyTop = false;
    for (int s = 1; s <= seriesCount; ++s) {
      const TGraphSeriesSettings *settings = window->GetSeries(s);
      anyTop = anyTop || (settings->ParameterID > 0 && settings->Axis == gaTop);
    }
    if (anyTop)
      c->BottomAxis.GridVisible = false;
    // The top axis carries the grid of the series drawn against it.
    c->TopAxis.GridVisible = anyTop;

    for (int s = 1; s <= seriesCount; ++s) {
      TGraphSeriesSettings *settings = window->GetSeries(s);
      if (settings->ParameterID <= 0)
        continue;
      TChartAxis *horizontal = settings->Axis == gaTop ? &c->TopAxis : &c->BottomAxis;
      // The Dutch view treats every series as a channel of the test itself, whatever its test
      // type; fillGraphSeries makes the same distinction through m_dutch.
      if (dutch || settings->TestType == ttCPT) {
        TChartSeries *series = c->AddSeries(horizontal, &c->LeftAxis);
        applyChannelLineStyle(*series, settings->ParameterID, settings->DisplayMode != csNormal);
        // Links the series to its entry in the configuration without copying it, so that entry
        // must outlive the chart.
        series->TagObject = settings;
        fillGraphSeries(*series, *settings);
      } else if (settings->TestType == ttDMTTest) {
        TChartSeries *series = c->AddSeries(horizontal, &c->LeftAxis);
        series->Tag = settings->ParameterID;
        applyPointStyle(*series, settings->ParameterID);
        series->TagObject = settings;
        fillGraphSeries(*series, *settings);
      }
      // A series of any other test type is left out.
    }
    // A value axis without series stays hidden.
    bool onTop = false, onBottom = false;
    // Looks at the series really added, not at the settings: a series of an unsupported test type
    // has a parameter but must not make its axis appear.
    for (int s = 0; s < c->SeriesCount(); ++s) {
      onTop = onTop || c->Series(s)->HorizAxis == &c->TopAxis;
      onBottom = onBottom || c->Series(s)->HorizAxis == &c->BottomAxis;
    }
    c->TopAxis.Visible = onTop;
    c->BottomAxis.Visible = onBottom;
    PageCharts.push_back(std::move(chart));
  }
  buildSoilColumns();
  if (!dutch) {
    fillSymbolLayers(GeoEngHole, true);
    fillSymbolLayers(GeoTechHole, false);
  }
}

// Gives the configured tick step, and false when there is no usable one, in which case the caller
// leaves the axis as it is. A CPT step is stored in base units and converted to display units; a
// DMT step is used as stored. The value of increment matters only when the result is true.
bool TTestPages::getAxisIncrement(int parameterID, double &increment, int testType) const
{
  if (testType == ttCPT) {
    const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(parameterID);
    if (!settings || std::isnan(settings->Step))
      return false;
    increment = settings->BaseToDisplay(settings->Step);
    return !std::isnan(increment) && increment > 0;
  }
  if (testType == ttDMTTest && Cfg.DMTDefinitions) {
    const TPointParameterSettings *settings = Cfg.DMTDefinitions->GetByID(parameterID);
    if (!settings || std::isnan(settings->Step))
      return false;
    increment = settings->Step;
    return increment > 0;
  }
  return false;
}

void TTestPages::setupGraphAxis(TDEChart &chart, int which, int windowIndex)
{
  if (DissipationView)
    return;
  TGraphWindow *window = Cfg.Graphs.Get(windowIndex);
  const TAxisSetting &setting = which == gaTop ? window->AxisSettings.Top : window->AxisSettings.Bottom;
  TChartAxis &axis = which == gaTop ? chart.TopAxis : chart.BottomAxis;
  axis.Inverted = setting.Inverted;
  axis.Logarithmic = setting.Logarithmic;
  // With no parameter selected the axis keeps its own range and format, but the direction and
  // scale type set above still apply.
  if (setting.TestType == ttNotSelected)
    return;
  // A fallback range for a parameter that has no settings; the branches below replace it when they
  // find some.
  axis.SetMinMax(0, 1);
  if (setting.TestType == ttCPT) {
    if (const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(setting.ParameterID)) {
      axis.SetMinMax(settings->BaseToDisplay(settings->Minimum), settings->BaseToDisplay(settings->Maximum));
      axis.ValueFormat = settings->GetAxisValueFormat();
    }
  } else if (setting.TestType == ttDMTTest && Cfg.DMTDefinitions) {
    if (const TPointParameterSettings *settings = Cfg.DMTDefinitions->GetByID(setting.ParameterID)) {
      axis.SetMinMax(settings->Minimum, settings->Maximum);
      axis.ValueFormat = settings->GetAxisValueFormat();
    }
  }
  // A channel's range usually starts at 0, where a logarithmic axis cannot; missing values, drawn
  // at the axis minimum, must land on the axis too.
  if (axis.Logarithmic)
    axis.Minimum = axis.DrawnMinimum();
  double increment = 0;
  if (!axis.Logarithmic && getAxisIncrement(setting.ParameterID, increment, setting.TestType))
    axis.Increment = increment;
}

// Tick lengths run across the axis: ticks of a horizontal axis stand upright and are measured with
// the y resolution, those of a vertical axis with the x resolution. Lengths come from the
// configuration and not from the current value, so they don't grow if this runs twice.
void TTestPages::applyAxisLineStyles(TChartAxis &axis)
{
  const bool horizontal = axis.Horizontal();
  // Ticks are visible where the view gave them a length.
  if (axis.TickLength > 0) {
    axis.TickLength = horizontal ? PxY(Cfg.TickLength) : PxX(Cfg.TickLength);
    axis.TickPen = LinePen(Cfg.TickLine, horizontal);
  }
  if (axis.MinorTickLength > 0) {
    axis.MinorTickLength = horizontal ? PxY(Cfg.MinorTickLength) : PxX(Cfg.MinorTickLength);
    axis.MinorTickPen = LinePen(Cfg.MinorTickLine, horizontal);
  }
  if (axis.GridVisible)
    axis.GridPen = LinePen(Cfg.GridLine, horizontal);
  axis.AxisPen = LinePen(Cfg.AxisLine, horizontal);
}

void TTestPages::applyChannelLineStyle(TChartSeries &series, int channel, bool useAltLine)
{
  // Set before the settings are looked up, so the series can be identified by its channel even
  // when it keeps its default pen.
  series.Tag = channel;
  const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(channel);
  if (!settings)
    return;
  const TLineSettings &line = useAltLine ? settings->AltLine : settings->Line;
  series.Pen = LinePen(line, true);
  series.Pen.setCapStyle(Qt::RoundCap);
  series.Pen.setJoinStyle(Qt::RoundJoin);
}

void TTestPages::applyPointStyle(TChartSeries &series, int parameterID)
{
  const TPointParameterSettings *settings =
      Cfg.DMTDefinitions ? Cfg.DMTDefinitions->GetByID(parameterID) : nullptr;
  if (!settings)
    return;
  const TPointSettings &point = settings->Point;
  series.LineVisible = point.Join;
  const QColor color = ColorToQColor(point.Color());
  series.Pen = QPen(color, std::max(1, PxX(0.2)));
  series.PointColor = color;
  // An integer halving: 5 pixels give 2, and 1 pixel gives 0, which is raised to 1 so that the
  // point stays visible.
  series.PointSize = std::max(1, PxX(point.Size) / 2);
  series.PointStyle = point.ChartStyle();
  series.PointOutlineVisible = PointStyleIsLines(series.PointStyle);
  series.PointOutlinePen = QPen(color, std::max(1, PxX(0.2)));
}

// Turns a channel into chart points in display units. DMT parameters have their own depths and are
// added reading by reading; other channels follow the display mode, as the plain curve, as two
// points per soil layer at its mean, or as the fitted line of each layer. The series must already
// be bound to its horizontal axis.
void TTestPages::fillGraphSeries(TChartSeries &series, TGraphSeriesSettings &settings)
{
  series.OnBeforeDrawValues = [this](TChart &chart, TChartSeries &s, QPainter &p) {
    onBeforeDrawSeriesValues(chart, s, p);
  };
  // Means and trends are taken per layer of a classification. Without a method the settings entry
  // itself is switched to the plain display, so the change stays in the configuration.
  if (Test->MethodID() <= 0 && settings.DisplayMode != csNormal)
    settings.DisplayMode = csNormal;
  const double axisMinimum = series.HorizAxis->Minimum;
  const int channel = settings.ParameterID;
  if (settings.TestType == ttDMTTest && !m_dutch) {
    TDMTTest *dmt = Test->DMTTest.get();
    const TPointParameterSettings *definition =
        Cfg.DMTDefinitions ? Cfg.DMTDefinitions->GetByID(channel) : nullptr;
    // A missing test, definition, channel or depth leaves the series empty instead of failing; the
    // chart still owns it.
    if (!dmt || !definition || !dmt->GetByParameterID(channel) || !dmt->Depth())
      return;
    const TKanal *values = dmt->GetByParameterID(channel);
    const TKanal *depths = dmt->Depth();
    for (int i = 0; i < dmt->Count(); ++i) {
      const double y = DisplayDepth(depths->Get(i));
      const double x = definition->GetDisplayValue(values->Get(i));
      if (std::isnan(x))
        series.AddNull(axisMinimum, y);
      else
        series.Add(x, y);
    }
    return;
  }
  const TKanal *depth = Test->Glebokosc();
  const TKanal *values = Test->GetChannel(channel);
  const int count = Test->Count();
  switch (settings.DisplayMode) {
  case csNormal: {
    // Room for all readings is reserved even if only the first page's are added now, so completing
    // the curve later needs no reallocation.
    series.X.reserve(std::size_t(count));
    series.Y.reserve(std::size_t(count));
    series.Null.reserve(std::size_t(count));
    const int now = m_readingsNow >= 0 ? std::min(count, m_readingsNow) : count;
    appendReadings(series, channel, axisMinimum, 0, now);
    // The entry keeps the address of the series, so the series must stay in place until the rest
    // is appended or the list is cleared. With 1000 readings and 100 added now, Next is 100 and
    // End is 1000.
    if (now < count)
      m_pending.push_back({&series, channel, axisMinimum, now, count});
    break;
  }
  case csMeanInLayers: {
    std::vector<TMeanData> data;
    ComputeLayerTrends(channel, data);
    // Both points of a layer share one x, which gives a vertical stretch from the layer's first to
    // its last reading.
    for (const TMeanData &layer : data) {
      const double top = DisplayDepth(depth->Get(layer.FirstIndex));
      const double bottom = DisplayDepth(depth->Get(layer.LastIndex));
      if (std::isnan(layer.Mean)) {
        series.AddNull(axisMinimum, top);
        series.AddNull(axisMinimum, bottom);
      } else {
        const double x = DisplayValue(channel, layer.Mean);
        series.Add(x, top);
        series.Add(x, bottom);
      }
    }
    break;
  }
  case csTrendsInLayers: {
    std::vector<TMeanData> data;
    ComputeLayerTrends(channel, data);
    for (const TMeanData &layer : data) {
      if (std::isnan(layer.Slope) || std::isnan(layer.Intercept)) {
        series.AddNull(axisMinimum, DisplayDepth(depth->Get(layer.FirstIndex)));
        series.AddNull(axisMinimum, DisplayDepth(depth->Get(layer.LastIndex)));
        continue;
      }
      for (int i = std::max(layer.FirstIndex, 0); i <= layer.LastIndex && i < count; ++i) {
        const double d = depth->Get(i);
        // The line is evaluated in base units and stored metres, and converted only then. With
        // slope 2 and intercept 1, a depth of 3 gives 7 before the conversion to display units.
        series.Add(DisplayValue(channel, layer.Slope * d + layer.Intercept), DisplayDepth(d));
      }
      const int last = std::clamp(layer.LastIndex, 0, std::max(count - 1, 0));
      // Each layer ends with a null point, placed at the measured value of its last reading, or at
      // the axis minimum when the test lacks the channel.
      series.AddNull(values ? DisplayValue(channel, values->Get(last)) : axisMinimum,
                     DisplayDepth(depth->Get(last)));
    }
    break;
  }
  }
}

// Adds exactly one point per reading in from..until-1, a missing value being put at the axis
// minimum rather than skipped. That keeps point i equal to reading i, on which holdsReadings and
// the later completion depend. Calls for one series must continue where the last one ended.
void TTestPages::appendReadings(TChartSeries &series, int channel, double axisMinimum, int from, int until)
{
  const TKanal *depth = Test->Glebokosc();
  const TKanal *values = Test->GetChannel(channel);
  for (int i = from; i < until; ++i) {
    const double x = values ? DisplayValue(channel, values->Get(i)) : NAN;
    series.Add(std::isnan(x) ? axisMinimum : x, DisplayDepth(depth->Get(i)));
  }
}

// Fits a least-squares line of value over depth to each soil layer, in base units. Depths 1, 2, 3
// with values 2, 4, 6 and mean 4 give sxy = 4 and sxx = 2, so the slope is 2 and the intercept 4 -
// 2 * 2 = 0. The result has one item per layer in the bar's order; it is empty without a test or a
// soil bar.
void TTestPages::ComputeLayerTrends(int channel, std::vector<TMeanData> &data) const
{
  data.clear();
  const TSoilBar *bar = Test ? Test->SoilBar() : nullptr;
  if (!bar)
    return;
  const TKanal *depth = Test->Glebokosc();
  const TKanal *values = Test->GetChannel(channel);
  for (int l = 0; l < bar->Count(); ++l) {
    const TClassificationLayer *layer = bar->Get(l);
    TMeanData item;
    item.Top = layer->Top;
    item.Bottom = layer->Top + layer->Thickness;
    item.Mean = Test->GetMeanFromChannel(channel, item.Top, item.Bottom);
    item.FirstIndex = Test->GetDepthIndex(false, item.Top);
    item.LastIndex = Test->GetDepthIndex(false, item.Bottom);
    if (std::isnan(item.Mean)) {
      // A layer without a mean is kept and marked by NaN, so the items still match the layers by
      // index and the series filler can draw a null stretch for it.
      item.Slope = item.Intercept = NAN;
      data.push_back(item);
      continue;
    }
    double sum = 0;
    int n = 0;
    // An index below 0 means the depth was not found; the loop then doesn't run and n stays 0.
    for (int i = item.FirstIndex; i >= 0 && i <= item.LastIndex; ++i, ++n)
      sum += depth->Get(i);
    const double meanDepth = n > 0 ? sum / n : (item.Bottom - item.Top) / 2;
    double sxy = 0, sxx = 0;
    for (int i = item.FirstIndex; i >= 0 && i <= item.LastIndex; ++i) {
      const double v = values ? values->Get(i) : NAN;
      if (std::isnan(v))
        continue;
      const double d = depth->Get(i) - meanDepth;
      sxy += d * (v - item.Mean);
      sxx += d * d;
    }
    // A single reading, or none, leaves sxx at 0. The slope is then 0 and the intercept equals the
    // mean, so the trend becomes a constant instead of a division by zero.
    item.Slope = sxx != 0 ? sxy / sxx : 0.0;
    item.Intercept = item.Mean - meanDepth * item.Slope;
    data.push_back(item);
  }
}

void TTestPages::buildSoilColumns()
{
  SoilBarHole.LayerTypes = PageLayerTypes;
  if (Test->SlupekWidoczny && Test->SoilBar()) {
    SoilBarHole.FillStyle = Cfg.SoilBarDisplayMode;
    SoilBarHole.Clear();
    const TSoilBar *bar = Test->SoilBar();
    for (int l = 0; l < bar->Count(); ++l) {
      const TClassificationLayer *layer = bar->Get(l);
      // Layers are added with stored depths, and drawSoilColumnBlock passes stored page limits to
      // match; mixing in displayed depths would shift the column.
      SoilBarHole.Add(layer->Top, layer->Top + layer->Thickness, layer->KodGruntu, layer->Opis);
    }
  }
  if (!SoilBarDepthChart)
    SoilBarDepthChart = std::make_unique<TDEChart>();
  TDEChart &chart = *SoilBarDepthChart;
  // The chart is kept between redraws, so its old series must be removed before a new one is
  // added.
  chart.ClearSeries();
  chart.TopAxis.Visible = false;
  chart.RightAxis.Visible = false;
  chart.BottomAxis.Visible = false;
  chart.LeftAxis.Inverted = !DepthAsLevel();
  chart.LeftAxis.GridVisible = false;
  chart.LeftAxis.LabelFontSize = 6;
  chart.LeftAxis.MinorTickCount = 4;
  chart.LeftAxis.ValueFormat = QStringLiteral("# ##0.0");
  // Set afresh on every call because applyAxisLineStyles has overwritten the lengths with pixels,
  // and it skips a length that became 0.
  chart.LeftAxis.TickLength = 4;
  chart.LeftAxis.MinorTickLength = 2;
  chart.LeftAxis.Increment = Cfg.DepthAxisAutoStep ? 0.0 : Cfg.DepthAxisStep;
  chart.AddSeries(&chart.TopAxis, &chart.LeftAxis);
  chart.ScaleFonts(Device.DpiY);
  applyAxisLineStyles(chart.LeftAxis);
  chart.OnAfterDraw = [this](TChart &c, QPainter &p) { DrawPredrillingLine(c, p); };
}

void TTestPages::fillSymbolLayers(TDEHole &hole, bool geoEng)
{
  // Cleared before the checks below, so a test without a classification shows empty columns and
  // not those of the test before.
  hole.Clear();
  // Installed only when there is none, so a handler set from outside is kept.
  if (!hole.OnHoleDrawLayer)
    hole.OnHoleDrawLayer = [this](TDEHole &h, QPainter &p, int index, QRect &rect) {
      DrawLayerSymbol(h, p, index, rect);
    };
  const TSoilBar *bar = Test ? Test->SoilBar() : nullptr;
  if (!Test || Test->MethodID() == -1 || !bar || bar->Count() == 0)
    return;
  const TSymbolLayers &groups = geoEng ? bar->GeoEngLayers() : bar->GeoTechLayers();
  for (int g = 0; g < groups.Count(); ++g) {
    const TSymbolLayer *group = groups.Get(g);
    // One symbol can cover several separate depth ranges; each becomes a layer of its own with the
    // same symbol. The layers therefore follow the groups and not necessarily the depth.
    for (int r = 0; r < group->TopBottomList.Count(); ++r) {
      const TLayerTopBottom *range = group->TopBottomList.Get(r);
      hole.Add(range->Top, range->Bottom, nullptr, group->Symbol);
    }
  }
}

// Pages ---------------------------------------------------------------------------------------------

int TTestPages::PagesToDraw() const
{
  if (PageCharts.empty())
    return 1;
  return std::clamp(DissipationView ? Layout.DissPageCount : Layout.PageCount, 1, MaxPageCount);
}

// The index serves only to restart the run at 0; otherwise the page drawn is the one CurrentPage
// holds. Callers must go through the pages in sequence or set CurrentPage themselves.
bool TTestPages::DrawPage(QPainter &painter, int index)
{
  if (index == 0)
    CurrentPage = 0;
  return DissipationView ? AddPageDissipation(painter) : AddPageNormal(painter);
}

// Applies the same steps as DisplayDepth to both page edges. For a page from 10 m that is 10 m
// high and a ground level of 105, the result is 95 to 85, so the second value is the smaller one
// when levels are shown. Without a ground level both are NaN.
std::pair<double, double> TTestPages::pageDepths(double storedFrom) const
{
  double from = storedFrom;
  double to = storedFrom + Layout.MetresPerPage;
  if (DepthAsLevel()) {
    const THeaderField *z = Test->rZ();
    from = (z ? z->FloatValue() : NAN) - storedFrom;
    to = from - Layout.MetresPerPage;
  }
  if (InFeet()) {
    from /= kFoot;
    to /= kFoot;
  }
  return {from, to};
}

bool TTestPages::AddPageNormal(QPainter &painter)
{
  // Pages after the first need readings that a quick redraw may have left out.
  if (CurrentPage > 0)
    CompleteSeries();
  painter.save();
  painter.setFont(PageFont(QStringLiteral("Arial"), 8, true));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // A layout that could not be computed has no pages to fill.
  if (PageCharts.empty() || !Test || !(Layout.MetresPerPage > 0)) {
    // The painter's state was saved above and must be restored on this way out too. CurrentPage is
    // not advanced, as nothing was drawn.
    painter.restore();
    return false;
  }
  const int n = int(PageCharts.size());
  double width = Layout.GraphAreaRight - Layout.GraphAreaLeft;
  if (Cfg.ShowLeftAxis)
    width -= Cfg.DrawLeftOffset;
  if (Cfg.ShowRightAxis)
    width -= Cfg.DrawRightOffset;
  double chartWidth = 0, firstWidth = 0, secondWidth = 0;
  if (m_dutch) {
    firstWidth = (width - Cfg.DutchGraphsOffset) * Cfg.DutchProportion;
    secondWidth = width - firstWidth - Cfg.DutchGraphsOffset;
  } else {
    // The gaps are taken off before dividing: 170 mm for 5 charts with gaps of 5 mm gives (170 -
    // 20) / 5 = 30 mm each. Below 20 mm the charts keep that minimum and may run past the graph
    // area.
    chartWidth = std::max(20.0, (width - (n - 1) * Cfg.DistanceBetweenCharts) / n);
  }

  // Page numbers start at 0 here: with 10 m per page and a start depth of 1.5, page 2 covers 21.5
  // to 31.5 m.
  const double storedFrom = CurrentPage * Layout.MetresPerPage + Layout.StartDepth;
  const double storedTo = storedFrom + Layout.MetresPerPage;
  const auto [from, to] = pageDepths(storedFrom);

  const double top = Layout.GraphTop;
  const double bottom = Layout.GraphTop + Layout.PageGraphHeight;
  for (int i = 0; i < n; ++i) {
    TDEChart &chart = *PageCharts[std::size_t(i)];
    double left = 0, right = 0;
    if (m_dutch) {
      left = i == 0 ? Layout.GraphLeft : Layout.GraphLeft + firstWidth + Cfg.DutchGraphsOffset;
      right = left + (i == 0 ? firstWidth : secondWidth);
    } else {
      left = Layout.GraphLeft + i * (chartWidth + Cfg.DistanceBetweenCharts);
      right = left + chartWidth;
    }
    const TRectD rect(left, top, right, bottom);
    // Must be set before Draw, whose event handlers receive the chart and can read the page from
    // it.
    chart.PageIndex = CurrentPage;
    chart.Draw(painter, rect, from, to, Device.DpiX, Device.DpiY);
    DrawAxisLegends(painter, chart, rect);
  }
  if (Test->SlupekWidoczny)
    drawSoilColumnBlock(painter, storedFrom, storedTo);
  if (Test->Piezometry.Count() > 0)
    DrawPiezometers(painter, storedFrom, storedTo);
  if (Cfg.ShowLeftAxis)
    DrawDepthAxisCaption(painter, Layout.GraphLeft - Cfg.DrawLeftOffset);
  drawPageTable(painter, CurrentPage + 1);
  painter.restore();

  // Advanced after everything on the page is drawn, since the soil columns and the table use the
  // old value.
  ++CurrentPage;
  const bool more = CurrentPage < std::min(Layout.PageCount, MaxPageCount);
  // Pages may be drawn in any order, so each widens what it added to the hit areas.
  if (Test->SlupekWidoczny)
    SoilBarHole.UpdateLayersRect(TRectD(0, 0, m_soilColumnRight + Cfg.BarDescWidth, 0));
  return more;
}

// Places the columns from left to right, starting at the page margin; each visible one moves the
// left edge on by its width, and the classification column comes last. With a margin of 20, an
// axis offset of 10 and two symbol columns of 8 mm, it starts at 46 mm.
void TTestPages::drawSoilColumnBlock(QPainter &painter, double storedFrom, double storedTo)
{
  const double top = Layout.GraphTop;
  const double bottom = Layout.GraphTop + Layout.PageGraphHeight;
  const double leftMargin = Cfg.PageSettings.LeftMargin();
  double left = leftMargin;
  if (Cfg.SoilBarDepthAxisVisible && SoilBarDepthChart) {
    left = leftMargin + Cfg.SoilBarDepthAxisOffset;
    // The depth axis doesn't move the left edge on: it shares it with the first column that
    // follows.
    const TRectD rect(left, top, left + std::min(Cfg.BarWidth, 10.0), bottom);
    const auto [from, to] = pageDepths(storedFrom);
    SoilBarDepthChart->Draw(painter, rect, from, to, Device.DpiX, Device.DpiY);
  }
  const double pen = 0.1;
  if (Cfg.GeoEngBarVisible) {
    const TRectD rect(left, top, left + Cfg.GeoEngBarWidth, bottom);
    GeoEngHole.Draw(painter, rect, storedFrom, storedTo, Device.DpiX, Device.DpiY, CurrentPage, pen);
    DrawSymbolColumnCaption(painter, rect, GeoEngHole);
    left = rect.Right;
  }
  if (Cfg.GeoTechnicalBarVisible) {
    const TRectD rect(left, top, left + Cfg.GeoTechnicalBarWidth, bottom);
    GeoTechHole.Draw(painter, rect, storedFrom, storedTo, Device.DpiX, Device.DpiY, CurrentPage, pen);
    DrawSymbolColumnCaption(painter, rect, GeoTechHole);
    left = rect.Right;
  }
  const TRectD column(left, top, left + Cfg.BarWidth, bottom);
  // AddPageNormal uses this after the page to widen the layers' hit areas over the descriptions
  // beside the column.
  m_soilColumnRight = column.Right;
  SoilBarHole.Draw(painter, column, storedFrom, storedTo, Device.DpiX, Device.DpiY, CurrentPage, pen);
  DrawSoilBarTransitionZones(painter, column, storedFrom, storedTo);
  DrawClassificationCaption(painter, column);
  DrawVaneTests(painter, column, storedFrom, storedTo);
}

void TTestPages::drawPageTable(QPainter &painter, int pageNumber, int pageCount)
{
  if (!Cfg.ShowTable || !PageTable)
    return;
  // The table measures with this device, so it has to be set before Draw. A negative page count,
  // the default, stands for the number of pages in the layout.
  PageTable->DisplayDevice = &Device;
  PageTable->Draw(painter, pageNumber, pageCount < 0 ? Layout.PageCount : pageCount, Cfg.DepthAxisScale);
}
