#pragma once
// A test file as the interpretation program saves it once it has computed characteristic values
// per layer of a database hole's soil column.
#include "ClassificationLayers.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "SoilBar.h"

#include <QString>
#include <QUuid>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

struct CharacteristicColumnLayer {
  int layerID;
  double top, bottom;
  std::vector<std::pair<int, double>> means; // CPT parameter, mean value
};

// Every parameter carries its mean and, by the lower EC7 method, half of it.
inline void WriteCharacteristicTestFile(const QString &aFileName, const QUuid &aDatabase, int aHoleID,
                                        const std::vector<CharacteristicColumnLayer> &aLayers)
{
  TDaneSondowania test;
  test.SetCount(0);
  test.Glebokosc()->SetCount(3);
  TKanal *qc = test.NewChannel(1);
  for (int i = 0; i < 3; ++i) {
    test.Glebokosc()->SetValue(i, 0.5 * (i + 1));
    qc->SetValue(i, 1 + i);
  }
  TSoilBar *column = test.SoilBarList.GetByMethodID(99, true);
  column->SetBrevandDatabaseID(aDatabase);
  column->SetBrevandHoleID(aHoleID);
  for (const CharacteristicColumnLayer &plan : aLayers) {
    TClassificationLayer *layer = column->AppendLayer(1);
    layer->Top = plan.top;
    layer->SetBottom(plan.bottom);
    layer->SetBrevandLayerID(plan.layerID);
    layer->CharacteristicParameters().Source = csFromCPTByGeoTech;
    for (const auto &[id, mean] : plan.means) {
      TCharacteristicParameter *parameter = layer->CharacteristicParameters().AppendNew(id);
      parameter->Values.AppendValue(mean, mvMean);
      parameter->Values.AppendValue(mean / 2, mvMeanEC7Minus);
    }
  }
  EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(aFileName, &test))
      << TDaneSondowaniaInOut::LastError().toStdString();
}
