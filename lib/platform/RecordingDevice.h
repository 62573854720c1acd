#pragma once
// A paint device that keeps what is drawn on it as a list of shapes (lines, rectangles, polygons,
// ellipses, paths, images and texts with their boxes, pens, brushes and fonts) in device pixels, so
// tests and tools can ask where a line or a text landed instead of comparing pixels.
#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

struct TRecordedItem {
  enum Kind { Line, Rect, Polygon, Polyline, Ellipse, Path, Text, Image };
  Kind kind = Line;
  QLineF line;         // Line
  QRectF rect;         // bounding box of every kind (text: the text's box)
  QPolygonF polygon;   // Polygon, Polyline, Path (flattened outline)
  QString text;        // Text
  QFont font;          // Text
  double rotation = 0; // degrees of the device transform (texts)
  QPen pen;
  QBrush brush;
  QRectF clip; // clip rectangle in force, empty when none
};

class TRecordingEngine;

class TRecordingDevice : public QPaintDevice
{
public:
  TRecordingDevice(int widthPx, int heightPx, int dpiX, int dpiY);
  ~TRecordingDevice() override;

  QPaintEngine *paintEngine() const override;
  std::vector<TRecordedItem> Items;

  // Queries used by tests.
  std::vector<const TRecordedItem *> Texts() const;
  std::vector<const TRecordedItem *> TextsContaining(const QString &part) const;
  std::vector<const TRecordedItem *> Lines() const;
  std::vector<const TRecordedItem *> OfKind(TRecordedItem::Kind kind) const;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  int m_width;
  int m_height;
  int m_dpiX;
  int m_dpiY;
  std::unique_ptr<TRecordingEngine> m_engine;
};
