// The two soil editors over a real database. The soils dictionary: the checks that keep a base soil
// selected, the deletion refusals, and what OK stores of base soils, variants and components. The
// soil editor: header rows, filters, clones, the row checks, deletion and the stored components.
#include "Dictionaries.h"
#include "DictionaryPickers.h"
#include "DictionaryTreeEditors.h"
#include "DisplayStylesEditor.h"
#include "EditorFixture.h"
#include "FavoritesAndDisplaySettings.h"
#include "HatchList.h"
#include "ModalAnswer.h"
#include "PickListDelegate.h"
#include "ReferenceTableDialogs.h"
#include "SoilDictionary.h"
#include "SoilEditor.h"
#include "SoilStandards.h"
#include "SoilStandardsDialogs.h"
#include "TabulonGlobals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>

namespace
{

// Fixture shared by both editors' tests. SetUp writes a small standard into the database, open()
// loads it and shows it in the soils dictionary, and the helpers find grid rows by name or ID, so
// a test need not rely on the order of the rows. SoilEditorTest below builds on the same rows.
class SoilDictionaryTest : public EditorTest
{
protected:
  // A standard of its own: the unknown soil, clay with a used and an unused variant, and gravel.
  void SetUp() override
  {
    EditorTest::SetUp();
    // Rows come in the order of their references: the standard before its soils, clay 801 before
    // the variants 802 and 803 that name it as base. Hole 900 has a layer of soil 802, which makes
    // that variant used and leaves 803 and gravel 804 free to delete. The unknown soil 800 has no
    // component.
    fixture(
        {"INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
         "VALUES (600, 'Site standard', 'SS', FALSE)",
         "INSERT INTO SoilDefinitions_Categories (ID, Name, Shortcut) VALUES (940, 'Clayey', 'cl')",
         "INSERT INTO SoilDefinitions_Categories (ID, Name, Shortcut) VALUES (941, 'Sandy', 'sa')",
         "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut) VALUES (950, 'Holocene', 'H')",
         "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut) VALUES (951, 'Pleistocene', "
         "'P')",
         "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut) VALUES (960, 'Fluvial', 'F')",
         "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, IsUnknown) "
         "VALUES (800, 600, 'Unknown', '?', TRUE)",
         "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, IsUnknown) "
         "VALUES (801, 600, 'Clay', 'Cl', FALSE)",
         "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, IsUnknown, Chronostratygraphy, "
         "Sedimentation, BaseSoilID) VALUES (802, 600, 'Clay', 'Cl', FALSE, 950, 960, 801)",
         "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, IsUnknown, Chronostratygraphy, "
         "BaseSoilID) VALUES (803, 600, 'Clay', 'Cl', FALSE, 951, 801)",
         "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, IsUnknown) "
         "VALUES (804, 600, 'Gravel', 'Gr', FALSE)",
         "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) "
         "VALUES (801, 940, 0)",
         "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) "
         "VALUES (804, 941, 0)",
         "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) "
         "VALUES (802, 940, 0)",
         "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) "
         "VALUES (803, 940, 0)",
         "INSERT INTO Holes (ID, Name) VALUES (900, 'B 7')",
         "INSERT INTO Hole_Layers (HoleID, SoilID) VALUES (900, 802)"});
  }

  std::unique_ptr<TfrmSoilDictionary> open()
  {
    // The module is opened after the fixture rows are written, because the standard is then looked
    // up in globals by its ID. Rows a test needs on top must go in before this call.
    TdbModule &m = openModule();
    auto dialog = std::make_unique<TfrmSoilDictionary>(m);
    dialog->FillData(globals->SoilStandards->GetSoilStandardByID(600));
    return dialog;
  }
  static int rowOf(const TfrmSoilDictionary &dialog, const QString &name)
  {
    // Gives the first row with that name, or -1. The tests read -1 as proof that a soil has left
    // the grid.
    for (int row = 0; row < dialog.grSoils->rowCount(); ++row)
      if (dialog.grSoils->item(row, 0)->text() == name)
        return row;
    return -1;
  }
  static int variantRow(const TfrmSoilDictionary &dialog, int id)
  {
    // Looks variants up by ID because 802 and 803 share the name Clay with their base soil, so a
    // name could not tell them apart.
    for (int row = 0; row < dialog.grSoilVariants->rowCount(); ++row)
      if (dialog.VariantOfRow(row)->ID() == id)
        return row;
    return -1;
  }
  // Picks the line of that text in the next list or tree picker.
  static void pickNext(const QString &text)
  {
    // Must be called before the click that opens the picker, since the handler runs while that
    // click is still being processed. The text is captured by value because pickNext has returned
    // by then.
    WhenModal([text](QDialog *d) {
      auto *tree = d->findChild<QTreeWidget *>();
      // The recursive match also reaches nested entries, and the exact match keeps a longer name
      // from being taken. Exactly one hit is required, so the choice is unambiguous.
      const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
      ASSERT_EQ(found.size(), 1) << text.toStdString();
      tree->setCurrentItem(found.first());
      d->accept();
    });
  }
};

// SelectBaseSoil checks the soil being left, not the one asked for. On a failed check it shows one
// message, returns false and leaves BaseSoil unchanged, which is what the steps below look at.
TEST_P(SoilDictionaryTest, TheSelectedBaseSoilIsKeptUntilItPassesItsChecks)
{
  auto dialog = open();
  ASSERT_EQ(dialog->Standard()->ID, 600);
  ASSERT_EQ(dialog->grSoils->rowCount(), 3); // variants are not main soils
  ASSERT_EQ(dialog->BaseSoil()->ID(), 800);

  // The unknown soil passes without name, shortcut or components; "+" is off for it.
  dialog->edSoilName->clear();
  // Name and shortcut are emptied before the first move, so the move to clay succeeds although
  // both would stop an ordinary soil.
  dialog->edSoilShortcut->clear();
  EXPECT_FALSE(dialog->btnComponentAdd->isEnabled());
  EXPECT_TRUE(dialog->SelectBaseSoil(rowOf(*dialog, "Clay")));
  EXPECT_EQ(dialog->BaseSoil()->ID(), 801);
  // The chosen soil is named in its own field; the window stays the dictionary's.
  EXPECT_EQ(dialog->windowTitle(), "Soils");
  // Clay brings 802 and 803. Column 1 holds the chronostratigraphy and column 2 the genesis, here
  // 950 Holocene and 960 Fluvial for variant 802.
  ASSERT_EQ(dialog->grSoilVariants->rowCount(), 2);
  EXPECT_EQ(dialog->grSoilVariants->item(variantRow(*dialog, 802), 1)->text(), "Holocene");
  EXPECT_EQ(dialog->grSoilVariants->item(variantRow(*dialog, 802), 2)->text(), "Fluvial");

  // One failing state of clay: the texts to type, whether to remove its component first, and the
  // single message expected.
  struct Case {
    const char *name, *shortcut;
    bool dropComponent;
    const char *message;
  };
  // Both texts are typed afresh in each round, so an earlier fault does not carry over. The
  // removed component is not put back by the loop, so that case has to be last. The shortcut of
  // one blank shows that white space counts as empty.
  for (const Case &c :
       {Case{"", "Cl", false, "Soil name is empty"}, Case{"Clay", " ", false, "Soil shortcut is empty"},
        Case{"Clay", "Cl", true, "Soil must have at least one base component"}}) {
    // Messages pile up in the list, and the comparison below is with the whole list, so it is
    // emptied before each attempt.
    interaction.shown.clear();
    dialog->edSoilName->setText(c.name);
    dialog->edSoilShortcut->setText(c.shortcut);
    if (c.dropComponent) {
      // Clay has the one component 940, so removing row 0 leaves it with none.
      dialog->lvComponents->setCurrentRow(0);
      QTest::mouseClick(dialog->btnComponentDel, Qt::LeftButton);
    }
    EXPECT_FALSE(dialog->SelectBaseSoil(rowOf(*dialog, "Gravel"))) << c.message;
    EXPECT_EQ(shown(), QStringList{c.message});
    EXPECT_EQ(dialog->BaseSoil()->ID(), 801);
  }

  // Two new variants, both without chronostratigraphy and genesis, are duplicates.
  pickNext("Clayey");
  // Gives clay a component again. Without it the missing component would be reported, not the
  // duplicate variants.
  QTest::mouseClick(dialog->btnComponentAdd, Qt::LeftButton);
  ASSERT_EQ(dialog->lvComponents->count(), 1);
  QTest::mouseClick(dialog->btnAddSoilVariant, Qt::LeftButton);
  QTest::mouseClick(dialog->btnAddSoilVariant, Qt::LeftButton);
  interaction.shown.clear();
  EXPECT_FALSE(dialog->SelectBaseSoil(rowOf(*dialog, "Gravel")));
  // The message counts rows from 1: the stored variants are rows 1 and 2, the two new ones rows 3
  // and 4.
  EXPECT_EQ(shown(), QStringList{"There are two soil variants with the same genesis and chronostratygraphy. "
                                 "Rows: 3 and 4"});

  // The unknown soil is refused once it has a component.
  dialog->grSoilVariants->setCurrentCell(3, 0);
  // The current cell is given from 0, so index 3 is the row the message called 4. With it gone,
  // one variant without chronostratigraphy and genesis remains, which duplicates nothing, and clay
  // can be left.
  QTest::mouseClick(dialog->btnDelSoilVariant, Qt::LeftButton);
  // The unknown soil's row is the first; its name was cleared above.
  ASSERT_TRUE(dialog->SelectBaseSoil(0)) << shown().join('|').toStdString();
  // The item is put into the list directly because the add button is off for the unknown soil. The
  // user role carries the category ID, 940 for Clayey.
  dialog->lvComponents->addItem("Clayey");
  dialog->lvComponents->item(0)->setData(Qt::UserRole, 940);
  interaction.shown.clear();
  EXPECT_FALSE(dialog->SelectBaseSoil(rowOf(*dialog, "Clay")));
  EXPECT_EQ(shown(), QStringList{"This is unknown soil for selected standard - can't have any components"});
  // Apply refuses the same state, so a soil that may not be left cannot be stored either.
  EXPECT_FALSE(dialog->Apply());
}

// The hole refers to variant 802 and not to clay itself, so the refusal shows that deleting a base
// soil also looks at the use of its variants.
TEST_P(SoilDictionaryTest, ABaseSoilWithAUsedVariantIsNotDeleted)
{
  auto dialog = open();
  ASSERT_TRUE(dialog->SelectBaseSoil(rowOf(*dialog, "Clay")));
  QTest::mouseClick(dialog->btnDelBaseSoil, Qt::LeftButton);
  // The first message names the variant as chronostratigraphy, then genesis; the second lists the
  // holes that use it. The whole list is compared, so a confirmation question would fail the test.
  EXPECT_EQ(shown(),
            (QStringList{"Cannot delete selected soil because one of its variant - \"Holocene - Fluvial\" "
                         "- is in use",
                         "List of holes: \n\r\"B 7\""}));
  EXPECT_EQ(rowOf(*dialog, "Clay"), 1);
  // Apply after the refusal shows that no deletion was left pending: the base soil and both
  // variants are still stored.
  ASSERT_TRUE(dialog->Apply());
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID IN (801, 802, 803)"), 3);
}

// Changes in the dictionary stay in the dialog until OK. The first block proves it by cancelling a
// deletion, the second makes several changes and checks them in the database, in the program's
// soils and after a reload.
TEST_P(SoilDictionaryTest, OKStoresBaseSoilsVariantsComponentsAndDeletions)
{
  {
    // Cancel leaves the database as it was.
    auto dialog = open();
    ASSERT_TRUE(dialog->SelectBaseSoil(rowOf(*dialog, "Gravel")));
    // The answer to the confirmation has to be queued before the click, as the question is asked
    // during it.
    interaction.queueAnswer(ui::Yes);
    QTest::mouseClick(dialog->btnDelBaseSoil, Qt::LeftButton);
    EXPECT_EQ(rowOf(*dialog, "Gravel"), -1);
    dialog->reject();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID = 804"), 1);
  }

  // The first dialog ended with its block, and open() loads the module again, so gravel is listed
  // once more and can be deleted a second time, now for good.
  auto dialog = open();
  // Gravel goes; clay loses its unused variant; a new base soil with two components and a variant.
  ASSERT_TRUE(dialog->SelectBaseSoil(rowOf(*dialog, "Gravel")));
  interaction.queueAnswer(ui::Yes);
  QTest::mouseClick(dialog->btnDelBaseSoil, Qt::LeftButton);
  ASSERT_TRUE(dialog->SelectBaseSoil(rowOf(*dialog, "Clay")));
  ASSERT_GE(variantRow(*dialog, 803), 0);
  dialog->grSoilVariants->setCurrentCell(variantRow(*dialog, 803), 0);
  // Variant 803 is used by no hole, so its deletion gets as far as a question, which is answered
  // here.
  interaction.queueAnswer(ui::Yes);
  QTest::mouseClick(dialog->btnDelSoilVariant, Qt::LeftButton);

  // The new base soil becomes the selected one and has the ID -1 until it is stored.
  QTest::mouseClick(dialog->btnAddBaseSoil, Qt::LeftButton);
  ASSERT_EQ(dialog->BaseSoil()->ID(), -1);
  dialog->edSoilName->setText("Varved silt");
  dialog->edSoilShortcut->setText("Si");
  // A handler is set anew for each click, as each click opens its own picker. Clayey is added
  // first and Sandy second.
  for (const char *component : {"Clayey", "Sandy"}) {
    pickNext(component);
    QTest::mouseClick(dialog->btnComponentAdd, Qt::LeftButton);
  }
  pickNext("Sandy");
  QTest::mouseClick(dialog->btnComponentAdd, Qt::LeftButton); // already listed
  // Sandy was picked twice, yet the list still holds two entries: a component already listed is
  // not added again.
  ASSERT_EQ(dialog->lvComponents->count(), 2);
  dialog->lvComponents->setCurrentRow(1);
  // Moving row 1 up gives Sandy, Clayey, and the selection moves with the entry to row 0. This
  // order is checked below as OrderNumber 0 for 941 and 1 for 940.
  QTest::mouseClick(dialog->btnComponentUp, Qt::LeftButton); // Sandy, Clayey
  EXPECT_EQ(dialog->lvComponents->currentRow(), 0);
  QTest::mouseClick(dialog->btnAddSoilVariant, Qt::LeftButton);
  pickNext("Pleistocene");
  // Row 0 is the new soil's first variant and column 1 its chronostratigraphy. The edit opens the
  // picker answered by the line above.
  dialog->EditVariantCell(0, 1);
  EXPECT_EQ(dialog->grSoilVariants->item(0, 1)->text(), "Pleistocene");

  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted) << shown().join('|').toStdString();

  // The deleted variant and gravel are gone, while clay and its used variant remain.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID IN (803, 804)"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID IN (801, 802)"), 2);
  // The query returns the new soil's ID, not a number of rows. The condition on BaseSoilID leaves
  // out variants, which in this fixture bear the same name as their base soil.
  const int silt = count("SELECT ID FROM SoilDefinitions WHERE Name = 'Varved silt' AND BaseSoilID IS NULL");
  ASSERT_GT(silt, 0);
  // The variant must point to the ID the database gave its base soil, not to the -1 both worked
  // with before OK.
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM SoilDefinitions WHERE BaseSoilID = %1 AND Chronostratygraphy = 951")
                .arg(silt)),
      1);
  EXPECT_EQ(count(QString("SELECT SoilCategoryID FROM SoilDefinitions_SoilCategory WHERE SoilID = %1 AND "
                          "OrderNumber = 0")
                      .arg(silt)),
            941);
  EXPECT_EQ(count(QString("SELECT SoilCategoryID FROM SoilDefinitions_SoilCategory WHERE SoilID = %1 AND "
                          "OrderNumber = 1")
                      .arg(silt)),
            940);
  // The program's soils follow at once, and variants reload as variants.
  const TSoilType *inMemory = globals->SoilStandards->GetSoilByID(silt);
  // Looked up in globals without loading again, so this is what OK itself left in memory.
  ASSERT_NE(inMemory, nullptr);
  EXPECT_EQ(inMemory->ChildSoils().size(), 1u);
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(804), nullptr);
  // Loads the soils again from the database. The soil is fetched anew afterwards, not through the
  // pointer taken before.
  openModule();
  const TSoilType *reloaded = globals->SoilStandards->GetSoilByID(silt);
  ASSERT_NE(reloaded, nullptr);
  ASSERT_EQ(reloaded->ChildSoils().size(), 1u);
  EXPECT_EQ(reloaded->ChildSoils()[0]->ChronoID(), 951);
  // The same object is expected on both sides: the child's base soil is the very soil that lists
  // it.
  EXPECT_EQ(reloaded->ChildSoils()[0]->BaseSoil(), reloaded);
  // Clay had two variants; without 803 it keeps 802.
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(801)->ChildSoils().size(), 1u);
}

TEST_P(SoilDictionaryTest, StandardsOpensTheSoilStandardsEditor)
{
  auto dialog = open();
  // The handler may capture this flag by reference because it runs before the click below returns.
  // It rejects the window so that the modal call can end.
  bool opened = false;
  WhenModal([&](QDialog *d) {
    opened = dynamic_cast<TfrmSoilStandards *>(d) != nullptr;
    d->reject();
  });
  QTest::mouseClick(dialog->btnStandards, Qt::LeftButton);
  EXPECT_TRUE(opened);
}

// Parameterised tests run once their suite is instantiated, so the class needs this line. It
// repeats the tests above for both database backends.
INSTANTIATE_ON_BOTH_BACKENDS(SoilDictionaryTest);

// Adds helpers for the soil editor to the rows and helpers above. The tests of the parent class
// are not run again here, since they belong to that class's own suite.
class SoilEditorTest : public SoilDictionaryTest
{
protected:
  // The editor is given the list of standards first and then the one to show. That one is looked
  // up by ID after the module is opened, so a standard a test inserts itself must already be in
  // the database.
  std::unique_ptr<TfrmSoilEditor> openEditor(int aStandardID)
  {
    TdbModule &m = openModule();
    auto dialog = std::make_unique<TfrmSoilEditor>(m);
    dialog->SetStandards(*globals->SoilStandards);
    dialog->SetSoilStandard(globals->SoilStandards->GetSoilStandardByID(aStandardID));
    return dialog;
  }
  static QStringList names(const TfrmSoilEditor &dialog)
  {
    // Reads the soil rows below the captions. Repeated names are kept: clay and its two variants
    // give three times Clay.
    QStringList result;
    for (int row = TfrmSoilEditor::HeaderRows; row < dialog.grSoils->rowCount(); ++row)
      result << dialog.grSoils->item(row, TfrmSoilEditor::colName)->text();
    // Base soils come before variants; the order among them is not what these cases look at.
    result.sort();
    return result;
  }
  static int rowOfID(const TfrmSoilEditor &dialog, int id)
  {
    // Useful for stored soils; new ones share the ID -1 and have to be reached by row. The result
    // -1 means that the filter hides the soil or that it is deleted.
    for (int row = TfrmSoilEditor::HeaderRows; row < dialog.grSoils->rowCount(); ++row)
      if (dialog.SoilOfRow(row) && dialog.SoilOfRow(row)->ID() == id)
        return row;
    return -1;
  }
  // Every data row shows its own soil: texts, IDs and colour. With aFollowsFilter the rows are
  // also exactly the soils whose default name holds the (ASCII) filter, in the standard's order.
  static void expectRowsShowTheirSoils(const TfrmSoilEditor &dialog, bool aFollowsFilter = true)
  {
    const QTableWidget &grid = *dialog.grSoils;
    if (aFollowsFilter) {
      // The expected list is built from the standard, apart from the grid, and compared by
      // pointer. A wrong order, a missing row or another soil of the same name all fail.
      std::vector<const TSoilType *> expected, rows;
      for (int i = 0; i < dialog.Standard()->Count(); ++i)
        if (dialog.Standard()->Get(i)->DefaultName().toUpper().contains(dialog.edFilter->text().toUpper()))
          expected.push_back(dialog.Standard()->Get(i));
      for (int row = TfrmSoilEditor::HeaderRows; row < grid.rowCount(); ++row)
        rows.push_back(dialog.SoilOfRow(row));
      EXPECT_EQ(rows, expected) << "filter " << dialog.edFilter->text().toStdString();
    }
    // The two components of the fixture. The text check below is skipped for a soil whose first
    // component is neither of them, such as the unknown soil.
    const std::map<int, QString> components{{940, "Clayey"}, {941, "Sandy"}};
    for (int row = TfrmSoilEditor::HeaderRows; row < grid.rowCount(); ++row) {
      const TSoilType *soil = dialog.SoilOfRow(row);
      ASSERT_NE(soil, nullptr) << "row " << row;
      const std::string where = "row " + std::to_string(row) + ", soil " + soil->DefaultName().toStdString();
      // A dictionary cell keeps the ID of its entry beside the text. Both are compared, since
      // either could be left over from another soil.
      auto id = [&](int column) { return grid.item(row, column)->data(TPickListDelegate::IDRole).toInt(); };
      EXPECT_EQ(grid.item(row, TfrmSoilEditor::colName)->text(), soil->DefaultName()) << where;
      EXPECT_EQ(grid.item(row, TfrmSoilEditor::colSymbol)->text(), soil->DefaultShortcut()) << where;
      EXPECT_EQ(id(TfrmSoilEditor::colGenesis), soil->SedimentationID()) << where;
      EXPECT_EQ(id(TfrmSoilEditor::colChrono), soil->ChronoID()) << where;
      EXPECT_EQ(grid.item(row, TfrmSoilEditor::colChrono)->text(), soil->ChronoID() == 951   ? "Pleistocene"
                                                                   : soil->ChronoID() == 950 ? "Holocene"
                                                                                             : "")
          << where;
      EXPECT_EQ(id(TfrmSoilEditor::colStyle), soil->DisplayStyleID()) << where;
      // The four component columns stand next to each other from colMain on, so position 2, for
      // example, is column colMain + 2.
      for (int position = 0; position < 4; ++position)
        EXPECT_EQ(id(TfrmSoilEditor::colMain + position), soil->Property(position)) << where;
      if (components.count(soil->First())) {
        EXPECT_EQ(grid.item(row, TfrmSoilEditor::colMain)->text(), components.at(soil->First())) << where;
      }
      // The unknown soil's colour is tested first and so wins over the colour of new soils, which
      // are known by a negative ID. Stored soils have the default brush, which also shows a colour
      // left behind by an earlier row.
      const QBrush colour = soil->Unknown    ? QBrush(QColor(255, 203, 151))
                            : soil->ID() < 0 ? QBrush(QColor(225, 252, 255))
                                             : QBrush();
      for (int column = 0; column < grid.columnCount(); ++column)
        EXPECT_EQ(grid.item(row, column)->background(), colour) << where << ", column " << column;
    }
  }
};

TEST_P(SoilEditorTest, AStandardWithoutSoilsShowsTheHeaderRowsOnly)
{
  fixture({"INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
           "VALUES (601, 'Empty standard', 'ES', FALSE)"});
  auto dialog = openEditor(601);
  ASSERT_EQ(dialog->Standard()->ID, 601);
  EXPECT_EQ(dialog->grSoils->rowCount(), TfrmSoilEditor::HeaderRows);
  EXPECT_EQ(dialog->grSoils->item(0, TfrmSoilEditor::colMain)->text(), "Components");
  // The first caption row has one cell over the four component columns; the second names each
  // position, the last of them Fourth.
  EXPECT_EQ(dialog->grSoils->columnSpan(0, TfrmSoilEditor::colMain), 4);
  EXPECT_EQ(dialog->grSoils->item(1, TfrmSoilEditor::colFourth)->text(), "Fourth");
  // With no soil to act on, cloning and deleting are off.
  EXPECT_FALSE(dialog->btnCloneSoil->isEnabled());
  EXPECT_FALSE(dialog->btnDeleteSoil->isEnabled());
}

TEST_P(SoilEditorTest, TheCaptionRowsStayInViewWhileTheSoilsScroll)
{
  QStringList rows{"INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
                   "VALUES (602, 'Long standard', 'LS', FALSE)"};
  // Sixty soils, more than the window is expected to show at once. For i = 5 the row is ID 6005,
  // name Soil 5, shortcut S5; %2 stands twice and takes the same value.
  for (int i = 0; i < 60; ++i)
    rows << QString("INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut) VALUES (%1, 602, 'Soil "
                    "%2', 'S%2')")
                .arg(6000 + i)
                .arg(i);
  fixture(rows);
  auto dialog = openEditor(602);
  // The window has to be shown, as the checks below depend on visible views and their laid-out
  // cells.
  dialog->show();
  EXPECT_GE(dialog->height(), 400) << "room for more than a few soils";
  QTableWidget *grid = dialog->grSoils;
  ASSERT_EQ(grid->rowCount(), TfrmSoilEditor::HeaderRows + 60);
  // Where the caption "Genesis" is seen inside the grid, in whichever of its views shows it.
  auto captionSeen = [grid] {
    // The grid and any table views inside it are tried, so the test does not depend on which of
    // them draws the captions.
    std::vector<QTableView *> views{grid};
    for (QTableView *v : grid->findChildren<QTableView *>())
      views.push_back(v);
    for (QTableView *v : views) {
      if (!v->isVisible() || v->isRowHidden(0))
        continue;
      const QRect cell = v->visualRect(v->model()->index(0, TfrmSoilEditor::colGenesis));
      // The cell's rectangle is relative to its own viewport and is mapped to the grid, so that
      // one test fits all views. A caption scrolled off the top gets a negative position and is
      // not contained.
      const QRect inGrid(v->viewport()->mapTo(grid, cell.topLeft()), cell.size());
      if (cell.height() > 0 && grid->rect().contains(inGrid) &&
          v->model()->index(0, TfrmSoilEditor::colGenesis).data() == "Genesis")
        return true;
    }
    return false;
  };
  // Checked before scrolling as well, to show that the search finds the caption at all.
  EXPECT_TRUE(captionSeen());
  grid->scrollToBottom();
  grid->setCurrentCell(grid->rowCount() - 1, TfrmSoilEditor::colName);
  // Lets pending layout and scrolling work finish before positions are measured.
  QApplication::processEvents();
  EXPECT_TRUE(captionSeen()) << "the captions scrolled away";
  // The last soil is not hidden under them.
  const QRect last = grid->visualItemRect(grid->item(grid->rowCount() - 1, TfrmSoilEditor::colName));
  EXPECT_TRUE(grid->viewport()->rect().contains(last));
}

TEST_P(SoilEditorTest, FiltersByDefaultAndTranslatedNames)
{
  // The language's ID is read by name, as it belongs to the database and not to this fixture.
  const int english = count("SELECT ID FROM Dictionary_Languages WHERE Name = 'English'");
  ASSERT_GT(english, 0);
  fixture({QString("INSERT INTO SoilDefinitions_Languages (SoilID, LangID, Name, Shortcut) "
                   "VALUES (804, %1, 'Pebbles', 'Pb')")
               .arg(english)});
  auto dialog = openEditor(600);
  const QStringList all{"Clay", "Clay", "Clay", "Gravel", "Unknown"};
  ASSERT_EQ(names(*dialog), all);
  // The entry with the data -1 stands for the default names. Under it "zz" matches nothing and
  // hides the soils altogether.
  dialog->cbFilterLang->setCurrentIndex(dialog->cbFilterLang->findData(-1));
  dialog->edFilter->setText("zz");
  EXPECT_EQ(dialog->grSoils->rowCount(), TfrmSoilEditor::HeaderRows);
  dialog->edFilter->setText("cla");
  EXPECT_EQ(names(*dialog), (QStringList{"Clay", "Clay", "Clay"}));
  dialog->edFilter->clear();
  EXPECT_EQ(names(*dialog), all);
  // Only gravel has an English name: the others always pass an English filter.
  dialog->cbFilterLang->setCurrentIndex(dialog->cbFilterLang->findData(english));
  dialog->edFilter->setText("zz");
  // Gravel's English name Pebbles lacks "zz", so it is the one soil hidden. With "peb" it matches,
  // and the full list is back.
  EXPECT_EQ(names(*dialog), (QStringList{"Clay", "Clay", "Clay", "Unknown"}));
  dialog->edFilter->setText("peb");
  EXPECT_EQ(names(*dialog), all);
}

// A filter key keeps the rows still shown instead of rebuilding the grid: rows must stay in the
// standard's order with each row showing its own soil, an edit made under a filter must survive
// the next keys, and only the letters a to z are matched regardless of case.
TEST_P(SoilEditorTest, RowsKeptByTheFilterStayInOrderWithTheirSoils)
{
  auto dialog = openEditor(600);
  dialog->cbFilterLang->setCurrentIndex(dialog->cbFilterLang->findData(-1));
  // Compares the grid with the standard after a filter change: the number of rows, then soil and
  // name row by row. It reads the current filter, so it can be called after any ASCII one.
  auto rowsFollowTheStandard = [&] {
    const TSoilStandard &standard = *dialog->Standard();
    std::vector<const TSoilType *> expected;
    for (int i = 0; i < standard.Count(); ++i)
      // ASCII filters only here, where raising every letter is the same as raising a to z.
      if (standard.Get(i)->DefaultName().toUpper().contains(dialog->edFilter->text().toUpper()))
        expected.push_back(standard.Get(i));
    ASSERT_EQ(dialog->grSoils->rowCount(), TfrmSoilEditor::HeaderRows + int(expected.size()));
    for (int k = 0; k < int(expected.size()); ++k) {
      const int row = TfrmSoilEditor::HeaderRows + k;
      EXPECT_EQ(dialog->SoilOfRow(row), expected[std::size_t(k)]) << "row " << row;
      EXPECT_EQ(dialog->grSoils->item(row, TfrmSoilEditor::colName)->text(),
                expected[std::size_t(k)]->DefaultName());
    }
  };
  // Typed as keys, so the filter grows from "g" to "gr" as it would for a user. Gravel is the one
  // name with a g and therefore stands in the first soil row.
  QTest::keyClicks(dialog->edFilter, "g");
  rowsFollowTheStandard();
  const int gravel = rowOfID(*dialog, 804);
  ASSERT_EQ(gravel, TfrmSoilEditor::HeaderRows);
  dialog->grSoils->item(gravel, TfrmSoilEditor::colName)->setText(QString::fromUtf8("Gr\u00fcne"));
  QTest::keyClicks(dialog->edFilter, "r");
  rowsFollowTheStandard();
  EXPECT_EQ(names(*dialog), QStringList{QString::fromUtf8("Gr\u00fcne")});
  // The capital Ü does not match the ü in the name, so no row is left, though G and R alone would
  // match. The next filter has the small ü and finds the soil.
  dialog->edFilter->setText(QString::fromUtf8("GR\u00dc"));
  EXPECT_EQ(dialog->grSoils->rowCount(), TfrmSoilEditor::HeaderRows);
  dialog->edFilter->setText(QString::fromUtf8("gr\u00fc"));
  EXPECT_EQ(names(*dialog), QStringList{QString::fromUtf8("Gr\u00fcne")});
  dialog->edFilter->clear();
  rowsFollowTheStandard();
  dialog->edFilter->setText("CLAY");
  rowsFollowTheStandard();
  EXPECT_EQ(names(*dialog), (QStringList{"Clay", "Clay", "Clay"}));
}

// Rows leave the grid and come back, under one filter after another, while soils are edited,
// added and deleted: each row must keep showing its own soil, and OK must store every edit,
// including those of soils the last filter hides.
TEST_P(SoilEditorTest, EditsUnderChangingFiltersAreShownAndStored)
{
  auto dialog = openEditor(600);
  dialog->cbFilterLang->setCurrentIndex(dialog->cbFilterLang->findData(-1));
  // Gravel is the one soil that passes "gr", so it is in the first soil row and the soil added
  // next comes directly below it.
  QTest::keyClicks(dialog->edFilter, "gr");
  expectRowsShowTheirSoils(*dialog);
  const int gravel = rowOfID(*dialog, 804);
  ASSERT_EQ(gravel, TfrmSoilEditor::HeaderRows);
  dialog->grSoils->item(gravel, TfrmSoilEditor::colSymbol)->setText("G1");
  dialog->SetCellID(gravel, TfrmSoilEditor::colChrono, 951);

  // Added under a filter it does not pass, the soil is shown until the filter changes.
  QTest::mouseClick(dialog->btnAddSoil, Qt::LeftButton);
  ASSERT_EQ(dialog->grSoils->rowCount(), TfrmSoilEditor::HeaderRows + 2);
  const int peat = TfrmSoilEditor::HeaderRows + 1;
  dialog->grSoils->item(peat, TfrmSoilEditor::colName)->setText("Peat");
  dialog->SetCellID(peat, TfrmSoilEditor::colMain, 941);
  // The filter comparison is switched off here because Peat does not contain "gr" and is shown all
  // the same.
  expectRowsShowTheirSoils(*dialog, false);

  // This filter hides both edited soils, so their changes must be kept outside the visible rows.
  dialog->edFilter->setText("cla");
  expectRowsShowTheirSoils(*dialog);
  interaction.queueAnswer(ui::Yes);
  // The delete button acts on the current row, so variant 803 is made current first.
  dialog->grSoils->setCurrentCell(rowOfID(*dialog, 803), TfrmSoilEditor::colName);
  QTest::mouseClick(dialog->btnDeleteSoil, Qt::LeftButton);
  expectRowsShowTheirSoils(*dialog);
  EXPECT_EQ(names(*dialog), (QStringList{"Clay", "Clay"}));

  dialog->edFilter->clear();
  expectRowsShowTheirSoils(*dialog);
  EXPECT_EQ(names(*dialog), (QStringList{"Clay", "Clay", "Gravel", "Peat", "Unknown"}));
  // Peat is the one name with a p. Gravel, edited earlier, is hidden when OK is pressed, and its
  // edits must still be stored.
  QTest::keyClicks(dialog->edFilter, "p");
  expectRowsShowTheirSoils(*dialog);
  EXPECT_EQ(names(*dialog), QStringList{"Peat"});

  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << shown().join('|').toStdString();
  EXPECT_EQ(single("SELECT Shortcut FROM SoilDefinitions WHERE ID = 804").toString(), "G1");
  EXPECT_EQ(count("SELECT Chronostratygraphy FROM SoilDefinitions WHERE ID = 804"), 951);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID = 803"), 0);
  const int peatID = count("SELECT ID FROM SoilDefinitions WHERE SoilStandardID = 600 AND Name = 'Peat'");
  ASSERT_GT(peatID, 0);
  EXPECT_EQ(count(QString("SELECT SoilCategoryID FROM SoilDefinitions_SoilCategory WHERE SoilID = %1 "
                          "AND OrderNumber = 0")
                      .arg(peatID)),
            941);
  // Five soils at the start, less variant 803 and plus Peat, again make five.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE SoilStandardID = 600"), 5);
  // Clay was filtered in and out but not edited; its shortcut and its single component must be as
  // before.
  EXPECT_EQ(single("SELECT Shortcut FROM SoilDefinitions WHERE ID = 801").toString(), "Cl");
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_SoilCategory WHERE SoilID = 801"), 1);
}

TEST_P(SoilEditorTest, ClonesAreNewCopiesAndRowsNeedAMainComponent)
{
  auto dialog = openEditor(600);
  const int source = rowOfID(*dialog, 802);
  ASSERT_GE(source, 0);
  dialog->grSoils->setCurrentCell(source, TfrmSoilEditor::colName);
  // The component is changed before cloning and not yet stored. The clone must take over 941 from
  // the editor, not the 940 still in the database.
  dialog->SetCellID(source, TfrmSoilEditor::colMain, 941);
  QTest::mouseClick(dialog->btnCloneSoil, Qt::LeftButton);
  const int last = dialog->grSoils->rowCount() - 1;
  const TSoilType *clone = dialog->SoilOfRow(last);
  ASSERT_NE(clone, nullptr);
  // The clone counts as new, with the ID -1, and is appended as the last row.
  EXPECT_EQ(clone->ID(), -1);
  EXPECT_FALSE(clone->Unknown);
  EXPECT_EQ(clone->SedimentationID(), 960);
  EXPECT_EQ(clone->ChronoID(), 950);
  EXPECT_EQ(clone->SoilCategories(), std::vector<int>{941});
  EXPECT_EQ(clone->DefaultName(), "Clay");
  EXPECT_EQ(clone->DisplayStyleID(), dialog->SoilOfRow(source)->DisplayStyleID());
  EXPECT_EQ(dialog->grSoils->item(last, TfrmSoilEditor::colGenesis)->text(), "Fluvial");
  // Cloning leaves the current row on the source, whereas adding a soil, below, moves to the new
  // row.
  EXPECT_EQ(dialog->grSoils->currentRow(), source);

  // The unknown soil needs no component; a new soil does.
  QTest::mouseClick(dialog->btnAddSoil, Qt::LeftButton);
  const int added = dialog->grSoils->rowCount() - 1;
  EXPECT_EQ(dialog->grSoils->currentRow(), added);
  dialog->grSoils->item(added, TfrmSoilEditor::colName)->setText("Peat");
  // The added soil has a name but no main component, so Apply stops with a message and makes its
  // row current.
  EXPECT_FALSE(dialog->Apply());
  EXPECT_EQ(shown(),
            QStringList{"Soil ID: -1, Soil name: Peat, Reason: Soil has not defined main component"});
  EXPECT_EQ(dialog->grSoils->currentRow(), added);
  // Still the five original soils: the clone is valid, yet it is not stored when another row
  // fails.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE SoilStandardID = 600"), 5);
}

TEST_P(SoilEditorTest, DeletionIsRefusedForTheUnknownAndUsedSoilsAndOtherwiseImmediate)
{
  auto dialog = openEditor(600);
  // Soil 800 is refused with one message and 802 with two, the second listing its holes. They
  // collect in order and are compared together.
  for (int id : {800, 802}) {
    dialog->grSoils->setCurrentCell(rowOfID(*dialog, id), TfrmSoilEditor::colName);
    QTest::mouseClick(dialog->btnDeleteSoil, Qt::LeftButton);
  }
  EXPECT_EQ(shown(),
            (QStringList{"Cannot delete unknown soil.", "Cannot delete selected soil because it is in use",
                         "List of holes: \n\r\"B 7\""}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID IN (800, 802)"), 2);

  interaction.shown.clear();
  interaction.queueAnswer(ui::Yes);
  dialog->grSoils->setCurrentCell(rowOfID(*dialog, 804), TfrmSoilEditor::colName);
  QTest::mouseClick(dialog->btnDeleteSoil, Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"Are you sure to delete soil Gravel?. This action cannot be canceled"});
  // After the confirmation the soil is gone from the grid, from the editor's standard and from the
  // program's soils, with no OK pressed. The soils dictionary, in contrast, waits for OK.
  EXPECT_EQ(rowOfID(*dialog, 804), -1);
  EXPECT_EQ(dialog->Standard()->GetSoilByID(804), nullptr);
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(804), nullptr);
  // Cancel does not bring it back.
  dialog->reject();
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID = 804"), 0);
}

TEST_P(SoilEditorTest, OKStoresTheComponentsAtTheirShownPositions)
{
  auto dialog = openEditor(600);
  const int clay = rowOfID(*dialog, 801);
  // As the component drop-down commits: the chosen entry's ID into the cell.
  dialog->grSoils->item(clay, TfrmSoilEditor::colMain)->setData(TPickListDelegate::IDRole, 941);
  // Position 2 is filled and position 1 left empty, to see whether the gap survives.
  dialog->grSoils->item(clay, TfrmSoilEditor::colMain + 2)->setData(TPickListDelegate::IDRole, 940);
  EXPECT_TRUE(dialog->SoilOfRow(clay)->Changed());
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << shown().join('|').toStdString();
  // An empty position gets no row of its own. The two rows carry the OrderNumber 0 and 2, so the
  // gap can be told from the numbers; in memory it is the -1 between 941 and 940.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_SoilCategory WHERE SoilID = 801"), 2);
  EXPECT_EQ(
      count("SELECT SoilCategoryID FROM SoilDefinitions_SoilCategory WHERE SoilID = 801 AND OrderNumber = 0"),
      941);
  EXPECT_EQ(
      count("SELECT SoilCategoryID FROM SoilDefinitions_SoilCategory WHERE SoilID = 801 AND OrderNumber = 2"),
      940);
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(801)->SoilCategories(), (std::vector<int>{941, -1, 940}));
  // The program's variants still hang on their base soil.
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(801)->ChildSoils().size(), 2u);
}

TEST_P(SoilEditorTest, ComponentsEditedFromTheEditorReachItsDropDowns)
{
  auto dialog = openEditor(600);
  // The handler works through the components window like a user: insert a row, open its cell, type
  // a name and close. It is set before the button that opens the window is clicked.
  WhenModal([](QDialog *d) {
    auto *components = static_cast<TfrmTestTypesDict *>(d);
    EXPECT_FALSE(components->btnDelete->isVisible());
    QTest::mouseClick(components->btnInsert, Qt::LeftButton);
    auto *view = components->grDictionary;
    view->edit(view->currentIndex());
    // The cell's line edit exists while the cell is being edited, so it is looked for in the
    // viewport after edit() was called.
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Gravelly");
    // Closing stores the row still being typed.
    QTest::mouseClick(components->btnClose, Qt::LeftButton);
  });
  QTest::mouseClick(dialog->btnSoilComponents, Qt::LeftButton);
  const int id = count("SELECT ID FROM SoilDefinitions_Categories WHERE Name = 'Gravelly'");
  ASSERT_GT(id, 0);
  // A new component gets one row for each language in the database, whatever their number.
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM SoilDefinitions_Categories_Languages WHERE SoilCategoryID = %1")
                .arg(id)),
      count("SELECT COUNT(*) FROM Dictionary_Languages"));
  ASSERT_NE(globals->SoilStages->GetByID(id, false), nullptr);
  const int clay = rowOfID(*dialog, 801);
  // Setting the new ID in the second component column shows its name, so the open editor already
  // knows the entry.
  dialog->SetCellID(clay, TfrmSoilEditor::colMain + 1, id);
  EXPECT_EQ(dialog->grSoils->item(clay, TfrmSoilEditor::colMain + 1)->text(), "Gravelly");
}

TEST_P(SoilEditorTest, AGenesisAddedInItsEditorIsStored)
{
  auto dialog = openEditor(600);
  WhenModal([](QDialog *d) {
    auto *genesis = static_cast<TfrmDictionaryTreeEditor *>(d);
    // Finds the row of Fluvial below the captions; cells without an item are passed over. If it is
    // not found, SelectCell gets -1 and the assertion on it fails.
    const int row = [&] {
      for (int r = TfrmDictionaryTreeEditor::HeaderRows; r < genesis->grValues->rowCount(); ++r)
        if (genesis->grValues->item(r, 0) && genesis->grValues->item(r, 0)->text() == "Fluvial")
          return r;
      return -1;
    }();
    ASSERT_TRUE(genesis->SelectCell(row, 0));
    // The entry is added with Fluvial selected and is not renamed, so it is stored under its
    // default name with 960 as parent.
    ASSERT_NE(genesis->AddEntry(1), nullptr);
    QTest::mouseClick(genesis->btnOK, Qt::LeftButton);
  });
  QTest::mouseClick(dialog->btnGenesis, Qt::LeftButton);
  EXPECT_EQ(
      count(
          "SELECT COUNT(*) FROM SoilDefinitions_Sedimentation WHERE ParentID = 960 AND Name = 'New gentic'"),
      1)
      << shown().join('|').toStdString();
  const TDictionaryValue *fluvial = globals->Sedimentations->GetByID(960, true);
  ASSERT_NE(fluvial, nullptr);
  ASSERT_EQ(fluvial->Childrens().Count(), 1);
  // A positive ID in memory shows that the program's list holds the stored entry and not one still
  // waiting for its ID.
  EXPECT_GT(fluvial->Childrens().Get(0)->ID(), 0);
}

// The program loads its hatch patterns at its start into the program-wide list, as here; the
// styles editor opened from the soil editor must offer them, or no new style could be stored.
TEST_P(SoilEditorTest, ANewDisplayStyleTakesAHatchOfTheProgram)
{
  // Static, so the library is loaded once, serves the runs on both backends and outlives the
  // pointer set to it below.
  static TCPTHatchList library(QStringLiteral("BrevandCommon.dll"));
  ASSERT_GT(library.Count(), 100) << "the hatch library beside the test was not loaded";
  // Puts the library in the global pointer and restores the former one at the end of the test,
  // also when an assertion leaves early. It is declared before the dialog and therefore destroyed
  // after it.
  struct ProgramHatches {
    TCPTHatchList *saved = CPTHatchList;
    ProgramHatches() { CPTHatchList = &library; }
    ~ProgramHatches() { CPTHatchList = saved; }
  } programHatches;
  auto dialog = openEditor(600);
  QImage picture(240, 120, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before it is stored. The style below refers
  // to this picture by its ID.
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(module->AppendImage(&picture));
  const int imageID = globals->DisplayStyleImages->Get(0)->ID;
  WhenModal([&](QDialog *d) {
    auto *styles = static_cast<TfrmDisplayStyles *>(d);
    QTest::mouseClick(styles->btnAddStyle, Qt::LeftButton);
    // The added style is the last row. It gets a name, a scale, an image and a hatch before OK.
    const int row = styles->grDisplayStyles->rowCount() - 1;
    styles->grDisplayStyles->item(row, TfrmDisplayStyles::colName)->setText("Peat");
    styles->grDisplayStyles->item(row, TfrmDisplayStyles::colScale)->setText("1");
    styles->SetImageID(row, imageID);
    styles->SetHatchID(row, library.Get(3)->ID);
    QTest::mouseClick(styles->btnOK, Qt::LeftButton);
    // If OK is refused, the window stays open and would block the test. Rejecting it lets the test
    // go on to the check below, which prints the messages shown.
    if (styles->isVisible())
      styles->reject();
  });
  QTest::mouseClick(dialog->btnDisplayStyles, Qt::LeftButton);
  EXPECT_TRUE(shown().isEmpty()) << shown().join('|').toStdString();
  // The row must carry the ID of the chosen hatch, which shows that the style was stored with a
  // pattern from the program's list.
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles WHERE Name = 'Peat' AND "
                          "HatchID = %1")
                      .arg(library.Get(3)->ID)),
            1);
}

// Runs the soil editor's tests on both backends, as for the dictionary above.
INSTANTIATE_ON_BOTH_BACKENDS(SoilEditorTest);

} // namespace
