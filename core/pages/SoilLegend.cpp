/*
 * Draws the legend of the selected soil classifications and carries the vane test's display
 * options to and from the settings. DrawPage stacks one block per classification: fillHole turns
 * the soils into layers of a shared hole, the hole draws the boxes and calls back into
 * drawLayerName for the names. CurrentClass remembers between calls which block comes next, so
 * pages must be drawn in order, starting with page 0.
 */
#include "SoilLegend.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "DrawnHole.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "TestPages.h" // LanguageText
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace
{
constexpr int kStressGroup = 6; // "Stress and pressure"
}

TSoilLegend::TSoilLegend(const TCPT_CFG &cfg, const TPreviewDevice &device, TDELayerTypes *layerTypes)
    : m_cfg(cfg), m_device(device), m_hole(std::make_unique<TDEHole>(layerTypes))
{
  // The callback captures this, so the hole must not be used after the legend that owns it is
  // gone.
  m_hole->OnHoleDrawLayer = [this](TDEHole &, QPainter &painter, int index, QRect &rect) {
    drawLayerName(painter, index, rect);
  };
}

// Defined here, where the full TDEHole type is known, because deleting the hole needs it.
TSoilLegend::~TSoilLegend() = default;

void TSoilLegend::fillHole(const TClassification &classification)
{
  m_hole->Clear();
  const TClassificationSoils &soils = classification.Soils();
  // Soil i becomes a layer from depth i to i + 1, so drawing the range 0 to the soil count gives
  // rows of equal height: 3 soils with a BoxHeight of 5 fill 15 mm.
  for (int i = 0; i < soils.Count(); ++i)
    m_hole->Add(i, i + 1, soils.Get(i)->ID, soils.Get(i)->Name);
}

void TSoilLegend::drawLayerName(QPainter &painter, int layerIndex, const QRect &rect)
{
  // With both kinds of boxes the names stand once, beside the colour boxes.
  if (Options.DrawColors && m_drawingImages)
    return;
  const TDELayer *layer = layerIndex >= 0 && layerIndex < m_hole->Count() ? m_hole->Layers(layerIndex) : nullptr;
  if (!layer)
    return;
  painter.save();
  painter.setFont(PixelFont(Options.FontName, Options.FontSize, m_device.DpiY));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  // The name starts 1 mm to the right of the box and is centred on its row.
  painter.drawText(QRect(rect.right() + m_device.MMToXPx(1), rect.top(), m_device.MMToXPx(Options.TextWidth),
                         rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, layer->Description);
  painter.restore();
}

bool TSoilLegend::DrawPage(QPainter &painter, int pageIndex)
{
  // Only page 0 rewinds; a later index continues at the block where the previous call stopped.
  if (pageIndex == 0)
    CurrentClass = 0;
  // The lowest usable position in millimetres: 3508 pixels at 300 dpi are 297 mm, less a bottom
  // margin of 10 leaves 287.
  const double pageBottom = TPreviewDevice::PixelsToMM(m_device.PageHeight, m_device.DpiY) -
                            m_cfg.PageSettings.BottomMargin();
  const double left = m_cfg.PageSettings.LeftMargin() + m_cfg.DrawLeftOffset;
  double y = m_cfg.PageSettings.TopMargin() + m_cfg.DrawTopOffset;
  const QFont font = PixelFont(Options.FontName, Options.FontSize, m_device.DpiY);
  const QFontMetrics metrics(font);
  const double headingHeight = TPreviewDevice::PixelsToMM(metrics.height(), m_device.DpiY);
  bool drawnOnPage = false;
  painter.save();
  while (CurrentClass < int(SelectedClassList.size())) {
    const TClassification &classification = *SelectedClassList[std::size_t(CurrentClass)];
    painter.setBrush(Qt::white);
    fillHole(classification);
    const int soils = classification.SoilCount();
    const QString heading = LanguageText(1034) + QStringLiteral(" ") + classification.ClassificationName();
    // With a heading of 4 mm and 12 soils of 5 mm a block needs 65 mm: at y = 230 it would end at
    // 295, past a page bottom of 287, and moves on. The 5 mm gap after a block is not counted, so
    // it cannot push a fitting block away.
    const double needed = 1 + headingHeight + Options.BoxHeight * soils;
    // A block taller than a whole page goes on a page of its own and is cut at the page's foot;
    // any other block that does not fit waits for the next page.
    if (y + needed > pageBottom && drawnOnPage) {
      // CurrentClass still points at the undrawn block, so the next page begins with it. This
      // early exit needs its own restore to match the save above.
      painter.restore();
      return true;
    }
    painter.setClipRect(QRect(0, 0, m_device.PageWidth, m_device.MMToYPx(pageBottom)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText at a point takes the baseline, so the ascent is added to put the top of the heading
    // at y.
    painter.drawText(m_device.MMToXPx(left), m_device.MMToYPx(y) + metrics.ascent(), heading);
    y += headingHeight + 1;
    TRectD box(left, y, left + Options.BoxWidth, y + Options.BoxHeight * soils);
    if (Options.DrawImages) {
      m_hole->FillStyle = lfsBitmap;
      // Set only for this Draw call, during which the callback reads it to leave the names to the
      // colour pass. With images alone the names are drawn in this pass.
      m_drawingImages = true;
      m_hole->Draw(painter, box, 0, soils, m_device.DpiX, m_device.DpiY, pageIndex, 0.1);
      m_drawingImages = false;
      // The colour boxes move one box width to the right; without images they stay at the left
      // edge.
      box = TRectD(box.Right, box.Top, box.Right + Options.BoxWidth, box.Bottom);
    }
    if (Options.DrawColors) {
      m_hole->FillStyle = lfsColor;
      m_hole->Draw(painter, box, 0, soils, m_device.DpiX, m_device.DpiY, pageIndex, 0.1);
    }
    painter.setClipping(false);
    y = box.Bottom + 5;
    drawnOnPage = true;
    ++CurrentClass;
  }
  painter.restore();
  return false;
}

TVaneDisplaySettings TVaneDisplaySettings::Load(const TCPT_CFG &cfg)
{
  TVaneDisplaySettings s;
  s.DescriptionFont = cfg.VaneDescriptionFont;
  s.Line = cfg.VaneTestLine;
  s.Depth = cfg.VaneDisplayOptions.count(vdDepth) > 0;
  s.ShearStrength = cfg.VaneDisplayOptions.count(vdShearStrength) > 0;
  s.ShearStrengthUnitInfo = cfg.VaneDisplayOptions.count(vdShearStrengthUnitInfo) > 0;
  const TUnitGroup *group = UnitGroup(kStressGroup);
  // An index outside the unit group, or a missing group, becomes -1 for no unit.
  s.Unit = group && cfg.VaneShearStrengthUnit >= 0 && cfg.VaneShearStrengthUnit < group->Count()
               ? cfg.VaneShearStrengthUnit
               : -1;
  return s;
}

bool TVaneDisplaySettings::Store(TCPT_CFG &cfg) const
{
  // Written as a negation so that a width that is not a number is refused too, before any setting
  // changes.
  if (!(Line.Width() > 0)) {
    ui::showMessage(QStringLiteral("Line width mus be greater than 0"));
    return false;
  }
  cfg.VaneDescriptionFont = DescriptionFont;
  // Only colour, width and style are copied; anything else the settings' line holds is left alone.
  cfg.VaneTestLine.SetColor(Line.Color());
  cfg.VaneTestLine.SetWidth(Line.Width());
  cfg.VaneTestLine.SetStyle(Line.Style());
  // Emptied first, so that options switched off here do not linger from the earlier settings.
  cfg.VaneDisplayOptions.clear();
  if (Depth)
    cfg.VaneDisplayOptions.insert(vdDepth);
  if (ShearStrength)
    cfg.VaneDisplayOptions.insert(vdShearStrength);
  if (ShearStrengthUnitInfo)
    cfg.VaneDisplayOptions.insert(vdShearStrengthUnitInfo);
  cfg.VaneShearStrengthUnit = Unit;
  return true;
}

// An item's position is the unit's index in the group, the same index Load checks in
// VaneShearStrengthUnit, so items must not be sorted or left out. Without the group the list is
// empty.
QStringList VaneShearStrengthUnitItems()
{
  QStringList items;
  if (const TUnitGroup *group = UnitGroup(kStressGroup))
    for (int i = 0; i < group->Count(); ++i)
      items << group->Get(i)->Shortcut + QStringLiteral(" - ") + group->Get(i)->Name;
  return items;
}
