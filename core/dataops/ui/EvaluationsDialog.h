#pragma once
// "Evaluations": which evaluations run on the test and which second-level step follows them, with
// the "Info" window that shows an evaluation's picture.
#include "PictureInfoDialog.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDaneSondowania;

class TOceniajDlg : public QDialog
{
public:
  explicit TOceniajDlg(TDaneSondowania *test, QWidget *parent = nullptr);

  QListWidget *Evaluations() const { return m_lbxOceny; }
  QPushButton *OKButton() const { return m_ok; }
  QPushButton *InfoButton() const { return m_btnInfo; }
  QPushButton *SettingsButton() const { return m_btnSettings; }
  QPushButton *InternalSettingsButton() const { return m_btnInternalSettings; }
  QPushButton *InternalInfoButton() const { return m_btnInternalEvalInfo; }
  QRadioButton *InternalNone() const { return m_rbInternalNone; }
  QRadioButton *Internal1() const { return m_rbInternal1; }
  QRadioButton *Internal11() const { return m_rbInternal11; }
  QRadioButton *Internal12() const { return m_rbInternal12; }
  QRadioButton *Internal2() const { return m_rbInternal2; }
  QGroupBox *ExternalParameters() const { return m_external; }
  QPushButton *DepthParametersButton() const { return m_btnSetDepth; }
  // The internal evaluation the radio buttons choose (0, 10, 11 or 20).
  int InternalChoice() const;
  // 1 per soil, 2 per depth.
  int ParameterStyle() const { return m_style; }

  void OKBtnClick();
  void btnInfoClick();
  void btnInternalSettingsClick();

private:
  void rowChanged(int row);
  void internalChanged();
  void verify();

  TDaneSondowania *m_test;
  int m_style = 1;
  bool m_filling = false;
  QListWidget *m_lbxOceny = nullptr;
  QPushButton *m_ok = nullptr;
  QPushButton *m_btnInfo = nullptr;
  QPushButton *m_btnSettings = nullptr;
  QPushButton *m_btnInternalSettings = nullptr;
  QPushButton *m_btnInternalEvalInfo = nullptr;
  QRadioButton *m_rbInternalNone = nullptr;
  QRadioButton *m_rbInternal1 = nullptr;
  QRadioButton *m_rbInternal11 = nullptr;
  QRadioButton *m_rbInternal12 = nullptr;
  QRadioButton *m_rbInternal2 = nullptr;
  QGroupBox *m_external = nullptr;
  QRadioButton *m_rbVSS = nullptr;
  QRadioButton *m_rbVSD = nullptr;
  QPushButton *m_btnSetSoil = nullptr;
  QPushButton *m_btnSetDepth = nullptr;
};

// True when confirmed with OK; Selected of every evaluation and the internal choice change only then.
bool ShowEvaluations(TDaneSondowania *test, QWidget *parent = nullptr);

// The picture of an evaluation ("Info"); nothing when no picture exists or it cannot be read.
class TOcenaInfoDlg : public TPictureInfoDlg
{
public:
  explicit TOcenaInfoDlg(const QString &pictureFile, QWidget *parent = nullptr);
};
void ShowEvaluationInfo(int number, bool internal, QWidget *parent = nullptr);
