/*
 * Compares two seismic records by treating a scroll position as a whole-sample shift, whose
 * absolute value indexes the second record's filtered samples. Plain functions turn that shift
 * into time, speed, paired series and spectra, and pass results back through return values or
 * lists they clear first. Short-window energies go through a temporary record, so the source
 * spectrum stays untouched. Only PartTransform and ApplyFilterShape change the record they are
 * given: the first overwrites its filtered samples, the second scales its spectrum in place before
 * rebuilding from it.
 */
#include "AutoCalc.h"

#include "Lagrange.h"
#include "SCData.h"
#include "SCSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace autocalc
{

namespace
{

constexpr double AllFrequencies = 1000000.0;
constexpr int PartWindow = 32;

// A stretch of another record's samples, transformed on its own.
class ScratchRecord : public TSCData
{
public:
  ScratchRecord(double interval, QList<double> samples)
  {
    FInterval = interval;
    Data = std::move(samples);
    // Counted from Data, because samples has already been moved from here.
    FCount = int(Data.size());
  }
};

// NaN is caught first, since clamp would let it through and its conversion to int is undefined.
// Infinities, such as from a speed of 0, end at a range limit. Clamping before the cast also keeps
// huge values within int.
std::optional<int> clampedPosition(double value)
{
  if (std::isnan(value))
    return std::nullopt;
  // Ties go to the even neighbour, as the default rounding mode does.
  const double rounded = std::nearbyint(std::clamp(value, double(MinPosition), double(MaxPosition)));
  return int(rounded);
}

// Sums squared spectrum amplitudes of count samples starting at from; samples past the end stay
// zero. With halfUpper, element 0 adds only its a part and the others add half their square: a =
// 3, then a = b = 1 gives 9 + 1 = 10.
double spectralEnergy(const QList<double> &raw, int from, int count, double interval, bool halfUpper)
{
  QList<double> window(count, 0.0);
  for (int j = 0; j < count && from + j < raw.size(); ++j)
    window[j] = raw[from + j];
  ScratchRecord scratch(interval, std::move(window));
  scratch.PelorBessel(0.0, AllFrequencies);
  double energy = 0.0;
  for (qsizetype k = 0; k < scratch.Spectrum.size(); ++k) {
    const TSCSpectrumElement &e = scratch.Spectrum[k];
    if (halfUpper)
      energy += k == 0 ? e.a * e.a : (e.a * e.a + e.b * e.b) / 2.0;
    else
      energy += e.a * e.a + e.b * e.b;
  }
  return energy;
}

// Odd branch of the function: negative x gives a negative angle, so arccot(-10) is about -0.0997,
// and the result jumps to pi/2 at x = 0.
double arccot(double x)
{
  return x == 0.0 ? std::numbers::pi / 2.0 : std::atan(1.0 / x);
}

} // namespace

double TimeOffset(int position, double interval)
{
  return -double(position) * interval;
}

// Positions are negative, so the result is positive when the second WaveLine is the larger: 10 and
// 11 at position -5 and interval 0.001 give -1 / -5 / 0.001 = 200.
double Speed(const TSCData *data1, const TSCData *data2, int position)
{
  if (!data1 || !data2 || position == 0)
    return std::nan("");
  return (data1->WaveLine() - data2->WaveLine()) / double(position) / data1->Interval();
}

// Inverse of TimeOffset: 1.25 s at interval 0.5 gives -2.5, which rounds to the even -2.
std::optional<int> PositionFromTimeOffset(double seconds, double interval)
{
  return clampedPosition(-seconds / interval);
}

// Speed solved for the position. A speed whose sign would need a positive position ends at 0.
std::optional<int> PositionFromSpeed(const TSCData *data1, const TSCData *data2, double speed)
{
  if (!data1 || !data2)
    return std::nullopt;
  return clampedPosition((data1->WaveLine() - data2->WaveLine()) / data1->Interval() / speed);
}

// Guarantees that index a in the first record and a + shift in the second both exist for 0 <= a <=
// result. Two records of 100 samples at position -10 give 89.
int CommonLast(const TSCData &data1, const TSCData &data2, int position)
{
  const int shift = std::abs(position);
  return std::max(-1, int(std::min(data1.Filtered.size() - 1, data2.Filtered.size() - 1 - shift)));
}

QList<QPointF> ShiftedSeries(const TSCData &data2, int position)
{
  QList<QPointF> points;
  const int shift = std::abs(position);
  for (qsizetype i = shift; i < data2.Filtered.size(); ++i)
    points.append({double(i - shift) * data2.Interval() * 1000.0, data2.Filtered[i]});
  return points;
}

// Samples pair by index, so the pairs match in time only when both records have the same interval;
// the time axis uses the second's.
void AddSubSeries(const TSCData &data1, const TSCData &data2, int position, QList<QPointF> &add,
                  QList<QPointF> &sub)
{
  add.clear();
  sub.clear();
  const int shift = std::abs(position);
  const int last = CommonLast(data1, data2, position);
  for (int a = 0; a <= last; ++a) {
    const double x = double(a) * data2.Interval() * 1000.0;
    const double s1 = data1.Filtered[a];
    const double s2 = data2.Filtered[a + shift];
    add.append({x, s1 + s2});
    sub.append({x, s1 - s2});
  }
}

// Points must be in ascending x, as both scans stop at the first one past a limit. Both ends are
// inclusive: x = 1, 2, 3, 4 with ends 3.5 and 2 sums the points at 2 and 3. If the gap holds no
// point, last falls below first and the sum is 0.
double BandSum(const QList<QPointF> &points, double end1, double end2)
{
  const double lower = std::min(end1, end2);
  const double upper = std::max(end1, end2);
  qsizetype first = 0;
  while (first < points.size() && points[first].x() < lower)
    ++first;
  if (first == points.size())
    return 0.0;
  qsizetype last = first;
  while (last < points.size() && points[last].x() <= upper)
    ++last;
  --last; // the point before the first above upper, or the last point
  double sum = 0.0;
  for (qsizetype i = first; i <= last; ++i)
    sum += points[i].y();
  return sum;
}

void SumDifferenceSpectra(const TSCData &data1, const TSCData &data2, int position, QList<QPointF> &add,
                          QList<QPointF> &sub)
{
  add.clear();
  sub.clear();
  const int n = CommonLast(data1, data2, position);
  if (n < 1)
    return;
  // n is an index, so 2^order <= n keeps reads up to index count valid. With 101 common samples, n
  // = 100, order = 6 and count = 64; 9 common samples are the fewest that reach order 3.
  const int order = int(std::trunc(std::log2(double(n))));
  // The transform takes orders 3 to 15 only; the series then stay empty.
  if (order < 3 || order > 15)
    return;
  const int count = 1 << order;
  const int shift = std::abs(position);
  // Reversed: element N - i holds sample i, and element N (sample 0) is not transformed.
  QList<TSCSpectrumElement> sum(count + 1);
  QList<TSCSpectrumElement> difference(count + 1);
  for (int i = 0; i <= count; ++i) {
    const double s1 = data1.Filtered[i];
    const double s2 = data2.Filtered[i + shift];
    sum[count - i] = {s1 + s2, 0.0};
    difference[count - i] = {s1 - s2, 0.0};
  }
  const double interval = data1.Interval();
  auto fill = [&](QList<TSCSpectrumElement> &vector, QList<QPointF> &points) {
    if (PelorFastTransform(order, -1, vector) != 0)
      return;
    // Skips the zero frequency and the upper half, which mirrors the lower for real input. For
    // count 64 and interval 0.001, k = 1 lies at 0.015625 kHz.
    for (int k = 1; k < count / 2; ++k)
      points.append({double(k) / (double(count) * interval) / 1000.0, std::hypot(vector[k].a, vector[k].b)});
  };
  fill(sum, add);
  fill(difference, sub);
}

// Values 0, 3, 2 give 5t - 2t², so the vertex is at t = 1.25 with value 3.125. From p0 = -10 with
// step -1 that is position -11.25, or 0.01125 s at interval 0.001. The fractional position is
// kept, so the result is finer than one sample.
TPeak PeakSearch(TPolyCalc &calc, double y0, double y1, double y2, int p0, int step, double interval,
                 const TSCData *data1, const TSCData *data2)
{
  calc.CalcPoly({y0, y1, y2});
  const TPolynomial &p = calc.Polynomial;
  const double tStar = -p[1] / (2.0 * p[2]);
  TPeak peak;
  peak.Value = p[0] + p[1] * tStar + p[2] * tStar * tStar;
  // Node t stands at the scroll position p0 + step * t.
  peak.Time = -(double(p0) + double(step) * tStar) * interval;
  peak.Speed = data1 && data2 ? (data2->WaveLine() - data1->WaveLine()) / peak.Time : std::nan("");
  return peak;
}

QString PeakMessage(const TPeak &peak)
{
  auto text = [](double v) { return QString::number(v, 'g', 15); };
  return QStringLiteral("Time = ") + text(peak.Time * 1000.0) + QStringLiteral("[ ms]\nVelocity = ") +
         text(peak.Speed) + QStringLiteral(" [m/s]\nValue = ") + text(peak.Value) +
         QStringLiteral("\n\nNielinowość obliczeń prędkości może powodować problemy");
}

void VelocityByPhase(const TSCData &data, QList<QPointF> &velocity, QList<QPointF> &time,
                     QList<QPointF> &amplitude)
{
  velocity.clear();
  time.clear();
  amplitude.clear();
  const double f0 = data.FreqMin();
  // Starts at 1 because the delay divides by the frequency.
  for (qsizetype k = 1; k < data.Spectrum.size(); ++k) {
    const TSCSpectrumElement &e = data.Spectrum[k];
    const double f = double(k) * f0;
    const double phi = std::atan2(e.b, e.a);
    // One period plus the phase's share of a period, so d starts between 0.5 and 1.5 periods. At
    // 100 Hz and phase -pi/4 it is 0.00875 s; the sine below is then -1, and half a period more
    // makes 0.01375 s.
    double d = 1.0 / f + phi / (2.0 * std::numbers::pi * f);
    if (std::sin(phi + 2.0 * std::numbers::pi * f * d) < 0.0)
      d += 0.5 / f;
    velocity.append({f / 1000.0, data.Depth() / d});
    time.append({f / 1000.0, d * 1000.0});
    amplitude.append({f / 1000.0, std::hypot(e.a, e.b)});
  }
}

QList<QPointF> NeighbourPower(const TSCData &data)
{
  QList<QPointF> points;
  const double dt = data.Interval();
  const qsizetype n = std::min<qsizetype>(data.Count(), data.Data.size());
  for (qsizetype i = 0; i + 1 < n; ++i)
    points.append({(double(i) * dt + dt / 2.0) * 1000.0, std::fabs(data.Data[i + 1] - data.Data[i])});
  return points;
}

QList<QPointF> WindowedEnergy(const TSCData &data, int window)
{
  const int w = std::max(window, 2);
  QList<QPointF> points;
  const int n = int(std::min<qsizetype>(data.Count(), data.Data.size()));
  // Only full windows are taken: 100 samples and a window of 10 give 91 points, the first at
  // sample 5. A record shorter than the window gives none.
  for (int i = 0; i <= n - w; ++i) {
    const double energy = spectralEnergy(data.Data, i, w, data.Interval(), true);
    points.append({double(i + w / 2) * data.Interval() * 1000.0, std::sqrt(energy)});
  }
  return points;
}

void PartTransform(TSCData &data, const std::function<void(int, int)> &progress)
{
  const int length = int(data.Data.size());
  data.Filtered = QList<double>(length, 0.0);
  if (length == 0)
    return;
  // Start of the last block of 32. For 100 samples it is 96: positions 0 to 96 get their own
  // transform, 97 to 99 repeat the value at 96, and progress ends at 97 of 100.
  const int lastStart = ((length - 1) / PartWindow) * PartWindow;
  for (int i = 0; i <= lastStart; ++i) {
    if (progress)
      progress(i + 1, length);
    data.Filtered[i] = spectralEnergy(data.Data, i, PartWindow, data.Interval(), false);
  }
  for (int i = lastStart + 1; i < length; ++i)
    data.Filtered[i] = data.Filtered[lastStart];
}

QStringList FilterShapeNames()
{
  return {QStringLiteral("Constant"),     QStringLiteral("aX + b"),
          QStringLiteral("ArcCtg(X)"),    QStringLiteral("(aX + b) * ArcCtg(X)"),
          QStringLiteral("Ctgh(X)"),      QStringLiteral("ArCtgH(X)"),
          QStringLiteral("aX^b * e^(cX)")};
}

// Weights are not normalised and can exceed 1 or, for fsArcCot below mid-band, be negative. The
// constants keep the arguments valid for t in 0..1: fsArCoth sees x from 1.25 to 2.25, above the 1
// its logarithm needs.
double ShapeWeight(TFilterShape shape, double t)
{
  switch (shape) {
  case fsConstant:
    return 1.0;
  case fsLinear:
    return 1.5 - t;
  case fsArcCot:
    return arccot(20.0 * t - 10.0);
  case fsLinearArcCot:
    return arccot(20.0 * t - 10.0) * (0.5 - 0.25 * t) + 0.5;
  case fsCoth:
    return 1.0 / std::tanh(0.75 * t + 1.0) - 0.25;
  case fsArCoth: {
    const double x = t + 1.25;
    return 0.5 * std::log((x + 1.0) / (x - 1.0));
  }
  case fsPowerExp: {
    const double x = 0.2 * t + 0.7;
    return 2.0 * std::pow(x, -2.0) * std::exp(-2.0 * x);
  }
  }
  return 1.0;
}

void ApplyFilterShape(TSCData &data, TFilterShape shape)
{
  const TSCFilters &filters = data.Filters();
  if (shape != fsConstant) {
    for (int i = 0; i < filters.Count(); ++i) {
      const TSCFilterItem item = filters.GetItem(i);
      if (!item.Active)
        continue;
      const int b = TSCFilters::Bin(item.Minimum, data);
      // Width in bins, both ends included: bins 10 to 20 give w = 10, and bin 15 is weighted at t
      // = 0.5.
      const int w = TSCFilters::Bin(item.Maximum, data) - b;
      for (int k = b; k <= b + w && k < data.Spectrum.size(); ++k) {
        // A band of one bin weighs at its lower end.
        const double t = w == 0 ? 0.0 : double(k - b) / double(w);
        const double weight = ShapeWeight(shape, t);
        data.Spectrum[k].a *= weight;
        data.Spectrum[k].b *= weight;
      }
      break;
    }
  }
  // Runs for fsConstant too, which rebuilds from the spectrum as it stands. The band comes from
  // filter 0 even when the weighted band belonged to a later, active filter.
  if (filters.Count() > 0) {
    const TSCFilterItem first = filters.GetItem(0);
    data.Reinterprete(false, first.Minimum, first.Maximum);
  }
}

} // namespace autocalc
