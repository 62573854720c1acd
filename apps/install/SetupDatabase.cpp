/*
 * Reads a connection string into settings and lays the schema, an identity row and starter rows on
 * an empty PostgreSQL database. CreateServerDatabase opens a connection of its own, counts what
 * the database already holds and goes on only at zero. Each writing step runs only if the one
 * before it succeeded, and the error of the step that failed ends up in the message. The outcome
 * starts as Failed and changes only where another result is certain.
 */
#include "SetupDatabase.h"

#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace
{

// One value of a connection string from pos on: quoted or up to the next blank.
bool readValue(const QString &text, qsizetype &pos, QString &value)
{
  // Leaves pos just behind the value so that the caller can go on from there. False means that a
  // quoted value ran to the end of the text without its closing quote; having no text left counts
  // as an empty value.
  value.clear();
  if (pos < text.size() && text[pos] == u'\'') {
    for (++pos; pos < text.size(); ++pos) {
      // The character after a backslash is taken as it is, so 'it\'s' gives it's and the escaped
      // quote does not end the value.
      if (text[pos] == u'\\' && pos + 1 < text.size())
        value += text[++pos];
      else if (text[pos] == u'\'')
        return ++pos, true;
      else
        value += text[pos];
    }
    return false;
  }
  while (pos < text.size() && !text[pos].isSpace()) {
    if (text[pos] == u'\\' && pos + 1 < text.size())
      ++pos;
    value += text[pos++];
  }
  return true;
}

// Every relation of every schema but the server's own: tables, views, sequences and types of any
// name and case. (User schemas cannot start with "pg_".)
bool countUserRelations(QSqlDatabase &db, qint64 &count, QString &error)
{
  QSqlQuery q(db);
  // The backslash makes the underscore literal. Unescaped, LIKE would let it match any character,
  // and a user schema named pgdata would be left out of the count.
  if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                             "ON n.oid = c.relnamespace WHERE n.nspname NOT LIKE 'pg\\_%' "
                             "AND n.nspname <> 'information_schema'")) ||
      !q.next()) {
    error = q.lastError().text();
    return false;
  }
  count = q.value(0).toLongLong();
  return true;
}

} // namespace

bool ParseServerConnection(const QString &conninfo, TConnectionSettings &settings, QString &error)
{
  // Starting from fresh settings drops whatever the caller had in them. After a failure they may
  // be partly filled.
  settings = TConnectionSettings();
  settings.ConnectionType = dcServerDB;
  qsizetype pos = 0;
  const auto skipBlanks = [&] {
    while (pos < conninfo.size() && conninfo[pos].isSpace())
      ++pos;
  };
  for (skipBlanks(); pos < conninfo.size(); skipBlanks()) {
    const qsizetype equals = conninfo.indexOf(u'=', pos);
    if (equals < 0) {
      error = QStringLiteral("The connection \"%1\" is no list of key=value pairs.").arg(conninfo.mid(pos));
      return false;
    }
    // The key is all text up to the next equals sign: "host db=x" gives the key "host db", which
    // is refused below as not understood. Blanks around the sign are dropped, and a repeated key
    // overwrites the earlier value.
    const QString key = conninfo.mid(pos, equals - pos).trimmed();
    pos = equals + 1;
    skipBlanks();
    QString value;
    if (!readValue(conninfo, pos, value)) {
      error = QStringLiteral("The value of %1 has no closing quote.").arg(key);
      return false;
    }
    if (key == QLatin1String("host"))
      settings.ServerName = value;
    else if (key == QLatin1String("dbname"))
      settings.ServerDatabase = value;
    else if (key == QLatin1String("user"))
      settings.ServerUserName = value;
    else if (key == QLatin1String("password")) {
      error = QStringLiteral("A password is never taken from the command line, where other users can read "
                             "it: keep it in the password file %1.")
                  .arg(DefaultPasswordFile());
      return false;
    } else {
      error =
          QStringLiteral("The connection key \"%1\" is not understood: host, dbname and user are.").arg(key);
      return false;
    }
  }
  if (settings.ServerDatabase.isEmpty()) {
    error = QStringLiteral("The connection names no database (dbname).");
    return false;
  }
  if (const QString problem = ServerFieldProblem(settings); !problem.isEmpty()) {
    error = problem;
    return false;
  }
  return true;
}

TServerSetupResult CreateServerDatabase(const TConnectionSettings &settings, const QString &passFile,
                                        QString &message)
{
  // Qt keeps connections by name, and adding one under a name in use replaces the old one; a
  // random name keeps this connection apart from others in the program.
  const QString name = QStringLiteral("SetupServer") + QUuid::createUuid().toString(QUuid::Id128);
  const QString where =
      QStringLiteral("The database \"%1\" on \"%2\"").arg(settings.ServerDatabase, settings.ServerName);
  TServerSetupResult result = TServerSetupResult::Failed;
  QString error;
  if (!OpenConnection(settings, name, false, passFile, error)) {
    message = QStringLiteral("%1 cannot be reached: %2").arg(where, error.trimmed());
    // The server's reason does not say that the password was never read, nor from where.
    if (const QString refusal = PasswordFileRefusal(passFile); !refusal.isEmpty())
      message += u'\n' + refusal;
    else if (!passFile.isEmpty() && !QFileInfo::exists(passFile))
      message += QStringLiteral("\nThe password is read from the password file %1, which does not exist. "
                                "Keep the password there, readable by you alone (chmod 600).")
                     .arg(passFile);
    return result;
  }
  {
    // The handle lives in this inner block so that it is gone before CloseConnection; Qt expects
    // no handle or query to remain when a connection is removed.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // The tables, the identity and the starter rows are made in this one transaction or not at all;
    // whether the database is empty is read inside it too.
    if (!db.transaction()) {
      message = QStringLiteral("%1 could not be created: %2").arg(where, db.lastError().text());
    } else if (qint64 relations = 0; !countUserRelations(db, relations, error)) {
      db.rollback();
      message = QStringLiteral("%1 could not be read; nothing was changed: %2").arg(where, error.trimmed());
    } else if (relations > 0) {
      db.rollback();
      message = QStringLiteral("%1 already holds tables; nothing was changed.").arg(where);
      result = TServerSetupResult::AlreadyHoldsTables;
    } else {
      // PostgreSQL can roll back CREATE TABLE, so a failure in a later step takes the new tables
      // away too.
      bool ok = CreateSchema(db, error);
      if (ok) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)"));
        q.addBindValue(dbv::Guid(QUuid::createUuid()));
        q.addBindValue(DatabaseStructureVersion);
        ok = q.exec();
        if (!ok)
          error = q.lastError().text();
      }
      ok = ok && SeedDatabaseRows(db, nullptr, error);
      // A commit can itself fail, for instance on a lost connection, so Created is reported only
      // after it has succeeded.
      if (ok && !db.commit()) {
        ok = false;
        error = db.lastError().text();
      }
      if (ok) {
        message = QStringLiteral("%1 was created.").arg(where);
        result = TServerSetupResult::Created;
      } else {
        db.rollback();
        message =
            QStringLiteral("%1 could not be created; nothing was changed: %2").arg(where, error.trimmed());
      }
    }
  }
  CloseConnection(name);
  return result;
}
