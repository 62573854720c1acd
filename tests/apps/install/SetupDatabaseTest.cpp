// The setup's database page on the test run's private PostgreSQL server: the real setup program
// lays the tables on an empty database with the password from the user's password file, the
// database program then opens it, and what is refused is left as it was.
#include "SetupDatabase.h"

#include "DatabaseConnection.h"
#include "TabulonConfig.h"
#include "TestDatabases.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Checks what the setup does to a PostgreSQL database by running it as a separate process and
// looking at the server over a connection of the test's own. SetUp only chooses a database name;
// each server test creates the database through serverAdmin, starts the setup with
// runSetup(conninfo(role)) and judges its exit code and output, often with contents() or
// relations() taken before and after. A role's password reaches the setup through a password file
// below the temporary home, which the environment points to. TearDown drops the database and
// restores the environment. The last test needs no server and only parses connection strings.
struct SetupRun {
  // Stays -1 with an empty output when the setup does not finish in time, so a test expecting 0 or
  // 1 fails.
  int exitCode = -1;
  QString output;
};

class SetupOnTheServer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(home.isValid());
    // Set in the test process too, not just for the children, because the tests call
    // DefaultPasswordFile() here and must reach the same file as the setup.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("ALLUSERSPROFILE", home.filePath("shared").toUtf8());
    // Id128 gives 32 hex digits without braces or hyphens. Behind the prefix that makes a name of
    // 38 characters which starts with a letter, needs no quotes in SQL and stays below
    // PostgreSQL's limit of 63 bytes.
    name = "setup_" + QUuid::createUuid().toString(QUuid::Id128);
  }
  void TearDown() override
  {
    // IF EXISTS covers a test that stopped before creating the database, and FORCE ends sessions
    // that would otherwise block the drop.
    testdb::serverAdmin({"DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"});
    restore("XDG_CONFIG_HOME", previousConfig);
    restore("ALLUSERSPROFILE", previousProfile);
  }
  static void restore(const char *variable, const QByteArray &value)
  {
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again rather than set to an empty text.
    if (value.isNull())
      qunsetenv(variable);
    else
      qputenv(variable, value);
  }
  // The real setup, as a user runs it from a shell.
  SetupRun runSetup(const QString &conninfo)
  {
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("HOME", home.path());
    setup.setProcessEnvironment(env);
    // The arguments go as a list without a shell, so quotes in the connection text reach the
    // setup's own parser unchanged.
    setup.start(QStringLiteral(SUITE_PROGRAM_DIR "/Setup/setup"), {"--postgres", conninfo});
    SetupRun run;
    // After two minutes the run is given up; the QProcess destructor then kills the child.
    if (!setup.waitForFinished(120000))
      return run;
    run.exitCode = setup.exitCode();
    // Both streams are joined, so the tests find a text whichever one the setup wrote it to.
    run.output =
        QString::fromLocal8Bit(setup.readAllStandardOutput() + setup.readAllStandardError()).trimmed();
    return run;
  }
  QString conninfo(const QString &user) const
  {
    // The host is quoted because it is a folder path and may hold a space.
    return QString("host='%1' dbname=%2 user=%3").arg(testdb::serverSocketFolder(), name, user);
  }
  // Table names and the rows of each, as the server's owner sees them.
  QStringList contents()
  {
    QStringList found;
    // The inner block ends the life of the database and query objects before removeDatabase is
    // called; Qt warns that the connection is still in use if one of them survives.
    const QString connection = "setup_contents";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
      db.setHostName(testdb::serverSocketFolder());
      db.setUserName("suite");
      db.setDatabaseName(name);
      EXPECT_TRUE(db.open());
      QStringList tables = db.tables();
      // Sorted, so that two snapshots compare equal whatever order the server lists the tables in.
      tables.sort();
      for (const QString &table : tables) {
        QSqlQuery q(db);
        q.exec("SELECT count(*) FROM " + table);
        // A table that cannot be counted stays in the list as name=? instead of dropping out; a
        // table with one row reads databaseid=1.
        found << table + "=" + (q.next() ? q.value(0).toString() : QString("?"));
      }
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
  }

  // Runs SQL in the test's database as the server's owner; with a query, the rows of its first
  // column.
  QStringList inDatabase(const QStringList &statements)
  {
    QStringList rows;
    const QString connection = "setup_statements";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
      db.setHostName(testdb::serverSocketFolder());
      db.setUserName("suite");
      db.setDatabaseName(name);
      EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
      for (const QString &sql : statements) {
        QSqlQuery q(db);
        // A failing statement is recorded and the rest still run, so the caller goes on with
        // whatever was made.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        // CREATE and the like return no rows, so only a query is stepped through.
        while (q.isSelect() && q.next())
          rows << q.value(0).toString();
      }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
  }
  // Every relation of the user's schemas, of any name.
  QStringList relations()
  {
    // pg_class holds views, indexes and sequences as well as tables. The filter looks at the
    // schema's name and not the relation's, so a table pg_x in public is listed while pg_catalog
    // is left out. The backslash makes LIKE take the underscore literally; on its own it would
    // match any character.
    QStringList found =
        inDatabase({"SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n "
                    "ON n.oid = c.relnamespace WHERE n.nspname NOT LIKE 'pg\\_%' AND "
                    "n.nspname <> 'information_schema'"});
    found.sort();
    return found;
  }
  // The database program started as its user starts it, with its configuration in the test's
  // home; the driver plays the script and its log is returned.
  QString runBrevand(const TConnectionSettings &settings, const QString &script)
  {
    QDir().mkpath(home.filePath("shared/Kestrand/Pentara"));
    TTabulonConfig config;
    config.ConnectionSettings = settings;
    // Cleared in the copy that is saved, so the program has to get the password from the password
    // file or from the script's typing.
    config.ConnectionSettings.ServerPassword.clear();
    EXPECT_TRUE(config.SaveToXML(home.filePath("shared/Kestrand/Pentara/Brevand.cfg")));
    const QString logFile = home.filePath("driver.log");
    // The log of an earlier run must not be taken for this one's if the program fails to start.
    QFile::remove(logFile);
    QProcess brevand;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("ALLUSERSPROFILE", home.filePath("shared"));
    // The driver is loaded into the program as a preloaded library, so it can play the script from
    // inside the real executable.
    env.insert("LD_PRELOAD", SUITE_PROGRAM_DRIVER);
    // AddressSanitizer objects when its runtime is not the first library loaded, which a preloaded
    // one can cause. The option is appended so that options already set are kept.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    env.insert("SUITE_DRIVE_LOG", logFile);
    env.insert("SUITE_DRIVE_Brevand", script);
    brevand.setProcessEnvironment(env);
    brevand.start(QStringLiteral(SUITE_PROGRAM_DIR "/Brevand"), {});
    const bool ended = brevand.waitForStarted(10000) && brevand.waitForFinished(120000);
    if (!ended)
      brevand.kill();
    QFile log(logFile);
    // Read even when the program had to be killed, so the failure message shows how far the script
    // came.
    const QString played = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_TRUE(ended) << played.toStdString() << brevand.readAllStandardError().toStdString();
    EXPECT_EQ(brevand.exitCode(), 0);
    return played;
  }

  QTemporaryDir home;
  QString name;
  // Member initialisers run when the fixture is built, before SetUp changes the variables, so
  // these hold the values to put back.
  QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
  QByteArray previousProfile = qgetenv("ALLUSERSPROFILE");
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
};

TEST_F(SetupOnTheServer, MakesAnEmptyDatabaseThatTheDatabaseProgramOpensAndRefusesASecondTime)
{
  // The role that must give its password: it is found in the user's password file only.
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name + " OWNER suite_pw"}));
  // The password holds a colon and a backslash, which need escaping in a PostgreSQL password file,
  // besides a quote and a semicolon. An error in writing or reading the file would make the login
  // fail.
  TConnectionSettings settings(testdb::serverSocketFolder(), "suite_pw", "p;w'd:x\\y", name);
  QString error;
  ASSERT_TRUE(StoreServerPassword(DefaultPasswordFile(), settings, error)) << error.toStdString();
  // From here on only the password file holds the password.
  settings.ServerPassword.clear();

  const SetupRun first = runSetup(conninfo("suite_pw"));
  ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
  EXPECT_TRUE(first.output.contains(
      QString("The database \"%1\" on \"%2\" was created.").arg(name, testdb::serverSocketFolder())))
      << first.output.toStdString();
  const QStringList made = contents();
  EXPECT_TRUE(made.contains("databaseid=1")) << made.join(" ").toStdString();

  // The database program on that server, started as its user starts it, its password from the
  // same file: the connection test passes and the seeded standard is listed.
  {
    const QString played =
        runBrevand(settings, "title Brevand\ntrigger actDB\nclick btnTestConnection\nmessage\n"
                             "click btnCancel\ntrigger miFavoriteSoils\nmodallist\nreject\ncloseall");
    EXPECT_TRUE(played.contains("message: Data source connected OK\n")) << played.toStdString();
    // Entries are separated by a bar, so this asks for a whole entry: "list: Peat|Basic|Clay"
    // matches, "list: Basic sand" does not.
    EXPECT_TRUE(played.contains(QRegularExpression("list: ([^\n]*\\|)?Basic(\\||\n)")))
        << played.toStdString();
    EXPECT_TRUE(played.contains("script done")) << played.toStdString();
  }

  // Taken afresh instead of reusing made, because the database program has worked on the database
  // since then.
  const QStringList before = contents();
  const SetupRun second = runSetup(conninfo("suite_pw"));
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(second.output.contains(
      QString("The database \"%1\" on \"%2\" already holds tables; nothing was changed.")
          .arg(name, testdb::serverSocketFolder())))
      << second.output.toStdString();
  EXPECT_EQ(contents(), before);
}

TEST_F(SetupOnTheServer, ADatabaseHoldingAnyRelationOfAUserSchemaIsRefusedAsItWas)
{
  struct Case {
    const char *name;
    QStringList statements;
  };
  // The cases are relations that a narrow check would overlook: one whose name needs quotes, one
  // that looks like a system table, one outside public and one that is no table at all.
  const Case cases[] = {
      {"a table of mixed case", {"CREATE TABLE \"Inventory\" (item integer)"}},
      {"a table named like the server's own", {"CREATE TABLE \"pg_x\" (item integer)"}},
      {"a table in another schema", {"CREATE SCHEMA stock", "CREATE TABLE stock.invoices (item integer)"}},
      {"a view only", {"CREATE VIEW \"Report\" AS SELECT 1 AS one"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Dropped and created again for each case, so that only this case's relation can be the reason
    // for the refusal. The fixture's name is meant here, not the case's.
    testdb::serverAdmin({"DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", "CREATE DATABASE " + name});
    inDatabase(c.statements);
    // relations() is used because contents() lists tables only and would show nothing for the
    // database holding just a view.
    const QStringList before = relations();
    // With an empty list the comparison at the end would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    const SetupRun run = runSetup(conninfo("suite"));
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("already holds tables; nothing was changed."))
        << run.output.toStdString();
    EXPECT_EQ(relations(), before);
  }
}

TEST_F(SetupOnTheServer, CreatesInOneTransactionWithoutAWarning)
{
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name}));
  const SetupRun run = runSetup(conninfo("suite"));
  ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
  // PostgreSQL answers a BEGIN inside an open transaction, or a COMMIT outside one, with a warning
  // that names the transaction. Neither word may therefore appear in the output.
  EXPECT_FALSE(run.output.contains("WARNING")) << run.output.toStdString();
  EXPECT_FALSE(run.output.contains("transaction")) << run.output.toStdString();
}

TEST_F(SetupOnTheServer, NamesThePasswordFileItCouldNotUse)
{
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name + " OWNER suite_pw"}));
  // Spelled out from the XDG_CONFIG_HOME that runSetup passes on, so the test also fixes where the
  // setup looks for the file.
  const QString passFile = home.filePath("config/Brevand/pgpass");
  TConnectionSettings settings(testdb::serverSocketFolder(), "suite_pw", "p;w'd:x\\y", name);
  struct Case {
    const char *name;
    bool present;
    QString expected;
  };
  const Case cases[] = {
      {"readable by others", true,
       "The password file " + passFile + " can be used by other users, so it is not read."},
      {"missing", false,
       "The password is read from the password file " + passFile + ", which does not exist."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(passFile);
    if (c.present) {
      QString error;
      ASSERT_TRUE(StoreServerPassword(passFile, settings, error)) << error.toStdString();
      // The file is complete and correct and only its mode, 0644, is wrong, so the refusal can
      // come from nothing else.
      ASSERT_TRUE(QFile::setPermissions(passFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther));
    }
    const SetupRun run = runSetup(conninfo("suite_pw"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(c.expected)) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("(chmod 600)")) << run.output.toStdString();
    // Only the part before the colon is searched for, since it reads the same whether or not the
    // rest is escaped.
    EXPECT_FALSE(run.output.contains("p;w'd")) << run.output.toStdString();
  }
}

// The password file is readable by others, so it is not read: the password typed in the connection
// settings and tested there opens the session.
TEST_F(SetupOnTheServer, TheDatabaseProgramOpensWithATypedPasswordWhenTheFileIsRefused)
{
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name + " OWNER suite_pw"}));
  const QString password = "p;w'd:x\\y";
  TConnectionSettings settings(testdb::serverSocketFolder(), "suite_pw", password, name);
  QString error;
  ASSERT_TRUE(StoreServerPassword(DefaultPasswordFile(), settings, error)) << error.toStdString();
  const SetupRun setup = runSetup(conninfo("suite_pw"));
  ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
  // Loosened only after the setup has run, because the setup itself still needs the file for its
  // login.
  ASSERT_TRUE(QFile::setPermissions(DefaultPasswordFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther));

  // Each message line of the script answers one box: the refused file at the start, then the
  // connection test and the note on the session's password after OK. That makes the three counted
  // at the end.
  const QString played =
      runBrevand(settings, "message\ntext edPassword " + password +
                               "\nclick btnOK\nmessage\nmessage\ntitle Brevand\ntrigger miFavoriteSoils\n"
                               "modallist\nreject\ncloseall");
  EXPECT_TRUE(played.contains(
      QRegularExpression("(^|\n)message: The password file [^\n]* can be used by other users")))
      << played.toStdString();
  EXPECT_TRUE(played.contains("message: Data source connected OK\n")) << played.toStdString();
  EXPECT_TRUE(played.contains("The password is used for this session only.\n")) << played.toStdString();
  EXPECT_TRUE(played.contains(QRegularExpression("list: ([^\n]*\\|)?Basic(\\||\n)"))) << played.toStdString();
  EXPECT_TRUE(played.contains("script done")) << played.toStdString();
  EXPECT_EQ(played.count("message: "), 3) << played.toStdString();
}

TEST_F(SetupOnTheServer, ARoleWithoutTheRightToCreateGetsTheServersReasonAndNoTable)
{
  // Roles belong to the whole server and not to one database, so the name gets a random part to
  // avoid meeting a role that exists already.
  const QString role = "no_create_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name, "CREATE ROLE " + role + " LOGIN"}));
  const SetupRun run = runSetup(conninfo(role));
  // Dropped ahead of the checks, since TearDown knows only the database and the role would
  // otherwise stay on the server.
  testdb::serverAdmin({"DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", "DROP ROLE " + role});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.output.contains("could not be created; nothing was changed")) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("permission denied for schema public")) << run.output.toStdString();
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name}));
  EXPECT_TRUE(contents().isEmpty());
}

TEST(SetupConnection, ReadsHostDatabaseAndUserAndRefusesAPasswordOrAnUnknownKey)
{
  struct Case {
    QString conninfo;
    bool accepted;
    QString hostOrError; // the host when accepted, part of the message when not
    QString database, user;
  };
  // The second case combines spaces around the equals sign, a quoted value with spaces and an
  // escaped quote: 'it\'s' is read as it's, and the user it does not mention comes out empty.
  const Case cases[] = {
      {"host=/tmp/pg dbname=geo user=anna", true, "/tmp/pg", "geo", "anna"},
      {"  host = 'a folder/with space'  dbname='it\\'s' ", true, "a folder/with space", "it's", ""},
      {"host=/tmp/pg dbname=geo password=secret", false, "A password is never taken from the command line"},
      {"host=/tmp/pg dbname=geo port=5433", false, "\"port\" is not understood"},
      {"host=/tmp/pg user=anna", false, "names no database"},
      {"host='/tmp/pg dbname=geo", false, "no closing quote"},
      {"postgresql://anna@/geo", false, "no list of key=value pairs"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.conninfo.toStdString());
    TConnectionSettings settings;
    QString error;
    ASSERT_EQ(ParseServerConnection(c.conninfo, settings, error), c.accepted) << error.toStdString();
    if (c.accepted) {
      EXPECT_EQ(settings.ConnectionType, dcServerDB);
      EXPECT_EQ(settings.ServerName, c.hostOrError);
      EXPECT_EQ(settings.ServerDatabase, c.database);
      EXPECT_EQ(settings.ServerUserName, c.user);
      EXPECT_TRUE(settings.ServerPassword.isEmpty());
    } else {
      EXPECT_TRUE(error.contains(c.hostOrError)) << error.toStdString();
      // A refused password must not be repeated in the message.
      EXPECT_FALSE(error.contains("secret"));
    }
  }
}

} // namespace
