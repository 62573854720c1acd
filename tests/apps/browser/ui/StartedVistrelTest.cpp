// The real browser of the build, started as its users start it: on an X server of the test's own,
// with a fresh all-users folder, driven only by the keys and clicks xdotool gives it, and seen
// through shots of its window. What it hands over reaches a stand-in of the interpretation
// program listening under that program's window class.
#include "DaneSondowania.h"
#include "IniFile.h"
#include "MessageLink.h"
#include "OwnDisplay.h"
#include "ProgramMessages.h"
#include "TestFileLoader.h"
#include "WidgetTestApp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include "TestData.h"

namespace
{

const QStringList kProgramFiles = {QStringLiteral("Vistrel"), QStringLiteral("Zonaril.so"),
                                   QStringLiteral("BrevandCommon.so"), QStringLiteral("CadGdal.so")};

QStringList missingProgramFiles(const QString &folder)
{
  QStringList missing;
  for (const QString &name : kProgramFiles)
    if (!QFileInfo(QDir(folder).filePath(name)).isFile())
      missing << name;
  return missing;
}

// The tiles whose title band has the colour: a point inside each band, in reading order. A band is
// found by its rows' runs of that colour, which end at the tile's right edge; the letters of the
// title break runs (a band's rows may be apart by a line of text), and the pattern a selected
// tile is veiled with only every other pixel.
std::vector<QPoint> tilesOfColour(const QImage &shot, QRgb colour)
{
  struct Band {
    int right, top, bottom;
  };
  std::vector<Band> bands;
  for (int y = 0; y < shot.height(); ++y) {
    int start = -1, last = -2;
    for (int x = 0; x <= shot.width(); ++x) {
      const bool match = x < shot.width() && shot.pixel(x, y) == colour;
      if (match) {
        if (x - last > 2)
          start = x;
        last = x;
        continue;
      }
      if (start >= 0 && x - last > 2) {
        if (last - start >= 40) {
          auto band = std::find_if(bands.begin(), bands.end(), [&](const Band &b) {
            return std::abs(b.right - last) <= 2 && y - b.bottom <= 14;
          });
          if (band == bands.end())
            bands.push_back({last, y, y});
          else
            band->bottom = y;
        }
        start = -1;
      }
    }
  }
  std::vector<QPoint> tiles;
  for (const Band &band : bands)
    if (band.bottom - band.top >= 8)
      tiles.push_back({band.right - 20, (band.top + band.bottom) / 2});
  std::sort(tiles.begin(), tiles.end(),
            [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
  return tiles;
}

class StartedVistrel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(home.isValid());
    // The stand-in listens where the program looks: the runtime folder of the session.
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    if (!haveTool(QStringLiteral("Xvfb")))
      GTEST_SKIP() << "no Xvfb";
    server = std::make_unique<OwnDisplay>(home.path(), QStringLiteral("1280x1024x24"));
    ASSERT_TRUE(server->ok()) << "Xvfb gave no display";
    display = server->name();
  }
  void TearDown() override
  {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(10000);
    }
    server.reset();
  }

  QString xdotool(const QStringList &arguments)
  {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }
  // The first window of that title, waiting for it.
  QString windowNamed(const QString &title)
  {
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
      const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
      if (!found.isEmpty())
        return found.split(u'\n').front();
      program.waitForFinished(100);
    }
    return {};
  }
  QImage shot(const QString &window)
  {
    QProcess xwd;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xwd.setProcessEnvironment(env);
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), window});
    xwd.waitForFinished(30000);
    return readXwd(xwd.readAllStandardOutput());
  }
  // Shots of the window until one shows what is asked for.
  bool until(const QString &window, const std::function<bool(const QImage &)> &shows)
  {
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
      const QImage image = shot(window);
      if (shows(image))
        return true;
      program.waitForFinished(200);
      QCoreApplication::processEvents();
    }
    return false;
  }
  void keys(const QString &window, const QString &keys)
  {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
  }
  void click(const QString &window, QPoint at, int times = 1)
  {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
             QString::number(at.y())});
    xdotool(
        {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("1")});
  }

  QTemporaryDir home;
  std::unique_ptr<OwnDisplay> server;
  QProcess program;
  QString display;
};

TEST(VistrelLayout, BuildFolderAndInstalledTreeHoldTheProgramWithItsLibraries)
{
  EXPECT_TRUE(missingProgramFiles(SUITE_PROGRAM_DIR).isEmpty())
      << missingProgramFiles(SUITE_PROGRAM_DIR).join(", ").toStdString();
  QTemporaryDir prefix;
  QProcess install;
  install.start(QStringLiteral(SUITE_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(SUITE_BINARY_DIR), QStringLiteral("--prefix"),
                 prefix.path()});
  ASSERT_TRUE(install.waitForFinished(300000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  const QString installed = prefix.filePath(QStringLiteral("bin"));
  EXPECT_TRUE(missingProgramFiles(installed).isEmpty())
      << missingProgramFiles(installed).join(", ").toStdString();
  EXPECT_TRUE(QFileInfo::exists(installed + "/Demodata/cpt.xcpd"));
  for (const QString &name : kProgramFiles) {
    QTemporaryDir copy;
    for (const QString &other : kProgramFiles)
      if (other != name)
        ASSERT_TRUE(QFile::copy(QDir(installed).filePath(other), copy.filePath(other)));
    EXPECT_EQ(missingProgramFiles(copy.path()), QStringList{name});
  }
}

// GDAL comes with the CAD engine's exchange module at the first exchange: the program starts without
// loading it, and starts as well from a folder that lacks the module.
TEST_F(StartedVistrel, StartsWithoutGdalAndWithoutTheExchangeModule)
{
  QTemporaryDir folder;
  for (const QString &name : kProgramFiles)
    if (name != QLatin1String("CadGdal.so"))
      ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(name), folder.filePath(name)));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("ALLUSERSPROFILE"), home.filePath(QStringLiteral("shared")));
  program.setProcessEnvironment(env);
  program.start(folder.filePath(QStringLiteral("Vistrel")), {});
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  ASSERT_FALSE(windowNamed(QStringLiteral("Vistrel")).isEmpty()) << program.readAllStandardError().toStdString();
  QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_FALSE(mapped.contains("libgdal")) << "GDAL is loaded at the start";
  EXPECT_FALSE(mapped.contains("CadGdal")) << "the exchange module is loaded at the start";
  EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(StartedVistrel, ShowsTheDemodataOpensAFolderSavesHandsOverAndKeepsTheFolder)
{
  const QString folder = home.filePath(QStringLiteral("tests"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), folder + "/cpt.gef"));
  ASSERT_TRUE(QFile::copy(testData(u"/real/bro/example.xml"), folder + "/bro.xml"));

  // The stand-in of the interpretation program takes what is handed over and accepts it.
  QStringList handedOver;
  progmsg::MessageListener standIn;
  standIn.handler = [&](progmsg::Connection &, const progmsg::Frame &frame) -> qint64 {
    if (frame.hasCopyData)
      handedOver << frame.copyData.text();
    return 0;
  };
  QString error;
  ASSERT_TRUE(standIn.listen(QStringLiteral("TPENTARAF"), &error)) << error.toStdString();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.insert(QStringLiteral("ALLUSERSPROFILE"), home.filePath(QStringLiteral("shared")));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(SUITE_PROGRAM_DIR "/Vistrel"), {});
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  const QString window = windowNamed(QStringLiteral("Vistrel"));
  ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();

  // The first start shows the demonstration tests: tiles of the program's own format (the chosen
  // one is veiled by the selection and not counted).
  const QRgb ownFormat = qRgb(0x00, 0x80, 0x00), gefAndBro = qRgb(0x00, 0x00, 0xFF);
  EXPECT_TRUE(until(window, [&](const QImage &s) { return tilesOfColour(s, ownFormat).size() >= 2; }))
      << "no demonstration tiles";

  keys(window, QStringLiteral("ctrl+o"));
  const QString dialog = windowNamed(QStringLiteral("Select directory"));
  ASSERT_FALSE(dialog.isEmpty());
  xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), folder});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  // Two tiles of the two formats' colour: the chosen first one and the other.
  ASSERT_TRUE(until(window, [&](const QImage &s) {
    return tilesOfColour(s, gefAndBro).size() == 1 && tilesOfColour(s, ownFormat).empty();
  })) << "the two tests' tiles did not come";

  // The header panel's save of the GEF test writes the program's own file beside it. Which of the
  // two tiles is the GEF is found by saving: the chosen tile is always the one not seen.
  const QString saved = folder + "/cpt.xcpd";
  QPoint gefTile;
  for (int attempt = 0; attempt < 2 && !QFileInfo::exists(saved); ++attempt) {
    const std::vector<QPoint> seen = tilesOfColour(shot(window), gefAndBro);
    ASSERT_FALSE(seen.empty());
    const QString other = folder + "/bro.xcpd";
    const bool otherBefore = QFileInfo::exists(other);
    click(window, seen.front());
    keys(window, QStringLiteral("alt+s"));
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(saved) && QFileInfo::exists(other) == otherBefore && !deadline.hasExpired() &&
           program.state() == QProcess::Running)
      program.waitForFinished(100);
    if (QFileInfo::exists(saved))
      gefTile = seen.front();
  }
  ASSERT_TRUE(QFileInfo::exists(saved));
  TDaneSondowania gef, xcpd;
  QString where;
  ASSERT_TRUE(LoadTestFile(gef, ffNone, folder + "/cpt.gef", false, where, TLoadVariant::Browser));
  ASSERT_TRUE(LoadTestFile(xcpd, ffNone, saved, false, where, TLoadVariant::Browser));
  EXPECT_EQ(xcpd.Count(), gef.Count());
  EXPECT_GT(xcpd.Count(), 0);

  // A double click hands the test's full name to the interpretation program.
  click(window, gefTile, 2);
  QDeadlineTimer deadline(30000);
  while (handedOver.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    program.waitForFinished(20);
  }
  ASSERT_EQ(handedOver.size(), 1);
  EXPECT_EQ(QDir::cleanPath(handedOver.front()), QDir::cleanPath(folder + "/cpt.gef"));

  // Closing keeps the folder for the next start.
  keys(window, QStringLiteral("ctrl+x"));
  ASSERT_TRUE(program.waitForFinished(30000));
  const IniFile ini(home.filePath(QStringLiteral("shared/Kestrand/Pentara/Vistrel/Config/Vistr.ini")));
  EXPECT_EQ(QDir::cleanPath(ini.readString(QStringLiteral("General"), QStringLiteral("LastDir"))),
            QDir::cleanPath(folder));
}

} // namespace
