/*
 * Works out where configuration files live, by two routes. Functions for files in the
 * configuration folder call GetConfigDirectory again on each request, so a plain path query may
 * create the folder or show an error. The shared files instead come from one static record that
 * InitSharedConfigPaths fills and ClearSharedConfigPaths empties; their getters return empty
 * strings before the one and after the other. Joined paths rely on the folder ending in a slash.
 */
#include "ConfigFolder.h"

#include "UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace
{

const QString configSubPath = QStringLiteral("Kestrand/Pentara/Sondrel/");
const QString sharedSubPath = QStringLiteral("Kestrand/Pentara/");

struct SharedPaths {
  QString folder;
  QString brevandConfig;
  QString brevandLayouts;
  QString brevandTables;
  QString hatchPattern;
};

SharedPaths &sharedPaths()
{
  static SharedPaths paths;
  return paths;
}

// An empty path stays empty; adding the slash would turn "no folder" into the root folder.
QString withTrailingSlash(QString path)
{
  if (!path.isEmpty() && !path.endsWith(u'/'))
    path += u'/';
  return path;
}

// Blanks as the Windows shell trims them: spaces and tabs, not every Unicode space.
QString trimBlanks(const QString &text)
{
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (start < end && blank(text[start]))
    ++start;
  while (end > start && blank(text[end - 1]))
    --end;
  return text.mid(start, end - start);
}

// Variable names are matched ignoring case, as the configuration texts were written for a system
// whose environment is case-insensitive ("%allusersprofile%").
bool lookUpVariable(const QString &name, QString &value)
{
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // An exact match wins, since a case-sensitive system may hold both "Path" and "PATH". A variable
  // set to nothing still counts as found, so its reference expands to nothing.
  if (environment.contains(name)) {
    value = environment.value(name);
    return true;
  }
  for (const QString &key : environment.keys()) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      value = environment.value(key);
      return true;
    }
  }
  return false;
}

bool makeFolder(const QString &path)
{
  return QDir().mkpath(path);
}

} // namespace

QString AllUsersProfileFolder()
{
  const QString fromEnvironment = trimBlanks(qEnvironmentVariable("ALLUSERSPROFILE"));
  if (!fromEnvironment.isEmpty())
    return QDir::fromNativeSeparators(fromEnvironment);
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ProgramFolder()
{
  if (QCoreApplication::instance())
    return withTrailingSlash(QCoreApplication::applicationDirPath());
  // Without an application object (tools, tests) the executable is found through the process.
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  // The link exists where /proc is provided, as on Linux; elsewhere the current folder stands in.
  if (self.exists())
    return withTrailingSlash(QFileInfo(self.symLinkTarget()).absolutePath());
  return withTrailingSlash(QDir::currentPath());
}

QString ExpandEnvironmentText(const QString &text)
{
  QString result;
  qsizetype pos = 0;
  // A pass that does not break moves pos forward, so the loop ends. In "100% %HOME%" the signs at
  // 3 and 5 enclose a blank, which is no variable: "100% " is copied, pos becomes 5 and the next
  // pass finds HOME.
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(u'%', pos);
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
    if (close < 0) {
      result += text.mid(pos);
      break;
    }
    result += text.mid(pos, open - pos);
    const QString name = text.mid(open + 1, close - open - 1);
    QString value;
    if (!name.isEmpty() && lookUpVariable(name, value)) {
      result += value;
      pos = close + 1;
    } else {
      // Not a variable: the first "%" stays and the second may open the next reference.
      result += text.mid(open, close - open);
      pos = close;
    }
  }
  return trimBlanks(result);
}

QString GetConfigDirectory()
{
  const QString allUsers = AllUsersProfileFolder();
  QString folder;
  // The all-users folder must exist already; just the part below it is created. Without it the
  // program folder is used as it is, with no subfolder added.
  if (!allUsers.isEmpty() && QFileInfo(allUsers).isDir())
    folder = withTrailingSlash(allUsers) + configSubPath;
  else
    folder = ProgramFolder();
  if (!QFileInfo(folder).isDir() && !makeFolder(folder))
    ui::showError(QStringLiteral("Config directory create error."));
  return folder;
}

bool InitSharedConfigPaths()
{
  SharedPaths &paths = sharedPaths();
  // Filled before the folder is tested, so the getters give paths even when this returns false.
  // Unlike GetConfigDirectory, there is no fallback to the program folder.
  paths.folder = withTrailingSlash(AllUsersProfileFolder()) + sharedSubPath;
  paths.brevandConfig = paths.folder + QStringLiteral("Brevand.cfg");
  paths.brevandLayouts = paths.folder + QStringLiteral("Brevand_Layouts.cfg");
  paths.brevandTables = paths.folder + QStringLiteral("Brevand_Tables.cfg");
  paths.hatchPattern = paths.folder + QStringLiteral("KestrandHatch.pat");
  if (QFileInfo(paths.folder).isDir() || makeFolder(paths.folder))
    return true;
  ui::showError(QStringLiteral("Cannot create config directory \"%1\". Make sure that you have free disk "
                               "space and permissions.")
                    .arg(paths.folder));
  return false;
}

void ClearSharedConfigPaths()
{
  sharedPaths() = SharedPaths{};
}

QString SharedConfigFolder()
{
  return sharedPaths().folder;
}
QString BrevandConfigFile()
{
  return sharedPaths().brevandConfig;
}
QString BrevandLayoutsFile()
{
  return sharedPaths().brevandLayouts;
}
QString BrevandTablesFile()
{
  return sharedPaths().brevandTables;
}
QString HatchPatternFile()
{
  return sharedPaths().hatchPattern;
}

QString SettingsFilePath()
{
  return GetConfigDirectory() + QStringLiteral("Pentara7.cfg");
}
QString SettingsBackupFolder()
{
  return GetConfigDirectory() + QStringLiteral("Backup/");
}
QString ProgramIniFilePath()
{
  return GetConfigDirectory() + QStringLiteral("sondrel.ini");
}
QString FormulaFilePath()
{
  return GetConfigDirectory() + QStringLiteral("Formula/CFormula.def");
}
QString DisplayStylesFilePath()
{
  return GetConfigDirectory() + QStringLiteral("DisplayStyles.cfg");
}
QString ClassificationFilePath()
{
  return GetConfigDirectory() + QStringLiteral("CPTClassification.cfg");
}

QString ImagesFolderPath()
{
  return GetConfigDirectory() + QStringLiteral("Images/");
}
QString CloudGroupsFilePath()
{
  return GetConfigDirectory() + QStringLiteral("CloudGroups.cfg");
}
QString LanguageFolderPath()
{
  return GetConfigDirectory() + QStringLiteral("Language");
}
QString DefaultLanguageFilePath()
{
  // Spells the folder out itself, so it must stay in step with LanguageFolderPath and with
  // LanguageDirectory in CPT_Language.cpp, which decides where translations are listed.
  return GetConfigDirectory() + QStringLiteral("Language/default.cptlng");
}
QString TableDefinitionsFilePath()
{
  return GetConfigDirectory() + QStringLiteral("Tables.definition");
}
QString TemplateFolderPath()
{
  return GetConfigDirectory() + QStringLiteral("Template/");
}
QString TestDataFolderPath()
{
  // Taken from the program folder, so unlike the configuration paths above it neither creates a
  // folder nor shows an error.
  return ProgramFolder() + QStringLiteral("Demodata/");
}
QString FileListFolderPath()
{
  return ProgramFolder() + QStringLiteral("Demodata/");
}
