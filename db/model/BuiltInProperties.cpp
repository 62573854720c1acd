// The built-in property definitions. Their property IDs are stored with every value and relied on
// by the rest of the model, so rows are never renumbered; the order is the order offered to users.
#include "PropertyDefinitions.h"

#include <cmath>
#include <limits>

namespace
{

// Marks a range or step that a row leaves open. Ordinary numbers could not serve, since 0 and
// negative minimums are real values in the tables. NaN compares unequal even to itself, so a test
// for it must use std::isnan; a comparison with == would never match.
constexpr double N = std::numeric_limits<double>::quiet_NaN();

// Selects the branch in CreateDefault: kNumber rows go through addNumber with units and a range,
// the other kinds through propertyType without them. CreateCPTParameters does not look at the kind
// and treats each of its rows as a number.
enum RowKind { kNumber, kText, kList, kListArray };
// Data kinds of a row; 0 takes the set's own default.
enum : unsigned { vL = 1, vS = 2, vE = 4 };
// Colours with red in the low byte.
enum : TColor {
  cBlack = 0,
  cRed = 255,
  // 32768 is 0x008000: the middle byte holds 128, so this is green at about half strength and not
  // 0x00FF00.
  cGreen = 32768,
  // 16711680 is 0xFF0000. With red in the low byte the high byte is blue; read as RRGGBB, the same
  // number would be red.
  cBlue = 16711680,
  // 16711680 + 255, that is blue and red both at full strength.
  cFuchsia = 16711935,
  cMaroon = 128
};

// One line of layerRows or cptRows. The tables fill it by position, so inserting or moving a field
// shifts the meaning of the values in each row. The literals stay plain UTF-16 data here and
// become QString when a Create method adds the row.
struct Row {
  // Identifies a property only together with its set: 1 is "Soil type" in layerRows but "Point
  // resistance" in cptRows.
  int id;
  const char16_t *name;
  // May be empty and need not be unique: "Rc" stands on the layer rows 69, 107, 108 and 119. Look
  // a property up by its ID, not by this text.
  const char16_t *shortcut;
  RowKind kind;
  // Passed to UnitGroup for number rows. CreateDefault never reads it for text and list rows,
  // which get null units.
  int group;    // unit group number; 0 for text and list rows
  // Depends on the order of units inside the group. "Young modulus" and "Cohesion value" both use
  // group 6 but take positions 0 and 1, so reordering that group would change the units these rows
  // display.
  int position; // display unit as its position in the group
  // Bits are combined with |, so vL|vE is 1 + 4 = 5. This field is read for layer rows; the CPT
  // set gives each of its rows the kind dtCPT instead.
  unsigned validFor;
  // min decides for the pair: when it is NaN, max is ignored and the set's default range applies.
  // step is independent and is passed on as it stands. "Organic particle content" has no range but
  // a step of 10, so it ends up with 0 to 100 and step 10.
  double min, max, step; // NaN: not given
  // 0 is a real setting, used by "Soil dripping" for no decimals, which is why a negative number
  // marks the default.
  int precision;         // -1: the set's default
  // Used by CreateCPTParameters for the display settings. CreateDefault does not read it, so
  // changing it in a layer row has no effect.
  TColor color;
};

// clang-format off
const Row layerRows[] = {
    {1, u"Soil type", u"Soil", kListArray, 0, 0, vL, N, N, N, -1, cBlack},
    {2, u"Top", u"Top", kNumber, 2, 0, vL, N, N, N, -1, cBlack},
    {3, u"Floor", u"Floor", kNumber, 2, 0, vL, N, N, N, -1, cBlack},
    {4, u"Comment", u"Comment", kText, 0, 0, vL, N, N, N, -1, cBlack},
    {51, u"Type of soil", u"ToS", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {5, u"Relative density", u"RD", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {6, u"Relative density value", u"ID", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {41, u"Shrinkage limit", u"SL", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {42, u"Plastic limit", u"PL", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {43, u"Liquid limit", u"LL", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {44, u"Consistency index", u"IC", kNumber, 18, 0, 0, -100, 100, N, 1, cBlack},
    {7, u"Plasticity of fines", u"PoF", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {8, u"Plasticity index", u"IP", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {9, u"Liquidity index", u"IC", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {10, u"Internal friction angle", u"Φ", kNumber, 11, 0, 0, 0, 90, N, -1, cBlack},
    {58, u"Effective internal friction angle", u"Φ'", kNumber, 11, 0, 0, 0, 90, N, -1, cBlack},
    {128, u"Residual friction angle", u"FR", kNumber, 11, 0, 0, 0, 50, 100, 1, cBlack},
    {129, u"Residual effective friction angle", u"F'R", kNumber, 11, 0, 0, 0, 50, 100, 1, cBlack},
    {11, u"Cohesion value", u"c", kNumber, 6, 1, 0, 0, 1000, N, 1, cBlack},
    {59, u"Effective cohesion value", u"c'", kNumber, 6, 1, 0, 0, 1000, N, 1, cBlack},
    {126, u"Residual cohesion", u"cR", kNumber, 6, 1, 0, 0, 200, 100, 1, cBlack},
    {127, u"Residual effective cohesion", u"c'R", kNumber, 6, 1, 0, 0, 200, 100, 1, cBlack},
    {60, u"Shear strength undrained", u"Suu", kNumber, 6, 1, 0, 0, 1000, N, 1, cBlack},
    {61, u"Shear strength drained", u"Sud", kNumber, 6, 1, 0, 0, 1000, N, 1, cBlack},
    {62, u"Young’s small-strain modulus", u"Eo", kNumber, 6, 0, 0, N, N, N, -1, cBlack},
    {63, u"Young modulus", u"E", kNumber, 6, 0, 0, N, N, N, -1, cBlack},
    {122, u"Young's module, drained", u"Ed", kNumber, 6, 0, 0, 0, 500, 100, 1, cBlack},
    {123, u"Young's module, undrained", u"Eu", kNumber, 6, 0, 0, 0, 500, 100, 1, cBlack},
    {64, u"Poisson’s ratio", u"", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {65, u"Shear small-strain modulus", u"Go", kNumber, 6, 0, 0, N, N, N, -1, cBlack},
    {66, u"Shear modulus", u"G", kNumber, 6, 0, 0, N, N, N, -1, cBlack},
    {67, u"Oedometric small-strain constrained modulus", u"Mo", kNumber, 6, 0, 0, N, N, N, -1, cBlack},
    {68, u"Oedometric constrained modulus", u"M", kNumber, 6, 0, 0, N, N, N, -1, cBlack},
    {124, u"Oedometric small-strain modulus, drained", u"M0D", kNumber, 6, 0, 0, 0, 500, 100, 1, cBlack},
    {125, u"Oedometric small-strain modulus, undrained", u"M0U", kNumber, 6, 0, 0, 0, 500, 100, 1, cBlack},
    {103, u"Volume compressibility coefficient", u"mV", kNumber, 6, 0, 0, 0, 10, 2, -1, cBlack},
    {104, u"Vertical consolidation factor", u"cV", kNumber, 9, 10, 0, 0, 1, N, -1, cBlack},
    {105, u"Overconsolidation ratio", u"OCR", kNumber, 18, 0, 0, 1, 10, 1, 1, cBlack},
    {106, u"Horizontal consolidation factor", u"cH", kNumber, 9, 10, 0, 0, 1, N, -1, cBlack},
    {69, u"Relative compaction", u"Rc", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {119, u"Uniaxial compressive strength", u"Rc", kNumber, 6, 0, 0, 1, 500, 100, -1, cBlack},
    {120, u"Residual shear strength", u"tR", kNumber, 6, 1, 0, 0, 500, 100, 1, cBlack},
    {121, u"Earth pressure coefficient, neutral", u"Ko", kNumber, 18, 0, 0, 0, 1, 0.2, -1, cBlack},
    {52, u"Fines content", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {15, u"Clay content", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {14, u"Silt content", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {13, u"Sand content", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {12, u"Gravel content", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {90, u"Organic particle content", u"Com", kNumber, 20, 0, 0, N, N, 10, 1, cBlack},
    {91, u"Sand index", u"SE", kNumber, 18, 0, 0, 0, 1, 0.2, -1, cBlack},
    {92, u"Sand to Fines ratio", u"SFR", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {53, u"Uniformity coefficient", u"Cu", kNumber, 18, 0, 0, 0, 10, N, -1, cBlack},
    {74, u"Coefficient of curvature", u"Cc", kNumber, 18, 0, 0, 0, 1000, N, -1, cBlack},
    {27, u"Gradation", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {57, u"Cohesiveness", u"", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {16, u"Bulk density", u"ρ", kNumber, 21, 1, 0, 0, 5, N, -1, cBlack},
    {55, u"Bulk density of soil particles", u"ρd", kNumber, 21, 1, 0, 0, 5, N, -1, cBlack},
    {17, u"Particle density", u"ρp", kNumber, 21, 1, 0, 0, 5, N, -1, cBlack},
    {49, u"Bulk unit weight", u"γ", kNumber, 7, 0, 0, N, N, N, 1, cBlack},
    {93, u"Soil unit weight, dry", u"γd", kNumber, 7, 0, 0, 0, 25, N, -1, cBlack},
    {50, u"Bulk particle unit weight", u"γp", kNumber, 7, 0, 0, N, N, N, 1, cBlack},
    {94, u"CO2 content", u"CO2", kNumber, 24, 0, 0, 0, 2000, N, -1, cBlack},
    {95, u"SO4- content", u"CSO4-", kNumber, 24, 0, 0, 0, 2000, N, -1, cBlack},
    {96, u"NH4+ content", u"NH4+", kNumber, 24, 0, 0, 0, 2000, N, -1, cBlack},
    {97, u"Mg content", u"Mg", kNumber, 24, 0, 0, 0, 2000, N, -1, cBlack},
    {98, u"Cl content", u"CCl", kNumber, 24, 0, 0, 0, 2000, N, -1, cBlack},
    {99, u"pH", u"pH", kNumber, 18, 0, 0, 0, 14, 2, -1, cBlack},
    {100, u"Total petroleum hydrocarbons", u"TPH", kNumber, 24, 0, 0, 1, 1000, N, -1, cBlack},
    {101, u"Volatile aromatic hydrocarbons", u"BTEX", kNumber, 24, 0, 0, 1, 1000, N, -1, cBlack},
    {102, u"Total organic carbons", u"TOC", kNumber, 24, 0, 0, 1, 1000, N, -1, cBlack},
    {18, u"Moisture content", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {19, u"Moisture content value", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {20, u"Optimal moisture value", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {54, u"Soil moisture index", u"SMI", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {21, u"Color", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {22, u"Calcium carbonate content", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {23, u"Calcium carbonate content value", u"", kNumber, 20, 0, 0, 0, 30, N, -1, cBlack},
    {24, u"Odor", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {25, u"Shape", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {26, u"Sensitivity", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {40, u"Sensitivity value", u"", kNumber, 18, 0, 0, 0, 50, N, 1, cBlack},
    {28, u"Genesis", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {29, u"Structure", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {30, u"Group name", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {31, u"Group symbol", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {32, u"Group identifier", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {33, u"Core yield value", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {46, u"Total Core Recovery", u"TCR", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {47, u"Solid Core Recovery", u"SCR", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {48, u"Rock Quality Designation", u"RQD", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {107, u"Rock strength class, value", u"Rc", kNumber, 6, 0, 0, 1, 500, 100, -1, cBlack},
    {108, u"Rock strength class", u"Rc", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {109, u"RQD rock classification", u"RQD", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {110, u"GSI rock classification", u"GSI", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {111, u"RMR rock classification", u"RQD", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {112, u"Q rock classification", u"Q", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {113, u"Index of the number of fracture systems", u"Jn", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {114, u"Joint roughness index", u"Jr", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {115, u"Fracture transformation index", u"Ja", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {116, u"Waterlogging index", u"Jw.", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {117, u"Massif stress state indicator", u"SRF", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {118, u"Degree of weathering", u"RW", kNumber, 20, 0, 0, N, N, 10, 1, cBlack},
    {56, u"Porosity", u"n", kNumber, 20, 0, 0, N, N, N, 1, cBlack},
    {34, u"Porosity index", u"e", kNumber, 20, 0, 0, 0, 1000, N, -1, cBlack},
    {35, u"Expansion index", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {36, u"Soil shrinkage", u"", kNumber, 20, 0, 0, N, N, N, -1, cBlack},
    {37, u"Soil dripping", u"", kNumber, 14, 2, 0, 0, 4000, 2, 0, cBlack},
    {132, u"Soaking index value", u"r", kNumber, 20, 0, 0, N, N, 10, 1, cBlack},
    {133, u"Soaking index", u"r", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {134, u"Frost resistance", u"FH", kList, 0, 0, vL|vS, N, N, N, -1, cBlack},
    {38, u"Compression index", u"", kNumber, 18, 0, 0, N, N, N, -1, cBlack},
    {45, u"Chronostratigraphy", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {39, u"Soil admixtures", u"", kListArray, 0, 0, vL, N, N, N, -1, cBlack},
    {70, u"California Bearing Ratio", u"CBR", kNumber, 20, 0, vL|vE, N, N, N, -1, cBlack},
    {71, u"CBR Level", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {72, u"CBR Load level", u"", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {73, u"Geological-engineering layer number", u"GLN", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {79, u"Geotechnical layer number", u"GTN", kList, 0, 0, vL, N, N, N, -1, cBlack},
    {75, u"Pressuremeter modulus", u"EM", kNumber, 6, 0, vL|vE, N, N, N, -1, cBlack},
    {76, u"Pressuremeter limit pressure", u"pi", kNumber, 6, 0, vL|vE, N, N, N, -1, cBlack},
    {77, u"Torque", u"T", kNumber, 15, 0, vL|vE, 0, 300, N, -1, cBlack},
    {149, u"Force", u"F", kNumber, 5, 0, vS|vE, 0, 200, 50, -1, cBlack},
    {78, u"Number of strokes per drive length", u"n", kNumber, 18, 0, vL|vE, N, N, N, -1, cBlack},
    {80, u"User's ID", u"UID", kText, 0, 0, vL, N, N, N, -1, cBlack},
    {81, u"Cone factor", u"Nk", kNumber, 18, 0, vL|vE, 0, 30, 5, -1, cBlack},
    {82, u"Cone resistance", u"qc", kNumber, 6, 0, vL|vE, N, N, 20, -1, cBlack},
    {83, u"Local friction", u"fs", kNumber, 6, 0, vL|vE, 0, 1, 0.2, 4, cBlack},
    {84, u"Pore pressure u1", u"u1", kNumber, 6, 0, vL|vE, 0, 2, 0.2, 4, cBlack},
    {85, u"Pore pressure u2", u"u2", kNumber, 6, 0, vL|vE, 0, 2, 0.2, 4, cBlack},
    {86, u"Pore pressure u3", u"u3", kNumber, 6, 0, vL|vE, 0, 2, 0.2, 4, cBlack},
    {87, u"Corrected cone resistance", u"qt", kNumber, 6, 0, vL|vE, N, N, 20, -1, cBlack},
    {88, u"Normalized cone resistance", u"qn", kNumber, 6, 0, vL|vE, N, N, 20, -1, cBlack},
    {89, u"Friction ratio", u"Rf", kNumber, 20, 0, vL|vE, 0, 10, 20, -1, cBlack},
    {130, u"Triaxial initial consolidation pressure", u"s1", kNumber, 6, 0, vS, 0, 10, 100, -1, cBlack},
    {131, u"Triaxial final axial pressure", u"s3", kNumber, 6, 0, vS, 0, 10, 100, -1, cBlack},
    {135, u"Permeability coefficient (10C)", u"k10", kNumber, 8, 0, 0, 0, 0.01, N, 5, cBlack},
    {136, u"Permeability coefficient", u"k", kNumber, 8, 0, 0, 0, 0.01, N, 5, cBlack},
    {137, u"Permeability coefficient min", u"kmin", kNumber, 8, 0, 0, 0, 0.01, N, 5, cBlack},
    {138, u"Permeability coefficient max", u"kmax", kNumber, 8, 0, 0, 0, 0.01, N, 5, cBlack},
    {139, u"Thermal resistance coefficient", u"r", kNumber, 26, 0, 0, 0, 10, N, -1, cBlack},
    {140, u"Thermal conductivity coefficient", u"g", kNumber, 27, 0, 0, 0, 1, N, -1, cBlack},
    {141, u"Thermal diffusivity coefficient", u"a", kNumber, 25, 0, 0, 0, 5, N, -1, cBlack},
    {142, u"Electrical resistance of soil", u"PES", kNumber, 17, 0, 0, 0, 5000, N, 1, cBlack},
    {143, u"Electrical resistance of water", u"PEW", kNumber, 17, 0, 0, 0, 20000, N, 1, cBlack},
    {144, u"Dispersibility", u"D", kNumber, 20, 0, 0, N, N, 10, 1, cBlack},
    {145, u"Seismic S-wave velocity", u"Vs", kNumber, 8, 0, 0, 0, 500, 100, 1, cBlack},
    {146, u"Seismic P-wave velocity", u"Vp", kNumber, 8, 0, 0, 0, 1000, 100, 1, cBlack},
    {147, u"Seismic surface wave velocity", u"VSUR", kNumber, 8, 0, 0, 0, 1000, 100, 1, cBlack},
    {148, u"Soil temperature", u"t", kNumber, 10, 0, 0, -50, 50, 10, 1, cBlack},
};

// The CPT set, with its own numbering. Its IDs start at 0, so 0 is a valid property here and
// cannot double as "none". Names can repeat, as with "Lateral earth pressure" under 32 and 33,
// where just the ID tells the two apart. Each row states its own range, so a new row should do the
// same: the default range passed for this set is NaN.
const Row cptRows[] = {
    {0, u"Penetration length", u"d", kNumber, 2, 0, 0, 0, 50, N, -1, cBlack},
    {1, u"Point resistance", u"qc", kNumber, 6, 0, 0, 0, 50, N, -1, cRed},
    {2, u"Sleeve friction resistance", u"fs", kNumber, 6, 0, 0, 0, 0.5, N, -1, cGreen},
    {3, u"Pore pressure behind cone", u"u2", kNumber, 6, 0, 0, -0.5, 2, N, 4, cBlue},
    {4, u"Pore pressure on cone", u"u1", kNumber, 6, 0, 0, -0.5, 2, N, -1, cBlue},
    {5, u"Pore pressure behind sleeve", u"u3", kNumber, 6, 0, 0, -0.5, 2, N, -1, cBlue},
    {6, u"Inclination", u"Incl.", kNumber, 11, 0, 0, 0, 40, N, 1, cFuchsia},
    {7, u"Inclination X", u"TAX", kNumber, 11, 0, 0, 0, 40, N, -1, cFuchsia},
    {8, u"Inclination Y", u"TAY", kNumber, 11, 0, 0, 0, 40, N, -1, cFuchsia},
    {9, u"Temperature", u"Temp", kNumber, 10, 0, 0, -5, 25, N, -1, cMaroon},
    {10, u"Electric conductivity", u"EC", kNumber, 12, 0, 0, 0, 1, N, 2, cBlack},
    {11, u"Fuel Fluorescence Detector 1", u"FFD1", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {12, u"Time", u"t", kNumber, 14, 0, 0, 0, 1, N, -1, cBlack},
    {13, u"Speed of penetration", u"v", kNumber, 8, 2, 0, 0.01, 0.03, N, -1, cBlack},
    {14, u"Fuel Fluorescence Detector 2", u"FFD2", kNumber, 18, 0, 0, 0, 1, N, -1, cBlack},
    {15, u"Friction ratio = ft/qt*100%", u"Rf", kNumber, 20, 0, 0, 0, 10, N, -1, cBlack},
    {16, u"Dissipated pore pressure", u"Uo", kNumber, 6, 0, 0, -0.5, 2, N, -1, cBlack},
    {17, u"Corrected point resistance", u"qt", kNumber, 6, 0, 0, 0, 50, N, -1, cBlack},
    {18, u"Corrected local friction", u"ft", kNumber, 6, 0, 0, 0, 0.5, N, -1, cBlack},
    {19, u"Total overburden stress", u"σVo", kNumber, 6, 0, 0, 0, 5, N, -1, cBlack},
    {20, u"Effective total overburden stress", u"σ'Vo", kNumber, 6, 0, 0, 0, 5, N, -1, cBlack},
    {21, u"qt-sigmaVo", u"qt-σVo", kNumber, 6, 0, 0, 0, 50, N, -1, cBlack},
    {22, u"Normalized cone resistance", u"Qt", kNumber, 18, 0, 0, 0, 1000, N, -1, cBlack},
    {23, u"Normalized friction ratio", u"Fr", kNumber, 20, 0, 0, 0, 10, N, -1, cBlack},
    {24, u"Pore pressure parameter", u"Bq", kNumber, 18, 0, 0, -0.6, 1.4, N, 4, cBlack},
    {25, u"Friction ratio = fs/qc*100%", u"Rf(qc)", kNumber, 20, 0, 0, 0, 10, N, -1, cBlack},
    {26, u"Hydrostatic pressure", u"Uh", kNumber, 6, 0, 0, -0.5, 2, N, -1, cBlack},
    {27, u"Friction ratio (NEN5140)", u"Rfd", kNumber, 20, 0, 0, 0, 10, N, -1, cBlack},
    {30, u"Classification result", u"soil", kNumber, 1, 0, 0, 0, 15, N, 0, cBlack},
    {31, u"Relative density", u"ID", kNumber, 20, 0, 0, 0, 100, N, -1, cBlack},
    {32, u"Lateral earth pressure", u"Ko", kNumber, 18, 0, 0, 0, 5, N, -1, cBlack},
    {33, u"Lateral earth pressure", u"Ko", kNumber, 18, 0, 0, 0, 5, N, -1, cBlack},
    {34, u"Undrained shear strength", u"Su(qc)", kNumber, 6, 0, 0, 0, 10, N, -1, cBlack},
    {35, u"Constrained modulus", u"Mo", kNumber, 6, 0, 0, 0, 10, N, 2, cBlack},
    {36, u"Relative density", u"ID", kNumber, 20, 0, 0, 0, 100, N, -1, cBlack},
    {37, u"Constrained modulus", u"M", kNumber, 6, 0, 0, 0, 10, N, 2, cBlack},
    {38, u"SPT Energy Ratio N60", u"N60", kNumber, 1, 0, 0, 0, 100, N, 2, cBlack},
    {39, u"Effective friction angle", u"Φ'", kNumber, 11, 0, 0, 0, 50, N, 2, cBlack},
    {40, u"Undrained shear strength", u"Su(qt,WL)", kNumber, 6, 0, 0, 0, 10, N, -1, cBlack},
    {41, u"OCR based on qt", u"OCR(qt)", kNumber, 18, 0, 0, 0, 5, N, 2, cBlack},
    {42, u"OCR based on WL", u"OCR(WL)", kNumber, 18, 0, 0, 0, 5, N, 2, cBlack},
    {43, u"OCR based on PPD", u"OCR(PPD)", kNumber, 18, 0, 0, 0, 5, N, 2, cBlack},
    {44, u"Preconsolidation press. (WL)", u"σ'c(WL)", kNumber, 6, 0, 0, 0, 5, N, -1, cBlack},
    {45, u"Preconsolidation press. (PPD)", u"σ'c(PPD)", kNumber, 6, 0, 0, 0, 5, N, -1, cBlack},
    {46, u"Deformation module Es", u"Es (qc)", kNumber, 6, 0, 0, 0, 10, N, 2, cBlack},
    {47, u"Relative density", u"ID", kNumber, 18, 0, 0, 0, 100, N, 1, cBlack},
    {48, u"Coefficient of Permeability min", u"Log(k-min)", kNumber, 8, 1, 0, 0, 1, N, -1, cBlack},
    {49, u"Coefficient of Permeability max", u"Log(k-max)", kNumber, 8, 1, 0, 0, 1, N, -1, cBlack},
    {50, u"Soil behaviour type index", u"Ic", kNumber, 1, 0, 0, 0, 4, N, -1, cBlack},
    {51, u"Young’s  modulus", u"Eo", kNumber, 6, 0, 0, 0, 30, N, -1, cBlack},
    {52, u"Initial shear modulus", u"Go", kNumber, 6, 0, 0, 0, 30, N, -1, cBlack},
    {54, u"SPT blow count", u"N", kNumber, 1, 0, 0, 0, 10, N, 0, cBlack},
    {55, u"DPT Blow count", u"N", kNumber, 1, 0, 0, 0, 50, N, 0, cBlack},
    {56, u"S wave velocity", u"Vs", kNumber, 8, 0, 0, 0, 500, N, 2, cBlack},
    {57, u"P wave velocity", u"Vp", kNumber, 8, 0, 0, 0, 1000, N, 2, cBlack},
    {58, u"Stress normalized cone tip resistance", u"qt1", kNumber, 6, 0, 0, 0, 50, N, 2, cBlack},
    {59, u"Length", u"L", kNumber, 2, 0, 0, 0, 50, N, 2, cBlack},
    {60, u"Depth", u"D", kNumber, 2, 0, 0, 0, 50, N, 2, cBlack},
    {61, u"Nk cone factor", u"Nk", kNumber, 18, 0, 0, 0, 20, N, 2, cBlack},
    {62, u"WL Liquid limit", u"Wl", kNumber, 18, 0, 0, 0, 100, N, 2, cBlack},
    {63, u"k coefficient (OCR)", u"k", kNumber, 18, 0, 0, 0, 10, N, 2, cBlack},
    {64, u"Unit weight", u"γ", kNumber, 7, 0, 0, 0, 25, N, 2, cBlack},
    {65, u"Unit weight", u"γ", kNumber, 7, 0, 0, 0, 25, N, 2, cBlack},
    {66, u"Total friction", u"TF", kNumber, 5, 0, 0, 0, 200, N, 2, cBlack},
    {67, u"Excess Pore Pressure", u"Δu2", kNumber, 6, 0, 0, 0, 2, N, -1, cBlack},
    {68, u"Force (Beg)", u"F", kNumber, 5, 0, 0, 0, 200, N, 2, cBlack},
    {69, u"Pore pressure over the tip", u"", kNumber, 6, 0, 0, 0, 5, N, -1, cBlack},
    {74, u"Magnetic field strength X", u"Bx", kNumber, 19, 3, 0, 0, 0, N, -1, cBlack},
    {75, u"Magnetic field strength Y", u"By", kNumber, 19, 3, 0, 0, 0, N, -1, cBlack},
    {76, u"Magnetic field strength Z", u"Bz", kNumber, 19, 3, 0, 0, 0, N, -1, cBlack},
    {77, u"Total magnetic field strength", u"Btot", kNumber, 19, 3, 0, 0, 0, N, -1, cBlack},
    {78, u"Magnetic inclination", u"Magn_inc", kNumber, 11, 0, 0, 0, 90, N, 2, cBlack},
    {80, u"Magnetic declination", u"Magn_dec", kNumber, 11, 0, 0, 0, 90, N, 2, cBlack},
    {81, u"Normalized cone parameter to evaluate soil liquefaction", u"Qtn", kNumber, 18, 0, 0, 0, 90, N, 2, cBlack},
    {82, u"Dimesionless cone resistance (qc/pa)", u"qc/pa", kNumber, 18, 0, 0, 0, 1000, N, 2, cBlack},
    {100, u"Correction factor Kc", u"Kc", kNumber, 18, 0, 0, 0, 100, N, 2, cBlack},
    {101, u"Equivalent clean sand value (Qtn,cs) for silty sands", u"Qtn,cs", kNumber, 18, 0, 0, 0, 100, N, 2, cBlack},
    {102, u"Estimated in-situ state parameter in sandy soils", u"Ψ", kNumber, 18, 0, 0, 0, 100, N, 2, cBlack},
    {103, u"Estimated friction angle in sandy soils", u"Φ", kNumber, 11, 0, 0, 0, 100, N, 2, cBlack},
    {104, u"Effective friction angle in sands", u"Φ'", kNumber, 11, 0, 0, 0, 100, N, 2, cBlack},
    {105, u"Drained Young’s Modulus for Young Uncemented Silica Sands", u"Eyd", kNumber, 6, 0, 0, 0, 30, N, -1, cBlack},
    {106, u"Predkosc eval 28", u"Vs", kNumber, 8, 0, 0, 0, 300, N, 2, cBlack},
    {107, u"Predkosc eval 29", u"Vs", kNumber, 8, 0, 0, 0, 300, N, 2, cBlack},
    {108, u"Predkosc eval 30", u"Vs", kNumber, 8, 0, 0, 0, 300, N, 2, cBlack},
    {109, u"Predkosc eval 31", u"Vs", kNumber, 8, 0, 0, 0, 300, N, 2, cBlack},
    {110, u"Total unit weight", u"γT", kNumber, 7, 0, 0, 0, 30, N, 2, cBlack},
    {111, u"Unit weight", u"γDRY", kNumber, 7, 0, 0, 0, 30, N, 2, cBlack},
    {112, u"Fi prim", u"Φ'", kNumber, 11, 0, 0, 0, 30, N, 1, cBlack},
    {113, u"ID", u"ID", kNumber, 20, 0, 0, 0, 90, N, 1, cBlack},
    {116, u"Liquidity index", u"IL", kNumber, 18, 0, 0, 0, 1, N, 4, cBlack},
};
// clang-format on

TPropertyType propertyType(RowKind kind)
{
  // kNumber has no case of its own and falls to the default. A kind added to RowKind without a
  // case here would therefore become a number without any error.
  switch (kind) {
  case kText:
    return lptText;
  case kList:
    return lptDictionary;
  case kListArray:
    return lptDictionaryArray;
  default:
    return lptNumber;
  }
}

TDBDataTypes layerKinds(unsigned mask)
{
  // Starts from an empty set and adds one data kind for each bit found. For example vL|vS, which
  // is 3, gives layers and samples, while other bits are ignored. A mask of 0 would give an empty
  // set, valid for nothing, so CreateDefault handles 0 itself before calling this.
  TDBDataTypes kinds;
  if (mask & vL)
    kinds.Include(dtLayers);
  if (mask & vS)
    kinds.Include(dtSamples);
  if (mask & vE)
    kinds.Include(dtExternals);
  return kinds;
}

// The display unit at a position of a group; the definition holds the unit, never the position.
const TUnitDefinition *unitAt(int group, int position)
{
  // An unknown group gives a null unit instead of a crash. The test is needed because the position
  // can be looked up only through an existing group.
  const TUnitGroup *unitGroup = UnitGroup(group);
  return unitGroup ? unitGroup->GetUnitDefinition(position) : nullptr;
}

// A number row of a set: explicit range or the set's default range, explicit decimals or the set's.
TPropertyDefinition *addNumber(TPropertyDefinitions &list, const Row &row, const TDBDataTypes &validFor,
                               double defaultMin, double defaultMax, int defaultPrecision)
{
  // One test covers both ends of the range, so a row has to give min and max together or neither.
  // A minimum of 0 counts as given. Traced for the layer set: "Consistency index" keeps its -100
  // to 100 with 1 decimal, while "Top" has neither and takes 0 to 100 with 2 decimals.
  const bool ranged = !std::isnan(row.min);
  // The new definition is returned so that the caller can go on setting it up, as
  // CreateCPTParameters does with the colours. An open step stays NaN, because there is no default
  // for it, unlike the range and the decimals.
  return list.AddItem(row.id, QString::fromUtf16(row.name), QString::fromUtf16(row.shortcut), lptNumber, true,
                      validFor, UnitGroup(row.group), unitAt(row.group, row.position),
                      ranged ? row.min : defaultMin, ranged ? row.max : defaultMax, row.step,
                      row.precision >= 0 ? row.precision : defaultPrecision);
}

} // namespace

// Adds layerRows in table order, for layers, samples and externals. It does not empty the set
// first. Number rows and the rest take separate paths because units, range and decimals are
// meaningful for numbers alone.
void TPropertyDefinitions::CreateDefault()
{
  // Must be set before the loop, since rows without data kinds of their own take this value.
  m_propertiesFor = {dtLayers, dtSamples, dtExternals};
  for (const Row &row : layerRows) {
    // "Relative density value" has 0 here and so is valid for layers, samples and externals; "Top"
    // has vL and is valid for layers alone.
    const TDBDataTypes validFor = row.validFor ? layerKinds(row.validFor) : m_propertiesFor;
    // The last three arguments are this set's defaults: range 0 to 100 and 2 decimals. Text and
    // list rows get null units, NaN for range and step, and 0 decimals, so code that reads a
    // definition must check its type before using those values.
    if (row.kind == kNumber)
      addNumber(*this, row, validFor, 0, 100, 2);
    else
      AddItem(row.id, QString::fromUtf16(row.name), QString::fromUtf16(row.shortcut), propertyType(row.kind),
              true, validFor, nullptr, nullptr, N, N, N, 0);
  }
}

// Adds cptRows as number properties and gives each its display settings at once. Unlike the layer
// set, the rows carry colours that are used, and the whole set is valid for a single data kind.
void TPropertyDefinitions::CreateCPTParameters()
{
  // Each Create method overwrites this field, and the sets share IDs such as 1. One object should
  // therefore hold one set; a second Create call on it would mix properties whose IDs collide.
  m_propertiesFor = {dtCPT};
  for (const Row &row : cptRows) {
    // The NaN range is a placeholder that the present rows never reach, since they all give a
    // minimum. The 3 is in use: "Point resistance" has -1 and gets 3 decimals, while "Pore
    // pressure behind cone" keeps its own 4.
    TPropertyDefinition *definition = addNumber(*this, row, m_propertiesFor, N, N, 3);
    // The row's colour fills both colour arguments, so the two always agree; for "Point
    // resistance" both are 255. The remaining arguments are the same for the whole set.
    definition->SetDisplaySettings(6, row.color, 1, false, row.color, 0.2, true);
  }
}

// Adds the four DPT properties from a table of its own. The row type differs from Row because here
// the symbol and its filling vary by property, whereas range, step and data kind are the same for
// each row and are written once in the loop.
void TPropertyDefinitions::CreateDPTParameters()
{
  // Filled by position like Row, so the field order must match the table below.
  struct DPTRow {
    int id;
    const char16_t *name;
    const char16_t *shortcut;
    int group;
    int position;
    // Always explicit: the value goes straight to AddItem, and the -1 marker of Row is not
    // understood here.
    int precision;
    int symbol;
    TColor color;
    // Passed as the fourth argument of SetDisplaySettings. "Torque" is the one row that sets it,
    // together with a different symbol number.
    bool filled;
  };
  static const DPTRow rows[] = {
      {1, u"Blows per distance", u"N", 18, 0, 0, 6, cRed, false},
      {2, u"Measurements", u"N", 18, 0, 0, 6, cBlue, false},
      {3, u"Torque", u"T", 15, 0, 2, 0, cGreen, true},
      {4, u"Relative density value", u"ID", 20, 0, 2, 6, cMaroon, false},
  };
  m_propertiesFor = {dtDPT};
  for (const DPTRow &row : rows) {
    // Traced for "Torque": group 15 at position 0, range 0 to 100, no step, 2 decimals. A property
    // that needs another range would need new fields in DPTRow, because the limits are fixed here.
    TPropertyDefinition *definition = AddItem(
        row.id, QString::fromUtf16(row.name), QString::fromUtf16(row.shortcut), lptNumber, true,
        m_propertiesFor, UnitGroup(row.group), unitAt(row.group, row.position), 0, 100, N, row.precision);
    // As in the CPT set, one colour serves for both colour arguments, but symbol and filling come
    // from the row.
    definition->SetDisplaySettings(row.symbol, row.color, 1, row.filled, row.color, 0.1, true);
  }
}

// Adds the sieve analysis properties in three parts: percent, weight and grain size are built one
// by one because they need their own shortcuts and display settings, then come the characteristic
// diameters, and last three coefficients. The add helper serves the last two parts.
void TPropertyDefinitions::CreateSieveParameters()
{
  m_propertiesFor = {dtSieveAnalysis};
  // Short form for properties whose name is also their shortcut. It leaves the display settings
  // alone, so these properties keep whatever AddItem gives them. The step is always left open.
  auto add = [this](int id, const QString &name, int group, int position, double min, double max,
                    int precision) {
    return AddItem(id, name, name, lptNumber, true, m_propertiesFor, UnitGroup(group),
                   unitAt(group, position), min, max, N, precision);
  };
  auto percent = AddItem(1, QStringLiteral("Percent"), QStringLiteral("P"), lptNumber, true, m_propertiesFor,
                         UnitGroup(20), unitAt(20, 0), 0, 100, N, 0);
  // The current filling is read back and passed in again, so this call changes the other settings
  // while keeping that one.
  percent->SetDisplaySettings(6, cBlack, 1, percent->SymbolFilled(), cBlack, 0.1, true);
  auto weight = AddItem(2, QStringLiteral("Weight"), QStringLiteral("W"), lptNumber, true, m_propertiesFor,
                        UnitGroup(23), unitAt(23, 1), 0, 1000, N, 0);
  // Keeps the filling in the same way as for "Percent" above.
  weight->SetDisplaySettings(6, cBlack, 1, weight->SymbolFilled(), cBlack, 0.1, true);
  // The lower limit is 0.001 and not 0 because this property is marked logarithmic below, and 0
  // has no logarithm. The range 0.001 to 100 spans five decades. Lowering the limit to 0 would
  // break the use of a logarithmic scale.
  auto grain = AddItem(3, QStringLiteral("Grain size"), QStringLiteral("G"), lptNumber, true, m_propertiesFor,
                       UnitGroup(2), unitAt(2, 2), 0.001, 100, N, 0);
  grain->SetDisplaySettings(0, cBlack, 2, true, cRed, 0.2, true);
  // Set on the returned definition, as AddItem is given no argument for it. Among the built-in
  // sets this is the one property marked so.
  grain->Logarithmic = true;
  // The position in this array determines the property ID, so entries must not be inserted,
  // removed or reordered. An added diameter needs an ID of its own outside this sequence.
  static const char16_t *const diameters[] = {u"D10", u"D15", u"D20", u"D30", u"D40", u"D50",
                                              u"D60", u"D70", u"D80", u"D85", u"D90"};
  // IDs run from 10 to 20 and do not follow the number in the name: "D10" is 10, "D15" is 11,
  // "D50" is 15 and "D90" is 20. The 11 must equal the array's length. A twelfth entry would get
  // 21, which the next call already uses for "Cc".
  for (int i = 0; i < 11; ++i)
    add(10 + i, QString::fromUtf16(diameters[i]), 2, 2, 0, 100, 3);
  // The coefficients continue at 21, right after the last diameter. The two ratios share a range
  // of 0 to 10 but differ in decimals, 2 for "Cc" and 3 for "Cu".
  add(21, QStringLiteral("Cc"), 18, 0, 0, 10, 2);
  add(22, QStringLiteral("Cu"), 18, 0, 0, 10, 3);
  // Unlike the two before it, this one uses group 20, the same as "Percent", with a range of 0 to
  // 100 and no decimals.
  add(23, QStringLiteral("I"), 20, 0, 0, 100, 0);
}

// Adds the vane test properties from a local table. Its rows carry an upper limit and a direction,
// which the other sets do not specify; the lower limit, step and data kind are common to the set.
void TPropertyDefinitions::CreateVaneParameters()
{
  // Initialised by position; direction comes last and has to be given in each row, as its value is
  // assigned to the definition unconditionally.
  struct VaneRow {
    int id;
    const char16_t *name;
    const char16_t *shortcut;
    int group;
    int position;
    // Upper end of the range. The lower end is 0 for the whole set, so a property with negative
    // values would need a further field.
    double max;
    // Used as given, like the decimals in DPTRow; there is no default to fall back on.
    int precision;
    TParameterDirection direction;
  };
  static const VaneRow rows[] = {
      {1, u"Torque", u"T", 15, 0, 100, 1, poHorizontal},
      {2, u"Rod friction", u"RF", 15, 0, 10, 1, poVertical},
      {3, u"Angular velocity", u"ω", 22, 0, 1, 2, poHorizontal},
      {4, u"Shear strength", u"τ", 6, 1, 200, 1, poVertical},
      {5, u"Sensitivity", u"St", 18, 0, 20, 2, poVertical},
  };
  m_propertiesFor = {dtVane};
  // The direction is assigned through the pointer AddItem returns, with no null check, so AddItem
  // must deliver a definition for each row. Traced for "Shear strength": group 6 at position 1,
  // range 0 to 200, 1 decimal, then Direction becomes poVertical.
  for (const VaneRow &row : rows)
    AddItem(row.id, QString::fromUtf16(row.name), QString::fromUtf16(row.shortcut), lptNumber, true,
            m_propertiesFor, UnitGroup(row.group), unitAt(row.group, row.position), 0, row.max, N,
            row.precision)
        ->Direction = row.direction;
}
