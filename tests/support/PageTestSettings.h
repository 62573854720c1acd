#pragma once
// The page suites' usual settings: A4 on the device, no header table, depth scale 1:100 and ten
// metres a page, so that page breaks fall at known depths.
#include "CPT_CFG.h"
#include "PageLayout.h"
#include "PaperList.h"

inline void UsualPageSettings(TCPT_CFG &cfg, TPaperList &papers, TPreviewDevice &device)
{
  papers.AddDef(9, 0, QStringLiteral("A4"), 297, 210);
  SetPreviewPaperSize(device, papers, cfg, 9);
  cfg.ShowTable = false;
  cfg.AutoCalculateScale = false;
  cfg.DepthAxisScale = 100;
  cfg.AutoMeterPerPage = false;
  cfg.SelectedMetersPerPage = 10;
}

// No series in any graph window: a test adds the ones it draws.
inline void NoGraphSeries(TCPT_CFG &cfg)
{
  for (int w = 1; w <= 5; ++w)
    for (int s = 1; s <= 3; ++s)
      cfg.Graphs.Get(w)->GetSeries(s)->ParameterID = -1;
}
