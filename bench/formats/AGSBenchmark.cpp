// Reading AGS 3 and AGS 4 files of 10,000 to 1,000,000 cone rows against the GEF reader on the same
// readings, wall time. Each iteration reads the AGS file and then the GEF file; the counters give
// both times, their ratio, the time per reading (flat from 10,000 to 1,000,000 rows when the reader
// is linear) and the most heap the AGS read holds at once against the file's size.
// Two shapes of rows: four values a row, and the 38 fields a row of the real AGS 3 file of the tests
// (mostly empty, a few texts, three or four numbers), repeated down one hole at rising depths.
#include "AGSFile.h"
#include "AGSReader.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GEFFile.h"
#include "GlobalObjects.h"
#include "HeapPeak.h"
#include "ImportMappingLists.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "TestData.h"

namespace
{

struct Reading {
  double depth, qc, fs, u2;
};

Reading reading(int i)
{
  return {0.02 * (i + 1), 5 + (i % 97) * 0.131, 0.01 + (i % 13) * 0.003, 0.1 + (i % 31) * 0.01};
}

class Files
{
public:
  Files()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    SetDefaultAGS31Columns(AGS31Columns);
    SetDefaultAGS40Columns(AGS40Columns);
  }

  QString path(int rows, const char *kind)
  {
    const QString name = QStringLiteral("%1.%2").arg(rows).arg(QLatin1String(kind));
    auto &known = written[name];
    if (known.isEmpty()) {
      known = dir.filePath(name);
      const QByteArray k(kind);
      QByteArray text = k == "gef"        ? gef(rows)
                        : k == "ags3"     ? ags3(rows)
                        : k == "ags4"     ? ags4(rows)
                        : k == "realgef3" ? realGEF(rows, false)
                        : k == "realgef4" ? realGEF(rows, true)
                        : k == "realags3" ? realAGS3(rows)
                                          : realAGS4(rows);
      QFile f(known);
      f.open(QIODevice::WriteOnly);
      f.write(text);
    }
    return known;
  }

  TCPT_CFG cfg;
  TTestRecordContext context;

private:
  // The header, then one line a reading as format writes it into the buffer it is given.
  template <typename Format> static QByteArray withRows(QByteArray text, int rows, Format format)
  {
    char line[200];
    for (int i = 0; i < rows; ++i)
      text.append(line, format(line, sizeof line, reading(i)));
    return text;
  }

  static QByteArray gef(int rows)
  {
    return withRows(
        "#GEFID= 1, 1, 0\r\n#COLUMN= 4\r\n#COLUMNINFO= 1, m, length, 1\r\n"
        "#COLUMNINFO= 2, MPa, qc, 2\r\n#COLUMNINFO= 3, MPa, fs, 3\r\n#COLUMNINFO= 4, MPa, u2, 6\r\n"
        "#COLUMNSEPARATOR= ;\r\n#RECORDSEPARATOR= !\r\n#EOH=\r\n",
        rows, [](char *line, size_t size, const Reading &r) {
          return std::snprintf(line, size, "%.3f;%.3f;%.4f;%.4f;!\r\n", r.depth, r.qc, r.fs, r.u2);
        });
  }

  // MPa and kPa as AGS writes them, so the values go through the unit conversion.
  static QByteArray ags3(int rows)
  {
    return withRows(
        "\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_AGS\"\r\n\"<UNITS>\",\"\"\r\n\"P1\",\"3.1\"\r\n\r\n"
        "\"**HOLE\"\r\n\"*HOLE_ID\",\"*HOLE_LOCX\"\r\n\"<UNITS>\",\"m\"\r\n\"CPT-1\",\"100\"\r\n\r\n"
        "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_DPTH\",\"*STCN_RES\",\"*STCN_FRES\",\"*STCN_PWP2\"\r\n"
        "\"<UNITS>\",\"m\",\"MN/m2\",\"kN/m2\",\"kN/m2\"\r\n",
        rows, [](char *line, size_t size, const Reading &r) {
          return std::snprintf(line, size, "\"CPT-1\",\"%.3f\",\"%.3f\",\"%.1f\",\"%.1f\"\r\n", r.depth, r.qc,
                               r.fs * 1000, r.u2 * 1000);
        });
  }

  static QByteArray ags4(int rows)
  {
    return withRows(
        "\"GROUP\",\"TRAN\"\r\n\"HEADING\",\"TRAN_AGS\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"X\"\r\n"
        "\"DATA\",\"4.0.4\"\r\n\r\n"
        "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n"
        "\"DATA\",\"CPT-1\"\r\n\r\n"
        "\"GROUP\",\"SCPG\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\"\r\n\"UNIT\",\"\",\"\"\r\n"
        "\"TYPE\",\"ID\",\"X\"\r\n\"DATA\",\"CPT-1\",\"1\"\r\n\r\n"
        "\"GROUP\",\"SCPT\"\r\n"
        "\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\",\"SCPT_DPTH\",\"SCPT_RES\",\"SCPT_FRES\",\"SCPT_PWP2\"\r\n"
        "\"UNIT\",\"\",\"\",\"m\",\"MPa\",\"kPa\",\"kPa\"\r\n"
        "\"TYPE\",\"ID\",\"X\",\"2DP\",\"3DP\",\"1DP\",\"1DP\"\r\n",
        rows, [](char *line, size_t size, const Reading &r) {
          return std::snprintf(line, size, "\"DATA\",\"CPT-1\",\"1\",\"%.3f\",\"%.3f\",\"%.1f\",\"%.1f\"\r\n",
                               r.depth, r.qc, r.fs * 1000, r.u2 * 1000);
        });
  }

  // The cone rows of the real file: its STCN heading lines as written (wrapped), its units line and
  // its data rows cut into fields (none of which holds a quote).
  struct RealRows {
    QByteArray headings, units;
    std::vector<std::vector<std::string>> rows;
  };

  static const RealRows &real()
  {
    static const RealRows rows = [] {
      RealRows r;
      QFile f(testData(u"/real/ags/C6048_ags3.ags"));
      f.open(QIODevice::ReadOnly);
      const QList<QByteArray> lines = f.readAll().split('\n');
      qsizetype at = 0;
      while (at < lines.size() && !lines[at].startsWith("\"**STCN\""))
        ++at;
      for (++at; at < lines.size() && !lines[at].startsWith("\"<UNITS>\""); ++at)
        r.headings += lines[at].trimmed() + "\r\n";
      r.units = lines[at++].trimmed();
      for (; at < lines.size() && !lines[at].trimmed().isEmpty(); ++at) {
        const QByteArray line = lines[at].trimmed();
        std::vector<std::string> fields;
        for (QByteArray field : line.split(',')) {
          if (field.startsWith('"'))
            field = field.mid(1);
          if (field.endsWith('"'))
            field.chop(1);
          fields.push_back(field.toStdString());
        }
        r.rows.push_back(std::move(fields));
      }
      return r;
    }();
    return rows;
  }

  // The fields of row i: one hole, the depth rising by 2 cm a row, the rest as the real row has it.
  static std::vector<std::string> realFields(int i)
  {
    const auto &rows = real().rows;
    std::vector<std::string> fields = rows[size_t(i) % rows.size()];
    char depth[32];
    std::snprintf(depth, sizeof depth, "%.3f", 0.02 * (i + 1));
    fields[0] = "CPT 01";
    fields[1] = depth;
    return fields;
  }

  static QByteArray quoted(const std::vector<std::string> &fields, const char *first = nullptr)
  {
    QByteArray line;
    if (first)
      line += QByteArray("\"") + first + "\",";
    for (size_t f = 0; f < fields.size(); ++f)
      line += (f ? ",\"" : "\"") + QByteArray::fromStdString(fields[f]) + "\"";
    return line + "\r\n";
  }

  static QByteArray realAGS3(int rows)
  {
    QByteArray text =
        "\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_AGS\"\r\n\"<UNITS>\",\"\"\r\n\"C6048\",\"3.1\"\r\n\r\n"
        "\"**HOLE\"\r\n\"*HOLE_ID\",\"*HOLE_LOCX\"\r\n\"<UNITS>\",\"m\"\r\n\"CPT 01\",\"100\"\r\n\r\n"
        "\"**STCN\"\r\n" +
        real().headings + real().units + "\r\n";
    for (int i = 0; i < rows; ++i)
      text += quoted(realFields(i));
    return text;
  }

  // The same rows as AGS 4 writes them: the headings of the cone group, the hole as LOCA_ID, the
  // test number where the real file leaves ?STCN_TESN empty, the friction ratio under its heading.
  static QByteArray realAGS4(int rows)
  {
    QList<QByteArray> headings = QByteArray(real().headings).replace("\r\n", "").split(',');
    QList<QByteArray> units = real().units.split(',');
    QByteArray heading = "\"HEADING\"", unit = "\"UNIT\"", type = "\"TYPE\"";
    for (qsizetype c = 0; c < headings.size(); ++c) {
      QByteArray name = headings[c].replace("\"", "").replace("*", "").replace("?", "");
      name = name == "HOLE_ID"     ? "LOCA_ID"
             : name == "STCN_TESN" ? "SCPG_TESN"
             : name == "STCN_CFR"  ? "SCPT_FRR"
                                   : name.replace("STCN_", "SCPT_");
      heading += ",\"" + name + "\"";
      unit += "," + (c == 0 ? QByteArray("\"\"") : units[c]);
      type += c == 0 ? ",\"ID\"" : ",\"X\"";
    }
    QByteArray text = "\"GROUP\",\"TRAN\"\r\n\"HEADING\",\"TRAN_AGS\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"X\"\r\n"
                      "\"DATA\",\"4.0.4\"\r\n\r\n"
                      "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n"
                      "\"DATA\",\"CPT 01\"\r\n\r\n"
                      "\"GROUP\",\"SCPG\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\"\r\n\"UNIT\",\"\",\"\"\r\n"
                      "\"TYPE\",\"ID\",\"X\"\r\n\"DATA\",\"CPT 01\",\"1\"\r\n\r\n"
                      "\"GROUP\",\"SCPT\"\r\n" +
                      heading + "\r\n" + unit + "\r\n" + type + "\r\n";
    for (int i = 0; i < rows; ++i) {
      std::vector<std::string> fields = realFields(i);
      fields[25] = "1";
      text += quoted(fields, "DATA");
    }
    return text;
  }

  // The readings the AGS readers take from those rows: depth, cone resistance and sleeve friction
  // (MPa, kPa in the file), and for AGS 4 the friction ratio as well.
  static QByteArray realGEF(int rows, bool ratio)
  {
    QByteArray text = "#GEFID= 1, 1, 0\r\n#COLUMN= " + QByteArray(ratio ? "4" : "3") +
                      "\r\n#COLUMNINFO= 1, m, length, 1\r\n#COLUMNINFO= 2, MPa, qc, 2\r\n"
                      "#COLUMNINFO= 3, MPa, fs, 3\r\n" +
                      QByteArray(ratio ? "#COLUMNINFO= 4, %, Rf, 4\r\n" : "") +
                      "#COLUMNSEPARATOR= ;\r\n#RECORDSEPARATOR= !\r\n#EOH=\r\n";
    for (int i = 0; i < rows; ++i) {
      const std::vector<std::string> f = realFields(i);
      text +=
          QByteArray::fromStdString(f[1] + ";" + f[4] + ";" + f[5] + (ratio ? ";" + f[21] : "") + ";!\r\n");
    }
    return text;
  }

  QTemporaryDir dir;
  std::map<QString, QString> written;
};

Files &files()
{
  static Files f;
  return f;
}

// With peak, the most heap the read holds at once is counted; the empty test record and file model
// are the caller's, made before the read.
bool readAGS(const QString &path, int rows, long long *peak = nullptr)
{
  TDaneSondowania test(&files().context);
  TAGSFile file;
  bool read = false;
  const auto run = [&] { read = ReadAGSFile(path, &file, &test, false); };
  if (peak)
    *peak = heappeak::PeakOf(run);
  else
    run();
  return read && test.Count() == rows;
}

bool readGEF(const QString &path, int rows)
{
  TDaneSondowania test(&files().context);
  test.ZwolnijKanaly();
  test.FileName = path;
  TGEFReadResult result;
  return ReadGEFFile(test, false, result) && test.Count() == rows;
}

// The least any reader of the file can do: read its bytes, find every quoted field (the file model
// keeps them all) and parse the readings' numbers, here the fields at `numbers` of every row that
// has them. Returns the count of numbers read.
std::size_t agsFloorOnce(const QString &path, const std::vector<std::size_t> &numbers)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray bytes = file.readAll();
  const char *p = bytes.constData();
  const char *const end = p + bytes.size();
  std::vector<std::pair<const char *, const char *>> fields;
  std::vector<double> values;
  values.reserve(std::size_t(bytes.size()) / 16);
  while (p < end) {
    fields.clear();
    while (p < end && *p != '\n') {
      if (*p == '"') {
        const char *begin = ++p;
        for (;;) {
          p = static_cast<const char *>(std::memchr(p, '"', std::size_t(end - p)));
          if (!p) {
            p = end;
            break;
          }
          if (p + 1 < end && p[1] == '"') {
            p += 2;
            continue;
          }
          break;
        }
        fields.emplace_back(begin, p);
        if (p < end)
          ++p;
      } else {
        ++p;
      }
    }
    ++p;
    // Heading, unit and type rows hold no number where the readings stand.
    double first = 0;
    if (fields.size() > numbers.back() &&
        std::from_chars(fields[numbers[0]].first, fields[numbers[0]].second, first).ec == std::errc()) {
      values.push_back(first);
      for (std::size_t i = 1; i < numbers.size(); ++i) {
        double v = 0;
        std::from_chars(fields[numbers[i]].first, fields[numbers[i]].second, v);
        values.push_back(v);
      }
    }
  }
  return values.size();
}

void agsAgainstGEF(benchmark::State &state, const char *kind, const char *gefKind = "gef",
                   const std::vector<std::size_t> &floorNumbers = {})
{
  const int rows = int(state.range(0));
  const QString ags = files().path(rows, kind);
  const QString gef = files().path(rows, gefKind);
  // One counted read before the timed ones, so the count slows no timed read.
  long long peak = 0;
  if (!readAGS(ags, rows, &peak)) {
    state.SkipWithError("AGS read failed");
    return;
  }
  double agsSeconds = 0, gefSeconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!readAGS(ags, rows))
      state.SkipWithError("AGS read failed");
    const auto t1 = std::chrono::steady_clock::now();
    const auto t2 = std::chrono::steady_clock::now();
    if (!readGEF(gef, rows))
      state.SkipWithError("GEF read failed");
    const auto t3 = std::chrono::steady_clock::now();
    agsSeconds += std::chrono::duration<double>(t1 - t0).count();
    gefSeconds += std::chrono::duration<double>(t3 - t2).count();
    if (!floorNumbers.empty()) {
      const auto t4 = std::chrono::steady_clock::now();
      if (agsFloorOnce(ags, floorNumbers) != floorNumbers.size() * std::size_t(rows))
        state.SkipWithError("AGS floor missed readings");
      floorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t4).count();
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = double(state.iterations());
  const double fileBytes = double(QFileInfo(ags).size());
  state.counters["ags_ms"] = 1e3 * agsSeconds / n;
  state.counters["gef_ms"] = 1e3 * gefSeconds / n;
  state.counters["ratio"] = agsSeconds / gefSeconds;
  if (floorSeconds > 0) {
    state.counters["floor_ms"] = 1e3 * floorSeconds / n;
    state.counters["floor_over_gef"] = floorSeconds / gefSeconds;
    state.counters["ags_over_floor"] = agsSeconds / floorSeconds;
  }
  state.counters["ns_per_reading"] = 1e9 * agsSeconds / n / rows;
  state.counters["file_MiB"] = fileBytes / (1024.0 * 1024.0);
  if (heappeak::Counting())
    state.counters["peak_over_file"] = double(peak) / fileBytes;
}

void BM_AGS3_vs_GEF(benchmark::State &state)
{
  agsAgainstGEF(state, "ags3");
}

void BM_AGS4_vs_GEF(benchmark::State &state)
{
  agsAgainstGEF(state, "ags4");
}

void BM_AGS3_RealRows_vs_GEF(benchmark::State &state)
{
  // Depth, cone resistance and sleeve friction.
  agsAgainstGEF(state, "realags3", "realgef3", {1, 4, 5});
}

void BM_AGS4_RealRows_vs_GEF(benchmark::State &state)
{
  // After "DATA": depth, cone resistance, sleeve friction and the friction ratio.
  agsAgainstGEF(state, "realags4", "realgef4", {2, 5, 6, 22});
}

// The real AGS 3 file of the tests, as it stands.
void BM_AGS3_RealFile(benchmark::State &state)
{
  files();
  const QString path = testData(u"/real/ags/C6048_ags3.ags");
  for (auto _ : state) {
    TDaneSondowania test(&files().context);
    TAGSFile file;
    if (!ReadAGSFile(path, &file, &test, false))
      state.SkipWithError("AGS read failed");
    benchmark::DoNotOptimize(test.Count());
  }
  state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

} // namespace

// Iteration time is the AGS read alone; the GEF read beside it only feeds the ratio.
BENCHMARK(BM_AGS3_vs_GEF)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_AGS4_vs_GEF)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_AGS3_RealRows_vs_GEF)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_AGS4_RealRows_vs_GEF)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_AGS3_RealFile)->Unit(benchmark::kMillisecond)->UseRealTime();
