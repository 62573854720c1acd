/*
 * Turns a list of soil layers into stacked filled boxes on a page and later finds the layer under
 * a page point. Draw clips the overlapping layers to the depth range, converts depths to
 * millimetres and then pixels, fills and outlines them, and lets a handler write the descriptions.
 * On the way it records a millimetre rectangle with page and list index, which GetLayerOnPosition
 * searches. Drawing must begin with page 0, which empties these records; later pages add to them.
 */
#include "DrawnHole.h"

#include "HatchList.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

std::function<const QImage *(const TDELayerType &)> LayerHatchBitmap;

namespace
{

constexpr double kInchPerMM = 0.03937007874;

[[noreturn]] void indexError(int index)
{
  throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double value)
{
  return int(std::nearbyint(value));
}

} // namespace

bool PointInRectD(TPointD point, const TRectD &rect)
{
  if (std::isnan(rect.Left) || std::isnan(rect.Top) || std::isnan(rect.Right) || std::isnan(rect.Bottom))
    return false;
  return rect.Left <= point.X && point.X <= rect.Right && rect.Top <= point.Y && point.Y <= rect.Bottom;
}

int TDEHole::Add(std::unique_ptr<TDELayer> layer)
{
  m_layers.push_back(std::move(layer));
  return Count() - 1;
}

int TDEHole::Add(double top, double bottom, TDELayerType *layerType, const QString &description)
{
  return Add(std::make_unique<TDELayer>(this, float(top), float(bottom), layerType, description));
}

int TDEHole::Add(double top, double bottom, int layerTypeID, const QString &description)
{
  return Add(top, bottom, LayerTypes ? LayerTypes->GetItemID(layerTypeID) : nullptr, description);
}

TDELayer *TDEHole::Layers(int index) const
{
  if (index < 0 || index >= Count())
    indexError(index);
  return m_layers[std::size_t(index)].get();
}

void TDEHole::Remove(int index)
{
  if (index < 0 || index >= Count())
    indexError(index);
  // Erasing destroys the layer and moves the later ones down by one index, so pointers to it and
  // remembered indexes no longer hold.
  m_layers.erase(m_layers.begin() + index);
}

void TDEHole::Clear()
{
  m_layers.clear();
  m_positions.clear();
}

int TDEHole::IndexOfLayer(const TDELayer *layer) const
{
  for (int i = 0; i < Count(); ++i)
    if (layer && m_layers[std::size_t(i)].get() == layer)
      return i;
  return -1;
}

double TDEHole::Top() const
{
  // NaN means that no layer has been taken yet. The negated comparison below is true against NaN,
  // so the first correct layer is accepted; a plain "layer->Top < result" would stay false
  // throughout.
  double result = NAN;
  for (const auto &layer : m_layers)
    if (layer->IsCorrect() && !(result <= layer->Top))
      result = layer->Top;
  return result;
}

double TDEHole::Bottom() const
{
  double result = NAN;
  for (const auto &layer : m_layers)
    if (layer->IsCorrect() && !(result >= layer->Bottom))
      result = layer->Bottom;
  return result;
}

void TDEHole::Draw(QPainter &painter, const TRectD &rect, double depthFrom, double depthTo, int pageIndex,
                   double penWidthMM)
{
  const QPaintDevice *device = painter.device();
  Draw(painter, rect, depthFrom, depthTo, device ? device->logicalDpiX() : 96,
       device ? device->logicalDpiY() : 96, pageIndex, penWidthMM);
}

void TDEHole::Draw(QPainter &painter, const TRectD &rect, double depthFrom, double depthTo, double dpiX,
                   double dpiY, int pageIndex, double penWidthMM)
{
  if (std::isnan(depthFrom))
    depthFrom = Top();
  if (std::isnan(depthTo))
    depthTo = Bottom();
  // Cleared before the range check, so a page 0 with nothing to draw leaves no old positions
  // behind either.
  if (pageIndex == 0)
    m_positions.clear();
  int lastDescriptionBottom = 0;
  if (std::isnan(depthFrom) || std::isnan(depthTo) || !(depthTo - depthFrom > 0.001))
    return;

  // Millimetres per unit of depth. Depths 0 to 10 in a rectangle 200 mm high give 20; at 254 dpi,
  // about 10 pixels per mm, depth 2.5 then lies 50 mm or 500 pixels below the rectangle's top.
  const double scale = (rect.Bottom - rect.Top) / (depthTo - depthFrom);
  const double pxPerMMX = dpiX * kInchPerMM;
  const double pxPerMMY = dpiY * kInchPerMM;
  const int xLeft = roundEven(rect.Left * pxPerMMX);
  const int xRight = roundEven(rect.Right * pxPerMMX);
  auto yOf = [&](double depth) { return roundEven(((depth - depthFrom) * scale + rect.Top) * pxPerMMY); };

  const QPen sidePen(QBrush(Qt::black), penWidthMM * pxPerMMY, Qt::SolidLine, Qt::FlatCap);
  const QPen edgePen(QBrush(Qt::black), penWidthMM * pxPerMMX, Qt::SolidLine, Qt::FlatCap);
  const QPen dashedPen(QBrush(Qt::black), penWidthMM * pxPerMMY, Qt::DashLine, Qt::FlatCap);

  painter.save();
  // The handler runs after save(), so painter changes it makes can last through this drawing and
  // are undone by restore().
  if (OnDrawHole)
    OnDrawHole(*this, painter);
  painter.setRenderHint(QPainter::Antialiasing, true);

  for (int index = 0; index < Count(); ++index) {
    TDELayer *layer = m_layers[std::size_t(index)].get();
    // The comparisons are strict: for a range of 2 to 5, layers 0 to 2 and 5 to 8 are skipped,
    // while 1 to 3 is clipped to 2 to 3.
    if (!layer->IsCorrect() || !(depthTo > layer->Top) || !(layer->Bottom > depthFrom))
      continue;
    const int y1 = yOf(std::max<double>(layer->Top, depthFrom));
    const int y2 = yOf(std::min<double>(layer->Bottom, depthTo));
    // The rounded pixel edges are converted back to millimetres, so the recorded area matches what
    // was painted.
    m_positions.push_back({pageIndex, index, TRectD(rect.Left, y1 / pxPerMMY, rect.Right, y2 / pxPerMMY)});
    layer->LayerHigh = y2 - y1;

    const QRect fillRect(xLeft, y1, xRight - xLeft, y2 - y1);
    const TDELayerType *type = layer->LayerType();
    switch (FillStyle) {
    case lfsColor:
      painter.fillRect(fillRect,
                       !type || type->Color == clNone ? QColor(Qt::white) : ColorToQColor(type->Color));
      break;
    case lfsBitmap: {
      const QImage *bitmap = type ? type->Bitmap() : nullptr;
      // Pattern 0 is a plain fill: the soil's colour is all there is to draw.
      if (type && !bitmap && type->HatchID == SolidHatchID && type->Color != clNone) {
        painter.fillRect(fillRect, ColorToQColor(type->Color));
        break;
      }
      if (type && !bitmap && LayerHatchBitmap)
        bitmap = LayerHatchBitmap(*type);
      if (type && !bitmap) {
        painter.fillRect(fillRect, Qt::white);
        break;
      }
      QBrush brush(bitmap ? *bitmap : QImage(100, 50, QImage::Format_RGB32));
      if (!bitmap)
        brush = QBrush(Qt::white);
      if (type) {
        // The pattern's origin moves to the layer's top left corner, so the hatch starts there and
        // not at the page origin.
        const double s = type->Scale * BitmapScalling;
        QTransform transform;
        transform.translate(xLeft, y1);
        transform.scale(s, s);
        brush.setTransform(transform);
      }
      painter.fillRect(fillRect, brush);
      break;
    }
    default:
      break;
    }

    // Built from two corner points, so bottom() is exactly y2; a QRect given by its height would
    // end one pixel higher.
    QRect box(QPoint(xLeft, y1), QPoint(xRight, y2));
    if (OnHoleDrawLayer) {
      // The box starts no higher than the end of the previous description, which keeps the texts
      // apart: with that text ending at 140 and this layer starting at 120, the top becomes 140.
      // TectRect is read right after the call, so the handler has to set it.
      box.setTop(std::max(y1, lastDescriptionBottom));
      OnHoleDrawLayer(*this, painter, index, box);
      lastDescriptionBottom = layer->TectRect.bottom();
    }
    painter.setPen(sidePen);
    painter.drawLine(QLineF(xLeft, box.top(), xLeft, y2));
    painter.drawLine(QLineF(xRight, box.top(), xRight, y2));
    const bool startsAbove = depthFrom > layer->Top;
    const bool continuesBelow = layer->Bottom > depthTo;
    painter.setPen(startsAbove ? dashedPen : edgePen);
    painter.drawLine(QLineF(xLeft, box.top(), xRight, box.top()));
    painter.setPen(continuesBelow ? dashedPen : edgePen);
    painter.drawLine(QLineF(xLeft, y2, xRight, y2));
    layer->Rect = QRect(QPoint(xLeft, box.top()), QPoint(xRight, y2));

    if (box.bottom() - box.top() >= layer->TectRect.height()) {
      painter.setPen(continuesBelow ? dashedPen : edgePen);
      painter.drawLine(QLineF(xLeft, y2, xRight, y2));
      if (!continuesBelow && index == 0 && layer->Top > 0) {
        painter.setPen(edgePen);
        painter.drawLine(QLineF(xLeft, box.top(), xRight, box.top()));
      }
    } else {
      // The description is taller than the layer: a bracket ties it to the layer's bottom.
      painter.setPen(sidePen);
      const QRect &text = layer->TectRect;
      painter.drawPolyline(QPolygonF{QPointF(xLeft, y2), QPointF(text.left(), text.bottom()),
                                     QPointF(text.right(), text.bottom()), QPointF(xRight, y2)});
    }
  }
  painter.restore();
}

TDELayer *TDEHole::GetLayerOnPosition(TPointD point, int pageIndex) const
{
  // Adjoining layers share an edge and PointInRectD includes both sides, so a point on that edge
  // goes to the layer recorded first. The index is checked because the list may have shrunk since
  // the drawing.
  for (const TLayerDrawPosition &position : m_positions)
    if (position.FPageIndex == pageIndex && PointInRectD(point, position.FDrawRect))
      return position.FLayerIndex < Count() ? m_layers[std::size_t(position.FLayerIndex)].get() : nullptr;
  return nullptr;
}

void TDEHole::UpdateLayersRect(const TRectD &rect)
{
  for (TLayerDrawPosition &position : m_positions)
    position.FDrawRect.Right = rect.Right;
}
