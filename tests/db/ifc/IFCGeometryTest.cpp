/*
 * Checks the text that single geometry and style objects write, without a whole file around them.
 * Each object appends its lines to a list and takes its numbers from a shared counter; the lines
 * it refers to come before its own. Number n is therefore at index n - 1 in these lists, and a few
 * tests also check the number an object keeps for others to refer to.
 */
#include "IfcTestSupport.h"

#include "DisplaySettings.h"
#include "LayerTypes.h"

#include <gtest/gtest.h>

namespace
{

// Runs one item on its own; its first line gets the number aStart + 1.
QStringList generate(TIFCRepresentationItem &aItem, int aStart = 0)
{
  QStringList lines;
  int counter = aStart;
  aItem.Generate(counter, lines);
  return lines;
}

} // namespace

TEST(IFCGeometry, PointsAndPlacementsInTwoAndThreeDimensions)
{
  QStringList lines;
  int counter = 0;
  // A NaN third coordinate makes the point two-dimensional, so only two values are written.
  TIFCCartesianPoint flat(1, 2, IFCNaN);
  flat.Generate(counter, lines);
  TIFCCircle circle(0.5);
  // The counter goes on from the point, so the circle's centre becomes #2 and the circle itself
  // #5, after the direction and placement it needs.
  circle.Generate(counter, lines);
  EXPECT_EQ(lines, (QStringList{"#1= IFCCARTESIANPOINT((1., 2.));", "#2= IFCCARTESIANPOINT((0., 0.));",
                                "#3= IFCDIRECTION((1., 0.));", "#4= IFCAXIS2PLACEMENT2D(#2, #3);",
                                "#5= IFCCIRCLE(#4, 0.5);"}));
}

TEST(IFCGeometry, BoxWritesEightPointsOnceAndSixLoopsOfFour)
{
  TIFCClosedShell shell;
  // A side of 0.5 around (10, 20) gives x from 9.75 to 10.25 and y from 19.75 to 20.25, between
  // the heights -5 and 0.
  shell.CreateCuboid(10, 20, -5, 0, 0.5);
  const QStringList lines = generate(shell);
  // Eight points, three lines for each of six faces (loop, bound, face), then the shell and the
  // brep: 28 lines. Face k therefore gets number 8 + 3k, from #11 to #26.
  ASSERT_EQ(lines.size(), 8 + 18 + 2);
  EXPECT_EQ(lines[0], "#1= IFCCARTESIANPOINT((10.25, 19.75, -5.));");
  EXPECT_EQ(lines[2], "#3= IFCCARTESIANPOINT((9.75, 20.25, -5.));");
  EXPECT_EQ(lines[7], "#8= IFCCARTESIANPOINT((9.75, 19.75, 0.));");
  // Points 1 to 4 are the lower corners and 5 to 8 the upper ones, so this loop is one side of the
  // box.
  EXPECT_EQ(lines[8], "#9= IFCPOLYLOOP((#1, #2, #6, #5));");
  EXPECT_EQ(lines[9], "#10= IFCFACEOUTERBOUND(#9, .T.);");
  EXPECT_EQ(lines[10], "#11= IFCFACE((#10));");
  EXPECT_EQ(lines[23], "#24= IFCPOLYLOOP((#6, #7, #8, #5));");
  EXPECT_EQ(IfcCount(lines, "IFCCARTESIANPOINT"), 8);
  EXPECT_EQ(IfcCount(lines, "IFCPOLYLOOP"), 6);
  EXPECT_EQ(lines[26], "#27= IFCCLOSEDSHELL((#11, #14, #17, #20, #23, #26));");
  EXPECT_EQ(lines[27], "#28= IFCFACETEDBREP(#27);");
  EXPECT_EQ(shell.LineNumber, 28) << "representations refer to the brep";
}

TEST(IFCGeometry, ExtrudedAndSweptBodiesWithAndWithoutStyle)
{
  TIFCDisplayStyle style(clRed, IFC_Version_4x3, 5);
  // The style is not generated here, so it gets a number by hand that the styled item must repeat.
  style.LineNumber = 99;
  TIFCExtrudedAreaSolid solid;
  solid.Profile = std::make_unique<TIFCArbitraryClosedProfileDef>(std::make_unique<TIFCCircle>(0.5));
  solid.Depth = 2;
  solid.Style = &style;
  const QStringList extruded = generate(solid);
  EXPECT_EQ(extruded[4], "#5= IFCARBITRARYCLOSEDPROFILEDEF(.AREA., $, #4);");
  // The body is extruded downwards, so the depth itself stays positive: 2 and not -2.
  EXPECT_EQ(extruded[9], "#10= IFCDIRECTION((0., 0., -1.));");
  EXPECT_EQ(extruded[10], "#11= IFCEXTRUDEDAREASOLID(#5, #9, #10, 2.);");
  EXPECT_EQ(extruded[11], "#12= IFCSTYLEDITEM(#11, (#99), $);");
  EXPECT_EQ(solid.StyleLineNumber, 12);

  TIFCSweptDiskSolid swept;
  swept.AddPoint(0, 0, 0);
  swept.AddPoint(0, 0, -3);
  // Without a style no IFCSTYLEDITEM follows, so the sweep is the last line.
  EXPECT_EQ(generate(swept),
            (QStringList{"#1= IFCCARTESIANPOINT((0., 0., 0.));", "#2= IFCCARTESIANPOINT((0., 0., -3.));",
                         "#3= IFCPOLYLINE((#1, #2));", "#4= IFCSWEPTDISKSOLID(#3, 0.2, $, 0., 1.);"}));
}

TEST(IFCGeometry, ShapeRepresentationTakesItsTypeFromTheLastItem)
{
  TIFCProductDefinitionShape shape;
  auto &representation = *shape.Representation.front();
  representation.Items.push_back(std::make_unique<TIFCSweptDiskSolid>());
  // The items are held through their base type, so the cast is needed to reach AddPoint.
  static_cast<TIFCSweptDiskSolid &>(*representation.Items.back()).AddPoint(0, 0, 0);
  auto shell = std::make_unique<TIFCClosedShell>();
  shell->CreateCuboid(0, 0, -1, 0, 0.5);
  representation.Items.push_back(std::move(shell));
  QStringList lines;
  int counter = 0;
  shape.Generate(18, counter, lines);
  // The sweep takes #1 to #3 and the box the next 28 numbers, up to #31. The representation lists
  // both but is typed 'Brep', after the box that was added last.
  EXPECT_EQ(lines[lines.size() - 2], "#32= IFCSHAPEREPRESENTATION(#18, 'Body', 'Brep', (#3, #31));");
  EXPECT_EQ(lines.last(), "#33= IFCPRODUCTDEFINITIONSHAPE($, $, (#32));");
}

TEST(IFCGeometry, StylesOfOneColourShareOneSurfaceStyle)
{
  TDELayerType three(3, RGBColor(128, 0, 255)), seven(7, RGBColor(128, 0, 255)), other(9, clBlue);
  for (const TIFCVersion version : {IFC_Version_4x3, IFC_Version_4, IFC_Version_2x3}) {
    TIFCDisplayStyles styles;
    styles.SetVersion(version);
    TIFCDisplayStyle *first = styles.Append(three);
    EXPECT_EQ(styles.Append(seven), first);
    EXPECT_EQ(styles.Append(three), first);
    EXPECT_EQ(first->IDList, (std::vector<int>{3, 7})) << "appending again adds no ID";
    EXPECT_NE(styles.Append(other), first);
    QStringList lines;
    int counter = 0;
    styles.Generate(counter, lines);
    // The colour's name is its number with red in the lowest byte: 255 * 65536 + 128 = 16711808.
    // The parts are fractions of 255, so 128 becomes 0.50.
    EXPECT_EQ(lines[0], "#1= IFCCOLOURRGB('16711808', 0.50, 0.00, 1.00);");
    EXPECT_EQ(lines[1], "#2= IFCSURFACESTYLERENDERING(#1, $, $, $, $, $, $, $, .MATT.);");
    EXPECT_EQ(lines[2], "#3= IFCSURFACESTYLE('3, 7', .BOTH., (#2));");
    EXPECT_EQ(IfcCount(lines, "IFCSURFACESTYLE"), 2);
    // The older schema puts an assignment between item and style, which moves the number to refer
    // to from 3 to 4.
    if (version == IFC_Version_2x3) {
      EXPECT_EQ(lines[3], "#4= IFCPRESENTATIONSTYLEASSIGNMENT((#3));");
      EXPECT_EQ(first->LineNumber, 4) << "styled items refer to the assignment";
    } else {
      EXPECT_EQ(IfcCount(lines, "IFCPRESENTATIONSTYLEASSIGNMENT"), 0);
      EXPECT_EQ(first->LineNumber, 3);
    }
  }
}
