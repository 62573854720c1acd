// "Eval parameters": profiles over depth, their files and the channels 61 to 65.
#include "EvalParametersDialog.h"
#include "DialogAnswers.h"
#include "EvaluationsDialog.h"
#include "FloatEdit.h"

#include "Charts.h"
#include "DataopsTestSupport.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

class EvalParameters : public ::testing::Test
{
protected:
  void SetUp() override { WidgetTestApp(); }
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
  std::unique_ptr<TDaneSondowania> test = makeTest(0.0, 6.0, 0.5);
};

TEST_F(EvalParameters, OnePointFillsItsChannelAtEveryReadingAndTheChartReachesTenBelow)
{
  double chartTop = -1, chartBottom = -1;
  WhenShown<TfrmEvalParDepth>([&](TfrmEvalParDepth &dialog) {
    dialog.AddRow(2.0, 40);
    TChart &chart = dialog.ProfileChart()->Chart();
    chartTop = chart.LeftAxis.Minimum;
    chartBottom = chart.LeftAxis.Maximum;
    dialog.btnOKClick(); // the other four are incomplete: No to each
  });
  for (int i = 0; i < 4; ++i)
    answers.queueAnswer(ui::No);
  // Reached through the evaluations dialog's hidden per-depth group, as the program does.
  test->EvalParameterType = epDepth;
  WhenShown<TOceniajDlg>([](TOceniajDlg &dialog) {
    dialog.DepthParametersButton()->click();
    dialog.reject();
  });
  EXPECT_FALSE(ShowEvaluations(test.get()));
  EXPECT_DOUBLE_EQ(chartTop, 0);
  EXPECT_DOUBLE_EQ(chartBottom, 12);
  ASSERT_NE(test->GetChannel(61), nullptr);
  for (int i = 0; i < test->Count(); ++i)
    EXPECT_DOUBLE_EQ(test->GetChannel(61)->Get(i), 40) << i;
  EXPECT_EQ(test->GetChannel(62), nullptr) << "an incomplete parameter writes no channel";
  EXPECT_EQ(test->GetEvalDeptParameter(0)->DataCount(), 1);
  int questions = 0;
  for (const auto &shown : answers.shown)
    questions += shown.text.contains("is incomplete. Do you want to correct it?");
  EXPECT_EQ(questions, 4);
}

TEST_F(EvalParameters, WithoutSaveToChannelsNoChannelChangesAndYesStaysOpen)
{
  TKanal *existing = test->NewChannel(62);
  for (int i = 0; i < test->Count(); ++i)
    existing->SetValue(i, 5);
  answers.queueAnswer(ui::Yes);
  bool stayed = false;
  int shownAfterYes = -1;
  WhenShown<TfrmEvalParDepth>([&](TfrmEvalParDepth &dialog) {
    dialog.SaveToChannels()->setChecked(false);
    dialog.btnOKClick();
    stayed = dialog.isVisible();
    shownAfterYes = dialog.ParameterType()->currentIndex();
    dialog.AddRow(1.0, 3);
    for (int i = 0; i < 4; ++i)
      answers.queueAnswer(ui::No);
    dialog.btnOKClick();
  });
  EXPECT_TRUE(ShowEvalParametersByDepth(*test));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(shownAfterYes, 0);
  EXPECT_EQ(test->GetChannel(61), nullptr);
  ASSERT_NE(test->GetChannel(62), nullptr);
  EXPECT_DOUBLE_EQ(test->GetChannel(62)->Get(0), 5);
  EXPECT_EQ(test->GetEvalDeptParameter(0)->DataCount(), 1) << "the parameters are copied all the same";
}

TEST_F(EvalParameters, AxisLimitsFilesAndDelete)
{
  QTemporaryDir dir;
  TfrmEvalParDepth dialog(*test);
  dialog.AddRow(3.0, 20);
  dialog.AddRow(1.0, 10);
  dialog.AddRow(5.0, 30);
  dialog.ValueAuto()->setChecked(false);
  dialog.ValueMinimum()->setText("50");
  dialog.ValueMaximum()->setText("10");
  dialog.SetValueAxis();
  EXPECT_EQ(answers.shown.back().text, "Maximum must be > than minimum");

  const QString file = dir.filePath("nk.pfs");
  ASSERT_TRUE(dialog.SaveParameterFile(file));
  EXPECT_EQ(answers.shown.back().text, "Saved OK");
  TEvalParameterDepth saved = dialog.Parameter(0);
  EXPECT_EQ(saved.DataCount(), 3);
  EXPECT_DOUBLE_EQ(saved.GetArrayValue(0).Gleb, 1.0) << "rows are sorted by depth";

  // Del removes the selected rows; the file loads back equal.
  dialog.Grid()->selectRow(1);
  dialog.DeleteSelectedRows();
  EXPECT_EQ(dialog.Grid()->rowCount(), 2);
  ASSERT_TRUE(dialog.LoadParameterFile(file));
  EXPECT_EQ(dialog.Grid()->rowCount(), 3);
  EXPECT_EQ(dialog.Parameter(0).DataCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(dialog.Parameter(0).GetArrayValue(i).Gleb, saved.GetArrayValue(i).Gleb);
    EXPECT_DOUBLE_EQ(dialog.Parameter(0).GetArrayValue(i).Wal, saved.GetArrayValue(i).Wal);
  }
  // A damaged file says so and keeps the profile.
  const QString damaged = dir.filePath("bad.pfs");
  QFile bad(damaged);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\xe8\x03\0\0\x01\0\0\0\x01\xff\xff\xff\x7f", 13);
  bad.close();
  EXPECT_FALSE(dialog.LoadParameterFile(damaged));
  EXPECT_EQ(answers.shown.back().text, "Incorrect file");
  EXPECT_EQ(dialog.Parameter(0).DataCount(), 3);
}

TEST_F(EvalParameters, InsertToChannelWritesTheProfileTakenOnlyOnOk)
{
  bool writtenBeforeOk = true;
  WhenShown<TfrmEvalParDepth>([&](TfrmEvalParDepth &dialog) {
    dialog.InsertChannel()->setText("0");
    EXPECT_FALSE(dialog.InsertToChannel());
    EXPECT_EQ(answers.shown.back().text, "Invalid channel number");
    dialog.AddRow(1.0, 10);
    dialog.AddRow(3.0, 20);
    dialog.InsertChannel()->setText("250");
    EXPECT_TRUE(dialog.InsertToChannel());
    writtenBeforeOk = test->GetChannel(250) != nullptr;
    dialog.AddRow(5.0, 30); // after the insert: not in the channel
    for (int i = 0; i < 4; ++i)
      answers.queueAnswer(ui::No);
    dialog.btnOKClick();
  });
  EXPECT_TRUE(ShowEvalParametersByDepth(*test));
  EXPECT_FALSE(writtenBeforeOk);
  const TKanal *inserted = test->GetChannel(250);
  ASSERT_NE(inserted, nullptr);
  EXPECT_DOUBLE_EQ(inserted->Get(0), 10) << "above the first point: its value";
  EXPECT_DOUBLE_EQ(inserted->Get(test->Count() - 1), 20) << "the profile as it was when taken";
}

} // namespace
