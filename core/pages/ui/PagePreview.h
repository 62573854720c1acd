#pragma once
// The page preview: the page engine's recorded pages side by side in
// one row, zoomed by a scale in percent of their real size. Repainting replays the recorded
// pictures; pages are never rebuilt to repaint. A press is handed on as a page and a point in page
// millimetres, so that the caller can tell what lies under it.
//
// Pages may also come from a recorder: each is recorded the first time it is shown, printed or
// asked for, and those not yet needed are recorded one per turn of the event loop once the view has
// been painted, so a test of hundreds of pages shows its first page without waiting for the rest.
#include <QPicture>
#include <QPointF>
#include <QScrollArea>

#include <functional>
#include <vector>

class QPainter;
class QTimer;
class TPageCanvas;

// Draws page index onto a painter of the preview's page size.
using TPageRecorder = std::function<void(QPainter &painter, int index)>;

enum class TPreviewScaleMode { Fixed, FullPage, PageWidth };

class TPagePreview : public QScrollArea
{
public:
  explicit TPagePreview(QWidget *parent = nullptr);

  // Pages of pageWidth x pageHeight device pixels at dpi.
  void SetPages(std::vector<QPicture> pages, int pageWidth, int pageHeight, int dpi);
  // count pages of pageWidth x pageHeight device pixels at dpi, recorded by recorder when needed.
  // The recorder is dropped with the pages (ClearPages, SetPages, the next source), never called after.
  void SetPageSource(int count, int pageWidth, int pageHeight, int dpi, TPageRecorder recorder);
  void ClearPages();
  // Pages recorded so far; PageCount() once every page is.
  int RecordedPageCount() const;
  // True while pages of a recorder wait to be recorded in the background.
  bool RecordingPending() const;
  // Records every page not recorded yet, now.
  void RecordAllPages();
  // Pages one under the other instead of side by side.
  void SetOnePagePerRow(bool value);
  bool OnePagePerRow() const;
  int PageCount() const;
  const QPicture &Page(int index) const;
  int PageWidth() const;  // device pixels
  int PageHeight() const; // device pixels
  int PageDpi() const;

  int Scale() const { return m_scale; } // percent, also in the full-page and page-width modes
  TPreviewScaleMode ScaleMode() const { return m_mode; }
  void SetScale(int percent); // a fixed scale
  void SetScaleMode(TPreviewScaleMode mode);
  void ZoomIn();
  void ZoomOut();
  // The zoom step from a scale: a tenth, rounded half to even, at least 1.
  static int ZoomStep(int scale);

  // The page last pressed, else the first; -1 without pages.
  int SelectedPage() const;
  // Where page index lies on the canvas (the widget that scrolls), in its pixels.
  QRect PageRect(int index) const;
  QWidget *Canvas() const;
  // The page under a canvas point (-1 none) and the point in that page's millimetres.
  int PageAt(QPoint canvasPoint, QPointF *pointMM = nullptr) const;

  // The monitoring line: a red line across page at y millimetres from its top; page -1 hides it.
  void SetCursorLine(int page, double yMM);
  int CursorLinePage() const { return m_cursorPage; }

  // Presses with any button, before a click, double click or popup that follows.
  std::function<void(int page, QPointF pointMM, Qt::MouseButton button)> OnPress;
  std::function<void(QPoint globalPos)> OnClick;
  std::function<void()> OnDoubleClick;
  std::function<void(QPoint globalPos)> OnContextMenu;

protected:
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  friend class TPageCanvas;
  // After the pages or their source changed: page geometry, selection, scale and layout.
  void pagesChanged(int pageWidth, int pageHeight, int dpi);
  void applyScale(int percent);
  int fittedScale() const;
  void recordInBackground();

  TPageCanvas *m_canvas;
  QTimer *m_recordTimer;
  int m_scale = 25;
  TPreviewScaleMode m_mode = TPreviewScaleMode::PageWidth; // the program starts at page width
  int m_selected = -1;
  int m_cursorPage = -1;
  double m_cursorMM = 0;
};
