// The layer texts of the settings window's section pages: layer names drawn and erased for the
// whole section or one hole, the layer and sample trees of a hole, and the layer description lists
// of database holes, over a section of two database holes and a test file drawn on a real drawing.
#include "CadApi.h"
#include "CadModel.h"
#include "CrossSection.h"
#include "CrossSettingsDialog.h"
#include "EntitiesCross.h"
#include "EntitiesHole.h"
#include "FavoritesAndDisplaySettings.h"
#include "HoleCPD.h"
#include "LayerPropertiesList.h"
#include "MapWindowWorld.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace
{

class CrossSettingsLayersTest : public MapWindowWorld
{
protected:
  CrossSettingsLayersTest()
  {
    // The program's list, as start-up hands it to the model: the soil's name, then its symbol.
    programList.Append(std::make_unique<TParameterDisplaySettings>(1, cdName, false, false, false, udShort));
    programList.Append(
        std::make_unique<TParameterDisplaySettings>(1, cdSymbol, false, false, false, udShort));
    CrossDatabaseHooks().GlobalLayerNameSettings = [this] { return &programList; };
    // B-1 once in each soil standard (sand, then peat) and a test file with one layer and a sample.
    for (int standard : {mapdb::kBasic, mapdb::kEuro}) {
      auto hole = std::make_unique<TCPTCross_HoleTBN>(world.HoleIDs["B-1"]);
      hole->SelectedMethod = standard;
      EXPECT_EQ(hole->LoadHole(), 0);
      holes.push_back(std::move(hole));
    }
    auto file = std::make_unique<TCPTCross_HoleCPD>();
    EXPECT_TRUE(file->LoadFromFile(writeTest("tests", "f1.xcpd", 20, 40, 95)));
    file->Samples = std::make_unique<TCPTCross_Samples>();
    auto sample = std::make_unique<TCPTCross_Sample>();
    sample->ID = 1;
    sample->Top = 95 - 0.5;
    sample->Bottom = 95 - 0.8;
    sample->SetName("S1");
    file->Samples->Add(std::move(sample));
    holes.push_back(std::move(file));

    cross.CrossStyle = 1;
    for (std::size_t i = 0; i < holes.size(); ++i) {
      TCrossHoleEntry entry;
      entry.Position = 10.0 + 20.0 * double(i);
      entry.Hole = holes[i].get();
      entry.SelectedParameters = std::make_unique<std::vector<TCPTCross_Data *>>();
      cross.Holes.push_back(std::move(entry));
    }
    dwg = CadCreate();
    section = std::make_unique<TEntities_Cross>(dwg);
    section->RunCross(&cross, units->unitsDistance.MainUnitID(), 1.0, nullptr);
    window = new TfrmCrossSettings();
    window->SetCross(section.get());
  }
  ~CrossSettingsLayersTest() override
  {
    delete window;
    CrossDatabaseHooks().GlobalLayerNameSettings = nullptr;
    section.reset();
    CadDelete(dwg);
  }

  TEntities_Hole &column(int i) { return *section->Holes.at(std::size_t(i)); }
  TEntities_TopBottomObject &layer(int hole) { return *column(hole).Layers.Items.at(0); }
  // The name text the drawing holds for the first layer of a hole; empty when none is drawn.
  QString nameText(int hole)
  {
    const int h = layer(hole).hName;
    return h ? CadTextGetText(h) : QString();
  }
  // Every text entity of the drawing, as the engine holds them.
  QStringList drawnTexts() const
  {
    QStringList texts;
    for (int l = CadGetFirstLayer(dwg); l; l = CadGetNextLayer(dwg, l))
      for (int e = CadLayerGetFirstEntity(l); e; e = CadLayerGetNextEntity(l, e))
        if (CadEntityGetType(e) == cad::TypeMText)
          texts << CadTextGetText(e);
    return texts;
  }
  void select(int hole) { window->cmbSelectedHole->setCurrentIndex(hole); }
  // The list dialog that EditLayerDescriptionList is about to show, handled once it is up.
  void whenListOpens(std::function<void(TfrmLayerPropertiesList &)> handle)
  {
    opened = false;
    QTimer::singleShot(0, [this, handle] {
      auto *list = dynamic_cast<TfrmLayerPropertiesList *>(QApplication::activeModalWidget());
      opened = list != nullptr;
      if (list)
        handle(*list);
    });
  }
  // Removes the list's first row (the soil's name) and confirms.
  void dropNameRow(TfrmLayerPropertiesList &list)
  {
    list.lbSetOfParametersList->setCurrentRow(0);
    interaction.queueAnswer(ui::Yes);
    list.btnDeleteClick();
    list.btnOKClick();
  }

  std::vector<std::unique_ptr<TCPTCross_Hole>> holes;
  TCPTCross_Cross cross;
  int dwg = 0;
  std::unique_ptr<TEntities_Cross> section;
  TParametersDisplaySettings programList;
  TfrmCrossSettings *window = nullptr;
  bool opened = false;
};

TEST_P(CrossSettingsLayersTest, LayerNamesComeAndGoForTheSectionOrOnlyTheSelectedHole)
{
  ASSERT_EQ(section->Holes.size(), 3u);
  for (int i : {0, 1, 2})
    ASSERT_FALSE(column(i).Layers.Items.empty()) << i;
  const QStringList before = drawnTexts();

  window->btnGenerateLayerDescriptions->click();
  EXPECT_TRUE(nameText(0).contains("Sand")) << nameText(0).toStdString();
  EXPECT_TRUE(nameText(1).contains("Peat")) << nameText(1).toStdString();
  EXPECT_FALSE(nameText(2).isEmpty());
  EXPECT_EQ(drawnTexts().size(), before.size() + 3);
  EXPECT_EQ(window->tvLayers->topLevelItem(0)->checkState(0), Qt::Checked) << "the Holes page follows";

  window->btnClearLayerDescriptions->click();
  for (int i : {0, 1, 2})
    EXPECT_EQ(layer(i).hName, 0) << i;
  EXPECT_EQ(drawnTexts(), before);
  EXPECT_EQ(window->tvLayers->topLevelItem(0)->checkState(0), Qt::Unchecked);

  // The Holes page's buttons: the selected hole alone.
  select(1);
  window->btnGenerateLayerNames->click();
  EXPECT_EQ(layer(0).hName, 0);
  EXPECT_TRUE(nameText(1).contains("Peat"));
  EXPECT_EQ(layer(2).hName, 0);
  EXPECT_EQ(window->tvLayers->topLevelItem(0)->checkState(0), Qt::Checked);
  window->btnGenerateLayerDescriptions->click();
  window->btnClearLayerNames->click();
  EXPECT_FALSE(nameText(0).isEmpty());
  EXPECT_EQ(layer(1).hName, 0);
  EXPECT_FALSE(nameText(2).isEmpty());
}

TEST_P(CrossSettingsLayersTest, TheTreesListTheHolesLayersAndSamplesAndTickingDrawsTheirTexts)
{
  select(2);
  ASSERT_EQ(window->tvLayers->topLevelItemCount(), 1);
  ASSERT_EQ(window->tvSamples->topLevelItemCount(), 1);
  QTreeWidgetItem *soil = window->tvLayers->topLevelItem(0);
  EXPECT_TRUE(soil->text(0).startsWith("1.50 (0.00 - 1.50) [m]: ")) << soil->text(0).toStdString();
  QTreeWidgetItem *sample = window->tvSamples->topLevelItem(0);
  EXPECT_EQ(sample->text(0), "0.30 (0.50 - 0.80) [m]: S1");
  QStringList captions;
  for (int i = 0; i < sample->childCount(); ++i)
    captions << sample->child(i)->text(0);
  EXPECT_EQ(captions, QStringList({"Sample Name", "Thickness", "Roof", "Bottom", "Center"}));
  EXPECT_EQ(soil->child(0)->text(0), "Layer Name");

  TEntities_TopBottomObject &item = layer(2);
  soil->child(2)->setCheckState(0, Qt::Checked);
  EXPECT_NE(item.hTop, 0) << "the roof's level is drawn";
  EXPECT_EQ(item.hName, 0);
  soil->child(2)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(item.hTop, 0);

  // The layer's row and its name row are one switch.
  soil->setCheckState(0, Qt::Checked);
  EXPECT_NE(item.hName, 0);
  EXPECT_EQ(soil->child(0)->checkState(0), Qt::Checked);
  soil->child(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(item.hName, 0);
  EXPECT_EQ(soil->checkState(0), Qt::Unchecked);

  sample->child(1)->setCheckState(0, Qt::Checked);
  EXPECT_NE(column(2).Samples.Items.at(0)->hSize, 0);
  EXPECT_EQ(item.hSize, 0) << "the sample's thickness, not the layer's";

  // A layer thinner than the column shows names of: ticking draws nothing and the tick goes.
  column(2).Settings.Layers.MinimumThickness = 2;
  soil->setCheckState(0, Qt::Checked);
  EXPECT_EQ(item.hName, 0);
  EXPECT_EQ(soil->checkState(0), Qt::Unchecked);
  EXPECT_EQ(soil->child(0)->checkState(0), Qt::Unchecked);
}

TEST_P(CrossSettingsLayersTest, AHolesOwnDescriptionListRebuildsOnlyThatHole)
{
  window->btnGenerateLayerDescriptions->click();
  const QString peat = nameText(1);
  select(2);
  EXPECT_FALSE(window->btnEditHoleLayerDescriptions->isEnabled()) << "a test file has no description list";
  select(0);
  ASSERT_TRUE(window->btnEditHoleLayerDescriptions->isEnabled());
  const QString sand = nameText(0);
  ASSERT_TRUE(sand.contains("Sand"));

  // Cancel: nothing changes.
  whenListOpens([](TfrmLayerPropertiesList &list) { list.reject(); });
  window->btnEditHoleLayerDescriptions->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(nameText(0), sand);

  whenListOpens([this](TfrmLayerPropertiesList &list) {
    EXPECT_FALSE(list.pGetFromParent->isHidden()) << "a hole may take the program's list";
    list.cbGetFromParent->setChecked(false);
    dropNameRow(list);
  });
  window->btnEditHoleLayerDescriptions->click();
  auto *hole = static_cast<TCPTCross_HoleTBN *>(holes[0].get());
  EXPECT_FALSE(hole->SelectedProperties->UseParentProperties);
  EXPECT_EQ(hole->SelectedProperties->Count(), 1);
  EXPECT_FALSE(nameText(0).contains("Sand")) << nameText(0).toStdString();
  EXPECT_FALSE(nameText(0).isEmpty()) << "the symbol is still described";
  EXPECT_TRUE(drawnTexts().contains(nameText(0)));
  EXPECT_EQ(nameText(1), peat) << "the other database hole keeps its descriptions";
  EXPECT_FALSE(window->tvLayers->topLevelItem(0)->text(0).contains("Sand")) << "the tree shows the new name";
}

TEST_P(CrossSettingsLayersTest, TheProgramsDescriptionListRebuildsEveryDatabaseHole)
{
  window->btnGenerateLayerDescriptions->click();
  const QString file = nameText(2);
  ASSERT_TRUE(nameText(0).contains("Sand"));
  ASSERT_TRUE(nameText(1).contains("Peat"));
  const bool useParent = ProgramLayerDescriptions().UseParentProperties;

  whenListOpens([this](TfrmLayerPropertiesList &list) {
    EXPECT_TRUE(list.pGetFromParent->isHidden()) << "the program's list has no parent";
    dropNameRow(list);
  });
  window->btnEditLayerDescriptions->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(ProgramLayerDescriptions().Count(), 1);
  EXPECT_EQ(ProgramLayerDescriptions().UseParentProperties, useParent);
  EXPECT_FALSE(nameText(0).contains("Sand")) << nameText(0).toStdString();
  EXPECT_FALSE(nameText(1).contains("Peat")) << nameText(1).toStdString();
  EXPECT_FALSE(nameText(0).isEmpty());
  EXPECT_EQ(nameText(2), file) << "a test file's layer keeps its name";

  // Without a section shown the list is still edited; nothing else is touched.
  TfrmCrossSettings alone;
  whenListOpens([](TfrmLayerPropertiesList &list) { list.btnOKClick(); });
  alone.btnEditLayerDescriptions->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(ProgramLayerDescriptions().Count(), 1);
}

INSTANTIATE_ON_BOTH_BACKENDS(CrossSettingsLayersTest);

} // namespace
