/*
 * Shows and picks the current unit of a unit set in a popup menu, a combo box and a number edit.
 * They share TPelorUnitControlState, which holds the set, the unit ID and the style that chose it.
 * SetUnits binds a set: it picks a unit, registers the control and refreshes it. UnitsRefresh
 * redraws from the set and falls back on the main unit when the ID is unknown. The edit keeps its
 * number in the base unit and shows it multiplied by the coefficient. InstallPelorUnitsUi has to
 * run before a set needs its menu or editor.
 */
#include "PelorUnitControls.h"

#include "ComponentErrors.h"
#include "NumberText.h"
#include "PelorUnitsEditor.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>

namespace
{

QString valueText(double value, int precision)
{
  if (std::isnan(value))
    return QString();
  // Fifteen digits go to the program's own number format; below that, 1234567 at precision 3
  // becomes 1.23E+06. A precision outside 1 to 15 is pulled to the nearer end.
  const int digits = std::clamp(precision, 1, 15);
  return digits == 15 ? numtext::formatFloat(value) : QString::number(value, 'g', digits).toUpper();
}

QString withUnit(const QString &value, const QString &shortcut)
{
  return QStringLiteral("%1 [%2]").arg(value, shortcut);
}

} // namespace

// Shared state -------------------------------------------------------------------

double TPelorUnitControlState::UnitCoefficient() const
{
  // Without a set, or with an ID the set lacks, 1.0 leaves numbers unchanged where callers
  // multiply or divide by it.
  if (!m_units)
    return 1.0;
  const int i = m_units->IndexOfID(m_unitID);
  return i < 0 ? 1.0 : m_units->GetUnitCoefByIndex(i);
}

QString TPelorUnitControlState::UnitName() const
{
  return m_units ? m_units->GetUnitNameByIndex(m_units->IndexOfID(m_unitID)) : QString();
}

QString TPelorUnitControlState::UnitShortcut() const
{
  return m_units ? m_units->GetUnitShortcutByIndex(m_units->IndexOfID(m_unitID)) : QString();
}

QString TPelorUnitControlState::Caption(const TUnitInfo &unit) const
{
  switch (m_controlStyle) {
  case ucsName:
    return unit.UnitName;
  case ucsShortcut:
    return unit.UnitShortcut;
  case ucsAll:
    break;
  }
  return withUnit(unit.UnitName, unit.UnitShortcut);
}

void TPelorUnitControlState::TakeUnitOf(const TPelorUnits &units)
{
  // The ID already held survives only while loading, in user style, when the new set has it;
  // otherwise the value style picks the set's default. This keeps a unit ID that was stored before
  // its set was bound.
  if (!m_loading || m_valueStyle != uvsUser || units.IndexOfID(m_unitID) < 0)
    m_unitID = units.GetDefaultValueTab(m_valueStyle);
}

void TPelorUnitControlState::SetUnitControlStyle(TUnitControlStyle style)
{
  if (style == m_controlStyle)
    return;
  m_controlStyle = style;
  ShowUnits(true);
}

void TPelorUnitControlState::SetUnitValueStyle(TUnitValueStyle style)
{
  // uvsUser keeps the present unit; the other styles take it from the set. The event fires even
  // when the style is the same as before.
  m_valueStyle = style;
  if (m_units && style != uvsUser)
    m_unitID = m_units->GetDefaultValueTab(style);
  ShowUnits(false); // the same units: only the current one changes
  FireUnitChange();
}

void TPelorUnitControlState::SetUnitID(std::int32_t id)
{
  // An ID given outright makes the choice the user's, so the style no longer picks the unit. The
  // ID is not checked here; the controls' UnitsRefresh replaces one that a non-empty set lacks.
  m_unitID = id;
  m_valueStyle = uvsUser;
  ShowUnits(false);
  FireUnitChange();
}

void TPelorUnitControlState::SetListUnitIndex(int index)
{
  if (m_units && !m_units->Empty())
    SetUnitID(m_units->GetUnitIDByIndex(index));
}

void TPelorUnitControlState::SetUnitCoefficient(double coefficient)
{
  if (m_units && !m_units->Empty())
    SetUnitID(m_units->GetunitIDByCoef(coefficient));
}

void TPelorUnitControlState::AssignListTo(TPelorUnitControlState &other) const
{
  // The caption style and the set come first, since the choice of unit below works on the other's
  // set. A unit picked by style passes on as the style. A user's unit passes by ID within the same
  // set, but by coefficient between two sets, whose IDs need not agree.
  other.SetUnitControlStyle(m_controlStyle);
  if (!other.Units())
    other.SetUnits(m_units);
  if (m_valueStyle != uvsUser)
    other.SetUnitValueStyle(m_valueStyle);
  else if (other.Units() == m_units)
    other.SetUnitID(m_unitID);
  else
    other.SetUnitCoefficient(UnitCoefficient());
}

// Popup menu ---------------------------------------------------------------------

TPelorUnitPopupMenu::TPelorUnitPopupMenu(QWidget *parent) : QMenu(parent), m_group(new QActionGroup(this))
{
  m_group->setExclusive(true);
}

TPelorUnitPopupMenu::~TPelorUnitPopupMenu()
{
  if (m_units && m_registers)
    m_units->RemoveControl(this);
}

void TPelorUnitPopupMenu::UnitsDetached()
{
  // Lets go of the set without calling RemoveControl, so neither the destructor nor a later
  // SetUnits calls it for this set.
  m_units = nullptr;
  m_unitID = 0;
}

void TPelorUnitPopupMenu::SetUnits(TPelorUnits *units)
{
  if (units == m_units)
    return;
  if (m_units && m_registers)
    m_units->RemoveControl(this);
  m_units = units;
  if (!units) {
    m_unitID = 0;
    // Deleting an action also takes it out of the menu and the group. UnitActions returns a copy
    // of the list, so the loop is not upset by that.
    for (QAction *a : UnitActions())
      delete a;
    return;
  }
  TakeUnitOf(*units);
  if (m_registers)
    units->AddControl(this);
  UnitsRefresh(true);
}

QList<QAction *> TPelorUnitPopupMenu::UnitActions() const
{
  return m_group->actions();
}

void TPelorUnitPopupMenu::CheckCurrent()
{
  const int current = UnitIndexOf();
  const QList<QAction *> items = UnitActions();
  for (int i = 0; i < items.size(); ++i) {
    const QSignalBlocker block(items[i]);
    items[i]->setChecked(i == current);
  }
}

void TPelorUnitPopupMenu::UnitsRefresh(bool full)
{
  if (!m_units || m_units->Empty() || m_loading)
    return;
  // An ID the set no longer has falls back on the main unit, and the style becomes uvsUser, as the
  // old style did not pick this unit.
  if (m_units->IndexOfID(m_unitID) < 0) {
    m_valueStyle = uvsUser;
    m_unitID = m_units->MainUnitID();
  }
  if (full) {
    for (QAction *a : UnitActions())
      delete a;
    const std::vector<TUnitInfo> &units = m_units->Units();
    for (int i = 0; i < int(units.size()); ++i) {
      QAction *item = new QAction(Caption(units[size_t(i)]), this);
      item->setCheckable(true);
      m_group->addAction(item);
      addAction(item);
      // The item keeps its position, not an ID. A change in the units therefore needs a full
      // refresh, which makes the items anew in the order of Units().
      connect(item, &QAction::triggered, this, [this, i] { UnitItemClicked(i); });
    }
  }
  CheckCurrent();
}

void TPelorUnitPopupMenu::UnitItemClicked(int index)
{
  SetUnitIndex(index);
}

void TPelorUnitPopupMenu::AssignTo(TPelorUnitPopupMenu &other) const
{
  AssignListTo(other);
}

// Edit popup menu --------------------------------------------------------------------

TPelorUnitEditPopupMenu::TPelorUnitEditPopupMenu(QWidget *parent) : TPelorUnitPopupMenu(parent)
{
  m_properties = new QMenu(QStringLiteral("Edit properties"), this);
  miLine = new QAction(this);
  miLine->setSeparator(true);
  miMain = m_properties->menuAction();
  miValue = m_properties->addAction(QString());
  miValueOrigin = m_properties->addAction(QString());
  QMenu *decimals = m_properties->addMenu(QStringLiteral("Decimals"));
  auto *decGroup = new QActionGroup(this);
  // The items share one exclusive group, so checking one clears the others; SetMode relies on
  // this.
  auto dec = [&](const QString &caption) {
    QAction *a = decimals->addAction(caption);
    a->setCheckable(true);
    decGroup->addAction(a);
    return a;
  };
  miDecNone = dec(QStringLiteral("<None>"));
  decimals->addSeparator();
  miDec0 = dec(QStringLiteral("0"));
  miDec1 = dec(QStringLiteral("1"));
  miDec2 = dec(QStringLiteral("2"));
  miDec3 = dec(QStringLiteral("3"));
  miDecOther = dec(QString());
  auto limit = [&](const QString &title, const QString &check, QAction *&checkItem, QAction *&base,
                   QAction *&shown) {
    QMenu *menu = m_properties->addMenu(title);
    checkItem = menu->addAction(check);
    checkItem->setCheckable(true);
    menu->addSeparator();
    base = menu->addAction(QString());
    shown = menu->addAction(QString());
  };
  limit(QStringLiteral("Min Value"), QStringLiteral("Check Min Value"), miCheckMin, miMinValue,
        miMinValueOrigin);
  limit(QStringLiteral("Max Value"), QStringLiteral("Check Max Value"), miCheckMax, miMaxValue,
        miMaxValueOrigin);
  miBeepOnError = m_properties->addAction(QStringLiteral("Beep on error"));
  miBeepOnError->setCheckable(true);
  // QMenu also emits triggered for items of its submenus, so this one connection serves the
  // decimals and both limits.
  connect(m_properties, &QMenu::triggered, this, [this](QAction *a) { PropertyClicked(a); });
  addAction(miLine);
  addAction(miMain);
  SetMode(0, nullptr);
}

void TPelorUnitEditPopupMenu::UnitsRefresh(bool full)
{
  TPelorUnitPopupMenu::UnitsRefresh(full);
  if (full) {
    // The unit items were appended: the properties go after them again.
    removeAction(miLine);
    removeAction(miMain);
    addAction(miLine);
    addAction(miMain);
  }
}

void TPelorUnitEditPopupMenu::SetMode(int mode, TPelorUnitEdit *edit)
{
  m_edit = edit;
  const bool on = mode == 1 && edit;
  miLine->setVisible(on);
  miMain->setVisible(on);
  if (!on)
    return;
  TPelorUnits *units = edit->Units();
  const int current = edit->UnitIndexOf();
  const QString shortcut = current >= 0 ? units->GetUnitShortcutByIndex(current) : QString();
  QString mainShortcut;
  if (units && units->IndexOfID(units->MainUnitID()) >= 0)
    mainShortcut = units->GetUnitShortcutByID(units->MainUnitID());
  const int p = edit->Precision();
  // The same value twice, in the main unit and as the edit shows it: base value 1500 with a
  // coefficient of 0.001 gives 1500 [m] and 1.5 [km].
  miValue->setText(QStringLiteral("Value = ") + withUnit(valueText(edit->BaseValue(), p), mainShortcut));
  miValueOrigin->setText(QStringLiteral("Value = ") + edit->text() +
                         (current >= 0 ? QStringLiteral(" [%1]").arg(shortcut) : QString()));
  miValue->setEnabled(!edit->isReadOnly());
  miValueOrigin->setEnabled(!edit->isReadOnly());
  const int d = edit->Decimals();
  const bool keep = edit->KeepDecimals();
  miDecNone->setChecked(!keep);
  QAction *fixed[] = {miDec0, miDec1, miDec2, miDec3};
  for (int i = 0; i < 4; ++i)
    if (keep && d == i)
      fixed[i]->setChecked(true);
  // With decimals kept, d = 5 fits none of the four fixed items, so the extra one appears as 5 and
  // takes the mark.
  miDecOther->setVisible(keep && (d < -2 || d > 3));
  miDecOther->setText(QString::number(d));
  if (miDecOther->isVisible())
    miDecOther->setChecked(true);
  auto limit = [&](QAction *check, QAction *base, QAction *shown, bool on, double baseValue, double value,
                   const QString &title) {
    check->setChecked(on);
    base->setVisible(on);
    shown->setVisible(on);
    if (on) {
      base->setText(title + withUnit(valueText(baseValue, p), mainShortcut));
      shown->setText(title + withUnit(valueText(value, p), shortcut));
    }
  };
  limit(miCheckMin, miMinValue, miMinValueOrigin, edit->CheckMinValue(), edit->BaseMinValue(),
        edit->MinValue(), QStringLiteral("Min Value = "));
  limit(miCheckMax, miMaxValue, miMaxValueOrigin, edit->CheckMaxValue(), edit->BaseMaxValue(),
        edit->MaxValue(), QStringLiteral("Max Value = "));
  miBeepOnError->setChecked(edit->BeepOnError());
}

void TPelorUnitEditPopupMenu::PropertyClicked(QAction *item)
{
  TPelorUnitEdit *edit = m_edit;
  if (!edit)
    return;
  QAction *fixed[] = {miDec0, miDec1, miDec2, miDec3};
  for (int i = 0; i < 4; ++i)
    if (item == fixed[i]) {
      edit->SetDecimals(i);
      edit->SetKeepDecimals(true);
      return;
    }
  // Qt toggles a checkable action before it emits triggered, so isChecked already gives the new
  // state.
  if (item == miDecNone)
    edit->SetKeepDecimals(false);
  else if (item == miCheckMin)
    edit->SetCheckMinValue(item->isChecked());
  else if (item == miCheckMax)
    edit->SetCheckMaxValue(item->isChecked());
  else if (item == miBeepOnError)
    edit->SetBeepOnError(item->isChecked());
  else {
    // NaN, which has no number to show, starts the calculator at 0. Nothing is set unless the
    // calculator returns true.
    auto calc = [edit](double start, auto set) {
      double v = std::isnan(start) ? 0.0 : start;
      if (RunPelorCalculator(edit, v))
        set(v);
    };
    // The plain items work in the main unit through the Base methods, the Origin items in the unit
    // shown. An item that matches nothing here, such as miDecOther, changes nothing.
    if (item == miValue)
      calc(edit->BaseValue(), [edit](double v) { edit->SetBaseValue(v); });
    else if (item == miMinValue)
      calc(edit->BaseMinValue(), [edit](double v) { edit->SetBaseMinValue(v); });
    else if (item == miMaxValue)
      calc(edit->BaseMaxValue(), [edit](double v) { edit->SetBaseMaxValue(v); });
    else if (item == miValueOrigin)
      calc(edit->Value(), [edit](double v) { edit->SetValue(v); });
    else if (item == miMinValueOrigin)
      calc(edit->MinValue(), [edit](double v) { edit->SetMinValue(v); });
    else if (item == miMaxValueOrigin)
      calc(edit->MaxValue(), [edit](double v) { edit->SetMaxValue(v); });
  }
}

TPelorUnitsSetMenu::TPelorUnitsSetMenu(TPelorUnits &units)
{
  // Has to come before SetUnits, which would otherwise register this menu as a control of the set.
  m_registers = false;
  SetUnits(&units);
}

void TPelorUnitsSetMenu::ShowState(int mode, int unitIndex)
{
  // The refresh marks the menu's own unit; the loop then marks the caller's unitIndex instead, so
  // the order matters.
  UnitsRefresh(false);
  const QList<QAction *> items = UnitActions();
  for (int i = 0; i < items.size(); ++i) {
    const QSignalBlocker block(items[i]);
    items[i]->setChecked(i == unitIndex);
  }
  // An opener that is no unit edit, such as a combo box, casts to null, and SetMode then hides the
  // edit properties.
  SetMode(mode, Units() ? dynamic_cast<TPelorUnitEdit *>(Units()->MenuOpener()) : nullptr);
}

void TPelorUnitsSetMenu::UnitItemClicked(int index)
{
  if (Units())
    Units()->PopupUnitPicked(index);
}

// Combo box -------------------------------------------------------------------------------

TPelorUnitComboBox::TPelorUnitComboBox(QWidget *parent) : QComboBox(parent)
{
  setEditable(false);
  // The signal also comes when the code fills, clears or selects; m_filling tells those from a
  // choice by the user.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!m_filling && index >= 0 && m_units && index < m_units->Count())
      SetUnitIndex(index);
  });
}

TPelorUnitComboBox::~TPelorUnitComboBox()
{
  if (m_units)
    m_units->RemoveControl(this);
}

void TPelorUnitComboBox::UnitsDetached()
{
  m_units = nullptr;
  m_unitID = 0;
  const QSignalBlocker block(this);
  clear();
}

void TPelorUnitComboBox::SetUnits(TPelorUnits *units)
{
  if (units == m_units)
    return;
  if (m_units)
    m_units->RemoveControl(this);
  m_units = units;
  if (!units) {
    m_unitID = 0;
    const QSignalBlocker block(this);
    clear();
    return;
  }
  TakeUnitOf(*units);
  units->AddControl(this);
  UnitsRefresh(true);
}

QStringList TPelorUnitComboBox::UnitItems() const
{
  QStringList lines;
  for (int i = 0; i < count(); ++i)
    lines << itemText(i);
  return lines;
}

void TPelorUnitComboBox::SelectCurrent()
{
  m_filling = true;
  setCurrentIndex(UnitIndexOf());
  m_filling = false;
}

void TPelorUnitComboBox::UnitsRefresh(bool full)
{
  if (m_loading)
    return;
  if (!m_units || m_units->Empty()) {
    m_filling = true;
    clear();
    m_filling = false;
    return;
  }
  if (full) {
    QStringList lines;
    lines.reserve(m_units->Count());
    for (const TUnitInfo &u : m_units->Units())
      lines << Caption(u);
    // Adding to an empty box makes Qt select the first item. The flag keeps that from becoming the
    // unit, and SelectCurrent then sets the right one.
    m_filling = true;
    clear();
    addItems(lines);
    m_filling = false;
  }
  if (m_units->IndexOfID(m_unitID) < 0) {
    m_valueStyle = uvsUser;
    m_unitID = m_units->MainUnitID();
  }
  SelectCurrent();
}

void TPelorUnitComboBox::AssignTo(TPelorUnitComboBox &other) const
{
  AssignListTo(other);
}

void TPelorUnitComboBox::contextMenuEvent(QContextMenuEvent *event)
{
  if (m_units && m_units->PopupMenu()) {
    m_units->PopupOpening(this);
    if (auto *menu = dynamic_cast<QMenu *>(m_units->PopupMenu()))
      menu->exec(event->globalPos());
    return;
  }
  QComboBox::contextMenuEvent(event);
}

// Unit edit ---------------------------------------------------------------------------------

TPelorUnitEdit::TPelorUnitEdit(QWidget *parent) : TPelorCustomValueEdit(parent) {}

void TPelorUnitEdit::TextTaken()
{
  // Typed numbers are in the shown unit: 1.5 with a coefficient of 0.001 is stored as 1500. While
  // SetBaseValue writes, this is skipped, or the stored value could lose digits by being
  // multiplied, shown and divided back.
  if (!m_showingBase)
    m_baseValue = Value() / Coef();
}

TPelorUnitEdit::~TPelorUnitEdit()
{
  if (m_units)
    m_units->RemoveControl(this);
  if (m_label)
    m_label->removeEventFilter(this);
}

void TPelorUnitEdit::UnitsDetached()
{
  m_units = nullptr;
  m_unitID = 0;
  m_coefficient = 1.0;
  UnitsRefresh();
}

void TPelorUnitEdit::SetUnits(TPelorUnits *units)
{
  if (units == m_units)
    return;
  if (m_units)
    m_units->RemoveControl(this);
  m_units = units;
  if (!units) {
    m_unitID = 0;
    m_coefficient = 1.0;
  } else {
    TakeUnitOf(*units);
    m_coefficient = UnitIndexOf() >= 0 ? units->GetUnitCoefByID(m_unitID) : 1.0;
    units->AddControl(this);
  }
  UnitsRefresh();
}

void TPelorUnitEdit::SetUnitValueStyle(TUnitValueStyle style)
{
  m_valueStyle = style;
  if (m_units && style != uvsUser) {
    m_unitID = m_units->GetDefaultValueTab(style);
    m_coefficient = TPelorUnitControlState::UnitCoefficient();
  } else
    m_coefficient = 1.0;
  UnitsRefresh();
  FireUnitChange();
}

void TPelorUnitEdit::TakeUnit(std::int32_t id)
{
  // Read before the unit changes, as the limits are scaled by new over old: from coefficient 1 to
  // 0.001 a minimum of 2000 becomes 2000 * 0.001 / 1 = 2.
  const double old = Coef();
  m_unitID = id;
  m_coefficient = TPelorUnitControlState::UnitCoefficient();
  // The limits follow the unit; the checks stay as they were.
  const bool autoSwitches = AutoSwitches();
  // Saved before the limits are written and put back last, once the automatic switching has its
  // old setting again.
  const bool checkMin = CheckMinValue(), checkMax = CheckMaxValue();
  SetAutoSwitches(false);
  SetMinValue(MinValue() * Coef() / old);
  SetMaxValue(MaxValue() * Coef() / old);
  SetAutoSwitches(autoSwitches);
  SetCheckMinValue(checkMin);
  SetCheckMaxValue(checkMax);
}

void TPelorUnitEdit::SetUnitID(std::int32_t id)
{
  // Without a set there is nothing to convert. The ID is only noted, and TakeUnitOf may keep it
  // when a set arrives during loading.
  if (!m_units) {
    m_unitID = id;
    return;
  }
  // The limits are converted before UnitsRefresh shows the value again, so that value and limits
  // are in one unit when they meet.
  TakeUnit(id);
  m_valueStyle = uvsUser;
  UnitsRefresh();
  FireUnitChange();
}

void TPelorUnitEdit::SetUnitIndex(int index)
{
  if (m_units && !m_units->Empty())
    SetUnitID(m_units->GetUnitIDByIndex(index));
}

void TPelorUnitEdit::SetLabel(QLabel *label, const QString &baseCaption, int spacing)
{
  if (m_label)
    m_label->removeEventFilter(this);
  m_label = label;
  m_baseCaption = baseCaption;
  m_spacing = spacing;
  // The caption's "&" marks the key that leads to this edit; without a buddy it is drawn as is.
  if (label) {
    label->installEventFilter(this);
    label->setBuddy(this);
  }
  UnitsRefresh();
}

void TPelorUnitEdit::SetBaseCaption(const QString &caption)
{
  m_baseCaption = caption;
  UnitsRefresh();
}

void TPelorUnitEdit::SetBaseValue(double value)
{
  m_baseValue = value;
  // Keeps TextTaken from working the base value out of the text again. SetValue may throw, so the
  // flag is dropped on both ways out; left on, later typing would no longer reach m_baseValue.
  m_showingBase = true;
  try {
    SetValue(value * m_coefficient);
  } catch (...) {
    m_showingBase = false;
    throw;
  }
  m_showingBase = false;
}

void TPelorUnitEdit::SetSafeBaseValue(double value)
{
  // The handler is taken away so that it hears nothing of this change, and put back on both ways
  // out. A moved-from handler need not be empty, hence the explicit null.
  auto handler = std::move(OnChange);
  OnChange = nullptr;
  try {
    SetBaseValue(value);
  } catch (...) {
    OnChange = std::move(handler);
    throw;
  }
  OnChange = std::move(handler);
}

void TPelorUnitEdit::PlaceLabel()
{
  // Positions are relative to the parent, so only a label with the same parent can be placed by
  // the edit's own.
  if (!m_label || m_label->parentWidget() != parentWidget())
    return;
  m_label->adjustSize();
  if (!m_positionSet) {
    // A label bound beside the edit stays at its height and keeps the spacing to the edit's left.
    if (m_label->x() >= x())
      return;
    m_label->move(x() - m_spacing - m_label->width(), m_label->y());
    return;
  }
  const int h = m_label->height(), w = m_label->width();
  // Centres the label on the edit's height: y 10, height 24 and label height 16 give 14.
  const int middle = y() + (height() - h) / 2;
  switch (m_position) {
  case wlpAbove:
    m_label->move(x(), y() - h - m_spacing);
    break;
  case wlpBelow:
    m_label->move(x(), y() + height() + m_spacing);
    break;
  case wlpLeft:
    m_label->move(x() - w - m_spacing, middle);
    break;
  case wlpRight:
    m_label->move(x() + width() + m_spacing, middle);
    break;
  case wlpLeftAlign:
    // The label's left edge, not its right, keeps the distance, so captions of different width
    // start in one column.
    m_label->move(x() - m_spacing, middle);
    break;
  }
}

QLabel *TPelorUnitEdit::EditLabel()
{
  if (!m_label) {
    auto *label = new QLabel(parentWidget());
    label->setBuddy(this);
    // A label made on a visible parent starts hidden, and UnitsRefresh, called by SetLabel, writes
    // no caption to a hidden label, so visibility comes first. An edit whose window is not yet
    // open can be neither visible nor hidden, and counts as shown.
    label->setVisible(isVisible() || !isHidden());
    SetLabel(label, m_baseCaption, m_spacing);
  }
  return m_label;
}

void TPelorUnitEdit::SetLabelPosition(TPelorLabelPosition position)
{
  m_position = position;
  // From now on PlaceLabel goes by the position instead of leaving the label at its own height.
  // The spacing is reset too, so a SetLabelSpacing of one's own has to follow this call.
  m_positionSet = true;
  m_spacing = position == wlpLeftAlign ? 100 : 3;
  PlaceLabel();
}

void TPelorUnitEdit::SetLabelSpacing(int spacing)
{
  m_spacing = spacing;
  PlaceLabel();
}

QString TPelorUnitEdit::OriginString() const
{
  if (m_units && m_units->IndexOfID(m_unitID) >= 0)
    return QStringLiteral("%1 [%2]").arg(text(), m_units->GetUnitShortcutByID(m_unitID));
  return text();
}

void TPelorUnitEdit::setVisible(bool visible)
{
  TPelorCustomValueEdit::setVisible(visible);
  if (m_label)
    m_label->setVisible(visible);
}

void TPelorUnitEdit::moveEvent(QMoveEvent *event)
{
  TPelorCustomValueEdit::moveEvent(event);
  PlaceLabel();
}

void TPelorUnitEdit::resizeEvent(QResizeEvent *event)
{
  TPelorCustomValueEdit::resizeEvent(event);
  PlaceLabel();
}

void TPelorUnitEdit::changeEvent(QEvent *event)
{
  TPelorCustomValueEdit::changeEvent(event);
  // The label follows the edit's enabled state and reading direction.
  if (m_label && event->type() == QEvent::EnabledChange)
    m_label->setEnabled(isEnabled());
  if (m_label && event->type() == QEvent::LayoutDirectionChange)
    m_label->setLayoutDirection(layoutDirection());
}

void TPelorUnitEdit::UnitsRefresh()
{
  if (Loading())
    return;
  QString caption = m_baseCaption;
  if (m_units && !m_units->Empty()) {
    if (m_units->IndexOfID(m_unitID) < 0) {
      m_valueStyle = uvsUser;
      m_unitID = m_units->MainUnitID();
    }
    m_coefficient = TPelorUnitControlState::UnitCoefficient();
    const QString shortcut = UnitIndexOf() >= 0 ? UnitShortcut() : QString();
    // Base caption Depth with unit m gives "Depth [m]:", an empty one "[m]"; without units the
    // base caption stands alone.
    caption = m_baseCaption.isEmpty() ? QStringLiteral("[%1]").arg(shortcut)
                                      : QStringLiteral("%1 [%2]:").arg(m_baseCaption, shortcut);
  }
  if (m_label && (m_label->isVisible() || !m_label->isHidden())) {
    m_label->setText(caption);
    PlaceLabel();
  }
  // Last, because it multiplies by the coefficient set above: base value 1500 shows as 1.5 under
  // 0.001 and stays 1500.
  if (m_units && !m_units->Empty())
    SetBaseValue(m_baseValue);
}

QMenu *TPelorUnitEdit::PreparePopup()
{
  if (!m_units || !m_units->PopupMenu())
    return nullptr;
  m_units->PopupOpening(this);
  return dynamic_cast<QMenu *>(m_units->PopupMenu());
}

void TPelorUnitEdit::contextMenuEvent(QContextMenuEvent *event)
{
  if (QMenu *menu = PreparePopup()) {
    menu->exec(event->globalPos());
    return;
  }
  TPelorCustomValueEdit::contextMenuEvent(event);
}

bool TPelorUnitEdit::eventFilter(QObject *watched, QEvent *event)
{
  // The type first: a label being destroyed still sends events, and its pointer is then no label.
  if (event->type() == QEvent::ContextMenu && watched == m_label) {
    if (QMenu *menu = PreparePopup()) {
      menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
      return true;
    }
  }
  return TPelorCustomValueEdit::eventFilter(watched, event);
}

void InstallPelorUnitsUi()
{
  // Each call makes a new menu and passes its ownership to the caller.
  TPelorUnits::MenuFactory = [](TPelorUnits &units) -> std::unique_ptr<TPelorUnitsMenu> {
    return std::make_unique<TPelorUnitsSetMenu>(units);
  };
  TPelorUnits::EditorHook = [](TPelorUnits &units) { return TfrmPelorUnitsEditor::CreateEditor(units); };
}
