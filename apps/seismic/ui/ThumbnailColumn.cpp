#include "ThumbnailColumn.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace
{
QColor mix(const QColor &a, const QColor &b, double t)
{
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}
// The strip's corners, top-left, top-right, bottom-right, bottom-left.
const QColor kTopLeft(0xC0, 0xDC, 0xC0), kTopRight(0xFF, 0xFF, 0xFF), kBottomRight(0, 0, 0),
    kBottomLeft(0x00, 0x80, 0x80);
} // namespace

TSCThumbnailColumn::TSCThumbnailColumn(TSCManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
  setFixedWidth(ColumnWidth);
  RefreshThumbnails();
}

QSize TSCThumbnailColumn::sizeHint() const
{
  return {ColumnWidth, m_manager.Count() * Pitch + 4};
}

void TSCThumbnailColumn::RefreshThumbnails()
{
  m_tiles.clear();
  setFixedHeight(std::max(4, m_manager.Count() * Pitch + 4));
  update();
}

void TSCThumbnailColumn::RefreshThumbnail(const TSCData *record)
{
  m_tiles.remove(record);
  update();
}

qint64 TSCThumbnailColumn::CachedImageBytes() const
{
  qint64 bytes = 0;
  for (const QImage &image : m_tiles)
    bytes += image.sizeInBytes();
  return bytes;
}

QImage TSCThumbnailColumn::tile(int index)
{
  const TSCData *record = m_manager.GetData(index);
  if (auto it = m_tiles.constFind(record); it != m_tiles.constEnd())
    return *it;
  // The row's share of the strip's gradient, so the tiles join into the one background.
  const double height = std::max(1, this->height());
  const double t0 = index * Pitch / height, t1 = std::min(1.0, (index + 1) * Pitch / height);
  QImage image(width(), Pitch, QImage::Format_RGB32);
  FillGradientRect(image, image.rect(), mix(kTopLeft, kBottomLeft, t0), mix(kTopRight, kBottomRight, t0),
                   mix(kTopRight, kBottomRight, t1), mix(kTopLeft, kBottomLeft, t1));
  record->DrawThumbnails(false, image, 4);
  m_tiles.insert(record, image);
  return image;
}

void TSCThumbnailColumn::paintEvent(QPaintEvent *event)
{
  QPainter painter(this);
  const QRect exposed = event->rect();
  const QRect visible = visibleRegion().boundingRect().united(exposed);
  const int first = std::max(0, visible.top() / Pitch);
  const int last = std::min(m_manager.Count() - 1, visible.bottom() / Pitch);
  // Tiles scrolled out of view are let go.
  for (auto it = m_tiles.begin(); it != m_tiles.end();) {
    int index = -1;
    for (int i = first; i <= last; ++i)
      if (m_manager.GetData(i) == it.key())
        index = i;
    it = index < 0 ? m_tiles.erase(it) : std::next(it);
  }
  painter.fillRect(exposed, QColor(0xC0, 0xDC, 0xC0));
  // A tile of a long record takes milliseconds to draw, and during an analysis the records in view
  // end together: the tiles that do not fit into one short paint wait for the next turn of the
  // event loop, so that the main thread never stops for a whole screenful. A tile is judged to
  // take as long as the slowest one drawn so far, so a paint does not overrun the budget by a
  // whole tile.
  QElapsedTimer drawing;
  drawing.start();
  QRect later;
  bool drewOne = false;
  qint64 slowestNs = 0;
  for (int i = std::max(0, exposed.top() / Pitch); i <= std::min(last, exposed.bottom() / Pitch); ++i) {
    const bool cached = m_tiles.contains(m_manager.GetData(i));
    if (!cached && drewOne && drawing.nsecsElapsed() + slowestNs >= PaintBudgetMs * 1000000LL) {
      later |= QRect(0, i * Pitch, width(), Pitch);
      continue;
    }
    const qint64 before = drawing.nsecsElapsed();
    drewOne = drewOne || !cached;
    painter.drawImage(0, i * Pitch, tile(i));
    if (!cached)
      slowestNs = std::max(slowestNs, drawing.nsecsElapsed() - before);
  }
  if (!later.isEmpty())
    QMetaObject::invokeMethod(
        this, [this, later] { update(later); }, Qt::QueuedConnection);
}

void TSCThumbnailColumn::mouseDoubleClickEvent(QMouseEvent *event)
{
  if (TSCData *record = m_manager.GetThumbnailData(event->position().toPoint()); record && OnDoubleClick)
    OnDoubleClick(record);
}

void TSCThumbnailColumn::contextMenuEvent(QContextMenuEvent *event)
{
  TSCData *record = m_manager.GetThumbnailData(event->pos());
  if (!record)
    return;
  event->accept();
  if (OnRecordContext)
    OnRecordContext(event->pos(), record);
}
