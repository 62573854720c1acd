// The hole viewer's look read at the program's start and written at its end, and the curves a new
// section takes from the viewer's choices.
#include "CrossSection.h"
#include "HoleParameterSelections.h"
#include "KartoloUiWorld.h"

namespace
{

class HoleViewerStartTest : public KartoloUiWorld
{
protected:
  void TearDown() override
  {
    KartoloUiWorld::TearDown();
    HoleParameterSelections() = THoleParameterSelections();
  }
};

TEST_F(HoleViewerStartTest, StoredLookIsReadAtStartWithBadValuesLeftAtTheirDefaultsAndWrittenAtTheEnd)
{
  settings->setValue("Forms/Hole/Pixels per Width", 5);
  settings->setValue("Forms/Hole/Sample Markers", true);
  settings->setValue("Forms/Hole/Columns/3", 95);
  start();
  EXPECT_EQ(HoleParameterSelections().Viewer.PixelsPerWidth, 256) << "below 8 is the default";
  EXPECT_FALSE(HoleParameterSelections().Viewer.SampleColorsOnly);
  EXPECT_EQ(HoleParameterSelections().Viewer.ColumnWidths[2], 95);

  TCPTCross_HoleFile hole;
  hole.FileName = "/x/a.xcpd";
  HoleParameterSelections().Store(hole, {2, 3});
  ASSERT_TRUE(CrossDefaultCurveIDs);
  EXPECT_EQ(CrossDefaultCurveIDs(hole), std::vector<std::int32_t>({2, 3}));

  HoleParameterSelections().Viewer.PixelsPerWidth = 64;
  stop();
  EXPECT_FALSE(CrossDefaultCurveIDs);
  settings->sync();
  EXPECT_EQ(settings->value("Forms/Hole/Pixels per Width").toInt(), 64);
}

} // namespace
