// Graph columns: a chart of up to two parameters of the hole against depth, one on the top and one
// on the bottom horizontal axis, built once per hole and drawn for each page's depth range.
#include "LogColumn.h"

#include "DaneSondowania.h"
#include "Dictionaries.h"
#include "FieldTests.h"
#include "Hole.h"
#include "HoleLogLayout.h"
#include "Kanal.h"
#include "LayoutConfig.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "UserLayers.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

// One reading on its way into a chart series. Depth becomes the vertical coordinate and Value the
// horizontal one; Null is handed on as the flag that AddPoint takes.
struct GraphPoint {
  double Depth;
  double Value;
  bool Null;
};

// Points in ascending order of depth; a point goes after those of equal depth already there.
void addSorted(TChartSeries &series, std::vector<GraphPoint> points)
{
  // The sort has to be stable because a stair step puts several points at one depth, and their
  // order decides how the line runs. An unstable sort could swap a step's null point with the real
  // one after it.
  std::stable_sort(points.begin(), points.end(),
                   [](const GraphPoint &a, const GraphPoint &b) { return a.Depth < b.Depth; });
  for (const GraphPoint &p : points)
    series.AddPoint(p.Value, p.Depth, p.Null);
}

// Gives a series the line and symbol look of its parameter, with millimetre sizes turned into the
// column's pixels. fillAxis calls it again for each CPT test, so all curves of one parameter look
// alike.
void styleSeries(TChartSeries &series, const TPropertyDefinition &definition, const TGraphicsWindow &column)
{
  const TLineSettings &line = definition.LineSettings();
  // A thin line may round to 0 pixels, and Qt treats a pen of width 0 as cosmetic, so at least 1
  // pixel is kept.
  series.Pen = QPen(ColorToQColor(line.Color()), std::max(1, column.MMToXPx(line.Width())));
  series.LineVisible = line.Visible();
  series.PointColor = ColorToQColor(definition.SymbolColor());
  series.PointSize = column.MMToXPx(definition.SymbolSize());
  series.PointStyle = definition.SymbolShape();
}

QString legendTitle(const TPropertyDefinition &definition)
{
  return definition.GetPropertyDisplayName(cdShortcut, true, udShort);
}

} // namespace

// Replaces the chart with a new one and fills it from the two axis settings. The chart must exist
// before fillAxis runs, since that adds its series to m_graphChart. The legend entries point at
// series of this chart, so they are usable only as long as it lives.
void TGraphicsWindow::buildGraph()
{
  m_graphChart = std::make_unique<TDEChart>();
  TDEChart &chart = *m_graphChart;
  chart.ClipPoints = true;
  // Depth grows downwards. The left axis only positions the points: ticks, labels and grid are
  // switched off.
  chart.LeftAxis.Inverted = true;
  chart.LeftAxis.TickLength = 0;
  chart.LeftAxis.MinorTickLength = 0;
  chart.LeftAxis.MinorTickCount = 0;
  chart.LeftAxis.LabelsVisible = false;
  chart.LeftAxis.ValueFormat = QStringLiteral(" ");
  chart.LeftAxis.GridVisible = false;
  chart.RightAxis.Visible = false;
  chart.TopAxis.Visible = GraphSourceSettings.TopAxisSettings.GraphSource() != gsNotSet;
  chart.BottomAxis.Visible = GraphSourceSettings.BottomAxisSettings.GraphSource() != gsNotSet;
  // Without a display device the fonts are scaled for 300 dpi, the same fallback drawLegend uses.
  chart.ScaleFonts(m_displayDevice ? m_displayDevice->DpiY : 300);
  fillAxis(GraphSourceSettings.TopAxisSettings, chart.TopAxis);
  fillAxis(GraphSourceSettings.BottomAxisSettings, chart.BottomAxis);
}

// Sets up one horizontal axis and loads its readings as series against the left depth axis. A
// source that is not handled here, or a missing parameter definition, leaves the axis without
// series and without a legend entry.
void TGraphicsWindow::fillAxis(TAxisGraphSettings &aAxis, TChartAxis &aChartAxis)
{
  TDEChart &chart = *m_graphChart;
  const TGraphSource source = aAxis.GraphSource();
  // Dynamic probing goes its own way before the definition is read, because fillDPT may first have
  // to choose a parameter.
  if (source == gsDPTResults) {
    fillDPT(aAxis, aChartAxis);
    return;
  }
  const TPropertyDefinition *definition = aAxis.ParameterDefinition();
  if (!definition || !(source == gsSampleParameter || source == gsExternalParameter ||
                       source == gsFieldTestParameter || source == gsCPTParameter))
    return;
  definition->SetupAxis(&aChartAxis, &aAxis.AxisTitleSettings);
  TChartSeries *series = chart.AddSeries(&aChartAxis, &chart.LeftAxis);
  styleSeries(*series, *definition, *this);
  // One legend entry per axis, tied to this series. For CPT data the series itself stays empty and
  // only lends its pen to the legend, as the curves go into series of their own.
  m_legend.push_back({legendTitle(*definition), series});
  std::vector<GraphPoint> points;
  switch (source) {
  case gsFieldTestParameter: {
    const TDictionaryValue *type =
        HoleLogReferences.FieldTestTypes
            ? HoleLogReferences.FieldTestTypes->GetByID(aAxis.FieldTestTypeID, false)
            : nullptr;
    // Done after SetupAxis, so that the test type is put in front of the title the axis has by
    // then. Passing both texts in one arg call keeps a percent sign in the type's name from being
    // taken for a placeholder.
    aChartAxis.Title = QStringLiteral("%1, %2").arg(
        type ? type->Name() : QStringLiteral("Test type not selected"), aChartAxis.Title);
    const TPerformedTest *test = m_hole->PerformedTests.GetTestByTestTypeID(aAxis.FieldTestTypeID);
    const TFieldTestParameter *parameter = test ? test->GetParameterByParamDef(definition) : nullptr;
    // Second attempt by property ID when the lookup by definition finds nothing. If both fail,
    // parameter stays null and the loop below does not run.
    if (!parameter && test)
      parameter = test->GetParameterByParameterID(definition->PropertyID());
    for (int i = 0; parameter && i < parameter->Count(); ++i) {
      const TFieldTestParameterValue *value = parameter->Get(i);
      if (!std::isnan(value->Depth) && !std::isnan(value->Value()))
        points.push_back({value->Depth, value->Value(), false});
    }
    break;
  }
  case gsSampleParameter:
    for (int i = 0; i < m_hole->Samples.Count(); ++i) {
      const TSample *sample = m_hole->Samples.Get(i);
      if (!sample)
        continue;
      const double depth = sample->Depth();
      const double value = sample->Values.ParamValue(definition->PropertyID(), false);
      if (std::isnan(depth) || std::isnan(value))
        continue;
      const THeaderField *thicknessField = sample->Thickness();
      const double thickness = thicknessField ? thicknessField->FloatValue() : std::nan("");
      // Without stairs, or without a known thickness, a sample is a single point at its depth.
      if (!aAxis.Stairs || std::isnan(thickness)) {
        points.push_back({depth, value, false});
      } else {
        // A step is three points. A sample at depth 2.0 with thickness 0.5 and value 7 gives a
        // null point at 2.0, then 7 at 2.0 and 7 at 2.5. The null point comes first to separate
        // the step from the sample before it.
        points.push_back({depth, value, true});
        points.push_back({depth, value, false});
        points.push_back({depth + thickness, value, false});
      }
    }
    break;
  case gsExternalParameter:
    if (const TParameter *parameter = m_hole->Params.GetParameterByID(aAxis.ParameterID()))
      for (int i = 0; i < parameter->Count(); ++i)
        points.push_back({parameter->Get(i)->Depth(), parameter->Get(i)->Value(), false});
    break;
  case gsCPTParameter:
    for (int t = 0; t < m_hole->CPTTests.Count(); ++t) {
      TDaneSondowania *test = m_hole->CPTTests.Get(t);
      if (!test)
        continue;
      // Readings are loaded on first use. A test that is still empty is left out when no loader is
      // set or the loader reports failure; the other tests are still drawn.
      if (test->Count() == 0) {
        if (!HoleLogReferences.LoadCPTTest || !HoleLogReferences.LoadCPTTest(*m_hole, *test))
          continue;
      }
      const TKanal *channel = test->GetChannel(aAxis.ParameterID());
      if (!channel)
        continue;
      // A series per test, so that the end of one test is not joined to the start of the next.
      TChartSeries *testSeries = chart.AddSeries(&aChartAxis, &chart.LeftAxis);
      styleSeries(*testSeries, *definition, *this);
      std::vector<GraphPoint> readings;
      for (int i = 0; i < test->Count(); ++i) {
        const double depth = test->Glebokosc()->Get(i);
        const double value = definition->BaseValueToDisplayValue(channel->Get(i));
        // A missing reading stays in the series as a null point. It takes the parameter's minimum
        // as its value, so no NaN gets into the chart.
        if (std::isnan(value))
          readings.push_back({depth, definition->Minimum(), true});
        else
          readings.push_back({depth, value, false});
      }
      addSorted(*testSeries, std::move(readings));
    }
    break;
  default:
    break;
  }
  addSorted(*series, std::move(points));
}

// Loads the hole's dynamic probing test into one series, with title and legend chosen by the
// parameter's property ID.
void TGraphicsWindow::fillDPT(TAxisGraphSettings &aAxis, TChartAxis &aChartAxis)
{
  const TDPTTest *test = m_hole->DPTTest.get();
  if (!test)
    return;
  // An unset parameter becomes 1 in the settings themselves, so the choice outlasts this call. It
  // must precede the definition lookup below.
  if (aAxis.ParameterID() < 1)
    aAxis.SetParameterID(1);
  const TPropertyDefinition *definition = aAxis.ParameterDefinition();
  if (!definition)
    return;
  TDEChart &chart = *m_graphChart;
  TChartSeries *series = chart.AddSeries(&aChartAxis, &chart.LeftAxis);
  styleSeries(*series, *definition, *this);
  QString legend;
  std::vector<GraphPoint> points;
  switch (definition->PropertyID()) {
  case 1: {
    const double range = test->MeasurementRange();
    legend =
        QStringLiteral("%1%2").arg(definition->Shortcut()).arg(std::isnan(range) ? 0 : std::lround(range));
    aChartAxis.Title = QStringLiteral("%1 %2").arg(definition->Name(), legend);
    // Blow counts become a staircase. Each result holds its count over its own distance, which is
    // divided by 100 and added to the running depth. Distances 10 and 10 with counts 4 and 7 give
    // 4 at 0 and 0.1, then 7 at 0.1 and 0.2.
    double x = 0.0;
    for (int i = 0; i < test->DPTResults.Count(); ++i) {
      const TDPTResult *result = test->DPTResults.Get(i);
      points.push_back({x, result->BlowCount, false});
      x += result->Distance / 100.0;
      points.push_back({x, result->BlowCount, false});
    }
    break;
  }
  case 2:
    legend = legendTitle(*definition);
    aChartAxis.Title = definition->GetPropertyDisplayName(cdName, true, udShort);
    break;
  case 3:
    legend = legendTitle(*definition);
    definition->SetupAxis(&aChartAxis, &aAxis.AxisTitleSettings);
    for (int i = 0; i < test->VaneMeasurements.Count(); ++i)
      points.push_back({test->VaneMeasurements.Get(i)->Depth, test->VaneMeasurements.Get(i)->Value, false});
    break;
  default:
    legend = legendTitle(*definition);
    definition->SetupAxis(&aChartAxis, &aAxis.AxisTitleSettings);
    break;
  }
  // Comes after the switch so that the definition's limits win over whatever range SetupAxis
  // chose.
  aChartAxis.SetMinMax(definition->Minimum(), definition->Maximum());
  m_legend.push_back({legend, series});
  // Points in the order of the test: a step has two points at one depth.
  for (const GraphPoint &p : points)
    series->AddPoint(p.Value, p.Depth, p.Null);
}

// Draws the chart built by buildGraph for one page. D is the data area in millimetres, and aMin
// and aMax bound the depths shown, so the same chart serves page after page.
void TGraphicsWindow::drawGraph(QPainter &aCanvas, const TRectD &D, double aMin, double aMax)
{
  if (!m_graphChart)
    return;
  const TPreviewDevice device = m_displayDevice ? *m_displayDevice : TPreviewDevice();
  m_graphChart->Draw(aCanvas, D, aMin, aMax, device.DpiX, device.DpiY);
  // Axis titles in the rooms pagination left above and below the data area.
  const brevand::TLayoutConfig &config = LayoutConfig();
  aCanvas.setFont(PixelFont(config.ColumnsUnitFont.Name, 6, device.DpiY));
  aCanvas.setPen(Qt::black);
  const QRect column(QPoint(MMToXPx(D.Left), 0), QPoint(MMToXPx(D.Right), 0));
  if (m_graphChart->TopAxis.Visible && !m_graphChart->TopAxis.Title.isEmpty()) {
    // A strip 2.4 mm high: with D.Top at 30 it runs from 25.0 to 27.4 mm. The title is centred and
    // starts at the top of the strip; the null result means that any growth of the rectangle is
    // ignored.
    const QRect room(QPoint(column.left(), MMToYPx(D.Top - 5.0)),
                     QPoint(column.right(), MMToYPx(D.Top - 2.6)));
    DrawTextInRect(aCanvas, m_graphChart->TopAxis.Title, room, nullptr, 6, 0, false);
  }
  if (m_graphChart->BottomAxis.Visible && !m_graphChart->BottomAxis.Title.isEmpty()) {
    const QRect room(QPoint(column.left(), MMToYPx(D.Bottom + 2.6)),
                     QPoint(column.right(), MMToYPx(D.Bottom + 5.0)));
    DrawTextInRect(aCanvas, m_graphChart->BottomAxis.Title, room, nullptr, 6, 8, false);
  }
  if (GraphSourceSettings.ShowLegend)
    drawLegend(aCanvas, D);
}

// Draws the legend box over the finished chart. It sets font, pen and brush without saving the
// painter, and puts back only the brush.
void TGraphicsWindow::drawLegend(QPainter &aCanvas, const TRectD &D)
{
  if (m_legend.empty())
    return;
  const TPointD offset = GraphSourceSettings.LegendOffset;
  const double width = D.Right - D.Left;
  const double height = D.Bottom - D.Top;
  double x = offset.X;
  double y = offset.Y;
  // x and y give the box's top left corner relative to D, whichever corner is chosen. With a width
  // of 50 mm and an offset of 30, a right-hand position puts the box's left edge at 20 mm.
  switch (GraphSourceSettings.LegendPosition) {
  case lpTopRight:
    x = width - offset.X;
    break;
  case lbBottomLeft:
    y = height - offset.Y;
    break;
  case lpBottomRight:
    x = width - offset.X;
    y = height - offset.Y;
    break;
  default:
    break;
  }
  const int dpiY = m_displayDevice ? m_displayDevice->DpiY : 300;
  aCanvas.setFont(PixelFont(LayoutConfig().ColumnsUnitFont.Name, 6, dpiY));
  // Measured only after the font is set, because the box size follows from these metrics.
  const int lineHeight = aCanvas.fontMetrics().height();
  const int symbol = MMToXPx(4.0);
  int textWidth = 0;
  for (const TGraphLegendItem &item : m_legend)
    textWidth = std::max(textWidth, aCanvas.fontMetrics().horizontalAdvance(item.Title));
  // The 2 mm beyond symbol and text are split by the text's start 1 mm after the symbol, leaving
  // about 1 mm at the right edge.
  QRect box(MMToXPx(D.Left + x), MMToYPx(D.Top + y), symbol + textWidth + MMToXPx(2.0),
            lineHeight * int(m_legend.size()) + MMToYPx(1.0));
  aCanvas.setPen(QPen(Qt::black, 1));
  aCanvas.setBrush(Qt::white);
  aCanvas.drawRect(box);
  int lineY = box.top() + MMToYPx(0.5);
  for (const TGraphLegendItem &item : m_legend) {
    if (item.Series) {
      aCanvas.setPen(item.Series->Pen);
      aCanvas.drawLine(box.left() + MMToXPx(0.5), lineY + lineHeight / 2, box.left() + symbol,
                       lineY + lineHeight / 2);
    }
    aCanvas.setPen(Qt::black);
    aCanvas.drawText(QRect(box.left() + symbol + MMToXPx(1.0), lineY, textWidth + 2, lineHeight),
                     int(Qt::AlignLeft | Qt::AlignVCenter), item.Title);
    lineY += lineHeight;
  }
  aCanvas.setBrush(Qt::NoBrush);
}
