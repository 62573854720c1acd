// Saving and loading a long test in the own file forms, in wall time as users see it. Every load is
// measured against a bare pugixml parse of the same file, warm (in this process, file in the page
// cache) and fresh (a new process that loads the file once and ends, as opening a test from the
// desktop does); the fresh runs also give the peak memory of that process over an idle one.
// Argument of each benchmark: the rows of the test (12 channels each).
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "XmlDom.h"
#include "XmlTestFileZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char **environ;

namespace
{

constexpr int Channels = 12; // depth and eleven measured channels
const char *g_self = nullptr; // this program, run again for the fresh-process loads

struct Settings {
  TCPT_CFG cfg;
  TTestRecordContext context;
  Settings()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
  }
};

Settings &settings()
{
  static Settings s;
  return s;
}

// Readings as acquisition writes them: at most four decimals, now and then a missing one.
std::unique_ptr<TDaneSondowania> makeTest(int rows)
{
  settings();
  auto test = std::make_unique<TDaneSondowania>();
  test->Glebokosc()->SetCount(rows);
  for (int i = 0; i < rows; ++i)
    test->Glebokosc()->SetValue(i, 0.01 * (i + 1));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-2.0, 40.0);
  const int numbers[Channels - 1] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 15, 17};
  for (int n : numbers) {
    TKanal *c = test->NewChannel(n);
    for (int i = 0; i < rows; ++i)
      c->SetValue(i, i % 97 == 5 ? std::nan("") : std::round(value(rng) * 1e4) / 1e4);
  }
  test->Header->GetField(100)->SetValue("Bench");
  return test;
}

struct Fixture {
  QTemporaryDir dir;
  std::map<int, std::unique_ptr<TDaneSondowania>> tests;

  TDaneSondowania *test(int rows)
  {
    auto &t = tests[rows];
    if (!t)
      t = makeTest(rows);
    return t.get();
  }
  QString path(int rows, const char *ext) const
  {
    return dir.filePath(QStringLiteral("bench%1.%2").arg(rows).arg(QLatin1StringView(ext)));
  }
  // The file of that many rows, written once.
  QString file(int rows, const char *ext)
  {
    const QString p = path(rows, ext);
    if (!QFileInfo::exists(p))
      TDaneSondowaniaInOut::SaveToFile(p, test(rows));
    return p;
  }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

double fileSize(const QString &path)
{
  return double(QFileInfo(path).size());
}

void saveAs(benchmark::State &state, const char *ext)
{
  const int rows = int(state.range(0));
  Fixture &f = fixture();
  TDaneSondowania *test = f.test(rows);
  const QString file = f.path(rows, ext);
  for (auto _ : state)
    if (!TDaneSondowaniaInOut::SaveToFile(file, test))
      state.SkipWithError("save failed");
  state.counters["file_MB"] = fileSize(file) / 1e6;
}

bool loadOnce(const QString &file, TCPDFileFormat kind, int rows)
{
  TDaneSondowania t;
  return TDaneSondowaniaInOut::LoadFromFile(file, &t, kind) && t.Count() == rows;
}

bool pugixmlOnce(const QString &file)
{
  pugi::xml_document doc;
  return bool(doc.load_file(QFile::encodeName(file).constData()));
}

// Runs this program once more with the arguments; what it reports of its work.
struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double peakMB = 0;
};

ChildRun runChild(const std::vector<std::string> &args)
{
  std::vector<char *> argv{const_cast<char *>(g_self)};
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  ChildRun run;
  // The child's own report: the kernel's peak for a spawned child also counts this process's
  // memory, which the child shared until it started the program.
  QTemporaryFile report;
  if (!report.open())
    return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report.handle(), STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, g_self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return run;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  report.seek(0);
  const QList<QByteArray> figures = report.readAll().trimmed().split(' ');
  run.seconds = figures.value(0).toDouble();
  run.peakMB = figures.value(1).toDouble() / 1024.0;
  return run;
}

// What a child prints as the last thing it does: the seconds its work took (the start of the
// process and of Qt left out, as they come before any file is opened) and the peak resident
// memory of the process in KiB.
template <typename Work> int runAndReport(Work work)
{
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = work();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  QByteArray peak = "0";
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray &line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:"))
        peak = line.mid(6).trimmed().split(' ').value(0);
  std::printf("%.6f %s\n", seconds, peak.constData());
  return ok ? 0 : 1;
}

// Each iteration loads the file once in our code and parses it once with pugixml; the counter
// "ratio" is our time over pugixml's.
void loadAgainstPugixml(benchmark::State &state, const char *ext, TCPDFileFormat kind)
{
  const int rows = int(state.range(0));
  Fixture &f = fixture();
  const QString file = f.file(rows, ext);
  const QString xml = f.file(rows, "xcpd");
  double ours = 0, pugi = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!loadOnce(file, kind, rows))
      state.SkipWithError("load failed");
    const auto t1 = std::chrono::steady_clock::now();
    if (!pugixmlOnce(xml))
      state.SkipWithError("pugixml parse failed");
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    pugi += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ours_ms"] = 1e3 * ours / double(state.iterations());
  state.counters["pugixml_ms"] = 1e3 * pugi / double(state.iterations());
  state.counters["ratio"] = ours / pugi;
}

void BM_LoadXcpdWarm(benchmark::State &state)
{
  loadAgainstPugixml(state, "xcpd", cpdXML);
}

void BM_LoadXcpdxWarm(benchmark::State &state)
{
  loadAgainstPugixml(state, "xcpdx", cpdXMLZIP);
}

// Fresh processes: one that loads the test, one that parses the same file with pugixml, one that
// only starts (with the settings object a program has before it opens a file). Peak memory of the load over the idle process, against the doubles of the test plus
// the file's size.
void BM_LoadXcpdFresh(benchmark::State &state)
{
  const int rows = int(state.range(0));
  const QString file = fixture().file(rows, "xcpd");
  const std::string native = QFile::encodeName(file).toStdString();
  const std::string rowsText = std::to_string(rows);
  double ours = 0, pugi = 0, peak = 0, pugiPeak = 0, idle = 0;
  for (auto _ : state) {
    const ChildRun load = runChild({"--load-xcpd", native, rowsText});
    const ChildRun parse = runChild({"--pugixml", native});
    const ChildRun none = runChild({"--idle"});
    if (!load.ok || !parse.ok || !none.ok)
      state.SkipWithError("child process failed");
    ours += load.seconds;
    pugi += parse.seconds;
    peak = std::max(peak, load.peakMB);
    pugiPeak = std::max(pugiPeak, parse.peakMB);
    idle = std::max(idle, none.peakMB);
  }
  const double doublesMB = double(rows) * Channels * sizeof(double) / (1024.0 * 1024.0);
  const double fileMB = fileSize(file) / (1024.0 * 1024.0);
  state.counters["ours_ms"] = 1e3 * ours / double(state.iterations());
  state.counters["pugixml_ms"] = 1e3 * pugi / double(state.iterations());
  state.counters["ratio"] = ours / pugi;
  state.counters["peak_over_idle_MiB"] = peak - idle;
  state.counters["pugixml_peak_over_idle_MiB"] = pugiPeak - idle;
  state.counters["target_MiB"] = 1.5 * doublesMB + fileMB;
}

void BM_SaveXcpd(benchmark::State &state)
{
  saveAs(state, "xcpd");
}

void BM_SaveXcpdx(benchmark::State &state)
{
  saveAs(state, "xcpdx");
}

// The document of a .xcpd save made in memory: the save without writing and syncing the file.
void BM_SaveToData(benchmark::State &state)
{
  TDaneSondowania *test = fixture().test(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(TDaneSondowaniaInOut::SaveToData(test).size());
}

// The deflate of the document a .xcpdx save compresses: with the .xcpd save, the yardstick of the
// .xcpdx save.
void BM_DeflateDocument(benchmark::State &state)
{
  const QByteArray bytes = TDaneSondowaniaInOut::SaveToData(fixture().test(int(state.range(0))));
  for (auto _ : state) {
    QByteArray archive;
    if (!testzip::makeArchive(TDaneSondowaniaInOut::SingleEntryName, bytes, archive))
      state.SkipWithError("deflate failed");
    benchmark::DoNotOptimize(archive.size());
  }
}

// Our DOM alone on the same file, to tell parsing from filling the test.
void BM_DomParseXcpd(benchmark::State &state)
{
  const QString file = fixture().file(int(state.range(0)), "xcpd");
  for (auto _ : state) {
    xml::Document doc;
    if (!doc.loadFromFile(file))
      state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.root());
  }
}

} // namespace

BENCHMARK(BM_SaveXcpd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveXcpdx)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToData)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeflateDocument)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DomParseXcpd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadXcpdWarm)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadXcpdxWarm)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadXcpdFresh)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The children of the fresh-process runs: "--load-xcpd FILE ROWS", "--pugixml FILE", "--idle";
// each prints its seconds and its peak memory.
int main(int argc, char **argv)
{
  g_self = argv[0];
  QCoreApplication app(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--idle") == 0) {
    settings();
    return runAndReport([] { return true; });
  }
  if (argc >= 4 && std::strcmp(argv[1], "--load-xcpd") == 0) {
    settings();
    return runAndReport([&] { return loadOnce(QFile::decodeName(argv[2]), cpdXML, std::atoi(argv[3])); });
  }
  // The test file itself, for profiling a child by hand: "--write FILE ROWS".
  if (argc >= 4 && std::strcmp(argv[1], "--write") == 0)
    return TDaneSondowaniaInOut::SaveToFile(QFile::decodeName(argv[2]), makeTest(std::atoi(argv[3])).get()) ? 0 : 1;
  if (argc >= 3 && std::strcmp(argv[1], "--pugixml") == 0)
    return runAndReport([&] { return pugixmlOnce(QFile::decodeName(argv[2])); });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
