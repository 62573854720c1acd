/*
 * Shows a two-level or deeper item tree inside a combo box, whose own index knows only rows below
 * one root. Clicks and SelectID both end in choose, which moves that root briefly to select a
 * nested item and reports a changed ID.
 */
#include "TreeCombo.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace
{
constexpr int IDRole = Qt::UserRole + 1;
}

TTreeCombo::TTreeCombo(QWidget *parent) : QComboBox(parent)
{
  m_model = new QStandardItemModel(this);
  m_tree = new QTreeView(this);
  m_tree->setHeaderHidden(true);
  m_tree->setObjectName("tree");
  setModel(m_model);
  setView(m_tree);
  connect(m_tree, &QTreeView::clicked, this,
          [this](const QModelIndex &index) { choose(m_model->itemFromIndex(index)); });
}

QStandardItem *TTreeCombo::AddGroup(const QString &text)
{
  auto *item = new QStandardItem(text);
  item->setData(-1, IDRole);
  item->setSelectable(false);
  m_model->appendRow(item);
  return item;
}

QStandardItem *TTreeCombo::AddItem(QStandardItem *group, const QString &text, int id)
{
  auto *item = new QStandardItem(text);
  item->setData(id, IDRole);
  if (group)
    group->appendRow(item);
  else
    m_model->appendRow(item);
  return item;
}

void TTreeCombo::Clear()
{
  m_model->clear();
  // Resets the ID without calling OnSelectedIDChanged.
  m_selectedID = -1;
  setRootModelIndex({});
  setCurrentIndex(-1);
}

// Depth first, an item before its children; with duplicate IDs the first one met wins.
QStandardItem *TTreeCombo::find(QStandardItem *parent, int id) const
{
  const int rows = parent ? parent->rowCount() : m_model->rowCount();
  for (int r = 0; r < rows; ++r) {
    QStandardItem *item = parent ? parent->child(r) : m_model->item(r);
    if (item->data(IDRole).toInt() == id)
      return item;
    if (QStandardItem *found = find(item, id))
      return found;
  }
  return nullptr;
}

bool TTreeCombo::SelectID(int id)
{
  // Groups carry -1, so searching for it would find a group.
  QStandardItem *item = id == -1 ? nullptr : find(nullptr, id);
  if (!item)
    return false;
  choose(item);
  return true;
}

void TTreeCombo::choose(QStandardItem *item)
{
  if (!item || item->data(IDRole).toInt() == -1)
    return;
  // The line shows the chosen item although it sits below the top level.
  setRootModelIndex(item->index().parent());
  setCurrentIndex(item->row());
  // Back to the top level, or the next popup would show only the chosen item's group.
  setRootModelIndex({});
  hidePopup();
  if (m_selectedID != item->data(IDRole).toInt()) {
    // Stored before the callback, so SelectedID already gives the new value there.
    m_selectedID = item->data(IDRole).toInt();
    if (OnSelectedIDChanged)
      OnSelectedIDChanged(m_selectedID);
  }
}

void TTreeCombo::showPopup()
{
  m_tree->expandAll();
  QComboBox::showPopup();
}
