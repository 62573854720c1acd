#pragma once
// The characteristic value of a list of values by one method, with the result codes the database
// model and its statistics report, and the straight-line interpolations of grain-size curves. The
// statistics themselves are CalculateStatistic's.
#include "EnumTexts.h"

#include <vector>

// Result codes of the two calculations below.
enum TCharacteristicStatus : int { csOK = 0, csNoList = 1, csEmptyList = 2, csValueUnknown = 3 };

// The value of the list by the method, with mean, sample and population standard deviation. A single
// value is the result itself (mean and deviations are then left as they are). csValueUnknown when
// the value comes out NaN, which every method outside mvMean..mvCILPlus does.
TCharacteristicStatus CalculateCharacteristicValue(const std::vector<double> *values,
                                                   TMeanCalculationMethod method, double &value, double &mean,
                                                   double &sampleStdDev, double &populationStdDev);

// Writes the characteristic value into `value` and returns the arithmetic mean (NaN without values).
TCharacteristicStatus CalculateMeanByMethod(const std::vector<double> *values, TMeanCalculationMethod method,
                                            double &value, double &mean);

// The size at which the line through (sizeBelow, percentBelow) and (sizeAbove, percentAbove)
// reaches `percent`; NaN unless percentBelow <= percent <= percentAbove; sizeBelow for equal sizes.
double InterpolateSize(double percent, double percentAbove, double percentBelow, double sizeAbove,
                       double sizeBelow);
// The value at `size` of the line through (sizeBelow, shareBelow) and (sizeAbove, shareAbove); NaN
// unless sizeBelow <= size <= sizeAbove; shareBelow for equal shares.
double InterpolateShare(double size, double shareAbove, double shareBelow, double sizeAbove,
                        double sizeBelow);
