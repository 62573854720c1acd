// The database program on the small screens its users have: its main window and the maximised hole
// editor shown whole, every page of the editor with its captions and buttons uncut.
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "CutControls.h"
#include "OwnDisplay.h"
#include "Samples.h"
#include "SieveAnalysis.h"
#include "SieveSetsAndProbes.h"
#include "WidgetTestApp.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// What a user of the editor sees cut on each of its pages, and each button of the page that lies
// outside the given room (screen coordinates); one line per problem, "page: what".
QStringList cutPages(TfrmBrevandHoleForm &form, const QRect &room)
{
  QStringList cut;
  QTabWidget *pages = form.PageControl();
  for (int i = 0; i < pages->count(); ++i) {
    if (!pages->isTabEnabled(i))
      continue;
    pages->setCurrentIndex(i);
    QCoreApplication::processEvents();
    const QString page = pages->tabText(i) + QStringLiteral(": ");
    // A page that refuses to be left keeps the editor on it; the next page would go unseen.
    if (pages->currentIndex() != i) {
      cut << page + QStringLiteral("not shown");
      continue;
    }
    for (const QString &problem : CutControls(&form))
      cut << page + problem;
    // A grid whose columns run past its width hides a column behind its scroll bar.
    for (const QTableView *grid : pages->currentWidget()->findChildren<QTableView *>())
      if (grid->isVisibleTo(&form) && grid->model() && grid->model()->columnCount() > 0 &&
          grid->horizontalHeader()->length() > grid->viewport()->width())
        cut << page + QStringLiteral("%1: columns of %2 pixels in %3 (off the grid)")
                          .arg(grid->objectName())
                          .arg(grid->horizontalHeader()->length())
                          .arg(grid->viewport()->width());
    for (const QAbstractButton *button : pages->currentWidget()->findChildren<QAbstractButton *>())
      if (button->isVisibleTo(&form) && !button->text().isEmpty() &&
          !room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
        cut << page + QStringLiteral("%1: \"%2\" (off the room)").arg(button->objectName(), button->text());
  }
  return cut;
}

class BrevandSmallScreen : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"});
    ASSERT_TRUE(run->Started());
    session = &run->Session();
  }
  void TearDown() override
  {
    user.queueAnswer(ui::No);
    run.reset();
  }

  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;
  TBrevandSession *session = nullptr;
};

// The editor at the smallest size it accepts: every page whole, the DPT test's captions, the
// external parameters' buttons and a sample's sieve analysis among them.
TEST_F(BrevandSmallScreen, EveryPageOfTheEditorIsWholeAtItsSmallestSize)
{
  TfrmBrevandHoleForm form(*session);
  std::unique_ptr<THole> hole = session->NewHole(AddStoredProject(*session, "Quay")->ID);
  ASSERT_GT(session->Model().SieveSets->Count(), 0);
  TSieveAnalysis *analysis = hole->Samples.AddSample()->SieveAnalysisList.AddAnalysis();
  analysis->Name = QStringLiteral("Analysis A");
  analysis->SetSieveSetID(session->Model().SieveSets->Get(0)->ID);
  // Weighed whole in the pan: an analysis that balances lets the editor leave the page.
  analysis->SetSampleWeight(100);
  analysis->PanWeight = 100;
  form.SetHole(std::move(hole));
  form.resize(form.minimumSize());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.size(), QSize(1300, 700));
  const QRect room(form.mapToGlobal(QPoint(0, 0)), form.size());
  EXPECT_EQ(cutPages(form, room).join("\n").toStdString(), "");
}

// The program started as its start routine starts it, on a screen of 1280 x 720 that no window
// manager arranges (run in a child process whose offscreen screen has that size).
TEST_F(BrevandSmallScreen, OnAScreenOf1280By720TheWindowAndItsEditorShowWhole)
{
  if (qEnvironmentVariableIsEmpty("SUITE_BREVAND_SMALL_SCREEN")) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile screen(dir.filePath("screen.json"));
    ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
    screen.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 720,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}],
                    "windowFrameMargins": false})");
    screen.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SUITE_BREVAND_SMALL_SCREEN", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BrevandSmallScreen.OnAScreenOf1280By720TheWindowAndItsEditorShowWhole"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }
  const QRect room = QApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(QApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 720));
  TfrmBrevandMain *window = run->Window();
  // Where no window manager maximises the window, it keeps the size it was given.
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(room.contains(window->frameGeometry())) << "the main window off the screen";
  ASSERT_TRUE(window->CreateHoleForm(-1, AddStoredProject(*session, "Quay")->ID));
  QCoreApplication::processEvents();
  TfrmBrevandHoleForm *form = window->GetActiveHoleForm();
  ASSERT_TRUE(form);
  QMdiSubWindow *editor = window->MdiArea()->activeSubWindow();
  ASSERT_TRUE(editor && editor->isMaximized());
  const QWidget *area = window->MdiArea()->viewport();
  EXPECT_TRUE(area->rect().contains(editor->geometry())) << "the editor reaches outside the window";
  const QRect shown = QRect(area->mapToGlobal(QPoint(0, 0)), area->size()).intersected(room);
  EXPECT_EQ(cutPages(*form, shown).join("\n").toStdString(), "");
}

// The real program from the build's folder on an X server of 1280 x 720 without a window manager,
// on a fresh configuration: its window lies on the screen and takes most of it, the room a
// maximised hole editor then has.
TEST(StartedBrevand, OnAScreenOf1280By720ItsWindowTakesTheScreen)
{
  if (!haveTool(QStringLiteral("Xvfb")))
    GTEST_SKIP() << "Xvfb is needed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  OwnDisplay display(dir.path(), QStringLiteral("1280x720x24"));
  ASSERT_TRUE(display.ok());
  const DriverLog log(dir.filePath(QStringLiteral("driver.log")));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString home = dir.filePath(QStringLiteral("home"));
  QDir().mkpath(home);
  env.insert("DISPLAY", display.name());
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("config")));
  env.insert("ALLUSERSPROFILE", dir.filePath(QStringLiteral("fresh")));
  env.insert("FONTCONFIG_FILE", SUITE_FONTCONFIG_FILE);
  env.insert("LD_PRELOAD", SUITE_PROGRAM_DRIVER);
  env.insert("SUITE_DRIVE_LOG", log.file());
  env.insert("SUITE_DRIVE_Brevand", "place TfrmBrevandMain\nplace mdiArea\ncloseall\n");
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0:verify_asan_link_order=0");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(SUITE_PROGRAM_DIR "/Brevand"), {});
  ProgramEnder ender{program};
  ASSERT_TRUE(program.waitForStarted(30000));
  const QRect screen(0, 0, 1280, 720);
  const QRect window = log.place(QStringLiteral("TfrmBrevandMain"), 1);
  ASSERT_FALSE(window.isNull()) << log.text().toStdString();
  EXPECT_TRUE(screen.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                       << window.height();
  const QRect area = log.place(QStringLiteral("mdiArea"), 1);
  EXPECT_GE(area.width(), 1200) << area.width();
  EXPECT_GE(area.height(), 560) << area.height();
  EXPECT_TRUE(program.waitForFinished(60000)) << log.text().toStdString();
}

} // namespace
