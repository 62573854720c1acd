#pragma once
// The small toolbar that sits above an editing grid: append a row, insert one before or after the
// selection, delete the selected row (after an optional question). The buttons follow the grid's
// current row: nothing but "Append row" is offered while a fixed (header) row is selected.
#include <QString>
#include <QWidget>

#include <functional>

class QTableWidget;
class QToolButton;

class TframeGridControler : public QWidget
{
public:
  explicit TframeGridControler(QWidget *parent = nullptr);

  QTableWidget *Grid() const { return m_grid; }
  // Binds the grid; the frame follows its current row from then on.
  void SetGrid(QTableWidget *aGrid);
  // Header rows of the bound grid that are not data (the grid's own header is not counted).
  int FixedRows = 0;
  // Asked (warning, Yes and No) before a row is deleted; empty deletes at once.
  QString DeleteMessage;

  QToolButton *AppendButton() const { return m_append; }
  QToolButton *InsertBeforeButton() const { return m_insertBefore; }
  QToolButton *InsertAfterButton() const { return m_insertAfter; }
  QToolButton *DeleteButton() const { return m_delete; }

  void AppendRow();
  void DeleteSelectedRow();
  // The grid grew by itself (the down arrow on its last row, for example).
  void RowAdded() { UpdateButtons(); }
  void UpdateButtons();

  // Asked before the selected data row is deleted, after DeleteMessage; false keeps the row.
  std::function<bool(int row)> BeforeDelete;
  // Told after a row was appended or deleted by the buttons.
  std::function<void(int row)> OnRowAppended;
  std::function<void(int row)> OnRowDeleted;

private:
  QToolButton *m_append = nullptr;
  QToolButton *m_insertBefore = nullptr;
  QToolButton *m_insertAfter = nullptr;
  QToolButton *m_delete = nullptr;
  QTableWidget *m_grid = nullptr;
};
