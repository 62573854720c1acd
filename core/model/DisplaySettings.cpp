/*
 * Converts colours to and from text and moves page, table, zero-reading and zero-spike settings
 * between memory and XML elements. Both colour functions walk the same table from the top, so a
 * name that is written reads back as the same colour. The loaders of the page, table and
 * zero-reading settings change a member only where its element or attribute is present, so
 * defaults or earlier values stay for the rest. The zero-spike list is emptied and rebuilt on
 * loading instead, and its records are owned by the list.
 */
#include "DisplaySettings.h"

#include "NumberText.h"
#include "XmlDom.h"

namespace
{

struct ColorName {
  TColor color;
  const char *name;
};

// Sets the top byte and puts the index in the low bits, so index 15 gives the bits 0xFF00000F.
// RGBColor with components from 0 to 255 leaves the top byte zero, so the two kinds of colour
// can't collide in the table.
constexpr TColor systemColor(int index)
{
  return TColor(0xFF000000u | unsigned(index));
}

// The platform's colour names in its own order; the first name of a colour wins.
constexpr ColorName colorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {RGBColor(192, 220, 192), "clMoneyGreen"},
    {RGBColor(166, 202, 240), "clSkyBlue"},
    {RGBColor(255, 251, 240), "clCream"},
    {RGBColor(160, 160, 164), "clMedGray"},
    {systemColor(10), "clActiveBorder"},
    {systemColor(2), "clActiveCaption"},
    {systemColor(12), "clAppWorkSpace"},
    {systemColor(1), "clBackground"},
    {systemColor(15), "clBtnFace"},
    {systemColor(20), "clBtnHighlight"},
    {systemColor(16), "clBtnShadow"},
    {systemColor(18), "clBtnText"},
    {systemColor(9), "clCaptionText"},
    {systemColor(27), "clGradientActiveCaption"},
    {systemColor(28), "clGradientInactiveCaption"},
    {systemColor(17), "clGrayText"},
    {systemColor(13), "clHighlight"},
    {systemColor(14), "clHighlightText"},
    {systemColor(26), "clHotLight"},
    {systemColor(11), "clInactiveBorder"},
    {systemColor(3), "clInactiveCaption"},
    {systemColor(19), "clInactiveCaptionText"},
    {systemColor(24), "clInfoBk"},
    {systemColor(23), "clInfoText"},
    {systemColor(4), "clMenu"},
    {systemColor(30), "clMenuBar"},
    {systemColor(29), "clMenuHighlight"},
    {systemColor(7), "clMenuText"},
    {systemColor(0), "clScrollBar"},
    {systemColor(21), "cl3DDkShadow"},
    {systemColor(22), "cl3DLight"},
    {systemColor(5), "clWindow"},
    {systemColor(6), "clWindowFrame"},
    {systemColor(8), "clWindowText"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

} // namespace

// The whole 32-bit value must match an entry; there is no nearest colour. RGBColor(255, 0, 0) is
// 255 and gives "clRed", while systemColor(25) has no entry and gives "$FF000019".
QString ColorToString(TColor color)
{
  for (const ColorName &entry : colorNames) {
    if (entry.color == color)
      return QString::fromLatin1(entry.name);
  }
  // The width of 8 with a zero fill keeps leading zeros: 0x123456 becomes "$00123456". The cast
  // makes the digits those of the unsigned 32-bit pattern.
  return u'$' + QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried before numbers, and the colour is written only on the two paths that return
// true, so a caller can preset a fallback and pass it in.
bool StringToColor(QStringView text, TColor &color)
{
  const QStringView trimmed = text.trimmed();
  for (const ColorName &entry : colorNames) {
    if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
      color = entry.color;
      return true;
    }
  }
  bool ok = false;
  // Parsed in 64 bits because eight hexadecimal digits can exceed a signed 32-bit number:
  // "$FF00000F" is 4278190095. The range check after parsing can then tell such a value from one
  // that is really too large.
  qint64 value = 0;
  if (trimmed.startsWith(u'$'))
    value = trimmed.mid(1).toLongLong(&ok, 16);
  else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = trimmed.mid(2).toLongLong(&ok, 16);
  else
    value = trimmed.toLongLong(&ok, 10);
  // A colour is a 32-bit value; hexadecimal texts of all eight digits stand for the same bits.
  if (!ok || value < INT32_MIN || value > qint64(UINT32_MAX))
    return false;
  // The unsigned step maps negative decimals and large positive ones to the same bits, so
  // "-16777201" and "$FF00000F" give the same colour.
  color = TColor(quint32(value));
  return true;
}

// TPageSettings -----------------------------------------------------------------------------------

double TPageSettings::Margin(int index) const
{
  if (index < 0 || index >= int(m_margins.size()))
    return 10.0;
  return m_margins[std::size_t(index)];
}

void TPageSettings::SetMargin(int index, double value)
{
  // Values are narrowed to float here and widened again in Margin, so 12.7 reads back as about
  // 12.6999998. Compare margins with a tolerance, not for exact equality.
  if (index >= 0 && index < int(m_margins.size()))
    m_margins[std::size_t(index)] = float(value);
}

void TPageSettings::Assign(const TPageSettings *source)
{
  if (!source)
    return;
  m_margins = source->m_margins;
  PaperID = source->PaperID;
  Orientation = source->Orientation;
}

void TPageSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  xml::Element *margins = element->addChild("Margins");
  margins->addChild("Left")->setText(numtext::formatFloat(LeftMargin()));
  margins->addChild("Right")->setText(numtext::formatFloat(RightMargin()));
  margins->addChild("Top")->setText(numtext::formatFloat(TopMargin()));
  margins->addChild("Bottom")->setText(numtext::formatFloat(BottomMargin()));
  element->addChild("PageSize")->setText(numtext::formatInt(PaperID));
  element->addChild("PageOrientation")->setText(numtext::formatInt(int(Orientation)));
}

void TPageSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (const xml::Element *margins = element->findChild(u"Margins")) {
    // Pairs each element name with its margin index, so the sides may stand in any order in the
    // file and a missing side keeps its present margin.
    const std::pair<const char16_t *, int> sides[] = {
        {u"Left", LeftIndex}, {u"Right", RightIndex}, {u"Top", TopIndex}, {u"Bottom", BottomIndex}};
    for (const auto &[name, index] : sides) {
      if (const xml::Element *side = margins->findChild(name))
        SetMargin(index, numtext::readFloat(side->text()));
    }
  }
  if (const xml::Element *size = element->findChild(u"PageSize"))
    PaperID = numtext::readInt(size->text());
  if (const xml::Element *orientation = element->findChild(u"PageOrientation")) {
    // Anything but landscape prints upright.
    Orientation = numtext::readInt(orientation->text()) == poLandscape ? poLandscape : poPortrait;
  }
}

// TTableConfig ------------------------------------------------------------------------------------

void TTableConfig::Assign(const TTableConfig *source)
{
  if (!source)
    return;
  TableInPenWidth = source->TableInPenWidth;
  InTableTextOffset = source->InTableTextOffset;
  TableDescriptionsIncludeUnits = source->TableDescriptionsIncludeUnits;
  // The fonts are copied through their own Assign, while the plain values above are copied
  // directly.
  TableDescriptionFont.Assign(source->TableDescriptionFont);
  TableFont.Assign(source->TableFont);
}

void TTableConfig::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setAttribute("TableInPenWidth", numtext::formatFloat(TableInPenWidth));
  element->setAttribute("InTableTextOffset", numtext::formatFloat(InTableTextOffset));
  element->setAttribute("TableDescriptionsIncludeUnits", numtext::formatBool(TableDescriptionsIncludeUnits));
  SaveFontToXML(element->addChild("TableDescriptionFont"), &TableDescriptionFont);
  SaveFontToXML(element->addChild("TableFont"), &TableFont);
}

void TTableConfig::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  // Each attribute is looked up separately, so an element that lacks some of them still updates
  // the others.
  if (auto *a = element->findAttribute(u"TableInPenWidth"))
    TableInPenWidth = numtext::readFloat(a->valueView());
  if (auto *a = element->findAttribute(u"InTableTextOffset"))
    InTableTextOffset = numtext::readFloat(a->valueView());
  if (auto *a = element->findAttribute(u"TableDescriptionsIncludeUnits"))
    TableDescriptionsIncludeUnits = numtext::readBool(a->valueView());
  LoadFontFromXML(element->findChild(u"TableDescriptionFont"), &TableDescriptionFont);
  LoadFontFromXML(element->findChild(u"TableFont"), &TableFont);
}

// TZeroValueDisplaySettings -----------------------------------------------------------------------

void TZeroValueDisplaySettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (const xml::Element *e = element->findChild(u"Symbol"))
    Symbol = numtext::readInt(e->text());
  if (const xml::Element *e = element->findChild(u"SymbolSize"))
    SymbolSize = numtext::readFloat(e->text());
  if (const xml::Element *e = element->findChild(u"Width"))
    Width = numtext::readFloat(e->text());
  // The colour is read with numtext::readInt and not with StringToColor.
  if (const xml::Element *e = element->findChild(u"Color"))
    Color = numtext::readInt(e->text());
  if (const xml::Element *e = element->findChild(u"UseChannelColor"))
    UseChannelColor = numtext::readBool(e->text());
}

// TZeroSpikesReduction ----------------------------------------------------------------------------

void TZeroSpikesReduction::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setAttribute("Value", numtext::formatFloat(Value));
  element->setAttribute("Channel", numtext::formatInt(Channel));
}

bool TZeroSpikesReduction::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  // Looked up before anything is assigned, so a false result leaves the record as it was.
  const xml::Attribute *value = element->findAttribute(u"Value");
  if (!value)
    return false;
  Value = numtext::readFloat(value->valueView());
  return true;
}

// Searches from the front and returns the first match, or null. The list keeps ownership, so
// callers must not delete the record.
TZeroSpikesReduction *TZeroSpikesReductionList::GetByChannel(int channel) const
{
  for (const auto &record : m_items) {
    if (record->Channel == channel)
      return record.get();
  }
  return nullptr;
}

TZeroSpikesReduction *TZeroSpikesReductionList::AppendNew(int channel, double value)
{
  // The value argument is ignored when the channel already has a record; to change the
  // coefficient, set Value on the returned record.
  if (TZeroSpikesReduction *existing = GetByChannel(channel))
    return existing;
  // Each record has its own heap allocation, so pointers handed out earlier stay valid when the
  // vector grows.
  m_items.push_back(std::make_unique<TZeroSpikesReduction>(channel, value));
  return m_items.back().get();
}

void TZeroSpikesReductionList::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  for (const auto &record : m_items)
    record->SaveToXML(element->addChild("ZeroSpikeChannelSettings"));
}

void TZeroSpikesReductionList::LoadFromXML(const xml::Element *element)
{
  // Emptied before the null check, so a null element also leaves an empty list. Pointers obtained
  // earlier from Get, GetByChannel or AppendNew dangle from here on.
  m_items.clear();
  if (!element)
    return;
  for (xml::Element *child : element->children(u"ZeroSpikeChannelSettings")) {
    const xml::Attribute *channel = child->findAttribute(u"Channel");
    if (!channel)
      continue;
    // Built outside the list and moved in only after its value was read; a record that fails to
    // load is destroyed at the end of this pass.
    auto record = std::make_unique<TZeroSpikesReduction>();
    record->Channel = numtext::readInt(channel->valueView());
    if (record->LoadFromXML(child))
      m_items.push_back(std::move(record));
  }
}
