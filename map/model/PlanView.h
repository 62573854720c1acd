#pragma once
// The plan view: every hole of the document as a marker over an optional map drawing, and the
// section line drawn or picked by the user, kept in a drawing of the CAD engine. The builder owns
// the plan's layers, styles and symbol blocks, converts between hole and drawing coordinates
// (drawing = hole coordinate times Coef, the coefficient of the plan's unit), rescales the plan
// when the unit changes, guards its entities against erasing, and saves the plan in the document.
#include "CrossSection.h"
#include "PlanHoleMarker.h"
#include "PlanSettings.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TPelorCompression;
namespace xml
{
class Element;
}

enum THolesSortMethod { hsUnknown, hsCoord_XY, hsCoord_YX, hsCoords_Road };

// Markers in plan order; sorting compares values with no tolerance.
void SortPlanMarkers(std::vector<TEntities_CrossLineHole *> &markers, THolesSortMethod method);

// Results of TEntities_CrossLine::LoadFromXML.
constexpr int PlanLoadNoHoles = -10;
constexpr int PlanLoadNoLine = -11;
constexpr int PlanLoadBadHoleIndex = -12;
constexpr int PlanLoadNoBrokenLine = -20;
constexpr int PlanLoadBadBrokenLineIndex = -21;

// A plan drawing up to this size is stored in the document.
constexpr qsizetype PlanEmbeddedDrawingLimit = 4194304;

class TEntities_CrossLine
{
public:
  TEntities_CrossLine();
  ~TEntities_CrossLine();
  TEntities_CrossLine(const TEntities_CrossLine &) = delete;
  TEntities_CrossLine &operator=(const TEntities_CrossLine &) = delete;

  TCrossStyle CrossStyle = 0;
  int hDwg = 0;
  int hWin = 0;
  double Coef = 1;
  TEntities_CrossLineSettings Settings;
  int Direction = 0;
  TCrossLineGeometry Segments; // in hole coordinates
  std::vector<std::unique_ptr<TEntities_CrossLineHole>> Holes;
  TEntities_CrossLineSettings_Layers Layers;
  TEntities_CrossLineSettings_TextStyles TextStyles;
  TEntities_CrossLineSettings_DimensionStyles DimensionStyles;
  struct HoleBlock {
    int Handle = 0;
    int ID = -1;
  } HoleBlocks[4];
  int hCrossLine = 0;
  std::vector<TEntities_CrossLineHole *> BrokenLineHoles;
  int BrokenLineHolesCount() const { return int(BrokenLineHoles.size()); }

  // What the plan tells its window (a drawing left out of the document, a drawing rebuilt).
  std::function<void(const QString &)> OnMessage;

  void Initialize(TCPTCross_Holes &holes);
  void ResetHandleIDs();
  void CreateCommonEntities();
  void CreateHoleBlocks();
  void CheckHandles();
  void BeforeLoadFile();
  void AfterLoadFile();
  void Refresh();
  void Rebuild();
  void ImplementStandardHoleEntities();
  void ClearSelection();
  void ExtractData();
  void RegisterInfoHeaders();
  void DrawCrossLine();
  // The previous current dimension style when the selection-line style was made current; 0 when it
  // already was.
  int SelectSelectionLineStyle();

  void Assign(const TEntities_Settings_CrossLine &settings);
  // The plan's settings and objects into a settings object (with their drawing identity).
  void AssignTo(TEntities_Settings_CrossLine &settings) const;

  void SetCrossStyle(TCrossStyle style);
  void SetHoleSetting(int index, double value);
  void SetHolesSettings(const TEntities_CrossLineHoleSettings &settings);
  double HoleSize() const { return Settings.Holes.HoleSize; }
  double HoleEntitiesOffset() const { return Settings.Holes.HoleEntitiesOffset; }
  double TextSize() const { return Settings.Holes.TextSize; }
  // 0 the map's unit (drawing coordinates stay), 1 the current unit (the plan is redrawn).
  void SetUnit(int index, std::int32_t unitID);

  // 0 none of the plan's, 1 protected (the entity stays), 2 bookkeeping done (it may go).
  int ErasingEntity(int hEnt, bool safeErase);

  TEntities_CrossLineHole *GetHole(int hEnt) const;
  TEntities_CrossLineHole *GetHole(double xDwg, double yDwg) const;
  int GetHoleIndex(const TEntities_CrossLineHole *marker) const;
  // Mode 0 toggles (appends, or removes the last), 1 appends, 2 removes; true when the line changed.
  bool ChangeBrokenLineHole(int mode, TEntities_CrossLineHole *marker);

  void GenerateCross(std::unique_ptr<TCPTCross_Cross> &cross) const;
  int ExtractSegments();

  // dataSize: the drawing's size as the engine saves it.
  void SaveToXML(const TCPTCross_Cross &cross, xml::Element *node, TPelorCompression *archive,
                 qsizetype &dataSize);
  // holes: the document's holes list; holes that only the plan kept are added to it.
  int LoadFromXML(const TCPTCross_Cross &cross, const xml::Element *node, const TPelorCompression *archive,
                  TCPTCross_Holes &holes);

private:
  void createBrokenLine();
  void setBrokenLineVertices();
  void eraseCrossLine();
  void rescale(double ratio, bool redraw);
  int makeCrossLineStyleCurrent();
  bool openMapFile(const QString &fileName);
  int m_lastMarkerKey = 0;
};
