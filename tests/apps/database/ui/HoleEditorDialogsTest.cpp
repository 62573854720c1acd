// The small dialogs of the hole editor, answered as a user answers them.
#include "HoleEditorDialogs.h"
#include "Dictionaries.h"
#include "HoleFixture.h"
#include "ModalAnswer.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "SieveSetsAndProbes.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The five definitions differ in one respect each. For samples, 500, 501 and 502 are offered; for
// externals, 500 and 501. Definition 503 fits both but is no favourite, and 504 is a favourite but
// is valid for layers alone.
class HoleEditorDialogsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The application object has to exist before any widget is made, so this comes first.
    WidgetTestApp();
    definition(500, "Friction angle phi", "PHI'", TDBDataTypes{dtSamples, dtExternals});
    definition(501, "Cohesion", "c", TDBDataTypes{dtSamples, dtExternals});
    definition(502, "Peak phi", "phi_p", TDBDataTypes{dtSamples});
    definition(503, "Not a favourite", "nf", TDBDataTypes{dtSamples, dtExternals});
    definition(504, "Water content", "w", TDBDataTypes{dtLayers});
    // 503 is left out on purpose, to show that being valid for the data type is not enough to be
    // offered.
    for (int id : {500, 501, 502, 504})
      config.LayerPropertiesFavoritiesList.Add(id);
    // sources holds plain pointers to members of this fixture, so the dialogs built from it must
    // not outlive the test.
    sources.Config = &config;
    sources.Definitions = &definitions;
    sources.FieldTestTypes = &testTypes;
    sources.SieveSets = &world.SieveSets;
    hole = world.EmptyHole(standards);
  }
  // The hooks are shared by all the tests of the program, and some are given lambdas that capture
  // the fixture; they are emptied before it is destroyed.
  void TearDown() override { HoleEditorDialogHooks() = {}; }

  void definition(int id, const QString &name, const QString &shortcut, const TDBDataTypes &validFor)
  {
    definitions.Append(std::make_unique<TPropertyDefinition>(id, name, shortcut, lptNumber, nullptr, nullptr,
                                                             std::nan(""), std::nan(""), std::nan(""), 2,
                                                             false, validFor));
  }
  static QStringList texts(const QListWidget *list)
  {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
      out << list->item(i)->text();
    return out;
  }
  // Every row beginning with the prefix is ticked. No match changes nothing, so the caller has to
  // check the outcome.
  static void tick(QListWidget *list, const QString &prefix)
  {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().startsWith(prefix))
        list->item(i)->setCheckState(Qt::Checked);
  }

  std::vector<int> standards{1, 2};
  HoleWorld world;
  TPropertyDefinitions definitions;
  TTabulonConfig config;
  TDictionaryValues testTypes{0};
  THoleEditorSources sources;
  std::unique_ptr<THole> hole;
  ui::ScriptedInteraction answers;
  // Declared after answers, so it is built with a living object and destroyed before it.
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(HoleEditorDialogsTest, AddParametersFiltersInAnyCaseAndKeepsTicksThroughTheFilter)
{
  TfrmAddParameters form(sources, dtSamples, {}, nullptr);
  ASSERT_EQ(form.List()->count(), 3) << texts(form.List()).join('|').toStdString();
  EXPECT_TRUE(form.List()->item(0)->text().startsWith("Friction angle phi"));

  tick(form.List(), "Cohesion");
  // The spaces and capitals must not matter: the filter leaves "Friction angle phi" and "Peak
  // phi", and hides the row of Cohesion that was just ticked.
  QTest::keyClicks(form.FilterEdit(), " PHI ");
  ASSERT_EQ(form.List()->count(), 2);
  for (const QString &text : texts(form.List()))
    EXPECT_TRUE(text.contains("phi", Qt::CaseInsensitive));
  tick(form.List(), "Peak");
  QTest::mouseClick(form.ClearButton(), Qt::LeftButton);
  EXPECT_TRUE(form.FilterEdit()->text().isEmpty());
  ASSERT_EQ(form.List()->count(), 3);
  // The rows are back in the order of the definitions. Cohesion was ticked before the filter and
  // Peak phi under it, and both ticks are there; Friction angle phi was never ticked.
  EXPECT_EQ(form.List()->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.List()->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(form.List()->item(2)->checkState(), Qt::Checked);
  ASSERT_EQ(form.TickedInOrder().size(), 2u);
  EXPECT_EQ(form.TickedInOrder()[0]->PropertyID(), 501);

  // Unticking while filtered takes the definition out of the set.
  QTest::keyClicks(form.FilterEdit(), "coh");
  // "coh" leaves Cohesion alone, so row 0 below is definition 501.
  ASSERT_EQ(form.List()->count(), 1);
  form.List()->item(0)->setCheckState(Qt::Unchecked);
  QTest::mouseClick(form.ClearButton(), Qt::LeftButton);
  ASSERT_EQ(form.TickedInOrder().size(), 1u);
  EXPECT_EQ(form.TickedInOrder()[0]->PropertyID(), 502);
}

TEST_F(HoleEditorDialogsTest, ParametersForASampleAreAddedOnceWithAReadingAtTheSampleDepth)
{
  TSample *sample = hole->Samples.AddSample();
  sample->DepthField()->SetNativeValue(2.5);
  // SelectParametersForSample gets the hole and no sample; the selected index tells it which
  // sample to fill.
  hole->SelectedSample = 0;
  // The answer is arranged before the call, because the dialog runs its own event loop and the
  // call returns when it is closed.
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmAddParameters *>(d);
    for (int i = 0; i < form->List()->count(); ++i)
      form->List()->item(i)->setCheckState(Qt::Checked);
    d->accept();
  });
  // Three definitions suit samples; with 502 excluded two are left, so ticking every row adds two
  // parameters and two values.
  const std::vector<const TPropertyDefinition *> excluded{definitions.GetPropertyByID(502)};
  EXPECT_TRUE(SelectParametersForSample(hole.get(), excluded, sources));
  ASSERT_EQ(hole->Params.Count(), 2);
  ASSERT_EQ(sample->Values.Count(), 2);
  const TParameter *phi = hole->Params.GetParameterByID(500);
  ASSERT_NE(phi, nullptr);
  ASSERT_EQ(phi->Count(), 1);
  // The reading and the sample's value are two ends of one link: the reading carries the sample's
  // GUID and depth, and the value points to the parameter. NaN marks a reading whose number has
  // not been entered yet.
  EXPECT_EQ(phi->Get(0)->SampleGuid, sample->Guid());
  EXPECT_DOUBLE_EQ(phi->Get(0)->NativeDepth, 2.5);
  EXPECT_TRUE(std::isnan(phi->Get(0)->NativeValue));
  EXPECT_EQ(sample->Values.Get(0)->ParameterLink, phi);

  // Asked again with the same ticks: the sample already has them.
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmAddParameters *>(d);
    form->List()->item(0)->setCheckState(Qt::Checked);
    d->accept();
  });
  EXPECT_TRUE(SelectParametersForSample(hole.get(), excluded, sources));
  EXPECT_EQ(sample->Values.Count(), 2);
  EXPECT_EQ(hole->Params.GetParameterByID(500)->Count(), 1);

  // The choice for a field test works on the caller's list in place, which is why the cancelled
  // dialog is checked for leaving it alone.
  std::vector<TPropertyDefinition *> chosen{definitions.GetPropertyByID(501)};
  WhenModal([](QDialog *d) { d->reject(); });
  EXPECT_FALSE(SelectParametersForFieldTest(chosen, {}, sources));
  EXPECT_EQ(chosen.size(), 1u) << "Cancel leaves the list";
}

TEST_F(HoleEditorDialogsTest, AParameterTheHoleHasKeepsTheChoiceOpen)
{
  hole->Params.AddParameter(definitions.GetPropertyByID(500));
  TfrmSelectParameterToAdd form(hole.get(), sources, nullptr);
  ASSERT_EQ(form.ParametersBox()->count(), 2) << "usable for externals and favourite only";
  EXPECT_EQ(form.ParametersBox()->itemText(0), "Friction angle phi");
  // The bottom edge of the OK button is translated to the form's coordinates; the strip left below
  // it has to be 8 pixels high.
  EXPECT_EQ(form.height() - form.OkButton()->mapTo(&form, QPoint(0, form.OkButton()->height())).y(), 8);

  // Nothing is chosen at first, and confirming asks for a choice instead of closing.
  form.Confirm();
  EXPECT_EQ(answers.shown.back().text, "Select parameter");
  // Item 0 is definition 500, which the hole already has, so the form refuses it and stays open
  // for another choice.
  form.ParametersBox()->setCurrentIndex(0);
  form.Confirm();
  EXPECT_EQ(answers.shown.back().text, "Parameter Friction angle phi already added to test.");
  EXPECT_NE(form.result(), QDialog::Accepted);
  form.ParametersBox()->setCurrentIndex(1);
  form.Confirm();
  EXPECT_EQ(form.result(), QDialog::Accepted);

  WhenModal([](QDialog *d) {
    static_cast<TfrmSelectParameterToAdd *>(d)->ParametersBox()->setCurrentIndex(1);
    static_cast<TfrmSelectParameterToAdd *>(d)->Confirm();
  });
  // The wrapper returns the ID of the chosen property, and -1 when the dialog is cancelled.
  EXPECT_EQ(SelectParameterToAdd(hole.get(), sources), 501);
  WhenModal([](QDialog *d) { d->reject(); });
  EXPECT_EQ(SelectParameterToAdd(hole.get(), sources), -1);
}

TEST_F(HoleEditorDialogsTest, PerformedTestsNeedATickAndKeepTicksOverTheDictionaryEdit)
{
  testTypes.AddItem(1, "Standard penetration", "SPT");
  testTypes.AddItem(2, "Vane test", "VT");
  // 7 is no item of the dictionary, so it ticks no row, and the later success must replace it.
  std::vector<int> ids{7};
  WhenModal([](QDialog *d) { d->accept(); });
  EXPECT_FALSE(SelectFieldTestTypes(ids, &testTypes)) << "OK with nothing ticked counts as cancelled";

  // Stands in for the dictionary editor: it deletes the first type, ID 1, and adds a third.
  HoleEditorDialogHooks().EditFieldTestTypes = [this] {
    testTypes.Delete(0);
    testTypes.AddItem(3, "Pressuremeter", "PMT");
  };
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmSelectFieldTestTypes *>(d);
    // Both types are ticked before the edit. Type 1 is then deleted and type 3 arrives unticked,
    // which leaves 2 as the whole answer.
    form->List()->item(0)->setCheckState(Qt::Checked);
    form->List()->item(1)->setCheckState(Qt::Checked);
    QTest::mouseClick(form->EditButton(), Qt::LeftButton);
    d->accept();
  });
  EXPECT_TRUE(SelectFieldTestTypes(ids, &testTypes));
  EXPECT_EQ(ids, std::vector<int>{2});
}

TEST_F(HoleEditorDialogsTest, SieveAnalysisPreselectsTheLatestSetAndNeedsASetAndAName)
{
  // The world already has the set "Laboratory"; this second one has the ID asked for below, so it
  // is the one preselected.
  world.SieveSets.Append(std::make_unique<TSieveSet>(2, "Field", "F", 0));
  {
    TfrmAddSieveAnalysis form(&world.SieveSets, 2, nullptr);
    EXPECT_EQ(form.SetsBox()->currentText(), "Field");
    form.SetsBox()->setCurrentIndex(0);
    // Assigned after the form was built, so the form has to read the hook when its button is
    // clicked.
    HoleEditorDialogHooks().EditSieveSets = [this] {
      world.SieveSets.Append(std::make_unique<TSieveSet>(3, "New", "N", 0));
    };
    QTest::mouseClick(form.EditButton(), Qt::LeftButton);
    EXPECT_EQ(form.SetsBox()->count(), 3);
    EXPECT_EQ(form.SetsBox()->currentText(), "Laboratory") << "the chosen set stays chosen";
  }
  // No set has ID 99, so none is preselected. With the name empty too, the missing set is reported
  // first and the name after a set is chosen.
  TfrmAddSieveAnalysis form(&world.SieveSets, 99, nullptr);
  EXPECT_EQ(form.SetsBox()->currentIndex(), -1);
  form.Confirm();
  EXPECT_EQ(answers.shown.back().text, "Select sieve set");
  form.SetsBox()->setCurrentIndex(1);
  form.Confirm();
  EXPECT_EQ(answers.shown.back().text, "Enter sieve analysis name");
  EXPECT_NE(form.result(), QDialog::Accepted);

  // The name goes both ways: it fills the edit field and comes back as typed once the dialog is
  // confirmed.
  QString name = "Analysis A";
  WhenModal([](QDialog *d) {
    auto *form = static_cast<TfrmAddSieveAnalysis *>(d);
    EXPECT_EQ(form->NameEdit()->text(), "Analysis A");
    form->NameEdit()->setText("wet");
    form->Confirm();
  });
  TSieveSet *set = ShowAddSieveAnalysisDialog(name, &world.SieveSets, 2);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ID, 2);
  EXPECT_EQ(name, "wet");
  WhenModal([](QDialog *d) { d->reject(); });
  EXPECT_EQ(ShowAddSieveAnalysisDialog(name, &world.SieveSets, 2), nullptr);
}

TEST_F(HoleEditorDialogsTest, DeletingASampleKeepsTheValuesUnlessAskedOtherwise)
{
  // Starts at a value that is neither answer, so that the 0 must have been written by the dialog.
  // 0 keeps the values and 1 removes them.
  int method = -1;
  WhenModal([](QDialog *d) { d->accept(); });
  EXPECT_TRUE(ShowDeleteSampleDialog(method));
  EXPECT_EQ(method, 0);
  WhenModal([](QDialog *d) {
    static_cast<TfrmDeleteSample *>(d)->RemoveButton()->setChecked(true);
    d->accept();
  });
  EXPECT_TRUE(ShowDeleteSampleDialog(method));
  EXPECT_EQ(method, 1);
  WhenModal([](QDialog *d) { d->reject(); });
  EXPECT_FALSE(ShowDeleteSampleDialog(method));
}

} // namespace
