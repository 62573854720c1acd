#pragma once
// Interpretation of dynamic probing: per soil layer (split at the groundwater where a method's
// standard asks for it) the blow counts per centimetre, their mean and three lowered
// characteristic values per measurement distance, and the density index of coarse layers by the
// method's formula. Nine built-in methods, each valid for one probe type.
#include "UnitsOfMeasure.h" // TItemList

#include <QString>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class THole;
class TLayer;
class TCalculationMethod;

// The probe types (test type IDs) a method is valid for.
using TDPTTypesList = std::bitset<256>;
using TOnCalculateParameter = std::function<void(THole *aHole, TCalculationMethod *aMethod)>;

class TDPTParameterResult
{
public:
  TDPTParameterResult(int aLayerNr, int aLayerID, double aTop, double aBottom, bool aWaterZone)
      : WaterZone(aWaterZone), LayerNr(aLayerNr), LayerID(aLayerID), Top(aTop), Bottom(aBottom)
  {
  }

  // Mean and deviations of the raw values times the measurement distance (centimetres).
  void Calculate(int aDistance);

  std::vector<double> RawValues;   // blows per centimetre in the part, in depth order
  std::vector<double> RawIDValues; // density index of each raw value (the DPL methods)
  bool WaterZone;
  int LayerNr;
  int LayerID;
  double Top;
  double Bottom;
  double Deviation = 0;
  double PopDeviation = 0;
  double MeanN = 0;
  double MeanN_PN = std::nan("");
  double MeanN_S = std::nan("");
  double MeanN_E = std::nan("");
  double ID_MeanN = std::nan("");
  double ID_MeanN_PN = std::nan("");
  double ID_MeanN_S = std::nan("");
  double ID_MeanN_E = std::nan("");
  double Tau = 0;
};

struct TLayerToSplit {
  TLayer *Layer = nullptr; // not owned
  double Depth = std::nan("");
  QString Reason;
};

class TLayersToSplit
{
public:
  int Count() const { return int(m_items.size()); }
  TLayerToSplit *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  // Advice is kept for coarse layers only; null otherwise.
  TLayerToSplit *AppendLayer(TLayer *aLayer, const QString &aReason, double aDepth);

private:
  std::vector<std::unique_ptr<TLayerToSplit>> m_items;
};

class TCalculationMethod
{
public:
  TCalculationMethod(const QString &aName, const QString &aShortcut, int aMethodID, int aParameterID,
                     std::uint8_t aParameterType, const TDPTTypesList &aDPTType)
      : DPTType(aDPTType), MethodID(aMethodID), Name(aName), Shortcut(aShortcut), ParameterID(aParameterID),
        ParameterType(aParameterType)
  {
  }

  void Clear();
  // Runs the routine; with aShowInformations each piece of advice is shown as a message.
  void Calculate(THole *aHole, bool aShowInformations);

  int ResultCount() const { return int(m_results.size()); }
  TDPTParameterResult *Result(int index) const { return m_results.at(std::size_t(index)).get(); }
  TDPTParameterResult *AppendResult(std::unique_ptr<TDPTParameterResult> aResult);
  TLayersToSplit &LayersToSplit() { return m_layersToSplit; }

  TDPTTypesList DPTType;
  int MethodID;
  QString Name;
  QString Shortcut;
  int ParameterID;
  std::uint8_t ParameterType;
  TOnCalculateParameter CalculateParameter;

private:
  std::vector<std::unique_ptr<TDPTParameterResult>> m_results;
  TLayersToSplit m_layersToSplit;
};

// The nine built-in methods, in their fixed order.
class TCalculationMethods
{
public:
  TCalculationMethods();

  int Count() const { return int(m_items.size()); }
  TCalculationMethod *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void FillList(TItemList<TCalculationMethod> *aList, std::uint8_t aDPTType) const;
  TCalculationMethod *GetMethodByID(int aMethodID) const;

private:
  std::vector<std::unique_ptr<TCalculationMethod>> m_items;
};
