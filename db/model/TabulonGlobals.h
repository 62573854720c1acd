#pragma once
// The global objects of the database model, created once in a fixed order before the data module
// opens the database, and freed in reverse order. The user and computer names come through an
// adapter, since the platform has several ways to tell them.
#include "Hole.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

class TCalculationMethods;
class TCPTHatchList;
class TDatabaseProjectGroups;
class TDBDictionaryList;
class TDELayerTypes;
class TDictionaryValues;
class TDisplayStylesImageList;
class TDPTTestTypes;
class THeaderDictionaries;
class THeaderFieldsTranslation;
class THoleExportSettings;
class TPropertyDefinitions;
class TSieveAnalysisStandards;
class TSieveSets;
class TSoilLanguages;
class TSoilStandards;
class TTabulonConfig;

struct TTabulonStartup {
  QString ConfigFile;                    // "Brevand.cfg" in the shared configuration folder
  QString HatchLibrary;                  // the resource library of hatch patterns; none when empty
  std::function<QString()> UserName;     // the logged-on user's name
  std::function<QString()> ComputerName; // the computer's name
};

// The header fields that take their values from a dictionary, with the names of their lists.
struct THeaderListName {
  int ID;
  const char *Name;
};
std::span<const THeaderListName> ProjectHeaderListNames();
std::span<const THeaderListName> HoleHeaderListNames();
std::span<const THeaderListName> SampleHeaderListNames();

// The names the platform gives when the start-up is given no adapter.
QString SystemUserName();
QString SystemComputerName();

class TTabulonGlobals
{
public:
  explicit TTabulonGlobals(const TTabulonStartup &aStartup);
  ~TTabulonGlobals();
  TTabulonGlobals(const TTabulonGlobals &) = delete;
  TTabulonGlobals &operator=(const TTabulonGlobals &) = delete;

  // Gives every language-dependent object the configuration's language.
  void SetDictionariesLanguage();

  // Called with each object's name as it is freed; for checking the order.
  std::function<void(const char *)> OnFree;

  bool AdminMode = false;
  QString CurrentUserName;
  QString CurrentComputerName;
  std::unique_ptr<TDatabaseProjectGroups> Projects;
  std::unique_ptr<TSoilLanguages> SoilLanguages;
  std::unique_ptr<TTabulonConfig> Config;
  std::unique_ptr<TSoilStandards> SoilStandards;
  std::unique_ptr<TDictionaryValues> SoilStages;
  std::unique_ptr<TPropertyDefinitions> LayerProperties;
  std::unique_ptr<TPropertyDefinitions> DPTParameters;
  std::unique_ptr<TPropertyDefinitions> SieveParameters;
  std::unique_ptr<TPropertyDefinitions> CPTParameters;
  std::unique_ptr<TDBDictionaryList> DBDictionaries;
  std::unique_ptr<TDictionaryValues> TestTypes;
  std::unique_ptr<TDictionaryValues> UserLayers;
  std::unique_ptr<TSieveSets> SieveSets;
  std::unique_ptr<TDELayerTypes> DisplayStyles;
  std::unique_ptr<TDisplayStylesImageList> DisplayStyleImages;
  std::unique_ptr<TCPTHatchList> HatchList;
  std::unique_ptr<TDictionaryValues> Sedimentations;
  std::unique_ptr<TDictionaryValues> Chrono;
  std::unique_ptr<TDictionaryValues> CasingTypes;
  std::unique_ptr<TDictionaryValues> FilterTypes;
  std::unique_ptr<TSieveAnalysisStandards> GrainSizeStandards;
  std::unique_ptr<THeaderDictionaries> ProjectHeaderDictionaries;
  std::unique_ptr<THeaderFieldsTranslation> ProjectHeaderTranslations;
  std::unique_ptr<THeaderDictionaries> HoleHeaderDictionaries;
  std::unique_ptr<THeaderFieldsTranslation> HoleHeaderTranslations;
  std::unique_ptr<THeaderDictionaries> SampleHeaderDictionaries;
  std::unique_ptr<THeaderFieldsTranslation> SampleHeaderTranslations;
  // The texts of the page-table fields (logo, scale, page number ...) the hole-log tables name.
  std::unique_ptr<THeaderFieldsTranslation> TableHeaderTranslations;
  std::unique_ptr<TDPTTestTypes> DPTTestTypes;
  std::unique_ptr<THeaderDictionaries> DPTTestTypesDictionary;
  THoleDictionaries HoleDictionaries;
  std::unique_ptr<THoleExportSettings> HoleExportSettings;
  std::unique_ptr<TCalculationMethods> CalculationMethods;
};

// The four methods of the characteristic blow count of a layer, each with its number.
void FillCharacteristicValueMethods(QStringList *aList, std::vector<int> *aNumbers);
