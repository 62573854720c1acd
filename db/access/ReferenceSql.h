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
#include <memory>
#include <vector>

namespace refsql
{

// One row of a result: its values by position, and the result's column names shared by every row.
// Columns are found by name without regard to case, as the tables name them.
class Row
{
public:
  Row(std::shared_ptr<const QStringList> names, QVariantList values)
      : m_names(std::move(names)), m_values(std::move(values))
  {
  }
  int indexOf(QLatin1StringView column) const
  {
    for (qsizetype i = 0; i < m_names->size(); ++i)
      if (m_names->at(i).compare(column, Qt::CaseInsensitive) == 0)
        return int(i);
    return -1;
  }
  int indexOf(const QString &column) const
  {
    for (qsizetype i = 0; i < m_names->size(); ++i)
      if (m_names->at(i).compare(column, Qt::CaseInsensitive) == 0)
        return int(i);
    return -1;
  }
  const QVariant &value(int index) const
  {
    static const QVariant none;
    return index >= 0 && index < m_values.size() ? m_values.at(index) : none;
  }
  template <typename Name> const QVariant &value(const Name &column) const { return value(indexOf(column)); }
  template <typename Name> bool isNull(const Name &column) const { return value(column).isNull(); }

private:
  std::shared_ptr<const QStringList> m_names;
  QVariantList m_values;
};

using Rows = std::vector<Row>;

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
  const QSqlRecord record = q.record();
  QStringList columnNames;
  for (int i = 0; i < record.count(); ++i)
    columnNames << record.fieldName(i);
  const auto names = std::make_shared<const QStringList>(columnNames);
  const int columns = int(columnNames.size());
  while (q.next()) {
    QVariantList values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
      values << q.value(i);
    rows.emplace_back(names, std::move(values));
  }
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

// Column names are given as Latin-1 literals or as texts.
inline bool isNull(const Row &r, const char *column)
{
  return r.isNull(QLatin1StringView(column));
}
inline bool isNull(const Row &r, const QString &column)
{
  return r.isNull(column);
}
template <typename Name> int toInt(const Row &r, const Name &column, int whenNull = 0)
{
  const QVariant &v = r.value(column);
  return v.isNull() ? whenNull : v.toInt();
}
inline int toInt(const Row &r, const char *column, int whenNull = 0)
{
  return toInt(r, QLatin1StringView(column), whenNull);
}
inline QString text(const Row &r, const char *column)
{
  const QVariant &v = r.value(QLatin1StringView(column));
  return v.isNull() ? QString() : v.toString();
}
inline double number(const Row &r, const char *column, double whenNull)
{
  const QVariant &v = r.value(QLatin1StringView(column));
  return v.isNull() ? whenNull : v.toDouble();
}
inline bool boolean(const Row &r, const char *column, bool whenNull = false)
{
  const QVariant &v = r.value(QLatin1StringView(column));
  if (v.isNull())
    return whenNull;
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
