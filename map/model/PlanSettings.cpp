/*
 * Derives default sizes, layers and styles for a plan from the extent of its holes, and moves the
 * complete set to and from XML or between holders. Loading first computes the defaults and then
 * lays the stored values over them, so a value the XML lacks keeps its default. Units are stored
 * as an ID with a coefficient beside it and are looked up in the program's distance unit set.
 * Copies of layers and styles can leave out the ID and handle, which tie an object to one drawing.
 */
#include "PlanSettings.h"

#include "CrossHole.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "PelorUnits.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <cfenv>
#include <cmath>

namespace
{
// To the nearest multiple of 0.001, ties to the even multiple (the default rounding mode).
double round3(double value)
{
  return std::nearbyint(value * 1000.0) / 1000.0;
}

// Indexed by TPosition, the same order as Settings.HoleEntities. SaveToXML writes these names and
// LoadFromXML searches for them, so renaming one loses the text stored for that position.
const QString kPositions[4] = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                               QStringLiteral("Bottom")};

void childFloat(xml::Element *e, const QString &name, double value)
{
  e->addChild(name)->setText(numtext::formatFloat(value));
}

// A number element keeps the current value when it is missing or no number.
double readNumber(const xml::Element *e, QStringView name, double current)
{
  const xml::Element *c = FindChildElem(e, name);
  // A stored NaN is treated like a missing number, since it would spread into whatever is computed
  // from the size.
  double value = current;
  if (c && numtext::tryParseFloat(c->text(), value) && !std::isnan(value))
    return value;
  return current;
}
} // namespace

// The numbering must match Set. An index outside 0 to 2 reads as 0 here and is ignored there.
double TEntities_CrossLineHoleSettings::Get(int index) const
{
  switch (index) {
  case 0:
    return HoleSize;
  case 1:
    return HoleEntitiesOffset;
  case 2:
    return TextSize;
  default:
    return 0;
  }
}

void TEntities_CrossLineHoleSettings::Set(int index, double value)
{
  switch (index) {
  case 0:
    HoleSize = value;
    break;
  case 1:
    HoleEntitiesOffset = value;
    break;
  case 2:
    TextSize = value;
    break;
  default:
    break;
  }
}

TPelorUnits &PlanDistanceUnits()
{
  // The choice is made anew on each call, so a data module created later takes over from the
  // fallback.
  static TPelorUnits fallback; // only without a data module (a test of the drawing alone)
  return dmGlobals ? dmGlobals->unitsDistance : fallback;
}

void WritePlanUnitRef(xml::Element *element, std::int32_t unitID)
{
  // The coefficient goes along so that a program whose unit set lacks this ID can still find a
  // unit of the same size.
  element->setAttribute(QStringLiteral("ID"), QString::number(unitID));
  element->setAttribute(QStringLiteral("Coefficient"), numtext::formatFloat(DistanceUnitCoefficient(unitID)));
}

std::int32_t ReadPlanUnitRef(const xml::Element *element, std::int32_t def)
{
  if (!element)
    return def;
  const TPelorUnits &units = PlanDistanceUnits();
  // The ID counts only when the current unit set contains it; CrossNoID is the default for a value
  // that cannot be read. Otherwise the search goes on with the coefficient.
  if (const xml::Attribute *id = FindProp(element, u"ID")) {
    const int value = GetPropItemInt(id, CrossNoID);
    if (value != CrossNoID && units.IndexOfID(value) >= 0)
      return value;
  }
  // NaN stands for a missing coefficient here, as no unit can match it.
  const double coef = GetPropFloat(element, u"Coefficient", std::nan(""));
  if (!std::isnan(coef)) {
    const int index = units.IndexOfCoef(coef);
    if (index >= 0)
      return units.GetUnitIDByIndex(index);
  }
  return def;
}

void PlanHolesBox(const TCPTCross_Holes &holes, double &minX, double &minY, double &maxX, double &maxY)
{
  // The result is a bit mask of the axes without a value: 1 for X, 2 for Y. With 3 both pairs are
  // replaced and the box is 0 to 100 each way.
  const int missing = holes.GetMinMax(minX, minY, maxX, maxY);
  if (missing & 1) {
    minX = 0;
    maxX = 100;
  }
  if (missing & 2) {
    minY = 0;
    maxY = 100;
  }
}

void AssignCadObject(TCADObject_Layer &to, const TCADObject_Layer &from, bool assignHandleID)
{
  to.Assign(from);
  // ID and Handle are set after Assign so that the source's values are the ones that remain.
  if (assignHandleID) {
    to.ID = from.ID;
    to.Handle = from.Handle;
  }
}

void AssignCadObject(TCADObject_TextStyle &to, const TCADObject_TextStyle &from, bool assignHandleID)
{
  to.Assign(from);
  if (assignHandleID) {
    to.ID = from.ID;
    to.Handle = from.Handle;
  }
}

void AssignCadObject(TCADObject_DimensionStyle &to, const TCADObject_DimensionStyle &from,
                     bool assignHandleID)
{
  // Kept aside because, without the flag, the handle is zeroed while Assign runs and has to be put
  // back afterwards.
  const int handle = to.Handle;
  // Without the flag the copy must not reach into the drawing of the source's style.
  if (!assignHandleID)
    to.Handle = 0;
  to.Assign(from);
  if (assignHandleID) {
    to.ID = from.ID;
    to.Handle = from.Handle;
    // A dimension style's identity also covers its drawing and the ID and handle of the text style
    // inside it; copying only part of these would mix two drawings.
    to.Drawing = from.Drawing;
    to.TextStyle().ID = from.TextStyle().ID;
    to.TextStyle().Handle = from.TextStyle().Handle;
  } else {
    to.Handle = handle;
  }
}

TEntities_Settings_CrossLine::TEntities_Settings_CrossLine() = default;

TEntities_Settings_CrossLine::~TEntities_Settings_CrossLine() = default;

void TEntities_Settings_CrossLine::CalcDefaults(double minX, double minY, double maxX, double maxY)
{
  // The marker size is a tenth of the box's diagonal. A box of 300 by 400 has a diagonal of 500,
  // which gives size 50, text offset 10 and text height 12.5.
  double d = 0.1 * std::sqrt((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
  // A NaN or infinite extent (damaged coordinates) falls back to the smallest plan as well.
  if (!(d >= 1) || !std::isfinite(d))
    d = 1;
  // The sizes kept in Settings are rounded to 0.001, while the style heights and arrow sizes below
  // are not. For size 1.001 TextSize becomes 0.25 but the style height is 0.25025.
  const double size = round3(d);
  Settings.Holes.HoleSize = size;
  Settings.Holes.HoleEntitiesOffset = round3(0.2 * size);
  Settings.Holes.TextSize = round3(0.25 * size);
  Settings.MapFile.clear();
  Settings.MapVisible = false;
  // HoleEntities is the one part of Settings this method leaves as it was, so texts chosen earlier
  // survive a return to defaults.
  Settings.MapUnit = Settings.CurrentUnit = PlanDistanceUnits().MainUnitID();

  // The layers and styles are replaced by new objects, not reset, so a pointer or reference to an
  // earlier one is no longer valid after this call.
  Layers.Holes = std::make_unique<TCADObject_Layer>();
  Layers.Holes->Name = QStringLiteral("Holes");
  Layers.Holes->Locked = true;
  Layers.Holes->SortLevel = 10;
  Layers.SelectionLines = std::make_unique<TCADObject_Layer>();
  Layers.SelectionLines->Name = QStringLiteral("Selection Lines");
  Layers.SelectionLines->Locked = false;
  Layers.SelectionLines->SortLevel = 20;

  TextStyles.Holes = std::make_unique<TCADObject_TextStyle>();
  TextStyles.Holes->Name = QStringLiteral("Holes");
  TextStyles.Holes->Font = QStringLiteral("arial.vcf");
  TextStyles.Holes->Height = 0.25 * size;
  TextStyles.CrossLine = std::make_unique<TCADObject_TextStyle>();
  TextStyles.CrossLine->Name = QStringLiteral("Selection Line");
  TextStyles.CrossLine->Font = QStringLiteral("times.vcf");
  TextStyles.CrossLine->Height = 0.25 * size;

  DimensionStyles.CrossLine = std::make_unique<TCADObject_DimensionStyle>();
  DimensionStyles.CrossLine->Name = QStringLiteral("Cross Line");
  // Both dimension styles take the text style made just above, so it has to be filled in before
  // this point.
  DimensionStyles.CrossLine->SetTextStyle(*TextStyles.CrossLine);
  DimensionStyles.CrossLine->ArrowSize = 0.3 * size;
  DimensionStyles.SelectionLine = std::make_unique<TCADObject_DimensionStyle>();
  DimensionStyles.SelectionLine->Name = QStringLiteral("Selection Line");
  DimensionStyles.SelectionLine->SetTextStyle(*TextStyles.CrossLine);
  DimensionStyles.SelectionLine->ArrowSize = 0.25 * size;
  DimensionStyles.SelectionLine->Arrows[2] = 3;
}

void TEntities_Settings_CrossLine::CalcDefaults(double coef, const TCPTCross_Holes &holes)
{
  double minX, minY, maxX, maxY;
  PlanHolesBox(holes, minX, minY, maxX, maxY);
  // The substitute span of 0 to 100 is multiplied by coef as well. With no holes and coef 1 the
  // diagonal is about 141.42 and the marker size 14.142.
  CalcDefaults(minX * coef, minY * coef, maxX * coef, maxY * coef);
}

void TEntities_Settings_CrossLine::SaveToXML(xml::Element *node, bool settingsFileMode) const
{
  xml::Element *s = node->addChild(QStringLiteral("Settings"));
  childFloat(s, QStringLiteral("Size"), Settings.Holes.HoleSize);
  childFloat(s, QStringLiteral("HoleEntitiesOffset"), Settings.Holes.HoleEntitiesOffset);
  childFloat(s, QStringLiteral("TextSize"), Settings.Holes.TextSize);
  xml::Element *infos = s->addChild(QStringLiteral("Infos"));
  for (int i = 0; i < 4; ++i) {
    xml::Element *e = infos->addChild(kPositions[i]);
    e->setAttribute(QStringLiteral("ID"), QString::number(Settings.HoleEntities[i].Info));
    // Text is written for the user's own text alone; for other items loading gives an empty
    // string.
    if (Settings.HoleEntities[i].Info == InfoUserText)
      e->setAttribute(QStringLiteral("Text"), Settings.HoleEntities[i].Text);
  }
  WritePlanUnitRef(s->addChild(QStringLiteral("Units")), Settings.CurrentUnit);
  // Without a map file the map's visibility and unit are not written either, and loading brings
  // them back as hidden and the main unit.
  if (!Settings.MapFile.isEmpty()) {
    xml::Element *map = s->addChild(QStringLiteral("Map"));
    map->setAttribute(QStringLiteral("File"), Settings.MapFile);
    map->setAttribute(QStringLiteral("Visible"),
                      Settings.MapVisible ? QStringLiteral("1") : QStringLiteral("0"));
    WritePlanUnitRef(map->addChild(QStringLiteral("Units")), Settings.MapUnit);
  }
  // A drawing ID has a meaning only inside the drawing it came from, so a settings file shared by
  // several plans must not carry one.
  const bool saveID = !settingsFileMode;
  xml::Element *layers = node->addChild(QStringLiteral("Layers"));
  Layers.Holes->SaveToXML(layers->addChild(QStringLiteral("Holes")), saveID);
  Layers.SelectionLines->SaveToXML(layers->addChild(QStringLiteral("SelectionLines")), saveID);
  xml::Element *styles = node->addChild(QStringLiteral("TextStyles"));
  TextStyles.Holes->SaveToXML(styles->addChild(QStringLiteral("Holes")), saveID);
  TextStyles.CrossLine->SaveToXML(styles->addChild(QStringLiteral("CrossLine")), saveID);
  xml::Element *dims = node->addChild(QStringLiteral("DimensionStyles"));
  DimensionStyles.CrossLine->SaveToXML(dims->addChild(QStringLiteral("CrossLine")), saveID);
  DimensionStyles.SelectionLine->SaveToXML(dims->addChild(QStringLiteral("SelectionLine")), saveID);
}

void TEntities_Settings_CrossLine::LoadFromXML(const xml::Element *node)
{
  // An empty box has diagonal 0, so missing numbers fall back to the smallest plan: size 1, offset
  // 0.2 and text height 0.25.
  LoadFromXML(node, 0, 0, 0, 0);
}

void TEntities_Settings_CrossLine::LoadFromXML(const xml::Element *node, const TCPTCross_Holes &holes)
{
  double minX, minY, maxX, maxY;
  // The box stays in the holes' own coordinates; no unit coefficient is applied, as the unit is
  // read from the XML later.
  PlanHolesBox(holes, minX, minY, maxX, maxY);
  LoadFromXML(node, minX, minY, maxX, maxY);
}

void TEntities_Settings_CrossLine::LoadFromXML(const xml::Element *node, double minX, double minY,
                                               double maxX, double maxY)
{
  // Must come first: each read below uses the value already present as its fallback, and a null
  // node leaves the plain defaults.
  CalcDefaults(minX, minY, maxX, maxY);
  if (!node)
    return;
  if (const xml::Element *s = FindChildElem(node, u"Settings")) {
    Settings.Holes.HoleSize = readNumber(s, u"Size", Settings.Holes.HoleSize);
    Settings.Holes.HoleEntitiesOffset =
        readNumber(s, u"HoleEntitiesOffset", Settings.Holes.HoleEntitiesOffset);
    Settings.Holes.TextSize = readNumber(s, u"TextSize", Settings.Holes.TextSize);
    if (const xml::Element *infos = FindChildElem(s, u"Infos")) {
      for (int i = 0; i < 4; ++i) {
        const xml::Element *e = FindChildElem(infos, kPositions[i]);
        if (!e)
          continue;
        // An element that exists but has no ID sets the position to show nothing, whereas a
        // missing element leaves the position unchanged.
        Settings.HoleEntities[i].Info = GetPropInt(e, u"ID", InfoNone);
        Settings.HoleEntities[i].Text = GetPropStr(e, u"Text", QString());
      }
    }
    Settings.CurrentUnit = ReadPlanUnitRef(FindChildElem(s, u"Units"), Settings.CurrentUnit);
    if (const xml::Element *map = FindChildElem(s, u"Map")) {
      Settings.MapFile = GetPropStr(map, u"File", QString());
      Settings.MapVisible = GetPropBool(map, u"Visible", false);
      Settings.MapUnit = ReadPlanUnitRef(FindChildElem(map, u"Units"), Settings.MapUnit);
    }
  }
  if (const xml::Element *layers = FindChildElem(node, u"Layers")) {
    Layers.Holes->LoadFromXML(FindChildElem(layers, u"Holes"));
    Layers.SelectionLines->LoadFromXML(FindChildElem(layers, u"SelectionLines"));
  }
  if (const xml::Element *styles = FindChildElem(node, u"TextStyles")) {
    TextStyles.Holes->LoadFromXML(FindChildElem(styles, u"Holes"));
    TextStyles.CrossLine->LoadFromXML(FindChildElem(styles, u"CrossLine"));
  }
  if (const xml::Element *dims = FindChildElem(node, u"DimensionStyles")) {
    DimensionStyles.CrossLine->LoadFromXML(FindChildElem(dims, u"CrossLine"));
    DimensionStyles.SelectionLine->LoadFromXML(FindChildElem(dims, u"SelectionLine"));
  }
}

// Copies into the existing objects, so pointers to them stay valid, unlike after CalcDefaults.
// None of the twelve pointers may be null.
void TEntities_Settings_CrossLine::AssignObjects(
    const TEntities_CrossLineSettings_Layers &layers,
    const TEntities_CrossLineSettings_TextStyles &textStyles,
    const TEntities_CrossLineSettings_DimensionStyles &dimensionStyles, bool assignHandleID)
{
  AssignCadObject(*Layers.Holes, *layers.Holes, assignHandleID);
  AssignCadObject(*Layers.SelectionLines, *layers.SelectionLines, assignHandleID);
  AssignCadObject(*TextStyles.Holes, *textStyles.Holes, assignHandleID);
  AssignCadObject(*TextStyles.CrossLine, *textStyles.CrossLine, assignHandleID);
  AssignCadObject(*DimensionStyles.CrossLine, *dimensionStyles.CrossLine, assignHandleID);
  AssignCadObject(*DimensionStyles.SelectionLine, *dimensionStyles.SelectionLine, assignHandleID);
}

void TEntities_Settings_CrossLine::Assign(const TEntities_Settings_CrossLine &other, bool assignHandleID)
{
  // Settings are plain values and are copied whole, including the four marker texts.
  Settings = other.Settings;
  AssignObjects(other.Layers, other.TextStyles, other.DimensionStyles, assignHandleID);
}
