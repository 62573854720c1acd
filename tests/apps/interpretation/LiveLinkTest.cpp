/*
 * Drives the live link from the side of the acquisition program, over a real local socket and real
 * shared memory. The peer fills the channels, header and data segments, sends numbered commands
 * and collects the replies; the tests then look at those replies, at GlobalTest and at the shell.
 * Reply 100 acknowledges a command and 11 says its data were processed. Commands are handled by
 * the event loop, so a test waits for a number of replies, or for a barrier where a reply must not
 * come, before it looks.
 */
#include "LiveLink.h"
#include "ShellFixture.h"

#include "AcquisitionPeer.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GraphWindows.h"
#include "ImportExportSettings.h"
#include "InterpretationShell.h"
#include "Macro5IniSettings.h"
#include "OnlineSettings.h"
#include "ProgramIni.h"
#include "SharedSegment.h"
#include "TestFileLoader.h"
#include "TestHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <stdexcept>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// The class name decides which socket is used, so a random part keeps test runs going on side by
// side from reaching each other. Id128 gives 32 hexadecimal digits without braces or hyphens.
QString UniqueClass(const char *prefix)
{
  return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128);
}

double Field(int id)
{
  return GlobalTest->GetHeaderField(id)->NativeValue();
}

class Link : public ShellRun
{
protected:
  // The online and macro settings are shared by the whole process and are put back first, or one
  // test's choices would reach the next. The link has to listen before the peer can connect to its
  // class.
  void SetUp() override
  {
    ShellRun::SetUp();
    OnlineSettings() = {};
    OnlineSettingsConfirmed() = false;
    Macro5IniSettings().U2isUh = false;
    shell->Create();
    link = std::make_unique<TLiveLink>(*shell);
    // The hooks read the fixture's fields at each call, so a test can open or close a dialog
    // midway by changing a field.
    link->Hooks.ModalOpen = [this] { return modal; };
    link->Hooks.OtherFormExists = [this] { return otherForm; };
    windowClass = UniqueClass("TPENTARAFTest");
    QString error;
    ASSERT_TRUE(link->Listen(windowClass, &error)) << error.toStdString();
    ASSERT_TRUE(peer.CreateAllSegments());
    ASSERT_TRUE(peer.Connect(windowClass));
  }
  // The link was built on the shell, so it goes before ShellRun takes its own parts down.
  void TearDown() override
  {
    peer.Disconnect();
    link.reset();
    ShellRun::TearDown();
  }

  // Every message before it has been handled once its result is back (command 0 does nothing).
  void Barrier() { ASSERT_TRUE(peer.CommandAndWait(0)); }
  // Pumps the event loop until the replies reach n. The number is a total since the last
  // ClearReceived, not a number of further replies.
  bool WaitForReplies(std::size_t n)
  {
    return TAcquisitionPeer::PumpUntil([&] { return peer.Replies().size() >= n; });
  }
  // Command 1 makes the handshake. Its version message counts as a reply too, so the list is
  // cleared and the tests count from zero.
  void Announce()
  {
    ASSERT_TRUE(peer.CommandAndWait(1));
    peer.ClearReceived();
  }
  // Channels qc, fs, u2 and v; n readings 0.02 m apart from 1 m, qc = 1 + i/10.
  void WriteBlock(int n)
  {
    // The seven flags stand in a fixed order; the first three and the last give channels 1, 2, 3
    // and 13.
    peer.WriteFlags({1, 1, 1, 0, 0, 0, 1});
    peer.WriteReadings(
        n, [](int i) { return 1.0f + 0.02f * float(i); },
        [](int k, int i) {
          // Here k is the place among the flagged channels, not the channel number: 0 is qc, 1 fs,
          // 2 u2, and the rest, here v, gets 2.0.
          return k == 0 ? 1.0f + float(i) / 10 : k == 1 ? 0.05f : k == 2 ? 0.01f : 2.0f;
        });
  }
  // Commands 9 and 4 on a block of n readings; true when both were processed.
  bool LiveBlock(int n)
  {
    WriteBlock(n);
    // The count is taken before sending, so this also works when earlier replies were not cleared.
    // Each of the two commands brings two replies, 100 and 11, hence 4 more.
    const std::size_t before = peer.Replies().size();
    peer.Command(9);
    peer.Command(4);
    return WaitForReplies(before + 4);
  }

  // Channels, a header whose water table lies 3.5 m above the start (a test offshore) and a block
  // of n readings: five replies.
  void StartOffshoreTest(int n)
  {
    WriteBlock(n);
    peer.WriteShortString(200, "-3.5");
    // Two replies for command 9, one for 7 and two for 4. The header goes before command 4, so the
    // water table is known when the readings are processed.
    peer.Command(9);
    peer.Command(7);
    peer.Command(4);
  }

  std::unique_ptr<TLiveLink> link;
  TAcquisitionPeer peer;
  QString windowClass;
  bool modal = false;
  bool otherForm = false;
};

TEST_F(Link, ChannelsAndReadingsTellTheShellTheTestWasReplaced)
{
  int replaced = 0;
  shell->Hooks.LiveTestRead = [&] { ++replaced; };
  ASSERT_TRUE(LiveBlock(5));
  EXPECT_EQ(replaced, 2) << "once for the channels, once for the readings";
  // With the segment gone command 9 sends no reply, so the barrier shows when it has been handled.
  peer.DropSegment(linkshm::ChannelsSegment);
  peer.Command(9);
  Barrier();
  EXPECT_EQ(replaced, 2) << "nothing read, nothing replaced";
}

TEST_F(Link, HandshakeSendsThePathThenTheVersion)
{
  // A program path of 40 characters: cbData counts them, not the bytes.
  link->ProgramPath = QStringLiteral("/opt/suite/programs/interpretation/Sond.x");
  // The literal has 41 characters; dropping the last leaves the 40 the test needs.
  link->ProgramPath.chop(1);
  ASSERT_EQ(link->ProgramPath.size(), 40);
  ASSERT_TRUE(peer.CommandAndWait(1));
  const std::vector<progmsg::Frame> received = peer.Received();
  ASSERT_EQ(received.size(), 2u);
  const progmsg::Frame &copy = received[0];
  EXPECT_EQ(copy.message.message, progmsg::WM_COPYDATA);
  EXPECT_TRUE(copy.waits);
  ASSERT_TRUE(copy.hasCopyData);
  EXPECT_EQ(copy.copyData.dwData, 0);
  EXPECT_EQ(copy.copyData.cbData, 40u);
  EXPECT_EQ(copy.copyData.text(), link->ProgramPath);
  // 40 characters and the zero make 41, at two bytes each 82, while cbData stays at 40.
  EXPECT_EQ(copy.copyData.data.size(), 82) << "the path travels with its zero character";
  EXPECT_EQ(received[1].message.message, 1124u);
  EXPECT_TRUE(received[1].waits);
  EXPECT_EQ(received[1].message.wParam, 6200);
  EXPECT_EQ(received[1].message.lParam, 100);
  EXPECT_TRUE(link->Linked());
}

TEST_F(Link, ChannelsCommandCreatesTheFlaggedChannelsWithoutReadings)
{
  Announce();
  peer.WriteFlags({1, 1, 1, 0, 0, 0, 1});
  peer.Command(9);
  ASSERT_TRUE(WaitForReplies(2));
  // Command 9 sets up the channels and reports them processed, but reads no data: the count stays
  // 0 until command 4.
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100, 11}));
  for (int channel : {1, 2, 3, 13})
    EXPECT_TRUE(GlobalTest->ParamExists(channel)) << channel;
  for (int channel : {4, 9, 10})
    EXPECT_FALSE(GlobalTest->ParamExists(channel)) << channel;
  EXPECT_EQ(GlobalTest->Count(), 0);
}

TEST_F(Link, HeaderCommandReadsOperatorAndWaterTable)
{
  Announce();
  struct Case {
    QByteArray waterTable;
    double expected;
  };
  // The text must be a number with a decimal point; an empty text, letters or a decimal comma
  // leave the field without a value. The -3.5 stays as it is here, because the change to an
  // offshore test happens with command 4.
  const Case cases[] = {{"12.5", 12.5}, {"abc", NAN}, {"-3.5", -3.5}, {"", NAN}, {"12,5", NAN}};
  for (const Case &c : cases) {
    peer.ClearReceived();
    // The name travels with the single byte 0xEB for ë and must arrive as that letter, not be read
    // as UTF-8.
    peer.WriteShortString(120, "Zo\xeb Operator");
    peer.WriteShortString(200, c.waterTable);
    peer.Command(7);
    ASSERT_TRUE(WaitForReplies(1)) << c.waterTable.constData();
    EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100}));
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(Field(106))) << c.waterTable.constData();
    else
      EXPECT_DOUBLE_EQ(Field(106), c.expected);
    EXPECT_EQ(GlobalTest->GetHeaderField(314)->AsString(), QString::fromUtf8("Zoë Operator"));
  }
}

TEST_F(Link, LiveDataAcknowledgesFirstAndBuildsTheLiveTest)
{
  Announce();
  WriteBlock(50);
  // Overwrites the qc value of reading 3, which would be 1.3. It is expected as 0, while its
  // neighbour, reading 4, keeps 1.0 + 4/10 = 1.4.
  peer.WriteFloat(3, -1.5f); // a negative qc reading
  peer.Command(9);
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(4));
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100, 11, 100, 11}));
  const std::vector<progmsg::Frame> received = peer.Received();
  EXPECT_FALSE(received.back().waits) << "command 4 posts its replies";
  EXPECT_EQ(GlobalTest->FileName, LiveTestName);
  ASSERT_EQ(GlobalTest->Count(), 50);
  EXPECT_EQ(GlobalTest->GetChannel(1)->Get(3), 0.0);
  EXPECT_FLOAT_EQ(float(GlobalTest->GetChannel(1)->Get(4)), 1.4f);
  // The last depth is 1 + 49 * 0.02 = 1.98 m; field 108 takes this end depth and field 359 the
  // step of 0.02 m.
  EXPECT_FLOAT_EQ(float(GlobalTest->Glebokosc()->Get(49)), 1.98f);
  EXPECT_NEAR(Field(359), 0.02, 1e-6);
  EXPECT_NEAR(Field(108), 1.98, 1e-6);
  // No flag asks for channel 16: processing the block adds it.
  EXPECT_TRUE(GlobalTest->ParamExists(16));
  EXPECT_TRUE(shell->Actions()[TFileAction::fileSave]);
}

TEST_F(Link, EmptyBlockGivesAnEmptyNamedTest)
{
  Announce();
  // Zero readings are a valid block with the usual four replies; the interval and the end depth
  // become 0 rather than missing.
  ASSERT_TRUE(LiveBlock(0));
  EXPECT_EQ(GlobalTest->Count(), 0);
  EXPECT_EQ(Field(359), 0);
  EXPECT_EQ(Field(108), 0);
  EXPECT_EQ(GlobalTest->FileName, LiveTestName);
}

TEST_F(Link, NegativeWaterTableMarksTheTestOffshore)
{
  Announce();
  StartOffshoreTest(20);
  ASSERT_TRUE(WaitForReplies(5));
  EXPECT_TRUE(GlobalTest->OffShore.IsTrue());
  // The sign is turned: -3.5 in the header becomes a depth of 3.5 in field 107, and field 106 is
  // emptied.
  EXPECT_DOUBLE_EQ(Field(107), 3.5);
  EXPECT_TRUE(std::isnan(Field(106)));
}

// Each block brings every reading raw again; the offshore correction takes the water off each one
// once, the readings the test grew by included.
TEST_F(Link, AGrownOffshoreTestIsCorrectedOnceEverywhere)
{
  // Sensors zeroed on deck: the program's offshore defaults, which every live test takes.
  const TOffShore previous = OffShoreSettings;
  OffShoreSettings.SeabedTestZeroMode = oztOnLand;
  // Restores the process-wide settings in a destructor, because a failing ASSERT leaves the test
  // function at once.
  struct Restore {
    TOffShore value;
    ~Restore() { OffShoreSettings = value; }
  } restore{previous};
  Announce();
  StartOffshoreTest(20);
  ASSERT_TRUE(WaitForReplies(5));
  // The test grows: the next block comes alone.
  WriteBlock(40);
  peer.Command(4);
  // The five replies of the first block and two more for the lone command 4.
  ASSERT_TRUE(WaitForReplies(7));
  ASSERT_TRUE(GlobalTest->OffShore.IsTrue());
  ASSERT_EQ(GlobalTest->Count(), 40);
  const double a = Field(319);
  ASSERT_FALSE(std::isnan(a));
  for (int i = 0; i < 40; ++i) {
    // The water takes 3.5 * 0.01 = 0.035 off u2 and a times that off qc. Reading 0 has been
    // through both blocks: corrected twice its u2 would be 0.01 - 0.07 = -0.06 instead of -0.025.
    // Readings 20 to 39 came with the second block and would show a correction left out.
    EXPECT_NEAR(GlobalTest->GetChannel(1)->Get(i), (1.0f + float(i) / 10) - 3.5 * a * 0.01, 1e-6) << i;
    EXPECT_NEAR(GlobalTest->GetChannel(3)->Get(i), 0.01f - 0.035, 1e-6) << i;
  }
}

// A correction that cannot be made leaves the readings as measured and says why, once for the
// test, not with every block; the next test that fails says so again.
TEST_F(Link, AFailedOffshoreCorrectionIsReportedOncePerTest)
{
  TTestFileLoadSteps &steps = TestFileLoadSteps();
  // The load steps are shared by the process, so the real correction is kept and put back by the
  // destructor, also when an ASSERT ends the test early.
  const auto previous = steps.ApplyOffshoreSeabedCorrection;
  struct Restore {
    TTestFileLoadSteps &steps;
    std::function<void(TDaneSondowania &)> value;
    ~Restore() { steps.ApplyOffshoreSeabedCorrection = value; }
  } restore{steps, previous};
  int attempts = 0;
  steps.ApplyOffshoreSeabedCorrection = [&](TDaneSondowania &) {
    ++attempts;
    throw std::runtime_error("no water depth sensor");
  };
  // Collects the error messages alone, so other messages cannot disturb the count.
  const auto errors = [&] {
    std::vector<QString> texts;
    for (const auto &shown : answers.shown)
      if (shown.kind == ui::MessageKind::Error)
        texts.push_back(shown.text);
    return texts;
  };
  const QString expected = QStringLiteral(
      "The offshore correction of the live test failed (no water depth sensor). Its readings are shown "
      "uncorrected.");

  Announce();
  StartOffshoreTest(20);
  ASSERT_TRUE(WaitForReplies(5));
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(errors(), std::vector<QString>{expected});
  EXPECT_TRUE(GlobalTest->OffShore.IsTrue()) << "the rest of the processing went on";
  EXPECT_FLOAT_EQ(float(GlobalTest->GetChannel(1)->Get(5)), 1.5f) << "qc as measured";
  EXPECT_EQ(GlobalTest->FileName, LiveTestName);

  WriteBlock(30);
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(7));
  // The correction is tried again with each block; it is the message that is held back, not the
  // attempt.
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(errors().size(), 1u) << "the same test's next block says nothing more";

  // Command 9 at the start of this sequence begins a new test, which lets the message appear
  // again. The replies add up to 7 + 5 = 12.
  StartOffshoreTest(10);
  ASSERT_TRUE(WaitForReplies(12));
  EXPECT_EQ(errors(), (std::vector<QString>{expected, expected})) << "a new test is told again";
}

TEST_F(Link, PausedLiveDataGetsNoReplyAndChangesNothing)
{
  Announce();
  ASSERT_TRUE(LiveBlock(10));
  peer.ClearReceived();
  WriteBlock(30);
  // A paused link leaves out even the acknowledgement, so there is no reply to wait for. Command 0
  // is still answered, which makes the barrier usable here.
  link->TogglePause();
  peer.Command(4);
  Barrier();
  EXPECT_TRUE(peer.Replies().empty());
  EXPECT_EQ(GlobalTest->Count(), 10);

  link->TogglePause();
  // The block written during the pause is read with the next command 4, which takes the test from
  // 10 to 30 readings.
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(GlobalTest->Count(), 30);
}

TEST_F(Link, MissingSegmentsGiveNoReplyToChannelsAndHeader)
{
  Announce();
  ASSERT_TRUE(LiveBlock(10));
  peer.ClearReceived();
  peer.DropSegment(linkshm::ChannelsSegment);
  peer.DropSegment(linkshm::HeaderSegment);
  peer.DropSegment(linkshm::DataSegment);
  // Without its segment command 7 does not even acknowledge, unlike command 4 further down.
  peer.Command(7);
  Barrier();
  EXPECT_TRUE(peer.Replies().empty());
  // Without the data segment command 4 goes on with the readings the test has.
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100, 11}));
  EXPECT_EQ(GlobalTest->Count(), 10);
  peer.ClearReceived();
  peer.Command(9);
  Barrier();
  EXPECT_TRUE(peer.Replies().empty());
}

TEST_F(Link, SegmentsOfARunningTestStayAttachedButNeverOutliveTheirCreator)
{
  Announce();
  // Command 2 starts the running test, and from here on the link may keep its attachments between
  // blocks.
  ASSERT_TRUE(peer.CommandAndWait(2));
  ASSERT_TRUE(LiveBlock(10));
  // The next block is read through the attachment kept: it shows what the creator wrote since.
  WriteBlock(20);
  peer.ClearReceived();
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(GlobalTest->Count(), 20);
  EXPECT_FLOAT_EQ(float(GlobalTest->GetChannel(1)->Get(19)), 1.0f + 19.0f / 10);

  // The creator lets its data go while the test runs: the next block goes on with the readings
  // held, and the segment is gone for good, so its creator can make it anew.
  peer.DropSegment(linkshm::DataSegment);
  peer.ClearReceived();
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100, 11}));
  EXPECT_EQ(GlobalTest->Count(), 20);
  // A System V segment lives as long as something is attached to it, so no owner here means the
  // link has let go as well. Creating it again under the same key would fail if the old one were
  // still there.
  EXPECT_FALSE(shmem::segmentOwner(linkshm::DataSegment).has_value());
  QSharedMemory again;
  again.setNativeKey(shmem::nativeKey(linkshm::DataSegment));
  ASSERT_TRUE(again.create(linkshm::DataSize)) << again.errorString().toStdString();
  again.detach();

  // The test ends: nothing is held, so the creator's last detach removes each segment.
  ASSERT_TRUE(peer.CreateAllSegments());
  ASSERT_TRUE(LiveBlock(5));
  // Command 3 ends the running test and with it the attachments the link kept.
  ASSERT_TRUE(peer.CommandAndWait(3));
  for (const QString &name : {linkshm::ChannelsSegment, linkshm::HeaderSegment, linkshm::DataSegment}) {
    peer.DropSegment(name);
    EXPECT_FALSE(shmem::segmentOwner(name).has_value()) << name.toStdString();
  }
}

TEST_F(Link, BlocksThatCannotBeUsedLeaveTheTestAlone)
{
  Announce();
  ASSERT_TRUE(LiveBlock(10));
  const double firstQc = GlobalTest->GetChannel(1)->Get(0);
  struct Case {
    const char *what;
    qsizetype size;
    qint32 count;
  };
  // Counts from 0 to 10000 are accepted. The values lie just outside on both sides, with the
  // largest 32-bit number as the far case; the last row has a good count in a segment that is too
  // small.
  const Case cases[] = {{"count below 0", linkshm::DataSize, -1},
                        {"count above 10000", linkshm::DataSize, 10001},
                        {"count far above", linkshm::DataSize, 0x7fffffff},
                        {"segment one byte short", linkshm::DataSize - 1, 5}};
  for (const Case &c : cases) {
    ASSERT_TRUE(peer.CreateSegment(linkshm::DataSegment, c.size));
    // These readings differ from the ones held, where qc starts at 1.0, so even a partly taken
    // block would show.
    peer.WriteReadings(
        5, [](int i) { return 9.0f + i; }, [](int, int) { return 7.0f; });
    // Written after the readings, so the bad count is the one the link finds.
    peer.WriteCount(c.count);
    peer.ClearReceived();
    peer.Command(4);
    // The acknowledgement goes out before the block is checked. Waiting for one reply would end
    // too early to prove that no 11 follows.
    Barrier();
    EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100})) << c.what << ": no 11";
    EXPECT_EQ(GlobalTest->Count(), 10) << c.what;
    EXPECT_EQ(GlobalTest->GetChannel(1)->Get(0), firstQc) << c.what;
  }
  // The largest block the layout holds is taken.
  ASSERT_TRUE(peer.CreateSegment(linkshm::DataSegment, linkshm::DataSize));
  peer.WriteReadings(
      10000, [](int i) { return 0.01f * i; }, [](int, int) { return 1.0f; });
  peer.ClearReceived();
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(GlobalTest->Count(), 10000);
}

TEST_F(Link, ShortHeaderAndChannelSegmentsAreRefused)
{
  Announce();
  // One byte too few is enough for a refusal, and the refused commands are not acknowledged
  // either.
  ASSERT_TRUE(peer.CreateSegment(linkshm::ChannelsSegment, linkshm::ChannelsSize - 1));
  ASSERT_TRUE(peer.CreateSegment(linkshm::HeaderSegment, linkshm::HeaderSize - 1));
  peer.Command(9);
  peer.Command(7);
  Barrier();
  EXPECT_TRUE(peer.Replies().empty());
  // A header of the least size: the water table text is cut at the segment's end.
  ASSERT_TRUE(peer.CreateSegment(linkshm::HeaderSegment, linkshm::HeaderSize));
  // The text's length is given as 50 while the text itself is empty, so the link must not rely on
  // the length alone.
  peer.WriteShortString(200, "", 50);
  peer.Command(7);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_TRUE(std::isnan(Field(106)));
}

TEST_F(Link, AnotherUsersSegmentIsIgnored)
{
  // Changing a segment's owner to another user is reserved to a privileged process.
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving a segment to another user needs root";
  Announce();
  peer.WriteFlags({1, 1, 1, 1, 1, 1, 1});
  // Qt derives its System V key from the key file with the same call and the letter Q, so this
  // finds the very segment the peer made.
  const key_t key =
      ::ftok(QFile::encodeName(peer.Segment(linkshm::ChannelsSegment)->nativeKey()).constData(), 'Q');
  const int id = ::shmget(key, 0, 0);
  ASSERT_GE(id, 0);
  shmid_ds info{};
  ASSERT_EQ(::shmctl(id, IPC_STAT, &info), 0);
  info.shm_perm.uid = 65534;
  ASSERT_EQ(::shmctl(id, IPC_SET, &info), 0);
  QByteArray copy;
  // The read is tried directly first, which gives the reason; the command after it shows that the
  // link acts on it, with no reply and no channel.
  EXPECT_EQ(shmem::copySegment(linkshm::ChannelsSegment, 7, copy), shmem::SegmentRead::OtherUser);
  EXPECT_TRUE(copy.isEmpty());
  peer.Command(9);
  Barrier();
  EXPECT_TRUE(peer.Replies().empty());
  EXPECT_FALSE(GlobalTest->ParamExists(1));
  // The owner is put back to root, as the peer made it.
  info.shm_perm.uid = 0;
  ::shmctl(id, IPC_SET, &info);
}

TEST_F(Link, ASegmentMadeByAnotherUserAndHandedOverIsRefused)
{
  // Another user who meets the segment's key makes it first, open to all, fills it and hands it
  // to this user: it still is not this user's.
  if (::geteuid() != 0)
    GTEST_SKIP() << "making a segment as another user needs root to take that user's id";
  Announce();
  const QString key = linkshm::ChannelsSegment;
  const QString file = shmem::nativeKey(key);
  // The key file must lie in a folder that belongs to this user and gives the group and others no
  // rights at all.
  EXPECT_NE(QFileInfo(file).absolutePath(), QDir(QDir::tempPath()).absolutePath())
      << "the key file lies in the shared temporary folder: " << file.toStdString();
  EXPECT_EQ(QFileInfo(QFileInfo(file).path()).ownerId(), ::geteuid());
  EXPECT_EQ(QFileInfo(QFileInfo(file).path()).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                 QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  // The peer's own segment goes first, since the child creates one under the same key and insists
  // on it being new.
  peer.DropSegment(key);
  const key_t systemKey = ::ftok(QFile::encodeName(file).constData(), 'Q');
  // ftok needs an existing file and returns -1 without one, so the file is made and the key
  // computed again.
  if (systemKey == key_t(-1)) {
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
  }
  const key_t planted = ::ftok(QFile::encodeName(file).constData(), 'Q');
  ASSERT_NE(planted, key_t(-1));
  // In the first round the other user stays the owner. In the second, the owner and mode look like
  // this user's own, but the creator recorded by the system cannot be changed by IPC_SET and still
  // tells them apart.
  for (const bool handOver : {false, true}) {
    const pid_t child = ::fork();
    // The child leaves through _exit on each path, so it does not run the test program's cleanup a
    // second time. The exit codes tell the parent which step failed.
    if (child == 0) {
      if (::setuid(65534) != 0)
        ::_exit(2);
      const int id = ::shmget(planted, linkshm::ChannelsSize, IPC_CREAT | IPC_EXCL | 0666);
      if (id < 0)
        ::_exit(3);
      char *data = static_cast<char *>(::shmat(id, nullptr, 0));
      std::memset(data, 1, linkshm::ChannelsSize);
      ::shmdt(data);
      shmid_ds info{};
      ::shmctl(id, IPC_STAT, &info);
      if (handOver) {
        info.shm_perm.uid = 0;
        info.shm_perm.mode = 0600;
      }
      ::_exit(::shmctl(id, IPC_SET, &info) == 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Code 2 means the change of user was refused, which says nothing about the link, so the test
    // is skipped instead of failed.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
      GTEST_SKIP() << "this machine does not let the test take another user's id";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Looked up again in the parent for the removal at the end of the round; without that the next
    // round's exclusive creation would fail.
    const int id = ::shmget(planted, 0, 0);
    QByteArray copy;
    EXPECT_EQ(shmem::copySegment(key, linkshm::ChannelsSize, copy), shmem::SegmentRead::OtherUser)
        << handOver;
    peer.Command(9);
    Barrier();
    EXPECT_TRUE(peer.Replies().empty());
    EXPECT_FALSE(GlobalTest->ParamExists(1));
    ::shmctl(id, IPC_RMID, nullptr);
  }
}

TEST_F(Link, MissingU2ByTheOnlineOption)
{
  Announce();
  struct Case {
    int mode;
    bool withUh;
    bool u2Exists;
    bool u2isUh;
  };
  // Mode 0 leaves the missing u2 out. Modes 1 and 2 both create channel 3, but mode 2 marks u2 as
  // uh only when the test also has channel 26.
  const Case cases[] = {
      {0, false, false, false}, {1, false, true, false}, {2, false, true, false}, {2, true, true, true}};
  for (const Case &c : cases) {
    Macro5IniSettings().U2isUh = false;
    OnlineSettings().U2Mode = c.mode;
    peer.WriteFlags({1, 1, 0, 0, 0, 0, 0});
    peer.WriteReadings(
        5, [](int i) { return 1.0f + i; }, [](int, int) { return 3.0f; });
    peer.ClearReceived();
    peer.Command(9);
    ASSERT_TRUE(WaitForReplies(2));
    // Added between the two commands, because command 9 sets up the channels and command 4 is the
    // one that fills in u2.
    if (c.withUh)
      GlobalTest->NewChannel(26);
    peer.Command(4);
    ASSERT_TRUE(WaitForReplies(4));
    EXPECT_EQ(GlobalTest->ParamExists(3), c.u2Exists) << c.mode << c.withUh;
    EXPECT_EQ(Macro5IniSettings().U2isUh, c.u2isUh) << c.mode << c.withUh;
  }
}

TEST_F(Link, FirstLayerDensityComesFromConfirmedOnlineSettings)
{
  Announce();
  WriteBlock(10);
  peer.Command(9);
  ASSERT_TRUE(WaitForReplies(2));
  GlobalTest->GetHeaderField(104)->SetNativeValue(1.5);
  GlobalTest->GetHeaderField(105)->SetNativeValue(17);
  // Set directly, past OnlineSettingsOK, so the confirmed mark is still off and the 17 in the
  // header must stay.
  OnlineSettings().FirstLayerDensity = 21; // not confirmed yet
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(4));
  EXPECT_EQ(Field(105), 17);

  TOnlineSettings options;
  options.DontClassify = true;
  options.FirstLayerDensity = 19.5;
  // An empty text means accepted. The call stores the options and confirms them, and the next
  // command 4 puts 19.5 in field 105.
  ASSERT_EQ(OnlineSettingsOK(options, GlobalTest), QString());
  peer.Command(4);
  ASSERT_TRUE(WaitForReplies(6));
  EXPECT_EQ(Field(105), 19.5);
}

TEST(OnlineSettingsOK, RefusesWithTheDialogTexts)
{
  OnlineSettings() = {};
  OnlineSettingsConfirmed() = false;
  struct Case {
    bool dontClassify;
    int u2Mode;
    double density;
    const char *refusal;
  };
  // The u2 choice is checked before the density: the first row fails on it despite a good density
  // of 18. DontClassify lifts that check, so the last two rows reach the density, where zero,
  // negative and NaN all count as not filled.
  const Case cases[] = {
      {false, 0, 18, "Channel u2 should be completed.\rChoose option u2=0 or u2=Uh."},
      {false, 1, 0, "First layer density must be filled."},
      {true, 0, -2, "First layer density must be filled."},
      {true, 0, NAN, "First layer density must be filled."},
  };
  for (const Case &c : cases) {
    TOnlineSettings options;
    options.DontClassify = c.dontClassify;
    options.U2Mode = c.u2Mode;
    options.FirstLayerDensity = c.density;
    EXPECT_EQ(OnlineSettingsOK(options, nullptr), QString::fromLatin1(c.refusal));
    // A refusal must leave the stored settings as they were: unconfirmed and with density 0.
    EXPECT_FALSE(OnlineSettingsConfirmed());
    EXPECT_EQ(OnlineSettings().FirstLayerDensity, 0);
  }
}

TEST_F(Link, CommandsUnderAModalDialogRunInOrderWhenItCloses)
{
  Announce();
  ASSERT_TRUE(LiveBlock(10));
  peer.ClearReceived();
  WriteBlock(20);
  modal = true;
  // Commands 9, 7 and 4 would change the test under the open dialog and are kept back. Command 2
  // does not touch the readings and overtakes them, as does the barrier's command 0.
  for (int command : {9, 7, 4, 4, 4, 2})
    peer.Command(command);
  Barrier();
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100})) << "only command 2 ran";
  EXPECT_TRUE(shell->LinkTestRunning);
  EXPECT_EQ(GlobalTest->Count(), 10) << "the dialog's data stay";

  // The hook still reports an open dialog, so the kept commands must go on waiting.
  link->ModalClosed(); // a dialog closed, another is still open
  Barrier();
  EXPECT_EQ(peer.Replies().size(), 1u);

  modal = false;
  link->ModalClosed();
  Barrier();
  // 9: ack and 11; 7: ack; the run of 4s once: 100 and 11.
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100, 100, 11, 100, 100, 11}));
  EXPECT_EQ(GlobalTest->Count(), 20);
}

TEST_F(Link, SimpleCommandsAcknowledge)
{
  Announce();
  int onlineMacro = 0;
  link->Hooks.EnableOnlineMacro = [&] { ++onlineMacro; };
  ASSERT_TRUE(LiveBlock(10));
  peer.ClearReceived();

  peer.Command(2);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_TRUE(shell->LinkTestRunning);
  EXPECT_FALSE(shell->CloseQuery()) << "the running test keeps the program open";
  peer.Command(3);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_FALSE(shell->LinkTestRunning);
  peer.Command(6);
  ASSERT_TRUE(WaitForReplies(3));
  EXPECT_EQ(onlineMacro, 1);
  peer.Command(5);
  ASSERT_TRUE(WaitForReplies(4));
  EXPECT_FALSE(shell->TestOpen());
  // The one message is the refusal from CloseQuery above, so command 5 closed the test without a
  // save question.
  EXPECT_EQ(answers.shown.size(), 1u) << "command 5 asks nothing";
  EXPECT_FALSE(shell->Actions()[TFileAction::fileSave]);
  // Command 5 left no test open; with the live name set again, command 8 switches the file actions
  // back on.
  GlobalTest->FileName = LiveTestName;
  peer.Command(8);
  ASSERT_TRUE(WaitForReplies(5));
  EXPECT_TRUE(shell->Actions()[TFileAction::fileSave]);
  // The numbers on both sides of the known commands are ignored without an acknowledgement, so the
  // barrier is what shows they were handled.
  for (int command : {0, 10, 11, -1})
    peer.Command(command);
  Barrier();
  EXPECT_EQ(peer.Replies().size(), 5u) << "unknown commands get no reply";
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>(5, 100)));
}

TEST_F(Link, APeerThatNeverAnswersNeitherNestsNorHoldsUpTheWindow)
{
  // 20,000 commands that wait for their result from a peer that answers none of the
  // acknowledgements: each is acknowledged once, in turn, and the window's own events run while
  // the flood is still coming in. How long the window pauses is measured in bench/link.
  Announce();
  peer.Answers = false;
  int onlineMacro = 0;
  link->Hooks.EnableOnlineMacro = [&] { ++onlineMacro; };
  constexpr int commands = 20000;
  // A timer of the window that fires whenever the event loop gets its turn.
  int ticksAmidTheFlood = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // Counts just the ticks between the first and the last command handled; ticks before or after
    // the flood would prove nothing.
    if (onlineMacro > 0 && onlineMacro < commands)
      ++ticksAmidTheFlood;
  });
  tick.start(0);
  // Sent from a thread of its own, so the test's thread is free to run the event loop that handles
  // the commands.
  std::thread flood([&] {
    for (int i = 0; i < commands; ++i)
      peer.Command(6, true);
  });
  const bool done = TAcquisitionPeer::PumpUntil([&] { return onlineMacro == commands; }, 60000);
  // Joined before the assertion: an ASSERT that returned with the thread still joinable would end
  // the whole program.
  flood.join();
  ASSERT_TRUE(done) << onlineMacro;
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return peer.Replies().size() == std::size_t(commands); }));
  tick.stop();
  EXPECT_EQ(peer.Replies(), std::vector<qint64>(commands, LinkAcknowledged));
  EXPECT_GT(ticksAmidTheFlood, 0) << "the window's timer ran between the frames";

  // The handshake too neither waits for its copy nor for its version message: the commands after
  // it are answered, in order.
  peer.ClearReceived();
  ASSERT_TRUE(peer.Command(1, true));
  ASSERT_TRUE(peer.Command(9, true));
  ASSERT_TRUE(peer.Command(7, true));
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return peer.Replies().size() >= 4; }));
  Barrier();
  // Handshake version, 9: acknowledged and processed, 7: acknowledged.
  EXPECT_EQ(peer.Replies(),
            (std::vector<qint64>{LinkAcknowledged, LinkAcknowledged, LinkDataProcessed, LinkAcknowledged}));
}

TEST_F(Link, MainHandleForAnySender)
{
  link->MainWindowHandle = 0x2a2b;
  // No handshake comes before this message: the handle is given to a sender that has not announced
  // itself.
  ASSERT_TRUE(peer.Post(1174, 0, 0, true));
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return !peer.Results().empty(); }));
  EXPECT_EQ(peer.Results().front(), 0x2a2b);
}

TEST_F(Link, CopyDataOpensTheTestUnlessAnotherFormExists)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  const QString container = dir.filePath(QStringLiteral("three.xcpdx"));
  ASSERT_TRUE(WriteThreeTestContainer(*GlobalTest, container));
  shell->CloseFile();

  // Sends one copy-data frame and returns the link's result for it. The results are counted before
  // writing, so an answer to an earlier call cannot be taken for this one.
  const auto copyData = [&](qint64 index, const QString &file, quint32 cbData) {
    progmsg::Frame frame;
    frame.message = {progmsg::WM_COPYDATA, 0, 0};
    frame.hasCopyData = true;
    frame.copyData = progmsg::CopyData::fromText(index, file, cbData);
    frame.waits = true;
    const std::size_t before = peer.Results().size();
    EXPECT_TRUE(peer.Write(progmsg::encodeFrame(frame)));
    EXPECT_TRUE(TAcquisitionPeer::PumpUntil([&] { return peer.Results().size() > before; }));
    return peer.Results().back();
  };

  otherForm = true;
  // The result is 1 when another form is in the way. It is 0 otherwise, also for an ignored
  // message or a missing file, so TestOpen has to tell whether something was opened.
  EXPECT_EQ(copyData(2, container, 4), 1);
  EXPECT_FALSE(shell->TestOpen());
  otherForm = false;
  EXPECT_EQ(copyData(2, container, 0), 0) << "cbData 0 is ignored";
  EXPECT_FALSE(shell->TestOpen());
  EXPECT_EQ(copyData(2, dir.filePath(QStringLiteral("missing.gef")), 4), 0);
  EXPECT_FALSE(shell->TestOpen());
  EXPECT_EQ(copyData(2, container, 4), 0);
  ASSERT_TRUE(shell->TestOpen());
  // The number sent with the path is the index in the container, counted from 0, so 2 opens the
  // third test.
  EXPECT_EQ(GlobalTest->Header->GetField(100)->AsString(), "T3");
  EXPECT_TRUE(answers.shown.empty()) << "nothing was open, so nothing was asked";

  // With a test open the save question comes first; Cancel keeps the test.
  answers.queueAnswer(ui::Cancel);
  EXPECT_EQ(copyData(0, gef, 4), 0);
  EXPECT_EQ(GlobalTest->Header->GetField(100)->AsString(), "T3");
}

TEST_F(Link, LiveTestIsSavedInTheDataFolder)
{
  Announce();
  ASSERT_TRUE(LiveBlock(10));
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  ProgramIni().DataDirectory = data.path() + u'/';
  const QString cwd = QDir::currentPath();
  // The live test's name has no folder. With another current folder than the data folder, a file
  // saved relative to the current one would turn up in dir and be noticed.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const bool saved = shell->SaveTest();
  // Put back before the result is asserted, so a failure does not leave later tests in another
  // folder.
  QDir::setCurrent(cwd);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("Strakon live data.xcpd"))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Strakon live data.xcpd"))));
  EXPECT_EQ(GlobalTest->FileName, LiveTestName);
}

// The browser's "Run module" asks the running program to bring its window to the front.
TEST_F(Link, TheRaiseMessageRaisesTheMainWindow)
{
  int raised = 0;
  link->Hooks.RaiseWindow = [&] { ++raised; };
  // The first message has 0 as its parameter and must do nothing; the second asks for the window.
  ASSERT_TRUE(peer.Post(progmsg::RaiseWindowMessage, 0, 0));
  ASSERT_TRUE(peer.Post(progmsg::RaiseWindowMessage, progmsg::RaiseWindowActive, 0));
  Barrier();
  EXPECT_EQ(raised, 1) << "only the message that says \"active\"";
}

TEST_F(Link, SpaceRaisesTheAcquisitionWindow)
{
  EXPECT_FALSE(link->RaisePeerWindow()) << "nothing before the program announced itself";
  Announce();
  EXPECT_TRUE(link->RaisePeerWindow());
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return !peer.Received().empty(); }));
  EXPECT_EQ(peer.Received().back().message.message, progmsg::RaiseWindowMessage);
  EXPECT_EQ(peer.Received().back().message.wParam, progmsg::RaiseWindowActive);

  // Its connection gone, the window is looked for by its class.
  peer.Disconnect();
  // Gives the link time to notice the lost connection, or it might still try the old one.
  TAcquisitionPeer::PumpFor(50);
  link->PeerWindowClass = UniqueClass("TRejFormTest");
  QLocalServer window;
  ASSERT_TRUE(window.listen(progmsg::socketPath(link->PeerWindowClass)));
  EXPECT_TRUE(link->RaisePeerWindow());
  ASSERT_TRUE(window.waitForNewConnection(2000));
  QLocalSocket *socket = window.nextPendingConnection();
  QByteArray data = socket->readAll();
  // The bytes may arrive in pieces, so reading goes on until 20 are there or nothing more comes
  // within two seconds.
  while (data.size() < 20 && socket->waitForReadyRead(2000))
    data += socket->readAll();
  progmsg::PostedMessage raised;
  ASSERT_TRUE(progmsg::decode(data, raised));
  EXPECT_EQ(raised.message, progmsg::RaiseWindowMessage);

  // Neither reachable: the user is told.
  window.close();
  socket->abort();
  TAcquisitionPeer::PumpFor(50);
  // A fresh class name that nobody listens on, so the lookup by class fails as well.
  link->PeerWindowClass = UniqueClass("TRejFormGone");
  EXPECT_FALSE(link->RaisePeerWindow());
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().kind, ui::MessageKind::Error);
}

TEST(ClearMissingGraphChannels, SwitchesOffSeriesOfMissingChannels)
{
  TDaneSondowania test;
  test.NewChannel(1);
  test.NewChannel(2);
  TGraphWindowsList graphs;
  // Only channels 1 and 2 exist. In the fourth window 65 and 500 are both switched off, since 500
  // still counts as a channel, while 501 in the second stays. Both entries 4 in the last window
  // go, so a repeated channel is cleared in each series. The values 0 and -1 are left.
  const int ids[5][3] = {{1, 2, 3}, {-1, 501, 0}, {2, 13, 1}, {65, 500, 1}, {4, 4, 2}};
  for (int w = 0; w < 5; ++w)
    for (int s = 0; s < 3; ++s)
      graphs.Get(w + 1)->GetSeries(s + 1)->ParameterID = ids[w][s];
  ClearMissingGraphChannels(graphs, test);
  // Point parameters (above 500) and unset series are left alone.
  const int expected[5][3] = {{1, 2, -1}, {-1, 501, 0}, {2, -1, 1}, {-1, -1, 1}, {-1, -1, 2}};
  for (int w = 0; w < 5; ++w)
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(graphs.Get(w + 1)->GetSeries(s + 1)->ParameterID, expected[w][s]) << w + 1 << "/" << s + 1;
}

} // namespace
