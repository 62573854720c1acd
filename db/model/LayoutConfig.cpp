/*
 * Writes the drawing settings of a hole log to XML sections, reads them back and copies one set
 * onto another. SaveToXML makes a child element per section and hands it to that section's writer,
 * while LoadFromXML reads the sections itself. Element and attribute names, odd spellings
 * included, are the only link between the two directions, so a name changed on one side alone is
 * skipped without an error. A missing entry leaves its member alone, so loading overlays what the
 * object already holds.
 */
#include "LayoutConfig.h"

#include "XmlValues.h"

namespace
{

// Each font gets a child element of its own, so several can share a section without their
// attributes mixing. parent must not be null; the section writers test it first.
void saveFont(xml::Element *parent, const QString &name, const TFont &font)
{
  SaveFontToXML(parent->addChild(name), &font);
}

void saveLine(xml::Element *parent, const QString &name, const TLineSettings &line)
{
  line.SaveToXML(parent->addChild(name));
}

// The font reader can only add a style, so a font read back starts from no style: the writer
// always writes all three.
void loadFont(const xml::Element *parent, QStringView name, TFont &font)
{
  const xml::Element *e = parent ? parent->findChild(name) : nullptr;
  // This exit comes before the style reset, so a missing element leaves the font's style alone
  // too.
  if (!e)
    return;
  // SampleNameFont, for example, starts bold. If it was saved as not bold, the reader has nothing
  // to add, and without this reset it would stay bold.
  font.Bold = font.Italic = font.Underline = false;
  LoadFontFromXML(e, &font);
}

void loadLine(const xml::Element *parent, QStringView name, TLineSettings &line)
{
  if (const xml::Element *e = parent ? parent->findChild(name) : nullptr)
    line.LoadFromXML(e);
}

} // namespace

namespace brevand
{

void TLayoutConfig::Assign(const TLayoutConfig *aSource)
{
  if (!aSource || aSource == this)
    return;
  // The whole-object copy also overwrites the logo name, so that is put aside and restored. A
  // member added to the class is carried over with no change here; one that must stay per object
  // needs the same treatment as the logo.
  const QString logo = LogoFileName;
  *this = *aSource;
  LogoFileName = logo;
}

// No section holds LogoFileName, so after a load it is still what the object had before.
void TLayoutConfig::SaveToXML(xml::Element *aElement) const
{
  if (!aElement)
    return;
  SaveTableSettings(aElement->addChild("Table"));
  SaveDepthAxisSettings(aElement->addChild("DepthAxis"));
  // This spelling is part of the stored format. LoadFromXML looks for the same letters, and
  // changing both sides would leave the fonts and offsets of existing documents unread.
  SaveLayerDescriptionSettings(aElement->addChild("LayerDscriptions"));
  SaveSampleSettings(aElement->addChild("Samples"));
  SaveHoleDiametersSettings(aElement->addChild("HoleDiameters"));
  SavePerformedTestsSettings(aElement->addChild("PerformedTests"));
  SaveColumnHeaderSettings(aElement->addChild("ColumnHeaders"));
  SaveWaterLevelsSettings(aElement->addChild("Water"));
  SaveGeneralSettings(aElement->addChild("General"));
}

// The section writers fill the element they are given and make no section element themselves, so a
// caller using one directly chooses its name. A null element writes nothing.
void TLayoutConfig::SaveTableSettings(xml::Element *e) const
{
  if (!e)
    return;
  TableConfig.SaveToXML(e);
  xmlv::writeFloat(e, "TableOffset", TableOffset);
}

void TLayoutConfig::SaveDepthAxisSettings(xml::Element *e) const
{
  if (!e)
    return;
  xmlv::writeInt(e, "DepthAxisScale", DepthAxisScale);
  xmlv::writeBool(e, "DepthAxisAutoStep", DepthAxisAutoStep);
  xmlv::writeFloat(e, "DepthAxisStep", DepthAxisStep);
  xmlv::writeFloat(e, "TickLength", TickLength);
  xmlv::writeFloat(e, "MinorTickLength", MinorTickLength);
  saveLine(e, "MinorTickLine", MinorTickLine);
  saveLine(e, "TickLine", TickLine);
  saveLine(e, "AxisLine", AxisLine);
  saveLine(e, "GridLine", GridLine);
}

void TLayoutConfig::SaveLayerDescriptionSettings(xml::Element *e) const
{
  if (!e)
    return;
  saveFont(e, "SoilDescriptionFont", SoilDescriptionFont);
  saveFont(e, "SoilCommentFont", SoilCommentFont);
  saveFont(e, "UserLayersFont", UserLayersFont);
  saveFont(e, "DepthFont", DepthFont);
  saveFont(e, "LayerParameterTextFont", LayerParameterTextFont);
  saveFont(e, "LayerParameterValueFont", LayerParameterValueFont);
  xmlv::writeFloat(e, "DescriptionOffsetLeft", DescriptionOffsetLeft);
  xmlv::writeFloat(e, "DescriptionOffsetRight", DescriptionOffsetRight);
}

void TLayoutConfig::SaveSampleSettings(xml::Element *e) const
{
  if (!e)
    return;
  saveFont(e, "SampleNameFont", SampleNameFont);
  xmlv::writeInt(e, "SampleFillColor", SampleFillColor);
  saveLine(e, "Sample_LineSettings", Sample_LineSettings);
}

void TLayoutConfig::SaveHoleDiametersSettings(xml::Element *e) const
{
  if (!e)
    return;
  saveFont(e, "HoleDiametersFont", HoleDiametersFont);
  saveLine(e, "HoleDiameterLine", HoleDiameterLine);
}

void TLayoutConfig::SavePerformedTestsSettings(xml::Element *e) const
{
  if (!e)
    return;
  saveFont(e, "PerformedTestsFont", PerformedTestsFont);
  saveLine(e, "PerformedTestsLine", PerformedTestsLine);
}

// LoadFromXML does not look for this font, so a caller that writes it has to read it back itself.
void TLayoutConfig::SaveSoilPropertiesSettings(xml::Element *e) const
{
  if (e)
    saveFont(e, "SoilPropertiesFont", SoilPropertiesFont);
}

void TLayoutConfig::SaveColumnHeaderSettings(xml::Element *e) const
{
  if (!e)
    return;
  saveFont(e, "ColumnsDesctiptionFont", ColumnsDesctiptionFont);
  // The stored name has a leading F that the member lacks; it must stay equal to the one
  // LoadFromXML asks for.
  saveFont(e, "FColumnsUnitFont", ColumnsUnitFont);
}

void TLayoutConfig::SaveWaterLevelsSettings(xml::Element *e) const
{
  if (!e)
    return;
  xmlv::writeFloat(e, "WaterXSize", WaterXSize);
  xmlv::writeFloat(e, "WaterYSize", WaterYSize);
  xmlv::writeFloat(e, "WaterXOffset", WaterXOffset);
  saveFont(e, "WaterLevelFont", WaterLevelFont);
  saveLine(e, "WaterLevelLine", WaterLevelLine);
}

void TLayoutConfig::SaveGeneralSettings(xml::Element *e) const
{
  if (!e)
    return;
  saveLine(e, "FrameLine", FrameLine);
  xmlv::writeInt(e, "LayerFillStyle", LayerFillStyle);
}

// Sections are found by name, so their order in the document does not matter. Values are set one
// by one as they are found, so a partial document read into a used object gives a mix of old and
// new settings.
void TLayoutConfig::LoadFromXML(const xml::Element *aElement)
{
  if (!aElement)
    return;
  if (const xml::Element *e = aElement->findChild(u"Table")) {
    TableConfig.LoadFromXML(e);
    xmlv::readFloat(e, u"TableOffset", TableOffset);
  }
  if (const xml::Element *e = aElement->findChild(u"DepthAxis")) {
    xmlv::readInt(e, u"DepthAxisScale", DepthAxisScale);
    xmlv::readBool(e, u"DepthAxisAutoStep", DepthAxisAutoStep);
    xmlv::readFloat(e, u"DepthAxisStep", DepthAxisStep);
    xmlv::readFloat(e, u"TickLength", TickLength);
    xmlv::readFloat(e, u"MinorTickLength", MinorTickLength);
    loadLine(e, u"MinorTickLine", MinorTickLine);
    loadLine(e, u"TickLine", TickLine);
    loadLine(e, u"AxisLine", AxisLine);
    loadLine(e, u"GridLine", GridLine);
  }
  if (const xml::Element *e = aElement->findChild(u"LayerDscriptions")) {
    loadFont(e, u"SoilDescriptionFont", SoilDescriptionFont);
    loadFont(e, u"SoilCommentFont", SoilCommentFont);
    loadFont(e, u"UserLayersFont", UserLayersFont);
    loadFont(e, u"DepthFont", DepthFont);
    loadFont(e, u"LayerParameterTextFont", LayerParameterTextFont);
    loadFont(e, u"LayerParameterValueFont", LayerParameterValueFont);
    xmlv::readFloat(e, u"DescriptionOffsetLeft", DescriptionOffsetLeft);
    xmlv::readFloat(e, u"DescriptionOffsetRight", DescriptionOffsetRight);
  }
  if (const xml::Element *e = aElement->findChild(u"Samples")) {
    loadFont(e, u"SampleNameFont", SampleNameFont);
    // The colour passes through an int because readInt fills one; it is converted back only when
    // readInt reports success.
    int color = int(SampleFillColor);
    if (xmlv::readInt(e, u"SampleFillColor", color))
      SampleFillColor = TColor(color);
    loadLine(e, u"Sample_LineSettings", Sample_LineSettings);
  }
  if (const xml::Element *e = aElement->findChild(u"HoleDiameters")) {
    loadFont(e, u"HoleDiametersFont", HoleDiametersFont);
    loadLine(e, u"HoleDiameterLine", HoleDiameterLine);
  }
  if (const xml::Element *e = aElement->findChild(u"PerformedTests")) {
    loadFont(e, u"PerformedTestsFont", PerformedTestsFont);
    loadLine(e, u"PerformedTestsLine", PerformedTestsLine);
  }
  if (const xml::Element *e = aElement->findChild(u"ColumnHeaders")) {
    loadFont(e, u"ColumnsDesctiptionFont", ColumnsDesctiptionFont);
    loadFont(e, u"FColumnsUnitFont", ColumnsUnitFont);
  }
  if (const xml::Element *e = aElement->findChild(u"Water")) {
    xmlv::readFloat(e, u"WaterXSize", WaterXSize);
    xmlv::readFloat(e, u"WaterYSize", WaterYSize);
    xmlv::readFloat(e, u"WaterXOffset", WaterXOffset);
    loadFont(e, u"WaterLevelFont", WaterLevelFont);
    loadLine(e, u"WaterLevelLine", WaterLevelLine);
  }
  if (const xml::Element *e = aElement->findChild(u"General")) {
    loadLine(e, u"FrameLine", FrameLine);
    int style = LayerFillStyle;
    // The range is checked before the cast, so a number outside lfsColor to lfsMixed leaves the
    // present style in place. A style added after lfsMixed would be written but refused here until
    // this bound moves.
    if (xmlv::readInt(e, u"LayerFillStyle", style) && style >= lfsColor && style <= lfsMixed)
      LayerFillStyle = TLayerFillStyle(style);
  }
}

} // namespace brevand
