#pragma once
// Everything that shapes a cross-section drawing apart from the model: the section style, the
// vertical unit and ratio, the offsets of the section dimensions, the settings of the hole columns
// and the mirrors of the drawing's layers, text styles and dimension styles; their defaults, and
// their XML form in the document and in the settings file.
#include "CadObjects.h"

#include <QString>
#include <array>
#include <cmath>
#include <cstdint>

namespace xml
{
class Element;
}
class TEntities_Cross;

enum THookPoint : std::uint8_t { hpLeft, hpCenter, hpRight };
// A value no hook point has: what the settings writer compares with, so that a hook is always written.
constexpr THookPoint hpNone = THookPoint(255);

QString HookPointToStr(THookPoint hook);
THookPoint StrToHookPoint(QStringView text, THookPoint def);
THookPoint CheckHookPoint(THookPoint hook, THookPoint def);

// The user's choice of hook points, kept for the next drawing (the map program stores them).
struct TCrossHookDefaults {
  THookPoint Layers = hpLeft;
  THookPoint Samples = hpRight;
  THookPoint Data = hpRight;
};
extern TCrossHookDefaults CrossHookDefaults;

struct TEntities_TBOSettings {
  THookPoint HookPoint = hpLeft;
  double MinimumThickness = 0;
  double TextHeight = 0;
  double Width = 0;
  double NameWidth = 0;
  double NameOffset = 0;
  double DimOffset = 0;
  std::int32_t TextAlignment = 0;
};

struct TEntities_HoleSettings_Hole {
  double NameHeight = 0;
  double NameOffset = 0;
};

struct TEntities_HoleSettings_Data {
  double Width = 0;
  THookPoint HookPoint = hpRight;
};

struct TEntities_HoleSettings {
  TEntities_HoleSettings_Hole Hole;
  TEntities_TBOSettings Layers;
  TEntities_TBOSettings Samples;
  TEntities_HoleSettings_Data Data;
};

struct TEntities_CrossSettings {
  double HolesDimensionsOffset = 0;
  double AllHolesDimensionsOffset = 0;
  double CrossDimensionsOffset = 0;
  double GridFontHeight = 0;
};

// A column record's elements, each only where it differs from base (NaN differs from everything).
void SaveTBOSettingsToXML(xml::Element *node, const TEntities_TBOSettings &settings,
                          const TEntities_TBOSettings &base);
// Each value the element holds over the record; a hook text other than the three names keeps it.
void LoadTBOSettingsFromXML(const xml::Element *node, TEntities_TBOSettings &settings);

// The slots of the drawing's table objects.
enum TCrossLayerSlot {
  clHolesDimensions,
  clHoles,
  clHoleNames,
  clLayers,
  clLayersImage,
  clLayersText,
  clLayersDimensions,
  clSamples,
  clSamplesImage,
  clSamplesText,
  clSamplesDimensions,
  clWaters,
  clUserLayers,
  clGrid,
  clSectionBorders,
  clData,
  CrossLayerCount
};
enum TCrossTextStyleSlot {
  ctHoleDimensions,
  ctHoles,
  ctLayers,
  ctLayersDimensions,
  ctSamples,
  ctSamplesDimensions,
  ctWaters,
  ctGrid,
  CrossTextStyleCount
};
enum TCrossDimStyleSlot {
  cdHoles,
  cdLayersPosition,
  cdLayerSize,
  cdSamplePosition,
  cdSampleSize,
  CrossDimStyleCount
};

// Defaults of a layer, text style and dimension style slot, in the vertical unit's coefficient u.
struct TCrossLayerDefault {
  const char16_t *Name;
  std::int32_t SortLevel;
};
extern const std::array<TCrossLayerDefault, CrossLayerCount> CrossLayerDefaults;
extern const std::array<const char16_t *, CrossTextStyleCount> CrossTextStyleNames;
extern const std::array<const char16_t *, CrossDimStyleCount> CrossDimStyleNames;

class TEntities_Settings_Cross
{
public:
  std::uint8_t CrossStyle = 0;
  std::int32_t VUnitID = 0;
  double HVRatio = 1;
  TEntities_CrossSettings CrossSettings;
  TEntities_HoleSettings HoleSettings;

  // d is the smallest distance between neighbouring holes along the section (0: none known).
  void CalcDefaults(double d);
  void Assign(const TEntities_Settings_Cross &other) { *this = other; }
  void SaveToXML(xml::Element *node) const;
  void LoadFromXML(const xml::Element *node, double d);
};

class TEntities_Settings
{
public:
  TEntities_Settings_Cross Settings;
  std::array<TCADObject_Layer, CrossLayerCount> Layers;
  std::array<TCADObject_TextStyle, CrossTextStyleCount> TextStyles;
  std::array<TCADObject_DimensionStyle, CrossDimStyleCount> DimensionStyles;

  void CalcDefaults(double d, bool withSectionSettings);
  // From a section drawing, with the drawing IDs of its table objects.
  void Assign(const TEntities_Cross &cross);
  // Copies everything but the layer "Section grid" and the text style "Water levels"; drawing IDs
  // only when asked.
  void Assign(const TEntities_Settings &other, bool withIDs);
  // Layers of slots 0 to 11 and 15, text styles 0 to 6 and every dimension style.
  void CreateHandles(int hDwg);
  void SaveToXML(xml::Element *node, bool settingsFileMode) const;
  void LoadFromXML(const xml::Element *node, double d = 0);

  // The coefficient of the vertical unit in the distance set (1 when the unit is unknown).
  double VerticalCoefficient() const;
};
