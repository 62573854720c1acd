#pragma once
// A chart cut into page-high pieces: each drawing puts the plot area on a millimetre rectangle of a
// page for a depth range and records that page's rectangle and range, so that a point on a page can
// be turned back into a depth or a value.
#include "Charts.h"
#include "SharedTypes.h"

#include <vector>

struct TChartPageInfo {
  TRectD PageRect; // mm
  double LeftAxisMin = 0.0;
  double LeftAxisMax = 0.0;
};

class TDEChart : public TChart
{
public:
  TDEChart();

  void *TagObject = nullptr; // not owned
  bool DrawChartFrame = false;
  int PageIndex = 0;
  TRectD ChartRect;  // mm of the last drawing
  QRect ChartRectPx; // pixels of the last drawing

  int PageCount() const { return m_pageCount; }
  // Draws with the plot on rect (mm) at the given resolutions and records the page.
  void Draw(QPainter &painter, const TRectD &rect, double dpiX, double dpiY);
  // Sets both depth axes to from..to first; a NaN end is taken from the left axis's series.
  void Draw(QPainter &painter, const TRectD &rect, double depthFrom, double depthTo, double dpiX,
            double dpiY);
  // At the resolution of the painter's device.
  void Draw(QPainter &painter, const TRectD &rect);

  void ClearPageRects() { m_pageCount = 0; }
  // Both throw std::out_of_range "Page Index (%d) out of Bounds".
  TRectD GetPageRect(int page) const;
  TPointD GetPageRange(int page) const; // X = left axis minimum, Y = maximum
  bool GetChartPosition(int page, TPointD pagePoint, TPointD &chartPoint) const;
  double GetAxisPosition(int page, TPointD chartPoint, const TChartAxis &axis, double minimum,
                         double maximum) const;
  bool GetAxisPositionPage(int page, TPointD pagePoint, const TChartAxis &axis, double minimum,
                           double maximum, double &value) const;
  double GetPagePosition(int page, const TChartAxis &axis, double minimum, double maximum,
                         double value) const;

private:
  const TChartPageInfo &pageInfo(int page) const;

  std::vector<TChartPageInfo> m_pages;
  int m_pageCount = 0;
};
