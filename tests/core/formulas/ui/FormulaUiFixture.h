#pragma once
// The formula form tests: one application on the offscreen platform, the program's global objects
// started in a fresh configuration folder and scripted answers for the messages.
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "GlobalObjects.h"
#include "ModalAnswer.h"
#include "StartedProgram.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

class FormulaForms : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    program.emplace(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(program->Started());
    ASSERT_NE(GlobalCFG, nullptr);
    ASSERT_NE(GlobalTest, nullptr);
    ASSERT_NE(GlobalFormulaList, nullptr);
  }
  void TearDown() override { program.reset(); }

  QStringList shownTexts() const
  {
    QStringList texts;
    for (const auto &s : answers.shown)
      texts.append(s.text);
    return texts;
  }
  TCPTChannelSettings *Channel(int nr) const { return GlobalCFG->ChannelsSettings.GetByNumber(nr); }
  // A user channel of that quantity, defined as the channel dialogs leave it.
  TCPTChannelSettings *DefineUserChannel(int nr, int unitGroup)
  {
    TCPTChannelSettings *d = Channel(nr);
    d->Defined = true;
    d->SetUnitGroup(unitGroup);
    d->Name = QStringLiteral("User %1").arg(nr);
    d->Shortcut = QStringLiteral("u%1").arg(nr);
    return d;
  }

  QTemporaryDir dir;
  std::optional<TStartedProgram> program;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};
