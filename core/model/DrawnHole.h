#pragma once
// A column of soil layers drawn as stacked, filled rectangles into a millimetre rectangle of a page
// for a depth range. It records where each layer landed on which page, so a point on a page can be
// turned back into a layer, and lets the caller write descriptions through an event.
#include "LayerTypes.h"
#include "SharedTypes.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TDEHole;

class TDELayer
{
public:
  TDELayer(TDEHole *parent, float top, float bottom, TDELayerType *layerType, const QString &description)
      : Top(top), Bottom(bottom), Description(description), m_parent(parent), m_layerType(layerType)
  {
  }

  TDEHole *Parent() const { return m_parent; }
  TDELayerType *LayerType() const { return m_layerType; }
  double Thickness() const { return double(Bottom) - double(Top); }
  // Neither depth missing and the bottom not above the top.
  bool IsCorrect() const { return !std::isnan(Top) && !std::isnan(Bottom) && Bottom >= Top; }

  QRect Rect; // pixels of the last drawing
  float Top;
  float Bottom;
  int LayerHigh = 0; // pixel height of the last drawing
  QString Description;
  QRect TectRect; // pixels of the description text, set by the caller's event

private:
  TDEHole *m_parent;
  TDELayerType *m_layerType; // not owned
};

struct TLayerDrawPosition {
  int FPageIndex = 0;
  int FLayerIndex = 0;
  TRectD FDrawRect; // millimetres on the page
};

// Where the hatch list plugs in: the pattern of a type that has no bitmap of its own (by its
// HatchID), or null. Set by the start-up while the hatch list lives.
extern std::function<const QImage *(const TDELayerType &)> LayerHatchBitmap;

class TDEHole
{
public:
  using TOnHoleDrawHole = std::function<void(TDEHole &, QPainter &)>;
  // The painter is the page's; the rectangle (pixels) may be changed by the handler.
  using TOnHoleDrawLayer = std::function<void(TDEHole &, QPainter &, int layerIndex, QRect &rect)>;

  explicit TDEHole(TDELayerTypes *layerTypes = nullptr) : LayerTypes(layerTypes) {}
  TDEHole(const TDEHole &) = delete;
  TDEHole &operator=(const TDEHole &) = delete;

  int Count() const { return int(m_layers.size()); }
  int Add(std::unique_ptr<TDELayer> layer);
  int Add(double top, double bottom, TDELayerType *layerType, const QString &description);
  // An ID missing from LayerTypes gives a layer without type.
  int Add(double top, double bottom, int layerTypeID, const QString &description);
  // Both throw std::out_of_range "List index out of bounds (%d)".
  TDELayer *Layers(int index) const;
  void Remove(int index);
  void Clear();
  int IndexOfLayer(const TDELayer *layer) const;

  // Smallest top and largest bottom of the correct layers; NaN without any.
  double Top() const;
  double Bottom() const;

  // Draws the layers that overlap from..to into rect (mm) at the given resolutions. Page 0 starts a
  // new drawing and forgets the recorded positions. A missing end is taken from the hole.
  void Draw(QPainter &painter, const TRectD &rect, double depthFrom, double depthTo, double dpiX, double dpiY,
            int pageIndex, double penWidthMM);
  // The same at the resolution of the painter's device.
  void Draw(QPainter &painter, const TRectD &rect, double depthFrom, double depthTo, int pageIndex,
            double penWidthMM);

  // The layer of the first recorded position on that page containing the point (mm), or null.
  TDELayer *GetLayerOnPosition(TPointD point, int pageIndex) const;
  // Every recorded position reaches rect's right side.
  void UpdateLayersRect(const TRectD &rect);
  const std::vector<TLayerDrawPosition> &DrawPositions() const { return m_positions; }

  int LastLayerDescriptionBegin = 0;
  TDELayerTypes *LayerTypes; // not owned
  TOnHoleDrawHole OnDrawHole;
  TOnHoleDrawLayer OnHoleDrawLayer;
  TLayerFillStyle FillStyle = lfsColor;
  double BitmapScalling = 1.0;

private:
  std::vector<std::unique_ptr<TDELayer>> m_layers;
  std::vector<TLayerDrawPosition> m_positions;
};

// Left <= X <= Right and Top <= Y <= Bottom; false when a side is NaN.
bool PointInRectD(TPointD point, const TRectD &rect);
inline TRectD MakeRectD(double left, double top, double right, double bottom)
{
  return TRectD(left, top, right, bottom);
}
