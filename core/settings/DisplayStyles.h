#pragma once
// Built-in configuration set up at start: the one-time import of soil display styles from the
// older "DisplayStyles.cfg", the five built-in header-table layouts and the default class names
// of the soil-description evaluations.
#include "SharedTypes.h"

#include <QString>

class TDaneSondowania;
class TDELayerTypes;
class TTableDisplayDevice;
class TTableList;

// Reads the styles of a display-styles file (root "Pentara_display_styles", Version 100) into the
// layer types; images are looked up in imagesFolder as ".bmp" files. A missing, unreadable or
// foreign file adds nothing; false then.
bool LoadDisplayStyles(const QString &fileName, TDELayerTypes *layerTypes, const QString &imagesFolder);

// The built-in header tables 1 to 5, each appended to the list with the list's table
// configuration, the given display device and the test as data.
void AddStandardTableLogoRight(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables);
void AddNonStandardTableLogoLeft(TDaneSondowania *test, const TTableDisplayDevice *device,
                                 TTableList *tables);
void AddMinimalTableLogoLeft(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables);
void AddMinimalTableNoLogo(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables);
void AddMinimalTableLogoRight(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables);
// All five in the order of their IDs.
void AddBuiltInTables(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables);

// Options of the level-2 classification after Robertson 2016.
struct TLevel2ClassificationSettings {
  int DescriptionMode = 1;
  bool AllowAllClassifications = false; // "Allow to use with all classifications"
};

// The program-wide soil-description settings of the evaluations ("Lancelma", "NewZeland_eval").
extern TInternalEvalSetting_1 LancelmaEvalSettings;
extern TInternalEvalSetting_2 NewZealandEvalSettings;
extern TLevel2ClassificationSettings Level2ClassificationSettings;

// Defaults of the Lancelma set, of the New Zealand set, and always of the level-2 classification.
void ResetSoilDescriptionDefaults(bool lancelma, bool newZealand);
