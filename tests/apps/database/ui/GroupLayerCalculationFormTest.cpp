// The group window of characteristic values as its user drives it: holes moved between the lists,
// the geotechnical layers and parameters they offer, the values shown after a calculation, the
// tree of the values used and the store.
#include "GroupLayerCalculationForm.h"
#include "../BrevandFixture.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "CharacteristicValues.h"
#include "Dictionaries.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "StartedBrevand.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace
{

// The depths go to SetTop and SetFloor as they are; geoLayer is stored under property 79 and has
// to be an item ID that SetUp puts into that dictionary, 9001 or 9002, for the layer to get its
// name in the form.
struct Layer {
  double roof, floor;
  int geoLayer;
};

// Holes are written by hole() through the session's module and the objects are dropped, so the
// tests keep just the returned IDs and the names.
class GroupLayerCalculationForm : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    // A fatal failure inside StartProgram leaves that function alone; the wrapper makes SetUp
    // return as well, before session is dereferenced.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    TTabulonGlobals &model = session->Model();
    // The geotechnical layers as the database's dictionary of layer property 79 holds them.
    if (!model.DBDictionaries->GetByID(79)) {
      auto fresh = std::make_unique<TDictionaryValues>(0);
      model.DBDictionaries->Append(79, "Geotechnical layer number", "", fresh);
    }
    // Looked up again rather than kept from the branch above, so a dictionary that was there
    // already and one just appended are filled the same way.
    TDictionaryValues *values = model.DBDictionaries->GetByID(79)->Dictionary();
    // Added with sand before Clay, so a form that kept the dictionary's order would fail the
    // sorting check.
    values->AddItem(9001, "sand GT", "");
    values->AddItem(9002, "Clay GT", "");
    project = AddStoredProject(*session, "Quay");
    other = AddStoredProject(*session, "Dock");
  }
  // Ends the program while the fixture is still whole, instead of leaving it to the order in which
  // members are destroyed.
  void TearDown() override { run.reset(); }

  TPropertyDefinition *liquidLimit() const { return session->Model().LayerProperties->GetPropertyByID(43); }

  // A stored hole of the project with readings of the liquid limit at (depth, value).
  int hole(TDatabaseProject *aProject, const QString &name, const std::vector<Layer> &layers,
           const std::vector<std::pair<double, double>> &readings)
  {
    // The hole is owned here until the return, so no pointer to it, its layers or its readings may
    // be kept after the call.
    std::unique_ptr<THole> hole = session->NewHole(aProject->ID);
    hole->HoleName()->SetValue(name);
    for (const Layer &plan : layers) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(plan.roof);
      layer->SetFloor(plan.floor);
      layer->SetDictionaryID(79, plan.geoLayer);
    }
    TParameter *parameter = hole->Params.AddParameter(liquidLimit());
    for (const auto &[depth, value] : readings) {
      // The null QUuid ties the reading to no sample. That is why the form finds these readings
      // under the external parameters and nothing under the soil samples.
      auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
      reading->NativeDepth = depth;
      reading->NativeValue = value;
      parameter->AddValue(std::move(reading));
    }
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns the ID.
    EXPECT_TRUE(session->Module().SaveHoleToDatabase(hole.get()))
        << session->Module().LastSaveError.toStdString();
    session->Module().ClearHoleEditFlag(hole.get());
    aProject->AddTest(hole.get());
    return hole->HoleID;
  }
  static QStringList items(const QListWidget *list)
  {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
      texts << list->item(i)->text();
    return texts;
  }
  static QStringList items(const QComboBox *box)
  {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
      texts << box->itemText(i);
    return texts;
  }
  static void select(QListWidget *list, const QString &text)
  {
    // Dropping the old selection first leaves the found row as the one the buttons act on. The
    // text must be in the list, as first() needs at least one match.
    list->clearSelection();
    list->findItems(text, Qt::MatchExactly).first()->setSelected(true);
  }
  static void click(TfrmGroupLayerParameterValuesStatistic &form, const char *name)
  {
    // The button is found by its object name at any depth of the form; a misspelt name gives a
    // null widget to click.
    QTest::mouseClick(form.findChild<QPushButton *>(name), Qt::LeftButton);
  }
  QStringList texts() const
  {
    QStringList all;
    for (const auto &s : user.shown)
      all << s.text;
    return all;
  }

  TDatabaseProject *project = nullptr;
  TDatabaseProject *other = nullptr;
};

TEST_F(GroupLayerCalculationForm, HolesMoveOnceAndOfferTheirLayersAndParameters)
{
  hole(project, "A", {{0, 2, 9001}}, {{1.0, 30}});
  // B has a second layer, Clay GT from 3 to 5 m with the reading at 4 m, and is the one hole that
  // brings that layer into the form.
  hole(project, "B", {{0, 3, 9001}, {3, 5, 9002}}, {{1.5, 40}, {4, 12}});
  hole(other, "Z", {{0, 2, 9001}}, {{1.0, 99}});
  session->Model().Config->LastProjectID = project->ID;
  TfrmGroupLayerParameterValuesStatistic form(*session);
  form.show();

  // The last project is chosen and only its own holes are offered.
  EXPECT_EQ(form.Projects()->currentData().toInt(), project->ID);
  EXPECT_EQ(items(form.Available()), QStringList({"A", "B"}));
  select(form.Available(), "A");
  click(form, "btnAdd");
  // The second click asks for A again and must not list it twice.
  click(form, "btnAdd");
  EXPECT_EQ(items(form.Selected()), QStringList({"A"}));
  EXPECT_EQ(items(form.GeotechnicalLayers()), QStringList({"sand GT"}));
  // A is already chosen, so adding all may append just B.
  click(form, "btnAddAll");
  EXPECT_EQ(items(form.Selected()), QStringList({"A", "B"}));
  EXPECT_TRUE(form.Available()->selectedItems().isEmpty());
  // Sorted by name whatever the letter case.
  EXPECT_EQ(items(form.GeotechnicalLayers()), QStringList({"Clay GT", "sand GT"}));
  EXPECT_FALSE(form.ShowDataButton()->isEnabled());
  EXPECT_FALSE(form.SaveButton()->isEnabled());

  // Choosing the layer fills the grid with a row per parameter; the holes were given readings of
  // the liquid limit alone, hence one row.
  form.GeotechnicalLayers()->setCurrentText("sand GT");
  ASSERT_EQ(form.Grid()->rowCount(), 1);
  EXPECT_EQ(form.Grid()->item(0, form.colParameter)->text(),
            liquidLimit()->GetPropertyDisplayName(cdName, false, udNone));
  auto *methods = qobject_cast<QComboBox *>(form.Grid()->cellWidget(0, form.colMethod));
  ASSERT_NE(methods, nullptr);
  EXPECT_EQ(methods->count(), 15);
  EXPECT_EQ(items(qobject_cast<QComboBox *>(form.Grid()->cellWidget(0, form.colSource))),
            QStringList({"Soil samples and external parameters", "Soil samples", "External parameters"}));

  // A tick survives the choice of another layer and back; removing a hole takes its layer away.
  form.Grid()->item(0, form.colSelect)->setCheckState(Qt::Checked);
  form.GeotechnicalLayers()->setCurrentText("Clay GT");
  form.GeotechnicalLayers()->setCurrentText("sand GT");
  // The item is fetched anew after the layer changes, since a refilled grid may have replaced the
  // earlier one.
  EXPECT_EQ(form.Grid()->item(0, form.colSelect)->checkState(), Qt::Checked);
  select(form.Selected(), "B");
  click(form, "btnRemove");
  EXPECT_EQ(items(form.Selected()), QStringList({"A"}));
  // A has sand alone, so Clay GT leaves with B while the current choice, still offered by A,
  // stays.
  EXPECT_EQ(items(form.GeotechnicalLayers()), QStringList({"sand GT"}));
  EXPECT_EQ(form.GeotechnicalLayers()->currentText(), "sand GT");
  click(form, "btnRemoveAll");
  EXPECT_TRUE(items(form.Selected()).isEmpty());
  EXPECT_EQ(form.Grid()->rowCount(), 0);
  // None of the steps above may have shown the user a message.
  EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
}

TEST_F(GroupLayerCalculationForm, CalculatedValuesAreShownExplainedAndStored)
{
  // Both holes have one reading in the same geotechnical layer, 30 and 40, so the mean expected
  // further down is (30 + 40) / 2 = 35.
  const int a = hole(project, "A", {{0, 2, 9001}}, {{1.0, 30}});
  hole(project, "B", {{0, 3, 9001}}, {{1.5, 40}});
  session->Model().Config->LastProjectID = project->ID;
  TfrmGroupLayerParameterValuesStatistic form(*session);
  form.show();
  click(form, "btnAddAll");
  form.GeotechnicalLayers()->setCurrentText("sand GT");
  ASSERT_EQ(form.Grid()->rowCount(), 1);

  // Unticked rows are not calculated.
  click(form, "btnCalculate");
  EXPECT_TRUE(form.Grid()->item(0, form.colValue)->text().isEmpty());
  EXPECT_TRUE(form.Calculation().Data().Items.empty());

  form.Grid()->item(0, form.colSelect)->setCheckState(Qt::Checked);
  auto *methods = qobject_cast<QComboBox *>(form.Grid()->cellWidget(0, form.colMethod));
  // Chosen by the enum value held as item data, which does not depend on the order or wording of
  // the methods.
  methods->setCurrentIndex(methods->findData(int(mvMean)));
  auto *sources = qobject_cast<QComboBox *>(form.Grid()->cellWidget(0, form.colSource));
  // Neither hole has a sample, so this source gives an empty list: the value cell stays blank and
  // the user is told which parameter had no values.
  sources->setCurrentIndex(sources->findData(int(csFromSamples)));
  click(form, "btnCalculate");
  EXPECT_TRUE(form.Grid()->item(0, form.colValue)->text().isEmpty());
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_EQ(texts().back(), QString("Parameter \"%1\" - value list is empty for selected data source")
                                .arg(liquidLimit()->GetPropertyDisplayName(cdName, false, udNone)));

  // The same ticked row with the other source now finds both readings.
  sources->setCurrentIndex(sources->findData(int(csFromExternal)));
  click(form, "btnCalculate");
  // The grid shows Value() with two decimals, while the mean is checked on NativeValue, so the
  // display unit cannot disturb the comparison with 35.
  const double shown = form.Calculation().Data().Items.at(0)->Value();
  EXPECT_EQ(form.Grid()->item(0, form.colValue)->text(), QString::number(shown, 'f', 2));
  EXPECT_NEAR(form.Calculation().Data().Items.at(0)->NativeValue, 35.0, 1e-9);
  EXPECT_TRUE(form.ShowDataButton()->isEnabled());
  EXPECT_TRUE(form.SaveButton()->isEnabled());

  // The tree shows every reading of the layers, per hole.
  QTreeWidget tree;
  // Filled straight from the calculation's data into a tree of the test's own. The levels are
  // parameter, hole, layer, source and reading.
  FillStatisticalData(&tree, form.Calculation().Data());
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  const QTreeWidgetItem *parameter = tree.topLevelItem(0);
  ASSERT_EQ(parameter->childCount(), 2);
  EXPECT_EQ(parameter->child(0)->text(0), "A");
  const QTreeWidgetItem *layer = parameter->child(0)->child(0);
  // Both source branches are present although hole A has external readings alone.
  ASSERT_EQ(layer->childCount(), 2);
  EXPECT_EQ(layer->child(0)->text(0), "Samples");
  EXPECT_EQ(layer->child(1)->text(0), "ExternalValues");
  ASSERT_EQ(layer->child(1)->childCount(), 1);
  EXPECT_TRUE(layer->child(1)->child(0)->text(0).startsWith("Depth: 1.00[m]; Value: "))
      << layer->child(1)->child(0)->text(0).toStdString();
  EXPECT_TRUE(tree.isExpanded(tree.model()->index(0, 0)));

  click(form, "btnSave");
  // The names of the saved holes are joined by line breaks.
  EXPECT_EQ(texts().back(), "Done Saved holes: A\nB");
  // A fresh hole is loaded by ID, so the checks see what reached the database and not what the
  // form holds in memory.
  std::unique_ptr<THole> stored = session->NewHole(project->ID);
  ASSERT_TRUE(session->Module().LoadHoleFromDatabase(stored.get(), a, false, true));
  const TLayerProperty *value = stored->Layers.Layer(0)->GetPropertyByID(43);
  ASSERT_NE(value, nullptr);
  // Hole A's own reading is 30; its layer gets the mean of the whole group, 35, together with the
  // mode and method it came from.
  EXPECT_NEAR(value->NativeValue, 35.0, 1e-9);
  EXPECT_EQ(value->CharacteristicValueMode, csFromBrevandByGeoTech);
  EXPECT_EQ(value->CharacteristicValueCalculationMethod, mvMean);
}

} // namespace
