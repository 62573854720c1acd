#pragma once
// Connections to the geotechnical database and the conversions every statement of it shares.
// Values are always bound as parameters; the helpers here give both backends the same meaning
// for a missing number, a Boolean, a GUID and a date.
#include "ConnectionSettings.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QUuid>
#include <QVariant>

// The user's password file (the pgpass form, readable by the user alone) that server connections
// name with the driver's passfile option.
QString DefaultPasswordFile();

// Adds or replaces the password line for that server, database and user; false when the file
// cannot be written or a field holds a line break or NUL (nothing is written then). The file is
// created readable by its owner only.
bool StoreServerPassword(const QString &passFile, const TConnectionSettings &settings, QString &error);

// Why a server field cannot be used (a line break or NUL, naming the field, never its value);
// empty when all can.
QString ServerFieldProblem(const TConnectionSettings &settings);

// Why an existing password file is not read (another user's, usable by others, no plain file);
// empty when it may be read or does not exist. Connections leave a refused file unnamed.
QString PasswordFileRefusal(const QString &passFile);

// True when the file looks like a SQLite database: a readable plain file that starts with the
// SQLite header. The SQLite driver would open anything else as a new, empty database.
bool IsDatabaseFile(const QString &path, QString &reason);

// Opens a connection under connectionName (replacing one of that name). A read-only connection
// changes nothing in the database. Missing or damaged files are refused before the driver sees them.
bool OpenConnection(const TConnectionSettings &settings, const QString &connectionName, bool readOnly,
                    const QString &passFile, QString &error);
void CloseConnection(const QString &connectionName);

// Tries the connection the settings describe and closes it again; `reason` holds the driver's
// message when it fails.
bool TestConnection(const TConnectionSettings &settings, const QString &passFile, QString &reason);

namespace dbv
{
QVariant Number(double value);            // NaN is NULL
double ReadNumber(const QVariant &value); // NULL is NaN
QVariant Boolean(bool value);
bool ReadBoolean(const QVariant &value); // any non-zero number is true
QVariant Guid(const QUuid &value);       // the null GUID is NULL
QUuid ReadGuid(const QVariant &value);   // the null GUID for NULL or text that is no GUID
bool IsGuidText(const QVariant &value);
QVariant DateTime(const QDateTime &value); // UTC with milliseconds; invalid is NULL
QDateTime ReadDateTime(const QVariant &value);
} // namespace dbv
