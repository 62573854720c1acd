// The samples tab of the hole editor on a hole read from the database: samples added, copied,
// refused, sorted and deleted with their mirrored readings, sieve analyses judged on save, rolling
// tests, and what the database holds after the hole is stored again.
#include "SamplesTab.h"
#include "../../../db/access/HoleStorageFixture.h"
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "CPTHeaderFrame.h"
#include "DialogAnswers.h"
#include "SieveAnalysisFrame.h"
#include "TabulonConfig.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

// Every test starts from a hole that was stored and read back, so the tab works on what the
// database returns and not on the objects the test world built. The tab and the context hold plain
// pointers into this fixture. The members are therefore ordered so that the hole, the
// configuration and the sources outlive the tab.
class SamplesTabTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    // Qt needs an application object before the first widget is constructed, so this comes ahead
    // of the tab.
    WidgetTestApp();
    HoleDatabase::SetUp();
    // The context is global and may carry state from another test. It is cleared first and then
    // given only the sieve sets of this world.
    SieveAnalysisContext() = TSieveAnalysisContext();
    SieveAnalysisContext().SieveSets = &world.SieveSets;
    // The sources take addresses, not copies. A test can therefore change config after the tab was
    // built, as the sieve test does with IgnoreSieveSumError, and the tab sees it.
    sources = {&config, &world.Properties, &testTypes, &world.SieveSets};
    // B-1 with its sample at 1.5 m (liquid limit 5, mirrored by a reading), two analyses and two
    // rolling tests, stored and read back as the editor gets it.
    auto stored = fullHole();
    // A fatal failure here skips the test body, but TearDown still runs. That is harmless to the
    // tab, since resetting an empty pointer does nothing.
    ASSERT_TRUE(module->SaveHoleToDatabase(stored.get())) << module->LastSaveError.toStdString();
    holeID = stored->HoleID;
    hole = load();
    tab = std::make_unique<TframeSamplesTab>(sources);
    tab->resize(1200, 800);
    tab->show();
    // The tab gets a raw pointer while the fixture keeps ownership, so the hole must stay alive
    // until the tab is filled with another one or destroyed.
    tab->FillHole(hole.get());
  }
  void TearDown() override
  {
    // The tab goes first, while the context and the hole it uses still exist. The context is
    // cleared next, because it points into the world of this fixture.
    tab.reset();
    SieveAnalysisContext() = TSieveAnalysisContext();
    HoleDatabase::TearDown();
  }
  // Reads the hole stored under holeID into a new empty hole. Each call gives separate objects, so
  // a reloaded sample must be compared by GUID or by value, never by pointer. The check is an
  // EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  std::unique_ptr<THole> load()
  {
    auto loaded = world.EmptyHole(standards);
    EXPECT_TRUE(module->LoadHoleFromDatabase(loaded.get(), holeID, false, true));
    return loaded;
  }
  // Stores the edited hole and reads it back.
  std::unique_ptr<THole> storeAndReload()
  {
    EXPECT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
    return load();
  }
  // Types into the depth row of the header, found by field ID 2, and saves nothing itself: the
  // tests then leave or save the sample to have the depth judged. A failed ASSERT returns from
  // this helper only, and the calling test goes on.
  void typeDepth(const QString &text)
  {
    QTreeWidgetItem *row = tab->SampleHeader()->RowOf(2);
    ASSERT_NE(row, nullptr);
    row->setText(TframeCPTHeader::colValue, text);
  }
  // A table cell that was never filled has no item and item() returns null, so one is created
  // before the text is set. Setting the text on the item notifies the tab in the same way as a
  // finished edit.
  void typeCell(QTableWidget *grid, int row, int column, const QString &text)
  {
    if (!grid->item(row, column))
      grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
  }
  // Gives a null string when nothing was shown, so that a missing message fails the comparison
  // instead of reading the back of an empty list.
  QString lastShown() const { return interaction.shown.empty() ? QString() : interaction.shown.back().text; }
  // Looks the parameter up in the current hole on each call, so it stays right after a test has
  // replaced the hole.
  TParameter *liquidLimit() const { return hole->Params.GetParameterByID(43); }
  // Collects the liquid limit readings linked to a sample by comparing GUIDs, in the order the
  // parameter holds them. The result is empty when none is linked. The pointers belong to the hole
  // and end with their readings, so call it again after a deletion.
  std::vector<const TParamValue *> readingsOf(const TSample *sample) const
  {
    std::vector<const TParamValue *> out;
    for (int i = 0; i < liquidLimit()->Count(); ++i)
      if (liquidLimit()->Get(i)->SampleGuid == sample->Guid())
        out.push_back(liquidLimit()->Get(i));
    return out;
  }

  TTabulonConfig config;
  THoleEditorSources sources;
  std::vector<int> standards{1, 2};
  // Stays -1 until SetUp has stored the hole; load() depends on it.
  int holeID = -1;
  std::unique_ptr<THole> hole;
  std::unique_ptr<TframeSamplesTab> tab;
};

// One hole goes through adding, refusal, editing, sorting and reloading. Each part relies on the
// order and the selection the part before left behind, so steps cannot be moved on their own.
TEST_P(SamplesTabTest, ASecondSampleCopiesTheParametersIsRefusedAtADoubleDepthAndIsSortedWhenSaved)
{
  ASSERT_EQ(tab->SampleList()->count(), 1);
  EXPECT_EQ(hole->SelectedSample, 0);
  EXPECT_EQ(tab->SampleList()->item(0)->text(), QString(",  2[m]")) << "1.5 m as %2.f, then the unit";
  ASSERT_EQ(tab->ValuesGrid()->rowCount(), 1);
  EXPECT_EQ(tab->ValuesGrid()->item(0, TframeSamplesTab::colValue)->text(), "5");
  TSample *first = hole->Samples.Sample(0);

  // The expectations on the copied list below hold only with this box checked, hence the ASSERT on
  // its initial state.
  ASSERT_TRUE(tab->CopyParametersBox()->isChecked());
  QTest::mouseClick(tab->AddSampleButton(), Qt::LeftButton);
  ASSERT_EQ(hole->Samples.Count(), 2);
  TSample *second = hole->Samples.Sample(1);
  EXPECT_EQ(hole->SelectedSample, 1);
  EXPECT_EQ(tab->SampleList()->currentRow(), 1);
  // Only the two ends of the line are compared; the depth text of the new sample is left open.
  EXPECT_TRUE(tab->SampleList()->item(1)->text().startsWith(";  "))
      << tab->SampleList()->item(1)->text().toStdString();
  EXPECT_TRUE(tab->SampleList()->item(1)->text().endsWith(" [m]"));
  // The list of the sample before, with empty values, each mirrored by an empty linked reading.
  ASSERT_EQ(second->Values.Count(), 1);
  // The link must be the hole's own parameter object, not an equal one, because the mirrored
  // readings are looked up in that object.
  EXPECT_EQ(second->Values.Get(0)->ParameterLink, liquidLimit());
  EXPECT_TRUE(std::isnan(second->Values.Get(0)->NativeValue));
  ASSERT_EQ(readingsOf(second).size(), 1u);
  EXPECT_TRUE(std::isnan(readingsOf(second)[0]->NativeValue));
  EXPECT_EQ(tab->ValuesGrid()->rowCount(), 1);
  EXPECT_EQ(tab->ValuesGrid()->item(0, TframeSamplesTab::colValue)->text(), "");

  // The first sample's depth: refused, and the new sample stays selected.
  typeDepth("1.5");
  // Choosing another row first saves the sample being left. The refusal has to undo the choice as
  // well, which is why both the selected index and the list row are expected to be 1 again.
  tab->SampleList()->setCurrentRow(0);
  EXPECT_TRUE(lastShown().startsWith("Sample at depth 1.5")) << lastShown().toStdString();
  EXPECT_TRUE(lastShown().endsWith(" already exists. Please enter another depth."));
  EXPECT_EQ(hole->SelectedSample, 1);
  EXPECT_EQ(tab->SampleList()->currentRow(), 1);
  // A refused save must not sort, so the new sample is still the second one.
  EXPECT_EQ(hole->Samples.Sample(1), second);

  // A value typed as text is not a number: missing, never 0. A number is stored at once.
  typeCell(tab->ValuesGrid(), 0, TframeSamplesTab::colValue, "abc");
  EXPECT_TRUE(std::isnan(second->Values.Get(0)->NativeValue));
  typeCell(tab->ValuesGrid(), 0, TframeSamplesTab::colValue, "41.5");
  EXPECT_DOUBLE_EQ(second->Values.Get(0)->NativeValue, 41.5);

  // Above the first: saved, sorted first, listed with its depth rounded; its reading follows.
  typeDepth("0.75");
  tab->SampleList()->setCurrentRow(0);
  // Leaving the new sample saves it at 0.75 m and sorts it ahead of the one at 1.5 m. Row 0 was
  // clicked while it meant the first sample, and that sample is now at index 1. The selection
  // follows the sample and not the row number.
  EXPECT_EQ(hole->Samples.Sample(0), second);
  EXPECT_EQ(hole->SelectedSample, 1);
  EXPECT_EQ(hole->ActiveSample(), first) << "the clicked sample is selected after the sorting";
  EXPECT_EQ(tab->SampleList()->item(0)->text(), QString(",  1[m]"));
  EXPECT_DOUBLE_EQ(readingsOf(second)[0]->NativeDepth, 0.75);
  EXPECT_DOUBLE_EQ(readingsOf(second)[0]->NativeValue, 41.5);

  // A refresh writes whole metres in two characters: 3.25 m is " 3".
  typeDepth("3.25");
  // The selected sample is now the first one, whose depth goes from 1.5 to 3.25 m. It stays behind
  // the one at 0.75 m, so its line is still at index 1.
  ASSERT_TRUE(tab->SaveSample());
  EXPECT_EQ(tab->SampleList()->item(1)->text(), QString(",  3[m]"));

  auto reloaded = storeAndReload();
  ASSERT_EQ(reloaded->Samples.Count(), 2);
  // The database gives the samples in the order they were first stored.
  std::vector<double> depths{reloaded->Samples.Sample(0)->Depth(), reloaded->Samples.Sample(1)->Depth()};
  std::sort(depths.begin(), depths.end());
  EXPECT_EQ(depths, (std::vector<double>{0.75, 3.25}));
  // The GUID's text contains braces, which have a meaning in a regular expression, so it is
  // escaped. Exactly one matching row shows that storing neither lost nor doubled the mirrored
  // reading.
  const QStringList rows = holetest::describe(*reloaded);
  EXPECT_TRUE(rows.filter(QRegularExpression("reading \\d+ 0.75-NaN = 41.5 sample " +
                                             QRegularExpression::escape(second->Guid().toString())))
                  .size() == 1)
      << rows.join('\n').toStdString();
}

TEST_P(SamplesTabTest, SieveAnalysesAreJudgedWhenTheSampleIsSaved)
{
  // Set explicitly, because the question about the sum appears only while this setting is off.
  config.IgnoreSieveSumError = false;
  ASSERT_EQ(tab->SievePages()->count(), 2);
  TframeSieveAnalysis *dry = tab->SieveFrame(0);
  TframeSieveAnalysis *wet = tab->SieveFrame(1);
  ASSERT_NE(dry, nullptr);
  EXPECT_EQ(tab->SievePages()->tabText(0), "dry");
  // 98 % of the dry weight on the sieves and the pan, in both analyses.
  for (TframeSieveAnalysis *frame : {dry, wet}) {
    // The pan and the three sieves give 2 + 100 + 50 + 44 = 196, which is 98 % of a dry weight of
    // 200. That is too far below 100 % to pass without a question.
    frame->edPanWeight->setText("2");
    typeCell(frame->grSieveAnalysis, 0, TframeSieveAnalysis::colWeight, "100");
    typeCell(frame->grSieveAnalysis, 1, TframeSieveAnalysis::colWeight, "50");
    typeCell(frame->grSieveAnalysis, 2, TframeSieveAnalysis::colWeight, "44");
  }
  const QString question = "Percentage of sieve analysis does not add up to 100. Sample: . Analysis: "
                           "Laboratory\nDo you want to continue?";
  // No refuses the whole save, so SaveSample returns false even though nothing else is wrong with
  // the sample.
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(tab->SaveSample());
  EXPECT_EQ(lastShown(), question);
  EXPECT_EQ(interaction.shown.back().kind, ui::MessageKind::Warning);

  // One answer for each of the two analyses. The recorded messages are cleared before the save so
  // that the count covers this save alone.
  interaction.queueAnswer(ui::Yes);
  interaction.queueAnswer(ui::Yes);
  interaction.shown.clear();
  EXPECT_TRUE(tab->SaveSample());
  EXPECT_EQ(interaction.shown.size(), 2u) << "asked once per analysis";

  // With the setting on, the sums pass without a question.
  config.IgnoreSieveSumError = true;
  interaction.shown.clear();
  EXPECT_TRUE(tab->SaveSample());
  EXPECT_TRUE(interaction.shown.empty());

  // Equal names, the case aside.
  wet->edName->setText("DRY");
  // The tab's caption follows the name field while it is edited, before anything is saved.
  EXPECT_EQ(tab->SievePages()->tabText(1), "DRY");
  // The setting silences only the question about the sum. A duplicate name is an error that
  // refuses the save without offering a choice.
  EXPECT_FALSE(tab->SaveSample());
  EXPECT_EQ(lastShown(), "Error saving sieve analysis. Sample: . Analysis: Laboratory, Reason: identifier "
                         "already exists");
  // The earlier name is put back so that the steps below do not meet the duplicate.
  wet->edName->setText("wet");

  // Cancelled: no analysis is left behind. Accepted: a page on the chosen set, remembered.
  WhenShown<TfrmAddSieveAnalysis>([](TfrmAddSieveAnalysis &dialog) { dialog.reject(); });
  // The click opens the dialog, so its handler has to be registered beforehand.
  QTest::mouseClick(tab->AddSieveButton(), Qt::LeftButton);
  TSample *sample = hole->ActiveSample();
  EXPECT_EQ(sample->SieveAnalysisList.Count(), 2);
  EXPECT_EQ(tab->SievePages()->count(), 2);
  WhenShown<TfrmAddSieveAnalysis>([](TfrmAddSieveAnalysis &dialog) {
    dialog.SetsBox()->setCurrentIndex(0);
    dialog.NameEdit()->setText("washed");
    dialog.Confirm();
  });
  QTest::mouseClick(tab->AddSieveButton(), Qt::LeftButton);
  ASSERT_EQ(sample->SieveAnalysisList.Count(), 3);
  EXPECT_EQ(sample->SieveAnalysisList.Get(2)->Name, "washed");
  // The dialog chose list index 0, and the analysis holds 1, the ID of that set. The configuration
  // remembers the same ID and not the index.
  EXPECT_EQ(sample->SieveAnalysisList.Get(2)->SieveSetID(), 1);
  EXPECT_EQ(config.LatestSieveAnalysis, 1);
  ASSERT_EQ(tab->SievePages()->count(), 3);
  EXPECT_EQ(tab->SievePages()->currentIndex(), 2);

  // Closing a page asks; No keeps it, Yes removes its analysis.
  interaction.queueAnswer(ui::No);
  // The signal is emitted directly in place of a click on the tab's close button. QTabWidget does
  // not remove a page by itself on this signal, so the page and its analysis go only if the tab's
  // handler removes them.
  emit tab->SievePages()->tabCloseRequested(1);
  EXPECT_EQ(lastShown(), "You are going to remove sieve analysis from sample. Are you sure to continue?");
  EXPECT_EQ(sample->SieveAnalysisList.Count(), 3);
  interaction.queueAnswer(ui::Yes);
  emit tab->SievePages()->tabCloseRequested(1);
  ASSERT_EQ(sample->SieveAnalysisList.Count(), 2);
  // With the middle analysis gone, the added one moves from index 2 to 1, in the list as on the
  // pages.
  EXPECT_EQ(sample->SieveAnalysisList.Get(1)->Name, "washed");
  EXPECT_EQ(tab->SievePages()->count(), 2);

  // The new analysis is still empty: its dry weight refuses the save until it is given.
  EXPECT_FALSE(tab->SaveSample());
  EXPECT_EQ(lastShown(), "Error saving sieve analysis. Sample: . Analysis: Laboratory, Reason: invalid sieve "
                         "sample weight");
}

// New tests live in the grid until a save succeeds. The hole keeps its own list meanwhile, and
// that is what makes a refused save harmless.
TEST_P(SamplesTabTest, RollingTestsAreNumberedCheckedAndStored)
{
  ASSERT_EQ(tab->RollingGrid()->rowCount(), 2);
  EXPECT_TRUE(tab->DeleteRollingButton()->isEnabled());
  QTest::mouseClick(tab->AddRollingButton(), Qt::LeftButton);
  ASSERT_EQ(tab->RollingGrid()->rowCount(), 3);
  // The number shown is the row index plus one, so the new row 2 is test 3.
  EXPECT_EQ(tab->RollingGrid()->item(2, TframeSamplesTab::colRollingNo)->text(), "3");

  // A rolling value has to be a whole number above zero. Empty, text, zero, negative and
  // fractional entries are each refused with the number of the offending row.
  for (const QString &bad : {"", "abc", "0", "-2", "2.5"}) {
    typeCell(tab->RollingGrid(), 2, TframeSamplesTab::colRollingValue, bad);
    EXPECT_FALSE(tab->SaveSample()) << bad.toStdString();
    EXPECT_EQ(lastShown(), "Invalid rolling test value. Test no 3") << bad.toStdString();
  }
  EXPECT_EQ(hole->ActiveSample()->Rollings.size(), 2u) << "a refused save leaves the tests as they were";
  typeCell(tab->RollingGrid(), 2, TframeSamplesTab::colRollingValue, "6");
  typeCell(tab->RollingGrid(), 2, TframeSamplesTab::colRollingComment, "dry crumbs");

  // The current row decides which test is deleted. Row 0 is asked about as test 1.
  tab->RollingGrid()->setCurrentCell(0, 1);
  interaction.queueAnswer(ui::Yes);
  QTest::mouseClick(tab->DeleteRollingButton(), Qt::LeftButton);
  EXPECT_EQ(lastShown(), "Rolling test no 1 will be removed. Continue?");
  ASSERT_EQ(tab->RollingGrid()->rowCount(), 2);
  // The remaining rows are numbered afresh from 1, so the former tests 2 and 3 become 1 and 2.
  EXPECT_EQ(tab->RollingGrid()->item(0, TframeSamplesTab::colRollingNo)->text(), "1");
  EXPECT_EQ(tab->RollingGrid()->item(1, TframeSamplesTab::colRollingNo)->text(), "2");
  ASSERT_TRUE(tab->SaveSample());

  // The reloaded hole is a temporary that lives until the end of this statement, which is enough
  // because describe returns its own list of strings. The rows left are the second stored test
  // with 4 and the added one with 6.
  const QStringList rows = holetest::describe(*storeAndReload());
  EXPECT_EQ(rows.filter("rolling"), (QStringList{"  rolling 4 ''", "  rolling 6 'dry crumbs'"}));
}

TEST_P(SamplesTabTest, DeletingKeepsTheReadingsUnlinkedOrRemovesThem)
{
  // The first choice of the dialog keeps, the second removes.
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    // Each pass stores a hole of its own, because the deletion in the first pass takes away the
    // sample the second one needs.
    auto stored = fullHole();
    ASSERT_TRUE(module->SaveHoleToDatabase(stored.get()));
    holeID = stored->HoleID;
    auto next = load();
    // The tab is given the new hole before the assignment below destroys the old one. In the other
    // order the tab would hold a dangling pointer in between. Moving the unique_ptr does not
    // change the address the tab has received.
    tab->FillHole(next.get());
    hole = std::move(next);
    // Copied now, since the sample no longer exists when the readings are checked at the end.
    const QUuid guid = hole->Samples.Sample(0)->Guid();
    // One of the two readings mirrors the sample and the other is independent of it. Keeping
    // therefore leaves 2 after the reload, and removing leaves 1.
    ASSERT_EQ(liquidLimit()->Count(), 2);
    ASSERT_EQ(readingsOf(hole->Samples.Sample(0)).size(), 1u);
    WhenShown<TfrmDeleteSample>([method](TfrmDeleteSample &dialog) {
      (method == 0 ? dialog.KeepButton() : dialog.RemoveButton())->setChecked(true);
      dialog.accept();
    });
    QTest::mouseClick(tab->DeleteSampleButton(), Qt::LeftButton);
    EXPECT_EQ(hole->Samples.Count(), 0);
    // An index of -1 stands for no selected sample. The controls must then be disabled, and a save
    // has nothing to refuse.
    EXPECT_EQ(hole->SelectedSample, -1);
    EXPECT_EQ(tab->SampleList()->count(), 0);
    for (const QWidget *controls : tab->SampleControls())
      EXPECT_FALSE(controls->isEnabled()) << controls->objectName().toStdString();
    EXPECT_EQ(tab->ValuesGrid()->rowCount(), 0);
    EXPECT_TRUE(tab->SaveSample()) << "nothing selected";

    auto reloaded = storeAndReload();
    EXPECT_EQ(reloaded->Samples.Count(), 0);
    const TParameter *readings = reloaded->Params.GetParameterByID(43);
    ASSERT_NE(readings, nullptr);
    EXPECT_EQ(readings->Count(), method == 0 ? 2 : 1);
    // Under either choice no reading may still carry the GUID of the deleted sample: it was
    // unlinked or it is gone.
    for (int i = 0; i < readings->Count(); ++i)
      EXPECT_NE(readings->Get(i)->SampleGuid, guid);
  }
}

TEST_P(SamplesTabTest, DeletingAValueUnlinksOrRemovesItsReadingAndAddingOffersTheOthers)
{
  TSample *sample = hole->ActiveSample();
  // The delete button acts on the current row of the grid, so the row is set first.
  tab->ValuesGrid()->setCurrentCell(0, 1);
  WhenShown<TfrmDeleteSample>([](TfrmDeleteSample &dialog) {
    dialog.KeepButton()->setChecked(true);
    dialog.accept();
  });
  QTest::mouseClick(tab->DeleteParameterButton(), Qt::LeftButton);
  EXPECT_EQ(sample->Values.Count(), 0);
  EXPECT_EQ(tab->ValuesGrid()->rowCount(), 0);
  EXPECT_TRUE(readingsOf(sample).empty());
  EXPECT_EQ(liquidLimit()->Count(), 2) << "the reading stays, without its sample";

  // Adding offers the liquid limit again and mirrors it by a new reading at the sample's depth.
  int offered = 0;
  // The handler counts the matching items while it checks them, so a parameter offered twice would
  // show up in the count. The counter is captured by reference and is read after the click.
  WhenShown<TfrmAddParameters>([&offered](TfrmAddParameters &dialog) {
    for (int i = 0; i < dialog.List()->count(); ++i) {
      QListWidgetItem *item = dialog.List()->item(i);
      if (item->text().contains("Liquid limit")) {
        ++offered;
        item->setCheckState(Qt::Checked);
      }
    }
    dialog.accept();
  });
  QTest::mouseClick(tab->AddParametersButton(), Qt::LeftButton);
  EXPECT_EQ(offered, 1);
  ASSERT_EQ(sample->Values.Count(), 1);
  EXPECT_EQ(tab->ValuesGrid()->rowCount(), 1);
  ASSERT_EQ(readingsOf(sample).size(), 1u);
  EXPECT_DOUBLE_EQ(readingsOf(sample)[0]->NativeDepth, 1.5);
}

TEST_P(SamplesTabTest, SwitchingSamplesShowsTheOtherValuesAfreshAndDropsAnUncommittedEdit)
{
  TSample *first = hole->ActiveSample();
  QTest::mouseClick(tab->AddSampleButton(), Qt::LeftButton);
  TSample *second = hole->ActiveSample();
  // A depth of its own lets the second sample be left without a refusal. Being below 1.5 m it also
  // stays at row 1 when the save sorts.
  typeDepth("4");
  typeCell(tab->ValuesGrid(), 0, TframeSamplesTab::colValue, "7");
  QTableWidget *grid = tab->ValuesGrid();

  // The current cell of one sample is not the current cell of the next: "Delete selected
  // parameter" must not hit the other sample's value.
  grid->setCurrentCell(0, TframeSamplesTab::colValue);
  tab->SampleList()->setCurrentRow(0);
  ASSERT_EQ(hole->ActiveSample(), first);
  EXPECT_EQ(grid->currentRow(), -1);
  EXPECT_TRUE(grid->selectedItems().isEmpty());
  EXPECT_EQ(grid->item(0, TframeSamplesTab::colValue)->text(), "5");
  // The name column is read-only; a user can change only the value of a row.
  EXPECT_FALSE(grid->item(0, TframeSamplesTab::colValueName)->flags() & Qt::ItemIsEditable);

  // Text in an open editor that was never committed belongs to neither sample.
  grid->setCurrentCell(0, TframeSamplesTab::colValue);
  grid->editItem(grid->item(0, TframeSamplesTab::colValue));
  // An open cell editor is a child of the table's viewport, which is how it is found here. Setting
  // its text without Enter or a change of focus leaves the edit uncommitted.
  auto *editor = grid->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  editor->setText("99");
  tab->SampleList()->setCurrentRow(1);
  ASSERT_EQ(hole->ActiveSample(), second);
  EXPECT_EQ(grid->item(0, TframeSamplesTab::colValue)->text(), "7");
  // The stored values are checked beside the cell texts, because 99 could have been written into
  // either sample without the grid showing it.
  EXPECT_DOUBLE_EQ(first->Values.Get(0)->NativeValue, 5);
  EXPECT_DOUBLE_EQ(second->Values.Get(0)->NativeValue, 7);
  tab->SampleList()->setCurrentRow(0);
  EXPECT_EQ(grid->item(0, TframeSamplesTab::colValue)->text(), "5");
}

TEST_P(SamplesTabTest, TheHeaderShowsAndTakesOnlyTheSelectedSamplesValues)
{
  // Every favourite field of the sample has its row, showing its value and writing back into it.
  const auto expectHeaderOf = [this](TSample *sample) {
    const TframeCPTHeader *frame = tab->SampleHeader();
    // The address is compared, since two samples can have equal header values while the frame
    // still shows the wrong one.
    ASSERT_EQ(frame->Header(), &sample->Header);
    for (int g = 0; g < sample->Header.Count(); ++g)
      for (int i = 0; i < sample->Header.Get(g)->Count(); ++i) {
        THeaderField *field = sample->Header.Get(g)->Get(i);
        // Fields that are not favourites are skipped, as no row is required for them.
        if (!sample->Header.IsFavorite(field->ID))
          continue;
        const QTreeWidgetItem *row = frame->RowOf(field->ID);
        ASSERT_NE(row, nullptr) << field->ID;
        EXPECT_EQ(TframeCPTHeader::FieldOf(row), field) << field->ID;
        EXPECT_EQ(row->text(TframeCPTHeader::colValue), field->AsString()) << field->ID;
      }
  };
  TSample *first = hole->ActiveSample();
  QTest::mouseClick(tab->AddSampleButton(), Qt::LeftButton);
  TSample *second = hole->ActiveSample();
  expectHeaderOf(second);
  typeDepth("4");
  tab->SampleList()->setCurrentRow(0);
  ASSERT_EQ(hole->ActiveSample(), first);
  expectHeaderOf(first);

  // 2.5 m is still above the second sample at 4 m, so the save on leaving keeps the rows as they
  // are and row 1 is the second sample.
  typeDepth("2.5");
  tab->SampleList()->setCurrentRow(1);
  ASSERT_EQ(hole->ActiveSample(), second);
  expectHeaderOf(second);
  EXPECT_DOUBLE_EQ(first->Depth(), 2.5);
  EXPECT_DOUBLE_EQ(second->Depth(), 4);

  // The sample shown is deleted: the next one shown is the first, whole.
  WhenShown<TfrmDeleteSample>([](TfrmDeleteSample &dialog) { dialog.accept(); });
  // The dialog was accepted without touching its buttons, so its preset choice applies. It
  // concerns readings only; the sample is deleted either way.
  QTest::mouseClick(tab->DeleteSampleButton(), Qt::LeftButton);
  ASSERT_EQ(hole->Samples.Count(), 1);
  expectHeaderOf(first);
  // Saving after the deletion writes the header shown into the remaining sample. A header left
  // over from the deleted one would bring its depth of 4 along.
  ASSERT_TRUE(tab->SaveSample());
  EXPECT_DOUBLE_EQ(first->Depth(), 2.5);
}

TEST_P(SamplesTabTest, SampleLinesRoundHalfMetresAwayFromZero)
{
  TSample *sample = hole->ActiveSample();
  // Rounding halves to even would turn 0.5 into 0, 2.5 into 2 and 10.5 into 10, where 1, 3 and 11
  // are expected. Negative zero must not show a minus sign, whole metres fill at least two
  // characters, and a missing depth leaves the number out.
  const struct {
    double depth;
    const char *line;
  } cases[] = {{0.5, ",  1[m]"},  {2.5, ",  3[m]"},    {2.49, ",  2[m]"},
               {10.5, ", 11[m]"}, {0, ",  0[m]"},      {-0.0, ",  0[m]"},
               {-0.5, ", -1[m]"}, {123.4, ", 123[m]"}, {std::nan(""), ",  [m]"}};
  for (const auto &c : cases) {
    // The depth is set on the field directly, not typed and saved, so that negative and missing
    // depths reach the line without passing the checks of a save.
    sample->DepthField()->SetNativeValue(c.depth);
    tab->UpdateSampleDescriptions(0);
    EXPECT_EQ(tab->SampleList()->item(0)->text(), QString(c.line)) << c.depth;
  }
}

TEST_P(SamplesTabTest, SavingASampleLeavesTheListInDepthOrderWithMissingDepthsLast)
{
  const double none = std::nan("");
  // NaN never equals itself, so depths are compared as text, with a word for the missing one.
  const auto depthText = [](double depth) { return std::isnan(depth) ? QString("none") : QString::number(depth); };
  const struct {
    const char *what;
    std::vector<double> stored; // as the hole holds them; the first is edited and saved
    const char *typed;
    QStringList depths; // of the hole's samples afterwards
    QStringList lines;
  } cases[] = {
      {"moved past its neighbour", {1, 2, 4}, "3", {"2", "3", "4"}, {",  2[m]", ",  3[m]", ",  4[m]"}},
      {"staying in place", {1, 2, 4}, "1.5", {"1.5", "2", "4"}, {",  2[m]", ",  2[m]", ",  4[m]"}},
      {"losing its depth", {1, 2, 4}, "", {"2", "4", "none"}, {",  2[m]", ",  4[m]", ",  [m]"}},
      {"unchanged in an unsorted hole", {3, 1, 2}, "3", {"1", "2", "3"}, {",  1[m]", ",  2[m]", ",  3[m]"}},
      {"beside a missing depth in the middle", {1, none, 2}, "1", {"1", "2", "none"},
       {",  1[m]", ",  2[m]", ",  [m]"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto edited = world.EmptyHole(standards);
    // AddSample appends without sorting, which lets a case start from an unsorted hole such as 3,
    // 1, 2.
    for (double depth : c.stored)
      edited->Samples.AddSample()->DepthField()->SetNativeValue(depth);
    // Kept as a pointer because the save may move the sample. Typing 3 over 1 in a hole of 1, 2, 4
    // takes it from index 0 to 1, and the selection has to follow it there.
    TSample *saved = edited->Samples.Sample(0);
    tab->FillHole(edited.get());
    typeDepth(c.typed);
    ASSERT_TRUE(tab->SaveSample()) << lastShown().toStdString();

    QStringList depths, lines;
    for (int i = 0; i < edited->Samples.Count(); ++i) {
      depths << depthText(edited->Samples.Sample(i)->Depth());
      lines << tab->SampleList()->item(i)->text();
    }
    EXPECT_EQ(depths.join(" | ").toStdString(), c.depths.join(" | ").toStdString());
    EXPECT_EQ(lines.join(" | ").toStdString(), c.lines.join(" | ").toStdString());
    EXPECT_EQ(edited->ActiveSample(), saved);
    EXPECT_EQ(tab->SampleList()->currentRow(), edited->SelectedSample);
    // The edited hole is destroyed at the end of this pass, so the tab goes back to the fixture's
    // hole first.
    tab->FillHole(hole.get());
  }
}

// Parameterized tests run only when instantiated; this runs each TEST_P of the suite once per
// backend.
INSTANTIATE_ON_BOTH_BACKENDS(SamplesTabTest);

// The left panel of the editor, recording which of its save steps the chain reached.
class RecordingPanel : public THoleEditorPanel
{
public:
  // Keeps a reference to the caller's list, which must outlive the panel. The widget belongs to
  // its Qt parent, so the panel does not delete it.
  RecordingPanel(QStringList &aSteps, QWidget *parent) : m_steps(aSteps), m_widget(new QWidget(parent)) {}
  QWidget *Widget() override { return m_widget; }
  void FillHole(THole *) override {}
  // The recorded steps always succeed. If the chain stops, the cause is outside this panel, and
  // the last recorded name shows how far it got.
  bool SaveHeader() override { return step("header"); }
  bool SaveHoleDiameters() override { return step("diameters"); }
  bool SaveWaterLevels() override { return step("water levels"); }
  bool SaveWaterLeaks() override { return true; }
  bool SavePiezometers() override { return true; }
  void SetProjectLabel(const QString &) override {}
  void UpdateLanguage() override {}

private:
  bool step(const QString &name)
  {
    m_steps << name;
    return true;
  }
  QStringList &m_steps;
  QWidget *m_widget;
};

TEST(HoleEditorSamples, ARefusedSampleKeepsItsTabAndStopsTheSaveChainBeforeTheDiameters)
{
  WidgetTestApp();
  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  // A request for connection settings is answered as cancelled, so the session has to start
  // without them.
  TBrevandSession session("/opt/suite/Brevand", [](TConnectionSettings &, bool) { return cdrCancelled; });
  ASSERT_TRUE(session.Start());
  QStringList steps;
  // The factory must be set before the form is constructed for the form to get the recording
  // panel.
  SetHoleEditorPanelFactory([&steps](TBrevandSession &, QWidget *parent) {
    return std::make_unique<RecordingPanel>(steps, parent);
  });
  // The editor points the sieve frames at this program's sieve sets, which end with the test.
  struct Reset {
    // Declared before the form, so the form is destroyed first and the factory and context are
    // reset afterwards. As a destructor it also runs when an ASSERT leaves the test early.
    ~Reset()
    {
      SetHoleEditorPanelFactory(nullptr);
      SieveAnalysisContext() = TSieveAnalysisContext();
    }
  } reset;
  TfrmBrevandHoleForm form(session);
  form.SetHole(nullptr);
  form.Hole()->HoleName()->SetValue("N-1");
  QTabWidget *pages = form.PageControl();
  for (int page : {1, 4, 6})
    EXPECT_TRUE(pages->isTabEnabled(page)) << pages->tabText(page).toStdString();
  pages->setCurrentIndex(1);
  ASSERT_EQ(pages->currentIndex(), 1);

  // Two new samples at the same depth.
  TframeSamplesTab *samples = form.SamplesTab();
  ASSERT_NE(samples, nullptr);
  // Adding does not refuse a repeated depth. The conflict is reported only when the samples are to
  // be saved, here by changing the page.
  samples->AddSample();
  samples->AddSample();
  ASSERT_EQ(form.Hole()->Samples.Count(), 2);
  pages->setCurrentIndex(4);
  EXPECT_EQ(pages->currentIndex(), 1) << "the samples tab stays";
  EXPECT_TRUE(user.shown.back().text.startsWith("Sample at depth ")) << user.shown.back().text.toStdString();
  EXPECT_FALSE(form.SaveHole(false));
  // The header is saved before the samples, and the refusal there ends the chain. The failed page
  // change recorded no step.
  EXPECT_EQ(steps, QStringList{"header"});

  QTreeWidgetItem *depth = samples->SampleHeader()->RowOf(2);
  ASSERT_NE(depth, nullptr);
  // Moving the selected sample to another depth removes the conflict, and the same save then runs
  // through to the water levels.
  depth->setText(TframeCPTHeader::colValue, "2");
  steps.clear();
  EXPECT_TRUE(form.SaveHole(false)) << user.shown.back().text.toStdString();
  EXPECT_EQ(steps, (QStringList{"header", "diameters", "water levels"}));
  pages->setCurrentIndex(4);
  EXPECT_EQ(pages->currentIndex(), 4);
}

} // namespace
