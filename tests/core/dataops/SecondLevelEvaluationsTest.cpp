// The second-level steps: BS 5930 classes as sub-layers, the New Zealand smoothing and the
// Robertson 2016 refinement of the soil column, with their INI sections.
#include "DataopsTestSupport.h"

#include "DisplayStyles.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"
#include "SecondLevelEvaluations.h"
#include "SharedTypes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Flat copy of a layer for comparing whole columns in one assertion. Depths compare within 1e-9
// because a layer's bottom is calculated and may carry rounding, while the text must match
// exactly.
struct Described {
  double top, bottom;
  QString text;
  bool operator==(const Described &o) const
  {
    return std::abs(top - o.top) < 1e-9 && std::abs(bottom - o.bottom) < 1e-9 && text == o.text;
  }
};

// GoogleTest finds this by argument-dependent lookup and prints readable layers when a column
// comparison fails. It has to stay in the same namespace as Described.
void PrintTo(const Described &d, std::ostream *os)
{
  *os << d.top << "-" << d.bottom << " " << d.text.toStdString();
}

std::vector<Described> column(const TDaneSondowania &test)
{
  std::vector<Described> out;
  for (int i = 0; i < test.SoilBar()->Count(); ++i) {
    const TClassificationLayer *l = test.SoilBar()->Get(i);
    out.push_back({l->Top, l->Bottom(), l->Opis});
  }
  return out;
}

// Points the program's INI path into a temporary folder and resets the evaluation settings, which
// are global, before and after each test. Member order matters: savedIni copies the real path
// before the constructor body replaces it, and ui is built before scopedUi, which holds its
// address, and destroyed after it.
struct SecondLevel : ::testing::Test {
  QTemporaryDir dir;
  QString savedIni = sharedpaths::ProgramIniFile();
  ui::ScriptedInteraction ui;
  ui::ScopedInteraction scopedUi{&ui};
  IniFile ini;

  SecondLevel()
  {
    sharedpaths::ProgramIniFile() = dir.filePath("sondrel.ini");
    ResetSoilDescriptionDefaults(true, true);
    // Classification 2 becomes the selected one; the helper below writes its soil lists under that
    // same classification's name.
    methods().SetWybranaMetoda(method(2));
  }
  ~SecondLevel() override
  {
    sharedpaths::ProgramIniFile() = savedIni;
    ResetSoilDescriptionDefaults(true, true);
  }
  // A failed ASSERT leaves just this function, so the calling test carries on after the failure is
  // recorded.
  void writeIni() { ASSERT_TRUE(ini.save(sharedpaths::ProgramIniFile())); }
  // Soil 3 granular and 5 cohesive on Robertson 1990.
  void lancelmaSoils(bool drawShort, int useChannel = -1, bool smooth = false)
  {
    // Soil lists are kept per classification, in a section carrying its name, whereas the switches
    // share the one "Lancelma" section. A list written under another name would not be found.
    const QString section = method(2)->ClassificationName();
    ini.writeString(section, "Granular_Eval_1", "3");
    ini.writeString(section, "Cohisive_Eval_1", "5");
    ini.writeBool("Lancelma", "DrawShort", drawShort);
    ini.writeBool("Lancelma", "UseSmooth", smooth);
    ini.writeInteger("Lancelma", "UseChannel", useChannel);
    ini.writeInteger("Lancelma", "SmoothValues", 1);
    writeIni();
  }
};

} // namespace

TEST_F(SecondLevel, LancelmaClassBoundaries)
{
  // Every limit belongs to the upper class: with soil 3, a q of 1.99 gives 0 and exactly 2 gives
  // 1. Granular codes start at 0 and cohesive ones at 10, while -1 means no class. Soil 5.7 is cut
  // to 5, since rounding it to 6 would match neither list.
  const struct {
    double soil, q;
    int code;
  } cases[] = {
      {3, 1.99, 0}, {3, 2, 1},     {3, 3.99, 1}, {3, 4, 2},    {3, 11.99, 2}, {3, 12, 3},
      {3, 20, 4},   {5, 0.39, 10}, {5, 0.4, 11}, {5, 0.8, 12}, {5, 1.5, 13},  {5, 2.99, 13},
      {5, 3, 14},   {5.7, 3, 14},  {7, 3, -1},   {NaN, 3, -1}, {3, NaN, -1},
  };
  // Works on a copy, so the soil lists set here do not leak into the global settings.
  TInternalEvalSetting_1 s = LancelmaEvalSettings;
  s.GranularSoils = {3};
  s.CohisiveSoils = {5};
  auto test = makeTest(0, 0, 1);
  for (const auto &c : cases) {
    test->NewChannel(30)->SetValue(0, c.soil);
    test->NewChannel(1)->SetValue(0, c.q);
    EXPECT_EQ(LancelmaSoilCode(*test, 0, s), c.code) << c.soil << " " << c.q;
  }
}

TEST_F(SecondLevel, LancelmaSubLayersByShortcut)
{
  lancelmaSoils(true);
  auto test = makeTest(0.5, 1.5, 0.5);
  // The layer ends at 2.0, one interval past the last reading at 1.5, so that reading also gets a
  // sub-layer with thickness.
  classify(*test, 2, {{0.5, 2.0, 3}});
  test->SoilBar()->Get(0)->Opis = "Sand";
  TKanal *qc = test->NewChannel(1);
  for (int i = 0; i < 3; ++i)
    qc->SetValue(i, 1.0 + 2 * i);
  RunLancelmaEvaluation(*test);
  // The qc values 1, 3 and 5 fall into classes 0, 1 and 2. Each reading starts a sub-layer that
  // reaches down to the next one.
  EXPECT_EQ(column(*test), (std::vector<Described>{
                               {0.5, 1.0, "Sand (VL)"}, {1.0, 1.5, "Sand (L)"}, {1.5, 2.0, "Sand (MD)"}}));
  EXPECT_EQ(test->SoilBar()->Level2ClassID, 2);
  EXPECT_EQ(test->SoilBar()->Get(2)->Level2ClassCode, 2);

  // A soil in neither list gets empty parentheses.
  classify(*test, 2, {{0.5, 2.0, 7}});
  test->SoilBar()->Get(0)->Opis = "Sand";
  RunLancelmaEvaluation(*test);
  // All three readings share code -1, so they stay together as one layer.
  EXPECT_EQ(column(*test), (std::vector<Described>{{0.5, 2.0, "Sand ()"}}));
}

// Readings without a soil number, two layers of one soil in a row and a layer without readings
// all keep their layers; the rebuilt column covers the old one exactly.
TEST_F(SecondLevel, LancelmaKeepsEveryLayer)
{
  lancelmaSoils(false);
  auto test = makeTest(0.0, 3.0, 0.5);
  // Readings lie 0.5 m apart, so the layer from 2.1 to 2.2 contains none, while the one starting
  // at 2.0 contains exactly one.
  classify(*test, 2, {{0, 1, 3}, {1, 2, 3}, {2, 2.1, 5}, {2.1, 2.2, 5}, {2.2, 3.0, 3}});
  const char *names[] = {"A", "B", "C", "E", "D"};
  for (int i = 0; i < 5; ++i)
    test->SoilBar()->Get(i)->Opis = names[i];
  test->GetChannel(30)->SetValue(0, NaN); // above the predrilling depth, say
  TKanal *qc = test->NewChannel(1);
  for (int i = 0; i < test->Count(); ++i)
    qc->SetValue(i, 5);
  RunLancelmaEvaluation(*test);
  // With qc at 5, soil 3 gets class 2 and soil 5 class 14, written out in full because DrawShort
  // is off. A and B have the same soil and class but must not merge. A still begins at 0, although
  // its first reading has no soil number and its class comes from the reading at 0.5.
  EXPECT_EQ(column(*test), (std::vector<Described>{{0, 1, "A (Medium Dense)"},
                                                   {1, 2, "B (Medium Dense)"},
                                                   {2, 2.1, "C (Very stiff)"},
                                                   {2.1, 2.2, "E ()"},
                                                   {2.2, 3.0, "D (Medium Dense)"}}));
  // No reading means no class, so the code is -1 and the parentheses stay empty.
  EXPECT_EQ(test->SoilBar()->Get(3)->Level2ClassCode, -1);
}

TEST_F(SecondLevel, SmoothingOnlyIntoUserChannels)
{
  // Channel 1 as destination would smooth qc itself: refused, the classes come from raw qc.
  lancelmaSoils(true, 1, true);
  auto test = makeTest(0.0, 2.0, 0.5);
  classify(*test, 2, {{0, 2.0, 3}});
  test->SoilBar()->Get(0)->Opis = "S";
  TKanal *qc = test->NewChannel(1);
  // Unsmoothed, the spike of 30 falls into class 4 between readings of class 0, which gives three
  // sub-layers. That count shows below that raw values were classified.
  const double raw[] = {1, 1, 30, 1, 1};
  for (int i = 0; i < 5; ++i)
    qc->SetValue(i, raw[i]);
  RunLancelmaEvaluation(*test);
  EXPECT_EQ(qc->Get(2), 30);
  // The refused destination is reported once, and the evaluation still goes on.
  EXPECT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(column(*test).size(), 3u);

  // Into channel 250 the spike is averaged away before classifying.
  lancelmaSoils(true, 250, true);
  classify(*test, 2, {{0, 2.0, 3}});
  test->SoilBar()->Get(0)->Opis = "S";
  RunLancelmaEvaluation(*test);
  ASSERT_NE(test->GetChannel(250), nullptr);
  EXPECT_LT(test->GetChannel(250)->Get(2), 30);
  // Smoothing writes its result into the destination and leaves the measured channel as it was.
  EXPECT_EQ(qc->Get(2), 30);
}

TEST_F(SecondLevel, NewZealandSmoothsWhatTheTestHas)
{
  auto test = makeTest(0.0, 2.0, 0.5);
  classify(*test, 2, {{0, 2.0, 3}});
  TKanal *id = test->NewChannel(31);
  for (int i = 0; i < 5; ++i)
    id->SetValue(i, i == 2 ? 90 : 30);
  // Set in memory and not in the file. The second run below still smooths with an INI that lacks
  // this switch, so a missing key leaves the current value in place.
  NewZealandEvalSettings.UseSmooth = true;
  // The defaults 72 and 71 are raw copies of measured channels: never written.
  RunNewZealandEvaluation(*test);
  EXPECT_EQ(test->GetChannel(71), nullptr);
  EXPECT_EQ(ui.shown.size(), 1u);

  // Despite the key names, these numbers are where the smoothed values go: channel 250 comes into
  // being through the next run.
  ini.writeInteger("NewZeland_eval", "IDSourceChannel", 250);
  ini.writeInteger("NewZeland_eval", "SuSourceChannel", 260);
  writeIni();
  RunNewZealandEvaluation(*test);
  ASSERT_NE(test->GetChannel(250), nullptr);
  EXPECT_LT(test->GetChannel(250)->Get(2), 90);
  // The test has no Su readings, so there is nothing to smooth and no empty channel is left
  // behind.
  EXPECT_EQ(test->GetChannel(260), nullptr);
  EXPECT_EQ(test->SoilBar()->Count(), 1);
}

TEST_F(SecondLevel, IniSoilListsAndSettingsRoundTrip)
{
  // Entries that are not whole numbers are dropped, as is the second 3. Passing nullptr skips the
  // check against a classification's soils.
  EXPECT_EQ(ParseIniSoilList("3, x,5,2.5,3", nullptr), (std::vector<int>{3, 5}));
  // Robertson 1990 has no soil 99.
  EXPECT_EQ(ParseIniSoilList("99,4", method(2)), (std::vector<int>{4}));
  EXPECT_EQ(IniSoilListText({4, 7}), "4,7");

  TInternalEvalSetting_1 s = LancelmaEvalSettings;
  s.GranularSoils = {1, 2};
  s.CohisiveSoils = {4};
  s.GranularSoilsDef[0].Name = "Lose";
  s.UseChannel = 240;
  IniFile file;
  SaveLancelmaSettings(s, file, method(2)->ClassificationName());
  EXPECT_EQ(file.readString(method(2)->ClassificationName(), u"Granular_Eval_1"), "1,2");
  // Starts from a fresh object, so the values compared below can only come from the file or the
  // type's own defaults.
  TInternalEvalSetting_1 r;
  LoadLancelmaSettings(r, file, method(2)->ClassificationName());
  EXPECT_EQ(r.GranularSoils, s.GranularSoils);
  EXPECT_EQ(r.CohisiveSoils, s.CohisiveSoils);
  EXPECT_EQ(r.GranularSoilsDef[0].Name, "Lose");
  EXPECT_EQ(r.UseChannel, 240);
  // Another classification's section has no lists.
  LoadLancelmaSettings(r, file, method(1)->ClassificationName());
  // The object still held soils 1 and 2 from the load before. Loading must clear them, or one
  // classification's soils would be applied to another.
  EXPECT_TRUE(r.GranularSoils.empty());

  TInternalEvalSetting_2 n = NewZealandEvalSettings;
  n.CohisiveSoilDecription[5] = "Very hard";
  n.GranularSoils = {2};
  IniFile nzFile;
  SaveNewZealandSettings(n, nzFile, "Meigh 1987");
  TInternalEvalSetting_2 m;
  LoadNewZealandSettings(m, nzFile, "Meigh 1987");
  EXPECT_EQ(m.CohisiveSoilDecription[5], "Very hard");
  EXPECT_EQ(m.GranularSoils, (std::vector<int>{2}));
  // Channels left at their defaults must survive the round trip as well as the edited texts.
  EXPECT_EQ(m.SuChannel, 72);
  EXPECT_EQ(m.Selected_ID, 31);
}

TEST_F(SecondLevel, Robertson2016RunsOfSoilAndZone)
{
  const TClassification *chart = methods().GetClassificationByID(28);
  ASSERT_NE(chart, nullptr);
  // Two chart points in different zones.
  std::vector<std::pair<double, double>> points;
  std::vector<int> zones;
  // Searches a coarse grid for points whose zones differ, so the test does not depend on where the
  // chart draws its borders. Results of zero or less are not taken as a zone.
  for (double h : {0.2, 0.5, 1.0, 2.0, 4.0, 8.0})
    for (double v : {2.0, 10.0, 50.0, 200.0, 800.0}) {
      const int z = chart->GetSoilForValues(h, v);
      if (z > 0 && std::find(zones.begin(), zones.end(), z) == zones.end()) {
        zones.push_back(z);
        points.emplace_back(h, v);
      }
    }
  ASSERT_GE(zones.size(), 2u) << "the chart's zone map is not loaded";

  auto test = makeTest(0.5, 3.5, 0.5); // 7 readings
  classify(*test, 2, {{0.5, 3.5, 3}});
  TKanal *h = test->NewChannel(chart->HorizCh());
  TKanal *v = test->NewChannel(chart->VertCh());
  // Only the fourth reading, at 2.0 m, lies in the second zone. It splits a column of one soil
  // into three runs.
  const int zoneOf[] = {0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    h->SetValue(i, points[size_t(zoneOf[i])].first);
    v->SetValue(i, points[size_t(zoneOf[i])].second);
  }
  test->GetChannel(30)->SetValue(0, NaN); // no soil number: skipped
  test->GetChannel(30)->SetValue(6, 99);  // a soil the classification lacks
  ASSERT_TRUE(ClassifyRobertson2016Level2(test.get(), true));

  const QString soil3 = method(2)->Soils().Get(3)->Name;
  const QString a = chart->Soils().Get(zones[0])->Shortcut;
  const QString b = chart->Soils().Get(zones[1])->Shortcut;
  // A run ends where the next begins and the last ends at the final reading. The first reading is
  // skipped, so the column starts at 1.0. Soil 99 has no name, which leaves the text before the
  // comma empty, and its run starts at the last reading, so its thickness is zero.
  EXPECT_EQ(column(*test), (std::vector<Described>{{1.0, 2.0, soil3 + ", " + a},
                                                   {2.0, 2.5, soil3 + ", " + b},
                                                   {2.5, 3.5, soil3 + ", " + a},
                                                   {3.5, 3.5, ", " + a}}));
  // The combined column no longer carries a classification of its own, while the test still
  // remembers that it was classified with method 2.
  EXPECT_EQ(test->SoilBar()->MethodID, -1);
  EXPECT_EQ(test->MethodID(), 2);
  // The soil code comes from the base classification; the chart contributes just the second half
  // of the text.
  EXPECT_EQ(test->SoilBar()->Get(0)->KodGruntu, method(2)->Soils().Get(3)->ID);

  // By name.
  classify(*test, 2, {{0.5, 3.5, 3}});
  ASSERT_TRUE(ClassifyRobertson2016Level2(test.get(), false));
  EXPECT_EQ(test->SoilBar()->Get(0)->Opis, soil3 + ", " + chart->Soils().Get(zones[0])->Name);

  // Without the chart's channels nothing changes.
  test->DeleteChannel(chart->VertCh());
  classify(*test, 2, {{0.5, 3.5, 3}});
  EXPECT_FALSE(ClassifyRobertson2016Level2(test.get(), true));
  // The column still has the method set by classify, where a completed run would have left -1.
  EXPECT_EQ(test->SoilBar()->MethodID, 2);
}

TEST_F(SecondLevel, LancelmaSettingsSaveChecks)
{
  TSecondLevelSettingsEdit e;
  e.ClassName = method(2)->ClassificationName();
  // Soil 3 stands in both lists, which is refused because a soil is either granular or cohesive.
  // The same edit is then corrected step by step, so each later refusal shows that the earlier
  // check now passes.
  e.Granular = {1, 3};
  e.Cohesive = {3};
  EXPECT_EQ(SaveLancelmaSettingsEdit(e), "Repeated numbers.");
  e.Cohesive = {5};
  e.UseSmooth = true;
  e.SmoothValues = 0;
  EXPECT_EQ(SaveLancelmaSettingsEdit(e), "Number of measurenment must be > 1");
  e.SmoothValues = 1;
  EXPECT_EQ(SaveLancelmaSettingsEdit(e), "Select smooth values destination channel");
  e.Destination = 1; // qc itself is no destination
  EXPECT_EQ(SaveLancelmaSettingsEdit(e), "Select smooth values destination channel");
  // None of the refused attempts may have touched the global settings.
  EXPECT_TRUE(LancelmaEvalSettings.GranularSoils.empty());

  e.Destination = 240;
  e.Names = {"G0"};
  e.MinimumLayerShown = 0.5;
  // With unit 0 the minimum thickness is stored as entered, so 0.5 arrives unchanged.
  Macro5IniSettings().MinimumLayerUnit = 0;
  ASSERT_EQ(SaveLancelmaSettingsEdit(e), "");
  EXPECT_EQ(LancelmaEvalSettings.UseChannel, 240);
  EXPECT_DOUBLE_EQ(InterpretationSwitches().MinimumLayerBS, 0.5);
  IniFile file(sharedpaths::ProgramIniFile());
  EXPECT_EQ(file.readString(e.ClassName, u"Granular_Eval_1"), "1,3");
  EXPECT_EQ(file.readString(u"Lancelma", u"GranuarFull0"), "G0");
  EXPECT_EQ(file.readInteger(u"Lancelma", u"UseChannel", 0), 240);

  e.UseSmooth = false;
  ASSERT_EQ(SaveLancelmaSettingsEdit(e), "");
  // Without smoothing the classes are read from channel 1, even though the edit still names 240 as
  // destination.
  EXPECT_EQ(LancelmaEvalSettings.UseChannel, 1);
  // Global switch set by the save above, put back by hand so later tests do not start with a
  // minimum thickness.
  InterpretationSwitches().MinimumLayerBS = 0;
}

TEST_F(SecondLevel, NewZealandSettingsSaveChecks)
{
  // For SU, 0 and 100 are refused while -1 passes. The accepted rows store their values, and the
  // last one leaves SU at -1 and ID at 47 for the checks after the loop.
  const struct {
    int su, id;
    const char *refusal;
  } cases[] = {
      {0, 31, "Invalid SU channel."},
      {100, 31, "Invalid SU channel."},
      {34, 0, "Invalid ID channel."},
      {1, 99, ""},
      {-1, 47, ""},
  };
  for (const auto &c : cases) {
    TSecondLevelSettingsEdit e;
    e.ClassName = "Meigh 1987";
    e.SuSource = c.su;
    e.IDSource = c.id;
    EXPECT_EQ(SaveNewZealandSettingsEdit(e), c.refusal) << c.su << " " << c.id;
  }
  EXPECT_EQ(NewZealandEvalSettings.Selected_ID, 47);

  // With smoothing the sources stay, whatever the radio groups show.
  TSecondLevelSettingsEdit e;
  e.UseSmooth = true;
  // A source of 0 is refused in the table above. Here it passes because smoothing skips the source
  // checks, and Selected_Su keeps the -1 stored earlier.
  e.SuSource = 0;
  e.SuDestination = 250;
  EXPECT_EQ(SaveNewZealandSettingsEdit(e), "Select destination of ID parameter");
  e.IDDestination = 251;
  ASSERT_EQ(SaveNewZealandSettingsEdit(e), "");
  EXPECT_EQ(NewZealandEvalSettings.Selected_Su, -1);
  EXPECT_EQ(NewZealandEvalSettings.IDChannel, 251);
  EXPECT_TRUE(NewZealandEvalSettings.UseSmooth);
}
