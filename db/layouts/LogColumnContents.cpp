// What a column puts into its data rectangle: the entries built once per hole (Setup) and the
// drawing of every kind but the graph for one page's depth range.
#include "LogColumn.h"

#include "Dictionaries.h"
#include "FieldTests.h"
#include "Hole.h"
#include "HatchList.h"
#include "HoleLogLayout.h"
#include "LayoutConfig.h"
#include "NumberText.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"
#include "UserLayers.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace
{

// C's "%.2f" and "%f" as this program writes them: two decimals, "." separator.
QString fixed2(double v)
{
  // A missing number is held as NaN and becomes an empty text, so callers can build their strings
  // without checking first.
  return std::isnan(v) ? QString() : numtext::formatFixed(v, 2);
}

// "%2.f": no decimals, padded with blanks to two characters.
QString noDecimals(double v)
{
  if (std::isnan(v))
    return QString();
  // Padding only fills up and never cuts: 7 becomes " 7", 12 stays "12" and 123 stays "123".
  return numtext::formatFixed(v, 0).rightJustified(2, u' ');
}

// The soil of a layer in a standard, by the mixed-standard rule when asked.
const TLayerSoil *layerSoil(const TLayer &layer, int standardID, bool mixed)
{
  // The result can be null, and so can the type of a soil that was found; callers check both.
  // Another standard is consulted only when the layer has a soil here whose type is marked
  // Unknown. A layer without a soil in this standard gets no substitute.
  const TLayerSoil *soil = layer.Soils().GetSoilBySoilSystemID(standardID);
  const TSoilType *type = soil ? soil->SoilType() : nullptr;
  if (mixed && type && type->Unknown)
    if (const TLayerSoil *other = layer.Soils().GetFirstCorrectSoil(standardID))
      return other;
  return soil;
}

// The layer's pattern over the colour already filled there, its white left out so the colour shows
// between the strokes. A type without a picture (pattern 0, a plain fill) keeps its colour alone.
void drawPatternOverColour(QPainter &canvas, const TDELayer &layer, const QRect &fill, double scalling)
{
  const TDELayerType *type = layer.LayerType();
  if (!type)
    return;
  const QImage *bitmap = type->Bitmap();
  // A type without a picture of its own can get one from the LayerHatchBitmap callback, which may
  // be unset. A solid hatch has no strokes to draw, so it is not asked for one.
  if (!bitmap && type->HatchID != SolidHatchID && LayerHatchBitmap)
    bitmap = LayerHatchBitmap(*type);
  if (!bitmap || bitmap->isNull())
    return;
  // The conversion gives a separate image, so clearing pixels below does not touch the bitmap of
  // the layer type. It also guarantees 32 bits per pixel, which the access through QRgb relies on.
  QImage strokes = bitmap->convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strokes.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(strokes.scanLine(y));
    // The mask leaves the alpha byte out, so white counts as white at any opacity. Only exact
    // white turns transparent: 0xfefefe stays and would cover the colour beneath.
    for (int x = 0; x < strokes.width(); ++x)
      if ((line[x] & 0xffffff) == 0xffffff)
        line[x] = 0;
  }
  QBrush brush(strokes);
  const double s = type->Scale * scalling;
  QTransform transform;
  // The pattern starts at the corner of the layer instead of the painter's origin. Because the
  // move is set before the scale, Qt scales a point first and then moves it: with s at 0.5 and
  // left at 100, pattern pixel 10 lands on 105.
  transform.translate(fill.left(), fill.top());
  transform.scale(s, s);
  brush.setTransform(transform);
  canvas.fillRect(fill, brush);
}

} // namespace

// ---- Setup ------------------------------------------------------------------------------------

void TGraphicsWindow::Setup()
{
  if (!m_layerColumn) {
    m_layerColumn = std::make_unique<TDEHole>(HoleLogReferences.LayerTypes);
    m_layerColumn->FillStyle = lfsBitmap;
  }
  // Clearing comes before the check for a hole, so a column whose hole was taken away keeps no
  // entries or legend lines of the former one.
  m_layerColumn->Clear();
  m_layerColumn->OnHoleDrawLayer = nullptr;
  m_legend.clear();
  if (!m_hole)
    return;
  // The hole's own display styles go first and the shared ones come second. If neither exists, the
  // layer column keeps the types it already has.
  if (m_hole->Dictionaries().aDisplayStyles)
    m_layerColumn->LayerTypes = m_hole->Dictionaries().aDisplayStyles;
  else if (HoleLogReferences.LayerTypes)
    m_layerColumn->LayerTypes = HoleLogReferences.LayerTypes;

  switch (WindowType) {
  case gsDepthAxis:
    // The chart is built anew because it depends on the device, the configuration and the axis
    // settings. Its depth range is not set here but page by page in drawDepthAxis.
    m_depthAxisChart = CreateDepthAxisChart(m_displayDevice ? *m_displayDevice : TPreviewDevice(),
                                            LayoutConfig(), DepthAxis);
    break;
  case gsSoilProfile:
    buildSoilProfile();
    break;
  case gsText:
    // These three sources can have nothing to show at all. They then report false and Setup ends
    // early, so the unit and HasUnit keep their former values instead of being worked out again.
    if (m_textSource == 3 && !buildUserLayers())
      return;
    if (m_textSource == 10 && !buildHoleDiameters())
      return;
    if (m_textSource == 11 && !buildPerformedTests())
      return;
    buildTextEntries();
    break;
  case gsGraph:
    buildGraph();
    break;
  default:
    break;
  }
  // Decides the unit from the kind of column, replacing the HasUnit that was loaded or set before.
  setUnitByKind();
}

void TGraphicsWindow::setUnitByKind()
{
  // Only the flag is cleared. For a kind without a unit the old text stays in m_displayUnit but is
  // not drawn, as Draw looks at HasUnit; otherwise SetDisplayUnit at the end turns the flag on
  // again.
  HasUnit = false;
  QString unit;
  switch (WindowType) {
  case gsDepthAxis:
  case gsWaterLevels:
  case gsWaterLeaks:
    unit = QStringLiteral("m");
    break;
  case gsText:
    switch (m_textSource) {
    case 4:
      unit = QStringLiteral("m");
      break;
    case 5: {
      const TPropertyDefinitions *definitions = m_hole ? m_hole->PropertiesDefinitions() : nullptr;
      const TPropertyDefinition *definition =
          definitions ? definitions->GetPropertyByID(LayerParameter.ParameterID) : nullptr;
      // A parameter column shows a unit only if the parameter is known, is numeric and has a
      // display unit. Failing one of these, the column has no unit band and the head takes that
      // space.
      if (definition && definition->DisplayUnit() && definition->PropertyType() == lptNumber)
        unit = definition->DisplayUnit()->Shortcut;
      break;
    }
    case 8:
      unit = QStringLiteral("%");
      break;
    case 10:
      unit = QStringLiteral("mm");
      break;
    default:
      break;
    }
    break;
  default:
    break;
  }
  if (!unit.isEmpty())
    SetDisplayUnit(unit);
}

void TGraphicsWindow::buildSoilProfile()
{
  // Every layer gets an entry, even one without a known soil, which is added with style 0 and no
  // name. Entry indexes therefore match the layer indexes of the hole.
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    const TLayerSoil *soil = layerSoil(layer, m_soilSystemID, UseMixedSoilStandards);
    const TSoilType *type = soil ? soil->SoilType() : nullptr;
    const int style = type ? type->DisplayStyleID() : 0;
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), type ? style : 0, type ? type->Name() : QString());
  }
}

void TGraphicsWindow::buildTextEntries()
{
  switch (m_textSource) {
  case 0:
    buildSoilNames();
    break;
  case 1:
    for (int i = 0; i < m_hole->Layers.Count(); ++i) {
      const TLayer &layer = *m_hole->Layers.Layer(i);
      // Text entries pass -1 in the place where the soil profile passes a display style, as they
      // carry text and no filling.
      m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1, layer.Comment());
    }
    break;
  case 4:
    buildLayerDepths();
    break;
  case 5:
    buildLayerParameter();
    break;
  case 7:
    buildLayerParameterSet();
    break;
  case 8:
    buildSizeDistribution();
    break;
  case 9:
    buildSampleParameterSet();
    break;
  case 12:
    buildSoilProperties();
    break;
  default: // 3, 10 and 11 were built before; 2, 6 and 13 to 255 have no entries
    break;
  }
}

void TGraphicsWindow::buildSoilNames()
{
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1,
                       layer.GetSoilDescription(m_soilSystemID, SoilName.DisplayMode, UseMixedSoilStandards));
  }
}

void TGraphicsWindow::buildLayerDepths()
{
  // Without a ground level z is NaN, and so is each elevation worked out from it; noDecimals then
  // leaves the text empty while the entry itself remains.
  const THeaderField *zField = m_hole->Z();
  const double z = zField ? zField->FloatValue() : std::nan("");
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    // The setting picks which border of the layer is written, but the entry spans the whole layer
    // either way. With z at 105, a top at depth 3 reads "102" as an elevation.
    double depth = LayerDepth.Top ? layer.DepthFrom() : layer.DepthTo();
    if (LayerDepth.Elevation)
      depth = z - depth;
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1, noDecimals(depth));
  }
}

void TGraphicsWindow::buildLayerParameter()
{
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    // The display mode comes from the column's single parameter. The prefix argument is fixed to
    // false here, whereas the parameter set passes the choice of each item.
    const QString text = layer.LayerProperites().GetValueAsText(
        LayerParameter.ParameterID, m_soilSystemID, LayerParameter.DispalyMode, false, false, false, false);
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1, text);
  }
}

void TGraphicsWindow::buildLayerParameterSet()
{
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    QString text;
    for (int p = 0; p < SetLayerParameters.Count(); ++p) {
      const TParameterDisplaySettings &item = *SetLayerParameters.Get(p);
      const QString value = layer.LayerProperites().GetValueAsText(
          item.ParameterID, m_soilSystemID, item.DispalyMode, false, false, item.DisplayPrefix, false);
      // The separator goes directly behind the text so far, followed by a blank: "a" and "b" with
      // separator ";" give "a; b". While the text is still empty, the value is taken alone, so no
      // separator can lead the line.
      text =
          text.isEmpty() ? value : QStringLiteral("%1%2 %3").arg(text, SetLayerParameters.Separator, value);
    }
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1, text);
  }
}

void TGraphicsWindow::buildSizeDistribution()
{
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    // The labels are written even when numbers are missing. With a first number of 60 and no
    // others the text reads "G: 60.00, S: , F: , C: ".
    const QString text = QStringLiteral("G: %1, S: %2, F: %3, C: %4")
                             .arg(fixed2(layer.GetNumber(12)), fixed2(layer.GetNumber(13)),
                                  fixed2(layer.GetNumber(14)), fixed2(layer.GetNumber(15)));
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1, text);
  }
}

bool TGraphicsWindow::buildUserLayers()
{
  // Null when there is no set for the chosen level. False then makes Setup stop before it touches
  // the unit.
  const TUserLayers *set = SelectedUserLayers();
  if (!set)
    return false;
  for (int i = 0; i < set->Count(); ++i) {
    const TUserLayer &layer = *set->Get(i);
    // The description is looked up through the hole with the level stored in the set itself, not
    // with the column's setting, which counts from 0.
    m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1,
                       m_hole->GetUserLayerDescription(set->Level, layer.ID));
  }
  return true;
}

void TGraphicsWindow::buildSampleParameterSet()
{
  for (int i = 0; i < m_hole->Samples.Count(); ++i) {
    const TSample *sample = m_hole->Samples.Get(i);
    if (!sample)
      continue;
    const double depth = sample->Depth();
    const THeaderField *thicknessField = sample->Thickness();
    const double thickness = thicknessField ? thicknessField->FloatValue() : std::nan("");
    QString text;
    for (int p = 0; p < SetSampleParameters.Count(); ++p) {
      const double value = sample->Values.ParamValue(SetSampleParameters.Get(p)->ParameterID, false);
      // Missing values are passed over before joining, so they leave no stray separators between
      // the others.
      if (std::isnan(value))
        continue;
      text = text.isEmpty()
                 ? numtext::formatFloat(value)
                 : QStringLiteral("%1%2 %3").arg(text, SetSampleParameters.Separator, fixed2(value));
    }
    m_layerColumn->Add(depth, depth + thickness, -1, text);
  }
}

// Each diameter holds from the end of the one before, starting at depth 0: depths 5 and 12 give
// entries 0 to 5 and 5 to 12. The list is used in its stored order without sorting, so it has to
// run downwards.
bool TGraphicsWindow::buildHoleDiameters()
{
  if (m_hole->HoleDiameters.Count() == 0)
    return false;
  double previous = 0.0;
  for (int i = 0; i < m_hole->HoleDiameters.Count(); ++i) {
    const THoleDiameter &diameter = *m_hole->HoleDiameters.Get(i);
    const double depth = diameter.Depth();
    // The depth in the text is the lower end of the entry, the same place where drawTexts later
    // draws the line.
    m_layerColumn->Add(
        previous, depth, -1,
        QStringLiteral("D=%1, %2=%3").arg(fixed2(depth), QChar(0x03D5), fixed2(diameter.Diameter)));
    previous = depth;
  }
  return true;
}

namespace
{

// All values measured at one depth. The pointers belong to the hole's test and are used only while
// buildPerformedTests runs.
struct DepthGroup {
  double Depth;
  std::vector<const TFieldTestParameterValue *> Values;
};

} // namespace

// Gathers the chosen parameters by depth and makes one entry per depth. If A was measured at 2 and
// 4 and B at 2, the entries are 0 to 2 with A and B, and 2 to 4 with A. Within an entry, values
// follow the order of the parameters in the settings.
bool TGraphicsWindow::buildPerformedTests()
{
  const TPerformedTest *test = m_hole->PerformedTests.GetTestByTestTypeID(PerformedTests.FieldTestID);
  if (!test)
    return false;
  std::vector<DepthGroup> groups;
  for (int p = 0; p < PerformedTests.Count(); ++p) {
    const TFieldTestParameter *parameter =
        test->GetParameterByParameterID(PerformedTests.Get(p)->ParameterID);
    if (!parameter)
      continue;
    for (int v = 0; v < parameter->Count(); ++v) {
      const TFieldTestParameterValue *value = parameter->Get(v);
      // A NaN depth would match no group and would break the ordering that the sort needs, and a
      // value without a number has nothing to show.
      if (std::isnan(value->Depth) || std::isnan(value->Value()))
        continue;
      auto found = std::find_if(groups.begin(), groups.end(), [&](const DepthGroup &g) {
        // Depths are compared through sameValue rather than with ==, so that the same test decides
        // everywhere in this code whether two numbers are equal.
        return numtext::sameValue(g.Depth, value->Depth);
      });
      // Inserting may move the whole vector, which would make the old iterator invalid. The one
      // returned by insert is valid and points at the new group.
      if (found == groups.end())
        found = groups.insert(groups.end(), DepthGroup{value->Depth, {}});
      found->Values.push_back(value);
    }
  }
  // Groups arise in the order of the parameters, not of depth. They must run downwards here,
  // because each entry below begins where the last one ended.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DepthGroup &a, const DepthGroup &b) { return a.Depth < b.Depth; });
  double previous = 0.0;
  for (const DepthGroup &group : groups) {
    QString text = PerformedTests.ShowDepth ? QStringLiteral("D=%1[m]").arg(fixed2(group.Depth)) : QString();
    for (const TFieldTestParameterValue *value : group.Values) {
      // A value without a definition is written as a plain number. With one, the settings item for
      // the same property decides on unit and prefix, and both are left off if no item is found.
      const TPropertyDefinition *definition = value->ParameterDefinition;
      const TParameterDisplaySettings *item =
          definition ? PerformedTests.GetByProperyID(definition->PropertyID()) : nullptr;
      const QString written = definition
                                  ? definition->FloatValueToString(value->Value(), item && item->DisplayUnit,
                                                                   item && item->DisplayPrefix)
                                  : numtext::formatFloat(value->Value());
      text =
          text.isEmpty() ? written : QStringLiteral("%1%2 %3").arg(text, PerformedTests.Separator, written);
    }
    m_layerColumn->Add(previous, group.Depth, -1, text);
    previous = group.Depth;
  }
  return true;
}

// Writes genesis or chronology per layer, or joins neighbouring layers that share it. The column
// stays empty if the hole has no layers or does not use the chosen standard; Setup still goes on
// to set the unit.
void TGraphicsWindow::buildSoilProperties()
{
  const std::vector<int> &standards = m_hole->SoilSystems();
  if (m_hole->Layers.Count() == 0 ||
      std::find(standards.begin(), standards.end(), m_soilSystemID) == standards.end())
    return;
  const TDictionaryValues *dictionary = SoilProperty.SoilProperty == spGenesis
                                            ? m_hole->Dictionaries().aSedimentations
                                            : m_hole->Dictionaries().aChrono;
  int openValue = 0;
  double openTop = 0.0;
  QString openText;
  bool open = false;
  const int count = m_hole->Layers.Count();
  for (int i = 0; i < count; ++i) {
    const TLayer &layer = *m_hole->Layers.Layer(i);
    const TLayerSoil *soil = layerSoil(layer, m_soilSystemID, UseMixedSoilStandards);
    const TSoilType *type = soil ? soil->SoilType() : nullptr;
    if (!type)
      break; // the entries made so far stay
    const int value = SoilProperty.SoilProperty == spGenesis ? type->SedimentationID() : type->ChronoID();
    // Without a dictionary the texts are empty, but the entries are still made with their depths.
    const QString text =
        dictionary ? dictionary->GetDisplayName(value, SoilProperty.DisplayMethod) : QString();
    if (!SoilProperty.JoinSameProperties) {
      m_layerColumn->Add(layer.DepthFrom(), layer.DepthTo(), -1, text);
      continue;
    }
    // While joining, one run is held open. Layers 0 to 1, 1 to 3 and 3 to 6 with values 4, 4 and 7
    // give two entries, 0 to 3 and 3 to 6. The IDs are compared and not the texts, so two values
    // with the same name stay apart.
    if (!open) {
      open = true;
      openValue = value;
      openTop = layer.DepthFrom();
      openText = text;
    } else if (value != openValue) {
      // A change closes the run at the top of the new layer, and that same depth opens the next
      // run.
      m_layerColumn->Add(openTop, layer.DepthFrom(), -1, openText);
      openValue = value;
      openTop = layer.DepthFrom();
      openText = text;
    }
    // Nothing follows the last layer that could close its run, so it is closed here. This must
    // come after the check for a change: when the last layer differs, one pass adds both the
    // finished run and the new one.
    if (i == count - 1) {
      m_layerColumn->Add(openTop, layer.DepthTo(), -1, openText);
      open = false;
    }
  }
}

// ---- drawing ----------------------------------------------------------------------------------

double TGraphicsWindow::depthToYmm(const TRectD &D, double aMin, double aMax, double z) const
{
  // Linear from depth to paper. With the data area from 40 to 240 mm and a page from 0 to 10 m,
  // depth 2.5 lies at 40 + 200 * 0.25 = 90 mm. The range must not be empty, which drawContents
  // checks.
  return D.Top + (D.Bottom - D.Top) * (z - aMin) / (aMax - aMin);
}

void TGraphicsWindow::drawContents(QPainter &aCanvas, const TRectD &D, double aMin, double aMax,
                                   int aPageNumber)
{
  // Written as a negation so that a NaN limit also ends here; it would pass a test for aMax <=
  // aMin. An empty range would make depthToYmm divide by zero.
  if (!(aMax > aMin))
    return;
  // DrawWaterMark takes no range as an argument and reads these two members, so they have to be
  // set before any mark is drawn.
  m_pageMin = aMin;
  m_pageMax = aMax;
  switch (WindowType) {
  case gsDepthAxis:
    drawDepthAxis(aCanvas, D, aMin, aMax);
    break;
  case gsSoilProfile: {
    m_layerColumn->FillStyle = SoilProfile.FillingMethod;
    m_layerColumn->BitmapScalling = SoilProfile.BitmapScalling;
    m_layerColumn->OnHoleDrawLayer = nullptr;
    // The column's mixed filling is both: the soil's colour, its pattern drawn over it. (The layer
    // column's own mixed style fills nothing, which the text columns rely on.)
    if (SoilProfile.FillingMethod == lfsMixed) {
      // The layer column fills the colour itself and then calls back for each layer, which is
      // where the pattern goes on top. The rectangle is passed on one pixel smaller each way, so
      // 100 by 40 becomes 99 by 39.
      m_layerColumn->FillStyle = lfsColor;
      const double scalling = SoilProfile.BitmapScalling;
      m_layerColumn->OnHoleDrawLayer = [scalling](TDEHole &hole, QPainter &canvas, int index, QRect &rect) {
        drawPatternOverColour(canvas, *hole.Layers(index), QRect(rect.topLeft(), rect.size() - QSize(1, 1)),
                              scalling);
      };
    }
    const TPreviewDevice device = m_displayDevice ? *m_displayDevice : TPreviewDevice();
    m_layerColumn->Draw(aCanvas, D, aMin, aMax, device.DpiX, device.DpiY, aPageNumber,
                        LayoutConfig().FrameLine.Width());
    // The callback serves this one draw only. Left in place, it would run again when the layer
    // column is next drawn for another purpose.
    m_layerColumn->OnHoleDrawLayer = nullptr;
    // The marks come after the filling, which would otherwise cover them.
    if (SoilProfile.Sample_IncludeInfo)
      drawSampleMarks(aCanvas, D, aMin, aMax);
    if (SoilProfile.Water_IncludeInfo)
      drawWaterLevelMarks(aCanvas, D, aMin, aMax);
    break;
  }
  case gsText:
    drawTexts(aCanvas, D, aMin, aMax, aPageNumber);
    break;
  case gsSoilSamples:
    drawSampleMarks(aCanvas, D, aMin, aMax);
    break;
  case gsWaterLevels:
    drawWaterLevelMarks(aCanvas, D, aMin, aMax);
    break;
  case gsWaterLeaks:
    drawWaterLeakMarks(aCanvas, D, aMin, aMax);
    break;
  case gsGraph:
    drawGraph(aCanvas, D, aMin, aMax);
    break;
  default: // the hole scheme and unknown kinds: frame and head only
    break;
  }
}

void TGraphicsWindow::drawDepthAxis(QPainter &aCanvas, const TRectD &D, double aMin, double aMax)
{
  if (!m_depthAxisChart)
    return;
  TChartAxis *axis = DepthAxisOf(*m_depthAxisChart, DepthAxis);
  if (!axis)
    return;
  // Only a narrow strip of the column is given to the chart. In a column from 0 to 20 mm,
  // alignment 0 uses 16 to 20 at the right edge, and any other value uses 0 to 1 at the left.
  TRectD chartRect = D;
  if (DepthAxis.AxisTextAlignment == 0)
    chartRect.Left = chartRect.Right - 4.0;
  else
    chartRect.Right = chartRect.Left + 1.0;
  double from = aMin;
  double to = aMax;
  // Elevations fall as depth grows, so the limits change places: with z at 105, a page from 0 to
  // 10 m shows 95 to 105. Without a ground level no elevation can be given, and the axis is left
  // out.
  if (DepthAxis.Elevation) {
    const THeaderField *zField = m_hole ? m_hole->Z() : nullptr;
    const double z = zField ? zField->FloatValue() : std::nan("");
    if (std::isnan(z))
      return;
    from = z - aMax;
    to = z - aMin;
  }
  // The same chart serves all pages; only its range changes from one to the next.
  axis->SetMinMax(from, to);
  const TPreviewDevice device = m_displayDevice ? *m_displayDevice : TPreviewDevice();
  m_depthAxisChart->Draw(aCanvas, chartRect, device.DpiX, device.DpiY);
}

void TGraphicsWindow::drawTexts(QPainter &aCanvas, const TRectD &D, double aMin, double aMax, int aPageNumber)
{
  // Entries of text columns are not filled: the layer column only places them.
  m_layerColumn->FillStyle = lfsMixed;
  // The layer column works out where each entry lies on this page and hands over its rectangle,
  // into which onAfterDrawLayer writes the text. The callback holds this column's pointer and is
  // removed right after the draw.
  m_layerColumn->OnHoleDrawLayer = [this](TDEHole &, QPainter &canvas, int index, QRect &rect) {
    onAfterDrawLayer(canvas, index, rect);
  };
  const TPreviewDevice device = m_displayDevice ? *m_displayDevice : TPreviewDevice();
  m_layerColumn->Draw(aCanvas, D, aMin, aMax, device.DpiX, device.DpiY, aPageNumber,
                      LayoutConfig().FrameLine.Width());
  m_layerColumn->OnHoleDrawLayer = nullptr;
  // Entries of these two sources end at a measured depth, so a line is drawn at the bottom of
  // each. Entries that end on another page are dropped by lineAtDepth.
  if (m_textSource == 10 || m_textSource == 11) {
    const TLineSettings &line =
        m_textSource == 10 ? LayoutConfig().HoleDiameterLine : LayoutConfig().PerformedTestsLine;
    for (int i = 0; i < m_layerColumn->Count(); ++i)
      lineAtDepth(aCanvas, D, aMin, aMax, m_layerColumn->Layers(i)->Bottom, line);
  }
}

void TGraphicsWindow::onAfterDrawLayer(QPainter &aCanvas, int aIndex, QRect &aRect)
{
  TDELayer *entry = m_layerColumn->Layers(aIndex);
  // Works on a copy, so the side offsets taken off below do not change the rectangle of the layer
  // column.
  QRect r = aRect;
  r.setLeft(r.left() + MMToXPx(LayoutConfig().DescriptionOffsetLeft));
  r.setRight(r.right() - MMToXPx(LayoutConfig().DescriptionOffsetRight));
  // Set to the full text area first. It is narrowed to the space really used once a text has been
  // drawn; an entry without text keeps the whole area.
  entry->TectRect = r;
  if (WindowType != gsText)
    return;
  const brevand::TLayoutConfig &config = LayoutConfig();
  const TFont *font = nullptr;
  switch (m_textSource) {
  case 0:
    font = &config.SoilDescriptionFont;
    break;
  case 1:
    font = &config.SoilCommentFont;
    break;
  case 3:
    font = &config.UserLayersFont;
    break;
  case 4:
    font = &config.DepthFont;
    break;
  case 5:
  case 7:
    font = &config.LayerParameterTextFont;
    break;
  case 10:
    font = &config.HoleDiametersFont;
    break;
  case 11:
    font = &config.PerformedTestsFont;
    break;
  case 12:
    font = &config.SoilPropertiesFont;
    break;
  // That is the unit font when the column has a unit, because Draw sets it last, and the
  // description font otherwise.
  default: // 8 and 9 keep the font the head left
    break;
  }
  const int dpiY = m_displayDevice ? m_displayDevice->DpiY : 300;
  if (font) {
    aCanvas.setFont(PixelFont(*font, dpiY));
    aCanvas.setPen(ColorToQColor(font->Color));
  } else {
    // The font is inherited but the colour is not: without this line the text would take the
    // colour of whatever pen was used last.
    aCanvas.setPen(Qt::black);
  }
  if (entry->Description.isEmpty())
    return;
  QRect used;
  DrawTextInRect(aCanvas, entry->Description, r, &used, HorizontalTextAligment, VerticalTextAligment,
                 TextDirection == tdVertical);
  entry->TectRect = used;
}

void TGraphicsWindow::lineAtDepth(QPainter &aCanvas, const TRectD &D, double aMin, double aMax, double z,
                                  const TLineSettings &aLine)
{
  // Both limits count, so a line at 10 appears on a page from 0 to 10 and on the next from 10 to
  // 20. A NaN depth fails the comparison and draws nothing.
  if (!(z >= aMin && z <= aMax))
    return;
  QPen pen(ColorToQColor(aLine.Color()));
  pen.setStyle(aLine.Visible() ? QtPenStyle(aLine.Style()) : Qt::NoPen);
  // The line runs across the page, so its thickness is a vertical measure and is converted with
  // the vertical resolution.
  pen.setWidth(MMToYPx(aLine.Width()));
  aCanvas.setPen(pen);
  const int y = MMToYPx(depthToYmm(D, aMin, aMax, z));
  aCanvas.drawLine(MMToXPx(D.Left), y, MMToXPx(D.Right), y);
}

void TGraphicsWindow::drawSampleMarks(QPainter &aCanvas, const TRectD &D, double aMin, double aMax)
{
  if (!m_hole)
    return;
  const brevand::TLayoutConfig &config = LayoutConfig();
  const int dpiY = m_displayDevice ? m_displayDevice->DpiY : 300;
  for (int i = 0; i < m_hole->Samples.Count(); ++i) {
    const TSample *sample = m_hole->Samples.Get(i);
    if (!sample)
      continue;
    const double z = sample->Depth();
    // The same test as in lineAtDepth, made here as well so that the texts are left out together
    // with the line.
    if (!(z >= aMin && z <= aMax))
      continue;
    lineAtDepth(aCanvas, D, aMin, aMax, z, config.Sample_LineSettings);
    // Font and pen are set for every sample, because lineAtDepth has just changed the pen to that
    // of the line.
    aCanvas.setFont(PixelFont(config.SampleNameFont, dpiY));
    aCanvas.setPen(ColorToQColor(config.SampleNameFont.Color));
    const int y = MMToYPx(depthToYmm(D, aMin, aMax, z));
    const int height = aCanvas.fontMetrics().height();
    const int left = MMToXPx(D.Left);
    const int right = MMToXPx(D.Right);
    // The box ends one pixel above the line. With the line at 500 and a text height of 30, the
    // depth stands in 469 to 499, and the shortcut goes one height further up, in 439 to 469.
    const QRect depthBox(QPoint(left, y - 1 - height), QPoint(right, y - 1));
    DrawTextInRect(aCanvas, fixed2(z), depthBox, nullptr, 6, 0, false);
    const QString shortcut = sample->Shortcut();
    if (!shortcut.isEmpty())
      DrawTextInRect(aCanvas, shortcut, depthBox.translated(0, -height), nullptr, 6, 0, false);
  }
}

// Draws a triangle whose tip touches the level, a line across the column and, if wanted, waves and
// a label. The result tells callers whether anything was drawn. The page range must have been
// stored in m_pageMin and m_pageMax beforehand.
bool TGraphicsWindow::DrawWaterMark(QPainter &aCanvas, int aSide, bool aFilled, double aDepth,
                                    const TRectD &D, bool aWaves, int aLabelCode, bool aDrawLabel,
                                    QPointF *aFarEnd)
{
  if (std::isnan(aDepth))
    return false;
  // Marks of another page's depths are left to that page.
  if (!(aDepth >= m_pageMin && aDepth <= m_pageMax))
    return false;
  const brevand::TLayoutConfig &config = LayoutConfig();
  const int dpiY = m_displayDevice ? m_displayDevice->DpiY : 300;
  const int y = MMToYPx(depthToYmm(D, m_pageMin, m_pageMax, aDepth));
  const QString label = fixed2(aDepth);
  aCanvas.setFont(PixelFont(config.WaterLevelFont, dpiY));
  const int textHeight = aCanvas.fontMetrics().height();
  const int left = MMToXPx(D.Left);
  const int right = MMToXPx(D.Right);
  const int halfX = MMToXPx(config.WaterXSize / 2.0);
  int x0;
  QRect labelBox;
  QPointF far;
  // Side 2 mirrors side 0. The triangle is placed from the right edge, the label takes the room
  // left of it, and the far end of the level line is the left edge.
  if (aSide == 2) {
    x0 = right - MMToXPx(config.WaterXOffset);
    labelBox.setLeft(left);
    labelBox.setRight(x0 - halfX);
    far = QPointF(left, y);
  } else {
    x0 = left + MMToXPx(config.WaterXOffset);
    labelBox.setLeft(x0 + halfX);
    labelBox.setRight(right);
    far = QPointF(right, y);
  }
  // Code 8 puts the label under the level line, any other code above it. With the level at 500 and
  // a text height of 30 it starts at 501 or at 469.
  const int top = aLabelCode == 8 ? y + 1 : y - textHeight - 1;
  labelBox.setTop(top);
  labelBox.setBottom(top + textHeight);

  QPen pen(ColorToQColor(config.WaterLevelLine.Color()));
  pen.setStyle(config.WaterLevelLine.Visible() ? QtPenStyle(config.WaterLevelLine.Style()) : Qt::NoPen);
  pen.setWidth(MMToXPx(config.WaterLevelLine.Width()));
  aCanvas.setPen(pen);
  aCanvas.setBrush(aFilled ? QBrush(Qt::blue) : QBrush(Qt::white));
  // Pixels count downwards, so taking the height off places the base above the level and lets the
  // tip point down at it.
  const int baseY = y - MMToYPx(config.WaterYSize);
  const QPolygon triangle{QPoint(x0, y), QPoint(x0 - halfX, baseY), QPoint(x0 + halfX, baseY)};
  aCanvas.drawPolygon(triangle);
  if (aWaves) {
    aCanvas.setBrush(Qt::NoBrush);
    // Three boxes hang below the level, each about two thirds of the one before: 30, 20 and 13
    // pixels, starting at 0, 30 and 50. All are centred on x0, and each half circle ends where the
    // next begins, so the arcs form one winding line.
    int side = MMToYPx(0.7 * config.WaterXSize);
    int boxTop = y;
    for (int i = 0; i < 3; ++i) {
      const QRectF box(x0 - side / 2.0, boxTop, side, side);
      // Right half clockwise in the first and third box, left half in the second.
      aCanvas.drawArc(box, 90 * 16, (i == 1 ? 180 : -180) * 16);
      boxTop += side;
      side = int(std::lround(side * 0.66666666));
    }
  }
  // Uses the pen set for the triangle, so it has to come before the label changes the colour.
  aCanvas.drawLine(left, y, right, y);
  aCanvas.setBrush(Qt::NoBrush);
  if (aDrawLabel) {
    aCanvas.setPen(ColorToQColor(config.WaterLevelFont.Color));
    DrawTextInRect(aCanvas, label, labelBox, nullptr, aSide == 2 ? 2 : 0, 6, false);
  }
  // Written only when the mark was drawn. After a false result the caller's point keeps its old
  // value and must not be used.
  if (aFarEnd)
    *aFarEnd = far;
  return true;
}

// Each water level gives two marks: the drilled one at the left with a white triangle, and the
// stable one at the right with a blue one.
void TGraphicsWindow::drawWaterLevelMarks(QPainter &aCanvas, const TRectD &D, double aMin, double aMax)
{
  if (!m_hole)
    return;
  m_pageMin = aMin;
  m_pageMax = aMax;
  for (int i = 0; i < m_hole->WaterLevels.Count(); ++i) {
    const TWaterLevel &level = *m_hole->WaterLevels.Get(i);
    // With equal levels both marks share one line. The label then goes below it and is written
    // once, by the left mark; the right one is told to leave its label out.
    const bool equal = numtext::sameValue(level.Drilled, level.Stable);
    const int code = equal ? 8 : 0;
    QPointF first;
    QPointF second;
    const bool drawn1 = DrawWaterMark(aCanvas, 0, false, level.Drilled, D, false, code, true, &first);
    // The stabilised mark is drawn by itself when the drilled level lies on another page.
    const bool drawn2 = DrawWaterMark(aCanvas, 2, true, level.Stable, D, false, code, !equal, &second);
    // Joins the right end of the drilled line to the left end of the stable line. Both points
    // exist only if both marks were drawn, so a pair split over two pages gets no joining line.
    if (drawn1 && drawn2) {
      // The pen is built again because the labels drawn in between left the font colour on the
      // painter.
      QPen pen(ColorToQColor(LayoutConfig().WaterLevelLine.Color()));
      pen.setWidth(MMToXPx(LayoutConfig().WaterLevelLine.Width()));
      aCanvas.setPen(pen);
      aCanvas.drawLine(first, second);
    }
  }
}

// Leaks use the same mark as water levels, at the left side with a blue triangle, waves and a
// label above the line. Nothing is joined between them, so no far end is asked for.
void TGraphicsWindow::drawWaterLeakMarks(QPainter &aCanvas, const TRectD &D, double aMin, double aMax)
{
  if (!m_hole)
    return;
  m_pageMin = aMin;
  m_pageMax = aMax;
  for (int i = 0; i < m_hole->WaterLeaks.Count(); ++i)
    DrawWaterMark(aCanvas, 0, true, m_hole->WaterLeaks.Get(i)->Depth, D, true, 0, true, nullptr);
}
