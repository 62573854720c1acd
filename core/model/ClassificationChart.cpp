// The chart of a classification method: its lookup on the bitmap of "Zonaril.dll" and the
// placement of readings on the method's chart picture.
#include "Classification.h"

#include "DaneSondowania.h"
#include "ZoneIndexSequence.h"

#include <cmath>

bool ClassificationVerifyRange = false;

TClassification::TClassification() = default;
TClassification::~TClassification() = default;

void TClassification::AttachChart(int zoneCount)
{
  if (FHorizCh < 0 || FVertCh < 0)
    return;
  FGraph = TAreaNumber::FromLibrary(QStringLiteral("Zonaril.dll"), FHorizAxis, FVertAxis, FHorizRangeMin,
                                    FHorizRangeMax, FVertRangeMin, FVertRangeMax, FResourceName);
  for (int zone = 1; zone <= zoneCount && zone <= int(std::size(ZoneIndexSequence)); ++zone)
    FGraph->DecodeTable[ZoneIndexSequence[zone - 1]] = zone;
  FGraph->VerifyRangeLink = &ClassificationVerifyRange;
}

bool TClassification::CheckParameters(const TDaneSondowania *test) const
{
  return test && FHorizCh >= 0 && FVertCh >= 0 && test->ParamExists(FHorizCh) && test->ParamExists(FVertCh);
}

int TClassification::GetSoilForValues(double horizontal, double vertical) const
{
  if (std::isnan(horizontal) || std::isnan(vertical) || !FGraph)
    return 0;
  return FGraph->GetAreaNumber(horizontal, vertical);
}

QPoint TClassification::GetGraphPoint(double horizontal, double vertical) const
{
  if (std::isnan(horizontal) || std::isnan(vertical) || !FGraph)
    return QPoint(-1, -1);
  return Recalculate(FGraph->GetPoint(horizontal, vertical));
}

QPoint TClassification::GetGraphPoint(const TDaneSondowania *test, int reading) const
{
  if (!CheckParameters(test))
    return QPoint(-1, -1);
  return GetGraphPoint(test->GetChannel(FHorizCh)->Get(reading), test->GetChannel(FVertCh)->Get(reading));
}
