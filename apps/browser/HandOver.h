#pragma once
// Handing a test to the interpretation program, starting the suite's other programs from the
// browser's folder, and the browser's own part in the programs' messages.
#include "BrowserTests.h"
#include "MessageLink.h"

#include <QString>

#include <functional>

struct TProgramLauncher;

struct THandOverContext {
  QString ProgramFolder; // ending with "/"
  QString IniFile;       // the interpretation program's INI file
  TProgramLauncher *Launcher = nullptr;
  QString WindowClass = QStringLiteral("TPENTARAF");
  int TimeoutMs = progmsg::DefaultWaitMs;
};
// The program folder, the INI file and the launcher of the running program.
THandOverContext DefaultHandOverContext();

// Busy: no reply in time, but the program answers meanwhile: it is asking its user a question and
// takes the test over once that is answered.
enum class THandOverResult { NotInstalled, Sent, Refused, Busy, NoAnswer, Started, StartFailed };

// The index "Open" sends: from a tile, a test of a multi-test file sends its place in that file;
// otherwise (and always from the map) the test's current test.
int HandOverIndex(const TBrowserTest &test, bool fromTile);
// Sends the file and index to the running interpretation program, or starts it with them. With
// reportRefusal (the tile list) a refusal is shown; no answer in time is always shown.
THandOverResult HandOverTest(const TBrowserTest &test, bool fromTile, const THandOverContext &context);

// "Run module" item k (0..4); false when nothing was started or raised.
bool RunAplication(int k, const THandOverContext &context);

// The browser's listener: WM_USER+150 answers the window handle and, with lParam 1, rescans with
// reloading; the raise message brings the window to the front.
class TBrowserListener
{
public:
  qint64 WindowHandle = 0;
  std::function<void()> Rescan;
  std::function<void()> Raise;

  bool Listen(const QString &windowClass = QStringLiteral("TVistr"), QString *error = nullptr);
  qint64 HandleMessage(const progmsg::Frame &frame);

private:
  progmsg::MessageListener m_listener;
};
