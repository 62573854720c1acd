/*
 * Passes a chosen test to the interpretation program and launches the suite's other programs.
 * HandOverTest first tries to reach a running window by message and, without a connection, starts
 * the executable with the same file and index as arguments. A context supplies the folder, INI
 * path, launcher, window class and timeout, so both routes work from one set of values. In the
 * other direction, TBrowserListener turns incoming messages into calls of its Rescan and Raise
 * callbacks.
 */
#include "HandOver.h"

#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "ProgramLauncher.h"
#include "SuitePrograms.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>

THandOverContext DefaultHandOverContext()
{
  THandOverContext context;
  context.ProgramFolder = ProgramFolder();
  context.IniFile = ProgramIniFilePath();
  context.Launcher = &ProgramLauncher();
  return context;
}

namespace
{

// A program that takes a file over may first ask its user a question (whether to save the test it
// shows) and answers the hand-over only then. While it asks, it still answers a message of another
// connection at once; a program that hangs answers none.
bool answersMeanwhile(const THandOverContext &context)
{
  const std::shared_ptr<progmsg::Connection> probe =
      progmsg::Connection::connectTo(context.WindowClass, context.TimeoutMs);
  // WM_USER+150 asks for the main window; every program of the suite answers it.
  return probe && probe->send(progmsg::PostedMessage{progmsg::WM_USER + 150, 0, 0}, context.TimeoutMs).has_value();
}

} // namespace

int HandOverIndex(const TBrowserTest &test, bool fromTile)
{
  if (fromTile && test.Test->Source == cptMultiFile)
    return test.Test->MultiFileNodeIndex;
  return test.Test->CurrentTest();
}

THandOverResult HandOverTest(const TBrowserTest &test, bool fromTile, const THandOverContext &context)
{
  const QString F = test.Test->FileName;
  const QString E = RunModulePath(context.ProgramFolder, BrowserRunModules()[0]);
  // This check comes before the connection attempt, so a missing executable ends in NotInstalled
  // even while a matching window is open.
  if (!QFileInfo(E).isFile())
    return THandOverResult::NotInstalled;
  const int n = HandOverIndex(test, fromTile);

  if (const std::shared_ptr<progmsg::Connection> peer =
          progmsg::Connection::connectTo(context.WindowClass, context.TimeoutMs)) {
    peer->post(progmsg::PostedMessage{progmsg::RaiseWindowMessage, progmsg::RaiseWindowActive, 0});
    progmsg::Frame frame;
    frame.message = {progmsg::WM_COPYDATA, 0, 0};
    frame.waits = true;
    frame.hasCopyData = true;
    // The index travels beside the path in one record. The size counts the bytes of UTF-16 text
    // with a closing zero: a path of 10 characters gives (10 + 1) * 2 = 22.
    frame.copyData = progmsg::CopyData::fromText(n, F, quint32((F.size() + 1) * 2));
    const std::optional<qint64> reply = peer->send(frame, context.TimeoutMs);
    if (!reply) {
      if (answersMeanwhile(context)) {
        ui::showMessage(QStringLiteral("The interpretation program is busy with a question. Answer it there to "
                                       "go on with the test handed over."));
        return THandOverResult::Busy;
      }
      ui::showError(QStringLiteral("The interpretation program does not answer."));
      return THandOverResult::NoAnswer;
    }
    // Only a reply of 1 counts as a refusal; another value that arrives in time, 0 included, is
    // taken as Sent.
    if (*reply == 1) {
      if (fromTile)
        ui::showError(QStringLiteral("Close all Interpretation module windows and try again"));
      return THandOverResult::Refused;
    }
    return THandOverResult::Sent;
  }

  const QString folder = QFileInfo(F).absolutePath() + u'/';
  // The folder is stored before the start, so the new process can already find it in the INI file.
  UpdateIniFile(context.IniFile, [&](IniFile &ini) {
    ini.writeString(QStringLiteral("Path"), QStringLiteral("CPTDataDir"), folder);
  });
  // Arguments travel as a list, never through a shell: a name with blanks or quotes arrives whole.
  const QStringList arguments{QStringLiteral("-f"), F, QStringLiteral("-t"), QString::number(n)};
  if (!context.Launcher || !context.Launcher->Start ||
      !context.Launcher->Start(E, arguments, context.ProgramFolder))
    return THandOverResult::StartFailed;
  return THandOverResult::Started;
}

bool RunAplication(int k, const THandOverContext &context)
{
  const TRunModules modules = BrowserRunModules();
  if (k < 0 || k >= int(modules.size()))
    return false;
  const TRunModule &module = modules[std::size_t(k)];
  const QString P = RunModulePath(context.ProgramFolder, module);
  if (!QFileInfo::exists(P)) {
    ui::showError(ModuleNotFoundText(module, QDir::toNativeSeparators(P)));
    return false;
  }
  TProgramLauncher *launcher = context.Launcher;
  if (!launcher)
    return false;
  // Item 1 is raised when it already has a window. If Activate is unset or returns false, the code
  // falls through to an ordinary start.
  if (k == 1 && launcher->Activate && launcher->Activate(QStringLiteral("TVistr")))
    return true;
  return launcher->Start && launcher->Start(P, {}, context.ProgramFolder);
}

bool TBrowserListener::Listen(const QString &windowClass, QString *error)
{
  // The handler keeps a pointer to this object, so the listener must stay at the same address once
  // Listen has been called.
  m_listener.handler = [this](progmsg::Connection &, const progmsg::Frame &frame) {
    return HandleMessage(frame);
  };
  return m_listener.listen(windowClass, error);
}

qint64 TBrowserListener::HandleMessage(const progmsg::Frame &frame)
{
  switch (frame.message.message) {
  case SettingsChangedMessage:
    // The callback returns before the handle is answered. The handle goes back for other lParam
    // values too, which makes the message usable as a plain query.
    if (frame.message.lParam == 1 && Rescan)
      Rescan();
    return WindowHandle;
  case progmsg::RaiseWindowMessage:
    if (frame.message.wParam == progmsg::RaiseWindowActive && Raise)
      Raise();
    return 0;
  default:
    return 0;
  }
}
