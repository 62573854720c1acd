#pragma once
// "Classification methods": the chart the current test is classified with, whether and how its
// unit weight is recalculated and the minimum layer thickness; with its method picture window and
// the "Unit weight" dialog. The dialog only chooses: the main form classifies afterwards.
#include "InterpretationRun.h"
#include "PictureInfoDialog.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDaneSondowania;
class TListaKlasyfikacji;

class TKlasyfikujDlg : public QDialog
{
public:
  // test null: the batch macro's chooser, which only picks the method.
  TKlasyfikujDlg(TListaKlasyfikacji &list, TDaneSondowania *test, QWidget *parent = nullptr);

  QComboBox *Methods() const { return m_cbMetody; }
  QComboBox *UnitWeightRule() const { return m_cbUnitWeight; }
  QCheckBox *Recalculate() const { return m_cbRecalculateUnitWeight; }
  QDoubleSpinBox *MinimumLayer() const { return m_fedLayer; }
  QLabel *MinimumLayerUnit() const { return m_label7; }
  QPushButton *LoadButton() const { return m_btnLoad; }
  QPushButton *NewButton() const { return m_btnNew; }
  QPushButton *CloseButton() const { return m_btnClose; }
  QPushButton *InfoButton() const { return m_btnInfo; }

  // What the dialog shows now.
  TClassificationChoice Choice() const;

  void cbMetodyChange();
  void cbRecalculateUnitWeightClick();
  void btnNewClick();
  void btnLoadClick();

private:
  bool importHole(TDaneSondowania &test);

  TListaKlasyfikacji &m_list;
  TDaneSondowania *m_test;
  QComboBox *m_cbMetody = nullptr;
  QComboBox *m_cbUnitWeight = nullptr;
  QCheckBox *m_cbRecalculateUnitWeight = nullptr;
  QDoubleSpinBox *m_fedLayer = nullptr;
  QLabel *m_label7 = nullptr;
  QPushButton *m_btnLoad = nullptr;
  QPushButton *m_btnNew = nullptr;
  QPushButton *m_btnClose = nullptr;
  QPushButton *m_btnInfo = nullptr;
};

// Shows the dialog and stores the chosen method; crOK for "Load", crYes for "New", crCancel
// otherwise. recalculate and unitWeightMode are set unless cancelled.
int ShowClassificationMethods(TListaKlasyfikacji &list, TDaneSondowania *test, bool &recalculate,
                              int &unitWeightMode, QWidget *parent = nullptr);

// The picture of a classification method; nothing when no picture file exists or it cannot be read.
class TMetodaInfoDlg : public TPictureInfoDlg
{
public:
  explicit TMetodaInfoDlg(const QString &pictureFile, QWidget *parent = nullptr);
};
void ShowClassificationMethodInfo(int number, QWidget *parent = nullptr);

// "Unit weight": how the unit weight of the test is estimated.
class TfrmUnitWeight : public QDialog
{
public:
  TfrmUnitWeight(TDaneSondowania &test, QWidget *parent = nullptr);
  // Items 1..4 as the rule names them.
  QRadioButton *Item(int item) const;
  QCheckBox *Remember() const { return m_cbRemember; }
  int ChosenItem() const; // 0 none
  void btnOKClick();

private:
  void rgUnitWeightModeClick();

  TDaneSondowania &m_test;
  QButtonGroup *m_rgUnitWeightMode = nullptr;
  QCheckBox *m_cbRemember = nullptr;
};
// False without a test or when cancelled.
bool EditUnitWeightMode(TDaneSondowania *test, QWidget *parent = nullptr);
