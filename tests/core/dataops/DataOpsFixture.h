#pragma once
// A program-like setting for the channel operations: a settings object and channel table that are
// the global ones, scripted answers for every question, and tests built from columns of readings.
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class DataOpsFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    previousContext = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    previousCFG = GlobalCFG;
    GlobalCFG = &cfg;
  }
  void TearDown() override
  {
    GlobalCFG = previousCFG;
    SetGlobalTestRecordContext(previousContext);
  }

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
  QStringList shownTexts() const
  {
    QStringList texts;
    for (const auto &s : user.shown)
      texts.append(s.text);
    return texts;
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope{&user};

private:
  TTestRecordContext *previousContext = nullptr;
  TCPT_CFG *previousCFG = nullptr;
};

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
