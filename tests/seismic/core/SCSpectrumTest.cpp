/*
 * Checks a seismic record's two forward transforms, its rebuild and its chart output, partly
 * against small worked examples and partly against FFTW. PelorBessel fills Spectrum for a
 * frequency band, PelorFFT for the largest power of two that fits, and Reinterprete and the
 * amplitude and phase series read what they left there, so a transform has to run first. Bin k
 * holds a cosine sum a and a sine sum b scaled by 2/n, which makes bin 0 twice the mean.
 */
#include "SCSpectrum.h"
#include "Charts.h"
#include "RecordFiles.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <QThread>

#include <cmath>
#include <random>

namespace
{

// A size mismatch ends only this helper, not the calling test, and keeps the loop inside both
// lists. The 1e-6 tolerance suits expectations written to six decimals.
void expectSamples(const QList<double> &actual, const QList<double> &expected, const char *what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (qsizetype i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " at " << i;
}

void expectBins(const QList<TSCSpectrumElement> &actual, const QList<TSCSpectrumElement> &expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (qsizetype k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(actual[k].a, expected[k].a, 1e-6) << "bin " << k;
    EXPECT_NEAR(actual[k].b, expected[k].b, 1e-6) << "bin " << k;
  }
}

QList<double> randomSamples(int n, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  QList<double> d(n);
  for (double &v : d)
    v = value(random);
  return d;
}

// Takes the largest real or imaginary part by magnitude; callers multiply it by 1e-12, so the
// allowed error grows with the values compared.
double maxAbs(const fftw_complex *x, int n)
{
  double m = 0.0;
  for (int i = 0; i < n; ++i)
    m = std::max({m, std::abs(x[i][0]), std::abs(x[i][1])});
  return m;
}

} // namespace

TEST(SCSpectrum, BandTransformOfTheWorkedExample)
{
  TestRecord r;
  MakeWorkedExample(r);
  r.PelorBessel(0.0, 1e6);
  expectBins(r.Spectrum, {{2, 0}, {0, 0.5}, {2, 0}, {0, 0}, {0.5, 0}});

  // A band short of Nyquist clears the bins above it; a higher lower limit leaves the bins below.
  r.Spectrum[1] = {7, 7};
  // Bins stand 125 Hz apart (1000 Hz over 8 samples), so 250-300 Hz covers bin 2 alone: the 7s in
  // bin 1 survive and bin 4 drops from 0.5 to 0.
  r.PelorBessel(250.0, 300.0);
  expectBins(r.Spectrum, {{2, 0}, {7, 7}, {2, 0}, {0, 0}, {0, 0}});
}

TEST(SCSpectrum, BandTransformStopsWhenItsWorkerIsAskedTo)
{
  TestRecord r;
  MakeWorkedExample(r);
  const std::atomic<bool> stop{true};
  r.Thread = &stop;
  r.PelorBessel(0.0, 1e6);
  EXPECT_EQ(r.Spectrum[0].a, 2.0);
  // A full run would give 2 here. Bin 1 could not show the stop through a, which is 0 either way.
  EXPECT_EQ(r.Spectrum[2].a, 0.0);
}

TEST(SCSpectrum, ReinterpreteRebuildsBandsAndBins)
{
  TestRecord r;
  MakeWorkedExample(r);
  r.PelorBessel(0.0, 1e6);
  QList<double> out;
  // Without the mean each sample loses half of bin 0, which is 1: the first becomes 3.25 - 1 =
  // 2.25.
  r.Reinterprete(out, false, 0.0, 1e6);
  expectSamples(out, {2.25, 0.103553, -1.25, 0.103553, 2.25, -0.603553, -2.25, -0.603553}, "without mean");
  r.Reinterprete(out, true, 0.0, 1e6);
  expectSamples(out, r.Data, "everything");
  // 200 Hz lies between bins 1 and 2, and bin 1 still counts: sample 1 is 1 + 0.5 * sin(pi / 4) =
  // 1.353553. Of the bins that are not zero only bin 4 is left out.
  r.Reinterprete(out, true, 200.0, 300.0);
  expectSamples(out, {3.0, 1.353553, -0.5, 1.353553, 3.0, 0.646447, -1.5, 0.646447}, "200-300 Hz");
  // This overload picks bins by flag and writes to Filtered. Bins 0 and 4 count by half, so the
  // samples alternate between 1 + 0.25 and 1 - 0.25.
  r.Reinterprete(QList<bool>{true, false, false, false, true});
  expectSamples(r.Filtered, {1.25, 0.75, 1.25, 0.75, 1.25, 0.75, 1.25, 0.75}, "bins 0 and 4");
  // A spectrum short of the record's bins reads the missing ones as zero instead of past its end.
  r.Spectrum.resize(2);
  r.Reinterprete(out, true, 0.0, 1e6);
  expectSamples(out, {1.0, 1.353553, 1.5, 1.353553, 1.0, 0.646447, 0.5, 0.646447}, "short spectrum");
}

TEST(SCSpectrum, FastTransformOfARamp)
{
  TestRecord r;
  r.SetInterval(0.001);
  r.SetSamples({0, 1, 2, 3, 4, 5, 6, 7, 8});
  // Sample 0 is left out and sample n takes its place, so these nine values give the 8 points 8,
  // 1, 2 ... 7. Their sum 36 times 2/8 is the 9 in bin 0.
  r.PelorFFT();
  EXPECT_EQ(r.Count(), 8);
  expectBins(r.Spectrum, {{9, 0}, {1, -2.414214}, {1, -1}, {1, -0.414214}, {1, 0}});

  // 4 and 2 points are transformed too, not left as the scaled samples.
  TestRecord four;
  four.SetInterval(0.001);
  four.SetSamples({0, 1, 2, 3, 4, 5, 6, 7});
  four.PelorFFT();
  EXPECT_EQ(four.Count(), 4);
  expectBins(four.Spectrum, {{5, 0}, {1, -1}, {1, 0}});
  TestRecord two;
  two.SetInterval(0.001);
  two.SetSamples({0, 1, 2});
  two.PelorFFT();
  EXPECT_EQ(two.Count(), 2);
  expectBins(two.Spectrum, {{3, 0}, {1, 0}});
}

TEST(SCSpectrum, FastTransformSizes)
{
  struct Case {
    int count;
    int countAfter;
    qsizetype bins;
  };
  // The count afterwards is the largest power of two not above count - 1, with n / 2 + 1 bins;
  // counts 2 and 0 leave fewer than two points and end up empty.
  const Case cases[] = {{1000, 512, 257}, {2, 0, 0},           {3, 2, 2},
                        {9, 8, 5},        {65537, 65536, 32769}, {0, 0, 0}};
  for (const Case &c : cases) {
    TestRecord r;
    r.SetInterval(0.001);
    r.SetSamples(randomSamples(c.count, 3));
    r.PelorFFT();
    EXPECT_EQ(r.Count(), c.countAfter) << c.count;
    EXPECT_EQ(r.Spectrum.size(), c.bins) << c.count;
  }
  QList<TSCSpectrumElement> x(17);
  EXPECT_EQ(PelorFastTransform(4, -1, x), 0);
  EXPECT_EQ(PelorFastTransform(2, -1, x), 4);
  EXPECT_EQ(PelorFastTransform(16, -1, x), 4);
  EXPECT_EQ(PelorFastTransform(3, -1, x), 6);
}

TEST(SCSpectrum, FastTransformAgreesWithFftw)
{
  // Every length up to twice the longest a record file gives (its reader stops at 2^20 samples).
  for (int order = 1; order <= 20; ++order) {
    const int n = 1 << order;
    TestRecord r;
    r.SetInterval(0.001);
    r.SetSamples(randomSamples(n + 1, unsigned(order)));
    fftw_complex *in = fftw_alloc_complex(std::size_t(n));
    fftw_complex *out = fftw_alloc_complex(std::size_t(n));
    // FFTW_BACKWARD has the positive exponent, so its imaginary part is the sine sum with the sign
    // of b. FFTW does not scale its result, hence the factor 2 / n after the run.
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (int j = 0; j < n; ++j) {
      // Same order as in PelorFFT, with the last sample at position 0. The copy is made before
      // that call, which lowers the record's count to n.
      in[j][0] = r.Data[j == 0 ? n : j];
      in[j][1] = 0.0;
    }
    fftw_execute(plan);
    for (int k = 0; k < n; ++k) {
      out[k][0] *= 2.0 / n;
      out[k][1] *= 2.0 / n;
    }
    r.PelorFFT();
    ASSERT_EQ(r.Spectrum.size(), n / 2 + 1);
    double worst = 0.0;
    for (int k = 0; k <= n / 2; ++k)
      worst = std::max({worst, std::abs(r.Spectrum[k].a - out[k][0]), std::abs(r.Spectrum[k].b - out[k][1])});
    EXPECT_LE(worst, 1e-12 * maxAbs(out, n)) << "order " << order;
    EXPECT_EQ(r.Spectrum[0].b, 0.0) << "order " << order;
    EXPECT_EQ(r.Spectrum[n / 2].b, 0.0) << "order " << order;
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
}

TEST(SCSpectrum, FastTransformOfLongRecordsShowsTheirSine)
{
  // Records longer than 65,536 samples up to the readers' cap: a sine of amplitude 3 with 64 periods
  // over the transformed points stands at bin 64 and nowhere else.
  for (int count : {131072, 131073, SCMaxSamples, SCMaxSamples + 1}) {
    // Finds the length PelorFFT will use: 131072 samples give only n = 65536, and one sample more
    // gives 131072.
    int n = 1;
    while (2 * n <= count - 1)
      n *= 2;
    QList<double> s(count);
    for (int l = 0; l < count; ++l)
      s[l] = 3.0 * std::sin(2.0 * std::numbers::pi * 64.0 * double(l % n) / double(n));
    TestRecord r;
    r.SetInterval(0.001);
    r.SetSamples(s);
    r.PelorFFT();
    ASSERT_EQ(r.Count(), n) << count;
    TChartAxis bottom(TChartAxisSide::Bottom), left(TChartAxisSide::Left);
    TChartSeries series(&bottom, &left);
    r.FillSeries(scAmplitude, &series, 1.0, 1.0);
    ASSERT_EQ(series.Count(), n / 2) << count;
    int largest = 0;
    for (int i = 1; i < series.Count(); ++i)
      if (series.Y[i] > series.Y[largest])
        largest = i;
    EXPECT_EQ(largest + 1, 64) << count; // point i is bin i + 1
    EXPECT_NEAR(series.Y[63], 3.0, 1e-9) << count;
    EXPECT_NEAR(series.Y[64], 0.0, 1e-9) << count;
  }
}

TEST(SCSpectrum, BandTransformAndRebuildAgreeWithFftw)
{
  // 1000 is no power of two, which this transform accepts, and 1001 is odd, so its last sample is
  // left out.
  for (int m : {8, 1000, 1001, 4096, 16384}) {
    TestRecord r;
    r.SetInterval(0.0002);
    r.SetSamples(randomSamples(m, unsigned(m)));
    r.PelorBessel(0.0, 1e6);
    const int even = m - m % 2;
    const int h = even / 2;
    fftw_complex *in = fftw_alloc_complex(std::size_t(even));
    fftw_complex *out = fftw_alloc_complex(std::size_t(even));
    fftw_plan plan = fftw_plan_dft_1d(even, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (int l = 0; l < even; ++l) {
      in[l][0] = r.Data[l] / h;
      in[l][1] = 0.0;
    }
    fftw_execute(plan);
    out[h][1] = 0.0; // the transform gives the Nyquist bin no imaginary part
    ASSERT_EQ(r.Spectrum.size(), h + 1);
    double worst = 0.0;
    for (int k = 0; k <= h; ++k)
      worst = std::max({worst, std::abs(r.Spectrum[k].a - out[k][0]), std::abs(r.Spectrum[k].b - out[k][1])});
    EXPECT_LE(worst, 1e-12 * maxAbs(out, h + 1)) << m << " samples";

    // Rebuilding every bin is the inverse: the signal comes back.
    QList<double> back;
    r.Reinterprete(back, true, 0.0, 1e6);
    // The full-length sum counts bins 1 to h - 1 twice, through their mirror images, but bins 0
    // and h once. Half of it therefore weights the two end bins by 1/2, as Reinterprete does.
    fftw_plan inverse = fftw_plan_dft_1d(even, out, in, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int k = 0; k < even; ++k) {
      // The upper half mirrors the lower with b negated, which makes the sum real: with 8 points,
      // entry 5 takes bin 3.
      out[k][0] = k <= h ? r.Spectrum[k].a : r.Spectrum[even - k].a;
      out[k][1] = k <= h ? r.Spectrum[k].b : -r.Spectrum[even - k].b;
    }
    fftw_execute(inverse);
    worst = 0.0;
    for (int j = 0; j < even; ++j)
      worst = std::max(worst, std::abs(back[j] - in[j][0] / 2.0));
    EXPECT_LE(worst, 1e-12 * maxAbs(in, even) / 2.0) << m << " samples rebuilt";
    for (int j = 0; j < even; ++j)
      EXPECT_NEAR(back[j], r.Data[j], 1e-9);
    fftw_destroy_plan(plan);
    fftw_destroy_plan(inverse);
    fftw_free(in);
    fftw_free(out);
  }
}

TEST(SCSpectrum, FillSeries)
{
  TChartAxis bottom(TChartAxisSide::Bottom), left(TChartAxisSide::Left);
  TChartSeries series(&bottom, &left);
  TestRecord r;
  MakeWorkedExample(r);
  // An x scale of 0 numbers the samples, while 1000 turns the 0.001 s interval into milliseconds,
  // so X[3] is 3 both ways.
  r.FillSeries(scData, &series, 0.0, -1.0);
  ASSERT_EQ(series.Count(), 8);
  EXPECT_EQ(series.X[3], 3.0);
  EXPECT_EQ(series.Y[3], -r.Data[3]);
  r.FillSeries(scData, &series, 1000.0, 2.0);
  EXPECT_DOUBLE_EQ(series.X[3], 3.0);
  EXPECT_EQ(series.Y[3], 2.0 * r.Data[3]);
  r.FillSeries(scFiltered, &series, 1.0, 1.0);
  EXPECT_EQ(series.Count(), 0);
  // The 0.5 is added to the time before scaling: (2 * 0.001 + 0.5) * 1000 = 502.
  r.FillSeries(&series, 1000.0, 1.0, 0.5, 10.0);
  EXPECT_DOUBLE_EQ(series.X[2], 502.0);
  EXPECT_DOUBLE_EQ(series.Y[2], 10.0 - r.Data[2]);

  // A sine of amplitude 3 over four whole periods of 64 samples shows 3 at bin 4.
  TestRecord sine;
  QList<double> s;
  for (int l = 0; l < 64; ++l)
    s.append(3.0 * std::sin(2.0 * std::numbers::pi * 4 * l / 64));
  sine.SetInterval(0.001);
  sine.SetSamples(s);
  sine.PelorBessel(0.0, 1e6);
  sine.FillSeries(scAmplitude, &series, 1.0, 1.0);
  ASSERT_EQ(series.Count(), 32); // bin 0 is never drawn
  EXPECT_DOUBLE_EQ(series.X[3], 4.0 * 1000.0 / 64.0);
  EXPECT_NEAR(series.Y[3], 3.0, 1e-12);
  EXPECT_NEAR(series.Y[4], 0.0, 1e-12);
  // A pure sine has a near 0 and b = 3, which is an angle of pi / 2.
  sine.FillSeries(scPhase, &series, 1.0, 1.0);
  EXPECT_NEAR(series.Y[3], std::numbers::pi / 2, 1e-12);

  double lo = 0.0, hi = 0.0;
  r.GetMinMaxDefaultData(lo, hi);
  EXPECT_DOUBLE_EQ(lo, -1.25);
  EXPECT_DOUBLE_EQ(hi, 3.25);
  // GetMinMax only widens the range it is given, so a bound already beyond the data's -1.25 stays.
  lo = -10.0;
  r.GetMinMax(lo, hi);
  EXPECT_EQ(lo, -10.0);
}
