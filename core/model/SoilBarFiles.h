#pragma once
// A soil column on its own in a file: the classic soil-bar file beside a legacy test file (one per
// classification method, extension ".b" and the method number), and the hole file that the
// geotechnical database program exports (XML root "BrevandHole"), which becomes a column of the
// database-hole method 99.
#include "LineSettings.h"

#include <QString>

class TSoilBar;
struct TInternalEvalSetting_1;

// The program-wide Lancelma evaluation setting whose short-description switch the soil-bar files
// store (not owned; registered by the program while it lives, may be null).
extern TInternalEvalSetting_1 *GlobalLancelmaEvalSetting;

// Version text of the classic soil-bar file.
inline constexpr const char *SoilBarFileVersion = "SONDREL-001";

// Writes the classic file (UTF-16 LE with byte-order mark, CR LF) through a temporary file beside
// it; false when it cannot be written.
bool SaveSoilBarClassicFile(const TSoilBar &bar, const QString &fileName, bool lancelmaDone,
                            const QString &testNo, QString *error = nullptr);

// Refills the column from a classic file; true when at least one layer was read. Problems are
// left in the column's Uwaga; a file cut short (its last line without a line end) is refused whole. Soil
// codes follow the classification of the file's own method.
bool LoadSoilBarClassicFile(TSoilBar &bar, const QString &fileName, bool &lancelmaDone);
// A line per layer: a column of a hundred thousand layers stays far below this.
inline constexpr qint64 kMaxSoilBarClassicFileSize = qint64(64) << 20;

// The hatch patterns a database soil may name: 0, the solid fill, and the 128 patterns of the
// hatch library.
inline constexpr int BrevandHatchCount = 128;

// Database identifiers become method-99 numbers by this shift.
inline constexpr int BrevandIDShift = 1000000;

// Appends the layers of a database hole file to the column and fills the soils of method 99;
// each soil's style becomes a type of the program-wide layer types (GlobalLayerTypes) unless one of
// that ID exists. False for a missing or foreign file.
bool ImportSoilBarFromBrevand(TSoilBar &bar, const QString &fileName);
