// The real program file, started as a user starts it from the build's program folder, with the
// plug-in and the resource libraries beside it and a home of the test's own, under an X server of
// the test's own, driven with xdotool through its windows and menus. A driver preloaded into it tells
// what its menus and dialogs show once they are open, and when the operation panel reads "Done".
#include "OwnDisplay.h"
#include "SeismicFixture.h"

#include <QDeadlineTimer>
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
    // An X server of the test's own: the number it took comes back from the server itself, so
    // tests running at once never share one.
    server = std::make_unique<OwnDisplay>(home.path());
    ASSERT_TRUE(server->ok()) << "no X server";
    display = server->name();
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
    server.reset();
  }

  // The driver plays its steps in order and logs what it saw; the test acts between them.
  void start(const QStringList &steps)
  {
    QFile::remove(home.filePath("driver.log"));
    QProcessEnvironment driven = env;
    driven.insert("LD_PRELOAD", SUITE_PROGRAM_DRIVER);
    // In the sanitizer build the preloaded driver stands before the sanitizer's runtime.
    driven.insert("ASAN_OPTIONS", driven.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    driven.insert("SUITE_DRIVE_LOG", home.filePath("driver.log"));
    driven.insert("SUITE_DRIVE_Quakora", steps.join('\n'));
    program.setProcessEnvironment(driven);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(programFolder + QStringLiteral("/seismic"), {});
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
  QString driverLog()
  {
    QFile file(home.filePath("driver.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The driver's line that starts with the prefix, once the step before it is done.
  QString logged(const QString &step, const QString &prefix = {}, int timeout = 20000)
  {
    QString line;
    QTest::qWaitFor(
        [&] {
          const QString log = driverLog();
          if (!log.contains("done: " + step + '\n'))
            return false;
          if (prefix.isEmpty())
            return true;
          const qsizetype at = log.lastIndexOf('\n' + prefix);
          line = at < 0 ? QString() : log.mid(at + 1).section('\n', 0, 0).mid(prefix.size());
          return true;
        },
        timeout);
    return line;
  }
  // Opens a menu of the main window by a click on its title in the menu bar, and waits until the
  // driver saw it open; a click that came while a dialog was still going away is made again. Its
  // items, as the driver logged them.
  QStringList menu(const QString &main, int x, const QString &title)
  {
    const QString done = "done: menu " + title + '\n';
    const int before = driverLog().count(done);
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      xdotool({"mousemove", "--window", main, QString::number(x), "8", "click", "1"});
      if (QTest::qWaitFor([&] { return driverLog().count(done) > before; }, 3000)) {
        const QString log = driverLog();
        return log.mid(log.lastIndexOf("\nmenu: ") + 8).section('\n', 0, 0).split('|');
      }
    }
    return {};
  }
  // The record entries of the Data menu follow its last separator.
  static QStringList recordEntries(const QStringList &items)
  {
    const qsizetype separator = items.lastIndexOf("-");
    return separator < 0 ? QStringList() : items.mid(separator + 1);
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
  // Where the program file and the libraries it loads lie.
  QString programFolder = QStringLiteral(SUITE_PROGRAM_DIR);
  QDir records;
  QString display;
  QProcessEnvironment env;
  std::unique_ptr<OwnDisplay> server;
  QProcess program;
};

TEST_F(StartedSeismic, LoadsAFolderSavesAProjectAndOpensItInASecondStart)
{
  // Closing the window ends the program as a user ends it, so that its settings are kept.
  start({"title Select Data", "gone Select Data", "label Done", "menu Data", "menu Files",
         "title Save Project", "gone Save Project", "closeall"});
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
  logged("label Done", {}, 60000);
  ASSERT_TRUE(driverLog().contains("done: label Done")) << driverLog().toStdString();

  // An entry per record in the Data menu, as it opens.
  const QStringList data = recordEntries(menu(main, 60, "Data"));
  ASSERT_EQ(data.size(), 3) << driverLog().toStdString();
  for (const char *depth : {"2.00", "3.00", "4.00"})
    EXPECT_EQ(data.filter(depth).size(), 1) << depth << " " << data.join(", ").toStdString();
  xdotool({"key", "Escape"});

  const QString project = home.filePath("work.seismic");
  ASSERT_FALSE(menu(main, 16, "Files").isEmpty()) << driverLog().toStdString();
  xdotool({"key", "s"});
  typeFileName("Save Project", project);
  EXPECT_TRUE(program.waitForFinished(20000)) << driverLog().toStdString();
  const QString listing = run("7zz", {"l", project});
  EXPECT_TRUE(listing.contains("Contents.xml")) << listing.toStdString();
  stop();

  // The second start: the open dialog starts where the project was saved and lists it.
  start({"menu Files", "files", "menu Data", "menu Files"});
  const QString again = window("Select Data");
  ASSERT_FALSE(again.isEmpty()) << program.readAll().toStdString() << driverLog().toStdString()
                                << xdotool({"search", "--onlyvisible", "--name", "."}).toStdString();
  xdotool({"windowfocus", again});
  xdotool({"key", "Escape"});
  ASSERT_TRUE(gone("Select Data"));
  const QString second = window("Seismic");
  ASSERT_FALSE(menu(second, 16, "Files").isEmpty()) << driverLog().toStdString();
  xdotool({"key", "o"});
  const QString listed = logged("files", "files: ");
  EXPECT_TRUE(listed.split('|').contains("work.seismic")) << driverLog().toStdString();
  typeFileName("Open Project", project);
  const QStringList opened = recordEntries(menu(second, 60, "Data"));
  EXPECT_EQ(opened, data) << driverLog().toStdString();
  xdotool({"key", "Escape"});

  // What was opened is what a second save writes.
  const QString copy = home.filePath("again.seismic");
  ASSERT_FALSE(menu(second, 16, "Files").isEmpty()) << driverLog().toStdString();
  xdotool({"key", "s"});
  typeFileName("Save Project", copy);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(copy); }, 10000));
  QProcess extract;
  extract.start("7zz", {"x", "-so", copy, "Contents.xml"});
  extract.waitForFinished(30000);
  const QString contents = QString::fromUtf8(extract.readAllStandardOutput());
  EXPECT_TRUE(contents.contains("HOLE1_P3N.ACI")) << contents.left(2000).toStdString();
  EXPECT_TRUE(contents.contains("HOLE1_P4N.aci"));
}

TEST_F(StartedSeismic, DamagedLibrariesBesideTheProgramAreNamedBeforeTheSelectionWindow)
{
  // A program folder of the test's own: the program, its libraries and three damaged ones.
  QDir folder(home.filePath("program"));
  folder.mkpath(".");
  const QDir built(QStringLiteral(SUITE_PROGRAM_DIR));
  QStringList files = built.entryList({"*.so"}, QDir::Files);
  files << "seismic";
  for (const QString &file : files)
    ASSERT_TRUE(QFile::copy(built.filePath(file), folder.filePath(file))) << file.toStdString();
  QMap<QString, QByteArray> damaged = damagedPlugins();
  damaged.remove("libwhole.so"); // the program's own plug-in is there already
  ASSERT_EQ(damaged.size(), 3);
  for (auto it = damaged.begin(); it != damaged.end(); ++it)
    recordfiles::write(folder, it.key(), it.value());
  programFolder = folder.path();

  // The message stands alone: the selection window comes once it is answered.
  start({"title Quakora", "gone Select Data", "message", "title Select Data"});
  logged("message", {}, 60000);
  // One message of a line per library, as the driver logged it.
  const QString log = driverLog();
  const QString message = log.mid(log.indexOf("message: ")).section("\ndone: message", 0, 0);
  ASSERT_TRUE(log.contains("done: message\n")) << program.readAll().toStdString() << log.toStdString();
  EXPECT_TRUE(driverLog().contains("done: gone Select Data\n")) << driverLog().toStdString();
  for (const QString &name : damaged.keys())
    EXPECT_TRUE(message.contains(name)) << message.toStdString();
  EXPECT_FALSE(window("Select Data").isEmpty()) << driverLog().toStdString();
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
}

} // namespace
