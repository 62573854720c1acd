// Build-time tool: draws the picture of a classification chart that the layer and cloud windows
// show behind their points. The zones come from the chart's zone map, rasterised over the plotting
// area alone with zone k at palette index k (outside: 0 or 255); around them go the frame, the
// scales and the axis captions.
//
//   render_method_picture <zones.dib> <out.jpg> WIDTH HEIGHT LEFT TOP RIGHT BOTTOM
//                         lin|log XMIN XMAX XTITLE lin|log YMIN YMAX YTITLE
//
// LEFT, TOP, RIGHT and BOTTOM are the first and last pixels of the plotting area; the map must be
// exactly that large.
#include <QFile>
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

struct Axis {
  bool log = false;
  double min = 0, max = 1;
  // 0..1 along the axis.
  double fraction(double v) const
  {
    return log ? (std::log10(v) - std::log10(min)) / (std::log10(max) - std::log10(min))
               : (v - min) / (max - min);
  }
  std::vector<double> ticks() const
  {
    std::vector<double> out;
    if (log) {
      for (double d = std::pow(10.0, std::floor(std::log10(min))); d <= max * 1.000001; d *= 10)
        if (d >= min * 0.999999)
          out.push_back(d);
      return out;
    }
    const double span = max - min;
    const double raw = span / 8;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
      if (m * magnitude >= raw) {
        step = m * magnitude;
        break;
      }
    for (double v = std::ceil(min / step - 1e-9) * step; v <= max + step * 1e-9; v += step)
      out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return out;
  }
};

QString tickText(double v)
{
  return QString::number(v, 'g', 6);
}

int fail(const char *message)
{
  std::fprintf(stderr, "render_method_picture: %s\n", message);
  return 1;
}

// Soft colours for zones 1..14, so the points drawn over them stay readable.
const QColor kZoneColours[14] = {QColor(0xF4, 0xD6, 0xC8), QColor(0xE0, 0xD2, 0xB4), QColor(0xC9, 0xDD, 0xEE),
                                 QColor(0xCD, 0xE8, 0xD5), QColor(0xF7, 0xEB, 0xB5), QColor(0xF9, 0xE1, 0xA0),
                                 QColor(0xE4, 0xE4, 0xA8), QColor(0xD7, 0xEE, 0xC0), QColor(0xE9, 0xCF, 0xE6),
                                 QColor(0xD3, 0xD3, 0xEA), QColor(0xC6, 0xE6, 0xE6), QColor(0xEE, 0xC9, 0xC9),
                                 QColor(0xDA, 0xDA, 0xDA), QColor(0xF0, 0xF0, 0xD0)};

} // namespace

int main(int argc, char **argv)
{
  QGuiApplication app(argc, argv);
  if (argc != 17)
    return fail("wrong number of arguments");
  const QStringList a = app.arguments();
  const int width = a[3].toInt(), height = a[4].toInt();
  const QRect plot(QPoint(a[5].toInt(), a[6].toInt()), QPoint(a[7].toInt(), a[8].toInt()));
  Axis x{a[9] == QLatin1String("log"), a[10].toDouble(), a[11].toDouble()};
  const QString xTitle = a[12];
  Axis y{a[13] == QLatin1String("log"), a[14].toDouble(), a[15].toDouble()};
  const QString yTitle = a[16];

  QFile file(a[1]);
  if (!file.open(QIODevice::ReadOnly))
    return fail("cannot read the zone map");
  const QByteArray dib = file.readAll();
  const auto u32 = [&](int at) {
    return quint32(quint8(dib[at])) | quint32(quint8(dib[at + 1])) << 8 | quint32(quint8(dib[at + 2])) << 16 |
           quint32(quint8(dib[at + 3])) << 24;
  };
  if (dib.size() < 40 + 1024)
    return fail("zone map too short");
  const int mapWidth = int(u32(4)), mapHeight = int(u32(8));
  if (mapWidth != plot.width() || mapHeight != plot.height())
    return fail("zone map and plotting area differ in size");
  const int stride = (mapWidth + 3) / 4 * 4;
  if (dib.size() < 40 + 1024 + stride * mapHeight)
    return fail("zone map too short");
  const auto zone = [&](int column, int row) {
    const int index = quint8(dib[40 + 1024 + (mapHeight - 1 - row) * stride + column]);
    return index >= 1 && index <= 14 ? index : 0;
  };

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  std::map<int, std::pair<double, double>> sums;
  std::map<int, int> counts;
  for (int row = 0; row < mapHeight; ++row)
    for (int column = 0; column < mapWidth; ++column) {
      const int z = zone(column, row);
      const bool edge = (column + 1 < mapWidth && zone(column + 1, row) != z) ||
                        (row + 1 < mapHeight && zone(column, row + 1) != z);
      const QColor colour = edge ? QColor(Qt::black) : z ? kZoneColours[z - 1] : QColor(Qt::white);
      image.setPixelColor(plot.left() + column, plot.top() + row, colour);
      if (z) {
        sums[z].first += column;
        sums[z].second += row;
        ++counts[z];
      }
    }

  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  // Each zone's number where most of it lies: at its centre, or the nearest of its pixels.
  for (const auto &[z, sum] : sums) {
    const int cx = int(sum.first / counts[z]), cy = int(sum.second / counts[z]);
    QPoint at(cx, cy);
    if (zone(cx, cy) != z) {
      long best = -1;
      for (int row = 0; row < mapHeight; row += 2)
        for (int column = 0; column < mapWidth; column += 2)
          if (zone(column, row) == z) {
            const long d = long(column - cx) * (column - cx) + long(row - cy) * (row - cy);
            if (best < 0 || d < best) {
              best = d;
              at = QPoint(column, row);
            }
          }
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(plot.left() + at.x() - 15, plot.top() + at.y() - 8, 30, 16), Qt::AlignCenter,
                     QString::number(z));
  }

  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot.adjusted(-1, -1, 0, 0));
  font.setBold(false);
  font.setPixelSize(11);
  painter.setFont(font);
  for (double v : x.ticks()) {
    const int px = plot.left() + int(std::lround(x.fraction(v) * (plot.width() - 1)));
    painter.drawLine(px, plot.bottom() + 1, px, plot.bottom() + 5);
    painter.drawText(QRect(px - 30, plot.bottom() + 6, 60, 14), Qt::AlignHCenter | Qt::AlignTop, tickText(v));
  }
  for (double v : y.ticks()) {
    const int py = plot.bottom() - int(std::lround(y.fraction(v) * (plot.height() - 1)));
    painter.drawLine(plot.left() - 5, py, plot.left() - 1, py);
    painter.drawText(QRect(plot.left() - 60, py - 7, 53, 14), Qt::AlignRight | Qt::AlignVCenter, tickText(v));
  }
  font.setPixelSize(13);
  painter.setFont(font);
  painter.drawText(QRect(plot.left(), plot.bottom() + 22, plot.width(), 18), Qt::AlignCenter, xTitle);
  painter.save();
  painter.translate(14, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRect(-plot.height() / 2, -9, plot.height(), 18), Qt::AlignCenter, yTitle);
  painter.restore();
  painter.end();
  if (!image.save(a[2], "JPG", 92))
    return fail("cannot write the picture");
  return 0;
}
