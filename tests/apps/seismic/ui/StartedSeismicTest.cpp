// The real program file, started as a user starts it from the build's program folder, with the
// plug-in and the resource libraries beside it and a home of the test's own, under an X server of
// the test's own, driven with xdotool through its windows and menus.
#include "SeismicFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

// Runs a tool and gives its standard output.
QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
  QProcess process;
  if (!env.isEmpty())
    process.setProcessEnvironment(env);
  process.start(program, arguments);
  process.waitForFinished(30000);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

class StartedSeismic : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    // An X server of the test's own, on the first display number that is free.
    for (int display = 140 + int(QCoreApplication::applicationPid() % 40); display < 220; ++display) {
      if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
        continue;
      xvfb.start("Xvfb",
                 {QStringLiteral(":%1").arg(display), "-screen", "0", "1400x900x24", "-nolisten", "tcp"});
      if (!xvfb.waitForStarted(5000))
        continue;
      QElapsedTimer wait;
      wait.start();
      while (wait.elapsed() < 5000 && xvfb.state() == QProcess::Running &&
             !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        QTest::qWait(20);
      if (xvfb.state() == QProcess::Running) {
        this->display = QStringLiteral(":%1").arg(display);
        break;
      }
    }
    ASSERT_FALSE(display.isEmpty()) << "no X server";
    env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("DISPLAY", display);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("TMPDIR", home.path());
    records = QDir(home.filePath("records"));
    records.mkpath(".");
    using namespace recordfiles;
    writeAci(records, "HOLE1_P2N.aci", "0.2 10 2 0.5 0", seismicSamples(512, true));
    writeAci(records, "HOLE1_P3N.ACI", "0.2 10 3 0.5 0", seismicSamples(512, true));
    writeAci(records, "HOLE1_P4N.aci", "0.2 10 4 0.5 0", seismicSamples(512, true));
  }
  void TearDown() override
  {
    stop();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
  }

  void start()
  {
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(SUITE_PROGRAM_DIR "/seismic"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
  }
  void stop()
  {
    if (program.state() == QProcess::NotRunning)
      return;
    program.terminate();
    if (!program.waitForFinished(5000)) {
      program.kill();
      program.waitForFinished(5000);
    }
  }
  QString xdotool(const QStringList &arguments) { return run("xdotool", arguments, env).trimmed(); }
  // The visible window of that exact title, waited for; empty when it does not come.
  QString window(const QString &title, int timeout = 20000)
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < timeout) {
      const QString id =
          xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
      if (!id.isEmpty())
        return id;
      QTest::qWait(50);
    }
    return {};
  }
  bool gone(const QString &title, int timeout = 20000)
  {
    return QTest::qWaitFor(
        [&] {
          return xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
        },
        timeout);
  }
  // Opens a menu of the main window by its place in the menu bar and picks an item by keys.
  void menu(const QString &main, int x, const QStringList &keys)
  {
    xdotool({"mousemove", "--window", main, QString::number(x), "8", "click", "1"});
    QTest::qWait(300); // the menu's popup needs its own round trip through the X server
    for (const QString &key : keys)
      xdotool({"key", key});
  }
  void typeFileName(const QString &title, const QString &file)
  {
    const QString dialog = window(title);
    ASSERT_FALSE(dialog.isEmpty()) << title.toStdString();
    xdotool({"windowfocus", dialog});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "2", file});
    xdotool({"key", "Return"});
    ASSERT_TRUE(gone(title));
  }

  QTemporaryDir home;
  QDir records;
  QString display;
  QProcessEnvironment env;
  QProcess xvfb, program;
};

TEST_F(StartedSeismic, LoadsAFolderSavesAProjectAndOpensItInASecondStart)
{
  start();
  const QString select = window("Select Data");
  ASSERT_FALSE(select.isEmpty()) << program.readAll().toStdString();
  // No message at start: the resource libraries beside the program are no plug-ins.
  EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^Quakora$"}).isEmpty());
  xdotool({"windowfocus", select});
  xdotool({"key", "alt+d"});
  xdotool({"type", "--delay", "2", records.path()});
  xdotool({"key", "Tab"});
  xdotool({"key", "alt+o"});
  ASSERT_TRUE(gone("Select Data"));
  const QString main = window("Seismic");
  ASSERT_FALSE(main.isEmpty());

  // Files is disabled while the records load and are analysed: the save is tried until it takes.
  const QString project = home.filePath("work.seismic");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        menu(main, 16, {"s"});
        if (window("Save Project", 1500).isEmpty()) {
          xdotool({"key", "Escape"});
          return false;
        }
        typeFileName("Save Project", project);
        return QTest::qWaitFor([&] { return QFile::exists(project); }, 10000);
      },
      30000));
  const QString listing = run("7zz", {"l", project});
  EXPECT_TRUE(listing.contains("Contents.xml")) << listing.toStdString();
  stop();

  start();
  const QString again = window("Select Data");
  ASSERT_FALSE(again.isEmpty());
  xdotool({"windowfocus", again});
  xdotool({"key", "Escape"});
  ASSERT_TRUE(gone("Select Data"));
  const QString second = window("Seismic");
  menu(second, 16, {"o"});
  typeFileName("Open Project", project);
  // What was opened is what a second save writes.
  const QString copy = home.filePath("again.seismic");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        menu(second, 16, {"s"});
        if (window("Save Project", 1500).isEmpty()) {
          xdotool({"key", "Escape"});
          return false;
        }
        typeFileName("Save Project", copy);
        return QTest::qWaitFor([&] { return QFile::exists(copy); }, 10000);
      },
      20000));
  QProcess extract;
  extract.start("7zz", {"x", "-so", copy, "Contents.xml"});
  extract.waitForFinished(30000);
  const QString contents = QString::fromUtf8(extract.readAllStandardOutput());
  EXPECT_TRUE(contents.contains("HOLE1_P3N.ACI")) << contents.left(2000).toStdString();
  EXPECT_TRUE(contents.contains("HOLE1_P4N.aci"));
}

} // namespace
