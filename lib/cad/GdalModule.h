#pragma once
// The exchange module (gdal/): GDAL for the DXF, Shapefile and DWG exchange, loaded from the program
// folder at the first exchange rather than linked, so that starting a program does not load GDAL and
// its libraries. A module missing, cut short or of another build is told at that exchange.
#include "GdalEntryPoints.h"

#include <QString>

namespace cad::gdalmodule
{

// The module's file name in the program folder.
QString fileName();

// The table of the loaded module; null until load() first succeeds, then never changed.
extern const CadGdalEntryPoints *entryPoints;

// Loads the module beside the program and registers GDAL's drivers, once; afterwards it only
// answers true. False with what is wrong with the module, for the exchange's message; the next
// exchange tries again.
bool load(QString &error);

// The table of the module file at path, checked before it is mapped (a file cut short would kill
// the program at its first touch); nullptr with the reason. What it loads stays loaded.
const CadGdalEntryPoints *open(const QString &path, QString &error);

} // namespace cad::gdalmodule
