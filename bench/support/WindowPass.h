#pragma once
// The yardstick of the moving-window statistics: one pass of mean, sample deviation and variation
// over the window i - k .. i + k of a bare std::vector, skipping missing values.
#include <algorithm>
#include <cmath>
#include <vector>

inline void windowPass(const std::vector<double> &in, int k, std::vector<double> &mean, std::vector<double> &dev,
                       std::vector<double> &var)
{
  const int n = int(in.size());
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    int m = 0;
    for (int j = std::max(0, i - k); j <= std::min(n - 1, i + k); ++j)
      if (!std::isnan(in[size_t(j)])) {
        sum += in[size_t(j)];
        ++m;
      }
    const double mu = m ? sum / m : NAN;
    double squares = 0;
    for (int j = std::max(0, i - k); j <= std::min(n - 1, i + k); ++j)
      if (!std::isnan(in[size_t(j)]))
        squares += (in[size_t(j)] - mu) * (in[size_t(j)] - mu);
    const double sigma = m > 1 ? std::sqrt(squares / (m - 1)) : (m == 1 ? 0.0 : NAN);
    mean[size_t(i)] = mu;
    dev[size_t(i)] = sigma;
    var[size_t(i)] = mu != 0 ? sigma / mu : NAN;
  }
}
