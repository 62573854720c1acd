/*
 * Draws test symbols and header texts over a map at a fixed least size whenever the current zoom
 * would make them smaller. One program-wide paint callback serves all maps: the first
 * TMapLeastMarks installs it and the last one removes it. On each paint, painted finds the object
 * whose viewport is being drawn and its paint method does the drawing, reading the tests and the
 * drawing settings afresh.
 */
#include "MapLeastMarks.h"

#include "BrowserSettings.h"
#include "BrowserTests.h"
#include "CadApi.h"
#include "CadView.h"
#include "DaneSondowania.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The marks of every browser map alive; a window and its view destroy theirs with them.
std::vector<const TMapLeastMarks *> &allMarks()
{
  // Holds plain pointers without owning them; constructor and destructor keep it exact, so painted
  // never meets a destroyed object.
  static std::vector<const TMapLeastMarks *> marks;
  return marks;
}
} // namespace

TMapLeastMarks::TMapLeastMarks(cad::CadView *view, const TCPTFiles &files)
    : QObject(view), m_view(view), m_files(files)
{
  setObjectName(QStringLiteral("mapLeastMarks"));
  // Tested before this object is added, so the callback is installed for the first object alone.
  if (allMarks().empty())
    CadOnEventPaint(
        [](int, QPainter *painter, int, int, int, double, double, double, double, double) { painted(painter); });
  allMarks().push_back(this);
}

TMapLeastMarks::~TMapLeastMarks()
{
  // Must precede the test below, or the list would never be found empty and the callback would
  // stay installed.
  std::erase(allMarks(), this);
  if (allMarks().empty())
    CadOnEventPaint(nullptr);
}

void TMapLeastMarks::painted(QPainter *painter)
{
  if (!painter)
    return;
  // Raised from the view's own paint, with a painter on its viewport: the marks of that view.
  for (const TMapLeastMarks *marks : allMarks())
    if (painter->device() == marks->m_view->viewport()) {
      // The painter belongs to the view's own paint, so pen, brush, font and hints are put back
      // afterwards.
      painter->save();
      marks->paint(*painter);
      painter->restore();
    }
}

namespace
{

// The symbol's outline around its centre, s being its size in pixels, y down; as the map draws it.
QPainterPath symbolPath(int kind, double s)
{
  QPainterPath path;
  // Side of the equilateral triangle whose corners lie s / 2 from the centre. For s = 8 it is
  // about 6.93, giving corners at x = ±3.46 and a base 2 from the centre.
  const double r3 = std::sqrt(3.0) * s / 2;
  switch (kind) {
  case 0:
    path.addEllipse(QPointF(0, 0), s / 2, s / 2);
    break;
  case 1:
    path.addPolygon(QPolygonF({{-s / 4, s / 3}, {-s / 4, -s / 3}, {s / 4, -s / 3}, {s / 4, s / 3}, {0, 2 * s / 3}}));
    path.closeSubpath();
    break;
  case 2:
    path.moveTo(-s / 2, -s / 2);
    path.lineTo(s / 2, s / 2);
    path.moveTo(-s / 2, s / 2);
    path.lineTo(s / 2, -s / 2);
    break;
  case 3:
    path.moveTo(-s / 2, 0);
    path.lineTo(s / 2, 0);
    path.moveTo(0, -s / 2);
    path.lineTo(0, s / 2);
    break;
  case 4:
    path.addRect(QRectF(-s / 2, -s / 2, s, s));
    break;
  case 5:
    path.addPolygon(QPolygonF({{0, s / 2}, {-r3 / 2, -s / 4}, {r3 / 2, -s / 4}, {0, s / 2}}));
    break;
  case 6:
    path.addPolygon(QPolygonF({{0, -s / 2}, {-r3 / 2, s / 4}, {r3 / 2, s / 4}, {0, -s / 2}}));
    break;
  // An unknown kind leaves the path empty, so no symbol is drawn.
  default:
    break;
  }
  return path;
}

} // namespace

void TMapLeastMarks::paint(QPainter &painter) const
{
  const TCADDrawDefinitions &defs = BrowserState().CADDrawDefinitions;
  const double unit = m_view->pixelSize(); // drawing units per pixel
  // Written this way round so that NaN is refused along with zero and negative sizes, before the
  // divisions below.
  if (!(unit > 0))
    return;
  // Units divided by units per pixel give pixels: a symbol of 10 units at 5 units per pixel is 2
  // pixels large. Symbols and texts are judged separately, so one may be drawn without the other.
  const bool smallSymbols = defs.FSymbolSize / unit < LeastSymbolPixels;
  const bool smallTexts = defs.FTextHeight / unit < LeastTextPixels && !defs.FIncludedHeader.empty();
  if (!smallSymbols && !smallTexts)
    return;
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath symbol = symbolPath(defs.FDisplaySymbol, LeastSymbolPixels);
  // Kinds 2 and 3 are crosses made of open lines and enclose no area to fill.
  const bool fillable = defs.FFilled && defs.FDisplaySymbol != 2 && defs.FDisplaySymbol != 3;
  QFont font = painter.font();
  font.setPixelSize(int(LeastTextPixels));
  painter.setFont(font);
  const double line = 1.25 * LeastTextPixels;
  // The 200 pixel margin keeps tests just outside the view whose symbol or text reaches into it; a
  // text starts right of its point, so one 50 pixels off the left edge can still show.
  const QRectF room = QRectF(m_view->viewport()->rect()).adjusted(-200, -200, 200, 200);
  for (const TBrowserTestPtr &test : m_files.Items()) {
    if (!test || !test->Test)
      continue;
    const double X = test->Test->HeaderNative(208), Y = test->Test->HeaderNative(209);
    // A test without both coordinates has no place on the map.
    if (std::isnan(X) || std::isnan(Y))
      continue;
    // The point is converted to viewport pixels and everything is drawn around it in pixels, which
    // keeps the size independent of the zoom.
    const QPointF at = m_view->mapFromScene(QPointF(X, Y));
    if (!room.contains(at))
      continue;
    if (smallSymbols) {
      painter.setPen(QPen(defs.FLineColor, 1.5));
      painter.setBrush(fillable ? QBrush(defs.FFillColor) : Qt::NoBrush);
      painter.drawPath(symbol.translated(at));
    }
    if (smallTexts) {
      painter.setPen(Qt::black);
      // First baseline, half a symbol below the centre; each further field goes 1.25 text heights
      // lower. An empty field is drawn as "___", so the fields keep their lines from test to test.
      double y = at.y() + LeastSymbolPixels / 2;
      for (int field : defs.FIncludedHeader) {
        const QString text = test->Test->HeaderText(field);
        painter.drawText(QPointF(at.x() + LeastSymbolPixels, y), text.isEmpty() ? QStringLiteral("___") : text);
        y += line;
      }
    }
  }
}
