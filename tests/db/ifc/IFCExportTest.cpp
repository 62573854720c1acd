/*
 * Runs the export of a whole project with a scripted user interface and a hole loader that serves
 * data from a map. The loader notes each hole it is asked for, fails for one and leaves out the
 * height of another, so a test can compare the calls, the messages shown and the bodies in the
 * written file.
 */
#include "IFCExport.h"
#include "HoleFixture.h"
#include "IfcTestSupport.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// A hole as the loader serves it: a NaN z means that no height is set, and each layer is a pair of
// top and floor depths.
struct StoredHole {
  const char *name;
  double x, y, z;
  std::vector<std::pair<double, double>> layers;
};

struct IFCExportTest : ::testing::Test {
  ui::ScriptedInteraction answers;
  // Keeps the address of answers, so it must be declared after it; it is then also destroyed
  // first.
  ui::ScopedInteraction scoped{&answers};
  HoleWorld world;
  TDatabaseProject project{1, nullptr, nullptr, nullptr};
  QTemporaryDir dir;
  std::map<int, StoredHole> stored{{1, {"B-1", 10, 20, 50, {{0, 2}, {2, 3.5}}}},
                                   {2, {"B-2", 0, 0, 0, {}}},
                                   {3, {"B-3", 30, 40, NAN, {{0, 1}}}}};
  // One hole object is passed to the export and filled again by each load.
  std::unique_ptr<THole> hole = world.EmptyHole();
  std::vector<int> loaded;

  // Stands in for the data module's read-only load.
  TIFCHoleLoader loader()
  {
    return [this](int aID, THole &aHole) {
      // Noted before the failure below, so the list also shows holes that could not be loaded.
      loaded.push_back(aID);
      if (aID == 2)
        return false;
      const StoredHole &s = stored.at(aID);
      EXPECT_EQ(aHole.Layers.Count(), 0) << "the hole is cleared before each load";
      aHole.HoleID = aID;
      aHole.HoleName()->SetValue(s.name);
      aHole.X()->SetFloatValue(s.x);
      aHole.Y()->SetFloatValue(s.y);
      // Z stays unset instead of being given NaN; that unset field is what the export reports for
      // B-3.
      if (!std::isnan(s.z))
        aHole.Z()->SetFloatValue(s.z);
      for (const auto &[roof, floor] : s.layers) {
        TLayer *layer = aHole.Layers.AddLayer();
        layer->SetTop(roof);
        layer->SetFloor(floor);
        layer->SetSoilID(0, 101);
      }
      return true;
    };
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto &shown : answers.shown)
      texts << shown.text;
    return texts;
  }
};

} // namespace

TEST_F(IFCExportTest, ExportsLoadableHolesAndReportsTheRest)
{
  project.ProjectName()->SetValue("Harbour");
  for (const int id : {1, 2, 3})
    project.Tests.Append(id, stored.count(id) ? stored.at(id).name : "");
  const QString path = dir.filePath("site A.ifc");
  TIFCExportOptions options;
  options.Version = IFC_Version_4;
  options.Kind = ifcExtrudedArea;
  // One hole that fails to load does not fail the export: it is reported and the others are
  // written.
  ASSERT_TRUE(ExportProjectToIFC(project, path, options, *hole, loader(), &world.DisplayStyles));
  EXPECT_EQ(loaded, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(messages(),
            (QStringList{"Hole load error", "These holes have no X, Y or Z and were placed at 0: B-3"}));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  EXPECT_TRUE(text.contains("FILE_NAME('site A.ifc', ")) << "the name without its folder";
  EXPECT_TRUE(text.contains("FILE_SCHEMA (('IFC4'));"));
  EXPECT_TRUE(text.contains("'Harbour'"));
  EXPECT_FALSE(text.contains("'B-2'"));
  // B-1 ends at depth 3.5, so its hole runs from 50 to 46.5, with layers 50 to 48 and 48 to 46.5.
  // B-3 is placed at height 0, where hole and single layer both run from 0 to -1. B-2 adds
  // nothing.
  EXPECT_EQ(
      RunIfcChecker(
          path, {{10, 20, 50, 46.5}, {10, 20, 50, 48}, {10, 20, 48, 46.5}, {30, 40, 0, -1}, {30, 40, 0, -1}}),
      QString());
}

TEST_F(IFCExportTest, ProjectWithoutHolesAndAnUnwritableTarget)
{
  const QString path = dir.filePath("empty.ifc");
  ASSERT_TRUE(ExportProjectToIFC(project, path, {}, *hole, loader(), &world.DisplayStyles));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(RunIfcChecker(path, {}), QString());

  // The folder does not exist, so opening the target must fail, with one message and no file left
  // behind.
  const QString blocked = dir.filePath("no such folder/out.ifc");
  EXPECT_FALSE(ExportProjectToIFC(project, blocked, {}, *hole, loader(), &world.DisplayStyles));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_FALSE(messages().front().isEmpty()) << "the system's reason";
  EXPECT_FALSE(QFileInfo::exists(blocked));
}
