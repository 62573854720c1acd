#pragma once
// Small helpers the reference-data operations of the data module share: statements with bound
// values, whole result sets read at once, and the NULL rules of the reference tables.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace refsql
{

using Rows = std::vector<QSqlRecord>;

// Runs a statement with the values bound in order; the driver's reason lands in error.
inline bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values, QString &error)
{
  if (!q.prepare(sql)) {
    error = sql + ": " + q.lastError().text();
    return false;
  }
  for (const QVariant &v : values)
    q.addBindValue(v);
  if (!q.exec()) {
    error = sql + ": " + q.lastError().text();
    return false;
  }
  return true;
}

inline bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString &error,
                 int *affected = nullptr)
{
  QSqlQuery q(db);
  if (!exec(q, sql, values, error))
    return false;
  if (affected)
    *affected = q.numRowsAffected();
  return true;
}

// Every row of the result, in order.
inline bool select(const QSqlDatabase &db, const QString &sql, const QVariantList &values, Rows &rows,
                   QString &error)
{
  rows.clear();
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!exec(q, sql, values, error))
    return false;
  while (q.next())
    rows.push_back(q.record());
  return true;
}

// Inserts one row and gives its new ID (-1 on failure).
inline int insert(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                  const QVariantList &values, QString &error)
{
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i)
    marks << "?";
  QSqlQuery q(db);
  if (!exec(q, "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") +
                   ") RETURNING ID",
            values, error))
    return -1;
  return q.next() ? q.value(0).toInt() : -1;
}

// Updates the columns of the row with that ID; false when the statement fails.
inline bool update(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                   QVariantList values, const QString &keyColumn, const QVariant &key, QString &error,
                   int *affected = nullptr)
{
  QStringList sets;
  for (const QString &c : columns)
    sets << c + " = ?";
  values << key;
  return exec(db, "UPDATE " + table + " SET " + sets.join(", ") + " WHERE " + keyColumn + " = ?", values,
              error, affected);
}

inline bool isNull(const QSqlRecord &r, const QString &column)
{
  const int i = r.indexOf(column);
  return i < 0 || r.isNull(i);
}
inline int toInt(const QSqlRecord &r, const QString &column, int whenNull = 0)
{
  return isNull(r, column) ? whenNull : r.value(column).toInt();
}
inline QString text(const QSqlRecord &r, const QString &column)
{
  return isNull(r, column) ? QString() : r.value(column).toString();
}
inline double number(const QSqlRecord &r, const QString &column, double whenNull)
{
  return isNull(r, column) ? whenNull : r.value(column).toDouble();
}
inline bool boolean(const QSqlRecord &r, const QString &column, bool whenNull = false)
{
  if (isNull(r, column))
    return whenNull;
  const QVariant v = r.value(column);
  if (v.typeId() == QMetaType::Bool)
    return v.toBool();
  return v.toLongLong() != 0;
}
inline QVariant nullInt()
{
  return QVariant(QMetaType::fromType<int>());
}
inline QVariant nullText()
{
  return QVariant(QMetaType::fromType<QString>());
}

} // namespace refsql
