/*
 * Edits the pore pressure points and water levels of one test in grids that keep the user's
 * entries as text until OK. The pore pressure dialog links each row to a model record, since
 * deleting a row leaves the record in place; OK reads the rows, deletes the records without a row
 * and then saves. The water level dialog keeps the origin of a row in its first cell instead. When
 * a save is refused, both show the message and stay open for a correction.
 */
#include "GroundwaterDialogs.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DialogSupport.h"
#include "Dissipation.h"
#include "GlobalObjects.h"
#include "GridColumns.h"
#include "TestSideRecords.h"
#include "UserInteraction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{
constexpr double kFoot = 0.3048;

// Takes a decimal comma as well as a point, so "1,5" gives 1.5. Two separators, as in "1,234.5",
// become "1.234.5" and give NaN, as does empty text.
double Parse(const QString &text)
{
  bool ok = false;
  const double value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok ? value : NAN;
}

// Without a configuration the depths are in metres.
bool DepthsInFeet()
{
  return GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
}

QString DepthLabel(const TDaneSondowania &test, bool feet)
{
  return (test.DepthStyle == dsDepth ? QStringLiteral("Depth") : QStringLiteral("Length")) +
         (feet ? QStringLiteral(" [ft]") : QStringLiteral(" [m]"));
}

// The flags are set outright, so the cell can be neither selected nor typed into. With editable
// false the box still shows its state, but a click does not change it.
QTableWidgetItem *Checkable(bool checked, bool editable)
{
  auto *item = new QTableWidgetItem;
  item->setFlags(editable ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}
} // namespace

// Add value ---------------------------------------------------------------------------------------

TfrmAddValue::TfrmAddValue(const QString &caption, const QString &depthLabel, const QString &valueLabel,
                           std::vector<double> taken, bool depthsInFeet, QWidget *parent)
    : QDialog(parent), m_taken(std::move(taken)), m_feet(depthsInFeet)
{
  setObjectName(QStringLiteral("frmAddValue"));
  setWindowTitle(caption);
  auto *layout = new QVBoxLayout(this);
  dataops::ui::AddDepthValueFields(this, layout, depthLabel, valueLabel, m_depth, m_value);
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  // Looks the button up by object name, so it has to follow AddOkCancel.
  findChild<QPushButton *>(QStringLiteral("CancelBtn"))->setText(QStringLiteral("&Close"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Converts from the display unit: 10 ft gives 3.048 m. NaN passes through the multiplication, so
// btnOKClick can test the result.
double TfrmAddValue::DepthMetres() const
{
  const double shown = Parse(m_depth->text());
  return m_feet ? shown * kFoot : shown;
}

double TfrmAddValue::EnteredValue() const
{
  return Parse(m_value->text());
}

// A refusal returns without accept(), which leaves the form open with the focus in the depth
// field. Only the depth is checked here, not the value.
void TfrmAddValue::btnOKClick()
{
  const double depth = DepthMetres();
  // A disabled field means the depth is fixed, so neither the number check nor the duplicate check
  // applies.
  if (!m_depth->isEnabled()) {
    accept();
    return;
  }
  if (std::isnan(depth)) {
    m_depth->setFocus();
    return;
  }
  // Depths are compared in metres with a tolerance, since the conversion from feet rounds and
  // exact equality could miss a match. The message goes back to the unit typed: 3.048 m is
  // reported as 10.00 in feet.
  for (double taken : m_taken)
    if (std::abs(taken - depth) < 1e-9) {
      ::ui::showMessage(QStringLiteral("Value assigned to depth %1 already exists")
                            .arg(QString::number(m_feet ? depth / kFoot : depth, 'f', 2)));
      m_depth->setFocus();
      return;
    }
  accept();
}

// In situ pore pressure ------------------------------------------------------------------------

TEditDissipDlg::TEditDissipDlg(TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_test(test), m_model(test), m_feet(DepthsInFeet())
{
  setObjectName(QStringLiteral("EditDissipDlg"));
  setWindowTitle(QStringLiteral("In situ pore pressure Uo"));
  auto *layout = new QVBoxLayout(this);
  m_grid = new QTableWidget(0, 5, this);
  m_grid->setObjectName(QStringLiteral("XStrGrid1"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("No"),
                                     m_feet ? QStringLiteral("Depth [ft]") : QStringLiteral("Depth [m]"),
                                     QStringLiteral("Uo [%1]").arg(test.ChannelUnit(16, udShort)),
                                     QStringLiteral("Use for calculation"), QStringLiteral("Print")});
  m_grid->verticalHeader()->hide();
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(m_grid);
  const std::vector<TDissipationRow> rows = m_model.Rows(m_feet);
  for (int i = 0; i < int(rows.size()); ++i) {
    // Row i starts out linked to record i. AppendRow creates the cells, so it must come before the
    // texts are set.
    AppendRow(i);
    m_grid->item(i, 1)->setText(rows[size_t(i)].Depth);
    m_grid->item(i, 2)->setText(rows[size_t(i)].U0);
    m_grid->item(i, 3)->setCheckState(rows[size_t(i)].UseForCalculations ? Qt::Checked : Qt::Unchecked);
    m_grid->item(i, 4)->setCheckState(rows[size_t(i)].Printed ? Qt::Checked : Qt::Unchecked);
  }
  ShowAllColumns(m_grid);
  auto *buttons = new QHBoxLayout;
  auto *add = new QPushButton(QStringLiteral("Add test"), this);
  add->setObjectName(QStringLiteral("btnAdd"));
  m_edit = new QPushButton(QStringLiteral("Edit test"), this);
  m_edit->setObjectName(QStringLiteral("btnEdit"));
  m_delete = new QPushButton(QStringLiteral("Delete test"), this);
  m_delete->setObjectName(QStringLiteral("btnDelete"));
  buttons->addWidget(add);
  buttons->addWidget(m_edit);
  buttons->addWidget(m_delete);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(m_edit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("OKBtn"));
  // The doubled ampersand shows as one; a single one would mark a shortcut key.
  ok->setText(QStringLiteral("Save && Exit"));
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] { RowSelected(); });
  m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    QMenu *menu = ContextMenuAt(pos);
    menu->exec(m_grid->viewport()->mapToGlobal(pos));
    // The dialog owns the menu, so without this each right click would leave another menu alive
    // until the dialog is destroyed.
    menu->deleteLater();
  });
  if (m_grid->rowCount() > 0)
    m_grid->selectRow(m_grid->rowCount() - 1);
  // An empty grid emits no selection change, so the buttons get their first state from this direct
  // call.
  RowSelected();
}

QMenu *TEditDissipDlg::ContextMenuAt(QPoint pos)
{
  // The row under the mouse is the one "Edit" and "Delete" act on.
  if (const int row = m_grid->rowAt(pos.y()); row >= 0)
    m_grid->selectRow(row);
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pmTests"));
  QAction *edit = menu->addAction(QStringLiteral("Edit"), this, [this] { btnEditClick(); });
  QAction *remove = menu->addAction(QStringLiteral("Delete"), this, [this] { btnDeleteClick(); });
  menu->addAction(QStringLiteral("Add"), this, [this] { btnAddClick(); });
  // Selecting the row above has already run RowSelected through the signal, so the buttons reflect
  // the row under the mouse.
  edit->setEnabled(m_edit->isEnabled());
  remove->setEnabled(m_delete->isEnabled());
  return menu;
}

// Adds the grid row and its link in m_records together: the other methods index m_records by row,
// so both must keep the same length. The depth and value texts stay empty for the caller to fill.
void TEditDissipDlg::AppendRow(int record)
{
  const bool fromFile = m_model.Record(record).FromFile;
  const int row = m_grid->rowCount();
  m_grid->insertRow(row);
  m_records.push_back(record);
  auto *number = new QTableWidgetItem(QString::number(row + 1));
  number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  m_grid->setItem(row, 0, number);
  // A record from the file has a fixed depth but a Print box that can be changed; for a point
  // added by hand it is the other way round. The value cell keeps the default flags and can be
  // edited in both cases.
  auto *depth = new QTableWidgetItem;
  depth->setFlags(fromFile ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                           : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  m_grid->setItem(row, 1, depth);
  m_grid->setItem(row, 2, new QTableWidgetItem);
  m_grid->setItem(row, 3, Checkable(m_model.Record(record).UseForCalculations, true));
  m_grid->setItem(row, 4, Checkable(m_model.Record(record).Printed, fromFile));
  if (fromFile)
    for (int column = 0; column < 5; ++column)
      m_grid->item(row, column)->setBackground(QColor(0xCC, 0xFF, 0xCC));
}

void TEditDissipDlg::RowSelected()
{
  const int row = m_grid->currentRow();
  // The current row can outlast the selection, so both are tested.
  const bool any = row >= 0 && row < m_grid->rowCount() && !m_grid->selectedItems().isEmpty();
  m_edit->setEnabled(any);
  // The && also keeps m_records from being indexed with -1 when there is no current row.
  m_delete->setEnabled(any && !m_model.Record(m_records[size_t(row)]).FromFile);
}

// Reads the grid, not the model, so depths edited but not yet saved count too. Pass -1 to leave no
// row out, or the row being edited so that it can keep its own depth. A text that is no number
// enters as NaN, which matches nothing in the duplicate check.
std::vector<double> TEditDissipDlg::DepthsExcept(int except) const
{
  std::vector<double> depths;
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (row != except) {
      const double shown = Parse(m_grid->item(row, 1)->text());
      depths.push_back(m_feet ? shown * kFoot : shown);
    }
  return depths;
}

void TEditDissipDlg::btnAddClick()
{
  TfrmAddValue form(QStringLiteral("Add value"), DepthLabel(m_test, m_feet),
                    QStringLiteral("Value [%1]:").arg(m_test.ChannelUnit(16, udShort)), DepthsExcept(-1),
                    m_feet, this);
  if (form.exec() != QDialog::Accepted)
    return;
  // The model takes metres, and the new record is taken to be its last one, Count() - 1.
  m_model.AddPoint(form.DepthMetres(), form.EnteredValue());
  AppendRow(m_model.Count() - 1);
  const int row = m_grid->rowCount() - 1;
  const double depth = form.DepthMetres();
  // In feet, 3.048 m is written as 10.000. This text, not the number given to AddPoint, is what
  // Rows() reads when saving.
  m_grid->item(row, 1)->setText(QString::number(m_feet ? depth / kFoot : depth, 'f', 3));
  m_grid->item(row, 2)->setText(form.Value()->text());
  m_grid->selectRow(row);
}

// Changes only the grid; the new texts reach the model in OKBtnClick.
void TEditDissipDlg::btnEditClick()
{
  const int row = m_grid->currentRow();
  if (row < 0 || row >= m_grid->rowCount())
    return;
  const bool fromFile = m_model.Record(m_records[size_t(row)]).FromFile;
  TfrmAddValue form(QStringLiteral("Edit value"), DepthLabel(m_test, m_feet),
                    QStringLiteral("Value [%1]:").arg(m_test.ChannelUnit(16, udShort)), DepthsExcept(row),
                    m_feet, this);
  form.Depth()->setText(m_grid->item(row, 1)->text());
  form.Value()->setText(m_grid->item(row, 2)->text());
  // This also makes the form's btnOKClick skip its depth checks.
  form.Depth()->setEnabled(!fromFile);
  if (form.exec() != QDialog::Accepted)
    return;
  m_grid->item(row, 2)->setText(form.Value()->text());
  if (!fromFile)
    m_grid->item(row, 1)->setText(form.Depth()->text());
}

void TEditDissipDlg::btnDeleteClick()
{
  const int row = m_grid->currentRow();
  if (row < 0 || row >= m_grid->rowCount() || m_model.Record(m_records[size_t(row)]).FromFile)
    return;
  // The model's records stay in place; the row and its link go, so later rows keep theirs.
  m_grid->removeRow(row);
  // The link has to go with the row, or every later row would point at the record of its
  // predecessor.
  m_records.erase(m_records.begin() + row);
  for (int i = 0; i < m_grid->rowCount(); ++i)
    m_grid->item(i, 0)->setText(QString::number(i + 1));
  if (m_grid->rowCount() > 0)
    m_grid->selectRow(m_grid->rowCount() - 1);
  // Removing the row can emit a selection change while m_records still holds the old link, so the
  // buttons are set again once both agree. This also disables them when the last row is gone.
  RowSelected();
}

// Returns the grid's rows in record order, using m_records to place each one. With four records
// and the links 0, 2 and 3, entry 1 is never marked as kept and three rows come back.
std::vector<TDissipationRow> TEditDissipDlg::Rows() const
{
  std::vector<TDissipationRow> rows(size_t(m_model.Count()));
  std::vector<bool> kept(size_t(m_model.Count()), false);
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    TDissipationRow &entry = rows[size_t(m_records[size_t(row)])];
    entry.Depth = m_grid->item(row, 1)->text();
    entry.U0 = m_grid->item(row, 2)->text();
    entry.UseForCalculations = m_grid->item(row, 3)->checkState() == Qt::Checked;
    entry.Printed = m_grid->item(row, 4)->checkState() == Qt::Checked;
    kept[size_t(m_records[size_t(row)])] = true;
  }
  // Rows of deleted records are dropped in order.
  std::vector<TDissipationRow> result;
  for (size_t i = 0; i < rows.size(); ++i)
    if (kept[i])
      result.push_back(rows[i]);
  return result;
}

void TEditDissipDlg::OKBtnClick()
{
  // The model saves records by position: remove the deleted ones from it first. Grid rows keep
  // the order of their records, so the rows read now match the records left.
  const std::vector<TDissipationRow> rows = Rows();
  std::vector<bool> kept(size_t(m_model.Count()), false);
  for (int record : m_records)
    kept[size_t(record)] = true;
  // Runs from the end so that a deletion does not shift the records still to be tested. With four
  // records and the links {0, 2}, records 3 and 1 go and the old record 2 becomes record 1.
  for (int i = m_model.Count() - 1; i >= 0; --i)
    if (!kept[size_t(i)])
      m_model.Delete(i);
  const QString refusal = m_model.SaveAndExit(m_test, rows, m_feet);
  // Rows now match the model's records one to one.
  m_records.clear();
  // This comes before the refusal is handled, because the dialog then stays open and the next save
  // needs the new numbers: the links {0, 2} have become {0, 1}.
  for (int row = 0; row < m_grid->rowCount(); ++row)
    m_records.push_back(row);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    return;
  }
  accept();
}

// Water levels ------------------------------------------------------------------------------------

TfrmWaterLevels::TfrmWaterLevels(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmWaterLevels"));
  setWindowTitle(QStringLiteral("Additional water levels"));
  auto *layout = new QVBoxLayout(this);
  m_grid = new QTableWidget(0, 3, this);
  m_grid->setObjectName(QStringLiteral("grWaterLevels"));
  m_grid->setHorizontalHeaderLabels(
      {QStringLiteral("Drilled [m]"), QStringLiteral("Stable [m]"), QStringLiteral("Description")});
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(m_grid);
  // A NaN level shows as an empty cell.
  const auto depth = [](double v) { return std::isnan(v) ? QString() : QString::number(v, 'f', 2); };
  for (int i = 0; i < test.WaterLevels.Count(); ++i) {
    const TWaterLevel *level = test.WaterLevels.Get(i);
    m_grid->insertRow(i);
    auto *drilled = new QTableWidgetItem(depth(level->Drilled));
    // The level's index in the test travels with the row, so it stays right when rows above are
    // removed.
    drilled->setData(Qt::UserRole, i);
    m_grid->setItem(i, 0, drilled);
    m_grid->setItem(i, 1, new QTableWidgetItem(depth(level->Stable)));
    m_grid->setItem(i, 2, new QTableWidgetItem(level->Description));
  }
  ShowAllColumns(m_grid);
  auto *buttons = new QHBoxLayout;
  auto *add = new QPushButton(QStringLiteral("Add new"), this);
  add->setObjectName(QStringLiteral("btnAdd"));
  auto *remove = new QPushButton(QStringLiteral("Delete selected"), this);
  remove->setObjectName(QStringLiteral("btnDelete"));
  buttons->addWidget(add);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(remove, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmWaterLevels::btnAddClick()
{
  const int row = m_grid->rowCount();
  m_grid->insertRow(row);
  auto *drilled = new QTableWidgetItem;
  // -1 marks a row that has no level in the test behind it.
  drilled->setData(Qt::UserRole, -1);
  m_grid->setItem(row, 0, drilled);
  m_grid->setItem(row, 1, new QTableWidgetItem);
  m_grid->setItem(row, 2, new QTableWidgetItem);
}

void TfrmWaterLevels::btnDeleteClick()
{
  if (const int row = m_grid->currentRow(); row >= 0)
    m_grid->removeRow(row);
}

// Passes the cells on as text and leaves judging them to WaterLevelsDialogOK, which answers with
// an empty string or a message.
void TfrmWaterLevels::btnOKClick()
{
  std::vector<TWaterLevelRow> rows;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    const auto text = [&](int column) {
      return m_grid->item(row, column) ? m_grid->item(row, column)->text() : QString();
    };
    TWaterLevelRow entry;
    entry.Drilled = text(0);
    entry.Stable = text(1);
    entry.Description = text(2);
    entry.Source = m_grid->item(row, 0) ? m_grid->item(row, 0)->data(Qt::UserRole).toInt() : -1;
    rows.push_back(entry);
  }
  const QString refusal = WaterLevelsDialogOK(m_test, rows);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    bool ok = false;
    // Reads the fourth word of the message as a row number counted from 1: a 3 there selects grid
    // row 2. If the word is no number, the selection stays as it was.
    const int row = refusal.section(QLatin1Char(' '), 3, 3).toInt(&ok);
    if (ok)
      m_grid->selectRow(row - 1);
    return;
  }
  accept();
}

// The dialog keeps a reference to the test, so the test must live until exec() returns.
bool ShowInSituPorePressure(TDaneSondowania &test, QWidget *parent)
{
  TEditDissipDlg dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditWaterLevels(TDaneSondowania &test, QWidget *parent)
{
  TfrmWaterLevels dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}
