/*
 * Opens, tests and closes named Qt SQL connections to an SQLite file or a PostgreSQL server, keeps
 * the server password file and converts values between C++ and the database. OpenConnection drops
 * any connection of the same name, then hands over to the SQLite or server routine and removes
 * what a failed attempt leaves behind. The password file goes through the same ownership and
 * permission check before it is offered to the driver and before it is rewritten. The dbv
 * functions work in pairs, with NaN, null GUIDs and invalid dates standing for NULL.
 */
#include "DatabaseConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextStream>

#include <atomic>
#include <cmath>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// pgpass fields escape ":" and "\" with a backslash.
QString passFileField(const QString &value, const QString &fallback = "*")
{
  // In a password file "*" matches anything, so an empty name becomes a wildcard; the password
  // itself is passed with an empty fallback and stays empty.
  if (value.isEmpty())
    return fallback;
  QString escaped = value;
  // Backslashes must be doubled first; in the other order the one added before a colon would be
  // doubled too, and the colon would end the field.
  escaped.replace('\\', "\\\\").replace(':', "\\:");
  return escaped;
}

QString passFileKey(const TConnectionSettings &s)
{
  // Builds the line up to the password, with any port: an empty server, database geo and user ann
  // give localhost:*:geo:ann: as the key. The closing colon keeps ann from matching a line of
  // anna.
  return passFileField(s.ServerName, "localhost") + ":*:" + passFileField(s.ServerDatabase) + ":" +
         passFileField(s.ServerUserName) + ":";
}

// Connection options take a value in single quotes with "'" and "\" escaped.
QString quotedOption(const QString &value)
{
  QString escaped = value;
  escaped.replace('\\', "\\\\").replace('\'', "\\'");
  return "'" + escaped + "'";
}

bool openSQLite(const TConnectionSettings &settings, const QString &name, bool readOnly, QString &error)
{
  QString reason;
  // SQLite creates a missing file when it opens one for writing, so a mistyped path would turn
  // into a new empty database without this check.
  if (!IsDatabaseFile(settings.FileDBPath, reason)) {
    error = reason;
    return false;
  }
  // The driver would quietly fall back to reading a file it may not write, and every save would
  // fail later; such a file is named now.
  if (!readOnly && !QFileInfo(settings.FileDBPath).isWritable()) {
    error = QString("The database file %1 is write-protected.").arg(settings.FileDBPath);
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
  db.setDatabaseName(settings.FileDBPath);
  // The timeout is in milliseconds: a locked database is retried for up to five seconds before a
  // statement fails.
  db.setConnectOptions(readOnly ? "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"
                                : "QSQLITE_BUSY_TIMEOUT=5000");
  if (!db.open()) {
    error = settings.FileDBPath + ": " + db.lastError().text();
    return false;
  }
  // SQLite enforces foreign keys per connection and commonly has them off by default, so each
  // writable connection switches them on.
  if (!readOnly)
    QSqlQuery(db).exec("PRAGMA foreign_keys = ON");
  return true;
}

bool openServer(const TConnectionSettings &settings, const QString &name, bool readOnly,
                const QString &passFile, QString &error)
{
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
  // The driver's own setters quote every value, so no character of a name or password can change
  // the meaning of the connection string.
  db.setHostName(settings.ServerName);
  db.setDatabaseName(settings.ServerDatabase);
  db.setUserName(settings.ServerUserName);
  // Without a password set here the PostgreSQL client library looks for one in the password file.
  if (!settings.ServerPassword.isEmpty())
    db.setPassword(settings.ServerPassword);
  QStringList options{"connect_timeout=5"};
  // A refused file is left out without an error, and the connection is tried without it.
  if (!passFile.isEmpty() && PasswordFileRefusal(passFile).isEmpty())
    options << "passfile=" + quotedOption(passFile);
  // The server itself then starts each transaction of this session as read-only.
  if (readOnly)
    options << "options=" + quotedOption("-c default_transaction_read_only=on");
  db.setConnectOptions(options.join(';'));
  if (!db.open()) {
    error = db.lastError().text();
    return false;
  }
  return true;
}

} // namespace

QString DefaultPasswordFile()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Brevand/pgpass";
}

// Returns the reason for refusing the first offending field, or an empty string when all four can
// be used.
QString ServerFieldProblem(const TConnectionSettings &settings)
{
  // A line break would end the password line early and start another one of the caller's making;
  // a NUL ends the value where the driver reads it.
  const std::pair<const QString *, const char *> fields[] = {{&settings.ServerName, "server name"},
                                                             {&settings.ServerUserName, "user name"},
                                                             {&settings.ServerPassword, "password"},
                                                             {&settings.ServerDatabase, "database name"}};
  for (const auto &[value, name] : fields)
    if (value->contains(u'\n') || value->contains(u'\r') || value->contains(QChar(0)))
      return QString("The %1 must not hold a line break or a NUL character.").arg(name);
  return {};
}

// An empty result means no objection, also for an empty path or a file that does not exist yet. As
// stat follows symbolic links, the checks apply to the target.
QString PasswordFileRefusal(const QString &passFile)
{
  if (passFile.isEmpty())
    return {};
  struct stat info = {};
  const QByteArray path = QFile::encodeName(passFile);
  if (::stat(path.constData(), &info) != 0)
    return {}; // no file yet: nothing to read
  if (!S_ISREG(info.st_mode))
    return QString("The password file %1 is not a plain file, so it is not read.").arg(passFile);
  if (info.st_uid != ::geteuid())
    return QString("The password file %1 belongs to another user, so it is not read.").arg(passFile);
  // Any permission bit for group or others is enough: mode 640 is refused, 600 passes.
  if (info.st_mode & (S_IRWXG | S_IRWXO))
    return QString("The password file %1 can be used by other users, so it is not read. Make it "
                   "readable by you alone (chmod 600).")
        .arg(passFile);
  return {};
}

// Rewrites the file with one line for this server, database and user, keeping the lines of other
// keys. Until the commit succeeds the old file stays in place.
bool StoreServerPassword(const QString &passFile, const TConnectionSettings &settings, QString &error)
{
  if (const QString problem = ServerFieldProblem(settings); !problem.isEmpty()) {
    error = problem;
    return false;
  }
  // A file this user may not trust is neither read nor taken over.
  if (const QString refusal = PasswordFileRefusal(passFile); !refusal.isEmpty()) {
    error = refusal;
    return false;
  }
  const QString key = passFileKey(settings);
  QStringList lines;
  QFile old(passFile);
  if (old.open(QIODevice::ReadOnly | QIODevice::Text)) {
    for (const QString &line : QString::fromUtf8(old.readAll()).split('\n', Qt::SkipEmptyParts))
      if (!line.startsWith(key))
        lines << line;
  }
  lines << key + passFileField(settings.ServerPassword, QString());
  QDir().mkpath(QFileInfo(passFile).absolutePath());
  QSaveFile file(passFile);
  // The permissions are narrowed before the first byte is written, so the password does not pass
  // through a file others can read.
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    error = passFile + ": " + file.errorString();
    return false;
  }
  file.write((lines.join('\n') + '\n').toUtf8());
  // An error during the write above also shows up here, as commit then fails and discards the
  // temporary file.
  if (!file.commit()) {
    error = passFile + ": " + file.errorString();
    return false;
  }
  return true;
}

bool IsDatabaseFile(const QString &path, QString &reason)
{
  // The explicit length keeps the closing zero byte, which belongs to the 16-byte signature.
  static const QByteArray header("SQLite format 3\0", 16);
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) {
    reason = QString("The database file %1 does not exist.").arg(path);
    return false;
  }
  if (!info.isFile()) {
    reason = QString("%1 is no database file.").arg(path);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = QString("The database file %1 cannot be read: %2").arg(path, file.errorString());
    return false;
  }
  // A database holds at least one page of 512 bytes or more; its first 100 bytes are the header.
  if (file.size() < 512 || file.read(header.size()) != header) {
    reason = QString("%1 is no database file.").arg(path);
    return false;
  }
  return true;
}

bool OpenConnection(const TConnectionSettings &settings, const QString &connectionName, bool readOnly,
                    const QString &passFile, QString &error)
{
  // Frees the name first, as Qt would otherwise replace a connection that may still be in use.
  CloseConnection(connectionName);
  bool ok = false;
  switch (settings.ConnectionType) {
  case dcFileDB:
    ok = openSQLite(settings, connectionName, readOnly, error);
    break;
  case dcServerDB:
    ok = openServer(settings, connectionName, readOnly, passFile, error);
    break;
  default:
    error = "No database connection is configured.";
    break;
  }
  // The helpers register the connection before opening it, so a failed attempt would otherwise
  // leave its name registered.
  if (!ok)
    CloseConnection(connectionName);
  return ok;
}

void CloseConnection(const QString &connectionName)
{
  if (!QSqlDatabase::contains(connectionName))
    return;
  {
    // The false keeps Qt from opening the connection just to close it. The block ends the life of
    // this handle before removeDatabase, which warns while a handle still exists.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName);
}

// Each call takes a fresh name, so tests running at once do not close each other's connection or
// the one in use. It opens read-only, so a write-protected file passes.
bool TestConnection(const TConnectionSettings &settings, const QString &passFile, QString &reason)
{
  static std::atomic<int> counter{0};
  const QString name = QString("BrevandTestConnection%1").arg(++counter);
  const bool ok = OpenConnection(settings, name, true, passFile, reason);
  CloseConnection(name);
  return ok;
}

namespace dbv
{

QVariant Number(double value)
{
  return std::isnan(value) ? QVariant(QMetaType::fromType<double>()) : QVariant(value);
}

// NULL and text that is no number both become NaN, which Number turns back into NULL.
double ReadNumber(const QVariant &value)
{
  if (value.isNull())
    return std::nan("");
  bool ok = false;
  const double d = value.toDouble(&ok);
  return ok ? d : std::nan("");
}

QVariant Boolean(bool value)
{
  return QVariant(value);
}

// NULL reads as false, so a caller that needs a third state must test for it first. Numbers count
// as true unless zero: "1" gives true, "0" false, and text that is no number is true only if it
// spells "true".
bool ReadBoolean(const QVariant &value)
{
  if (value.isNull())
    return false;
  if (value.typeId() == QMetaType::Bool)
    return value.toBool();
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (ok)
    return d != 0;
  return value.toString().compare("true", Qt::CaseInsensitive) == 0;
}

QVariant Guid(const QUuid &value)
{
  return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                        : QVariant(value.toString(QUuid::WithBraces));
}

QUuid ReadGuid(const QVariant &value)
{
  if (value.isNull())
    return {};
  if (value.typeId() == QMetaType::QUuid)
    return value.toUuid();
  return QUuid::fromString(value.toString().trimmed());
}

bool IsGuidText(const QVariant &value)
{
  if (value.typeId() == QMetaType::QUuid)
    return true;
  const QString text = value.toString().trimmed();
  // Parsing gives a null GUID both for garbage and for a valid GUID of zeros, so the digits are
  // counted below to accept the latter.
  if (!QUuid::fromString(text).isNull())
    return true;
  QString digits = text;
  digits.remove('{').remove('}').remove('-');
  return digits.size() == 32 && digits.count('0') == 32;
}

// Stores UTC text of fixed width, so that sorting by text also sorts by time: 14:30 in a zone two
// hours ahead becomes 12:30:00.000Z on that day. An invalid date becomes NULL.
QVariant DateTime(const QDateTime &value)
{
  if (!value.isValid())
    return QVariant(QMetaType::fromType<QString>());
  return value.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
}

// Accepts a native date value as well as the text written by DateTime; NULL or unreadable text
// gives an invalid date.
QDateTime ReadDateTime(const QVariant &value)
{
  if (value.isNull())
    return {};
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().toUTC();
  return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC();
}

} // namespace dbv
