#pragma once
// The suite's programs as one program starts another: their files in the running program's folder
// and the message when one is missing. The interpretation program and the browser list them alike
// but word the missing file differently.
#include "GlobalObjects.h"

#include <QString>

// The suite's programs as they are built here, the running one hidden.
TRunModules ProgramRunModules(const QString &programFileName);
// The same five, none hidden, with the captions of the browser's "Run module" menu.
TRunModules BrowserRunModules();

// The program file of a suite program, in the running program's folder (ending with "/").
QString RunModulePath(const QString &programFolder, const TRunModule &module);
// "<name> module not found."
QString ModuleNotFoundText(const TRunModule &module);
// "<name> module not found. File <path> not exists."
QString ModuleNotFoundText(const TRunModule &module, const QString &path);
