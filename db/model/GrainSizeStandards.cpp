/*
 * Works out which share of a sieve analysis falls into each grain-size fraction, and builds the
 * three standards that define the fractions. A standard passes the analysis to its main fractions,
 * and a fraction passes the same analysis to its sub-fractions, so percentages on both levels
 * refer to the whole sample. Results stay in the range objects until the next calculation, with
 * NaN for unknown. Each standard starts from default bounds, which are replaced where they differ
 * before the subdivisions are added.
 */
#include "GrainSizeStandards.h"

#include "NumberText.h"
#include "SieveAnalysis.h"
#include "SieveSetsAndProbes.h"

namespace
{

constexpr TColor Yellow = 65535;

// The part of a sieve's weight below size x: the weight lies between the next finer weighed
// sieve's mesh and the sieve's own, spread evenly.
double weightBelow(const TSieveAnalysis &analysis, const TSieveValue &v, double x)
{
  // Example: 20 units of weight on the 0.1 mm sieve, with 0.05 mm as the next finer one, and x =
  // 0.063 give 20 x 0.013 / 0.05 = 5.2.
  const double size = v.SieveSize()->SieveSize;
  const TSieveValue *finer = analysis.Previous(&v);
  // Below the finest sieve the interval starts at size zero.
  const double s0 = finer && finer->SieveSize() ? finer->SieveSize()->SieveSize : 0;
  // Outside the sieve's interval there is nothing to interpolate; the NaN carries through to the
  // caller's sum.
  if (!(s0 <= x && x <= size))
    return std::nan("");
  if (v.Weight() == 0)
    return 0;
  return v.Weight() * (x - s0) / (size - s0);
}

// NaN for a missing sieve makes the order comparisons in Calculate false, so its loops stop
// without a separate null test.
double meshOf(const TSieveValue *v)
{
  return v && v->SieveSize() ? v->SieveSize()->SieveSize : std::nan("");
}

} // namespace

// TSieveAnalysisRanges ---------------------------------------------------------------------------

TSieveAnalysisRange *TSieveAnalysisRanges::AddSieveRange(const QString &aName, const QString &aShortcut,
                                                         double aMin, double aMax, TColor aColor,
                                                         bool aTransparent, TSieveAnalysisRange *aParent)
{
  // The list owns the range. Its address stays the same as the list grows, which lets
  // sub-fractions keep a plain pointer to their parent.
  m_items.push_back(
      std::make_unique<TSieveAnalysisRange>(aName, aShortcut, aMin, aMax, aColor, aTransparent, aParent));
  return m_items.back().get();
}

// TSieveAnalysisRange ----------------------------------------------------------------------------

TSieveAnalysisRange::TSieveAnalysisRange(const QString &aName, const QString &aShortcut, double aMin,
                                         double aMax, TColor aColor, bool aTransparent,
                                         TSieveAnalysisRange *aParent)
    : Name(aName), Shortcut(aShortcut), GrainSizeMax(aMax), GrainSizeMin(aMin), Color(aColor),
      Transparent(aTransparent), m_parent(aParent)
{
}

QString TSieveAnalysisRange::GetDisplayString(TParameterDisplayStyle aMode) const
{
  switch (aMode) {
  case cdName:
    return Name;
  case cdShortcut:
    return Shortcut;
  case cdNameShortcut:
    // The two-argument arg() fills both places in one pass, so a "%1" inside the name is left as
    // text.
    return QStringLiteral("%1 - %2").arg(Name, Shortcut);
  case cdShortcutName:
    return QStringLiteral("%1 - %2").arg(Shortcut, Name);
  default:
    return {};
  }
}

QString TSieveAnalysisRange::GetStringValue(int aIndex) const
{
  switch (aIndex) {
  case 0:
    return QStringLiteral("%1-%2").arg(numtext::formatFloat(GrainSizeMin),
                                       numtext::formatFloat(GrainSizeMax));
  case 1:
    return Shortcut;
  case 2:
    return numtext::formatFixed(m_percentValue, 2);
  default:
    return {};
  }
}

void TSieveAnalysisRange::Calculate(const TSieveAnalysis *aSieveAnalysis)
{
  // Reset first, so that an early return leaves this fraction unknown and not at its earlier
  // result.
  m_percentValue = std::nan("");
  m_weight = std::nan("");
  if (!aSieveAnalysis)
    return;
  const TSieveAnalysis &analysis = *aSieveAnalysis;
  // The divisor of the percentage; a zero weight has no shares.
  const double total = analysis.SampleCurrentWeight();
  if (total == 0 || !analysis.SieveSet())
    return;
  const double min = GrainSizeMin, max = GrainSizeMax;
  // The walk goes once from the finest sieve towards the coarser ones, and both loops below
  // continue from the same v.
  const TSieveValue *v = analysis.First();
  if (!v || !v->SieveSize())
    return;
  // NaN, not zero: adding to it keeps it NaN, so a fraction whose lower edge was never settled
  // shows as unknown and not as 0 %. That happens to clay up to 0.002 when the finest sieve is
  // 0.063.
  double b = std::nan("");
  bool done = false;
  if (min <= meshOf(v) && meshOf(v) < max)
    b = v->Weight();
  // Lower edge: up to the first sieve above the minimum.
  while (!done && meshOf(v) < min) {
    v = analysis.Next(v);
    if (!v) {
      done = true;
    } else if (meshOf(v) <= min) {
      b = v->Weight();
    } else if (meshOf(v) == max) {
      done = true;
    } else {
      // This sieve straddles the minimum, so the part below it is taken off. For sand from 0.063
      // to 2 with weights 10, 20, 30 and 40 on sieves 0.05, 0.1, 0.5 and 3.5, b becomes 20 - 5.2 =
      // 14.8.
      b = v->Weight() - weightBelow(analysis, *v, min);
      break;
    }
  }
  // Upper edge: every sieve below the maximum, and the part of the one above it.
  while (!done && meshOf(v) < max) {
    v = analysis.Next(v);
    // A sieve exactly on the maximum is left out, in keeping with the excluded upper bound.
    if (!v || meshOf(v) == max)
      break;
    if (meshOf(v) < max) {
      b += v->Weight();
    } else {
      // Continuing the example, sieve 0.5 raised b to 44.8, and sieve 3.5 adds 40 x 1.5 / 3 = 20.
      // The fraction weighs 64.8, which is 64.8 % of a total of 100.
      b += weightBelow(analysis, *v, max);
      break;
    }
  }
  if (!std::isnan(b))
    m_percentValue = 100 * b / total;
  m_weight = b;
  // Sub-fractions are computed from the sieves again, not split from this fraction's weight.
  for (int i = 0; i < m_subRanges.Count(); ++i)
    m_subRanges.Get(i)->Calculate(aSieveAnalysis);
}

// TSieveAnalysisStandard(s) ----------------------------------------------------------------------

TSieveAnalysisStandard::TSieveAnalysisStandard(const QString &aName, const QString &aShortcut, int aID,
                                               double aMin, double aMax)
    : ID(aID), Name(aName), Shortcut(aShortcut), GrainSizeMin(aMin), GrainSizeMax(aMax)
{
  // Clay(), Silt(), Sand() and Gravel() fetch these by position, so the order must stay. Each
  // maximum is the next minimum, which leaves no gap between fractions.
  AddSieveRange(QStringLiteral("Clay"), QStringLiteral("Cl"), 0, 0.002, Yellow, true, nullptr);
  AddSieveRange(QStringLiteral("Silt"), QStringLiteral("Si"), 0.002, 0.05, Yellow, true, nullptr);
  AddSieveRange(QStringLiteral("Sand"), QStringLiteral("Sa"), 0.05, 2, Yellow, true, nullptr);
  AddSieveRange(QStringLiteral("Gravel"), QStringLiteral("Gr"), 2, 40, Yellow, true, nullptr);
}

void TSieveAnalysisStandard::Calculate(const TSieveAnalysis *aSieveAnalysis)
{
  for (int i = 0; i < Count(); ++i)
    Get(i)->Calculate(aSieveAnalysis);
}

namespace
{

struct SubRange {
  const char *name;
  const char *shortcut;
  double min, max;
};

// Parts take the main fraction's colour at the time of the call and point back to it as parent.
// Their bounds are not checked against the main ones.
void subdivide(TSieveAnalysisRange *main, std::initializer_list<SubRange> parts)
{
  for (const SubRange &part : parts)
    main->SubRanges().AddSieveRange(QString::fromUtf8(part.name), QString::fromUtf8(part.shortcut), part.min,
                                    part.max, main->Color, true, main);
}

// Changes the main fraction only; neighbours and existing sub-fractions keep their bounds, so
// adjoining fractions have to be set together.
void bounds(TSieveAnalysisRange *range, double min, double max)
{
  range->GrainSizeMin = min;
  range->GrainSizeMax = max;
}

} // namespace

TSieveAnalysisStandards::TSieveAnalysisStandards()
{
  // The default bounds already fit here, so only sand is subdivided.
  auto pn = std::make_unique<TSieveAnalysisStandard>("PN-86/b-02480", "PN-86/b-02480", 1, 0, 40);
  subdivide(
      pn->Sand(),
      {{"Fine sand", "FSa", 0.05, 0.25}, {"Medium sand", "MSa", 0.25, 0.5}, {"Coarse sand", "CSa", 0.5, 2}});
  m_items.push_back(std::move(pn));

  auto iso = std::make_unique<TSieveAnalysisStandard>("ISO 14688", "ISO 14688", 2, 0, 63);
  // Silt still starts at 0.002 because clay keeps its default maximum.
  bounds(iso->Silt(), 0.002, 0.063);
  bounds(iso->Sand(), 0.063, 2);
  bounds(iso->Gravel(), 2, 63);
  subdivide(iso->Silt(), {{"Fine silt", "FSi", 0.002, 0.0063},
                          {"Medium silt", "MSi", 0.0063, 0.02},
                          {"Coarse silt", "CSi", 0.02, 0.063}});
  subdivide(
      iso->Sand(),
      {{"Fine sand", "FSa", 0.063, 0.2}, {"Medium sand", "MSa", 0.2, 0.63}, {"Coarse sand", "CSa", 0.63, 2}});
  subdivide(
      iso->Gravel(),
      {{"Fine gravel", "FGr", 2, 6.3}, {"Medium gravel", "MGr", 6.3, 20}, {"Coarse gravel", "CGr", 20, 63}});
  m_items.push_back(std::move(iso));

  // Silt, sand and gravel meet at 0.075 and 4.75. Silt has no subdivisions here.
  auto uscs = std::make_unique<TSieveAnalysisStandard>("USCS", "USCS", 3, 0, 75);
  bounds(uscs->Silt(), 0.002, 0.075);
  bounds(uscs->Sand(), 0.075, 4.75);
  bounds(uscs->Gravel(), 4.75, 75);
  subdivide(uscs->Sand(), {{"Fine sand", "FSa", 0.075, 0.425},
                           {"Medium sand", "MSa", 0.425, 2},
                           {"Coarse sand", "CSa", 2, 4.75}});
  subdivide(uscs->Gravel(), {{"Fine gravel", "FGr", 4.75, 19}, {"Coarse gravel", "CGr", 19, 75}});
  m_items.push_back(std::move(uscs));
}

// Null for an unknown ID. DefaultStandard() relies on ID 2 being given in the constructor.
TSieveAnalysisStandard *TSieveAnalysisStandards::GetStandardByID(int aID) const
{
  for (const auto &standard : m_items)
    if (standard->ID == aID)
      return standard.get();
  return nullptr;
}
