/*
 * Keeps the dictionary tables and their language tables in step, so that an item has a row for
 * each language. A fixed list of relations supplies the table and column names, and one SQL
 * template turns a relation into an INSERT that adds just the missing pairs. That template serves
 * a whole database, a single relation or one item just posted. Posting an item also marks the
 * matching in-memory dictionary as changed, and posting a language reloads the languages before
 * the rows are completed.
 */
#include "LanguageRows.h"

#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "HeaderDictionaries.h"
#include "ReferenceSql.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

// The list owns the entry through a unique_ptr, so the returned pointer stays valid when later
// additions make the vector grow. The language table's name is derived, not passed:
// Dictionary_Filters gives Dictionary_Filters_Languages.
TLanguageRelationTable *TLanguageRelationTables::Add(const QString &aBaseTable, const QString &aBaseID,
                                                     const QString &aIDField)
{
  auto table = std::make_unique<TLanguageRelationTable>();
  table->BaseTable = aBaseTable;
  table->BaseID = aBaseID;
  table->TableName = aBaseTable + "_Languages";
  table->IDField = aIDField;
  m_items.push_back(std::move(table));
  return m_items.back().get();
}

TLanguageRelationTable *TLanguageRelationTables::GetByMainTableName(const QString &aMainTableName) const
{
  for (const auto &table : m_items)
    if (table->BaseTable.compare(aMainTableName, Qt::CaseInsensitive) == 0)
      return table.get();
  return nullptr;
}

void CreateLanguageRelationTables(TLanguageRelationTables &aTables)
{
  // Each entry holds the dictionary table, its key column and the language table's column that
  // refers to that key. The key is not ID everywhere, so a wrong second name would pair language
  // rows with the wrong items.
  const char *entries[][3] = {
      {"Dictionary_Backfilling_Materials", "ID", "BackfillingMaterialID"},
      {"Dictionary_CasingTypes", "ID", "CasingTypeID"},
      {"Dictionary_Filters", "ID", "FilterID"},
      {"Dictionary_SieveSets", "ID", "SieveSetID"},
      {"Dictionary_SieveSets_Members", "ID", "SieveMemberID"},
      // The table header's language rows hold the row's ID, not its header field number.
      {"Dictionary_TableHeader", "ID", "HeaderID"},
      {"Dictionary_TestTypes", "ID", "TestTypeID"},
      {"Dictionary_UserLayers", "ID", "UserLayerID"},
      {"DictionaryList_HoleHeader", "HeaderID", "HeaderID"},
      {"DictionaryList_HoleHeader_DictionaryValues", "ID", "HeaderValueID"},
      {"DictionaryList_Layer_Properties", "PropertyID", "PropertyID"},
      {"DictionaryList_Layer_Properties_DictionaryValues", "ID", "LayerPropertyValueID"},
      {"DictionaryList_ProjectHeader", "HeaderID", "HeaderID"},
      {"DictionaryList_ProjectHeader_DictionaryValues", "ID", "HeaderValueID"},
      {"DictionaryList_SampleHeader", "HeaderID", "HeaderID"},
      {"DictionaryList_SampleHeader_DictionariesValues", "ID", "HeaderValueID"},
      {"SoilDefinitions_Categories", "ID", "SoilCategoryID"},
      {"SoilDefinitions_Chronostratygraphy", "ID", "ChronoID"},
      {"SoilDefinitions", "ID", "SoilID"},
      {"SoilDefinitions_Sedimentation", "ID", "SoilSedimentationID"},
      {"DictionaryList_DPTParameters", "ID", "ParameterID"},
      {"DictionaryList_CPTParameters", "ID", "ParameterID"},
  };
  for (const auto &e : entries)
    aTables.Add(e[0], e[1], e[2]);
}

namespace
{

// One statement adds every missing (item, language) pair; the unique key of the language table
// makes a concurrent run harmless. Names come from the fixed relation list, never from input.
QString missingPairsStatement(const TLanguageRelationTable &r, bool oneItem)
{
  // The cross join forms every item and language pair, and NOT EXISTS drops those already stored:
  // 3 items and 2 languages make 6 pairs, so with 4 present 2 rows are added. For one item, %6
  // becomes a filter with a single question mark, which the caller must bind; otherwise it is
  // empty and no value is bound.
  return QString("INSERT INTO %1 (%2, %3) SELECT b.%4, l.ID FROM %5 b CROSS JOIN Dictionary_Languages l "
                 "WHERE %6NOT EXISTS (SELECT 1 FROM %1 t WHERE t.%2 = b.%4 AND t.%3 = l.ID) "
                 "ON CONFLICT DO NOTHING")
      .arg(r.TableName, r.IDField, r.LangIDField, r.BaseID, r.BaseTable,
           oneItem ? QString("b.%1 = ? AND ").arg(r.BaseID) : QString());
}

} // namespace

// Builds its own relation list, so it needs only a connection and no data module. It stops at the
// first failure and rolls nothing back itself; rows added for earlier relations stay unless the
// caller has a transaction around the call.
bool CompleteLanguageRows(const QSqlDatabase &aDatabase, QString &aError)
{
  TLanguageRelationTables relations;
  CreateLanguageRelationTables(relations);
  for (int i = 0; i < relations.Count(); ++i)
    if (!refsql::exec(aDatabase, missingPairsStatement(*relations.Get(i), false), {}, aError))
      return false;
  return true;
}

bool TdbModule::CheckLanguageRecords(const TLanguageRelationTable *aRelation)
{
  // No relation means there is nothing to complete, which counts as success.
  if (!aRelation)
    return true;
  return refsql::exec(Connection(), missingPairsStatement(*aRelation, false), {}, LastError);
}

bool TdbModule::RecreateLanguageRecords()
{
  bool ok = true;
  for (int i = 0; ok && i < m_languageRelationTables.Count(); ++i)
    ok = CheckLanguageRecords(m_languageRelationTables.Get(i));
  // The global dictionaries hold their translations per language; they are complete only after a
  // new start.
  ui::showMessage("Please restart application");
  return ok;
}

// True only when language rows were added. False covers a table without a relation, an item whose
// rows were already complete and a failed insert; only the last of these passes through LastError
// here.
bool TdbModule::ItemPosted(const QString &aBaseTable, int aItemID)
{
  const TLanguageRelationTable *relation = m_languageRelationTables.GetByMainTableName(aBaseTable);
  if (!relation)
    return false;
  if (Globals) {
    // The lookup ignores case but the comparisons below do not, so they use the list's spelling
    // and not the caller's.
    const QString table = relation->BaseTable;
    if (table == "SoilDefinitions") {
      QString error;
      refsql::Rows rows;
      // The changed flag sits on the soil standard, so the soil's standard must be found first. A
      // failure here goes to a local error and does not stop the language rows from being added.
      if (refsql::select(Connection(), "SELECT SoilStandardID FROM SoilDefinitions WHERE ID = ?", {aItemID},
                         rows, error) &&
          !rows.empty())
        if (TSoilStandard *s =
                Globals->SoilStandards->GetSoilStandardByID(refsql::toInt(rows[0], "SoilStandardID")))
          s->SetChanged(true);
    } else if (table == "SoilDefinitions_Categories") {
      Globals->SoilStages->Changed = true;
    } else if (table == "DictionaryList_Layer_Properties_DictionaryValues") {
      Globals->DBDictionaries->Changed = true;
    } else if (table == "DictionaryList_HoleHeader_DictionaryValues") {
      Globals->HoleHeaderDictionaries->Changed = true;
    } else if (table == "DictionaryList_ProjectHeader_DictionaryValues") {
      Globals->ProjectHeaderDictionaries->Changed = true;
    } else if (table == "DictionaryList_SampleHeader_DictionariesValues") {
      Globals->SampleHeaderDictionaries->Changed = true;
    }
  }
  int added = 0;
  if (!refsql::exec(Connection(), missingPairsStatement(*relation, true), {aItemID}, LastError, &added))
    return false;
  return added > 0;
}

bool TdbModule::LanguagePosted()
{
  // When the languages cannot be reloaded, no rows are added and no restart is asked for.
  if (!LoadLanguages())
    return false;
  return RecreateLanguageRecords();
}
