#pragma once
// The server database the database program expects: laid on an empty PostgreSQL database by the
// setup, the tables and the starter rows in one transaction. The password is never part of the
// command line, where every user of the machine can read it: it comes from the user's password
// file, as the database program takes it.
#include "ConnectionSettings.h"

#include <QString>

// Reads a libpq connection string of key=value pairs (values may be single-quoted, with "\"
// escaping) into server settings. Understood are host, dbname and user, what the database program
// itself reaches a server by; a password or any other key is refused, naming it.
bool ParseServerConnection(const QString &conninfo, TConnectionSettings &settings, QString &error);

enum class TServerSetupResult { Created, AlreadyHoldsTables, Failed };

// Creates every table with its starter rows and the database's identity, or nothing at all. A
// database that already holds tables is left untouched. message says what happened, naming the
// server's reason on failure.
TServerSetupResult CreateServerDatabase(const TConnectionSettings &settings, const QString &passFile,
                                        QString &message);
