#pragma once
// A program-like setting for the readers: a settings object that is the global one, a test record
// context over it, scripted answers for every question, and a folder for files.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FormatsFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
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

  QString path(const QString &name) const { return dir.filePath(name); }
  QString write(const QString &name, const QByteArray &bytes) const
  {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }
  static QString realFile(const char *relative)
  {
    return QStringLiteral(SUITE_SHARED_DATA "/real/") + QLatin1String(relative);
  }
  QStringList shownTexts() const
  {
    QStringList texts;
    for (const auto &s : user.shown)
      texts.append(s.text);
    return texts;
  }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope{&user};

private:
  TTestRecordContext *previousContext = nullptr;
  TCPT_CFG *previousCFG = nullptr;
};
