/*
 * Paints line and point charts with QPainter and converts between axis values and pixels. DrawInto
 * drives the work: it stores the pixel ends of each axis, then paints background and titles,
 * grids, axes and series, calling the hooks in between. CalcPos and ValueAt rely on those stored
 * ends, so they follow the plot rectangle of the latest draw. Grid lines, ticks and labels all
 * start from TickValues and series use the same CalcPos, which keeps them aligned. A series also
 * tracks whether its Y values arrive in order, so that drawing can go straight to the visible
 * part.
 */
#include "Charts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace
{

// A step of 1, 2 or 5 times a power of ten near range / 8.
double niceStep(double range)
{
  // An empty, NaN or infinite range has no logarithm to work with; 1 keeps the callers' divisions
  // by the step valid.
  if (!(range > 0) || !std::isfinite(range))
    return 1.0;
  const double raw = range / 8.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  // A range of 100 gives raw 12.5, power 10 and fraction 1.25, hence a step of 20. A fraction
  // above 5 moves on to the next power of ten: a range of 50 gives 6.25 and a step of 10.
  const double nice = fraction <= 1.0 ? 1.0 : fraction <= 2.0 ? 2.0 : fraction <= 5.0 ? 5.0 : 10.0;
  return nice * power;
}

// A factor applied to the maximum, not a count of decades: a maximum of 1000 makes the axis start
// at 0.1.
constexpr double kLogDecadesBelowMaximum = 1e-4;

// The drawn range in the axis's own measure (decades on a logarithmic axis); values of 0 or below
// on a logarithmic axis are taken as its start.
double axisValue(const TChartAxis &axis, double value)
{
  if (!axis.Logarithmic)
    return value;
  if (value > 0)
    return std::log10(value);
  const double start = axis.DrawnMinimum();
  // NaN when neither end of the axis is positive; CalcPos then sees a range that is not finite and
  // falls back to the axis start.
  return start > 0 ? std::log10(start) : NAN;
}

} // namespace

// Reads from the format only the decimals after the point and whether the integer part is grouped;
// number of digits before the point is ignored. NaN gives an empty text.
QString FormatAxisValue(const QString &format, double value)
{
  if (std::isnan(value))
    return {};
  const int point = int(format.indexOf(u'.'));
  // A '0' after the point is a decimal always written, a '#' one written only when it is not a
  // trailing zero.
  int decimals = 0, required = 0;
  if (point >= 0)
    for (int i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i) {
      ++decimals;
      // The last '0' decides, so any '#' before it counts as required too: "0.#0" always writes
      // two decimals.
      if (format[i] == u'0')
        required = decimals;
    }
  const bool grouped = format.left(point < 0 ? format.size() : point).contains(u' ') ||
                       format.left(point < 0 ? format.size() : point).contains(u',');
  QString text = QString::number(value, 'f', decimals);
  if (decimals > required) {
    const qsizetype dot = text.indexOf(u'.');
    qsizetype end = text.size();
    // With "0.0#", 2.50 becomes 2.5 and 3.00 stops at 3.0, because one decimal is required.
    while (end > dot + 1 + required && text[end - 1] == u'0')
      --end;
    if (end == dot + 1)
      --end; // no decimal left: no point either
    text.truncate(end);
  }
  // True when the text is nothing but the minus, zeros and perhaps a point. For -0.04 at one
  // decimal, two zeros, one point and one minus make up all 4 characters, so the sign goes.
  if (text.startsWith(u'-') && text.count(u'0') + (text.contains(u'.') ? 1 : 0) + 1 == text.size())
    text.remove(0, 1); // "-0.0"
  if (!grouped)
    return text;
  // The sign is set aside so that -123 does not turn into "- 123" when the groups are counted.
  const bool negative = text.startsWith(u'-');
  if (negative)
    text.remove(0, 1);
  int integerEnd = int(text.indexOf(u'.'));
  if (integerEnd < 0)
    integerEnd = int(text.size());
  // Works from right to left, so an inserted space does not shift the positions still to come:
  // 1234567.5 gets spaces at 4 and then 1, giving 1 234 567.5. The separator is a space even if
  // the format has a comma.
  for (int i = integerEnd - 3; i > 0; i -= 3)
    text.insert(i, u' ');
  return negative ? u'-' + text : text;
}

// Axis ----------------------------------------------------------------------------------------------

double TChartAxis::DrawnMinimum() const
{
  // A logarithmic axis cannot start at 0 or below, so a start is derived from the maximum. If the
  // maximum is not positive either, Minimum is returned as it is and callers must cope with that.
  return Logarithmic && !(Minimum > 0) && Maximum > 0 ? Maximum * kLogDecadesBelowMaximum : Minimum;
}

// Below 1 on a logarithmic axis a fixed format would round small decades to zero, so decimals are
// added when the format has too few. With format "0.0", the value 0.001 needs 3 and is written
// with "0.000".
QString TChartAxis::LabelText(double value) const
{
  if (!Logarithmic || !(value > 0) || value >= 1)
    return FormatAxisValue(ValueFormat, value);
  // The small subtraction keeps a logarithm that comes out a trace above a whole number from
  // asking for one decimal too many.
  const int needed = int(std::ceil(-std::log10(value) - 1e-9));
  const int point = int(ValueFormat.indexOf(u'.'));
  int decimals = 0;
  if (point >= 0)
    while (point + 1 + decimals < ValueFormat.size() &&
           (ValueFormat[point + 1 + decimals] == u'0' || ValueFormat[point + 1 + decimals] == u'#'))
      ++decimals;
  if (decimals >= needed)
    return FormatAxisValue(ValueFormat, value);
  // The integer part of the format is kept, so its grouping still applies.
  const QString integer = point >= 0 ? ValueFormat.left(point) : ValueFormat;
  return FormatAxisValue(integer + u'.' + QString(needed, u'0'), value);
}

// Values outside the range are not clamped and give pixels beyond the axis ends; drawSeries does
// its own clamping. NaN in gives NaN out.
double TChartAxis::CalcPos(double value) const
{
  if (std::isnan(value))
    return NAN;
  const double lo = axisValue(*this, DrawnMinimum());
  const double hi = axisValue(*this, Maximum);
  const double v = axisValue(*this, value);
  const double range = hi - lo;
  // A zero range would divide by zero, and a NaN or infinite one has no scale. Every value then
  // lands on one end, the left of a horizontal axis or the bottom of a vertical one.
  if (!(range != 0) || !std::isfinite(range))
    return Horizontal() ? StartPx : EndPx;
  // On a vertical axis from 0 to 10 with EndPx 300 and LengthPx() 200, the value 2.5 gives 0.25
  // and lands at 300 - 50 = 250.
  const double fraction = (v - lo) / range;
  // Horizontal axes grow to the right, vertical ones upwards; inverted ones the other way.
  if (Horizontal())
    return Inverted ? EndPx - fraction * LengthPx() : StartPx + fraction * LengthPx();
  return Inverted ? StartPx + fraction * LengthPx() : EndPx - fraction * LengthPx();
}

// Inverse of CalcPos, and its direction rules must change together with those there. Pixels
// outside the axis are extrapolated.
double TChartAxis::ValueAt(double px) const
{
  const double lo = axisValue(*this, DrawnMinimum());
  const double hi = axisValue(*this, Maximum);
  const double length = LengthPx();
  if (length == 0 || !std::isfinite(hi - lo))
    return DrawnMinimum();
  double fraction = (px - StartPx) / length;
  // CalcPos counts from EndPx in exactly two cases, horizontal and inverted or vertical and not
  // inverted; both make this comparison true.
  if (Horizontal() == Inverted)
    fraction = 1.0 - fraction;
  const double v = lo + fraction * (hi - lo);
  return Logarithmic ? std::pow(10.0, v) : v;
}

// Both ends belong to the range, Minimum and Maximum may be swapped, and NaN is never inside.
bool TChartAxis::InRange(double value) const
{
  const double lo = std::min(Minimum, Maximum);
  const double hi = std::max(Minimum, Maximum);
  return value >= lo && value <= hi;
}

double TChartAxis::EffectiveIncrement() const
{
  if (Increment > 0)
    return Increment;
  return niceStep(std::fabs(Maximum - Minimum));
}

// Gives the ticks in ascending order even when Minimum and Maximum are swapped. The list is empty
// for ends that are not finite, for a logarithmic axis without positive values and for too many
// steps.
std::vector<double> TChartAxis::TickValues() const
{
  std::vector<double> ticks;
  const double lo = std::min(Minimum, Maximum);
  const double hi = std::max(Minimum, Maximum);
  if (!std::isfinite(lo) || !std::isfinite(hi))
    return ticks;
  if (Logarithmic) {
    if (hi <= 0)
      return ticks;
    const double start = lo > 0 ? lo : hi * kLogDecadesBelowMaximum;
    // Starts at the first power of ten not below the start: 0.5 leads to 1, while 0.1 stays 0.1,
    // since the tolerance absorbs rounding in the logarithm.
    double v = std::pow(10.0, std::ceil(std::log10(start) - 1e-9));
    for (; v <= hi * (1 + 1e-12) && ticks.size() < 1000; v *= 10)
      ticks.push_back(v);
    return ticks;
  }
  const double step = EffectiveIncrement();
  // Too many labels would only blacken the axis.
  if ((hi - lo) / step > 2000)
    return ticks;
  // The first multiple of the step inside the range: with lo 3 and step 5 it is 5. The tolerance
  // keeps a lo that is itself a multiple from being skipped through rounding.
  double v = std::ceil(lo / step - 1e-9) * step;
  // Repeated addition gathers rounding errors, so the upper end is compared with a tolerance and a
  // value that should be zero is stored as exactly 0.
  for (; v <= hi + step * 1e-9; v += step)
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  return ticks;
}

// Series --------------------------------------------------------------------------------------------

void TChartSeries::AddPoint(double x, double y, bool isNull)
{
  // A differing size means that Y was filled other than through AddPoint, so its order is unknown.
  // That or a NaN drops both flags until Clear, as they can only be lowered here.
  if (m_tracked != Y.size() || std::isnan(y)) {
    m_rising = m_falling = false;
  } else if (!Y.empty()) {
    // Equal neighbours keep both flags, so a constant series counts as rising and falling.
    m_rising = m_rising && y >= Y.back();
    m_falling = m_falling && y <= Y.back();
  }
  X.push_back(x);
  Y.push_back(y);
  Null.push_back(isNull ? 1 : 0);
  ++m_tracked;
}

void TChartSeries::Clear()
{
  X.clear();
  Y.clear();
  Null.clear();
  m_tracked = 0;
  // An empty series is in order both ways; the points added later decide.
  m_rising = m_falling = true;
}

// Returns a half-open index range of the points with lo <= Y <= hi, found by binary search. With
// rising values 1, 3, 5, 7 and limits 3 and 6 it is {1, 3}. Without a known order it returns all
// points, so callers must still test each one. Expects lo not above hi.
std::pair<std::size_t, std::size_t> TChartSeries::IndicesWithin(double lo, double hi) const
{
  const std::size_t n = Y.size();
  if (m_tracked != n || X.size() != n || Null.size() != n || !(m_rising || m_falling) || std::isnan(lo) ||
      std::isnan(hi))
    return {0, n};
  const auto first = m_rising ? std::partition_point(Y.begin(), Y.end(), [lo](double y) { return y < lo; })
                              : std::partition_point(Y.begin(), Y.end(), [hi](double y) { return y > hi; });
  const auto last = m_rising ? std::partition_point(first, Y.end(), [hi](double y) { return y <= hi; })
                             : std::partition_point(first, Y.end(), [lo](double y) { return y >= lo; });
  return {std::size_t(first - Y.begin()), std::size_t(last - Y.begin())};
}

// Chart ---------------------------------------------------------------------------------------------

TChart::TChart()
{
  // Each grid spans the whole plot, so a grid on these axes would lie over that of the opposite
  // axis.
  TopAxis.GridVisible = false;
  RightAxis.GridVisible = false;
}

TChartAxis *TChart::Axis(TChartAxisSide side)
{
  switch (side) {
  case TChartAxisSide::Left:
    return &LeftAxis;
  case TChartAxisSide::Right:
    return &RightAxis;
  case TChartAxisSide::Top:
    return &TopAxis;
  case TChartAxisSide::Bottom:
    return &BottomAxis;
  }
  return nullptr;
}

// A side other than Bottom is taken as Top. The percentages are shares of the plot width, turned
// into pixels by DrawInto. The chart owns the axis; the returned pointer stays valid until
// ClearCustomAxes, also when more axes are added.
TChartAxis *TChart::AddHorizontalAxis(TChartAxisSide side, double startPercent, double endPercent)
{
  auto axis = std::make_unique<TChartAxis>(side == TChartAxisSide::Bottom ? TChartAxisSide::Bottom
                                                                          : TChartAxisSide::Top);
  axis->StartPosition = startPercent;
  axis->EndPosition = endPercent;
  m_customAxes.push_back(std::move(axis));
  return m_customAxes.back().get();
}

void TChart::ClearCustomAxes()
{
  // Series hold plain pointers to their axes, so those on a custom axis must go before the axes
  // do. Pointers to them from AddSeries become invalid too.
  std::erase_if(m_series, [this](const std::unique_ptr<TChartSeries> &series) {
    for (const auto &axis : m_customAxes)
      if (series->HorizAxis == axis.get())
        return true;
    return false;
  });
  m_customAxes.clear();
}

// The chart owns the series, and series are drawn in the order they were added, later ones on top.
TChartSeries *TChart::AddSeries(TChartAxis *horizontal, TChartAxis *vertical)
{
  m_series.push_back(std::make_unique<TChartSeries>(horizontal, vertical));
  return m_series.back().get();
}

QFont TChart::ScaledFont(const QString &family, double points, bool bold, bool italic) const
{
  QFont font(family);
  // A pixel size makes the text independent of the paint device's own resolution: 9 points at a
  // FontDpi of 96 give 12 pixels. At least 1, since QFont refuses a pixel size of zero.
  font.setPixelSize(std::max(1, int(std::lround(points * FontDpi / 72.0))));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

double TChart::UseWindowFont(const QFont &font, double dpi)
{
  // A font specified in pixels reports no point size, so it is converted back: 12 pixels at 96 dpi
  // are 9 points.
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pixelSize() * 72.0 / dpi;
  ScaleFonts(dpi);
  for (TChartAxis *axis : {&LeftAxis, &RightAxis, &TopAxis, &BottomAxis}) {
    axis->LabelFontName = font.family();
    axis->LabelFontSize = points;
  }
  return points;
}

QFont TChart::AxisFont(const TChartAxis &axis) const
{
  return ScaledFont(axis.LabelFontName, axis.LabelFontSize);
}

void TChart::DrawInto(QPainter &painter, const QRect &plotRect)
{
  m_plotRect = plotRect;
  // Pixel edges of the plot: the axes run along them.
  const double left = plotRect.left();
  // QRect::right() is one less than left plus width, so the outer edge is computed: left 10 and
  // width 100 give 110, not 109.
  const double right = plotRect.left() + plotRect.width();
  const double top = plotRect.top();
  const double bottom = plotRect.top() + plotRect.height();
  for (TChartAxis *axis : {&TopAxis, &BottomAxis}) {
    axis->StartPx = left;
    axis->EndPx = right;
  }
  for (const auto &axis : m_customAxes) {
    // With a plot from 100 to 500, an axis from 25 to 50 percent runs from 200 to 300.
    axis->StartPx = left + (right - left) * axis->StartPosition / 100.0;
    axis->EndPx = left + (right - left) * axis->EndPosition / 100.0;
  }
  for (TChartAxis *axis : {&LeftAxis, &RightAxis}) {
    axis->StartPx = top;
    axis->EndPx = bottom;
  }

  painter.save();
  drawBackAndTitles(painter);
  if (OnBeforeDrawAxes)
    OnBeforeDrawAxes(*this, painter);
  std::vector<TChartAxis *> axes{&LeftAxis, &RightAxis, &TopAxis, &BottomAxis};
  for (const auto &axis : m_customAxes)
    axes.push_back(axis.get());
  // All grids are drawn before the first axis, so no grid line crosses an axis line, tick or
  // label.
  for (TChartAxis *axis : axes)
    if (axis->Visible && axis->GridVisible)
      drawGrid(painter, *axis);
  for (TChartAxis *axis : axes)
    if (axis->Visible)
      drawAxis(painter, *axis);
  if (OnBeforeDrawSeries)
    OnBeforeDrawSeries(*this, painter);
  for (auto &series : m_series)
    drawSeries(painter, *series);
  if (OnAfterDraw)
    OnAfterDraw(*this, painter);
  // Pairs with the save above, so painter settings changed by the hooks do not reach the caller.
  // Between the two, a hook's changes carry over to what is drawn next.
  painter.restore();
}

void TChart::drawBackAndTitles(QPainter &painter)
{
  if (!Gradient.Visible && Title.isEmpty() && !AxisTitlesVisible)
    return;
  const QRect area = ChartRect.isEmpty() ? painter.window() : ChartRect;
  painter.save();
  if (Gradient.Visible) {
    // Position 0 of the gradient is at the bottom, so StartColor is the lower colour and EndColor
    // the upper one.
    QLinearGradient g(Gradient.DiagonalUp ? QPointF(area.bottomLeft()) : QPointF(area.left(), area.bottom()),
                      Gradient.DiagonalUp ? QPointF(area.topRight()) : QPointF(area.left(), area.top()));
    g.setColorAt(0.0, Gradient.StartColor);
    if (Gradient.MidColor.isValid())
      g.setColorAt(0.5, Gradient.MidColor);
    g.setColorAt(1.0, Gradient.EndColor);
    painter.fillRect(area, g);
  }
  painter.setPen(Qt::black);
  if (!Title.isEmpty()) {
    painter.setFont(ScaledFont(QStringLiteral("Arial"), TitleFontSize, true));
    // The title is centred in the strip between the top of the chart area and the plot.
    painter.drawText(QRect(area.left(), area.top(), area.width(), m_plotRect.top() - area.top()),
                     Qt::AlignCenter, Title);
  }
  if (AxisTitlesVisible) {
    for (TChartAxis *axis : {&LeftAxis, &RightAxis, &TopAxis, &BottomAxis}) {
      if (!axis->Visible || axis->Title.isEmpty())
        continue;
      painter.setFont(AxisFont(*axis));
      const int h = painter.fontMetrics().height();
      switch (axis->Side) {
      case TChartAxisSide::Bottom:
        painter.drawText(QRect(m_plotRect.left(), area.bottom() - h, m_plotRect.width(), h), Qt::AlignCenter,
                         axis->Title);
        break;
      case TChartAxisSide::Top:
        painter.drawText(QRect(m_plotRect.left(), area.top(), m_plotRect.width(), h), Qt::AlignCenter,
                         axis->Title);
        break;
      case TChartAxisSide::Left:
      case TChartAxisSide::Right: {
        painter.save();
        const double x = axis->Side == TChartAxisSide::Left ? area.left() : area.right() - h;
        // The origin moves to the lower end of the plot before the turn, so that local x runs up
        // the plot and local y to the right. The text box is therefore as wide as the plot is
        // high.
        painter.translate(x, m_plotRect.top() + m_plotRect.height());
        painter.rotate(-90.0);
        painter.drawText(QRect(0, 0, m_plotRect.height(), h), Qt::AlignCenter, axis->Title);
        painter.restore();
        break;
      }
      }
    }
  }
  painter.restore();
}

void TChart::drawGrid(QPainter &painter, TChartAxis &axis)
{
  painter.save();
  painter.setPen(axis.GridPen);
  for (double v : axis.TickValues()) {
    const double p = axis.CalcPos(v);
    if (axis.Horizontal())
      painter.drawLine(QLineF(p, m_plotRect.top(), p, m_plotRect.top() + m_plotRect.height()));
    else
      painter.drawLine(QLineF(m_plotRect.left(), p, m_plotRect.left() + m_plotRect.width(), p));
  }
  painter.restore();
}

void TChart::drawAxis(QPainter &painter, TChartAxis &axis)
{
  painter.save();
  const double left = m_plotRect.left();
  const double right = m_plotRect.left() + m_plotRect.width();
  const double top = m_plotRect.top();
  const double bottom = m_plotRect.top() + m_plotRect.height();
  // The edge the axis runs along and the outward direction of its ticks.
  double edge = 0;
  int outward = 1;
  switch (axis.Side) {
  case TChartAxisSide::Left:
    edge = left;
    outward = -1;
    break;
  case TChartAxisSide::Right:
    edge = right;
    break;
  case TChartAxisSide::Top:
    edge = top;
    outward = -1;
    break;
  case TChartAxisSide::Bottom:
    edge = bottom;
    break;
  }
  // Takes distances from the edge, positive meaning away from the plot, so ticks need no case for
  // each side.
  auto line = [&](double along, double from, double to) {
    if (axis.Horizontal())
      painter.drawLine(QLineF(along, edge + outward * from, along, edge + outward * to));
    else
      painter.drawLine(QLineF(edge + outward * from, along, edge + outward * to, along));
  };

  if (axis.AxisPen.style() != Qt::NoPen) {
    painter.setPen(axis.AxisPen);
    if (axis.Horizontal())
      painter.drawLine(QLineF(axis.StartPx, edge, axis.EndPx, edge));
    else
      painter.drawLine(QLineF(edge, top, edge, bottom));
  }
  const std::vector<double> ticks = axis.TickValues();
  if (axis.MinorTickLength > 0 && axis.MinorTickCount > 0 && !axis.Logarithmic && ticks.size() < 2000) {
    painter.setPen(axis.MinorTickPen);
    // Four minor ticks in an increment of 10 divide it into five steps of 2.
    const double step = axis.EffectiveIncrement() / (axis.MinorTickCount + 1);
    const double lo = std::min(axis.Minimum, axis.Maximum);
    const double hi = std::max(axis.Minimum, axis.Maximum);
    // Starts one increment before the first tick to fill the stretch in front of it. With a range
    // from 3, increment 5 and four minor ticks it starts at 0, and the test in the loop drops 0 to
    // 2.
    double first = ticks.empty() ? lo : ticks.front() - axis.EffectiveIncrement();
    for (double v = first; v <= hi + step * 1e-9; v += step)
      if (v >= lo - step * 1e-9)
        line(axis.CalcPos(v), 0, axis.MinorTickLength);
  }
  if (axis.TickLength > 0) {
    painter.setPen(axis.TickPen);
    for (double v : ticks)
      line(axis.CalcPos(v), 0, axis.TickLength);
  }
  if (axis.LabelsVisible) {
    painter.setFont(AxisFont(axis));
    painter.setPen(axis.LabelColor);
    // Measured for the painter's device, so that label widths match what is drawn there.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double gap = std::max(axis.TickLength, 0) + std::max(1.0, metrics.height() / 6);
    QRectF previous;
    for (double v : ticks) {
      QString text = axis.LabelText(v);
      if (OnGetAxisLabel)
        OnGetAxisLabel(*this, axis, v, text);
      // A hook can suppress a label by blanking its text. Such a label takes no room in the
      // overlap test.
      if (text.trimmed().isEmpty())
        continue;
      const double p = axis.CalcPos(v);
      const double w = metrics.horizontalAdvance(text);
      const double h = metrics.height();
      QRectF box;
      switch (axis.Side) {
      case TChartAxisSide::Left:
        box = QRectF(edge - gap - w, p - h / 2, w, h);
        break;
      case TChartAxisSide::Right:
        box = QRectF(edge + gap, p - h / 2, w, h);
        break;
      case TChartAxisSide::Top:
        box = QRectF(p - w / 2, edge - gap - h, w, h);
        break;
      case TChartAxisSide::Bottom:
        box = QRectF(p - w / 2, edge + gap, w, h);
        break;
      }
      const double room = metrics.height() / 3;
      // The last label drawn is widened by a third of the line height on each side, and by a
      // twelfth above and below; one that touches this is left out. A skipped label does not
      // become previous, so the next is compared with the last visible one.
      if (!axis.LabelsMayOverlap && !previous.isNull() &&
          previous.adjusted(-room, -room / 4, room, room / 4).intersects(box))
        continue;
      previous = box;
      painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    }
  }
  painter.restore();
}

void TChart::drawSeries(QPainter &painter, TChartSeries &series)
{
  // Called before the checks below, so the hook also runs for a series without points or axes.
  if (series.OnBeforeDrawValues)
    series.OnBeforeDrawValues(*this, series, painter);
  TChartAxis *h = series.HorizAxis;
  TChartAxis *v = series.VertAxis;
  if (!h || !v || series.X.empty())
    return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  QRect clip = m_plotRect;
  // Widens the clip sideways only; above and below, the plot still cuts the lines.
  if (!ClipPoints)
    clip.adjust(-100000, 0, 100000, 0);
  // One extra pixel on each side makes room for points that ClampOutside places just past the
  // ends.
  painter.setClipRect(clip.adjusted(-1, 0, 1, 0));

  const double lo = std::min(v->Minimum, v->Maximum);
  const double hi = std::max(v->Minimum, v->Maximum);
  // Beyond the horizontal axis a value is drawn one pixel past its end; linear or logarithmic, the
  // pixel is the same.
  const double firstPx = std::min(h->StartPx, h->EndPx) - 1;
  const double lastPx = std::max(h->StartPx, h->EndPx) + 1;
  auto pointAt = [&](std::size_t i) {
    double x = h->CalcPos(series.X[i]);
    if (series.ClampOutside)
      x = std::clamp(x, firstPx, lastPx);
    return QPointF(x, v->CalcPos(series.Y[i]));
  };
  // A logarithmic axis has no place for 0 or below: such values are gaps, as missing ones are.
  auto usable = [&](std::size_t i) {
    const double x = series.X[i], y = series.Y[i];
    return !series.Null[i] && !std::isnan(x) && !std::isnan(y) && (!h->Logarithmic || x > 0) &&
           (!v->Logarithmic || y > 0);
  };
  const std::pair<std::size_t, std::size_t> within = series.IndicesWithin(lo, hi);

  if (series.LineVisible && series.Pen.style() != Qt::NoPen) {
    painter.setPen(series.Pen);
    painter.setBrush(Qt::NoBrush);
    constexpr double kMinStep = 1.0 / 3.0;
    QPolygonF run;
    QPointF skipped;
    bool pending = false;
    // Ends the current run: adds the last skipped point, so that the line reaches its true end,
    // then draws and empties it.
    auto flush = [&] {
      if (pending)
        run << skipped;
      pending = false;
      // Long runs go in pieces: the rasterizer's cost grows faster than the length of one path.
      constexpr qsizetype kPiece = 256;
      // Each piece repeats the last point of the one before, so the line has no gaps: 600 points
      // go out as 0 to 256, 256 to 512 and 512 to 599.
      for (qsizetype start = 0; start + 1 < run.size(); start += kPiece)
        painter.drawPolyline(run.constData() + start, int(std::min(kPiece + 1, run.size() - start)));
      run.clear();
    };
    // Outside these indices no line touches lo..hi.
    const std::size_t n = series.X.size();
    const std::size_t to = std::min(n - 1, within.second);
    for (std::size_t i = std::max<std::size_t>(1, within.first); i <= to; ++i) {
      // Tests the line, not its ends: with limits 5 and 10, a line from 2 to 20 has no end inside
      // but crosses the range and is drawn.
      const bool drawn = usable(i - 1) && usable(i) && std::max(series.Y[i - 1], series.Y[i]) >= lo &&
                         std::min(series.Y[i - 1], series.Y[i]) <= hi;
      if (!drawn) {
        flush();
        continue;
      }
      if (run.isEmpty()) {
        run << pointAt(i - 1);
        pending = false;
      }
      // Points closer than a third of a pixel to the last one kept change no pixel; dropping them
      // keeps dense logs fast to draw and small in PDF files. The last point of a run always stays.
      const QPointF p = pointAt(i);
      const QPointF d = p - run.back();
      // Measured from the last kept point, not the last skipped one, so small steps add up: at 0.2
      // pixels each, the first is skipped and the second, 0.4 away, is kept.
      if (d.x() * d.x() + d.y() * d.y() < kMinStep * kMinStep) {
        skipped = p;
        pending = true;
        continue;
      }
      run << p;
      pending = false;
    }
    flush();
  }
  if (series.PointStyle != TChartPointStyle::None && series.PointSize > 0) {
    painter.setPen(series.PointOutlineVisible ? series.PointOutlinePen : QPen(Qt::NoPen));
    painter.setBrush(series.PointColor);
    const double s = series.PointSize;
    for (std::size_t i = within.first; i < within.second; ++i) {
      // Still needed within the index range, as IndicesWithin returns all points when the order is
      // unknown.
      if (!usable(i) || series.Y[i] < lo || series.Y[i] > hi)
        continue;
      const QPointF c = pointAt(i);
      switch (series.PointStyle) {
      case TChartPointStyle::Circle:
        painter.drawEllipse(c, s, s);
        break;
      case TChartPointStyle::Triangle:
        painter.drawPolygon(QPolygonF{{c.x(), c.y() - s}, {c.x() + s, c.y() + s}, {c.x() - s, c.y() + s}});
        break;
      case TChartPointStyle::DownTriangle:
        painter.drawPolygon(QPolygonF{{c.x(), c.y() + s}, {c.x() + s, c.y() - s}, {c.x() - s, c.y() - s}});
        break;
      case TChartPointStyle::Diamond:
        painter.drawPolygon(
            QPolygonF{{c.x(), c.y() - s}, {c.x() + s, c.y()}, {c.x(), c.y() + s}, {c.x() - s, c.y()}});
        break;
      case TChartPointStyle::Cross:
      case TChartPointStyle::Star:
        // These marks consist of lines alone, so they take the outline pen even when
        // PointOutlineVisible is off; without a pen nothing would show.
        painter.setPen(series.PointOutlinePen);
        painter.drawLine(QLineF(c.x() - s, c.y(), c.x() + s, c.y()));
        painter.drawLine(QLineF(c.x(), c.y() - s, c.x(), c.y() + s));
        if (series.PointStyle == TChartPointStyle::Cross)
          break;
        // A star is the upright cross plus the diagonal one drawn next.
        [[fallthrough]];
      case TChartPointStyle::DiagCross:
        painter.setPen(series.PointOutlinePen);
        painter.drawLine(QLineF(c.x() - s, c.y() - s, c.x() + s, c.y() + s));
        painter.drawLine(QLineF(c.x() - s, c.y() + s, c.x() + s, c.y() - s));
        break;
      default:
        painter.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        break;
      }
    }
  }
  painter.restore();
}
