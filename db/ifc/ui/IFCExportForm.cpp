/*
 * Collects a schema version, a body kind and a file name, and passes them with the project to
 * ExportProjectToIFC. The constructor builds the two lists, the buttons and one save dialog; OnOk
 * reads them back when OK is pressed. The window closes as accepted only if the export returns
 * true. ShowIFCExport runs it all in one blocking call.
 */
#include "IFCExportForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The project, the hole and the display styles are borrowed and must outlive the window; the
// loader is moved in and the settings are copied.
TfrmIFCExport::TfrmIFCExport(const TDatabaseProject *aProject, THole &aHole, TIFCHoleLoader aLoader,
                             const TDELayerTypes *aDisplayStyles, const TIFCExportSettings &aSettings,
                             QWidget *aParent)
    : QDialog(aParent), m_project(aProject), m_hole(aHole), m_loader(std::move(aLoader)),
      m_displayStyles(aDisplayStyles), m_settings(aSettings)
{
  setWindowTitle(QStringLiteral("IFC Export"));
  setModal(true);

  cbFIleVersion = new QComboBox(this);
  // Each item carries its enum value as data, which OnOk reads back, so a caption can change
  // without changing the export.
  cbFIleVersion->addItem(QStringLiteral("Version 2x3"), int(IFC_Version_2x3));
  cbFIleVersion->addItem(QStringLiteral("Version 4"), int(IFC_Version_4));
  cbFIleVersion->addItem(QStringLiteral("Version 4x3_ADD2"), int(IFC_Version_4x3));
  // Index 2 is the third item added, "Version 4x3_ADD2"; an item inserted above it would shift the
  // default.
  cbFIleVersion->setCurrentIndex(2);

  cbGraphicsRepresentation = new QComboBox(this);
  cbGraphicsRepresentation->addItem(QStringLiteral("Closed shell"), int(ifcClosedShell));
  cbGraphicsRepresentation->addItem(QStringLiteral("Extruded area"), int(ifcExtrudedArea));
  cbGraphicsRepresentation->addItem(QStringLiteral("Solid swept disc"), int(ifcSweptDiskSolid));
  cbGraphicsRepresentation->setCurrentIndex(0);

  auto *fields = new QVBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("File version:"), this));
  fields->addWidget(cbFIleVersion);
  fields->addWidget(new QLabel(QStringLiteral("Graphic representation:"), this));
  fields->addWidget(cbGraphicsRepresentation);

  auto *buttons = new QDialogButtonBox(this);
  // OK runs OnOk through the button's own click, so pressing it does not close the window by
  // itself.
  btnClose = buttons->addButton(QDialogButtonBox::Ok);
  btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
  connect(btnClose, &QPushButton::clicked, this, &TfrmIFCExport::OnOk);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(buttons);

  // A dialog of Qt's own, so that it behaves alike on every platform and can be driven in tests.
  dlgSave = new QFileDialog(this, QStringLiteral("Save IFC file"));
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
  dlgSave->setFileMode(QFileDialog::AnyFile);
  dlgSave->setOption(QFileDialog::DontUseNativeDialog);
  // A name typed without a suffix gets this one: "site" becomes "site.ifc".
  dlgSave->setDefaultSuffix(QStringLiteral("ifc"));
  dlgSave->setNameFilters({QStringLiteral("IFC files (*.ifc)"), QStringLiteral("All files (*)")});
}

void TfrmIFCExport::OnOk()
{
  // The tests run left to right: without a project the save dialog never opens, and cancelling it
  // returns to this window with the choices kept.
  if (!m_project || dlgSave->exec() != QDialog::Accepted || dlgSave->selectedFiles().isEmpty())
    return;
  TIFCExportOptions options;
  options.Version = static_cast<TIFCVersion>(cbFIleVersion->currentData().toInt());
  options.Kind = static_cast<TIFCRepresentationGraphics>(cbGraphicsRepresentation->currentData().toInt());
  options.Settings = m_settings;
  if (ExportProjectToIFC(*m_project, dlgSave->selectedFiles().constFirst(), options, m_hole, m_loader,
                         m_displayStyles))
    accept();
}

void ShowIFCExport(const TDatabaseProject *aProject, THole &aHole, TIFCHoleLoader aLoader,
                   const TDELayerTypes *aDisplayStyles, const TIFCExportSettings &aSettings, QWidget *aParent)
{
  TfrmIFCExport form(aProject, aHole, std::move(aLoader), aDisplayStyles, aSettings, aParent);
  form.exec();
}
