/*
 * Lets the user edit the program's formula list through a list widget whose items point to
 * formulas without owning them. Loaded formulas stay owned by GlobalFormulaList while copies and
 * imports wait in m_added; moves and deletions touch the items alone. On OK, accept() pools the
 * formulas of both owners and rebuilds GlobalFormulaList in the order of the items. A second
 * dialog lets the user tick and rename the rows of an import before ImportFile adds them.
 */
#include "FormulaManager.h"

#include "FormulaList.h"
#include "GlobalObjects.h"
#include "SmallFormulaDialogs.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace
{

// Items keep the formula's address under this role as a quintptr; AddEntry writes it and
// EntryFormula reads it back, so both must use the same type.
constexpr int FormulaRole = Qt::UserRole;

// Import() compares the filter chosen in the dialog with this very text to tell old function files
// from formula files.
QString FncFilter()
{
  return QStringLiteral("Functions files (*.fnc)");
}

QString DefFilter()
{
  return QStringLiteral("Conditional formula files (*.def)");
}

} // namespace

TfrmFormulaManager::TfrmFormulaManager(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("TfrmFormulaManager"));
  setWindowTitle(QStringLiteral("Formulas"));
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Formula list:"), this));
  lbFormulas = new QListWidget(this);
  lbFormulas->setObjectName(QStringLiteral("lbFormulas"));
  lbFormulas->setSelectionMode(QAbstractItemView::ExtendedSelection);
  left->addWidget(lbFormulas);
  layout->addLayout(left, 1);

  auto *right = new QVBoxLayout;
  auto button = [this, right](const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // A push button in a dialog is auto-default, so Enter could press one of these; switched off,
    // Enter is left to the button box.
    b->setAutoDefault(false);
    right->addWidget(b);
    return b;
  };
  btnMoveUp = button("btnMoveUp", QStringLiteral("Move Up"));
  btnMoveDown = button("btnMoveDown", QStringLiteral("Move Down"));
  btnDelete = button("btnDelete", QStringLiteral("Delete"));
  btnRename = button("btnRename", QStringLiteral("Rename"));
  btnCopy = button("btnCopy", QStringLiteral("Copy"));
  btnImport = button("btnImport", QStringLiteral("Import"));
  right->addStretch();
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  right->addWidget(buttons);
  layout->addLayout(right);

  connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveUp(); });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveDown(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { Delete(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { Rename(); });
  connect(lbFormulas, &QListWidget::itemDoubleClicked, this, [this] { Rename(); });
  connect(btnCopy, &QPushButton::clicked, this, [this] { Copy(); });
  connect(btnImport, &QPushButton::clicked, this, [this] { Import(); });

  for (int i = 0; GlobalFormulaList && i < GlobalFormulaList->Count(); ++i)
    AddEntry(GlobalFormulaList->Get(i));
}

// Gives nullptr for a row without an item, such as the -1 of currentRow() when nothing is current;
// Copy and Rename rely on this.
TConditionalFormula *TfrmFormulaManager::EntryFormula(int row) const
{
  const QListWidgetItem *item = lbFormulas->item(row);
  return item ? reinterpret_cast<TConditionalFormula *>(item->data(FormulaRole).value<quintptr>()) : nullptr;
}

// The item stores a bare address, so the formula must live in GlobalFormulaList or m_added for as
// long as the item is used.
void TfrmFormulaManager::AddEntry(TConditionalFormula *formula)
{
  auto *item = new QListWidgetItem(formula->Name, lbFormulas);
  item->setData(FormulaRole, QVariant::fromValue(reinterpret_cast<quintptr>(formula)));
}

QStringList TfrmFormulaManager::Names() const
{
  QStringList names;
  for (int i = 0; i < lbFormulas->count(); ++i)
    names << lbFormulas->item(i)->text();
  return names;
}

void TfrmFormulaManager::MoveUp()
{
  // Going down from the second row, a selected entry changes places with an unselected one above
  // it, so a block moves as a whole: with B and C selected, A B C becomes B A C, then B C A. A
  // block already at the top stays, since row 0 is not visited and the entry below it sees a
  // selected neighbour.
  for (int row = 1; row < lbFormulas->count(); ++row)
    if (lbFormulas->item(row)->isSelected() && !lbFormulas->item(row - 1)->isSelected()) {
      QListWidgetItem *item = lbFormulas->takeItem(row);
      lbFormulas->insertItem(row - 1, item);
      // takeItem drops the selection, which the test of the next row and a repeated click depend
      // on.
      item->setSelected(true);
    }
}

void TfrmFormulaManager::MoveDown()
{
  // This has to run from the bottom: with A and B selected, A B C becomes A C B, then C A B. Run
  // from the top, A would find B still selected below it and stay behind.
  for (int row = lbFormulas->count() - 2; row >= 0; --row)
    if (lbFormulas->item(row)->isSelected() && !lbFormulas->item(row + 1)->isSelected()) {
      QListWidgetItem *item = lbFormulas->takeItem(row);
      lbFormulas->insertItem(row + 1, item);
      item->setSelected(true);
    }
}

void TfrmFormulaManager::Copy()
{
  const int row = lbFormulas->currentRow();
  TConditionalFormula *source = EntryFormula(row);
  if (!source)
    return;
  QString name = QStringLiteral("Copy of ") + source->Name;
  if (!ShowSaveFormula(name))
    return;
  auto copy = std::make_unique<TConditionalFormula>();
  copy->Assign(source);
  copy->Name = name;
  AddEntry(copy.get());
  // Moving a unique_ptr leaves the object where it is, so the address already stored in the item
  // stays good.
  m_added.push_back(std::move(copy));
  lbFormulas->setCurrentRow(lbFormulas->count() - 1);
}

void TfrmFormulaManager::Rename()
{
  const int row = lbFormulas->currentRow();
  TConditionalFormula *formula = EntryFormula(row);
  if (!formula)
    return;
  QString name = formula->Name;
  if (!ShowSaveFormula(name))
    return;
  formula->Name = name;
  lbFormulas->item(row)->setText(name);
  lbFormulas->setCurrentRow(row);
}

void TfrmFormulaManager::Delete()
{
  if (lbFormulas->selectedItems().isEmpty())
    return;
  if (ui::ask(QStringLiteral("This operation cannot be canceled. Are you sure to continue?"),
              ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // From the bottom up, because taking an item shifts the rows below it. Only the items are
  // deleted here; the formulas stay with their owner until accept() leaves them out.
  for (int row = lbFormulas->count() - 1; row >= 0; --row)
    if (lbFormulas->item(row)->isSelected())
      delete lbFormulas->takeItem(row);
}

void TfrmFormulaManager::Import()
{
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("odImport"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({FncFilter(), DefFilter()});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  ImportFile(dialog.selectedFiles().first(), dialog.selectedNameFilter() == FncFilter());
}

void TfrmFormulaManager::ImportFile(const QString &fileName, bool oldFunctions)
{
  TFormulaOwningList chosen;
  if (!ImportFormulaFile(fileName, oldFunctions, Names(), ShowFormulaImportList, chosen))
    return;
  for (auto &formula : chosen) {
    AddEntry(formula.get());
    m_added.push_back(std::move(formula));
  }
}

void TfrmFormulaManager::accept()
{
  if (GlobalFormulaList) {
    // Everything leaves the list and comes back in the order shown: removals drop out, copies and
    // imports join, and the moves last.
    std::map<const TConditionalFormula *, std::unique_ptr<TConditionalFormula>> owned;
    // Formulas are keyed by address, the same value the items carry, so a row finds its formula
    // whichever owner held it.
    while (GlobalFormulaList->Count() > 0) {
      std::unique_ptr<TConditionalFormula> formula = GlobalFormulaList->Extract(0);
      owned[formula.get()] = std::move(formula);
    }
    for (auto &formula : m_added)
      owned[formula.get()] = std::move(formula);
    m_added.clear();
    // A formula whose item was deleted is not asked for and dies with owned at the end of this
    // block, so pointers to it held elsewhere become invalid. The test of found->second skips an
    // address already moved out.
    for (int row = 0; row < lbFormulas->count(); ++row)
      if (auto found = owned.find(EntryFormula(row)); found != owned.end() && found->second)
        GlobalFormulaList->Add(std::move(found->second));
  }
  QDialog::accept();
}

bool ShowFormulaManager()
{
  TfrmFormulaManager dialog(QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

// The top-level items stand in the same order as rows, and readRows relies on it: item i belongs
// to rows[i], so the tree must not be sorted.
bool ShowFormulaImportList(std::vector<TFormulaImportRow> &rows, const QStringList &presentNames)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("TfrmFormulaImportList"));
  dialog.setWindowTitle(QStringLiteral("Formulas"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("List available formulas:"), &dialog));
  auto *list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("lbFunctions"));
  list->setHeaderLabels({QStringLiteral("Formula name"), QStringLiteral("Destination channel")});
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::SelectedClicked);
  for (const TFormulaImportRow &row : rows) {
    auto *item = new QTreeWidgetItem(
        list, {row.Caption, row.Formula ? QString::number(row.Formula->Destination.Number) : QString()});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(0, Qt::Unchecked);
  }
  layout->addWidget(list);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  auto readRows = [&] {
    for (int i = 0; i < int(rows.size()); ++i) {
      rows[size_t(i)].Caption = list->topLevelItem(i)->text(0);
      rows[size_t(i)].Checked = list->topLevelItem(i)->checkState(0) == Qt::Checked;
    }
  };
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK is not wired to accept directly: the rows are checked first, and a message keeps the dialog
  // open, with the row at fault made current when one is named. A refused OK has already changed
  // rows, so the caller may use them only when the function returns true.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    readRows();
    int bad = -1;
    const QString message = CheckFormulaImportRows(rows, presentNames, &bad);
    if (!message.isEmpty()) {
      ui::showError(message);
      if (bad >= 0)
        list->setCurrentItem(list->topLevelItem(bad));
      list->setFocus();
      return;
    }
    dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted)
    return false;
  readRows();
  return true;
}
