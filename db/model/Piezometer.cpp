/*
 * Fills, searches and orders the records of a piezometer and of a hole's backfilling. Each
 * container owns its records through unique pointers, so a pointer returned by Append or Get
 * survives further appends and sorting, until the container is cleared or destroyed. Filters and
 * backfilling layers take their parent hole from the container that makes them, while readings
 * refer to no hole.
 */
#include "Piezometer.h"

#include <algorithm>

// TPiezometerMeasurements ------------------------------------------------------------------------

TPiezometerMeasurement *TPiezometerMeasurements::GetByDate(const QDateTime &aDate) const
{
  for (const auto &item : m_items)
    if (item->Date == aDate)
      return item.get();
  return nullptr;
}

TPiezometerMeasurement *TPiezometerMeasurements::Append(const QDateTime &aDate, double aWaterLevel,
                                                        const QString &aComment)
{
  // A date already present wins: after a reading of 2.5, appending 3.1 for the same date returns
  // the one with 2.5 and drops the new level and comment.
  if (TPiezometerMeasurement *present = GetByDate(aDate))
    return present;
  m_items.push_back(
      std::make_unique<TPiezometerMeasurement>(TPiezometerMeasurement{aDate, aWaterLevel, aComment}));
  return m_items.back().get();
}

void TPiezometerMeasurements::SortByDate()
{
  // Readings without a valid date last.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    if (a->Date.isValid() != b->Date.isValid())
      return a->Date.isValid();
    return a->Date < b->Date;
  });
}

// Filters and the piezometer ---------------------------------------------------------------------

THoleFilter *THoleFilters::Append(int aFilterTypeID, double aTop, double aBottom, const QString &aDescription)
{
  m_items.push_back(
      std::make_unique<THoleFilter>(THoleFilter{ParentHole, aFilterTypeID, aTop, aBottom, aDescription}));
  return m_items.back().get();
}

TPiezometer::TPiezometer(const THole *aParentHole, double aWaterLevel, double aInnerPipe, double aOuterPipe,
                         const QString &aDescription, double aSensorDepth)
    : ParentHole(aParentHole), WaterLevel(aWaterLevel), InnerPipeLength(aInnerPipe),
      OuterPipeLength(aOuterPipe), SensorDepth(aSensorDepth), Description(aDescription), Filters(aParentHole)
{
}

void TPiezometer::Assign(const TPiezometer *aSource)
{
  // The self test matters because Clear below would otherwise empty the source before it is
  // copied.
  if (!aSource || aSource == this)
    return;
  PiezometerID = aSource->PiezometerID;
  Measurements.Clear();
  for (int i = 0; i < aSource->Measurements.Count(); ++i) {
    const TPiezometerMeasurement *from = aSource->Measurements.Get(i);
    Measurements.Append(from->Date, from->Value, from->Comment);
  }
  ParentHole = aSource->ParentHole;
  WaterLevel = aSource->WaterLevel;
  InnerPipeLength = aSource->InnerPipeLength;
  OuterPipeLength = aSource->OuterPipeLength;
  Description = aSource->Description;
  SensorDepth = aSource->SensorDepth;
}

// THoleBackFilling -------------------------------------------------------------------------------

TBackFillingLayer *THoleBackFilling::Append(double aTop, double aBottom, const QString &aDescription,
                                            int aBFMaterialID)
{
  m_items.push_back(std::make_unique<TBackFillingLayer>(
      TBackFillingLayer{ParentHole, aTop, aBottom, aDescription, aBFMaterialID}));
  return m_items.back().get();
}

bool THoleBackFilling::Overlaping() const
{
  auto within = [](double depth, const TBackFillingLayer &layer) {
    return layer.Top <= depth && depth <= layer.Bottom;
  };
  // Each pair is tried both ways round, so a layer inside another is caught by the inner one's
  // ends: with 0 to 5 and 1 to 2, neither 0 nor 5 lies in 1 to 2, but 1 lies in 0 to 5.
  // Comparisons with NaN are false, so an unset depth matches nothing.
  for (const auto &a : m_items)
    for (const auto &b : m_items)
      if (a != b && (within(a->Top, *b) || within(a->Bottom, *b)))
        return true;
  return false;
}
