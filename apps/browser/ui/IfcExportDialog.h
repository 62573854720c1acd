#pragma once
// The dialog "Export to IFC" over the tests of the browser's list, and its settings dialog
// "Export layer values" for the channels and the method of the strata's values.
#include "TestIfcExport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmIFCExportCharacteristicValues : public QDialog
{
public:
  TfrmIFCExportCharacteristicValues(const TTestIfcOptions &aOptions, QWidget *aParent = nullptr);
  // The choices on screen as options.
  TTestIfcOptions Options() const;

  QComboBox *cbMethod;
  QCheckBox *cbSkipEmpty;
  QListWidget *clbChannels;
};

// On OK the options take the dialog's choices; true on OK.
bool ShowLayerValuesSettings(TTestIfcOptions &aOptions, QWidget *aParent = nullptr);

class TfrmTestIFCExport : public QDialog
{
public:
  explicit TfrmTestIFCExport(QWidget *aParent = nullptr);
  void SetTestList(const std::vector<TDaneSondowania *> &aTests);

  void btnExportClick();
  void btnSettingsClick();

  std::vector<TDaneSondowania *> FTestList;
  TTestIfcOptions Options;
  QTableWidget *grTests;
  QComboBox *cbProjectHeaderSource;
  QPushButton *btnSettings, *btnExport, *btnClose;
  QFileDialog *dlgSave;
};
