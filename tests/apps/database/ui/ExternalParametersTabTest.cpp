// The hole editor's external parameters as a user edits them: the readings grid and its chart, the
// readings that belong to samples, the write-back, and the parameters added and deleted; then the
// tab inside the hole editor, saved to the database.
#include "ExternalParametersTab.h"
#include "../../../db/access/HoleStorageFixture.h"
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "ChartView.h"
#include "ModalAnswer.h"
#include "StartedBrevand.h"
#include "TabulonConfig.h"
#include "UserLayersTab.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Puts a hole's external parameters through their editing tab, first as a bare widget on holes
// built in memory, then inside the hole form of a started program. Edits go into grid cells and
// the chart series follows at once, while the readings are compared after SaveParameter(), a
// change of page, a save or the definitions command has copied the grid into them. The bare tab
// gets a raw pointer to a hole the test owns, whereas the form takes ownership. Answers to
// questions and dialogs are set up before the click that raises them.
QString cell(const QTableWidget *grid, int row, int column)
{
  // QTableWidget returns null for a cell that never got an item. The marker keeps that case apart
  // from an item whose text is empty.
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text() : QString("<none>");
}

QStringList headers(const QTableWidget *grid)
{
  QStringList out;
  // Needs a header item in every column, since the text is read straight from the returned
  // pointer.
  for (int c = 0; c < grid->columnCount(); ++c)
    out << grid->horizontalHeaderItem(c)->text();
  return out;
}

// Types into a cell as the grid's editor does.
void type(QTableWidget *grid, int row, int column, const QString &text)
{
  // The row becomes current before the text changes, as it would after a user's click. setText()
  // then makes the table emit itemChanged. The cell must already have an item.
  grid->setCurrentCell(row, column);
  grid->item(row, column)->setText(text);
}

// Tests get a new tab each time. The tab and the parameters built here look at the same property
// definitions, so a test changes a parameter's kind by writing to the definition.
class ExternalParametersTabTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    // Qt cannot construct a widget before the application object exists, so this precedes the tab.
    WidgetTestApp();
    HoleDatabase::SetUp();
    sources.Config = &config;
    sources.Definitions = &world.Properties;
    // A raw pointer into the property list, which keeps ownership. It is the definition behind the
    // readings that holeWith() builds.
    liquidLimit = world.Properties.GetPropertyByID(43);
    // Built last, when the sources already point at the configuration and the property list.
    tab = std::make_unique<TExternalParametersTab>(sources);
  }
  void TearDown() override
  {
    // The tab goes while the objects its sources point at are still there.
    tab.reset();
    HoleDatabase::TearDown();
  }

  // The liquid limit with readings (depth, depth to, value in the display unit).
  std::unique_ptr<THole> holeWith(const std::vector<std::array<double, 3>> &readings)
  {
    auto hole = world.EmptyHole(standards);
    hole->HoleName()->SetValue("P-1");
    hole->ProjectID = 3;
    TParameter *parameter = hole->Params.AddParameter(liquidLimit);
    // A depth to of NAN makes a reading without an end, as the tests of point readings pass it.
    for (const auto &[depth, depthTo, value] : readings) {
      auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
      reading->NativeDepth = depth;
      reading->NativeDepthTo = depthTo;
      // SetValue() takes the display unit, while the two depths above are written to the native
      // fields directly.
      reading->SetValue(value);
      // Ownership moves to the parameter here, so the reading is filled in first.
      parameter->AddValue(std::move(reading));
    }
    return hole;
  }
  QStringList shown() const
  {
    // Messages pile up until interaction.shown is cleared. Comparing with a list of one text
    // therefore also proves that nothing else was shown.
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }

  std::vector<int> standards{1, 2};
  TTabulonConfig config;
  THoleEditorSources sources;
  TPropertyDefinition *liquidLimit = nullptr;
  // Declared after the configuration and the sources, so it is also destroyed before them.
  std::unique_ptr<TExternalParametersTab> tab;
};

TEST_P(ExternalParametersTabTest, AnIntervalParameterShowsDepthToAndDrawsEachIntervalApart)
{
  // 3 gives the grid with a depth to column, 1 further down the grid without it. It is set before
  // SetHole() so that the first load already sees it.
  liquidLimit->NumericParameterType = 3;
  auto hole = holeWith({{1.0, 2.0, 15}, {2.0, 3.0, 20}});
  tab->SetHole(hole.get());
  // Asked of the parameter instead of written out, so the expected captions follow the display
  // unit in use.
  const QString unit = hole->Params.Get(0)->DisplayUnitName();
  EXPECT_EQ(headers(tab->Grid()), (QStringList{"Depth", "Depth to", "Values [" + unit + "]"}));
  EXPECT_EQ(tab->ChartTitle(), "Parameter: Liquid limit [" + unit + "]");
  ASSERT_EQ(tab->Grid()->rowCount(), 2);
  EXPECT_EQ(cell(tab->Grid(), 0, 0) + " " + cell(tab->Grid(), 0, 1) + " " + cell(tab->Grid(), 0, 2),
            "1 2 15");

  const TChartSeries &series = tab->Series();
  // Each interval gives four points at its value. {1, 2, 15} becomes X 15 four times and Y 1, 1,
  // 2, 2, and only the middle two are drawn: a vertical line from 1 to 2 m.
  EXPECT_EQ(series.X, (std::vector<double>{15, 15, 15, 15, 20, 20, 20, 20}));
  EXPECT_EQ(series.Y, (std::vector<double>{1, 1, 2, 2, 2, 2, 3, 3}));
  // The null points cut the line between intervals, so the two never join at 2 m.
  EXPECT_EQ(series.Null, (std::vector<char>{1, 0, 0, 1, 1, 0, 0, 1}));

  // A depth to typed into the grid moves the segment's end at once; a row without it draws nothing.
  type(tab->Grid(), 0, 1, "1.5");
  // Index 2 is the drawn lower end of the first interval; index 3 is the null point that closes
  // it.
  EXPECT_EQ(tab->Series().Y[2], 1.5);
  type(tab->Grid(), 1, 1, "");
  // Eight points become four, because the second interval loses its null points along with its
  // line.
  EXPECT_EQ(tab->Series().Count(), 4);

  // A point parameter has two columns and one point per reading.
  liquidLimit->NumericParameterType = 1;
  // The kind was written straight to the definition, so the parameter is loaded again before the
  // columns are looked at. The depth to emptied above no longer matters: both readings have a
  // depth and a value, and both are drawn.
  tab->LoadParameter(0);
  EXPECT_EQ(headers(tab->Grid()), (QStringList{"Depth", "Values [" + unit + "]"}));
  EXPECT_EQ(tab->Series().X, (std::vector<double>{15, 20}));
  EXPECT_EQ(tab->Series().Y, (std::vector<double>{1, 2}));
}

TEST_P(ExternalParametersTabTest, AReadingOfASampleCanBeNeitherEditedNorDeleted)
{
  auto hole = fullHole(); // the liquid limit's reading at 3 m is taken on the sample
  tab->SetHole(hole.get());
  TParameter *parameter = hole->Params.Get(0);
  QTableWidget *grid = tab->Grid();
  ASSERT_EQ(grid->rowCount(), 2);
  // Everything below relies on row 1 being the sample's reading and row 0 being a free one, so the
  // test stops here if the order differs.
  ASSERT_FALSE(tab->ReadingOfRow(1)->SampleGuid.isNull());
  for (int column = 0; column < grid->columnCount(); ++column) {
    EXPECT_TRUE(grid->item(0, column)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(1, column)->flags() & Qt::ItemIsEditable);
  }

  // The delete button works on the current row.
  grid->setCurrentCell(1, 0);
  QTest::mouseClick(tab->DeleteRowButton(), Qt::LeftButton);
  EXPECT_EQ(shown(),
            QStringList{"Cannot delete value linked to sample. Please remove this value on \"Sample\" tab"});
  EXPECT_EQ(parameter->Count(), 2);
  EXPECT_EQ(grid->rowCount(), 2);
  // With true as the first argument the refusal is only the returned false. The list still holds
  // the single message from the click.
  EXPECT_FALSE(tab->DeleteParameterValue(true, 1));
  EXPECT_EQ(interaction.shown.size(), 1u) << "silent";

  grid->setCurrentCell(0, 0);
  QTest::mouseClick(tab->DeleteRowButton(), Qt::LeftButton);
  ASSERT_EQ(parameter->Count(), 1);
  // The reading left over is the sample's, which shows that the free one was removed. Reading,
  // grid row and chart point have to go together, leaving one of each.
  EXPECT_FALSE(parameter->Get(0)->SampleGuid.isNull());
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(tab->Series().Count(), 1);
}

TEST_P(ExternalParametersTabTest, TheWriteBackDropsEmptyRowsAndKeepsAValueWithoutDepth)
{
  auto hole = holeWith({{1.0, NAN, 10}, {3.0, NAN, 30}});
  // Saved once before the edits, so the second save works on a hole whose two readings are already
  // stored.
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  tab->SetHole(hole.get());
  TParameter *parameter = hole->Params.Get(0);
  QTableWidget *grid = tab->Grid();

  QTest::mouseClick(tab->AppendRowButton(), Qt::LeftButton); // left empty
  grid->setCurrentCell(0, 0);
  // Inserts below row 0. The grid now holds 1 m, the new row, 3 m and the empty appended row.
  QTest::mouseClick(tab->InsertAfterButton(), Qt::LeftButton);
  ASSERT_EQ(grid->rowCount(), 4);
  // Both buttons create a reading at once, so the parameter counts four before anything is written
  // back.
  ASSERT_EQ(parameter->Count(), 4);
  EXPECT_EQ(grid->currentRow(), 1);
  // Text that is no number leaves the depth missing. The row still has a value, and that is enough
  // to keep it.
  type(grid, 1, 0, "two metres");
  type(grid, 1, 1, "5");
  type(grid, 0, 1, "12.5");

  tab->SaveParameter();
  ASSERT_EQ(parameter->Count(), 3);
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_DOUBLE_EQ(parameter->Get(0)->Value(), 12.5);
  // Grid order and parameter order differ: the reading typed into row 1 is the parameter's third.
  // ReadingOfRow() has to bridge the two, also after the empty row has been dropped.
  const TParamValue *withoutDepth = parameter->Get(2);
  EXPECT_TRUE(std::isnan(withoutDepth->NativeDepth));
  EXPECT_DOUBLE_EQ(withoutDepth->Value(), 5);
  EXPECT_EQ(tab->ReadingOfRow(1), withoutDepth) << "the rows keep their readings";

  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // Loading into a new hole makes sure the comparison sees what the database holds and not what is
  // still in memory.
  auto loaded = world.EmptyHole(standards);
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, false, true));
  ASSERT_EQ(loaded->Params.Count(), 1);
  QStringList readings;
  for (int i = 0; i < loaded->Params.Get(0)->Count(); ++i) {
    const TParamValue *r = loaded->Params.Get(0)->Get(i);
    readings << QString::number(r->NativeDepth, 'g', 10) + " = " + QString::number(r->Value(), 'g', 10);
  }
  // Sorted as text, so the order in which the readings are loaded does not matter. A missing depth
  // prints as "nan" and sorts after the digits.
  readings.sort();
  EXPECT_EQ(readings, (QStringList{"1 = 12.5", "3 = 30", "nan = 5"}));
}

TEST_P(ExternalParametersTabTest, UntouchedReadingsKeepTheirExactValues)
{
  auto hole = holeWith({{1.23456789012345678, NAN, 1.0 / 3.0}});
  hole->Z()->SetFloatValue(100.3);
  // Depths are now shown as levels below Z: 100.3 - 1.23456789 gives the 99.06543 expected in the
  // cell.
  hole->DepthInReference = true;
  TParamValue *reading = hole->Params.Get(0)->Get(0);
  // Taken from the reading and not from the literals, because SetValue() may have converted the
  // value to its native unit.
  const double depth = reading->NativeDepth, value = reading->NativeValue;
  tab->SetHole(hole.get());
  EXPECT_EQ(cell(tab->Grid(), 0, 0).left(8), "99.06543");
  tab->SaveParameter();
  // EXPECT_EQ is deliberate. Converting the shown level back to a depth could change the last
  // digits, which EXPECT_DOUBLE_EQ would let pass.
  EXPECT_EQ(reading->NativeDepth, depth);
  EXPECT_EQ(reading->NativeValue, value);
}

TEST_P(ExternalParametersTabTest, SortingByEitherColumnPutsRowsWithoutANumberFirst)
{
  auto hole = holeWith({{3.0, NAN, 10}, {1.0, NAN, 30}});
  tab->SetHole(hole.get());
  QTableWidget *grid = tab->Grid();
  QTest::mouseClick(tab->AppendRowButton(), Qt::LeftButton);
  type(grid, 2, 0, "2");
  type(grid, 2, 1, "20");
  QTest::mouseClick(tab->AppendRowButton(), Qt::LeftButton);
  // Only a value is typed, so this is the row without a depth that has to come first when sorting
  // by depth.
  type(grid, 3, 1, "5");
  auto column = [grid](int c) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
      texts << cell(grid, row, c);
    return texts.join(',');
  };
  QTest::mouseClick(tab->SortButton(), Qt::LeftButton);
  EXPECT_EQ(column(0), ",1,2,3");
  EXPECT_EQ(column(1), "5,30,20,10");
  // A header view receives its mouse events on the viewport. The point lies 5 pixels inside the
  // second section, so the click sorts by value.
  QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
  // 5 comes before 10 only when the cells compare as numbers; as text it would come last.
  EXPECT_EQ(column(1), "5,10,20,30");

  // The rows took their readings along: writing back stores what each row shows.
  tab->SaveParameter();
  TParameter *parameter = hole->Params.Get(0);
  for (int row = 0; row < grid->rowCount(); ++row)
    EXPECT_DOUBLE_EQ(tab->ReadingOfRow(row)->Value(), cell(grid, row, 1).toDouble());
  EXPECT_EQ(parameter->Count(), 4);
}

TEST_P(ExternalParametersTabTest, DeletingAParameterAsksTheRightQuestionAndCleansTheSamples)
{
  // The question depends on whether any reading of the parameter is linked to a sample; the
  // deletion itself must end the same way in both cases.
  const struct {
    bool linked;
    const char *question;
  } cases[] = {
      {true, "Corresponding soil sample characteristics will be removed in consequence of removing that "
             "parameter. Continue?"},
      {false, "All values corresponding to parameter Liquid limit will be removed. Continue?"},
  };
  for (const auto &c : cases) {
    auto hole = fullHole();
    // In fullHole() the second reading is the sample's. Clearing its link is enough to get the
    // other question.
    if (!c.linked)
      hole->Params.Get(0)->Get(1)->SampleGuid = QUuid();
    hole->SelectedSample = 0;
    int reloads = 0;
    tab->OnReloadSample = [&reloads] { ++reloads; };
    tab->SetHole(hole.get());
    // Both cases share one tab and one message list, so messages of the previous case are dropped.
    interaction.shown.clear();

    interaction.queueAnswer(ui::No);
    QTest::mouseClick(tab->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{c.question});
    EXPECT_EQ(hole->Params.Count(), 1);

    interaction.queueAnswer(ui::Yes);
    QTest::mouseClick(tab->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(hole->Params.Count(), 0);
    EXPECT_EQ(hole->Samples.Sample(0)->Values.Count(), 0) << "the sample lost its liquid limit";
    EXPECT_EQ(hole->SelectedParameter, -1);
    EXPECT_EQ(tab->ParameterList()->count(), 0);
    EXPECT_EQ(tab->Grid()->rowCount(), 0);
    EXPECT_EQ(tab->Series().Count(), 0);
    EXPECT_FALSE(tab->ParameterPanel()->isEnabled());
    // The counter runs from before SetHole() through the No and the Yes, and one reload may come
    // out of all of them.
    EXPECT_EQ(reloads, 1);
    // The hole is destroyed at the end of this pass while the tab lives on, so the tab has to let
    // go of it first.
    tab->SetHole(nullptr);
  }
}

TEST_P(ExternalParametersTabTest, AnAddedParameterIsListedSelectedAndReadyForReadings)
{
  // The range up to 45 and the step of 5 come back below as the maximum and the increment of the
  // chart's top axis.
  world.Properties.Append(std::make_unique<TPropertyDefinition>(9500, "Friction angle", "phi", lptNumber,
                                                                nullptr, nullptr, 0.0, 45.0, 5.0, 2, false,
                                                                TDBDataTypes{dtSamples, dtExternals}));
  config.LayerPropertiesFavoritiesList.Add(9500);
  auto hole = world.EmptyHole(standards);
  tab->SetHole(hole.get());
  EXPECT_FALSE(tab->ParameterPanel()->isEnabled());

  // Set up before the click, which does not return until the modal dialog is closed.
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmSelectParameterToAdd *>(d);
    // Matching the start of the text lets an entry carry more than the name. If nothing matched,
    // findText() would return -1 and no entry would be selected.
    form->ParametersBox()->setCurrentIndex(
        form->ParametersBox()->findText("Friction angle", Qt::MatchStartsWith));
    form->Confirm();
  });
  QTest::mouseClick(tab->AddButton(), Qt::LeftButton);
  ASSERT_EQ(hole->Params.Count(), 1);
  EXPECT_EQ(hole->Params.Get(0)->ID(), 9500);
  EXPECT_EQ(hole->SelectedParameter, 0);
  ASSERT_EQ(tab->ParameterList()->count(), 1);
  EXPECT_EQ(tab->ParameterList()->currentRow(), 0);
  EXPECT_TRUE(tab->ParameterPanel()->isEnabled());
  EXPECT_EQ(tab->Grid()->rowCount(), 0);
  EXPECT_EQ(tab->Chart()->Pane(0).TopAxis.Maximum, 45.0);
  EXPECT_EQ(tab->Chart()->Pane(0).TopAxis.Increment, 5.0);

  QTest::mouseClick(tab->AppendRowButton(), Qt::LeftButton);
  type(tab->Grid(), 0, 0, "2");
  type(tab->Grid(), 0, 1, "31");
  tab->SaveParameter();
  ASSERT_EQ(hole->Params.Get(0)->Count(), 1);
  EXPECT_DOUBLE_EQ(hole->Params.Get(0)->Get(0)->Value(), 31);

  // Cancel adds nothing.
  WhenModal([](QDialog *d) { d->reject(); });
  QTest::mouseClick(tab->AddButton(), Qt::LeftButton);
  EXPECT_EQ(hole->Params.Count(), 1);
}

// TEST_P bodies run only when an instantiation supplies their parameter; this one does so for each
// backend.
INSTANTIATE_ON_BOTH_BACKENDS(ExternalParametersTabTest);

// The two tabs inside the hole editor of the started program, over its own database.
class HoleEditorParameterTabs : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    // A failed ASSERT leaves only the function it stands in. The wrapper makes SetUp() stop too
    // when the program does not start.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    TDatabaseProject *project = AddStoredProject(*session, "Harbour");
    projectID = project->ID;
    holeID = AddStoredHole(*session, project, "H-7", {{0, 2}, {2, 5}});
    std::unique_ptr<THole> hole = session->OpenHole(holeID, projectID);
    ASSERT_TRUE(hole);
    TParameter *parameter = hole->Params.AddParameter(session->Model().LayerProperties->GetPropertyByID(43));
    // The reading is added to the opened hole and not saved here. Finding it in the database later
    // proves that the form's save wrote it.
    auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
    reading->NativeDepth = 1;
    reading->SetValue(10);
    parameter->AddValue(std::move(reading));
    form = std::make_unique<TfrmBrevandHoleForm>(*session);
    form->SetHole(std::move(hole));
  }
  void TearDown() override
  {
    // The form was built on the session, so it goes before the running program does.
    form.reset();
    run.reset();
  }
  std::unique_ptr<THole> stored()
  {
    std::unique_ptr<THole> hole = session->NewHole(projectID);
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // one.
    EXPECT_TRUE(session->Module().LoadHoleFromDatabase(hole.get(), holeID, false, true));
    return hole;
  }

  std::unique_ptr<TfrmBrevandHoleForm> form;
  int projectID = -1, holeID = -1;
};

TEST_F(HoleEditorParameterTabs, EditsOfBothTabsReachTheDatabaseThroughTheSave)
{
  QTabWidget *pages = form->PageControl();
  EXPECT_TRUE(pages->isTabEnabled(2));
  EXPECT_TRUE(pages->isTabEnabled(3));
  TExternalParametersTab *parameters = form->ExternalParametersTab();
  ASSERT_EQ(parameters->ParameterList()->count(), 1);
  EXPECT_EQ(form->Hole()->SelectedParameter, 0);

  pages->setCurrentIndex(2);
  type(parameters->Grid(), 0, 1, "12");
  // Leaving the tab writes the grid back.
  pages->setCurrentIndex(3);
  EXPECT_DOUBLE_EQ(form->Hole()->Params.Get(0)->Get(0)->Value(), 12);
  TUserLayersTab *userLayers = form->UserLayersTab();
  ASSERT_EQ(userLayers->SoilProfileList()->count(), 2);
  // The list shows the two stored layers, 0 to 2 and 2 to 5, so the second entry begins with the
  // roof at 2 m.
  EXPECT_TRUE(userLayers->SoilProfileList()->item(1)->text().startsWith("2.00"))
      << userLayers->SoilProfileList()->item(1)->text().toStdString();

  // The seeded dictionary has a group per level: every level takes rows.
  for (int page = 0; page < 3; ++page) {
    // The button adds its row to the page in view, so the page is switched first. Pages count from
    // 0 and levels from 1: page 0 fills level 1 with 0.5 to 1.5, page 2 fills level 3 with 0.5 to
    // 3.5.
    userLayers->Pages()->setCurrentIndex(page);
    QTest::mouseClick(userLayers->AddRowButton(), Qt::LeftButton);
    type(userLayers->Grid(page + 1), 0, TUserLayersTab::colRoof, "0.5");
    type(userLayers->Grid(page + 1), 0, TUserLayersTab::colFloor, QString::number(page + 1.5));
  }
  // A typed value is written back by the save itself, too.
  pages->setCurrentIndex(2);
  type(parameters->Grid(), 0, 0, "1.25");
  ASSERT_TRUE(form->SaveHole(true)) << (user.shown.empty() ? "" : user.shown.back().text.toStdString());

  auto hole = stored();
  ASSERT_EQ(hole->Params.Count(), 1);
  ASSERT_EQ(hole->Params.Get(0)->Count(), 1);
  EXPECT_DOUBLE_EQ(hole->Params.Get(0)->Get(0)->Depth(), 1.25);
  EXPECT_DOUBLE_EQ(hole->Params.Get(0)->Get(0)->Value(), 12);
  for (int level = 1; level <= 3; ++level) {
    ASSERT_EQ(hole->UserLayers.GetUserLayersByLevel(level)->Count(), 1) << level;
    EXPECT_DOUBLE_EQ(hole->UserLayers.GetUserLayersByLevel(level)->Get(0)->DepthTo(), level + 0.5);
  }
}

TEST_F(HoleEditorParameterTabs, AFailedCheckShowsTheUserLayersAsTheCheckLeftThem)
{
  TUserLayersTab *userLayers = form->UserLayersTab();
  TUserLayers *layers = form->Hole()->UserLayers.GetUserLayersByLevel(1);
  // Added in the wrong order and overlapping: sorted by roof, the layer from 0 to 3.5 runs past
  // the 3.0 where the next one starts.
  for (auto [roof, floor] : {std::pair{3.0, 4.0}, std::pair{0.0, 3.5}}) {
    TUserLayer *layer = layers->AddLayer();
    layer->SetDepthFrom(roof);
    layer->SetDepthTo(floor);
  }
  // The layers were added to the hole behind the grids' back, so the grids are refilled by hand.
  // The assertion after it fixes the unsorted starting order.
  userLayers->UpdateUserLayerGrids();
  ASSERT_EQ(cell(userLayers->Grid(1), 0, 0), "3.00");
  EXPECT_FALSE(form->SaveHole(false));
  QStringList texts;
  for (const auto &s : user.shown)
    texts << s.text;
  EXPECT_TRUE(texts.contains("Overlap is detected. Layers no.: 1 and 2")) << texts.join('|').toStdString();
  // The check has sorted the layers, and the layer numbers in its message refer to that order. The
  // grid must show it too, even though the save failed.
  EXPECT_EQ(cell(userLayers->Grid(1), 0, 0), "0.00");
  EXPECT_EQ(cell(userLayers->Grid(1), 1, 0), "3.00");
}

TEST_F(HoleEditorParameterTabs, EditingTheDefinitionsWritesBackAndReloadsTheOpenEditors)
{
  TfrmBrevandMain *window = run->Window();
  std::unique_ptr<THole> hole = session->NewHole(projectID);
  TParameter *parameter = hole->Params.AddParameter(session->Model().LayerProperties->GetPropertyByID(43));
  // A reading without depth or value, there to give the grid a row to type into.
  parameter->AddValue(std::make_unique<TParamValue>(QUuid(), parameter, hole.get()));
  ASSERT_TRUE(window->CreateHoleForm(std::move(hole)));
  TfrmBrevandHoleForm *editor = window->GetActiveHoleForm();
  ASSERT_NE(editor, nullptr);
  QTableWidget *grid = editor->ExternalParametersTab()->Grid();
  ASSERT_EQ(grid->rowCount(), 1);
  type(grid, 0, 0, "2.5");
  type(grid, 0, 1, "42");

  // The definitions dialog is cancelled, yet the typed cells must still reach the hole.
  WhenModal([](QDialog *d) { d->reject(); });
  window->Action("miParameterDefinitions")->trigger();
  const TParamValue *reading = editor->Hole()->Params.Get(0)->Get(0);
  EXPECT_DOUBLE_EQ(reading->Depth(), 2.5);
  EXPECT_DOUBLE_EQ(reading->Value(), 42);
  ASSERT_EQ(grid->rowCount(), 1);
  // Reloading without writing back first would refill the grid from the empty reading and lose
  // both 2.5 and 42.
  EXPECT_EQ(cell(grid, 0, 1), "42");
  EXPECT_EQ(editor->ExternalParametersTab()->ReadingOfRow(0), reading);
}

} // namespace
