#pragma once
// The objects every CPT program shares for the whole run (settings, paper sizes, classification
// and formula lists, language, header tables, the current test ...) and the start-up and end of a
// program that create them in order, read their files and free them in reverse. Everything here is
// headless, so the programs, batch runs and tests start the same way.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TCPT_CFG;
class TCPT_Language;
class TCPTLanguageFile;
class TCloudGroups;
class TDaneSondowania;
class TDELayerTypes;
class TFavoriteList;
class TFormulaList;
class TListaKlasyfikacji;
class TPaperList;
class TSoilParameterDefinitions;
class TTableHeader;
class TTableList;
class TTestHeader;

// One program of the suite as the others start it.
struct TRunModule {
  QString Name; // program file name
  QString DisplayName;
  int Index = 0;
  bool Visible = true; // false for the running program itself
  bool Enabled = true;
  int WindowHandle = -1;
};
using TRunModules = std::array<TRunModule, 5>;

// The global objects; null outside a run (between StartCPTProgram and StopCPTProgram).
extern TRunModules RunModules;
extern TPaperList *GlobalPaperList;
extern TFavoriteList *GlobalFavoriteHeaderFields;
extern TCPT_CFG *GlobalCFG;
extern TDaneSondowania *GlobalTest; // the current test
extern TFormulaList *GlobalFormulaList;
extern std::vector<std::unique_ptr<TCPTLanguageFile>> *GlobalLanguageFiles;
extern TCPT_Language *GlobalLanguage;
extern TTableList *GlobalTableList;
extern TCloudGroups *GlobalCloudGroups;
extern TSoilParameterDefinitions *GlobalSoilParameterDefinitions;
// Also global: ListaKlasyfikacji (classification list), GlobalLayerTypes, GlobalTableHeader.

// Start-up, in this order ----------------------------------------------------------------------

// The suite program table and the standard paper list. Numbers are always read and written with
// "." by the readers themselves, so no program-wide number format is touched.
void InitFormatSettingsAndLists(const QString &programFileName);
void FillRunModules(const QString &programFileName);
void CreatePaperList();
// Creates the global objects and reads their files.
void InitGlobalObjects();
// Import and export options and "InOutConfig.cfg".
void InitInOutSettings();
// The page header tables: the five built-in layouts, then "Tables.definition".
void LoadHeaderTables();

// The global table header, its logo field holding logoFileName.
void CreateTableHeader(const QString &logoFileName);
// Carries the texts of a language into the table header, the given header and the soil names of
// every classification.
void ApplyLanguageTexts(TTestHeader *header, const TCPT_Language *language);

// End of the run, in this order ----------------------------------------------------------------

// Writes the import and export options and frees their objects, the cloud groups and the soil
// parameter definitions. One message per file that could not be written.
QStringList SaveInOutSettings();
// Frees the classification list (which writes its file), the current test, the language (written
// first when changed), the language files and the table list.
void FreeGlobalObjects();
void FreeSettingsObject();

// The whole start: shared paths, lists, global objects, header tables and import settings. False
// when the shared folder could not be made, in which case the program should end once started.
// Never throws: damaged configuration files are reported and set aside, defaults stay.
bool StartCPTProgram(const QString &programFileName);
// The whole end. With saveConfiguration the settings file and "Tables.definition" are written, as
// the main window does when it closes. Files that could not be written are named in one error
// message with the system's reason.
void StopCPTProgram(bool saveConfiguration);
