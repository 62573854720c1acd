#pragma once
// Which soil standard the export of holes for the CPT programs takes each layer's soil from, and
// which database the holes come from.
#include <QUuid>
#include <cstdint>

enum THoleExportMode : std::uint8_t { emToCPT = 0, emFull = 1 };

class THoleExportSettings
{
public:
  explicit THoleExportSettings(int aDefaultStandard) : BaseSoilStandardID(aDefaultStandard) {}

  THoleExportMode ExportMode = emToCPT;
  QUuid DatabaseID; // null until the database is opened
  int BaseSoilStandardID;
  // A layer without a soil in the base standard exports its first soil that is not unknown.
  bool TryFindSoilIfBaseIsUnknown = true;
};
