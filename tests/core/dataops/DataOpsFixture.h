#pragma once
// A program-like setting for the channel operations: a settings object and channel table that are
// the global ones, scripted answers for every question, and tests built from columns of readings.
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ProgramLikeFixture.h"
#include "UserInteraction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include "TestData.h"

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class DataOpsFixture : public ProgramLikeFixture
{
protected:
  // Readings every `interval` metres from `top`, the channels given as columns of the same length.
  std::unique_ptr<TDaneSondowania> makeTest(int count, double interval,
                                            std::vector<std::pair<int, std::vector<double>>> channels = {},
                                            double top = 0.0)
  {
    auto test = std::make_unique<TDaneSondowania>(&context);
    test->SetCount(count);
    for (int i = 0; i < count; ++i)
      test->Glebokosc()->SetValue(i, top + i * interval);
    for (const auto &[nr, values] : channels) {
      TKanal *ch = test->NewChannel(nr);
      for (size_t i = 0; i < values.size(); ++i)
        ch->SetValue(int(i), values[i]);
    }
    test->Distance()->SetNativeValue(interval);
    test->FileName = QStringLiteral("site.xcpd");
    return test;
  }
  // Channel values 0, 1, 2, ... for each given channel.
  static std::vector<double> ramp(int count, double offset = 0)
  {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
      values.push_back(offset + i);
    return values;
  }
  static std::vector<double> values(const TDaneSondowania &test, int channel)
  {
    const TKanal *ch = test.GetChannel(channel);
    return ch ? ch->Values() : std::vector<double>{};
  }
};

// A copy of the classic test file fixture in the folder; its path.
inline QString CopyClassicFixture(const QTemporaryDir &dir, const QString &name)
{
  const QString target = dir.filePath(name);
  EXPECT_TRUE(QFile::copy(testData(u"/cpd/v1.cpd"), target));
  return target;
}
// The file's SHA-256; empty when it cannot be read.
inline QByteArray FileDigest(const QString &file)
{
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                     : QByteArray();
}

// Equal, with both missing counting as equal.
inline void ExpectValues(const std::vector<double> &actual, const std::vector<double> &expected,
                         double tolerance = 1e-9)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::isnan(expected[i]))
      EXPECT_TRUE(std::isnan(actual[i])) << "reading " << i << " is " << actual[i];
    else
      EXPECT_NEAR(actual[i], expected[i], tolerance) << "reading " << i;
  }
}
