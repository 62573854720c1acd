// Build-time tool: draws the picture of every classification chart ("METODA" + method number) that
// the cloud, trace and layer-division windows show behind their points. The zones are painted from
// the methods' own chart lookup, so a reading lands in the zone the classification gives it; the
// plotting area lies between each method's Offset and EndPoint pixels.
//
//   render_chart_pictures <output folder>
#include "Classification.h"
#include "ListaKlasyfikacji.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace
{

struct PictureSize {
  int number, width, height;
};
// The sizes the methods' Offset and EndPoint pixels refer to.
constexpr PictureSize kSizes[] = {{1, 504, 478}, {2, 505, 479}, {3, 499, 477}, {4, 502, 478}, {5, 636, 471},
                                  {6, 702, 478}, {7, 492, 427}, {8, 489, 452}, {9, 554, 478}, {10, 621, 578}};

// A channel without an entry here is captioned with its bare number.
QString axisCaption(int channel)
{
  static const std::map<int, const char *> captions = {{1, "qc [MPa]"},    {15, "Rf [%]"},   {17, "qt [MPa]"},
                                                       {22, "Qt [-]"},     {23, "Fr [%]"},   {24, "Bq [-]"},
                                                       {25, "Rf(qc) [%]"}, {82, "qc/pa [-]"}};
  const auto it = captions.find(channel);
  return it == captions.end() ? QString::number(channel) : QString::fromLatin1(it->second);
}

// Turns a position of 0..1 along an axis into a reading. On a logarithmic axis equal distances are
// equal ratios: halfway between 0.1 and 10 lies 1, not 5.05. Both limits must be above 0 there.
double valueAt(double fraction, double min, double max, TAxisScale scale)
{
  if (scale == axLog)
    return std::pow(10.0, std::log10(min) + fraction * (std::log10(max) - std::log10(min)));
  return min + fraction * (max - min);
}

// The inverse of valueAt: on a logarithmic axis from 0.1 to 10 the value 1 gives 0.5. The ticks go
// through it, so they match the zones painted through valueAt.
double fractionOf(double value, double min, double max, TAxisScale scale)
{
  if (scale == axLog)
    return (std::log10(value) - std::log10(min)) / (std::log10(max) - std::log10(min));
  return (value - min) / (max - min);
}

// Tick values of an axis: the decades (and 2, 5 between) of a logarithmic one, round steps else.
std::vector<double> ticks(double min, double max, TAxisScale scale)
{
  std::vector<double> values;
  if (scale == axLog) {
    // Starts at the decade at or below min, so the 2 and 5 of a decade begun before the axis are
    // still found. The small tolerances keep an end tick that rounding has pushed just past its
    // limit. From 0.1 to 10 this gives 0.1, 0.2, 0.5, 1, 2, 5 and 10.
    for (double decade = std::pow(10.0, std::floor(std::log10(min))); decade <= max * 1.0001; decade *= 10)
      for (double m : {1.0, 2.0, 5.0})
        if (decade * m >= min * 0.9999 && decade * m <= max * 1.0001)
          values.push_back(decade * m);
    return values;
  }
  const double span = max - min;
  // The power of ten at or below the span, halved up to twice, splits the axis into at least 4 and
  // fewer than 10 steps. A span of 10 goes from 10 to 5 to 2.5 and gives ticks at 0, 2.5, 5, 7.5
  // and 10; a span of 8 keeps step 1.
  double step = std::pow(10.0, std::floor(std::log10(span)));
  if (span / step < 4)
    step /= 2;
  if (span / step < 4)
    step /= 2;
  // The first tick is the first multiple of step not below min. Adding up steps can leave a tiny
  // remainder instead of zero, which would be printed as a long number, so it is set to 0.
  for (double v = std::ceil(min / step - 1e-9) * step; v <= max + step * 1e-6; v += step)
    values.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
  return values;
}

QColor zoneColor(int zone)
{
  static const QColor colors[] = {{255, 255, 255}, {255, 214, 170}, {214, 234, 200}, {200, 220, 245},
                                  {250, 240, 180}, {235, 205, 235}, {200, 240, 235}, {245, 200, 200},
                                  {225, 225, 200}, {210, 210, 250}, {240, 225, 205}, {205, 245, 205},
                                  {250, 220, 235}, {220, 235, 250}, {235, 235, 235}};
  // Zones outside 0..14 are painted white like zone 0.
  return colors[zone >= 0 && zone < 15 ? zone : 0];
}

// Looks up the zone of each plotting pixel first, then paints from that table, because borders and
// number positions need the neighbours too. The plotting area must be at least two pixels each
// way, since positions are divided by w - 1 and h - 1.
QImage render(const TClassification &method, int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QPoint off = method.Offset(), end = method.EndPoint();
  const int w = end.x() - off.x(), h = end.y() - off.y();
  std::vector<int> zones(size_t(w) * size_t(h), 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const double x =
          valueAt(double(c) / (w - 1), method.HorizRangeMin(), method.HorizRangeMax(), method.HorizAxis());
      // Rows count downwards while the axis grows upwards: row 0 is VertRangeMax and row h - 1 is
      // VertRangeMin.
      const double y =
          valueAt(1 - double(r) / (h - 1), method.VertRangeMin(), method.VertRangeMax(), method.VertAxis());
      zones[size_t(r) * size_t(w) + size_t(c)] = method.GetSoilForValues(x, y);
    }
  // Zones in pastel colours, their borders dark.
  std::map<int, std::pair<double, double>> sums;
  std::map<int, int> counts;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int zone = zones[size_t(r) * size_t(w) + size_t(c)];
      // Only the right and lower neighbours are compared, so a border is drawn on one side of the
      // change and stays one pixel wide.
      const bool border = (c + 1 < w && zones[size_t(r) * size_t(w) + size_t(c + 1)] != zone) ||
                          (r + 1 < h && zones[size_t(r + 1) * size_t(w) + size_t(c)] != zone);
      image.setPixelColor(off.x() + c, off.y() + r, border ? QColor(60, 60, 60) : zoneColor(zone));
      sums[zone].first += c;
      sums[zone].second += r;
      ++counts[zone];
    }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  // Each zone's number at its pixel nearest to its centre of mass.
  for (const auto &[zone, count] : counts) {
    // Zone 0 and below gets no number, nor does a zone of fewer than 30 pixels.
    if (zone <= 0 || count < 30)
      continue;
    // The centre of a bent zone can lie outside it, so the number goes to the zone's own pixel
    // closest to that centre.
    const double cx = sums[zone].first / count, cy = sums[zone].second / count;
    double best = 1e300;
    QPoint at;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (zones[size_t(r) * size_t(w) + size_t(c)] == zone) {
          const double d = (c - cx) * (c - cx) + (r - cy) * (r - cy);
          if (d < best) {
            best = d;
            at = QPoint(c, r);
          }
        }
    painter.setPen(Qt::black);
    painter.drawText(QRect(off.x() + at.x() - 15, off.y() + at.y() - 9, 30, 18), Qt::AlignCenter,
                     QString::number(zone));
  }
  // Frame, ticks and captions.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(off, end));
  font.setBold(false);
  font.setPixelSize(11);
  painter.setFont(font);
  for (double v : ticks(method.HorizRangeMin(), method.HorizRangeMax(), method.HorizAxis())) {
    // The same w - 1 scale as for the zones puts a tick on the column whose reading it names.
    const int x =
        off.x() +
        int(std::lround(fractionOf(v, method.HorizRangeMin(), method.HorizRangeMax(), method.HorizAxis()) *
                        (w - 1)));
    painter.drawLine(x, end.y(), x, end.y() + 4);
    painter.drawText(QRect(x - 25, end.y() + 5, 50, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(v));
  }
  for (double v : ticks(method.VertRangeMin(), method.VertRangeMax(), method.VertAxis())) {
    const int y =
        off.y() +
        int(std::lround((1 - fractionOf(v, method.VertRangeMin(), method.VertRangeMax(), method.VertAxis())) *
                        (h - 1)));
    painter.drawLine(off.x() - 4, y, off.x(), y);
    painter.drawText(QRect(off.x() - 50, y - 7, 44, 14), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(v));
  }
  font.setPixelSize(13);
  painter.setFont(font);
  painter.drawText(QRect(off.x(), end.y() + 22, w, 18), Qt::AlignHCenter, axisCaption(method.HorizCh()));
  painter.save();
  // The origin moves to the middle of the vertical axis before the turn, so the caption is centred
  // on it and reads upwards.
  painter.translate(off.x() - 62, off.y() + h / 2);
  painter.rotate(-90);
  painter.drawText(QRect(-h / 2, -9, h, 18), Qt::AlignHCenter, axisCaption(method.VertCh()));
  painter.restore();
  return image;
}

} // namespace

// Writes one picture per entry of kSizes and stops with 1 at the first method without a chart or
// file that can't be saved; pictures saved before that stay.
int main(int argc, char **argv)
{
  // Qt needs the application object before fonts can be used. It also takes its own options out of
  // argc and argv, so the arguments are counted after it.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_chart_pictures <output folder>\n");
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  TListaKlasyfikacji methods;
  methods.InitMethods();
  for (const PictureSize &size : kSizes) {
    const TClassification *method = methods.GetClassificationByNumber(size.number);
    // A usable chart has a numbered zone at its very middle; a lookup that gives 0 there counts as
    // no chart.
    const bool charted =
        method && method->Graph() &&
        method->GetSoilForValues(
            valueAt(0.5, method->HorizRangeMin(), method->HorizRangeMax(), method->HorizAxis()),
            valueAt(0.5, method->VertRangeMin(), method->VertRangeMax(), method->VertAxis())) > 0;
    if (!charted) {
      std::fprintf(stderr, "render_chart_pictures: method %d has no chart\n", size.number);
      return 1;
    }
    const QString file = out.filePath(QStringLiteral("METODA%1").arg(size.number));
    // The file name has no extension to tell the format, so it is passed explicitly. The folder
    // isn't created here, and saving fails if it is missing.
    if (!render(*method, size.width, size.height).save(file, "JPG", 92)) {
      std::fprintf(stderr, "render_chart_pictures: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
