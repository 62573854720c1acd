#pragma once
// The settings object of the CPT programs: every setting that is not part of a test. It holds the
// definitions of all channel numbers, the layout of the graph windows, the page setup and the
// display options of every element drawn on a test page, plus the templates list, the point
// parameter definitions and the statistic, characteristic-parameter and local-value settings.
// One instance serves a program; tests, pages, dialogs and readers take their defaults from it.
#include "ChannelSettings.h"
#include "DictionaryValues.h"
#include "DisplaySettings.h"
#include "FontElement.h"
#include "GraphWindows.h"
#include "LineSettings.h"
#include "PaperList.h"
#include "PointParameters.h"
#include "SharedTypes.h"
#include "StatisticSettings.h"
#include "TestHeader.h" // TJednostka
#include "TransitionZones.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <set>
#include <vector>

// Table and logo layout of the page header.
class TLayoutConfig
{
public:
  TTableConfig TableConfig;
  double TableCellHeight = 6.0;
  int TableVAlign = 0;
  int TableHAlign = 2;
  int TableRowCount = 4;
  bool ShowTable = true;
  bool EnlargeGraph = true; // graphs take the place of a hidden table
  int SelectedTableID = 1;  // header table layout in use
  double LogoWidth = 35.0;
  double ConeWidth = 25.0;
  bool ShowRightAxis = true;
  bool ShowLeftAxis = true;
};

class TCPT_CFG : public TLayoutConfig
{
public:
  // Builds every default, channel table and dilatometer parameters included. The 33 default
  // favourite header fields are appended to favoriteHeaderFields (the program-wide list, not
  // owned; may be null), and the statistics start from that list.
  explicit TCPT_CFG(TFavoriteList *favoriteHeaderFields = nullptr);
  TCPT_CFG(const TCPT_CFG &) = delete;
  TCPT_CFG &operator=(const TCPT_CFG &) = delete;
  ~TCPT_CFG();

  // A depth in metres in the display unit of depth.
  double GetDepth(double value) const;

  // Channel and point-parameter definitions -------------------------------------------------------

  // The built-in row of that channel number; numbers without a row keep their definition.
  void ResetChannelSettings(int channelNr);
  // Applies a full definition; the range is given in the display unit and stored in the base unit.
  static void SetChannelProperties(TCPTChannelSettings *channelSettings, const QString &channelName,
                                   const QString &channelShort, int unitGroup, int unitNr, int decimalPlaces,
                                   double rangeFrom, double rangeTo, TColor lineColor, bool systemChannel);
  void SetChannelProperties(int channelNr, const QString &channelName, const QString &channelShort,
                            int unitGroup, int unitNr, int decimalPlaces, double rangeFrom, double rangeTo,
                            TColor lineColor, bool systemChannel);
  // Every channel back to the built-in table, and the dilatometer parameters to theirs.
  void ResetDefaultDefinitions();
  // Creates the parameter when the group lacks it; minimum and maximum are taken as given.
  static void SetPointParameterProperites(TPointParameterGroup *list, int paramID, const QString &name,
                                          const QString &shortcut, int unitGroup, int unitNumber,
                                          double minimum, double maximum, TPointStyle symbol, TColor color);
  // Appends the 33 default favourite header fields to the program-wide list (again, if present).
  void SetDefaultFavorities();
  // Gives every channel a formula variable name, depth being "d".
  void CreateFunctionVariables();
  // A variable name made of the shortcut's ASCII letters and digits, unique among the channels
  // listed before it and accepted by the formula interpreter.
  void ResetChannelVariable(TCPTChannelSettings *channelSettings);

  // The program-wide favourite header fields this object was created with (not owned).
  TFavoriteList *FavoriteHeaderFields() const { return m_favoriteHeaderFields; }

  // Identity --------------------------------------------------------------------------------------
  QString ConfigVersion;    // of the last settings or template file read
  QDateTime ConfigDateTime; // file time of the settings file read last
  QString TemplateDescription = QStringLiteral("Default template");
  QString SelectedLanguageFile; // empty = built-in texts

  // Channels --------------------------------------------------------------------------------------
  TCPTChannelListSortMethod ChannelListSortMethod = smNumber;
  TCPTChannelList ChannelsSettings;
  bool ShowChannelNumbersInDescriptions = false;
  bool Autocalibration = false;

  // Graph windows ---------------------------------------------------------------------------------
  TGraphStyle GraphViewStyle = trNormal;
  TGraphWindowsList Graphs{trNormal};
  double DistanceBetweenCharts = 3.5;
  bool ShowGraphLayoutOnFileLoad = true; // not stored

  // Header table and logo -------------------------------------------------------------------------
  bool ShowCone = true;
  bool ShowLogo = true;
  QString LogoFileName = QStringLiteral("Logo.bmp");
  TEnlargeSettings EnlargeSettings = enlTable;

  // Water levels ----------------------------------------------------------------------------------
  bool ShowWaterlevel = true;
  TWaterLevelPosition WaterLevelPosition = wpLeft;
  double WaterXSize = 3.0;
  double WaterYSize = 3.0;
  double WaterXOffset = 3.0;
  TFont WaterLevelFont{QStringLiteral("Tahoma"), 6, clBlue, true};
  TColor WaterLevelColor = clBlue;
  bool WaterLevelConnectToU2 = true;
  TColor AdditionalWaterLevelColor = clPurple;
  double AdditionalWaterXSize = 2.5;
  double AdditionalWaterYSize = 2.5;
  double AdditionalWaterXOffset = 2.5;
  TFont AdditionalWaterLevelFont{QStringLiteral("Tahoma"), 5, clPurple, true};

  // Exceeded values -------------------------------------------------------------------------------
  bool ShowExceeds = true;
  TColor ExceedsColor = clGray;
  int ExceedColorStyle = 0;
  TFont ExceedInfoFont{QStringLiteral("Tahoma"), 4, TFont().Color};

  // Ground level and predrilling ------------------------------------------------------------------
  bool ShowGroundLevelSymbol = true;
  bool ShowGroundLevelLine = true;
  TColor GroundLevelLineColor = clGray;
  double GroundLevelLineWidth = 0.3;
  TColor GroundLevelSymbolColor = clGray;
  double GroundLevelSymbolLineWidth = 0.2;
  int GroundLevelSymbolSizeX = 10;
  int GroundLevelSymbolSizeY = 3;
  int GroundLevelSymbolAlign = 2;
  bool DrawPredrillingLine = true;
  TLineSettings PredrillingLine{clBlack, true, psSolid, 0.5};

  // Piezometers -----------------------------------------------------------------------------------
  bool ShowPiezometers = true;
  TPiezometerDisplay PiezometerDisplay;

  // Page setup and drawing offsets ----------------------------------------------------------------
  TPageSettings PageSettings;
  TPageSettings DualLogPageSettings; // not stored
  double DrawLeftOffset = 13.0;      // offsets inside the margins, not stored
  double DrawTopOffset = 5.0;
  double DrawRightOffset = 10.0;
  double DrawBottomOffset = 5.0;

  // Series descriptions, axes, ticks and grid -----------------------------------------------------
  bool ShowTopAxisLegend = true;
  bool ShowBottomAxisLegend = true;
  bool ShowAxisLegenMeanIndicator = true;
  bool ShowAxisLegenTrendLineIndicator = true;
  double SeriesDescHeight = 5.0;
  TFont SeriesDescFont{QStringLiteral("Tahoma"), 6, clBlack, true};
  double SeriesLineLength = 4.0;
  double SeriesLineWidth = 0.3;
  double SeriesLineArrowLength = 3.0;
  double SeriesLineArrowHeight = 1.0;
  double TickLength = 1.0;
  double MinorTickLength = 0.5;
  TLineSettings TickLine{clBlack, true, psSolid, 0.1};
  TLineSettings MinorTickLine{clBlack, true, psSolid, 0.1};
  TLineSettings GridLine{clGray, true, psSolid, 0.1};
  TLineSettings AxisLine{clBlack, true, psSolid, 0.2};
  TLiniaPozioma DefaultHorizontalDrawLine; // template of a new horizontal line
  bool ClipCharts = false;
  bool DrawVerticalLineBeforeDrawSeries = true;
  TVerticalLineEnd VerticalLineEndDraw = stEndGraph;
  TTransitionZonesGraphSettings TransitionZonesGraphicsSettings;
  TTransitionZonesSettings TransitionZonesCalcSettings;

  // Depth axis and depth units --------------------------------------------------------------------
  TJednostka JednostkaGlebokosci = jMetr;
  TDepthStyle DepthStyle = dsLength;
  bool DepthAsLevel = false;
  bool UseGLobalDepthSettings = false; // tests use the two settings above instead of their own
  TFlagVisible ShowFlags = fvAll;
  QString DepthAxisDescription;
  int DepthAxisDescriptionStyle = 0;
  TFont DepthDescriptionAxisFont{QStringLiteral("Tahoma"), 8, clBlack, true};
  double DepthAxisStep = 1.0;
  bool DepthAxisAutoStep = true;
  int DepthAxisScale = 100; // 1:n
  double SelectedMetersPerPage = 0.0;
  bool AutoMeterPerPage = true;
  bool AutoCalculateScale = false;

  // Soil column and layer bars --------------------------------------------------------------------
  double BarWidth = 10.0;
  double BarDescWidth = 30.0;
  double BarDescWidthLancelmaLong = 50.0;
  double BarDescWidthLancelmaShort = 40.0;
  double BarDescOffset = 1.0;
  TFont SoilBarFont{QStringLiteral("Tahoma"), 7, clBlack};
  TFont SoilBarDescriptionFont{QStringLiteral("Tahoma"), 8, clBlack};
  bool SoilBarDepthAxisVisible = true;
  double SoilBarDepthAxisOffset = 10.0;
  bool ShowSoilBar = true;
  TLayerFillStyle SoilBarDisplayMode = lfsBitmap;
  bool SoilBarDescriptionsVisible = true;
  int SelectedClassification = -1; // method number, -1 none
  bool ShowClassificationInfo = true;
  bool ShowSoilNumbersInDescriptions = false;
  bool ShowSoilBarDepthDescription = true;
  TFont SoilBarDepthDescriptionFont{QStringLiteral("Tahoma"), 5, clBlack, true};
  bool ShowSoilBarLayersOnGraphs = true;
  TLineSettings SoilBarLayerGraphLine{clGray, true, psSolid, 0.1};
  double GeoEngBarWidth = 3.5;
  bool GeoEngBarVisible = false;
  TFont GeoEngBarFont{QStringLiteral("Tahoma"), 6, clBlack, true};
  double GeoTechnicalBarWidth = 3.5;
  bool GeoTechnicalBarVisible = false;
  TFont GeoTechnicalBarFont{QStringLiteral("Tahoma"), 6, clBlack, true};
  TLayerSymbols GeologicalEngeeneeringLayers{QStringLiteral("Geological-engeenerig symbols")};
  TLayerSymbols GeoTechnicalLayers{QStringLiteral("Geotechnical symbols")};
  bool DrawMeanInLayersValuesDescription = true; // not stored

  // Vane tests ------------------------------------------------------------------------------------
  bool ShowVaneTests = true;
  TLineSettings VaneTestLine{clGreen, true, psSolid, 0.3};
  TFont VaneDescriptionFont{QStringLiteral("Times New Roman"), 6, clGreen, true};
  std::set<TVaneDisplayOption> VaneDisplayOptions{vdDepth, vdShearStrength, vdShearStrengthUnitInfo};
  int VaneShearStrengthUnit = 0;
  int VaneShearStrengthDecimals = 2;

  // Dissipation graphs ----------------------------------------------------------------------------
  static constexpr int DissDrawOptionCount = 13; // depth, value, total time, T10..T90, maximum
  double DissLeftOffset = 15.0;
  double DissRightOffset = 5.0;
  double DissTopOffset = 5.0;
  double DissBottomOffset = 10.0;
  double DissGraphDistance = 3.0;
  int DissGraphCount = 3;
  double DissUserGraphHeight = 50.0;
  TDissGraphHeightMode DissGraphMode = ghCount;
  TFont DissDescriptionFont{QStringLiteral("Tahoma"), 8, clBlack};
  TFont DissLineDescriptionFont{QStringLiteral("Tahoma"), 6, clBlack};
  TFont DissAxisDescriptionFont{QStringLiteral("Tahoma"), 6, clBlack};
  int DissLineDescriptionAligment = 0;
  bool DissDescriptionsUseLinesColor = true;
  bool DissGraphDescriptionsUseLinesColor = true;
  std::array<bool, DissDrawOptionCount> DissDrawOptions;
  bool DissTimeAxisAuto = true;
  double DissTimeAxisMin = 1.0;
  double DissTimeAxisMax = 1000.0;
  double DissTimeAxisAutoCoeff = 1.1;
  double DissBottomAxisDescriptionXDistance = 0.0;
  double DissLeftAxisDescriptionXDistance = 7.5;
  double DissBottomAxisDescriptionYDistance = 1.0;
  double DissLeftAxisDescriptionYDistance = 0.0;
  TLineSettings LineDissValue{RGBColor(255, 102, 0), true, psSolid, 0.1};
  TLineSettings LineT10{clBlack, true, psSolid, 0.1};
  TLineSettings LineT20{clOlive, true, psSolid, 0.1};
  TLineSettings LineT30{clMaroon, true, psSolid, 0.1};
  TLineSettings LineT40{clBlack, true, psSolid, 0.1};
  TLineSettings LineT50{clNavy, true, psSolid, 0.1};
  TLineSettings LineT60{clBlack, true, psSolid, 0.1};
  TLineSettings LineT70{clPurple, true, psSolid, 0.1};
  TLineSettings LineT80{clTeal, true, psSolid, 0.1};
  TLineSettings LineT90{clBlack, true, psSolid, 0.1};
  TLineSettings LineMaxValue{clGreen, true, psSolid, 0.1};

  // Dutch standard view (not stored) --------------------------------------------------------------
  double DutchProportion = 2.0 / 3.0; // width share of the first graph
  double DutchGraphsOffset = 0.0;

  // Legend, missing values, u0 points -------------------------------------------------------------
  TFont LegendFont;
  double LegendBoxHeight = 10.0;
  double LegendBoxWidth = 20.0;
  bool LegendDrawColors = true;
  bool LegendDrawImages = true;
  bool MissingValuesVisible = true;
  TBrakWartosciColor MissingValuesStyle = bwWykres;
  TColor MissingValuesLineColor = clBlack;
  double MissingValuesLineWidth = 0.5;
  bool U0PointsVisible = true;
  double U0PointSize = 2.0;
  TColor U0PointColor = clBlue;

  // Zero readings, templates, header favourites and lists -----------------------------------------
  TZeroValuesSettings ZeroValuesSettings;
  TPentaraTemplateList TemplateList;
  TFont MainHeaderFont{QStringLiteral("Tahoma"), 8, clBlack, true};
  TFont SecondaryHeaderFont{QStringLiteral("Tahoma"), 8, clBlack};
  std::vector<int> DistinguishFields{1, 100}; // header fields printed with the main header font
  TPointParameters PointParametersDefinitions;
  TPointParameterGroup *DMTDefinitions = nullptr; // the dilatometer group, owned by the list above
  TStatisticSettings StatisticSettings;
  TFavoritesParams StatisticParamFavList; // characteristic-parameter sets
  TCalculationValues CalculationValues;
  TLocalValuesCalculationSettings LocalValuesCalculationSettings;
  TZeroSpikesReductionList ZeroSpikesReductionSettings;

private:
  void ApplyDMTDefinitions();
  void SetDrawingDefaults();

  TFavoriteList *m_favoriteHeaderFields;
};

// The 33 header field IDs a new settings object makes favourites, in order.
const std::vector<int> &DefaultFavoriteHeaderFields();
