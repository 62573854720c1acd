// A record file through the built-in plug-in (the plug-in reads it, writes the file-data document, the
// program parses it into a block) beside the yardstick: the record reader alone plus filling the same
// two columns of a block directly. 65,536 samples of a .geo file.
//
// ManagerLoadFloor is the least any load through a text answer must do, without the document's markup:
// the reader, the two columns as lines of numbers passed as UTF-16 and read back, and the file's text as
// the block's lines (which the block holds and the yardstick leaves out).
#include "../PairedTiming.h"
#include "MDFile.h"
#include "MDManager.h"
#include "SCData.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

QString writeGeo(const QTemporaryDir &dir, int samples)
{
  QByteArray t =
      "' bench\r\n\r\n[LOCATION] \"B\"\r\n[DATE] 12/19/2026\r\n[TIME] 10:30:15\r\n[Depth ft] 10\r\n"
      "[Type] Horizontal\r\n[PreTrigger] 0\r\n[SampleLength] " +
      QByteArray::number(samples) + "\r\n";
  for (int i = 0; i < samples; ++i)
    t += QByteArray::number(std::sin(i * 0.01) * 1000, 'g', 17) + "\t0\t0\r\n";
  const QString path = dir.filePath(QStringLiteral("bench.geo"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(t);
  return path;
}

// The reader and two columns filled straight from it.
void readDirectly(const QString &path)
{
  TSCData record;
  record.LoadFile(path, nullptr);
  TMDObjectsBlock block;
  block.SetValuesCount(record.Count());
  TMDObject *time = block.CreateNewObject(mdoNative);
  TMDObject *amplitude = block.CreateNewObject(mdoNative);
  time->Data.resize(size_t(record.Count()));
  for (int i = 0; i < record.Count(); ++i)
    time->Data[size_t(i)] = i * record.Interval();
  amplitude->Data.assign(record.Data.begin(), record.Data.begin() + record.Count());
  benchmark::DoNotOptimize(amplitude->Data.data());
}

std::vector<double> readLines(const QString &text)
{
  const QByteArray bytes = text.toUtf8();
  std::vector<double> values;
  const char *p = bytes.constData();
  const char *end = p + bytes.size();
  while (p < end) {
    const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    if (!eol)
      eol = end;
    values.push_back(MDStrToFloat(QByteArrayView(p, eol - p)));
    p = eol + 1;
  }
  return values;
}

void ManagerLoadFileGeo(benchmark::State &state)
{
  QTemporaryDir dir;
  QTemporaryDir user;
  qputenv("XDG_DATA_HOME", user.path().toLocal8Bit());
  QTemporaryDir program;
  QFile::copy(QStringLiteral(SEISMIC_ANALYSES_PLUGIN),
              program.filePath(QStringLiteral("SeismicAnalyses.so")));
  TPelorUnitsList mains;
  LoadManagerLibraries(program.path(), &mains);
  const QString path = writeGeo(dir, int(state.range(0)));
  benchpair::run(
      state,
      [&] {
        std::unique_ptr<TMDObjectsBlock> block(MDManagers()->LoadFile(path));
        if (!block || block->ValuesCount() != state.range(0))
          state.SkipWithError("the plug-in gave no block of the file's samples");
        benchmark::DoNotOptimize(block.get());
      },
      [&] { readDirectly(path); });
  delete MDManagers();
  MDManagers() = nullptr;
}
BENCHMARK(ManagerLoadFileGeo)->Arg(65536)->UseManualTime()->Unit(benchmark::kMillisecond);

void ManagerLoadFloor(benchmark::State &state)
{
  QTemporaryDir dir;
  const QString path = writeGeo(dir, int(state.range(0)));
  benchpair::run(
      state,
      [&] {
        TSCData record;
        record.LoadFile(path, nullptr);
        std::vector<double> times(size_t(record.Count()));
        for (int i = 0; i < record.Count(); ++i)
          times[size_t(i)] = i * record.Interval();
        const QString timeText = QString::fromLatin1(MDFloatLines(times.data(), times.size()));
        const QString amplitudeText =
            QString::fromLatin1(MDFloatLines(record.Data.data(), size_t(record.Count())));
        TMDObjectsBlock block;
        block.SetValuesCount(record.Count());
        block.CreateNewObject(mdoNative)->Data = readLines(timeText);
        block.CreateNewObject(mdoNative)->Data = readLines(amplitudeText);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        block.Lines = std::make_unique<QStringList>(MDTextLines(file.readAll()));
        benchmark::DoNotOptimize(block.Lines.get());
      },
      [&] { readDirectly(path); });
}
BENCHMARK(ManagerLoadFloor)->Arg(65536)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
