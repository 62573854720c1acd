/*
 * Opens databases through TdbModule and checks what it returns, shows, stores and leaves
 * untouched. The parameterised tests create the schema in a fresh database, alter it with direct
 * SQL on the fixture's own connection, then open the same settings through a new module. A
 * scripted interaction records the messages, and a callback records the connection dialogs and
 * hands back queued answers, so a test can compare exact texts and dialog counts. The remaining
 * tests work on temporary files and compare digests taken before and after, to show that an
 * opening changed no byte.
 */
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "PropertyDefinitions.h"
#include "TabulonConfig.h"
#include "TestDatabases.h"
#include "UserInteraction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QSqlRecord>

#include <cmath>
#include <unistd.h>

namespace
{

// Keeps the order in which messages appeared, so one comparison also catches a missing, extra or
// misplaced message.
QStringList shownTexts(const ui::ScriptedInteraction &interaction)
{
  QStringList texts;
  for (const auto &shown : interaction.shown)
    texts << shown.text;
  return texts;
}

// The result of open is ignored on purpose of comparison: a folder or a missing path gives no
// bytes and so the digest of empty data. A missing file and an empty one therefore look alike
// here.
QByteArray fileDigest(const QString &path)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The layer properties every opening completes the database with.
const TPropertyDefinitions &builtInProperties()
{
  // Built on first use and kept until the program ends, so the pointers given to modules and
  // returned by firstOfType stay valid across tests.
  static const TPropertyDefinitions definitions(true);
  return definitions;
}

// Returns null when no definition has the type, so callers check the result before using it.
const TPropertyDefinition *firstOfType(TPropertyType type)
{
  const TPropertyDefinitions &all = builtInProperties();
  for (int i = 0; i < all.Count(); ++i)
    if (all.Get(i)->PropertyType() == type)
      return all.Get(i);
  return nullptr;
}

// Holds two ways into one database: db for direct SQL, and module, which opens it from
// fresh.Settings. The module's callback captures this fixture, so the module must not outlive it.
class OpenDatabaseTest : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    db = fresh.open("open_test");
    QString error;
    ASSERT_TRUE(CreateSchema(db, error)) << error.toStdString();
  }
  void TearDown() override
  {
    // The order matters: the module goes first, then db is replaced by an empty handle, because Qt
    // wants no QSqlDatabase copy left when removeDatabase drops the connection name.
    module.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("open_test");
  }

  // A failed ASSERT leaves this helper, not the calling test, which runs on with the failure
  // recorded.
  void exec(const QString &sql)
  {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  // Gives the first column of the first row, or an invalid QVariant if there is no row; toInt()
  // turns that into 0.
  QVariant single(const QString &sql)
  {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  // Deletes first, so the table ends with exactly one row whatever it held. Binding the values
  // lets a typed null QVariant arrive as SQL NULL.
  void setIdentity(const QVariant &id, const QVariant &version)
  {
    exec("DELETE FROM DatabaseID");
    QSqlQuery q(db);
    q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)");
    q.addBindValue(id);
    q.addBindValue(version);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }

  // The new module is constructed before the assignment destroys the previous one, so both exist
  // for a moment. A reference from an earlier call dangles afterwards.
  TdbModule &makeModule(bool readOnly = false)
  {
    module = std::make_unique<TdbModule>(
        fresh.Settings, &builtInProperties(),
        [this](TConnectionSettings &, bool closeButton) {
          dialogs << closeButton;
          // Answers are used up in order. Once the queue is empty a dialog counts as cancelled, so
          // a test that queues nothing still ends.
          return dialogAnswers.empty() ? cdrCancelled : dialogAnswers.takeFirst();
        },
        readOnly);
    return *module;
  }

  testdb::FreshDatabase fresh{GetParam()};
  QSqlDatabase db;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TdbModule> module;
  QList<bool> dialogs; // one entry per dialog shown: whether it offered "&Close application"
  QList<TConnectionDialogResult> dialogAnswers;
};

TEST_P(OpenDatabaseTest, DatabaseWithoutIdentityGetsOneAndThenFailsTheVersionCheck)
{
  exec("DROP TABLE DatabaseID");
  EXPECT_FALSE(makeModule().OpenDatabase());
  EXPECT_EQ(shownTexts(interaction),
            QStringList({"Incorrect version of database",
                         "Contact with administrator to make conversion or configure another data source"}));
  // The identity can be read from the module even though OpenDatabase returned false.
  const QUuid first = module->DatabaseID();
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(dbv::ReadGuid(single("SELECT ID FROM DatabaseID")), first);

  // The version check fails again, but the second module must read the stored identity: a new one
  // would change the GUID or raise the row count to 2.
  EXPECT_FALSE(makeModule().OpenDatabase());
  EXPECT_EQ(module->DatabaseID(), first);
  EXPECT_EQ(single("SELECT COUNT(*) FROM DatabaseID").toInt(), 1);
}

// The replacement must update the existing row. The count stays 1 and the version stored beside
// the identity is still 2.0, which a fresh row without a version would lose.
TEST_P(OpenDatabaseTest, NullOrEmptyIdentityIsReplacedInItsOwnRow)
{
  for (const QVariant &stored : {QVariant(QMetaType::fromType<QString>()),
                                 QVariant(QString("{00000000-0000-0000-0000-000000000000}"))}) {
    setIdentity(stored, 2.0);
    ASSERT_TRUE(makeModule().OpenDatabase()) << shownTexts(interaction).join('|').toStdString();
    EXPECT_FALSE(module->DatabaseID().isNull());
    EXPECT_EQ(single("SELECT COUNT(*) FROM DatabaseID").toInt(), 1);
    EXPECT_EQ(dbv::ReadGuid(single("SELECT ID FROM DatabaseID")), module->DatabaseID());
    EXPECT_EQ(dbv::ReadNumber(single("SELECT DBVersion FROM DatabaseID")), 2.0);
  }
}

// 1.0 and 3.0 lie on either side of the accepted version, 2.5 would pass if the number were cut to
// an integer, and a NULL version must not count as 2.
TEST_P(OpenDatabaseTest, OnlyStructureVersionTwoOpens)
{
  const struct {
    QVariant version;
    bool opens;
  } cases[] = {{2.0, true},
               {1.0, false},
               {3.0, false},
               {2.5, false},
               {QVariant(QMetaType::fromType<double>()), false}};
  for (const auto &c : cases) {
    setIdentity(dbv::Guid(QUuid::createUuid()), c.version);
    // Messages pile up in the shared interaction, so without clearing, the text from a refused
    // version would still be found in a later case.
    interaction.shown.clear();
    EXPECT_EQ(makeModule().OpenDatabase(), c.opens) << c.version.toString().toStdString();
    EXPECT_EQ(shownTexts(interaction).contains("Incorrect version of database"), !c.opens);
  }
  // In administrator mode the wrong version is only reported.
  setIdentity(dbv::Guid(QUuid::createUuid()), 1.0);
  interaction.shown.clear();
  TdbModule &admin = makeModule();
  // Set between construction and opening, because OpenDatabase reads it: version 1.0, refused in
  // the loop above, now returns true.
  admin.AdminMode = true;
  EXPECT_TRUE(admin.OpenDatabase());
  EXPECT_EQ(shownTexts(interaction),
            QStringList({"Incorrect version of database", "Conversion is the best what you may do here"}));
}

// The first opening fills the table, then one text and one number property are deleted. The first
// round below must put both back and the second must add nothing, so the count returns to its
// earlier value and stays there.
TEST_P(OpenDatabaseTest, MissingBuiltInLayerPropertiesAreAddedOnce)
{
  setIdentity(dbv::Guid(QUuid::createUuid()), 2.0);
  const TPropertyDefinition *text = firstOfType(lptText);
  const TPropertyDefinition *number = firstOfType(lptNumber);
  ASSERT_TRUE(text && number);
  ASSERT_TRUE(makeModule().OpenDatabase());
  const int all = single("SELECT COUNT(*) FROM DictionaryList_Layer_Properties").toInt();
  EXPECT_EQ(all, builtInProperties().Count());
  exec(QString("DELETE FROM DictionaryList_Layer_Properties WHERE PropertyID IN (%1, %2)")
           .arg(text->PropertyID())
           .arg(number->PropertyID()));

  for (int round = 0; round < 2; ++round)
    ASSERT_TRUE(makeModule().OpenDatabase());
  EXPECT_EQ(single("SELECT COUNT(*) FROM DictionaryList_Layer_Properties").toInt(), all);

  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QString("SELECT * FROM DictionaryList_Layer_Properties WHERE PropertyID = %1")
                         .arg(text->PropertyID())));
  ASSERT_TRUE(q.next());
  const QSqlRecord row = q.record();
  for (int i = 0; i < row.count(); ++i) {
    // Lower case makes the comparison independent of how a backend reports column names.
    const QString column = row.fieldName(i).toLower();
    const bool filled = QStringList({"id", "propertyid", "displayname", "shortcut", "type"}).contains(column);
    // Works both ways: a listed column that is NULL fails, and so does a column outside the list
    // that holds a value. A new column filled for text properties must be added to the list.
    EXPECT_EQ(row.isNull(i), !filled) << column.toStdString();
  }
  EXPECT_EQ(q.value("DisplayName").toString(), text->DefaultName());
  EXPECT_EQ(q.value("Type").toInt(), int(lptText));

  ASSERT_TRUE(
      q.exec(QString("SELECT UnitGroup, Precision, ValidFor, Minimum FROM DictionaryList_Layer_Properties "
                     "WHERE PropertyID = %1")
                 .arg(number->PropertyID())));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toInt(), number->Precision());
  EXPECT_GT(q.value(2).toInt(), 0);
  // A minimum of NaN means there is none and is stored as NULL; a real minimum must be stored as a
  // value.
  EXPECT_EQ(q.value(3).isNull(), std::isnan(number->NativeMinimum()));
}

TEST_P(OpenDatabaseTest, UnknownConnectionAsksBeforeConnecting)
{
  fresh.Settings.ConnectionType = dcUnknown;
  // "&Close application" ends the start with no second dialog and no message.
  dialogAnswers = {cdrCloseApplication};
  EXPECT_FALSE(makeModule().DataModuleCreate());
  EXPECT_EQ(dialogs, QList<bool>({true}));
  EXPECT_TRUE(module->CloseRequested());
  EXPECT_TRUE(interaction.shown.empty());

  // Cancelling shows the dialog once more, then ends without the terminating message.
  dialogs.clear();
  // The first module took the one queued answer, so both dialogs here get the fallback, cancelled.
  EXPECT_FALSE(makeModule().DataModuleCreate());
  EXPECT_EQ(dialogs.size(), 2);
  EXPECT_TRUE(interaction.shown.empty());
}

// The callback confirms without changing the settings, so the retry meets version 1.0 again. The
// single dialog shows that a second failure ends the start instead of asking once more.
TEST_P(OpenDatabaseTest, ConfirmedRetryThatFailsAgainEndsTheProgramWithAMessage)
{
  setIdentity(dbv::Guid(QUuid::createUuid()), 1.0);
  dialogAnswers = {cdrConfirmed};
  EXPECT_FALSE(makeModule().DataModuleCreate());
  EXPECT_EQ(shownTexts(interaction).last(), QString("Cannot open database. Application terminating."));
  EXPECT_EQ(dialogs.size(), 1);
}

// Here OpenDatabase itself offers the dialog, without DataModuleCreate. The version is valid, so
// the dropped table is what stops the opening.
TEST_P(OpenDatabaseTest, UnopenableTableIsNamedAndTheSettingsAreOffered)
{
  setIdentity(dbv::Guid(QUuid::createUuid()), 2.0);
  exec("DROP TABLE Dictionary_Filters_Languages");
  EXPECT_FALSE(makeModule().OpenDatabase());
  EXPECT_EQ(shownTexts(interaction).join('|'), "Cannot open database.|Table: Dictionary_Filters_Languages");
  EXPECT_EQ(dialogs.size(), 1);
}

TEST_P(OpenDatabaseTest, MissingLayerPropertyTableAsksForAnotherDatabase)
{
  setIdentity(dbv::Guid(QUuid::createUuid()), 2.0);
  // The tables are dropped from the most dependent to the main one, so that none goes while
  // another that may refer to it still stands.
  exec("DROP TABLE DictionaryList_Layer_Properties_Languages");
  exec("DROP TABLE DictionaryList_Layer_Properties_DictionaryValues_Languages");
  exec("DROP TABLE DictionaryList_Layer_Properties_DictionaryValues");
  exec("DROP TABLE DictionaryList_Layer_Properties");
  EXPECT_FALSE(makeModule().OpenDatabase());
  EXPECT_EQ(shownTexts(interaction),
            QStringList({"Cannot find system table in database. Select different database file"}));
  EXPECT_EQ(dialogs.size(), 1);
}

TEST_P(OpenDatabaseTest, TestConnectionSucceedsOnAReachableDatabase)
{
  QString reason;
  EXPECT_TRUE(TestConnection(fresh.Settings, QString(), reason)) << reason.toStdString();
}

// TEST_P bodies run only for the parameter values of an instantiation; the fixture receives them
// through GetParam().
INSTANTIATE_ON_BOTH_BACKENDS(OpenDatabaseTest);

// Only a text column can hold an identity that is no GUID.
TEST(OpenDatabaseFile, IdentityThatIsNoGuidIsReportedAndKept)
{
  testdb::FreshDatabase fresh(TDatabaseBackend::SQLite);
  {
    // The inner scope ends the handle before removeDatabase, so the connection is closed and the
    // digest below covers the finished file.
    QSqlDatabase db = fresh.open("no_guid");
    QString error;
    ASSERT_TRUE(CreateSchema(db, error));
    // Version 2 is the accepted one, which leaves the identity as the reason for the refusal.
    ASSERT_TRUE(QSqlQuery(db).exec("INSERT INTO DatabaseID (ID, DBVersion) VALUES ('not a guid', 2)"));
  }
  QSqlDatabase::removeDatabase("no_guid");
  const QByteArray before = fileDigest(fresh.Settings.FileDBPath);
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  TdbModule module(fresh.Settings, nullptr, nullptr);
  EXPECT_FALSE(module.OpenDatabase());
  EXPECT_EQ(shownTexts(interaction),
            QStringList({"Error checking database structure. Error ID: DatabaseID"}));
  // Unlike a NULL identity, which is replaced, unreadable text must stay as it was.
  EXPECT_EQ(fileDigest(fresh.Settings.FileDBPath), before);
}

TEST(OpenDatabaseFile, FileThatIsNoDatabaseIsNamedKeptAndLeadsToTheSettings)
{
  QTemporaryDir dir;
  QByteArray random(4096, '\0');
  // A fixed pattern, the same on each run: byte 0 is 0 and byte 1 is 7919 >> 3 = 989, cut to 221.
  // The largest product, 4095 * 7919, still fits an int.
  for (int i = 0; i < random.size(); ++i)
    random[i] = char((i * 7919) >> 3);
  // The length 16 keeps the zero byte that ends the SQLite header text; without it the array would
  // stop at 15. With 100 more bytes the file has 116, less than the smallest SQLite page of 512.
  QByteArray truncated("SQLite format 3\0", 16);
  truncated.append(100, 'x');
  const struct {
    const char *name;
    QByteArray content;
  } files[] = {{"random.db", random}, {"truncated.db", truncated}, {"empty.db", {}}};
  QStringList paths;
  for (const auto &f : files) {
    QFile file(dir.filePath(f.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(f.content);
    paths << file.fileName();
  }
  QDir(dir.path()).mkdir("folder.db");
  paths << dir.filePath("folder.db") << dir.filePath("missing.db");

  for (const QString &path : paths) {
    const QByteArray before = fileDigest(path);
    ui::ScriptedInteraction interaction;
    // Installed anew for each path, so the single message expected below belongs to this path
    // alone.
    ui::ScopedInteraction scoped(&interaction);
    TConnectionSettings settings(path);
    int dialogs = 0;
    TdbModule module(settings, nullptr, [&](TConnectionSettings &, bool) {
      ++dialogs;
      return cdrCancelled;
    });
    EXPECT_FALSE(module.DataModuleCreate()) << path.toStdString();
    // These two entries are there even though the start failed.
    EXPECT_EQ(module.tbSoilSymbolMethods.size(), 2u);
    ASSERT_EQ(interaction.shown.size(), 1u) << path.toStdString();
    EXPECT_TRUE(interaction.shown[0].text.contains(path)) << interaction.shown[0].text.toStdString();
    // A cancel after a failed opening ends the start at once, whereas an unknown connection type
    // shows the dialog twice.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(fileDigest(path), before);
    // The digest cannot tell a missing file from a newly made empty one, so existence is checked
    // separately.
    EXPECT_FALSE(path.endsWith("missing.db") && QFile::exists(path)) << "a missing file was created";
  }
}

// File modes do not bind the superuser, so a program copy of an ordinary user opens the file.
TEST(OpenDatabaseFile, WriteProtectedFileIsNamedAndKept)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("protected.db");
  QString error;
  ASSERT_TRUE(CreateDefaultDatabase(path, &builtInProperties(), error)) << error.toStdString();
  const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(path, readable));
  // The folder becomes 0755: another user can reach the file, but only the owner can create files
  // beside it.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ExeGroup | QFile::ExeOther));
  const QByteArray before = fileDigest(path);

  QProcess client;
  const QStringList args{"sqlite", path, "user", "pc"};
  if (geteuid() == 0)
    client.start("runuser", QStringList{"-u", "nobody", "--", HOLE_LOCK_CLIENT} + args);
  else
    client.start(HOLE_LOCK_CLIENT, args);
  ASSERT_TRUE(client.waitForStarted()) << client.errorString().toStdString();
  // Gives the client end of input, so it cannot wait for commands that never come.
  client.closeWriteChannel();
  ASSERT_TRUE(client.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, QStringList({"cannot open", "The database file " + path + " is write-protected."}))
      << client.readAllStandardError().toStdString();
  EXPECT_EQ(fileDigest(path), before);
  // No journal or other side file may remain beside the database.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"protected.db"}));
}

TEST(OpenDatabaseFile, FreshStartCreatesTheSeededDefaultAndOpensIt)
{
  // An empty configuration folder: no configuration file, no database.
  QTemporaryDir configFolder;
  TTabulonConfig config;
  config.LoadFromXML(QDir(configFolder.path()).filePath("Brevand.cfg"));
  const QString path = DefaultDatabasePath(configFolder.path());
  TConnectionSettings &settings = config.ConnectionSettings;
  ASSERT_EQ(settings.FileDBPath, path);
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  {
    TdbModule module(settings, &builtInProperties(), nullptr);
    // Must be set before DataModuleCreate. In the test above with missing.db the field is not set,
    // and there the file is not created.
    module.DefaultDatabaseFile = path;
    ASSERT_TRUE(module.DataModuleCreate())
        << (interaction.shown.empty() ? "" : interaction.shown[0].text.toStdString());
    EXPECT_EQ(QDir(configFolder.path()).entryList(QDir::Files), QStringList({"Brevand.db"}));
    EXPECT_FALSE(module.DatabaseID().isNull());
    // This copy and the queries on it are declared after the module, so they are destroyed before
    // it.
    QSqlDatabase db = module.Connection();
    int tables = 0;
    for (const TTableDef &table : DatabaseTables())
      tables += TableExists(db, table.Name);
    // Counts the listed tables that really exist; adding a table to the schema means changing this
    // number.
    EXPECT_EQ(tables, 87);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT DBVersion FROM DatabaseID") && q.next());
    EXPECT_EQ(q.value(0).toDouble(), 2.0);
    ASSERT_TRUE(q.exec("SELECT Name FROM SoilDefinitions WHERE IsUnknown = 0 ORDER BY ID"));
    QStringList soils;
    while (q.next())
      soils << q.value(0).toString();
    EXPECT_EQ(soils, QStringList({"Clay", "Silt", "Sand", "Gravel"}));
    ASSERT_TRUE(
        q.exec(
            "SELECT COUNT(*) FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = 51") &&
        q.next());
    EXPECT_EQ(q.value(0).toInt(), 6);
    // This expected count comes from the definitions in code and follows them, while the 34 header
    // rows below are a fixed number.
    TPropertyDefinitions cpt;
    cpt.CreateCPTParameters();
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM DictionaryList_CPTParameters") && q.next());
    EXPECT_EQ(q.value(0).toInt(), cpt.Count());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM DictionaryList_HoleHeader") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 34);
  }
  EXPECT_TRUE(interaction.shown.empty());

  // The default is made only where there is no file: a second call leaves the database as it is.
  const QByteArray before = fileDigest(path);
  QString error;
  // True means that a database is there, not that this call made it.
  ASSERT_TRUE(CreateDefaultDatabase(path, &builtInProperties(), error));
  EXPECT_EQ(fileDigest(path), before);

  // A read-only opening (the map program's) changes no byte.
  const QDateTime modified = QFileInfo(path).lastModified();
  {
    // The inner scope destroys the reader before the checks, so a write made while closing would
    // show up too.
    TdbModule reader(settings, &builtInProperties(), nullptr, true);
    EXPECT_TRUE(reader.OpenDatabase());
  }
  EXPECT_EQ(fileDigest(path), before);
  EXPECT_EQ(QFileInfo(path).lastModified(), modified);
  EXPECT_EQ(QDir(configFolder.path()).entryList(QDir::Files), QStringList({"Brevand.db"}));
}

// At 1e6 a difference of 1e-7 is 1e-13 of the value and passes, while 1e-5 is 1e-11 and fails.
// Near zero a purely relative bound would reject any difference, yet 5e-13 passes and 2e-12 does
// not, so small values get an absolute margin.
TEST(SameValueOrBothNaN, ComparesWithARelativeToleranceAndMissingAsEqual)
{
  const double nan = std::nan("");
  EXPECT_TRUE(SameValueOrBothNaN(nan, nan));
  EXPECT_FALSE(SameValueOrBothNaN(nan, 0.0));
  EXPECT_FALSE(SameValueOrBothNaN(1.0, nan));
  EXPECT_TRUE(SameValueOrBothNaN(1e6, 1e6 + 1e-7));
  EXPECT_FALSE(SameValueOrBothNaN(1e6, 1e6 + 1e-5));
  EXPECT_TRUE(SameValueOrBothNaN(0.0, 5e-13));
  EXPECT_FALSE(SameValueOrBothNaN(0.0, 2e-12));
}

} // namespace
