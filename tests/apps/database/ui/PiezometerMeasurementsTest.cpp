// The readings of a piezometer: shown and typed as water levels or as the pressure at the sensor,
// checked on OK, and handed back only then.
#include "PiezometerMeasurements.h"
#include "GridControler.h"
#include "ModalAnswer.h"
#include "Piezometer.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Fills the readings dialog from a small piezometer, edits the grid cell by cell and compares the
// readings after OK. Most tests use the form directly: SetPiezometer fills the grid, btnOKClick
// checks it and the outcome is read from the form's piezometer. The last but one goes through
// ShowPiezometerMeasurements, which blocks, so its steps are set up with WhenModal beforehand.
// Messages and questions go to the shared scripted interaction, where an answer has to be queued
// before the click that asks for it.
const QDateTime kMay1 = QDateTime(QDate(2024, 5, 1), QTime(8, 30));

class PiezometerMeasurementsTest : public testing::Test
{
protected:
  // Called before any form is made, because Qt widgets need an application object first.
  void SetUp() override { WidgetTestApp(); }

  // NaN as the depth means there is no sensor. The second reading has four decimals, so that
  // rounding to the two shown would be noticed, and the filter is there to prove that the dialog
  // leaves it alone.
  static std::unique_ptr<TPiezometer> piezometer(double sensorDepth)
  {
    auto p = std::make_unique<TPiezometer>(nullptr, 1.25, 6, 6.5, "P1", sensorDepth);
    p->Measurements.Append(kMay1, 4, "after rain");
    p->Measurements.Append(kMay1.addDays(31), 1.2345, QString());
    p->Filters.Append(1, 3, 4, "slotted");
    return p;
  }
  static void type(QTableWidget *grid, int row, int column, const QString &text)
  {
    // A cell without an item gives null, so one is created before the text is set. The grid takes
    // ownership of it.
    if (!grid->item(row, column))
      grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
  }
  static void setDate(QTableWidget *grid, int row, const QDateTime &date)
  {
    auto *item = new QTableWidgetItem;
    // Stored as a QDateTime rather than as text, so nothing of the time is lost through
    // formatting.
    item->setData(Qt::DisplayRole, date);
    grid->setItem(row, 0, item);
  }

  ui::ScriptedInteraction answers;
  // Declared after the answers it points to, so it is destroyed first.
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(PiezometerMeasurementsTest, ASensorDepthAddsThePressureColumnTiedToTheWaterLevel)
{
  auto p = piezometer(10);
  TfrmPiezometerMeasurements form;
  form.SetPiezometer(p.get());
  QTableWidget *grid = form.Grid();
  // Date, pressure, level and description; without a sensor the pressure column is missing and the
  // level moves to column 1.
  ASSERT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Pressure [kPa]");
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Description");
  EXPECT_EQ(form.InfoPanel()->text(), "Initial water level: 1.25[m]\nInner pipe length: 6.00[m]\n"
                                      "Outer pipe length: 6.50[m]");
  ASSERT_EQ(grid->rowCount(), 2);
  // The pressure of the water above the sensor: (10 - 4) m * 999.32 * 9.80665 = 58800 Pa, or 58.80
  // kPa.
  EXPECT_EQ(grid->item(0, 1)->text(), "58.80");
  EXPECT_EQ(grid->item(0, 2)->text(), "4.00");

  // 50000 Pa are 5.102 m of water, so the level is 10 - 5.102 = 4.898, shown as "4.90".
  type(grid, 0, 1, "50");
  EXPECT_EQ(grid->item(0, 2)->text(), "4.90");
  // The link works one way only: a level of 3 would match 68.60 kPa, but the pressure cell keeps
  // the value of the old level.
  type(grid, 1, 2, "3"); // a typed level leaves the pressure alone
  EXPECT_EQ(grid->item(1, 1)->text(), "85.90") << "(10 m - 1.2345 m) of water at 999.32 kg/m³";

  form.btnOKClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(form.Piezometer()->Measurements.Count(), 2);
  // The exact level worked out from the pressure is stored, not the rounded 4.90 in the cell.
  EXPECT_NEAR(form.Piezometer()->Measurements.Get(0)->Value, 10 - 50000 / (999.32 * 9.80665), 1e-12);
  // The typed level counts, although the pressure beside it still belongs to 1.2345.
  EXPECT_DOUBLE_EQ(form.Piezometer()->Measurements.Get(1)->Value, 3);
}

TEST_F(PiezometerMeasurementsTest, WithoutASensorThereIsNoPressureAndUntouchedReadingsStayExact)
{
  auto p = piezometer(std::nan(""));
  TfrmPiezometerMeasurements form;
  form.SetPiezometer(p.get());
  ASSERT_EQ(form.Grid()->columnCount(), 3);
  EXPECT_EQ(form.Grid()->horizontalHeaderItem(1)->text(), "Water level [m]");
  EXPECT_EQ(form.Grid()->horizontalHeaderItem(2)->text(), "Comment");
  EXPECT_EQ(form.Grid()->item(1, 1)->text(), "1.23");
  form.btnOKClick();
  ASSERT_EQ(form.Piezometer()->Measurements.Count(), 2);
  // Shown rounded, but confirming must not round the stored reading.
  EXPECT_DOUBLE_EQ(form.Piezometer()->Measurements.Get(1)->Value, 1.2345);
  EXPECT_EQ(form.Piezometer()->Measurements.Get(0)->Comment, "after rain");
}

TEST_F(PiezometerMeasurementsTest, OkStopsAtTheFirstFaultyRowWithTheCursorOnIt)
{
  // Each case spoils one cell. Row and column count from 0 while the message counts from 1, so
  // index 1 is "row 2".
  struct Case {
    const char *name;
    std::function<void(QTableWidget *)> edit;
    QString message;
    int row, column;
  };
  // A level that is no number gets the same message as an empty one.
  const std::vector<Case> cases = {
      {"no date", [](QTableWidget *g) { g->setItem(1, 0, new QTableWidgetItem); },
       "Date for row 2 must be provided", 1, 0},
      {"no level", [](QTableWidget *g) { type(g, 0, 1, ""); },
       "Water level measurement for row 1 must be provided", 0, 1},
      {"bad level", [](QTableWidget *g) { type(g, 1, 1, "abc"); },
       "Water level measurement for row 2 must be provided", 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    answers.shown.clear();
    // A fresh piezometer and form for each case, so that faults do not add up.
    auto p = piezometer(std::nan(""));
    TfrmPiezometerMeasurements form;
    form.SetPiezometer(p.get());
    c.edit(form.Grid());
    form.btnOKClick();
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, c.message);
    EXPECT_EQ(form.Grid()->currentRow(), c.row);
    EXPECT_EQ(form.Grid()->currentColumn(), c.column);
    EXPECT_EQ(form.Piezometer()->Measurements.Count(), 2) << "the readings stay as they were";
  }
}

TEST_F(PiezometerMeasurementsTest, ADateTomorrowAsksFirstAndYesAcceptsIt)
{
  auto p = piezometer(std::nan(""));
  TfrmPiezometerMeasurements form;
  form.SetPiezometer(p.get());
  // A full day ahead of the clock, so it is still in the future when OK is handled.
  const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
  setDate(form.Grid(), 1, tomorrow);

  // "No" keeps the dialog open with the cursor on the row in question.
  answers.queueAnswer(ui::No);
  form.btnOKClick();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, "Date provided in row 2 is form future. Are you sure to continue?");
  EXPECT_EQ(answers.shown[0].kind, ui::MessageKind::Warning);
  EXPECT_NE(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Grid()->currentRow(), 1);

  // The grid is unchanged, so the same question comes again, and this time "Yes" lets the date
  // pass.
  answers.queueAnswer(ui::Yes);
  form.btnOKClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(form.Piezometer()->Measurements.Count(), 2);
  EXPECT_EQ(form.Piezometer()->Measurements.Get(1)->Date, tomorrow);
}

TEST_F(PiezometerMeasurementsTest, EqualTimesKeepTheUpperRow)
{
  auto p = piezometer(std::nan(""));
  TfrmPiezometerMeasurements form;
  form.SetPiezometer(p.get());
  // Both rows now have the same time. The upper reading of 4 stays and the lower one of 1.2345 is
  // dropped.
  setDate(form.Grid(), 1, kMay1);
  form.btnOKClick();
  ASSERT_EQ(form.Piezometer()->Measurements.Count(), 1);
  EXPECT_DOUBLE_EQ(form.Piezometer()->Measurements.Get(0)->Value, 4);
  EXPECT_EQ(form.Piezometer()->Measurements.Get(0)->Comment, "after rain");
}

TEST_F(PiezometerMeasurementsTest, OnlyOkHandsTheReadingsBackAndAnEmptyGridLeavesNone)
{
  // Both halves use the same piezometer: the first must leave it untouched for the second to start
  // from two readings.
  auto p = piezometer(std::nan(""));
  // Cancel: nothing changes, whatever was edited.
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmPiezometerMeasurements *>(d);
    // Empties the grid without its buttons; rejecting must still leave both readings in place.
    form->Grid()->setRowCount(0);
    d->reject();
  });
  EXPECT_FALSE(ShowPiezometerMeasurements(p.get()));
  EXPECT_EQ(p->Measurements.Count(), 2);

  // The toolbar empties the grid; OK leaves no reading, and the filters are kept.
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmPiezometerMeasurements *>(d);
    // Deletes row 0 twice, as the second row moves up after the first deletion.
    for (int i = 0; i < 2; ++i) {
      form->Grid()->setCurrentCell(0, 0);
      QTest::mouseClick(form->GridControler()->DeleteButton(), Qt::LeftButton);
    }
    form->btnOKClick();
  });
  EXPECT_TRUE(ShowPiezometerMeasurements(p.get()));
  EXPECT_EQ(p->Measurements.Count(), 0);
  EXPECT_EQ(p->Filters.Count(), 1);
  EXPECT_EQ(p->Description, "P1");
  // An empty grid is a valid result and passes OK without a message or question.
  EXPECT_TRUE(answers.shown.empty());
}

TEST_F(PiezometerMeasurementsTest, TheDownArrowOnTheLastRowAppendsOne)
{
  auto p = piezometer(std::nan(""));
  TfrmPiezometerMeasurements form;
  form.SetPiezometer(p.get());
  // Row 1 is the last of the two, so there is no row below for the arrow key to move to.
  form.Grid()->setCurrentCell(1, 2);
  QTest::keyClick(form.Grid(), Qt::Key_Down);
  EXPECT_EQ(form.Grid()->rowCount(), 3);
  EXPECT_EQ(form.Grid()->currentRow(), 2);
  EXPECT_TRUE(form.GridControler()->DeleteButton()->isEnabled());
}

} // namespace
