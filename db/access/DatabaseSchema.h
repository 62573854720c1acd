#pragma once
// The tables of the geotechnical database, described once and turned into each backend's DDL.
// Identifiers are created unquoted, so PostgreSQL keeps them folded to lower case; code that needs
// the backend's own spelling of a table asks BackendTableName.
#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

enum class TDatabaseBackend { SQLite, PostgreSQL };

enum class TColumnType { Identity, Integer, Small, Float, Boolean, Text, Memo, DateTime, Blob, Guid };

struct TColumnDef {
  QString Name;
  TColumnType Type = TColumnType::Integer;
  int Size = 0; // characters of a Text column
};

// A link from a detail or language row to the row that owns it; deleting the owner deletes it.
struct TOwnerLink {
  QString Column;
  QString Table;
  QString TableColumn;
};

struct TTableDef {
  QString Name;
  std::vector<TColumnDef> Columns;
  std::vector<QStringList> UniqueKeys;
  std::vector<TOwnerLink> Owners;

  const TColumnDef *FindColumn(const QString &name) const;
};

// Every table in creation order (owners before the rows they own).
const std::vector<TTableDef> &DatabaseTables();
const TTableDef *FindTableDef(const QString &name);

TDatabaseBackend BackendOf(const QSqlDatabase &db);
QStringList CreateTableStatements(const TTableDef &table, TDatabaseBackend backend);

// Creates every missing table. A DDL statement counts as done when its table exists afterwards,
// since the drivers report no row count for DDL.
bool CreateSchema(QSqlDatabase &db, QString &error);

// The table's name as the backend spells it, found ignoring case; empty when there is no such table.
QString BackendTableName(const QSqlDatabase &db, const QString &name);
bool TableExists(const QSqlDatabase &db, const QString &name);
