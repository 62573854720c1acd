#pragma once
// The layer and sample columns of a hole in a cross-section drawing: one item per layer or sample
// of the model, drawn as a rectangle (layers also with a hatch or colour fill), a name and up to
// four dimensions; the column places, restyles, erases, saves and finds them again.
#include "EntitiesSettings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

class TCPTCross_Hole;
class TCPTCross_TopBottomObject;
class TCPTCross_TopBottomObjects;
namespace xml
{
class Element;
}

enum TItemEntity { ieName, ieTop, ieBottom, ieCenter, ieSize };
using TItemEntities = unsigned;
constexpr TItemEntities ItemEntity(TItemEntity kind)
{
  return 1u << unsigned(kind);
}
constexpr TItemEntities ItemEntitiesAll = 31;
enum TLayerFillMode { fmColor, fmHatch };
enum TDepthMode { dmDepth, dmElevation };

// What every column of one section drawing shares: the drawing, its scales and depth mode and the
// mirrors of its table objects, whose IDs the entities are put on.
struct TEntities_Drawing {
  TEntities_Drawing();
  int hDwg = 0;
  double VCoef = 1;
  double HCoef = 1;
  TDepthMode DepthMode = dmElevation;
  // The pattern file every layer hatch names (the program's, unless a caller chooses another).
  QString PatternFile;
  // Hatch names the pattern file lacks, each warned about once.
  QStringList UnknownHatches;
  // The names the pattern file defines, read once per file.
  QString PatternNamesFile;
  QStringList PatternNames;
  // Entities taken by the document being loaded: a stored ID serves one slot only.
  std::unordered_set<int> LoadedHandles;
  std::array<TCADObject_Layer, CrossLayerCount> Layers;
  std::array<TCADObject_TextStyle, CrossTextStyleCount> TextStyles;
  std::array<TCADObject_DimensionStyle, CrossDimStyleCount> DimensionStyles;
};

// Erases the entity of a stored handle and forgets it. The handle is cleared first, so that an entity
// the user already erased is never erased twice.
void EraseEntity(int &handle);

// The entity of a stored ID when it is of one of the types and no other slot of the same load took
// it; 0 otherwise, so that a damaged document can never make one slot erase another's entity.
int LoadedEntity(TEntities_Drawing &drawing, int id, std::initializer_list<int> types);

class TEntities_TopBottomObjects;

class TEntities_TopBottomObject
{
public:
  TEntities_TopBottomObject(TEntities_TopBottomObjects &parent, TCPTCross_TopBottomObject *item);
  virtual ~TEntities_TopBottomObject() = default;

  TEntities_TopBottomObjects &Parent;
  TCPTCross_TopBottomObject *Item; // the model's, not owned; null once cleared
  int hItem = 0, hItemImage = 0, hName = 0, hTop = 0, hBottom = 0, hCenter = 0, hSize = 0;

  // Whether the item has a fill.
  virtual bool CreateFill() { return false; }
  virtual void RenewFill();

  void CreateRect();
  // The number of entities asked for that could not be drawn (undefined levels, incorrect items).
  int AddEntities(TItemEntities set);
  void RemoveEntities(TItemEntities set, bool redraw = false);
  void DeleteEntities(); // every entity, rectangle and fill too
  int GetEntity(TItemEntity kind) const;
  void SetEntity(TItemEntity kind, int handle);
  TItemEntities Entities() const;
  void SetEntities(TItemEntities set) { AddEntities(set & ~Entities()); }

  void Rebuild();
  void Refresh();
  void RefreshPosition() { RefreshPositionEntities(ItemEntitiesAll); }
  void RefreshPositionEntities(TItemEntities set);
  void Clear();

  void SaveToXML(xml::Element *node) const;
  // Entity IDs the drawing lacks become handle 0.
  void LoadFromXML(const xml::Element *node);

protected:
  void RefreshRect();
  void MoveName();
  void MoveLevels(bool keepY);
  int &Handle(TItemEntity kind);
};

class TEntities_Layer : public TEntities_TopBottomObject
{
public:
  using TEntities_TopBottomObject::TEntities_TopBottomObject;
  bool CreateFill() override;
  void RenewFill() override;

private:
  // The fill of the soil, made or, renewing, given to the hatch the layer has.
  bool fill(bool renew);
};

class TEntities_Sample : public TEntities_TopBottomObject
{
public:
  using TEntities_TopBottomObject::TEntities_TopBottomObject;
  // A sample has no fill of its own; the picture a loaded document holds is only moved.
  void RenewFill() override;
};

class TEntities_TopBottomObjects
{
public:
  // samples: the sample column's layers and styles, else the layer column's.
  TEntities_TopBottomObjects(TEntities_Drawing &drawing, bool samples);
  virtual ~TEntities_TopBottomObjects() = default;

  TEntities_Drawing &Drawing;
  const bool IsSamples;
  const TCPTCross_Hole *Hole = nullptr;
  TCPTCross_TopBottomObjects *ReferenceItems = nullptr;
  int NameAlignment = 5;
  // Where a sample's picture stands in the column: its left edge, centre or right edge.
  THookPoint ImageHook = hpCenter;
  std::vector<std::unique_ptr<TEntities_TopBottomObject>> Items;

  double Position() const { return m_position; }
  double Left() const { return m_position - m_width / 2; }
  double Right() const { return m_position + m_width / 2; }
  double Width() const { return m_width; }
  double NameWidth() const { return m_nameWidth; }
  double NamePosition() const { return m_namePosition; }
  double DimPosition() const { return m_dimPosition; }
  double MinimumLayerThickness() const { return m_minimumThickness; }
  double NameTextHeight() const { return m_nameTextHeight; }
  TLayerFillMode FillMode() const { return m_fillMode; }
  bool UseColorForHatch() const { return m_useColorForHatch; }
  bool FillBackGround() const { return m_fillBackGround; }
  double HatchScale() const { return m_hatchScale; }

  void SetPosition(double value);
  void SetLeft(double value) { SetPosition(value + m_width / 2); }
  void SetRight(double value) { SetPosition(value - m_width / 2); }
  void SetWidth(double value);
  void SetNameWidth(double value);
  void SetNamePosition(double value);
  void SetDimPosition(double value);
  void SetMinimumLayerThickness(double value);
  void SetNameTextHeight(double value);
  void SetFillMode(TLayerFillMode mode);
  void SetUseColorForHatch(bool use);
  void SetFillBackGround(bool fill);
  void SetHatchScale(double scale);

  // Items for the model's list (those without top and bottom are skipped and counted).
  int SetReferenceItems(TCPTCross_TopBottomObjects *items, TItemEntities defaults);
  int AddEntities(TItemEntities set);
  void RemoveEntities(TItemEntities set);
  void DeleteEntities();
  void Rebuild();
  void Refresh();
  void RefreshPosition();
  void RefreshPositionEntities(TItemEntities set);
  void Clear();

  TEntities_TopBottomObject *GetItem(int hEntity) const;
  // kind: 0 name, 1 top, 2 bottom, 3 centre level, 4 size, -1 rectangle or fill.
  TEntities_TopBottomObject *GetItemExt(int hEntity, int &kind) const;

  QString ItemNodeName() const { return IsSamples ? QStringLiteral("Sample") : QStringLiteral("Layer"); }
  void SaveToXML(xml::Element *node) const;
  void LoadFromXML(const xml::Element *node);

  // The table objects of this column.
  const TCADObject_Layer &ItemsLayer() const;
  const TCADObject_Layer &NamesLayer() const;
  const TCADObject_Layer &DimensionsLayer() const;
  const TCADObject_TextStyle &NameStyle() const;
  const TCADObject_DimensionStyle &LevelStyle() const;
  const TCADObject_DimensionStyle &SizeStyle() const;

protected:
  virtual std::unique_ptr<TEntities_TopBottomObject> CreateItem(TCPTCross_TopBottomObject *item);

private:
  double m_position = 0, m_width = 0, m_nameWidth = 0, m_namePosition = 0, m_dimPosition = 0;
  double m_minimumThickness = 0, m_nameTextHeight = 0;
  TLayerFillMode m_fillMode = fmHatch;
  bool m_useColorForHatch = true;
  bool m_fillBackGround = false;
  double m_hatchScale = 1.0;
};

class TEntities_Layers : public TEntities_TopBottomObjects
{
public:
  explicit TEntities_Layers(TEntities_Drawing &drawing) : TEntities_TopBottomObjects(drawing, false) {}
};

class TEntities_Samples : public TEntities_TopBottomObjects
{
public:
  explicit TEntities_Samples(TEntities_Drawing &drawing) : TEntities_TopBottomObjects(drawing, true) {}
};
