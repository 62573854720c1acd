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
  if (count >= 25)
    return 0.342;
  return table[count - 3];
}

bool CalculateStatistic(const std::vector<double> &values, TMeanCalculationMethod kind, double &value,
                        double &sampleStdDev, double &populationStdDev)
{
  value = std::nan("");
  sampleStdDev = std::nan("");
  populationStdDev = std::nan("");
  if (values.empty() || kind < mvMean || kind > mvCILPlus)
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
  const double s = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
  const double sigma = values.size() > 1 ? std::sqrt(squares / n) : 0.0;
  sampleStdDev = s;
  populationStdDev = sigma;

  const double spread = 1.645 * (hi - lo) / 6;
  switch (kind) {
  case mvMean:
    value = m;
    break;
  case mvMeanSchneiderMinus:
    value = m - s / 2;
    break;
  case mvMeanPN81Minus:
    value = m - sigma;
    break;
  case mvMeanEC7Minus:
    value = m - 1.645 * sigma;
    break;
  case mvMeanSchneiderPlus:
    value = m + s / 2;
    break;
  case mvMeanPN81Plus:
    value = m + sigma;
    break;
  case mvMeanEC7Plus:
    value = m + 1.645 * sigma;
    break;
  case mvFirstQuarter:
    value = (m + lo) / 2;
    break;
  case mvFourthQuarter:
    value = (m + hi) / 2;
    break;
  case mvMiMinusS:
    value = m - s;
    break;
  case mvMiPlusS:
    value = m + s;
    break;
  case mvStdDev:
    value = s;
    break;
  case mvPopDev:
    value = sigma;
    break;
  case mvVariablity:
    value = m == 0 ? std::nan("") : 100 * s / m;
    break;
  case mvDuncanMinus:
    value = m - spread;
    break;
  case mvDuncanPlus:
    value = m + spread;
    break;
  case mvCILMinus:
    value = m - StudentFactor(int(values.size())) * s;
    break;
  case mvCILPlus:
    value = m + StudentFactor(int(values.size())) * s;
    break;
  default:
    break;
  }
  return true;
}
