#pragma once
// "Print layouts manager": create, clone, rename and remove hole-log layouts, and add, copy,
// remove, reorder and edit their columns. It works on its own copy of the layouts and hands the
// whole copy back on OK; Cancel discards every change. The column settings form is embedded.
#include "HoleLogLayout.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;
class TfrmLayoutColumnProperty;

class TfrmLayoutManager : public QDialog
{
public:
  explicit TfrmLayoutManager(QWidget *parent = nullptr);

  THoleLogList &LayoutsList() { return FLayoutsList; }
  // Copies the list, shows it and selects the first layout.
  void SetLayoutsList(const THoleLogList *list);
  TfrmLayoutColumnProperty *ConfigFrm() const { return FConfigFrm; }
  TGraphicsWindow *SelectedColumn() const { return FSelectedColumn; }
  THoleLogLayout *SelectedLayout() const;

  void LayoutSelected();
  void ColumnClicked();
  void LayoutEdited(QListWidgetItem *item);
  void AddLayout();
  void CopyLayout();
  void RenameLayout();
  void DeleteLayout();
  void AddColumn();
  void CopyColumn();
  void DeleteColumn();
  void MoveColumn(int step);
  void OkClicked();

  QListWidget *lvLayouts = nullptr;
  QListWidget *lbColumns = nullptr;
  QPushButton *tbAddLayout = nullptr;
  QPushButton *tbCopyLayout = nullptr;
  QPushButton *tbRenameLayout = nullptr;
  QPushButton *tbDeleteLayout = nullptr;
  QPushButton *tbAddColumn = nullptr;
  QPushButton *tbCopyColumn = nullptr;
  QPushButton *tbDeleteColumn = nullptr;
  QPushButton *btnColumnUp = nullptr;
  QPushButton *btnColumnDown = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;

private:
  // Stores the column shown into its layout; false when the form could not store it.
  bool storeShownColumn();
  void showColumn(TGraphicsWindow *column);
  void addLayoutEntry(THoleLogLayout *layout);
  void appendColumn(std::unique_ptr<TGraphicsWindow> column);
  int columnRow(const TGraphicsWindow *column) const;

  THoleLogList FLayoutsList;
  TfrmLayoutColumnProperty *FConfigFrm = nullptr;
  TGraphicsWindow *FSelectedColumn = nullptr; // a column of a layout of FLayoutsList
  bool m_updating = false;
};

// The manager on the global layout list; on OK the list takes the manager's copy (every layout
// object is new afterwards). True on OK.
bool ShowLayoutManager(QWidget *parent = nullptr);
// The text of a column's entry: its description trimmed, or "Column <ID>" when that is empty.
QString ColumnEntryText(const TGraphicsWindow &column);
