#pragma once
// The window "Zone parameters": the four zone lists of a classic test file edited in a grid with a
// step chart beside it, the test's coordinates and number, fill, import and save.
#include "SeismicZones.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TChartView;

// "Import SCPT": asks which wave a file of no recognised wave type holds. 1 for S wave, 2 for
// P wave, -1 for "break import" or a dialog closed otherwise.
int SelectWaveType(QWidget *aParent);

class TfrmZoneParameters : public QDialog
{
public:
  explicit TfrmZoneParameters(QWidget *aParent = nullptr);

  bool LoadFromFile(const QString &aFileName);

  TZoneEditor Model;
  QLineEdit *edFrom, *edTo, *edStep, *edX, *edY, *edZ, *edTestNo, *edDate;
  QPushButton *btnFill, *btnImport, *btnSave, *btnLoad, *btnNew, *btnCancel;
  QPushButton *btnAddRow, *btnInsertBefore, *btnInsertAfter, *btnDelete, *btnClear;
  QButtonGroup *rgTestType, *rgDepthUnit, *rgDepthStyle;
  QRadioButton *rbKinds[4];
  QLabel *lblFrom, *lblTo, *lblStep;
  QComboBox *cbClassSelect;
  QTableWidget *grEdit;
  TChartView *chParams;
  QFileDialog *dlgOpen, *dlgImport, *dlgSave;
  bool Saved = false;

  void btnFillClick();
  void btnSaveClick();
  void btnImportClick();
  void btnLoadClick();
  void btnNewClick();

private:
  // The grid and the model's rows are one table: each model step starts from the grid's texts
  // and ends by showing the model's.
  void gridToModel();
  void modelToGrid();
  void showHeaderEdits();
  void showDepthEdits();
  void storeHeaderEdits();
  void drawChart();
  void setCaption();
  bool askSaveFirst();
  void kindChanged(int aKind);
  void unitChanged(int aUnit);
  void styleChanged(int aStyle);
  int m_updating = 0;
};
