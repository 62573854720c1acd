/*
 * Drives the editors of dissipation points and of water levels over small built tests, and checks
 * what reaches the test after OK and what stays out after Cancel or a refusal. A point is typed in
 * a second form that the dissipation editor opens, so its handler is registered before the button
 * that opens it is clicked. The editor works on copies of the records, so the stored ones are
 * compared after OK or reject. Messages are gathered in `user`, whose count tells whether an entry
 * was refused.
 */
#include "GroundwaterDialogs.h"

#include "ChannelSettings.h"
#include "DialogFixture.h"
#include "Dissipation.h"
#include "TestSideRecords.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace
{

class GroundwaterDialogs : public DialogFixture
{
protected:
  // Channel 16 shown in kPa.
  void showU0InKPa()
  {
    TCPTChannelSettings *u0 = cfg.ChannelsSettings.GetByNumber(16);
    // Tries the units in turn and leaves the first match set. The base unit is MPa, so the wanted
    // one shows 1.0 as 1000.
    for (int unit = 0; unit < 10; ++unit) {
      u0->SetDisplayUnit(unit);
      if (std::abs(u0->BaseToDisplay(1.0) - 1000) < 1e-9)
        return;
    }
    // FAIL needs a function returning void and leaves only this helper; the calling test carries
    // on.
    FAIL() << "no kPa for channel 16";
  }
  void addPoint(TEditDissipDlg &dialog, const QString &depth, const QString &value, QStringList *refusals = nullptr)
  {
    // Captures by value, so the handler holds its own depth, value and pointer and does not rely
    // on the parameters.
    WhenShown<TfrmAddValue>([=, this](TfrmAddValue &form) {
      form.Depth()->setText(depth);
      form.Value()->setText(value);
      // Earlier messages stay in user.shown, so a refusal is recognised by the count growing, not
      // by the list being non-empty.
      const auto before = user.shown.size();
      form.btnOKClick();
      if (user.shown.size() > before) {
        if (refusals)
          *refusals << user.shown.back().text;
        // A refused form stays open and would keep btnAddClick from returning, so it is dismissed
        // even when the caller collects no refusals.
        form.reject();
      }
    });
    // Comes last: the click opens the form that the handler above is waiting for.
    dialog.btnAddClick();
  }
};

TEST_F(GroundwaterDialogs, PointsTypedInKPaAreStoredInMPaAndARepeatedDepthIsRefused)
{
  showU0InKPa();
  auto test = makeTest(151, 0.02, {{1, ramp(151)}}); // to 3.00 m
  {
    TEditDissipDlg dialog(*test);
    EXPECT_FALSE(dialog.EditButton()->isEnabled());
    QStringList refusals;
    // Three points are typed, the third at a depth already taken: it must give the only refusal
    // and leave two rows.
    addPoint(dialog, "1.00", "10", &refusals);
    addPoint(dialog, "2.00", "150", &refusals);
    addPoint(dialog, "1.00", "20", &refusals);
    EXPECT_EQ(refusals, QStringList{"Value assigned to depth 1.00 already exists"});
    EXPECT_EQ(dialog.Grid()->rowCount(), 2);
    EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  ASSERT_EQ(test->DissCount(), 2);
  EXPECT_DOUBLE_EQ(test->GetDissipation(1)->Gleb, 2.0);
  // 150 kPa divided by 1000 is 0.15 MPa, stored with the point at 2.00 m.
  EXPECT_NEAR(test->GetDissipation(1)->Wynik, 0.15, 1e-12);
  // The test was built with readings for channel 1, so channel 16 is there as a result of OK.
  ASSERT_TRUE(test->ParamExists(16));
  // Reopened, the same kPa values.
  TEditDissipDlg again(*test);
  EXPECT_EQ(again.Grid()->item(1, 2)->text().toDouble(), 150);
}

TEST_F(GroundwaterDialogs, DeletingAMiddleRowKeepsTheFlagsOfTheNextAndCancelKeepsTheTest)
{
  auto test = makeTest(151, 0.02, {{1, ramp(151)}});
  // Only the record at 2.5 m is left out of calculations. When the row at 2.0 m goes, 2.5 m moves
  // up into row 1 and its cleared flag has to move with it.
  for (double depth : {1.0, 2.0, 2.5}) {
    TDissRec *record = test->NewDissipation();
    record->Gleb = depth;
    record->Wynik = depth / 100;
    record->UseForCalculations = depth != 2.5;
  }
  const QByteArray before = testSnapshot(*test);
  {
    TEditDissipDlg dialog(*test);
    dialog.Grid()->selectRow(1);
    dialog.btnDeleteClick();
    // The deletion is made in the grid and then dropped, so the snapshot must match, flags
    // included.
    dialog.reject();
  }
  EXPECT_EQ(testSnapshot(*test), before);
  ASSERT_EQ(test->DissCount(), 3);

  TEditDissipDlg dialog(*test);
  dialog.Grid()->selectRow(1);
  dialog.btnDeleteClick();
  ASSERT_EQ(dialog.Grid()->rowCount(), 2);
  EXPECT_EQ(dialog.Grid()->item(1, 3)->checkState(), Qt::Unchecked);
  dialog.OKBtnClick();
  ASSERT_EQ(test->DissCount(), 2);
  EXPECT_DOUBLE_EQ(test->GetDissipation(1)->Gleb, 2.5);
  EXPECT_FALSE(test->GetDissipation(1)->UseForCalculations);
  EXPECT_TRUE(test->GetDissipation(0)->UseForCalculations);
}

TEST_F(GroundwaterDialogs, ContextMenuActsOnTheRowUnderTheMouse)
{
  auto test = makeTest(151, 0.02, {{1, ramp(151)}});
  for (double depth : {1.0, 2.0}) {
    TDissRec *record = test->NewDissipation();
    record->Gleb = depth;
    record->Wynik = depth / 100;
    // The first record counts as read from a file and the second as typed, which decides whether
    // Delete is offered.
    record->FromFile = depth == 1.0;
  }
  TEditDissipDlg dialog(*test);
  dialog.show();
  // The centre of a cell in viewport coordinates. The dialog is shown beforehand so that its rows
  // have been laid out.
  const auto rowPoint = [&](int row) {
    return dialog.Grid()->visualItemRect(dialog.Grid()->item(row, 1)).center();
  };
  const auto enabled = [](QMenu *menu) {
    QStringList on;
    for (QAction *action : menu->actions())
      if (action->isEnabled())
        on << action->text();
    return on;
  };
  // A record read from a file can be edited, not deleted.
  // The menus are the dialogs' children.
  QMenu *menu = dialog.ContextMenuAt(rowPoint(0));
  EXPECT_EQ(dialog.Grid()->currentRow(), 0);
  EXPECT_EQ(enabled(menu), (QStringList{"Edit", "Add"}));
  menu = dialog.ContextMenuAt(rowPoint(1));
  EXPECT_EQ(dialog.Grid()->currentRow(), 1);
  EXPECT_EQ(enabled(menu), (QStringList{"Edit", "Delete", "Add"}));
  // Position 1 is Delete, as the list above shows. Triggering the action directly avoids opening
  // the menu, which would wait for a choice.
  menu->actions().at(1)->trigger();
  EXPECT_EQ(dialog.Grid()->rowCount(), 1);
  dialog.reject();
  EXPECT_EQ(test->DissCount(), 2) << "the menu works on the dialog's copies";

  auto empty = makeTest(151, 0.02, {{1, ramp(151)}});
  TEditDissipDlg none(*empty);
  // With no rows there is nothing to edit or delete, so Add alone remains enabled.
  EXPECT_EQ(enabled(none.ContextMenuAt(QPoint(5, 5))), QStringList{"Add"});
}

TEST_F(GroundwaterDialogs, EditingAPointReadFromAFileChangesOnlyItsU0)
{
  auto test = makeTest(151, 0.02, {{1, ramp(151)}});
  TDissRec *read = test->NewDissipation();
  read->Gleb = 1.0;
  read->Wynik = 0.01;
  read->FromFile = true;
  bool depthLocked = false;
  {
    TEditDissipDlg dialog(*test);
    dialog.Grid()->selectRow(0);
    ASSERT_TRUE(dialog.EditButton()->isEnabled());
    WhenShown<TfrmAddValue>([&](TfrmAddValue &form) {
      // The lock is checked on its own, because setText works on a disabled field too and would
      // not reveal it.
      depthLocked = !form.Depth()->isEnabled();
      form.Depth()->setText("2.00"); // as if typed regardless
      form.Value()->setText("0.05");
      form.btnOKClick();
    });
    dialog.btnEditClick();
    EXPECT_EQ(dialog.Grid()->item(0, 1)->text().toDouble(), 1.0);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_TRUE(depthLocked);
  ASSERT_EQ(test->DissCount(), 1);
  EXPECT_DOUBLE_EQ(test->GetDissipation(0)->Gleb, 1.0);
  // The display unit is not changed in this test, so the 0.05 typed is also the value stored.
  EXPECT_NEAR(test->GetDissipation(0)->Wynik, 0.05, 1e-12);
  EXPECT_TRUE(test->GetDissipation(0)->FromFile);
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(GroundwaterDialogs, WaterLevelsNeedADepthInEveryRow)
{
  auto test = makeTest(3, 0.02);
  test->WaterLevels.AddNew(1.0, 1.5, 45000.0, NAN, "old");
  TfrmWaterLevels dialog(*test);
  ASSERT_EQ(dialog.Grid()->rowCount(), 1);
  EXPECT_EQ(dialog.Grid()->item(0, 0)->text(), "1.00");
  // Both depths are emptied, since one is enough for a complete row; the second round fills only
  // the other column and passes.
  dialog.Grid()->item(0, 0)->setText("");
  dialog.Grid()->item(0, 1)->setText("");
  dialog.btnOKClick();
  EXPECT_EQ(shownTexts(), QStringList{"Data in row 1 is not completed"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(test->WaterLevels.Count(), 1);
  // A refused OK must store nothing, so the level still has its first depth although the cell is
  // empty.
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(0)->Drilled, 1.0);

  dialog.Grid()->item(0, 1)->setText("1.20");
  dialog.btnAddClick();
  dialog.Grid()->item(1, 0)->setText("2.5");
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(test->WaterLevels.Count(), 2);
  // An empty depth is stored as NaN, which compares unequal even to itself, hence isnan.
  EXPECT_TRUE(std::isnan(test->WaterLevels.Get(0)->Drilled));
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(0)->Stable, 1.2);
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(1)->Drilled, 2.5);
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(0)->DrilledDate, 45000.0) << "a saved level keeps its dates";
}

TEST_F(GroundwaterDialogs, EditorsOpenOnATestWithoutReadings)
{
  auto empty = makeTest(0, 0.02);
  TEditDissipDlg dissipations(*empty);
  // Edit and Delete are called with no row selected. They must do nothing and ask nothing, as no
  // handler or answer is prepared.
  dissipations.btnEditClick();
  dissipations.btnDeleteClick();
  dissipations.OKBtnClick();
  TfrmWaterLevels levels(*empty);
  levels.btnDeleteClick();
  levels.btnOKClick();
  EXPECT_TRUE(user.shown.empty());
}

} // namespace
