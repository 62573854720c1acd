/*
 * Keeps layer, text style and dimension style settings in step between memory, a drawing and XML.
 * Find settles Handle by ID and then by name; CreateHandle then either reads the drawing's
 * settings over the ones in memory or, when nothing was found, writes the ones in memory as a new
 * object. Handle 0 therefore means "not in the drawing", and the write methods branch on it. A
 * dimension style owns a text style and takes it through the same steps, so the drawing must be
 * known before its handle is read. XML carries the settings and, on request, the ID, but never the
 * handle.
 */
#include "CadObjects.h"

#include "CadApi.h"
#include "NumberText.h"
#include "XmlDom.h"
#include "XmlUtils.h"

namespace
{
void child(xml::Element *e, const QString &name, const QString &text)
{
  e->addChild(name)->setText(text);
}
void childInt(xml::Element *e, const QString &name, int value)
{
  child(e, name, QString::number(value));
}
void childFloat(xml::Element *e, const QString &name, double value)
{
  child(e, name, numtext::formatFloat(value));
}
void childBool(xml::Element *e, const QString &name, bool value)
{
  child(e, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}
// The present value is passed as the fallback, so a setting that the XML does not hold keeps its
// default or earlier value. The other read helpers work the same way.
void readInt(const xml::Element *e, QStringView name, std::int32_t &value)
{
  value = GetChildInt(e, name, value);
}
void readFloat(const xml::Element *e, QStringView name, double &value)
{
  value = GetChildFloat(e, name, value);
}
void readBool(const xml::Element *e, QStringView name, bool &value)
{
  value = GetChildBool(e, name, value);
}
void readText(const xml::Element *e, QStringView name, QString &value)
{
  value = GetChildStr(e, name, value);
}
} // namespace

// Common -------------------------------------------------------------------------------------------

void TCADObject_Common::SaveToXML(xml::Element *element, bool saveID) const
{
  // An ID has meaning only within its own drawing, so the caller decides whether it is stored.
  // Without it, a later load gives ID -1 and Find goes by name alone.
  if (saveID)
    element->setAttribute(QStringLiteral("ID"), QString::number(ID));
  element->setAttribute(QStringLiteral("Name"), Name);
}

void TCADObject_Common::LoadFromXML(const xml::Element *element)
{
  // Unlike the other settings, a missing ID or Name does not keep the present value: ID falls back
  // to -1, which makes Find skip the search by ID, and Name becomes empty.
  ID = GetPropInt(element, u"ID", -1);
  Name = GetPropStr(element, u"Name", QString());
}

// Finds the object and refreshes the settings from the drawing, but adds nothing. When it is not
// found, the settings in memory stay as they were and Handle is 0.
bool TCADObject_Common::FindHandle(int hDwg)
{
  const bool found = Find(hDwg);
  if (found)
    ReadSettings();
  return found;
}

// Find must run first because it sets Handle, which WriteSettings uses to choose between adding
// and updating. A found object wins over memory: its settings replace the ones held here. False
// means that it was not there before, not that adding it failed; Handle tells whether the object
// now exists.
bool TCADObject_Common::CreateHandle(int hDwg)
{
  const bool found = Find(hDwg);
  if (found)
    ReadFromHandle(Handle);
  else
    WriteSettings(hDwg);
  return found;
}

// Handle 0 stands for the object's own handle. If that is 0 as well there is nothing to read, and
// the error names the class without its leading T, for example "CADObject_Layer" followed by the
// message on a new line.
void TCADObject_Common::ReadSettings(int handle)
{
  if (handle == 0)
    handle = Handle;
  if (handle == 0)
    throw ECADObjectError(ClassName().mid(1) + QStringLiteral("\r\nNo Settings Handle"));
  ReadFromHandle(handle);
}

// Layer ----------------------------------------------------------------------------------------------

void TCADObject_Layer::ReadFromHandle(int handle)
{
  // The base method stores the handle, so from here on Handle refers to the object being read,
  // even when the caller passed a different one.
  TCADObject_Common::ReadFromHandle(handle);
  ID = CadLayerGetID(handle);
  SortLevel = CadLayerGetLevel(handle);
  Name = CadLayerGetName(handle);
  Color = CadLayerGetColor(handle);
  Lineweight = CadLayerGetLineWeight(handle);
  // Just the value 1 counts as locked; any other answer reads as unlocked.
  Locked = CadLayerGetLock(handle) == 1;
}

void TCADObject_Layer::WriteSettings(int hDwg)
{
  Handle = Handle ? CadGetLayerByName(hDwg, Name) : CadAddLayer(hDwg, Name, Color, 0, Lineweight);
  // Without a handle there is nothing to put settings on. The method reports no error, so callers
  // see the failure by Handle being 0.
  if (!Handle)
    return;
  CadLayerPutName(Handle, Name);
  CadLayerPutColor(Handle, Color);
  CadLayerPutLineWeight(Handle, Lineweight);
  // The ID comes from the drawing and replaces the one in memory, so that the next Find can go by
  // ID.
  ID = CadLayerGetID(Handle);
  CadLayerPutLevel(Handle, SortLevel);
  CadLayerPutLock(Handle, Locked ? 1 : 0);
}

// The ID is tried first because it still identifies a layer whose name has changed. An ID that is
// unknown in this drawing falls through to the name. Handle is overwritten in either case, so a
// handle from an earlier search does not survive a failed one.
bool TCADObject_Layer::Find(int hDwg)
{
  Handle = ID != -1 ? CadGetLayerByID(hDwg, ID) : 0;
  if (!Handle)
    Handle = CadGetLayerByName(hDwg, Name);
  return Handle != 0;
}

void TCADObject_Layer::SaveToXML(xml::Element *element, bool saveID) const
{
  TCADObject_Common::SaveToXML(element, saveID);
  childInt(element, QStringLiteral("SortLevel"), SortLevel);
  childInt(element, QStringLiteral("Color"), Color);
  childInt(element, QStringLiteral("Lineweight"), Lineweight);
  childBool(element, QStringLiteral("Locked"), Locked);
}

void TCADObject_Layer::LoadFromXML(const xml::Element *element)
{
  // A null element leaves the whole object untouched, including ID and Name, which the base method
  // would otherwise reset.
  if (!element)
    return;
  TCADObject_Common::LoadFromXML(element);
  readInt(element, u"SortLevel", SortLevel);
  readInt(element, u"Color", Color);
  readInt(element, u"Lineweight", Lineweight);
  readBool(element, u"Locked", Locked);
}

// Copies the settings but neither ID nor Handle: those tie an object to its place in a drawing,
// and copying them would make this layer write to the other one's entry.
void TCADObject_Layer::Assign(const TCADObject_Layer &other)
{
  Name = other.Name;
  SortLevel = other.SortLevel;
  Color = other.Color;
  Lineweight = other.Lineweight;
  Locked = other.Locked;
}

// Text style -------------------------------------------------------------------------------------------

void TCADObject_TextStyle::ReadFromHandle(int handle)
{
  TCADObject_Common::ReadFromHandle(handle);
  ID = CadTStyleGetID(handle);
  Name = CadTStyleGetName(handle);
  Font = CadTStyleGetFont(handle);
  Width = CadTStyleGetWidth(handle);
  Height = CadTStyleGetHeight(handle);
  UpsideDown = CadTStyleGetUpsideDown(handle) == 1;
  Backward = CadTStyleGetBackward(handle) == 1;
}

// An existing style gets the new font; a missing one is added with its name and font together. The
// remaining settings are put afterwards in both cases, since adding takes none of them. If adding
// fails, Handle stays 0 and ID keeps its old value.
void TCADObject_TextStyle::WriteSettings(int hDwg)
{
  if (Handle)
    CadTStylePutFont(Handle, Font);
  else
    Handle = CadAddTStyle(hDwg, Name, Font);
  if (!Handle)
    return;
  ID = CadTStyleGetID(Handle);
  CadTStylePutWidth(Handle, Width);
  CadTStylePutHeight(Handle, Height);
  CadTStylePutUpsideDown(Handle, UpsideDown ? 1 : 0);
  CadTStylePutBackward(Handle, Backward ? 1 : 0);
}

// Sets Handle but leaves ID alone, even when the style was found by name. A caller that needs the
// ID afterwards must take it from the handle, as the dimension style's WriteSettings does.
bool TCADObject_TextStyle::Find(int hDwg)
{
  Handle = ID != -1 ? CadGetTStyleByID(hDwg, ID) : 0;
  if (!Handle)
    Handle = CadGetTStyleByName(hDwg, Name);
  return Handle != 0;
}

void TCADObject_TextStyle::SaveToXML(xml::Element *element, bool saveID) const
{
  TCADObject_Common::SaveToXML(element, saveID);
  child(element, QStringLiteral("Font"), Font);
  childFloat(element, QStringLiteral("Width"), Width);
  childFloat(element, QStringLiteral("Height"), Height);
  childBool(element, QStringLiteral("UpsideDown"), UpsideDown);
  childBool(element, QStringLiteral("Backward"), Backward);
}

void TCADObject_TextStyle::LoadFromXML(const xml::Element *element)
{
  // The dimension style passes on its TextStyle child without testing it, so this check is what
  // lets a document without that child keep the present text style.
  if (!element)
    return;
  TCADObject_Common::LoadFromXML(element);
  readText(element, u"Font", Font);
  readFloat(element, u"Width", Width);
  readFloat(element, u"Height", Height);
  readBool(element, u"UpsideDown", UpsideDown);
  readBool(element, u"Backward", Backward);
}

// ID and Handle stay this object's own, as with layers.
void TCADObject_TextStyle::Assign(const TCADObject_TextStyle &other)
{
  Name = other.Name;
  Font = other.Font;
  Width = other.Width;
  Height = other.Height;
  UpsideDown = other.UpsideDown;
  Backward = other.Backward;
}

// Dimension style -------------------------------------------------------------------------------------

TCADObject_DimensionStyle::TCADObject_DimensionStyle() : m_textStyle(std::make_unique<TCADObject_TextStyle>())
{
}

void TCADObject_DimensionStyle::SetTextStyle(const TCADObject_TextStyle &style)
{
  m_textStyle->Assign(style);
  if (m_textStyle->ID != -1 && Handle)
    CadDimStylePutTStyleID(Handle, m_textStyle->ID);
}

// Derives the lengths from one size: 2.5 gives ExtBeyond 1.25, ExtOffset and TextGap 0.625, and
// 2.5 for the rest, which are also the defaults. Scale is not touched, and the drawing sees the
// change only after WriteSettings.
void TCADObject_DimensionStyle::SetSize(double size)
{
  ExtBeyond = size / 2;
  ExtOffset = size / 4;
  ArrowSize = size;
  CenterMark = size;
  TextHeight = size;
  TextGap = size / 4;
}

namespace
{
// Pairs an engine size code with the member that holds it, so that reading, writing and copying
// can share one loop.
struct SizeField {
  CadDimSize which;
  double TCADObject_DimensionStyle::*field;
};
// A size added here is covered by ReadFromHandle, WriteSettings and Assign. The XML methods name
// their fields one by one and have to be extended separately.
const SizeField kSizes[] = {
    {CadDimExtBeyond, &TCADObject_DimensionStyle::ExtBeyond},
    {CadDimExtOffset, &TCADObject_DimensionStyle::ExtOffset},
    {CadDimArrowSize, &TCADObject_DimensionStyle::ArrowSize},
    {CadDimCenterMark, &TCADObject_DimensionStyle::CenterMark},
    {CadDimTextHeight, &TCADObject_DimensionStyle::TextHeight},
    {CadDimTextGap, &TCADObject_DimensionStyle::TextGap},
    {CadDimScale, &TCADObject_DimensionStyle::Scale},
};
} // namespace

void TCADObject_DimensionStyle::ReadFromHandle(int handle)
{
  TCADObject_Common::ReadFromHandle(handle);
  ID = CadDimStyleGetID(handle);
  Name = CadDimStyleGetName(handle);
  // A text style can be looked up only within a drawing, so with Drawing still 0 it is left as it
  // was. Find, CreateHandle and WriteSettings set Drawing.
  if (Drawing) {
    // The ID goes in first so that CreateHandle searches for the style this dimension style refers
    // to. If neither ID nor name finds one, CreateHandle adds the text style, so reading a
    // dimension style can change the drawing.
    m_textStyle->ID = CadDimStyleGetTStyleID(handle);
    m_textStyle->CreateHandle(Drawing);
  }
  Prefix = CadDimStyleGetPrefix(handle);
  // The engine keeps a suffix of its own: it comes back from there, never from the prefix.
  Suffix = CadDimStyleGetSuffix(handle);
  for (const SizeField &s : kSizes)
    this->*s.field = CadDimStyleGetSize(handle, s.which);
  TextPlace = CadDimStyleGetTextPlace(handle);
  DecimalSeparator = CadDimStyleGetSeparator(handle);
  // The engine's numbering differs by property: line weights and colors count from 1, units,
  // precisions and zero suppression from 0, and arrows from 4, so that Arrows[2], the leader, is
  // number 6. WriteSettings must use the same offsets.
  Lineweights[0] = CadDimStyleGetLineWeight(handle, 1);
  Lineweights[1] = CadDimStyleGetLineWeight(handle, 2);
  for (int i = 0; i < 3; ++i)
    Colors[i] = CadDimStyleGetColor(handle, i + 1);
  for (int i = 0; i < 2; ++i) {
    Units[i] = CadDimStyleGetUnits(handle, i);
    Precisions[i] = CadDimStyleGetPrecision(handle, i);
    ZeroSups[i] = CadDimStyleGetZeroSup(handle, i) == 1;
  }
  for (int i = 0; i < 3; ++i)
    Arrows[i] = CadDimStyleGetArrow(handle, i + 4);
}

void TCADObject_DimensionStyle::WriteSettings(int hDwg)
{
  // Kept so that a later ReadFromHandle can find the text style in the same drawing.
  Drawing = hDwg;
  if (!Handle)
    Handle = CadAddDimStyle(hDwg, Name);
  if (!Handle)
    return;
  ID = CadDimStyleGetID(Handle);
  // The dimension style refers to its text style by ID, so the text style must exist before that
  // ID is put. A style found by name is used as it stands in the drawing; its settings are written
  // only when it was not found.
  if (m_textStyle->ID == -1 && !m_textStyle->Find(hDwg))
    m_textStyle->WriteSettings(hDwg);
  // Find sets just the handle, so a style found by name still has ID -1 here and gets its real one
  // from the handle.
  if (m_textStyle->ID == -1 && m_textStyle->Handle)
    m_textStyle->ID = CadTStyleGetID(m_textStyle->Handle);
  CadDimStylePutTStyleID(Handle, m_textStyle->ID);
  CadDimStylePutPrefix(Handle, Prefix);
  CadDimStylePutSuffix(Handle, Suffix);
  CadDimStylePutTextPlace(Handle, TextPlace);
  CadDimStylePutSeparator(Handle, DecimalSeparator);
  for (const SizeField &s : kSizes)
    CadDimStylePutSize(Handle, s.which, this->*s.field);
  CadDimStylePutLineWeight(Handle, 1, Lineweights[0]);
  CadDimStylePutLineWeight(Handle, 2, Lineweights[1]);
  for (int i = 0; i < 3; ++i)
    CadDimStylePutColor(Handle, i + 1, Colors[i]);
  for (int i = 0; i < 2; ++i) {
    CadDimStylePutUnits(Handle, i, Units[i]);
    CadDimStylePutPrecision(Handle, i, Precisions[i]);
    CadDimStylePutZeroSup(Handle, i, ZeroSups[i] ? 1 : 0);
  }
  for (int i = 0; i < 3; ++i)
    CadDimStylePutArrow(Handle, i + 4, Arrows[i]);
}

bool TCADObject_DimensionStyle::Find(int hDwg)
{
  // Recorded even when the search fails, because WriteSettings or a later read still needs to know
  // the drawing.
  Drawing = hDwg;
  Handle = ID != -1 ? CadGetDimStyleByID(hDwg, ID) : 0;
  if (!Handle)
    Handle = CadGetDimStyleByName(hDwg, Name);
  return Handle != 0;
}

bool TCADObject_DimensionStyle::CreateHandle(int hDwg)
{
  Drawing = hDwg;
  return TCADObject_Common::CreateHandle(hDwg);
}

void TCADObject_DimensionStyle::SaveToXML(xml::Element *element, bool saveID) const
{
  TCADObject_Common::SaveToXML(element, saveID);
  // The text style is nested whole, and saveID applies to it too, so both IDs are stored or
  // neither is.
  m_textStyle->SaveToXML(element->addChild(QStringLiteral("TextStyle")), saveID);
  child(element, QStringLiteral("Prefix"), Prefix);
  child(element, QStringLiteral("Suffix"), Suffix);
  childInt(element, QStringLiteral("TextPlace"), TextPlace);
  childInt(element, QStringLiteral("DecimalSeparator"), DecimalSeparator);
  childFloat(element, QStringLiteral("ExtBeyond"), ExtBeyond);
  childFloat(element, QStringLiteral("ExtOffset"), ExtOffset);
  childFloat(element, QStringLiteral("ArrowSize"), ArrowSize);
  childFloat(element, QStringLiteral("CenterMark"), CenterMark);
  childFloat(element, QStringLiteral("TextHeight"), TextHeight);
  childFloat(element, QStringLiteral("TextGap"), TextGap);
  childFloat(element, QStringLiteral("Scale"), Scale);
  // Settings held in arrays become one child each, with an attribute for each slot. The attribute
  // names fix the meaning of the index, so LoadFromXML must pair the same names with the same
  // slots.
  xml::Element *e = element->addChild(QStringLiteral("Lineweights"));
  e->setAttribute(QStringLiteral("DimLine"), QString::number(Lineweights[0]));
  e->setAttribute(QStringLiteral("ExtLine"), QString::number(Lineweights[1]));
  e = element->addChild(QStringLiteral("Colors"));
  e->setAttribute(QStringLiteral("DimLine"), QString::number(Colors[0]));
  e->setAttribute(QStringLiteral("ExtLine"), QString::number(Colors[1]));
  e->setAttribute(QStringLiteral("Text"), QString::number(Colors[2]));
  e = element->addChild(QStringLiteral("Units"));
  e->setAttribute(QStringLiteral("Linear"), QString::number(Units[0]));
  e->setAttribute(QStringLiteral("Angular"), QString::number(Units[1]));
  e = element->addChild(QStringLiteral("Precisions"));
  e->setAttribute(QStringLiteral("Linear"), QString::number(Precisions[0]));
  e->setAttribute(QStringLiteral("Angular"), QString::number(Precisions[1]));
  e = element->addChild(QStringLiteral("ZeroSups"));
  e->setAttribute(QStringLiteral("Linear"), ZeroSups[0] ? QStringLiteral("1") : QStringLiteral("0"));
  e->setAttribute(QStringLiteral("Angular"), ZeroSups[1] ? QStringLiteral("1") : QStringLiteral("0"));
  e = element->addChild(QStringLiteral("Arrows"));
  e->setAttribute(QStringLiteral("Arrow1"), QString::number(Arrows[0]));
  e->setAttribute(QStringLiteral("Arrow2"), QString::number(Arrows[1]));
  e->setAttribute(QStringLiteral("Leader"), QString::number(Arrows[2]));
}

void TCADObject_DimensionStyle::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  TCADObject_Common::LoadFromXML(element);
  m_textStyle->LoadFromXML(FindChildElem(element, u"TextStyle"));
  readText(element, u"Prefix", Prefix);
  readText(element, u"Suffix", Suffix);
  readInt(element, u"TextPlace", TextPlace);
  readInt(element, u"DecimalSeparator", DecimalSeparator);
  readFloat(element, u"ExtBeyond", ExtBeyond);
  readFloat(element, u"ExtOffset", ExtOffset);
  readFloat(element, u"ArrowSize", ArrowSize);
  readFloat(element, u"CenterMark", CenterMark);
  readFloat(element, u"TextHeight", TextHeight);
  readFloat(element, u"TextGap", TextGap);
  readFloat(element, u"Scale", Scale);
  // Reads the attributes of one child into the given integers, each with its present value as the
  // fallback. It writes through pointers to 32-bit integers, which is why the ZeroSups flags,
  // being bool, are read separately below.
  auto attrs = [element](QStringView name,
                         std::initializer_list<std::pair<QStringView, std::int32_t *>> fields) {
    const xml::Element *e = FindChildElem(element, name);
    for (const auto &[attr, field] : fields)
      *field = GetPropInt(e, attr, *field);
  };
  attrs(u"Lineweights", {{u"DimLine", &Lineweights[0]}, {u"ExtLine", &Lineweights[1]}});
  attrs(u"Colors", {{u"DimLine", &Colors[0]}, {u"ExtLine", &Colors[1]}, {u"Text", &Colors[2]}});
  attrs(u"Units", {{u"Linear", &Units[0]}, {u"Angular", &Units[1]}});
  attrs(u"Precisions", {{u"Linear", &Precisions[0]}, {u"Angular", &Precisions[1]}});
  attrs(u"Arrows", {{u"Arrow1", &Arrows[0]}, {u"Arrow2", &Arrows[1]}, {u"Leader", &Arrows[2]}});
  const xml::Element *zero = FindChildElem(element, u"ZeroSups");
  ZeroSups[0] = GetPropBool(zero, u"Linear", ZeroSups[0]);
  ZeroSups[1] = GetPropBool(zero, u"Angular", ZeroSups[1]);
}

void TCADObject_DimensionStyle::Assign(const TCADObject_DimensionStyle &other)
{
  Name = other.Name;
  // This can reach the drawing: if this style has a handle and its text style has an ID,
  // SetTextStyle puts that ID at once. Everything else copied here stays in memory until
  // WriteSettings. ID, Handle and Drawing are not copied.
  SetTextStyle(other.TextStyle());
  Prefix = other.Prefix;
  Suffix = other.Suffix;
  TextPlace = other.TextPlace;
  DecimalSeparator = other.DecimalSeparator;
  for (const SizeField &s : kSizes)
    this->*s.field = other.*s.field;
  std::copy(std::begin(other.Lineweights), std::end(other.Lineweights), Lineweights);
  std::copy(std::begin(other.Colors), std::end(other.Colors), Colors);
  std::copy(std::begin(other.Units), std::end(other.Units), Units);
  std::copy(std::begin(other.Precisions), std::end(other.Precisions), Precisions);
  std::copy(std::begin(other.ZeroSups), std::end(other.ZeroSups), ZeroSups);
  std::copy(std::begin(other.Arrows), std::end(other.Arrows), Arrows);
}
