#include "XYChartView.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kGrabPixels = 4;
constexpr int kBox = 11;       // legend check box
constexpr int kZoomPixels = 4; // a smaller drag is a click

TChartAxis &sideAxis(TChart &chart, TChartAxisSide side)
{
  return *chart.Axis(side);
}
} // namespace

TXYChartView::TXYChartView(QWidget *parent) : QWidget(parent)
{
  setMinimumSize(160, 120);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  m_chart.TopAxis.Visible = false;
  m_chart.RightAxis.Visible = false;
  m_chart.AxisTitlesVisible = true;
  for (TChartAxis *axis : {&m_chart.LeftAxis, &m_chart.RightAxis, &m_chart.TopAxis, &m_chart.BottomAxis}) {
    axis->LabelsMayOverlap = false;
    axis->ValueFormat = QStringLiteral("#,##0.###");
  }
  m_chart.OnBeforeDrawSeries = [this](TChart &, QPainter &painter) {
    drawBands(painter);
    if (OnBeforeDrawSeries)
      OnBeforeDrawSeries(painter);
  };
  applyWindowFont();
}

TXYChartView::~TXYChartView() = default;

void TXYChartView::applyWindowFont()
{
  const QFont &windowFont = font();
  const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
  const double points =
      windowFont.pointSizeF() > 0 ? windowFont.pointSizeF() : QFontInfo(windowFont).pixelSize() * 72.0 / dpi;
  m_chart.ScaleFonts(dpi);
  m_chart.TitleFontSize = points;
  for (TChartAxis *axis : {&m_chart.LeftAxis, &m_chart.RightAxis, &m_chart.TopAxis, &m_chart.BottomAxis}) {
    axis->LabelFontName = windowFont.family();
    axis->LabelFontSize = points;
  }
}

void TXYChartView::changeEvent(QEvent *event)
{
  if (event->type() == QEvent::FontChange)
    applyWindowFont();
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
  m_entries.push_back({title, true, true});
  if (rightAxis)
    m_chart.RightAxis.Visible = true;
  update();
  return series;
}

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
    TChartSeries *s = m_chart.AddSeries(c.HorizAxis, c.VertAxis);
    *s = c;
  }
  m_entries.erase(m_entries.begin() + index);
  Refresh();
}

int TXYChartView::IndexOf(const TChartSeries *series) const
{
  for (int i = 0; i < SeriesCount(); ++i)
    if (Series(i) == series)
      return i;
  return -1;
}

void TXYChartView::SetSeriesTitle(int index, const QString &title)
{
  m_entries.at(std::size_t(index)).title = title;
  update();
}

void TXYChartView::SetSeriesActive(int index, bool active)
{
  m_entries.at(std::size_t(index)).active = active;
  Refresh();
}

void TXYChartView::SetSeriesInLegend(int index, bool inLegend)
{
  m_entries.at(std::size_t(index)).inLegend = inLegend;
  update();
}

// Axes --------------------------------------------------------------------------------------------

bool TXYChartView::AxisAutomatic(TChartAxisSide side) const
{
  return m_auto[int(side)];
}

void TXYChartView::SetAxisAutomatic(TChartAxisSide side, bool automatic)
{
  m_auto[int(side)] = automatic;
  Refresh();
}

void TXYChartView::SetAxisRange(TChartAxisSide side, double minimum, double maximum)
{
  m_auto[int(side)] = false;
  sideAxis(m_chart, side).SetMinMax(minimum, maximum);
  update();
}

void TXYChartView::Refresh()
{
  for (TChartAxisSide side : {TChartAxisSide::Left, TChartAxisSide::Right, TChartAxisSide::Bottom}) {
    if (!m_auto[int(side)])
      continue;
    TChartAxis &axis = sideAxis(m_chart, side);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 0; i < SeriesCount(); ++i) {
      const TChartSeries &s = *Series(i);
      if (!m_entries[std::size_t(i)].active)
        continue;
      const bool onAxis = side == TChartAxisSide::Bottom ? s.HorizAxis == &axis : s.VertAxis == &axis;
      if (!onAxis)
        continue;
      const std::vector<double> &values = side == TChartAxisSide::Bottom ? s.X : s.Y;
      for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        if (s.Null[k] || !std::isfinite(v) || (axis.Logarithmic && v <= 0))
          continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    if (!std::isfinite(lo)) {
      lo = axis.Logarithmic ? 1.0 : 0.0;
      hi = axis.Logarithmic ? 10.0 : 1.0;
    } else if (lo == hi) {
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
  return {m_chart.BottomAxis.Minimum, m_chart.BottomAxis.Maximum, m_chart.LeftAxis.Minimum,
          m_chart.LeftAxis.Maximum,   m_chart.RightAxis.Minimum,  m_chart.RightAxis.Maximum};
}

void TXYChartView::setRanges(const Ranges &r)
{
  m_chart.BottomAxis.SetMinMax(r.bottomMin, r.bottomMax);
  m_chart.LeftAxis.SetMinMax(r.leftMin, r.leftMax);
  m_chart.RightAxis.SetMinMax(r.rightMin, r.rightMax);
}

void TXYChartView::ZoomTo(const QRectF &values)
{
  m_zoomStack.push_back(ranges());
  const double x0 = std::min(values.left(), values.right());
  const double x1 = std::max(values.left(), values.right());
  m_chart.BottomAxis.SetMinMax(x0, x1);
  m_auto[int(TChartAxisSide::Bottom)] = false;
  if (Zoom2D) {
    placeAxes();
    // The rectangle's vertical values are the left axis'; the right axis follows the same pixels.
    const double y0 = std::min(values.top(), values.bottom());
    const double y1 = std::max(values.top(), values.bottom());
    const int p0 = PixelOfY(y0), p1 = PixelOfY(y1);
    const double r0 = ValueAtY(p0, true), r1 = ValueAtY(p1, true);
    m_chart.LeftAxis.SetMinMax(y0, y1);
    m_chart.RightAxis.SetMinMax(std::min(r0, r1), std::max(r0, r1));
    m_auto[int(TChartAxisSide::Left)] = false;
    m_auto[int(TChartAxisSide::Right)] = false;
  }
  update();
  if (OnZoom)
    OnZoom();
}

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
  m_bands.push_back({start, end, color, true});
  update();
  return BandCount() - 1;
}

void TXYChartView::RemoveBand(int index)
{
  if (index < 0 || index >= BandCount())
    return;
  m_bands.erase(m_bands.begin() + index);
  update();
}

void TXYChartView::SetBand(int index, double start, double end)
{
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
  m_lineValue = value;
  update();
}

// Geometry ----------------------------------------------------------------------------------------

int TXYChartView::legendWidth() const
{
  const QFontMetrics fm(font());
  int w = 0;
  for (const Entry &e : m_entries)
    if (e.inLegend)
      w = std::max(w, fm.horizontalAdvance(e.title));
  return w == 0 ? 0 : w + kBox + 30;
}

QRect TXYChartView::LegendRect() const
{
  const int w = legendWidth();
  if (w == 0)
    return {};
  const QFontMetrics fm(font());
  int rows = 0;
  for (const Entry &e : m_entries)
    rows += e.inLegend ? 1 : 0;
  return QRect(width() - w - 4, fm.height() + 12, w, rows * (fm.height() + 4) + 6);
}

QRect TXYChartView::LegendItemRect(int index) const
{
  if (index < 0 || index >= SeriesCount() || !m_entries[std::size_t(index)].inLegend)
    return {};
  const QRect legend = LegendRect();
  const QFontMetrics fm(font());
  int row = 0;
  for (int i = 0; i < index; ++i)
    row += m_entries[std::size_t(i)].inLegend ? 1 : 0;
  return QRect(legend.left() + 3, legend.top() + 3 + row * (fm.height() + 4), legend.width() - 6,
               fm.height() + 4);
}

QRect TXYChartView::PlotRect() const
{
  const QFontMetrics fm(font());
  const int h = fm.height();
  const int left = 2 * h + fm.horizontalAdvance(QStringLiteral("-0,000.000"));
  const int right =
      (m_chart.RightAxis.Visible ? 2 * h + fm.horizontalAdvance(QStringLiteral("-0,000.000")) : 12) +
      (legendWidth() > 0 ? legendWidth() + 8 : 0);
  const int top = m_chart.Title.isEmpty() ? 10 : h + 10;
  const int bottom = 2 * h + 12;
  return QRect(left, top, std::max(10, width() - left - right), std::max(10, height() - top - bottom));
}

void TXYChartView::placeAxes() const
{
  const QRect plot = PlotRect();
  for (TChartAxis *axis : {&m_chart.TopAxis, &m_chart.BottomAxis}) {
    axis->StartPx = plot.left();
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

void TXYChartView::Render(QPainter &painter)
{
  m_chart.ChartRect = rect();
  std::vector<std::pair<bool, TChartPointStyle>> hidden;
  for (int i = 0; i < SeriesCount(); ++i) {
    TChartSeries &s = *Series(i);
    hidden.emplace_back(s.LineVisible, s.PointStyle);
    if (!m_entries[std::size_t(i)].active) {
      s.LineVisible = false;
      s.PointStyle = TChartPointStyle::None;
    }
  }
  m_chart.DrawInto(painter, PlotRect());
  for (int i = 0; i < SeriesCount(); ++i) {
    Series(i)->LineVisible = hidden[std::size_t(i)].first;
    Series(i)->PointStyle = hidden[std::size_t(i)].second;
  }
  drawTimeLine(painter);
  drawLegend(painter);
  if (m_drag == Drag::Zoom) {
    painter.setPen(QPen(QColor(128, 0, 0), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(m_pressAt, m_dragAt).normalized());
  }
}

void TXYChartView::drawBands(QPainter &painter)
{
  const QRect plot = PlotRect();
  painter.save();
  painter.setClipRect(plot);
  for (const Band &band : m_bands) {
    if (!band.visible)
      continue;
    const int x0 = PixelOfX(band.start), x1 = PixelOfX(band.end);
    QColor fill = band.color;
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
    const QRect box(item.left(), item.center().y() - kBox / 2, kBox, kBox);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    if (m_entries[std::size_t(i)].active) {
      painter.drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
      painter.drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
    }
    painter.setPen(QPen(Series(i)->Pen.color(), 2));
    painter.drawLine(box.right() + 4, item.center().y(), box.right() + 16, item.center().y());
    painter.setPen(Qt::black);
    painter.drawText(QRect(box.right() + 20, item.top(), item.width() - kBox - 20, item.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_entries[std::size_t(i)].title);
  }
  painter.restore();
}

// Mouse -------------------------------------------------------------------------------------------

void TXYChartView::mousePressEvent(QMouseEvent *event)
{
  const QPoint at = event->position().toPoint();
  m_drag = Drag::None;
  if (event->button() != Qt::LeftButton)
    return;
  for (int i = 0; i < SeriesCount(); ++i)
    if (LegendItemRect(i).contains(at)) {
      m_entries[std::size_t(i)].active = !m_entries[std::size_t(i)].active;
      Refresh();
      if (OnLegendClick)
        OnLegendClick(i);
      return;
    }
  const QRect plot = PlotRect();
  if (!plot.contains(at))
    return;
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
  const QPoint at(std::clamp(int(event->position().x()), plot.left(), plot.right()),
                  std::clamp(int(event->position().y()), plot.top(), plot.bottom()));
  switch (m_drag) {
  case Drag::None:
    return;
  case Drag::Zoom:
    m_dragAt = at;
    break;
  case Drag::Line:
    m_lineValue = ValueAtX(at.x());
    if (OnTimeLineDrag)
      OnTimeLineDrag(Dragging, m_lineValue);
    break;
  case Drag::BandStart:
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
  const Drag drag = m_drag;
  m_drag = Drag::None;
  switch (drag) {
  case Drag::None:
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
    const QPoint d = end - m_pressAt;
    if (std::abs(d.x()) < kZoomPixels && std::abs(d.y()) < kZoomPixels)
      break;
    // Dragged back towards the top left: the zoom is undone, as the charts of this suite do.
    if (d.x() < 0)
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
  if (!PlotRect().contains(event->pos()) && OnContextOutsidePlot) {
    OnContextOutsidePlot(event->globalPos());
    event->accept();
    return;
  }
  QWidget::contextMenuEvent(event);
}
