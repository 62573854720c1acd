#pragma once
// The settings objects of a hole-log column, one per kind of content, and the references to the
// program's shared dictionaries that resolving and drawing need. Each Assign does nothing for null.
#include "ChannelSettings.h"
#include "DisplaySettings.h"
#include "FavoritesAndDisplaySettings.h"
#include "Layers.h" // TSoilDisplayMode
#include "SharedTypes.h"
#include "UnitsOfMeasure.h"

#include <functional>
#include <memory>

class TDaneSondowania;
class TDELayerTypes;
class TDictionaryValue;
class TDictionaryValues;
class THole;
class TPropertyDefinition;
class TPropertyDefinitions;
namespace brevand
{
class TLayoutConfig;
}
namespace xml
{
class Element;
}

// The shared objects the columns reach: set by the program's start-up (or a test) while they live.
struct THoleLogReferences {
  TPropertyDefinitions *LayerProperties = nullptr; // general property definitions
  TPropertyDefinitions *DPTParameters = nullptr;
  TPropertyDefinitions *CPTParameters = nullptr;
  TDictionaryValues *FieldTestTypes = nullptr;
  TDELayerTypes *LayerTypes = nullptr; // display styles of the profile
  const brevand::TLayoutConfig *ProgramSettings = nullptr;
  // Loads the readings of a CPT test of the hole that is not loaded yet; false when it cannot.
  std::function<bool(THole &, TDaneSondowania &)> LoadCPTTest;
};
extern THoleLogReferences HoleLogReferences;

// A length of the layouts file made safe to draw: a value that is no number reads 0, and lengths
// are kept within 100 m either way, so that no conversion to pixels overflows.
double SaneMM(double aMillimetres);

// The drawing settings when nothing better is at hand: the program's, else built-in defaults.
const brevand::TLayoutConfig &DefaultLogConfig();

enum TGraphicsType : int {
  gsDepthAxis = 0,
  gsSoilProfile = 1,
  gsText = 2,
  gsWaterLevels = 3,
  gsSoilSamples = 4,
  gsWaterLeaks = 5,
  gsGraph = 6,
  gsHoleScheme = 7
};
enum TTextDirection : int { tdHorizontal = 0, tdVertical = 1 };
enum TSoilProperty : int { spGenesis = 0, spStratygraphy = 1 };
enum TLegendPosition : int { lpTopLeft = 0, lpTopRight = 1, lbBottomLeft = 2, lpBottomRight = 3 };
enum TGraphSource : int {
  gsNotSet = 0,
  gsSampleParameter = 1,
  gsExternalParameter = 2,
  gsDPTResults = 3,
  gsLayerParameter = 4,
  gsFieldTestParameter = 5,
  gsCPTParameter = 6
};

class TSoilProfileSettings
{
public:
  TSoilProfileSettings();
  void Assign(const TSoilProfileSettings *aSource);
  bool Sample_IncludeInfo = true;
  bool Water_IncludeInfo = false;
  TLayerFillStyle FillingMethod;
  double BitmapScalling = 1.0;
  int SoilStandardID = 0;
};

class TSoilNameSettings
{
public:
  void Assign(const TSoilNameSettings *aSource);
  int SoilStandardID = 0;
  TSoilDisplayMode DisplayMode = sdFullName;
};

class TUserLayersSettings
{
public:
  void Assign(const TUserLayersSettings *aSource);
  int UserLayerLevel = 0;
  TParameterDisplayStyle DisplayMode = cdName;
};

class TLayerDepthSettings
{
public:
  void Assign(const TLayerDepthSettings *aSource);
  bool Top = false;
  bool Elevation = false;
};

class TPerformedTestsSettings : public TParametersDisplaySettings
{
public:
  void Assign(const TPerformedTestsSettings *aSource);
  TParameterDisplaySettings *GetByProperyID(int aPropertyID) const;
  // The field-test type entry of FieldTestID; null when none.
  TDictionaryValue *FieldTestType() const;
  bool ShowDepth = true;
  TParameterDisplayStyle DisplayMethod = cdShortcut;
  int FieldTestID = -1;
};

class TSoilPropertySettings
{
public:
  void Assign(const TSoilPropertySettings *aSource);
  int SoilStandardID = 0;
  TSoilProperty SoilProperty = spStratygraphy;
  TParameterDisplayStyle DisplayMethod = cdName;
  bool JoinSameProperties = true;
};

class TAxisGraphSettings
{
public:
  TAxisGraphSettings(TGraphSource aSource = gsNotSet, int aParameterID = -1);
  void Assign(const TAxisGraphSettings *aSource);

  TGraphSource GraphSource() const { return m_graphSource; }
  // A change stores the source and sets the parameter to -1; the resolved definition stays.
  void SetGraphSource(TGraphSource value);
  int ParameterID() const { return m_parameterID; }
  // A change stores the ID and resolves the definition in the definitions of the source.
  void SetParameterID(int value);
  TPropertyDefinition *ParameterDefinition() const { return m_definition; }
  // The definitions a source's parameters come from; null for sources 0 and 4.
  static TPropertyDefinitions *DefinitionsOf(TGraphSource aSource);

  TParameterDisplaySettings AxisTitleSettings{-1, cdShortcut, true, false, false, udShort};
  int FieldTestTypeID = -1;
  bool Stairs = false; // not part of the layouts file

private:
  TGraphSource m_graphSource = gsNotSet;
  int m_parameterID = -1;
  TPropertyDefinition *m_definition = nullptr; // not owned
};

class TGraphSourceSettings
{
public:
  void Assign(const TGraphSourceSettings *aSource);
  bool ShowLegend = true;
  TLegendPosition LegendPosition = lpTopRight;
  TPointD LegendOffset{10.0, 7.0};
  TAxisGraphSettings TopAxisSettings;
  TAxisGraphSettings BottomAxisSettings;
};
