/*
 * Builds the main window around one record manager: a thumbnail column, an area of child windows,
 * the menus and a status bar. Loading runs as a chain: ReloadData starts the file job, the end of
 * that job starts the analysis, and the end of the analysis opens the Compare menu. The job
 * callbacks are told one record is done by a null manager, and that the job has ended by a set
 * one. Broadcast passes the state of a job to this window and then to the child forms, while
 * m_busy holds the records still waited for. Child windows, menu entries and m_busy keep plain
 * pointers to the manager's records, so they have to be renewed when the records change.
 */
#include "SeismicMainForm.h"

#include "DataForm.h"
#include "FreqAnalysisFrame.h"
#include "SCFile.h"
#include "SCIni.h"
#include "SCRecordFiles.h"
#include "SeismicGlobals.h"
#include "SelectForm.h"
#include "ThumbnailColumn.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include <random>

// Set by the constructor and cleared by the destructor if it still points at that window, so it
// may be null and readers have to test it.
TfrmSeismicMain *frmMain = nullptr;

// The list holds plain pointers to records the manager owns, so it is good for immediate use and
// not for keeping across a reload. Without a main window it is empty.
QList<TSCData *> ManagerRecords()
{
  QList<TSCData *> list;
  if (frmMain)
    for (int i = 0; i < frmMain->Manager().Count(); ++i)
      list << frmMain->Manager().GetData(i);
  return list;
}

// Spells out both cases of every letter, for dialogs that match file names by case. "sg2" becomes
// "*.[sS][gG]2": the digit has no case and goes in as it is.
QString CaseBlindPattern(const QString &extension)
{
  QString pattern = QStringLiteral("*.");
  for (QChar c : extension)
    pattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
  return pattern;
}

namespace
{
QString projectFilter()
{
  return QStringLiteral("Seismic Project Files (%1);;All Files (*)")
      .arg(CaseBlindPattern(QStringLiteral("seismic")));
}
} // namespace

// The order counts: the thumbnail column takes a reference to the manager, StartOperation writes
// to widgets made by createStatusBar, and the Uniaxial item has to exist before it is checked.
TfrmSeismicMain::TfrmSeismicMain(QWidget *parent) : QMainWindow(parent)
{
  frmMain = this;
  setWindowTitle(QStringLiteral("Seismic"));
  setObjectName(QStringLiteral("frmMain"));
  m_manager = std::make_unique<TSCManager>();
  m_manager->OnProgress = [this](const QString &name, int max, int index) {
    ManagerProgress(name, max, index);
  };

  auto *central = new QWidget(this);
  auto *layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_scroll = new QScrollArea(central);
  m_scroll->setObjectName(QStringLiteral("sbxMain"));
  m_scroll->setFixedWidth(185);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->verticalScrollBar()->setSingleStep(62);
  m_thumbnails = new TSCThumbnailColumn(*m_manager);
  m_thumbnails->setObjectName(QStringLiteral("pbxMain"));
  m_scroll->setWidget(m_thumbnails);
  // The column keeps its own size and the area scrolls over it; a resizable widget would be fitted
  // to the viewport instead.
  m_scroll->setWidgetResizable(false);
  m_thumbnails->OnDoubleClick = [this](TSCData *record) { RunData(record); };
  m_thumbnails->OnRecordContext = [this](QPoint at, TSCData *) { ShowThumbnailBalloon(at); };
  layout->addWidget(m_scroll);
  m_mdi = new QMdiArea(central);
  // A window larger than the area, or moved partly out of it, stays reachable by scrolling.
  m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(m_mdi, 1);
  // A data window that loses the focus stores its frame's settings. Later, from the event loop: the
  // window may be going away right now, and then its settings go with it.
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
    // Taken before m_lastForm is overwritten. As a QPointer it turns null if the window is
    // destroyed before the timer fires, which is why the delayed code tests it again.
    QPointer<TfrmData> previous = m_lastForm;
    // No active window, or one of another kind, gives null here, and that too counts as leaving
    // the data window.
    m_lastForm = window ? dynamic_cast<TfrmData *>(window->widget()) : nullptr;
    if (previous && previous != m_lastForm)
      QTimer::singleShot(0, this, [previous] {
        if (previous && SeismicIni)
          previous->Frame()->SaveIni(SeismicIni->DataForm.Analysis);
      });
  });
  setCentralWidget(central);

  createMenus();
  createStatusBar();
  // An empty name puts the status bar in its idle state, with "Done" shown and the Stop button
  // hidden.
  StartOperation({}, 0);
  // setChecked does not emit triggered, so setting the mark here does not start the loading that a
  // click on the item would.
  miUniaxial->setChecked(UniaxialMode);
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // With the application context Escape reaches this shortcut from the other windows of the
  // program too, not just while the main window has the focus.
  esc->setContext(Qt::ApplicationShortcut);
  connect(esc, &QShortcut::activated, this, [this] { CancelOperation(); });
}

// Takes things down in order of dependence: the folder setting and the selection window while the
// settings can still be written, then the child windows, then the records they show.
TfrmSeismicMain::~TfrmSeismicMain()
{
  if (SeismicIni) {
    const QString start = SeismicIni->GlobalsDM.ProjectsFolder;
    // The two project paths are those stored by loadProjectChecked and saveProjectChecked; either
    // is empty if its dialog was not used in this session.
    SeismicIni->GlobalsDM.ProjectsFolder = TSeismicIni::DialogsFolder(
        SeismicIni->ProgramFolder(), m_openedProject, start, m_savedProject, start);
  }
  // The selection window writes its choices into the settings before they are saved.
  delete m_select;
  // Other methods take a non-null m_select as a live window, so the pointer may not outlast the
  // delete.
  m_select = nullptr;
  // Child windows go first: they point at the manager's records.
  for (QMdiSubWindow *w : m_mdi->subWindowList())
    delete w;
  m_manager->Clear();
  if (frmMain == this)
    frmMain = nullptr;
}

void TfrmSeismicMain::createMenus()
{
  menuFiles = menuBar()->addMenu(QStringLiteral("Files"));
  miLoadData = menuFiles->addAction(QStringLiteral("&Load Data"));
  miOpenProject = menuFiles->addAction(QStringLiteral("&Open Project"));
  miSaveProject = menuFiles->addAction(QStringLiteral("&Save Project"));
  miRefreshThumbnails = menuFiles->addAction(QStringLiteral("Refresh &Thumbnails"));
  miEditor = menuFiles->addAction(QStringLiteral("&Editor"));
  miUniaxial = menuFiles->addAction(QStringLiteral("&Uniaxial"));
  miUniaxial->setCheckable(true);
  miUniaxial->setVisible(false);
  miUniaxial->setEnabled(false);
  connect(miLoadData, &QAction::triggered, this, [this] {
    if (ShowSelectData())
      ReloadData();
  });
  connect(miOpenProject, &QAction::triggered, this, [this] { loadProjectChecked(); });
  connect(miSaveProject, &QAction::triggered, this, [this] { saveProjectChecked(); });
  connect(miRefreshThumbnails, &QAction::triggered, this, [this] { m_thumbnails->RefreshThumbnails(); });
  // A checkable action changes its mark before it emits triggered, so isChecked already gives the
  // new mode. The data are then chosen and loaded again under it.
  connect(miUniaxial, &QAction::triggered, this, [this] {
    UniaxialMode = miUniaxial->isChecked();
    miLoadData->trigger();
  });

  menuData = menuBar()->addMenu(QStringLiteral("Data"));
  // The entries are made again just when a load has made them stale, but the check marks are
  // worked out at every opening, because windows open and close in between.
  connect(menuData, &QMenu::aboutToShow, this, [this] {
    if (m_dataMenuStale)
      RebuildDataMenu();
    checkDataMenu(menuData);
  });

  menuCompare = menuBar()->addMenu(QStringLiteral("Compare"));
  // Stays off until an analysis has ended or a project has been opened with at least one record;
  // ReloadData turns it off again.
  menuCompare->setEnabled(false);
  miCompareData = menuCompare->addAction(QStringLiteral("Compare Data"));
  miResult = menuCompare->addAction(QStringLiteral("Result"));
  connect(miCompareData, &QAction::triggered, this, [this] {
    if (OnCompareData)
      OnCompareData();
  });
  connect(miResult, &QAction::triggered, this, [this] {
    if (OnResults)
      OnResults();
  });

  menuWindow = menuBar()->addMenu(QStringLiteral("Window"));
  miCascade = menuWindow->addAction(QStringLiteral("Cascade"));
  miTileVertically = menuWindow->addAction(QStringLiteral("Tile Vertically"));
  miTileHorizontally = menuWindow->addAction(QStringLiteral("Tile Horizontally"));
  miMinimizeAll = menuWindow->addAction(QStringLiteral("Minimize All"));
  miArrangeAll = menuWindow->addAction(QStringLiteral("Arrange All"));
  connect(menuWindow, &QMenu::aboutToShow, this, [this] { updateWindowMenu(); });
  connect(miCascade, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
  connect(miTileVertically, &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
  connect(miTileHorizontally, &QAction::triggered, this, [this] {
    // One above the other, each as wide as the area.
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
      return;
    // The empty list was sent away above, so this cannot divide by zero. Four windows in an area
    // 600 high get 150 each, at 0, 150, 300 and 450.
    const int h = m_mdi->viewport()->height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
      // A minimized or maximized window has to return to its normal state first, or the geometry
      // set next would not be what it shows.
      windows[i]->showNormal();
      windows[i]->setGeometry(0, i * h, m_mdi->viewport()->width(), h);
    }
  });
  connect(miMinimizeAll, &QAction::triggered, this, [this] {
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    for (int i = int(windows.size()) - 1; i >= 0; --i)
      windows[i]->showMinimized();
  });
  connect(miArrangeAll, &QAction::triggered, this, [this] {
    // Minimized windows line up along the bottom of the area.
    int x = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
      if (w->isMinimized()) {
        // The windows are placed by a running sum of widths: three of 160 land at 0, 160 and 320.
        w->move(x, m_mdi->viewport()->height() - w->height());
        x += w->width();
      }
  });
  // Called after the actions are added, since it goes through the menu's own list; with no windows
  // yet they all start disabled.
  updateWindowMenu();

  menuTest = menuBar()->addMenu(QStringLiteral("Test"));
  miTestResults = menuTest->addAction(QStringLiteral("TSCResults"));
  miTestSave = menuTest->addAction(QStringLiteral("Zapis pliku projektu"));
  miTestOpen = menuTest->addAction(QStringLiteral("Odczyt pliku projektu"));
  miTestAuto = menuTest->addAction(QStringLiteral("Auto"));
  connect(miTestResults, &QAction::triggered, this, [this] { TestResults(); });
  connect(miTestSave, &QAction::triggered, this, [this] { TestSaveProject(); });
  connect(miTestOpen, &QAction::triggered, this, [this] { TestOpenProject(); });
  connect(miTestAuto, &QAction::triggered, this, [this] {
    if (OnAuto)
      OnAuto();
  });
}

void TfrmSeismicMain::createStatusBar()
{
  QStatusBar *bar = statusBar();
  const int widths[] = {80, 100};
  for (int w : widths) {
    auto *panel = new QLabel(bar);
    panel->setFixedWidth(w);
    bar->addWidget(panel);
  }
  auto *operation = new QWidget(bar);
  // The text and the progress bar share this width, as StartOperation shows one and hides the
  // other.
  operation->setFixedWidth(130 + 24);
  auto *opLayout = new QHBoxLayout(operation);
  opLayout->setContentsMargins(0, 0, 0, 0);
  m_operationText = new QLabel(operation);
  m_operationText->setAlignment(Qt::AlignCenter);
  m_operationProgress = new QProgressBar(operation);
  m_operationProgress->setAlignment(Qt::AlignCenter);
  m_stop = new QToolButton(operation);
  m_stop->setText(QStringLiteral("x"));
  m_stop->setToolTip(QStringLiteral("Stop"));
  connect(m_stop, &QToolButton::clicked, this, [this] { CancelOperation(); });
  opLayout->addWidget(m_operationText, 1);
  opLayout->addWidget(m_operationProgress, 1);
  opLayout->addWidget(m_stop);
  bar->addWidget(operation);
  m_stepProgress = new QProgressBar(bar);
  m_stepProgress->setFixedWidth(200);
  m_stepProgress->setAlignment(Qt::AlignCenter);
  // An empty format keeps the percentage off the bar until ManagerProgress sets its own text.
  m_stepProgress->setFormat(QString());
  bar->addWidget(m_stepProgress);
  auto *last = new QLabel(bar);
  last->setFixedWidth(50);
  bar->addWidget(last);
}

// Operations ----------------------------------------------------------------------------------------

bool TfrmSeismicMain::ShowSelectData()
{
  // Made at the first use and kept, so the choices of the last run are still there at the next
  // opening and ReloadData can read them after the dialog has closed.
  if (!m_select)
    m_select = new TfrmSelect(this);
  return m_select->exec() == QDialog::Accepted;
}

// Closes the windows and empties the busy set before LoadFiles is called, so neither keeps
// pointers to the former records. The rest of the work goes on in DoAfterLoad.
void TfrmSeismicMain::ReloadData()
{
  CloseChildWindows();
  m_busy.clear();
  menuCompare->setEnabled(false);
  if (!m_select)
    return;
  const TSCManagerReloadInfo info =
      MakeReloadInfo(m_select->TimeValue(), m_select->FrequencyValue(), m_select->ChosenAnalysisType(),
                     m_select->CorrectFilesOnly());
  const int count = m_manager->LoadFiles(
      m_select->ResultList(), !m_select->DirectoryMode(),
      [this](TSCData *record, TSCManager *manager) { DoAfterLoad(record, manager); }, info);
  // Turns the Files menu off, so no second load or project can be started from it meanwhile. The
  // scoNone broadcast by DoAfterAnalyze turns it on again.
  Broadcast(m_manager.get(), scoLoad, m_manager.get());
  StartOperation(QStringLiteral("Loading"), count);
}

// Called with a null manager for one finished file, and with the manager when the whole job has
// ended. The second case starts the analysis.
void TfrmSeismicMain::DoAfterLoad(TSCData *record, TSCManager *manager)
{
  if (!manager) {
    // Counted even when the file gave no record, because the maximum is the count LoadFiles
    // returned and the bar would otherwise stop short of it.
    StepOperation();
    if (record)
      NotifyRecordJobEnded(record);
    return;
  }
  Broadcast(manager, scoNone, manager);
  if (m_select && m_select->CorrectFilesOnly())
    RemoveIncorrectRecords(*m_manager);
  // Comes after the removal above, as do the busy set and the analysis, so none of them takes up a
  // record that is about to be dropped.
  m_thumbnails->RefreshThumbnails();
  // Filled before Analyze is called, so a record that ends early is already in the set and can be
  // taken out of it.
  MarkAllBusy();
  const int count =
      m_manager->Analyze([this](TSCData *record, TSCManager *manager) { DoAfterAnalyze(record, manager); });
  Broadcast(manager, scoAnalyze, manager);
  StartOperation(QStringLiteral("Analyzing"), count);
  // The menu is made when it is next opened: for a file of 10^5 records it costs a fifth of a
  // second, which the end of the loading, already long, would add to.
  menuData->clear();
  // Clearing the menu drops the entries that point at former records; the flag makes the next
  // opening build new ones.
  m_dataMenuStale = true;
}

// Follows the same two-way call as DoAfterLoad. This end closes the chain: nothing further is
// started and the status bar returns to "Done".
void TfrmSeismicMain::DoAfterAnalyze(TSCData *record, TSCManager *manager)
{
  if (!manager) {
    StepOperation();
    if (record) {
      m_thumbnails->RefreshThumbnail(record);
      NotifyRecordJobEnded(record);
    }
    return;
  }
  // Records the job did not reach are reported first, so the windows stop waiting for them before
  // they hear that the operation is over.
  EndBusy();
  Broadcast(manager, scoNone, manager);
  StartOperation({}, 0);
  menuCompare->setEnabled(m_manager->Count() > 0);
}

void TfrmSeismicMain::DoAfterFilter(TSCData *record, TSCManager *manager)
{
  if (!manager) {
    if (record) {
      Broadcast(m_actionSender, scoDefaultFilters, record);
      NotifyRecordJobEnded(record);
    }
    StepOperation();
    return;
  }
  EndBusy();
  Broadcast(manager, scoNone, manager);
  StartOperation({}, 0);
  // The records were broadcast one by one as scoDefaultFilters, which ReceiveBroadcast does not
  // act on, so the whole column is refreshed once at the end.
  m_thumbnails->RefreshThumbnails();
}

void TfrmSeismicMain::SetDefaultFilter(void *sender, const TSCFilters &filter, TSCFilterChecker checker)
{
  // Kept because the callbacks come without a sender; DoAfterFilter passes it on as the source of
  // the change.
  m_actionSender = sender;
  MarkAllBusy();
  const int count =
      m_manager->SetDefaultFilter(std::move(checker), filter, [this](TSCData *record, TSCManager *manager) {
        DoAfterFilter(record, manager);
      });
  Broadcast(sender, scoDefaultFilters, const_cast<TSCFilters *>(&filter));
  StartOperation(QStringLiteral("Filters"), count);
}

void TfrmSeismicMain::CancelOperation()
{
  // Escape arrives here at any time, so with no job running the call does nothing.
  if (m_manager->Operation() != scoNone)
    m_manager->Cancel();
}

// An empty name means idle: the text is shown and the bar and Stop button are hidden. Any other
// name shows them the other way round.
void TfrmSeismicMain::StartOperation(const QString &operationName, int operationMax)
{
  m_operationName = operationName;
  m_operationMax = operationMax;
  const bool progress = !operationName.isEmpty();
  m_operationText->setVisible(!progress);
  m_operationProgress->setVisible(progress);
  m_stop->setVisible(progress);
  m_operationText->setText(QStringLiteral("Done"));
  // A progress bar with the range 0 to 0 shows an endless busy animation, so the maximum is at
  // least 1; the format below still tells the true count.
  m_operationProgress->setRange(0, std::max(operationMax, 1));
  m_operationProgress->setValue(0);
  // The bar itself fills in %v, so "Loading" with 12 files reads "Loading (3 / 12)" after three
  // steps, without the text being set again.
  m_operationProgress->setFormat(QStringLiteral("%1 (%v / %2)").arg(operationName).arg(operationMax));
}

void TfrmSeismicMain::StepOperation()
{
  // Steps are ignored when idle and held at the maximum, so an extra call cannot push the value
  // out of the range, where the bar would ignore it.
  if (!m_operationName.isEmpty())
    m_operationProgress->setValue(std::min(m_operationProgress->value() + 1, m_operationMax));
}

QString TfrmSeismicMain::OperationText() const
{
  if (m_operationName.isEmpty())
    return m_operationText->text();
  // Put together again here because the bar's own format still contains the %v placeholder.
  return QStringLiteral("%1 (%2 / %3)")
      .arg(m_operationName)
      .arg(m_operationProgress->value())
      .arg(m_operationMax);
}

void TfrmSeismicMain::ManagerProgress(const QString &operationName, int max, int currentIndex)
{
  if (m_stepProgress->maximum() != max)
    m_stepProgress->setMaximum(std::max(max, 1));
  // Set after the maximum, since a progress bar ignores a value outside its range.
  m_stepProgress->setValue(currentIndex);
  // No space stands between the name and the number, so the name has to bring its own: "Reading "
  // with 7 of 50 gives "Reading 7 of 50".
  m_stepProgress->setFormat(QStringLiteral("%1%v of %2").arg(operationName).arg(max));
  // Paints at once instead of queuing an update, so the progress shows even while the reporting
  // work keeps the event loop from running.
  statusBar()->repaint();
}

// Broadcasts -----------------------------------------------------------------------------------------

void TfrmSeismicMain::Broadcast(void *sender, TSCOperation operation, void *data)
{
  // The main window acts before the child forms, which are then called from the last to the first.
  ReceiveBroadcast(sender, operation, data);
  // Depends just on the operation being broadcast: scoLoad and scoAnalyze close the menu, any
  // other opens it.
  menuFiles->setEnabled(operation != scoLoad && operation != scoAnalyze);
  const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
  for (int i = int(windows.size()) - 1; i >= 0; --i)
    if (auto *form = dynamic_cast<ISCForm *>(windows[i]->widget()))
      form->ReceiveBroadcast(sender, operation, data);
}

void TfrmSeismicMain::ReceiveBroadcast(void *, TSCOperation operation, void *data)
{
  // The data pointer has no type of its own; for scoFilter it has to be the record whose thumbnail
  // changed, and null is passed over.
  if (operation == scoFilter && data)
    m_thumbnails->RefreshThumbnail(static_cast<TSCData *>(data));
}

// Windows ---------------------------------------------------------------------------------------------

void TfrmSeismicMain::MarkAllBusy()
{
  m_busy.clear();
  m_busy.reserve(qsizetype(m_manager->Records().size()));
  for (const auto &record : m_manager->Records())
    m_busy.insert(record.get());
}

// If a job over 10 records is cancelled after 4, the other 6 are reported here. The set is moved
// out first because NotifyRecordJobEnded removes from m_busy, which must not change under the
// loop.
void TfrmSeismicMain::EndBusy()
{
  // Records an ended (or cancelled) operation did not reach are no longer waited for.
  const QSet<const TSCData *> left = std::exchange(m_busy, {});
  for (const TSCData *record : left)
    NotifyRecordJobEnded(const_cast<TSCData *>(record));
}

void TfrmSeismicMain::NotifyRecordJobEnded(TSCData *record)
{
  // Taken out before the listeners are called, so the set no longer counts the record as waited
  // for when they react.
  m_busy.remove(record);
  for (QWidget *w : ChildWindows())
    if (auto *form = dynamic_cast<TfrmData *>(w))
      form->RecordJobEnded(record);
  if (OnRecordJobEnded)
    OnRecordJobEnded(record);
}

QList<QWidget *> TfrmSeismicMain::ChildWindows() const
{
  QList<QWidget *> list;
  for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder))
    list << w->widget();
  return list;
}

// Deletes the windows instead of closing them: a close could be refused or delete later, while
// callers need them gone on return.
void TfrmSeismicMain::CloseChildWindows()
{
  const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
  for (int i = int(windows.size()) - 1; i >= 0; --i)
    delete windows[i];
}

// A record has at most one window opened through here: if one exists it is brought forward,
// otherwise a new one is made with the stored settings.
TfrmData *TfrmSeismicMain::RunData(TSCData *record)
{
  for (QMdiSubWindow *w : m_mdi->subWindowList())
    if (auto *form = dynamic_cast<TfrmData *>(w->widget()); form && form->Data() == record) {
      m_mdi->setActiveSubWindow(w);
      return form;
    }
  auto *form = new TfrmData;
  form->SetData(record);
  if (SeismicIni)
    form->Frame()->LoadIni(SeismicIni->DataForm.Analysis);
  ShowInMdi(form, QSize(900, 640));
  return form;
}

QMdiSubWindow *TfrmSeismicMain::ShowInMdi(QWidget *form, QSize preferred)
{
  QMdiSubWindow *window = m_mdi->addSubWindow(form);
  // Closing the window also destroys the form in it, since addSubWindow made the form its child.
  // Pointers to a form must allow for that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Never smaller than its controls need: a window may be resized below them, and its buttons
  // would be squashed.
  window->resize(preferred.expandedTo(window->minimumSizeHint()));
  window->show();
  // The area places a new window beside the others, which may be partly below or right of what it
  // shows: it is moved back in, as far as it fits.
  const QSize room = m_mdi->viewport()->size();
  const QRect placed = window->geometry();
  // In an area 1000 wide, a window 900 wide placed at 200 moves to 100. One 1100 wide goes to 0:
  // the inner max keeps the upper bound from falling below the lower one, which clamp does not
  // allow.
  window->move(std::clamp(placed.x(), 0, std::max(0, room.width() - placed.width())),
               std::clamp(placed.y(), 0, std::max(0, room.height() - placed.height())));
  // The area scrolls to what a new window adds on its right and bottom; its own top left, where
  // its controls begin, is what the user needs first.
  m_mdi->horizontalScrollBar()->setValue(m_mdi->horizontalScrollBar()->minimum());
  m_mdi->verticalScrollBar()->setValue(m_mdi->verticalScrollBar()->minimum());
  return window;
}

void TfrmSeismicMain::updateWindowMenu()
{
  const bool any = !m_mdi->subWindowList().isEmpty();
  for (QAction *a : menuWindow->actions())
    a->setEnabled(any);
}

// The Data menu ---------------------------------------------------------------------------------------

void TfrmSeismicMain::RebuildDataMenu()
{
  m_dataMenuStale = false;
  menuData->clear();
  // Clearing a menu leaves its submenus alive as child objects, so they would pile up with each
  // rebuild. They go by deleteLater because this can run while the menu is about to show.
  for (QObject *child : menuData->children())
    if (auto *sub = qobject_cast<QMenu *>(child))
      sub->deleteLater();
  // Lives just for this call; the entries made from it copy the captions and record pointers they
  // need.
  TSCMenuItem root;
  m_manager->PrepareMenu(root, 1.0, QStringLiteral("m"));
  addDataMenuItems(menuData, root);
}

void TfrmSeismicMain::addDataMenuItems(QMenu *menu, const TSCMenuItem &item)
{
  // A menu costs the system time by the square of its entries (each new one is looked for among
  // the others): a file of 10^5 records would hold the window for a minute. A run of more than
  // DataMenuChunk records goes into submenus of that many, named by the positions they hold. Their
  // entries are made when a submenu first opens: making the entries of 10^5 records, listed
  // several times over, held the window for seconds at the end of the loading.
  struct Entry {
    QString caption;
    TSCData *record;
  };
  // Collects neighbouring record items until a separator, a submenu or the end of the list, so
  // that each run can be split by its own length.
  std::vector<Entry> records;
  const auto addRecord = [this](QMenu *to, const Entry &entry) {
    QAction *action = to->addAction(entry.caption);
    action->setCheckable(true);
    // The record travels with the action so that checkDataMenu can compare it with the open
    // windows.
    action->setData(QVariant::fromValue(static_cast<void *>(entry.record)));
    TSCData *record = entry.record;
    connect(action, &QAction::triggered, this, [this, record] { RunData(record); });
  };
  const auto addRecords = [&] {
    if (std::ssize(records) <= DataMenuChunk) {
      for (const Entry &entry : records)
        addRecord(menu, entry);
    } else {
      for (std::size_t first = 0; first < records.size(); first += DataMenuChunk) {
        const std::size_t last = std::min(records.size(), first + DataMenuChunk);
        // With a chunk of 100, a run of 250 records gives "1 - 100", "101 - 200" and "201 - 250".
        // The positions start again at 1 for each run.
        QMenu *sub = menu->addMenu(QStringLiteral("%1 - %2").arg(first + 1).arg(last));
        // Shared by the handler and its copies and holding its own entries, because the local list
        // is cleared long before the submenu opens.
        auto pending = std::make_shared<std::vector<Entry>>(records.begin() + std::ptrdiff_t(first),
                                                            records.begin() + std::ptrdiff_t(last));
        connect(sub, &QMenu::aboutToShow, this, [this, sub, pending, addRecord] {
          for (const Entry &entry : *pending)
            addRecord(sub, entry);
          // Emptied after the first opening, so later openings add nothing twice and just renew
          // the check marks.
          pending->clear();
          checkDataMenu(sub);
        });
      }
    }
    records.clear();
  };
  for (const TSCMenuItem &child : item.Items) {
    if (!child.Separator && child.Items.empty() && child.Record) {
      records.push_back({child.Caption, child.Record});
      continue;
    }
    // Puts out the records gathered so far before the separator or submenu, which keeps the menu
    // in the order of the items.
    addRecords();
    if (child.Separator) {
      menu->addSeparator();
      continue;
    }
    QMenu *sub = menu->addMenu(child.Caption);
    sub->setEnabled(child.Enabled);
    connect(sub, &QMenu::aboutToShow, this, [this, sub] { checkDataMenu(sub); });
    addDataMenuItems(sub, child);
  }
  // The run at the end of the list has nothing after it to put it out.
  addRecords();
}

// Sets the marks from the open data windows, which also corrects the mark a click has toggled by
// itself. Submenus and separators carry no data and are left alone.
void TfrmSeismicMain::checkDataMenu(QMenu *menu)
{
  QList<TSCData *> open;
  for (QWidget *w : ChildWindows())
    if (auto *form = dynamic_cast<TfrmData *>(w))
      open << form->Data();
  for (QAction *a : menu->actions())
    if (a->data().isValid())
      a->setChecked(open.contains(static_cast<TSCData *>(a->data().value<void *>())));
}

// Projects ----------------------------------------------------------------------------------------

QString TfrmSeismicMain::ProjectDialogFolder() const
{
  // The folder of the last project chosen in this session goes before the one in the settings.
  // With neither, the empty result leaves the starting folder to the dialog.
  if (!m_lastProject.isEmpty())
    return QFileInfo(m_lastProject).absolutePath();
  return SeismicIni ? SeismicIni->GlobalsDM.ProjectsFolder : QString();
}

void TfrmSeismicMain::loadProjectChecked()
{
  QString file;
  if (ChooseOpenProject)
    file = ChooseOpenProject();
  else
    file = QFileDialog::getOpenFileName(this, QStringLiteral("Open Project"), ProjectDialogFolder(),
                                        projectFilter());
  if (file.isEmpty())
    return;
  // Stored before the file is read, so the next dialog starts in this folder even if the project
  // fails to load.
  m_openedProject = m_lastProject = file;
  OpenProject(file);
}

void TfrmSeismicMain::saveProjectChecked()
{
  QString file;
  if (ChooseSaveProject)
    file = ChooseSaveProject();
  else
    file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Project"), ProjectDialogFolder(),
                                        projectFilter());
  if (file.isEmpty())
    return;
  // "site" becomes "site.seismic", while "site.v2" already has a suffix and stays as typed.
  if (QFileInfo(file).suffix().isEmpty())
    file += QStringLiteral(".seismic");
  m_savedProject = m_lastProject = file;
  SaveProject(file);
}

void TfrmSeismicMain::OpenProject(const QString &fileName)
{
  m_manager->Clear();
  m_busy.clear();
  CloseChildWindows();
  // Works on the manager's own records and analyses, so after loading there is nothing to copy
  // over and a refresh is enough.
  TSCFile project(m_manager->Records(), m_manager->Analyses);
  project.OnProgress = [this](const QString &name, int max, int index) { ManagerProgress(name, max, index); };
  std::int32_t result = 0;
  try {
    result = project.LoadFromFile(fileName);
  } catch (const std::exception &) {
    ui::showError(QStringLiteral("Load Project File Error"));
    // The exception has already been shown, and zero keeps the checks below from adding a second
    // message.
    result = 0;
  }
  // A negative result is reported as an error, a positive one as a warning, and zero passes
  // silently. The window is refreshed in each case.
  if (result < 0)
    ui::showError(QStringLiteral("Load Project File Error (%1)").arg(result));
  else if (result > 0)
    ui::showWarning(QStringLiteral("Load Project File Warning (%1)").arg(result));
  refreshAfterProject();
}

bool TfrmSeismicMain::SaveProject(const QString &fileName)
{
  TSCFile project(m_manager->Records(), m_manager->Analyses);
  project.OnProgress = [this](const QString &name, int max, int index) { ManagerProgress(name, max, index); };
  return project.SaveToFile(fileName);
}

void TfrmSeismicMain::refreshAfterProject()
{
  m_thumbnails->RefreshThumbnails();
  // Built at once instead of being marked stale, which also resets the stale flag a former load
  // may have left.
  RebuildDataMenu();
  menuCompare->setEnabled(m_manager->Count() > 0);
}

void TfrmSeismicMain::TestResults()
{
  const int count = m_manager->Count();
  if (count < 3) {
    ui::showMessage(QStringLiteral("At least three records are needed for test comparisons."));
    return;
  }
  std::mt19937 random(std::random_device{}());
  // The generator is seeded anew on each call, so the test pairs can differ from one run to the
  // next.
  for (const TSCTestPair &pair : TestResultPairs(count, random))
    m_manager->Analyses.RegisterAnalysis(m_manager->GetData(pair.First), m_manager->GetData(pair.Second),
                                         pair.Velocity);
  if (OnResults)
    OnResults();
}

void TfrmSeismicMain::TestSaveProject()
{
  SaveProject(TestProjectFile());
}

void TfrmSeismicMain::TestOpenProject()
{
  m_manager->Clear();
  m_busy.clear();
  CloseChildWindows();
  TSCFile project(m_manager->Records(), m_manager->Analyses);
  project.LoadFromFile(TestProjectFile());
  refreshAfterProject();
}

// Thumbnail balloon ----------------------------------------------------------------------------------

void TfrmSeismicMain::ShowThumbnailBalloon(QPoint at)
{
  // The texts are cleared and the old balloon closed before the record is looked up, so a click
  // beside the thumbnails just takes the balloon away.
  m_balloonHeader.clear();
  m_balloonText.clear();
  if (m_balloon)
    m_balloon->close();
  TSCData *record = m_manager->GetThumbnailData(at);
  if (!record)
    return;
  QString axis;
  if (record->ACI_XY == scACI_X)
    axis = QStringLiteral("Data Type: X\r\n");
  else if (record->ACI_XY == scACI_Y)
    axis = QStringLiteral("Data Type: Y\r\n");
  m_balloonHeader = QStringLiteral("Depth: %1 m\r\n\r\n").arg(record->Depth(), 0, 'f', 2);
  // Stands in for the missing data type line, so header and text together have the same number of
  // lines with or without it.
  if (axis.isEmpty())
    m_balloonHeader += QStringLiteral("\r\n");
  m_balloonText = QStringLiteral("Hole: ") + record->HoleName() + QStringLiteral("\r\n") +
                  QStringLiteral("Wave Type: ") + WaveTypeToStr(record->WaveType()) + QStringLiteral("\r\n") +
                  axis + QStringLiteral("Polarization: ") + PolarizationToStr(record->Polarization());

  QImage picture;
  record->DrawThumbnails(true, picture, 0);
  auto *balloon = new QLabel(this, Qt::ToolTip);
  balloon->setAttribute(Qt::WA_DeleteOnClose);
  balloon->setStyleSheet(
      QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid black; padding: 4px; }"));
  // The texts are escaped before the line ends become tags; the other way round the tags would be
  // shown as text. A hole name with "<" in it thus appears as written.
  QString html = QStringLiteral("<b>%1</b><br>%2")
                     .arg(m_balloonHeader.trimmed().toHtmlEscaped(),
                          m_balloonText.toHtmlEscaped().replace("\r\n", "<br>"));
  balloon->setText(html);
  // The point is in the column's coordinates, while a tooltip window is placed in those of the
  // screen.
  balloon->move(m_thumbnails->mapToGlobal(at));
  balloon->show();
  m_balloon = balloon;
  // The balloon is the timer's context, so one that was closed and deleted earlier is not called
  // after its five seconds.
  QTimer::singleShot(5000, balloon, &QWidget::close);
}

// Events -----------------------------------------------------------------------------------------------

void TfrmSeismicMain::changeEvent(QEvent *event)
{
  QMainWindow::changeEvent(event);
}

bool TfrmSeismicMain::event(QEvent *event)
{
  const bool result = QMainWindow::event(event);
  // The first activation, or the first showing where no window manager activates windows.
  const bool first =
      event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && isVisible());
  // Holds once per window, and not at all if the selection window has already been made by other
  // means.
  if (first && !m_activated && !m_select) {
    m_activated = true;
    // After the activation is done: the selection window is modal and runs its own loop.
    QTimer::singleShot(0, this, [this] {
      // The message box runs its own event loop, so this can fire while it is open. The request is
      // then noted, and ShowStartMessage opens the selection after the box is closed.
      if (m_startMessageShowing) {
        m_selectAfterMessage = true;
        return;
      }
      ShowStartMessage();
      OpenSelectData();
    });
  }
  return result;
}

void TfrmSeismicMain::SetStartMessage(const QString &text)
{
  m_startMessage = text;
  // Waits for the event loop, so the caller goes on before the modal message appears. If the first
  // activation shows the message earlier, this call finds the text gone.
  QTimer::singleShot(0, this, [this] { ShowStartMessage(); });
}

void TfrmSeismicMain::ShowStartMessage()
{
  if (m_startMessage.isEmpty() || m_startMessageShowing)
    return;
  // Taken out before the box opens, so a message is shown once, and a new text set while the box
  // is open is not wiped by this call.
  const QString text = std::exchange(m_startMessage, QString());
  m_startMessageShowing = true;
  ui::showError(text);
  m_startMessageShowing = false;
  // Reading the flag also resets it, so one postponed request opens the selection window once.
  if (std::exchange(m_selectAfterMessage, false))
    OpenSelectData();
}

void TfrmSeismicMain::OpenSelectData()
{
  if (ShowSelectData())
    ReloadData();
}

void TfrmSeismicMain::closeEvent(QCloseEvent *event)
{
  m_manager->Clear();
  QMainWindow::closeEvent(event);
}
