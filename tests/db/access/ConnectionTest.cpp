/*
 * Checks how connection settings reach a PostgreSQL server and where the server password lives. A
 * password goes in directly with the settings, or StoreServerPassword writes it to a password file
 * that TestConnection is given by path. Two tests also open a TdbModule on a fresh database, after
 * granting the role suite_pw rights on it, to see the module use that file by itself. The other
 * password file test works on bytes, fields and mode bits alone and makes no connection. The XML
 * test shows which settings survive a save and that the password is not among them.
 */
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "TestDatabases.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The role the test server gives a password that holds ";", "'", ":" and "\".
const QString kPassword = "p;w'd:x\\y";

// With an empty password the login can succeed only through a password file, so callers pass
// QString() to test the file and a real value to test the settings.
TConnectionSettings passwordRole(const QString &password)
{
  return TConnectionSettings(testdb::serverSocketFolder(), "suite_pw", password, "postgres");
}

TEST(ServerConnection, PasswordWithSeparatorsAndQuotesConnectsAndAWrongOneGivesTheDriversReason)
{
  QString reason;
  EXPECT_TRUE(TestConnection(passwordRole(kPassword), QString(), reason)) << reason.toStdString();
  // The wrong password holds a semicolon too, so the driver must still answer with its
  // authentication error and not with a complaint about broken options.
  EXPECT_FALSE(TestConnection(passwordRole("wrong;password"), QString(), reason));
  EXPECT_TRUE(reason.contains("password authentication failed")) << reason.toStdString();
  // The reason is text for the user and must not repeat the password that was tried.
  EXPECT_FALSE(reason.contains("wrong;password"));
}

TEST(ServerConnection, UnreachableServerFailsWithAReason)
{
  // libpq takes a host that begins with a slash as a socket folder. An empty folder has no socket
  // in it, so the attempt fails without any network wait.
  QTemporaryDir empty;
  TConnectionSettings settings(empty.path(), "suite", QString(), "postgres");
  QString reason;
  EXPECT_FALSE(TestConnection(settings, QString(), reason));
  EXPECT_FALSE(reason.isEmpty());
}

TEST(ServerConnection, PasswordFileServesConnectionsAndTakesTheLegacyPasswordOnce)
{
  QTemporaryDir home;
  // The config folder does not exist yet; storing has to create it.
  const QString passFile = home.filePath("config/pgpass");
  QString error;
  ASSERT_TRUE(StoreServerPassword(passFile, passwordRole(kPassword), error)) << error.toStdString();
  // libpq ignores a password file that grants group or others any access, so one of these bits
  // would make the stored password useless.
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
  // This count relies on each entry, the last one included, ending in a line break.
  EXPECT_EQ(file.readAll().count('\n'), 1);

  // A password from an older configuration is moved into the file by the first opening.
  testdb::FreshDatabase database(TDatabaseBackend::PostgreSQL);
  testdb::serverAdmin({"GRANT ALL ON DATABASE " + database.Settings.ServerDatabase + " TO suite_pw"});
  // The module works on this very object and not on a copy, as the emptied password below shows,
  // so it must outlive the module.
  TConnectionSettings legacy(testdb::serverSocketFolder(), "suite_pw", kPassword,
                             database.Settings.ServerDatabase);
  QTemporaryDir other;
  // Declared before the module, so it is still in place while the module is being destroyed.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  TdbModule module(legacy, nullptr, nullptr);
  // Has to be set before OpenDatabase, which moves the password into this file.
  module.PasswordFile = other.filePath("pgpass");
  module.OpenDatabase();
  EXPECT_TRUE(legacy.ServerPassword.isEmpty());
  // The password is already gone from the settings, so this login proves that the moved entry is
  // enough.
  TConnectionSettings withoutPassword = legacy;
  EXPECT_TRUE(TestConnection(withoutPassword, module.PasswordFile, reason)) << reason.toStdString();
}

TEST(ConnectionSettings, ElementWithoutDriverKeepsItAndNoPasswordIsWritten)
{
  TConnectionSettings settings("srv", "Brevand", "secret", "Brevand");
  xml::Document in;
  // The element names only the type and the path. ServerName and ServerDriver are absent from it
  // and must keep the values they had before loading.
  ASSERT_TRUE(in.loadFromData(R"(<Connection ConnectionType="1" FileDBPath="C:\data\holes.db"/>)"));
  settings.LoadFromXML(in.root());
  EXPECT_EQ(settings.ConnectionType, dcFileDB);
  EXPECT_EQ(settings.FileDBPath, QString("C:\\data\\holes.db"));
  EXPECT_EQ(settings.ServerName, QString("srv"));
  EXPECT_EQ(settings.ServerDriver, QString("Microsoft ODBC Drivers for SQL Server"));

  xml::Document out;
  settings.SaveToXML(out.createRoot("Connection"));
  const QByteArray text = out.saveToData();
  // Looks for the value and for the attribute name, so an empty password attribute would fail as
  // well.
  EXPECT_FALSE(text.contains("secret"));
  EXPECT_FALSE(text.contains("ServerPassword"));
  // A new object, so the path it ends up with can only come from the written text.
  TConnectionSettings reread;
  xml::Document back;
  ASSERT_TRUE(back.loadFromData(text));
  reread.LoadFromXML(back.root());
  EXPECT_EQ(reread.ServerDriver, settings.ServerDriver);
  EXPECT_EQ(reread.FileDBPath, settings.FileDBPath);
  EXPECT_EQ(reread.ConnectionType, dcFileDB);
}

// The fields of one pgpass line, unescaped as the driver reads them.
QStringList passFileFields(const QString &line)
{
  // Starts with one empty field, so last() is valid from the first character on and n bare colons
  // give n + 1 fields.
  QStringList fields{QString()};
  for (qsizetype i = 0; i < line.size(); ++i) {
    // A backslash makes the next character literal: a\:b:c gives the fields a:b and c. A backslash
    // at the very end has nothing to escape and is kept as it is.
    if (line[i] == u'\\' && i + 1 < line.size())
      fields.last() += line[++i];
    else if (line[i] == u':')
      fields << QString();
    else
      fields.last() += line[i];
  }
  return fields;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers make sure
// first that the file exists.
QByteArray fileBytes(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns 0 when stat fails, which cannot be mistaken for the expected 0600.
unsigned modeOf(const QString &path)
{
  struct stat info = {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

TEST(PasswordFile, EachFieldKeepsSeparatorsAndRefusesLineBreaksAndNul)
{
  QTemporaryDir home;
  const QString passFile = home.filePath("pgpass");
  QString error;
  // This entry is never stored again; the last check uses it to show that the many stores in
  // between left it alone.
  const TConnectionSettings kept("db.example", "anna", "first", "holes");
  ASSERT_TRUE(StoreServerPassword(passFile, kept, error)) << error.toStdString();
  EXPECT_EQ(modeOf(passFile), 0600u);

  using Field = QString TConnectionSettings::*;
  // Member pointers let one loop put the same awkward text into each field in turn; the label is
  // the wording the error must contain.
  const std::pair<Field, const char *> fields[] = {{&TConnectionSettings::ServerName, "server name"},
                                                   {&TConnectionSettings::ServerDatabase, "database name"},
                                                   {&TConnectionSettings::ServerUserName, "user name"},
                                                   {&TConnectionSettings::ServerPassword, "password"}};
  for (const auto &[field, label] : fields) {
    // The file holds one entry per line, so a line break inside a value would start a second
    // entry. QChar(0) makes a string of length one that holds NUL.
    for (const QString &bad : {QString("\n"), QString("\r"), QString(QChar(0))}) {
      TConnectionSettings s("srv", "bob", "pw", "db");
      s.*field = "evil" + bad + "host";
      // Read again for each attempt, because the separator rounds of earlier fields have added
      // entries.
      const QByteArray before = fileBytes(passFile);
      error.clear();
      EXPECT_FALSE(StoreServerPassword(passFile, s, error)) << label;
      EXPECT_TRUE(error.contains(label)) << error.toStdString();
      EXPECT_FALSE(error.contains("evil")) << "the value itself is never shown";
      EXPECT_EQ(fileBytes(passFile), before) << label << ": nothing is written";
    }
    // The pair \: depends on the order of escaping. The value a\:b must be written as a\\\:b.
    // Escaping the colon first and the backslashes afterwards would give a\\\\:b, whose colon is
    // bare again and splits the field.
    for (const QString &separator : {QString(":"), QString("\\"), QString("\\:")}) {
      TConnectionSettings s("srv", "bob", "pw", "db");
      s.*field = "a" + separator + "b";
      ASSERT_TRUE(StoreServerPassword(passFile, s, error)) << error.toStdString();
      const QStringList lines = QString::fromUtf8(fileBytes(passFile)).split('\n', Qt::SkipEmptyParts);
      bool found = false;
      for (const QString &line : lines) {
        const QStringList f = passFileFields(line);
        // Host, port, database, user and password make five fields; an unescaped colon would give
        // a sixth. The port is written as * and so matches every port.
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        if (f == QStringList{s.ServerName, "*", s.ServerDatabase, s.ServerUserName, s.ServerPassword})
          found = true;
      }
      EXPECT_TRUE(found) << label << " with " << separator.toStdString();
      EXPECT_EQ(modeOf(passFile), 0600u);
    }
  }
  EXPECT_TRUE(QString::fromUtf8(fileBytes(passFile)).contains("db.example:*:holes:anna:first"))
      << "other servers' lines stay";
}

// An empty refusal means that the file may be used or does not exist; otherwise the text is the
// reason to show the user.
TEST(PasswordFile, AFileOthersMayUseOrAnotherUserOwnsIsNotReadAndTheMessageSaysWhy)
{
  QTemporaryDir home;
  const QString passFile = home.filePath("pgpass");
  QString error, reason;
  ASSERT_TRUE(StoreServerPassword(passFile, passwordRole(kPassword), error)) << error.toStdString();
  EXPECT_TRUE(PasswordFileRefusal(passFile).isEmpty());
  EXPECT_TRUE(PasswordFileRefusal(home.filePath("absent")).isEmpty()) << "no file, nothing refused";
  ASSERT_TRUE(TestConnection(passwordRole(QString()), passFile, reason)) << reason.toStdString();

  ASSERT_EQ(::chmod(QFile::encodeName(passFile).constData(), 0644), 0);
  EXPECT_TRUE(PasswordFileRefusal(passFile).contains("other users"))
      << PasswordFileRefusal(passFile).toStdString();
  // The stored password is still right, so only the refusal of the file can make this fail.
  EXPECT_FALSE(TestConnection(passwordRole(QString()), passFile, reason));
  EXPECT_FALSE(StoreServerPassword(passFile, passwordRole(kPassword), error)) << "not taken over either";

  // The module names the reason when it opens.
  testdb::FreshDatabase database(TDatabaseBackend::PostgreSQL);
  ASSERT_TRUE(
      testdb::serverAdmin({"GRANT ALL ON DATABASE " + database.Settings.ServerDatabase + " TO suite_pw"}));
  TConnectionSettings settings(testdb::serverSocketFolder(), "suite_pw", QString(),
                               database.Settings.ServerDatabase);
  {
    // The inner block destroys the module and its interaction before the file is made private
    // again.
    ui::ScriptedInteraction interaction;
    ui::ScopedInteraction scoped(&interaction);
    TdbModule module(settings, nullptr, nullptr);
    module.PasswordFile = passFile;
    EXPECT_FALSE(module.OpenDatabase());
    ASSERT_FALSE(interaction.shown.empty());
    // The refusal has to be the first message. Others may follow, and none of them may contain the
    // password.
    EXPECT_EQ(interaction.shown.front().text, PasswordFileRefusal(passFile));
    for (const auto &m : interaction.shown)
      EXPECT_FALSE(m.text.contains(kPassword));
  }

  ASSERT_EQ(::chmod(QFile::encodeName(passFile).constData(), 0600), 0);
  ASSERT_TRUE(TestConnection(passwordRole(QString()), passFile, reason)) << reason.toStdString();
  // Only root can give a file away with chown, so this part runs just for root. Root could read
  // the file regardless, which shows that the refusal rests on the owner and not on a failed read.
  if (::geteuid() == 0) {
    // Another user's file, however private, is theirs to fill.
    ASSERT_EQ(::chown(QFile::encodeName(passFile).constData(), 65534, 65534), 0);
    EXPECT_TRUE(PasswordFileRefusal(passFile).contains("another user"));
    EXPECT_FALSE(TestConnection(passwordRole(QString()), passFile, reason));
  }
}

} // namespace
