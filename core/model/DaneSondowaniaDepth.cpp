// Computations of a test over its readings: the row of a depth, means and characteristic values over
// depth ranges and soil layers, transition zones and the zone channels.
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "NumberText.h"
#include "Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// NaN means "no value" throughout: missing readings carry it and a calculation that cannot be done
// returns it. It compares unequal even to itself, so it has to be tested with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Index of the nearer of rows lo and lo + 1 to the depth; the deeper one on a tie.
int nearerRow(const std::vector<double> &d, int lo, double depth)
{
  // Row lo + 1 must exist. With rows at 1.0 and 1.5, depth 1.2 gives 0.3 <= 0.2, false, so the
  // upper row; depth 1.25 gives 0.25 <= 0.25, so the deeper one.
  return d[size_t(lo) + 1] - depth <= depth - d[size_t(lo)] ? lo + 1 : lo;
}
} // namespace

// Depth lookup -----------------------------------------------------------------------------------

int TDaneSondowania::GetDepthIndex(bool InRangeOnly, double aDepth) const
{
  const std::vector<double> &d = Glebokosc()->Values();
  const int n = int(d.size());
  // NaN has to be caught here: every comparison with it is false, so without InRangeOnly it would
  // pass both end checks and reach the search.
  if (n == 0 || std::isnan(aDepth))
    return -1;
  if (InRangeOnly) {
    if (!(d.front() <= aDepth && aDepth <= d.back()))
      return -1;
  } else {
    if (aDepth < d.front())
      return 0;
    if (aDepth > d.back())
      return n - 1;
  }
  // A single row that holds the depth is that row.
  if (n == 1)
    return 0;

  // Binary search over the ascending depths; it answers exactly as a scan from the top would:
  // the first row equal to the depth (within the model's tolerance) wins, else the nearer of the
  // two rows around it.
  const int j = int(std::lower_bound(d.begin(), d.end(), aDepth) - d.begin());
  // The depth is no greater than the first one, so there is no row above to compare with. At the
  // other end j stays below n, because depths beyond the last row have already returned.
  if (j == 0)
    return 0;
  // lower_bound compares exactly, so a row that equals the depth within the tolerance can lie just
  // above j. Stepping back through such rows gives the topmost of several at the same depth.
  if (numtext::sameValue(aDepth, d[size_t(j) - 1])) {
    int first = j - 1;
    while (first > 0 && numtext::sameValue(aDepth, d[size_t(first) - 1]))
      --first;
    return first;
  }
  return nearerRow(d, j - 1, aDepth);
}

// Returns a half-open pair: first is the first row inside, last is one past the final row. Rows at
// either end count as inside, within the tolerance: with depths 1.0, 1.5, 2.0 and 2.5, the range
// 1.5 to 2.0 gives {1, 3}.
std::pair<int, int> TDaneSondowania::RowsInDepthRange(double from, double to) const
{
  const std::vector<double> &d = Glebokosc()->Values();
  int first = int(std::lower_bound(d.begin(), d.end(), from) - d.begin());
  while (first > 0 && numtext::sameValue(from, d[size_t(first) - 1]))
    --first;
  int last = int(std::upper_bound(d.begin(), d.end(), to) - d.begin());
  while (last < int(d.size()) && numtext::sameValue(to, d[size_t(last)]))
    ++last;
  // A reversed range would put last above first; raising it to first makes the pair an empty
  // range, so a loop over it does nothing.
  return {first, std::max(first, last)};
}

// Depth is also an output: once a row is found it is replaced by that row's own depth, even if the
// reading there is NaN. On the earlier exits it keeps the caller's value.
double TDaneSondowania::FindValueForDepth(int Channel, double &Depth, bool InRangeOnly) const
{
  const TKanal *channel = GetChannel(Channel);
  if (!channel || std::isnan(Depth))
    return kNaN;
  const int row = GetDepthIndex(InRangeOnly, Depth);
  if (row < 0)
    return kNaN;
  Depth = Glebokosc()->Get(row);
  return channel->Get(row);
}

// Means and characteristic values ----------------------------------------------------------------

void TDaneSondowania::ListDataValues(int aChannel, std::vector<double> &aList, double aStartDepth,
                                     double aEndDepth) const
{
  const TKanal *channel = GetChannel(aChannel);
  if (!channel)
    return;
  // Both ends must lie within the measured depths; if either is outside, nothing is listed. Unlike
  // ListValuesBetween, this includes both end rows. Values are added to whatever aList already
  // holds.
  const int first = GetDepthIndex(true, aStartDepth);
  const int last = GetDepthIndex(true, aEndDepth);
  if (first < 0 || last < 0 || last < first)
    return;
  for (int row = first; row <= last; ++row) {
    const double v = channel->Get(row);
    if (!std::isnan(v))
      aList.push_back(v);
  }
}

double TDaneSondowania::GetMeanFromChannel(int aChannel, double aTop, double aBottom) const
{
  const TKanal *channel = GetChannel(aChannel);
  if (!channel)
    return kNaN;
  double mean = kNaN;
  // Mean works on row numbers and reports success as 0. Depths beyond the readings are moved to
  // the nearest end row first, so a range that sticks out is averaged over the rows it has.
  if (channel->Mean(GetDepthIndex(false, aTop), GetDepthIndex(false, aBottom), mean) != 0)
    return kNaN;
  return mean;
}

// Averages the readings from the layer's top row down to the row before the next layer, so that a
// boundary row counts once, for the layer below. With boundaries at rows 10 and 20 it takes rows
// 10 to 19, or 10 to 20 for the last layer. NaN readings count neither in the sum nor in the
// divisor.
double TDaneSondowania::GetMeanForLayer(int aChannel, int aLayer) const
{
  if (aChannel < 1 || aChannel > MaxChannelNumber)
    return kNaN;
  const TKanal *channel = GetChannel(aChannel);
  if (!channel || !m_soilBar || m_soilBar->MethodID < 0)
    return kNaN;
  const TClassificationLayer *layer = m_soilBar->Get(aLayer);
  if (!layer)
    return kNaN;
  const int first = GetDepthIndex(false, layer->Top);
  int last = GetDepthIndex(false, layer->Bottom());
  // The bottom row is the next layer's top row, except under the last layer.
  if (aLayer != m_soilBar->Count() - 1)
    --last;
  // A layer above the last one whose top and bottom fall on the same row has no row left after the
  // step back, and so has no mean.
  if (first < 0 || last < first)
    return kNaN;
  double sum = 0;
  int count = 0;
  for (int row = first; row <= last; ++row) {
    const double v = channel->Get(row);
    if (!std::isnan(v)) {
      sum += v;
      ++count;
    }
  }
  return count > 0 ? sum / count : kNaN;
}

// Returns false only for an absent channel. If no row lies strictly between the ends the list
// gains nothing and the result is still true, so callers must handle an empty sample. With end
// rows 3 and 7, rows 4, 5 and 6 are read.
bool TDaneSondowania::ListValuesBetween(int aChannel, double aTop, double aBottom, std::vector<double> &aList) const
{
  const TKanal *channel = GetChannel(aChannel);
  if (!channel)
    return false;
  const int first = GetDepthIndex(false, aTop);
  const int last = GetDepthIndex(false, aBottom);
  // Both end rows belong to the neighbouring layers' boundaries and are left out.
  for (int row = first + 1; row < last; ++row) {
    const double v = channel->Get(row);
    if (!std::isnan(v))
      aList.push_back(v);
  }
  return true;
}

bool TDaneSondowania::ListLayerValues(int aChannel, const TClassificationLayer *aLayer, bool aSkipTransitionZones,
                                      std::vector<double> &aList) const
{
  if (!aLayer)
    return false;
  double top = aLayer->Top;
  double bottom = aLayer->Bottom();
  if (aSkipTransitionZones) {
    // A layer lying wholly within one transition zone has no readings of its own, so it yields no
    // sample when zones are skipped.
    if (aLayer->IsTransitionLayer)
      return false;
    const int lastRow = Count() - 1;
    // The range is narrowed to the rows where the zones end and begin, and ListValuesBetween then
    // drops those rows too. For a layer on rows 10 to 30 with marks at 13 and 27, rows 14 to 26
    // remain. The marks come from CalculateSoilBarTransitionZones, which has to run first.
    if (aLayer->TopTransitionMeasurementIndex > 0)
      top = Glebokosc()->Get(std::min(aLayer->TopTransitionMeasurementIndex, lastRow));
    if (aLayer->BottomTransitionMeasurementIndex > 0)
      bottom =
          Glebokosc()->Get(std::clamp(aLayer->BottomTransitionMeasurementIndex, 0, std::max(lastRow, 0)));
  }
  return ListValuesBetween(aChannel, top, bottom, aList);
}

double TDaneSondowania::GetCharacteristicValueForLayer(int aChannel, TMeanCalculationMethod aCalcMethod,
                                                       double aTop, double aBottom) const
{
  std::vector<double> values;
  if (!ListValuesBetween(aChannel, aTop, aBottom, values))
    return kNaN;
  double result = kNaN, sampleDev = kNaN, populationDev = kNaN;
  // Both deviations are by-products of the call and are dropped here; only the value for the
  // chosen method is returned.
  if (!CalculateStatistic(values, aCalcMethod, result, sampleDev, populationDev))
    return kNaN;
  return result;
}

double TDaneSondowania::GetCharacteristicValueForLayer(int aChannel, const TClassificationLayer *aLayer,
                                                       bool aSkipTransitionZones,
                                                       TMeanCalculationMethod aCalcMethod) const
{
  std::vector<double> values;
  if (!ListLayerValues(aChannel, aLayer, aSkipTransitionZones, values))
    return kNaN;
  double result = kNaN, sampleDev = kNaN, populationDev = kNaN;
  if (!CalculateStatistic(values, aCalcMethod, result, sampleDev, populationDev))
    return kNaN;
  return result;
}

// Fills every layer of the soil bar with one parameter per listed channel, holding a value for
// each method. When zones are to be skipped, the layers' transition marks must already be up to
// date.
void TDaneSondowania::CalculateCharacteristicValuesFormLayers(
    const std::vector<TCPTChannelSettings *> &aParameterList, bool aSkipTransitionZones)
{
  if (!m_soilBar)
    return;
  std::vector<double> values;
  for (int i = 0; i < m_soilBar->Count(); ++i) {
    TClassificationLayer *layer = m_soilBar->Get(i);
    TCharacteristicParameters &parameters = layer->CharacteristicParameters();
    parameters.Source = csFromCPTByLitological;
    for (const TCPTChannelSettings *definition : aParameterList) {
      if (!definition)
        continue;
      TCharacteristicParameter *parameter = parameters.AppendNew(definition->Number);
      // The layer's readings are gathered once for all methods.
      values.clear();
      TSampleFigures figures;
      const bool known =
          ListLayerValues(definition->Number, layer, aSkipTransitionZones, values) && SampleFigures(values, figures);
      // The loop counts through the enum, so the methods from mvMean to mvCILPlus must stay
      // consecutive. A layer without usable figures still gets an entry for each method, holding
      // NaN.
      for (int m = mvMean; m <= mvCILPlus; ++m) {
        const auto method = TMeanCalculationMethod(m);
        parameter->Values.AppendValue(known ? StatisticFromFigures(figures, method) : kNaN, method);
      }
    }
  }
}

// Transition zones -------------------------------------------------------------------------------

void TDaneSondowania::CalculateAllTransitionZones()
{
  // Without this channel the method leaves before clearing, so the zones found earlier remain.
  const TKanal *cv = GetChannel(150);
  if (!cv)
    return;
  TransitionZones.Clear();
  const double critical = TransitionZones.Settings.CriticalLevel;
  int openTop = -1;
  for (int row = 0; row < cv->Count(); ++row) {
    const double v = cv->Get(row);
    // A zone opens at the first reading above the critical level and closes at the first one below
    // it or missing. A reading equal to the level does neither: with level 3 and readings 1, 4, 3,
    // 5, 2 the zone runs from row 1 to row 4.
    if (!std::isnan(v) && v > critical) {
      if (openTop < 0)
        openTop = row;
    } else if ((std::isnan(v) || v < critical) && row > 0 && openTop >= 0) {
      TransitionZones.AppendNew(openTop, row);
      openTop = -1;
    }
  }
  // A zone still open after the last reading ends at the last row.
  if (openTop >= 0)
    TransitionZones.AppendNew(openTop, cv->Count() - 1);
  if (m_soilBar)
    CalculateSoilBarTransitionZones();
}

void TDaneSondowania::CalculateSoilBarTransitionZones()
{
  TransitionZones.MergedZones.Clear();
  if (!m_soilBar || TransitionZones.Count() == 0)
    return;
  for (int i = 0; i < m_soilBar->Count(); ++i) {
    TClassificationLayer *layer = m_soilBar->Get(i);
    // A layer boundary outside the measured depths gives -1 and so belongs to no zone.
    const int topRow = GetDepthIndex(true, layer->Top);
    const int bottomRow = GetDepthIndex(true, layer->Bottom());
    const TTransitionZone *topZone =
        topRow >= 0 ? TransitionZones.FindZoneByMeasurementIndex(topRow) : nullptr;
    const TTransitionZone *bottomZone =
        bottomRow >= 0 ? TransitionZones.FindZoneByMeasurementIndex(bottomRow) : nullptr;
    layer->TopTransitionMeasurementIndex = -1;
    layer->BottomTransitionMeasurementIndex = -1;
    layer->IsTransitionLayer = false;
    // The pointers are compared, not the contents: the same zone has to hold both ends. For a zone
    // on rows 10 to 20, a layer on rows 12 to 18 is a transition layer, one on 15 to 40 gets top
    // mark 20, and one on 2 to 12 gets bottom mark 10.
    if (topZone && topZone == bottomZone) {
      layer->IsTransitionLayer = true;
      continue;
    }
    if (topZone)
      layer->TopTransitionMeasurementIndex = topZone->BottomIndex;
    if (bottomZone)
      layer->BottomTransitionMeasurementIndex = bottomZone->TopIndex;
  }
  // Merging reads the marks of neighbouring layers, so it can only run once all layers are marked.
  CreateMergedZones();
}

// Joins the zone parts of successive layers into continuous depth ranges. If one layer has bottom
// mark 10, the next is a transition layer and the third has top mark 20, the result is a single
// range from the depth of row 10 to that of row 20.
void TDaneSondowania::CreateMergedZones()
{
  TransitionZones.MergedZones.Clear();
  if (!m_soilBar || m_soilBar->Count() == 0)
    return;
  const TKanal *depth = Glebokosc();
  bool open = false;
  double openTop = kNaN;

  const TClassificationLayer *first = m_soilBar->Get(0);
  if (first->TopTransitionMeasurementIndex > 0 || first->IsTransitionLayer) {
    open = true;
    openTop = first->Top;
  }
  for (int i = 0; i < m_soilBar->Count(); ++i) {
    const TClassificationLayer *layer = m_soilBar->Get(i);
    if (open && layer->IsTransitionLayer)
      continue;
    if (open) {
      // The open range ends where this layer's own zone part ends, or at the layer's top if it has
      // none.
      const double bottom = layer->TopTransitionMeasurementIndex > 0
                                ? depth->Get(layer->TopTransitionMeasurementIndex)
                                : layer->Top;
      TransitionZones.MergedZones.AppendNew(openTop, bottom);
      open = false;
    }
    // The layer that closed a range above can open the next one at its lower end.
    if (layer->IsTransitionLayer || layer->BottomTransitionMeasurementIndex > 0) {
      open = true;
      openTop = layer->IsTransitionLayer ? layer->Top : depth->Get(layer->BottomTransitionMeasurementIndex);
    }
  }
  if (open)
    TransitionZones.MergedZones.AppendNew(openTop,
                                          depth->Count() > 0 ? depth->Get(depth->Count() - 1) : kNaN);
}

// Zone channels ----------------------------------------------------------------------------------

void TDaneSondowania::FillZoneChannels()
{
  // The zone channels are drawn over the measured rows as they are: no row is added, merged or
  // removed, so saving the test afterwards stores exactly what was measured. A row takes the value
  // of the entry whose range [DepthFrom, DepthTo] holds its depth; where two entries share a
  // boundary, the row at it belongs to the entry that starts there. Entries without a value or
  // without thickness fill nothing.
  for (int list = 0; list < ZoneListCount; ++list) {
    const int channelNr = ZoneListChannel(list);
    // The old channel goes before the list is checked, so a list that has become empty leaves no
    // outdated channel behind.
    DeleteChannel(channelNr);
    const TZoneValueList &entries = ZoneValues[size_t(list)];
    if (entries.empty())
      continue;
    TKanal *channel = NewChannel(channelNr);

    // Only pointers are ordered, so ZoneValues keeps its own order and ownership; null entries are
    // dropped.
    std::vector<const TZoneValue *> ordered;
    for (const auto &entry : entries)
      if (entry)
        ordered.push_back(entry.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TZoneValue *a, const TZoneValue *b) { return a->DepthFrom < b->DepthFrom; });
    for (const TZoneValue *entry : ordered) {
      if (std::isnan(entry->Value) || std::isnan(entry->DepthFrom) || std::isnan(entry->DepthTo))
        continue;
      // Ranges thinner than the tolerance are refused as well as reversed ones, because
      // RowsInDepthRange accepts rows at both ends and would still find a row for them.
      if (!(entry->DepthFrom < entry->DepthTo) || numtext::sameValue(entry->DepthFrom, entry->DepthTo))
        continue;
      const auto [first, last] = RowsInDepthRange(entry->DepthFrom, entry->DepthTo);
      // Entries come in order of DepthFrom and a later one overwrites. With ranges 1 to 2 and 2 to
      // 3, the row at 2.0 first takes the upper value and then keeps the lower one.
      for (int row = first; row < last; ++row)
        channel->SetValue(row, entry->Value);
    }
  }
}
