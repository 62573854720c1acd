/*
 * Runs TFolderScan on temporary folders of real and crafted files and checks the tests, tiles, map
 * files and messages that come out. Files are read in a thread of the scan, while its results
 * reach the hooks as the test thread processes events, so a test has to pump the event loop until
 * Finished is called. Several tests use the hooks to interfere at a chosen moment, by starting
 * another scan or moving the folder away. The settings are shared through BrowserState, which the
 * base fixture saves and restores around each test.
 */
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
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>
#include "TestData.h"

namespace
{

const QString kReal = testData(u"/real/");

// Gives each test a scan with its own drawing and records what the hooks report. A test that
// replaces a hook has to keep up the recording itself if it relies on it.
class FolderScanFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    BrowserFixture::SetUp();
    // An empty IniFile brings the default settings, among them the file masks that the base
    // fixture's new state has not been given.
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
  // The order matters: the scan is stopped while the drawing it holds and the settings of the test
  // still exist.
  void TearDown() override
  {
    scan.BreakThreads();
    lcDeleteDrawing(dwg);
    BrowserFixture::TearDown();
  }
  bool run(bool reload, const QString &folder)
  {
    // Cleared before the start, or the end of an earlier run would stop the wait at once.
    finished = false;
    scan.StartThread(reload, folder);
    return waitForEnd();
  }
  bool waitForEnd()
  {
    // Gives up after 60 seconds and returns false, so a scan that never ends fails the test
    // instead of hanging it.
    QDeadlineTimer deadline(60000);
    while (!finished && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return finished;
  }
  // A failed ASSERT leaves only this helper, not the test that called it. The same holds for write
  // and writeContainer.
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
      // The same test is saved three times and only header text 100 differs, so the archive holds
      // three entries from one real file.
      test.SetHeaderText(100, QString::fromLatin1(name));
      ASSERT_TRUE(TDaneSondowaniaInOut::SaveToXML(root->addChild(TDaneSondowaniaInOut::RootName), &test));
    }
    QByteArray zip;
    ASSERT_TRUE(testzip::makeArchive(TDaneSondowaniaInOut::MultiEntryName, doc.saveToData(), zip));
    write(path, zip);
  }
  // Counts over the tiles, not the tests: a test without a tile is not seen here.
  int readErrors() const
  {
    int n = 0;
    for (const TTile &tile : scan.Tiles())
      n += tile.Test->Test->ReadingError ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the scan is gone before the folder is removed.
  QTemporaryDir dir;
  TFolderScan scan;
  int dwg = 0;
  bool finished = false;
  bool complete = false;
  int zooms = 0;
  // Starts at a value other than 0, so that the selection of tile 0 can be told from no selection
  // at all.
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
  // EXPECT is used because an ASSERT cannot stand in a lambda that returns a value.
  const auto file = [&](const char *name, const QByteArray &text) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return dir.filePath(name);
  };
  // These two lines count towards the length: the first file has 6 lines and is a report, the
  // second has only 4 and is not.
  const QByteArray head = "#GEFID= 1, 1, 0\n#REPORTCODE= GEF-DISS-Report, 1, 0, 0\n";
  EXPECT_TRUE(IsGefDissipationReport(file("d.gef", head + "#A\n#B\n#EOH=\n1 2\n")));
  EXPECT_FALSE(IsGefDissipationReport(file("short.gef", head + "#A\n#EOH=\n"))) << "4 lines";
  // Long enough with 5 lines, but the report code keyword and the dissipation code stand on
  // different lines.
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
  // Six lines with both codes on one of them, so this is a dissipation report and must not become
  // a test.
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
  // The names are collected only to make a failure readable. The six are data.gef, imbro.GEF,
  // bro.XML and the three from the container.
  ASSERT_EQ(scan.Tests().size(), 6u) << "three single files and the container's three; no report: "
                                     << names.join(' ').toStdString();
  EXPECT_EQ(scan.Tiles().size(), 6u);
  // Only the single files count here; the container's tests get tiles but, as checked below, no
  // map entities.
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
  // Switching the filter works on the tests already loaded, so it must not ask for the files to be
  // read again.
  EXPECT_FALSE(BrowserState().ReloadNeeded);
}

TEST_F(FolderScanFixture, ARefreshWithoutReloadingOpensNoFile)
{
  copy("gef/cpt.gef", dir.filePath("a.gef"));
  copy("gef/cpt_voids.gef", dir.filePath("b.gef"));
  ASSERT_TRUE(run(true, dir.path()));
  ASSERT_EQ(scan.Tiles().size(), 2u);
  // The list holds shared pointers, so the comparison after the refresh demands the very same test
  // objects, not just equal ones.
  const std::vector<TBrowserTestPtr> before = scan.Tests();
  ASSERT_TRUE(QDir(dir.path()).removeRecursively()) << "nothing left to open";
  // The changed size shows that the pictures were drawn anew: their width has to be 250 although
  // no test was reloaded.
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
  // With 300 files the first scan still has work left when its first tile arrives.
  for (int i = 0; i < 300; ++i)
    copy("gef/cpt.gef", dir.filePath(QString("t%1.gef").arg(i)));
  copy("gef/cpt_voids.gef", other.filePath("only.gef"));
  bool switched = false;
  scan.Hooks.TileAdded = [&](int) {
    // The new scan's tiles call this hook too; without the check each of them would start yet
    // another scan.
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
    // Only the first tile triggers the move, so at least one test is loaded and the rest of the
    // folder disappears under the running scan.
    if (tile == 0)
      QDir().rename(dir.path(), gone);
  };
  // A lost folder still ends the scan through Finished; the loss itself is told by FolderLost and
  // the message.
  ASSERT_TRUE(run(true, dir.path()));
  EXPECT_TRUE(scan.FolderLost());
  EXPECT_GE(scan.Tests().size(), 1u);
  EXPECT_LT(scan.Tests().size(), 300u);
  ASSERT_FALSE(shownTexts().isEmpty());
  EXPECT_TRUE(shownTexts().back().startsWith("The folder ")) << shownTexts().back().toStdString();
  // The temporary folder object knows only the old path, so the renamed folder has to be removed
  // by hand.
  QDir(gone).removeRecursively();
}

// A GEF of two columns with the given column lines and #LASTSCAN, and three data lines.
QByteArray smallGef(const QByteArray &columns, int lastScan = 3)
{
  // The default of 3 agrees with the three data lines, so the row count is wrong only where a test
  // passes another number.
  return "#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n" + columns + "#LASTSCAN= " + QByteArray::number(lastScan) +
         "\r\n#EOH=\r\n0.1 1.0\r\n0.2 1.1\r\n0.3 1.2\r\n";
}

// Nothing waits for the user while a folder is read: every file gets its tile, and a file the
// readers had something to say about keeps it for its tooltip.
TEST_F(FolderScanFixture, EachReadersFailureIsATileThatKeepsItsReasonAndNothingIsShown)
{
  const QByteArray length = "#COLUMNINFO= 1, m, Sondeerlengte, 1\r\n";
  const QByteArray qc = "#COLUMNINFO= 2, MPa, Conusweerstand, 2\r\n";
  const QByteArray fs = "#COLUMNINFO= 3, MPa, Plaatselijke wrijving, 3\r\n";
  // Each file fails for one reason of its own: short.gef declares 2519 rows over 3, nolength.gef
  // has no column of quantity 1, and nocolumns.gef describes no column.
  const struct {
    const char *file;
    QByteArray content;
    const char *reason; // a part of what the tile keeps
  } cases[] = {
      {"unknown.xml", "<?xml version=\"1.0\"?>\n<LogProject version=\"1.0.0.0\"><Logs>\n", "unknown or invalid"},
      {"short.gef", smallGef(length + qc, 2519), "#LASTSCAN declares 2519 rows; the file holds 3."},
      {"nolength.gef", smallGef(qc + fs), "Penetration length is not detected in file"},
      {"nocolumns.gef", smallGef(""), "Missing info about columns in file."},
      {"stray.txt", "just some notes\r\nof a field day\r\n", "No tests in file"},
      {"m_empty.xcpd", "", "m_empty.xcpd"},
  };
  for (const auto &c : cases)
    write(dir.filePath(c.file), c.content);
  ASSERT_TRUE(run(true, dir.path()));
  // The reasons must sit in ReadMessage only; a text shown to the user would mean that the scan
  // had stopped to wait.
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(" | ").toStdString();
  QStringList listed;
  for (const TTile &tile : scan.Tiles())
    listed << QFileInfo(tile.Test->Test->FileName).fileName() + ": " + tile.Test->ReadMessage;
  ASSERT_EQ(scan.Tiles().size(), std::size(cases)) << listed.join(" | ").toStdString();
  for (const auto &c : cases) {
    // Looked up by name, so the test does not depend on the order of the tiles.
    const auto tile = std::find_if(scan.Tiles().begin(), scan.Tiles().end(), [&](const TTile &t) {
      return t.Test->Test->FileName.endsWith(QString::fromLatin1(c.file));
    });
    ASSERT_NE(tile, scan.Tiles().end()) << c.file;
    EXPECT_TRUE(tile->Test->ReadMessage.contains(QString::fromLatin1(c.reason)))
        << c.file << ": " << tile->Test->ReadMessage.toStdString();
  }
}

// A message box of a scan runs the event loop, and the user may pick another folder meanwhile:
// nothing of the first scan reaches the second one's list, and only the second one ends.
TEST_F(FolderScanFixture, AScanReplacedWhileItsMessageIsUpLeavesOnlyTheNewFolder)
{
  class PickingFolder : public ui::ScriptedInteraction
  {
  public:
    std::function<void()> OnMessage;
    ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override
    {
      // exchange empties the hook before the old function runs, so the folder is picked during the
      // first message only, even if another message comes up from within.
      if (OnMessage)
        std::exchange(OnMessage, nullptr)();
      return ScriptedInteraction::message(kind, text, buttons);
    }
  } user;
  // Declared after user, so the scripted answers are in force only while user exists.
  ui::ScopedInteraction scope(&user);
  QTemporaryDir other;
  copy("gef/cpt_voids.gef", other.filePath("only.gef"));
  write(dir.filePath("m_empty.xcpd"), "");
  for (int i = 0; i < 30; ++i)
    copy("gef/cpt.gef", dir.filePath(QString("t%1.gef").arg(i)));
  const QString gone = dir.path() + "-gone";
  int finishes = 0;
  // Replaces the fixture's hook in order to count the ends, and still sets the flags that the
  // fixture keeps.
  scan.Hooks.Finished = [&](bool complete) {
    ++finishes;
    finished = true;
    this->complete = complete;
  };
  bool moved = false;
  // Moving the folder away on the first tile makes the scan show its message, and that message is
  // where the other folder is picked.
  scan.Hooks.TileAdded = [&](int) {
    if (!std::exchange(moved, true))
      QDir().rename(dir.path(), gone);
  };
  bool replaced = false;
  user.OnMessage = [&] {
    replaced = true;
    scan.StartThread(true, other.path());
  };
  scan.StartThread(true, dir.path());
  QDeadlineTimer deadline(60000);
  // Waits for the replacement as well as for the scan to stop; the second condition alone could be
  // met before any message was shown.
  while (!(replaced && !scan.Running()) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(replaced) << "a message was shown during the scan";
  // Gives results left over from the first scan many chances to arrive before the lists are
  // checked.
  for (int i = 0; i < 100; ++i)
    scan.DeliverPending();
  QDir(gone).removeRecursively();
  ASSERT_EQ(scan.Tests().size(), 1u);
  EXPECT_TRUE(scan.Tests()[0]->Test->FileName.endsWith("only.gef"));
  ASSERT_EQ(scan.Tiles().size(), 1u);
  EXPECT_EQ(scan.CPTFiles.Count(), 1);
  EXPECT_EQ(finishes, 1) << "the replaced scan's end is not reported";
  EXPECT_TRUE(complete);
}

// Picking another folder while a file of the scan is still being read.
TEST_F(FolderScanFixture, AScanReplacedWhileAFileIsReadLeavesOnlyTheNewFolder)
{
  QTemporaryDir other;
  copy("gef/cpt_voids.gef", other.filePath("only.gef"));
  copy("gef/cpt.gef", dir.filePath("slow.gef"));
  copy("gef/cpt.gef", dir.filePath("next.gef"));
  // Atomic because the reading thread sets it while the test thread polls it.
  std::atomic<bool> reading{false};
  scan.BeforeReading = [&](const QString &file) {
    // Files of the second folder pass straight through; held here, they would wait for an
    // interruption that nobody asks for.
    if (!file.startsWith(dir.path()))
      return;
    reading = true;
    // Held until the scan is asked to stop: the file is read once another scan was picked.
    while (!QThread::currentThread()->isInterruptionRequested())
      QThread::yieldCurrentThread();
  };
  finished = false;
  scan.StartThread(true, dir.path());
  QDeadlineTimer deadline(60000);
  // No events are processed in this loop, so nothing of the first scan can be delivered before the
  // second one starts.
  while (!reading && !deadline.hasExpired())
    QThread::yieldCurrentThread();
  ASSERT_TRUE(reading);
  ASSERT_TRUE(run(true, other.path()));
  // One more round of events lets a late result of the first scan show itself.
  QCoreApplication::processEvents();
  ASSERT_EQ(scan.Tests().size(), 1u);
  EXPECT_TRUE(scan.Tests()[0]->Test->FileName.endsWith("only.gef"));
  EXPECT_EQ(scan.Tiles().size(), 1u);
  EXPECT_EQ(scan.CPTFiles.Count(), 1);
}

// An unreadable file gives an empty array, which can never equal a SHA-256 hash of 32 bytes.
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
  // Opening a FIFO for reading blocks until someone writes to it, so a scan that opened this one
  // would never end.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("x.gef")).constData(), 0600), 0);
  // A folder and a link to itself, both named like a GEF file: the names fit the mask, but neither
  // is a regular file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("y.gef"));
  ASSERT_TRUE(QFile::link(dir.filePath("loop.gef"), dir.filePath("loop.gef")));
  {
    QFile big(dir.filePath("big.gef"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(2) << 30)); // sparse: no disk is used
  }
  std::map<QString, QByteArray> before;
  // QDir::Files without QDir::System leaves out the FIFO, so computing the checksums does not
  // block on it. Files at or above the size cap are left out too.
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
    // Only the 20 copied files have names starting with "g", so the empty and the junk files
    // cannot be counted as good.
    if (name.startsWith("g") && !t->Test->ReadingError)
      ++good;
  }
  EXPECT_EQ(good, 20);
  EXPECT_TRUE(bigListed) << "too large to read: listed as unreadable";
  // The scan may only read: the files hashed before must still have the same content.
  for (const auto &[name, sum] : before)
    EXPECT_EQ(checksum(dir.filePath(name)), sum) << name.toStdString();
  // For the big file only the size is compared, which spares hashing 2 GiB.
  EXPECT_EQ(QFileInfo(dir.filePath("big.gef")).size(), qint64(2) << 30);
}

} // namespace

// The browser's own archive of a folder is read back by its scan as one tile per archived test.
TEST_F(FolderScanFixture, AnArchiveOfAFolderGivesOneTilePerTest)
{
  // The tests are saved outside the scanned folder, so the archive is the only thing the scan
  // finds.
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
  // Header text 100 tells the two tests apart, and the order of the archive has to be kept.
  EXPECT_EQ(names, QStringList({"A", "B"}));
  EXPECT_EQ(readErrors(), 0);
}
