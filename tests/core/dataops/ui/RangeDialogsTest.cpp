/*
 * Checks three dialogs that compute new channels over depth: the running integral, the derivative
 * and the mean values per depth range. Tests build a small sounding with a fixed depth step,
 * choose channels through the dialogs' own methods, run the OK handler and compare the written
 * readings. Where a dialog refuses, a snapshot taken beforehand shows the sounding unchanged, and
 * the scripted user records messages and supplies queued answers. Destinations depend on unit
 * groups in the shared configuration, so these are set before the dialog is built.
 */
#include "RangeDialogs.h"

#include "ClassificationLayers.h"
#include "DataOpsSupport.h"
#include "DialogFixture.h"
#include "SoilBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace
{

class RangeDialogs : public DialogFixture
{
};

TEST_F(RangeDialogs, IntegrationRunsOnOKAndNoToReplaceChangesNothing)
{
  auto test = makeTest(4, 0.02, {{1, {2, 2, 2, 2}}, {201, {9, 9, 9, 9}}});
  cfg.ChannelsSettings.GetByNumber(201)->SetUnitGroup(cfg.ChannelsSettings.GetByNumber(1)->UnitGroup());
  const QByteArray before = testSnapshot(*test);
  {
    TIntegrationDlg dialog(*test);
    EXPECT_FALSE(dialog.OKButton()->isEnabled());
    ASSERT_TRUE(dialog.SelectSource(1));
    ASSERT_TRUE(dialog.SelectDestination(201));
    EXPECT_TRUE(dialog.OKButton()->isEnabled());
    // The queued No serves one question. The second OK below finds no queued answer and still goes
    // ahead, so the scripted user's fallback counts as consent here.
    user.queueAnswer(ui::No);
    dialog.OKBtnClick();
    EXPECT_EQ(shownTexts(), QStringList{"Channel 201 exist, replace ?"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(testSnapshot(*test), before);
    // Yes replaces the channel with the running integral.
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A constant 2 over steps of 0.02 adds 2 * 0.02 = 0.04 per reading; the first reading has no
    // interval before it and stays undefined.
    ExpectValues(values(*test, 201), {kNaN, 0.04, 0.08, 0.12});
  }
  // An undefined destination of another quantity is offered and defined after the source.
  cfg.ChannelsSettings.GetByNumber(203)->Defined = false;
  TIntegrationDlg dialog(*test);
  dialog.SelectSource(1);
  ASSERT_TRUE(dialog.SelectDestination(203));
  dialog.OKBtnClick();
  EXPECT_TRUE(cfg.ChannelsSettings.GetByNumber(203)->Name.endsWith(" (integrated)"));
}

TEST_F(RangeDialogs, DerivativeOffersOnlyRelativeQuantitiesAndWritesOnOK)
{
  auto test = makeTest(3, 0.02, {{1, {1, 2, 4}}});
  // Three different unit groups: 201 gets 1, 202 gets 18 and 203 gets 2. The box must list the
  // first two and leave out the third, for which findData gives -1.
  for (int nr = 201; nr <= 203; ++nr)
    cfg.ChannelsSettings.GetByNumber(nr)->SetUnitGroup(nr == 203 ? 2 : (nr == 201 ? 1 : 18));
  TfrmDrivativeCalculation dialog(*test);
  QComboBox *box = dialog.DestinationBox(1);
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->findData(201), 0);
  EXPECT_GE(box->findData(202), 0);
  EXPECT_EQ(box->findData(203), -1);
  box->setCurrentIndex(box->findData(202));
  dialog.btnResetClick();
  EXPECT_EQ(box->currentData().toInt(), 0);
  box->setCurrentIndex(box->findData(202));
  dialog.btnOKClick();
  // Forward difference: (2 - 1) / 0.02 = 50 and (4 - 2) / 0.02 = 100. The last reading has no
  // successor, so its slope is undefined.
  ExpectValues(values(*test, 202), {50, 100, kNaN});
}

TEST_F(RangeDialogs, AutofillCoversTheTestAndSkipsThePredrilling)
{
  auto test = makeTest(176, 0.02, {{1, ramp(176)}}); // 0 .. 3.50 m
  TMeanDlg dialog(*test);
  EXPECT_EQ(dialog.Interval()->text(), "0.2");
  EXPECT_EQ(dialog.RangesPanel()->title(), "Length ranges [m]");
  EXPECT_FALSE(dialog.ReportButton()->isEnabled());
  EXPECT_FALSE(dialog.ReportButton()->toolTip().isEmpty());
  dialog.Interval()->setText("1");
  dialog.FillBtnClick();
  // The last range is cut at the deepest reading, 175 * 0.02 = 3.5, instead of running on to 4.
  EXPECT_EQ(dialog.RangeTexts(), (QStringList{"0.000-1.000", "1.000-2.000", "2.000-3.000", "3.000-3.500"}));
  // Header field 104 supplies the start depth once the predrilling is skipped: 1.2, 2.2, 3.2, then
  // cut at 3.5.
  test->SetHeaderNative(104, 1.2);
  dialog.SkipPre()->setChecked(true);
  dialog.FillBtnClick();
  EXPECT_EQ(dialog.RangeTexts(), (QStringList{"1.200-2.200", "2.200-3.200", "3.200-3.500"}));
  dialog.Interval()->setText("0");
  dialog.FillBtnClick();
  EXPECT_EQ(shownTexts(), QStringList{"Invalid autofilling depth interval."});
  EXPECT_EQ(dialog.RangeTexts().size(), 3);
}

TEST_F(RangeDialogs, SoilBarFillIsOffWithoutAClassificationAndGivesOneRowPerLayer)
{
  auto test = makeTest(176, 0.02, {{1, ramp(176)}});
  EXPECT_FALSE(TMeanDlg(*test).FillButton()->isEnabled());
  test->SetMethodID(1);
  ASSERT_NE(test->SoilBar(), nullptr);
  // Choosing a method gives the test a soil bar; clearing it leaves just the two layers added by
  // hand, whose bottoms are 0 + 1.25 and 1.25 + 2.0.
  test->SoilBar()->ClearLayers();
  for (auto [top, thickness] : {std::pair{0.0, 1.25}, {1.25, 2.0}}) {
    TClassificationLayer *layer = test->SoilBar()->AppendLayer(3);
    layer->Top = top;
    layer->Thickness = thickness;
  }
  TMeanDlg dialog(*test);
  ASSERT_TRUE(dialog.FillButton()->isEnabled());
  dialog.btnFillClick();
  EXPECT_EQ(dialog.RangeTexts(), (QStringList{"0.00-1.25", "1.25-3.25"}));
}

TEST_F(RangeDialogs, MeanValuesWriteStepsAndARepeatedDestinationIsRefused)
{
  auto test = makeTest(6, 0.02, {{1, {1, 2, 3, 4, 5, 6}}, {2, {1, 1, 1, 1, 1, 1}}});
  cfg.ChannelsSettings.GetByNumber(204)->SetUnitGroup(cfg.ChannelsSettings.GetByNumber(1)->UnitGroup());
  const QByteArray before = testSnapshot(*test);
  {
    TMeanDlg dialog(*test);
    ASSERT_TRUE(dialog.SetDestination(1, 204));
    ASSERT_TRUE(dialog.SetDestination(2, 204));
    dialog.SetRange(0, "0", "0.04");
    dialog.OKBtnClick();
    // Named with the unit it took from channel 1.
    EXPECT_EQ(shownTexts(), QStringList{"Destination channel [204] Ch204 [MPa] selected twice."});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(testSnapshot(*test), before);
    EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->MeanDestination, -1);
    dialog.reject();
  }
  TMeanDlg dialog(*test);
  ASSERT_TRUE(dialog.SetDestination(1, 204));
  dialog.SetRange(0, "0", "0.04");
  dialog.SetRange(1, "0.06", "0.08"); // two readings: nothing written
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // 0 to 0.04 takes in the readings 1, 2 and 3, both ends included, so their mean 2 fills those
  // three places. Readings outside a written range are left undefined.
  ExpectValues(values(*test, 204), {2, 2, 2, kNaN, kNaN, kNaN});
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->MeanDestination, 204);
}

TEST_F(RangeDialogs, FormsOpenOnATestWithoutReadingsOrChannel3)
{
  auto empty = makeTest(0, 0.02);
  TIntegrationDlg integration(*empty);
  integration.OKBtnClick();
  TfrmDrivativeCalculation derivative(*empty);
  derivative.btnOKClick();
  TMeanDlg mean(*empty);
  mean.FillBtnClick();
  user.queueAnswer(ui::No);
  mean.OKBtnClick();
  EXPECT_EQ(shownTexts(),
            (QStringList{"Please select source channel", "Ranges table is empty. Do you want to continue?"}));
  EXPECT_FALSE(ShowDerivativeCalculation(nullptr));
}

} // namespace

TEST_F(RangeDialogs, GenerateReportRefusesABadIntervalThenRunsTheMeansAndStaysOpen)
{
  auto test = makeTest(6, 0.02, {{1, {1, 2, 3, 4, 5, 6}}});
  cfg.ChannelsSettings.GetByNumber(204)->SetUnitGroup(cfg.ChannelsSettings.GetByNumber(1)->UnitGroup());
  const QByteArray before = testSnapshot(*test);
  std::vector<double> steps;
  std::vector<QWidget *> parents;
  // The generator is a shared hook. This one records its arguments, and the report button is
  // enabled while it is installed.
  ChannelReportGenerator() = [&](TDaneSondowania &, double step, QWidget *parent) {
    steps.push_back(step);
    parents.push_back(parent);
  };
  QWidget *shown = nullptr;
  bool openAfterReports = false;
  // Registered before ShowMeanValues, since the handler has to run while that call is holding the
  // dialog open.
  WhenShown<TMeanDlg>([&](TMeanDlg &dialog) {
    shown = &dialog;
    ASSERT_TRUE(dialog.ReportButton()->isEnabled());
    ASSERT_TRUE(dialog.SetDestination(1, 204));
    dialog.SetRange(0, "0", "0.04");
    for (const char *bad : {"", "abc", "0", "-0.5"}) {
      dialog.Interval()->setText(bad);
      dialog.ReportButton()->click();
    }
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(testSnapshot(*test), before);
    dialog.Interval()->setText("0.5");
    dialog.ReportButton()->click();
    // Feet: the interval reaches the report in metres, and the ranges are read in feet.
    cfg.JednostkaGlebokosci = jStopa;
    // 0.15 ft is about 0.046 m, which again covers the readings at 0, 0.02 and 0.04. Taken as
    // metres it would cover all six readings and give 3.5 instead of 2.
    dialog.SetRange(0, "0", "0.15");
    dialog.Interval()->setText("1");
    dialog.ReportButton()->click();
    openAfterReports = dialog.isVisible();
    dialog.reject();
  });
  // Cancel after the report still counts: the means were written.
  EXPECT_TRUE(ShowMeanValues(*test));
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope.
  ChannelReportGenerator() = nullptr;
  EXPECT_TRUE(openAfterReports);
  EXPECT_EQ(shownTexts(), QStringList(4, "Invalid autofilling depth interval."));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_DOUBLE_EQ(steps[0], 0.5);
  EXPECT_DOUBLE_EQ(steps[1], 0.3048);
  EXPECT_EQ(parents, (std::vector<QWidget *>{shown, shown}));
  ExpectValues(values(*test, 204), {2, 2, 2, kNaN, kNaN, kNaN});
}
