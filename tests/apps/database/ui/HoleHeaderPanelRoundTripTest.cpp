// A hole read from the database, shown in the hole editor's left panel and written back unchanged,
// must hold exactly what it held: nothing rounded, dropped or reordered on the way through the grids.
#include "../../../db/access/HoleStorageFixture.h"
#include "HoleHeaderPanel.h"
#include "WidgetTestApp.h"

#include <gtest/gtest.h>

namespace
{

class HoleHeaderPanelRoundTrip : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    HoleDatabase::SetUp();
  }
  std::vector<int> standards{1, 2};
};

TEST_P(HoleHeaderPanelRoundTrip, ShowingAndWritingBackAFullHoleChangesNothing)
{
  world.Filters.AddItem(1, "Slotted", "");
  auto hole = fullHole();
  hole->HoleDiameters.AddItem("odd depth", hole.get(), -1, true, 0.0893, 7.123456789);
  hole->WaterLeaks.Append("second", 4.125);
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));

  auto loaded = world.EmptyHole(standards);
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, false, true));
  const QStringList before = holetest::describe(*loaded);
  ASSERT_TRUE(before.join('\n').contains("water level")) << before.join('\n').toStdString();

  TframeHoleHeaderPanel panel(nullptr);
  panel.Fill(loaded.get());
  ASSERT_TRUE(panel.WriteBack()) << (interaction.shown.empty() ? ""
                                                               : interaction.shown.back().text.toStdString());
  // The database reads "no casing" as 0, the panel gives it back as "none" (-1): both mean no
  // casing, and the database stores them alike (checked below).
  QStringList normalised = before;
  normalised.replaceInStrings(" casing 0", " casing -1");
  EXPECT_EQ(holetest::describe(*loaded), normalised);

  // And the database agrees after the editor's save.
  ASSERT_TRUE(module->SaveHoleToDatabase(loaded.get()));
  auto again = world.EmptyHole(standards);
  ASSERT_TRUE(module->LoadHoleFromDatabase(again.get(), hole->HoleID, false, true));
  EXPECT_EQ(holetest::describe(*again), before);
}

INSTANTIATE_ON_BOTH_BACKENDS(HoleHeaderPanelRoundTrip);

} // namespace
