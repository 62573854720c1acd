// The field test frame driven as a user drives it: typing readings, switching and adding
// parameters, the arrow keys at the end of the grid, and what the test holds afterwards.
#include "FieldTestFrame.h"
#include "ChartView.h"
#include "Dictionaries.h"
#include "DictionaryValues.h"
#include "FieldTests.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"
#include "UserLayers.h"
#include "WidgetTestApp.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Drives the frame of one performed field test without a database and compares its grids and chart
// with the readings the test object holds. Typed cells redraw the chart at once but reach the
// readings only when another parameter becomes current or Save() runs; the arrow keys add and drop
// readings immediately. A callback stands in for the window that chooses parameters, and scripted
// answers for the questions. Each test case fills the performed test first and then hands it to
// the frame with SetFieldTest().
class FieldTestFrameTest : public testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    // The precisions 0, 1 and 2 make the formatting visible in the cells: 7 shows as "7" under the
    // first definition, 12.34 as "12.3" under the second.
    definition(700, "Blow count", "N", 0);
    definition(701, "Shear strength", "Su", 1);
    definition(702, "Moisture", "m", 2);
    // The name of type 1 is what the refused save quotes in the last test.
    testTypes.AddItem(1, "Standard penetration", "SPT");
    sources.Definitions = &definitions;
    sources.FieldTestTypes = &testTypes;
    test = std::make_unique<TPerformedTest>(5, "", 1);
    frame = std::make_unique<TframeFieldTest>(sources);
    frame->ChooseParameters = [this](std::vector<TPropertyDefinition *> &result,
                                     const std::vector<const TPropertyDefinition *> &excluded) {
      // Recorded before the early return, so the exclusions can be checked whatever the answer is.
      excludedSeen = excluded;
      // An empty toChoose acts like a cancelled window. Otherwise the definitions are returned in
      // the order of toChoose, which decides the parameter that becomes current.
      if (toChoose.empty())
        return false;
      for (int id : toChoose)
        result.push_back(definitions.GetPropertyByID(id));
      return true;
    };
    frame->resize(900, 500);
    // Qt gives keyboard focus only to a visible widget, and key() relies on that focus.
    frame->show();
  }

  void definition(int id, const QString &name, const QString &shortcut, int precision)
  {
    // The range is 0 to 100, and NaN leaves the definition without a step.
    definitions.Append(std::make_unique<TPropertyDefinition>(id, name, shortcut, lptNumber, nullptr, nullptr,
                                                             0, 100, std::nan(""), precision, false,
                                                             TDBDataTypes{dtExternals}));
  }
  // Looks into the performed test and not into the frame, so comparisons through it show what has
  // really been written back.
  TFieldTestParameter *param(int id) { return test->GetParameterByParamDef(definitions.GetPropertyByID(id)); }

  // Types the text into a cell of the readings grid as the grid's editor would.
  void type(int row, int column, const QString &text)
  {
    QTableWidget *grid = frame->ValuesGrid();
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
      // An empty cell may have no item. The new one is put into the table before its text is set,
      // because an item outside a table emits no itemChanged.
      item = new QTableWidgetItem;
      grid->setItem(row, column, item);
    }
    item->setText(text);
  }
  QString cell(int row, int column) const
  {
    const QTableWidgetItem *item = frame->ValuesGrid()->item(row, column);
    // A missing item and an empty text read the same here, so a check for an empty cell accepts
    // both.
    return item ? item->text() : QString();
  }
  void key(int row, Qt::Key k)
  {
    QTableWidget *grid = frame->ValuesGrid();
    grid->setFocus();
    // What an arrow key does depends on the current row, so the row is chosen before the key is
    // sent.
    grid->setCurrentCell(row, 0);
    QTest::keyClick(grid, k);
  }
  std::vector<std::pair<double, double>> points() const
  {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < frame->Series().Count(); ++i)
      out.emplace_back(frame->Series().X[std::size_t(i)], frame->Series().Y[std::size_t(i)]);
    return out;
  }

  TPropertyDefinitions definitions;
  TDictionaryValues testTypes{0};
  THoleEditorSources sources;
  std::unique_ptr<TPerformedTest> test;
  // Declared after the test and the definitions it refers to, so it is destroyed before them.
  std::unique_ptr<TframeFieldTest> frame;
  std::vector<int> toChoose;
  std::vector<const TPropertyDefinition *> excludedSeen;
  ui::ScriptedInteraction answers;
  // Takes the address of the answers, so it has to be declared after them; it is also destroyed
  // first.
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(FieldTestFrameTest, ANewParameterShowsOneEmptyRowAndSavingItEmptyStoresNoReading)
{
  frame->SetFieldTest(test.get());
  EXPECT_EQ(frame->ParametersGrid()->rowCount(), 0);
  EXPECT_EQ(frame->CurrentParameter(), nullptr);

  // Not in the order of the definitions, which shows that the frame follows the order of choice.
  toChoose = {701, 700};
  QTest::mouseClick(frame->AddParameterButton(), Qt::LeftButton);
  EXPECT_TRUE(excludedSeen.empty());
  ASSERT_EQ(test->Count(), 2);
  ASSERT_EQ(frame->ParametersGrid()->rowCount(), 2);
  EXPECT_EQ(frame->ParametersGrid()->item(0, 0)->text(), "Shear strength");
  EXPECT_EQ(frame->CurrentParameter(), param(701)) << "the first chosen becomes current";
  EXPECT_EQ(frame->ValuesGrid()->rowCount(), 1);
  EXPECT_EQ(cell(0, 0), "");

  // Column 1 of the parameters grid holds the description. It is typed for the parameter that is
  // not current, and Save() must store it as well.
  frame->ParametersGrid()->item(1, 1)->setText("hammer 63.5 kg");
  ASSERT_TRUE(frame->Save());
  EXPECT_EQ(param(701)->Count(), 0) << "an empty row stores no reading";
  EXPECT_EQ(param(700)->Description, "hammer 63.5 kg");

  // Adding again excludes what the grid holds.
  toChoose = {702};
  QTest::mouseClick(frame->AddParameterButton(), Qt::LeftButton);
  EXPECT_EQ(excludedSeen.size(), 2u);
  EXPECT_EQ(frame->CurrentParameter(), param(701)) << "a current parameter stays current";
  EXPECT_EQ(frame->ParametersGrid()->rowCount(), 3);
}

TEST_F(FieldTestFrameTest, ReadingsAreWrittenBackOnSwitchAndDrawnOnlyWithDepthAndValue)
{
  test->AddParameter(definitions.GetPropertyByID(700), 11);
  // AddNew() takes the value before the depth: 12.34 at 1.5 m.
  test->AddParameter(definitions.GetPropertyByID(701), 12)->AddNew(3, 12.34, 1.5, "old");
  param(700)->AddNew(1, 7, 2.0, "");
  // A depth without a value, which keeps its row in the grid but gives no point.
  param(700)->AddNew(2, std::nan(""), 3.0, "no value");
  frame->SetFieldTest(test.get());

  ASSERT_EQ(frame->CurrentParameter(), param(700));
  ASSERT_EQ(frame->ValuesGrid()->rowCount(), 2);
  EXPECT_EQ(cell(0, 0), "2.00");
  EXPECT_EQ(cell(0, 1), "7") << "precision 0";
  EXPECT_EQ(cell(1, 1), "");
  EXPECT_EQ(cell(1, 2), "no value");
  EXPECT_EQ(points(), (std::vector<std::pair<double, double>>{{7, 2.0}}))
      << "a depth without value draws nothing";
  EXPECT_EQ(frame->AxisTitle(), "N");

  // Typing redraws at once; text that is no number counts as missing.
  type(1, 1, "9");
  EXPECT_EQ(points(), (std::vector<std::pair<double, double>>{{7, 2.0}, {9, 3.0}}));
  // The row keeps its depth of 2 m, but without a number for the value its point disappears.
  type(0, 1, "abc");
  EXPECT_EQ(points(), (std::vector<std::pair<double, double>>{{9, 3.0}}));

  // The test keeps its readings until the parameter is left.
  EXPECT_DOUBLE_EQ(param(700)->Get(0)->NativeValue, 7);
  frame->ParametersGrid()->setCurrentCell(0, 1);
  EXPECT_DOUBLE_EQ(param(700)->Get(0)->NativeValue, 7) << "another cell of the current row writes nothing";
  // Only a change of row in this grid is a change of parameter. It writes the old readings back
  // before the new ones are shown.
  frame->ParametersGrid()->setCurrentCell(1, 0);
  ASSERT_EQ(frame->CurrentParameter(), param(701));
  EXPECT_TRUE(std::isnan(param(700)->Get(0)->NativeValue)) << "not a number is stored missing, never 0";
  EXPECT_DOUBLE_EQ(param(700)->Get(1)->NativeValue, 9);
  EXPECT_EQ(cell(0, 1), "12.3") << "precision 1";
  EXPECT_EQ(cell(0, 2), "old");
}

TEST_F(FieldTestFrameTest, ArrowKeysAddARowAfterAFilledLastRowAndDropAnEmptyOne)
{
  test->AddParameter(definitions.GetPropertyByID(700), -1)->AddNew(-1, 4, 1.0, "");
  frame->SetFieldTest(test.get());
  ASSERT_EQ(frame->ValuesGrid()->rowCount(), 1);

  key(0, Qt::Key_Down);
  ASSERT_EQ(frame->ValuesGrid()->rowCount(), 2);
  EXPECT_EQ(param(700)->Count(), 2) << "the key adds the reading at once";
  EXPECT_EQ(frame->ValuesGrid()->currentRow(), 1);
  key(1, Qt::Key_Down);
  EXPECT_EQ(frame->ValuesGrid()->rowCount(), 2) << "an empty last row gets no further row";

  // Moving up out of an empty last row takes back both the row and the reading that the Down key
  // had added.
  key(1, Qt::Key_Up);
  EXPECT_EQ(frame->ValuesGrid()->rowCount(), 1);
  EXPECT_EQ(param(700)->Count(), 1);

  // A row holding only a comment is kept as a reading without depth and value.
  key(0, Qt::Key_Down);
  // The comment alone is enough to keep the row; an entirely empty one would not be stored.
  type(1, 2, "refusal");
  ASSERT_TRUE(frame->Save());
  ASSERT_EQ(param(700)->Count(), 2);
  EXPECT_TRUE(std::isnan(param(700)->Get(1)->Depth));
  EXPECT_EQ(param(700)->Get(1)->Comment, "refusal");
}

TEST_F(FieldTestFrameTest, RemovingParametersAsksAndTheLastOneLeavesAnEmptyFrame)
{
  test->AddParameter(definitions.GetPropertyByID(700), -1)->AddNew(-1, 4, 1.0, "");
  test->AddParameter(definitions.GetPropertyByID(701), -1)->AddNew(-1, 5, 2.0, "");
  frame->SetFieldTest(test.get());

  answers.queueAnswer(ui::No);
  QTest::mouseClick(frame->DeleteParameterButton(), Qt::LeftButton);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text,
            "Parameter \"Blow count\" will be removed with all provided values. Would you like to continue?");
  EXPECT_EQ(test->Count(), 2);

  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(frame->DeleteParameterButton(), Qt::LeftButton);
  EXPECT_EQ(test->Count(), 1);
  // The remaining parameter becomes current by itself, and the chart changes to its reading.
  EXPECT_EQ(frame->CurrentParameter(), param(701));
  EXPECT_EQ(points(), (std::vector<std::pair<double, double>>{{5, 2.0}}));

  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(frame->DeleteParameterButton(), Qt::LeftButton);
  EXPECT_EQ(test->Count(), 0);
  EXPECT_EQ(frame->CurrentParameter(), nullptr);
  EXPECT_EQ(frame->ParametersGrid()->rowCount(), 0);
  EXPECT_EQ(frame->ValuesGrid()->rowCount(), 0);
  EXPECT_EQ(frame->AxisTitle(), "");
  EXPECT_EQ(frame->Series().Count(), 0);

  // With nothing current, "Remove parameter" asks nothing and adding still works.
  answers.shown.clear();
  // No answer is queued, and none may be needed.
  QTest::mouseClick(frame->DeleteParameterButton(), Qt::LeftButton);
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_TRUE(frame->AddParameterButton()->isEnabled());
  EXPECT_TRUE(frame->Save());
}

TEST_F(FieldTestFrameTest, ARowWithoutItsParameterStopsTheSaveWithTheTypeAndRow)
{
  test->AddParameter(definitions.GetPropertyByID(700), -1);
  frame->SetFieldTest(test.get());
  // The row goes straight into the grid, so no parameter stands behind it. Its index is 1, and the
  // message counts from one: "row 2".
  frame->ParametersGrid()->insertRow(1);
  frame->ParametersGrid()->setItem(1, 0, new QTableWidgetItem("Lost"));
  EXPECT_FALSE(frame->Save());
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text,
            "Performed field test Standard penetration - row 2 - parameter Lost. Parameter not exists");
}

} // namespace
