#include "SieveAnalysisLayout.h"
#include "BuiltInLayouts.h"
#include "GrainSizeStandards.h"
#include "HeaderTables.h"
#include "LayoutTestSupport.h"
#include "PdfInfo.h"
#include "SieveAnalysis.h"

#include <gtest/gtest.h>

namespace
{

struct SieveAnalysisLayoutTest : ::testing::Test {
  LayoutWorld world;
  std::unique_ptr<THole> hole = world.World.FullHole();
  TSample *sample = hole->Samples.Get(0);
  std::unique_ptr<TSieveAnalysis> analysis = std::make_unique<TSieveAnalysis>(sample, QStringLiteral("A-1"));
  TSieveAnalysisStandards standards;
  TTableList holeLogTables, sieveTables;

  SieveAnalysisLayoutTest()
  {
    auto set = std::make_unique<TSieveSet>(2, "Coarse", "C", 0);
    set->Append(std::make_unique<TSieveSize>(21, "2", "", 2.0, 0, true));
    set->Append(std::make_unique<TSieveSize>(22, "1", "", 1.0, 0, true));
    set->Append(std::make_unique<TSieveSize>(23, "0.5", "", 0.5, 0, true));
    world.World.SieveSets.Append(std::move(set));
    analysis->SetSieveSetID(2);
    AddBuiltInTables(holeLogTables, sieveTables);
  }
  void weigh()
  {
    for (int id : {21, 22, 23})
      analysis->GetValueBySizeID(id, true)->SetWeight(10);
    analysis->PanWeight = 70;
  }
  std::unique_ptr<TSieveAnalysisLayout> page(const TSieveAnalysisStandard *standard)
  {
    auto layout = std::make_unique<TSieveAnalysisLayout>(QStringLiteral("Basic"), 1);
    layout->BeginUpdate();
    layout->SetDisplayDevice(&world.Device);
    layout->SetTable(sieveTables.GetTableByID(1));
    layout->SetStandard(standard);
    layout->SetSieveAnalysis(analysis.get());
    layout->EndUpdate();
    return layout;
  }
  QString pdf(TSieveAnalysisLayout &layout)
  {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sieve.pdf"));
    EXPECT_EQ(RenderPagesToPdf(file, world.Device,
                               [&](QPainter &p, int) {
                                 layout.Draw(p);
                                 return false;
                               }),
              1);
    return PdfText(file);
  }
};

TEST_F(SieveAnalysisLayoutTest, CurveCountsThePanAndEverySieveUpToEachPoint)
{
  weigh();
  const std::vector<TGrainSizePoint> points = GrainSizeCurve(*analysis);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].Size, 0.5);
  EXPECT_DOUBLE_EQ(points[0].Percent, 80);
  EXPECT_DOUBLE_EQ(points[1].Percent, 90);
  EXPECT_EQ(points[2].Size, 2.0);
  EXPECT_DOUBLE_EQ(points[2].Percent, 100);
  EXPECT_EQ(points[2].Label, QStringLiteral("2"));
}

TEST_F(SieveAnalysisLayoutTest, WithAStandardTheBlockListsFractionsAndResults)
{
  weigh();
  auto layout = page(standards.DefaultStandard());
  EXPECT_EQ(layout->ResultRowCount(), 14);
  EXPECT_NEAR(layout->ResultRect().Bottom - layout->ResultRect().Top, 84.0, 1e-9);
  EXPECT_NEAR(layout->ResultRect().Bottom, 287.0, 1e-9);
  EXPECT_NEAR(layout->TableHeaderRect().Bottom - layout->TableHeaderRect().Top, 52.0, 1e-9);
  const auto cells = layout->ResultCells();
  EXPECT_FALSE(cells[1][1].isEmpty()) << "the first fraction's shortcut";
  EXPECT_FALSE(cells[0][4].isEmpty()) << "the first result's name";
  const QString text = pdf(*layout);
  EXPECT_TRUE(text.contains(cells[1][1]));
  EXPECT_TRUE(text.contains(QStringLiteral("D10")));
}

TEST_F(SieveAnalysisLayoutTest, WithoutAStandardTheCurveSpansTheDefaultRangeAndFinesAreMissing)
{
  weigh();
  auto layout = page(nullptr);
  ASSERT_NE(layout->Curve(), nullptr);
  EXPECT_EQ(layout->Curve()->BottomAxis.Minimum, 0.001);
  EXPECT_EQ(layout->Curve()->BottomAxis.Maximum, 63.0);
  EXPECT_TRUE(layout->Curve()->BottomAxis.Logarithmic);
  EXPECT_EQ(layout->Curve()->Series(0)->Count(), 3);
  const TSieveResultValue *fines = analysis->Results().GetValueByPropertyID(23);
  ASSERT_NE(fines, nullptr);
  EXPECT_TRUE(std::isnan(fines->Value()));
  EXPECT_TRUE(layout->ResultCells()[1][1].isEmpty());
  EXPECT_FALSE(pdf(*layout).isEmpty());
}

TEST_F(SieveAnalysisLayoutTest, AnAnalysisWithoutWeightsStillGivesTheWholePage)
{
  auto layout = page(standards.DefaultStandard());
  EXPECT_EQ(layout->Curve()->Series(0)->Count(), 0);
  EXPECT_EQ(layout->ResultRowCount(), 14);
  const QString text = pdf(*layout);
  EXPECT_TRUE(text.contains(QStringLiteral("D10")));
  EXPECT_TRUE(text.contains(QStringLiteral("B-1"))) << "the header table shows the hole";
}

} // namespace
