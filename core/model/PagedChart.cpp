/*
 * Paints a chart in pieces on millimetre rectangles and converts between page positions and axis
 * values. Each Draw ends in the overload that takes only the resolutions, which records the
 * rectangle and the left axis range as the next page before painting. The conversions find the
 * rectangle by page number, counted from 0 in drawing order, while the axis limits come from the
 * caller. ClearPageRects restarts the numbering; without it a new run of pages is added after the
 * old ones.
 */
#include "PagedChart.h"

#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr double kInchPerMM = 0.03937007874;
}

TDEChart::TDEChart()
{
  ClipPoints = false;
}

void TDEChart::Draw(QPainter &painter, const TRectD &rect)
{
  const QPaintDevice *device = painter.device();
  // Keeps the axis ranges as they are, and assumes 96 dpi when the painter has no device.
  Draw(painter, rect, device ? device->logicalDpiX() : 96, device ? device->logicalDpiY() : 96);
}

void TDEChart::Draw(QPainter &painter, const TRectD &rect, double depthFrom, double depthTo, double dpiX,
                    double dpiY)
{
  if (std::isnan(depthFrom) || std::isnan(depthTo)) {
    // NaN here means that no point has been found yet. Series on either vertical axis count, and
    // an end the caller did give is kept.
    double lo = NAN, hi = NAN;
    for (int i = 0; i < SeriesCount(); ++i) {
      const TChartSeries *series = Series(i);
      if (series->VertAxis != &LeftAxis && series->VertAxis != &RightAxis)
        continue;
      for (std::size_t k = 0; k < series->Y.size(); ++k) {
        const double y = series->Y[k];
        if (std::isnan(y) || series->Null[k])
          continue;
        lo = std::isnan(lo) ? y : std::min(lo, y);
        hi = std::isnan(hi) ? y : std::max(hi, y);
      }
    }
    if (std::isnan(depthFrom))
      depthFrom = lo;
    if (std::isnan(depthTo))
      depthTo = hi;
  }
  // Depths may come in either order: 12 to 4 sets both axes to 4..12.
  const double lo = std::min(depthFrom, depthTo);
  const double hi = std::max(depthFrom, depthTo);
  LeftAxis.SetMinMax(lo, hi);
  RightAxis.SetMinMax(lo, hi);
  Draw(painter, rect, dpiX, dpiY);
}

void TDEChart::Draw(QPainter &painter, const TRectD &rect, double dpiX, double dpiY)
{
  // The storage grows by ten entries at a time, so m_pageCount, not the vector's size, tells how
  // many pages are valid.
  if (m_pageCount >= int(m_pages.size()))
    m_pages.resize(m_pages.size() + 10);
  m_pages[std::size_t(m_pageCount++)] = {rect, LeftAxis.Minimum, LeftAxis.Maximum};
  const double pxPerMMX = dpiX * kInchPerMM;
  const double pxPerMMY = dpiY * kInchPerMM;
  ChartRect = rect;
  // Edges are rounded rather than sizes, so rectangles that share an edge in millimetres share it
  // in pixels. At 96 dpi 25.4 mm comes out just below 96, which truncation would turn into 95.
  const int left = int(std::lround(rect.Left * pxPerMMX));
  const int top = int(std::lround(rect.Top * pxPerMMY));
  const int right = int(std::lround(rect.Right * pxPerMMX));
  const int bottom = int(std::lround(rect.Bottom * pxPerMMY));
  ChartRectPx = QRect(left, top, right - left, bottom - top);
  DrawInto(painter, ChartRectPx);
}

const TChartPageInfo &TDEChart::pageInfo(int page) const
{
  if (page < 0 || page >= m_pageCount)
    throw std::out_of_range(QStringLiteral("Page Index (%1) out of Bounds").arg(page).toStdString());
  return m_pages[std::size_t(page)];
}

TRectD TDEChart::GetPageRect(int page) const
{
  return pageInfo(page).PageRect;
}

TPointD TDEChart::GetPageRange(int page) const
{
  const TChartPageInfo &info = pageInfo(page);
  return {info.LeftAxisMin, info.LeftAxisMax};
}

bool TDEChart::GetChartPosition(int page, TPointD pagePoint, TPointD &chartPoint) const
{
  const TRectD r = GetPageRect(page);
  // Points on the edges count as inside; for a point outside, chartPoint is left unchanged.
  if (!(r.Left <= pagePoint.X && pagePoint.X <= r.Right && r.Top <= pagePoint.Y && pagePoint.Y <= r.Bottom))
    return false;
  chartPoint = {pagePoint.X - r.Left, pagePoint.Y - r.Top};
  return true;
}

double TDEChart::GetAxisPosition(int page, TPointD chartPoint, const TChartAxis &axis, double minimum,
                                 double maximum) const
{
  const TRectD r = GetPageRect(page);
  if (axis.Horizontal())
    return axis.Inverted ? maximum - (maximum - minimum) * chartPoint.X / r.Width()
                         : minimum + (maximum - minimum) * chartPoint.X / r.Width();
  // Y grows downwards from the top of the plot. With a height of 200, limits 0..10 and Y = 50, an
  // inverted axis gives 2.5 and a normal one 7.5.
  return axis.Inverted ? minimum + (maximum - minimum) * chartPoint.Y / r.Height()
                       : maximum - (maximum - minimum) * chartPoint.Y / r.Height();
}

bool TDEChart::GetAxisPositionPage(int page, TPointD pagePoint, const TChartAxis &axis, double minimum,
                                   double maximum, double &value) const
{
  TPointD chartPoint;
  if (!GetChartPosition(page, pagePoint, chartPoint))
    return false;
  value = GetAxisPosition(page, chartPoint, axis, minimum, maximum);
  return true;
}

double TDEChart::GetPagePosition(int page, const TChartAxis &axis, double minimum, double maximum,
                                 double value) const
{
  const TRectD r = GetPageRect(page);
  // The reverse of GetAxisPosition plus the page offset: top 20, height 200, limits 0..10 and
  // value 2.5 on an inverted axis give 70. The limits must differ, as their difference is the
  // divisor. Values beyond them land outside the rectangle.
  if (!axis.Horizontal())
    return axis.Inverted ? r.Top + (value - minimum) * r.Height() / (maximum - minimum)
                         : r.Top + (maximum - value) * r.Height() / (maximum - minimum);
  return axis.Inverted ? r.Left + (maximum - value) * r.Width() / (maximum - minimum)
                       : r.Left + (value - minimum) * r.Width() / (maximum - minimum);
}
