#include "JoinFilesDialog.h"
#include "FileWorksUiFixture.h"
#include "ChartView.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class JoinFilesDialogTest : public FileWorksUiFixture
{
protected:
  QByteArray rig(const char *name, double first, int count)
  {
    QByteArray text = "x\r\n<GORILLA! header>\r\n[TEST]\r\ntest name=" + QByteArray(name) +
                      "\r\ntest number=3\r\n[DATA]\r\n";
    for (int i = 0; i < count; ++i)
      text += QStringLiteral("*D:%1#1:%2\r\n").arg(first + i * 0.02, 0, 'f', 2).arg(i).toLatin1();
    return text;
  }
};

TEST_F(JoinFilesDialogTest, FilesAreAddedListedBandedAndSaved)
{
  write("b.002", rig("S1", 1.0, 51));
  write("a.001", rig("S1", 0.0, 50));
  TfrmJoinFiles form;
  EXPECT_EQ(form.windowTitle(), "Join files");
  EXPECT_EQ(form.dlgOpen->nameFilters(), QStringList{"v.d. Berg files (*.0??, *.G??) (*.0?? *.G??)"});
  EXPECT_FALSE(form.btnDelete->isEnabled());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  answerFileDialog(dir.path(), {"b.002", "a.001"}, &form);
  QTest::mouseClick(form.btnAddFiles, Qt::LeftButton);
  ASSERT_EQ(form.lbTests->count(), 1);
  EXPECT_EQ(form.lbTests->item(0)->text(), "S1");
  ASSERT_EQ(form.lbFileList->count(), 2);
  EXPECT_EQ(form.lbFileList->item(0)->text(), "a.001 / 3") << "sorted by first depth";
  EXPECT_TRUE(user.shown.empty());

  answerFileDialog(dir.path(), {"a.001"}, &form);
  QTest::mouseClick(form.btnAddFiles, Qt::LeftButton);
  EXPECT_EQ(shownTexts(),
            QStringList{QStringLiteral("File \"%1\" has been alredy added").arg(dir.filePath("a.001"))});

  form.lbFileList->item(1)->setSelected(true);
  EXPECT_TRUE(form.btnDelete->isEnabled());
  ASSERT_TRUE(form.BandActive);
  EXPECT_NEAR(form.BandFrom, 1.02, 1e-9);
  EXPECT_NEAR(form.BandTo, 2.0, 1e-9);
  form.lbFileList->item(0)->setSelected(true);
  EXPECT_FALSE(form.BandActive) << "two lines chosen";

  user.shown.clear();
  answerFileDialog(dir.path(), {}, &form);
  QTest::mouseClick(form.btnSave, Qt::LeftButton);
  EXPECT_TRUE(user.shown.empty());
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.cpd"}).isEmpty());

  answerFileDialog(dir.path(), {"joined"}, &form);
  QTest::mouseClick(form.btnSave, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Saving OK"});
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("joined.cpd")));

  QTest::mouseClick(form.btnDelete, Qt::LeftButton);
  EXPECT_EQ(form.lbFileList->count(), 0);
  EXPECT_EQ(form.Model.FileType, ffNone);
}

// A friction of a few hundredths: its labels carry the decimals of their ticks.
TEST_F(JoinFilesDialogTest, AxisLabelsStateTheirTicks)
{
  QByteArray text = "x\r\n<GORILLA! header>\r\n[TEST]\r\ntest name=S1\r\ntest number=3\r\n[DATA]\r\n";
  for (int i = 0; i < 50; ++i)
    text += QStringLiteral("*D:%1#1:%2#2:%3\r\n").arg(i * 0.02, 0, 'f', 2).arg(i).arg(i * 0.0008, 0, 'f', 4).toLatin1();
  write("a.001", text);
  TfrmJoinFiles form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  answerFileDialog(dir.path(), {"a.001"}, &form);
  QTest::mouseClick(form.btnAddFiles, Qt::LeftButton);
  ASSERT_EQ(form.lbFileList->count(), 1);
  form.lbFileList->item(0)->setSelected(true);
  for (int c = 0; c < 2; ++c) {
    TChartAxis &axis = form.Chart1->Pane(c).BottomAxis;
    ASSERT_GT(axis.Maximum, axis.Minimum) << "pane " << c;
    const std::vector<double> ticks = axis.TickValues();
    ASSERT_GE(ticks.size(), 2u);
    for (double v : ticks)
      EXPECT_NEAR(QString(axis.LabelText(v)).remove(u' ').toDouble(), v, 1e-9)
          << "pane " << c << ": " << axis.LabelText(v).toStdString();
  }
  EXPECT_LT(form.Chart1->Pane(1).BottomAxis.Maximum, 0.1) << "the friction's own range";
}

} // namespace
