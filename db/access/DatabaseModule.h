#pragma once
// The data module: one named connection to the geotechnical database, opened and checked when the
// module is created. Opening checks the identity row and the structure version, completes the
// layer-property list with the built-in properties and checks every table the module works on.
#include "ConnectionSettings.h"
#include "HoleAccess.h"
#include "LanguageRows.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

class QImage;
#include <QStringList>
class TDictionaryValues;
class THeaderDictionaries;
class THeaderFieldsTranslation;
class TDELayerType;
class TPropertyDefinition;
class TPropertyDefinitions;
class THole;
class TTestHeader;
class TLayers;
class TDatabaseProject;
class THoleStatistic;
class TDaneSondowania;
class TSoilStandard;
class TSoilType;
class TTabulonGlobals;
namespace refsql
{
class Row;
}

// Which parts of the CPT or DPT parameter definitions a save writes.
enum TDBParamSaveMode { dbSaveAll, dbSaveBasicOnly, dbSaveLanguagesOnly };

// The header whose field texts and value dictionaries are meant.
enum class THeaderKind { Hole, Project, Sample, Table };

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
  // Writes the page-table texts back and disconnects; the destructor runs it.
  void DataModuleDestroy();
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

  // Holes, their edit lock, projects and stored CPT tests (HoleLoad.cpp, HoleSave.cpp,
  // HoleLocks.cpp, HoleHeaders.cpp, Projects.cpp, CPTTests.cpp, Conversions.cpp).
  THoleAccessContext HoleAccess;
  // Random per running copy of the program; marks the edit locks this copy holds.
  const QString &LockToken() const { return m_lockToken; }

  bool LoadHoleFromDatabase(THole *FHole, int HoleDBID, bool aLockHole, bool aReadOnly);
  bool LoadPerformedTests(THole *aHole);
  bool LoadLayers(THole *aHole);
  bool LoadHoleParameters(THole *aHole);
  bool LoadHoleSamples(THole *aHole);
  bool LoadHoleUserLayers(THole *aHole);
  bool LoadWaterLeaks(THole *aHole);
  bool LoadPiezometers(THole *aHole);
  bool LoadPiezometerFilters(THole *aHole);
  void LoadDPTTest(THole *aHole);
  bool LoadBackFilling(THole *aHole);

  void LoadHeader(TTestHeader *aHeader, const QString &aTableName, const QString &aIDField, int aID);
  void SaveHeader(TTestHeader *aHeader, const QString &aTableName, const QString &aIDField, int aID,
                  QStringList *aStr);

  // True when committed; false after a rollback, with the reason in LastSaveError.
  bool SaveHoleToDatabase(THole *FHole);
  QString LastSaveError;
  bool SaveHoleBasicHeaderValues(THole *aHole, QStringList *aStr);
  void SaveHeaderToDatabase(THole *aHole, QStringList *aStr);
  void SaveLayersToDatabase(THole *aHole, QStringList *aStr);
  void SaveSamplesToDatabase(THole *aHole);
  void SaveParametersValuesToDatabase(THole *aHole);
  void SaveHoleUserLayers(THole *aHole);
  void SavePiezometers(THole *aHole);
  void SavePiezometersFilters(THole *aHole);
  void SaveDPTTest(THole *aHole);
  void SaveWaterLeaks(THole *aHole);
  void SaveBackFilling(THole *aHole);
  // Rewrites the hole's links to stored CPT tests (inside the hole save's transaction).
  void SaveHoleCPTTests(THole *aHole);

  // The edit lock.
  bool CheckHoleLoacked(int aHoleID, QString &aUserName, QString &aComputerName);
  // Takes the lock in one conditional statement; false when another user holds it.
  bool TakeHoleEditFlag(int aHoleID);
  // Never throws: with the connection gone the lock cannot be released and ages out like that of
  // a program that ended abruptly (false, with the reason in LastError).
  bool ClearHoleEditFlag(THole *aHole);
  // A server that dropped the connection (a restart, a network cut) leaves the driver's handle
  // dead for good; this opens it again with its own settings. Nothing for a file database.
  void ReopenLostServerConnection();
  bool DeleteHoleFromDatabase(int aHoleID);
  // Gives a database made before the lock token, the piezometer's sensor depth and the readings'
  // depth-to existed those columns; false with a message when it cannot.
  bool AddMissingHoleColumns();

  // Projects.
  void LoadProjects();
  bool LoadProject(TDatabaseProject *aProject, int aProjectID);
  bool SaveProject(TDatabaseProject *aProject);
  bool CheckProjectDeletePossibility(TDatabaseProject *aProject);
  bool DeleteProject(TDatabaseProject *aProject);
  bool GetHolesLength(const std::vector<THoleStatistic *> &aHolesList);
  void UpdateProjectTestNames(TDatabaseProject *aProject);
  bool TestExists(int aHoleDBId);
  // The name of every hole, with its ID at the same position.
  void GetTestsList(QStringList &Str, std::vector<int> &aIDs);

  // CPT tests stored in projects. A test stores its depth and the channels of aImportChannels.
  bool SaveCPTTest(TDaneSondowania *aDane, TDatabaseProject *aDBProject,
                   const std::vector<int> &aImportChannels);
  bool LoadCPTTest(TDaneSondowania *aDane);
  bool CPTTestExists(TDaneSondowania *aDane, TDatabaseProject *aProject);
  bool CanDeleteCPTTest(int aCPTTestID, TDatabaseProject *aProject, QStringList *aHoles);
  bool DeleteCPTTest(int aCPTTestID);
  void LoadHoleCPTTests(THole *aHole);

  // Conversions of older databases.
  void ConvertSoils();
  bool ConvertWaters();
  void RepairLanguageRows();
  // ---- Reference data: loading, saving, language rows and deletion checks ----
  // The global reference objects opening fills; not owned. Without them nothing is loaded.
  TTabulonGlobals *Globals = nullptr;
  // The program configuration file whose language settings apply after the languages are loaded.
  QString ConfigFile;
  // The driver's reason for the last failed statement of the reference operations.
  QString LastError;

  // Every loader in the order opening runs them; false at the first failed statement.
  bool LoadReferenceData();
  bool LoadLanguages();
  bool LoadImages();
  bool LoadDisplayStyles();
  bool LoadSedimentations();
  bool LoadChrono();
  bool LoadSoilStages();
  bool LoadAllSoils();
  // The soil of ID 1 of the standard, else its first "Unknown" soil, else its first soil; 0 without soils.
  int GetDefaultSoilID(int aSoilStandardID);
  // A 100 x 100 white picture with the soil's style bitmap and the style's colour; false without a style.
  bool GetDisplay(int aSoilID, QImage &aBmp, unsigned &aColor) const;

  bool LoadPropertiesAndParameters();
  bool LoadDictionaries();
  bool LoadLayerPropertyDictionary(int aLayerPropertyID, bool aAddIfNotExists);
  bool UpdateSystemList(int aPropertyID);
  // 0 field test types, 1 casing types, 2 filter types; any other index does nothing.
  bool LoadDictionary(int aDictionaryIndex);
  bool LoadUserLayers();
  bool LoadSieveDefinitions();
  bool LoadHeaderTranslations(THeaderFieldsTranslation *aTranslations, THeaderKind aKind);
  bool LoadHeaderDictionaries(THeaderDictionaries *aHeaderDictionaries, THeaderKind aKind);
  bool LoadHeaderDictionaryValues(THeaderDictionaries *aHeaderDictionaries, THeaderKind aKind, int aHeaderID);

  // Result codes of SaveSoil.
  enum TSaveSoilResult {
    ssOK = 0,
    ssNoSoil = 1,
    ssNoStandard = 2,
    ssNoDisplayStyle = 3,
    ssNoRow = 4,
    ssNoLanguageRow = 5,
    ssDatabaseError = 6
  };
  int SaveSoil(TSoilType *aSoil);
  bool SaveChrono();
  bool SaveSedimentation();
  bool SaveDisplayStyle(TDELayerType *aDisplayStyle);
  bool AppendImage(const QImage *aBmp);
  bool UpdateImage(const QImage *aBmp, int aIndex);
  bool SaveParameterDefinition(TPropertyDefinition *aParameter, bool aAllowOwerride);
  bool SaveParameterDefinitions();
  bool ResetSystemProperties(bool aOverride);
  bool SaveTableHeaderValues(THeaderFieldsTranslation *aTranslations);
  // What the editors call after they have posted or deleted a row themselves.
  bool SoilStandardPosted(int aSoilStandardID);
  void SoilStandardDeleted(int aSoilStandardID);
  // The user-layer group a new row of Dictionary_UserLayers gets from the editor showing aGroup.
  static int NewUserLayerGroup(int aGroup) { return aGroup >= 1 && aGroup <= 3 ? aGroup : 0; }
  // An item row of a dictionary was posted: completes its language rows and marks the global
  // object changed. True when rows were added.
  bool ItemPosted(const QString &aBaseTable, int aItemID);
  // A language row was posted: reloads the languages and completes every dictionary.
  bool LanguagePosted();

  bool LoadDPTParameterDefinitions();
  bool LoadParameters(TPropertyDefinitions *aParameters);
  bool SaveParameters(TPropertyDefinitions *aParameters, TDBParamSaveMode aSaveMode);
  bool SaveDPTParameterDefinition(TPropertyDefinition *aParameter);
  bool SaveDPTParameterDefinitions();
  bool SaveCPTParameterDefinition(TPropertyDefinition *) { return true; }
  bool SaveCPTParameterDefinitions() { return true; }

  bool CheckSoilDeletePossibility(const TSoilType *aSoil, QStringList *aList);
  bool CheckSoilDeletePossibility(const TSoilStandard *aStandard, QStringList *aList);
  bool CanDeleteParameter(const TPropertyDefinition *aProperty, QStringList *aListOfHoles);
  bool CanDeleteCPTParameterDefinition(const TPropertyDefinition *aParameter, QStringList *aTestList);
  bool SieveSetMembersDeletePossibility(int aSiveSetMemberID);
  bool DeleteSoil(const TSoilType *aSoil);
  bool CanDeleteProperty(int) { return false; }
  // Removes a user definition's row with its value lists and language rows; built-in definitions
  // are never removed. False with the reason in LastError.
  bool DeleteParameterDefinition(int aPropertyID);

  const TLanguageRelationTables &LangugageRelationTables() const { return m_languageRelationTables; }
  bool CheckLanguageRecords(const TLanguageRelationTable *aRelation);
  bool RecreateLanguageRecords();

private:
  // One list property's values from rows already read: its property row (none when it has none),
  // its values in ID order and the translations of all values by value ID.
  bool fillLayerPropertyDictionary(int aLayerPropertyID, bool aAddIfNotExists, const refsql::Row *aProperty,
                                   const std::vector<refsql::Row> &aValueRows,
                                   const std::unordered_map<int, std::vector<refsql::Row>> &aTranslations);
  bool CheckDatabaseID();
  bool CheckDatabaseVersion();
  bool SyncLayerPropertyList();
  bool OpenTables();
  bool retryAfterDialog();
  // True when the user confirmed; remembers a request to close the application.
  bool askForSettings();
  bool m_closeRequested = false;
  void closeConnection();
  // Set once this connection filled the page-table texts: only then are they written back, so a
  // failed or partial opening never stores the program's defaults over the database's texts.
  bool m_tableHeaderLoaded = false;
  bool saveTableHeaderTexts();
  // Moves a password read from an older configuration into the user's password file.
  void moveLegacyPassword();

  TConnectionSettings &m_settings;
  const TPropertyDefinitions *m_layerProperties; // not owned
  TShowConnectionSettings m_showConnectionSettings;
  bool m_readOnly;
  QString m_connectionName;
  QUuid m_databaseID;
  QString m_lockToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Starts a write transaction: BEGIN IMMEDIATE on a file database, so that a writer waits for the
  // write lock at the start instead of failing half-way.
  void beginWrite();
  void commitWrite();
  void rollbackWrite();
  // The SQL of "the lock does not count" and its values, for this backend.
  QString lockFreeCondition(std::vector<QVariant> &values) const;
  bool serverClock() const;
  // Header, holes, attached holes and CPT tests of the projects: all stored projects (aProjectID
  // -1), or the one project of that ID.
  void loadProjectDetails(const std::vector<TDatabaseProject *> &aProjects, int aProjectID);
  TLanguageRelationTables m_languageRelationTables;
  bool saveTree(bool aChrono);
  bool loadTreeTable(bool aGenesis);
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
