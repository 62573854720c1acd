/*
 * Drives the unit widgets by setters, key presses, clicks and menu actions, and checks their text,
 * values, limits, labels and messages. A set of units holds coefficients, and a control attached
 * to it shows the base value times the coefficient of its chosen unit, while typing divides by it
 * to get the base value back. The set also tells its attached controls about changes and lends
 * them a shared popup menu, which acts on the control that opened it last. Hooks for beeps and
 * format errors are static, so a test that sets one has to clear it again. The second fixture
 * repeats the conversions with a factor of 3.6 and adds focus, change events and label placement.
 */
#include "ComponentErrors.h"
#include "PelorUnitControls.h"
#include "PelorUnitsEditor.h"

#include "WidgetTestApp.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

// Stands for "no value": an edit given NaN shows an empty text. NaN is unequal to itself, so
// results are tested with std::isnan or by their text, not with EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A coefficient is the number of units in one base unit, so 2.5 m reads 250 cm or 2500 mm. The IDs
// come from Add, and the tests use them instead of fixed numbers.
class UnitControls : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallPelorUnitsUi();
    // The hook is static and captures this fixture, so TearDown has to clear it; otherwise a beep
    // in a later test would write to a destroyed object.
    TPelorCustomValueEdit::BeepHook = [this] { ++beeps; };
    distance = std::make_unique<TPelorUnits>();
    m = distance->Add(QStringLiteral("Meters"), QStringLiteral("m"), 1);
    cm = distance->Add(QStringLiteral("Centimeters"), QStringLiteral("cm"), 100);
    mm = distance->Add(QStringLiteral("Millimeters"), QStringLiteral("mm"), 1000);
  }
  void TearDown() override { TPelorCustomValueEdit::BeepHook = nullptr; }

  // Bound while the fixture is constructed, so the QApplication exists before a test body makes
  // its first widget, which Qt requires.
  QApplication &app = WidgetTestApp();
  int beeps = 0;
  std::unique_ptr<TPelorUnits> distance;
  std::int32_t m = 0, cm = 0, mm = 0;
};

// Separators are left out, so the expected lists hold just the entries a user can pick.
QStringList captions(const QMenu &menu)
{
  QStringList out;
  for (QAction *a : menu.actions())
    if (!a->isSeparator())
      out << a->text();
  return out;
}

// The three blocks share one set and build on each other: the second removes cm, which is why the
// menu in the third lists two units.
TEST_F(UnitControls, ListsFollowTheirSet)
{
  {
    SCOPED_TRACE("a combo box of the large unit follows the set");
    TPelorUnitComboBox box;
    box.SetUnits(distance.get());
    box.SetUnitValueStyle(uvsLarge);
    // Nothing is called on the box here; with the style uvsLarge it takes its unit from the set's
    // large value.
    distance->SetValueLarge(mm);
    EXPECT_EQ(box.UnitID(), mm);
    EXPECT_EQ(box.currentText(), QStringLiteral("Millimeters [mm]"));
  }
  {
    SCOPED_TRACE("a combo box whose unit goes takes the main unit");
    TPelorUnitComboBox box;
    box.SetUnits(distance.get());
    box.SetUnitValueStyle(uvsSmall);
    box.SetUnitID(cm);
    box.SetUnitValueStyle(uvsLarge);
    distance->SetValueLarge(cm);
    // Removing the unit that the box follows makes it fall back to the main unit and drop to
    // uvsUser, so it no longer tracks the large value.
    distance->RemoveByID(cm);
    EXPECT_EQ(box.UnitID(), m);
    EXPECT_EQ(box.UnitValueStyle(), uvsUser);
    EXPECT_EQ(box.UnitItems(), QStringList({"Meters [m]", "Millimeters [mm]"}));
    EXPECT_EQ(box.currentIndex(), 0);
  }
  {
    SCOPED_TRACE("the set's menu after several refreshes");
    // Refreshing repeatedly must rebuild the entries, not append to them: there are still two unit
    // actions and one "Edit properties".
    distance->RefreshControls();
    distance->RefreshControls();
    distance->SetUnitNameByID(m, QStringLiteral("Metres"));
    auto *menu = dynamic_cast<TPelorUnitsSetMenu *>(distance->PopupMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(captions(*menu), QStringList({"Metres [m]", "Millimeters [mm]", "Edit properties"}));
    EXPECT_EQ(menu->UnitActions().size(), 2);
  }
}

TEST_F(UnitControls, PickingUnitsInMenusAndLists)
{
  TPelorUnitComboBox box;
  int changes = 0;
  // Connected before SetUnits, so the count of 1 after the pick also fails if merely attaching the
  // set reports a change.
  box.OnUnitChange = [&] { ++changes; };
  box.SetUnits(distance.get());
  box.setCurrentIndex(2);
  EXPECT_EQ(box.UnitID(), mm);
  EXPECT_EQ(changes, 1);

  TPelorUnitPopupMenu menu;
  menu.SetUnits(distance.get());
  // Actions stand in the order of the set, so index 1 is cm. Picking it moves the check mark,
  // leaving the others unchecked.
  menu.UnitActions()[1]->trigger();
  EXPECT_EQ(menu.UnitID(), cm);
  EXPECT_TRUE(menu.UnitActions()[1]->isChecked());
  EXPECT_FALSE(menu.UnitActions()[0]->isChecked());

  // The set's own menu switches the control that opened it.
  distance->PopupOpening(&box);
  dynamic_cast<TPelorUnitsSetMenu *>(distance->PopupMenu())->UnitActions()[1]->trigger();
  EXPECT_EQ(box.UnitID(), cm);
  EXPECT_EQ(box.currentIndex(), 1);
}

TEST_F(UnitControls, CaptionsAndMessages)
{
  TPelorUnitComboBox box;
  box.SetUnits(distance.get());
  const std::pair<TUnitControlStyle, QString> styles[] = {
      {ucsAll, "Meters [m]"}, {ucsName, "Meters"}, {ucsShortcut, "m"}};
  for (const auto &[style, caption] : styles) {
    box.SetUnitControlStyle(style);
    EXPECT_EQ(box.itemText(0), caption);
  }
  // A unit the set lacks is replaced at the next refresh; until then reading it names the range.
  TPelorUnitPopupMenu lone;
  lone.SetUnits(distance.get());
  // Loading is switched on before the ID is set, so 42 stays in place instead of being replaced.
  // The message then names -1, the index of an ID that is not found, and 0 - 2 for the three
  // units.
  lone.SetLoading(true);
  lone.SetUnitID(42);
  try {
    (void)lone.UnitName();
    ADD_FAILURE() << "no error";
  } catch (const ERangeError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unit Index (-1) out of bounds (0 - 2)"));
  }
  try {
    // The coefficients present are 1, 100 and 1000, so 7 selects no unit and raises an error
    // rather than taking the nearest one.
    box.SetUnitCoefficient(7);
    ADD_FAILURE() << "no error";
  } catch (const ERangeError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unit Coefficient (7) not found"));
  }
  // A control without a set answers with neutral values instead of failing; the coefficient 1.0
  // leaves a value unchanged when converted.
  TPelorUnitComboBox none;
  EXPECT_EQ(none.UnitName(), QString());
  EXPECT_EQ(none.UnitCoefficient(), 1.0);
  EXPECT_EQ(none.UnitIndex(), -1);
}

TEST_F(UnitControls, KeyFilter)
{
  TPelorValueEdit edit;
  edit.setText(QString());
  // On an empty text the point is consumed and "0." written in its place, with the cursor behind
  // it, so the 5 that follows gives 0.5.
  QTest::keyClick(&edit, '.');
  EXPECT_EQ(edit.text(), QStringLiteral("0."));
  EXPECT_EQ(edit.cursorPosition(), 2);
  QTest::keyClick(&edit, '.');
  EXPECT_EQ(edit.text(), QStringLiteral("0."));
  QTest::keyClicks(&edit, "5a");
  EXPECT_EQ(edit.text(), QStringLiteral("0.5"));

  edit.setText(QStringLiteral("12"));
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, '-');
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, '-');
  EXPECT_EQ(edit.text(), QStringLiteral("-12"));
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, '+');
  EXPECT_EQ(edit.text(), QStringLiteral("-12"));
  EXPECT_EQ(edit.Value(), -12.0);
  // Refused and consumed keys beep: both ".", "a", the "-" in the middle and the second sign.
  EXPECT_EQ(beeps, 5);
  // The refused "+" left the cursor at 0, where there is nothing to its left to delete. From
  // position 3 the same key removes the 2.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("-12"));
  edit.setCursorPosition(3);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("-1"));

  edit.SetDecimals(2);
  edit.SetKeepDecimals(true);
  edit.SetValue(1.25);
  // Position 2 lies just behind the point of "1.25". With kept decimals the 7 overwrites the 2
  // instead of pushing it on, so the text keeps two decimals.
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, '7');
  EXPECT_EQ(edit.text(), QStringLiteral("1.75"));
  // At the end nothing is overwritten, and the extra decimal is cut when the edit is checked.
  edit.setCursorPosition(4);
  QTest::keyClick(&edit, '9');
  EXPECT_EQ(edit.text(), QStringLiteral("1.759"));
}

TEST_F(UnitControls, ValueTextDecimalsAndLimits)
{
  TPelorValueEdit edit;
  EXPECT_EQ(edit.text(), QStringLiteral("0"));
  // In binary floating point 0.07 * 100 comes out slightly above 7, and that error must not show
  // in the text. Kept decimals pad with zeros (2 to "2.000") and round (7.5 to "8").
  const struct {
    double value;
    int decimals;
    bool keep;
    const char *text;
  } cases[] = {
      {1.23456, 2, true, "1.23"},  {1.1, 2, false, "1.1"},  {2, 3, true, "2.000"}, {NaN, 2, true, ""},
      {0.07 * 100, 2, false, "7"}, {-2.5, 1, true, "-2.5"}, {7.5, 0, true, "8"},
  };
  for (const auto &c : cases) {
    edit.SetKeepDecimals(c.keep);
    // SetDecimals switches KeepDecimals on, so rows without it skip the call. Their count is not
    // applied to the text anyway.
    if (c.keep)
      edit.SetDecimals(c.decimals);
    edit.SetKeepDecimals(c.keep);
    edit.SetValue(c.value);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.value;
  }
  // The format follows from the precision: the default counts as extended, 7 as single, and 8 as
  // neither.
  EXPECT_EQ(edit.ValueFormat(), fvfExtended);
  edit.SetPrecision(7);
  EXPECT_EQ(edit.ValueFormat(), fvfSingle);
  edit.SetPrecision(8);
  EXPECT_EQ(edit.ValueFormat(), fvfOther);

  TPelorValueEdit limits;
  // Read before a limit is broken, to prove later that the error colour gives way to the original
  // one.
  const QColor normal = limits.TextColor();
  limits.SetMaxValue(10);
  EXPECT_TRUE(limits.CheckMaxValue()); // switched on by the limit
  limits.SetValue(12);
  EXPECT_EQ(limits.TextColor(), QColor(255, 0, 0));
  EXPECT_EQ(beeps, 1);
  limits.SetValue(9.5);
  EXPECT_EQ(limits.TextColor(), normal);
  beeps = 0;
  limits.SetSpinVisible(true);
  // The step up from 9.5 stops at the maximum of 10 instead of passing it, and the beep tells the
  // user so.
  QTest::mouseClick(limits.SpinUpButton(), Qt::LeftButton);
  EXPECT_EQ(limits.Value(), 10.0);
  EXPECT_EQ(beeps, 1);
  limits.SetMinValue(-3);
  // An empty edit has no value to step from, so stepping down starts at the minimum and stepping
  // up at the maximum.
  limits.setText(QString());
  limits.StepDown();
  EXPECT_EQ(limits.Value(), -3.0);
  limits.setText(QString());
  limits.StepUp();
  EXPECT_EQ(limits.Value(), 10.0);
  limits.setReadOnly(true);
  limits.StepDown();
  EXPECT_EQ(limits.Value(), 10.0);
}

TEST_F(UnitControls, PasteTakesOnlyNumbers)
{
  TPelorValueEdit edit;
  edit.setText(QStringLiteral("12"));
  edit.setCursorPosition(2);
  // Each text fails in its own way: letters, ten thousand nines and 1e999 beyond the range of a
  // double, words some parsers read as numbers, a lone sign, and two points. The old text has to
  // survive all of them.
  const QString refused[] = {"abc", QString(10000, u'9'), "1e999", "nan", "inf", "-", "1.2.3"};
  for (const QString &text : refused) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12")) << text.left(10).toStdString();
  }
  // The pasted piece joins the text at the cursor, so ".5" behind "12" gives 12.5.
  QGuiApplication::clipboard()->setText(QStringLiteral(".5"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), QStringLiteral("12.5"));
  edit.selectAll();
  // An exponent is accepted in a paste: -3E2 replaces the selected text and reads as -300.
  QGuiApplication::clipboard()->setText(QStringLiteral("-3E2"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Value(), -300.0);
}

TEST_F(UnitControls, ValueTheEditCannotFormat)
{
  TPelorValueEdit edit;
  edit.setText(QStringLiteral("4"));
  // With no handler installed the failure reaches the caller as an exception. With one, SetValue
  // returns normally, the handler gets the message and the text ends up empty.
  EXPECT_THROW(edit.SetValue(std::numeric_limits<double>::infinity()), EConvertError);
  QString shown;
  TPelorCustomValueEdit::FormatErrorHandler = [&](const QString &m) { shown = m; };
  edit.SetValue(-std::numeric_limits<double>::infinity());
  // The handler is static and refers to the local string, so it must be gone before the test
  // returns.
  TPelorCustomValueEdit::FormatErrorHandler = nullptr;
  EXPECT_EQ(shown, QStringLiteral("Value: -INF; Decimals: 2; Precision: 19; KeepDecimals: False"));
  EXPECT_EQ(edit.text(), QString());
}

TEST_F(UnitControls, DecimalsTakeAnyCountButANegativeOne)
{
  TPelorValueEdit edit;
  edit.SetValue(1.23456);
  // The steps run on one edit in this order, so a negative count shows as the text of the step
  // before: -3 leaves "1.2346" as 4 made it. Zero is a valid count and gives "1".
  const std::pair<int, const char *> steps[] = {{-1, "1.23456"}, {4, "1.2346"}, {-3, "1.2346"}, {0, "1"}};
  for (const auto &[decimals, text] : steps) {
    edit.SetDecimals(decimals);
    EXPECT_EQ(edit.text(), QString::fromLatin1(text)) << decimals;
  }
  EXPECT_EQ(edit.Decimals(), 0);
  EXPECT_TRUE(edit.KeepDecimals());
}

TEST_F(UnitControls, AssignToCopiesTheSettings)
{
  TPelorValueEdit from, to;
  from.SetMinValue(-1);
  from.SetMaxValue(9);
  from.SetIncrement(0.5);
  from.SetSpinVisible(true);
  from.SetCalcVisible(true);
  from.SetDecimals(3);
  // Has to come after SetMinValue, since setting a limit switches its check on. The copy must
  // carry the switched-off check along with the limit of -1.
  from.SetCheckMinValue(false);
  from.SetBeepOnError(false);
  from.SetErrorColor(QColor(0, 0, 255));
  from.SetValue(4.5);
  from.AssignTo(to);
  EXPECT_EQ(to.text(), QStringLiteral("4.500"));
  EXPECT_EQ(to.MinValue(), -1.0);
  EXPECT_EQ(to.MaxValue(), 9.0);
  EXPECT_EQ(to.Increment(), 0.5);
  EXPECT_TRUE(to.SpinVisible());
  EXPECT_TRUE(to.CalcVisible());
  EXPECT_EQ(to.Decimals(), 3);
  EXPECT_TRUE(to.KeepDecimals());
  EXPECT_FALSE(to.CheckMinValue());
  EXPECT_TRUE(to.CheckMaxValue());
  EXPECT_FALSE(to.BeepOnError());
  EXPECT_EQ(to.ErrorColor(), QColor(0, 0, 255));
}

TEST_F(UnitControls, UnitEditShowsTheBaseValueInItsUnit)
{
  QWidget form;
  form.setObjectName(QStringLiteral("Form"));
  QLabel label(QStringLiteral("Depth"), &form);
  TPelorUnitEdit edit(&form);
  label.setGeometry(10, 10, 40, 20);
  edit.setGeometry(60, 10, 80, 20);
  // The last argument is the gap between label and edit. QRect::right() is one less than the true
  // edge, hence the + 1: the label ends at 55 and the edit starts at 60, however long the caption
  // gets.
  edit.SetLabel(&label, QStringLiteral("Depth"), 5);
  edit.SetUnits(distance.get());
  edit.SetUnitID(cm);
  edit.SetBaseValue(2.5);
  EXPECT_EQ(edit.text(), QStringLiteral("250"));
  EXPECT_EQ(label.text(), QStringLiteral("Depth [cm]:"));
  EXPECT_EQ(label.geometry().right() + 1 + 5, edit.x());

  edit.SetMinValue(10);
  edit.SetMaxValue(300);
  edit.SetCheckMinValue(false);
  // The limits keep their size in the base unit: from cm to mm they grow by 1000 / 100, so 10 and
  // 300 become 100 and 3000. Rewriting them must not switch the minimum check back on.
  edit.SetUnitID(mm);
  EXPECT_EQ(edit.text(), QStringLiteral("2500"));
  EXPECT_EQ(edit.MinValue(), 100.0);
  EXPECT_EQ(edit.MaxValue(), 3000.0);
  EXPECT_FALSE(edit.CheckMinValue());
  EXPECT_TRUE(edit.CheckMaxValue());
  EXPECT_EQ(edit.BaseMaxValue(), 3.0);
  EXPECT_EQ(label.text(), QStringLiteral("Depth [mm]:"));
  EXPECT_EQ(label.geometry().right() + 1 + 5, edit.x());

  // Typing changes the base value.
  edit.setText(QStringLiteral("1200"));
  EXPECT_EQ(edit.BaseValue(), 1.2);

  // Without a caption the label shows the bracketed unit alone, without the colon.
  edit.SetBaseCaption(QString());
  EXPECT_EQ(label.text(), QStringLiteral("[mm]"));
}

TEST_F(UnitControls, UnitEditWithoutCoefficientReadsLimitsAsIs)
{
  TPelorUnits odd;
  // A coefficient of 0 cannot be divided by, so the base limit is the limit as it was entered.
  odd.Add(QStringLiteral("Zero"), QStringLiteral("z"), 0);
  TPelorUnitEdit edit;
  edit.SetUnits(&odd);
  edit.SetMaxValue(7);
  EXPECT_EQ(edit.UnitCoefficient(), 0.0);
  EXPECT_EQ(edit.BaseMaxValue(), 7.0);
}

TEST_F(UnitControls, EditPopupDescribesTheEdit)
{
  TPelorUnitEdit edit;
  edit.SetUnits(distance.get());
  edit.SetUnitID(cm);
  edit.SetBaseValue(2.5);
  auto *menu = dynamic_cast<TPelorUnitEditPopupMenu *>(edit.PreparePopup());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->miMain->isVisible());
  EXPECT_EQ(menu->miValue->text(), QStringLiteral("Value = 2.5 [m]"));
  EXPECT_EQ(menu->miValueOrigin->text(), QStringLiteral("Value = 250 [cm]"));
  EXPECT_TRUE(menu->miDecNone->isChecked());
  EXPECT_FALSE(menu->miMinValue->isVisible());
  EXPECT_TRUE(menu->UnitActions()[1]->isChecked());

  edit.SetMinValue(50);
  edit.SetDecimals(5);
  EXPECT_TRUE(edit.KeepDecimals());
  // The same menu object is filled again, so the pointer taken above stays in use. The limit of 50
  // cm reads 50 / 100 = 0.5 in the main unit, and 5 decimals, having no entry of their own, appear
  // in miDecOther.
  edit.PreparePopup();
  EXPECT_EQ(menu->miMinValue->text(), QStringLiteral("Min Value = 0.5 [m]"));
  EXPECT_EQ(menu->miMinValueOrigin->text(), QStringLiteral("Min Value = 50 [cm]"));
  EXPECT_TRUE(menu->miDecOther->isVisible());
  EXPECT_EQ(menu->miDecOther->text(), QStringLiteral("5"));

  menu->miDecNone->trigger();
  EXPECT_FALSE(edit.KeepDecimals());
  menu->miDec2->trigger();
  EXPECT_EQ(edit.Decimals(), 2);
  EXPECT_TRUE(edit.KeepDecimals());
  // The check entries toggle: SetMinValue had switched the check on, so one trigger turns it off.
  menu->miCheckMin->trigger();
  EXPECT_FALSE(edit.CheckMinValue());
  menu->miBeepOnError->trigger();
  EXPECT_FALSE(edit.BeepOnError());

  edit.setReadOnly(true);
  edit.PreparePopup();
  EXPECT_FALSE(menu->miValue->isEnabled());
  EXPECT_FALSE(menu->miValueOrigin->isEnabled());

  // A combo box opens the same menu without the properties.
  TPelorUnitComboBox box;
  box.SetUnits(distance.get());
  distance->PopupOpening(&box);
  EXPECT_FALSE(menu->miMain->isVisible());
}

TEST_F(UnitControls, CalculatorSetsTheValue)
{
  const std::pair<const char *, double> sums[] = {
      {"1+2*3", 7}, {"(1+2)*3", 9}, {"-4/8", -0.5}, {"2 - -1", 3}, {" 0.5*(2+(2)) ", 2}};
  for (const auto &[text, result] : sums) {
    // Starting from NaN, v can match the result only if Evaluate wrote it. For the bad texts below
    // it starts at 5 and must still be 5 afterwards.
    double v = NaN;
    EXPECT_TRUE(TPelorCalculatorDialog::Evaluate(QString::fromLatin1(text), v)) << text;
    EXPECT_EQ(v, result) << text;
  }
  for (const char *bad : {"", "1+", "(1", "1/0", "2x", "1e999"}) {
    double v = 5;
    EXPECT_FALSE(TPelorCalculatorDialog::Evaluate(QString::fromLatin1(bad), v)) << bad;
    EXPECT_EQ(v, 5.0);
  }

  TPelorValueEdit edit;
  edit.SetValue(4);
  edit.SetCalcVisible(true);
  QString started;
  // The click below does not return while the modal dialog is open, so this call is queued first
  // and runs inside the dialog's event loop. It turns the "4" it finds into "4*2+1", which gives
  // 9.
  QMetaObject::invokeMethod(
      &edit,
      [&] {
        auto *dialog = dynamic_cast<TPelorCalculatorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        started = dialog->Expression()->text();
        dialog->Expression()->setText(started + QStringLiteral("*2+1"));
        dialog->accept();
      },
      Qt::QueuedConnection);
  QTest::mouseClick(edit.CalcButton(), Qt::LeftButton);
  EXPECT_EQ(started, QStringLiteral("4"));
  EXPECT_EQ(edit.Value(), 9.0);
}

TEST_F(UnitControls, EditOfADestroyedSetDetaches)
{
  auto units = std::make_unique<TPelorUnits>();
  units->Add(QStringLiteral("Meters"), QStringLiteral("m"), 1);
  const auto cmID = units->Add(QStringLiteral("Centimeters"), QStringLiteral("cm"), 100);
  QWidget form;
  QLabel label(&form);
  TPelorUnitEdit edit(&form);
  TPelorUnitComboBox box;
  TPelorUnitPopupMenu menu;
  edit.SetLabel(&label, QStringLiteral("Depth"));
  edit.SetUnits(units.get());
  box.SetUnits(units.get());
  menu.SetUnits(units.get());
  edit.SetUnitID(cmID);
  // Makes the edit the control that the set's menu serves, so the set is destroyed while it still
  // refers to the edit in that way too.
  units->PopupOpening(&edit);
  units.reset();
  EXPECT_EQ(edit.Units(), nullptr);
  EXPECT_EQ(edit.UnitID(), 0);
  EXPECT_EQ(edit.UnitCoefficient(), 1.0);
  EXPECT_EQ(edit.PreparePopup(), nullptr);
  EXPECT_EQ(label.text(), QStringLiteral("Depth"));
  EXPECT_EQ(box.Units(), nullptr);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(menu.Units(), nullptr);
  // Without a set the coefficient is 1, so the base value is shown as it is.
  edit.SetBaseValue(3);
  EXPECT_EQ(edit.text(), QStringLiteral("3"));
}

} // namespace

namespace
{

// The form owns the edit, which is therefore a raw pointer. Members are destroyed in reverse
// order, so the set goes before the form and its edit, and the edit has to cope with losing its
// set.
class VelocityEdit : public ::testing::Test
{
protected:
  void SetUp() override
  {
    speed.Add(QStringLiteral("Meters per second"), QStringLiteral("m/s"), 1, false);
    speed.Add(QStringLiteral("Kilometers per hour"), QStringLiteral("km/h"), 3.6, false);
    // Gives the units the IDs -1 (m/s) and -2 (km/h) that the tests use, so it has to run before
    // SetMainUnitID(-1).
    speed.PrepareSpecialIdentity();
    speed.SetMainUnitID(-1);
    edit = new TPelorUnitEdit(&form);
    edit->setGeometry(200, 100, 80, 20);
    edit->SetCaption(QStringLiteral("Velocity"));
    edit->SetUnits(&speed);
    edit->OnChange = [this] { ++changes; };
  }
  QApplication &app = WidgetTestApp();
  QWidget form;
  TPelorUnits speed;
  TPelorUnitEdit *edit = nullptr;
  int changes = 0;
};

TEST_F(VelocityEdit, ShowsTheBaseValueInTheChosenUnitAndTypingSetsIt)
{
  edit->SetUnitID(-2);
  edit->SetBaseMinValue(5);
  edit->SetBaseMaxValue(50);
  edit->SetBaseValue(10);
  EXPECT_EQ(edit->text(), "36");
  edit->setText("72");
  EXPECT_DOUBLE_EQ(edit->BaseValue(), 20);
  EXPECT_EQ(edit->OriginString(), "72 [km/h]");
  // Read in km/h, where the base limits 5 and 50 stand as 18 and 180; back in m/s they must be
  // divided by 3.6 again.
  const double minOrigin = edit->MinValue(), maxOrigin = edit->MaxValue();
  edit->SetUnitID(-1);
  EXPECT_DOUBLE_EQ(edit->BaseValue(), 20);
  EXPECT_EQ(edit->text(), "20");
  EXPECT_DOUBLE_EQ(edit->MinValue(), minOrigin / 3.6);
  EXPECT_DOUBLE_EQ(edit->MaxValue(), maxOrigin / 3.6);
}

TEST_F(VelocityEdit, HandlersReadTheValueJustTyped)
{
  // Each key's handler sees the text with that key in it, in the edit's unit and in the base unit.
  edit->SetUnitID(-2);
  edit->SetBaseValue(0);
  QList<std::pair<double, double>> seen;
  edit->OnChange = [this, &seen] { seen.append({edit->Value(), edit->BaseValue()}); };
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("7.2"));
  ASSERT_EQ(seen.size(), 3);
  // After the second key the text is "7.", which already reads as 7, so the handler sees 7 twice
  // before 7.2.
  const double typed[] = {7, 7, 7.2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(seen[i].first, typed[i]) << i;
    EXPECT_DOUBLE_EQ(seen[i].second, typed[i] / 3.6) << i;
  }
  seen.clear();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  ASSERT_EQ(seen.size(), 2);
  EXPECT_DOUBLE_EQ(seen[1].second, 7 / 3.6);
}

TEST_F(VelocityEdit, AnEditWithSpinButtonsTakesTheFocusByClickAndByTab)
{
  QLineEdit before(&form);
  before.setGeometry(10, 100, 80, 20);
  QWidget::setTabOrder(&before, edit);
  edit->SetSpinVisible(true);
  edit->SetCalcVisible(true);
  form.resize(400, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // hasFocus() is true only in the active window, so the form is shown, exposed and activated
  // before focus is tested.
  QApplication::setActiveWindow(&form);
  before.setFocus();
  ASSERT_TRUE(before.hasFocus());
  QTest::keyClick(&before, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  before.setFocus();
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
  EXPECT_TRUE(edit->hasFocus());
  // The keys go to the edit, not to the control that had the focus.
  edit->selectAll();
  // The keys go to whichever widget holds the focus. Sent straight to the edit, they would arrive
  // even if the focus had stayed elsewhere.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
  EXPECT_EQ(edit->text(), QStringLiteral("12"));
  EXPECT_TRUE(before.text().isEmpty());
}

TEST_F(VelocityEdit, NaNIsAnEmptyTextAndSafeValueFiresNoChange)
{
  edit->SetBaseValue(NaN);
  EXPECT_EQ(edit->text(), "");
  edit->SetBaseValue(3);
  edit->clear();
  EXPECT_TRUE(std::isnan(edit->BaseValue()));
  // The calls above may have raised changes of their own, so counting starts afresh here.
  changes = 0;
  edit->SetSafeBaseValue(4);
  EXPECT_EQ(changes, 0);
  edit->SetBaseValue(5);
  EXPECT_GT(changes, 0);
}

TEST_F(VelocityEdit, TheLabelReadsCaptionAndUnitAndTakesItsFivePlaces)
{
  QLabel *label = edit->EditLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->parentWidget(), &form);
  EXPECT_EQ(label->text(), "Velocity [m/s]:");
  edit->SetCaption(QString());
  EXPECT_EQ(label->text(), "[m/s]");
  edit->SetCaption(QStringLiteral("Velocity"));
  // Measured only after the caption is back, because the expected places depend on the size of the
  // full text.
  const int w = label->width(), h = label->height();
  struct Case {
    TPelorLabelPosition position;
    int spacing, left, top;
  };
  const int middle = 100 + (20 - h) / 2;
  // The edit covers x 200 to 280 and y 100 to 120, so below is 120 + 3 = 123 and right is 280 + 3
  // = 283. The spacing changes with the position: for wlpLeftAlign it is 100, measured from the
  // edit's left side to the label's left side.
  const Case cases[] = {{wlpAbove, 3, 200, 100 - h - 3},
                        {wlpBelow, 3, 200, 123},
                        {wlpLeft, 3, 200 - w - 3, middle},
                        {wlpRight, 3, 283, middle},
                        {wlpLeftAlign, 100, 100, middle}};
  for (const Case &c : cases) {
    edit->SetLabelPosition(c.position);
    EXPECT_EQ(edit->LabelSpacing(), c.spacing) << c.position;
    EXPECT_EQ(label->pos(), QPoint(c.left, c.top)) << c.position;
  }
  // The label moves with the edit (a shown one: Qt reports moves of hidden widgets late) and
  // follows its state.
  form.show();
  // The last case left the label at wlpLeftAlign, so it follows to 220 - 100 = 120.
  edit->move(220, 100);
  EXPECT_EQ(label->x(), 120);
  edit->setEnabled(false);
  EXPECT_FALSE(label->isEnabled());

  // Without a set there is no unit to add, so label and origin string hold the bare caption and
  // text.
  TPelorUnitEdit bare(&form);
  bare.show();
  bare.SetCaption(QStringLiteral("Velocity"));
  EXPECT_EQ(bare.EditLabel()->text(), "Velocity");
  bare.setText("7");
  EXPECT_EQ(bare.OriginString(), "7");
}

} // namespace
