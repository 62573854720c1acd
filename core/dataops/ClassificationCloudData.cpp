/*
 * Turns a test's readings into coloured points for a classification chart and a matching column of
 * depth bars. Both use the same gradient function and carry the reading's index, so a point and
 * its bar can be matched. Depths are compared with the bands in metres and converted to the
 * display unit only when stored.
 */
#include "ClassificationCloudData.h"

#include "Classification.h"
#include "DaneSondowania.h"
#include "IniFile.h"
#include "Kanal.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kFoot = 0.3048;
const QString kSection = QStringLiteral("ClassificationCloud");

double displayDepth(double metres, bool feet)
{
  return feet ? metres / kFoot : metres;
}

double chartValue(const TKanal *channel, int reading)
{
  const double v = channel->Get(reading);
  return v == 9999 ? std::nan("") : v;
}

// The cast to double keeps the division from truncating. From 0 to 255 with n = 4 the values are
// 0, 64, 128 and 191: the callers here stop at i = n - 1, so the end colour itself is not reached.
int component(int start, int end, int n, int i)
{
  return std::clamp(int(std::lround(start + i * (double(end - start) / n))), 0, 255);
}

} // namespace

QColor CloudGradientColor(const QColor &start, const QColor &end, int n, int i)
{
  if (n <= 0)
    return start;
  return QColor(component(start.red(), end.red(), n, i), component(start.green(), end.green(), n, i),
                component(start.blue(), end.blue(), n, i));
}

std::vector<TCloudBar> CloudDepthColumn(const TDaneSondowania &test, const QColor &start, const QColor &end,
                                        bool feet)
{
  std::vector<TCloudBar> bars;
  const TKanal *depth = test.Glebokosc();
  const int n = test.Count();
  bars.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    // The steps add up to the depth of the last reading: depths 1.0, 1.5 and 2.5 give 1.0, 0.5 and
    // 1.0.
    const double height = i == 0 ? depth->Get(0) : depth->Get(i) - depth->Get(i - 1);
    bars.push_back({displayDepth(height, feet), i, CloudGradientColor(start, end, n, i)});
  }
  return bars;
}

std::vector<TCloudPoint> CloudPoints(const TDaneSondowania &test, const TClassification *method,
                                     const std::vector<TColorBand> &bands, bool useBands, const QColor &start,
                                     const QColor &end, bool feet)
{
  std::vector<TCloudPoint> points;
  // This check must come before the channels are fetched, because the points read them directly.
  if (!method || !method->CheckParameters(&test))
    return points;
  const TKanal *horizontal = test.GetChannel(method->HorizCh());
  const TKanal *vertical = test.GetChannel(method->VertCh());
  const TKanal *depth = test.Glebokosc();
  const int n = test.Count();
  const auto bandOf = [&](int reading) -> const TColorBand * {
    if (!useBands)
      return nullptr;
    const double d = depth->Get(reading);
    // A band with unset limits holds nothing, since comparing with NaN is false.
    for (const TColorBand &band : bands)
      if (band.Contains(d))
        return &band;
    return nullptr;
  };
  const auto add = [&](int i, const QColor &color) {
    points.push_back(
        {displayDepth(depth->Get(i), feet), chartValue(horizontal, i), chartValue(vertical, i), i, color});
  };
  points.reserve(size_t(n));
  // Two passes put the band points last, so a position in the result may differ from the reading
  // number; Index holds that.
  for (int i = 0; i < n; ++i)
    if (!bandOf(i))
      add(i, CloudGradientColor(start, end, n, i));
  for (int i = 0; useBands && i < n; ++i)
    if (const TColorBand *band = bandOf(i))
      add(i, band->Color);
  return points;
}

// The depth must be in the unit of the points. The strict comparison keeps the earlier of two
// equal distances: with points at 1.0 and 2.0, 1.5 gives 0. A NaN depth gives -1.
int NearestCloudPoint(const std::vector<TCloudPoint> &points, double depth)
{
  int best = -1;
  double distance = 99999999;
  for (int i = 0; i < int(points.size()); ++i) {
    const double d = std::fabs(points[size_t(i)].Depth - depth);
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return best;
}

TCloudWindowSettings TCloudWindowSettings::Read(const IniFile &ini)
{
  TCloudWindowSettings s;
  s.StartColor = ini.readInteger(kSection, u"StartColor", s.StartColor);
  s.EndColor = ini.readInteger(kSection, u"EndColor", s.EndColor);
  // The size is limited on reading: a stored 0 becomes 1.
  s.PointSize = std::clamp(ini.readInteger(kSection, u"PointSize", s.PointSize), 1, 100);
  s.ShowPointBorder = ini.readBool(kSection, u"ShowPointBorder", s.ShowPointBorder);
  return s;
}

void TCloudWindowSettings::Write(IniFile &ini) const
{
  ini.writeInteger(kSection, QStringLiteral("StartColor"), StartColor);
  ini.writeInteger(kSection, QStringLiteral("EndColor"), EndColor);
  ini.writeInteger(kSection, QStringLiteral("PointSize"), PointSize);
  ini.writeBool(kSection, QStringLiteral("ShowPointBorder"), ShowPointBorder);
}
