/*
 * Shows the rows of a hole import in a grid and carries the ticks between the grid and those rows.
 * The rows own the state: showTicks copies it to the check boxes, readTicks copies it back, and
 * the two search buttons and OK call readTicks before they let the import work on the rows. The
 * grid is laid out once in the constructor, and from then on row r of the grid stands for row r of
 * the import.
 */
#include "BrevandImportForm.h"

#include "FormWidgets.h"

#include "BrevandHoleImport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Last of the six columns; the five before it hold text.
constexpr int ImportColumn = 5;

} // namespace

TfrmImportBrevand::TfrmImportBrevand(TBrevandHoleImport &holeImport, QWidget *parent)
    : QDialog(parent), m_import(holeImport)
{
  setObjectName(QStringLiteral("frmImportBrevand"));
  setWindowTitle(QStringLiteral("Import hole from Brevand"));
  auto *layout = new QVBoxLayout(this);
  m_headers = new QTableWidget(this);
  m_headers->setObjectName(QStringLiteral("grHeaders"));
  m_headers->setColumnCount(6);
  m_headers->setHorizontalHeaderLabels({QString(), QStringLiteral("Field desription"), QStringLiteral("Unit"),
                                        QStringLiteral("Brevand hole value"),
                                        QStringLiteral("CPT test value"),
                                        QStringLiteral("Import/overwrite to CPT test")});
  m_headers->verticalHeader()->hide();
  // Stops typing into the cells. The check boxes still react to clicks, since those depend on the
  // item flags.
  m_headers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const std::vector<TBrevandHeaderRow> &rows = m_import.Rows();
  m_headers->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    const TBrevandHeaderRow &row = rows[size_t(r)];
    const QString cells[] = {QString(), row.Description(), row.Unit(), row.HoleValue(), row.TestValue()};
    for (int c = 0; c < 5; ++c)
      m_headers->setItem(r, c, new QTableWidgetItem(cells[c]));
    auto *tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    m_headers->setItem(r, ImportColumn, tick);
  }
  // Needs the tick items in place, because showTicks uses them without a null check.
  showTicks();
  m_headers->resizeColumnsToContents();
  layout->addWidget(m_headers);

  auto *buttons = new QHBoxLayout;
  m_searchEmpty =
      formui::Button(this, QStringLiteral("btnSearchEmpty"), QStringLiteral("Search for CPT empty values"));
  m_selectCoordinates =
      formui::Button(this, QStringLiteral("btnSelectCoordinates"), QStringLiteral("Select coordinates"));
  // The user's ticks go into the rows first; otherwise showTicks would overwrite them with the
  // older state of the rows.
  connect(m_searchEmpty, &QPushButton::clicked, this, [this] {
    readTicks();
    m_import.SearchEmptyValues();
    showTicks();
  });
  connect(m_selectCoordinates, &QPushButton::clicked, this, [this] {
    readTicks();
    m_import.SelectCoordinates();
    showTicks();
  });
  buttons->addWidget(m_searchEmpty);
  buttons->addWidget(m_selectCoordinates);
  QHBoxLayout *okRow = formui::OkCancelRow(this, [this] { Confirm(); });
  buttons->addLayout(okRow);
  layout->addLayout(buttons);
  // The button is made inside OkCancelRow and found by its object name; under another name m_ok
  // would stay null.
  m_ok = findChild<QPushButton *>(QStringLiteral("btnOK"));
  resize(720, 420);
}

void TfrmImportBrevand::showTicks()
{
  const std::vector<TBrevandHeaderRow> &rows = m_import.Rows();
  for (int r = 0; r < int(rows.size()); ++r)
    m_headers->item(r, ImportColumn)->setCheckState(rows[size_t(r)].Import ? Qt::Checked : Qt::Unchecked);
}

void TfrmImportBrevand::readTicks()
{
  std::vector<TBrevandHeaderRow> &rows = m_import.Rows();
  for (int r = 0; r < int(rows.size()); ++r)
    rows[size_t(r)].Import = m_headers->item(r, ImportColumn)->checkState() == Qt::Checked;
}

void TfrmImportBrevand::Confirm()
{
  readTicks();
  // When Execute refuses, the ticks are already in the rows, and the user can change them and
  // press OK again.
  if (m_import.Execute())
    accept();
}

bool ShowImportBrevandForm(TBrevandHoleImport &holeImport, QWidget *parent)
{
  TfrmImportBrevand form(holeImport, parent);
  return form.exec() == QDialog::Accepted;
}
