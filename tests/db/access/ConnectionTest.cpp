#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "TestDatabases.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>

namespace
{

// The role the test server gives a password that holds ";", "'", ":" and "\".
const QString kPassword = "p;w'd:x\\y";

TConnectionSettings passwordRole(const QString &password)
{
  return TConnectionSettings(testdb::serverSocketFolder(), "suite_pw", password, "postgres");
}

TEST(ServerConnection, PasswordWithSeparatorsAndQuotesConnectsAndAWrongOneGivesTheDriversReason)
{
  QString reason;
  EXPECT_TRUE(TestConnection(passwordRole(kPassword), QString(), reason)) << reason.toStdString();
  EXPECT_FALSE(TestConnection(passwordRole("wrong;password"), QString(), reason));
  EXPECT_TRUE(reason.contains("password authentication failed")) << reason.toStdString();
  EXPECT_FALSE(reason.contains("wrong;password"));
}

TEST(ServerConnection, UnreachableServerFailsWithAReason)
{
  QTemporaryDir empty;
  TConnectionSettings settings(empty.path(), "suite", QString(), "postgres");
  QString reason;
  EXPECT_FALSE(TestConnection(settings, QString(), reason));
  EXPECT_FALSE(reason.isEmpty());
}

TEST(ServerConnection, PasswordFileServesConnectionsAndTakesTheLegacyPasswordOnce)
{
  QTemporaryDir home;
  const QString passFile = home.filePath("config/pgpass");
  QString error;
  ASSERT_TRUE(StoreServerPassword(passFile, passwordRole(kPassword), error)) << error.toStdString();
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_TRUE(QFileInfo(passFile).permissions().testFlag(QFileDevice::ReadOwner));
  EXPECT_EQ(QFileInfo(passFile).permissions() & others, QFileDevice::Permissions());
  QString reason;
  EXPECT_TRUE(TestConnection(passwordRole(QString()), passFile, reason)) << reason.toStdString();
  // Storing again replaces the line rather than adding a second.
  ASSERT_TRUE(StoreServerPassword(passFile, passwordRole(kPassword), error));
  QFile file(passFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count('\n'), 1);

  // A password from an older configuration is moved into the file by the first opening.
  testdb::FreshDatabase database(TDatabaseBackend::PostgreSQL);
  testdb::serverAdmin({"GRANT ALL ON DATABASE " + database.Settings.ServerDatabase + " TO suite_pw"});
  TConnectionSettings legacy(testdb::serverSocketFolder(), "suite_pw", kPassword,
                             database.Settings.ServerDatabase);
  QTemporaryDir other;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  TdbModule module(legacy, nullptr, nullptr);
  module.PasswordFile = other.filePath("pgpass");
  module.OpenDatabase();
  EXPECT_TRUE(legacy.ServerPassword.isEmpty());
  TConnectionSettings withoutPassword = legacy;
  EXPECT_TRUE(TestConnection(withoutPassword, module.PasswordFile, reason)) << reason.toStdString();
}

TEST(ConnectionSettings, ElementWithoutDriverKeepsItAndNoPasswordIsWritten)
{
  TConnectionSettings settings("srv", "Brevand", "secret", "Brevand");
  xml::Document in;
  ASSERT_TRUE(in.loadFromData(R"(<Connection ConnectionType="1" FileDBPath="C:\data\holes.db"/>)"));
  settings.LoadFromXML(in.root());
  EXPECT_EQ(settings.ConnectionType, dcFileDB);
  EXPECT_EQ(settings.FileDBPath, QString("C:\\data\\holes.db"));
  EXPECT_EQ(settings.ServerName, QString("srv"));
  EXPECT_EQ(settings.ServerDriver, QString("Microsoft ODBC Drivers for SQL Server"));

  xml::Document out;
  settings.SaveToXML(out.createRoot("Connection"));
  const QByteArray text = out.saveToData();
  EXPECT_FALSE(text.contains("secret"));
  EXPECT_FALSE(text.contains("ServerPassword"));
  TConnectionSettings reread;
  xml::Document back;
  ASSERT_TRUE(back.loadFromData(text));
  reread.LoadFromXML(back.root());
  EXPECT_EQ(reread.ServerDriver, settings.ServerDriver);
  EXPECT_EQ(reread.FileDBPath, settings.FileDBPath);
  EXPECT_EQ(reread.ConnectionType, dcFileDB);
}

} // namespace
