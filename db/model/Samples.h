#pragma once
// Measured values of parameters in a hole: readings at depths grouped per parameter, and samples
// with their header, values per parameter, rolling tests and sieve analyses. A reading taken on a
// sample names the sample by its GUID.
#include "DatabaseHeaders.h"

#include <QString>
#include <QUuid>
#include <cmath>
#include <memory>
#include <vector>

class THole;
class TParameter;
class TPropertyDefinition;
class TSample;
class TSieveAnalysis;
namespace xml
{
class Element;
}

class TParamValue
{
public:
  TParamValue(const QUuid &aSampleGuid, TParameter *aParameter, const THole *aHole);

  // The depths as shown (index 1 the top, 2 the bottom), by the hole's depth display rule, unrounded.
  double Depth() const { return GetDepth(1); }
  double DepthTo() const { return GetDepth(2); }
  void SetDepth(double value) { SetDepthByIndex(1, value); }
  void SetDepthTo(double value) { SetDepthByIndex(2, value); }
  double GetDepth(int aIndex) const;
  void SetDepthByIndex(int aIndex, double value);
  // In the definition's display unit.
  double Value() const;
  void SetValue(double value);
  // A reading without depth first, then by depth, then by value (an unset value first).
  int CompareDepths(const TParamValue *aOther) const;

  int ID = -1;
  double NativeDepth = std::nan("");
  double NativeDepthTo = std::nan("");
  double NativeValue = std::nan("");
  const THole *Hole;     // not owned
  TParameter *Parameter; // not owned
  QUuid SampleGuid;      // null for a reading not taken on a sample
};

// The readings of one parameter, in the order added.
class TParameter
{
public:
  TParameter(TPropertyDefinition *aDefinition, const THole *aHole) : Definition(aDefinition), Hole(aHole) {}

  int Count() const { return int(m_items.size()); }
  TParamValue *Get(int index) const;
  // A null reading becomes a new empty one; -1 appends, another position inserts there.
  bool AddValue(std::unique_ptr<TParamValue> aValue, int aPosition = -1);
  void Delete(int index);
  void Clear() { m_items.clear(); }
  bool ContainsSamples() const;
  QString GetDisplayName() const;
  void Sort() {}

  // The definition's property ID; -1 without one. Writing binds the hole's definition.
  int ID() const;
  void SetID(int aPropertyID);
  QString Name() const;
  double Coeff() const;
  double Minimum() const;
  double Maximum() const;
  double Step() const;
  QString DisplayUnitName() const;

  TPropertyDefinition *Definition; // not owned
  const THole *Hole;               // not owned

private:
  std::vector<std::unique_ptr<TParamValue>> m_items;
};

class TParameters
{
public:
  explicit TParameters(const THole *aParentHole) : ParentHole(aParentHole) {}

  int Count() const { return int(m_items.size()); }
  TParameter *Get(int index) const;
  void Delete(int index);
  void Clear() { m_items.clear(); }

  // The parameter of the definition's property ID, or a new one (always new for no definition).
  TParameter *AddParameter(TPropertyDefinition *aDefinition);
  bool AddValue(std::unique_ptr<TParamValue> aValue, TPropertyDefinition *aDefinition);
  TParameter *GetParameterByID(int aPropertyID) const;
  int IndexOfID(int aPropertyID) const;

  const THole *ParentHole;

private:
  std::vector<std::unique_ptr<TParameter>> m_items;
};

class TSampleValue
{
public:
  explicit TSampleValue(TParameter *aParameter = nullptr) : ParameterLink(aParameter) {}

  // In the linked parameter's display unit.
  double Value() const;
  void SetValue(double value);
  QString TextValue() const;
  // The record ID of the linked parameter's definition (not its property ID); -1 unlinked.
  int ParameterID() const;

  double NativeValue = std::nan("");
  TParameter *ParameterLink; // not owned
};

class TSampleValues
{
public:
  int Count() const { return int(m_items.size()); }
  TSampleValue *Get(int index) const;
  void Delete(int index);
  void Clear() { m_items.clear(); }
  TSampleValue *AddValue();
  int ParamValueIndex(int aPropertyID) const;
  double ParamValue(int aPropertyID, bool aNative) const;
  // False outside the list or when another value links that parameter already.
  bool SetParameterToValue(int aIndex, TParameter *aParameter);

private:
  std::vector<std::unique_ptr<TSampleValue>> m_items;
};

class TRollingTest
{
public:
  TRollingTest() = default;
  TRollingTest(int aValue, const QString &aComment) : Value(aValue), Comment(aComment) {}

  int Value = -1;
  QString Comment;
};

class TSieveAnaysisList
{
public:
  explicit TSieveAnaysisList(TSample *aSample);
  ~TSieveAnaysisList();

  int Count() const { return int(m_items.size()); }
  TSieveAnalysis *Get(int index) const;
  void Delete(int index);
  void Clear();
  // "Analysis A", "Analysis B", ... by the number already listed.
  TSieveAnalysis *AddAnalysis();

  TSample *Sample;

private:
  std::vector<std::unique_ptr<TSieveAnalysis>> m_items;
};

class TSample
{
public:
  // Depth 0, a new GUID.
  explicit TSample(THole *aHole);
  ~TSample();
  TSample(const TSample &) = delete;
  TSample &operator=(const TSample &) = delete;

  // The texts of the sample type chosen in header field 1.
  QString Name() const;
  QString Shortcut() const;
  const QUuid &Guid() const { return m_guid; }
  void SetGuid(const QUuid &value) { m_guid = value; }
  // Metres, header field 2.
  double Depth() const;
  int CompareDepths(const TSample *aOther) const;
  void RefreshSieveSets(bool aSilent);
  void SaveToXML(xml::Element *aItem) const;

  THeaderField *SampleType() const { return Header.GetField(1); }
  THeaderField *DepthField() const { return Header.GetField(2); }
  THeaderField *Thickness() const { return Header.GetField(3); }
  THeaderField *SamplerType() const { return Header.GetField(4); }
  THeaderField *SamplingSystem() const { return Header.GetField(5); }
  THeaderField *SamplingMachine() const { return Header.GetField(6); }
  THeaderField *SamplingCategory() const { return Header.GetField(7); }
  THeaderField *SamplingQuality() const { return Header.GetField(8); }

  int ID = -1;
  TSampleHeader Header;
  THole *Hole; // not owned
  TSieveAnaysisList SieveAnalysisList;
  TSampleValues Values;
  std::vector<std::unique_ptr<TRollingTest>> Rollings;
  QString Comment;

private:
  QUuid m_guid;
};

class TSamples
{
public:
  explicit TSamples(THole *aHole) : Hole(aHole) {}

  int Count() const { return int(m_items.size()); }
  TSample *Sample(int aIndex) const;
  TSample *Get(int aIndex) const { return Sample(aIndex); }
  TSample *Sample(const QUuid &aGuid) const;
  TSample *GetSampleByID(int aID) const;
  int IndexOf(const TSample *aSample) const;
  void Delete(int aIndex);
  void Clear() { m_items.clear(); }

  // Appended for a negative position, else inserted there.
  TSample *AddSample(int aPosition = -1);
  // The first other sample at the same depth; -1 when none.
  int SearchForDoubleDepth(const TSample *aSample) const;
  // Lowest first; samples without depth last; stable. True when any sample moved.
  bool SortSamples();

  THole *Hole;

private:
  std::vector<std::unique_ptr<TSample>> m_items;
};
