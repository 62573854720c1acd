// Joining rig files against copying their readings into one test without the join's rules, and
// writing an archive of a folder's tests against building the same document and zipping it with
// bare libarchive; each pair timed in the same iterations.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "JoinFiles.h"
#include "PairedTiming.h"
#include "TestArchives.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Each join takes in 20 * 50,000 = 1,000,000 readings; each archive holds 200 * 2,000 = 400,000.
constexpr int kJoinFiles = 20;
constexpr int kReadings = 50000;
constexpr int kArchivedTests = 200;
constexpr int kArchivedReadings = 2000;

// GlobalCFG is left pointing at a member of this object, so the object has to outlive whatever
// reads that global.
struct Settings {
  Settings()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    TDaneSondowaniaInOut::SetSettings(&cfg);
    ui::setCurrent(&user);
  }
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
};

Settings &settings()
{
  // Built at the first call and kept until the process ends, so the benchmarks can run in either
  // order and share one configuration.
  static Settings s;
  return s;
}

// A test of channels 1, 2 and 3 at 0.02 m from the depth given.
std::unique_ptr<TDaneSondowania> makeTest(double first, int readings)
{
  auto t = std::make_unique<TDaneSondowania>();
  t->SetCount(readings);
  for (int c = 1; c <= 3; ++c)
    t->NewChannel(c);
  // In a test from 0 m, index 100 lies at 2.00 m and its channel 2 holds 2 * 1.5 + 100 * 0.001 =
  // 3.1.
  for (int i = 0; i < readings; ++i) {
    t->Glebokosc()->SetValue(i, first + i * 0.02);
    for (int c = 1; c <= 3; ++c)
      t->GetChannel(c)->SetValue(i, c * 1.5 + i * 0.001);
  }
  return t;
}

// The readings of every file after the first one appended as they stand.
std::unique_ptr<TDaneSondowania> copyAll(const TCPTTest &test)
{
  auto joined = std::make_unique<TDaneSondowania>();
  std::vector<std::vector<double>> columns(4);
  for (int k = 0; k < test.Files.Count(); ++k) {
    const TDaneSondowania &f = *test.Files.Get(k)->aDane;
    for (int c = 0; c <= 3; ++c) {
      const std::vector<double> &values = (c == 0 ? f.Glebokosc() : f.GetChannel(c))->Values();
      // Element 0 is left out of every column alike, depths included, so depths and channels stay
      // aligned.
      columns[size_t(c)].insert(columns[size_t(c)].end(), values.begin() + 1, values.end());
    }
  }
  // Taken before the depths are moved out, since a moved-from vector no longer tells its length.
  const int count = int(columns[0].size());
  joined->Glebokosc()->SetValues(std::move(columns[0]));
  for (int c = 1; c <= 3; ++c)
    joined->NewChannel(c, std::move(columns[size_t(c)]));
  joined->SetCount(count);
  return joined;
}

void BM_JoinAgainstCopying(benchmark::State &state)
{
  settings();
  TJoinFiles join;
  join.FileType = ffNL2;
  TCPTTest &test = *join.Tests.AddTest(QStringLiteral("S1"));
  // File k starts at k * 1,000 m: file 0 runs from 0 to 999.98 m and file 1 starts at 1,000 m, so
  // the files follow one another at the reading step without overlap.
  for (int k = 0; k < kJoinFiles; ++k)
    test.Files.Add(std::make_unique<TCPTFile>(QStringLiteral("f%1.001").arg(k)))->aDane =
        makeTest(k * kReadings * 0.02, kReadings);
  int joinedCount = 0;
  // With no prepare step, each iteration joins the same loaded files again. The copy is freed
  // inside its own lambda, so the yardstick's time includes releasing it.
  benchpair::run(
      state, [&] { joinedCount = join.Join(test)->Count(); },
      [&] { benchmark::DoNotOptimize(copyAll(test)->Count()); });
  state.counters["readings"] = joinedCount;
}
BENCHMARK(BM_JoinAgainstCopying)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The write callback for libarchive; client is the QByteArray given to archive_write_open.
// Returning the full length reports the whole block as taken.
la_ssize_t append(archive *, void *client, const void *buffer, size_t length)
{
  static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
  return la_ssize_t(length);
}

QByteArray zipBare(const QByteArray &document)
{
  QByteArray out;
  archive *a = archive_write_new();
  archive_write_set_format_zip(a);
  // These options address the zip writer by name, so the format has to be set first.
  archive_write_set_options(a, "zip:compression=deflate,zip:compression-level=3");
  // Keeps libarchive from padding the last block, so the bytes end where the zip ends.
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &out, nullptr, append, nullptr);
  archive_entry *e = archive_entry_new();
  archive_entry_set_pathname(e, "CPDData");
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  archive_entry_set_size(e, document.size());
  archive_write_header(a, e);
  archive_write_data(a, document.constData(), size_t(document.size()));
  archive_write_finish_entry(a);
  archive_entry_free(e);
  // Closing sends the zip's central directory and any buffered bytes through append, so out is
  // complete only after this.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

void BM_ArchiveAgainstBareZip(benchmark::State &state)
{
  settings();
  QTemporaryDir dir;
  TTestArchives archives;
  for (int i = 0; i < kArchivedTests; ++i) {
    auto test = makeTest(0, kArchivedReadings);
    test->FileName = dir.filePath(QStringLiteral("t%1.xcpd").arg(i));
    test->SetHeaderText(100, QStringLiteral("T%1").arg(i));
    // Items gets a plain pointer, read before the move below empties test; it stays valid because
    // the move hands over ownership without relocating the object.
    archives.Items.push_back({test.get(), nullptr, {}, true});
    archives.TestList.push_back(std::move(test));
  }
  const QString ours = dir.filePath("ours.xcpdx"), bare = dir.filePath("bare.xcpdx");
  benchpair::run(
      state, [&] { archives.Save(ours); },
      [&] {
        xml::Document doc;
        xml::Element *root = doc.createRoot(QStringLiteral("PENTARACPDFileList"));
        int id = 0;
        for (const auto &test : archives.TestList) {
          xml::Element *item = root->addChild(QStringLiteral("CPDDataFile"));
          TDaneSondowaniaInOut::SaveToXML(item, test.get());
          item->setAttribute(QStringLiteral("OriginalFileName"), test->FileName);
          item->setAttribute(QStringLiteral("ID"), QString::number(++id));
          item->setAttribute(QStringLiteral("TestName"), test->HeaderText(100));
        }
        // Zipping in memory and writing the file are both timed, as is the close when file goes
        // out of scope.
        QFile file(bare);
        file.open(QIODevice::WriteOnly);
        file.write(zipBare(doc.saveToData(true)));
      });
  state.counters["bytes"] = double(QFile(ours).size());
}
BENCHMARK(BM_ArchiveAgainstBareZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
