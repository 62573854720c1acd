#pragma once
// A hole's dynamic probing test (the recorded blows, the blow counts per measurement distance
// computed from them and vane torque readings), the calculation methods chosen per parameter, and
// the parameter values of a performed field test.
#include "DatabaseHeaders.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class THole;
class TDPTTestType;
class TPropertyDefinition;

enum TDPTMeasurementType : std::uint8_t { dptCmPerBlow = 0, dptBlowsPerRange = 1, dptBlowPerCm = 2 };

struct TDPTMeasurement {
  int Number = 0;
  double Value = std::nan("");
};

struct TDPTResult {
  double Distance = std::nan(""); // centimetres
  double BlowCount = std::nan("");
};

class TDPTResults
{
public:
  int Count() const { return int(m_items.size()); }
  TDPTResult *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TDPTResult *Append(double aDistance, double aBlowCount);
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TDPTResult>> m_items;
};

class TDPTMeasurements
{
public:
  int Count() const { return int(m_items.size()); }
  TDPTMeasurement *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TDPTMeasurement *Append(int aNumber, double aValue);
  void Clear() { m_items.clear(); }
  // Rebuilds the results for a measurement distance of aRange centimetres.
  void Recalaculate(TDPTResults &aResults, TDPTMeasurementType aMeasurementType, double aRange) const;

private:
  std::vector<std::unique_ptr<TDPTMeasurement>> m_items;
};

struct TDPTVaneMeasurement {
  double Depth = std::nan(""); // metres
  double Value = std::nan("");
};

class TDPTVaneMeasurements
{
public:
  int Count() const { return int(m_items.size()); }
  TDPTVaneMeasurement *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TDPTVaneMeasurement *GetByDepth(double aDepth) const;
  // The reading at that depth unchanged, or a new one.
  TDPTVaneMeasurement *Append(double aDepth, double aValue);
  void Clear() { m_items.clear(); }
  // Readings without a depth last.
  void SortByDept();

private:
  std::vector<std::unique_ptr<TDPTVaneMeasurement>> m_items;
};

class TDPTTest
{
public:
  explicit TDPTTest(THole *aParentHole);

  // The test type chosen in header field 4001; -1 without the field.
  int DPTStandardID() const;
  QString DPTStandardName() const;
  const TDPTTestType *DTPType() const;
  // The probe type's measurement distance in centimetres; NaN when unknown.
  double MeasurementRange() const;
  TDPTMeasurementType MeasurementType() const { return m_measurementType; }
  // Empties the results and recomputes them when the measurement distance is known.
  void SetMeasurementType(TDPTMeasurementType value);

  THole *ParentHole; // not owned
  int ID = -1;
  TDPTHeader Header;
  TDPTMeasurements DPTMeasurements;
  TDPTVaneMeasurements VaneMeasurements;
  TDPTResults DPTResults;

private:
  TDPTMeasurementType m_measurementType = dptBlowsPerRange;
};

struct TParameterMethod {
  int ParameterID = -1;
  std::uint8_t ParameterType = 0;
  int MethodID = -1;
};

class TParameterMethods
{
public:
  int Count() const { return int(m_items.size()); }
  TParameterMethod *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  TParameterMethod *GetByIDAndType(int aParameterID, std::uint8_t aParameterType) const;
  TParameterMethod *AddNew(int aParameterID, int aMethodID, std::uint8_t aParameterType);

private:
  std::vector<std::unique_ptr<TParameterMethod>> m_items;
};

class TFieldTestParameterValue
{
public:
  TFieldTestParameterValue(TPropertyDefinition *aDefinition, int aID, double aNativeValue, double aDepth,
                           const QString &aComment)
      : ParameterDefinition(aDefinition), ID(aID), NativeValue(aNativeValue), Depth(aDepth), Comment(aComment)
  {
  }

  // In the definition's display unit; unconverted without a definition.
  double Value() const;
  void SetValue(double value);
  const QString &Description() const { return Comment; }

  TPropertyDefinition *ParameterDefinition; // not owned
  int ID;
  double NativeValue;
  double Depth; // metres
  QString Comment;
};

class TFieldTestParameter
{
public:
  TFieldTestParameter(TPropertyDefinition *aParamDef, int aDB_ID) : ID(aDB_ID), ParameterDefinition(aParamDef)
  {
  }

  int Count() const { return int(m_items.size()); }
  TFieldTestParameterValue *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  // aValue is taken as a base-unit value.
  TFieldTestParameterValue *AddNew(int aID, double aValue, double aDepth, const QString &aDescription);
  // Removes and frees the reading; false when the parameter does not hold it.
  bool Remove(const TFieldTestParameterValue *aValue);
  int IndexOf(const TFieldTestParameterValue *aValue) const;
  // NaN finds a value stored without depth.
  TFieldTestParameterValue *GetValueByDepth(double aDepth) const;
  TFieldTestParameterValue *GetValueByID(int aID) const;
  // By depth (none last), value, then comment.
  void SortByDepth();

  int ID;
  QString Description;
  TPropertyDefinition *ParameterDefinition; // not owned

private:
  std::vector<std::unique_ptr<TFieldTestParameterValue>> m_items;
};
