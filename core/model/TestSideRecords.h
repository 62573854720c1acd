#pragma once
// The small records a test carries beside its channels: water levels observed in the hole, zero
// readings of the sensors, how an offshore test was run, values over depth ranges, event flags from
// the acquisition equipment and the piezometers installed in the hole.
#include <QString>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TWaterLevel
{
public:
  TWaterLevel() = default;
  TWaterLevel(double drilled, double stable, double drilledDate, double stableDate,
              const QString &description);

  double Drilled = std::nan("");
  double Stable = std::nan("");
  double DrilledDate = std::nan(""); // day serial
  double StableDate = std::nan("");  // day serial
  QString Description;

  double Stabilized() const { return Stable; }
  void SetStabilized(double v) { Stable = v; }

  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;
};

class TWaterLevels
{
public:
  TWaterLevel *AddNew(double drilled, double stable, double drilledDate, double stableDate,
                      const QString &description);
  int Count() const { return int(m_items.size()); }
  TWaterLevel *Get(int index) const;
  void Clear() { m_items.clear(); }
  void Delete(int index);
  // Ascending by drilled level, ties by stabilised level.
  void Sort();
  void Assign(const TWaterLevels &source);

  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

private:
  std::vector<std::unique_ptr<TWaterLevel>> m_items;
};

class TZeroValues
{
public:
  TZeroValues() = default;
  TZeroValues(int channel, double beginValue, double endValue)
      : BeginValue(beginValue), EndValue(endValue), Channel(channel)
  {
  }

  double BeginValue = std::nan("");
  double EndValue = std::nan("");
  int Channel = -1;

  // False (nothing read) for a missing element or one without "ParameterID".
  bool LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;
};

class TZeroValuesList
{
public:
  TZeroValues *Append(int channel, double beginValue, double endValue);
  TZeroValues *GetByChannel(int channel) const;
  int Count() const { return int(m_items.size()); }
  TZeroValues *Get(int index) const;
  void Clear() { m_items.clear(); }
  void Assign(const TZeroValuesList &source);

  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

private:
  std::vector<std::unique_ptr<TZeroValues>> m_items;
};

enum TOffShoreZeroTestMode : unsigned char { oztOnLand = 0, oztOnSeabed = 1, oztOnBottomBorehole = 2 };

class TOffShore
{
public:
  unsigned char SeabedTestMode = 0; // 0 pushed from the seabed, 1 from the bottom of a borehole
  TOffShoreZeroTestMode SeabedTestZeroMode = oztOnLand;
  TOffShoreZeroTestMode BottomBoreholeTestZeroMode = oztOnLand;
  bool AlwaysSelectTestLocation = false;

  void Assign(const TOffShore *source);
};

class TZoneValue
{
public:
  TZoneValue() = default;
  TZoneValue(double depthFrom, double depthTo, double value)
      : DepthFrom(depthFrom), DepthTo(depthTo), Value(value)
  {
  }
  double DepthFrom = 0;
  double DepthTo = 0;
  double Value = 0;
};

// Value-over-depth-range lists of a test; the test owns the values through this list.
using TZoneValueList = std::vector<std::unique_ptr<TZoneValue>>;

enum TFlagType { ftUnknown, ftUser, ftSystem };

class TSimpleFlag
{
public:
  TSimpleFlag(int number, double depth);
  int Number = 0;
  QString Description;
  double Depth = 0;
  TFlagType FlagType = ftUnknown;
};

class TFlagsOnDepth
{
public:
  // The group's depth is rounded to centimetres (ties to even).
  explicit TFlagsOnDepth(double depth);
  double Depth = 0;
  // The flag keeps the unrounded depth; returns its index in the group.
  int Append(int number, double depth);
  int Count() const { return int(m_items.size()); }
  TSimpleFlag *Get(int index) const;

private:
  std::vector<std::unique_ptr<TSimpleFlag>> m_items;
};

class TFlags
{
public:
  // Always a new group: readers keep the group they get back for further flags at that depth.
  TFlagsOnDepth *Append(double depth);
  int Count() const { return int(m_items.size()); }
  TFlagsOnDepth *Get(int index) const;
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TFlagsOnDepth>> m_items;
};

struct TPiezometr {
  bool Visible = false;
  double InnerPipe = std::nan("");
  double OuterPipe = std::nan("");
  double WaterLevel = std::nan("");
  double FilterTopLevel = std::nan("");
  double FilterBottomLevel = std::nan("");
  QString Code;
};

struct TPiezometry {
  std::array<TPiezometr, 3> Piezo;
  // How many of the three are visible.
  int Count() const;
};
