/*
 * Copies the detection settings of transition zones and stores them, like the drawing settings, in
 * XML. Values are attributes of the given element, except the line style, which has a child
 * element. Loading works on top of an existing object: whatever the element lacks stays as it was,
 * so a fresh object keeps its defaults.
 */
#include "TransitionZones.h"

#include "DisplaySettings.h"
#include "NumberText.h"
#include "XmlDom.h"

void TTransitionZonesSettings::Assign(const TTransitionZonesSettings *source)
{
  // Without a source the current settings stay.
  if (!source)
    return;
  CalculationRange = source->CalculationRange;
  Channel = source->Channel;
  PassCount = source->PassCount;
  CriticalLevel = source->CriticalLevel;
}

void TTransitionZonesSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setAttribute("CalculationRange", numtext::formatInt(CalculationRange));
  element->setAttribute("Channel", numtext::formatInt(Channel));
  element->setAttribute("PassCount", numtext::formatInt(PassCount));
  element->setAttribute("CriticalLevel", numtext::formatFloat(CriticalLevel));
}

void TTransitionZonesSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  // Each attribute is looked up separately, so an element holding just Channel leaves the other
  // three settings alone.
  if (auto *a = element->findAttribute(u"CalculationRange"))
    CalculationRange = numtext::readInt(a->valueView());
  if (auto *a = element->findAttribute(u"Channel"))
    Channel = numtext::readInt(a->valueView());
  if (auto *a = element->findAttribute(u"PassCount"))
    PassCount = numtext::readInt(a->valueView());
  if (auto *a = element->findAttribute(u"CriticalLevel"))
    CriticalLevel = numtext::readFloat(a->valueView());
}

void TTransitionZonesGraphSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  Line.SaveToXML(element->addChild("Line"));
  element->setAttribute("FillColor", ColorToString(FillColor));
  // The ordinal goes into the file, taCenter as 2, so the enum values must keep their numbers.
  element->setAttribute("LineAlignment", numtext::formatInt(int(LinePosition)));
  element->setAttribute("DisplayOnGraph", numtext::formatBool(DisplayOnGraph));
  element->setAttribute("DisplayOnSoilBar", numtext::formatBool(DisplayOnSoilBar));
}

void TTransitionZonesGraphSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (auto *line = element->findChild(u"Line"))
    Line.LoadFromXML(line);
  if (auto *a = element->findAttribute(u"FillColor"))
    StringToColor(a->value(), FillColor);
  if (auto *a = element->findAttribute(u"LineAlignment")) {
    // Checked as an int before the cast, so LinePosition never receives an ordinal without a name:
    // 2 becomes taCenter, while 3 or -1 changes nothing.
    const int value = numtext::readInt(a->valueView());
    // An alignment outside the three would be drawn nowhere; keep the current one.
    if (value >= taLeftJustify && value <= taCenter)
      LinePosition = TTransitionZoneLinePosition(value);
  }
  if (auto *a = element->findAttribute(u"DisplayOnGraph"))
    DisplayOnGraph = numtext::readBool(a->valueView());
  if (auto *a = element->findAttribute(u"DisplayOnSoilBar"))
    DisplayOnSoilBar = numtext::readBool(a->valueView());
}
