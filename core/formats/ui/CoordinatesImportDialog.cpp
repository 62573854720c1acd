/*
 * Lets the user pair the columns of a loaded coordinates table with test number, X, Y and Z, then
 * runs the import over a list of files and shows how each one fared. LoadCoordinates fills the
 * upper grid and the column lists, LoadFiles fills the lower grid, and btnExecuteClick reads the
 * lists and hands both sets of data to RunCoordinatesImport. The two loads can come in either
 * order and be repeated before a run. Row r of grFiles stands for m_rows[r], and the results are
 * written back by that index.
 */
#include "CoordinatesImportDialog.h"

#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The single entry makes index 0 current from the start, so a list reads as 0 until a table has
// been loaded.
QComboBox *columnList(QWidget *parent, const char *name)
{
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItem(QStringLiteral("Ignore"));
  return box;
}
} // namespace

TfrmImportCoordinates::TfrmImportCoordinates(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmImportCoordinates"));
  setWindowTitle(QStringLiteral("Import coordinates"));
  auto *layout = new QVBoxLayout(this);
  auto *execute = new QPushButton(QStringLiteral("Execute"), this);
  execute->setObjectName(QStringLiteral("btnExecute"));
  layout->addWidget(execute, 0, Qt::AlignLeft);
  auto *body = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  auto *lists = new QFormLayout;
  cbTestName = columnList(this, "cbTestName");
  cbXCoord = columnList(this, "cbXCoord");
  cbYCoord = columnList(this, "cbYCoord");
  cbZCoord = columnList(this, "cbZCoord");
  cbWaterLevel = columnList(this, "cbWaterLevel");
  lists->addRow(QStringLiteral("Test number:"), cbTestName);
  lists->addRow(QStringLiteral("X coordinate:"), cbXCoord);
  lists->addRow(QStringLiteral("Y coordinate:"), cbYCoord);
  lists->addRow(QStringLiteral("Z coordinate:"), cbZCoord);
  lists->addRow(QStringLiteral("Water level:"), cbWaterLevel);
  left->addLayout(lists);
  cbWaterLevelRemove = new QCheckBox(QStringLiteral("Water level \"0\" set to none"), this);
  cbWaterLevelRemove->setObjectName(QStringLiteral("cbWaterLevelRemove"));
  left->addWidget(cbWaterLevelRemove);
  auto *loadCoordinates = new QPushButton(QStringLiteral("Load coordinates file"), this);
  loadCoordinates->setObjectName(QStringLiteral("btnLoadCoordinates"));
  left->addWidget(loadCoordinates);
  left->addStretch();
  body->addLayout(left);
  auto *right = new QVBoxLayout;
  grCoordinates = new QTableWidget(this);
  grCoordinates->setObjectName(QStringLiteral("grCoordinates"));
  grCoordinates->setEditTriggers(QAbstractItemView::NoEditTriggers);
  right->addWidget(grCoordinates);
  grFiles = new QTableWidget(0, 4, this);
  grFiles->setObjectName(QStringLiteral("grFiles"));
  grFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grFiles->verticalHeader()->hide();
  grFiles->setColumnWidth(1, 448);
  grFiles->setColumnWidth(2, 128);
  grFiles->setColumnWidth(3, 64);
  right->addWidget(grFiles);
  auto *loadFiles = new QPushButton(QStringLiteral("Load CPT files"), this);
  loadFiles->setObjectName(QStringLiteral("btnLoadFiles"));
  right->addWidget(loadFiles, 0, Qt::AlignLeft);
  // The stretch of 1 gives spare width to the two grids, while the lists on the left keep the
  // width they need.
  body->addLayout(right, 1);
  layout->addLayout(body);

  connect(execute, &QPushButton::clicked, this, [this] { btnExecuteClick(); });
  connect(loadCoordinates, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Load coordinates file"),
                                                      QString(), QStringLiteral("Excel files (*.xls)"));
    // A cancelled file dialog returns an empty name, which leaves the present table as it is.
    if (!file.isEmpty())
      LoadCoordinates(file);
  });
  connect(loadFiles, &QPushButton::clicked, this, [this] {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Load CPT files"), QString(),
                                      QStringLiteral("Pentara files (*.cpd);;Geotech files  (*.cpt)"));
    if (!files.isEmpty())
      LoadFiles(files);
  });
  resize(900, 600);
}

bool TfrmImportCoordinates::LoadCoordinates(const QString &fileName)
{
  QString message;
  TCoordinatesTable table;
  // The workbook is read into a local table, so a failed load shows the message and leaves
  // m_table, the grid and the chosen columns from an earlier load untouched.
  if (!LoadCoordinatesWorkbook(fileName, table, &message)) {
    ui::showError(message);
    return false;
  }
  m_table = table;
  grCoordinates->clear();
  // Grid column 0 holds the row number, so table columns start at 1 and the same c serves both the
  // grid and Cell(r, c). Three named columns give a grid of four.
  grCoordinates->setColumnCount(int(m_table.ColumnNames.size()) + 1);
  grCoordinates->setRowCount(int(m_table.Rows.size()));
  grCoordinates->setHorizontalHeaderLabels(QStringList{QString()} + m_table.ColumnNames);
  grCoordinates->verticalHeader()->hide();
  for (int r = 0; r < int(m_table.Rows.size()); ++r) {
    grCoordinates->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    for (int c = 1; c <= int(m_table.ColumnNames.size()); ++c)
      grCoordinates->setItem(r, c, new QTableWidgetItem(m_table.Cell(r, c)));
  }
  const QStringList items = CoordinateColumnItems(m_table);
  QComboBox *lists[] = {cbTestName, cbXCoord, cbYCoord, cbZCoord};
  for (int i = 0; i < 4; ++i) {
    lists[i]->clear();
    for (int column = 0; column < items.size(); ++column)
      lists[i]->addItem(items[column], column);
    // Preselects the columns in the order test number, X, Y, Z, falling back to index 0 when the
    // table is too narrow. With four items the first three lists get 1, 2 and 3, and Z gets 0
    // because 4 < 4 fails.
    lists[i]->setCurrentIndex(i + 1 < items.size() ? i + 1 : 0);
  }
  return true;
}

void TfrmImportCoordinates::LoadFiles(const QStringList &fileNames)
{
  // A new choice replaces the earlier list rather than adding to it, which keeps m_rows and the
  // grid the same length and in the same order.
  m_rows.clear();
  grFiles->setRowCount(int(fileNames.size()));
  for (int r = 0; r < fileNames.size(); ++r) {
    m_rows.push_back({fileNames[r]});
    grFiles->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    grFiles->setItem(r, 1, new QTableWidgetItem(fileNames[r]));
    // The cells for test number and result are created empty here because btnExecuteClick calls
    // setText on them, and item() returns null for a cell that was never set.
    grFiles->setItem(r, 2, new QTableWidgetItem);
    grFiles->setItem(r, 3, new QTableWidgetItem);
  }
}

void TfrmImportCoordinates::btnExecuteClick()
{
  TCoordinatesColumns columns;
  // The position in the list is itself the column number passed on. currentIndex() is -1 when
  // nothing is selected, and max turns that into 0, the same as the first entry.
  columns.TestName = std::max(0, cbTestName->currentIndex());
  columns.X = std::max(0, cbXCoord->currentIndex());
  columns.Y = std::max(0, cbYCoord->currentIndex());
  columns.Z = std::max(0, cbZCoord->currentIndex());
  columns.WaterLevelRemove = cbWaterLevelRemove->isChecked();
  // Only the outcome fields are emptied. The file names stay, so the same list can be run again
  // with other columns without showing results of the previous run.
  for (TCoordinatesFileRow &row : m_rows) {
    row.TestNumber.clear();
    row.Result.clear();
    row.Error.clear();
  }
  RunCoordinatesImport(m_rows, m_table, columns);
  for (int r = 0; r < int(m_rows.size()); ++r) {
    const TCoordinatesFileRow &row = m_rows[size_t(r)];
    grFiles->item(r, 2)->setText(row.TestNumber);
    QTableWidgetItem *result = grFiles->item(r, 3);
    result->setText(row.Result);
    // Anything but the exact text "OK" turns the cell red, an empty result included; the row's
    // error text goes into the tooltip.
    result->setBackground(row.Result == QLatin1String("OK") ? Qt::green : Qt::red);
    result->setToolTip(row.Error);
  }
}

void ShowImportCoordinates(QWidget *parent)
{
  // The dialog lives on the stack and exec() blocks until it is closed, so the loaded table and
  // file list are gone afterwards and each call starts empty.
  TfrmImportCoordinates dialog(parent);
  dialog.exec();
}
