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

// libX11, reached when a test needs it: the tests link no X library of their own.
struct X11Calls {
  using OpenFn = void *(*)(const char *);
  using AtomFn = unsigned long (*)(void *, const char *, int);
  using SendFn = int (*)(void *, unsigned long, int, long, void *);
  using SimpleFn = int (*)(void *);
  using AttributesFn = int (*)(void *, unsigned long, void *);
  using ErrorHandler = int (*)(void *, void *);
  using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);
  OpenFn open = nullptr;
  AtomFn atom = nullptr;
  SendFn send = nullptr;
  SimpleFn flush = nullptr;
  SimpleFn close = nullptr;
  AttributesFn attributes = nullptr;
  bool ok() const { return open && atom && send && flush && close && attributes; }

  static const X11Calls &get()
  {
    static const X11Calls calls = [] {
      X11Calls c;
      if (void *x11 = dlopen("libX11.so.6", RTLD_NOW)) {
        c.open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
        c.atom = reinterpret_cast<AtomFn>(dlsym(x11, "XInternAtom"));
        c.send = reinterpret_cast<SendFn>(dlsym(x11, "XSendEvent"));
        c.flush = reinterpret_cast<SimpleFn>(dlsym(x11, "XFlush"));
        c.close = reinterpret_cast<SimpleFn>(dlsym(x11, "XCloseDisplay"));
        c.attributes = reinterpret_cast<AttributesFn>(dlsym(x11, "XGetWindowAttributes"));
        // A window that went away answers with an error, which by default ends the process.
        if (auto set = reinterpret_cast<SetErrorHandlerFn>(dlsym(x11, "XSetErrorHandler")))
          set([](void *, void *) { return 0; });
      }
      return c;
    }();
    return calls;
  }
};

// An X server of the test's own; the display number comes back through -displayfd, so tests running
// at once never share one. The server runs with -noreset: without it, each time its last client
// went (a tool that had done its work, a program between two starts) it reset, and a client that
// connected in that moment was refused ("could not connect to display"), which a loaded machine
// made happen now and then.
class OwnDisplay
{
public:
  explicit OwnDisplay(const QString &folder, const QString &screen = QStringLiteral("1600x1200x24"))
  {
    const QString numberFile = QDir(folder).filePath(QStringLiteral("display"));
    m_server.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec Xvfb -displayfd 3 -noreset -screen 0 %2 -nolisten tcp 3>'%1'")
                        .arg(numberFile, screen)});
    if (!m_server.waitForStarted(30000))
      return;
    // The server writes its number, a whole line, once it listens; on a loaded machine that may
    // take long. A server that ended gives none.
    QElapsedTimer timer;
    timer.start();
    while (m_display.isEmpty() && timer.elapsed() < 120000) {
      QFile f(numberFile);
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray line = f.readAll();
        if (line.endsWith('\n'))
          m_display = QString::fromLatin1(line).trimmed();
      }
      if (m_display.isEmpty() && m_server.waitForFinished(100))
        return;
    }
    // Then a client of ours is taken, as the program's first connection must be.
    if (!m_display.isEmpty() && !waitFor([&] { return connects(); }, 60000))
      m_display.clear();
  }
  ~OwnDisplay()
  {
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
      m_server.kill();
    m_server.waitForFinished(5000);
  }
  OwnDisplay(const OwnDisplay &) = delete;
  OwnDisplay &operator=(const OwnDisplay &) = delete;
  QString name() const { return QStringLiteral(":") + m_display; }
  bool ok() const { return !m_display.isEmpty(); }

private:
  bool connects() const
  {
    const X11Calls &x = X11Calls::get();
    if (!x.ok())
      return true; // nothing to try with; the program's own start will tell
    void *dpy = x.open(name().toLatin1().constData());
    if (!dpy)
      return false;
    x.close(dpy);
    return true;
  }

  QProcess m_server;
  QString m_display;
};

// A window dump of xwd (a 32-bit ZPixmap: a big-endian header, a colour map, then the rows) as a
// picture; a null picture for anything else.
inline QImage readXwd(const QByteArray &data)
{
  if (data.size() < 100)
    return {};
  auto field = [&](int i) {
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + 4 * i;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
  };
  const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
  const qint64 start = qint64(headerSize) + qint64(colours) * 12;
  if (bitsPerPixel != 32 || width == 0 || height == 0 || qint64(bytesPerLine) < qint64(width) * 4 ||
      start + qint64(bytesPerLine) * height > data.size())
    return {};
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (quint32 y = 0; y < height; ++y) {
    const auto *row =
        reinterpret_cast<const unsigned char *>(data.constData()) + start + qint64(y) * bytesPerLine;
    for (quint32 x = 0; x < width; ++x) {
      const unsigned char *p = row + 4 * x;
      image.setPixel(int(x), int(y), byteOrder == 0 ? qRgb(p[2], p[1], p[0]) : qRgb(p[1], p[2], p[3]));
    }
  }
  return image;
}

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
  // Keys and clicks then wait until the program has handled them: behind each the driver in the
  // program (its log) is sent a mark, which it logs once everything before it has run. Without a
  // log to follow they do not wait.
  void follow(const DriverLog &log) { m_log = &log; }
  void focus(qulonglong w) const { run({"windowfocus", "--sync", QString::number(w)}); }
  void keys(qulonglong w, const QStringList &keys) const
  {
    focus(w);
    for (const QString &k : keys) {
      run({"key", "--clearmodifiers", k});
      settle(w);
    }
  }
  void type(qulonglong w, const QString &text) const
  {
    focus(w);
    run({"type", "--delay", "20", text});
    settle(w);
  }
  void click(qulonglong w, int x, int y) const
  {
    run({"mousemove", "--sync", "--window", QString::number(w), QString::number(x), QString::number(y)});
    settle(w);
    run({"click", "1"});
    settle(w);
  }
  // A click in the middle of a place on the screen.
  void click(const QRect &place) const
  {
    run({"mousemove", "--sync", QString::number(place.center().x()), QString::number(place.center().y())});
    run({"click", "1"});
    settle(windowUnderPointer());
  }
  // The top window under the pointer, where keys then go.
  qulonglong windowUnderPointer() const
  {
    for (const QString &line : run({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).split(u'\n'))
      if (line.startsWith(QLatin1String("WINDOW=")))
        return line.mid(7).toULongLong();
    return 0;
  }
  // Waits until the program came to what was given to the window before now, or the window is gone.
  void settle(qulonglong w) const
  {
    if (!m_log || !w)
      return;
    const int n = ++m_marks;
    if (!sendMark(w, n))
      return;
    waitFor([&] { return !m_log->line(QStringLiteral("mark %1").arg(n), 1, 0).isEmpty() || !exists(w); });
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
    return clientMessage(w, "WM_PROTOCOLS", 0, 0 /* CurrentTime */, "WM_DELETE_WINDOW");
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
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? readXwd(f.readAll()) : QImage();
  }

private:
  // A client message the driver knows by its second word ("SUIT") and logs by its first.
  bool sendMark(qulonglong w, int n) const { return clientMessage(w, "_SUITE_DRIVER_MARK", n, 0x53554954); }
  // A client message of that type to the window; firstAtom, when given, is the first word instead.
  bool clientMessage(qulonglong w, const char *type, long first, long second,
                     const char *firstAtom = nullptr) const
  {
    const X11Calls &x = X11Calls::get();
    void *dpy = x.ok() ? x.open(m_display.toLatin1().constData()) : nullptr;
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
    event.message_type = x.atom(dpy, type, 0);
    event.format = 32;
    event.data[0] = firstAtom ? long(x.atom(dpy, firstAtom, 0)) : first;
    event.data[1] = second;
    // XEvent is a union of 24 longs; the message sits at its start.
    long whole[24] = {};
    std::memcpy(whole, &event, sizeof(event));
    const bool sent = x.send(dpy, w, 0, 0, whole) != 0;
    x.flush(dpy);
    x.close(dpy);
    return sent;
  }
  bool exists(qulonglong w) const
  {
    const X11Calls &x = X11Calls::get();
    void *dpy = x.ok() ? x.open(m_display.toLatin1().constData()) : nullptr;
    if (!dpy)
      return false;
    alignas(8) unsigned char attributes[512] = {}; // XWindowAttributes is smaller
    const bool found = x.attributes(dpy, w, attributes) != 0;
    x.close(dpy);
    return found;
  }

  QString m_display;
  const DriverLog *m_log = nullptr;
  mutable int m_marks = 0;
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
