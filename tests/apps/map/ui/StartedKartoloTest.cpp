// The real program file as its users start it: from the build's program folder, on an X display of
// the test's own, with a fresh all-users folder and no database, driven only by keys and clicks.
#include "KartoloUiWorld.h"

#include "CadFrame.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstring>
#include <dlfcn.h>

namespace
{
bool haveTool(const QString &name)
{
  QProcess p;
  p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v ") + name});
  return p.waitForFinished(5000) && p.exitCode() == 0;
}

// Polls until the condition holds; false when it did not within the time.
template <typename F> bool waitFor(F condition, int ms = 20000)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms)
      return false;
    QThread::msleep(100);
  }
  return true;
}

// An X server of the test's own; the display number comes back through -displayfd.
class OwnDisplay
{
public:
  OwnDisplay(const QString &folder)
  {
    const QString numberFile = QDir(folder).filePath(QStringLiteral("display"));
    m_server.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp "
                                              "3>'%1'")
                                   .arg(numberFile)});
    waitFor([&] {
      QFile f(numberFile);
      if (!f.open(QIODevice::ReadOnly))
        return false;
      m_display = QString::fromLatin1(f.readAll()).trimmed();
      return !m_display.isEmpty();
    });
  }
  ~OwnDisplay()
  {
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
      m_server.kill();
    m_server.waitForFinished(5000);
  }
  QString name() const { return QStringLiteral(":") + m_display; }
  bool ok() const { return !m_display.isEmpty(); }

private:
  QProcess m_server;
  QString m_display;
};

class Xdo
{
public:
  explicit Xdo(const QString &display) : m_display(display) {}
  QString run(const QStringList &arguments, int ms = 20000) const
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(ms);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  // The first visible window whose name matches, 0 while there is none.
  qulonglong window(const QString &pattern) const
  {
    return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .split(QLatin1Char('\n'))
        .value(0)
        .toULongLong();
  }
  qulonglong waitWindow(const QString &pattern) const
  {
    qulonglong id = 0;
    waitFor([&] { return (id = window(pattern)) != 0; });
    return id;
  }
  void focus(qulonglong w) const { run({"windowfocus", "--sync", QString::number(w)}); }
  void keys(qulonglong w, const QStringList &keys) const
  {
    focus(w);
    for (const QString &k : keys) {
      run({"key", "--clearmodifiers", k});
      QThread::msleep(250);
    }
  }
  void type(qulonglong w, const QString &text) const
  {
    focus(w);
    run({"type", "--delay", "20", text});
  }
  // A click in the middle of a place on the screen.
  void click(const QRect &place) const
  {
    run({"mousemove", "--sync", QString::number(place.center().x()), QString::number(place.center().y())});
    run({"click", "1"});
  }
  // Asks the window to close, as a window manager's close button does.
  bool askClose(qulonglong w) const
  {
    void *x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
      return false;
    using OpenFn = void *(*)(const char *);
    using AtomFn = unsigned long (*)(void *, const char *, int);
    using SendFn = int (*)(void *, unsigned long, int, long, void *);
    using SimpleFn = int (*)(void *);
    auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
    auto atom = reinterpret_cast<AtomFn>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<SendFn>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<SimpleFn>(dlsym(x11, "XFlush"));
    auto close = reinterpret_cast<SimpleFn>(dlsym(x11, "XCloseDisplay"));
    void *dpy = open ? open(m_display.toLatin1().constData()) : nullptr;
    if (!dpy)
      return false;
    // XClientMessageEvent on 64-bit: type, serial, send_event, display, window, message_type,
    // format, data.
    struct {
      int type;
      unsigned long serial;
      int send_event;
      void *display;
      unsigned long window;
      unsigned long message_type;
      int format;
      long data[5];
    } event{};
    event.type = 33; // ClientMessage
    event.display = dpy;
    event.window = w;
    event.message_type = atom(dpy, "WM_PROTOCOLS", 0);
    event.format = 32;
    event.data[0] = long(atom(dpy, "WM_DELETE_WINDOW", 0));
    event.data[1] = 0; // CurrentTime
    // XEvent is a union of 24 longs; the message sits at its start.
    long whole[24] = {};
    std::memcpy(whole, &event, sizeof(event));
    send(dpy, w, 0, 0, whole);
    flush(dpy);
    close(dpy);
    return true;
  }
  // The window's pixels through xwd.
  QImage shot(qulonglong w, const QString &file) const
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xwd"), {QStringLiteral("-id"), QString::number(w), QStringLiteral("-out"), file});
    p.waitForFinished(20000);
    return readXwd(file);
  }

private:
  // A 24-bit ZPixmap dump as xwd writes it: a big-endian header, a colour map, then the rows.
  static QImage readXwd(const QString &file)
  {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    const QByteArray d = f.readAll();
    if (d.size() < 100)
      return {};
    auto field = [&](int i) {
      const auto *p = reinterpret_cast<const unsigned char *>(d.constData()) + 4 * i;
      return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    };
    const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                  bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    const qsizetype start = qsizetype(headerSize) + qsizetype(colours) * 12;
    if (bitsPerPixel != 32 || start + qsizetype(bytesPerLine) * height > d.size())
      return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y)
      for (quint32 x = 0; x < width; ++x) {
        const auto *p =
            reinterpret_cast<const unsigned char *>(d.constData()) + start + y * bytesPerLine + 4 * x;
        const quint32 v = byteOrder == 0
                              ? (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0])
                              : (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]);
        image.setPixel(int(x), int(y), 0xFF000000u | (v & 0xFFFFFFu));
      }
    return image;
  }
  QString m_display;
};

// What the driver inside the program logs: the n-th (from 1) line matching the pattern, with its
// captures, once it is there.
QStringList driverLine(const QString &log, const QString &pattern, int n = 1, int ms = 20000)
{
  const QRegularExpression line(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                QRegularExpression::MultilineOption);
  QStringList captures;
  waitFor(
      [&] {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
          return false;
        auto matches = line.globalMatch(QString::fromUtf8(f.readAll()));
        for (int i = 1; matches.hasNext(); ++i) {
          const QRegularExpressionMatch m = matches.next();
          if (i == n) {
            captures = m.capturedTexts();
            return true;
          }
        }
        return false;
      },
      ms);
  return captures;
}

// Where on the screen the driver found what the step "where" or "entry" looked for.
QRect placeOf(const QString &log, const QString &what, int n = 1)
{
  const QStringList c = driverLine(log,
                                   QStringLiteral("at ") + QRegularExpression::escape(what) +
                                       QStringLiteral(": (-?\\d+) (-?\\d+) (\\d+) (\\d+)"),
                                   n);
  return c.size() == 5 ? QRect(c[1].toInt(), c[2].toInt(), c[3].toInt(), c[4].toInt()) : QRect();
}

// Pixels that are neither grey nor the blues of a selection: what soil colours give.
int colouredPixels(const QImage &image)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.hsvSaturation() > 80 && c.value() > 60 && (c.hue() < 180 || c.hue() > 260))
        ++count;
    }
  return count;
}
} // namespace

class StartedKartoloTest : public KartoloUiWorld
{
};

TEST_F(StartedKartoloTest, ProgramFolderHoldsWhatItLoads)
{
  const QDir folder(QStringLiteral(SUITE_PROGRAM_DIR));
  for (const char *name : {"Kartolo", "Zonaril.so", "BrevandCommon.so", "acad.lin"})
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QLatin1String(name)))) << name;

  // The same stand together in an installed tree: the install rules lay them all out in bin/.
  const QString list = dir.filePath(QStringLiteral("installed.files"));
  QProcess lister;
  lister.start(QStringLiteral(SUITE_CMAKE_COMMAND),
               {QStringLiteral("-DSUITE_BINARY_DIR=" SUITE_BINARY_DIR),
                QStringLiteral("-DSUITE_LIST_FILE=") + list, QStringLiteral("-P"),
                QStringLiteral(SUITE_SOURCE_DIR "/cmake/InstallList.cmake")});
  ASSERT_TRUE(lister.waitForFinished(120000));
  ASSERT_EQ(lister.exitCode(), 0) << lister.readAllStandardError().toStdString();
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList installed = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const char *name : {"Kartolo", "Zonaril.so", "BrevandCommon.so", "acad.lin"})
    EXPECT_TRUE(installed.contains(QLatin1String(name))) << name << " is not installed beside the program";
}

TEST_F(StartedKartoloTest, OpensSavesAndAsksAtTheEnd)
{
  if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")) ||
      !haveTool(QStringLiteral("xwd")))
    GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";

  // The document of the end-to-end run, in a folder among other files.
  const QString docs = dir.filePath(QStringLiteral("docs"));
  QDir().mkpath(docs);
  start();
  TfrmCross *made = openCross();
  generate(*made);
  const QString document = QDir(docs).filePath(QStringLiteral("section.kartolo"));
  ASSERT_TRUE(made->SaveToFile(document));
  const auto sectionInventory = DrawingInventory(made->frmCross->frmCAD->hDwg);
  stop();
  PlanHoles.Holes.clear();
  write(QStringLiteral("docs/notes.txt"), "not a section");
  write(QStringLiteral("docs/hole.b03"), UiSoilBarFile("X", 0, 0, 1));
  write(QStringLiteral("docs/section.kartolo.bak"), "old");

  OwnDisplay display(dir.path());
  ASSERT_TRUE(display.ok());
  Xdo xdo(display.name());
  const QString home = dir.filePath(QStringLiteral("home")), allUsers = dir.filePath(QStringLiteral("fresh"));
  QDir().mkpath(home);
  QDir().mkpath(allUsers);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display.name());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("ALLUSERSPROFILE"), allUsers);
  env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(SUITE_FONTCONFIG_FILE));
  // The driver only looks: it tells where the menu, the tab and the listed entry are, and when the
  // menu is open, while every key and click still comes from outside.
  const QString driverLog = dir.filePath(QStringLiteral("driver.log"));
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SUITE_PROGRAM_DRIVER));
  env.insert(QStringLiteral("SUITE_DRIVE_LOG"), driverLog);
  env.insert(QStringLiteral("SUITE_DRIVE_Kartolo"),
             QStringLiteral("where Cross-Section\nmenu Cross-Section\nentry treeView "
                            "section.kartolo\ncurrent treeView section.kartolo\n"
                            "where pages/Settings\nwhere Cross-Section\nmenu Cross-Section\n"));
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(QStringLiteral("Kartolo")), {});
  ASSERT_TRUE(program.waitForStarted());
  struct Ender {
    QProcess &p;
    ~Ender()
    {
      if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
      }
    }
  } ender{program};

  const qulonglong main = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(main, 0u);
  // The start wrote the suite's pattern file from the resource library.
  const QString pat = QDir(allUsers).filePath(QStringLiteral("Kestrand/Pentara/KestrandHatch.pat"));
  ASSERT_TRUE(waitFor([&] { return QFileInfo(pat).size() > 0; }));
  {
    QFile f(pat);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll())
                  .count(QRegularExpression(QStringLiteral("^\\*"), QRegularExpression::MultilineOption)),
              128);
  }

  // "&Main", "Cross-Section...".
  xdo.keys(main, {QStringLiteral("alt+m"), QStringLiteral("Down"), QStringLiteral("Return")});
  ASSERT_NE(xdo.waitWindow(QStringLiteral("^Kartolo - \\[Cross-Section\\]$")), 0u);
  // The window's own menu "Cross-Section", then "&Open file".
  const QRect menu = placeOf(driverLog, QStringLiteral("Cross-Section"));
  ASSERT_FALSE(menu.isEmpty()) << "the cross-section window's menu bar is not shown";
  xdo.click(menu);
  ASSERT_FALSE(driverLine(driverLog, QStringLiteral("done: menu Cross-Section")).isEmpty());
  xdo.keys(main, {QStringLiteral("o")});
  const qulonglong open = xdo.waitWindow(QStringLiteral("^Open Cross-Section$"));
  ASSERT_NE(open, 0u);
  xdo.type(open, docs + QLatin1Char('/'));
  xdo.keys(open, {QStringLiteral("Return")});
  // The folder lists the document alone; a double click on its entry opens it.
  const QRect entry = placeOf(driverLog, QStringLiteral("section.kartolo"));
  ASSERT_FALSE(entry.isEmpty()) << "the document is not listed; the driver logged:\n"
                                <<
      [&] {
        QFile f(driverLog);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
      }();
  EXPECT_EQ(driverLine(driverLog, QStringLiteral("entries of treeView: (\\d+)")).value(1), "1");
  // A click may first have to close the completion list that typing the folder opened.
  bool chosen = false;
  for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
    xdo.click(entry);
    chosen =
        !driverLine(driverLog, QStringLiteral("done: current treeView section.kartolo"), 1, 3000).isEmpty();
  }
  ASSERT_TRUE(chosen) << "the listed entry could not be chosen";
  xdo.keys(open, {QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&] { return xdo.window(QStringLiteral("^Open Cross-Section$")) == 0; }));

  QImage shot;
  ASSERT_TRUE(waitFor(
      [&] {
        shot = xdo.shot(main, dir.filePath(QStringLiteral("section.xwd")));
        return !shot.isNull() && colouredPixels(shot) > 200;
      },
      20000))
      << "the section's columns in soil colours";
  shot.save(dir.filePath(QStringLiteral("section.png")));

  // Back on the plan page, "Save file as ..." to a copy.
  const QRect planTab = placeOf(driverLog, QStringLiteral("pages/Settings"));
  ASSERT_FALSE(planTab.isEmpty());
  xdo.click(planTab);
  const QRect menuAgain = placeOf(driverLog, QStringLiteral("Cross-Section"), 2);
  ASSERT_FALSE(menuAgain.isEmpty());
  xdo.click(menuAgain);
  ASSERT_FALSE(driverLine(driverLog, QStringLiteral("done: menu Cross-Section"), 2).isEmpty());
  xdo.keys(main, {QStringLiteral("Up"), QStringLiteral("Return")});
  const qulonglong save = xdo.waitWindow(QStringLiteral("^Save Cross-Section$"));
  ASSERT_NE(save, 0u);
  const QString copy = QDir(docs).filePath(QStringLiteral("copy.kartolo"));
  xdo.type(save, copy);
  xdo.keys(save, {QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&] { return QFileInfo(copy).size() > 0; }));

  // Closing the main window asks about the section; No ends the program.
  ASSERT_TRUE(xdo.askClose(main));
  const qulonglong question = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(question, 0u);
  ASSERT_NE(question, main) << "the question is a window of its own";
  xdo.keys(question, {QStringLiteral("n")});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(
      QFileInfo::exists(QDir(allUsers).filePath(QStringLiteral("Kestrand/Pentara/Kartolo/cadcfg.cfg"))));

  // The copy reads headless as the original did.
  start();
  TfrmCross *reader = openCross();
  EXPECT_EQ(reader->LoadFromFile(copy), 0);
  EXPECT_EQ(DrawingInventory(reader->frmCross->frmCAD->hDwg), sectionInventory);
}
