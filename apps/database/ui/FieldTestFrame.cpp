/*
 * Edits one performed field test through two grids and a chart: the upper grid lists its
 * parameters, the lower one shows the readings of FCurrentParameter, and the chart is drawn from
 * the lower grid's text. SetFieldTest fills the upper grid and makes its first parameter current.
 * Moving to another row there runs SaveCurrentParameter before the next readings replace the grid;
 * Save does the same write-back and adds the parameter comments. Rows find their objects through
 * pointers kept in the grid items, not by position. While code fills a grid, m_filling mutes the
 * handlers that would take the change for a user's edit.
 */
#include "FieldTestFrame.h"

#include "ChartView.h"
#include "Dictionaries.h"
#include "DictionaryValues.h"
#include "FavoritesAndDisplaySettings.h"
#include "FieldTests.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"
#include "UserLayers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// Role under which the first column of either grid keeps its row's object, a pointer stored as
// quintptr and not owned by the item. ParameterOfRow and ReadingOfRow return whatever is stored,
// so a row must be cleared or refilled once its object is removed.
constexpr int ObjectRole = Qt::UserRole + 1;

// An empty cell or one that holds no number is a missing value.
double cellNumber(const QTableWidgetItem *item)
{
  if (!item)
    return std::nan("");
  QString text = item->text().trimmed();
  // A comma serves as decimal mark: "12,5" reads as 12.5. "1,234.5" turns into "1.234.5", which is
  // no number, so that cell counts as missing.
  text.replace(',', '.');
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? value : std::nan("");
}

QString cellText(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text() : QString();
}

// An existing item is reused, so its flags and its ObjectRole pointer survive the new text.
// Changing the text of an item in a grid emits itemChanged, which is why callers raise m_filling
// first.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
  QTableWidgetItem *item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(text);
}

QString parameterName(const TFieldTestParameter *aParameter)
{
  const TPropertyDefinition *definition = aParameter ? aParameter->ParameterDefinition : nullptr;
  return definition ? definition->GetPropertyDisplayName(cdName, true, udShort) : QString();
}

} // namespace

TframeFieldTest::TframeFieldTest(const THoleEditorSources &aSources, QWidget *parent)
    : QWidget(parent), m_sources(aSources)
{
  // Set during construction, so a replacement has to be assigned afterwards.
  ChooseParameters = [this](std::vector<TPropertyDefinition *> &aResult,
                            const std::vector<const TPropertyDefinition *> &aExcluded) {
    return SelectParametersForFieldTest(aResult, aExcluded, m_sources, this);
  };

  btnAddParameter = new QPushButton("Add parameters");
  btnDeleteParameter = new QPushButton("Remove parameter");
  auto *top = new QHBoxLayout;
  top->addWidget(btnAddParameter);
  top->addWidget(btnDeleteParameter);
  top->addStretch();

  grParameters = new QTableWidget(0, 2);
  grParameters->setHorizontalHeaderLabels({"Parameter", "Comment"});
  grParameters->setColumnWidth(colParameter, 196);
  grParameters->setColumnWidth(colParameterComment, 256);
  grParameters->setSelectionMode(QAbstractItemView::SingleSelection);
  grParameters->verticalHeader()->hide();

  grParameterValues = new QTableWidget(0, 3);
  grParameterValues->setHorizontalHeaderLabels({"Depth", "Value", "Comment"});
  grParameterValues->setColumnWidth(colDepth, 64);
  grParameterValues->setColumnWidth(colValue, 64);
  grParameterValues->setColumnWidth(colComment, 256);
  grParameterValues->setSelectionMode(QAbstractItemView::SingleSelection);
  grParameterValues->verticalHeader()->hide();
  grParameterValues->installEventFilter(this);

  chFieldTestParameter = new TChartView;
  TChart &pane = chFieldTestParameter->AddPane(QString());
  pane.BottomAxis.Visible = false;
  // Values run along the top axis and depth along the left one, hence RefreshSeries adds its
  // points as (value, depth).
  sFieldTestParameter = pane.AddSeries(&pane.TopAxis, &pane.LeftAxis);

  auto *splitter = new QSplitter;
  auto *grids = new QSplitter(Qt::Vertical);
  grids->addWidget(grParameters);
  grids->addWidget(grParameterValues);
  splitter->addWidget(grids);
  splitter->addWidget(chFieldTestParameter);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(splitter, 1);

  connect(btnAddParameter, &QPushButton::clicked, this, [this] { btnAddParameterClick(); });
  connect(btnDeleteParameter, &QPushButton::clicked, this, [this] { btnDeleteParameterClick(); });
  // Moving between the two columns of one row is no change of parameter and must not trigger a
  // save and refill.
  connect(grParameters, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (!m_filling && row != previous)
      grParametersSelectCell(row);
  });
  connect(grParameterValues, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *) {
    if (!m_filling)
      RefreshSeries();
  });
}

QString TframeFieldTest::AxisTitle() const
{
  return chFieldTestParameter->Pane(0).TopAxis.Title;
}

TFieldTestParameter *TframeFieldTest::ParameterOfRow(int aRow) const
{
  const QTableWidgetItem *item = grParameters->item(aRow, colParameter);
  return item ? reinterpret_cast<TFieldTestParameter *>(item->data(ObjectRole).value<quintptr>()) : nullptr;
}

TFieldTestParameterValue *TframeFieldTest::ReadingOfRow(int aRow) const
{
  const QTableWidgetItem *item = grParameterValues->item(aRow, colDepth);
  return item ? reinterpret_cast<TFieldTestParameterValue *>(item->data(ObjectRole).value<quintptr>())
              : nullptr;
}

// setData emits itemChanged, so the flag goes up here too. It is restored rather than cleared
// because FillParamValue calls this with the flag already raised; clearing it would unmute the
// handlers in the middle of a fill.
void TframeFieldTest::setReadingOfRow(int aRow, TFieldTestParameterValue *aValue)
{
  const bool filling = m_filling;
  m_filling = true;
  if (!grParameterValues->item(aRow, colDepth))
    grParameterValues->setItem(aRow, colDepth, new QTableWidgetItem);
  grParameterValues->item(aRow, colDepth)->setData(ObjectRole, QVariant::fromValue(quintptr(aValue)));
  m_filling = filling;
}

// Nothing typed for the previous test is written back here: Save has to run first if those edits
// are to be kept. A null test leaves both grids empty.
void TframeFieldTest::SetFieldTest(TPerformedTest *aTest)
{
  FFieldTest = aTest;
  FCurrentParameter = nullptr;
  m_filling = true;
  grParameters->clearContents();
  grParameters->setRowCount(aTest ? aTest->Count() : 0);
  m_filling = false;
  if (aTest)
    for (int i = 0; i < aTest->Count(); ++i)
      FillFieldTestParameterData(aTest->Get(i), i);
  if (grParameters->rowCount() > 0) {
    // The first parameter is made current by hand, not through the signal: setCurrentCell emits
    // nothing when that cell is already current, as it can be when one test replaces another.
    // Muting the handler also keeps the readings from being filled twice.
    m_filling = true;
    grParameters->setCurrentCell(0, colParameter);
    m_filling = false;
    FCurrentParameter = ParameterOfRow(0);
  }
  FillCurrentParameterValues();
}

void TframeFieldTest::FillFieldTestParameterData(TFieldTestParameter *aParameter, int aRow)
{
  const bool filling = m_filling;
  m_filling = true;
  setCell(grParameters, aRow, colParameter, parameterName(aParameter));
  // The name can be selected but not edited, as it comes from the definition; the comment cell
  // keeps the default flags and stays editable.
  grParameters->item(aRow, colParameter)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  grParameters->item(aRow, colParameter)->setData(ObjectRole, QVariant::fromValue(quintptr(aParameter)));
  setCell(grParameters, aRow, colParameterComment, aParameter ? aParameter->Description : QString());
  m_filling = filling;
}

void TframeFieldTest::SetupChartSeriesAxis()
{
  TChart &pane = chFieldTestParameter->Pane(0);
  const TPropertyDefinition *definition =
      FCurrentParameter ? FCurrentParameter->ParameterDefinition : nullptr;
  if (!definition) {
    pane.TopAxis.Title.clear();
    return;
  }
  const TParameterDisplaySettings title(definition->ID(), cdShortcut, true, false, false, udShort);
  definition->SetupAxis(&pane.TopAxis, &title);
  definition->SetupGraphLine(sFieldTestParameter);
}

void TframeFieldTest::FillCurrentParameterValues()
{
  m_filling = true;
  sFieldTestParameter->Clear();
  // No current parameter, as for an empty test or after the last one is removed: the readings, the
  // line and the axis title must all go, or those of the former parameter would stay on show.
  if (!FCurrentParameter) {
    grParameterValues->setRowCount(0);
    chFieldTestParameter->Pane(0).TopAxis.Title.clear();
    m_filling = false;
    chFieldTestParameter->update();
    return;
  }
  SetupChartSeriesAxis();
  grParameterValues->clearContents();
  // A parameter without readings gets a blank one, so that the grid has a row to type into. If it
  // is still blank at the write-back, SaveCurrentParameter removes it again.
  if (FCurrentParameter->Count() == 0)
    FCurrentParameter->AddNew(-1, std::nan(""), std::nan(""), QString());
  grParameterValues->setRowCount(FCurrentParameter->Count());
  for (int i = 0; i < FCurrentParameter->Count(); ++i)
    FillParamValue(FCurrentParameter->Get(i), i);
  m_filling = false;
  // The series is built from the cells, so this has to follow the filling; the muted itemChanged
  // handler has not drawn anything meanwhile.
  RefreshSeries();
}

void TframeFieldTest::FillParamValue(TFieldTestParameterValue *aValue, int aRow)
{
  const bool filling = m_filling;
  m_filling = true;
  const TPropertyDefinition *definition =
      FCurrentParameter ? FCurrentParameter->ParameterDefinition : nullptr;
  // A negative precision is taken as 0 decimals, and without a definition 2 are used. With
  // precision 1, a value of 3.14 is shown as "3.1".
  const int precision = definition ? std::max(0, definition->Precision()) : 2;
  setCell(grParameterValues, aRow, colDepth,
          std::isnan(aValue->Depth) ? QString() : QString::asprintf("%.2f", aValue->Depth));
  const double value = aValue->Value();
  setCell(grParameterValues, aRow, colValue,
          std::isnan(value) ? QString() : QString::asprintf("%.*f", precision, value));
  setCell(grParameterValues, aRow, colComment, aValue->Comment);
  setReadingOfRow(aRow, aValue);
  m_filling = filling;
}

// Reads the grid and not the readings, so typed values show before they are saved. A row lacking
// depth or value gives no point, and rows of equal depth keep their grid order.
void TframeFieldTest::RefreshSeries()
{
  sFieldTestParameter->Clear();
  std::vector<std::pair<double, double>> points; // depth, value
  for (int row = 0; row < grParameterValues->rowCount(); ++row) {
    const double depth = cellNumber(grParameterValues->item(row, colDepth));
    const double value = cellNumber(grParameterValues->item(row, colValue));
    if (!std::isnan(depth) && !std::isnan(value))
      points.emplace_back(depth, value);
  }
  // The line runs down the hole, whatever order the rows were typed in.
  std::stable_sort(points.begin(), points.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &[depth, value] : points)
    sFieldTestParameter->Add(value, depth);
  if (!points.empty()) {
    const double top = points.front().first, bottom = points.back().first;
    // Leaves 5% free at both ends: depths 10 to 30 give a margin of 1 and a range of 9 to 31. A
    // single depth has no extent, so 1.0 is used: 5 gives 4 to 6, while 0.5 gives 0 to 1.5, as the
    // top is held at 0. Without points the former range stays.
    const double margin = bottom > top ? (bottom - top) * 0.05 : 1.0;
    chFieldTestParameter->SetDepthRange(std::max(0.0, top - margin), bottom + margin);
  }
  chFieldTestParameter->update();
}

// Writes the readings grid into FCurrentParameter, row by row. Each path returns true, yet the
// callers test the result and stop on false.
bool TframeFieldTest::SaveCurrentParameter()
{
  if (!FCurrentParameter)
    return true;
  for (int row = 0; row < grParameterValues->rowCount(); ++row) {
    const double depth = cellNumber(grParameterValues->item(row, colDepth));
    const double value = cellNumber(grParameterValues->item(row, colValue));
    const QString comment = cellText(grParameterValues, row, colComment);
    TFieldTestParameterValue *reading = ReadingOfRow(row);
    // A row with no readable number and no comment counts as empty. One part is enough to keep it:
    // a depth alone is stored with a NaN value.
    if (std::isnan(depth) && std::isnan(value) && comment.isEmpty()) {
      if (reading)
        FCurrentParameter->Remove(reading);
      // The row stays in the grid without an object, so text typed into it later gets a new
      // reading instead of reaching the removed one.
      setReadingOfRow(row, nullptr);
      continue;
    }
    // The pointer is looked up in the parameter before it is used; a row without a reading, or
    // with one the parameter no longer holds, gets a new one.
    if (!reading || FCurrentParameter->IndexOf(reading) < 0) {
      reading = FCurrentParameter->AddNew(-1, std::nan(""), depth, comment);
      setReadingOfRow(row, reading);
    }
    reading->Depth = depth;
    reading->SetValue(value);
    reading->Comment = comment;
  }
  return true;
}

void TframeFieldTest::showCurrent(TFieldTestParameter *aParameter)
{
  grParameters->setEnabled(false);
  FCurrentParameter = aParameter;
  FillCurrentParameterValues();
  grParameters->setEnabled(true);
}

void TframeFieldTest::grParametersSelectCell(int aRow)
{
  TFieldTestParameter *parameter = ParameterOfRow(aRow);
  // Row -1 means the grid has no current cell. Coming back to the parameter already shown must not
  // refill the grid.
  if (aRow < 0 || parameter == FCurrentParameter)
    return;
  // Must come before showCurrent, which overwrites the cells that hold the unsaved edits.
  if (!SaveCurrentParameter())
    return;
  showCurrent(parameter);
}

bool TframeFieldTest::Save()
{
  if (!SaveCurrentParameter())
    return false;
  for (int row = 0; row < grParameters->rowCount(); ++row) {
    TFieldTestParameter *parameter = ParameterOfRow(row);
    // A row without an object stops the save at once, with the row counted from 1 in the message.
    // The readings and the comments of the rows above it have been written by then.
    if (!parameter) {
      QString typeName;
      if (m_sources.FieldTestTypes && FFieldTest)
        if (const auto *type = m_sources.FieldTestTypes->GetByID(FFieldTest->TestTypeID, true))
          typeName = type->Name();
      ui::showError(QString("Performed field test %1 - row %2 - parameter %3. Parameter not exists")
                        .arg(typeName)
                        .arg(row + 1)
                        .arg(cellText(grParameters, row, colParameter)));
      return false;
    }
    parameter->Description = cellText(grParameters, row, colParameterComment);
  }
  return true;
}

void TframeFieldTest::btnAddParameterClick()
{
  if (!FFieldTest || !ChooseParameters)
    return;
  // Definitions the test already has are handed to the chooser as excluded.
  std::vector<const TPropertyDefinition *> excluded;
  for (int row = 0; row < grParameters->rowCount(); ++row)
    if (const TFieldTestParameter *parameter = ParameterOfRow(row))
      excluded.push_back(parameter->ParameterDefinition);
  std::vector<TPropertyDefinition *> chosen;
  if (!ChooseParameters(chosen, excluded))
    return;
  const int first = grParameters->rowCount();
  m_filling = true;
  grParameters->setRowCount(first + int(chosen.size()));
  m_filling = false;
  // New rows follow the existing ones: with 3 rows and 2 chosen definitions, rows 3 and 4 are
  // filled.
  for (std::size_t i = 0; i < chosen.size(); ++i)
    FillFieldTestParameterData(FFieldTest->AddParameter(chosen[i], -1), first + int(i));
  // A parameter already on show stays current. Otherwise the first chosen one is shown, though the
  // grid's current cell is not moved to it.
  if (!FCurrentParameter && !chosen.empty()) {
    FCurrentParameter = FFieldTest->GetParameterByParamDef(chosen.front());
    FillCurrentParameterValues();
  }
}

void TframeFieldTest::btnDeleteParameterClick()
{
  // Without a current parameter there is nothing to remove; "Add parameters" stays usable.
  if (!FFieldTest || !FCurrentParameter)
    return;
  const TPropertyDefinition *definition = FCurrentParameter->ParameterDefinition;
  const QString name = definition ? definition->GetPropertyDisplayName(cdName, false, udNone) : QString();
  if (ui::ask(
          QString("Parameter \"%1\" will be removed with all provided values. Would you like to continue?")
              .arg(name),
          ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  TFieldTestParameter *removed = FCurrentParameter;
  // Cleared before the deletion, so that no write-back can reach the removed parameter.
  FCurrentParameter = nullptr;
  int row = grParameters->currentRow();
  // The grid's current row need not be the current parameter's, for instance after the first
  // parameters were added. The row is then searched by pointer, which has to happen before the
  // object is deleted.
  if (ParameterOfRow(row) != removed)
    for (int r = 0; r < grParameters->rowCount(); ++r)
      if (ParameterOfRow(r) == removed)
        row = r;
  FFieldTest->DeleteParameter(removed);
  // Removing a row can move the current cell; the handler is muted so that the next parameter is
  // chosen below, once the row is gone.
  m_filling = true;
  if (row >= 0)
    grParameters->removeRow(row);
  if (grParameters->rowCount() > 0) {
    grParameters->setCurrentCell(0, colParameter);
    FCurrentParameter = ParameterOfRow(0);
  }
  m_filling = false;
  // Also replaces the reading pointers of the removed parameter still held by the lower grid.
  FillCurrentParameterValues();
}

// Goes by the raw text, unlike SaveCurrentParameter: a cell holding a blank or an unreadable
// number makes the row filled here.
bool TframeFieldTest::rowEmpty(int aRow) const
{
  for (int column : {colDepth, colValue, colComment})
    if (!cellText(grParameterValues, aRow, column).isEmpty())
      return false;
  return true;
}

// Runs on key release, when the grid has already moved the current cell, so the row seen here is
// the one arrived at.
void TframeFieldTest::grParameterValuesKeyUp(int aKey)
{
  if (!FCurrentParameter)
    return;
  const int row = grParameterValues->currentRow();
  const int last = grParameterValues->rowCount() - 1;
  if (aKey == Qt::Key_Up) {
    // Going up from a blank last row drops it. With 4 rows, Up from row 3 arrives at row 2, and 2
    // + 1 equals last. A single row stays when it is current, as 0 + 1 is not 0.
    if (row + 1 == last && rowEmpty(last)) {
      if (TFieldTestParameterValue *reading = ReadingOfRow(last))
        FCurrentParameter->Remove(reading);
      grParameterValues->removeRow(last);
      RefreshSeries();
    }
  } else if (aKey == Qt::Key_Down) {
    // Down appends a blank row when the current row is the last and filled; arriving there from
    // the row above is enough. A blank last row adds nothing, so blank rows do not pile up.
    if (row == last && row >= 0 && !rowEmpty(row)) {
      TFieldTestParameterValue *reading =
          FCurrentParameter->AddNew(-1, std::nan(""), std::nan(""), QString());
      m_filling = true;
      grParameterValues->insertRow(last + 1);
      FillParamValue(reading, last + 1);
      m_filling = false;
      grParameterValues->setCurrentCell(last + 1, std::max(0, grParameterValues->currentColumn()));
    }
  }
}

bool TframeFieldTest::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == grParameterValues && event->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
      grParameterValuesKeyUp(key->key());
  }
  // The base class gets the event as well, so the grid still handles the key itself.
  return QWidget::eventFilter(watched, event);
}

void TframeFieldTest::UpdateLanguage()
{
  m_filling = true;
  // Rewrites the names alone, so typed comments and readings survive, and setCell keeps each row's
  // pointer. The axis title comes from the definition too and is set again below.
  for (int row = 0; row < grParameters->rowCount(); ++row)
    if (TFieldTestParameter *parameter = ParameterOfRow(row))
      setCell(grParameters, row, colParameter, parameterName(parameter));
  m_filling = false;
  SetupChartSeriesAxis();
  chFieldTestParameter->update();
}
