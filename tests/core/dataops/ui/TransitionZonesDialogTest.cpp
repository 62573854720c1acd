/*
 * Drives the transition zone form by setting its fields and calling its button handlers directly,
 * then checks what reaches the test record, the caller's settings and the chart. A form is opened
 * over a record from makeTest, and the messages it raises are read back through shownTexts. Edits
 * stay inside the form until OK succeeds; reset and cancel leave record and settings as they were.
 * The preview drawn in the chart follows a stricter rule than the calculation, so the two can
 * disagree on a single reading.
 */
#include "TransitionZonesDialog.h"

#include "ChartView.h"
#include "DialogFixture.h"
#include "SoilBar.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

#include <tuple>

namespace
{

class TransitionZonesDialog : public DialogFixture
{
};

TEST_F(TransitionZonesDialog, PreviewRunsNeedTwoPointsAndAClose)
{
  const double n = kNaN;
  struct Case {
    std::vector<double> v;
    std::vector<std::pair<int, int>> runs;
  };
  // Each run is a pair of inclusive indices. In the last case the level 0.1 is met at 0, 1, 3 and
  // 4, so the zero at index 2 splits the points into two runs, and the first one needs no lower
  // point before it.
  for (const Case &c : {Case{{0, 0.2, 0, 0}, {}},                  // a single point
                        Case{{0, 0.2, 0.1, 0}, {{1, 2}}},          // equal to the level stays inside
                        Case{{0, 0.2, n, 0.3, 0}, {{1, 3}}},       // a gap does not close it
                        Case{{0, 0.2, 0.3}, {}},                   // still open at the end
                        Case{{0.5, 0.5, 0, 0.5, 0.5, 0}, {{0, 1}, {3, 4}}}})
    EXPECT_EQ(PreviewZoneRuns(c.v, 0.1), c.runs);
}

TEST_F(TransitionZonesDialog, DiameterFollowsKAndOKBuildsTheZones)
{
  // A spike on the first reading: only its own window reaches the level.
  std::vector<double> qc(20, 10.0);
  qc[0] = 11;
  auto test = makeTest(20, 0.02, {{1, qc}});
  TTransitionZonesSettings program;
  TfrmCalcCVqc dialog(*test, &program);
  dialog.Range()->setValue(5);
  // The figure is twice the range times the reading spacing: 2 × 5 × 0.02 m = 200 mm.
  EXPECT_EQ(dialog.Info()->text(), "Diameter 200.00 [mm]");
  dialog.Range()->setValue(1);
  // The level lies between two windows. With a sample standard deviation, 11 and 10 give 0.707 /
  // 10.5 = 0.067 at the first reading, while 11, 10 and 10 give 0.577 / 10.33 = 0.056 at the
  // second.
  dialog.CriticalValue()->setValue(0.06);
  ASSERT_EQ(dialog.PreviewVariations().size(), 20u);
  EXPECT_GT(dialog.PreviewVariations()[0], 0.06);
  EXPECT_LT(dialog.PreviewVariations()[1], 0.06);
  EXPECT_EQ(dialog.Chart()->BandCount(), 0) << "a single reading draws no hatch";
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(test->TransitionZones.Count(), 1) << "yet the test gets a zone";
  EXPECT_EQ(test->TransitionZones.Get(0)->TopIndex, 0);
  EXPECT_EQ(program.CalculationRange, 1);
  EXPECT_DOUBLE_EQ(program.CriticalLevel, 0.06);
  EXPECT_TRUE(test->ParamExists(150));
}

TEST_F(TransitionZonesDialog, ZeroLevelIsRefusedAndCancelChangesNothing)
{
  auto test = makeTest(20, 0.02, {{1, ramp(20, 1)}});
  // Both snapshots are taken before the form exists, so anything its constructor changed would
  // show up too.
  const QByteArray before = testSnapshot(*test);
  const QByteArray settings = settingsSnapshot();
  TfrmCalcCVqc dialog(*test, &cfg.TransitionZonesCalcSettings);
  dialog.Range()->setValue(3);
  EXPECT_GT(dialog.Chart()->Pane(1).Series(0)->Count(), 0);
  dialog.CriticalValue()->setValue(0);
  dialog.btnOKClick();
  EXPECT_EQ(shownTexts(), (QStringList{"Critical level value is invalid - check settings and try again",
                                       "Error during calculation"}));
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // The answer has to be queued first, because the reset asks for confirmation before it restores
  // the defaults.
  user.queueAnswer(ui::Yes);
  dialog.btnResetClick();
  EXPECT_EQ(dialog.Range()->value(), 5);
  EXPECT_DOUBLE_EQ(dialog.CriticalValue()->value(), 0.1);
  dialog.reject();
  EXPECT_EQ(testSnapshot(*test), before);
  EXPECT_EQ(settingsSnapshot(), settings);
  // The record keeps its own range of 5 although 3 was typed into the form.
  EXPECT_EQ(test->TransitionZones.Settings.CalculationRange, 5);
}

TEST_F(TransitionZonesDialog, SoilColumnBarsAndTheDraggableCriticalLine)
{
  auto test = makeTest(176, 0.02, {{1, ramp(176, 10)}});
  test->SetHeaderNative(104, 0.5);
  test->SetMethodID(1);
  ASSERT_NE(test->SoilBar(), nullptr);
  // Layers already in the bar would shift the indices and the bar count checked below.
  test->SoilBar()->ClearLayers();
  for (auto [top, thickness, description] : {std::tuple{0.5, 1.0, "Sand"}, {1.5, 2.0, "Clay"}}) {
    TClassificationLayer *layer = test->SoilBar()->AppendLayer(3);
    layer->Top = top;
    layer->Thickness = thickness;
    layer->Opis = QString::fromLatin1(description);
  }
  TfrmCalcCVqc dialog(*test, nullptr);
  TChartView &chart = *dialog.Chart();
  chart.resize(600, 400);
  ASSERT_EQ(chart.PaneCount(), 3);
  EXPECT_EQ(chart.PaneRect(TfrmCalcCVqc::SoilPane).width(), 100);
  EXPECT_EQ(chart.PaneRect(TfrmCalcCVqc::ChannelPane).width(),
            chart.PaneRect(TfrmCalcCVqc::VariationPane).width());
  // A blank bar for the predrilling, then one bar per layer labelled with its index.
  const auto &bars = chart.Bars(TfrmCalcCVqc::SoilPane);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_DOUBLE_EQ(bars[0].height, 0.5);
  EXPECT_TRUE(bars[0].hint.isEmpty());
  EXPECT_EQ(bars[1].label, "0");
  EXPECT_EQ(bars[2].hint, "Clay");
  // Depth 2.0 lies in the second layer, which runs from 1.5 to 3.5. Its bar has index 2 because
  // the blank bar takes index 0.
  EXPECT_EQ(chart.BarAt(TfrmCalcCVqc::SoilPane, 2.0), 2);
  ASSERT_TRUE(chart.OnBarClicked);
  chart.OnBarClicked(TfrmCalcCVqc::SoilPane, 2);
  chart.OnBarClicked(TfrmCalcCVqc::SoilPane, 0);
  EXPECT_EQ(shownTexts(), QStringList{"Clay"}) << "the blank bar says nothing";

  // The critical line follows the field, and dragging it sets the field.
  dialog.CriticalValue()->setValue(0.25);
  EXPECT_DOUBLE_EQ(chart.ValueLine(dialog.CriticalLine()), 0.25);
  ASSERT_TRUE(chart.OnValueLineMoved);
  chart.OnValueLineMoved(dialog.CriticalLine(), 0.1234);
  // The field keeps two decimals, so 0.1234 becomes 0.12, and the line is moved back to the
  // rounded value.
  EXPECT_DOUBLE_EQ(dialog.CriticalValue()->value(), 0.12);
  EXPECT_DOUBLE_EQ(chart.ValueLine(dialog.CriticalLine()), 0.12);
}

TEST_F(TransitionZonesDialog, OpensWithoutReadingsOrTheBaseChannel)
{
  auto empty = makeTest(0, 0.02);
  TfrmCalcCVqc dialog(*empty, nullptr);
  // With no readings the calculation fails with a message instead of a crash.
  dialog.btnOKClick();
  EXPECT_EQ(shownTexts(), QStringList{"Error during calculation"});
  EXPECT_FALSE(EditTransitionZones(nullptr));
}

} // namespace
