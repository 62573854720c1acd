/*
 * Drives the comparison frame on its own, without a compare window, over two records at 2 m and 3
 * m. The fixture builds a fresh frame for each test, and the tests hand it the records before they
 * act. A shift is then set in different ways: typed, dragged on the bottom axis, read from the
 * time lines or derived from a typed velocity. The checks compare the frame's shift in seconds,
 * its number boxes and the offset of the bottom axis against the top one, which have to tell the
 * same story. Registering passes the velocity on to the main window's manager, where the tests
 * look for the stored analysis.
 */
#include "DataCompareFrame.h"
#include "PelorUnitControls.h"
#include "SCAnalyses.h"
#include "VelocityRun.h"
#include "XYChartView.h"
#include "ZoomWheelFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <QToolButton>
#include <algorithm>

namespace
{

// Owns the frame but only refers to the two records, which come from the base fixture's record().
class DataCompareFrameTest : public VelocityRun
{
protected:
  // The base fixture comes first because the frame is a widget and the records come from it. The
  // frame gets a real size so that the chart has a plot to measure, and Initialize runs before any
  // record is set.
  void SetUp() override
  {
    VelocityRun::SetUp();
    frame = std::make_unique<TframeDataCompare>();
    frame->resize(900, 500);
    frame->Initialize();
    upper = record(2.0);
    lower = record(3.0, 1.0);
  }
  // The frame goes before the base fixture is torn down, because it still refers to the records
  // and to the main window's data.
  void TearDown() override
  {
    frame.reset();
    VelocityRun::TearDown();
  }
  void setBoth()
  {
    frame->SetData(1, upper);
    frame->SetData(2, lower);
  }
  // Returns the live axis and not a copy, so a reference kept by a test follows later zooms and
  // shifts.
  TChartAxis &axis(TChartAxisSide side) { return *frame->chData->Chart().Axis(side); }

  std::unique_ptr<TframeDataCompare> frame;
  TestRecord *upper = nullptr;
  TestRecord *lower = nullptr;
};

// The paths are slanted, with 0.5 m to the side: sqrt(2² + 0.5²) = 2.0616 m and sqrt(3² + 0.5²) =
// 3.0414 m. The difference of 0.9798 m over 0.005 s is 195.97, shown as 196.0.
TEST_F(DataCompareFrameTest, AShiftGivesTheVelocityOfTheTwoTravelPaths)
{
  setBoth();
  EXPECT_TRUE(frame->btnRegister->isEnabled());
  frame->SetTypedShift(0.005);
  EXPECT_EQ(frame->edResultSpeed->text(), QStringLiteral("196.0"));
  // The chart follows the number: the bottom axis leads the top one by 5 ms.
  EXPECT_NEAR(axis(TChartAxisSide::Bottom).Minimum - axis(TChartAxisSide::Top).Minimum, 5.0, 1e-9);

  // Zero would mean a division by zero in either direction; the frame answers 0 for the velocity
  // and, below, 0 for the time.
  frame->SetTypedShift(0.0);
  EXPECT_EQ(frame->edResultSpeed->BaseValue(), 0.0);
  frame->SetTypedSpeed(0.0);
  EXPECT_EQ(frame->edResultTime->BaseValue(), 0.0);
}

TEST_F(DataCompareFrameTest, DraggingTheBottomAxisShiftsTheSecondRecord)
{
  setBoth();
  frame->show();
  QTest::qWaitForWindowExposed(frame.get());
  TXYChartView &chart = *frame->chData;
  // A range of 0.05 ms per pixel, so that 100 pixels are 5 ms.
  const double width = chart.PlotRect().width();
  // Both axes get the same range, so the shift starts at 0 and the drag alone makes it.
  chart.SetAxisRange(TChartAxisSide::Top, 0.0, width * 0.05);
  chart.SetAxisRange(TChartAxisSide::Bottom, 0.0, width * 0.05);
  const QPoint from = chart.AxisRect(TChartAxisSide::Bottom).center();
  // Pulling the bottom axis 100 pixels to the left raises its minimum by 100 × 0.05 = 5 ms while
  // the top axis stays, which is a shift of 0.005 s.
  QTest::mousePress(&chart, Qt::LeftButton, {}, from);
  QTest::mouseMove(&chart, from - QPoint(100, 0));
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, from - QPoint(100, 0));
  EXPECT_NEAR(frame->Shift(), 0.005, 1e-9);
  EXPECT_EQ(frame->edResultSpeed->text(), QStringLiteral("196.0"));
}

TEST_F(DataCompareFrameTest, AZoomDraggedBackFitsBothRecordsAndKeepsTheShift)
{
  setBoth();
  frame->show();
  QTest::qWaitForWindowExposed(frame.get());
  frame->SetTypedShift(0.005);
  TXYChartView &chart = *frame->chData;
  // Narrowed by hand, so no zoom waits to be undone.
  chart.SetAxisRange(TChartAxisSide::Top, 20.0, 30.0);
  // The bottom range stays 5 ms ahead of the top one, in keeping with the typed shift; equal
  // ranges would set the shift back to 0.
  chart.SetAxisRange(TChartAxisSide::Bottom, 25.0, 35.0);
  // With a zoom to undo, the backward drag could simply restore it, and the fitting would go
  // untested.
  ASSERT_FALSE(chart.CanUndoZoom());
  const QRect plot = chart.PlotRect();
  QTest::mousePress(&chart, Qt::LeftButton, {}, plot.center());
  // Up and to the left, against the direction that selects a part to enlarge.
  QTest::mouseMove(&chart, plot.center() - QPoint(60, 40));
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, plot.center() - QPoint(60, 40));
  EXPECT_NEAR(frame->Shift(), 0.005, 1e-12);
  // Both records lie wholly within their time axes again.
  EXPECT_LE(axis(TChartAxisSide::Top).Minimum, frame->sData1->X.front() + 1e-9);
  EXPECT_GE(axis(TChartAxisSide::Top).Maximum, frame->sData1->X.back() - 1e-9);
  EXPECT_LE(axis(TChartAxisSide::Bottom).Minimum, frame->sData2->X.front() + 1e-9);
  EXPECT_GE(axis(TChartAxisSide::Bottom).Maximum, frame->sData2->X.back() - 1e-9);
}

TEST_F(DataCompareFrameTest, OneRecordGivesNoVelocityAndNoRegistration)
{
  frame->SetData(1, upper);
  EXPECT_FALSE(frame->btnRegister->isEnabled());
  EXPECT_TRUE(frame->edResultSpeed->text().isEmpty());
}

TEST_F(DataCompareFrameTest, RegisteringNeedsAVelocity)
{
  setBoth();
  // A shift that is not a number must give a velocity that is not a number either, so that
  // registering can refuse it with one message and store nothing.
  frame->SetTypedShift(std::nan("")); // a text that is no number
  EXPECT_TRUE(std::isnan(frame->Speed()));
  frame->btnRegister->click();
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, QStringLiteral("No Velocity Value"));
  EXPECT_EQ(Main().Manager().Analyses.Count(), 0);

  frame->SetTypedShift(0.005);
  frame->btnRegister->click();
  ASSERT_EQ(Main().Manager().Analyses.Count(), 1);
  // The frame points to the very object the manager holds.
  EXPECT_EQ(frame->Analysis, Main().Manager().Analyses.GetAnalysis(0));
  // The exact value is 195.97; the tolerance of 0.05 also admits the displayed 196.0.
  EXPECT_NEAR(frame->Analysis->Speed(), (std::sqrt(9.25) - std::sqrt(4.25)) / 0.005, 0.05);
}

TEST_F(DataCompareFrameTest, TypedNumbersAreTakenAsTypedAndRegistered)
{
  setBoth();
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  // Focus goes only to widgets of the active window, and the typing below depends on it.
  QApplication::setActiveWindow(frame.get());
  // Types like a user: selecting everything first makes the new text replace the old, and Tab
  // leaves the box, which ends the entry.
  const auto type = [](TPelorUnitEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  };
  const double path = std::sqrt(9.25) - std::sqrt(4.25);
  // The shift in ms: the velocity is that of 6.3 ms, not of the 6 typed before the point.
  type(frame->edResultTime, QStringLiteral("6.3"));
  // 0.9798 m over 6.3 ms is 155.5, while the 6 alone would give 163.3, so the two cannot be
  // confused.
  EXPECT_NEAR(frame->edResultSpeed->BaseValue(), path / 0.0063, 0.05);
  EXPECT_EQ(frame->edResultSpeed->text(), QString::number(path / 0.0063, 'f', 1));
  // A single digit is a value too.
  type(frame->edResultTime, QStringLiteral("4"));
  EXPECT_NEAR(frame->Speed(), path / 0.004, 0.05);
  frame->btnRegister->click();
  ASSERT_EQ(Main().Manager().Analyses.Count(), 1);
  EXPECT_NEAR(Main().Manager().Analyses.GetAnalysis(0)->Speed(), path / 0.004, 0.05);
  // And the other way: a velocity gives its shift.
  type(frame->edResultSpeed, QStringLiteral("250"));
  // The box counts in ms, but its base value is in seconds: 0.9798 / 250 = 0.00392.
  EXPECT_NEAR(frame->edResultTime->BaseValue(), path / 250, 1e-6);
}

TEST_F(DataCompareFrameTest, PhaseExchangeNegatesTheSecondRecordOnly)
{
  setBoth();
  // Copies, because the click rewrites the drawn values in place of the old ones.
  const std::vector<double> y1 = frame->sData1->Y, y2 = frame->sData2->Y;
  frame->cbxPhaseExchange->click();
  EXPECT_EQ(frame->sData1->Y, y1);
  ASSERT_EQ(frame->sData2->Y.size(), y2.size());
  for (std::size_t i = 0; i < y2.size(); ++i)
    ASSERT_EQ(frame->sData2->Y[i], -y2[i]) << i;
}

TEST_F(DataCompareFrameTest, ATimeUnitChangeScalesAxesAndLinesButNotTheShift)
{
  setBoth();
  frame->cbxTimeLines->click();
  frame->SetTypedShift(0.005);
  const double top = axis(TChartAxisSide::Top).Maximum, bottom = axis(TChartAxisSide::Bottom).Minimum;
  const double line = frame->chData->AxisLineValue(frame->toolLineBottom);
  const double shift = frame->Shift();
  // Going from ms to µs multiplies what is drawn by 1000, so a lead of 5 becomes 5000. The shift
  // is kept in seconds and must stay 0.005.
  frame->cmbTime->SetUnitID(unitIDOf(dmGlobals->unitsTime, QStringLiteral("µs")));
  EXPECT_NEAR(axis(TChartAxisSide::Top).Maximum, top * 1000, 1e-6);
  EXPECT_NEAR(axis(TChartAxisSide::Bottom).Minimum, bottom * 1000, 1e-6);
  EXPECT_NEAR(frame->chData->AxisLineValue(frame->toolLineBottom), line * 1000, 1e-6);
  EXPECT_NEAR(frame->Shift(), shift, 1e-12);
  EXPECT_EQ(frame->chData->Chart().BottomAxis.Title, QStringLiteral("Time [µs]"));
}

TEST_F(DataCompareFrameTest, TheWheelZoomsTheRightAxis)
{
  setBoth();
  const TChartAxis &right = axis(TChartAxisSide::Right);
  // Makes sure that the records gave the axis a real range, so that a change of 5 percent stands
  // out from the tolerance.
  ASSERT_GT(right.Maximum - right.Minimum, 1.0);
  const double half = (right.Maximum - right.Minimum) / 2, centre = (right.Maximum + right.Minimum) / 2;
  frame->ChartWheel({}, -120);
  // Half the range grows by 5 percent and the centre stays, so the zoom is even on both sides: -1
  // to 1 becomes -1.05 to 1.05.
  EXPECT_NEAR((right.Maximum - right.Minimum) / 2, half * 1.05, 1e-12);
  EXPECT_NEAR((right.Maximum + right.Minimum) / 2, centre, 1e-12);
  // The zoom buttons beside the chart turn the same wheel.
  const double before = right.Maximum - right.Minimum;
  frame->frmZoomWheel->btnDown->click();
  EXPECT_NE(right.Maximum - right.Minimum, before);
  EXPECT_NEAR((right.Maximum + right.Minimum) / 2, centre, 1e-12);
}

TEST_F(DataCompareFrameTest, TimeLinesStartAtAThirdAndSynchronizeTheShift)
{
  setBoth();
  frame->cbxTimeLines->click();
  const TChartAxis &top = axis(TChartAxisSide::Top), &bottom = axis(TChartAxisSide::Bottom);
  // On an axis from 0 to 30 the top line would start at 10 and the bottom line at 20, apart from
  // each other so that both can be seen and grasped.
  EXPECT_NEAR(frame->chData->AxisLineValue(frame->toolLineTop), top.Minimum + (top.Maximum - top.Minimum) / 3,
              1e-9);
  EXPECT_NEAR(frame->chData->AxisLineValue(frame->toolLineBottom),
              bottom.Minimum + (bottom.Maximum - bottom.Minimum) * 2 / 3, 1e-9);
  frame->chData->SetAxisLineValue(frame->toolLineTop, 4.0);
  frame->chData->SetAxisLineValue(frame->toolLineBottom, 7.0);
  frame->btnTimeLinesSynchronize->click();
  // The lines stand at 4 ms and 7 ms; bringing them together needs a shift of 7 - 4 = 3 ms, or
  // 0.003 s.
  EXPECT_NEAR(frame->Shift(), 0.003, 1e-12);
}

TEST_F(DataCompareFrameTest, ARecordThatKeepsItsMeanIsDrawnWithoutIt)
{
  // A wave around 5.0. Samples, transform and the offset flag are set before the frame gets the
  // record, since the frame draws from what the record holds then.
  upper->SetSamples(waveSamples(512, 0.0, 5.0));
  upper->PelorBessel(0.0, 1000000.0);
  upper->Filters().ZeroOffset = true;
  setBoth();
  const QList<double> own = upper->Filtered;
  double sum = 0;
  for (double y : frame->sData1->Y)
    sum += y;
  EXPECT_NEAR(sum / double(frame->sData1->Y.size()), 0.0, 0.05);
  // The mean could also vanish if the curve were flattened to zero; a peak above 0.5 shows that
  // the wave is still there.
  EXPECT_GT(*std::max_element(frame->sData1->Y.begin(), frame->sData1->Y.end()), 0.5);
  // The record's own samples still carry the mean.
  EXPECT_EQ(upper->Filtered, own);
  double ownSum = 0;
  for (double v : own)
    ownSum += v;
  // The copy was taken after the frame had drawn the record, so a mean still near 5.0 shows that
  // the frame subtracted it from its own values and not from the record's.
  EXPECT_NEAR(ownSum / double(own.size()), 5.0, 0.05);
}

} // namespace
