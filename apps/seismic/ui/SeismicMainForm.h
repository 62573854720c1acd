#pragma once
// The seismic program's main window: menus, the thumbnail column, the MDI area the record windows
// open in, and the status bar that follows the record manager's operations. It owns the manager
// and broadcasts every operation to the windows that implement ISCForm.
#include "SCForm.h"
#include "SCManager.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolButton;
class TSCThumbnailColumn;
class TfrmSelect;
class TfrmData;
class TSCFilters;

class TfrmSeismicMain : public QMainWindow, public ISCForm
{
public:
  explicit TfrmSeismicMain(QWidget *parent = nullptr);
  ~TfrmSeismicMain() override;

  TSCManager &Manager() { return *m_manager; }
  QMdiArea *MdiArea() const { return m_mdi; }
  // Shows a window of the program in the MDI area at its first size, freed when closed.
  QMdiSubWindow *ShowInMdi(QWidget *form, QSize preferred);
  TSCThumbnailColumn *ThumbnailColumn() const { return m_thumbnails; }
  TfrmSelect *SelectWindow() const { return m_select; }

  // The selection window, made on first use; true when it closed with OK.
  bool ShowSelectData();
  void ReloadData();
  // The most entries of one Data menu; longer lists are split into submenus of this many.
  static constexpr int DataMenuChunk = 500;
  // A message for the user at start (the libraries that did not load): shown once the event loop
  // runs, and always before the selection window opens, so that it never stands hidden under it.
  void SetStartMessage(const QString &text);
  // Empty name: the operation panel shows "Done".
  void StartOperation(const QString &operationName, int operationMax);
  // What the operation panel shows: "Loading (3 / 8)", or "Done".
  QString OperationText() const;
  void SetDefaultFilter(void *sender, const TSCFilters &filter, TSCFilterChecker checker = {});
  void Broadcast(void *sender, TSCOperation operation, void *data);
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;
  // The record's data window, brought to the front or made.
  TfrmData *RunData(TSCData *record);
  // The child windows, first opened first.
  QList<QWidget *> ChildWindows() const;
  void CloseChildWindows();
  // Ends the running operation (Esc, or the stop button of the operation panel).
  void CancelOperation();

  // Projects: the dialogs ask through these, so tests can answer them.
  std::function<QString()> ChooseOpenProject;
  std::function<QString()> ChooseSaveProject;
  // Where the project dialogs open: the folder of the project last opened or saved in this
  // session, else the one the settings keep.
  QString ProjectDialogFolder() const;
  void OpenProject(const QString &fileName);
  bool SaveProject(const QString &fileName);
  // The Test menu's comparisons and project items.
  void TestResults();
  void TestSaveProject();
  void TestOpenProject();
  void RebuildDataMenu();

  // The context balloon of a thumbnail: its header and text, empty when none shows.
  QString BalloonHeader() const { return m_balloonHeader; }
  QString BalloonText() const { return m_balloonText; }
  // As a context click on the column at a point of it.
  void ShowThumbnailBalloon(QPoint at);

  QMenu *menuFiles, *menuData, *menuCompare, *menuWindow, *menuTest;
  QAction *miLoadData, *miOpenProject, *miSaveProject, *miRefreshThumbnails, *miEditor, *miUniaxial;
  QAction *miCompareData, *miResult;
  QAction *miCascade, *miTileVertically, *miTileHorizontally, *miMinimizeAll, *miArrangeAll;
  QAction *miTestResults, *miTestSave, *miTestOpen, *miTestAuto;

  // Windows of other parts of the program hook in here: the compare window, the result window and
  // the test window (nothing happens without them).
  std::function<void()> OnCompareData;
  std::function<void()> OnResults;
  std::function<void()> OnAuto;
  // "&Copy Graph" of a chart's popup: the chart export window hooks in here.
  std::function<void(QWidget *chart)> OnExportChart;

  // The record's analysis or default filter has not ended yet (its window waits for it).
  bool RecordBusy(const TSCData *record) const { return m_busy.contains(record); }

  // A record's job ended (its load, analysis or default filter): windows waiting for the record
  // subscribe here rather than hooking the worker.
  std::function<void(TSCData *record)> OnRecordJobEnded;

protected:
  void changeEvent(QEvent *event) override;
  bool event(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void createMenus();
  void createStatusBar();
  void DoAfterLoad(TSCData *record, TSCManager *manager);
  void DoAfterAnalyze(TSCData *record, TSCManager *manager);
  void DoAfterFilter(TSCData *record, TSCManager *manager);
  void ManagerProgress(const QString &operationName, int max, int currentIndex);
  void StepOperation();
  void NotifyRecordJobEnded(TSCData *record);
  void MarkAllBusy();
  void EndBusy();
  void addDataMenuItems(QMenu *menu, const TSCMenuItem &item);
  void checkDataMenu(QMenu *menu);
  void refreshAfterProject();
  void updateWindowMenu();
  void loadProjectChecked();
  void saveProjectChecked();

  std::unique_ptr<TSCManager> m_manager;
  QMdiArea *m_mdi;
  QScrollArea *m_scroll;
  TSCThumbnailColumn *m_thumbnails;
  QLabel *m_operationText;
  QProgressBar *m_operationProgress;
  QToolButton *m_stop;
  QProgressBar *m_stepProgress;
  QString m_operationName;
  int m_operationMax = 0;
  TfrmSelect *m_select = nullptr; // owned by the window (Qt parent)
  void *m_actionSender = nullptr;
  bool m_activated = false;
  QString m_startMessage;
  bool m_startMessageShowing = false;
  bool m_selectAfterMessage = false;
  void ShowStartMessage();
  void OpenSelectData();
  QString m_balloonHeader, m_balloonText;
  QPointer<QWidget> m_balloon;
  QSet<const TSCData *> m_busy;
  QPointer<TfrmData> m_lastForm;
  // The project dialogs' last files: the folder the next start's dialogs open in follows them.
  QString m_openedProject, m_savedProject, m_lastProject;
  // The Data menu is made again when next opened.
  bool m_dataMenuStale = false;
};

// A dialog filter's pattern that takes the extension in any letter case ("*.[sS][cC][fF][sS]").
QString CaseBlindPattern(const QString &extension);

// The program's main window; null before start and after its end.
extern TfrmSeismicMain *frmMain;

// The main window's records in the manager's order; none without the window.
QList<TSCData *> ManagerRecords();
