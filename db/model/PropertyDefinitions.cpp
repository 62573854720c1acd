/*
 * Holds property definitions in an owning list and turns them into number texts, captions, axis
 * settings and series looks. A definition's setters mark it as changed, and the list answers
 * Changed() by asking its definitions. Lookup by property ID goes through a hash index that Append
 * extends while it is valid; deleting a definition or changing its ID only marks the index stale,
 * and the next lookup rebuilds it. The definition therefore needs the back pointer that Append
 * sets. Copying a list matches definitions by property ID and then copies field by field through
 * the setters.
 */
#include "PropertyDefinitions.h"

#include "Charts.h"
#include "FavoritesAndDisplaySettings.h"
#include "FontElement.h" // ColorToQColor
#include "NumberText.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace
{

// Pixels per inch of the screen the charts are shown on; the usual 96 without a screen.
double screenDpi()
{
  // The cast gives null both without an application object and with a plain QCoreApplication, so
  // the screen is asked for only in a GUI program.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      return screen->logicalDotsPerInch();
  return 96.0;
}

int millimetresToPixels(double millimetres)
{
  // An inch is 25.4 mm. At 96 dpi a width of 1.0 mm gives 3.78 and rounds to 4 pixels, while 0.1
  // mm gives 0.38 and rounds to 0.
  return int(std::lround(millimetres * screenDpi() / 25.4));
}

// The general format keeps at least `digits` (at most four) digits in an exponent.
QString padExponent(QString text, int digits)
{
  // Only a capital E counts as the start of an exponent; text without one comes back as it was.
  const qsizetype e = text.indexOf(u'E');
  if (e < 0)
    return text;
  qsizetype start = e + 1;
  if (start < text.size() && (text[start] == u'-' || text[start] == u'+'))
    ++start;
  // A negative count becomes 0, which pads nothing.
  const int wanted = std::clamp(digits, 0, 4);
  // Zeros go in after the sign, and a longer exponent is never cut: with 3 digits "1.5E-7" becomes
  // "1.5E-007", with 2 digits "1E123" stays.
  while (text.size() - start < wanted)
    text.insert(start, u'0');
  return text;
}

// Compares addresses, not contents: an equal unit object from elsewhere does not belong to the
// group. A null group or unit gives false.
bool unitInGroup(const TUnitGroup *group, const TUnitDefinition *unit)
{
  if (!group || !unit)
    return false;
  for (int i = 0; i < group->Count(); ++i)
    if (group->GetUnitDefinition(i) == unit)
      return true;
  return false;
}

TChartPointStyle symbolShape(int displaySymbol)
{
  switch (displaySymbol) {
  case 0:
    return TChartPointStyle::Circle;
  case 1:
    return TChartPointStyle::Rectangle;
  case 2:
    return TChartPointStyle::DownTriangle;
  case 3:
    return TChartPointStyle::DiagCross;
  case 4:
    return TChartPointStyle::Cross;
  case 5:
    return TChartPointStyle::Diamond;
  default:
    return TChartPointStyle::None;
  }
}

} // namespace

QString DBDataTypeCaption(TDBDataType type)
{
  switch (type) {
  case dtLayers:
    return QStringLiteral("Layers");
  case dtSamples:
    return QStringLiteral("Samples");
  case dtExternals:
    return QStringLiteral("Externals");
  default:
    return {};
  }
}

// TPropertyDefinition ----------------------------------------------------------------------------

TPropertyDefinition::TPropertyDefinition()
    : m_minimum(std::nan("")), m_maximum(std::nan("")), m_gridStep(std::nan(""))
{
}

// The -1 handed to the base is the dictionary ID, which is separate from aPropertyID. The unit is
// not checked against the group here, unlike in SetDisplayUnit, so the caller must pass a matching
// pair.
TPropertyDefinition::TPropertyDefinition(int aPropertyID, const QString &aName, const QString &aShortcut,
                                         TPropertyType aPropertyType, const TUnitGroup *aUnitGroup,
                                         const TUnitDefinition *aDisplayUnit, double aMin, double aMax,
                                         double aGridStep, int aPrecision, bool aSystem,
                                         const TDBDataTypes &aValidFor)
    : TBasicDictionaryValue(-1, aName, aShortcut, 0), m_systemProperty(aSystem), m_propertyID(aPropertyID),
      m_propertyType(aPropertyType), m_unitGroup(aUnitGroup), m_displayUnit(aDisplayUnit),
      m_precision(aPrecision), m_minimum(aMin), m_maximum(aMax), m_gridStep(aGridStep), m_validFor(aValidFor)
{
}

void TPropertyDefinition::Assign(const TPropertyDefinition *aSource)
{
  if (!aSource || aSource == this)
    return;
  TBasicDictionaryValue::Assign(aSource);
  // Must come before the setters. They can only raise the flag, so the target ends up marked if
  // the source was marked or a setter found a difference; copied last, it would wipe out those
  // marks.
  m_ownChanged = aSource->m_ownChanged;
  SetSystemProperty(aSource->m_systemProperty);
  SetPropertyID(aSource->m_propertyID);
  SetPropertyType(aSource->m_propertyType);
  // The group has to be set before the unit. A new group resets the display unit to its base unit,
  // and SetDisplayUnit accepts a unit only if it belongs to the group already in place.
  SetUnitGroup(aSource->m_unitGroup);
  SetDisplayUnit(aSource->m_displayUnit);
  SetPrecision(aSource->m_precision);
  SetMinimum(aSource->m_minimum);
  SetMaximum(aSource->m_maximum);
  SetGridStep(aSource->m_gridStep);
  SetDisplaySymbol(aSource->m_displaySymbol);
  SetSymbolColor(aSource->m_symbolColor);
  SetSymbolSize(aSource->m_symbolSize);
  SetSymbolFilled(aSource->m_symbolFilled);
  SetValidFor(aSource->m_validFor);
  m_lineSettings.Assign(&aSource->m_lineSettings);
}

QString TPropertyDefinition::FloatValueToString(double aValue, bool aIncludeUnit, bool aIncludePrefix) const
{
  if (m_propertyType != lptNumber)
    return {};
  QString text;
  // A negative precision rounds to 0 decimals. The precision also serves as the least number of
  // exponent digits. With precision 0, 2.5 becomes 2, because halves go to the even digit.
  if (!std::isnan(aValue))
    text = padExponent(numtext::formatFloat(numtext::roundHalfEven(aValue, std::max(0, m_precision))),
                       m_precision);
  // Passing both texts to one arg() call replaces the markers in a single pass, so a "%1" inside a
  // text is not taken for a marker. NaN with a unit kPa gives " [kPa]".
  if (aIncludeUnit && m_displayUnit)
    text = QStringLiteral("%1 [%2]").arg(text, m_displayUnit->Shortcut);
  if (aIncludePrefix)
    text = QStringLiteral("%1: %2").arg(Shortcut(), text);
  return text;
}

QString TPropertyDefinition::GetPropertyDisplayName(TParameterDisplayStyle aDisplayMode, bool aAddUnit,
                                                    TUnitDisplayStyle aUnitDisplayMode) const
{
  QString caption;
  switch (aDisplayMode) {
  case cdName:
    caption = Name();
    break;
  case cdShortcut:
    caption = Shortcut();
    break;
  case cdNameShortcut:
    caption = QStringLiteral("%1, %2").arg(Name(), Shortcut());
    break;
  case cdShortcutName:
    caption = QStringLiteral("%1, %2").arg(Shortcut(), Name());
    break;
  // Another style leaves the caption empty, yet the unit may still be added below.
  default:
    break;
  }
  // Text and dictionary properties get no unit, even when a display unit is set.
  if (m_propertyType == lptNumber && aAddUnit && m_displayUnit)
    caption = QStringLiteral("%1 [%2]").arg(caption, m_displayUnit->GetDisplayName(aUnitDisplayMode));
  return caption;
}

QString TPropertyDefinition::GetPropertyDisplayName(const TParameterDisplaySettings &aDisplaySettings) const
{
  return GetPropertyDisplayName(aDisplaySettings.DispalyMode, aDisplaySettings.DisplayUnit,
                                aDisplaySettings.DisplayUnitMode);
}

void TPropertyDefinition::SetDisplaySettings(int aDisplaySymbol, TColor aSymbolColor, double aSymbolSize,
                                             bool aSymbolFilled, TColor aLineColor, double aLineWidth,
                                             bool aLineVisible)
{
  // The symbol fields are written directly, so a new symbol, colour, size or fill does not by
  // itself make Changed() true.
  m_displaySymbol = aDisplaySymbol;
  m_symbolColor = aSymbolColor;
  m_symbolSize = aSymbolSize;
  m_symbolFilled = aSymbolFilled;
  m_lineSettings.SetColor(aLineColor);
  m_lineSettings.SetWidth(aLineWidth);
  m_lineSettings.SetVisible(aLineVisible);
}

void TPropertyDefinition::SetupAxis(TChartAxis *aAxis, const TParameterDisplaySettings *aTitleConfig) const
{
  if (!aAxis)
    return;
  // The limits are passed as stored, so a NaN limit reaches the axis as NaN; only the grid step is
  // replaced, by 0.
  aAxis->SetMinMax(m_minimum, m_maximum);
  aAxis->Increment = std::isnan(m_gridStep) ? 0.0 : m_gridStep;
  aAxis->Logarithmic = Logarithmic;
  const TParameterDisplaySettings byName(-1, cdName, false, true, false, udShort);
  aAxis->Title = GetPropertyDisplayName(aTitleConfig ? *aTitleConfig : byName);
}

void TPropertyDefinition::SetupGraphLine(TChartSeries *aSeries) const
{
  if (!aSeries)
    return;
  aSeries->Pen.setColor(ColorToQColor(m_lineSettings.Color()));
  // Line width and symbol size are kept in millimetres and converted with the current screen's
  // resolution, so the pixel sizes hold only for that screen.
  aSeries->Pen.setWidth(millimetresToPixels(m_lineSettings.Width()));
  aSeries->PointColor = ColorToQColor(m_symbolColor);
  aSeries->PointStyle = SymbolShape();
  aSeries->PointSize = millimetresToPixels(m_symbolSize);
  aSeries->LineVisible = m_lineSettings.Visible();
}

TChartPointStyle TPropertyDefinition::SymbolShape() const
{
  return symbolShape(m_displaySymbol);
}

void TPropertyDefinition::SetPropertyID(int value)
{
  if (value == m_propertyID)
    return;
  m_propertyID = value;
  markChanged();
  // The list's index is keyed by this ID; without the call the definition would still be found
  // under its old number. A definition not yet in a list has no owner to tell.
  if (m_owner)
    m_owner->indexStale();
}

void TPropertyDefinition::SetPropertyType(TPropertyType value)
{
  setMarked(m_propertyType, value);
}

void TPropertyDefinition::SetUnitGroup(const TUnitGroup *value)
{
  // Returning early for the same group keeps the chosen display unit, which the reset below would
  // otherwise replace with the base unit.
  if (value == m_unitGroup)
    return;
  m_unitGroup = value;
  m_displayUnit = value ? value->BaseUnit() : nullptr;
  markChanged();
}

void TPropertyDefinition::SetDisplayUnit(const TUnitDefinition *value)
{
  if (!m_unitGroup)
    return;
  // A null unit also ends up here, so passing null selects the base unit rather than clearing the
  // display unit.
  if (!unitInGroup(m_unitGroup, value)) {
    m_displayUnit = m_unitGroup->BaseUnit();
    return;
  }
  if (value != m_displayUnit) {
    m_displayUnit = value;
    markChanged();
  }
}

void TPropertyDefinition::SetPrecision(int value)
{
  // Stored without a range check; FloatValueToString and padExponent limit the value when they use
  // it.
  setMarked(m_precision, value);
}

void TPropertyDefinition::SetMinimum(double value)
{
  // Picks the double overload of setMarked. A plain comparison would find NaN different from NaN
  // and mark the definition at every call.
  setMarked(m_minimum, value);
}

void TPropertyDefinition::SetMaximum(double value)
{
  setMarked(m_maximum, value);
}

void TPropertyDefinition::SetGridStep(double value)
{
  setMarked(m_gridStep, value);
}

void TPropertyDefinition::SetSystemProperty(bool value)
{
  setMarked(m_systemProperty, value);
}

void TPropertyDefinition::SetDisplaySymbol(int value)
{
  setMarked(m_displaySymbol, value);
}

void TPropertyDefinition::SetSymbolColor(TColor value)
{
  setMarked(m_symbolColor, value);
}

void TPropertyDefinition::SetSymbolSize(double value)
{
  setMarked(m_symbolSize, value);
}

void TPropertyDefinition::SetSymbolFilled(bool value)
{
  setMarked(m_symbolFilled, value);
}

void TPropertyDefinition::SetValidFor(const TDBDataTypes &value)
{
  setMarked(m_validFor, value);
}

void TPropertyDefinition::SetMeanCalculationMethod(TMeanCalculationMethod value)
{
  setMarked(m_meanCalculationMethod, value);
}

void TPropertyDefinition::SetDefaultMeanDataSource(TParameterCharacteristicSource value)
{
  setMarked(m_defaultMeanDataSource, value);
}

bool TPropertyDefinition::Changed() const
{
  return m_ownChanged || TBasicDictionaryValue::Changed() || m_lineSettings.Changed;
}

void TPropertyDefinition::SetChanged(bool value)
{
  // Three separate flags feed Changed(), so all three are written together; clearing just one
  // could leave the definition reported as changed.
  TBasicDictionaryValue::SetChanged(value);
  m_ownChanged = value;
  m_lineSettings.Changed = value;
}

void TPropertyDefinition::overwrite(TPropertyType type, const TUnitGroup *group, const TUnitDefinition *unit,
                                    double min, double max, double step, int precision, bool system,
                                    const TDBDataTypes &validFor)
{
  // Bypassing the setters keeps the given unit from being reset along with the group and leaves
  // the change flag alone. Symbol, line and mean-value settings are not touched.
  m_propertyType = type;
  m_unitGroup = group;
  m_displayUnit = unit;
  m_minimum = min;
  m_maximum = max;
  m_gridStep = step;
  m_precision = precision;
  m_systemProperty = system;
  m_validFor = validFor;
}

// TPropertyDefinitions ---------------------------------------------------------------------------

TPropertyDefinitions::TPropertyDefinitions(bool aCreateDefault)
{
  if (aCreateDefault)
    CreateDefault();
}

TPropertyDefinitions::~TPropertyDefinitions() = default;

TPropertyDefinition *TPropertyDefinitions::Get(int index) const
{
  // The list keeps ownership. Definitions are allocated one by one, so a pointer stays valid while
  // others are added or removed, until its own definition is deleted or the list is cleared.
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

TPropertyDefinition *TPropertyDefinitions::Append(std::unique_ptr<TPropertyDefinition> item)
{
  // The item must not be null. The owner is set so that a later change of its ID reaches this
  // list's index.
  item->m_owner = this;
  m_items.push_back(std::move(item));
  TPropertyDefinition *added = m_items.back().get();
  // try_emplace keeps an existing entry, so a second definition with the same ID does not displace
  // the first. A stale index is left alone, as the next rebuild picks up the new item.
  if (m_indexValid)
    m_index.try_emplace(added->PropertyID(), added);
  return added;
}

void TPropertyDefinitions::Delete(int index)
{
  if (index < 0 || index >= Count())
    return;
  m_items.erase(m_items.begin() + index);
  // Erasing just one index entry would not do: if two definitions share ID 7 and the first goes,
  // lookups must now find the second, which only a rebuild brings in.
  indexStale();
}

void TPropertyDefinitions::Clear()
{
  m_items.clear();
  m_index.clear();
  // An empty index matches an empty list, so no rebuild is needed even if the index was stale
  // before.
  m_indexValid = true;
}

void TPropertyDefinitions::rebuildIndex() const
{
  // Runs from const lookups, which is why the index members are mutable. Going through the items
  // in list order with try_emplace lets the first holder of an ID win, as in Append.
  m_index.clear();
  m_index.reserve(m_items.size());
  for (const auto &item : m_items)
    m_index.try_emplace(item->PropertyID(), item.get());
  m_indexValid = true;
}

TPropertyDefinition *TPropertyDefinitions::AddItem(
    int aParameterID, const QString &aParameterName, const QString &aParameterShortcut,
    TPropertyType aParameterType, bool aSystem, const TDBDataTypes &aValidFor, const TUnitGroup *aUnitGroup,
    const TUnitDefinition *aDisplayUnit, double aMin, double aMax, double aGridStep, int aPrecision)
{
  TPropertyDefinition *definition = GetPropertyByID(aParameterID);
  if (!definition)
    return Append(std::make_unique<TPropertyDefinition>(aParameterID, aParameterName, aParameterShortcut,
                                                        aParameterType, aUnitGroup, aDisplayUnit, aMin, aMax,
                                                        aGridStep, aPrecision, aSystem, aValidFor));
  // Has no effect, since the definition was found under this very ID; the index stays valid.
  definition->SetPropertyID(aParameterID);
  definition->SetDefaultName(aParameterName);
  definition->SetDefaultShortcut(aParameterShortcut);
  definition->overwrite(aParameterType, aUnitGroup, aDisplayUnit, aMin, aMax, aGridStep, aPrecision, aSystem,
                        aValidFor);
  return definition;
}

TPropertyDefinition *TPropertyDefinitions::GetPropertyByID(int aPropertyID) const
{
  // Rebuilding only on demand means a run of deletions or ID changes costs one pass over the list,
  // at the next lookup.
  if (!m_indexValid)
    rebuildIndex();
  const auto found = m_index.find(aPropertyID);
  return found == m_index.end() ? nullptr : found->second;
}

QString TPropertyDefinitions::GetPropertyDisplayName(int aParameterID, TParameterDisplayStyle aDisplayMode,
                                                     bool aAddUnit, TUnitDisplayStyle aUnitDisplayMode) const
{
  const TPropertyDefinition *definition = GetPropertyByID(aParameterID);
  return definition ? definition->GetPropertyDisplayName(aDisplayMode, aAddUnit, aUnitDisplayMode)
                    : QString();
}

int TPropertyDefinitions::GetNextPropertyID() const
{
  // Starting from 0 ignores negative IDs such as the default -1. An empty list or a largest ID of
  // 512 gives 1000; IDs 1000 and 1002 give 1003, so the gap is not reused.
  int largest = 0;
  for (const auto &item : m_items)
    largest = std::max(largest, item->PropertyID());
  return std::max(1000, largest + 1);
}

void TPropertyDefinitions::FillList(TPropertyTypes aTypes, TDBDataType aDataKind,
                                    TItemList<TPropertyDefinition> *aTarget,
                                    const std::vector<const TPropertyDefinition *> *aExcluded,
                                    const TFavoriteList *aFavorites, TParameterDisplayStyle aDisplayMode,
                                    bool aAddUnit, TUnitDisplayStyle aUnitDisplayMode,
                                    TParameterDirection aDirection) const
{
  if (!aTarget)
    return;
  for (const auto &item : m_items) {
    TPropertyDefinition *definition = item.get();
    // An empty type list lets nothing through.
    if (std::find(aTypes.begin(), aTypes.end(), definition->PropertyType()) == aTypes.end())
      continue;
    if (!definition->ValidFor().Contains(aDataKind))
      continue;
    // The target is not cleared first, so several calls can gather into one list; this check stops
    // a definition from being added twice.
    if (std::any_of(aTarget->begin(), aTarget->end(),
                    [definition](const auto &entry) { return entry.object == definition; }))
      continue;
    // A null exclusion list or null favourites list switches that filter off.
    if (aExcluded && std::find(aExcluded->begin(), aExcluded->end(), definition) != aExcluded->end())
      continue;
    if (aFavorites && !aFavorites->IsFavorite(definition->PropertyID()))
      continue;
    // Asking for poBoth accepts every direction; any other value needs an exact match.
    if (aDirection != poBoth && definition->Direction != aDirection)
      continue;
    aTarget->push_back(
        {definition->GetPropertyDisplayName(aDisplayMode, aAddUnit, aUnitDisplayMode), definition});
  }
}

void TPropertyDefinitions::Assign(const TPropertyDefinitions *aSource)
{
  if (!aSource || aSource == this)
    return;
  m_languageID = aSource->m_languageID;
  // Goes backwards because Delete moves the later items down; counting up would skip the one after
  // each removal.
  for (int i = Count() - 1; i >= 0; --i)
    if (!aSource->GetPropertyByID(m_items[std::size_t(i)]->PropertyID()))
      Delete(i);
  for (const auto &from : aSource->m_items) {
    // After the deletions above, the first lookup rebuilds the index at most once; Append then
    // keeps it valid. If the source holds an ID twice, both copies go onto the same definition and
    // the later one wins.
    TPropertyDefinition *own = GetPropertyByID(from->PropertyID());
    if (!own)
      own = AddItem(from->PropertyID(), from->DefaultName(), from->DefaultShortcut(), from->PropertyType(),
                    from->SystemProperty(), from->ValidFor(), from->UnitGroup(), from->DisplayUnit(),
                    from->Minimum(), from->Maximum(), from->GridStep(), from->Precision());
    // AddItem takes only names and structure, so a new definition also needs this call to get its
    // symbol, line settings and change flag.
    own->Assign(from.get());
  }
}

void TPropertyDefinitions::SetLanguageID(int value)
{
  if (value == m_languageID)
    return;
  m_languageID = value;
  for (const auto &item : m_items)
    item->LanguageID = value;
}

bool TPropertyDefinitions::Changed() const
{
  // Only definitions still in the list are asked: an empty list gives false, and Delete leaves no
  // mark of its own.
  return std::any_of(m_items.begin(), m_items.end(), [](const auto &item) { return item->Changed(); });
}

void TPropertyDefinitions::SetChanged(bool value)
{
  for (const auto &item : m_items)
    if (item->Changed() != value)
      item->SetChanged(value);
}
