/*
 * Edits a hole's parameters one at a time: a list picks the parameter, a grid holds its readings
 * and a chart draws them. The hole keeps the selected index, and selected() looks it up for nearly
 * every method. Typing changes only the grid's text and the chart; SaveParameter writes the texts
 * into the readings, and so runs before another parameter is loaded. Each filled row carries a
 * pointer to its reading, so rows must go when their readings do. While m_filling is set, signals
 * caused by the code's own changes to the list and grid are ignored.
 */
#include "ExternalParametersTab.h"

#include "ChartView.h"
#include "EditorCells.h"
#include "Hole.h"
#include "HoleEditorWidgets.h"
#include "NumberText.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "UserInteraction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// The depth cell, column 0, keeps the address of the row's reading under this role.
constexpr int ReadingRole = Qt::UserRole + 1;

// A cell that was never created reads as NaN, the same mark the callers use for "no number".
double cellNumber(const QTableWidget *aGrid, int aRow, int aColumn)
{
  const QTableWidgetItem *item = aGrid->item(aRow, aColumn);
  return item ? NumberOfText(item->text()) : std::nan("");
}

// Fills the depth cells and is also what SaveParameter compares them with, so both must go through
// this one format or untouched cells would look edited.
QString depthText(double aDepth)
{
  return numtext::formatFloat(aDepth);
}

// NaN becomes an empty cell. Other values show 14 significant digits: 0.1234567890123456 appears
// as 0.12345678901235, and the stored value keeps its last digits as long as that text is left
// alone.
QString valueText(double aValue)
{
  return std::isnan(aValue) ? QString() : QString::number(aValue, 'g', 14);
}

// A parameter without a definition falls back to its plain name.
QString displayName(const TParameter *aParameter)
{
  return aParameter->Definition ? aParameter->GetDisplayName() : aParameter->Name();
}

// A cell is written back only when the user changed its text: the text of an untouched value is
// rounded, and writing it back would shift the stored value (by a unit conversion, a level or the
// last digits).
bool edited(const QTableWidget *aGrid, int aRow, int aColumn, const QString &aShown)
{
  const QTableWidgetItem *item = aGrid->item(aRow, aColumn);
  return item && item->text() != aShown;
}

} // namespace

// Builds the list on the left and the grid with its chart on the right, then connects the signals.
// The panel starts disabled and is enabled by ReloadParams or AddParameter once there is a
// parameter to show.
TExternalParametersTab::TExternalParametersTab(const THoleEditorSources &aSources, QWidget *parent)
    : QWidget(parent), m_sources(aSources)
{
  auto *left = new QWidget(this);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel("Parameters:", left));
  m_list = new QListWidget(left);
  m_list->setObjectName("lbParameters");
  leftLayout->addWidget(m_list, 1);
  auto *buttons = new QHBoxLayout;
  m_deleteParameter = new QPushButton("Delete", left);
  m_addParameter = new QPushButton("Add", left);
  m_editList = new QPushButton("Edit prameter list", left);
  buttons->addWidget(m_deleteParameter);
  buttons->addWidget(m_addParameter);
  buttons->addWidget(m_editList);
  leftLayout->addLayout(buttons);

  m_panel = new QWidget(this);
  m_panel->setObjectName("pnlParameter");
  auto *gridSide = new QWidget(m_panel);
  auto *gridLayout = new QVBoxLayout(gridSide);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  // The captions are long; one to a row keeps them whole beside the chart and the parameter list.
  auto *toolbar = new QVBoxLayout;
  toolbar->setSpacing(0);
  m_append = TextToolButton("Append row", gridSide);
  m_insertBefore = TextToolButton("Insert row before selection", gridSide);
  m_insertAfter = TextToolButton("Insert row after selection", gridSide);
  m_deleteRow = TextToolButton("Delete selected row", gridSide);
  m_sort = TextToolButton("Sort", gridSide);
  for (QToolButton *button : {m_append, m_insertBefore, m_insertAfter, m_deleteRow, m_sort}) {
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    toolbar->addWidget(button);
  }
  gridLayout->addLayout(toolbar);
  m_grid = new QTableWidget(0, 2, gridSide);
  m_grid->setObjectName("grParameterValues");
  m_grid->setHorizontalHeaderLabels({"Depth", "Values"});
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets eventFilter see the grid's key presses before the grid handles them.
  m_grid->installEventFilter(this);
  gridLayout->addWidget(m_grid, 1);

  auto *chartSide = new QWidget(m_panel);
  auto *chartLayout = new QVBoxLayout(chartSide);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  m_title = new QLabel(chartSide);
  m_title->setAlignment(Qt::AlignHCenter);
  chartLayout->addWidget(m_title);
  m_chart = new TChartView(chartSide);
  TChart &pane = m_chart->AddPane(QString());
  pane.BottomAxis.Visible = false;
  pane.TopAxis.Visible = true;
  pane.LeftAxis.Title = "Depth [m]";
  m_series = pane.AddSeries(&pane.TopAxis, &pane.LeftAxis);
  chartLayout->addWidget(m_chart, 1);

  auto *panelSplitter = new QSplitter(m_panel);
  panelSplitter->addWidget(gridSide);
  panelSplitter->addWidget(chartSide);
  auto *panelLayout = new QVBoxLayout(m_panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(panelSplitter);

  auto *splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(m_panel);
  splitter->setStretchFactor(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  m_panel->setEnabled(false);

  // selectLine sets the current row itself, under m_filling, so this handler acts on the user's
  // moves and does not call back into it.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!m_filling)
      selectLine(row);
  });
  connect(m_addParameter, &QPushButton::clicked, this, [this] { AddParameter(); });
  connect(m_deleteParameter, &QPushButton::clicked, this, [this] { DeleteParameter(); });
  connect(m_editList, &QPushButton::clicked, this, [this] { EditParameterList(); });
  connect(m_append, &QToolButton::clicked, this, [this] { AppendRow(); });
  connect(m_insertBefore, &QToolButton::clicked, this, [this] { InsertRowBefore(); });
  connect(m_insertAfter, &QToolButton::clicked, this, [this] { InsertRowAfter(); });
  connect(m_deleteRow, &QToolButton::clicked, this, [this] { DeleteSelectedRow(); });
  connect(m_sort, &QToolButton::clicked, this, [this] { SortRows(0); });
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == 0 || column == 1)
      SortRows(column);
  });
  // A typed change redraws the chart at once, while the reading stays as it was until
  // SaveParameter runs.
  connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *) {
    if (!m_filling)
      RefreshParameterChart();
  });
}

// Nothing is written back to the previous hole here: cells edited and not yet saved are discarded,
// so a caller that wants them must call SaveParameter first.
void TExternalParametersTab::SetHole(THole *aHole)
{
  m_hole = aHole;
  ReloadParams();
}

// Null means there is no hole or no selected parameter; callers must check for it.
TParameter *TExternalParametersTab::selected() const
{
  return m_hole ? m_hole->Params.Get(m_hole->SelectedParameter) : nullptr;
}

// Numeric type 3 gives every reading a second depth, and with it a third grid column. A parameter
// without a definition counts as having single depths.
bool TExternalParametersTab::IntervalParameter() const
{
  const TParameter *parameter = selected();
  return parameter && parameter->Definition && parameter->Definition->NumericParameterType == 3;
}

// "Depth to" takes column 1 for interval parameters and pushes the value to column 2.
int TExternalParametersTab::ValueColumn() const
{
  return IntervalParameter() ? 2 : 1;
}

// The pointer is borrowed from the parameter, which owns the reading. It is null for a row without
// a depth cell, and must not be used after the reading is deleted.
TParamValue *TExternalParametersTab::ReadingOfRow(int aRow) const
{
  const QTableWidgetItem *item = m_grid->item(aRow, 0);
  return item ? reinterpret_cast<TParamValue *>(item->data(ReadingRole).value<quintptr>()) : nullptr;
}

QString TExternalParametersTab::ChartTitle() const
{
  return m_title->text();
}

// Drops the rows without writing them back, so SaveParameter must come first where edits matter.
void TExternalParametersTab::clearPanel()
{
  m_filling = true;
  m_grid->clearContents();
  m_grid->setRowCount(0);
  m_filling = false;
  m_series->Clear();
  m_title->clear();
  m_chart->update();
}

// Rebuilds the list from the hole's parameters in their own order, so that a list row and a
// parameter index mean the same thing, then shows the first one.
void TExternalParametersTab::ReloadParams()
{
  clearPanel();
  m_filling = true;
  m_list->clear();
  m_filling = false;
  if (!m_hole) {
    m_panel->setEnabled(false);
    return;
  }
  // With no selection, selectLine(0) below neither returns early as "already selected" nor writes
  // the emptied grid back.
  m_hole->SelectedParameter = -1;
  for (int i = 0; i < m_hole->Params.Count(); ++i) {
    auto *line = new QListWidgetItem(displayName(m_hole->Params.Get(i)), m_list);
    line->setData(Qt::UserRole, m_hole->Params.Get(i)->ID());
  }
  m_panel->setEnabled(m_list->count() > 0);
  if (m_list->count() > 0)
    selectLine(0);
}

// An index out of range, or the one already selected, is ignored; a caller that needs a reload
// sets SelectedParameter to -1 first.
void TExternalParametersTab::selectLine(int aIndex)
{
  if (!m_hole || aIndex < 0 || aIndex >= m_list->count() || aIndex == m_hole->SelectedParameter)
    return;
  // Must run before SelectedParameter changes, because it writes the grid into whatever parameter
  // is selected at that moment.
  SaveParameter();
  m_hole->SelectedParameter = aIndex;
  m_filling = true;
  m_list->setCurrentRow(aIndex);
  m_filling = false;
  LoadParameter(aIndex);
}

// Reads the selected parameter, so the selection must be set before the columns are made.
void TExternalParametersTab::setupColumns()
{
  const TParameter *parameter = selected();
  const QString values = QString("Values [%1]").arg(parameter ? parameter->DisplayUnitName() : QString());
  m_grid->setColumnCount(IntervalParameter() ? 3 : 2);
  m_grid->setHorizontalHeaderLabels(IntervalParameter() ? QStringList{"Depth", "Depth to", values}
                                                        : QStringList{"Depth", values});
}

// Sets the value axis and the look of the points from the selected parameter; with none selected
// the axis runs from 0 to 1. Without a definition the series is a plain black line with no
// symbols.
void TExternalParametersTab::styleSeries()
{
  TChart &pane = m_chart->Pane(0);
  const TParameter *parameter = selected();
  const TPropertyDefinition *definition = parameter ? parameter->Definition : nullptr;
  pane.TopAxis.SetMinMax(parameter ? parameter->Minimum() : 0.0, parameter ? parameter->Maximum() : 1.0);
  const double step = definition ? definition->GridStep() : std::nan("");
  // The grid step is divided by the parameter's coefficient to match the axis: a step of 10 with a
  // coefficient of 1000 gives 0.01. A step that is not NaN implies a definition, and so a
  // parameter that is not null.
  pane.TopAxis.Increment = std::isnan(step) ? 0.0 : step / parameter->Coeff();
  if (!definition) {
    m_series->Pen = QPen(Qt::black, 1);
    m_series->PointStyle = TChartPointStyle::None;
    return;
  }
  // The symbols carry the definition's look; the line joining them is always thin and black.
  definition->SetupGraphLine(m_series);
  // The colour and, two lines below, the pen width are taken from the definition's look before
  // both are overwritten. A hollow symbol keeps its colour in the outline only.
  const QColor symbol = m_series->PointColor;
  m_series->PointOutlineVisible = true;
  m_series->PointOutlinePen = QPen(symbol, m_series->Pen.width());
  m_series->PointColor = definition->SymbolFilled() ? symbol : QColor(Qt::transparent);
  m_series->Pen = QPen(Qt::black, 1, Qt::SolidLine);
}

// Writes one reading into a row that must already exist. A null reading leaves the texts empty; a
// reading linked to a sample gets a shaded row that can be selected but not edited.
void TExternalParametersTab::fillRow(int aRow, TParamValue *aReading)
{
  // The earlier state is restored at the end rather than cleared, because callers such as
  // LoadParameter and SortRows are still filling when this returns.
  const bool filling = m_filling;
  m_filling = true;
  const bool interval = IntervalParameter();
  // A reading taken on a sample is kept by the "Samples" tab.
  const bool linked = aReading && !aReading->SampleGuid.isNull();
  const Qt::ItemFlags flags = linked ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  const QBrush background = linked ? palette().brush(QPalette::Inactive, QPalette::Mid) : QBrush();
  // A new cell is made whole before the grid takes it: every change to a placed cell is a
  // signal through the model and a repaint request, five per cell for a hole's thousands.
  auto put = [&](int aColumn, const QString &aText) {
    QTableWidgetItem *item = m_grid->item(aRow, aColumn);
    const bool fresh = !item;
    if (fresh)
      item = new QTableWidgetItem;
    item->setText(aText);
    if (aColumn == 0)
      item->setData(ReadingRole, QVariant::fromValue(quintptr(aReading)));
    item->setFlags(flags);
    item->setBackground(background);
    if (fresh)
      m_grid->setItem(aRow, aColumn, item);
  };
  put(0, aReading ? depthText(aReading->Depth()) : QString());
  if (interval)
    put(1, aReading ? depthText(aReading->DepthTo()) : QString());
  put(ValueColumn(), aReading ? valueText(aReading->Value()) : QString());
  m_filling = filling;
}

// Refills the grid and chart from the stored readings, dropping any unsaved text. The index must
// be the selected one, since the columns and the series style come from selected().
void TExternalParametersTab::LoadParameter(int aIndex)
{
  if (!m_hole || aIndex < 0 || aIndex >= m_hole->Params.Count())
    return;
  TParameter *parameter = m_hole->Params.Get(aIndex);
  m_filling = true;
  m_grid->clearContents();
  m_grid->setRowCount(0);
  setupColumns();
  styleSeries();
  m_title->setText(QString("Parameter: %1 [%2]").arg(parameter->Name(), parameter->DisplayUnitName()));
  m_grid->setRowCount(parameter->Count());
  for (int i = 0; i < parameter->Count(); ++i)
    fillRow(i, parameter->Get(i));
  m_filling = false;
  RefreshParameterChart();
}

// Writes the edited cells into the readings, then drops the readings that are empty. Cells are
// matched to readings by the stored pointer, not by row number, because sorting and inserting
// change only the order of the rows.
void TExternalParametersTab::SaveParameter()
{
  TParameter *parameter = selected();
  // Different counts mean the grid does not show this parameter's readings, for instance after
  // clearPanel: 0 rows against 5 readings writes nothing.
  if (!parameter || m_grid->rowCount() != parameter->Count())
    return;
  const bool interval = IntervalParameter();
  const int valueColumn = ValueColumn();
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    TParamValue *reading = ReadingOfRow(row);
    if (!reading || !reading->SampleGuid.isNull())
      continue;
    if (edited(m_grid, row, 0, depthText(reading->Depth())))
      reading->SetDepth(cellNumber(m_grid, row, 0));
    if (interval && edited(m_grid, row, 1, depthText(reading->DepthTo())))
      reading->SetDepthTo(cellNumber(m_grid, row, 1));
    if (edited(m_grid, row, valueColumn, valueText(reading->Value())))
      reading->SetValue(cellNumber(m_grid, row, valueColumn));
  }
  // Readings left without depth and value are dropped, with their rows, which would point at
  // nothing otherwise.
  for (int row = m_grid->rowCount() - 1; row >= 0; --row) {
    // Rows are visited from the bottom up, so removing one does not shift those still to be
    // checked. A reading with either a depth or a value is kept; both must be NaN for it to go.
    TParamValue *reading = ReadingOfRow(row);
    if (!reading || !reading->SampleGuid.isNull() || !std::isnan(reading->NativeDepth) ||
        !std::isnan(reading->NativeValue))
      continue;
    for (int i = 0; i < parameter->Count(); ++i)
      if (parameter->Get(i) == reading) {
        parameter->Delete(i);
        break;
      }
    m_filling = true;
    m_grid->removeRow(row);
    m_filling = false;
  }
}

// Draws from the grid's texts rather than the readings, so edits not yet saved are included. A row
// missing a depth or value is skipped, and so is an interval without its second depth.
void TExternalParametersTab::RefreshParameterChart()
{
  m_series->Clear();
  const bool interval = IntervalParameter();
  const int valueColumn = ValueColumn();
  double top = std::nan(""), bottom = std::nan(""), low = std::nan(""), high = std::nan("");
  auto extend = [&](double depth, double value) {
    top = std::isnan(top) ? depth : std::min(top, depth);
    bottom = std::isnan(bottom) ? depth : std::max(bottom, depth);
    low = std::isnan(low) ? value : std::min(low, value);
    high = std::isnan(high) ? value : std::max(high, value);
  };
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    const double depth = cellNumber(m_grid, row, 0);
    const double value = cellNumber(m_grid, row, valueColumn);
    if (std::isnan(depth) || std::isnan(value))
      continue;
    if (!interval) {
      m_series->Add(value, depth);
      extend(depth, value);
      continue;
    }
    const double depthTo = cellNumber(m_grid, row, 1);
    if (std::isnan(depthTo))
      continue;
    // Each interval is its own vertical segment, cut off from its neighbours.
    m_series->AddNull(value, depth);
    m_series->Add(value, depth);
    m_series->Add(value, depthTo);
    m_series->AddNull(value, depthTo);
    extend(depth, value);
    extend(depthTo, value);
  }
  TChart &pane = m_chart->Pane(0);
  // A definition without its range gets the readings' range.
  if ((std::isnan(pane.TopAxis.Minimum) || std::isnan(pane.TopAxis.Maximum)) && !std::isnan(low)) {
    // Adds 5 % on each side: values from 10 to 30 give an axis from 9 to 31. When all values are
    // equal the margin is 1, which keeps the range from being empty.
    const double margin = high > low ? (high - low) * 0.05 : 1.0;
    pane.TopAxis.SetMinMax(low - margin, high + margin);
  }
  if (!std::isnan(top)) {
    // Depths from 2 to 12 get a margin of 0.5 and a range from 0 to 12.5, as zero is kept in view.
    // With DepthInReference the larger limit is passed first and zero is not forced in: 100 to 110
    // gives 110.5 and 99.5.
    const double margin = bottom > top ? (bottom - top) * 0.05 : 1.0;
    if (m_hole && m_hole->DepthInReference)
      m_chart->SetDepthRange(bottom + margin, top - margin);
    else
      m_chart->SetDepthRange(std::min(0.0, top - margin), bottom + margin);
  }
  m_chart->update();
}

// The parameter takes ownership of the new reading. The pointer returned is the parameter's last
// reading, which relies on AddValue placing it at the end.
TParamValue *TExternalParametersTab::AddParameterValue()
{
  TParameter *parameter = selected();
  if (!parameter)
    return nullptr;
  parameter->AddValue(std::make_unique<TParamValue>(QUuid(), parameter, m_hole));
  return parameter->Get(parameter->Count() - 1);
}

// Deletes the reading only; the caller removes the row. False means the reading is linked to a
// sample and was kept, with a message unless aSilent is set. Without a selected parameter there is
// nothing to delete and the result is true.
bool TExternalParametersTab::DeleteParameterValue(bool aSilent, int aRow)
{
  TParameter *parameter = selected();
  if (!parameter)
    return true;
  TParamValue *reading = ReadingOfRow(aRow);
  if (reading && !reading->SampleGuid.isNull()) {
    if (!aSilent)
      ui::showError("Cannot delete value linked to sample. Please remove this value on \"Sample\" tab");
    return false;
  }
  for (int i = 0; i < parameter->Count(); ++i)
    if (parameter->Get(i) == reading) {
      parameter->Delete(i);
      break;
    }
  return true;
}

// Adds a reading and a row together, which keeps the two counts equal as SaveParameter requires.
// The row may go anywhere while the reading goes last, so their positions can differ.
void TExternalParametersTab::insertRow(int aRow)
{
  TParamValue *reading = AddParameterValue();
  if (!reading)
    return;
  m_filling = true;
  m_grid->insertRow(aRow);
  fillRow(aRow, reading);
  m_filling = false;
  m_grid->setCurrentCell(aRow, 0);
}

void TExternalParametersTab::AppendRow()
{
  insertRow(m_grid->rowCount());
}

// With no current row, currentRow() is -1 and the new row goes to the top.
void TExternalParametersTab::InsertRowBefore()
{
  insertRow(std::max(0, m_grid->currentRow()));
}

// With no current row this appends.
void TExternalParametersTab::InsertRowAfter()
{
  insertRow(m_grid->currentRow() < 0 ? m_grid->rowCount() : m_grid->currentRow() + 1);
}

// The reading goes first, because a refusal for a sample's reading must leave its row in place.
void TExternalParametersTab::DeleteSelectedRow()
{
  const int row = m_grid->currentRow();
  if (!selected() || row < 0 || row >= m_grid->rowCount() || !DeleteParameterValue(false, row))
    return;
  m_filling = true;
  m_grid->removeRow(row);
  m_filling = false;
  RefreshParameterChart();
}

// Reorders the rows only, not the parameter's readings. Column 1 is the value, or "Depth to" for
// an interval parameter.
void TExternalParametersTab::SortRows(int aColumn)
{
  if (!selected())
    return;
  // Everything is copied out before any row is refilled, since fillRow overwrites rows in place.
  struct Row {
    QStringList texts;
    TParamValue *reading;
    double key;
  };
  std::vector<Row> rows;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    Row r{{}, ReadingOfRow(row), cellNumber(m_grid, row, aColumn)};
    for (int column = 0; column < m_grid->columnCount(); ++column)
      r.texts << EnsureCell(m_grid, row, column)->text();
    rows.push_back(std::move(r));
  }
  // Empty keys come first and count as equal to each other, which gives the sort a consistent
  // order that comparing NaN with < would not. Keys 3, empty, 1 become empty, 1, 3; rows with
  // equal keys keep their order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
    if (std::isnan(a.key) || std::isnan(b.key))
      return std::isnan(a.key) && !std::isnan(b.key);
    return a.key < b.key;
  });
  m_filling = true;
  for (int row = 0; row < int(rows.size()); ++row) {
    fillRow(row, rows[std::size_t(row)].reading);
    // The texts as typed, not yet written back.
    for (int column = 0; column < m_grid->columnCount(); ++column)
      m_grid->item(row, column)->setText(rows[std::size_t(row)].texts.at(column));
  }
  m_filling = false;
  RefreshParameterChart();
}

// Saves the shown parameter before the dialog, as its grid is cleared afterwards; an id of -1 from
// the dialog adds nothing.
void TExternalParametersTab::AddParameter()
{
  if (!m_hole)
    return;
  SaveParameter();
  const int id = SelectParameterToAdd(m_hole, m_sources, this);
  if (id == -1)
    return;
  TPropertyDefinition *definition =
      m_hole->PropertiesDefinitions() ? m_hole->PropertiesDefinitions()->GetPropertyByID(id) : nullptr;
  TParameter *parameter = m_hole->Params.AddParameter(definition);
  int index = -1;
  for (int i = 0; i < m_hole->Params.Count(); ++i)
    if (m_hole->Params.Get(i) == parameter)
      index = i;
  // A line is added only when the parameter's index lies past the end of the list, so one already
  // listed does not appear twice.
  if (index >= m_list->count()) {
    auto *line = new QListWidgetItem(displayName(parameter), m_list);
    line->setData(Qt::UserRole, id);
  }
  // Clearing the grid and the selection makes selectLine load the parameter even if it was the one
  // already shown.
  clearPanel();
  m_hole->SelectedParameter = -1;
  m_panel->setEnabled(true);
  selectLine(index);
}

// takeItem hands the line over to the caller, hence the delete. Taking it can move the current
// row, so the signal is held off until the row is reset.
void TExternalParametersTab::removeList(int aIndex)
{
  m_filling = true;
  delete m_list->takeItem(aIndex);
  m_list->setCurrentRow(-1);
  m_filling = false;
}

// Asks first, with a different warning when the parameter holds sample readings. The list row is
// used as the parameter index, so the two must stay in step.
void TExternalParametersTab::DeleteParameter()
{
  const int index = m_list->currentRow();
  TParameter *parameter = m_hole ? m_hole->Params.Get(index) : nullptr;
  if (!parameter)
    return;
  const QString question =
      parameter->ContainsSamples()
          ? QString(
                "Corresponding soil sample characteristics will be removed in consequence of removing that "
                "parameter. Continue?")
          : QString("All values corresponding to parameter %1 will be removed. Continue?")
                .arg(parameter->Name());
  if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // The rows point at the readings about to go.
  clearPanel();
  m_hole->DeleteParameter(index);
  // The old index may now belong to another parameter or to none; resetting it also lets
  // selectLine(0) load when the first parameter was the one removed.
  m_hole->SelectedParameter = -1;
  removeList(index);
  if (m_list->count() > 0) {
    m_panel->setEnabled(true);
    selectLine(0);
  } else
    m_panel->setEnabled(false);
  // Deleting the parameter may have taken characteristics from the sample being shown, so its page
  // is asked to reload.
  if (m_hole->SelectedSample >= 0 && OnReloadSample)
    OnReloadSample();
}

// Edits are saved before the callback because LoadParameter refills the grid from the readings.
// Units, columns, style and names are refreshed only when the callback returns true.
void TExternalParametersTab::EditParameterList()
{
  if (!m_hole)
    return;
  SaveParameter();
  if (!OnEditParameters || !OnEditParameters())
    return;
  LoadParameter(m_hole->SelectedParameter);
  UpdateLanguage();
}

// Renames the lines in place, keeping the selection; both counts bound the loop in case the list
// and the parameters differ in length.
void TExternalParametersTab::UpdateLanguage()
{
  if (!m_hole)
    return;
  for (int i = 0; i < m_list->count() && i < m_hole->Params.Count(); ++i) {
    const QString name = displayName(m_hole->Params.Get(i));
    if (m_list->item(i)->text() != name)
      m_list->item(i)->setText(name);
  }
}

// Handles two keys of the grid while a parameter is selected; other events take the normal path.
bool TExternalParametersTab::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_grid && event->type() == QEvent::KeyPress && selected()) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Moving below the last row adds one; Ctrl+Delete removes the row, as the grid's own keys.
    if (key->key() == Qt::Key_Down && m_grid->currentRow() == m_grid->rowCount() - 1) {
      // An empty grid also gets here, as its current row and its last row are both -1, so Down
      // creates the first row. Returning true keeps the grid from handling the key as well.
      AppendRow();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) {
      DeleteSelectedRow();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
