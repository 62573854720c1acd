/*
 * Checks what the chart's context menus offer for a test, and the switch of its vertical axis
 * between length and depth. The cases build their tests through MakeTest, add just the channel,
 * header value or layers the case is about, and compare the returned state. The layer cases
 * classify the test first, because the menu is asked about a layer taken from its soil bar.
 */
#include "ChartMenuStates.h"

#include "CPT_CFG.h"
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "HeaderField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// Readings every 0.02 m from 0 to 6 m, with that reading interval in the header.
std::unique_ptr<TDaneSondowania> MakeTest()
{
  classifiedtest::methods();
  auto test = std::make_unique<TDaneSondowania>();
  test->SetCount(301);
  // The last index gives 300 * 0.02 = 6.00 m, where the deepest layers below end and which the
  // axis test reads back.
  for (int i = 0; i < 301; ++i)
    test->Glebokosc()->SetValue(i, i * 0.02);
  test->GetHeaderField(359)->SetNativeValue(0.02);
  return test;
}

TEST(ChartMenuStates, VerticalAxisChoicesFollowDepthChannelAndGroundElevation)
{
  // A ground elevation alone allows the length to reference; the depth to reference needs both the
  // elevation and channel 60.
  const struct {
    bool depthChannel;
    bool ground;
    TAxisMenuState expected;
  } cases[] = {
      {false, false, {false, false, false}},
      {true, false, {true, false, false}},
      {false, true, {false, false, true}},
      {true, true, {true, true, true}},
  };
  for (const auto &c : cases) {
    auto test = MakeTest();
    // The channel is created but gets no values: its existence is enough to offer depth.
    if (c.depthChannel)
      test->NewChannel(60);
    if (c.ground)
      test->rZ()->SetFloatValue(12.5);
    const TAxisMenuState state = AxisMenuState(*test);
    SCOPED_TRACE(testing::Message() << "depth " << c.depthChannel << " ground " << c.ground);
    EXPECT_EQ(state.DepthBelowGround, c.expected.DepthBelowGround);
    EXPECT_EQ(state.DepthToReference, c.expected.DepthToReference);
    EXPECT_EQ(state.LengthToReference, c.expected.LengthToReference);
  }
}

TEST(ChartMenuStates, LayerCommandsByPlaceAndThickness)
{
  auto test = MakeTest();
  // The third layer is thinner than twice the reading interval.
  TSoilBar *bar =
      classifiedtest::classify(*test, 1, {{0, 1, 3}, {1, 3, 4}, {3, 3.03, 5}, {3.03, 6, 6}}, true);
  // Twice the interval is 0.04 m, so the third layer (0.03 m) cannot be divided while the second
  // (2 m) can. The first and last layers are expected undividable too, although they are 1.00 and
  // 2.97 m thick.
  const struct {
    int layer;
    const char *caption;
    bool above, below, divide;
  } cases[] = {
      {0, "Layer \"L1 0.00-1.00\"", false, true, false},
      {1, "Layer \"L2 1.00-3.00\"", true, true, true},
      {2, "Layer \"L3 3.00-3.03\"", true, true, false},
      {3, "Layer \"L4 3.03-6.00\"", true, false, false},
  };
  for (const auto &c : cases) {
    const TLayerMenuState state = LayerMenuState(*test, bar->Get(c.layer));
    SCOPED_TRACE(c.caption);
    EXPECT_TRUE(state.Layer);
    EXPECT_EQ(state.Caption, c.caption);
    EXPECT_EQ(state.ConnectAbove, c.above);
    EXPECT_EQ(state.ConnectBelow, c.below);
    EXPECT_EQ(state.Divide, c.divide);
    EXPECT_TRUE(state.Merge);
  }
  const TLayerMenuState none = LayerMenuState(*test, nullptr);
  EXPECT_FALSE(none.Layer);
  EXPECT_EQ(none.Caption, "Layer");
  EXPECT_FALSE(none.ConnectAbove || none.ConnectBelow || none.Divide);

  // Merging needs three layers.
  classifiedtest::classify(*test, 1, {{0, 1, 3}, {1, 6, 4}});
  // No layer is passed here, so Merge follows the number of layers in the column, not the layer
  // asked about.
  EXPECT_FALSE(LayerMenuState(*test, nullptr).Merge);
  classifiedtest::classify(*test, 1, {{0, 1, 3}, {1, 2, 4}, {2, 6, 5}});
  EXPECT_TRUE(LayerMenuState(*test, nullptr).Merge);
  // A layer of another column is no layer of this test.
  auto other = MakeTest();
  TSoilBar *foreign = classifiedtest::classify(*other, 1, {{0, 6, 3}});
  EXPECT_FALSE(LayerMenuState(*test, foreign->Get(0)).Layer);
}

TEST(ChartMenuStates, VerticalAxisCopiesLengthOrDepthIntoTheDepthChannel)
{
  TCPT_CFG cfg;
  auto test = MakeTest();
  // Copied before the first switch, since ApplyVerticalAxis overwrites the depth channel.
  const std::vector<double> original = test->Glebokosc()->Values();

  // Without channel 60 the depth style is refused: the length stays, channel 0 untouched.
  ApplyVerticalAxis(*test, cfg, dsDepth, true);
  EXPECT_EQ(test->DepthStyle, dsLength);
  EXPECT_EQ(test->Glebokosc()->Values(), original);
  EXPECT_TRUE(test->DepthAsLevel());
  EXPECT_TRUE(cfg.DepthAsLevel);
  EXPECT_EQ(cfg.DepthStyle, dsLength);

  TKanal *length = test->NewChannel(59);
  TKanal *depth = test->NewChannel(60);
  // The factor 0.9 keeps the two channels apart: at index 300 the length is 6.0 and the depth 5.4.
  for (int i = 0; i < test->Count(); ++i) {
    length->SetValue(i, original[std::size_t(i)]);
    depth->SetValue(i, original[std::size_t(i)] * 0.9);
  }
  ApplyVerticalAxis(*test, cfg, dsDepth, false);
  EXPECT_EQ(test->DepthStyle, dsDepth);
  EXPECT_DOUBLE_EQ(test->Glebokosc()->Get(300), 5.4);
  EXPECT_FALSE(cfg.DepthAsLevel);
  EXPECT_EQ(cfg.DepthStyle, dsDepth);

  // Channel 0 holds the depths by now, so 6.0 can come back only if the length is copied in again.
  ApplyVerticalAxis(*test, cfg, dsLength, false);
  EXPECT_EQ(test->DepthStyle, dsLength);
  EXPECT_DOUBLE_EQ(test->Glebokosc()->Get(300), 6.0);
  EXPECT_EQ(cfg.DepthStyle, dsLength);
}

} // namespace
