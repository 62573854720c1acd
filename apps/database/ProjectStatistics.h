#pragma once
// The statistics of a project: each own hole with its length (greatest layer floor minus smallest
// layer roof) and chosen hole-header values, with a total, as a grid of texts and as a workbook.
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TDatabaseProject;
class THoleStatistic;
class TTabulonGlobals;
class TdbModule;

class TProjectStatistics
{
public:
  TProjectStatistics(TdbModule &aModule, TTabulonGlobals &aModel);
  ~TProjectStatistics();

  // Every field of a hole header (ID, display name) in header order, and the favourite ones.
  std::vector<std::pair<int, QString>> Elements() const;
  std::vector<int> FavouriteElements() const;

  // Reads the lengths and headers of the project's own holes; false (and no holes) when the
  // lengths cannot be read.
  bool Compute(const TDatabaseProject *aProject);
  // The grid: title row, one row per hole, an empty row and the total row. Chosen elements
  // without a translation are left out.
  std::vector<QStringList> Table(const std::vector<int> &aChosen) const;
  int HoleCount() const { return int(m_holes.size()); }

private:
  TdbModule &m_module;
  TTabulonGlobals &m_model;
  std::vector<std::unique_ptr<THoleStatistic>> m_holes;
};

// Writes the grid into a workbook with one sheet named after the project; cells that hold numbers
// are written as numbers. False with the system's reason; no file is left on failure.
bool SaveStatisticsWorkbook(const std::vector<QStringList> &aGrid, const QString &aSheetName,
                            const QString &aFileName, QString &aError);
