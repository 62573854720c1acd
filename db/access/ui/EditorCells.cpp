/*
 * Provides small helpers for table editors: one returns a grid cell's item, creating it on demand,
 * and the other builds a row of three buttons.
 */
#include "EditorCells.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

QTableWidgetItem *EnsureCell(QTableWidget *aGrid, int aRow, int aColumn)
{
  QTableWidgetItem *item = aGrid->item(aRow, aColumn);
  if (!item) {
    item = new QTableWidgetItem;
    // The grid takes ownership of the item, so callers must not delete it.
    aGrid->setItem(aRow, aColumn, item);
  }
  return item;
}

// The buttons belong to aParent, but the returned layout has no parent yet; the caller has to
// install it and connect the buttons.
QHBoxLayout *NavigatorButtons(QWidget *aParent, QPushButton *&aInsert, QPushButton *&aDelete,
                              QPushButton *&aPost)
{
  aInsert = new QPushButton(QStringLiteral("Insert"), aParent);
  aDelete = new QPushButton(QStringLiteral("Delete"), aParent);
  aPost = new QPushButton(QStringLiteral("Post"), aParent);
  auto *row = new QHBoxLayout;
  row->addWidget(aInsert);
  row->addWidget(aDelete);
  row->addWidget(aPost);
  row->addStretch();
  return row;
}
