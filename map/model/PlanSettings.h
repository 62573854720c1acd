#pragma once
// What shapes the plan view apart from its content: the sizes of the hole markers, the four
// information texts around each marker, the map drawing under the plan and the plan's units, and
// the plan's own layers, text styles and dimension styles. Kept free-standing so that the settings
// dialog, the settings file and the document can each hold a copy.
#include "CadObjects.h"

#include <QString>
#include <cstdint>
#include <memory>

class TCPTCross_Holes;
class TPelorUnits;
namespace xml
{
class Element;
}

// What a marker shows at one of its four text positions: 0 nothing, 65535 the user's own text, any
// other value an information item of the hole-symbol library.
constexpr int InfoNone = 0;
constexpr int InfoUserText = 65535;

struct TEntities_CrossLineHoleSettings {
  double HoleSize = 0;           // symbol size and diameter of the hit circle
  double HoleEntitiesOffset = 0; // gap between the symbol and its texts
  double TextSize = 0;           // height of the texts
  double Get(int index) const;
  void Set(int index, double value);
};

struct TEntities_CrossLineHoleEntityInfo {
  int Info = InfoNone;
  QString Text;
};

enum TPosition { posLeft = 0, posTop = 1, posRight = 2, posBottom = 3 };

struct TEntities_CrossLineSettings {
  TEntities_CrossLineHoleSettings Holes;
  TEntities_CrossLineHoleEntityInfo HoleEntities[4]; // left, top, right, bottom
  QString MapFile;
  std::int32_t MapUnit = 0;
  std::int32_t CurrentUnit = 0;
  bool MapVisible = false;
};

struct TEntities_CrossLineSettings_Layers {
  std::unique_ptr<TCADObject_Layer> Holes = std::make_unique<TCADObject_Layer>();
  std::unique_ptr<TCADObject_Layer> SelectionLines = std::make_unique<TCADObject_Layer>();
};
struct TEntities_CrossLineSettings_TextStyles {
  std::unique_ptr<TCADObject_TextStyle> Holes = std::make_unique<TCADObject_TextStyle>();
  std::unique_ptr<TCADObject_TextStyle> CrossLine = std::make_unique<TCADObject_TextStyle>();
};
struct TEntities_CrossLineSettings_DimensionStyles {
  std::unique_ptr<TCADObject_DimensionStyle> CrossLine = std::make_unique<TCADObject_DimensionStyle>();
  std::unique_ptr<TCADObject_DimensionStyle> SelectionLine = std::make_unique<TCADObject_DimensionStyle>();
};

// The distance unit set of the program, in which plan sizes and coordinates are measured.
TPelorUnits &PlanDistanceUnits();
// Unit references of the plan: attributes "ID" and "Coefficient". Reading takes the unit of that ID,
// else the unit of that coefficient, else def; no element gives def.
void WritePlanUnitRef(xml::Element *element, std::int32_t unitID);
std::int32_t ReadPlanUnitRef(const xml::Element *element, std::int32_t def);

class TEntities_Settings_CrossLine
{
public:
  TEntities_Settings_CrossLine();
  ~TEntities_Settings_CrossLine();
  TEntities_Settings_CrossLine(const TEntities_Settings_CrossLine &) = delete;
  TEntities_Settings_CrossLine &operator=(const TEntities_Settings_CrossLine &) = delete;

  TEntities_CrossLineSettings Settings;
  TEntities_CrossLineSettings_Layers Layers;
  TEntities_CrossLineSettings_TextStyles TextStyles;
  TEntities_CrossLineSettings_DimensionStyles DimensionStyles;

  // For a plan whose drawing extent is that box.
  void CalcDefaults(double minX, double minY, double maxX, double maxY);
  // From the holes' extent times coef; a list with no X (or no Y) spans 0 to 100 that way.
  void CalcDefaults(double coef, const TCPTCross_Holes &holes);

  // The settings file keeps no drawing IDs of the CAD objects (settingsFileMode), the document does.
  void SaveToXML(xml::Element *node, bool settingsFileMode) const;
  void LoadFromXML(const xml::Element *node);
  void LoadFromXML(const xml::Element *node, double minX, double minY, double maxX, double maxY);
  void LoadFromXML(const xml::Element *node, const TCPTCross_Holes &holes);

  void Assign(const TEntities_Settings_CrossLine &other, bool assignHandleID);
  // The six objects of a plan or a settings object, copied; with assignHandleID their drawing IDs
  // and handles go along.
  void AssignObjects(const TEntities_CrossLineSettings_Layers &layers,
                     const TEntities_CrossLineSettings_TextStyles &textStyles,
                     const TEntities_CrossLineSettings_DimensionStyles &dimensionStyles, bool assignHandleID);
};

// Copies of CAD objects with or without their drawing identity.
void AssignCadObject(TCADObject_Layer &to, const TCADObject_Layer &from, bool assignHandleID);
void AssignCadObject(TCADObject_TextStyle &to, const TCADObject_TextStyle &from, bool assignHandleID);
void AssignCadObject(TCADObject_DimensionStyle &to, const TCADObject_DimensionStyle &from,
                     bool assignHandleID);

// The holes' bounding box as the plan's defaults read it: a list without X spans 0 to 100 in X,
// without Y 0 to 100 in Y.
void PlanHolesBox(const TCPTCross_Holes &holes, double &minX, double &minY, double &maxX, double &maxY);
