#pragma once
// One typed field of a test header and one group of such fields. Numbers are held in the base
// unit of their unit group and converted for display only; dates are date-time numbers (days since
// 30 December 1899, time of day as the fraction).
#include "SharedTypes.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TUnitGroup;
class TUnitDefinition;
class THeaderFields;
class TTestHeader;
class THeaderFieldDictionaryItems;
class THeaderFieldDictionaryItem;
class THeaderFieldTranslation;
namespace xml
{
class Element;
}

// The value type of a field; the numbers are stored (field translations), so they never change.
enum TValueType : int { vaString = 6, vaTrue = 9, vaDate = 17, vaDouble = 21 };

// Called before a field stores a new number; the handler may replace the value.
using TChangeFloatValue = std::function<void(int AFieldID, double &AValue)>;

// The locale whose short date format header dates are read and shown in: the user's own
// (QLocale::system()) unless an override is set. QLocale::setDefault does not reach system(), so
// tests fix the date format through the override.
QLocale SystemDateLocale();
// std::nullopt goes back to the user's locale.
void SetSystemDateLocaleOverride(std::optional<QLocale> locale);

// Date-time numbers of the model and calendar dates.
double DateToDateTimeNumber(const QDate &date);
// Invalid date for NaN or a number outside the calendar.
QDate DateTimeNumberToDate(double value);
// Reads a date whose day, month and year stand in the order of `format` (d, M and y as in Qt
// formats), separated by `separator`; a missing year is the current one, two-digit years fall in
// the window of 50 years either side of today. False when the text is not such a date.
bool TryReadDate(const QString &text, const QString &format, QChar separator, QDate &date);

class THeaderField
{
public:
  THeaderField(int ID, int ListID, const QString &Name, const QString &DisplayName, const QString &StoreName,
               TValueType ValueType, THeaderFields *Parent, int Precision);
  THeaderField(const THeaderField &) = delete;
  THeaderField &operator=(const THeaderField &) = delete;
  ~THeaderField();

  // Captions: through the linked translation when there is one.
  QString DisplayName() const;
  // The field's own caption, whatever the translation says.
  const QString &OwnDisplayName() const { return FDisplayName; }
  void SetDisplayName(const QString &value) { FDisplayName = value; }
  QString TableDescription() const;
  void SetTableDescription(const QString &value);

  // Number in the display unit.
  double FloatValue() const;
  void SetFloatValue(double value);
  // Number in the base unit (or date-time number).
  double NativeValue() const { return FNativeValue; }
  void SetNativeValue(double value);

  // Text of a text field (the chosen dictionary item's name when a dictionary is linked), or the
  // text of a date that could not be read.
  QString Value() const;
  // Input as text, interpreted by the value type.
  void SetValue(const QString &value);

  TTriBoolValue BoolValue() const { return FBoolValue; }
  void SetBoolValue(TTriBoolValue value);

  int DictionaryDBIndex() const { return FDictionaryDBIndex; }
  void SetDictionaryDBIndex(int value);
  THeaderFieldDictionaryItems *Dictionary() const { return FDictionary; }
  void SetDictionary(THeaderFieldDictionaryItems *value);
  bool IsDictionary() const { return FIsDictionary; }

  bool CanEmpty() const { return FCanEmpty; }
  void SetCanEmpty(bool value);
  bool Changed() const { return FChanged; }
  void SetChanged(bool value) { FChanged = value; }

  QString AsString() const;
  int AsInteger() const;
  bool IsEmpty() const { return AsString().isEmpty(); }
  // "+", "-" or empty for tri-state fields.
  QString BoolToString() const;
  QString UnitShortcut() const;
  const THeaderFieldDictionaryItem *DictionaryValue() const;
  int ListIndex() const;

  // The number in the unit at that index of the unit group.
  double GetValue(int unitIndex) const;
  // Stores a number given in the unit at that index; no event, no change mark.
  void InsertValue(double value, int unitIndex);
  void SetMinMax(double min, double max);
  bool Verify(double value) const;
  void CleanValues();
  // Everything an edit of the value can change, to put the field back as it was (an editor's
  // Cancel); no event runs on the way back.
  struct TState {
    double NativeValue;
    QString Value;
    TTriBoolValue BoolValue;
    int DictionaryDBIndex;
    QString Shortcut;
    bool Changed;
  };
  TState State() const;
  void RestoreState(const TState &state);
  void AssignFieldValue(const THeaderField *source);
  void AssignField(const THeaderField *source);

  void LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;

  int ID;
  int ListID;
  QString Name;
  QString StoreName;
  QString Shortcut;
  TValueType ValueType;
  THeaderFields *Parent;
  int Precision;
  const TUnitGroup *UnitGroup = nullptr;
  const TUnitDefinition *DisplayUnit = nullptr;
  bool ReadOnlyField = false;
  double MinValue;
  double MaxValue;
  TChangeFloatValue OnChangeFloatValue;
  // Not owned.
  THeaderFieldTranslation *Translation = nullptr;

private:
  bool FChanged = false;
  QString FDisplayName;
  QString FTableDescription;
  double FNativeValue;
  QString FValue;
  TTriBoolValue FBoolValue;
  bool FCanEmpty = true;
  int FDictionaryDBIndex = -1;
  bool FIsDictionary = false;
  THeaderFieldDictionaryItems *FDictionary = nullptr;
};

// One group of fields; owns them.
class THeaderFields
{
public:
  THeaderFields(TTestHeader *Parent, int ID, const QString &ListDescription);
  THeaderFields(const THeaderFields &) = delete;
  THeaderFields &operator=(const THeaderFields &) = delete;
  ~THeaderFields();

  int Count() const { return int(FItems.size()); }
  int Add(std::unique_ptr<THeaderField> field);
  THeaderField *AddItem(int ID, int ListID, const QString &Name, const QString &DisplayName,
                        const QString &StoreName, TValueType ValueType, int Precision);
  // nullptr outside the list.
  THeaderField *Get(int index) const;
  THeaderField *GetItemByID(int ID) const;
  THeaderField *GetItemByName(const QString &name) const;
  // Removes the field and frees it; false when it is not in the group.
  bool Delete(THeaderField *field);

  // The current maximum (not plus one); 0 for an empty group or one without positive IDs.
  int GetNextID() const;
  int GetNextListID() const;

  void CleanValues();
  void SortList();
  void SortListByGroupAndListID();

  void InitHeader() {}
  void LoadFromXML(const xml::Element *) {}
  void SaveToXML(xml::Element *element) const;

  TTestHeader *Parent;
  int ID;
  QString ListDescription;

private:
  std::vector<std::unique_ptr<THeaderField>> FItems;
};
