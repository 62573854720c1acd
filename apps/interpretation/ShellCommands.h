#pragma once
// Commands of the interpretation program's main window that need no widgets: the export of the
// current test, the import of a database profile, vane tests, templates, languages, the suite's
// other programs, and the texts of the small windows. The window asks for files and shows pages;
// these do the work and talk to the user through the user-interaction layer.
#include "GlobalObjects.h"
#include "SuitePrograms.h"

#include <QString>
#include <QStringList>

#include <functional>

class TBrevandHoleImport;
class TCPT_CFG;
class TCPTLanguageFile;
class TDaneSondowania;

// Export ------------------------------------------------------------------------------------------

// The export dialog's file types in order: GEF, AGS 3.1, AGS 4.0, CSV, XLS, HTML.
QStringList ExportFilters();
// The test's file name with a doubled separator before the file name made single.
QString CleanExportFileName(const QString &fileName);
// The chosen name with the type's extension added when it has none; position counts from 1.
QString ExportFileName(const QString &chosen, int filterPosition);
// Writes the test in the type at that position (from 1) and saves its piezometers. False, after
// telling the user why, when nothing was written.
bool ExportTest(TDaneSondowania &test, const QString &chosen, int filterPosition);

// Database profile --------------------------------------------------------------------------------

// Asked before the file is chosen when the test already holds a profile: true to go on.
bool ConfirmBrevandReplace(TDaneSondowania &test);
// What runs the import once its file is read: the window shows the import's dialog, whose OK
// imports (true when imported). Without it the import runs at once.
using TBrevandImportRun = std::function<bool(TBrevandHoleImport &holeImport)>;
// Imports the profile file into the test without asking again; selects the test's classification
// when it has one. The first-layer density is asked and the predrilling set as the Predrilling
// command does. False (after a message) when nothing was imported.
bool ImportBrevandProfile(TDaneSondowania &test, const QString &fileName, const TBrevandImportRun &run = {});

// Soil column export -------------------------------------------------------------------------------

// What shows the soil column's export for the test: the window plugs in its dialog (true on OK).
using TSoilBarExportRun = std::function<bool(const TDaneSondowania &test)>;
// The hidden "Export soil bar" command: the export opens only once a classification is selected
// and the test is classified; otherwise a warning says which is missing. True when exported.
bool ExportSoilBar(const TDaneSondowania &test, const TSoilBarExportRun &run);

// Vane tests --------------------------------------------------------------------------------------

// Reads a vane file into the test's vane hole; false when it cannot be read.
bool AddVaneTest(TDaneSondowania &test, const QString &fileName);
void RemoveVaneTest(TDaneSondowania &test);

// Templates ---------------------------------------------------------------------------------------

// Why a template description from the input box cannot be used; empty when it can.
QString TemplateDescriptionRefusal(bool entered, const QString &description);
// The chosen template file name, ".xtem" added when it has no extension.
QString TemplateFileName(const QString &chosen);
// Loads a template into the settings and carries it over to the test: soil column, depth unit and,
// for a test of the classic own format, the template's classification (always, or only when it
// differs with compareMethod). False, leaving both as they were, when it could not be loaded.
bool ApplyTemplate(TCPT_CFG &cfg, TDaneSondowania &test, const QString &fileName, bool compareMethod);

// Languages ---------------------------------------------------------------------------------------

// Applies a translation file (nullptr: the built-in texts) to the program and the test's header;
// false, leaving the previous language, when the file cannot be read.
bool SetLanguage(const TCPTLanguageFile *file, TDaneSondowania &test);

// Small windows -----------------------------------------------------------------------------------

QString ManualFileName(bool polish); // "PENTARA_MANUAL_EN.PDF", "..._PL.PDF"
QString ManualFilePath(const QString &programFolder, bool polish);
// "Ver. " and the version in thousandths with two decimals.
QString AboutVersionText(int version);
// The progress window's label: the base text, a line break, then the item being processed.
QString ProgressLabelText(const QString &baseText, const QString &text);
