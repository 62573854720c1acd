/*
 * Lets the user pick one dictionary value from a flat list or from a tree and returns a pointer to
 * it. Filling a dialog creates one item per value and stores the value's address in that item, so
 * the selected item alone leads back to the value. Selection changes switch the OK button, and a
 * double click goes through that same button. The two functions at the end run the dialogs modally
 * and differ in what Cancel gives: nullptr for the flat list, the earlier selection for the tree.
 */
#include "DictionaryPickers.h"

#include "Dictionaries.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

constexpr int ValueRole = Qt::UserRole;

// The item holds only a borrowed address, so the dictionary has to outlive the dialog. A null item
// gives nullptr.
TDictionaryValue *valueOf(const QTreeWidgetItem *item)
{
  return item ? static_cast<TDictionaryValue *>(item->data(0, ValueRole).value<void *>()) : nullptr;
}

QDialogButtonBox *okCancel(QDialog *dialog, QPushButton *&ok)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  ok = buttons->button(QDialogButtonBox::Ok);
  // OK starts disabled because nothing is selected yet; the dialog's updateOK switches it later
  // through the pointer handed back in ok.
  ok->setEnabled(false);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

} // namespace

TfrmSelectDictionaryValue::TfrmSelectDictionaryValue(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(tr("Select soil component"));
  lvValues = new QTreeWidget(this);
  lvValues->setRootIsDecorated(false);
  lvValues->setHeaderLabels({tr("Name")});
  lvValues->setColumnWidth(0, 350);
  lvValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lvValues);
  layout->addWidget(okCancel(this, btnOK));
  connect(lvValues, &QTreeWidget::itemSelectionChanged, this, &TfrmSelectDictionaryValue::updateOK);
  connect(lvValues, &QTreeWidget::itemDoubleClicked, this, [this] {
    // A double click counts as OK only while the button is enabled, so it can't accept the dialog
    // without a selection.
    if (btnOK->isEnabled())
      btnOK->click();
  });
}

void TfrmSelectDictionaryValue::FillSoilStages(const TDictionaryValues &aValues,
                                               const TDictionaryValue *aSelected)
{
  lvValues->setUpdatesEnabled(false);
  lvValues->clear();
  for (int i = 0; i < aValues.Count(); ++i) {
    TDictionaryValue *value = aValues.Get(i);
    auto *item = new QTreeWidgetItem(lvValues, {value->Name()});
    item->setData(0, ValueRole, QVariant::fromValue<void *>(value));
    // Compared by address, not by name: a different object with the same text isn't preselected.
    if (value == aSelected)
      lvValues->setCurrentItem(item);
  }
  lvValues->setUpdatesEnabled(true);
  if (lvValues->selectedItems().isEmpty() && lvValues->topLevelItemCount() > 0)
    lvValues->setCurrentItem(lvValues->topLevelItem(0));
  // Called directly as well, because an empty list may produce no selection signal that would set
  // the button.
  updateOK();
}

TDictionaryValue *TfrmSelectDictionaryValue::SelectedValue() const
{
  const auto selected = lvValues->selectedItems();
  return selected.isEmpty() ? nullptr : valueOf(selected.first());
}

void TfrmSelectDictionaryValue::updateOK()
{
  btnOK->setEnabled(SelectedValue() != nullptr);
}

TfrmSelectDictValueTree::TfrmSelectDictValueTree(QWidget *parent) : QDialog(parent)
{
  tvValues = new QTreeWidget(this);
  tvValues->setHeaderHidden(true);
  tvValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(tvValues);
  layout->addWidget(okCancel(this, btnOK));
  connect(tvValues, &QTreeWidget::itemSelectionChanged, this, &TfrmSelectDictValueTree::updateOK);
  connect(tvValues, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (btnOK->isEnabled())
      btnOK->click();
  });
}

// Works depth first: a value's item exists before its children are added under it. A null aParent
// puts the items at the top level of the tree.
void TfrmSelectDictValueTree::addNodes(const TDictionaryValues &aValues, QTreeWidgetItem *aParent,
                                       const TDictionaryValue *aSelected)
{
  for (int i = 0; i < aValues.Count(); ++i) {
    TDictionaryValue *value = aValues.Get(i);
    auto *item = aParent ? new QTreeWidgetItem(aParent, {value->Name()})
                         : new QTreeWidgetItem(tvValues, {value->Name()});
    item->setData(0, ValueRole, QVariant::fromValue<void *>(value));
    if (value == aSelected)
      tvValues->setCurrentItem(item);
    addNodes(value->Childrens(), item, aSelected);
  }
}

void TfrmSelectDictValueTree::SetDictionary(const TDictionaryValues *aValues,
                                            const TDictionaryValue *aSelected)
{
  if (!aValues)
    return;
  tvValues->setUpdatesEnabled(false);
  tvValues->clear();
  addNodes(*aValues, nullptr, aSelected);
  tvValues->expandAll();
  tvValues->setUpdatesEnabled(true);
  // Unlike the flat list there is no fallback to the first entry: when aSelected is null or not in
  // the tree, OK stays disabled until the user selects something.
  updateOK();
}

TDictionaryValue *TfrmSelectDictValueTree::SelectedValue() const
{
  const auto selected = tvValues->selectedItems();
  return selected.isEmpty() ? nullptr : valueOf(selected.first());
}

void TfrmSelectDictValueTree::updateOK()
{
  btnOK->setEnabled(!tvValues->selectedItems().isEmpty());
}

TDictionaryValue *SelectSoilComponent(const TDictionaryValues &aComponents, const TDictionaryValue *aSelected,
                                      QWidget *parent)
{
  TfrmSelectDictionaryValue dialog(parent);
  dialog.FillSoilStages(aComponents, aSelected);
  return dialog.exec() == QDialog::Accepted ? dialog.SelectedValue() : nullptr;
}

TDictionaryValue *SelectDictionaryValueInTree(const TDictionaryValues *aDictionary, const QString &aCaption,
                                              TDictionaryValue *aSelected, QWidget *parent)
{
  if (!aDictionary)
    return aSelected;
  TfrmSelectDictValueTree dialog(parent);
  dialog.SetDictionary(aDictionary, aSelected);
  dialog.setWindowTitle(aCaption);
  // Cancel and choosing the same value again give the same result, so a caller can't tell them
  // apart by the return value.
  return dialog.exec() == QDialog::Accepted ? dialog.SelectedValue() : aSelected;
}
