/*
 * Translates enumeration values to fixed texts and some of them back, using one constant table per
 * enumeration. The numeric value is the position in the table, so textAt needs just a bounds check
 * and indexOf a linear search whose result is cast back to the enumeration. The order of each
 * table must therefore follow the enumerators in the header; a text inserted in only one place
 * shifts the later ones.
 */
#include "EnumTexts.h"

#include <array>
#include <iterator>

namespace
{

constexpr std::array<const char16_t *, 4> evalModeTexts{u"unknown", u"soil numbers", u"soil types",
                                                        u"soil types if numbers are not set"};
constexpr std::array<const char16_t *, 6> soilTypeTexts{u"Unknown",    u"Fine",    u"Coarse",
                                                        u"Transitive", u"Organic", u"Gravel"};
constexpr std::array<const char16_t *, 6> soilTypeShortTexts{u"U", u"F", u"C", u"T", u"O", u"G"};
// Value 4, mvMeanEC7Minus, picks the fifth text, the Eurocode 7 one with the minus sign. The Greek
// letters are written as escapes, so they don't depend on the encoding of the source.
constexpr std::array<const char16_t *, 19> meanMethodTexts{
    u"Not set",
    u"Mean value \u03BC",
    u"Value acc. Schneider (\u03BC-s/2)",
    u"Value acc. PN-81/B-03020 (\u03BC-\u03C3)",
    u"Value acc. Eurocode 7 (\u03BC-1.645*\u03C3)",
    u"Value acc. Schneider (\u03BC+s/2)",
    u"Value acc. PN-81/B-03020 (\u03BC+\u03C3)",
    u"Value acc. Eurocode 7 (\u03BC+1.645*\u03C3)",
    u"First quarter ((\u03BC+min)/2)",
    u"Fourth quarter ((\u03BC+max)/2)",
    u"Mean minus deviation (\u03BC-s)",
    u"Mean plus deviation (\u03BC+s)",
    u"Standard deviation s",
    u"Population deviation \u03C3",
    u"Coefficient of variation V",
    u"Value acc. Duncan (\u03BC-1.645*\u03C3, \u03C3=\u2159(Xmax-Xmin))",
    u"Value acc. Duncan (\u03BC+1.645*\u03C3, \u03C3=\u2159(Xmax-Xmin))",
    u"Confidence Interval Limits (\u03BC-A*s)",
    u"Confidence Interval Limits (\u03BC+A*s)",
};
// StringToPointStyle searches these texts, so a reworded entry no longer matches a text stored
// earlier, which then reads as psCircle.
constexpr std::array<const char16_t *, 16> pointStyleTexts{
    u"Rectangle", u"Circle",  u"Triangle",  u"Down triangle", u"Cross",         u"Diagonal cross",
    u"Star",      u"Diamond", u"Small dot", u"Nothing",       u"Left triangle", u"Right triangle",
    u"Hexagon",   u"Visual",  u"Donut",     u"Arrow"};

template <std::size_t N> QString textAt(const std::array<const char16_t *, N> &texts, int index)
{
  if (index < 0 || index >= int(N))
    return {};
  return QString::fromUtf16(texts[std::size_t(index)]);
}

template <std::size_t N> int indexOf(const std::array<const char16_t *, N> &texts, QStringView text)
{
  // The whole text must match, apart from case; the first hit wins.
  for (std::size_t i = 0; i < N; ++i)
    if (text.compare(QStringView(texts[i]), Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

} // namespace

QString EvalCalculationModeToString(TEvalCalculationMode value)
{
  return textAt(evalModeTexts, int(value));
}

QString SoilTypeValueToString(TSoilTypeValue value, bool shortForm)
{
  // Both tables need the same length, otherwise their types differ and this conditional doesn't
  // compile.
  return textAt(shortForm ? soilTypeShortTexts : soilTypeTexts, int(value));
}

QString MeanCalculationMethodToString(TMeanCalculationMethod value)
{
  return textAt(meanMethodTexts, int(value));
}

QString PointStyleToString(TPointStyle value)
{
  return textAt(pointStyleTexts, int(value));
}

TSoilTypeValue StringToSoilTypeValue(QStringView text)
{
  // "U" is not a name that reads back: unknown is whatever is not one of the five soil letters.
  const int index = indexOf(soilTypeShortTexts, text);
  // "g" is found at 5 and gives stGravel; 0 for "U" and -1 for no match both end as stUnknown.
  return index > 0 ? TSoilTypeValue(index) : stUnknown;
}

TPointStyle StringToPointStyle(QStringView text)
{
  const int index = indexOf(pointStyleTexts, text);
  // Index 0 counts as a match here, since it is the real style psRectangle.
  return index >= 0 ? TPointStyle(index) : psCircle;
}

void FillSoilTypeList(std::vector<std::pair<QString, TSoilTypeValue>> *list)
{
  if (!list)
    return;
  // Entries are appended, so what the list already holds stays in front.
  for (std::size_t i = 0; i < soilTypeShortTexts.size(); ++i)
    list->emplace_back(QString::fromUtf16(soilTypeShortTexts[i]), TSoilTypeValue(i));
}
