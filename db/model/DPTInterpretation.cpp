/*
 * Turns the blow counts of a dynamic probing test into density indices for the soil layers of a
 * hole. TCalculationMethods ties each method to a probe type and a routine;
 * TCalculationMethod::Calculate clears the old results and starts that routine. The routine cuts
 * the layers into parts at the water level, hands the blows out to the parts centimetre by
 * centimetre, then computes the statistics and, for coarse soil, the indices. The parts must stay
 * in depth order, since the blows are dealt out in one downward pass.
 */
#include "DPTInterpretation.h"

#include "Hole.h"
#include "NumberText.h"
#include "UserInteraction.h"

#include <numeric>

// TDPTParameterResult ----------------------------------------------------------------------------

void TDPTParameterResult::Calculate(int aDistance)
{
  const std::size_t n = RawValues.size();
  if (n == 0) {
    // NaN marks a part the test did not reach; densityIndex passes it on, so such a part gets no
    // index either.
    MeanN = MeanN_PN = MeanN_S = MeanN_E = std::nan("");
    return;
  }
  const double mean = std::accumulate(RawValues.begin(), RawValues.end(), 0.0) / double(n);
  double population = 0, sample = 0;
  // A single value has no spread, and n - 1 would be a division by zero, so both deviations stay
  // 0.
  if (n >= 2) {
    double squares = 0;
    for (double v : RawValues)
      squares += (v - mean) * (v - mean);
    population = std::sqrt(squares / double(n));
    sample = std::sqrt(squares / double(n - 1));
  }
  // RawValues are blows per centimetre, and aDistance scales them to the measurement distance.
  // Values 1 and 3 with a distance of 10 give MeanN 20, Deviation 14.14 and PopDeviation 10, hence
  // MeanN_PN 10, MeanN_S 12.93 and MeanN_E 3.55.
  MeanN = aDistance * mean;
  Deviation = aDistance * sample;
  PopDeviation = aDistance * population;
  MeanN_PN = MeanN - PopDeviation;
  MeanN_S = MeanN - Deviation / 2;
  MeanN_E = MeanN - 1.645 * PopDeviation;
}

// TLayersToSplit ---------------------------------------------------------------------------------

TLayerToSplit *TLayersToSplit::AppendLayer(TLayer *aLayer, const QString &aReason, double aDepth)
{
  // Advice is kept for coarse soil only, the same soil for which runRoutine computes a density
  // index. Other layers are still cut into parts, but without a message.
  if (!aLayer || aLayer->SoilType() != stCoarse)
    return nullptr;
  m_items.push_back(std::make_unique<TLayerToSplit>(TLayerToSplit{aLayer, aDepth, aReason}));
  return m_items.back().get();
}

// TCalculationMethod -----------------------------------------------------------------------------

void TCalculationMethod::Clear()
{
  m_results.clear();
  m_layersToSplit.Clear();
}

TDPTParameterResult *TCalculationMethod::AppendResult(std::unique_ptr<TDPTParameterResult> aResult)
{
  m_results.push_back(std::move(aResult));
  return m_results.back().get();
}

void TCalculationMethod::Calculate(THole *aHole, bool aShowInformations)
{
  // Results are appended, so without this a second calculation would add its parts to those of the
  // first.
  Clear();
  if (CalculateParameter)
    CalculateParameter(aHole, this);
  if (!aShowInformations)
    return;
  // A layer crossed by both edges of the influence zone has two entries here and gives two
  // messages.
  for (int i = 0; i < m_layersToSplit.Count(); ++i) {
    const TLayerToSplit *advice = m_layersToSplit.Get(i);
    const QString layer =
        advice->Layer->Description(false, true, true, aHole ? aHole->ActiveSoilStandardID : -1);
    ui::showMessage(QStringLiteral("Layer %1: %2 - splitting is recommended at depth %3m.")
                        .arg(layer, advice->Reason, QString::number(advice->Depth, 'f', 2)));
  }
}

// The routines -----------------------------------------------------------------------------------

namespace
{

enum class Water { None, InfluenceZone, WaterLevel };

enum class Routine { DPLPNEN, DPLPNB, DPMPNB, DPHPNB, DPHPNEN, DPSHBPNB, SLVTPNB, ITBCone, ITBVane };

// The answer steers both the cutting in splitParts and the blow count factor: InfluenceZone means
// a band around the water level and raises the blows inside it, WaterLevel means everything below
// the level and changes the formula instead.
Water waterHandling(Routine routine)
{
  switch (routine) {
  case Routine::DPLPNB:
  case Routine::DPMPNB:
  case Routine::DPHPNB:
  case Routine::DPSHBPNB:
    return Water::InfluenceZone;
  case Routine::DPLPNEN:
  case Routine::DPHPNEN:
    return Water::WaterLevel;
  default:
    return Water::None;
  }
}

// The density index of a blow count N by the method's formula; NaN for no N or N <= 0, and where the
// method gives none.
double densityIndex(Routine routine, double n, bool waterZone, double cu)
{
  // The logarithm needs a positive N, and the reduced means can fall below zero: a MeanN of 5 with
  // a PopDeviation of 4 gives a MeanN_E of -1.58.
  if (std::isnan(n) || n <= 0)
    return std::nan("");
  const double lg = std::log10(n);
  switch (routine) {
  case Routine::DPLPNEN:
    // For N = 10 this gives 0.44 in the water zone and 0.41 outside it.
    return waterZone ? 0.21 + 0.23 * lg : 0.15 + 0.26 * lg;
  case Routine::DPLPNB:
    return !std::isnan(cu) && cu > 3 ? 0.071 + 0.429 * lg : std::nan("");
  case Routine::DPMPNB:
    return 0.176 + 0.431 * lg;
  case Routine::DPHPNB:
    return 0.271 + 0.441 * lg;
  case Routine::DPHPNEN:
    // A uniformity coefficient of 6 or more takes precedence over the water zone; an unknown one
    // falls through to the formulas below.
    if (!std::isnan(cu) && cu >= 6)
      return -0.14 + 0.55 * lg;
    return waterZone ? 0.23 + 0.38 * lg : 0.10 + 0.435 * lg;
  case Routine::DPSHBPNB:
  case Routine::SLVTPNB:
    return 0.196 + 0.441 * lg;
  case Routine::ITBCone:
  case Routine::ITBVane:
    // This formula uses the natural logarithm, unlike the others: N = 10 gives about 0.49.
    return 0.3209 * std::log(n) - 0.2481;
  }
  return std::nan("");
}

double roundWhole(double value)
{
  return numtext::roundHalfEven(value, 0);
}

// Blows per centimetre of penetration, one value per centimetre from the start of the test.
std::vector<double> perCentimetre(const TDPTResults &results)
{
  // A record of 5 blows over 10 cm becomes ten values of 0.5. The range test is written negated so
  // that a NaN distance, which fails every comparison, is dropped as well, and a zero distance
  // never reaches the division.
  std::vector<double> values;
  for (int i = 0; i < results.Count(); ++i) {
    const TDPTResult *result = results.Get(i);
    const double centimetres = roundWhole(result->Distance);
    // A distance beyond any probe's reach is no record of penetration.
    if (!(centimetres >= 1 && centimetres <= 1e7))
      continue;
    values.insert(values.end(), std::size_t(centimetres), result->BlowCount / result->Distance);
  }
  return values;
}

void splitParts(THole &hole, TCalculationMethod &method, Water water)
{
  // Only the first water level counts. Without one w is NaN, hasWater is false and each layer
  // stays one part.
  const TWaterLevel *level = hole.WaterLevels.Count() > 0 ? hole.WaterLevels.Get(0) : nullptr;
  const double w = level ? level->Drilled : std::nan("");
  const bool hasWater = !std::isnan(w) && water != Water::None;
  // A water level at 3 m gives a zone from 2 to 5 m.
  const double zoneTop = w - 1, zoneBottom = w + 2;
  // The comparison is strict because a cut exactly on a layer boundary would leave a part of no
  // thickness.
  auto strictlyInside = [](double depth, const TDPTParameterResult &r) {
    return r.Top < depth && depth < r.Bottom;
  };
  for (int k = 0; k < hole.Layers.Count(); ++k) {
    TLayer *layer = hole.Layers.Layer(k);
    auto part = std::make_unique<TDPTParameterResult>(k, layer->LayerID, layer->Top(), layer->Floor(), false);
    if (hasWater && water == Water::InfluenceZone) {
      // The upper edge must come first, since each cut closes the upper piece and goes on with the
      // rest. With the zone 2 to 5 m, a layer of 0 to 6 m becomes 0-2, 2-5 and 5-6.
      for (double edge : {zoneTop, zoneBottom})
        if (strictlyInside(edge, *part)) {
          part->Bottom = edge;
          method.AppendResult(std::move(part));
          part = std::make_unique<TDPTParameterResult>(k, layer->LayerID, edge, layer->Floor(), false);
          method.LayersToSplit().AppendLayer(layer, QStringLiteral("water level influence is inside layer"),
                                             edge);
        }
      method.AppendResult(std::move(part));
    } else if (hasWater && water == Water::WaterLevel) {
      if (strictlyInside(w, *part)) {
        method.AppendResult(std::make_unique<TDPTParameterResult>(k, layer->LayerID, part->Top, w, false));
        method.AppendResult(
            std::make_unique<TDPTParameterResult>(k, layer->LayerID, w, layer->Floor(), true));
        method.LayersToSplit().AppendLayer(layer, QStringLiteral("water level is inside layer"), w);
      } else {
        // The level is not inside this layer, so a bottom below it means the whole layer lies
        // under water.
        part->WaterZone = part->Bottom > w;
        method.AppendResult(std::move(part));
      }
    } else {
      method.AppendResult(std::move(part));
    }
  }
  // The zone is marked after all cuts, when no part straddles an edge any more and full
  // containment is the right test.
  if (hasWater && water == Water::InfluenceZone)
    for (int i = 0; i < method.ResultCount(); ++i) {
      TDPTParameterResult *result = method.Result(i);
      if (result->Top >= zoneTop && result->Bottom <= zoneBottom)
        result->WaterZone = true;
    }
}

// The bottom of a part in whole centimetres.
double limitOf(const TDPTParameterResult &result)
{
  // Rounding to two decimals first removes the binary error of the product, so that a value a hair
  // under 101.5 still rounds to 102.
  return roundWhole(numtext::roundHalfEven(100 * result.Bottom, 2));
}

void distribute(TCalculationMethod &method, const std::vector<double> &values, bool zoneFactor)
{
  if (method.ResultCount() == 0)
    return;
  int current = 0;
  double limit = limitOf(*method.Result(0));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Centimetre i lies below the part once i reaches its bottom: a part of 0-1 m takes the
    // centimetres 0 to 99.
    if (double(i) >= limit) {
      // Blows below the last part belong to no layer and are dropped.
      if (current + 1 >= method.ResultCount())
        return;
      ++current;
      limit = limitOf(*method.Result(current));
    }
    TDPTParameterResult *result = method.Result(current);
    // In the influence zone 0.5 blows per centimetre count as 0.75. The factor goes in before the
    // statistics, so means and deviations both include it.
    result->RawValues.push_back(zoneFactor && result->WaterZone ? values[i] * 1.5 : values[i]);
  }
}

void runRoutine(Routine routine, THole *hole, TCalculationMethod *method)
{
  if (!hole || !hole->DPTTest || hole->Layers.Count() == 0 || !method)
    return;
  const int type = hole->DPTTest->DPTStandardID();
  // The range is checked before the cast, which would turn a negative number into a huge index. A
  // probe type the method does not cover leaves the results empty.
  if (type < 0 || type > 255 || !method->DPTType.test(std::size_t(type)))
    return;
  const double range = hole->DPTTest->MeasurementRange();
  // Without the measurement distance no blow count per distance can be formed.
  if (std::isnan(range))
    return;
  const int distance = int(roundWhole(range));
  const Water water = waterHandling(routine);
  // The parts and their WaterZone flags must be complete before the blows are distributed, as
  // distribute reads both the bottoms and the flags.
  splitParts(*hole, *method, water);
  distribute(*method, perCentimetre(hole->DPTTest->DPTResults), water == Water::InfluenceZone);
  const bool dpl = routine == Routine::DPLPNEN || routine == Routine::DPLPNB;
  for (int i = 0; i < method->ResultCount(); ++i) {
    TDPTParameterResult *result = method->Result(i);
    result->Calculate(distance);
    const TLayer *layer = hole->Layers.Layer(result->LayerNr);
    // Other soils keep their blow statistics but get no density index.
    if (!layer || layer->SoilType() != stCoarse)
      continue;
    const double cu = layer->UniformityCoefficient();
    auto id = [&](double n) { return densityIndex(routine, n, result->WaterZone, cu); };
    result->ID_MeanN = id(result->MeanN);
    result->ID_MeanN_PN = id(result->MeanN_PN);
    result->ID_MeanN_S = id(result->MeanN_S);
    result->ID_MeanN_E = id(result->MeanN_E);
    // The PN-B DPL formula needs a uniformity coefficient above 3; without it there is no index.
    const bool computes = routine != Routine::DPLPNB || (!std::isnan(cu) && cu > 3);
    if (dpl && computes)
      for (double raw : result->RawValues)
        result->RawIDValues.push_back(id(raw));
  }
}

} // namespace

// TCalculationMethods ----------------------------------------------------------------------------

TCalculationMethods::TCalculationMethods()
{
  struct Row {
    const char *name;
    const char *shortcut;
    int methodID;
    int probeType;
    Routine routine;
  };
  // The number before the routine is the probe type, matched against the test's DPTStandardID.
  // Each row accepts a single type, while one type may have several methods, as type 2 has both
  // DPL rows.
  static const Row rows[] = {
      {"DPL PN-EN 1997-2:2009", "PN-EN 1997-2:2009", 1, 2, Routine::DPLPNEN},
      {"DPL PN-B-04452", "PN-B-04452", 2, 2, Routine::DPLPNB},
      {"DPM PN-B-04452", "PN-B-04452", 3, 3, Routine::DPMPNB},
      {"DPH PN-B-04452", "PN-B-04452", 4, 4, Routine::DPHPNB},
      {"DPH PN-EN 1997-2:2009", "PN-EN 1997-2:2009", 5, 4, Routine::DPHPNEN},
      {"DPSH-B PN-B-04452", "PN-B-04452", 6, 7, Routine::DPSHBPNB},
      {"SLVT PN-B-04452", "PN-B-04452", 6, 8, Routine::SLVTPNB},
      {"ITB ZW PN-81/B-03020", "PN-81/B-03020", 6, 10, Routine::ITBCone},
      {"ITB ZW PN-81/B-03020", "PN-81/B-03020", 6, 9, Routine::ITBVane},
  };
  for (const Row &row : rows) {
    TDPTTypesList types;
    types.set(std::size_t(row.probeType));
    auto method = std::make_unique<TCalculationMethod>(
        QString::fromUtf8(row.name), QString::fromUtf8(row.shortcut), row.methodID, 6, 2, types);
    // The routine is captured by value because the function outlives this loop. The method arrives
    // as an argument, so the function needs no pointer to its own owner.
    const Routine routine = row.routine;
    method->CalculateParameter = [routine](THole *hole, TCalculationMethod *self) {
      runRoutine(routine, hole, self);
    };
    m_items.push_back(std::move(method));
  }
}

// The list receives plain pointers to methods owned by this object and must not be used after it
// is gone. Type 4, for instance, yields the two DPH methods.
void TCalculationMethods::FillList(TItemList<TCalculationMethod> *aList, std::uint8_t aDPTType) const
{
  if (!aList)
    return;
  aList->clear();
  for (const auto &method : m_items)
    if (method->DPTType.test(aDPTType))
      aList->push_back({method->Name, method.get()});
}

TCalculationMethod *TCalculationMethods::GetMethodByID(int aMethodID) const
{
  for (const auto &method : m_items)
    if (method->MethodID == aMethodID)
      return method.get();
  return nullptr;
}
