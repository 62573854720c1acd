#pragma once
// A workbook on screen: one grid per sheet, each on a tab named after its sheet, with the sheet's
// texts and numbers, fills, fonts, alignment, merged cells and column widths. The grids can be
// edited; what they show can be taken back out as a workbook for export, edits included. Each grid
// reads its sheet through a model of its own, so filling costs one pass over the cells.
#include "XlsWorkbook.h"

#include <QTabWidget>

#include <memory>
#include <vector>

class QAbstractItemModel;
class QTableView;

class TWorkbookView : public QTabWidget
{
public:
  explicit TWorkbookView(QWidget *parent = nullptr);
  ~TWorkbookView() override;

  // Replaces every tab by the sheets of the book. rowCounts (per sheet, optional) sets a sheet's
  // row count where it ends in empty rows; otherwise a sheet has as many rows as it uses.
  void SetWorkbook(const xls::Workbook &book, const std::vector<int> &rowCounts = {});
  int SheetCount() const { return count(); }
  QTableView *Grid(int sheet) const;
  // The model behind a grid: display and edit texts, fill, font colour, font and alignment roles.
  QAbstractItemModel *Cells(int sheet) const;
  int RowCount(int sheet) const;
  int ColumnCount(int sheet) const;
  // The text the grid shows; empty for an empty cell or one outside the grid.
  QString CellText(int sheet, int row, int column) const;
  void SetEditable(bool editable);

  // The shown workbook: the grids' texts, with the formats, merges and widths of source, which
  // must be the book last set.
  std::unique_ptr<xls::Workbook> ShownWorkbook(const xls::Workbook &source) const;

private:
  bool m_editable = true;
};
