#pragma once
// The records the user works with, loaded, analysed and filtered by two pools of worker threads.
// Loads run at normal priority: the user waits for them. Analyses and default filters can keep
// every processor busy for minutes, so they run on workers at the lowest priority, where they
// yield to every other thread and the program stays responsive. On Linux a thread cannot raise
// its priority again without a privilege users lack, hence two pools rather than one that
// switches.
// Jobs (one per record and operation) wait in their pool's queue; a running job alone touches its
// record. Finished jobs wait in a further queue that the main thread drains: the record list, the
// comparisons and every notification are only ever touched there, so windows need no lock.
#include "SCAnalyses.h"
#include "SCData.h"
#include "SCRecordFiles.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

enum TSCOperation : std::uint8_t {
  scoNone,
  scoLoad,
  scoAnalyze,
  scoDefaultFilters,
  scoFilter,
  scoRegisterAnalysis
};

struct TSCManagerReloadInfo {
  TSCAnalysisType AnalysisType = scaFull;
  double MaxTime = std::numeric_limits<double>::quiet_NaN(); // seconds; NaN: whole records
  double MaxFreq = std::numeric_limits<double>::quiet_NaN(); // Hz; NaN: 1,000,000
  bool CorrectFilesOnly = false;
};

// One item of the selection window: the load string and the header it read (may be null).
struct TSCLoadItem {
  QString LoadString;
  const TSCDataHeader *Header = nullptr;
};

class TSCManager;

// With a record: that record's job ended (null for a record that failed to load). With the
// manager: the operation is over.
using TSCNotifyEvent = std::function<void(TSCData *record, TSCManager *manager)>;
using TSCFilterChecker = std::function<bool(const TSCData *record)>;

// A record's place in the record menus, as a tree the window turns into its menus.
struct TSCMenuItem {
  QString Caption;
  TSCData *Record = nullptr; // record items only
  bool Separator = false;
  bool Enabled = true;
  bool Callback = false; // the window hooks its handler to the item
  std::vector<TSCMenuItem> Items;
};

class TSCManager : public QObject
{
public:
  explicit TSCManager(int workers = 0); // 0: one per processor
  ~TSCManager() override;

  std::function<void(const QString &operationName, int max, int currentIndex)> OnProgress;

  TSCOperation Operation() const { return FOperation; }
  int Count() const { return int(Data.size()); }
  TSCData *GetData(int index) const;
  // The record list, sorted by CompareRecords; the project file reads into it while no operation runs.
  std::vector<std::unique_ptr<TSCData>> &Records() { return Data; }
  const TSCManagerReloadInfo &ReloadInfo() const { return FReloadInfo; }
  TSCAnalyses Analyses;

  // Stops every job and waits for it, then frees every record; no notification follows.
  void Clear();
  // Ends the operation now as its last job would; records not reached keep their state.
  void Cancel();
  // Runs the finished jobs' bookkeeping; a timer of the event loop calls it while an operation
  // runs, and so may a caller that waits.
  void ProcessFinished();
  // Waits on the calling (main) thread until the operation is over, running the bookkeeping.
  void WaitForOperation();

  // The number of jobs started. An S .aci file gives two records, axis X and axis Y.
  int LoadFiles(const QList<TSCLoadItem> &items, bool singleFile, TSCNotifyEvent afterLoad,
                const TSCManagerReloadInfo &reloadInfo);
  int Analyze(TSCNotifyEvent afterAnalyze);
  int SetDefaultFilter(TSCFilterChecker checker, const TSCFilters &filter, TSCNotifyEvent afterFilter);

  // The record menus: "By Depth", "By Wave Type" (S with Left, Right, Other; P; Other) and every
  // record after a separator.
  void PrepareMenu(TSCMenuItem &menu, double coefficient, const QString &shortcut) const;

  // The thumbnail strip: width x (Count x 96 + 4) pixels over a four-corner gradient, a tile per
  // record; redrawing one record's tile leaves the others.
  QImage Thumbnails;
  void RefreshThumbnails(int width);
  void RefreshThumbnails(const TSCData *record);

  // The thumbnail strip's hit test: the record row under a point, -1 between rows or beside them.
  static int GetThumbnailIndex(QPoint point);
  TSCData *GetThumbnailData(QPoint point) const;

  // The workers of each pool; the idle pool starts with the first analysis or default filter.
  int Workers() const { return m_workerCount; }
  // A window that waits for a record moves its job to the head of the queue; false when the
  // record has no job waiting (it runs already, or it is done).
  bool RunNext(const TSCData *record);
  // Jobs queued or running.
  int PendingJobs();

protected:
  struct Job {
    TSCOperation Operation = scoNone;
    TSCData *Record = nullptr;
    // The record a load job makes on its worker, until the main thread takes it.
    std::unique_ptr<TSCData> Loading;
    QString LoadString;
    TSCACISData Axis = scACI_None; // of the record a load job makes
    TSCAnalysisType AnalysisType = scaFull;
    double Max = 0.0;
    bool Loaded = false;
  };

  // The work of one job, on the worker that took it. A class that overrides it clears the manager
  // in its own destructor, so that no job runs into a half-destroyed object.
  virtual void Run(Job &job);

private:
  struct Pool {
    std::vector<std::thread> threads;
    std::deque<std::unique_ptr<Job>> jobs;
    std::condition_variable work; // jobs queued, or the pools are closing
  };

  void Start(std::vector<std::unique_ptr<Job>> jobs, TSCOperation operation, TSCNotifyEvent after);
  void StartWorkers(Pool &pool, bool idle);
  void WorkerLoop(Pool &pool, bool idle);
  void Finish(std::unique_ptr<Job> job);
  void EndOperation();
  // Lets the running jobs end and takes the queued ones (and the finished ones not yet taken, when
  // asked) away from their records; the number of queued jobs taken.
  int dropJobs(bool finishedToo);

  TSCOperation FOperation = scoNone;
  TSCManagerReloadInfo FReloadInfo;
  TSCNotifyEvent AfterThreads;
  int ThreadsStarted = 0;
  int m_generation = 0; // tells a notification of an operation that was cleared meanwhile
  int ThreadsFinished = 0;
  std::vector<std::unique_ptr<TSCData>> Data;
  QStringList FileLines;
  // The item index of FileLines when they are a .gru file's, made by the first load job that
  // needs it rather than by the main thread before the jobs start.
  struct ItemIndexOnce {
    std::once_flag made;
    std::unique_ptr<TGRUItemIndex> index;
  };
  std::unique_ptr<ItemIndexOnce> FileItems;
  // Frees the records of the last Clear: no job runs into them any more, and freeing 10^5 of them
  // would hold the window (closing it clears the manager) for a quarter of a second.
  std::thread m_release;

  int m_workerCount = 1;
  std::mutex m_mutex;
  std::condition_variable m_finished; // a job finished, or none runs any more
  Pool m_normal;                      // loads
  Pool m_idle;                        // analyses and default filters
  std::deque<std::unique_ptr<Job>> m_done;
  int m_running = 0; // in both pools
  bool m_closing = false;
  std::atomic<bool> m_stop{false};
  // Drains the finished jobs on the main thread while an operation runs: the workers themselves
  // touch nothing but the queues, so Qt's event machinery never runs on them.
  QTimer m_drain;
};

// A record's samples as 16-bit mono sound.
struct TSCSound {
  QList<qint16> Samples;
  int SampleRate = 0; // samples per second
};
inline constexpr int SCSoundMaxSamples = 500001;
// A sampling interval that is no positive number gives no sound rate: such a record cannot play.
bool CanPlaySound(const TSCData &record, bool filteredData);
// False when the record cannot play.
bool MakeSound(const TSCData &record, bool filteredData, TSCSound &sound);
