// Bringing databases of an older structure up to date: soils with a chronostratigraphy or genesis
// become variants of base soils, water levels move from the hole header into their own table, and
// the language rows of the dictionaries are completed. Each runs in one transaction, so a failure
// leaves the database as it was.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "HoleSql.h"
#include "UserInteraction.h"

#include <QSqlRecord>

#include <algorithm>
#include <map>

using holesql::Exec;
using holesql::ReadInt;
using holesql::Rows;

namespace
{

// Compares names without case, as backends differ in how they fold them. A table that does not
// exist yields an empty record and so false.
bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
  const QSqlRecord record = db.record(BackendTableName(db, table));
  for (int i = 0; i < record.count(); ++i)
    if (record.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

} // namespace

// Adds each column only where its table exists and lacks it, so another run, even after a failure
// halfway, goes on with what is still missing.
bool TdbModule::AddMissingHoleColumns()
{
  const QSqlDatabase db = Connection();
  // On PostgreSQL REAL has only four bytes, while SQLite keeps a REAL in eight; the server type is
  // chosen to hold a full double.
  const QString number = serverClock() ? "DOUBLE PRECISION" : "REAL";
  const struct {
    const char *Table, *Column;
    QString Type;
  } columns[] = {{"Holes", "LockToken", "VARCHAR(38)"},
                 {"Hole_Piezometers", "SensorDepth", number},
                 {"Hole_Parameters_Values", "DepthTo", number}};
  try {
    for (const auto &c : columns)
      if (TableExists(db, c.Table) && !hasColumn(db, c.Table, c.Column))
        Exec(db, QString("ALTER TABLE %1 ADD %2 %3").arg(c.Table, c.Column, c.Type));
  } catch (const THoleSqlError &error) {
    ui::showMessage("Cannot update database structure: " + error.Message());
    return false;
  }
  return true;
}

// Creates one base soil for each group of soils sharing standard, name and shortcut, links the
// soils with a chronostratigraphy or genesis to it and then clears their own names. The steps find
// partners by name and shortcut, so their order matters.
void TdbModule::ConvertSoils()
{
  const QSqlDatabase db = Connection();
  // Read before anything changes and used again at the end to decide whether the version column
  // must be added.
  const bool hasVersion = hasColumn(db, "DatabaseID", "DBVersion");
  if (hasVersion) {
    const auto rows = Rows(db, "SELECT DBVersion FROM DatabaseID");
    // A database already at this structure version is left alone; a missing, NULL or different
    // version lets the conversion run.
    if (!rows.empty() && !rows[0][0].isNull() && rows[0][0].toDouble() == DatabaseStructureVersion)
      return;
  }
  bool began = false;
  try {
    beginWrite();
    began = true;
    const auto top = Rows(db, "SELECT MAX(ID) FROM SoilDefinitions");
    // The highest ID before the insert separates old soils from new ones: if it is 40, the rows
    // above 40 are the base soils just made. An empty table gives 0.
    const int boundary = top.empty() ? 0 : ReadInt(top[0][0], 0);
    // DISTINCT makes one base of several variants: three soils alike in standard, name and
    // shortcut but differing in genesis yield a single new row.
    Exec(db, "INSERT INTO SoilDefinitions (SoilStandardID, Name, Shortcut) "
             "SELECT DISTINCT SoilStandardID, Name, Shortcut FROM SoilDefinitions "
             "WHERE Chronostratygraphy IS NOT NULL OR Sedimentation IS NOT NULL "
             "ORDER BY SoilStandardID, Name, Shortcut");
    // The insert does not name these two columns, so any default they carry is cleared here;
    // further down, both being NULL is what marks a base soil.
    Exec(db, "UPDATE SoilDefinitions SET Chronostratygraphy = NULL, Sedimentation = NULL WHERE ID > ?",
         {boundary});

    const auto created =
        Rows(db, "SELECT ID, SoilStandardID, Name, Shortcut FROM SoilDefinitions WHERE ID > ? ORDER BY ID",
             {boundary});
    ui::showMessage(QString::number(created.size()));
    for (const auto &soil : created) {
      // SQL equality does not match NULL, so a new soil whose standard, name or shortcut is NULL
      // finds no source and gets no copied rows.
      const auto old =
          Rows(db,
               "SELECT ID FROM SoilDefinitions WHERE ID <= ? AND SoilStandardID = ? AND Name = ? "
               "AND Shortcut = ? ORDER BY ID",
               {boundary, soil[1], soil[2], soil[3]});
      if (old.empty())
        continue;
      // The language and category rows come from the matching old soil with the lowest ID. They
      // must be copied now, as the rows of the variants are deleted further down.
      Exec(db,
           "INSERT INTO SoilDefinitions_Languages (SoilID, LangID, Name, Shortcut) "
           "SELECT ?, LangID, Name, Shortcut FROM SoilDefinitions_Languages WHERE SoilID = ?",
           {soil[0], old[0][0]});
      Exec(db,
           "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) "
           "SELECT ?, SoilCategoryID, OrderNumber FROM SoilDefinitions_SoilCategory WHERE SoilID = ?",
           {soil[0], old[0][0]});
    }

    // Any soil with neither property acts as a base, also one that existed before. Going by
    // ascending ID, a later base overwrites the link set by an earlier one, so where an old and a
    // new base match the same variants, the new one stays.
    for (const auto &base :
         Rows(db, "SELECT ID, SoilStandardID, Name, Shortcut FROM SoilDefinitions "
                  "WHERE Chronostratygraphy IS NULL AND Sedimentation IS NULL ORDER BY ID"))
      Exec(db,
           "UPDATE SoilDefinitions SET BaseSoilID = ? WHERE ID <> ? AND SoilStandardID = ? AND Name = ? AND "
           "Shortcut = ? "
           "AND (Chronostratygraphy IS NOT NULL OR Sedimentation IS NOT NULL)",
           {base[0], base[0], base[1], base[2], base[3]});

    // Only soils linked to a base lose their rows, so this has to follow both the copying and the
    // linking.
    Exec(db, "DELETE FROM SoilDefinitions_Languages WHERE SoilID IN "
             "(SELECT ID FROM SoilDefinitions WHERE BaseSoilID IS NOT NULL)");
    Exec(db, "DELETE FROM SoilDefinitions_SoilCategory WHERE SoilID IN "
             "(SELECT ID FROM SoilDefinitions WHERE BaseSoilID IS NOT NULL)");
    // Comes after the linking, which compares Name and Shortcut; cleared earlier, the variants
    // would match no base.
    Exec(db, "UPDATE SoilDefinitions SET Name = NULL, Shortcut = NULL WHERE BaseSoilID IS NOT NULL");

    // The version column is added only where it is missing; a database that has one of another
    // value just gets the value.
    if (!hasVersion)
      Exec(db, QString("ALTER TABLE DatabaseID ADD DBVersion %1")
                   .arg(serverClock() ? "DOUBLE PRECISION" : "REAL"));
    // Written in the same transaction as the soils, so the version is raised only together with
    // the finished conversion, and the next call returns at the check above.
    Exec(db, "UPDATE DatabaseID SET DBVersion = ?", {DatabaseStructureVersion});
    commitWrite();
  } catch (const THoleSqlError &error) {
    if (began)
      rollbackWrite();
    ui::showError("The soil conversion failed and changed nothing: " + error.Message());
    return;
  }
  ui::showMessage("Koniec");
}

// Collects the existing levels of each affected hole in memory, merges the header values into the
// first one, rewrites the hole's rows and then deletes the header fields. A second run finds no
// such fields and changes nothing. On failure the reason is left in LastSaveError.
bool TdbModule::ConvertWaters()
{
  const QSqlDatabase db = Connection();
  bool began = false;
  try {
    beginWrite();
    began = true;
    // The hole's rows are deleted and rebuilt from this struct, so a further column worth keeping
    // must be added here, to the SELECT and to the INSERT.
    struct TLevel {
      QVariant Drilled, Stabilized, DrilledDate, StabilizedDate, Comment;
    };
    const auto headerRows = Rows(db, "SELECT HoleID, HeaderID, FloatValue FROM Hole_Header "
                                     "WHERE HeaderID IN (134, 135, 139, 106, 133, 138) ORDER BY HoleID");
    std::map<int, std::vector<TLevel>> levels;
    for (const auto &row : headerRows) {
      const int hole = row[0].toInt();
      // A hole has one header row per field, so it can turn up several times; reading its levels
      // again would append them twice.
      if (levels.count(hole))
        continue;
      std::vector<TLevel> &list = levels[hole];
      for (const auto &level : Rows(db,
                                    "SELECT Drilled, Stabilized, DrilledDate, StabilizedDate, Comment "
                                    "FROM Hole_WaterLevels WHERE HoleID = ?",
                                    {hole}))
        list.push_back({level[0], level[1], level[2], level[3], level[4]});
    }
    // The last header row first, as the rows are moved one by one into the hole's first level.
    for (auto it = headerRows.rbegin(); it != headerRows.rend(); ++it) {
      std::vector<TLevel> &list = levels[(*it)[0].toInt()];
      // A hole without levels gets one of typed NULLs to take the header values; otherwise they
      // overwrite those of its first level.
      if (list.empty())
        list.push_back({QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>()),
                        dbv::DateTime(QDateTime()), dbv::DateTime(QDateTime()),
                        QVariant(QMetaType::fromType<QString>())});
      TLevel &level = list.front();
      const QVariant value = (*it)[2];
      switch ((*it)[1].toInt()) {
      case 134:
        level.Drilled = dbv::Number(dbv::ReadNumber(value));
        break;
      case 106:
        level.Stabilized = dbv::Number(dbv::ReadNumber(value));
        break;
      case 139:
        level.DrilledDate = holesql::SerialDate(dbv::ReadNumber(value));
        break;
      case 138:
        level.StabilizedDate = holesql::SerialDate(dbv::ReadNumber(value));
        break;
      // Fields 135 and 133 end here: their values are not carried over, though their rows are
      // deleted below with the rest.
      default:
        break;
      }
    }
    holesql::TStatement insert(db, "INSERT INTO Hole_WaterLevels (HoleID, Drilled, Stabilized, DrilledDate, "
                                   "StabilizedDate, Comment) VALUES (?, ?, ?, ?, ?, ?)");
    for (auto &[hole, list] : levels) {
      Exec(db, "DELETE FROM Hole_WaterLevels WHERE HoleID = ?", {hole});
      for (TLevel &level : list) {
        const bool drilled = !level.Drilled.isNull(), stabilized = !level.Stabilized.isNull();
        // A level with neither depth is dropped, together with its dates and comment.
        if (!drilled && !stabilized)
          continue;
        // A single known depth serves for both: 3.2 drilled and nothing stabilized is stored as
        // 3.2 and 3.2. The dates are not filled in this way.
        if (!stabilized)
          level.Stabilized = level.Drilled;
        if (!drilled)
          level.Drilled = level.Stabilized;
        insert.Exec(
            {hole, level.Drilled, level.Stabilized, level.DrilledDate, level.StabilizedDate, level.Comment});
      }
    }
    Exec(db, "DELETE FROM Hole_Header WHERE HeaderID IN (134, 135, 139, 106, 133, 138)");
    Exec(db, "DELETE FROM DictionaryList_HoleHeader WHERE HeaderID IN (134, 135, 139, 106, 133, 138)");
    commitWrite();
    return true;
  } catch (const THoleSqlError &error) {
    LastSaveError = error.Message();
    if (began)
      rollbackWrite();
    return false;
  }
}

// Checks each base entry against each language: a missing row is added, and a pair with several
// rows loses one. All tables share one transaction, and the count shown covers both kinds of
// change.
void TdbModule::RepairLanguageRows()
{
  const QSqlDatabase db = Connection();
  int count = 0;
  bool began = false;
  try {
    beginWrite();
    began = true;
    std::vector<QVariant> languages;
    for (const auto &row : Rows(db, "SELECT ID FROM Dictionary_Languages ORDER BY ID"))
      languages.push_back(row[0]);
    // Every dictionary with its language table, as the language-row checks pair them; the
    // identifiers come from that fixed list.
    for (int r = 0; r < m_languageRelationTables.Count(); ++r) {
      const TLanguageRelationTable &relation = *m_languageRelationTables.Get(r);
      const auto tables = DatabaseTables();
      // A relation whose language table has no definition in DatabaseTables is skipped, as its
      // columns would not be known.
      const auto found = std::find_if(tables.begin(), tables.end(), [&](const TTableDef &t) {
        return t.Name.compare(relation.TableName, Qt::CaseInsensitive) == 0;
      });
      if (found == tables.end())
        continue;
      const TTableDef &twin = *found;
      // Rows per pair of base ID and language ID, counted in one query per table so that the inner
      // loop need not ask the database about each pair.
      std::map<std::pair<qint64, qint64>, int> present;
      for (const auto &row : Rows(db, QString("SELECT %1, %2, COUNT(*) FROM %3 GROUP BY %1, %2")
                                          .arg(relation.IDField, relation.LangIDField, twin.Name)))
        present[{row[0].toLongLong(), row[1].toLongLong()}] = row[2].toInt();
      QStringList columns;
      for (const TColumnDef &c : twin.Columns)
        columns << c.Name;
      for (const auto &key : Rows(db, QString("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                                          .arg(relation.BaseID, relation.BaseTable)))
        for (const QVariant &language : languages) {
          // The map yields 0 for a pair it does not hold, which is the case of the missing row.
          const int rows = present[{key[0].toLongLong(), language.toLongLong()}];
          if (rows == 0) {
            // Only the two keys are set; the remaining columns take their defaults until someone
            // enters the text.
            Exec(db,
                 QString("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                     .arg(twin.Name, relation.IDField, relation.LangIDField),
                 {key[0], language});
            ++count;
          } else if (rows > 1) {
            // One surplus row goes: the rows are rewritten without the last of them.
            const auto copies =
                Rows(db,
                     QString("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                         .arg(columns.join(", "), twin.Name, relation.IDField, relation.LangIDField),
                     {key[0], language});
            // Identical copies cannot be told apart by a WHERE clause, so all of them go and all
            // but one are put back. That is why the SELECT above takes every defined column.
            Exec(db,
                 QString("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                     .arg(twin.Name, relation.IDField, relation.LangIDField),
                 {key[0], language});
            holesql::TStatement insert(
                db, QString("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(twin.Name, columns.join(", "), holesql::Placeholders(columns.size())));
            // Three copies come back as two, so one call does not always reach a single row.
            // Writing i + 1 < size also avoids the unsigned wrap of size - 1 on an empty result.
            for (std::size_t i = 0; i + 1 < copies.size(); ++i)
              insert.Exec(copies[i]);
            ++count;
          }
        }
    }
    commitWrite();
  } catch (const THoleSqlError &error) {
    if (began)
      rollbackWrite();
    ui::showError("The repair of the language rows failed and changed nothing: " + error.Message());
    return;
  }
  ui::showMessage(QString("Update complete. Record updated: %1").arg(count));
}
