/*
 * Raises shown columns to their header's size hint, then takes the grid's minimum width from the
 * result, so the widening must come first.
 */
#include "ColumnsWhole.h"

#include "GridColumns.h"

#include <QHeaderView>
#include <QTableView>

void KeepColumnsWhole(QTableView *grid)
{
  QHeaderView *header = grid->horizontalHeader();
  for (int column = 0; column < header->count(); ++column)
    if (!header->isSectionHidden(column) && header->sectionSize(column) < header->sectionSizeHint(column))
      header->resizeSection(column, header->sectionSizeHint(column));
  grid->setMinimumWidth(AllColumnsWidth(grid));
}
