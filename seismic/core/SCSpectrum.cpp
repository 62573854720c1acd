// The spectrum of a record, the signal rebuilt from a band of it, and the record's series on charts.
// Both transforms scale by 2 / m, so that the magnitude of bin k > 0 is the amplitude of its
// frequency and half of bin 0 the signal's mean.
#include "SCSpectrum.h"

#include "Charts.h"
#include "SCRealTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{

// Rounds down to an even count, 7 to 6, because Tables and bin h = m / 2 need two equal halves.
int evenDown(int n)
{
  return n - n % 2;
}

// trunc(value) within lo..hi; NaN gives lo.
int truncBin(double value, int lo, int hi)
{
  // Written as a negated test so that NaN lands here; with both ends settled first, the cast below
  // never meets a value outside int, which would be undefined.
  if (!(value > double(lo)))
    return lo;
  if (value >= double(hi))
    return hi;
  return int(std::trunc(value));
}

// One full period over m entries: h sine and h cosine evaluations, the second half by symmetry.
struct Tables {
  std::vector<double> S, C;
  explicit Tables(int m) : S(std::size_t(m)), C(std::size_t(m))
  {
    const int h = m / 2;
    for (int i = 0; i < h; ++i) {
      S[std::size_t(i)] = std::sin(std::numbers::pi * i / h);
      C[std::size_t(i)] = std::cos(std::numbers::pi * i / h);
    }
    for (int i = h; i < m; ++i) {
      // Half a period on, sine and cosine change sign: with m = 8, entry 5 is minus entry 1.
      S[std::size_t(i)] = -S[std::size_t(i - h)];
      C[std::size_t(i)] = -C[std::size_t(i - h)];
    }
  }
};

int productMod(int a, int b, int m)
{
  // The product is taken in 64 bits: 50000 * 50000 is 2.5e9, past the range of int. m must not be
  // 0.
  return int((std::int64_t(a) * std::int64_t(b)) % m);
}

} // namespace

bool TSCData::StopRequested() const
{
  return Thread && Thread->load(std::memory_order_relaxed);
}

// Direct transform over the even part of the record, m steps for each bin of the band, so the
// length need not be a power of two.
void TSCData::PelorBessel(double minFreq, double maxFreq)
{
  const int m = evenDown(FCount);
  const int h = m / 2;
  // Frequency f falls in bin m * f * FInterval, rounded down. kMin may reach h + 1 and kMax may
  // drop to -1, either of which leaves the loop over the bins empty.
  int kMin = truncBin(double(m) * minFreq * FInterval, 0, h + 1);
  const int kMax = truncBin(double(m) * maxFreq * FInterval, -1, h);
  const Tables t(m);
  std::vector<double> x{};
  x.resize(std::size_t(m));
  const double *data = Data.constData();
  // Dividing by h = m / 2 here puts the 2 / m scale into the sums: ten samples of 5 give bin 0 the
  // value 10, twice the mean.
  for (int l = 0; l < m; ++l)
    x[std::size_t(l)] = data[l] / h;
  if (Spectrum.size() != h + 1)
    Spectrum.resize(h + 1);
  TSCSpectrumElement *spectrum = Spectrum.data();
  if (kMin == 0) {
    double a = 0.0;
    for (double v : x)
      a += v;
    spectrum[0] = {a, 0.0};
    kMin = 1;
  }
  const double *xs = x.data();
  const double *C = t.C.data();
  const double *S = t.S.data();
  for (int k = kMin; k <= kMax; ++k) {
    // A stop leaves the bins from k on as they were, so the spectrum is then not complete.
    if (StopRequested())
      return;
    double a = 0.0;
    double b = 0.0;
    int index = 0; // (k * l) mod m, stepped exactly
    for (int l = 0; l < m; ++l) {
      a += xs[l] * C[index];
      b += xs[l] * S[index];
      // k is at most h, below m, so one subtraction brings the index back: m = 8 and k = 3 visit
      // 0, 3, 6, 1, 4.
      index += k;
      if (index >= m)
        index -= m;
    }
    spectrum[k] = {a, b};
  }
  if (kMax == h)
    spectrum[h].b = 0.0;
  else
    for (int k = kMax + 1; k <= h; ++k)
      spectrum[k] = {0.0, 0.0};
}

// The stages halve the blocks from n / 2 down to 1 and leave the results in bit-reversed order,
// which the last loop undoes in place.
void PelorFastTransformUnchecked(int order, int sign, TSCSpectrumElement *x)
{
  const std::size_t n = std::size_t(1) << order;
  std::vector<TSCSpectrumElement> w(n + 1);
  const double stepA = std::cos(2.0 * std::numbers::pi / double(n));
  const double stepB = sign * std::sin(2.0 * std::numbers::pi / double(n));
  w[0] = {1.0, 0.0};
  for (std::size_t k = 1; k <= n; ++k)
    w[k] = {w[k - 1].a * stepA - w[k - 1].b * stepB, w[k - 1].a * stepB + w[k - 1].b * stepA};

  // Each butterfly of a stage is independent of the others, so they run in memory order rather
  // than twiddle by twiddle: the same results, far fewer cache misses on long arrays.
  for (std::size_t half = n / 2, stride = 1; half >= 1; half /= 2, stride *= 2) {
    for (std::size_t block = 0; block < n; block += 2 * half) {
      TSCSpectrumElement *lo = x + block;
      TSCSpectrumElement *hi = lo + half;
      for (std::size_t j = 0; j < half; ++j) {
        const TSCSpectrumElement u = lo[j];
        const TSCSpectrumElement v = hi[j];
        const TSCSpectrumElement t = w[j * stride];
        lo[j] = {u.a + v.a, u.b + v.b};
        const double da = u.a - v.a;
        const double db = u.b - v.b;
        hi[j] = {da * t.a - db * t.b, da * t.b + db * t.a};
      }
    }
  }

  std::size_t j = 0;
  // j counts in reversed bits, 0, 4, 2, 6, 1, 5, 3 for n = 8, so i < j swaps 1 with 4 and 3 with
  // 6, once each. The last index stays out: the carry from it would bring k to 0 and never end.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (i < j)
      std::swap(x[i], x[j]);
    std::size_t k = n / 2;
    while (k <= j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

int PelorFastTransform(int order, int sign, QList<TSCSpectrumElement> &x)
{
  if (order < 3 || order > 15)
    return 4;
  if (x.size() != (qsizetype(1) << order) + 1)
    return 6;
  PelorFastTransformUnchecked(order, sign, x.data());
  return 0;
}

void TSCData::PelorFFT()
{
  if (FCount < 2)
    return;
  if (FCount == 2) {
    FCount = 0;
    return;
  }
  int p = 0;
  // Ends at the largest power of two below FCount, FCount itself excluded: 1025 samples give 1024,
  // and 1024 give 512.
  while ((std::int64_t(2) << p) <= std::int64_t(FCount) - 1)
    ++p;
  const int n = 1 << p;
  // The count is shortened here, not Data, so the methods below then use the first n samples.
  FCount = n;
  // The record is real, so its n points take a complex transform of n / 2 and a split step; every
  // length is transformed, the longest records too.
  Spectrum.resize(n / 2 + 1);
  SCRealSpectrum(p, Data.constData(), Spectrum.data());
}

void TSCData::Reinterprete(QList<double> &result, bool zeroOffset, double minFreq, double maxFreq) const
{
  const int m = evenDown(FCount);
  const int h = m / 2;
  // Bins the spectrum does not hold (it was made for fewer samples) count as zero.
  const int bins = int(Spectrum.size());
  const double offset = zeroOffset && bins > 0 ? Spectrum[0].a / 2.0 : 0.0;
  const int kMin = truncBin(double(m) * minFreq * FInterval, 1, h + 1);
  const int kMaxBand = truncBin(double(m) * maxFreq * FInterval, 0, h);
  const int kMax = std::min(kMaxBand, bins - 1);
  // Bin h has no mirror bin, so under the 2 / m scale it holds twice its amplitude, and half of it
  // is taken off again below.
  const bool nyquist = kMaxBand == h && h < bins && h > 0;
  const Tables t(m);
  result.resize(m);
  double *out = result.data();
  const TSCSpectrumElement *s = Spectrum.constData();
  for (int j = 0; j < m; ++j) {
    double r = offset;
    if (kMin <= kMax) {
      // The phase j * k mod m is kept in whole numbers, so no rounding builds up over the bins.
      int index = productMod(j, kMin, m);
      for (int k = kMin; k <= kMax; ++k) {
        r += s[k].a * t.C[std::size_t(index)] + s[k].b * t.S[std::size_t(index)];
        index += j;
        if (index >= m)
          index -= m;
      }
    }
    if (nyquist)
      r -= s[h].a * t.C[std::size_t(productMod(h, j, m))] / 2.0;
    out[j] = r;
  }
}

void TSCData::Reinterprete(QList<double> &result, const QList<bool> &bands) const
{
  const int m = evenDown(FCount);
  const int h = m / 2;
  const int bins = int(Spectrum.size());
  // Bins past the end of bands or Spectrum count as not marked.
  const auto marked = [&bands, bins](int k) { return k < bands.size() && k < bins && bands[k]; };
  const double offset = marked(0) ? Spectrum[0].a / 2.0 : 0.0;
  std::vector<int> ks;
  if (m > 3)
    for (int k = 1; k < h; ++k)
      if (marked(k))
        ks.push_back(k);
  const bool nyquist = h > 0 && marked(h);
  const Tables t(m);
  result.resize(m);
  double *out = result.data();
  const TSCSpectrumElement *s = Spectrum.constData();
  for (int j = 0; j < m; ++j) {
    double r = offset;
    for (int k : ks) {
      const std::size_t index = std::size_t(productMod(j, k, m));
      r += s[k].a * t.C[index] + s[k].b * t.S[index];
    }
    // ks ends before h, so half of bin h is added here instead of subtracted.
    if (nyquist)
      r += s[h].a * t.C[std::size_t(productMod(h, j, m))] / 2.0;
    out[j] = r;
  }
}

void TSCData::Reinterprete(bool zeroOffset, double minFreq, double maxFreq)
{
  Reinterprete(Filtered, zeroOffset, minFreq, maxFreq);
}

void TSCData::Reinterprete(const QList<bool> &bands)
{
  Reinterprete(Filtered, bands);
}

void TSCData::FillSeries(const QList<double> &filteredData, TChartSeries *series, double xCoef,
                         double yCoef) const
{
  if (!series)
    return;
  series->Clear();
  // The lengths can differ: seven samples give six rebuilt ones, and PelorFFT lowers FCount
  // without cutting Data.
  const qsizetype n = std::min<qsizetype>(FCount, filteredData.size());
  for (qsizetype i = 0; i < n; ++i) {
    // A coefficient of 0 stands for the "Measurements" unit: sample numbers.
    const double x = xCoef != 0.0 ? xCoef * double(i) * FInterval : double(i);
    series->Add(x, yCoef * filteredData[i]);
  }
}

void TSCData::FillSeries(TSCSeriesData dataType, TChartSeries *series, double xCoef, double yCoef) const
{
  if (!series)
    return;
  switch (dataType) {
  case scData:
    FillSeries(Data, series, xCoef, yCoef);
    return;
  case scFiltered:
    FillSeries(Filtered, series, xCoef, yCoef);
    return;
  case scDataAuto:
    FillSeries(SamplesUsed(), series, xCoef, yCoef);
    return;
  case scAmplitude:
  case scPhase:
    break;
  }
  series->Clear();
  const double freqMin = FreqMin();
  for (qsizetype k = 1; k < Spectrum.size(); ++k) {
    const TSCSpectrumElement &e = Spectrum[k];
    // a * cos(wt) + b * sin(wt) equals A * cos(wt - phase); a = 3 and b = 4 give A = 5.
    const double y = dataType == scAmplitude ? std::sqrt(e.a * e.a + e.b * e.b) : std::atan2(e.b, e.a);
    series->Add(xCoef * freqMin * double(k), yCoef * y);
  }
}

void TSCData::FillSeries(TChartSeries *series, double xCoef, double yCoef, double xOffset,
                         double yOffset) const
{
  if (!series)
    return;
  series->Clear();
  const QList<double> &samples = SamplesUsed();
  const qsizetype n = std::min<qsizetype>(FCount, samples.size());
  // Larger samples get a smaller y: with yOffset 10 and yCoef 2, a sample of 3 lands at 4.
  for (qsizetype i = 0; i < n; ++i)
    series->Add((double(i) * FInterval + xOffset) * xCoef, yOffset - yCoef * samples[i]);
}

// Widens the range passed in, so one call per record gathers a common range; the caller must set
// both values first. NaN samples fail both comparisons and are skipped.
void TSCData::GetMinMax(double &minimum, double &maximum) const
{
  const QList<double> &samples = SamplesUsed();
  const qsizetype n = std::min<qsizetype>(FCount, samples.size());
  for (qsizetype i = 0; i < n; ++i) {
    minimum = std::min(minimum, samples[i]);
    maximum = std::max(maximum, samples[i]);
  }
}

void TSCData::GetMinMaxDefaultData(double &minimum, double &maximum) const
{
  // Starting from 0 keeps zero inside the range: samples from 3 to 8 give 0 to 8.
  minimum = 0.0;
  maximum = 0.0;
  GetMinMax(minimum, maximum);
}
