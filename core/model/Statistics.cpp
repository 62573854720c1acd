/*
 * Computes one statistic of a sample in two stages. SampleFigures reduces the values to count,
 * mean, extremes and both deviations, and StatisticFromFigures applies a formula that reads
 * nothing but those figures. CalculateStatistic runs the two in that order for one kind; a caller
 * needing several kinds can keep the figures and repeat the second stage alone.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>

double StudentFactor(int count)
{
  static const double table[] = {1.686, 1.177, 0.953, 0.823, 0.734, 0.67,  0.62,  0.58,
                                 0.546, 0.518, 0.494, 0.473, 0.455, 0.438, 0.423, 0.41,
                                 0.398, 0.387, 0.376, 0.367, 0.358, 0.35}; // n = 3 .. 24
  if (count < 3)
    return std::nan("");
  // From 25 values on the factor stays constant. Below that the index is count - 3, so 3 reads
  // 1.686 and 24 reads the last entry, 0.35.
  if (count >= 25)
    return 0.342;
  return table[count - 3];
}

bool SampleFigures(const std::vector<double> &values, TSampleFigures &figures)
{
  if (values.empty())
    return false;
  const double n = double(values.size());
  double sum = 0;
  double lo = values.front();
  double hi = values.front();
  for (double v : values) {
    sum += v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  const double m = sum / n;
  double squares = 0;
  for (double v : values)
    squares += (v - m) * (v - m);
  figures.count = int(values.size());
  figures.mean = m;
  figures.lo = lo;
  figures.hi = hi;
  // One value would divide by n - 1 = 0, so both deviations are 0 there. For 2, 4, 6 the squares
  // sum to 8, giving 2 here and about 1.633 for the population.
  figures.sampleStdDev = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
  figures.populationStdDev = values.size() > 1 ? std::sqrt(squares / n) : 0.0;
  return true;
}

double StatisticFromFigures(const TSampleFigures &figures, TMeanCalculationMethod kind)
{
  const double m = figures.mean, s = figures.sampleStdDev, sigma = figures.populationStdDev;
  const double lo = figures.lo, hi = figures.hi;
  const double spread = 1.645 * (hi - lo) / 6;
  switch (kind) {
  case mvMean:
    return m;
  case mvMeanSchneiderMinus:
    return m - s / 2;
  case mvMeanPN81Minus:
    return m - sigma;
  case mvMeanEC7Minus:
    return m - 1.645 * sigma;
  case mvMeanSchneiderPlus:
    return m + s / 2;
  case mvMeanPN81Plus:
    return m + sigma;
  case mvMeanEC7Plus:
    return m + 1.645 * sigma;
  case mvFirstQuarter:
    return (m + lo) / 2;
  case mvFourthQuarter:
    return (m + hi) / 2;
  case mvMiMinusS:
    return m - s;
  case mvMiPlusS:
    return m + s;
  case mvStdDev:
    return s;
  case mvPopDev:
    return sigma;
  case mvVariablity:
    return m == 0 ? std::nan("") : 100 * s / m;
  case mvDuncanMinus:
    return m - spread;
  case mvDuncanPlus:
    return m + spread;
  case mvCILMinus:
    // For 2, 4, 6 this is 4 - 1.686 * 2 = 0.628; below three values the NaN factor carries
    // through.
    return m - StudentFactor(figures.count) * s;
  case mvCILPlus:
    return m + StudentFactor(figures.count) * s;
  default:
    return std::nan("");
  }
}

bool CalculateStatistic(const std::vector<double> &values, TMeanCalculationMethod kind, double &value,
                        double &sampleStdDev, double &populationStdDev)
{
  value = std::nan("");
  sampleStdDev = std::nan("");
  populationStdDev = std::nan("");
  TSampleFigures figures;
  // The range test relies on the enumerators running from mvMean to mvCILPlus. A kind inside it
  // can still give NaN with a true result.
  if (kind < mvMean || kind > mvCILPlus || !SampleFigures(values, figures))
    return false;
  sampleStdDev = figures.sampleStdDev;
  populationStdDev = figures.populationStdDev;
  value = StatisticFromFigures(figures, kind);
  return true;
}
