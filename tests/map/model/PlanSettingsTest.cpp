/*
 * Checks how the plan's drawing settings get their values: derived from the extent of the holes,
 * read back from XML, or assigned from another settings object. CalcDefaults is given either a
 * coefficient with a list of holes or the two corners of a box, and from these fills sizes and
 * table objects. SaveToXML and LoadFromXML run as a round trip through an xml::Element, and a
 * document with bad values shows which defaults survive loading. Expected unit IDs are taken from
 * the unit sets of the base fixture.
 */
#include "PlanSettings.h"

#include "CrossHole.h"
#include "MapModelWorld.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <cmath>

namespace
{
class PlanSettingsTest : public MapModelWorld
{
protected:
  // Sets X and Y only, as the extent tested here is the one in plan. The list takes over ownership
  // of the hole.
  static void addHole(TCPTCross_Holes &holes, double x, double y)
  {
    auto hole = std::make_unique<TCPTCross_HoleFile>();
    hole->X = x;
    hole->Y = y;
    holes.Add(std::move(hole));
  }
};
} // namespace

TEST_F(PlanSettingsTest, DefaultSizesFollowTheExtentOfTheHolesAndTheCoefficient)
{
  TCPTCross_Holes holes;
  // The holes span 30 by 40, a diagonal of 50. The hole size is a tenth of that, 5; the offset is
  // a fifth of the size, 1; the text height is a quarter of it, 1.25.
  addHole(holes, 0, 0);
  addHole(holes, 30, 40);
  TEntities_Settings_CrossLine s;
  s.CalcDefaults(1, holes);
  EXPECT_DOUBLE_EQ(s.Settings.Holes.HoleSize, 5);
  EXPECT_DOUBLE_EQ(s.Settings.Holes.HoleEntitiesOffset, 1);
  EXPECT_DOUBLE_EQ(s.Settings.Holes.TextSize, 1.25);
  EXPECT_DOUBLE_EQ(s.TextStyles.Holes->Height, 1.25);
  EXPECT_DOUBLE_EQ(s.TextStyles.CrossLine->Height, 1.25);
  EXPECT_DOUBLE_EQ(s.DimensionStyles.CrossLine->ArrowSize, 1.5);
  EXPECT_DOUBLE_EQ(s.DimensionStyles.SelectionLine->ArrowSize, 1.25);
  EXPECT_EQ(s.DimensionStyles.SelectionLine->Arrows[2], 3);
  // The text style behind the cross line's dimension style is named Selection Line, not Cross
  // Line, so the two names must not be assumed to match.
  EXPECT_EQ(s.DimensionStyles.CrossLine->TextStyle().Name, "Selection Line");
  EXPECT_EQ(s.DimensionStyles.SelectionLine->TextStyle().Font, "times.vcf");

  // A second call starts again from the holes instead of scaling the earlier result: 5 * 1000 =
  // 5000, with offset and text in the same proportions.
  s.CalcDefaults(1000, holes);
  EXPECT_DOUBLE_EQ(s.Settings.Holes.HoleSize, 5000);
  EXPECT_DOUBLE_EQ(s.Settings.Holes.HoleEntitiesOffset, 1000);
  EXPECT_DOUBLE_EQ(s.Settings.Holes.TextSize, 1250);
}

TEST_F(PlanSettingsTest, SmallOrMissingExtentsFallBackToTheirDefaults)
{
  // Each row gives hole positions and the three sizes expected at coefficient 1. A lone hole has
  // no extent and gets size 1, while a list without usable coordinates gets 14.142, a tenth of the
  // diagonal of a 100 by 100 square.
  struct Case {
    const char *what;
    std::vector<std::pair<double, double>> points;
    double size, offset, text;
  } cases[] = {
      {"one hole", {{12, 7}}, 1, 0.2, 0.25},
      {"no holes", {}, 14.142, 2.828, 3.536},
      {"no coordinates", {{NAN, NAN}, {NAN, NAN}}, 14.142, 2.828, 3.536},
      // Rounded to three decimals, a tie going to the even multiple.
      {"tie", {{0, 0}, {0, 10.0025 * 10}}, 10.002, 2, 2.5},
  };
  // In the tie row a tenth of the extent is 10.0025, which rounds to 10.002. The text height comes
  // from that rounded size: 10.002 / 4 = 2.5005 goes to 2.5, whereas the unrounded 10.0025 / 4 =
  // 2.500625 would have given 2.501.
  for (const Case &c : cases) {
    TCPTCross_Holes holes;
    for (auto [x, y] : c.points)
      addHole(holes, x, y);
    TEntities_Settings_CrossLine s;
    s.CalcDefaults(1, holes);
    EXPECT_DOUBLE_EQ(s.Settings.Holes.HoleSize, c.size) << c.what;
    EXPECT_NEAR(s.Settings.Holes.HoleEntitiesOffset, c.offset, 1e-9) << c.what;
    EXPECT_NEAR(s.Settings.Holes.TextSize, c.text, 1e-9) << c.what;
  }
  TEntities_Settings_CrossLine box;
  // Equal corners give a zero diagonal, which is treated like a single hole: size 1, not 0.
  box.CalcDefaults(3, 3, 3, 3);
  EXPECT_DOUBLE_EQ(box.Settings.Holes.HoleSize, 1);
  // Damaged coordinates never give a plan of no size.
  box.CalcDefaults(NAN, 0, 1, INFINITY);
  EXPECT_DOUBLE_EQ(box.Settings.Holes.HoleSize, 1);
}

TEST_F(PlanSettingsTest, DefaultTableObjects)
{
  TEntities_Settings_CrossLine s;
  s.CalcDefaults(0, 0, 10, 10);
  EXPECT_EQ(s.Layers.Holes->Name, "Holes");
  EXPECT_TRUE(s.Layers.Holes->Locked);
  EXPECT_EQ(s.Layers.Holes->SortLevel, 10);
  EXPECT_EQ(s.Layers.SelectionLines->Name, "Selection Lines");
  EXPECT_FALSE(s.Layers.SelectionLines->Locked);
  EXPECT_EQ(s.Layers.SelectionLines->SortLevel, 20);
  EXPECT_EQ(s.TextStyles.Holes->Font, "arial.vcf");
  EXPECT_EQ(s.TextStyles.CrossLine->Font, "times.vcf");
  EXPECT_EQ(s.DimensionStyles.CrossLine->Name, "Cross Line");
  EXPECT_EQ(s.DimensionStyles.SelectionLine->Name, "Selection Line");
  // Compared with the unit set's own main unit, so the test does not depend on that unit's ID.
  EXPECT_EQ(s.Settings.MapUnit, units->unitsDistance.MainUnitID());
  EXPECT_EQ(s.Settings.CurrentUnit, units->unitsDistance.MainUnitID());
}

TEST_F(PlanSettingsTest, SavedSettingsReadBack)
{
  TEntities_Settings_CrossLine s;
  s.CalcDefaults(0, 0, 30, 40);
  // The three entries cover user text, which must be saved, a text on an ordinary information,
  // which must be dropped, and an information without text. posBottom is left alone and has to
  // read back as 0.
  s.Settings.HoleEntities[posTop] = {InfoUserText, QStringLiteral("user's text")};
  s.Settings.HoleEntities[posRight] = {3, QStringLiteral("never written")};
  s.Settings.HoleEntities[posLeft] = {1, QString()};
  s.Settings.CurrentUnit = 5;
  s.Settings.MapFile = QStringLiteral("/maps/site.dxf");
  s.Settings.MapVisible = true;
  s.Settings.MapUnit = 6;
  s.Layers.Holes->Color = 3;

  xml::Element node(QStringLiteral("CrossLine_Settings"));
  s.SaveToXML(&node, false);
  const xml::Element *infos = FindChildElem(FindChildElem(&node, u"Settings"), u"Infos");
  EXPECT_EQ(FindChildElem(infos, u"Top")->attribute(u"Text"), "user's text");
  EXPECT_EQ(FindChildElem(infos, u"Right")->attribute(u"ID"), "3");
  EXPECT_FALSE(FindChildElem(infos, u"Right")->hasAttribute(u"Text"));

  TEntities_Settings_CrossLine r;
  // No CalcDefaults comes before the load, so the size of 5 can only come from the saved node, and
  // LoadFromXML has to provide the layers and styles itself.
  r.LoadFromXML(&node);
  EXPECT_DOUBLE_EQ(r.Settings.Holes.HoleSize, 5);
  EXPECT_DOUBLE_EQ(r.Settings.Holes.TextSize, 1.25);
  EXPECT_EQ(r.Settings.HoleEntities[posTop].Info, InfoUserText);
  EXPECT_EQ(r.Settings.HoleEntities[posTop].Text, "user's text");
  EXPECT_EQ(r.Settings.HoleEntities[posRight].Info, 3);
  EXPECT_TRUE(r.Settings.HoleEntities[posRight].Text.isEmpty());
  EXPECT_EQ(r.Settings.HoleEntities[posLeft].Info, 1);
  EXPECT_EQ(r.Settings.HoleEntities[posBottom].Info, 0);
  EXPECT_EQ(r.Settings.CurrentUnit, 5);
  EXPECT_EQ(r.Settings.MapFile, "/maps/site.dxf");
  EXPECT_TRUE(r.Settings.MapVisible);
  EXPECT_EQ(r.Settings.MapUnit, 6);
  EXPECT_EQ(r.Layers.Holes->Color, 3);
  EXPECT_EQ(r.DimensionStyles.SelectionLine->Arrows[2], 3);
}

TEST_F(PlanSettingsTest, AnEmptyMapFileWritesNoMapAndReadsBackHidden)
{
  TEntities_Settings_CrossLine s;
  s.CalcDefaults(0, 0, 1, 1);
  // Visibility and unit are set away from their defaults so that losing them shows. Without a file
  // name no Map element is written, and the reader falls back to hidden and the main unit.
  s.Settings.MapVisible = true;
  s.Settings.MapUnit = 6;
  xml::Element node(QStringLiteral("CrossLine"));
  s.SaveToXML(&node, true);
  EXPECT_EQ(FindChildElem(FindChildElem(&node, u"Settings"), u"Map"), nullptr);
  TEntities_Settings_CrossLine r;
  r.LoadFromXML(&node);
  EXPECT_TRUE(r.Settings.MapFile.isEmpty());
  EXPECT_FALSE(r.Settings.MapVisible);
  EXPECT_EQ(r.Settings.MapUnit, units->unitsDistance.MainUnitID());
}

TEST_F(PlanSettingsTest, OnlyTheDocumentKeepsTheDrawingIDsOfTheTableObjects)
{
  TEntities_Settings_CrossLine s;
  s.CalcDefaults(0, 0, 1, 1);
  // Every table object gets an ID: two layers, two text styles and two dimension styles, which
  // makes the 6 expected below.
  s.Layers.Holes->ID = 11;
  s.Layers.SelectionLines->ID = 12;
  s.TextStyles.Holes->ID = 13;
  s.TextStyles.CrossLine->ID = 14;
  s.DimensionStyles.CrossLine->ID = 15;
  s.DimensionStyles.SelectionLine->ID = 16;
  for (bool settingsFile : {true, false}) {
    xml::Element node(QStringLiteral("CrossLine"));
    // With true the node is meant for a settings file, where IDs of one drawing would mean nothing
    // in another; with false it belongs to the document and keeps them.
    s.SaveToXML(&node, settingsFile);
    int withID = 0;
    for (const char16_t *group : {u"Layers", u"TextStyles", u"DimensionStyles"})
      for (const xml::Element *e : FindChildElem(&node, group)->allChildren())
        withID += e->hasAttribute(u"ID") ? 1 : 0;
    EXPECT_EQ(withID, settingsFile ? 0 : 6) << settingsFile;
  }
}

TEST_F(PlanSettingsTest, UnreadableValuesKeepTheDefaults)
{
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(R"(<CrossLine><Settings><Size>abc</Size><TextSize>NAN</TextSize>
      <HoleEntitiesOffset>0.75</HoleEntitiesOffset>
      <Infos><Bottom/></Infos><Units ID="999" Coefficient="1000"/>
      <Map Visible="yes"><Units ID="42"/></Map></Settings></CrossLine>)"));
  TEntities_Settings_CrossLine r;
  // Infos has no Left element, so this 4 must survive the load. Bottom is present but has no ID,
  // and reads as 0.
  r.Settings.HoleEntities[posLeft].Info = 4;
  // The corners supply the fallback for values that cannot be read: the diagonal of 50 gives size
  // 5 and text height 1.25 in place of abc and NAN, while the valid 0.75 is taken.
  r.LoadFromXML(doc.root(), 0, 0, 30, 40);
  EXPECT_DOUBLE_EQ(r.Settings.Holes.HoleSize, 5);
  EXPECT_DOUBLE_EQ(r.Settings.Holes.TextSize, 1.25);
  EXPECT_DOUBLE_EQ(r.Settings.Holes.HoleEntitiesOffset, 0.75);
  EXPECT_EQ(r.Settings.HoleEntities[posLeft].Info, 4);
  EXPECT_EQ(r.Settings.HoleEntities[posBottom].Info, 0);
  // An unknown ID falls back to the unit of that coefficient (millimetres).
  EXPECT_EQ(r.Settings.CurrentUnit, 6);
  EXPECT_TRUE(r.Settings.MapFile.isEmpty());
  // The map's ID 42 is unknown as well, but has no coefficient to search by, so the main unit is
  // used.
  EXPECT_EQ(r.Settings.MapUnit, units->unitsDistance.MainUnitID());
  EXPECT_EQ(r.Layers.Holes->Name, "Holes");
}

TEST_F(PlanSettingsTest, AssigningWithoutHandlesLeavesTheDrawingIdentityBehind)
{
  TEntities_Settings_CrossLine a;
  a.CalcDefaults(0, 0, 30, 40);
  a.Layers.Holes->ID = 7;
  a.Layers.Holes->Handle = 70;
  a.Settings.MapFile = QStringLiteral("m.vec");
  TEntities_Settings_CrossLine b;
  b.Assign(a, false);
  EXPECT_EQ(b.Settings.MapFile, "m.vec");
  EXPECT_EQ(b.Layers.Holes->Name, "Holes");
  // Without handles the copied layer keeps its name but is reset to ID -1 and handle 0, the state
  // of an object not yet in a drawing.
  EXPECT_EQ(b.Layers.Holes->ID, -1);
  EXPECT_EQ(b.Layers.Holes->Handle, 0);
  // Assigning again over the same target with true brings the ID and handle across.
  b.Assign(a, true);
  EXPECT_EQ(b.Layers.Holes->ID, 7);
  EXPECT_EQ(b.Layers.Holes->Handle, 70);
}
