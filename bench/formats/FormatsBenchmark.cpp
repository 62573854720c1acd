// Reading 100,000-row GEF and BRO XML files against the least any reader must do: the GEF reader
// against a bare std::from_chars loop over the same numbers, the BRO XML reader against the
// project's XML parse plus the same number loop over the values text. Each pair runs on one file.
// A GEF file of 100,000 and one of 1,000,000 rows are also read against their floor: the file's bytes
// read and every number parsed with std::from_chars into a vector; once by the reader alone and
// once opened as the program opens a test, with its derived channels.
#include "BroXmlFile.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GEFFile.h"
#include "GlobalObjects.h"
#include "TestFileLoader.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../PairedTiming.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

namespace
{

// Both generated files hold this many rows, and the readers compare test.Count() with it, so
// writers and checks change together.
constexpr int kRows = 100000;

// Holds the input files and the settings the readers run with. The constructor hands out addresses
// of its own members, so the object must stay in place and outlive each read.
struct Files {
  Files()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    gef = dir.filePath("big.gef");
    bro = dir.filePath("big.xml");
    writeGef(gef, kRows);
    writeBro();
  }

  // The GEF file of that many rows, written once.
  QString gefOf(int rows)
  {
    // For a new row count operator[] inserts an empty string, which marks the file as not yet
    // written. The reference points into the map, so assigning to it below stores the path for the
    // next call.
    QString &path = gefs[rows];
    if (path.isEmpty()) {
      path = dir.filePath(QStringLiteral("rows%1.gef").arg(rows));
      writeGef(path, rows);
    }
    return path;
  }

  // Row 0 comes out as 0.020;5.000;0.0100;0.1000;0.00;0.020;! and the depth then rises by 2 cm a
  // row. The cone resistance stays between 5 and 17.576, so the void value -9999 declared for
  // column 2 never occurs.
  static void writeGef(const QString &path, int rows)
  {
    QByteArray text =
        "#GEFID= 1, 1, 0\r\n#COLUMN= 6\r\n#COLUMNINFO= 1, m, length, 1\r\n#COLUMNINFO= 2, MPa, qc, 2\r\n"
        "#COLUMNINFO= 3, MPa, fs, 3\r\n#COLUMNINFO= 4, MPa, u2, 6\r\n#COLUMNINFO= 5, deg, incl, 8\r\n"
        "#COLUMNINFO= 6, m, depth, 11\r\n#COLUMNVOID= 2, -9999\r\n#COLUMNSEPARATOR= ;\r\n"
        "#RECORDSEPARATOR= !\r\n#EOH=\r\n";
    char line[160];
    for (int i = 0; i < rows; ++i) {
      const double z = 0.02 * (i + 1);
      const int n =
          std::snprintf(line, sizeof line, "%.3f;%.3f;%.4f;%.4f;%.2f;%.3f;!\r\n", z, 5 + (i % 97) * 0.131,
                        0.01 + (i % 13) * 0.003, 0.1 + (i % 31) * 0.01, (i % 7) * 0.1, z * 0.999);
      // snprintf returns the length without the terminating zero, so exactly the row is appended.
      // Rows stay far below the 160 bytes, about 50 even at a depth of 20000 m.
      text.append(line, n);
    }
    write(path, text);
  }

  // Puts all records into one values element, with commas between the eight numbers and a
  // semicolon after each record. The parameter names stand in the same order as the numbers of a
  // record.
  void writeBro()
  {
    const char *names[] = {"penetrationLength", "depth",          "elapsedTime",          "coneResistance",
                           "localFriction",     "porePressureU2", "inclinationResultant", "frictionRatio"};
    // broBareOnce walks down this nesting by position, so each element up to c:values has to stay
    // the first child of its parent.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dispatchDataResponse xmlns:c="
                      "\"http://www.broservices.nl/xsd/cptcommon/1.1\"><dispatchDocument><CPT_O>"
                      "<conePenetrometerSurvey><c:conePenetrationTest><c:cptResult><c:values>";
    char rec[200];
    for (int i = 0; i < kRows; ++i) {
      const double z = 0.02 * (i + 1);
      const int n = std::snprintf(rec, sizeof rec, "%.3f,%.3f,%.1f,%.3f,%.4f,%.4f,%d,%.1f;", z, z * 0.999,
                                  i * 1.0, 5 + (i % 97) * 0.131, 0.01 + (i % 13) * 0.003,
                                  0.1 + (i % 31) * 0.01, i % 3, (i % 50) * 0.1);
      text.append(rec, n);
    }
    text += "</c:values></c:cptResult></c:conePenetrationTest><c:parameters>";
    for (const char *name : names)
      text += QByteArray("<c:") + name + ">ja</c:" + name + ">";
    text += "</c:parameters></conePenetrometerSurvey></CPT_O></dispatchDocument></dispatchDataResponse>\n";
    write(bro, text);
  }

  // The QFile closes when it goes out of scope, so the bytes are flushed before a reader opens the
  // path.
  static void write(const QString &path, const QByteArray &bytes)
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }

  // Declared first and so destroyed last; the directory and the files in it are removed at that
  // point.
  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  QString gef, bro;
  std::map<int, QString> gefs;
};

// Built on the first call and shared by all benchmarks here. They call it before their timed
// loops, so writing the files is not measured.
Files &files()
{
  static Files f;
  return f;
}

// Every number of a text separated by the given characters.
double parseAll(const char *p, const char *end, const char *separators)
{
  // The sum gives the parsed values a use, so the compiler cannot drop the loop.
  double sum = 0;
  while (p < end) {
    while (p < end && (std::strchr(separators, *p) || *p == '\r' || *p == '\n'))
      ++p;
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    // No number starts here, so step over one character; without this the loop would stay at the
    // same place for ever.
    if (r.ptr == p) {
      ++p;
      continue;
    }
    sum += v;
    p = r.ptr;
  }
  return sum;
}

bool readGefOnce(Files &f)
{
  TDaneSondowania test(&f.context);
  test.ZwolnijKanaly();
  test.FileName = f.gef;
  TGEFReadResult result;
  return ReadGEFFile(test, false, result) && test.Count() == kRows;
}

// Reads the file anew on each call, as the reader must, so disk access counts on both sides.
// Parsing starts after the five characters of #EOH=, which keeps the header's numbers out of the
// sum.
double gefBareOnce(const Files &f)
{
  QFile file(f.gef);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  const char *data = bytes.constData();
  const char *eoh = std::strstr(data, "#EOH=");
  return parseAll(eoh + 5, data + bytes.size(), ";!");
}

bool readGefRows(const QString &path, int rows, TTestRecordContext &context)
{
  TDaneSondowania test(&context);
  test.ZwolnijKanaly();
  test.FileName = path;
  TGEFReadResult result;
  return ReadGEFFile(test, false, result) && test.Count() == rows;
}

// Unlike readGefRows this goes through LoadTestFile, with ffNone as the format, so its time covers
// more than ReadGEFFile alone.
bool openGefRows(const QString &path, int rows, TTestRecordContext &context)
{
  TDaneSondowania test(&context);
  QString directory;
  return LoadTestFile(test, ffNone, path, false, directory) && test.Count() == rows;
}

// The floor: the bytes read, every number after the header parsed into one vector.
size_t gefFloorOnce(const QString &path)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  const char *p = bytes.constData();
  const char *end = p + bytes.size();
  p = std::strstr(p, "#EOH=") + 5;
  // Nothing is reserved, so the growth of the vector is part of the floor's time.
  std::vector<double> values;
  while (p < end) {
    while (p < end && (*p == ';' || *p == '!' || *p == '\r' || *p == '\n'))
      ++p;
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    if (r.ptr == p) {
      ++p;
      continue;
    }
    values.push_back(v);
    p = r.ptr;
  }
  return values.size();
}

void BM_GEF_ReaderAgainstFloor(benchmark::State &state)
{
  Files &f = files();
  const int rows = int(state.range(0));
  // Fetched before the timed pair, because the first call for a row count writes the file.
  const QString path = f.gefOf(rows);
  benchpair::run(
      state,
      [&] {
        if (!readGefRows(path, rows, f.context))
          state.SkipWithError("GEF read failed");
      },
      [&] { benchmark::DoNotOptimize(gefFloorOnce(path)); });
}

// Uses the same file and floor as BM_GEF_ReaderAgainstFloor, so the two ratios can be compared
// directly.
void BM_GEF_OpenAgainstFloor(benchmark::State &state)
{
  Files &f = files();
  const int rows = int(state.range(0));
  const QString path = f.gefOf(rows);
  benchpair::run(
      state,
      [&] {
        if (!openGefRows(path, rows, f.context))
          state.SkipWithError("GEF open failed");
      },
      [&] { benchmark::DoNotOptimize(gefFloorOnce(path)); });
}

bool readBroOnce(Files &f)
{
  TDaneSondowania test(&f.context);
  test.ZwolnijKanaly();
  return ReadBroXMLFile(f.bro, test) && test.Count() == kRows;
}

double broBareOnce(const Files &f)
{
  xml::Document doc;
  doc.loadFromFile(f.bro);
  // Six steps from the root: dispatchDocument, CPT_O, conePenetrometerSurvey, conePenetrationTest,
  // cptResult, values.
  const xml::Element *values = doc.root()->child(0)->child(0)->child(0)->child(0)->child(0)->child(0);
  // from_chars needs single-byte characters, and the numbers and separators are plain ASCII, so
  // Latin-1 loses nothing. The copy has a name because parseAll works on pointers into it.
  const QByteArray text = values->text().toLatin1();
  return parseAll(text.constData(), text.constData() + text.size(), ",;");
}

// Each reader with its yardstick beside it in each iteration, for the ratio.
void BM_GEF_Reader(benchmark::State &state)
{
  Files &f = files();
  benchpair::run(
      state,
      [&] {
        if (!readGefOnce(f))
          state.SkipWithError("GEF read failed");
      },
      [&] { benchmark::DoNotOptimize(gefBareOnce(f)); });
}

void BM_GEF_BareFromChars(benchmark::State &state)
{
  Files &f = files();
  for (auto _ : state)
    benchmark::DoNotOptimize(gefBareOnce(f));
}

void BM_BroXML_Reader(benchmark::State &state)
{
  Files &f = files();
  benchpair::run(
      state,
      [&] {
        if (!readBroOnce(f))
          state.SkipWithError("BRO XML read failed");
      },
      [&] { benchmark::DoNotOptimize(broBareOnce(f)); });
}

// Times the yardstick alone, XML parse included, as a check on its time inside the pair.
void BM_BroXML_XmlParsePlusFromChars(benchmark::State &state)
{
  Files &f = files();
  for (auto _ : state)
    benchmark::DoNotOptimize(broBareOnce(f));
}

} // namespace

// Manual time takes the duration handed to SetIterationTime; the benchmark body sets none, so it
// has to come from benchpair::run.
BENCHMARK(BM_GEF_Reader)->Unit(benchmark::kMillisecond)->UseManualTime();
// Wall time rather than CPU time, so waiting for the file counts too.
BENCHMARK(BM_GEF_BareFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each argument arrives as state.range(0) and gets its own file from gefOf. Three sizes a factor
// of ten apart show whether the time grows in step with the rows.
BENCHMARK(BM_GEF_ReaderAgainstFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_GEF_OpenAgainstFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BroXML_Reader)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BroXML_XmlParsePlusFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
