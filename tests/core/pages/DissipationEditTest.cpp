/*
 * Drives the model behind the dissipation edit window without a window. Opening a record gives the
 * model a temporary copy, a new end value recalculates that copy, and the test's own record
 * changes only on saving. Questions to the user are answered by a script, so an answer has to be
 * queued before the call that asks. The last test covers the separate settings rows that choose
 * what is printed.
 */
#include "DissipationEdit.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class DissipationEdit : public ::testing::Test
{
protected:
  void SetUp() override
  {
    cfg.ChannelsSettings.GetByNumber(3)->SetDisplayUnit(0);
    cfg.ChannelsSettings.GetByNumber(3)->Precision = 1;
    cfg.DissTimeAxisAutoCoeff = 1.1;
    add(4.0, true, {{200, 0}, {180, 10}, {140, 60}, {120, 100}}, 50);
    add(6.0, false, {}, 30); // entered by hand: not listed
    add(8.0, true, {{300, 0}, {250, 4}, {100, 1000}}, 100);
  }
  void add(double depth, bool measured, std::initializer_list<std::pair<double, double>> readings, double end)
  {
    TDissRec *d = test.NewDissipation();
    d->Gleb = depth;
    // Pairs hold the value first and the time second.
    for (auto [u, t] : readings)
      d->Append(u, t);
    d->Wynik = end;
    d->FromFile = measured;
    // Has to come last, because the times depend on both the readings and the end value.
    CalculateDissipationTimes(*d);
  }

  TCPT_CFG cfg;
  TDaneSondowania test;
  // Declared before scoped, which takes its address, and so destroyed after it.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

} // namespace

TEST_F(DissipationEdit, ListsMeasuredDissipationsAndSetsTheTimeAxisUp)
{
  cfg.JednostkaGlebokosci = jStopa;
  TDissipationEditModel model(cfg, test);
  ASSERT_EQ(model.Entries.size(), 2u);
  // 4 m / 0.3048 = 13.12 ft.
  EXPECT_EQ(model.Entries[0].Text, "Depth = 13.12 ft");
  // The second entry has index 2, as the unlisted record keeps its place in the test. Open takes
  // this index, not the list position.
  EXPECT_EQ(model.Entries[1].Index, 2);
  EXPECT_DOUBLE_EQ(model.LongestTime, 1000);
  // The second readings of the listed records are at 10 s and 4 s.
  EXPECT_DOUBLE_EQ(model.ShortestSecondTime, 4);
  // The longest time multiplied by the factor from SetUp: 1000 * 1.1.
  EXPECT_DOUBLE_EQ(model.TimeAxisMaximum, 1100);
  EXPECT_EQ(model.MinimumEdit, "0"); // 4 rounds to 0 tens
  EXPECT_EQ(model.MaximumEdit, "1100");
  EXPECT_EQ(model.CurrentDiss, -1);
  model.Open(0);
  EXPECT_EQ(model.CurrentDiss, 0);
  model.Open(1); // not listed: nothing changes
  EXPECT_EQ(model.CurrentDiss, 0);
  model.Open(2);
  EXPECT_EQ(model.CurrentDiss, 2);

  model.SetTimeAxisLogarithmic(true);
  EXPECT_DOUBLE_EQ(model.TimeAxisMinimum, 4);
  // Zero has no logarithm, so a minimum of 0 becomes 1 on a logarithmic axis.
  model.TimeAxisMinimum = 0;
  model.SetTimeAxisLogarithmic(true);
  EXPECT_DOUBLE_EQ(model.TimeAxisMinimum, 1);
  EXPECT_EQ(model.MinimumEdit, "1");
  EXPECT_FALSE(TDissipationEditModel::CanSetAxisRange(10, 10));
}

TEST_F(DissipationEdit, EndValueRecalculatesTheCopyUntilSaved)
{
  TDissipationEditModel model(cfg, test);
  model.Open(0);
  EXPECT_DOUBLE_EQ(model.EndValue(), 50);
  // The threshold is midway between 200 and 50, at 125. The first reading below it is 120 at 100
  // s, and T50 is the time of the reading before that, 60 s.
  EXPECT_EQ(model.ValueTexts().at(4), "Time T50 = 60.00 s");
  model.SetEndValue(50); // the same value: nothing changes
  EXPECT_FALSE(model.Changed);
  model.SetEndValue(150); // T50 threshold 175: 140 at 60 s is the first below
  EXPECT_TRUE(model.Changed);
  // Again the time of the reading before the first one below: 180 at 10 s.
  EXPECT_DOUBLE_EQ(model.TempDiss->T50, 10);
  EXPECT_DOUBLE_EQ(test.GetDissipation(0)->T50, 60); // the test keeps its record
  // The midpoint is now -400, which no reading reaches, so T50 is missing and shown as ##.
  model.SetEndValue(-1000);
  const QStringList texts = model.ValueTexts();
  EXPECT_EQ(texts.at(0), "End value [" + cfg.ChannelsSettings.GetByNumber(3)->GetUnitName(udShort) + "]");
  EXPECT_TRUE(texts.at(1).startsWith("Max value = 200.0 "));
  EXPECT_EQ(texts.at(4), "Time T50 = ## s");

  // OK: No closes without saving, Cancel stays, Yes saves.
  interaction.queueAnswer(ui::No);
  // No leaves the change in the model, which is why the next Ok asks again.
  EXPECT_EQ(model.Ok(), TDissipationEditModel::crCancel);
  interaction.queueAnswer(ui::Cancel);
  EXPECT_EQ(model.Ok(), TDissipationEditModel::crStayOpen);
  interaction.queueAnswer(ui::Yes);
  EXPECT_EQ(model.Ok(), TDissipationEditModel::crOk);
  const TDissRec *saved = test.GetDissipation(0);
  EXPECT_DOUBLE_EQ(saved->Wynik, -1000);
  EXPECT_TRUE(std::isnan(saved->T50));
  // lpom is the index of the last reading, 3 for four readings.
  EXPECT_EQ(saved->lpom(), 3); // the readings are not doubled by the save
  EXPECT_DOUBLE_EQ(saved->Kanal.Get(3), 120);
}

TEST_F(DissipationEdit, SwitchingAsksToSaveAndSavingChecksTheIndex)
{
  TDissipationEditModel model(cfg, test);
  model.Open(0);
  model.SetEndValue(150);
  interaction.queueAnswer(ui::Yes);
  // Yes writes the change to record 0 before record 2 replaces the copy.
  ASSERT_TRUE(model.LoadDissipation(2));
  EXPECT_DOUBLE_EQ(test.GetDissipation(0)->Wynik, 150);
  EXPECT_FALSE(model.Changed);
  // There is no record 7. Nothing is changed at this point, so no answer is queued.
  EXPECT_FALSE(model.LoadDissipation(7));

  // The dissipation went away while the window was open: the save fails with its message.
  model.SetEndValue(200);
  test.ClearDissipations();
  interaction.queueAnswer(ui::Yes);
  EXPECT_EQ(model.Ok(), TDissipationEditModel::crStayOpen);
  EXPECT_EQ(interaction.shown.back().text, "Something wrong happen in save classification procedure");
}

TEST_F(DissipationEdit, SettingsOkPrintsOnlyMeasuredDissipations)
{
  std::vector<TDissGraphRow> rows = DissipationGraphRows(cfg, test);
  // These rows include the hand-entered record, unlike the edit model, and their numbers start at
  // 0.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].Text, "1. Depth = 6.00 m");
  EXPECT_FALSE(rows[1].Editable);
  // Row 1 is marked too, although it is not editable, and applying the rows has to ignore that
  // mark.
  for (auto &row : rows)
    row.Printed = true;
  // The braces set all thirteen options to false, so only number 7 ends up on.
  std::array<bool, 13> options{};
  options[7] = true;
  ApplyDissipationGraphSettings(cfg, test, options, rows);
  EXPECT_TRUE(test.GetDissipation(0)->Printed);
  EXPECT_FALSE(test.GetDissipation(1)->Printed);
  EXPECT_TRUE(test.GetDissipation(2)->Printed);
  EXPECT_TRUE(cfg.DissDrawOptions[7]);
  EXPECT_FALSE(cfg.DissDrawOptions[0]);
  EXPECT_EQ(DissipationDrawOptionNames().size(), 13);
}
