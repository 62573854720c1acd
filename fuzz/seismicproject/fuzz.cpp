// Any bytes as a project's "Contents.xml": loading answers one of its codes, every comparison and
// depth row points at a record that was read, and a loaded project saves and reads back.
#include "../FuzzCheck.h"
#include "PelorCompression.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "SCFile.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  // Questions raised while loading or saving are answered by this script instead of a person. It
  // is static, so one script and its scope serve the whole run.
  static ui::ScriptedInteraction said;
  static ui::ScopedInteraction scope{&said};
  // One folder serves the whole run, and each input overwrites the same f.seismic in it.
  static QTemporaryDir dir;
  auto zip = TPelorCompression::CreateArchive(wat7z);
  zip->AddStream(QStringLiteral("Contents.xml"),
                 QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  // This entry gives contents that name Data\0.dat some samples to load.
  zip->AddStream(QStringLiteral("Data\\0.dat"), QByteArray(64, '\x01'));
  zip->Compress(0);
  const QString path = dir.filePath(QStringLiteral("f.seismic"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(zip->CompressedStream());
  }
  // The analyses hold plain pointers into these records, so the records are declared first and
  // destroyed last.
  std::vector<std::unique_ptr<TSCData>> records;
  TSCAnalyses analyses;
  TSCFile file(records, analyses);
  const std::int32_t result = file.LoadFromFile(path);
  fuzzcheck::check(result >= -4 && result <= 1, "a known result");
  // A null pointer passes, since a comparison or row may have an empty side. Other pointers must
  // belong to a record in the list.
  const auto known = [&](const TSCData *r) {
    return !r || std::any_of(records.begin(), records.end(), [&](const auto &x) { return x.get() == r; });
  };
  for (int i = 0; i < analyses.Count(); ++i)
    fuzzcheck::check(known(analyses.GetAnalysis(i)->Data1()) && known(analyses.GetAnalysis(i)->Data2()),
                     "comparisons point at records read");
  for (const TSCAnalysisViewRow &row : analyses.AnalysesView)
    for (const TSCData *r : row.Data)
      fuzzcheck::check(known(r), "rows point at records read");
  for (const auto &r : records)
    fuzzcheck::check(r->Count() <= r->Data.size() && r->Data.size() <= SCMaxSamples, "samples are capped");
  // Only result 0 goes on to the round trip. The reload may answer 0 or 1, but must give the same
  // number of records.
  if (result == 0) {
    fuzzcheck::check(file.SaveToFile(path), "a loaded project saves");
    std::vector<std::unique_ptr<TSCData>> again;
    TSCAnalyses againAnalyses;
    fuzzcheck::check(TSCFile(again, againAnalyses).LoadFromFile(path) >= 0, "a saved project reads back");
    fuzzcheck::check(again.size() == records.size(), "the same records read back");
  }
  return 0;
}
