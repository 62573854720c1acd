/*
 * Shows a test's whole soil column as a grid, one row per layer below three heading rows, and
 * hands the edited rows over on OK. The constructor lays out a pair of columns for each defined
 * soil parameter, fills the rows from the column's layers and then connects the signals. Rows()
 * walks the same grid back into TSoilBarRowEdit entries, relying on grid order and layer order
 * being the same. btnOKClick passes them with the two switches to EditSoilBarOK, and either closes
 * the dialog or puts the current cell where the refusal points.
 */
#include "EditSoilBarDialog.h"

#include "GridColumns.h"

#include "ClassificationMethodsDialog.h"
#include "DefaultValueCell.h"

#include "Classification.h"
#include "DaneSondowania.h"
#include "DictionaryValues.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "SharedTypes.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

TfrmEditSoilBar::TfrmEditSoilBar(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmEditSoilBar"));
  setWindowTitle(QStringLiteral("Edit soil bar"));
  // The check boxes start from the switches kept in the program's ini file; their state at OK goes
  // to EditSoilBarOK.
  const TSoilEditSwitches switches = TSoilEditSwitches::Read(IniFile(sharedpaths::ProgramIniFile()));
  m_cbUpdate = new QCheckBox(QStringLiteral("Update soil channel"), this);
  m_cbUpdate->setObjectName(QStringLiteral("cbUpdate"));
  m_cbUpdate->setChecked(switches.ChannelUpdate);
  m_cbRemember = new QCheckBox(QStringLiteral("Remeber settings"), this);
  m_cbRemember->setObjectName(QStringLiteral("cbRemember"));
  m_cbRemember->setChecked(switches.SaveSettings);

  const TSoilBar *bar = test.SoilBar();
  const TClassification *method = SoilBarClassification(test);
  // The ids are collected in dictionary order, so index p finds both the definition and the column
  // pair in the heading loop below. Without a dictionary the grid ends at the soil column.
  for (int i = 0; GlobalSoilParameterDefinitions && i < GlobalSoilParameterDefinitions->Count(); ++i)
    m_parameterIDs.push_back(GlobalSoilParameterDefinitions->Get(i)->ID());

  m_grSoilBar = new QTableWidget(HeadingRows, colParameters + 2 * int(m_parameterIDs.size()), this);
  m_grSoilBar->setObjectName(QStringLiteral("grSoilBar"));
  m_grSoilBar->horizontalHeader()->setVisible(false);
  m_grSoilBar->verticalHeader()->setVisible(false);
  const auto heading = [this](int row, int column, const QString &text,
                              Qt::Alignment align = Qt::AlignCenter) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(align);
    m_grSoilBar->setItem(row, column, item);
  };
  heading(0, colTop, QStringLiteral("Top depth"));
  heading(0, colThickness, QStringLiteral("Thickness"));
  heading(0, colSoil, QStringLiteral("Soil description"));
  for (int c = colTop; c <= colSoil; ++c)
    m_grSoilBar->setSpan(0, c, HeadingRows, 1);
  if (!m_parameterIDs.empty()) {
    heading(0, colParameters, QStringLiteral("Soil parameters"));
    m_grSoilBar->setSpan(0, colParameters, 1, 2 * int(m_parameterIDs.size()));
  }
  for (size_t p = 0; p < m_parameterIDs.size(); ++p) {
    const int column = colParameters + 2 * int(p);
    heading(1, column, GlobalSoilParameterDefinitions->Get(int(p))->Name());
    m_grSoilBar->setSpan(1, column, 1, 2);
    heading(2, column, QStringLiteral("Default"));
    heading(2, column + 1, QStringLiteral("User value"), Qt::AlignRight | Qt::AlignVCenter);
  }

  m_lbClass = new QLabel(method ? method->ClassificationName() : QString(), this);
  m_lbClass->setObjectName(QStringLiteral("lbClass"));
  auto *btnClass = new QPushButton(QStringLiteral("Method info"), this);
  btnClass->setObjectName(QStringLiteral("btnClass"));

  // Layer i lands in grid row HeadingRows + i, and Rows() finds the layer again by that offset, so
  // rows must not be sorted, skipped or added. Without a classification there are no layer rows.
  if (bar && method) {
    for (int i = 0; i < bar->Count(); ++i) {
      const TClassificationLayer *layer = bar->Get(i);
      const int row = m_grSoilBar->rowCount();
      m_grSoilBar->insertRow(row);
      m_grSoilBar->setItem(row, colTop, new QTableWidgetItem(QString::number(layer->Top, 'f', 2)));
      m_grSoilBar->setItem(row, colThickness,
                           new QTableWidgetItem(QString::number(layer->Thickness, 'f', 2)));
      auto *soil = new QComboBox(m_grSoilBar);
      soil->addItem(QString(), -1); // a layer whose soil the classification lacks
      for (int s = 0; s < method->Soils().Count(); ++s)
        soil->addItem(method->Soils().Get(s)->Name, method->Soils().Get(s)->Number);
      // findData gives -1 for a soil that the classification lacks, and max() turns that into the
      // blank entry at index 0. Its data of -1 makes Rows() keep the layer's own number, so an
      // untouched row does not lose its soil.
      soil->setCurrentIndex(std::max(0, soil->findData(layer->NrKlasy)));
      m_grSoilBar->setCellWidget(row, colSoil, soil);
      for (int p = 0; p < layer->SoilParameters().Count(); ++p) {
        const TSoilParameter *parameter = layer->SoilParameters().Get(p);
        const int column = ParameterColumn(parameter->ID);
        if (column < 0)
          continue;
        auto *def = new QTableWidgetItem;
        def->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The box says "Default" while the field says "override", so the state is inverted: an
        // overridden parameter shows an unticked box.
        def->setCheckState(parameter->OverrideDefault ? Qt::Unchecked : Qt::Checked);
        m_grSoilBar->setItem(row, column, def);
        const double value = parameter->Value();
        m_grSoilBar->setItem(row, column + 1,
                             new QTableWidgetItem(std::isnan(value) ? QString() : QString::number(value)));
        // The itemChanged handler is not connected yet, so the value cell is brought in line with
        // its box directly, once both items exist.
        updateValueCell(row, column + 1);
      }
    }
  }
  ShowAllColumns(m_grSoilBar);

  auto *classRow = new QHBoxLayout;
  classRow->addWidget(new QLabel(QStringLiteral("Current classification:"), this));
  classRow->addWidget(m_lbClass, 1);
  classRow->addWidget(btnClass);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  auto *switchesRow = new QHBoxLayout;
  switchesRow->addWidget(m_cbUpdate);
  switchesRow->addWidget(m_cbRemember);
  switchesRow->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(classRow);
  layout->addWidget(m_grSoilBar, 1);
  layout->addLayout(switchesRow);
  layout->addWidget(box);
  resize(900, 500);

  // The offset from colParameters is even for a "Default" box and odd for its value. Only the
  // boxes act, so a change to a value cell goes no further.
  connect(m_grSoilBar, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (item->row() >= HeadingRows && item->column() >= colParameters &&
        (item->column() - colParameters) % 2 == 0)
      updateValueCell(item->row(), item->column() + 1);
  });
  connect(btnClass, &QPushButton::clicked, this, [this] {
    if (const TClassification *m = SoilBarClassification(m_test))
      ShowClassificationMethodInfo(m->Number(), this);
  });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Gives the column of the "Default" box: the third id in the list has p = 2 and so column 3 + 4 =
// 7. An id without a definition gives -1, and callers skip it.
int TfrmEditSoilBar::ParameterColumn(int id) const
{
  for (size_t p = 0; p < m_parameterIDs.size(); ++p)
    if (m_parameterIDs[p] == id)
      return colParameters + 2 * int(p);
  return -1;
}

void TfrmEditSoilBar::updateValueCell(int row, int column)
{
  ShowDefaultValueCell(m_grSoilBar->item(row, column), m_grSoilBar->item(row, column - 1));
}

// Depths and thicknesses are handed over as typed, without parsing; judging them is left to
// EditSoilBarOK.
std::vector<TSoilBarRowEdit> TfrmEditSoilBar::Rows() const
{
  std::vector<TSoilBarRowEdit> rows;
  const TSoilBar *bar = m_test.SoilBar();
  for (int row = HeadingRows; bar && row < m_grSoilBar->rowCount(); ++row) {
    const TClassificationLayer *layer = bar->Get(row - HeadingRows);
    TSoilBarRowEdit edit;
    edit.Top = m_grSoilBar->item(row, colTop)->text();
    edit.Thickness = m_grSoilBar->item(row, colThickness)->text();
    // The cast holds because the constructor puts a QComboBox into this column for each layer row
    // it adds.
    const auto *soil = static_cast<QComboBox *>(m_grSoilBar->cellWidget(row, colSoil));
    edit.SoilNumber = soil->currentData().toInt();
    if (edit.SoilNumber < 0)
      edit.SoilNumber = layer ? layer->NrKlasy : -1;
    // The loop follows the parameters that the layer has, not the grid's columns, so a column that
    // does not apply to this layer adds no entry.
    for (int p = 0; layer && p < layer->SoilParameters().Count(); ++p) {
      const int id = layer->SoilParameters().Get(p)->ID;
      const int column = ParameterColumn(id);
      if (column < 0 || !m_grSoilBar->item(row, column))
        continue;
      edit.Parameters.push_back({id, m_grSoilBar->item(row, column)->checkState() == Qt::Checked,
                                 m_grSoilBar->item(row, column + 1)->text()});
    }
    rows.push_back(edit);
  }
  return rows;
}

void TfrmEditSoilBar::btnOKClick()
{
  TSoilEditSwitches switches;
  switches.ChannelUpdate = m_cbUpdate->isChecked();
  switches.SaveSettings = m_cbRemember->isChecked();
  const std::vector<TSoilBarRowEdit> rows = Rows();
  // An empty text means the edit was accepted; any other text keeps the dialog open with the
  // user's input still in the grid.
  const QString refusal = EditSoilBarOK(m_test, rows, switches);
  if (refusal.isEmpty()) {
    accept();
    return;
  }
  // The depth question was already asked; the checks of the rows are told here.
  if (!refusal.startsWith(QLatin1String("Depth of test")))
    ui::showMessage(refusal);
  int row = int(rows.size()); // the last row for the depth question
  const QStringList words = refusal.split(QLatin1Char(' '));
  if (words.size() > 2 && words.at(0) == QLatin1String("Error"))
    row = words.at(3).chopped(words.at(3).endsWith(QLatin1Char('.')) ? 1 : 0).toInt();
  const int column = refusal.contains(QLatin1String("Thickness cannot")) ? colThickness : colTop;
  // The row counts layers from 1 while the grid counts from 0 and starts with the headings: layer
  // 2 is grid row 3 + 2 - 1 = 4.
  m_grSoilBar->setCurrentCell(HeadingRows + row - 1, column);
}

bool EditSoilBar(TDaneSondowania *test, QWidget *parent)
{
  if (!test)
    return false;
  TfrmEditSoilBar dialog(*test, parent);
  return dialog.exec() == QDialog::Accepted;
}
