/*
 * Checks TDaneSondowania, the record of one sounding, against a program context that the fixture
 * builds itself. SetUp publishes that context globally, each test then builds its own record and
 * drives it through header fields, channels, units and soil columns. Because the context points at
 * fixture members, a test can change a setting after the record exists and watch how the record
 * reacts. Most expectations read header fields through native(), which gives the stored value
 * rather than the displayed one. TearDown withdraws the context again before its members go away.
 */
#include "DaneSondowania.h"
#include "ChannelSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// NaN marks a missing number and compares unequal to itself, so expectations on it go through
// std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A program context of its own: channel definitions 0..500, metres, import options.
class TestRecordFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TCPTChannelSettings *qc = channels.GetByNumber(1);
    qc->SetUnitGroup(6);   // stress, stored in MPa
    qc->SetDisplayUnit(1); // shown in kPa
    // One decimal is why a stored 1.25 MPa prints as "1250.0" in the conversion test.
    qc->Precision = 1;
    // The context receives addresses, not values: a test that later sets depthUnit or
    // useGlobalDepth changes what the record sees without publishing the context again.
    context.ChannelsSettings = &channels;
    context.JednostkaGlebokosci = &depthUnit;
    context.DepthAsLevel = &depthAsLevel;
    context.UseGLobalDepthSettings = &useGlobalDepth;
    context.ShowSoilBar = &showSoilBar;
    context.NegativeQC = &negativeQC;
    context.NegativeFS = &negativeFS;
    context.OffShoreDefaults = &offShore;
    SetGlobalTestRecordContext(&context);
  }
  // Runs before the fixture members are destroyed, so the global pointer does not outlive the
  // context it refers to.
  void TearDown() override { SetGlobalTestRecordContext(nullptr); }

  // Sets the row count first and then writes from row 0 down. The count becomes exactly the length
  // of the list, so a shorter list also cuts off rows of an earlier filling.
  static void fillDepths(TDaneSondowania &test, std::initializer_list<double> depths)
  {
    test.SetCount(int(depths.size()));
    int row = 0;
    for (double d : depths)
      test.Glebokosc()->SetValue(row++, d);
  }

  // The limit of 500 makes 501 the first number that NewChannel refuses.
  TCPTChannelList channels{500};
  TJednostka depthUnit = jMetr;
  bool depthAsLevel = false;
  bool useGlobalDepth = false;
  bool showSoilBar = true;
  // The two flags differ on purpose of the reset check: qc must come out true and fs false, which
  // would expose a mix-up between them.
  bool negativeQC = true;
  bool negativeFS = false;
  TOffShore offShore;
  TTestRecordContext context;
};

// Gives the value in the unit it is stored in. The field pointer is used unchecked, so the id must
// belong to an existing header field.
double native(const TDaneSondowania &test, int id)
{
  return test.GetHeaderField(id)->NativeValue();
}
} // namespace

// A new record and a reset one hold different defaults: fields 319 and 320 start as NaN and become
// 0.8 and 0 after ZwolnijKanaly, while 317 goes from 10 to NaN.
TEST_F(TestRecordFixture, NewTestIsEmptyAndResetRestoresTheReaderDefaults)
{
  TDaneSondowania test;
  EXPECT_EQ(test.CFG, &context);
  EXPECT_EQ(test.Count(), 0);
  EXPECT_EQ(test.TestID, -1);
  EXPECT_EQ(test.MethodID(), -1);
  EXPECT_EQ(test.SoilBar(), nullptr);
  EXPECT_TRUE(std::isnan(native(test, 319)));
  EXPECT_TRUE(std::isnan(native(test, 320)));
  EXPECT_DOUBLE_EQ(native(test, 317), 10); // stored before the units were attached
  EXPECT_EQ(test.ConeName()->AsString(), QStringLiteral("0"));
  EXPECT_TRUE(test.SlupekWidoczny);
  EXPECT_EQ(test.GetEvalDeptParameter(0)->ParameterName, QStringLiteral("Nk - cone factor"));
  EXPECT_EQ(test.GetEvalDeptParameter(4)->ParameterName, QStringLiteral("constant volume friction angle"));
  // Indexes 0 to 4 are valid; the first one past them answers null.
  EXPECT_EQ(test.GetEvalDeptParameter(5), nullptr);

  // Fill everything the reset must empty.
  fillDepths(test, {1, 2});
  test.NewChannel(1);
  test.TestID = 7;
  test.FileName = QStringLiteral("a.cpd");
  test.Comments = QStringLiteral("note");
  test.NewDissipation();
  test.ZoneValues[zlTestSPT].push_back(std::make_unique<TZoneValue>(1, 2, 3));
  test.EnviTests.Add(std::make_unique<TEnviTest>());
  test.EnviTests.CurrentTest = 0;
  test.SetMethodID(3);
  test.Macro4Ready = true;
  test.EvalParameterType = epDepth;
  // These two change the settings after the record was built. The checks on SeabedTestMode and
  // DepthAsLevel below hold only if the reset reads the settings anew.
  offShore.SeabedTestMode = 1;
  depthAsLevel = true;

  test.ZwolnijKanaly();
  EXPECT_EQ(test.Count(), 0);
  EXPECT_TRUE(test.Channels.empty());
  EXPECT_EQ(test.GetChannel(1), nullptr);
  // The depth channel has number 0 and lives outside Channels, so it is still there when that list
  // is empty.
  EXPECT_NE(test.GetChannel(0), nullptr);
  EXPECT_EQ(test.TestID, -1);
  EXPECT_TRUE(test.FileName.isEmpty());
  EXPECT_TRUE(test.Comments.isEmpty());
  EXPECT_EQ(test.DissCount(), 0);
  EXPECT_TRUE(test.ZoneValues[zlTestSPT].empty());
  EXPECT_EQ(test.EnviTests.Count(), 0);
  EXPECT_EQ(test.EnviTests.CurrentTest, -1);
  EXPECT_EQ(test.MethodID(), -1);
  EXPECT_EQ(test.SoilBar(), nullptr);
  EXPECT_EQ(test.SoilBarList.Count(), 0);
  EXPECT_DOUBLE_EQ(native(test, 319), 0.8);
  EXPECT_DOUBLE_EQ(native(test, 320), 0);
  EXPECT_DOUBLE_EQ(native(test, 104), 0);
  EXPECT_TRUE(std::isnan(native(test, 106)));
  EXPECT_TRUE(std::isnan(native(test, 317)));
  EXPECT_TRUE(test.OffShore.IsUnknown());
  EXPECT_EQ(test.OffShoreSettings.SeabedTestMode, 1);
  EXPECT_TRUE(test.ResetLessThanZero_qc);
  EXPECT_FALSE(test.ResetLessThanZero_fs);
  EXPECT_TRUE(test.FirstLoad);
  EXPECT_TRUE(test.ReCalculationNeed);
  EXPECT_TRUE(test.DepthAsLevel());
  // Left alone by the reset.
  EXPECT_TRUE(test.Macro4Ready);
  EXPECT_EQ(test.EvalParameterType, epDepth);
}

TEST_F(TestRecordFixture, ChannelTableKeepsChannelsAndDepthInStep)
{
  TDaneSondowania test;
  // Both ends of the number range are tried: a number outside 0..500 gives null and adds no
  // channel.
  EXPECT_EQ(test.NewChannel(501), nullptr);
  EXPECT_EQ(test.NewChannel(-1), nullptr);
  EXPECT_EQ(test.GetChannel(-1), nullptr);
  EXPECT_EQ(test.NewChannel(0), test.Glebokosc());
  EXPECT_TRUE(test.Channels.empty());

  fillDepths(test, {0.1, 0.2, 0.3});
  // Cleared beforehand so that the later check proves that creating the channel marks its
  // definition as defined.
  channels.GetByNumber(2)->Defined = false;
  TKanal *fs = test.NewChannel(2);
  ASSERT_NE(fs, nullptr);
  // A new channel takes over the depth row count at once, here 3, with no reading in those rows.
  EXPECT_EQ(fs->Count(), 3);
  EXPECT_TRUE(fs->IsEmpty());
  EXPECT_TRUE(channels.GetByNumber(2)->Defined);
  // A second request returns the existing channel, so the list still holds one entry.
  EXPECT_EQ(test.NewChannel(2), fs);
  ASSERT_EQ(test.Channels.size(), 1u);

  // Growing the test from 3 to 5 rows grows the channel too, and the added depths are NaN until
  // written.
  test.SetCount(5);
  EXPECT_EQ(fs->Count(), 5);
  EXPECT_TRUE(std::isnan(test.Glebokosc()->Get(4)));

  // Same depth count: other channels are not touched even when they differ.
  fs->SetCount(2);
  test.SetCount(5);
  EXPECT_EQ(fs->Count(), 2);

  // Fills the rows with the given number, which need not be zero.
  test.ZerujKanal(2, 1.5);
  EXPECT_DOUBLE_EQ(fs->Get(1), 1.5);
  test.DeleteChannel(2);
  EXPECT_EQ(test.GetChannel(2), nullptr);
  EXPECT_TRUE(test.Channels.empty());
  test.DeleteChannel(0); // the depth channel always stays
  EXPECT_NE(test.Glebokosc(), nullptr);
}

// An elevation is the ground level minus a depth, recomputed as soon as either is set: 100 - 2 =
// 98, then 100 - 3.5 = 96.5. If one of the two is NaN, so is the result.
TEST_F(TestRecordFixture, ElevationsFollowLevelAndWaterDepthAtOnce)
{
  TDaneSondowania test;
  test.ZwolnijKanaly();
  test.WaterTable()->SetFloatValue(2);
  test.rZ()->SetFloatValue(100);
  EXPECT_DOUBLE_EQ(test.HEADER_GROUND_WATER_LEVEL_ELEVATION()->FloatValue(), 98);
  test.WaterTable()->SetFloatValue(3.5);
  EXPECT_DOUBLE_EQ(native(test, 133), 96.5);
  EXPECT_TRUE(std::isnan(native(test, 135))); // drilled level not known
  test.HEADER_GROUND_WATER_LEVEL_DRILLED()->SetFloatValue(4);
  EXPECT_DOUBLE_EQ(native(test, 135), 96);
  test.rZ()->SetFloatValue(kNaN);
  EXPECT_TRUE(std::isnan(native(test, 133)));
  // The pre-excavated depth carries no hook.
  test.Predriling()->SetFloatValue(1);
  EXPECT_TRUE(std::isnan(native(test, 133)));
}

TEST_F(TestRecordFixture, HeaderUnitsAndReadOnlyMarks)
{
  TDaneSondowania test;
  test.ZwolnijKanaly();
  // The tip area is entered in square centimetres and kept in square metres.
  test.rAt()->SetFloatValue(10);
  // 10 square centimetres are 10 * 0.0001 = 0.001 square metres.
  EXPECT_DOUBLE_EQ(native(test, 317), 0.001);
  test.Distance()->SetFloatValue(50);
  // Entered and stored unit differ by a factor of 1000, so 50 is kept as 0.05.
  EXPECT_DOUBLE_EQ(native(test, 359), 0.05);
  EXPECT_TRUE(test.HEADER_END_DEPTH()->ReadOnlyField);
  EXPECT_TRUE(test.HEADER_ZERO_CONE_BEFORE_TEST()->ReadOnlyField);
  EXPECT_FALSE(test.rZ()->ReadOnlyField);

  THeaderField *name = test.TestNr();
  test.SetHeaderUnits(name, 28, 0); // no such group
  EXPECT_EQ(name->UnitGroup, nullptr);
  // Group 2 is valid here but the unit is not, and the group still stays null: a refused call
  // leaves no half-set field.
  test.SetHeaderUnits(name, 2, 99); // no such unit
  EXPECT_EQ(name->UnitGroup, nullptr);
  // A null field must be accepted quietly; the test passes if the call returns.
  test.SetHeaderUnits(nullptr, 2, 0);
}

TEST_F(TestRecordFixture, DataInfoAndZeroReadingsGoIntoTheHeader)
{
  TDaneSondowania test;
  test.ZwolnijKanaly();
  test.NewChannel(2);
  test.NewChannel(3);
  // The yes/no fields follow from which channels exist. Channels 2 and 3 were created, so friction
  // and U2 become true, and the absent ones become an explicit false rather than staying unknown.
  test.SetHeaderDataInfo();
  EXPECT_TRUE(test.HEADER_CONE_FRICTION()->BoolValue().IsTrue());
  EXPECT_TRUE(test.HEADER_CONE_U2()->BoolValue().IsTrue());
  EXPECT_TRUE(test.HEADER_CONE_U1()->BoolValue().IsFalse());
  EXPECT_TRUE(test.HEADER_CONE_INCLI()->BoolValue().IsFalse());

  // With true a missing entry is created, and the next call finds the same one, so both numbers
  // land in one entry. With false the call just looks, hence the null for channel 2 and the total
  // of two entries.
  test.GetZeroValuesForChannel(1, true)->BeginValue = 0.5;
  test.GetZeroValuesForChannel(1, true)->EndValue = 0.6;
  test.ZeroTests.Append(3, 0.01, 0.02);
  EXPECT_EQ(test.GetZeroValuesForChannel(2, false), nullptr);
  EXPECT_EQ(test.ZeroTests.Count(), 2);
  // Channel 1 supplies fields 327 and 328, the start value of channel 3 goes to 333. A field with
  // no reading behind it, such as 329, stays NaN.
  test.ZeroValuesToHeader();
  EXPECT_DOUBLE_EQ(native(test, 327), 0.5);
  EXPECT_DOUBLE_EQ(native(test, 328), 0.6);
  EXPECT_DOUBLE_EQ(native(test, 333), 0.01);
  EXPECT_TRUE(std::isnan(native(test, 329)));
}

TEST_F(TestRecordFixture, ValuesConvertThroughTheChannelDefinitions)
{
  TDaneSondowania test;
  fillDepths(test, {1, 2});
  TKanal *qc = test.NewChannel(1);
  qc->SetValue(0, 1.25);

  // The argument types choose the meaning: a double is a stored value to convert (1.25 MPa to 1250
  // kPa), an int is a row to read, a string is parsed first, and three arguments name the unit
  // explicitly.
  EXPECT_DOUBLE_EQ(test.GetValue(1, 1.25), 1250);
  EXPECT_DOUBLE_EQ(test.SetValue(1, 1250.0), 1.25);
  EXPECT_DOUBLE_EQ(test.GetValue(1, 0), 1250);  // row 0
  EXPECT_TRUE(std::isnan(test.GetValue(7, 0))); // channel not in the test
  EXPECT_DOUBLE_EQ(test.SetValue(1, QStringLiteral("250")), 0.25);
  EXPECT_TRUE(std::isnan(test.GetValue(1, QStringLiteral("abc"))));
  EXPECT_DOUBLE_EQ(test.UnitToBase(1, 1, 500), 0.5);
  // 9999 is treated as a missing value, not as a number to convert; GetValueAsString below turns
  // it into empty text for the same reason.
  EXPECT_TRUE(std::isnan(test.UnitToBase(1, 1, 9999)));
  // Unit 0 does not name a unit of the group, so there is nothing to convert from.
  EXPECT_TRUE(std::isnan(test.UnitToBase(1, 0, 5)));
  EXPECT_DOUBLE_EQ(test.GetValue(1, 1, 0.5), 500);
  EXPECT_TRUE(std::isnan(test.GetValue(1, 42, 0.5)));
  // The factor leads from the shown to the stored value: 1250 * 0.001 = 1.25. Depth has the factor
  // 1.
  EXPECT_DOUBLE_EQ(test.GetConversionCoeff(1), 0.001);
  EXPECT_DOUBLE_EQ(test.GetConversionCoeff(0), 1);

  EXPECT_EQ(test.GetValueAsString(1, 0), QStringLiteral("1250.0"));
  EXPECT_EQ(test.GetValueAsString(1, 1), QString()); // missing reading
  EXPECT_EQ(test.GetValueAsString(1, 2), QString()); // beyond the last row
  // Starts non-empty so that the check shows the call clearing the text, not just leaving it
  // alone.
  QString text = QStringLiteral("x");
  test.GetValueAsString(1, text, 9999);
  EXPECT_TRUE(text.isEmpty());

  EXPECT_EQ(test.ChannelUnit(1, udShort), QStringLiteral("kPa"));
  EXPECT_EQ(test.ChannelUnit(0, udShort), QStringLiteral("m"));
  EXPECT_EQ(test.ChannelUnit(0, udName), QStringLiteral("meter"));
  // Channel 0 takes its unit from the depth setting and not from a channel definition, so this
  // assignment alone changes the answers.
  depthUnit = jStopa;
  EXPECT_EQ(test.ChannelUnit(0, udShort), QStringLiteral("ft"));
  EXPECT_EQ(test.ChannelUnit(0, udName), QStringLiteral("feet"));
  EXPECT_EQ(test.ChannelUnit(0, udShortAndName), QString());
  EXPECT_EQ(test.ChannelUnit(501, udShort), QString());

  // Without any program context nothing converts.
  SetGlobalTestRecordContext(nullptr);
  // The record was built while a context was set, yet the result is NaN: the conversion depends on
  // the global context at the time of the call.
  EXPECT_TRUE(std::isnan(test.GetValue(1, 1.25)));
}

TEST_F(TestRecordFixture, DepthShownAsLevelAndInFeet)
{
  TDaneSondowania test;
  test.rZ()->SetFloatValue(10);
  // 0.3048 m is one foot. This comes before the switch to levels, which would subtract the depth
  // from the ground level of 10.
  EXPECT_DOUBLE_EQ(test.GetDepthValue(jStopa, 0.3048), 1);
  test.SetDepthAsLevel(true);
  // Shown as a level, depth 2 becomes 10 - 2 = 8.
  EXPECT_DOUBLE_EQ(test.GetDepthValue(jMetr, 2), 8);
  EXPECT_FALSE(depthAsLevel); // the test's own flag

  // From here the record's own flag, still true, is ignored: the getter reads the shared setting
  // and the setter writes to it.
  useGlobalDepth = true;
  EXPECT_FALSE(test.DepthAsLevel()); // now the settings decide
  test.SetDepthAsLevel(true);
  EXPECT_TRUE(depthAsLevel);
}

TEST_F(TestRecordFixture, MultiTestFilesReportTheirTestsAndSelection)
{
  TDaneSondowania test;
  EXPECT_EQ(test.TestCount(), 1);
  EXPECT_EQ(test.CurrentTest(), -1);
  // The selection applies to formats that hold several tests; with the default format it is
  // dropped and the current test stays -1.
  test.SetCurrentTest(2); // ignored for other formats
  EXPECT_EQ(test.TeklaTests.CurrentTest, -1);

  test.FileFormat = ffTekla;
  test.TeklaTests.Add(std::make_unique<TTeklaTxtTest>());
  test.TeklaTests.Add(std::make_unique<TTeklaTxtTest>());
  EXPECT_EQ(test.TestCount(), 2);
  test.SetCurrentTest(1);
  EXPECT_EQ(test.CurrentTest(), 1);
  // Count and selection come from the list that belongs to the current format. The Envi list is
  // empty, so the answers are 0 and -1 although two Tekla tests were added.
  test.FileFormat = ffEnvi94;
  EXPECT_EQ(test.TestCount(), 0);
  EXPECT_EQ(test.CurrentTest(), -1);
}

TEST_F(TestRecordFixture, ValidityAndMaxDepth)
{
  TDaneSondowania test;
  EXPECT_FALSE(test.IsValid());
  // No rows give 0, whereas rows that are all NaN give NaN further down.
  EXPECT_DOUBLE_EQ(test.MaxDepth(), 0);
  test.rX()->SetFloatValue(1);
  test.rY()->SetFloatValue(2);
  test.rZ()->SetFloatValue(3);
  // The three coordinates are enough for a valid record; no depth row exists yet.
  EXPECT_TRUE(test.IsValid());
  fillDepths(test, {0.5, 7.25});
  EXPECT_DOUBLE_EQ(test.MaxDepth(), 7.25);
  // A missing last depth leaves the deepest depth that is a number; none at all gives NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  fillDepths(test, {0.5, 7.25, nan});
  EXPECT_DOUBLE_EQ(test.MaxDepth(), 7.25);
  fillDepths(test, {nan, nan});
  EXPECT_TRUE(std::isnan(test.MaxDepth()));

  // The deepest number wherever it stands among missing and infinite depths, and a zero deepest
  // depth keeps the sign of the first one.
  const double inf = std::numeric_limits<double>::infinity();
  // Walks through 45 arrangements with 4.5 at each position. The other rows cycle through NaN,
  // infinity and a negative number, so three rows with 4.5 on top read 4.5, infinity, -2. Every
  // row is rewritten each time, so nothing carries over from the previous arrangement.
  for (int count = 1; count <= 9; ++count)
    for (int at = 0; at < count; ++at) {
      test.SetCount(count);
      for (int i = 0; i < count; ++i)
        test.Glebokosc()->SetValue(i, i == at ? 4.5 : (i % 3 == 0 ? nan : (i % 3 == 1 ? inf : -1.0 * i)));
      EXPECT_EQ(test.MaxDepth(), 4.5) << count << " readings, deepest " << at;
    }
  fillDepths(test, {-1, -0.0, nan, 0.0, -0.0, -2});
  // 0.0 and -0.0 compare equal, so the sign bit has to be asked for directly.
  EXPECT_TRUE(std::signbit(test.MaxDepth()));
  fillDepths(test, {-1, 0.0, -0.0, -0.0, -0.0, -2});
  EXPECT_FALSE(std::signbit(test.MaxDepth()));
  // Infinite depths do not count as numbers, which leaves no depth to report.
  fillDepths(test, {inf, -inf, nan, inf, nan});
  EXPECT_TRUE(std::isnan(test.MaxDepth()));
}

// Soil class channel -----------------------------------------------------------------------------

namespace
{
// Layers are kept in the order they are added, so callers go from the top down. The column takes
// ownership; the returned pointer merely refers to the layer.
TClassificationLayer *addLayer(TSoilBar *bar, double top, double bottom, int soil)
{
  auto layer = std::make_unique<TClassificationLayer>();
  layer->Top = top;
  layer->SetBottom(bottom);
  layer->NrKlasy = soil;
  return bar->Add(std::move(layer));
}
} // namespace

TEST_F(TestRecordFixture, SoilClassChannelFollowsLayerDepthsRowByRow)
{
  TDaneSondowania test;
  fillDepths(test, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});
  TSoilBar *bar = test.SoilBarList.GetByMethodID(3, true);
  addLayer(bar, 0.2, 0.42, 5);
  addLayer(bar, 0.42, 0.45, 6); // thinner than the reading step: holds no row
  addLayer(bar, 0.45, 0.7, 7);
  // Selecting the method makes this column current and fills channel 30 from it, which is why the
  // layers are added first.
  test.SetMethodID(3);
  ASSERT_EQ(test.SoilBar(), bar);

  const TKanal *classes = test.GetChannel(30);
  ASSERT_NE(classes, nullptr);
  // Rows above the first layer hold 0, rows below the last one NaN. Depths 0.2 to 0.4 fall in
  // class 5 and 0.5 to 0.7 in class 7; no reading lies between 0.42 and 0.45, so class 6 does not
  // appear.
  const double expected[] = {0, 0, 5, 5, 5, 7, 7, 7, kNaN, kNaN};
  for (int row = 0; row < 10; ++row) {
    SCOPED_TRACE(row);
    if (std::isnan(expected[row]))
      EXPECT_TRUE(std::isnan(classes->Get(row)));
    else
      EXPECT_DOUBLE_EQ(classes->Get(row), expected[row]);
  }

  // The last layer keeps its exact bottom row; a gap between layers is "no class".
  bar->Get(2)->SetBottom(0.8);
  // Opens a gap from 0.3 to 0.42. Row 3 at 0.3 then reads 0, because a layer above others does not
  // hold the row at its bottom.
  bar->Get(0)->SetBottom(0.3);
  test.UstawKanalSlupka();
  EXPECT_DOUBLE_EQ(classes->Get(8), 7);
  EXPECT_TRUE(std::isnan(classes->Get(9)));
  EXPECT_DOUBLE_EQ(classes->Get(3), 0);

  // Without a method there is no column, and the whole channel returns to 0, including the rows
  // that were NaN.
  test.SetMethodID(-1);
  EXPECT_EQ(test.SoilBar(), nullptr);
  for (int row = 0; row < 10; ++row)
    EXPECT_DOUBLE_EQ(classes->Get(row), 0);
}

TEST_F(TestRecordFixture, SoilColumnTakesTheTestCoordinates)
{
  TDaneSondowania test;
  test.rX()->SetFloatValue(512345.5);
  test.rY()->SetFloatValue(6.5);
  test.rZ()->SetFloatValue(12);
  test.UstawParametrySlupka(); // no column: nothing to do
  // Choosing a method is enough to obtain a column, even though none was added before.
  test.SetMethodID(1);
  ASSERT_NE(test.SoilBar(), nullptr);
  test.UstawParametrySlupka();
  EXPECT_DOUBLE_EQ(test.SoilBar()->rX, 512345.5);
  EXPECT_DOUBLE_EQ(test.SoilBar()->rZ, 12);
}

TEST_F(TestRecordFixture, ChannelListNamesTheExistingChannelsInNumberOrder)
{
  TDaneSondowania test;
  channels.GetByNumber(0)->Name = QStringLiteral("Depth");
  channels.GetByNumber(1)->Name = QStringLiteral("Cone");
  channels.GetByNumber(5)->Name = QStringLiteral("Five");
  // Created as 5 before 1, yet listed as 0, 1, 5: the depth comes along and the order follows the
  // numbers. The entries point to the context's own definitions, not to copies.
  test.NewChannel(5);
  test.NewChannel(1);
  TItemList<TCPTChannelSettings> list;
  test.FillChannelList(list, cdName, false, udNone);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].object, channels.GetByNumber(0));
  EXPECT_EQ(list[1].object, channels.GetByNumber(1));
  EXPECT_EQ(list[2].object, channels.GetByNumber(5));
}
