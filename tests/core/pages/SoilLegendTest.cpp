/*
 * Draws soil legends into a recording device and checks the recorded texts and page counts, then
 * checks how vane display settings are loaded and stored. The fixture fills three classifications
 * of twelve soils with one layer type per soil. The legend tests select classifications by pointer
 * and let Render() call DrawPage() page after page. The vane test needs only the configuration and
 * the scripted user, which keeps the messages shown to it.
 */
#include "SoilLegend.h"
#include "CPT_CFG.h"
#include "Classification.h"
#include "LayerTypes.h"
#include "PageDevice.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "RecordedCut.h"
#include "RecordingDevice.h"
#include "UserInteraction.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

class SoilLegend : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    for (int m = 0; m < 4; ++m)
      cfg.PageSettings.SetMargin(m, 10);
    cfg.DrawLeftOffset = 10;
    cfg.DrawTopOffset = 10;
    for (int c = 0; c < 3; ++c) {
      auto classification = std::make_unique<TClassification>();
      classification->SetClassificationName(QStringLiteral("Method %1").arg(c + 1));
      // Soil IDs run from 101 to 112, 201 to 212 and 301 to 312, so the three classifications
      // share one layer type table without clashing.
      for (int s = 1; s <= 12; ++s) {
        TClassificationSoil *soil = classification->Soils().AppendNew(s);
        soil->ID = 100 * (c + 1) + s;
        soil->Name = QStringLiteral("soil %1-%2").arg(c + 1).arg(s);
        types.AddExt(soil->ID, 0x00FF00, nullptr, QString(), QString(), -1);
      }
      classifications.push_back(std::move(classification));
    }
  }

  std::vector<std::unique_ptr<TRecordingDevice>> Render(TSoilLegend &legend)
  {
    return RenderPagesRecorded(device, [&](QPainter &p, int i) { return legend.DrawPage(p, i); });
  }
  static int Texts(const TRecordingDevice &page, const QString &part)
  {
    return int(page.TextsContaining(part).size());
  }

  TCPT_CFG cfg;
  TDELayerTypes types;
  std::vector<std::unique_ptr<TClassification>> classifications;
  // At 254 dpi a millimetre is 10 pixels, so 2100 by 2970 pixels make a page of 210 by 297 mm.
  TPreviewDevice device{254, 254, 2100, 2970};
  ui::ScriptedInteraction user;
  // Holds a pointer to user and is therefore declared after it: members are destroyed in reverse
  // order, so the scope goes first.
  ui::ScopedInteraction scope{&user};
};

} // namespace

TEST_F(SoilLegend, ThirdClassificationOfTwelveSoilsStartsPageTwo)
{
  TSoilLegend legend(cfg, device, &types);
  for (const auto &c : classifications)
    legend.SelectedClassList.push_back(c.get());
  auto pages = Render(legend);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Texts(*pages[0], "Legend for classification Method 1"), 1);
  EXPECT_EQ(Texts(*pages[0], "Legend for classification Method 2"), 1);
  EXPECT_EQ(Texts(*pages[1], "Legend for classification Method 3"), 1);
  // Hatch and colour boxes side by side, the names once, beside the colour boxes.
  EXPECT_EQ(Texts(*pages[0], "soil 1-"), 12);
  const TRecordedItem *name = pages[0]->TextsContaining("soil 1-1")[0];
  // Margin and offset of 10 mm each start the legend at 20 mm. Two box columns of 25 mm follow, so
  // the names begin beyond 70 mm, which is pixel 700.
  EXPECT_GT(name->rect.left(), device.MMToXPx(20 + 2 * 25));

  legend.Options.DrawColors = false; // only hatches: the names stand beside them
  pages = Render(legend);
  const TRecordedItem *beside = pages[0]->TextsContaining("soil 1-1")[0];
  EXPECT_LT(beside->rect.left(), device.MMToXPx(20 + 2 * 25));
  EXPECT_GT(beside->rect.left(), device.MMToXPx(20 + 25));

  // With no classification selected the legend still gives one page, without any text.
  TSoilLegend empty(cfg, device, &types);
  pages = Render(empty);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0]->Texts().empty());
}

TEST_F(SoilLegend, BlockTallerThanAPageIsCutOnItsOwnPage)
{
  TSoilLegend legend(cfg, device, &types);
  legend.Options.BoxHeight = 200; // 12 soils of 200 mm
  for (const auto &c : classifications)
    legend.SelectedClassList.push_back(c.get());
  const auto pages = Render(legend);
  ASSERT_EQ(pages.size(), 3u);
  // The page is 297 mm high and the bottom margin 10 mm, so the foot lies at 287 mm or 2870
  // pixels.
  const double foot = device.MMToYPx(device.YPxToMM(device.PageHeight) - cfg.PageSettings.BottomMargin());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Texts(*pages[p], "Legend for classification"), 1);
    EXPECT_EQ(Texts(*pages[p], QStringLiteral("Method %1").arg(p + 1)), 1);
    // Whatever reaches past the bottom margin is drawn clipped there.
    EXPECT_TRUE(ExpectCutAtFoot(*pages[p], foot)) << "a block of 2400 mm reaches past the page";
  }
}

TEST_F(SoilLegend, VaneSettingsRefuseANonPositiveLineWidth)
{
  TVaneDisplaySettings values = TVaneDisplaySettings::Load(cfg);
  EXPECT_TRUE(values.Depth && values.ShearStrength && values.ShearStrengthUnitInfo);
  EXPECT_DOUBLE_EQ(values.Line.Width(), 0.3);
  values.Depth = false;
  values.ShearStrengthUnitInfo = false;
  values.Line.SetWidth(0);
  EXPECT_FALSE(values.Store(cfg));
  EXPECT_EQ(user.shown.back().text, "Line width mus be greater than 0");
  // The refused Store() leaves all three stored options in place, although two flags were already
  // cleared in values.
  EXPECT_EQ(cfg.VaneDisplayOptions.size(), 3u);
  values.Line.SetWidth(0.5);
  values.Unit = 2;
  EXPECT_TRUE(values.Store(cfg));
  EXPECT_EQ(cfg.VaneDisplayOptions, (std::set<TVaneDisplayOption>{vdShearStrength}));
  EXPECT_DOUBLE_EQ(cfg.VaneTestLine.Width(), 0.5);
  EXPECT_EQ(cfg.VaneShearStrengthUnit, 2);
  EXPECT_FALSE(VaneShearStrengthUnitItems().isEmpty());
}
