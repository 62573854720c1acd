#pragma once
// The export of one database project as an IFC file, without a window: the window and batch
// callers give the options, the target and a loader that reads holes read-only.
#include "IFCFile.h"

#include <functional>

class TDatabaseProject;
class TDELayerTypes;
class THole;

struct TIFCExportOptions {
  TIFCVersion Version = IFC_Version_4x3;
  TIFCRepresentationGraphics Kind = ifcClosedShell;
  TIFCExportSettings Settings;
};

// Clears and fills the hole from the database, read-only and without taking its edit lock; false
// when the hole cannot be loaded.
using TIFCHoleLoader = std::function<bool(int aHoleID, THole &aHole)>;

// Builds the model from the project's holes (reusing aHole for each), writes it and saves it to
// aPath through a temporary file. A hole that fails to load is reported ("Hole load error") and
// left out; holes without X, Y or Z are placed at 0 and listed in one message at the end. False,
// with the message shown and no file written, when generating or saving fails.
bool ExportProjectToIFC(const TDatabaseProject &aProject, const QString &aPath,
                        const TIFCExportOptions &aOptions, THole &aHole, const TIFCHoleLoader &aLoader,
                        const TDELayerTypes *aDisplayStyles);
