// The three-hole section printed to PDF: what the engine holds as texts must reach the paper.
#include "CadUiFixture.h"
#include "CrossSectionFixture.h"
#include "EntitiesCross.h"
#include "MapModelWorld.h"
#include "PdfInfo.h"

#include <QPdfWriter>
#include <QTemporaryDir>

namespace
{
// Holds the section and the data it was built from. CadTestApp comes first in SetUp because the
// test opens a widget.
class SectionPdf : public MapModelWorld
{
protected:
  void SetUp() override
  {
    CadTestApp();
    MapModelWorld::SetUp();
    dwg = CadCreate();
  }
  void TearDown() override
  {
    // The section is released before its drawing. The fixture it was run on is a member that lives
    // on until after TearDown, so its data outlasts the section.
    section.reset();
    CadDelete(dwg);
    MapModelWorld::TearDown();
  }
  int dwg = 0;
  std::unique_ptr<CrossSectionFixture> fixture;
  std::unique_ptr<TEntities_Cross> section;
};
} // namespace

TEST_F(SectionPdf, ThePrintedSectionCarriesHoleNamesGridLabelsAndLevelDimensionsInDepthMode)
{
  fixture = std::make_unique<CrossSectionFixture>(1, &units->unitsPressure);
  section = std::make_unique<TEntities_Cross>(dwg);
  section->RunCross(&fixture->Cross, units->unitsDistance.MainUnitID(), 0.5, nullptr);
  // The mode is set before the layer entities are added, so that their dimensions are made as
  // depths and not as elevations.
  section->DepthMode = dmDepth;
  section->AddLayersEntities(ItemEntity(ieBottom));

  QWidget host;
  host.resize(800, 600);
  host.show();
  // Printing goes through a view window, so the drawing needs one on a live widget even though
  // only the paper is checked.
  const int win = CadWndCreate(dwg, &host, 7, 0, 0, 800, 600);
  ASSERT_NE(win, 0);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("section.pdf"));
  {
    // The writer has its own block because the PDF is complete only once it is destroyed; reading
    // the text any earlier would find an unfinished file.
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A3));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    QString error;
    ASSERT_TRUE(CadPrintTo(win, &writer, true, &error)) << error.toStdString();
  }
  CadWndDelete(win);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("B1 (+12.5)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("12.00"))) << text.toStdString();
  // B2's layer boundary at 4.5 m below its top at 10 m, shown as a depth.
  EXPECT_TRUE(text.contains(QStringLiteral("5.50"))) << text.toStdString();
}
