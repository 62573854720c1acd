#pragma once
// Statistics of a set of values as the characteristic-value windows and the test model ask for
// them by kind: means, means less or plus a spread, and characteristic values with a Student factor.
#include "EnumTexts.h"

#include <vector>

// The one-sided Student factor at 95 % divided by the square root of n; NaN for n < 3.
double StudentFactor(int count);

// The statistic of one kind (mvMean .. mvCILPlus) over values that hold no missing value, with the
// sample and population standard deviations (both 0 for one value). False, with NaN as the value,
// for no values or a kind outside that range; a kind that cannot be computed for these values
// (a Student factor for fewer than three, a coefficient of variation of a zero mean) gives NaN.
bool CalculateStatistic(const std::vector<double> &values, TMeanCalculationMethod kind, double &value,
                        double &sampleStdDev, double &populationStdDev);

// What every kind is derived from, so that a caller wanting many kinds of one sample reads it once.
struct TSampleFigures {
  int count = 0;
  double mean = 0, lo = 0, hi = 0, sampleStdDev = 0, populationStdDev = 0;
};
// False for no values.
bool SampleFigures(const std::vector<double> &values, TSampleFigures &figures);
// The statistic of one kind from the figures; NaN for a kind outside mvMean .. mvCILPlus or one
// that cannot be computed (as CalculateStatistic).
double StatisticFromFigures(const TSampleFigures &figures, TMeanCalculationMethod kind);
