#pragma once

class QTableView;

// Widens the grid's shown columns that are narrower than their header's caption (the widths set
// for them stay where they are wider) and keeps the grid wide enough to show them all beside its
// row header and a vertical scroll bar, so its dialog opens with no column cut. Call once the
// columns are titled, sized and hidden.
void KeepColumnsWhole(QTableView *grid);
