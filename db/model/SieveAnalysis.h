#pragma once
// A sieve analysis of a sample: the weight left on each sieve of a sieve set and in the pan, the
// percentage retained per sieve, and the characteristic grain sizes D10..D90 with the coefficients
// of uniformity and curvature derived from the cumulative curve.
#include "DatabaseHeaders.h"

#include <QString>
#include <cmath>
#include <memory>
#include <vector>

class TPropertyDefinition;
class TPropertyDefinitions;
class TSample;
class TSieveAnalysis;
class TSieveSet;
class TSieveSize;
namespace xml
{
class Element;
}

class TSieveValue
{
public:
  TSieveValue(int aSieveID, TSieveAnalysis *aParent, double aWeight);

  double Weight() const { return m_weight; }
  // Also fixes SieveValue as the share of the analysis's sample weight at this moment.
  void SetWeight(double value);
  void SetParameters(int aSieveID, double aSieveValue);
  // The sieve of the parent's set; null without one.
  TSieveSize *SieveSize() const;

  TSieveAnalysis *Parent; // not owned
  int SieveID;
  double SieveValue = std::nan(""); // percent retained

private:
  double m_weight = std::nan("");
};

class TSieveResultValue
{
public:
  TSieveResultValue(TPropertyDefinition *aDefinition, double aPercentage)
      : Percentage(aPercentage), Definition(aDefinition)
  {
  }

  double Value() const;
  void SetValue(double value);
  QString TextValue() const;

  double NativeValue = std::nan("");
  double Percentage;               // percent passing; NaN for the coefficients
  TPropertyDefinition *Definition; // not owned
};

class TSieveResultValues
{
public:
  // D10 .. D90, Cc, Cu and I, each only when the hole's sieve parameters define it.
  explicit TSieveResultValues(TSieveAnalysis *aParent);

  int Count() const { return int(m_items.size()); }
  TSieveResultValue *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TSieveResultValue *AddNew(int aPropertyID, double aPercentage);
  TSieveResultValue *GetValueByPropertyID(int aPropertyID) const;
  // The grain sizes from the cumulative curve, then the coefficients.
  void Calculate();

  TSieveAnalysis *Parent; // not owned

private:
  std::vector<std::unique_ptr<TSieveResultValue>> m_items;
};

class TSieveAnalysis
{
public:
  TSieveAnalysis(TSample *aSample, const QString &aName);
  ~TSieveAnalysis();
  TSieveAnalysis(const TSieveAnalysis &) = delete;
  TSieveAnalysis &operator=(const TSieveAnalysis &) = delete;

  int Count() const { return int(m_items.size()); }
  TSieveValue *Get(int index) const;

  double SampleWeight() const { return m_sampleWeight; }
  void SetSampleWeight(double value);
  int SieveSetID() const { return m_sieveSetID; }
  // Recreates the entries for the sieves of the new set.
  void SetSieveSetID(int value);
  TSieveSet *SieveSet() const;
  // Pan (0 when unset) plus every weighed sieve.
  double SampleCurrentWeight() const;
  TSieveValue *GetValueBySizeID(int aSieveSizeID, bool aAllowAdd);
  // Walks over the weighed sieves: First the finest, Next the next coarser.
  TSieveValue *First() const;
  TSieveValue *Last() const;
  TSieveValue *Next(const TSieveValue *aNextTo) const;
  TSieveValue *Previous(const TSieveValue *aPreviousTo) const;
  // Drops entries of sieves no longer in the set (telling the user of weighed ones unless silent)
  // and adds entries for new sieves.
  void RefreshSieveSet(bool aSilent);
  void SaveToXML(xml::Element *aItem) const;

  // The hole's sieve parameter definitions, reached through the sample.
  const TPropertyDefinitions *SieveParameterDefinitions() const;

  QString Name;
  TSieveAnalysisHeader Header;
  int ID = -1;
  TSample *Sample; // not owned
  double InitialSampleWeight = 0;
  double PanWeight = std::nan("");
  TSieveResultValues &Results() { return *m_results; }
  const TSieveResultValues &Results() const { return *m_results; }

private:
  TSieveValue *valueOf(const TSieveSize *aSize) const;
  // The entry of the first weighed sieve from position `from` of the set, stepping by `step`.
  TSieveValue *weighedFrom(int aFrom, int aStep) const;
  int setPosition(const TSieveValue *aValue) const;

  double m_sampleWeight = std::nan("");
  int m_sieveSetID = 0;
  std::vector<std::unique_ptr<TSieveValue>> m_items;
  std::unique_ptr<TSieveResultValues> m_results;
};
