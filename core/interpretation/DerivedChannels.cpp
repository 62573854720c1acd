/*
 * Computes derived channels of a test from its measured channels and header fields, reading
 * through Column and writing through OutputRows or SetValue. Data flows in stages: corrected cone
 * values, then total stress from the unit weights in channel 65, effective stress, the normalised
 * ratios, and last the index and the quantities built on it. A later stage reads the channels an
 * earlier one left in the test, so the call order matters, and several routines return quietly
 * when an input channel is absent. Missing readings are NaN and mostly pass through the
 * arithmetic. BqChannel is shared state that CalculateNormalizedParameters switches for the length
 * of its run.
 */
#include "DerivedChannels.h"

#include "AreaNumber.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"
#include "PorePressures.h"

#include "UserInteraction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Read by CalculatePorePressureRatioChannel and stressesInOnePass. CalculateNormalizedParameters
// puts it back to 24 before it returns, so either of them called outside that driver writes
// channel 24, for a Datem test too.
int BqChannel = 24;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isNum(double v)
{
  return !std::isnan(v);
}

// Clamps a number; a missing value stays missing (both comparisons fail). Spelled out by value,
// as std::clamp's references keep a loop over readings from being vectorised.
double clampNum(double v, double lo, double hi)
{
  return v < lo ? lo : hi < v ? hi : v;
}

// The readings of a channel as an array of the test's length, so that a loop over the readings
// checks no row: a missing channel, or rows past a channel's end, read as missing values.
class Column
{
public:
  Column(const TDaneSondowania *test, int nr) : Column(test->GetChannel(nr), test->Count()) {}
  // Borrows the channel's own storage when it is long enough, and otherwise builds a padded copy.
  // A borrowed Column is valid only while the channel's values stay where they are, so create
  // output channels first and keep Columns local.
  Column(const TKanal *channel, int n) : m_exists(channel != nullptr)
  {
    // A channel longer than the test is borrowed as well; its extra rows are simply not reached by
    // loops over n.
    if (channel && channel->Count() >= n) {
      m_data = channel->Values().data();
      return;
    }
    // With 3 values in a test of 5 readings, rows 0 to 2 are copied and rows 3 and 4 stay NaN. The
    // max keeps a negative n from turning into a huge size.
    m_padded.assign(size_t(std::max(n, 0)), kNaN);
    if (channel)
      std::copy(channel->Values().begin(), channel->Values().end(), m_padded.begin());
    m_data = m_padded.data();
  }
  // Not copyable: m_data may point into this object's own m_padded, and a copy would still point
  // into the original.
  Column(const Column &) = delete;
  Column &operator=(const Column &) = delete;
  bool Exists() const { return m_exists; }
  double operator[](int i) const { return m_data[i]; }
  const double *data() const { return m_data; }

private:
  const double *m_data = nullptr;
  bool m_exists;
  std::vector<double> m_padded;
};

// The rows of an output channel for writing, the test's length of them; what is written past the
// channel's own end is dropped, as TKanal::SetValue drops it.
class OutputRows
{
public:
  // The channel must not be null. Rows are written straight into the channel when it is long
  // enough; otherwise they go to a spill buffer that reaches the channel only when this object is
  // destroyed.
  OutputRows(TKanal *channel, int n) : m_channel(channel)
  {
    if (channel->Count() >= n) {
      m_data = channel->Data();
      return;
    }
    // The buffer starts with the channel's present values, so rows a caller never writes come back
    // unchanged in the destructor.
    m_spill.assign(channel->Values().begin(), channel->Values().end());
    m_spill.resize(size_t(n), kNaN);
    m_data = m_spill.data();
    m_spilled = true;
  }
  // Writes back only as many rows as the channel has. Until this runs, a short channel still shows
  // its old values, so nothing may read it or write it directly while the OutputRows is alive.
  ~OutputRows()
  {
    if (m_spilled)
      std::copy_n(m_spill.begin(), m_channel->Count(), m_channel->Data());
  }
  // A copy would hold a pointer into the first object's buffer and would write back a second time.
  OutputRows(const OutputRows &) = delete;
  OutputRows &operator=(const OutputRows &) = delete;
  double &operator[](int i) { return m_data[i]; }

private:
  TKanal *m_channel;
  double *m_data = nullptr;
  bool m_spilled = false;
  std::vector<double> m_spill;
};

bool hasReadings(const TDaneSondowania *test)
{
  return test && test->Count() > 0;
}

double depthAt(const TDaneSondowania *test, int i)
{
  return test->Glebokosc()->Get(i);
}

// Predrilling depth; a missing value counts as 0.
double predrillingDepth(const TDaneSondowania *test)
{
  const double d = HeaderNumber(test, 104);
  return isNum(d) ? d : 0.0;
}

// Readings from the top down to and including the predrilling depth take the unit weight of the
// predrilled soil; the first deeper reading ends this.
void applyPredrillingUnitWeight(TDaneSondowania *test, TKanal *weights)
{
  // A depth of 0, which also stands for a missing header field, means nothing was predrilled, and
  // the weights stay as they are.
  const double predrilling = predrillingDepth(test);
  if (predrilling == 0)
    return;
  const double gammaP = HeaderNumber(test, 105);
  const Column depth(test->Glebokosc(), test->Count());
  for (int i = 0; i < test->Count(); ++i) {
    // Written as a negated comparison so that a missing depth ends the loop too. With a
    // predrilling depth of 1.0 m, the reading at 1.00 m is overwritten and the one at 1.02 m ends
    // the loop.
    if (!(depth[i] <= predrilling))
      break;
    weights->SetValue(i, gammaP);
  }
}

} // namespace

double HeaderNumber(const TDaneSondowania *test, int fieldID)
{
  return test ? test->HeaderNative(fieldID) : kNaN;
}

// --- corrected channels -----------------------------------------------------------------------

bool HasConeAndFrictionChannels(const TDaneSondowania *test)
{
  return test && test->ParamExists(1) && test->ParamExists(2);
}

// Returns false, with no channel created, when there are no readings or channel 1 or 2 is absent.
// Otherwise it writes qt, Rf and ft to channels 17, 15 and 18, or to 80, 81 and 82 for a Datem
// file.
bool CalculateCorrectedChannels(TDaneSondowania *test)
{
  if (!hasReadings(test) || !HasConeAndFrictionChannels(test))
    return false;
  const bool datem = test->DatemFile;
  TKanal *qtCh = test->NewChannel(datem ? 80 : 17);
  TKanal *rfCh = test->NewChannel(datem ? 81 : 15);
  TKanal *ftCh = test->NewChannel(datem ? 82 : 18);
  const int n = test->Count();
  // The three output channels exist before these Columns take pointers into the test's data.
  const Column qc(test, 1), fs(test, 2), u2(test, 3);
  OutputRows qtOut(qtCh, n), rfOut(rfCh, n), ftOut(ftCh, n);
  // A cone without stated area ratios is taken as uncorrected: a = 1, b = 0.
  double a = HeaderNumber(test, 319);
  double b = HeaderNumber(test, 320);
  if (!isNum(a))
    a = 1;
  if (!isNum(b))
    b = 0;
  for (int i = 0; i < n; ++i) {
    // For qc = 5, fs = 0.05, u = 0.2, a = 0.8 and b = 0.01: ft = 0.05 - 0.002 = 0.048, qt = 5 +
    // 0.2 * 0.2 = 5.04 and rf = 4.8 / 5.04, about 0.95 %.
    const double u = u2[i];
    double ft = fs[i] - u * b;
    if (isNum(ft) && ft < 0.00001)
      ft = 0.00001;
    // The lower limit keeps the divisor of the friction ratio above zero.
    const double qt = clampNum(qc[i] + u * (1 - a), 0.0001, 1000);
    const double f = isNum(ft) ? ft : fs[i];
    const double rf = clampNum(f * 100 / qt, 0, 10000);
    ftOut[i] = ft;
    qtOut[i] = qt;
    rfOut[i] = rf;
  }
  return true;
}

void CalculateFrictionRatioQcChannel(TDaneSondowania *test)
{
  if (!hasReadings(test) || !HasConeAndFrictionChannels(test))
    return;
  const int n = test->Count();
  OutputRows out(test->NewChannel(25), n);
  const Column qc(test, 1), fs(test, 2);
  // The inner clamp keeps the divisor positive, the outer one bounds the ratio: fs = 0.05 over qc
  // = 5 gives 1 %.
  for (int i = 0; i < n; ++i)
    out[i] = clampNum(fs[i] * 100 / clampNum(qc[i], 0.0001, 1000), 0, 10000);
}

// Divides fs by the mean qc of the reading and its five neighbours on each side. The first five
// and last five readings have no full window, and their rows are not written.
void CalculateFrictionRatioNENChannel(TDaneSondowania *test)
{
  if (!hasReadings(test) || !HasConeAndFrictionChannels(test))
    return;
  TKanal *channel = test->NewChannel(27);
  const int n = test->Count();
  // Channel 27 has been created by now, so a test too short for a single window still has the
  // channel, with nothing written to it here.
  if (n < 11)
    return;
  OutputRows out(channel, n);
  const Column qc(test, 1), fs(test, 2);
  // Each reading's mean is of the qc readings in the eleven rows around it. A missing qc adds 0
  // to its sums instead of being left out: the same sums (one that starts at +0 never becomes -0),
  // with no branch that noisy data makes hard to foresee. Three zeros after the end let the last
  // windows be summed four at a time as well.
  std::vector<double> qcOrZero(size_t(n) + 3, 0.0);
  // Running count: entry k is the number of present qc values in rows 0 to k - 1, so the count in
  // a window is the difference of two entries.
  std::vector<int> presentBefore(size_t(n) + 1, 0);
  for (int k = 0; k < n; ++k) {
    const bool present = isNum(qc[k]);
    qcOrZero[size_t(k)] = present ? qc[k] : 0.0;
    presentBefore[size_t(k) + 1] = presentBefore[size_t(k)] + present;
  }
  const auto finish = [&](int i, double sum) {
    // Covers rows i - 5 to i + 5; for i = 5 that is entry 11 minus entry 0. Ten values present
    // with a sum of 50 give a mean of 5, not 50 / 11.
    const int count = presentBefore[size_t(i) + 6] - presentBefore[size_t(i) - 5];
    // A window without any qc has a missing mean, which makes the ratio missing instead of
    // dividing by zero.
    const double mean = count ? std::clamp(sum / count, 0.0001, 1000.0) : kNaN;
    out[i] = clampNum(fs[i] / mean * 100, 0, 10000);
  };
  const double *z = qcOrZero.data();
  // The last row with five rows below it. For n = 11 this is 5, a single window.
  const int last = n - 6;
  // Four neighbouring windows at once: each sum still adds its readings in row order, and the four
  // chains of additions run side by side.
  for (int i = 5; i <= last; i += 4) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    // At i = last the fourth window reads up to z[n + 2], the last of the three padding zeros.
    // Summing more windows per step needs a longer padding.
    for (int k = i - 5; k <= i + 5; ++k) {
      s0 += z[k];
      s1 += z[k + 1];
      s2 += z[k + 2];
      s3 += z[k + 3];
    }
    finish(i, s0);
    // The last group may reach past the final full window; sums that took in padding are dropped
    // here and in the two checks below.
    if (i + 1 <= last)
      finish(i + 1, s1);
    if (i + 2 <= last)
      finish(i + 2, s2);
    if (i + 3 <= last)
      finish(i + 3, s3);
  }
}

void RecalculateDerivedChannels(TDaneSondowania *test)
{
  // Must come before the normalised parameters: they read qt from channel 17, which this call
  // writes for a test that is not from a Datem file.
  CalculateCorrectedChannels(test);
  CalculateFrictionRatioQcChannel(test);
  CalculateFrictionRatioNENChannel(test);
  CalculateHydrostaticPressureChannel(test);
  CalculateNormalizedParameters(test);
}

// --- stresses ---------------------------------------------------------------------------------

namespace
{
// The total stress (kPa) at the first reading.
double firstTotalStress(double gammaP, double dp, double depth)
{
  // Without a predrilled weight and depth, missing ones included, the sum starts at 0 whatever the
  // first depth is. With gammaP = 18 and a first reading at 0.5 m it starts at 9 kPa.
  return gammaP > 0 && dp > 0 ? gammaP * depth : 0.0;
}

// The total stress (kPa) one reading further down from the one above.
double nextTotalStress(double above, double dz, double depth, double predrilling, double gamma, double gammaP)
{
  // A repeated depth adds no soil: its weight, even a missing one, must not reach the readings below.
  if (dz == 0)
    return above;
  // The whole step takes the weight at its lower reading, and a reading exactly at the predrilling
  // depth still counts as predrilled. From 9 kPa, a step of 0.02 m at 19 kN/m3 gives 9.38 kPa. A
  // missing weight makes this stress and those of all deeper readings missing.
  const double weight = depth > predrilling ? gamma : gammaP;
  return above + weight * dz;
}

// Effective stress as a divisor: kept off zero.
double effectiveDivisor(double d)
{
  // Only values close to zero are replaced, and by a positive number; a clearly negative stress
  // keeps its sign and a missing one stays missing.
  return isNum(d) && std::abs(d) < 0.00001 ? 0.00001 : d;
}

// Net cone resistance as a divisor: raised to 0.00001 when not above it.
double netDivisor(double qt, double sigma)
{
  // Unlike effectiveDivisor, this replaces negative values as well: qt = 0.1 with sigma = 0.15
  // gives 0.00001, not -0.05, so the ratios do not change sign through the divisor.
  const double c = qt - sigma;
  return isNum(c) && !(c > 0.00001) ? 0.00001 : c;
}
} // namespace

// Fills channel 19 but does not create it; the caller must. stressesInOnePass makes the same walk,
// so a change here belongs there too.
void CalculateTotalStressChannel(TDaneSondowania *test)
{
  if (!hasReadings(test) || !test->ParamExists(19))
    return;
  TKanal *sigma = test->GetChannel(19);
  const Column gamma(test, 65);
  const double gammaP = HeaderNumber(test, 105);
  const double dp = HeaderNumber(test, 104);
  const double predrilling = isNum(dp) ? dp : 0.0;
  const int n = test->Count();
  const Column depth(test->Glebokosc(), n);
  // The running sum stays in kPa, as kN/m3 times m gives it, and is divided by 1000 only when
  // stored in MPa.
  double kPa = firstTotalStress(gammaP, dp, depth[0]);
  sigma->SetValue(0, kPa / 1000);
  for (int i = 1; i < n; ++i) {
    kPa = nextTotalStress(kPa, depth[i] - depth[i - 1], depth[i], predrilling, gamma[i], gammaP);
    sigma->SetValue(i, kPa / 1000);
  }
}

// Needs the total stress already in channel 19 and u0 in channel 16; without either, channel 20 is
// neither created nor changed.
void CalculateEffectiveStressChannel(TDaneSondowania *test)
{
  if (!test || !test->ParamExists(19) || !test->ParamExists(16))
    return;
  TKanal *out = test->NewChannel(20);
  const Column sigma(test, 19), u0(test, 16);
  for (int i = 0; i < test->Count(); ++i)
    out->SetValue(i, sigma[i] - u0[i]);
}

// --- normalised parameters --------------------------------------------------------------------

void CalculateNetConeResistanceChannel(TDaneSondowania *test)
{
  if (!test)
    return;
  TKanal *out = test->NewChannel(21);
  const Column qt(test, 17), sigma(test, 19);
  for (int i = 0; i < test->Count(); ++i)
    out->SetValue(i, qt[i] - sigma[i]);
}

void CalculateNormalizedConeResistanceChannel(TDaneSondowania *test)
{
  // Channel 22 is not created here, unlike the outputs of the neighbouring routines; without it
  // the call does nothing.
  TKanal *out = test ? test->GetChannel(22) : nullptr;
  if (!out)
    return;
  const Column qt(test, 17), sigma(test, 19), sigmaE(test, 20);
  for (int i = 0; i < test->Count(); ++i)
    out->SetValue(i, (qt[i] - sigma[i]) / effectiveDivisor(sigmaE[i]));
}

void CalculateNormalizedFrictionRatioChannel(TDaneSondowania *test)
{
  if (!test)
    return;
  TKanal *out = test->NewChannel(23);
  const Column qt(test, 17), sigma(test, 19), fs(test, 2);
  // The divisor is floored by netDivisor, so where qt does not exceed the total stress the result
  // is a very large number, not a negative one.
  for (int i = 0; i < test->Count(); ++i)
    out->SetValue(i, fs[i] * 100 / netDivisor(qt[i], sigma[i]));
}

void CalculatePorePressureRatioChannel(TDaneSondowania *test)
{
  if (!test)
    return;
  // The target follows BqChannel at the time of the call.
  TKanal *out = test->NewChannel(BqChannel);
  const Column qt(test, 17), sigma(test, 19), u2(test, 3), u0(test, 16);
  for (int i = 0; i < test->Count(); ++i)
    out->SetValue(i, (u2[i] - u0[i]) / netDivisor(qt[i], sigma[i]));
}

// Combines channels 22 and 23 into channel 50, which CalculateQtnChannel reads afterwards.
void CalculateSoilBehaviourTypeIndexChannel(TDaneSondowania *test)
{
  if (!test || !test->ParamExists(22) || !test->ParamExists(23))
    return;
  const int n = test->Count();
  OutputRows out(test->NewChannel(50), n);
  const Column qtn(test, 22), fr(test, 23);
  for (int i = 0; i < n; ++i) {
    const double q = qtn[i], f = fr[i];
    // Logarithms need positive arguments, and a missing value fails the test as well. For q = 100
    // and f = 1: a = 1.47, b = 1.22, and the index is about 1.91.
    if (q > 0 && f > 0) {
      const double a = 3.47 - std::log10(q), b = std::log10(f) + 1.22;
      out[i] = std::sqrt(a * a + b * b);
    } else {
      out[i] = kNaN;
    }
  }
}

// Needs the stresses, qt and the index of channel 50 to be computed first. Channel 81 is created
// even when one of them is absent and 0 is returned.
int CalculateQtnChannel(TDaneSondowania *test)
{
  if (!test)
    return 0;
  TKanal *channel = test->NewChannel(81);
  if (!test->ParamExists(19) || !test->ParamExists(20) || !test->ParamExists(50) || !test->ParamExists(17))
    return 0;
  const int count = test->Count();
  OutputRows out(channel, count);
  const Column ic(test, 50), sigma(test, 19), sigmaE(test, 20), qt(test, 17);
  constexpr double pa = AtmosphericPressure;
  int done = 0;
  // The count goes up in the loop header, so readings left missing by the continue are counted as
  // done too.
  for (int i = 0; i < count; ++i, ++done) {
    if (!isNum(ic[i]) || !isNum(sigma[i]) || !isNum(sigmaE[i]) || !isNum(qt[i]) || sigmaE[i] == 0) {
      out[i] = kNaN;
      continue;
    }
    // The exponent depends on both stress and index. With sigmaE = 0.1 and ic = 2 it is 0.05 +
    // 0.762 - 0.15 = 0.662; as pa / sigmaE is 1 there, the power is 1, and qt = 5 with sigma =
    // 0.15 gives 48.5.
    const double n = 0.05 * sigmaE[i] / pa + 0.381 * ic[i] - 0.15;
    // A power that cannot be taken (a negative effective stress) leaves the reading missing.
    const double power = std::pow(pa / sigmaE[i], n);
    const double qtn = (qt[i] - sigma[i]) / pa * power;
    out[i] = std::isfinite(qtn) ? qtn : kNaN;
  }
  return done;
}

void CalculateDimensionlessConeResistanceChannel(TDaneSondowania *test)
{
  if (!test || !test->ParamExists(1))
    return;
  const int n = test->Count();
  OutputRows out(test->NewChannel(82), n);
  const Column qc(test, 1);
  // A reading without qc is skipped, so its row keeps what the channel held.
  for (int i = 0; i < n; ++i)
    if (isNum(qc[i]))
      out[i] = qc[i] / AtmosphericPressure;
}

bool CalculateStressNormalizedConeChannel(TDaneSondowania *test)
{
  if (!test)
    return false;
  TKanal *channel = test->NewChannel(58);
  if (!test->ParamExists(20) || !test->ParamExists(17))
    return false;
  const int n = test->Count();
  OutputRows out(channel, n);
  const Column qt(test, 17), sigmaE(test, 20);
  // A stress that is zero, negative or missing gives a missing result, which keeps the root and
  // the division defined. For qt = 5 and sigmaE = 0.1 the root is 0.1 and the result 50.
  for (int i = 1; i < n; ++i)
    out[i] = sigmaE[i] > 0 ? qt[i] / std::sqrt(0.1 * sigmaE[i]) : kNaN;
  return true;
}

void CalculateEffectiveConeResistanceChannel(TDaneSondowania *test)
{
  if (!hasReadings(test) || !test->ParamExists(17) || !test->ParamExists(3) || !test->ParamExists(20))
    return;
  const int n = test->Count();
  OutputRows out(test->NewChannel(151), n);
  const Column qt(test, 17), u2(test, 3), sigmaE(test, 20);
  // Only an exact zero needs the check; missing inputs carry through by themselves. qt = 5, u2 =
  // 0.2 and sigmaE = 0.1 give 48.
  for (int i = 0; i < n; ++i)
    out[i] = sigmaE[i] == 0 ? kNaN : (qt[i] - u2[i]) / sigmaE[i];
}

// --- unit weight ------------------------------------------------------------------------------

namespace
{
// The table must have at least one entry, since entry 0 serves every zone that is missing or out
// of range.
double weightOfZone(const TCiezaryGruntu &table, double zone)
{
  const double z = std::nearbyint(zone);
  // Negated so that a missing zone, for which both comparisons fail, also takes entry 0. The check
  // comes before the conversion to an index, which would be undefined for such a value.
  if (!(z >= 0 && z < double(table.size())))
    return table[0];
  return table[size_t(z)];
}
} // namespace

void FillUnitWeightFromSoilChannel(TDaneSondowania *test, const TCiezaryGruntu &unitWeights)
{
  const TKanal *zones = test ? test->GetChannel(30) : nullptr;
  if (!zones)
    return;
  const auto &values = zones->Values();
  // A channel 30 holding nothing but zeros and missing values carries no classification, so
  // weights already in channel 65 are kept.
  if (std::none_of(values.begin(), values.end(), [](double v) { return isNum(v) && v != 0; }))
    return;
  TKanal *weights = test->NewChannel(65);
  {
    // This block ends the life of out before the predrilled rows are set. Otherwise the buffer of
    // a short channel would be written back over them.
    const int n = test->Count();
    OutputRows out(weights, n);
    const Column zone(zones, n);
    for (int i = 0; i < n; ++i)
      out[i] = weightOfZone(unitWeights, zone[i]);
  }
  // Comes last because it overrides the zone weights in the predrilled part.
  applyPredrillingUnitWeight(test, weights);
}

namespace
{
// The chart of unit weights: Rf (0..8, linear) against qt (0.1..100 MPa, logarithmic), twelve
// zones in palette indices of its own.
constexpr int kGraf1Indices[12] = {30, 180, 246, 236, 21, 111, 3, 126, 18, 108, 210, 5};
} // namespace

void CalculateUnitWeightFromChartZones(TDaneSondowania *test, const TCiezaryGruntu &unitWeights)
{
  if (!hasReadings(test))
    return;
  // Fills in qt and Rf when they are absent. The check is repeated below because the call can
  // fail, and for a Datem file it writes other channels than 15 and 17.
  if (!test->ParamExists(15) || !test->ParamExists(17))
    CalculateCorrectedChannels(test);
  if (!test->ParamExists(15) || !test->ParamExists(17) || !test->ParamExists(3))
    return;
  TAreaNumber area(QStringLiteral("GRAF1"), axLin, axLog, 0, 8, 0.1, 100);
  area.VerifyRange = true;
  // Indices that belong to no zone decode to 0, which weightOfZone turns into entry 0 of the
  // weight table. The loop below then gives each listed index its position plus one: the first
  // becomes zone 1, the last zone 12.
  area.DecodeTable.fill(0);
  for (int k = 0; k < 12; ++k)
    area.DecodeTable[size_t(kGraf1Indices[k])] = k + 1;
  TKanal *out = test->NewChannel(65);
  const Column rf(test, 15), qt(test, 17);
  for (int i = 0; i < test->Count(); ++i)
    out->SetValue(i, weightOfZone(unitWeights, area.GetAreaNumber(rf[i], qt[i])));
  applyPredrillingUnitWeight(test, out);
  // CalculateTotalStressChannel returns at once without channel 19, so it has to exist before the
  // call.
  test->NewChannel(19);
  test->NewChannel(20);
  // The new weights change the stresses. Total stress goes first, as the effective stress is taken
  // from it.
  CalculateTotalStressChannel(test);
  CalculateEffectiveStressChannel(test);
}

void CalculateUnitWeightFromRobertson1986(TDaneSondowania *test)
{
  // Both the global list and the method with ID 20 may be absent; then channel 65 is left alone.
  const TClassification *method = ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByID(20) : nullptr;
  if (!method)
    return;
  CalculateUnitWeightFromChartZones(test, method->CiezaryGruntu());
}

void CalculateUnitWeightRobertsonCabal(TDaneSondowania *test)
{
  if (!hasReadings(test) || !test->ParamExists(1) || !test->ParamExists(2) || !test->ParamExists(3))
    return;
  const int n = test->Count();
  OutputRows out(test->NewChannel(65), n);
  double a = HeaderNumber(test, 319);
  if (!isNum(a))
    a = 1;
  const Column qc(test, 1), fs(test, 2), u2(test, 3);
  for (int i = 0; i < n; ++i) {
    // A reading with a missing input keeps this value, the same as the formula gives when both
    // logarithmic terms are 0.
    double gamma = 12.36;
    if (isNum(qc[i]) && isNum(fs[i]) && isNum(u2[i])) {
      const double qt = qc[i] + (1 - a) * u2[i];
      const double r = qt == 0 ? 0 : fs[i] / qt;
      // Each term is used only where its logarithm is defined. For qc = 5, fs = 0.05 and u2 = 0: r
      // = 0.01 gives m = 0, qt / 0.1 = 50 gives o of about 0.61, and gamma is about 18.5 kN/m3.
      const double m = r > 0 ? 0.27 * std::log10(r * 100) : 0;
      const double o = qt > 0 ? 0.36 * std::log10(qt / 0.1) : 0;
      gamma = (m + o + 1.236) * 10;
    }
    out[i] = gamma;
  }
}

// --- stresses and normalised channels in one pass ---------------------------------------------

namespace
{
// The four ratios of each reading on its own, apart from the walk down the column that the
// stresses need: nothing here waits for the reading above.
void normalisedRatios(int n, const double *__restrict qt, const double *__restrict fs,
                      const double *__restrict u2, const double *__restrict u0,
                      const double *__restrict sigma, const double *__restrict sigmaE, double *__restrict net,
                      double *__restrict qtn, double *__restrict fr, double *__restrict bq)
{
  // The __restrict pointers promise that no array written here overlaps another one in use, so the
  // output channels must stay distinct from each other and from the inputs. The formulas repeat
  // those of the four single-channel routines and must be kept equal to them.
  for (int i = 0; i < n; ++i) {
    const double netDiv = netDivisor(qt[i], sigma[i]);
    net[i] = qt[i] - sigma[i];
    qtn[i] = (qt[i] - sigma[i]) / effectiveDivisor(sigmaE[i]);
    fr[i] = fs[i] * 100 / netDiv;
    bq[i] = (u2[i] - u0[i]) / netDiv;
  }
}

// The six channels in two walks over the readings, where the test holds every channel they write
// with a value for each reading; false leaves the test untouched.
bool stressesInOnePass(TDaneSondowania *test)
{
  const int n = test->Count();
  TKanal *outputs[] = {test->GetChannel(19), test->GetChannel(20),        test->GetChannel(21),
                       test->GetChannel(22), test->GetChannel(23),        test->GetChannel(BqChannel)};
  // Without channel 16 the separate routines leave the effective stress untouched, so that case is
  // left to them.
  if (n == 0 || !test->ParamExists(16))
    return false;
  // The loops below write through raw pointers with no row check, so every output must hold
  // exactly n values. All checks are done before the first write.
  for (const TKanal *out : outputs)
    if (!out || out->Count() != n)
      return false;
  const Column gamma(test, 65), qt(test, 17), fs(test, 2), u2(test, 3), u0(test, 16);
  const Column depth(test->Glebokosc(), n);
  double *sigma = outputs[0]->Data(), *sigmaE = outputs[1]->Data();
  const double gammaP = HeaderNumber(test, 105);
  const double dp = HeaderNumber(test, 104);
  const double predrilling = isNum(dp) ? dp : 0.0;
  double kPa = firstTotalStress(gammaP, dp, depth[0]);
  sigma[0] = kPa / 1000;
  sigmaE[0] = sigma[0] - u0[0];
  for (int i = 1; i < n; ++i) {
    kPa = nextTotalStress(kPa, depth[i] - depth[i - 1], depth[i], predrilling, gamma[i], gammaP);
    sigma[i] = kPa / 1000;
    // Effective stress is taken in the same walk; the ratios follow once both stress arrays are
    // complete.
    sigmaE[i] = sigma[i] - u0[i];
  }
  normalisedRatios(n, qt.data(), fs.data(), u2.data(), u0.data(), sigma, sigmaE, outputs[2]->Data(), outputs[3]->Data(), outputs[4]->Data(),
                   outputs[5]->Data());
  return true;
}
} // namespace

void CalculateStressAndNormalizedChannels(TDaneSondowania *test)
{
  // The six calls below are the fallback for tests that do not meet the conditions of the single
  // pass. Their order matters: stresses first, since the ratios read channels 19 and 20.
  if (!test || stressesInOnePass(test))
    return;
  CalculateTotalStressChannel(test);
  CalculateEffectiveStressChannel(test);
  CalculateNetConeResistanceChannel(test);
  CalculateNormalizedConeResistanceChannel(test);
  CalculateNormalizedFrictionRatioChannel(test);
  CalculatePorePressureRatioChannel(test);
}

// --- driver -----------------------------------------------------------------------------------

bool CalculateNormalizedParameters(TDaneSondowania *test)
{
  // A test without readings counts as a success, with no channel created.
  if (!hasReadings(test))
    return true;
  BqChannel = test->DatemFile ? 83 : 24;
  // Creating the outputs up front lets the single pass find them, and is required for channels 19
  // and 22, which their own routines do not create.
  for (int nr : {19, 20, 21, 22, 23, BqChannel, 26, 27, 151})
    test->NewChannel(nr);
  CalculateStressAndNormalizedChannels(test);
  int code = 6;
  // Runs after the ratios of channels 22 and 23 and before CalculateQtnChannel, which needs the
  // index.
  CalculateSoilBehaviourTypeIndexChannel(test);
  code = 7;
  if (CalculateQtnChannel(test) < 0) {
    ui::showError(QStringLiteral("Parameters calculation error. Code: %1").arg(code));
    BqChannel = 24;
    return false;
  }
  code = 8;
  CalculateDimensionlessConeResistanceChannel(test);
  code = 9;
  CalculateStressNormalizedConeChannel(test);
  code = 10;
  CalculateEffectiveConeResistanceChannel(test);
  BqChannel = 24;
  return true;
}

// --- channel utilities ------------------------------------------------------------------------

bool CalculateDepthGradientChannel(TDaneSondowania *test, int sourceChannel, int targetChannel)
{
  if (!test || !test->ParamExists(sourceChannel))
    return false;
  TKanal *target = test->GetChannel(targetChannel);
  // An existing target is reset first, so values from an earlier run do not remain.
  if (target)
    test->ZerujKanal(targetChannel, kNaN);
  else
    target = test->NewChannel(targetChannel);
  if (!target)
    return false;
  const Column v(test, sourceChannel), depth(test->Glebokosc(), test->Count());
  // The slope between two readings is stored at the upper one, so the last reading gets none. A
  // rise from 5 to 6 over 0.02 m gives 50; a repeated depth gives a missing value instead of a
  // division by zero.
  for (int i = 0; i + 1 < test->Count(); ++i) {
    const double z0 = depth[i], z1 = depth[i + 1];
    target->SetValue(i, z0 == z1 ? kNaN : (v[i + 1] - v[i]) / (z1 - z0));
  }
  return true;
}

void CalculateResultantInclinationChannel(TDaneSondowania *test)
{
  if (!test || !test->ParamExists(7) || !test->ParamExists(8))
    return;
  TKanal *out = test->NewChannel(6);
  const Column tx(test, 7), ty(test, 8);
  // Exactly 90 degrees is taken as 89, because the tangent grows without bound there.
  const auto radians = [](double deg) { return (deg == 90 ? 89 : deg) * M_PI / 180; };
  for (int i = 1; i < test->Count(); ++i) {
    if (!isNum(tx[i]) || !isNum(ty[i])) {
      out->SetValue(i, kNaN);
      continue;
    }
    // The two tangents are the sideways shifts per unit of depth, and the angle to the vertical
    // follows from the length of that vector. 3 and 4 degrees give about 4.99.
    const double x = std::tan(radians(tx[i])), y = std::tan(radians(ty[i]));
    const double angle = std::acos(1 / std::sqrt(x * x + y * y + 1)) * 180 / M_PI;
    // The message appears once for each reading whose angle cannot be computed, and the loop goes
    // on.
    if (!std::isfinite(angle)) {
      out->SetValue(i, 0);
      ui::showError(QStringLiteral("Error during angle calculation on depth ") +
                    TDaneSondowania::ToString(depthAt(test, i)) +
                    QStringLiteral(" Angle on this depth set to 0"));
      continue;
    }
    out->SetValue(i, angle);
  }
  // The loop starts at row 1; the first reading is always set to 0.
  if (test->Count() > 0)
    out->SetValue(0, 0);
}

void CopyChannel(TDaneSondowania *test, int source, int destination, bool copySettings)
{
  if (!test || source < 1 || source > 500 || destination < 1 || destination > 500 ||
      !test->ParamExists(source))
    return;
  TKanal *to = test->NewChannel(destination);
  const TKanal *from = test->GetChannel(source);
  // Copying a channel onto itself needs no work on the readings.
  if (to != from)
    for (int i = 0; i < test->Count(); ++i)
      to->SetValue(i, from->Get(i));
  if (!copySettings)
    return;
  // The test's own configuration takes precedence over the global one. Without a channel table, or
  // without either definition, the readings are still copied and only the settings are skipped.
  const TTestRecordContext *context = test->CFG ? test->CFG : GlobalTestRecordContext();
  TCPTChannelList *table = context ? context->ChannelsSettings : nullptr;
  if (!table)
    return;
  const TCPTChannelSettings *fromDef = table->GetByNumber(source);
  TCPTChannelSettings *toDef = table->GetByNumber(destination);
  if (fromDef && toDef)
    toDef->CopySettings(fromDef, false);
}

double RoundToStepClamped(double value, double step, double lowerBound, double upperBound)
{
  // A step of 0 means no rounding, and the bounds are not applied either.
  if (step == 0)
    return value;
  const double lower = std::floor(value / step) * step;
  const double upper = lower + step;
  // Picks the nearer multiple, the upper one on a tie: with step 5, 7 becomes 5 and 7.5 becomes
  // 10.
  double result = (value - lower) < (upper - value) ? lower : upper;
  // A NaN bound switches that limit off. Limiting comes after rounding, so the result may be a
  // bound that is no multiple of the step; if the bounds cross, the upper one wins.
  if (isNum(lowerBound) && result < lowerBound)
    result = lowerBound;
  if (isNum(upperBound) && result > upperBound)
    result = upperBound;
  return result;
}
