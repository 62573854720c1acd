#pragma once
// A hole equipped as a piezometer (a standpipe with a sensor, filter sections and water-level
// readings over time) and the backfilling of a hole, layer by layer. Depths and lengths in metres.
#include <QDateTime>
#include <QString>
#include <cmath>
#include <memory>
#include <vector>

class THole;

struct TPiezometerMeasurement {
  QDateTime Date;
  double Value = std::nan(""); // the water level read
  QString Comment;
  double WaterLevel() const { return Value; }
};

// No two readings share a date and time (to the millisecond).
class TPiezometerMeasurements
{
public:
  int Count() const { return int(m_items.size()); }
  TPiezometerMeasurement *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  TPiezometerMeasurement *GetByDate(const QDateTime &aDate) const;
  // The reading of that date unchanged, or a new one.
  TPiezometerMeasurement *Append(const QDateTime &aDate, double aWaterLevel, const QString &aComment);
  void SortByDate();

private:
  std::vector<std::unique_ptr<TPiezometerMeasurement>> m_items;
};

struct THoleFilter {
  const THole *ParentHole = nullptr; // not owned
  int FilterTypeID = -1;
  double Top = std::nan("");
  double Bottom = std::nan("");
  QString Description;
};

class THoleFilters
{
public:
  explicit THoleFilters(const THole *aParentHole) : ParentHole(aParentHole) {}

  int Count() const { return int(m_items.size()); }
  THoleFilter *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  THoleFilter *Append(int aFilterTypeID, double aTop, double aBottom, const QString &aDescription);

  const THole *ParentHole;

private:
  std::vector<std::unique_ptr<THoleFilter>> m_items;
};

class TPiezometer
{
public:
  TPiezometer(const THole *aParentHole, double aWaterLevel, double aInnerPipe, double aOuterPipe,
              const QString &aDescription, double aSensorDepth);

  // Everything but the filters; the readings are copied one by one.
  void Assign(const TPiezometer *aSource);

  int PiezometerID = -1;
  TPiezometerMeasurements Measurements;
  const THole *ParentHole; // not owned
  double WaterLevel;
  double InnerPipeLength;
  double OuterPipeLength;
  double SensorDepth;
  QString Description;
  THoleFilters Filters;
};

struct TBackFillingLayer {
  const THole *ParentHole = nullptr; // not owned
  double Top = std::nan("");
  double Bottom = std::nan("");
  QString Description;
  int BackFillingMaterialID = -1;
};

class THoleBackFilling
{
public:
  explicit THoleBackFilling(const THole *aParentHole) : ParentHole(aParentHole) {}

  int Count() const { return int(m_items.size()); }
  TBackFillingLayer *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  TBackFillingLayer *Append(double aTop, double aBottom, const QString &aDescription, int aBFMaterialID);
  // Two different layers share a depth (touching counts).
  bool Overlaping() const;

  const THole *ParentHole;

private:
  std::vector<std::unique_ptr<TBackFillingLayer>> m_items;
};
