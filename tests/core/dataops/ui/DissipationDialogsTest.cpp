// The dissipation window and its graph settings on a real field test carrying one measured and one
// hand-entered dissipation.
#include "DissipationDialogs.h"

#include "ChartView.h"
#include "Charts.h"
#include "DialogAnswers.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "RecordingDevice.h"
#include "TestFileLoader.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include "TestData.h"

class DissipationDialogs : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    QString folder;
    ASSERT_TRUE(
        LoadTestFile(test, ffNone, testData(u"/real/gef/cpt.gef"), false, folder));
    test.ClearDissipations();
    // A hand-entered point first, then the measured dissipation: 200, 180, 140, 120 at 0, 10, 60, 100 s.
    TDissRec *point = test.NewDissipation();
    point->Gleb = 2.0;
    TDissRec *d = test.NewDissipation();
    d->Gleb = 5.0;
    const double readings[][2] = {{200, 0}, {180, 10}, {140, 60}, {120, 100}};
    for (const auto &r : readings)
      d->Append(base(r[0]), r[1]);
    d->Max = base(200);
    d->iMax = 0;
    d->Wynik = base(100);
    d->FromFile = true;
    CalculateDissipationTimes(*d);
    u2 = GlobalCFG->ChannelsSettings.GetByNumber(3);
    ASSERT_NE(u2, nullptr);
  }
  // The readings above are in the display unit of channel 3.
  static double base(double display)
  {
    return GlobalCFG->ChannelsSettings.GetByNumber(3)->DisplayToBase(display);
  }
  static QByteArray snapshot(const TDissRec &d)
  {
    return QByteArray::number(d.Wynik, 'g', 17) + ' ' + QByteArray::number(d.T50, 'g', 17) +
           (d.Printed ? " printed" : " not printed");
  }

  TDaneSondowania test;
  const TCPTChannelSettings *u2 = nullptr;
};

TEST_F(DissipationDialogs, EndValueGivesTheTimesAndTheCursorSetsIt)
{
  TfrmDissipationEdit form(*GlobalCFG, test);
  form.Open(0);
  // Only the measured dissipation is listed, and it is shown.
  ASSERT_EQ(form.List()->count(), 1);
  EXPECT_EQ(form.List()->item(0)->text(), "Depth = 5.00 m");
  EXPECT_EQ(form.Model().CurrentDiss, 1);
  EXPECT_EQ(form.Chart()->Pane(0).Series(0)->Count(), 4);
  EXPECT_EQ(form.Chart()->Pane(0).BottomAxis.Title, "Time [s]");

  form.EndValue()->setText("50");
  EXPECT_EQ(form.LabelTexts().value(4), "Time T50 = 60.00 s");
  EXPECT_TRUE(form.Model().Changed);
  EXPECT_NEAR(form.Chart()->CursorDepth(0), 50, 1e-9);
  // An end value far below every reading is never reached.
  form.EndValue()->setText("-1000");
  EXPECT_EQ(form.LabelTexts().value(4), "Time T50 = ## s");
  // Dragging the cursor line writes its value into the edit and recalculates.
  form.Chart()->SetCursorDepth(0, 50);
  EXPECT_EQ(form.EndValue()->text(), "50");
  EXPECT_EQ(form.LabelTexts().value(4), "Time T50 = 60.00 s");
  EXPECT_TRUE(form.LabelTexts().value(0).startsWith("End value ["));
}

// The graph is read on screen: its labels are the window's text size, whole, and the time axis
// and the pressure axis say what they carry.
TEST_F(DissipationDialogs, TheGraphIsTitledAndReadableInTheWindowFont)
{
  TfrmDissipationEdit form(*GlobalCFG, test);
  form.Open(0);
  form.show();
  TChartView &chart = *form.Chart();
  TRecordingDevice device(chart.width(), chart.height(), 96, 96);
  chart.render(&device);
  const QRect plot = chart.PlotRect(0);
  const double fontHeight = QFontMetricsF(chart.font()).height();
  const QString pressure = chart.Pane(0).LeftAxis.Title;
  EXPECT_FALSE(pressure.isEmpty());
  int timeLabels = 0, pressureLabels = 0, timeTitles = 0, pressureTitles = 0;
  for (const TRecordedItem *text : device.Texts()) {
    EXPECT_TRUE(QRectF(0, 0, chart.width(), chart.height()).contains(text->rect)) << text->text.toStdString();
    if (text->text == QStringLiteral("Time [s]")) {
      ++timeTitles;
      EXPECT_GT(text->rect.top(), plot.bottom());
    } else if (text->text == pressure) {
      ++pressureTitles;
      EXPECT_LT(text->rect.right(), plot.left());
    } else {
      EXPECT_GE(text->rect.height() + 0.5, fontHeight) << text->text.toStdString();
      timeLabels += text->rect.top() > plot.bottom();
      pressureLabels += text->rect.right() < plot.left();
    }
  }
  EXPECT_EQ(timeTitles, 1);
  EXPECT_EQ(pressureTitles, 1);
  EXPECT_GE(timeLabels, 2);
  EXPECT_GE(pressureLabels, 2);
}

TEST_F(DissipationDialogs, LogarithmicAxisReplacesAZeroMinimum)
{
  TfrmDissipationEdit form(*GlobalCFG, test);
  form.Open(0);
  form.Minimum()->setText("100");
  form.Maximum()->setText("100");
  EXPECT_FALSE(form.SetAxisRangeButton()->isEnabled());
  form.Minimum()->setText("0");
  ASSERT_TRUE(form.SetAxisRangeButton()->isEnabled());
  form.SetAxisRangeButton()->click();
  EXPECT_EQ(form.Chart()->Pane(0).BottomAxis.Minimum, 0);
  form.AxisType()->setCurrentIndex(1);
  EXPECT_EQ(form.Minimum()->text(), "1");
  EXPECT_EQ(form.Chart()->Pane(0).BottomAxis.Minimum, 1);
  EXPECT_EQ(form.Chart()->Pane(0).BottomAxis.Maximum, 100);
  EXPECT_TRUE(form.Chart()->Pane(0).BottomAxis.Logarithmic);
}

TEST_F(DissipationDialogs, OkAfterAChangeAsksToSave)
{
  const QByteArray before = snapshot(*test.GetDissipation(1));
  {
    TfrmDissipationEdit form(*GlobalCFG, test);
    form.Open(0);
    form.show();
    form.EndValue()->setText("50");
    answers.queueAnswer(ui::Cancel);
    form.btnOKClick();
    EXPECT_EQ(answers.shown.back().text, "Save changes?");
    EXPECT_TRUE(form.isVisible());
    answers.queueAnswer(ui::No);
    form.btnOKClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_EQ(snapshot(*test.GetDissipation(1)), before);
  // Yes saves the working copy into the test.
  TfrmDissipationEdit form(*GlobalCFG, test);
  form.Open(0);
  form.EndValue()->setText("50");
  answers.queueAnswer(ui::Yes);
  form.btnOKClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_NEAR(test.GetDissipation(1)->T50, 60, 1e-9);
  EXPECT_NEAR(u2->BaseToDisplay(test.GetDissipation(1)->Wynik), 50, 1e-9);
}

TEST_F(DissipationDialogs, NoMeasuredDissipationShowsAnEmptyGraph)
{
  test.GetDissipation(1)->FromFile = false;
  TfrmDissipationEdit form(*GlobalCFG, test);
  form.Open(0);
  EXPECT_EQ(form.List()->count(), 0);
  EXPECT_EQ(form.Model().CurrentDiss, -1);
  EXPECT_EQ(form.Chart()->Pane(0).Series(0)->Count(), 0);
  // Typing a value without a dissipation changes nothing.
  form.EndValue()->setText("10");
  EXPECT_FALSE(form.Model().Changed);
}

TEST_F(DissipationDialogs, SettingsEditOnlyMeasuredRowsAndApplyOnOk)
{
  const auto options = GlobalCFG->DissDrawOptions;
  {
    TSelectDissGraph form(*GlobalCFG, test);
    ASSERT_EQ(form.Grid()->rowCount(), 2);
    EXPECT_FALSE(form.Grid()->item(0, 1)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(form.Grid()->item(1, 1)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(form.Options()->count(), 13);
    EXPECT_EQ(form.Options()->item(12)->text(), "Maximum value");
    form.Grid()->item(1, 1)->setCheckState(Qt::Checked);
    form.Options()->item(0)->setCheckState(
        form.Options()->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // Cancel writes nothing.
    form.reject();
  }
  EXPECT_FALSE(test.GetDissipation(1)->Printed);
  EXPECT_EQ(GlobalCFG->DissDrawOptions, options);

  test.GetDissipation(0)->Printed = true;
  TSelectDissGraph form(*GlobalCFG, test);
  form.Grid()->item(1, 1)->setCheckState(Qt::Checked);
  form.Options()->item(0)->setCheckState(options[0] ? Qt::Unchecked : Qt::Checked);
  form.btnOKClick();
  EXPECT_TRUE(test.GetDissipation(1)->Printed);
  EXPECT_FALSE(test.GetDissipation(0)->Printed); // not measured: never printed
  EXPECT_NE(GlobalCFG->DissDrawOptions[0], options[0]);
}

TEST_F(DissipationDialogs, SetLinesRunsTheProgramsHookAndEditOpensTheWindow)
{
  {
    TSelectDissGraph form(*GlobalCFG, test);
    EXPECT_FALSE(form.SetLinesButton()->isEnabled());
  }
  int opened = 0;
  DissipationLinesHook() = [&](QWidget *) { ++opened; };
  TSelectDissGraph form(*GlobalCFG, test);
  ASSERT_TRUE(form.SetLinesButton()->isEnabled());
  form.SetLinesButton()->click();
  DissipationLinesHook() = {};
  EXPECT_EQ(opened, 1);
  bool shown = false;
  WhenShown<TfrmDissipationEdit>([&](TfrmDissipationEdit &window) {
    shown = window.Model().CurrentDiss == 1;
    window.reject();
  });
  form.btnEditDissipationClick();
  EXPECT_TRUE(shown);
}
