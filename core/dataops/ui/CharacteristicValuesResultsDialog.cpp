/*
 * Shows a finished calculation as an editable workbook, exports it and saves the results.
 * SetProject() must come first, because it builds the results object that both buttons work on;
 * until then they do nothing. The export starts from the workbook as the grid shows it, whereas
 * saving to files goes straight to the results object. The project is only borrowed and has to
 * outlive the window.
 */
#include "CharacteristicValuesResultsDialog.h"

#include "CPT_CFG.h"
#include "CharacteristicValues.h"
#include "CharacteristicValuesResults.h"
#include "DialogFileChooser.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "SheetWriter.h"
#include "UserInteraction.h"
#include "WorkbookView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCharacteristicValuesResults::TfrmCharacteristicValuesResults(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmCharacteristicValuesResults"));
  setWindowTitle(QStringLiteral("Calculation results"));
  auto *layout = new QVBoxLayout(this);
  m_book = new TWorkbookView(this);
  m_book->setObjectName(QStringLiteral("grRaport"));
  layout->addWidget(m_book, 1);
  auto *buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  // Builds a button, connects it to the given member function and places it, in the order of the
  // calls. The lambda drops the bool sent by clicked().
  const auto add = [this, buttons](const char *name, const QString &caption,
                                   void (TfrmCharacteristicValuesResults::*slot)()) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    buttons->addWidget(b);
  };
  add("btnExportToExcel", QStringLiteral("Export to Excel file"),
      &TfrmCharacteristicValuesResults::btnExportToExcelClick);
  add("btnSave", QStringLiteral("Save calculation results to files"),
      &TfrmCharacteristicValuesResults::btnSaveClick);
  buttons->addStretch();
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  setWindowState(Qt::WindowMaximized);
}

// Defined here, where TCharacteristicValuesResults is a complete type, because the unique_ptr to
// it could not be destroyed from the header's forward declaration.
TfrmCharacteristicValuesResults::~TfrmCharacteristicValuesResults() = default;

// Needs GlobalCFG and ListaKlasyfikacji to be set, which ShowCharacteristicValuesResults() checks
// beforehand. Calling it again replaces the earlier results.
void TfrmCharacteristicValuesResults::SetProject(dataops::TStatisticalProject &project)
{
  m_project = &project;
  m_results = std::make_unique<dataops::TCharacteristicValuesResults>(
      project, GlobalCFG->ChannelsSettings, *ListaKlasyfikacji,
      GlobalCFG->StatisticSettings.SelectedHeaderItems);
  // The view receives a row count for each of the two sheets, in sheet order.
  m_book->SetWorkbook(m_results->Workbook(), {m_results->RowCount(0), m_results->RowCount(1)});
  m_book->setCurrentIndex(0);
}

void TfrmCharacteristicValuesResults::btnExportToExcelClick()
{
  if (!m_results)
    return;
  TDialogFileRequest request;
  request.DialogName = QStringLiteral("dlgSave");
  request.Caption = QStringLiteral("Export to Excel file");
  request.Filter = QStringLiteral("Excel files (*.xls)");
  request.Save = true;
  const QString chosen = ChooseDialogFile(request, this);
  if (chosen.isEmpty())
    return;
  // Edited cells are in the grid alone, so the workbook to export is put together from both. It is
  // a separate object that lives until the method ends.
  const std::unique_ptr<xls::Workbook> shown = m_book->ShownWorkbook(m_results->Workbook());
  QString error;
  // A failure without an error text is passed over in silence.
  if (!dataops::ExportWorkbook(*shown, dataops::TCharacteristicValuesResults::ExportName(chosen),
                               m_results->LimitError(), false, &error) &&
      !error.isEmpty())
    ui::showError(error);
}

void TfrmCharacteristicValuesResults::btnSaveClick()
{
  if (m_results)
    m_results->SaveToFiles();
}

void ShowCharacteristicValuesResults(dataops::TStatisticalProject &project, QWidget *parent)
{
  if (!GlobalCFG || !ListaKlasyfikacji)
    return;
  // The dialog is modal and on the stack, so the borrowed project stays valid while it is open.
  TfrmCharacteristicValuesResults form(parent);
  form.SetProject(project);
  form.exec();
}
