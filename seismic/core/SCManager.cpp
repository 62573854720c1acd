#include "SCManager.h"

#include "NumberText.h"
#include "SCRecordFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{

const double NoFrequencyLimit = 1000000.0;

// The longest the main thread books finished jobs before it returns to its events.
constexpr qint64 BookingSliceMs = 20;

// As QFileInfo's suffix, without making one for each of 10^5 load strings.
bool hasSuffix(QStringView path, QStringView suffix)
{
  const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot >= 0 && name.mid(dot + 1).compare(suffix, Qt::CaseInsensitive) == 0;
}

// The manager's order of its records, by keys taken once: the records' own comparison, called
// 10^6 times over scattered records for a file of 10^5, held the window for a tenth of a second.
void sortRecords(std::vector<std::unique_ptr<TSCData>> &records)
{
  struct Key {
    bool none;
    double depth;
    int order;
    std::size_t at;
  };
  std::vector<Key> keys;
  keys.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double depth = records[i]->Depth();
    keys.push_back({std::isnan(depth), depth, records[i]->SortOrder(), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
    if (a.none != b.none)
      return a.none;
    if (a.none || a.depth == b.depth)
      return a.order < b.order;
    return a.depth < b.depth;
  });
  std::vector<std::unique_ptr<TSCData>> sorted;
  sorted.reserve(records.size());
  for (const Key &k : keys)
    sorted.push_back(std::move(records[k.at]));
  records = std::move(sorted);
}

// round(1 / interval) as a sound rate, 0 when the interval gives none.
int soundRate(double interval)
{
  if (!(interval > 0.0) || !std::isfinite(interval))
    return 0;
  const double rate = std::round(1.0 / interval);
  return rate >= 1.0 && rate <= double(INT_MAX) ? int(rate) : 0;
}

const QList<double> &chosenSamples(const TSCData &record, bool filteredData)
{
  return filteredData ? record.Filtered : record.Data;
}

qsizetype soundLength(const TSCData &record, bool filteredData)
{
  return std::min<qsizetype>(
      {qsizetype(record.Count()), chosenSamples(record, filteredData).size(), qsizetype(SCSoundMaxSamples)});
}

// A thread at low priority that the scheduler stops while it holds the process's address-space
// lock (malloc mapping or growing memory takes it) holds up every thread that needs that lock, the
// main thread's page faults and allocations among them, until it runs again: on a machine
// saturated by other programs that took seconds. So an analysis worker gets its malloc heap while
// it still runs at normal priority: a block above glibc's mapping threshold, once freed, raises
// that threshold and the trimming one past its size, and a block just below it then grows the
// thread's own heap, which stays when freed. The jobs' buffers then come from memory in place.
// A sanitizer's allocator is none of glibc's: there it would only fill the quarantine.
void reserveHeap()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  constexpr std::size_t size = std::size_t(16) << 20;
  void *volatile block; // keeps the compiler from leaving out the pairs
  block = std::malloc(size);
  std::free(block);
  block = std::malloc(size - 65536);
  std::free(block);
#endif
}

// Nice 19, the least a thread can ask for and still get a share of a processor that others keep
// busy. SCHED_IDLE would get none while they do, and a job then took seconds to notice a stop
// request, all that time with the main thread waiting in Cancel. Not to be undone without a
// privilege, so only workers that never load call it.
void lowerOwnPriority()
{
#ifdef __linux__
  setpriority(PRIO_PROCESS, id_t(gettid()), 19);
#endif
}

} // namespace

TSCManager::TSCManager(int workers)
{
  m_drain.setInterval(10);
  QObject::connect(&m_drain, &QTimer::timeout, this, [this] { ProcessFinished(); });
  m_workerCount = workers > 0 ? workers : std::max(1, QThread::idealThreadCount());
  StartWorkers(m_normal, false);
}

TSCManager::~TSCManager()
{
  Clear();
  {
    std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  for (Pool *pool : {&m_normal, &m_idle}) {
    pool->work.notify_all();
    for (std::thread &t : pool->threads)
      t.join();
  }
  if (m_release.joinable())
    m_release.join();
}

TSCData *TSCManager::GetData(int index) const
{
  return index >= 0 && index < Count() ? Data[std::size_t(index)].get() : nullptr;
}

// The pools ------------------------------------------------------------------------------

void TSCManager::StartWorkers(Pool &pool, bool idle)
{
  pool.threads.reserve(std::size_t(m_workerCount));
  for (int i = 0; i < m_workerCount; ++i)
    pool.threads.emplace_back([this, &pool, idle] { WorkerLoop(pool, idle); });
}

void TSCManager::WorkerLoop(Pool &pool, bool idle)
{
  if (idle) {
    reserveHeap();
    lowerOwnPriority();
  }
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock lock(m_mutex);
      pool.work.wait(lock, [this, &pool] { return m_closing || !pool.jobs.empty(); });
      if (pool.jobs.empty())
        return;
      job = std::move(pool.jobs.front());
      pool.jobs.pop_front();
      ++m_running;
    }
    Run(*job);
    {
      std::lock_guard lock(m_mutex);
      --m_running;
      m_done.push_back(std::move(job));
    }
    m_finished.notify_all();
  }
}

void TSCManager::Run(Job &job)
{
  switch (job.Operation) {
  case scoLoad:
    // Made here and not with the job: for a file of 10^5 records the main thread would stop for
    // the making of them all.
    job.Loading = std::make_unique<TSCData>();
    job.Loading->ACI_XY = job.Axis;
    if (FileItems) {
      std::call_once(FileItems->made,
                     [this] { FileItems->index = std::make_unique<TGRUItemIndex>(FileLines); });
      job.Loading->GRUItems = FileItems->index.get();
    }
    job.Loaded = job.Loading->LoadFile(job.LoadString, FileLines.isEmpty() ? nullptr : &FileLines) >= 0;
    break;
  case scoAnalyze: {
    TSCData *r = job.Record;
    switch (job.AnalysisType) {
    case scaFull:
      r->PelorBessel(0.0, job.Max);
      break;
    case scaFilter: {
      const double filter = r->FileFilter();
      r->PelorBessel(0.0, std::isnan(filter) || filter == 0.0 ? job.Max : filter * 1000.0);
      break;
    }
    case scaFFT:
      r->PelorFFT();
      break;
    }
    r->Thread = nullptr;
    break;
  }
  case scoDefaultFilters:
    job.Record->Filters().Run(job.Record);
    job.Record->Thread = nullptr;
    break;
  default:
    break;
  }
}

void TSCManager::Start(std::vector<std::unique_ptr<Job>> jobs, TSCOperation operation, TSCNotifyEvent after)
{
  ++m_generation;
  ThreadsStarted = int(jobs.size());
  ThreadsFinished = 0;
  AfterThreads = std::move(after);
  FOperation = operation;
  for (const auto &job : jobs)
    if (job->Record)
      job->Record->Thread = &m_stop;
  if (jobs.empty()) {
    // Nothing will finish to end it: end it from the event loop, as a last job would.
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == m_generation && FOperation != scoNone)
            EndOperation();
        },
        Qt::QueuedConnection);
    return;
  }
  const bool idle = operation != scoLoad;
  Pool &pool = idle ? m_idle : m_normal;
  if (pool.threads.empty())
    StartWorkers(pool, idle);
  {
    std::lock_guard lock(m_mutex);
    for (auto &job : jobs)
      pool.jobs.push_back(std::move(job));
  }
  pool.work.notify_all();
  m_drain.start();
}

void TSCManager::ProcessFinished()
{
  // Booked in slices: thousands of tiny records finish at once, and the window must go on taking
  // clicks and Esc between the slices.
  QElapsedTimer slice;
  slice.start();
  while (!slice.hasExpired(BookingSliceMs)) {
    std::unique_ptr<Job> job;
    {
      std::lock_guard lock(m_mutex);
      if (m_done.empty())
        return;
      job = std::move(m_done.front());
      m_done.pop_front();
    }
    Finish(std::move(job));
  }
}

void TSCManager::Finish(std::unique_ptr<Job> job)
{
  ++ThreadsFinished;
  TSCData *record = job->Record;
  if (job->Operation == scoLoad) {
    record = nullptr;
    if (job->Loading)
      job->Loading->GRUItems = nullptr; // the index goes with the next load
    if (job->Loaded && job->Loading) {
      record = job->Loading.get();
      const double maxTime = FReloadInfo.MaxTime;
      const double interval = record->Interval();
      // An interval that is no positive number gives no sample count: the record stays whole.
      if (maxTime >= 0.0 && interval > 0.0 && std::isfinite(interval)) {
        const double samples = std::nearbyint(maxTime / interval);
        if (samples < double(INT_MAX)) {
          const int n = int(samples);
          record->SetCount(std::min(record->Count(), n - n % 2));
        }
      }
      Data.push_back(std::move(job->Loading));
    }
  }
  if (record)
    record->Thread = nullptr;
  const int generation = m_generation;
  if (AfterThreads)
    AfterThreads(record, nullptr);
  if (generation == m_generation && FOperation != scoNone && ThreadsFinished >= ThreadsStarted)
    EndOperation();
}

void TSCManager::EndOperation()
{
  if (FOperation == scoLoad) {
    sortRecords(Data);
    QList<TSCData *> list;
    for (const auto &r : Data)
      list.append(r.get());
    Analyses.ReloadData(list);
  }
  FOperation = scoNone;
  m_drain.stop();
  if (AfterThreads)
    AfterThreads(nullptr, this);
}

void TSCManager::WaitForOperation()
{
  while (FOperation != scoNone) {
    if (ThreadsFinished >= ThreadsStarted) {
      EndOperation();
      break;
    }
    {
      std::unique_lock lock(m_mutex);
      m_finished.wait(lock, [this] { return !m_done.empty(); });
    }
    ProcessFinished();
  }
}

int TSCManager::dropJobs(bool finishedToo)
{
  std::deque<std::unique_ptr<Job>> dropped;
  int queued = 0;
  {
    std::unique_lock lock(m_mutex);
    m_stop = true;
    for (Pool *pool : {&m_normal, &m_idle}) {
      queued += int(pool->jobs.size());
      for (auto &job : pool->jobs)
        dropped.push_back(std::move(job));
      pool->jobs.clear();
    }
    m_finished.wait(lock, [this] { return m_running == 0; });
    if (finishedToo) {
      for (auto &job : m_done)
        dropped.push_back(std::move(job));
      m_done.clear();
    }
    m_stop = false;
  }
  for (auto &job : dropped)
    if (job->Record)
      job->Record->Thread = nullptr;
  return queued;
}

void TSCManager::Clear()
{
  ++m_generation;
  AfterThreads = nullptr;
  dropJobs(true);
  ThreadsStarted = ThreadsFinished = 0;
  // The jobs have ended; the records go to a thread of their own, the freeing before still ends
  // first, so that a manager never has more than one load of records out.
  if (m_release.joinable())
    m_release.join();
  if (!Data.empty()) {
    std::vector<std::unique_ptr<TSCData>> records;
    records.swap(Data);
    QStringList lines;
    lines.swap(FileLines);
    m_release = std::thread([records = std::move(records), lines = std::move(lines),
                             items = std::move(FileItems)]() mutable {
      records.clear();
      items.reset();
      lines.clear();
    });
  }
  Data.clear();
  FileLines.clear();
  FileItems.reset();
  FOperation = scoNone;
  m_drain.stop();
  Analyses.ReloadData({});
}

void TSCManager::Cancel()
{
  if (FOperation == scoNone)
    return;
  // The jobs not reached count as ended without a notification of their own.
  ThreadsFinished += dropJobs(false);
  ProcessFinished();
  if (FOperation != scoNone && ThreadsFinished >= ThreadsStarted)
    EndOperation();
}

bool TSCManager::RunNext(const TSCData *record)
{
  std::lock_guard lock(m_mutex);
  for (Pool *pool : {&m_normal, &m_idle}) {
    auto &jobs = pool->jobs;
    const auto it =
        std::find_if(jobs.begin(), jobs.end(), [&](const auto &job) { return job->Record == record; });
    if (it == jobs.end())
      continue;
    std::unique_ptr<Job> job = std::move(*it);
    jobs.erase(it);
    jobs.push_front(std::move(job));
    return true;
  }
  return false;
}

int TSCManager::PendingJobs()
{
  std::lock_guard lock(m_mutex);
  return int(m_normal.jobs.size() + m_idle.jobs.size()) + m_running;
}

// Operations -------------------------------------------------------------------------------

int TSCManager::LoadFiles(const QList<TSCLoadItem> &items, bool singleFile, TSCNotifyEvent afterLoad,
                          const TSCManagerReloadInfo &reloadInfo)
{
  const TSCManagerReloadInfo info = reloadInfo;
  Clear();
  FReloadInfo = info;
  std::vector<std::unique_ptr<Job>> jobs;
  const auto add = [&](const QString &loadString, TSCACISData axis) {
    auto job = std::make_unique<Job>();
    job->Operation = scoLoad;
    job->LoadString = loadString;
    job->Axis = axis;
    jobs.push_back(std::move(job));
  };
  jobs.reserve(std::size_t(items.size()));
  for (const TSCLoadItem &item : items) {
    const QStringView file = QStringView(item.LoadString).left(item.LoadString.indexOf(u'|'));
    if (item.Header && item.Header->WaveType() == scwtS && hasSuffix(file, u"aci")) {
      add(item.LoadString, scACI_X);
      add(item.LoadString, scACI_Y);
    } else {
      add(item.LoadString, scACI_None);
    }
  }
  FileItems.reset();
  if (singleFile && !items.isEmpty()) {
    const QString file = items.first().LoadString.section(u'|', 0, 0);
    ReadRecordFileLines(file, FileLines);
    if (QFileInfo(file).suffix().compare(QLatin1String("gru"), Qt::CaseInsensitive) == 0) {
      FileItems = std::make_unique<ItemIndexOnce>();
    }
  } else {
    FileLines.clear();
  }
  const int started = int(jobs.size());
  Start(std::move(jobs), scoLoad, std::move(afterLoad));
  return started;
}

int TSCManager::Analyze(TSCNotifyEvent afterAnalyze)
{
  std::vector<std::unique_ptr<Job>> jobs;
  const double maxFreq = std::isnan(FReloadInfo.MaxFreq) ? NoFrequencyLimit : FReloadInfo.MaxFreq;
  for (const auto &r : Data) {
    auto job = std::make_unique<Job>();
    job->Operation = scoAnalyze;
    job->Record = r.get();
    job->AnalysisType = FReloadInfo.AnalysisType;
    job->Max = maxFreq;
    jobs.push_back(std::move(job));
  }
  const int started = int(jobs.size());
  Start(std::move(jobs), scoAnalyze, std::move(afterAnalyze));
  return started;
}

int TSCManager::SetDefaultFilter(TSCFilterChecker checker, const TSCFilters &filter,
                                 TSCNotifyEvent afterFilter)
{
  std::vector<std::unique_ptr<Job>> jobs;
  for (const auto &r : Data) {
    if (checker && !checker(r.get()))
      continue;
    r->SetFilters(filter);
    auto job = std::make_unique<Job>();
    job->Operation = scoDefaultFilters;
    job->Record = r.get();
    jobs.push_back(std::move(job));
  }
  const int started = int(jobs.size());
  Start(std::move(jobs), scoDefaultFilters, std::move(afterFilter));
  return started;
}

// Menus and the strip ------------------------------------------------------------------------

void TSCManager::PrepareMenu(TSCMenuItem &menu, double coefficient, const QString &shortcut) const
{
  const auto item = [](const QString &caption, bool callback) {
    TSCMenuItem m;
    m.Caption = caption;
    m.Callback = callback;
    return m;
  };
  const auto separator = [] {
    TSCMenuItem m;
    m.Caption = QStringLiteral("-");
    m.Separator = true;
    return m;
  };
  TSCMenuItem byDepth = item(QStringLiteral("By Depth"), false);
  TSCMenuItem s = item(QStringLiteral("S"), true);
  TSCMenuItem left = item(QStringLiteral("Left"), true);
  TSCMenuItem right = item(QStringLiteral("Right"), true);
  TSCMenuItem sOther = item(QStringLiteral("Other"), true);
  TSCMenuItem p = item(QStringLiteral("P"), true);
  TSCMenuItem other = item(QStringLiteral("Other"), true);
  std::vector<TSCMenuItem> sRecords, all;
  std::unordered_map<double, std::size_t> groupOf;
  std::size_t nanGroup = std::size_t(-1);

  for (const auto &r : Data) {
    TSCMenuItem recordItem = item(GetIdentifier(r.get(), coefficient, shortcut, false), true);
    recordItem.Record = r.get();
    all.push_back(recordItem);
    const double depth = r->Depth();
    // Groups keep the order of their first record; the lookup is by hash, as a file may hold a
    // group for each of 10^5 records.
    bool added = false;
    std::size_t g = nanGroup;
    if (std::isnan(depth)) {
      added = nanGroup == std::size_t(-1);
      if (added)
        g = nanGroup = byDepth.Items.size();
    } else {
      const auto at = groupOf.try_emplace(depth, byDepth.Items.size());
      added = at.second;
      g = at.first->second;
    }
    if (added) {
      byDepth.Items.push_back(item(std::isnan(depth)
                                       ? QStringLiteral("? ") + shortcut
                                       : numtext::formatFixed(depth * coefficient, 2) + u' ' + shortcut,
                                   true));
    }
    byDepth.Items[g].Items.push_back(recordItem);
    if (r->WaveType() == scwtS) {
      sRecords.push_back(recordItem);
      (r->Polarization() == scpLeft    ? left
       : r->Polarization() == scpRight ? right
                                       : sOther)
          .Items.push_back(recordItem);
    } else if (r->WaveType() == scwtP) {
      p.Items.push_back(recordItem);
    } else {
      other.Items.push_back(recordItem);
    }
  }
  for (TSCMenuItem *m : {&byDepth, &left, &right, &sOther, &p, &other})
    m->Enabled = !m->Items.empty();
  s.Enabled = !sRecords.empty();
  // Moved, not copied: each list holds an entry per record.
  const auto append = [](std::vector<TSCMenuItem> &to, std::vector<TSCMenuItem> &&from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  for (TSCMenuItem *m : {&left, &right, &sOther})
    s.Items.push_back(std::move(*m));
  s.Items.push_back(separator());
  append(s.Items, std::move(sRecords));
  TSCMenuItem byWave = item(QStringLiteral("By Wave Type"), false);
  for (TSCMenuItem *m : {&s, &p, &other})
    byWave.Items.push_back(std::move(*m));
  menu.Items.clear();
  menu.Items.push_back(std::move(byDepth));
  menu.Items.push_back(std::move(byWave));
  menu.Items.push_back(separator());
  append(menu.Items, std::move(all));
}

void TSCManager::RefreshThumbnails(int width)
{
  Thumbnails = QImage(std::max(width, 1), Count() * 96 + 4, QImage::Format_RGB32);
  // $BBGGRR: $C0DCC0, $FFFFFF, $000000, $808000.
  FillGradientRect(Thumbnails, Thumbnails.rect(), QColor(0xC0, 0xDC, 0xC0), QColor(0xFF, 0xFF, 0xFF),
                   QColor(0, 0, 0), QColor(0x00, 0x80, 0x80));
  for (int i = 0; i < Count(); ++i) {
    Data[std::size_t(i)]->DrawThumbnails(false, Thumbnails, i * 96 + 4);
    if (OnProgress)
      OnProgress(QStringLiteral("Creating thumbnails: "), Count() - 1, i);
  }
}

void TSCManager::RefreshThumbnails(const TSCData *record)
{
  for (int i = 0; i < Count(); ++i)
    if (Data[std::size_t(i)].get() == record && Thumbnails.height() >= i * 96 + 96)
      record->DrawThumbnails(false, Thumbnails, i * 96 + 4);
}

int TSCManager::GetThumbnailIndex(QPoint point)
{
  if (!(point.x() > 3 && point.x() < 162) || point.y() < 0)
    return -1;
  return point.y() % 96 > 3 ? point.y() / 96 : -1;
}

TSCData *TSCManager::GetThumbnailData(QPoint point) const
{
  return GetData(GetThumbnailIndex(point));
}

// Sound ----------------------------------------------------------------------------------

bool CanPlaySound(const TSCData &record, bool filteredData)
{
  return soundRate(record.Interval()) > 0 && soundLength(record, filteredData) > 0;
}

bool MakeSound(const TSCData &record, bool filteredData, TSCSound &sound)
{
  sound = {};
  if (!CanPlaySound(record, filteredData))
    return false;
  const QList<double> &samples = chosenSamples(record, filteredData);
  const qsizetype n = soundLength(record, filteredData);
  double largest = 0.0;
  for (qsizetype i = 0; i < n; ++i)
    if (std::isfinite(samples[i]))
      largest = std::max(largest, std::abs(samples[i]));
  sound.SampleRate = soundRate(record.Interval());
  sound.Samples.resize(n);
  const double scale = largest > 0.0 ? 32767.0 / largest : 0.0;
  for (qsizetype i = 0; i < n; ++i)
    sound.Samples[i] = std::isfinite(samples[i]) ? qint16(std::lround(samples[i] * scale)) : qint16(0);
  return true;
}
