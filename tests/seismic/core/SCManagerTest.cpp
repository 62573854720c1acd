/*
 * Drives the record manager through loads, analyses, default filters, clears and cancels on small
 * files written to a temporary directory, and checks its sounds, thumbnails and menus on records
 * made in memory. Jobs run on worker threads, so a test starts an operation, waits for it with
 * WaitForOperation or the event loop, and reads records and notifications after that. One helper
 * collects the notifications, a manager subclass notes how each job's thread is scheduled, and a
 * record subclass blocks its own freeing. The global UniaxialMode is shared by all tests, so the
 * fixture resets it around each one.
 */
#include "SCManager.h"
#include "RecordFiles.h"
#include "SCRecordFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// A Gui application, as the other tests of this program make one: the tiles draw text.
QGuiApplication &app()
{
  // These are static because QGuiApplication keeps a reference to argc and uses argv for as long
  // as it lives, which is longer than this call.
  static int argc = 1;
  static char name[] = "test_seismic_core";
  static char *argv[] = {name, nullptr};
  // Qt allows one application object per process, so one made elsewhere is taken over. The object
  // made here is not deleted and serves all later tests.
  static QGuiApplication *instance =
      qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ?: new QGuiApplication(argc, argv);
  return *instance;
}

void expectColour(const QImage &image, QPoint at, const QColor &expected, const char *what)
{
  // Each channel may be off by 8 of 255, which leaves room for blending at the edges of a painted
  // area but still tells the pale tile colours apart.
  const QColor c = image.pixelColor(at);
  EXPECT_NEAR(c.red(), expected.red(), 8) << what;
  EXPECT_NEAR(c.green(), expected.green(), 8) << what;
  EXPECT_NEAR(c.blue(), expected.blue(), 8) << what;
}

// Gives n numbers with a blank after each, the last one included. They follow a fixed formula, so
// each run writes the same file. The step sets the main frequency: the sine turns by that many
// radians from sample to sample.
QByteArray samplesText(int n, double step = 0.37)
{
  QByteArray t;
  for (int i = 0; i < n; ++i)
    t += QByteArray::number(std::sin(step * i) + 0.2 * std::cos(1.7 * i), 'g', 12) + ' ';
  return t;
}

// Sorts the manager's notifications by their second argument: without a manager the call is for
// one job and its record is kept, with a manager it marks the end of the operation. The function
// from event() holds a pointer to this object, so the object must stay in place until the
// operation is over.
struct Calls {
  std::vector<TSCData *> records; // per job, null for a failed load
  int ends = 0;
  TSCNotifyEvent event()
  {
    return [this](TSCData *record, TSCManager *manager) {
      if (manager)
        ++ends;
      else
        records.push_back(record);
    };
  }
};

// NaN stands for no limit on time or frequency, so a test that wants a limit overwrites just that
// one field.
TSCManagerReloadInfo wholeRecords(TSCAnalysisType type = scaFull)
{
  TSCManagerReloadInfo info;
  info.AnalysisType = type;
  info.MaxTime = std::nan("");
  info.MaxFreq = std::nan("");
  return info;
}

class RecordManager : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The application must exist before a test draws a tile or waits in the event loop.
    app();
    UniaxialMode = false;
  }
  void TearDown() override { UniaxialMode = false; }

  // A selection window's item: the load string and the header it read.
  TSCLoadItem item(const QString &path)
  {
    // Each header sits in its own heap block because the returned item holds a bare pointer to it.
    // The vector may move its elements while it grows, yet the headers stay where they are until
    // the fixture ends.
    headers.push_back(std::make_unique<TSCDataHeader>());
    headers.back()->LoadFile(path, nullptr);
    return {path, headers.back().get()};
  }

  // Members are initialised in the order they are declared, so the directory must come before the
  // QDir that takes its path.
  QTemporaryDir tmp;
  QDir dir{tmp.path()};
  std::vector<std::unique_ptr<TSCDataHeader>> headers;
};

// Reads, from inside every job, how the worker running it is scheduled.
class PriorityProbe : public TSCManager
{
public:
  using TSCManager::TSCManager;
  ~PriorityProbe() override { Clear(); } // no job may run into the probe once it is gone

  // What one job found when it started, copied out so that the test can check it after the worker
  // has moved on.
  struct Seen {
    TSCOperation operation;
    int policy;
    int nice;
    pid_t thread;
    bool recordMadeBefore; // a load's record made before its job ran, by the main thread
  };
  std::vector<Seen> takeSeen()
  {
    // Hands over what has been collected and leaves the list empty, so each phase of a test sees
    // its own jobs and no earlier ones.
    std::lock_guard lock(mutex);
    return std::exchange(seen, {});
  }

protected:
  void Run(Job &job) override
  {
    // Read before the base class runs the job, so it shows the state the worker brought along. On
    // Linux the scheduling policy and the nice value belong to a thread: 0 means the calling
    // thread for the first call, and the second one is given the thread's own id.
    const Seen s{job.Operation, sched_getscheduler(0), getpriority(PRIO_PROCESS, id_t(gettid())), gettid(),
                 job.Loading != nullptr};
    {
      // The lock ends with this block. Held across the base call, it would make the workers run
      // their jobs one after another.
      std::lock_guard lock(mutex);
      seen.push_back(s);
    }
    TSCManager::Run(job);
  }

private:
  std::mutex mutex;
  std::vector<Seen> seen;
};

// Linux keeps a directory here for each live thread of the process, and it goes away when the
// thread has ended.
bool threadRuns(pid_t thread)
{
  return QDir(QStringLiteral("/proc/self/task/%1").arg(thread)).exists();
}

} // namespace

// Three files make four jobs because the S file is loaded once for each axis. The items are given
// in the order P3, S2, P1 and must come back by depth as 1, 2 (X), 2 (Y) and 3.
TEST_F(RecordManager, AnSFileLoadsAsTwoAxesAndTheRecordsComeSorted)
{
  TSCManager m(3);
  Calls calls;
  const QList<TSCLoadItem> items{
      item(recordfiles::writeAci(dir, QStringLiteral("H_P3N.aci"), "0.2 10 3 0 0", samplesText(64))),
      item(recordfiles::writeAci(dir, QStringLiteral("H_S2L.ACI"), "0.2 10 2 0 0", samplesText(96))),
      item(recordfiles::writeAci(dir, QStringLiteral("H_P1N.aci"), "0.2 10 1 0 0", samplesText(64))),
  };
  EXPECT_EQ(m.LoadFiles(items, false, calls.event(), wholeRecords()), 4);
  EXPECT_EQ(m.Operation(), scoLoad);
  m.WaitForOperation();
  EXPECT_EQ(m.Operation(), scoNone);
  EXPECT_EQ(calls.records.size(), 4u);
  EXPECT_EQ(calls.ends, 1);
  ASSERT_EQ(m.Count(), 4);
  EXPECT_EQ(m.GetData(0)->Depth(), 1.0);
  EXPECT_EQ(m.GetData(1)->ACI_XY, scACI_X);
  EXPECT_EQ(m.GetData(2)->ACI_XY, scACI_Y);
  // The S file holds 96 numbers in triplets, and each axis takes one number of a triplet: 96 / 3 =
  // 32 samples.
  EXPECT_EQ(m.GetData(1)->Data.size(), 32);
  EXPECT_EQ(m.GetData(3)->Depth(), 3.0);
  // Four records give three views here, as many as there are files.
  EXPECT_EQ(m.Analyses.ViewCount(), 3);
  // A record must not keep a link to the job that filled it once the operation is over.
  for (int i = 0; i < m.Count(); ++i)
    EXPECT_EQ(m.GetData(i)->Thread, nullptr);
}

TEST_F(RecordManager, AFailedFileIsReportedWithoutARecordAndTheEventLoopEndsTheLoad)
{
  TSCManager m;
  Calls calls;
  const QList<TSCLoadItem> items{
      item(recordfiles::writeAci(dir, QStringLiteral("H_P1N.aci"), "0.2 10 1 0 0", samplesText(8))),
      {dir.filePath(QStringLiteral("gone.aci")), nullptr},
  };
  ASSERT_EQ(m.LoadFiles(items, false, calls.event(), wholeRecords()), 2);
  // No call to WaitForOperation here: the operation has to end through events handled on this
  // thread, as in a running window. WaitForMoreEvents sleeps until one arrives, so the loop does
  // not spin.
  while (m.Operation() != scoNone)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(m.Count(), 1);
  ASSERT_EQ(calls.records.size(), 2u);
  // The missing file still gets its notification, with a null record, so a caller that counts them
  // reaches the number LoadFiles returned, although the manager holds one record.
  EXPECT_EQ(std::count(calls.records.begin(), calls.records.end(), nullptr), 1);
  EXPECT_EQ(calls.ends, 1);

  // No files at all still ends the operation.
  EXPECT_EQ(m.LoadFiles({}, false, calls.event(), wholeRecords()), 0);
  m.WaitForOperation();
  EXPECT_EQ(calls.ends, 2);
  EXPECT_EQ(m.Count(), 0);
}

// The limit becomes a count by dividing by the sampling interval: 0.1 s / 0.0002 s = 500 samples.
// A limit of 1 s would be 5000 samples, more than the 1000 in the file, so all stay. With an
// interval of zero or below there is no usable count, and the record must stay whole instead of
// coming out empty.
TEST_F(RecordManager, MaxTimeCutsRecordsOnlyWhenTheIntervalGivesACount)
{
  struct Case {
    const char *name;
    QByteArray firstLine;
    double maxTime;
    int count;
  } cases[] = {
      {"0.1 s at 0.2 ms", "0.2 10 1 0 0", 0.1, 500},
      {"longer than the record", "0.2 10 1 0 0", 1.0, 1000},
      {"whole records", "0.2 10 1 0 0", std::nan(""), 1000},
      {"no interval", "0 10 1 0 0", 0.1, 1000},
      {"negative interval", "-0.2 10 1 0 0", 0.1, 1000},
  };
  UniaxialMode = true; // one value a sample
  for (const Case &c : cases) {
    // Each case gets a fresh manager, and it writes its file under the same name as the case
    // before.
    TSCManager m(2);
    TSCManagerReloadInfo info = wholeRecords();
    info.MaxTime = c.maxTime;
    const QString path =
        recordfiles::writeAci(dir, QStringLiteral("H_P1N.aci"), c.firstLine, samplesText(1000));
    m.LoadFiles({{path, nullptr}}, false, nullptr, info);
    m.WaitForOperation();
    ASSERT_EQ(m.Count(), 1) << c.name;
    EXPECT_EQ(m.GetData(0)->Count(), c.count) << c.name;
  }
}

TEST_F(RecordManager, AntiAliasAnalysisStopsAtTheRecordsFilter)
{
  UniaxialMode = true;
  TSCManager m;
  // The interval of 0.05 ms means 20 kHz sampling, and the file's filter is 2.5 kHz. The sine at
  // 2.1 radians a sample lies near 6.7 kHz and the cosine at 1.7 near 5.4 kHz, both above the
  // filter, so the upper bins would hold clear values if the analysis did not stop there.
  const QString path =
      recordfiles::writeAci(dir, QStringLiteral("H_P1N.aci"), "0.05 2.5 1 0 0", samplesText(256, 2.1));
  m.LoadFiles({{path, nullptr}}, false, nullptr, wholeRecords(scaFilter));
  m.WaitForOperation();
  ASSERT_EQ(m.Count(), 1);
  Calls calls;
  EXPECT_EQ(m.Analyze(calls.event()), 1);
  m.WaitForOperation();
  EXPECT_EQ(calls.ends, 1);
  const TSCData *r = m.GetData(0);
  ASSERT_EQ(r->Spectrum.size(), 129); // 20 kHz sampling: bins of 78.125 Hz
  int nonZeroBelow = 0;
  for (qsizetype k = 0; k < r->Spectrum.size(); ++k) {
    // Bin 32 lies exactly at 2500 Hz and may keep its value; from bin 33 on, at 2578.125 Hz, both
    // parts must be exactly zero.
    const double f = k * 78.125;
    const bool zero = r->Spectrum[k].a == 0.0 && r->Spectrum[k].b == 0.0;
    if (f > 2500.0)
      EXPECT_TRUE(zero) << k;
    else
      nonZeroBelow += zero ? 0 : 1;
  }
  // Of the 33 bins from 0 to 32 more than 20 must hold something, so a spectrum that is zero
  // throughout does not pass.
  EXPECT_GT(nonZeroBelow, 20);
}

TEST_F(RecordManager, DefaultFiltersGoToTheRecordsTheCheckerAccepts)
{
  TSCManager m(2);
  const QList<TSCLoadItem> items{
      {recordfiles::writeAci(dir, QStringLiteral("H_P1N.aci"), "0.2 10 1 0 0", samplesText(64)), nullptr},
      {recordfiles::writeAci(dir, QStringLiteral("H_P2N.aci"), "0.2 10 2 0 0", samplesText(64)), nullptr},
  };
  // The records are loaded without filters of their own and analysed first, so a filter found
  // later can come from SetDefaultFilter alone.
  m.LoadFiles(items, false, nullptr, wholeRecords(scaFFT));
  m.WaitForOperation();
  m.Analyze(nullptr);
  m.WaitForOperation();
  TSCFilters band;
  band.Add(true, 100.0, 600.0, QString());
  Calls calls;
  // The checker accepts the record at depth 2, so one job is counted and one record notified. The
  // record at depth 1 must be left as it was.
  EXPECT_EQ(m.SetDefaultFilter([](const TSCData *r) { return r->Depth() == 2.0; }, band, calls.event()), 1);
  m.WaitForOperation();
  EXPECT_EQ(calls.records, std::vector<TSCData *>{m.GetData(1)});
  EXPECT_EQ(m.GetData(1)->Filters().Count(), 1);
  // Filtering keeps the length: one filtered sample for each sample that counts.
  EXPECT_EQ(m.GetData(1)->Filtered.size(), m.GetData(1)->Count());
  EXPECT_EQ(m.GetData(0)->Filters().Count(), 0);
}

TEST_F(RecordManager, ClearAndCancelDuringWork)
{
  QList<TSCLoadItem> items;
  // Forty files of 2048 samples for two workers make it likely that jobs are still waiting or
  // running when Clear and Cancel are called.
  for (int i = 0; i < 40; ++i)
    items.append({recordfiles::writeAci(dir, QStringLiteral("H_P%1N.aci").arg(i + 1), "0.05 10 1 0 0",
                                        samplesText(2048)),
                  nullptr});
  TSCManager m(2);
  Calls calls;
  m.LoadFiles(items, false, calls.event(), wholeRecords());
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.PendingJobs(), 0);
  EXPECT_EQ(m.Operation(), scoNone);
  // Events already queued for this thread get their chance to run here, so a late notification
  // would show up in the next check.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls.ends, 0); // no notification follows a Clear

  m.LoadFiles(items, false, nullptr, wholeRecords());
  m.WaitForOperation();
  ASSERT_EQ(m.Count(), 40);
  EXPECT_EQ(m.Analyze(calls.event()), 40);
  // Unlike Clear, Cancel keeps the records and still reports the end of the operation, once. How
  // many jobs got their own notification depends on how far the workers came, so there is just an
  // upper bound for that.
  m.Cancel();
  EXPECT_EQ(m.Operation(), scoNone);
  EXPECT_EQ(m.PendingJobs(), 0);
  EXPECT_EQ(calls.ends, 1);
  EXPECT_LE(calls.records.size(), 40u);
  for (int i = 0; i < m.Count(); ++i)
    EXPECT_EQ(m.GetData(i)->Thread, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls.ends, 1);

  // A window waiting for the last record gets it next.
  Calls order;
  // With a single worker the jobs finish one at a time, so the order of the notifications is the
  // order in which the jobs ran.
  TSCManager one(1);
  one.LoadFiles(items, false, nullptr, wholeRecords());
  one.WaitForOperation();
  one.Analyze(order.event());
  TSCData *last = one.GetData(39);
  ASSERT_TRUE(one.RunNext(last));
  one.WaitForOperation();
  // The jobs finished or running by then come first, in their order; the last record comes next,
  // ahead of every job still waiting.
  ASSERT_EQ(order.records.size(), 40u);
  const auto at = std::find(order.records.begin(), order.records.end(), last) - order.records.begin();
  // With the last record at place 2, places 0 and 1 hold records 0 and 1, place 2 holds record 39,
  // and place 3 holds record 2, up to place 39 with record 38.
  for (qsizetype i = 0; i < 40; ++i)
    EXPECT_EQ(order.records[std::size_t(i)], one.GetData(int(i < at ? i : i == at ? 39 : i - 1))) << i;
  EXPECT_FALSE(one.RunNext(last)); // done
  EXPECT_FALSE(one.RunNext(nullptr));

  // Clears while an analysis is under way, so the manager has to let go of records that its
  // workers may be using.
  m.Analyze(nullptr);
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Analyses.ViewCount(), 0);
}

// A record whose freeing waits until the test opens the gate, when it is the one holding it.
class HeldRecord : public TestRecord
{
public:
  // Shared by the test and its records. The count is atomic because the records may be freed on
  // another thread while the test reads it without the mutex.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> freed{0};
  };
  HeldRecord(Gate &gate, bool holds) : m_gate(gate), m_holds(holds) {}
  ~HeldRecord() override
  {
    if (m_holds) {
      std::unique_lock lock(m_gate.mutex);
      // Bounded, so that records freed by the caller of Clear fail the test instead of hanging it.
      m_gate.opened.wait_for(lock, std::chrono::seconds(5), [this] { return m_gate.open; });
    }
    // Counted after the wait, so a record that is held does not count as freed while the gate is
    // closed.
    ++m_gate.freed;
  }

private:
  Gate &m_gate;
  bool m_holds;
};

TEST_F(RecordManager, ClearIsBackBeforeTheRecordsAreFreedAndTheNextClearEndsTheFreeing)
{
  // Declared outside the inner block because the records refer to it: it has to outlive the
  // manager and whatever freeing is still running.
  HeldRecord::Gate gate;
  {
    TSCManager m(2);
    // Record 0 alone waits at the gate. The count of 0 checked below relies on the freeing
    // starting with it, so that it holds up the 999 others behind it.
    for (int i = 0; i < 1000; ++i)
      m.Records().push_back(std::make_unique<HeldRecord>(gate, i == 0));
    m.Clear();
    // The records are out of the manager, but not freed by the thread that cleared it.
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(gate.freed.load(), 0);
    {
      // The flag is set under the mutex so that the waiting thread cannot test it, miss the change
      // and go to sleep after the notification has passed.
      std::lock_guard lock(gate.mutex);
      gate.open = true;
    }
    gate.opened.notify_all();
    // This record does not wait, so the second Clear cannot block on it; what that call has to
    // wait for is the freeing begun by the first.
    m.Records().push_back(std::make_unique<HeldRecord>(gate, false));
    m.Clear();
    // All of the first Clear's records are gone; the one record of this Clear may be too.
    EXPECT_GE(gate.freed.load(), 1000);
    // The manager's end waits for the last freeing: nothing outlives it.
  }
  EXPECT_EQ(gate.freed.load(), 1001);
}

TEST_F(RecordManager, LoadsRunAtNormalPriorityAnalysesAndDefaultFiltersAtIdle)
{
  // The loads are compared with this thread's own nice value and not with 0, so the test also
  // holds when it is started with a lower priority.
  const int ownNice = getpriority(PRIO_PROCESS, id_t(gettid()));
  QList<TSCLoadItem> items;
  for (int i = 0; i < 6; ++i)
    items.append({recordfiles::writeAci(dir, QStringLiteral("H_P%1N.aci").arg(i + 1), "0.2 10 1 0 0",
                                        samplesText(128)),
                  nullptr});
  // Gathers the thread ids of all phases and lives outside the block, since they are looked up
  // again after the manager is gone.
  std::set<pid_t> workers;
  {
    PriorityProbe m(3);
    const auto expectLoadsAtNormal = [&](const char *when) {
      const auto seen = m.takeSeen();
      ASSERT_EQ(seen.size(), 6u) << when;
      for (const auto &s : seen) {
        workers.insert(s.thread);
        EXPECT_EQ(s.operation, scoLoad) << when;
        EXPECT_NE(s.policy, SCHED_IDLE) << when;
        EXPECT_EQ(s.nice, ownNice) << when;
        // 10^5 records made before the jobs start would hold the window that long.
        EXPECT_FALSE(s.recordMadeBefore) << when;
      }
    };
    const auto expectIdle = [&](TSCOperation operation, std::size_t jobs) {
      const auto seen = m.takeSeen();
      ASSERT_EQ(seen.size(), jobs) << operation;
      for (const auto &s : seen) {
        workers.insert(s.thread);
        EXPECT_EQ(s.operation, operation);
        // Either sign of low priority will do: the idle policy or the weakest nice value, 19.
        EXPECT_TRUE(s.policy == SCHED_IDLE || s.nice == 19)
            << operation << ": " << s.policy << ", " << s.nice;
      }
    };

    m.LoadFiles(items, false, nullptr, wholeRecords(scaFFT));
    m.WaitForOperation();
    expectLoadsAtNormal("first load");
    ASSERT_EQ(m.Count(), 6);
    m.Analyze(nullptr);
    m.WaitForOperation();
    expectIdle(scoAnalyze, 6);
    TSCFilters band;
    band.Add(true, 100.0, 600.0, QString());
    // Without a checker the filters go to all six records.
    m.SetDefaultFilter(nullptr, band, nullptr);
    m.WaitForOperation();
    expectIdle(scoDefaultFilters, 6);
    EXPECT_EQ(m.GetData(5)->Filtered.size(), m.GetData(5)->Count());
    // The workers that analysed cannot get their priority back: the next load must not use them.
    m.LoadFiles(items, false, nullptr, wholeRecords(scaFFT));
    m.WaitForOperation();
    expectLoadsAtNormal("load after the analysis");
    EXPECT_EQ(m.Workers(), 3);
    // Three threads for loads and three for idle work make six at most. There may be fewer ids,
    // since a worker that got no job leaves none.
    EXPECT_LE(workers.size(), 6u);
    for (pid_t thread : workers)
      EXPECT_TRUE(threadRuns(thread));
  }
  for (pid_t thread : workers) // both pools joined
    EXPECT_FALSE(threadRuns(thread)) << thread;
}

TEST_F(RecordManager, SoundTakesTheFirstSamplesScaledAtTheRecordsRate)
{
  TestRecord r;
  QList<double> d(600000);
  for (qsizetype i = 0; i < d.size(); ++i)
    d[i] = (i % 7) - 3.0;
  // The largest magnitude in the part that plays is 12, so it sets the scale: -12 becomes -32767,
  // and sample 0 with its -3 becomes -8191.75, rounded to -8192. If the 100 further on counted as
  // well, both would come out far smaller.
  d[400000] = -12.0;
  d[550000] = 100.0; // beyond the part that plays
  r.SetSamples(d);
  r.SetInterval(0.0002);
  TSCSound sound;
  ASSERT_TRUE(MakeSound(r, false, sound));
  EXPECT_EQ(sound.Samples.size(), 500001);
  EXPECT_EQ(sound.SampleRate, 5000);
  EXPECT_EQ(sound.Samples[400000], -32767);
  EXPECT_EQ(sound.Samples[0], qint16(std::lround(-3.0 * 32767.0 / 12.0)));
  EXPECT_FALSE(MakeSound(r, true, sound)); // no filtered samples

  // Silence has no peak to divide by, and must give zeros and not a failure.
  r.SetSamples(QList<double>(10, 0.0));
  ASSERT_TRUE(MakeSound(r, false, sound));
  EXPECT_EQ(sound.Samples, QList<qint16>(10, 0));

  // None of these gives a rate that can be played. The last is positive and finite, but would mean
  // 10^12 samples a second.
  for (double interval : {0.0, -0.001, std::nan(""), 1e-12}) {
    r.SetInterval(interval);
    EXPECT_FALSE(CanPlaySound(r, false)) << interval;
    EXPECT_FALSE(MakeSound(r, false, sound)) << interval;
  }
}

// Tiles repeat every 96 rows from row 4 on, so row 196 = 4 + 2 * 96 opens tile 2 while row 194
// falls in the gap above it. The function is static and knows no record count, so an index may lie
// past the last record.
TEST_F(RecordManager, ThumbnailHitTest)
{
  struct Case {
    QPoint point;
    int index;
  } cases[] = {{{100, 196}, 2}, {{100, 194}, -1}, {{170, 100}, -1},
               {{3, 100}, -1},  {{161, 4}, 0},    {{100, -50}, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(TSCManager::GetThumbnailIndex(c.point), c.index) << c.point.x() << "," << c.point.y();
  TSCManager m(1);
  m.Records().push_back(std::make_unique<TSCData>());
  EXPECT_EQ(m.GetThumbnailData({100, 50}), m.GetData(0));
  // Row 150 lies on tile 1, but there is one record, so the lookup must give null and not reach
  // past the end.
  EXPECT_EQ(m.GetThumbnailData({100, 150}), nullptr);
}

TEST_F(RecordManager, RecordMenuGroupsByDepthAndByWaveType)
{
  TSCManager m(1);
  const auto add = [&](double depth, TSCWaveType type, TSCPolarization polarization) {
    auto r = std::make_unique<TestRecord>();
    r->SetDepth(depth);
    r->SetKind(type, polarization);
    // The pointer is taken before the record moves into the manager, which owns it from then on.
    TSCData *raw = r.get();
    m.Records().push_back(std::move(r));
    return raw;
  };
  add(std::nan(""), scwtP, scpNo);
  TSCData *left = add(12.5, scwtS, scpLeft);
  add(12.5, scwtP, scpNo);

  TSCMenuItem menu;
  m.PrepareMenu(menu, 1.0, QStringLiteral("m"));
  // Two group menus, a separator and the three records in their stored order, which puts the
  // second record at place 4.
  ASSERT_EQ(menu.Items.size(), 6u);
  EXPECT_EQ(menu.Items[0].Caption, QStringLiteral("By Depth"));
  EXPECT_TRUE(menu.Items[2].Separator);
  EXPECT_EQ(menu.Items[4].Record, left);
  const TSCMenuItem &byDepth = menu.Items[0];
  // The two records at 12.5 share one entry, and the record with a NaN depth gets an entry of its
  // own, shown as "?".
  ASSERT_EQ(byDepth.Items.size(), 2u);
  EXPECT_EQ(byDepth.Items[0].Caption, QStringLiteral("? m"));
  EXPECT_EQ(byDepth.Items[1].Caption, QStringLiteral("12.50 m"));
  EXPECT_EQ(byDepth.Items[1].Items.size(), 2u);
  const TSCMenuItem &byWave = menu.Items[1];
  ASSERT_EQ(byWave.Items.size(), 3u);
  const TSCMenuItem &s = byWave.Items[0];
  QStringList captions;
  for (const TSCMenuItem &i : s.Items)
    captions << i.Caption;
  EXPECT_EQ(captions.mid(0, 4), QStringList({"Left", "Right", "Other", "-"}));
  // Left, Right, Other and the separator, then the one S record.
  EXPECT_EQ(s.Items.size(), 5u);
  EXPECT_TRUE(s.Enabled);
  EXPECT_TRUE(s.Items[0].Enabled);
  EXPECT_FALSE(s.Items[1].Enabled);
  EXPECT_FALSE(s.Items[2].Enabled);
  EXPECT_EQ(byWave.Items[1].Caption, QStringLiteral("P"));
  EXPECT_EQ(byWave.Items[1].Items.size(), 2u);
  EXPECT_FALSE(byWave.Items[2].Enabled); // no record of another kind
  EXPECT_TRUE(s.Callback && byWave.Items[2].Callback && byDepth.Items[0].Callback);
  EXPECT_FALSE(byDepth.Callback);

  TSCMenuItem empty;
  TSCManager none(1);
  none.PrepareMenu(empty, 1.0, QStringLiteral("m"));
  // With no records the depth menu has nothing to open and is disabled, while the wave menu stays
  // enabled around its disabled groups.
  EXPECT_FALSE(empty.Items[0].Enabled);
  EXPECT_FALSE(empty.Items[1].Items[0].Enabled);
  EXPECT_TRUE(empty.Items[1].Enabled);
}

// A long record is drawn from each pixel column's extremes: a lone sample up and a lone sample
// down still reach the top and the bottom of the picture.
TEST_F(RecordManager, ThumbnailsOfLongRecordsKeepLoneSamples)
{
  TestRecord r;
  r.SetKind(scwtP, scpNo);
  r.SetInterval(0.0002);
  // On a picture 300 pixels wide, more than 200 samples share a column. Drawing every so many
  // samples would most likely step over these two.
  QList<double> d(65536, 0.0);
  d[10001] = -1.0;
  d[40001] = 1.0;
  r.SetSamples(d);
  QImage big;
  r.DrawThumbnails(true, big, 0);
  const auto reddishRows = [&](int from, int to) {
    int count = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < big.width(); ++x) {
        const QColor c = big.pixelColor(x, y);
        // Counts pixels with strong red and weak green and blue, so the softened edges of the
        // trace count but a white or grey background does not.
        count += c.red() > 150 && c.green() < 120 && c.blue() < 120 ? 1 : 0;
      }
    return count;
  };
  // The plot spans rows 6 to 104 of the picture, zero lies half way.
  EXPECT_GT(reddishRows(6, 30), 0);
  EXPECT_GT(reddishRows(80, 104), 0);
}

TEST_F(RecordManager, StripAndTileCornersShowKindAndState)
{
  TSCManager m(1);
  auto s = std::make_unique<TestRecord>();
  s->SetKind(scwtS, scpLeft);
  s->ACI_XY = scACI_X;
  s->SetDepth(2.0);
  s->SetInterval(0.0002);
  QList<double> d;
  for (int i = 0; i < 256; ++i)
    d.append(std::sin(0.2 * i));
  s->SetSamples(d);
  auto p = std::make_unique<TestRecord>();
  p->SetKind(scwtP, scpNo);
  p->SetInterval(0.0002);
  p->SetSamples(d);
  // The spectrum is computed, but the filtered samples on the next line are just a copy: the
  // tile's corner shows that they exist, whatever their values.
  p->PelorFFT();
  p->Filtered = p->Data;
  p->LoadErrors = -1;
  m.Records().push_back(std::move(s));
  m.Records().push_back(std::move(p));
  QList<int> progress;
  m.OnProgress = [&](const QString &text, int max, int current) {
    EXPECT_EQ(text, QStringLiteral("Creating thumbnails: "));
    // The maximum is the index of the last record, so two records report 0 and 1 out of 1.
    EXPECT_EQ(max, 1);
    progress << current;
  };
  m.RefreshThumbnails(200);
  const QImage &strip = m.Thumbnails;
  // Two tiles of 96 rows and a margin of 4 make 196 rows.
  ASSERT_EQ(strip.size(), QSize(200, 196));
  EXPECT_EQ(progress, QList<int>({0, 1}));
  // $BBGGRR as the tables give them.
  expectColour(strip, {0, 0}, QColor(0xC0, 0xDC, 0xC0), "strip top left");
  expectColour(strip, {199, 0}, QColor(0xFF, 0xFF, 0xFF), "strip top right");
  expectColour(strip, {199, 195}, QColor(0, 0, 0), "strip bottom right");
  expectColour(strip, {0, 195}, QColor(0x00, 0x80, 0x80), "strip bottom left");

  // S axis X, loaded, no spectrum.
  expectColour(strip, {5, 4 + 3}, QColor(0xE0, 0xD0, 0xFF), "S X top left");
  // Rows are written as the tile's top plus the row within it; the first tile starts at row 4, the
  // second at row 100.
  expectColour(strip, {159, 4 + 3}, QColor(0xE0, 0xF0, 0xFF), "S X top right");
  expectColour(strip, {159, 4 + 89}, QColor(0xF0, 0xFF, 0xF0), "no spectrum");
  expectColour(strip, {5, 4 + 89}, QColor(0xFF, 0xFF, 0xFF), "loaded");
  // P, failed load, spectrum with filtered samples.
  expectColour(strip, {5, 100 + 3}, QColor(0xEA, 0xEA, 0xFF), "P top left");
  expectColour(strip, {159, 100 + 89}, QColor(0xD0, 0xFF, 0xD0), "filtered");
  expectColour(strip, {5, 100 + 89}, QColor(0xFF, 0, 0), "load failed");
  // The rounded corner is not painted over.
  expectColour(strip, {4, 4}, strip.pixelColor(2, 4), "clipped corner");

  // The picture holds the red trace.
  QImage big;
  // Asks the record for its large picture, which is drawn apart from the strip and has a fixed
  // size.
  m.GetData(0)->DrawThumbnails(true, big, 0);
  ASSERT_EQ(big.size(), QSize(300, 128));
  int reddish = 0;
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) {
      const QColor c = big.pixelColor(x, y);
      reddish += c.red() > 180 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
    }
  EXPECT_GT(reddish, 100);
}
