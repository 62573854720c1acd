/*
 * Runs the plug-in as a host would: copied into a temporary folder, scanned, then asked to
 * describe itself and to load a record. Each test builds its own Program, which replaces the
 * global manager list and clears it again at the end. The second test follows one generated record
 * from its text through LoadFile to the computed columns, the kept lines and the header section.
 */
#include "MDFile.h"
#include "MDManager.h"
#include "RecordFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// The plug-in alone in a program folder, scanned as the program scans it.
struct Program {
  QTemporaryDir folder;
  QTemporaryDir user;
  TPelorUnitsList mains;
  Program()
  {
    // Set before the scan, so that per-user data is looked up in a temporary folder and not in the
    // account that runs the tests.
    qputenv("XDG_DATA_HOME", user.path().toLocal8Bit());
    QFile::copy(QStringLiteral(SEISMIC_ANALYSES_PLUGIN),
                folder.filePath(QStringLiteral("SeismicAnalyses.so")));
    delete MDManagers();
    MDManagers() = nullptr;
    LoadManagerLibraries(folder.path(), &mains);
  }
  // The body runs before the members are destroyed, so the managers go while mains and both
  // folders still exist.
  ~Program()
  {
    delete MDManagers();
    MDManagers() = nullptr;
  }
};

TMDObject *byName(TMDObjectsBlock &block, const char *name)
{
  // A null result stays null through the cast, so callers test it before use.
  return static_cast<TMDObject *>(block.NamedItem(QLatin1String(name), true));
}

} // namespace

TEST(SeismicAnalyses, ScanGivesTheManagerWithItsFiltersAndDescriptions)
{
  Program program;
  ASSERT_EQ(MDManagers()->Count(), 1) << MDManagers()->LoadErrors.join(u'\n').toStdString();
  TMDManager *m = MDManagers()->Manager(0);
  EXPECT_EQ(m->Name(), QStringLiteral("Seismic analyses"));
  ASSERT_EQ(m->Filter.Count(), 3);
  EXPECT_EQ(m->Filter.Data(2).Name, QStringLiteral("Gregg Files (*.geo)"));
  QStringList names;
  for (int i = 0; i < m->Count(); ++i)
    names << m->Info(i)->Name();
  EXPECT_EQ(names, (QStringList{"Time", "Amplitude", "Travel path", "Zero-mean amplitude", "Time in ms"}));
  EXPECT_TRUE(m->Info(2)->CalcMethod.Assigned());
  EXPECT_TRUE(m->Info(3)->CalcMethod.Assigned());
  EXPECT_EQ(m->Info(3)->ParentsList, std::vector<int32_t>{-32});
  EXPECT_EQ(m->Info(4)->ObjectType, mdoFormula);
  EXPECT_NE(m->Units().GetName(QStringLiteral("Speed")), nullptr);
  EXPECT_TRUE(m->SupportsFile(QStringLiteral("a.GRU")));
  EXPECT_FALSE(m->SupportsFile(QStringLiteral("a.txt")));
}

TEST(SeismicAnalyses, GeoRecordBecomesABlockOfMeasuredAndComputedColumns)
{
  Program program;
  ASSERT_EQ(MDManagers()->Count(), 1);
  QTemporaryDir dir;
  recordfiles::GeoFile g;
  g.depthTag = "Depth ft";
  g.depth = "10";
  g.type = "Horizontal";
  g.preTrigger = "0";
  // The offset of 7 gives the samples a mean that the Zero-mean column has to remove.
  for (int i = 0; i < 1000; ++i)
    g.samples << std::sin(i * 0.05) * 100 + 7;
  const QString path =
      recordfiles::write(QDir(dir.path()), QStringLiteral("rec.geo"), recordfiles::geoText(g));

  // Declared after program, so the block is destroyed before the managers that loaded it.
  std::unique_ptr<TMDObjectsBlock> block(MDManagers()->LoadFile(path));
  ASSERT_TRUE(block);
  ASSERT_EQ(block->ValuesCount(), 1000);
  TMDObject *travel = byName(*block, "Travel path");
  TMDObject *zero = byName(*block, "Zero-mean amplitude");
  TMDObject *ms = byName(*block, "Time in ms");
  ASSERT_TRUE(travel && zero && ms);
  for (TMDObject *o : {travel, zero, ms})
    o->Activate();
  ASSERT_EQ(travel->ValuesCount(), 1000);
  for (double v : travel->Data)
    ASSERT_NEAR(v, 2.891980, 5e-7);
  ASSERT_EQ(zero->ValuesCount(), 1000);
  double sum = 0, absolute = 0;
  for (double v : zero->Data) {
    sum += v;
    absolute += std::fabs(v);
  }
  // Rounding leaves a small remainder, so the sum is judged against the total of the magnitudes
  // instead of against exact zero.
  EXPECT_LE(std::fabs(sum), 1e-9 * absolute);
  ASSERT_EQ(ms->ValuesCount(), 1000);
  EXPECT_NEAR(ms->Data[10], 0.5, 1e-12);

  ASSERT_TRUE(block->Lines);
  // Nine lines stand before the samples: the comment, the blank line and 8 - 2 + 1 = 7 tags.
  EXPECT_EQ(block->Lines->size(), 9 + 1000);
  EXPECT_EQ(block->Lines->at(5), QStringLiteral("[Depth ft] 10"));
  ASSERT_TRUE(block->Sections);
  ASSERT_EQ(block->Sections->size(), 1u);
  const TMDFile_InfoSection &header = *(*block->Sections)[0];
  EXPECT_EQ(header.Name, QStringLiteral("Header"));
  // The tags stand on lines 2 to 8, after the comment and a blank line.
  EXPECT_EQ(header.IndexStart, 2);
  EXPECT_EQ(header.IndexEnd, 8);
  EXPECT_EQ(header.Count(), 7);
  const int i = header.OriginalNameIndex(QStringLiteral("Depth ft"));
  // Checked before the conversion to size_t, which would turn a negative index into a huge one.
  ASSERT_GE(i, 0);
  EXPECT_EQ(header.Data[size_t(i)].InterpretedName, QStringLiteral("Depth"));
  EXPECT_EQ(header.Data[size_t(i)].Value, QStringLiteral("10"));
}
