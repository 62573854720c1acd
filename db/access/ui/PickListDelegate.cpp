/*
 * Editing runs from the cell to a combo box and back: the entries are fetched anew for each
 * editor, the cell's ID picks the current one, and the chosen text and ID are written back
 * together.
 */
#include "PickListDelegate.h"

#include <QComboBox>

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &) const
{
  auto *box = new QComboBox(parent);
  for (const auto &[text, id] : m_entries())
    box->addItem(text, id);
  return box;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
  auto *box = static_cast<QComboBox *>(editor);
  const QVariant id = index.data(IDRole);
  // The text is tried only when the ID is absent or unlisted; with index -1, setModelData leaves
  // the cell alone.
  int at = id.isValid() ? box->findData(id) : -1;
  if (at < 0)
    at = box->findText(index.data(Qt::DisplayRole).toString());
  box->setCurrentIndex(at);
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
  auto *box = static_cast<QComboBox *>(editor);
  if (box->currentIndex() < 0)
    return;
  model->setData(index, box->currentText(), Qt::DisplayRole);
  model->setData(index, box->currentData(), IDRole);
}
