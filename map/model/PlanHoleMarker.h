#pragma once
// One hole on the plan: its symbol (an insert of the plan's block for the hole's kind), up to four
// information texts around it and its selection marks, each a line from the point where the hole
// is taken onto the section line to the hole. The marker refers to its hole and plan, owning
// neither.
#include "CrossSection.h"
#include "PlanSettings.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class TEntities_CrossLine;
class TPelorCompression;
namespace xml
{
class Element;
}

struct TEntities_CrossLineHoleEntity {
  int Handle = 0; // text entity, 0 when none
  int Info = InfoNone;
  QString Text;      // the text shown
  int StoredID = -1; // the text's drawing ID as a document kept it, until Find
};

struct TEntities_CrossLineHole_SelectionLines {
  int CrossMode = -2;
  int Entity = 0;
  double Position = std::nan("");
  TCrossPoint CrossPoint{std::nan(""), std::nan("")}; // on the section line, map units
  int StoredID = -1;
};

// (name, ID) of every information item a marker text can show: "<None>" 0, the library's items,
// "<User Text>" 65535.
const std::vector<std::pair<QString, int>> &HoleInfoItems();

class TEntities_CrossLineHole
{
public:
  TEntities_CrossLineHole(TEntities_CrossLine *plan, TCPTCross_Hole *hole);
  TEntities_CrossLineHole(const TEntities_CrossLineHole &) = delete;
  TEntities_CrossLineHole &operator=(const TEntities_CrossLineHole &) = delete;

  TEntities_CrossLine *Parent() const { return m_parent; }
  TCPTCross_Hole *Hole = nullptr; // not owned
  int hDwg = 0;
  double Coef = 1;
  int hHole = 0; // the symbol insert (a stored ID after LoadFromXML, until Find)
  TEntities_CrossLineHoleEntity Entities[4];
  std::vector<TEntities_CrossLineHole_SelectionLines> SelectionLines;
  int SelectionLinesCount() const { return int(SelectionLines.size()); }
  // Identifies the marker towards the hole-symbol library while the program runs.
  std::uint32_t Key() const { return m_key; }

  const TEntities_CrossLineHoleSettings &Settings() const { return m_settings; }
  void SetSettings(const TEntities_CrossLineHoleSettings &settings);
  double HoleSize() const { return m_settings.HoleSize; }
  double HoleEntitiesOffset() const { return m_settings.HoleEntitiesOffset; }
  double TextSize() const { return m_settings.TextSize; }
  void SetHoleSetting(int index, double value);
  // The sizes alone, the drawing untouched (the plan took a map unit: its drawing stays as it is).
  void StoreSettings(const TEntities_CrossLineHoleSettings &settings) { m_settings = settings; }
  // The user erased this text: the position is empty from now on.
  void ForgetText(int hEnt);

  void Initialize(TEntities_CrossLine *plan, TCPTCross_Hole *hole);
  void Insert(TEntities_CrossLine *plan, TCPTCross_Hole *hole);
  // Takes the marker's symbol, texts and selection lines off the plan.
  void EraseEntities();
  // The marker point in drawing coordinates.
  double PX() const { return Hole->X * Coef; }
  double PY() const { return Hole->Y * Coef; }
  double PZ() const { return Hole->Z * Coef; }

  bool IsClicked(double x, double y) const;
  bool CanAddToBrokenLine() const;
  QString GetInfoText(int info) const;
  void AddEntity(TPosition position, int info, bool update);
  void AddEntityUser(TPosition position, const QString &text, bool update);
  void RemoveEntity(TPosition position, bool update);
  int RemoveEntitiesInfo(int info, bool update);
  void AssignGeneralEntitiesSettings();
  void RefreshHoleEntities(bool update);
  void ExtractEntitiesValues();
  // Marks stay ordered by Position; a Position already taken gives false.
  bool AddSelection(int crossMode, double position, TCrossPoint crossPoint);
  // -1 removes every mark.
  void RemoveSelection(int index, bool update);
  // Drops the mark of that line without erasing the line (the user is erasing it).
  bool ForgetSelectionLine(int hEnt);
  int SelectionLineIndex(int hEnt) const;
  int EntityPosition(int hEnt) const;

  void Rebuild();
  void Refresh(bool withTexts);
  void Find();

  void SaveToXML(xml::Element *node);
  void LoadFromXML(const xml::Element *node, TEntities_CrossLine *plan);
  // The marker's "Hole" element of the description handed to the hole-symbol library.
  void AppendInfoHeader(QString &out) const;

private:
  void placeText(TPosition position, int info, const QString &text);
  void textPoint(TPosition position, double &x, double &y) const;
  void moveTexts(bool wholePoints);
  void drawSelectionLine(TEntities_CrossLineHole_SelectionLines &mark);
  void eraseText(TPosition position);

  TEntities_CrossLine *m_parent;
  TEntities_CrossLineHoleSettings m_settings;
  std::uint32_t m_key;
};
