/*
 * Drives the small formula dialogs through their real widgets. Each test hands WhenModal a
 * callback first and only then makes the call that opens the dialog, because that call returns
 * once the dialog is closed. The callback chooses, types and clicks; the assertions after the call
 * check the return value and the data passed in. The conversion dialog is also reached from
 * LoadFromXML, by way of a hook that outlives a single test, so the fixture sets and clears it
 * around each one.
 */
#include "SmallFormulaDialogs.h"
#include "FormulaUiFixture.h"

#include "ConditionalFormula.h"
#include "ConfigFolder.h"
#include "FormulaBoxes.h"
#include "FormulaList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace
{

class SmallDialogs : public FormulaForms
{
protected:
  void SetUp() override
  {
    FormulaForms::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is tested here
    // before the channels are defined.
    if (HasFatalFailure())
      return;
    for (int nr : {250, 251})
      DefineUserChannel(nr, 6); // pressure
    // The hook takes the formula by reference and the dialog function takes a pointer, hence the
    // wrapper. With it in place, LoadFromXML with true as second argument can open the real
    // dialog.
    FormulaConversionDialog() = [](TConditionalFormula &formula, const TFormulaList &list) {
      return ShowFormulaConversion(&formula, list);
    };
  }
  void TearDown() override
  {
    // Left set, the hook would still open dialogs in tests that never installed it.
    FormulaConversionDialog() = nullptr;
    FormulaForms::TearDown();
  }

  static QByteArray Function(const char *name, int destination, int parameter = -1)
  {
    // The markers are filled by number, not by their place in the text: %1 is the name, %2 the
    // destination and %3 the parameter. Function("Low", 150) gives Name="Low" Parameter="-1" and a
    // destination numbered 150 and named "Dest Low".
    return QStringLiteral("<Function Name=\"%1\" Parameter=\"%3\" ClassIgnore=\"-1\" OutputUnitGroup=\"6\" "
                          "OutputUnit=\"0\"><Destination Number=\"%2\" Name=\"Dest %1\" Shortcut=\"d\" "
                          "UnitGroup=\"6\" Defined=\"-1\"/><Classification ClassID=\"0\"><Soil_group "
                          "Soil_count=\"1\" Soil_0=\"-1\"><Range From=\"0\" To=\"5\" Formula=\"qc*2\"/>"
                          "</Soil_group></Classification></Function>")
        .arg(QLatin1String(name), QString::number(destination), QString::number(parameter))
        .toUtf8();
  }
  void WriteFormulaFile(std::initializer_list<QByteArray> functions)
  {
    QByteArray content = "<?xml version=\"1.0\"?><Functions Version=\"CPTFormula_100\">";
    for (const QByteArray &f : functions)
      content += f;
    // Opening a QFile for writing creates the file but not its folder.
    QDir().mkpath(QFileInfo(FormulaFilePath()).path());
    QFile file(FormulaFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content + "</Functions>");
  }
  static void Choose(QDialog *d, int channel)
  {
    // The entry is found by the channel number in its item data, not by its text. An unknown
    // number gives index -1, which clears the selection.
    auto *box = d->findChild<QComboBox *>("cbDestination");
    box->setCurrentIndex(box->findData(channel));
  }
  static QPushButton *Ok(QDialog *d)
  {
    return d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
  }
};

TEST_F(SmallDialogs, ConversionAtLoadMovesTheFormulaAndWritesTheFileBack)
{
  WriteFormulaFile({Function("Low", 150)});
  QStringList offered;
  QString oldText;
  WhenModal([&](QDialog *d) {
    auto *box = d->findChild<QComboBox *>("cbDestination");
    for (int i = 0; i < box->count(); ++i)
      offered << box->itemText(i);
    oldText = d->findChild<QLabel *>("lbOldDestination")->text();
    // No destination is chosen at the start, so OK opens up only after Choose.
    EXPECT_FALSE(Ok(d)->isEnabled());
    Choose(d, 250);
    EXPECT_TRUE(Ok(d)->isEnabled());
    Ok(d)->click();
  });
  ASSERT_TRUE(GlobalFormulaList->LoadFromXML(FormulaFilePath(), true));
  // The define-new entry is last, which leaves two for the user channels 250 and 251 made in
  // SetUp.
  EXPECT_EQ(offered.size(), 3);
  EXPECT_EQ(offered.last(), DefineNewItemText());
  EXPECT_TRUE(oldText.startsWith("[150], Dest Low, ["));
  ASSERT_EQ(GlobalFormulaList->Count(), 1);
  EXPECT_EQ(GlobalFormulaList->Get(0)->Destination.Number, 250);

  QFile file(FormulaFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.contains("CPTFormula_100"));
  // A second list reads the file with conversion off, so the 250 found here comes from the file
  // and not from the list already in memory.
  TFormulaList reloaded;
  ASSERT_TRUE(reloaded.LoadFromXML(FormulaFilePath(), false));
  EXPECT_EQ(reloaded.Get(0)->Destination.Number, 250);
}

TEST_F(SmallDialogs, ConversionRefusesTheFormulasOwnDestination)
{
  // Two formulas write 250: the later one is converted, and 250 is offered but refused.
  WriteFormulaFile({Function("First", 250), Function("Second", 250)});
  WhenModal([&](QDialog *d) {
    Choose(d, 250);
    ASSERT_TRUE(Ok(d)->isEnabled());
    Ok(d)->click();
    // The refusal comes on the click, not through a disabled button: the dialog stays open and
    // then takes 251.
    EXPECT_TRUE(d->isVisible());
    Choose(d, 251);
    Ok(d)->click();
  });
  ASSERT_TRUE(GlobalFormulaList->LoadFromXML(FormulaFilePath(), true));
  EXPECT_TRUE(
      shownTexts().contains("Selected formula destination parameter is already used as different formula "
                            "destination."));
  ASSERT_EQ(GlobalFormulaList->Count(), 2);
  EXPECT_EQ(GlobalFormulaList->Get(1)->Destination.Number, 251);
}

TEST_F(SmallDialogs, ClosingTheConversionAsksFirst)
{
  TFormulaList list;
  TConditionalFormula formula;
  formula.Name = QStringLiteral("X");
  formula.Destination.Number = 150;
  bool stayed = false;
  WhenModal([&](QDialog *d) {
    // reject() asks its question before it returns, so the answer has to be queued first. No keeps
    // the dialog open, Yes closes it.
    answers.queueAnswer(ui::No);
    d->reject();
    stayed = d->isVisible();
    answers.queueAnswer(ui::Yes);
    d->reject();
  });
  EXPECT_FALSE(ShowFormulaConversion(&formula, list));
  EXPECT_TRUE(stayed);
  const QString question =
      QStringLiteral("Formula \"X\" cannot be converted and will be discarded.\n\rAre you sure to continue?");
  // One question for each of the two reject() calls.
  EXPECT_EQ(shownTexts(), (QStringList{question, question}));
  EXPECT_EQ(formula.Destination.Number, 150);
}

TEST_F(SmallDialogs, SelectSoilsKeepsTheListOrderAndNeedsOneSoil)
{
  // The dialog changes both arguments. It starts with 3 and 7 ticked, whatever their order in
  // soils, and on OK it leaves the ticked numbers in soils and the others in available.
  TAvailableSoils available = {{"3, A", 3}, {"5, B", 5}, {"7, C", 7}};
  std::vector<int> soils = {7, 3};
  WhenModal([&](QDialog *d) {
    auto *list = d->findChild<QListWidget *>("lbSoils");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Ok(d)->isEnabled());
    // With nothing ticked a double click does nothing.
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_TRUE(d->isVisible());
    list->item(2)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    Ok(d)->click();
  });
  ASSERT_TRUE(ShowSelectSoils(available, soils));
  // Soil 7 was ticked before 5, yet the result follows the list from top to bottom.
  EXPECT_EQ(soils, (std::vector<int>{5, 7}));
  ASSERT_EQ(available.size(), 1u);
  EXPECT_EQ(available[0].number, 3);
}

TEST_F(SmallDialogs, SaveFormulaNeedsANameThatIsNotBlank)
{
  QString name = QStringLiteral("Old");
  WhenModal([&](QDialog *d) {
    auto *edit = d->findChild<QLineEdit *>("edName");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("   "));
    EXPECT_FALSE(Ok(d)->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("New"));
    EXPECT_TRUE(Ok(d)->isEnabled());
    Ok(d)->click();
  });
  ASSERT_TRUE(ShowSaveFormula(name));
  // Blanks alone do not enable OK, but those in front of a real name are kept, not trimmed.
  EXPECT_EQ(name, "   New");
}

TEST_F(SmallDialogs, SelectRangeListsFormulasWithTheSameReferenceParameter)
{
  WriteFormulaFile({Function("Same", 250, 1), Function("Other", 251, 2)});
  ASSERT_TRUE(GlobalFormulaList->LoadFromXML(FormulaFilePath(), false));
  TConditionalFormula current;
  current.Name = QStringLiteral("(Current formula) ");
  current.SetSelectedParameter(1);
  QStringList tops;
  WhenModal([&](QDialog *d) {
    auto *tree = d->findChild<QTreeWidget *>("treeRanges");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      tops << tree->topLevelItem(i)->text(0);
    // Item 0 is the current formula, so "Same" is item 1. Below a formula come the entry node,
    // then its soil groups, then the ranges of a group; OK needs a group.
    QTreeWidgetItem *same = tree->topLevelItem(1);
    tree->setCurrentItem(same->child(0)); // the entry node carries no group
    EXPECT_FALSE(Ok(d)->isEnabled());
    QTreeWidgetItem *group = same->child(0)->child(0);
    EXPECT_EQ(group->child(0)->text(0), "0 ; 5 ; qc*2");
    tree->setCurrentItem(group);
    EXPECT_TRUE(Ok(d)->isEnabled());
    Ok(d)->click();
  });
  TSoilsGroup target(&current);
  ASSERT_TRUE(ShowSelectRanges(current, GlobalFormulaList, target));
  // "Other" refers to parameter 2 while the current formula has 1, so it is left out.
  EXPECT_EQ(tops, (QStringList{"(Current formula) ", "Same"}));
  ASSERT_EQ(target.Ranges.Count(), 1);
  EXPECT_EQ(target.Ranges.Get(0)->Formula, "qc*2");
}

} // namespace
