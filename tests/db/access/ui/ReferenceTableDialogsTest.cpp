// Languages, the simple type dictionaries and the sieve sets, edited straight in the tables of
// both backends.
#include "ReferenceTableDialogs.h"
#include "DictionaryTreeEditors.h"
#include "EditorFixture.h"
#include "ModalAnswer.h"
#include "SieveSetsAndProbes.h"
#include "SoilEditor.h"
#include "SoilStandards.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace
{

class ReferenceTablesTest : public EditorTest
{
protected:
  // Counts the rows of one language in a twin table, which holds the translated texts with one row
  // per item and language. The table name is put into the text because SQL cannot bind a table
  // name as a value.
  int languageRows(const QString &twin, int langID)
  {
    return count(QString("SELECT COUNT(*) FROM %1 WHERE LangID = %2").arg(twin).arg(langID));
  }
};

TEST_P(ReferenceTablesTest, LanguagesVisibilityAddAndRemove)
{
  // Inserted before the module is opened, so that the language list in memory already contains ID
  // 100 when the dialog is built on it.
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')"});
  TdbModule &m = openModule();
  TSoilLanguages &languages = *globals->SoilLanguages;
  ASSERT_GE(languages.Count(), 2);
  {
    // Unchecking boxes changes just the grid. Cancel must leave the languages in memory visible,
    // so the second half starts from the same state.
    TfrmLanguages dialog(m, languages);
    ASSERT_EQ(dialog.grLanguages->rowCount(), languages.Count());
    for (int row = 0; row < dialog.grLanguages->rowCount(); ++row)
      dialog.grLanguages->item(row, 1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(languages.GetLangByID(100)->Visible);
  }
  WhenModal([](QDialog *d) {
    auto *dialog = static_cast<TfrmLanguages *>(d);
    for (int row = 0; row < dialog->grLanguages->rowCount(); ++row)
      dialog->grLanguages->item(row, 1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ShowLanguages(m, languages));
  for (int i = 0; i < languages.Count(); ++i)
    EXPECT_FALSE(languages.Get(i)->Visible) << languages.Get(i)->LangName.toStdString();
  // The editors opened afterwards offer only the default texts.
  {
    TfrmDictionaryTreeEditor tree(GenesisLevels(), &languages, -1);
    ASSERT_EQ(tree.lbLanguages->count(), 1);
    EXPECT_EQ(tree.lbLanguages->item(0)->text(), "Default");
    TfrmSoilEditor soils(m);
    ASSERT_EQ(soils.cbFilterLang->count(), 1);
    EXPECT_EQ(soils.cbFilterLang->itemText(0), "Default");
  }

  // A stored test type gets a row in the new language's twin table.
  fixture({"INSERT INTO Dictionary_TestTypes (Name, Shortcut) VALUES ('Vane', 'V')"});
  TfrmLanguages dialog(m, languages);
  // The name is queued before the click, since the prompt for it is answered from this queue while
  // the click is being handled.
  interaction.queueText("Deutsch");
  QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
  EXPECT_EQ(interaction.prompts, QStringList{"Language name"});
  EXPECT_EQ(shown().join('|').toStdString(), "Please restart application");
  const int german = single("SELECT ID FROM Dictionary_Languages WHERE Name = 'Deutsch'").toInt();
  ASSERT_GT(german, 0);
  // The new language must get one row for each stored test type. The check for at least one row
  // below keeps the comparison from passing as 0 equal to 0.
  EXPECT_EQ(languageRows("Dictionary_TestTypes_Languages", german),
            count("SELECT COUNT(*) FROM Dictionary_TestTypes"));
  EXPECT_GE(languageRows("Dictionary_TestTypes_Languages", german), 1);
  // The list in memory and the grid take up the new language at once, even though the message asks
  // for a restart.
  ASSERT_NE(languages.GetLangByID(german), nullptr);
  EXPECT_EQ(dialog.grLanguages->rowCount(), languages.Count());

  // Removing asks, naming the language, then takes its language rows with it.
  for (int row = 0; row < dialog.grLanguages->rowCount(); ++row)
    if (dialog.grLanguages->item(row, 0)->data(Qt::UserRole).toInt() == german)
      dialog.grLanguages->setCurrentCell(row, 0);
  interaction.shown.clear();
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(dialog.RemoveSelectedLanguage());
  EXPECT_EQ(shown(), QStringList{"Are you sure to remove language \"Deutsch\"?"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_Languages WHERE Name = 'Deutsch'"), 1);
  // No answer is queued this time, so the scripted default agrees. The row, its twin rows and the
  // entry in memory must all go; a twin row left behind would point to a language that no longer
  // exists.
  EXPECT_TRUE(dialog.RemoveSelectedLanguage());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_Languages WHERE Name = 'Deutsch'"), 0);
  EXPECT_EQ(languageRows("Dictionary_TestTypes_Languages", german), 0);
  EXPECT_EQ(languages.GetLangByID(german), nullptr);
}

// Rows written past the editors (an import, another program) have no language rows until the
// check adds them: every dictionary, one row per item and language, and nothing twice.
TEST_P(ReferenceTablesTest, CheckLanguageRecordsCompletesRowsWrittenPastTheEditors)
{
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')"});
  TdbModule &m = openModule();
  // Plain SQL after the module is open bypasses the dialogs, so both items start without language
  // rows. The two zero counts below confirm that; otherwise the check would have nothing to
  // complete.
  fixture({"INSERT INTO Dictionary_TestTypes (Name, Shortcut) VALUES ('Vane', 'V')",
           "INSERT INTO Dictionary_CasingTypes (Name, Shortcut) VALUES ('Plastic casing', 'PC')"});
  const int vane = single("SELECT ID FROM Dictionary_TestTypes WHERE Name = 'Vane'").toInt();
  const int casing = single("SELECT ID FROM Dictionary_CasingTypes WHERE Name = 'Plastic casing'").toInt();
  const QString vaneRows =
      QString("SELECT COUNT(*) FROM Dictionary_TestTypes_Languages WHERE TestTypeID = %1").arg(vane);
  const QString casingRows =
      QString("SELECT COUNT(*) FROM Dictionary_CasingTypes_Languages WHERE CasingTypeID = %1").arg(casing);
  ASSERT_EQ(count(vaneRows), 0);
  ASSERT_EQ(count(casingRows), 0);
  const int languageCount = count("SELECT COUNT(*) FROM Dictionary_Languages");

  TfrmLanguages dialog(m, *globals->SoilLanguages);
  QTest::mouseClick(dialog.btnCheck, Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"Please restart application"});
  EXPECT_EQ(count(vaneRows), languageCount);
  EXPECT_EQ(count(casingRows), languageCount);
  // The total alone could hide two rows for one language and none for another, so the row for
  // language 100 is counted by itself.
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Dictionary_TestTypes_Languages WHERE TestTypeID = %1 AND "
                          "LangID = 100")
                      .arg(vane)),
            1);
  // The seed's soils get theirs too, and a second run adds nothing anywhere.
  const int soilTwins = count("SELECT COUNT(*) FROM SoilDefinitions_Languages");
  // One row per soil and language: 50 soils in 3 languages would give 150. The second run must
  // leave this total unchanged, which shows that existing rows are recognised.
  EXPECT_EQ(soilTwins, count("SELECT COUNT(*) FROM SoilDefinitions") * languageCount);
  interaction.shown.clear();
  QTest::mouseClick(dialog.btnCheck, Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"Please restart application"});
  EXPECT_EQ(count(vaneRows), languageCount);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_Languages"), soilTwins);
}

TEST_P(ReferenceTablesTest, CasingTypesPostCompletesTheirLanguageRows)
{
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')"});
  TdbModule &m = openModule();
  // The second argument selects the dictionary; 1 gives the casing types, as the title and the
  // column headers confirm.
  TfrmTestTypesDict dialog(m, 1);
  EXPECT_EQ(dialog.windowTitle(), "Casing types");
  const int nameColumn = dialog.Dictionary->fieldIndex(BackendName(m, "Name"));
  EXPECT_EQ(dialog.Dictionary->headerData(nameColumn, Qt::Horizontal).toString(), "Casing type name");
  EXPECT_EQ(
      dialog.Translations->headerData(dialog.Translations->fieldIndex(BackendName(m, "Name")), Qt::Horizontal)
          .toString(),
      "Casing type name");

  const int before = dialog.Dictionary->rowCount();
  // The new row is appended, so its index equals the former row count: with 4 entries before, the
  // new one is row 4.
  QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
  ASSERT_EQ(dialog.Dictionary->rowCount(), before + 1);
  dialog.Dictionary->setData(dialog.Dictionary->index(before, nameColumn), "Steel casing");
  dialog.Dictionary->setData(
      dialog.Dictionary->index(before, dialog.Dictionary->fieldIndex(BackendName(m, "Shortcut"))), "SC");
  // Post stores the entry and adds its language rows in the same step, so no separate run of the
  // language check is needed.
  ASSERT_TRUE(dialog.Post()) << shown().join('|').toStdString();
  const int id = single("SELECT ID FROM Dictionary_CasingTypes WHERE Name = 'Steel casing'").toInt();
  ASSERT_GT(id, 0);
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM Dictionary_CasingTypes_Languages WHERE CasingTypeID = %1").arg(id)),
      count("SELECT COUNT(*) FROM Dictionary_Languages"));
  // The translation grid follows the selected entry.
  for (int row = 0; row < dialog.Dictionary->rowCount(); ++row)
    if (dialog.Dictionary->data(dialog.Dictionary->index(row, nameColumn)).toString() == "Steel casing")
      dialog.grDictionary->setCurrentIndex(dialog.Dictionary->index(row, nameColumn));
  // Just the rows of the selected entry are shown. Unfiltered, the count would be that of all
  // casing types times the languages.
  EXPECT_EQ(dialog.Translations->rowCount(), count("SELECT COUNT(*) FROM Dictionary_Languages"));
}

TEST_P(ReferenceTablesTest, SievesLargestFirstAndAUsedSieveStays)
{
  TdbModule &m = openModule();
  TfrmSieveDefinitions dialog(m);
  ASSERT_GE(dialog.SieveSets->rowCount(), 1);
  // Selecting a set fills the sieve table with its members, so this has to come before any row of
  // Sieves is read.
  dialog.grSets->setCurrentIndex(dialog.SieveSets->index(0, 1));
  const int sizeColumn = dialog.Sieves->fieldIndex(BackendName(m, "Size"));
  const int rows = dialog.Sieves->rowCount();
  ASSERT_GE(rows, 3);
  for (int row = 1; row < rows; ++row)
    EXPECT_GE(dialog.Sieves->data(dialog.Sieves->index(row - 1, sizeColumn)).toDouble(),
              dialog.Sieves->data(dialog.Sieves->index(row, sizeColumn)).toDouble());

  const int idColumn = dialog.Sieves->fieldIndex(BackendName(m, "ID"));
  const int used = dialog.Sieves->data(dialog.Sieves->index(0, idColumn)).toInt();
  // Builds the chain from hole to sample to analysis to value, parents first, and lets the value
  // refer to the largest sieve. That single reference must block the deletion.
  fixture(
      {"INSERT INTO Holes (ID) VALUES (900)", "INSERT INTO Hole_Samples (ID, HoleID) VALUES (900, 900)",
       "INSERT INTO Hole_Samples_SieveAnalysis (ID, SampleID) VALUES (900, 900)",
       QString(
           "INSERT INTO Hole_Sample_SieveAnalysis_Values (SieveAnalysisID, SieveSizeID, Value) VALUES (900, "
           "%1, 12.5)")
           .arg(used)});
  EXPECT_FALSE(dialog.DeleteSieve(0));
  EXPECT_EQ(shown(), QStringList{"Cannot delete this value because is in use"});
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Dictionary_SieveSets_Members WHERE ID = %1").arg(used)), 1);
  EXPECT_EQ(dialog.Sieves->rowCount(), rows);

  // The second sieve has no value in the fixture, so the same call succeeds for it. This shows
  // that the refusal depends on use and not on the set.
  const int unused = dialog.Sieves->data(dialog.Sieves->index(1, idColumn)).toInt();
  EXPECT_TRUE(dialog.DeleteSieve(1)) << shown().join('|').toStdString();
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Dictionary_SieveSets_Members WHERE ID = %1").arg(unused)), 0);

  // A new sieve belongs to the selected set and takes its place by size.
  const int row = dialog.AppendSieve();
  ASSERT_GE(row, 0);
  dialog.Sieves->setData(dialog.Sieves->index(row, dialog.Sieves->fieldIndex(BackendName(m, "Name"))),
                         "Huge");
  dialog.Sieves->setData(dialog.Sieves->index(row, sizeColumn), 500.0);
  ASSERT_TRUE(dialog.PostSieves()) << shown().join('|').toStdString();
  EXPECT_EQ(dialog.Sieves->data(dialog.Sieves->index(0, sizeColumn)).toDouble(), 500.0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_SieveSets_Members WHERE Name = 'Huge' AND SieveSetID = "
                  "(SELECT MIN(ID) FROM Dictionary_SieveSets)"),
            1);

  // Closing reloads the sieve sets in memory.
  WhenModal([](QDialog *d) { d->accept(); });
  ShowSieveDefinitions(m);
  bool found = false;
  for (int i = 0; i < globals->SieveSets->Count(); ++i)
    for (int j = 0; j < globals->SieveSets->Get(i)->Count(); ++j)
      found = found || globals->SieveSets->Get(i)->Get(j)->Name() == "Huge";
  EXPECT_TRUE(found);
}

INSTANTIATE_ON_BOTH_BACKENDS(ReferenceTablesTest);

} // namespace
