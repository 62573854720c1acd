#pragma once
// Statistics over sets of values by kind, and the local statistics of a channel: a centred moving
// window, repeated a number of passes, giving the moving mean, standard deviation and coefficient
// of variation of every reading. The coefficient of variation marks transition zones (channel 150).
#include "EnumTexts.h"

#include <set>
#include <vector>

class TDaneSondowania;

using TStatisticKinds = std::set<TMeanCalculationMethod>;

// The program-wide switch that enables transition zones; off unless a program turns it on.
extern bool TransitionZonesEnabled;

// Appends one value per kind in the set, in increasing kind order. For no values or no kinds one
// missing value is appended and the result is false.
bool CalculateStatistics(const std::vector<double> &values, const TStatisticKinds &kinds,
                         std::vector<double> &results, double &sampleStdDev, double &populationStdDev);

// The window of readings i - range .. i + range (bounded by the list), without missing values.
// Returns the mean; the coefficient of variation is a fraction (missing for a zero mean).
double CalculateWindowStatistics(const std::vector<double> &values, int index, int range, double &variation,
                                 double &stdDev, std::vector<double> *window = nullptr);

// False unless the test exists, range > 0 and the channel exists. Each pass works on the means of
// the one before; the lists hold the last pass. True when any window of any pass had a mean.
bool CalculateLocalStatistics(const TDaneSondowania *test, int range, int channel, std::vector<double> *means,
                              std::vector<double> *deviations, std::vector<double> *variations,
                              int passCount);

// Channel 150 from the coefficients of variation of the test's transition-zone channel, the test's
// transition zones rebuilt from it and a guide line at the critical level on its definition.
bool CalculateTransitionZonesChannel(TDaneSondowania *test);
