#pragma once
// The batch macro's choices: the settings record that lives for the run of the program, the dialog's
// values, and the checks done when the user confirms. The keys kept in the program INI file are the
// program's own (Macro5IniSettings.h), shared with the interpretation run.
#include "EnumTexts.h"
#include "Macro5IniSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

class TConditionalFormula;

enum TOverwriteMode { omSkipFile, omUseExisting, omAlwaysOverwrite, omWhenNotExists, omAlwaysAsk };

struct TMacro5Overwrite {
  TOverwriteMode Mode = omSkipFile;
  double FloatValue = 0; // for the water depth: metres
};

enum TDepthRange { drPercentage = 0, drValue = 1 };

struct TMacro5DissipationDelete {
  bool Enabled = false;
  bool byDepth = false;
  TDepthRange Mode = drPercentage;
  double DepthValue = 0; // percentage, or metres
  bool byDuration = false;
  double Duration = 0; // seconds
};

// Zero-filled at program start, never written to a file.
struct TMacro5Settings {
  TMacro5Overwrite WaterTableOverride;
  int VerticalAxisMode = 0; // 0 length, 1 depth where possible, 2 ask for each file
  bool ZeroSpikesReduction = false;
  TMacro5DissipationDelete RemoveDissConditions;
};
TMacro5Settings &Macro5Settings();

enum TMacro5Output { moOwnFile, moAGS, moCSV, moXLS, moHTML, moGEF };
enum TMacro5Saving { msOverwrite, msSkip, msDifferentName };
enum TMacro5U2 { mu2Skip, mu2Zero, mu2Uh };

// The ten file types of the file list: format, name and masks.
struct TMacro5FileType {
  TCPTFileFormat Format;
  QString Name;
  QStringList Masks;
};
const std::vector<TMacro5FileType> &Macro5FileTypes();

struct TMacro5Formula {
  TConditionalFormula *Formula = nullptr;
  QString Name;
  QString Destination; // "[n] shortcut"
  bool Checked = false;
};

// What the dialog holds when "Execute" is pressed; values as the fields show them.
struct TMacro5Form {
  QStringList SelectedFiles;
  TCPTFileFormat FileFormat = ffCPD;
  QString DestinationDir;
  bool DestinationDirLock = false;
  bool DontProcessClassification = false;
  QString MinimumLayer; // in the unit of "Minimum layer thickness unit"
  bool RemoveThinLayersFirst = true;
  bool Macro1 = false, Macro2 = false, Macro4 = false;
  int U2Option = mu2Skip;
  bool FirstLayerAsk = true;
  double FirstLayerValue = 0; // kN/m³
  QString AreaFactorA = QStringLiteral("1.000"), AreaFactorB;
  bool ZeroSpikesReduction = false;
  int VerticalAxisMode = 0;
  int WaterDepthItem = 0; // "Use value from file", "Overwrite always", "Use only if does not exist"
  QString WaterValue;     // m, or ft when the depth unit is feet
  bool DepthInFeet = false;
  bool CoefficientOfVariation = false, SkipIfExists = false;
  TMacro5DissipationDelete Dissipation;
  std::vector<TMacro5Formula> Formulas;
  bool OverwriteClient = false, OverwriteProjectName = false, OverwriteProjectID = false,
       OverwriteLocation = false, OverwriteComments = false;
  QString Client, ProjectName, ProjectID, Location, Comments;
  std::array<QString, 5> CopySource, CopyDestination;
  std::array<QString, 29> Coefficients; // channels 71..99
  bool CharacteristicValues = false;
  std::vector<int> CharacteristicChannels; // the checked channels
  int Output = moOwnFile;
  int SavingOption = msOverwrite;

  // Filled by the checks.
  std::array<int, 6> SrcChan{-1, -1, -1, -1, -1, -1};
  std::array<int, 6> DstChan{-1, -1, -1, -1, -1, -1};
  std::vector<int> ChannelsToCharacteristicValues;
  double AreaA = 1, AreaB = NAN;
};

// The save dialog of "Save with different name": filter and default extension of the output.
QString Macro5SaveFilter(int output);
QString Macro5OutputExtension(int output); // ".xcpd", ".ags", ...

// "Destination" of a copy row on leaving the field: empty text when fine, else the message.
QString CheckCopyDestination(const QString &text);

// The checks of "Execute", in order. Every failing check shows its message through the
// user-interaction layer; page receives the page to show. Only when every check passed are the
// settings, the INI choices and the form's channel pairs stored, and a selected evaluation 4 shows
// its settings once (CurrentEvalSettings). checkEvaluationParameters stands for the
// evaluation-parameter check (skipped when empty).
bool ValidateMacro5(TMacro5Form &form, TMacro5Settings &settings, TMacro5IniSettings &ini,
                    QString *page = nullptr, const std::function<bool()> &checkEvaluationParameters = {});
