#pragma once
// The checks and stores of "AGS import/export settings" on working copies of the AGS 3.1 channel
// table and the soil code table, so that only a confirmed dialog changes the program's tables.
#include "ImportMappingLists.h"

#include <QString>

#include <functional>
#include <vector>

struct TAGSChannelRow {
  QString ColumnName; // as typed
  bool Export = false;
};

// Stores the rows (one per channel 0..500) into table, skipping built-in entries. A ticked
// channel's name is corrected (upper case, "STCN_" in front, 9 characters) and must differ from the
// names of all other channels as stored so far. False with the first failure's message; table then
// holds the channels stored before it.
bool SaveAGSChannelRows(TAGSConversionTable &table, const std::vector<TAGSChannelRow> &rows,
                        const std::function<QString(int channel)> &channelName, QString &message);

struct TAGSSoilRow {
  QString SoilName, GEOLCode, LEGCode;
};

// Stores the rows of one classification into codes; false with the message when its entry is
// missing or a code is empty (nothing stored then).
bool SaveAGSSoilRows(std::vector<TAGSSoilCodes> &codes, int classificationNumber,
                     const QString &classificationName, const std::vector<TAGSSoilRow> &rows,
                     QString &message);
