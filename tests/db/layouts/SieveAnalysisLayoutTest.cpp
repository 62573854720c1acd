/*
 * Checks the sieve analysis page from the weighed sieves to the printed text. The fixture
 * registers a small sieve set, attaches an analysis to a sample of the full hole and builds a
 * layout around both; the tests then vary the weights, the standard and the set. Results are read
 * from the layout's cells and curve and again from a PDF, so that both the calculation and the
 * drawing are covered. Weights have to be entered before the layout is built, as the tests read
 * the curve right after that.
 */
#include "SieveAnalysisLayout.h"
#include "BuiltInLayouts.h"
#include "GrainSizeStandards.h"
#include "HeaderTables.h"
#include "LayoutTestSupport.h"
#include "PdfInfo.h"
#include "SieveAnalysis.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

// Members are built in the order they are declared, and the order matters: the hole comes from the
// world, the sample from the hole and the analysis from the sample. They are destroyed the other
// way round, so the raw sample pointer is not outlived by its user.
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
    // The set must be in the world's list before the analysis refers to it by ID 2.
    analysis->SetSieveSetID(2);
    AddBuiltInTables(holeLogTables, sieveTables);
  }
  void weigh()
  {
    // Three sieves of 10 and a pan of 70 add up to 100, so weights read directly as percentages.
    for (int id : {21, 22, 23})
      analysis->GetValueBySizeID(id, true)->SetWeight(10);
    // The pan holds what passed the finest sieve, and it counts as the start of the curve.
    analysis->PanWeight = 70;
  }
  std::unique_ptr<TSieveAnalysisLayout> page(const TSieveAnalysisStandard *standard)
  {
    auto layout = std::make_unique<TSieveAnalysisLayout>(QStringLiteral("Basic"), 1);
    // The setters are bracketed by BeginUpdate and EndUpdate, so the layout is configured as a
    // whole before it is used.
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
                                 // Returning false says that no further page follows, hence the
                                 // single page expected from the rendering.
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
  // The curve runs from the finest sieve to the coarsest, although the set was filled from 2 down
  // to 0.5. A point includes its own sieve's weight: 70 + 10 = 80 at 0.5, then 90 at 1 and 100 at
  // 2.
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
  // The 14 rows over a height of 84 come to 6 for each row.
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
  // This 23 is the ID of a result property and has nothing to do with the sieve size 23 of the
  // fixture. A result that cannot be given is present with NaN, so test it with isnan and not
  // against 0.
  const TSieveResultValue *fines = analysis->Results().GetValueByPropertyID(23);
  ASSERT_NE(fines, nullptr);
  EXPECT_TRUE(std::isnan(fines->Value()));
  EXPECT_TRUE(layout->ResultCells()[1][1].isEmpty());
  EXPECT_FALSE(pdf(*layout).isEmpty());
}

TEST_F(SieveAnalysisLayoutTest, AnAnalysisWithoutWeightsStillGivesTheWholePage)
{
  auto layout = page(standards.DefaultStandard());
  // The series exists but is empty; the rows and the header do not depend on weights.
  EXPECT_EQ(layout->Curve()->Series(0)->Count(), 0);
  EXPECT_EQ(layout->ResultRowCount(), 14);
  const QString text = pdf(*layout);
  EXPECT_TRUE(text.contains(QStringLiteral("D10")));
  EXPECT_TRUE(text.contains(QStringLiteral("B-1"))) << "the header table shows the hole";
}

TEST_F(SieveAnalysisLayoutTest, TheGrainSizeAxisNamesEachPointsSieveUpright)
{
  auto set = std::make_unique<TSieveSet>(3, "Sieve numbers", "N", 0);
  // Names that are no plain sizes make it visible whether the axis prints the label or the number.
  // The weights 30, 50 and 20 add up to 100 again.
  set->Append(std::make_unique<TSieveSize>(31, "No 10", "", 2.0, 0, true));
  set->Append(std::make_unique<TSieveSize>(32, "No 200", "", 0.075, 0, true));
  world.World.SieveSets.Append(std::move(set));
  analysis->SetSieveSetID(3);
  analysis->GetValueBySizeID(31, true)->SetWeight(30);
  analysis->GetValueBySizeID(32, true)->SetWeight(50);
  analysis->PanWeight = 20;
  auto layout = page(standards.DefaultStandard());
  const TChartAxis &axis = layout->Curve()->BottomAxis;
  EXPECT_FALSE(axis.LabelsVisible) << "no decade labels beside the sieves' names";
  QStringList names;
  std::vector<double> at;
  for (const TGrainSizePoint &label : layout->BottomAxisLabels()) {
    names << label.Label;
    at.push_back(label.Size);
  }
  EXPECT_EQ(names, (QStringList{"No 200", "No 10"}));
  EXPECT_EQ(at, (std::vector<double>{0.075, 2.0}));
  const QString text = pdf(*layout);
  EXPECT_TRUE(text.contains("No 200")) << text.toStdString();

  // Turned upright: under each point the ink runs down from the axis, far taller than wide.
  QImage image(world.Device.PageWidth, world.Device.PageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&image);
    layout->Draw(painter);
  }
  const QRect plot = layout->Curve()->PlotRect();
  const int x = int(std::lround(axis.CalcPos(2.0)));
  int top = image.height(), bottom = -1, left = image.width(), right = -1;
  // Looks for dark pixels from just below the plot to 12 mm under it and 4 mm to either side of
  // the point for size 2.0, and keeps their bounding box.
  for (int y = plot.bottom() + 2; y < plot.bottom() + world.Device.MMToYPx(12); ++y)
    for (int dx = -world.Device.MMToXPx(4); dx <= world.Device.MMToXPx(4); ++dx)
      if (qGray(image.pixel(x + dx, y)) < 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x + dx);
        right = std::max(right, x + dx);
      }
  // Without ink the start values would satisfy the next check: an image 2480 wide and 3508 high
  // gives -3509 against -4962. So the presence of ink is asserted first.
  ASSERT_GE(bottom, 0) << "a label under the point";
  EXPECT_GT(bottom - top, 2 * (right - left));
}

} // namespace
