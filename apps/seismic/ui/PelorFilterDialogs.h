#pragma once
// A file-type list and a file dialog: the list read from a dialog's filters, written into an open
// dialog with the entries for all supported and all files, or into a save dialog as it stands,
// and the entry (and so the manager) behind the filter the user chose.
#include "PelorFilters.h"

#include <QStringList>

class QFileDialog;

// "Name|*.a;*.b" entries as the dialog's name filters, "Name (*.a *.b)".
QStringList PelorNameFilters(const TPelorFilters &filters);
// The list a dialog's name filters describe; without a dialog an empty list.
TPelorFilters CreatePelorFilters(const QFileDialog *dialog);
// An open dialog gets "All Supported Files" and "All Files" appended to the list first; a save
// dialog gets the list unchanged.
void AssignPelorFilters(TPelorFilters &filters, QFileDialog &dialog);
// With createDefaults the two entries are appended; then, with a dialog, its filters become the list.
void PreparePelorFilters(TPelorFilters &filters, QFileDialog *dialog, bool createDefaults);
// The entry (from 1) of the dialog's selected filter; -1 when it is none of the list's.
int SelectedPelorFilter(const TPelorFilters &filters, const QFileDialog &dialog);
