/*
 * Runs evaluations over a classified test and keeps the soil rules that decide where they may give
 * a value. TEval::DoCalculate stores the test and the classification, which the other helpers then
 * read, so it has to run before them. A derived evaluation next passes its formula to Calculate or
 * RunReadings, which ask CheckValidSoil at each reading: the soil layer at that depth is matched
 * against the configuration for the class number. Missing channels, layers or parameters come out
 * as NaN instead of an error. TListaOcen owns the evaluations and can copy their default
 * configurations back over the current ones.
 */
#include "Eval.h"

#include "Classification.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "XmlDom.h"

#include <algorithm>
#include <cmath>

// Null until it is set, so TEval4::Settings and TEval16::DoCalculate test it before use.
TListaOcen *ListaOcen = nullptr;

namespace
{

// Means "no value". Ordinary arithmetic carries it through, so a formula fed by a missing channel
// gives NaN without a check of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// --- configuration of one classification ------------------------------------------------------

TEvalConfigurationForClassification::TEvalConfigurationForClassification(
    int aClassNr, const TEvalConfigurationForClassification *aDefaultValues)
    : ClassificationNumber(aClassNr)
{
  // Assign leaves the number alone, so the defaults may come from another classification.
  if (aDefaultValues)
    Assign(aDefaultValues);
}

TSoilTypeValues TEvalConfigurationForClassification::ValidSoilTypesSet() const
{
  // The set sorts the types and drops duplicates, so its order can differ from that of the list.
  return TSoilTypeValues(ValidSoilTypes.begin(), ValidSoilTypes.end());
}

void TEvalConfigurationForClassification::SetValidSoilTypesSet(const TSoilTypeValues &types)
{
  ValidSoilTypes.assign(types.begin(), types.end());
}

void TEvalConfigurationForClassification::Assign(const TEvalConfigurationForClassification *aSource)
{
  // A null source leaves the configuration as it was; it does not clear the lists.
  if (!aSource || aSource == this)
    return;
  ValidSoilNumbers = aSource->ValidSoilNumbers;
  ValidSoilTypes = aSource->ValidSoilTypes;
  CalculationMode = aSource->CalculationMode;
}

bool TEvalConfigurationForClassification::IsValidSoil(int aSoilNumber) const
{
  return std::find(ValidSoilNumbers.begin(), ValidSoilNumbers.end(), aSoilNumber) != ValidSoilNumbers.end();
}

bool TEvalConfigurationForClassification::Admits(int soilNumber, TSoilTypeValue soilType) const
{
  const auto typeValid = [&] {
    return std::find(ValidSoilTypes.begin(), ValidSoilTypes.end(), soilType) != ValidSoilTypes.end();
  };
  // An empty list admits nothing in the mode that relies on it.
  switch (CalculationMode) {
  case evcmUseSoilNumbers:
    return IsValidSoil(soilNumber);
  case evcmUseSoilTypes:
    return typeValid();
  case evcmUseSoilTypesIfNumbersIsEmpty:
    // Types count only while the number list is empty. With numbers {7, 8}, soil 9 is refused even
    // if its type is listed.
    return ValidSoilNumbers.empty() ? typeValid() : IsValidSoil(soilNumber);
  default:
    return false;
  }
}

// --- configurations of one evaluation ---------------------------------------------------------

TEvalConfigurationForClassification *TEvalConfigurationForClassifications::Get(int index) const
{
  // The bounds are tested before the cast, since a negative index would turn into a huge size_t.
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TEvalConfigurationForClassification *
TEvalConfigurationForClassifications::GetByClassNumber(int aClassNumber, bool aCreateIfNotExist)
{
  // The search comes before any creation, so a class number gets one entry at most. Entries are
  // held by pointer, and a returned address stays good when the vector grows.
  for (const auto &item : m_items)
    if (item->ClassificationNumber == aClassNumber)
      return item.get();
  if (!aCreateIfNotExist)
    return nullptr;
  // The new entry has empty lists and the default mode, so it admits no soil until it is filled.
  m_items.push_back(std::make_unique<TEvalConfigurationForClassification>(aClassNumber));
  return m_items.back().get();
}

TEvalConfigurationForClassification *
TEvalConfigurationForClassifications::GetByClassification(const TClassification *aClass)
{
  return aClass ? GetByClassNumber(aClass->Number(), true) : nullptr;
}

void TEvalConfigurationForClassifications::SetSoilsForClassification(int aClassNr,
                                                                     const std::vector<int> &aSoils)
{
  // With creation requested the lookup does not return null, so the result is used directly.
  GetByClassNumber(aClassNr, true)->SetSoils(aSoils);
}

void TEvalConfigurationForClassifications::SetSoilsForClassification(const TClassification *aClass,
                                                                     const std::vector<int> &aSoils)
{
  if (aClass)
    SetSoilsForClassification(aClass->Number(), aSoils);
}

void TEvalConfigurationForClassifications::SetSoilTypesFormClassification(
    int aClassNr, const std::vector<TSoilTypeValue> &aTypes)
{
  GetByClassNumber(aClassNr, true)->SetSoilTypes(aTypes);
}

// --- evaluation base --------------------------------------------------------------------------

TEval::TEval() = default;

TEval::~TEval()
{
  // Both pointers are borrowed: they are dropped here, not deleted.
  FDane = nullptr;
  FClassification = nullptr;
}

void TEval::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  FClassification = AClassification;
  FDane = AData;
  // Tests the field, not the virtual NeedParameter(). For evaluation 4 the two can differ: the
  // catalogue sets the field to true, while the override answers by the cone-factor source.
  if (FNeedParameter && DepthParameter && AData)
    RecalculateExternalDepthParameter(AData);
  // Done before a derived evaluation runs its formula, so the formula reads stresses of this test.
  CalculateTotalStressChannel(AData);
  CalculateEffectiveStressChannel(AData);
}

bool TEval::CheckValidSoil(int aClassNr, double aDepth)
{
  if (aClassNr == -1 && FClassification)
    aClassNr = FClassification->Number();
  const TSoilBar *bar = FDane ? FDane->SoilBar() : nullptr;
  if (aClassNr == -1 && bar)
    aClassNr = bar->MethodID;
  // Still -1 here means that neither a classification nor a soil column could name the method.
  if (aClassNr == -1)
    return false;
  // Looked up before the soil column is tested, so even a call without one leaves an entry for the
  // class.
  const TEvalConfigurationForClassification *config =
      FClassificationSettings.GetByClassNumber(aClassNr, true);
  if (!bar)
    return false;
  const TClassificationLayer *layer = bar->GetLayerOnDepth(aDepth);
  return layer && config->Admits(layer->NrKlasy, layer->GetSoilType());
}

bool TEval::CheckValidSoil(int aIndex)
{
  // Rejects a bad index before Depth reads the channel with it.
  if (!FDane || aIndex < 0 || aIndex >= FDane->Count())
    return false;
  return CheckValidSoil(-1, Depth(aIndex));
}

double TEval::GetParameter(int aParamID, double aDepth) const
{
  if (aParamID == -1)
    aParamID = Parameter;
  // Each step depends on the one before: column, layer at the depth, then parameter. The first
  // that is missing makes the result NaN.
  const TSoilBar *bar = FDane ? FDane->SoilBar() : nullptr;
  const TClassificationLayer *layer = bar ? bar->GetLayerOnDepth(aDepth) : nullptr;
  const TSoilParameter *parameter = layer ? layer->SoilParameters().GetByID(aParamID) : nullptr;
  return parameter ? parameter->Value() : kNaN;
}

double TEval::GetParameterForDepth(int aIndex) const
{
  // Reads what RecalculateExternalDepthParameter stored, so that must have run for the current
  // test.
  return DepthParameter ? DepthParameter->Wartosci.Get(aIndex) : kNaN;
}

void TEval::RecalculateExternalDepthParameter(TDaneSondowania *AData)
{
  if (!AData || !DepthParameter)
    return;
  TKanal &values = DepthParameter->Wartosci;
  if (DepthParameter->GetFromChannel) {
    const TKanal *source = AData->GetChannel(DepthParameter->ChannelNo);
    if (!source)
      return;
    // Sized to the test, so that index i means the same reading in both channels.
    values.SetCount(AData->Count());
    for (int i = 0; i < AData->Count(); ++i)
      values.SetValue(i, source->Get(i));
    return;
  }
  values.SetCount(AData->Count());
  // Without a source channel the value is worked out from the depth of each reading.
  for (int i = 0; i < AData->Count(); ++i)
    values.SetValue(i, DepthParameter->GetValue(AData->Glebokosc()->Get(i)));
}

TEvalConfigurationForClassification *TEval::GetClassificationSettings(const TClassification *aClass)
{
  return FClassificationSettings.GetByClassification(aClass ? aClass : FClassification);
}

QString TEval::GetFullName() const
{
  return QStringLiteral("%1 - %2, %3").arg(Symbol, EvalName, AuthorName);
}

bool TEval::SaveToXML(xml::Element *aItem, const TClassification *aClass)
{
  if (!aItem)
    return false;
  aItem->addAttribute(QStringLiteral("Number"), QString::number(Number));
  // Null only when there is neither aClass nor a classification in use; a class not met before
  // gets a blank entry, which is then saved.
  const TEvalConfigurationForClassification *config = GetClassificationSettings(aClass);
  return config && config->SaveToXML(aItem);
}

double TEval::ReadingParameter(int index) const
{
  switch (ParameterMode) {
  case epSoil:
    return GetParameter(-1, Depth(index));
  case epDepth:
    return GetParameterForDepth(index);
  default:
    return kNaN;
  }
}

TKanal *TEval::OutputChannel() const
{
  return FDane ? FDane->NewChannel(Channel) : nullptr;
}

double TEval::Depth(int index) const
{
  return FDane ? FDane->Glebokosc()->Get(index) : kNaN;
}

int TEval::ReadingCount() const
{
  return FDane ? FDane->Count() : 0;
}

double TEval::In(int channel, int index) const
{
  const TKanal *values = FDane ? FDane->GetChannel(channel) : nullptr;
  return values ? values->Get(index) : kNaN;
}

bool TEval::HasChannels(std::initializer_list<int> channels) const
{
  // An empty list passes, so an evaluation with no required channels needs only a test.
  return FDane && std::all_of(channels.begin(), channels.end(), [&](int c) { return FDane->ParamExists(c); });
}

void TEval::RunReadings(TKanal *out, const std::function<double(int)> &formula)
{
  // Readings with an invalid soil are written too, so no value of an earlier run survives there. A
  // null channel ends the loop at once.
  for (int i = 0; out && i < ReadingCount(); ++i)
    out->SetValue(i, CheckValidSoil(i) ? formula(i) : kNaN);
}

void TEval::Calculate(std::initializer_list<int> required, bool createFirst,
                      const std::function<double(int)> &formula)
{
  if (!FDane)
    return;
  TKanal *out = createFirst ? OutputChannel() : nullptr;
  if (!HasChannels(required))
    return;
  // Without createFirst the channel is requested only here, after the inputs are known to exist.
  RunReadings(out ? out : OutputChannel(), formula);
}

// --- the list ----------------------------------------------------------------------------------

TListaOcen::~TListaOcen() = default;

TEval *TListaOcen::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TEval *TListaOcen::Add(std::unique_ptr<TEval> eval)
{
  // Growth moves only the owning pointers, so TEval addresses handed out earlier stay good.
  m_items.push_back(std::move(eval));
  return m_items.back().get();
}

TEval *TListaOcen::GetByEvalNumber(int aNumber) const
{
  for (const auto &eval : m_items)
    if (eval->Number == aNumber)
      return eval.get();
  return nullptr;
}

void TListaOcen::FillNameList(QStringList *AList, std::vector<TEval *> *objects) const
{
  if (!AList)
    return;
  AList->clear();
  if (objects)
    objects->clear();
  // Both lists are filled in the same pass, so a position in the names is also the position of its
  // evaluation.
  for (const auto &eval : m_items) {
    AList->append(eval->GetFullName());
    if (objects)
      objects->push_back(eval.get());
  }
}

void TListaOcen::ResetSoilsToDefault(int ClassID, int EvalID, TResetEvalSettingsMode aResetMode)
{
  TEval *eval = GetByEvalNumber(EvalID);
  if (!eval)
    return;
  TEvalConfigurationForClassification *current =
      eval->ClassificationSettings().GetByClassNumber(ClassID, true);
  // Missing defaults are created blank, and reAll then empties both current lists. The defaults
  // themselves are not changed by a reset.
  const TEvalConfigurationForClassification *defaults =
      eval->DefaultConfiguration().GetByClassNumber(ClassID, true);
  switch (aResetMode) {
  case reAll:
    current->Assign(defaults);
    break;
  case reSoilNumbers:
    current->ValidSoilNumbers = defaults->ValidSoilNumbers;
    break;
  case reSoliTypes:
    current->ValidSoilTypes = defaults->ValidSoilTypes;
    break;
  case reCalculationMode:
    current->CalculationMode = defaults->CalculationMode;
    break;
  }
}
