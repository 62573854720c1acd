#pragma once
// The parameters that layers, samples and hole-level externals can carry: the editor of the shared
// property definitions, and the choice of favourite layer properties.
#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TdbModule;
class TFavoriteList;
class TPropertyDefinition;
class TPropertyDefinitions;

class TfrmLayerPropertiesEditor : public QDialog
{
public:
  enum TColumn {
    colName,
    colShortcut,
    colType,
    colUnitGroup,
    colDisplayUnit,
    colPrecision,
    colMinimum,
    colMaximum,
    colGridStep,
    colSymbol,
    colColor,
    colLineWidth,
    colLineColor,
    colLineStyle,
    colLineVisible,
    colUsableFor,
    ColumnCount
  };
  // The two heading rows come first: the first definition is row 2.
  static constexpr int FirstRow = 2;

  TfrmLayerPropertiesEditor(TdbModule &aModule, QWidget *parent = nullptr);
  ~TfrmLayerPropertiesEditor() override;

  // Takes a copy of aDefinitions and fills the grid from it.
  void SetPropertyDefinitions(const TPropertyDefinitions &aDefinitions);
  TPropertyDefinitions &WorkingCopy() { return *m_definitions; }
  // Property IDs of stored user definitions removed in the dialog; their rows go on OK.
  const std::vector<int> &DeletedIDs() const { return m_deleted; }

  // Checks and applies every row; false, with the message shown and the cell selected, at the first
  // row that fails.
  bool SaveProperties();
  void AddParameter();
  void DeleteSelectedParameter();

  TPropertyDefinition *RowDefinition(int aRow) const;
  bool CellEditable(int aRow, int aColumn) const;
  // What the in-place editors write: the type, unit group number (0 none), unit index in its group
  // (-1 none), and the data-kind mask (1 layers, 2 samples, 4 externals).
  void SetType(int aRow, int aType);
  void SetUnitGroup(int aRow, int aGroupNumber);
  void SetDisplayUnit(int aRow, int aUnitIndex);
  void SetUsableFor(int aRow, int aMask);
  void SetColorCell(int aRow, int aColumn, unsigned aColor);
  void SetSymbol(int aRow, int aSymbol);
  void SetLineStyle(int aRow, int aStyle);
  int UsableFor(int aRow) const;

  QTableWidget *grProperties;
  QPushButton *btnAdd, *btnDelete, *btnReset, *btnOK, *btnCancel;

private:
  void FillRow(int aRow);
  void paintRow(int aRow);
  bool CheckAndApplyRow(int aRow);
  QTableWidgetItem *item(int aRow, int aColumn) const;

  TdbModule &m_module;
  std::unique_ptr<TPropertyDefinitions> m_definitions;
  std::vector<int> m_deleted;
};

// "Layers", "Samples", "Externals" as the mask names them, joined by commas.
QString UsableForText(int aMask);
// The picture of a pen style in the line-style cells: 0 solid, 1 dot, 3 dash, 4 dash-dot, 7
// dash-dot-dot, -1 none.
int PenStyleImageIndex(int aPenStyle);

// True after OK when the shared list changed; changed definitions are then stored.
bool ShowParameterEditor(TdbModule &aModule, TPropertyDefinitions &aDefinitions, QWidget *parent = nullptr);

class TfrmLayerPropertiesFavorities : public QDialog
{
public:
  TfrmLayerPropertiesFavorities(const TPropertyDefinitions &aDefinitions, const TFavoriteList &aFavorites,
                                QWidget *parent = nullptr);
  void SaveSettings(TFavoriteList &aFavorites) const;

  QListWidget *clbProperties;
  QPushButton *btnOK;
};

// True after OK; the favourite list then holds the checked properties in list order.
bool SelectLayerPropertiesFavorites(const TPropertyDefinitions &aDefinitions, TFavoriteList &aFavorites,
                                    QWidget *parent = nullptr);
