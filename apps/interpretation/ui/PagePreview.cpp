/*
 * Shows recorded pages side by side in a scrollable, zoomable strip. The scroll area owns a canvas
 * widget that holds the pictures, the page size in device pixels and the scale; each change to
 * these ends in Relayout(), which resizes the canvas and schedules a repaint. Ctrl with the wheel
 * or with plus and minus goes through the zoom methods to SetScale(), which keeps the area's scale
 * and the canvas's copy equal.
 */
#include "PagePreview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kGap = 12; // pixels between and around pages
} // namespace

class TPageCanvas : public QWidget
{
public:
  explicit TPageCanvas(QWidget *parent) : QWidget(parent)
  {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
  }

  std::vector<QPicture> Pages;
  int PageWidth = 2480;
  int PageHeight = 3507;
  int Dpi = 300;
  int Scale = 25;

  // Device pixels to screen pixels.
  double Factor() const { return Scale / 100.0 * logicalDpiX() / double(Dpi); }
  // At scale 25, 300 dpi and a 96 dpi screen the factor is 0.08, so 2480 by 3507 becomes 198 by
  // 281.
  QSize PageSize() const
  {
    return QSize(int(std::lround(PageWidth * Factor())), int(std::lround(PageHeight * Factor())));
  }
  void Relayout()
  {
    const QSize page = PageSize();
    // Without pages, room for one is still kept, though none is painted.
    const int n = std::max<int>(1, int(Pages.size()));
    resize(kGap + n * (page.width() + kGap), page.height() + 2 * kGap);
    update();
  }

protected:
  void paintEvent(QPaintEvent *event) override
  {
    QPainter painter(this);
    const QSize page = PageSize();
    const double factor = Factor();
    for (std::size_t i = 0; i < Pages.size(); ++i) {
      const QRect box(kGap + int(i) * (page.width() + kGap), kGap, page.width(), page.height());
      if (!box.intersects(event->rect()))
        continue;
      painter.fillRect(box, Qt::white);
      painter.save();
      painter.setClipRect(box);
      // Moving before scaling keeps the offset in screen pixels; the other order would shrink it
      // by the factor.
      painter.translate(box.topLeft());
      painter.scale(factor, factor);
      painter.drawPicture(0, 0, Pages[i]);
      painter.restore();
    }
  }
};

TPagePreview::TPagePreview(QWidget *parent) : QScrollArea(parent), m_canvas(new TPageCanvas(this))
{
  setObjectName(QStringLiteral("pCPT"));
  setWidget(m_canvas);
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  m_canvas->Scale = m_scale;
  m_canvas->Relayout();
}

void TPagePreview::SetPages(std::vector<QPicture> pages, int pageWidth, int pageHeight, int dpi)
{
  m_canvas->Pages = std::move(pages);
  m_canvas->PageWidth = pageWidth;
  m_canvas->PageHeight = pageHeight;
  // Factor() divides by this, so zero or a negative value falls back to 300.
  m_canvas->Dpi = dpi > 0 ? dpi : 300;
  m_canvas->Relayout();
}

void TPagePreview::ClearPages()
{
  m_canvas->Pages.clear();
  m_canvas->Relayout();
}

int TPagePreview::PageCount() const
{
  return int(m_canvas->Pages.size());
}

// An index out of range, negative included, throws std::out_of_range. The reference lasts until
// the pages are replaced or cleared.
const QPicture &TPagePreview::Page(int index) const
{
  return m_canvas->Pages.at(std::size_t(index));
}

void TPagePreview::SetScale(int percent)
{
  m_scale = std::clamp(percent, 1, 1000);
  m_canvas->Scale = m_scale;
  m_canvas->Relayout();
}

// A tenth of the scale, at least 1 so that small scales still move. Halves round to even by
// default: 25 gives 2, and 27 gives 3, so zooming in and out from 25 ends at 24.
int TPagePreview::ZoomStep(int scale)
{
  return std::max(1, int(std::nearbyint(scale * 0.1)));
}

void TPagePreview::ZoomIn()
{
  SetScale(m_scale + ZoomStep(m_scale));
}

void TPagePreview::ZoomOut()
{
  SetScale(m_scale - ZoomStep(m_scale));
}

void TPagePreview::wheelEvent(QWheelEvent *event)
{
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->angleDelta().y() > 0)
      ZoomIn();
    else if (event->angleDelta().y() < 0)
      ZoomOut();
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

void TPagePreview::keyPressEvent(QKeyEvent *event)
{
  if (event->modifiers() & Qt::ControlModifier) {
    // "+" and "-" by their characters, wherever the keyboard puts them.
    if (event->key() == Qt::Key_Plus) {
      ZoomIn();
      return;
    }
    if (event->key() == Qt::Key_Minus) {
      ZoomOut();
      return;
    }
  }
  QScrollArea::keyPressEvent(event);
}
