#pragma once
// Settings of transition zones: how they are detected (a test carries a copy, the settings object
// the default) and how they are drawn.
#include "LineSettings.h"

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
