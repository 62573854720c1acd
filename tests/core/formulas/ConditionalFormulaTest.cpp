/*
 * Tests formulas that compute a destination channel reading by reading, choosing the expression by
 * soil group and by the range of a reference parameter. Most tests fill a small sounding, set up
 * groups and ranges, run Execute and compare channel 250 and the log. Execute's last argument
 * limits the log to critical messages, and StopOnCritical decides whether a failing expression
 * ends the run or has CriticalErrorValue written instead. The remaining tests cover the model
 * behind the run: unit conversion of bounds, sorting, group texts, copying, clearing and the link
 * to open editor frames.
 */
#include "FormulaFixtures.h"

#include "MathInterpreter.h"

namespace
{

using namespace formulatest;

class ConditionalFormula : public FormulaEnvironment
{
protected:
  // Robertson 2016 (method 9): three soil groups, each with the depth ranges (0, 5] and (5, 10].
  std::unique_ptr<TConditionalFormula> ThreeGroupsTwoRanges()
  {
    auto f = NewFormula();
    // Classification must count here, otherwise the groups added below to the entry of method 9
    // would not be consulted. Parameter 0 makes depth the value that is compared with the ranges.
    f->IgnoreClass = false;
    f->SetSelectedParameter(0);
    TClassificationSettings *entry = f->GetClassSettings(9);
    TSoilsGroup *clays = AddGroup(entry, {3, 4});
    AddRange(clays, 0, 5, QStringLiteral("qc*1"));
    AddRange(clays, 5, 10, QStringLiteral("qc*2"));
    TSoilsGroup *sands = AddGroup(entry, {5, 6});
    AddRange(sands, 0, 5, QStringLiteral("qc*10"));
    AddRange(sands, 5, 10, QStringLiteral("qc*20"));
    TSoilsGroup *silts = AddGroup(entry, {7, 3}); // soil 3 is taken by the first group already
    AddRange(silts, 0, 5, QStringLiteral("fs+100"));
    AddRange(silts, 5, 10, QStringLiteral("fs+200"));
    return f;
  }
};

TEST_F(ConditionalFormula, ClassifiedTestTakesTheSoilGroupAndTheDepthRangeOfEachReading)
{
  // The depths sit on and around the bounds. At 5.0 the lower range still applies (soil 3, qc 3,
  // result 3); at 5.01 the upper one does (soil 5, qc 4, 4 * 20 = 80). Depth 10.0 is still inside
  // (soil 4, 7 * 2 = 14), while 0.0 and 11.0 fall outside both ranges.
  auto test = MakeTest({0.0, 2.5, 5.0, 5.01, 7.5, 9.0, 10.0, 11.0, 3.0, 4.0, 6.0});
  Fill(*test, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  Fill(*test, 2, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1});
  // Soil 3.5 rounds to 4 and 4.5 to 4 (halves to the even neighbour); 2 is in no group.
  Classify(*test, 9, {3, 3.5, 3, 5, 6, 7, 4.5, 3, 2, NaN, 7});
  auto f = ThreeGroupsTwoRanges();
  // A missing range or group is not critical: the run has to succeed even with this switch on,
  // leaving NaN at those readings.
  f->StopOnCritical = true;
  // Cleared beforehand, so that finding it set after the run shows that Execute did it.
  channels.GetByNumber(250)->Defined = false;

  QStringList log;
  ASSERT_TRUE(f->Execute(test.get(), nullptr, &log, false));
  ExpectValues(valuesOf(*test, 250), {NaN, 2, 3, 80, 100, 200.6, 14, NaN, NaN, NaN, 201.1});
  const QStringList expectedLog{QStringLiteral("Depth:\t0.00. Cannot find range."),
                                QStringLiteral("Depth:\t11.00. Cannot find range."),
                                QStringLiteral("Depth:\t3.00. Cannot find soil group."),
                                QStringLiteral("Depth:\t4.00. Cannot find soil group.")};
  EXPECT_EQ(log, expectedLog);
  // The destination's definition was taken into the channel list.
  EXPECT_EQ(channels.GetByNumber(250)->Name, QStringLiteral("Result"));
  EXPECT_TRUE(channels.GetByNumber(250)->Defined);
  EXPECT_FALSE(channels.GetByNumber(250)->SystemChannel);

  log.clear();
  // The same run limited to critical messages keeps none of the four lines.
  ASSERT_TRUE(f->Execute(test.get(), nullptr, &log, true));
  EXPECT_TRUE(log.isEmpty()) << log.join(u'|').toStdString();
}

TEST_F(ConditionalFormula, TestWithoutSoilChannelGivesTheCriticalMessageAtEveryReading)
{
  auto test = MakeTest({1, 2, 3});
  Fill(*test, 1, {1, 2, 3});
  test->SetMethodID(9);
  // Removed after the method is set, so the sounding names a classification but has no soil
  // values.
  test->DeleteChannel(30);
  // Old results of 7 make it visible that the run overwrites them with NaN rather than leaving
  // them.
  Fill(*test, 250, {7, 7, 7});
  auto f = ThreeGroupsTwoRanges();

  // With critical messages only, the log has one line per reading, three in all; otherwise the
  // missing group is reported as well, which makes six. The order is soil channel first, then
  // group.
  for (bool onlyCritical : {true, false}) {
    QStringList log;
    ASSERT_TRUE(f->Execute(test.get(), nullptr, &log, onlyCritical));
    QStringList expected;
    for (const char *depth : {"1.00", "2.00", "3.00"}) {
      expected << QStringLiteral("!Soil channel not exists.");
      if (!onlyCritical)
        expected << QStringLiteral("Depth:\t%1. Cannot find soil group.").arg(QLatin1String(depth));
    }
    EXPECT_EQ(log, expected);
    ExpectValues(valuesOf(*test, 250), {NaN, NaN, NaN});
  }
}

TEST_F(ConditionalFormula, FailingExpressionStopsTheRunOrWritesTheCriticalValue)
{
  // Depth 1 falls into the first range and computes normally; 6 and 7 both fall into the second,
  // whose expression fails.
  auto test = MakeTest({1, 6, 7});
  Fill(*test, 1, {1, 2, 3});
  Fill(*test, 250, {5, 5, 5});
  auto f = NewFormula();
  f->SetSelectedParameter(0);
  TSoilsGroup *all = f->Classification[0]->SoilGroups[0].get();
  // The group starts with a range of its own, which is removed so that only the two added below
  // decide.
  all->Ranges.Clear();
  AddRange(all, 0, 5, QStringLiteral("qc+1"));
  // Its text holds format characters that must reach the user unchanged.
  const QString failing = QStringLiteral("qc + 100% %1 %s %d");
  AddRange(all, 5, 10, failing);

  QStringList log;
  EXPECT_FALSE(f->Execute(test.get(), nullptr, &log, true));
  // The failure at the second reading leaves the destination untouched, including the first
  // reading, whose result would have been 2. One log line shows that the third reading was not
  // tried.
  ExpectValues(valuesOf(*test, 250), {5, 5, 5});
  ASSERT_EQ(log.size(), 1);
  const QString prefix = QStringLiteral("!Depth:\t6.00. Error during execute expression: \"") + failing +
                         QStringLiteral("\" Error message: ");
  EXPECT_TRUE(log[0].startsWith(prefix)) << log[0].toStdString();
  EXPECT_GT(log[0].size(), prefix.size()) << "the interpreter's reason is missing";

  // Now the run goes on: the first reading gives 1 + 1 = 2, the two failing ones receive -999, and
  // each failure logs its own line.
  f->StopOnCritical = false;
  f->CriticalErrorValue = -999;
  log.clear();
  EXPECT_TRUE(f->Execute(test.get(), nullptr, &log, true));
  ExpectValues(valuesOf(*test, 250), {2, -999, -999});
  EXPECT_EQ(log.size(), 2);

  // A text result runs without an error and fails only in the conversion, where the interpreter
  // has no message of its own: the reason still reaches the user.
  all->Ranges.Get(1)->Formula = QStringLiteral("'abc'");
  log.clear();
  EXPECT_TRUE(f->Execute(test.get(), nullptr, &log, true));
  ASSERT_EQ(log.size(), 2);
  const QString textPrefix =
      QStringLiteral("!Depth:\t6.00. Error during execute expression: \"'abc'\" Error message: ");
  EXPECT_TRUE(log[0].startsWith(textPrefix)) << log[0].toStdString();
  EXPECT_GT(log[0].size(), textPrefix.size()) << "the reason is missing";
}

TEST_F(ConditionalFormula, RunsThatCannotStartLeaveTheTestUnchanged)
{
  // One start condition that must fail, with the message it gives. A negative method leaves the
  // sounding unclassified.
  struct Case {
    int destination;
    bool ignoreClass;
    int method;
    const char *message;
  };
  // Destination numbers are refused on both sides of the usual 250, and a classification is
  // demanded only when IgnoreClass is off. The third case has no method at all, the fourth a
  // number that is not in the list.
  const Case cases[] = {
      {150, true, -1, "!Destination channel is out of range."},
      {501, true, -1, "!Destination channel is out of range."},
      {250, false, -1, "!Classification is requested to execute formula."},
      {250, false, 42, "!Unknown classification."},
  };
  for (const Case &c : cases) {
    auto test = MakeTest({1, 2});
    Fill(*test, 1, {1, 2});
    if (c.method > 0)
      test->SetMethodID(c.method);
    auto f = NewFormula();
    f->Destination.Number = c.destination;
    f->IgnoreClass = c.ignoreClass;
    // A working expression, so that only the condition under test can stop the run.
    f->Classification[0]->SoilGroups[0]->Ranges.Get(0)->Formula = QStringLiteral("qc");
    QStringList log;
    EXPECT_FALSE(f->Execute(test.get(), nullptr, &log, true)) << c.message;
    EXPECT_EQ(log, QStringList{QString::fromLatin1(c.message)});
    // The destination channel must not even be created when the run is refused.
    EXPECT_EQ(test->GetChannel(c.destination), nullptr) << c.message;
  }
}

TEST_F(ConditionalFormula, WithoutReferenceParameterTheFirstRangeServesEveryReadingTwice)
{
  auto test = MakeTest({1, 2, 3});
  Fill(*test, 1, {10, 20, 30});
  Fill(*test, 30, {1, 2, 3});
  auto f = NewFormula();
  TFormulaRange *first = f->Classification[0]->SoilGroups[0]->Ranges.Get(0);
  first->FValueFrom = 100; // bounds play no part without a reference parameter
  first->FValueTo = 200;
  // Assignments take effect twice per reading.
  first->Formula = QStringLiteral("qc = qc + 1");
  ASSERT_TRUE(f->Execute(test.get(), nullptr, nullptr, false));
  // For the first reading, 10 becomes 11 in the first evaluation and 12 in the second, and 12 is
  // what gets stored; with a single evaluation it would be 11.
  ExpectValues(valuesOf(*test, 250), {12, 22, 32});

  // A group without ranges does not make the run fail, but it is reported at each of the three
  // readings, even in a log limited to critical messages.
  f->Classification[0]->SoilGroups[0]->Ranges.Clear();
  QStringList log;
  ASSERT_TRUE(f->Execute(test.get(), nullptr, &log, true));
  EXPECT_EQ(log.count(QStringLiteral("No range defined for this soil group.")), 3);

  // The sounding has no channel 2, so the reference value cannot be found and the range added
  // below is not used.
  f->SetSelectedParameter(2);
  AddRange(f->Classification[0]->SoilGroups[0].get(), 0, 100, QStringLiteral("qc"));
  log.clear();
  ASSERT_TRUE(f->Execute(test.get(), nullptr, &log, true));
  EXPECT_EQ(log.count(QStringLiteral("Parameter channel not exists.")), 3);
}

TEST_F(ConditionalFormula, VariablesCompareWithLetterCaseAndExpressionsMayBeBlank)
{
  auto test = MakeTest({1, 2});
  Fill(*test, 1, {10, 20});
  auto f = NewFormula();
  TFormulaRange *range = f->Classification[0]->SoilGroups[0]->Ranges.Get(0);
  // The variable is qc; written in capitals it is unknown, so the expression fails and the run
  // stops after one message.
  range->Formula = QStringLiteral("QC");
  QStringList log;
  EXPECT_FALSE(f->Execute(test.get(), nullptr, &log, true));
  ASSERT_EQ(log.size(), 1);

  // Blanks are not a failure: the run succeeds, notes the empty expression once per reading and
  // leaves NaN.
  range->Formula = QStringLiteral("   ");
  log.clear();
  ASSERT_TRUE(f->Execute(test.get(), nullptr, &log, false));
  EXPECT_EQ(log,
            (QStringList{QStringLiteral("Expression is empty."), QStringLiteral("Expression is empty.")}));
  ExpectValues(valuesOf(*test, 250), {NaN, NaN});
}

TEST_F(ConditionalFormula, RangeBoundsShownInFeetAreStoredInMetres)
{
  // Set before ranges are created and bounds entered, since the setters convert from the unit
  // shown to the user.
  depthUnit = jStopa;
  auto f = NewFormula();
  f->SetSelectedParameter(0);
  TFormulaRange *range = f->Classification[0]->SoilGroups[0]->Ranges.Get(0);
  ASSERT_EQ(range->FParameter, -1); // made before the parameter was chosen
  // A new range takes over the parameter selected at that moment, here 0.
  range = f->Classification[0]->SoilGroups[0]->AddRange();
  EXPECT_EQ(range->FParameter, 0);
  range->SetValueFrom(0);
  // 10 ft * 0.3048 = 3.048 m is stored, and ValueTo() converts it back to 10.
  range->SetValueTo(10);
  EXPECT_DOUBLE_EQ(range->FValueTo, 3.048);
  EXPECT_DOUBLE_EQ(range->ValueTo(), 10);
  range->Formula = QStringLiteral("1");
  // Deletes the initial range, so the one configured above is the only one left. The pointer to it
  // is used again further down.
  f->Classification[0]->SoilGroups[0]->Ranges.Delete(0);

  // 3.0 m lies below the bound of 3.048 m and gives 1; 3.1 m lies above it and gives NaN. Had the
  // bound been kept as 10, both would match.
  auto test = MakeTest({3.0, 3.1});
  ASSERT_TRUE(f->Execute(test.get(), nullptr, nullptr, true));
  ExpectValues(valuesOf(*test, 250), {1, NaN});

  // A pressure channel shown in kPa holds MPa.
  channels.GetByNumber(1)->SetDisplayUnit(1);
  range->FParameter = 1;
  // 500 kPa is divided by 1000 and stored as 0.5 MPa.
  range->SetValueFrom(500);
  EXPECT_DOUBLE_EQ(range->FValueFrom, 0.5);
  // NaN passes through the conversion unchanged, so a bound without a value stays recognisable.
  range->SetValueFrom(NaN);
  EXPECT_TRUE(std::isnan(range->FValueFrom));
}

TEST_F(ConditionalFormula, RangesSortByLowerThenUpperBoundAndSurviveNaN)
{
  TFormulaRanges ranges;
  // Two ranges share the lower bound 0 and are added with the larger upper bound first, so the
  // second sort key has work to do. Two others carry a NaN, one in each bound.
  const double bounds[][2] = {{5, 10}, {0, 7}, {0, 5}, {NaN, 1}, {2, NaN}, {-3, 0}};
  for (const auto &b : bounds) {
    auto r = std::make_unique<TFormulaRange>();
    r->FValueFrom = b[0];
    r->FValueTo = b[1];
    ranges.Add(std::move(r));
  }
  ranges.Sort();
  ASSERT_EQ(ranges.Count(), 6);
  // A range with a NaN bound compares equal to every other, so it may stay anywhere; the ones with
  // both bounds are in order among themselves.
  EXPECT_TRUE(std::isnan(ranges.Get(3)->FValueFrom));
  EXPECT_TRUE(std::isnan(ranges.Get(4)->FValueTo));
  // Collects only the ranges with two real bounds, because the order is defined for them alone.
  std::vector<std::pair<double, double>> numeric;
  for (int i = 0; i < ranges.Count(); ++i)
    if (!std::isnan(ranges.Get(i)->FValueFrom) && !std::isnan(ranges.Get(i)->FValueTo))
      numeric.emplace_back(ranges.Get(i)->FValueFrom, ranges.Get(i)->FValueTo);
  const std::vector<std::pair<double, double>> expected{{-3, 0}, {0, 5}, {0, 7}, {5, 10}};
  EXPECT_EQ(numeric, expected);
}

TEST_F(ConditionalFormula, SoilGroupTexts)
{
  auto f = NewFormula();
  TClassificationSettings *ignore = f->Classification[0].get();
  TClassificationSettings *robertson = f->GetClassSettings(9);
  // This entry already has a group for all soils at index 0, so the new one gets index 1; the
  // groups of method 9 start at index 0.
  AddGroup(ignore, {3, 5});
  AddGroup(robertson, {3, 5});
  AddGroup(robertson, {-1});
  AddGroup(robertson, {-1, 3});
  AddGroup(robertson, {3, -1});
  EXPECT_EQ(ignore->GetSoilsDescription(0), QStringLiteral("All soils"));
  // The entry that ignores classification has no chart to take soil names from, so a group with
  // soils 3 and 5 gives an empty text.
  EXPECT_EQ(ignore->GetSoilsDescription(1), QString());
  const TClassification *chart = methods.GetClassificationByNumber(9);
  const QString soil3 = chart->SoilName(3);
  ASSERT_FALSE(soil3.isEmpty());
  EXPECT_EQ(robertson->GetSoilsDescription(0),
            QStringLiteral("[3] ") + soil3 + QStringLiteral(";  [5] ") + chart->SoilName(5));
  EXPECT_EQ(robertson->GetSoilsDescription(1), QStringLiteral("Not grouped soils"));
  // The place of -1 matters: put first, it is followed by the named soils, but put after soil 3 it
  // leaves only its own text, as the group at index 3 shows.
  EXPECT_EQ(robertson->GetSoilsDescription(2), QStringLiteral("Not grouped soils;  [3] ") + soil3);
  EXPECT_EQ(robertson->GetSoilsDescription(3), QStringLiteral("Not grouped soils"));
  // An index just past the four groups, or a negative one, gives an error text with the number
  // instead of an access outside the list.
  EXPECT_EQ(robertson->GetSoilsDescription(4), QStringLiteral("Error - group nr: 4"));
  EXPECT_EQ(robertson->GetSoilsDescription(-1), QStringLiteral("Error - group nr: -1"));
}

TEST_F(ConditionalFormula, NewClearedAndAssignedFormulas)
{
  TConditionalFormula fresh;
  ASSERT_EQ(fresh.Classification.size(), 12u); // one entry per method of the list after entry 0
  EXPECT_EQ(fresh.Classification[0]->Name, QStringLiteral("Ignore classification"));
  EXPECT_EQ(fresh.Classification[0]->Nr, 0);
  // The position in the list is not the method number: method 9 sits at index 6. Code that has a
  // number should therefore go through GetClassSettings.
  EXPECT_EQ(fresh.Classification[6]->Nr, 9);
  EXPECT_EQ(fresh.Classification[6]->Name, methods.GetClassificationByNumber(9)->ClassificationName());
  ASSERT_EQ(fresh.Classification[0]->SoilGroups.size(), 1u);
  EXPECT_EQ(fresh.Classification[0]->SoilGroups[0]->SoilList, std::vector<int>{-1});
  EXPECT_EQ(fresh.Classification[0]->SoilGroups[0]->Ranges.Count(), 1);
  EXPECT_TRUE(fresh.IgnoreClass);
  EXPECT_TRUE(fresh.StopOnCritical);
  EXPECT_EQ(fresh.SelectedParameter(), -1);

  auto source = NewFormula(QStringLiteral("Source"));
  // The source gets values that differ from those of a new formula, so that each copied setting
  // can be told from one that was left alone.
  source->SetSelectedParameter(1);
  source->IgnoreClass = false;
  source->StopOnCritical = false;
  source->CriticalErrorValue = 1;
  AddRange(AddGroup(source->GetClassSettings(9), {3}), 1, 2, QStringLiteral("qc"));
  TConditionalFormula copy;
  // 7 differs from the source's 1, which shows that Assign keeps the target's own critical value.
  copy.CriticalErrorValue = 7;
  copy.Assign(source.get());
  EXPECT_EQ(copy.Name, QStringLiteral("Source"));
  EXPECT_EQ(copy.SelectedParameter(), 1);
  EXPECT_FALSE(copy.IgnoreClass);
  EXPECT_EQ(copy.Destination.Number, 250);
  EXPECT_TRUE(copy.StopOnCritical); // its own
  EXPECT_EQ(copy.CriticalErrorValue, 7);
  ASSERT_EQ(copy.GetClassSettings(9)->SoilGroups.size(), 1u);
  // The copied group must refer to its new owner; if it still pointed to the source, it would
  // follow the wrong formula and dangle once that is destroyed.
  EXPECT_EQ(copy.GetClassSettings(9)->SoilGroups[0]->ParentFormula(), &copy);
  EXPECT_EQ(copy.GetClassSettings(9)->SoilGroups[0]->Ranges.Get(0)->Formula, QStringLiteral("qc"));

  // Clear empties the groups but keeps the entries themselves, and it leaves the critical value
  // alone. The destination goes back to -1.
  copy.Clear();
  for (const auto &entry : copy.Classification)
    EXPECT_TRUE(entry->SoilGroups.empty());
  EXPECT_EQ(copy.Destination.Number, -1);
  EXPECT_EQ(copy.CriticalErrorValue, 7);

  // Output unit follows the group: kPa is unit 1 of pressure, none of "No unit".
  copy.SetOutputUnitGroup(6);
  copy.SetOutputUnit(1);
  EXPECT_EQ(copy.OutputUnit(), 1);
  copy.SetOutputUnitGroup(1);
  EXPECT_EQ(copy.OutputUnit(), 0);
  // An index beyond the units of the group falls back to 0.
  copy.SetOutputUnit(40);
  EXPECT_EQ(copy.OutputUnit(), 0);
}

TEST_F(ConditionalFormula, OpenSoilGroupFramesFollowTheReferenceParameter)
{
  // Stands in for an open editor frame and records the last parameter it was told, through a
  // pointer into the test.
  struct Frame : TSoilsGroupEditor {
    int *seen;
    explicit Frame(int *s) : seen(s) {}
    void SetFormulaParameter(int p) override { *seen = p; }
  };
  // Starts at a value that is not selected here, so a 2 can only come from the notification.
  // Declared before the formula, it also outlives the frame that writes to it.
  int seen = -5;
  auto f = NewFormula();
  f->Classification[0]->SoilGroups[0]->EditForm = std::make_unique<Frame>(&seen);
  f->SetSelectedParameter(2);
  EXPECT_EQ(seen, 2);
  // Clearing a group destroys its editor too, since the group owns it.
  f->Classification[0]->SoilGroups[0]->Clear(false);
  EXPECT_EQ(f->Classification[0]->SoilGroups[0]->EditForm, nullptr);
}

TEST_F(ConditionalFormula, BatchRunLogsOnlyCriticalMessages)
{
  // Depth 0 is outside the range (0, 5], so the first reading gives NaN, and its message about the
  // range must not show up in the batch log. Depth 1 is inside and gives qc = 2.
  auto test = MakeTest({0, 1});
  Fill(*test, 1, {1, 2});
  auto f = NewFormula();
  f->SetSelectedParameter(0);
  AddRange(f->Classification[0]->SoilGroups[0].get(), 0, 5, QStringLiteral("qc"));
  QStringList log;
  // Without a formula the batch run reports failure and adds nothing to the log, as the check for
  // an empty log after both calls shows.
  EXPECT_FALSE(RunConditionalFormula(&log, nullptr, test.get()));
  ASSERT_TRUE(RunConditionalFormula(&log, f.get(), test.get()));
  EXPECT_TRUE(log.isEmpty());
  ExpectValues(valuesOf(*test, 250), {NaN, 2});
}

} // namespace
