// Everything around the charts of a test page: soil layer descriptions and depths, symbol columns,
// captions, axis legends, vane tests, transition zones on the soil column and the piezometers.
#include "TestPages.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "UnitsOfMeasure.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Builds the text that OnHoleDrawLayer writes beside a layer. It is empty without a test, a soil
// bar or a layer at that index, and an empty text is not drawn. With ShowSoilNumbersInDescriptions
// the class number follows the name, so "Clay" of class 3 reads "Clay (3)".
QString TTestPages::LayerDescription(int layerIndex) const
{
  const TSoilBar *bar = Test ? Test->SoilBar() : nullptr;
  if (!bar)
    return {};
  const TClassificationLayer *layer = bar->Get(layerIndex);
  if (!layer)
    return {};
  if (Cfg.ShowSoilNumbersInDescriptions)
    return QString::asprintf("%s (%d)", qPrintable(layer->Opis), layer->NrKlasy);
  return layer->Opis;
}

// Adds the description to the right of the layer and the depth of its base inside its lower right
// corner. Holes other than SoilBarHole are left alone. The same index addresses the soil bar and
// the layers of the hole, so both lists must keep the same order.
void TTestPages::OnHoleDrawLayer(TDEHole &hole, QPainter &painter, int layerIndex, QRect &rect)
{
  const TSoilBar *bar = Test ? Test->SoilBar() : nullptr;
  if (&hole != &SoilBarHole || !bar)
    return;
  if (layerIndex < 0 || layerIndex >= bar->Count())
    throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(layerIndex).toStdString());
  const TClassificationLayer *layer = bar->Get(layerIndex);
  TDELayer *drawn = hole.Layers(layerIndex);
  // Cleared before anything is drawn, so a layer whose description is hidden or does not fit keeps
  // no rectangle from an earlier drawing. It is filled again only once the text has been drawn.
  drawn->TectRect = QRect();
  painter.save();
  if (Cfg.SoilBarDescriptionsVisible && layer->ShowDescription != ldmHide) {
    const QString text = LayerDescription(layerIndex);
    painter.setFont(PageFont(Cfg.SoilBarFont));
    painter.setPen(ColorToQColor(Cfg.SoilBarFont.Color));
    painter.setBrush(Qt::NoBrush);
    const int left = rect.right() + PxX(Cfg.BarDescOffset);
    const int width = PxX(Cfg.BarDescWidth);
    // The 100000 pixel height leaves the width as the only limit to the wrapping, so the measured
    // height is what the whole text takes.
    const QRect measured = painter.fontMetrics().boundingRect(QRect(left, rect.top(), width, 100000),
                                                              Qt::AlignLeft | Qt::TextWordWrap, text);
    // The 4 pixels are the 2 above and 2 below that drawText takes off the box again.
    const int needed = measured.height() + 4;
    const int layerHeight = rect.bottom() - rect.top();
    const bool fits = needed <= layerHeight;
    // ldmShow draws the text even if it is taller than the layer; otherwise it must fit. For a
    // layer from 100 to 140, a text 30 high needs 34 and gets a box starting at 120 - 17 = 103. A
    // text 50 high needs 54 and appears only with ldmShow, in a box starting at 93, above the
    // layer.
    if (!text.isEmpty() && (fits || layer->ShowDescription == ldmShow)) {
      const int middle = (rect.top() + rect.bottom()) / 2;
      const QRect box(left, middle - needed / 2, width, needed);
      painter.drawText(box.adjusted(0, 2, 0, -2), Qt::AlignLeft | Qt::TextWordWrap, text);
      drawn->TectRect = box;
    }
  }
  if (Cfg.ShowSoilBarDepthDescription) {
    painter.setFont(PageFont(Cfg.SoilBarDepthDescriptionFont));
    const QFontMetrics metrics = painter.fontMetrics();
    // A layer lower than one line of text gets no depth, which would otherwise spill into the
    // layer above.
    if (rect.bottom() - rect.top() >= metrics.height()) {
      const QString text = QString::asprintf("%.2f", DisplayDepth(layer->Top + layer->Thickness));
      const int w = metrics.horizontalAdvance(text);
      // Held off the right and bottom edges so that the white fill, which clears the ground behind
      // the digits, leaves those edges untouched.
      const QRect box(rect.right() - 1 - w, rect.bottom() - 1 - metrics.height(), w, metrics.height());
      painter.fillRect(box, Qt::white);
      painter.setPen(ColorToQColor(Cfg.SoilBarDepthDescriptionFont.Color));
      painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, text);
    }
  }
  painter.restore();
}

// Writes the layer's own description, taken from the hole and not from the soil bar, upwards
// through the middle of the layer. A blank description draws nothing. The text is neither clipped
// nor compared with the layer's height, so a long one runs past a thin layer.
void TTestPages::DrawLayerSymbol(TDEHole &hole, QPainter &painter, int layerIndex, QRect &rect)
{
  if (&hole != &GeoEngHole && &hole != &GeoTechHole)
    return;
  const QString text = hole.Layers(layerIndex)->Description.trimmed();
  if (text.isEmpty())
    return;
  painter.save();
  const TFont &font = &hole == &GeoEngHole ? Cfg.GeoEngBarFont : Cfg.GeoTechnicalBarFont;
  painter.setFont(PageFont(font));
  painter.setPen(ColorToQColor(font.Color));
  const QPointF centre((rect.left() + rect.right()) / 2.0, (rect.top() + rect.bottom()) / 2.0);
  // The origin moves to the centre before the turn, so the text can be laid out evenly around 0,0.
  // Turning first would turn the shift as well and put the text elsewhere.
  painter.translate(centre);
  painter.rotate(-90);
  // Measured for the painter's own device, so the width matches the resolution the text is drawn
  // at.
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double w = metrics.horizontalAdvance(text);
  painter.drawText(QRectF(-w / 2, -metrics.height() / 2, w + 1, metrics.height()),
                   Qt::AlignCenter | Qt::TextDontClip, text);
  painter.restore();
}

// Centres the heading over a symbol column. Every hole other than GeoEngHole is headed GT, so pass
// only the two symbol columns.
void TTestPages::DrawSymbolColumnCaption(QPainter &painter, const TRectD &column, const TDEHole &hole)
{
  const bool geoEng = &hole == &GeoEngHole;
  const TFont &font = geoEng ? Cfg.GeoEngBarFont : Cfg.GeoTechnicalBarFont;
  painter.save();
  painter.setFont(PageFont(font));
  painter.setPen(ColorToQColor(font.Color));
  painter.setBrush(Qt::NoBrush);
  const QFontMetricsF metrics(painter.font(), painter.device());
  // The text stands on a line half a millimetre above the column and grows upwards from there,
  // whatever the font size.
  const double bottom = PxY(column.Top - 0.5);
  painter.drawText(QRectF(PxX(column.Left), bottom - metrics.height(), PxX(column.Right) - PxX(column.Left),
                          metrics.height()),
                   Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   geoEng ? QStringLiteral("GE") : QStringLiteral("GT"));
  painter.restore();
}

// Names the classification in the band between the top of the graph area and the top of the soil
// column, wrapped within the width up to the piezometers. A bar marked as edited gets no caption.
void TTestPages::DrawClassificationCaption(QPainter &painter, const TRectD &soilColumn)
{
  const TSoilBar *bar = Test ? Test->SoilBar() : nullptr;
  if (!Cfg.ShowClassificationInfo || !bar || bar->Edited)
    return;
  const QString text = QStringLiteral("%1 %2").arg(LanguageText(1020), bar->GetDisplayName());
  painter.save();
  painter.setFont(PageFont(Cfg.SoilBarDescriptionFont));
  painter.setPen(ColorToQColor(Cfg.SoilBarDescriptionFont.Color));
  painter.setBrush(Qt::NoBrush);
  const QRect box(QPoint(PxX(soilColumn.Left), PxY(Layout.GraphAreaTop)),
                  QPoint(PxX(Layout.PiezometerLeft), PxY(soilColumn.Top)));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  painter.restore();
}

// Picks the first caption that applies: the user's own text, then the one for a test whose
// DepthStyle is not dsDepth, then level, then plain depth. The unit is added to each of them, the
// user's text included, so "Depth" in metres becomes "Depth [m]". With depths shown as levels,
// text 1013 follows the unit.
QString TTestPages::DepthAxisCaption() const
{
  QString text;
  if (Cfg.DepthAxisDescriptionStyle != 0)
    text = Cfg.DepthAxisDescription;
  else if (Test && Test->DepthStyle != dsDepth)
    text = LanguageText(1012);
  else if (DepthAsLevel())
    text = LanguageText(1023);
  else
    text = LanguageText(1011);
  text += InFeet() ? QStringLiteral(" [ft]") : QStringLiteral(" [m]");
  if (DepthAsLevel())
    text = QStringLiteral("%1 %2").arg(text, LanguageText(1013));
  return text;
}

// x is in page millimetres and marks the left edge of the caption: after the turn the text height
// extends to the right of it.
void TTestPages::DrawDepthAxisCaption(QPainter &painter, double x)
{
  const QString text = DepthAxisCaption();
  painter.save();
  painter.setFont(PageFont(Cfg.DepthDescriptionAxisFont));
  painter.setPen(ColorToQColor(Cfg.DepthDescriptionAxisFont.Color));
  painter.setBrush(Qt::NoBrush);
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double length = metrics.horizontalAdvance(text);
  // Reads upwards from GraphTop + its own length to GraphTop.
  painter.translate(PxX(x), PxY(Layout.GraphTop) + length);
  painter.rotate(-90);
  painter.drawText(QRectF(0, 0, length + 1, metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  painter.restore();
}

// Draws one row per series for the graph window chosen by the chart's Tag: a sample line with an
// arrow head, then the name and unit. The rows run downwards, from the top of the graph area for
// the top axis and from DrawBottomOffset below the graph for the bottom axis.
// TPageLayoutCalculator reserves their height beforehand.
void TTestPages::DrawAxisLegends(QPainter &painter, const TDEChart &chart, const TRectD &chartRect)
{
  const TGraphWindow *window = Cfg.Graphs.Get(chart.Tag);
  if (!window || !Test)
    return;
  // CountAxisLegendRows uses the same 2 and 3. Keep them in step, or the rows drawn no longer
  // match the space reserved.
  const int seriesCount = m_dutch ? 2 : 3;
  for (int which : {int(gaTop), int(gaBottom)}) {
    if ((which == gaTop && !Cfg.ShowTopAxisLegend) || (which == gaBottom && !Cfg.ShowBottomAxisLegend))
      continue;
    const TAxisSetting &axisSetting = which == gaTop ? window->AxisSettings.Top : window->AxisSettings.Bottom;
    double rowTop = which == gaTop ? Layout.GraphAreaTop
                                   : Layout.GraphTop + Layout.PageGraphHeight + Cfg.DrawBottomOffset;
    for (int s = 1; s <= seriesCount; ++s) {
      const TGraphSeriesSettings *series = window->GetSeries(s);
      // Skipped series do not move rowTop, so the rows stay packed: with series 1 and 3 on this
      // axis, series 3 takes the second row.
      if (series->ParameterID < 1 || series->ParameterID > 500 || series->Axis != which)
        continue;
      QColor color(Qt::black);
      Qt::PenStyle style = Qt::SolidLine;
      QString text;
      if (series->TestType == ttDMTTest && Cfg.DMTDefinitions) {
        if (const TPointParameterSettings *p = Cfg.DMTDefinitions->GetByID(series->ParameterID)) {
          color = ColorToQColor(p->Point.Color());
          text = p->GetDisplayString(cdShortcut, udShort, false);
        }
      } else if (const TCPTChannelSettings *c = Cfg.ChannelsSettings.GetByNumber(series->ParameterID)) {
        // Every display mode other than csNormal uses the alternative line, so the sample looks
        // different from that of the raw curve.
        const TLineSettings &line = series->DisplayMode == csNormal ? c->Line : c->AltLine;
        color = ColorToQColor(line.Color());
        style = LinePen(line, true).style();
        text = c->Shortcut;
        if (series->DisplayMode == csMeanInLayers && Cfg.ShowAxisLegenMeanIndicator)
          text = QStringLiteral("%1 %2").arg(text, LanguageText(1035));
        else if (series->DisplayMode == csTrendsInLayers && Cfg.ShowAxisLegenTrendLineIndicator)
          text = QStringLiteral("%1 %2").arg(text, LanguageText(1036));
        text = QStringLiteral("%1 [%2]").arg(text, c->GetUnitName(udShort));
      }
      const double middle = PxY(rowTop + Cfg.SeriesDescHeight / 2);
      const double lineLength = PxX(Cfg.SeriesLineLength);
      const double arrowLength = PxX(Cfg.SeriesLineArrowLength);
      const double arrowHeight = PxY(Cfg.SeriesLineArrowHeight);
      painter.save();
      QPen pen(color, std::max(1, PxX(Cfg.SeriesLineWidth)), style);
      painter.setPen(pen);
      painter.setBrush(color);
      const bool mirrored = axisSetting.Inverted;
      // An inverted axis gets a mirrored legend. With a chart from 100 to 500, a line of 40 and an
      // arrow of 10, the normal line runs from 100 to 140 with its tip at 150. The inverted one
      // runs from 500 to 460 with its tip at 450, and its text ends left of the tip.
      const double start = mirrored ? PxX(chartRect.Right) : PxX(chartRect.Left);
      const double dir = mirrored ? -1 : 1;
      const double end = start + dir * lineLength;
      painter.drawLine(QLineF(start, middle, end, middle));
      // A thin solid pen, so a dashed series line does not break up the outline of the arrow head.
      painter.setPen(QPen(color, 1));
      const double tip = end + dir * arrowLength;
      painter.drawPolygon(
          QPolygonF{{end, middle - arrowHeight / 2}, {tip, middle}, {end, middle + arrowHeight / 2}});
      painter.setFont(PageFont(Cfg.SeriesDescFont));
      painter.setPen(Qt::black);
      painter.setBrush(Qt::NoBrush);
      const QFontMetricsF metrics(painter.font(), painter.device());
      const double w = metrics.horizontalAdvance(text) + 1;
      const double gap = PxX(1);
      const QRectF box = mirrored ? QRectF(tip - gap - w, middle - metrics.height() / 2, w, metrics.height())
                                  : QRectF(tip + gap, middle - metrics.height() / 2, w, metrics.height());
      painter.drawText(box, (mirrored ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip,
                       text);
      painter.restore();
      rowTop += Cfg.SeriesDescHeight;
    }
  }
}

// Marks each vane test within the depth range by a line over the left half of the soil column,
// with its values stacked above the line.
void TTestPages::DrawVaneTests(QPainter &painter, const TRectD &soilColumn, double depthFrom, double depthTo)
{
  const TVaneHole *vanes = Test ? Test->VaneHole.get() : nullptr;
  // The negated comparison also turns away a range that is not a number, and it keeps the division
  // by depthTo - depthFrom below from dividing by zero.
  if (!Cfg.ShowVaneTests || !vanes || vanes->Count() == 0 || !(depthTo > depthFrom))
    return;
  const bool showDepth = Cfg.VaneDisplayOptions.count(vdDepth) > 0;
  const bool showShear = Cfg.VaneDisplayOptions.count(vdShearStrength) > 0;
  const bool showUnit = Cfg.VaneDisplayOptions.count(vdShearStrengthUnitInfo) > 0;
  painter.save();
  painter.setFont(PageFont(Cfg.VaneDescriptionFont));
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double left = PxX(soilColumn.Left);
  const double middle = PxX((soilColumn.Left + soilColumn.Right) / 2);
  bool any = false;
  for (int i = 0; i < vanes->Count(); ++i) {
    const TVaneTest *vane = vanes->Get(i);
    // Both ends count, so a test exactly on the border of two adjoining ranges appears in both. A
    // depth that is not a number is skipped.
    if (!(vane->Depth >= depthFrom && vane->Depth <= depthTo))
      continue;
    any = true;
    // Linear between the column's ends: for a column from 50 to 250 mm showing 0 to 10 m, a test
    // at 2.5 m lies at 100 mm.
    const double y =
        PxY(soilColumn.Top + soilColumn.Height() * (vane->Depth - depthFrom) / (depthTo - depthFrom));
    painter.setPen(LinePen(Cfg.VaneTestLine, true));
    painter.drawLine(QLineF(left, y, middle, y));
    painter.setPen(ColorToQColor(Cfg.VaneDescriptionFont.Color));
    double lineBottom = y;
    QStringList lines;
    // Unit group 6 converts the value here and names the unit under the column, so the two must
    // change together. The shear strength comes first and stands nearest the line, with the depth
    // above it.
    if (showShear)
      lines << QString::asprintf("τᵥ=%.2f", BaseToUnitValue(6, Cfg.VaneShearStrengthUnit, vane->ShearForce));
    if (showDepth)
      lines << QString::asprintf("%.2f", DisplayDepth(vane->Depth));
    for (const QString &text : lines) {
      const QRectF box(left, lineBottom - metrics.height(), metrics.horizontalAdvance(text) + 2,
                       metrics.height());
      painter.fillRect(box, Qt::white);
      painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, text);
      lineBottom -= metrics.height();
    }
  }
  // The unit is written once, below the column, and only when a test was drawn in this range.
  if (any && showShear && showUnit) {
    const TUnitGroup *group = UnitGroup(6);
    const QString text = QStringLiteral("%1 [%2]").arg(
        LanguageText(1037), group ? group->Shortcut(Cfg.VaneShearStrengthUnit) : QString());
    painter.setPen(ColorToQColor(Cfg.VaneDescriptionFont.Color));
    painter.drawText(
        QRectF(left, PxY(soilColumn.Bottom) + 5, metrics.horizontalAdvance(text) + 2, metrics.height()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
  painter.restore();
}

// Draws a vertical line along the soil column for each merged transition zone, cut to the depth
// range of the page.
void TTestPages::DrawSoilBarTransitionZones(QPainter &painter, const TRectD &soilColumn, double depthFrom,
                                            double depthTo)
{
  const TTransitionZonesGraphSettings &settings = Cfg.TransitionZonesGraphicsSettings;
  if (!settings.DisplayOnSoilBar || !Test || !Test->SoilBar() ||
      Test->TransitionZones.MergedZones.Count() == 0 || !(depthTo > depthFrom))
    return;
  QPen pen = LinePen(settings.Line, true);
  // Flat caps end the line exactly at the zone's depths; Qt's other caps would lengthen it by half
  // its width.
  pen.setCapStyle(Qt::FlatCap);
  pen.setStyle(Qt::SolidLine);
  const double half = pen.widthF() / 2;
  // Centred by default. Left and right alignment put the line just outside the column: a pen 6
  // wide at a left edge of 200 is centred on 197 and covers 194 to 200.
  double x = PxX((soilColumn.Left + soilColumn.Right) / 2);
  if (settings.LinePosition == taLeftJustify)
    x = PxX(soilColumn.Left) - half;
  else if (settings.LinePosition == taRightJustify)
    x = PxX(soilColumn.Right) + half;
  painter.save();
  painter.setPen(pen);
  const TMergedTransistionZones &zones = Test->TransitionZones.MergedZones;
  for (int z = 0; z < zones.Count(); ++z) {
    const double top = std::max(zones.Get(z)->Top, depthFrom);
    const double bottom = std::min(zones.Get(z)->Bottom, depthTo);
    // For a page from 4 to 8 m, a zone from 3 to 5 is cut to 4 to 5, while one from 1 to 2 becomes
    // 4 to 2 and is dropped.
    if (top > bottom)
      continue;
    // Works between the column's ends already rounded to pixels, so depthFrom and depthTo fall
    // exactly on its edges.
    auto yOf = [&](double d) {
      return PxY(soilColumn.Top) +
             (PxY(soilColumn.Bottom) - PxY(soilColumn.Top)) * (d - depthFrom) / (depthTo - depthFrom);
    };
    painter.drawLine(QLineF(x, yOf(top), x, yOf(bottom)));
  }
  painter.restore();
}

// Draws the visible piezometers side by side as boxes reaching from the top of the graph down to
// the inner pipe's depth, or to the foot of the graph if the pipe goes deeper.
void TTestPages::DrawPiezometers(QPainter &painter, double depthFrom, double depthTo)
{
  if (!Test || !(depthTo > depthFrom))
    return;
  const TPiezometerDisplay &display = Cfg.PiezometerDisplay;
  double x = Layout.PiezometerLeft + display.PiezoOffsetLeft;
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  for (const TPiezometr &piezo : Test->Piezometry.Piezo) {
    if (!piezo.Visible)
      continue;
    const double left = x;
    // The place is used up before the depth is checked, so a pipe ending above this page leaves a
    // gap and the others keep their position from page to page. Hidden piezometers take no place,
    // as in CountVisiblePiezometers.
    x += display.PiezoWidth + display.DistanceBetweenPiezo;
    if (!(piezo.InnerPipe >= depthFrom))
      continue;
    // With the graph from 50 mm, 200 mm high and showing 0 to 10 m, a pipe to 4 m ends at 130 mm
    // and one to 14 m at 250 mm.
    const double bottom = Layout.GraphTop + Layout.PageGraphHeight *
                                                (std::min(piezo.InnerPipe, depthTo) - depthFrom) /
                                                (depthTo - depthFrom);
    painter.drawRect(
        QRect(QPoint(PxX(left), PxY(Layout.GraphTop)), QPoint(PxX(left + display.PiezoWidth), PxY(bottom))));
  }
  painter.restore();
}
