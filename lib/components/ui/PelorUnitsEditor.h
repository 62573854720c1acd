#pragma once
// The window that edits one unit set in place: a grid of its units, fields for the selected one, and
// the operations on the set.
#include <QDialog>

class TPelorUnits;
class TPelorValueEdit;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmPelorUnitsEditor : public QDialog
{
public:
  explicit TfrmPelorUnitsEditor(TPelorUnits &units, QWidget *parent = nullptr);
  // Shows the window modally over the set; true when it was shown.
  static bool CreateEditor(TPelorUnits &units);

  QCheckBox *cbxMainUnit;
  QLineEdit *edID, *edName, *edShortcut;
  TPelorValueEdit *edCoefficient;
  QPushButton *btnPost, *btnAdd, *btnRefreshID, *btnRemove, *btnSpecial;
  QTabWidget *pgUnits;
  QTableWidget *grdUnits;
  QPlainTextEdit *memoControls;

  void FillGrid();
  void ShowUnit(int index, bool selectRow);
  // The index of the unit in the selected grid row, -1 for none.
  int SelectedIndex() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ButtonClicked(QPushButton *sender);
  void FillControls();
  TPelorUnits &m_units;
};
