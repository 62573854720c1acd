/*
 * Checks the formula manager dialog against a global list that starts with Alpha, Beta and Gamma.
 * The dialog shows its own list of entries: imports, copies, deletions and moves change that list
 * and reach the global one on accept(), while a rename acts on the formula itself and survives
 * reject(). The tests therefore compare the entries shown with the global names before and after
 * closing. The last test opens the manager from the editor, to check the link between the editor's
 * copy and the list.
 */
#include "FormulaManager.h"
#include "FormulaEditor.h"
#include "FormulaUiFixture.h"

#include "ConditionalFormula.h"
#include "ConfigFolder.h"
#include "FormulaList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace
{

class FormulaManager : public FormulaForms
{
protected:
  void SetUp() override
  {
    FormulaForms::SetUp();
    if (HasFatalFailure())
      return;
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
      auto formula = std::make_unique<TConditionalFormula>();
      formula->Name = QLatin1String(name);
      // The count is read before the formula is added, so the destinations become 201, 202 and
      // 203.
      formula->Destination.Number = 201 + GlobalFormulaList->Count();
      formula->Destination.Defined = true;
      GlobalFormulaList->Add(std::move(formula));
    }
  }
  QStringList GlobalNames() const
  {
    QStringList names;
    for (int i = 0; i < GlobalFormulaList->Count(); ++i)
      names << GlobalFormulaList->Get(i)->Name;
    return names;
  }
  static QStringList Entries(const QListWidget *list)
  {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      names << list->item(i)->text();
    return names;
  }
  QString WriteFile(const QString &name, const QByteArray &content)
  {
    const QString path = dir.filePath(name);
    QFile file(path);
    // ASSERT needs a function returning void, so the helper uses EXPECT. The file is closed when
    // the local object is destroyed, so its content is on disk before the caller uses the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }
  static QPushButton *Ok(QDialog *d)
  {
    // Found through its standard role, so the caption and language of the button do not matter.
    return d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
  }
};

TEST_F(FormulaManager, ImportedNamesMustBeNewInAnyLetterCase)
{
  // A formula file of another program holding a formula named like one of ours.
  TFormulaList other;
  auto formula = std::make_unique<TConditionalFormula>();
  // Differs from the existing "Beta" in letter case alone, which has to count as a clash.
  formula->Name = QStringLiteral("BETA");
  formula->Destination.Number = 260;
  formula->Destination.Defined = true;
  other.Add(std::move(formula));
  const QString file = dir.filePath(QStringLiteral("other.def"));
  ASSERT_TRUE(other.SaveToXML(file));

  TfrmFormulaManager manager(nullptr);
  manager.show();
  bool stayed = false;
  QString destination;
  // Presses OK twice: with "BETA" the dialog must refuse and stay open, with the new name it must
  // close. The values are copied out because the dialog is gone when the checks run.
  WhenModal([&](QDialog *d) {
    auto *list = d->findChild<QTreeWidget *>("lbFunctions");
    ASSERT_NE(list, nullptr) << d->objectName().toStdString();
    QTreeWidgetItem *row = list->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    destination = row->text(1);
    row->setCheckState(0, Qt::Checked);
    Ok(d)->click();
    stayed = d->isVisible();
    row->setText(0, QStringLiteral("Beta imported"));
    Ok(d)->click();
  });
  manager.ImportFile(file, false);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(destination, "260");
  EXPECT_EQ(shownTexts(),
            QStringList{"Formula named \"BETA\" already exists. Please change name this formula to import."});
  EXPECT_EQ(Entries(manager.lbFormulas), (QStringList{"Alpha", "Beta", "Gamma", "Beta imported"}));
  // The import has reached the manager's entries but not the global list; accept() below carries
  // it over.
  EXPECT_EQ(GlobalNames(), (QStringList{"Alpha", "Beta", "Gamma"})) << "nothing before OK";
  manager.accept();
  EXPECT_EQ(GlobalNames(), (QStringList{"Alpha", "Beta", "Gamma", "Beta imported"}));
  EXPECT_EQ(GlobalFormulaList->Get(3)->Destination.Number, 260);
}

TEST_F(FormulaManager, ImportButtonReadsAnOldFunctionFile)
{
  // Each line holds an expression, and the section sign, bytes C2 A7 in UTF-8, separates it from a
  // name. The literal is split because "D" is a hexadecimal digit and would otherwise be read as
  // part of the escape.
  const QString file = WriteFile(QStringLiteral("old.fnc"), "qc*2\xc2\xa7"
                                                            "Double qc\r\nqc*3\r\n");
  TfrmFormulaManager manager(nullptr);
  manager.show();
  QStringList offered;
  WhenModal([&](QDialog *d) {
    auto *open = qobject_cast<QFileDialog *>(d);
    ASSERT_NE(open, nullptr);
    // The list of functions opens after the file dialog closes, so its handler is set here, before
    // that dialog is accepted.
    WhenModal([&](QDialog *list) {
      auto *rows = list->findChild<QTreeWidget *>("lbFunctions");
      for (int i = 0; i < rows->topLevelItemCount(); ++i)
        offered << rows->topLevelItem(i)->text(0);
      rows->topLevelItem(0)->setCheckState(0, Qt::Checked);
      Ok(list)->click();
    });
    open->selectNameFilter(QStringLiteral("Functions files (*.fnc)"));
    open->selectFile(file);
    d->accept();
  });
  QTest::mouseClick(manager.btnImport, Qt::LeftButton);
  // The second line, "qc*3", has no separator and no name, so it is not offered.
  EXPECT_EQ(offered, QStringList{"Double qc"});
  EXPECT_EQ(Entries(manager.lbFormulas).last(), "Double qc");
}

TEST_F(FormulaManager, AnInvalidFileImportsNothing)
{
  TfrmFormulaManager manager(nullptr);
  // Well-formed XML with a foreign root element and a file that does not exist must end in the
  // same message, with the three entries untouched.
  manager.ImportFile(WriteFile(QStringLiteral("bad.def"), "<Other/>"), false);
  manager.ImportFile(dir.filePath(QStringLiteral("missing.fnc")), true);
  EXPECT_EQ(shownTexts(), (QStringList{"Selected file is invalid.", "Selected file is invalid."}));
  EXPECT_EQ(manager.lbFormulas->count(), 3);
}

TEST_F(FormulaManager, CancelDropsDeletionsAndCopiesButKeepsRenames)
{
  // The address is kept to show at the end that cancelling leaves the same object in the list and
  // not an equal copy.
  const TConditionalFormula *beta = GlobalFormulaList->Get(1);
  TfrmFormulaManager manager(nullptr);
  manager.show();
  manager.lbFormulas->setCurrentRow(0);
  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(manager.btnDelete, Qt::LeftButton);
  EXPECT_EQ(Entries(manager.lbFormulas), (QStringList{"Beta", "Gamma"}));

  // With Alpha deleted, row 0 is Beta.
  manager.lbFormulas->setCurrentRow(0);
  WhenModal([](QDialog *d) { d->accept(); }); // the proposed "Copy of Beta"
  QTest::mouseClick(manager.btnCopy, Qt::LeftButton);
  // Row 0 is chosen again so that the rename meets Beta and not the copy just added at the end.
  manager.lbFormulas->setCurrentRow(0);
  WhenModal([](QDialog *d) {
    auto *edit = d->findChild<QLineEdit *>("edName");
    edit->setText(QStringLiteral("Bravo"));
    d->accept();
  });
  QTest::mouseClick(manager.btnRename, Qt::LeftButton);
  EXPECT_EQ(Entries(manager.lbFormulas), (QStringList{"Bravo", "Gamma", "Copy of Beta"}));
  manager.reject();
  // Alpha is back and the copy is gone, but "Bravo" stays because the rename was made on the
  // global formula itself.
  EXPECT_EQ(GlobalNames(), (QStringList{"Alpha", "Bravo", "Gamma"}));
  EXPECT_EQ(GlobalFormulaList->Get(1), beta);
}

TEST_F(FormulaManager, OkAppliesDeletionsCopiesAndTheOrderShown)
{
  TfrmFormulaManager manager(nullptr);
  manager.show();
  manager.lbFormulas->item(2)->setSelected(true);
  // Gamma goes from row 2 to 1 and then to 0; the third click has to leave the order alone.
  QTest::mouseClick(manager.btnMoveUp, Qt::LeftButton);
  QTest::mouseClick(manager.btnMoveUp, Qt::LeftButton);
  QTest::mouseClick(manager.btnMoveUp, Qt::LeftButton); // already first: stays
  EXPECT_EQ(Entries(manager.lbFormulas), (QStringList{"Gamma", "Alpha", "Beta"}));
  // Gamma is still selected after the moves and has to be released, so that the deletion concerns
  // Alpha alone, now in row 1.
  manager.lbFormulas->clearSelection();
  manager.lbFormulas->item(1)->setSelected(true);
  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(manager.btnDelete, Qt::LeftButton);
  manager.lbFormulas->setCurrentRow(0);
  WhenModal([](QDialog *d) { d->accept(); });
  QTest::mouseClick(manager.btnCopy, Qt::LeftButton);
  manager.accept();
  // The order shown is the order stored: Gamma, Alpha, Beta loses Alpha and gains the copy at its
  // end.
  EXPECT_EQ(GlobalNames(), (QStringList{"Gamma", "Beta", "Copy of Gamma"}));
}

TEST_F(FormulaManager, DeletingTheLinkedFormulaUnlinksTheEditorsCopy)
{
  // The destination of Alpha has to be a defined channel before the editor loads the formula; this
  // fixture does not define 201.
  DefineUserChannel(250, 1);
  GlobalFormulaList->Get(0)->Destination.Number = 250;
  TfrmFormulyWarunkowe editor(nullptr);
  editor.show();
  editor.cbFormulas->setCurrentIndex(0);
  QTest::mouseClick(editor.btnLoad, Qt::LeftButton);
  ASSERT_EQ(editor.Formula->LinkedFormula, GlobalFormulaList->Get(0));
  WhenModal([this](QDialog *d) {
    // The cast is unchecked and relies on the manager being the dialog this button opens.
    auto *manager = static_cast<TfrmFormulaManager *>(d);
    manager->lbFormulas->item(0)->setSelected(true);
    answers.queueAnswer(ui::Yes);
    manager->btnDelete->click();
    manager->accept();
  });
  QTest::mouseClick(editor.btnManage, Qt::LeftButton);
  // The linked formula no longer exists, so a link left in place would point to a destroyed
  // object. The editor's copy itself stays and can still be saved.
  EXPECT_EQ(editor.Formula->LinkedFormula, nullptr);
  EXPECT_EQ(editor.cbFormulas->count(), 2);
  EXPECT_TRUE(editor.btnSave->isEnabled());

  // Accepting the manager from the editor also writes the file, which must hold the two formulas
  // left.
  TFormulaList written;
  ASSERT_TRUE(written.LoadFromXML(FormulaFilePath(), false));
  EXPECT_EQ(written.Count(), 2);
}

} // namespace
