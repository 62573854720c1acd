#pragma once
// Pieces the dictionary editors share.
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

// The item of a grid cell, made when the cell has none yet.
QTableWidgetItem *EnsureCell(QTableWidget *aGrid, int aRow, int aColumn);

// The "Insert", "Delete" and "Post" buttons of a table editor in a row, followed by a stretch.
QHBoxLayout *NavigatorButtons(QWidget *aParent, QPushButton *&aInsert, QPushButton *&aDelete,
                              QPushButton *&aPost);
