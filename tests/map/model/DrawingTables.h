#pragma once
// The table objects of a section drawing made in a drawing, as a section drawing makes them.
#include "CadApi.h"
#include "EntitiesItems.h"

inline void MakeDrawingTables(TEntities_Drawing &drawing, const TEntities_Settings &settings)
{
  for (int i = 0; i < CrossLayerCount; ++i) {
    drawing.Layers[i].Assign(settings.Layers[i]);
    drawing.Layers[i].CreateHandle(drawing.hDwg);
  }
  for (int i = 0; i < CrossTextStyleCount; ++i) {
    drawing.TextStyles[i].Assign(settings.TextStyles[i]);
    drawing.TextStyles[i].CreateHandle(drawing.hDwg);
  }
  for (int i = 0; i < CrossDimStyleCount; ++i) {
    drawing.DimensionStyles[i].Assign(settings.DimensionStyles[i]);
    drawing.DimensionStyles[i].CreateHandle(drawing.hDwg);
  }
}
