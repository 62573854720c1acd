#pragma once
// The zone of a value pair on a classification chart the plain way: through the chart's axis
// objects and the bitmap's own pixel access, one call at a time. Tests hold the classification's
// lookup against it bit for bit.
#include "AreaNumber.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace chartzone
{

inline int plainZone(const TAreaNumber &area, bool verifyRange, double h, double v)
{
  if (!area.HasBitmap() || std::isnan(h) || std::isnan(v))
    return 0;
  if ((area.HorAxis()->Scale() == axLog && h <= 0) || (area.VertAxis()->Scale() == axLog && v <= 0))
    return 0;
  double column = area.HorAxis()->Coordinate(h), row = area.VertAxis()->Coordinate(v);
  if (std::isnan(column) || std::isnan(row))
    return 0;
  const double lastColumn = area.BMP().width() - 1, lastRow = area.BMP().height() - 1;
  if (verifyRange) {
    if (column < 0 || column > lastColumn || row < 0 || row > lastRow)
      return 0;
  } else {
    column = std::clamp(column, 0.0, lastColumn);
    row = std::clamp(row, 0.0, lastRow);
  }
  return area.DecodeTable[size_t(area.BMP().pixelIndex(int(column), int(row)))];
}

} // namespace chartzone
