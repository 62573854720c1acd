/*
 * Checks that a posted message survives packing into a 20-byte record, and that posting reaches a
 * local socket whose path comes from a window class name. The last test plays the receiver: it
 * listens first, then posts, accepts the connection and decodes the bytes.
 */
#include "ProgramMessages.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

QString UniqueClassName()
{
  // A random name keeps a test from reaching a receiver that happens to be running.
  return QStringLiteral("TSuiteTest") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

TEST(ProgramMessages, RecordRoundTrip)
{
  // The last value needs more than 32 bits and the one before is negative, so a narrowed or
  // unsigned field would show.
  const progmsg::PostedMessage sent{progmsg::WM_USER + 150, -2, 0x1122334455LL};
  const QByteArray data = progmsg::encode(sent);
  EXPECT_EQ(data.size(), 20);
  progmsg::PostedMessage read;
  ASSERT_TRUE(progmsg::decode(data, read));
  EXPECT_EQ(read.message, 1174u);
  EXPECT_EQ(read.wParam, -2);
  EXPECT_EQ(read.lParam, 0x1122334455LL);
  EXPECT_FALSE(progmsg::decode(data.left(19), read));
}

TEST(ProgramMessages, NoReceiverMeansNotDelivered)
{
  EXPECT_FALSE(progmsg::postMessage(UniqueClassName(), 1174, 0, 1));
  EXPECT_FALSE(progmsg::postMessage(QString(), 1174, 0, 1));
}

TEST(ProgramMessages, RunningReceiverGetsTheMessage)
{
  const QString windowClass = UniqueClassName();
  QLocalServer server;
  ASSERT_TRUE(server.listen(progmsg::socketPath(windowClass))) << server.errorString().toStdString();
  ASSERT_TRUE(progmsg::postMessage(windowClass, 1174, 0, 1));

  ASSERT_TRUE(server.waitForNewConnection(2000));
  QLocalSocket *client = server.nextPendingConnection();
  ASSERT_NE(client, nullptr);
  QByteArray data = client->readAll();
  // A stream may deliver the record in pieces; reading goes on until 20 bytes are there or two
  // seconds pass without more.
  while (data.size() < 20 && client->waitForReadyRead(2000))
    data += client->readAll();
  progmsg::PostedMessage read;
  ASSERT_TRUE(progmsg::decode(data, read));
  EXPECT_EQ(read.message, 1174u);
  EXPECT_EQ(read.wParam, 0);
  EXPECT_EQ(read.lParam, 1);
}
