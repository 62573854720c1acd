/*
 * Saves transition-zone settings to XML and reads them back, and checks how colours become text.
 * The settings tests save an object into a fresh document and load it into another object from a
 * reparsed copy, so the values have to survive as text, or load from a hand-made element. The last
 * test calls the two colour converters directly, with no XML between them.
 */
#include "TransitionZones.h"
#include "XmlRoundTrip.h"

#include "DisplaySettings.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

TEST(TransitionZones, CalculationSettingsRoundTripAndKeepWhatIsAbsent)
{
  // The three integers differ from each other, so two swapped attributes would show, and 0.125 is
  // exact in binary.
  TTransitionZonesSettings saved;
  saved.CalculationRange = 9;
  saved.Channel = 17;
  saved.PassCount = 3;
  saved.CriticalLevel = 0.125;
  xml::Document doc;
  saved.SaveToXML(doc.createRoot("TransitionZonesCalcSettings"));
  auto back = reparse(doc);

  TTransitionZonesSettings loaded;
  loaded.LoadFromXML(back->root());
  EXPECT_EQ(loaded.CalculationRange, 9);
  EXPECT_EQ(loaded.Channel, 17);
  EXPECT_EQ(loaded.PassCount, 3);
  EXPECT_DOUBLE_EQ(loaded.CriticalLevel, 0.125);

  // One attribute is removed and one changed. The missing CriticalLevel has to leave the preset
  // 0.3 alone, while Channel is still read, as 2.
  back->root()->removeAttributes(u"CriticalLevel");
  back->root()->setAttribute("Channel", "2");
  TTransitionZonesSettings partial;
  partial.CriticalLevel = 0.3;
  partial.LoadFromXML(back->root());
  EXPECT_DOUBLE_EQ(partial.CriticalLevel, 0.3);
  EXPECT_EQ(partial.Channel, 2);

  TTransitionZonesSettings copy;
  copy.Assign(&loaded);
  EXPECT_EQ(copy.Channel, 17);
  // Assigning null has to leave the earlier copy as it was.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Channel, 17);
}

TEST(TransitionZones, GraphSettingsWriteTheFillColourAsColourText)
{
  TTransitionZonesGraphSettings settings;
  xml::Document doc;
  settings.SaveToXML(doc.createRoot("TransitionZonesGraphicsSettings"));
  // The constructor's default 13750737 is 0xD1D1D1, padded to eight hex digits after the dollar
  // sign.
  EXPECT_EQ(doc.root()->attribute(u"FillColor"), "$00D1D1D1");
  EXPECT_EQ(doc.root()->attribute(u"LineAlignment"), "1");
  ASSERT_NE(doc.root()->findChild(u"Line"), nullptr);

  auto back = reparse(doc);
  TTransitionZonesGraphSettings loaded;
  // Replaces the default, so that a load that did nothing could not pass.
  loaded.FillColor = 0;
  loaded.LoadFromXML(back->root());
  EXPECT_EQ(loaded.FillColor, 13750737);
}

TEST(TransitionZones, GraphSettingsRoundTripNamedColoursAndEveryField)
{
  TTransitionZonesGraphSettings saved;
  saved.FillColor = clRed;
  saved.Line = TLineSettings(clNavy, false, psDash, 1.5);
  saved.LinePosition = taCenter;
  saved.DisplayOnGraph = false;
  saved.DisplayOnSoilBar = false;
  xml::Document doc;
  saved.SaveToXML(doc.createRoot("Zones"));
  EXPECT_EQ(doc.root()->attribute(u"FillColor"), "clRed");

  auto back = reparse(doc);
  TTransitionZonesGraphSettings loaded;
  loaded.LoadFromXML(back->root());
  EXPECT_EQ(loaded.FillColor, clRed);
  EXPECT_EQ(loaded.Line.Color(), clNavy);
  EXPECT_FALSE(loaded.Line.Visible());
  EXPECT_EQ(loaded.Line.Style(), psDash);
  EXPECT_DOUBLE_EQ(loaded.Line.Width(), 1.5);
  EXPECT_EQ(loaded.LinePosition, taCenter);
  EXPECT_FALSE(loaded.DisplayOnGraph);
  EXPECT_FALSE(loaded.DisplayOnSoilBar);
}

TEST(TransitionZones, UnreadableFillColourKeepsTheCurrentOne)
{
  xml::Document doc;
  // Neither a known colour name nor a number, so the load keeps the constructor's 0xD1D1D1.
  doc.createRoot("Zones")->setAttribute("FillColor", "light grey");
  TTransitionZonesGraphSettings loaded;
  loaded.LoadFromXML(doc.root());
  EXPECT_EQ(loaded.FillColor, 13750737);
}

TEST(ColorText, NamesHexAndNumbers)
{
  struct Case {
    TColor color;
    const char *text;
  };
  // These pairs hold in both directions. A colour with a name is written by name, others as hex
  // with red in the lowest byte: red 255 and green 102 give 000066FF.
  const Case written[] = {
      {clBlack, "clBlack"},
      {clRed, "clRed"},
      {clFuchsia, "clFuchsia"},
      {clWhite, "clWhite"},
      {RGBColor(255, 102, 0), "$000066FF"},
      {13750737, "$00D1D1D1"},
      {clNone, "clNone"},
      {TColor(0xFF00000F), "clBtnFace"},
      {TColor(0xFF0000FF), "$FF0000FF"},
  };
  for (const Case &c : written) {
    EXPECT_EQ(ColorToString(c.color), QString::fromLatin1(c.text));
    // No case uses 12345, so an output left untouched would show.
    TColor back = 12345;
    EXPECT_TRUE(StringToColor(QString::fromLatin1(c.text), back)) << c.text;
    EXPECT_EQ(back, c.color) << c.text;
  }

  // Forms accepted on reading but not written: a name in other case, decimal numbers and
  // lower-case hex. As a signed 32-bit number 0xFF00000F is -16777201.
  const Case read[] = {{clRed, "CLRED"}, {255, "255"}, {-16777201, "-16777201"}, {0xD1D1D1, "$d1d1d1"}};
  for (const Case &c : read) {
    TColor back = 12345;
    EXPECT_TRUE(StringToColor(QString::fromLatin1(c.text), back)) << c.text;
    EXPECT_EQ(back, c.color) << c.text;
  }

  // Empty text, a prefix without digits, an unknown name, a number wider than 32 bits and a
  // trailing letter all have to fail and leave the output alone.
  for (const char *bad : {"", "$", "red", "$1FFFFFFFFF", "12x"}) {
    TColor back = 12345;
    EXPECT_FALSE(StringToColor(QString::fromLatin1(bad), back)) << bad;
    EXPECT_EQ(back, 12345);
  }
}
