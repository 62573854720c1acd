/*
 * Builds the Lagrange basis polynomials for a number of nodes, then fits samples as sums of those
 * bases weighted by the sample values. PrepareLagrange must come first, since NodeCount limits
 * what each fit uses. A fit leaves its coefficients in Polynomial, which GetValue and the mean
 * square read, so each new fit replaces the previous one.
 */
#include "Lagrange.h"

#include <algorithm>
#include <cmath>

namespace
{

// Integer division: four nodes lie at -1, 0, 1, 2 and five at -1 to 3.
double nodeOf(int m, int count)
{
  return double(m - count / 2 + 1);
}

} // namespace

void TPolyCalc::PrepareLagrange(int count)
{
  const int n = std::max(count, 0);
  Lagrange = QList<TPolynomial>(n, TPolynomial(n, 0.0));
  for (TPolynomial &basis : Lagrange)
    if (n > 0)
      basis[0] = 1.0;
  // Each basis is multiplied in place by (t - t_j) / (i - j) for every other node j; the top
  // coefficient touched is still zero, so working downwards needs no scratch copy.
  for (int j = 0; j < n; ++j) {
    const double tj = nodeOf(j, n);
    for (int i = 0; i < n; ++i) {
      if (i == j)
        continue;
      TPolynomial &c = Lagrange[i];
      const double d = double(i - j);
      for (int k = std::min(j + 1, n - 1); k >= 1; --k) {
        c[k] += c[k - 1] / d;
        // c[k - 1] is scaled only after c[k] has taken its old value. For three nodes, basis 0
        // goes from 1 to 1 - t, then to 1 - 1.5t + 0.5t^2.
        c[k - 1] *= tj / -d;
      }
    }
  }
}

void TPolyCalc::CalcPoly(const QList<double> &data)
{
  const int len = std::min(int(data.size()), NodeCount());
  Polynomial = TPolynomial(len, 0.0);
  for (int k = 0; k < len; ++k)
    for (int j = 0; j < len; ++j)
      Polynomial[k] += data[j] * Lagrange[j][k];
}

bool TPolyCalc::CalcPoly(const QList<double> &data, int startIndex)
{
  const int n = NodeCount();
  // Subtracting n from the size, not adding it to startIndex, keeps a huge index from overflowing.
  if (startIndex < 0 || startIndex > int(data.size()) - n) {
    Polynomial.clear();
    return false;
  }
  Polynomial = TPolynomial(n, 0.0);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      Polynomial[k] += data[startIndex + j] * Lagrange[j][k];
  return true;
}

TPolynomial TPolyCalc::PrepareRMS() const
{
  const int len = int(Polynomial.size());
  TPolynomial r(2 * len, 0.0);
  for (int i = 0; i < len; ++i)
    for (int j = 0; j < len; ++j)
      r[i + j + 1] += Polynomial[i] * Polynomial[j];
  for (int k = 1; k < 2 * len; ++k)
    r[k] /= k;
  return r;
}

double TPolyCalc::MeanSquare() const
{
  const int len = int(Polynomial.size());
  if (len == 0)
    return std::nan("");
  // A constant has no stretch to average over; its square is the mean of any stretch.
  if (len == 1)
    return Polynomial[0] * Polynomial[0];
  const TPolynomial r = PrepareRMS();
  const double span = len - 1;
  double power = 1.0;
  double sum = 0.0;
  for (int k = 1; k < 2 * len; ++k) {
    power *= span;
    sum += r[k] * power;
  }
  return sum / span;
}

double TPolyCalc::GetRMS(const QList<double> &data)
{
  CalcPoly(data);
  return MeanSquare();
}

double TPolyCalc::GetRMS(const QList<double> &data, int startIndex)
{
  if (!CalcPoly(data, startIndex))
    return std::nan("");
  return MeanSquare();
}

double TPolyCalc::GetValue(double value) const
{
  const int len = int(Polynomial.size());
  if (len == 0)
    return std::nan("");
  const double t = value - double(len / 2) + 1.0;
  double power = 1.0;
  double result = Polynomial[0];
  for (int k = 1; k < len; ++k) {
    power *= t;
    result += Polynomial[k] * power;
  }
  return result;
}
