#pragma once
// The controls that show and pick the units of a unit set: popup menus of radio items, a drop-down
// list, and a numeric edit that shows a base-unit value in the unit the user picked.
#include "PelorUnits.h"
#include "PelorValueEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <functional>

class QActionGroup;

// The state every unit control shares, and the rules of its setters.
class TPelorUnitControlState
{
public:
  std::function<void()> OnUnitChange;

  TPelorUnits *Units() const { return m_units; }
  TUnitControlStyle UnitControlStyle() const { return m_controlStyle; }
  TUnitValueStyle UnitValueStyle() const { return m_valueStyle; }
  std::int32_t UnitID() const { return m_unitID; }
  int UnitIndexOf() const { return m_units ? m_units->IndexOfID(m_unitID) : -1; }
  double UnitCoefficient() const;
  // Empty without units; raise the set's index error while the unit is not in a non-empty set.
  QString UnitName() const;
  QString UnitShortcut() const;
  QString Caption(const TUnitInfo &unit) const;
  bool Loading() const { return m_loading; }
  void SetStateLoading(bool loading) { m_loading = loading; }

  virtual void SetUnits(TPelorUnits *units) = 0;
  // The setters of the unit lists (menus and drop-downs); the unit edit has its own, since its value
  // and limits follow the unit.
  void SetUnitControlStyle(TUnitControlStyle style);
  void SetUnitValueStyle(TUnitValueStyle style);
  void SetUnitID(std::int32_t id);
  void SetUnitCoefficient(double coefficient);

protected:
  virtual ~TPelorUnitControlState() = default;
  // Shows the set's units again: every item when full, else only which one is current.
  virtual void ShowUnits(bool full) {}
  // The unit taken from a set a control is attached to: its own while loading, when the set has it,
  // else the one of its value style (the main unit for uvsUser).
  void TakeUnitOf(const TPelorUnits &units);
  void SetListUnitIndex(int index);
  void AssignListTo(TPelorUnitControlState &other) const;
  void FireUnitChange() const
  {
    if (OnUnitChange && !m_loading)
      OnUnitChange();
  }

  TPelorUnits *m_units = nullptr;
  TUnitControlStyle m_controlStyle = ucsAll;
  TUnitValueStyle m_valueStyle = uvsUser;
  std::int32_t m_unitID = 0;
  bool m_loading = false;
};

class TPelorUnitPopupMenu : public QMenu, public TPelorUnitsControl, public TPelorUnitControlState
{
public:
  static constexpr int UnitGroupIndex = 75;

  explicit TPelorUnitPopupMenu(QWidget *parent = nullptr);
  ~TPelorUnitPopupMenu() override;

  void SetUnits(TPelorUnits *units) override;
  void SetLoading(bool loading) { m_loading = loading; }
  virtual void UnitsRefresh(bool full);
  // The menu's unit items, in the set's order.
  QList<QAction *> UnitActions() const;
  void AssignTo(TPelorUnitPopupMenu &other) const;

  // The control interface
  Kind ControlKind() const override { return UnitPopupMenu; }
  QString ControlName() const override { return objectName(); }
  QString ControlClassName() const override { return QStringLiteral("TPelorUnitPopupMenu"); }
  void RefreshUnits() override { UnitsRefresh(true); }
  TUnitValueStyle ValueStyle() const override { return m_valueStyle; }
  void ApplyValueStyle(TUnitValueStyle style) override { SetUnitValueStyle(style); }
  void UnitsDetached() override;
  int UnitIndex() const override { return UnitIndexOf(); }
  void SetUnitIndex(int index) override { SetListUnitIndex(index); }
  void UnitChanged() override { FireUnitChange(); }

protected:
  void ShowUnits(bool full) override { UnitsRefresh(full); }
  virtual void UnitItemClicked(int index);
  void CheckCurrent();
  // Whether the menu registers with its set; the set's own menu does not.
  bool m_registers = true;
  QActionGroup *m_group;
};

class TPelorUnitEdit;

// Where a unit edit's label sits: above, below, left or right of it, or at a fixed distance from
// its left edge so that the labels of a column of edits align on the left.
enum TPelorLabelPosition { wlpAbove, wlpBelow, wlpLeft, wlpRight, wlpLeftAlign };

class TPelorUnitEditPopupMenu : public TPelorUnitPopupMenu
{
public:
  explicit TPelorUnitEditPopupMenu(QWidget *parent = nullptr);

  void UnitsRefresh(bool full) override;
  // 0 shows the units alone; 1 adds "Edit properties", filled from the edit.
  void SetMode(int mode, TPelorUnitEdit *edit);
  TPelorUnitEdit *Edit() const { return m_edit; }

  QAction *miLine, *miMain;
  QAction *miValue, *miValueOrigin;
  QAction *miDecNone, *miDec0, *miDec1, *miDec2, *miDec3, *miDecOther;
  QAction *miCheckMin, *miMinValue, *miMinValueOrigin;
  QAction *miCheckMax, *miMaxValue, *miMaxValueOrigin;
  QAction *miBeepOnError;

private:
  void PropertyClicked(QAction *item);
  QMenu *m_properties;
  QPointer<TPelorUnitEdit> m_edit;
};

// The set's own menu: its unit items switch the control that opened it.
class TPelorUnitsSetMenu : public TPelorUnitEditPopupMenu, public TPelorUnitsMenu
{
public:
  explicit TPelorUnitsSetMenu(TPelorUnits &units);
  void RebuildUnits() override { UnitsRefresh(true); }
  void ShowState(int mode, int unitIndex) override;

protected:
  void UnitItemClicked(int index) override;
};

class TPelorUnitComboBox : public QComboBox, public TPelorUnitsControl, public TPelorUnitControlState
{
public:
  explicit TPelorUnitComboBox(QWidget *parent = nullptr);
  ~TPelorUnitComboBox() override;

  void SetUnits(TPelorUnits *units) override;
  void SetLoading(bool loading) { m_loading = loading; }
  void UnitsRefresh(bool full);
  QStringList UnitItems() const;
  void AssignTo(TPelorUnitComboBox &other) const;

  Kind ControlKind() const override { return UnitComboBox; }
  QString ControlName() const override { return objectName(); }
  QString ControlClassName() const override { return QStringLiteral("TPelorUnitComboBox"); }
  void RefreshUnits() override { UnitsRefresh(true); }
  TUnitValueStyle ValueStyle() const override { return m_valueStyle; }
  void ApplyValueStyle(TUnitValueStyle style) override { SetUnitValueStyle(style); }
  void UnitsDetached() override;
  int UnitIndex() const override { return UnitIndexOf(); }
  void SetUnitIndex(int index) override { SetListUnitIndex(index); }
  void UnitChanged() override { FireUnitChange(); }

protected:
  void ShowUnits(bool full) override { UnitsRefresh(full); }
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void SelectCurrent();
  bool m_filling = false;
};

class TPelorUnitEdit : public TPelorCustomValueEdit, public TPelorUnitsControl, public TPelorUnitControlState
{
public:
  explicit TPelorUnitEdit(QWidget *parent = nullptr);
  ~TPelorUnitEdit() override;

  void SetUnits(TPelorUnits *units) override;
  void SetUnitControlStyle(TUnitControlStyle style) { m_controlStyle = style; }
  bool Loading() const { return TPelorCustomValueEdit::Loading(); }
  void SetLoading(bool loading)
  {
    SetStateLoading(loading);
    TPelorCustomValueEdit::SetLoading(loading);
  }
  void SetUnitValueStyle(TUnitValueStyle style);
  void SetUnitID(std::int32_t id);
  double UnitCoefficient() const { return m_coefficient; }

  // The label that shows the unit; its base caption is what it showed when bound.
  void SetLabel(QLabel *label, const QString &baseCaption, int spacing = 3);
  QLabel *Label() const { return m_label; }
  QString BaseCaption() const { return m_baseCaption; }
  void SetBaseCaption(const QString &caption);
  // The caption without the unit; the label shows "Caption [unit]:", "[unit]" or the caption alone.
  QString Caption() const { return m_baseCaption; }
  void SetCaption(const QString &caption) { SetBaseCaption(caption); }
  // The label, made beside the edit (in its parent) when none is bound yet.
  QLabel *EditLabel();
  // A new position also resets the spacing: 100 pixels for wlpLeftAlign, 3 for the others. A label
  // bound by SetLabel keeps the place left of the edit until a position is set.
  TPelorLabelPosition LabelPosition() const { return m_position; }
  void SetLabelPosition(TPelorLabelPosition position);
  int LabelSpacing() const { return m_spacing; }
  void SetLabelSpacing(int spacing);
  // The text with the unit's symbol, "12.5 [m/s]"; the text alone when the unit is not in the set.
  QString OriginString() const;
  // The label is shown and hidden with the edit.
  void setVisible(bool visible) override;

  double BaseValue() const { return m_baseValue; }
  void SetBaseValue(double value);
  void SetSafeBaseValue(double value);
  double BaseMinValue() const { return MinValue() / Coef(); }
  double BaseMaxValue() const { return MaxValue() / Coef(); }
  double BaseIncrement() const { return Increment() / Coef(); }
  void SetBaseMinValue(double value) { SetMinValue(value * Coef()); }
  void SetBaseMaxValue(double value) { SetMaxValue(value * Coef()); }
  void SetBaseIncrement(double value) { SetIncrement(value * Coef()); }
  // The set's menu filled for this edit; nothing without a set or menu.
  QMenu *PreparePopup();
  void UnitsRefresh();

  Kind ControlKind() const override { return UnitEdit; }
  QString ControlName() const override { return objectName(); }
  QString ControlClassName() const override { return QStringLiteral("TPelorUnitEdit"); }
  void RefreshUnits() override { UnitsRefresh(); }
  TUnitValueStyle ValueStyle() const override { return m_valueStyle; }
  void ApplyValueStyle(TUnitValueStyle style) override { SetUnitValueStyle(style); }
  void UnitsDetached() override;
  int UnitIndex() const override { return UnitIndexOf(); }
  void SetUnitIndex(int index) override;
  void UnitChanged() override { FireUnitChange(); }

protected:
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void TextTaken() override;

private:
  double Coef() const { return m_coefficient == 0 ? 1.0 : m_coefficient; }
  void TakeUnit(std::int32_t id);
  void PlaceLabel();

  double m_coefficient = 1.0;
  double m_baseValue = 0.0;
  QPointer<QLabel> m_label;
  QString m_baseCaption;
  int m_spacing = 3;
  TPelorLabelPosition m_position = wlpLeft;
  bool m_positionSet = false;
  bool m_showingBase = false;
};

// Fills the unit sets' menu and editor hooks; the programs call it once at start.
void InstallPelorUnitsUi();
