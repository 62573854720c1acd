#pragma once
// "Edit soil bar": every layer of the test's soil column in one grid, with their soil parameters.
#include "SoilLayerEditing.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TDaneSondowania;

class TfrmEditSoilBar : public QDialog
{
public:
  enum { HeadingRows = 3, colTop = 0, colThickness = 1, colSoil = 2, colParameters = 3 };
  explicit TfrmEditSoilBar(TDaneSondowania &test, QWidget *parent = nullptr);

  QTableWidget *Grid() const { return m_grSoilBar; }
  QCheckBox *UpdateChannel() const { return m_cbUpdate; }
  QCheckBox *RememberSettings() const { return m_cbRemember; }
  QLabel *ClassName() const { return m_lbClass; }
  // The grid's column of a soil parameter's "Default" box (its value is the next), -1 when none.
  int ParameterColumn(int id) const;
  std::vector<TSoilBarRowEdit> Rows() const;
  void btnOKClick();

private:
  void updateValueCell(int row, int column);

  TDaneSondowania &m_test;
  QTableWidget *m_grSoilBar = nullptr;
  QCheckBox *m_cbUpdate = nullptr;
  QCheckBox *m_cbRemember = nullptr;
  QLabel *m_lbClass = nullptr;
  std::vector<int> m_parameterIDs; // dictionary order, one per column pair
};

// True on OK.
bool EditSoilBar(TDaneSondowania *test, QWidget *parent = nullptr);
