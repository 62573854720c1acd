/*
 * Fills the program's unit sets when the globals object is built, and holds the rules for load
 * settings, incorrect records, chart colours and test pairs. The constructor fills each set from a
 * table, then registers them all in Units, which LoadPlugins later hands to the calculation
 * framework. The remaining functions work on their arguments alone and need no globals object.
 */
#include "SeismicGlobals.h"

#include "MDManager.h"

#include <QDir>
#include <QThread>

#include <cmath>

TSeismicGlobals *dmGlobals = nullptr;

const QString TSeismicGlobals::FilterFileFilter =
    QStringLiteral("SC Filter Settings File (*.scfs)|*.scfs|All Files|*.*");

namespace
{
// The coefficient is how many of this unit make one base unit, the base being the unit with
// coefficient 1: 2 m/s times 3.6 gives 7.2 km/h.
struct UnitRow {
  const char *name;
  const char *shortcut;
  double coefficient;
};

// Adds the units in their IDs' order: 1, 2, ... or, special, -1, -2, ...
void fill(TPelorUnits &set, const char *component, const char *unitsName, std::initializer_list<UnitRow> rows,
          bool special, std::int32_t main, std::int32_t large, std::int32_t middle, std::int32_t small)
{
  // The four IDs may come in negative, as special sets are written, but are set by their
  // magnitude. PrepareSpecialIdentity runs last, once the units and the chosen IDs are in place.
  set.SetName(QString::fromLatin1(component));
  set.SetUnitsName(QString::fromLatin1(unitsName));
  for (const UnitRow &row : rows)
    set.Add(QString::fromUtf8(row.name), QString::fromUtf8(row.shortcut), row.coefficient, false);
  set.SetMainUnitID(std::abs(main));
  set.SetValueLarge(std::abs(large));
  set.SetValueMiddle(std::abs(middle));
  set.SetValueSmall(std::abs(small));
  if (special)
    set.PrepareSpecialIdentity();
}
} // namespace

TSeismicGlobals::TSeismicGlobals()
{
  // IDs follow the order of the rows, so -2 is kilohertz here. Inserting or moving a row in any of
  // these tables changes what the four numbers at its end select.
  fill(unitsFrequency, "unitsFrequency", "Frequency",
       {{"Megaherz", "MHz", 1e-6}, {"Kiloherz", "kHz", 0.001}, {"Herz", "Hz", 1}}, true, -2, -1, -2, -3);
  // The base is the radian: pi times 57.2957... gives 180 degrees, the main unit of this set.
  fill(unitsPhase, "unitsPhase", "Phase",
       {{"Ratio", "", 0.15915494309189535},
        {"Radians", "rad", 1},
        {"Percent Rate", "%", 15.915494309189533},
        {"Degrees", "°", 57.29577951308232},
        {"Promiles", "‰", 159.15494309189535},
        {"Minutes", "'", 3437.746770784939},
        {"Seconds", "\"", 206264.80624709636}},
       true, -4, -1, -3, -4);
  // Measurements must stay the first row, for its ID has to equal SCUnitMeasurementsID, -1. The 0
  // marks that it has no fixed coefficient. It also pushes milliseconds to -3, while unitsTime
  // below has them at -2.
  fill(unitsTimeM, "unitsTimeM", "Time",
       {{"Measurements", "1", 0},
        {"Seconds", "s", 1},
        {"Miliseconds", "ms", 1000},
        {"Microseconds", "µs", 1000000}},
       true, -3, -2, -3, -4);
  fill(unitsTime, "unitsTime", "Time",
       {{"Seconds", "s", 1}, {"Miliseconds", "ms", 1000}, {"Microseconds", "µs", 1000000}}, true, -2, -1, -2,
       -3);
  fill(unitsSpeed, "unitsSpeed", "Speed",
       {{"Meters per second", "m/s", 1},
        {"Miles per hour", "mph", 2.2369362920544},
        {"Kilometers per hour", "km/h", 3.6},
        {"Inches per second", "in/s", 39.3700787401575}},
       true, -1, -1, -3, -4);
  // Not a special set, so the IDs are positive: metres are main and large, centimetres middle,
  // millimetres small.
  fill(unitsDistance, "unitsDistance", "Distance",
       {{"Meters", "m", 1},
        {"Yards", "yd", 1.09361329833771},
        {"Feet", "ft", 3.28083989501312},
        {"Inches", "in", 39.3700787401575},
        {"Centimeters", "cm", 100},
        {"Milimeters", "mm", 1000}},
       false, 1, 1, 5, 6);
  // The base is kN/m3, which is also the main unit, ID 3.
  fill(unitsDensity, "unitsDensity", "Density",
       {{"Grams per cubic centimeters", "G/cm3", 0.10197},
        {"Tons per cubic meters", "T/m3", 0.10197},
        {"Kilonewtons per cubic meters", "kN/m3", 1},
        {"Kilograms per cubic meters", "kG/m3", 101.97},
        {"Pounds per cubic feet", "lb/ft3", 7939.09022565785},
        {"Pounds per cubic inches", "lb/in3", 13718747.9099368}},
       false, 3, 2, 3, 4);
  fill(unitsAngle, "unitsAngle", "Angle",
       {{"Radians", "rad", 1},
        {"Degrees", "°", 57.2957795130823},
        {"Minutes", "'", 3437.74677078494},
        {"Seconds", "''", 206264.806247096}},
       false, 2, 2, 3, 4);
  // Several rows share a coefficient and differ only in name or shortcut, yet each takes an ID of
  // its own. Megapascals are therefore 5, bars 7 and kilopascals 14.
  fill(unitsPressure, "unitsPressure", "Pressure",
       {{"Tones per square inch", "t/in^2", 0.0725163161711385},
        {"Tones per square inch (US)", "tsi", 0.0725163161711385},
        {"Kilopounds per square inch", "Ksi", 0.145037743897283},
        {"Meganewtones per square meter", "MN/m^2", 1},
        {"Megapascals", "MPa", 1},
        {"Atmospheres", "atm", 9.86923266716013},
        {"Bars", "b", 10},
        {"Technical atmospheres", "at", 10.1971621297793},
        {"Kilopounds per square foot", "ksf", 20.8854350969754},
        {"Tones per square meter", "t/m^2", 112.400514866294},
        {"Pounds per square inch", "lb/in^2", 145.037891149063},
        {"Pounds per square inch", "psi", 145.037891149063},
        {"Kilonewtones per square meter", "kN/m^2", 1000},
        {"Kilopascals", "kPa", 1000},
        {"Milibars", "mb", 10000},
        {"Pounds per square foot", "psf", 20885.5472013367},
        {"Pounds per square foot", "lb/ft^2", 20885.5472013367},
        {"Pascals", "Pa", 1000000}},
       false, 5, 5, 7, 14);
  fill(unitsSize, "unitsSize", "Size",
       {{"Inches", "in", 0.0393700787401575},
        {"Centimeters", "cm", 0.1},
        {"Milimeters", "mm", 1},
        {"Micrometers", "µm", 1000}},
       false, 3, 2, 3, 4);
  fill(unitsPC, "unitsPC", "Percentage", {{"Percents", "%", 1}}, false, 1, 1, 1, 1);
  // The list gets the addresses of members. The sets are declared before Units and so are
  // destroyed after it.
  for (TPelorUnits *set : UnitSets())
    Units.Add(set);
  CPUCount = std::max(1, QThread::idealThreadCount());
}

TSeismicGlobals::~TSeismicGlobals() = default;

QList<TPelorUnits *> TSeismicGlobals::UnitSets() const
{
  // The framework and the list need modifiable sets, so the const is cast away to let a const
  // method hand them out.
  auto *self = const_cast<TSeismicGlobals *>(this);
  return {&self->unitsFrequency, &self->unitsPhase,    &self->unitsTimeM,   &self->unitsTime,
          &self->unitsSpeed,     &self->unitsDistance, &self->unitsDensity, &self->unitsAngle,
          &self->unitsPressure,  &self->unitsSize,     &self->unitsPC};
}

QStringList TSeismicGlobals::LoadPlugins(const QString &folder)
{
  LoadManagerLibraries(folder, &Units);
  // The errors are read after the scan that collects them; without a manager list the result is
  // empty.
  return MDManagers() ? MDManagers()->LoadErrors : QStringList();
}

const QList<QColor> &SeismicPalette()
{
  // Built once at the first call, so the returned reference stays valid for later callers. QColor
  // ignores the alpha part of a QRgb, which is why these values without one still give opaque
  // colours.
  static const QList<QColor> palette{QColor(QRgb(0xFF0000)), QColor(QRgb(0x008000)), QColor(QRgb(0x0000FF)), QColor(QRgb(0x808080)),
                                     QColor(QRgb(0xFF00FF)), QColor(QRgb(0x008080)), QColor(QRgb(0x000080)), QColor(QRgb(0x800000)),
                                     QColor(QRgb(0x00FF00)), QColor(QRgb(0x808000)), QColor(QRgb(0x800080)), QColor(QRgb(0xC0C0C0)),
                                     QColor(QRgb(0x00FFFF)), QColor(QRgb(0x000000)), QColor(QRgb(0xC0DCC0)), QColor(QRgb(0xA6CAF0)),
                                     QColor(QRgb(0xA0A0A4))};
  return palette;
}

QColor SeismicPaletteColor(int index)
{
  const QList<QColor> &palette = SeismicPalette();
  // The second modulo brings negative indices into range: -1 gives the last colour, 16, and 17
  // gives colour 0 again.
  return palette.at(((index % palette.size()) + palette.size()) % palette.size());
}

TSCManagerReloadInfo MakeReloadInfo(double time, double frequency, int analysisType, bool correctFilesOnly)
{
  TSCManagerReloadInfo info;
  // NaN is kept as the sign of an empty edit; a number is raised to the lower limit, so 0.05 s
  // becomes 0.1 s.
  info.MaxTime = std::isnan(time) ? time : std::max(time, 0.1);
  info.MaxFreq = std::isnan(frequency) ? frequency : std::max(frequency, 100.0);
  // The range is tested before the cast, so a number outside the enumeration's scaFull..scaFFT
  // falls back to scaFull.
  info.AnalysisType =
      analysisType >= scaFull && analysisType <= scaFFT ? TSCAnalysisType(analysisType) : scaFull;
  info.CorrectFilesOnly = correctFilesOnly;
  return info;
}

bool IsIncorrectLoad(std::int32_t loadErrors)
{
  // The low 16 bits and the sign bit do not count: 0x00010000 is incorrect, 0x0000FFFF is not.
  return (std::uint32_t(loadErrors) & 0x7FFF0000u) != 0;
}

int RemoveIncorrectRecords(TSCManager &manager)
{
  auto &records = manager.Records();
  int removed = 0;
  // Going backwards, an erase moves only records already checked, so none is skipped.
  for (int i = int(records.size()) - 1; i >= 0; --i)
    if (IsIncorrectLoad(records[std::size_t(i)]->LoadErrors)) {
      records.erase(records.begin() + i);
      ++removed;
    }
  // The analyses are rebuilt from the surviving records, since the erased ones no longer exist.
  // When nothing was removed they stay as they are.
  if (removed > 0) {
    QList<TSCData *> left;
    for (const auto &record : records)
      left.append(record.get());
    manager.Analyses.ReloadData(left);
  }
  return removed;
}

QList<TSCTestPair> TestResultPairs(int recordCount, std::mt19937 &random)
{
  // With three records, 0 and 2 are the only indices the draws may take. With two, the second loop
  // below would find no index left and never end, hence the limit.
  QList<TSCTestPair> pairs;
  if (recordCount < 3)
    return pairs;
  std::uniform_int_distribution<int> index(0, recordCount - 1);
  std::uniform_int_distribution<int> velocity(100, 199);
  for (int k = 0; k < 21; ++k) {
    int first, second;
    do
      first = index(random);
    while (first == 1);
    do
      second = index(random);
    while (second == 1 || second == first);
    pairs.append({first, second, double(velocity(random))});
  }
  pairs.append({0, 1, 17.0});
  pairs.append({0, recordCount - 1, 21.0});
  return pairs;
}

QString TestProjectFile()
{
  return QDir(QDir::tempPath()).filePath(QStringLiteral("plik.7z"));
}
