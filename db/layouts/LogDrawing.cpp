/*
 * Draws the text and depth axis of a hole log and stores rectangles as XML attributes. Text is
 * drawn upright or turned by a quarter, with numeric alignment codes mapped to Qt flags. A
 * depth-axis chart starts with its four axes hidden; the alignment setting picks the one to show,
 * which is then configured, and its lines are styled last. Lengths and line widths in the
 * configuration are millimetres, which the preview device turns into pixels.
 */
#include "LogDrawing.h"

#include "FontElement.h"
#include "LayoutConfig.h"
#include "NameCase.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "XmlValues.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstring>

const QString DefaultDepthAxisFormat = QStringLiteral("# ##0.0");

void TBrevandLogAxisSettings::Assign(const TBrevandLogAxisSettings *aSource)
{
  if (!aSource)
    return;
  Elevation = aSource->Elevation;
  AxisTextAlignment = aSource->AxisTextAlignment;
  AutoIncrement = aSource->AutoIncrement;
  Increment = aSource->Increment;
  DisplayFormat = aSource->DisplayFormat;
}

bool SaveRectToXML(const TRectD &aRect, xml::Element *aElement)
{
  if (!aElement)
    return false;
  xmlv::writeFloat(aElement, QStringLiteral("Left"), aRect.Left);
  xmlv::writeFloat(aElement, QStringLiteral("Top"), aRect.Top);
  xmlv::writeFloat(aElement, QStringLiteral("Right"), aRect.Right);
  xmlv::writeFloat(aElement, QStringLiteral("Bottom"), aRect.Bottom);
  return true;
}

namespace
{

bool sameAttributeName(QStringView a, QStringView b)
{
  return namecase::same(a, b);
}

} // namespace

// Matches the names in one pass over the attributes. aFound must be at least as long as aNames,
// since both are indexed together; a slot stays null when its name is absent. The pointers are not
// owned by the caller.
void FindAttributes(const xml::Element &aElement, std::span<const QStringView> aNames,
                    std::span<const xml::Attribute *> aFound)
{
  std::fill(aFound.begin(), aFound.end(), nullptr);
  std::size_t left = aNames.size();
  for (const xml::Attribute &attribute : aElement.attributes()) {
    if (left == 0)
      break;
    // A filled slot is skipped, so the first of several matching attributes wins.
    for (std::size_t i = 0; i < aNames.size(); ++i)
      if (!aFound[i] && sameAttributeName(attribute.name(), aNames[i])) {
        aFound[i] = &attribute;
        --left;
        break;
      }
  }
}

// A missing attribute leaves its field of aRect as it was, so the caller can preset defaults. The
// result is true even when none of the four is present; it is false only for a null element.
bool LoadRectFromXML(TRectD &aRect, const xml::Element *aElement)
{
  if (!aElement)
    return false;
  static constexpr QStringView names[] = {u"Left", u"Top", u"Right", u"Bottom"};
  const xml::Attribute *found[4];
  FindAttributes(*aElement, names, found);
  // Must keep the order of names, because the two arrays are paired by index.
  double *fields[] = {&aRect.Left, &aRect.Top, &aRect.Right, &aRect.Bottom};
  for (int i = 0; i < 4; ++i)
    if (found[i])
      *fields[i] = numtext::readFloat(found[i]->valueView(), 0.0);
  return true;
}

namespace
{

// Unknown codes fall back to left, just as verticalFlag falls back to top.
Qt::Alignment horizontalFlag(int code)
{
  switch (code) {
  case 2:
    return Qt::AlignRight;
  case 6:
    return Qt::AlignHCenter;
  default:
    return Qt::AlignLeft;
  }
}

Qt::Alignment verticalFlag(int code)
{
  switch (code) {
  case 8:
    return Qt::AlignBottom;
  case 6:
    return Qt::AlignVCenter;
  default:
    return Qt::AlignTop;
  }
}

} // namespace

// aResult receives the rectangle used. Upright text may extend it downward: if 20 pixels are given
// and the wrapped text needs 35, it becomes 35 high. Turned text is not measured, so aRect comes
// back unchanged.
void DrawTextInRect(QPainter &aPainter, const QString &aText, const QRect &aRect, QRect *aResult,
                    int aHorizontal, int aVertical, bool aVertical90)
{
  QRect used = aRect;
  aPainter.save();
  aPainter.setRenderHint(QPainter::TextAntialiasing, true);
  if (!aVertical90) {
    // Measured from the top left whatever the alignment codes, so that the bottom edge shows the
    // height the wrapped text needs from the top of aRect.
    const QRect measured =
        aPainter.boundingRect(aRect, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), aText);
    if (measured.bottom() > used.bottom())
      used.setBottom(measured.bottom());
    aPainter.drawText(QRectF(used),
                      int(horizontalFlag(aHorizontal) | verticalFlag(aVertical) | Qt::TextWordWrap), aText);
  } else {
    // Turned by -90 degrees: along the text (the rotated x) runs up the page, across it (the
    // rotated y) runs to the right; so the vertical code aligns along the text and the horizontal
    // code across it.
    const QPointF centre = QRectF(aRect).center();
    // Moving the origin to the centre first makes the rotation turn about the middle of the
    // rectangle.
    aPainter.translate(centre);
    aPainter.rotate(-90.0);
    const double w = aRect.height();
    const double h = aRect.width();
    // Width and height are swapped for the turned system: a rectangle 40 wide and 100 high becomes
    // a box 100 by 40 starting at (-50, -20), which covers the same area on the page.
    const QRectF turned(-w / 2.0, -h / 2.0, w, h);
    // Text runs up the page, so its end lies at the top: code 0 (top) becomes right and code 8
    // (bottom) becomes left. Other codes centre here, unlike in verticalFlag.
    Qt::Alignment along = aVertical == 0 ? Qt::AlignRight : aVertical == 8 ? Qt::AlignLeft : Qt::AlignHCenter;
    Qt::Alignment across = aHorizontal == 2   ? Qt::AlignBottom
                           : aHorizontal == 6 ? Qt::AlignVCenter
                                              : Qt::AlignTop;
    aPainter.drawText(turned, int(along | across | Qt::TextWordWrap), aText);
  }
  // Undoes the rotation, the shift and the render hint, so later drawing is not affected.
  aPainter.restore();
  if (aResult)
    *aResult = used;
}

void ApplyLineSettingsToPen(QPen &aPen, const TLineSettings &aLine, bool aHorizontalAxis,
                            const TPreviewDevice &aDevice)
{
  aPen.setColor(ColorToQColor(aLine.Color()));
  aPen.setStyle(aLine.Visible() ? QtPenStyle(aLine.Style()) : Qt::NoPen);
  aPen.setWidth(aHorizontalAxis ? aDevice.MMToXPx(aLine.Width()) : aDevice.MMToYPx(aLine.Width()));
}

// Visibility, grid and tick lengths must be settled before this call, because they decide which
// pens are set. A tick length of 0 means no ticks and stays 0; another value is only a switch and
// is replaced by the configured length.
void ApplyAxisLineSettings(TChartAxis &aAxis, const TPreviewDevice &aDevice,
                           const brevand::TLayoutConfig &aConfig)
{
  const bool horizontal = aAxis.Horizontal();
  // Tick lengths run across the axis.
  auto across = [&](double mm) { return horizontal ? aDevice.MMToYPx(mm) : aDevice.MMToXPx(mm); };
  if (aAxis.TickLength != 0) {
    aAxis.TickLength = across(aConfig.TickLength);
    ApplyLineSettingsToPen(aAxis.TickPen, aConfig.TickLine, horizontal, aDevice);
  }
  if (aAxis.MinorTickLength != 0) {
    aAxis.MinorTickLength = across(aConfig.MinorTickLength);
    ApplyLineSettingsToPen(aAxis.MinorTickPen, aConfig.MinorTickLine, horizontal, aDevice);
  }
  if (aAxis.GridVisible)
    ApplyLineSettingsToPen(aAxis.GridPen, aConfig.GridLine, horizontal, aDevice);
  if (aAxis.Visible)
    ApplyLineSettingsToPen(aAxis.AxisPen, aConfig.AxisLine, horizontal, aDevice);
}

// The result points into aChart and lives no longer than it. Codes other than 0 and 2 give null,
// meaning no depth axis.
TChartAxis *DepthAxisOf(TDEChart &aChart, const TBrevandLogAxisSettings &aSettings)
{
  if (aSettings.AxisTextAlignment == 0)
    return &aChart.LeftAxis;
  if (aSettings.AxisTextAlignment == 2)
    return &aChart.RightAxis;
  return nullptr;
}

std::unique_ptr<TDEChart> CreateDepthAxisChart(const TPreviewDevice &aDevice,
                                               const brevand::TLayoutConfig &aConfig,
                                               const TBrevandLogAxisSettings &aSettings)
{
  auto chart = std::make_unique<TDEChart>();
  chart->TopAxis.Visible = false;
  chart->BottomAxis.Visible = false;
  chart->LeftAxis.Visible = false;
  chart->RightAxis.Visible = false;
  chart->ClipPoints = true;
  // When this is null, the chart is returned with its four axes hidden and without the series
  // added below.
  TChartAxis *axis = DepthAxisOf(*chart, aSettings);
  if (axis) {
    axis->Visible = true;
    axis->Inverted = !aSettings.Elevation;
    axis->GridVisible = false;
    axis->LabelFontName = aConfig.DepthFont.Name;
    axis->LabelFontSize = 6.0;
    axis->MinorTickCount = 4;
    // A format without a digit placeholder could not show the value, so "0.00" is kept while "m"
    // is replaced by the default.
    const bool hasDigit = aSettings.DisplayFormat.contains(u'0') || aSettings.DisplayFormat.contains(u'#');
    axis->ValueFormat = hasDigit ? aSettings.DisplayFormat : DefaultDepthAxisFormat;
    // With automatic increment the chart's own value stays; otherwise zero and negative steps
    // become 0.0.
    if (!aSettings.AutoIncrement)
      axis->Increment = aSettings.Increment > 0 ? aSettings.Increment : 0.0;
    chart->AddSeries(&chart->TopAxis, axis);
  }
  // Follows the label font setup so that the size of 6.0 is in place when fonts are scaled to the
  // device's resolution.
  chart->ScaleFonts(aDevice.DpiY);
  for (TChartAxis *each : {&chart->LeftAxis, &chart->RightAxis, &chart->TopAxis, &chart->BottomAxis})
    if (each->Visible)
      ApplyAxisLineSettings(*each, aDevice, aConfig);
  return chart;
}
