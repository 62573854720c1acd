#pragma once
// Connections between programs that stay open: a program listens under its window class, each
// connection carries frames both ways, and a message may wait for the receiver's result. While a
// sender waits, the messages that arrive on that connection are queued and handled once the send
// is over, never inside it: a peer that keeps sending cannot nest handlers without bound.
#include "ProgramMessages.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace progmsg
{

// How long a sender waits for a result or a connection by default.
constexpr int DefaultWaitMs = 5000;

class Connection : public std::enable_shared_from_this<Connection>
{
public:
  // The handler's return value is the result sent back to a sender that waits.
  using Handler = std::function<qint64(Connection &from, const Frame &frame)>;

  // Takes the connected socket.
  explicit Connection(QLocalSocket *socket);
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  // A connection to the program listening as windowClass; null when none answers in time.
  static std::shared_ptr<Connection> connectTo(const QString &windowClass, int timeoutMs = DefaultWaitMs);

  Handler handler;
  // The process at the other end, when the listener could tell it; -1 otherwise.
  qint64 peerProcess = -1;
  // Called once when the other side goes away or sent what cannot be read.
  std::function<void(Connection &)> onClosed;

  bool isConnected() const;
  // Writes the message; false when the connection is gone or the write does not finish in time.
  bool post(const PostedMessage &message);
  bool post(Frame frame);
  // Writes the message and waits for its result; none when the connection goes or the wait ends.
  std::optional<qint64> send(const PostedMessage &message, int timeoutMs = DefaultWaitMs);
  std::optional<qint64> send(Frame frame, int timeoutMs = DefaultWaitMs);
  // Writes a message that waits for its result without waiting here: the result is dropped when
  // it comes. False when the connection is gone or the peer leaves too much unread.
  bool notify(const PostedMessage &message);
  bool notify(Frame frame);
  // Writes a posted message without waiting for the peer to read it.
  bool postQueued(const PostedMessage &message);
  void close();
  // Reads what has arrived and handles the frames; the socket's signal calls it as well.
  void handleIncoming();

private:
  void processBuffer();
  void dispatch(const Frame &frame);
  bool write(const QByteArray &bytes);
  bool writeQueued(const QByteArray &bytes);
  void drainDeferred();
  void closeWith();

  std::unique_ptr<QLocalSocket> m_socket;
  QByteArray m_buffer;
  // Results awaited by nested sends, innermost last.
  std::vector<std::optional<qint64>> m_pending;
  std::deque<Frame> m_deferred; // arrived while a send waited
  std::size_t m_unawaitedResults = 0; // results of notify() still to come
  bool m_drainQueued = false;
  bool m_closed = false;
};

// Accepts connections of the user's own programs under one window class.
class MessageListener
{
public:
  MessageListener();
  ~MessageListener();
  MessageListener(const MessageListener &) = delete;
  MessageListener &operator=(const MessageListener &) = delete;

  // Every connection gets this handler.
  Connection::Handler handler;
  // Connections one program may hold open at a time; further ones are refused.
  std::size_t MaxConnectionsPerPeer = 16;

  // False (with the reason) when the folder cannot be used or another program of the user
  // already listens under that class; a socket left by a program that ended is replaced.
  bool listen(const QString &windowClass, QString *error = nullptr);
  void close();
  bool isListening() const;
  QString path() const;
  // The open connections, oldest first.
  std::vector<std::shared_ptr<Connection>> connections() const;

private:
  void accept();
  std::size_t connectionsOf(qint64 peer) const;

  std::unique_ptr<QLocalServer> m_server;
  std::vector<std::shared_ptr<Connection>> m_connections;
};

// Whether the program at the other end of the socket runs as this user.
bool peerIsOwnUser(qintptr socketDescriptor);
// The process at the other end of the socket; -1 when it cannot be told.
qint64 peerProcessId(qintptr socketDescriptor);

} // namespace progmsg
