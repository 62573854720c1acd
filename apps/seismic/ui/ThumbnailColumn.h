#pragma once
// The column of record thumbnails along the main window's left edge: one tile per record of the
// manager, 96 pixels apart. Only the tiles in view are drawn and kept, so a thousand records cost
// what a screenful does.
#include "SCManager.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

class TSCThumbnailColumn : public QWidget
{
public:
  static constexpr int Pitch = 96;
  static constexpr int ColumnWidth = 166;
  // Past this many milliseconds a paint draws no further tile; the rest follow in the next one.
  static constexpr int PaintBudgetMs = 20;

  TSCThumbnailColumn(TSCManager &manager, QWidget *parent = nullptr);

  // The records changed: the column takes their count and forgets every tile.
  void RefreshThumbnails();
  // One record changed: its tile is drawn again.
  void RefreshThumbnail(const TSCData *record);
  // Bytes of the tile images held now.
  qint64 CachedImageBytes() const;
  int CachedTiles() const { return int(m_tiles.size()); }

  std::function<void(TSCData *record)> OnDoubleClick;
  // A context click on a record: the column position and the record.
  std::function<void(QPoint at, TSCData *record)> OnRecordContext;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  QImage tile(int index);

  TSCManager &m_manager;
  QHash<const TSCData *, QImage> m_tiles;
};
