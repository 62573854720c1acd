#pragma once
// What the map program's tests make and look at, in-process and with windows alike: a soil-bar
// hole file, and a drawing's entities counted as a user would see them drawn.
#include "CadApi.h"

#include <QByteArray>
#include <QString>

#include <map>

// A hole of two soils; name, X, Y, Z.
inline QByteArray SoilBarFile(const char *name, double x, double y, double z)
{
  return QByteArray("[TEST]\r\nFile version=SONDREL-001\r\nX=") + QByteArray::number(x) +
         "\r\nY=" + QByteArray::number(y) + "\r\nZ=" + QByteArray::number(z) +
         "\r\nMethod=Robertson\r\nTestNo=" + name +
         "\r\n\r\n[DATA]\r\n0;2.5;x;51;Clay\r\n2.5;3;x;31;Sand\r\n5.5;1;x;51;Clay\r\n";
}

// Entities of a drawing by layer name and type.
inline std::map<QString, int> DrawingInventory(int hDwg)
{
  std::map<QString, int> counts;
  for (int layer = CadGetFirstLayer(hDwg); layer; layer = CadGetNextLayer(hDwg, layer))
    for (int e = CadLayerGetFirstEntity(layer); e; e = CadLayerGetNextEntity(layer, e))
      ++counts[CadLayerGetName(layer) + QLatin1Char('/') + QString::number(CadEntityGetType(e))];
  return counts;
}
