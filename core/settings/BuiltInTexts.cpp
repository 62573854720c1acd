/*
 * Supplies the built-in English texts for page labels, soil classes and header fields, and loads
 * them into language groups. The texts lie in constant arrays of ID and text, and section tables
 * tie an array to a section ID and name. AddSections copies such a table into a group, and the
 * three public Add functions differ just in the table they pass. BuiltInSoilNames reads the
 * classification table directly, without going through a group.
 */
#include "BuiltInTexts.h"

#include "CPT_Language.h"

#include <span>

namespace
{

// The text is a zero-terminated UTF-16 literal, which lets the tables be constant data. A QString
// is made from it when a section is built or soil names are asked for.
struct TBuiltInText {
  int ID;
  const char16_t *Text;
};

// The span views one of the arrays below and takes its length from it, so a text can be added to
// an array without adjusting a count. The array has to be defined before the section table that
// names it.
struct TBuiltInSection {
  int SectionID;
  const char16_t *Name;
  std::span<const TBuiltInText> Texts;
};

// Group 1: page labels of the test log and of dissipation graphs. The negative IDs are those of
// the page-table header fields they name.
// Group 2: one section per classification chart, the section ID being the chart's class ID and
// text k the name of soil k.
// Group 3: one text per header field under the field's own ID, the header group names under 5000
// plus the group ID, and the title of the header printout.
// Every field's text sits under the ID of the header field it names, so that a header field's
// caption is always its own name; 344 is followed by the zero total force readings (360, 361),
// which is where the header shows them.
const TBuiltInText kGroup1Section10[] = {
    {-2, u"Existed pore pressure"},
    {-3, u"Scale"},
    {-4, u"Page no."},
    {-5, u"Fig."},
    {1010, u"File: "},
    {1011, u"Depth"},
    {1012, u"Length"},
    {1013, u"above sea level"},
    {1020, u"Classification by"},
    {1023, u"Elevation"},
    {1035, u"(means)"},
    {1036, u"(trends)"},
    {1030, u"Total time"},
    {1031, u"Dissipated value"},
    {1032, u"Max value"},
    {1033, u"Time"},
    {1034, u"Legend for classification"},
    {1037, u"Shear strength τᵥ"},
};

const TBuiltInSection kBasicDescriptions[] = {
    {10, u"Test log", kGroup1Section10},
};

// Soil IDs start at 2000 + 50 * (section - 20) and grow by one per soil, with soil 0 being
// "Unknown". Section 20 thus starts at 2000 and section 27 at 2350, and 2005 is soil 5 of section
// 20. Keep the entries in soil order without gaps, since BuiltInSoilNames returns them by
// position, and stay below 50 per chart so that the blocks do not run into one another.
const TBuiltInText kGroup2Section20[] = {
    {2000, u"Unknown"},
    {2001, u"Sensitive fine grained"},
    {2002, u"Organic material"},
    {2003, u"Clay"},
    {2004, u"Silty clay to clay"},
    {2005, u"Clayey silt to silty clay"},
    {2006, u"Sandy silt to clayey silt"},
    {2007, u"Silty sand to sandy silt"},
    {2008, u"Sand to silty sand"},
    {2009, u"Sand"},
    {2010, u"Gravelly sand to sand"},
    {2011, u"Very stiff fine grained"},
    {2012, u"Sand to clayey sand"},
};
const TBuiltInText kGroup2Section21[] = {
    {2050, u"Unknown"},
    {2051, u"Sensitive fine grained"},
    {2052, u"Organic soils-peats"},
    {2053, u"Clays; clay to silty clay"},
    {2054, u"Clayey silt to silty clay"},
    {2055, u"Silty sand to sandy silt"},
    {2056, u"Clean sands to silty sands"},
    {2057, u"Gravelly sand to sand"},
    {2058, u"Very stiff sand to clayey sand"},
    {2059, u"Very stiff fine grained"},
};
// Soils 0 to 10 read the same as in section 20, but soils 11 and 12 of that chart have no
// counterpart here. The texts are repeated under their own IDs, so the wording of one chart can
// change without touching the other.
const TBuiltInText kGroup2Section22[] = {
    {2100, u"Unknown"},
    {2101, u"Sensitive fine grained"},
    {2102, u"Organic material"},
    {2103, u"Clay"},
    {2104, u"Silty clay to clay"},
    {2105, u"Clayey silt to silty clay"},
    {2106, u"Sandy silt to clayey silt"},
    {2107, u"Silty sand to sandy silt"},
    {2108, u"Sand to silty sand"},
    {2109, u"Sand"},
    {2110, u"Gravelly sand to sand"},
};
// The list stops at soil 7. The two very stiff soils that section 21 has as 8 and 9 are absent, so
// an index valid for that chart can be out of range for this one.
const TBuiltInText kGroup2Section23[] = {
    {2150, u"Unknown"},
    {2151, u"Sensitive, fine grained"},
    {2152, u"Organic soils-peats"},
    {2153, u"Clays; clay to silty clay"},
    {2154, u"Clayey silt to silty clay"},
    {2155, u"Silty sand to sandy silt"},
    {2156, u"Clean sands to silty sands"},
    {2157, u"Gravelly sand to sand"},
};
// The dash in 2452 is not an ASCII character, as are the letters of the shear strength label in
// section 10. The file must therefore keep an encoding that the compiler reads correctly.
const TBuiltInText kGroup2Section29[] = {
    {2450, u"Unknown"},
    {2451, u"Sensitive fine grained"},
    {2452, u"Clay – organic soil"},
    {2453, u"Clays, clay to silty clay"},
    {2454, u"Silt mixtures; clayey silt to silty clay"},
    {2455, u"Sand mixtures; silty sand to sandy silt"},
    {2456, u"Sands; clean sands to silty sands"},
    {2457, u"Dense sand to gravelly sand"},
    {2458, u"Stiff sand to clayey sand"},
    {2459, u"Stiff fine grained"},
};
const TBuiltInText kGroup2Section28[] = {
    {2400, u"Unknown"},
    {2401, u"Clay-like - Contractive - Sensitive"},
    {2402, u"Clay-like - Contractive"},
    {2403, u"Clay-like - Dilative"},
    {2404, u"Transitional - Contractive"},
    {2405, u"Transitional - Dilative"},
    {2406, u"Sand-like - Contractive"},
    {2407, u"Sand-like - Dilative"},
};
// Soil numbers run from gravel at 1 to clay at 6, while in section 20 clay is 3 and sand is 9. A
// soil number therefore has a meaning only together with its class ID. With several entries on a
// line, the order is left to right and then down.
const TBuiltInText kGroup2Section24[] = {
    {2200, u"Unknown"},    {2201, u"Gravel"},     {2202, u"Sand"},
    {2203, u"Silty sand"}, {2204, u"Sandy silt"}, {2205, u"Clayey silt to silty clay"},
    {2206, u"Clay"},
};
const TBuiltInText kGroup2Section25[] = {
    {2250, u"Unknown"},
    {2251, u"Sensitive fine grained"},
    {2252, u"Organic material"},
    {2253, u"Clay"},
    {2254, u"Silty clay to clay"},
    {2255, u"Clayey silt to clay"},
    {2256, u"Silty sand to silty clay"},
    {2257, u"Sand to silty sand"},
    {2258, u"Sand"},
    {2259, u"Gravel"},
    {2260, u"Sand mixtures"},
    {2261, u"Stiff fine grained"},
};
// This is the longest chart, with 15 names from soil 0 to soil 14. Code that sizes something by
// the number of soils should take the count from the list and not from another chart.
const TBuiltInText kGroup2Section26[] = {
    {2300, u"Unknown"},
    {2301, u"Coarse grained SAND"},
    {2302, u"SAND"},
    {2303, u"Silty SAND"},
    {2304, u"Very silty SAND"},
    {2305, u"Sandy CLAY"},
    {2306, u"Clay, Silt & Sand MIXTURES"},
    {2307, u"Insensitive, inorganic HARD CLAY"},
    {2308, u"Insensitive, inorganic VERY STIFF CLAY"},
    {2309, u"Insensitive, inorganic STIFF CLAY"},
    {2310, u"Insensitive, inorganic FIRM CLAY"},
    {2311, u"Insensitive, inorganic SOFT CLAY"},
    {2312, u"Insensitive, inorganic VERY SOFT CLAY"},
    {2313, u"ORGANIC CLAY"},
    {2314, u"PEAT"},
};
const TBuiltInText kGroup2Section27[] = {
    {2350, u"Unknown"},    {2351, u"Hard stiff soil (OC)"}, {2352, u"Dense SAND"},
    {2353, u"Loose SAND"}, {2354, u"Stiff CLAY, SILT"},     {2355, u"Fine SILT, medium CLAY"},
    {2356, u"Soft CLAY"},  {2357, u"Very soft CLAY"},
};

// The order here is the order in which the sections are added, and it is not numeric: 29 and 28
// stand before 24. BuiltInSoilNames searches by section ID and stops at the first match, so an ID
// may appear once only.
const TBuiltInSection kClassificationDescriptions[] = {
    {20, u"Robertson 86", kGroup2Section20},    {21, u"Robertson 90", kGroup2Section21},
    {22, u"Robertson 86(b)", kGroup2Section22}, {23, u"Robertson 90(b)", kGroup2Section23},
    {29, u"Robertson 2010", kGroup2Section29},  {28, u"Robertson 2016", kGroup2Section28},
    {24, u"RAVELIN", kGroup2Section24},         {25, u"PN-B-04452", kGroup2Section25},
    {26, u"Meigh 1987", kGroup2Section26},      {27, u"Senneset 1989", kGroup2Section27},
};

// Header field IDs are split into blocks by section: 1 to 18 here, the hundreds for section 2, the
// two hundreds for section 3, the three hundreds for section 4 and the four hundreds for section
// 5. Field 208, for example, belongs to the test location.
const TBuiltInText kGroup3Section1[] = {
    {1, u"Project name"},
    {2, u"Project ID"},
    {3, u"Project location name"},
    {4, u"Project location ID"},
    {5, u"Country of project"},
    {6, u"Land of project"},
    {7, u"Province of project"},
    {8, u"County of project"},
    {9, u"City / town of project"},
    {10, u"Street name of project"},
    {11, u"Postal code of project"},
    {12, u"Project comment"},
    {13, u"Project contractor"},
    {14, u"Project engineer"},
    {15, u"Client"},
    {16, u"Start activity of project"},
    {17, u"End activity of project"},
    {18, u"Client field"},
};
// Entries are grouped by meaning and not by number: 133 and 138 follow 106 because they give the
// elevation and date of the same water level. AddSections keeps this order when it adds the items,
// so sorting the lines by ID would change it.
const TBuiltInText kGroup3Section2[] = {
    {100, u"Test name"},
    {101, u"Test ID"},
    {102, u"Test type"},
    {103, u"Type of penetration test"},
    {104, u"Pre-excavation depth"},
    {105, u"First layer density"},
    {106, u"Stabilized ground water level"},
    {133, u"Stabilized ground water level elevation"},
    {138, u"Stabilized ground water level date"},
    {134, u"Drilled ground water level"},
    {135, u"Drilled ground water level elevation"},
    {139, u"Drilled ground water level date"},
    {107, u"Water depth (for offshore activities)"},
    {108, u"End depth of penetration test"},
    {109, u"Stop criteria"},
    {110, u"Company name"},
    {111, u"Company ID"},
    {112, u"Source owner"},
    {114, u"File owner"},
    {113, u"File date"},
    {115, u"Investigation start date"},
    {137, u"Investigation end date"},
    {116, u"Date/time of registration"},
    {117, u"Status of registration"},
    {118, u"Date/time registration ready"},
    {119, u"Corrected registration"},
    {120, u"Date/time last correction"},
    {121, u"Registration under investigation"},
    {122, u"Date/time registration under investigation"},
    {123, u"Date report"},
    {124, u"Dissipation test"},
    {125, u"Dissipation test with closed fix"},
    {126, u"Remarks1"},
    {127, u"Remarks2"},
    {128, u"Delivery framework"},
    {129, u"Acquisition framework"},
    {130, u"Depth of casing applied "},
    {131, u"Status of information relating to this position"},
    {132, u"Company country code"},
    {140, u"Geological supervisor"},
};
const TBuiltInText kGroup3Section3[] = {
    {200, u"Test location name"},
    {201, u"Test location ID"},
    {202, u"Height system used"},
    {203, u"Delta Z"},
    {204, u"Z value"},
    {205, u"Coordinate system used"},
    {206, u"Delta X coordinate"},
    {207, u"Delta Y coordinate"},
    {208, u"X coordinate"},
    {209, u"Y coordinate"},
    {210, u"Latitude"},
    {211, u"Longitude"},
    {212, u"Own coordinate system"},
    {213, u"Own reference level"},
    {214, u"Fixed horizontal level"},
    {215, u"Highway, railway or dike code"},
    {216, u"Mileage coordinate"},
    {217, u"Method for the determination of the zid"},
    {218, u"Method for the determination of the xyid"},
    {219, u"Orientation x axis inclination"},
    {220, u"Measurer horizontal location"},
    {221, u"Date measurement horizontal location"},
    {222, u"Measurer vertical location"},
    {223, u"Date measurement vertical location"},
    {224, u"Reference system and location"},
    {225, u"Conducted transformation coordinates"},
    {226, u"Angle between positive x and North"},
    {227, u"National Grid Easting of location"},
    {228, u"National Grid Northing of location"},
    {229, u"National Grid referencing system used"},
    {230, u"Test location remarks"},
};
// From 327 to 352 an odd ID is the value before the test and the next even one the value after it,
// as with 333 and 334 for ppt u2. The total force pair breaks this pattern, with 360 before and
// 361 after, so the parity of an ID cannot be used to tell them apart.
const TBuiltInText kGroup3Section4[] = {
    {362, u"Equipment name"},
    {300, u"Cone name"},
    {301, u"Cone type"},
    {302, u"Cone serial number"},
    {303, u"Date of last calibration of sensors "},
    {304, u"Saturation fluid used in pore pressure system (if piezocone)"},
    {305, u"Measuring ranges of cone tip"},
    {306, u"Measuring ranges of friction sleeve"},
    {307, u"Measuring ranges of pore pressure"},
    {308, u"Net area ratio nominal"},
    {309, u"Measured net area ratio"},
    {310, u"Probe"},
    {311, u"Rig manufacturer"},
    {364, u"Measuring system manufacturer"},
    {312, u"Standard"},
    {313, u"Standard class"},
    {314, u"Equipment operator"},
    {315, u"Orientation of biaxial inclination measurement (Ndirection)"},
    {316, u"Position inclinometer"},
    {317, u"Nominal surface area of cone tip"},
    {318, u"Nominal surface area of friction casing"},
    {319, u"Net surface area quotient of cone tip"},
    {320, u"Net surface area quotient of friction casing"},
    {321, u"Cone distance to centre of friction casing"},
    {322, u"Friction present"},
    {323, u"PPT u1 present"},
    {324, u"PPT u2 present"},
    {325, u"PPT u3 present"},
    {326, u"Inclination measurement present"},
    {327, u"Zero measurement of cone before penetration"},
    {328, u"Zero measurement of cone after penetration"},
    {329, u"Zero measurement friction before penetration"},
    {330, u"Zero measurement friction after penetration"},
    {331, u"Zero measurement ppt u1 before penetr. test"},
    {332, u"Zero measurement ppt u1 after penetr. test"},
    {333, u"Zero measurement ppt u2 before penetr. test"},
    {334, u"Zero measurement ppt u2 after penetr. test"},
    {335, u"Zero measurement ppt u3 before penetr. test"},
    {336, u"Zero measurement ppt u3 after penetr. test"},
    {337, u"Zero measurement inclination before"},
    {338, u"Zero measurement inclination after penetr."},
    {339, u"Zero measurement inclination NS before"},
    {340, u"Zero measurement inclination NS after"},
    {341, u"Zero measurement inclination EW before"},
    {342, u"Zero measurement inclination EW after"},
    {343, u"Zero measurement electric conductivity before "},
    {344, u"Zero measurement electric conductivity after"},
    {360, u"Zero measurement total force before test"},
    {361, u"Zero measurement total force after test"},
    {345, u"Cone tip diameter before test"},
    {346, u"Cone tip diameter after test"},
    {347, u"Friction sleeve diameter before test (low)"},
    {348, u"Friction sleeve diameter after test (low)"},
    {349, u"Friction sleeve diameter before test (mid)"},
    {350, u"Friction sleeve diameter after test (mid)"},
    {351, u"Friction sleeve diameter before test (top)"},
    {352, u"Friction sleeve diameter after test (top)"},
    {353, u"Permeability filter pore diameter"},
    {354, u"Diameter filter behind tip"},
    {355, u"Friction reducer used"},
    {356, u"Type of friction reducer"},
    {357, u"Distance friction breaker to tip"},
    {358, u"Temperature of cone before test"},
    {359, u"Distance between measurements"},
    {363, u"Injection"},
};
// Field 420 stands right after 403 to keep the backfilling fields together, although its number is
// the highest of the section.
const TBuiltInText kGroup3Section5[] = {
    {400, u"Depth of penetration and possible causes of any interruptions (like dissipation tests) x"},
    {401, u"Backfilling method"},
    {402, u"Back filling from"},
    {403, u"Back filling to"},
    {420, u"Backfilling date"},
    {404, u"Presence of stones"},
    {405, u"Incidents "},
    {406, u"Buckled rods "},
    {407, u"Abnormal wear "},
    {408, u"Significant changes in zero or reference readings"},
    {409,
     u"Specific arrangements that deviate from common set up of thrust machine (like a jack-up platform)"},
    {410, u"Linearity of the pushing rods"},
    {411, u"Inclination control before test"},
    {412, u"Inclination control after test"},
    {413, u"Verticality of thrust machine before test"},
    {414, u"Verticality of thrust machine after test"},
    {415, u"Type of used filter material"},
    {416, u"Mud / wash used"},
    {417, u"Temperature environment before test"},
    {418, u"Unusual circumstances"},
};
// These names equal the section names of groups 1 to 5 in kHeaderDescriptions: 5004 and section 4
// are both "Equipment". A renamed group has to be changed in both places.
const TBuiltInText kGroup3Section6[] = {
    {5001, u"Project"},   {5002, u"Test general"},       {5003, u"Test location"},
    {5004, u"Equipment"}, {5005, u"Test circumstances"},
};
// The %s is a placeholder that is stored as it stands, since nothing here fills it in.
// QString::arg would not replace it, because that looks for markers such as %1.
const TBuiltInText kGroup3Section7[] = {
    {5050, u"Header data for test %s"},
};

// Sections 1 to 5 hold the fields of the header groups with the same numbers. Sections 6 and 7 are
// not field groups but carry texts about the header as a whole.
const TBuiltInSection kHeaderDescriptions[] = {
    {1, u"Project", kGroup3Section1},
    {2, u"Test general", kGroup3Section2},
    {3, u"Test location", kGroup3Section3},
    {4, u"Equipment", kGroup3Section4},
    {5, u"Test circumstances", kGroup3Section5},
    {6, u"Names of header groups", kGroup3Section6},
    {7, u"Printout of header", kGroup3Section7},
};
// Adds one new section per table row, in table order, and does nothing for a null group. It does
// not look at what the group already holds, so a caller that wants a fresh set has to start from
// an empty group.
void AddSections(TCPT_Language_Group *group, std::span<const TBuiltInSection> sections)
{
  if (!group)
    return;
  for (const TBuiltInSection &builtIn : sections) {
    auto section =
        std::make_unique<TCPT_Language_Section>(builtIn.SectionID, QString::fromUtf16(builtIn.Name));
    // fromUtf16 without a length reads up to the terminating zero and copies the characters, so
    // the items do not depend on the tables afterwards.
    for (const TBuiltInText &text : builtIn.Texts)
      section->AddItem(text.ID, QString::fromUtf16(text.Text));
    // Ownership passes to the group and the local pointer is null from here on, so the section
    // must be complete before this call.
    group->Add(std::move(section));
  }
}

} // namespace

// Adds a single section, 10, with the page labels. The caller chooses the group, and nothing here
// checks that it is the right one.
void AddBasicDescriptions(TCPT_Language_Group *group)
{
  AddSections(group, kBasicDescriptions);
}

void AddClassificationDescriptions(TCPT_Language_Group *group)
{
  AddSections(group, kClassificationDescriptions);
}

void AddHeaderDescriptions(TCPT_Language_Group *group)
{
  AddSections(group, kHeaderDescriptions);
}

// Index k of the result is the name of soil k: class 24 gives seven names, with "Gravel" at 1 and
// "Clay" at 6. A class ID that is not in the table, such as 30, gives an empty list, so check the
// size before indexing. The names come from the constant tables, so texts altered in a language
// group do not show up here.
QStringList BuiltInSoilNames(int classID)
{
  QStringList names;
  for (const TBuiltInSection &section : kClassificationDescriptions) {
    if (section.SectionID != classID)
      continue;
    for (const TBuiltInText &text : section.Texts)
      names << QString::fromUtf16(text.Text);
    break;
  }
  return names;
}
