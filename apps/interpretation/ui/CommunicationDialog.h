/*
 * Declares a dialog that creates its widgets in the constructor and hands several of them out
 * through accessors, so other code can read or drive them directly. btnExecuteClick is public for
 * the same use: calling it has the effect of the OK button. The main window is kept by reference
 * and must outlive the dialog.
 */
#pragma once
// "Interpretation online settings": the options of the live processing of the acquisition
// program's readings (macro M8).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFloatEdit;
class TSondrelMainWindow;

class TfrmCommunication : public QDialog
{
public:
  explicit TfrmCommunication(TSondrelMainWindow &window);

  QCheckBox *DontClassify() const { return m_cbClass; }
  // The mode must be 0, 1 or 2; the index is not checked.
  QRadioButton *U2(int mode) const { return m_rgU2[mode]; }
  TFloatEdit *Density() const { return m_edFL; }
  TFloatEdit *MinimumLayer() const { return m_fedLayer; }
  QLineEdit *ClassName() const { return m_edClass; }
  QPushButton *SelectClassification() const { return m_btnClass; }
  QPushButton *SelectEvaluations() const { return m_btnEval; }
  QCheckBox *Macro4() const { return m_cbMacro4; }
  void btnExecuteClick();

private:
  void classChanged();

  TSondrelMainWindow &m_window;
  QCheckBox *m_cbClass = nullptr;
  QCheckBox *m_cbOrder = nullptr;
  QCheckBox *m_cbMacro1 = nullptr;
  QCheckBox *m_cbMacro2 = nullptr;
  QCheckBox *m_cbMacro4 = nullptr;
  QCheckBox *m_cbMacro6 = nullptr;
  QLineEdit *m_edClass = nullptr;
  TFloatEdit *m_edFL = nullptr;
  TFloatEdit *m_fedLayer = nullptr;
  QRadioButton *m_rgU2[3] = {};
  QPushButton *m_btnClass = nullptr;
  QPushButton *m_btnEval = nullptr;
  // Label and unit beside the thickness field, kept only so that classChanged can grey them with
  // it.
  QWidget *m_layerLabel = nullptr;
  QWidget *m_layerUnit = nullptr;
};
