#include "ChartView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace
{
// Room around each plot for its axis labels and title.
constexpr int kMarginLeft = 40;
constexpr int kMarginRight = 8;
constexpr int kMarginTop = 28;
constexpr int kMarginBottom = 8;
constexpr int kGrabPixels = 4;
} // namespace

TChartView::TChartView(QWidget *parent) : QWidget(parent)
{
  setMinimumSize(200, 200);
  setMouseTracking(false);
}

TChartView::~TChartView() = default;

TChart &TChartView::AddPane(const QString &title)
{
  auto pane = std::make_unique<TChart>();
  pane->Name = title;
  pane->TopAxis.Visible = false;
  pane->RightAxis.Visible = false;
  applyDepthAxis(pane->LeftAxis);
  pane->LeftAxis.ValueFormat = QStringLiteral("0.00");
  m_panes.push_back(std::move(pane));
  m_widths.push_back(0);
  m_barPanes.emplace_back();
  update();
  return *m_panes.back();
}

void TChartView::applyDepthAxis(TChartAxis &axis) const
{
  // Depths grow downwards; levels, given top above bottom, shrink.
  axis.Inverted = m_top < m_bottom;
  axis.SetMinMax(std::min(m_top, m_bottom), std::max(m_top, m_bottom));
}

void TChartView::RemovePane(int index)
{
  if (index >= 0 && index < PaneCount()) {
    m_panes.erase(m_panes.begin() + index);
    m_widths.erase(m_widths.begin() + index);
    m_barPanes.erase(m_barPanes.begin() + index);
    // Lines of the pane go with it; those of later panes keep their pane.
    std::vector<Line> kept;
    for (Line line : m_valueLines)
      if (line.pane != index) {
        line.pane -= line.pane > index ? 1 : 0;
        kept.push_back(line);
      }
    m_valueLines = std::move(kept);
  }
  update();
}

void TChartView::ClearPanes()
{
  m_panes.clear();
  m_widths.clear();
  m_barPanes.clear();
  m_valueLines.clear();
  update();
}

void TChartView::SetPaneWidth(int index, int pixels)
{
  if (index >= 0 && index < PaneCount())
    m_widths[std::size_t(index)] = std::max(0, pixels);
  update();
}

void TChartView::SetPaneGap(int pixels, int separatorWidth)
{
  m_gap = std::max(0, pixels);
  m_separator = std::max(0, separatorWidth);
  update();
}

QRect TChartView::PaneRect(int index) const
{
  const int n = PaneCount();
  if (n == 0)
    return QRect(0, 0, width(), height());
  int fixed = 0, shared = 0;
  for (int w : m_widths)
    w > 0 ? fixed += w : ++shared;
  const int available = std::max(0, width() - fixed - m_gap * (n - 1));
  // Shared panes take their share by the running count, so rounding never leaves a pixel out.
  int left = 0, sharedBefore = 0;
  for (int i = 0; i < n; ++i) {
    const int w = m_widths[std::size_t(i)];
    int paneWidth = w;
    if (w == 0) {
      paneWidth = available * (sharedBefore + 1) / shared - available * sharedBefore / shared;
      ++sharedBefore;
    }
    if (i == index)
      return QRect(left, 0, paneWidth, height());
    left += paneWidth + m_gap;
  }
  return QRect();
}

QRect TChartView::plotBand() const
{
  return QRect(0, kMarginTop, width(), std::max(1, height() - kMarginTop - kMarginBottom));
}

QRect TChartView::PlotRect(int index) const
{
  const QRect pane = PaneRect(index);
  const QRect band = plotBand();
  return QRect(pane.left() + kMarginLeft, band.top(), std::max(1, pane.width() - kMarginLeft - kMarginRight),
               band.height());
}

void TChartView::SetDepthRange(double top, double bottom)
{
  m_top = top;
  m_bottom = bottom != top ? bottom : top + 1;
  for (auto &pane : m_panes)
    applyDepthAxis(pane->LeftAxis);
  update();
}

double TChartView::DepthAt(int y) const
{
  const QRect band = plotBand();
  return m_top + (m_bottom - m_top) * double(y - band.top()) / band.height();
}

int TChartView::PixelOf(double depth) const
{
  const QRect band = plotBand();
  return band.top() + int(std::lround((depth - m_top) / (m_bottom - m_top) * band.height()));
}

int TChartView::AddCursor(double depth, const QColor &color)
{
  m_cursors.push_back({Snap ? Snap(depth) : depth, color});
  update();
  return CursorCount() - 1;
}

void TChartView::SetCursorDepth(int index, double depth)
{
  if (index < 0 || index >= CursorCount())
    return;
  m_cursors[std::size_t(index)].depth = Snap ? Snap(depth) : depth;
  update();
  if (OnCursorMoved)
    OnCursorMoved(index, m_cursors[std::size_t(index)].depth);
}

void TChartView::SetCursorColor(int index, const QColor &color)
{
  if (index >= 0 && index < CursorCount())
    m_cursors[std::size_t(index)].color = color;
  update();
}

void TChartView::AddBand(double top, double bottom, const QBrush &brush)
{
  m_bands.push_back({top, bottom, brush});
  update();
}

void TChartView::AddBandToValue(double top, double bottom, const QBrush &brush, int pane, double value)
{
  m_bands.push_back({top, bottom, brush, pane, value});
  update();
}

void TChartView::SetBars(int pane, std::vector<TBar> bars, double start)
{
  if (pane < 0 || pane >= PaneCount())
    return;
  m_barPanes[std::size_t(pane)] = {std::move(bars), start};
  update();
}

const std::vector<TChartView::TBar> &TChartView::Bars(int pane) const
{
  return m_barPanes.at(std::size_t(pane)).bars;
}

int TChartView::BarAt(int pane, double depth) const
{
  if (pane < 0 || pane >= PaneCount() || std::isnan(depth))
    return -1;
  const BarColumn &column = m_barPanes[std::size_t(pane)];
  double top = column.start;
  for (int i = 0; i < int(column.bars.size()); ++i) {
    const double bottom = top + column.bars[std::size_t(i)].height;
    if (depth >= top && depth < bottom)
      return i;
    top = bottom;
  }
  return -1;
}

int TChartView::AddValueLine(int pane, double value, const QPen &pen)
{
  m_valueLines.push_back({pane, value, pen});
  update();
  return ValueLineCount() - 1;
}

void TChartView::SetValueLine(int index, double value)
{
  if (index >= 0 && index < ValueLineCount())
    m_valueLines[std::size_t(index)].value = value;
  update();
}

TChartAxis &TChartView::placedValueAxis(int pane) const
{
  TChartAxis &axis = Pane(pane).BottomAxis;
  const QRect plot = PlotRect(pane);
  axis.StartPx = plot.left();
  axis.EndPx = plot.right();
  return axis;
}

double TChartView::ValueAt(int pane, int x) const
{
  return pane >= 0 && pane < PaneCount() ? placedValueAxis(pane).ValueAt(x) : NAN;
}

int TChartView::PixelOfValue(int pane, double value) const
{
  if (pane < 0 || pane >= PaneCount())
    return 0;
  const double px = placedValueAxis(pane).CalcPos(value);
  return std::isfinite(px) ? int(std::lround(std::clamp(px, -1e6, 1e6))) : 0;
}

int TChartView::paneAt(QPoint at) const
{
  for (int i = 0; i < PaneCount(); ++i)
    if (PlotRect(i).contains(at))
      return i;
  return -1;
}

void TChartView::drawBars(QPainter &painter, int pane)
{
  const BarColumn &column = m_barPanes[std::size_t(pane)];
  if (column.bars.empty())
    return;
  const QRect plot = PlotRect(pane);
  painter.save();
  painter.setClipRect(plot);
  double top = column.start;
  for (const TBar &bar : column.bars) {
    const double bottom = top + bar.height;
    const int y1 = PixelOf(top);
    const int y2 = PixelOf(bottom);
    const QRect rect(plot.left(), std::min(y1, y2), plot.width(), std::max(1, std::abs(y2 - y1)));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(bar.color);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (!bar.label.isEmpty() && rect.height() >= painter.fontMetrics().height())
      painter.drawText(rect, Qt::AlignCenter, bar.label);
    top = bottom;
  }
  painter.restore();
}

void TChartView::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  for (int i = 0; i < PaneCount(); ++i) {
    TChart &pane = Pane(i);
    const QRect plot = PlotRect(i);
    for (const Band &band : m_bands) {
      if (band.toPane >= 0)
        continue;
      const int y1 = std::clamp(PixelOf(band.top), plot.top(), plot.bottom());
      const int y2 = std::clamp(PixelOf(band.bottom), plot.top(), plot.bottom());
      painter.fillRect(QRect(plot.left(), y1, plot.width(), std::max(1, y2 - y1)), band.brush);
    }
    pane.DrawInto(painter, plot);
    drawBars(painter, i);
    painter.setPen(Qt::black);
    painter.drawText(QRect(plot.left(), 0, plot.width(), kMarginTop - 14), Qt::AlignCenter, pane.Name);
  }
  if (PaneCount() > 0)
    for (const Band &band : m_bands) {
      if (band.toPane < 0 || band.toPane >= PaneCount())
        continue;
      const QRect target = PlotRect(band.toPane);
      const int left = PlotRect(0).left();
      const int right = std::clamp(PixelOfValue(band.toPane, band.toValue), target.left(), target.right());
      const int y1 = std::clamp(PixelOf(band.top), target.top(), target.bottom());
      const int y2 = std::clamp(PixelOf(band.bottom), target.top(), target.bottom());
      painter.fillRect(QRect(left, y1, std::max(1, right - left), std::max(1, y2 - y1)), band.brush);
    }
  for (const Line &line : m_valueLines) {
    if (line.pane < 0 || line.pane >= PaneCount())
      continue;
    const QRect plot = PlotRect(line.pane);
    const int x = PixelOfValue(line.pane, line.value);
    if (x < plot.left() || x > plot.right())
      continue;
    painter.setPen(line.pen);
    painter.drawLine(x, plot.top(), x, plot.bottom());
  }
  if (m_separator > 0)
    for (int i = 1; i < PaneCount(); ++i) {
      const int x = PaneRect(i).left() - m_gap / 2;
      painter.setPen(QPen(Qt::black, m_separator));
      painter.drawLine(x, 0, x, height());
    }
  for (const Cursor &cursor : m_cursors) {
    painter.setPen(QPen(cursor.color, 1, Qt::DashLine));
    const int y = PixelOf(cursor.depth);
    painter.drawLine(0, y, width(), y);
  }
}

void TChartView::mousePressEvent(QMouseEvent *event)
{
  const QPoint at = event->position().toPoint();
  m_dragged = -1;
  m_draggedLine = -1;
  for (int i = 0; i < CursorCount(); ++i)
    if (std::abs(PixelOf(CursorDepth(i)) - at.y()) <= kGrabPixels) {
      m_dragged = i;
      return;
    }
  for (int i = 0; i < ValueLineCount(); ++i) {
    const Line &line = m_valueLines[std::size_t(i)];
    if (line.pane >= 0 && line.pane < PaneCount() && PlotRect(line.pane).contains(at) &&
        std::abs(PixelOfValue(line.pane, line.value) - at.x()) <= kGrabPixels) {
      m_draggedLine = i;
      return;
    }
  }
  const int pane = paneAt(at);
  if (pane < 0)
    return;
  if (const int bar = BarAt(pane, DepthAt(at.y())); bar >= 0 && OnBarClicked) {
    OnBarClicked(pane, bar);
    return;
  }
  if (OnClick)
    OnClick(pane, ValueAt(pane, at.x()), DepthAt(at.y()));
}

void TChartView::mouseMoveEvent(QMouseEvent *event)
{
  const QPoint at = event->position().toPoint();
  if (m_dragged >= 0)
    SetCursorDepth(m_dragged, DepthAt(at.y()));
  if (m_draggedLine >= 0) {
    Line &line = m_valueLines[std::size_t(m_draggedLine)];
    if (line.pane < 0 || line.pane >= PaneCount())
      return;
    const QRect plot = PlotRect(line.pane);
    line.value = ValueAt(line.pane, std::clamp(at.x(), plot.left(), plot.right()));
    update();
    if (OnValueLineMoved)
      OnValueLineMoved(m_draggedLine, line.value);
  }
}

void TChartView::mouseReleaseEvent(QMouseEvent *)
{
  m_dragged = -1;
  m_draggedLine = -1;
}

bool TChartView::event(QEvent *event)
{
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const int pane = paneAt(help->pos());
    const int bar = BarAt(pane, DepthAt(help->pos().y()));
    if (bar >= 0 && !Bars(pane)[std::size_t(bar)].hint.isEmpty())
      QToolTip::showText(help->globalPos(), Bars(pane)[std::size_t(bar)].hint, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
