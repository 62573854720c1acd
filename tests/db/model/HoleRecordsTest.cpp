// Samples and readings, user layers, diameters, projects, piezometers and backfilling.
#include "HoleFixture.h"
#include "SieveAnalysis.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Messages go to answers instead of the screen. The order of the members matters: scoped refers to
// answers and must be destroyed before it.
struct RecordsTest : ::testing::Test {
  HoleWorld world;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  std::unique_ptr<THole> hole = world.EmptyHole();
  // No message reads as an empty string, so a check can compare the text without first asking
  // whether anything was shown.
  QString lastMessage() const { return answers.shown.empty() ? QString() : answers.shown.back().text; }
};

TEST_F(RecordsTest, NewSamplesAndAnalyses)
{
  TSample *first = hole->Samples.AddSample();
  TSample *second = hole->Samples.AddSample();
  EXPECT_EQ(first->Depth(), 0);
  EXPECT_NE(first->Guid(), second->Guid());
  // Both samples start at depth 0, and the result is the index of the other one: 1 for the first
  // sample, 0 for the second.
  EXPECT_EQ(hole->Samples.SearchForDoubleDepth(first), 1);
  EXPECT_EQ(hole->Samples.SearchForDoubleDepth(second), 0);
  first->SieveAnalysisList.AddAnalysis();
  first->SieveAnalysisList.AddAnalysis();
  // The letter follows the number of analyses already in the list: two exist, so the third is C.
  EXPECT_EQ(first->SieveAnalysisList.AddAnalysis()->Name, "Analysis C");
  // A parameter without a value gives index -1 and the value NaN, so it cannot be mistaken for a
  // measured zero.
  EXPECT_EQ(first->Values.ParamValueIndex(43), -1);
  EXPECT_TRUE(std::isnan(first->Values.ParamValue(43, false)));
  EXPECT_EQ(hole->Samples.Sample(second->Guid()), second);
}

TEST_F(RecordsTest, ReadingsConvertValuesAndDepths)
{
  // Cohesion (11) is shown in kPa: a coefficient of 0.001; a unit of 1000 is the MPa's inverse.
  TPropertyDefinition *strength = world.Properties.GetPropertyByID(11);
  strength->SetDisplayUnit(UnitGroup(6)->Get(0));
  TPropertyDefinition *perMille = world.Properties.AddItem(
      1000, "Kilo", "k", lptNumber, false, {dtExternals}, UnitGroup(21), UnitGroup(21)->Get(1), 0, 1, NAN, 2);
  ASSERT_EQ(perMille->Coeff(), 1000);
  TParameter *parameter = hole->Params.AddParameter(perMille);
  auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
  // The pointer is taken before ownership moves to the parameter, as reading is null after that.
  TParamValue *value = reading.get();
  parameter->AddValue(std::move(reading));
  // SetValue takes the displayed value and stores it multiplied by the coefficient: 10 x 1000 =
  // 10000. Value() divides it again.
  value->SetValue(10);
  EXPECT_EQ(value->NativeValue, 10000);
  EXPECT_EQ(value->Value(), 10);
  // Changing the depth unit affects what SetDepth and Depth() exchange, while NativeDepth stays in
  // metres: 10 feet are 3.048 m.
  hole->SetDepthUnit(jStopa);
  value->SetDepth(10);
  EXPECT_DOUBLE_EQ(value->NativeDepth, 3.048);
  EXPECT_DOUBLE_EQ(value->Depth(), 10);
  EXPECT_TRUE(std::isnan(value->GetDepth(3)));
  EXPECT_FALSE(parameter->ContainsSamples());
  // A known property returns its existing parameter. Null cannot be matched in this way, so each
  // call adds a new parameter named "Unknown".
  EXPECT_EQ(hole->Params.AddParameter(perMille), parameter);
  EXPECT_NE(hole->Params.AddParameter(nullptr), hole->Params.AddParameter(nullptr));
  EXPECT_EQ(hole->Params.AddParameter(nullptr)->Name(), "Unknown");
}

TEST_F(RecordsTest, SamplesSortWithMissingDepthsLast)
{
  for (double depth : std::vector<double>{3.0, NAN, 1.0, NAN, 2.0, 1.0})
    hole->Samples.AddSample()->DepthField()->SetNativeValue(depth);
  // Of the two samples at 1.0 this one was added first. It has to stay first after sorting, so
  // equal depths keep their order.
  TSample *firstOne = hole->Samples.Sample(2);
  hole->Samples.SortSamples();
  EXPECT_EQ(hole->Samples.Sample(0), firstOne);
  EXPECT_EQ(hole->Samples.Sample(2)->Depth(), 2);
  // NaN compares false with every number, so a plain less-than could not place it. The expected
  // order is 1, 1, 2, 3 and then the two NaN.
  EXPECT_TRUE(std::isnan(hole->Samples.Sample(4)->Depth()));
  EXPECT_TRUE(std::isnan(hole->Samples.Sample(5)->Depth()));
}

TEST_F(RecordsTest, UserLayerChecks)
{
  TUserLayers *level = hole->UserLayers.GetUserLayersByLevel(1);
  auto layer = [&](double from, double to) {
    TUserLayer *added = level->AddLayer();
    added->SetDepthFrom(from);
    added->SetDepthTo(to);
  };
  // An empty message means that the check passes. An open floor is accepted in a single layer but
  // not above another one. A gap and a shared boundary are fine, while 1.5 under a floor of 2
  // overlaps. Layer numbers in the messages start at 1.
  struct Case {
    std::vector<std::pair<double, double>> layers;
    const char *message;
  } cases[] = {
      {{{0, NAN}}, ""},
      {{{0, NAN}, {1, NAN}}, "Roof or floor of layer 1 is invalid."},
      {{{0, 2}, {2, 3}}, ""},
      {{{0, 2}, {2.5, 3}}, ""},
      {{{0, 2}, {1.5, 3}}, "Overlap is detected. Layers no.: 1 and 2"},
      {{{0, 1}, {3, 2}}, "Roof cannot be greater than floor. Layer no.: 2"},
  };
  for (const Case &c : cases) {
    // The same level is used for all cases, so rows and messages of the previous one have to go
    // first.
    level->Clear();
    answers.shown.clear();
    for (auto [from, to] : c.layers)
      layer(from, to);
    EXPECT_EQ(level->CheckLayers(), QString(c.message).isEmpty()) << c.message;
    EXPECT_EQ(lastMessage(), c.message);
  }
  EXPECT_EQ(hole->UserLayers.GetUserLayersByLevel(4), nullptr);
}

TEST_F(RecordsTest, UserLayerListHelpers)
{
  TUserLayers *level = hole->UserLayers.GetUserLayersByLevel(2);
  EXPECT_EQ(level->MaxDepth(), 0);
  level->AddLayer();
  TUserLayer *middle = level->AddLayer();
  middle->SetDepthFrom(1);
  middle->SetDepthTo(2);
  level->AddLayer();
  // A new layer starts at the floor of the one before it, here 2.
  EXPECT_EQ(level->Get(2)->DepthFrom(), 2);
  EXPECT_EQ(level->Get(2)->Level, 2);
  level->Get(2)->SetDepthFrom(NAN);
  // The empty row ahead of 1-2 goes, but the last row stays although it is empty. Get(1) below is
  // therefore the former third row.
  level->RemoveEmptyLayers(); // (empty, 1-2, empty)
  ASSERT_EQ(level->Count(), 2);
  EXPECT_EQ(level->Get(0), middle);
  level->Get(1)->SetDepthFrom(3);
  level->Get(1)->SetDepthTo(5);
  EXPECT_EQ(level->MaxDepth(), 5);
  EXPECT_EQ(hole->UserLayers.GetMaxDepth(), 5);
  EXPECT_EQ(hole->GetUserLayerDescription(1, 11), "Alluvium");
  // An empty row left at the end is dropped by the check's sort, not reported as an invalid layer.
  level->AddLayer();
  level->Get(2)->SetDepthFrom(NAN);
  EXPECT_TRUE(level->CheckLayers());
  EXPECT_EQ(level->Count(), 2);

  THoleDiameter *diameter = hole->HoleDiameters.AddItem("casing", hole.get(), 1, false, 0.1, 4);
  EXPECT_EQ(diameter->NativeDepth, 4);
  EXPECT_EQ(diameter->CasingName(), "Steel casing");
  TPerformedTest *test = hole->PerformedTests.AddTest(3, 5, "vane");
  TFieldTestParameter *torque = test->AddParameter(world.Properties.GetPropertyByID(77), 8);
  // Adding the same property again returns the existing parameter but replaces its ID, so 9 takes
  // the place of 8.
  EXPECT_EQ(test->AddParameter(world.Properties.GetPropertyByID(77), 9), torque);
  EXPECT_EQ(torque->ID, 9);
  // The test is found by the second argument of AddTest, 5, and not by the first, 3.
  EXPECT_EQ(hole->PerformedTests.GetTestByTestTypeID(5), test);
}

TEST_F(RecordsTest, ProjectGroups)
{
  TDatabaseProjectGroups groups;
  TDatabaseProjectGroup *defaultGroup = groups.DefaultGroup();
  EXPECT_EQ(groups.DefaultGroup(), defaultGroup);
  EXPECT_EQ(defaultGroup->Name, "All projects");

  // The default group becomes the owner of the project, and the three other groups hold plain
  // references to it. Deleting it through more than one group would free it twice.
  auto project = std::make_unique<TDatabaseProject>(5, nullptr, nullptr, nullptr);
  TDatabaseProject *shared = project.get();
  groups.AddToDefault(std::move(project));
  for (int id : {1, 2, 3})
    groups.Append(std::make_unique<TDatabaseProjectGroup>(false, QStringLiteral("Group %1").arg(id), id))
        ->AddReference(shared);
  hole->HoleID = 12;
  hole->HoleName()->SetValue("first");
  shared->AddTest(hole.get());
  // The hole is entered twice with the same HoleID. The second call updates the entry, so there is
  // one test and it is found under the new name, in either case.
  hole->HoleName()->SetValue("B-12");
  shared->AddTest(hole.get());
  ASSERT_EQ(shared->Tests.Count(), 1);
  EXPECT_EQ(shared->GetHoleByName("b-12"), shared->Tests.Get(0));
  EXPECT_EQ(groups.GetProjectByHoleID(12), shared);
  groups.RemoveProject(shared); // freed once, by the default group
  for (int g = 0; g < groups.Count(); ++g)
    EXPECT_EQ(groups.Get(g)->Count(), 0);

  // Even after the default group is deleted, DefaultGroup() still supplies a group with that name.
  groups.Delete(0);
  EXPECT_EQ(groups.DefaultGroup()->Name, "All projects");
  THoleDBInfo info(1, "x");
  info.X = 1;
  info.Y = 2;
  EXPECT_FALSE(info.IsValid());
}

TEST_F(RecordsTest, ProjectsSortByNumberWithMissingFirst)
{
  // The project header holds no number field of its own; each project gets one with ID 9000.
  TDatabaseProjectGroup *group = world.Projects.DefaultGroup();
  for (double value : std::vector<double>{3.0, NAN, 1.0, NAN}) {
    // Count() is read before the project is added, so the IDs and the names p0 to p3 follow the
    // order of creation.
    auto project = std::make_unique<TDatabaseProject>(group->Count(), nullptr, nullptr, nullptr);
    project->Header.Get(0)->AddItem(9000, 0, "Area", "Area", "Area", vaDouble, 2)->SetFloatValue(value);
    project->ProjectName()->SetValue(QStringLiteral("p%1").arg(group->Count()));
    group->Add(std::move(project));
  }
  group->SortBy(9000);
  std::vector<double> order;
  for (int i = 0; i < group->Count(); ++i)
    order.push_back(group->Get(i)->Header.GetField(9000)->FloatValue());
  // Missing numbers come first here, the opposite of samples, where missing depths go to the end.
  EXPECT_TRUE(std::isnan(order[0]) && std::isnan(order[1]));
  EXPECT_EQ(order[2], 1);
  EXPECT_EQ(order[3], 3);
  // Field 1 sorts by project name. This brings p0 to the front, which was last by number with its
  // 3.0.
  group->SortBy(1);
  EXPECT_EQ(group->Get(0)->ProjectName()->Value(), "p0");
}

TEST_F(RecordsTest, PiezometerAndBackfilling)
{
  TPiezometer *piezometer = hole->AddPiezometer();
  EXPECT_EQ(hole->AddPiezometer(), piezometer);
  const QDateTime when(QDate(2026, 3, 1), QTime(10, 15, 30, 250));
  TPiezometerMeasurement *reading = piezometer->Measurements.Append(when, 2.5, "first");
  // The time identifies a measurement. A second value for the same moment is dropped and the first
  // one, 2.5, stays; one millisecond later already counts as another measurement.
  EXPECT_EQ(piezometer->Measurements.Append(when, 3.0, "second"), reading);
  EXPECT_EQ(reading->Value, 2.5);
  EXPECT_NE(piezometer->Measurements.Append(when.addMSecs(1), 3.0, ""), reading);
  piezometer->Filters.Append(1, 2, 3, "filter");
  TPiezometer copy(nullptr, NAN, NAN, NAN, QString(), NAN);
  copy.Filters.Append(2, 0, 1, "own");
  // Assign copies the measurements but leaves the filters of the target alone, so "own" is still
  // the one filter there.
  copy.Assign(piezometer);
  EXPECT_EQ(copy.Measurements.Count(), 2);
  ASSERT_EQ(copy.Filters.Count(), 1);
  EXPECT_EQ(copy.Filters.Get(0)->Description, "own");
  hole->RemovePiezometer();
  EXPECT_EQ(hole->Piezometer, nullptr);

  // Backfilling is stricter than the user layers: a second part starting exactly at the floor of
  // the first, at 1, counts as an overlap, and one starting at 1.5 does not.
  struct Case {
    double topB, bottomB;
    bool overlap;
  } cases[] = {{1, 2, true}, {1.5, 2, false}};
  for (const Case &c : cases) {
    hole->BackFilling.Clear();
    hole->BackFilling.Append(0, 1, "sand", 1);
    EXPECT_FALSE(hole->BackFilling.Overlaping());
    hole->BackFilling.Append(c.topB, c.bottomB, "clay", 2);
    EXPECT_EQ(hole->BackFilling.Overlaping(), c.overlap) << c.topB;
  }
}

} // namespace
