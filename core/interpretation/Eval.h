#pragma once
// An evaluation turns the channels of a classified test into one channel of a soil parameter,
// reading by reading, and gives a value only where the soil at the reading's depth is one it is
// valid for. Which soils are valid is configured per evaluation and per classification method, by
// soil numbers or by soil types. TListaOcen is the owning list of the 43 evaluations, in the order
// they are shown and run.
#include "DaneSondowania.h"
#include "EnumTexts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

class TClassification;

namespace xml
{
class Element;
}

using TSoilTypeValues = std::set<TSoilTypeValue>;

enum TResetEvalSettingsMode { reAll, reSoilNumbers, reSoliTypes, reCalculationMode };

class TEvalConfigurationForClassification
{
public:
  explicit TEvalConfigurationForClassification(
      int aClassNr, const TEvalConfigurationForClassification *aDefaultValues = nullptr);

  int ClassificationNumber = 0;
  std::vector<int> ValidSoilNumbers;
  std::vector<TSoilTypeValue> ValidSoilTypes;
  TEvalCalculationMode CalculationMode = evcmUseSoilTypesIfNumbersIsEmpty;

  TSoilTypeValues ValidSoilTypesSet() const;
  void SetValidSoilTypesSet(const TSoilTypeValues &types);

  // Lists and mode; the classification number stays.
  void Assign(const TEvalConfigurationForClassification *aSource);
  bool IsValidSoil(int aSoilNumber) const;
  void SetSoils(const std::vector<int> &soils) { ValidSoilNumbers = soils; }
  void SetSoilTypes(const std::vector<TSoilTypeValue> &types) { ValidSoilTypes = types; }

  // Whether a layer of that soil number and type is valid under this configuration.
  bool Admits(int soilNumber, TSoilTypeValue soilType) const;

  bool LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;
};

class TEvalConfigurationForClassifications
{
public:
  int Count() const { return int(m_items.size()); }
  TEvalConfigurationForClassification *Get(int index) const;

  TEvalConfigurationForClassification *GetByClassNumber(int aClassNumber, bool aCreateIfNotExist);
  TEvalConfigurationForClassification *GetByClassification(const TClassification *aClass);
  void SetSoilsForClassification(int aClassNr, const std::vector<int> &aSoils);
  void SetSoilsForClassification(const TClassification *aClass, const std::vector<int> &aSoils);
  void SetSoilTypesFormClassification(int aClassNr, const std::vector<TSoilTypeValue> &aTypes);

private:
  std::vector<std::unique_ptr<TEvalConfigurationForClassification>> m_items;
};

class TEval
{
public:
  TEval();
  virtual ~TEval();
  TEval(const TEval &) = delete;
  TEval &operator=(const TEval &) = delete;

  // The base part stores the test and classification and refreshes the stress channels; every
  // evaluation runs it first.
  virtual void DoCalculate(TDaneSondowania *AData, TClassification *AClassification);

  // Evaluation 4 names its required evaluation and its parameter need at run time.
  virtual int RequiredEvalNumber() const { return FRequiredEvalNumber; }
  virtual bool NeedParameter() const { return FNeedParameter; }

  TDaneSondowania *Dane() const { return FDane; }
  TClassification *Classification() const { return FClassification; }
  int Parameter = -1;
  int Channel = -1;
  TEvalParameterType ParameterMode = epSoil;
  QString Symbol;
  QString EvalName;
  QString AuthorName;
  int Number = 0;
  TEvalParameterDepth *DepthParameter = nullptr; // not owned
  bool Selected = false;

  TEvalConfigurationForClassifications &ClassificationSettings() { return FClassificationSettings; }
  TEvalConfigurationForClassifications &DefaultConfiguration() { return FDefaultConfiguration; }

  // aClassNr -1: the classification in use, else the soil column's method.
  bool CheckValidSoil(int aClassNr, double aDepth);
  bool CheckValidSoil(int aIndex);
  // aParamID -1: Parameter. NaN for every missing piece.
  double GetParameter(int aParamID, double aDepth) const;
  // NaN without an attached depth parameter.
  double GetParameterForDepth(int aIndex) const;
  void RecalculateExternalDepthParameter(TDaneSondowania *AData);
  // Nil: the classification in use; created when absent.
  TEvalConfigurationForClassification *GetClassificationSettings(const TClassification *aClass = nullptr);
  QString GetFullName() const;
  bool SaveToXML(xml::Element *aItem, const TClassification *aClass);

protected:
  // The catalogue's identity of evaluation `number` (1..43).
  void SetIdentity(int number);
  // The input parameter of a reading by ParameterMode.
  double ReadingParameter(int index) const;
  // The output channel, created when the test lacks it.
  TKanal *OutputChannel() const;
  double Depth(int index) const;
  int ReadingCount() const;
  // A channel's value at a reading; NaN for a channel the test lacks.
  double In(int channel, int index) const;
  bool HasChannels(std::initializer_list<int> channels) const;
  // Every reading: NaN where the soil is not valid, else the formula's value.
  void RunReadings(TKanal *out, const std::function<double(int)> &formula);
  // The common calculation: ends without writing when a required channel is missing, having
  // created the output channel first when createFirst.
  void Calculate(std::initializer_list<int> required, bool createFirst,
                 const std::function<double(int)> &formula);

  bool FNeedParameter = false;
  int FRequiredEvalNumber = -1;

private:
  TDaneSondowania *FDane = nullptr;
  TClassification *FClassification = nullptr;
  TEvalConfigurationForClassifications FClassificationSettings;
  TEvalConfigurationForClassifications FDefaultConfiguration;
};

class TListaOcen
{
public:
  TListaOcen() = default;
  ~TListaOcen();
  TListaOcen(const TListaOcen &) = delete;
  TListaOcen &operator=(const TListaOcen &) = delete;

  int Count() const { return int(m_items.size()); }
  TEval *Get(int index) const;
  TEval *Add(std::unique_ptr<TEval> eval);

  // The 43 evaluations in display order with their default configurations, derived from the soils
  // of the program-wide classification list. Called once on an empty list.
  void SetEvalList();
  TEval *GetByEvalNumber(int aNumber) const;
  // Full names in list order, each with its evaluation.
  void FillNameList(QStringList *AList, std::vector<TEval *> *objects = nullptr) const;
  void ResetSoilsToDefault(int ClassID, int EvalID, TResetEvalSettingsMode aResetMode);

  // "CPTEvaluations.cfg" of the configuration folder, which start-up names; nothing is read or
  // written while it is empty.
  QString ConfigFile;
  // The file's settings for one classification; a Version 100 file is converted first. Both are
  // false only when the file cannot be parsed or written (nothing changes then); the message is
  // the caller's.
  bool LoadFromXML(const TClassification *aClass);
  bool SaveToXML(const TClassification *aClass);

private:
  bool convertVersion100(const xml::Element *root);
  std::vector<std::unique_ptr<TEval>> m_items;
};

// The program-wide list (not owned; set by start-up while the list lives).
extern TListaOcen *ListaOcen;

// List texts of the configuration file: "[7,8,9,10,12]"; pieces that are no integer are skipped.
QString EvalListToText(const std::vector<int> &values);
std::vector<int> EvalTextToList(const QString &text);
