#pragma once
// What a program sets up before it reads or changes a test: a settings object that is the global
// one, a test record context over its channel table, and scripted answers for every question.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QStringList>
#include <gtest/gtest.h>

// Every text shown through the scripted answers, in order.
inline QStringList ShownTexts(const ui::ScriptedInteraction &user)
{
  QStringList texts;
  for (const auto &s : user.shown)
    texts.append(s.text);
  return texts;
}

class ProgramLikeFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    previousContext = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    previousCFG = GlobalCFG;
    GlobalCFG = &cfg;
    TDaneSondowaniaInOut::SetSettings(&cfg);
  }
  void TearDown() override
  {
    TDaneSondowaniaInOut::SetSettings(nullptr);
    GlobalCFG = previousCFG;
    SetGlobalTestRecordContext(previousContext);
  }

  QStringList shownTexts() const { return ShownTexts(user); }

  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope{&user};

private:
  TTestRecordContext *previousContext = nullptr;
  TCPT_CFG *previousCFG = nullptr;
};
