#pragma once
// Which database the program uses and how to reach it: a file database (SQLite) or a server
// (PostgreSQL). The server password is never written to the configuration file: it lives in the
// user's own password file, so a value found in an older file is only carried in memory until the
// data module moves it there.
#include <QString>

namespace xml
{
class Element;
}

enum TDatabaseConnection { dcUnknown = 0, dcFileDB = 1, dcServerDB = 2 };

class TConnectionSettings
{
public:
  TConnectionSettings() = default;
  explicit TConnectionSettings(const QString &aFileName);
  TConnectionSettings(const QString &aServerName, const QString &aServerUser, const QString &aServerPassword,
                      const QString &aServerDB);

  void LoadFromXML(const xml::Element *aElement);
  void SaveToXML(xml::Element *aElement) const;

  TDatabaseConnection ConnectionType = dcUnknown;
  QString FileDBPath;
  QString ServerName;
  QString ServerUserName;
  QString ServerPassword;
  QString ServerDatabase;
  QString ServerDriver; // kept and stored; connections do not use it
};
