#pragma once
// Polynomials through N equally spaced samples by Lagrange interpolation. The bases depend on N
// alone, so they are built once and every fit is a weighted sum of them.
#include <QList>

// Element k is the coefficient of t^k.
using TPolynomial = QList<double>;

class TPolyCalc
{
public:
  // Sample m lies at t = m - N/2 + 1 (N/2 rounded down), so three samples sit at 0, 1 and 2.
  void PrepareLagrange(int count);
  // Fits to the first N values at most; a shorter list takes as many bases and coefficients.
  void CalcPoly(const QList<double> &data);
  // Fits to the N values from startIndex on; false, and no polynomial, when they are not all there.
  bool CalcPoly(const QList<double> &data, int startIndex);
  // The antiderivative of the polynomial squared, zero at t = 0.
  TPolynomial PrepareRMS() const;
  // The mean of the square over the fitted stretch; no square root is taken.
  double GetRMS(const QList<double> &data);
  double GetRMS(const QList<double> &data, int startIndex);
  // At a sample position, shifted onto t as the nodes are; NaN before any fit.
  double GetValue(double value) const;

  int NodeCount() const { return int(Lagrange.size()); }

  QList<TPolynomial> Lagrange;
  TPolynomial Polynomial;

private:
  double MeanSquare() const;
};
