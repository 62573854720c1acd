#pragma once
// One hole of a cross-section drawing as a column of entities: its name, the hole line, the layer
// and sample columns, water-level symbols and one block with the hole's parameter curves.
#include "EntitiesItems.h"

#include <QString>
#include <memory>
#include <vector>

class TCPTCross_Data;
class TCrossWaterLevel;

class TEntities_Hole;

class TEntities_WaterLevel
{
public:
  TEntities_WaterLevel(TEntities_Hole &hole, int id, const TCrossWaterLevel *level);
  struct Symbol {
    int BlockID = 0;
    int hInsert = 0;
  };
  int ID;
  const TCrossWaterLevel *WaterLevel;
  Symbol Stabilized, Drilled;
  int JoinLine = 0;

  void Draw();
  void Erase();

private:
  void DrawSymbol(Symbol &symbol, double value, bool stabilized);
  TEntities_Hole &m_hole;
};

class TEntities_Hole
{
public:
  // section: the section's own settings, copied into the column and compared with when saving.
  TEntities_Hole(TEntities_Drawing &drawing, const TEntities_Settings_Cross &section);
  ~TEntities_Hole();

  TEntities_Drawing &Drawing;
  const TEntities_Settings_Cross &Section;
  TEntities_HoleSettings Settings;
  double Position = 0;
  std::vector<TCPTCross_Data *> SelectedParameters; // the model's, not owned
  int hName = 0, hLine = 0, hData = 0, idData = 0;
  TEntities_Layers Layers;
  TEntities_Samples Samples;
  std::vector<std::unique_ptr<TEntities_WaterLevel>> WaterLevels;

  TCPTCross_Hole *Hole() const { return m_hole; }
  void SetHole(TCPTCross_Hole *hole);
  double DataPosition() const { return m_dataPosition; }
  // The text of the hole's name: "B1 (+12.5)", "B1 (-3)", "B1 (0)".
  static QString NameText(const TCPTCross_Hole &hole);

  void Layout();
  void Rebuild();
  void Refresh();
  void RefreshHole();
  void RefreshData(bool redraw = false);
  void RefreshWater();
  void SetLayersHook(THookPoint hook);
  void SetSamplesHook(THookPoint hook);
  // Adds the name to every item of the column, or erases all its names.
  void ChangeObjectsNames(TEntities_TopBottomObjects &column, bool adding);
  // Only left and right; a centre hook is refused.
  void SetDataHook(THookPoint hook);

  // The column's sizes by index: 4 name offset, 41 name height, 10 to 12 layer width, name and
  // dimension offsets, 20 to 22 the same of the samples, 30 curve width, 31 curve position (read only).
  double Value(int index) const;
  void SetValue(int index, double value);
  // The whole record: the name moves and resizes, the columns and curves follow.
  void SetSettings(const TEntities_HoleSettings &settings);

  TEntities_TopBottomObject *GetItem(int hEntity) const;
  TEntities_TopBottomObject *GetItemExt(int hEntity, int &kind) const;

  void SaveToXML(xml::Element *node) const;
  // Binds the column to the model hole without drawing; entity IDs the drawing lacks become 0.
  void LoadFromXML(TCPTCross_Hole *hole, const xml::Element *node);

private:
  void loadCurrentForm(const xml::Element *node, const xml::Element *holeNode);
  void loadEarlierForm(const xml::Element *node);
  void EraseAll();
  void Restyle();
  void PlaceByDataHook(TEntities_TopBottomObjects &column, bool names, double offset);
  void DrawCurves();
  int CurveBlock();
  TCPTCross_Hole *m_hole = nullptr;
  double m_dataPosition = 0;
};
