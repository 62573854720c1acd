/*
 * Builds the objects the cross-section code reaches through global pointers and writes fuzz input
 * to a temporary folder for readers to open. The constructor points those globals at its own
 * members, so the object must outlive every use of them.
 */
#pragma once
// The program-wide objects the cross-section model reads, made once per fuzz run.
#include "CrossData.h"
#include "CrossSoilTypes.h"
#include "MapGlobals.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace mapfuzz
{
struct Environment {
  Environment()
  {
    dmGlobals = &units;
    CrossSoilTypesFile = &soils;
    CrossSoilTypesDB = &dbSoils;
    CrossSampleTypesDB = &samples;
    infos.Add(std::make_unique<TCPTCross_DataInfo>(0, QStringLiteral("Depth"), QStringLiteral("D"),
                                                   &units.unitsDistance));
    infos.Add(std::make_unique<TCPTCross_DataInfo>(1, QStringLiteral("qc"), QStringLiteral("qc"),
                                                   &units.unitsPressure));
    infos.Add(std::make_unique<TCPTCross_DataInfo>(6, QStringLiteral("Tilt"), QStringLiteral("i"),
                                                   &units.unitsAngle));
    // File and database infos share one list, so a change through either pointer shows in both.
    CrossDataInfosFile = &infos;
    CrossDataInfosDB = &infos;
  }
  QString write(const char *name, const uint8_t *data, size_t size) const
  {
    // The path is returned even when the file could not be opened.
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
  }

  // Declared before soils, whose initializer needs the folder's path.
  QTemporaryDir dir;
  TdmGlobals units;
  TCPTCross_SoilTypesFile soils{dir.path()};
  TCPTCross_SoilTypes dbSoils;
  TCPTCross_SampleTypes samples;
  TCPTCross_DataInfosFile infos{nullptr};
};
} // namespace mapfuzz
