#pragma once
// The browser's map: one window and one drawing of the second call set, with its properties pane,
// menu, tool bars and actions. Almost every action starts a command of the engine; the frame adds
// the object-snap switches, the line-width modes, a layer browser, the drawing kept in a byte
// stream, and the routing of engine events, which carry only the drawing, to the frame that owns it.
#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QFileDialog;
class QListWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

// One operation per routed event, given the event's handle.
class IMapWindow
{
public:
  virtual ~IMapWindow() = default;
  virtual void DoGripDragMove(int hEvent) = 0;
  virtual void DoAfterAddEntity(int hEvent) = 0;
  virtual void DoMouseDown(int hEvent) = 0;
  virtual void DoSnapStateChanged(int hEvent) = 0;
  virtual void DoSelectionChanged(int hEvent) = 0;
};

class TMapWindowManager
{
public:
  void Add(IMapWindow *window, int hDwg);
  void Remove(const IMapWindow *window);
  // The window of the first pair holding the drawing; none for a drawing no frame owns.
  IMapWindow *GetItem(int hDwg) const;
  int Count() const { return int(FItems.size()); }

private:
  struct TPair {
    IMapWindow *Window;
    int hDwg;
  };
  std::vector<TPair> FItems;
};
// The process's manager, made with the first frame.
extern TMapWindowManager *MapWindowManager;

using TLiteCadEvent = std::function<void(int hEvent)>;
using TMapNotifyEvent = std::function<void(QObject *sender)>;

class TframeMap : public QWidget, public IMapWindow
{
public:
  explicit TframeMap(QWidget *parent = nullptr);
  ~TframeMap() override;

  // Window, drawing and pane; the status bar is not used.
  void Initialize(QStatusBar *statusBar = nullptr);
  void Close();
  void Translate();
  void NewDrawing(const QString &name);
  // No stream: an empty drawing named "". Otherwise the drawing read from the stream's bytes at
  // its position, which is not moved.
  void LoadStream(QBuffer *stream);
  // The drawing's bytes written at the stream's position, the stream growing by their count; the
  // position is left where it was.
  void SaveStream(QBuffer &stream);
  void ZoomAll();
  void RedrawWindow();
  void SetActionActive(bool value);
  void SetInitialActionDisabled();
  void DisableAction(QAction *action);
  void RecreatePropertiesWnd();
  // Loads a drawing chosen by the user (or given): .vec, .dxf, .shp or .dwg; false when it did not load.
  bool OpenDrawing(const QString &fileName);

  bool EditorAllowed() const { return FEditorAllowed; }
  void SetEditorAllowed(bool value) { SetActionActive(value); }

  // IMapWindow
  void DoGripDragMove(int hEvent) override;
  void DoAfterAddEntity(int hEvent) override;
  void DoMouseDown(int hEvent) override;
  void DoSnapStateChanged(int hEvent) override;
  void DoSelectionChanged(int hEvent) override;

  QAction *action(const QString &name) const;
  const QList<QAction *> &actions() const { return m_actions; }
  QToolBar *toolBar(const QString &name) const;

  int hLcWnd = 0;
  int hLcDrw = 0;
  int hLcProp = 0;
  int hlcModelBlock = 0;
  TMapNotifyEvent EventOnBeforeLoadProc, EventOnLoadProc;
  TLiteCadEvent EventGripDragMoveProc, EventOnAfterAddEntityProc, EventEntEraseProc, EventMouseDownProc;

  QWidget *pCAD = nullptr;
  QWidget *paneProperties = nullptr;
  QMenuBar *MainMenu = nullptr;
  QFileDialog *OpenDialog = nullptr; // made at the first File > Open

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TActionRow;
  void buildActions();
  void buildMenus();
  void buildToolBars();
  void buildBars();
  void run(QAction *action);
  void toggleSnap(QAction *action);
  void setLineWidth(int mode);
  void frameResize();

  bool FEditorAllowed = false;
  bool m_barsBuilt = false;
  QMainWindow *m_docks = nullptr;
  QList<QAction *> m_actions;
};

// The layers of a drawing; a selected layer is shown, clicking shows or hides them.
class TfrmLayersWalk : public QDialog
{
public:
  explicit TfrmLayersWalk(QWidget *parent = nullptr);
  void SethDrw(int hDrw, int hWnd);
  QListWidget *lbLayers = nullptr;

private:
  void clicked();
  int m_hDrw = 0;
  int m_hWnd = 0;
  bool m_filling = false;
};
void ShowLayerBrowser(int hDrw, int hWnd, QWidget *parent = nullptr);
