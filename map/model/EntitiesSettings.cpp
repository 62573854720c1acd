/*
 * Builds the default settings of a cross-section drawing and turns them to and from XML. Defaults
 * are set first and stored values go over them, so an element that a file lacks leaves its default
 * in place. The vertical unit and the ratio must be known before either step, because text
 * heights, dimension sizes and the width of the sample names are derived from them.
 * TEntities_Settings wraps the section settings and adds layers, text styles and dimension styles,
 * held in arrays indexed by the slot enums, so the tables below must keep the order of those
 * enums.
 */
#include "EntitiesSettings.h"

#include "CadApi.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "XmlDom.h"
#include "XmlUtils.h"

TCrossHookDefaults CrossHookDefaults;

// Entry i belongs to slot i of TCrossLayerSlot. The sort levels do not follow the slots: slot 0
// has 18, while the data layer in the last slot has 10.
const std::array<TCrossLayerDefault, CrossLayerCount> CrossLayerDefaults = {{
    {u"Section dimensionsion", 18},
    {u"Holes", 14},
    {u"Hole names", 15},
    {u"Layer Rects", 12},
    {u"Layer Images", 13},
    {u"Layer names", 16},
    {u"Layer dimensions", 19},
    {u"Sample Rects", 20},
    {u"Sample Images", 21},
    {u"Sample Names", 22},
    {u"Sample dimensions", 23},
    {u"Water levels", 11},
    {u"User layers", 98},
    {u"Section grid", 99},
    {u"Section borders", 30},
    {u"Data", 10},
}};

const std::array<const char16_t *, CrossTextStyleCount> CrossTextStyleNames = {
    u"Section dimensionsion", u"Hole names",        u"Layer names",  u"Layer dimensions",
    u"Sample Names",          u"Sample dimensions", u"Water levels", u"Section grid"};

const std::array<const char16_t *, CrossDimStyleCount> CrossDimStyleNames = {
    u"Section dimensionsion", u"Layer Positions", u"Layer Sizes", u"Sample Positions", u"Sample Sizes"};

namespace
{
// Heights by text style slot for a vertical coefficient of 1; CalcDefaults multiplies them, so
// 0.25 becomes 25 at a coefficient of 100.
constexpr std::array<double, CrossTextStyleCount> kTextHeights = {0.5, 1.0, 0.25, 0.15, 0.25, 0.3, 0.4, 0.6};

// Element names of the stored table objects; slots without a name are not stored.
struct StoredSlot {
  int Slot;
  const char16_t *Element;
};
// The water, user, grid and border layers have no entry, so they keep what CalcDefaults gives
// them. Renaming an element here would make layers in existing files be passed over.
constexpr StoredSlot kStoredLayers[] = {
    {clHolesDimensions, u"HolesDimensions"},
    {clHoles, u"Holes"},
    {clHoleNames, u"HoleNames"},
    {clLayers, u"Layers"},
    {clLayersImage, u"LayersImage"},
    {clLayersText, u"LayersText"},
    {clLayersDimensions, u"LayersDimensions"},
    {clSamples, u"Samples"},
    {clSamplesImage, u"SamplesImage"},
    {clSamplesText, u"SamplesText"},
    {clSamplesDimensions, u"SamplesDimensions"},
    {clData, u"Data"},
};
// Some element names also occur in the layer and dimension tables, which is why each table is
// stored under a parent of its own.
constexpr StoredSlot kStoredTextStyles[] = {
    {ctHoleDimensions, u"HolesDimensions"},
    {ctHoles, u"Holes"},
    {ctLayers, u"Layers"},
    {ctLayersDimensions, u"LayersDimensions"},
    {ctSamples, u"Samples"},
    {ctSamplesDimensions, u"SamplesDimensions"},
};
constexpr StoredSlot kStoredDimStyles[] = {
    {cdHoles, u"Holes"},           {cdLayersPosition, u"LayersPosition"},
    {cdLayerSize, u"LayerSize"},   {cdSamplePosition, u"SamplePosition"},
    {cdSampleSize, u"SampleSize"},
};

struct StyleName {
  std::uint8_t Style;
  const char16_t *Text;
};
// A style number without an entry here writes no Style element, and loading falls back to 0 when
// the text matches none of these.
constexpr StyleName kStyleNames[] = {
    {1, u"Broken Line"}, {3, u"Poly Line"}, {4, u"Broken Line Road Coordinates"}};

double round3(double value)
{
  return std::round(value * 1000) / 1000;
}

void childText(xml::Element *e, const QString &name, const QString &text)
{
  e->addChild(name)->setText(text);
}
void childFloat(xml::Element *e, const QString &name, double value)
{
  childText(e, name, numtext::formatFloat(value));
}
// NaN never equals, so a base of NaN writes the value always.
bool differs(double a, double b)
{
  return !(a == b);
}

std::int32_t mainDistanceUnit()
{
  return dmGlobals ? dmGlobals->unitsDistance.MainUnitID() : 1;
}
bool knownDistanceUnit(std::int32_t id)
{
  return dmGlobals && dmGlobals->unitsDistance.IndexOfID(id) >= 0;
}

THookPoint readHook(const xml::Element *node, QStringView name, THookPoint def)
{
  const xml::Element *e = FindChildElem(node, name);
  return e ? StrToHookPoint(e->text().trimmed(), def) : def;
}
} // namespace

// Hook points --------------------------------------------------------------------------------------

QString HookPointToStr(THookPoint hook)
{
  // A value outside the three, such as hpNone, falls through to the null string, which
  // StrToHookPoint matches with no name.
  switch (hook) {
  case hpLeft:
    return QStringLiteral("Left");
  case hpCenter:
    return QStringLiteral("Center");
  case hpRight:
    return QStringLiteral("Right");
  }
  return {};
}

THookPoint StrToHookPoint(QStringView text, THookPoint def)
{
  // Compares with the names HookPointToStr writes, so the two stay in step. Case is ignored, but
  // blanks around the text must be trimmed by the caller, as readHook does.
  for (THookPoint hook : {hpLeft, hpCenter, hpRight})
    if (text.compare(HookPointToStr(hook), Qt::CaseInsensitive) == 0)
      return hook;
  return def;
}

THookPoint CheckHookPoint(THookPoint hook, THookPoint def)
{
  // The enum can hold any byte, so a value above hpRight is possible: 2 is kept, 3 and hpNone give
  // def.
  return hook > hpRight ? def : hook;
}

// Column records -----------------------------------------------------------------------------------

void SaveTBOSettingsToXML(xml::Element *node, const TEntities_TBOSettings &s,
                          const TEntities_TBOSettings &base)
{
  if (s.HookPoint != base.HookPoint)
    childText(node, QStringLiteral("HookPoint"), HookPointToStr(s.HookPoint));
  // The element NameTextHeight holds the field TextHeight. LoadTBOSettingsFromXML must use the
  // same names, or a saved value would be ignored on loading.
  const struct {
    const char *name;
    double value, baseValue;
  } numbers[] = {
      {"Width", s.Width, base.Width},
      {"NameWidth", s.NameWidth, base.NameWidth},
      {"NameOffset", s.NameOffset, base.NameOffset},
      {"DimOffset", s.DimOffset, base.DimOffset},
      {"MinimumThickness", s.MinimumThickness, base.MinimumThickness},
      {"NameTextHeight", s.TextHeight, base.TextHeight},
  };
  for (const auto &n : numbers)
    if (differs(n.value, n.baseValue))
      childFloat(node, QString::fromLatin1(n.name), n.value);
}

void LoadTBOSettingsFromXML(const xml::Element *node, TEntities_TBOSettings &s)
{
  if (!node)
    return;
  // Each current value is passed as its own fallback, so the record must hold its defaults before
  // the call.
  s.HookPoint = readHook(node, u"HookPoint", s.HookPoint);
  s.Width = GetChildFloat(node, u"Width", s.Width);
  s.NameWidth = GetChildFloat(node, u"NameWidth", s.NameWidth);
  s.NameOffset = GetChildFloat(node, u"NameOffset", s.NameOffset);
  s.DimOffset = GetChildFloat(node, u"DimOffset", s.DimOffset);
  s.MinimumThickness = GetChildFloat(node, u"MinimumThickness", s.MinimumThickness);
  s.TextHeight = GetChildFloat(node, u"NameTextHeight", s.TextHeight);
}

// Section settings ------------------------------------------------------------------------------------

void TEntities_Settings_Cross::CalcDefaults(double d)
{
  const double ratio = HVRatio > 0 ? HVRatio : 1.0;
  // Only the sample name width depends on the hole spacing. With d = 20, a coefficient of 1 and a
  // ratio of 10, a is 2 and the width 1.4; with no known spacing a is 100 and the width 70.
  const double a = d == 0 || !std::isfinite(d) ? 100.0 : d * DistanceUnitCoefficient(VUnitID) / ratio;

  TEntities_HoleSettings &h = HoleSettings;
  h.Hole.NameHeight = 1;
  h.Hole.NameOffset = 1;

  h.Layers.HookPoint = CrossHookDefaults.Layers;
  h.Layers.Width = 2;
  h.Layers.NameWidth = 7.5;
  h.Layers.MinimumThickness = 0.5;
  h.Layers.TextHeight = 0.4;
  // The offsets build on each other, so the order matters: a width of 2 gives a name offset of
  // 0.5, and that gives a dimension offset of 0.25.
  h.Layers.NameOffset = round3(0.25 * h.Layers.Width);
  h.Layers.DimOffset = round3(h.Layers.NameOffset / 2);

  h.Samples.HookPoint = CrossHookDefaults.Samples;
  h.Samples.Width = 2.0 / 3.0;
  h.Samples.NameWidth = round3(0.7 * a);
  h.Samples.NameOffset = round3(h.Samples.Width / 4);
  h.Samples.DimOffset = round3(h.Samples.NameOffset / 2);

  h.Data.HookPoint = CrossHookDefaults.Data;
  h.Data.Width = 4;

  CrossSettings.HolesDimensionsOffset = 2;
  CrossSettings.AllHolesDimensionsOffset = 4;
  CrossSettings.CrossDimensionsOffset = 6;
  CrossSettings.GridFontHeight = 0.6;
}

void TEntities_Settings_Cross::SaveToXML(xml::Element *node) const
{
  xml::Element *main = node->addChild(QStringLiteral("Main"));
  for (const StyleName &s : kStyleNames)
    if (s.Style == CrossStyle)
      childText(main, QStringLiteral("Style"), QString::fromUtf16(s.Text));
  xml::Element *unit = main->addChild(QStringLiteral("Vertical_Unit"));
  // The name is only informative, as loading goes by the ID attribute. A unit that the list does
  // not know keeps its ID and gets an empty name.
  unit->setText(knownDistanceUnit(VUnitID) ? dmGlobals->unitsDistance.GetUnitNameByID(VUnitID) : QString());
  unit->setAttribute(QStringLiteral("ID"), QString::number(VUnitID));
  if (HVRatio > 0)
    childFloat(main, QStringLiteral("HV_Ratio"), HVRatio);

  xml::Element *cross = node->addChild(QStringLiteral("Cross"));
  childFloat(cross, QStringLiteral("HolesDimensionsOffset"), CrossSettings.HolesDimensionsOffset);
  childFloat(cross, QStringLiteral("AllHolesDimensionsOffset"), CrossSettings.AllHolesDimensionsOffset);
  childFloat(cross, QStringLiteral("CrossDimensionsOffset"), CrossSettings.CrossDimensionsOffset);

  xml::Element *hole = node->addChild(QStringLiteral("Hole"));
  childFloat(hole->addChild(QStringLiteral("Hole")), QStringLiteral("HoleNameOffset"),
             HoleSettings.Hole.NameOffset);
  // NaN and hpNone bring the hook, the width and both offsets into the file whatever they are. The
  // other numbers are compared with the record's initial 0.
  TEntities_TBOSettings base;
  base.HookPoint = hpNone;
  base.Width = base.NameOffset = base.DimOffset = std::nan("");
  SaveTBOSettingsToXML(hole->addChild(QStringLiteral("Layers")), HoleSettings.Layers, base);
  SaveTBOSettingsToXML(hole->addChild(QStringLiteral("Samples")), HoleSettings.Samples, base);
  xml::Element *data = hole->addChild(QStringLiteral("Data"));
  childText(data, QStringLiteral("HookPoint"), HookPointToStr(HoleSettings.Data.HookPoint));
  childFloat(data, QStringLiteral("Width"), HoleSettings.Data.Width);
}

void TEntities_Settings_Cross::LoadFromXML(const xml::Element *node, double d)
{
  CrossStyle = 0;
  VUnitID = mainDistanceUnit();
  HVRatio = 1;
  if (const xml::Element *main = FindChildElem(node, u"Main")) {
    const QString style = GetChildStr(main, u"Style", QString()).trimmed();
    for (const StyleName &s : kStyleNames)
      if (style.compare(QString::fromUtf16(s.Text), Qt::CaseInsensitive) == 0)
        CrossStyle = s.Style;
    // The main unit is the fallback twice: for a missing ID and, through the next check, for an ID
    // the unit list does not know.
    const std::int32_t unit = GetPropInt(FindChildElem(main, u"Vertical_Unit"), u"ID", VUnitID);
    if (knownDistanceUnit(unit))
      VUnitID = unit;
    // Only a ratio above 0 is ever written; anything else would divide the defaults by nothing.
    const double ratio = GetChildFloat(main, u"HV_Ratio", HVRatio);
    // The comparison already drops NaN; isfinite drops infinity, which would bring the sample name
    // width down to 0 for a known hole distance.
    if (ratio > 0 && std::isfinite(ratio))
      HVRatio = ratio;
  }
  // Has to stand between the two halves: it needs the unit and ratio just read, and it overwrites
  // fields that the elements below then set again.
  CalcDefaults(d);
  if (!node)
    return;
  if (const xml::Element *cross = FindChildElem(node, u"Cross")) {
    TEntities_CrossSettings &c = CrossSettings;
    c.HolesDimensionsOffset = GetChildFloat(cross, u"HolesDimensionsOffset", c.HolesDimensionsOffset);
    c.AllHolesDimensionsOffset =
        GetChildFloat(cross, u"AllHolesDimensionsOffset", c.AllHolesDimensionsOffset);
    c.CrossDimensionsOffset = GetChildFloat(cross, u"CrossDimensionsOffset", c.CrossDimensionsOffset);
  }
  if (const xml::Element *hole = FindChildElem(node, u"Hole")) {
    HoleSettings.Hole.NameOffset =
        GetChildFloat(FindChildElem(hole, u"Hole"), u"HoleNameOffset", HoleSettings.Hole.NameOffset);
    LoadTBOSettingsFromXML(FindChildElem(hole, u"Layers"), HoleSettings.Layers);
    LoadTBOSettingsFromXML(FindChildElem(hole, u"Samples"), HoleSettings.Samples);
    if (const xml::Element *data = FindChildElem(hole, u"Data")) {
      HoleSettings.Data.HookPoint = readHook(data, u"HookPoint", HoleSettings.Data.HookPoint);
      HoleSettings.Data.Width = GetChildFloat(data, u"Width", HoleSettings.Data.Width);
    }
  }
}

// Settings with the table objects -------------------------------------------------------------------

double TEntities_Settings::VerticalCoefficient() const
{
  return DistanceUnitCoefficient(Settings.VUnitID);
}

void TEntities_Settings::CalcDefaults(double d, bool withSectionSettings)
{
  // LoadFromXML passes false, because the section settings then hold the file's values and a
  // recalculation would discard them.
  if (withSectionSettings)
    Settings.CalcDefaults(d);
  const double u = VerticalCoefficient();
  for (int i = 0; i < CrossLayerCount; ++i) {
    Layers[i].Name = QString::fromUtf16(CrossLayerDefaults[i].Name);
    Layers[i].SortLevel = CrossLayerDefaults[i].SortLevel;
  }
  Layers[clWaters].Color = CadSeekColor(0x00FF0000);
  for (int i = 0; i < CrossTextStyleCount; ++i) {
    TextStyles[i].Name = QString::fromUtf16(CrossTextStyleNames[i]);
    TextStyles[i].Font = QStringLiteral("times.vcf");
    TextStyles[i].Height = kTextHeights[i] * u;
  }
  // One row per dimension style slot. The sizes repeat the heights of the chosen text styles in
  // kTextHeights, such as 0.15 for the layer dimensions, so the two tables go together.
  const struct {
    int textStyle, textPlace;
    double size;
  } dims[CrossDimStyleCount] = {{ctHoleDimensions, 6, 0.5},
                                {ctLayersDimensions, 5, 0.15},
                                {ctLayersDimensions, 5, 0.15},
                                {ctSamplesDimensions, 5, 0.3},
                                {ctSamplesDimensions, 5, 0.3}};
  for (int i = 0; i < CrossDimStyleCount; ++i) {
    TCADObject_DimensionStyle &s = DimensionStyles[i];
    s.Name = QString::fromUtf16(CrossDimStyleNames[i]);
    // Needs the loop above to have run, because the text style handed over must already have its
    // name, font and height.
    s.SetTextStyle(TextStyles[dims[i].textStyle]);
    s.TextPlace = dims[i].textPlace;
    s.Precisions[0] = 2;
    s.SetSize(dims[i].size * u);
  }
  // The section dimensions measure along the section in the map's unit, not in drawing units.
  const double ratio = Settings.HVRatio > 0 ? Settings.HVRatio : 1.0;
  DimensionStyles[cdHoles].Scale = ratio / u;
}

void TEntities_Settings::Assign(const TEntities_Settings &other, bool withIDs)
{
  Settings.Assign(other.Settings);
  for (int i = 0; i < CrossLayerCount; ++i) {
    if (i == clGrid)
      continue;
    Layers[i].Assign(other.Layers[i]);
    if (withIDs)
      Layers[i].ID = other.Layers[i].ID;
  }
  for (int i = 0; i < CrossTextStyleCount; ++i) {
    if (i == ctWaters)
      continue;
    TextStyles[i].Assign(other.TextStyles[i]);
    if (withIDs)
      TextStyles[i].ID = other.TextStyles[i].ID;
  }
  for (int i = 0; i < CrossDimStyleCount; ++i) {
    DimensionStyles[i].Assign(other.DimensionStyles[i]);
    if (withIDs)
      DimensionStyles[i].ID = other.DimensionStyles[i].ID;
  }
}

void TEntities_Settings::CreateHandles(int hDwg)
{
  // The bound rests on the enum order: a slot added before clWaters gets a handle here, while one
  // added after it needs a line of its own, as clData has.
  for (int i = 0; i <= clWaters; ++i)
    Layers[i].CreateHandle(hDwg);
  Layers[clData].CreateHandle(hDwg);
  for (int i = 0; i <= ctWaters; ++i)
    TextStyles[i].CreateHandle(hDwg);
  for (TCADObject_DimensionStyle &s : DimensionStyles)
    s.CreateHandle(hDwg);
}

void TEntities_Settings::SaveToXML(xml::Element *node, bool settingsFileMode) const
{
  const bool ids = !settingsFileMode;
  // The section settings add another Cross element inside this one, so the dimension offsets end
  // up in Cross/Cross.
  Settings.SaveToXML(node->addChild(QStringLiteral("Cross")));
  xml::Element *layers = node->addChild(QStringLiteral("Layers"));
  for (const StoredSlot &s : kStoredLayers)
    Layers[s.Slot].SaveToXML(layers->addChild(QString::fromUtf16(s.Element)), ids);
  xml::Element *texts = node->addChild(QStringLiteral("TextStyles"));
  for (const StoredSlot &s : kStoredTextStyles)
    TextStyles[s.Slot].SaveToXML(texts->addChild(QString::fromUtf16(s.Element)), ids);
  xml::Element *dims = node->addChild(QStringLiteral("DimensionStyles"));
  for (const StoredSlot &s : kStoredDimStyles)
    DimensionStyles[s.Slot].SaveToXML(dims->addChild(QString::fromUtf16(s.Element)), ids);
}

void TEntities_Settings::LoadFromXML(const xml::Element *node, double d)
{
  Settings.LoadFromXML(FindChildElem(node, u"Cross"), d);
  // Fills the table objects from the unit and ratio just loaded, so the section has to be read
  // first.
  CalcDefaults(d, false);
  if (!node)
    return;
  // Looks only inside the table's own parent, as Holes names a layer, a text style and a dimension
  // style alike. A missing table or element leaves the defaults standing.
  const auto readAll = [node](QStringView table, const auto &stored, auto &objects) {
    const xml::Element *parent = FindChildElem(node, table);
    if (!parent)
      return;
    for (const StoredSlot &s : stored)
      if (const xml::Element *e = FindChildElem(parent, QStringView(s.Element)))
        objects[std::size_t(s.Slot)].LoadFromXML(e);
  };
  readAll(u"Layers", kStoredLayers, Layers);
  readAll(u"TextStyles", kStoredTextStyles, TextStyles);
  readAll(u"DimensionStyles", kStoredDimStyles, DimensionStyles);
}
