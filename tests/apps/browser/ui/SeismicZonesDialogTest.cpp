/*
 * Runs the zone parameters form as a user would: depths are filled in, rows typed, kinds switched,
 * files saved and imported. A click that opens a modal dialog does not return until that dialog
 * closes, so each answer is set up before the click and the results are read after it. The kind
 * buttons are checked by index: 0 is the one a new form starts with, and an import selects 1 for
 * wave type S and 2 for P. The messages gather in user.shown, which is cleared between steps that
 * are checked separately.
 */
#include "SeismicZonesDialog.h"
#include "FileWorksUiFixture.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class SeismicZonesDialogTest : public FileWorksUiFixture
{
protected:
  static void type(TfrmZoneParameters &form, int row, int column, const QString &text)
  {
    // The table accepts an item only in an existing row, so the grid grows first. It then owns the
    // item and deletes one it replaces.
    if (form.grEdit->rowCount() <= row)
      form.grEdit->setRowCount(row + 1);
    form.grEdit->setItem(row, column, new QTableWidgetItem(text));
  }
  static QString cell(TfrmZoneParameters &form, int row, int column)
  {
    // A cell never filled has no item; it reads as empty text, so a comparison fails instead of
    // crashing.
    const QTableWidgetItem *item = form.grEdit->item(row, column);
    return item ? item->text() : QString();
  }
};

TEST_F(SeismicZonesDialogTest, NewFileIsFilledCheckedAndSaved)
{
  TfrmZoneParameters form;
  EXPECT_EQ(form.windowTitle(), "Zone parameters - new, empty CPD file");
  EXPECT_TRUE(form.rbKinds[0]->isChecked());
  EXPECT_EQ(form.grEdit->horizontalHeaderItem(2)->text(), "Test DPT");
  EXPECT_EQ(form.btnAddRow->toolTip(), "Add row at the end ");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // From 0 to 2.5 in steps of 1 gives 0 to 1, 1 to 2 and a last zone cut short at the end, 2 to
  // 2.5: three rows.
  form.edFrom->setText("0");
  form.edTo->setText("2.5");
  form.edStep->setText("1");
  QTest::mouseClick(form.btnFill, Qt::LeftButton);
  ASSERT_EQ(form.grEdit->rowCount(), 3);
  EXPECT_EQ(cell(form, 2, 0), "2");
  EXPECT_EQ(cell(form, 2, 1), "2.5");

  // A row without depths at the end: the commit fails, and so the save.
  type(form, 0, 2, "10");
  form.grEdit->setRowCount(4);
  QTest::mouseClick(form.btnSave, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList({"Improper data entry.", "Errors detected. Not saved."}));
  // Another kind cannot be chosen while the grid does not commit.
  form.rbKinds[1]->click();
  // The click is taken back: both the button and the model stay on the first kind, so the
  // uncommitted rows remain in view.
  EXPECT_TRUE(form.rbKinds[0]->isChecked());
  EXPECT_EQ(form.Model.LastSelected, 0);

  // Dropping the row without depths lets the grid commit again, so the same button now gets as far
  // as the file dialog.
  form.grEdit->setRowCount(3);
  form.edTestNo->setText("Z-1");
  user.shown.clear();
  answerFileDialog(dir.path(), {"zones"}, &form);
  QTest::mouseClick(form.btnSave, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Saved."});
  EXPECT_EQ(form.windowTitle(), "Zone parameters - " + dir.filePath("zones.cpd"));
  // Bold sets the kind that has data apart from one that has none.
  EXPECT_TRUE(form.rbKinds[0]->font().bold());
  EXPECT_FALSE(form.rbKinds[1]->font().bold());

  form.rbKinds[1]->click();
  EXPECT_EQ(form.grEdit->horizontalHeaderItem(2)->text(), "Seismic S");
  // A kind without data still offers one row to type in.
  EXPECT_EQ(form.grEdit->rowCount(), 1);
}

TEST_F(SeismicZonesDialogTest, ImportSelectsTheImportedKind)
{
  TfrmZoneParameters form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  write("v.txt", "[Description]\r\nWave Type=P\r\n[RESULT]\r\n1;2;300\r\n2;4;350\r\n");
  answerFileDialog(dir.path(), {"v.txt"}, &form);
  QTest::mouseClick(form.btnImport, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Import completed."});
  EXPECT_TRUE(form.rbKinds[2]->isChecked());
  ASSERT_EQ(form.grEdit->rowCount(), 2);
  // The third field of the second line, 350, is shown with two decimals.
  EXPECT_EQ(cell(form, 1, 2), "350.00");

  user.shown.clear();
  write("u.txt", "nothing here\r\n");
  answerFileDialog(dir.path(), {"u.txt"}, &form);
  QTest::mouseClick(form.btnImport, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Unknown file format."});
}

// A text import of any name is picked through "All files (*)" with the dialog's own Open button.
TEST_F(SeismicZonesDialogTest, ImportPicksATextFileOfAnyName)
{
  TfrmZoneParameters form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  write("vs.txt", "[Description]\r\nWave Type=S\r\n[RESULT]\r\n1;2;300\r\n");
  const QString folder = dir.path();
  // These are filled in by reference while the import click below is still running, and checked
  // once it has returned. They must therefore outlive the dialog.
  bool openEnabled = false;
  QStringList filters;
  // answerFileDialog accepts through done(), which passes by the filter and the Open button. Here
  // both matter, so the dialog is worked by hand.
  WhenModal(
      [&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
          dialog->reject();
          return;
        }
        filters = files->nameFilters();
        files->setDirectory(folder);
        files->selectNameFilter(QStringLiteral("All files (*)"));
        // The folder is listed on another thread; the wait keeps the event loop running until a
        // row arrives, for at most 10 seconds.
        if (auto *model = files->findChild<QFileSystemModel *>())
          QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) > 0; }, 10000);
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("vs.txt"));
        QPushButton *open = files->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        QTest::qWaitFor([&] { return open->isEnabled(); }, 5000);
        openEnabled = open->isEnabled();
        // Clicking a disabled button does nothing and would leave the import waiting in its modal
        // dialog. Rejecting ends it, and the assertion below then reports the failure.
        if (openEnabled)
          open->click();
        else
          dialog->reject();
      },
      &form);
  QTest::mouseClick(form.btnImport, Qt::LeftButton);
  EXPECT_EQ(filters, (QStringList{"Seismic (*.scspd)", "All files (*)"}));
  ASSERT_TRUE(openEnabled) << "Open takes vs.txt";
  EXPECT_EQ(shownTexts(), QStringList{"Import completed."});
  EXPECT_TRUE(form.rbKinds[1]->isChecked());
}

// A file of no wave type asks for it: OK waits for a choice, and the choice sets the kind.
TEST_F(SeismicZonesDialogTest, AnUnknownWaveTypeIsAskedWithItsOwnDialog)
{
  TfrmZoneParameters form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  write("w.txt", "[Description]\r\nWave Type=X\r\n[RESULT]\r\n1;2;300\r\n");
  answerFileDialog(dir.path(), {"w.txt"}, &form);
  QString title, text, group;
  // Both start opposite to what is expected, so the checks fail if the wave type dialog never
  // appears.
  bool okBefore = true, okAfter = false;
  QStringList items;
  // After the file dialog, the wave type's.
  QTimer waveType;
  // The second dialog opens inside the import click, when the test's own lines are not running, so
  // a timer looks for it every 5 ms.
  waveType.setInterval(5);
  QObject::connect(&waveType, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // The file dialog is modal too and comes first; ticks that meet it, or no dialog at all, are
    // passed over.
    if (!dialog || dialog->objectName() != "frmSelectWaveType" || !dialog->isVisible())
      return;
    // Stopped before anything is clicked, so that a later tick does not answer the dialog a second
    // time.
    waveType.stop();
    title = dialog->windowTitle();
    for (QLabel *label : dialog->findChildren<QLabel *>())
      text += label->text();
    if (auto *box = dialog->findChild<QGroupBox *>())
      group = box->title();
    for (QRadioButton *item : dialog->findChildren<QRadioButton *>())
      items << item->text();
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
    okBefore = ok && ok->isEnabled();
    for (QRadioButton *item : dialog->findChildren<QRadioButton *>())
      if (item->text() == "P wave")
        item->click();
    okAfter = ok && ok->isEnabled();
    // If the choice did not enable OK, the dialog is rejected so that the click that opened it can
    // return.
    if (ok && okAfter)
      ok->click();
    else
      dialog->reject();
  });
  waveType.start();
  QTest::mouseClick(form.btnImport, Qt::LeftButton);
  EXPECT_EQ(title, "Import SCPT");
  EXPECT_EQ(text, "Cannot recognize wave type in imported file.");
  EXPECT_EQ(group, "Select wave type:");
  EXPECT_EQ(items, (QStringList{"S wave", "P wave", "break import"}));
  EXPECT_FALSE(okBefore) << "OK waits for a choice";
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(shownTexts(), QStringList{"Import completed."});
  EXPECT_TRUE(form.rbKinds[2]->isChecked()) << "P wave";
}

} // namespace
