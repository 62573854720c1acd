#pragma once
// What the hole, project and CPT-test operations of the data module need from the program around
// them: who and where the user is, the clock of a file database, the diagnostic mode, and the
// reference objects holes are read into. Start-up fills it; tests fill it with their own objects.
#include <QDateTime>
#include <QString>
#include <functional>

class TDatabaseProjectGroups;
class TDictionaryValues;
class TFavoriteList;
class THeaderDictionaries;
class THeaderFieldsTranslation;
class TPropertyDefinitions;
class TTabulonConfig;

struct THoleAccessContext {
  std::function<QString()> UserName;     // the logged-on user
  std::function<QString()> ComputerName; // this computer
  // The time of the writing machine, used for the edit lock of a file database (a server database
  // uses its own clock). UTC.
  std::function<QDateTime()> Now;
  bool DiagnosticMode = false;

  TDictionaryValues *TestTypes = nullptr;        // field test types; not owned
  TPropertyDefinitions *CPTParameters = nullptr; // channel definitions; not owned
  TDatabaseProjectGroups *Projects = nullptr;    // not owned
  TTabulonConfig *Config = nullptr;              // LastProjectID, project order, favourites; not owned
  THeaderDictionaries *ProjectHeaderDictionaries = nullptr;
  THeaderFieldsTranslation *ProjectHeaderTranslations = nullptr;
  TFavoriteList *ProjectHeaderFavorities = nullptr;

  // Called by the hole save between its steps with the step's name; tests use it to cut the
  // connection at a chosen point.
  std::function<void(const QString &aStep)> OnSaveStep;
  // Called by the hole load between its table reads with the name of the table read next; tests
  // use it to let another connection write in the middle of a load.
  std::function<void(const QString &aTable)> OnLoadStep;

  QString CurrentUser() const { return UserName ? UserName() : QString(); }
  QString CurrentComputer() const { return ComputerName ? ComputerName() : QString(); }
  QDateTime CurrentTime() const { return Now ? Now() : QDateTime::currentDateTimeUtc(); }
};
