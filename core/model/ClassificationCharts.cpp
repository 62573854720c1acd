// Constants of the built-in classification methods: identifiers, chart channels, axis ranges and
// scales, the frame of the plotting area in each chart picture, and the soils of every chart.
#include "Classification.h"

#include "EnumTexts.h"

namespace
{

// Integers 0 to 255, the range QColor takes; the tables stay plain data and addSoils() builds the
// colours from them.
struct Rgb {
  int r, g, b;
};

// One table row. The rows below are positional initialisers, so moving or inserting a field shifts
// the meaning of each of them. Texts are UTF-16 literals, which QString::fromUtf16() copies as
// they are; kSoils29 has a dash outside ASCII in a name.
struct SoilRow {
  int number;
  const char16_t *name;
  const char16_t *shortcut;
  TSoilTypeValue type;
  double unitWeight;
  Rgb color;
  const char16_t *picture;
  int oldCode;
};

// Soil 0 of every chart: the zone outside the chart.
const SoilRow kUnknownSoil = {0, u"Unknown", u"", stUnknown, 19.0, {255, 255, 255}, u"Cross1.bmp", 0};

// Soil numbers in a chart table must run from 1 to its row count without gaps, because addSoils()
// hands that count to AttachChart() as the number of zones and the lookup answers with those
// numbers. Here zone 9 of 12 is Sand with unit weight 19.5.
const SoilRow kSoils20[] = {
    {1, u"Sensitive fine grained", u"", stFine, 17.5, {255, 221, 187}, u"Clay3.bmp", 71},
    {2, u"Organic material", u"", stTransitive, 12.5, {121, 152, 90}, u"Peat5.bmp", 1},
    {3, u"Clay", u"", stFine, 17.5, {108, 191, 198}, u"Clay2.bmp", 51},
    {4, u"Silty clay to clay", u"", stFine, 18.0, {169, 187, 214}, u"ClaySilty2.bmp", 55},
    {5, u"Clayey silt to silty clay", u"", stFine, 18.0, {193, 208, 225}, u"ClaySilty1.bmp", 56},
    {6, u"Sandy silt to clayey silt", u"", stTransitive, 18.0, {184, 205, 207}, u"SandSiltyClayey2.bmp", 57},
    {7, u"Silty sand to sandy silt", u"", stTransitive, 18.5, {197, 218, 199}, u"SandSilty1.bmp", 58},
    {8, u"Sand to silty sand", u"", stTransitive, 19.0, {224, 248, 143}, u"SandSilty1.bmp", 59},
    {9, u"Sand", u"", stCoarse, 19.5, {255, 255, 0}, u"SandPG.bmp", 31},
    {10, u"Gravelly sand to sand", u"", stCoarse, 20.0, {239, 230, 105}, u"GravelSandy1.bmp", 35},
    {11, u"Very stiff fine grained", u"", stCoarse, 20.5, {192, 192, 192}, u"Clay4.bmp", 70},
    {12, u"Sand to clayey sand", u"", stTransitive, 19.0, {201, 203, 122}, u"SandstoneInterbedded.bmp", 61},
};
// A zone number has a meaning only together with its method: Gravelly sand to sand is 7 here and
// 10 in kSoils20.
const SoilRow kSoils21[] = {
    {1, u"Sensitive fine grained", u"", stTransitive, 17.5, {222, 221, 203}, u"Clay3.bmp", 71},
    {2, u"Organic soils-peats", u"", stTransitive, 12.5, {111, 168, 140}, u"Peat5.bmp", 1},
    {3, u"Clays; clay to silty clay", u"", stFine, 17.5, {125, 154, 189}, u"ClaySilty2.bmp", 56},
    {4, u"Clayey silt to silty clay", u"", stFine, 18.0, {113, 188, 217}, u"ClaySilty1.bmp", 55},
    {5, u"Silty sand to sandy silt", u"", stTransitive, 18.0, {166, 225, 202}, u"SandSilty2.bmp", 58},
    {6, u"Clean sands to silty sands", u"", stCoarse, 19.0, {255, 255, 0}, u"SandPG.bmp", 31},
    {7, u"Gravelly sand to sand", u"", stCoarse, 20.0, {220, 204, 95}, u"GravelSandy1.bmp", 35},
    {8, u"Very stiff sand to clayey sand", u"", stTransitive, 19.0, {205, 214, 148}, u"ClaySandy1.bmp", 61},
    {9, u"Very stiff fine grained", u"", stFine, 19.0, {192, 192, 192}, u"Clay4.bmp", 70},
};
// Numbers and unit weights equal those of rows 1 to 10 in kSoils20, but soil types are set for
// each chart separately: zone 8 is coarse here and transitive there.
const SoilRow kSoils22[] = {
    {1, u"Sensitive fine grained", u"", stFine, 17.5, {205, 214, 158}, u"Clay3.bmp", 71},
    {2, u"Organic material", u"", stTransitive, 12.5, {153, 190, 116}, u"Peat5.bmp", 1},
    {3, u"Clay", u"", stFine, 17.5, {126, 192, 211}, u"Clay2.bmp", 51},
    {4, u"Silty clay to clay", u"", stFine, 18.0, {169, 214, 231}, u"ClaySilty2.bmp", 55},
    {5, u"Clayey silt to silty clay", u"", stFine, 18.0, {145, 221, 214}, u"ClaySilty1.bmp", 56},
    {6, u"Sandy silt to clayey silt", u"", stFine, 18.0, {134, 227, 200}, u"SandSiltyClayey2.bmp", 57},
    {7, u"Silty sand to sandy silt", u"", stFine, 18.5, {181, 215, 102}, u"SandSilty1.bmp", 58},
    {8, u"Sand to silty sand", u"", stCoarse, 19.0, {213, 208, 128}, u"SandSilty2.bmp", 59},
    {9, u"Sand", u"", stCoarse, 19.5, {255, 255, 0}, u"SandPG.bmp", 31},
    {10, u"Gravelly sand to sand", u"", stCoarse, 20.0, {247, 228, 9}, u"GravelSandy1.bmp", 35},
};
// Seven zones with the unit weights of the first seven in kSoils21. Zones 8 and 9 do not exist
// here, so the chart gets 7 as its zone count and the bitmap indices standing for later zones stay
// undecoded.
const SoilRow kSoils23[] = {
    {1, u"Sensitive, fine grained", u"", stFine, 17.5, {163, 252, 252}, u"Clay3.bmp", 71},
    {2, u"Organic soils-peats", u"", stTransitive, 12.5, {62, 201, 54}, u"Peat5.bmp", 1},
    {3, u"Clays; clay to silty clay", u"", stFine, 17.5, {123, 177, 204}, u"ClaySilty2.bmp", 56},
    {4, u"Clayey silt to silty clay", u"", stFine, 18.0, {159, 216, 225}, u"ClaySilty1.bmp", 55},
    {5, u"Silty sand to sandy silt", u"", stTransitive, 18.0, {185, 210, 106}, u"SandSilty2.bmp", 58},
    {6, u"Clean sands to silty sands", u"", stCoarse, 19.0, {255, 255, 0}, u"SandPG.bmp", 31},
    {7, u"Gravelly sand to sand", u"", stCoarse, 20.0, {238, 227, 17}, u"GravelSandy1.bmp", 35},
};
// Numbers start at gravel and end at clay, while kSoils20 has clay at 3 and sand at 9. Whatever
// needs the kind of soil has to use SoilType, not compare zone numbers.
const SoilRow kSoils24[] = {
    {1, u"Gravel", u"", stCoarse, 19.5, {228, 221, 71}, u"GravelSandy1.bmp", 37},
    {2, u"Sand", u"", stCoarse, 19.5, {255, 255, 0}, u"SandPG.bmp", 31},
    {3, u"Silty sand", u"", stCoarse, 19.5, {223, 228, 163}, u"SandSilty2.bmp", 58},
    {4, u"Sandy silt", u"", stFine, 19.5, {225, 239, 171}, u"SandSilty1.bmp", 57},
    {5, u"Clayey silt to silty clay", u"", stFine, 18.0, {135, 211, 187}, u"ClaySilty5.bmp", 56},
    {6, u"Clay", u"", stFine, 17.5, {119, 243, 253}, u"Clay2.bmp", 54},
};
const SoilRow kSoils25[] = {
    {1, u"Sensitive fine grained", u"", stFine, 17.5, {187, 241, 253}, u"Clay3.bmp", 71},
    {2, u"Organic material", u"", stTransitive, 12.5, {45, 204, 97}, u"Peat5.bmp", 1},
    {3, u"Clay", u"", stFine, 17.5, {40, 238, 249}, u"Clay2.bmp", 51},
    {4, u"Silty clay to clay", u"", stFine, 18.0, {96, 240, 225}, u"ClaySilty2.bmp", 52},
    {5, u"Clayey silt to clay", u"", stTransitive, 18.0, {46, 233, 176}, u"ClaySilty1.bmp", 21},
    {6, u"Silty sand to silty clay", u"", stTransitive, 18.0, {134, 242, 199}, u"SandSiltyClayey4.bmp", 22},
    {7, u"Sand to silty sand", u"", stTransitive, 18.5, {205, 226, 54}, u"SandSilty1.bmp", 27},
    {8, u"Sand", u"", stTransitive, 19.5, {255, 255, 0}, u"SandPG.bmp", 28},
    {9, u"Gravel", u"", stCoarse, 19.5, {250, 231, 95}, u"Gravel4.bmp", 37},
    {10, u"Sand mixtures", u"", stCoarse, 20.0, {226, 218, 65}, u"GravelSandy1.bmp", 33},
    {11, u"Stiff fine grained", u"", stFine, 20.5, {192, 192, 192}, u"Clay4.bmp", 70},
};
// The longest table: 14 rows and soil 0 make 15 soils, within the 26 slots of TCiezaryGruntu. Old
// codes repeat, 48 standing for both 7 and 8, so a soil cannot be found by its old code.
const SoilRow kSoils26[] = {
    {1, u"Coarse grained SAND", u"", stCoarse, 18.0, {244, 221, 85}, u"SandGravely2.bmp", 35},
    {2, u"SAND", u"", stCoarse, 20.0, {255, 255, 0}, u"SandPG.bmp", 31},
    {3, u"Silty SAND", u"", stTransitive, 19.5, {248, 250, 146}, u"SandSilty3.bmp", 57},
    {4, u"Very silty SAND", u"", stFine, 19.0, {217, 248, 124}, u"SandSilty1.bmp", 57},
    {5, u"Sandy CLAY", u"", stTransitive, 18.0, {211, 227, 100}, u"ClaySandy1.bmp", 61},
    {6, u"Clay, Silt & Sand MIXTURES", u"", stFine, 18.0, {179, 199, 135}, u"SandSiltyClayey4.bmp", 62},
    {7, u"Insensitive, inorganic HARD CLAY", u"", stFine, 18.0, {90, 199, 235}, u"Clay4.bmp", 48},
    {8, u"Insensitive, inorganic VERY STIFF CLAY", u"", stFine, 18.0, {159, 231, 236}, u"Clay4.bmp", 48},
    {9, u"Insensitive, inorganic STIFF CLAY", u"", stFine, 17.5, {196, 237, 242}, u"Clay1.bmp", 49},
    {10, u"Insensitive, inorganic FIRM CLAY", u"", stFine, 17.5, {184, 250, 247}, u"Clay2.bmp", 49},
    {11, u"Insensitive, inorganic SOFT CLAY", u"", stFine, 17.5, {192, 254, 231}, u"clay1.bmp", 51},
    {12, u"Insensitive, inorganic VERY SOFT CLAY", u"", stFine, 17.5, {122, 250, 199}, u"Clay3.bmp", 51},
    {13, u"ORGANIC CLAY", u"", stFine, 15.0, {35, 228, 200}, u"ClayOrganic2.bmp", 53},
    {14, u"PEAT", u"", stFine, 12.5, {107, 185, 74}, u"Peat5.bmp", 55},
};
// Zones 2 and 3 share one colour and differ in their picture file, so colour alone does not tell
// the soils of a chart apart.
const SoilRow kSoils27[] = {
    {1, u"Hard stiff soil (OC)", u"", stFine, 20.5, {255, 128, 0}, u"SandstoneInterbedded.bmp", 35},
    {2, u"Dense SAND", u"", stTransitive, 20.0, {255, 255, 0}, u"SandGravely2.bmp", 31},
    {3, u"Loose SAND", u"", stCoarse, 19.5, {255, 255, 0}, u"SandPG.bmp", 31},
    {4, u"Stiff CLAY, SILT", u"", stFine, 18.0, {210, 211, 190}, u"ClaySilty2.bmp", 55},
    {5, u"Fine SILT, medium CLAY", u"", stFine, 18.0, {185, 199, 135}, u"ClaySilty1.bmp", 55},
    {6, u"Soft CLAY", u"", stFine, 17.5, {174, 221, 216}, u"Clay2.bmp", 51},
    {7, u"Very soft CLAY", u"", stFine, 17.5, {139, 169, 186}, u"Clay3.bmp", 51},
};
// Rows here carry shortcuts; they reach the soils only because the constructor passes
// withShortcuts as true.
const SoilRow kSoils28[] = {
    {1, u"Clay-like - Contractive - Sensitive", u"CCS", stFine, 20.0, {180, 247, 252}, u"Clay3.bmp", 71},
    {2, u"Clay-like - Contractive", u"CC", stFine, 17.5, {155, 249, 235}, u"Clay2.bmp", 51},
    {3, u"Clay-like - Dilative", u"CD", stFine, 20.5, {198, 223, 242}, u"Clay4.bmp", 55},
    {4, u"Transitional - Contractive", u"TC", stTransitive, 18.0, {119, 238, 220}, u"Silt1.bmp", 56},
    {5, u"Transitional - Dilative", u"TD", stTransitive, 18.5, {168, 222, 56}, u"Silt1.bmp", 57},
    {6, u"Sand-like - Contractive", u"SC", stCoarse, 19.5, {255, 255, 0}, u"SandPG.bmp", 59},
    {7, u"Sand-like - Dilative", u"SD", stCoarse, 20.0, {231, 236, 19}, u"Sand1.bmp", 31},
};
const SoilRow kSoils29[] = {
    {1, u"Sensitive fine grained", u"", stFine, 17.5, {222, 221, 203}, u"Clay3.bmp", 71},
    {2, u"Clay – organic soil", u"", stTransitive, 12.5, {111, 168, 140}, u"Peat5.bmp", 1},
    {3, u"Clays, clay to silty clay", u"", stFine, 17.5, {125, 154, 189}, u"ClaySilty.bmp", 56},
    {4,
     u"Silt mixtures; clayey silt to silty clay",
     u"",
     stFine,
     18.0,
     {113, 188, 217},
     u"ClaySilty1.bmp",
     55},
    {5,
     u"Sand mixtures; silty sand to sandy silt",
     u"",
     stFine,
     18.0,
     {166, 225, 202},
     u"SandSilty1.bmp",
     58},
    {6, u"Sands; clean sands to silty sands", u"", stCoarse, 19.0, {255, 255, 0}, u"SandPG.bmp", 31},
    {7, u"Dense sand to gravelly sand", u"", stCoarse, 20.0, {220, 204, 95}, u"SandGravely2.bmp", 35},
    {8,
     u"Stiff sand to clayey sand",
     u"",
     stTransitive,
     19.0,
     {205, 214, 148},
     u"SandstoneInterbedded.bmp",
     61},
    {9, u"Stiff fine grained", u"", stTransitive, 19.0, {192, 192, 192}, u"Clay4.bmp", 70},
};

// Needs SetupChart() to have run: AttachChart() reads the channels and the resource name from the
// method, and a soil's display code is made from the class ID, class 20 with soil 3 giving 2003. N
// is deduced from the array, so a table that grows changes the zone count by itself.
template <size_t N>
void addSoils(TClassification &method, const SoilRow (&rows)[N], bool withShortcuts = false)
{
  // Soil 0 goes first and so gets list position 0, which the shortcut step below relies on. It is
  // also what GetSoilForValues() answers for a missing value, so that number has a soil too.
  std::vector<const SoilRow *> all{&kUnknownSoil};
  for (const SoilRow &row : rows)
    all.push_back(&row);
  for (const SoilRow *row : all)
    method.SetSoilParameters(row->number, QString::fromUtf16(row->name), row->unitWeight, row->oldCode,
                             QColor(row->color.r, row->color.g, row->color.b),
                             QString::fromUtf16(row->picture), {}, row->type);
  // N leaves out soil 0, so the bitmap's zones are 1 to N. An EResNotFound thrown here ends the
  // constructor of the method.
  method.AttachChart(int(N));
  if (!withShortcuts)
    return;
  // Get() takes a list position, GetSoilByNumber() a soil number; soil 0 has no row in the table
  // and gets its shortcut here.
  method.Soils().Get(0)->Shortcut = QStringLiteral("U");
  for (const SoilRow &row : rows)
    method.Soils().GetSoilByNumber(row.number)->Shortcut = QString::fromUtf16(row.shortcut);
}

} // namespace

// The vertical axis comes before the horizontal one in each pair of arguments, while
// GetSoilForValues() and GetGraphPoint() take the horizontal value first. Swapped channels or
// ranges still compile, since the types are equal, but would place readings on the wrong axis.
void TClassification::SetupChart(int classID, int number, const QString &name, const QString &resourceName,
                                 int vertCh, int horizCh, QPoint orgPoint, QPoint offset, QPoint endPoint,
                                 double vertMin, double vertMax, TAxisScale vertScale, double horizMin,
                                 double horizMax, TAxisScale horizScale)
{
  FClassID = classID;
  FClassName = name;
  FResourceName = resourceName;
  FNumber = number;
  FVertCh = vertCh;
  FHorizCh = horizCh;
  SetOffset(offset);
  SetEndPoint(endPoint);
  SetOrgPoint(orgPoint);
  FVertRangeMin = vertMin;
  FVertRangeMax = vertMax;
  FVertAxis = vertScale;
  FHorizRangeMin = horizMin;
  FHorizRangeMax = horizMax;
  FHorizAxis = horizScale;
}

TClassificationRobertson86::TClassificationRobertson86()
{
  // Three decades on a logarithmic axis: a vertical value of 1 lies one third of the way from 0.1
  // to 100, and a horizontal value of 4 halfway along the linear 0 to 8.
  SetupChart(20, 1, QStringLiteral("Robertson 1986"), QStringLiteral("ROBERTSON_1986"), 17, 15, {742, 742},
             {92, 29}, {463, 399}, 0.1, 100, axLog, 0, 8, axLin);
  addSoils(*this, kSoils20);
}

TClassificationRobertson90::TClassificationRobertson90()
{
  SetupChart(21, 2, QStringLiteral("Robertson 1990"), QStringLiteral("ROBERTSON_1990"), 22, 23, {756, 756},
             {93, 20}, {472, 398}, 1, 1000, axLog, 0.1, 10, axLog);
  addSoils(*this, kSoils21);
}

TClassificationRobertson86b::TClassificationRobertson86b()
{
  // The horizontal range starts below zero, which rules out a logarithmic scale; 0 lies 0.2 / 1.6,
  // one eighth, from its lower end.
  SetupChart(22, 3, QStringLiteral("Robertson 1986 (b)"), QStringLiteral("ROBERTSON_1986b"), 17, 24,
             {739, 740}, {102, 24}, {472, 394}, 0.1, 100, axLog, -0.2, 1.4, axLin);
  addSoils(*this, kSoils22);
}

TClassificationRobertson90b::TClassificationRobertson90b()
{
  SetupChart(23, 4, QStringLiteral("Robertson 1990 (b)"), QStringLiteral("ROBERTSON_1990B"), 22, 24,
             {756, 756}, {106, 13}, {485, 392}, 1, 1000, axLog, -0.6, 1.4, axLin);
  addSoils(*this, kSoils23);
}

TClassificationRavelin::TClassificationRavelin()
{
  // Only this method reads channel 25, so CheckParameters() can refuse a test here that other
  // methods accept.
  SetupChart(24, 5, QStringLiteral("RAVELIN"), QStringLiteral("RAVELIN"), 1, 25, {1012, 752}, {99, 31},
             {606, 407}, 0.1, 100, axLog, 0, 10, axLin);
  addSoils(*this, kSoils24);
}

TClassificationPNB04452::TClassificationPNB04452()
{
  SetupChart(25, 6, QStringLiteral("PN-B-04452"), QStringLiteral("PN_B_04452"), 17, 15, {1213, 667}, {79, 66},
             {686, 400}, 0.1, 50, axLog, 0, 11, axLin);
  addSoils(*this, kSoils25);
}

TClassificationMeigh1987::TClassificationMeigh1987()
{
  // The vertical range begins at 0.2, not 0.1: a reading of 0.15 is inside the Robertson 1986
  // chart but outside this one, where ClassificationVerifyRange decides what happens to it.
  SetupChart(26, 7, QStringLiteral("Meigh 1987"), QStringLiteral("MEIGH_1987"), 1, 15, {743, 658}, {99, 22},
             {468, 351}, 0.2, 100, axLog, 0, 8, axLin);
  addSoils(*this, kSoils26);
}

TClassificationSenneset1989::TClassificationSenneset1989()
{
  // The vertical axis is linear because its range starts at 0, which has no logarithm.
  SetupChart(27, 8, QStringLiteral("Senneset 1989"), QStringLiteral("SENNESET_1989"), 17, 24, {756, 661},
             {87, 24}, {429, 355}, 0, 20, axLin, -0.6, 1.4, axLin);
  addSoils(*this, kSoils27);
}

TClassificationRobertson2016::TClassificationRobertson2016()
{
  // Channels, scales and ranges equal those of Robertson 1990, so the same reading lands on the
  // same axis values; the resource name selects a different bitmap and with it different zones.
  SetupChart(28, 9, QStringLiteral("Robertson 2016"), QStringLiteral("ROBERTSON_2016"), 22, 23, {755, 756},
             {108, 23}, {486, 402}, 1, 1000, axLog, 0.1, 10, axLog);
  addSoils(*this, kSoils28, true);
}

TClassificationRobertson2010::TClassificationRobertson2010()
{
  SetupChart(29, 10, QStringLiteral("Robertson 2010"), QStringLiteral("ROBERTSON_2010"), 82, 15, {717, 756},
             {130, 36}, {572, 503}, 1, 1000, axLog, 0.1, 10, axLog);
  addSoils(*this, kSoils29);
}

TClassificationBrevand::TClassificationBrevand()
{
  // Channels of -1 make CheckParameters() false, and since addSoils() is not called no chart is
  // pending, so Graph() stays null and the zero ranges go unused.
  SetupChart(49, 99, QStringLiteral("Brevand hole"), QStringLiteral("Brevand"), -1, -1, {0, 0}, {0, 0},
             {0, 0}, 0, 0, axLin, 0, 0, axLin);
}
