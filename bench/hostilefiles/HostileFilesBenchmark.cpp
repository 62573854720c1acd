// Files shaped to make a reader's work grow with the square of a count in them: a GEF header of
// 100,000 columns each with its void value, an AGS file of 100,000 holes, a Geotech file with a
// flag on each of its 60,000 rows. Each must read in well under a second.
#include "AGSReader.h"
#include "DaneSondowania.h"
#include "GEFFile.h"
#include "GeotechPaganiFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{

constexpr int kColumns = 100000;
constexpr int kHoles = 100000;
constexpr int kFlaggedRows = 60000;

QByteArray manyColumnsGEF()
{
  QByteArray text = "#GEFID= 1, 1, 0\r\n#COLUMN= " + QByteArray::number(kColumns) + "\r\n#COLUMNSEPARATOR= ;\r\n";
  text += "#COLUMNINFO= 1, m, penetration length, 1\r\n";
  for (int c = 2; c <= kColumns; ++c)
    text += "#COLUMNINFO= " + QByteArray::number(c) + ", MPa, column, 2\r\n";
  // The voids come in falling order, so a reader that searches its columns from the front walks
  // all 100,000 for the first void and nearly as many for the next.
  for (int c = kColumns; c >= 1; --c)
    text += "#COLUMNVOID= " + QByteArray::number(c) + ", -999999\r\n";
  // Two data rows follow the header, the count that GEFManyColumnsWithVoids expects.
  text += "#EOH=\r\n0.02;1.5\r\n0.04;1.6\r\n";
  return text;
}

// The parameter hides the constant of the same name, so one function writes both the full file and
// the quarter.
QByteArray manyHolesAGS(int kHoles)
{
  QByteArray text = "\"GROUP\",\"TRAN\"\r\n\"HEADING\",\"TRAN_AGS\"\r\n\"DATA\",\"4.0.4\"\r\n\r\n"
                    "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n";
  for (int h = 0; h < kHoles; ++h)
    text += "\"DATA\",\"H" + QByteArray::number(h) + "\"\r\n";
  text += "\r\n\"GROUP\",\"SCPG\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\"\r\n";
  for (int h = 0; h < kHoles; ++h)
    text += "\"DATA\",\"H" + QByteArray::number(h) + "\",\"1\"\r\n";
  text += "\r\n\"GROUP\",\"SCPT\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPT_DPTH\",\"SCPT_RES\"\r\n"
          "\"UNIT\",\"\",\"m\",\"MPa\"\r\n";
  // Test rows run against the order of the holes: four holes would give H3, H2, H1, H0. A search
  // from the front is then longest at the start.
  for (int h = 0; h < kHoles; ++h)
    text += "\"DATA\",\"H" + QByteArray::number(kHoles - 1 - h) + "\",\"0.1\",\"1\"\r\n";
  return text;
}

QByteArray flaggedGeotech()
{
  QByteArray text = "GEOTECH\r\n$\r\nHA=1,HK=BENCH\r\n#\r\n";
  char line[120];
  for (int i = 0; i < kFlaggedRows; ++i) {
    // Depths run from 0.02 to 1200.00 and flags go round 1 to 5. The longest row is far below 120
    // characters, so n is the full length of the text.
    const int n = std::snprintf(line, sizeof line, "D=%.2f,QC=%.3f,FS=%.1f,F=%d\r\n", 0.02 * (i + 1),
                                1 + (i % 997) * 0.013, 10 + (i % 331) * 0.7, 1 + i % 5);
    text.append(line, n);
  }
  return text + "#$\r\n";
}

struct Files {
  Files()
  {
    gef = write("columns.gef", manyColumnsGEF());
    ags = write("holes.ags", manyHolesAGS(kHoles));
    agsQuarter = write("quarter.ags", manyHolesAGS(kHoles / 4));
    geotech = write("flags.cpt", flaggedGeotech());
  }
  QString write(const char *name, const QByteArray &bytes)
  {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(bytes);
    return path;
  }
  // Removes the directory when Files is destroyed, so the paths are valid only while that object
  // lives.
  QTemporaryDir dir;
  QString gef, ags, agsQuarter, geotech;
};

Files &files()
{
  static Files f;
  return f;
}

template <typename Read> void readEach(benchmark::State &state, const QString &path, Read read)
{
  for (auto _ : state) {
    // Making the object is left out of the time, while its destruction at the end of the iteration
    // is counted. A new object each time keeps readings from adding up.
    state.PauseTiming();
    auto test = std::make_unique<TDaneSondowania>();
    test->FileName = path;
    state.ResumeTiming();
    if (!read(*test)) {
      state.SkipWithError("the file was not read");
      // SkipWithError does not leave the loop by itself, so the return does.
      return;
    }
    benchmark::DoNotOptimize(test->Count());
  }
}

void GEFManyColumnsWithVoids(benchmark::State &state)
{
  // files() is evaluated before readEach starts its loop, so writing the four files is not timed.
  readEach(state, files().gef, [](TDaneSondowania &test) {
    TGEFReadResult result;
    return ReadGEFFile(test, false, result) && test.Count() == 2;
  });
}
BENCHMARK(GEFManyColumnsWithVoids)->Unit(benchmark::kMillisecond);

// A quarter of the holes as well: the time grows with the holes, not with their square.
void AGSManyHoles(benchmark::State &state)
{
  readEach(state, state.range(0) == kHoles ? files().ags : files().agsQuarter, [](TDaneSondowania &test) {
    // Every hole has a single row of readings, so loading one hole must give a count of 1.
    return ReadAGSFile(test.FileName, nullptr, &test, false) && test.Count() == 1;
  });
}
// Runs with 25,000 and 100,000 holes: linear work takes about 4 times as long on the larger file,
// quadratic work about 16 times.
BENCHMARK(AGSManyHoles)->Arg(kHoles / 4)->Arg(kHoles)->Unit(benchmark::kMillisecond);

void GeotechFlagOnEveryRow(benchmark::State &state)
{
  readEach(state, files().geotech, [](TDaneSondowania &test) {
    // Flags are counted as well as rows, so a reader that drops some of them cannot pass as fast.
    return ReadGeotechFile(test) && test.Count() == kFlaggedRows && test.Flagi.Count() == kFlaggedRows;
  });
}
BENCHMARK(GeotechFlagOnEveryRow)->Unit(benchmark::kMillisecond);

} // namespace
