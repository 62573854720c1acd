/*
 * Drives the layout manager dialog through its widgets and checks the character filter of the
 * input box. The fixture fills a list with the built-in layouts and publishes it through the
 * global print context. The manager works on its own list, so most checks read LayoutsList(), and
 * the fixture's list is read to see what OK passes on. Modal boxes are handled by a callback given
 * to WhenModal before the call that opens them, and yes/no questions take their answers from a
 * queue filled beforehand.
 */
#include "LayoutManager.h"

#include "../LayoutTestSupport.h"
#include "BuiltInLayouts.h"
#include "ColumnSettingsDialog.h"
#include "HoleLogPrint.h"
#include "InputBoxes.h"
#include "ModalAnswer.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The line edit and OK button of the input box that is open.
struct OpenBox {
  QLineEdit *Edit;
  QPushButton *Ok;
  // Both pointers are borrowed from the dialog, so a box is valid only while that dialog exists.
  // The button is found by its exact caption and Ok stays null if none matches.
  explicit OpenBox(QDialog *dialog) : Edit(dialog->findChild<QLineEdit *>()), Ok(nullptr)
  {
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == QStringLiteral("OK"))
        Ok = button;
  }
  // Sends key events instead of calling setText, so the box's filtering and its OK state react as
  // they would to a user. An empty text just leaves the edit cleared.
  void Type(const QString &text)
  {
    // With everything selected, one Backspace removes the whole old text.
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, text);
  }
};

struct LayoutManagerTest : ::testing::Test {
  LayoutWorld world;
  THoleLogList layouts;
  // Declared before scoped, which holds its address; members are destroyed in reverse order, so
  // scoped goes first.
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};

  static void SetUpTestSuite()
  {
    UsePageTestPlatform();
    WidgetTestApp();
  }
  LayoutManagerTest()
  {
    AddBuiltInLayouts(layouts);
    // Starts from a default context so no setting from an earlier test remains, then points it at
    // this fixture's list.
    HoleLogPrintContext() = THoleLogPrintContext();
    HoleLogPrintContext().Layouts = &layouts;
  }
  // The context is global and outlives the fixture, so its pointer to layouts is dropped before
  // that member is destroyed.
  ~LayoutManagerTest() override { HoleLogPrintContext() = THoleLogPrintContext(); }

  static QStringList Entries(const QListWidget *list)
  {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
      out << list->item(i)->text();
    return out;
  }
};

TEST_F(LayoutManagerTest, ColumnCountBoxTakesOneToFiftyDigitsOnly)
{
  TfrmLayoutManager manager;
  manager.SetLayoutsList(&layouts);
  QStringList seen;
  // Registered first because AddLayout does not return until the box is closed. Capturing seen by
  // reference works since the callback runs inside that call.
  WhenModal([&seen](QDialog *dialog) {
    OpenBox box(dialog);
    seen << dialog->windowTitle() << box.Edit->text();
    // Digits outside 1 to 50 can be typed but disable OK, while letters are dropped as they
    // arrive: "5x0" becomes "50" and "abc" leaves nothing.
    const struct {
      const char *typed;
      const char *shown;
      bool ok;
    } cases[] = {
        {"0", "0", false}, {"51", "51", false}, {"1", "1", true}, {"abc", "", false}, {"5x0", "50", true}};
    for (const auto &c : cases) {
      box.Type(QString::fromLatin1(c.typed));
      EXPECT_EQ(box.Edit->text(), QString::fromLatin1(c.shown)) << c.typed;
      EXPECT_EQ(box.Ok->isEnabled(), c.ok) << c.typed;
    }
    // The last case left "50" in the edit, which is why the new layout is expected to have 50
    // columns.
    box.Ok->click();
  });
  manager.AddLayout();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Create layout"), QStringLiteral("10")}));
  // Eight built-in layouts plus the new one: it sits at index 8 and gets ID 9, the number also
  // used in its name.
  ASSERT_EQ(manager.LayoutsList().Count(), 9);
  const THoleLogLayout *added = manager.LayoutsList().Get(8);
  EXPECT_EQ(added->ID, 9);
  EXPECT_EQ(added->Description(), QStringLiteral("New layout 9"));
  EXPECT_EQ(added->Windows().Count(), 50);
  EXPECT_EQ(manager.lvLayouts->item(8)->text(), QStringLiteral("New layout 9"));
  EXPECT_EQ(manager.lvLayouts->currentRow(), 0) << "the new layout is not selected";

  WhenModal([](QDialog *dialog) {
    OpenBox box(dialog);
    box.Type(QStringLiteral("1"));
    box.Ok->click();
  });
  manager.AddLayout();
  EXPECT_EQ(manager.LayoutsList().Get(9)->Windows().Count(), 1);
  EXPECT_EQ(manager.LayoutsList().Get(9)->Description(), QStringLiteral("New layout 10"));
}

TEST_F(LayoutManagerTest, CloneOfTheStandardLayoutCanGoButNotItsColumns)
{
  TfrmLayoutManager manager;
  manager.SetLayoutsList(&layouts);
  EXPECT_FALSE(manager.tbDeleteLayout->isEnabled()) << "a built-in layout stays";
  manager.CopyLayout();
  ASSERT_EQ(manager.lvLayouts->count(), 9);
  // The copy was appended as row 8; it has to be selected before SelectedLayout and the delete
  // buttons refer to it.
  manager.lvLayouts->setCurrentRow(8);
  const THoleLogLayout *clone = manager.SelectedLayout();
  EXPECT_EQ(clone->Description(), QStringLiteral("Standard layout - copy"));
  EXPECT_EQ(clone->ID, 9);
  EXPECT_FALSE(clone->IsSystem);
  EXPECT_TRUE(manager.tbDeleteLayout->isEnabled());
  ASSERT_EQ(manager.lbColumns->count(), 8);
  // The copy itself is no longer a system layout, yet its eight copied columns still cannot be
  // deleted.
  for (int i = 0; i < 8; ++i) {
    manager.lbColumns->setCurrentRow(i);
    EXPECT_FALSE(manager.tbDeleteColumn->isEnabled()) << i;
  }
  // Queued before the call, because DeleteLayout asks its question while it runs.
  answers.queueAnswer(ui::Yes);
  manager.DeleteLayout();
  EXPECT_EQ(manager.LayoutsList().Count(), 8);
  EXPECT_EQ(
      answers.shown.back().text,
      QStringLiteral("You are going to remove layout \"Standard layout - copy\". Are you sure to continue?"));
  EXPECT_EQ(layouts.Count(), 8) << "nothing reaches the global list before OK";
}

TEST_F(LayoutManagerTest, OkKeepsAColumnEditCancelDoesNot)
{
  // Cancel goes first: after an OK the edit would already be in the shared list, and the check
  // that cancel leaves it out would fail.
  for (const bool ok : {false, true}) {
    WhenModal([ok](QDialog *dialog) {
      auto *manager = static_cast<TfrmLayoutManager *>(dialog);
      manager->lbColumns->setCurrentRow(2);
      manager->ConfigFrm()->edDescription->setText(QStringLiteral("Edited"));
      (ok ? manager->btnOK : manager->btnCancel)->click();
    });
    EXPECT_EQ(ShowLayoutManager(), ok);
    // Compares two booleans: the text must differ after cancel and match after OK.
    EXPECT_EQ(layouts.Get(0)->Windows().Get(2)->Description == QStringLiteral("Edited"), ok);
  }
  EXPECT_TRUE(answers.prompts.isEmpty()) << "the embedded form never asks for the title";
}

TEST_F(LayoutManagerTest, EditStaysInItsLayoutWhenAnotherIsChosen)
{
  TfrmLayoutManager manager;
  manager.SetLayoutsList(&layouts);
  manager.lbColumns->setCurrentRow(1);
  manager.ConfigFrm()->edDescription->setText(QStringLiteral("Kept"));
  manager.lvLayouts->setCurrentRow(3);
  EXPECT_EQ(manager.LayoutsList().Get(0)->Windows().Get(1)->Description, QStringLiteral("Kept"));
  EXPECT_NE(manager.LayoutsList().Get(3)->Windows().Get(1)->Description, QStringLiteral("Kept"));
  // Choosing another layout moves the column selection to that layout's first column, not to the
  // row edited before.
  EXPECT_EQ(manager.SelectedColumn(), manager.LayoutsList().Get(3)->Windows().Get(0));
  manager.lvLayouts->setCurrentRow(0);
  EXPECT_EQ(manager.lbColumns->item(1)->text(), QStringLiteral("Kept"));
}

TEST_F(LayoutManagerTest, AddRemoveAndMoveColumns)
{
  TfrmLayoutManager manager;
  manager.SetLayoutsList(&layouts);
  // Works on a copy, whose eight columns plus the two added below give ten, the last at index 9
  // with ID 10.
  manager.CopyLayout();
  manager.lvLayouts->setCurrentRow(8);
  THoleLogLayout *layout = manager.SelectedLayout();
  manager.AddColumn();
  manager.AddColumn();
  ASSERT_EQ(layout->Windows().Count(), 10);
  TGraphicsWindow *last = layout->Windows().Get(9);
  EXPECT_EQ(last->ID, 10);
  EXPECT_FALSE(last->IsSystem);
  EXPECT_EQ(manager.SelectedColumn(), last);
  EXPECT_EQ(manager.lbColumns->currentRow(), 9);
  EXPECT_TRUE(manager.tbDeleteColumn->isEnabled());

  // The last down and the first up change nothing.
  const QStringList before = Entries(manager.lbColumns);
  // MoveColumn shifts the selected column, 1 for down and -1 for up. Row 9 is still selected here
  // from the last AddColumn.
  manager.MoveColumn(1);
  EXPECT_EQ(layout->Windows().Get(9), last);
  manager.lbColumns->setCurrentRow(0);
  TGraphicsWindow *first = manager.SelectedColumn();
  manager.MoveColumn(-1);
  EXPECT_EQ(layout->Windows().Get(0), first);
  EXPECT_EQ(Entries(manager.lbColumns), before);
  // The same column object changes place and the selection follows it, so a pointer taken before
  // the move still identifies it.
  manager.MoveColumn(1);
  EXPECT_EQ(layout->Windows().Get(1), first);
  EXPECT_EQ(manager.lbColumns->currentRow(), 1);
  EXPECT_EQ(manager.SelectedColumn(), first);

  // A copy takes the properties of the column shown.
  manager.ConfigFrm()->edDescription->setText(QStringLiteral("Source"));
  // The source is the column now in row 1, but the copy goes to the end: index 10, with the next
  // ID, 11.
  manager.CopyColumn();
  EXPECT_EQ(layout->Windows().Get(10)->Description, QStringLiteral("Source"));
  EXPECT_EQ(layout->Windows().Get(10)->ID, 11);

  // A new layout of user columns: removing the first selects the new first.
  WhenModal([](QDialog *dialog) {
    OpenBox box(dialog);
    box.Type(QStringLiteral("3"));
    box.Ok->click();
  });
  manager.AddLayout();
  manager.lvLayouts->setCurrentRow(9);
  THoleLogLayout *fresh = manager.SelectedLayout();
  // Three columns from the box plus two added here make five, so index 3 is the first one added by
  // AddColumn.
  for (int i = 0; i < 2; ++i)
    manager.AddColumn();
  ASSERT_EQ(fresh->Windows().Count(), 5);
  TGraphicsWindow *fourth = fresh->Windows().Get(3);
  EXPECT_FALSE(fourth->IsSystem);
  manager.lbColumns->setCurrentRow(3);
  // Takes the column from row 3 through 2 and 1 to 0.
  for (int i = 0; i < 3; ++i)
    manager.MoveColumn(-1);
  ASSERT_EQ(fresh->Windows().Get(0), fourth);
  EXPECT_EQ(manager.lbColumns->currentRow(), 0);
  answers.queueAnswer(ui::Yes);
  manager.DeleteColumn();
  EXPECT_EQ(answers.shown.back().text, QStringLiteral("Are you sure to remove selected column from layout?"));
  EXPECT_EQ(fresh->Windows().Count(), 4);
  // The row number stays 0 but now stands for the former second column, so the selected object is
  // checked as well.
  EXPECT_EQ(manager.lbColumns->currentRow(), 0);
  EXPECT_EQ(manager.SelectedColumn(), fresh->Windows().Get(0));
  // Refusing the question must leave the four columns in place.
  answers.queueAnswer(ui::No);
  manager.DeleteColumn();
  EXPECT_EQ(fresh->Windows().Count(), 4);
}

TEST_F(LayoutManagerTest, RenamingRefusesBlankNames)
{
  TfrmLayoutManager manager;
  manager.SetLayoutsList(&layouts);
  QListWidgetItem *item = manager.lvLayouts->item(2);
  // Changing the item's text stands in for editing it in the list. A name of spaces only is
  // refused and the old text is put back.
  item->setText(QStringLiteral("   "));
  EXPECT_EQ(item->text(), QStringLiteral("Layout 2"));
  EXPECT_EQ(manager.LayoutsList().Get(2)->Description(), QStringLiteral("Layout 2"));
  // Only wholly blank names are refused; spaces around a real name are stored as typed.
  item->setText(QStringLiteral(" Site log "));
  EXPECT_EQ(manager.LayoutsList().Get(2)->Description(), QStringLiteral(" Site log "));

  manager.lvLayouts->setCurrentRow(1);
  WhenModal([](QDialog *dialog) {
    OpenBox box(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename layout"));
    EXPECT_EQ(box.Edit->text(), QStringLiteral("Layout 1"));
    // Here an empty name cannot be confirmed at all, since OK is disabled until something is
    // typed.
    box.Type(QString());
    EXPECT_FALSE(box.Ok->isEnabled());
    box.Type(QStringLiteral("Renamed"));
    box.Ok->click();
  });
  manager.RenameLayout();
  EXPECT_EQ(manager.LayoutsList().Get(1)->Description(), QStringLiteral("Renamed"));
  EXPECT_EQ(manager.lvLayouts->item(1)->text(), QStringLiteral("Renamed"));
}

TEST(InputBoxTest, CharacterClasses)
{
  // A character passes if it belongs to one of the allowed classes. The accented letter separates
  // aoAZ, which refuses it, from aoLetters, which accepts it; '#' fails even with ten classes
  // listed.
  const struct {
    char16_t c;
    TAllowOnlyOptions allow;
    bool ok;
  } cases[] = {
      {u'A', {aoCapitalAZ}, true},
      {u'a', {aoCapitalAZ}, false},
      {u'a', {aoAZ}, true},
      {u'Z', {aoLetters}, true},
      {u'\u00e9', {aoAZ}, false},
      {u'\u00e9', {aoLetters}, true},
      {u'7', {aoLetters}, false},
      {u'7', {aoDigits}, true},
      {u' ', {aoSpace}, true},
      {u'.', {aoComma}, false},
      {u'-', {aoHyphenMinus}, true},
      {u'*', {aoAsterisk}, true},
      {u'#',
       {aoLetters, aoDigits, aoSpace, aoPeriod, aoComma, aoSemicolon, aoHyphenMinus, aoPlus, aoUnderscore,
        aoAsterisk},
       false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMultiInputBox::CharAllowed(QChar(c.c), c.allow), c.ok) << char(c.c);
  // An empty set of classes means no restriction, not that everything is refused.
  EXPECT_TRUE(TMultiInputBox::TextAllowed(QStringLiteral("any #text"), {}));
  // One bad character refuses the whole text: A and B pass, but 1 does not.
  EXPECT_FALSE(TMultiInputBox::TextAllowed(QStringLiteral("AB1"), {aoCapitalAZ}));
}

} // namespace
