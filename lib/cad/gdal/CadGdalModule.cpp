// The exchange module: GDAL's calls, handed to the CAD engine as one table (GdalEntryPoints.h).
#include "GdalEntryPoints.h"

extern "C" __attribute__((visibility("default"))) const CadGdalEntryPoints *cadGdalEntryPoints()
{
#define CAD_GDAL_ENTRY(name) &::name,
  static const CadGdalEntryPoints table{cadgdal::EntryPointsStamp, CAD_GDAL_CALLS(CAD_GDAL_ENTRY)};
#undef CAD_GDAL_ENTRY
  return &table;
}
