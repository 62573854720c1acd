/*
 * Checks which interaction receives a message. A thread's own interaction comes first; without one
 * the main thread uses the program's, while a worker gets a scripted recorder apart from it.
 */
#include "UserInteraction.h"
#include "PageFonts.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(UserInteraction, AWorkerThreadNeverReachesTheProgramsInteraction)
{
  PageTestApp();
  ui::ScriptedInteraction program;
  ui::ScopedInteraction scope(&program);
  ui::ScriptedInteraction own;
  QStringList recorded;
  bool recordingIsScripted = false;
  std::thread worker([&] {
    ui::showError("from a worker");
    // Asking after the message shows that the recorder stays the same within the thread and kept
    // the text.
    auto *recording = dynamic_cast<ui::ScriptedInteraction *>(&ui::current());
    recordingIsScripted = recording != nullptr;
    if (recording)
      for (const auto &shown : recording->shown)
        recorded << shown.text;
    ui::ScopedThreadInteraction mine(&own);
    ui::showWarning("to its own");
    EXPECT_EQ(ui::threadCurrent(), &own);
  });
  // The join orders the worker's writes to the shared variables before the reads below.
  worker.join();
  ui::showMessage("on the main thread");

  EXPECT_TRUE(recordingIsScripted);
  EXPECT_EQ(recorded, QStringList{"from a worker"});
  ASSERT_EQ(own.shown.size(), 1u);
  EXPECT_EQ(own.shown[0].text, "to its own");
  ASSERT_EQ(program.shown.size(), 1u);
  EXPECT_EQ(program.shown[0].text, "on the main thread");
  // The worker's override belonged to its thread; the main thread has none.
  EXPECT_EQ(ui::threadCurrent(), nullptr);
}

TEST(UserInteraction, TheMainThreadsOwnInteractionOverridesTheProgramsWhileItLasts)
{
  PageTestApp();
  ui::ScriptedInteraction program, own;
  ui::ScopedInteraction scope(&program);
  {
    // The inner block ends the override, so the next error goes to the program's interaction
    // again.
    ui::ScopedThreadInteraction mine(&own);
    ui::showError("own");
  }
  ui::showError("program");
  ASSERT_EQ(own.shown.size(), 1u);
  ASSERT_EQ(program.shown.size(), 1u);
  EXPECT_EQ(program.shown[0].text, "program");
}

} // namespace
