#pragma once
// The drawing editor: one frame owns one drawing and its window, with the menu, tool bars, actions,
// command line, engine boxes and the status panels of its host. Engine events, which carry only the
// drawing, reach the frame that owns it through the process-wide window manager.
#include <QAction>
#include <QByteArray>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFileDialog;
class QMenu;
class QMenuBar;
class QPainter;
class QSpinBox;
class QToolBar;

// A status bar of fixed-width panels, as the hosts lay them out.
class TStatusPanels : public QStatusBar
{
public:
  explicit TStatusPanels(const std::vector<int> &widths, QWidget *parent = nullptr);
  QLabel *panel(int index) const;
  QString panelText(int index) const;
  int panelCount() const { return int(m_panels.size()); }

private:
  std::vector<QLabel *> m_panels;
};

// One operation per engine event, the drawing handle left out.
class ICADWindow
{
public:
  virtual ~ICADWindow() = default;
  virtual void DoExecute(int command) = 0;
  virtual void DoCmdFinish(int command) = 0;
  virtual void DoMouseMove(int button, int key, int xWin, int yWin, double x, double y, double z) = 0;
  virtual void DoDistance(int mode, double total, double distance, double x1, double y1, double z1, double x2,
                          double y2, double z2) = 0;
  virtual void DoArea(int mode, double area, double total) = 0;
  virtual void DoLoadSave(int operation, int stage, int percent) = 0;
  virtual void DoPrompt(const QString &text) = 0;
  virtual void DoRegen(int stage, int percent, int extra) = 0;
  virtual void DoMouseDown(int button, int key, int xWin, int yWin, double x, double y, double z) = 0;
  virtual void DoMouseDblClk(int button, int key, int xWin, int yWin, double x, double y, double z) = 0;
  virtual void DoEntErase(int hEntity) = 0;
  virtual void DoGripDragMove(int hEntity, int grip, double *dx, double *dy, double *dz) = 0;
  virtual void DoDrawImage(QPainter *painter, int imageId, int left, int bottom, int width, int height) = 0;
  virtual void DoPaint(QPainter *painter, int mode, int winWidth, int winHeight, double left, double bottom,
                       double right, double top, double scale) = 0;
  virtual void DoSelectEntity(int hEntity, bool selected, bool final) = 0;
};

class TCADWindow
{
public:
  TCADWindow(ICADWindow *window, int hDwg) : FWindow(window), FhDwg(hDwg) {}
  ~TCADWindow()
  {
    FWindow = nullptr;
    FhDwg = 0;
  }
  ICADWindow *Window() const { return FWindow; }
  int hDwg() const { return FhDwg; }

private:
  ICADWindow *FWindow;
  int FhDwg;
};

class TCADWindows
{
public:
  TCADWindow *GetByhDwg(int hDwg) const;
  TCADWindow *GetByWindow(const ICADWindow *window) const;
  void Add(std::unique_ptr<TCADWindow> item) { m_items.push_back(std::move(item)); }
  void Remove(const TCADWindow *item);
  size_t Count() const { return m_items.size(); }

private:
  std::vector<std::unique_ptr<TCADWindow>> m_items;
};

class TCADWindowManager
{
public:
  void Add(ICADWindow *window, int hDwg);
  void Remove(const ICADWindow *window);
  ICADWindow *GetWindow(int hDwg) const;
  size_t Count() const { return FItems.Count(); }

private:
  TCADWindows FItems;
};

// Process-wide state of the editor; the unit starts at the first frame (or when called).
extern TCADWindowManager *CADWindowManager;
extern QString LastCADDirectory;
// Sets the engine up once for the process: texts, event routing, keys, profile and recent list of
// the program's folder. An empty folder is the application's.
void StartCADFrameUnit(const QString &programFolder = QString());
void StopCADFrameUnit();
QString CADProgramFolder();

// The last entity of the drawing's current layer, 0 when the layer is empty.
int GetLastEntityOfCurrentLayer(int hDwg);
// The line-type names of a .lin file as the frame registers them.
QStringList LinetypeNames(const QString &fileName);
// The name Save As writes for a chosen name and filter (1 .vec, 2 .dxf, 3 .shp, others .vec).
QString SaveAsFileName(const QString &chosen, int filterIndex);

using TEventExecute = std::function<void(int command)>;
using TEventMouseMove = std::function<void(double x, double y)>;
using TEventMouse =
    std::function<void(int button, int key, int xWin, int yWin, double x, double y, double z)>;
using TEventEntErase = std::function<void(int hEntity)>;
using TEventGripDragMove = std::function<void(int hEntity, int grip, double *dx, double *dy, double *dz)>;
using TEventDrawImageProc =
    std::function<void(QPainter *painter, int imageId, int left, int bottom, int width, int height)>;
using TEventPaintProc =
    std::function<void(int hDwg, QPainter *painter, int mode, int winWidth, int winHeight, double left,
                       double bottom, double right, double top, double scale)>;
using TNotifyEvent = std::function<void(QObject *sender)>;
using TEventSelectEntity = std::function<void(int hDwg, int hEntity, bool selected, bool final)>;

class TframeCAD : public QWidget, public ICADWindow
{
public:
  explicit TframeCAD(QWidget *parent = nullptr);
  ~TframeCAD() override;

  void Initialize(TStatusPanels *statusBar);
  void Activate();
  void Deactivate();
  void Close();
  void CreateNew();
  void LoadStream(const QByteArray *stream);
  void AfterOpen(const QString &fileName, QObject *sender);
  void DisableAction(QAction *action);
  // Whether the drawing changed since it was made, opened or saved.
  bool HasChanges() const;
  void MarkUnchanged();
  // File > Close: closes the form that holds the frame, never the program's main window above it.
  void CloseForm();

  // File actions, also run by their actions.
  void New();
  void Open();
  void OpenRecent();
  void Save();
  void SaveAs();
  void UpdateControls();
  // Undo and Redo are enabled while the drawing has a step to undo or redo.
  void UpdateUndoActions();
  void UpdateMagnifierControls();
  void UpdateSnapActions();

  // ICADWindow
  void DoExecute(int command) override;
  void DoCmdFinish(int command) override;
  void DoMouseMove(int button, int key, int xWin, int yWin, double x, double y, double z) override;
  void DoDistance(int mode, double total, double distance, double x1, double y1, double z1, double x2,
                  double y2, double z2) override;
  void DoArea(int mode, double area, double total) override;
  void DoLoadSave(int operation, int stage, int percent) override;
  void DoPrompt(const QString &text) override;
  void DoRegen(int stage, int percent, int extra) override;
  void DoMouseDown(int button, int key, int xWin, int yWin, double x, double y, double z) override;
  void DoMouseDblClk(int button, int key, int xWin, int yWin, double x, double y, double z) override;
  void DoEntErase(int hEntity) override;
  void DoGripDragMove(int hEntity, int grip, double *dx, double *dy, double *dz) override;
  void DoDrawImage(QPainter *painter, int imageId, int left, int bottom, int width, int height) override;
  void DoPaint(QPainter *painter, int mode, int winWidth, int winHeight, double left, double bottom,
               double right, double top, double scale) override;
  void DoSelectEntity(int hEntity, bool selected, bool final) override;

  // The action of a name ("actZoomWindow"), null when none.
  QAction *action(const QString &name) const;
  QList<QAction *> actions() const { return m_actions; }
  QMenu *menu(const QString &title) const;
  QToolBar *toolBar(const QString &name) const;

  bool Locked = false;
  bool View3D = false;
  QLabel *spPosition = nullptr, *spProgress = nullptr, *spAddInfo = nullptr, *spPrompt = nullptr;
  TEventExecute EventOnExecute, EventOnAfterExecute;
  TEventMouseMove EventMouseMoveProc;
  TEventMouse EventMouseDownProc, EventMouseDblClickProc;
  TEventEntErase EventEntEraseProc;
  TEventGripDragMove EventGripDragMoveProc;
  TEventDrawImageProc EventDrawImageProc;
  TEventPaintProc EventPaintProc;
  TNotifyEvent EventOnBeforeLoad, EventOnLoad;
  TEventSelectEntity EventSelectEntity;
  int hDwg = 0, hWin = 0;
  QString ProjectCaption;
  QComboBox *cmbLayer = nullptr, *cmbColor = nullptr, *cmbLType = nullptr, *cmbLWeight = nullptr,
            *cmbDimStyle = nullptr;
  QMenuBar *MainMenu = nullptr;
  QFileDialog *OpenDialog = nullptr, *SaveDialog = nullptr;
  QWidget *pMain = nullptr, *pCommand = nullptr, *pCAD = nullptr;
  QSpinBox *edMagnifierSize = nullptr, *edMagnifierScale = nullptr;
  QComboBox *cmbMagnifierPosition = nullptr;
  QToolBar *tbStandard = nullptr, *tbProperties = nullptr, *tbDimension = nullptr, *tbMagnifier = nullptr,
           *tbDraw = nullptr, *tbModify = nullptr, *tbSnap = nullptr;
  bool ActionsSuspended = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QAction *add(const QString &name, const QString &caption, int code, const QString &category,
               const QKeySequence &shortcut = {});
  void buildActions();
  void buildMenus();
  void buildToolBars();
  void runAction(QAction *action);
  void toggleSnap(QAction *action, int bit);
  void toolbarsMenuShown();
  std::array<std::size_t, 3> changeMark() const;
  // The modal dialog that took the activation from the frame while it was active, until it closes.
  QPointer<QWidget> m_modalOver;
  void loadLinetypes(const QString &fileName);
  void setProgress(const QString &text);

  QMainWindow *m_docks = nullptr;
  QList<QAction *> m_actions;
  std::vector<QLabel *> m_magnifierLabels;
  QList<QMenu *> m_menus;
  std::array<std::size_t, 3> m_unchanged{};
  QMenu *m_toolbarsMenu = nullptr, *m_angleMenu = nullptr, *m_compassMenu = nullptr;
};

// The stand-alone editor window: caption "CAD", the frame, its menu and a status bar of three panels.
class TfrmCAD : public QMainWindow
{
public:
  explicit TfrmCAD(QWidget *parent = nullptr);
  TframeCAD *frmCAD = nullptr;
  TStatusPanels *StatusBar = nullptr;
  // Set by an owner that ends without a question (its windows are being destroyed).
  bool SkipCloseQuery = false;
  // Asks before a changed drawing is lost: false when the user keeps it (Cancel, or Yes and the
  // save did not happen).
  bool CloseQuery();

protected:
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  bool m_closed = false;
};

// A new editor window, shown; every call makes another.
TfrmCAD *ShowCADWindow(QWidget *parent = nullptr);
