#include "HandOver.h"
#include "BrowserFixture.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "InterpretationStandIn.h"
#include "ProgramLauncher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

// Appends 12 hex digits of a fresh UUID to the prefix. Id128 gives 32 digits without braces or
// dashes, so the cut holds digits alone. A fixed class name could find a window of another test
// process or of an installed program.
QString uniqueClass(const char *prefix)
{
  return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// SetUp fills this by position, so the order program, arguments, folder must match the braces in
// the Start callback.
struct StartCall {
  QString program;
  QStringList arguments;
  QString folder;
};

class HandOver : public BrowserFixture
{
protected:
  void SetUp() override
  {
    BrowserFixture::SetUp();
    context.ProgramFolder = dir.path() + "/";
    context.IniFile = dir.filePath("config/sondrel.ini");
    context.WindowClass = uniqueClass("TPENTARAFBrowser");
    context.TimeoutMs = 2000;
    // Reports success without running anything, so a hand-over that reaches this point ends as
    // Started and the call can be read from starts.
    launcher.Start = [this](const QString &p, const QStringList &a, const QString &f) {
      starts.push_back({p, a, f});
      return true;
    };
    launcher.Activate = [this](const QString &windowClass) {
      activated << windowClass;
      return activates;
    };
    context.Launcher = &launcher;
    // The program file has to exist before any hand-over: without it HandOverTest stops at
    // NotInstalled, even if a window listens.
    install("Sondrel");
  }
  // Creates an empty file, which is enough because the tests never execute it. A failed ASSERT
  // leaves just this helper, not the calling test.
  void install(const QString &program)
  {
    QFile f(dir.filePath(program));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TBrowserTestPtr testNamed(const QString &fileName)
  {
    auto t = wrap(makeTest());
    t->Test->FileName = fileName;
    return t;
  }

  QTemporaryDir dir;
  THandOverContext context;
  TProgramLauncher launcher;
  std::vector<StartCall> starts;
  QStringList activated;
  // What the Activate callback answers: true plays a module that is already running, false one
  // that is not.
  bool activates = false;
};

TEST_F(HandOver, ARunningProgramGetsTheNameWithItsZeroAndTheIndex)
{
  TInterpretationStandIn sondrel(context.WindowClass);
  ASSERT_TRUE(sondrel.Listening());
  const QString name = "/\"a b\".gef"; // 10 characters, a blank and double quotes
  ASSERT_EQ(name.size(), 10);
  EXPECT_EQ(HandOverTest(*testNamed(name), true, context), THandOverResult::Sent);
  const std::vector<progmsg::Frame> frames = sondrel.Received();
  // Two messages arrive in a fixed order: the raise first, then the copy with the file name.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].message.message, progmsg::RaiseWindowMessage);
  const progmsg::Frame &copy = frames[1];
  EXPECT_EQ(copy.message.message, progmsg::WM_COPYDATA);
  EXPECT_TRUE(copy.waits);
  // The name travels as 16-bit units with its closing zero: (10 + 1) * 2 = 22 bytes.
  EXPECT_EQ(copy.copyData.cbData, 22u);
  EXPECT_EQ(copy.copyData.data.size(), 22);
  EXPECT_EQ(copy.copyData.text(), name);
  EXPECT_EQ(copy.copyData.dwData, -1) << "a single test has no current test";
  EXPECT_TRUE(starts.empty());
}

TEST_F(HandOver, TheIndexByWhereTheTestCameFrom)
{
  TInterpretationStandIn sondrel(context.WindowClass);
  auto multi = testNamed("/d/three.xcpdx");
  multi->Test->Source = cptMultiFile;
  multi->Test->MultiFileNodeIndex = 3;
  multi->FromMultiFile = true;
  auto envi = testNamed("/d/envi.txt");
  envi->Test->FileFormat = ffEnvi94;
  envi->Test->EnviTests.CurrentTest = 2;
  auto tekla = testNamed("/d/tekla.txt");
  tekla->Test->FileFormat = ffTekla;
  tekla->Test->TeklaTests.CurrentTest = 4;
  // Each case is test, opened from a tile, expected index. The multi-file index 3 counts just when
  // opened from the tile and is -1 otherwise, while the Tekla index 4 is sent either way.
  const std::tuple<TBrowserTestPtr, bool, qint64> cases[] = {
      {multi, true, 3}, {multi, false, -1}, {envi, true, 2}, {tekla, true, 4}, {tekla, false, 4}};
  for (const auto &[test, fromTile, index] : cases) {
    ASSERT_EQ(HandOverTest(*test, fromTile, context), THandOverResult::Sent);
    EXPECT_EQ(sondrel.Received().back().copyData.dwData, index)
        << test->Test->FileName.toStdString() << fromTile;
  }
}

TEST_F(HandOver, ARefusalIsShownFromTheTileListOnly)
{
  TInterpretationStandIn sondrel(context.WindowClass);
  // A nonzero reply to the copy message means the program turned the test down.
  sondrel.Reply = 1;
  EXPECT_EQ(HandOverTest(*testNamed("/d/a.gef"), false, context), THandOverResult::Refused);
  EXPECT_TRUE(shownTexts().isEmpty());
  EXPECT_EQ(HandOverTest(*testNamed("/d/a.gef"), true, context), THandOverResult::Refused);
  EXPECT_EQ(shownTexts(), QStringList{"Close all Interpretation module windows and try again"});
}

TEST_F(HandOver, AProgramThatDoesNotAnswerIsReportedAndNothingStarts)
{
  TInterpretationStandIn sondrel(context.WindowClass);
  sondrel.Answers = false;
  // The full timeout is waited out here, so it is cut from 2000 to 300 ms.
  context.TimeoutMs = 300;
  EXPECT_EQ(HandOverTest(*testNamed("/d/a.gef"), true, context), THandOverResult::NoAnswer);
  sondrel.Release();
  EXPECT_EQ(shownTexts(), QStringList{"The interpretation program does not answer."});
  EXPECT_TRUE(starts.empty());
}

// The program asks whether to save the test it shows before it takes the next one: it is there,
// and the test opens once the user answers.
TEST_F(HandOver, AProgramAskingAQuestionIsBusyNotSilent)
{
  TInterpretationStandIn sondrel(context.WindowClass);
  sondrel.AsksQuestion = true;
  context.TimeoutMs = 300;
  EXPECT_EQ(HandOverTest(*testNamed("/d/a.gef"), true, context), THandOverResult::Busy);
  sondrel.Release();
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_FALSE(shownTexts()[0].contains("does not answer")) << shownTexts()[0].toStdString();
  EXPECT_TRUE(shownTexts()[0].contains("busy with a question")) << shownTexts()[0].toStdString();
  EXPECT_TRUE(starts.empty()) << "the running program has the test";
}

TEST_F(HandOver, WithoutTheProgramRunningTheFolderIsWrittenAndItStarts)
{
  {
    IniFile ini;
    // A key that the hand-over does not own, written beforehand to prove that the ini file is
    // updated and not replaced.
    ini.writeString("Path", "Other", "kept");
    QDir().mkpath(dir.filePath("config"));
    ASSERT_TRUE(ini.save(context.IniFile));
  }
  auto t = testNamed("/data/my \"tests\"/a b.gef");
  t->Test->FileFormat = ffEnvi94;
  t->Test->EnviTests.CurrentTest = 2;
  EXPECT_EQ(HandOverTest(*t, true, context), THandOverResult::Started);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, dir.filePath("Sondrel"));
  // The path is one list element with its blank and quotes untouched; adding quotes for a shell
  // would break the file name.
  EXPECT_EQ(starts[0].arguments, (QStringList{"-f", "/data/my \"tests\"/a b.gef", "-t", "2"}));
  EXPECT_EQ(starts[0].folder, dir.path() + "/");
  const IniFile ini(context.IniFile);
  EXPECT_EQ(ini.readString(u"Path", u"CPTDataDir"), "/data/my \"tests\"/");
  EXPECT_EQ(ini.readString(u"Path", u"Other"), "kept");
}

TEST_F(HandOver, WithoutTheProgramFileOpenDoesNothing)
{
  QFile::remove(dir.filePath("Sondrel"));
  TInterpretationStandIn sondrel(context.WindowClass);
  EXPECT_EQ(HandOverTest(*testNamed("/d/a.gef"), true, context), THandOverResult::NotInstalled);
  EXPECT_TRUE(sondrel.Received().empty());
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(QFile::exists(context.IniFile));
}

TEST_F(HandOver, RunModuleStartsFromTheProgramFolderAndNamesAMissingFile)
{
  install("Brevand");
  EXPECT_TRUE(RunAplication(2, context));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, dir.filePath("Brevand"));
  EXPECT_TRUE(starts[0].arguments.isEmpty());
  EXPECT_EQ(starts[0].folder, dir.path() + "/");

  EXPECT_FALSE(RunAplication(3, context));
  EXPECT_EQ(shownTexts(),
            QStringList{"Kartolo module not found. File " + dir.filePath("Kartolo") + " not exists."});
  // The count is still 1 from Brevand, so the missing module led to no start.
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(HandOver, RunModuleVistrelRaisesTheRunningBrowser)
{
  install("Vistrel");
  activates = true;
  EXPECT_TRUE(RunAplication(1, context));
  // Module 1 first tries to raise a window of this class, and a success replaces the start.
  EXPECT_EQ(activated, QStringList{"TVistr"});
  EXPECT_TRUE(starts.empty());
  activates = false;
  EXPECT_TRUE(RunAplication(1, context));
  EXPECT_EQ(starts.size(), 1u) << "none running: one is started";
}

// The desktop launcher's raise reaches the running browser's listener, which raises its window.
TEST_F(HandOver, TheRaiseMessageReachesTheBrowsersListener)
{
  const QString browserClass = uniqueClass("TVistrTest");
  TBrowserListener listener;
  int raised = 0, rescans = 0;
  listener.Raise = [&] { ++raised; };
  listener.Rescan = [&] { ++rescans; };
  listener.WindowHandle = 0x77;
  ASSERT_TRUE(listener.Listen(browserClass));
  ASSERT_TRUE(DesktopProgramLauncher().Activate(browserClass));
  ASSERT_TRUE(PostSettingsChanged(browserClass, 1));
  QDeadlineTimer deadline(10000);
  // Both messages are delivered through the event loop, so it is pumped until each callback has
  // run. The 10 second deadline turns a lost message into a failed check instead of a hang.
  while ((raised == 0 || rescans == 0) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(rescans, 1);

  progmsg::Frame handle;
  handle.message = {SettingsChangedMessage, 0, 0};
  // Called directly because the return value, the window handle, is what matters here. With lParam
  // 1, as posted above, the same message caused a rescan.
  EXPECT_EQ(listener.HandleMessage(handle), 0x77);
  EXPECT_EQ(rescans, 1) << "lParam 0 only asks for the window";
  EXPECT_FALSE(DesktopProgramLauncher().Activate(uniqueClass("TVistrNone")));
}

} // namespace
