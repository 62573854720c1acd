#include "ChartView.h"

#include <QMouseEvent>
#include <QPainter>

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
  if (index >= 0 && index < PaneCount())
    m_panes.erase(m_panes.begin() + index);
  update();
}

void TChartView::ClearPanes()
{
  m_panes.clear();
  update();
}

QRect TChartView::PaneRect(int index) const
{
  const int n = std::max(1, PaneCount());
  const int left = width() * index / n;
  const int right = width() * (index + 1) / n;
  return QRect(left, 0, right - left, height());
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

void TChartView::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  for (int i = 0; i < PaneCount(); ++i) {
    TChart &pane = Pane(i);
    const QRect plot = PlotRect(i);
    for (const Band &band : m_bands) {
      const int y1 = std::clamp(PixelOf(band.top), plot.top(), plot.bottom());
      const int y2 = std::clamp(PixelOf(band.bottom), plot.top(), plot.bottom());
      painter.fillRect(QRect(plot.left(), y1, plot.width(), std::max(1, y2 - y1)), band.brush);
    }
    pane.DrawInto(painter, plot);
    painter.setPen(Qt::black);
    painter.drawText(QRect(plot.left(), 0, plot.width(), kMarginTop - 14), Qt::AlignCenter, pane.Name);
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
  for (int i = 0; i < CursorCount(); ++i)
    if (std::abs(PixelOf(CursorDepth(i)) - at.y()) <= kGrabPixels) {
      m_dragged = i;
      return;
    }
  for (int i = 0; i < PaneCount(); ++i) {
    const QRect plot = PlotRect(i);
    if (plot.contains(at) && OnClick) {
      TChart &pane = Pane(i);
      pane.BottomAxis.StartPx = plot.left();
      pane.BottomAxis.EndPx = plot.right();
      OnClick(i, pane.BottomAxis.ValueAt(at.x()), DepthAt(at.y()));
    }
  }
}

void TChartView::mouseMoveEvent(QMouseEvent *event)
{
  if (m_dragged >= 0)
    SetCursorDepth(m_dragged, DepthAt(event->position().toPoint().y()));
}

void TChartView::mouseReleaseEvent(QMouseEvent *)
{
  m_dragged = -1;
}
