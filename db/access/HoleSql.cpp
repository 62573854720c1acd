/*
 * Wraps Qt's SQL classes so that a failed statement ends in a THoleSqlError carrying the driver's
 * message and the start of the SQL. Values are bound by position, and results are copied into
 * plain vectors before the query is finished. TReadTransaction groups several reads under one view
 * of the data and joins a block that is already open. The converters at the end map between
 * program values and stored ones, with -1, empty text and NaN standing for NULL or no date.
 */
#include "HoleSql.h"

#include "DatabaseConnection.h"

#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace holesql
{

namespace
{

// Newlines and runs of blanks in the SQL are collapsed before the cut to 120 characters, so the
// message stays on one short line.
QString failure(const QSqlQuery &query, const QString &sql)
{
  QString text = query.lastError().text().trimmed();
  if (text.isEmpty())
    text = "the statement failed without a message from the database";
  return text + " [" + sql.simplified().left(120) + "]";
}

// Value 0 goes to the first question mark, value 1 to the second, so the list must follow the
// order of the marks in the SQL.
void bindAll(QSqlQuery &query, const std::vector<QVariant> &values)
{
  for (int i = 0; i < int(values.size()); ++i)
    query.bindValue(i, values[std::size_t(i)]);
}

} // namespace

TStatement::TStatement(const QSqlDatabase &db, const QString &sql) : m_query(db), m_sql(sql)
{
  if (!m_query.prepare(sql))
    throw THoleSqlError(failure(m_query, sql));
}

void TStatement::Exec(const std::vector<QVariant> &values)
{
  bindAll(m_query, values);
  if (!m_query.exec())
    throw THoleSqlError(failure(m_query, m_sql));
}

int TStatement::InsertID(const std::vector<QVariant> &values)
{
  Exec(values);
  // An INSERT that returns no row, such as one without RETURNING, ends here instead of yielding an
  // ID of 0.
  if (!m_query.next())
    throw THoleSqlError("the database gave no ID for the new row [" + m_sql.simplified().left(120) + "]");
  const int id = m_query.value(0).toInt();
  // Releases the result but keeps the statement prepared, so the next call can bind new values and
  // run it again.
  m_query.finish();
  return id;
}

std::vector<TRow> Rows(const QSqlDatabase &db, const QString &sql, const std::vector<QVariant> &values)
{
  QSqlQuery query(db);
  // Must be set before the query runs; the driver then need not cache rows already passed.
  query.setForwardOnly(true);
  if (!query.prepare(sql))
    throw THoleSqlError(failure(query, sql));
  bindAll(query, values);
  if (!query.exec())
    throw THoleSqlError(failure(query, sql));
  std::vector<TRow> rows;
  const int columns = query.record().count();
  while (query.next()) {
    TRow row(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
      row[std::size_t(c)] = query.value(c);
    rows.push_back(std::move(row));
  }
  // next() gives false both at the end of the rows and on a failed fetch; only the error tells
  // them apart, so a read cut short is not returned as complete.
  if (query.lastError().isValid())
    throw THoleSqlError(failure(query, sql));
  query.finish();
  return rows;
}

int Exec(const QSqlDatabase &db, const QString &sql, const std::vector<QVariant> &values)
{
  QSqlQuery query(db);
  if (values.empty()) {
    // Without values nothing is bound, and a server prepares no DDL or transaction statement.
    if (!query.exec(sql))
      throw THoleSqlError(failure(query, sql));
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
  }
  if (!query.prepare(sql))
    throw THoleSqlError(failure(query, sql));
  bindAll(query, values);
  if (!query.exec())
    throw THoleSqlError(failure(query, sql));
  // Read before finish(), while the result is still active; Qt gives -1 when the count cannot be
  // determined.
  const int changed = query.numRowsAffected();
  query.finish();
  return changed;
}

namespace
{
// A setting local to the transaction: it outlives the statement that sets it only inside an open
// transaction block, which tells a server block apart from statements that commit each on their own.
bool serverBlockOpen(const QSqlDatabase &db)
{
  Exec(db, "SELECT set_config('holeload.in_block', 'on', true)");
  const auto rows = Rows(db, "SELECT current_setting('holeload.in_block', true)");
  return !rows.empty() && rows[0][0].toString() == "on";
}
} // namespace

TReadTransaction::TReadTransaction(const QSqlDatabase &db)
    : m_db(db), m_server(BackendOf(db) == TDatabaseBackend::PostgreSQL)
{
  if (!m_server) {
    // Outside a transaction a savepoint begins a deferred one; inside, it nests in the caller's.
    Exec(m_db, "SAVEPOINT hole_load");
    m_open = true;
    return;
  }
  // m_open stays false here, so neither Commit nor the destructor ends the caller's block.
  if (serverBlockOpen(m_db))
    return;
  // Under REPEATABLE READ the later SELECTs share one snapshot; the default level would take a new
  // one for each statement.
  Exec(m_db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  m_open = true;
}

TReadTransaction::~TReadTransaction()
{
  // Passes false because an exception leaving a destructor would terminate the program.
  end(false);
}

void TReadTransaction::Commit()
{
  end(true);
}

void TReadTransaction::end(bool aThrowOnFailure)
{
  if (!m_open)
    return;
  // Cleared before the statement runs, so after a throwing Commit the destructor does not try a
  // second time.
  m_open = false;
  // Nothing was written, so ending either way keeps the caller's transaction as it was.
  const QString sql = m_server ? QString("COMMIT") : QString("RELEASE hole_load");
  QSqlQuery query(m_db);
  if (!query.exec(sql) && aThrowOnFailure)
    throw THoleSqlError(failure(query, sql));
}

QVariant Ref(int id)
{
  return id == -1 ? QVariant(QMetaType::fromType<int>()) : QVariant(id);
}

int ReadInt(const QVariant &value, int whenNull)
{
  if (value.isNull())
    return whenNull;
  bool ok = false;
  const int v = value.toInt(&ok);
  return ok ? v : whenNull;
}

QVariant Text(const QString &text)
{
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString ReadText(const QVariant &value)
{
  return value.isNull() ? QString() : value.toString();
}

namespace
{
// A UTC base keeps each day at exactly 86400000 ms, with no daylight-saving shifts.
const QDateTime &serialBase()
{
  static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return base;
}
} // namespace

QVariant SerialDate(double serial)
{
  if (std::isnan(serial))
    return dbv::DateTime(QDateTime());
  // Rounds to the nearest millisecond: 1.5 becomes 129600000 ms, which is 31 December 1899, 12:00.
  const qint64 ms = qint64(std::llround(serial * 86400000.0));
  return dbv::DateTime(serialBase().addMSecs(ms));
}

double ReadSerialDate(const QVariant &value)
{
  const QDateTime when = dbv::ReadDateTime(value);
  if (!when.isValid())
    return std::nan("");
  return double(serialBase().msecsTo(when)) / 86400000.0;
}

QString Placeholders(std::size_t n)
{
  QStringList marks;
  for (std::size_t i = 0; i < n; ++i)
    marks << "?";
  return marks.join(", ");
}

} // namespace holesql
