/*
 * Builds the soil types and curve infos first, because addHole hands raw pointers to them to the
 * layers and curves of each hole. The constructor then makes one entry in Cross per hole, pointing
 * at the hole and at its curves. The fixture's own members keep ownership, so a test must not use
 * Cross after the fixture is gone.
 */
#pragma once
// A cross-section of three holes built in memory: B1 at Z 12.5, B2 at Z 10 with a layer boundary
// at 4.5, B3 at Z 8; layers of two soils, samples, two water levels and two curves. Samples are set
// directly, as only database holes carry them. Needs the map program's unit sets (dmGlobals).
#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSection.h"
#include "CrossSoilTypes.h"

#include <memory>
#include <vector>

struct CrossSectionFixture {
  std::unique_ptr<TCPTCross_SoilType> Sand, Clay;
  std::unique_ptr<TCPTCross_DataInfo> ConeInfo, FrictionInfo;
  std::vector<std::unique_ptr<TCPTCross_Hole>> Holes;
  // Declared last so that it is destroyed first, while the holes and curves its entries point to
  // still exist.
  TCPTCross_Cross Cross;

  // style: 1 and 4 hole by hole, 3 projected onto a line from 0 to 60.
  explicit CrossSectionFixture(TCrossStyle style, TPelorUnits *pressure)
  {
    Sand = std::make_unique<TCPTCross_SoilType>(1, QStringLiteral("Sand"), 0x0000FFFFu, nullptr);
    Sand->HatchName = QStringLiteral("SAND");
    Sand->EntityColor = 2;
    Clay = std::make_unique<TCPTCross_SoilType>(2, QStringLiteral("Clay"), 0x00808080u, nullptr);
    Clay->EntityColor = 8;
    ConeInfo = std::make_unique<TCPTCross_DataInfo>(1, QStringLiteral("Cone resistance"),
                                                    QStringLiteral("qc"), pressure);
    ConeInfo->Color = 0x000000FF;
    FrictionInfo =
        std::make_unique<TCPTCross_DataInfo>(2, QStringLiteral("Friction"), QStringLiteral("fs"), pressure);
    FrictionInfo->Color = 0x00FF0000;

    // Levels are elevations, not depths: B1 gets sand from 12.5 to 9 and clay from 9 to 6.
    addHole(QStringLiteral("B1"), 12.5, {12.5, 9, 6}, 0.5);
    addHole(QStringLiteral("B2"), 10, {10, 4.5, 1}, 2);
    addHole(QStringLiteral("B3"), 8, {8, 5, 2.5}, 1);
    Holes[0]->WaterLevels.Add(0, 2.5, 3);
    Holes[1]->WaterLevels.Add(1, 4, 4.2);

    Cross.CrossStyle = style;
    // One position per hole, in the order of the addHole calls; a fourth hole needs a fourth value
    // here, or the loop reads past the array.
    const double positions[] = {10, 30, 50};
    for (std::size_t i = 0; i < Holes.size(); ++i) {
      TCrossHoleEntry entry;
      entry.Position = positions[i];
      entry.Hole = Holes[i].get();
      entry.SelectedParameters = std::make_unique<std::vector<TCPTCross_Data *>>();
      for (auto &curve : Holes[i]->Parameters->Data)
        entry.SelectedParameters->push_back(curve.get());
      Cross.Holes.push_back(std::move(entry));
    }
    if (style == 3)
      Cross.ProjectLinePoints = {0, 25, 60};
  }

private:
  void addHole(const QString &name, double z, std::vector<double> levels, double sampleDepth)
  {
    auto hole = std::make_unique<TCPTCross_Hole>();
    hole->Name = name;
    hole->Z = z;
    TCPTCross_Layers *layers = hole->AddLayers(hole->SelectedMethod);
    // N levels give N - 1 layers; writing i + 1 on the left keeps an empty list from wrapping the
    // unsigned size.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      auto layer = std::make_unique<TCPTCross_Layer>(hole.get());
      layer->ID = int(i) + 1;
      layer->Top = levels[i];
      layer->Bottom = levels[i + 1];
      layer->ObjectType = i == 0 ? static_cast<TCPTCross_SoilType *>(Sand.get()) : Clay.get();
      layer->SetName(i == 0 ? QStringLiteral("Fine sand") : QStringLiteral("Silty clay"));
      layers->Add(std::move(layer));
    }
    hole->Samples = std::make_unique<TCPTCross_Samples>();
    auto sample = std::make_unique<TCPTCross_Sample>();
    sample->ID = 1;
    // The depth counts down from the hole's Z: for B2, 10 - 2 puts the sample from 8 to 7.7.
    sample->Top = z - sampleDepth;
    sample->Bottom = z - sampleDepth - 0.3;
    sample->SetName(QStringLiteral("S1"));
    hole->Samples->Add(std::move(sample));
    hole->Parameters = std::make_unique<TCPTCross_Parameters>();
    for (TCPTCross_DataInfo *info : {ConeInfo.get(), FrictionInfo.get()}) {
      TCPTCross_Data *curve = hole->Parameters->Add(info);
      curve->VerticalDataEmbeded = true;
      curve->VerticalData = {0, 1, 2, 3, 4};
      curve->Data = {1, 3, 2, 5, 4};
    }
    // Moving the pointer leaves the hole at its address, so the hole pointer given to its layers
    // stays valid when the vector grows.
    Holes.push_back(std::move(hole));
  }
};
