// The grid toolbar and the filtering drop-down, driven as a user drives them.
#include "FilterComboBox.h"
#include "GridControler.h"
#include "PickListDelegate.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The interaction object is declared before the scope that takes its address, so it is built first
// and destroyed last. Swapping the two members would leave the scope pointing at a dead object
// during teardown.
class GridWidgets : public testing::Test
{
protected:
  void SetUp() override { WidgetTestApp(); }
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(GridWidgets, TheButtonsFollowTheGridAndItsSelectedRow)
{
  TframeGridControler frame;
  EXPECT_FALSE(frame.AppendButton()->isEnabled());
  EXPECT_FALSE(frame.DeleteButton()->isEnabled());

  QTableWidget grid(3, 2);
  frame.FixedRows = 1;
  frame.SetGrid(&grid);
  // With FixedRows at 1, row 0 is a heading: Insert and Delete stay off there, while Append needs
  // only a grid.
  grid.setCurrentCell(0, 0); // a fixed row
  EXPECT_TRUE(frame.AppendButton()->isEnabled());
  for (QToolButton *b : {frame.InsertBeforeButton(), frame.InsertAfterButton(), frame.DeleteButton()})
    EXPECT_FALSE(b->isEnabled());
  grid.setCurrentCell(2, 1);
  for (QToolButton *b : {frame.InsertBeforeButton(), frame.InsertAfterButton(), frame.DeleteButton()})
    EXPECT_TRUE(b->isEnabled());

  // A row the grid adds by itself is reported too.
  grid.setCurrentCell(0, 0);
  // Going back to the fixed row first turns Delete off again, so the last check passes only if the
  // frame notices the move to the new row 3.
  grid.insertRow(3);
  grid.setCurrentCell(3, 0);
  EXPECT_TRUE(frame.DeleteButton()->isEnabled());
}

TEST_F(GridWidgets, DeletingAsksOnlyWhenThereIsAQuestion)
{
  QTableWidget grid(0, 1);
  TframeGridControler frame;
  frame.SetGrid(&grid);
  QTest::mouseClick(frame.AppendButton(), Qt::LeftButton);
  QTest::mouseClick(frame.AppendButton(), Qt::LeftButton);
  ASSERT_EQ(grid.rowCount(), 2);
  grid.setItem(0, 0, new QTableWidgetItem("first"));
  grid.setItem(1, 0, new QTableWidgetItem("second"));

  grid.setCurrentCell(0, 0);
  // DeleteMessage is still unset here, so the click deletes without asking, and "second" moves up
  // into row 0.
  QTest::mouseClick(frame.DeleteButton(), Qt::LeftButton);
  EXPECT_TRUE(answers.shown.empty());
  ASSERT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.item(0, 0)->text(), "second");

  frame.DeleteMessage = "Remove the row?";
  // The answer must be queued before the click, because the question is asked and answered while
  // the click is being handled.
  answers.queueAnswer(ui::No);
  grid.setCurrentCell(0, 0);
  QTest::mouseClick(frame.DeleteButton(), Qt::LeftButton);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, "Remove the row?");
  EXPECT_EQ(answers.shown[0].kind, ui::MessageKind::Warning);
  EXPECT_EQ(grid.rowCount(), 1);
  answers.queueAnswer(ui::Yes);
  // The row was left current by the refused deletion, so no new selection is needed. Removing the
  // last row also turns the button off.
  QTest::mouseClick(frame.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_FALSE(frame.DeleteButton()->isEnabled());
}

TEST_F(GridWidgets, TheDropDownShowsItemsContainingTheTypedTextFromTwoCharacters)
{
  TFilterComboBox box;
  box.setEditable(true);
  box.SetFullItems({{"Sand", 1}, {"Clayey sand", 2}, {"Clay", 3}});
  EXPECT_EQ(box.count(), 3);

  QTest::keyClicks(box.lineEdit(), "s");
  EXPECT_EQ(box.count(), 3) << "one character filters nothing";
  // The text is now "sA". The match ignores case and may fall anywhere: "Sand" and "Clayey sand"
  // contain it and "Clay" does not. The items keep their order and data, so position 1 carries 2.
  QTest::keyClicks(box.lineEdit(), "A");
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), "Sand");
  EXPECT_EQ(box.itemData(1).toInt(), 2);
  EXPECT_EQ(box.lineEdit()->text(), "sA") << "the typing is put back";
  EXPECT_EQ(box.lineEdit()->cursorPosition(), 2);

  QTest::keyClicks(box.lineEdit(), "x");
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.currentIndex(), -1);

  box.lineEdit()->clear();
  // The added item joins the full list and not just the filtered one, which was empty at this
  // point: 3 + 1 = 4 entries are listed.
  box.AddFullItem("Gravel", 4);
  EXPECT_EQ(box.count(), 4);
  EXPECT_EQ(box.currentIndex(), 0);
}

TEST_F(GridWidgets, APickListCellCarriesTheChosenIDAndAnEntryWithoutIDClearsIt)
{
  QTableWidget grid(1, 1);
  auto *delegate = new TPickListDelegate(
      [] {
        return std::vector<TPickListDelegate::TEntry>{{"No casing", QVariant()}, {"Steel", 1}, {"PVC", 2}};
      },
      &grid);
  grid.setItemDelegateForColumn(0, delegate);
  auto *item = new QTableWidgetItem("PVC");
  item->setData(TPickListDelegate::IDRole, 2);
  grid.setItem(0, 0, item);
  const QModelIndex index = grid.model()->index(0, 0);

  // The delegate is driven directly, without the view opening the editor, so the test owns the
  // widget. Declared after the grid, it is destroyed first and takes itself off the viewport,
  // which would otherwise delete it as well.
  std::unique_ptr<QWidget> editor(delegate->createEditor(grid.viewport(), {}, index));
  auto *box = qobject_cast<QComboBox *>(editor.get());
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEditable());
  delegate->setEditorData(box, index);
  EXPECT_EQ(box->currentText(), "PVC");
  box->setCurrentIndex(1);
  delegate->setModelData(box, grid.model(), index);
  EXPECT_EQ(item->text(), "Steel");
  EXPECT_EQ(item->data(TPickListDelegate::IDRole).toInt(), 1);
  box->setCurrentIndex(0);
  // Text and ID must be written together. If the entry without an ID changed only the text, the
  // cell would read "No casing" and still carry the ID 1 of "Steel".
  delegate->setModelData(box, grid.model(), index);
  EXPECT_EQ(item->text(), "No casing");
  EXPECT_FALSE(item->data(TPickListDelegate::IDRole).isValid());
}

} // namespace
