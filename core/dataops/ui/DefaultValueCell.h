#pragma once
// A parameter's value cell beside its "Def" box: editable only while the box is cleared, grey
// while the default is used.
class QTableWidgetItem;

void ShowDefaultValueCell(QTableWidgetItem *value, const QTableWidgetItem *def);
