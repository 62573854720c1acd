/*
 * Pins down the numbers and texts that enum values are converted to and from, how a font is kept
 * in XML attributes, and how paper dimensions follow the orientation. The conversions are checked
 * in both directions, including values and texts that match nothing: a number out of range gives
 * an empty string, while an unknown text gives a fixed fallback value. Fonts go through a real
 * save and parse, and a partial element shows which properties loading leaves alone.
 */
#include "EnumTexts.h"
#include "FontElement.h"
#include "PaperSize.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

TEST(EnumTexts, FileFormatNumbersAreTheStoredOnes)
{
  // Samples across the range are enough to catch a format inserted or removed between them, which
  // would shift the later numbers. The count is one more than the last value, 24.
  EXPECT_EQ(int(ffNone), 0);
  EXPECT_EQ(int(ffCPD), 1);
  EXPECT_EQ(int(ffCSV), 12);
  EXPECT_EQ(int(ffTekla), 17);
  EXPECT_EQ(int(ffBroXML), 22);
  EXPECT_EQ(int(ffGouda), 24);
  EXPECT_EQ(CPTFileFormatCount, 25);
}

TEST(EnumTexts, EveryValueHasItsText)
{
  EXPECT_EQ(EvalCalculationModeToString(evcmUseSoilTypesIfNumbersIsEmpty),
            QStringLiteral("soil types if numbers are not set"));
  EXPECT_EQ(SoilTypeValueToString(stTransitive), QStringLiteral("Transitive"));
  EXPECT_EQ(SoilTypeValueToString(stGravel, true), QStringLiteral("G"));
  EXPECT_EQ(MeanCalculationMethodToString(mvNotSet), QStringLiteral("Not set"));
  EXPECT_EQ(MeanCalculationMethodToString(mvMeanEC7Minus),
            QString::fromUtf8("Value acc. Eurocode 7 (μ-1.645*σ)"));
  EXPECT_EQ(MeanCalculationMethodToString(mvDuncanPlus),
            QString::fromUtf8("Value acc. Duncan (μ+1.645*σ, σ=⅙(Xmax-Xmin))"));
  EXPECT_EQ(MeanCalculationMethodToString(mvCILPlus),
            QString::fromUtf8("Confidence Interval Limits (μ+A*s)"));
  EXPECT_EQ(PointStyleToString(psArrow), QStringLiteral("Arrow"));
  EXPECT_EQ(PointStyleToString(psDiagCross), QStringLiteral("Diagonal cross"));
  // Out of range: no text rather than a neighbour's.
  EXPECT_EQ(PointStyleToString(TPointStyle(16)), QString());
  EXPECT_EQ(MeanCalculationMethodToString(TMeanCalculationMethod(-1)), QString());
}

TEST(EnumTexts, ReverseConversionsIgnoreCaseAndFallBack)
{
  EXPECT_EQ(StringToSoilTypeValue(u"f"), stFine);
  EXPECT_EQ(StringToSoilTypeValue(u"G"), stGravel);
  EXPECT_EQ(StringToSoilTypeValue(u"X"), stUnknown);
  EXPECT_EQ(StringToSoilTypeValue(u""), stUnknown);
  EXPECT_EQ(StringToSoilTypeValue(u"Fine"), stUnknown); // only the short names read back
  EXPECT_EQ(StringToPointStyle(u"donut"), psDonut);
  EXPECT_EQ(StringToPointStyle(u"DOWN TRIANGLE"), psDownTriangle);
  // No point style has this text, so the circle is the fallback. In the loop below, a style whose
  // text failed to read back would therefore turn into a circle.
  EXPECT_EQ(StringToPointStyle(u"Square"), psCircle);
  for (int i = psRectangle; i <= psArrow; ++i)
    EXPECT_EQ(StringToPointStyle(PointStyleToString(TPointStyle(i))), TPointStyle(i));
}

TEST(EnumTexts, FillSoilTypeListAppendsShortNamesWithValues)
{
  // The entry already present shows that filling appends: 1 + 6 = 7, with the new ones at 1 to 6.
  std::vector<std::pair<QString, TSoilTypeValue>> list{{QStringLiteral("keep"), stUnknown}};
  FillSoilTypeList(&list);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[1], std::make_pair(QStringLiteral("U"), stUnknown));
  EXPECT_EQ(list[6], std::make_pair(QStringLiteral("G"), stGravel));
  FillSoilTypeList(nullptr);
}

TEST(FontElement, RoundTripsThroughTheElement)
{
  const TFont original(QStringLiteral("Times New Roman"), 6, 0x008000, true, false, true);
  xml::Document doc;
  auto *e = doc.createRoot(QStringLiteral("VaneDescriptionFont"));
  SaveFontToXML(e, &original);
  // True is written as -1, not 1. The colour is written in decimal, 0x008000 being 32768.
  EXPECT_EQ(e->attribute(u"Bold"), QStringLiteral("-1"));
  EXPECT_EQ(e->attribute(u"Italic"), QStringLiteral("0"));
  EXPECT_EQ(e->attribute(u"Color"), QStringLiteral("32768"));

  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TFont loaded;
  LoadFontFromXML(reread.root(), &loaded);
  EXPECT_EQ(loaded, original);
  EXPECT_EQ(loaded.ToQColor(), QColor(0, 0x80, 0));
}

TEST(FontElement, PresentStyleAttributesSetTheStyleAndAbsentOnesKeepValues)
{
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(R"(<F bold="0" ITALIC="True" size="9"/>)"));
  // The font starts bold, so bold="0" has to switch it off actively. The attribute names differ in
  // case and the flags come as both a number and a word.
  TFont font(QStringLiteral("Tahoma"), 8, 255, true);
  LoadFontFromXML(doc.root(), &font);
  EXPECT_FALSE(font.Bold); // a style switched off stays off
  EXPECT_TRUE(font.Italic);
  EXPECT_FALSE(font.Underline);
  EXPECT_EQ(font.Size, 9);
  EXPECT_EQ(font.Name, QStringLiteral("Tahoma"));
  EXPECT_EQ(font.Color, 255);
  LoadFontFromXML(nullptr, &font);
  SaveFontToXML(doc.root(), nullptr);
  // Saving a null font wrote nothing: these are the three attributes parsed above.
  EXPECT_EQ(doc.root()->attributes().size(), 3u);
}

TEST(PaperSize, LandscapeSwapsAndUnknownOrientationGivesA4)
{
  TPrinterPaper a4(9, QStringLiteral("A4"), 3, 297, 210);
  EXPECT_EQ(a4.Orientation, poPortrait);
  EXPECT_DOUBLE_EQ(a4.Height(), 297);
  EXPECT_DOUBLE_EQ(a4.Width(), 210);
  a4.Orientation = poLandscape;
  EXPECT_DOUBLE_EQ(a4.Height(), 210);
  EXPECT_DOUBLE_EQ(a4.Width(), 297);
  // Writing stores the value as given, even in landscape.
  a4.SetHeight(420);
  // The 420 went into the stored height, and in landscape Width() is what reads that field.
  EXPECT_DOUBLE_EQ(a4.Width(), 420);
  TPrinterPaper odd(1, QStringLiteral("Letter"), 0, 279.4, 215.9);
  odd.Orientation = TPrinterOrientation(7);
  // Orientation 7 is neither portrait nor landscape, so the paper's own 279.4 x 215.9 is ignored
  // in favour of A4.
  EXPECT_DOUBLE_EQ(odd.Height(), 297);
  EXPECT_DOUBLE_EQ(odd.Width(), 210);
}
