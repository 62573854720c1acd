/*
 * Computes statistics of a value list by kind, and moving-window mean, deviation and coefficient
 * of variation along a channel. Both window functions cut their span with windowBounds and reduce
 * it with windowFigures, which leaves missing values out. CalculateLocalStatistics repeats this
 * over the whole channel, feeding each pass's means into the next. CalculateTransitionZonesChannel
 * stores the last pass's coefficients as channel 150 and then has the test rebuild its zones, so
 * the channel must be filled first.
 */
#include "LocalStatistics.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DisplaySettings.h"
#include "Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

bool TransitionZonesEnabled = false;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Readings index - range .. index + range of a list of count, as a half-open span cut at the ends.
// Worked out in the width of a pointer so that a window as wide as an int allows cannot overflow.
std::pair<std::ptrdiff_t, std::ptrdiff_t> windowBounds(size_t count, std::ptrdiff_t index, int range)
{
  const std::ptrdiff_t end = std::ptrdiff_t(count);
  // For 10 readings, index 1 and range 3 the span is 0 to 5, so readings 0..4 are used: a window
  // at an end is shorter, not shifted. An index far outside the list gives an empty span.
  const std::ptrdiff_t first = std::clamp<std::ptrdiff_t>(index - range, 0, end);
  const std::ptrdiff_t last = std::clamp<std::ptrdiff_t>(index + range + 1, first, end);
  return {first, last};
}

struct WindowFigures {
  double mean = kNaN, stdDev = kNaN, variation = kNaN;
};

// Missing values are skipped in place instead of being gathered first; the sums still run in
// reading order, so every figure keeps the same rounding. The moving window runs this once per
// reading and pass, which is why it must not allocate.
WindowFigures windowFigures(const double *begin, const double *end)
{
  double sum = 0;
  std::ptrdiff_t count = 0;
  for (const double *v = begin; v != end; ++v)
    if (!std::isnan(*v)) {
      sum += *v;
      ++count;
    }
  // All three figures start as missing, which is the answer for a window without any valid
  // reading.
  WindowFigures figures;
  if (count == 0)
    return figures;
  figures.mean = sum / double(count);
  double squares = 0;
  for (const double *v = begin; v != end; ++v)
    if (!std::isnan(*v))
      squares += (*v - figures.mean) * (*v - figures.mean);
  // Divides by count - 1, the sample form, and gives 0 for a single value, where that would divide
  // by zero. Values 2, missing, 4 give mean 3, squares 2, deviation 1.414 and variation 0.471.
  figures.stdDev = count > 1 ? std::sqrt(squares / double(count - 1)) : 0.0;
  figures.variation = figures.mean == 0 ? kNaN : figures.stdDev / figures.mean;
  return figures;
}
} // namespace

bool CalculateStatistics(const std::vector<double> &values, const TStatisticKinds &kinds,
                         std::vector<double> &results, double &sampleStdDev, double &populationStdDev)
{
  // Here both deviation outputs keep whatever the caller had in them. Results are appended in
  // either case and never cleared.
  if (values.empty() || kinds.empty()) {
    results.push_back(kNaN);
    return false;
  }
  // The sample is read once whatever the number of kinds.
  TSampleFigures figures;
  SampleFigures(values, figures);
  sampleStdDev = figures.sampleStdDev;
  populationStdDev = figures.populationStdDev;
  // A kind outside the known range still appends a missing value, so results stay in step with the
  // set.
  for (TMeanCalculationMethod kind : kinds)
    results.push_back(kind >= mvMean && kind <= mvCILPlus ? StatisticFromFigures(figures, kind) : kNaN);
  return true;
}

double CalculateWindowStatistics(const std::vector<double> &values, int index, int range, double &variation,
                                 double &stdDev, std::vector<double> *window)
{
  const auto [first, last] = windowBounds(values.size(), index, range);
  if (window) {
    window->clear();
    for (std::ptrdiff_t k = first; k < last; ++k)
      if (!std::isnan(values[size_t(k)]))
        window->push_back(values[size_t(k)]);
  }
  // The window copy is optional and plays no part in the figures, which are taken straight from
  // the list.
  const WindowFigures figures = windowFigures(values.data() + first, values.data() + last);
  variation = figures.variation;
  stdDev = figures.stdDev;
  return figures.mean;
}

bool CalculateLocalStatistics(const TDaneSondowania *test, int range, int channel, std::vector<double> *means,
                              std::vector<double> *deviations, std::vector<double> *variations, int passCount)
{
  const TKanal *source = test ? test->GetChannel(channel) : nullptr;
  if (!source || range <= 0)
    return false;
  std::vector<double> ownMeans, ownDeviations, ownVariations;
  // Callers may pass null for lists they do not want. The means are needed even then, because the
  // next pass reads them.
  means = means ? means : &ownMeans;
  deviations = deviations ? deviations : &ownDeviations;
  variations = variations ? variations : &ownVariations;
  // A copy, so smoothing leaves the channel's own values unchanged.
  std::vector<double> working = source->Values();
  const size_t count = working.size();
  bool anyMean = false;
  for (int pass = 0; pass < passCount; ++pass) {
    // The swap hands over the means without copying and leaves the old input in their place. That
    // is harmless, since the loop below overwrites every entry.
    if (pass > 0)
      working.swap(*means); // the next pass smooths this pass's means
    means->resize(count);
    deviations->resize(count);
    variations->resize(count);
    for (size_t i = 0; i < count; ++i) {
      // Reads from working and writes to means, so a reading's window never contains results of
      // the same pass.
      const auto [first, last] = windowBounds(count, std::ptrdiff_t(i), range);
      const WindowFigures figures = windowFigures(working.data() + first, working.data() + last);
      anyMean = anyMean || !std::isnan(figures.mean);
      (*means)[i] = figures.mean;
      (*deviations)[i] = figures.stdDev;
      (*variations)[i] = figures.variation;
    }
  }
  return anyMean;
}

bool CalculateTransitionZonesChannel(TDaneSondowania *test)
{
  if (!TransitionZonesEnabled || !test)
    return false;
  const TTransitionZonesSettings &settings = test->TransitionZones.Settings;
  // The test's own configuration takes precedence over the global one.
  const TTestRecordContext *context = test->CFG ? test->CFG : GlobalTestRecordContext();
  TCPTChannelList *table = context ? context->ChannelsSettings : nullptr;
  if (!table || !table->GetByNumber(settings.Channel) || !test->ParamExists(settings.Channel) ||
      settings.PassCount <= 0 || settings.CalculationRange <= 0)
    return false;
  // Worked out before channel 150 is created, so a failure returns without having touched the
  // test.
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
    // Only the first guide value is replaced; further ones on the definition are kept.
    guides.Values[0] = settings.CriticalLevel;
    guides.Line.SetVisible(true);
    guides.Line.SetColor(clRed);
    guides.Line.SetWidth(0.2);
  }
  return result;
}
