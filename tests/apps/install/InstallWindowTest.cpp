// The install launcher's window over a launcher folder of the test's own, whose name holds a space:
// its texts and title, where its panels go and how it runs the setup it finds there.
#include "InstallWindow.h"
#include "InstallPrograms.h"
#include "SetupDialog.h"

#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Drives the launcher window, the setup dialog and the program's entry point inside the test
// process, with a temporary folder as the launcher's folder. The fixture's tests put the files
// they need below launcher(), build a window on that path and read the result from its widgets,
// from its child process or from files the setup script leaves behind. What the user would be told
// is collected in user.shown, so the tests count and read messages there. The last test calls
// InstallMain itself and must queue its click beforehand, because the call returns only when the
// program has ended.
class InstallWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(root.isValid());
    // The folder starts empty, so a test that writes nothing sees a launcher with neither a
    // File.info nor a setup.
    ASSERT_TRUE(QDir(root.path()).mkpath(folder));
  }
  QString launcher() const { return root.filePath(folder); }
  // Missing parent folders are made and an older file is truncated, so a test may write the same
  // path again with other content. A failed ASSERT leaves only this function; the calling test
  // goes on.
  void write(const QString &relative, const QByteArray &content, bool executable = false)
  {
    const QString path = QDir(launcher()).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // The mode is set outright, so the umask plays no part. Without the executable flag a script
    // ends up as 0600 and cannot be started, which one test relies on.
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
      mode |= QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
  }
  QStringList shownTexts() const
  {
    QStringList texts;
    for (const auto &shown : user.shown)
      texts << shown.text;
    return texts;
  }

  // The space shows up a path that is split into words on its way to the setup process.
  const QString folder = QStringLiteral("launcher folder");
  QTemporaryDir root;
  ui::ScriptedInteraction user;
  // Declared after user, so it is destroyed first and user outlives the pointer held here.
  ui::ScopedInteraction scoped{&user};
};

// Takes labels and buttons from the whole tree of children, without asking whether each one is
// shown.
QStringList visibleTexts(const QWidget &window)
{
  QStringList texts;
  for (const QLabel *label : window.findChildren<QLabel *>())
    texts << label->text();
  for (const QPushButton *button : window.findChildren<QPushButton *>())
    texts << button->text();
  return texts;
}

TEST_F(InstallWindow, ShowsItsTextsOnWhitePanelsOverADarkMaximisedWindow)
{
  TfrmInstall window(launcher());
  window.showMaximized();
  EXPECT_EQ(window.windowTitle(), "Pentara install");
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
  const QStringList texts = visibleTexts(window);
  for (const char *text : {"Geotechnical and geological software.", "Install Pentara software",
                           "Close installation software", "Pentara ver. 6.20 installation software"})
    EXPECT_TRUE(texts.contains(text)) << text;
  // Lightness runs from 0 to 255, so below 80 means clearly dark without tying the test to one
  // colour.
  EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 80);
  // The picture is measured in device pixels while widget geometry is not, hence the ratio below.
  // With a ratio of 2, a panel at (100, 50) has its corner at (200, 100) and is sampled at (202,
  // 102), just inside the edge.
  const QImage shot = window.grab().toImage();
  for (const QWidget *panel : {window.UpperPanel(), window.ButtonPanel()}) {
    // Palette and pixel are checked apart, because a widget can carry a white palette and still
    // not paint its background.
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));
    // A corner of each panel is white on the screen, the window beside it dark.
    const QPoint corner = panel->geometry().topLeft() * shot.devicePixelRatio() + QPoint(2, 2);
    EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::white)) << panel->objectName().toStdString();
  }
  EXPECT_LT(shot.pixelColor(2, 2).lightness(), 80);
  EXPECT_TRUE(window.Title()->font().bold());
}

TEST_F(InstallWindow, TitleCarriesTheVersionOfFileInfo)
{
  struct Case {
    const char *name;
    QByteArray content; // empty: no file
    QString title;
  };
  const QString builtIn = "Pentara ver. 6.20 installation software";
  // The damaged content is given with its length of 7, since it holds zero bytes and a plain C
  // string would end at the first of them.
  const Case cases[] = {
      {"no file", {}, builtIn},
      {"empty version", "[General]\r\nVersion=\r\n", builtIn},
      {"no version key", "[General]\r\nName=Pentara\r\n", builtIn},
      {"version 7.1", "[General]\r\nVersion=7.1\r\n", "Pentara ver. 7.1 installation software"},
      {"other letter case", "[general]\r\nversion=7.1\r\n", "Pentara ver. 7.1 installation software"},
      {"damaged", QByteArray("\xff\xfe\x00[\x00G\x00", 7), builtIn},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A case with empty content writes nothing, so the file of an earlier case has to go or its
    // version would be read again.
    QFile::remove(QDir(launcher()).filePath("File.info"));
    if (!c.content.isEmpty())
      write("File.info", c.content);
    TfrmInstall window(launcher());
    EXPECT_EQ(window.Title()->text(), c.title);
  }
  // A folder in the file's place cannot be read as one.
  QFile::remove(QDir(launcher()).filePath("File.info"));
  // mkdir fails while a file of that name exists, hence the removal just before.
  ASSERT_TRUE(QDir(launcher()).mkdir("File.info"));
  EXPECT_EQ(TfrmInstall(launcher()).Title()->text(), builtIn);
}

TEST_F(InstallWindow, ALongOrMarkedUpVersionIsShownWholeAsItStands)
{
  for (const QString version :
       {QStringLiteral("2024.1 SP2 Professional Edition"), QStringLiteral("<b>9.9</b>")}) {
    SCOPED_TRACE(version.toStdString());
    write("File.info", "[General]\r\nVersion=" + version.toUtf8() + "\r\n");
    TfrmInstall window(launcher());
    window.show();
    QLabel *title = window.Title();
    // With Qt's automatic format the version <b>9.9</b> would be taken for rich text and appear as
    // a bold 9.9 without its tags.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), "Pentara ver. " + version + " installation software");
    // Every line of the text within the label, the label within its panel.
    const QRect needed = title->fontMetrics().boundingRect(QRect(0, 0, title->width(), 10000),
                                                           Qt::TextWordWrap, title->text());
    EXPECT_LE(needed.width(), title->width());
    EXPECT_LE(needed.height(), title->height());
    // The title's geometry is in its parent's coordinates, so the panel is taken as a rectangle
    // starting at (0, 0).
    EXPECT_TRUE(QRect(QPoint(), title->parentWidget()->size()).contains(title->geometry()));
  }
}

TEST_F(InstallWindow, ButtonPanelIsCentredAndRaisedByHalfTheUpperPanel)
{
  TfrmInstall window(launcher());
  window.show();
  for (const QSize size : {QSize(1001, 777), QSize(1280, 800), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    // The geometry is read without running the event loop in between, so the panels have to move
    // during the resize itself.
    window.resize(size);
    const QRect buttons = window.ButtonPanel()->geometry();
    const QRect upper = window.UpperPanel()->geometry();
    // Each half is rounded down on its own. For a window 1280 wide and a panel 401 wide that is
    // 640 - 200 = 440, whereas halving the difference would give 879 / 2 = 439 and miss by a
    // pixel.
    EXPECT_EQ(buttons.left(), size.width() / 2 - buttons.width() / 2);
    EXPECT_EQ(buttons.top(), size.height() / 2 - buttons.height() / 2 - upper.height() / 2);
    EXPECT_EQ(upper.left(), buttons.left());
    // QRect::bottom() is the last row inside the rectangle, so adding one gives the first row
    // below it: the panels touch without gap or overlap.
    EXPECT_EQ(upper.bottom() + 1, buttons.top());
  }
}

// The script appends one line to ran for each start, so the file's content tells how many setups
// ran. It finds its files through its own path and so does not depend on the working directory.
TEST_F(InstallWindow, SetupRunsOnceAtATimeAndTheButtonComesBackWhenItEnds)
{
  // The setup notes each start and waits until the test lets it end.
  write("Setup/setup",
        "#!/bin/sh\necho started >> \"$(dirname \"$0\")/ran\"\n"
        "while [ ! -f \"$(dirname \"$0\")/release\" ]; do sleep 0.02; done\n",
        true);
  const QString ran = QDir(launcher()).filePath("Setup/ran");
  TfrmInstall window(launcher());
  window.show();
  // Another window takes the activation first; otherwise the check at the end could pass without
  // the launcher having come forward by itself.
  QWidget other;
  other.show();
  other.activateWindow();
  QTest::mouseClick(window.InstallButton(), Qt::LeftButton);
  EXPECT_FALSE(window.InstallButton()->isEnabled());
  ASSERT_TRUE(window.SetupProcess()->waitForStarted(10000))
      << window.SetupProcess()->errorString().toStdString();
  // A started process has not necessarily reached its first command, so the test waits for the
  // file the script writes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ran); }, 10000));
  QTest::mouseClick(window.InstallButton(), Qt::LeftButton);
  // The disabled button swallows the click, so Install() is also called directly: the method
  // itself has to refuse a second run, and without a message.
  window.Install();
  EXPECT_FALSE(window.InstallButton()->isEnabled());
  EXPECT_TRUE(user.shown.empty()) << shownTexts().join(" | ").toStdString();

  write("Setup/release", "");
  // qWaitFor keeps the event loop running, which the window needs to learn that its process has
  // finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.InstallButton()->isEnabled(); }, 20000));
  QFile started(ran);
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(started.readAll(), "started\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
  // The whole path, space included, is the program and the argument list is empty, so nothing was
  // split at the space.
  EXPECT_EQ(window.SetupProcess()->program(), launcher() + "/Setup/setup");
  EXPECT_TRUE(window.SetupProcess()->arguments().isEmpty());
}

TEST_F(InstallWindow, AMissingOrUnstartableSetupIsReportedAndNothingStarts)
{
  TfrmInstall window(launcher());
  window.InstallButton()->click();
  // A missing file is reported before click() returns, so no waiting is needed here.
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].text, "File: " + launcher() + "/Setup/setup not found");
  EXPECT_EQ(window.SetupProcess()->state(), QProcess::NotRunning);
  EXPECT_TRUE(window.InstallButton()->isEnabled());

  // This time the file exists but lacks the execute bit, so the failure comes from starting it and
  // may arrive later through the event loop.
  write("Setup/setup", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", false);
  user.shown.clear();
  window.InstallButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !user.shown.empty(); }, 10000));
  const QString message = user.shown[0].text;
  EXPECT_TRUE(message.contains(launcher() + "/Setup/setup")) << message.toStdString();
  // The first letter is left out so that either case of it matches.
  EXPECT_TRUE(message.contains("ermission denied")) << message.toStdString();
  EXPECT_TRUE(window.InstallButton()->isEnabled());
  EXPECT_FALSE(QFile::exists(QDir(launcher()).filePath("Setup/ran")));
}

TEST_F(InstallWindow, SetupWindowInstallsIntoTheChosenFolderOrSaysWhyNot)
{
  write("Sondrel", "#!/bin/sh\n", true);
  write("Setup/setup.files", "Sondrel\n");
  TfrmSetup dialog(QDir(launcher()).filePath("Setup"));
  EXPECT_EQ(dialog.PrefixEdit()->text(), QDir::toNativeSeparators(QDir::home().filePath("Pentara")));
  EXPECT_TRUE(dialog.InstallButton()->isDefault());

  // A file where the folder must go: the reason is shown and the window stays for another choice.
  const QString blocked = root.filePath("blocked");
  // The unnamed QFile creates an empty file and closes it again at the end of the statement.
  QFile(blocked).open(QIODevice::WriteOnly);
  dialog.PrefixEdit()->setText(blocked);
  dialog.show();
  dialog.InstallButton()->click();
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].text, "Cannot create the folder " + blocked + ": Not a directory");
  EXPECT_TRUE(dialog.isVisible());

  const QString prefix = root.filePath("chosen folder");
  dialog.PrefixEdit()->setText(prefix);
  dialog.InstallButton()->click();
  // The list of messages is not cleared in this test, so each step expects one more entry and
  // reads the newest.
  ASSERT_EQ(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[1].text, "Pentara was installed into " + prefix + "/bin.");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(QFileInfo(prefix + "/bin/Sondrel").isExecutable());

  // The database page refuses a password on its line as the command line does.
  dialog.ConnectionEdit()->setText("host=/tmp dbname=geo password=secret");
  // The dialog has been accepted by now, but the object still lives and its buttons still answer
  // click().
  dialog.CreateDatabaseButton()->click();
  ASSERT_EQ(user.shown.size(), 3u);
  EXPECT_TRUE(user.shown[2].text.startsWith("A password is never taken from the command line"));
}

// The whole program: its close button ends the message loop.
TEST(InstallMainRun, CloseInstallationSoftwareEndsTheProgram)
{
  WidgetTestApp();
  ui::ScriptedInteraction user;
  bool driven = false;
  // The timer cannot fire before InstallMain runs its event loop, when the window is among the
  // top-level widgets and can be found there.
  QTimer::singleShot(0, [&] {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *window = dynamic_cast<TfrmInstall *>(top); window && window->isVisible()) {
        EXPECT_EQ(window->LauncherFolder(), QCoreApplication::applicationDirPath());
        QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
        driven = true;
      }
  });
  static char name[] = "install";
  char *argv[] = {name, nullptr};
  EXPECT_EQ(InstallMain(1, argv), 0);
  // Tells a program ended by its button from one that returned 0 without showing a window.
  EXPECT_TRUE(driven);
}

} // namespace
