// "Edit file" on a 100,000-line delimited text file, opened and read with OK, against the silent
// reader of the same file with the same layout in the same run.
#include "CSVEditForm.h"

#include "BenchCsvFile.h"
#include "OffscreenApplication.h"
#include "CPT_CFG.h"
#include "CSVTextFile.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

constexpr int kCsvRows = 100000;

// Everything both benchmarks share. dir and answers exist before the constructor body, which uses
// them at once, and the environment variable is set before StartCPTProgram so that the start
// already sees the temporary directory.
struct Fixture {
  Fixture()
  {
    StartOffscreenApplication<QApplication>("Sondrel");
    ui::setCurrent(&answers);
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    StartCPTProgram(QStringLiteral("/opt/suite/Sondrel"));
    if (!CSVSettings)
      CSVSettings = std::make_unique<TCSVSettings>();
    TCSVSettings &layout = *CSVSettings;
    SetBenchCsvLayout(layout);
    path = dir.filePath("big.csv");
    WriteBenchCsvFile(path, kCsvRows);
  }
  QTemporaryDir dir;
  ui::ScriptedInteraction answers;
  QString path;
};

// Built on the first call and kept until exit, so the 100,000-line file is written before a timed
// loop starts and both benchmarks read the same one.
Fixture &fixture()
{
  static Fixture f;
  return f;
}

void BM_CSV_SilentRead(benchmark::State &state)
{
  Fixture &f = fixture();
  for (auto _ : state) {
    GlobalTest->ZwolnijKanaly();
    // The count must match exactly, so a read that stops early is reported instead of passing for
    // a fast one.
    if (!ReadCSVFile(f.path, *GlobalTest, false, *CSVSettings) || GlobalTest->Count() != kCsvRows)
      state.SkipWithError("CSV read failed");
  }
}

void BM_CSV_EditFileOk(benchmark::State &state)
{
  Fixture &f = fixture();
  for (auto _ : state) {
    GlobalTest->ZwolnijKanaly();
    TfrmEditCSV form(*GlobalTest, false);
    if (!form.LoadFile(f.path))
      state.SkipWithError("file not loaded");
    form.show();
    // Delivers the pending show and paint events, so that putting the window on screen counts in
    // the measured time.
    QCoreApplication::processEvents();
    form.Confirm();
    if (form.result() != QDialog::Accepted || GlobalTest->Count() != kCsvRows)
      state.SkipWithError("Edit file did not read the file");
  }
}

BENCHMARK(BM_CSV_SilentRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CSV_EditFileOk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
