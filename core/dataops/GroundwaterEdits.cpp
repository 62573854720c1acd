/*
 * Edits a test's pore pressure points and water levels through text rows, in two phases. Rows are
 * first parsed into temporary records, and the test is touched only when the last one has been
 * read, so an error leaves it as it was. The dissipation model works on copies made when it is
 * built, and saving pairs grid rows with those copies by position.
 */
#include "GroundwaterEdits.h"

#include "DaneSondowania.h"
#include "PorePressures.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{
constexpr double kFoot = 0.3048;

bool parseNumber(const QString &text, double &value)
{
  bool ok = false;
  // A decimal comma is accepted: "1,5" gives 1.5, while "1,234.5" becomes "1.234.5" and fails.
  value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

// Empty text is a missing depth; anything else must be a number.
bool parseOptional(const QString &text, double &value)
{
  if (text.trimmed().isEmpty()) {
    value = std::nan("");
    return true;
  }
  return parseNumber(text, value);
}
} // namespace

// The model keeps a reference to the test for its unit conversions, so the test must outlive it.
dataops::TDissipationEditModel::TDissipationEditModel(const TDaneSondowania &test) : m_test(test)
{
  for (int i = 0; i < test.DissCount(); ++i) {
    auto copy = std::make_unique<TDissRec>();
    copy->Assign(test.GetDissipation(i));
    m_records.push_back(std::move(copy));
  }
}

std::vector<TDissipationRow> dataops::TDissipationEditModel::Rows(bool depthsInFeet) const
{
  std::vector<TDissipationRow> rows;
  for (const auto &record : m_records) {
    const double depth = depthsInFeet ? record->Gleb / kFoot : record->Gleb;
    rows.push_back({QString::number(depth, 'f', 3),
                    QString::number(m_test.GetValue(16, record->Wynik), 'f', 3), record->UseForCalculations,
                    record->Printed});
  }
  return rows;
}

void dataops::TDissipationEditModel::AddPoint(double depth, double u0Display)
{
  auto record = std::make_unique<TDissRec>();
  record->Gleb = depth;
  // Wynik holds the stored unit, converted from the display unit here and back again in Rows.
  record->Wynik = m_test.SetValue(16, u0Display);
  // The point becomes a series of one sample at index 1, with time 0 and the entered pressure.
  record->setLpom(1);
  record->Czas.SetValue(1, 0.0);
  record->Kanal.SetValue(1, record->Wynik);
  record->FromFile = false;
  record->Printed = false;
  record->UseForCalculations = true;
  m_records.push_back(std::move(record));
}

bool dataops::TDissipationEditModel::Delete(int index)
{
  if (index < 0 || index >= Count() || m_records[size_t(index)]->FromFile)
    return false;
  // Later records move down by one, so the caller's grid must lose the same row before SaveAndExit
  // pairs them again.
  m_records.erase(m_records.begin() + index);
  return true;
}

QString dataops::TDissipationEditModel::SaveAndExit(TDaneSondowania &test, const std::vector<TDissipationRow> &rows,
                                           bool depthsInFeet) const
{
  std::vector<std::unique_ptr<TDissRec>> stored;
  for (int r = 0; r < int(rows.size()); ++r) {
    const QString error = QStringLiteral("Data error in line %1").arg(r + 1);
    // More rows than records is an error, while records beyond the last row are left out of the
    // test.
    if (r >= Count())
      return error;
    auto record = std::make_unique<TDissRec>();
    record->Assign(m_records[size_t(r)].get());
    const TDissipationRow &row = rows[size_t(r)];
    double u0 = 0;
    if (!parseNumber(row.U0, u0) || std::isnan(test.SetValue(16, u0)))
      return error;
    record->Wynik = test.SetValue(16, u0);
    // A depth from a file is kept at full precision instead of being read back from its three
    // decimals. For other records, 10 ft is stored as 3.048 m.
    if (!record->FromFile) {
      double depth = 0;
      if (!parseNumber(row.Depth, depth))
        return error;
      record->Gleb = depthsInFeet ? depth * kFoot : depth;
    }
    record->UseForCalculations = row.UseForCalculations;
    record->Printed = row.Printed;
    stored.push_back(std::move(record));
  }
  test.ClearDissipations();
  for (auto &record : stored)
    test.Dissipations.Add(std::move(record));
  test.SortDissipations();
  // The new records are already in place here, so a calculation error is only shown and the save
  // still counts as done.
  try {
    CalculateEquilibriumPorePressureChannel(&test);
  } catch (const EMyMathException &e) {
    ui::showError(QString::fromStdString(e.what()));
  }
  return {};
}

QString WaterLevelsDialogOK(TDaneSondowania &test, const std::vector<TWaterLevelRow> &rows)
{
  struct Parsed {
    double drilled, stable, drilledDate, stableDate;
    QString description;
  };
  std::vector<Parsed> parsed;
  for (int r = 0; r < int(rows.size()); ++r) {
    const TWaterLevelRow &row = rows[size_t(r)];
    double drilled = 0, stable = 0;
    const bool ok = parseOptional(row.Drilled, drilled) && parseOptional(row.Stable, stable);
    if (!ok || (std::isnan(drilled) && std::isnan(stable)))
      return QStringLiteral("Data in row %1 is not completed").arg(r + 1);
    // The dates must be copied now, because source points into the list that is cleared below. New
    // rows get NaN dates.
    const TWaterLevel *source = row.Source >= 0 ? test.WaterLevels.Get(row.Source) : nullptr;
    parsed.push_back({drilled, stable, source ? source->DrilledDate : std::nan(""),
                      source ? source->StableDate : std::nan(""), row.Description});
  }
  test.WaterLevels.Clear();
  for (const Parsed &p : parsed)
    test.WaterLevels.AddNew(p.drilled, p.stable, p.drilledDate, p.stableDate, p.description);
  return {};
}
