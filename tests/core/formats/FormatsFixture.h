#pragma once
// A program-like setting for the readers: a settings object that is the global one, a test record
// context over it, scripted answers for every question, and a folder for files.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "ProgramLikeFixture.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestData.h"

class FormatsFixture : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    ProgramLikeFixture::SetUp();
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
    return testData(u"/real/") + QLatin1String(relative);
  }
  QTemporaryDir dir;
};
