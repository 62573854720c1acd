/*
 * Derives a value cell's edit flag and text colour from the check state of its default box,
 * leaving the text untouched.
 */
#include "DefaultValueCell.h"

#include <QTableWidgetItem>

void ShowDefaultValueCell(QTableWidgetItem *value, const QTableWidgetItem *def)
{
  if (!value || !def)
    return;
  const bool byDefault = def->checkState() == Qt::Checked;
  value->setFlags(byDefault ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  value->setForeground(byDefault ? Qt::gray : Qt::black);
}
