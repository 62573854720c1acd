/*
 * Drives the sieve analysis frame and the log window through their widgets. The tests bind an
 * analysis to a frame, enter weights, and read the outcome from the cells, the sum label, the
 * stored analysis or the code SaveAnalysis returns, where 0 means accepted. Frames find their
 * sieve sets, standards and header tables through a global context, which the fixture fills before
 * a frame exists and clears at the end. The last two tests carry an analysis on into its
 * calculated results, the page preview and a PDF file.
 */
#include "SieveAnalysisFrame.h"

#include "../../../db/layouts/LayoutTestSupport.h"
#include "BuiltInLayouts.h"
#include "GrainSizeStandards.h"
#include "HeaderTables.h"
#include "HoleLogPrint.h"
#include "ModalAnswer.h"
#include "PagePreview.h"
#include "PdfInfo.h"
#include "Samples.h"
#include "SieveAnalysis.h"
#include "SieveAnalysisLayout.h"
#include "SieveSetsAndProbes.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A sample of hole "B-1" with one analysis on a set of four sieves, the last not a favourite.
struct SieveFrameTest : ::testing::Test {
  LayoutWorld world;
  // The hole is made from the world and the sample pointer is taken from the hole, so these
  // members must stay in this order.
  std::unique_ptr<THole> hole = world.World.FullHole();
  TSample *sample = hole->Samples.Get(0);
  TSieveAnalysis *analysis = nullptr;
  TSieveAnalysisStandards standards;
  TTableList holeLogTables, sieveTables;
  ui::ScriptedInteraction answers;
  // Routes messages to the scripted answers while the fixture lives. It is declared after them and
  // so ends before they do.
  ui::ScopedInteraction scoped{&answers};

  static void SetUpTestSuite()
  {
    // Comes before the application is created, because Qt chooses its platform at that moment.
    UsePageTestPlatform();
    WidgetTestApp();
  }
  SieveFrameTest()
  {
    // The last argument marks a favourite. The IDs 21 to 24 are what the tests use to reach the
    // weight of a sieve.
    auto set = std::make_unique<TSieveSet>(2, "Coarse", "C", 0);
    set->Append(std::make_unique<TSieveSize>(21, "2", "S2", 2.0, 0, true));
    set->Append(std::make_unique<TSieveSize>(22, "1", "S1", 1.0, 0, true));
    set->Append(std::make_unique<TSieveSize>(23, "0.5", "S05", 0.5, 0, true));
    set->Append(std::make_unique<TSieveSize>(24, "0.25", "S025", 0.25, 0, false));
    world.World.SieveSets.Append(std::move(set));
    // The sample arrives with analyses of its own; they are removed so that the tests know the
    // whole list.
    sample->SieveAnalysisList.Clear();
    analysis = sample->SieveAnalysisList.AddAnalysis();
    analysis->Name = QStringLiteral("A");
    analysis->SetSieveSetID(2);
    AddBuiltInTables(holeLogTables, sieveTables);
    TSieveAnalysisContext &c = SieveAnalysisContext();
    c = TSieveAnalysisContext();
    c.SieveSets = &world.World.SieveSets;
    c.Standards = &standards;
    c.Tables = &sieveTables;
  }
  ~SieveFrameTest() override
  {
    // The contexts point at members of this fixture and may hold print hooks set by a test. They
    // are cleared here, before the members are destroyed.
    SieveAnalysisContext() = TSieveAnalysisContext();
    HoleLogPrintContext() = THoleLogPrintContext();
  }

  static void Type(TframeSieveAnalysis &frame, int row, int column, const QString &text)
  {
    // Works only on cells that already have an item, so the frame must have been given its
    // analysis first.
    frame.grSieveAnalysis->item(row, column)->setText(text);
  }
  static QString Cell(const TframeSieveAnalysis &frame, int row, int column)
  {
    return frame.grSieveAnalysis->item(row, column)->text();
  }
};

TEST_F(SieveFrameTest, MassBalanceWithinHalfAPercentBelowTheDryWeight)
{
  TframeSieveAnalysis frame;
  frame.SetSieveAnalysis(analysis);
  ASSERT_EQ(frame.grSieveAnalysis->rowCount(), 3) << "the favourites only";
  EXPECT_EQ(Cell(frame, 0, 0), QStringLiteral("S2"));
  EXPECT_EQ(Cell(frame, 2, 1), QStringLiteral("0.500"));
  frame.edSieveSampleWeight->setText(QStringLiteral("500"));
  frame.edPanWeight->setText(QStringLiteral("100"));
  Type(frame, 0, TframeSieveAnalysis::colWeight, QStringLiteral("100"));
  Type(frame, 1, TframeSieveAnalysis::colWeight, QStringLiteral("150"));
  Type(frame, 2, TframeSieveAnalysis::colWeight, QStringLiteral("150"));
  // 100 in the pan and 100 + 150 + 150 on the sieves make exactly the dry weight of 500.
  EXPECT_EQ(frame.lbSum->text(), QStringLiteral("Sum of mass: 500.00"));
  EXPECT_TRUE(frame.lbSum->styleSheet().contains(QStringLiteral("green")));
  EXPECT_EQ(frame.SaveAnalysis(true), 0);
  EXPECT_EQ(analysis->SampleWeight(), 500);
  EXPECT_EQ(analysis->PanWeight, 100);
  EXPECT_EQ(analysis->GetValueBySizeID(22, false)->Weight(), 150);

  // The sum of 497 is 99.4 % of 500 and fails with code 6. The limit itself is accepted: 147.5
  // gives 497.5, or 99.5 %. The tolerance is one-sided, so 500.01 fails although it is far closer.
  Type(frame, 2, TframeSieveAnalysis::colWeight, QStringLiteral("147"));
  EXPECT_EQ(frame.lbSum->text(), QStringLiteral("Sum of mass: 497.00"));
  EXPECT_TRUE(frame.lbSum->styleSheet().contains(QStringLiteral("red")));
  EXPECT_EQ(frame.SaveAnalysis(true), 6);
  Type(frame, 2, TframeSieveAnalysis::colWeight, QStringLiteral("147.5"));
  EXPECT_EQ(frame.SaveAnalysis(true), 0) << "99.5 % of the dry weight still balances";
  Type(frame, 2, TframeSieveAnalysis::colWeight, QStringLiteral("150.01"));
  EXPECT_EQ(frame.SaveAnalysis(true), 6) << "more than the dry weight does not";
}

TEST_F(SieveFrameTest, PercentageAndWeightFollowEachOther)
{
  TframeSieveAnalysis frame;
  frame.SetSieveAnalysis(analysis);
  frame.edSieveSampleWeight->setText(QStringLiteral("400"));
  // 12.5 % of 400 is 50.00. The other way round, 33.333 of 400 is 8.33325 %, shown as 8.33.
  Type(frame, 0, TframeSieveAnalysis::colPercentage, QStringLiteral("12.5"));
  EXPECT_EQ(Cell(frame, 0, TframeSieveAnalysis::colWeight), QStringLiteral("50.00"));
  Type(frame, 1, TframeSieveAnalysis::colWeight, QStringLiteral("33.333"));
  EXPECT_EQ(Cell(frame, 1, TframeSieveAnalysis::colPercentage), QStringLiteral("8.33"));
  // A new dry weight recomputes every percentage from its weight; no dry weight empties them.
  frame.edSieveSampleWeight->setText(QStringLiteral("200"));
  EXPECT_EQ(Cell(frame, 0, TframeSieveAnalysis::colPercentage), QStringLiteral("25.00"));
  // With a dry weight of zero there is no percentage to compute, so the cell is emptied. The
  // weight is kept, as it is the entry the percentage derives from.
  frame.edSieveSampleWeight->setText(QStringLiteral("0"));
  EXPECT_EQ(Cell(frame, 0, TframeSieveAnalysis::colPercentage), QString());
  EXPECT_EQ(Cell(frame, 0, TframeSieveAnalysis::colWeight), QStringLiteral("50.00"));
  EXPECT_TRUE(frame.lbSum->styleSheet().contains(QStringLiteral("red")));
}

TEST_F(SieveFrameTest, WeighedNonFavouriteComesAfterTheFavourites)
{
  analysis->SetSampleWeight(100);
  // The weights are set before the frame gets the analysis, because the rows are made from what it
  // holds then. Sieve 24 is listed only because it has a weight.
  analysis->GetValueBySizeID(24, true)->SetWeight(7);
  analysis->GetValueBySizeID(21, true)->SetWeight(3);
  TframeSieveAnalysis frame;
  frame.SetSieveAnalysis(analysis);
  ASSERT_EQ(frame.grSieveAnalysis->rowCount(), 4);
  EXPECT_EQ(Cell(frame, 3, 0), QStringLiteral("S025"));
  EXPECT_EQ(Cell(frame, 3, TframeSieveAnalysis::colWeight), QStringLiteral("7.00"));
  EXPECT_EQ(Cell(frame, 3, TframeSieveAnalysis::colPercentage), QStringLiteral("7.00"));
  EXPECT_EQ(Cell(frame, 0, TframeSieveAnalysis::colWeight), QStringLiteral("3.00"));
}

TEST_F(SieveFrameTest, CodesOfTheChecks)
{
  // The sample already has an analysis named A, so the name a in the first case collides with it
  // regardless of case.
  TSieveAnalysis *second = sample->SieveAnalysisList.AddAnalysis();
  second->SetSieveSetID(2);
  TframeSieveAnalysis frame;
  frame.SetSieveAnalysis(second);
  const auto enter = [&frame](const char *name, const char *dry, const char *pan, const char *initial) {
    frame.edName->setText(QString::fromLatin1(name));
    frame.edSieveSampleWeight->setText(QString::fromLatin1(dry));
    frame.edPanWeight->setText(QString::fromLatin1(pan));
    frame.edInitialSieveSampleWeight->setText(QString::fromLatin1(initial));
  };
  const struct {
    const char *name, *dry, *pan, *initial;
    int code;
  } cases[] = {
      {"a", "500", "500", "", 9},     {" ", "500", "500", "", 8}, {"B", "", "500", "", 2},
      {"B", "510", "510", "500", 10}, {"B", "500", "", "", 7},    {"B", "500", "500", "500", 0},
      {"B", "500", "400", "", 6},
  };
  // The codes seen here are 9 for a name in use, 8 for a blank one, 2 for a missing dry weight, 10
  // for a dry weight above the initial one, 7 for a missing pan weight and 6 for a sum that is
  // off. An initial weight equal to the dry weight is accepted. The missing pan also spoils the
  // sum, yet 7 is returned, so that check wins over 6.
  for (const auto &c : cases) {
    enter(c.name, c.dry, c.pan, c.initial);
    EXPECT_EQ(frame.SaveAnalysis(true), c.code) << c.name << " " << c.dry << " " << c.pan << " " << c.initial;
  }
  enter("B", "500", "500", "");
  Type(frame, 0, TframeSieveAnalysis::colWeight, QStringLiteral("-1"));
  EXPECT_EQ(frame.SaveAnalysis(true), 4);
  // Without break every entry is stored, the invalid weight as missing.
  EXPECT_EQ(frame.SaveAnalysis(false), 0);
  EXPECT_TRUE(std::isnan(second->GetValueBySizeID(21, false)->Weight()));
}

TEST_F(SieveFrameTest, RemovedSetLeavesTheGridEmptyWithAMessage)
{
  analysis->SetSieveSetID(2);
  TSieveSets other;
  other.Append(std::make_unique<TSieveSet>(5, "Fine", "F", 0));
  // The analysis still refers to set 2, while the context now offers only set 5, so the lookup
  // finds nothing when the frame is filled.
  SieveAnalysisContext().SieveSets = &other;
  TframeSieveAnalysis frame;
  frame.SetSieveAnalysis(analysis);
  EXPECT_EQ(frame.grSieveAnalysis->rowCount(), 0);
  EXPECT_FALSE(frame.grSieveAnalysis->isEnabled());
  // An ASSERT, because the next check reads the first message and needs it to exist.
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text,
            QStringLiteral("Unknown error in sieve analysis. Sieve set has been removed"));
}

// "Report" works out the results first, then opens the log on this analysis alone.
TEST_F(SieveFrameTest, ReportCalculatesThenShowsTheLogOfThisAnalysis)
{
  // Three sieves of 10 and a pan of 70 add up to the dry weight of 100, so the sum gives no reason
  // to stop the report.
  for (int id : {21, 22, 23})
    analysis->GetValueBySizeID(id, true)->SetWeight(10);
  analysis->SetSampleWeight(100);
  analysis->PanWeight = 70;
  // A second analysis on the same sample makes the expected single page meaningful: the window
  // must show only the one in the frame.
  sample->SieveAnalysisList.AddAnalysis();
  TframeSieveAnalysis frame;
  frame.SetSieveAnalysis(analysis);
  // Counts the results that have a value; NaN marks one not yet calculated.
  auto computed = [this] {
    int n = 0;
    for (int i = 0; i < analysis->Results().Count(); ++i)
      n += std::isnan(analysis->Results().Get(i)->NativeValue) ? 0 : 1;
    return n;
  };
  ASSERT_EQ(computed(), 0);
  bool opened = false;
  int resultsWhenShown = -1;
  // Registered before the click, since a modal window holds up the click until it is closed. A
  // dialog of another type is closed too, so the test fails instead of hanging.
  WhenModal([&](QDialog *modal) {
    auto *window = dynamic_cast<TfrmSieveAnalysisPrint *>(modal);
    if (!window) {
      ADD_FAILURE() << "the log window is not open";
      modal->close();
      return;
    }
    opened = true;
    // Counted while the window is open. A count taken after the click could not tell whether the
    // results were ready when the log appeared.
    resultsWhenShown = computed();
    EXPECT_EQ(window->Pages()->count(), 1);
    EXPECT_EQ(window->Pages()->tabText(0), QStringLiteral("A"));
    EXPECT_EQ(window->Frame(0)->Preview()->PageCount(), 1);
    window->reject();
  });
  frame.btnReport->click();
  EXPECT_TRUE(opened);
  EXPECT_GT(resultsWhenShown, 0);
}

TEST_F(SieveFrameTest, LogPrintsThePageWithItsHeaderTable)
{
  for (int id : {21, 22, 23})
    analysis->GetValueBySizeID(id, true)->SetWeight(10);
  analysis->SetSampleWeight(100);
  analysis->PanWeight = 70;
  // No report button is pressed here, so the results the page shows are calculated by hand.
  analysis->Results().Calculate();
  QTemporaryDir dir;
  QStringList titles;
  THoleLogPrintContext &print = HoleLogPrintContext();
  // Takes the place of the print dialog: it checks the page count, switches the printer to PDF and
  // returns true to go on.
  print.PrintDialog = [](QPrinter &printer, int pages, QWidget *) {
    EXPECT_EQ(pages, 1);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
  };
  print.BeforeJob = [&](QPrinter &printer, const QString &title) {
    titles << title;
    // The file name is set just before the job starts, so the output lands in the temporary
    // folder, which is removed with the test.
    printer.setOutputFileName(dir.filePath(QStringLiteral("sieve.pdf")));
  };
  // Added without weights, so the window also has to open a page for an empty analysis. That page
  // is the last one and is expected to be the current one.
  TSieveAnalysis *second = sample->SieveAnalysisList.AddAnalysis();
  TfrmSieveAnalysisPrint window;
  window.SetSample(sample);
  ASSERT_EQ(window.Pages()->count(), 2);
  EXPECT_EQ(window.Pages()->tabText(0), QStringLiteral("A"));
  EXPECT_EQ(window.Pages()->tabText(1), second->Name);
  EXPECT_EQ(window.Pages()->currentIndex(), 1);
  TframeSieveAnalysisPrint *frame = window.Frame(0);
  EXPECT_EQ(frame->Preview()->PageCount(), 1);
  EXPECT_EQ(frame->Preview()->Scale(), 49);
  EXPECT_EQ(frame->cbStandard->count(), standards.Count());
  EXPECT_EQ(frame->cbStandard->currentData().toInt(), standards.DefaultStandard()->ID);
  EXPECT_EQ(frame->PrintClicked(), 1);
  // A single title shows that printing the first page's frame started one job and left the second
  // analysis out.
  EXPECT_EQ(titles, QStringList{QStringLiteral("Sieve analysis hole B-1")});
  const QString file = dir.filePath(QStringLiteral("sieve.pdf"));
  EXPECT_EQ(PdfPages(file), 1);
  const QString text = PdfText(file);
  EXPECT_TRUE(text.contains(QStringLiteral("B-1"))) << "the header table names the hole";
  EXPECT_TRUE(text.contains(QStringLiteral("D10")));

  // Another standard redraws the page with its own fractions.
  const int other = frame->cbStandard->findData(standards.Get(0)->ID);
  // Setting the index in code does not emit the activated signal that a user's choice would, so
  // the handler is called directly.
  frame->cbStandard->setCurrentIndex(other);
  frame->StandardChosen();
  EXPECT_EQ(frame->Preview()->PageCount(), 1);
}

} // namespace
