#include "HoleViewerLayout.h"

#include "CrossData.h"
#include "CrossHole.h"
#include "MapGlobals.h"

#include <cmath>

namespace holeview
{

QString Fixed(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

QString HoleRowText(const QString &name, double value, double coefficient, const QString &shortcut)
{
  if (std::isnan(value))
    return name + " =";
  return QString("%1 = %2 [%3]").arg(name, Fixed(value * coefficient), shortcut);
}

QString ObjectRowText(double z, const TCPTCross_TopBottomObject &object, double coefficient,
                      const QString &unit)
{
  auto scaled = [coefficient](double v) { return Fixed(v * coefficient); };
  return QString("D: %1 => %2; Z: %3 => %4 [%5]")
      .arg(scaled(z - object.Top), scaled(z - object.Bottom), scaled(object.Top), scaled(object.Bottom),
           unit);
}

QString ThicknessText(const TCPTCross_TopBottomObject &object, double coefficient, const QString &unit)
{
  const double thickness = object.Top - object.Bottom;
  return std::isnan(thickness) ? QString() : QString("%1 [%2]").arg(Fixed(thickness * coefficient), unit);
}

QString RangeText(const TCPTCross_DataInfo &info, int unitID, double minimum, double maximum)
{
  auto convert = [&](double v) {
    return info.IsTemperature() ? ConvertTemperature(unitID, v) : info.BaseToUnit(v, unitID);
  };
  const QString low = std::isnan(minimum) ? QString() : Fixed(convert(minimum));
  const QString high = std::isnan(maximum) ? QString() : Fixed(convert(maximum));
  if (low.isEmpty() && high.isEmpty())
    return {};
  return low + "=>" + high;
}

std::vector<std::pair<double, double>> GraphSpans(int count)
{
  std::vector<std::pair<double, double>> spans;
  if (count <= 0)
    return spans;
  const double width = (GraphEnd - GraphStart - (count - 1) * GraphGap) / count;
  for (int k = 0; k < count; ++k) {
    const double start = GraphStart + k * (width + GraphGap);
    spans.emplace_back(start, k == count - 1 ? GraphEnd : start + width);
  }
  return spans;
}

std::vector<TColumnBand> LayerBands(double z, const TCPTCross_TopBottomObjects &layers)
{
  std::vector<TColumnBand> bands;
  for (const auto &layer : layers.Items)
    if (layer->Correct())
      bands.push_back({z - layer->Top, z - layer->Bottom, layer.get()});
  return bands;
}

std::vector<TColumnBand> SampleBands(double z, const TCPTCross_TopBottomObjects &samples)
{
  std::vector<TColumnBand> bands;
  for (const auto &sample : samples.Items) {
    double top = 0, bottom = 0;
    if (sample->GetTopBottom(top, bottom) > 0)
      bands.push_back({z - top, z - bottom, sample.get()});
  }
  return bands;
}

} // namespace holeview
