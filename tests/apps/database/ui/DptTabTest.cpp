// The DPT page of the hole editor as its user drives it, in the program started over its own
// database: probe type and vane, readings typed into the grids, the charts drawn from them, the
// editor's save refusing bad rows, what a stored hole holds afterwards, and the density index
// written into the layers.
#include "DptTab.h"
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "ChartView.h"
#include "DPTInterpretation.h"
#include "Dictionaries.h"
#include "FieldTests.h"
#include "Layers.h"
#include "SieveSetsAndProbes.h"
#include "StartedBrevand.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QMdiArea>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace
{

// Works the DPT page of the hole editor through its buttons, lists and grids, and checks the
// messages, the charts, the hole in memory and the hole read back from the database. A test first
// calls open, which stores a hole and shows its editor, and puts the result into tab; the typing
// helpers go through that member and need it set. Questions and messages run through the scripted
// user: answers are queued before the click that asks, and texts lists what was shown. Saving with
// true is followed by a fresh load from the database, while saving with false is checked on the
// editor's own hole.
class DptTab : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    window = run->Window();
    window->show();
    project = AddStoredProject(*session, "Quay");
  }
  void TearDown() override
  {
    // Closing the editors asks to save; the tests leave them unsaved.
    for (int i = 0; i < 4; ++i)
      user.queueAnswer(ui::No);
    run.reset();
  }

  // Opens a stored hole of coarse layers from the (roof, floor) pairs in an editor.
  TDPTTestTab *open(const std::vector<std::pair<double, double>> &layers = {{0, 1}})
  {
    const int id = AddStoredHole(*session, project, "P-1", layers);
    EXPECT_TRUE(window->CreateHoleForm(id, -1));
    form = window->GetActiveHoleForm();
    // Set on the editor's hole after loading, so the database does not have these soil types until
    // a test saves. Coarse soil is used because the density index is worked out for it.
    for (int i = 0; i < form->Hole()->Layers.Count(); ++i)
      form->Hole()->Layers.Layer(i)->SetDictionaryID(51, coarseSoil());
    // Showing page 5 is what builds it, so this has to come before the page is handed out.
    form->PageControl()->setCurrentIndex(5);
    return form->DPTTab();
  }
  int coarseSoil()
  {
    // An entry added here stays in the session's dictionary, so the next layer finds it by its
    // special value and id 9051 is added only once.
    TDictionaryValues *types = session->Model().DBDictionaries->GetByID(51)->Dictionary();
    if (const TDictionaryValue *coarse = types->GetBySpecialValue(stCoarse, true))
      return coarse->ID();
    TDictionaryValue *added = types->AddItem(9051, "coarse", "c");
    added->SpecialValue = stCoarse;
    return added->ID();
  }
  void chooseType(int typeID)
  {
    QComboBox *types = tab->TypeList();
    // Looks the type up by its id and not by its row. An id that is not in the list gives -1 and
    // leaves nothing selected.
    types->setCurrentIndex(types->findData(typeID));
  }
  void type(QTableWidget *grid, int row, int column, const QString &text)
  {
    // A cell nobody has filled has no item at all, so one is made and handed to the grid, which
    // then owns it. The text is set once the item is in the grid, so the grid reports the change
    // as it does for typed text.
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
      item = new QTableWidgetItem;
      grid->setItem(row, column, item);
    }
    item->setText(text);
  }
  QString cell(QTableWidget *grid, int row, int column)
  {
    const QTableWidgetItem *item = grid->item(row, column);
    // A cell without an item and a cell with empty text read the same here.
    return item ? item->text() : QString();
  }
  // A new test of the type with the blow counts typed into appended rows.
  void probe(int typeID, const QStringList &counts)
  {
    // The button adds a test only while the hole has none. With a test present the same click
    // would ask to remove it, so this helper is meant for a hole without one.
    QTest::mouseClick(tab->AddTestButton(), Qt::LeftButton);
    chooseType(typeID);
    for (const QString &count : counts) {
      // Tool 0 appends a row, so the value goes into the last one whatever the grid held before.
      tab->BlowCountTool(0)->click();
      type(tab->BlowCountGrid(), tab->BlowCountGrid()->rowCount() - 1, TDPTTestTab::colBlowCount, count);
    }
  }
  // A probe of type 4 with two blow counts, a rod length and two torque readings, as typed.
  void typeAFullTest()
  {
    probe(4, {"5", "7"});
    tab->RodLength()->setText("1.25");
    // The deeper reading is typed first, 0.8 and then 0.4, so the order in which they come back
    // shows whether they were sorted.
    tab->TorqueTool(0)->click();
    type(tab->TorqueGrid(), 0, TDPTTestTab::colTorqueDepth, "0.8");
    type(tab->TorqueGrid(), 0, TDPTTestTab::colTorque, "12");
    tab->TorqueTool(0)->click();
    type(tab->TorqueGrid(), 1, TDPTTestTab::colTorqueDepth, "0.4");
    type(tab->TorqueGrid(), 1, TDPTTestTab::colTorque, "9");
  }
  // What typeAFullTest typed, as the database gives it back.
  static void expectTheFullTest(const THole &stored)
  {
    // A failed assertion leaves only this helper. Callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // so that their test stops too.
    ASSERT_NE(stored.DPTTest, nullptr);
    const TDPTTest &test = *stored.DPTTest;
    EXPECT_EQ(test.DPTStandardID(), 4);
    EXPECT_EQ(test.Header.GetField(4002)->NativeValue(), 1.25);
    ASSERT_EQ(test.DPTMeasurements.Count(), 2);
    EXPECT_EQ(test.DPTMeasurements.Get(1)->Value, 7);
    ASSERT_EQ(test.VaneMeasurements.Count(), 2);
    EXPECT_EQ(test.VaneMeasurements.Get(0)->Depth, 0.4) << "sorted by depth";
  }
  QStringList texts() const
  {
    // Kept in the order shown, so the last entry is the latest message. Taking the last of an
    // empty list is not allowed, so something must have been shown before.
    QStringList all;
    for (const auto &s : user.shown)
      all << s.text;
    return all;
  }

  TfrmBrevandMain *window = nullptr;
  TDatabaseProject *project = nullptr;
  TfrmBrevandHoleForm *form = nullptr;
  TDPTTestTab *tab = nullptr;
};

TEST_F(DptTab, AddingAndRemovingTheTestTogglesThePageAndAsksBeforeRemoving)
{
  tab = open();
  EXPECT_TRUE(form->PageControl()->isTabEnabled(5));
  EXPECT_EQ(tab->AddTestButton()->text(), "Add DPT test");
  EXPECT_FALSE(tab->TypeList()->isEnabled());
  EXPECT_TRUE(tab->MeasurementsPanel()->isHidden());

  // One button does both jobs: it adds a test when there is none and otherwise asks to remove it.
  // Its caption follows the state.
  QTest::mouseClick(tab->AddTestButton(), Qt::LeftButton);
  ASSERT_NE(form->Hole()->DPTTest, nullptr);
  EXPECT_EQ(tab->AddTestButton()->text(), "Remove DPT test");
  EXPECT_TRUE(tab->TypeList()->isEnabled());
  EXPECT_FALSE(tab->MeasurementsPanel()->isHidden());
  EXPECT_EQ(tab->TypeList()->currentData().toInt(), 2) << "a new test is a DPL";
  EXPECT_TRUE(tab->TypeInformation()->toPlainText().contains(": "));

  // No has to leave the test in place; the same click answered with Yes then removes it.
  user.queueAnswer(ui::No);
  QTest::mouseClick(tab->AddTestButton(), Qt::LeftButton);
  EXPECT_EQ(texts().last(),
            "Test DPT and all its values will be removed from hole. Do you want to continue?");
  EXPECT_NE(form->Hole()->DPTTest, nullptr);
  user.queueAnswer(ui::Yes);
  QTest::mouseClick(tab->AddTestButton(), Qt::LeftButton);
  EXPECT_EQ(form->Hole()->DPTTest, nullptr);
  EXPECT_EQ(tab->AddTestButton()->text(), "Add DPT test");
}

TEST_F(DptTab, VaneTypesAskForTheVaneSizeAndTheSaveChainStopsOnIt)
{
  tab = open();
  probe(2, {"3"});
  EXPECT_TRUE(tab->VaneGroup()->isHidden());
  chooseType(8);
  EXPECT_FALSE(tab->VaneGroup()->isHidden());
  EXPECT_EQ(tab->VaneGroup()->title(), "Vane size [mm]:");
  // Each step below repairs the field that was just refused and spoils one other, so every message
  // can be traced to a single bad field.
  tab->VaneHeight()->clear();
  tab->VaneDiameter()->setText("40");
  EXPECT_FALSE(form->SaveHole(false));
  EXPECT_EQ(texts().last(), "DPT test: vane height is required");
  tab->VaneHeight()->setText("abc");
  EXPECT_FALSE(form->SaveHole(false));
  EXPECT_EQ(texts().last(), "DPT test: vane height is required") << "text is no height";

  tab->VaneHeight()->setText("100");
  tab->VaneDiameter()->clear();
  EXPECT_FALSE(form->SaveHole(false));
  EXPECT_EQ(texts().last(), "DPT test: vane diameter is required");

  tab->VaneDiameter()->setText("50.5");
  tab->RodLength()->setText("0");
  EXPECT_FALSE(form->SaveHole(false));
  EXPECT_EQ(texts().last(), "DPT test: rod length must be greater than 0");
  tab->RodLength()->setText("1.5");
  // The save copies the page into the hole, so the header fields read below hold what was typed:
  // 4001 the type, 4004 the vane height, 4005 its diameter and 4002 the rod length.
  ASSERT_TRUE(form->SaveHole(false)) << texts().join(" | ").toStdString();
  const TDPTTest &test = *form->Hole()->DPTTest;
  EXPECT_EQ(test.Header.GetField(4001)->DictionaryDBIndex(), 8);
  EXPECT_EQ(test.Header.GetField(4004)->NativeValue(), 100);
  EXPECT_EQ(test.Header.GetField(4005)->NativeValue(), 50.5);
  EXPECT_EQ(test.Header.GetField(4002)->NativeValue(), 1.5);

  // The hole still holds 1.5 from the save before. Clearing the text has to replace it with NaN,
  // not leave the old length standing.
  tab->RodLength()->clear();
  ASSERT_TRUE(form->SaveHole(false));
  EXPECT_TRUE(std::isnan(test.Header.GetField(4002)->NativeValue())) << "an empty rod length is not set";
}

TEST_F(DptTab, ATypeWithoutMeasurementDistanceCannotBeSaved)
{
  tab = open();
  probe(3, {"3"});
  // The distance belongs to the probe type and not to the test, so it is blanked in the model's
  // type table, after the page has already chosen type 3.
  session->Model().DPTTestTypes->GetDPTTypeByID(3)->Header().GetField(4021)->SetNativeValue(std::nan(""));
  EXPECT_FALSE(form->SaveHole(false));
  EXPECT_EQ(texts().last(), "Cannot determine DPT measurement distance");
}

TEST_F(DptTab, BadRowsStopTheSaveWithTheirNumber)
{
  tab = open();
  probe(2, {"4", "6"});
  // Each case spoils one cell and keeps the other two valid, so only that cell can cause the
  // message. Blow counts go into the second row and torques into the first, which gives numbers 2
  // and 1. Text that is not a number is reported as empty.
  struct Case {
    QString blows, depth, torque, message;
  } cases[] = {
      {"", "1", "10", "Value for DPT measurement is empty. Number: 2"},
      {"x", "1", "10", "Value for DPT measurement is empty. Number: 2"},
      {"-1", "1", "10", "Value for DPT measurement cannot be negative. Number: 2"},
      {"6", "", "10", "Depth for DPT torque measurement is empty. Number: 1"},
      {"6", "0", "10", "Depth for DPT torque measurement must be greater than 0. Number: 1"},
      {"6", "1", "", "Value for DPT torque measurement is empty. Number: 1"},
      {"6", "1", "0", "Value for DPT torque measurement cannot be negative. Number: 1"},
      {"6", "1", "ten", "Value for DPT torque measurement is empty. Number: 1"},
  };
  // One torque row is enough: every case overwrites its cells, so nothing is left over from the
  // case before.
  tab->TorqueTool(0)->click();
  ASSERT_EQ(tab->TorqueGrid()->rowCount(), 1);
  for (const Case &c : cases) {
    type(tab->BlowCountGrid(), 1, TDPTTestTab::colBlowCount, c.blows);
    type(tab->TorqueGrid(), 0, TDPTTestTab::colTorqueDepth, c.depth);
    type(tab->TorqueGrid(), 0, TDPTTestTab::colTorque, c.torque);
    EXPECT_FALSE(form->SaveHole(false)) << c.message.toStdString();
    EXPECT_EQ(texts().last(), c.message);
    // A refused save must not rewrite the grid, or the user would lose the entry that needs
    // correcting.
    EXPECT_EQ(cell(tab->BlowCountGrid(), 1, TDPTTestTab::colBlowCount), c.blows) << "the page stays as typed";
  }
}

TEST_F(DptTab, InsertingAndDeletingRowsRenumbers)
{
  tab = open();
  probe(2, {"1", "2", "3"});
  QTableWidget *grid = tab->BlowCountGrid();
  grid->setCurrentCell(0, TDPTTestTab::colBlowCount);
  tab->BlowCountTool(2)->click(); // after the selection
  // The counts 1, 2, 3 are now 1, empty, 2, 3, and the number column has to run from 1 to 4
  // without a gap.
  ASSERT_EQ(grid->rowCount(), 4);
  EXPECT_EQ(cell(grid, 1, TDPTTestTab::colBlowCount), "");
  EXPECT_EQ(cell(grid, 2, TDPTTestTab::colBlowCount), "2");
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(cell(grid, row, TDPTTestTab::colNumber), QString::number(row + 1));

  grid->setCurrentCell(0, TDPTTestTab::colBlowCount);
  // Inserting before the first row gives empty, 1, empty, 2, 3, so the last row is number 5.
  tab->BlowCountTool(1)->click(); // before it
  EXPECT_EQ(cell(grid, 0, TDPTTestTab::colBlowCount), "");
  EXPECT_EQ(cell(grid, 1, TDPTTestTab::colBlowCount), "1");
  EXPECT_EQ(cell(grid, 4, TDPTTestTab::colNumber), "5");

  // An empty row goes without a question; a value is asked for, and No keeps it.
  const std::size_t asked = user.shown.size();
  grid->setCurrentCell(0, TDPTTestTab::colBlowCount);
  tab->BlowCountTool(3)->click();
  EXPECT_EQ(user.shown.size(), asked);
  // The empty first row is gone, leaving 1, empty, 2, 3. The next deletion therefore meets the
  // value 1 and has to ask.
  ASSERT_EQ(grid->rowCount(), 4);
  user.queueAnswer(ui::No);
  grid->setCurrentCell(0, TDPTTestTab::colBlowCount);
  tab->BlowCountTool(3)->click();
  EXPECT_EQ(texts().last(), "Delete selected value?");
  EXPECT_EQ(grid->rowCount(), 4);
  user.queueAnswer(ui::Yes);
  // The row with 1 is still current after the refusal, so it is not selected again. Once it is
  // removed, empty, 2, 3 remain.
  tab->BlowCountTool(3)->click();
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(cell(grid, 0, TDPTTestTab::colBlowCount), "");
  EXPECT_EQ(cell(grid, 2, TDPTTestTab::colNumber), "3");

  // Torque rows are not inserted without a selection.
  tab->TorqueGrid()->setCurrentCell(-1, -1);
  tab->TorqueTool(1)->click();
  EXPECT_EQ(tab->TorqueGrid()->rowCount(), 0);
}

TEST_F(DptTab, ChartsDrawStepsGapsAndTorquesOverOneDepthRange)
{
  tab = open();
  // The blank middle reading still takes up its 10 cm, so the 8 is drawn from 0.2 to 0.3 m and not
  // moved up to 0.1 m.
  probe(2, {"5", "", "8"});
  tab->TorqueTool(0)->click();
  type(tab->TorqueGrid(), 0, TDPTTestTab::colTorqueDepth, "0.5");
  type(tab->TorqueGrid(), 0, TDPTTestTab::colTorque, "30");
  const TChartSeries &s = tab->BlowCountSeries();
  ASSERT_EQ(s.Count(), 6);
  const double x[] = {5, 5, 0, 0, 8, 8};
  const double y[] = {0, 0.1, 0.1, 0.2, 0.2, 0.3};
  const bool null[] = {false, false, true, true, false, false};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s.Y[std::size_t(i)], y[i], 1e-12) << i;
    EXPECT_EQ(bool(s.Null[std::size_t(i)]), null[i]) << i;
    // At a gap only the depth and the null flag are compared; the zeros in the x table merely fill
    // those places.
    if (!null[i]) {
      EXPECT_EQ(s.X[std::size_t(i)], x[i]) << i;
    }
  }
  // The axis ends 10 percent beyond the largest count: 8 times 1.1 is 8.8.
  EXPECT_NEAR(tab->BlowCountChart()->Pane(0).TopAxis.Maximum, 8.8, 1e-12);
  ASSERT_EQ(tab->TorqueSeries().Count(), 1);
  EXPECT_EQ(tab->TorqueSeries().X[0], 30);
  // The deepest point is the torque's 0.5 m, so both charts reach 0.55 m.
  EXPECT_NEAR(tab->BlowCountChart()->DepthBottom(), 0.55, 1e-12);
  EXPECT_NEAR(tab->TorqueChart()->DepthBottom(), 0.55, 1e-12);

  // The blow-count column follows the measurement kind.
  tab->MeasurementButton(0)->click();
  EXPECT_EQ(form->Hole()->DPTTest->MeasurementType(), dptCmPerBlow);
  EXPECT_EQ(tab->BlowCountGrid()->horizontalHeaderItem(1)->text(), "Centimeters per blow");

  // Drawn offscreen without fault.
  form->resize(1400, 800);
  QImage image(tab->BlowCountChart()->size(), QImage::Format_ARGB32);
  tab->BlowCountChart()->render(&image);
  EXPECT_FALSE(image.isNull());
}

// The page is built when first shown; an editor that never showed it stores the test untouched.
TEST_F(DptTab, AnEditorThatNeverShowedThePageStoresTheTestAsItWas)
{
  tab = open();
  typeAFullTest();
  ASSERT_TRUE(form->SaveHole(true)) << texts().join(" | ").toStdString();
  const int id = form->Hole()->HoleID;
  user.queueAnswer(ui::No);
  window->MdiArea()->closeAllSubWindows();
  // Runs the deletions that Qt has put off, so the closed editor is gone before the same hole is
  // opened again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  form = window->GetActiveHoleForm();
  // Confirms that this editor has not built the page. The save below therefore has no grids to
  // read and must keep the test that was loaded with the hole.
  EXPECT_EQ(form->PageControl()->widget(5)->findChild<TDPTTestTab *>(), nullptr);
  // The new name shows that the save really wrote the hole. Without a change, an untouched test
  // could also mean that nothing was saved.
  form->Hole()->HoleName()->SetValue("P-1 renamed");
  form->FillHole();
  ASSERT_TRUE(form->SaveHole(true)) << texts().join(" | ").toStdString();

  std::unique_ptr<THole> stored = session->NewHole(project->ID);
  ASSERT_TRUE(session->Module().LoadHoleFromDatabase(stored.get(), id, false, true));
  EXPECT_EQ(stored->HoleName()->AsString(), "P-1 renamed");
  ASSERT_NO_FATAL_FAILURE(expectTheFullTest(*stored));
}

TEST_F(DptTab, AStoredTestComesBackIntoThePage)
{
  tab = open();
  typeAFullTest();
  ASSERT_TRUE(form->SaveHole(true)) << texts().join(" | ").toStdString();

  std::unique_ptr<THole> stored = session->NewHole(project->ID);
  ASSERT_TRUE(session->Module().LoadHoleFromDatabase(stored.get(), form->Hole()->HoleID, false, true));
  ASSERT_NO_FATAL_FAILURE(expectTheFullTest(*stored));

  // A second page that knows only the loaded hole, so what it shows comes from the database and
  // not from the text typed into the editor.
  TDPTTestTab other(session->Model().DPTTestTypes.get(), session->Model().CalculationMethods.get());
  other.SetHole(stored.get());
  EXPECT_EQ(other.TypeList()->currentData().toInt(), 4);
  EXPECT_EQ(other.RodLength()->text(), "1.25");
  ASSERT_EQ(other.BlowCountGrid()->rowCount(), 2);
  EXPECT_EQ(other.BlowCountGrid()->item(1, 0)->text(), "2");
  EXPECT_EQ(other.BlowCountGrid()->item(1, 1)->text(), "7");
  // The first torque row is the one at 0.4 m, typed second, so its torque is 9.
  EXPECT_EQ(other.TorqueGrid()->item(0, 1)->text(), "9");
  EXPECT_EQ(other.InterpretationMethods()->count(), 2) << "the two DPH methods";
  // Saving results needs both a way and a method; the button is enabled once both lists have a
  // choice.
  EXPECT_FALSE(other.SaveResultsButton()->isEnabled());
  other.CharacteristicMethods()->setCurrentIndex(0);
  other.InterpretationMethods()->setCurrentIndex(0);
  EXPECT_TRUE(other.SaveResultsButton()->isEnabled());

  // Removing the test and saving leaves none in the database.
  user.queueAnswer(ui::Yes);
  // This acts on the editor's own page, whose hole still has the test; the stored copy loaded
  // above is a separate object.
  QTest::mouseClick(tab->AddTestButton(), Qt::LeftButton);
  ASSERT_TRUE(form->SaveHole(true)) << texts().join(" | ").toStdString();
  std::unique_ptr<THole> again = session->NewHole(project->ID);
  ASSERT_TRUE(session->Module().LoadHoleFromDatabase(again.get(), form->Hole()->HoleID, false, true));
  EXPECT_EQ(again->DPTTest, nullptr);
}

TEST_F(DptTab, SaveResultsWritesTheDensityIndexAndAbortStopsAtOnce)
{
  tab = open({{0, 1}, {1, 2}, {2, 3}});
  probe(4, QStringList(30, "5"));
  // Thirty counts of 10 cm cover the three layers of 1 m. Rows 10 to 19 lie between 1 and 2 m, so
  // only the second layer gets 12 blows.
  for (int row = 10; row < 20; ++row)
    type(tab->BlowCountGrid(), row, TDPTTestTab::colBlowCount, "12");
  THole &hole = *form->Hole();
  // Every layer starts with an index of 40, so each one has a value that may be overwritten only
  // after a question.
  for (int i = 0; i < 3; ++i)
    hole.Layers.Layer(i)->LayerProperites().AddProperty(6)->NativeValue = 40;

  // The way is chosen by its id, 3. It is the one whose results are read below as ID_MeanN_PN and
  // recorded in the layer as mvMeanPN81Minus.
  tab->CharacteristicMethods()->setCurrentIndex(tab->CharacteristicMethods()->findData(3));
  tab->InterpretationMethods()->setCurrentIndex(0);
  ASSERT_TRUE(tab->SaveResultsButton()->isEnabled());
  // The list keeps each method's address as a number in its item data. Cast back, it is the object
  // the page calculates with, so its results can be compared with the layers. It is borrowed and
  // must not be deleted here.
  auto *method =
      reinterpret_cast<TCalculationMethod *>(tab->InterpretationMethods()->currentData().value<quintptr>());

  // Yes answers for the first layer and Abort for the second. The first keeps its new index, since
  // nothing is rolled back, and the third is not reached, so both remaining layers stay at 40.
  user.queueAnswer(ui::Yes);
  user.queueAnswer(ui::Abort);
  QTest::mouseClick(tab->SaveResultsButton(), Qt::LeftButton);
  ASSERT_EQ(method->ResultCount(), 3);
  const TLayerProperty *first = hole.Layers.Layer(0)->GetPropertyByID(6);
  EXPECT_NEAR(first->NativeValue, method->Result(0)->ID_MeanN_PN * 100, 1e-9);
  EXPECT_EQ(first->CharacteristicValueMode, csFromDPT);
  EXPECT_EQ(first->CharacteristicValueCalculationMethod, mvMeanPN81Minus);
  EXPECT_EQ(hole.Layers.Layer(1)->GetPropertyByID(6)->NativeValue, 40);
  EXPECT_EQ(hole.Layers.Layer(1)->GetPropertyByID(6)->CharacteristicValueMode, csUserValue);
  EXPECT_EQ(hole.Layers.Layer(2)->GetPropertyByID(6)->NativeValue, 40);
  EXPECT_TRUE(texts().last().startsWith("Layer \"")) << texts().last().toStdString();
  EXPECT_TRUE(texts().last().contains(" from 40.00 to ")) << texts().last().toStdString();

  // Unset values take the index without a question; No keeps a value and its source.
  hole.Layers.Layer(1)->GetPropertyByID(6)->NativeValue = std::nan("");
  hole.Layers.Layer(2)->LayerProperites().Remove(hole.Layers.Layer(2)->GetPropertyByID(6));
  const std::size_t asked = user.shown.size();
  // One answer is enough, because only the first layer still holds a number, the index written by
  // the pass before.
  user.queueAnswer(ui::No);
  QTest::mouseClick(tab->SaveResultsButton(), Qt::LeftButton);
  EXPECT_EQ(user.shown.size(), asked + 1) << "only the first layer, which holds a value, is asked";
  EXPECT_NEAR(hole.Layers.Layer(1)->GetPropertyByID(6)->NativeValue, method->Result(1)->ID_MeanN_PN * 100,
              1e-9);
  ASSERT_NE(hole.Layers.Layer(2)->GetPropertyByID(6), nullptr);
  EXPECT_NEAR(hole.Layers.Layer(2)->GetPropertyByID(6)->NativeValue, method->Result(2)->ID_MeanN_PN * 100,
              1e-9);
  // Staying below 1 shows that the denser layer did not simply run into the upper end of the
  // scale, so the comparison with the first layer means something.
  EXPECT_LT(method->Result(1)->ID_MeanN_PN, 1.0);
  EXPECT_GT(method->Result(1)->ID_MeanN_PN, method->Result(0)->ID_MeanN_PN) << "12 blows make a denser layer";
}

} // namespace
