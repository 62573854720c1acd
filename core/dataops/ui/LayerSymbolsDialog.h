#pragma once
// The editor of a list of layer symbols: shortcut and name per row. The list changes only on OK.
#include "SoilLayerEditing.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class TLayerSymbols;

class TfrmLayerSymbols : public QDialog
{
public:
  enum { colMark, colShortcut, colName };
  TfrmLayerSymbols(TLayerSymbols &list, const QString &caption, QWidget *parent = nullptr);

  QTableWidget *Grid() const { return m_grSymbols; }
  std::vector<TSymbolRow> Rows() const;
  void AppendRow();
  void InsertRow(bool after);
  void DeleteSelectedRows();
  void SortRows();
  // Writes the table as an .xls file chosen in a save dialog; false when cancelled or not written.
  bool ExportToExcel();
  bool ExportToExcel(const QString &fileName);
  void btnOKClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void insertEmpty(int row);

  TLayerSymbols &m_list;
  QTableWidget *m_grSymbols = nullptr;
};

// True on OK.
bool EditLayerSymbols(TLayerSymbols &list, const QString &caption, QWidget *parent = nullptr);
