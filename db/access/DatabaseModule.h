#pragma once
// The data module: one named connection to the geotechnical database, opened and checked when the
// module is created. Opening checks the identity row and the structure version, completes the
// layer-property list with the built-in properties and checks every table the module works on.
#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <functional>
#include <vector>

class TPropertyDefinitions;

struct TSoilSymbolMethod {
  int ID;
  QString Name;
  QString Description;
};

// How the user left the connection settings.
enum TConnectionDialogResult { cdrConfirmed, cdrCancelled, cdrCloseApplication };

class TdbModule
{
public:
  // Shows the connection settings for editing, with the "&Close application" button when asked.
  using TShowConnectionSettings =
      std::function<TConnectionDialogResult(TConnectionSettings &, bool aShowCloseButton)>;

  TdbModule(TConnectionSettings &aSettings, const TPropertyDefinitions *aLayerProperties,
            TShowConnectionSettings aShowConnectionSettings, bool aReadOnly = false);
  ~TdbModule();
  TdbModule(const TdbModule &) = delete;
  TdbModule &operator=(const TdbModule &) = delete;

  // The creation sequence: open, else offer the settings once more; false when the program must end.
  bool DataModuleCreate();
  // The user chose "&Close application" in the connection settings.
  bool CloseRequested() const { return m_closeRequested; }
  bool OpenDatabase();
  bool CloseDatabase();

  QSqlDatabase Connection() const;
  const QString &ConnectionName() const { return m_connectionName; }
  QUuid DatabaseID() const { return m_databaseID; }

  bool AdminMode = false;
  QString PasswordFile; // the pgpass file server connections name; DefaultPasswordFile() unless set
  // The embedded default database: when the settings name this file and it is missing, opening
  // creates it (no other missing file is ever created).
  QString DefaultDatabaseFile;
  std::vector<TSoilSymbolMethod> tbSoilSymbolMethods;

  // The tables the module opens, in the order it opens them.
  static const QStringList &ModuleTables();

private:
  bool CheckDatabaseID();
  bool CheckDatabaseVersion();
  bool SyncLayerPropertyList();
  bool OpenTables();
  bool retryAfterDialog();
  // True when the user confirmed; remembers a request to close the application.
  bool askForSettings();
  bool m_closeRequested = false;
  void closeConnection();
  // Moves a password read from an older configuration into the user's password file.
  void moveLegacyPassword();

  TConnectionSettings &m_settings;
  const TPropertyDefinitions *m_layerProperties; // not owned
  TShowConnectionSettings m_showConnectionSettings;
  bool m_readOnly;
  QString m_connectionName;
  QUuid m_databaseID;
};

// Both backends accept only one row per version of the structure.
constexpr double DatabaseStructureVersion = 2.0;

// Creates the database file with every table, the seed data, an identity and the structure
// version, when it does not exist; an existing file is never touched. False with a message when
// the file cannot be made.
bool CreateDefaultDatabase(const QString &path, const TPropertyDefinitions *aLayerProperties, QString &error);
QString DefaultDatabasePath(const QString &configFolder);

// Stored coordinates compare equal when both are missing or they differ by at most 1e-12 of the
// smaller magnitude, never less than 1e-12.
bool SameValueOrBothNaN(double a, double b);
