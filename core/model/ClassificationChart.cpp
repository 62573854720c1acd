// The chart of a classification method: its lookup on the bitmap of "Zonaril.dll" and the
// placement of readings on the method's chart picture.
#include "Classification.h"

#include "DaneSondowania.h"
#include "ZoneIndexSequence.h"

#include "ResourceLibrary.h"
#include "UserInteraction.h"

#include <cmath>

bool ClassificationVerifyRange = false;

TClassification::TClassification() = default;
TClassification::~TClassification() = default;

namespace
{
const QString kZoneLibrary = QStringLiteral("Zonaril.dll");
}

void TClassification::AttachChart(int zoneCount)
{
  // A method without channels has no chart: returning here leaves m_chartPending false, so Graph()
  // gives null and value pairs classify as zone 0.
  if (FHorizCh < 0 || FVertCh < 0)
    return;
  // When the library cannot be loaded the check is skipped, and any failure is left to the first
  // use in buildChart(), not to the construction of the methods.
  if (reslib::load(kZoneLibrary) && !reslib::contains(kZoneLibrary, FResourceName))
    throw reslib::EResNotFound(FResourceName);
  m_chartZones = zoneCount;
  // Stored last and with release order, so a thread that sees the flag also sees the zone count.
  m_chartPending.store(true, std::memory_order_release);
}

TAreaNumber *TClassification::Graph() const
{
  if (m_chartPending.load(std::memory_order_acquire))
    buildChart();
  return FGraph.get();
}

void TClassification::buildChart() const
{
  QString failure;
  {
    std::lock_guard lock(m_chartMutex);
    // Tested again under the lock: a thread that waited here while another built the chart must
    // not build it twice.
    if (!m_chartPending.load(std::memory_order_relaxed))
      return;
    try {
      FGraph = TAreaNumber::FromLibrary(kZoneLibrary, FHorizAxis, FVertAxis, FHorizRangeMin, FHorizRangeMax,
                                        FVertRangeMin, FVertRangeMax, FResourceName);
      // Position zone - 1 holds the index that decodes to zone, so position 0 gives zone 1 and
      // position 11 gives zone 12; the second bound keeps the loop inside ZoneIndexSequence.
      for (int zone = 1; zone <= m_chartZones && zone <= int(std::size(ZoneIndexSequence)); ++zone)
        FGraph->DecodeTable[ZoneIndexSequence[zone - 1]] = zone;
      FGraph->VerifyRangeLink = &ClassificationVerifyRange;
    } catch (const std::exception &error) {
      FGraph.reset();
      failure = QString::fromStdString(error.what());
    }
    // Cleared after a failure too, so a bad bitmap is reported once and not tried again; release
    // order publishes FGraph to readers that skip the lock.
    m_chartPending.store(false, std::memory_order_release);
  }
  // Outside the lock: a message box runs events, and a repaint may ask for this chart again.
  if (!failure.isEmpty())
    ui::showError(
        QStringLiteral("The chart of the classification %1 cannot be used: %2").arg(FClassName, failure));
}

bool TClassification::CheckParameters(const TDaneSondowania *test) const
{
  return test && FHorizCh >= 0 && FVertCh >= 0 && test->ParamExists(FHorizCh) && test->ParamExists(FVertCh);
}

int TClassification::GetSoilForValues(double horizontal, double vertical) const
{
  if (std::isnan(horizontal) || std::isnan(vertical))
    return 0;
  const TAreaNumber *graph = Graph();
  return graph ? graph->GetAreaNumber(horizontal, vertical) : 0;
}

QPoint TClassification::GetGraphPoint(double horizontal, double vertical) const
{
  if (std::isnan(horizontal) || std::isnan(vertical))
    return QPoint(-1, -1);
  const TAreaNumber *graph = Graph();
  return graph ? Recalculate(graph->GetPoint(horizontal, vertical)) : QPoint(-1, -1);
}

QPoint TClassification::GetGraphPoint(const TDaneSondowania *test, int reading) const
{
  if (!CheckParameters(test))
    return QPoint(-1, -1);
  return GetGraphPoint(test->GetChannel(FHorizCh)->Get(reading), test->GetChannel(FVertCh)->Get(reading));
}
