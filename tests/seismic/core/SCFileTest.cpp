/*
 * Checks that a whole project, meaning records, filters, comparisons and views, survives being
 * saved as a 7z archive and loaded again. The fixture builds four records and two comparisons, and
 * TSCFile works directly on the record list and analyses handed to it. Tests save, then either
 * look inside the archive or load into empty containers and compare them with the originals.
 * Messages to the user are caught by a scripted interaction. Listing the archive runs the external
 * 7zz program, which must be on the path.
 */
#include "SCFile.h"
#include "Charts.h"
#include "PelorCompression.h"
#include "RecordFiles.h"
#include "SCAnalyses.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using Records = std::vector<std::unique_ptr<TSCData>>;

// The list owns the record; the returned pointer is for the test's convenience. It stays valid
// while the vector grows, because only the unique_ptr moves and not the record.
TestRecord *addRecord(Records &records, double depth, TSCPolarization polarization, int samples)
{
  auto r = std::make_unique<TestRecord>();
  TestRecord *raw = r.get();
  r->SetDepth(depth);
  r->SetKind(scwtS, polarization);
  r->ACI_XY = scACI_X;
  r->SetInterval(0.0002);
  QList<double> d;
  // The depth enters the sine, so records at different depths get different samples and a mix-up
  // between them after loading would show.
  for (int i = 0; i < samples; ++i)
    d.append(std::sin(0.05 * i * (1 + depth)) + 0.3 * std::cos(0.9 * i));
  r->SetSamples(d);
  // A record without samples gets no spectrum either, so it stands for one that was described but
  // holds no data.
  if (samples > 0)
    r->PelorFFT();
  records.push_back(std::move(r));
  return raw;
}

QList<TSCData *> listOf(const Records &records)
{
  QList<TSCData *> list;
  for (const auto &r : records)
    list.append(r.get());
  return list;
}

// Asks 7zz for a technical listing, where each item has a line starting with "Path = ", seven
// characters long. The archive itself is listed the same way and is skipped by comparing with its
// own path. Sorting makes the result independent of the order in the archive.
QStringList archiveItems(const QString &path)
{
  QProcess p;
  p.start(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), path});
  p.waitForFinished(-1);
  QStringList items;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QStringLiteral("Path = ")) && line.mid(7).trimmed() != path)
      items << line.mid(7).trimmed();
  items.sort();
  return items;
}

// Reduces the analyses to the points of the first result series, so that two sets can be compared
// with ==. FillSeriesResult wants a second series too, but its points are not compared. Both
// factors are 1, so the values stay unscaled.
std::vector<std::pair<double, double>> profileOf(const TSCAnalyses &a)
{
  TChartSeries s(nullptr, nullptr), p(nullptr, nullptr);
  a.FillSeriesResult(&s, &p, 1.0, 1.0);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < s.Count(); ++i)
    points.emplace_back(s.X[std::size_t(i)], s.Y[std::size_t(i)]);
  return points;
}

class ProjectFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The order matters: records and filters are finished first, ReloadData then hands the list to
    // the analyses, and only after that are comparisons registered between its records. Record 1
    // is empty on purpose, so positions and stored samples do not line up one to one.
    a1 = addRecord(records, 1.0, scpLeft, 64);
    addRecord(records, 2.0, scpLeft, 0); // a record without samples
    a3 = addRecord(records, 3.0, scpRight, 64);
    addRecord(records, 4.0, scpLeft, 32);
    a1->Filters().Add(true, 100.0, 900.0, QStringLiteral("band"));
    a1->Filters().Run(a1);
    analyses.ReloadData(listOf(records));
    // View 0 shows a comparison and view 3 a plain speed. Views 1 and 2 are not set here, and view
    // 1 reads back as scavRepeat, so the gap has to survive the save as well.
    analyses.ViewSet(0, analyses.GetAnalysis(analyses.RegisterAnalysis(a1, a3, 212.5)));
    analyses.ViewSet(3, 330.0);
    analyses.RegisterAnalysis(a3, records[3].get(), 400.0);
  }

  QTemporaryDir dir;
  // Declared before the analyses, which point at these records, so that the records are destroyed
  // after them. The same holds for the interaction and the scope below that refers to it.
  Records records;
  TSCAnalyses analyses;
  TestRecord *a1 = nullptr, *a3 = nullptr;
  ui::ScriptedInteraction said;
  ui::ScopedInteraction scope{&said};
};

} // namespace

TEST_F(ProjectFile, NameGetsTheExtensionOnlyWhenItHasNone)
{
  TSCFile file(records, analyses);
  ASSERT_TRUE(file.SaveToFile(dir.filePath(QStringLiteral("work"))));
  EXPECT_EQ(file.FileName(), dir.filePath(QStringLiteral("work.seismic")));
  EXPECT_TRUE(QFile::exists(file.FileName()));
  // An extension of any kind is left alone, so .dat is not replaced or doubled.
  ASSERT_TRUE(file.SaveToFile(dir.filePath(QStringLiteral("x.dat"))));
  EXPECT_EQ(file.FileName(), dir.filePath(QStringLiteral("x.dat")));
  EXPECT_TRUE(QFile::exists(file.FileName()));
}

TEST_F(ProjectFile, ArchiveHoldsTheContentsAndTheSamplesOfRecordsThatHaveThem)
{
  TSCFile file(records, analyses);
  const QString path = dir.filePath(QStringLiteral("p.seismic"));
  ASSERT_TRUE(file.SaveToFile(path));
  // Items are numbered by the record's place in the list, not by a running count. Record 1 has no
  // samples, hence the jump from 0 to 2.
  EXPECT_EQ(archiveItems(path), QStringList({"Contents.xml", "Data\\0.dat", "Data\\0.spec", "Data\\2.dat",
                                             "Data\\2.spec", "Data\\3.dat", "Data\\3.spec"}));
  const auto zip = TPelorCompression::CreateDecompression(path, wat7z);
  const QByteArray contents = *zip->GetStream(QStringLiteral("Contents.xml"));
  EXPECT_TRUE(contents.startsWith("<SC_File>"));
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(contents));
  QStringList names;
  for (const xml::Element *c : doc.root()->allChildren())
    names << c->name();
  EXPECT_EQ(names, QStringList({"Main", "Data", "Analyses"}));
  EXPECT_EQ(doc.root()->findChild(u"Main")->findChild(u"Version")->text(), QStringLiteral("1"));
  EXPECT_EQ(doc.root()->findChild(u"Data")->attribute(u"Count"), QStringLiteral("4"));
}

TEST_F(ProjectFile, ReopeningRestoresRecordsFiltersComparisonsAndTheProfile)
{
  const QString path = dir.filePath(QStringLiteral("p.seismic"));
  // The temporary refers to the fixture's lists for the length of this statement, which is enough
  // because saving finishes before it is destroyed.
  TSCFile(records, analyses).SaveToFile(path);

  Records back;
  TSCAnalyses backAnalyses;
  TSCFile file(back, backAnalyses);
  QList<int> progress;
  file.OnProgress = [&](const QString &text, int max, int current) {
    EXPECT_EQ(text, QStringLiteral("Loading test: "));
    // The maximum is the last index and not the number of records: four records report 0 to 3
    // against 3.
    EXPECT_EQ(max, 3);
    progress << current;
  };
  ASSERT_EQ(file.LoadFromFile(path), 0);
  EXPECT_EQ(progress, QList<int>({0, 1, 2, 3}));
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0]->Data, a1->Data.mid(0, a1->Count())); // the samples in use
  EXPECT_EQ(back[0]->Filters().Count(), 1);
  // Sizes are asserted first, so the loop cannot read past the shorter list. The values come from
  // a fresh run of the filter on the loaded spectrum, hence a tolerance.
  ASSERT_EQ(back[0]->Filtered.size(), a1->Filtered.size());
  for (qsizetype i = 0; i < a1->Filtered.size(); ++i)
    EXPECT_NEAR(back[0]->Filtered[i], a1->Filtered[i], 1e-12) << i;
  EXPECT_NE(back[0]->Filtered, back[0]->Data); // rebuilt through the band, not copied
  EXPECT_EQ(back[1]->Count(), 0);
  EXPECT_TRUE(back[1]->Data.isEmpty());
  EXPECT_EQ(back[2]->Spectrum.size(), a3->Spectrum.size());

  ASSERT_EQ(backAnalyses.Count(), 2);
  // The comparisons must point at the newly loaded records. Matching them by position, 0 and 2,
  // shows that the empty record between them was counted.
  EXPECT_EQ(backAnalyses.GetAnalysis(0)->Data1(), back[0].get());
  EXPECT_EQ(backAnalyses.GetAnalysis(0)->Data2(), back[2].get());
  EXPECT_EQ(backAnalyses.GetAnalysis(1)->Speed(), 400.0);
  ASSERT_EQ(backAnalyses.ViewCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(backAnalyses.GetViewType(i), analyses.GetViewType(i)) << i;
  EXPECT_EQ(backAnalyses.GetViewType(1), scavRepeat);
  EXPECT_EQ(profileOf(backAnalyses), profileOf(analyses));
}

TEST_F(ProjectFile, MovedProjectFindsTheRecordFilesBesideIt)
{
  QDir(dir.path()).mkpath(QStringLiteral("site/records"));
  const QString record =
      recordfiles::write(QDir(dir.filePath(QStringLiteral("site/records"))), QStringLiteral("H1.aci"), "x");
  // The path is absolute when saved. After the folder is renamed it no longer exists, so loading
  // has to find records/H1.aci relative to where the project is now.
  a1->SetFileName(record);
  TSCFile(records, analyses).SaveToFile(dir.filePath(QStringLiteral("site/p.seismic")));
  ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("site"), QStringLiteral("moved")));

  Records back;
  TSCAnalyses backAnalyses;
  ASSERT_EQ(TSCFile(back, backAnalyses).LoadFromFile(dir.filePath(QStringLiteral("moved/p.seismic"))), 0);
  EXPECT_EQ(back[0]->FileName(), dir.filePath(QStringLiteral("moved/records/H1.aci")));
  // A record that had no file name must not come back with the project folder as its name.
  EXPECT_TRUE(back[1]->FileName().isEmpty());
}

TEST_F(ProjectFile, FilesThatAreNoProjectLeaveTheRecordsAsTheyWere)
{
  const QString good = dir.filePath(QStringLiteral("good.seismic"));
  TSCFile(records, analyses).SaveToFile(good);
  const auto zip = TPelorCompression::CreateDecompression(good, wat7z);
  const QByteArray contents = *zip->GetStream(QStringLiteral("Contents.xml"));

  // Packs the given items into a 7z file and returns its path. The file object closes when the
  // lambda returns, so the bytes are on disk before a case is loaded.
  const auto archive = [&](const QString &name, const std::vector<std::pair<QString, QByteArray>> &items) {
    auto out = TPelorCompression::CreateArchive(wat7z);
    for (const auto &[item, bytes] : items)
      out->AddStream(item, bytes);
    out->Compress(1);
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out->CompressedStream());
    return path;
  };
  QByteArray version2 = contents;
  version2.replace("<Version>1</Version>", "<Version>2</Version>");
  QByteArray rowLeftOut = contents;
  const qsizetype item = rowLeftOut.lastIndexOf("<Item");
  // Cuts the last Item element out of the text, up to and including its "/>", which is the 2
  // added. If it starts at 100 and "/>" is at 130, 32 bytes go. The XML remains well formed, but
  // one row is short.
  rowLeftOut.remove(item, rowLeftOut.indexOf("/>", item) + 2 - item);
  // One sample more than a record may hold, at 8 bytes a sample.
  const QByteArray huge(qsizetype(SCMaxSamples + 1) * 8, '\0');

  const QString notArchive = recordfiles::write(QDir(dir.path()), QStringLiteral("text.seismic"), "not 7z");
  // The results grow more specific: -1 when the archive can't be opened, -2 without the contents
  // item, -3 for another version, -4 for an item that is too long, and 1 when the contents load
  // with a row absent. The odd spelling contents.XML still gets as far as the version check, so
  // item names are found in any case.
  struct Case {
    const char *name;
    QString path;
    std::int32_t result;
  } cases[] = {
      {"no archive", notArchive, -1},
      {"missing file", dir.filePath(QStringLiteral("none.seismic")), -1},
      {"no contents", archive(QStringLiteral("a.seismic"), {{QStringLiteral("Data\\0.dat"), "12345678"}}),
       -2},
      {"version 2", archive(QStringLiteral("b.seismic"), {{QStringLiteral("contents.XML"), version2}}), -3},
      {"row left out", archive(QStringLiteral("c.seismic"), {{QStringLiteral("Contents.xml"), rowLeftOut}}),
       1},
      {"item too long",
       archive(QStringLiteral("d.seismic"),
               {{QStringLiteral("Contents.xml"), contents}, {QStringLiteral("Data\\0.dat"), huge}}),
       -4},
  };
  for (const Case &c : cases) {
    Records kept;
    addRecord(kept, 9.0, scpLeft, 8);
    TSCData *before = kept[0].get();
    TSCAnalyses keptAnalyses;
    EXPECT_EQ(TSCFile(kept, keptAnalyses).LoadFromFile(c.path), c.result) << c.name;
    // With -1, -2 and -3 the project is turned down before the list is touched, so the same record
    // object must still be there. For -4 and 1 the state of the list is not checked.
    if (c.result < 0 && c.result > -4) {
      ASSERT_EQ(kept.size(), 1u) << c.name;
      EXPECT_EQ(kept[0].get(), before) << c.name;
    }
  }
}

TEST_F(ProjectFile, FailedSaveSaysSoOnce)
{
  TSCFile file(records, analyses);
  QString error;
  // The folder does not exist, so the file can't be created. The caller gets false and a text, and
  // the user sees a single error message, not one for each step that failed.
  EXPECT_FALSE(file.SaveToFile(dir.filePath(QStringLiteral("missing/p.seismic")), &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_EQ(said.shown.size(), 1u);
  EXPECT_EQ(said.shown[0].kind, ui::MessageKind::Error);
}
