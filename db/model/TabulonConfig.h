#pragma once
// The configuration of the database program, kept in "Brevand.cfg" and written once when the
// program ends. It carries a full set of hole-log drawing settings for drawing code that is given
// no layout of its own.
#include "CPTToBrevand.h"
#include "ConnectionSettings.h"
#include "FavoritesAndDisplaySettings.h"
#include "LayoutConfig.h"
#include "SharedTypes.h"

#include <QString>
#include <vector>

class TSoilLanguages;

class TTabulonConfig : public brevand::TLayoutConfig
{
public:
  TTabulonConfig();
  TTabulonConfig(const TTabulonConfig &) = delete;
  TTabulonConfig &operator=(const TTabulonConfig &) = delete;

  void SetDefaultFavorities();
  void SetDefaultLayerPropertiesFavorities();

  // Reads the file; a missing file keeps the defaults and connects to "Brevand.db" beside it. A file
  // that cannot be read, or has another root or version, is set aside as "<name>.damaged" with one
  // message, and is never saved over. False when the file was there but not read.
  bool LoadFromXML(const QString &aFileName);
  void LoadFromXML(const xml::Element *aRoot);
  void LoadLanguageSettings(const QString &aFileName);
  void LoadLanguageSettings(const xml::Element *aElement);
  void SaveLanguageSettings(xml::Element *) const {}
  // Writes the whole file through a temporary file; false when nothing was written (an empty name,
  // a file that was there but could not be read, or a failed write).
  bool SaveToXML(const QString &aFileName) const;
  void SaveToXML(xml::Element *aRoot) const;

  int DisplayStyleSortByMode = 0;
  int SelectedLayoutID = 1;
  int LatestSieveAnalysis = -1; // not stored
  int LastProjectID = -1;
  int ProjectsOrderByHeaderID = 1;
  TFavoriteList ProjectHeaderFavorities;
  TFavoriteList TestHeaderFavorities;
  TFavoriteList SampleHeaderFavorities;
  TStandardsFavorities SoilFavorities;
  int LanguageID = -1;
  std::vector<int> DefaultSoilStandards;
  TConnectionSettings ConnectionSettings{QString(), "Brevand", QString(), "Brevand"};
  TFavoriteList LayerPropertiesFavoritiesList;
  bool UseHoleWizard = true;
  bool DoubleClickToEditDictionaries = true;
  bool IgnoreSieveSumError = true;
  TFavoriteLists CPTImportSelecionSets; // not stored
  QString LastSelectedCPTList;          // not stored
  TCPTToBrevandList CPTToBrevandDef;    // not stored; filled at start-up

  // The language list whose visibility flags the "Languages" section sets and saves; not owned.
  TSoilLanguages *Languages = nullptr;

private:
  QString m_unreadFile; // a file that was there but not read: never saved over
};
