/*
 * Keeps the fields of a header in owned groups and gives access by position, by group ID or by
 * field ID. The derived kinds differ mainly in the groups their constructors add and the HeaderID
 * they set, while the base class does the lookups, copying and change tracking for them. Pointers
 * to groups and fields stay owned by the header and have to be tested for null, because a kind
 * need not hold the field asked for. TTableHeader replaces the XML methods with empty ones.
 */
#pragma once
// A test header: groups of typed fields addressed by field ID, with favourites, translations and
// dictionaries linked from outside. The kinds below build their groups from the field catalogue.
#include "HeaderField.h"

#include <QString>
#include <memory>
#include <span>
#include <vector>

// Pointers and the span parameter of a function that is only declared need no complete type, so
// forward declarations are enough here. Code that calls AddGroup or uses the objects must include
// their own headers.
class TFavoriteList;
class THeaderFieldsTranslation;
class THeaderDictionaries;
struct THeaderFieldSpec;

// Depth unit of display.
enum TJednostka { jMetr, jStopa };

class TTestHeader
{
public:
  TTestHeader(THeaderFieldsTranslation *Translations, const QString &HeaderName, TFavoriteList *Favorities);
  // AddGroup constructs each group with a pointer to its header, and the groups are held by
  // unique_ptr, so a header is neither copied nor assigned. AssigngHeader carries the values
  // across instead.
  TTestHeader(const TTestHeader &) = delete;
  TTestHeader &operator=(const TTestHeader &) = delete;
  virtual ~TTestHeader();

  // Counts groups, not fields; visiting all fields takes a second loop over the count of each
  // group.
  int Count() const { return int(FGroups.size()); }
  // Takes ownership and returns the index of the new group. The group must not be null, because
  // the lookups call into each entry without testing it.
  int Add(std::unique_ptr<THeaderFields> group);
  // nullptr outside the list.
  THeaderFields *Get(int index) const;

  // Searches all groups in the order they were added and gives nullptr if none has the field.
  THeaderField *GetField(int fieldID) const;
  // Looks only in the first group with that group ID, so it can tell apart equal field IDs in
  // different groups. Gives nullptr if either the group or the field is absent.
  THeaderField *GetField(int groupID, int fieldID) const;
  THeaderFields *GetGroupByFieldID(int fieldID) const;
  // groupID is the number given to AddGroup, not the position that Get takes: a DMT header has
  // group 20 at index 0.
  THeaderFields *GetListByID(int groupID) const;

  // True when the header has no favourite list.
  bool IsFavorite(int fieldID) const;
  // Shows the depth-like fields in metres or feet; the stored values stay in metres.
  void ApplyDepthUnit(TJednostka depthUnit);
  // Copies the value of every field the source also has.
  void AssigngHeader(const TTestHeader *source);
  void CleanHeader();
  // Removes the field itself, not just its value, from the first group that has it. An unknown ID
  // does nothing.
  void DeleteField(int fieldID);

  // Worked out from the marks of the fields at each call, stopping at the first changed one; the
  // header keeps no flag of its own.
  bool Changed() const;
  // Passes the mark to every field, so it also covers fields the user never touched.
  void SetChanged(bool value);

  // The set last passed in. It can be null while fields still hold links from an earlier set.
  THeaderFieldsTranslation *Translations() const { return FTranslations; }
  // Links every field to its translation; none leaves the links as they are.
  void SetTranslations(THeaderFieldsTranslation *value);

  // One "Header" element per field that shows a value.
  virtual void LoadFromXML(const xml::Element *element);
  // A field that is empty is left out, and loading does not clear anything first. Loading the
  // result into a header that already has a value for that field therefore leaves the old value
  // there; clean the header beforehand if it must go.
  virtual void SaveToXML(xml::Element *element) const;

  // Not owned; any of them may be none.
  TFavoriteList *Favorities;
  // LinkDictionaries does nothing while this is null, and assigning it later links no field by
  // itself.
  THeaderDictionaries *Dictionaries = nullptr;
  // Set by the constructors: 1 for CPT, 2 for a database test, 3 for a database project, 5 for DMT
  // and -1 for a table header. It stays 0 if no derived constructor sets it.
  int HeaderID = 0;
  QString HeaderName;

  // The catalogue fields by name.
  THeaderField *HEADER_PROJECT_NAME() const { return GetField(1); }
  // Each accessor runs a fresh GetField search, so keep the result when using it repeatedly. The
  // number also matches the field to its XML element, translation and dictionary, so changing one
  // here alone would make the accessor return a different field or nullptr.
  THeaderField *HEADER_PROJECT_ID() const { return GetField(2); }
  THeaderField *HEADER_PROJECT_LOCATION() const { return GetField(3); }
  THeaderField *HEADER_PROJECT_LOCATION_ID() const { return GetField(4); }
  THeaderField *HEADER_PROJECT_COUNTRY() const { return GetField(5); }
  THeaderField *HEADER_PROJECT_LAND() const { return GetField(6); }
  THeaderField *HEADER_PROJECT_PROVINCE() const { return GetField(7); }
  THeaderField *HEADER_PROJECT_COUNTY() const { return GetField(8); }
  THeaderField *HEADER_PROJECT_CITY() const { return GetField(9); }
  THeaderField *HEADER_PROJECT_STREET_NAME() const { return GetField(10); }
  THeaderField *HEADER_PROJECT_POSTAL_CODE() const { return GetField(11); }
  THeaderField *HEADER_PROJECT_COMMENT() const { return GetField(12); }
  THeaderField *HEADER_PROJECT_CONTRACTORS() const { return GetField(13); }
  THeaderField *HEADER_PROJECT_ENGINEER() const { return GetField(14); }
  THeaderField *HEADER_PROJECT_CLIENT() const { return GetField(15); }
  THeaderField *HEADER_PROJECT_START_ACITIVITY() const { return GetField(16); }
  THeaderField *HEADER_PROJECT_END_ACITIVITY() const { return GetField(17); }
  THeaderField *HEADER_PROJECT_CLIENT_FIELD() const { return GetField(18); }
  // In a database test header the accessors for 104 to 106, 121, 122, 124, 125, 130 and 133 to 135
  // return nullptr, because its constructor removes those fields.
  THeaderField *HEADER_TEST_NAME() const { return GetField(100); }
  THeaderField *HEADER_TEST_ID() const { return GetField(101); }
  THeaderField *HEADER_TEST_TYPE() const { return GetField(102); }
  THeaderField *HEADER_TYPE_PENETRATION_TEST() const { return GetField(103); }
  // One of the fields ApplyDepthUnit switches between metres and feet; the others are 106 to 108,
  // 130, 133, 203, 204, 400, 402 and 403.
  THeaderField *HEADER_PREEXCAVATED_DEPTH() const { return GetField(104); }
  THeaderField *HEADER_FIRST_LAYER_DENSITY() const { return GetField(105); }
  THeaderField *HEADER_GROUND_WATER_LEVEL() const { return GetField(106); }
  THeaderField *HEADER_WATER_DEPTH() const { return GetField(107); }
  THeaderField *HEADER_END_DEPTH() const { return GetField(108); }
  THeaderField *HEADER_STOP_CRITERIA() const { return GetField(109); }
  THeaderField *HEADER_COMPANY_NAME() const { return GetField(110); }
  THeaderField *HEADER_COMPANY_ID() const { return GetField(111); }
  THeaderField *HEADER_SOURCE_OWNER() const { return GetField(112); }
  THeaderField *HEADER_FILE_DATE() const { return GetField(113); }
  THeaderField *HEADER_FILE_OWNER() const { return GetField(114); }
  THeaderField *HEADER_DATE_INVESTIGATION() const { return GetField(115); }
  THeaderField *HEADER_DATE_REGISTRATION() const { return GetField(116); }
  THeaderField *HEADER_STATUS_REGISTRATION() const { return GetField(117); }
  THeaderField *HEADER_DATE_REGISTRATION_READY() const { return GetField(118); }
  THeaderField *HEADER_CORRECTED_REGISTRATION() const { return GetField(119); }
  THeaderField *HEADER_DATE_LAST_CORRECTION() const { return GetField(120); }
  THeaderField *HEADER_REGISTRATION_UNDER_INVESTIGATION() const { return GetField(121); }
  THeaderField *HEADER_DATE_REGISTRATION_UNDER_INVESTIGATION() const { return GetField(122); }
  THeaderField *HEADER_DATE_REPORT() const { return GetField(123); }
  THeaderField *HEADER_DISS_TEST() const { return GetField(124); }
  THeaderField *HEADER_DISS_TEST_WITH_CLOSED_FIX() const { return GetField(125); }
  THeaderField *HEADER_REMARKS1() const { return GetField(126); }
  THeaderField *HEADER_REMARKS2() const { return GetField(127); }
  THeaderField *HEADER_DELIVERY_FRAMEWORK() const { return GetField(128); }
  THeaderField *HEADER_ACQUISITION_FRAMEWORK() const { return GetField(129); }
  THeaderField *HEADER_DEPTH_CASING_APPLIED() const { return GetField(130); }
  THeaderField *HEADER_TEST_STATUS() const { return GetField(131); }
  THeaderField *HEADER_COMPANY_COUNTRY_CODE() const { return GetField(132); }
  THeaderField *HEADER_GROUND_WATER_LEVEL_ELEVATION() const { return GetField(133); }
  // Neither 134 nor 135 is in the depth list, so both keep their display unit when ApplyDepthUnit
  // changes that of 133.
  THeaderField *HEADER_GROUND_WATER_LEVEL_DRILLED() const { return GetField(134); }
  THeaderField *HEADER_GROUND_WATER_LEVEL_DRILLED_ELEVATION() const { return GetField(135); }
  THeaderField *HEADER_TEST_LOCATION() const { return GetField(200); }
  THeaderField *HEADER_TEST_LOCATION_ID() const { return GetField(201); }
  THeaderField *HEADER_HEIGHT_SYSTEM() const { return GetField(202); }
  // 203 and 204 follow the depth unit; the X and Y fields 206 to 209 do not.
  THeaderField *HEADER_DELTA_Z() const { return GetField(203); }
  THeaderField *HEADER_Z() const { return GetField(204); }
  THeaderField *HEADER_COORDINATE_SYSTEM() const { return GetField(205); }
  THeaderField *HEADER_DELTA_X() const { return GetField(206); }
  THeaderField *HEADER_DELTA_Y() const { return GetField(207); }
  THeaderField *HEADER_X() const { return GetField(208); }
  THeaderField *HEADER_Y() const { return GetField(209); }
  THeaderField *HEADER_LATITUDE() const { return GetField(210); }
  THeaderField *HEADER_LONGITUDE() const { return GetField(211); }
  THeaderField *HEADER_OWN_COORDINATE_SYSTEM() const { return GetField(212); }
  THeaderField *HEADER_OWN_REFERENCE_LEVEL() const { return GetField(213); }
  THeaderField *HEADER_FIXED_HORIZONTAL_LEVEL() const { return GetField(214); }
  THeaderField *HEADER_OBJECT_CODE() const { return GetField(215); }
  THeaderField *HEADER_LOCATION_IN_LINE_COORDINATE() const { return GetField(216); }
  THeaderField *HEADER_DETERMINATION_ZID() const { return GetField(217); }
  THeaderField *HEADER_DETERMINATION_XYID() const { return GetField(218); }
  THeaderField *HEADER_ORIENTATION_X_AXIS_INCLI() const { return GetField(219); }
  THeaderField *HEADER_MEASURER_HORIZ_LOC() const { return GetField(220); }
  THeaderField *HEADER_DATE_HORIZ_LOC() const { return GetField(221); }
  THeaderField *HEADER_MEASURER_VERT_LOC() const { return GetField(222); }
  THeaderField *HEADER_DATE_VERT_LOC() const { return GetField(223); }
  THeaderField *HEADER_REFERENCE_SYSTEM_AND_LOCATION() const { return GetField(224); }
  THeaderField *HEADER_CONDUCTED_TRANSF_COORDS() const { return GetField(225); }
  THeaderField *HEADER_ANGLE_BETWEEN_POSITIVE_X_AND_NORTH() const { return GetField(226); }
  THeaderField *HEADER_NATIONAL_GRID_E() const { return GetField(227); }
  THeaderField *HEADER_NATIONAL_GRID_N() const { return GetField(228); }
  THeaderField *HEADER_NATIONAL_GRID_REFERENCE() const { return GetField(229); }
  THeaderField *HEADER_TEST_LOCATION_REMARKS() const { return GetField(230); }
  // A database test header drops 300 to 313 and 315 to 361, so of the accessors from here to 361
  // only HEADER_EQUIPMENT_OPERATOR can find a field there.
  THeaderField *HEADER_CONE_NAME() const { return GetField(300); }
  THeaderField *HEADER_CONE_TYPE() const { return GetField(301); }
  THeaderField *HEADER_CONE_SERIAL_NUMBER() const { return GetField(302); }
  THeaderField *HEADER_DATE_LAST_CALIBRATION() const { return GetField(303); }
  THeaderField *HEADER_SATURATION_FLUID() const { return GetField(304); }
  THeaderField *HEADER_RANGES_CONE_TIP() const { return GetField(305); }
  THeaderField *HEADER_RANGES_FRICTION_SLEEVE() const { return GetField(306); }
  THeaderField *HEADER_RANGES_PORE_PRESSURE() const { return GetField(307); }
  THeaderField *HEADER_NET_AREA_RATIO_NOMINAL() const { return GetField(308); }
  THeaderField *HEADER_NET_AREA_RATIO_MEASURED() const { return GetField(309); }
  THeaderField *HEADER_PROBE() const { return GetField(310); }
  THeaderField *HEADER_PENETROMETER_MANUFACTURER() const { return GetField(311); }
  THeaderField *HEADER_STANDARD_NAME() const { return GetField(312); }
  THeaderField *HEADER_STANDARD_CLASS() const { return GetField(313); }
  THeaderField *HEADER_EQUIPMENT_OPERATOR() const { return GetField(314); }
  THeaderField *HEADER_ORIENTATION_INCLI() const { return GetField(315); }
  THeaderField *HEADER_POSITION_INCLI() const { return GetField(316); }
  THeaderField *HEADER_CONE_TIP_AREA() const { return GetField(317); }
  THeaderField *HEADER_CONE_SLEEVE_AREA() const { return GetField(318); }
  THeaderField *HEADER_CONE_AREA_FACTOR_A() const { return GetField(319); }
  THeaderField *HEADER_CONE_AREA_FACTOR_B() const { return GetField(320); }
  THeaderField *HEADER_CONE_DISTANCE_CENTER_FRICTION() const { return GetField(321); }
  THeaderField *HEADER_CONE_FRICTION() const { return GetField(322); }
  THeaderField *HEADER_CONE_U1() const { return GetField(323); }
  THeaderField *HEADER_CONE_U2() const { return GetField(324); }
  THeaderField *HEADER_CONE_U3() const { return GetField(325); }
  THeaderField *HEADER_CONE_INCLI() const { return GetField(326); }
  THeaderField *HEADER_ZERO_CONE_BEFORE_TEST() const { return GetField(327); }
  THeaderField *HEADER_ZERO_CONE_AFTER_TEST() const { return GetField(328); }
  THeaderField *HEADER_ZERO_FRICTION_BEFORE_TEST() const { return GetField(329); }
  THeaderField *HEADER_ZERO_FRICTION_AFTER_TEST() const { return GetField(330); }
  THeaderField *HEADER_ZERO_U1_BEFORE_TEST() const { return GetField(331); }
  THeaderField *HEADER_ZERO_U1_AFTER_TEST() const { return GetField(332); }
  THeaderField *HEADER_ZERO_U2_BEFORE_TEST() const { return GetField(333); }
  THeaderField *HEADER_ZERO_U2_AFTER_TEST() const { return GetField(334); }
  THeaderField *HEADER_ZERO_U3_BEFORE_TEST() const { return GetField(335); }
  THeaderField *HEADER_ZERO_U3_AFTER_TEST() const { return GetField(336); }
  THeaderField *HEADER_ZERO_INCLI_BEFORE_TEST() const { return GetField(337); }
  THeaderField *HEADER_ZERO_INCLI_AFTER_TEST() const { return GetField(338); }
  THeaderField *HEADER_ZERO_INCLI_NS_BEFORE_TEST() const { return GetField(339); }
  THeaderField *HEADER_ZERO_INCLI_NS_AFTER_TEST() const { return GetField(340); }
  THeaderField *HEADER_ZERO_INCLI_EW_BEFORE_TEST() const { return GetField(341); }
  THeaderField *HEADER_ZERO_INCLI_EW_AFTER_TEST() const { return GetField(342); }
  THeaderField *HEADER_ZERO_EC_BEFORE_TEST() const { return GetField(343); }
  THeaderField *HEADER_ZERO_EC_AFTER_TEST() const { return GetField(344); }
  THeaderField *HEADER_CONE_TIP_DIAMETER_BEFORE_TEST() const { return GetField(345); }
  THeaderField *HEADER_CONE_TIP_DIAMETER_AFTER_TEST() const { return GetField(346); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_BEFORE_TEST_LOW() const { return GetField(347); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_AFTER_TEST_LOW() const { return GetField(348); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_BEFORE_TEST_MID() const { return GetField(349); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_AFTER_TEST_MID() const { return GetField(350); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_BEFORE_TEST_TOP() const { return GetField(351); }
  THeaderField *HEADER_FRICTION_SLEEVE_DIAMETER_AFTER_TEST_TOP() const { return GetField(352); }
  THeaderField *HEADER_PERMEABILITY_FILTER() const { return GetField(353); }
  THeaderField *HEADER_FILTER_DIAMETER_BEHIND_TIP() const { return GetField(354); }
  THeaderField *HEADER_FRICTION_BREAKER_USED() const { return GetField(355); }
  THeaderField *HEADER_FRICTION_BREAKER_TYPE() const { return GetField(356); }
  THeaderField *HEADER_DISTANCE_FRICTION_BREAKER_TO_TIP() const { return GetField(357); }
  THeaderField *HEADER_CONE_TEMPERATURE_BEFORE_TEST() const { return GetField(358); }
  THeaderField *HEADER_DISTANCE() const { return GetField(359); }
  THeaderField *HEADER_ZERO_TOTAL_FORCE_BEFORE_TEST() const { return GetField(360); }
  THeaderField *HEADER_ZERO_TOTAL_FORCE_AFTER_TEST() const { return GetField(361); }
  THeaderField *HEADER_TEST_DEPTH_AND_INTERRUPTIONS() const { return GetField(400); }
  THeaderField *HEADER_METHOD_BACKFILLING() const { return GetField(401); }
  // 402 and 403 change their display unit together with 400, while 401 keeps its own.
  THeaderField *HEADER_BACK_FILLING_FROM() const { return GetField(402); }
  THeaderField *HEADER_BACK_FILLING_TO() const { return GetField(403); }
  THeaderField *HEADER_PRESENCE_STONES() const { return GetField(404); }
  THeaderField *HEADER_INCIDENTS() const { return GetField(405); }
  THeaderField *HEADER_BUCKLED_RODS() const { return GetField(406); }
  THeaderField *HEADER_ABNORMAL_WEAR() const { return GetField(407); }
  // 408 is the only ID of the 400s that a database test header removes.
  THeaderField *HEADER_ZERO_READINGS_CHANGES() const { return GetField(408); }
  THeaderField *HEADER_MACHINE_DEVIATE() const { return GetField(409); }
  THeaderField *HEADER_RODS_LINEARITY() const { return GetField(410); }
  THeaderField *HEADER_INCLI_CONTROL_BEFORE_TEST() const { return GetField(411); }
  THeaderField *HEADER_INCLI_CONTROL_AFTER_TEST() const { return GetField(412); }
  THeaderField *HEADER_VERTICALITY_MACHINE_BEFORE_TEST() const { return GetField(413); }
  THeaderField *HEADER_VERTICALITY_MACHINE_AFTER_TEST() const { return GetField(414); }
  THeaderField *HEADER_TYPE_FILTER_MATERIAL() const { return GetField(415); }
  THeaderField *HEADER_MUD_WASH_USED() const { return GetField(416); }
  THeaderField *HEADER_TEMPERATURE_ENVIRONMENT_BEFORE_TEST() const { return GetField(417); }
  // Fields 136 and 419, which a database test header takes from its extra rows, have no accessor
  // here; GetField reaches them by number.
  THeaderField *HEADER_UNUSUAL_CIRCUMSTANCES() const { return GetField(418); }

protected:
  // Adds a group built from catalogue rows.
  THeaderFields *AddGroup(int groupID, const QString &description, std::span<const THeaderFieldSpec> fields);
  // These five helpers use the fixed group IDs 1 to 5, in this order. TBrevandTestHeader looks up
  // groups 2 and 5 to add fields and uses the result without a test, so those numbers have to
  // stay. Calling a helper twice adds a second group with the same ID, which GetListByID does not
  // reach.
  void AddProjectFields();
  void AddTestGeneralFields();
  void AddTestLocationFields();
  void AddEquipmentFields();
  void AddTestCircumstancesFields();
  // Links every field to the dictionary of its field ID.
  void LinkDictionaries();

private:
  THeaderFieldsTranslation *FTranslations = nullptr;
  // Owns the groups in the order of the Add calls. That order decides the index for Get, the order
  // of the XML elements and which group wins for a repeated ID. Growing the vector moves only the
  // pointers, so group addresses stay valid.
  std::vector<std::unique_ptr<THeaderFields>> FGroups;
};

// The header of a CPT test.
class TCPTHeader : public TTestHeader
{
public:
  // Builds all five groups and sorts each one. No translations are linked until SetTranslations is
  // called.
  explicit TCPTHeader(TFavoriteList *Favorities = nullptr);
};

// The header of a test kept in the geotechnical database: no project group, fewer fields.
class TBrevandTestHeader : public TTestHeader
{
public:
  // Links dictionaries before it removes fields and translations after that, so only the remaining
  // fields get a translation. Either pointer may be null.
  TBrevandTestHeader(THeaderDictionaries *Dictionaries, THeaderFieldsTranslation *Translations,
                     TFavoriteList *Favorities);

private:
  void RemoveNonDatabaseFields();
};

// The header of a project in the geotechnical database.
class TBrevandProjectHeader : public TTestHeader
{
public:
  // Builds group 1 only, so looking up groups 2 to 5 gives nullptr.
  TBrevandProjectHeader(THeaderDictionaries *Dictionaries, THeaderFieldsTranslation *Translations,
                        TFavoriteList *Favorities);
};

// The header of a dilatometer test.
class TDMTHeader : public TTestHeader
{
public:
  TDMTHeader();
};

// The fields a page table fills itself (logo, scale, page number ...); never stored with a test.
class TTableHeader : public TTestHeader
{
public:
  // Leaves the favourite list null and gives field -6, if the catalogue rows have it, a preset
  // title.
  explicit TTableHeader(THeaderFieldsTranslation *Translations = nullptr);

  // With both overrides empty, reading a stored header leaves the preset title and the page values
  // alone, and saving adds no elements.
  void LoadFromXML(const xml::Element *) override {}
  void SaveToXML(xml::Element *) const override {}
};
