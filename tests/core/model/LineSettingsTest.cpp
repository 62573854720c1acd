/*
 * Checks the settings behind graph drawing: line colour, visibility, style and width, horizontal
 * and vertical marker lines, and a layout of five windows with three series each. Several tests
 * write an object to XML, read it into another one and compare, then feed it missing or
 * out-of-range input. Windows and series are counted from 1, horizontal lines from 0.
 */
#include "LineSettings.h"
#include "GraphWindows.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

TEST(LineSettings, ChangedTracksRealDifferencesOnly)
{
  TLineSettings line(0, true, psSolid, 0.2);
  EXPECT_FALSE(line.Changed);
  // This shorter constructor gives no pen style; the unchanged mark shows that it matches a solid
  // line.
  const TLineSettings same(0, true, 0.2);
  line.Assign(&same);
  EXPECT_FALSE(line.Changed);

  // Each entry differs from the base line in one property only, so a property left out of the
  // comparison would fail its own case. The last shows that a width difference of 0.0000001 still
  // counts.
  const TLineSettings setters[] = {
      TLineSettings(1, true, psSolid, 0.2),
      TLineSettings(0, false, psSolid, 0.2),
      TLineSettings(0, true, psDash, 0.2),
      TLineSettings(0, true, psSolid, 0.2000001),
  };
  for (const TLineSettings &other : setters) {
    // A new line for each case makes sure the mark comes from this assignment and not from an
    // earlier one.
    TLineSettings l(0, true, psSolid, 0.2);
    l.Assign(&other);
    EXPECT_TRUE(l.Changed);
    EXPECT_EQ(l.Color(), other.Color());
    EXPECT_EQ(l.Visible(), other.Visible());
    EXPECT_EQ(l.Style(), other.Style());
    EXPECT_EQ(l.Width(), other.Width());
  }
  line.Assign(nullptr);
  EXPECT_FALSE(line.Changed);
}

TEST(LineSettings, XmlFormRoundTripsAndRejectsUnknownPenStyles)
{
  const TLineSettings line(0x00FF8000, false, psDashDotDot, 1.25);
  xml::Document doc;
  xml::Element *e = doc.createRoot(QStringLiteral("Line"));
  ASSERT_TRUE(line.SaveToXML(e));
  // The number and the order of the attributes are part of the file form, with visibility first
  // and style last.
  ASSERT_EQ(e->attributes().size(), 4u);
  EXPECT_EQ(e->attributes()[0].name(), QStringLiteral("LineVisible"));
  EXPECT_EQ(e->attributes()[0].value(), QStringLiteral("0"));
  EXPECT_EQ(e->attributes()[3].name(), QStringLiteral("LineStyle"));

  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TLineSettings back;
  ASSERT_TRUE(back.LoadFromXML(reread.root()));
  // The values differ from those of a new line, yet loading is not an edit and leaves the mark
  // clear.
  EXPECT_FALSE(back.Changed);
  EXPECT_EQ(back.Color(), line.Color());
  EXPECT_EQ(back.Visible(), false);
  EXPECT_EQ(back.Style(), psDashDotDot);
  EXPECT_EQ(back.Width(), 1.25);

  // This input must leave the style read before untouched. The next one, 8, is still accepted and
  // reads as psAlternate.
  ASSERT_TRUE(reread.loadFromData(R"(<Line linestyle="9"/>)"));
  back.LoadFromXML(reread.root());
  EXPECT_EQ(back.Style(), psDashDotDot);
  ASSERT_TRUE(reread.loadFromData(R"(<Line LineStyle="8"/>)"));
  back.LoadFromXML(reread.root());
  EXPECT_EQ(back.Style(), psAlternate);
  EXPECT_FALSE(back.SaveToXML(nullptr));
  EXPECT_FALSE(back.LoadFromXML(nullptr));
}

TEST(HorizontalLines, AddNewReusesALineAtTheSameDepth)
{
  TLiniePoziome lines;
  TLiniaPozioma *first = lines.AddNew(2.5);
  // Depths are compared with a tolerance: 1e-13 apart returns the existing line, while 3.0 finds
  // nothing until it is added.
  EXPECT_EQ(lines.AddNew(2.5 + 1e-13), first);
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_EQ(first->Line.Width(), 0.1);
  EXPECT_EQ(lines.GetByDepth(3.0), nullptr);
  lines.AddNew(3.0)->Added = true;
  EXPECT_EQ(lines.Count(), 2);

  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("Lines"));
  lines.SaveToXML(root);
  ASSERT_EQ(root->children(u"HorizontalLine").size(), 2u);
  EXPECT_NE(root->child(0)->findChild(u"Line"), nullptr);

  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TLiniePoziome back;
  // This line must be gone after loading, since the file replaces the list instead of adding to
  // it.
  back.AddNew(99);
  ASSERT_TRUE(back.LoadFromXML(reread.root()));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Get(0)->Value, 2.5);
  EXPECT_FALSE(back.Get(0)->Added);
  EXPECT_EQ(back.Get(1)->Value, 3.0);
  EXPECT_TRUE(back.Get(1)->Added);
  EXPECT_EQ(back.Get(2), nullptr);
}

TEST(VerticalLines, XmlFormCountsAndIndexesItsValues)
{
  TLiniePionowe lines;
  lines.Values = {0.5, 1.5, 2.5};
  xml::Document doc;
  xml::Element *e = doc.createRoot(QStringLiteral("Vertical_lines"));
  lines.SaveToXML(e);
  EXPECT_EQ(e->attribute(u"ValuesCount"), QStringLiteral("3"));
  // The attribute name is spelled this way in the file, so writer and reader have to keep it to
  // understand each other.
  EXPECT_EQ(e->attribute(u"VericalLineValue0"), QStringLiteral("0.5"));
  EXPECT_EQ(e->attribute(u"VericalLineValue2"), QStringLiteral("2.5"));
  EXPECT_FALSE(e->hasAttribute(u"VericalLineValue3"));

  // The count decides the size and missing values read as 0. Value 0 is absent here, so 7.5 keeps
  // its place at index 1.
  ASSERT_TRUE(doc.loadFromData(R"(<V ValuesCount="2" VericalLineValue1="7.5"/>)"));
  TLiniePionowe back;
  back.LoadFromXML(doc.root());
  EXPECT_EQ(back.Values, (std::vector<double>{0, 7.5}));

  // Absent or negative counts mean no lines; an absurd count does not allocate for it.
  for (const char *text :
       {R"(<V VericalLineValue0="1"/>)", R"(<V ValuesCount="-4"/>)", R"(<V ValuesCount="2000000000"/>)"}) {
    ASSERT_TRUE(doc.loadFromData(text));
    back.LoadFromXML(doc.root());
    // The same object is loaded again each time, so the two values from before must be dropped
    // too, not only new ones refused.
    EXPECT_LE(back.Values.size(), 1u) << text;
  }

  TLiniePionowe copy;
  copy.Assign(&lines);
  EXPECT_EQ(copy.Values, lines.Values);
}

TEST(GraphWindows, LayoutHasFiveWindowsOfThreeSeries)
{
  TGraphWindowsList list(trDutchStd);
  // Valid window numbers run from 1 to 5; 0 and 6 give null instead of a neighbour. Series follow
  // the same rule with 1 to 3.
  EXPECT_EQ(list.Get(0), nullptr);
  EXPECT_EQ(list.Get(6), nullptr);
  TGraphWindow *w = list.Get(5);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetSeries(0), nullptr);
  EXPECT_EQ(w->GetSeries(4), nullptr);
  EXPECT_EQ(w->GetSeries(1)->Axis, gaTop);
  EXPECT_EQ(w->GetSeries(2)->Axis, gaBottom);
  EXPECT_EQ(w->GetSeries(3)->Axis, gaTop);
  // -1 means that no parameter has been chosen for the series yet.
  EXPECT_EQ(w->GetSeries(2)->ParameterID, -1);
  EXPECT_EQ(w->WidthMode, wsAutosize);
  EXPECT_EQ(w->GetAxisSettings(gaTop), &w->TopAxis());
  EXPECT_EQ(w->GetAxisSettings(gaBottom), &w->BottomAxis());
  // Only the top and bottom axis have settings, and any caller passing another number has to
  // expect null.
  EXPECT_EQ(w->GetAxisSettings(2), nullptr);

  w->Width = 30;
  w->WidthMode = wsPrecent;
  w->GetSeries(2)->ParameterID = 3;
  w->GetSeries(2)->TestType = ttCPT;
  w->BottomAxis().Logarithmic = true;
  TGraphWindowsList copy;
  // The copy starts with the default style and layout, so the checks show that the style, the
  // window sizes, the series and the axis settings all come across.
  copy.Assign(&list);
  EXPECT_EQ(copy.GraphStyle, trDutchStd);
  EXPECT_EQ(copy.Get(5)->Width, 30);
  EXPECT_EQ(copy.Get(5)->WidthMode, wsPrecent);
  EXPECT_EQ(copy.Get(5)->GetSeries(2)->ParameterID, 3);
  EXPECT_TRUE(copy.Get(5)->BottomAxis().Logarithmic);
}

TEST(GraphWindows, SeriesAndAxesKeepTheirAttributes)
{
  TGraphSeriesSettings series(gaBottom);
  series.TestType = ttDMTTest;
  series.ParameterID = 10004;
  series.DisplayMode = csMeanInLayers;
  TAxisSetting axis;
  axis.TestType = ttCPT;
  axis.ParameterID = 1;
  axis.Inverted = true;

  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("W"));
  series.SaveToXML(root->addChild(QStringLiteral("S")));
  axis.SaveToXML(root->addChild(QStringLiteral("A")));
  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));

  // Starts on the opposite axis to the saved series, so an axis taken from the file would show up
  // at once.
  TGraphSeriesSettings seriesBack(gaTop);
  ASSERT_TRUE(seriesBack.LoadFromML(reread.root()->findChild(u"S")));
  EXPECT_EQ(seriesBack.Axis, gaTop); // the axis belongs to the series' place, not the file
  EXPECT_EQ(seriesBack.TestType, ttDMTTest);
  EXPECT_EQ(seriesBack.ParameterID, 10004);
  EXPECT_EQ(seriesBack.DisplayMode, csMeanInLayers);

  TAxisSetting axisBack;
  ASSERT_TRUE(axisBack.LoadFromXML(reread.root()->findChild(u"A")));
  EXPECT_EQ(axisBack.TestType, ttCPT);
  EXPECT_EQ(axisBack.ParameterID, 1);
  EXPECT_TRUE(axisBack.Inverted);
  EXPECT_FALSE(axisBack.Logarithmic);
  EXPECT_FALSE(axisBack.LoadFromXML(nullptr));
}
