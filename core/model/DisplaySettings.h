#pragma once
// Small records of how pages, header tables, piezometers and zero readings are drawn, the
// per-channel coefficients of the zero-spike reduction, and the colour names of the platform
// that settings files use as colour texts.
#include "FontElement.h"
#include "LineSettings.h"
#include "PaperSize.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

// Colours ------------------------------------------------------------------------------------------

constexpr TColor RGBColor(int red, int green, int blue)
{
  return TColor(red + 256 * green + 65536 * blue);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clOlive = RGBColor(128, 128, 0);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clPurple = RGBColor(128, 0, 128);
constexpr TColor clTeal = RGBColor(0, 128, 128);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The platform's name of the colour where it has one ("clRed"), else "$" and eight upper-case
// hexadecimal digits ("$00D1D1D1").
QString ColorToString(TColor color);
// A colour name (any case), "$" followed by hexadecimal digits, or a decimal number; false (and
// the colour untouched) for any other text.
bool StringToColor(QStringView text, TColor &color);

// Brush styles of the platform, stored as their ordinals.
enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// Display options of the settings object, stored in files as their ordinals ---------------------

enum TVerticalLineEnd { stEndGraph, stEndTest, stHorizontalLine };
enum TDepthStyle { dsLength, dsDepth }; // along the rods or vertical
enum TFlagVisible { fvAll, fvSystem, fvUser, fvNone };
enum TEnlargeSettings { enlTable, enlLogo };
enum TWaterLevelPosition { wpLeft, wpRight, wpOutSideLeft, wpOutSideRight };
enum TLayerFillStyle { lfsColor, lfsBitmap, lfsMixed };
enum TBrakWartosciColor { bwWykres, bwUser }; // missing-value line in the graph's or an own colour
enum TDissGraphHeightMode { ghCount, ghHeight };
enum TVaneDisplayOption { vdDepth, vdShearStrength, vdShearStrengthUnitInfo };

// Page setup --------------------------------------------------------------------------------------

class TPageSettings
{
public:
  enum MarginIndex { LeftIndex = 0, RightIndex = 1, TopIndex = 2, BottomIndex = 3 };

  // Margins by index (left 0, right 1, top 2, bottom 3); any other index reads 10 and writes nothing.
  double Margin(int index) const;
  void SetMargin(int index, double value);
  double LeftMargin() const { return Margin(LeftIndex); }
  double RightMargin() const { return Margin(RightIndex); }
  double TopMargin() const { return Margin(TopIndex); }
  double BottomMargin() const { return Margin(BottomIndex); }
  void SetLeftMargin(double value) { SetMargin(LeftIndex, value); }
  void SetRightMargin(double value) { SetMargin(RightIndex, value); }
  void SetTopMargin(double value) { SetMargin(TopIndex, value); }
  void SetBottomMargin(double value) { SetMargin(BottomIndex, value); }

  void Assign(const TPageSettings *source);
  // Children "Margins" (with "Left", "Right", "Top", "Bottom"), "PageSize", "PageOrientation".
  void SaveToXML(xml::Element *element) const;
  void LoadFromXML(const xml::Element *element);

  int PaperID = 9; // A4
  TPrinterOrientation Orientation = poPortrait;

private:
  // Millimetres, held in single precision as the page setup has always stored them.
  std::array<float, 4> m_margins{10.0f, 10.0f, 10.0f, 10.0f};
};

// Header table look -------------------------------------------------------------------------------

class TTableConfig
{
public:
  // Everything but the outer line width, which is fixed.
  void Assign(const TTableConfig *source);
  // Attributes "TableInPenWidth", "InTableTextOffset", "TableDescriptionsIncludeUnits" and the
  // font children "TableDescriptionFont", "TableFont".
  void SaveToXML(xml::Element *element) const;
  void LoadFromXML(const xml::Element *element);

  double TableOuterLineWidth = 0.1; // fixed; neither copied nor stored
  double TableInPenWidth = 0.05;
  double InTableTextOffset = 0.4;
  bool TableDescriptionsIncludeUnits = false;
  TFont TableDescriptionFont{QStringLiteral("Tahoma"), 6, clBlack};
  TFont TableFont{QStringLiteral("Tahoma"), 7, clBlack};
};

// Piezometers -------------------------------------------------------------------------------------

// Everything starts at zero; the settings object gives the defaults it shows.
struct TPiezometerDisplay {
  TColor WaterFillColor = 0;
  TColor UpArrowColor = 0;
  TColor DownArrowColor = 0;
  TColor FilterFillColor = 0;
  TBrushStyle WaterFillStyle = bsSolid;
  TBrushStyle FilterFillStyle = bsSolid;
  double PiezoWidth = 0.0;
  double DistanceBetweenPiezo = 0.0;
  double PiezoOffsetLeft = 0.0;
  double PiezoOffsetRight = 0.0;
};

// Zero readings -----------------------------------------------------------------------------------

class TZeroValueDisplaySettings
{
public:
  // Child elements "Symbol", "SymbolSize", "Width", "Color", "UseChannelColor", each when present.
  // The settings file writes them itself.
  void LoadFromXML(const xml::Element *element);

  int Symbol = 0;
  double SymbolSize = 2.0;
  double Width = 0.3;
  TColor Color = 0;
  bool UseChannelColor = true; // the channel's colour instead of Color
};

class TZeroValuesSettings
{
public:
  // The settings file reads the two display records itself.
  void LoadFromXML(const xml::Element *) {}

  bool DrawBeginZero = true;
  TZeroValueDisplaySettings BeginZero;
  bool DrawEndZero = true;
  TZeroValueDisplaySettings EndZero;
};

// Zero-spike reduction ----------------------------------------------------------------------------

class TZeroSpikesReduction
{
public:
  TZeroSpikesReduction() = default;
  TZeroSpikesReduction(int channel, double value) : Channel(channel), Value(value) {}

  // Attributes "Value" and "Channel".
  void SaveToXML(xml::Element *element) const;
  // Reads "Value" only (the list reads the channel); false when it is absent.
  bool LoadFromXML(const xml::Element *element);

  int Channel = 0;
  // Ratio of a reading to the mean of its closest neighbourhood below which it counts as a spike.
  double Value = 0.0;
};

// At most one record per channel.
class TZeroSpikesReductionList
{
public:
  int Count() const { return int(m_items.size()); }
  TZeroSpikesReduction *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }

  TZeroSpikesReduction *GetByChannel(int channel) const;
  // The channel's existing record with its old value, or a new record appended.
  TZeroSpikesReduction *AppendNew(int channel, double value);

  // One child "ZeroSpikeChannelSettings" per record.
  void SaveToXML(xml::Element *element) const;
  // Always empties the list first; a child without "Channel" or "Value" adds nothing.
  void LoadFromXML(const xml::Element *element);

private:
  std::vector<std::unique_ptr<TZeroSpikesReduction>> m_items;
};
