#pragma once
// The GDAL calls of the CAD engine's exchange formats, as one table of entry points. GDAL and the
// many libraries it pulls in cost a program a good share of its start; the programs therefore do
// not link it: the exchange module beside them (CadGdal.so, this folder) links it and hands out the
// table, and the engine loads that module at its first import or export. Both sides compile this
// list, and the module is refused when its list is not the engine's (see EntryPointsStamp).
//
// A GDAL call the exchange starts to use is added to CAD_GDAL_CALLS and to GdalCalls.h; until then
// its use fails to link, since nothing the programs link holds GDAL.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cstdint>

#define CAD_GDAL_CALLS(X)                                                                                        \
  X(CPLGetErrorHandlerUserData)                                                                                  \
  X(CPLPopErrorHandler)                                                                                          \
  X(CPLPushErrorHandlerEx)                                                                                       \
  X(CPLSetThreadLocalConfigOption)                                                                               \
  X(GDALAllRegister)                                                                                             \
  X(GDALClose)                                                                                                   \
  X(GDALCreate)                                                                                                  \
  X(GDALDatasetCreateLayer)                                                                                      \
  X(GDALDatasetGetLayer)                                                                                         \
  X(GDALDatasetGetLayerCount)                                                                                    \
  X(GDALGetDriverByName)                                                                                         \
  X(GDALOpenEx)                                                                                                  \
  X(OGR_F_Create)                                                                                                \
  X(OGR_F_Destroy)                                                                                               \
  X(OGR_F_GetFieldAsDouble)                                                                                      \
  X(OGR_F_GetFieldAsDoubleList)                                                                                  \
  X(OGR_F_GetFieldAsString)                                                                                      \
  X(OGR_F_GetFieldIndex)                                                                                         \
  X(OGR_F_GetGeometryRef)                                                                                        \
  X(OGR_F_GetStyleString)                                                                                        \
  X(OGR_F_IsFieldSetAndNotNull)                                                                                  \
  X(OGR_F_SetFieldDouble)                                                                                        \
  X(OGR_F_SetFieldDoubleList)                                                                                    \
  X(OGR_F_SetFieldString)                                                                                        \
  X(OGR_F_SetGeometryDirectly)                                                                                   \
  X(OGR_F_SetStyleString)                                                                                        \
  X(OGR_Fld_Create)                                                                                              \
  X(OGR_Fld_Destroy)                                                                                             \
  X(OGR_Fld_SetPrecision)                                                                                        \
  X(OGR_Fld_SetWidth)                                                                                            \
  X(OGR_G_AddGeometryDirectly)                                                                                   \
  X(OGR_G_AddPoint)                                                                                              \
  X(OGR_G_CreateGeometry)                                                                                        \
  X(OGR_G_DestroyGeometry)                                                                                       \
  X(OGR_G_GetGeometryCount)                                                                                      \
  X(OGR_G_GetGeometryRef)                                                                                        \
  X(OGR_G_GetGeometryType)                                                                                       \
  X(OGR_G_GetLinearGeometry)                                                                                     \
  X(OGR_G_GetPointCount)                                                                                         \
  X(OGR_G_GetX)                                                                                                  \
  X(OGR_G_GetY)                                                                                                  \
  X(OGR_G_GetZ)                                                                                                  \
  X(OGR_GT_Flatten)                                                                                             \
  X(OGR_G_SetPoint)                                                                                              \
  X(OGR_L_CreateFeature)                                                                                         \
  X(OGR_L_CreateField)                                                                                           \
  X(OGR_L_GetFeatureCount)                                                                                       \
  X(OGR_L_GetLayerDefn)                                                                                          \
  X(OGR_L_GetName)                                                                                               \
  X(OGR_L_GetNextFeature)                                                                                        \
  X(OGR_L_ResetReading)

// The symbol of the module's one export: extern "C" const CadGdalEntryPoints *cadGdalEntryPoints().
#define CAD_GDAL_ENTRY_POINTS_SYMBOL "cadGdalEntryPoints"

namespace cadgdal
{

// A stamp of the list above (its names in order) and of the GDAL the side was compiled against: a
// module of another build of the program has another table layout or another library behind it.
constexpr std::uint64_t stampOf(const char *text)
{
  std::uint64_t hash = 14695981039346656037ull;
  for (; *text; ++text)
    hash = (hash ^ std::uint64_t(static_cast<unsigned char>(*text))) * 1099511628211ull;
  return hash;
}
#define CAD_GDAL_NAME(name) #name ","
constexpr std::uint64_t EntryPointsStamp = stampOf(CAD_GDAL_CALLS(CAD_GDAL_NAME) GDAL_RELEASE_NAME);
#undef CAD_GDAL_NAME

} // namespace cadgdal

struct CadGdalEntryPoints {
  std::uint64_t stamp;
#define CAD_GDAL_MEMBER(name) decltype(&::name) name;
  CAD_GDAL_CALLS(CAD_GDAL_MEMBER)
#undef CAD_GDAL_MEMBER
};

using CadGdalEntryPointsFunction = const CadGdalEntryPoints *();
