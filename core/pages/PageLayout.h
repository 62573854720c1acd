#pragma once
// Where everything goes on a test page, in millimetres from the paper's top-left corner: soil
// column block, piezometers, graphs and header table; how high a page of graphs is, the depth scale,
// the metres one page shows and the number of pages.
#include "PageDevice.h"
#include "SharedTypes.h"

#include <QString>

class TCPT_CFG;
class TDaneSondowania;
class TPaperList;
class TTable;

struct TPageLayout {
  double PageWidth = 0, PageHeight = 0;
  double GraphAreaLeft = 0, GraphAreaTop = 0, GraphAreaRight = 0, GraphAreaBottom = 0;
  double PiezometerLeft = 0;
  TRectD TableRect;
  TRectD SoilBarRect;
  double GraphLeft = 0, GraphTop = 0, GraphHeight = 0;
  double Scale = 0;
  double GraphDepthSpan = 0;
  double MetresPerPage = 0;
  double PageGraphHeight = 0;
  double StartDepth = 0, EndDepth = 0;
  int PageCount = 0;
  double DissGraphHeight = 0;
  int DissGraphsPerPage = 1;
  int DissPageCount = 0;
};

// At most this many pages are drawn for one test, whatever its depth and scale.
constexpr int MaxPageCount = 10000;

// The message shown when a scale, metres per page, graph height or dissipation graph count leaves
// nothing to divide by.
extern const QString PageLayoutImpossibleMessage;

// Sets the device's physical page size from the paper of that ID (A4, ID 9, when absent; nothing
// when both are absent), in the orientation of the settings' page setup.
void SetPreviewPaperSize(TPreviewDevice &device, TPaperList &papers, const TCPT_CFG &cfg, int paperID);

// Everything the layout reads and the messages it has shown, so that a bad alignment value is
// reported once and not at every redraw.
class TPageLayoutCalculator
{
public:
  // Recomputes the layout, writes the margins into the device's offsets, the table rectangle into
  // the table and the soil-column visibility into the settings. False (layout without pages, one
  // message) when the scale, metres per page, graph height or dissipation count are 0 or less.
  bool Calculate(TPageLayout &layout, TCPT_CFG &cfg, const TDaneSondowania *test, TTable *pageTable,
                 TPreviewDevice &device, bool dissipationView);

  static int CountVisiblePiezometers(const TDaneSondowania *test);
  static int CountAxisLegendRows(const TCPT_CFG &cfg, int axis);
  static int CountDissipationPages(const TDaneSondowania *test, int graphsPerPage);

private:
  int m_reportedHAlign = -1;
  int m_reportedVAlign = -1;
  bool m_reportedImpossible = false;
};
