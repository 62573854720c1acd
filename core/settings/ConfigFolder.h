#pragma once
// Where the CPT programs keep their configuration: one configuration folder shared by every CPT
// program of the suite, and a shared folder one level up that holds the database program's files.
// Folder paths end with "/"; a path below is a folder followed by a name with nothing between.
#include <QString>

// The all-users data folder: $ALLUSERSPROFILE when set, else the platform's shared data folder.
QString AllUsersProfileFolder();
// The folder of the running program file, ending with "/".
QString ProgramFolder();

// The configuration folder, evaluated afresh at every call and created with its missing parents
// when absent (a failure is shown as "Config directory create error." and the path is returned
// all the same). The program folder stands in when the all-users folder does not exist.
QString GetConfigDirectory();

// Replaces %NAME% references by the values of the environment variables (unknown ones stay as
// written) and trims leading and trailing blanks.
QString ExpandEnvironmentText(const QString &text);

// Sets the shared folder and the shared file paths; false (after showing why) when the shared
// folder cannot be created, in which case the program ends once start-up is over.
bool InitSharedConfigPaths();
// Empties the shared paths at the end of the program.
void ClearSharedConfigPaths();

QString SharedConfigFolder();
QString BrevandConfigFile();
QString BrevandLayoutsFile();
QString BrevandTablesFile();
QString HatchPatternFile();

// Files and folders in the configuration folder.
QString SettingsFilePath();         // "Pentara7.cfg"
QString SettingsBackupFolder();     // "Backup/"
QString ProgramIniFilePath();       // "sondrel.ini"
QString FormulaFilePath();          // "Formula/CFormula.def"
QString DisplayStylesFilePath();    // "DisplayStyles.cfg"
QString ClassificationFilePath();   // "CPTClassification.cfg"
QString ImagesFolderPath();         // "Images/"
QString CloudGroupsFilePath();      // "CloudGroups.cfg"
QString LanguageFolderPath();       // "Language" (no trailing separator)
QString DefaultLanguageFilePath();  // "Language/default.cptlng"
QString TableDefinitionsFilePath(); // "Tables.definition"
QString TemplateFolderPath();       // "Template/"
// Defaults of the test data and file-list folders of the program INI file.
QString TestDataFolderPath(); // program folder + "Demodata/"
QString FileListFolderPath(); // program folder + "Demodata/"
