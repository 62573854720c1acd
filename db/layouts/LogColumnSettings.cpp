/*
 * Copies the settings of hole-log columns and resolves the dictionary entries they refer to.
 * HoleLogReferences is the shared state: its pointers are read at each lookup, and the lookups
 * return null while the dictionary they need is not set. Graph settings keep a source, a parameter
 * ID and a definition pointer, and the source decides which dictionary the ID is looked up in.
 * Copying a graph's settings therefore goes through the setters, source first.
 */
#include "LogColumnSettings.h"

#include "Dictionaries.h"
#include "LayoutConfig.h"
#include "PropertyDefinitions.h"

#include <algorithm>
#include <cmath>

THoleLogReferences HoleLogReferences;

// Infinity also gives 0, not the limit: 250000 becomes 100000, but an infinite length becomes 0.
// The finite test comes first because std::clamp would let NaN through.
double SaneMM(double aMillimetres)
{
  return std::isfinite(aMillimetres) ? std::clamp(aMillimetres, -1e5, 1e5) : 0.0;
}

const brevand::TLayoutConfig &DefaultLogConfig()
{
  // Built on the first call and kept until the program ends, so the returned reference does not
  // dangle.
  static const brevand::TLayoutConfig defaults;
  return HoleLogReferences.ProgramSettings ? *HoleLogReferences.ProgramSettings : defaults;
}

// The fill style is taken once, at construction; program settings installed later do not change
// existing objects.
TSoilProfileSettings::TSoilProfileSettings() : FillingMethod(DefaultLogConfig().LayerFillStyle) {}

void TSoilProfileSettings::Assign(const TSoilProfileSettings *aSource)
{
  if (!aSource)
    return;
  Sample_IncludeInfo = aSource->Sample_IncludeInfo;
  Water_IncludeInfo = aSource->Water_IncludeInfo;
  FillingMethod = aSource->FillingMethod;
  BitmapScalling = aSource->BitmapScalling;
  SoilStandardID = aSource->SoilStandardID;
}

void TSoilNameSettings::Assign(const TSoilNameSettings *aSource)
{
  if (!aSource)
    return;
  SoilStandardID = aSource->SoilStandardID;
  DisplayMode = aSource->DisplayMode;
}

void TUserLayersSettings::Assign(const TUserLayersSettings *aSource)
{
  if (!aSource)
    return;
  UserLayerLevel = aSource->UserLayerLevel;
  DisplayMode = aSource->DisplayMode;
}

void TLayerDepthSettings::Assign(const TLayerDepthSettings *aSource)
{
  if (!aSource)
    return;
  Top = aSource->Top;
  Elevation = aSource->Elevation;
}

void TPerformedTestsSettings::Assign(const TPerformedTestsSettings *aSource)
{
  if (!aSource)
    return;
  ShowDepth = aSource->ShowDepth;
  DisplayMethod = aSource->DisplayMethod;
  FieldTestID = aSource->FieldTestID;
  Clear();
  for (int i = 0; i < aSource->Count(); ++i) {
    // Each entry is copied into a new object whose ownership passes to this list, so later edits
    // on one side do not reach the other.
    auto copy = std::make_unique<TParameterDisplaySettings>();
    copy->Assign(aSource->Get(i));
    Append(std::move(copy));
  }
}

TParameterDisplaySettings *TPerformedTestsSettings::GetByProperyID(int aPropertyID) const
{
  const int index = IndexOfParameterID(aPropertyID);
  return index >= 0 ? Get(index) : nullptr;
}

TDictionaryValue *TPerformedTestsSettings::FieldTestType() const
{
  return HoleLogReferences.FieldTestTypes ? HoleLogReferences.FieldTestTypes->GetByID(FieldTestID, false)
                                          : nullptr;
}

void TSoilPropertySettings::Assign(const TSoilPropertySettings *aSource)
{
  if (!aSource)
    return;
  SoilStandardID = aSource->SoilStandardID;
  SoilProperty = aSource->SoilProperty;
  DisplayMethod = aSource->DisplayMethod;
  JoinSameProperties = aSource->JoinSameProperties;
}

TAxisGraphSettings::TAxisGraphSettings(TGraphSource aSource, int aParameterID) : m_graphSource(aSource)
{
  SetParameterID(aParameterID);
}

// Sources 1, 2 and 5 share the general layer properties, so the same ID means the same definition
// in all three.
TPropertyDefinitions *TAxisGraphSettings::DefinitionsOf(TGraphSource aSource)
{
  switch (aSource) {
  case gsSampleParameter:
  case gsExternalParameter:
  case gsFieldTestParameter:
    return HoleLogReferences.LayerProperties;
  case gsDPTResults:
    return HoleLogReferences.DPTParameters;
  case gsCPTParameter:
    return HoleLogReferences.CPTParameters;
  default:
    return nullptr;
  }
}

void TAxisGraphSettings::SetGraphSource(TGraphSource value)
{
  if (value == m_graphSource)
    return;
  m_graphSource = value;
  m_parameterID = -1;
}

void TAxisGraphSettings::SetParameterID(int value)
{
  if (value == m_parameterID)
    return;
  m_parameterID = value;
  // These two sources have no definitions to search, so only the ID is stored.
  if (m_graphSource == gsNotSet || m_graphSource == gsLayerParameter)
    return;
  TPropertyDefinitions *definitions = DefinitionsOf(m_graphSource);
  m_definition = definitions ? definitions->GetPropertyByID(value) : nullptr;
}

void TAxisGraphSettings::Assign(const TAxisGraphSettings *aSource)
{
  if (!aSource)
    return;
  // The source must come first, as changing it resets the ID to -1 and the ID is looked up by
  // source. Going from source 1 to source 3 with ID 7 gives -1, then 7 found in DPTParameters; the
  // other order would end at -1.
  SetGraphSource(aSource->m_graphSource);
  SetParameterID(aSource->m_parameterID);
  FieldTestTypeID = aSource->FieldTestTypeID;
  Stairs = aSource->Stairs;
  AxisTitleSettings.Assign(&aSource->AxisTitleSettings);
}

void TGraphSourceSettings::Assign(const TGraphSourceSettings *aSource)
{
  if (!aSource)
    return;
  TopAxisSettings.Assign(&aSource->TopAxisSettings);
  BottomAxisSettings.Assign(&aSource->BottomAxisSettings);
  ShowLegend = aSource->ShowLegend;
  LegendPosition = aSource->LegendPosition;
  LegendOffset = aSource->LegendOffset;
}
