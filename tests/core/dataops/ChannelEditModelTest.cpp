/*
 * Runs TChannelEditModel on small tests built by makeTest. The model edits its own copy of channel
 * 1, each accepted edit adds one undo step, and the test gets the result only through SaveAndExit.
 * A refused edit or undo returns false and leaves a message with the scripted user.
 */
#include "ChannelEditModel.h"

#include "DataOpsFixture.h"

class ChannelEditModelTest : public DataOpsFixture
{
};

TEST_F(ChannelEditModelTest, InterpolatesLinearlyInDepthBetweenTheCursorReadings)
{
  // Depths start at 0.94 m, so 1.00 m is reading 3 and 1.10 m is reading 8; five steps from 2 to 4
  // add 0.4 each.
  auto test = makeTest(10, 0.02, {{1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}, 0.94);
  test->GetChannel(1)->SetValue(3, 2.0);
  test->GetChannel(1)->SetValue(8, 4.0);
  TChannelEditModel model(*test, 1);
  const int start = model.ReadingAtDepth(1.00);
  const int end = model.ReadingAtDepth(1.10);
  ASSERT_EQ(start, 3);
  ASSERT_EQ(end, 8);
  ASSERT_TRUE(model.Interpolate(start, end));
  ExpectValues(model.ChannelData().Values(), {0, 0, 0, 2, 2.4, 2.8, 3.2, 3.6, 4, 0});
  ExpectValues(values(*test, 1), {0, 0, 0, 2, 0, 0, 0, 0, 4, 0}); // the test waits for the save
}

TEST_F(ChannelEditModelTest, EndsAtOneDepthGiveMissingValuesNotAMarker)
{
  auto test = makeTest(4, 0.02, {{1, {1, 5, 5, 3}}});
  // Puts reading 3 at the depth of reading 0, so the depth difference to interpolate over is zero.
  // Unequal ends then leave NaN between them; equal ends fill the gap with their value.
  test->Glebokosc()->SetValue(3, 0.0);
  TChannelEditModel model(*test, 1);
  ASSERT_TRUE(model.Interpolate(0, 3));
  ExpectValues(model.ChannelData().Values(), {1, kNaN, kNaN, 3});
  test->GetChannel(1)->SetValue(3, 1);
  TChannelEditModel same(*test, 1);
  ASSERT_TRUE(same.Interpolate(0, 3));
  ExpectValues(same.ChannelData().Values(), {1, 1, 1, 1});
}

TEST_F(ChannelEditModelTest, EditsUndoAndTheEmptyUndoMessage)
{
  auto test = makeTest(6, 0.02, {{1, {1, 2, kNaN, 4, 5, 6}}});
  TChannelEditModel model(*test, 1);
  const std::vector<double> opened = model.ChannelData().Values();
  // The mean skips the missing reading, (1 + 2 + 4) / 3, and is written to both ends too, whereas
  // SetToZero leaves its ends alone.
  ASSERT_TRUE(model.Mean(0, 3));
  ExpectValues(model.ChannelData().Values(), {7.0 / 3, 7.0 / 3, 7.0 / 3, 7.0 / 3, 5, 6});
  ASSERT_TRUE(model.SetToZero(3, 4)); // adjacent: no change but an undo step
  ASSERT_TRUE(model.SetToZero(0, 5));
  ExpectValues(model.ChannelData().Values(), {7.0 / 3, 0, 0, 0, 0, 6});
  EXPECT_FALSE(model.Mean(4, 4));
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Start point must be higher than end point")});
  // Three undos match the three accepted edits; the refused Mean(4, 4) added none.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(model.Undo());
  ExpectValues(model.ChannelData().Values(), opened);
  EXPECT_FALSE(model.CanUndo());
  user.shown.clear();
  EXPECT_FALSE(model.Undo());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Undo is empty. Cannot use it")});
}

TEST_F(ChannelEditModelTest, MeanOfOnlyMissingValuesIsMissing)
{
  auto test = makeTest(4, 0.02, {{1, {kNaN, kNaN, kNaN, 1}}});
  TChannelEditModel model(*test, 1);
  ASSERT_TRUE(model.Mean(0, 2));
  ExpectValues(model.ChannelData().Values(), {kNaN, kNaN, kNaN, 1});
  EXPECT_EQ(model.InitialEnd(), 3);
}

TEST_F(ChannelEditModelTest, OnlyAConfirmedSaveReachesTheTest)
{
  auto test = makeTest(4, 0.02, {{1, {1, 2, 3, 4}}});
  TChannelEditModel model(*test, 1);
  ASSERT_TRUE(model.SetToZero(0, 3));
  // Cancel and No keep the edit in the model, so the later Yes still writes it.
  user.queueAnswer(ui::Cancel);
  EXPECT_EQ(model.SaveAndExit(*test), unsigned(ui::Cancel));
  user.queueAnswer(ui::No);
  EXPECT_EQ(model.SaveAndExit(*test), unsigned(ui::No));
  ExpectValues(values(*test, 1), {1, 2, 3, 4});
  user.queueAnswer(ui::Yes);
  EXPECT_EQ(model.SaveAndExit(*test), unsigned(ui::Yes));
  ExpectValues(values(*test, 1), {1, 0, 0, 4});
}
