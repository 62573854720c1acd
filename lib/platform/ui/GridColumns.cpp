/*
 * Measures a grid's whole width from its header sections, frame, row header and scroll bar, and
 * fits the grid to it. Columns are resized to their contents first, because the sum is taken from
 * the section sizes.
 */
#include "GridColumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

int AllColumnsWidth(const QTableView *grid)
{
  const QHeaderView *header = grid->horizontalHeader();
  int width = 2 * grid->frameWidth();
  for (int column = 0; column < header->count(); ++column)
    if (!header->isSectionHidden(column))
      width += header->sectionSize(column);
  // isHidden, not isVisible: inside a dialog not yet shown, a header counts as invisible though it
  // will take its room.
  if (!grid->verticalHeader()->isHidden())
    width += grid->verticalHeader()->sizeHint().width();
  if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  return width;
}

void ShowAllColumns(QTableView *grid)
{
  QHeaderView *header = grid->horizontalHeader();
  // A stretched last column would be measured at the grid's present width, not at its contents.
  const bool stretch = header->stretchLastSection();
  header->setStretchLastSection(false);
  grid->resizeColumnsToContents();
  grid->setMinimumWidth(AllColumnsWidth(grid));
  header->setStretchLastSection(stretch);
}
