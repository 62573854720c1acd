/*
 * Tests the dialog that copies coordinates from a workbook into CPT files. The workbook fills the
 * four column lists, each file's test name is looked up in the chosen name column, and a match is
 * written as a changed copy into the folder New beside the source. The result of each file appears
 * in the grid, and the sources keep their bytes.
 */
#include "CoordinatesImportDialog.h"

#include "DialogAnswers.h"
#include "PageFonts.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"
#include "XlsWorkbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Collects the entries in list order, so one comparison covers their number, texts and order.
QStringList itemsOf(QComboBox *box)
{
  QStringList out;
  for (int i = 0; i < box->count(); ++i)
    out << box->itemText(i);
  return out;
}

class CoordinatesImportDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    // The first row fills four columns and the second two, so the lists must follow the widest row
    // to offer A to D. The names are in lower case while the CPT file has "CPT-1", so the match
    // must ignore case.
    xls::Workbook book;
    xls::Sheet &sheet = book.addSheet(QStringLiteral("Coordinates"));
    sheet.setText(0, 0, QStringLiteral("cpt-1"));
    sheet.setNumber(0, 1, 5432.106);
    sheet.setNumber(0, 2, 6789);
    sheet.setNumber(0, 3, 12.345);
    sheet.setText(1, 0, QStringLiteral("cpt-2"));
    sheet.setNumber(1, 1, 100);
    workbook = dir.filePath(QStringLiteral("coordinates.xls"));
    QString error;
    ASSERT_TRUE(book.saveToFile(workbook, &error)) << error.toStdString();
  }
  QString write(const QString &name, const QByteArray &bytes)
  {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file is closed when f goes out of scope, so the bytes are on disk by the time the caller
    // uses the returned name.
    return f.fileName();
  }

  QTemporaryDir dir;
  QString workbook;
  ui::ScriptedInteraction user;
  // Holds a pointer to user and is declared after it, so it is destroyed first and does not
  // outlive what it points to.
  ui::ScopedInteraction scope{&user};
};

} // namespace

TEST_F(CoordinatesImportDialog, ListsPreselectTheColumnsAndTheRunMarksEachFile)
{
  TfrmImportCoordinates dialog;
  ASSERT_TRUE(dialog.LoadCoordinates(workbook));
  const QStringList items{"Ignore", "Column A", "Column B", "Column C", "Column D"};
  const char *lists[] = {"cbTestName", "cbXCoord", "cbYCoord", "cbZCoord"};
  for (int i = 0; i < 4; ++i) {
    auto *box = Child<QComboBox>(dialog, lists[i]);
    EXPECT_EQ(itemsOf(box), items) << lists[i];
    // Entry 0 is "Ignore", so list i starts on entry i + 1: the test name on column A, then X, Y
    // and Z on B, C and D.
    EXPECT_EQ(box->currentIndex(), i + 1) << lists[i];
  }

  const QByteArray matching = "$\r\nHK=CPT-1,HX=1.0,HY=2.0,HZ=3.0,HG=0\r\n#\r\n1,2\r\n";
  // CPT-9 is in no row of the workbook, which makes this file the failing one.
  const QByteArray other = "HK=CPT-9,HX=1.0\r\n#\r\n";
  const QString a = write(QStringLiteral("a.cpt"), matching);
  const QString b = write(QStringLiteral("b.cpt"), other);
  dialog.LoadFiles({a, b});
  Child<QCheckBox>(dialog, "cbWaterLevelRemove")->setChecked(true);
  Child<QPushButton>(dialog, "btnExecute")->click();

  auto *files = Child<QTableWidget>(dialog, "grFiles");
  EXPECT_EQ(files->item(0, 2)->text(), QStringLiteral("CPT-1"));
  EXPECT_EQ(files->item(0, 3)->text(), QStringLiteral("OK"));
  EXPECT_EQ(files->item(0, 3)->background().color(), QColor(Qt::green));
  EXPECT_EQ(files->item(1, 3)->text(), QStringLiteral("FAILED"));
  EXPECT_EQ(files->item(1, 3)->background().color(), QColor(Qt::red));
  const QByteArray copy = FileBytes(dir.filePath(QStringLiteral("New/a.cpt")));
  // 5432.106 from column B is written with two decimals, as 5432.11, in place of the old 1.0.
  EXPECT_TRUE(copy.contains("HX=5432.11")) << copy.constData();
  // The ticked box empties the value but keeps the key, so HG=0 becomes HG= before the line end.
  EXPECT_TRUE(copy.contains("HG=\r\n")) << copy.constData();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("New/b.cpt"))));
  EXPECT_EQ(FileBytes(a), matching);
  EXPECT_EQ(FileBytes(b), other);
  ASSERT_FALSE(user.shown.empty());
  EXPECT_EQ(user.shown.back().text, QStringLiteral("Koniec"));
}

TEST_F(CoordinatesImportDialog, ADamagedWorkbookIsReportedAndKeepsTheLists)
{
  TfrmImportCoordinates dialog;
  ASSERT_TRUE(dialog.LoadCoordinates(workbook));
  // The first 700 bytes of a good workbook make one that is cut short.
  const QString bad = write(QStringLiteral("bad.xls"), FileBytes(workbook).left(700));
  EXPECT_FALSE(dialog.LoadCoordinates(bad));
  ASSERT_FALSE(user.shown.empty());
  EXPECT_TRUE(user.shown.back().text.contains(bad));
  // The failed load must leave the lists of the earlier one alone: "Ignore" and four columns make
  // five entries.
  EXPECT_EQ(Child<QComboBox>(dialog, "cbTestName")->count(), 5);
}
