/*
 * Shows chart panes side by side over one shared depth range and turns mouse input into cursor
 * moves, line moves, clicks, zooms and pans. Margins, plot rectangles and pixel conversions are
 * not stored but worked out from the axes' current labels whenever needed, so painting and hit
 * testing agree. m_panes, m_widths and m_barPanes run parallel and must grow and shrink together.
 * Changes of the depth range go through applyRange, which hands it to the left axis of each pane;
 * ZoomTo and UndoZoom get there through glideTo, at once or in animated steps.
 */
#include "ChartView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kPad = 4;      // between the texts and the widget's edge
constexpr int kTitleGap = 3; // between an axis's labels and its title
// How far, in pixels either way, a press may miss a cursor or value line and still take hold of
// it.
constexpr int kGrabPixels = 4;
constexpr int kDragPixels = 4; // less than this is a click, not a zoom

// The texts of an axis's labels, as the chart writes them.
QStringList labelTexts(TChart &pane, TChartAxis &axis)
{
  QStringList texts;
  if (!axis.LabelsVisible)
    return texts;
  for (double v : axis.TickValues()) {
    QString text = axis.LabelText(v);
    // The owner's hook runs before measuring, so the room reserved fits the text it leaves; a text
    // it blanks takes no room.
    if (pane.OnGetAxisLabel)
      pane.OnGetAxisLabel(pane, axis, v, text);
    if (!text.trimmed().isEmpty())
      texts << text;
  }
  return texts;
}
} // namespace

TChartView::TChartView(QWidget *parent) : QWidget(parent)
{
  setMinimumSize(200, 200);
  // With tracking off, Qt sends move events only while a button is held, so mouseMoveEvent has
  // drags alone to deal with.
  setMouseTracking(false);
}

TChartView::~TChartView() = default;

// The pane starts with the current depth range and window font. The returned reference survives
// adding more panes, because m_panes holds pointers, and dies with RemovePane or ClearPanes.
TChart &TChartView::AddPane(const QString &title)
{
  auto pane = std::make_unique<TChart>();
  pane->Name = title;
  pane->TopAxis.Visible = false;
  pane->RightAxis.Visible = false;
  applyDepthAxis(pane->LeftAxis);
  pane->LeftAxis.ValueFormat = QStringLiteral("0.00");
  for (TChartAxis *axis : {&pane->LeftAxis, &pane->RightAxis, &pane->TopAxis, &pane->BottomAxis})
    axis->LabelsMayOverlap = false;
  applyWindowFont(*pane);
  m_panes.push_back(std::move(pane));
  m_widths.push_back(0);
  m_barPanes.emplace_back();
  update();
  return *m_panes.back();
}

void TChartView::applyWindowFont(TChart &pane) const
{
  pane.UseWindowFont(font(), logicalDpiY() > 0 ? logicalDpiY() : 96.0);
}

// A new font changes the margins too, but these are computed on demand, so passing the font on and
// repainting is enough.
void TChartView::changeEvent(QEvent *event)
{
  if (event->type() == QEvent::FontChange) {
    for (auto &pane : m_panes)
      applyWindowFont(*pane);
    update();
  }
  QWidget::changeEvent(event);
}

// Measures the texts an axis will show. With ticks of 4 and labels 12 high the gap is 4 + max(1,
// 2) = 6, so a horizontal axis takes 6 + 12 = 18 pixels, and a vertical one whose widest label is
// 30 takes 36. A hidden axis takes nothing; one without labels still keeps room for its ticks.
TChartView::TAxisRoom TChartView::axisRoom(const TChart &pane, const TChartAxis &axis) const
{
  TAxisRoom room;
  if (!axis.Visible)
    return room;
  TChart &chart = const_cast<TChart &>(pane);
  const QFontMetricsF labels(pane.AxisFont(axis), this);
  const QStringList texts = labelTexts(chart, const_cast<TChartAxis &>(axis));
  // The chart's own gap between a tick's end and its label.
  const double gap = std::max(axis.TickLength, 0) + std::max(1.0, labels.height() / 6);
  double widest = 0;
  for (const QString &text : texts)
    widest = std::max(widest, labels.horizontalAdvance(text));
  room.labels = std::max(axis.TickLength, 0);
  if (!texts.isEmpty()) {
    room.labels = gap + (axis.Horizontal() ? labels.height() : widest);
    // Labels are centred on their ticks, so those at the ends reach past the plot.
    room.overhang =
        axis.Horizontal()
            ? std::max(labels.horizontalAdvance(texts.front()), labels.horizontalAdvance(texts.back())) / 2
            : labels.height() / 2;
  }
  // Titles are measured in the widget's font, not the axis's label font, because drawTitles writes
  // them in it.
  if (!axis.Title.isEmpty())
    room.title = kTitleGap + QFontMetricsF(font(), this).height();
  return room;
}

// Both marginTop and drawTitles ask this, so room for a caption is reserved exactly when one is
// drawn.
bool TChartView::captionShown(const TChart &pane) const
{
  if (pane.Name.isEmpty())
    return false;
  for (const TChartAxis *axis : {&pane.LeftAxis, &pane.RightAxis, &pane.TopAxis, &pane.BottomAxis})
    if (axis->Visible && axis->Title == pane.Name)
      return false;
  return true;
}

// Takes the largest need, not the sum, since the top axes all stand on the plot's upper edge. With
// 18 for the pane's own axis and 18 + 15 for a titled partial one, the result is 33.
double TChartView::roomAbove(const TChart &pane) const
{
  const TAxisRoom top = axisRoom(pane, pane.TopAxis);
  double room = top.labels + top.title;
  for (int i = 0; i < pane.CustomAxisCount(); ++i) {
    const TChartAxis &axis = *pane.CustomAxis(i);
    if (axis.Side == TChartAxisSide::Top) {
      const TAxisRoom partial = axisRoom(pane, axis);
      room = std::max(room, partial.labels + partial.title);
    }
  }
  return room;
}

// The neediest pane sets the margin for all, so the plots start at the same y and a depth lies at
// the same height in each. The side axes count because their end labels reach past the plot's
// corner.
int TChartView::marginTop() const
{
  double need = 0;
  for (const auto &pane : m_panes) {
    const double caption = captionShown(*pane) ? QFontMetricsF(font(), this).height() + kTitleGap : 0;
    need = std::max({need, roomAbove(*pane) + caption, axisRoom(*pane, pane->LeftAxis).overhang,
                     axisRoom(*pane, pane->RightAxis).overhang});
  }
  // Rounding up keeps a fractional height from cutting into a text: a need of 33.2 gives 4 + 34 =
  // 38.
  return kPad + int(std::ceil(need));
}

int TChartView::marginBottom() const
{
  double need = 0;
  for (const auto &pane : m_panes) {
    const TAxisRoom bottom = axisRoom(*pane, pane->BottomAxis);
    need = std::max({need, bottom.labels + bottom.title, axisRoom(*pane, pane->LeftAxis).overhang,
                     axisRoom(*pane, pane->RightAxis).overhang});
  }
  return kPad + int(std::ceil(need));
}

// Side margins belong to one pane, unlike those above and below. Half an end label of a horizontal
// axis can need more than the left axis itself, hence the maximum. The index must name a pane, as
// Pane throws otherwise; PlotRect checks it first.
int TChartView::marginLeft(int index) const
{
  const TChart &pane = Pane(index);
  const TAxisRoom left = axisRoom(pane, pane.LeftAxis);
  const double need = std::max({left.labels + left.title, axisRoom(pane, pane.TopAxis).overhang,
                                axisRoom(pane, pane.BottomAxis).overhang});
  return kPad + int(std::ceil(need));
}

int TChartView::marginRight(int index) const
{
  const TChart &pane = Pane(index);
  const TAxisRoom right = axisRoom(pane, pane.RightAxis);
  const double need = std::max({right.labels + right.title, axisRoom(pane, pane.TopAxis).overhang,
                                axisRoom(pane, pane.BottomAxis).overhang});
  return kPad + int(std::ceil(need));
}

void TChartView::applyDepthAxis(TChartAxis &axis) const
{
  // Depths grow downwards; levels, given top above bottom, shrink.
  axis.Inverted = m_top < m_bottom;
  // The smaller bound goes first whichever way the range runs, and the direction survives in
  // Inverted alone. Levels from 120 to 80 give 80 to 120, not inverted.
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
        // With pane 1 removed, a line on pane 3 moves to 2 and one on pane 0 stays.
        line.pane -= line.pane > index ? 1 : 0;
        kept.push_back(line);
      }
    m_valueLines = std::move(kept);
  }
  update();
}

// Cursors, bands and the depth range are kept for the panes added next.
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
  // Fixed widths and gaps come off first; when they fill the widget, the sharing panes get no
  // width rather than a negative one.
  const int available = std::max(0, width() - fixed - m_gap * (n - 1));
  // Shared panes take their share by the running count, so rounding never leaves a pixel out.
  int left = 0, sharedBefore = 0;
  for (int i = 0; i < n; ++i) {
    const int w = m_widths[std::size_t(i)];
    int paneWidth = w;
    if (w == 0) {
      // For 100 pixels and three sharing panes this gives 33, 66 - 33 = 33 and 100 - 66 = 34. The
      // divisor is at least 1 here, as this pane was counted in it.
      paneWidth = available * (sharedBefore + 1) / shared - available * sharedBefore / shared;
      ++sharedBefore;
    }
    if (i == index)
      return QRect(left, 0, paneWidth, height());
    left += paneWidth + m_gap;
  }
  return QRect();
}

// The vertical stretch all plots share, on which DepthAt and PixelOf are based. It is at least one
// pixel high, so DepthAt never divides by zero.
QRect TChartView::plotBand() const
{
  const int top = marginTop();
  return QRect(0, top, width(), std::max(1, height() - top - marginBottom()));
}

QRect TChartView::PlotRect(int index) const
{
  const QRect pane = PaneRect(index);
  const QRect band = plotBand();
  if (index < 0 || index >= PaneCount())
    return QRect(pane.left(), band.top(), std::max(1, pane.width()), band.height());
  const int left = marginLeft(index);
  return QRect(pane.left() + left, band.top(), std::max(1, pane.width() - left - marginRight(index)),
               band.height());
}

void TChartView::SetDepthRange(double top, double bottom)
{
  // The owner's range replaces whatever a zoom was gliding to and what it would go back to.
  if (m_glide)
    m_glide->stop();
  m_zoomed = false;
  applyRange(top, bottom);
}

void TChartView::applyRange(double top, double bottom)
{
  m_top = top;
  // Equal ends would make PixelOf divide by zero, so 5 to 5 becomes 5 to 6.
  m_bottom = bottom != top ? bottom : top + 1;
  for (auto &pane : m_panes)
    applyDepthAxis(pane->LeftAxis);
  update();
}

// Linear and not clamped, so a pixel beyond the plot gives a depth beyond the range. With depths 0
// to 100 and a band starting at 20 and 200 high, y = 70 gives 100 * 50 / 200 = 25.
double TChartView::DepthAt(int y) const
{
  const QRect band = plotBand();
  return m_top + (m_bottom - m_top) * double(y - band.top()) / band.height();
}

// Inverse of DepthAt, to the nearest pixel. Levels work too, as both differences change sign: 110
// in a range of 120 to 80 gives -10 / -40, a quarter of the way down.
int TChartView::PixelOf(double depth) const
{
  const QRect band = plotBand();
  return band.top() + int(std::lround((depth - m_top) / (m_bottom - m_top) * band.height()));
}

// Snaps as SetCursorDepth does, but reports nothing.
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
  // The handler gets the snapped depth, not the wished one, and is called even if snapping left
  // the cursor where it was.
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

// The pane is not checked here: paintEvent passes over a number past the last pane, while a
// negative one makes the band run across every plot.
void TChartView::AddBandToValue(double top, double bottom, const QBrush &brush, int pane, double value)
{
  m_bands.push_back({top, bottom, brush, pane, value});
  update();
}

void TChartView::SetBars(int pane, std::vector<TBar> bars, double start)
{
  if (pane < 0 || pane >= PaneCount())
    return;
  // Replaces the whole column, so an empty list clears the pane's bars.
  m_barPanes[std::size_t(pane)] = {std::move(bars), start};
  update();
}

// Throws for an unknown pane, where BarAt answers -1. The reference holds until the pane's bars
// are set again or the panes change.
const std::vector<TChartView::TBar> &TChartView::Bars(int pane) const
{
  return m_barPanes.at(std::size_t(pane)).bars;
}

// Walks down the stack adding up heights. A bar owns its top but not its bottom: with start 10 and
// heights 5 and 3, depth 15 falls in bar 1 and depth 18 in none. Pane -1 is accepted, so the
// result of paneAt can be passed straight in.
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

// A line on a pane that does not exist is stored but neither drawn nor grabbed.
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

// Conversions may be asked for after a resize and before the next paint, so the axis is first
// given the plot's present pixels. Callers check the pane number, since Pane throws on a bad one.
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
  // Rounding to int needs a finite number of moderate size: infinity and NaN read 0, the rest is
  // held within a million pixels, still far outside a plot.
  return std::isfinite(px) ? int(std::lround(std::clamp(px, -1e6, 1e6))) : 0;
}

// Tests the plots alone, so labels, titles and gaps belong to no pane.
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
  // Bars may reach beyond the shown depths; the clip keeps them off the axes and titles.
  painter.setClipRect(plot);
  double top = column.start;
  for (const TBar &bar : column.bars) {
    const double bottom = top + bar.height;
    const int y1 = PixelOf(top);
    const int y2 = PixelOf(bottom);
    // Taking the smaller y and the absolute height keeps the rectangle upright when the range
    // shows levels, and a very thin bar still gets one pixel.
    const QRect rect(plot.left(), std::min(y1, y2), plot.width(), std::max(1, std::abs(y2 - y1)));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(bar.color);
    // A one-pixel outline falls just outside a rectangle's right and bottom, so it is shrunk by
    // one to stay within the bar.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (!bar.label.isEmpty() && rect.height() >= painter.fontMetrics().height())
      painter.drawText(rect, Qt::AlignCenter, bar.label);
    top = bottom;
  }
  painter.restore();
}

// Offsets come from axisRoom, as the margins do, so the titles land in the room reserved for them.
void TChartView::drawTitles(QPainter &painter, int index)
{
  TChart &pane = Pane(index);
  const QRect plot = PlotRect(index);
  // The chart's axes run along the plot's pixel edges.
  const double left = plot.left(), right = plot.left() + plot.width();
  const double top = plot.top(), bottom = plot.top() + plot.height();
  const QFontMetricsF metrics(font(), this);
  const double h = metrics.height();
  painter.save();
  painter.setFont(font());
  painter.setPen(Qt::black);
  const auto across = [&](double y, const QString &text) {
    painter.drawText(QRectF(left, y, right - left, h), Qt::AlignCenter | Qt::TextDontClip, text);
  };
  // Vertical titles read upwards; x is the left edge of the turned text.
  const auto upwards = [&](double x, const QString &text) {
    painter.save();
    // After the turn, the text's own x runs up the screen and its y to the right, so its box is as
    // wide as the plot is high.
    painter.translate(x, (top + bottom) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-(bottom - top) / 2, 0, bottom - top, h), Qt::AlignCenter | Qt::TextDontClip,
                     text);
    painter.restore();
  };
  const TAxisRoom topRoom = axisRoom(pane, pane.TopAxis);
  // The title room includes the gap. With the plot at 50, labels 18 and title 15, a text 12 high
  // stands from 17 to 29, three pixels above the labels' room.
  if (pane.TopAxis.Visible && !pane.TopAxis.Title.isEmpty())
    across(top - topRoom.labels - topRoom.title, pane.TopAxis.Title);
  // Drawing the pane placed its partial axes: their titles stand over their own share of the top.
  for (int i = 0; i < pane.CustomAxisCount(); ++i) {
    const TChartAxis &axis = *pane.CustomAxis(i);
    if (axis.Side != TChartAxisSide::Top || !axis.Visible || axis.Title.isEmpty())
      continue;
    const TAxisRoom room = axisRoom(pane, axis);
    painter.drawText(QRectF(axis.StartPx, top - room.labels - room.title, axis.EndPx - axis.StartPx, h),
                     Qt::AlignCenter | Qt::TextDontClip, axis.Title);
  }
  // Over every top axis, the partial ones too: they may stand higher than the pane's own.
  if (captionShown(pane))
    across(top - roomAbove(pane) - kTitleGap - h, pane.Name);
  const TAxisRoom bottomRoom = axisRoom(pane, pane.BottomAxis);
  // Below and to the right the text begins right after the gap, so kTitleGap is added instead of
  // the whole title room, which also counts the text's height.
  if (pane.BottomAxis.Visible && !pane.BottomAxis.Title.isEmpty())
    across(bottom + bottomRoom.labels + kTitleGap, pane.BottomAxis.Title);
  const TAxisRoom leftRoom = axisRoom(pane, pane.LeftAxis);
  if (pane.LeftAxis.Visible && !pane.LeftAxis.Title.isEmpty())
    upwards(left - leftRoom.labels - leftRoom.title, pane.LeftAxis.Title);
  const TAxisRoom rightRoom = axisRoom(pane, pane.RightAxis);
  if (pane.RightAxis.Visible && !pane.RightAxis.Title.isEmpty())
    upwards(right + rightRoom.labels + kTitleGap, pane.RightAxis.Title);
  painter.restore();
}

// Paints back to front. Bands across every plot go under the chart's own drawing; bands to a value
// wait until all panes are done, since they can cross several and a later pane would paint over
// them.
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
    drawTitles(painter, i);
  }
  if (PaneCount() > 0)
    for (const Band &band : m_bands) {
      if (band.toPane < 0 || band.toPane >= PaneCount())
        continue;
      const QRect target = PlotRect(band.toPane);
      const int left = PlotRect(0).left();
      // A value off the target's axis ends the band at the nearer edge of that plot.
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
    // A value outside the axis range hides the line rather than pinning it to the edge.
    if (x < plot.left() || x > plot.right())
      continue;
    painter.setPen(line.pen);
    painter.drawLine(x, plot.top(), x, plot.bottom());
  }
  if (m_separator > 0)
    for (int i = 1; i < PaneCount(); ++i) {
      // The middle of the gap before pane i: a pane starting at 210 after a gap of 10 has its
      // separator at 205.
      const int x = PaneRect(i).left() - m_gap / 2;
      painter.setPen(QPen(Qt::black, m_separator));
      painter.drawLine(x, 0, x, height());
    }
  for (const Cursor &cursor : m_cursors) {
    painter.setPen(QPen(cursor.color, 1, Qt::DashLine));
    // All plots share one vertical band, so a single y serves the full width.
    const int y = PixelOf(cursor.depth);
    painter.drawLine(0, y, width(), y);
  }
  // An upward drag gets no frame, because it will undo the zoom rather than choose depths.
  if (m_zoomDragging && m_zoomAt.y() > m_zoomFrom.y()) {
    const QRect plot = PlotRect(m_zoomPane);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(plot.left(), m_zoomFrom.y()), QPoint(plot.right(), m_zoomAt.y())));
  }
}

double TChartView::TargetTop() const
{
  // Once a glide has ended or been stopped its target may be out of date, so the shown range
  // answers.
  return m_glide && m_glide->state() == QAbstractAnimation::Running ? m_glideToTop : m_top;
}

double TChartView::TargetBottom() const
{
  return m_glide && m_glide->state() == QAbstractAnimation::Running ? m_glideToBottom : m_bottom;
}

void TChartView::ZoomTo(double top, double bottom)
{
  // Such ranges are ignored without a report.
  if (!(std::isfinite(top) && std::isfinite(bottom)) || top == bottom)
    return;
  // The way back is stored by the first zoom alone, so one undo reverses several. The target is
  // taken rather than the shown range because an undo may still be gliding, and m_top would then
  // record a place halfway.
  if (!m_zoomed) {
    m_unzoomedTop = TargetTop();
    m_unzoomedBottom = TargetBottom();
  }
  // The axis keeps pointing the way it did: depths down, levels up.
  const bool down = m_unzoomedTop < m_unzoomedBottom;
  // On levels from 120 to 80, a request for 90 to 110 is turned into 110 to 90.
  if ((top < bottom) != down)
    std::swap(top, bottom);
  m_zoomed = true;
  glideTo(top, bottom, false);
}

void TChartView::UndoZoom()
{
  if (!m_zoomed)
    return;
  // Cleared before the glide starts, so a zoom begun on the way back stores the unzoomed range
  // afresh.
  m_zoomed = false;
  glideTo(m_unzoomedTop, m_unzoomedBottom, true);
}

void TChartView::glideTo(double top, double bottom, bool undo)
{
  const auto arrived = [this, undo] {
    // The handler is looked up on arrival, so one set during the glide is the one called.
    if (const auto &report = undo ? OnUndoZoom : OnZoom)
      report();
  };
  // An animation stopped midway does not emit finished, so the replaced zoom goes unreported and
  // the new glide starts from what is shown now.
  if (m_glide)
    m_glide->stop();
  // Without animation the report comes before this call returns.
  if (m_zoomMs == 0) {
    applyRange(top, bottom);
    arrived();
    return;
  }
  m_glideFromTop = m_top;
  m_glideFromBottom = m_bottom;
  m_glideToTop = top;
  m_glideToBottom = bottom;
  m_glide = std::make_unique<QVariantAnimation>();
  m_glide->setStartValue(0.0);
  m_glide->setEndValue(1.0);
  m_glide->setDuration(m_zoomMs);
  m_glide->setEasingCurve(QEasingCurve::OutCubic);
  // The animation drives just a fraction t, applied to both ends alike: from 0 to 100 towards 20
  // to 60, t = 0.5 shows 10 to 80.
  QObject::connect(m_glide.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    const double t = value.toDouble();
    applyRange(m_glideFromTop + (m_glideToTop - m_glideFromTop) * t,
               m_glideFromBottom + (m_glideToBottom - m_glideFromBottom) * t);
  });
  QObject::connect(m_glide.get(), &QVariantAnimation::finished, this, [this, arrived] {
    // Sets the target itself, so no rounding of the interpolation stays in the final range.
    applyRange(m_glideToTop, m_glideToBottom);
    arrived();
  });
  m_glide->start();
}

void TChartView::wheelEvent(QWheelEvent *event)
{
  // The base class ignores the event, which lets a parent such as a scroll area use the wheel.
  if (!m_wheelPan || event->angleDelta().y() == 0) {
    QWidget::wheelEvent(event);
    return;
  }
  // A running glide would overwrite the panned range at its next step. The stored unzoomed range
  // is left alone, so UndoZoom still returns to it.
  if (m_glide)
    m_glide->stop();
  // A notch is 120; wheeling towards the user brings up what lies deeper.
  const double notches = -event->angleDelta().y() / 120.0;
  // For 100 to 200, one notch towards the user gives a shift of 10 and shows 110 to 210. On levels
  // the span is negative, so the same notch leads to lower levels.
  const double shift = (m_bottom - m_top) / 10.0 * notches;
  applyRange(m_top + shift, m_bottom + shift);
  event->accept();
  if (OnScroll)
    OnScroll();
}

// Looks for a cursor, then a value line, then a plot, and the first match takes the press. Cursors
// match by height alone, anywhere across the widget, because they are drawn over its full width.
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
  if (m_dragZoom && event->button() == Qt::LeftButton) {
    // Whether this is a click or a zoom is known at the release.
    m_zoomPane = pane;
    m_zoomFrom = m_zoomAt = at;
    m_zoomDragging = false;
    return;
  }
  // Without drag zoom, or with another button, the click is reported at the press.
  clickAt(pane, at);
}

// A bar takes the click only if OnBarClicked is set; otherwise a click on it goes to OnClick like
// one on the bare plot.
void TChartView::clickAt(int pane, QPoint at)
{
  if (const int bar = BarAt(pane, DepthAt(at.y())); bar >= 0 && OnBarClicked)
    OnBarClicked(pane, bar);
  else if (OnClick)
    OnClick(pane, ValueAt(pane, at.x()), DepthAt(at.y()));
}

void TChartView::mouseMoveEvent(QMouseEvent *event)
{
  const QPoint at = event->position().toPoint();
  if (m_zoomPane >= 0) {
    m_zoomAt = at;
    // Once a drag, it stays one, even if the pointer returns to its start. Both directions add up:
    // 2 across and 2 down make the 4 needed.
    m_zoomDragging = m_zoomDragging || (at - m_zoomFrom).manhattanLength() >= kDragPixels;
    update();
    return;
  }
  if (m_dragged >= 0)
    SetCursorDepth(m_dragged, DepthAt(at.y()));
  if (m_draggedLine >= 0) {
    Line &line = m_valueLines[std::size_t(m_draggedLine)];
    if (line.pane < 0 || line.pane >= PaneCount())
      return;
    const QRect plot = PlotRect(line.pane);
    // Holding x within the plot keeps the line in view however far the pointer strays.
    line.value = ValueAt(line.pane, std::clamp(at.x(), plot.left(), plot.right()));
    update();
    if (OnValueLineMoved)
      OnValueLineMoved(m_draggedLine, line.value);
  }
}

void TChartView::mouseReleaseEvent(QMouseEvent *event)
{
  m_dragged = -1;
  m_draggedLine = -1;
  if (m_zoomPane < 0)
    return;
  const int pane = m_zoomPane;
  const QPoint from = m_zoomFrom;
  const QPoint at = event->position().toPoint();
  // Measured once more, because the release may lie further off than the last move event.
  const bool dragged = m_zoomDragging || (at - from).manhattanLength() >= kDragPixels;
  // The drag is reset before any handler runs, so a handler that repaints or zooms finds none in
  // progress.
  m_zoomPane = -1;
  m_zoomDragging = false;
  update();
  if (!dragged) {
    // Reported where the button went down, so a slight wobble does not shift the click.
    clickAt(pane, from);
    return;
  }
  const QRect plot = PlotRect(pane);
  // A release below the plot zooms to its lower edge. A purely sideways drag ends at the starting
  // height and does nothing.
  const int y = std::clamp(at.y(), plot.top(), plot.bottom());
  if (y > from.y())
    ZoomTo(DepthAt(from.y()), DepthAt(y));
  else if (y < from.y())
    UndoZoom();
}

bool TChartView::event(QEvent *event)
{
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const int pane = paneAt(help->pos());
    // Off the plots paneAt gives -1 and so does BarAt, so Bars, which throws on a bad pane, is
    // asked only about a real one.
    const int bar = BarAt(pane, DepthAt(help->pos().y()));
    if (bar >= 0 && !Bars(pane)[std::size_t(bar)].hint.isEmpty())
      QToolTip::showText(help->globalPos(), Bars(pane)[std::size_t(bar)].hint, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
