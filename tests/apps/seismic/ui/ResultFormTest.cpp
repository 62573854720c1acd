// The result window through the running program over the generated folder: its ranges, the
// comparison drop-down, typed velocities in another unit, the popup, registrations and the export.
#include "SeismicFixture.h"
#include "VelocityRun.h"

#include "MultiChartFrame.h"
#include "PelorUnitControls.h"
#include "ResultForm.h"
#include "SCAnalyses.h"
#include "XYChartView.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>

namespace
{

// Runs the result window inside the whole program. The analyses belong to the main window's
// manager, so a test can change them directly and then see what the window makes of them.
class ResultForm : public SeismicFixture
{
protected:
  void SetUp() override
  {
    SeismicFixture::SetUp();
    LoadFolder();
  }
  TSCAnalyses &analyses() { return Main().Manager().Analyses; }
  // Registers a comparison and then broadcasts it, which is how a result window that is already
  // open learns of it. The speed is in metres per second.
  TSCAnalysis *registered(TSCData *a, TSCData *b, double speed)
  {
    TSCAnalysis *analysis = analyses().GetAnalysis(analyses().RegisterAnalysis(a, b, speed));
    Main().Broadcast(nullptr, scoRegisterAnalysis, analysis);
    return analysis;
  }
  // A cell without an item reads as empty text, so a missing item and a blank one look alike to
  // the tests.
  static QString cell(QTableWidget *g, int row, int column)
  {
    return g->item(row, column) ? g->item(row, column)->text() : QString();
  }
};

TEST_F(ResultForm, EachPairOfNeighbouringDepthsIsARange)
{
  TfrmResult *form = RunResult();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(RunResult(), form); // at most one
  const int rows = analyses().ViewCount();
  ASSERT_GE(rows, 3);
  // A range lies between two neighbouring depths, so there is one fewer than there are depths. At
  // least three depths are needed for the two ranges read below.
  EXPECT_EQ(form->grdAnalyses->rowCount(), rows - 1);
  EXPECT_EQ(cell(form->grdAnalyses, 0, 0), QStringLiteral("2.0 - 2.5"));
  EXPECT_EQ(cell(form->grdAnalyses, 1, 0), QStringLiteral("2.5 - 3.0"));
  EXPECT_EQ(form->grdAnalyses->horizontalHeaderItem(0)->text(), QStringLiteral("Range [m]"));

  // A row without depth (records without one come first) shows that it has none.
  auto extra = std::make_unique<TestRecord>();
  extra->SetDepth(std::nan(""));
  Main().Manager().Records().insert(Main().Manager().Records().begin(), std::move(extra));
  // The analyses are reloaded from the manager's full list, and the window is refreshed after
  // that, because inserting into the records alone goes through neither.
  QList<TSCData *> list;
  for (int i = 0; i < Main().Manager().Count(); ++i)
    list << Main().Manager().GetData(i);
  analyses().ReloadData(list);
  form->RefreshAnalyses();
  EXPECT_EQ(cell(form->grdAnalyses, 0, 0), QStringLiteral("ERR"));
}

TEST_F(ResultForm, TheComparisonDropDownNamesEachComparisonTheRowMayTake)
{
  TSCData *a = at(2.0), *b = at(3.0);
  // The path lengths are 3.0414 and 2.0616 m, the roots of 3² + 0.5² and 2² + 0.5². Their
  // difference of 0.9798 m over 5 ms gives 195.97 m/s, shown as 196.0.
  TSCAnalysis *analysis = registered(a, b, (std::sqrt(9.25) - std::sqrt(4.25)) / 0.005);
  TfrmResult *form = RunResult();
  // The position in this list is also the number ChooseComparison takes: 0 for none, 1 for the
  // comparison registered above.
  const QStringList items = form->ComparisonChoices(0);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0], QStringLiteral("None"));
  const QString id = [](const TSCData *r) { return r->GetIdentifier(1.0, QStringLiteral("m"), false); }(a);
  EXPECT_EQ(items[1], QStringLiteral("\"%1\",=>,\"%2\",196.0m/s,\"%3\"")
                          .arg(id, b->GetIdentifier(1.0, QStringLiteral("m"), false),
                               analysis->GetIdentifier(1.0, QStringLiteral("m"))));

  // The column's drop-down offers the same items and sets the chosen one.
  QAbstractItemDelegate *dropDown = form->grdAnalyses->itemDelegateForColumn(TfrmResult::ComparisonColumn);
  const QModelIndex cell0 = form->grdAnalyses->model()->index(0, TfrmResult::ComparisonColumn);
  // The delegate is called directly, without opening the editor in the table. The viewport is its
  // parent, but the unique_ptr deletes it first, which Qt allows.
  std::unique_ptr<QWidget> editor(dropDown->createEditor(form->grdAnalyses->viewport(), {}, cell0));
  auto *box = qobject_cast<QComboBox *>(editor.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentIndex(), 0);
  // Its list draws a comparison as columns: the first record lime, the second red, not the raw
  // text in one colour.
  {
    QImage image(460, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.font = box->font();
    option.palette = box->palette();
    option.state = QStyle::State_Enabled;
    QPainter painter(&image);
    box->itemDelegate()->paint(&painter, option, box->model()->index(1, 0));
    painter.end();
    // Counts the pixels that pass a test in the columns from up to, but not including, to.
    const auto count = [&](int from, int to, auto test) {
      int n = 0;
      for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
          n += test(image.pixelColor(x, y));
      return n;
    };
    // Wide colour limits instead of exact values, because smoothed text blends with what lies
    // behind it.
    const auto lime = [](const QColor &c) { return c.green() > 180 && c.red() < 120 && c.blue() < 120; };
    const auto red = [](const QColor &c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; };
    // The first record has to stay within the left 96 pixels and the second has to start past 130.
    // The two zero counts make sure that neither colour strays into the other's column.
    EXPECT_GT(count(0, 96, lime), 10);
    EXPECT_EQ(count(0, 96, red), 0);
    EXPECT_GT(count(130, 226, red), 10);
    EXPECT_EQ(count(130, image.width(), lime), 0);
  }
  box->setCurrentIndex(1);
  // This is the step that carries the chosen item from the box into the analyses; changing the
  // index alone is not relied on.
  dropDown->setModelData(box, form->grdAnalyses->model(), cell0);
  EXPECT_EQ(analyses().GetViewType(0), scavAnalysis);
  // A row with nothing to choose opens no drop-down.
  EXPECT_EQ(dropDown->createEditor(form->grdAnalyses->viewport(), {},
                                   form->grdAnalyses->model()->index(3, TfrmResult::ComparisonColumn)),
            nullptr);

  form->ChooseComparison(0, 1);
  EXPECT_EQ(analyses().GetViewType(0), scavAnalysis);
  EXPECT_EQ(cell(form->grdAnalyses, 0, 2), QStringLiteral("196.0"));
  // The comparison runs from 2 to 3 m and so covers rows 0 and 1. The second row shows a repeat
  // mark instead of the number.
  EXPECT_EQ(cell(form->grdAnalyses, 1, 2), QStringLiteral("-\"-"));
  // The multi chart is only marked as outdated here, not yet drawn anew.
  EXPECT_TRUE(form->frmMultiChart->NeedRecalc);
  form->ChooseComparison(0, 0);
  EXPECT_EQ(analyses().GetViewType(0), scavNone);
}

TEST_F(ResultForm, AVelocityTypedInKilometresPerHourIsKeptInMetresPerSecond)
{
  TfrmResult *form = RunResult();
  form->cmbAnalysesSpeed->SetUnitID(unitIDOf(dmGlobals->unitsSpeed, QStringLiteral("km/h")));
  EXPECT_EQ(form->grdAnalyses->horizontalHeaderItem(2)->text(), QStringLiteral("Velocity [km/h]"));
  EXPECT_EQ(form->popAnalysesSpeed->UnitID(), form->cmbAnalysesSpeed->UnitID());
  // Setting the item's text takes the same way as typing into the cell. 360 km/h divided by 3.6 is
  // 100 m/s.
  form->grdAnalyses->item(0, 2)->setText(QStringLiteral("360"));
  EXPECT_EQ(analyses().GetViewType(0), scavValue);
  EXPECT_NEAR(analyses().GetSpeed(0), 100.0, 1e-9);
  form->RefreshAnalyses();
  EXPECT_EQ(cell(form->grdAnalyses, 0, 2), QStringLiteral("360"));
  // Finishing an edit without changing the text must keep the stored speed to the last bit.
  // Converting the displayed text again could lose digits, so the comparison is exact.
  const double kept = analyses().AnalysesView[0].Speed;
  form->ViewChanged = 0;
  form->FinishEdit(0, 2, QStringLiteral("360"));
  EXPECT_EQ(analyses().AnalysesView[0].Speed, kept);
  // Text that is no number clears the range's velocity.
  form->FinishEdit(0, 2, QStringLiteral("fast"));
  EXPECT_EQ(analyses().GetViewType(0), scavNone);
}

TEST_F(ResultForm, TheVelocityAxisEndsAtTheLargestVelocityOfTheProfile)
{
  registered(at(2.0), at(3.0), 150.0);
  TfrmResult *form = RunResult();
  // Sets rows 0 and 1 to 150 m/s. The edits below overwrite only row 1, so 150 stays as the lower
  // bound of the largest velocity.
  form->ChooseComparison(0, 1);
  // Typed velocities above the comparison's, seen once the Speed View is shown again.
  for (const char *typed : {"300", "251.3", "420.5"}) {
    SCOPED_TRACE(typed);
    // Leaving the Speed View and returning to it is what brings the chart up to date. The values
    // go down as well as up, so an axis that only grows would fail at 251.3.
    form->pgMain->setCurrentWidget(form->tabAnayses);
    form->FinishEdit(1, 2, QString::fromLatin1(typed));
    form->pgMain->setCurrentWidget(form->tabSpeedView);
    const TChartAxis &axis = form->chResult->Chart().BottomAxis;
    EXPECT_EQ(axis.Minimum, 0.0);
    EXPECT_NEAR(axis.Maximum, QByteArray(typed).toDouble(), 1e-9);
  }
  // Back below the largest: the axis shrinks to it.
  form->pgMain->setCurrentWidget(form->tabAnayses);
  // Row 1 falls to 100, which leaves the 150 of row 0 as the largest.
  form->FinishEdit(1, 2, QStringLiteral("100"));
  form->pgMain->setCurrentWidget(form->tabSpeedView);
  EXPECT_NEAR(form->chResult->Chart().BottomAxis.Maximum, 150.0, 1e-9);
}

TEST_F(ResultForm, ThePopupOffersWhatTheCellCanTake)
{
  TfrmResult *form = RunResult();
  // The first row has nothing above it to repeat, and the calculator belongs to the velocity
  // column alone. For the range column PreparePopup returns false, as there is no menu to show.
  ASSERT_TRUE(form->PreparePopup(0, 2));
  EXPECT_FALSE(form->miRepeatValue->isVisible());
  EXPECT_TRUE(form->miCalculator->isVisible());
  ASSERT_TRUE(form->PreparePopup(1, 1));
  EXPECT_TRUE(form->miRepeatValue->isVisible());
  EXPECT_FALSE(form->miCalculator->isVisible());
  EXPECT_FALSE(form->PreparePopup(1, 0));

  // PreparePopup also fixes the cell that the menu's actions work on, so it has to be called
  // before an action is triggered for another row.
  form->PreparePopup(1, 2);
  // Replaces the calculator dialog: the result goes out through the reference, and true means it
  // was accepted.
  form->RunCalculator = [](double &v) {
    v = 250;
    return true;
  };
  form->miCalculator->trigger();
  EXPECT_DOUBLE_EQ(analyses().GetSpeed(1), 250.0);
  form->miRepeatValue->trigger();
  EXPECT_EQ(analyses().GetViewType(1), scavRepeat);
  EXPECT_EQ(cell(form->grdAnalyses, 1, 1), QStringLiteral("-\"-"));
  form->PreparePopup(0, 2);
  form->FinishEdit(0, 2, QStringLiteral("300"));
  form->miClear->trigger();
  EXPECT_EQ(analyses().GetViewType(0), scavNone);
}

TEST_F(ResultForm, ARegistrationNoRowHasChosenIsAppendedToTheComparisons)
{
  TfrmResult *form = RunResult();
  // A table without comparisons still has one row, which is blank. The first registration fills
  // it, so two registrations give two rows and not three.
  EXPECT_EQ(form->grdComparisons->rowCount(), 1);
  EXPECT_TRUE(cell(form->grdComparisons, 0, 0).isEmpty());
  form->pgMain->setCurrentWidget(form->tabComparisons);
  registered(at(2.0), at(3.0), 196.0);
  registered(at(2.0), at(6.0), 220.0);
  EXPECT_EQ(form->grdComparisons->rowCount(), 2);
  EXPECT_EQ(cell(form->grdComparisons, 1, 3), QStringLiteral("220.0"));
  // Only this bit is tested, since others may be set as well. The series stays empty while another
  // page is in front; showing the Speed View fills it and clears the flags.
  EXPECT_EQ(form->ViewChanged & TfrmResult::ComparisonsChanged, TfrmResult::ComparisonsChanged);
  EXPECT_EQ(form->sComparisons->Count(), 0);
  form->pgMain->setCurrentWidget(form->tabSpeedView);
  EXPECT_GT(form->sComparisons->Count(), 0);
  EXPECT_EQ(form->ViewChanged, 0);
}

TEST_F(ResultForm, ExportWritesAVelocityFileThatReadsBackAsTheRows)
{
  TfrmResult *form = RunResult();
  form->FinishEdit(0, 2, QStringLiteral("150"));
  form->FinishEdit(1, 2, QStringLiteral("250"));
  const QString base = folder.filePath(QStringLiteral("profile"));
  // The name is given without an extension, and the file is then looked for with .scspd added by
  // the export.
  form->ChooseExportFile = [&] { return base; };
  form->btnExport->click();
  EXPECT_TRUE(interaction.shown.empty());
  TSCSpeedFile file;
  // LoadSpeedFile returns 0 on success. Zones follow the rows, so zone 0 is the range from 2.0 to
  // 2.5 m.
  ASSERT_EQ(LoadSpeedFile(base + QStringLiteral(".scspd"), file), 0);
  ASSERT_GE(file.Zones.size(), 2);
  EXPECT_DOUBLE_EQ(file.Zones[0].From, 2.0);
  EXPECT_DOUBLE_EQ(file.Zones[0].To, 2.5);
  EXPECT_DOUBLE_EQ(file.Zones[0].Speed, 150.0);
  EXPECT_DOUBLE_EQ(file.Zones[1].Speed, 250.0);
}

TEST_F(ResultForm, AnExportThatCannotBeWrittenSaysWhy)
{
  TfrmResult *form = RunResult();
  form->FinishEdit(0, 2, QStringLiteral("150"));
  // A file stands where the folder should be.
  const QString blocker = folder.filePath(QStringLiteral("blocked"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a folder");
  }
  // The path leads through a plain file, so the export cannot create anything there, and exactly
  // one message has to tell the user.
  form->ChooseExportFile = [&] { return blocker + QStringLiteral("/profile.scspd"); };
  form->btnExport->click();
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_FALSE(interaction.shown[0].text.isEmpty());
}

} // namespace
