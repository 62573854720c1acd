#pragma once
// The dictionary tables paired with their language tables. Every item of a dictionary keeps one
// language row per language of Dictionary_Languages; the data module completes missing rows.
#include <QString>
class QSqlDatabase;
#include <memory>
#include <vector>

class TLanguageRelationTable
{
public:
  QString BaseTable; // the dictionary table
  QString BaseID;    // its column that identifies an item
  QString TableName; // the language table
  QString IDField;   // the language table's column holding the item's identifier
  QString LangIDField = QStringLiteral("LangID");
};

class TLanguageRelationTables
{
public:
  int Count() const { return int(m_items.size()); }
  TLanguageRelationTable *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TLanguageRelationTable *Add(const QString &aBaseTable, const QString &aBaseID, const QString &aIDField);
  // The first entry whose dictionary table has that name, ignoring case; null when none.
  TLanguageRelationTable *GetByMainTableName(const QString &aMainTableName) const;

private:
  std::vector<std::unique_ptr<TLanguageRelationTable>> m_items;
};

// The 22 dictionaries in the order their language rows are checked.
void CreateLanguageRelationTables(TLanguageRelationTables &aTables);

// Adds every missing language row of every dictionary, as the language-record check does; false
// with the failing statement's error.
bool CompleteLanguageRows(const QSqlDatabase &aDatabase, QString &aError);
