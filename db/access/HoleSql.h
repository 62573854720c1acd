#pragma once
// Small statement helpers of the hole, project and CPT-test storage. Every value is bound; a failed
// statement throws THoleSqlError with the driver's message, so that a save can roll back at one
// place. Result rows are read whole and the statement finished before the caller writes again, so
// no read stays open across a write (SQLite would otherwise keep its read lock).
#include "DatabaseSchema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <stdexcept>
#include <vector>

class TTestHeader;

class THoleSqlError : public std::runtime_error
{
public:
  explicit THoleSqlError(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

namespace holesql
{

using TRow = std::vector<QVariant>;

// A prepared statement run many times with different values.
class TStatement
{
public:
  TStatement(const QSqlDatabase &db, const QString &sql);
  // Runs with these values; throws on failure.
  void Exec(const std::vector<QVariant> &values);
  // Runs an INSERT … RETURNING ID and gives the new ID.
  int InsertID(const std::vector<QVariant> &values);
  int RowsAffected() const { return m_query.numRowsAffected(); }

private:
  QSqlQuery m_query;
  QString m_sql;
};

// All rows of a SELECT, read whole.
std::vector<TRow> Rows(const QSqlDatabase &db, const QString &sql, const std::vector<QVariant> &values = {});
// Runs one statement; gives the number of rows it changed.
int Exec(const QSqlDatabase &db, const QString &sql, const std::vector<QVariant> &values = {});

// One read transaction over several statements, so that another connection's commit lands wholly
// before or wholly after what they read: a snapshot on a server, a deferred transaction (a shared
// lock that a writer's commit waits for) on a file database. A transaction the caller already has
// open on the connection is joined and left open. Ended by Commit, or by the destructor when a
// statement threw.
class TReadTransaction
{
public:
  explicit TReadTransaction(const QSqlDatabase &db);
  ~TReadTransaction();
  TReadTransaction(const TReadTransaction &) = delete;
  TReadTransaction &operator=(const TReadTransaction &) = delete;
  void Commit();

private:
  void end(bool aThrowOnFailure);
  QSqlDatabase m_db;
  bool m_server;
  bool m_open = false; // a transaction begun here and not yet ended
};

// NULL for -1 (no reference).
QVariant Ref(int id);
int ReadInt(const QVariant &value, int whenNull);
QVariant Text(const QString &text); // the empty text is NULL
QString ReadText(const QVariant &value);

// Day serials (days since 30 December 1899, the time of day as fraction) as stored date-times.
QVariant SerialDate(double serial);
double ReadSerialDate(const QVariant &value);

// Sets the header field of a header row (HeaderID, StringValue, DictionaryDBID, BoolValue,
// FloatValue); a field the header lacks is passed over.
void ApplyHeaderRow(TTestHeader *aHeader, const TRow &row);

// "?, ?, ?" for n values.
QString Placeholders(std::size_t n);

} // namespace holesql
