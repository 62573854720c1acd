/*
 * Serves the acquisition program: it receives messages, copies readings from shared memory into
 * the current test and recalculates the test after each block. Messages enter through
 * HandleMessage, and link commands go on to runCommand, either at once or through a queue while a
 * dialog is open. Reading live data follows a fixed path: check the block, reset the test, store
 * the readings, recalculate, tell the window. Channels must have been created by the channel
 * command beforehand, because a block fills only channels the test has. Replies prefer the
 * connection that made the handshake.
 */
#include "LiveLink.h"

#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ChannelShift.h"
#include "ClassifyTest.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "Eval.h"
#include "FileActions.h"
#include "GlobalObjects.h"
#include "GraphWindows.h"
#include "InterpretationRun.h"
#include "InterpretationShell.h"
#include "LinkSegments.h"
#include "ListaKlasyfikacji.h"
#include "LocalValues.h"
#include "Macro5IniSettings.h"
#include "NumberText.h"
#include "OnlineSettings.h"
#include "PorePressures.h"
#include "SharedSegment.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <exception>

namespace
{
constexpr int kLookForPeerMs = 1000;

// Commands that replace data a dialog may hold: held back while one is open.
bool heldWhileModal(int command)
{
  // These commands close the test, change its header, or replace its channels or readings.
  return command == 4 || command == 5 || command == 7 || command == 9;
}

} // namespace

TLiveLink::TLiveLink(TInterpretationShell &shell) : m_shell(shell)
{
  // The handler captures this object, so messages may be delivered only while it lives.
  m_listener.handler = [this](progmsg::Connection &from, const progmsg::Frame &frame) {
    return HandleMessage(from, frame);
  };
}

TLiveLink::~TLiveLink()
{
  // Ends the holding of segments in case the link goes away while a recording is still running.
  shmem::holdAttachments(false);
}

bool TLiveLink::Listen(const QString &windowClass, QString *error)
{
  return m_listener.listen(windowClass, error);
}

qint64 TLiveLink::HandleMessage(progmsg::Connection &from, const progmsg::Frame &frame)
{
  switch (frame.message.message) {
  case progmsg::WM_COPYDATA:
    return frame.hasCopyData ? WMCopyData(frame.copyData) : 0;
  case WM_GET_MAIN_HANDLE:
    return WMGetMainHandle();
  case WM_LINK_COMMAND:
    WMLinkCommand(from, frame.message.lParam);
    return 0;
  case progmsg::RaiseWindowMessage:
    if (frame.message.wParam == progmsg::RaiseWindowActive && Hooks.RaiseWindow)
      Hooks.RaiseWindow();
    return 0;
  default:
    return 0;
  }
}

// Opening a file for another program ------------------------------------------------------------

qint64 TLiveLink::WMCopyData(const progmsg::CopyData &data)
{
  // The value 1 goes back to the sender when another form is in the way; the current test is not
  // touched then.
  if (Hooks.OtherFormExists && Hooks.OtherFormExists())
    return 1;
  if (data.cbData == 0)
    return 0;
  const QString fileName = data.text();
  // A number outside the int range becomes -1, the value for no particular test, instead of being
  // cut to a wrong index.
  const int index = data.dwData >= INT_MIN && data.dwData <= INT_MAX ? int(data.dwData) : -1;
  // The file is checked before the current test is closed, so a wrong path does not cost the user
  // the open test. A cancelled save question also stops the opening.
  if (!fileName.isEmpty() && QFileInfo(fileName).isFile() && m_shell.FileCloseAndSave())
    m_shell.OpenTestFile(fileName, index);
  return 0;
}

// The acquisition program's commands -------------------------------------------------------------

void TLiveLink::WMLinkCommand(progmsg::Connection &from, qint64 lParam)
{
  // Checked in 64 bits before the cast, so a large value cannot wrap round into a valid command.
  if (lParam < 0 || lParam > 9)
    return;
  const int command = int(lParam);
  const std::shared_ptr<progmsg::Connection> sender = from.shared_from_this();
  // While paused, a data command is dropped and gets no reply; it is not kept for later.
  if (command == 4 && LinkPaused)
    return;
  // A waiting queue also holds new commands of this group back after the dialog has gone, so they
  // run in the order of arrival. The other commands run at once and may overtake them.
  if (heldWhileModal(command) && (modalOpen() || !m_queued.empty())) {
    // A run of 4s reads the newest block once.
    if (!(command == 4 && !m_queued.empty() && m_queued.back().Command == 4))
      m_queued.push_back({command, sender});
    return;
  }
  runCommand(command, sender);
}

void TLiveLink::ModalClosed()
{
  // Running a command can itself show a message and so lead back here; the outer loop then carries
  // on with the queue alone.
  if (m_draining)
    return;
  m_draining = true;
  // The dialog check is repeated for each command, since the one just run may have opened a
  // dialog. What remains waits for the next call.
  while (!m_queued.empty() && !modalOpen()) {
    // Copied and removed before it runs, because running it may add to the queue.
    const TQueuedCommand next = m_queued.front();
    m_queued.pop_front();
    // The queue does not keep a connection alive. For a sender that has gone, the command still
    // runs with a null pointer, and the replies go to another known window or nowhere.
    runCommand(next.Command, next.From.lock());
  }
  m_draining = false;
}

void TLiveLink::runCommand(int command, const std::shared_ptr<progmsg::Connection> &from)
{
  switch (command) {
  case 1:
    if (from)
      handshake(*from);
    break;
  case 2:
    m_shell.LinkTestRunning = true;
    // The acquisition program keeps its segments while it records: blocks are read without
    // attaching anew each time.
    shmem::holdAttachments(true);
    acknowledge(from);
    break;
  case 3:
    m_shell.LinkTestRunning = false;
    shmem::holdAttachments(false);
    acknowledge(from);
    break;
  case 4: {
    // Asked again because the pause may have begun while the command waited in the queue.
    if (LinkPaused)
      break;
    // Chosen once, so that both replies of this block go to the same window.
    const std::shared_ptr<progmsg::Connection> to = replyTarget(from);
    // Receipt is confirmed before the long work; the second reply follows only when the block was
    // processed.
    postReply(to, LinkAcknowledged);
    if (ReadLinkLiveData()) {
      if (GlobalCFG)
        ClearMissingGraphChannels(GlobalCFG->Graphs, m_shell.Test());
      postReply(to, LinkDataProcessed);
    }
    break;
  }
  case 5:
    m_shell.CloseFile();
    // A new test may report a failed correction again.
    m_correctionFailureReported = false;
    acknowledge(from);
    break;
  case 6:
    if (Hooks.EnableOnlineMacro)
      Hooks.EnableOnlineMacro();
    acknowledge(from);
    break;
  case 7:
    // No reply is sent when the header could not be read, so the sender sees no false
    // confirmation.
    if (ReadLinkHeader())
      acknowledge(from);
    break;
  case 8:
    m_shell.ApplyActions(EnableFileActions(m_shell.Test()));
    acknowledge(from);
    break;
  case 9:
    if (ReadLinkChannels()) {
      acknowledge(from);
      postReply(replyTarget(from), LinkDataProcessed);
    }
    break;
  default:
    break;
  }
}

void TLiveLink::handshake(progmsg::Connection &from)
{
  // Held weakly: the link does not prolong the connection, and replyTarget finds out when it has
  // ended.
  m_linkWindow = from.weak_from_this();
  m_linked = true;
  const QString path = ProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramPath;
  progmsg::Frame copy;
  copy.message = {progmsg::WM_COPYDATA, 0, 0};
  copy.hasCopyData = true;
  // cbData counts characters, not bytes: the acquisition program reads it so.
  copy.copyData = progmsg::CopyData::fromText(0, path, quint32(path.size()));
  // Neither reply waits here for the peer to handle it: a peer that never answers must not hold
  // up the window.
  from.notify(copy);
  from.notify(
      progmsg::PostedMessage{WM_LINK_COMMAND, TInterpretationShell::ProgramVersion, LinkAcknowledged});
}

std::shared_ptr<progmsg::Connection>
TLiveLink::replyTarget(const std::shared_ptr<progmsg::Connection> &from) const
{
  // The replies go to the window that announced itself; before that, to the sender.
  if (std::shared_ptr<progmsg::Connection> window = m_linkWindow.lock(); window && window->isConnected())
    return window;
  // The connection RaisePeerWindow opened itself comes second.
  if (m_foundWindow && m_foundWindow->isConnected())
    return m_foundWindow;
  return from && from->isConnected() ? from : nullptr;
}

void TLiveLink::acknowledge(const std::shared_ptr<progmsg::Connection> &to)
{
  if (const std::shared_ptr<progmsg::Connection> target = replyTarget(to))
    target->notify(progmsg::PostedMessage{WM_LINK_COMMAND, 0, LinkAcknowledged});
}

void TLiveLink::postReply(const std::shared_ptr<progmsg::Connection> &to, qint64 lParam)
{
  if (to)
    to->postQueued(progmsg::PostedMessage{WM_LINK_COMMAND, 0, lParam});
}

// Reading the segments ---------------------------------------------------------------------------

bool TLiveLink::ReadLinkChannels()
{
  TDaneSondowania &test = m_shell.Test();
  // Old channels go first, before the segment is read. When the read fails, the test is therefore
  // left without channels and readings, unlike in ReadLinkLiveData.
  test.ZwolnijKanaly();
  test.SetCount(0);
  m_correctionFailureReported = false;
  QByteArray copy;
  std::array<bool, linkshm::ChannelCount> flags{};
  if (shmem::copySegment(linkshm::ChannelsSegment, linkshm::ChannelsSize, copy) !=
          shmem::SegmentRead::Copied ||
      !linkshm::ParseChannelFlags(copy, flags))
    return false;
  // Only flagged channels are created, and the existence check keeps a type from being added
  // twice.
  for (int k = 0; k < linkshm::ChannelCount; ++k)
    if (flags[std::size_t(k)] && !test.ParamExists(linkshm::ChannelTable[std::size_t(k)]))
      test.NewChannel(linkshm::ChannelTable[std::size_t(k)]);
  if (m_shell.Hooks.LiveTestRead)
    m_shell.Hooks.LiveTestRead();
  return true;
}

bool TLiveLink::ReadLinkHeader()
{
  QByteArray copy;
  linkshm::LinkHeader header;
  // Parsed completely before the test is touched, so an unusable segment leaves the header fields
  // as they were.
  if (shmem::copySegment(linkshm::HeaderSegment, linkshm::HeaderSize, copy) != shmem::SegmentRead::Copied ||
      !linkshm::ParseHeader(copy, header))
    return false;
  TDaneSondowania &test = m_shell.Test();
  if (THeaderField *field = test.GetHeaderField(314))
    field->SetValue(header.Operator);
  // A text that is no number is stored as NaN, meaning no value, and not as a depth of 0, which
  // would be a valid level.
  double waterTable = NAN;
  if (!numtext::tryParseFloat(header.WaterTable.trimmed(), waterTable))
    waterTable = NAN;
  test.SetHeaderNative(106, waterTable);
  test.Flagi.Clear();
  return true;
}

bool TLiveLink::ReadLinkLiveData()
{
  // The block is copied and checked first: a block that cannot be used leaves the test as it was.
  // Only the readings of the channels the test has are copied.
  std::array<bool, linkshm::ChannelCount> wanted{};
  for (int k = 0; k < linkshm::ChannelCount; ++k)
    wanted[std::size_t(k)] = m_shell.Test().ParamExists(linkshm::ChannelTable[std::size_t(k)]);
  // A member buffer, so its memory can be used again for the next block.
  QByteArray &copy = m_dataCopy;
  bool copied = false;
  // Runs while the segment is being read and only copies; parsing waits until the segment is
  // released. Its own result is kept in a flag, because the status of the read says nothing about
  // the content.
  const auto copyBlock = [&](const char *data, qsizetype size) {
    copied = linkshm::CopyReadings(data, size, wanted, copy);
  };
  linkshm::LinkReadings readings;
  bool haveBlock = false;
  try {
    switch (shmem::readSegment(linkshm::DataSegment, linkshm::DataSize, copyBlock, true)) {
    case shmem::SegmentRead::Copied:
      if (!copied || !linkshm::ParseReadings(copy, readings))
        return false;
      haveBlock = true;
      break;
    case shmem::SegmentRead::TooSmall:
      return false;
    // Without a segment the method goes on: the test is reset and recalculated with the readings
    // it already has.
    case shmem::SegmentRead::Missing:
    case shmem::SegmentRead::OtherUser:
      break;
    }
  } catch (...) {
    // Nothing in the test has been changed up to here, so giving up is harmless to it.
    return false;
  }

  PrepareLiveTest();
  if (haveBlock) {
    TDaneSondowania &test = m_shell.Test();
    // The count is set before the values, so every index written below exists in the channels.
    test.SetCount(readings.Count);
    for (int k = 0; k < linkshm::ChannelCount; ++k)
      if (TKanal *channel = test.GetChannel(linkshm::ChannelTable[std::size_t(k)]))
        for (int i = 0; i < readings.Count; ++i)
          channel->SetValue(i, readings.Channel(k, i));
    TKanal *depth = test.Glebokosc();
    for (int i = 0; i < readings.Count; ++i)
      depth->SetValue(i, readings.Depth(i));
  }
  RecalculateLiveTest();
  if (m_shell.Hooks.LiveTestRead)
    m_shell.Hooks.LiveTestRead();
  return true;
}

void TLiveLink::PrepareLiveTest()
{
  TDaneSondowania &test = m_shell.Test();
  // Results of the previous block are thrown away, since they belong to readings that are about to
  // be replaced. The soil column stays hidden until RecalculateLiveTest has classified again.
  test.LancelmaZrobiona = false;
  test.ReCalculationNeed = true;
  test.TopLevel = 0;
  test.ClearDissipations();
  test.Naglowek.clear();
  test.SetMethodID(-1);
  test.SetHeaderNative(115, NAN);
  // Channel 16 must exist before the recalculation; an existing one is kept.
  if (!test.ParamExists(16))
    test.NewChannel(16);
  test.SoilBarList.Clear();
  test.SlupekWidoczny = false;
}

void TLiveLink::RecalculateLiveTest()
{
  TDaneSondowania &test = m_shell.Test();
  const TOnlineSettings &options = OnlineSettings();
  // An existing channel 3 is left as it is. Otherwise mode 1 creates it empty, and mode 2 copies
  // channel 26 into it or, when that is missing, also creates it empty. Any other mode leaves the
  // test without it.
  if (!test.ParamExists(3)) {
    test.ReCalculationNeed = true;
    if (options.U2Mode == 1) {
      test.NewChannel(3);
    } else if (options.U2Mode == 2) {
      if (test.ParamExists(26)) {
        CopyChannel(&test, 26, 3, true);
        Macro5IniSettings().U2isUh = true;
      } else {
        test.NewChannel(3);
      }
    }
  }

  // Negative readings in channels 1 and 2 are raised to 0 before anything is derived from them:
  // -0.02 becomes 0.
  for (int channelNumber : {1, 2})
    if (TKanal *channel = test.GetChannel(channelNumber))
      for (int i = 0; i < channel->Count(); ++i)
        if (channel->Get(i) < 0)
          channel->SetValue(i, 0);

  // The first-layer density is the one the user confirmed for the live processing; until then the
  // field keeps what it holds.
  if (HeaderNumber(&test, 104) != 0 && OnlineSettingsConfirmed())
    test.SetHeaderNative(105, options.FirstLayerDensity);

  // A failed correction leaves the readings uncorrected; the user hears of it once per test, not
  // with every block.
  QString correctionFailure;
  try {
    // A negative field 106 marks an offshore test. For example -12.5 sets the offshore flag, puts
    // 12.5 into field 107 and empties 106. The emptied field is NaN, which is not less than 0, so
    // the step does not repeat itself.
    if (!test.OffShore.IsTrue() && HeaderNumber(&test, 106) < 0) {
      test.OffShore = tbTrue;
      test.SetHeaderNative(107, std::abs(HeaderNumber(&test, 106)));
      test.SetHeaderNative(106, NAN);
    }
    // A step plugged into the loader takes the place of the built-in correction, so live tests and
    // loaded files can share it.
    if (const auto &step = TestFileLoadSteps().ApplyOffshoreSeabedCorrection)
      step(test);
    else
      ApplyOffshoreSeabedCorrection(&test);
  } catch (const std::exception &error) {
    correctionFailure = QString::fromLocal8Bit(error.what());
  } catch (...) {
    correctionFailure = QStringLiteral("unknown error");
  }
  if (!correctionFailure.isEmpty() && !m_correctionFailureReported) {
    // Set before the message, since commands may arrive while it is shown. It is reset when the
    // test is closed or its channels are read again.
    m_correctionFailureReported = true;
    ui::showError(QStringLiteral("The offshore correction of the live test failed (%1). Its readings are "
                                 "shown uncorrected.")
                      .arg(correctionFailure));
  }

  const int count = test.Count();
  TKanal *depth = test.Glebokosc();
  // The reading interval is taken from the first two depths: 1.00 and 1.02 give 0.02. Fewer than
  // two readings give 0.
  test.SetHeaderNative(359, count > 1 ? depth->Get(1) - depth->Get(0) : 0);

  // These follow the correction, so that the derived channels rest on the corrected readings.
  CalculateCorrectedChannels(&test);
  CalculateFrictionRatioQcChannel(&test);
  CalculateFrictionRatioNENChannel(&test);
  CalculateHydrostaticPressureChannel(&test);

  // The last reading gives the end depth, which assumes that depths are stored in order; no
  // readings give 0.
  test.SetHeaderNative(108, count > 0 ? depth->Get(count - 1) : 0);

  TClassification *method = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
  if (ListaOcen && method)
    ListaOcen->LoadFromXML(method);
  if (ListaKlasyfikacji)
    if (const TClassification *robertson = ListaKlasyfikacji->GetClassificationByID(20))
      CalculateUnitWeightFromChartZones(&test, robertson->UnitWeight());

  // The optional steps stand before the classification, so the soil types are found from the
  // smoothed and depth-corrected data.
  if (options.RunMacro1)
    CopyRawChannels(test);
  if (options.RunMacro2 && GlobalCFG)
    SmoothConeAndFriction(test, GlobalCFG->LocalValuesCalculationSettings);
  if (options.RunMacro4)
    ApplyDepthCorrection(test, ChannelOperationSwitches());

  if (!options.DontClassify && method) {
    ClassifyTest(&test, method);
    // Shown only now that the new column exists; with classification off or none selected it stays
    // hidden.
    test.SlupekWidoczny = true;
    FillUnitWeightFromSoilChannel(&test, method->UnitWeight());
    // The order decides what the evaluations work on: either the layers after thin ones were
    // eliminated, or the full layering, which is thinned out afterwards.
    if (options.ThinLayersFirst) {
      EliminateThinLayers(&test, options.MinLayerThickness);
      RunSelectedEvaluations(&test);
    } else {
      RunSelectedEvaluations(&test);
      EliminateThinLayers(&test, options.MinLayerThickness);
    }
  }

  // From here on the test counts as open, so closing asks about saving it. The name has no folder;
  // SaveTest adds the data folder.
  test.FileName = LiveTestName;
  m_shell.ApplyActions(EnableFileActions(test));
}

// The acquisition program's window ---------------------------------------------------------------

bool TLiveLink::RaisePeerWindow()
{
  // Before the first handshake there is no peer to raise, so the call ends without a message.
  if (!m_linked)
    return false;
  const progmsg::PostedMessage raise{progmsg::RaiseWindowMessage, progmsg::RaiseWindowActive, 0};
  // Tried from the cheapest to the dearest: the announced window, a connection found earlier, then
  // a new search that may take up to a second.
  if (const std::shared_ptr<progmsg::Connection> window = m_linkWindow.lock(); window && window->post(raise))
    return true;
  if (m_foundWindow && m_foundWindow->post(raise))
    return true;
  m_foundWindow = progmsg::Connection::connectTo(PeerWindowClass, kLookForPeerMs);
  if (m_foundWindow) {
    // The new connection gets the same handler, so commands arriving over it are treated like
    // those from the listener.
    m_foundWindow->handler = [this](progmsg::Connection &from, const progmsg::Frame &frame) {
      return HandleMessage(from, frame);
    };
    if (m_foundWindow->post(raise))
      return true;
  }
  // A connection that did not take the message is dropped, so the next call searches afresh.
  m_foundWindow.reset();
  ui::showError(QStringLiteral("The window of Strakon cannot be brought to the front: no program takes "
                               "the messages of \"%1\".")
                    .arg(PeerWindowClass));
  return false;
}

void ClearMissingGraphChannels(TGraphWindowsList &graphs, const TDaneSondowania &test)
{
  // Windows and series are counted from 1. A series set to channel 26 becomes -1 when the test has
  // no channel 26; numbers outside 1 to MaxChannelNumber are left alone. The change is made in the
  // given settings and is not undone when the channel comes back.
  for (int window = 1; window <= TGraphWindowsList::WindowCount; ++window)
    if (TGraphWindow *graph = graphs.Get(window))
      for (int index = 1; index <= 3; ++index)
        if (TGraphSeriesSettings *series = graph->GetSeries(index); series && series->ParameterID >= 1 &&
                                                                    series->ParameterID <= MaxChannelNumber &&
                                                                    !test.ParamExists(series->ParameterID))
          series->ParameterID = -1;
}
