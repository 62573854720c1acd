/*
 * Draws a record's curve as a small picture, either a large preview or a tile with captions. The
 * record's series passes through a thinning step, which cuts the cost of long records, into a
 * chart drawn at 600 by 256 and then scaled down. The tile adds a four-corner gradient behind the
 * picture: its upper corners follow the wave type, the lower right one the state of the analysis
 * and the lower left one the load errors. The large preview replaces the caller's image, while a
 * tile is painted into it.
 */
#include "Charts.h"
#include "SCData.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// Colours as the program's tables give them, $BBGGRR.
QColor bgr(unsigned value)
{
  // The lowest byte is red: 0xFFD0E0 gives red 0xE0, green 0xD0 and blue 0xFF.
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

constexpr int ChartWidth = 600;
constexpr int ChartHeight = 256;
// The plot area inside the margins, 514 pixels wide, which is also the number of columns the
// series is thinned to.
constexpr int PlotWidth = ChartWidth - 86;

// A record of tens of thousands of samples is drawn into a few hundred pixel columns, and stroking
// every sample of it holds up the main thread for as long as the record's analysis would. Past its
// first, lowest, highest and last sample a column shows nothing more, so only those are kept. Each
// column becomes a line of its own, from the last sample of the column before: the rasterizer's
// cost grows with the lines one path crosses on a scan line, and a dense record crosses them all.
void keepColumnExtremes(TChartSeries &series, double xMax, int columns)
{
  // Up to 2056 points at 514 columns are left alone. The negated test also turns away a NaN xMax,
  // by which the samples are divided below.
  if (series.Count() <= 4 * columns || !(xMax > 0.0) || !std::isfinite(xMax))
    return;
  // Taken out rather than copied: the series keeps only the few points put back.
  const std::vector<double> x = std::move(series.X), y = std::move(series.Y);
  const std::vector<char> null = std::move(series.Null);
  series.Clear();
  std::size_t previous = std::size_t(-1);
  const auto flush = [&](std::size_t from, std::size_t to) {
    if (from >= to)
      return;
    std::size_t lo = from, hi = from;
    for (std::size_t i = from; i < to; ++i) {
      if (y[i] < y[lo])
        lo = i;
      if (y[i] > y[hi])
        hi = i;
    }
    std::size_t last = previous;
    // Starting from the previous column's last sample joins the separate lines into an unbroken
    // curve.
    if (previous != std::size_t(-1))
      series.AddPoint(x[previous], y[previous], false);
    // Taking the earlier extreme first keeps the points in time order. Repeats are neighbours, so
    // comparing with the last index is enough: a steadily rising column yields just its two ends.
    for (std::size_t i : {from, std::min(lo, hi), std::max(lo, hi), to - 1})
      if (i != last)
        series.AddPoint(x[i], y[i], false), last = i;
    series.AddPoint(x[to - 1], y[to - 1], true);
    previous = to - 1;
  };
  std::size_t from = 0;
  long column = -1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // A gap closes the column, passes through unchanged and clears previous, so that no line is
    // drawn across it.
    if (null[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
      flush(from, i);
      series.AddPoint(x[i], y[i], null[i] != 0);
      previous = std::size_t(-1);
      from = i + 1;
      column = -1;
      continue;
    }
    // With xMax 1000 and 514 columns, x = 500 falls in column 257.
    const long c = long(std::floor(x[i] / xMax * columns));
    if (c != column) {
      flush(from, i);
      from = i;
      column = c;
    }
  }
  // No later column follows to flush the last one.
  flush(from, x.size());
}

QImage chartPicture(const TSCData &record, const TChartGradient &gradient)
{
  TChart chart;
  chart.Gradient = gradient;
  chart.AxisTitlesVisible = true;
  chart.ChartRect = QRect(0, 0, ChartWidth, ChartHeight);
  chart.BottomAxis.Title = QStringLiteral("Time [ms]");
  chart.LeftAxis.Title = QStringLiteral("Amplitude");
  chart.RightAxis.Visible = false;
  chart.TopAxis.Visible = false;
  TChartSeries *series = chart.AddSeries(&chart.BottomAxis, &chart.LeftAxis);
  series->Pen = QPen(Qt::red, 2);
  record.FillSeries(scDataAuto, series, 1000.0, 1.0);
  // Starting at 0 keeps the zero line within the amplitude axis.
  double xMax = 0.0, yMin = 0.0, yMax = 0.0;
  for (int i = 0; i < series->Count(); ++i) {
    const double x = series->X[std::size_t(i)], y = series->Y[std::size_t(i)];
    if (std::isfinite(x))
      xMax = std::max(xMax, x);
    if (std::isfinite(y)) {
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  // Runs after the limits are measured, since it needs xMax; the extremes survive it, so the
  // limits still hold.
  keepColumnExtremes(*series, xMax, PlotWidth);
  // An empty or flat record still needs axes of some length, so a span of 1 stands in.
  chart.BottomAxis.SetMinMax(0.0, xMax > 0.0 ? xMax : 1.0);
  chart.LeftAxis.SetMinMax(yMin, yMax > yMin ? yMax : yMin + 1.0);
  chart.LeftAxis.ValueFormat = QStringLiteral("0.00");
  chart.BottomAxis.ValueFormat = QStringLiteral("0");
  chart.LeftAxis.LabelFontSize = 12.0;
  chart.BottomAxis.LabelFontSize = 12.0;
  QImage picture(ChartWidth, ChartHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  chart.DrawInto(painter, QRect(70, 12, PlotWidth, ChartHeight - 60));
  return picture;
}

struct Corners {
  QColor topLeft, topRight;
};

Corners kindColours(const TSCData &r)
{
  switch (r.WaveType()) {
  case scwtUnknown:
    return {bgr(0xE0E0E0), bgr(0xE0E0E0)};
  case scwtS:
    if (r.ACI_XY == scACI_X)
      return {bgr(0xFFD0E0), bgr(0xFFF0E0)};
    if (r.ACI_XY == scACI_Y)
      return {bgr(0xFFF0E0), bgr(0xFFD0E0)};
    return {bgr(0xD8FFD8), bgr(0xD8FFD8)};
  case scwtP:
    return {bgr(0xFFEAEA), bgr(0xFFEAEA)};
  case scwtOther:
    break;
  }
  return {bgr(0xF0F0F0), bgr(0xF0F0F0)};
}

// The weights must be non-negative and add up to 1, which keeps each channel within 0 to 255.
QColor blend(const QColor &a, const QColor &b, const QColor &c, double wa, double wb, double wc)
{
  return QColor(int(std::lround(a.red() * wa + b.red() * wb + c.red() * wc)),
                int(std::lround(a.green() * wa + b.green() * wb + c.green() * wc)),
                int(std::lround(a.blue() * wa + b.blue() * wb + c.blue() * wc)));
}

} // namespace

void FillGradientRect(QImage &image, const QRect &rect, const QColor &topLeft, const QColor &topRight,
                      const QColor &bottomRight, const QColor &bottomLeft)
{
  // Only the visible part is painted, yet u and v are measured over the whole rect, so a tile cut
  // by the image edge keeps its colours.
  const QRect area = rect.intersected(image.rect());
  const double w = std::max(1, rect.width() - 1), h = std::max(1, rect.height() - 1);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const double v = (y - rect.top()) / h;
    for (int x = area.left(); x <= area.right(); ++x) {
      const double u = (x - rect.left()) / w;
      // The diagonal from top left to bottom right splits the rectangle into its two triangles.
      const QColor c = u >= v ? blend(topLeft, topRight, bottomRight, 1.0 - u, u - v, v)
                              : blend(topLeft, bottomLeft, bottomRight, 1.0 - v, v - u, u);
      image.setPixelColor(x, y, c);
    }
  }
}

void TSCData::DrawThumbnails(bool bigThumbnail, QImage &image, int position) const
{
  TChartGradient gradient;
  gradient.Visible = true;
  if (bigThumbnail) {
    gradient.DiagonalUp = true;
    gradient.StartColor = QGuiApplication::palette().color(QPalette::ToolTipBase);
    gradient.EndColor = bgr(0x00FF00);
    image = chartPicture(*this, gradient).scaled(300, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return;
  }
  gradient.StartColor = Qt::white;
  gradient.MidColor = bgr(0xC0DCC0);
  gradient.EndColor = bgr(0xE0E0E0);
  const QImage picture =
      chartPicture(*this, gradient).scaled(150, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

  const Corners kind = kindColours(*this);
  const QColor analysis = Spectrum.isEmpty()   ? bgr(0xF0FFF0)
                          : Filtered.isEmpty() ? bgr(0xE0E0E0)
                                               : bgr(0xD0FFD0);
  const QColor load = LoadErrors < 0 ? bgr(0x0000FF) : LoadErrors == 0 ? bgr(0xFFFFFF) : bgr(0xD0D0FF);
  const QRect tile(4, position, 158, 92);
  // As large as image, so that tile means the same place in both.
  QImage shade(image.size(), QImage::Format_ARGB32);
  shade.fill(Qt::transparent);
  FillGradientRect(shade, tile, kind.topLeft, kind.topRight, analysis, load);

  QPainter painter(&image);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(tile), 4.5, 4.5);
  painter.setClipPath(clip);
  painter.drawImage(tile.topLeft(), shade, tile);
  // The picture's 64 rows end at position + 76, where the file name begins.
  painter.drawImage(QPoint(8, position + 12), picture);
  painter.setPen(Qt::black);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(10);
  painter.setFont(font);
  painter.drawText(QRect(8, position, 150, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   ::GetIdentifier(this, 1.0, QStringLiteral("m"), false));
  painter.drawText(QRect(8, position + 76, 150, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QFileInfo(FFileName).fileName());
}
