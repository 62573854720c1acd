/*
 * The dialog edits a working copy of the layout list, and the global list is replaced only after
 * OK. Choosing a layout fills the column list, and choosing a column loads it into an embedded
 * settings form. List entries carry plain pointers to the layouts and columns they show, so
 * entries and objects must be added and removed together. Edits in the form reach the column only
 * through storeShownColumn, which therefore runs before another column is shown, something is
 * copied or the dialog is accepted. While m_updating is set, the list signals are ignored, so code
 * can change the lists without starting the selection handlers.
 */
#include "LayoutManager.h"

#include "ColumnSettingsDialog.h"
#include "HoleLogPrint.h"
#include "InputBoxes.h"
#include "LogColumn.h"
#include "UserInteraction.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// The pointer is stored untyped, so the caller must name the type that was put into the item:
// layouts in the left list, columns in the other. No item gives null.
template <typename T> T *ObjectOf(const QListWidgetItem *item)
{
  return item ? static_cast<T *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

QPushButton *ToolButton(const QString &text, const QString &hint, QWidget *parent, QHBoxLayout *bar)
{
  auto *button = new QPushButton(text, parent);
  button->setToolTip(hint);
  bar->addWidget(button);
  return button;
}
} // namespace

// A blank description falls back to the ID, so column 7 is listed as "Column 7".
QString ColumnEntryText(const TGraphicsWindow &column)
{
  const QString text = column.Description.trimmed();
  return text.isEmpty() ? QStringLiteral("Column %1").arg(column.ID) : text;
}

TfrmLayoutManager::TfrmLayoutManager(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Print layouts manager"));
  auto *main = new QVBoxLayout(this);
  auto *panes = new QHBoxLayout;
  main->addLayout(panes);

  auto *layoutsPane = new QVBoxLayout;
  auto *layoutsBar = new QHBoxLayout;
  tbAddLayout =
      ToolButton(QStringLiteral("New"), QStringLiteral("Create new print layout"), this, layoutsBar);
  tbCopyLayout =
      ToolButton(QStringLiteral("Clone"), QStringLiteral("Clone selected layout"), this, layoutsBar);
  tbRenameLayout =
      ToolButton(QStringLiteral("Rename"), QStringLiteral("Rename selected layout"), this, layoutsBar);
  tbDeleteLayout =
      ToolButton(QStringLiteral("Remove"), QStringLiteral("Remove selected layout"), this, layoutsBar);
  layoutsPane->addLayout(layoutsBar);
  lvLayouts = new QListWidget(this);
  lvLayouts->setMinimumWidth(254);
  layoutsPane->addWidget(lvLayouts);
  panes->addLayout(layoutsPane);

  auto *columnsPane = new QVBoxLayout;
  auto *columnsBar = new QHBoxLayout;
  tbAddColumn = ToolButton(QStringLiteral("Add"), QStringLiteral("Add new column"), this, columnsBar);
  tbCopyColumn = ToolButton(QStringLiteral("Copy"), QStringLiteral("Copy selected column"), this, columnsBar);
  tbDeleteColumn =
      ToolButton(QStringLiteral("Remove"), QStringLiteral("Remove selected column"), this, columnsBar);
  btnColumnUp = ToolButton(QStringLiteral("Up"), QString(), this, columnsBar);
  btnColumnDown = ToolButton(QStringLiteral("Down"), QString(), this, columnsBar);
  columnsPane->addLayout(columnsBar);
  lbColumns = new QListWidget(this);
  columnsPane->addWidget(lbColumns);
  panes->addLayout(columnsPane);

  auto *pColumn = new QWidget(this);
  auto *columnLayout = new QVBoxLayout(pColumn);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  // The settings form is a dialog of its own, turned into a plain child widget here. Its button
  // panel is hidden because the manager decides when the form is stored, and the form stays hidden
  // until showColumn has a column for it.
  FConfigFrm = new TfrmLayoutColumnProperty(pColumn);
  FConfigFrm->setWindowFlags(Qt::Widget);
  FConfigFrm->setWindowTitle(QString());
  FConfigFrm->ButtonPanel()->hide();
  FConfigFrm->Initialize();
  FConfigFrm->hide();
  columnLayout->addWidget(FConfigFrm);
  panes->addWidget(pColumn, 1);

  auto *buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnOK);
  main->addLayout(buttons);

  // The guard is tested when the signal arrives, so a handler that needs to run after a guarded
  // change has to be called directly.
  connect(lvLayouts, &QListWidget::currentRowChanged, this, [this] {
    if (!m_updating)
      LayoutSelected();
  });
  connect(lvLayouts, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (!m_updating)
      LayoutEdited(item);
  });
  connect(lbColumns, &QListWidget::currentRowChanged, this, [this] {
    if (!m_updating)
      ColumnClicked();
  });
  connect(tbAddLayout, &QPushButton::clicked, this, [this] { AddLayout(); });
  connect(tbCopyLayout, &QPushButton::clicked, this, [this] { CopyLayout(); });
  connect(tbRenameLayout, &QPushButton::clicked, this, [this] { RenameLayout(); });
  connect(tbDeleteLayout, &QPushButton::clicked, this, [this] { DeleteLayout(); });
  connect(tbAddColumn, &QPushButton::clicked, this, [this] { AddColumn(); });
  connect(tbCopyColumn, &QPushButton::clicked, this, [this] { CopyColumn(); });
  connect(tbDeleteColumn, &QPushButton::clicked, this, [this] { DeleteColumn(); });
  connect(btnColumnUp, &QPushButton::clicked, this, [this] { MoveColumn(-1); });
  connect(btnColumnDown, &QPushButton::clicked, this, [this] { MoveColumn(1); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLayoutManager::SetLayoutsList(const THoleLogList *list)
{
  // The pointer refers to a column of the previous working copy. It is dropped first so that
  // LayoutSelected does not store the form into a column that has been replaced.
  FSelectedColumn = nullptr;
  m_updating = true;
  // Entries go before the layouts they point to are reassigned.
  lvLayouts->clear();
  lbColumns->clear();
  m_updating = false;
  const THoleLogList empty;
  FLayoutsList.Assign(list ? list : &empty);
  m_updating = true;
  for (int i = 0; i < FLayoutsList.Count(); ++i)
    addLayoutEntry(FLayoutsList.Get(i));
  m_updating = false;
  // Choosing row 0 runs LayoutSelected through the signal. An empty list has no row to change, so
  // the call is made directly to clear the column side.
  if (lvLayouts->count() > 0)
    lvLayouts->setCurrentRow(0);
  else
    LayoutSelected();
}

void TfrmLayoutManager::addLayoutEntry(THoleLogLayout *layout)
{
  auto *item = new QListWidgetItem(layout->Description());
  item->setData(Qt::UserRole, QVariant::fromValue<void *>(layout));
  // The flag allows renaming in place; the result arrives in LayoutEdited.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  // The earlier guard state is restored rather than cleared, because SetLayoutsList calls this
  // with the guard already set.
  const bool updating = m_updating;
  m_updating = true;
  lvLayouts->addItem(item);
  m_updating = updating;
}

THoleLogLayout *TfrmLayoutManager::SelectedLayout() const
{
  return ObjectOf<THoleLogLayout>(lvLayouts->currentItem());
}

int TfrmLayoutManager::columnRow(const TGraphicsWindow *column) const
{
  for (int i = 0; i < lbColumns->count(); ++i)
    if (ObjectOf<TGraphicsWindow>(lbColumns->item(i)) == column)
      return i;
  return -1;
}

// Writes the form back into the column it shows. It returns true when no column is shown and false
// when the form cannot save, in which case the column is left as it was and callers should not
// move on to work that needs the edit.
bool TfrmLayoutManager::storeShownColumn()
{
  if (!FSelectedColumn)
    return true;
  if (!FConfigFrm->SaveSettings(false))
    return false;
  FSelectedColumn->Assign(FConfigFrm->Column());
  // The description may have changed, so the entry text is renewed if the column is still listed.
  const int row = columnRow(FSelectedColumn);
  if (row >= 0)
    lbColumns->item(row)->setText(ColumnEntryText(*FSelectedColumn));
  return true;
}

// Replaces the column shown without storing the previous one; callers store or drop that one
// first. Null hides the form.
void TfrmLayoutManager::showColumn(TGraphicsWindow *column)
{
  FSelectedColumn = column;
  if (!column) {
    FConfigFrm->hide();
    tbDeleteColumn->setEnabled(false);
    return;
  }
  FConfigFrm->SetColumn(column);
  FConfigFrm->show();
  tbDeleteColumn->setEnabled(!column->IsSystem);
}

void TfrmLayoutManager::LayoutSelected()
{
  // The column shown belongs to the layout left behind; a failed store cannot keep that layout
  // chosen, so the edit is kept as far as the form could store it.
  storeShownColumn();
  // With no column shown, the ColumnClicked call at the end has nothing left to store.
  showColumn(nullptr);
  tbDeleteLayout->setEnabled(false);
  // The guard holds back the signals from clearing and refilling, so the form is loaded once, by
  // the direct call at the end. That call also covers a layout without columns.
  m_updating = true;
  lbColumns->clear();
  THoleLogLayout *layout = SelectedLayout();
  if (layout) {
    FConfigFrm->SetLayout(layout);
    tbDeleteLayout->setEnabled(!layout->IsSystem);
    for (int i = 0; i < layout->Windows().Count(); ++i) {
      TGraphicsWindow *column = layout->Windows().Get(i);
      auto *item = new QListWidgetItem(ColumnEntryText(*column), lbColumns);
      item->setData(Qt::UserRole, QVariant::fromValue<void *>(column));
    }
    if (lbColumns->count() > 0)
      lbColumns->setCurrentRow(0);
  }
  m_updating = false;
  ColumnClicked();
}

void TfrmLayoutManager::ColumnClicked()
{
  TGraphicsWindow *chosen = ObjectOf<TGraphicsWindow>(lbColumns->currentItem());
  // If the form cannot be stored, the selection goes back to the column being edited. The guard
  // keeps that step from running this handler again.
  if (FSelectedColumn && chosen != FSelectedColumn && !storeShownColumn()) {
    m_updating = true;
    lbColumns->setCurrentRow(columnRow(FSelectedColumn));
    m_updating = false;
    return;
  }
  showColumn(chosen);
}

void TfrmLayoutManager::LayoutEdited(QListWidgetItem *item)
{
  auto *layout = ObjectOf<THoleLogLayout>(item);
  if (!layout)
    return;
  // Changing the item text sends itemChanged again, so the guard prevents a nested call. A blank
  // name is refused by showing the old description again.
  m_updating = true;
  if (item->text().trimmed().isEmpty())
    item->setText(layout->Description());
  else
    layout->SetDescription(item->text());
  m_updating = false;
}

void TfrmLayoutManager::AddLayout()
{
  // The box proposes 10 columns and accepts 1 to 50.
  int count = 10;
  if (!TMultiInputBox::NumInputBox(this, QStringLiteral("Create layout"),
                                   QStringLiteral("Enter column count:"), count, 1, 50))
    return;
  auto layout = std::make_unique<THoleLogLayout>(count);
  layout->ID = FLayoutsList.NextID();
  layout->SetDescription(QStringLiteral("New layout %1").arg(layout->ID));
  // Ownership moves into the list, so the plain pointer for the entry is taken before the move.
  // The new layout is appended and the selection stays where it was.
  THoleLogLayout *added = layout.get();
  FLayoutsList.Add(std::move(layout));
  addLayoutEntry(added);
}

void TfrmLayoutManager::CopyLayout()
{
  // Stored first so that the clone includes what is still only in the form.
  if (!storeShownColumn()) {
    ui::showMessage(QStringLiteral("Column save error"));
    return;
  }
  const THoleLogLayout *source = SelectedLayout();
  if (!source)
    return;
  auto layout = std::make_unique<THoleLogLayout>(0);
  layout->Assign(source);
  // Set after Assign, so these values stand whatever was copied from the source. A clone of a
  // system layout can thus be removed, and it has an ID of its own.
  layout->IsSystem = false;
  layout->SetDescription(QStringLiteral("%1 - copy").arg(source->Description()));
  layout->ID = FLayoutsList.NextID();
  THoleLogLayout *added = layout.get();
  FLayoutsList.Add(std::move(layout));
  addLayoutEntry(added);
}

void TfrmLayoutManager::RenameLayout()
{
  THoleLogLayout *layout = SelectedLayout();
  if (!layout)
    return;
  QString name = layout->Description();
  // An empty name keeps OK disabled, and the empty set puts no limit on the characters.
  if (!TMultiInputBox::TextInputBox(this, QStringLiteral("Rename layout"),
                                    QStringLiteral("Enter new layout name:"), name, ecNormal, false, {}))
    return;
  layout->SetDescription(name);
  m_updating = true;
  lvLayouts->currentItem()->setText(name);
  m_updating = false;
}

void TfrmLayoutManager::DeleteLayout()
{
  THoleLogLayout *layout = SelectedLayout();
  if (!layout || layout->IsSystem)
    return;
  const QString question = QStringLiteral("You are going to remove layout \"%1\". Are you sure to continue?")
                               .arg(layout->Description());
  if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // The column goes away with its layout, so it is dropped without storing; otherwise
  // LayoutSelected would write the form into a removed column. The form lets go of the layout for
  // the same reason.
  FSelectedColumn = nullptr;
  FConfigFrm->hide();
  FConfigFrm->SetLayout(nullptr);
  m_updating = true;
  // takeItem hands the item to the caller, who must delete it. It also moves the current row,
  // which the guard hides.
  delete lvLayouts->takeItem(lvLayouts->currentRow());
  lbColumns->clear();
  m_updating = false;
  FLayoutsList.Remove(layout);
  // Called directly because the row change was ignored; it loads whichever layout is now current,
  // or clears the columns when none is left.
  LayoutSelected();
}

// Needs a selected layout and a form already stored, since showColumn replaces the shown column
// without saving it. The column is added at the end and becomes the selected one.
void TfrmLayoutManager::appendColumn(std::unique_ptr<TGraphicsWindow> column)
{
  THoleLogLayout *layout = SelectedLayout();
  TGraphicsWindow *added = column.get();
  layout->Windows().Add(std::move(column));
  m_updating = true;
  auto *item = new QListWidgetItem(ColumnEntryText(*added), lbColumns);
  item->setData(Qt::UserRole, QVariant::fromValue<void *>(added));
  lbColumns->setCurrentItem(item);
  m_updating = false;
  showColumn(added);
}

void TfrmLayoutManager::AddColumn()
{
  if (!storeShownColumn()) {
    ui::showMessage(QStringLiteral("Save column error"));
    return;
  }
  THoleLogLayout *layout = SelectedLayout();
  if (!layout)
    return;
  appendColumn(std::make_unique<TGraphicsWindow>(layout->Windows().NextID(), false, &layout->Windows()));
}

void TfrmLayoutManager::CopyColumn()
{
  if (!storeShownColumn()) {
    ui::showMessage(QStringLiteral("Save column error"));
    return;
  }
  THoleLogLayout *layout = SelectedLayout();
  if (!layout)
    return;
  auto column = std::make_unique<TGraphicsWindow>(layout->Windows().NextID(), false, &layout->Windows());
  // With no column shown, the result is simply a new column. Otherwise the copy takes the
  // properties stored just above and goes to the end of the list, not beside its source.
  if (FSelectedColumn)
    column->AssignProperties(FSelectedColumn);
  appendColumn(std::move(column));
}

void TfrmLayoutManager::DeleteColumn()
{
  if (!FSelectedColumn || FSelectedColumn->IsSystem)
    return;
  if (ui::ask(QStringLiteral("Are you sure to remove selected column from layout?"), ui::Yes | ui::No,
              ui::MessageKind::Warning) != ui::Yes)
    return;
  THoleLogLayout *layout = SelectedLayout();
  if (!layout)
    return;
  TGraphicsWindow *column = FSelectedColumn;
  const int row = columnRow(column);
  // Dropped before removal, so that no later store reaches the removed column.
  FSelectedColumn = nullptr;
  m_updating = true;
  delete lbColumns->takeItem(row);
  m_updating = false;
  layout->Windows().Remove(column);
  if (lbColumns->count() == 0) {
    showColumn(nullptr);
    return;
  }
  m_updating = true;
  // The column before the removed one is chosen, or the new first one: removing row 3 selects row
  // 2, and removing row 0 selects row 0, which held the next column.
  lbColumns->setCurrentRow(std::max(row - 1, 0));
  m_updating = false;
  showColumn(ObjectOf<TGraphicsWindow>(lbColumns->currentItem()));
}

void TfrmLayoutManager::MoveColumn(int step)
{
  THoleLogLayout *layout = SelectedLayout();
  if (!FSelectedColumn || !layout)
    return;
  const int index = layout->Windows().IndexOf(FSelectedColumn);
  const int target = index + step;
  // Moves past either end are ignored: with 5 columns, index 4 cannot go down to 5, nor index 0 up
  // to -1.
  if (index < 0 || target < 0 || target >= layout->Windows().Count())
    return;
  layout->Windows().Index(FSelectedColumn, target);
  const int row = columnRow(FSelectedColumn);
  // Taking the current item makes another row current. Without the guard, ColumnClicked would load
  // that column; as it is, the form keeps its unsaved edits throughout the move.
  m_updating = true;
  QListWidgetItem *item = lbColumns->takeItem(row);
  // The row counts after the item is taken out, so row + step is its final place: from row 2 with
  // step 1 it lands in row 3, behind the entry that was there.
  lbColumns->insertItem(row + step, item);
  lbColumns->setCurrentItem(item);
  m_updating = false;
}

void TfrmLayoutManager::OkClicked()
{
  // A failed store keeps the dialog open, so the entry can be corrected instead of being lost.
  if (!storeShownColumn()) {
    ui::showMessage(QStringLiteral("Column saving error."));
    return;
  }
  accept();
}

// Returns true only when the global list was replaced. Cancelling drops the working copy with the
// dialog, along with all the changes made in it, and without a global list no dialog opens.
bool ShowLayoutManager(QWidget *parent)
{
  THoleLogList *global = HoleLogPrintContext().Layouts;
  if (!global)
    return false;
  TfrmLayoutManager manager(parent);
  manager.SetLayoutsList(global);
  if (manager.exec() != QDialog::Accepted)
    return false;
  global->Assign(&manager.LayoutsList());
  return true;
}
