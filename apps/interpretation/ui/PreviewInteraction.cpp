/*
 * Turns mouse presses on the page preview into hit tests and lets the later click, double click
 * and monitoring steps work from the stored result. The constructor hooks itself into the preview;
 * Press stores the hit in m_hit, Click may show the layer balloon for it, and DoubleClick picks
 * one editor by what was hit. The page engine is asked for anew on each event, so indices from an
 * earlier press are checked again before use. Editors are optional hooks, and a redraw follows
 * only when one reports a change.
 */
#include "PreviewInteraction.h"

#include "LaterCommand.h"
#include "PagePreview.h"

#include "DrawnHole.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace
{
constexpr int kHintMilliseconds = 5000;

// A balloon that reports a click on itself and hides after its time.
class THintBalloon : public QFrame
{
public:
  THintBalloon() : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
  {
    setObjectName(QStringLiteral("hintLayer"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    setPalette(colours);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *icon = new QLabel(this);
    const int side = fontMetrics().height();
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    layout->addWidget(icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lbHint"));
    layout->addWidget(m_text);
    // A single shot hides the balloon once; starting it again in ShowAt restarts the full five
    // seconds for the new text.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
  }
  void ShowAt(QPoint globalPos, const QString &text)
  {
    m_text->setText(text);
    // The size has to follow the new text before the balloon is moved and shown. The offset of 12
    // pixels keeps it from lying under the mouse pointer.
    adjustSize();
    move(globalPos + QPoint(12, 12));
    show();
    raise();
    m_timer.start(kHintMilliseconds);
  }
  QString Text() const { return m_text->text(); }
  std::function<void()> Clicked;

protected:
  void mousePressEvent(QMouseEvent *event) override
  {
    event->accept();
    // The callback runs inside the balloon's own mouse event, so it may hide the balloon but must
    // not delete it.
    if (Clicked)
      Clicked();
  }

private:
  QLabel *m_text = nullptr;
  QTimer m_timer;
};
} // namespace

TPreviewInteraction::TPreviewInteraction(TPagePreview &preview, std::function<TTestPages *()> pages)
    : m_preview(preview), m_pages(std::move(pages))
{
  // The hooks capture this object, so the preview may call them only while it exists.
  m_preview.OnPress = [this](int page, QPointF mm, Qt::MouseButton) { Press(page, TPointD{mm.x(), mm.y()}); };
  m_preview.OnClick = [this](QPoint globalPos) { Click(globalPos); };
  m_preview.OnDoubleClick = [this] { DoubleClick(); };
}

TPreviewInteraction::~TPreviewInteraction() = default;

bool TPreviewInteraction::LayerHintVisible() const
{
  return m_layerHint && m_layerHint->isVisible();
}

QString TPreviewInteraction::LayerHintText() const
{
  // The cast holds because Click is the only place that fills m_layerHint, and it creates a
  // THintBalloon.
  return m_layerHint ? static_cast<const THintBalloon *>(m_layerHint.get())->Text() : QString();
}

void TPreviewInteraction::hideLayerHint()
{
  if (m_layerHint)
    m_layerHint->hide();
}

void TPreviewInteraction::LayerHintClicked()
{
  const int layer = m_layerHintIndex;
  hideLayerHint();
  // The balloon names a layer only while the last press still hit one.
  if (layer < 0 || m_hit.DrawnLayerIndex < 0)
    return;
  runEditor([&] { return EditLayer(layer); }, bool(EditLayer));
}

void TPreviewInteraction::Press(int page, TPointD point)
{
  hideLayerHint();
  const TTestPages *pages = m_pages ? m_pages() : nullptr;
  // Without pages or off a page the hit becomes an empty one, so a following click or double click
  // cannot act on an older press.
  m_hit = pages && page >= 0 ? HitTestPage(*pages, page, point) : TPreviewHit{};
  if (Pressed)
    Pressed(m_hit);
  // The line moves before MonitoringPressed runs, and a press beside the pages leaves the line
  // where it was.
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
  if (!m_layerHint) {
    auto balloon = std::make_unique<THintBalloon>();
    balloon->Clicked = [this] { LayerHintClicked(); };
    m_layerHint = std::move(balloon);
  }
  m_layerHintIndex = m_hit.DrawnLayerIndex;
  static_cast<THintBalloon *>(m_layerHint.get())->ShowAt(globalPos, layer->Description);
}

void TPreviewInteraction::runEditor(const std::function<bool()> &editor, bool present)
{
  // The presence of the hook comes as a separate flag because the callers wrap it in a lambda,
  // which is never empty itself.
  if (!present) {
    ui::showMessage(LaterCommandText());
    return;
  }
  if (editor() && Redraw)
    Redraw();
}

void TPreviewInteraction::DoubleClick()
{
  hideLayerHint();
  const TTestPages *pages = m_pages ? m_pages() : nullptr;
  // The pages may have changed since the press, so the chart index is checked against the present
  // list. A negative index passes here, as a table cell or layer needs no chart.
  if (!pages || m_hit.PageNr < 0 || m_hit.ChartIndex >= int(pages->PageCharts.size()))
    return;
  if (m_hit.TableField) {
    // A table cell whose editor changed nothing goes on to nothing else: no chart lies under it.
    TTableField *field = m_hit.TableField;
    runEditor([&] { return EditTableField(field); }, bool(EditTableField));
    return;
  }
  // In the dissipation view a double click edits only the dissipation, taken from the Tag of the
  // chart's first series; the layer and graph editors below are not reached.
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
  // A layer takes precedence over the chart it lies in.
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
  // Set before the action is checked: if the action's signal calls back here with the same value,
  // the test above ends it at once.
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
  // Monitoring goes first, so that the cursor line is withdrawn and MonitoringSwitched is told
  // before the hit is forgotten.
  SetMonitoring(false);
  m_hit = {};
  hideLayerHint();
  m_layerHintIndex = -1;
}
