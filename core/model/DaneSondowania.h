#pragma once
// One CPT test in memory: the readings in numbered channels over depth, the test header and every
// record that belongs to the test (zero readings, dissipations, water levels, soil columns,
// dilatometer and vane data, piezometers, flags, display marks). Readers fill it, the derived
// channel and classification code write into it, pages draw it and writers save it.
#include "DMTTest.h"
#include "DisplaySettings.h"
#include "Dissipation.h"
#include "EnumTexts.h"
#include "Kanal.h"
#include "LineSettings.h"
#include "MultiTestSources.h"
#include "SharedTypes.h"
#include "SoilBar.h"
#include "TestHeader.h"
#include "TestSideRecords.h"
#include "TransitionZones.h"
#include "UnitsOfMeasure.h"
#include "VaneTests.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TCPTChannelList;
class TCPTChannelSettings;
class TFavoriteList;

// What a test takes from the program's settings object and import options. The settings layer
// fills one of these for its settings object and registers it as the global one; a test made
// without one uses the global context. Every pointer may be null: the test then works without that
// setting (no channel definitions: conversions give NaN and unit names are empty).
struct TTestRecordContext {
  TCPTChannelList *ChannelsSettings = nullptr;
  TJednostka *JednostkaGlebokosci = nullptr; // depth unit of display
  bool *DepthAsLevel = nullptr;
  bool *UseGLobalDepthSettings = nullptr;
  const bool *ShowSoilBar = nullptr;
  const TTransitionZonesSettings *TransitionZonesCalcSettings = nullptr;
  const TFavoriteList *VaneMeanChannels = nullptr;
  TFavoriteList *FavoriteHeaderFields = nullptr;
  // Import options read at every reset.
  const bool *NegativeQC = nullptr;
  const bool *NegativeFS = nullptr;
  const TOffShore *OffShoreDefaults = nullptr;
  // Piezometers are written only while they are shown.
  const bool *ShowPiezometers = nullptr;
};

// The program-wide context; null until the settings layer sets it.
TTestRecordContext *GlobalTestRecordContext();
void SetGlobalTestRecordContext(TTestRecordContext *context);

enum TCPTDataSource { cptFile, cptMultiFile, cptDatabase };
enum TEvalParameterType { epUnknown, epSoil, epDepth };

// Highest channel number a test can hold.
constexpr int MaxChannelNumber = 500;

// Zone lists of a test, by index, and the channels rebuilt from them.
enum TZoneListIndex { zlTestDPT = 0, zlSeismicS = 1, zlSeismicP = 2, zlTestSPT = 3 };
constexpr int ZoneListCount = 4;
// "Test DPT", "Seismic S", "Seismic P", "Test SPT".
QString ZoneListName(int index);
// 55, 56, 57, 54; -1 outside the lists.
int ZoneListChannel(int index);

class TDaneSondowania
{
public:
  explicit TDaneSondowania(TTestRecordContext *aCFG = nullptr);
  TDaneSondowania(const TDaneSondowania &) = delete;
  TDaneSondowania &operator=(const TDaneSondowania &) = delete;
  ~TDaneSondowania();

  // Resets the test for reuse; every reader calls it before filling the test.
  void ZwolnijKanaly();

  // Channels --------------------------------------------------------------------------------------

  // Entry 0 (depth) always exists; nullptr for numbers outside 0..500 and absent channels.
  TKanal *GetChannel(int Index) const;
  TKanal *Glebokosc() const { return m_table[0].get(); }
  bool ParamExists(int aParamID) const { return GetChannel(aParamID) != nullptr; }
  // The existing channel, or a new one of Count missing rows; nullptr outside 0..500.
  TKanal *NewChannel(int Nr);
  // The same with these values (Count of them) moved in, without first filling the channel with
  // missing rows: readers hand over whole columns of a million readings.
  TKanal *NewChannel(int Nr, std::vector<double> &&Values);
  void DeleteChannel(int Nr);
  void ZerujKanal(int Nr, double aValue);

  int Count() const { return Glebokosc()->Count(); }
  // Resizes the depth channel and every other channel (new rows missing); nothing when the depth
  // channel already holds that many rows.
  void SetCount(int value);

  // Captions of the existing channels 0..500 in number order with their definitions.
  void FillChannelList(TItemList<TCPTChannelSettings> &aList, TParameterDisplayStyle aDisplayStyle,
                       bool aAddChannelNumber, TUnitDisplayStyle aDisplayUnitMode) const;

  // Header ----------------------------------------------------------------------------------------

  THeaderField *GetHeaderField(int fieldID) const { return Header->GetField(fieldID); }
  // A header field by number: its text or its value in the base unit (empty or NaN when the header
  // has no such field); setting a field the header does not have does nothing.
  QString HeaderText(int fieldID) const;
  double HeaderNative(int fieldID) const;
  void SetHeaderText(int fieldID, const QString &text);
  void SetHeaderNative(int fieldID, double value);
  // The value in the field's display unit (NaN when the header has no such field).
  double HeaderDisplay(int fieldID) const;
  void SetHeaderDisplay(int fieldID, double value);
  void SetHeaderUnits(THeaderField *AHeaderField, int AUnitGroup, int ADisplayUnit);
  // Tri-states 322..326: whether channels 2, 4, 3, 5 and 6 exist.
  void SetHeaderDataInfo();
  // Zero readings of channels 1, 2 and 3 into the "before" and "after" header fields.
  void ZeroValuesToHeader();
  // X, Y and Z into the current soil column.
  void UstawParametrySlupka();

  // The legacy sectioned file and its piezometer file.
  bool SaveToFile(const QString &fileName);
  void LoadDissData(const QString &fileName);
  bool SavePiezometers() const;
  bool LoadPiezometers();

  // Soil column -----------------------------------------------------------------------------------

  int MethodID() const { return m_methodID; }
  // -1 drops the current soil column; another number takes (or creates) the column of that method
  // and fills channel 30 from it.
  void SetMethodID(int value);
  TSoilBar *SoilBar() const { return m_soilBar; }
  // Channel 30 from the current soil column, row by row by depth.
  void UstawKanalSlupka();

  // Value conversions through the program's channel definitions ----------------------------------

  double GetValue(int aChannel, double V) const; // base to display
  double SetValue(int aChannel, double V) const; // display to base
  double GetValue(int aChannel, int ValueIndex) const;
  double GetValue(int aChannel, const QString &text) const;
  double SetValue(int aChannel, const QString &text) const;
  double UnitToBase(int aUIdx, int aChannel, double V) const;
  double GetValue(int aChannel, int aUnitIdx, double V) const;
  void GetValueAsString(int aChannel, QString &result, double aValue) const;
  QString GetValueAsString(int aChannel, int aDataNo) const;
  double GetConversionCoeff(int aChannel) const;
  QString ChannelUnit(int aChannel, TUnitDisplayStyle Mode, bool AGetASCII = false) const;
  static QString ToString(double AValue);
  static double ToValue(const QString &AValue);

  // Other accessors -------------------------------------------------------------------------------

  bool DepthAsLevel() const;
  void SetDepthAsLevel(bool value);
  double GetDepthValue(TJednostka DUnit, double V) const;
  double MaxDepth() const;
  bool IsValid() const;
  int TestCount() const;
  int CurrentTest() const;
  void SetCurrentTest(int value);

  TDissRec *GetDissipation(int Index) const { return Dissipations.Get(Index); }
  int DissCount() const { return Dissipations.Count(); }
  TDissRec *NewDissipation() { return Dissipations.NewDissipation(); }
  void ClearDissipations() { Dissipations.Clear(); }
  void SortDissipations() { Dissipations.SortByDepth(); }

  TZeroValues *GetZeroValuesForChannel(int ChannelNr, bool AddIfNotExists);
  TEvalParameterDepth *GetEvalDeptParameter(int Index);
  TZoneValueList *GetZoneValues(int Index);
  TDMTTest *GetPointParametersByID(int ID) const { return ID == 1 ? DMTTest.get() : nullptr; }

  // Depth lookup, means, characteristic values, transition zones, zone channels ------------------

  // Row of the depth: the equal row, else the nearer neighbour (the deeper one on a tie). Without
  // InRangeOnly a depth above the first row gives 0 and one below the last row the last index;
  // with it such depths give -1. -1 for NaN and for a test without rows.
  int GetDepthIndex(bool InRangeOnly, double aDepth) const;
  // The channel's value at the row of the depth; Depth becomes that row's depth.
  double FindValueForDepth(int Channel, double &Depth, bool InRangeOnly) const;
  void ListDataValues(int aChannel, std::vector<double> &aList, double aStartDepth, double aEndDepth) const;
  double GetMeanFromChannel(int aChannel, double aTop, double aBottom) const;
  double GetMeanForLayer(int aChannel, int aLayer) const;
  // Appends the non-missing readings strictly between the rows nearest the two depths; false
  // without the channel.
  bool ListValuesBetween(int aChannel, double aTop, double aBottom, std::vector<double> &aList) const;
  // The same over a layer, cut at its transition indexes when skipping; false also for a
  // transition layer then.
  bool ListLayerValues(int aChannel, const TClassificationLayer *aLayer, bool aSkipTransitionZones,
                       std::vector<double> &aList) const;
  double GetCharacteristicValueForLayer(int aChannel, TMeanCalculationMethod aCalcMethod, double aTop,
                                        double aBottom) const;
  double GetCharacteristicValueForLayer(int aChannel, const TClassificationLayer *aLayer,
                                        bool aSkipTransitionZones, TMeanCalculationMethod aCalcMethod) const;
  void CalculateCharacteristicValuesFormLayers(const std::vector<TCPTChannelSettings *> &aParameterList,
                                               bool aSkipTransitionZones);
  void CalculateAllTransitionZones();
  void CalculateSoilBarTransitionZones();
  void CreateMergedZones();
  // Channels 54..57 from the zone lists, on the test's own rows.
  void FillZoneChannels();

  // Fields ----------------------------------------------------------------------------------------

  TCPTDataSource Source = cptFile;
  int MultiFileNodeIndex = 0;
  QDateTime FileDate;
  TTestRecordContext *CFG; // not owned
  bool ResetLessThanZero_qc = false;
  bool ResetLessThanZero_fs = false;
  TChannels Channels; // the existing channels 1..500 in creation order (not owning)
  int TestID = -1;
  std::unique_ptr<TCPTHeader> Header;
  QString Comments;
  bool OverwriteTopLevel = false;
  double TopLevel = 0;
  unsigned char UnitWeightMode = 0;
  TZoneValueList *UserUnitWeight = nullptr; // not owned
  std::unique_ptr<TKanal> FileUnitWeight;
  TZeroValuesList ZeroTests;
  TTriBoolValue OffShore = tbFalse;
  TOffShore OffShoreSettings;
  bool DissOffShoreCalculated = false;
  bool FirstLoad = false;
  bool RecalculateUnitWeight = false;
  TLiniaPozioma Pozioma;
  TLiniePoziome LiniePoziome;
  TDepthStyle DepthStyle = dsLength;
  bool Macro4Ready = false;
  std::array<TEvalParameterDepth, 5> EvalParameterDepth;
  TEvalParameterType EvalParameterType = epSoil;
  std::array<TZoneValueList, ZoneListCount> ZoneValues;
  TTabDiss Dissipations;
  QString FileName;
  TCPTFileFormat FileFormat = ffNone;
  bool FileLoaded = false;
  TSoilBarList SoilBarList;
  QStringList Naglowek;
  TFlags Flagi;
  bool DatemFile = false;
  bool ReCalculationNeed = false;
  bool LancelmaZrobiona = false;
  bool ReadingError = false;
  TWaterLevels WaterLevels;
  bool Add_U2 = false;
  int Add_U2_Mode = 0;
  std::unique_ptr<TDMTTest> DMTTest;
  std::unique_ptr<TVaneHole> VaneHole;
  bool Selected = false;
  std::vector<void *> EntitiesList; // drawing entities of the page engine (not owned)
  TEnviTests EnviTests;
  TTeklaTxtTests TeklaTests;
  bool SlupekWidoczny = false;
  TTransitionZones TransitionZones;
  TPiezometry Piezometry;

  // Header fields by name ------------------------------------------------------------------------
  THeaderField *HEADER_PROJECT_NAME() const { return GetHeaderField(1); }
  THeaderField *HEADER_PROJECT_ID() const { return GetHeaderField(2); }
  THeaderField *HEADER_PROJECT_LOCATION() const { return GetHeaderField(3); }
  THeaderField *HEADER_PROJECT_LOCATION_ID() const { return GetHeaderField(4); }
  THeaderField *HEADER_PROJECT_COUNTRY() const { return GetHeaderField(5); }
  THeaderField *HEADER_PROJECT_LAND() const { return GetHeaderField(6); }
  THeaderField *HEADER_PROJECT_PROVINCE() const { return GetHeaderField(7); }
  THeaderField *HEADER_PROJECT_COUNTY() const { return GetHeaderField(8); }
  THeaderField *HEADER_PROJECT_CITY() const { return GetHeaderField(9); }
  THeaderField *HEADER_PROJECT_STREET_NAME() const { return GetHeaderField(10); }
  THeaderField *HEADER_PROJECT_POSTAL_CODE() const { return GetHeaderField(11); }
  THeaderField *HEADER_PROJECT_COMMENT() const { return GetHeaderField(12); }
  THeaderField *HEADER_PROJECT_CONTRACTORS() const { return GetHeaderField(13); }
  THeaderField *HEADER_PROJECT_ENGINEER() const { return GetHeaderField(14); }
  THeaderField *HEADER_PROJECT_CLIENT() const { return GetHeaderField(15); }
  THeaderField *HEADER_PROJECT_START_ACITIVITY() const { return GetHeaderField(16); }
  THeaderField *HEADER_PROJECT_END_ACITIVITY() const { return GetHeaderField(17); }
  THeaderField *HEADER_PROJECT_CLIENT_FIELD() const { return GetHeaderField(18); }
  THeaderField *HEADER_TEST_NAME() const { return GetHeaderField(100); }
  THeaderField *HEADER_TEST_ID() const { return GetHeaderField(101); }
  THeaderField *HEADER_TEST_TYPE() const { return GetHeaderField(102); }
  THeaderField *HEADER_TYPE_PENETRATION_TEST() const { return GetHeaderField(103); }
  THeaderField *HEADER_PREEXCAVATED_DEPTH() const { return GetHeaderField(104); }
  THeaderField *HEADER_FIRST_LAYER_DENSITY() const { return GetHeaderField(105); }
  THeaderField *HEADER_GROUND_WATER_LEVEL() const { return GetHeaderField(106); }
  THeaderField *HEADER_WATER_DEPTH() const { return GetHeaderField(107); }
  THeaderField *HEADER_END_DEPTH() const { return GetHeaderField(108); }
  THeaderField *HEADER_STOP_CRITERIA() const { return GetHeaderField(109); }
  THeaderField *HEADER_COMPANY_NAME() const { return GetHeaderField(110); }
  THeaderField *HEADER_COMPANY_ID() const { return GetHeaderField(111); }
  THeaderField *HEADER_SOURCE_OWNER() const { return GetHeaderField(112); }
  THeaderField *HEADER_FILE_DATE() const { return GetHeaderField(113); }
  THeaderField *HEADER_FILE_OWNER() const { return GetHeaderField(114); }
  THeaderField *HEADER_DATE_INVESTIGATION() const { return GetHeaderField(115); }
  THeaderField *HEADER_DATE_REGISTRATION() const { return GetHeaderField(116); }
  THeaderField *HEADER_STATUS_REGISTRATION() const { return GetHeaderField(117); }
  THeaderField *HEADER_DATE_REGISTRATION_READY() const { return GetHeaderField(118); }
  THeaderField *HEADER_CORRECTED_REGISTRATION() const { return GetHeaderField(119); }
  THeaderField *HEADER_DATE_LAST_CORRECTION() const { return GetHeaderField(120); }
  THeaderField *HEADER_REGISTRATION_UNDER_INVESTIGATION() const { return GetHeaderField(121); }
  THeaderField *HEADER_DATE_REGISTRATION_UNDER_INVESTIGATION() const { return GetHeaderField(122); }
  THeaderField *HEADER_DATE_REPORT() const { return GetHeaderField(123); }
  THeaderField *HEADER_DISS_TEST() const { return GetHeaderField(124); }
  THeaderField *HEADER_DISS_TEST_WITH_CLOSED_FIX() const { return GetHeaderField(125); }
  THeaderField *HEADER_REMARKS1() const { return GetHeaderField(126); }
  THeaderField *HEADER_REMARKS2() const { return GetHeaderField(127); }
  THeaderField *HEADER_DELIVERY_FRAMEWORK() const { return GetHeaderField(128); }
  THeaderField *HEADER_ACQUISITION_FRAMEWORK() const { return GetHeaderField(129); }
  THeaderField *HEADER_DEPTH_CASING_APPLIED() const { return GetHeaderField(130); }
  THeaderField *HEADER_TEST_STATUS() const { return GetHeaderField(131); }
  THeaderField *HEADER_COMPANY_COUNTRY_CODE() const { return GetHeaderField(132); }
  THeaderField *HEADER_GROUND_WATER_LEVEL_ELEVATION() const { return GetHeaderField(133); }
  THeaderField *HEADER_GROUND_WATER_LEVEL_DRILLED() const { return GetHeaderField(134); }
  THeaderField *HEADER_GROUND_WATER_LEVEL_DRILLED_ELEVATION() const { return GetHeaderField(135); }
  THeaderField *HEADER_TEST_LOCATION() const { return GetHeaderField(200); }
  THeaderField *HEADER_TEST_LOCATION_ID() const { return GetHeaderField(201); }
  THeaderField *HEADER_HEIGHT_SYSTEM() const { return GetHeaderField(202); }
  THeaderField *HEADER_DELTA_Z() const { return GetHeaderField(203); }
  THeaderField *HEADER_Z() const { return GetHeaderField(204); }
  THeaderField *HEADER_COORDINATE_SYSTEM() const { return GetHeaderField(205); }
  THeaderField *HEADER_DELTA_X() const { return GetHeaderField(206); }
  THeaderField *HEADER_DELTA_Y() const { return GetHeaderField(207); }
  THeaderField *HEADER_X() const { return GetHeaderField(208); }
  THeaderField *HEADER_Y() const { return GetHeaderField(209); }
  THeaderField *HEADER_LATITUDE() const { return GetHeaderField(210); }
  THeaderField *HEADER_LONGITUDE() const { return GetHeaderField(211); }
  THeaderField *HEADER_OWN_COORDINATE_SYSTEM() const { return GetHeaderField(212); }
  THeaderField *HEADER_OWN_REFERENCE_LEVEL() const { return GetHeaderField(213); }
  THeaderField *HEADER_FIXED_HORIZONTAL_LEVEL() const { return GetHeaderField(214); }
  THeaderField *HEADER_OBJECT_CODE() const { return GetHeaderField(215); }
  THeaderField *HEADER_LOCATION_IN_LINE_COORDINATE() const { return GetHeaderField(216); }
  THeaderField *HEADER_DETERMINATION_ZID() const { return GetHeaderField(217); }
  THeaderField *HEADER_DETERMINATION_XYID() const { return GetHeaderField(218); }
  THeaderField *HEADER_ORIENTATION_X_AXIS_INCLI() const { return GetHeaderField(219); }
  THeaderField *HEADER_MEASURER_HORIZ_LOC() const { return GetHeaderField(220); }
  THeaderField *HEADER_DATE_HORIZ_LOC() const { return GetHeaderField(221); }
  THeaderField *HEADER_MEASURER_VERT_LOC() const { return GetHeaderField(222); }
  THeaderField *HEADER_DATE_VERT_LOC() const { return GetHeaderField(223); }
  THeaderField *HEADER_REFERENCE_SYSTEM_AND_LOCATION() const { return GetHeaderField(224); }
  THeaderField *HEADER_CONDUCTED_TRANSF_COORDS() const { return GetHeaderField(225); }
  THeaderField *HEADER_ANGLE_BETWEEN_POSITIVE_X_AND_NORTH() const { return GetHeaderField(226); }
  THeaderField *HEADER_NATIONAL_GRID_E() const { return GetHeaderField(227); }
  THeaderField *HEADER_NATIONAL_GRID_N() const { return GetHeaderField(228); }
  THeaderField *HEADER_NATIONAL_GRID_REFERENCE() const { return GetHeaderField(229); }
  THeaderField *HEADER_TEST_LOCATION_REMARKS() const { return GetHeaderField(230); }
  THeaderField *HEADER_CONE_NAME() const { return GetHeaderField(300); }
  THeaderField *HEADER_CONE_TYPE() const { return GetHeaderField(301); }
  THeaderField *HEADER_CONE_SERIAL_NUMBER() const { return GetHeaderField(302); }
  THeaderField *HEADER_DATE_LAST_CALIBRATION() const { return GetHeaderField(303); }
  THeaderField *HEADER_SATURATION_FLUID() const { return GetHeaderField(304); }
  THeaderField *HEADER_RANGES_CONE_TIP() const { return GetHeaderField(305); }
  THeaderField *HEADER_RANGES_FRICTION_SLEEVE() const { return GetHeaderField(306); }
  THeaderField *HEADER_RANGES_PORE_PRESSURE() const { return GetHeaderField(307); }
  THeaderField *HEADER_NET_AREA_RATIO_NOMINAL() const { return GetHeaderField(308); }
  THeaderField *HEADER_NET_AREA_RATIO_MEASURED() const { return GetHeaderField(309); }
  THeaderField *HEADER_PROBE() const { return GetHeaderField(310); }
  THeaderField *HEADER_PENETROMETER_MANUFACTURER() const { return GetHeaderField(311); }
  THeaderField *HEADER_STANDARD_NAME() const { return GetHeaderField(312); }
  THeaderField *HEADER_STANDARD_CLASS() const { return GetHeaderField(313); }
  THeaderField *HEADER_EQUIPMENT_OPERATOR() const { return GetHeaderField(314); }
  THeaderField *HEADER_ORIENTATION_INCLI() const { return GetHeaderField(315); }
  THeaderField *HEADER_POSITION_INCLI() const { return GetHeaderField(316); }
  THeaderField *HEADER_CONE_TIP_AREA() const { return GetHeaderField(317); }
  THeaderField *HEADER_CONE_SLEEVE_AREA() const { return GetHeaderField(318); }
  THeaderField *HEADER_CONE_AREA_FACTOR_A() const { return GetHeaderField(319); }
  THeaderField *HEADER_CONE_AREA_FACTOR_B() const { return GetHeaderField(320); }
  THeaderField *HEADER_CONE_DISTANCE_CENTER_FRICTION() const { return GetHeaderField(321); }
  THeaderField *HEADER_CONE_FRICTION() const { return GetHeaderField(322); }
  THeaderField *HEADER_CONE_U1() const { return GetHeaderField(323); }
  THeaderField *HEADER_CONE_U2() const { return GetHeaderField(324); }
  THeaderField *HEADER_CONE_U3() const { return GetHeaderField(325); }
  THeaderField *HEADER_CONE_INCLI() const { return GetHeaderField(326); }
  THeaderField *HEADER_ZERO_CONE_BEFORE_TEST() const { return GetHeaderField(327); }
  THeaderField *HEADER_ZERO_CONE_AFTER_TEST() const { return GetHeaderField(328); }
  THeaderField *HEADER_ZERO_FRICTION_BEFORE_TEST() const { return GetHeaderField(329); }
  THeaderField *HEADER_ZERO_FRICTION_AFTER_TEST() const { return GetHeaderField(330); }
  THeaderField *HEADER_ZERO_U1_BEFORE_TEST() const { return GetHeaderField(331); }
  THeaderField *HEADER_ZERO_U1_AFTER_TEST() const { return GetHeaderField(332); }
  THeaderField *HEADER_ZERO_U2_BEFORE_TEST() const { return GetHeaderField(333); }
  THeaderField *HEADER_ZERO_U2_AFTER_TEST() const { return GetHeaderField(334); }
  THeaderField *HEADER_ZERO_U3_BEFORE_TEST() const { return GetHeaderField(335); }
  THeaderField *HEADER_ZERO_U3_AFTER_TEST() const { return GetHeaderField(336); }
  THeaderField *HEADER_ZERO_INCLI_BEFORE_TEST() const { return GetHeaderField(337); }
  THeaderField *HEADER_ZERO_INCLI_AFTER_TEST() const { return GetHeaderField(338); }
  THeaderField *HEADER_ZERO_INCLI_NS_BEFORE_TEST() const { return GetHeaderField(339); }
  THeaderField *HEADER_ZERO_INCLI_NS_AFTER_TEST() const { return GetHeaderField(340); }
  THeaderField *HEADER_ZERO_INCLI_EW_BEFORE_TEST() const { return GetHeaderField(341); }
  THeaderField *HEADER_ZERO_INCLI_EW_AFTER_TEST() const { return GetHeaderField(342); }
  THeaderField *HEADER_ZERO_EC_BEFORE_TEST() const { return GetHeaderField(343); }
  THeaderField *HEADER_ZERO_EC_AFTER_TEST() const { return GetHeaderField(344); }
  THeaderField *HEADER_CONE_TIP_DIAMETER_BEFORE_TEST() const { return GetHeaderField(345); }
  THeaderField *HEADER_CONE_TIP_DIAMETER_AFTER_TEST() const { return GetHeaderField(346); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_BEFORE_TEST_LOW() const { return GetHeaderField(347); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_AFTER_TEST_LOW() const { return GetHeaderField(348); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_BEFORE_TEST_MID() const { return GetHeaderField(349); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_AFTER_TEST_MID() const { return GetHeaderField(350); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_BEFORE_TEST_TOP() const { return GetHeaderField(351); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_AFTER_TEST_TOP() const { return GetHeaderField(352); }
  THeaderField *HEADER_PERMEABILITY_FILTER() const { return GetHeaderField(353); }
  THeaderField *HEADER_FILTER_DIAMETER_BEHIND_TIP() const { return GetHeaderField(354); }
  THeaderField *HEADER_FRICTION_BREAKER_USED() const { return GetHeaderField(355); }
  THeaderField *HEADER_FRICTION_BREAKER_TYPE() const { return GetHeaderField(356); }
  THeaderField *HEADER_DISTANCE_FRICTION_BREAKER_TO_TIP() const { return GetHeaderField(357); }
  THeaderField *HEADER_CONE_TEMPERATURE_BEFORE_TEST() const { return GetHeaderField(358); }
  THeaderField *HEADER_DISTANCE() const { return GetHeaderField(359); }
  THeaderField *HEADER_ZERO_TOTAL_FORCE_BEFORE_TEST() const { return GetHeaderField(360); }
  THeaderField *HEADER_ZERO_TOTAL_FORCE_AFTER_TEST() const { return GetHeaderField(361); }
  THeaderField *HEADER_TEST_DEPTH_AND_INTERRUPTIONS() const { return GetHeaderField(400); }
  THeaderField *HEADER_METHOD_BACKFILLING() const { return GetHeaderField(401); }
  THeaderField *HEADER_BACK_FILLING_FROM() const { return GetHeaderField(402); }
  THeaderField *HEADER_BACK_FILLING_TO() const { return GetHeaderField(403); }
  THeaderField *HEADER_PRESENCE_STONES() const { return GetHeaderField(404); }
  THeaderField *HEADER_INCIDENTS() const { return GetHeaderField(405); }
  THeaderField *HEADER_BUCKLED_RODS() const { return GetHeaderField(406); }
  THeaderField *HEADER_ABNORMAL_WEAR() const { return GetHeaderField(407); }
  THeaderField *HEADER_ZERO_READINGS_CHANGES() const { return GetHeaderField(408); }
  THeaderField *HEADER_MACHINE_DEVIATE() const { return GetHeaderField(409); }
  THeaderField *HEADER_RODS_LINEARITY() const { return GetHeaderField(410); }
  THeaderField *HEADER_INCLI_CONTROL_BEFORE_TEST() const { return GetHeaderField(411); }
  THeaderField *HEADER_INCLI_CONTROL_AFTER_TEST() const { return GetHeaderField(412); }
  THeaderField *HEADER_VERTICALITY_MACHINE_BEFORE_TEST() const { return GetHeaderField(413); }
  THeaderField *HEADER_VERTICALITY_MACHINE_AFTER_TEST() const { return GetHeaderField(414); }
  THeaderField *HEADER_TYPE_FILTER_MATERIAL() const { return GetHeaderField(415); }
  THeaderField *HEADER_MUD_WASH_USED() const { return GetHeaderField(416); }
  THeaderField *HEADER_TEMPERATURE_ENVIRONMENT_BEFORE_TEST() const { return GetHeaderField(417); }
  THeaderField *HEADER_UNUSUAL_CIRCUMSTANCES() const { return GetHeaderField(418); }

  THeaderField *ProjektName() const { return GetHeaderField(1); }
  THeaderField *ProjectID() const { return GetHeaderField(2); }
  THeaderField *Client() const { return GetHeaderField(15); }
  THeaderField *ClientField() const { return GetHeaderField(18); }
  THeaderField *TestNr() const { return GetHeaderField(100); }
  THeaderField *Predriling() const { return GetHeaderField(104); }
  THeaderField *FirstLayerDensity() const { return GetHeaderField(105); }
  THeaderField *WaterTable() const { return GetHeaderField(106); }
  THeaderField *WaterDepth() const { return GetHeaderField(107); }
  THeaderField *GlebSond() const { return GetHeaderField(108); }
  THeaderField *Company() const { return GetHeaderField(110); }
  THeaderField *Data() const { return GetHeaderField(115); }
  THeaderField *Location() const { return GetHeaderField(200); }
  THeaderField *rZ() const { return GetHeaderField(204); }
  THeaderField *rX() const { return GetHeaderField(208); }
  THeaderField *rY() const { return GetHeaderField(209); }
  THeaderField *ConeName() const { return GetHeaderField(300); }
  THeaderField *TypStozka() const { return GetHeaderField(301); }
  THeaderField *TestOperator() const { return GetHeaderField(314); }
  THeaderField *rAt() const { return GetHeaderField(317); }
  THeaderField *rAs() const { return GetHeaderField(318); }
  THeaderField *rA() const { return GetHeaderField(319); }
  THeaderField *rB() const { return GetHeaderField(320); }
  THeaderField *Distance() const { return GetHeaderField(359); }

private:
  void SetDefaultHeaderUnits();
  void MarkReadOnlyFields();
  void ChangeFloatValue(int AFieldID, double &AValue);
  void ClearEvalDepthParameters();
  const TTestRecordContext *GlobalContext() const;
  TCPTChannelSettings *GlobalDefinition(int aChannel) const;
  // Depth rows [first, last) whose depth lies in the closed range [from, to].
  std::pair<int, int> RowsInDepthRange(double from, double to) const;

  std::array<std::unique_ptr<TKanal>, MaxChannelNumber + 1> m_table;
  int m_methodID = -1;
  TSoilBar *m_soilBar = nullptr; // an item of SoilBarList
  bool m_depthAsLevel = false;
};
