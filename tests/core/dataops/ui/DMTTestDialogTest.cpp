/*
 * Tests the form that edits the dilatometer test stored with a CPT test, together with the
 * function that derives its u0 from the CPT. The form works on a copy: loading a file or pressing
 * the two CPT buttons changes Working(), OK moves the result into the test, and reject() drops it.
 * Some tests build the dialog and call its handlers, others go through ShowDilatometerTest and act
 * inside WhenShown. Files are chosen through the global TestFileChooser, which a test replaces and
 * restores itself.
 */
#include "DMTTestDialog.h"

#include "AppendPredrillingDialogs.h"
#include "ChartView.h"
#include "DMTOps.h"
#include "DialogFixture.h"
#include "PointParameters.h"

#include "Charts.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace
{

class DMTTestDialog : public DialogFixture
{
protected:
  // A CPT test to 3.00 m with σ'v0 and u0, and a DMT test from 1.00 to 5.00 m beside it.
  std::unique_ptr<TDaneSondowania> cptWithDMT()
  {
    // Both channels are constant, 0.05 in 16 (u0) and 0.07 in 20 (σ'v0), so a value taken from the
    // CPT is easily told from a computed one. The 151 readings end at 150 x 0.02 = 3.00 m, which
    // leaves the DMT readings at 4 and 5 m, indexes 3 and 4, below the CPT.
    auto test = makeTest(151, 0.02, {{1, ramp(151)}, {16, std::vector<double>(151, 0.05)},
                                     {20, std::vector<double>(151, 0.07)}});
    test->DMTTest = std::make_unique<TDMTTest>(cfg.DMTDefinitions);
    for (double z : {1.0, 2.0, 3.0, 4.0, 5.0})
      test->DMTTest->Append(0.3, 0.8, 0.1, z);
    return test;
  }
  QString writeFile(const QString &name, const QByteArray &content)
  {
    // The file closes when it leaves scope, so the content is on disk by the time the caller has
    // the path.
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
  }
};

TEST_F(DMTTestDialog, WithoutADMTTestOKStoresNothingAndReturnsTrue)
{
  auto test = makeTest(10, 0.02, {{1, ramp(10)}});
  // ShowDilatometerTest opens the form itself, so the steps are registered before the call. The
  // σ'v0 handler is called although its button is disabled, to show that it copes with an empty
  // table.
  WhenShown<TfrmDMTTest>([](TfrmDMTTest &dialog) {
    EXPECT_FALSE(dialog.SigmaButton()->isEnabled());
    EXPECT_EQ(dialog.Data()->rowCount(), 0);
    dialog.btnGetSigmaPVofromCPTClick();
    dialog.btnOKClick();
  });
  EXPECT_TRUE(ShowDilatometerTest(test.get()));
  EXPECT_FALSE(test->DMTTest);
  EXPECT_FALSE(ShowDilatometerTest(nullptr));
}

TEST_F(DMTTestDialog, ValuesBelowTheCPTAreApproximatedAfterOneNoticePerPress)
{
  const QString notice = "DMT test is longer than CPT test - values behind CPT data range will be approximated";
  auto test = cptWithDMT();
  test->SetHeaderNative(106, 1.5);
  TfrmDMTTest dialog(*test);
  ASSERT_EQ(dialog.Data()->rowCount(), 5);
  EXPECT_TRUE(dialog.SigmaButton()->isEnabled());
  dialog.btnGetSigmaPVofromCPTClick();
  // One notice per press, although two readings lie below the CPT.
  EXPECT_EQ(shownTexts().count(notice), 1);
  dialog.btnGetUofromCPTClick();
  EXPECT_EQ(shownTexts().count(notice), 2);
  const TKanal *sigma = dialog.Working()->GetByParameterID(8);
  const TKanal *u0 = dialog.Working()->GetByParameterID(7);
  EXPECT_DOUBLE_EQ(sigma->Get(1), 0.07);
  // Below the CPT σ'v0 is taken as 0.019 per metre of depth: 0.076 at 4 m and 0.095 at 5 m. The
  // water table does not enter into it.
  EXPECT_NEAR(sigma->Get(3), 0.019 * 4, 1e-12);
  EXPECT_NEAR(sigma->Get(4), 0.019 * 5, 1e-12);
  EXPECT_DOUBLE_EQ(u0->Get(0), 0.05);
  // Below the CPT the hydrostatic line under the water table at 1.5 m.
  EXPECT_NEAR(u0->Get(3), 0.025, 1e-12);
  // The line rises by 0.01 per metre: (5 - 1.5) x 0.01 = 0.035, and 0.025 at 4 m.
  EXPECT_NEAR(u0->Get(4), 0.035, 1e-12);

  // Nothing reaches the test before OK.
  EXPECT_NE(test->DMTTest->GetByParameterID(8)->Get(1), 0.07);
  dialog.btnOKClick();
  EXPECT_DOUBLE_EQ(test->DMTTest->GetByParameterID(8)->Get(1), 0.07);
  EXPECT_NEAR(test->DMTTest->GetByParameterID(7)->Get(4), 0.035, 1e-12);
}

TEST_F(DMTTestDialog, AboveTheWaterTableOrWithoutOneU0IsZero)
{
  auto test = cptWithDMT();
  auto dmt = CopyOfDMTTest(*test);
  DMTU0FromCPT(*test, *dmt);
  EXPECT_DOUBLE_EQ(dmt->GetByParameterID(7)->Get(4), 0) << "no water table";
  test->SetHeaderNative(106, 4.5);
  // With the table at 4.5 m the reading at 4 m gets 0 instead of a negative pressure, and the one
  // at 5 m gets 0.5 x 0.01 = 0.005. The call overwrites the values the first one left in the same
  // copy.
  DMTU0FromCPT(*test, *dmt);
  EXPECT_DOUBLE_EQ(dmt->GetByParameterID(7)->Get(3), 0);
  EXPECT_NEAR(dmt->GetByParameterID(7)->Get(4), 0.005, 1e-12);
}

TEST_F(DMTTestDialog, LoadingAsksBeforeReplacingAndADamagedFileChangesNothing)
{
  auto test = cptWithDMT();
  const QByteArray before = testSnapshot(*test);
  const auto saved = TestFileChooser();
  QString file;
  // The lambda refers to the local `file`, so each assignment decides what the next press loads.
  TestFileChooser() = [&](const QString &, const QStringList &) { return file; };
  TfrmDMTTest dialog(*test);
  file = writeFile("bad.dat", "1,2\r\na\r\nb\r\nc\r\nd\r\n");
  // The No is used up by the first press, which ends at the question. The second press goes on to
  // the file and reports its first line.
  user.queueAnswer(ui::No);
  dialog.btnAddDMTTestClick();
  EXPECT_TRUE(shownTexts().last().startsWith("There is DMT test named"));
  dialog.btnAddDMTTestClick();
  EXPECT_EQ(shownTexts().last(), "Line 1 contains incorrect number of values");
  EXPECT_EQ(dialog.Working()->Count(), 5);
  EXPECT_FALSE(dialog.Working()->Changed);

  file = writeFile("good.UNI", "DMTUNI92\r\n1,2,3,4\r\nx\r\ny\r\n\"Firm\"\r\n\"Cust\"\r\n\"Job\"\r\n\"Site\"\r\n"
                               "\"Date\"\r\n\"Name\"\r\n2\r\n1.0,300,800,0\r\n1.2,310,810,0\r\n");
  dialog.btnAddDMTTestClick();
  EXPECT_EQ(dialog.Working()->Count(), 2);
  EXPECT_EQ(dialog.Data()->rowCount(), 2);
  dialog.reject();
  // Restored before the local `file` that the lambda refers to goes away.
  TestFileChooser() = saved;
  // The snapshot holds channels and header texts but no DMT readings, so those are counted
  // separately.
  EXPECT_EQ(testSnapshot(*test), before);
  EXPECT_EQ(test->DMTTest->Count(), 5) << "Cancel keeps the stored DMT test";
}

TEST_F(DMTTestDialog, OkOffersTheDMTHeaderToTheCPTHeaderWithoutOverwriting)
{
  auto test = makeTest(10, 0.02, {{1, ramp(10)}});
  // Field 15 differs from the file's "Cust" and leads to a question, field 1 differs from "Job" in
  // case alone, and 110 and 200 are left empty to be filled without asking.
  test->GetHeaderField(15)->SetValue("Other customer");
  test->GetHeaderField(1)->SetValue("JOB");
  const auto saved = TestFileChooser();
  const QString file =
      writeFile("good.UNI", "DMTUNI92\r\n1,2,3,4\r\nx\r\ny\r\n\"Firm\"\r\n\"Cust\"\r\n\"Job\"\r\n\"Site\"\r\n"
                            "\"Date\"\r\n\"Name\"\r\n2\r\n1.0,300,800,0\r\n1.2,310,810,0\r\n");
  TestFileChooser() = [&](const QString &, const QStringList &) { return file; };
  WhenShown<TfrmDMTTest>([this](TfrmDMTTest &dialog) {
    dialog.btnAddDMTTestClick();
    // Queued after the file is loaded, so that it answers the overwrite question asked by OK.
    user.queueAnswer(ui::No); // keep the customer
    dialog.btnOKClick();
  });
  EXPECT_TRUE(ShowDilatometerTest(test.get()));
  TestFileChooser() = saved;
  ASSERT_TRUE(test->DMTTest);
  EXPECT_EQ(test->DMTTest->Count(), 2);
  EXPECT_EQ(test->HeaderText(110), "Firm") << "an empty field takes the value";
  EXPECT_EQ(test->HeaderText(200), "Site");
  EXPECT_EQ(test->HeaderText(15), "Other customer") << "No keeps the CPT's own";
  EXPECT_EQ(test->HeaderText(1), "JOB") << "the same text but for case is not offered";
  QStringList questions;
  for (const QString &text : shownTexts())
    if (text.endsWith("Overwrite?"))
      questions << text;
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains("Other customer") && questions[0].contains("Cust"))
      << questions[0].toStdString();
}

TEST_F(DMTTestDialog, OpensOnACPTWithoutReadings)
{
  // There is no CPT depth range at all here, so both handlers have to deal with a DMT reading at
  // 1.0 m that has no CPT reading beside it.
  auto empty = makeTest(0, 0.02);
  empty->DMTTest = std::make_unique<TDMTTest>(cfg.DMTDefinitions);
  empty->DMTTest->Append(0.3, 0.8, 0.1, 1.0);
  TfrmDMTTest dialog(*empty);
  dialog.btnGetSigmaPVofromCPTClick();
  dialog.btnGetUofromCPTClick();
  dialog.btnOKClick();
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(empty->DMTTest->Count(), 1);
}

TEST_F(DMTTestDialog, SeriesTakeThePointStyleOfTheirParameter)
{
  struct Case {
    TPointStyle symbol;
    TChartPointStyle shown;
    bool outline;
  };
  // The two shapes drawn with lines, DiagCross and Star, are the ones expected to have an outline.
  // The circle alone asks for a joining line, so both values of LineVisible are covered.
  for (const Case &c :
       {Case{psRectangle, TChartPointStyle::Rectangle, false},
        Case{psCircle, TChartPointStyle::Circle, false},
        Case{psDownTriangle, TChartPointStyle::DownTriangle, false},
        Case{psDiagCross, TChartPointStyle::DiagCross, true}, Case{psStar, TChartPointStyle::Star, true},
        Case{psDiamond, TChartPointStyle::Diamond, false}, Case{psNothing, TChartPointStyle::None, false}}) {
    TChartSeries series(nullptr, nullptr);
    ApplyPointStyle(series, TPointSettings(c.symbol, 0x0000FF, 4.0, c.symbol == psCircle));
    EXPECT_EQ(series.PointStyle, c.shown) << int(c.symbol);
    EXPECT_EQ(series.PointOutlineVisible, c.outline) << int(c.symbol);
    EXPECT_EQ(series.PointColor, QColor(Qt::red)) << "BGR 0x0000FF is red";
    EXPECT_EQ(series.PointSize, 4);
    EXPECT_EQ(series.LineVisible, c.symbol == psCircle) << "joined only when the settings say so";
  }

  // The dialog's series follow the definitions.
  auto test = cptWithDMT();
  TPointParameterSettings *first = nullptr;
  // Takes the first definition with a non-zero ID. Its style is changed before the dialog is
  // built, since the chart is read straight after construction.
  for (int i = 0; i < cfg.DMTDefinitions->Count() && !first; ++i)
    if (cfg.DMTDefinitions->Get(i)->ID != 0)
      first = cfg.DMTDefinitions->Get(i);
  ASSERT_NE(first, nullptr);
  first->Point = TPointSettings(psDiamond, 0x00FF00, 3.0, true);
  TfrmDMTTest dialog(*test);
  ASSERT_GT(dialog.Chart()->PaneCount(), 0);
  // A legend item carries the parameter ID in its user data and the name of the pane as its text,
  // so the caption leads from the parameter to its series.
  QString caption;
  for (int i = 0; i < dialog.Legend()->count(); ++i)
    if (dialog.Legend()->item(i)->data(Qt::UserRole).toInt() == first->ID)
      caption = dialog.Legend()->item(i)->text();
  bool found = false;
  for (int i = 0; i < dialog.Chart()->PaneCount(); ++i)
    if (dialog.Chart()->Pane(i).Name == caption && dialog.Chart()->Pane(i).SeriesCount()) {
      const TChartSeries &series = *dialog.Chart()->Pane(i).Series(0);
      found = series.PointStyle == TChartPointStyle::Diamond && series.LineVisible &&
              series.PointColor == QColor(Qt::green);
    }
  EXPECT_TRUE(found);
}

TEST_F(DMTTestDialog, SwitchedOffSeriesGiveTheirWidthAway)
{
  auto test = cptWithDMT();
  TfrmDMTTest dialog(*test);
  const int shown = dialog.Chart()->PaneCount();
  ASSERT_GT(shown, 1);
  // Unchecking takes effect at once, and the pane is taken out of the chart, not left empty. Item
  // 1 is switched off, hence the check for more than one pane.
  dialog.Legend()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(dialog.Chart()->PaneCount(), shown - 1);
}

} // namespace
