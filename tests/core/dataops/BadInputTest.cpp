// Every operation on the inputs a user or a file can hand it by mistake: an empty test, shifts of
// the whole test or more, windows wider than the test, no usable reading interval, channel numbers
// outside 1..500 and reversed ranges. Each gets a message or leaves the test as it was; the
// sanitizer build runs the same table to catch any access outside a channel.
#include "AppendTest.h"
#include "ChannelEditModel.h"
#include "ChannelOperationSwitches.h"
#include "ChannelShift.h"
#include "LocalValues.h"
#include "Predrilling.h"
#include "RangeValues.h"
#include "TransitionZoneOps.h"
#include "ZeroSpikes.h"

#include "DataOpsFixture.h"
#include "DisplaySettings.h"
#include "StatisticSettings.h"

#include <functional>

namespace
{
// One row of the table. What the operations return is ignored, so a row judges only the state of
// the test afterwards; the name goes into the trace to tell which row failed.
struct BadCase {
  const char *name;
  std::function<void(TDaneSondowania &)> run;
  bool changesNothing; // true: readings and count stay as they were
};
} // namespace

class BadInputTest : public DataOpsFixture
{
protected:
  // Rows that need the fixture's settings or makeTest capture this, so they must run while the
  // fixture lives. The local far is captured by copy because the lambdas outlive this function.
  std::vector<BadCase> cases()
  {
    TChannelOperationSwitches far;
    far.ShiftKan2 = 5.0;
    far.ShiftKan3 = -5.0;
    far.CutUncompleted = true;
    return {
        {"shift channel 0", [](TDaneSondowania &t) { ShiftChannel(t, 0, 1); }, true},
        {"shift channel 501", [](TDaneSondowania &t) { ShiftChannel(t, 501, 1); }, true},
        {"shift channel -1", [](TDaneSondowania &t) { ShiftChannel(t, -1, 1); }, true},
        {"shift by Count up", [](TDaneSondowania &t) { ShiftChannel(t, 1, -1000); }, false},
        {"shift by Count down", [](TDaneSondowania &t) { ShiftChannel(t, 1, 1000); }, false},
        {"dialog shift past the test",
         [this](TDaneSondowania &t) {
           // Channel 1 is valid, yet it must stay as it was too. ShiftChannel itself may empty a
           // channel when given 1000, as the rows above allow, but the dialog path may not.
           ShiftChannelsDialogOK(t, {1, 0, 501}, 1000, true, switches);
         },
         true},
        {"dialog shift without interval",
         [this](TDaneSondowania &t) {
           t.Distance()->SetNativeValue(0);
           ShiftChannelsDialogOK(t, {1}, 4, false, switches);
         },
         true},
        {"dialog shift, negative interval",
         [this](TDaneSondowania &t) {
           // Shift and interval are both negative, so their quotient is positive and looks like a
           // usable count; the interval's own sign has to be checked.
           t.Distance()->SetNativeValue(-0.02);
           ShiftChannelsDialogOK(t, {1}, -4, false, switches);
         },
         true},
        {"depth correction past the test", [far](TDaneSondowania &t) { ApplyDepthCorrection(t, far); },
         false},
        {"copy outside 1..500",
         [](TDaneSondowania &t) {
           CopyChannelsDialogOK(t, 600, 1, false);
           CopyChannelsDialogOK(t, 1, 501, false);
           CopyChannelsDialogOK(t, -1, -2, false);
         },
         true},
        {"local values, window wider than the test",
         [](TDaneSondowania &t) { WriteLocalValues(t, 1000, 3, 1, 201, 202, 203); }, false},
        {"local values outside 1..500",
         [](TDaneSondowania &t) {
           // Channel 1 is the output of the first call, so a source of 600 that got through would
           // show up in the comparison of channel 1 afterwards.
           WriteLocalValues(t, 1, 1, 600, 1, 0, 0);
           WriteLocalValues(t, 1, 1, 1, 700, -5, 0);
           WriteLocalValues(t, 0, 0, 1, -1, 0, 0);
         },
         true},
        {"local values dialog, bad rows",
         [this](TDaneSondowania &t) {
           LocalValuesDialogOK(t, {{600, 1, 0, 0, true}, {1, 900, 0, 0, true}}, 1000, 0, true, true,
                               localSettings);
         },
         true},
        {"zero spikes outside 1..500",
         [](TDaneSondowania &t) {
           TZeroSpikesReductionList list;
           list.AppendNew(0, 0.5);
           list.AppendNew(501, 0.5);
           list.AppendNew(-3, 0.5);
           // The channel is valid but the limit is NaN. Comparisons with NaN are false, so a
           // condition written as "not above the limit" would hit every reading of channel 1.
           list.AppendNew(1, kNaN);
           ReduceZeroSpikes(t, list);
         },
         true},
        {"integration outside 1..500",
         [](TDaneSondowania &t) {
           IntegrationDialogOK(t, 1, 501, true, false);
           IntegrationDialogOK(t, 501, 220, true, false);
         },
         true},
        {"derivative outside 1..500",
         [](TDaneSondowania &t) {
           DerivativeDialogOK(t, {{600, 601}, {1, 700}, {-1, 230}}, false, true);
         },
         false},
        {"range mean reversed and outside",
         [](TDaneSondowania &t) {
           WriteMeanInRange(t, 1, 240, 0.1, 0.0);
           WriteMeanInRange(t, 0, 501, 0.0, 1.0);
           WriteMeanInRange(t, 1, 240, kNaN, kNaN);
         },
         true},
        {"autofill, no interval",
         [](TDaneSondowania &t) {
           std::vector<TDepthRange> ranges;
           AutofillRanges(t, 0, true, ranges);
           AutofillRanges(t, -1, false, ranges);
           // This step passes a check for being positive, but 0.18 / 1e-300 is about 1.8e299
           // ranges, far more than an int can count or memory can hold.
           AutofillRanges(t, 1e-300, false, ranges);
         },
         true},
        {"hand edits reversed and outside",
         [](TDaneSondowania &t) {
           TChannelEditModel model(t, 1);
           model.Mean(5, 2);
           model.Interpolate(-1, 3);
           model.SetToZero(0, 1000);
           // Undo follows edits that may all have been refused, so it must also cope with having
           // nothing to take back.
           model.Undo();
           TChannelEditModel none(t, 600);
           none.Mean(0, 1);
         },
         true},
        {"append, reversed range",
         [this](TDaneSondowania &t) {
           auto lower = makeTest(5, 0.02, {{1, ramp(5)}});
           AppendTestOK(t, *lower, 0.1, 0.08, 0.02);
           TDaneSondowania empty(&context);
           AppendTestOK(t, empty, 0.1, 0.0, 1.0);
           // At an interval of 0.02 this depth would need about 5e13 filler readings, so it has to
           // be refused before any memory is requested for them.
           AppendTestOK(t, *lower, 1e12, 0.0, 0.1); // a mistyped depth
           AppendTestOK(t, *lower, kNaN, 0.0, 0.1);
         },
         true},
        {"transition zones, window wider than the test",
         [](TDaneSondowania &t) {
           // The program settings are passed as a null pointer, so the operation must work without
           // a place to store them.
           TransitionZonesDialogOK(t, {1, 1000, 100, 0.1}, nullptr);
         },
         false},
        {"transition zones outside 1..500",
         [](TDaneSondowania &t) {
           TransitionZonesDialogOK(t, {0, 5, 1, 0.1}, nullptr);
           TransitionZonesDialogOK(t, {501, 5, 1, 0.1}, nullptr);
           TransitionZoneDiameterInfo(t, 5);
         },
         true},
        {"predrilling, missing distance",
         [](TDaneSondowania &t) {
           // A NaN shift added to the depths would turn each of them into NaN, and no later step
           // could restore them.
           ShiftTestDepths(t, kNaN);
           ShiftTestDepths(t, 0);
           SetPredrilling(t, kNaN);
         },
         true},
    };
  }

  // Shared by all rows and counts, since the whole table runs inside one test; nothing resets them
  // between runs.
  TChannelOperationSwitches switches;
  TLocalValuesCalculationSettings localSettings;
};

TEST_F(BadInputTest, EveryOperationCopesWithBadInput)
{
  for (const BadCase &c : cases()) {
    for (int count : {0, 1, 10}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " readings");
      // A fresh test for each row and count keeps one operation's damage out of the next. Counts 0
      // and 1 reach the cases with no reading and with no neighbour.
      auto test = makeTest(count, 0.02, {{1, ramp(count, 1)}});
      const std::vector<double> depths = values(*test, 0);
      c.run(*test);
      // Readings are addressed by index across channels, so depth and all other channels must keep
      // the same length even where a row may change values.
      EXPECT_EQ(test->Glebokosc()->Count(), test->Count());
      for (TKanal *channel : test->Channels)
        EXPECT_EQ(channel->Count(), test->Count()) << "channel " << channel->ParameterID;
      // Only the count, the depths and channel 1 are compared. An output channel the operation
      // creates is covered by the length check alone.
      if (c.changesNothing) {
        EXPECT_EQ(test->Count(), count);
        ExpectValues(values(*test, 1), ramp(count, 1));
        ExpectValues(values(*test, 0), depths);
      }
    }
  }
}
