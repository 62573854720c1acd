#pragma once
// The test file formats the interpretation program opens, as one table of drivers keyed by format
// number: each has its names and open-dialog mask, an optional content check that may hand the
// file to another format, and the readers that open it (tried in order, the next when one fails).
// Detection asks the table; the load routine asks it for the readers. A new format is one driver
// row here and its reader.
#include "EnumTexts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDaneSondowania;

constexpr int FileFormatCount = 24;

// What a reader gets from the load routine.
struct TTestFileReadRequest {
  TDaneSondowania &Test; // reset, with FileName and FileFormat set
  bool Interactive;
  QString Message; // the reader's own message for the user, shown before the load's own
};

using TTestFileReader = std::function<bool(TTestFileReadRequest &)>;

struct TTestFileDriver {
  TCPTFileFormat Format;
  QString Name;        // "GEF file"
  QString DialogEntry; // "GEF (*.GEF)"
  QString Mask;        // "*.GEF"
  // Content check of a file the extension gave to this format; returns the format that reads it.
  std::function<TCPTFileFormat(const QString &fileName, const QString &upperExtension)> Identify;
  // Readers in order; empty while no reader of the format is built.
  std::vector<TTestFileReader> Readers;
};

// The 24 drivers in format order (index = format - 1).
const std::vector<TTestFileDriver> &TestFileDrivers();
// nullptr outside 1..24.
const TTestFileDriver *TestFileDriver(int format);

QString GetFileFormatName(int aFormat);
// Empty outside 1..24.
QString GetFileFormatMask(int aFormat);
// "All supported file" with every mask, then one entry per format 1..24.
QStringList OpenDialogFilters();
// Entry index of the open dialog (position - 1) to format: 0 detects, 1..24 that format.
TCPTFileFormat FilterIndexToFileFormat(int aIndex);

// The format by extension, then by the content checks; ffNone when unknown.
TCPTFileFormat DetectTestFileFormat(const QString &aFileName);

// Column table of a reader that comes later with its format (the log reader keeps its own).
struct TVdBerg2Column {
  int Column;
  int Channel; // 255: not imported
};
// The 31 columns of a v.d. Berg 2 file and their channels.
const std::vector<TVdBerg2Column> &VdBerg2Columns();
