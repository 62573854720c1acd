#pragma once
// A cross-section of the model as a CAD drawing: one hole column per hole, projection lines for
// projected sections, the dimensions between holes and over the section, and the elevation grid.
// It keeps every handle it made, so that it can move, restyle, find, save and load them again.
#include "EntitiesHole.h"

#include <memory>
#include <vector>

class TCPTCross_Cross;

enum TCrossEntity { ceHolesDimensions, ceAllHolesDimension, ceCrossDimension, ceCrossGrid };
using TCrossEntities = unsigned;
constexpr TCrossEntities CrossEntity(TCrossEntity kind)
{
  return 1u << unsigned(kind);
}
constexpr TCrossEntities CrossEntitiesAll = 15;

struct TGridRange {
  double Min, Max, Step;
};
namespace gridranges
{
// The step of the first range holding the span, ends included.
bool GetStep(double value, double &step);
// Levels one step apart from below min up to and including the first above max.
bool CalcGridLevel(double min, double max, std::vector<double> &levels, double &step);
} // namespace gridranges

class TEntities_Cross;

class TEntities_Grid
{
public:
  TEntities_Grid(TEntities_Cross &cross);
  TEntities_Cross &ParentCross;
  double Min = std::nan(""), Max = std::nan(""), Step = std::nan("");
  double MinX = std::nan(""), MaxX = std::nan("");
  std::vector<double> Levels;
  bool Autocalculate = true;
  int hEnt = 0;
  int BlockDefID = 0;
  double OffsetLeft = 0, OffsetRight = 0;
  int ColorIndex = 253;

  void UpdateGridRanges(bool refresh);
  void Calculate();
  void Refresh(bool redraw);
  void Clear();
  bool SetMinMax(double min, double max);
  void SetStep(double step);
  void SetOffsetLeft(double offset);
  void SetOffsetRight(double offset);
};

class TEntities_Cross : public TEntities_Drawing
{
public:
  explicit TEntities_Cross(int drawing);
  ~TEntities_Cross();

  TLayerFillMode LayerFillingMode() const { return m_fillMode; }
  bool UseColors() const { return m_useColors; }
  bool FillHoleBackGround() const { return m_fillBackGround; }
  double HatchScale() const { return m_hatchScale; }
  void SetLayerFillingMode(TLayerFillMode mode);
  void SetUseColors(bool use);
  void SetFillHoleBackGround(bool fill);
  void SetHatchScale(double scale);
  void SetLayersHook(THookPoint hook);
  void SetSamplesHook(THookPoint hook);
  void SetDataHook(THookPoint hook);
  // A column size by the index of TEntities_Hole::SetValue, for the section and every column.
  void SetHoleValue(int index, double value);
  void SetHoleSettings(const TEntities_HoleSettings &settings);
  // Dimension offsets and grid font height; existing dimensions follow, none is made.
  void SetCrossSettings(const TEntities_CrossSettings &settings);
  void SetHolesDimensionsOffset(double offset);
  void SetAllHolesDimensionsOffset(double offset);
  void SetCrossDimensionsOffset(double offset);
  void SetGridFontHeight(double height);

  // Section style, vertical unit, ratio, dimension offsets and column settings.
  TEntities_Settings_Cross Settings;
  TCPTCross_Cross *Cross = nullptr; // not owned
  std::int32_t VUnitID = 0;
  std::vector<int> hProjectionLines;
  std::vector<int> hHoleDimensions;
  int hGlobalDimension = 0, hGlobalHolesDimension = 0;
  std::vector<std::unique_ptr<TEntities_Hole>> Holes;
  std::unique_ptr<TEntities_Grid> Grid;

  // Meant for a new, empty drawing: entities of an earlier run are not erased. Settings given take
  // the section's style, unit and ratio and stay the caller's; without them defaults are computed.
  void RunCross(TCPTCross_Cross *cross, std::int32_t vUnitID, double hCoef, TEntities_Settings *settings);
  void Assign(const TEntities_Settings &settings);
  void CreateCommonEntities();
  void CheckHandles();
  void RecreateEntities();
  void AddCrossEntities(TCrossEntities set, bool updateOnly = false);
  void AddLayersEntities(TItemEntities set);
  void RemoveLayerEntities(TItemEntities set);
  void AddSamplesEntities(TItemEntities set);
  void RemoveSamplesEntities(TItemEntities set);
  void Refresh();
  void Rebuild();
  // Every hole read again from its source and its column drawn anew, then Rebuild; curves chosen
  // before stay chosen where the source still has them. The first failure of a hole, else 0.
  int Reload();

  TEntities_TopBottomObject *GetHoleElement(int hEntity) const;
  // Whether the entity is the section's; unless safeErase, its handle is forgotten.
  bool ErasingEntity(int hEntity, bool safeErase);

  void SaveToXML(xml::Element *node);
  void LoadFromXML(TCPTCross_Cross *cross, const xml::Element *node);

private:
  void Clear();
  void TakeSettings(const TEntities_Settings &settings);
  void DrawProjectionLines(bool create, TCrossLayerSlot newLineLayer);
  TCrossEntities ExistingDimensions() const;
  TLayerFillMode m_fillMode = fmHatch;
  bool m_useColors = true;
  bool m_fillBackGround = false;
  double m_hatchScale = 1.0;
};
