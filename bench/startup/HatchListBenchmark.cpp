// The hatch list as start-up builds it from the hatch library (the definitions and 128 pattern
// pictures looked up by name), against reading and decoding the same pictures by their known
// paths. Looking a name up must not cost a listing of the library's resources each time, and a
// picture is decoded when it is first shown, so the list should take well under the yardstick.
#include "HatchList.h"
#include "ResourceLibrary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

#include "../PairedTiming.h"

namespace
{

const QString kLibrary = QStringLiteral("BrevandCommon.dll");

// The pictures read straight from their resource paths and decoded: what the list must do at least.
int decodePictures(const QString &folder)
{
  int decoded = 0;
  for (int id = 1; id <= 128; ++id) {
    QFile file(folder + QStringLiteral("/HATCH_ID%1").arg(id));
    if (file.open(QIODevice::ReadOnly) && !QImage::fromData(file.readAll(), "PNG").isNull())
      ++decoded;
  }
  return decoded;
}

void BM_HatchListFromLibrary(benchmark::State &state)
{
  if (!reslib::load(kLibrary)) {
    state.SkipWithError("hatch library not found");
    return;
  }
  const QString folder = QStringLiteral(":/") + reslib::stem(kLibrary);
  int hatches = 0;
  benchpair::run(
      state,
      [&] {
        TCPTHatchList list(kLibrary);
        hatches = list.Count();
      },
      [&] { benchmark::DoNotOptimize(decodePictures(folder)); });
  state.counters["hatches"] = hatches;
}
BENCHMARK(BM_HatchListFromLibrary)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
