/*
 * Draws series of values against up to four axes, with legend, bands, marks and a time line, and
 * turns mouse input into zooming, scrolling and dragging. m_chart holds the series and axis
 * ranges, while m_entries holds title and switches of the series at the same index, so both lists
 * must change together. Conversions between pixels and values place the axes on PlotRect first and
 * so work outside painting too. Refresh refits the axes still marked automatic; zooming, scrolling
 * and SetAxisRange clear that mark. Render alters the series for the time of drawing and then
 * restores them.
 */
#include "XYChartView.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The reach to either side within which a press takes hold of a line: 4 pixels away still does, 5
// does not.
constexpr int kGrabPixels = 4;
constexpr int kBox = 11;       // legend check box
constexpr int kZoomPixels = 4; // a smaller drag is a click
constexpr int kArrow = 12;     // the end of an axis strip that is its arrow
} // namespace

TXYChartView::TXYChartView(QWidget *parent) : QWidget(parent)
{
  setMinimumSize(160, 120);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // These two stay hidden until AddSeries puts a series on them; PlotRect leaves them less room or
  // none meanwhile.
  m_chart.TopAxis.Visible = false;
  m_chart.RightAxis.Visible = false;
  m_chart.AxisTitlesVisible = true;
  for (TChartAxis *axis : {&m_chart.LeftAxis, &m_chart.RightAxis, &m_chart.TopAxis, &m_chart.BottomAxis}) {
    axis->LabelsMayOverlap = false;
    axis->ValueFormat = QStringLiteral("#,##0.###");
  }
  // Bands are painted from the chart's own hook so that they lie under the series, and the owner's
  // callback then paints over the bands.
  m_chart.OnBeforeDrawSeries = [this](TChart &, QPainter &painter) {
    drawBands(painter);
    if (OnBeforeDrawSeries)
      OnBeforeDrawSeries(painter);
  };
  applyWindowFont();
}

TXYChartView::~TXYChartView() = default;

// A device that reports no resolution is taken as 96 dots per inch.
void TXYChartView::applyWindowFont()
{
  m_chart.TitleFontSize = m_chart.UseWindowFont(font(), logicalDpiY() > 0 ? logicalDpiY() : 96.0);
}

void TXYChartView::changeEvent(QEvent *event)
{
  if (event->type() == QEvent::FontChange)
    applyWindowFont();
  // -1 means not measured; legendWidth measures again, since another font gives the titles other
  // widths.
  m_legendTextWidth = -1;
  QWidget::changeEvent(event);
}

// Series ------------------------------------------------------------------------------------------

TChartSeries *TXYChartView::AddSeries(const QString &title, const QColor &color, bool rightAxis)
{
  TChartSeries *series =
      m_chart.AddSeries(&m_chart.BottomAxis, rightAxis ? &m_chart.RightAxis : &m_chart.LeftAxis);
  series->Pen = QPen(color, 1);
  series->PointColor = color;
  // Axes of a chart of values are not a depth column: points beyond them are simply clipped.
  series->ClampOutside = false;
  // Appended in the same order as the chart's series, which keeps one index valid for both lists.
  // A new series starts active and in the legend.
  m_entries.push_back({title, true, true});
  m_legendTextWidth = -1;
  if (rightAxis)
    m_chart.RightAxis.Visible = true;
  update();
  return series;
}

// An index outside the list is ignored. Later series move down by one, and the remaining ones are
// made anew, so pointers from AddSeries must be fetched again.
void TXYChartView::RemoveSeries(int index)
{
  if (index < 0 || index >= SeriesCount())
    return;
  // TChart keeps its series in order with no removal of one: rebuild it without that one.
  std::vector<TChartSeries> copies;
  for (int i = 0; i < SeriesCount(); ++i)
    if (i != index)
      copies.push_back(*Series(i));
  m_chart.ClearSeries();
  for (TChartSeries &c : copies) {
    // The new series is made on the old axes, then the copy brings back data, pen and settings.
    TChartSeries *s = m_chart.AddSeries(c.HorizAxis, c.VertAxis);
    *s = c;
  }
  m_entries.erase(m_entries.begin() + index);
  m_legendTextWidth = -1;
  Refresh();
}

void TXYChartView::ClearAllSeries()
{
  m_chart.ClearSeries();
  m_entries.clear();
  m_legendTextWidth = -1;
  // With no rows left, the legend must start at its top again for the next series.
  m_legendFirst = 0;
  Refresh();
}

// Compares addresses, so a copy of a series is not found; the answer is then -1.
int TXYChartView::IndexOf(const TChartSeries *series) const
{
  for (int i = 0; i < SeriesCount(); ++i)
    if (Series(i) == series)
      return i;
  return -1;
}

void TXYChartView::SetSeriesTitle(int index, const QString &title)
{
  // at() checks the index; a negative one becomes a huge number in the cast and fails the same
  // check.
  m_entries.at(std::size_t(index)).title = title;
  m_legendTextWidth = -1;
  update();
}

void TXYChartView::SetSeriesActive(int index, bool active)
{
  m_entries.at(std::size_t(index)).active = active;
  // A repaint is not enough: automatic axes count active series only, so switching one may change
  // their range.
  Refresh();
}

void TXYChartView::SetSeriesInLegend(int index, bool inLegend)
{
  m_entries.at(std::size_t(index)).inLegend = inLegend;
  // The widest title counts legend entries only, so it must be measured again.
  m_legendTextWidth = -1;
  update();
}

// Axes --------------------------------------------------------------------------------------------

bool TXYChartView::AxisAutomatic(TChartAxisSide side) const
{
  return m_auto[int(side)];
}

void TXYChartView::SetAxisAutomatic(TChartAxisSide side, bool automatic)
{
  // Turning it on refits the axis at once; turning it off leaves the present range standing.
  m_auto[int(side)] = automatic;
  Refresh();
}

void TXYChartView::SetAxisRange(TChartAxisSide side, double minimum, double maximum)
{
  // Cleared first, or the next Refresh would replace the given range by that of the data.
  m_auto[int(side)] = false;
  axisOf(side).SetMinMax(minimum, maximum);
  update();
}

// Gives each automatic axis the least and greatest value of the active series on it. Callers that
// change series data must call this themselves to have the axes follow.
void TXYChartView::Refresh()
{
  for (TChartAxisSide side :
       {TChartAxisSide::Left, TChartAxisSide::Right, TChartAxisSide::Bottom, TChartAxisSide::Top}) {
    if (!m_auto[int(side)])
      continue;
    TChartAxis &axis = axisOf(side);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 0; i < SeriesCount(); ++i) {
      const TChartSeries &s = *Series(i);
      if (!m_entries[std::size_t(i)].active)
        continue;
      // A series belongs to an axis by address, so its axis pointers must point into this very
      // chart.
      const bool onAxis = axis.Horizontal() ? s.HorizAxis == &axis : s.VertAxis == &axis;
      if (!onAxis)
        continue;
      const std::vector<double> &values = axis.Horizontal() ? s.X : s.Y;
      for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        // Gaps and values that are not finite do not count, nor do zero and negative values on a
        // logarithmic axis, which has no place for them.
        if (s.Null[k] || !std::isfinite(v) || (axis.Logarithmic && v <= 0))
          continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    // No usable value was found: the axis shows 0 to 1, or 1 to 10 when logarithmic, rather than
    // infinite limits.
    if (!std::isfinite(lo)) {
      lo = axis.Logarithmic ? 1.0 : 0.0;
      hi = axis.Logarithmic ? 10.0 : 1.0;
    } else if (lo == hi) {
      // A single value would give a range of no width, so it is padded by a tenth: 50 gives 45 to
      // 55, and 0 gives -1 to 1.
      const double pad = lo == 0 ? 1.0 : std::abs(lo) * 0.1;
      lo -= pad;
      hi += pad;
    }
    axis.SetMinMax(lo, hi);
  }
  update();
}

// Zoom --------------------------------------------------------------------------------------------

TXYChartView::Ranges TXYChartView::ranges() const
{
  // The order must match the fields of Ranges, as they are filled by position.
  return {m_chart.BottomAxis.Minimum, m_chart.BottomAxis.Maximum, m_chart.LeftAxis.Minimum,
          m_chart.LeftAxis.Maximum,   m_chart.RightAxis.Minimum,  m_chart.RightAxis.Maximum,
          m_chart.TopAxis.Minimum,    m_chart.TopAxis.Maximum};
}

void TXYChartView::setRanges(const Ranges &r)
{
  m_chart.BottomAxis.SetMinMax(r.bottomMin, r.bottomMax);
  m_chart.LeftAxis.SetMinMax(r.leftMin, r.leftMax);
  m_chart.RightAxis.SetMinMax(r.rightMin, r.rightMax);
  m_chart.TopAxis.SetMinMax(r.topMin, r.topMax);
}

// Takes values of the bottom and left axes, with corners in either order. The other two axes are
// carried along by pixel, so each must be converted while its partner still has the old range.
void TXYChartView::ZoomTo(const QRectF &values)
{
  // Saved before anything changes; UndoZoom returns to exactly these ranges.
  m_zoomStack.push_back(ranges());
  const double x0 = std::min(values.left(), values.right());
  const double x1 = std::max(values.left(), values.right());
  {
    // The top axis follows the same pixels as the bottom one.
    placeAxes();
    // With the bottom axis at 0 to 100 and the top one at 0 to 10, zooming to 20 to 50 gives the
    // top 2 to 5. Once the bottom axis has its new range, these pixels would be wrong.
    const double px0 = m_chart.BottomAxis.CalcPos(x0), px1 = m_chart.BottomAxis.CalcPos(x1);
    const double t0 = m_chart.TopAxis.ValueAt(px0), t1 = m_chart.TopAxis.ValueAt(px1);
    m_chart.TopAxis.SetMinMax(std::min(t0, t1), std::max(t0, t1));
    // Without this the next Refresh would throw the zoom away.
    m_auto[int(TChartAxisSide::Top)] = false;
  }
  m_chart.BottomAxis.SetMinMax(x0, x1);
  m_auto[int(TChartAxisSide::Bottom)] = false;
  if (Zoom2D) {
    placeAxes();
    // The rectangle's vertical values are the left axis'; the right axis follows the same pixels.
    const double y0 = std::min(values.top(), values.bottom());
    const double y1 = std::max(values.top(), values.bottom());
    // Found before the left axis changes. The pixels are whole numbers, so the right axis may be
    // off by a fraction of a pixel.
    const int p0 = PixelOfY(y0), p1 = PixelOfY(y1);
    const double r0 = ValueAtY(p0, true), r1 = ValueAtY(p1, true);
    m_chart.LeftAxis.SetMinMax(y0, y1);
    // Sorted because pixels grow downwards, so the order of the values may be reversed.
    m_chart.RightAxis.SetMinMax(std::min(r0, r1), std::max(r0, r1));
    m_auto[int(TChartAxisSide::Left)] = false;
    m_auto[int(TChartAxisSide::Right)] = false;
  }
  update();
  if (OnZoom)
    OnZoom();
}

// Does nothing, not even the callback, when no zoom is left. The axes stay off automatic, so a
// later Refresh keeps the restored ranges.
void TXYChartView::UndoZoom()
{
  if (m_zoomStack.empty())
    return;
  setRanges(m_zoomStack.back());
  m_zoomStack.pop_back();
  update();
  if (OnUndoZoom)
    OnUndoZoom();
}

// Bands -------------------------------------------------------------------------------------------

int TXYChartView::AddBand(double start, double end, const QColor &color)
{
  // The band starts visible, and its place in the list is the index the other band calls take.
  m_bands.push_back({start, end, color, true});
  update();
  return BandCount() - 1;
}

// Bands after this one move down by one, so indexes kept by the caller must be adjusted.
void TXYChartView::RemoveBand(int index)
{
  if (index < 0 || index >= BandCount())
    return;
  m_bands.erase(m_bands.begin() + index);
  update();
}

void TXYChartView::SetBand(int index, double start, double end)
{
  // start may lie beyond end: drawing and hit testing put the two in order themselves.
  Band &band = m_bands.at(std::size_t(index));
  band.start = start;
  band.end = end;
  update();
}

void TXYChartView::SetBandVisible(int index, bool visible)
{
  m_bands.at(std::size_t(index)).visible = visible;
  update();
}

// Time line ---------------------------------------------------------------------------------------

void TXYChartView::SetTimeLineActive(bool active)
{
  m_lineActive = active;
  update();
}

void TXYChartView::SetTimeLine(double value)
{
  // Kept even while the line is inactive, and shown once it is switched on.
  m_lineValue = value;
  update();
}

// Geometry ----------------------------------------------------------------------------------------

int TXYChartView::legendWidth() const
{
  // Measured once per change of the titles: the geometry asks for it at every pixel lookup.
  if (m_legendTextWidth < 0) {
    const QFontMetrics fm(font());
    int widest = 0;
    for (const Entry &e : m_entries)
      if (e.inLegend)
        widest = std::max(widest, fm.horizontalAdvance(e.title));
    m_legendTextWidth = widest;
  }
  const int w = m_legendTextWidth;
  // No legend entry, or only empty titles: there is no legend, and PlotRect reserves nothing for
  // it.
  if (w == 0)
    return 0;
  const int bar = legendRowCount() > legendVisibleRows() ? LegendScrollWidth : 0;
  // Besides the text this holds the check box, the sample line and the gaps: a widest title of 100
  // pixels gives 141, and the title's box in drawLegend comes out 4 pixels wider than the text.
  return w + kBox + 30 + bar;
}

int TXYChartView::legendRowCount() const
{
  int rows = 0;
  for (const Entry &e : m_entries)
    rows += e.inLegend ? 1 : 0;
  return rows;
}

int TXYChartView::legendVisibleRows() const
{
  // Without a scroll bar every row shows.
  if (LegendScrollWidth <= 0)
    return std::max(1, legendRowCount());
  const QFontMetrics fm(font());
  // Takes off the legend's top offset, a gap below and its inner margins. With a font 16 pixels
  // high and a view of 200, 158 remain, which is 7 rows of 20. At least one row counts even in a
  // very low view.
  const int available = height() - (fm.height() + 12) - 8 - 6;
  return std::max(1, available / (fm.height() + 4));
}

void TXYChartView::SetLegendFirstRow(int row)
{
  // The last page stays full: of 10 rows with 7 showing, the first row can be 0 to 3.
  m_legendFirst = std::clamp(row, 0, std::max(0, legendRowCount() - legendVisibleRows()));
  update();
}

QRect TXYChartView::LegendScrollRect() const
{
  // An empty rectangle means that no bar is needed; painting, the press and the wheel test for it.
  if (legendRowCount() <= legendVisibleRows())
    return {};
  const QRect legend = LegendRect();
  return QRect(legend.right() - LegendScrollWidth, legend.top() + 1, LegendScrollWidth, legend.height() - 1);
}

QRect TXYChartView::LegendRect() const
{
  const int w = legendWidth();
  if (w == 0)
    return {};
  const QFontMetrics fm(font());
  // The height follows the rows that show: 7 rows of 20 pixels give 146 with the margins.
  const int rows = std::min(legendRowCount(), legendVisibleRows());
  return QRect(width() - w - 4, fm.height() + 12, w, rows * (fm.height() + 4) + 6);
}

// The place of a series' legend row, shared by painting and clicking. It is empty for a series not
// in the legend or scrolled out of view.
QRect TXYChartView::LegendItemRect(int index) const
{
  if (index < 0 || index >= SeriesCount() || !m_entries[std::size_t(index)].inLegend)
    return {};
  const QRect legend = LegendRect();
  const QFontMetrics fm(font());
  // Starts at minus the rows scrolled away, and then counts only series in the legend. With two
  // rows scrolled away, an entry with four before it lands in row 2.
  int row = -m_legendFirst;
  for (int i = 0; i < index; ++i)
    row += m_entries[std::size_t(i)].inLegend ? 1 : 0;
  if (row < 0 || row >= legendVisibleRows())
    return {};
  const int bar = LegendScrollRect().isEmpty() ? 0 : LegendScrollWidth;
  return QRect(legend.left() + 3, legend.top() + 3 + row * (fm.height() + 4), legend.width() - 6 - bar,
               fm.height() + 4);
}

// The area inside the margins, worked out afresh from font, title, legend and visible axes at each
// call. Nothing stores it, so painting and mouse handling agree as long as both ask here.
QRect TXYChartView::PlotRect() const
{
  const QFontMetrics fm(font());
  const int h = fm.height();
  // Room for the axis title and a label as wide as the sample text. It does not depend on the real
  // labels, so the plot does not shift while the range changes.
  const int left = 2 * h + fm.horizontalAdvance(QStringLiteral("-0,000.000"));
  const int right =
      (m_chart.RightAxis.Visible ? 2 * h + fm.horizontalAdvance(QStringLiteral("-0,000.000")) : 12) +
      m_valueLabelMargin + (legendWidth() > 0 ? legendWidth() + 8 : 0);
  // Each line break in the title adds a line: two lines of a 16 pixel font put the top at 2 * 16 +
  // 10 = 42.
  const int titleLines = m_chart.Title.isEmpty() ? 0 : int(m_chart.Title.count(u'\n')) + 1;
  const int top = (titleLines == 0 ? 10 : titleLines * h + 10) + (m_chart.TopAxis.Visible ? 2 * h : 0);
  const int bottom = 2 * h + 12;
  // At least 10 pixels each way, so that the axes never shrink to no length in a tiny view.
  return QRect(left, top, std::max(10, width() - left - right), std::max(10, height() - top - bottom));
}

// Must run before any CalcPos or ValueAt on the chart's axes, because a new size, title or legend
// moves the plot. It is called from const methods and changes only where the axes lie, not their
// ranges.
void TXYChartView::placeAxes() const
{
  const QRect plot = PlotRect();
  for (TChartAxis *axis : {&m_chart.TopAxis, &m_chart.BottomAxis}) {
    axis->StartPx = plot.left();
    // One past plot.right(), since QRect's right edge is left + width - 1.
    axis->EndPx = plot.left() + plot.width();
  }
  for (TChartAxis *axis : {&m_chart.LeftAxis, &m_chart.RightAxis}) {
    axis->StartPx = plot.top();
    axis->EndPx = plot.top() + plot.height();
  }
}

double TXYChartView::ValueAtX(int x) const
{
  placeAxes();
  // Reads the bottom axis, also for a series drawn against the top one.
  return m_chart.BottomAxis.ValueAt(x);
}

int TXYChartView::PixelOfX(double value) const
{
  placeAxes();
  return int(std::lround(m_chart.BottomAxis.CalcPos(value)));
}

double TXYChartView::ValueAtY(int y, bool rightAxis) const
{
  placeAxes();
  return (rightAxis ? m_chart.RightAxis : m_chart.LeftAxis).ValueAt(y);
}

int TXYChartView::PixelOfY(double value, bool rightAxis) const
{
  placeAxes();
  return int(std::lround((rightAxis ? m_chart.RightAxis : m_chart.LeftAxis).CalcPos(value)));
}

// Drawing -----------------------------------------------------------------------------------------

void TXYChartView::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  Render(painter);
}

// Draws the whole chart on the given painter. Inactive and thinned series are altered before
// DrawInto and put back right after it, so nothing in between may add or remove a series.
void TXYChartView::Render(QPainter &painter)
{
  m_chart.ChartRect = rect();
  std::vector<std::pair<bool, TChartPointStyle>> hidden;
  for (int i = 0; i < SeriesCount(); ++i) {
    TChartSeries &s = *Series(i);
    // Saved for every series, active or not, so that the index alone finds the values to restore.
    hidden.emplace_back(s.LineVisible, s.PointStyle);
    if (!m_entries[std::size_t(i)].active) {
      s.LineVisible = false;
      s.PointStyle = TChartPointStyle::None;
    }
  }
  // Thinned series are drawn from a copy of their first point in every pixel column.
  struct Kept {
    // Holds the full data of a series while the chart draws the thinned one.
    int index;
    std::vector<double> x, y;
    std::vector<char> null;
  };
  std::vector<Kept> kept;
  placeAxes();
  for (int i = 0; i < SeriesCount(); ++i) {
    TChartSeries &s = *Series(i);
    if (!m_entries[std::size_t(i)].thinned || !m_entries[std::size_t(i)].active)
      continue;
    std::vector<double> x, y;
    std::vector<char> null;
    // A value no pixel reaches, so the first point with a finite position is always kept.
    long long column = std::numeric_limits<long long>::min();
    for (std::size_t k = 0; k < s.X.size(); ++k) {
      const double px = s.HorizAxis->CalcPos(s.X[k]);
      // A position that is not finite takes the current column, so the point is dropped unless it
      // is a gap.
      const long long c = std::isfinite(px) ? std::llround(px) : column;
      // Only neighbours are compared: points at 10.2, 10.4 and 11.1 fall in columns 10, 10 and 11,
      // and the first and third stay. Gaps are always kept, or the line would run across them.
      if (c == column && !s.Null[k])
        continue;
      column = c;
      x.push_back(s.X[k]);
      y.push_back(s.Y[k]);
      null.push_back(s.Null[k]);
    }
    // Moved rather than copied, so a long series costs no second copy. The series is empty until
    // the next lines give it the thinned points.
    kept.push_back({i, std::move(s.X), std::move(s.Y), std::move(s.Null)});
    s.X = std::move(x);
    s.Y = std::move(y);
    s.Null = std::move(null);
  }
  m_chart.DrawInto(painter, PlotRect());
  // The full data is back before OnAfterDraw runs, so that callback sees every point.
  for (Kept &k : kept) {
    TChartSeries &s = *Series(k.index);
    s.X = std::move(k.x);
    s.Y = std::move(k.y);
    s.Null = std::move(k.null);
  }
  // Inactive series get their line and point style back, ready for when they are switched on
  // again.
  for (int i = 0; i < SeriesCount(); ++i) {
    Series(i)->LineVisible = hidden[std::size_t(i)].first;
    Series(i)->PointStyle = hidden[std::size_t(i)].second;
  }
  if (OnAfterDraw) {
    // The callback may convert values straight away, and the painter's state is saved so that its
    // pens and clipping do not reach the drawing below.
    placeAxes();
    painter.save();
    OnAfterDraw(painter);
    painter.restore();
  }
  // Later calls paint over earlier ones, so the legend covers marks and time line, and the zoom
  // frame lies on top.
  drawAxisLines(painter);
  drawAxisArrows(painter);
  drawTimeLine(painter);
  drawLegend(painter);
  if (m_drag == Drag::Zoom) {
    painter.setPen(QPen(QColor(128, 0, 0), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Normalized because the drag may run in any direction from the press.
    painter.drawRect(QRect(m_pressAt, m_dragAt).normalized());
  }
}

void TXYChartView::drawBands(QPainter &painter)
{
  const QRect plot = PlotRect();
  painter.save();
  // Band ends may lie outside the visible range, and without clipping their fill would run over
  // labels and legend.
  painter.setClipRect(plot);
  for (const Band &band : m_bands) {
    if (!band.visible)
      continue;
    // Either end may be the left one, as a drag can carry the start past the end; the fill
    // therefore sorts them.
    const int x0 = PixelOfX(band.start), x1 = PixelOfX(band.end);
    QColor fill = band.color;
    // 80 of 255 is about a third of full strength, so what lies under the band stays visible.
    fill.setAlpha(80);
    painter.fillRect(QRect(QPoint(std::min(x0, x1), plot.top()), QPoint(std::max(x0, x1), plot.bottom())),
                     fill);
    painter.setPen(QPen(band.color.darker(), 1));
    painter.drawLine(x0, plot.top(), x0, plot.bottom());
    painter.drawLine(x1, plot.top(), x1, plot.bottom());
  }
  painter.restore();
}

void TXYChartView::drawTimeLine(QPainter &painter)
{
  if (!m_lineActive)
    return;
  const QRect plot = PlotRect();
  const int x = PixelOfX(m_lineValue);
  painter.save();
  painter.setPen(TimeLinePen);
  painter.drawLine(x, plot.top(), x, plot.bottom());
  if (!TimeLineCaption.isEmpty()) {
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(TimeLineCaption) + 6;
    // Centred on the line; the 6 extra pixels of width leave 3 on each side of the text.
    const QRect box(x - w / 2, plot.top() + 2, w, fm.height() + 2);
    painter.fillRect(box, QColor(255, 255, 225));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, TimeLineCaption);
  }
  painter.restore();
}

void TXYChartView::drawLegend(QPainter &painter)
{
  const QRect legend = LegendRect();
  if (legend.isEmpty())
    return;
  painter.save();
  painter.setFont(font());
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(legend);
  for (int i = 0; i < SeriesCount(); ++i) {
    const QRect item = LegendItemRect(i);
    if (item.isEmpty())
      continue;
    // Its room is kept even without check boxes, so the sample lines and titles stay where they
    // are.
    const QRect box(item.left(), item.center().y() - kBox / 2, kBox, kBox);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    if (LegendCheckBoxes)
      painter.drawRect(box);
    if (LegendCheckBoxes && m_entries[std::size_t(i)].active) {
      painter.drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
      painter.drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
    }
    // Only the colour is taken from the series; the fixed width of 2 keeps a thin line easy to
    // see.
    painter.setPen(QPen(Series(i)->Pen.color(), 2));
    painter.drawLine(box.right() + 4, item.center().y(), box.right() + 16, item.center().y());
    painter.setPen(Qt::black);
    painter.drawText(QRect(box.right() + 20, item.top(), item.width() - kBox - 20, item.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_entries[std::size_t(i)].title);
  }
  const QRect bar = LegendScrollRect();
  if (!bar.isEmpty()) {
    painter.fillRect(bar, QColor(230, 230, 230));
    const int rows = legendRowCount();
    const int shown = legendVisibleRows();
    // In proportion to the rows showing, but at least 8 pixels high: a bar of 145 with 7 of 10
    // rows gives 101, leaving 44 to move in. First row 1 of at most 3 then puts the thumb 14
    // pixels down.
    const int thumbHeight = std::max(8, bar.height() * shown / rows);
    const int span = bar.height() - thumbHeight;
    // At least 1, as it is the divisor below.
    const int maxFirst = std::max(1, rows - shown);
    const QRect thumb(bar.left() + 2, bar.top() + span * m_legendFirst / maxFirst, bar.width() - 4,
                      thumbHeight);
    painter.fillRect(thumb, QColor(160, 160, 160));
  }
  painter.restore();
}

// Mouse -------------------------------------------------------------------------------------------

void TXYChartView::mousePressEvent(QMouseEvent *event)
{
  const QPoint at = event->position().toPoint();
  // A press of any button drops a drag in progress; only the left one can begin another. The tests
  // below run in a fixed order, and the first that takes the press ends the search, except for a
  // click inside a band.
  m_drag = Drag::None;
  if (event->button() != Qt::LeftButton)
    return;
  const QRect bar = LegendScrollRect();
  if (bar.contains(at)) {
    const int page = legendVisibleRows();
    // A press above the middle of the bar goes back a page, one below goes on a page;
    // SetLegendFirstRow keeps the result within bounds.
    SetLegendFirstRow(m_legendFirst + (at.y() < bar.center().y() ? -page : page));
    return;
  }
  for (int i = 0; i < AxisLineCount(); ++i) {
    const AxisLine &line = m_axisLines[std::size_t(i)];
    if (!line.active || !PlotRect().contains(at))
      continue;
    placeAxes();
    // Only the horizontal distance counts, because marks are drawn as vertical lines. The lowest
    // index wins where two lie close together.
    if (std::abs(axisOf(line.side).CalcPos(line.value) - at.x()) <= kGrabPixels) {
      m_drag = Drag::AxisLine;
      m_dragLine = i;
      if (OnAxisLineDrag)
        OnAxisLineDrag(i, DragBegin, line.value);
      return;
    }
  }
  for (TChartAxisSide side :
       {TChartAxisSide::Bottom, TChartAxisSide::Top, TChartAxisSide::Left, TChartAxisSide::Right}) {
    const QRect strip = AxisRect(side);
    // A hidden top or right axis has an empty strip, which contains no point.
    if (!m_scroll[int(side)] || !strip.contains(at))
      continue;
    const bool horizontal = side == TChartAxisSide::Bottom || side == TChartAxisSide::Top;
    const int along = horizontal ? at.x() - strip.left() : at.y() - strip.top();
    const int length = horizontal ? strip.width() : strip.height();
    // The first and last 12 pixels of the strip are its arrows, the same ends drawAxisArrows
    // paints.
    if (along < kArrow || along >= length - kArrow) {
      // An arrow: a tenth of the range towards the end it points at.
      placeAxes();
      TChartAxis &axis = axisOf(side);
      const int endPx = along < kArrow ? (horizontal ? strip.left() : strip.top())
                                       : (horizontal ? strip.right() : strip.bottom());
      const double centre = (axis.Minimum + axis.Maximum) / 2.0;
      // The sign comes from the value at the arrow's end, not from the side, so it suits vertical
      // axes as well. On 0 to 100 the right arrow lies above the centre of 50 and gives 10 to 110.
      const double step = (axis.Maximum - axis.Minimum) / 10.0 * (axis.ValueAt(endPx) > centre ? 1.0 : -1.0);
      axis.SetMinMax(axis.Minimum + step, axis.Maximum + step);
      m_auto[int(side)] = false;
      update();
      if (OnAxisScroll)
        OnAxisScroll(side);
      return;
    }
    // From here m_dragAt serves as the previous mouse position, which each move compares with its
    // own.
    m_drag = Drag::AxisScroll;
    m_dragSide = side;
    m_pressAt = m_dragAt = at;
    return;
  }
  for (int i = 0; i < SeriesCount(); ++i)
    if (LegendItemRect(i).contains(at)) {
      // The whole row switches the series, not just its check box. The axes are refitted before
      // the callback, which therefore sees the new state.
      m_entries[std::size_t(i)].active = !m_entries[std::size_t(i)].active;
      Refresh();
      if (OnLegendClick)
        OnLegendClick(i);
      return;
    }
  const QRect plot = PlotRect();
  if (!plot.contains(at))
    return;
  // Tested before the bands, so the line can still be taken where it lies on a band's edge.
  if (m_lineActive && std::abs(PixelOfX(m_lineValue) - at.x()) <= kGrabPixels) {
    m_drag = Drag::Line;
    if (OnTimeLineDrag)
      OnTimeLineDrag(DragBegin, m_lineValue);
    return;
  }
  for (int i = 0; i < BandCount(); ++i) {
    const Band &band = m_bands[std::size_t(i)];
    if (!band.visible)
      continue;
    // The edges are tested over all bands before any band's inside. On a band so narrow that both
    // are in reach, the start is taken.
    const bool onStart = std::abs(PixelOfX(band.start) - at.x()) <= kGrabPixels;
    const bool onEnd = std::abs(PixelOfX(band.end) - at.x()) <= kGrabPixels;
    if (onStart || onEnd) {
      m_drag = onStart ? Drag::BandStart : Drag::BandEnd;
      m_dragBand = i;
      if (OnBandDragStart)
        OnBandDragStart(i, onStart);
      return;
    }
  }
  for (int i = 0; i < BandCount(); ++i) {
    const Band &band = m_bands[std::size_t(i)];
    const int x0 = PixelOfX(band.start), x1 = PixelOfX(band.end);
    // Only the first band under the mouse gets the click. The press is not used up by it, so a
    // zoom may still be drawn from inside a band.
    if (band.visible && at.x() >= std::min(x0, x1) && at.x() <= std::max(x0, x1) && OnBandClick) {
      OnBandClick(i);
      break;
    }
  }
  if (ZoomEnabled) {
    m_drag = Drag::Zoom;
    m_pressAt = m_dragAt = at;
  }
}

void TXYChartView::mouseMoveEvent(QMouseEvent *event)
{
  const QRect plot = PlotRect();
  // Kept within the plot so that the time line, band edges and zoom frame cannot leave the visible
  // range. Scrolling an axis and moving a mark use the raw position instead.
  const QPoint at(std::clamp(int(event->position().x()), plot.left(), plot.right()),
                  std::clamp(int(event->position().y()), plot.top(), plot.bottom()));
  switch (m_drag) {
  case Drag::None:
    return;
  case Drag::AxisScroll: {
    const QPoint now = event->position().toPoint();
    const bool horizontal = m_dragSide == TChartAxisSide::Bottom || m_dragSide == TChartAxisSide::Top;
    // Scrolls by the distance since the last move, not since the press, because the axis has
    // already followed the earlier moves.
    scrollAxisBy(m_dragSide, horizontal ? now.x() - m_dragAt.x() : now.y() - m_dragAt.y());
    m_dragAt = now;
    if (OnAxisScroll)
      OnAxisScroll(m_dragSide);
    break;
  }
  case Drag::AxisLine: {
    // Not kept within the plot: a mark may be dragged beyond the axis' range.
    placeAxes();
    AxisLine &line = m_axisLines[std::size_t(m_dragLine)];
    line.value = axisOf(line.side).ValueAt(event->position().x());
    if (OnAxisLineDrag)
      OnAxisLineDrag(m_dragLine, Dragging, line.value);
    break;
  }
  case Drag::Zoom:
    m_dragAt = at;
    break;
  case Drag::Line:
    m_lineValue = ValueAtX(at.x());
    if (OnTimeLineDrag)
      OnTimeLineDrag(Dragging, m_lineValue);
    break;
  case Drag::BandStart:
    // Band edges move without a callback; the owner hears of the new value at the release. An edge
    // may pass the other one.
    m_bands[std::size_t(m_dragBand)].start = ValueAtX(at.x());
    break;
  case Drag::BandEnd:
    m_bands[std::size_t(m_dragBand)].end = ValueAtX(at.x());
    break;
  }
  update();
}

void TXYChartView::mouseReleaseEvent(QMouseEvent *event)
{
  // Cleared before any callback, so a repaint it causes no longer draws the zoom frame.
  const Drag drag = m_drag;
  m_drag = Drag::None;
  switch (drag) {
  case Drag::None:
  // Nothing is left to do, as each move has already scrolled the axis and reported it.
  case Drag::AxisScroll:
    break;
  case Drag::AxisLine:
    if (OnAxisLineDrag)
      OnAxisLineDrag(m_dragLine, DragEnd, m_axisLines[std::size_t(m_dragLine)].value);
    break;
  case Drag::Line:
    if (OnTimeLineDrag)
      OnTimeLineDrag(DragEnd, m_lineValue);
    break;
  case Drag::BandStart:
  case Drag::BandEnd:
    if (OnBandDragEnd) {
      const Band &band = m_bands[std::size_t(m_dragBand)];
      OnBandDragEnd(m_dragBand, drag == Drag::BandStart, drag == Drag::BandStart ? band.start : band.end);
    }
    break;
  case Drag::Zoom: {
    const QRect plot = PlotRect();
    const QPoint end(std::clamp(int(event->position().x()), plot.left(), plot.right()),
                     std::clamp(int(event->position().y()), plot.top(), plot.bottom()));
    // Only the horizontal direction decides between zooming and undoing: a drag to the left
    // undoes, whether it goes up or down.
    const QPoint d = end - m_pressAt;
    // Both distances must be small for a click: 3 by 3 pixels is ignored, 3 by 4 counts as a drag.
    if (std::abs(d.x()) < kZoomPixels && std::abs(d.y()) < kZoomPixels)
      break;
    // Dragged back towards the top left: the zoom is undone, as the charts of this suite do.
    if (d.x() < 0 && OnZoomBack)
      OnZoomBack();
    else if (d.x() < 0)
      UndoZoom();
    else
      ZoomTo(QRectF(QPointF(ValueAtX(m_pressAt.x()), ValueAtY(m_pressAt.y())),
                    QPointF(ValueAtX(end.x()), ValueAtY(end.y()))));
    break;
  }
  }
  update();
}

void TXYChartView::contextMenuEvent(QContextMenuEvent *event)
{
  // Inside the plot, or without a callback, the event takes Qt's usual way.
  if (!PlotRect().contains(event->pos()) && OnContextOutsidePlot) {
    OnContextOutsidePlot(event->globalPos());
    event->accept();
    return;
  }
  QWidget::contextMenuEvent(event);
}

// Further axes and tools --------------------------------------------------------------------------

TChartAxis &TXYChartView::axisOf(TChartAxisSide side) const
{
  return *m_chart.Axis(side);
}

TChartSeries *TXYChartView::AddSeries(const QString &title, const QColor &color, TChartAxisSide horizontal,
                                      TChartAxisSide vertical)
{
  // The other overload puts the series on the bottom axis and does the bookkeeping; only the
  // horizontal axis is changed here. A vertical side other than Right means the left axis.
  TChartSeries *series = AddSeries(title, color, vertical == TChartAxisSide::Right);
  series->HorizAxis = &axisOf(horizontal);
  if (horizontal == TChartAxisSide::Top)
    m_chart.TopAxis.Visible = true;
  update();
  return series;
}

// The strip beside the plot that holds an axis' labels. Presses and arrows both use it, so a
// hidden axis, whose strip is empty, is neither scrolled nor given arrows.
QRect TXYChartView::AxisRect(TChartAxisSide side) const
{
  const QRect plot = PlotRect();
  const QFontMetrics fm(font());
  const int h = fm.height();
  const int labels = 2 * h + fm.horizontalAdvance(QStringLiteral("-0,000.000"));
  switch (side) {
  case TChartAxisSide::Bottom:
    return QRect(plot.left(), plot.bottom() + 1, plot.width(), 2 * h + 10);
  case TChartAxisSide::Top:
    return m_chart.TopAxis.Visible ? QRect(plot.left(), plot.top() - 2 * h, plot.width(), 2 * h) : QRect();
  case TChartAxisSide::Left:
    // Reaches from the view's edge to the plot, taking the whole left margin.
    return QRect(0, plot.top(), plot.left(), plot.height());
  case TChartAxisSide::Right:
    return m_chart.RightAxis.Visible ? QRect(plot.right() + 1, plot.top(), labels, plot.height()) : QRect();
  }
  return {};
}

void TXYChartView::scrollAxisBy(TChartAxisSide side, int pixels)
{
  placeAxes();
  TChartAxis &axis = axisOf(side);
  // Any pixel would do on an axis of even scale; the start is used as the reference. On 0 to 100
  // over 200 pixels, a drag of 20 to the right gives a delta of -10 and the range -10 to 90.
  const double origin = axis.StartPx;
  // The value under the mouse stays under it.
  const double delta = axis.ValueAt(origin) - axis.ValueAt(origin + pixels);
  axis.SetMinMax(axis.Minimum + delta, axis.Maximum + delta);
  m_auto[int(side)] = false;
  update();
}

// Keeps the centre and scales the width: 0.5 turns 0 to 100 into 25 to 75, and a factor above 1
// widens. Nothing is saved on the zoom stack, so UndoZoom does not step back over it alone.
void TXYChartView::ZoomAxis(TChartAxisSide side, double factor)
{
  TChartAxis &axis = axisOf(side);
  const double centre = (axis.Minimum + axis.Maximum) / 2.0;
  const double half = (axis.Maximum - axis.Minimum) / 2.0 * factor;
  axis.SetMinMax(centre - half, centre + half);
  m_auto[int(side)] = false;
  update();
}

void TXYChartView::wheelEvent(QWheelEvent *event)
{
  const QPoint at = event->position().toPoint();
  const int delta = event->angleDelta().y();
  // Over a legend that has a scroll bar the wheel moves it by one row per event and OnWheel is not
  // asked; elsewhere the owner comes first and Qt's handling last.
  if (LegendRect().contains(at) && !LegendScrollRect().isEmpty()) {
    SetLegendFirstRow(m_legendFirst + (delta > 0 ? -1 : 1));
    event->accept();
    return;
  }
  if (OnWheel) {
    OnWheel(at, delta);
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}

// The value is turned into a horizontal position when drawn and dragged, so side has to be the
// bottom or the top axis. The mark starts inactive at 0 and shows after SetAxisLineActive.
int TXYChartView::AddAxisLine(TChartAxisSide side, const QPen &pen)
{
  m_axisLines.push_back({side, pen, false, 0.0});
  return AxisLineCount() - 1;
}

void TXYChartView::SetAxisLineActive(int index, bool active)
{
  m_axisLines.at(std::size_t(index)).active = active;
  update();
}

void TXYChartView::SetAxisLineValue(int index, double value)
{
  m_axisLines.at(std::size_t(index)).value = value;
  update();
}

void TXYChartView::drawAxisLines(QPainter &painter)
{
  const QRect plot = PlotRect();
  const QFontMetrics fm(font());
  placeAxes();
  painter.save();
  // A mark may have been dragged beyond the range, and clipping then keeps it off the margins.
  painter.setClipRect(plot);
  painter.setFont(font());
  for (int i = 0; i < AxisLineCount(); ++i) {
    const AxisLine &line = m_axisLines[std::size_t(i)];
    if (!line.active)
      continue;
    const TChartAxis &axis = axisOf(line.side);
    const int x = int(std::lround(axis.CalcPos(line.value)));
    painter.setPen(line.pen);
    painter.drawLine(x, plot.top(), x, plot.bottom());
    const QString text = AxisLineText ? AxisLineText(i, line.value) : axis.LabelText(line.value);
    const int w = fm.horizontalAdvance(text) + 6;
    // Labels for the top axis sit at the top of the plot and the others at its bottom, so two
    // marks at the same place do not cover each other's text.
    const int y = line.side == TChartAxisSide::Top ? plot.top() + 2 : plot.bottom() - fm.height() - 4;
    const QRect box(x + 3, y, w, fm.height() + 2);
    painter.fillRect(box, QColor(255, 255, 225));
    painter.setPen(QPen(line.pen.color(), 1));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
  }
  painter.restore();
}

void TXYChartView::drawAxisArrows(QPainter &painter)
{
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 128));
  for (TChartAxisSide side :
       {TChartAxisSide::Bottom, TChartAxisSide::Top, TChartAxisSide::Left, TChartAxisSide::Right}) {
    const QRect strip = AxisRect(side);
    if (!m_scroll[int(side)] || strip.isEmpty())
      continue;
    const bool horizontal = side == TChartAxisSide::Bottom || side == TChartAxisSide::Top;
    // Centres lie half of kArrow from the ends, inside the zones that mousePressEvent takes as
    // arrows.
    const QPointF c1 = horizontal ? QPointF(strip.left() + kArrow / 2.0, strip.top() + kArrow / 2.0)
                                  : QPointF(strip.center().x(), strip.top() + kArrow / 2.0);
    const QPointF c2 = horizontal ? QPointF(strip.right() - kArrow / 2.0, strip.top() + kArrow / 2.0)
                                  : QPointF(strip.center().x(), strip.bottom() - kArrow / 2.0);
    // Four pixels to each side of the centre, which keeps the triangle within its 12 pixel zone.
    const double r = kArrow / 3.0;
    if (horizontal) {
      painter.drawPolygon(QPolygonF({c1 + QPointF(-r, 0), c1 + QPointF(r, -r), c1 + QPointF(r, r)}));
      painter.drawPolygon(QPolygonF({c2 + QPointF(r, 0), c2 + QPointF(-r, -r), c2 + QPointF(-r, r)}));
    } else {
      painter.drawPolygon(QPolygonF({c1 + QPointF(0, -r), c1 + QPointF(-r, r), c1 + QPointF(r, r)}));
      painter.drawPolygon(QPolygonF({c2 + QPointF(0, r), c2 + QPointF(-r, -r), c2 + QPointF(r, -r)}));
    }
  }
  painter.restore();
}

namespace
{

// The values of the ticks of a value axis: from increment, or a 1-2-5 step that leaves three font
// heights between ticks.
QList<double> valueAxisTicks(double minimum, double maximum, double increment, double lengthPx,
                             int fontHeight, double &step)
{
  QList<double> ticks;
  step = increment;
  // Written with a negation so that a limit that is not a number is refused too. No ticks are
  // returned then.
  if (!(maximum > minimum) || !std::isfinite(minimum) || !std::isfinite(maximum))
    return ticks;
  if (!(step > 0)) {
    // On 0 to 100 over 300 pixels with a font 16 high, 6 steps fit; the raw step of 16.7 has
    // magnitude 10 and is rounded up to 20.
    const int count = std::max(1, int(lengthPx / (fontHeight * 3)));
    const double raw = (maximum - minimum) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
      if (m * magnitude >= raw) {
        step = m * magnitude;
        break;
      }
  }
  // The small tolerance keeps a tick at the minimum when rounding has put the quotient just above
  // a whole number; the test against maximum below does the same at the other end.
  const double first = std::ceil(minimum / step - 1e-9) * step;
  // The limit ends the loop when a given increment is tiny against the range.
  for (int k = 0; k < 1000; ++k) {
    const double v = first + k * step;
    if (v > maximum + step * 1e-9)
      break;
    // Rounding may leave a tiny remainder instead of zero, which could show up in the label.
    ticks.append(std::abs(v) < step * 1e-9 ? 0.0 : v);
  }
  return ticks;
}

} // namespace

// Draws an axis of its own between two points, apart from the chart's four, and returns the boxes
// of the labels it drew. A non-null labelRoom shifts the labels into that area and leaves out
// those that do not fit.
QList<QRectF> TXYChartView::DrawValueAxis(QPainter &painter, QPointF start, QPointF end, double minimum,
                                          double maximum, double increment, int labelOffset,
                                          const QRectF &labelRoom)
{
  // The longer extent decides, and a tie counts as horizontal.
  const bool horizontal = std::abs(end.x() - start.x()) >= std::abs(end.y() - start.y());
  TChartAxis axis(horizontal ? TChartAxisSide::Bottom : TChartAxisSide::Left);
  axis.SetMinMax(minimum, maximum);
  axis.Increment = increment;
  axis.ValueFormat = m_chart.BottomAxis.ValueFormat;
  // A vertical axis runs upwards from its minimum.
  axis.StartPx = horizontal ? start.x() : std::min(start.y(), end.y());
  axis.EndPx = horizontal ? end.x() : std::max(start.y(), end.y());
  painter.save();
  painter.setFont(font());
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(start, end);
  const QFontMetrics fm(font());
  const double length = horizontal ? std::abs(end.x() - start.x()) : std::abs(end.y() - start.y());
  double step = 0;
  const QList<double> ticks = valueAxisTicks(minimum, maximum, increment, length, fm.height(), step);
  QList<QRectF> labels;
  const bool roomed = !labelRoom.isNull();
  for (double v : ticks) {
    // Not reached with an empty range, since there are no ticks then, so the divisor is above
    // zero.
    const double f = (v - minimum) / (maximum - minimum);
    const QString text = axis.LabelText(v);
    const int w = fm.horizontalAdvance(text);
    QRectF box;
    if (horizontal) {
      const double x = start.x() + f * (end.x() - start.x());
      painter.drawLine(QPointF(x, start.y() - 2), QPointF(x, start.y() + 2));
      box = QRectF(x - w / 2.0, (roomed ? labelRoom.top() : start.y()) + labelOffset, w, fm.height());
    } else {
      // Measured up from the lower end, whichever point that is: for 0 to 10 between y 100 and
      // 300, the value 5 lies at 200.
      const double y = std::max(start.y(), end.y()) - f * std::abs(end.y() - start.y());
      painter.drawLine(QPointF(start.x() - 2, y), QPointF(start.x() + 2, y));
      box = QRectF(roomed ? labelRoom.left() + labelOffset : start.x() - labelOffset - w,
                   y - fm.height() / 2.0, w, fm.height());
    }
    // Only the label is left out; its tick is already drawn.
    if (roomed && !labelRoom.contains(box))
      continue;
    // drawText takes the baseline, so the ascent is added to the top of the box.
    painter.drawText(QPointF(box.left(), box.top() + fm.ascent()), text);
    labels.append(box);
  }
  painter.restore();
  return labels;
}

int TXYChartView::ValueAxisLabelWidth(double minimum, double maximum, double increment, double lengthPx) const
{
  TChartAxis axis(TChartAxisSide::Left);
  axis.ValueFormat = m_chart.BottomAxis.ValueFormat;
  const QFontMetrics fm(font());
  double step = 0;
  int widest = 0;
  // Takes its ticks from the same function as DrawValueAxis, so equal limits, increment and length
  // measure the same values; without ticks the width is 0.
  for (double v : valueAxisTicks(minimum, maximum, increment, lengthPx, fm.height(), step))
    widest = std::max(widest, fm.horizontalAdvance(axis.LabelText(v)));
  return widest;
}

void TXYChartView::SetValueLabelMargin(int pixels)
{
  // Negative margins count as none. PlotRect adds the margin on the right, so a change moves the
  // plot and needs a repaint.
  pixels = std::max(0, pixels);
  if (pixels == m_valueLabelMargin)
    return;
  m_valueLabelMargin = pixels;
  update();
}

// Takes over title, axes and active series of another view; bands, marks, time line and zoom stack
// are left as they are. other must not be this view, because its series are cleared first.
void TXYChartView::CopyFrom(const TXYChartView &other)
{
  ClearAllSeries();
  const TChart &from = other.m_chart;
  m_chart.Title = from.Title;
  m_chart.TitleFontSize = from.TitleFontSize;
  m_chart.AxisTitlesVisible = from.AxisTitlesVisible;
  m_chart.Gradient = from.Gradient;
  for (TChartAxisSide side :
       {TChartAxisSide::Left, TChartAxisSide::Right, TChartAxisSide::Top, TChartAxisSide::Bottom}) {
    *m_chart.Axis(side) = *const_cast<TChart &>(from).Axis(side);
    // Off automatic, so that the copied ranges hold and a later Refresh does not refit them.
    m_auto[int(side)] = false;
  }
  for (int i = 0; i < other.SeriesCount(); ++i) {
    // Inactive series are left out, so an index here may differ from the one in other.
    if (!other.SeriesActive(i))
      continue;
    const TChartSeries &source = *other.Series(i);
    TChartSeries *s = m_chart.AddSeries(nullptr, nullptr);
    *s = source;
    // The copied series still points to the axes of the other chart. It is set to the same sides
    // here, or it would be drawn by the other view's ranges.
    s->HorizAxis = m_chart.Axis(source.HorizAxis ? source.HorizAxis->Side : TChartAxisSide::Bottom);
    s->VertAxis = m_chart.Axis(source.VertAxis ? source.VertAxis->Side : TChartAxisSide::Left);
    // The callback was set for the other view and is not carried over.
    s->OnBeforeDrawValues = nullptr;
    m_entries.push_back({other.SeriesTitle(i), true, other.SeriesInLegend(i), other.SeriesThinned(i)});
    m_legendTextWidth = -1;
  }
  update();
}
