/*
 * Turns a list of values into one characteristic value by a chosen statistical method, and
 * interpolates linearly on grain-size curves. Lists of two or more go through SampleFigures, and
 * StatisticFromFigures then derives the result from those figures. A null or empty list leaves
 * every output of CalculateCharacteristicValue unwritten, so the status has to be checked before
 * the value is used.
 */
#include "CharacteristicCalculation.h"

#include "Statistics.h"

#include <cmath>
#include <numeric>

TCharacteristicStatus CalculateCharacteristicValue(const std::vector<double> *values,
                                                   TMeanCalculationMethod method, double &value, double &mean,
                                                   double &sampleStdDev, double &populationStdDev)
{
  if (!values)
    return csNoList;
  if (values->empty())
    return csEmptyList;
  if (values->size() == 1) {
    value = values->front();
    return std::isnan(value) ? csValueUnknown : csOK;
  }
  TSampleFigures figures;
  SampleFigures(*values, figures);
  mean = figures.mean;
  sampleStdDev = figures.sampleStdDev;
  populationStdDev = figures.populationStdDev;
  value = StatisticFromFigures(figures, method);
  return std::isnan(value) ? csValueUnknown : csOK;
}

TCharacteristicStatus CalculateMeanByMethod(const std::vector<double> *values, TMeanCalculationMethod method,
                                            double &value, double &mean)
{
  mean = values && !values->empty()
             ? std::accumulate(values->begin(), values->end(), 0.0) / double(values->size())
             : std::nan("");
  // The mean is computed separately above because the call below leaves its own mean unwritten for
  // a single value; average and both deviations are discarded.
  double average = 0, sampleStdDev = 0, populationStdDev = 0;
  return CalculateCharacteristicValue(values, method, value, average, sampleStdDev, populationStdDev);
}

double InterpolateSize(double percent, double percentAbove, double percentBelow, double sizeAbove,
                       double sizeBelow)
{
  // The negated form also rejects NaN arguments, since comparisons with NaN are false.
  if (!(percentBelow <= percent && percent <= percentAbove))
    return std::nan("");
  if (sizeAbove == sizeBelow)
    return sizeBelow;
  // Percent 50 between 40 at size 0.1 and 60 at size 0.3 gives 0.1 + 10 * 0.2 / 20 = 0.2.
  return sizeBelow + (percent - percentBelow) * (sizeAbove - sizeBelow) / (percentAbove - percentBelow);
}

double InterpolateShare(double size, double shareAbove, double shareBelow, double sizeAbove, double sizeBelow)
{
  if (!(sizeBelow <= size && size <= sizeAbove))
    return std::nan("");
  if (shareAbove == shareBelow)
    return shareBelow;
  return shareBelow + (shareAbove - shareBelow) * (size - sizeBelow) / (sizeAbove - sizeBelow);
}
