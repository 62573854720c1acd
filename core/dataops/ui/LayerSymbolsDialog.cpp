/*
 * Lets the user edit a list of layer symbols in a table and export it to Excel. The constructor
 * copies the shortcut and name of each symbol into cells, and from then on the table alone holds
 * the edits. Rows() reads them back as plain data for sorting, exporting and the check on OK. The
 * caller's list is written only by btnOKClick, once LayerSymbolsOK raises no objection, so Cancel
 * leaves it as it was.
 */
#include "LayerSymbolsDialog.h"

#include "DialogFileChooser.h"

#include "DictionaryValues.h"
#include "UserInteraction.h"
#include "XlsWorkbook.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

TfrmLayerSymbols::TfrmLayerSymbols(TLayerSymbols &list, const QString &caption, QWidget *parent)
    : QDialog(parent), m_list(list)
{
  setObjectName(QStringLiteral("frmLayerSymbols"));
  setWindowTitle(caption);
  m_grSymbols = new QTableWidget(0, 3, this);
  m_grSymbols->setObjectName(QStringLiteral("grSymbols"));
  m_grSymbols->setHorizontalHeaderLabels({QString(), QStringLiteral("Shortcut"), QStringLiteral("Name")});
  m_grSymbols->verticalHeader()->setVisible(false);
  m_grSymbols->horizontalHeader()->setStretchLastSection(true);
  m_grSymbols->setColumnWidth(colMark, 16);
  m_grSymbols->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int i = 0; i < list.Count(); ++i) {
    insertEmpty(i);
    m_grSymbols->item(i, colShortcut)->setText(list.Get(i)->Symbol);
    m_grSymbols->item(i, colName)->setText(list.Get(i)->Description);
  }
  // Key presses reach eventFilter before the table handles them, which lets it grow or shrink the
  // table at the last row.
  m_grSymbols->installEventFilter(this);

  const auto button = [this](const char *name, const QString &text) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  QPushButton *append = button("btnAppend", QStringLiteral("Append row"));
  QPushButton *before = button("btnInsertBefore", QStringLiteral("Insert row before selection"));
  QPushButton *after = button("btnInsertAfter", QStringLiteral("Insert row after selection"));
  QPushButton *remove = button("btnDelete", QStringLiteral("Delete selected row"));
  QPushButton *sort = button("btnSort", QStringLiteral("Sort"));
  QPushButton *excel = button("btnExcel", QStringLiteral("Export table to Excel"));
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  auto *side = new QVBoxLayout;
  for (QPushButton *b : {append, before, after, remove, sort, excel})
    side->addWidget(b);
  side->addStretch();
  auto *top = new QHBoxLayout;
  top->addWidget(m_grSymbols, 1);
  top->addLayout(side);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(box);
  resize(560, 420);

  connect(append, &QPushButton::clicked, this, [this] { AppendRow(); });
  connect(before, &QPushButton::clicked, this, [this] { InsertRow(false); });
  connect(after, &QPushButton::clicked, this, [this] { InsertRow(true); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteSelectedRows(); });
  connect(sort, &QPushButton::clicked, this, [this] { SortRows(); });
  connect(excel, &QPushButton::clicked, this, [this] { ExportToExcel(); });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Gives the new row an item in all three columns. Rows(), SortRows() and eventFilter() dereference
// item() without a null check, so a row has to be made here and not by a bare insertRow.
void TfrmLayerSymbols::insertEmpty(int row)
{
  m_grSymbols->insertRow(row);
  auto *mark = new QTableWidgetItem;
  // Without ItemIsEditable the mark cell can be selected but not typed into.
  mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  m_grSymbols->setItem(row, colMark, mark);
  m_grSymbols->setItem(row, colShortcut, new QTableWidgetItem);
  m_grSymbols->setItem(row, colName, new QTableWidgetItem);
}

std::vector<TSymbolRow> TfrmLayerSymbols::Rows() const
{
  std::vector<TSymbolRow> rows;
  for (int r = 0; r < m_grSymbols->rowCount(); ++r)
    rows.push_back({m_grSymbols->item(r, colShortcut)->text(), m_grSymbols->item(r, colName)->text()});
  return rows;
}

void TfrmLayerSymbols::AppendRow()
{
  insertEmpty(m_grSymbols->rowCount());
  m_grSymbols->setCurrentCell(m_grSymbols->rowCount() - 1, colShortcut);
}

// With no current row currentRow() is -1 and is taken as 0; the upper limit keeps the index valid
// in an empty table. With 3 rows and row 2 current, inserting after gives row 3, the new end.
void TfrmLayerSymbols::InsertRow(bool after)
{
  const int current = std::max(0, m_grSymbols->currentRow());
  const int row = std::min(m_grSymbols->rowCount(), after ? current + 1 : current);
  insertEmpty(row);
  m_grSymbols->setCurrentCell(row, colShortcut);
}

// Selection is by rows, so a selected row turns up once per column; the set reduces this to one
// number. Without a selection the current row is removed.
void TfrmLayerSymbols::DeleteSelectedRows()
{
  std::set<int> rows;
  for (const QModelIndex &index : m_grSymbols->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  if (rows.empty() && m_grSymbols->currentRow() >= 0)
    rows.insert(m_grSymbols->currentRow());
  // Goes from the highest row down, because a removal shifts the rows below it. For rows 1 and 3,
  // removing 3 first leaves 1 where it was.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    m_grSymbols->removeRow(*it);
}

// Sorts a copy and writes the texts back into the existing items. The comparison goes by character
// code, so "B" comes before "a"; rows with equal shortcuts keep their order.
void TfrmLayerSymbols::SortRows()
{
  std::vector<TSymbolRow> rows = Rows();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TSymbolRow &a, const TSymbolRow &b) { return a.Shortcut < b.Shortcut; });
  for (int r = 0; r < int(rows.size()); ++r) {
    m_grSymbols->item(r, colShortcut)->setText(rows[size_t(r)].Shortcut);
    m_grSymbols->item(r, colName)->setText(rows[size_t(r)].Name);
  }
}

// At the last row, Down adds a row once the shortcut is filled in, and Up takes away a row whose
// shortcut is empty, unless it is the only one. Returning true swallows the key, so the table does
// not move the cursor a second time.
bool TfrmLayerSymbols::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_grSymbols && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    const int last = m_grSymbols->rowCount() - 1;
    if (last >= 0 && m_grSymbols->currentRow() == last) {
      const bool empty = m_grSymbols->item(last, colShortcut)->text().isEmpty();
      if (key == Qt::Key_Down && !empty) {
        AppendRow();
        return true;
      }
      if (key == Qt::Key_Up && empty && last > 0) {
        m_grSymbols->removeRow(last);
        m_grSymbols->setCurrentCell(last - 1, colShortcut);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TfrmLayerSymbols::ExportToExcel()
{
  TDialogFileRequest request;
  request.DialogName = QStringLiteral("SaveDialogExcel");
  request.Caption = QStringLiteral("Export table to Excel");
  request.Filter = QStringLiteral("Excel files (*.xls)");
  request.Save = true;
  QString file = ChooseDialogFile(request, this);
  if (file.isEmpty())
    return false;
  if (!file.contains(QLatin1Char('.')))
    file += QStringLiteral(".xls");
  return ExportToExcel(file);
}

// Exports what the table shows, including edits not yet confirmed with OK. Headings take sheet row
// 0, so table row r lands in sheet row r + 1.
bool TfrmLayerSymbols::ExportToExcel(const QString &fileName)
{
  xls::Workbook book;
  xls::Sheet &sheet = book.addSheet(windowTitle().isEmpty() ? QStringLiteral("Symbols") : windowTitle());
  sheet.setText(0, 0, QStringLiteral("Shortcut"));
  sheet.setText(0, 1, QStringLiteral("Name"));
  const std::vector<TSymbolRow> rows = Rows();
  for (int r = 0; r < int(rows.size()); ++r) {
    sheet.setText(r + 1, 0, rows[size_t(r)].Shortcut);
    sheet.setText(r + 1, 1, rows[size_t(r)].Name);
  }
  QString error;
  if (!book.saveToFile(fileName, &error)) {
    ui::showError(QStringLiteral("Cannot write file %1.").arg(fileName) +
                  (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    return false;
  }
  return true;
}

void TfrmLayerSymbols::btnOKClick()
{
  const std::vector<TSymbolRow> rows = Rows();
  const QString refusal = LayerSymbolsOK(rows);
  if (refusal.isEmpty()) {
    ApplyLayerSymbols(m_list, rows);
    accept();
    return;
  }
  ui::showMessage(refusal);
  // Takes the number after "Row " in the message, which counts from 1: a text ending in "Row 3"
  // selects table row 2. Without such a number toInt() gives 0, row becomes -1 and the selection
  // stays.
  const int row = refusal.section(QStringLiteral("Row "), 1).toInt() - 1;
  if (row >= 0)
    m_grSymbols->selectRow(row);
}

bool EditLayerSymbols(TLayerSymbols &list, const QString &caption, QWidget *parent)
{
  TfrmLayerSymbols dialog(list, caption, parent);
  return dialog.exec() == QDialog::Accepted;
}
