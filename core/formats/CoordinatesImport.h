#pragma once
// Writes surveyed coordinates from a workbook table into the header lines of Geotech CPT text
// files. Each updated file is written as a copy into a folder "New" beside it; the sources are
// never changed.
#include <QString>
#include <QStringList>

#include <vector>

// The first worksheet of a workbook as text cells; columns are named A, B, C, ...
struct TCoordinatesTable {
  QStringList ColumnNames;
  std::vector<QStringList> Rows;
  QString Cell(int row, int column) const; // column 1 = A; empty outside the table
};

// Reads an Excel 97-2003 workbook (.xls); false with a message naming the file when it cannot be
// read. The table is capped at MaxRows rows and MaxColumns columns.
bool LoadCoordinatesWorkbook(const QString &fileName, TCoordinatesTable &table, QString *message = nullptr);
constexpr int CoordinatesMaxRows = 1000000;
constexpr int CoordinatesMaxColumns = 256;

// "Ignore" followed by "Column A", "Column B", ...; the index of an item is its column number.
QStringList CoordinateColumnItems(const TCoordinatesTable &table);

struct TCoordinatesColumns {
  int TestName = 1, X = 2, Y = 3, Z = 4; // 0 = "Ignore"
  bool WaterLevelRemove = false;         // "Water level "0" set to none"
};

// Updates the header lines of one file in place; true when a coordinate was written. testNumber
// receives the test number found (empty when none).
bool UpdateGeotechHeaderLines(QStringList &lines, const TCoordinatesTable &table,
                              const TCoordinatesColumns &columns, QString *testNumber = nullptr);

struct TCoordinatesFileRow {
  QString FileName;
  QString TestNumber;
  QString Result; // "OK" or "FAILED"
  QString Error;  // why a file could not be read or written
};

// Runs the update over the file rows and says "Koniec" at the end.
void RunCoordinatesImport(std::vector<TCoordinatesFileRow> &rows, const TCoordinatesTable &table,
                          const TCoordinatesColumns &columns);
