// The database program as its user meets it: the start, the command line, the main window's
// commands on holes and projects, the hole editor's close question and lock, and the dialogs of
// opening holes, their standards and their export.
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "CPTHeaderDialogs.h"
#include "ConfigFolder.h"
#include "ConnectionDialog.h"
#include "CutControls.h"
#include "DaneSondowaniaInOut.h"
#include "DatabaseConnection.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "DialogAnswers.h"
#include "DictionaryListEditors.h"
#include "GroupLayerCalculationForm.h"
#include "HoleExportSettings.h"
#include "HoleExportSettingsForm.h"
#include "HoleHeaderPanel.h"
#include "HoleLogPrint.h"
#include "HoleSql.h"
#include "IFCExportForm.h"
#include "IfcTestSupport.h"
#include "ImportParametersFromCPT.h"
#include "LayoutManager.h"
#include "MultiHeaderEditor.h"
#include "OpenHoleForms.h"
#include "ParameterEditor.h"
#include "ParameterSettings.h"
#include "PdfInfo.h"
#include "ProjectCPTTestsWindow.h"
#include "ProjectForms.h"
#include "ReferenceTableDialogs.h"
#include "SerialPrinting.h"
#include "SoilDictionary.h"
#include "SoilEditor.h"
#include "SoilStandardsDialogs.h"
#include "TestDatabases.h"
#include "WidgetTestApp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <iostream>
#include <string>
#include <tuple>
#include <typeindex>

namespace
{

// Drives the database program inside the test process and checks what its user is told, which
// windows open and what the database holds. start() builds the program and takes the session and
// window pointers from it, so they are valid only as long as that run exists. Questions go to the
// scripted interaction, whose answers are queued in advance, and dialogs are answered by handlers
// registered before the command that opens them. A derived fixture repeats engine-dependent tests
// on SQLite and PostgreSQL, and some tests start a second process to act as another user or as the
// real program.
class BrevandWindows : public ::testing::Test
{
protected:
  void SetUp() override { WidgetTestApp(); }
  void TearDown() override
  {
    // The program ends while the scripted interaction still exists, because closing a writable
    // editor asks whether to save. That is why tests that leave an editor open queue a "no" as
    // their last step.
    run.reset();
    other.reset();
    // The print window's lists belonged to the program that just ended.
    HoleLogPrintContext() = THoleLogPrintContext();
  }
  void start(const QStringList &parameters = {})
  {
    // A failed assertion here leaves only this method, not the calling test; after a failed first
    // start session and window are still null.
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"} + parameters);
    ASSERT_TRUE(run->Started()) << texts().join(" | ").toStdString();
    session = &run->Session();
    window = run->Window();
    window->show();
  }
  QStringList texts() const
  {
    // The texts are in the order they were shown, so last() is the most recent message or
    // question.
    QStringList all;
    for (const auto &s : user.shown)
      all << s.text;
    return all;
  }
  int count(const QString &sql)
  {
    QSqlQuery q(session->Module().Connection());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
    // A query that failed has already been reported above; its value then converts to 0.
    return q.value(0).toInt();
  }
  // A second program copy's connection to the same database, as another user.
  TdbModule &otherUser()
  {
    // Each call replaces the module of the one before, so a reference returned earlier is no
    // longer valid. A test calls this once and keeps the reference.
    other = std::make_unique<TdbModule>(session->Model().Config->ConnectionSettings,
                                        session->Model().LayerProperties.get(),
                                        [](TConnectionSettings &, bool) { return cdrCancelled; });
    EXPECT_TRUE(other->OpenDatabase());
    // The names are replaced on this module alone. Its locks are recorded as jan on pc9, while the
    // program under test goes on using its own user and computer name.
    other->HoleAccess.UserName = [] { return QString("jan"); };
    other->HoleAccess.ComputerName = [] { return QString("pc9"); };
    return *other;
  }
  // Closed editors are deleted later; the tests let that happen now.
  static void flush()
  {
    // Outside an event loop processEvents does not deliver deferred deletes, so they are sent
    // explicitly first. Tests call this before they look at what closing an editor leaves behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  // The hole is held by jan: it opens read-only after the question, without Save; its editor closes
  // without a question and leaves jan's lock; declining the question opens nothing.
  void expectHeldByJan(int id)
  {
    // The question comes up inside CreateHoleForm, so its answer has to be waiting before the
    // call.
    user.queueAnswer(ui::Yes);
    ASSERT_TRUE(window->CreateHoleForm(id, -1));
    EXPECT_TRUE(texts().last().startsWith("This hole is currently edited by user jan on computer "))
        << texts().last().toStdString();
    EXPECT_TRUE(window->GetActiveHoleForm()->Hole()->ReadOnly);
    EXPECT_FALSE(window->Action("actSave")->isEnabled());
    // Remembers how many messages there were, because an unwanted save question on closing would
    // show up as one more.
    const int shownBefore = int(user.shown.size());
    window->MdiArea()->closeAllSubWindows();
    flush();
    EXPECT_EQ(holeCount(), 0);
    EXPECT_EQ(int(user.shown.size()), shownBefore); // no question
    QString who, where;
    // The lock is looked up again after the editor has closed: closing a read-only editor must not
    // release a lock that belongs to someone else.
    ASSERT_TRUE(session->Module().CheckHoleLoacked(id, who, where));
    EXPECT_EQ(who, "jan");
    // This declined attempt makes the read-only question the last text shown, which a caller may
    // check after this method returns.
    user.queueAnswer(ui::No);
    EXPECT_FALSE(window->CreateHoleForm(id, -1));
    EXPECT_EQ(holeCount(), 0);
  }
  // The shared configuration folder the program will use, before it starts.
  static QString configFolder()
  {
    // The shared paths are set up just long enough to read the folder and are then cleared, so
    // that the program's start sets them up for itself.
    InitSharedConfigPaths();
    const QString folder = SharedConfigFolder();
    ClearSharedConfigPaths();
    return folder;
  }
  int holeCount() const { return int(window->MdiArea()->subWindowList().size()); }

  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;
  std::unique_ptr<TdbModule> other;
  TBrevandSession *session = nullptr;
  TfrmBrevandMain *window = nullptr;
};

// The window tests whose outcome depends on the database engine run on the program's own file
// database and on a database of the private server that the program's configuration names.
class BrevandWindowsOnEitherBackend : public BrevandWindows,
                                      public testing::WithParamInterface<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    // The base fixture comes first, and the configuration is written before a test calls start(),
    // which reads it. The wrapper around the helper is needed because a failed assertion inside it
    // would otherwise end the helper and let SetUp carry on.
    BrevandWindows::SetUp();
    if (pg()) {
      ASSERT_NO_FATAL_FAILURE(configureServerDatabase());
    }
  }
  bool pg() const { return GetParam() == TDatabaseBackend::PostgreSQL; }
  // Every connection to the program's server database but the test's own administration one.
  void cutServerConnections()
  {
    ASSERT_TRUE(
        testdb::serverAdmin({"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                             server->Settings.ServerDatabase + "'"}));
  }

  // Null in the SQLite runs, so it may be used only where pg() holds. It is destroyed before the
  // base fixture's members; TearDown has ended the program by then, so no run outlives its
  // database.
  std::unique_ptr<testdb::FreshDatabase> server;

private:
  // A database made as the program makes its default one, and a configuration that points at it.
  void configureServerDatabase()
  {
    server = std::make_unique<testdb::FreshDatabase>(TDatabaseBackend::PostgreSQL);
    const QString name = "brevand_windows_setup";
    {
      // The database handle and the query live in this inner block because Qt expects every copy
      // of a connection to be gone before removeDatabase is called with its name.
      QSqlDatabase db = server->open(name);
      QString error;
      ASSERT_TRUE(CreateSchema(db, error) && SeedDatabase(db, nullptr, error)) << error.toStdString();
      QSqlQuery q(db);
      ASSERT_TRUE(q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)"));
      q.addBindValue(dbv::Guid(QUuid::createUuid()));
      q.addBindValue(DatabaseStructureVersion);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
    const QString config = configFolder();
    QDir().mkpath(config);
    // Default settings with just the connection replaced, saved under the file name that the
    // program reads from its shared folder at the start.
    TTabulonConfig settings;
    settings.ConnectionSettings = server->Settings;
    ASSERT_TRUE(settings.SaveToXML(QDir(config).filePath("Brevand.cfg")));
  }
};

// With nothing in the configuration folder, the start makes a default database there and shows no
// message at all.
TEST_F(BrevandWindows, FreshConfigurationStartsWithTheDefaultDatabase)
{
  start();
  EXPECT_EQ(window->windowTitle(), "Brevand");
  // The default database is expected in the folder of the configuration file, so its path is
  // worked out from there.
  EXPECT_TRUE(QFile::exists(DefaultDatabasePath(QFileInfo(BrevandConfigFile()).absolutePath())));
  EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
  // The toolbar as it starts; the dictionary commands no longer wait for a later version.
  EXPECT_FALSE(window->Action("actSave")->isEnabled());
  // No hole is open yet, so the commands that work on the active hole are disabled, like "Save"
  // above.
  EXPECT_FALSE(window->Action("actLog")->isEnabled());
  EXPECT_FALSE(window->Action("actExport")->isEnabled());
  for (const char *wired : {"miParameterTables", "miHeaderProject", "miFavoriteProject"}) {
    EXPECT_TRUE(window->Action(wired)->isEnabled()) << wired;
    EXPECT_FALSE(window->Action(wired)->property("later").toBool()) << wired;
  }
  // The command that would run this same program is hidden, while the one for another program is
  // offered.
  EXPECT_FALSE(window->Action("miRunBrevand")->isVisible());
  EXPECT_TRUE(window->Action("miRunKartolo")->isVisible());
}

TEST_F(BrevandWindows, DamagedDatabaseOffersTheSettingsAndCancelEndsQuietly)
{
  const QString config = configFolder();
  QDir().mkpath(config);
  // Plain text in place of the database file makes the file exist but fail to open as a database.
  QFile damaged(DefaultDatabasePath(config));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("this is no database");
  damaged.close();
  int dialogs = 0;
  // Registered before the program is constructed, since the dialog appears during construction.
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    ++dialogs;
    dialog.btnCancel->click();
  });
  TBrevandRun cancelled({"/opt/suite/Brevand"});
  EXPECT_FALSE(cancelled.Started());
  EXPECT_EQ(dialogs, 1);
  // Cancelling is the user's own decision to stop, so the message about a failed opening must not
  // follow it.
  EXPECT_FALSE(texts().contains("Cannot open database. Application terminating."));
}

// The configuration exists but names no kind of data source. The dialog must come up with neither
// choice made, and its button for closing the application must end the start at once: the counter
// would show 2 if the start asked again.
TEST_F(BrevandWindows, CloseApplicationOnTheFirstRunEndsWithoutASecondDialog)
{
  const QString config = configFolder();
  QDir().mkpath(config);
  TTabulonConfig unknown;
  unknown.ConnectionSettings.ConnectionType = dcUnknown;
  ASSERT_TRUE(unknown.SaveToXML(QDir(config).filePath("Brevand.cfg")));
  int dialogs = 0;
  ModalAnswers answers;
  answers.on<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    ++dialogs;
    EXPECT_FALSE(dialog.rbFileDataSource->isChecked());
    EXPECT_FALSE(dialog.rbServerDataSource->isChecked());
    dialog.btnCloseApplication->click();
  });
  TBrevandRun closed({"/opt/suite/Brevand"});
  EXPECT_FALSE(closed.Started());
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
}

// The contrast to cancelling: here the user confirms a file, the program tries it and fails, and
// this time the closing message is due.
TEST_F(BrevandWindows, ConfirmedSettingsThatStillFailEndTheProgram)
{
  const QString config = configFolder();
  QDir().mkpath(config);
  QFile damaged(DefaultDatabasePath(config));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("this is no database");
  damaged.close();
  // An empty database file: the connection test passes, opening it as the program's does not.
  testdb::FreshDatabase empty(TDatabaseBackend::SQLite);
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    dialog.edFileName->setText(empty.Settings.FileDBPath);
    dialog.btnOK->click();
    // If OK did not close the dialog, it is rejected here. Otherwise its modal loop would go on
    // and the test would hang instead of failing. The other dialog answers with this check have
    // the same reason.
    if (dialog.isVisible())
      dialog.reject();
  });
  TBrevandRun failed({"/opt/suite/Brevand"});
  EXPECT_FALSE(failed.Started());
  EXPECT_TRUE(texts().contains("Cannot open database. Application terminating."))
      << texts().join(" | ").toStdString();
}

// The items are visible without parameters and with ADMIN, which also switches on administrator
// mode. "diag" and an unknown word both hide them, and "diag" alone brings up the diagnostic
// message.
TEST_F(BrevandWindows, CommandLineDecidesTheMaintenanceItems)
{
  struct Case {
    QStringList parameters;
    bool visible, admin, diagMessage;
  } cases[] = {
      {{}, true, false, false},
      {{"ADMIN"}, true, true, false},
      {{"diag"}, false, false, true},
      {{"other"}, false, false, false},
  };
  for (const Case &c : cases) {
    // Drops the messages of the previous case, so that the count of the diagnostic message below
    // belongs to this start.
    user.shown.clear();
    start(c.parameters);
    const std::string what = c.parameters.join(' ').toStdString();
    EXPECT_EQ(window->Action("miConvertWaters")->isVisible(), c.visible) << what;
    EXPECT_EQ(window->Action("miRecreateLanguage")->isVisible(), c.visible) << what;
    EXPECT_EQ(AdministratorMode, c.admin) << what;
    EXPECT_EQ(texts().count("Diagnostic mode"), c.diagMessage ? 1 : 0) << what;
    // Ends this program before the next start(). Assigning the new run there constructs it first
    // and destroys the old one afterwards, so without this line two programs would exist at the
    // same time.
    run.reset();
  }
}

TEST_P(BrevandWindowsOnEitherBackend, MaintenanceItemsDoTheirWork)
{
  start();
  window->Action("miConvertWaters")->trigger();
  EXPECT_EQ(texts().last(), "Conversion completed");
  // A language added behind the program's back has no rows for the soils yet.
  ASSERT_TRUE(QSqlQuery(session->Module().Connection())
                  .exec("INSERT INTO Dictionary_Languages (Name, Shortcut) VALUES ('Deutsch', 'DE')"));
  // The counts are taken from the seeded data instead of being fixed. With 10 soils and 3
  // languages, for example, 30 rows would be due, and the language just inserted must leave fewer
  // than that until the command has run.
  const int soils = count("SELECT COUNT(*) FROM SoilDefinitions");
  ASSERT_GT(soils, 0);
  const int languages = count("SELECT COUNT(*) FROM Dictionary_Languages");
  ASSERT_LT(count("SELECT COUNT(*) FROM SoilDefinitions_Languages"), soils * languages);
  window->Action("miRecreateLanguage")->trigger();
  // One row per soil and language.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_Languages"), soils * languages);

  // A failed conversion says so and leaves the old header rows where they were.
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "W-1");
  QSqlQuery q(session->Module().Connection());
  // Gives the conversion one old header row to work on, so that a row lost by the failed run would
  // be noticed.
  ASSERT_TRUE(q.prepare("INSERT INTO Hole_Header (HoleID, HeaderID, FloatValue) VALUES (?, 134, 2.5)"));
  q.addBindValue(id);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  // Without this table the conversion has nowhere to write and must fail. The header row has to
  // survive that, as it is then the sole record of the value.
  ASSERT_TRUE(q.exec("DROP TABLE Hole_WaterLevels")) << q.lastError().text().toStdString();
  window->Action("miConvertWaters")->trigger();
  EXPECT_EQ(texts().last(), "Conversion faild");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Hole_Header WHERE HeaderID = 134"), 1);
}

// The same stored ID twice gives one editor. An ID of -1 asks for a new hole, and the second
// request for one returns to the unsaved editor, so four calls end with two editors.
TEST_F(BrevandWindows, OpeningAnOpenHoleOrASecondNewHoleBringsTheEditorForward)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-1", {{0, 3}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  EXPECT_EQ(holeCount(), 1);
  ASSERT_TRUE(window->CreateHoleForm(-1, project->ID));
  ASSERT_TRUE(window->CreateHoleForm(-1, project->ID));
  EXPECT_EQ(holeCount(), 2);
  EXPECT_EQ(window->GetActiveHoleForm()->Hole()->HoleID, -1);
  // Later tabs are there and disabled.
  QTabWidget *pages = window->GetActiveHoleForm()->PageControl();
  ASSERT_EQ(pages->count(), 7);
  EXPECT_EQ(pages->tabText(6), "CPT tests");
  QWidget *left = window->GetActiveHoleForm()->LeftPanelContainer();
  ASSERT_NE(left, nullptr);
  EXPECT_NE(left->findChild<TframeHoleHeaderPanel *>(), nullptr);
  // Editing many holes' headers needs every editor closed.
  window->Action("miMultiHeader")->trigger();
  EXPECT_EQ(texts().last(), "All hole must be closed before continue");
  // Two writable editors are open and each asks about saving when it closes, hence two answers.
  user.queueAnswer(ui::No);
  user.queueAnswer(ui::No);
  window->MdiArea()->closeAllSubWindows();
  flush();
  ASSERT_EQ(holeCount(), 0);
  int editors = 0;
  WhenShown<TfrmMultiHeaderEditor>([&](TfrmMultiHeaderEditor &editor) {
    ++editors;
    editor.reject();
  });
  // The same command that was refused above is given again, now with no editor open, and this time
  // reaches its dialog.
  window->Action("miMultiHeader")->trigger();
  EXPECT_EQ(editors, 1);
}

TEST_P(BrevandWindowsOnEitherBackend, SaveStoresAWritableHoleAndRefusesAReadOnlyOne)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  ASSERT_TRUE(window->CreateHoleForm(-1, project->ID));
  TfrmBrevandHoleForm *form = window->GetActiveHoleForm();
  ASSERT_TRUE(window->Action("actSave")->isEnabled());
  form->Hole()->HoleName()->SetValue("N-1");
  form->FillHole();
  window->SaveActiveHole();
  EXPECT_EQ(texts().last(), "Hole has been saved.");
  // A new hole carries the ID -1 until it is stored; the save must put the database's ID into the
  // hole that the editor shows.
  EXPECT_NE(form->Hole()->HoleID, -1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Holes"), 1);
  // The flag is set directly on the hole, so the refusal tested here comes from the save itself
  // and not from a disabled button.
  form->Hole()->ReadOnly = true;
  window->SaveActiveHole();
  EXPECT_EQ(texts().last(), "Hole is read only.");
  // Makes the hole writable again, so that closing its editor follows the usual path and uses the
  // answer queued below.
  form->Hole()->ReadOnly = false;
  user.queueAnswer(ui::No);
}

TEST_P(BrevandWindowsOnEitherBackend, ALostConnectionDuringSaveKeepsTheEditorAndALaterSaveStores)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-2", {{0, 1}, {1, 4}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  TfrmBrevandHoleForm *form = window->GetActiveHoleForm();
  form->Hole()->HoleName()->SetValue("B-2 moved");
  form->FillHole();
  // The server drops the program halfway through the save; the file database is held by
  // another writer past the program's wait.
  QSqlDatabase writer;
  if (pg()) {
    // The step name marks a point inside the save, so part of the hole has been sent when the
    // connections go. The hook stays installed until it is reset below.
    session->Module().HoleAccess.OnSaveStep = [this](const QString &step) {
      if (step == "Hole_SoilStandards")
        cutServerConnections();
    };
  } else {
    // A connection under its own name is a separate writer to SQLite, even though it is opened in
    // this same process.
    writer = QSqlDatabase::cloneDatabase(session->Module().Connection(), "brevand_other_writer");
    ASSERT_TRUE(writer.open());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first change. The
    // program's save then waits for the lock, gives up and reports the file as locked.
    ASSERT_TRUE(QSqlQuery(writer).exec("BEGIN IMMEDIATE"));
  }
  window->SaveActiveHole();
  const QString reason = texts().last();
  // The server's words for a dropped connection; SQLite's for a file another writer holds.
  const QStringList words = pg() ? QStringList{"connection", "terminat"} : QStringList{"locked"};
  EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const QString &word) {
    return reason.contains(word, Qt::CaseInsensitive);
  })) << reason.toStdString();
  // After the failure the editor must still be there with the new name and both layers, since the
  // user's work now exists nowhere else.
  EXPECT_EQ(holeCount(), 1);
  EXPECT_EQ(form->Hole()->Layers.Count(), 2);
  EXPECT_EQ(form->Hole()->HoleName()->AsString(), "B-2 moved");

  // Has to go before the second save, which would otherwise be cut off at the same step.
  session->Module().HoleAccess.OnSaveStep = nullptr;
  if (!pg()) {
    QSqlQuery(writer).exec("ROLLBACK");
    writer.close();
    // Assigning an empty handle drops the last reference to the connection, which Qt requires
    // before it can be removed by name.
    writer = QSqlDatabase();
    QSqlDatabase::removeDatabase("brevand_other_writer");
  }
  // The test does nothing to reconnect the program, so on the server this save must get a working
  // connection by itself.
  window->SaveActiveHole();
  EXPECT_EQ(texts().last(), "Hole has been saved.");
  // Two rows, as in the hole: the interrupted save has left no layers beside those of the repeated
  // one.
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Hole_Layers WHERE HoleID = %1").arg(id)), 2);
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Holes WHERE ID = %1 AND Name = 'B-2 moved'").arg(id)), 1);
  // The editor still holds the hole against a second user.
  QString who, where;
  // Connected after the first cut, so this second user sees the state left by the successful save.
  TdbModule &second = otherUser();
  EXPECT_TRUE(second.CheckHoleLoacked(id, who, where));
  if (pg()) {
    // Lost again while the editor stays open: closing it still releases the lock.
    cutServerConnections();
    // The cut also hit the second user's connection, as it covers the whole database. That one is
    // reopened here, while the program is left to recover its own when the editor closes.
    ASSERT_TRUE(second.OpenDatabase());
  }
  user.queueAnswer(ui::No);
  window->MdiArea()->closeAllSubWindows();
  flush();
  EXPECT_EQ(holeCount(), 0);
  EXPECT_FALSE(second.CheckHoleLoacked(id, who, where));
}

TEST_P(BrevandWindowsOnEitherBackend, ClosingAWritableHoleAsksAndReleasesTheLock)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-3", {{0, 2}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  TdbModule &second = otherUser();
  QString who, where;
  EXPECT_TRUE(second.CheckHoleLoacked(id, who, where));
  // Cancel must stop the closing, so the editor stays open and the question is asked again at the
  // next attempt.
  user.queueAnswer(ui::Cancel);
  window->MdiArea()->closeAllSubWindows();
  EXPECT_EQ(holeCount(), 1);
  EXPECT_EQ(texts().last(), "Do you want to save hole \"B-3\"?");
  user.queueAnswer(ui::No);
  // "No" closes the editor without saving. The lock taken on opening has to be released on this
  // path too, or the hole would stay blocked for other users.
  window->MdiArea()->closeAllSubWindows();
  flush();
  EXPECT_EQ(holeCount(), 0);
  EXPECT_FALSE(second.CheckHoleLoacked(id, who, where));
  // With the last editor gone there is no active hole, and "Save" must go back to disabled.
  EXPECT_FALSE(window->Action("actSave")->isEnabled());
}

TEST_P(BrevandWindowsOnEitherBackend, HoleHeldByAnotherUserOpensReadOnlyAndKeepsTheirLock)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-4", {{0, 2}});
  TdbModule &second = otherUser();
  // Takes the lock directly, without an editor on the second user's side; for the program under
  // test the hole is held either way.
  ASSERT_TRUE(second.TakeHoleEditFlag(id));
  expectHeldByJan(id);
}

// The second user is a program of its own: this test program again, in the child mode of
// BrevandSecondUser, started as user "jan" in the same configuration folder and so on the same
// database. It opens the hole in its editor and holds it until its standard input ends.
TEST_P(BrevandWindowsOnEitherBackend, ASecondProgramHoldingTheHoleMakesItReadOnlyHereUntilItEnds)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-8", {{0, 2}});
  QProcess jan;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // This variable switches on the child's test. In an ordinary run it is unset and that test skips
  // itself.
  env.insert("SUITE_SECOND_USER_HOLE", QString::number(id));
  env.insert("USER", "jan");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  jan.setProcessEnvironment(env);
  // Resolves to the running test executable itself, wherever it was started from.
  jan.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
            {QStringLiteral("--gtest_filter=BrevandSecondUser.*")});
  ASSERT_TRUE(jan.waitForStarted(10000));
  QByteArray output;
  QElapsedTimer waited;
  waited.start();
  // Ends when the child reports that it holds the hole, when it exits, or after 120 seconds. Each
  // wait is limited to half a second so that the other two conditions are looked at regularly.
  while (!output.contains("holding") && jan.state() == QProcess::Running && waited.elapsed() < 120000) {
    jan.waitForReadyRead(500);
    output += jan.readAllStandardOutput();
  }
  const auto janSays = [&] { return (output + jan.readAllStandardError()).toStdString(); };
  // A child that never got that far is stopped before the test fails, and what it wrote is put
  // into the failure message.
  if (!output.contains("holding")) {
    jan.kill();
    jan.waitForFinished(10000);
    FAIL() << "the second program did not open the hole: " << janSays();
  }

  ASSERT_NO_FATAL_FAILURE(expectHeldByJan(id));
  QString who, where;
  ASSERT_TRUE(session->Module().CheckHoleLoacked(id, who, where));
  EXPECT_EQ(texts().last(),
            QString("This hole is currently edited by user jan on computer %1. Would you like "
                    "to open this hole in read only mode?")
                .arg(where));

  // Jan's program ends; the lock goes with it and the hole opens writable here.
  jan.closeWriteChannel();
  // Closing the write channel gave the child end of file on its standard input, which is its
  // signal to close the editor and finish.
  ASSERT_TRUE(jan.waitForFinished(60000)) << janSays();
  output += jan.readAllStandardOutput();
  EXPECT_EQ(jan.exitStatus(), QProcess::NormalExit) << janSays();
  EXPECT_EQ(jan.exitCode(), 0) << janSays();
  // An exit code of 0 would also come from a filter that matched nothing or from a skipped test.
  // This line of output shows that the child's test really ran and passed.
  EXPECT_TRUE(output.contains("[       OK ]")) << janSays();
  EXPECT_FALSE(session->Module().CheckHoleLoacked(id, who, where)) << who.toStdString();
  // The number of messages is compared around the opening: a free hole must open without the
  // read-only question.
  const int asked = int(user.shown.size());
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  EXPECT_EQ(int(user.shown.size()), asked);
  EXPECT_FALSE(window->GetActiveHoleForm()->Hole()->ReadOnly);
  EXPECT_TRUE(window->Action("actSave")->isEnabled());
  user.queueAnswer(ui::No);
}

INSTANTIATE_ON_BOTH_BACKENDS(BrevandWindowsOnEitherBackend);

// The program on the private server, where a role needs its password.
class BrevandOnTheServer : public BrevandWindowsOnEitherBackend
{
protected:
  void SetUp() override
  {
    // Must come before the base SetUp and the program's start, so that per-user files go to the
    // temporary folder and not to the account running the tests.
    qputenv("XDG_CONFIG_HOME", userConfig.path().toUtf8());
    BrevandWindowsOnEitherBackend::SetUp();
  }
  void TearDown() override
  {
    // The program ends while the variable still points to the temporary folder; the former value
    // is put back only after that.
    BrevandWindowsOnEitherBackend::TearDown();
    // A null array means that the variable was not set, which differs from being set to an empty
    // text. Each case is restored as it was.
    if (previousConfigHome.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", previousConfigHome);
  }

  // Read while the fixture object is constructed, which is before SetUp changes the variable.
  QByteArray previousConfigHome = qgetenv("XDG_CONFIG_HOME");
  QTemporaryDir userConfig;
};

TEST_P(BrevandOnTheServer, ConnectionSettingsKeepThePasswordInTheUsersFileForTheNextStart)
{
  // The semicolon, quote, colon and backslash have special meanings in connection options, SQL
  // text or PostgreSQL's password file format, so the password comes through intact only if each
  // place escapes it properly.
  const QString password = "p;w'd:x\\y";
  const QString database = server->Settings.ServerDatabase;
  // Rights on the database let the role connect but do not reach the tables in it. Those, and the
  // sequences behind generated IDs, are granted separately below.
  ASSERT_TRUE(testdb::serverAdmin({"GRANT ALL ON DATABASE " + database + " TO suite_pw"}));
  {
    QSqlDatabase db = server->open("brevand_password_grants");
    for (const QString sql : {"GRANT ALL ON ALL TABLES IN SCHEMA public TO suite_pw",
                              "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO suite_pw"}) {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
  }
  QSqlDatabase::removeDatabase("brevand_password_grants");
  start();
  // Copied now, because the session no longer exists once the run is reset further down.
  const QString passFile = session->Module().PasswordFile;
  EXPECT_TRUE(passFile.startsWith(userConfig.path())) << passFile.toStdString();
  WhenShown<TfrmConnectionSettings>([&](TfrmConnectionSettings &dialog) {
    dialog.edUserName->setText("suite_pw");
    dialog.edPassword->setText(password);
    dialog.btnOK->click();
    if (dialog.isVisible())
      dialog.reject();
  });
  window->ShowDatabaseConnection();
  EXPECT_TRUE(texts().contains("Data source connected OK")) << texts().join(" | ").toStdString();
  ASSERT_TRUE(QFile::exists(passFile));
  // Qt reports the current user's rights beside the owner's, so those bits are masked out. What is
  // left must be read and write for the owner, with nothing for the group or others.
  EXPECT_EQ(QFileInfo(passFile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The program is ended before its configuration is read, also because configFolder() clears the
  // shared paths a running program would be using.
  run.reset();
  QFile config(QDir(configFolder()).filePath("Brevand.cfg"));
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  const QByteArray saved = config.readAll();
  // Finding the user name shows that the new settings were written, which gives the absence of the
  // password below its meaning.
  EXPECT_TRUE(saved.contains("suite_pw"));
  // Only the beginning of the password is searched for, as XML may write the quote that follows in
  // another form.
  EXPECT_FALSE(saved.contains("p;w")) << saved.toStdString();
  EXPECT_FALSE(saved.contains("ServerPassword"));
  for (const QString &text : texts())
    EXPECT_FALSE(text.contains(password)) << text.toStdString();

  // The next start reaches the server with the file's password and asks for nothing.
  QString reason;
  // The password in these settings is empty, so the connection can succeed only with the one from
  // the password file.
  ASSERT_TRUE(TestConnection(
      TConnectionSettings(server->Settings.ServerName, "suite_pw", QString(), database), passFile, reason))
      << reason.toStdString();
  // Removes the earlier messages, so that the empty list at the end speaks for the second start
  // alone.
  user.shown.clear();
  start();
  QSqlQuery q(session->Module().Connection());
  // The server itself is asked who is connected, which proves that the new role is in use and not
  // the one from the fixture's first configuration.
  ASSERT_TRUE(q.exec("SELECT current_user") && q.next());
  EXPECT_EQ(q.value(0).toString(), "suite_pw");
  EXPECT_TRUE(session->Model().Config->ConnectionSettings.ServerPassword.isEmpty());
  EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, BrevandOnTheServer, testing::Values(TDatabaseBackend::PostgreSQL),
                         testdb::backendName);

// The export replaces the extension of the chosen name: x.txt leads to x.bvd, and no x.txt may
// appear.
TEST_F(BrevandWindows, ExportToPentaraWritesTheBvdBesideTheChosenName)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-5", {{0, 2}, {2, 3}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  QTemporaryDir out;
  WhenShown<TfrmHoleExportSettings>([](TfrmHoleExportSettings &dialog) {
    // If no standard of the hole is preselected, OK is disabled; choosing the first one enables
    // it.
    if (!dialog.btnOK->isEnabled() && !dialog.rgButtons->buttons().isEmpty())
      dialog.rgButtons->buttons().first()->click();
    dialog.btnOK->click();
    if (dialog.isVisible())
      dialog.reject();
  });
  window->ExportToPentara(out.filePath("x.txt"));
  EXPECT_TRUE(QFile::exists(out.filePath("x.bvd"))) << texts().join(" | ").toStdString();
  EXPECT_FALSE(QFile::exists(out.filePath("x.txt")));
  user.queueAnswer(ui::No);
}

TEST_F(BrevandWindows, ProjectManagerRefusesDuplicateNamesAndProjectsWithHoles)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Harbour");
  AddStoredHole(*session, project, "H-1");
  TfrmProjects manager(*session);
  manager.SelectProject(-1);
  // The first name differs from the stored project in case alone and is refused. AddProject then
  // asks again and takes the second text, so one call uses both and one project is added.
  user.queueText("HARBOUR");
  user.queueText("Pier");
  manager.AddProject();
  EXPECT_TRUE(
      texts().contains("Project named \"HARBOUR\" already exists. Please enter unique project name."));
  EXPECT_EQ(manager.lbProjects->count(), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Projects"), 2);
  // Row 0 is Harbour, which has a hole. It is refused straight away, without a confirmation that
  // would need an answer.
  manager.lbProjects->setCurrentRow(0);
  manager.DeleteProject();
  EXPECT_EQ(texts().last(), "Project \"Harbour\" containt holes and cannot be deleted");
  manager.lbProjects->setCurrentRow(1);
  // Pier has no holes, so this deletion asks for confirmation and goes through.
  user.queueAnswer(ui::Yes);
  manager.DeleteProject();
  EXPECT_EQ(manager.lbProjects->count(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Projects"), 1);
  // After a deletion no project is selected, so the delete button must be off until the user picks
  // one.
  EXPECT_FALSE(manager.btnDeleteProject->isEnabled());
  EXPECT_EQ(manager.SelectedProject(), nullptr);
}

TEST_F(BrevandWindows, ProjectManagerOpensWithEveryControlWholeAndTheHoleColumnsTitled)
{
  start();
  AddStoredProject(*session, "Quay");
  TfrmProjects dialog(*session, window);
  dialog.show();
  // Lets the layout settle before the controls are measured; sizes taken earlier would not be
  // those the user sees.
  QApplication::processEvents();
  QTreeWidget *holes = dialog.lvAdditionalHoles;
  ASSERT_EQ(holes->columnCount(), 4);
  QStringList titles;
  for (int c = 0; c < holes->columnCount(); ++c)
    titles << holes->headerItem()->text(c);
  EXPECT_EQ(titles, (QStringList{"Hole name", "Hole ID", "Project name", "Project ID"}));
  EXPECT_FALSE(holes->header()->isHidden());
  EXPECT_EQ(CutControlsText(&dialog), "");
}

TEST_F(BrevandWindows, StatisticsWindowAndProjectSelection)
{
  start();
  TDatabaseProject *dock = AddStoredProject(*session, "Dock");
  AddStoredHole(*session, dock, "D-1", {{0, 4}});
  TDatabaseProject *old = AddStoredProject(*session, "Old");
  // The flag is set on the object in the session's project list before either window is built from
  // it.
  old->IsArchive = true;

  TfrmProjectStatistisc statistics(*session);
  EXPECT_EQ(statistics.lbProjects->count(), 2); // archived projects included
  statistics.SelectProject(dock->ID);
  // Unticks every element to leave a table of known size. With a single hole from 0 to 4 the last
  // row then reads 4.00.
  for (int i = 0; i < statistics.clbElements->count(); ++i)
    statistics.clbElements->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(statistics.sgStatistics->columnCount(), 2);
  ASSERT_EQ(statistics.sgStatistics->rowCount(), 4);
  EXPECT_EQ(statistics.sgStatistics->item(1, 0)->text(), "D-1");
  EXPECT_EQ(statistics.sgStatistics->item(3, 1)->text(), "4.00");

  TfrmSelectProject select(*session);
  ASSERT_EQ(select.lbProjects->count(), 1); // archived projects are not offered
  EXPECT_FALSE(select.btnOK->isEnabled());
  // A preselected project enables OK in the same way as one picked from the list.
  select.Preselect(dock->ID);
  EXPECT_TRUE(select.btnOK->isEnabled());
  EXPECT_EQ(select.Selected(), dock);
}

TEST_F(BrevandWindows, OpenDialogListsAttachedHolesAfterTheSeparator)
{
  start();
  TDatabaseProject *owner = AddStoredProject(*session, "Owner");
  const int id = AddStoredHole(*session, owner, "Shared");
  TDatabaseProject *borrower = AddStoredProject(*session, "Borrower");
  // The borrower has no holes of its own, so the separator is the first entry and the attached
  // hole follows it.
  borrower->ForeginTests.Append(id, "Shared");
  session->Model().Config->LastProjectID = borrower->ID;
  TfrmOpenDB dialog(*session, true, true);
  ASSERT_EQ(dialog.lbHoles->count(), 2);
  EXPECT_EQ(dialog.lbHoles->item(0)->text(), "-----");
  EXPECT_EQ(dialog.lbHoles->item(1)->text(), "Shared");
  dialog.lbHoles->item(0)->setSelected(true);
  dialog.lbHoles->setCurrentRow(0);
  // The separator can be selected like a hole and enables OK, but there is nothing behind it to
  // delete.
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  EXPECT_FALSE(dialog.btnDelete->isEnabled());
  WhenShown<TfrmOpenDB>([](TfrmOpenDB &d) {
    d.lbHoles->item(0)->setSelected(true);
    d.btnOK->click();
  });
  std::vector<int> ids;
  // With the separator as the sole selection the dialog is accepted and the list stays empty, so
  // true does not promise a caller at least one ID.
  EXPECT_TRUE(SelectHolesFromDatabase(*session, ids, true, true));
  EXPECT_TRUE(ids.empty());
}

TEST_F(BrevandWindows, HoleStandardsNeedOneAndCancelKeepsTheHole)
{
  start();
  std::unique_ptr<THole> hole = session->NewHole(-1);
  const std::vector<int> before = hole->SoilSystems();
  ASSERT_FALSE(before.empty());
  WhenShown<TfrmHoleStandards>([&](TfrmHoleStandards &dialog) {
    // Each removal asks for confirmation, so one "yes" is queued per round. The loop ends because
    // every confirmed removal shortens the list by one.
    while (dialog.lbStandards->count() > 0) {
      dialog.lbStandards->setCurrentRow(0);
      user.queueAnswer(ui::Yes);
      dialog.RemoveSelected();
    }
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    // The list in the dialog is empty by now. Cancelling must leave the hole with all its
    // standards, so the removals may not reach it before OK.
    dialog.btnCancel->click();
  });
  EXPECT_FALSE(ShowHoleStandards(*session, hole.get()));
  EXPECT_EQ(hole->SoilSystems(), before);

  // With every standard present there is nothing to add.
  std::vector<int> all;
  for (int i = 0; i < session->Model().SoilStandards->Count(); ++i)
    all.push_back(session->Model().SoilStandards->Get(i)->ID);
  TfrmSelectSoilStandards select(*session, all);
  EXPECT_EQ(select.clbStandards->count(), 0);
  EXPECT_FALSE(select.btnOK->isEnabled());
}

TEST_F(BrevandWindows, ExportSettingsSelectTheBaseStandardOnlyWhenTheHoleHasIt)
{
  start();
  TTabulonGlobals &model = session->Model();
  // A second standard beside the database's one.
  auto second = std::make_unique<TSoilStandard>(900, -1, nullptr, nullptr, nullptr);
  // The standard is added to the session's list in memory alone; its ID 900 is not taken from the
  // database.
  second->SetStandardName("Second");
  model.SoilStandards->Add(std::move(second));
  ASSERT_GE(model.SoilStandards->Count(), 2);
  const int base = model.SoilStandards->Get(0)->ID, other = model.SoilStandards->Get(1)->ID;
  THoleExportSettings settings(base);
  std::unique_ptr<THole> hole = session->NewHole(-1);
  // The hole has exactly the base standard, so the dialog can preselect it and OK is available at
  // once.
  hole->SetSoilSystems({base});
  {
    TfrmHoleExportSettings dialog(*hole, *model.SoilStandards, settings);
    EXPECT_EQ(dialog.SelectedStandardID(), base);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
  }
  // Now the hole lacks the base standard. The dialog must not fall back to the one it does have:
  // it shows -1 and waits for a choice.
  hole->SetSoilSystems({other});
  {
    TfrmHoleExportSettings dialog(*hole, *model.SoilStandards, settings);
    EXPECT_EQ(dialog.SelectedStandardID(), -1);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
  }
  WhenShown<TfrmHoleExportSettings>([](TfrmHoleExportSettings &dialog) {
    // Changes a setting before cancelling, so that the checks below would notice a dialog that
    // writes to the settings without OK.
    dialog.cbTryToFindValidSoilStandard->setChecked(false);
    dialog.btnCancel->click();
  });
  EXPECT_FALSE(ShowHoleExportSettings(hole.get(), *model.SoilStandards, settings));
  EXPECT_EQ(settings.BaseSoilStandardID, base);
  EXPECT_TRUE(settings.TryFindSoilIfBaseIsUnknown);
  WhenShown<TfrmHoleExportSettings>([](TfrmHoleExportSettings &dialog) {
    // The hole has one standard at this point, so the first button stands for it and the base
    // standard becomes that one.
    dialog.rgButtons->buttons().first()->click();
    dialog.btnOK->click();
    if (dialog.isVisible())
      dialog.reject();
  });
  EXPECT_TRUE(ShowHoleExportSettings(hole.get(), *model.SoilStandards, settings));
  EXPECT_EQ(settings.BaseSoilStandardID, other);
}

} // namespace

namespace
{

// The second user's side of the test above, in a child process: the program started in the
// configuration folder it inherits, holding the named hole in its editor until its standard input
// ends, then closed as its user closes it.
TEST(BrevandSecondUser, HoldsTheNamedHoleUntilItsInputEnds)
{
  const QByteArray hole = qgetenv("SUITE_SECOND_USER_HOLE");
  if (hole.isEmpty())
    GTEST_SKIP() << "the second program of the window tests";
  WidgetTestApp();
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  {
    // The inner block ends the program before the print context is reset at the end, the same
    // order as in the fixture's TearDown.
    TBrevandRun run(QStringList{"/opt/suite/Brevand"});
    ASSERT_TRUE(run.Started());
    TfrmBrevandMain *window = run.Window();
    window->show();
    ASSERT_TRUE(window->CreateHoleForm(hole.toInt(), -1));
    // A read-only editor would hold no lock, and the parent's test would have nothing to detect.
    ASSERT_FALSE(window->GetActiveHoleForm()->Hole()->ReadOnly);
    // The parent waits for this word on a pipe, where output may be buffered; std::endl flushes
    // it, so it arrives while this process goes on waiting.
    std::cout << "holding" << std::endl;
    std::string line;
    // Blocks until the parent closes its end. The lines themselves do not matter.
    while (std::getline(std::cin, line)) {
    }
    user.queueAnswer(ui::No); // not saved
    window->close();
    // No event loop runs here, so the deferred delete of the closed editor is delivered by hand
    // while the program still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
  }
  HoleLogPrintContext() = THoleLogPrintContext();
}

// The program as its user starts it: from the build's program folder, on a machine whose shared
// configuration folder is still empty.
TEST(BrevandProgram, StartsOnAnEmptyConfigurationAndCreatesItsDatabase)
{
  QTemporaryDir root;
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Moves the shared configuration folder into the temporary folder, which gives the program an
  // empty machine to start on.
  env.insert("ALLUSERSPROFILE", root.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(SUITE_PROGRAM_DIR "/Brevand"), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  bool created = false;
  // Up to 600 rounds of 50 milliseconds, about 30 seconds. waitForFinished serves as the pause and
  // returns early if the program ends.
  for (int i = 0; i < 600 && !created; ++i) {
    QDirIterator it(root.path(), {"Brevand.db"}, QDir::Files, QDirIterator::Subdirectories);
    created = it.hasNext();
    if (!created)
      program.waitForFinished(50);
  }
  EXPECT_TRUE(created);
  // Still running: the main window holds the message loop.
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  program.terminate();
  // Asks the program to end first and kills it after ten seconds, so that no process is left
  // running over the folder that is about to be deleted.
  if (!program.waitForFinished(10000))
    program.kill();
  program.waitForFinished(5000);
}

TEST_F(BrevandWindows, CharacteristicValuesOpenOnlyWithEveryHoleClosed)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-7", {{0, 2}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  int opened = 0;
  ModalAnswers answers;
  answers.on<TfrmGroupLayerParameterValuesStatistic>([&](TfrmGroupLayerParameterValuesStatistic &form) {
    ++opened;
    form.reject();
  });
  // The same action is triggered twice: with an editor open it may show nothing but the message,
  // and with the editor closed it opens its window.
  QAction *action = window->Action("miCharacteristicValues");
  EXPECT_FALSE(action->property("later").toBool());
  action->trigger();
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(texts().contains("To continue you must close every hole that you have opened"));
  window->MdiArea()->closeAllSubWindows();
  flush();
  ASSERT_EQ(holeCount(), 0);
  action->trigger();
  EXPECT_EQ(opened, 1);
}

TEST_F(BrevandWindows, EveryWiredCommandOpensItsWindow)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-7", {{0, 2}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  EXPECT_TRUE(window->Action("actLog")->isEnabled());
  // The CPT test files can be read only with the channel table the program installs.
  EXPECT_NE(TDaneSondowaniaInOut::Settings(), nullptr);

  // Pairs each command with the class of the window it must open. Several commands share a class,
  // so the class alone does not tell which of them opened it.
  const struct Case {
    const char *action;
    std::type_index window;
  } cases[] = {
      {"actLog", typeid(TfrmPrint)},
      {"miSerialPrinting", typeid(TfrmSerialPrinting)},
      {"miLayoutsManager", typeid(TfrmLayoutManager)},
      {"miProjectIFC", typeid(TfrmIFCExport)},
      {"miParameterDefinitions", typeid(TfrmLayerPropertiesEditor)},
      {"miDPTParameters", typeid(TfrmParametersSettings)},
      {"miCPTParameters", typeid(TfrmParametersSettings)},
      {"miFavoriteSoils", typeid(TfrmSelectSoilFavorities)},
      {"miFavoriteLayer", typeid(TfrmLayerPropertiesFavorities)},
      {"miFavoriteProject", typeid(TfrmCPTHeaderFavorities)},
      {"miFavoriteHole", typeid(TfrmCPTHeaderFavorities)},
      {"miFavoriteSample", typeid(TfrmCPTHeaderFavorities)},
      {"miParameterTables", typeid(TfrmLayerPropertyDictionariesEdit)},
      {"miHeaderProject", typeid(TfrmHeaderDictionaryEditor)},
      {"miHeaderHole", typeid(TfrmHeaderDictionaryEditor)},
      {"miHeaderSample", typeid(TfrmHeaderDictionaryEditor)},
      {"miFieldTestTypes", typeid(TfrmTestTypesDict)},
      {"miCasingTypes", typeid(TfrmTestTypesDict)},
      {"miFilters", typeid(TfrmTestTypesDict)},
      {"miLanguageManager", typeid(TfrmLanguages)},
      {"miTablesSoils", typeid(TfrmSoilEditor)},
      {"miTestSoils", typeid(TfrmSoilDictionary)},
      {"miImportCharacteristic", typeid(TfrmImportParametersFromCPT)},
  };
  for (const Case &c : cases) {
    // The language manager is looked up in the language menu, the others through the main window.
    QAction *action = c.action == std::string("miLanguageManager")
                          ? window->LanguageMenu()->findChild<QAction *>("miLanguageManager")
                          : window->Action(c.action);
    ASSERT_NE(action, nullptr) << c.action;
    EXPECT_TRUE(action->isEnabled()) << c.action;
    EXPECT_FALSE(action->property("later").toBool()) << c.action;
    std::vector<std::type_index> shown;
    ModalAnswers answers;
    // Commands that first ask for a project would stop at that question, so it is answered with
    // the stored project and the window behind it can open.
    answers.on<TfrmSelectProject>([&](TfrmSelectProject &select) {
      select.Preselect(project->ID);
      select.btnOK->click();
    });
    answers.on<QDialog>([&](QDialog &dialog) {
      // Applied to a reference to a polymorphic class, typeid gives the actual class of the dialog
      // and not QDialog, which is what the table is compared with.
      shown.emplace_back(typeid(dialog));
      dialog.reject();
    });
    action->trigger();
    // Searches all dialogs seen, since a command may show others before or after the expected one.
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.window), shown.end()) << c.action;
  }
  user.queueAnswer(ui::No);
}

TEST_F(BrevandWindows, ProjectManagerOpensTheProjectsCPTTests)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  TfrmProjects projects(*session);
  // The button for the tests depends on a project being selected, so this comes before the check
  // that it is enabled.
  projects.SelectProject(project->ID);
  ASSERT_TRUE(projects.btnCPTTests->isEnabled());
  bool shown = false;
  WhenShown<TfrmCPTTests_Project>([&](TfrmCPTTests_Project &tests) {
    shown = true;
    tests.reject();
  });
  projects.btnCPTTests->click();
  EXPECT_TRUE(shown);
}

// "Log" of the active hole, printed from its print window into the PDF file pdf.
void PrintLogToPdf(TfrmBrevandMain &window, const QString &pdf)
{
  // The context is shared by the whole process, so the hooks set here stay in force after this
  // function returns; the fixture's TearDown puts back a default one.
  THoleLogPrintContext &context = HoleLogPrintContext();
  // Takes the place of the print dialog: it chooses PDF output and returns true, as if the user
  // had confirmed.
  context.PrintDialog = [](QPrinter &printer, int, QWidget *) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
  };
  // The path is captured by value because the hook remains installed after the parameter is gone.
  context.BeforeJob = [pdf](QPrinter &printer, const QString &) { printer.setOutputFileName(pdf); };
  WhenShown<TfrmPrint>([](TfrmPrint &print) {
    print.btnPrint->click();
    // Closes the print window after the job, as the triggered command does not return while the
    // window is open.
    print.reject();
  });
  window.Action("actLog")->trigger();
}

TEST_F(BrevandWindows, LogPrintsTheActiveHoleToPdf)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-8", {{0, 2}, {2, 5}});
  ASSERT_TRUE(window->CreateHoleForm(id, -1));
  QTemporaryDir out;
  const QString pdf = out.filePath("log.pdf");
  PrintLogToPdf(*window, pdf);
  ASSERT_TRUE(QFile::exists(pdf)) << texts().join(" | ").toStdString();
  EXPECT_GE(PdfPages(pdf), 1);
  // The hole's name in the extracted text shows that the page holds this hole's log and is not
  // blank.
  EXPECT_TRUE(PdfText(pdf).contains("B-8"));
  user.queueAnswer(ui::No);
}

// The pixels of a PDF's first page as pdftoppm (poppler-utils) draws them.
QImage PdfFirstPage(const QString &pdf, const QString &folder)
{
  QProcess process;
  // Draws the first page alone at 60 dots per inch, which is enough for counting coloured areas
  // and keeps the image small.
  process.start("pdftoppm", {"-r", "60", "-png", "-f", "1", "-l", "1", pdf, folder + "/page"});
  process.waitForFinished(60000);
  QDir dir(folder);
  // The tool adds a page number whose width depends on the length of the document, hence the
  // pattern. Without any output the result is a null image, which the caller has to check.
  const QStringList pages = dir.entryList({"page*.png"}, QDir::Files, QDir::Name);
  return pages.isEmpty() ? QImage() : QImage(dir.filePath(pages.first()));
}

// Counts the pixels whose red, green and blue each lie within 6 of the wanted colour. For a red of
// 192 that accepts 186 to 198, which allows for small shifts in drawing.
int PixelsNear(const QImage &image, const QColor &colour)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= 6 && std::abs(c.green() - colour.green()) <= 6 &&
          std::abs(c.blue() - colour.blue()) <= 6)
        ++n;
    }
  return n;
}

TEST_P(BrevandWindowsOnEitherBackend, LogOfAHoleOnTheSeededStandardsShowsItsSoils)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  std::unique_ptr<THole> hole = session->NewHole(project->ID);
  hole->HoleName()->SetValue("B-3");
  ASSERT_FALSE(hole->SoilSystems().empty());
  const TSoilStandard *standard =
      session->Model().SoilStandards->GetSoilStandardByID(hole->SoilSystems().front());
  ASSERT_NE(standard, nullptr);
  const std::vector<std::tuple<double, double, QString>> layers{
      {0, 2, "Clay"}, {2, 5, "Sand"}, {5, 9, "Gravel"}};
  for (const auto &[roof, floor, name] : layers) {
    TLayer *layer = hole->Layers.AddLayer();
    layer->SetTop(roof);
    layer->SetFloor(floor);
    // The soil is found by its name because its ID is up to the seeded data. A name that is not
    // found leaves the layer without a soil, and its description is then not in the printed text.
    for (int i = 0; i < standard->Count(); ++i)
      if (standard->Get(i)->Name() == name)
        layer->SetSoilID(0, standard->Get(i)->ID());
  }
  ASSERT_TRUE(session->Module().SaveHoleToDatabase(hole.get()))
      << session->Module().LastSaveError.toStdString();
  // Releases the lock after the direct save, so that the window can open the hole without the
  // question for a held one.
  session->Module().ClearHoleEditFlag(hole.get());
  // The hole was stored past the window's commands, so the project's list in memory has to be told
  // about it.
  project->AddTest(hole.get());
  ASSERT_TRUE(window->CreateHoleForm(hole->HoleID, -1));

  QTemporaryDir out;
  const QString pdf = out.filePath("log.pdf");
  PrintLogToPdf(*window, pdf);
  ASSERT_TRUE(QFile::exists(pdf)) << texts().join(" | ").toStdString();
  const QString text = PdfText(pdf);
  // The standard layout describes each layer by its soil's shortcut and its roof.
  for (const char *description : {"Cl, 0", "Sa, 2", "Gr, 5"})
    EXPECT_TRUE(text.contains(description)) << description << " in\n" << text.toStdString();
  // The seeded colours, Windows values turned to red, green, blue.
  const QImage page = PdfFirstPage(pdf, out.path());
  ASSERT_FALSE(page.isNull());
  // More than 50 pixels are required, so that a few blended pixels at an edge do not pass for a
  // filled layer.
  for (const QColor &colour : {QColor(0xC0, 0x80, 0x40), QColor(0xFF, 0xFF, 0x80), QColor(0xFF, 0x80, 0x40)})
    EXPECT_GT(PixelsNear(page, colour), 50) << colour.name().toStdString();
  user.queueAnswer(ui::No);
}

TEST_F(BrevandWindows, IFCExportReadsALockedHoleAndLeavesItsLock)
{
  start();
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  const int id = AddStoredHole(*session, project, "B-9", {{0, 2}});
  TdbModule &second = otherUser();
  ASSERT_TRUE(second.TakeHoleEditFlag(id));
  // Joins the user, computer, token and time stamp of the lock. Comparing the whole text also
  // reveals a lock that was released and taken again under the same name.
  auto lockRow = [&] {
    QSqlQuery q(session->Module().Connection());
    EXPECT_TRUE(
        q.exec(QString("SELECT ActiveUser, ActiveComputer, LockToken, TimeStamp FROM Holes WHERE ID = %1")
                   .arg(id)) &&
        q.next())
        << q.lastError().text().toStdString();
    QStringList row;
    for (int i = 0; i < 4; ++i)
      row << q.value(i).toString();
    return row.join('/');
  };
  const QString before = lockRow();
  // Makes sure that jan's lock is in place beforehand; two equal but empty rows would prove
  // nothing.
  ASSERT_TRUE(before.startsWith("jan/pc9/")) << before.toStdString();

  QTemporaryDir out;
  const QString path = out.filePath("quay.ifc");
  ModalAnswers answers;
  answers.on<TfrmSelectProject>([&](TfrmSelectProject &select) {
    select.Preselect(project->ID);
    select.btnOK->click();
  });
  // The save dialog opens from this click: not from inside the answer, which would keep the
  // answers from running again.
  answers.on<TfrmIFCExport>(
      [](TfrmIFCExport &form) { QTimer::singleShot(0, &form, [&form] { form.btnClose->click(); }); });
  answers.on<QFileDialog>([path](QFileDialog &save) {
    save.setDirectory(QFileInfo(path).path());
    // The name goes into the dialog's own edit field, found by its object name, after the folder
    // has been set.
    if (auto *name = save.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
      name->setText(QFileInfo(path).fileName());
    // QFileDialog makes done() protected, while it is public in QDialog; the cast gives access,
    // and the virtual call still runs the file dialog's version.
    static_cast<QDialog &>(save).done(QDialog::Accepted);
  });
  window->ExportProjectToIFC();
  ASSERT_TRUE(QFile::exists(path)) << texts().join(" | ").toStdString();
  EXPECT_TRUE(QString::fromLatin1(FileBytes(path)).contains("B-9"));
  // An empty text means that the checker had nothing to report about the exported file.
  EXPECT_EQ(RunIfcChecker(path, {}, false), QString());
  EXPECT_EQ(lockRow(), before);
}

} // namespace
