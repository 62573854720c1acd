#pragma once
// The groundwater data of a test edited as lists: the in situ pore pressure points (dissipation
// records) that build the u0 channel 16, and the additional water levels.
#include <QString>

#include <memory>
#include <vector>

class TDaneSondowania;
class TDissRec;

// One row of "In situ pore pressure Uo" as the grid holds it.
struct TDissipationRow {
  QString Depth; // in the display depth unit (feet when depthsInFeet)
  QString U0;    // in the display unit of channel 16
  bool UseForCalculations = false;
  bool Printed = false;
};

namespace dataops
{

// The page library holds a dissipation editor of the same name; two classes of one name in one
// program would share their inline members, so this one lives in the library's namespace.
//
// Working copies of a test's dissipation records; the test changes only on SaveAndExit.
class TDissipationEditModel
{
public:
  explicit TDissipationEditModel(const TDaneSondowania &test);

  int Count() const { return int(m_records.size()); }
  const TDissRec &Record(int index) const { return *m_records.at(size_t(index)); }
  // The grid as it opens (depths with three decimals, feet when asked, u0 in its display unit).
  std::vector<TDissipationRow> Rows(bool depthsInFeet) const;

  // A point entered by hand: depth in metres, u0 in the display unit of channel 16.
  void AddPoint(double depth, double u0Display);
  // Only records not read from a file can be deleted; false otherwise.
  bool Delete(int index);

  // "Save && Exit": every row read back into its record (the depth only for records not from a
  // file). The test's records are replaced, sorted and channel 16 rebuilt only once every row has
  // been read; otherwise "Data error in line " with the row number is returned and the test keeps
  // its records.
  QString SaveAndExit(TDaneSondowania &test, const std::vector<TDissipationRow> &rows,
                      bool depthsInFeet) const;

private:
  const TDaneSondowania &m_test;
  std::vector<std::unique_ptr<TDissRec>> m_records;
};

} // namespace dataops

// One row of "Additional water levels"; Source is the index of the level it shows (-1 for a new
// row), so a saved level keeps its dates.
struct TWaterLevelRow {
  QString Drilled; // m, empty = missing
  QString Stable;  // m, empty = missing
  QString Description;
  int Source = -1;
};
// Returns "Data in row %d is not completed" for the first row with neither depth (nothing changes),
// else replaces the test's water levels with the rows and returns an empty text.
QString WaterLevelsDialogOK(TDaneSondowania &test, const std::vector<TWaterLevelRow> &rows);
