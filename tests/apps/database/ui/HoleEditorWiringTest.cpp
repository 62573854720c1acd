// The hole editor of the started program and the editors its buttons open, over the program's own
// database: what is edited there reaches the editor's lists, and the tabs that share readings
// (samples and external parameters) keep each other's grids in step.
#include "../../../db/access/ui/EditorFixture.h"
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "CPTHeaderFrame.h"
#include "CutControls.h"
#include "DbGrid.h"
#include "DialogAnswers.h"
#include "Dictionaries.h"
#include "DictionaryListEditors.h"
#include "ExternalParametersTab.h"
#include "HoleEditorDialogs.h"
#include "HoleHeaderPanel.h"
#include "LayerPropertiesEditor.h"
#include "ModalAnswer.h"
#include "ParameterEditor.h"
#include "ReferenceTableDialogs.h"
#include "SamplesTab.h"
#include "SieveAnalysis.h"
#include "SieveAnalysisFrame.h"
#include "SieveSetsAndProbes.h"
#include "SoilEditor.h"
#include "SoilProfileTab.h"
#include "UserLayersDictionary.h"
#include "UserLayersTab.h"
#include "WidgetTestApp.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Used both for the hole's own reading and for the sample's value, so that the two meet in one
// parameter.
constexpr int kLiquidLimit = 43;

// Each test starts from one open hole with two layers, one sample and one parameter with two
// readings. The tests then act on its tabs, or on the dialogs its buttons open, and compare what
// the other tabs, the hole or the database hold.
class HoleEditorWiring : public ::testing::Test
{
protected:
  void SetUp() override
  {
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"});
    ASSERT_TRUE(run->Started());
    session = &run->Session();
    TDatabaseProject *project = AddStoredProject(*session, "Harbour");
    projectID = project->ID;
    holeID = AddStoredHole(*session, project, "H-9", {{0, 2}, {2, 5}});
    std::unique_ptr<THole> hole = session->OpenHole(holeID, projectID);
    ASSERT_TRUE(hole);
    // A reading of its own at 3 m, and a sample at 1.5 m whose liquid limit is mirrored by a
    // reading carrying the sample.
    TPropertyDefinition *liquidLimit = session->Model().LayerProperties->GetPropertyByID(kLiquidLimit);
    TParameter *parameter = hole->Params.AddParameter(liquidLimit);
    // The null QUuid makes this the reading that belongs to no sample; the tests tell it from the
    // mirrored one by that.
    auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
    reading->NativeDepth = 3;
    reading->SetValue(30);
    parameter->AddValue(std::move(reading));
    TSample *sample = hole->Samples.AddSample();
    sample->DepthField()->SetNativeValue(1.5);
    AddSampleParameter(hole.get(), sample, liquidLimit);
    // The window takes the hole over, so the local pointer is empty afterwards and the tests reach
    // the hole through editor->Hole().
    ASSERT_TRUE(run->Window()->CreateHoleForm(std::move(hole)));
    editor = run->Window()->GetActiveHoleForm();
    ASSERT_NE(editor, nullptr);
    // One reading at 3 m from above and one that AddSampleParameter made for the sample at 1.5 m.
    // Several tests count on exactly these two.
    ASSERT_EQ(editor->Hole()->Params.Get(0)->Count(), 2);
  }
  // Closes the program and its windows while the scripted user, the folder and the application are
  // still there.
  void TearDown() override { run.reset(); }

  QStringList shown() const
  {
    QStringList texts;
    for (const auto &m : user.shown)
      texts << m.text;
    return texts;
  }
  // A new row named so in a value grid, posted.
  static void addValue(TDbGrid *grid, const char *column, const QString &name)
  {
    // The new row becomes the current one, so its number is read after Insert. The value is set in
    // the model, and nothing is in the database before Post.
    grid->View()->setFocus();
    grid->Insert();
    QSqlTableModel *model = grid->Model();
    model->setData(model->index(grid->CurrentRow(), model->fieldIndex(column)), name);
    EXPECT_TRUE(grid->Post()) << grid->LastError().toStdString();
  }
  static QStringList comboTexts(const QComboBox *box)
  {
    QStringList texts;
    // A missing box gives an empty list, so a list editor that did not open fails the caller's
    // check instead of crashing the test.
    for (int i = 0; box && i < box->count(); ++i)
      texts << box->itemText(i);
    return texts;
  }
  static void type(QTableWidget *grid, int row, int column, const QString &text)
  {
    // A cell may have no item yet; the grid takes ownership of the one made here. The text set
    // below then stands for what a user typed.
    if (!grid->item(row, column))
      grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
  }

  QApplication &app = WidgetTestApp(); // before the watchdog's timer
  ModalWatchdog watchdog;
  // Declared before run, so it is still there when the program is destroyed.
  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;
  TBrevandSession *session = nullptr;
  TfrmBrevandHoleForm *editor = nullptr;
  int projectID = -1, holeID = -1;
};

TEST_F(HoleEditorWiring, EveryPageOpensWithTheHeaderPanelAndItsOwnControlsWhole)
{
  // The controls are measured against the laid-out window, so it needs a realistic size and has to
  // be shown before the pages are looped through.
  run->Window()->resize(1400, 900);
  run->Window()->show();
  auto *pages = editor->findChild<QTabWidget *>("pcHole");
  ASSERT_NE(pages, nullptr);
  QWidget *left = editor->findChild<QWidget *>("pnlLeft");
  ASSERT_NE(left, nullptr);
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    // The layout of the new page settles while events are processed; measured earlier, the
    // controls could still have their old sizes.
    QApplication::processEvents();
    const std::string where = pages->tabText(page).toStdString();
    EXPECT_EQ(CutControlsText(left), "") << "header panel beside " << where;
    EXPECT_EQ(CutControlsText(pages->widget(page)), "") << where;
  }
  // Back on the first page after the widest one, the panel is as wide as before.
  const int width = left->width();
  pages->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(left->width(), width);
}

TEST_F(HoleEditorWiring, ListPropertyButtonsOpenTheValueEditorAndTheListsShowWhatWasAdded)
{
  TframeSoilProfile *soil = editor->SoilProfile();
  soil->SelectLayer(0);

  // The admixtures' button edits the list of property 39.
  auto *admixtures = soil->findChild<QToolButton *>("sbAdmixtures");
  ASSERT_NE(admixtures, nullptr);
  EXPECT_TRUE(admixtures->isEnabled());
  int opened = -1;
  // Arranged before the click, because the dialog runs modally inside it. The final reject also
  // closes a dialog of another kind, which leaves opened at -1 and fails the check rather than
  // blocking the test.
  WhenModal([&](QDialog *d) {
    if (auto *dialog = dynamic_cast<TfrmLayerPropertyDictionariesEdit *>(d)) {
      // The row the property grid stands on tells which property the button asked for.
      opened = dialog->grProperties->CurrentValue("PropertyID").toInt();
      addValue(dialog->grValues, "Name", "Shells");
      QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    }
    d->reject();
  });
  QTest::mouseClick(admixtures, Qt::LeftButton);
  EXPECT_EQ(opened, 39);
  // Read after the dialog has closed, so the tab must have refreshed its list from the edited
  // dictionary without being told by the test.
  QStringList items;
  for (int i = 0; i < soil->AdmixtureItems()->rowCount(); ++i)
    items << soil->AdmixtureItems()->item(i)->text();
  EXPECT_TRUE(items.contains("Shells")) << items.join('|').toStdString();

  // A list property's "Dict" button edits that property's list; the row's value list offers the
  // new value.
  TframeLayerProperties *properties = soil->LayerProperties();
  QTableWidget *grid = properties->Grid();
  int row = -1;
  // Finds the first row with a "Dict" button, whichever property it is; the loop ends as soon as
  // row is set.
  for (int r = 0; r < grid->rowCount() && row < 0; ++r)
    if (qobject_cast<QToolButton *>(grid->cellWidget(r, TframeLayerProperties::colDict)))
      row = r;
  ASSERT_GE(row, 0) << "no list property among the favourites";
  auto *dict = qobject_cast<QToolButton *>(grid->cellWidget(row, TframeLayerProperties::colDict));
  EXPECT_TRUE(dict->isEnabled());
  const int property = properties->Definition(row)->PropertyID();
  opened = -1;
  WhenModal([&](QDialog *d) {
    if (auto *dialog = dynamic_cast<TfrmLayerPropertyDictionariesEdit *>(d)) {
      opened = dialog->grProperties->CurrentValue("PropertyID").toInt();
      addValue(dialog->grValues, "Name", "Firm");
      QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    }
    d->reject();
  });
  QTest::mouseClick(dict, Qt::LeftButton);
  EXPECT_EQ(opened, property);
  grid->setCurrentCell(row, TframeLayerProperties::colValue);
  // The list of values exists just while the cell is being edited: the combo box is made as a
  // child of the grid's viewport, where it is looked up next.
  grid->editItem(grid->item(row, TframeLayerProperties::colValue));
  const QStringList values = comboTexts(grid->viewport()->findChild<QComboBox *>());
  EXPECT_TRUE(values.contains("Firm")) << values.join('|').toStdString();
}

TEST_F(HoleEditorWiring, EditUserLayersListOpensTheActiveLevelsDictionary)
{
  editor->PageControl()->setCurrentIndex(3);
  TUserLayersTab *tab = editor->UserLayersTab();
  // Index 1 is the second level, and the levels are numbered from 1, so the dictionary must open
  // with group 2 and the grid is asked for as Grid(2).
  tab->Pages()->setCurrentIndex(1);
  int group = 0;
  WhenShown<TfrmUserLayers>([&](TfrmUserLayers &form) {
    // Copied out while the window is open, as the reference is not to be used after it closes.
    group = form.Group();
    form.Entries()->btnInsert->click(); // the entry joins the shown level
    QSqlTableModel *model = form.Entries()->Model();
    model->setData(model->index(form.Entries()->CurrentRow(), model->fieldIndex("Name")), "Made ground");
    EXPECT_TRUE(form.Entries()->Post()) << form.Entries()->LastError().toStdString();
    form.findChild<QPushButton *>("btnClose")->click();
  });
  QTest::mouseClick(tab->EditListButton(), Qt::LeftButton);
  EXPECT_EQ(group, 2);
  // The second level's type list offers the new entry.
  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  QTableWidget *grid = tab->Grid(2);
  ASSERT_EQ(grid->rowCount(), 1);
  grid->setCurrentCell(0, TUserLayersTab::colType);
  grid->editItem(grid->item(0, TUserLayersTab::colType));
  const QStringList types = comboTexts(grid->viewport()->findChild<QComboBox *>());
  EXPECT_TRUE(types.contains("Made ground")) << types.join('|').toStdString();
}

TEST_F(HoleEditorWiring, SmallDialogsOpenTheFieldTestTypesAndTheParameterEditor)
{
  TTabulonGlobals &model = session->Model();
  // The test sets no hooks of its own here, so the buttons reach the real editors through what the
  // started program has connected.
  TfrmSelectFieldTestTypes types(model.TestTypes.get(), editor);
  bool typesShown = false;
  // The form opens inside the click and has to be closed from within the callback, or the click
  // would not return.
  WhenShown<TfrmTestTypesDict>([&](TfrmTestTypesDict &form) {
    typesShown = true;
    form.btnClose->click();
  });
  QTest::mouseClick(types.EditButton(), Qt::LeftButton);
  EXPECT_TRUE(typesShown);

  // The sources borrow pointers from the session's model, which keeps owning the objects.
  const THoleEditorSources sources{model.Config.get(), model.LayerProperties.get(), model.TestTypes.get(),
                                   model.SieveSets.get()};
  TfrmAddParameters parameters(sources, 0, {}, editor);
  bool editorShown = false;
  WhenShown<TfrmLayerPropertiesEditor>([&](TfrmLayerPropertiesEditor &form) {
    editorShown = true;
    form.reject();
  });
  QTest::mouseClick(parameters.ParametersButton(), Qt::LeftButton);
  EXPECT_TRUE(editorShown);
}

// The hole's header grid and the selected sample's header grid alike.
TEST_F(HoleEditorWiring, HeaderDictionaryButtonsOpenTheHeaderEditorAtTheirField)
{
  auto *panel = dynamic_cast<TframeHoleHeaderPanel *>(editor->LeftPanel()->Widget());
  ASSERT_NE(panel, nullptr);
  editor->PageControl()->setCurrentIndex(1);
  ASSERT_GE(editor->Hole()->SelectedSample, 0);
  // Each case pairs a header grid with its kind and a value of its own, so that a value added for
  // the hole cannot satisfy the check for the sample.
  const struct {
    TframeCPTHeader *header;
    THeaderKind kind;
    const char *value;
  } cases[] = {{panel->HeaderFrame(), THeaderKind::Hole, "Riverbank"},
               {editor->SamplesTab()->SampleHeader(), THeaderKind::Sample, "Core tube"}};
  for (const auto &c : cases) {
    // Names the header kind in each failure message of this pass, since both cases run the same
    // lines.
    SCOPED_TRACE(int(c.kind));
    TframeCPTHeader *header = c.header;
    QTreeWidgetItem *row = nullptr;
    QToolButton *button = nullptr;
    // Stops at the first row whose button cell holds a button, that is, the first field with a
    // dictionary. Both row and button stay null when there is none.
    for (QTreeWidgetItemIterator it(header->Grid()); *it && !button; ++it)
      if ((button = qobject_cast<QToolButton *>(header->Grid()->itemWidget(*it, TframeCPTHeader::colButton))))
        row = *it;
    ASSERT_NE(button, nullptr) << "no dictionary field among the header favourites";
    // The ID is remembered instead of the row, because the grid may be rebuilt when the dictionary
    // has been edited.
    const int field = TframeCPTHeader::FieldOf(row)->ID;
    int opened = -1;
    WhenModal([&](QDialog *d) {
      if (auto *dialog = dynamic_cast<TfrmHeaderDictionaryEditor *>(d)) {
        opened = dialog->grFields->CurrentValue("HeaderID").toInt();
        addValue(dialog->grValues, "Name", c.value);
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
      }
      d->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, field);
    // The field's list offers the new value.
    row = header->RowOf(field);
    ASSERT_NE(row, nullptr);
    header->Grid()->editItem(row, TframeCPTHeader::colValue);
    const QStringList values = comboTexts(qobject_cast<QComboBox *>(header->Editor()));
    EXPECT_TRUE(values.contains(c.value)) << values.join('|').toStdString();
    // Closes the list editor, so the next header starts with no cell open.
    header->FinishEditing();
  }
}

// The main window's Tables > Soils opens the soil editor, as the hole editor's button does.
TEST_F(HoleEditorWiring, TablesSoilsOpensTheSoilEditor)
{
  bool opened = false;
  // The dialog is closed whatever its type, and the cast alone decides the result, so a wrong
  // dialog fails the test without hanging it.
  WhenModal([&](QDialog *dialog) {
    opened = dynamic_cast<TfrmSoilEditor *>(dialog) != nullptr;
    dialog->reject();
  });
  QAction *soils = run->Window()->Action("miTablesSoils");
  ASSERT_NE(soils, nullptr);
  soils->trigger();
  EXPECT_TRUE(opened);
}

// The samples and parameters pages are built when first shown: until then the hole's readings
// and samples go to the database as they are, and once shown the typed values go with them.
TEST_F(HoleEditorWiring, PagesNotYetShownLoseNothingWhenTheHoleIsSaved)
{
  QTabWidget *pages = editor->PageControl();
  // Searched with findChild, which creates nothing, so looking for the tabs does not itself bring
  // them into being.
  EXPECT_EQ(pages->widget(1)->findChild<TframeSamplesTab *>(), nullptr);
  EXPECT_EQ(pages->widget(2)->findChild<TExternalParametersTab *>(), nullptr);
  // Each call loads a new hole from the database, so nothing the editor has in memory can pass for
  // stored data.
  const auto stored = [this] {
    std::unique_ptr<THole> hole = session->NewHole(projectID);
    EXPECT_TRUE(session->Module().LoadHoleFromDatabase(hole.get(), holeID, false, true));
    return hole;
  };
  // Finds the reading without a sample by its null GUID and not by position, as the order after
  // loading is not relied on. The result is null when there is none.
  const auto ownReading = [](const THole &hole) -> const TParamValue * {
    const TParameter *parameter = hole.Params.Get(0);
    for (int i = 0; parameter && i < parameter->Count(); ++i)
      if (parameter->Get(i)->SampleGuid.isNull())
        return parameter->Get(i);
    return nullptr;
  };
  // Saved with neither tab built: there is no grid to collect from, and both readings, the sample
  // and its value have to come through unchanged.
  ASSERT_TRUE(editor->SaveHole(true)) << shown().join('|').toStdString();
  {
    std::unique_ptr<THole> hole = stored();
    ASSERT_EQ(hole->Params.Count(), 1);
    EXPECT_EQ(hole->Params.Get(0)->Count(), 2);
    ASSERT_NE(ownReading(*hole), nullptr);
    EXPECT_DOUBLE_EQ(ownReading(*hole)->Value(), 30);
    EXPECT_DOUBLE_EQ(ownReading(*hole)->NativeDepth, 3);
    ASSERT_EQ(hole->Samples.Count(), 1);
    EXPECT_DOUBLE_EQ(hole->Samples.Sample(0)->DepthField()->NativeValue(), 1.5);
    EXPECT_EQ(hole->Samples.Sample(0)->Values.Count(), 1);
  }

  // Makes the external parameters page current, which builds its tab; the samples page is still
  // left unshown.
  pages->setCurrentIndex(2);
  TExternalParametersTab *parameters = pages->widget(2)->findChild<TExternalParametersTab *>();
  ASSERT_NE(parameters, nullptr);
  QTableWidget *grid = parameters->Grid();
  ASSERT_EQ(grid->rowCount(), 2);
  // Both readings have a row. Just the sample's mirror is passed over, so 33 replaces the 30 of
  // the reading at 3 m.
  for (int r = 0; r < grid->rowCount(); ++r)
    if (parameters->ReadingOfRow(r)->SampleGuid.isNull())
      type(grid, r, parameters->ValueColumn(), "33");
  // The cell is not committed by the test, so saving itself has to take the typed text from the
  // grid.
  ASSERT_TRUE(editor->SaveHole(true)) << shown().join('|').toStdString();
  std::unique_ptr<THole> hole = stored();
  ASSERT_NE(ownReading(*hole), nullptr);
  EXPECT_DOUBLE_EQ(ownReading(*hole)->Value(), 33);
  // The samples page has not been shown even now, and its sample is still stored.
  EXPECT_EQ(hole->Samples.Count(), 1);
}

TEST_F(HoleEditorWiring, DeletingASampleKeepsTheTypedReadingsAndShowsWhatIsLeft)
{
  TExternalParametersTab *parameters = editor->ExternalParametersTab();
  QTableWidget *grid = parameters->Grid();
  ASSERT_EQ(grid->rowCount(), 2);
  int own = -1;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (parameters->ReadingOfRow(r)->SampleGuid.isNull())
      own = r;
  ASSERT_GE(own, 0);
  // The grid now says 33 while the hole still has 30. A tab that simply reloaded after the
  // deletion would lose the typed number.
  type(grid, own, parameters->ValueColumn(), "33");

  WhenShown<TfrmDeleteSample>([](TfrmDeleteSample &dialog) {
    // Chooses to remove the sample's values as well, which takes the mirrored reading at 1.5 m out
    // of the parameter.
    dialog.RemoveButton()->setChecked(true);
    dialog.accept();
  });
  QTest::mouseClick(editor->SamplesTab()->DeleteSampleButton(), Qt::LeftButton);
  ASSERT_EQ(editor->Hole()->Samples.Count(), 0);
  // The typed value was written back before the sample took its reading away, and the grid shows
  // the one reading left.
  const TParameter *parameter = editor->Hole()->Params.Get(0);
  ASSERT_EQ(parameter->Count(), 1);
  EXPECT_DOUBLE_EQ(parameter->Get(0)->Value(), 33);
  ASSERT_EQ(grid->rowCount(), 1);
  // Compared as pointers: the row must refer to the reading that is left and not to the one
  // deleted with the sample.
  EXPECT_EQ(parameters->ReadingOfRow(0), parameter->Get(0));
  EXPECT_EQ(grid->item(0, parameters->ValueColumn())->text(), "33");
}

TEST_F(HoleEditorWiring, DeletingAParameterShowsTheSampleWithoutItsValue)
{
  TframeSamplesTab *samples = editor->SamplesTab();
  ASSERT_EQ(editor->Hole()->SelectedSample, 0);
  ASSERT_EQ(samples->ValuesGrid()->rowCount(), 1);
  editor->PageControl()->setCurrentIndex(2);
  // The answer is queued before the click, because the confirmation is asked and answered inside
  // it.
  user.queueAnswer(ui::Yes);
  QTest::mouseClick(editor->ExternalParametersTab()->DeleteButton(), Qt::LeftButton);
  // The parameter goes with both readings, so the sample must lose its value too, and the samples
  // grid its row, although another page is showing.
  ASSERT_EQ(editor->Hole()->Params.Count(), 0);
  EXPECT_EQ(editor->Hole()->Samples.Sample(0)->Values.Count(), 0);
  EXPECT_EQ(samples->ValuesGrid()->rowCount(), 0);
}

TEST_F(HoleEditorWiring, EditingTheDefinitionsWritesTheSampleBackAndShowsItAgain)
{
  TframeSamplesTab *samples = editor->SamplesTab();
  // Field 2 is the sample's depth. The new text is in the grid alone; the sample has 1.5 until the
  // tab is written back.
  QTreeWidgetItem *depth = samples->SampleHeader()->RowOf(2);
  ASSERT_NE(depth, nullptr);
  depth->setText(TframeCPTHeader::colValue, "1.75");
  // The editor renames the definition, as the user would there.
  bool edited = false;
  WhenModal([&](QDialog *d) {
    edited = true;
    // The definition is shared with the sample's value, but the grid shows a copy of its name, so
    // the new name appears only after the sample is loaded again.
    session->Model().LayerProperties->GetPropertyByID(kLiquidLimit)->SetName("Plastic limit");
    d->reject();
  });
  run->Window()->Action("miParameterDefinitions")->trigger();
  EXPECT_TRUE(edited);
  const TSample *sample = editor->Hole()->Samples.Sample(0);
  // The typed depth survives, so the sample was written back before it was shown again; in the
  // other order 1.5 would have returned.
  EXPECT_DOUBLE_EQ(sample->DepthField()->NativeValue(), 1.75);
  ASSERT_EQ(samples->ValuesGrid()->rowCount(), 1);
  const QString name = samples->ValuesGrid()->item(0, TframeSamplesTab::colValueName)->text();
  EXPECT_TRUE(name.startsWith("Plastic limit")) << name.toStdString();

  // A sample that cannot be written back stops the edit before the editor opens.
  TSample *second = editor->Hole()->Samples.AddSample();
  second->DepthField()->SetNativeValue(4);
  depth = samples->SampleHeader()->RowOf(2); // shown anew
  ASSERT_NE(depth, nullptr);
  depth->setText(TframeCPTHeader::colValue, "4");
  // Leaves just the messages of the second attempt for the check below.
  user.shown.clear();
  // An editor opened by mistake runs modally inside trigger(): it is seen and closed from there.
  bool editorOpened = false;
  QTimer closeAnEditor;
  QObject::connect(&closeAnEditor, &QTimer::timeout, [&] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      editorOpened = true;
      dialog->reject();
    }
  });
  // With an interval of 0 the timer fires whenever an event loop is idle, including that of a
  // dialog opened inside trigger(). When no dialog opens it has nothing to close.
  closeAnEditor.start(0);
  run->Window()->Action("miParameterDefinitions")->trigger();
  closeAnEditor.stop();
  EXPECT_FALSE(editorOpened);
  EXPECT_TRUE(
      shown().contains("There are arrors in sample and it is necessary to fix it before continue. Hole H-9"))
      << shown().join('|').toStdString();
}

TEST_F(HoleEditorWiring, EditedSieveSetsReachTheAnalysesOfEveryOpenEditor)
{
  TSample *sample = editor->Hole()->Samples.Sample(0);
  // Added to the sample directly, so the tab does not know of it until LoadSample is called below.
  TSieveAnalysis *analysis = sample->SieveAnalysisList.AddAnalysis();
  analysis->SetSieveSetID(session->Model().SieveSets->Get(0)->ID);
  // At least two sieves are needed: one to be removed and one to remain.
  ASSERT_GT(analysis->Count(), 1);
  // The sieve about to go has a weight, so the edit takes away a measured value and not an empty
  // row.
  analysis->Get(0)->SetWeight(20);
  analysis->Get(1)->SetWeight(50);
  // The ID and the count are noted now, because the analysis itself changes when the set is
  // edited.
  const int removed = analysis->Get(0)->SieveID;
  const int count = analysis->Count();
  // Shows the analysis on a page of its own, so the edit meets an editor with the sieves on
  // screen.
  editor->SamplesTab()->LoadSample();
  ASSERT_EQ(editor->SamplesTab()->SievePages()->count(), 1);

  // The set loses a sieve while its editor is open, as a sieve frame of any editor would open it.
  WhenModal([&](QDialog *d) {
    // The rows are deleted in the program's own database while the dialog is open. The language
    // rows refer to the sieve by its ID and therefore go before it.
    QSqlQuery q(session->Module().Connection());
    q.exec(
        QString("DELETE FROM Dictionary_SieveSets_Members_Languages WHERE SieveMemberID = %1").arg(removed));
    EXPECT_TRUE(q.exec(QString("DELETE FROM Dictionary_SieveSets_Members WHERE ID = %1").arg(removed)));
    d->reject();
  });
  // The started program has to have filled this hook; an empty function would throw when called.
  ASSERT_TRUE(SieveAnalysisContext().EditSieveSets);
  // The dialog was rejected, yet the result is true: the deletion is already in the database, and
  // the open analyses have to follow it.
  EXPECT_TRUE(SieveAnalysisContext().EditSieveSets(nullptr));
  EXPECT_EQ(analysis->Count(), count - 1);
  for (int i = 0; i < analysis->Count(); ++i)
    EXPECT_NE(analysis->Get(i)->SieveID, removed);
  // The user is told that a sieve has left the set, since the analysis lost its weight with it.
  EXPECT_TRUE(shown().join('|').contains("Sieve size has been removed from set"))
      << shown().join('|').toStdString();
}

} // namespace
