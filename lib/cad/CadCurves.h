#pragma once
// The drawn course of the curved kinds as points close enough for painting, picking and extents.
#include "CadModel.h"

#include <QPainterPath>
#include <QPolygonF>

namespace cad
{

// An ellipse (or its arc) and a spline as a polyline; empty for other kinds.
QPolygonF curveOf(const Entity &entity);
// The symbol of a point in the drawing's point style (not for mode 0, the plain dot); `pixel` is one
// device pixel in drawing units, for a size of 0.
QPainterPath pointSymbol(const Drawing &drawing, const QPointF &at, double pixel);

} // namespace cad
