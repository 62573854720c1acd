// The layer property grid: rows from the favourites, what a row writes back into the layer, the
// characteristic-value button, and the grid inside the hole editor saving through the database.
#include "LayerPropertiesEditor.h"
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "CharacteristicParameters.h"
#include "HoleFixture.h"
#include "Layers.h"
#include "SoilProfileTab.h"
#include "StartedBrevand.h"
#include "WidgetTestApp.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>

namespace
{

// kUnknownID stands for a favourite whose property has no definition; the row count test depends
// on that.
constexpr int kComment = 4, kLiquidLimit = 43, kSoilType = 51, kRoof = 2, kUnknownID = 999;

QStringList shownTexts(const ui::ScriptedInteraction &answers)
{
  QStringList out;
  for (const auto &m : answers.shown)
    out << m.text;
  return out;
}

// Types into the value cell as the grid's own editor does, so that the editor's checks run.
void typeInEditor(TframeLayerProperties &frame, int row, const QString &text, int entryID = -1)
{
  QTableWidget *grid = frame.Grid();
  // The delegate is driven by hand through the steps a view takes: create the editor, load the
  // cell into it, change it, then commit it to the model. Writing to the item directly would skip
  // the checks tied to the editor.
  const QModelIndex index = grid->model()->index(row, TframeLayerProperties::colValue);
  QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(TframeLayerProperties::colValue);
  QWidget *editor = delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index);
  delegate->setEditorData(editor, index);
  // A dictionary cell is edited with a combo box, where the entry is found by its ID and `text` is
  // ignored. For a line edit it is the other way round and `entryID` is ignored.
  if (auto *combo = qobject_cast<QComboBox *>(editor))
    combo->setCurrentIndex(combo->findData(entryID));
  else if (auto *edit = qobject_cast<QLineEdit *>(editor))
    edit->setText(text);
  delegate->setModelData(editor, grid->model(), index);
  // No view opened this editor, so none will close it. Left alone, it would stay as a child of the
  // viewport until the grid goes.
  delete editor;
}

// Runs the grid on its own, without the hole editor: `roof` and `floor` are bare line edits in
// place of the host's, and the grid is bound to the properties of the first layer. Tests either
// write to a cell through type() or go through the delegate with typeInEditor().
class LayerPropertiesGrid : public testing::Test
{
protected:
  void SetUp() override
  {
    hole = world.FullHole();
    // The order matters, as the rows are expected in the same order. The unknown ID sits in the
    // middle to show that skipping it does not disturb the rows after it.
    favorites.SetItems({kComment, kSoilType, kUnknownID, kLiquidLimit, kRoof});
    frame.SetSources(&favorites, &world.Properties, &world.DBDictionaries);
    frame.Initialize(nullptr, &roof, &floor, nullptr);
    frame.SetLayerProperties(&properties());
  }
  TLayerProperties &properties() { return hole->Layers.Layer(0)->LayerProperites(); }
  int row(int id) const { return frame.RowOf(id); }
  QTableWidgetItem *value(int id) const
  {
    return frame.Grid()->item(row(id), TframeLayerProperties::colValue);
  }
  // Sets the item's text directly, so the delegate and its question about computed values are not
  // involved. The grid still reacts to the changed cell, as the roof test shows.
  void type(int id, const QString &text) { value(id)->setText(text); }

  QApplication &app = WidgetTestApp(); // before every widget below
  HoleWorld world;
  std::unique_ptr<THole> hole;
  TFavoriteList favorites;
  QLineEdit roof, floor;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  // Declared last and therefore destroyed first, while the favourites, dictionaries, edits and
  // layer it was given still exist.
  TframeLayerProperties frame;
};

TEST_F(LayerPropertiesGrid, RowsFollowTheFavouritesThatHaveADefinition)
{
  QTableWidget *grid = frame.Grid();
  // Five favourites less the one without a definition leave four rows.
  ASSERT_EQ(grid->rowCount(), 4); // no row for an ID without a definition
  QStringList names;
  for (int r = 0; r < grid->rowCount(); ++r)
    names << grid->item(r, TframeLayerProperties::colName)->text();
  EXPECT_EQ(names, QStringList({"Comment", "Type of soil", "Liquid limit", "Top"}));
  // The characteristic value only for numbers, the dictionary button only for dictionaries.
  using F = TframeLayerProperties;
  EXPECT_NE(grid->cellWidget(row(kLiquidLimit), F::colCPV), nullptr);
  EXPECT_EQ(grid->cellWidget(row(kComment), F::colCPV), nullptr);
  EXPECT_NE(grid->cellWidget(row(kSoilType), F::colDict), nullptr);
  EXPECT_EQ(grid->cellWidget(row(kLiquidLimit), F::colDict), nullptr);
  // The layer's values: the sand is coarse.
  EXPECT_EQ(value(kSoilType)->text(), "coarse");
  // The dictionary cell carries the entry's ID, here 1, while the value cell shows only its text.
  EXPECT_EQ(grid->item(row(kSoilType), F::colDict)->data(F::ObjectRole).toInt(), 1);
  EXPECT_EQ(frame.Property(row(kSoilType)), properties().GetByPropertyID(kSoilType));
  // A row exists for each defined favourite, whether or not the layer has the property, so callers
  // of Property() must expect null.
  EXPECT_EQ(frame.Property(row(kComment)), nullptr);
  // Unbound, nothing is written.
  frame.SetLayerProperties(nullptr);
  EXPECT_TRUE(value(kSoilType)->text().isEmpty());
  // With no layer bound, saving reports failure.
  EXPECT_FALSE(frame.SaveLayer());
}

TEST_F(LayerPropertiesGrid, RowsWriteBackCreatingTypedAndRemovingEmptiedProperties)
{
  properties().AddProperty(kComment)->TextValue = "wet";
  // With a precision of 1 the cell shows 12.34 as 12.3. Writing the shown text back would lose the
  // last digit, which the check after the save rules out.
  world.Properties.GetPropertyByID(kLiquidLimit)->SetPrecision(1);
  properties().AddProperty(kLiquidLimit)->NativeValue = 12.34; // shown rounded
  // The properties were added behind the grid's back, so it has to be bound again to show them.
  frame.SetLayerProperties(&properties());
  EXPECT_EQ(value(kLiquidLimit)->text(), "12.3");

  type(kComment, "");
  typeInEditor(frame, row(kSoilType), QString(), 2); // "fine"
  ASSERT_TRUE(frame.SaveLayer());
  // Emptying a text removes the property from the layer, and the row must drop its pointer with it
  // or it would refer to an object that is no longer there.
  EXPECT_EQ(properties().GetByPropertyID(kComment), nullptr);
  EXPECT_EQ(frame.Property(row(kComment)), nullptr);
  EXPECT_EQ(hole->Layers.Layer(0)->GetDictionaryID(kSoilType), 2);
  EXPECT_EQ(value(kSoilType)->text(), "fine");
  // The untouched number keeps its unrounded value.
  EXPECT_DOUBLE_EQ(properties().GetByPropertyID(kLiquidLimit)->NativeValue, 12.34);

  type(kComment, "dry");
  ASSERT_TRUE(frame.SaveLayer());
  ASSERT_NE(properties().GetByPropertyID(kComment), nullptr);
  EXPECT_EQ(properties().GetByPropertyID(kComment)->TextValue, "dry");
  // After the save creates the property, the row must refer to the very object the layer holds.
  EXPECT_EQ(frame.Property(row(kComment)), properties().GetByPropertyID(kComment));

  // Text where a number belongs is a missing value, which leaves the layer without the property.
  type(kLiquidLimit, "soft");
  ASSERT_TRUE(frame.SaveLayer());
  EXPECT_EQ(properties().GetByPropertyID(kLiquidLimit), nullptr);
  // Dropping an unreadable number is not an error: the save succeeds and the user is told nothing.
  EXPECT_TRUE(shownTexts(answers).isEmpty()) << shownTexts(answers).join('|').toStdString();
}

TEST_F(LayerPropertiesGrid, RoofRowFeedsTheHostEditAndRefusesAMissingNumber)
{
  // The host's edit follows the cell at once, without a save.
  type(kRoof, "1.5");
  EXPECT_EQ(roof.text(), "1.5");
  EXPECT_TRUE(floor.text().isEmpty());
  // Text that is no number is still passed on to the host's edit; it is the save that turns it
  // down.
  type(kRoof, "top");
  EXPECT_EQ(roof.text(), "top");
  EXPECT_FALSE(frame.SaveLayer());
  EXPECT_TRUE(answers.shown.empty()); // the host reports its own checks
}

TEST_F(LayerPropertiesGrid, CharacteristicValueStartsFromAMissingValueAndComputesFromItsSource)
{
  std::vector<double> seen;
  // Takes the place of the characteristic value dialog. It sets only the mode and the method and
  // returns true for OK; working out the number is left to the grid. The property must already
  // belong to the layer when this is called.
  frame.OnCharacteristicValue = [&](TLayer *layer, TLayerProperty *property) {
    EXPECT_EQ(layer, hole->Layers.Layer(0));
    EXPECT_EQ(layer->LayerProperites().GetByPropertyID(kLiquidLimit), property);
    seen.push_back(property->NativeValue);
    property->CharacteristicValueMode = csFromExternal;
    property->CharacteristicValueCalculationMethod = mvMean;
    return true;
  };
  // The cell holds no number when the button is clicked, so the callback should see NaN.
  type(kLiquidLimit, "n/a");
  auto *cpv =
      qobject_cast<QToolButton *>(frame.Grid()->cellWidget(row(kLiquidLimit), TframeLayerProperties::colCPV));
  ASSERT_NE(cpv, nullptr);
  cpv->click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(std::isnan(seen[0]));
  // The layer 0-2 m holds one reading, 10 at 1 m; the sample's value is not external.
  const TLayerProperty *property = properties().GetByPropertyID(kLiquidLimit);
  ASSERT_NE(property, nullptr);
  // The mean of the single reading 10 is 10, and it replaces the NaN the callback saw.
  EXPECT_DOUBLE_EQ(property->NativeValue, 10);
  EXPECT_EQ(value(kLiquidLimit)->text(), "10");
  EXPECT_EQ(frame.Property(row(kLiquidLimit)), property);

  // Typing over a computed value asks before the source becomes the user's; No keeps it.
  answers.queueAnswer(ui::No);
  // This has to go through the delegate, since the question is asked by the editor's checks and
  // not by a plain change of the item.
  typeInEditor(frame, row(kLiquidLimit), "7");
  EXPECT_EQ(shownTexts(answers).last(),
            "Current value source will be set to \"user value\". Would you like to continue?");
  EXPECT_EQ(value(kLiquidLimit)->text(), "10");
  EXPECT_EQ(property->CharacteristicValueMode, csFromExternal);
  answers.queueAnswer(ui::Yes);
  typeInEditor(frame, row(kLiquidLimit), "7");
  EXPECT_EQ(value(kLiquidLimit)->text(), "7");
  // The mode changes as soon as the edit is confirmed; no save is needed in between.
  EXPECT_EQ(property->CharacteristicValueMode, csUserValue);
}

TEST_F(LayerPropertiesGrid, CancelledCharacteristicValueLeavesNoEmptyProperty)
{
  // False means the user cancelled. The grid adds a missing property before it calls this, so it
  // has to take it out again afterwards.
  frame.OnCharacteristicValue = [](TLayer *, TLayerProperty *) { return false; };
  const int before = properties().Count();
  qobject_cast<QToolButton *>(frame.Grid()->cellWidget(row(kLiquidLimit), TframeLayerProperties::colCPV))
      ->click();
  EXPECT_EQ(properties().Count(), before);
  EXPECT_EQ(frame.Property(row(kLiquidLimit)), nullptr);
}

// The grid inside the hole editor: what the user types reaches the database with the hole.
class LayerPropertiesInHoleEditor : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    // A failed ASSERT leaves only the function it stands in. The wrapper makes SetUp stop too,
    // instead of going on without a session.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The favourites decide the grid's rows, so they are set before any editor is opened.
    session->Model().Config->LayerPropertiesFavoritiesList.SetItems({kComment, kLiquidLimit});
    project = AddStoredProject(*session, "Quay");
    holeID = AddStoredHole(*session, project, "B-1", {{0, 2}, {2, 4}});
  }
  void TearDown() override
  {
    // Replies a test left unused are dropped first, or one of them would answer the close question
    // instead of the No.
    user.answers.clear();
    user.queueAnswer(ui::No); // the close question of the still open editor
    run.reset();
  }
  TfrmBrevandHoleForm *openEditor()
  {
    // ASSERT macros return without a value and cannot be used in a function that returns one, so
    // this only records the failure.
    EXPECT_TRUE(run->Window()->CreateHoleForm(holeID, -1));
    TfrmBrevandHoleForm *form = run->Window()->GetActiveHoleForm();
    TframeSoilProfile *tab = form->SoilProfile();
    tab->SelectLayer(0);
    // A standard without a chosen soil would refuse the layer before its properties.
    for (int r = 0; r < tab->SoilGrid()->rowCount(); ++r)
      if (auto *combo = qobject_cast<QComboBox *>(tab->SoilGrid()->cellWidget(r, 0));
          combo && tab->SoilGrid()->item(r, 0)->data(TframeSoilProfile::SoilIDRole).toInt() < 0) {
        combo->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which Qt keeps for choices made
        // by the user, so the signal is raised by hand.
        combo->activated(1);
      }
    return form;
  }
  std::unique_ptr<THole> stored()
  {
    // A new hole is loaded every time, so the checks see what the database holds and not what the
    // editor has in memory.
    auto hole = session->NewHole(project->ID);
    EXPECT_TRUE(session->Module().LoadHoleFromDatabase(hole.get(), holeID, false, true));
    return hole;
  }
  void type(TframeLayerProperties *grid, int id, const QString &text)
  {
    grid->Grid()->item(grid->RowOf(id), TframeLayerProperties::colValue)->setText(text);
  }

  TDatabaseProject *project = nullptr;
  int holeID = -1;
};

TEST_F(LayerPropertiesInHoleEditor, TypedPropertiesAreSavedAndEmptiedOnesRemoved)
{
  TfrmBrevandHoleForm *form = openEditor();
  TframeLayerProperties *grid = form->SoilProfile()->LayerProperties();
  ASSERT_EQ(grid->Grid()->rowCount(), 2);
  type(grid, kComment, "wet");
  type(grid, kLiquidLimit, "31");
  run->Window()->SaveActiveHole();
  ASSERT_EQ(shownTexts(user).last(), "Hole has been saved.") << shownTexts(user).join('|').toStdString();
  {
    auto hole = stored();
    const TLayerProperties &properties = hole->Layers.Layer(0)->LayerProperites();
    ASSERT_NE(properties.GetByPropertyID(kComment), nullptr);
    EXPECT_EQ(properties.GetByPropertyID(kComment)->TextValue, "wet");
    ASSERT_NE(properties.GetByPropertyID(kLiquidLimit), nullptr);
    EXPECT_DOUBLE_EQ(properties.GetByPropertyID(kLiquidLimit)->FloatValue(), 31);
    // The typed values belong to the selected layer and must not spill over into the next one.
    EXPECT_EQ(hole->Layers.Layer(1)->LayerProperites().GetByPropertyID(kComment), nullptr);
  }
  // Another layer and back: the grid follows the selection and empties remove.
  form->SoilProfile()->SelectLayer(1);
  EXPECT_TRUE(grid->Grid()->item(grid->RowOf(kComment), TframeLayerProperties::colValue)->text().isEmpty());
  form->SoilProfile()->SelectLayer(0);
  EXPECT_EQ(grid->Grid()->item(grid->RowOf(kComment), TframeLayerProperties::colValue)->text(), "wet");
  type(grid, kComment, "");
  run->Window()->SaveActiveHole();
  ASSERT_EQ(shownTexts(user).last(), "Hole has been saved.");
  // The loaded hole is a temporary that dies with this statement. The pointer may be compared with
  // null here but not kept.
  EXPECT_EQ(stored()->Layers.Layer(0)->LayerProperites().GetByPropertyID(kComment), nullptr);
}

TEST_F(LayerPropertiesInHoleEditor, LeavingTheTabWithAnEmptyRoofStays)
{
  TfrmBrevandHoleForm *form = openEditor();
  form->SoilProfile()->RoofEdit()->clear();
  // The page change is asked for from code, yet it must be undone: the check fails, the message
  // appears and the first page is current again, with the roof still empty for the user to fill.
  form->PageControl()->setCurrentIndex(2);
  EXPECT_EQ(shownTexts(user).last(), "Roof position must be filled.");
  EXPECT_EQ(form->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(form->SoilProfile()->RoofEdit()->text().isEmpty());
}

} // namespace
