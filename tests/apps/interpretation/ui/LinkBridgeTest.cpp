/*
 * Drives the link between the main window and an acquisition program, with a peer object playing
 * the other side. Each test starts with a shown window, a shell, a listening bridge and a
 * connected peer. The peer sends frames or commands, and the test pumps events until the answer
 * arrives, because replies come through the event loop. The results are then read from the peer's
 * replies and from the window's actions.
 */
#include "LinkBridge.h"

#include "../ShellFixture.h"
#include "AcquisitionPeer.h"
#include "InterpretationShell.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <QUuid>

namespace
{

class Bridge : public ProgramRun
{
protected:
  static void SetUpTestSuite() { EnsureCoreApplication<QApplication>(); }
  void SetUp() override
  {
    ProgramRun::SetUp();
    // The peer connects by this name, so the random part keeps test runs side by side from
    // reaching each other's window.
    window.setObjectName(QStringLiteral("TPENTARAFTest") + QUuid::createUuid().toString(QUuid::Id128));
    window.show();
    shell = std::make_unique<TInterpretationShell>();
    bridge = new TLinkBridge(window, *shell);
    ASSERT_TRUE(bridge->Listening());
    ASSERT_TRUE(peer.CreateAllSegments());
    ASSERT_TRUE(peer.Connect(window.objectName()));
  }
  void TearDown() override
  {
    // Undone in reverse: the peer lets go first, then the bridge is deleted while the shell it was
    // built on still exists.
    peer.Disconnect();
    delete bridge;
    shell.reset();
    ProgramRun::TearDown();
  }

  QMainWindow window;
  std::unique_ptr<TInterpretationShell> shell;
  TLinkBridge *bridge = nullptr;
  TAcquisitionPeer peer;
};

TEST_F(Bridge, AnyOtherFormRefusesCopyData)
{
  const auto copyData = [&] {
    progmsg::Frame frame;
    frame.message = {progmsg::WM_COPYDATA, 0, 0};
    frame.hasCopyData = true;
    frame.copyData = progmsg::CopyData::fromText(0, QStringLiteral("/nowhere/a.gef"), 4);
    frame.waits = true;
    // Waiting for the count to grow ensures that the result returned belongs to this frame and not
    // to an earlier one.
    const std::size_t before = peer.Results().size();
    EXPECT_TRUE(peer.Write(progmsg::encodeFrame(frame)));
    EXPECT_TRUE(TAcquisitionPeer::PumpUntil([&] { return peer.Results().size() > before; }));
    return peer.Results().back();
  };
  EXPECT_EQ(copyData(), 0);
  auto *hidden = new QDialog(&window); // a kept form, never shown
  EXPECT_EQ(copyData(), 1);
  delete hidden;
  EXPECT_EQ(copyData(), 0);
}

TEST_F(Bridge, CommandsWaitForTheModalDialogToClose)
{
  peer.WriteFlags({1, 1, 1, 0, 0, 0, 1});
  QDialog dialog(&window);
  // Starts at 99 so that a zero can only come from the timer that looks while the dialog is open.
  std::size_t repliesWhileOpen = 99;
  QTimer::singleShot(0, &dialog, [&] { peer.Command(9); });
  QTimer::singleShot(300, &dialog, [&] {
    repliesWhileOpen = peer.Replies().size();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(repliesWhileOpen, 0u);
  EXPECT_TRUE(TAcquisitionPeer::PumpUntil([&] { return peer.Replies().size() >= 2; }));
  EXPECT_EQ(peer.Replies(), (std::vector<qint64>{100, 11}));
}

TEST_F(Bridge, CommandSixEnablesTheOnlineMacro)
{
  // The plain window has no such action, so the test adds one under the object name the bridge
  // looks for.
  auto *macro = new QAction(QStringLiteral("M8 - interpretation online"), &window);
  macro->setObjectName(QStringLiteral("macroM8"));
  macro->setEnabled(false);
  peer.Command(6);
  ASSERT_TRUE(TAcquisitionPeer::PumpUntil([&] { return !peer.Replies().empty(); }));
  EXPECT_TRUE(macro->isEnabled());
}

TEST_F(Bridge, PauseIsCtrlP)
{
  QAction *pause = window.findChild<QAction *>(QStringLiteral("linkPause"));
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  pause->trigger();
  EXPECT_TRUE(bridge->Link().LinkPaused);
  pause->trigger();
  EXPECT_FALSE(bridge->Link().LinkPaused);
  QAction *raise = window.findChild<QAction *>(QStringLiteral("linkRaise"));
  ASSERT_NE(raise, nullptr);
  EXPECT_EQ(raise->shortcut(), QKeySequence(Qt::Key_Space));
}

} // namespace
