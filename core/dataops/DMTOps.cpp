/*
 * Works on a DMT test held apart from its CPT test: it is copied out or loaded from a file, two of
 * its parameters can be filled from CPT values, and the result is stored back. The Changed flag
 * ties the steps together: copying clears it, loading and filling set it, and storing copies the
 * data only when it is set.
 */
#include "DMTOps.h"

#include "ClassicTestFileReader.h"
#include "DMTFile.h"
#include "DaneSondowania.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{
constexpr int kU0 = 7;
constexpr int kSigma = 8;

// The CPT depth range; false without readings.
bool CptRange(const TDaneSondowania &cpt, double &top, double &bottom)
{
  const TKanal *depth = cpt.Glebokosc();
  if (!depth || depth->Count() == 0)
    return false;
  // The first and last readings are taken as the limits, so depths must increase downwards.
  top = depth->Get(0);
  bottom = depth->Get(depth->Count() - 1);
  return std::isfinite(top) && std::isfinite(bottom);
}

void WarnWhenLonger(const TDaneSondowania &cpt, const TDMTTest &dmt)
{
  // The test's own greatest depth counts its stored DMT test too; the readings alone decide here.
  double top = NAN, bottom = NAN;
  // Also shown when the CPT test has no usable range. The answer is ignored and the fill goes on.
  if (!CptRange(cpt, top, bottom) || dmt.MaxDepth() > bottom)
    ui::ask(QStringLiteral("DMT test is longer than CPT test - values behind CPT data range will be approximated"),
            ui::Yes, ui::MessageKind::Information);
}

template <class Outside> void FillFromCPT(const TDaneSondowania &cpt, TDMTTest &dmt, int parameter, int channel,
                                          Outside outside)
{
  WarnWhenLonger(cpt, dmt);
  TKanal *target = dmt.GetByParameterID(parameter);
  const TKanal *depths = dmt.Depth();
  if (!target || !depths)
    return;
  double top = NAN, bottom = NAN;
  const bool range = CptRange(cpt, top, bottom);
  for (int i = 0; i < dmt.Count(); ++i) {
    double z = depths->Get(i);
    // A row without a depth keeps the value it had.
    if (std::isnan(z))
      continue;
    if (range && z >= top && z <= bottom)
      target->SetValue(i, cpt.FindValueForDepth(channel, z, true));
    else
      target->SetValue(i, outside(z));
  }
  dmt.Changed = true;
}
} // namespace

std::unique_ptr<TDMTTest> CopyOfDMTTest(const TDaneSondowania &cpt)
{
  if (!cpt.DMTTest)
    return nullptr;
  auto copy = std::make_unique<TDMTTest>(cpt.DMTTest->ParametersDefinitions);
  copy->Assign(cpt.DMTTest.get());
  // Cleared after Assign so that only later edits count as changes.
  copy->Changed = false;
  return copy;
}

bool LoadDMTTest(std::unique_ptr<TDMTTest> &working, TPointParameterGroup *definitions, const QString &fileName)
{
  // Loaded apart from working, so a file that fails to read leaves the current test in place.
  auto loaded = std::make_unique<TDMTTest>(working ? working->ParametersDefinitions : definitions);
  QString message;
  if (!ReadDMTFile(loaded.get(), fileName, &message)) {
    ui::showError(message.isEmpty() ? QStringLiteral("File load error") : message);
    return false;
  }
  loaded->Changed = true;
  working = std::move(loaded);
  return true;
}

void DMTSigmaFromCPT(const TDaneSondowania &cpt, TDMTTest &dmt)
{
  // Outside the CPT range the value grows by 0.019 per metre: 10 m gives 0.19.
  FillFromCPT(cpt, dmt, kSigma, 20, [](double z) { return z * 19 / 1000; });
}

void DMTU0FromCPT(const TDaneSondowania &cpt, TDMTTest &dmt)
{
  const double water = cpt.HeaderNative(106);
  // With water at 2 m, a depth of 7 m outside the CPT range gives 5 / 100 = 0.05; without a finite
  // water level it is 0.
  FillFromCPT(cpt, dmt, kU0, 16, [water](double z) {
    // Hydrostatic below the water table, 10 kPa per metre.
    return std::isfinite(water) && z > water ? (z - water) / 100 : 0.0;
  });
}

bool StoreDMTTest(TDaneSondowania &cpt, const TDMTTest *working)
{
  if (!working)
    return false;
  if (!cpt.DMTTest)
    cpt.DMTTest = std::make_unique<TDMTTest>(working->ParametersDefinitions);
  if (!working->Changed)
    return false;
  cpt.DMTTest->Assign(working);
  CopyDMTHeaderToTest(working, &cpt, false);
  return true;
}
