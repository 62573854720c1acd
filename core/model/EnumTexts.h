#pragma once
// Shared enumerations of the test model with the fixed texts shown in lists and stored in settings,
// and the numbers of the test file kinds.
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

enum TEvalCalculationMode {
  evcmUnknown,
  evcmUseSoilNumbers,
  evcmUseSoilTypes,
  evcmUseSoilTypesIfNumbersIsEmpty,
};

enum TSoilTypeValue { stUnknown, stFine, stCoarse, stTransitive, stOrganic, stGravel };

enum TMeanCalculationMethod {
  mvNotSet,
  mvMean,
  mvMeanSchneiderMinus,
  mvMeanPN81Minus,
  mvMeanEC7Minus,
  mvMeanSchneiderPlus,
  mvMeanPN81Plus,
  mvMeanEC7Plus,
  mvFirstQuarter,
  mvFourthQuarter,
  mvMiMinusS,
  mvMiPlusS,
  mvStdDev,
  mvPopDev,
  mvVariablity,
  mvDuncanMinus,
  mvDuncanPlus,
  mvCILMinus,
  mvCILPlus,
};

enum TPointStyle {
  psRectangle,
  psCircle,
  psTriangle,
  psDownTriangle,
  psCross,
  psDiagCross,
  psStar,
  psDiamond,
  psSmallDot,
  psNothing,
  psLeftTriangle,
  psRightTriangle,
  psHexagon,
  psVisual,
  psDonut,
  psArrow,
};

// The kind of a test file; the numbers are stored and used throughout as format numbers.
enum TCPTFileFormat {
  ffNone = 0,
  ffCPD = 1,
  ffGEF1_0_0 = 2,
  ffAgs = 3,
  ffGeotech1 = 4,
  ffGME = 5,
  ffNL1 = 6,
  ffNL2 = 7,
  ffGeoPoint = 8,
  ffHogentogler = 9,
  ffEnvi94 = 10,
  ffDatem = 11,
  ffCSV = 12,
  ffGrontmij = 13,
  ffSE2 = 14,
  ffSLP = 15,
  ffPagani = 16,
  ffTekla = 17,
  ffCORBAR = 18,
  ffMechanicalCPT = 19,
  ffGeotekRU = 20,
  ffVRTrack = 21,
  ffBroXML = 22,
  ffDMTTest = 23,
  ffGouda = 24,
};
constexpr int CPTFileFormatCount = 25;

// Texts of the values; a value outside its enumeration gives the empty text.
QString EvalCalculationModeToString(TEvalCalculationMode value);
QString SoilTypeValueToString(TSoilTypeValue value, bool shortForm = false);
QString MeanCalculationMethodToString(TMeanCalculationMethod value);
QString PointStyleToString(TPointStyle value);

// Reverse conversions, ignoring case.
TSoilTypeValue StringToSoilTypeValue(QStringView text); // short names; other text: stUnknown
TPointStyle StringToPointStyle(QStringView text);       // long names; other text: psCircle

// The six short soil-type names in value order, each with its value; nothing for a null list.
void FillSoilTypeList(std::vector<std::pair<QString, TSoilTypeValue>> *list);
