/*
 * Edits the soil standards directly in their database table and, in a second dialog, ticks
 * favourite soils standard by standard. Table edits wait in a manually submitted model until Post
 * or DeleteRow sends them, and the module is told the affected IDs only after the database has
 * accepted them. The favourites dialog works on an object of its own. Its ticks live in the
 * visible list until SaveFavorities merges them into the selected standard's entry, so that call
 * must come before the list is rebuilt or the dialog accepted.
 */
#include "SoilStandardsDialogs.h"

#include "DatabaseModule.h"
#include "EditorCells.h"
#include "FavoritesAndDisplaySettings.h"
#include "HeaderDictionaries.h"
#include "ReferenceTableDialogs.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// The symbol build method column shows and edits the method's name; its hint is the description.
class MethodDelegate : public QStyledItemDelegate
{
public:
  MethodDelegate(const TdbModule &module, QObject *parent) : QStyledItemDelegate(parent), m_module(module) {}
  // The cell holds the method's ID, and the name is looked up by a linear search. An ID without a
  // method shows as an empty cell, not as a number.
  QString displayText(const QVariant &value, const QLocale &) const override
  {
    for (const TSoilSymbolMethod &m : m_module.tbSoilSymbolMethods)
      if (m.ID == value.toInt())
        return m.Name;
    return {};
  }
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
  }
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    auto *box = new QComboBox(parent);
    // The ID travels as the item's user data; setEditorData finds the line by it and setModelData
    // writes it back, so the name never reaches the table.
    for (const TSoilSymbolMethod &m : m_module.tbSoilSymbolMethods)
      box->addItem(m.Name, m.ID);
    return box;
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    auto *box = static_cast<QComboBox *>(editor);
    // findData gives -1 for an ID that is not listed, and max turns that into the first line. With
    // methods 1, 2 and 3 and a stored 7, the editor opens on method 1, and committing it stores 1.
    box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toInt())));
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    model->setData(index, static_cast<QComboBox *>(editor)->currentData());
  }

private:
  const TdbModule &m_module;
};

} // namespace

TfrmSoilStandards::TfrmSoilStandards(TdbModule &aModule, QWidget *parent) : QDialog(parent), m_module(aModule)
{
  setWindowTitle(QStringLiteral("Soil standards"));
  Standards = new QSqlTableModel(this, aModule.Connection());
  Standards->setTable(BackendName(aModule, "SoilDefinitions_SoilStandards"));
  // Changed, new and removed rows stay in the model until submitAll, which leaves the moment of
  // writing to Post and DeleteRow.
  Standards->setEditStrategy(QSqlTableModel::OnManualSubmit);
  // The sort order is only recorded here and takes effect with the select that follows.
  Standards->setSort(Standards->fieldIndex(BackendName(aModule, "ID")), Qt::AscendingOrder);
  Standards->select();
  const auto column = [&](const char *name) { return Standards->fieldIndex(BackendName(aModule, name)); };
  Standards->setHeaderData(column("StandardName"), Qt::Horizontal, QStringLiteral("Name"));
  Standards->setHeaderData(column("StandardShortcut"), Qt::Horizontal, QStringLiteral("Shortcut"));
  Standards->setHeaderData(column("SymbolDisplayMethod"), Qt::Horizontal,
                           QStringLiteral("Symbol build method"));
  grDictionaryValues = new QTableView(this);
  grDictionaryValues->setModel(Standards);
  // Hidden columns stay in the model: Post reads ID from it, and DeleteRow reads both ID and
  // System.
  grDictionaryValues->hideColumn(column("ID"));
  grDictionaryValues->hideColumn(column("System"));
  grDictionaryValues->setColumnWidth(column("StandardName"), 384);
  grDictionaryValues->setColumnWidth(column("StandardShortcut"), 96);
  grDictionaryValues->setColumnWidth(column("SymbolDisplayMethod"), 128);
  // A view does not take ownership of its delegate; the dialog as parent frees it.
  grDictionaryValues->setItemDelegateForColumn(column("SymbolDisplayMethod"),
                                               new MethodDelegate(aModule, this));
  auto *navigator = NavigatorButtons(this, btnInsert, btnDelete, btnPost);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(navigator);
  layout->addWidget(grDictionaryValues, 1);
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  resize(680, 400);
  connect(btnInsert, &QPushButton::clicked, this, [this] {
    const int row = Standards->rowCount();
    Standards->insertRow(row);
    grDictionaryValues->setCurrentIndex(
        Standards->index(row, Standards->fieldIndex(BackendName(m_module, "StandardName"))));
  });
  connect(btnDelete, &QPushButton::clicked, this,
          [this] { DeleteRow(grDictionaryValues->currentIndex().row()); });
  connect(btnPost, &QPushButton::clicked, this, &TfrmSoilStandards::Post);
  // Closing stores a row still being typed.
  connect(btnClose, &QPushButton::clicked, this, [this] {
    // A refused post keeps the dialog open, so the typed values can be corrected.
    if (Post())
      accept();
  });
}

bool TfrmSoilStandards::Post()
{
  // Leaving the current cell commits an open editor into the model.
  const QModelIndex current = grDictionaryValues->currentIndex();
  grDictionaryValues->setCurrentIndex(QModelIndex());
  grDictionaryValues->setCurrentIndex(current);
  // With nothing pending there is no write and no notification, yet the result is true, so Close
  // works on an untouched table.
  if (!Standards->isDirty())
    return true;
  if (!Standards->submitAll()) {
    ui::showError(Standards->lastError().text());
    return false;
  }
  // A successful submitAll reloads the model, which by then no longer knows which rows were
  // edited. So the ID of every loaded row is reported, changed or not, and new rows are read back
  // from the table first.
  const int id = Standards->fieldIndex(BackendName(m_module, "ID"));
  for (int row = 0; row < Standards->rowCount(); ++row)
    m_module.SoilStandardPosted(Standards->data(Standards->index(row, id)).toInt());
  return true;
}

bool TfrmSoilStandards::DeleteRow(int aRow)
{
  if (aRow < 0 || aRow >= Standards->rowCount())
    return false;
  // The record is copied before the row is removed, because the ID is still needed for the
  // notification at the end.
  const QSqlRecord record = Standards->record(aRow);
  const int id = record.value(BackendName(m_module, "ID")).toInt();
  const TSoilStandard *standard =
      m_module.Globals ? m_module.Globals->SoilStandards->GetSoilStandardByID(id) : nullptr;
  // A true result blocks the deletion, despite the method's name. The check needs the standard
  // from the program's globals and is skipped when there are no globals or they do not hold this
  // ID.
  if (standard && m_module.CheckSoilDeletePossibility(standard, nullptr)) {
    ui::showError(QStringLiteral("Cannot delete this standard because some of the soils are in use"));
    return false;
  }
  if (record.value(BackendName(m_module, "System")).toBool()) {
    ui::showError(QStringLiteral("You can't delete this stsndard"));
    return false;
  }
  // removeRow only marks the row; the deletion reaches the database with submitAll, together with
  // any other edits still pending in the model.
  Standards->removeRow(aRow);
  if (!Standards->submitAll()) {
    ui::showError(Standards->lastError().text());
    // Without the revert the row would stay marked and the next Post would try to delete it again.
    // Pending edits of other rows are dropped too.
    Standards->revertAll();
    return false;
  }
  m_module.SoilStandardDeleted(id);
  return true;
}

bool ShowSoilStandards(TdbModule &aModule, TSoilStandards &aStandards, QWidget *parent)
{
  // Clearing the flag first limits the result to this run of the dialog. A mark left from earlier
  // is lost, so a caller that needs it must read it before.
  aStandards.SetChanged(false);
  {
    TfrmSoilStandards dialog(aModule, parent);
    dialog.exec();
  }
  return aStandards.Changed();
}

// Favourite soils ----------------------------------------------------------------------------------------

TfrmSelectSoilFavorities::TfrmSelectSoilFavorities(const TSoilStandards &aStandards, QWidget *parent)
    : QDialog(parent), m_standards(aStandards), m_favorities(std::make_unique<TStandardsFavorities>())
{
  setWindowTitle(QStringLiteral("Select soil favorites"));
  lbStandards = new QListWidget(this);
  edFilterName = new QLineEdit(this);
  lbSoils = new QListWidget(this);
  // Selection and check marks are separate: selecting lines only sets the range for the menu's
  // commands, while the check mark is what makes a favourite.
  lbSoils->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbSoils->setToolTip(QStringLiteral("Right click to access selection menu"));
  lbSoils->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Standards"), this));
  left->addWidget(lbStandards, 1);
  auto *right = new QVBoxLayout;
  auto *filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("Filter:"), this));
  filter->addWidget(edFilterName, 1);
  right->addLayout(filter);
  right->addWidget(new QLabel(QStringLiteral("Soils"), this));
  right->addWidget(lbSoils, 1);
  auto *top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  resize(700, 500);
  connect(lbStandards, &QListWidget::currentRowChanged, this, &TfrmSelectSoilFavorities::SelectStandard);
  connect(edFilterName, &QLineEdit::textChanged, this, &TfrmSelectSoilFavorities::ApplyFilter);
  connect(lbSoils, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu(this);
    // The commands walk the lines now in the list, so soils hidden by the filter are not touched.
    // The new marks reach the favourites at the next SaveFavorities.
    const auto forLines = [this](auto change) {
      for (int i = 0; i < lbSoils->count(); ++i)
        change(lbSoils->item(i));
    };
    const auto check = [](QListWidgetItem *item, bool on) {
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    menu.addAction(QStringLiteral("Check all"), this,
                   [=] { forLines([&](QListWidgetItem *i) { check(i, true); }); });
    menu.addAction(QStringLiteral("Uncheck all"), this,
                   [=] { forLines([&](QListWidgetItem *i) { check(i, false); }); });
    menu.addAction(QStringLiteral("Check selected"), this, [=] {
      forLines([&](QListWidgetItem *i) {
        if (i->isSelected())
          check(i, true);
      });
    });
    menu.addAction(QStringLiteral("Uncheck selected"), this, [=] {
      forLines([&](QListWidgetItem *i) {
        if (i->isSelected())
          check(i, false);
      });
    });
    menu.addAction(QStringLiteral("Invert checked"), this,
                   [=] { forLines([&](QListWidgetItem *i) { check(i, i->checkState() != Qt::Checked); }); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select all"), this,
                   [=] { forLines([](QListWidgetItem *i) { i->setSelected(true); }); });
    menu.addAction(QStringLiteral("Unselect all"), this,
                   [=] { forLines([](QListWidgetItem *i) { i->setSelected(false); }); });
    menu.addAction(QStringLiteral("Invert selection"), this,
                   [=] { forLines([](QListWidgetItem *i) { i->setSelected(!i->isSelected()); }); });
    menu.exec(lbSoils->mapToGlobal(at));
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Otherwise ticks are saved only on a change of standard or filter, so those made since then
    // would be lost on OK.
    SaveFavorities();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Defined here because the unique_ptr needs the complete favourites type, which the header only
// declares.
TfrmSelectSoilFavorities::~TfrmSelectSoilFavorities() = default;

void TfrmSelectSoilFavorities::SetFavorities(const TStandardsFavorities &aValue)
{
  m_favorities->Assign(&aValue);
  // Filling the list could emit currentRowChanged and run SelectStandard, which would save through
  // an m_selected obtained before the Assign above.
  const QSignalBlocker block(lbStandards);
  lbStandards->clear();
  for (int i = 0; i < m_standards.Count(); ++i)
    lbStandards->addItem(m_standards.Get(i)->StandardName());
  m_standardRow = -1;
  // Must be null before SelectStandard runs, since that starts by saving the old list into
  // m_selected.
  m_selected = nullptr;
  if (lbStandards->count() > 0) {
    lbStandards->setCurrentRow(0);
    // Called by hand because the blocker also holds back the signal of setCurrentRow.
    SelectStandard(0);
  }
}

void TfrmSelectSoilFavorities::SelectStandard(int aRow)
{
  // Stores the ticks of the standard being left while m_selected and the list still belong
  // together.
  SaveFavorities();
  lbSoils->clear();
  m_selected = nullptr;
  m_standardRow = -1;
  if (aRow < 0 || aRow >= m_standards.Count())
    return;
  const TSoilStandard *standard = m_standards.Get(aRow);
  m_standardRow = aRow;
  // The entry is made on first visit, so merely looking at a standard adds one, possibly without
  // soils.
  m_selected = m_favorities->GetByStandardID(standard->ID);
  if (!m_selected)
    m_selected = m_favorities->AppendStandard(standard->ID);
  listSoils(QString());
}

void TfrmSelectSoilFavorities::listSoils(const QString &aFilter)
{
  lbSoils->clear();
  std::vector<TDictionaryListEntry> soils;
  m_standards.Get(m_standardRow)->FillList(&soils, true);
  // Both sides are upper-cased, so case does not matter. Blanks alone pass every soil, but
  // otherwise they count: " sa" finds "Fine sand" and not "Sandstone".
  const QString filter = aFilter.toUpper();
  for (const TDictionaryListEntry &soil : soils) {
    if (!filter.trimmed().isEmpty() && !soil.Text.toUpper().contains(filter))
      continue;
    auto *line = new QListWidgetItem(soil.Text, lbSoils);
    line->setData(Qt::UserRole, soil.ID);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    // Marks come from the saved entry, not from the previous lines; ticks not yet saved are lost
    // when the list is rebuilt.
    line->setCheckState(m_selected->IsFavorite(soil.ID) ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmSelectSoilFavorities::SaveFavorities()
{
  if (!m_selected)
    return;
  // Soils filtered out of the list keep their state.
  std::vector<int> ids;
  for (int i = 0; i < m_selected->Count(); ++i)
    ids.push_back(m_selected->Get(i));
  // Only listed soils are added or removed. With favourites 3, 8 and 12 and a list showing 8
  // unticked and 9 ticked, the result is 3, 12, 9.
  for (int i = 0; i < lbSoils->count(); ++i) {
    const int id = lbSoils->item(i)->data(Qt::UserRole).toInt();
    const auto at = std::find(ids.begin(), ids.end(), id);
    if (lbSoils->item(i)->checkState() == Qt::Checked && at == ids.end())
      ids.push_back(id);
    else if (lbSoils->item(i)->checkState() != Qt::Checked && at != ids.end())
      ids.erase(at);
  }
  m_selected->Clear();
  for (int id : ids)
    m_selected->Add(id);
}

void TfrmSelectSoilFavorities::ApplyFilter(const QString &aText)
{
  // listSoils uses both the entry and the row without checking them, so typing a filter with no
  // standard selected must stop here.
  if (!m_selected || m_standardRow < 0)
    return;
  SaveFavorities();
  listSoils(aText);
}

bool SelectSoilFavorites(const TSoilStandards &aStandards, TStandardsFavorities &aFavorities, QWidget *parent)
{
  TfrmSelectSoilFavorities dialog(aStandards, parent);
  dialog.SetFavorities(aFavorities);
  // Cancel leaves the caller's favourites as they were.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aFavorities.Assign(&dialog.Favorities());
  return true;
}
