#include "FolderScan.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "TestFileFormats.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace
{

bool wildcardMatch(QStringView name, QStringView mask)
{
  qsizetype n = 0, m = 0, star = -1, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m].toUpper() == name[n].toUpper())) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      star = m++;
      resume = n;
    } else if (star >= 0) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*')
    ++m;
  return m == mask.size();
}

// Whether the bytes hold the word, the letter case of ASCII letters left aside (the word is upper
// case ASCII; no other byte's upper case is an ASCII letter). Every header line of every file of a
// folder is looked at: no upper-case copy is made of it.
bool matchesAt(const QByteArray &bytes, qsizetype at, const char *word, qsizetype length)
{
  for (qsizetype i = 0; i < length; ++i) {
    char c = bytes[at + i];
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
    if (c != word[i])
      return false;
  }
  return true;
}

bool containsWord(const QByteArray &bytes, const char *word)
{
  const qsizetype length = qsizetype(std::strlen(word));
  for (qsizetype at = 0; at + length <= bytes.size(); ++at)
    if (matchesAt(bytes, at, word, length))
      return true;
  return false;
}

bool startsWithWord(const QByteArray &bytes, const char *word)
{
  const qsizetype length = qsizetype(std::strlen(word));
  return length <= bytes.size() && matchesAt(bytes, 0, word, length);
}

} // namespace

bool MatchesFileMask(const QString &fileName, const QStringList &masks)
{
  for (const QString &mask : masks)
    if (wildcardMatch(fileName, mask))
      return true;
  return false;
}

bool IsGefDissipationReport(const QString &fileName)
{
  QFile file(fileName);
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
    return false;
  int lines = 0;
  bool found = false, headerOver = false;
  // The report code is a header key: past the header's end only the line count can still matter.
  while (!file.atEnd() && !(lines > 4 && (found || headerOver))) {
    const QByteArray line = file.readLine(64 * 1024);
    ++lines;
    if (!headerOver && containsWord(line, "REPORTCODE") && containsWord(line, "GEF-DISS-REPORT"))
      found = true;
    if (startsWithWord(line, "#EOH"))
      headerOver = true;
  }
  return found && lines > 4;
}

namespace
{

// The thumbnail look of the current settings, taken once per scan or batch of tiles.
TThumbnailSetup currentThumbnailSetup()
{
  return MakeThumbnailSetup(BrowserState().ViewSettings, GlobalCFG ? &GlobalCFG->ChannelsSettings : nullptr);
}

// A test of a file that holds one test, read the way the browser reads it. Nothing is shown
// meanwhile: what the loader and its readers said comes back in said, one message a line.
std::shared_ptr<TDaneSondowania> loadSingleFileTest(const QString &fileName, QString &said)
{
  auto test = std::make_shared<TDaneSondowania>();
  test->FileName = fileName;
  QString directory;
  QStringList messages;
  {
    ui::ScriptedInteraction user;
    ui::ScopedThreadInteraction scope(&user);
    LoadTestFile(*test, ffNone, fileName, false, directory, TLoadVariant::Browser, &messages);
    // A reader that speaks for itself spoke before the loader kept its own messages.
    QStringList direct;
    for (const auto &shown : user.shown)
      direct << shown.text;
    messages = direct + messages;
  }
  messages.removeDuplicates();
  said = messages.join(u'\n');
  test->Source = cptFile;
  return test;
}

} // namespace

// --- The queue between the worker and the GUI thread ---------------------------------------------

struct TFolderScan::TResult {
  enum Kind { Loaded, Redraw, Done } Type = Loaded;
  int Scan = 0;
  TBrowserTestPtr Test;
  bool HasTile = false;
  bool AddToMap = false;
  bool Complete = false;
  bool FolderLost = false;
  QString Folder;
};

struct TFolderScan::TQueue {
  std::mutex Mutex;
  std::deque<std::unique_ptr<TResult>> Items;
  bool Scheduled = false;
};

// --- The worker ------------------------------------------------------------------------------------

class TScanWorker : public QThread
{
public:
  TScanWorker(TFolderScan &owner, int scan, bool reload, const QString &folder)
      : m_owner(owner), m_scan(scan), m_reload(reload), m_folder(folder), m_masks(BrowserState().FileMasks), m_formats(BrowserState().ScannedFormats),
        m_filter(BrowserState().CoordinateFilter)
  {
    if (!m_folder.isEmpty() && !m_folder.endsWith(u'/'))
      m_folder += u'/';
    if (!reload)
      m_redraw = owner.m_tests;
  }

protected:
  void run() override
  {
    bool complete = true;
    if (m_reload) {
      QDirIterator entries(m_folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      while (entries.hasNext()) {
        if (isInterruptionRequested()) {
          complete = false;
          break;
        }
        const QString name = entries.nextFileInfo().fileName();
        try {
          processFile(name);
        } catch (...) {
          // Listed as unreadable: nothing waits for the user while a folder is read.
          auto test = std::make_shared<TDaneSondowania>();
          test->FileName = m_folder + name;
          test->ReadingError = true;
          postTest(test, QStringLiteral("Error in %1").arg(name), false);
        }
      }
      complete = complete && !isInterruptionRequested();
    } else {
      for (const TBrowserTestPtr &test : m_redraw) {
        if (isInterruptionRequested()) {
          complete = false;
          break;
        }
        auto r = result(TFolderScan::TResult::Redraw);
        r->Test = test;
        wantTile(*r);
        m_owner.post(std::move(r));
      }
    }
    auto done = result(TFolderScan::TResult::Done);
    done->Complete = complete;
    done->FolderLost = m_reload && !QFileInfo(m_folder).isDir();
    done->Folder = m_folder;
    m_owner.post(std::move(done));
    std::lock_guard lock(m_endMutex);
    m_ended = true;
  }

public:
  // After wait(): the end of run() seen through a lock the thread checker knows, since it cannot
  // see into Qt's own join.
  void Joined()
  {
    std::lock_guard lock(m_endMutex);
    Q_ASSERT(m_ended || !isRunning());
  }

private:
  std::unique_ptr<TFolderScan::TResult> result(TFolderScan::TResult::Kind kind) const
  {
    auto r = std::make_unique<TFolderScan::TResult>();
    r->Type = kind;
    r->Scan = m_scan;
    return r;
  }

  void wantTile(TFolderScan::TResult &r)
  {
    r.HasTile = !isInterruptionRequested() && CheckInFilterRange(m_filter, r.Test->Test.get());
  }

  static QString messagesOf(const ui::ScriptedInteraction &user)
  {
    QStringList messages;
    for (const auto &shown : user.shown)
      messages << shown.text;
    return messages.join(u'\n');
  }

  void processFile(const QString &name)
  {
    if (isInterruptionRequested() || !MatchesFileMask(name, m_masks))
      return;
    const QString F = m_folder + name;
    const QFileInfo info(F);
    // Only regular files are read: a FIFO would never end, a folder or a dangling link has nothing.
    if (!info.isFile())
      return;
    if (info.size() > MaxScannedFileSize) {
      auto test = std::make_shared<TDaneSondowania>();
      test->FileName = F;
      test->ReadingError = true;
      postTest(test, QStringLiteral("The file is larger than the browser reads."), false);
      return;
    }
    if (m_owner.BeforeReading)
      m_owner.BeforeReading(F);
    ui::ScriptedInteraction user;
    ui::ScopedThreadInteraction scope(&user);
    const TCPTFileFormat format = DetectTestFileFormat(F);
    if (format <= 0 || format > BrowserFormatCount || !m_formats[std::size_t(format)])
      return;
    if (format == ffGEF1_0_0 && IsGefDissipationReport(F))
      return;
    if (format == ffCPD && TDaneSondowaniaInOut::CheckCPDFileVersion(F) == cpdXMLZIP) {
      TListDaneSondowania list(true);
      if (!TDaneSondowaniaInOut::LoadMultifile(&list, F))
        return;
      std::vector<std::shared_ptr<TDaneSondowania>> tests;
      while (list.Count() > 0) {
        TDaneSondowania *t = list.Get(0);
        list.Extract(t);
        tests.emplace_back(t);
      }
      for (std::size_t i = 0; i < tests.size(); ++i) {
        tests[i]->Source = cptMultiFile;
        postTest(tests[i], i == 0 ? messagesOf(user) : QString(), true);
      }
      return;
    }
    QString said;
    const std::shared_ptr<TDaneSondowania> test = loadSingleFileTest(F, said);
    const QString detected = messagesOf(user);
    postTest(test, detected.isEmpty() ? said : said.isEmpty() ? detected : detected + u'\n' + said, false);
  }

  void postTest(const std::shared_ptr<TDaneSondowania> &test, const QString &said, bool multi)
  {
    auto r = result(TFolderScan::TResult::Loaded);
    r->Test = std::make_shared<TBrowserTest>();
    r->Test->Test = test;
    r->Test->FromMultiFile = multi;
    r->Test->ReadMessage = said;
    r->AddToMap = !multi;
    wantTile(*r);
    m_owner.post(std::move(r));
  }

  TFolderScan &m_owner;
  const int m_scan;
  const bool m_reload;
  QString m_folder;
  const QStringList m_masks;
  const std::bitset<BrowserFormatCount + 1> m_formats;
  const TCoordinateFilter m_filter;
  std::vector<TBrowserTestPtr> m_redraw;
  std::mutex m_endMutex;
  bool m_ended = false;
};

// --- The GUI side ----------------------------------------------------------------------------------

namespace
{

// Every event the worker posts asks for one delivery. The event itself is never looked at: it
// carries nothing, and what it was built from on the worker is only Qt's to read.
class TDeliveryReceiver : public QObject
{
public:
  explicit TDeliveryReceiver(TFolderScan &owner) : m_owner(owner) {}
  bool event(QEvent *) override
  {
    m_owner.DeliverPending();
    return true;
  }

private:
  TFolderScan &m_owner;
};

} // namespace

TFolderScan::TFolderScan()
    : m_receiver(std::make_unique<TDeliveryReceiver>(*this)), m_queue(std::make_shared<TQueue>())
{
}

TFolderScan::~TFolderScan()
{
  BreakThreads();
}

bool TFolderScan::Running() const
{
  return m_worker && m_worker->isRunning();
}

void TFolderScan::StartThread(bool reload, const QString &folder)
{
  if (BrowserState().DatabaseMode)
    return;
  BreakThreads();
  ++m_scan;
  m_folderLost = false;
  BrowserState().ReloadNeeded = true;
  if (Hooks.ClearMap)
    Hooks.ClearMap();
  if (Hooks.ScanStarted)
    Hooks.ScanStarted();
  ClearChartsData();
  if (reload) {
    CPTFiles.ClearData();
    m_tests.clear();
  }
  m_renderer = std::make_unique<TThumbnailRenderer>(currentThumbnailSetup());
  m_worker = std::make_unique<TScanWorker>(*this, m_scan, reload, folder);
  m_worker->start();
}

bool TFolderScan::BreakThreads()
{
  if (m_worker) {
    m_worker->requestInterruption();
    m_worker->wait();
    m_worker->Joined();
    m_worker.reset();
  }
  return true;
}

void TFolderScan::ClearChartsData()
{
  m_tiles.clear();
  if (Hooks.TilesCleared)
    Hooks.TilesCleared();
}

void TFolderScan::TworzWykresy()
{
  ClearChartsData();
  if (Hooks.ScanStarted)
    Hooks.ScanStarted();
  TThumbnailRenderer renderer(currentThumbnailSetup());
  // Every test the scan listed, those of zipped multi-test files too: they are not on the map, but
  // they are tiles all the same.
  for (const TBrowserTestPtr &test : m_tests) {
    if (!CheckInFilterRange(BrowserState().CoordinateFilter, test->Test.get()))
      continue;
    m_tiles.push_back({test, renderer.Draw(*test->Test)});
    if (Hooks.TileAdded)
      Hooks.TileAdded(int(m_tiles.size()) - 1);
  }
  BrowserState().ReloadNeeded = false;
}

TBrowserTestPtr TFolderScan::AppendTestToList(const QString &fileName)
{
  if (!QFileInfo(fileName).isFile())
    return {};
  auto test = std::make_shared<TBrowserTest>();
  test->Test = loadSingleFileTest(fileName, test->ReadMessage);
  m_tests.push_back(test);
  CPTFiles.Add(test);
  if (CheckInFilterRange(BrowserState().CoordinateFilter, test->Test.get())) {
    TThumbnailRenderer renderer(currentThumbnailSetup());
    m_tiles.push_back({test, renderer.Draw(*test->Test)});
    if (Hooks.TileAdded)
      Hooks.TileAdded(int(m_tiles.size()) - 1);
  }
  return test;
}

bool TFolderScan::ReloadTest(const TBrowserTestPtr &test)
{
  if (!test || std::find(m_tests.begin(), m_tests.end(), test) == m_tests.end())
    return false;
  // A fresh test: tiles, previews and the map may still hold the old one while this one loads.
  auto fresh = loadSingleFileTest(test->Test->FileName, test->ReadMessage);
  test->Test = fresh;
  TThumbnailRenderer renderer(currentThumbnailSetup());
  for (int i = 0; i < int(m_tiles.size()); ++i)
    if (m_tiles[std::size_t(i)].Test == test) {
      m_tiles[std::size_t(i)].Image = renderer.Draw(*fresh);
      if (TileReplaced)
        TileReplaced(i);
    }
  return true;
}

TBrowserTestPtr TFolderScan::FindLoadedTest(const QString &fileName) const
{
  for (const TBrowserTestPtr &test : CPTFiles.Items())
    if (test->Test && test->Test->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
      return test;
  return {};
}

void TFolderScan::post(std::unique_ptr<TResult> result)
{
  std::lock_guard lock(m_queue->Mutex);
  m_queue->Items.push_back(std::move(result));
  if (!m_queue->Scheduled) {
    m_queue->Scheduled = true;
    QCoreApplication::postEvent(m_receiver.get(), new QEvent(QEvent::User));
  }
}

void TFolderScan::scheduleDelivery()
{
  std::lock_guard lock(m_queue->Mutex);
  if (!m_queue->Scheduled && !m_queue->Items.empty()) {
    m_queue->Scheduled = true;
    QCoreApplication::postEvent(m_receiver.get(), new QEvent(QEvent::User));
  }
}

void TFolderScan::DeliverPending()
{
  // A few milliseconds a turn: the window keeps answering the user while tiles pour in.
  constexpr int kBudgetMs = 5;
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    std::unique_ptr<TResult> next;
    {
      std::lock_guard lock(m_queue->Mutex);
      if (m_queue->Items.empty() || timer.elapsed() >= kBudgetMs) {
        m_queue->Scheduled = false;
        break;
      }
      next = std::move(m_queue->Items.front());
      m_queue->Items.pop_front();
    }
    deliver(*next);
  }
  scheduleDelivery();
}

void TFolderScan::deliver(TResult &r)
{
  if (r.Scan != m_scan)
    return;
  switch (r.Type) {
  case TResult::Loaded:
    m_tests.push_back(r.Test);
    if (r.AddToMap)
      CPTFiles.Add(r.Test);
    [[fallthrough]];
  case TResult::Redraw:
    if (r.HasTile && m_renderer) {
      m_tiles.push_back({r.Test, m_renderer->Draw(*r.Test->Test)});
      if (Hooks.TileAdded)
        Hooks.TileAdded(int(m_tiles.size()) - 1);
    }
    break;
  case TResult::Done:
    if (r.FolderLost) {
      m_folderLost = true;
      ui::showError(
          QStringLiteral("The folder %1 is no longer available.").arg(QDir::toNativeSeparators(r.Folder)));
      // While the message was up the user may have started another scan: this one's end is no
      // longer the list's.
      if (r.Scan != m_scan)
        return;
    }
    if (r.Complete && Hooks.ZoomMap)
      Hooks.ZoomMap();
    if (Hooks.SelectTile)
      Hooks.SelectTile(m_tiles.empty() ? -1 : 0);
    if (Hooks.Finished)
      Hooks.Finished(r.Complete);
    break;
  }
}
