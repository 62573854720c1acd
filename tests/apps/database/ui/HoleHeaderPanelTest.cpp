// The hole editor's left panel: what it shows of a hole, and what it writes back or refuses.
#include "HoleHeaderPanel.h"
#include "CPTHeaderFrame.h"
#include "GridControler.h"
#include "HeaderField.h"
#include "HoleFixture.h"
#include "ModalAnswer.h"
#include "PickListDelegate.h"
#include "Piezometer.h"
#include "Projects.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

class HoleHeaderPanelTest : public testing::Test
{
protected:
  // Runs before any test body, because Qt needs its application object before the first widget is
  // built. Filter types 1 and 2 are the ones the piezometer test relies on, and the name B-1 is
  // expected in the project label.
  void SetUp() override
  {
    WidgetTestApp();
    world.Filters.AddItem(1, "Slotted", "");
    world.Filters.AddItem(2, "Mesh", "");
    hole = world.EmptyHole(standards);
    hole->HoleName()->SetValue("B-1");
  }
  // A table cell that was never set has no item, so one is created first and the table takes
  // ownership of it. Setting the text raises the grid's change signals, so the panel can react as
  // it does to real typing.
  static void type(QTableWidget *grid, int row, int column, const QString &text)
  {
    if (!grid->item(row, column))
      grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
  }
  // Imitates a choice from a pick list: the visible text and the dictionary id are stored
  // separately in the cell, and the tests expect the id to end up in the hole.
  static void choose(QTableWidget *grid, int row, int column, const QString &text, int id)
  {
    type(grid, row, column, text);
    grid->item(row, column)->setData(TPickListDelegate::IDRole, id);
  }
  // Returns everything shown since the list was last cleared, oldest first. Tests that compare the
  // whole list therefore clear answers.shown between steps.
  QStringList messages() const
  {
    QStringList out;
    for (const auto &m : answers.shown)
      out << m.text;
    return out;
  }

  // Declaration order matters here, since members are destroyed in reverse: the hole goes before
  // the world that made it, and the scoped registration goes before the scripted answers it points
  // to.
  std::vector<int> standards{1, 2};
  HoleWorld world;
  std::unique_ptr<THole> hole;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(HoleHeaderPanelTest, TheHeaderAreaShowsTheProjectAndTheHolesOwnHeader)
{
  auto project = std::make_unique<TDatabaseProject>(3, nullptr, nullptr, nullptr);
  // The raw pointer is taken before the unique_ptr is moved into the project list, because the
  // test still needs the project afterwards.
  TDatabaseProject *first = project.get();
  first->ProjectName()->SetValue("Harbour");
  world.Projects.AddToDefault(std::move(project));
  auto second = std::make_unique<TDatabaseProject>(4, nullptr, nullptr, nullptr);
  second->ProjectName()->SetValue("Bridge");
  TDatabaseProject *bridge = second.get();
  world.Projects.AddToDefault(std::move(second));
  // Membership is recorded twice, as the hole's ProjectID and as the hole's id in the project's
  // test list. Both are set up here so that the change of project below can be checked on both
  // sides.
  hole->HoleID = 12;
  hole->ProjectID = 3;
  first->AddTest(12);

  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(hole.get());
  EXPECT_EQ(panel.ProjectLabel()->text(), "Project: Harbour, Hole name: B-1");
  // Compares addresses, so the header frame must work on the hole's own header and not on a copy.
  EXPECT_EQ(panel.HeaderFrame()->Header(), &hole->Header);
  QStringList captions;
  for (const QPushButton *button : panel.findChildren<QPushButton *>())
    captions << button->text();
  for (const char *caption : {"Select header elements", "Project header", "Change project"})
    EXPECT_TRUE(captions.contains(caption)) << caption;
  QStringList tabs;
  for (int i = 0; i < panel.Tabs()->count(); ++i)
    tabs << panel.Tabs()->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Water levels", "Water leaks", "Hole structure", "Piezometer"}));

  // Starts at -2 so that a callback that never ran cannot be confused with project 3 or with -1,
  // used further down for no project.
  int asked = -2;
  panel.OnProjectHeader = [&](int id) {
    // Renaming the project inside the callback shows that the label is rebuilt after the callback
    // returns true.
    asked = id;
    first->ProjectName()->SetValue("Harbour 2");
    return true;
  };
  panel.ProjectHeaderButton()->click();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(panel.ProjectLabel()->text(), "Project: Harbour 2, Hole name: B-1");

  std::vector<int> offered;
  // Records which project the panel passes as the current one. The first click passes 3 and gets 4
  // back; the second passes 4 and gets 4 again, hence the expected list 3, 4.
  panel.OnSelectProject = [&](TDatabaseProject *current) {
    offered.push_back(current ? current->ID : -1);
    return bridge;
  };
  QTest::mouseClick(panel.ChangeProjectButton(), Qt::LeftButton);
  EXPECT_EQ(hole->ProjectID, 4);
  // An index of -1 means the old project no longer lists the hole, so the move removes it there as
  // well as adding it to the new one.
  EXPECT_EQ(first->IndexOfTest(12), -1);
  EXPECT_GE(bridge->IndexOfTest(12), 0);
  EXPECT_EQ(panel.ProjectLabel()->text(), "Project: Bridge, Hole name: B-1");
  panel.ChangeProjectButton()->click(); // the same project again changes nothing
  EXPECT_GE(bridge->IndexOfTest(12), 0);
  EXPECT_EQ(hole->ProjectID, 4);
  EXPECT_EQ(offered, (std::vector<int>{3, 4}));
}

TEST_F(HoleHeaderPanelTest, DiametersOfferOneEmptyRowAndRefuseARowWithoutDepthOrDiameter)
{
  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(hole.get());
  QTableWidget *grid = panel.DiametersGrid();
  ASSERT_EQ(grid->rowCount(), 1);
  // The single row offered for an empty list is skipped when left blank, so it neither blocks
  // saving nor creates a diameter.
  EXPECT_TRUE(panel.WriteBack());
  EXPECT_EQ(hole->HoleDiameters.Count(), 0);

  type(grid, 0, 0, "3");
  type(grid, 0, 1, "146");
  choose(grid, 0, 2, "Steel casing", 1);
  QTest::mouseClick(panel.DiametersToolbar()->AppendButton(), Qt::LeftButton);
  // A comment alone makes the row count as filled in, and it is then refused for lacking depth and
  // diameter. The message counts rows from one, so grid row 1 is reported as row 2.
  type(grid, 1, 3, "only a comment");
  EXPECT_FALSE(panel.WriteBack());
  EXPECT_EQ(messages(), QStringList{"Error in hole diameters table at row 2"});
  // Row 1 was valid, yet it is not stored either: the list is replaced only when every row passes.
  EXPECT_EQ(hole->HoleDiameters.Count(), 0) << "a refusal leaves the previous list";

  type(grid, 1, 0, "5.5");
  type(grid, 1, 1, "114");
  EXPECT_TRUE(panel.WriteBack());
  ASSERT_EQ(hole->HoleDiameters.Count(), 2);
  EXPECT_DOUBLE_EQ(hole->HoleDiameters.Get(0)->Depth(), 3);
  EXPECT_DOUBLE_EQ(hole->HoleDiameters.Get(0)->Diameter, 146);
  EXPECT_EQ(hole->HoleDiameters.Get(0)->CasingID, 1);
  // No casing was chosen in this row, which is stored as -1.
  EXPECT_EQ(hole->HoleDiameters.Get(1)->CasingID, -1);
  EXPECT_EQ(hole->HoleDiameters.Get(1)->Description, "only a comment");

  // Shown again, and a casing gone from the dictionary is dropped from its row.
  panel.FillHoleDiameters();
  EXPECT_EQ(grid->item(0, 2)->text(), "Steel casing");
  EXPECT_EQ(grid->item(1, 2)->text(), "No casing");
  world.Casings.Clear();
  // Refreshing after the dictionary was emptied resets the cell's id as well as its text, which
  // the write-back below confirms with -1.
  panel.UpdateCasingDictionaryValues();
  EXPECT_EQ(grid->item(0, 2)->text(), "No casing");
  EXPECT_TRUE(panel.WriteBack());
  EXPECT_EQ(hole->HoleDiameters.Get(0)->CasingID, -1);
}

TEST_F(HoleHeaderPanelTest, WaterLevelsAreCheckedRowByRowAndTheStabilizedLevelFillsTheDrilledOne)
{
  // An empty message marks a pair that must be accepted.
  struct Case {
    QString stabilized, drilled, message;
  };
  // Levels are depths, so a larger number lies deeper and the stabilized one may not exceed the
  // drilled one. The second pair differs by just 0.002 and is still refused, while the message
  // rounds to two decimals: 3.256 becomes 3.26 and 3.254 becomes 3.25.
  const std::vector<Case> cases = {
      {"3.2", "2.5",
       "Water levels error at row 2. Depth of stabilized water level (3.20) cannot be lower than depth "
       "drilled water level (2.50)."},
      {"3.256", "3.254",
       "Water levels error at row 2. Depth of stabilized water level (3.26) cannot be lower than depth "
       "drilled water level (3.25)."},
      {"2.5", "3.2", ""},
      {"2.5", "", "Drilled water level has incorrect value at row 2"},
      {"", "2", "Stabilized water level has incorrect value at row 2"},
      {"abc", "2", "Stabilized water level has incorrect value at row 2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.stabilized + "/" + c.drilled).toStdString());
    answers.shown.clear();
    hole->WaterLevels.Clear();
    // A valid earlier level, so that a refused save can be recognised by its untouched
    // description.
    hole->WaterLevels.AddNew(9, 8, std::nan(""), std::nan(""), "before");
    TframeHoleHeaderPanel panel(nullptr);
    panel.Fill(hole.get());
    QTableWidget *grid = panel.WaterLevelsGrid();
    // Two header rows are part of the grid, so the first level sits at index 2, and that index is
    // the row number the messages give.
    ASSERT_EQ(grid->rowCount(), 3);
    // Typed without the filling of the other level, which is shown below.
    grid->blockSignals(true);
    // With signals on, typing 2.5 as the stabilized level would fill the empty drilled cell, and
    // the case of a missing drilled level could not be reached.
    type(grid, 2, TframeHoleHeaderPanel::wlDrilled, c.drilled);
    type(grid, 2, TframeHoleHeaderPanel::wlStabilized, c.stabilized);
    grid->blockSignals(false);
    EXPECT_EQ(panel.SaveWaterLevels(), c.message.isEmpty());
    EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // Holds either way: a refusal keeps the old level, and an accepted save replaces it instead of
    // adding a second.
    ASSERT_EQ(hole->WaterLevels.Count(), 1);
    if (c.message.isEmpty()) {
      EXPECT_DOUBLE_EQ(hole->WaterLevels.Get(0)->Stable, 2.5);
      EXPECT_DOUBLE_EQ(hole->WaterLevels.Get(0)->Drilled, 3.2);
    } else {
      EXPECT_EQ(hole->WaterLevels.Get(0)->Description, "before");
    }
  }

  TframeHoleHeaderPanel panel(nullptr);
  hole->WaterLevels.Clear();
  panel.Fill(hole.get());
  QTableWidget *grid = panel.WaterLevelsGrid();
  EXPECT_EQ(grid->item(0, 0)->text(), "Stabilized");
  EXPECT_EQ(grid->columnSpan(0, 0), 2);
  EXPECT_EQ(grid->rowSpan(0, 4), 2);
  EXPECT_EQ(grid->item(1, 3)->text(), "Date");
  grid->setCurrentCell(1, 0); // a header row: inserting goes to the first data row
  QTest::mouseClick(panel.WaterLevelsToolbar()->InsertBeforeButton(), Qt::LeftButton);
  EXPECT_FALSE(panel.WaterLevelsToolbar()->InsertBeforeButton()->isEnabled());
  QTest::mouseClick(panel.WaterLevelsToolbar()->AppendButton(), Qt::LeftButton);
  // Two header rows plus one data row, so the two clicks add just one row between them.
  ASSERT_EQ(grid->rowCount(), 3);
  // Signals are active now, so entering the stabilized level in column 0 copies it to the empty
  // drilled level in column 2.
  type(grid, 2, 0, "2.5");
  EXPECT_EQ(grid->item(2, 2)->text(), "2.5");
  type(grid, 2, 2, "3");
  EXPECT_EQ(grid->item(2, 0)->text(), "2.5") << "a filled level is not overwritten";
}

TEST_F(HoleHeaderPanelTest, WaterLevelDatesKeepTheirTimeUnlessTheDateChanges)
{
  // The fraction is the time of day, 0.75 being 18:00. NaN stands for a date that is not known.
  hole->WaterLevels.AddNew(3, 2, 45000.75, std::nan(""), "first water");
  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(hole.get());
  QTableWidget *grid = panel.WaterLevelsGrid();
  EXPECT_EQ(grid->item(2, 3)->data(Qt::DisplayRole).toDate(), DateTimeNumberToDate(45000));
  // The cell shows just the date, yet saving it unedited gives back 45000.75 in full.
  EXPECT_TRUE(panel.SaveWaterLevels());
  EXPECT_DOUBLE_EQ(hole->WaterLevels.Get(0)->DrilledDate, 45000.75);
  EXPECT_TRUE(std::isnan(hole->WaterLevels.Get(0)->StableDate));
  EXPECT_EQ(hole->WaterLevels.Get(0)->Description, "first water");

  // A different date replaces the whole number, so the old 0.75 is not carried over and 45001 is
  // stored.
  grid->item(2, 3)->setData(Qt::DisplayRole, DateTimeNumberToDate(45001));
  grid->setCurrentCell(2, 1);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_TRUE(panel.SaveWaterLevels());
  EXPECT_DOUBLE_EQ(hole->WaterLevels.Get(0)->DrilledDate, 45001);
  EXPECT_TRUE(std::isnan(hole->WaterLevels.Get(0)->StableDate));
}

TEST_F(HoleHeaderPanelTest, LeaksWithoutDepthAreDroppedAndDeletingOneAsksWithItsDepth)
{
  hole->WaterLeaks.Append("seep", 2.5);
  hole->WaterLeaks.Append("spring", 4);
  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(hole.get());
  QTableWidget *grid = panel.WaterLeaksGrid();
  ASSERT_EQ(grid->rowCount(), 2);
  grid->setCurrentCell(0, 1);
  // The first answer refuses the deletion and must leave both rows; the second confirms it and
  // removes the leak at 2.5, leaving the one at 4.
  answers.queueAnswer(ui::No);
  QTest::mouseClick(panel.WaterLeaksToolbar()->DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(messages(), QStringList{"Water leaks on depth 2.5 will be removed. Continue?"});
  EXPECT_EQ(grid->rowCount(), 2);
  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(panel.WaterLeaksToolbar()->DeleteButton(), Qt::LeftButton);
  ASSERT_EQ(grid->rowCount(), 1);

  QTest::mouseClick(panel.WaterLeaksToolbar()->AppendButton(), Qt::LeftButton);
  // Unlike a diameter row with just a comment, a leak without a depth is left out silently and the
  // write-back still succeeds.
  type(grid, 1, 1, "no depth");
  EXPECT_TRUE(panel.WriteBack());
  ASSERT_EQ(hole->WaterLeaks.Count(), 1);
  EXPECT_EQ(hole->WaterLeaks.Get(0)->Comment, "spring");
}

TEST_F(HoleHeaderPanelTest, ThePiezometerAndItsFiltersAreShownEditedAndRefused)
{
  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(hole.get());
  EXPECT_FALSE(panel.AddPiezometerButton()->isHidden());
  EXPECT_TRUE(panel.PiezometerGroup()->isHidden());
  EXPECT_TRUE(panel.FiltersPanel()->isHidden());
  EXPECT_TRUE(panel.WriteBack()) << "no piezometer, nothing to refuse";

  TPiezometer *p = hole->AddPiezometer();
  p->WaterLevel = 1.5;
  p->Filters.Append(1, 2, 3, "upper");
  p->Filters.Append(2, 4, 5, "middle");
  // Type 9 is not in the dictionary, so its cell is shown empty and the row is refused until a
  // known type is chosen.
  p->Filters.Append(9, 6, 7, "type gone");
  panel.Fill(hole.get());
  EXPECT_TRUE(panel.AddPiezometerButton()->isHidden());
  EXPECT_FALSE(panel.PiezometerGroup()->isHidden());
  QTableWidget *grid = panel.FiltersGrid();
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(1, 2)->text(), "Mesh");
  EXPECT_EQ(grid->item(2, 2)->text(), "");
  EXPECT_EQ(panel.InitialWaterLevelEdit()->text(), "1.5");
  EXPECT_EQ(panel.SensorDepthEdit()->text(), "");

  EXPECT_FALSE(panel.WriteBack());
  EXPECT_EQ(messages(), QStringList{"Filter data error in line 3"});
  EXPECT_EQ(grid->currentRow(), 2);
  choose(grid, 2, 2, "Slotted", 1);
  // Equal top and bottom are refused too, although the message speaks of greater.
  type(grid, 1, 0, "4.0");
  type(grid, 1, 1, "4.0");
  answers.shown.clear();
  EXPECT_FALSE(panel.WriteBack());
  EXPECT_EQ(messages(), QStringList{"Filter data error in line 2 - top of filter is greater than bottom"});
  EXPECT_DOUBLE_EQ(p->Filters.Get(1)->Top, 4) << "a refusal stores nothing";
  EXPECT_DOUBLE_EQ(p->WaterLevel, 1.5);

  type(grid, 1, 1, "4.5");
  // A blank filter row is an error, unlike the blank diameter row, so it has to be deleted before
  // saving can succeed.
  QTest::mouseClick(panel.FiltersToolbar()->AppendButton(), Qt::LeftButton);
  answers.shown.clear();
  EXPECT_FALSE(panel.WriteBack());
  EXPECT_EQ(messages(), QStringList{"Filter data error in line 4"});

  grid->setCurrentCell(3, 0);
  QTest::mouseClick(panel.FiltersToolbar()->DeleteButton(), Qt::LeftButton);
  panel.SensorDepthEdit()->setText("8");
  panel.InitialWaterLevelEdit()->clear();
  panel.PiezometerComment()->setPlainText("P1");
  EXPECT_TRUE(panel.WriteBack());
  EXPECT_DOUBLE_EQ(p->SensorDepth, 8);
  // An emptied edit is stored as NaN, not as zero, which would be a real depth.
  EXPECT_TRUE(std::isnan(p->WaterLevel));
  EXPECT_EQ(p->Description, "P1");
  ASSERT_EQ(p->Filters.Count(), 3);
  EXPECT_DOUBLE_EQ(p->Filters.Get(1)->Bottom, 4.5);
  EXPECT_EQ(p->Filters.Get(2)->FilterTypeID, 1);

  answers.shown.clear();
  answers.queueAnswer(ui::No);
  panel.DeletePiezometerButton()->click();
  EXPECT_EQ(messages(), QStringList{"Are you sure to remove piezometer and all provided measurements?"});
  EXPECT_NE(hole->Piezometer, nullptr);
  answers.queueAnswer(ui::Yes);
  panel.DeletePiezometerButton()->click();
  // From here on p must not be used, as its piezometer has been removed; the test goes through
  // hole->Piezometer instead.
  EXPECT_EQ(hole->Piezometer, nullptr);
  EXPECT_FALSE(panel.AddPiezometerButton()->isHidden());
  EXPECT_EQ(grid->rowCount(), 0);
  panel.AddPiezometerButton()->click();
  ASSERT_NE(hole->Piezometer, nullptr);
  // The new piezometer starts without a sensor depth instead of inheriting the 8 entered for the
  // removed one.
  EXPECT_TRUE(std::isnan(hole->Piezometer->SensorDepth));
}

TEST_F(HoleHeaderPanelTest, MeasurementsTakeTheSensorDepthJustTypedAndShowPressures)
{
  TPiezometer *p = hole->AddPiezometer();
  p->Measurements.Append(QDateTime(QDate(2024, 5, 1), QTime(8, 30)), 4, QString());
  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(hole.get());
  panel.SensorDepthEdit()->setText("10");
  QStringList headers, first;
  // The handler is set up before the click, because the click opens a modal dialog and the test
  // goes on only once the handler has closed it.
  WhenModal([&](QDialog *dialog) {
    auto *grid = dialog->findChild<QTableWidget *>();
    for (int c = 0; grid && c < grid->columnCount(); ++c) {
      headers << grid->horizontalHeaderItem(c)->text();
      first << (grid->item(0, c) ? grid->item(0, c)->text() : QString());
    }
    dialog->reject();
  });
  panel.MeasurementsButton()->click();
  // No write-back was called and the dialog was rejected, so opening the measurements is itself
  // what stores the typed depth.
  EXPECT_DOUBLE_EQ(p->SensorDepth, 10);
  ASSERT_EQ(headers.size(), 4);
  EXPECT_EQ(headers[1], "Pressure [kPa]");
  // The sensor at 10 with water at 4 has 6 m of water above it, and 6 × 9.8 gives 58.80 kPa.
  EXPECT_EQ(first[1], "58.80");
  EXPECT_EQ(first[2], "4.00");

  panel.SensorDepthEdit()->clear();
  headers.clear();
  WhenModal([&](QDialog *dialog) {
    if (auto *grid = dialog->findChild<QTableWidget *>())
      for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    dialog->reject();
  });
  panel.MeasurementsButton()->click();
  EXPECT_TRUE(std::isnan(p->SensorDepth)) << "an emptied edit clears the sensor depth";
  // Without a sensor depth no pressure can be worked out, and the table has three columns instead
  // of four.
  EXPECT_EQ(headers.size(), 3);
}

} // namespace
