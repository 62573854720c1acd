/*
 * Shows a table export as a live preview and plugs that dialog into the export through hooks.
 * TfrmCSVOut works directly on the exporter it is given: a tick, a move or a new choice of header
 * elements changes the exporter at once, and the grid is then redrawn from its Table. The
 * separator and file type are handed over only on OK. List rows and m_exporter.Sections share the
 * same numbering, which the handlers rely on. TfrmCSVSeparator is independent of the exporter and
 * edits the separator in CSVSettings.
 */
#include "TableExportDialog.h"

#include "CPTHeaderDialogs.h"
#include "DaneSondowania.h"
#include "FormControls.h"
#include "ImportExportSettings.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// Both dialogs use this list, so an item index means the same separator in each. An index of -1
// leaves nothing selected.
QComboBox *separatorList(QWidget *parent, int current)
{
  auto *box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("cbSeparator"));
  box->addItems(CSVSeparatorItems());
  box->setCurrentIndex(current);
  return box;
}
} // namespace

TfrmCSVOut::TfrmCSVOut(TTestTableExport &exporter, QWidget *parent) : QDialog(parent), m_exporter(exporter)
{
  setObjectName(QStringLiteral("frmCSVOut"));
  setWindowTitle(QStringLiteral("Export test"));
  setWindowState(Qt::WindowMaximized);
  auto *layout = new QHBoxLayout(this);
  auto *side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Select elements to export"), this));
  auto *sections = new QHBoxLayout;
  lbSectionList = new QListWidget(this);
  lbSectionList->setObjectName(QStringLiteral("lbSectionList"));
  sections->addWidget(lbSectionList);
  auto *upDown = new QVBoxLayout;
  m_up = new QPushButton(QStringLiteral("▲"), this);
  m_up->setObjectName(QStringLiteral("btnUpDownUp"));
  m_down = new QPushButton(QStringLiteral("▼"), this);
  m_down->setObjectName(QStringLiteral("btnUpDownDown"));
  upDown->addWidget(m_up);
  upDown->addWidget(m_down);
  upDown->addStretch();
  sections->addLayout(upDown);
  side->addLayout(sections);
  auto *favourites = new QPushButton(QStringLiteral("Select header elements"), this);
  favourites->setObjectName(QStringLiteral("btnSelectHeaderElements"));
  // The click handler reads FDane->Header without testing it, so this condition has to keep the
  // button disabled when there is no test or no header.
  favourites->setEnabled(m_exporter.FDane && m_exporter.FDane->Header && m_exporter.FavouriteHeaderFields());
  connect(favourites, &QPushButton::clicked, this, [this] { btnSelectHeaderElementsClick(); });
  side->addWidget(favourites);
  auto *options = new QFormLayout;
  cbFileType = new QComboBox(this);
  cbFileType->setObjectName(QStringLiteral("cbFileType"));
  cbFileType->addItems({QStringLiteral("CSV file (*.csv)"), QStringLiteral("Excel file (*.xls)"),
                        QStringLiteral("HTML file (*.html)")});
  // A stored type outside the list is pulled to the nearest item: 5 selects HTML, -1 selects CSV.
  cbFileType->setCurrentIndex(std::clamp(exporter.FFileType, 0, 2));
  cbSeparator = separatorList(this, exporter.SeparatorItem);
  options->addRow(QStringLiteral("Select output file format:"), cbFileType);
  options->addRow(QStringLiteral("Select separator:"), cbSeparator);
  side->addLayout(options);
  side->addStretch();
  side->addWidget(OkCancelButtons(this, [this] { btnOKClick(); }));
  layout->addLayout(side);
  grCSVOut = new QTableWidget(this);
  grCSVOut->setObjectName(QStringLiteral("grCSVOut"));
  grCSVOut->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grCSVOut, 1);

  // The first preview shows what the exporter already holds, as FillData() is not called here.
  // Filling comes before the connections, so no handler runs while the form is half built.
  fillSections();
  showTable();
  // itemChanged also fires when code changes an item, hence the m_filling test. For a real tick
  // the order matters: the exporter learns the new state, rebuilds its table, and only then is the
  // grid redrawn.
  connect(lbSectionList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (m_filling)
      return;
    m_exporter.SetChecked(lbSectionList->row(item), item->checkState() == Qt::Checked);
    m_exporter.FillData();
    showTable();
  });
  connect(lbSectionList, &QListWidget::currentRowChanged, this, [this] { updateUpDown(); });
  connect(m_up, &QPushButton::clicked, this, [this] { btnUpDownUpClick(); });
  connect(m_down, &QPushButton::clicked, this, [this] { btnUpDownDownClick(); });
  // The selection signal was connected after the list was filled, so the buttons need this first
  // update by hand.
  updateUpDown();
}

// Rebuilds the list with one row per section, in the order of Sections. m_filling is raised
// because setting flags and ticks on items already in the list would otherwise be taken for user
// changes.
void TfrmCSVOut::fillSections()
{
  m_filling = true;
  // Has to be read before clear(), which drops the current row.
  const int current = lbSectionList->currentRow();
  lbSectionList->clear();
  for (const TTestTableExport::TSectionItem &section : m_exporter.Sections) {
    auto *item = new QListWidgetItem(section.Caption, lbSectionList);
    // A section that is not enabled still takes a row, which keeps row numbers equal to section
    // indexes, but the user cannot change its tick.
    item->setFlags(section.Enabled ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable)
                                   : Qt::ItemIsSelectable);
    item->setCheckState(section.Checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, int(section.Section));
  }
  lbSectionList->setCurrentRow(current);
  m_filling = false;
}

void TfrmCSVOut::showTable()
{
  const TExportTable &table = m_exporter.Table;
  grCSVOut->clear();
  grCSVOut->setRowCount(table.RowCount);
  // Takes the larger of the two counts so that cells beyond the declared width are still shown:
  // ColCount 5 with 7 used columns gives 7. Empty cells get no item, so item() returns null for
  // them.
  grCSVOut->setColumnCount(std::max(table.ColCount, table.UsedColumns()));
  for (int r = 0; r < grCSVOut->rowCount(); ++r)
    for (int c = 0; c < grCSVOut->columnCount(); ++c) {
      const QString text = table.Text(r, c);
      if (!text.isEmpty())
        grCSVOut->setItem(r, c, new QTableWidgetItem(text));
    }
  grCSVOut->resizeColumnsToContents();
}

// Moves the selected section by delta rows and lets the selection follow it, so repeated clicks
// carry the same section along: row 2 with delta -1 ends selected at row 1. Unlike the tick
// handler it does not call FillData(), so the grid shows the table as MoveSection() left it.
// Within this class the name hides QWidget::move.
void TfrmCSVOut::move(int delta)
{
  const int row = lbSectionList->currentRow();
  if (!m_exporter.MoveSection(row, delta))
    return;
  fillSections();
  lbSectionList->setCurrentRow(row + delta);
  showTable();
}

// Looks only at whether a section is selected and enabled, not at its place; at either end of the
// list the buttons stay active and MoveSection() decides.
void TfrmCSVOut::updateUpDown()
{
  const int row = lbSectionList->currentRow();
  const bool enabled =
      row >= 0 && row < int(m_exporter.Sections.size()) && m_exporter.Sections[size_t(row)].Enabled;
  m_up->setEnabled(enabled);
  m_down->setEnabled(enabled);
}

void TfrmCSVOut::btnOKClick()
{
  // Stored before AcceptOptions() so that the check already sees the new separator. When the
  // options are refused, the exporter keeps this value and the dialog stays open.
  m_exporter.SeparatorItem = cbSeparator->currentIndex();
  QString message;
  if (!m_exporter.AcceptOptions(cbFileType->currentIndex(), &message)) {
    ui::showMessage(message);
    return;
  }
  accept();
}

TfrmCSVSeparator::TfrmCSVSeparator(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmCSVSeparator"));
  setWindowTitle(QStringLiteral("CSV separator"));
  auto *layout = new QVBoxLayout(this);
  auto *row = new QFormLayout;
  // Without CSVSettings the list opens on the comma.
  cbSeparator =
      separatorList(this, CSVSeparatorIndex(CSVSettings ? CSVSettings->CSVExportSeparator : QChar(u',')));
  row->addRow(QStringLiteral("Select separator:"), cbSeparator);
  layout->addLayout(row);
  layout->addWidget(OkCancelButtons(this, [this] { btnOKClick(); }));
}

void TfrmCSVSeparator::btnOKClick()
{
  const int item = cbSeparator->currentIndex();
  // Rejects -1, the index of a combo box with no selection, before it is used to index the items.
  if (item < 0 || item >= int(CSVSeparatorItems().size())) {
    ui::showMessage(QStringLiteral("Select separator"));
    return;
  }
  // Without CSVSettings the dialog still closes with OK, but nothing is stored.
  if (CSVSettings)
    CSVSettings->CSVExportSeparator = CSVSeparatorOfItem(CSVSeparatorItems()[item]);
  accept();
}

bool ShowCSVSeparator(QWidget *parent)
{
  TfrmCSVSeparator dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

// Both hooks keep the parent pointer for later calls, so the parent must live as long as they can
// be called. A second call replaces the hooks of the first.
void UseTableExportDialog(QWidget *parent)
{
  TableExportHooks().ShowDialog = [parent](TTestTableExport &exporter) {
    TfrmCSVOut dialog(exporter, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  TableExportHooks().AskFileName = [parent](QString &fileName, const QString &filter,
                                            const QString &defaultExt) {
    QFileDialog dialog(parent, QStringLiteral("Save as"));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // Drops one leading dot: ".csv" gives "csv", while "xls" stays as it is.
    dialog.setDefaultSuffix(QString(defaultExt).remove(0, defaultExt.startsWith(u'.') ? 1 : 0));
    // fileName works both ways: it proposes a name here and is overwritten only when the dialog is
    // accepted.
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
  };
}

void TfrmCSVOut::btnSelectHeaderElementsClick()
{
  TFavoriteList *favourites = m_exporter.FavouriteHeaderFields();
  // The dialog only ticks field IDs into the favourite list; the header itself is not changed.
  auto *header = const_cast<TCPTHeader *>(m_exporter.FDane->Header.get());
  if (!favourites || !SelectHeaderFavorites(header, favourites, this))
    return;
  // The exporter has its own HeaderFields, so the new choice must be put there before FillData()
  // rebuilds the table.
  m_exporter.HeaderFields = favourites->Items();
  m_exporter.FillData();
  showTable();
}
