#pragma once
// The second-level steps that run after the selected evaluations: BS 5930 density and consistency
// classes as sub-layers of the soil column, the New Zealand practice's smoothed su and ID
// channels, and the Robertson 2016 refinement of the column. Their settings live in the program
// INI file ([Lancelma], [NewZeland_eval] and a section per classification name).
#include <QString>

#include <vector>

class IniFile;
class TClassification;
class TDaneSondowania;
struct TInternalEvalSetting_1;
struct TInternalEvalSetting_2;

// Smoothed copies go only to the user channels 201..500: any other destination would overwrite a
// measured or computed channel.
bool IsSmoothingDestination(int channel);

// Soil numbers of an INI list ("3, 5,x" gives 3, 5), keeping only soils the classification has
// (all whole numbers when it is nil).
std::vector<int> ParseIniSoilList(const QString &text, const TClassification *classification);
QString IniSoilListText(const std::vector<int> &soils);

// BS 5930 ----------------------------------------------------------------------------------------

// Reads [Lancelma] and the classification's section into the settings; missing keys keep their
// values, a missing soil list gives an empty one.
void LoadLancelmaSettings(TInternalEvalSetting_1 &settings, const IniFile &ini, const QString &className);
void SaveLancelmaSettings(const TInternalEvalSetting_1 &settings, IniFile &ini, const QString &className);
// The program-wide settings from and to the program INI file.
void LoadLancelmaSettings(const QString &className);
bool SaveLancelmaSettings(const QString &className);

// Class code of reading i (0..4 granular, 10..14 cohesive), -1 when it has no soil, no value, or a
// soil in neither list.
int LancelmaSoilCode(const TDaneSondowania &test, int i, const TInternalEvalSetting_1 &settings);
// Smooths qc when asked and rebuilds the soil column with one layer per sub-layer of equal class.
void RunLancelmaEvaluation(TDaneSondowania &test);

// What the BS 5930 and New Zealand settings dialogs hold when they are saved.
struct TSecondLevelSettingsEdit {
  QString ClassName; // the classification whose soil lists are edited
  std::vector<int> Granular;
  std::vector<int> Cohesive;
  std::vector<QString> Names;     // granular then cohesive class names
  std::vector<QString> Shortcuts; // in the same order
  bool DrawShort = false;
  bool UseSmooth = false;
  int SmoothValues = 1; // "Range of smoothing, k ="
  int Destination = -1; // BS 5930: the smoothing destination, -1 none chosen
  int SuDestination = -1;
  int IDDestination = -1;
  int SuSource = 34; // New Zealand, without smoothing: the chosen su channel (-1 "None")
  int IDSource = 31;
  double WidthLong = 50;
  double WidthShort = 40;
  double MinimumLayerShown = 0; // in the unit of the minimum layer thickness
};
// Saving the BS 5930 settings: the first refusal text, or empty when they were stored in memory,
// in the settings object and in the program INI file.
QString SaveLancelmaSettingsEdit(const TSecondLevelSettingsEdit &edit);
// The same for the New Zealand settings; a custom source channel must lie in 1..99.
QString SaveNewZealandSettingsEdit(const TSecondLevelSettingsEdit &edit);

// New Zealand practice ---------------------------------------------------------------------------

void LoadNewZealandSettings(TInternalEvalSetting_2 &settings, const IniFile &ini, const QString &className);
void SaveNewZealandSettings(const TInternalEvalSetting_2 &settings, IniFile &ini, const QString &className);
void LoadNewZealandSettings(const QString &className);
bool SaveNewZealandSettings(const QString &className);
// Writes the smoothed su and ID channels when smoothing is on; the soil column stays.
void RunNewZealandEvaluation(TDaneSondowania &test);

// Robertson 2016 ---------------------------------------------------------------------------------

struct TRobertson2016Settings {
  bool ByShortcut = true;          // "use shortcuts"
  bool AllClassifications = false; // "Allow to use with all classifications"
};
TRobertson2016Settings &Robertson2016Settings();

// Rebuilds the soil column from runs of equal soil (channel 30) and Robertson 2016 zone. False,
// changing nothing, without the 2016 chart, a selected classification or the chart's channels.
bool ClassifyRobertson2016Level2(TDaneSondowania *test, bool byShortcut);
