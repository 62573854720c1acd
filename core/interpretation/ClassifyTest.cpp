/*
 * Turns the readings of a sounding into soil layers by looking each one up in a classification
 * chart, and can afterwards remove layers that are too thin. ClassifyTest stores the method's
 * number, empties the bar and lets DoClassification write the zones to channel 30, build the
 * layers and update the derived channels. EliminateThinLayers works on the finished bar and finds
 * the method again by the stored number, so it belongs after a classification. It repeats
 * ThinLayerPass until a pass removes nothing.
 */
#include "ClassifyTest.h"

#include "Classification.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "ListaKlasyfikacji.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Leaves the bottom unset; the caller sets it when the next layer starts or the readings end.
TClassificationLayer *appendLayer(TSoilBar *bar, const TClassification *method, int zone, double top)
{
  TClassificationLayer *layer = bar->AppendLayer(zone);
  // The layer takes its soil from the program's list; a method outside it still names its soils.
  layer->NrKlasy = zone;
  layer->KodGruntu = method->GetDisplayCode(zone);
  layer->Top = top;
  layer->Opis = method->SoilName(zone);
  return layer;
}

} // namespace

// Appends to the bar without clearing it, so the caller must empty it first. If CheckParameters
// fails, no zones or layers are written, though the channels created before the check remain.
void DoClassification(const TClassification *method, TDaneSondowania *test)
{
  if (!method || !test)
    return;
  BqChannel = 24;
  for (int nr : {19, 20, 21, 22, 23, 24, 26, 27, 61, 62, 63, 64})
    test->NewChannel(nr);
  if (!method->CheckParameters(test))
    return;
  TKanal *zones = test->GetChannel(30);
  if (!zones) {
    zones = test->NewChannel(30);
    test->ZerujKanal(30, 0);
  }
  const TCiezaryGruntu unitWeights = method->CiezaryGruntu();
  TSoilBar *bar = test->SoilBar();

  const double predrillingField = HeaderNumber(test, 104);
  // A missing header value arrives as NaN and counts as no predrilling.
  const double predrilling = std::isnan(predrillingField) ? 0.0 : predrillingField;
  const std::vector<double> &depth = test->Glebokosc()->Values();
  const std::vector<double> &horizontal = test->GetChannel(method->HorizCh())->Values();
  const std::vector<double> &vertical = test->GetChannel(method->VertCh())->Values();
  const TAreaNumber *graph = method->Graph();
  const int n = test->Count();
  // The zones first, in a loop of their own: there a lookup need not wait for the layer decision of
  // the reading before it, which noisy readings make hard to foresee.
  constexpr int kAbovePredrilling = std::numeric_limits<int>::min();
  std::vector<int> readingZones(size_t(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    // The comparison is strict, so a reading exactly at the predrilling depth is still classified.
    // Skipped readings get the marker instead of zone 0, because 0 is a result of its own: it
    // stands for NaN input or a missing graph and does form layers.
    if (predrilling > depth[size_t(i)]) {
      readingZones[size_t(i)] = kAbovePredrilling;
      continue;
    }
    const double h = horizontal[size_t(i)], v = vertical[size_t(i)];
    const int zone = graph && !std::isnan(h) && !std::isnan(v) ? graph->GetAreaNumber(h, v) : 0;
    readingZones[size_t(i)] = zone;
    zones->SetValue(i, zone);
  }
  // Then each run of equal zones becomes a layer.
  TClassificationLayer *current = nullptr;
  // Without a bar the zones are still stored, but no layers are built. Depths 1.0, 1.1, 1.2, 1.3
  // with zones 3, 3, 5, 5 give one layer from 1.0 to 1.2 and one from 1.2 to 1.3: a layer ends
  // where the next begins, and the last one ends at the last reading.
  for (int i = 0; bar && i < n; ++i) {
    const int zone = readingZones[size_t(i)];
    if (zone == kAbovePredrilling || (current && current->NrKlasy == zone))
      continue;
    const double z = depth[size_t(i)];
    if (current)
      current->SetBottom(z);
    current = appendLayer(bar, method, zone, z);
  }
  if (current && n > 0)
    current->SetBottom(depth[size_t(n - 1)]);

  // Unit weights come first, since the stresses are calculated from them.
  FillUnitWeightFromSoilChannel(test, unitWeights);
  CalculateStressAndNormalizedChannels(test);
}

void ClassifyTest(TDaneSondowania *test, const TClassification *method)
{
  if (!test || !method)
    return;
  test->SetMethodID(method->Number());
  // DoClassification only appends, so layers of an earlier run must go first.
  if (TSoilBar *bar = test->SoilBar())
    bar->ClearLayers();
  DoClassification(method, test);
  if (TSoilBar *bar = test->SoilBar())
    bar->CPTBarFileExt = method->FileExtension();
}

// --- elimination of thin layers ---------------------------------------------------------------

namespace
{

// One walk down the bar. A thin layer between two thick ones is shared out or absorbed at once;
// other thin layers are collected in m_groups and reclassified after the walk. The test must have
// a bar. The side is held by reference, so the alternation carries on from pass to pass.
class ThinLayerPass
{
public:
  ThinLayerPass(TDaneSondowania *test, double minThickness, int &side)
      : m_test(test), m_bar(test->SoilBar()), m_min(minThickness), m_side(side)
  {
    const double h = HeaderNumber(test, 359);
    // With no value in the header the step is 0, and each thin layer between thick neighbours then
    // passes the 2 * m_step test and is split.
    m_step = std::isnan(h) ? 0.0 : h;
    m_method = ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(test->MethodID()) : nullptr;
  }

  // Returns the number of layers removed; `finished` when the procedure ends inside the pass.
  int Run(bool &finished)
  {
    m_removed = 0;
    m_groups.assign(1, {});
    finished = false;
    // Leading run: from the second layer on, thin layers and layers without soil.
    int index = 1;
    TClassificationLayer *prev = nullptr;
    for (; index < m_bar->Count(); ++index) {
      TClassificationLayer *layer = m_bar->Get(index);
      if (layer->NrKlasy != 0 && !thin(layer)) {
        prev = layer;
        break;
      }
      m_groups.back().push_back(layer);
    }
    // No thick layer with a soil, or nothing below it: the procedure ends and the collected
    // leading run stays as it is.
    if (!prev) {
      finished = true;
      return m_removed;
    }
    TClassificationLayer *cur = m_bar->NextLayer(prev);
    if (!cur) {
      finished = true;
      return m_removed;
    }
    TClassificationLayer *next = m_bar->NextLayer(cur);
    m_groups.emplace_back();
    while (cur) {
      if (!thin(cur)) {
        prev = cur;
        cur = next;
        next = cur ? m_bar->NextLayer(cur) : nullptr;
        // A thick layer closes the current group, so a group holds only adjacent layers. Empty
        // groups are skipped later.
        m_groups.emplace_back();
        continue;
      }
      const bool thickNeighbours = prev && next && !thin(prev) && !thin(next);
      // A layer from 2.00 to 2.06 with a step of 0.02 passes (0.06 >= 0.04) and is split at 2.03,
      // half to each neighbour.
      if (thickNeighbours && cur->Thickness >= 2 * m_step) {
        const double m = roundMillimetre(cur->Top + cur->Thickness / 2);
        // The boundary is rounded, so the lower layer keeps its own bottom rather than growing by
        // half the thin layer: grown, it would reach into the layer below it.
        const double nextBottom = next->Bottom();
        prev->SetBottom(m);
        next->Top = m;
        next->SetBottom(nextBottom);
        m_side = 3;
        removeAndAdvance(cur, prev, next);
        continue;
      }
      if (thickNeighbours) {
        // Thinner layers go whole to one neighbour, in turn: the upper one first or after a split,
        // then the lower one. Top and Thickness change together so that the lower layer keeps its
        // bottom.
        if (m_side == 1) {
          next->Top = cur->Top;
          next->Thickness += cur->Thickness;
          m_side = 2;
        } else {
          prev->SetBottom(cur->Bottom());
          m_side = 1;
        }
        removeAndAdvance(cur, prev, next);
        continue;
      }
      // Reached when a neighbour is thin or there is no layer below. The layer becomes prev, so a
      // thin one after it is grouped too.
      m_groups.back().push_back(cur);
      prev = cur;
      cur = next;
      next = cur ? m_bar->NextLayer(cur) : nullptr;
    }
    // Grouped layers are still in the bar here, because the walk removes only layers it has not
    // grouped. The pointers are dropped before equal layers are joined.
    reclassifyGroups();
    m_groups.clear();
    m_bar->JoinTheSameLayers();
    return m_removed;
  }

private:
  bool thin(const TClassificationLayer *layer) const { return layer->Thickness < m_min; }

  static double roundMillimetre(double value) { return std::nearbyint(value * 1000) / 1000; }

  // Removes cur and continues below next, which becomes prev.
  void removeAndAdvance(TClassificationLayer *&cur, TClassificationLayer *&prev, TClassificationLayer *&next)
  {
    m_bar->Remove(cur);
    ++m_removed;
    prev = next;
    cur = prev ? m_bar->NextLayer(prev) : nullptr;
    next = cur ? m_bar->NextLayer(cur) : nullptr;
    m_groups.emplace_back();
  }

  // Each group becomes one layer: the first is stretched to the bottom of the last and takes the
  // zone found for the mean values over that span. Layers 3.00 to 3.04 and 3.04 to 3.09 become
  // 3.00 to 3.09. A group of one can change its soil but does not count as removed. Without a
  // method the groups stay unchanged.
  void reclassifyGroups()
  {
    if (!m_method)
      return;
    for (const auto &group : m_groups) {
      if (group.empty())
        continue;
      TClassificationLayer *first = group.front();
      const double top = first->Top;
      const double bottom = group.back()->Bottom();
      const double x = m_test->GetMeanFromChannel(m_method->HorizCh(), top, bottom);
      const double y = m_test->GetMeanFromChannel(m_method->VertCh(), top, bottom);
      const int zone = m_method->GetSoilForValues(x, y);
      first->NrKlasy = zone;
      first->SetBottom(bottom);
      first->KodGruntu = m_method->GetDisplayCode(zone);
      first->Opis = m_method->SoilName(zone);
      for (size_t k = 1; k < group.size(); ++k) {
        m_bar->Remove(group[k]);
        ++m_removed;
      }
    }
  }

  TDaneSondowania *m_test;
  TSoilBar *m_bar;
  double m_min;
  int &m_side;
  double m_step = 0;
  const TClassification *m_method = nullptr;
  int m_removed = 0;
  std::vector<std::vector<TClassificationLayer *>> m_groups;
};

} // namespace

void EliminateThinLayers(TDaneSondowania *test, double minThickness)
{
  TSoilBar *bar = test ? test->SoilBar() : nullptr;
  if (!bar || bar->Count() < 2)
    return;
  // Lives outside the loop so that a new pass continues the alternation. Each further pass needs
  // at least one removal in the pass before, which bounds the loop.
  int side = 0;
  for (;;) {
    bool finished = false;
    ThinLayerPass pass(test, minThickness, side);
    const int removed = pass.Run(finished);
    if (finished || removed == 0)
      break;
  }
  // Called once the layers are final; a bar with fewer than two layers returns before this.
  test->UstawKanalSlupka();
}
