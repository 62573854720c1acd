/*
 * Checks that regular files up to a size limit can be read and that pipes, devices, folders,
 * sockets and broken links are turned away with a status. A table sends each file through the
 * check, the read, the open, the presence test and the refusal text, so that their answers have to
 * agree. A second test checks which refusals reach the user as a message.
 */
#include "RegularFile.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

using regularfile::Status;

// The test framework builds a new fixture for each test, so tests do not share a folder, and the
// folder goes when the fixture does.
class RegularFile : public ::testing::Test
{
protected:
  QString path(const QString &name) const { return dir.filePath(name); }

  QString writeFile(const QString &name, const QByteArray &bytes) const
  {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // f is closed, and so flushed, when it goes out of scope on return; the bytes are in the file
    // before the caller uses it.
    return f.fileName();
  }

  // A listening Unix socket under name; -1 when the folder's path is too long for one.
  int bindSocket(const QString &name) const
  {
    const QByteArray where = QFile::encodeName(path(name));
    sockaddr_un address{};
    // The comparison keeps one byte free for the terminating zero, which the zeroed address
    // already supplies after the copied path.
    if (size_t(where.size()) >= sizeof(address.sun_path))
      return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, where.constData(), size_t(where.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind is the call that creates the socket's entry in the folder.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
      // When bind fails the descriptor is already open and has to be closed here; on success it
      // belongs to the caller.
      if (fd >= 0)
        ::close(fd);
      return -1;
    }
    return fd;
  }

  // The length of this path counts against the small limit of a socket address, so a longer name
  // template could make bindSocket return -1.
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/rf-XXXXXX")};
};

TEST_F(RegularFile, OnlyRegularFilesWithinTheirSizeAreRead)
{
  // Each of these would block the open, read for ever or fail late if it were opened plainly.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
  // The link leads to an endless device: a plain read to the end would not finish.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero")));
  ASSERT_TRUE(QDir().mkpath(path("folder")));
  ASSERT_TRUE(QFile::link(path("loop2"), path("loop1")));
  ASSERT_TRUE(QFile::link(path("loop1"), path("loop2")));
  ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
  const int socket = bindSocket(QStringLiteral("socket"));
  // A folder path too long for a socket stops the test here instead of leaving the socket case
  // out.
  ASSERT_GE(socket, 0);
  writeFile(QStringLiteral("plain"), "a line\r\n");
  writeFile(QStringLiteral("empty"), QByteArray());
  writeFile(QStringLiteral("big"), QByteArray(100, 'x'));
  ASSERT_TRUE(QFile::link(path("plain"), path("link-to-plain")));

  struct Case {
    const char *name;
    qint64 limit;
    Status expected;
    QByteArray bytes;
  };
  // The limit is inclusive: 100 bytes pass at 100 and are too large at 99. Links are followed to a
  // regular file, but a dangling link or a loop counts as not regular rather than missing, because
  // the link itself exists.
  const Case cases[] = {
      {"pipe", 1000, Status::NotRegular, {}},
      {"zero", 1000, Status::NotRegular, {}},
      {"folder", 1000, Status::NotRegular, {}},
      {"socket", 1000, Status::NotRegular, {}},
      {"loop1", 1000, Status::NotRegular, {}},
      {"dangling", 1000, Status::NotRegular, {}},
      {"missing", 1000, Status::Missing, {}},
      {"big", 99, Status::TooLarge, {}},
      {"big", 100, Status::Opened, QByteArray(100, 'x')},
      {"plain", 1000, Status::Opened, "a line\r\n"},
      {"link-to-plain", 1000, Status::Opened, "a line\r\n"},
      {"empty", 1000, Status::Opened, QByteArray()},
  };
  for (const Case &c : cases) {
    const QString file = path(QString::fromLatin1(c.name));
    SCOPED_TRACE(c.name);
    EXPECT_EQ(regularfile::check(file, c.limit), c.expected);
    const regularfile::Contents read = regularfile::read(file, c.limit);
    EXPECT_EQ(read.status, c.expected);
    EXPECT_EQ(read.bytes, c.bytes);
    QFile opened;
    EXPECT_EQ(regularfile::open(opened, file, c.limit), c.expected);
    EXPECT_EQ(opened.isOpen(), c.expected == Status::Opened);
    if (opened.isOpen())
      EXPECT_EQ(opened.readAll(), c.bytes);
    // Present means that the name is taken, so it holds for the refused kinds as well.
    EXPECT_EQ(regularfile::present(file), c.expected != Status::Missing);
    // The text names the file for a refusal; for an opened or a missing file the path must not
    // appear in it.
    EXPECT_EQ(regularfile::refusalText(file, c.expected).contains(QDir::toNativeSeparators(file)),
              c.expected != Status::Opened && c.expected != Status::Missing);
  }
  ::close(socket);
}

TEST_F(RegularFile, ARefusalIsShownOnceNamingTheFile)
{
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("a.Dpt")).constData(), 0600), 0);
  ui::ScriptedInteraction user;
  // Declared after user, so it is destroyed before the object it points to.
  ui::ScopedInteraction scope(&user);
  regularfile::reportRefused(path("a.Dpt"), regularfile::check(path("a.Dpt"), 1000));
  // b.Dpt was not created, and a missing file is passed over in silence, which leaves one message.
  regularfile::reportRefused(path("b.Dpt"), regularfile::check(path("b.Dpt"), 1000));
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].kind, ui::MessageKind::Warning);
  EXPECT_EQ(user.shown[0].text, QStringLiteral("File %1 is not a regular file and cannot be read.")
                                    .arg(QDir::toNativeSeparators(path("a.Dpt"))));
}

} // namespace
