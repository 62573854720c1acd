// The soil profile tab: the layer list, the position edits and the soil per standard, and what
// the write-back stores or refuses.
#include "SoilProfileTab.h"
#include "HoleFixture.h"
#include "LayerPropertiesEditor.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Drives a TframeSoilProfile through its own widgets and checks the outcome in the THole that it
// edits. Each test starts with a fresh full hole already filled into the frame. What is typed or
// chosen is written back to the current layer by SaveLayer or on the way to another action, such
// as selecting a different layer, and a refused write-back leaves the hole and the typed texts as
// they were. Messages and questions go to a scripted interaction that records the texts and hands
// out queued answers. That record grows through a test, so it is cleared before a later step is
// compared on its own.
class SoilProfileTabTest : public testing::Test
{
protected:
  void SetUp() override
  {
    hole = world.FullHole();
    frame.Fill(hole.get());
  }
  // The texts come in the order they were shown since the record was last cleared. Tests compare
  // the whole list, so a surplus message fails as surely as a missing one.
  QStringList messages() const
  {
    QStringList out;
    for (const auto &m : answers.shown)
      out << m.text;
    return out;
  }
  // The row is the soil standard's place in the grid, and the soil is found by the ID kept as item
  // data, not by its text. An ID that the list lacks gives index -1 and leaves the combo without a
  // choice.
  void chooseSoil(int row, int soilID)
  {
    auto *combo = qobject_cast<QComboBox *>(frame.SoilGrid()->cellWidget(row, 0));
    combo->setCurrentIndex(combo->findData(soilID));
    // Qt emits activated only when a user picks an entry, so setCurrentIndex alone would not send
    // it and the signal is raised by hand.
    combo->activated(combo->currentIndex());
  }
  // QLineEdit::setText does not emit editingFinished, so the thickness is not asked to follow
  // here; a test sends a key or triggers the write-back afterwards.
  void setPosition(const QString &roof, const QString &floor)
  {
    frame.RoofEdit()->setText(roof);
    frame.FloorEdit()->setText(floor);
  }

  // First: the frame below is a widget and needs the application.
  QApplication &app = WidgetTestApp();
  HoleWorld world;
  // Members are destroyed in reverse order, so the frame goes first, while the hole it was filled
  // with and the world behind that hole still exist.
  std::unique_ptr<THole> hole;
  ui::ScriptedInteraction answers;
  // Holds the address of the scripted answers and therefore has to be declared after them.
  ui::ScopedInteraction scoped{&answers};
  TframeSoilProfile frame;
};

// By depth the floor is roof plus thickness, 2.00 + 1.50 = 3.50; by elevation it is roof minus
// thickness, 2.00 - 1.50 = 0.50. The way back with a floor of 4.00 gives 2.00 by depth and 2.00 -
// 4.00 = -2.00 by elevation. The negative thickness is displayed as it is, since refusing it is
// left to the save.
TEST_F(SoilProfileTabTest, ThicknessAndFloorFollowEachOtherInDepthAndElevation)
{
  for (bool elevation : {false, true}) {
    hole->DepthInReference = elevation;
    frame.SelectLayer(0);
    frame.RoofEdit()->setText("2.00");
    frame.ThicknessEdit()->setText("1.50");
    QTest::keyClick(frame.ThicknessEdit(), Qt::Key_Return);
    EXPECT_EQ(frame.FloorEdit()->text(), elevation ? "0.50" : "3.50");
    frame.FloorEdit()->setText("4.00");
    QTest::keyClick(frame.FloorEdit(), Qt::Key_Return);
    EXPECT_EQ(frame.ThicknessEdit()->text(), elevation ? "-2.00" : "2.00");
  }
}

// With no roof there is nothing to compute a thickness from, so it stays empty. Return in that
// empty field must then not recompute the floor, which would wipe the 2.50 just typed, and the
// refused save must not reset it either.
TEST_F(SoilProfileTabTest, AFloorTypedWithoutARoofSurvivesPassingThroughTheThickness)
{
  frame.SelectLayer(0);
  setPosition("", "2.50");
  QTest::keyClick(frame.FloorEdit(), Qt::Key_Tab);
  EXPECT_EQ(frame.ThicknessEdit()->text(), "");
  QTest::keyClick(frame.ThicknessEdit(), Qt::Key_Return);
  EXPECT_EQ(frame.FloorEdit()->text(), "2.50");
  EXPECT_FALSE(frame.SaveLayer());
  EXPECT_EQ(messages(), QStringList{"Roof position must be filled."});
  EXPECT_EQ(frame.FloorEdit()->text(), "2.50");
}

TEST_F(SoilProfileTabTest, SaveRoundsAndRefusesEachIncompleteInput)
{
  frame.SelectLayer(0);
  chooseSoil(1, 201);
  setPosition("0.004", "1.234");
  // Saving rounds to two decimals in the edit and in the hole alike, so 1.234 becomes 1.23 in both
  // and the screen never shows a value that differs from the stored one.
  ASSERT_TRUE(frame.SaveLayer());
  EXPECT_EQ(frame.FloorEdit()->text(), "1.23");
  EXPECT_NEAR(hole->Layers.Layer(0)->Floor(), 1.23, 1e-9);
  EXPECT_EQ(hole->Layers.Layer(0)->GetSoilID(1), 201);

  // Each case breaks one rule and expects exactly one message. In the last one both fields are
  // filled, but by depth 2 - 3 gives a thickness of -1.
  const struct {
    QString roof, floor, message;
  } cases[] = {
      {"", "2", "Roof position must be filled."},
      {"1", "", "Floor position must be filled."},
      {"3", "2", "Layer thickness is negative. Please check roof and floor values."},
  };
  for (const auto &c : cases) {
    answers.shown.clear();
    setPosition(c.roof, c.floor);
    EXPECT_FALSE(frame.SaveLayer());
    EXPECT_EQ(messages(), QStringList{c.message});
    EXPECT_EQ(frame.RoofEdit()->text(), c.roof); // what was typed stays
  }
  // This is still the floor from the successful save above, which proves that none of the refused
  // inputs was written even in part.
  EXPECT_NEAR(hole->Layers.Layer(0)->Floor(), 1.23, 1e-9);

  // The roof is rounded the same way on its own path.
  answers.shown.clear();
  setPosition("1.234", "2");
  ASSERT_TRUE(frame.SaveLayer()) << messages().join('|').toStdString();
  EXPECT_EQ(frame.RoofEdit()->text(), "1.23");
  EXPECT_NEAR(hole->Layers.Layer(0)->Roof(), 1.23, 1e-9);
}

// The full hole has sand (101) at 0-2 and clay (102) at 2-5. Moving the sand to 6-7 only in the
// edits and then sorting shows that Sort writes the edits back first, because otherwise the order
// would not change. Clay then ends at 5 and sand starts at 6, which is the gap reported between
// layers 0 and 1, counted from zero.
TEST_F(SoilProfileTabTest, SortValidateAndTheDeleteKeyOfTheLayerList)
{
  // Finds a button by its visible text. The cast on the last return gives both returns the same
  // type, which a lambda without a declared return type needs.
  auto button = [this](const QString &text) {
    for (QPushButton *b : frame.findChildren<QPushButton *>())
      if (b->text() == text)
        return b;
    return static_cast<QPushButton *>(nullptr);
  };
  QPushButton *sort = button("Sort");
  QPushButton *validate = button("Validate soil profile");
  ASSERT_NE(sort, nullptr);
  ASSERT_NE(validate, nullptr);
  QTest::mouseClick(validate, Qt::LeftButton);
  EXPECT_EQ(messages(), QStringList{"Validation passed."});

  // The sand moved below the clay goes there in the list and stays selected.
  frame.SelectLayer(0);
  setPosition("6", "7");
  answers.shown.clear();
  QTest::mouseClick(sort, Qt::LeftButton);
  EXPECT_EQ(messages(), QStringList{});
  EXPECT_EQ(hole->Layers.Layer(0)->GetSoilID(0), 102);
  EXPECT_EQ(hole->Layers.Layer(1)->GetSoilID(0), 101);
  EXPECT_EQ(hole->SelectedLayer, 1);
  EXPECT_EQ(frame.LayerList()->currentRow(), 1);
  EXPECT_EQ(frame.RoofEdit()->text(), "6.00");

  QTest::mouseClick(validate, Qt::LeftButton);
  EXPECT_EQ(messages(), (QStringList{"Gap is detected. Layers no.: 0 and 1", "Validation failed."}));

  // Delete asks first; No keeps the layer.
  answers.shown.clear();
  // The question is asked and answered inside the key press, so its answer has to be queued
  // beforehand.
  answers.queueAnswer(ui::No);
  QTest::keyClick(frame.LayerList(), Qt::Key_Delete);
  EXPECT_EQ(messages(), QStringList{"Are you sure to delete selected layer?"});
  ASSERT_EQ(hole->Layers.Count(), 2);
  // The selected layer is the sand, now in second place, so the clay with soil 102 must be the one
  // left.
  answers.queueAnswer(ui::Yes);
  QTest::keyClick(frame.LayerList(), Qt::Key_Delete);
  ASSERT_EQ(hole->Layers.Count(), 1);
  EXPECT_EQ(hole->Layers.Layer(0)->GetSoilID(0), 102);
  EXPECT_EQ(frame.LayerList()->count(), 1);

  // Without layers the button is off with the rest of the panel; the routine still says why.
  auto empty = world.EmptyHole();
  frame.Fill(empty.get());
  EXPECT_FALSE(validate->isEnabled());
  answers.shown.clear();
  // Called directly, because a click on a disabled button does nothing.
  frame.ValidateProfile();
  EXPECT_EQ(messages(), QStringList{"Soil profile is empty."});
  // The empty hole dies at the end of this test, before the fixture's frame does, so the frame is
  // given back a hole that outlives it.
  frame.Fill(hole.get());
}

TEST_F(SoilProfileTabTest, AHoleOpensOnItsFirstLayerShownWholeInTheList)
{
  EXPECT_EQ(hole->SelectedLayer, 0);
  EXPECT_EQ(frame.LayerList()->currentRow(), 0);
  EXPECT_EQ(frame.RoofEdit()->text(), "0.00");
  EXPECT_EQ(frame.FloorEdit()->text(), "2.00");
  // The selected line is built from the edits once they show the layer, not before.
  EXPECT_TRUE(frame.LayerList()->item(0)->text().startsWith("0.00 ÷ 2.00: "))
      << frame.LayerList()->item(0)->text().toStdString();
  frame.SelectLayer(1);
  EXPECT_TRUE(frame.LayerList()->item(1)->text().startsWith(frame.RoofEdit()->text() + " ÷ "))
      << frame.LayerList()->item(1)->text().toStdString();
}

// Opening on the first layer fills the soil choices and the other lines once, from that layer and
// the hole: after an empty hole as after another one.
TEST_F(SoilProfileTabTest, OpeningAHoleFillsEveryLineAndTheFirstLayersSoilChoices)
{
  auto empty = world.EmptyHole();
  // The first pass comes from a hole without layers, the second refills the frame with the very
  // hole it already shows. Both must end in the same state.
  for (THole *before : {empty.get(), hole.get()}) {
    frame.Fill(before);
    frame.Fill(hole.get());
    ASSERT_EQ(frame.LayerList()->count(), hole->Layers.Count());
    for (int i = 1; i < hole->Layers.Count(); ++i)
      EXPECT_EQ(frame.LayerList()->item(i)->text(),
                hole->Layers.Layer(i)->Description(true, true, false, hole->ActiveSoilStandardID));
    const TLayer *first = hole->Layers.Layer(0);
    ASSERT_EQ(frame.SoilGrid()->rowCount(), int(hole->SoilSystems().size()));
    for (int row = 0; row < frame.SoilGrid()->rowCount(); ++row) {
      auto *combo = qobject_cast<QComboBox *>(frame.SoilGrid()->cellWidget(row, 0));
      ASSERT_NE(combo, nullptr);
      // More than one entry shows that the choices themselves were loaded and not merely the
      // layer's current soil.
      EXPECT_GT(combo->count(), 1) << row;
      EXPECT_EQ(combo->currentData().toInt(), first->GetSoilID(row)) << row;
    }
  }
}

// A soil ID of -1 means that none is chosen. Moving the list to row 1 first tries to write layer 0
// back; this is refused for its second standard, EN, and the list has to return to row 0 so that
// it agrees with the hole's SelectedLayer.
TEST_F(SoilProfileTabTest, AMissingSoilNamesItsStandardAndKeepsTheSelection)
{
  hole->Layers.Layer(0)->SetSoilID(1, -1);
  frame.Fill(hole.get());
  frame.SelectLayer(0);
  frame.LayerList()->setCurrentRow(1);
  EXPECT_EQ(messages(), QStringList{"Select soil type for soil standard EN"});
  EXPECT_EQ(hole->SelectedLayer, 0);
  EXPECT_EQ(frame.LayerList()->currentRow(), 0);
}

TEST_F(SoilProfileTabTest, AddRemoveSplitAndCopyKeepListAndHoleInStep)
{
  // The loop ends on layer 1, which is the one that Split then divides.
  for (int i : {0, 1}) {
    frame.SelectLayer(i);
    chooseSoil(1, 201);
  }
  // Split 2-5 at its middle.
  frame.SplitButton()->click();
  // The layer from 2 to 5 is cut at (2 + 5) / 2 = 3.5 into 2-3.5 and 3.5-5, and the lower half
  // becomes the selected layer.
  ASSERT_EQ(hole->Layers.Count(), 3);
  EXPECT_NEAR(hole->Layers.Layer(1)->Floor(), 3.5, 1e-9);
  EXPECT_NEAR(hole->Layers.Layer(2)->Roof(), 3.5, 1e-9);
  EXPECT_EQ(hole->SelectedLayer, 2);
  // Copy the first (0-2) after the last (ending at 5).
  frame.SelectLayer(0);
  frame.CopyButton()->click();
  ASSERT_EQ(hole->Layers.Count(), 4);
  // The copy keeps the thickness of 2 but not the position: it is appended at the last floor, 5,
  // and so ends at 7. Soils and dictionary entries come along unchanged.
  const TLayer *copy = hole->Layers.Layer(3);
  EXPECT_NEAR(copy->Roof(), 5, 1e-9);
  EXPECT_NEAR(copy->Floor(), 7, 1e-9);
  EXPECT_EQ(copy->GetSoilID(0), 101);
  EXPECT_EQ(copy->GetDictionaryID(51), 1);
  EXPECT_EQ(frame.LayerList()->count(), 4);
  // Add starts at the last floor with an empty floor.
  frame.AddButton()->click();
  EXPECT_EQ(hole->Layers.Count(), 5);
  EXPECT_EQ(frame.RoofEdit()->text(), "7.00");
  EXPECT_TRUE(frame.FloorEdit()->text().isEmpty());
  // Remove the new one, then the first: the new first is selected.
  frame.RemoveButton()->click();
  EXPECT_EQ(hole->Layers.Count(), 4);
  frame.SelectLayer(0);
  frame.RemoveButton()->click();
  EXPECT_EQ(hole->SelectedLayer, 0);
  // Ends only because each removal leaves another layer selected for the next click.
  while (hole->Layers.Count() > 0)
    frame.RemoveButton()->click();
  EXPECT_FALSE(frame.RoofEdit()->isEnabled());
  EXPECT_TRUE(frame.AddButton()->isEnabled());
}

TEST_F(SoilProfileTabTest, StandardMenuAndTheDialogsBelowRebuildThePanel)
{
  frame.SelectLayer(0);
  // One radio item per standard; another standard changes the list texts.
  QList<QAction *> items = frame.StandardMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "PN");
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_TRUE(frame.LayerList()->item(1)->text().contains("Clay"));
  items[1]->trigger();
  EXPECT_EQ(hole->ActiveSoilStandardID, 2);
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(frame.LayerList()->item(1)->text().contains("Clay"));

  // The soil editor opens on the first standard; a renamed soil shows at once.
  frame.OnSoilEditor = [&](const TSoilStandard *standard) {
    EXPECT_EQ(standard->ID, 1);
    world.Standards.GetSoilByID(101)->SetName("Dense sand");
    return true;
  };
  // Soil 101 belongs to the first standard, so that standard has to be active again for its new
  // name to appear in the list lines.
  items[0]->trigger();
  frame.findChild<QPushButton *>("btnSoilEditor")->click();
  EXPECT_TRUE(frame.LayerList()->item(0)->text().contains("Dense sand"));
  EXPECT_TRUE(
      qobject_cast<QComboBox *>(frame.SoilGrid()->cellWidget(0, 0))->currentText().contains("Dense sand"));

  // Standards are chosen only for a layer that could be written back.
  int asked = 0;
  frame.OnSelectStandards = [&](THole *aHole) {
    ++asked;
    aHole->SetSoilSystems({1});
    return true;
  };
  // An empty roof makes the write-back fail, and the callback must then not be reached at all.
  frame.RoofEdit()->clear();
  frame.findChild<QPushButton *>("btnSelectStandards")->click();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(messages().last(), "Roof position must be filled.");
  // Loads the stored layer into the edits again, which restores the cleared roof and lets the next
  // click through.
  frame.FillLayer();
  frame.findChild<QPushButton *>("btnSelectStandards")->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frame.SoilGrid()->rowCount(), 1);
  EXPECT_EQ(frame.StandardMenu()->actions().size(), 1);
}

TEST_F(SoilProfileTabTest, EveryListRefreshHandsOnTheTexts)
{
  QStringList latest;
  int calls = 0;
  frame.OnListTextsRefreshed = [&](const QStringList &texts) {
    ++calls;
    latest = texts;
  };
  frame.SelectLayer(1);
  EXPECT_GT(calls, 0);
  frame.ThicknessEdit()->setText("4.00");
  // Return alone refreshes the line: with the roof at 2.00 a thickness of 4.00 moves the floor to
  // 6.00, before any explicit save.
  QTest::keyClick(frame.ThicknessEdit(), Qt::Key_Return);
  ASSERT_EQ(latest.size(), 2);
  EXPECT_EQ(latest[1], frame.LayerList()->item(1)->text());
  EXPECT_TRUE(latest[1].startsWith("2.00 ÷ 6.00: ")) << latest[1].toStdString();
  // Reset so that only refreshes caused by the removal are counted.
  calls = 0;
  frame.RemoveButton()->click();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(latest.size(), frame.LayerList()->count());
}

// Layer 0 starts with the admixture ticked and layer 1 without it, so switching between them shows
// that the ticks are reloaded for each layer. Leaving layer 1 is what stores its new tick.
TEST_F(SoilProfileTabTest, AdmixturesAreTickedPerLayerAndStoredWithIt)
{
  QStandardItemModel *items = frame.AdmixtureItems();
  ASSERT_EQ(items->rowCount(), 1);
  EXPECT_EQ(items->item(0)->text(), "gravelly");
  frame.SelectLayer(0);
  EXPECT_EQ(items->item(0)->checkState(), Qt::Checked);
  frame.SelectLayer(1);
  EXPECT_EQ(items->item(0)->checkState(), Qt::Unchecked);
  chooseSoil(1, 201);
  items->item(0)->setCheckState(Qt::Checked);
  frame.SelectLayer(0);
  EXPECT_EQ(hole->Layers.Layer(1)->LayerAdmixtures(), std::vector<int>{1});
  items->item(0)->setCheckState(Qt::Unchecked);
  chooseSoil(1, 201);
  ASSERT_TRUE(frame.SaveLayer());
  EXPECT_TRUE(hole->Layers.Layer(0)->LayerAdmixtures().empty());
  // A refill of the dictionary keeps the ticks.
  items->item(0)->setCheckState(Qt::Checked);
  // The layer itself was just stored without admixtures, so a tick that survives the refill can
  // only have been carried over from the panel.
  frame.UpdateAdmixturesCombo();
  EXPECT_EQ(items->item(0)->checkState(), Qt::Checked);
}

TEST_F(SoilProfileTabTest, NewLayerPropertyFavouritesKeepWhatWasTyped)
{
  TFavoriteList favorites;
  favorites.SetItems({4});
  frame.SetLayerPropertySources(&favorites, &world.Properties, &world.DBDictionaries);
  frame.SelectLayer(0);
  TframeLayerProperties *grid = frame.LayerProperties();
  ASSERT_EQ(grid->Grid()->rowCount(), 1);
  grid->Grid()->item(0, TframeLayerProperties::colValue)->setText("wet");
  frame.OnLayerPropertyFavorites = [&] {
    // Property 4 moves from row 0 to row 1, so the unsaved "wet" must follow its property and not
    // its row.
    favorites.SetItems({43, 4});
    return true;
  };
  frame.findChild<QPushButton *>("btnLayerPropertyFavorites")->click();
  ASSERT_EQ(grid->Grid()->rowCount(), 2);
  EXPECT_EQ(grid->Grid()->item(1, TframeLayerProperties::colValue)->text(), "wet");
  // The soil tab writes the grid back with the layer.
  grid->Grid()->item(0, TframeLayerProperties::colValue)->setText("31");
  ASSERT_TRUE(frame.SaveLayer());
  EXPECT_DOUBLE_EQ(hole->Layers.Layer(0)->LayerProperites().GetByPropertyID(43)->FloatValue(), 31);
}

} // namespace
