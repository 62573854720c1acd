#pragma once
// The drawn course of the curved kinds as points close enough for painting, picking and extents.
#include "CadModel.h"

#include <QPolygonF>

namespace cad
{

// An ellipse (or its arc) and a spline as a polyline; empty for other kinds.
QPolygonF curveOf(const Entity &entity);

} // namespace cad
