#pragma once
// Filling the tile list from a folder. A worker thread lists the folder in the file system's
// order, takes the files of the scanned formats and loads each test. Its results reach the GUI
// thread as queued calls, a few milliseconds of work per turn of the event loop, and join the
// scan's list in order with their map symbol and their tile, drawn there from the settings taken
// when the scan started while the worker reads the files after them. The worker never waits for the GUI thread, so stopping it is asking and
// joining; a scan number drops what a stopped scan still had on its way.
#include "BrowserTests.h"
#include "Thumbnails.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TScanWorker;

// The largest file a scan opens: a bigger one is listed as unreadable without being read.
constexpr qint64 MaxScannedFileSize = qint64(1) << 30;

// Case-insensitive "*" and "?" masks.
bool MatchesFileMask(const QString &fileName, const QStringList &masks);
// A GEF file with more than 4 lines one of which holds "REPORTCODE" and "GEF-DISS-REPORT".
bool IsGefDissipationReport(const QString &fileName);

// What the window does with a scan's steps; unset ones are skipped.
struct TScanHooks {
  std::function<void()> ClearMap;          // the map's new drawing, before a scan starts
  std::function<void()> ScanStarted;       // hide the previous and next buttons
  std::function<void(int tile)> TileAdded; // the tile at that index joined the list
  std::function<void()> TilesCleared;
  std::function<void()> ZoomMap;               // a scan that ran to its end
  std::function<void(int tile)> SelectTile;    // the first tile once a scan ended, -1 for none
  std::function<void(bool complete)> Finished; // after the above
};

// The scan's list, the map's list and the tiles, and the one worker thread.
class TFolderScan
{
public:
  TFolderScan();
  ~TFolderScan();
  TFolderScan(const TFolderScan &) = delete;
  TFolderScan &operator=(const TFolderScan &) = delete;

  TScanHooks Hooks;
  TCPTFiles CPTFiles;

  // Stops a running scan, then starts one of the folder: with reload the folder's files are read
  // anew, without it the loaded tests are drawn again. Nothing in database mode.
  void StartThread(bool reload, const QString &folder);
  // Asks the worker to stop after its current file and waits for it; true.
  bool BreakThreads();
  bool Running() const;

  // The tile list again from the scan's list, through the filter: "Apply filter" and "Enable
  // filters". Every test of the scan's list, those of multi-test files too.
  void TworzWykresy();
  // Empties the tile list.
  void ClearChartsData();

  // One file into the lists without a scan: loaded, put on the map and given a tile (through the
  // filter). None when the file does not exist.
  TBrowserTestPtr AppendTestToList(const QString &fileName);
  // Reads a listed single-file test from its file again and draws its tile anew in place; false
  // when it is not listed.
  bool ReloadTest(const TBrowserTestPtr &test);
  // The listed test of that file name, the letter case left aside; none when not listed.
  TBrowserTestPtr FindLoadedTest(const QString &fileName) const;
  // Reported when a tile was drawn again in place.
  std::function<void(int tile)> TileReplaced;

  const std::vector<TBrowserTestPtr> &Tests() const { return m_tests; }
  const std::vector<TTile> &Tiles() const { return m_tiles; }
  int ScanNumber() const { return m_scan; }
  // Set once the folder went away during the scan.
  bool FolderLost() const { return m_folderLost; }

  // Drains what the worker has handed over; the event loop calls it, tests may too.
  void DeliverPending();

  // Called on the worker thread before each file is read, with its name: tests hold a scan
  // there to replace it while one of its files is being read.
  std::function<void(const QString &fileName)> BeforeReading;

private:
  friend class TScanWorker;
  struct TResult;
  void post(std::unique_ptr<TResult> result);
  void deliver(TResult &result);
  void scheduleDelivery();

  std::vector<TBrowserTestPtr> m_tests;
  std::vector<TTile> m_tiles;
  std::unique_ptr<TScanWorker> m_worker;
  std::unique_ptr<TThumbnailRenderer> m_renderer; // the running scan's thumbnails
  // Lives on the GUI thread; the events the worker posts to it run the deliveries there.
  std::unique_ptr<QObject> m_receiver;
  int m_scan = 0;
  bool m_folderLost = false;
  struct TQueue;
  std::shared_ptr<TQueue> m_queue;
};
