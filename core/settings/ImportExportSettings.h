#pragma once
// The options that the readers and writers of foreign test formats share and that survive program
// runs: kept in "InOutConfig.cfg" in the configuration folder (one element per concern, shared by
// every program that saves there) and, for two older readers, in the program INI file.
#include "ImportMappingLists.h"
#include "TestSideRecords.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TU2Options {
  bool Add = true;          // add u2 when a test has none
  int Method = 0;           // item of the choice of how u2 values are added
  bool AlwaysSelect = true; // ask each time
};

struct TUnitWeightOptions {
  // 1 taken from the file, 2 Robertson 1986 zones, 3 Robertson and Cabal 2010, 100 custom
  short Method = 2;
  bool AlwaysAsk = true;
};

struct TFirstLayerOptions {
  double Value = 17.0; // unit weight of the first layer in the display unit of header field 105
  bool AlwaysEnter = true;
};

struct TNegativeValueOptions {
  bool NegativeQC = true; // reset negative qc values
  bool NegativeFS = true; // reset negative fs values
  bool AlwaysSelect = true;
};

struct TGEFCompany {
  QString CompanyN;
  QString CompanyNr;
  int CountryC = 0;
};

// Company and location data written into GEF files. The dialogs fill the per-file fields; only
// the others are stored.
struct TGefSettings {
  TGEFCompany Company;
  QString FileOwner;
  QString TestID;
  QString ProjID;
  QChar ColumnSep = u';';
  QChar RecordSep;
  int SeparatorIndex = 0;
  int PenetrationType = -1;
  double Z = 0, DeltaZ = 0, X = 0, Y = 0, DeltaX = 0, DeltaY = 0;
  double AFA = 0, AFB = 0, CTA = 0, SA = 0;
  QString CoordinateSystem;
  QString HeightSystem;
  QString Standard;
  QString Mass;
  QString CN;
  QString CoordinateSystemDescription;
  QString FixedReferenceLevel;
  QString HeightSystemDescription;
  bool ExportDiss = false;
};

struct TDatemOptions {
  int Separator = 0;
  bool ShowDialog = true;
  bool ReduceMeasurements = false;
  double ReduceToDistance = 0.02;
  int ReductionMethod = 1;
};

struct TEnviOptions {
  int EnviHeaderUnits = 0;
  bool EnviCorrectU2 = false;
};

// The program-wide options -------------------------------------------------------------------------

extern TU2Options U2Options;
extern TUnitWeightOptions UnitWeightOptions;
extern TFirstLayerOptions FirstLayerOptions;
// How offshore tests are zeroed; every test takes a copy when it is cleared.
extern TOffShore OffShoreSettings;
extern short UnknownOffShoreSettings;
extern TNegativeValueOptions NegativeValueOptions;
extern TGefSettings GefOptions;
extern std::unique_ptr<TCSVSettings> CSVSettings;
extern std::unique_ptr<TGEFToCPDList> GEFToCPDList;
extern std::unique_ptr<TAGSImportSettings_40> AGSImportSettings40;
extern TDatemOptions DatemOptions;
extern TEnviOptions EnviOptions;

// The root of "InOutConfig.cfg".
extern const QString InOutSettingsRoot;
// configDirectory + "InOutConfig.cfg".
QString InOutConfigFileName(const QString &configDirectory);
// The same in the configuration folder in force.
QString InOutConfigFileName();

// Loading and saving; fileName is the "InOutConfig.cfg" path unless said otherwise ---------------

// Defaults of the u2, unit weight, first layer, offshore and negative value options.
void SetDefaultCommonSettings();
void LoadCommonSettings(const QString &fileName);
bool SaveCommonSettings(const QString &fileName);

// CSV defaults, then the one-time import of an old binary "CSV.cfg" of the configuration folder.
void ResetCSVSettings(const QString &configDirectory);
void LoadCSVSettings(const QString &fileName);
bool SaveCSVSettings(const QString &fileName);

// The built-in GEF mapping, then LoadGEFSettings.
void ResetGEFToCPDList(const QString &fileName);
// GEF defaults, then what the file holds (also mappings added by the user).
void LoadGEFSettings(const QString &fileName);
bool SaveGEFSettings(const QString &fileName);

void LoadAGS40Settings(const QString &fileName);
bool SaveAGS40Settings(const QString &fileName);

// Default AGS column tables and soil codes of the given classification methods.
void ResetAGSTables(const std::vector<TAGSClassificationInfo> &classifications);
// ResetAGSTables, then the user's AGS 3.1 column names, export flags and soil codes.
void LoadAGS31Settings(const QString &fileName, const std::vector<TAGSClassificationInfo> &classifications);
bool SaveAGS31Settings(const QString &fileName);

class IniFile;
// The program INI file is shared by several routines and programs: under its lock, reads it afresh,
// lets work change its keys and writes it back. An existing file that cannot be read is left alone.
bool UpdateIniFile(const QString &iniFileName, const std::function<void(IniFile &)> &work);

// [DatemFiles] and [General] of the program INI file (iniFileName).
void LoadDatemSettings(const QString &iniFileName);
bool SaveDatemSettings(const QString &iniFileName);
void LoadEnviSettings(const QString &iniFileName);
bool SaveEnviSettings(const QString &iniFileName);

// The import-settings part of the program's start and end. The end gives one message per file
// that could not be saved; a file that was present but unreadable at the start is not written.
void InitImportExportSettings(const QString &configDirectory, const QString &iniFileName,
                              const std::vector<TAGSClassificationInfo> &classifications);
QStringList DoneImportExportSettings(const QString &configDirectory);
// The same with the configuration folder in force and its program INI file.
void InitImportExportSettings(const std::vector<TAGSClassificationInfo> &classifications);
QStringList DoneImportExportSettings();

// Tells a running program of that window class that the settings changed (WM_USER + 150 with
// lParam); false when no such program runs.
constexpr unsigned SettingsChangedMessage = 0x0400 + 150;
constexpr const char *BrowserWindowClass = "TVistr";
bool PostSettingsChanged(const QString &windowClass, long long lParam);
