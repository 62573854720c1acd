/*
 * Lets the user load a CPT file, shows the characteristic values found for its layers in a grid,
 * and hands the ticked ones to a database hole on OK. TCharacteristicImport holds the state
 * (parameters, chosen methods, ticks, hole); the grid is a view that fillGrid builds after a
 * successful LoadFile. Edits flow back by position: cellChanged turns a tick's row and column into
 * a layer and a parameter, and chooseMethod refreshes one value column. OK runs Import before
 * Close, Cancel runs Close alone.
 */
#include "ImportParametersFromCPT.h"

#include "BrevandSession.h"
#include "CharacteristicImport.h"
#include "CharacteristicValues.h"
#include "ClassificationLayers.h"
#include "DaneSondowania.h"
#include "DatabaseModule.h"
#include "Hole.h"
#include "PropertyDefinitions.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

QTableWidgetItem *fixedItem(const QString &aText)
{
  auto *item = new QTableWidgetItem(aText);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

} // namespace

TfrmImportParametersFromCPT::TfrmImportParametersFromCPT(TBrevandSession &aSession, QWidget *parent)
    : QDialog(parent)
{
  setObjectName("TfrmImportParametersFromCPT");
  setWindowTitle("Import characteristic parameters from CPT");
  TTabulonGlobals &model = aSession.Model();
  // m_import is given references to the two objects before it, so they are created first and, as
  // members declared ahead of it, destroyed after it. The lambda holds the session by reference,
  // so the session must outlive this window.
  m_test = std::make_unique<TDaneSondowania>();
  m_holes = std::make_unique<TdbCharacteristicImportHoles>(aSession.Module());
  m_import = std::make_unique<TCharacteristicImport>(
      *m_holes, *m_test, [&aSession] { return aSession.NewHole(-1); }, model.Config->CPTToBrevandDef,
      model.CPTParameters.get(), aSession.Module().DatabaseID());

  m_load = new QPushButton("Load CPT file", this);
  m_load->setObjectName("btnLoadCPTFile");
  connect(m_load, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, "Load CPT file");
    dialog.setObjectName("dlgOpenFile");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("Pentara files (*.xcpd)");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      LoadFile(dialog.selectedFiles().first());
  });
  m_grid = new QTableWidget(this);
  m_grid->setObjectName("grCPTParameters");
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  // Connected before there are cells, so fillGrid's own writes arrive here too; m_filling tells
  // them from the user's.
  connect(m_grid, &QTableWidget::cellChanged, this, &TfrmImportParametersFromCPT::cellChanged);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmImportParametersFromCPT::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmImportParametersFromCPT::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_load, 0, Qt::AlignLeft);
  layout->addWidget(m_grid);
  layout->addWidget(buttons);
  resize(820, 520);
}

TfrmImportParametersFromCPT::~TfrmImportParametersFromCPT() = default;

bool TfrmImportParametersFromCPT::LoadFile(const QString &aFileName)
{
  // Emptied before the attempt, so a refused file leaves a blank grid instead of the previous
  // file's rows.
  m_grid->clear();
  m_grid->setRowCount(0);
  m_grid->setColumnCount(0);
  if (!m_import->LoadFile(aFileName))
    return false;
  fillGrid();
  return true;
}

void TfrmImportParametersFromCPT::fillGrid()
{
  m_filling = true;
  std::vector<TImportedCPTParameter> &parameters = m_import->Parameters();
  // Three layer columns come first, and a parameter takes two more, value and tick. With the last
  // GridColumn at 5 it fills columns 5 and 6, hence 5 + 2 = 7 columns. Without parameters the
  // three remain.
  int columns = 3;
  for (const TImportedCPTParameter &parameter : parameters)
    columns = std::max(columns, parameter.GridColumn + 2);
  m_grid->setColumnCount(columns);
  m_grid->setRowCount(FirstDataRow + m_import->RowCount());
  // Rows 0 to 3 are the heading. The title covers rows 0 and 1 over the three layer columns, and
  // their captions cover rows 2 and 3, beside the four heading rows of a parameter.
  m_grid->setItem(0, 0, fixedItem("CPT profile"));
  m_grid->setSpan(0, 0, 2, 3);
  m_grid->setItem(2, 0, fixedItem("Top [m]"));
  m_grid->setItem(2, 1, fixedItem("Bottom [m]"));
  m_grid->setItem(2, 2, fixedItem("Description"));
  for (int c = 0; c < 3; ++c)
    m_grid->setSpan(2, c, 2, 1);
  for (int p = 0; p < int(parameters.size()); ++p) {
    const TImportedCPTParameter &parameter = parameters[std::size_t(p)];
    const int c = parameter.GridColumn;
    m_grid->setItem(0, c,
                    fixedItem(parameter.CPT ? parameter.CPT->GetPropertyDisplayName(cdName, true, udShort)
                                            : QString("Parameter not found in Brevand")));
    m_grid->setSpan(0, c, 1, 2);
    m_grid->setItem(1, c, fixedItem("Method:"));
    auto *methods = new QComboBox(m_grid);
    for (const TOfferedMethod &offered : OfferedMeanMethods())
      methods->addItem(offered.Text, int(offered.Method));
    // The index is set before the signal is connected: chooseMethod reads cells of the data rows,
    // which don't exist yet at this point. A method that isn't offered gives index -1, an empty
    // choice.
    methods->setCurrentIndex(methods->findData(int(parameter.SelectedMethod)));
    connect(methods, &QComboBox::currentIndexChanged, this,
            [this, p, methods] { chooseMethod(p, methods->currentData().toInt()); });
    m_grid->setCellWidget(1, c + 1, methods);
    m_grid->setItem(2, c, fixedItem("Brevand param:"));
    const TPropertyDefinition *target =
        m_import->Hole() && m_import->Hole()->PropertiesDefinitions()
            ? m_import->Hole()->PropertiesDefinitions()->GetPropertyByID(parameter.BrevandParameterID)
            : nullptr;
    m_grid->setItem(2, c + 1,
                    fixedItem(target
                                  ? target->GetPropertyDisplayName(cdName, true, udShort)
                                  : QString("Contact with Kestrand to convert this CPT parameter to Brevand "
                                            "parameter")));
    m_grid->setItem(3, c, fixedItem("Value"));
    m_grid->setItem(3, c + 1, fixedItem("Import"));
  }
  for (int row = 0; row < m_import->RowCount(); ++row) {
    const TClassificationLayer *layer = m_import->RowLayer(row);
    const int r = FirstDataRow + row;
    m_grid->setItem(r, 0, fixedItem(QString::number(layer->Top, 'f', 2)));
    m_grid->setItem(r, 1, fixedItem(QString::number(layer->Bottom(), 'f', 2)));
    m_grid->setItem(r, 2, fixedItem(layer->Opis));
    for (int p = 0; p < int(parameters.size()); ++p) {
      const TImportedCPTParameter &parameter = parameters[std::size_t(p)];
      const int c = parameter.GridColumn;
      const bool importable = m_import->Importable(row, parameter);
      const double value = m_import->Value(row, parameter);
      const double shown = parameter.CPT ? parameter.CPT->BaseValueToDisplayValue(value) : value;
      m_grid->setItem(r, c, fixedItem(importable ? QString::number(shown, 'f', 2) : QString()));
      // The checkable flag doubles as the record that this row can be imported; chooseMethod tests
      // it later instead of asking Importable again.
      auto *tick = fixedItem(QString());
      if (importable) {
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(m_import->Ticked(row, p) ? Qt::Checked : Qt::Unchecked);
      }
      m_grid->setItem(r, c + 1, tick);
    }
  }
  m_grid->resizeColumnsToContents();
  m_filling = false;
}

// Stores the method in the parameter and recomputes its value column in place. Ticks are left as
// they were, so a changed method doesn't undo the user's selection.
void TfrmImportParametersFromCPT::chooseMethod(int aParameter, int aMethod)
{
  TImportedCPTParameter &parameter = m_import->Parameters().at(std::size_t(aParameter));
  parameter.SelectedMethod = TMeanCalculationMethod(aMethod);
  for (int row = 0; row < m_import->RowCount(); ++row) {
    // A row that could not be ticked stays empty: it has nowhere to go or had no value to show.
    if (!(m_grid->item(FirstDataRow + row, parameter.GridColumn + 1)->flags() & Qt::ItemIsUserCheckable))
      continue;
    const double value = m_import->Value(row, parameter);
    const double shown = parameter.CPT ? parameter.CPT->BaseValueToDisplayValue(value) : value;
    m_grid->item(FirstDataRow + row, parameter.GridColumn)
        ->setText(std::isnan(value) ? QString() : QString::number(shown, 'f', 2));
  }
}

// Takes ticks over into the import. Grid row 6 is import row 6 - 4 = 2, and a parameter with
// GridColumn 5 owns the tick in column 6; a column that is no parameter's tick column is ignored.
void TfrmImportParametersFromCPT::cellChanged(int aRow, int aColumn)
{
  if (m_filling || aRow < FirstDataRow)
    return;
  std::vector<TImportedCPTParameter> &parameters = m_import->Parameters();
  for (int p = 0; p < int(parameters.size()); ++p)
    if (parameters[std::size_t(p)].GridColumn + 1 == aColumn)
      m_import->SetTicked(aRow - FirstDataRow, p, m_grid->item(aRow, aColumn)->checkState() == Qt::Checked);
}

// Import needs a hole, so without one OK just closes the window, still as Accepted. Close follows
// in both cases.
void TfrmImportParametersFromCPT::accept()
{
  if (m_import->Hole())
    m_import->Import();
  m_import->Close();
  QDialog::accept();
}

// Qt also comes here for Esc and the window's close button, so Close runs for those as well as for
// Cancel.
void TfrmImportParametersFromCPT::reject()
{
  m_import->Close();
  QDialog::reject();
}

bool ShowImportParametersFromCPT(TBrevandSession &aSession, QWidget *parent)
{
  TfrmImportParametersFromCPT window(aSession, parent);
  return window.exec() == QDialog::Accepted;
}
