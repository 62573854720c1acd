#pragma once
// The window "IFC Export": the schema version and the body kind, then the file; the export itself
// is ExportProjectToIFC.
#include "IFCExport.h"

#include <QDialog>

class QComboBox;
class QFileDialog;
class QPushButton;

class TfrmIFCExport : public QDialog
{
public:
  // The hole object is reused for every hole of the project; the loader reads holes read-only.
  TfrmIFCExport(const TDatabaseProject *aProject, THole &aHole, TIFCHoleLoader aLoader,
                const TDELayerTypes *aDisplayStyles, const TIFCExportSettings &aSettings = {},
                QWidget *aParent = nullptr);

  const TDatabaseProject *Project() const { return m_project; }
  void SetProject(const TDatabaseProject *aProject) { m_project = aProject; }

  QComboBox *cbFIleVersion;
  QComboBox *cbGraphicsRepresentation;
  QPushButton *btnClose;
  QPushButton *btnCancel;
  QFileDialog *dlgSave;

private:
  void OnOk();

  const TDatabaseProject *m_project;
  THole &m_hole;
  TIFCHoleLoader m_loader;
  const TDELayerTypes *m_displayStyles;
  TIFCExportSettings m_settings;
};

// Shows the window modally for the project; its result is not used.
void ShowIFCExport(const TDatabaseProject *aProject, THole &aHole, TIFCHoleLoader aLoader,
                   const TDELayerTypes *aDisplayStyles, const TIFCExportSettings &aSettings = {},
                   QWidget *aParent = nullptr);
