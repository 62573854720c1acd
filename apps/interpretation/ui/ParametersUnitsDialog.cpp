/*
 * Edits the channel definitions of the settings on a working copy shown as a table. The
 * constructor copies and sorts the definitions; fillRows picks the rows to list and hands the
 * model bare pointers into the copy, so a cell edit changes the copy directly. The delegate's
 * editors read the channel behind a row and write through the model's setData. A change of filter,
 * order or membership runs fillRows again, which keeps the selection by channel number. Store
 * carries the copy to the settings by channel number and saves the file, while ResetToDefault
 * changes the settings straight away.
 */
#include "ParametersUnitsDialog.h"

#include "ChannelDefinitionDialogs.h"
#include "GridColumns.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "SettingsFile.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor InactiveCaption(0xBF, 0xCD, 0xDB);

// Gives an empty string when the channel's group or its unit within the group is not found, so a
// cell can be drawn for such a channel too.
QString unitName(const TCPTChannelSettings &channel)
{
  const TUnitGroup *group = UnitGroup(channel.UnitGroup());
  const TUnitDefinition *unit = group ? group->Get(channel.DisplayUnit()) : nullptr;
  return unit ? unit->Name : QString();
}

// Drop-down lists for the quantity and the display unit, a whole-number box for the decimals.
class TChannelUnitsDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    // The cast relies on the view using TChannelUnitsModel directly; with a proxy model in
    // between, index.model() would be another class.
    const auto *model = static_cast<const TChannelUnitsModel *>(index.model());
    const TCPTChannelSettings *channel = model->Row(index.row());
    if (index.column() == TChannelUnitsModel::colQuantity) {
      auto *box = new QComboBox(parent);
      // Groups are numbered from 1 while list positions start at 0, so each item carries its group
      // number as data: position 0 holds 1.
      for (int group = 1; group <= UnitGroupCount; ++group)
        box->addItem(UnitGroup(group)->Name, group);
      return box;
    }
    if (index.column() == TChannelUnitsModel::colDisplayUnit) {
      auto *box = new QComboBox(parent);
      // The units offered are those of the channel's present group, so the list depends on the
      // quantity chosen before. Without a group the list stays empty.
      if (const TUnitGroup *group = UnitGroup(channel->UnitGroup()))
        for (int unit = 0; unit < group->Count(); ++unit)
          box->addItem(group->Get(unit)->Name, unit);
      return box;
    }
    if (index.column() == TChannelUnitsModel::colPrecision) {
      auto *spin = new QSpinBox(parent);
      spin->setRange(0, 15);
      return spin;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    const auto *model = static_cast<const TChannelUnitsModel *>(index.model());
    const TCPTChannelSettings *channel = model->Row(index.row());
    // Both list columns use a combo box, so the column decides which number to look for. The
    // search goes by item data, not by position; a number that is not offered gives -1 and leaves
    // nothing selected.
    if (auto *box = qobject_cast<QComboBox *>(editor))
      box->setCurrentIndex(box->findData(
          index.column() == TChannelUnitsModel::colQuantity ? channel->UnitGroup() : channel->DisplayUnit()));
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
      spin->setValue(channel->Precision);
    else
      QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    // Hands the model the number stored with the item, not its text or position, because setData
    // reads an integer for the quantity and the unit.
    if (auto *box = qobject_cast<QComboBox *>(editor))
      model->setData(index, box->currentData(), Qt::EditRole);
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
      model->setData(index, spin->value(), Qt::EditRole);
    else
      QStyledItemDelegate::setModelData(editor, model, index);
  }
};

} // namespace

// The model -----------------------------------------------------------------------------------------

void TChannelUnitsModel::SetRows(std::vector<TCPTChannelSettings *> rows)
{
  // The model does not own the channels; they must stay alive while they are listed. The reset
  // also makes the view forget its current cell, so fillRows notes the selected channel beforehand
  // and selects it again.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

TCPTChannelSettings *TChannelUnitsModel::Row(int row) const
{
  // An invalid index has row -1, so callers may pass the row of an empty selection or of a click
  // beside the table and only need to test for null.
  return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

int TChannelUnitsModel::RowOf(int channelNr) const
{
  // Looks up by channel number because a row position changes with every sort or filter. The
  // result is -1 when the channel is not listed.
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i]->Number == channelNr)
      return int(i);
  return -1;
}

void TChannelUnitsModel::RowChanged(int row)
{
  // Repaints the whole row, since one edit can change a second cell: a new quantity also changes
  // the display unit.
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int TChannelUnitsModel::rowCount(const QModelIndex &parent) const
{
  // A table has no child rows, so a valid parent must report none.
  return parent.isValid() ? 0 : int(m_rows.size());
}

int TChannelUnitsModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TChannelUnitsModel::data(const QModelIndex &index, int role) const
{
  const TCPTChannelSettings *channel = Row(index.row());
  if (!channel)
    return {};
  if (role == Qt::BackgroundRole) {
    if (!channel->SystemChannel)
      return QColor(Qt::white);
    // System channels are tinted, and their quantity has its own colour because flags() locks that
    // cell for them.
    return index.column() == colQuantity ? InactiveCaption : MoneyGreen;
  }
  // The edit role returns the same texts as the display role. The delegate's lists and spin box do
  // not depend on that, as they read the channel itself.
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  switch (index.column()) {
  case colNr:
    return QStringLiteral("[%1]").arg(channel->Number);
  case colName:
    return channel->Name;
  case colShort:
    return channel->Shortcut;
  case colQuantity:
    return UnitGroup(channel->UnitGroup()) ? UnitGroup(channel->UnitGroup())->Name : QString();
  case colDisplayUnit:
    return unitName(*channel);
  case colPrecision:
    return channel->Precision;
  }
  return {};
}

QVariant TChannelUnitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // The captions follow the order of the Column enum; a new column needs its caption at the same
  // position.
  static const char *const Captions[] = {"Nr",           "Parameter name", "Shortcut", "Physical quantity",
                                         "Display unit", "Decimals"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
    return QLatin1String(Captions[section]);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TChannelUnitsModel::flags(const QModelIndex &index) const
{
  const TCPTChannelSettings *channel = Row(index.row());
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The number is the key by which the rest of the dialog finds a channel, so it can never be
  // edited.
  if (!channel || index.column() == colNr)
    return result;
  // A system channel keeps its quantity; its name, shortcut, unit and decimals remain editable.
  if (index.column() == colQuantity && channel->SystemChannel)
    return result;
  return result | Qt::ItemIsEditable;
}

bool TChannelUnitsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  TCPTChannelSettings *channel = Row(index.row());
  if (!channel || role != Qt::EditRole)
    return false;
  switch (index.column()) {
  case colName:
    channel->Name = value.toString();
    break;
  case colShort:
    channel->Shortcut = value.toString();
    break;
  case colQuantity:
    // Another quantity starts at its group's first unit; the stored values are not converted.
    if (value.toInt() != channel->UnitGroup()) {
      // The unit index belongs to a group: unit 3 of the old group means nothing in the new one,
      // so it goes back to 0. Choosing the same quantity again skips this and keeps the unit.
      channel->SetUnitGroup(value.toInt());
      channel->SetDisplayUnit(0);
    }
    break;
  case colDisplayUnit:
    channel->SetDisplayUnit(value.toInt());
    break;
  case colPrecision:
    channel->Precision = std::max(0, value.toInt());
    break;
  default:
    return false;
  }
  RowChanged(index.row());
  return true;
}

// The dialog ----------------------------------------------------------------------------------------

TJednFizDlg::TJednFizDlg(TCPT_CFG &cfg, const TDaneSondowania *test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_test(test), m_working(cfg.ChannelsSettings.Count() - 1),
      m_model(new TChannelUnitsModel)
{
  setObjectName(QStringLiteral("JednFizDlg"));
  setWindowTitle(QStringLiteral("Parameters"));
  setModal(true);
  // Assign leaves the formula variable out; the copy carries it so that a variable typed for a
  // new parameter reaches the settings on OK.
  for (int i = 0; i < cfg.ChannelsSettings.Count() && i < m_working.Count(); ++i) {
    m_working.Get(i)->Assign(cfg.ChannelsSettings.Get(i));
    m_working.Get(i)->Variable = cfg.ChannelsSettings.Get(i)->Variable;
  }
  // Sorting has to wait until the copy is complete, because the loop above pairs the two lists by
  // position.
  m_working.SetSortMethod(cfg.ChannelsSettings.SortMethod());
  m_working.SortChannelList();
  // The model is created without a parent in the initializer list; from here on the dialog owns
  // it.
  m_model->setParent(this);

  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  m_hideSystem = new QCheckBox(QStringLiteral("Hide system parameters"));
  m_hideSystem->setObjectName(QStringLiteral("cbHideSystem"));
  top->addWidget(m_hideSystem);
  top->addWidget(new QLabel(QStringLiteral("Parameter list always sort by:")));
  m_sortList = new QComboBox;
  m_sortList->setObjectName(QStringLiteral("cbSort"));
  // The position in this list is cast to TCPTChannelListSortMethod, so the items must keep the
  // order of that enum.
  m_sortList->addItems({QStringLiteral("number"), QStringLiteral("name then number"),
                        QStringLiteral("shortcut then number"),
                        QStringLiteral("physical quantity then number")});
  m_sortList->setCurrentIndex(int(cfg.ChannelsSettings.SortMethod()));
  top->addWidget(m_sortList);
  layout->addLayout(top);

  m_grid = new QTableView;
  m_grid->setObjectName(QStringLiteral("sgParameters"));
  m_grid->setModel(m_model);
  m_grid->setItemDelegate(new TChannelUnitsDelegate(m_grid));
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
  m_grid->verticalHeader()->hide();
  layout->addWidget(m_grid);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto *define = buttons->addButton(QStringLiteral("Define new parameter"), QDialogButtonBox::ActionRole);
  define->setObjectName(QStringLiteral("btnDefine"));
  m_remove = buttons->addButton(QStringLiteral("Remove parameter"), QDialogButtonBox::ActionRole);
  m_remove->setObjectName(QStringLiteral("btnRemove"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Store())
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(define, &QPushButton::clicked, this, [this] { DefineNewParameter(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { RemoveParameter(); });
  connect(m_hideSystem, &QCheckBox::toggled, this, [this] { fillRows(); });
  // The activated signal comes only from a choice by the user. Setting the index in code does not
  // sort, which is why the header click below calls setSortMethod itself.
  connect(m_sortList, &QComboBox::activated, this, [this](int method) { setSortMethod(method); });
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // The first four columns, 0 to 3, match the four sort methods by number: a click on Shortcut,
    // column 2, picks "shortcut then number". The unit and decimals columns do not sort.
    if (column >= 0 && column <= 3) {
      m_sortList->setCurrentIndex(column);
      setSortMethod(column);
    }
  });
  connect(m_grid, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
    const TCPTChannelSettings *channel = m_model->Row(m_grid->indexAt(pos).row());
    QMenu menu;
    QAction *reset = menu.addAction(QStringLiteral("Reset settings to default"));
    reset->setEnabled(channel && channel->SystemChannel);
    // A dismissed menu returns null and so never equals the action. The row under the mouse is
    // selected first because ResetToDefault works on the current row.
    if (menu.exec(m_grid->viewport()->mapToGlobal(pos)) == reset) {
      SelectRow(m_grid->indexAt(pos).row());
      ResetToDefault();
    }
  });
  // A model reset keeps the view's selection model.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { selectionChanged(); });
  fillRows();
}

TJednFizDlg::~TJednFizDlg() = default;

void TJednFizDlg::fillRows()
{
  // Must be read before SetRows, whose reset clears the current index; -1 stands for no selection
  // and matches no listed channel.
  const int selectedNr =
      m_model->Row(m_grid->currentIndex().row()) ? m_model->Row(m_grid->currentIndex().row())->Number : -1;
  std::vector<TCPTChannelSettings *> rows;
  for (int i = 0; i < m_working.Count(); ++i) {
    TCPTChannelSettings *channel = m_working.Get(i);
    // Number 0 and undefined entries stay in the working copy but are never listed. Hiding system
    // channels is likewise only a matter of display, and Store still handles them.
    if (channel->Defined && channel->Number > 0 && !(m_hideSystem->isChecked() && channel->SystemChannel))
      rows.push_back(channel);
  }
  m_model->SetRows(std::move(rows));
  ShowAllColumns(m_grid);
  SelectRow(m_model->RowOf(selectedNr));
}

void TJednFizDlg::SelectRow(int row)
{
  if (row >= 0)
    m_grid->setCurrentIndex(m_model->index(row, TChannelUnitsModel::colName));
  // Called directly because a model reset clears the current cell without a signal. With row -1
  // nothing is selected, and the Remove button would otherwise keep its old state.
  selectionChanged();
}

void TJednFizDlg::selectionChanged()
{
  const TCPTChannelSettings *channel = m_model->Row(m_grid->currentIndex().row());
  // Only a channel that is not a system one and that the current test does not use can be removed.
  // Without a test the second condition falls away.
  m_remove->setEnabled(channel && !channel->SystemChannel &&
                       !(m_test && m_test->ParamExists(channel->Number)));
}

void TJednFizDlg::setSortMethod(int method)
{
  m_working.SetSortMethod(TCPTChannelListSortMethod(method));
  m_working.SortChannelList();
  fillRows();
}

void TJednFizDlg::DefineNewParameter()
{
  // The leading colons pick the free function; without them the method would call itself. A null
  // result means that no channel was defined.
  TCPTChannelSettings *channel = ::DefineNewParameter(&m_working, 0);
  if (!channel)
    return;
  channel->Defined = true;
  fillRows();
  SelectRow(m_model->RowOf(channel->Number));
  // SelectRow has made the name cell current, so editing starts with the name of the new
  // parameter.
  m_grid->edit(m_grid->currentIndex());
}

void TJednFizDlg::RemoveParameter()
{
  TCPTChannelSettings *channel = m_model->Row(m_grid->currentIndex().row());
  // The button's state doubles as the rule for removal, so a direct call of this method cannot get
  // round it either.
  if (!channel || !m_remove->isEnabled())
    return;
  if (!ui::confirm(QStringLiteral("Are you sure to delete selected channel definition?")))
    return;
  // The entry stays in the working copy with its mark cleared, which drops it from the rows. If
  // the settings do not hold its number, Store passes over it.
  channel->Defined = false;
  fillRows();
}

void TJednFizDlg::ResetToDefault()
{
  const int row = m_grid->currentIndex().row();
  TCPTChannelSettings *channel = m_model->Row(row);
  if (!channel || !channel->SystemChannel)
    return;
  // Resets the settings first and then copies the result into the working channel; otherwise OK
  // would write the old values over the default again.
  m_cfg.ResetChannelSettings(channel->Number);
  if (const TCPTChannelSettings *reset = m_cfg.ChannelsSettings.GetByNumber(channel->Number))
    channel->Assign(reset);
  m_model->RowChanged(row);
}

bool TJednFizDlg::Store()
{
  // The delegates only offer existing groups and units, so every row already names both.
  for (int i = 0; i < m_working.Count(); ++i) {
    const TCPTChannelSettings *working = m_working.Get(i);
    // Matched by number, not by position, since the working copy may have been sorted differently
    // or have gained channels.
    if (TCPTChannelSettings *target = m_cfg.ChannelsSettings.GetByNumber(working->Number)) {
      target->Assign(working);
      target->Variable = working->Variable;
    } else if (working->Defined) {
      // The settings get a channel of their own, because the working copy and its channels end
      // with the dialog.
      auto added = std::make_unique<TCPTChannelSettings>(working->Number);
      added->Assign(working);
      added->Variable = working->Variable;
      m_cfg.ChannelsSettings.Add(std::move(added));
    }
  }
  m_cfg.ChannelsSettings.SetSortMethod(m_working.SortMethod());
  m_cfg.ChannelsSettings.SortChannelList();
  QString error;
  // A failed save is reported, but the settings in memory already hold the new values by then.
  if (!SaveMainSettings(SettingsFilePath(), &error))
    ui::showError(error);
  return true;
}

void ShowParametersAndUnits(const TDaneSondowania *test, QWidget *parent)
{
  if (!GlobalCFG)
    return;
  TJednFizDlg dialog(*GlobalCFG, test, parent);
  dialog.exec();
}
