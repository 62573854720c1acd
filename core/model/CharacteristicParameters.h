#pragma once
// Characteristic values of test parameters held by a soil layer or a group of layers: one value
// per statistical method, with the method chosen for display. The values are computed elsewhere;
// these classes only keep, copy and store them.
#include "EnumTexts.h"

#include <cmath>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TCharacteristicValue
{
public:
  TCharacteristicValue(TMeanCalculationMethod method = mvNotSet, double value = std::nan(""))
      : Value(value), Method(method)
  {
  }

  double Value = std::nan(""); // base unit
  TMeanCalculationMethod Method = mvNotSet;

  void Assign(const TCharacteristicValue *source);
  bool LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;
};

class TCharacteristicValues
{
public:
  int Count() const { return int(m_items.size()); }
  TCharacteristicValue *Get(int index) const;
  void Clear() { m_items.clear(); }

  TCharacteristicValue *GetByMethod(TMeanCalculationMethod method) const;
  // The record of that method with the value replaced, appended when missing.
  TCharacteristicValue *AppendValue(double value, TMeanCalculationMethod method);
  void Assign(const TCharacteristicValues *source);

  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TCharacteristicValue>> m_items;
};

class TCharacteristicParameter
{
public:
  explicit TCharacteristicParameter(int parameterID = -1) : ParameterID(parameterID) {}

  double DevPop = std::nan(""); // base unit
  double DevStd = std::nan(""); // base unit
  TCharacteristicValues Values;
  TMeanCalculationMethod Method = mvMean;
  int ParameterID = -1; // channel number; -1 none

  // The value of the record of Method; NaN when there is none, and then a write changes nothing.
  double NativeValue() const;
  void SetNativeValue(double value);

  void Assign(const TCharacteristicParameter *source);
  bool LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;
};

enum TParameterCharacteristicSource : unsigned char {
  csUserValue,
  csFromExternalAndSamples,
  csFromSamples,
  csFromExternal,
  csFromSingleSample,
  csFromSingleExternal,
  csFromBrevandByGeoEng,
  csFromBrevandByGeoTech,
  csFromCPTByLitological,
  csFromCPTByGeoEng,
  csFromCPTByGeoTech,
  csFromDPT,
};

class TCharacteristicParameters
{
public:
  TParameterCharacteristicSource Source = csUserValue;

  int Count() const { return int(m_items.size()); }
  TCharacteristicParameter *Get(int index) const;
  void Clear() { m_items.clear(); }

  TCharacteristicParameter *GetParameterByID(int id) const;
  TCharacteristicParameter *AppendNew(int id);
  void Assign(const TCharacteristicParameters *source);

  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TCharacteristicParameter>> m_items;
};
