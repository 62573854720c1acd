#include "PreviewInteraction.h"

#include "LaterCommand.h"
#include "PagePreview.h"

#include "DrawnHole.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QToolTip>

namespace
{
constexpr int kHintMilliseconds = 5000;
} // namespace

TPreviewInteraction::TPreviewInteraction(TPagePreview &preview, std::function<TTestPages *()> pages)
    : m_preview(preview), m_pages(std::move(pages))
{
  m_preview.OnPress = [this](int page, QPointF mm, Qt::MouseButton) { Press(page, TPointD{mm.x(), mm.y()}); };
  m_preview.OnClick = [this](QPoint globalPos) { Click(globalPos); };
  m_preview.OnDoubleClick = [this] { DoubleClick(); };
}

void TPreviewInteraction::Press(int page, TPointD point)
{
  QToolTip::hideText();
  const TTestPages *pages = m_pages ? m_pages() : nullptr;
  m_hit = pages && page >= 0 ? HitTestPage(*pages, page, point) : TPreviewHit{};
  if (Pressed)
    Pressed(m_hit);
  if (m_monitoring && m_hit.PageNr >= 0) {
    updateCursorLine();
    if (MonitoringPressed)
      MonitoringPressed(m_hit);
  }
}

void TPreviewInteraction::Click(QPoint globalPos)
{
  const TTestPages *pages = m_pages ? m_pages() : nullptr;
  // The pages may have been rebuilt since the press: the index must still name a drawn layer.
  if (!pages || !m_hit.ShowLayerHint || m_hit.DrawnLayerIndex < 0 ||
      m_hit.DrawnLayerIndex >= pages->SoilBarHole.Count())
    return;
  const TDELayer *layer = pages->SoilBarHole.Layers(m_hit.DrawnLayerIndex);
  QToolTip::showText(globalPos, layer->Description, m_preview.Canvas(), {}, kHintMilliseconds);
}

void TPreviewInteraction::runEditor(const std::function<bool()> &editor, bool present)
{
  if (!present) {
    ui::showMessage(LaterCommandText());
    return;
  }
  if (editor() && Redraw)
    Redraw();
}

void TPreviewInteraction::DoubleClick()
{
  QToolTip::hideText();
  const TTestPages *pages = m_pages ? m_pages() : nullptr;
  if (!pages || m_hit.PageNr < 0 || m_hit.ChartIndex >= int(pages->PageCharts.size()))
    return;
  if (m_hit.TableField) {
    // A table cell whose editor changed nothing goes on to nothing else: no chart lies under it.
    TTableField *field = m_hit.TableField;
    runEditor([&] { return EditTableField(field); }, bool(EditTableField));
    return;
  }
  if (pages->DissipationView) {
    if (m_hit.ChartIndex < 0)
      return;
    const TDEChart &chart = *pages->PageCharts[std::size_t(m_hit.ChartIndex)];
    if (chart.SeriesCount() == 0)
      return;
    const int dissipation = chart.Series(0)->Tag;
    runEditor([&] { return EditDissipation(dissipation); }, bool(EditDissipation));
    return;
  }
  if (m_hit.DrawnLayerIndex >= 0) {
    const int layer = m_hit.DrawnLayerIndex;
    runEditor([&] { return EditLayer(layer); }, bool(EditLayer));
    return;
  }
  if (m_hit.ChartIndex < 0)
    return;
  const int window = pages->PageCharts[std::size_t(m_hit.ChartIndex)]->Tag;
  runEditor([&] { return EditGraphWindow(window); }, bool(EditGraphWindow));
}

void TPreviewInteraction::updateCursorLine()
{
  const TTestPages *pages = m_pages ? m_pages() : nullptr;
  if (!m_monitoring || !pages || m_hit.PageNr < 0) {
    m_preview.SetCursorLine(-1, 0);
    return;
  }
  m_preview.SetCursorLine(m_hit.PageNr, CursorLineMM(*pages, m_hit));
}

void TPreviewInteraction::SetMonitoring(bool on)
{
  if (on == m_monitoring)
    return;
  m_monitoring = on;
  m_preview.Canvas()->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  if (TraceGraphAction) {
    TraceGraphAction->setCheckable(true);
    TraceGraphAction->setChecked(on);
  }
  updateCursorLine();
  if (MonitoringSwitched)
    MonitoringSwitched(on);
  if (on)
    m_preview.setFocus();
}

void TPreviewInteraction::Escape()
{
  SetMonitoring(false);
}

void TPreviewInteraction::Reset()
{
  SetMonitoring(false);
  m_hit = {};
}
