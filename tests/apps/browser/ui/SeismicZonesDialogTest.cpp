#include "SeismicZonesDialog.h"
#include "FileWorksUiFixture.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class SeismicZonesDialogTest : public FileWorksUiFixture
{
protected:
  static void type(TfrmZoneParameters &form, int row, int column, const QString &text)
  {
    if (form.grEdit->rowCount() <= row)
      form.grEdit->setRowCount(row + 1);
    form.grEdit->setItem(row, column, new QTableWidgetItem(text));
  }
  static QString cell(TfrmZoneParameters &form, int row, int column)
  {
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
  EXPECT_TRUE(form.rbKinds[0]->isChecked());
  EXPECT_EQ(form.Model.LastSelected, 0);

  form.grEdit->setRowCount(3);
  form.edTestNo->setText("Z-1");
  user.shown.clear();
  answerFileDialog(dir.path(), {"zones"}, &form);
  QTest::mouseClick(form.btnSave, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Saved."});
  EXPECT_EQ(form.windowTitle(), "Zone parameters - " + dir.filePath("zones.cpd"));
  EXPECT_TRUE(form.rbKinds[0]->font().bold());
  EXPECT_FALSE(form.rbKinds[1]->font().bold());

  form.rbKinds[1]->click();
  EXPECT_EQ(form.grEdit->horizontalHeaderItem(2)->text(), "Seismic S");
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
  EXPECT_EQ(cell(form, 1, 2), "350.00");

  user.shown.clear();
  write("u.txt", "nothing here\r\n");
  answerFileDialog(dir.path(), {"u.txt"}, &form);
  QTest::mouseClick(form.btnImport, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Unknown file format."});
}

} // namespace
