#pragma once
// What the mouse and keys do on the page preview: the hit test of every press, the layer hint,
// double-click editing, and data monitoring with its line across the pressed page. The windows and
// editors it opens belong to other units and are reached through the hooks below; a hook that is
// not set gives a clear message instead.
#include "PreviewHitTest.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QWidget;
class TPagePreview;
class TTestPages;

class TPreviewInteraction
{
public:
  // pages: the page engine of the pages shown (may be null while nothing is shown).
  TPreviewInteraction(TPagePreview &preview, std::function<TTestPages *()> pages);
  ~TPreviewInteraction();

  // The last press (ClickedPageNr, ClickedChart, ClickedDepth, ClickedLayer, ClickedTableField,
  // ShowLayerHint); kept until the next press.
  const TPreviewHit &LastHit() const { return m_hit; }
  // Runs the hit test of a press at point (mm) on page (-1 none), as the preview's press does.
  void Press(int page, TPointD point);
  void Click(QPoint globalPos);
  void DoubleClick();
  // The layer hint: a balloon with the drawn layer's description beside the mouse for five seconds;
  // clicking it hides it and opens the layer's editor. Null until first shown.
  QWidget *LayerHint() const { return m_layerHint.get(); }
  bool LayerHintVisible() const;
  QString LayerHintText() const;
  void LayerHintClicked();

  // Data monitoring ("Trace graph").
  bool Monitoring() const { return m_monitoring; }
  void SetMonitoring(bool on);
  void ToggleMonitoring() { SetMonitoring(!m_monitoring); }
  // Esc: monitoring off.
  void Escape();
  // Closing the test switches monitoring off and forgets the last press.
  void Reset();

  QAction *TraceGraphAction = nullptr; // checked while monitoring is on (not owned)
  // Monitoring was switched on or off: create or free the monitoring window.
  std::function<void(bool on)> MonitoringSwitched;
  // A press while monitoring is on, after the line has moved: update the monitoring window.
  std::function<void(const TPreviewHit &hit)> MonitoringPressed;
  // Every press, after the hit test (the chart popup takes the layer from here).
  std::function<void(const TPreviewHit &hit)> Pressed;
  // Editors; true when they changed something, then Redraw runs.
  std::function<bool(TTableField *field)> EditTableField;
  std::function<bool(int drawnLayerIndex)> EditLayer;
  std::function<bool(int graphWindow)> EditGraphWindow;
  std::function<bool(int dissipationIndex)> EditDissipation;
  std::function<void()> Redraw;

private:
  void runEditor(const std::function<bool()> &editor, bool present);
  void updateCursorLine();
  void hideLayerHint();

  TPagePreview &m_preview;
  std::function<TTestPages *()> m_pages;
  TPreviewHit m_hit;
  bool m_monitoring = false;
  std::unique_ptr<QWidget> m_layerHint; // a tooltip window, no form
  int m_layerHintIndex = -1;            // the drawn layer it describes, -1 none
};
