#pragma once
// The hole editor's "User's layers" tab: one grid per user-layer level (I, II, III) with roof, floor
// and type, and an optional read-only list of the soil profile beside them. Unlike the other tabs
// every edit goes into the hole at once, so there is nothing to write back.
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QListWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class THole;
class TUserLayers;

class TUserLayersTab : public QWidget
{
public:
  enum { colRoof, colFloor, colType };

  explicit TUserLayersTab(QWidget *parent = nullptr);

  // The hole whose user layers are edited (not owned); null empties the grids.
  void SetHole(THole *aHole);
  THole *Hole() const { return m_hole; }

  // One row per user layer of the set; without a set only the header stays.
  void UpdateUserLayerGrid(QTableWidget *aGrid, TUserLayers *aLayers);
  // The three grids from the hole's levels 1, 2 and 3.
  void UpdateUserLayerGrids();
  // The type pick lists from the dictionary groups 1, 2 and 3 (a missing group leaves its list empty).
  void UpdateUserLayersList();
  // The lines of "Current soil profile:", the soil tab's layer texts.
  void SetSoilProfileTexts(const QStringList &aTexts);

  void AddRow();
  void DeleteRow();
  void SortRows();
  // Sorts, then checks the active level; true when it passed.
  bool ValidateRows();
  void EditUserLayersList();

  // Opens the user-layer dictionary on a level 0 to 2; the tab reloads its lists afterwards.
  std::function<void(int aLevel)> OnEditUserLayersDictionary;
  // Reads the user-layer dictionary again from the database.
  std::function<void()> OnReloadUserLayersDictionary;
  // A double click on a soil profile line: that layer is to be shown on the soil tab.
  std::function<void(int aLayerIndex)> OnSoilLayerChosen;

  QTabWidget *Pages() const { return m_pages; }
  QTableWidget *Grid(int aLevel) const { return m_grids.at(std::size_t(aLevel - 1)); }
  QToolButton *AddRowButton() const { return m_add; }
  QToolButton *DeleteRowButton() const { return m_delete; }
  QToolButton *SortButton() const { return m_sort; }
  QToolButton *ValidateButton() const { return m_validate; }
  QToolButton *EditListButton() const { return m_editList; }
  QToolButton *ShowSoilProfileButton() const { return m_showProfile; }
  QWidget *SoilProfilePanel() const { return m_profilePanel; }
  QListWidget *SoilProfileList() const { return m_profileList; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  int activeLevel() const;
  TUserLayers *layersOf(int aLevel) const;
  bool groupExists(int aLevel) const;
  QString typeName(int aLevel, int aID) const;
  void fillRow(QTableWidget *aGrid, int aRow, int aLevel, int aLayerIndex);
  void appendRow();
  void deleteRow(int aRow);
  void cellChanged(int aLevel, int aRow, int aColumn);

  THole *m_hole = nullptr;
  bool m_filling = false;
  QTabWidget *m_pages;
  std::array<QTableWidget *, 3> m_grids{};
  QToolButton *m_add, *m_delete, *m_sort, *m_validate, *m_editList, *m_showProfile;
  QWidget *m_profilePanel;
  QListWidget *m_profileList;
  // The type pick lists of levels 1 to 3 (name and ID), read by the grids' editors when they open.
  std::array<std::vector<std::pair<QString, QVariant>>, 3> m_pickLists;
};
