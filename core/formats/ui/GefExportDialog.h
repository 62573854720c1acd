#pragma once
// "GEF export options": the company, project, coordinate, height-system and cone data a GEF
// report needs, prefilled from the test and the stored GEF settings. OK keeps the dialog open
// until the options pass their checks.
#include "GEFExport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TDaneSondowania;

class TFrmExportGef : public QDialog
{
public:
  TFrmExportGef(TDaneSondowania &test, const TGefExportOptions &options, QWidget *parent = nullptr);

  // What the fields hold, as the checks read them.
  TGefExportOptions Options() const;
  // Checks and stores; shows the first failure and keeps the dialog open.
  void btnOKClick();

private:
  void fillGrid();

  TDaneSondowania &FDane;
  TGefExportOptions m_options;
  QTabWidget *m_pages = nullptr;
  QLineEdit *TestIDE, *FileOwnerE, *ProjectIDE;
  QDateEdit *DateE;
  QComboBox *cbColumnSeparator, *cbGefVersion, *TypePenB;
  QCheckBox *ExportDiss;
  QLineEdit *ZSysE, *ZE, *edDeltaZ, *ZSysDesc, *ReferenceLE;
  QLineEdit *CoordSysE, *XE, *YE, *edDeltaX, *edDeltaY, *CoordSysDescE;
  QLineEdit *ProbeNrE, *CTAE, *AFAE, *MassE, *StandardE;
  QLineEdit *CompanyNE, *CompanyNrE;
  QSpinBox *CountryE;
  QTableWidget *grGEFToCPD;
};

// Plugs the dialog into the GEF export (GefExportDialog()).
void UseGefExportDialog(QWidget *parent = nullptr);
