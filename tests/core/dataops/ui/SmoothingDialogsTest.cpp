/*
 * Checks the dialogs for local means and deviations, for the smoothing macro with its fixed
 * channels, and for removing zero spikes. They work on a sounding and on settings in the shared
 * configuration; edits stay in the widgets until OK writes both the channels and the settings.
 * Cancel or a refused OK must leave these as they were, which the tests show by comparing
 * snapshots, values or entry counts. The smoothing window reaches k readings to either side and is
 * cut at the ends of the test.
 */
#include "SmoothingDialogs.h"

#include "ChartView.h"
#include "DataOpsSupport.h"
#include "DialogFixture.h"
#include "DisplaySettings.h"
#include "StatisticSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace
{

class SmoothingDialogs : public DialogFixture
{
};

TEST_F(SmoothingDialogs, PreviewShowsTheMeansOfTheCheckedChannelAndFollowsK)
{
  auto test = makeTest(3, 0.02, {{1, {10, 20, 30}}, {2, {1, 1, 1}}});
  TSmoothDlg dialog(*test, cfg.LocalValuesCalculationSettings);
  EXPECT_FALSE(dialog.OKButton()->isEnabled());
  // With k = 1 and a single pass the end readings average two values and the middle one three: (10
  // + 20) / 2 = 15, 60 / 3 = 20, (20 + 30) / 2 = 25.
  dialog.Ek()->setValue(1);
  dialog.RepeatNumber()->setValue(1);
  dialog.SetChecked(1, true);
  EXPECT_TRUE(dialog.OKButton()->isEnabled());
  ASSERT_EQ(dialog.Preview()->PaneCount(), 1);
  ExpectValues(dialog.PreviewMeans(1), {15, 20, 25});
  // With k = 5 the window covers the whole test at each reading, so the means are 60 / 3 = 20. The
  // estimated width is 2 * 5 * 0.02 = 0.2.
  dialog.Ek()->setValue(5);
  EXPECT_EQ(dialog.Info()->text(), "k - number of measurements (est. D=0.200 [m])");
  ExpectValues(dialog.PreviewMeans(1), {20, 20, 20});
  EXPECT_TRUE(dialog.Ek()->isEnabled());
  dialog.SetChecked(2, true);
  EXPECT_EQ(dialog.Preview()->PaneCount(), 2);
  dialog.SetChecked(1, false);
  EXPECT_EQ(dialog.Preview()->PaneCount(), 1);
  EXPECT_TRUE(dialog.PreviewMeans(1).empty());
  ExpectValues(dialog.PreviewMeans(2), {1, 1, 1});
}

TEST_F(SmoothingDialogs, TheSketchDrawsTheWindowWithThreeTicks)
{
  auto test = makeTest(3, 0.02, {{1, {10, 20, 30}}});
  TSmoothDlg dialog(*test, cfg.LocalValuesCalculationSettings);
  const QImage image = dialog.Sketch()->grab().toImage();
  // The ticks stand above and below the line: dark runs across it at three places.
  const int above = image.height() / 3 - 3;
  // A tick is counted where a dark pixel follows a light one, so its width in pixels does not
  // matter; column 0 has no left neighbour and counts if dark.
  int ticks = 0;
  for (int x = 0; x < image.width(); ++x)
    if (qGray(image.pixel(x, above)) < 100 && (x == 0 || qGray(image.pixel(x - 1, above)) >= 100))
      ++ticks;
  EXPECT_EQ(ticks, 3);
}

TEST_F(SmoothingDialogs, OKWritesTheDestinationsAndARepeatedOneChangesNothing)
{
  auto test = makeTest(3, 0.02, {{1, {10, 20, 30}}});
  const QByteArray before = testSnapshot(*test);
  {
    TSmoothDlg dialog(*test, cfg.LocalValuesCalculationSettings);
    dialog.SetChecked(1, true);
    // Columns 2 and 3 take the destinations of the mean and the deviation. Using 201 for both is a
    // clash, refused with one message before anything is written.
    ASSERT_TRUE(dialog.SetDestination(1, 2, 201));
    ASSERT_TRUE(dialog.SetDestination(1, 3, 201));
    dialog.btnOKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(user.shown.size(), 1u);
    EXPECT_EQ(user.shown[0].text, QString("Channel %1 is selected more than once. Check settings for channel %2")
                                      .arg(dataops::ChannelCaption(*test, 201, false),
                                           dataops::ChannelCaption(*test, 1, false)));
    EXPECT_EQ(testSnapshot(*test), before);
  }
  TSmoothDlg dialog(*test, cfg.LocalValuesCalculationSettings);
  dialog.Ek()->setValue(1);
  dialog.RepeatNumber()->setValue(1);
  dialog.SetChecked(1, true);
  // -1 sends the means back into channel 1 itself, which the values below confirm.
  dialog.SetDestination(1, 2, -1);
  dialog.SetDestination(1, 3, 201);
  QTest::mouseClick(dialog.OKButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ExpectValues(values(*test, 1), {15, 20, 25});
  // Sample deviation, divisor n - 1, of the original readings in the window: 10 and 20 give
  // sqrt(50 / 1), and 10, 20, 30 give sqrt(200 / 2) = 10.
  ExpectValues(values(*test, 201), {std::sqrt(50.0), 10, std::sqrt(50.0)});
  EXPECT_EQ(cfg.LocalValuesCalculationSettings.Range, 1);
  // The stored choice comes back with the next opening.
  TSmoothDlg again(*test, cfg.LocalValuesCalculationSettings);
  EXPECT_EQ(again.DestinationBox(1, 2)->currentData().toInt(), -1);
  EXPECT_EQ(again.DestinationBox(1, 3)->currentData().toInt(), 201);
}

TEST_F(SmoothingDialogs, CancelLeavesTestAndSettingsAsTheyWere)
{
  auto test = loadedTest();
  const QByteArray before = testSnapshot(*test);
  const QByteArray settings = settingsSnapshot();
  {
    TSmoothDlg dialog(*test, cfg.LocalValuesCalculationSettings);
    dialog.SetChecked(1, true);
    dialog.SetDestination(1, 2, 202);
    dialog.Ek()->setValue(7);
    dialog.OverwriteSettings()->setChecked(false);
    QTest::mouseClick(dialog.findChild<QPushButton *>("CancelBtn"), Qt::LeftButton);
  }
  {
    TMacro2Dlg dialog(*test, cfg.LocalValuesCalculationSettings);
    dialog.Ek()->setValue(9);
    dialog.reject();
  }
  {
    TRedNullDlg dialog(*test, cfg.ZeroSpikesReductionSettings);
    dialog.SetRow(1, true, "0.5");
    dialog.reject();
  }
  EXPECT_EQ(testSnapshot(*test), before);
  EXPECT_EQ(settingsSnapshot(), settings);
}

TEST_F(SmoothingDialogs, Macro2StoresAtLeastOneAndSmoothsQcAndFs)
{
  auto test = makeTest(3, 0.02, {{1, {10, 20, 30}}, {2, {0, 3, 0}}, {3, {5, 6, 7}}});
  TMacro2Dlg dialog(*test, cfg.LocalValuesCalculationSettings);
  EXPECT_TRUE(dialog.Info()->text().startsWith("Local mean (smoothing) for channels ("));
  // Both zeros are raised to 1 on OK. Channel 2 then gives 3 / 2 = 1.5, 3 / 3 = 1 and 1.5; channel
  // 3 is left out, as smoothing would have made it 5.5, 6, 6.5.
  dialog.Ek()->setValue(0);
  dialog.RepeatNumber()->setValue(0);
  dialog.BitBtn2Click();
  EXPECT_EQ(cfg.LocalValuesCalculationSettings.Range, 1);
  EXPECT_EQ(cfg.LocalValuesCalculationSettings.PassCount, 1);
  ExpectValues(values(*test, 1), {15, 20, 25});
  ExpectValues(values(*test, 2), {1.5, 1, 1.5});
  ExpectValues(values(*test, 3), {5, 6, 7});
}

TEST_F(SmoothingDialogs, ZeroSpikeCoefficientsOutsideTheRangeAreRefused)
{
  struct Case {
    const char *coefficient;
    bool accepted;
  };
  for (const Case c : {Case{"0.009", false}, Case{"1.01", false}, Case{"0.01", true}, Case{"1.00", true},
                       Case{"", false}}) {
    SCOPED_TRACE(c.coefficient);
    user.shown.clear();
    auto test = makeTest(3, 0.02, {{1, {10, 0.05, 10}}});
    // The configuration outlives a single case, so the entry stored by an accepted one must go, or
    // the count of 0 expected for the empty text would fail.
    cfg.ZeroSpikesReductionSettings.Clear();
    TRedNullDlg dialog(*test, cfg.ZeroSpikesReductionSettings);
    dialog.SetRow(1, true, c.coefficient);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(user.shown.empty());
      ASSERT_EQ(cfg.ZeroSpikesReductionSettings.Count(), 1);
      // At both accepted limits the dip of 0.05 takes the value 10 of its neighbours.
      ExpectValues(values(*test, 1), {10, 10, 10});
    } else {
      ASSERT_EQ(user.shown.size(), 1u);
      const QString channel = dataops::ChannelCaption(*test, 1, false);
      EXPECT_EQ(user.shown[0].text,
                QString(*c.coefficient ? "Coefficient of proportion value must be in range 0.01 and 1.00 - channel %1"
                                       : "Coefficient of proportion value must be provided for channel %1")
                    .arg(channel));
      ExpectValues(values(*test, 1), {10, 0.05, 10});
      EXPECT_EQ(cfg.ZeroSpikesReductionSettings.Count(), 0);
    }
  }
}

TEST_F(SmoothingDialogs, ZeroSpikeGridShowsTheStoredSettings)
{
  cfg.ZeroSpikesReductionSettings.AppendNew(2, 0.5);
  auto test = makeTest(0, 0.02);
  TRedNullDlg dialog(*test, cfg.ZeroSpikesReductionSettings);
  // The grid is addressed by row from 0, so channel 2 is row 1, whereas SetRow takes the channel
  // number.
  EXPECT_EQ(dialog.Grid()->item(1, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "0.50");
  EXPECT_EQ(dialog.Grid()->item(0, 0)->checkState(), Qt::Unchecked);
  dialog.SetRow(2, false, "0.50");
  dialog.btnOKClick();
  EXPECT_EQ(cfg.ZeroSpikesReductionSettings.Count(), 0) << "an unchecked row drops its entry";
}

TEST_F(SmoothingDialogs, WithoutATestTheZeroSpikeFormOnlyStoresItsSettings)
{
  WhenShown<TRedNullDlg>([](TRedNullDlg &dialog) {
    // A comma is accepted as decimal separator: the text is stored as 0.25.
    dialog.SetRow(3, true, "0,25");
    dialog.btnOKClick();
  });
  EXPECT_TRUE(ShowZeroSpikesSettings());
  ASSERT_EQ(cfg.ZeroSpikesReductionSettings.Count(), 1);
  EXPECT_EQ(cfg.ZeroSpikesReductionSettings.Get(0)->Channel, 3);
  EXPECT_DOUBLE_EQ(cfg.ZeroSpikesReductionSettings.Get(0)->Value, 0.25);
}

TEST_F(SmoothingDialogs, FormsOpenOnATestWithoutReadings)
{
  // Channel 1 is given without readings; OK has to cope with nothing to average, and the count
  // must stay 0.
  auto test = makeTest(0, 0.02, {{1, {}}});
  TSmoothDlg smooth(*test, cfg.LocalValuesCalculationSettings);
  smooth.SetChecked(1, true);
  smooth.Ek()->setValue(3);
  smooth.btnOKClick();
  TMacro2Dlg macro(*test, cfg.LocalValuesCalculationSettings);
  macro.BitBtn2Click();
  EXPECT_EQ(test->Count(), 0);
  EXPECT_FALSE(ShowLocalValues(nullptr));
}

} // namespace
