#pragma once
// Grain-size standards: named fractions of soil particles by size (clay, silt, sand, gravel and
// their subdivisions), and the share of a sieve analysis that falls into each. Sizes in
// millimetres; a fraction covers its minimum (included) to its maximum (excluded).
#include "ChannelSettings.h" // TParameterDisplayStyle
#include "LineSettings.h"    // TColor

#include <QString>
#include <cmath>
#include <memory>
#include <vector>

class TSieveAnalysis;
class TSieveAnalysisRange;

class TSieveAnalysisRanges
{
public:
  virtual ~TSieveAnalysisRanges() = default;

  int Count() const { return int(m_items.size()); }
  TSieveAnalysisRange *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TSieveAnalysisRange *AddSieveRange(const QString &aName, const QString &aShortcut, double aMin, double aMax,
                                     TColor aColor, bool aTransparent, TSieveAnalysisRange *aParent);

private:
  std::vector<std::unique_ptr<TSieveAnalysisRange>> m_items;
};

class TSieveAnalysisRange
{
public:
  TSieveAnalysisRange(const QString &aName, const QString &aShortcut, double aMin, double aMax, TColor aColor,
                      bool aTransparent, TSieveAnalysisRange *aParent);

  QString GetDisplayString(TParameterDisplayStyle aMode) const;
  // 0 "min-max", 1 the shortcut, 2 the percentage with two decimals (empty when unknown).
  QString GetStringValue(int aIndex) const;
  // The fraction's weight and share of the analysis, then those of its sub-fractions.
  void Calculate(const TSieveAnalysis *aSieveAnalysis);

  double PercentValue() const { return m_percentValue; }
  double Weight() const { return m_weight; }
  TSieveAnalysisRanges &SubRanges() { return m_subRanges; }
  const TSieveAnalysisRanges &SubRanges() const { return m_subRanges; }
  TSieveAnalysisRange *Parent() const { return m_parent; }

  QString Name;
  QString Shortcut;
  double GrainSizeMax;
  double GrainSizeMin;
  TColor Color;
  bool Transparent;

private:
  TSieveAnalysisRange *m_parent; // not owned
  double m_percentValue = std::nan("");
  double m_weight = std::nan("");
  TSieveAnalysisRanges m_subRanges;
};

class TSieveAnalysisStandard : public TSieveAnalysisRanges
{
public:
  // With the four main fractions at their default bounds: clay, silt, sand, gravel.
  TSieveAnalysisStandard(const QString &aName, const QString &aShortcut, int aID, double aMin, double aMax);

  void Calculate(const TSieveAnalysis *aSieveAnalysis);

  TSieveAnalysisRange *Clay() const { return Get(0); }
  TSieveAnalysisRange *Silt() const { return Get(1); }
  TSieveAnalysisRange *Sand() const { return Get(2); }
  TSieveAnalysisRange *Gravel() const { return Get(3); }

  int ID;
  QString Name;
  QString Shortcut;
  double GrainSizeMin;
  double GrainSizeMax;
};

// PN-86/B-02480, ISO 14688 and USCS.
class TSieveAnalysisStandards
{
public:
  TSieveAnalysisStandards();

  int Count() const { return int(m_items.size()); }
  TSieveAnalysisStandard *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TSieveAnalysisStandard *GetStandardByID(int aID) const;
  // ISO 14688.
  TSieveAnalysisStandard *DefaultStandard() const { return GetStandardByID(2); }

private:
  std::vector<std::unique_ptr<TSieveAnalysisStandard>> m_items;
};
