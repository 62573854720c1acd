#pragma once
// The interpretation program's part in the messages of other programs: the test browser asks it to
// open a file (WM_COPYDATA), any program may ask for its main window (WM_USER+150), and the field
// acquisition program drives the live test with its commands (WM_USER+100), handing the readings
// over in shared memory. Everything runs on the main thread between other events.
#include "MessageLink.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>

class TDaneSondowania;
class TGraphWindowsList;
class TInterpretationShell;

constexpr quint32 WM_LINK_COMMAND = progmsg::WM_USER + 100;    // 1124
constexpr quint32 WM_GET_MAIN_HANDLE = progmsg::WM_USER + 150; // 1174
constexpr qint64 LinkAcknowledged = 100;
constexpr qint64 LinkDataProcessed = 11;

struct TLinkHooks {
  // A modal dialog or a message box is open.
  std::function<bool()> ModalOpen;
  // A form besides the main form exists, shown or hidden.
  std::function<bool()> OtherFormExists;
  // Command 6: the Macros menu's "M8 - interpretation online" on.
  std::function<void()> EnableOnlineMacro;
  // Another program of the suite asks for the main window in front (the browser's "Run module").
  std::function<void()> RaiseWindow;
};

class TLiveLink
{
public:
  explicit TLiveLink(TInterpretationShell &shell);
  ~TLiveLink();
  TLiveLink(const TLiveLink &) = delete;
  TLiveLink &operator=(const TLiveLink &) = delete;

  TLinkHooks Hooks;
  qint64 MainWindowHandle = 0;
  bool LinkPaused = false;
  // The acquisition program's window, looked for when its connection no longer works.
  QString PeerWindowClass = QStringLiteral("TRejForm");
  // Sent in the handshake; the program's own path unless set.
  QString ProgramPath;

  // Takes the messages of windowClass; false with the reason when that is not possible.
  bool Listen(const QString &windowClass = QStringLiteral("TPENTARAF"), QString *error = nullptr);
  // Whether the acquisition program has announced itself (command 1).
  bool Linked() const { return m_linked; }

  // One incoming message; the return value is the message's result.
  qint64 HandleMessage(progmsg::Connection &from, const progmsg::Frame &frame);
  // 0 when accepted (whether or not a file was opened), 1 while another form exists.
  qint64 WMCopyData(const progmsg::CopyData &data);
  qint64 WMGetMainHandle() const { return MainWindowHandle; }
  void WMLinkCommand(progmsg::Connection &from, qint64 lParam);

  // Commands 9, 7 and 4 on the current test: true when the segment existed and was read.
  bool ReadLinkChannels();
  bool ReadLinkHeader();
  bool ReadLinkLiveData();
  // The two halves of command 4 around the new readings: the test made ready for them, and the
  // derived channels, macros, classification and evaluations on the readings it holds.
  void PrepareLiveTest();
  void RecalculateLiveTest();

  // A modal dialog or message box closed: the commands held back while it was open run in order.
  void ModalClosed();
  // Ctrl+P.
  void TogglePause() { LinkPaused = !LinkPaused; }
  // Space: asks the acquisition program to bring its window to the front; nothing before it has
  // announced itself. False (after the message) when it cannot be reached.
  bool RaisePeerWindow();

private:
  void runCommand(int command, const std::shared_ptr<progmsg::Connection> &from);
  std::shared_ptr<progmsg::Connection> replyTarget(const std::shared_ptr<progmsg::Connection> &from) const;
  void acknowledge(const std::shared_ptr<progmsg::Connection> &to);
  void postReply(const std::shared_ptr<progmsg::Connection> &to, qint64 lParam);
  void handshake(progmsg::Connection &from);
  bool modalOpen() const { return Hooks.ModalOpen && Hooks.ModalOpen(); }

  struct TQueuedCommand {
    int Command;
    std::weak_ptr<progmsg::Connection> From;
  };

  TInterpretationShell &m_shell;
  progmsg::MessageListener m_listener;
  std::weak_ptr<progmsg::Connection> m_linkWindow;
  std::shared_ptr<progmsg::Connection> m_foundWindow; // a connection of our own to the peer
  bool m_linked = false;
  std::deque<TQueuedCommand> m_queued;
  bool m_draining = false;
  QByteArray m_dataCopy; // kept, so a block of every reading does not allocate anew
  bool m_correctionFailureReported = false;
};

// Every series of graph windows 1..5 whose channel (1..500) the test lacks is switched off (-1), so
// the pages draw no empty series.
void ClearMissingGraphChannels(TGraphWindowsList &graphs, const TDaneSondowania &test);

// The live test's name.
inline const QString LiveTestName = QStringLiteral("Strakon live data");
