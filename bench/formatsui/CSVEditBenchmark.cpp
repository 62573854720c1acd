// "Edit file" on a 100,000-line delimited text file, opened and read with OK, against the silent
// reader of the same file with the same layout in the same run.
#include "CSVEditForm.h"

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

struct Fixture {
  Fixture()
  {
    static int argc = 1;
    static char name[] = "Sondrel";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance())
      new QApplication(argc, argv);
    ui::setCurrent(&answers);
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    StartCPTProgram(QStringLiteral("/opt/suite/Sondrel"));
    if (!CSVSettings)
      CSVSettings = std::make_unique<TCSVSettings>();
    TCSVSettings &layout = *CSVSettings;
    layout.Separator = u';';
    layout.DecimalSeparator = u'.';
    layout.SkipFirst = 1;
    layout.SkipLast = 0;
    layout.SetColCount(5);
    for (int i = 0; i < 5; ++i)
      layout.Columns[size_t(i)] = {i == 4 ? 6 : i, 0};
    path = dir.filePath("big.csv");
    QByteArray text = "depth;qc;fs;u2;incl\r\n";
    char line[128];
    for (int i = 0; i < kCsvRows; ++i) {
      const int n =
          std::snprintf(line, sizeof line, "%.3f;%.3f;%.4f;%.4f;%.2f\r\n", 0.02 * (i + 1),
                        5 + (i % 97) * 0.131, 0.01 + (i % 13) * 0.003, 0.1 + (i % 31) * 0.01, (i % 7) * 0.1);
      text.append(line, n);
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  QTemporaryDir dir;
  ui::ScriptedInteraction answers;
  QString path;
};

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
    QCoreApplication::processEvents();
    form.Confirm();
    if (form.result() != QDialog::Accepted || GlobalTest->Count() != kCsvRows)
      state.SkipWithError("Edit file did not read the file");
  }
}

BENCHMARK(BM_CSV_SilentRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CSV_EditFileOk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
