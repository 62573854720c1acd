#pragma once
// All soils of a standard in one grid: genesis, chronostratigraphy, style, four components, the
// default name and symbol and those of every visible language, with a name filter per language.
// The grid edits a copy of the soil standards; OK stores the changed soils and hands the copy back.
// Deleting a soil is the exception: it happens in the database and the program's soils at once.
#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TdbModule;
class TSoilStandard;
class TSoilStandards;
class TSoilType;

// One name filter: the grid column it belongs to, its language (-1 the default names) and its
// upper-cased text.
struct TSoilFilter {
  int Col;
  QString Filter;
  int LangID;
};

class TfrmSoilEditor : public QDialog
{
public:
  // The grid's columns; language columns follow from LanguageColumn on, two per language.
  enum {
    colGenesis,
    colChrono,
    colStyle,
    colMain,
    colFourth = colMain + 3,
    colName,
    colSymbol,
    LanguageColumn
  };
  static constexpr int HeaderRows = 2;

  explicit TfrmSoilEditor(TdbModule &aModule, QWidget *parent = nullptr);
  ~TfrmSoilEditor() override;

  void SetStandards(const TSoilStandards &aValue);
  void SetSoilStandard(const TSoilStandard *aValue);
  // Shows the standard of the line; false (the shown standard's line selected again) when a row
  // of the shown standard does not pass its checks.
  bool SelectStandard(int aLine);
  // Every data row written back into its soil; false with the first failing row selected and named.
  bool SaveSoilStandard();
  void AppendSoil(int aRow);
  void CloneSoil();
  void DeleteSoil();
  // Stores the changed soils; false (dialog left open) when a row or the database refuses.
  bool Apply();
  // Commits a genesis, chronostratigraphy, style or component choice into the row's soil.
  void SetCellID(int aRow, int aColumn, int aID);
  void SetFilter(const QString &aText);

  TSoilType *SoilOfRow(int aRow) const;
  TSoilStandard *Standard() const { return m_standard; }
  TSoilStandards &Standards() const { return *m_standards; }

  QListWidget *lbStandards;
  QTableWidget *grSoils;
  QLineEdit *edFilter;
  QComboBox *cbFilterLang;
  QPushButton *btnStandards, *btnAddSoil, *btnCloneSoil, *btnDeleteSoil, *btnSoilComponents, *btnGenesis,
      *btnChrono, *btnDisplayStyles, *btnOK, *btnCancel;

private:
  void initializeGrid();
  // aFilterOnly: nothing but the filter changed since the last fill.
  void fillStandard(TSoilStandard *aStandard, bool aFilterOnly = false);
  // The filters holding more than blanks; the others pass every soil.
  std::vector<const TSoilFilter *> activeFilters() const;
  bool passesFilters(const TSoilType *aSoil, const std::vector<const TSoilFilter *> &aActive) const;
  // Fills the row's cells from the soil, making those it lacks.
  void showSoil(TSoilType *aSoil, int aRow);
  // Data rows leave the grid with their items kept for rows shown later: freeing and making
  // thousands of cells per typed key costs more than filtering the soils.
  void removeDataRows(int aRow, int aCount);
  void insertDataRows(int aRow, int aCount);
  QTableWidgetItem *newItem(int aColumn);
  QIcon styleIcon(int aStyleID) const;
  // 0, or the reason code of the first check the row fails.
  int saveSoil(TSoilType *aSoil, int aRow, bool aIgnoreErrors);
  void updateSoilButtons(TSoilType *aSoil, int aRow);
  void setRowColour(int aRow);
  QString dictionaryText(int aColumn, int aID) const;
  void updateDisplayStyles();

  TdbModule &m_module;
  std::unique_ptr<TSoilStandards> m_standards;
  TSoilStandard *m_standard = nullptr;
  std::vector<TSoilFilter> m_filters;
  std::vector<int> m_languages; // visible languages, in column order
  // The soil of each data row, from HeaderRows on; every change of the rows keeps it in step.
  std::vector<TSoilType *> m_rowSoils;
  // Per column, items of removed rows, detached from the grid.
  std::vector<std::vector<std::unique_ptr<QTableWidgetItem>>> m_spareItems;
  std::vector<QIcon> m_smallIcons;
  int m_standardLine = -1;
  int m_buttonsRow = -1;
  bool m_filling = false;
  // False once a row or a soil may have changed apart from the other.
  bool m_rowsMatchSoils = false;
};

// The holes using a soil as a deletion refusal lists them: separated by commas, a name holding a
// blank, a comma or a double quote enclosed in double quotes.
QString HoleListText(const QStringList &aHoles);

// True when the program's soil standards changed.
bool ShowSoilEditor(TdbModule &aModule, const TSoilStandard *aSoilStandard, QWidget *parent = nullptr);
