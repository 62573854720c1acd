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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct SetupRun {
  int exitCode = -1;
  QString output;
};

class SetupOnTheServer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("ALLUSERSPROFILE", home.filePath("shared").toUtf8());
    name = "setup_" + QUuid::createUuid().toString(QUuid::Id128);
  }
  void TearDown() override
  {
    testdb::serverAdmin({"DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"});
    restore("XDG_CONFIG_HOME", previousConfig);
    restore("ALLUSERSPROFILE", previousProfile);
  }
  static void restore(const char *variable, const QByteArray &value)
  {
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
    setup.start(QStringLiteral(SUITE_PROGRAM_DIR "/Setup/setup"), {"--postgres", conninfo});
    SetupRun run;
    if (!setup.waitForFinished(120000))
      return run;
    run.exitCode = setup.exitCode();
    run.output =
        QString::fromLocal8Bit(setup.readAllStandardOutput() + setup.readAllStandardError()).trimmed();
    return run;
  }
  QString conninfo(const QString &user) const
  {
    return QString("host='%1' dbname=%2 user=%3").arg(testdb::serverSocketFolder(), name, user);
  }
  // Table names and the rows of each, as the server's owner sees them.
  QStringList contents()
  {
    QStringList found;
    const QString connection = "setup_contents";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
      db.setHostName(testdb::serverSocketFolder());
      db.setUserName("suite");
      db.setDatabaseName(name);
      EXPECT_TRUE(db.open());
      QStringList tables = db.tables();
      tables.sort();
      for (const QString &table : tables) {
        QSqlQuery q(db);
        q.exec("SELECT count(*) FROM " + table);
        found << table + "=" + (q.next() ? q.value(0).toString() : QString("?"));
      }
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
  }

  QTemporaryDir home;
  QString name;
  QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
  QByteArray previousProfile = qgetenv("ALLUSERSPROFILE");
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
};

TEST_F(SetupOnTheServer, MakesAnEmptyDatabaseThatTheDatabaseProgramOpensAndRefusesASecondTime)
{
  // The role that must give its password: it is found in the user's password file only.
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name + " OWNER suite_pw"}));
  TConnectionSettings settings(testdb::serverSocketFolder(), "suite_pw", "p;w'd:x\\y", name);
  QString error;
  ASSERT_TRUE(StoreServerPassword(DefaultPasswordFile(), settings, error)) << error.toStdString();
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
    QDir().mkpath(home.filePath("shared/Kestrand/Pentara"));
    TTabulonConfig config;
    config.ConnectionSettings = settings;
    ASSERT_TRUE(config.SaveToXML(home.filePath("shared/Kestrand/Pentara/Brevand.cfg")));
    const QString logFile = home.filePath("driver.log");
    QProcess brevand;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("ALLUSERSPROFILE", home.filePath("shared"));
    env.insert("LD_PRELOAD", SUITE_PROGRAM_DRIVER);
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    env.insert("SUITE_DRIVE_LOG", logFile);
    env.insert("SUITE_DRIVE_Brevand",
               "title Brevand\ntrigger actDB\nclick btnTestConnection\nmessage\n"
               "click btnCancel\ntrigger miFavoriteSoils\nmodallist\nreject\ncloseall");
    brevand.setProcessEnvironment(env);
    brevand.start(QStringLiteral(SUITE_PROGRAM_DIR "/Brevand"), {});
    const bool ended = brevand.waitForStarted(10000) && brevand.waitForFinished(120000);
    if (!ended)
      brevand.kill();
    QFile log(logFile);
    const QString played = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    ASSERT_TRUE(ended) << played.toStdString() << brevand.readAllStandardError().toStdString();
    EXPECT_EQ(brevand.exitCode(), 0);
    EXPECT_TRUE(played.contains("message: Data source connected OK\n")) << played.toStdString();
    EXPECT_TRUE(played.contains(QRegularExpression("list: ([^\n]*\\|)?Basic(\\||\n)")))
        << played.toStdString();
    EXPECT_TRUE(played.contains("script done")) << played.toStdString();
  }

  const QStringList before = contents();
  const SetupRun second = runSetup(conninfo("suite_pw"));
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(second.output.contains(
      QString("The database \"%1\" on \"%2\" already holds tables; nothing was changed.")
          .arg(name, testdb::serverSocketFolder())))
      << second.output.toStdString();
  EXPECT_EQ(contents(), before);
}

TEST_F(SetupOnTheServer, ARoleWithoutTheRightToCreateGetsTheServersReasonAndNoTable)
{
  const QString role = "no_create_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
  ASSERT_TRUE(testdb::serverAdmin({"CREATE DATABASE " + name, "CREATE ROLE " + role + " LOGIN"}));
  const SetupRun run = runSetup(conninfo(role));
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
      EXPECT_FALSE(error.contains("secret"));
    }
  }
}

} // namespace
