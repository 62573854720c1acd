/*
 * Holds header fields whose value lies in one of three stores chosen by the field's type: a text,
 * a number or a three-state boolean. Dates share the numeric store as day numbers, and numbers are
 * kept in native units and converted only when read or set through a display unit. SetNativeValue
 * compares, notifies and marks the change, whereas LoadFromXML, InsertValue, CleanValues and
 * RestoreState write the stores directly and notify nobody. Dictionary and translation are linked
 * by pointer and not owned. THeaderFields owns its fields and finds, sorts and saves them.
 */
#include "HeaderField.h"

#include "HeaderDictionaries.h"
#include "NumberText.h"
#include "UnitsOfMeasure.h"
#include "XmlDom.h"

#include <QMutex>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The date-time number 0 is 30 December 1899.
const QDate kDateTimeEpoch(1899, 12, 30);

// Guards the override below, which any thread may read through SystemDateLocale().
QMutex gLocaleMutex;
std::optional<QLocale> gLocaleOverride;

// NaN stands for "no value" and is unequal even to itself, so two empty numbers need this test to
// count as the same.
bool bothNaN(double a, double b)
{
  return std::isnan(a) && std::isnan(b);
}

// Delphi-like rounding of a stored number to an integer: halves to even, clamped to the range.
int roundToInt(double value)
{
  if (std::isnan(value))
    return 0;
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The limits are tested before the
  // cast because converting an out-of-range double to int is undefined.
  const double r = numtext::roundHalfEven(value, 0);
  if (r >= double(INT_MAX))
    return INT_MAX;
  if (r <= double(INT_MIN))
    return INT_MIN;
  return int(r);
}

// The first separator character of a date format such as "dd.MM.yyyy" or "M/d/yy".
QChar formatSeparator(const QString &format)
{
  for (QChar c : format) {
    if (!c.isLetter() && c != u'\'')
      return c;
  }
  return u'/';
}

// Years of one or two digits go into the hundred years from 50 before the current year to 49 after
// it. If the current year is 2030, 79 becomes 2079, while 80 gives 2080, which is past the limit,
// and so becomes 1980. Longer years are taken as written.
int expandYear(int year, int digits)
{
  if (digits > 2)
    return year;
  const int now = QDate::currentDate().year();
  int full = (now / 100) * 100 + year;
  if (full > now + 49)
    full -= 100;
  else if (full < now - 50)
    full += 100;
  return full;
}

} // namespace

QLocale SystemDateLocale()
{
  QMutexLocker lock(&gLocaleMutex);
  return gLocaleOverride ? *gLocaleOverride : QLocale::system();
}

void SetSystemDateLocaleOverride(std::optional<QLocale> locale)
{
  QMutexLocker lock(&gLocaleMutex);
  gLocaleOverride = std::move(locale);
}

double DateToDateTimeNumber(const QDate &date)
{
  // An invalid date becomes NaN, the same mark an empty number has.
  if (!date.isValid())
    return kNaN;
  return double(kDateTimeEpoch.daysTo(date));
}

QDate DateTimeNumberToDate(double value)
{
  // The bound also keeps the cast to a whole number of days in range. The fraction, a time of day,
  // is dropped: 2.75 gives 1 January 1900.
  if (!std::isfinite(value) || std::fabs(value) > 1e7)
    return {};
  return kDateTimeEpoch.addDays(qint64(std::trunc(value)));
}

// Reads two or three numbers in the order the format gives them, and writes to date only on
// success, so a caller can try several formats in turn on the same variable.
bool TryReadDate(const QString &text, const QString &format, QChar separator, QDate &date)
{
  // Order of day, month and year as they first appear in the format.
  const qsizetype posD = format.indexOf(u'd'), posM = format.indexOf(u'M'), posY = format.indexOf(u'y');
  if (posD < 0 || posM < 0 || posY < 0)
    return false;
  std::vector<std::pair<qsizetype, char>> order{{posD, 'd'}, {posM, 'M'}, {posY, 'y'}};
  std::sort(order.begin(), order.end());

  const QStringList parts = text.trimmed().split(separator);
  if (parts.size() != 2 && parts.size() != 3)
    return false;
  int day = 0, month = 0, year = QDate::currentDate().year();
  int partIndex = 0;
  // A missing year is skipped without using up a part: for "yyyy-MM-dd" the text "03-05" gives
  // month 3 and day 5 of the current year.
  for (const auto &[pos, kind] : order) {
    if (kind == 'y' && parts.size() == 2)
      continue; // a date without its year
    const QString part = parts[partIndex++].trimmed();
    bool ok = false;
    const int number = part.toInt(&ok);
    // toInt accepts a sign, so signs are refused here; a part must consist of digits.
    if (!ok || part.isEmpty() || part.startsWith(u'-') || part.startsWith(u'+'))
      return false;
    if (kind == 'd')
      day = number;
    else if (kind == 'M')
      month = number;
    else
      year = expandYear(number, int(part.size()));
  }
  // QDate checks the combination, so 31 April is refused, and 29 February without a year is
  // accepted only in a leap year.
  const QDate result(year, month, day);
  if (!result.isValid())
    return false;
  date = result;
  return true;
}

// THeaderField -------------------------------------------------------------------------------------

THeaderField::THeaderField(int ID, int ListID, const QString &Name, const QString &DisplayName,
                           const QString &StoreName, TValueType ValueType, THeaderFields *Parent,
                           int Precision)
    : ID(ID), ListID(ListID), Name(Name), StoreName(StoreName), ValueType(ValueType), Parent(Parent),
      Precision(Precision), MinValue(kNaN), MaxValue(kNaN), FDisplayName(DisplayName),
      FTableDescription(DisplayName), FNativeValue(kNaN), FBoolValue(tbFalse)
{
}

// The dictionary and the translation belong to whoever linked them.
THeaderField::~THeaderField() = default;

QString THeaderField::DisplayName() const
{
  // A linked translation wins even when its text is empty.
  return Translation ? Translation->Name() : FDisplayName;
}

QString THeaderField::TableDescription() const
{
  const QString text = Translation ? Translation->TableDescription() : FTableDescription;
  return text.isEmpty() ? DisplayName() : text;
}

void THeaderField::SetTableDescription(const QString &value)
{
  if (Translation)
    Translation->SetTableDescription(value);
  else
    FTableDescription = value;
}

double THeaderField::FloatValue() const
{
  // The native value is the display value times the coefficient: with a coefficient of 1000, a
  // stored 2500 reads as 2.5, and SetFloatValue turns 2.5 back into 2500. Without a group or unit
  // the stored number is used as it is.
  if (UnitGroup && DisplayUnit && !std::isnan(FNativeValue))
    return FNativeValue / DisplayUnit->Coefficient;
  return FNativeValue;
}

void THeaderField::SetFloatValue(double value)
{
  if (!std::isnan(value) && UnitGroup && DisplayUnit)
    value *= DisplayUnit->Coefficient;
  SetNativeValue(value);
}

void THeaderField::SetNativeValue(double value)
{
  // Setting the same number again neither calls the handler nor marks a change.
  if (bothNaN(value, FNativeValue) || value == FNativeValue)
    return;
  // Called before the new value is stored, so a handler that looks at the field still finds the
  // old one. The number passed is in native units.
  if (OnChangeFloatValue)
    OnChangeFloatValue(ID, value);
  FNativeValue = value;
  FChanged = true;
}

QString THeaderField::Value() const
{
  // With no item chosen the field keeps the text it was given (a value read from a file), so
  // saving it again does not lose it.
  if (!FDictionary || FDictionaryDBIndex == -1)
    return FValue;
  // The name is asked for each time, so it follows a language switch of the dictionary. An ID that
  // is no longer in the dictionary gives an empty text, not the stored one.
  const THeaderFieldDictionaryItem *item = FDictionary->GetItemByID(FDictionaryDBIndex);
  return item ? item->Name() : QString();
}

void THeaderField::SetValue(const QString &value)
{
  switch (ValueType) {
  case vaString:
    if (value != FValue) {
      FValue = value;
      FChanged = true;
    }
    break;
  // Text that is neither word nor empty leaves the state as it was.
  case vaTrue:
    if (value.compare(u"true", Qt::CaseInsensitive) == 0)
      SetBoolValue(TTriBoolValue(tbTrue));
    else if (value.compare(u"false", Qt::CaseInsensitive) == 0)
      SetBoolValue(TTriBoolValue(tbFalse));
    else if (value.isEmpty())
      SetBoolValue(TTriBoolValue(tbUnknown));
    break;
  case vaDate: {
    const QLocale locale = SystemDateLocale();
    const QString systemFormat = locale.dateFormat(QLocale::ShortFormat);
    QDate date;
    // The system format goes first, then the two with the year in front. With "dd.MM.yyyy" as the
    // system format, "2030.03.05" fails at first because 2030 is no day, and the last attempt
    // reads it.
    if (TryReadDate(value, systemFormat, formatSeparator(systemFormat), date) ||
        TryReadDate(value, QStringLiteral("yyyy-MM-dd"), u'-', date) ||
        TryReadDate(value, QStringLiteral("yyyy.MM.dd"), u'.', date))
      SetNativeValue(DateToDateTimeNumber(date));
    else
      FValue = value; // kept so that the user still sees what was typed
    break;
  }
  default:
    break; // numbers are set through FloatValue
  }
}

void THeaderField::SetBoolValue(TTriBoolValue value)
{
  if (value == FBoolValue)
    return;
  FBoolValue = value;
  FChanged = true;
}

void THeaderField::SetDictionaryDBIndex(int value)
{
  if (!FDictionary || value == FDictionaryDBIndex)
    return;
  // The item's name and shortcut are copied into the field, so both remain if the dictionary is
  // unlinked later. An unknown ID clears them and counts as choosing nothing.
  if (const THeaderFieldDictionaryItem *item = FDictionary->GetItemByID(value)) {
    FValue = item->Name();
    Shortcut = item->Shortcut();
    FDictionaryDBIndex = value;
  } else {
    FValue.clear();
    Shortcut.clear();
    FDictionaryDBIndex = -1;
  }
  FChanged = true;
}

void THeaderField::SetDictionary(THeaderFieldDictionaryItems *value)
{
  FDictionary = value;
  FIsDictionary = value != nullptr;
}

void THeaderField::SetCanEmpty(bool value)
{
  if (value == FCanEmpty)
    return;
  FCanEmpty = value;
  if (value && std::isnan(FNativeValue))
    FNativeValue = 0.0;
}

QString THeaderField::AsString() const
{
  switch (ValueType) {
  case vaString:
    return Value();
  case vaTrue:
    return FBoolValue.ToString();
  case vaDate: {
    const double number = FloatValue();
    // Without a date number, the text that was typed but could not be read is shown.
    if (std::isnan(number))
      return FValue;
    const QDate date = DateTimeNumberToDate(number);
    return date.isValid() ? SystemDateLocale().toString(date, QLocale::ShortFormat) : QString();
  }
  case vaDouble:
    // The precision is clamped, so -1 gives no decimals.
    return numtext::formatFixed(FloatValue(), std::clamp(Precision, 0, 30));
  default:
    return {};
  }
}

int THeaderField::AsInteger() const
{
  if (IsEmpty())
    return 0;
  switch (ValueType) {
  case vaString: {
    bool ok = false;
    const int number = Value().toInt(&ok);
    return ok ? number : 0;
  }
  case vaTrue:
    return FBoolValue.ToInt();
  case vaDate:
  case vaDouble:
    // Rounds the native value, not the one in the display unit.
    return roundToInt(FNativeValue);
  default:
    return 0;
  }
}

QString THeaderField::BoolToString() const
{
  if (ValueType != vaTrue)
    return {};
  if (FBoolValue == TTriBoolValue(tbFalse))
    return QStringLiteral("-");
  if (FBoolValue == TTriBoolValue(tbTrue))
    return QStringLiteral("+");
  return {};
}

QString THeaderField::UnitShortcut() const
{
  return DisplayUnit ? DisplayUnit->Shortcut : QString();
}

const THeaderFieldDictionaryItem *THeaderField::DictionaryValue() const
{
  return FDictionary ? FDictionary->GetItemByID(FDictionaryDBIndex) : nullptr;
}

int THeaderField::ListIndex() const
{
  // FDictionaryDBIndex is an item ID, not a position; the position is looked up here and is -1
  // when nothing is chosen.
  return FDictionary ? FDictionary->ListIndex(FDictionaryDBIndex) : -1;
}

double THeaderField::GetValue(int unitIndex) const
{
  if (std::isnan(FNativeValue) || !UnitGroup)
    return FNativeValue;
  // Like FloatValue, but for a unit the caller picks; an unknown index gives the native value.
  const TUnitDefinition *unit = UnitGroup->GetUnitDefinition(unitIndex);
  return unit ? FNativeValue / unit->Coefficient : FNativeValue;
}

void THeaderField::InsertValue(double value, int unitIndex)
{
  // Zero, NaN and values without a known unit are stored unconverted; others are converted to unit
  // 0. Neither the handler nor the change mark is involved.
  if (std::isnan(value) || value == 0.0 || !UnitGroup || !UnitGroup->GetUnitDefinition(unitIndex))
    FNativeValue = value;
  else
    FNativeValue = UnitGroup->ConvertUnit(unitIndex, 0, value);
}

void THeaderField::SetMinMax(double min, double max)
{
  // A NaN limit compares with nothing, so the two are swapped only when both are numbers.
  if (!std::isnan(min) && !std::isnan(max) && min > max)
    std::swap(min, max);
  MinValue = min;
  MaxValue = max;
}

bool THeaderField::Verify(double) const
{
  return false;
}

void THeaderField::CleanValues()
{
  FValue.clear();
  FNativeValue = kNaN;
  // A cleaned boolean is unknown, whereas a newly made field starts as false.
  FBoolValue = TTriBoolValue(tbUnknown);
  FDictionaryDBIndex = -1;
}

THeaderField::TState THeaderField::State() const
{
  return {FNativeValue, FValue, FBoolValue, FDictionaryDBIndex, Shortcut, FChanged};
}

void THeaderField::RestoreState(const TState &state)
{
  FNativeValue = state.NativeValue;
  FValue = state.Value;
  FBoolValue = state.BoolValue;
  FDictionaryDBIndex = state.DictionaryDBIndex;
  Shortcut = state.Shortcut;
  // The change mark goes back as well, so undoing an edit also undoes the mark it left.
  FChanged = state.Changed;
}

void THeaderField::AssignFieldValue(const THeaderField *source)
{
  if (!source)
    return;
  // The source's type picks the store to copy. Text goes through SetValue, so a target of another
  // type reads it by its own rules. The setters mark a change only when the value differs.
  switch (source->ValueType) {
  case vaString:
    SetValue(source->Value());
    break;
  case vaTrue:
    SetBoolValue(source->BoolValue());
    break;
  case vaDate:
  case vaDouble:
    SetNativeValue(source->NativeValue());
    break;
  default:
    break;
  }
}

void THeaderField::AssignField(const THeaderField *source)
{
  if (!source)
    return;
  ID = source->ID;
  ListID = source->ListID;
  Name = source->Name;
  FDisplayName = source->FDisplayName;
  StoreName = source->StoreName;
  FTableDescription = source->FTableDescription;
  // The copy points to the source's group, not to the list that holds it, which lets
  // SortListByGroupAndListID order fields gathered from several groups.
  Parent = source->Parent;
  Precision = source->Precision;
  UnitGroup = source->UnitGroup;
  DisplayUnit = source->DisplayUnit;
  ReadOnlyField = source->ReadOnlyField;
  MinValue = source->MinValue;
  MaxValue = source->MaxValue;
  FCanEmpty = source->FCanEmpty;
  OnChangeFloatValue = source->OnChangeFloatValue;
  // Must come last: the ID and handler are already the source's, so a number that differs is
  // reported to that handler under the new ID.
  AssignFieldValue(source);
}

void THeaderField::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  const xml::Attribute *attribute = element->findAttribute(u"Value");
  if (!attribute)
    return; // an absent attribute leaves the current value
  const QString text = attribute->value();
  switch (ValueType) {
  case vaString:
    FValue = text;
    break;
  case vaTrue: {
    // Digits and words are both understood; anything else, an empty text included, means unknown.
    const QString word = text.trimmed();
    if (word == u"0" || word.compare(u"false", Qt::CaseInsensitive) == 0)
      FBoolValue = TTriBoolValue(tbFalse);
    else if (word == u"1" || word.compare(u"true", Qt::CaseInsensitive) == 0)
      FBoolValue = TTriBoolValue(tbTrue);
    else
      FBoolValue = TTriBoolValue(tbUnknown);
    break;
  }
  case vaDate:
  case vaDouble:
    // A blank attribute means no value and must not turn into 0. The number is in native units, as
    // SaveToXML writes it.
    FNativeValue = text.trimmed().isEmpty() ? kNaN : numtext::readFloat(text, 0.0);
    break;
  default:
    break;
  }
}

void THeaderField::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setAttribute(QStringLiteral("ID"), QString::number(ID));
  QString text;
  switch (ValueType) {
  case vaTrue:
    text = QString::number(int(FBoolValue.Value));
    break;
  case vaDate:
  case vaDouble:
    text = numtext::formatFloat(FNativeValue);
    break;
  default:
    // Value() gives the chosen dictionary item's name, so the file holds the text and not the
    // item's ID.
    text = Value();
    break;
  }
  element->setAttribute(QStringLiteral("Value"), text);
}

// THeaderFields ------------------------------------------------------------------------------------

THeaderFields::THeaderFields(TTestHeader *Parent, int ID, const QString &ListDescription)
    : Parent(Parent), ID(ID), ListDescription(ListDescription)
{
}

THeaderFields::~THeaderFields() = default;

int THeaderFields::Add(std::unique_ptr<THeaderField> field)
{
  FItems.push_back(std::move(field));
  return int(FItems.size()) - 1;
}

THeaderField *THeaderFields::AddItem(int ID, int ListID, const QString &Name, const QString &DisplayName,
                                     const QString &StoreName, TValueType ValueType, int Precision)
{
  // The new field gets this list as its Parent. No search for a duplicate ID is made; GetItemByID
  // returns the first match in the current order.
  auto field =
      std::make_unique<THeaderField>(ID, ListID, Name, DisplayName, StoreName, ValueType, this, Precision);
  THeaderField *result = field.get();
  Add(std::move(field));
  return result;
}

THeaderField *THeaderFields::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

THeaderField *THeaderFields::GetItemByID(int ID) const
{
  for (const auto &field : FItems)
    if (field->ID == ID)
      return field.get();
  return nullptr;
}

THeaderField *THeaderFields::GetItemByName(const QString &name) const
{
  for (const auto &field : FItems)
    if (field->Name == name)
      return field.get();
  return nullptr;
}

bool THeaderFields::Delete(THeaderField *field)
{
  // Compares addresses, so a field of another list is refused. Erasing destroys the field, and
  // pointers to it become invalid.
  const auto it =
      std::find_if(FItems.begin(), FItems.end(), [field](const auto &item) { return item.get() == field; });
  if (it == FItems.end())
    return false;
  FItems.erase(it);
  return true;
}

int THeaderFields::GetNextID() const
{
  int result = 0;
  for (const auto &field : FItems)
    result = std::max(result, field->ID);
  return result;
}

int THeaderFields::GetNextListID() const
{
  int result = 0;
  for (const auto &field : FItems)
    result = std::max(result, field->ListID);
  return result;
}

void THeaderFields::CleanValues()
{
  for (const auto &field : FItems)
    field->CleanValues();
}

void THeaderFields::SortList()
{
  // Stable, so fields with equal ListID keep their order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto &a, const auto &b) { return a->ListID < b->ListID; });
}

void THeaderFields::SortListByGroupAndListID()
{
  // The group comes from each field's own Parent, not from this list; a field without one counts
  // as group 0.
  auto groupID = [](const THeaderField &field) { return field.Parent ? field.Parent->ID : 0; };
  std::stable_sort(FItems.begin(), FItems.end(), [&](const auto &a, const auto &b) {
    const int ga = groupID(*a), gb = groupID(*b);
    return ga != gb ? ga < gb : a->ListID < b->ListID;
  });
}

void THeaderFields::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setAttribute(QStringLiteral("ID"), QString::number(ID));
  element->setAttribute(QStringLiteral("Name"), ListDescription);
  // Fields without a value are left out of the file altogether.
  for (const auto &field : FItems)
    if (!field->IsEmpty())
      field->SaveToXML(element->addChild(QStringLiteral("HeaderField")));
}
