#include "FolderScan.h"
#include "BrowserFixture.h"
#include "CadApi.h"
#include "DaneSondowaniaInOut.h"
#include "IniFile.h"
#include "LcApi.h"
#include "TestArchives.h"
#include "TestFileLoader.h"
#include "XmlDom.h"
#include "XmlTestFileZip.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>
#include "TestData.h"

namespace
{

const QString kReal = testData(u"/real/");

class FolderScanFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    BrowserFixture::SetUp();
    ReadBrowserIni(IniFile(), BrowserState(), "/p/");
    dwg = lcCreateDrawing();
    scan.CPTFiles.hDwg = dwg;
    scan.CPTFiles.hBlockModel = CadGetBlockModel(dwg);
    scan.Hooks.Finished = [this](bool complete) {
      finished = true;
      this->complete = complete;
    };
    scan.Hooks.ZoomMap = [this] { ++zooms; };
    scan.Hooks.SelectTile = [this](int tile) { selected = tile; };
  }
  void TearDown() override
  {
    scan.BreakThreads();
    lcDeleteDrawing(dwg);
    BrowserFixture::TearDown();
  }
  bool run(bool reload, const QString &folder)
  {
    finished = false;
    scan.StartThread(reload, folder);
    return waitForEnd();
  }
  bool waitForEnd()
  {
    QDeadlineTimer deadline(60000);
    while (!finished && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return finished;
  }
  static void copy(const QString &from, const QString &to) { ASSERT_TRUE(QFile::copy(kReal + from, to)); }
  static void write(const QString &path, const QByteArray &data)
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // Three tests in one zipped container, the first of the real GEF files.
  void writeContainer(const QString &path)
  {
    TDaneSondowania test;
    QString folder;
    ASSERT_TRUE(LoadTestFile(test, ffNone, kReal + "gef/cpt.gef", false, folder, TLoadVariant::Browser));
    xml::Document doc;
    xml::Element *root = doc.createRoot("PENTARACPDFileList");
    for (const char *name : {"T1", "T2", "T3"}) {
      test.SetHeaderText(100, QString::fromLatin1(name));
      ASSERT_TRUE(TDaneSondowaniaInOut::SaveToXML(root->addChild(TDaneSondowaniaInOut::RootName), &test));
    }
    QByteArray zip;
    ASSERT_TRUE(testzip::makeArchive(TDaneSondowaniaInOut::MultiEntryName, doc.saveToData(), zip));
    write(path, zip);
  }
  int readErrors() const
  {
    int n = 0;
    for (const TTile &tile : scan.Tiles())
      n += tile.Test->Test->ReadingError ? 1 : 0;
    return n;
  }

  QTemporaryDir dir;
  TFolderScan scan;
  int dwg = 0;
  bool finished = false;
  bool complete = false;
  int zooms = 0;
  int selected = -2;
};

TEST(FileMasks, LetterCaseIsIgnoredAndWildcardsMatch)
{
  const std::tuple<const char *, const char *, bool> cases[] = {
      {"data.gef", "*.GEF", true}, {"A.XML", "*.xml", true},   {"a.gefx", "*.GEF", false},
      {"x.001", "*.0??", true},    {"x.0011", "*.0??", false}, {"gef", "*.GEF", false}};
  for (auto [name, mask, matches] : cases)
    EXPECT_EQ(MatchesFileMask(name, {mask}), matches) << name << " " << mask;
}

TEST(GefDissipationReports, BothCodesOnOneLineOfALongerFile)
{
  QTemporaryDir dir;
  const auto file = [&](const char *name, const QByteArray &text) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return dir.filePath(name);
  };
  const QByteArray head = "#GEFID= 1, 1, 0\n#REPORTCODE= GEF-DISS-Report, 1, 0, 0\n";
  EXPECT_TRUE(IsGefDissipationReport(file("d.gef", head + "#A\n#B\n#EOH=\n1 2\n")));
  EXPECT_FALSE(IsGefDissipationReport(file("short.gef", head + "#A\n#EOH=\n"))) << "4 lines";
  EXPECT_FALSE(IsGefDissipationReport(
      file("apart.gef", "#REPORTCODE= GEF-CPT-Report\n#X= GEF-DISS-REPORT\n#A\n#B\n#C\n")));
  EXPECT_FALSE(IsGefDissipationReport(dir.filePath("missing.gef")));
}

TEST_F(FolderScanFixture, RealFilesAndAContainerGiveTilesAndOnlySingleFilesGoOnTheMap)
{
  copy("gef/cpt.gef", dir.filePath("data.gef"));
  copy("gef/CPT000000063044_IMBRO_A.gef", dir.filePath("imbro.GEF"));
  copy("bro/example.xml", dir.filePath("bro.XML"));
  writeContainer(dir.filePath("three.xcpdx"));
  write(dir.filePath("diss.gef"),
        "#GEFID= 1, 1, 0\n#REPORTCODE= GEF-DISS-Report, 1, 0, 0\n#A\n#B\n#EOH=\n0 1\n");
  write(dir.filePath("notes.doc"), "not a test");

  ASSERT_TRUE(run(true, dir.path()));
  EXPECT_TRUE(complete);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(selected, 0);
  QStringList names;
  for (const TBrowserTestPtr &t : scan.Tests())
    names << QFileInfo(t->Test->FileName).fileName();
  ASSERT_EQ(scan.Tests().size(), 6u) << "three single files and the container's three; no report: "
                                     << names.join(' ').toStdString();
  EXPECT_EQ(scan.Tiles().size(), 6u);
  EXPECT_EQ(scan.CPTFiles.Count(), 3);
  EXPECT_EQ(readErrors(), 0);
  int fromContainer = 0;
  for (const TBrowserTestPtr &t : scan.Tests())
    if (t->FromMultiFile) {
      ++fromContainer;
      EXPECT_TRUE(t->EntitiesList.empty());
      EXPECT_EQ(t->Test->Source, cptMultiFile);
    }
  EXPECT_EQ(fromContainer, 3);
  for (const TTile &tile : scan.Tiles())
    EXPECT_FALSE(tile.Image.isNull());
}

// "Apply filter" and "Enable filters" used to redraw only the map's list, so the tiles of a
// container's tests vanished until the next scan.
TEST_F(FolderScanFixture, TheFilterRedrawsEveryTestOfTheScan)
{
  copy("gef/cpt.gef", dir.filePath("data.gef"));
  writeContainer(dir.filePath("three.xcpdx"));
  ASSERT_TRUE(run(true, dir.path()));
  ASSERT_EQ(scan.Tiles().size(), 4u);

  // The container's tests have all three coordinates, the GEF file's test lacks its level.
  for (const TBrowserTestPtr &t : scan.Tests())
    place(*t->Test, 1, 2, t->FromMultiFile ? 3 : NAN);
  BrowserState().CoordinateFilter.Enabled = true;
  scan.TworzWykresy();
  EXPECT_EQ(scan.Tiles().size(), 3u);
  for (const TTile &tile : scan.Tiles())
    EXPECT_TRUE(tile.Test->FromMultiFile);

  BrowserState().CoordinateFilter.Enabled = false;
  scan.TworzWykresy();
  EXPECT_EQ(scan.Tiles().size(), 4u);
  EXPECT_FALSE(BrowserState().ReloadNeeded);
}

TEST_F(FolderScanFixture, ARefreshWithoutReloadingOpensNoFile)
{
  copy("gef/cpt.gef", dir.filePath("a.gef"));
  copy("gef/cpt_voids.gef", dir.filePath("b.gef"));
  ASSERT_TRUE(run(true, dir.path()));
  ASSERT_EQ(scan.Tiles().size(), 2u);
  const std::vector<TBrowserTestPtr> before = scan.Tests();
  ASSERT_TRUE(QDir(dir.path()).removeRecursively()) << "nothing left to open";
  BrowserState().ViewSettings.ChSize = 3;
  ASSERT_TRUE(run(false, dir.path()));
  EXPECT_EQ(scan.Tests(), before);
  ASSERT_EQ(scan.Tiles().size(), 2u);
  EXPECT_EQ(scan.Tiles()[0].Test, before[0]);
  EXPECT_EQ(scan.Tiles()[0].Image.width(), 250);
  EXPECT_EQ(readErrors(), 0);
}

TEST_F(FolderScanFixture, AnotherFolderPickedMidScanStartsWithAnEmptyList)
{
  QTemporaryDir other;
  for (int i = 0; i < 300; ++i)
    copy("gef/cpt.gef", dir.filePath(QString("t%1.gef").arg(i)));
  copy("gef/cpt_voids.gef", other.filePath("only.gef"));
  bool switched = false;
  scan.Hooks.TileAdded = [&](int) {
    if (switched)
      return;
    switched = true;
    scan.StartThread(true, other.path());
  };
  finished = false;
  scan.StartThread(true, dir.path());
  ASSERT_TRUE(waitForEnd());
  ASSERT_TRUE(switched);
  ASSERT_EQ(scan.Tests().size(), 1u);
  EXPECT_TRUE(scan.Tests()[0]->Test->FileName.endsWith("only.gef"));
  EXPECT_EQ(scan.CPTFiles.Count(), 1);
  EXPECT_TRUE(complete);
  EXPECT_EQ(zooms, 1) << "the stopped scan does not zoom";
}

TEST_F(FolderScanFixture, AVanishingFolderEndsWithWhatWasLoadedAndAMessage)
{
  for (int i = 0; i < 300; ++i)
    copy("gef/cpt.gef", dir.filePath(QString("t%1.gef").arg(i)));
  // Moved away at once: removing its files one by one would take longer than the scan.
  const QString gone = dir.path() + "-gone";
  scan.Hooks.TileAdded = [&](int tile) {
    if (tile == 0)
      QDir().rename(dir.path(), gone);
  };
  ASSERT_TRUE(run(true, dir.path()));
  EXPECT_TRUE(scan.FolderLost());
  EXPECT_GE(scan.Tests().size(), 1u);
  EXPECT_LT(scan.Tests().size(), 300u);
  ASSERT_FALSE(shownTexts().isEmpty());
  EXPECT_TRUE(shownTexts().back().startsWith("The folder ")) << shownTexts().back().toStdString();
  QDir(gone).removeRecursively();
}

TEST_F(FolderScanFixture, ALoadersMessagesAreShownOnTheGuiThreadWithTheirTest)
{
  write(dir.filePath("bad.xcpd"), "<CPDDataFile><not closed");
  ASSERT_TRUE(run(true, dir.path()));
  ASSERT_EQ(scan.Tiles().size(), 1u);
  EXPECT_TRUE(scan.Tiles()[0].Test->Test->ReadingError);
  ASSERT_FALSE(shownTexts().isEmpty()) << "the worker's loader said something";
  EXPECT_TRUE(shownTexts().front().startsWith("File: ")) << shownTexts().front().toStdString();
}

QByteArray checksum(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return hash.result();
}

TEST_F(FolderScanFixture, AHostileFolderEndsAndOnlyRegularFilesUnderTheCapAreOpened)
{
  for (int i = 0; i < 9000; ++i)
    write(dir.filePath(QString("n%1.doc").arg(i)), "x");
  for (int i = 0; i < 20; ++i)
    copy("gef/cpt_voids.gef", dir.filePath(QString("g%1.gef").arg(i)));
  for (int i = 0; i < 5; ++i)
    write(dir.filePath(QString("empty%1.gef").arg(i)), "");
  write(dir.filePath("junk.gef"), QByteArray(5000, '\xff'));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("x.gef")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("y.gef"));
  ASSERT_TRUE(QFile::link(dir.filePath("loop.gef"), dir.filePath("loop.gef")));
  {
    QFile big(dir.filePath("big.gef"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(2) << 30)); // sparse: no disk is used
  }
  std::map<QString, QByteArray> before;
  for (const QFileInfo &info : QDir(dir.path()).entryInfoList({"*.gef"}, QDir::Files))
    if (info.size() < MaxScannedFileSize)
      before[info.fileName()] = checksum(info.filePath());

  ASSERT_TRUE(run(true, dir.path()));
  EXPECT_TRUE(complete);
  int good = 0;
  bool bigListed = false;
  for (const TBrowserTestPtr &t : scan.Tests()) {
    const QString name = QFileInfo(t->Test->FileName).fileName();
    EXPECT_NE(name, "x.gef");
    EXPECT_NE(name, "y.gef");
    EXPECT_NE(name, "loop.gef");
    if (name == "big.gef") {
      bigListed = true;
      EXPECT_TRUE(t->Test->ReadingError);
    }
    if (name.startsWith("g") && !t->Test->ReadingError)
      ++good;
  }
  EXPECT_EQ(good, 20);
  EXPECT_TRUE(bigListed) << "too large to read: listed as unreadable";
  for (const auto &[name, sum] : before)
    EXPECT_EQ(checksum(dir.filePath(name)), sum) << name.toStdString();
  EXPECT_EQ(QFileInfo(dir.filePath("big.gef")).size(), qint64(2) << 30);
}

} // namespace

// The browser's own archive of a folder is read back by its scan as one tile per archived test.
TEST_F(FolderScanFixture, AnArchiveOfAFolderGivesOneTilePerTest)
{
  QTemporaryDir source;
  for (const char *name : {"A", "B"}) {
    auto t = makeTest({1, 2, 3});
    t->SetHeaderText(100, QString::fromLatin1(name));
    ASSERT_TRUE(
        TDaneSondowaniaInOut::SaveToFile(source.filePath(QStringLiteral("%1.xcpd").arg(name)), t.get()));
  }
  TTestArchives archives;
  archives.SearchFolder(source.path());
  ASSERT_EQ(archives.Items.size(), 2u);
  for (TArchiveItem &item : archives.Items)
    item.Checked = true;
  ASSERT_TRUE(archives.Save(dir.filePath("group.xcpdx")));

  ASSERT_TRUE(run(true, dir.path()));
  ASSERT_EQ(scan.Tiles().size(), 2u);
  QStringList names;
  for (const TBrowserTestPtr &t : scan.Tests()) {
    EXPECT_TRUE(t->FromMultiFile);
    names << t->Test->HeaderText(100);
  }
  EXPECT_EQ(names, QStringList({"A", "B"}));
  EXPECT_EQ(readErrors(), 0);
}
