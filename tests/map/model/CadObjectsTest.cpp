/*
 * Runs CAD object wrappers for layers, dimension styles and text styles against a real drawing. A
 * test fills a wrapper and calls CreateHandle to put it into the drawing, then gives a second
 * wrapper just an ID or a name and checks that the settings come back. The wrappers also go
 * through XML elements and back. The fixture owns the drawing: it is created before a test and
 * deleted after it, so nothing carries over between tests.
 */
#include "CadObjects.h"

#include "CadApi.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

namespace
{
class CadObjectsTest : public ::testing::Test
{
protected:
  void SetUp() override { dwg = CadCreate(); }
  void TearDown() override { CadDelete(dwg); }
  int dwg = 0;
};
} // namespace

TEST_F(CadObjectsTest, LayerIsCreatedOnceThenFoundAndReadBack)
{
  TCADObject_Layer layer;
  layer.Name = QStringLiteral("Section grid");
  layer.SortLevel = 99;
  layer.Color = 3;
  layer.Locked = true;
  // CreateHandle returns false when it had to create the object and true when it found one already
  // in the drawing.
  EXPECT_FALSE(layer.CreateHandle(dwg));
  ASSERT_NE(layer.Handle, 0);
  EXPECT_NE(layer.ID, -1);
  EXPECT_EQ(CadLayerGetLevel(layer.Handle), 99);
  EXPECT_EQ(CadLayerGetLock(layer.Handle), 1);

  TCADObject_Layer again;
  again.ID = layer.ID;
  EXPECT_TRUE(again.CreateHandle(dwg));
  EXPECT_EQ(again.Name, "Section grid");
  EXPECT_EQ(again.Color, 3);
  EXPECT_TRUE(again.Locked);

  TCADObject_Layer stale;
  // This ID does not lead to the layer, so Find has to go on to the name.
  stale.ID = 987654;
  stale.Name = QStringLiteral("Section grid");
  EXPECT_TRUE(stale.Find(dwg));
  EXPECT_EQ(stale.Handle, layer.Handle);
}

TEST_F(CadObjectsTest, ReadingWithoutAHandleSaysWhichObject)
{
  TCADObject_Layer layer;
  try {
    layer.ReadSettings();
    // Fails the test if ReadSettings returns normally, which would otherwise skip the catch block
    // and pass.
    FAIL() << "no exception";
  } catch (const ECADObjectError &e) {
    EXPECT_EQ(e.Text, QStringLiteral("CADObject_Layer\r\nNo Settings Handle"));
  }
}

TEST_F(CadObjectsTest, DimensionStyleSizesTextStyleAndAffixes)
{
  TCADObject_DimensionStyle style;
  style.Name = QStringLiteral("Hole dimensions");
  // One size drives the others: 3.5 gives half of it, 1.75, beyond the line and a quarter, 0.875,
  // as text gap.
  style.SetSize(3.5);
  EXPECT_DOUBLE_EQ(style.ArrowSize, 3.5);
  EXPECT_DOUBLE_EQ(style.ExtBeyond, 1.75);
  EXPECT_DOUBLE_EQ(style.TextGap, 0.875);
  EXPECT_DOUBLE_EQ(style.Size(), 3.5);
  style.TextStyle().Name = QStringLiteral("Dims");
  style.TextStyle().Font = QStringLiteral("times.vcf");
  style.Prefix = QStringLiteral("L=");
  style.Suffix = QStringLiteral(" m");
  style.Colors[2] = 5;
  EXPECT_FALSE(style.CreateHandle(dwg));
  ASSERT_NE(style.Handle, 0);
  EXPECT_NE(CadGetTStyleByName(dwg, QStringLiteral("Dims")), 0); // the text style was written first

  TCADObject_DimensionStyle back;
  back.Name = style.Name;
  EXPECT_TRUE(back.CreateHandle(dwg));
  EXPECT_EQ(back.Prefix, "L=");
  EXPECT_EQ(back.Suffix, " m");
  EXPECT_EQ(back.Colors[2], 5);
  EXPECT_DOUBLE_EQ(back.ArrowSize, 3.5);
  EXPECT_EQ(back.TextStyle().Name, "Dims");
  EXPECT_EQ(back.TextStyle().Font, "times.vcf");
}

TEST_F(CadObjectsTest, XmlKeepsAbsentValuesAndIDsOnlyWhenAsked)
{
  TCADObject_DimensionStyle style;
  style.ID = 12;
  style.Name = QStringLiteral("D");
  style.Colors[0] = 4;
  style.ZeroSups[0] = true;
  style.TextStyle().Height = 0.6;
  xml::Element withID(QStringLiteral("S"));
  style.SaveToXML(&withID, true);
  EXPECT_EQ(withID.attribute(u"ID"), "12");
  xml::Element withoutID(QStringLiteral("S"));
  style.SaveToXML(&withoutID, false);
  EXPECT_FALSE(withoutID.hasAttribute(u"ID"));

  TCADObject_DimensionStyle back;
  back.ID = 3;
  back.LoadFromXML(&withoutID);
  // An element without an ID resets the ID to -1; the earlier 3 must not survive.
  EXPECT_EQ(back.ID, -1);
  EXPECT_EQ(back.Colors[0], 4);
  EXPECT_TRUE(back.ZeroSups[0]);
  EXPECT_DOUBLE_EQ(back.TextStyle().Height, 0.6);

  // With the Colors child gone, loading leaves the array as it was.
  withoutID.removeChild(withoutID.findChild(u"Colors"));
  TCADObject_DimensionStyle kept;
  kept.Colors[0] = kept.Colors[1] = kept.Colors[2] = 9;
  kept.LoadFromXML(&withoutID);
  EXPECT_EQ(kept.Colors[1], 9);

  TCADObject_TextStyle text;
  text.Name = QStringLiteral("T");
  text.CreateHandle(dwg);
  TCADObject_TextStyle byName;
  xml::Element e(QStringLiteral("T"));
  text.SaveToXML(&e, false);
  byName.LoadFromXML(&e);
  EXPECT_TRUE(byName.Find(dwg));
  EXPECT_EQ(byName.Handle, text.Handle);
}
