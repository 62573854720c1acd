#pragma once
// The browser's dialogs that work on test files: joining rig files, archiving a folder's tests,
// the zone parameters of a test and the IFC export of the listed tests. The main window calls
// one entry routine per dialog; each shows its dialog modally and frees it.
#include <QString>

#include <vector>

class QWidget;
class TDaneSondowania;

// "Join files".
void ShowJoinFilesDialog(QWidget *aParent);
// "Archives" over the folder the browser shows.
void ShowArchivesDialog(QWidget *aParent, const QString &aFolder);
// The two zone buttons: the selected test's file, or an empty name for a new, empty file. True
// when the test was saved.
bool ShowSeismicZonesDialog(QWidget *aParent, const QString &aFileName);
// "Export test to IFC" over the tests of the list (not owned); true when closed with OK.
bool ShowTestIfcExportDialog(QWidget *aParent, const std::vector<TDaneSondowania *> &aTests);
