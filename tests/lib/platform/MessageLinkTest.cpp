/*
 * Checks the message link from the bytes of a frame up to live connections over local sockets. The
 * first tests encode and decode frames alone; then come the folder and sockets that listeners live
 * in; the last ones let a TAcquisitionPeer talk to a MessageListener within this process. Both
 * ends depend on the event loop, so these tests pump events until a condition holds or a time has
 * passed. Handlers must run one after the other, even when messages arrive while a handler's own
 * send is waiting.
 */
#include "MessageLink.h"

#include "AcquisitionPeer.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

// The random part gives each test a socket of its own, so tests running side by side, or a program
// already listening, do not get in the way. The Id128 form has no braces or dashes.
QString UniqueClass()
{
  return QStringLiteral("TLinkTest") + QUuid::createUuid().toString(QUuid::Id128);
}

// cbData is carried as a number of its own and is not derived from data, so the two may differ.
// The negative dwData shows whether its sign survives the trip.
progmsg::Frame CopyDataFrame(const QByteArray &data, quint32 cbData = 4)
{
  progmsg::Frame frame;
  frame.message = {progmsg::WM_COPYDATA, 7, 0};
  frame.hasCopyData = true;
  frame.copyData.dwData = -3;
  frame.copyData.cbData = cbData;
  frame.copyData.data = data;
  return frame;
}

} // namespace

TEST(Frames, RoundTripAndPlainRecordsStayFrames)
{
  progmsg::Frame frame = CopyDataFrame(progmsg::CopyData::fromText(2, QStringLiteral("/d/a.gef"), 9).data);
  frame.waits = true;
  const QByteArray bytes = progmsg::encodeFrame(frame);
  progmsg::Frame read;
  qsizetype used = 0;
  // The extra bytes stand for the start of a next frame. Decoding must leave them alone and report
  // in used how much of the buffer belongs to this one.
  ASSERT_EQ(progmsg::decodeFrame(bytes + "extra", read, used), progmsg::FrameStatus::Complete);
  EXPECT_EQ(used, bytes.size());
  EXPECT_TRUE(read.waits);
  EXPECT_FALSE(read.isResult);
  EXPECT_EQ(read.message.message, progmsg::WM_COPYDATA);
  EXPECT_EQ(read.message.wParam, 7);
  EXPECT_EQ(read.copyData.dwData, -3);
  EXPECT_EQ(read.copyData.cbData, 4u);
  EXPECT_EQ(read.copyData.text(), QStringLiteral("/d/a.gef"));
  // Each shorter prefix is incomplete, never read wrongly.
  for (qsizetype n = 0; n < bytes.size(); ++n)
    EXPECT_EQ(progmsg::decodeFrame(bytes.left(n), read, used), progmsg::FrameStatus::Incomplete) << n;

  // A record of the older senders is a frame without flags.
  ASSERT_EQ(progmsg::decodeFrame(progmsg::encode({1174, 0, 1}), read, used), progmsg::FrameStatus::Complete);
  EXPECT_EQ(read.message.message, 1174u);
  EXPECT_FALSE(read.waits || read.hasCopyData || read.isResult);
}

TEST(Frames, MalformedFramesAreInvalid)
{
  // The first number of a record holds the message in its low 16 bits and flags above them, so a
  // raw value can build combinations that encodeFrame is not asked for here.
  const auto withNumber = [](quint32 raw) { return progmsg::encode({raw, 0, 0}); };
  QByteArray oversized = progmsg::encodeFrame(CopyDataFrame(QByteArray()));
  // The size of the block follows directly after the record. Overwriting it leaves a frame that
  // states a size its bytes do not have.
  qToLittleEndian<quint32>(quint32(progmsg::MaxPayloadSize + 1), oversized.data() + progmsg::RecordSize);
  QByteArray shortHead = progmsg::encodeFrame(CopyDataFrame(QByteArray()));
  qToLittleEndian<quint32>(quint32(progmsg::CopyDataHeadSize - 1), shortHead.data() + progmsg::RecordSize);
  const struct {
    const char *what;
    QByteArray bytes;
  } cases[] = {
      {"message number beyond 16 bits", withNumber(0x10000)},
      {"unknown flag", withNumber(0x10000000u | 1124)},
      {"block on another message", withNumber(progmsg::FrameHasCopyData | 1124) + QByteArray(40, 0)},
      {"result that waits", withNumber(progmsg::FrameIsResult | progmsg::FrameWaitsForResult)},
      {"block above the cap", oversized},
      {"block shorter than its head", shortHead},
  };
  for (const auto &c : cases) {
    progmsg::Frame read;
    qsizetype used = 0;
    // The answer must be Invalid and not Incomplete: a reader told to wait for more would go on
    // collecting bytes for a frame that can never become good.
    EXPECT_EQ(progmsg::decodeFrame(c.bytes, read, used), progmsg::FrameStatus::Invalid) << c.what;
  }
}

TEST(Frames, CopyDataTextEndsAtItsBlock)
{
  // A character takes two bytes, low byte first, and a zero character ends the text, so the c
  // after it in the first row is not read. The sizes are given because the literals contain zero
  // bytes.
  const struct {
    QByteArray data;
    QString text;
  } cases[] = {
      {QByteArray("a\0b\0\0\0c\0", 8), QStringLiteral("ab")},
      {QByteArray("a\0b\0", 4), QStringLiteral("ab")}, // no zero character: the block ends it
      {QByteArray("a\0b", 3), QStringLiteral("a")},    // half a character is dropped
      {QByteArray(), QString()},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CopyDataFrame(c.data).copyData.text(), c.text) << c.data.toHex().constData();
}

TEST(MessageFolder, IsTheUsersAlone)
{
  const QString folder = progmsg::messageFolder();
  ASSERT_FALSE(folder.isEmpty());
  struct stat info {
  };
  // lstat does not follow a symbolic link, so a link put in place of the folder would fail the
  // directory test.
  ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(progmsg::socketPath(QStringLiteral("TPENTARAF")), folder + QStringLiteral("/TPENTARAF"));
  // The class name becomes a file name, so an empty one, or one with a path in it, gets no socket
  // path at all and cannot lead out of the folder.
  for (const char *bad : {"", "../TPENTARAF", "a/b", ".."})
    EXPECT_TRUE(progmsg::socketPath(QString::fromLatin1(bad)).isEmpty()) << bad;
  EXPECT_TRUE(progmsg::socketPath(QString(200, u'x')).isEmpty()) << "too long for a socket";
}

TEST(MessageListener, OneListenerPerClassAndStaleSocketsReplaced)
{
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  {
    // A socket file left behind by a program that ended.
    QLocalServer dead;
    ASSERT_TRUE(dead.listen(progmsg::socketPath(windowClass)));
    dead.setSocketOptions(QLocalServer::NoOptions);
    const QString path = dead.fullServerName();
    // Closing the server removes its socket file, so an ordinary file is put at the same path
    // afterwards. The listener has to replace it.
    dead.close();
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  progmsg::MessageListener first;
  QString error;
  ASSERT_TRUE(first.listen(windowClass, &error)) << error.toStdString();
  progmsg::MessageListener second;
  // The first listener is still alive, so its socket must not be taken for a stale one. The error
  // names the class that is in use.
  EXPECT_FALSE(second.listen(windowClass, &error));
  EXPECT_TRUE(error.contains(windowClass));
}

TEST(MessageListener, PeerOfAnotherUserIsRefused)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "a peer of another user needs root to start";
  // The message folder keeps other users from the socket; the check of each peer is tried on a
  // socket they can reach.
  QTemporaryDir open;
  ASSERT_TRUE(open.isValid());
  ::chmod(QFile::encodeName(open.path()).constData(), 0777);
  const QByteArray path = QFile::encodeName(open.filePath(QStringLiteral("s")));
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ::chmod(path.constData(), 0777);
  ASSERT_EQ(::listen(server, 2), 0);
  // The child connects as the given user and the parent judges the accepted socket. User 0 is the
  // one running the test and must pass, 65534 must not.
  for (uid_t uid : {uid_t(0), uid_t(65534)}) {
    const pid_t child = ::fork();
    if (child == 0) {
      // The user is changed before the connection is made, because the system records the peer's
      // identity at connect. The child leaves through _exit so that it does not run the exit
      // handlers it shares with the test program.
      if (uid != 0 && ::setuid(uid) != 0)
        ::_exit(2);
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ::_exit(::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 1);
    }
    const int peer = ::accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(progmsg::peerIsOwnUser(peer), uid == 0) << uid;
    ::close(peer);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  ::close(server);
}

TEST(MessageListener, OversizedBlockDropsTheConnection)
{
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  progmsg::MessageListener listener;
  int handled = 0;
  listener.handler = [&](progmsg::Connection &, const progmsg::Frame &) {
    ++handled;
    return qint64(0);
  };
  ASSERT_TRUE(listener.listen(windowClass));
  TAcquisitionPeer peer;
  ASSERT_TRUE(peer.Connect(windowClass));
  // One ordinary command goes through first, which proves that the connection worked before the
  // bad frame ended it.
  ASSERT_TRUE(peer.CommandAndWait(0));
  EXPECT_EQ(handled, 1);
  QByteArray frame = progmsg::encodeFrame(CopyDataFrame(QByteArray(16, 'a')));
  // Only the stated size is above the cap; the frame itself stays small. The connection must go on
  // the strength of the size alone, without waiting for the data.
  qToLittleEndian<quint32>(quint32(progmsg::MaxPayloadSize + 1), frame.data() + progmsg::RecordSize);
  ASSERT_TRUE(peer.Write(frame));
  EXPECT_TRUE(TAcquisitionPeer::PumpUntil([&] { return listener.connections().empty(); }));
  // Nothing more gets through on the dropped connection, and the handler count stays at one.
  EXPECT_FALSE(peer.Command(0, true) && peer.CommandAndWait(0, 300));
  EXPECT_EQ(handled, 1);
}

TEST(Connection, SendWaitsOnlyAsLongAsAllowed)
{
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  QLocalServer silent; // accepts, never answers
  ASSERT_TRUE(silent.listen(progmsg::socketPath(windowClass)));
  std::shared_ptr<progmsg::Connection> connection = progmsg::Connection::connectTo(windowClass, 1000);
  ASSERT_TRUE(connection);
  // A send that waited on for its answer would run into the test's time limit.
  EXPECT_FALSE(connection->send(progmsg::PostedMessage{1124, 0, 1}, 200).has_value());
  EXPECT_FALSE(progmsg::Connection::connectTo(UniqueClass(), 200)) << "no program listens";
}

TEST(Connection, MessagesThatArriveDuringASendWaitForItToEnd)
{
  // The peer posts one message and sends one that waits while the program waits for its result:
  // both are handled after the send returns, in order, never inside it.
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  progmsg::MessageListener listener;
  std::vector<qint64> handled;
  std::optional<qint64> sendResult;
  TAcquisitionPeer peer;
  listener.handler = [&](progmsg::Connection &from, const progmsg::Frame &frame) {
    handled.push_back(frame.message.lParam);
    if (frame.message.lParam == 1) {
      // Both messages are on their way before the send below starts to wait, so they arrive during
      // it. If they were handled inside the wait, the handler would be entered again before it had
      // finished message 1.
      peer.Post(1124, 0, 2);
      peer.Post(1124, 0, 3, true);
      sendResult = from.send(progmsg::PostedMessage{1124, 0, 100});
    }
    return qint64(0);
  };
  ASSERT_TRUE(listener.listen(windowClass));
  ASSERT_TRUE(peer.Connect(windowClass));
  peer.Post(1124, 0, 1);
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return handled.size() == 3 && !peer.Results().empty(); }));
  EXPECT_EQ(handled, (std::vector<qint64>{1, 2, 3}));
  EXPECT_EQ(sendResult, std::optional<qint64>(0));
  // Message 2 did not ask for a result and message 3 did, hence exactly one.
  EXPECT_EQ(peer.Results().size(), 1u) << "the message that waited got its result";
}

TEST(Connection, HandlersNeverNestWhileAPeerKeepsSending)
{
  // A peer that never answers keeps sending messages that wait while a handler's send waits for
  // it: every message is still handled, one after the other, and the stack never grows.
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  progmsg::MessageListener listener;
  TAcquisitionPeer peer;
  peer.Answers = false;
  int depth = 0;
  int deepest = 0;
  int handled = 0;
  listener.handler = [&](progmsg::Connection &from, const progmsg::Frame &) {
    // The counter goes up on entry and down on exit, so a handler entered from within another
    // would make deepest 2.
    deepest = std::max(deepest, ++depth);
    ++handled;
    // With no answers coming, each send lasts its full 50 milliseconds. Limiting it to the first
    // three handlers keeps the whole run short while the flood piles up behind them.
    if (handled <= 3)
      from.send(progmsg::PostedMessage{1124, 0, 100}, 50);
    --depth;
    return qint64(0);
  };
  ASSERT_TRUE(listener.listen(windowClass));
  ASSERT_TRUE(peer.Connect(windowClass));
  constexpr int frames = 5000;
  // The peer writes from a thread of its own because this thread has to keep pumping events for
  // the listener.
  std::thread flood([&] {
    for (int i = 0; i < frames; ++i)
      peer.Command(6, true);
  });
  EXPECT_TRUE(TAcquisitionPeer::PumpUntil([&] { return handled == frames; }, 20000)) << handled;
  flood.join();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(listener.connections().size(), 1u);
}

TEST(Connection, NotifyDoesNotWaitAndItsResultIsNotTakenForASendsResult)
{
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  progmsg::MessageListener listener;
  TAcquisitionPeer peer;
  std::optional<qint64> sendResult;
  listener.handler = [&](progmsg::Connection &from, const progmsg::Frame &) {
    // Answers are turned off before anything is sent, so the send can end only by its 300
    // milliseconds running out.
    peer.Answers = false;
    EXPECT_TRUE(from.notify(progmsg::PostedMessage{1124, 0, 5}));
    sendResult = from.send(progmsg::PostedMessage{1124, 0, 6}, 300);
    return qint64(0);
  };
  ASSERT_TRUE(listener.listen(windowClass));
  ASSERT_TRUE(peer.Connect(windowClass));
  peer.Post(1124, 0, 1);
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return peer.Received().size() == 2; }));
  // Both messages can reach the peer while the send is still waiting. Pumping for 400 milliseconds
  // outlasts that wait, so sendResult is settled when it is read.
  TAcquisitionPeer::PumpFor(400);
  EXPECT_FALSE(sendResult.has_value()) << "the peer answered neither";
}

TEST(MessageListener, APeerHoldsOnlySoManyConnections)
{
  EnsureCoreApplication();
  const QString windowClass = UniqueClass();
  progmsg::MessageListener listener;
  // The limit is set before listening, so it holds from the first connection on.
  listener.MaxConnectionsPerPeer = 4;
  ASSERT_TRUE(listener.listen(windowClass));
  std::vector<std::unique_ptr<QLocalSocket>> sockets;
  for (int i = 0; i < 10; ++i) {
    sockets.push_back(std::make_unique<QLocalSocket>());
    sockets.back()->connectToServer(progmsg::socketPath(windowClass));
  }
  // A fixed time is pumped instead of waiting for four connections, as a fifth arriving late would
  // otherwise go unseen. The refused clients also need it to learn that their sockets were closed,
  // which the count of open ones relies on.
  TAcquisitionPeer::PumpFor(300);
  EXPECT_EQ(listener.connections().size(), 4u);
  const auto open = std::count_if(sockets.begin(), sockets.end(), [](const auto &s) {
    return s->state() == QLocalSocket::ConnectedState;
  });
  EXPECT_EQ(open, 4);
}
