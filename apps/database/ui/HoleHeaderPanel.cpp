/*
 * Builds the widgets for editing one hole and moves data between them and the hole object. Fill
 * stores the hole pointer and copies the hole's data into labels, grids and edits; grid edits then
 * stay in the grids until WriteBack runs the Save methods. Adding or deleting a piezometer and
 * changing the project act on the hole at once. The cell helpers at the top are shared by both
 * directions and agree on two conventions: a missing number is NaN, a missing dictionary choice is
 * ID -1. The Save methods that can refuse a row collect their rows first and replace the hole's
 * list only when no row was refused.
 */
#include "HoleHeaderPanel.h"

#include "CPTHeaderDialogs.h"
#include "CPTHeaderFrame.h"
#include "Dictionaries.h"
#include "GridControler.h"
#include "HeaderField.h"
#include "Hole.h"
#include "PickListDelegate.h"
#include "PiezometerMeasurements.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

constexpr int kSerialRole = Qt::UserRole; // the exact day serial behind a date cell

// Fifteen significant digits hide binary rounding noise: 12.3 shows as "12.3", where 17 digits
// would give 12.300000000000001. The text has a decimal point whatever the system locale, which is
// the form readNumber parses back. NaN becomes an empty text.
QString numberText(double v)
{
  return std::isnan(v) ? QString() : QString::number(v, 'g', 15);
}

// A cell that was never filled has no item at all, as in a row just inserted, so a null item reads
// as empty text.
QString cellText(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text().trimmed() : QString();
}

// NaN for an empty cell; false for text that is no number.
bool readNumber(const QString &text, double &value)
{
  value = std::nan("");
  if (text.trimmed().isEmpty())
    return true;
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  if (!ok)
    value = std::nan("");
  return ok;
}

// Drops the success flag of readNumber, so empty and unreadable cells both come back as NaN; a
// caller that must tell them apart has to look at the text.
double numberCell(const QTableWidget *grid, int row, int column)
{
  double v;
  readNumber(cellText(grid, row, column), v);
  return v;
}

// An existing item is reused, which keeps its flags and its other roles; a new one is created only
// where the cell has none, and the grid then owns it.
void setText(QTableWidget *grid, int row, int column, const QString &text)
{
  if (QTableWidgetItem *item = grid->item(row, column))
    item->setText(text);
  else
    grid->setItem(row, column, new QTableWidgetItem(text));
}

// Puts in a fresh item each time, so no serial of an earlier date can linger in the cell. The
// display role holds a real date and not a text, while the full serial with its fraction goes
// under kSerialRole for dateCell to find. For NaN both roles stay unset.
void setDateCell(QTableWidget *grid, int row, int column, double serial)
{
  auto *item = new QTableWidgetItem;
  if (!std::isnan(serial)) {
    item->setData(Qt::DisplayRole, DateTimeNumberToDate(serial));
    item->setData(kSerialRole, serial);
  }
  grid->setItem(row, column, item);
}

// The cell's date as a day serial; the time of day read from the database survives as long as the
// date itself was not changed. NaN for an empty cell.
double dateCell(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  if (!item)
    return std::nan("");
  const QVariant shown = item->data(Qt::DisplayRole);
  QDate date = shown.toDate();
  // A cell without a stored date gets plain text when the user types into it, so text is parsed
  // too: ISO form first, such as 2024-03-05, then the short format of the system locale.
  if (!date.isValid() && shown.typeId() == QMetaType::QString) {
    const QString text = shown.toString().trimmed();
    date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
      date = SystemDateLocale().toDate(text, QLocale::ShortFormat);
  }
  if (!date.isValid())
    return std::nan("");
  const QVariant serial = item->data(kSerialRole);
  // The stored serial counts only while it still falls on the shown date. A serial of 45000.75
  // comes back with its .75 if the day is unchanged; if another day was typed, the serial is built
  // anew from that date alone.
  if (serial.isValid() && DateTimeNumberToDate(serial.toDouble()) == date)
    return serial.toDouble();
  return DateToDateTimeNumber(date);
}

// A null dictionary gives an empty list, so the delegates can ask before a hole is shown.
std::vector<TPickListDelegate::TEntry> dictionaryEntries(const TDictionaryValues *values)
{
  std::vector<TPickListDelegate::TEntry> entries;
  if (values)
    for (int i = 0; i < values->Count(); ++i)
      entries.emplace_back(values->Get(i)->Name(), values->Get(i)->ID());
  return entries;
}

// The row's pick-list cell refreshed from its ID: the current name, or no choice once the ID is gone.
void refreshPickCell(QTableWidget *grid, int row, int column, const TDictionaryValues *values,
                     const QString &noneText)
{
  QTableWidgetItem *item = grid->item(row, column);
  if (!item)
    return;
  const QVariant id = item->data(TPickListDelegate::IDRole);
  // The ID in the cell, not its text, is the key, so a renamed entry gets its new name here. A
  // cell without an ID skips the lookup and falls through to noneText.
  const TDictionaryValue *value = values && id.isValid() ? values->GetByID(id.toInt(), false) : nullptr;
  if (value) {
    item->setText(value->Name());
  } else {
    // The ID is removed together with the name; otherwise pickCellID would still report an entry
    // that the dictionary no longer has.
    item->setData(TPickListDelegate::IDRole, QVariant());
    item->setText(noneText);
  }
}

void setPickCell(QTableWidget *grid, int row, int column, int id, const TDictionaryValues *values,
                 const QString &noneText)
{
  auto *item = new QTableWidgetItem;
  // A negative ID is not stored, so that "no choice" looks the same as in a cell never picked:
  // pickCellID gives -1 for both.
  if (id >= 0)
    item->setData(TPickListDelegate::IDRole, id);
  grid->setItem(row, column, item);
  // The item must be in the grid by now, because refreshPickCell fetches it from there. It also
  // fills in the name, and drops an ID that the dictionary does not know.
  refreshPickCell(grid, row, column, values, noneText);
}

int pickCellID(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  const QVariant id = item ? item->data(TPickListDelegate::IDRole) : QVariant();
  return id.isValid() ? id.toInt() : -1;
}

// The number of headers sets the number of columns. The water level grid passes an empty list,
// sets its columns itself and draws its headings in ordinary rows, so its horizontal header is
// hidden.
QTableWidget *makeGrid(QWidget *parent, const QStringList &headers, bool horizontalHeader)
{
  auto *grid = new QTableWidget(0, int(headers.size()), parent);
  grid->verticalHeader()->hide();
  if (horizontalHeader)
    grid->setHorizontalHeaderLabels(headers);
  else
    grid->horizontalHeader()->hide();
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  return grid;
}

void setEditNumber(QLineEdit *edit, double v)
{
  edit->setText(numberText(v));
}

// Null without a hole; dictionaryEntries and refreshPickCell both accept that.
const TDictionaryValues *filtersDictionary(const THole *hole)
{
  return hole ? hole->Dictionaries().aFiltersDictionary : nullptr;
}

} // namespace

// The controls are built once and stay empty until Fill. Stretch factors 3 and 2 give the header
// area three fifths of the spare height and the tabs two fifths.
TframeHoleHeaderPanel::TframeHoleHeaderPanel(TTabulonConfig *aConfig, QWidget *parent)
    : QWidget(parent), m_config(aConfig)
{
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(buildHeaderArea(), 3);
  m_tabs = new QTabWidget(this);
  m_tabs->addTab(buildWaterLevelsTab(), QStringLiteral("Water levels"));
  m_tabs->addTab(buildWaterLeaksTab(), QStringLiteral("Water leaks"));
  m_tabs->addTab(buildStructureTab(), QStringLiteral("Hole structure"));
  m_tabs->addTab(buildPiezometerTab(), QStringLiteral("Piezometer"));
  layout->addWidget(m_tabs, 2);
}

QWidget *TframeHoleHeaderPanel::buildHeaderArea()
{
  auto *area = new QWidget(this);
  auto *layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  m_projectLabel = new QLabel(area);
  layout->addWidget(m_projectLabel);
  m_header = new TframeCPTHeader(area);
  layout->addWidget(m_header, 1);
  auto *buttons = new QHBoxLayout;
  m_selectHeader = new QPushButton(QStringLiteral("Select header elements"), area);
  m_projectHeader = new QPushButton(QStringLiteral("Project header"), area);
  m_changeProject = new QPushButton(QStringLiteral("Change project"), area);
  for (QPushButton *b : {m_selectHeader, m_projectHeader, m_changeProject})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(m_selectHeader, &QPushButton::clicked, this, [this] {
    if (!m_hole || !m_config)
      return;
    // The favourites belong to the configuration, so the dialog needs both it and a hole; the
    // header frame is refreshed only when the dialog reports true.
    if (SelectHeaderFavorites(&m_hole->Header, &m_config->TestHeaderFavorities, this))
      m_header->UpdateHeader(&m_hole->Header);
  });
  connect(m_projectHeader, &QPushButton::clicked, this, [this] {
    if (!m_hole || !OnProjectHeader)
      return;
    // The window gets the project's ID, or -1 for a hole without a project. The label is rewritten
    // only if the callback reports a change, since the project's name may be among what changed.
    const TDatabaseProject *project = m_hole->Project();
    if (OnProjectHeader(project ? project->ID : -1))
      FillProjectLabel();
  });
  // A cancelled selection arrives as null, which ChangeProject ignores.
  connect(m_changeProject, &QPushButton::clicked, this, [this] {
    if (m_hole && OnSelectProject)
      ChangeProject(OnSelectProject(m_hole->Project()));
  });
  return area;
}

QWidget *TframeHoleHeaderPanel::buildWaterLevelsTab()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  m_levelsBar = new TframeGridControler(page);
  m_levels = makeGrid(page, {}, false);
  m_levels->setColumnCount(5);
  // The filter lets eventFilter see the Delete key before the grid does.
  m_levels->installEventFilter(this);
  layout->addWidget(m_levelsBar);
  layout->addWidget(m_levels);
  // The first two rows are headings, so the toolbar is told their number before it gets the grid;
  // insertRow receives the same number as its first data row.
  m_levelsBar->FixedRows = kWaterLevelFirstRow;
  m_levelsBar->SetGrid(m_levels);
  setWaterLevelHeader();
  connect(m_levelsBar->InsertBeforeButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_levels, m_levelsBar, false, kWaterLevelFirstRow); });
  connect(m_levelsBar->InsertAfterButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_levels, m_levelsBar, true, kWaterLevelFirstRow); });
  // Connected after the headings are in place, so that creating them triggers nothing.
  connect(m_levels, &QTableWidget::cellChanged, this,
          [this](int row, int column) { waterLevelEdited(row, column); });
  return page;
}

void TframeHoleHeaderPanel::setWaterLevelHeader()
{
  // Only ever adds rows, so data rows already present would survive a call.
  if (m_levels->rowCount() < kWaterLevelFirstRow)
    m_levels->setRowCount(kWaterLevelFirstRow);
  const QStringList top = {"Stabilized", "", "Drilled", "", "Comment"};
  const QStringList second = {"Level", "Date", "Level", "Date", ""};
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 2; ++r) {
      auto *item = new QTableWidgetItem(r == 0 ? top[c] : second[c]);
      // Enabled but neither selectable nor editable, so the headings cannot be typed over like
      // data cells.
      item->setFlags(Qt::ItemIsEnabled);
      item->setTextAlignment(Qt::AlignCenter);
      m_levels->setItem(r, c, item);
    }
  }
  // "Stabilized" and "Drilled" each stretch over their Level and Date columns (0-1 and 2-3), and
  // "Comment" covers both heading rows of column 4. The cells hidden under a span keep their empty
  // items.
  m_levels->setSpan(0, wlStabilized, 1, 2);
  m_levels->setSpan(0, wlDrilled, 1, 2);
  m_levels->setSpan(0, wlComment, 2, 1);
}

QWidget *TframeHoleHeaderPanel::buildWaterLeaksTab()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  m_leaksBar = new TframeGridControler(page);
  m_leaks = makeGrid(page, {"Depth", "Comment"}, true);
  layout->addWidget(m_leaksBar);
  layout->addWidget(m_leaks);
  m_leaksBar->SetGrid(m_leaks);
  // Asks before a row goes, naming the leak by the depth now in its first cell; only an explicit
  // Yes returns true.
  m_leaksBar->BeforeDelete = [this](int row) {
    return ui::ask(QString::asprintf("Water leaks on depth %s will be removed. Continue?",
                                     qPrintable(cellText(m_leaks, row, 0))),
                   ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes;
  };
  connect(m_leaksBar->InsertBeforeButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_leaks, m_leaksBar, false, 0); });
  connect(m_leaksBar->InsertAfterButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_leaks, m_leaksBar, true, 0); });
  return page;
}

QWidget *TframeHoleHeaderPanel::buildStructureTab()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  auto *bar = new QHBoxLayout;
  m_diametersBar = new TframeGridControler(page);
  bar->addWidget(m_diametersBar);
  auto *editCasing = new QPushButton(QStringLiteral("Edit casing dictionary"), page);
  bar->addWidget(editCasing);
  layout->addLayout(bar);
  m_diameters = makeGrid(page, {"To depth [m]:", "Diameter [mm]:", "Casing", "Comment/reason"}, true);
  // The entries come from a function and not from a fixed list because the tab is built before any
  // hole is known and the dictionary can be reloaded later; each call reads the current m_hole.
  // The grid is the delegate's parent since a Qt view does not take ownership of its delegates.
  m_diameters->setItemDelegateForColumn(
      dmCasing, new TPickListDelegate(
                    [this] {
                      auto entries = dictionaryEntries(m_hole ? m_hole->CasingDictionary() : nullptr);
                      // "No casing" carries an invalid ID, which pickCellID reads as -1.
                      entries.insert(entries.begin(), {"No casing", QVariant()});
                      return entries;
                    },
                    m_diameters));
  layout->addWidget(m_diameters);
  m_diametersBar->SetGrid(m_diameters);
  connect(m_diametersBar->InsertBeforeButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_diameters, m_diametersBar, false, 0); });
  connect(m_diametersBar->InsertAfterButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_diameters, m_diametersBar, true, 0); });
  connect(editCasing, &QPushButton::clicked, this, [this] {
    if (OnEditDictionary)
      OnEditDictionary(1);
    // Runs after the editor callback returns, when the dictionary may hold other names or lack
    // some IDs.
    UpdateCasingDictionaryValues();
  });
  return page;
}

// Holds two states of which FillPiezometers shows one: the Add button for a hole without a
// piezometer, or the data group and the filters panel for a hole with one.
QWidget *TframeHoleHeaderPanel::buildPiezometerTab()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  m_addPiezometer = new QPushButton(QStringLiteral("Add piezometer"), page);
  layout->addWidget(m_addPiezometer);

  auto *group = new QGroupBox(page);
  m_piezometerGroup = group;
  auto *form = new QFormLayout(group);
  m_initialLevel = new QLineEdit(group);
  m_sensorDepth = new QLineEdit(group);
  m_innerPipe = new QLineEdit(group);
  m_outerPipe = new QLineEdit(group);
  m_piezometerComment = new QPlainTextEdit(group);
  form->addRow(QStringLiteral("Initial water level [m]"), m_initialLevel);
  form->addRow(QStringLiteral("Sensor depth [m]"), m_sensorDepth);
  auto *pipes = new QHBoxLayout;
  pipes->addWidget(new QLabel(QStringLiteral("Inner"), group));
  pipes->addWidget(m_innerPipe);
  pipes->addWidget(new QLabel(QStringLiteral("Outer"), group));
  pipes->addWidget(m_outerPipe);
  form->addRow(QStringLiteral("Pipe length [m]"), pipes);
  form->addRow(QStringLiteral("Comment:"), m_piezometerComment);
  auto *groupButtons = new QHBoxLayout;
  m_measurements = new QPushButton(QStringLiteral("Measurements"), group);
  m_deletePiezometer = new QPushButton(QStringLiteral("Delete piezometer"), group);
  groupButtons->addWidget(m_measurements);
  groupButtons->addWidget(m_deletePiezometer);
  form->addRow(groupButtons);
  layout->addWidget(group);

  auto *filters = new QGroupBox(QStringLiteral("Filters"), page);
  m_filtersPanel = filters;
  auto *filtersLayout = new QVBoxLayout(filters);
  auto *bar = new QHBoxLayout;
  m_filtersBar = new TframeGridControler(filters);
  bar->addWidget(m_filtersBar);
  auto *editFilters = new QPushButton(QStringLiteral("Edit filter dictionary"), filters);
  bar->addWidget(editFilters);
  filtersLayout->addLayout(bar);
  m_filters = makeGrid(filters, {"Top [m]", "Bottom [m]", "Type", "Description"}, true);
  // Unlike the casing column there is no "none" entry here: SavePiezometers refuses a filter
  // without a type.
  m_filters->setItemDelegateForColumn(
      flType,
      new TPickListDelegate([this] { return dictionaryEntries(filtersDictionary(m_hole)); }, m_filters));
  filtersLayout->addWidget(m_filters);
  m_filtersBar->SetGrid(m_filters);
  layout->addWidget(filters, 1);

  connect(m_filtersBar->InsertBeforeButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_filters, m_filtersBar, false, 0); });
  connect(m_filtersBar->InsertAfterButton(), &QToolButton::clicked, this,
          [this] { insertRow(m_filters, m_filtersBar, true, 0); });
  connect(editFilters, &QPushButton::clicked, this, [this] {
    if (OnEditDictionary)
      OnEditDictionary(2);
    UpdateFilterDictionary();
  });
  connect(m_addPiezometer, &QPushButton::clicked, this, [this] { addPiezometer(); });
  connect(m_deletePiezometer, &QPushButton::clicked, this, [this] { deletePiezometer(); });
  connect(m_measurements, &QPushButton::clicked, this, [this] { editMeasurements(); });
  return page;
}

// The pointer is stored first because the parts below read m_hole; FillWaterLevels, FillWaterLeaks
// and FillHoleDiameters use it without a check, so they need a hole. With null only the pointer
// changes, and the button actions then do nothing to a hole.
void TframeHoleHeaderPanel::Fill(THole *aHole)
{
  m_hole = aHole;
  if (!m_hole)
    return;
  FillProjectLabel();
  m_header->SetHeader(&m_hole->Header, m_config ? m_config->DoubleClickToEditDictionaries : false);
  FillWaterLevels();
  FillWaterLeaks();
  FillHoleDiameters();
  FillPiezometers();
}

bool TframeHoleHeaderPanel::WriteBack()
{
  if (!m_hole)
    return false;
  // The && chain stops at the first false, so later parts are neither checked nor stored, and only
  // one refusal is shown at a time. Parts that already succeeded stay written in the hole.
  return m_header->SaveHeader(true) && SaveWaterLevels() && SaveWaterLeaks() && SaveHoleDiameters() &&
         SavePiezometers();
}

void TframeHoleHeaderPanel::FillProjectLabel()
{
  if (!m_hole)
    return;
  const TDatabaseProject *project = m_hole->Project();
  const QString projectName =
      project && project->ProjectName() ? project->ProjectName()->AsString() : QString();
  const QString holeName = m_hole->HoleName() ? m_hole->HoleName()->AsString() : QString();
  // Both names go into one arg call, so a "%2" inside a project name is not taken for the second
  // placeholder.
  m_projectLabel->setText(QString("Project: %1, Hole name: %2").arg(projectName, holeName));
}

void TframeHoleHeaderPanel::FillWaterLevels()
{
  // Each setText fires cellChanged. Without the flag, a level with no stabilized depth would have
  // its drilled depth copied into the empty cell by waterLevelEdited, as if the user had typed it.
  m_filling = true;
  const TWaterLevels &levels = m_hole->WaterLevels;
  // The heading rows are part of the count: three levels need five rows, and level i sits in row i
  // + 2.
  m_levels->setRowCount(kWaterLevelFirstRow + levels.Count());
  for (int i = 0; i < levels.Count(); ++i) {
    const TWaterLevel *level = levels.Get(i);
    const int row = kWaterLevelFirstRow + i;
    setText(m_levels, row, wlStabilized, numberText(level->Stable));
    setDateCell(m_levels, row, wlStabilizedDate, level->StableDate);
    setText(m_levels, row, wlDrilled, numberText(level->Drilled));
    setDateCell(m_levels, row, wlDrilledDate, level->DrilledDate);
    setText(m_levels, row, wlComment, level->Description);
  }
  m_filling = false;
  m_levelsBar->UpdateButtons();
}

void TframeHoleHeaderPanel::FillWaterLeaks()
{
  const TWaterLeaks &leaks = m_hole->WaterLeaks;
  // No clearing is needed, since both cells of each remaining row are overwritten.
  m_leaks->setRowCount(leaks.Count());
  for (int i = 0; i < leaks.Count(); ++i) {
    setText(m_leaks, i, 0, numberText(leaks.Get(i)->Depth));
    setText(m_leaks, i, 1, leaks.Get(i)->Comment);
  }
  m_leaksBar->UpdateButtons();
}

void TframeHoleHeaderPanel::FillHoleDiameters()
{
  const THoleDiameters &diameters = m_hole->HoleDiameters;
  // Needed for a hole without diameters: the loop then writes nothing, and the offered row would
  // still show the first row of the hole before.
  m_diameters->clearContents();
  // One empty row is always offered to type into.
  m_diameters->setRowCount(std::max(diameters.Count(), 1));
  for (int i = 0; i < diameters.Count(); ++i) {
    const THoleDiameter *d = diameters.Get(i);
    setText(m_diameters, i, dmDepth, numberText(d->Depth()));
    setText(m_diameters, i, dmDiameter, numberText(d->Diameter));
    setPickCell(m_diameters, i, dmCasing, d->CasingID, m_hole->CasingDictionary(), "No casing");
    setText(m_diameters, i, dmComment, d->Description);
  }
  m_diametersBar->UpdateButtons();
}

// Also serves as the refresh after a piezometer is added or deleted. Without one the edits are
// emptied as well as hidden, so no values of an earlier piezometer remain. It reloads from the
// hole, so text typed here but not yet written back is replaced.
void TframeHoleHeaderPanel::FillPiezometers()
{
  const TPiezometer *p = m_hole ? m_hole->Piezometer.get() : nullptr;
  m_addPiezometer->setVisible(!p);
  m_piezometerGroup->setVisible(p);
  m_filtersPanel->setVisible(p);
  setEditNumber(m_initialLevel, p ? p->WaterLevel : std::nan(""));
  setEditNumber(m_sensorDepth, p ? p->SensorDepth : std::nan(""));
  setEditNumber(m_innerPipe, p ? p->InnerPipeLength : std::nan(""));
  setEditNumber(m_outerPipe, p ? p->OuterPipeLength : std::nan(""));
  m_piezometerComment->setPlainText(p ? p->Description : QString());
  FillPiezometerFilters();
}

void TframeHoleHeaderPanel::FillPiezometerFilters()
{
  const TPiezometer *p = m_hole ? m_hole->Piezometer.get() : nullptr;
  m_filters->clearContents();
  // A hole without a piezometer gets no rows; unlike the diameters grid, no blank row is offered,
  // because SavePiezometers would refuse it.
  m_filters->setRowCount(p ? p->Filters.Count() : 0);
  if (p)
    for (int i = 0; i < p->Filters.Count(); ++i) {
      const THoleFilter *filter = p->Filters.Get(i);
      setText(m_filters, i, flTop, numberText(filter->Top));
      setText(m_filters, i, flBottom, numberText(filter->Bottom));
      setPickCell(m_filters, i, flType, filter->FilterTypeID, filtersDictionary(m_hole), QString());
      setText(m_filters, i, flDescription, filter->Description);
    }
  m_filtersBar->UpdateButtons();
}

bool TframeHoleHeaderPanel::SaveWaterLevels()
{
  // Holds a checked row until all rows are read, so a refusal in a later row leaves the hole's
  // list as it was.
  struct TRow {
    double stable, stableDate, drilled, drilledDate;
    QString comment;
  };
  std::vector<TRow> rows;
  for (int row = kWaterLevelFirstRow; row < m_levels->rowCount(); ++row) {
    TRow r;
    // readNumber accepts an empty cell, so the NaN test is what makes the level mandatory. The
    // same holds for the stabilized level below.
    if (!readNumber(cellText(m_levels, row, wlDrilled), r.drilled) || std::isnan(r.drilled)) {
      ui::showError(QString::asprintf("Drilled water level has incorrect value at row %d", row));
      return false;
    }
    if (!readNumber(cellText(m_levels, row, wlStabilized), r.stable) || std::isnan(r.stable)) {
      ui::showError(QString::asprintf("Stabilized water level has incorrect value at row %d", row));
      return false;
    }
    // Both are depths counted downwards. Stabilized 3.00 with drilled 2.00 is refused, 2.00 with
    // 3.00 passes, and equal depths pass too, which is what waterLevelEdited fills in by default.
    if (r.stable > r.drilled) {
      ui::showError(
          QString::asprintf("Water levels error at row %d. Depth of stabilized water level (%.2f) cannot "
                            "be lower than depth drilled water level (%.2f).",
                            row, r.stable, r.drilled));
      return false;
    }
    // The dates are optional: a cell without a readable date gives NaN and is no reason to refuse.
    r.stableDate = dateCell(m_levels, row, wlStabilizedDate);
    r.drilledDate = dateCell(m_levels, row, wlDrilledDate);
    r.comment = m_levels->item(row, wlComment) ? m_levels->item(row, wlComment)->text() : QString();
    rows.push_back(r);
  }
  // From here on nothing can refuse. The list is rebuilt from the rows in grid order, so the level
  // objects from before must not be held across a save.
  m_hole->WaterLevels.Clear();
  for (const TRow &r : rows)
    m_hole->WaterLevels.AddNew(r.drilled, r.stable, r.drilledDate, r.stableDate, r.comment);
  return true;
}

// Has no refusal and reports true, so WriteBack goes on to the diameters.
bool TframeHoleHeaderPanel::SaveWaterLeaks()
{
  m_hole->WaterLeaks.Clear();
  for (int row = 0; row < m_leaks->rowCount(); ++row) {
    // The depth decides whether a row counts; one without it is skipped along with its comment.
    if (cellText(m_leaks, row, 0).isEmpty())
      continue;
    m_hole->WaterLeaks.Append(m_leaks->item(row, 1) ? m_leaks->item(row, 1)->text() : QString(),
                              numberCell(m_leaks, row, 0));
  }
  return true;
}

bool TframeHoleHeaderPanel::SaveHoleDiameters()
{
  struct TRow {
    double depth, diameter;
    int casing;
    QString comment;
  };
  std::vector<TRow> rows;
  for (int row = 0; row < m_diameters->rowCount(); ++row) {
    const QString depth = cellText(m_diameters, row, dmDepth);
    const QString diameter = cellText(m_diameters, row, dmDiameter);
    const QString comment =
        m_diameters->item(row, dmComment) ? m_diameters->item(row, dmComment)->text() : QString();
    // Lets the offered blank row pass without an error. The casing is not looked at, so a row with
    // nothing but a casing chosen counts as blank too.
    if (depth.isEmpty() && diameter.isEmpty() && comment.trimmed().isEmpty())
      continue;
    TRow r{numberCell(m_diameters, row, dmDepth), numberCell(m_diameters, row, dmDiameter),
           pickCellID(m_diameters, row, dmCasing), comment};
    // An unreadable number counts as missing: storing it would lose the row's meaning.
    if (std::isnan(r.depth) || std::isnan(r.diameter)) {
      // Row numbers in the message start at 1, so index 0 is reported as row 1.
      ui::showError(QString::asprintf("Error in hole diameters table at row %d", row + 1));
      // Puts the cursor on the cell to correct, the depth first if both numbers are missing.
      m_diameters->setCurrentCell(row, std::isnan(r.depth) ? dmDepth : dmDiameter);
      return false;
    }
    rows.push_back(r);
  }
  m_hole->HoleDiameters.Clear();
  for (const TRow &r : rows)
    m_hole->HoleDiameters.AddItem(r.comment, m_hole, r.casing, false, r.diameter, r.depth);
  return true;
}

bool TframeHoleHeaderPanel::SavePiezometers()
{
  TPiezometer *p = m_hole->Piezometer.get();
  // No piezometer means nothing to store, which counts as success; false here would make WriteBack
  // fail for such a hole.
  if (!p)
    return true;
  struct TRow {
    double top, bottom;
    int type;
    QString description;
  };
  std::vector<TRow> rows;
  for (int row = 0; row < m_filters->rowCount(); ++row) {
    TRow r{numberCell(m_filters, row, flTop), numberCell(m_filters, row, flBottom),
           pickCellID(m_filters, row, flType),
           m_filters->item(row, flDescription) ? m_filters->item(row, flDescription)->text() : QString()};
    QString refusal;
    // Every row in the grid must be complete; blank rows are not skipped as they are for
    // diameters. The type test relies on pickCellID giving -1 for no choice.
    if (std::isnan(r.top) || std::isnan(r.bottom) || r.type < 0)
      refusal = QString::asprintf("Filter data error in line %d", row + 1);
    else if (r.top >= r.bottom)
      refusal =
          QString::asprintf("Filter data error in line %d - top of filter is greater than bottom", row + 1);
    if (!refusal.isEmpty()) {
      ui::showError(refusal);
      m_filters->setCurrentCell(row, 0);
      return false;
    }
    rows.push_back(r);
  }
  // These four are optional. A blank edit gives NaN, which FillPiezometers shows as blank again.
  // They are stored only after all filter rows have passed, so a refused filter leaves the whole
  // piezometer unchanged.
  double level, sensor, inner, outer;
  readNumber(m_initialLevel->text(), level);
  readNumber(m_sensorDepth->text(), sensor);
  readNumber(m_innerPipe->text(), inner);
  readNumber(m_outerPipe->text(), outer);
  p->WaterLevel = level;
  p->SensorDepth = sensor;
  p->InnerPipeLength = inner;
  p->OuterPipeLength = outer;
  p->Description = m_piezometerComment->toPlainText();
  // Rows added in the grid have no filter yet; rows removed take theirs with them.
  p->Filters.Clear();
  for (const TRow &r : rows)
    p->Filters.Append(r.type, r.top, r.bottom, r.description);
  return true;
}

// Touches only the casing cells, so depths, diameters and comments typed but not yet saved survive
// a change of the dictionary.
void TframeHoleHeaderPanel::UpdateCasingDictionaryValues()
{
  for (int row = 0; row < m_diameters->rowCount(); ++row)
    refreshPickCell(m_diameters, row, dmCasing, m_hole ? m_hole->CasingDictionary() : nullptr, "No casing");
}

void TframeHoleHeaderPanel::UpdateFilterDictionary()
{
  for (int row = 0; row < m_filters->rowCount(); ++row)
    refreshPickCell(m_filters, row, flType, filtersDictionary(m_hole), QString());
}

void TframeHoleHeaderPanel::ChangeProject(TDatabaseProject *aProject)
{
  if (!m_hole || !aProject)
    return;
  TDatabaseProject *current = m_hole->Project();
  // Choosing the same project again must not take the hole out and put it back.
  if (current == aProject)
    return;
  // The hole is removed from the old project, by its HoleID, before it joins the new one, so the
  // two do not list it together. A hole that had no project skips this.
  if (current)
    current->Tests.DeleteTest(m_hole->HoleID);
  aProject->AddTest(m_hole);
  m_hole->SetProject(aProject);
  FillProjectLabel();
}

// Copies a level typed into a row's first level cell to the other one: entering 3.5 under
// Stabilized in a new row puts 3.5 under Drilled as well. Once the other cell has a text it is
// left alone, so later edits do not overwrite it.
void TframeHoleHeaderPanel::waterLevelEdited(int row, int column)
{
  if (m_filling || row < kWaterLevelFirstRow || (column != wlStabilized && column != wlDrilled))
    return;
  const QString text = cellText(m_levels, row, column);
  if (column == wlDrilled && text.isEmpty())
    return;
  const int other = column == wlStabilized ? wlDrilled : wlStabilized;
  if (!cellText(m_levels, row, other).isEmpty())
    return;
  // The copy fires cellChanged itself; the flag makes that nested call return at once.
  m_filling = true;
  setText(m_levels, row, other, text);
  m_filling = false;
}

// Shared by the insert buttons of the four grids. With no current row (-1) or a heading row
// current, the new row becomes the first data row for both buttons. In the water level grid,
// current row 3 gives index 3 for "before" and 4 for "after".
void TframeHoleHeaderPanel::insertRow(QTableWidget *grid, TframeGridControler *bar, bool after,
                                      int firstDataRow)
{
  int row = grid->currentRow();
  if (row < firstDataRow)
    row = firstDataRow;
  else if (after)
    ++row;
  // The index may not pass the end, where insertRow of the grid would do nothing; in an empty grid
  // it comes out as 0.
  row = std::min(row, grid->rowCount());
  grid->insertRow(row);
  grid->setCurrentCell(row, 0);
  bar->UpdateButtons();
}

void TframeHoleHeaderPanel::addPiezometer()
{
  if (!m_hole)
    return;
  m_hole->AddPiezometer();
  FillPiezometers();
}

void TframeHoleHeaderPanel::deletePiezometer()
{
  if (!m_hole || !m_hole->Piezometer)
    return;
  if (ui::ask(QStringLiteral("Are you sure to remove piezometer and all provided measurements?"),
              ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // The hole changes first and the refresh follows, since FillPiezometers decides from the hole
  // which controls to show.
  m_hole->RemovePiezometer();
  FillPiezometers();
}

// Writes the typed sensor depth into the piezometer straight away, without WriteBack; the other
// piezometer edits stay in their widgets. An empty depth is passed on as NaN.
void TframeHoleHeaderPanel::editMeasurements()
{
  if (!m_hole || !m_hole->Piezometer)
    return;
  // The dialog offers pressures only for a sensor depth it knows, so the one just typed counts.
  double sensor;
  readNumber(m_sensorDepth->text(), sensor);
  m_hole->Piezometer->SensorDepth = sensor;
  ShowPiezometerMeasurements(m_hole->Piezometer.get(), this);
}

// Makes Delete empty the current water level cell. A cell that has no item is already empty and
// needs nothing.
bool TframeHoleHeaderPanel::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_levels && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    QTableWidgetItem *item = m_levels->currentItem();
    if (item && m_levels->currentRow() >= kWaterLevelFirstRow) {
      item->setData(Qt::DisplayRole, QVariant());
      // The serial has to go with the text: if it stayed, typing the same date again would bring
      // the old time of day back through dateCell.
      item->setData(kSerialRole, QVariant());
    }
    // Reports the key as handled even on a heading row, so the grid does not process it further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
