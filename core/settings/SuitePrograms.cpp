/*
 * Builds the list of the suite's five programs for two callers and words the message for a missing
 * one. Both lists come from one table of file names and differ in captions and in whether the
 * running program is hidden.
 */
#include "SuitePrograms.h"

#include <QFileInfo>

namespace
{

struct ModuleDef {
  const char *name;
  const char *display;
};
constexpr ModuleDef kModules[] = {{"Sondrel", "Interpretation"},
                                  {"Vistrel", "Vistrel"},
                                  {"Brevand", "Brevand"},
                                  {"Kartolo", "Kartolo"},
                                  {"seismic", "Quakora"}};

// Captions pair with kModules by position, so both must keep the same order. Index counts from 1:
// "Sondrel" gets 1, "seismic" gets 5.
TRunModules modulesWith(const char *const (&captions)[5])
{
  TRunModules modules;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    modules[i].Name = QString::fromLatin1(kModules[i].name);
    modules[i].DisplayName = QString::fromLatin1(captions[i]);
    modules[i].Index = int(i) + 1;
  }
  return modules;
}

} // namespace

TRunModules ProgramRunModules(const QString &programFileName)
{
  static constexpr const char *captions[5] = {kModules[0].display, kModules[1].display, kModules[2].display,
                                              kModules[3].display, kModules[4].display};
  const QString running = QFileInfo(programFileName).fileName();
  TRunModules modules = modulesWith(captions);
  // Compares the file name without its folder, ignoring case: started as "/opt/VISTREL", the entry
  // "Vistrel" is hidden.
  for (TRunModule &module : modules)
    module.Visible = module.Name.compare(running, Qt::CaseInsensitive) != 0;
  return modules;
}

TRunModules BrowserRunModules()
{
  static constexpr const char *captions[5] = {"Interpretation", "Vistrel", "Brevand", "Kartolo", "Seismic"};
  return modulesWith(captions);
}

QString RunModulePath(const QString &programFolder, const TRunModule &module)
{
  return programFolder + module.Name;
}

QString ModuleNotFoundText(const TRunModule &module)
{
  return module.DisplayName + QStringLiteral(" module not found.");
}

QString ModuleNotFoundText(const TRunModule &module, const QString &path)
{
  // Both values go in with one arg call, so a "%1" within the caption or path is not substituted
  // again.
  return QStringLiteral("%1 module not found. File %2 not exists.").arg(module.DisplayName.trimmed(), path);
}
