/*
 * Edits channel ranges, grid steps and extra lines as texts in a table model and writes them to
 * the channels when OK is accepted. LoadRow turns a channel's base values into display texts,
 * setData tidies what the user types, and btnOKClick checks all rows before it converts them back.
 * The rows point at the configuration's own channel objects, which must therefore stay in place
 * while the dialog is open. Reset and the horizontal line work differently: they change the
 * configuration or the test at once, so Cancel does not take them back.
 */
#include "ParameterAttributesDialog.h"

#include "GridColumns.h"

#include "LineCells.h"
#include <algorithm>

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// NaN marks a value that is not set and becomes an empty cell, which ReadNumber in turn refuses.
QString Fixed2(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

// A number written with "."; false for anything else.
bool ReadNumber(const QString &text, double &value)
{
  bool ok = false;
  value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(value);
}

} // namespace

// Model -------------------------------------------------------------------------------------------

TRangesModel::TRangesModel(TCPT_CFG &cfg, QObject *parent) : QAbstractTableModel(parent)
{
  // Skipped channels leave no gap, so a row number is not a channel number; go through
  // Row(r).Channel.
  for (int i = 0; i < cfg.ChannelsSettings.Count(); ++i) {
    TCPTChannelSettings *channel = cfg.ChannelsSettings.Get(i);
    if (channel && channel->Defined && channel->Number > 0) {
      // The row must be in m_rows, with its channel set, before LoadRow indexes it.
      m_rows.push_back({});
      m_rows.back().Channel = channel;
      LoadRow(int(m_rows.size()) - 1);
    }
  }
}

// Replaces the whole row, unsaved edits included, with the channel's present values. Minimum,
// maximum and step are rounded to two decimals, and OK reads these texts back: a display value of
// 1.234 shows as 1.23, and 1.23 is what OK stores.
void TRangesModel::LoadRow(int r)
{
  TRow &row = m_rows[std::size_t(r)];
  const TCPTChannelSettings &c = *row.Channel;
  row.Name = c.GetDisplayString(cdShortcutName, udNone, true);
  row.Unit = c.GetUnitName(udShort);
  row.Min = Fixed2(c.BaseToDisplay(c.Minimum));
  row.Max = Fixed2(c.BaseToDisplay(c.Maximum));
  const double step = c.BaseToDisplay(c.Step);
  // A step that is NaN, zero or negative shows as empty, meaning no step.
  row.Step = std::isnan(step) || !(step > 0) ? QString() : Fixed2(step);
  QStringList values;
  // NaN entries are left out. The others use the channel's own precision, held at 0 or more
  // because a negative number of decimals has no meaning here.
  for (double value : c.VericalLines.Values)
    if (!std::isnan(value))
      values << QString::number(c.BaseToDisplay(value), 'f', std::max(0, c.Precision));
  row.Values = values.join(QStringLiteral(", "));
  row.Color = c.VericalLines.Line.Color();
  row.Style = c.VericalLines.Line.Style();
  row.Width = c.VericalLines.Line.Width();
  row.Visible = c.VericalLines.Line.Visible();
  emit dataChanged(index(r, 0), index(r, colCount - 1));
}

int TRangesModel::rowCount(const QModelIndex &parent) const
{
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : int(m_rows.size());
}

int TRangesModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : colCount;
}

QVariant TRangesModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid())
    return {};
  const TRow &row = m_rows[std::size_t(index.row())];
  switch (index.column()) {
  case colName:
    return role == Qt::DisplayRole ? QVariant(row.Name) : QVariant();
  case colUnit:
    return role == Qt::DisplayRole ? QVariant(row.Unit) : QVariant();
  case colMin:
  case colMax:
  case colStep:
  case colValues: {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
      return {};
    // The order must follow colMin to colValues in the Column enum: colStep is 4 and colMin is 2,
    // so index 2 picks row.Step.
    const QString *texts[] = {&row.Min, &row.Max, &row.Step, &row.Values};
    return *texts[index.column() - colMin];
  }
  case colColor:
    // Color and style are given as raw values under UserRole, with no display text; editColor
    // reads its starting color this way.
    return role == Qt::UserRole ? QVariant(ColorFromBGR(row.Color)) : QVariant();
  case colStyle:
    return role == Qt::UserRole ? QVariant(int(row.Style)) : QVariant();
  case colWidth:
    if (role == Qt::UserRole)
      return row.Width;
    // The shown width is rounded to two decimals, while UserRole above gives the exact one.
    return role == Qt::DisplayRole ? QVariant(Fixed2(row.Width)) : QVariant();
  case colVisible:
    return role == Qt::CheckStateRole ? QVariant(row.Visible ? Qt::Checked : Qt::Unchecked) : QVariant();
  default:
    return {};
  }
}

// Changes only the row's copy; the channel stays as it is until OK. Returning false leaves the
// cell with its previous content.
bool TRangesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!index.isValid())
    return false;
  TRow &row = m_rows[std::size_t(index.row())];
  double number = 0;
  switch (index.column()) {
  case colMin:
  case colMax:
    // Text that is no number is refused, so an edit cannot empty a minimum or maximum. Whether the
    // minimum lies below the maximum is left to btnOKClick, since the two cells are edited one
    // after the other.
    if (role != Qt::EditRole || !ReadNumber(value.toString(), number))
      return false;
    (index.column() == colMin ? row.Min : row.Max) = Fixed2(number);
    break;
  case colStep:
    if (role != Qt::EditRole)
      return false;
    // Here unreadable or non-positive text clears the step instead of being refused, which is how
    // a user removes it. A tiny step such as 0.004 passes but is written as "0.00", and the check
    // at OK stops it.
    row.Step = ReadNumber(value.toString(), number) && number > 0 ? Fixed2(number) : QString();
    break;
  case colValues:
    if (role != Qt::EditRole)
      return false;
    // Kept as typed; the list is taken apart only at OK.
    row.Values = value.toString();
    break;
  case colColor:
    row.Color = BGRFromColor(value.value<QColor>());
    break;
  case colStyle:
    row.Style = TPenStyle(value.toInt());
    break;
  case colWidth:
    // An edited line width is at least 0.05, so 0 or text that is no number ends up as 0.05.
    row.Width = std::max(0.05, value.toDouble());
    break;
  case colVisible:
    if (role != Qt::CheckStateRole)
      return false;
    // Check states arrive as integers, and anything but fully checked counts as hidden.
    row.Visible = value.toInt() == Qt::Checked;
    break;
  default:
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

// The color cell is not editable because a double click opens the color dialog instead. The
// visible cell is toggled by its check box and needs no editor.
Qt::ItemFlags TRangesModel::flags(const QModelIndex &index) const
{
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (index.column()) {
  case colName:
  case colUnit:
  case colColor:
    return flags;
  case colVisible:
    return flags | Qt::ItemIsUserCheckable;
  default:
    return flags | Qt::ItemIsEditable;
  }
}

QVariant TRangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // Indexed by column, so the captions must stay in the order of the Column enum.
  static const char *captions[colCount] = {"Parameter name:", "Display unit", "Range:\nMin.:",
                                           "Range:\nMax.:",   "Grid step:",   "Additional lines:\nValues:",
                                           "Color",           "Style",        "Width",
                                           "Visible"};
  return QString::fromLatin1(captions[section]);
}

// Dialog ------------------------------------------------------------------------------------------

TfrmRanges::TfrmRanges(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_test(test)
{
  setObjectName(QStringLiteral("frmRanges"));
  setWindowTitle(QStringLiteral("Parameter attributes"));
  auto *layout = new QVBoxLayout(this);
  m_model = new TRangesModel(cfg, this);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("sgRanges"));
  m_grid->setModel(m_model);
  // The view does not take ownership of a delegate, so the grid is given as its parent to have it
  // deleted.
  m_grid->setItemDelegate(new TLineCellDelegate({TRangesModel::colColor}, {TRangesModel::colStyle},
                                                {TRangesModel::colWidth}, m_grid));
  m_grid->verticalHeader()->hide();
  // Every column whole at the opening size, the pen style wide enough to show its pattern.
  ShowAllColumns(m_grid);
  // The style column is widened before the minimum width is measured, so that the minimum includes
  // it.
  m_grid->setColumnWidth(TRangesModel::colStyle, std::max(105, m_grid->columnWidth(TRangesModel::colStyle)));
  m_grid->setMinimumWidth(AllColumnsWidth(m_grid));
  layout->addWidget(m_grid);

  auto *endRow = new QHBoxLayout;
  endRow->addWidget(new QLabel(QStringLiteral("Draw addition lines to:"), this));
  m_end = new QComboBox(this);
  m_end->setObjectName(QStringLiteral("cbLineEnd"));
  endRow->addWidget(m_end);
  endRow->addStretch();
  layout->addLayout(endRow);
  fillLineEnd(int(cfg.VerticalLineEndDraw));

  auto *buttons = new QDialogButtonBox(this);
  m_horizontal = buttons->addButton(QStringLiteral("Horizontal line"), QDialogButtonBox::ActionRole);
  m_horizontal->setObjectName(QStringLiteral("btnHorizontalLine"));
  // Stays off until SetHorizontalLineEditor supplies a dialog to open.
  m_horizontal->setEnabled(false);
  m_reset =
      buttons->addButton(QStringLiteral("Reset selected parameter to default"), QDialogButtonBox::ActionRole);
  m_reset->setObjectName(QStringLiteral("btnReset"));
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(m_horizontal, &QPushButton::clicked, this, [this] { btnHorizontalLineClick(); });
  connect(m_reset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  // OK is wired to the check and not straight to accept, so a row with a problem keeps the dialog
  // open.
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The selection model exists only since setModel; setting another model later would replace it
  // and lose this connection.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateReset(); });
  connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.column() == TRangesModel::colColor)
      editColor(index);
  });
  updateReset();
  resize(900, 500);
}

// Use this instead of assigning EditHorizontalLine directly, which would leave the button's state
// unchanged.
void TfrmRanges::SetHorizontalLineEditor(std::function<bool(QWidget *)> editor)
{
  EditHorizontalLine = std::move(editor);
  m_horizontal->setEnabled(bool(EditHorizontalLine));
}

// Rebuilds the choices and selects the one whose stored enum value equals selected. "Horizontal
// line" is offered only if the test has one; when it was selected but is not offered, the choice
// falls back to "End of graph", and OK then stores that.
void TfrmRanges::fillLineEnd(int selected)
{
  m_end->clear();
  m_end->addItem(QStringLiteral("End of graph"), int(stEndGraph));
  m_end->addItem(QStringLiteral("End of test"), int(stEndTest));
  if (m_test.Pozioma.Added)
    m_end->addItem(QStringLiteral("Horizontal line"), int(stHorizontalLine));
  const int found = m_end->findData(selected);
  m_end->setCurrentIndex(found < 0 ? 0 : found);
}

void TfrmRanges::updateReset()
{
  const QModelIndex current = m_grid->currentIndex();
  // Channels numbered above 200 cannot be reset; btnResetClick applies the same limit because it
  // is public and can be called without the button.
  m_reset->setEnabled(current.isValid() && m_model->Row(current.row()).Channel->Number <= 200);
}

void TfrmRanges::editColor(const QModelIndex &index)
{
  const QColor chosen = QColorDialog::getColor(index.data(Qt::UserRole).value<QColor>(), this,
                                               QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
  // A cancelled color dialog returns an invalid color, and the cell keeps its old one.
  if (chosen.isValid())
    m_model->setData(index, chosen, Qt::UserRole);
}

void TfrmRanges::btnResetClick()
{
  const QModelIndex current = m_grid->currentIndex();
  if (!current.isValid())
    return;
  TCPTChannelSettings *channel = m_model->Row(current.row()).Channel;
  if (channel->Number > 200)
    return;
  m_cfg.ResetChannelSettings(channel->Number);
  // LoadRow reads through the channel pointer taken when the model was built, so the reset has to
  // keep that object in place.
  m_model->LoadRow(current.row());
}

void TfrmRanges::btnHorizontalLineClick()
{
  if (!EditHorizontalLine || !EditHorizontalLine(this))
    return;
  // The line now held as the configuration's default is copied to the test. This may change
  // Pozioma.Added, so the choices are rebuilt while keeping the current one where it is still
  // offered.
  m_test.Pozioma.Assign(&m_cfg.DefaultHorizontalDrawLine);
  const int previous = m_end->currentData().toInt();
  fillLineEnd(previous);
}

// Works in two passes: the first only checks, the second only writes. A problem in the last row
// therefore leaves the earlier channels untouched.
void TfrmRanges::btnOKClick()
{
  for (int r = 0; r < m_model->rowCount(); ++r) {
    const TRangesModel::TRow &row = m_model->Row(r);
    double minimum = 0, maximum = 0, step = NAN;
    // An empty minimum or maximum counts as 0, so a row with both empty fails the check below.
    ReadNumber(row.Min, minimum);
    ReadNumber(row.Max, maximum);
    const bool hasStep = ReadNumber(row.Step, step);
    QString problem;
    int column = TRangesModel::colMax;
    if (!(minimum < maximum)) {
      problem = QStringLiteral("Maximum value must be greater than minimum");
    } else if (hasStep && !(step < maximum - minimum)) {
      problem = QStringLiteral("Grid step is to big");
      column = TRangesModel::colStep;
    } else if (hasStep && !(step > 0)) {
      problem = QStringLiteral("Grid step must be greater than zero");
      column = TRangesModel::colStep;
    }
    if (!problem.isEmpty()) {
      ui::showMessage(QStringLiteral("Parameter: %1\n%2").arg(row.Name, problem));
      // Moves to the offending cell; a bad range points at the maximum.
      m_grid->setCurrentIndex(m_model->index(r, column));
      return;
    }
  }
  for (int r = 0; r < m_model->rowCount(); ++r) {
    const TRangesModel::TRow &row = m_model->Row(r);
    TCPTChannelSettings &c = *row.Channel;
    double minimum = 0, maximum = 0, step = NAN;
    ReadNumber(row.Min, minimum);
    ReadNumber(row.Max, maximum);
    // The checks compared display values; channels store base values, so everything is converted
    // on the way back.
    c.Minimum = c.DisplayToBase(minimum);
    c.Maximum = c.DisplayToBase(maximum);
    // NAN is stored for an empty step, which LoadRow shows as empty again.
    c.Step = ReadNumber(row.Step, step) ? c.DisplayToBase(step) : NAN;
    std::vector<double> values;
    // Pieces that are no number are dropped without a message: "5, x, 7.5" gives 5 and 7.5, and an
    // empty cell gives no lines. The comma separates values, so "2,5" means 2 and 5.
    for (const QString &piece : row.Values.split(QLatin1Char(','))) {
      double value = 0;
      if (ReadNumber(piece, value))
        values.push_back(c.DisplayToBase(value));
    }
    c.VericalLines.Values = std::move(values);
    c.VericalLines.Line.SetColor(row.Color);
    c.VericalLines.Line.SetStyle(row.Style);
    c.VericalLines.Line.SetWidth(row.Width);
    c.VericalLines.Line.SetVisible(row.Visible);
  }
  // The combo box holds at least two entries and one is always selected, so its data is a valid
  // enum value.
  m_cfg.VerticalLineEndDraw = TVerticalLineEnd(m_end->currentData().toInt());
  accept();
}

bool ShowParameterAttributes(TDaneSondowania &test, QWidget *parent,
                             const std::function<bool(QWidget *)> &horizontalLine)
{
  // Without a global configuration no dialog opens, and the caller gets the same false as after
  // Cancel.
  if (!GlobalCFG)
    return false;
  TfrmRanges dialog(*GlobalCFG, test, parent);
  // An empty function is allowed and leaves the horizontal line button off.
  dialog.SetHorizontalLineEditor(horizontalLine);
  return dialog.exec() == QDialog::Accepted;
}
