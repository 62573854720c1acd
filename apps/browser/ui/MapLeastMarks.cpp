#include "MapLeastMarks.h"

#include "BrowserSettings.h"
#include "BrowserTests.h"
#include "CadView.h"
#include "DaneSondowania.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TMapLeastMarks::TMapLeastMarks(cad::CadView *view, const TCPTFiles &files)
    : QObject(view), m_view(view), m_viewport(view->viewport()), m_files(files)
{
  setObjectName(QStringLiteral("mapLeastMarks"));
  m_viewport->installEventFilter(this);
}

bool TMapLeastMarks::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::Paint || watched != m_viewport || m_painting)
    return QObject::eventFilter(watched, event);
  // The view paints the map first, through this same event; the marks go on top of it.
  m_painting = true;
  QCoreApplication::sendEvent(watched, event);
  paint();
  m_painting = false;
  return true;
}

namespace
{

// The symbol's outline around its centre, s being its size in pixels, y down; as the map draws it.
QPainterPath symbolPath(int kind, double s)
{
  QPainterPath path;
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
  default:
    break;
  }
  return path;
}

} // namespace

void TMapLeastMarks::paint()
{
  const TCADDrawDefinitions &defs = BrowserState().CADDrawDefinitions;
  const double unit = m_view->pixelSize(); // drawing units per pixel
  if (!(unit > 0))
    return;
  const bool smallSymbols = defs.FSymbolSize / unit < LeastSymbolPixels;
  const bool smallTexts = defs.FTextHeight / unit < LeastTextPixels && !defs.FIncludedHeader.empty();
  if (!smallSymbols && !smallTexts)
    return;
  QPainter painter(m_view->viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath symbol = symbolPath(defs.FDisplaySymbol, LeastSymbolPixels);
  const bool fillable = defs.FFilled && defs.FDisplaySymbol != 2 && defs.FDisplaySymbol != 3;
  QFont font = painter.font();
  font.setPixelSize(int(LeastTextPixels));
  painter.setFont(font);
  const double line = 1.25 * LeastTextPixels;
  const QRectF room = QRectF(m_view->viewport()->rect()).adjusted(-200, -200, 200, 200);
  for (const TBrowserTestPtr &test : m_files.Items()) {
    if (!test || !test->Test)
      continue;
    const double X = test->Test->HeaderNative(208), Y = test->Test->HeaderNative(209);
    if (std::isnan(X) || std::isnan(Y))
      continue;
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
      double y = at.y() + LeastSymbolPixels / 2;
      for (int field : defs.FIncludedHeader) {
        const QString text = test->Test->HeaderText(field);
        painter.drawText(QPointF(at.x() + LeastSymbolPixels, y), text.isEmpty() ? QStringLiteral("___") : text);
        y += line;
      }
    }
  }
}
