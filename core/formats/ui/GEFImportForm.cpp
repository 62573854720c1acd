/*
 * Lets the user assign a destination channel to each described column of a GEF file. The
 * constructor builds one grid row per column, with a channel list in the last cell. Confirm then
 * walks the same columns and compares each list with the active GEF-to-channel mapping, writing
 * differences to the mapping, the column and the test. Column index and grid row are tied by a
 * fixed offset, so the header's column list must keep its size and order while the form is open.
 */
#include "GEFImportForm.h"
#include "FormWidgets.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GEFHeader.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ReaderSupport.h"
#include "UnitsOfMeasure.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
constexpr int colQuantity = 0, colName = 1, colUnit = 2, colDestination = 3;
// Two title rows stand above the data, so column i of the header is in grid row i + 2: the first
// column in row 2, the third in row 4.
constexpr int kFixedRows = 2;
} // namespace

TFrmImportGef::TFrmImportGef(TGEFHeader &header, QWidget *parent) : QDialog(parent), m_header(header)
{
  setObjectName(QStringLiteral("FrmImportGef"));
  setWindowTitle(QStringLiteral("GEF import options"));
  resize(640, 420);
  m_grid = new QTableWidget(this);
  m_grid->setObjectName(QStringLiteral("grGEFToCPD"));
  // Hidden before the columns exist: a visible header would measure its captions in a font of its
  // own that nothing else on the form uses.
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  m_grid->setColumnCount(4);
  m_grid->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
  m_grid->horizontalHeader()->setSectionResizeMode(colDestination, QHeaderView::Stretch);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

  const TGEFColumnInfoList &columns = header.ColumnInfoData;
  m_grid->setRowCount(columns.Count() + kFixedRows);
  const auto fixed = [this](int row, int column, const QString &text) {
    auto *item = new QTableWidgetItem(text);
    // Enabled without the selectable or editable flag: the cell is drawn normally but cannot be
    // picked.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette().color(QPalette::Button));
    m_grid->setItem(row, column, item);
  };
  fixed(0, 0, QStringLiteral("GEF File"));
  m_grid->setSpan(0, 0, 1, 3);
  fixed(0, colDestination, QStringLiteral("CPD file"));
  fixed(1, colQuantity, QStringLiteral("Quantity no."));
  fixed(1, colName, QStringLiteral("Measurement value"));
  fixed(1, colUnit, QStringLiteral("Unit"));
  fixed(1, colDestination, QStringLiteral("Destination channel"));

  // Without a test there is no channel list to offer, and "Ignore" stays the only choice in every
  // row.
  const TCPTChannelList *channels = header.FDane ? readers::ProgramChannelList(*header.FDane) : nullptr;
  TItemList<TCPTChannelSettings> items;
  if (channels)
    channels->FillList(items, nullptr, false, udShort, cdShortcut);
  // Every list offers the same channels; one model serves them all, each list keeping its own choice.
  auto *choices = new QStandardItemModel(this);
  const auto addChoice = [choices](const QString &text, int channel) {
    auto *item = new QStandardItem(text);
    item->setData(channel, Qt::UserRole);
    choices->appendRow(item);
  };
  // "Ignore" has to be the first item: the lookups below fall back to index 0 when a channel is
  // not in the list.
  addChoice(QStringLiteral("Ignore"), -1);
  for (const auto &item : items)
    if (item.object)
      addChoice(item.text, item.object->Number);
  const TGEFToCPDList &list = ActiveGEFToCPDList();
  for (int i = 0; i < columns.Count(); ++i) {
    const TGEFColumnInfo *column = columns.Get(i);
    const int row = i + kFixedRows;
    const auto cell = [this, row](int c, const QString &text) {
      auto *item = new QTableWidgetItem(text);
      item->setFlags(Qt::ItemIsEnabled);
      m_grid->setItem(row, c, item);
    };
    cell(colQuantity, QString::number(column->GEF_ID));
    cell(colName, column->GEF_Name);
    cell(colUnit, column->GEF_Unit());
    auto *destination = new QComboBox(m_grid);
    // The cell gives the list its size. A list shown without one first sizes itself to its widest
    // channel name, measuring every name of every list, and the cell then overrides it.
    destination->resize(m_grid->columnWidth(colDestination), m_grid->rowHeight(row));
    // The model has to be set before the index, since findData searches the model.
    destination->setModel(choices);
    // findData gives -1 for a channel that is not offered, and max turns this into 0, so such a
    // column shows "Ignore".
    destination->setCurrentIndex(std::max(0, destination->findData(column->CPD_Nr)));
    const TGEFToCPD *entry = list.GetByColumnID(column->GEF_ID);
    destination->setEnabled(!entry || !entry->ReadOnly); // built-in mappings stay as they are
    m_grid->setCellWidget(row, colDestination, destination);
  }

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_grid);
  layout->addLayout(formui::OkCancelRow(this, [this] { Confirm(); }));
}

// Finds the row by the column's position in the header; with duplicate quantity numbers the first
// one wins. The cast holds because the constructor puts a QComboBox in the destination cell of
// each data row.
QComboBox *TFrmImportGef::DestinationOf(int quantity) const
{
  for (int i = 0; i < m_header.ColumnInfoData.Count(); ++i)
    if (m_header.ColumnInfoData.Get(i)->GEF_ID == quantity)
      return static_cast<QComboBox *>(m_grid->cellWidget(i + kFixedRows, colDestination));
  return nullptr;
}

// Does nothing for a quantity without a row; an unknown channel selects "Ignore". The mapping
// itself changes only in Confirm.
void TFrmImportGef::Choose(int quantity, int channelNumber)
{
  if (QComboBox *list = DestinationOf(quantity))
    list->setCurrentIndex(std::max(0, list->findData(channelNumber)));
}

// Handles each column by its mapping entry. With no entry, channel 5 adds one and "Ignore" adds
// nothing. With an entry on channel 5, choosing 7 changes it to 7 and "Ignore" sets it to -1.
// Read-only entries and unchanged choices are skipped before anything is written.
void TFrmImportGef::Confirm()
{
  TGEFToCPDList &list = ActiveGEFToCPDList();
  bool changed = false;
  for (int i = 0; i < m_header.ColumnInfoData.Count(); ++i) {
    TGEFColumnInfo *column = m_header.ColumnInfoData.Get(i);
    const auto *destination = static_cast<QComboBox *>(m_grid->cellWidget(i + kFixedRows, colDestination));
    const int channel = destination->currentData().toInt();
    TGEFToCPD *entry = list.GetByColumnID(column->GEF_ID);
    if (entry && (entry->ReadOnly || entry->CPD_ChannelNr == channel))
      continue;
    if (!entry && channel < 0)
      continue;
    // A quantity the user mapped before takes the new choice: ignoring it would lose it.
    if (entry)
      entry->CPD_ChannelNr = channel;
    else
      list.Add(std::make_unique<TGEFToCPD>(column->GEF_ID, channel, column->GEF_Name, false));
    column->CPD_Nr = channel;
    // The test gets a channel only for a real choice, not for the -1 of "Ignore".
    if (channel >= 0 && m_header.FDane)
      m_header.FDane->NewChannel(channel);
    changed = true;
  }
  // The settings file is written once after the loop, and not at all when no choice differed.
  if (changed)
    SaveGEFSettings(InOutConfigFileName());
  accept();
}

bool ShowGEFImportForm(TGEFHeader &header, QWidget *parent)
{
  TFrmImportGef form(header, parent);
  return form.exec() == QDialog::Accepted;
}
