#pragma once
// A synthetic test with a soil column: the program-wide classification list, the layers of a
// method's column and channel 30 filled from them. Shared by the evaluation and data-operation suites.
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"

#include <QString>

#include <vector>

namespace classifiedtest
{

// The program-wide classification list, created once for the suite.
inline TListaKlasyfikacji &methods()
{
  static TListaKlasyfikacji list;
  if (list.Count() == 0)
    list.InitMethods();
  ListaKlasyfikacji = &list;
  return list;
}

inline TClassification *method(int number)
{
  return methods().GetClassificationByNumber(number);
}

struct Layer {
  double top, bottom;
  int soil;
};

// The soil column of that method with those layers, the method selected on the test and channel 30
// written from it. Named layers carry "L1", "L2", ... as their descriptions.
inline TSoilBar *classify(TDaneSondowania &test, int methodNumber, const std::vector<Layer> &layers,
                          bool nameLayers = false)
{
  TSoilBar *bar = test.SoilBarList.GetByMethodID(methodNumber, true);
  bar->MethodID = methodNumber;
  bar->ClearLayers();
  for (const Layer &l : layers) {
    TClassificationLayer *layer = bar->AppendLayer(l.soil);
    layer->Top = l.top;
    layer->SetBottom(l.bottom);
    if (nameLayers)
      layer->Opis = QStringLiteral("L%1").arg(bar->Count());
  }
  test.SetMethodID(-1);
  test.SetMethodID(methodNumber);
  return bar;
}

} // namespace classifiedtest
