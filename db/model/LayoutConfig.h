#pragma once
// The fixed drawing settings of a printed hole log. Every layout owns one set, and the program
// configuration derives from this class, so drawing code always has a set to fall back on.
#include "DisplaySettings.h"
#include "FontElement.h"
#include "LineSettings.h"

#include <QString>

namespace xml
{
class Element;
}

// The interpretation program's settings have a page-header layout class of the same name; this one
// lives in its own namespace so that both can be linked into one program.
namespace brevand
{

class TLayoutConfig
{
public:
  TLayoutConfig() = default;
  // Copies every setting but the logo file name.
  void Assign(const TLayoutConfig *aSource);

  // Sections "Table", "DepthAxis", "LayerDscriptions", "Samples", "HoleDiameters", "PerformedTests",
  // "ColumnHeaders", "Water" and "General" as children of the element, in that order.
  void SaveToXML(xml::Element *aElement) const;
  // Reads back what SaveToXML wrote; a missing section or attribute keeps its value.
  void LoadFromXML(const xml::Element *aElement);

  void SaveTableSettings(xml::Element *aElement) const;
  void SaveDepthAxisSettings(xml::Element *aElement) const;
  void SaveLayerDescriptionSettings(xml::Element *aElement) const;
  void SaveSampleSettings(xml::Element *aElement) const;
  void SaveHoleDiametersSettings(xml::Element *aElement) const;
  void SavePerformedTestsSettings(xml::Element *aElement) const;
  // Not part of SaveToXML: the soil-properties font is not stored with the layout.
  void SaveSoilPropertiesSettings(xml::Element *aElement) const;
  void SaveColumnHeaderSettings(xml::Element *aElement) const;
  void SaveWaterLevelsSettings(xml::Element *aElement) const;
  void SaveGeneralSettings(xml::Element *aElement) const;

  QString LogoFileName = QStringLiteral("Logo.bmp");
  TTableConfig TableConfig;
  double TableOffset = 2.0;
  int DepthAxisScale = 100;
  bool DepthAxisAutoStep = true;
  double DepthAxisStep = 1.0;
  double TickLength = 2.0;
  double MinorTickLength = 1.0;
  TLineSettings MinorTickLine{clBlack, true, psSolid, 0.05};
  TLineSettings TickLine{clBlack, true, psSolid, 0.1};
  TLineSettings AxisLine{clBlack, true, psSolid, 0.2};
  TLineSettings GridLine{clGray, true, psDot, 0.05};
  TFont SoilDescriptionFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont SoilCommentFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont UserLayersFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont DepthFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont LayerParameterTextFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont LayerParameterValueFont{QStringLiteral("Tahoma"), 7, clBlack};
  double DescriptionOffsetLeft = 1.0;
  double DescriptionOffsetRight = 1.0;
  TFont SampleNameFont{QStringLiteral("Tahoma"), 5, clBlack, true};
  TColor SampleFillColor = RGBColor(250, 250, 210);
  TLineSettings Sample_LineSettings{clRed, true, psSolid, 0.5};
  TFont HoleDiametersFont{QStringLiteral("Tahoma"), 6, clBlack};
  TLineSettings HoleDiameterLine{clBlack, true, psSolid, 0.3};
  TFont PerformedTestsFont{QStringLiteral("Tahoma"), 6, clBlack};
  TLineSettings PerformedTestsLine{clNavy, true, psSolid, 0.3};
  TFont SoilPropertiesFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont ColumnsDesctiptionFont{QStringLiteral("Tahoma"), 8, clBlack, true};
  TFont ColumnsUnitFont{QStringLiteral("Tahoma"), 8, clBlack};
  TLineSettings FrameLine{clBlack, true, psSolid, 0.05};
  double WaterXSize = 3.0;
  double WaterYSize = 3.0;
  double WaterXOffset = 3.0;
  TFont WaterLevelFont{QStringLiteral("Tahoma"), 6, clBlue, true};
  TLineSettings WaterLevelLine{clBlue, true, psSolid, 0.2};
  TLayerFillStyle LayerFillStyle = lfsBitmap;
};

} // namespace brevand
