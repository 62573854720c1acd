#pragma once
// What lies under a press on a page of the preview: the chart (and the depth there), the drawn soil
// layer with the test's layer behind it, or the header-table cell; and where the monitoring line
// goes for that press. Points are millimetres from the page's top-left corner.
#include "PageDevice.h" // PagePointToPageMM
#include "SharedTypes.h"

#include <cmath>
#include <vector>

class TClassificationLayer;
class TTableField;
class TTestPages;

struct TPreviewHit {
  int PageNr = -1;     // -1: the press was outside every page
  int ChartIndex = -1; // in the page engine's chart list
  // In the depth unit shown on the pages (feet when they show feet), as a depth even when the
  // pages show levels.
  double Depth = std::nan("");
  int DrawnLayerIndex = -1;              // in the drawn soil column
  TClassificationLayer *Layer = nullptr; // the test's layer at the drawn layer's middle
  TTableField *TableField = nullptr;
  bool ShowLayerHint = false; // the press lies on the soil column proper
};

// The hit on page pageNr (from 0) at point (mm), from the charts, soil column and table of the
// pages' last drawing.
TPreviewHit HitTestPage(const TTestPages &pages, int pageNr, TPointD point);

// The height (mm from the page's top) of the monitoring line for the hit: 0 when no chart was hit
// or the depth lies outside the page's range.
double CursorLineMM(const TTestPages &pages, const TPreviewHit &hit);

// The reading of depth d: the first i up to n - 2 with |depth[i] - d| <= 0.0001 or d < depth[i + 1];
// -1 when none (fewer than two readings, or d not shallower than the last).
int ReadingForDepth(const std::vector<double> &depths, double d);
