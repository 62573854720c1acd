#pragma once
// A folder for field files, scripted answers for every question and a fresh test to read into.
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "FieldFileSupport.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

class FieldFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    savedFlagNames = fieldfile::ProgramFlagNames();
    TDaneSondowaniaInOut::PendingTestIndex = -1;
  }
  void TearDown() override { fieldfile::ProgramFlagNames() = savedFlagNames; }

  QString write(const QString &name, const QByteArray &bytes) const
  {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return dir.filePath(name);
  }
  // A test whose file name is that file, written with those bytes.
  TDaneSondowania &open(const QString &name, const QByteArray &bytes)
  {
    test.FileName = write(name, bytes);
    return test;
  }
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : user.shown)
      texts.append(s.text);
    return texts;
  }
  double value(int channel, int row) const
  {
    const TKanal *c = test.GetChannel(channel);
    return c ? c->Get(row) : std::nan("");
  }

  QTemporaryDir dir;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope{&user};
  TDaneSondowania test;
  fieldfile::FlagNames savedFlagNames;
};

// Lines joined with CR LF, the line end the rigs write.
inline QByteArray crlf(std::initializer_list<const char *> lines)
{
  QByteArray out;
  for (const char *l : lines)
    out += QByteArray(l) + "\r\n";
  return out;
}
