#pragma once
// Settings of transition zones: how they are detected (a test carries a copy, the settings object
// the default) and how they are drawn.
#include "LineSettings.h"

#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TTransitionZonesSettings
{
public:
  void Assign(const TTransitionZonesSettings *source);
  // Attributes "CalculationRange", "Channel", "PassCount", "CriticalLevel".
  void SaveToXML(xml::Element *element) const;
  // Reads the attributes present; the others keep their values.
  void LoadFromXML(const xml::Element *element);

  int CalculationRange = 5; // moving window of the CV calculation, in readings
  int Channel = 1;          // channel whose coefficient of variation is computed
  int PassCount = 1;
  double CriticalLevel = 0.1; // CV above this marks a transition zone
};

// Side of the zone on which its line is drawn; stored as the ordinal.
enum TTransitionZoneLinePosition { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

class TTransitionZonesGraphSettings
{
public:
  // Child "Line", then "FillColor" (colour text), "LineAlignment", "DisplayOnGraph",
  // "DisplayOnSoilBar".
  void SaveToXML(xml::Element *element) const;
  // Reads the "Line" child and the attributes present; a colour text that does not convert keeps
  // the current fill colour.
  void LoadFromXML(const xml::Element *element);

  TLineSettings Line{255, true, psSolid, 0.7};
  TColor FillColor = 13750737; // light grey
  TTransitionZoneLinePosition LinePosition = taRightJustify;
  bool DisplayOnGraph = true;
  bool DisplayOnSoilBar = true;
};

// A stretch of readings where the soil changes: rows TopIndex..BottomIndex of the test (-1 = not
// yet closed).
class TTransitionZone
{
public:
  TTransitionZone(int topIndex = -1, int bottomIndex = -1) : TopIndex(topIndex), BottomIndex(bottomIndex) {}
  int TopIndex;
  int BottomIndex;
};

// Transition zones joined across soil-layer boundaries, as depths (NaN = open end).
class TMergedTransitionZone
{
public:
  TMergedTransitionZone(double top, double bottom) : Top(top), Bottom(bottom) {}
  double Top;
  double Bottom;
};

class TMergedTransistionZones
{
public:
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TMergedTransitionZone *Get(int index) const
  {
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
  }
  TMergedTransitionZone *AppendNew(double top, double bottom)
  {
    m_items.push_back(std::make_unique<TMergedTransitionZone>(top, bottom));
    return m_items.back().get();
  }
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TMergedTransitionZone>> m_items;
};

// The transition zones of a test in depth order, with the merged zones and the calculation
// settings the test carries. The test record computes them.
class TTransitionZones
{
public:
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TTransitionZone *Get(int index) const
  {
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
  }
  TTransitionZone *AppendNew(int topIndex, int bottomIndex)
  {
    m_items.push_back(std::make_unique<TTransitionZone>(topIndex, bottomIndex));
    return m_items.back().get();
  }
  void Clear()
  {
    MergedZones.Clear();
    m_items.clear();
  }
  // The first zone holding the row (both ends included); nullptr when none.
  TTransitionZone *FindZoneByMeasurementIndex(int index) const
  {
    for (const auto &zone : m_items)
      if (zone->TopIndex <= index && index <= zone->BottomIndex)
        return zone.get();
    return nullptr;
  }

  TMergedTransistionZones MergedZones;
  TTransitionZonesSettings Settings;

private:
  std::vector<std::unique_ptr<TTransitionZone>> m_items;
};
