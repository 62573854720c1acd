/*
 * Shows a CSV file as an editable grid, lets the user map its columns to channels and units, and
 * reads the result into the test. LoadFile must run first: it keeps the file's lines as raw bytes
 * in m_lines, creates the shared CSVSettings if there are none, and fills grid and mapping from
 * them. The table model holds a reference to m_lines and cuts cells out on demand, so code that
 * adds or removes lines has to rebuild the model. Confirm writes the mapping into CSVSettings and
 * then has ReadCSVLines parse the edited lines with those settings. A small find-and-replace
 * dialog and the modal entry function EditCSVFile follow at the end.
 */
#include "CSVEditForm.h"

#include "CPTHeaderDialogs.h"
#include "CSVTextFile.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "FormWidgets.h"
#include "FormulaList.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "NumberText.h"
#include "ReaderSupport.h"
#include "Text8Bit.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace
{

// LoadFile looks the stored separator up by its text, so the order here only affects the list. Tab
// is the one item spelled as a word; separator() takes the first character of the others.
const char *const kSeparatorItems[] = {",", ";", "Tab", "%", "$", "#", "@", "&", ":"};
// Both special entries are negative, so a test for >= 0 tells a real channel from them. -1 is also
// the value a column in the settings has when no channel is mapped to it.
constexpr int kSkipColumn = -1;
constexpr int kDefineNew = -2;
// Shown, read out and saved in place of a cell marked as filled, while the line's own bytes stay
// as they were.
const QString kFilledText = QStringLiteral("9999");
// The items of "Insert selected field into header as ...", in THeaderItem order.
const char *const kHeaderItems[] = {"Project name",
                                    "Project ID",
                                    "Test No",
                                    "Date",
                                    "Pre-drilling depth",
                                    "Operator",
                                    "First layer density",
                                    "Location",
                                    "Client",
                                    "Water table",
                                    "Comments",
                                    "X",
                                    "Y",
                                    "Z"};
// The grid shows no more columns than a spreadsheet has: a line of a million separators opens
// without a million header sections; reading still takes every column the layout names.
constexpr int kMaxGridColumns = 16384;

// The view does not own the bytes: the array has to outlive it and stay unmodified.
std::string_view view(const QByteArray &bytes)
{
  return {bytes.constData(), size_t(bytes.size())};
}

std::string_view trimmed(std::string_view s)
{
  return readers::trimBlanks(s);
}

// Stops at kMaxGridColumns, so a line with a million separators counts as 16384 cells and the rest
// of it is not scanned.
int cellCount(const QByteArray &line, char separator)
{
  TCSVCellCutter cutter{view(line), separator};
  int count = 0;
  while (!cutter.Done && count < kMaxGridColumns) {
    cutter.Next();
    ++count;
  }
  return count;
}

// The raw text of one cell (empty beyond the line's cells).
std::string_view cellAt(const QByteArray &line, char separator, int column)
{
  // Every call cuts from the start of the line, as no cell positions are cached. Done is tested
  // before each cut, so the last cell is still returned and only a column beyond it gives an empty
  // text.
  TCSVCellCutter cutter{view(line), separator};
  std::string_view cell;
  for (int c = 0; c <= column; ++c) {
    if (cutter.Done)
      return {};
    cell = cutter.Next();
  }
  return trimmed(cell);
}

// Latin-1 turns each byte into one character and back again, so bytes above 127 survive the way
// from the line to the grid and through toLatin1 into the saved file, whatever encoding the file
// has.
QString latin(std::string_view s)
{
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

bool isNumber(const QString &text, QChar decimal)
{
  double value = 0;
  return numtext::tryParseFloat(text, value, decimal);
}

} // namespace

// TCSVLinesModel ----------------------------------------------------------------------------------------

TCSVLinesModel::TCSVLinesModel(std::vector<TCSVEditLine> &lines, QObject *parent)
    : QAbstractTableModel(parent), m_lines(lines)
{
}

// Takes over a new separator or a changed set of lines. The column count is that of the widest
// line, so shorter lines show empty cells at their end. The reset makes the view drop its
// selection, so callers must fetch the selected cells beforehand.
void TCSVLinesModel::Rebuild(char separator)
{
  beginResetModel();
  m_separator = separator;
  m_columns = 0;
  for (const TCSVEditLine &line : m_lines)
    m_columns = std::max(m_columns, cellCount(line.Text, separator));
  endResetModel();
}

int TCSVLinesModel::rowCount(const QModelIndex &parent) const
{
  // A table cell has no children, so Qt expects 0 rows and columns below a valid parent.
  return parent.isValid() ? 0 : int(m_lines.size());
}

int TCSVLinesModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : m_columns;
}

QString TCSVLinesModel::CellText(int row, int column) const
{
  if (row < 0 || row >= int(m_lines.size()))
    return {};
  const TCSVEditLine &line = m_lines[size_t(row)];
  // The fill mark wins over the text of the line. Everything that goes through CellText, such as
  // display, replace and SaveAsText, therefore sees the fill value.
  if (line.Filled.count(column))
    return kFilledText;
  return latin(cellAt(line.Text, m_separator, column));
}

QVariant TCSVLinesModel::data(const QModelIndex &index, int role) const
{
  // The edit role gives the same text as the display, so the editor of a filled cell opens with
  // the fill value; confirming it makes that value real text through SetCellText.
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  return CellText(index.row(), index.column());
}

QVariant TCSVLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return {};
  return orientation == Qt::Horizontal ? CSVColumnName(section + 1) : QString::number(section + 1);
}

Qt::ItemFlags TCSVLinesModel::flags(const QModelIndex &index) const
{
  // The flag is looked up each time the view asks, so switching Editable needs no reset. It only
  // governs in-place editing: replacing and filling work without edit mode.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (Editable)
    f |= Qt::ItemIsEditable;
  return f;
}

bool TCSVLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (role != Qt::EditRole || !index.isValid())
    return false;
  SetCellText(index.row(), index.column(), value.toString());
  return true;
}

// Cuts the whole line into cells, swaps one of them and joins the line again. All cells of the
// line lose their surrounding blanks in this, not just the changed one. The row must exist, since
// it is not checked here.
void TCSVLinesModel::SetCellText(int row, int column, const QString &text)
{
  TCSVEditLine &line = m_lines[size_t(row)];
  std::vector<std::string_view> cells;
  TCSVCellCutter cutter{view(line.Text), m_separator};
  while (!cutter.Done)
    cells.push_back(trimmed(cutter.Next()));
  // The cell list holds only views, so this array has to stay alive until the joined line is
  // built.
  const QByteArray replacement = text.toLatin1();
  if (column >= int(cells.size()))
    cells.resize(size_t(column) + 1);
  cells[size_t(column)] = view(replacement);
  QByteArray joined;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c > 0)
      joined.append(m_separator);
    joined.append(cells[c].data(), qsizetype(cells[c].size()));
  }
  // Assigned only now, because the views in the cell list pointed into the old text until the join
  // was complete.
  line.Text = joined;
  // Without this the cell would go on showing the fill value instead of the text just set.
  line.Filled.erase(column);
  // A cell beyond the widest line so far changes the number of columns, which takes a model reset
  // rather than a data change.
  if (column >= m_columns) {
    Rebuild(m_separator);
    return;
  }
  // The whole row is reported, since the blanks of the other cells may have gone and a separator
  // inside the new text shifts the cells after it.
  emit dataChanged(index(row, 0), index(row, m_columns - 1));
}

// TfrmEditCSV -------------------------------------------------------------------------------------------

std::function<QString(const QString &)> &TfrmEditCSV::SaveFileChooser()
{
  // One chooser shared by all forms, empty at first. When set, the save action calls it with the
  // proposed name instead of opening the file dialog; an empty answer means that nothing is saved.
  static std::function<QString(const QString &)> chooser;
  return chooser;
}

TfrmEditCSV::TfrmEditCSV(TDaneSondowania &test, bool showMessages, QWidget *parent)
    : QDialog(parent), m_test(test), m_showMessages(showMessages)
{
  setObjectName(QStringLiteral("frmEditCSV"));
  resize(900, 620);
  // The model works directly on m_lines, so edits in the grid change the very lines that ReadFile
  // parses later.
  m_model = new TCSVLinesModel(m_lines, this);
  m_data = new QTableView(this);
  m_data->setObjectName(QStringLiteral("EditG"));
  m_data->setModel(m_model);
  m_data->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  m_data->horizontalHeader()->setDefaultSectionSize(80);
  m_data->verticalHeader()->setDefaultSectionSize(20);
  // Fixed row heights keep the view from measuring the contents of the rows, which matters for
  // files with many lines.
  m_data->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  m_mapping = new QTableWidget(0, 3, this);
  m_mapping->setObjectName(QStringLiteral("grCSV_to_CPD"));
  m_mapping->setHorizontalHeaderLabels(
      {QStringLiteral("CSV column"), QStringLiteral("Channel"), QStringLiteral("Imported unit")});
  m_mapping->verticalHeader()->hide();
  m_mapping->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  m_mapping->setMinimumWidth(380);

  m_separator = new QComboBox(this);
  m_separator->setObjectName(QStringLiteral("cbCSVSeparator"));
  for (const char *item : kSeparatorItems)
    m_separator->addItem(QString::fromLatin1(item));
  m_decimal = new QComboBox(this);
  m_decimal->setObjectName(QStringLiteral("cbDecimalSeparator"));
  m_decimal->addItems({QStringLiteral("."), QStringLiteral(",")});
  // The range is set explicitly because a QSpinBox stops at 99 by default, too few for skipped
  // lines.
  const auto spin = [this](const QString &name) {
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, 1 << 30);
    return box;
  };
  m_skipFirst = spin(QStringLiteral("edSkipFirst"));
  m_skipLast = spin(QStringLiteral("edSkipLast"));
  m_colCount = spin(QStringLiteral("edColCount"));
  m_colCount->setRange(0, 10000);

  // The tool buttons and the "Edit" menu share their actions, so undo and edit mode agree in both.
  auto *tools = new QToolBar(this);
  // Creates an action owned by the dialog. With an empty run nothing is connected to triggered;
  // the edit mode action uses this, as it reacts to toggled instead.
  const auto action = [&](const QString &name, const QString &text, const QString &hint,
                          const std::function<void()> &run) {
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    if (run)
      connect(a, &QAction::triggered, this, [run] { run(); });
    return a;
  };
  QAction *save = action(QStringLiteral("SaveB"), QStringLiteral("Save as text file"),
                         QStringLiteral("Save as text file"), [this] {
                           const QString proposed = m_fileName;
                           const QString name =
                               SaveFileChooser()
                                   ? SaveFileChooser()(proposed)
                                   : QFileDialog::getSaveFileName(this, QString(), proposed,
                                                                  QStringLiteral("CSV files (*.csv)"));
                           if (!name.isEmpty() && !SaveAsText(name))
                             ui::showError(QStringLiteral("The file \"%1\" could not be written.").arg(name));
                         });
  QAction *fill = action(QStringLiteral("WypelnijB"), QStringLiteral("Fill empty and invalid values"),
                         QStringLiteral("Fill empty and invalid values"), [this] { FillSelected(); });
  QAction *replace =
      action(QStringLiteral("ZamienB"), QStringLiteral("Replace"), QStringLiteral("Replace"), [this] {
        QString find, replaceText;
        if (ShowReplaceDialog(find, replaceText, this))
          ReplaceInSelected(find, replaceText);
      });
  QAction *remove = action(QStringLiteral("UsunB"), QStringLiteral("Cut row"),
                           QStringLiteral("Delete selected row"), [this] { DeleteSelectedRows(); });
  m_undo = action(QStringLiteral("UndoB"), QStringLiteral("Undo last deleted row"),
                  QStringLiteral("Undo (only delete rows)"), [this] { Undo(); });
  // There is nothing to undo yet; deleting rows enables the action and Undo disables it once the
  // last row is back.
  m_undo->setEnabled(false);
  QAction *edit = action(QStringLiteral("EditB"), QStringLiteral("Enable edit mode"),
                         QStringLiteral("Enable edit mode"), {});
  edit->setCheckable(true);
  connect(edit, &QAction::toggled, this, [this](bool on) { SetEditMode(on); });
  tools->addActions({save, fill, replace, remove, m_undo, edit});
  auto *menuBar = new QMenuBar(this);
  QMenu *editMenu = menuBar->addMenu(QStringLiteral("Edit"));
  editMenu->addAction(fill);
  editMenu->addAction(replace);
  editMenu->addAction(remove);
  editMenu->addAction(QStringLiteral("Select all"), this, [this] { m_data->selectAll(); });
  editMenu->addAction(QStringLiteral("Select all readable fields"), this, [this] { SelectReadableFields(); });
  editMenu->addAction(m_undo);
  editMenu->addAction(edit);

  // The pop-up menu of the data grid, over a data cell only.
  m_data->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in viewport coordinates, which is why it is mapped through the viewport,
  // not the table, when the menu opens.
  connect(m_data, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    if (!m_data->indexAt(pos).isValid())
      return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Fill selected"), this, [this] { FillSelected(); });
    menu.addAction(QStringLiteral("Replace in selected"), this, [this] { askAndReplace(); });
    menu.addAction(QStringLiteral("Delete selected rows"), this, [this] { DeleteSelectedRows(); });
    QMenu *insert = menu.addMenu(QStringLiteral("Insert selected field into header as ..."));
    for (int i = 0; i < int(std::size(kHeaderItems)); ++i)
      insert->addAction(QString::fromLatin1(kHeaderItems[i]), this,
                        [this, i] { InsertIntoHeader(THeaderItem(i)); });
    menu.addAction(QStringLiteral("View header"), this, [this] { ShowTestHeader(m_test, false, this); });
    menu.exec(m_data->viewport()->mapToGlobal(pos));
  });

  auto *settings = new QFormLayout;
  settings->addRow(QStringLiteral("Column separator"), m_separator);
  settings->addRow(QStringLiteral("On read skip first"), m_skipFirst);
  settings->addRow(QStringLiteral("On read skip last"), m_skipLast);
  settings->addRow(QStringLiteral("Edit and save"), m_colCount);
  settings->addRow(QStringLiteral("Decimal separator:"), m_decimal);
  auto *right = new QVBoxLayout;
  right->addLayout(settings);
  right->addWidget(m_mapping, 1);
  auto *body = new QHBoxLayout;
  body->addWidget(m_data, 1);
  body->addLayout(right);
  QHBoxLayout *buttons = formui::OkCancelRow(this, [this] { Confirm(); });
  auto *layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(tools);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  // The mapping rows copy their channel lists from m_channels, so this must come before the first
  // call of setMappingRows.
  buildChannelList();
  // Changes of the separators and the skipped lines go into the settings at once, also when the
  // dialog is cancelled later.
  connect(m_separator, &QComboBox::currentIndexChanged, this, [this] { separatorChanged(); });
  connect(m_decimal, &QComboBox::currentIndexChanged, this, [this] {
    if (CSVSettings)
      CSVSettings->DecimalSeparator = decimalSeparator();
  });
  connect(m_skipFirst, &QSpinBox::valueChanged, this, [this](int v) {
    if (CSVSettings)
      CSVSettings->SkipFirst = v;
  });
  connect(m_skipLast, &QSpinBox::valueChanged, this, [this](int v) {
    if (CSVSettings)
      CSVSettings->SkipLast = v;
  });
  connect(m_colCount, &QSpinBox::valueChanged, this, [this](int v) {
    m_colCountValue = v;
    setMappingRows(v);
  });
}

// Collects the entries offered for every CSV column, with "Skip column" first so that it is the
// default of a new row. Undefined channels and those that are the destination of a mean or a
// formula are left out. Without a channel list only the two special entries remain.
void TfrmEditCSV::buildChannelList()
{
  m_channels.clear();
  m_channels.emplace_back(QStringLiteral("Skip column"), kSkipColumn);
  const TCPTChannelList *list = readers::ProgramChannelList(m_test);
  for (int n = 0; list && n <= MaxChannelNumber; ++n) {
    const TCPTChannelSettings *definition = list->GetByNumber(n);
    if (!definition || !definition->Defined || list->IsMeanDestination(n) >= 0)
      continue;
    if (GlobalFormulaList && GlobalFormulaList->IsFunctionDestination(n, nullptr))
      continue;
    m_channels.emplace_back(definition->GetDisplayString(cdShortcut, udShort, false), n);
  }
  m_channels.emplace_back(QStringLiteral("Define new ..."), kDefineNew);
}

bool TfrmEditCSV::LoadFile(const QString &fileName, QString *message)
{
  readers::ByteLines file;
  // A failed read returns before anything is changed, so lines loaded earlier stay in place.
  if (!readers::readByteLines(fileName, file)) {
    if (message)
      *message = QStringLiteral("Read file ") + fileName + QStringLiteral(" error.");
    return false;
  }
  m_lines.clear();
  m_lines.reserve(file.lines.size());
  // Empty lines are dropped here, so grid rows and the skip counts refer to the non-empty lines
  // only. Each kept line is copied into its own array, as the views do not outlive the file
  // buffer.
  for (std::string_view line : file.lines)
    if (!line.empty())
      m_lines.push_back({QByteArray(line.data(), qsizetype(line.size())), {}});
  m_fileName = fileName;
  // The stored row numbers belong to the previous lines and would put rows into the wrong file.
  m_deleted.clear();
  m_undo->setEnabled(false);

  if (!CSVSettings) {
    CSVSettings = std::make_unique<TCSVSettings>();
    SetDefaultCSVSettings(*CSVSettings);
  }
  const TCSVSettings &layout = *CSVSettings;
  // Filling the controls must not write back into the settings being read, nor rebuild the grid
  // halfway. The blockers last to the end of the function, so they also cover the limit that
  // rebuildGrid sets on m_skipLast.
  const QSignalBlocker blockSeparator(m_separator), blockDecimal(m_decimal), blockFirst(m_skipFirst),
      blockLast(m_skipLast);
  const QString separatorText = layout.Separator == u'\t' ? QStringLiteral("Tab") : QString(layout.Separator);
  // A separator that is not in the list gives index -1 and an empty box. The grid is then cut at
  // commas, but SaveCSVSettings refuses until the user has chosen a separator.
  m_separator->setCurrentIndex(m_separator->findText(separatorText));
  m_skipFirst->setValue(layout.SkipFirst);
  m_skipLast->setValue(layout.SkipLast);
  m_decimal->setCurrentIndex(layout.DecimalSeparator == u',' ? 1 : 0);
  m_colCountValue = layout.ColCount();
  rebuildGrid();
  fillMapping();
  setWindowTitle(QStringLiteral("Edit file ") + QFileInfo(fileName).fileName());

  return true;
}

char TfrmEditCSV::separator() const
{
  const QString item = m_separator->currentText();
  if (item.isEmpty())
    return ',';
  return item == QStringLiteral("Tab") ? '\t' : char(item.at(0).toLatin1());
}

QChar TfrmEditCSV::decimalSeparator() const
{
  return m_decimal->currentIndex() == 1 ? u',' : u'.';
}

void TfrmEditCSV::separatorChanged()
{
  if (CSVSettings)
    CSVSettings->Separator = QChar(separator());
  rebuildGrid();
}

// Needed after every change of the separator or of the number of lines, as it brings the model,
// the column count box and the limit of the skipped last lines up to date.
void TfrmEditCSV::rebuildGrid()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_model->Rebuild(separator());
  {
    // With its signal let through, the box would overwrite m_colCountValue, possibly with a value
    // cut to its range, and change the mapping rows.
    QSignalBlocker block(m_colCount);
    m_colCount->setValue(m_colCountValue);
  }
  // Lowering the limit can lower the value too; its change signal then stores the new value in
  // CSVSettings, unless the signals are blocked as in LoadFile. The max keeps the limit from going
  // negative when more lines are skipped than exist.
  m_skipLast->setMaximum(std::max(0, int(m_lines.size()) + 1 - m_skipFirst->value()));
  QApplication::restoreOverrideCursor();
}

// Adds or removes rows at the bottom only, so the remaining rows keep their choices: going from 3
// to 5 builds rows 3 and 4 and leaves 0 to 2 alone. This also keeps the row number captured by
// each connection right.
void TfrmEditCSV::setMappingRows(int rows)
{
  const int before = m_mapping->rowCount();
  m_mapping->setRowCount(rows);
  for (int row = before; row < rows; ++row) {
    auto *name = new QTableWidgetItem(CSVColumnName(row + 1));
    name->setFlags(Qt::ItemIsEnabled);
    m_mapping->setItem(row, 0, name);
    auto *channel = new QComboBox(m_mapping);
    for (const auto &[caption, number] : m_channels)
      channel->addItem(caption, number);
    m_mapping->setCellWidget(row, 1, channel);
    auto *unit = new QComboBox(m_mapping);
    unit->setEnabled(false);
    m_mapping->setCellWidget(row, 2, unit);
    // Connected last, because adding the first item already changes the current index and
    // channelChosen needs both lists to be in the row.
    connect(channel, &QComboBox::currentIndexChanged, this, [this, row] { channelChosen(row); });
  }
}

void TfrmEditCSV::fillMapping()
{
  // Removing all rows first makes setMappingRows build each one afresh, so no choice from an
  // earlier file is left.
  m_mapping->setRowCount(0);
  setMappingRows(m_colCountValue);
  const TCSVSettings &layout = *CSVSettings;
  const TCPTChannelList *list = readers::ProgramChannelList(m_test);
  for (int i = 0; i < m_colCountValue && i < int(layout.Columns.size()); ++i) {
    const TCSVColumn &column = layout.Columns[size_t(i)];
    if (column.ChannelNr == -1)
      continue;
    if (!list || !list->GetByNumber(column.ChannelNr))
      continue;
    // The channel has to be chosen before the unit: its change signal runs channelChosen, which
    // refills the unit list and would discard a unit set earlier.
    ChooseChannel(i, column.ChannelNr);
    ChooseUnit(i, column.FileUnitIdx);
  }
}

// Offers the units of the chosen channel's group and preselects the base unit. The special
// entries, or a channel without a unit group, leave the unit list empty and disabled.
void TfrmEditCSV::channelChosen(int row)
{
  auto *channel = static_cast<QComboBox *>(m_mapping->cellWidget(row, 1));
  auto *unit = static_cast<QComboBox *>(m_mapping->cellWidget(row, 2));
  unit->clear();
  const int number = channel->currentData().toInt();
  const TCPTChannelList *list = readers::ProgramChannelList(m_test);
  const TCPTChannelSettings *definition = number >= 0 && list ? list->GetByNumber(number) : nullptr;
  const TUnitGroup *group = definition ? UnitGroup(definition->UnitGroup()) : nullptr;
  unit->setEnabled(group != nullptr);
  if (!group)
    return;
  for (int u = 0; u < group->Count(); ++u)
    unit->addItem(group->Shortcut(u), u);
  unit->setCurrentIndex(std::max(0, group->BaseUnitIndex()));
}

void TfrmEditCSV::ChooseChannel(int column, int channel)
{
  auto *list = static_cast<QComboBox *>(m_mapping->cellWidget(column, 1));
  // A channel that is not offered falls back to entry 0, "Skip column".
  list->setCurrentIndex(std::max(0, list->findData(channel)));
}

void TfrmEditCSV::ChooseUnit(int column, int unitIndex)
{
  auto *list = static_cast<QComboBox *>(m_mapping->cellWidget(column, 2));
  const int at = list->findData(unitIndex);
  // An unknown unit leaves the current choice, which after a change of channel is the base unit.
  if (at >= 0)
    list->setCurrentIndex(at);
}

// Copies the controls into the shared settings. It returns false, with the settings untouched,
// when no separator is chosen.
bool TfrmEditCSV::SaveCSVSettings()
{
  if (m_separator->currentIndex() < 0)
    return false;
  TCSVSettings &layout = *CSVSettings;
  layout.Separator = QChar(separator());
  layout.SetColCount(m_colCountValue);
  layout.SkipFirst = m_skipFirst->value();
  layout.SkipLast = m_skipLast->value();
  for (int i = 0; i < m_colCountValue && i < int(layout.Columns.size()); ++i) {
    TCSVColumn &column = layout.Columns[size_t(i)];
    const int channel = static_cast<QComboBox *>(m_mapping->cellWidget(i, 1))->currentData().toInt();
    const QVariant unit = static_cast<QComboBox *>(m_mapping->cellWidget(i, 2))->currentData();
    // Special entries are stored as -1, no channel. Their unit list is empty and gives an invalid
    // value, so the unit becomes 0.
    column.ChannelNr = channel >= 0 ? channel : -1;
    column.FileUnitIdx = channel >= 0 && unit.isValid() ? unit.toInt() : 0;
  }
  layout.DecimalSeparator = decimalSeparator();
  return true;
}

// Parses the edited lines, not the file on disk, with the current CSVSettings. The views handed
// over point into m_lines, which must not change during the call.
bool TfrmEditCSV::ReadFile(bool showMessages)
{
  std::vector<std::string_view> lines;
  lines.reserve(m_lines.size());
  bool anyFilled = false;
  for (const TCSVEditLine &line : m_lines) {
    lines.push_back(view(line.Text));
    anyFilled |= !line.Filled.empty();
  }
  std::function<bool(int, int)> filled;
  // Filled cells are not part of the line text, so the reader has to ask for them by line and
  // column. With no filled cell the function stays empty.
  if (anyFilled)
    filled = [this](int line, int column) { return m_lines[size_t(line)].Filled.count(column) > 0; };
  QString message;
  const bool read = ReadCSVLines(lines, m_test, showMessages, *CSVSettings, &message, filled);
  if (!read && showMessages && !message.isEmpty())
    ui::showMessage(message);
  return read;
}

void TfrmEditCSV::Confirm()
{
  // The settings must be stored first because ReadFile parses with them. If either step fails the
  // dialog stays open for corrections.
  if (!SaveCSVSettings() || !ReadFile(m_showMessages))
    return;
  accept();
}

std::vector<int> TfrmEditCSV::selectedRows() const
{
  // The set brings the cells of one row down to a single entry and sorts the rows.
  std::set<int> rows;
  for (const QModelIndex &index : m_data->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  return {rows.rbegin(), rows.rend()}; // bottom first, so the indexes above stay right
}

void TfrmEditCSV::DeleteSelectedRows()
{
  const std::vector<int> rows = selectedRows();
  if (rows.empty() ||
      ui::ask(QStringLiteral("Are you sure?"), ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  for (int row : rows) {
    // Each row is stored with its index at the moment of removal. Deleting rows 2 and 5 stores 5,
    // then 2; Undo takes them from the back, so 2 returns first and 5 then fits its old place
    // again.
    m_deleted.emplace_back(std::move(m_lines[size_t(row)]), row);
    m_lines.erase(m_lines.begin() + row);
  }
  m_undo->setEnabled(true);
  rebuildGrid();
}

// Brings back one row per call, the last removed first, together with its fill marks.
void TfrmEditCSV::Undo()
{
  if (m_deleted.empty())
    return;
  auto [line, row] = std::move(m_deleted.back());
  m_deleted.pop_back();
  m_lines.insert(m_lines.begin() + std::min<size_t>(size_t(row), m_lines.size()), std::move(line));
  m_undo->setEnabled(!m_deleted.empty());
  rebuildGrid();
}

void TfrmEditCSV::FillSelected()
{
  const QModelIndexList cells = m_data->selectionModel()->selectedIndexes();
  if (cells.isEmpty() || ui::ask(QStringLiteral("Are you sure to fill any empty or no valid fields ??"),
                                 ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  const QChar decimal = CSVSettings->DecimalSeparator == u',' ? u',' : u'.';
  // Only a mark is set, so the original text stays in the line. A cell already filled reads as a
  // number and is passed over.
  for (const QModelIndex &cell : cells)
    if (!isNumber(m_model->CellText(cell.row(), cell.column()), decimal))
      m_lines[size_t(cell.row())].Filled.insert(cell.column());
  // The marks were set past the model, so the view has to be told; one signal for the whole table
  // covers any selection.
  emit m_model->dataChanged(m_model->index(0, 0),
                            m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1));
}

void TfrmEditCSV::ReplaceInSelected(const QString &find, const QString &replace)
{
  // Only the lines whose cells changed are written anew: the others keep their text as it was.
  for (const QModelIndex &cell : m_data->selectionModel()->selectedIndexes()) {
    QString text = m_model->CellText(cell.row(), cell.column());
    if (!text.contains(find, Qt::CaseSensitive))
      continue;
    text.replace(find, replace, Qt::CaseInsensitive);
    m_model->SetCellText(cell.row(), cell.column(), text);
  }
  // The replacement may contain the separator and so add cells to a line, hence the columns are
  // counted again.
  rebuildGrid();
}

void TfrmEditCSV::askAndReplace()
{
  QString find, replace;
  if (ShowReplaceDialog(find, replace, this))
    ReplaceInSelected(find, replace);
}

// Puts the text of the one selected cell, which the user may change first, straight into the
// test's header. The grid stays as it is, and the header keeps the value even if the dialog is
// cancelled later.
void TfrmEditCSV::InsertIntoHeader(THeaderItem item)
{
  const QModelIndexList cells = m_data->selectionModel()->selectedIndexes();
  if (cells.size() != 1) {
    ui::showMessage(QStringLiteral("Please select only one field."));
    return;
  }
  const QString caption = QString::fromLatin1(kHeaderItems[item]);
  QString text = m_model->CellText(cells.first().row(), cells.first().column());
  if (!ui::current().inputText(caption, caption, text))
    return;
  // A field missing from this test's header is passed over without a message.
  const auto setText = [&](int field) {
    if (THeaderField *f = m_test.GetHeaderField(field))
      f->SetValue(text);
  };
  // Numbers keep every digit the cell gives.
  const auto setNumber = [&](int field, const QString &error) {
    double value = 0;
    if (!numtext::tryParseFloat(text.trimmed(), value, CSVSettings->DecimalSeparator == u',' ? u',' : u'.') ||
        !std::isfinite(value)) {
      // An empty error text refuses the value silently, as is done for the water table.
      if (!error.isEmpty())
        ui::showMessage(error);
      return;
    }
    if (THeaderField *f = m_test.GetHeaderField(field))
      f->SetFloatValue(value);
  };
  switch (item) {
  case hiProjectName:
    setText(1);
    break;
  case hiProjectID:
    setText(2);
    break;
  case hiTestNo:
    setText(100);
    break;
  case hiDate:
    setText(115);
    break;
  case hiPreDrilling:
    setNumber(104, QStringLiteral("Pre-drilling depth error"));
    break;
  case hiOperator:
    setText(314);
    break;
  case hiFirstLayer:
    setNumber(105, QStringLiteral("First layer density error"));
    break;
  case hiLocation:
    setText(200);
    break;
  case hiClient:
    setText(15);
    break;
  case hiWaterTable:
    setNumber(106, QString());
    break;
  case hiComments:
    m_test.Comments = text;
    break;
  case hiX:
    setNumber(208, QStringLiteral("X error"));
    break;
  case hiY:
    setNumber(209, QStringLiteral("Y error"));
    break;
  case hiZ:
    setNumber(204, QStringLiteral("Z error"));
    break;
  }
}

bool TfrmEditCSV::SaveAsText(const QString &fileName) const
{
  QByteArray text;
  const char sep = m_model->Separator();
  for (int row = 0; row < m_model->rowCount(); ++row) {
    for (int c = 0; c < m_colCountValue; ++c) {
      if (c > 0)
        text.append(sep);
      text.append(m_model->CellText(row, c).toLatin1());
    }
    text.append("\r\n");
  }
  return text8::writeFileAtomically(fileName, text);
}

void TfrmEditCSV::SelectReadableFields()
{
  const int first = m_skipFirst->value();
  // Row indexes start at 0: with 10 rows, 2 skipped first and 1 skipped last, rows 2 to 8 are
  // selected. If the skipped lines leave no row, the selection is just cleared.
  const int last = m_model->rowCount() - m_skipLast->value() - 1;
  const int columns = std::min(m_colCountValue, m_model->columnCount());
  m_data->clearSelection();
  if (first > last || columns <= 0)
    return;
  m_data->selectionModel()->select(
      QItemSelection(m_model->index(first, 0), m_model->index(last, columns - 1)),
      QItemSelectionModel::Select);
}

void TfrmEditCSV::SetEditMode(bool on)
{
  m_model->Editable = on;
}

// TZamienF ---------------------------------------------------------------------------------------------

TZamienF::TZamienF(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("ZamienF"));
  setWindowTitle(QStringLiteral("Replace"));
  FindE = new QLineEdit(this);
  FindE->setObjectName(QStringLiteral("FindE"));
  ReplE = new QLineEdit(this);
  ReplE->setObjectName(QStringLiteral("ReplE"));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Find text:"), FindE);
  form->addRow(QStringLiteral("and replace to:"), ReplE);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(formui::OkCancelRow(
      this, [this] { Confirm(); }, {QStringLiteral("OkB"), QStringLiteral("OK"), QStringLiteral("CancelB")}));
}

void TZamienF::Confirm()
{
  // An empty search text is contained in every cell, so it must not get through to the
  // replacement. Blanks are not trimmed and count as text to search for.
  if (FindE->text().isEmpty()) {
    ui::showMessage(QStringLiteral("What find??"));
    FindE->setFocus();
    return;
  }
  // An empty replacement is refused as well, so text cannot be deleted through this dialog.
  if (ReplE->text().isEmpty()) {
    ui::showMessage(QStringLiteral("Replace to ... ??"));
    ReplE->setFocus();
    return;
  }
  accept();
}

// Both texts are input and output: they fill the boxes at the start and are changed only when the
// dialog is accepted.
bool ShowReplaceDialog(QString &find, QString &replace, QWidget *parent)
{
  TZamienF dialog(parent);
  dialog.FindE->setText(find);
  dialog.ReplE->setText(replace);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  find = dialog.FindE->text();
  replace = dialog.ReplE->text();
  return true;
}

// Returns true only when the user confirmed and the lines were read into the test. LoadFile gets
// the message, so after a cancelled dialog false comes back without one.
bool EditCSVFile(const QString &fileName, TDaneSondowania &test, QString *message, QWidget *parent)
{
  TfrmEditCSV form(test, true, parent);
  if (!form.LoadFile(fileName, message))
    return false;
  return form.exec() == QDialog::Accepted;
}
