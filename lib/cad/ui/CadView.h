#pragma once
// The window of a drawing: a QGraphicsView over the drawing's scene, y up, with the engine's
// interactive commands (zoom, pan, selection, drawing, editing, measuring), object snap, grips and
// the magnifier. Events go out through the engine's callbacks of both call sets.
#include "CadCommands.h"
#include "CadModel.h"

#include <QGraphicsView>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;

namespace cad
{

class DrawingScene;
class CadView;

// The command line under a drawing.
class CommandLine : public QWidget
{
public:
  explicit CommandLine(QWidget *parent);
  void bind(CadView *view) { m_view = view; }
  CadView *view() const { return m_view; }
  void showPrompt(const QString &text);
  QString prompt() const;
  QLineEdit *edit() const { return m_edit; }
  // Runs a line as if typed and entered.
  void enter(const QString &text);

private:
  QPointer<CadView> m_view;
  QLabel *m_prompt;
  QLineEdit *m_edit;
};

class CadView : public QGraphicsView
{
public:
  CadView(std::uint32_t drawingHandle, QWidget *parent, bool secondCallSet);
  ~CadView() override;

  int handle() const { return int(m_window->handle); }
  WindowObject &windowObject() { return *m_window; }
  Drawing *drawing() const;
  int drawingHandle() const { return int(m_window->drawingHandle); }
  DrawingScene *drawingScene() const;
  void setDrawing(std::uint32_t drawingHandle);

  // The drawing-space rectangle in sight.
  QRectF visibleRect() const;
  // Shows a drawing rectangle whole, width clamped to 1E-9 .. 1E12; remembered for Zoom Previous.
  void showRect(const QRectF &rect, bool remember = true);
  void zoomExtents();
  void zoomBy(double factor, const QPointF &around);
  double pixelSize() const; // drawing units per pixel

  // Commands that need the window; false for one it does not run.
  bool startCommand(int code);
  int command() const { return m_cmd.code; }
  void cancelCommand();
  // The point the running command takes next, from the mouse or the command line.
  void feedPoint(const QPointF &p);
  // Enter on an empty command line, or the right button: ends the step or the command.
  void finishStep();
  void commandText(const QString &text);
  void setCommandLine(CommandLine *line) { m_commandLine = line; }

  // The entity in the pick box at a window pixel.
  Entity *entityAtPixel(const QPoint &pixel);
  // Every entity in the pick box there, the topmost first.
  std::vector<Entity *> entitiesAtPixel(const QPoint &pixel);
  QPoint cursorPixel() const { return m_cursor; }
  // Snapped drawing point for the cursor.
  QPointF snapped(const QPointF &p) const;
  // Raises the selection events after the selection changed.
  void selectionChanged(Entity *entity, bool selected);

  void print(bool preview);

protected:
  void paintEvent(QPaintEvent *event) override;
  void drawBackground(QPainter *painter, const QRectF &rect) override;
  void drawForeground(QPainter *painter, const QRectF &rect) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;

private:
  struct Running {
    int code = 0;
    int step = 0;
    std::vector<QPointF> points;
    double total = 0;
    bool dragging = false;
    QPoint dragFrom;
    QRectF dragRect;
    // A command run by its recipe, and the inputs given so far.
    const CommandRecipe *recipe = nullptr;
    std::vector<CommandInput> inputs;
    // What the command makes from this ID on is its undo step.
    bool records = false;
    int firstId = 0;
  };
  void prompt(const QString &text);
  // Ends the running command; the message stays on the command line.
  void endCommand(const QString &message = QString());
  void recipeStep(const QString &message = QString());
  void recipeInput(CommandInput input);
  void recipeEnter();
  // Moves on by steps, finishing the command after its last.
  void recipeNext(int by);
  void recipeFinish();
  void storeView();
  int modifiers(const QMouseEvent *event) const;
  QPointF toDrawing(const QPoint &pixel) const;
  void selectInside(const QRectF &rect);
  void moveOrCopy(const QPointF &from, const QPointF &to);
  void addPolyline();
  void raiseLcMouse(int kind, const QPointF &p);
  void gripRelease(const QPointF &p);

  std::unique_ptr<WindowObject> m_window;
  QPointer<DrawingScene> m_scene;
  bool m_lc;
  Running m_cmd;
  std::vector<QRectF> m_history;
  QPoint m_cursor{-1, -1};
  QPoint m_bandFrom;
  bool m_band = false;
  // A grip being dragged: the entity's ID and the index of its point.
  int m_gripEntity = 0;
  int m_gripIndex = -1;
  QPointer<CommandLine> m_commandLine;
};

// The window of a handle (either call set), null when none.
CadView *viewOf(int hWin);
// The window last given the focus (or made), null when none.
CadView *activeView();
void setActiveView(CadView *view);
// The first window that shows the drawing.
CadView *viewOfDrawing(int hDwg);

} // namespace cad
