#pragma once
// A set of units of measure for one quantity. Values live in the set's base unit (coefficient 1);
// a value shown in unit u is the base value times u's coefficient (ToUnit), and a value typed in u
// becomes the base value by dividing by it (FromUnit).
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
namespace xml
{
class Element;
}

// The ID the look-ups give when nothing matches.
constexpr std::int32_t NoUnitID = 2147483647;

struct TUnitInfo {
  QString UnitName;
  QString UnitShortcut;
  double Coefficient = 0.0; // units of this kind per base unit; NaN allowed
  std::int32_t ID = 0;      // unique within the set; negative for "special" units
};

enum TUnitValueStyle { uvsUser, uvsMain, uvsLarge, uvsMiddle, uvsSmall };
enum TUnitControlStyle { ucsName, ucsShortcut, ucsAll };
enum TPelorUnitsOperation { wuoUnitsMainName, wuoAdd, wuoRemove, wuoUnitName, wuoUnitShortcut, wuoUnitCoeff };

class TPelorUnits;

// What a set needs of a control that shows values in its units. The widgets implement it; the set
// only refreshes, re-styles and detaches them.
class TPelorUnitsControl
{
public:
  enum Kind { UnitPopupMenu, UnitComboBox, UnitEdit, OtherKind };

  virtual ~TPelorUnitsControl() = default;
  virtual Kind ControlKind() const = 0;
  virtual QString ControlName() const = 0;
  virtual QString ControlClassName() const = 0;
  // Menus and combo boxes rebuild their unit list, edits re-caption their label.
  virtual void RefreshUnits() = 0;
  virtual TUnitValueStyle ValueStyle() const = 0;
  // Applies the style again, so that a control bound to a size style follows the set's unit for it.
  virtual void ApplyValueStyle(TUnitValueStyle style) = 0;
  // The set is going away: the control's Units become nothing.
  virtual void UnitsDetached() = 0;
  virtual int UnitIndex() const = 0;
  virtual void SetUnitIndex(int index) = 0;
  // Runs the control's OnUnitChange handler.
  virtual void UnitChanged() = 0;
};

// The set's own popup menu for switching units; the widget layer makes it through MenuFactory.
class TPelorUnitsMenu
{
public:
  virtual ~TPelorUnitsMenu() = default;
  virtual void RebuildUnits() = 0;
  // Shows mode 0 (units only) or 1 (units and "Edit properties") with that unit checked, without
  // reporting a unit change.
  virtual void ShowState(int mode, int unitIndex) = 0;
};

class TPelorUnits : public QObject
{
public:
  using TPelorUnitsEvent =
      std::function<void(TPelorUnits *sender, TPelorUnitsOperation operation, int unitID)>;

  // Filled by the widget layer: the set's popup menu and the units editor. Without them a set has no
  // menu and RunEditor does nothing.
  static inline std::function<std::unique_ptr<TPelorUnitsMenu>(TPelorUnits &)> MenuFactory;
  static inline std::function<bool(TPelorUnits &)> EditorHook;

  explicit TPelorUnits(QObject *owner = nullptr);
  ~TPelorUnits() override;
  TPelorUnits(const TPelorUnits &) = delete;
  TPelorUnits &operator=(const TPelorUnits &) = delete;

  // Component state ----------------------------------------------------------
  int Tag = 0;
  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }
  // While loading, a set neither refreshes its controls nor re-applies value styles.
  void SetLoading(bool loading) { m_loading = loading; }
  bool Loading() const { return m_loading; }

  TPelorUnitsEvent OnUnitsChange;

  // Fields ---------------------------------------------------------------------
  std::int32_t Identity() const { return m_identity; }
  std::int32_t MainUnitID() const { return m_mainUnitID; }
  void SetMainUnitID(std::int32_t id) { m_mainUnitID = id; }
  std::int32_t ValueLarge() const { return m_styleIDs[0]; }
  std::int32_t ValueMiddle() const { return m_styleIDs[1]; }
  std::int32_t ValueSmall() const { return m_styleIDs[2]; }
  void SetValueLarge(std::int32_t id) { SetStyleID(0, id); }
  void SetValueMiddle(std::int32_t id) { SetStyleID(1, id); }
  void SetValueSmall(std::int32_t id) { SetStyleID(2, id); }
  const QString &UnitsName() const { return m_unitsName; }
  void SetUnitsName(const QString &name);
  bool Sorted = true;

  int Count() const { return int(m_units.size()); }
  int ItemsHigh() const { return Count() - 1; }
  bool Empty() const { return m_units.empty(); }
  const std::vector<TUnitInfo> &Units() const { return m_units; }

  // Conversions ----------------------------------------------------------------
  double ToUnit(double baseValue, std::int32_t unitID) const { return baseValue * GetUnitCoefByID(unitID); }
  double FromUnit(double unitValue, std::int32_t unitID) const { return unitValue / GetUnitCoefByID(unitID); }

  // One unit, by index, coefficient or ID; raise ERangeError when none matches -------
  QString GetUnitNameByIndex(int index) const;
  QString GetUnitShortcutByIndex(int index) const;
  double GetUnitCoefByIndex(int index) const;
  std::int32_t GetUnitIDByIndex(int index) const;
  QString GetItemByIndex(int index) const; // "name [shortcut]"
  void SetUnitNameByIndex(int index, const QString &name);
  void SetUnitShortcutByIndex(int index, const QString &shortcut);
  void SetUnitCoefByIndex(int index, double coefficient);

  QString GetUnitNameByCoef(double coefficient) const;
  QString GetUnitShortcutByCoef(double coefficient) const;
  double GetUnitCoefByCoef(double coefficient) const;
  std::int32_t GetunitIDByCoef(double coefficient) const;
  QString GetItemCoefByCoef(double coefficient) const;
  void SetUnitNameByCoef(double coefficient, const QString &name);
  void SetUnitShortcutByCoef(double coefficient, const QString &shortcut);
  void SetUnitCoefByCoef(double coefficient, double newCoefficient);

  QString GetUnitNameByID(std::int32_t id) const;
  QString GetUnitShortcutByID(std::int32_t id) const;
  double GetUnitCoefByID(std::int32_t id) const;
  QString GetItemByID(std::int32_t id) const;
  void SetUnitNameByID(std::int32_t id, const QString &name);
  void SetUnitShortcutByID(std::int32_t id, const QString &shortcut);
  void SetUnitCoefByID(std::int32_t id, double coefficient);

  // Look-ups that never raise: -1 or NoUnitID when absent. Names ignore case, shortcuts do not,
  // coefficients match within 1E-4.
  int IndexOfID(std::int32_t id) const;
  int IndexOfCoef(double coefficient) const;
  int IndexOfShortcut(const QString &shortcut) const;
  std::int32_t IDOfCoef(double coefficient) const;
  std::int32_t IDOfName(const QString &name) const;
  std::int32_t IDOfShortcut(const QString &shortcut) const;

  std::int32_t GetDefaultValueTab(TUnitValueStyle style) const;
  void SetDefaultValueTab(TUnitValueStyle style, std::int32_t id);

  // Changes ----------------------------------------------------------------------
  std::int32_t Add(const QString &name, const QString &shortcut, double coefficient,
                   bool refreshControls = true);
  void RemoveByIndex(int index);
  void RemoveByCoef(double coefficient);
  void RemoveByID(std::int32_t id);
  void Sort();
  void CompressIdentity();
  void PrepareSpecialIdentity();
  // Returns how many special units (negative IDs) replaced a unit of this set.
  int Merge(const TPelorUnits &other, bool byShortcut);
  // Takes the units, IDs, name, Sorted and Tag of source and refreshes the controls.
  void Assign(const TPelorUnits &source);
  // A set to a set; anything else is refused with EConvertError.
  void AssignTo(QObject *destination) const;

  // Controls -----------------------------------------------------------------------
  void AddControl(TPelorUnitsControl *control);
  void RemoveControl(TPelorUnitsControl *control);
  const std::vector<TPelorUnitsControl *> &Controls() const { return m_controls; }
  void RefreshControls();
  void RefreshControl(TPelorUnitsControl *control);
  TPelorUnitsMenu *PopupMenu() const { return m_menu.get(); }
  // The popup menu opens for a control: it shows that control's unit.
  void PopupOpening(TPelorUnitsControl *opener);
  // The control the popup menu was last opened for (nothing once it detached).
  TPelorUnitsControl *MenuOpener() const { return m_menuOpener; }
  // The user picked a unit in the menu: the control that opened it takes the unit.
  void PopupUnitPicked(int unitIndex);
  // (caption "name [shortcut]", unit ID) per unit.
  void FillList(std::vector<std::pair<QString, std::int32_t>> &items, bool clear) const;
  bool RunEditor();

  // The binary property "UnitsData" ----------------------------------------------
  void Write(QIODevice &stream) const;
  // False with a message when the block is damaged; the set is then unchanged.
  bool Read(QIODevice &stream, QString *error = nullptr);
  QByteArray UnitsData() const;
  bool SetUnitsData(const QByteArray &data, QString *error = nullptr);
  // Whether the form streaming writes the property (against the inherited set, when there is one).
  bool StoresUnitsData(const TPelorUnits *ancestor) const;

  // XML -------------------------------------------------------------------------
  void SaveToXML(xml::Element *element) const;
  // Raises EConvertError for an integer or number that is none, leaving the set as it was; true when
  // the set holds units afterwards.
  bool LoadFromXML(const xml::Element *element, bool addMode);

private:
  int CheckIndex(int index) const;
  int CheckedIndexOfCoef(double coefficient) const;
  int CheckedIndexOfID(std::int32_t id) const;
  void SetStyleID(int which, std::int32_t id);
  void Changed(TPelorUnitsOperation operation, int unitID);
  void SetNameAt(int index, const QString &name);
  void SetShortcutAt(int index, const QString &shortcut);
  void SetCoefAt(int index, double coefficient);

  std::int32_t m_identity = 0;
  std::int32_t m_mainUnitID = 0;
  std::int32_t m_styleIDs[3] = {0, 0, 0}; // large, middle, small
  QString m_unitsName;
  std::vector<TUnitInfo> m_units;
  std::unique_ptr<TPelorUnitsMenu> m_menu;
  std::vector<TPelorUnitsControl *> m_controls;
  TPelorUnitsControl *m_menuOpener = nullptr;
  bool m_loading = false;
};
