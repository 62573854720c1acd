// The edit lock of a hole: who holds it, taking it in one conditional statement, releasing only
// one's own, and deleting holes nobody else holds.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "Hole.h"
#include "HoleSql.h"
#include "UserInteraction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

// 24 × 3600 × 1000 = 86,400,000 ms. Only the file-database condition uses it; the server condition
// spells the span as an SQL interval, and CheckHoleLoacked and SaveHoleToDatabase compare whole
// hours, so the limit has to change in all of them together.
constexpr qint64 kLockLifeMs = 24LL * 3600 * 1000;

} // namespace

bool TdbModule::serverClock() const
{
  return BackendOf(Connection()) == TDatabaseBackend::PostgreSQL;
}

// Appends its values in the order of the question marks it returns: one on a server, three on a
// file database. The caller must already have pushed the values of all earlier placeholders.
QString TdbModule::lockFreeCondition(std::vector<QVariant> &values) const
{
  // A lock counts while the user differs (any case) and the stamp lies under 24 hours away, either
  // way. The server's clock decides on a server; the writing machine's on a file database.
  values.push_back(HoleAccess.CurrentUser());
  if (serverClock())
    return "(ActiveUser IS NULL OR UPPER(ActiveUser) = UPPER(?) OR TimeStamp IS NULL"
           " OR TimeStamp <= CURRENT_TIMESTAMP - INTERVAL '24 hours'"
           " OR TimeStamp >= CURRENT_TIMESTAMP + INTERVAL '24 hours')";
  // With now at 12:00 on the 10th, the bounds are 12:00 on the 9th and on the 11th; a stamp
  // strictly between them keeps the lock alive.
  const QDateTime now = HoleAccess.CurrentTime().toUTC();
  values.push_back(dbv::DateTime(now.addMSecs(-kLockLifeMs)));
  values.push_back(dbv::DateTime(now.addMSecs(kLockLifeMs)));
  return "(ActiveUser IS NULL OR UPPER(ActiveUser) = UPPER(?) OR TimeStamp IS NULL"
         " OR TimeStamp <= ? OR TimeStamp >= ?)";
}

void TdbModule::beginWrite()
{
  QSqlDatabase db = Connection();
  if (serverClock()) {
    if (!db.transaction())
      throw THoleSqlError(db.lastError().text().isEmpty() ? "Cannot begin a transaction"
                                                          : db.lastError().text());
    return;
  }
  // IMMEDIATE takes SQLite's write lock at once, so a competing writer is met here and not halfway
  // through a save.
  holesql::Exec(db, "BEGIN IMMEDIATE");
}

void TdbModule::commitWrite()
{
  QSqlDatabase db = Connection();
  if (serverClock()) {
    // Qt reports a failed commit only by its return value; without the throw the save would count
    // as done.
    if (!db.commit()) {
      const QString text = db.lastError().text().trimmed();
      throw THoleSqlError(text.isEmpty() ? "The database did not confirm the commit (connection lost?)"
                                         : text);
    }
    return;
  }
  holesql::Exec(db, "COMMIT");
}

void TdbModule::rollbackWrite()
{
  QSqlDatabase db = Connection();
  if (serverClock()) {
    db.rollback();
    return;
  }
  // Runs after a failure, outside the save's try block, so the result is dropped and nothing is
  // thrown.
  QSqlQuery(db).exec("ROLLBACK");
}

// True means "do not edit". A missing hole also gives true, with a message in place of the user
// name; callers that show the name must tell the two apart.
bool TdbModule::CheckHoleLoacked(int aHoleID, QString &aUserName, QString &aComputerName)
{
  aUserName.clear();
  aComputerName.clear();
  const QString now = serverClock() ? ", CURRENT_TIMESTAMP" : QString();
  const auto rows = holesql::Rows(
      Connection(), "SELECT ActiveUser, ActiveComputer, TimeStamp" + now + " FROM Holes WHERE ID = ?",
      {aHoleID});
  if (rows.empty()) {
    aUserName = "Cannot locate hole in database";
    return true;
  }
  const auto &row = rows.front();
  if (row[0].isNull() || row[0].toString().compare(HoleAccess.CurrentUser(), Qt::CaseInsensitive) == 0)
    return false;
  const QDateTime stamp = dbv::ReadDateTime(row[2]);
  if (!stamp.isValid())
    return false;
  const QDateTime current = serverClock() ? dbv::ReadDateTime(row[3]) : HoleAccess.CurrentTime().toUTC();
  // Whole hours: 23 h 59 min gives 23 and is still locked, exactly 24 h gives 24 and is free,
  // matching the inclusive bounds of lockFreeCondition.
  if (std::llabs(stamp.msecsTo(current)) / 3600000 >= 24)
    return false;
  aUserName = row[0].toString();
  aComputerName = holesql::ReadText(row[1]);
  return true;
}

bool TdbModule::TakeHoleEditFlag(int aHoleID)
{
  std::vector<QVariant> values{HoleAccess.CurrentUser(), HoleAccess.CurrentComputer(), m_lockToken};
  QString stamp = "CURRENT_TIMESTAMP";
  if (!serverClock()) {
    stamp = "?";
    values.push_back(dbv::DateTime(HoleAccess.CurrentTime()));
  }
  // The ID's question mark stands before the lock condition, so it is pushed before
  // lockFreeCondition adds its own values.
  values.push_back(aHoleID);
  const QString free = lockFreeCondition(values);
  const int changed = holesql::Exec(
      Connection(),
      "UPDATE Holes SET ActiveUser = ?, ActiveComputer = ?, LockToken = ?, TimeStamp = " + stamp +
          " WHERE ID = ? AND " + free,
      values);
  // Zero rows means the hole is held by someone else or does not exist.
  return changed == 1;
}

// Returns true even when no row carried this token; false means the statement itself failed, with
// the text in LastError.
bool TdbModule::ClearHoleEditFlag(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return true;
  // Only the lock this copy wrote is released; a read-only window leaves the holder's lock alone.
  // Releases run from closing windows and unwinding saves, where an error has nowhere to go.
  const QVariant nullText(QMetaType::fromType<QString>());
  try {
    holesql::Exec(Connection(),
                  "UPDATE Holes SET ActiveUser = ?, ActiveComputer = ?, TimeStamp = ?, LockToken = ? "
                  "WHERE ID = ? AND LockToken = ?",
                  {nullText, nullText, dbv::DateTime(QDateTime()), nullText, aHole->HoleID, m_lockToken});
  } catch (const THoleSqlError &error) {
    LastError = QString::fromStdString(error.what());
    return false;
  }
  return true;
}

void TdbModule::ReopenLostServerConnection()
{
  QSqlDatabase db = Connection();
  // A trial query is the test, because a connection can still report itself open after the server
  // has dropped it.
  if (BackendOf(db) != TDatabaseBackend::PostgreSQL || QSqlQuery(db).exec("SELECT 1"))
    return;
  db.close();
  db.open();
}

bool TdbModule::DeleteHoleFromDatabase(int aHoleID)
{
  if (aHoleID == -1)
    return false;
  std::vector<QVariant> values{aHoleID};
  const QString free = lockFreeCondition(values);
  // Testing the lock inside the DELETE leaves no gap in which another copy could take it.
  if (holesql::Exec(Connection(), "DELETE FROM Holes WHERE ID = ? AND " + free, values) > 0)
    return true;
  QString user, computer;
  // CheckHoleLoacked also answers true for a missing hole, so existence is checked first to keep
  // its message out of the user name.
  const auto rows = holesql::Rows(Connection(), "SELECT ID FROM Holes WHERE ID = ?", {aHoleID});
  if (!rows.empty() && CheckHoleLoacked(aHoleID, user, computer))
    ui::showMessage(QString("This hole cannot be deleted. It is currently edited by user %1 on computer %2.")
                        .arg(user, computer));
  return false;
}
