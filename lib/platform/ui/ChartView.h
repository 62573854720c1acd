#pragma once
// A chart on screen: value panes side by side over one depth axis pointing down, each with its
// own value axis and the width shared equally (or a fixed width); horizontal cursors that snap to
// the depths the owner allows and can be dragged; vertical lines at a value of a pane that can be
// dragged; columns of bars stacked along depth that describe themselves when hovered or clicked;
// hatched depth bands; clicks reported in pane values. Axis labels, axis titles and pane captions
// are drawn in the window's font, and the plots leave room around them for what their axes show.
// On request, dragging down a plot zooms into the depths it spans and dragging up undoes the zoom,
// both gliding there; the mouse wheel pans the depths.
#include "Charts.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

#include <functional>
#include <memory>
#include <vector>

class TChartView : public QWidget
{
public:
  explicit TChartView(QWidget *parent = nullptr);
  ~TChartView() override;

  // Panes ---------------------------------------------------------------------------------------
  // A new pane at the right; its bottom axis carries the values, its left axis the depth. The title
  // is written above the pane unless one of its visible axes already carries it as its own title.
  TChart &AddPane(const QString &title);
  void RemovePane(int index);
  void ClearPanes();
  int PaneCount() const { return int(m_panes.size()); }
  TChart &Pane(int index) const { return *m_panes.at(std::size_t(index)); }
  // The pixel rectangle pane index is drawn into: equal shares of the width left by the panes of
  // fixed width, axes inside it.
  QRect PaneRect(int index) const;
  // pixels 0: the pane shares the width again.
  void SetPaneWidth(int index, int pixels);
  // Pixels between neighbouring panes; with a separator, a black line of that width is drawn in
  // the middle of each gap.
  void SetPaneGap(int pixels, int separatorWidth = 0);
  QRect PlotRect(int index) const;
  // Depth range of every pane, top to bottom; a top greater than the bottom shows levels.
  void SetDepthRange(double top, double bottom);
  double DepthTop() const { return m_top; }
  double DepthBottom() const { return m_bottom; }

  // Cursors --------------------------------------------------------------------------------------
  // Maps a wished depth to the depth a cursor may stand on (unset: anywhere).
  std::function<double(double)> Snap;
  int AddCursor(double depth, const QColor &color);
  int CursorCount() const { return int(m_cursors.size()); }
  double CursorDepth(int index) const { return m_cursors.at(std::size_t(index)).depth; }
  void SetCursorColor(int index, const QColor &color);
  // Snapped; reports the move.
  void SetCursorDepth(int index, double depth);
  std::function<void(int cursor, double depth)> OnCursorMoved;

  // Bands ------------------------------------------------------------------------------------
  void AddBand(double top, double bottom, const QBrush &brush);
  void ClearBands() { m_bands.clear(); }
  int BandCount() const { return int(m_bands.size()); }

  // Bars ---------------------------------------------------------------------------------------
  // A pane's column of bars, stacked downwards from BarStart: each as tall as its height in depth,
  // as wide as the plot, with its label written inside and its hint shown while the mouse is on it.
  struct TBar {
    double height;
    QColor color;
    QString label;
    QString hint;
  };
  void SetBars(int pane, std::vector<TBar> bars, double start = 0.0);
  const std::vector<TBar> &Bars(int pane) const;
  // The bar of a pane at a depth, -1 none.
  int BarAt(int pane, double depth) const;
  // A bar was clicked.
  std::function<void(int pane, int bar)> OnBarClicked;

  // Value lines -----------------------------------------------------------------------------------
  // A vertical line at a value of a pane's bottom axis, across the whole depth; dragging it
  // sideways moves it and reports the move.
  int AddValueLine(int pane, double value, const QPen &pen);
  int ValueLineCount() const { return int(m_valueLines.size()); }
  double ValueLine(int index) const { return m_valueLines.at(std::size_t(index)).value; }
  // Moves the line without reporting it (the owner sets it from its own field).
  void SetValueLine(int index, double value);
  std::function<void(int line, double value)> OnValueLineMoved;

  // Value of a pane's bottom axis at a horizontal pixel and back.
  double ValueAt(int pane, int x) const;
  int PixelOfValue(int pane, double value) const;

  // A band from the left edge of the first plot to a value of a pane (instead of across every plot).
  void AddBandToValue(double top, double bottom, const QBrush &brush, int pane, double value);

  // A click on a plot, in the pane's values.
  std::function<void(int pane, double value, double depth)> OnClick;

  // Depth at a vertical pixel and back.
  double DepthAt(int y) const;
  int PixelOf(double depth) const;

  // Zoom and pan --------------------------------------------------------------------------------
  // Dragging downwards over a plot (away from cursors and value lines) zooms to the depths the drag
  // spans; dragging upwards undoes every zoom. Clicks without a drag still reach OnClick.
  void SetDragZoom(bool on) { m_dragZoom = on; }
  bool DragZoom() const { return m_dragZoom; }
  // The wheel moves the shown depths by a tenth of their span per notch, wheel down showing deeper.
  void SetWheelPan(bool on) { m_wheelPan = on; }
  bool WheelPan() const { return m_wheelPan; }
  // Milliseconds a zoom or its undoing takes to arrive; 0 jumps there.
  void SetZoomAnimation(int milliseconds) { m_zoomMs = std::max(0, milliseconds); }
  // Zooms to a depth range (the top and bottom in either order keep the axis direction), keeping
  // the range to go back to from the first zoom on.
  void ZoomTo(double top, double bottom);
  void UndoZoom();
  bool Zoomed() const { return m_zoomed; }
  // Where a running zoom will arrive; the shown range when none runs.
  double TargetTop() const;
  double TargetBottom() const;
  // Reported when a zoom or its undoing has arrived (Zoomed tells which), and after each pan.
  std::function<void()> OnZoom;
  std::function<void()> OnUndoZoom;
  std::function<void()> OnScroll;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  bool event(QEvent *event) override;

private:
  struct Cursor {
    double depth;
    QColor color;
  };
  struct Band {
    double top, bottom;
    QBrush brush;
    int toPane = -1; // -1: across every plot
    double toValue = 0.0;
  };
  struct Line {
    int pane;
    double value;
    QPen pen;
  };
  struct BarColumn {
    std::vector<TBar> bars;
    double start = 0.0;
  };
  QRect plotBand() const;
  // Room the texts of one axis take outside the plot: across the axis, and along it at each end.
  struct TAxisRoom {
    double labels = 0; // ticks and labels
    double title = 0;  // the title beyond them, gap included
    double overhang = 0;
  };
  TAxisRoom axisRoom(const TChart &pane, const TChartAxis &axis) const;
  // The labels and titles over a pane's plot: its top axis's and those of its partial top axes.
  double roomAbove(const TChart &pane) const;
  bool captionShown(const TChart &pane) const;
  int marginTop() const;
  int marginBottom() const;
  int marginLeft(int pane) const;
  int marginRight(int pane) const;
  void applyWindowFont(TChart &pane) const;
  void drawTitles(QPainter &painter, int pane);
  void applyDepthAxis(TChartAxis &axis) const;
  // Sets the pane's bottom axis onto its plot's pixels, as drawing does.
  TChartAxis &placedValueAxis(int pane) const;
  void drawBars(QPainter &painter, int pane);
  int paneAt(QPoint at) const;
  // A click on a pane: the bar under it describes itself, else the click is reported in values.
  void clickAt(int pane, QPoint at);
  void glideTo(double top, double bottom, bool undo);
  void applyRange(double top, double bottom);

  std::vector<std::unique_ptr<TChart>> m_panes;
  std::vector<Cursor> m_cursors;
  std::vector<Band> m_bands;
  std::vector<Line> m_valueLines;
  std::vector<int> m_widths;         // per pane, 0 shares the width
  std::vector<BarColumn> m_barPanes; // per pane
  int m_gap = 0;
  int m_separator = 0;
  double m_top = 0.0;
  double m_bottom = 1.0;
  int m_dragged = -1;
  int m_draggedLine = -1;
  bool m_dragZoom = false;
  bool m_wheelPan = false;
  int m_zoomMs = 250;
  bool m_zoomed = false;
  double m_unzoomedTop = 0.0, m_unzoomedBottom = 1.0;
  // A zoom drag: where it started, where it is, whether it went past a click's wobble.
  int m_zoomPane = -1;
  QPoint m_zoomFrom, m_zoomAt;
  bool m_zoomDragging = false;
  std::unique_ptr<QVariantAnimation> m_glide;
  double m_glideFromTop = 0, m_glideFromBottom = 1, m_glideToTop = 0, m_glideToBottom = 1;
};
