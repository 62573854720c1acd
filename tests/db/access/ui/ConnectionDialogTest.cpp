// The connection settings dialog on a real database file and on the private server.
#include "ConnectionDialog.h"
#include "DatabaseConnection.h"
#include "DialogAnswers.h"
#include "TestDatabases.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

// Fixture for tests that drive the connection dialog while a scripted interaction records each
// message instead of a person answering it. Tests either show a dialog directly and click in it,
// or register a WhenShown callback and then call ShowConnectionSettings, which returns once the
// dialog has a result. The callback has to be registered first, because nothing after that call
// runs while the dialog is open.
class ConnectionDialog : public ::testing::Test
{
protected:
  void SetUp() override { WidgetTestApp(); }
  // Keeps only the texts, in the order shown, so comparing with a list checks wording, order and
  // number of messages at once.
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : user.shown)
      texts << s.text;
    return texts;
  }
  ui::ScriptedInteraction user;
  // Holds the address of user, so it must stay declared after it: members are destroyed in reverse
  // order, and the scope ends before its target goes.
  ui::ScopedInteraction scoped{&user};
};

TEST_F(ConnectionDialog, UnknownTypeShowsNoChoiceAndRefusesOK)
{
  TConnectionSettings settings;
  TfrmConnectionSettings dialog;
  dialog.SetSettings(&settings);
  EXPECT_FALSE(dialog.rbFileDataSource->isChecked());
  EXPECT_FALSE(dialog.rbServerDataSource->isChecked());
  for (QLineEdit *e :
       {dialog.edFileName, dialog.edServerName, dialog.edUserName, dialog.edPassword, dialog.edDatabaseName})
    EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
  dialog.show();
  dialog.btnOK->click();
  // One click gives two messages, the specific reason first and then the general refusal.
  EXPECT_EQ(shown(), QStringList({"Select connection type",
                                  "Cannot connect to selected database. Please check your settings"}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(settings.ConnectionType, dcUnknown);
}

TEST_F(ConnectionDialog, PasswordNeverEchoes)
{
  TConnectionSettings settings("server", "user", "secret", "db");
  TfrmConnectionSettings dialog;
  dialog.SetSettings(&settings);
  EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
  // displayText() returns what is painted, so it would equal the stored text only if the echo mode
  // were normal.
  EXPECT_NE(dialog.edPassword->displayText(), QString("secret"));
  // A failing test names no password.
  dialog.TestConnection();
  for (const QString &text : shown())
    EXPECT_FALSE(text.contains("secret")) << text.toStdString();
}

TEST_F(ConnectionDialog, SwitchingToFileAfterGoodTestStoresFileAndKeepsServerValues)
{
  testdb::FreshDatabase file(TDatabaseBackend::SQLite);
  TConnectionSettings settings("srv", "anna", "", "brev");
  TConnectionDialogResult result = cdrCancelled;
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    EXPECT_TRUE(dialog.rbServerDataSource->isChecked());
    dialog.rbFileDataSource->click();
    EXPECT_TRUE(dialog.edFileName->isEnabled());
    EXPECT_FALSE(dialog.edServerName->isEnabled());
    dialog.edFileName->setText(file.Settings.FileDBPath);
    dialog.btnOK->click();
    // A successful OK has already hidden the dialog. After a failed one, reject() ends the modal
    // call, so the test fails on its expectations instead of hanging.
    if (dialog.isVisible())
      dialog.reject();
  });
  result = ShowConnectionSettings(&settings, false);
  EXPECT_EQ(result, cdrConfirmed);
  EXPECT_EQ(shown(), QStringList({"Data source connected OK"}));
  EXPECT_EQ(settings.ConnectionType, dcFileDB);
  EXPECT_EQ(settings.FileDBPath, file.Settings.FileDBPath);
  // Only the type and file path change; the server values remain for a later switch back.
  EXPECT_EQ(settings.ServerName, "srv");
  EXPECT_EQ(settings.ServerUserName, "anna");
  EXPECT_EQ(settings.ServerDatabase, "brev");
}

TEST_F(ConnectionDialog, GoodOKOnTheServer)
{
  testdb::FreshDatabase server(TDatabaseBackend::PostgreSQL);
  TConnectionSettings settings;
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    dialog.PasswordFile = QString(); // the role of the test server needs none
    dialog.rbServerDataSource->click();
    dialog.edServerName->setText(server.Settings.ServerName);
    dialog.edUserName->setText(server.Settings.ServerUserName);
    dialog.edDatabaseName->setText(server.Settings.ServerDatabase);
    dialog.btnOK->click();
    if (dialog.isVisible())
      dialog.reject();
  });
  EXPECT_EQ(ShowConnectionSettings(&settings, false), cdrConfirmed);
  EXPECT_EQ(shown(), QStringList({"Data source connected OK"}));
  EXPECT_EQ(settings.ConnectionType, dcServerDB);
  EXPECT_EQ(settings.ServerDatabase, server.Settings.ServerDatabase);
}

TEST_F(ConnectionDialog, FailedTestKeepsTheDialogAndTheSettings)
{
  QTemporaryDir dir;
  const QString notADatabase = dir.filePath("text.db");
  QFile f(notADatabase);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a database at all");
  // Closing flushes the buffered text to disk before the dialog reads the file. The path exists,
  // so the failure comes from its content, not from a missing file.
  f.close();
  TConnectionSettings settings(dir.filePath("other.db"));
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    dialog.edFileName->setText(notADatabase);
    dialog.btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
  });
  EXPECT_EQ(ShowConnectionSettings(&settings, false), cdrCancelled);
  EXPECT_EQ(shown(), QStringList({"Connection failed",
                                  "Cannot connect to selected database. Please check your settings"}));
  // The path typed into the dialog must not reach the settings when the test fails and the dialog
  // is cancelled.
  EXPECT_EQ(settings.FileDBPath, dir.filePath("other.db"));
}

TEST_F(ConnectionDialog, CloseApplicationIsReportedAndHiddenUnlessAsked)
{
  TConnectionSettings settings;
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    EXPECT_TRUE(dialog.btnCloseApplication->isVisible());
    dialog.btnCloseApplication->click();
  });
  EXPECT_EQ(ShowConnectionSettings(&settings, true), cdrCloseApplication);
  EXPECT_TRUE(user.shown.empty());
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    EXPECT_FALSE(dialog.btnCloseApplication->isVisible());
    dialog.reject();
  });
  EXPECT_EQ(ShowConnectionSettings(&settings, false), cdrCancelled);
  // No callback is registered for this call, so an opened dialog would have nothing to close it;
  // null settings must give cdrCancelled straight away, even with the close button requested.
  EXPECT_EQ(ShowConnectionSettings(nullptr, true), cdrCancelled);
}

TEST_F(ConnectionDialog, OKStoresTheServerPasswordInThePasswordFileOnly)
{
  testdb::FreshDatabase server(TDatabaseBackend::PostgreSQL);
  ASSERT_TRUE(
      testdb::serverAdmin({"GRANT ALL ON DATABASE " + server.Settings.ServerDatabase + " TO suite_pw"}));
  // The actual text is p;w'd:x\y. In a pgpass file the colon separates fields and the backslash
  // escapes, so it has to be written there as p;w'd\:x\\y to be read back unchanged.
  const QString password = "p;w'd:x\\y";
  QTemporaryDir home;
  // The config folder does not exist yet, so storing the password has to create it too.
  const QString passFile = home.filePath("config/pgpass");
  TConnectionSettings settings;
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    EXPECT_EQ(dialog.PasswordFile, passFile);
    dialog.rbServerDataSource->click();
    dialog.edServerName->setText(server.Settings.ServerName);
    dialog.edUserName->setText("suite_pw");
    dialog.edPassword->setText(password);
    dialog.edDatabaseName->setText(server.Settings.ServerDatabase);
    dialog.btnOK->click();
    if (dialog.isVisible())
      dialog.reject();
  });
  EXPECT_EQ(ShowConnectionSettings(&settings, false, nullptr, passFile), cdrConfirmed);
  EXPECT_EQ(shown(), QStringList({"Data source connected OK"}));
  ASSERT_TRUE(QFile::exists(passFile));
  // Qt also reports the current user's own access as ReadUser and WriteUser. With those masked
  // out, exactly owner read and write (0600) must remain; any group or other bit fails the
  // comparison.
  EXPECT_EQ(QFileInfo(passFile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // With the password cleared from the copy, passFile is the only place left in this call to
  // supply it.
  TConnectionSettings withoutPassword = settings;
  withoutPassword.ServerPassword.clear();
  QString reason;
  EXPECT_TRUE(TestConnection(withoutPassword, passFile, reason)) << reason.toStdString();
}

TEST_F(ConnectionDialog, ALineBreakOrNulInAServerFieldIsRefusedAndNothingWritten)
{
  testdb::FreshDatabase server(TDatabaseBackend::PostgreSQL);
  QTemporaryDir home;
  const QString passFile = home.filePath("pgpass");
  const char *fields[] = {"edServerName", "edUserName", "edPassword", "edDatabaseName"};
  // Four fields times two characters gives eight rounds. A pgpass entry is one line and C strings
  // end at NUL, so a line break could start a second entry and a NUL could cut a value short.
  for (const char *field : fields)
    for (const QString &bad : {QString("\n"), QString(QChar(0))}) {
      // All rounds share one recorder, so without clearing it first() would return a message from
      // an earlier round.
      user.shown.clear();
      TConnectionSettings settings(server.Settings.ServerName, server.Settings.ServerUserName, "pw",
                                   server.Settings.ServerDatabase);
      TfrmConnectionSettings dialog;
      dialog.PasswordFile = passFile;
      dialog.SetSettings(&settings);
      auto *edit = dialog.findChild<QLineEdit *>(field);
      ASSERT_NE(edit, nullptr);
      // The bad character sits in the middle, as in "pw", line break, "host", so trimming the ends
      // would not remove it.
      edit->setText(edit->text() + bad + "host");
      dialog.show();
      dialog.btnOK->click();
      EXPECT_TRUE(dialog.isVisible()) << field;
      ASSERT_FALSE(shown().isEmpty());
      EXPECT_TRUE(shown().first().contains("line break")) << shown().first().toStdString();
      // The folder is shared by all rounds, so a file written in one would also fail those after
      // it.
      EXPECT_FALSE(QFile::exists(passFile)) << field;
      EXPECT_EQ(settings.ServerPassword, "pw") << "the settings keep their values";
      dialog.reject();
    }
}

} // namespace
