#pragma once
// A small world for hole-log tests: the reference data of HoleFixture, the DPT and CPT parameter
// definitions the graph columns resolve against, an A4 paper in the global paper list and a
// 300-dpi device; and the rendering of a layout's pages into a PDF or images.
#include "GlobalObjects.h"
#include "HoleFixture.h"
#include "HoleLogLayout.h"
#include "LayoutConfig.h"
#include "PageDevice.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "PaperList.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <vector>

struct LayoutWorld {
  HoleWorld World;
  TPropertyDefinitions DPT;
  TPropertyDefinitions CPT;
  TPaperList Papers;
  TPaperList *PreviousPapers = GlobalPaperList;
  TPreviewDevice Device;

  LayoutWorld()
  {
    PageTestApp();
    DPT.CreateDPTParameters();
    CPT.CreateCPTParameters();
    Papers.AddDef(9, 3, QStringLiteral("A4 210 x 297 mm"), 297, 210);
    Papers.AddDef(8, 2, QStringLiteral("A3 297 x 420 mm"), 420, 297);
    GlobalPaperList = &Papers;
    HoleLogReferences.LayerProperties = &World.Properties;
    HoleLogReferences.DPTParameters = &DPT;
    HoleLogReferences.CPTParameters = &CPT;
    HoleLogReferences.LayerTypes = &World.DisplayStyles;
  }
  ~LayoutWorld()
  {
    GlobalPaperList = PreviousPapers;
    HoleLogReferences = THoleLogReferences();
  }

  TPrinterPaper *A4() { return Papers.GetPaperByID(9); }

  // Hole, paper and device set the way the print window sets them, then Setup.
  void Prepare(THoleLogLayout &layout, THole *hole, TTable *table = nullptr)
  {
    layout.Locked = true;
    layout.SetHole(hole);
    layout.SetDisplayDevice(&Device);
    layout.SetTable(table);
    layout.SetPageSize(A4());
    layout.Locked = false;
    layout.Setup();
  }
};

// Every page of the layout into one PDF; the number of pages written.
inline int RenderLayoutToPdf(THoleLogLayout &layout, const TPreviewDevice &device, const QString &fileName)
{
  return RenderPagesToPdf(fileName, device, [&layout](QPainter &painter, int page) {
    bool more = false;
    layout.Draw(&painter, page, more);
    return more;
  });
}

inline std::vector<QImage> RenderLayoutToImages(THoleLogLayout &layout, const TPreviewDevice &device)
{
  std::vector<QImage> pages;
  RenderPagesToImages(
      device,
      [&layout](QPainter &painter, int page) {
        bool more = false;
        layout.Draw(&painter, page, more);
        return more;
      },
      [&pages](int, const QImage &image) { pages.push_back(image); });
  return pages;
}

// A hole of the given layers (top, bottom), each with soil 101 (Sand).
inline std::unique_ptr<THole> LayeredHole(HoleWorld &world,
                                          std::initializer_list<std::pair<double, double>> layers)
{
  auto hole = world.EmptyHole();
  for (auto [top, bottom] : layers) {
    TLayer *layer = hole->Layers.AddLayer();
    layer->SetTop(top);
    layer->SetFloor(bottom);
    layer->SetSoilID(0, 101);
  }
  return hole;
}
