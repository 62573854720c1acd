#pragma once

class QTableView;

// Sizes the grid's columns to their headers and contents and keeps the grid wide enough to show
// every column beside its row header and a vertical scroll bar: a dialog then opens with no column
// cut off, whatever its own size. Call again when the rows or columns change.
void ShowAllColumns(QTableView *grid);
// The width ShowAllColumns keeps for the grid.
int AllColumnsWidth(const QTableView *grid);
