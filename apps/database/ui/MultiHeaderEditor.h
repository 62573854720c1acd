#pragma once
// "Header editor": the hole header of many holes side by side, one row per favourite field and one
// column per loaded hole. Only headers are loaded and stored, each under the hole's edit lock.
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TdbModule;
class THeaderField;
class THole;
class TMultiHeaderHoles;
class TTabulonConfig;
struct THoleDictionaries;

class TfrmMultiHeaderEditor : public QDialog
{
public:
  static constexpr int FieldIDRole = Qt::UserRole;        // on column 1: the row's field ID
  static constexpr int ValueIndexRole = Qt::UserRole + 1; // on a dictionary cell: the value's ID
  static constexpr int FirstHoleColumn = 2;

  TfrmMultiHeaderEditor(TdbModule &aModule, TTabulonConfig *aConfig,
                        const std::vector<int> *aDefaultStandards, const THoleDictionaries &aDictionaries,
                        QWidget *parent = nullptr);
  ~TfrmMultiHeaderEditor() override;

  // The hole selection of the database program (several holes); empty when cancelled.
  std::function<std::vector<int>()> SelectHoles;
  // The header dictionary editor at a field; true when something changed.
  std::function<bool(THole *aHole, int aFieldID)> EditHeaderDictionary;

  // "Load headers" with the given holes.
  void LoadHoles(const std::vector<int> &aHoleIDs);
  // The hole of a grid column, null for the first two.
  THole *HoleOfColumn(int aColumn) const;
  // The field of a grid row in a hole column, null when the hole lacks it or the row is a title.
  THeaderField *FieldAt(int aRow, int aColumn) const;
  int RowOfField(int aFieldID) const;
  bool CanEdit(int aRow, int aColumn) const;

  // Shows the column's hole again, cell by cell; a field the hole lacks is an empty, fixed cell.
  void FillColumn(int aColumn);
  bool WriteBackColumn(int aColumn);
  bool SaveAll();
  bool CloseAll();
  void Confirm();
  // "Set selected value to all opened holes" for a cell, after the question.
  void SetValueToAll(int aRow, int aColumn);
  // Field captions and dictionary texts again (after a dictionary edit).
  void RefreshDictionaryCells();

  QTableWidget *Grid() const { return m_grid; }
  QPushButton *LoadButton() const { return m_load; }
  QPushButton *SaveAllButton() const { return m_saveAll; }
  QPushButton *CloseAllButton() const { return m_closeAll; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildRows();
  void addHoleColumn(THole *aHole);
  void showCell(int aRow, int aColumn, THeaderField *aField);
  void cellDoubleClicked(int aRow, int aColumn);
  void contextMenu(const QPoint &aPos);

  TTabulonConfig *m_config;
  std::unique_ptr<TMultiHeaderHoles> FHoles;
  std::unique_ptr<THole> m_template; // the header that gives the rows
  QTableWidget *m_grid;
  QPushButton *m_load, *m_saveAll, *m_closeAll;
};

// Creates the window, shows it modally; true when closed with OK.
bool ShowMultiHeaderEditor(TdbModule &aModule, TTabulonConfig *aConfig,
                           const std::vector<int> *aDefaultStandards, const THoleDictionaries &aDictionaries,
                           QWidget *parent = nullptr);
