#include "LocalStatistics.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DisplaySettings.h"
#include "Statistics.h"

#include <cmath>
#include <limits>

bool TransitionZonesEnabled = false;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

bool CalculateStatistics(const std::vector<double> &values, const TStatisticKinds &kinds,
                         std::vector<double> &results, double &sampleStdDev, double &populationStdDev)
{
  if (values.empty() || kinds.empty()) {
    results.push_back(kNaN);
    return false;
  }
  // The sample is read once whatever the number of kinds.
  TSampleFigures figures;
  SampleFigures(values, figures);
  sampleStdDev = figures.sampleStdDev;
  populationStdDev = figures.populationStdDev;
  for (TMeanCalculationMethod kind : kinds)
    results.push_back(kind >= mvMean && kind <= mvCILPlus ? StatisticFromFigures(figures, kind) : kNaN);
  return true;
}

double CalculateWindowStatistics(const std::vector<double> &values, int index, int range, double &variation,
                                 double &stdDev, std::vector<double> *window)
{
  std::vector<double> own;
  std::vector<double> &items = window ? *window : own;
  items.clear();
  const int first = std::max(0, index - range);
  const int last = std::min(int(values.size()) - 1, index + range);
  for (int k = first; k <= last; ++k)
    if (!std::isnan(values[size_t(k)]))
      items.push_back(values[size_t(k)]);
  variation = stdDev = kNaN;
  if (items.empty())
    return kNaN;
  double sum = 0;
  for (double v : items)
    sum += v;
  const double mean = sum / double(items.size());
  double squares = 0;
  for (double v : items)
    squares += (v - mean) * (v - mean);
  stdDev = items.size() > 1 ? std::sqrt(squares / double(items.size() - 1)) : 0.0;
  variation = mean == 0 ? kNaN : stdDev / mean;
  return mean;
}

bool CalculateLocalStatistics(const TDaneSondowania *test, int range, int channel, std::vector<double> *means,
                              std::vector<double> *deviations, std::vector<double> *variations, int passCount)
{
  const TKanal *source = test ? test->GetChannel(channel) : nullptr;
  if (!source || range <= 0)
    return false;
  std::vector<double> ownMeans, ownDeviations, ownVariations;
  means = means ? means : &ownMeans;
  deviations = deviations ? deviations : &ownDeviations;
  variations = variations ? variations : &ownVariations;
  std::vector<double> working = source->Values();
  bool anyMean = false;
  for (int pass = 0; pass < passCount; ++pass) {
    means->clear();
    deviations->clear();
    variations->clear();
    std::vector<double> window;
    for (int i = 0; i < int(working.size()); ++i) {
      double variation = kNaN, deviation = kNaN;
      const double mean = CalculateWindowStatistics(working, i, range, variation, deviation, &window);
      anyMean = anyMean || !std::isnan(mean);
      means->push_back(mean);
      deviations->push_back(deviation);
      variations->push_back(variation);
    }
    working = *means;
  }
  return anyMean;
}

bool CalculateTransitionZonesChannel(TDaneSondowania *test)
{
  if (!TransitionZonesEnabled || !test)
    return false;
  const TTransitionZonesSettings &settings = test->TransitionZones.Settings;
  const TTestRecordContext *context = test->CFG ? test->CFG : GlobalTestRecordContext();
  TCPTChannelList *table = context ? context->ChannelsSettings : nullptr;
  if (!table || !table->GetByNumber(settings.Channel) || !test->ParamExists(settings.Channel) ||
      settings.PassCount <= 0 || settings.CalculationRange <= 0)
    return false;
  std::vector<double> variations;
  const bool result = CalculateLocalStatistics(test, settings.CalculationRange, settings.Channel, nullptr,
                                               nullptr, &variations, settings.PassCount);
  if (!result)
    return false;
  TKanal *cv = test->NewChannel(150);
  test->ZerujKanal(150, kNaN);
  for (int i = 0; i < int(variations.size()); ++i)
    cv->SetValue(i, variations[size_t(i)]);
  test->CalculateAllTransitionZones();
  if (TCPTChannelSettings *definition = table->GetByNumber(150)) {
    TLiniePionowe &guides = definition->VericalLines;
    if (guides.Values.empty())
      guides.Values.resize(1);
    guides.Values[0] = settings.CriticalLevel;
    guides.Line.SetVisible(true);
    guides.Line.SetColor(clRed);
    guides.Line.SetWidth(0.2);
  }
  return result;
}
