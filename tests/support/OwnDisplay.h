#pragma once
// An X server of a test's own and the tools that drive a started program on it: xdotool for keys,
// clicks and window lookup, xwd for what a window shows.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstring>
#include <dlfcn.h>

inline bool haveTool(const QString &name)
{
  QProcess p;
  p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v ") + name});
  return p.waitForFinished(5000) && p.exitCode() == 0;
}

// Polls until the condition holds; false when it did not within the time.
template <typename F> inline bool waitFor(F condition, int ms = 20000)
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

// Kills the started program at the end of a test that did not end it.
struct ProgramEnder {
  QProcess &p;
  ~ProgramEnder()
  {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
  }
};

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
  void click(qulonglong w, int x, int y) const
  {
    run({"mousemove", "--sync", "--window", QString::number(w), QString::number(x), QString::number(y)});
    QThread::msleep(200);
    run({"click", "1"});
    QThread::msleep(300);
  }
  // A click in the middle of a place on the screen.
  void click(const QRect &place) const
  {
    run({"mousemove", "--sync", QString::number(place.center().x()), QString::number(place.center().y())});
    run({"click", "1"});
  }
  // Where the window's top left corner is on the screen: what turns a place the driver inside the
  // program logged into one on the window's own picture.
  QPoint origin(qulonglong w) const
  {
    QPoint corner(-1, -1);
    for (const QString &line :
         run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(w)})
             .split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String("X=")))
        corner.setX(line.mid(2).toInt());
      else if (line.startsWith(QLatin1String("Y=")))
        corner.setY(line.mid(2).toInt());
    }
    return corner;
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

// What the driver preloaded into a started program (tests/support/ProgramDriver.cpp) logs.
class DriverLog
{
public:
  explicit DriverLog(const QString &file) : m_file(file) {}
  QString file() const { return m_file; }
  // The n-th (from 1) line matching the whole pattern, with its captures, once it is there; empty
  // when it did not come within the time.
  QStringList line(const QString &pattern, int n = 1, int ms = 20000) const
  {
    const QRegularExpression whole(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                   QRegularExpression::MultilineOption);
    QStringList captures;
    waitFor(
        [&] {
          QFile f(m_file);
          if (!f.open(QIODevice::ReadOnly))
            return false;
          auto matches = whole.globalMatch(QString::fromUtf8(f.readAll()));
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
  // Where on the screen the driver found what a "where", "entry" or "place" step looked for.
  QRect place(const QString &what, int n = 1) const
  {
    const QStringList c = line(QStringLiteral("at ") + QRegularExpression::escape(what) +
                                   QStringLiteral(": (-?\\d+) (-?\\d+) (\\d+) (\\d+)"),
                               n);
    return c.size() == 5 ? QRect(c[1].toInt(), c[2].toInt(), c[3].toInt(), c[4].toInt()) : QRect();
  }
  QString text() const
  {
    QFile f(m_file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

private:
  QString m_file;
};

// Pixels that are neither grey nor the blues of a selection: what soil colours give.
inline int colouredPixels(const QImage &image)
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
