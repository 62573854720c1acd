#pragma once
// The groundwater editors of the Edit menu ("In situ pore pressure Uo", "Additional water levels")
// and the small form that enters one depth with one value.
#include "GroundwaterEdits.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDaneSondowania;

// "Add value" / "Edit value": one depth and one value. A depth equal to one of `taken` (metres) is
// refused with "Value assigned to depth %f already exists" and the form stays open.
class TfrmAddValue : public QDialog
{
public:
  TfrmAddValue(const QString &caption, const QString &depthLabel, const QString &valueLabel,
               std::vector<double> taken, bool depthsInFeet, QWidget *parent = nullptr);
  QLineEdit *Depth() const { return m_depth; }
  QLineEdit *Value() const { return m_value; }
  // Metres; NaN when not a number.
  double DepthMetres() const;
  double EnteredValue() const;
  void btnOKClick();

private:
  std::vector<double> m_taken;
  bool m_feet;
  QLineEdit *m_depth = nullptr;
  QLineEdit *m_value = nullptr;
};

class TEditDissipDlg : public QDialog
{
public:
  explicit TEditDissipDlg(TDaneSondowania &test, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  QPushButton *EditButton() const { return m_edit; }
  QPushButton *DeleteButton() const { return m_delete; }
  // Adds a point through "Add value" (depth in the display depth unit, u0 in channel 16's).
  void btnAddClick();
  void btnEditClick();
  void btnDeleteClick();
  void OKBtnClick();
  // The grid's popup for a right click at pos (viewport pixels): "Edit", "Delete" and "Add", enabled
  // as the buttons are for the row there, which it selects. The menu is the dialog's child.
  QMenu *ContextMenuAt(QPoint pos);

private:
  void AppendRow(int record);
  void RowSelected();
  std::vector<TDissipationRow> Rows() const;
  std::vector<double> DepthsExcept(int row) const;

  TDaneSondowania &m_test;
  dataops::TDissipationEditModel m_model;
  std::vector<int> m_records; // record of each row
  bool m_feet = false;
  QTableWidget *m_grid = nullptr;
  QPushButton *m_edit = nullptr;
  QPushButton *m_delete = nullptr;
};

class TfrmWaterLevels : public QDialog
{
public:
  explicit TfrmWaterLevels(TDaneSondowania &test, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  void btnAddClick();
  void btnDeleteClick();
  void btnOKClick();

private:
  TDaneSondowania &m_test;
  QTableWidget *m_grid = nullptr;
};

// Each true when confirmed (the test then changed).
bool ShowInSituPorePressure(TDaneSondowania &test, QWidget *parent = nullptr);
bool EditWaterLevels(TDaneSondowania &test, QWidget *parent = nullptr);
