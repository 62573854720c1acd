#pragma once
// Whether a grid of a dialog shows every column whole at the size the dialog has now.
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

inline ::testing::AssertionResult AllColumnsShown(const QTableView *grid)
{
  if (!grid)
    return ::testing::AssertionFailure() << "no grid";
  const QHeaderView *header = grid->horizontalHeader();
  int sum = 0;
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column))
      continue;
    // A column squeezed below its header's text is cut as surely as one off the side.
    if (header->sectionSize(column) < header->sectionSizeHint(column))
      return ::testing::AssertionFailure()
             << grid->objectName().toStdString() << ": column " << column << " is "
             << header->sectionSize(column) << " px wide, its header needs "
             << header->sectionSizeHint(column);
    sum += header->sectionSize(column);
  }
  if (sum > grid->viewport()->width())
    return ::testing::AssertionFailure() << grid->objectName().toStdString() << ": columns take " << sum
                                         << " px of a " << grid->viewport()->width() << " px view";
  return ::testing::AssertionSuccess();
}
