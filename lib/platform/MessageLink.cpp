/*
 * Carries framed messages over local sockets, with results flowing back on the same connection.
 * Incoming bytes gather in a buffer, are cut into frames and go either to the handler, to a
 * waiting send or to the deferred queue. Results have no identifier and are matched purely by
 * order, so the count of unawaited results and the pending list must stay in step with what was
 * written. The listener owns accepted connections and drops them from the event loop after they
 * close. Handlers and close callbacks may re-enter this code, which is why state is updated before
 * they are called.
 */
#include "MessageLink.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace progmsg
{

namespace
{
constexpr int kWriteTimeoutMs = 2000;
constexpr int kProbeTimeoutMs = 200;
// Messages held while a send waits; a peer that floods them is dropped.
constexpr std::size_t kMaxDeferred = 10000;
// Bytes written but not yet read by the peer; a peer that leaves more unread is dropped.
constexpr qint64 kMaxUnsent = qint64(4) << 20;
} // namespace

namespace
{
// Asks the kernel for the peer's process and user, so the answer does not depend on anything the
// peer writes.
std::optional<ucred> peerCredentials(qintptr socketDescriptor)
{
  struct ucred credentials {
  };
  socklen_t size = sizeof credentials;
  if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return credentials;
}
} // namespace

bool peerIsOwnUser(qintptr socketDescriptor)
{
  // Credentials that cannot be read count as those of another user.
  const std::optional<ucred> credentials = peerCredentials(socketDescriptor);
  return credentials && credentials->uid == ::geteuid();
}

qint64 peerProcessId(qintptr socketDescriptor)
{
  const std::optional<ucred> credentials = peerCredentials(socketDescriptor);
  return credentials ? qint64(credentials->pid) : -1;
}

namespace
{
Frame messageFrame(const PostedMessage &message, bool waits)
{
  Frame frame;
  frame.message = message;
  frame.waits = waits;
  return frame;
}
} // namespace

// Connection -------------------------------------------------------------------------------------

Connection::Connection(QLocalSocket *socket) : m_socket(socket)
{
  QObject::connect(m_socket.get(), &QLocalSocket::readyRead, [this] { handleIncoming(); });
  QObject::connect(m_socket.get(), &QLocalSocket::disconnected, [this] { closeWith(); });
}

Connection::~Connection()
{
  if (m_socket) {
    // Disconnected before the abort, which would otherwise emit disconnected and run closeWith()
    // on an object being destroyed.
    QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    m_socket->abort();
  }
}

std::shared_ptr<Connection> Connection::connectTo(const QString &windowClass, int timeoutMs)
{
  const QString path = socketPath(windowClass);
  if (path.isEmpty())
    return nullptr;
  auto *socket = new QLocalSocket;
  socket->connectToServer(path);
  if (!socket->waitForConnected(timeoutMs)) {
    delete socket;
    return nullptr;
  }
  // Shared ownership is needed here: weak_from_this() is how the connection keeps itself alive
  // during its own work.
  return std::make_shared<Connection>(socket);
}

bool Connection::isConnected() const
{
  return !m_closed && m_socket->state() == QLocalSocket::ConnectedState;
}

void Connection::handleIncoming()
{
  if (m_closed)
    return;
  // A frame may arrive in pieces; the incomplete rest stays in m_buffer until more bytes come.
  m_buffer += m_socket->readAll();
  processBuffer();
}

void Connection::processBuffer()
{
  // Every frame is taken off the buffer before it is handled. While a send of this connection
  // waits, nothing is handled: what arrives is queued (bounded) until the send is over, so a
  // handler never runs inside a send and a peer cannot nest handlers without end.
  const std::shared_ptr<Connection> keep = weak_from_this().lock();
  // The reference taken above keeps this object alive if a handler or onClosed lets go of the last
  // one outside.
  while (!m_closed) {
    // Deferred frames arrived before those still in the buffer, so they go first. Their handlers
    // may close the connection, hence the second test.
    drainDeferred();
    if (m_closed)
      return;
    Frame frame;
    qsizetype used = 0;
    const FrameStatus status = decodeFrame(m_buffer, frame, used);
    if (status == FrameStatus::Incomplete)
      return;
    if (status == FrameStatus::Invalid) {
      close();
      return;
    }
    // Removed before dispatch, because a handler may call send(), which comes back here and
    // decodes from the same buffer.
    m_buffer.remove(0, used);
    // If two notify() results are outstanding when a send starts, the first two results only lower
    // the counter and the third fills m_pending.back(). A result nobody waits for is dropped.
    if (frame.isResult) {
      // The peer answers in order: results of notify() written before a send come first.
      if (m_unawaitedResults > 0)
        --m_unawaitedResults;
      else if (!m_pending.empty() && !m_pending.back())
        m_pending.back() = frame.message.lParam;
      continue;
    }
    if (!m_pending.empty() || !m_deferred.empty()) {
      if (m_deferred.size() >= kMaxDeferred) {
        close();
        return;
      }
      m_deferred.push_back(std::move(frame));
      continue;
    }
    dispatch(frame);
  }
}

void Connection::drainDeferred()
{
  // Inside a send m_pending is not empty, so the queue is left alone.
  while (m_pending.empty() && !m_deferred.empty() && !m_closed) {
    // The frame leaves the queue before its handler runs, as that handler may send and so append
    // further frames.
    const Frame frame = std::move(m_deferred.front());
    m_deferred.pop_front();
    dispatch(frame);
  }
}

void Connection::dispatch(const Frame &frame)
{
  // Without a handler the result is 0, so a waiting sender still gets its answer.
  const qint64 result = handler ? handler(*this, frame) : 0;
  if (frame.waits && !m_closed) {
    Frame reply;
    reply.isResult = true;
    reply.message.lParam = result;
    // Queued rather than waited for, so a peer that does not read cannot hold up the handling of
    // messages here.
    writeQueued(encodeFrame(reply));
  }
}

bool Connection::write(const QByteArray &bytes)
{
  if (!isConnected() || m_socket->write(bytes) != bytes.size())
    return false;
  // One deadline covers the whole message, however many partial writes it takes. After a timeout
  // the rest stays in the socket's buffer, so false does not prove that the peer will never
  // receive the message.
  const QDeadlineTimer deadline(kWriteTimeoutMs);
  while (m_socket->bytesToWrite() > 0) {
    if (!isConnected() || deadline.hasExpired() ||
        !m_socket->waitForBytesWritten(int(deadline.remainingTime())))
      return m_socket->bytesToWrite() == 0;
  }
  return true;
}

bool Connection::writeQueued(const QByteArray &bytes)
{
  if (!isConnected() || m_socket->write(bytes) != bytes.size())
    return false;
  // Hands over what the system accepts at once, without blocking; the rest goes out from the event
  // loop. More than 4 MiB left over closes the connection.
  m_socket->flush();
  if (m_socket->bytesToWrite() > kMaxUnsent) {
    close();
    return false;
  }
  return true;
}

bool Connection::post(const PostedMessage &message)
{
  return post(messageFrame(message, false));
}

bool Connection::post(Frame frame)
{
  frame.waits = false;
  frame.isResult = false;
  return write(encodeFrame(frame));
}

bool Connection::postQueued(const PostedMessage &message)
{
  return writeQueued(encodeFrame(messageFrame(message, false)));
}

bool Connection::notify(const PostedMessage &message)
{
  return notify(messageFrame(message, true));
}

bool Connection::notify(Frame frame)
{
  frame.waits = true;
  frame.isResult = false;
  if (!writeQueued(encodeFrame(frame)))
    return false;
  // Counted only once the write was accepted; counting a failed one would make a later send lose
  // its result to the counter.
  ++m_unawaitedResults;
  return true;
}

std::optional<qint64> Connection::send(const PostedMessage &message, int timeoutMs)
{
  return send(messageFrame(message, true), timeoutMs);
}

std::optional<qint64> Connection::send(Frame frame, int timeoutMs)
{
  // Holds the connection while it waits, since onClosed may release it in the meantime.
  const std::shared_ptr<Connection> keep = weak_from_this().lock();
  frame.waits = true;
  frame.isResult = false;
  if (!write(encodeFrame(frame)))
    return std::nullopt;
  m_pending.emplace_back();
  const QDeadlineTimer deadline(timeoutMs);
  while (!m_pending.back() && !m_closed) {
    // The buffer is worked through before blocking, as the result may already lie in it and no
    // further bytes need come.
    processBuffer();
    if (m_pending.back() || m_closed || deadline.hasExpired())
      break;
    // False means either that time ran out, which the next round notices by the deadline, or that
    // the peer has gone, which is recorded here.
    if (m_socket->waitForReadyRead(int(deadline.remainingTime())))
      handleIncoming();
    else if (m_socket->state() != QLocalSocket::ConnectedState)
      closeWith();
  }
  // Still empty when the wait timed out or the connection closed first.
  const std::optional<qint64> result = m_pending.back();
  m_pending.pop_back();
  // Messages that came meanwhile run once this send is over, from the event loop.
  if (m_pending.empty() && !m_deferred.empty() && !m_closed && !m_drainQueued) {
    // The flag keeps a single drain queued at a time. The weak pointer lets the connection go
    // before the call runs.
    m_drainQueued = true;
    std::weak_ptr<Connection> weak = weak_from_this();
    QMetaObject::invokeMethod(
        m_socket.get(),
        [weak] {
          if (const std::shared_ptr<Connection> self = weak.lock()) {
            self->m_drainQueued = false;
            self->processBuffer();
          }
        },
        Qt::QueuedConnection);
  }
  return result;
}

void Connection::closeWith()
{
  if (m_closed)
    return;
  // Set before the callback, so that a close from within it, or the socket's own disconnected
  // signal, does not report twice.
  m_closed = true;
  if (onClosed)
    onClosed(*this);
}

void Connection::close()
{
  // Marks the connection closed first; the signal raised by abort() then finds nothing left to do.
  closeWith();
  m_socket->abort();
}

// MessageListener --------------------------------------------------------------------------------

MessageListener::MessageListener() = default;

MessageListener::~MessageListener()
{
  close();
}

bool MessageListener::listen(const QString &windowClass, QString *error)
{
  // Listening again gives up the former path and drops its connections, even if the new attempt
  // then fails.
  close();
  const auto fail = [error](const QString &reason) {
    if (error)
      *error = reason;
    return false;
  };
  const QString path = socketPath(windowClass);
  if (path.isEmpty())
    return fail(QStringLiteral("No private folder for the messages of \"%1\".").arg(windowClass));
  {
    // A socket file may belong to a running program or be left over; only an attempt to connect
    // tells. This must come before removeServer(), which would take the path from a live listener.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kProbeTimeoutMs))
      return fail(QStringLiteral("Another program already takes the messages of \"%1\".").arg(windowClass));
  }
  QLocalServer::removeServer(path);
  m_server = std::make_unique<QLocalServer>();
  // Set before listen(), as the option takes effect when the socket is created.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(path)) {
    const QString reason = m_server->errorString();
    m_server.reset();
    return fail(reason);
  }
  QObject::connect(m_server.get(), &QLocalServer::newConnection, [this] { accept(); });
  return true;
}

void MessageListener::close()
{
  // Callers may still hold connections obtained from connections(); with onClosed cleared, a later
  // close no longer reaches into this list.
  for (const std::shared_ptr<Connection> &connection : m_connections)
    connection->onClosed = nullptr;
  m_connections.clear();
  if (m_server) {
    m_server->close();
    m_server.reset();
  }
}

bool MessageListener::isListening() const
{
  return m_server && m_server->isListening();
}

QString MessageListener::path() const
{
  return m_server ? m_server->fullServerName() : QString();
}

std::vector<std::shared_ptr<Connection>> MessageListener::connections() const
{
  return m_connections;
}

std::size_t MessageListener::connectionsOf(qint64 peer) const
{
  return std::size_t(std::count_if(m_connections.begin(), m_connections.end(),
                                   [peer](const auto &c) { return c->peerProcess == peer; }));
}

void MessageListener::accept()
{
  // m_server is tested on each round because handleIncoming() can run a handler that closes the
  // listener.
  while (m_server && m_server->hasPendingConnections()) {
    QLocalSocket *socket = m_server->nextPendingConnection();
    if (!socket)
      break;
    // The server is the socket's parent and would delete it too; from here on it has a single
    // owner.
    socket->setParent(nullptr);
    // The folder is the user's own, but a socket can be handed on: each peer is checked.
    const qint64 peer = peerProcessId(socket->socketDescriptor());
    // With the default limit the seventeenth connection of a process is refused. A closed one
    // counts until it has been erased from the list.
    if (!peerIsOwnUser(socket->socketDescriptor()) || connectionsOf(peer) >= MaxConnectionsPerPeer) {
      socket->abort();
      delete socket;
      continue;
    }
    auto connection = std::make_shared<Connection>(socket);
    connection->peerProcess = peer;
    // Looks the handler up at each message, so one set or replaced after the connection was
    // accepted applies as well.
    connection->handler = [this](Connection &from, const Frame &frame) {
      return handler ? handler(from, frame) : qint64(0);
    };
    // The callback is stored in the connection itself; a shared pointer in it would keep the
    // connection alive for good.
    std::weak_ptr<Connection> weak = connection;
    connection->onClosed = [this, weak](Connection &) {
      // Dropped later: the connection may be in the middle of its own work.
      QTimer::singleShot(0, m_server.get(), [this, weak] {
        // Null when the connection is already gone; erasing then removes nothing, as the list
        // holds no null pointers.
        const std::shared_ptr<Connection> gone = weak.lock();
        std::erase(m_connections, gone);
      });
    };
    m_connections.push_back(connection);
    // Bytes that came before the constructor connected readyRead raise no new signal, so they are
    // read here. The connection is listed first, so its handler already finds it in connections().
    connection->handleIncoming();
  }
}

} // namespace progmsg
