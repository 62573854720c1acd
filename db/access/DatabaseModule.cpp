/*
 * Opens, checks and closes the module's single database connection, and builds the default
 * database file when that is missing. Opening runs as a chain: connect, move the password, check
 * identity and version, complete the property list and hole columns, probe the tables, then load
 * the reference data. The order matters, since later steps use tables and columns that earlier
 * ones have checked or added. The methods share the connection through its name alone, and the
 * settings through a reference to the caller's object, so what the user changes in the dialog is
 * what the next attempt uses.
 */
#include "DatabaseModule.h"

#include "DatabaseConnection.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "PropertyDefinitions.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{

const QString kCheckError = "Error checking database structure. Error ID: DatabaseID";
const QString kUpdateError = "Error updating database structure. Error ID: DatabaseID";

// Case is ignored because PostgreSQL folds unquoted names to lower case: a column created as
// DBVersion comes back as dbversion there, while SQLite keeps the spelling.
int fieldIndex(const QSqlRecord &record, const QString &name)
{
  for (int i = 0; i < record.count(); ++i)
    if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

} // namespace

// The settings are held by reference, so they must outlive the module; opening may also clear the
// password in them.
TdbModule::TdbModule(TConnectionSettings &aSettings, const TPropertyDefinitions *aLayerProperties,
                     TShowConnectionSettings aShowConnectionSettings, bool aReadOnly)
    : PasswordFile(DefaultPasswordFile()), m_settings(aSettings), m_layerProperties(aLayerProperties),
      m_showConnectionSettings(std::move(aShowConnectionSettings)), m_readOnly(aReadOnly)
{
  // The counter gives modules in one process different connection names (TdbModule1, TdbModule2),
  // since opening under a name already in use would replace the other module's connection. It is
  // atomic so that modules made in different threads cannot draw the same number.
  static std::atomic<int> counter{0};
  m_connectionName = QString("TdbModule%1").arg(++counter);
  tbSoilSymbolMethods = {
      {0, "Eurocode", "Method: chronostratygraphy + genesis + admixtures + soil shortcut"},
      {1, "Polska norma", "Method: soil shortcut + admixtures"},
  };
  CreateLanguageRelationTables(m_languageRelationTables);
}

TdbModule::~TdbModule()
{
  // Harmless after an explicit DataModuleDestroy: closing clears m_tableHeaderLoaded, so the texts
  // are not written a second time.
  DataModuleDestroy();
}

void TdbModule::DataModuleDestroy()
{
  // The texts must be saved while the connection is still open, and Globals must still exist when
  // the module is destroyed. A failed save only leaves its reason in LastError; the disconnect
  // follows regardless.
  if (m_tableHeaderLoaded && Globals && !m_readOnly)
    saveTableHeaderTexts();
  closeConnection();
}

bool TdbModule::saveTableHeaderTexts()
{
  // One transaction, so that a failure at program end leaves the stored texts as they were.
  QSqlDatabase db = Connection();
  if (!db.transaction()) {
    LastError = db.lastError().text();
    return false;
  }
  bool ok = SaveTableHeaderValues(Globals->TableHeaderTranslations.get());
  if (ok && !db.commit()) {
    LastError = db.lastError().text();
    ok = false;
  }
  if (!ok)
    db.rollback();
  return ok;
}

QSqlDatabase TdbModule::Connection() const
{
  // Passing false returns the handle without opening a closed connection, so a lookup never
  // reconnects behind the caller's back. Callers test the outcome of their own statements instead.
  return QSqlDatabase::database(m_connectionName, false);
}

const QStringList &TdbModule::ModuleTables()
{
  // OpenTables puts these names into its SQL text as they stand, so only fixed, plain identifiers
  // belong here. A name added here becomes a condition for opening: a database without that table
  // is refused.
  static const QStringList tables{
      "SoilDefinitions_DisplayStyles",
      "SoilDefinitions",
      "Holes",
      "Dictionary_Languages",
      "Dictionary_TestTypes",
      "DictionaryList_HoleHeader",
      "DictionaryList_HoleHeader_DictionaryValues",
      "DictionaryList_Layer_Properties",
      "DictionaryList_Layer_Properties_DictionaryValues",
      "Dictionary_UserLayers",
      "SoilDefinitions_Categories",
      "Dictionary_SieveSets",
      "DictionaryList_SampleHeader",
      "DictionaryList_SampleHeader_DictionariesValues",
      "DictionaryList_HoleHeader_DictionaryValues_Languages",
      "Dictionary_UserLayers_Languages",
      "DictionaryList_SampleHeader_DictionariesValues_Languages",
      "DictionaryList_Layer_Properties_DictionaryValues_Languages",
      "Dictionary_TestTypes_Languages",
      "SoilDefinitions_Languages",
      "DictionaryList_ProjectHeader",
      "DictionaryList_ProjectHeader_DictionaryValues",
      "DictionaryList_ProjectHeader_DictionaryValues_Languages",
      "SoilDefinitions_Categories_Languages",
      "SoilDefinitions_Images",
      "SoilDefinitions_SoilStandards",
      "SoilDefinitions_Sedimentation_Languages",
      "SoilDefinitions_Chronostratygraphy_Languages",
      "Hole_SoilStandards",
      "SoilDefinitions_SoilCategory",
      "DictionaryList_Layer_Properties_Languages",
      "DictionaryList_SampleHeader_Languages",
      "DictionaryList_HoleHeader_Languages",
      "DictionaryList_ProjectHeader_Languages",
      "Dictionary_TableHeader",
      "Dictionary_TableHeader_Languages",
      "Dictionary_Backfilling_Materials",
      "Dictionary_Backfilling_Materials_Languages",
      "Dictionary_CasingTypes",
      "Dictionary_CasingTypes_Languages",
      "Dictionary_Filters_Languages",
      "Dictionary_Filters",
      "DictionaryList_DPTParameters",
      "DictionaryList_DPTParameters_Languages",
      "DictionaryList_CPTParameters",
      "DictionaryList_CPTParameters_Languages",
  };
  return tables;
}

bool TdbModule::askForSettings()
{
  // Once the user has chosen to close the application, later calls in the same start fail without
  // showing the dialog. A module made without a dialog callback behaves as if the user had
  // cancelled.
  if (m_closeRequested || !m_showConnectionSettings)
    return false;
  const TConnectionDialogResult result = m_showConnectionSettings(m_settings, true);
  m_closeRequested = result == cdrCloseApplication;
  return result == cdrConfirmed;
}

bool TdbModule::DataModuleCreate()
{
  // The reset allows a new start to show the settings again after an earlier one ended with a
  // close request.
  m_closeRequested = false;
  if (OpenDatabase())
    return true;
  // Closing the application from the settings ends it at once, with no second dialog.
  if (!askForSettings())
    return false;
  if (OpenDatabase())
    return true;
  ui::showMessage("Cannot open database. Application terminating.");
  return false;
}

// May be called again after a failure without closing first, because OpenConnection replaces a
// connection of the same name. It can also call itself through retryAfterDialog, so a true result
// may belong to other settings than those it began with.
bool TdbModule::OpenDatabase()
{
  m_tableHeaderLoaded = false;
  if (m_settings.ConnectionType == dcUnknown && !askForSettings())
    return false;
  QString error;
  // Creation is the last operand, so it runs only when all the conditions before it hold, and the
  // block is entered only when it fails. After a successful creation the new file goes through the
  // same checks as an existing one.
  if (!m_readOnly && m_settings.ConnectionType == dcFileDB && !DefaultDatabaseFile.isEmpty() &&
      QFileInfo(m_settings.FileDBPath) == QFileInfo(DefaultDatabaseFile) &&
      !QFileInfo::exists(DefaultDatabaseFile) &&
      !CreateDefaultDatabase(DefaultDatabaseFile, m_layerProperties, error)) {
    ui::showMessage(error);
    return false;
  }
  // A password given in the settings needs no file, so the file's refusal is no news then.
  if (m_settings.ConnectionType == dcServerDB && m_settings.ServerPassword.isEmpty())
    if (const QString refusal = PasswordFileRefusal(PasswordFile); !refusal.isEmpty())
      ui::showMessage(refusal);
  if (!OpenConnection(m_settings, m_connectionName, m_readOnly, PasswordFile, error)) {
    // A file that is no database is named here; the caller then offers the settings.
    if (m_settings.ConnectionType == dcFileDB)
      ui::showMessage(error);
    return false;
  }
  moveLegacyPassword();
  if (!CheckDatabaseID()) {
    closeConnection();
    return false;
  }
  // An administrator continues with a database of another version so that it can be converted; the
  // steps below still apply to it and can end the opening. Other users are disconnected.
  if (!CheckDatabaseVersion()) {
    ui::showMessage("Incorrect version of database");
    if (AdminMode) {
      ui::showMessage("Conversion is the best what you may do here");
    } else {
      ui::showMessage("Contact with administrator to make conversion or configure another data source");
      closeConnection();
      return false;
    }
  }
  if (!SyncLayerPropertyList()) {
    ui::showMessage("Cannot find system table in database. Select different database file");
    return retryAfterDialog();
  }
  if (!m_readOnly && !AddMissingHoleColumns())
    return false;
  if (!OpenTables())
    return false;
  // The reference objects refer to each other by ID, so they are filled in a fixed order.
  return !Globals || LoadReferenceData();
}

bool TdbModule::CloseDatabase()
{
  // The driver reports no failure on closing, so the message for a failed close is never due.
  closeConnection();
  return true;
}

void TdbModule::closeConnection()
{
  // Without this reset, DataModuleDestroy would try to write the texts through a closed
  // connection.
  m_tableHeaderLoaded = false;
  CloseConnection(m_connectionName);
}

// Calls OpenDatabase again from within a failed OpenDatabase, so the user can go through several
// databases in turn. It ends when one opens, when an attempt fails without a further offer, or
// when the dialog is not confirmed.
bool TdbModule::retryAfterDialog()
{
  closeConnection();
  if (!askForSettings())
    return false;
  return OpenDatabase();
}

// Reads the identity, or creates it when the table, the row or the value is missing. A read-only
// module writes nothing: it fails without the table, but accepts a missing identity.
bool TdbModule::CheckDatabaseID()
{
  QSqlDatabase db = Connection();
  if (!TableExists(db, "DatabaseID")) {
    if (m_readOnly) {
      ui::showMessage(kCheckError);
      return false;
    }
    // Created with the identity column only: the version column comes with the conversion, so a
    // database that had no identity fails the version check next.
    QSqlQuery create(db);
    // The result is not tested here because the table check below decides: if another program
    // created the table a moment earlier, this statement fails and the opening still goes on.
    create.exec(BackendOf(db) == TDatabaseBackend::PostgreSQL ? "CREATE TABLE DatabaseID (ID UUID)"
                                                              : "CREATE TABLE DatabaseID (ID VARCHAR(38))");
    if (!TableExists(db, "DatabaseID")) {
      ui::showMessage(kUpdateError);
      return false;
    }
  }
  QSqlQuery q(db);
  if (!q.exec("SELECT ID FROM DatabaseID LIMIT 1")) {
    ui::showMessage(kCheckError);
    return false;
  }
  // The call to next() has to come first, as it moves onto the row the other conditions read. If
  // they fail, isValid() below still tells an empty table from a row without a usable identity.
  if (q.next() && !q.value(0).isNull() && !dbv::ReadGuid(q.value(0)).isNull()) {
    m_databaseID = dbv::ReadGuid(q.value(0));
    return true;
  }
  const bool hasRow = q.isValid();
  const QVariant stored = hasRow ? q.value(0) : QVariant();
  // Ends the read before the writes below, since an open SELECT can block a write in SQLite. The
  // value was copied out first because the query no longer gives it afterwards.
  q.finish();
  // Text that is no GUID stops the opening instead of being overwritten.
  if (hasRow && !stored.isNull() && !dbv::IsGuidText(stored)) {
    ui::showMessage(kCheckError);
    return false;
  }
  if (m_readOnly) {
    // DatabaseID() returns the null GUID in this case, so callers cannot count on an identity from
    // a read-only module.
    m_databaseID = QUuid();
    return true;
  }
  const QUuid id = QUuid::createUuid();
  QSqlQuery write(db);
  // The update's condition repeats the value just read. If another program has replaced it since,
  // no row matches, the statement still succeeds, and the reread below picks up the other
  // identity.
  if (hasRow) {
    // The null or empty identity is replaced in its own row.
    write.prepare(stored.isNull() ? "UPDATE DatabaseID SET ID = ? WHERE ID IS NULL"
                                  : "UPDATE DatabaseID SET ID = ? WHERE ID = ?");
    write.addBindValue(dbv::Guid(id));
    if (!stored.isNull())
      write.addBindValue(stored);
  } else {
    // The condition keeps the table at one row: when another program has inserted its identity
    // first, this adds nothing and reports no error.
    write.prepare("INSERT INTO DatabaseID (ID) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM DatabaseID)");
    write.addBindValue(dbv::Guid(id));
  }
  if (!write.exec()) {
    ui::showMessage(kUpdateError);
    return false;
  }
  // Another program may have written its identity first; the stored one is the identity.
  QSqlQuery reread(db);
  if (reread.exec("SELECT ID FROM DatabaseID LIMIT 1") && reread.next())
    m_databaseID = dbv::ReadGuid(reread.value(0));
  return !m_databaseID.isNull();
}

bool TdbModule::CheckDatabaseVersion()
{
  QSqlQuery q(Connection());
  if (!q.exec("SELECT * FROM DatabaseID LIMIT 1") || !q.next())
    return false;
  // A table without the version column, such as one CheckDatabaseID has just created, gives -1 and
  // counts as a wrong version.
  const int index = fieldIndex(q.record(), "DBVersion");
  if (index < 0 || q.value(index).isNull())
    return false;
  return dbv::ReadNumber(q.value(index)) == DatabaseStructureVersion;
}

bool TdbModule::SyncLayerPropertyList()
{
  QSqlDatabase db = Connection();
  QSqlQuery q(db);
  // This query also tests that the table exists, which is why it runs before the read-only exit.
  if (!q.exec("SELECT PropertyID FROM DictionaryList_Layer_Properties"))
    return false;
  std::vector<int> present;
  while (q.next())
    present.push_back(q.value(0).toInt());
  if (!m_layerProperties || m_readOnly)
    return true;
  for (int i = 0; i < m_layerProperties->Count(); ++i) {
    const TPropertyDefinition *d = m_layerProperties->Get(i);
    if (std::find(present.begin(), present.end(), d->PropertyID()) != present.end())
      continue;
    if (!InsertLayerPropertyIfMissing(db, *d))
      return false;
    // Recording the new ID keeps a definition list that names the same ID twice from inserting it
    // twice.
    present.push_back(d->PropertyID());
  }
  return true;
}

bool TdbModule::OpenTables()
{
  QSqlDatabase db = Connection();
  for (const QString &table : ModuleTables()) {
    QSqlQuery q(db);
    // The condition is false for every row, so the statement fails on a missing table but reads no
    // data from a large one.
    if (!q.exec("SELECT * FROM " + table + " WHERE 1 = 0")) {
      ui::showMessage("Cannot open database.");
      ui::showMessage("Table: " + table);
      return retryAfterDialog();
    }
  }
  return true;
}

QString DefaultDatabasePath(const QString &configFolder)
{
  return QDir(configFolder).filePath("Brevand.db");
}

bool CreateDefaultDatabase(const QString &path, const TPropertyDefinitions *aLayerProperties, QString &error)
{
  if (QFileInfo::exists(path))
    return true;
  // Built beside the target and renamed into place, so a crash leaves no half-made database and a
  // database another program made meanwhile is kept.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // The temporary file lies in the target's folder, so the rename does not have to copy between
  // drives, and its random part keeps two programs from building in the same file.
  const QString temporary = path + QString(".%1.new").arg(QUuid::createUuid().toString(QUuid::Id128));
  const QString name = "BrevandCreate" + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    // The enclosing block destroys this handle before removeDatabase below; Qt requires that no
    // handle or query still uses a connection being removed.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(temporary);
    if (!db.open()) {
      error = path + ": " + db.lastError().text();
    } else {
      // SQLite leaves foreign keys unenforced unless a connection asks for them, and ignores the
      // request inside a transaction, so it comes before the schema and seed work.
      QSqlQuery(db).exec("PRAGMA foreign_keys = ON");
      ok = CreateSchema(db, error) && SeedDatabase(db, aLayerProperties, error);
      if (ok) {
        QSqlQuery q(db);
        // The version written here is the same constant CheckDatabaseVersion compares with, so a
        // new file passes that check at once.
        q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)");
        q.addBindValue(dbv::Guid(QUuid::createUuid()));
        q.addBindValue(DatabaseStructureVersion);
        ok = q.exec();
        if (!ok)
          error = q.lastError().text();
      }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  // QFile::rename does not overwrite. If it fails because another program's database has appeared
  // at the path, that one is used and the result remains true.
  if (ok && !QFile::rename(temporary, path) && !QFileInfo::exists(path)) {
    error = QString("Cannot create the database %1.").arg(path);
    ok = false;
  }
  // Clears away a failed build or one that lost to another program; after a successful rename
  // there is nothing left under this name.
  QFile::remove(temporary);
  if (!ok && error.isEmpty())
    error = QString("Cannot create the database %1.").arg(path);
  if (!ok)
    error = QString("Cannot create the database %1: %2").arg(path, error);
  return ok;
}

void TdbModule::moveLegacyPassword()
{
  if (m_settings.ConnectionType != dcServerDB || m_settings.ServerPassword.isEmpty() ||
      PasswordFile.isEmpty())
    return;
  // A password file others can read is not written either; the connection settings said so when
  // the password was typed, and the password serves this session from memory.
  if (!PasswordFileRefusal(PasswordFile).isEmpty())
    return;
  // The password just connected, so it is the one to keep; the configuration file never holds it.
  QString error;
  // The password is cleared in the caller's settings only once it is stored, and later connections
  // then depend on the password file. If storing fails, it stays in memory so that reconnecting
  // still works.
  if (StoreServerPassword(PasswordFile, m_settings, error))
    m_settings.ServerPassword.clear();
  else
    ui::showMessage(error);
}

bool SameValueOrBothNaN(double a, double b)
{
  // NaN compares unequal even to itself, so missing values need their own test: two missing values
  // are equal, one missing and one present are not.
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  // Near 500000 the tolerance is 1e-12 * 500000 = 5e-7, so a difference of 3e-7 counts as equal
  // and 1e-6 does not. Near 0.5 the product would be 5e-13, so the floor of 1e-12 applies.
  return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}
