/*
 * Checks that layouts survive the way to an XML file and back, and how loading merges a file into
 * a list that already holds layouts. A list matches layouts and their columns by ID, changes those
 * it has and adds those it lacks; a file it cannot use is moved aside and the list stays as it
 * was. Further tests cover copying between layouts and the rules of single columns and graph axes,
 * partly through XML elements in memory. Files are written to a temporary directory that belongs
 * to the fixture.
 */
#include "BuiltInLayouts.h"
#include "HoleLogLayout.h"
#include "LayoutConfig.h"
#include "LayoutTestSupport.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace
{

struct LayoutFileTest : ::testing::Test {
  LayoutWorld world;
  QTemporaryDir dir;
  QString path(const QString &name) const { return dir.filePath(name); }

  // ASSERT_TRUE leaves just this helper on failure, not the test that called it. The file is
  // closed when the helper returns, so the data can be read right afterwards.
  static void write(const QString &fileName, const QByteArray &data)
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  // A file that cannot be opened reads as an empty array, so comparing it with real data fails
  // instead of stopping the test.
  static QByteArray read(const QString &fileName)
  {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(LayoutFileTest, WrittenReadAndWrittenAgainIsByteIdentical)
{
  THoleLogList list;
  AddBuiltInLayouts(list);
  list.Get(0)->SetPageSize(world.A4());
  list.Get(0)->Windows().Get(0)->DepthAxis.Increment = std::nan("");
  ASSERT_TRUE(list.SaveToFile(path("a.cfg")));
  const QByteArray first = read(path("a.cfg"));
  EXPECT_TRUE(first.contains("<Brevand_Layouts Version=\"200\""));
  // Flags are written as -1 for true and 0 for false.
  EXPECT_TRUE(first.contains("DescriptionVertical=\"-1\""));
  EXPECT_TRUE(first.contains("AutoSize=\"0\""));
  EXPECT_TRUE(first.contains("Increment=\"\"")) << "NaN is written empty";

  THoleLogList again;
  again.LoadFromFile(path("a.cfg"));
  ASSERT_EQ(again.Count(), 8);
  EXPECT_EQ(again.Get(0)->Windows().Get(0)->DepthAxis.Increment, 0.0) << "an empty real reads 0";
  // The empty text came back as 0. Without setting NaN again the second file would hold a number
  // here and differ from the first.
  again.Get(0)->Windows().Get(0)->DepthAxis.Increment = std::nan("");
  ASSERT_TRUE(again.SaveToFile(path("b.cfg")));
  EXPECT_EQ(read(path("b.cfg")), first);
  // This compares pointers: the loaded layout must refer to the same paper object, not to an equal
  // one.
  EXPECT_EQ(again.Get(0)->PageSize(), world.A4()) << "PageSizeID 9 is A4 of the paper list";
  EXPECT_EQ(again.Get(0)->PageSize()->Name, QStringLiteral("A4 210 x 297 mm"));
}

TEST_F(LayoutFileTest, IDCountersFollowTheLayoutsAndSurviveAssign)
{
  THoleLogList list;
  for (int id : {1, 5, 3}) {
    auto layout = std::make_unique<THoleLogLayout>(0);
    // The ID is set before Add, as the list's counter follows the IDs of the layouts it receives.
    layout->ID = id;
    list.Add(std::move(layout));
  }
  // The highest ID counts, not the last one added: after 1, 5, 3 the next is 6. The call itself
  // moves the counter, so asking again gives 7.
  EXPECT_EQ(list.NextID(), 6);
  EXPECT_EQ(list.NextID(), 7);
  THoleLogList copy;
  copy.Assign(&list);
  EXPECT_EQ(copy.LastID(), 7) << "the source's counter, though the layouts have smaller IDs";
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Get(1)->ID, 5);
}

TEST_F(LayoutFileTest, AFileLayoutChangesTheBuiltInInPlaceAndKeepsColumnsItDoesNotName)
{
  write(path("l.cfg"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Brevand_Layouts Version="200">
  <Layout ID="2" Name="ignored" Description="Mine" DepthScale="200">
    <GraphicColumnsList DescriptionHeight="15" UnitHeight="5">
      <Column ID="99" Description="New one" WindowType="2"/>
      <Column ID="3" Description="Third"/>
    </GraphicColumnsList>
  </Layout>
  <Layout Name="no id"/>
  <Other ID="4"/>
</Brevand_Layouts>)");
  THoleLogList list;
  AddBuiltInLayouts(list);
  list.LoadFromFile(path("l.cfg"));
  // Still eight: the layout with ID 2 is merged into the built-in one, and neither the layout
  // without an ID nor the element of another name adds anything.
  ASSERT_EQ(list.Count(), 8);
  THoleLogLayout *layout = list.Get(1);
  EXPECT_EQ(layout->ID, 2);
  EXPECT_EQ(layout->Description(), QStringLiteral("Mine"));
  EXPECT_EQ(layout->DepthScale(), 200);
  const TGraphicsWindows &columns = layout->Windows();
  // The built-in layout has 13 columns. Column 3 is already among them and 99 is new, which makes
  // 14.
  ASSERT_EQ(columns.Count(), 14);
  // Columns the file does not name stay in front, in their order; then the file's order.
  EXPECT_EQ(columns.Get(0)->ID, 1);
  EXPECT_EQ(columns.Get(1)->ID, 2);
  EXPECT_EQ(columns.Get(2)->ID, 4);
  // Columns 1, 2 and 4 to 13 fill the indices 0 to 11, so the two columns named in the file follow
  // at 12 and 13 in the file's order, 99 before 3.
  EXPECT_EQ(columns.Get(12)->ID, 99);
  EXPECT_FALSE(columns.Get(12)->IsSystem);
  EXPECT_EQ(columns.Get(13)->ID, 3);
  EXPECT_EQ(columns.Get(13)->Description, QStringLiteral("Third"));
}

// A layout or column whose ID was read before loads into the one first read under it, whether the
// IDs rise, fall or repeat; of repeated attributes the first holds, whatever the case of its name.
TEST_F(LayoutFileTest, RepeatedOrFallingIDsLoadIntoTheFirstOfTheirID)
{
  write(path("r.cfg"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Brevand_Layouts Version="200">
  <Layout ID="5" Description="five" DepthScale="200" depthscale="300">
    <GraphicColumnsList>
      <Column ID="3" Description="c3"/><Column ID="1" Description="c1"/><Column ID="3" Description="c3 again"/>
    </GraphicColumnsList>
  </Layout>
  <LAYOUT id="2" DESCRIPTION="two"><Margins left="4" LEFT="6" Bottom="7.25"/></LAYOUT>
  <Layout ID="7" Description="seven"/>
  <Layout ID="5" Description="five again"/>
  <Layout ID="2" TableAligment="8"/>
</Brevand_Layouts>)");
  THoleLogList list;
  list.LoadFromFile(path("r.cfg"));
  // The list starts without built-in layouts. Five layout elements with the IDs 5, 2, 7, 5, 2
  // leave three layouts, in the order in which the IDs first appeared.
  ASSERT_EQ(list.Count(), 3);
  const int ids[] = {5, 2, 7};
  const char *descriptions[] = {"five again", "two", "seven"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.Get(i)->ID, ids[i]);
    EXPECT_EQ(list.Get(i)->Description(), QString::fromLatin1(descriptions[i]));
    EXPECT_EQ(list.GetLayoutByID(ids[i]), list.Get(i));
  }
  // The first spelling of the attribute wins over the later 300, and the second element with ID 5,
  // which names no scale, leaves the value alone.
  EXPECT_EQ(list.Get(0)->DepthScale(), 200);
  EXPECT_EQ(list.Get(1)->MarginLeft(), 4.0);
  EXPECT_EQ(list.Get(1)->MarginBottom(), 7.25);
  EXPECT_EQ(list.Get(1)->MarginTop(), 10.0) << "an attribute not written keeps its value";
  // This comes from the second element with ID 2, while the margins checked above come from the
  // first: repeated elements add up.
  EXPECT_EQ(list.Get(1)->TableAligment(), 8);
  const TGraphicsWindows &columns = list.Get(0)->Windows();
  ASSERT_EQ(columns.Count(), 2);
  EXPECT_EQ(columns.Get(0)->ID, 3);
  EXPECT_EQ(columns.Get(0)->Description, QStringLiteral("c3 again"));
  EXPECT_EQ(columns.Get(1)->ID, 1);
}

// Layouts start on the same default drawing settings; changing one layout's changes no other's,
// and a copy takes the source's but keeps its own logo.
TEST_F(LayoutFileTest, EachLayoutsDrawingSettingsAreItsOwn)
{
  THoleLogLayout a(0), b(0), c(0);
  // std::as_const makes this a call on a const layout, so the default is read without asking for
  // write access.
  const double defaultOffset = std::as_const(a).LayoutConfig()->TableOffset;
  a.LayoutConfig()->TableOffset = defaultOffset + 3;
  a.LayoutConfig()->LogoFileName = QStringLiteral("a.bmp");
  EXPECT_EQ(std::as_const(b).LayoutConfig()->TableOffset, defaultOffset);
  EXPECT_EQ(std::as_const(c).LayoutConfig()->TableOffset, defaultOffset);
  c.LayoutConfig()->LogoFileName = QStringLiteral("c.bmp");
  c.Assign(&a);
  EXPECT_EQ(std::as_const(c).LayoutConfig()->TableOffset, defaultOffset + 3);
  EXPECT_EQ(std::as_const(c).LayoutConfig()->LogoFileName, QStringLiteral("c.bmp"));
  // This source was never changed, so the copy has to bring the offset back to the default and
  // still leave the logo name alone.
  c.Assign(&b);
  EXPECT_EQ(std::as_const(c).LayoutConfig()->TableOffset, defaultOffset) << "back to the defaults";
  EXPECT_EQ(std::as_const(c).LayoutConfig()->LogoFileName, QStringLiteral("c.bmp"));
  // The target has had no settings changed so far. Copying into it must not write to the defaults,
  // which the new layout below would show.
  b.Assign(&a);
  EXPECT_EQ(std::as_const(b).LayoutConfig()->TableOffset, defaultOffset + 3);
  const THoleLogLayout fresh(0);
  EXPECT_EQ(fresh.LayoutConfig()->TableOffset, defaultOffset)
      << "copies into the defaults changed them for nobody else";
}

TEST_F(LayoutFileTest, PaperTableAndColumnListAreOptional)
{
  THoleLogLayout layout(2);
  layout.ID = 9;
  xml::Element element(QStringLiteral("Layout"));
  ASSERT_TRUE(layout.SaveToXML(&element));
  EXPECT_FALSE(element.hasAttribute(u"PageSizeID"));
  EXPECT_FALSE(element.hasAttribute(u"TableID"));
  EXPECT_EQ(element.attributes()[0].name(), QStringLiteral("ID"));
  EXPECT_EQ(element.attributes()[1].name(), QStringLiteral("Name"));

  // Three columns, while the saved layout had two, so the count below tells kept columns from
  // loaded ones.
  THoleLogLayout read(3);
  element.removeChild(element.findChild(u"GraphicColumnsList"));
  EXPECT_FALSE(read.LoadFromXML(&element, 200)) << "no column list reads false";
  EXPECT_EQ(read.Windows().Count(), 3) << "and keeps the columns";
  EXPECT_EQ(read.PageSize(), nullptr);
  EXPECT_EQ(read.Table(), nullptr);
}

TEST_F(LayoutFileTest, DamagedForeignOrUnknownVersionFilesAreKeptAside)
{
  // In turn: XML that breaks off, a foreign root element, and a well-formed file of an unknown
  // version. The third holds a layout with ID 1, so an unchanged description proves that it was
  // not applied.
  const QByteArray cases[] = {
      "<Brevand_Layouts Version=\"200\"><Layout ID=\"1\"",
      "<Other Version=\"200\"/>",
      "<Brevand_Layouts Version=\"300\"><Layout ID=\"1\" Description=\"x\"/></Brevand_Layouts>",
  };
  for (const QByteArray &data : cases) {
    write(path("Brevand_Layouts.cfg"), data);
    THoleLogList list;
    AddBuiltInLayouts(list);
    list.LoadFromFile(path("Brevand_Layouts.cfg"));
    EXPECT_EQ(list.Get(0)->Description(), QStringLiteral("Standard layout")) << data.constData();
    EXPECT_FALSE(QFile::exists(path("Brevand_Layouts.cfg"))) << data.constData();
    EXPECT_EQ(read(path("Brevand_Layouts.cfg.damaged")), data);
    // Removed so that the next case cannot pass on the copy this one left behind.
    QFile::remove(path("Brevand_Layouts.cfg.damaged"));
  }
}

TEST_F(LayoutFileTest, NewColumnDefaultsAndUnit)
{
  TGraphicsWindow column(3, false, nullptr);
  EXPECT_EQ(column.Description, QStringLiteral("Column 3"));
  EXPECT_EQ(column.Width, 20.0);
  EXPECT_FALSE(column.AutoSize);
  EXPECT_EQ(column.HorizontalTextAligment, 6);
  EXPECT_EQ(column.VerticalTextAligment, 6);
  EXPECT_FALSE(column.HasUnit);
  column.SetDisplayUnit(QStringLiteral("m"));
  EXPECT_TRUE(column.HasUnit);
  column.SetDisplayUnit(QString());
  // Setting a unit turns the flag on for good; an empty unit does not turn it off again.
  EXPECT_TRUE(column.HasUnit);
}

TEST_F(LayoutFileTest, AxisSourceChangeResetsTheParameterAndResolvesInTheNewSource)
{
  TAxisGraphSettings axis(gsSampleParameter, 3);
  ASSERT_NE(axis.ParameterDefinition(), nullptr);
  EXPECT_EQ(axis.ParameterDefinition()->Name(), QStringLiteral("Floor"));
  axis.SetGraphSource(gsDPTResults);
  // A parameter ID has a meaning only within its source: 3 is Floor among the sample parameters
  // and Torque among the DPT results. The change of source therefore drops it.
  EXPECT_EQ(axis.ParameterID(), -1);
  axis.SetParameterID(3);
  ASSERT_NE(axis.ParameterDefinition(), nullptr);
  EXPECT_EQ(axis.ParameterDefinition()->Name(), QStringLiteral("Torque"));
}

TEST_F(LayoutFileTest, Version100ColumnsAndTheStepFlag)
{
  xml::Document document;
  ASSERT_TRUE(document.loadFromData(
      R"(<Column ID="4" WindowType="2" TextSource="7" Elevation="-1" AxisTextAlignment="2">
      <LayerTextParameters Param="5" Param="7" Param="5"/></Column>)"));
  TGraphicsWindow column(4, false, nullptr);
  ASSERT_TRUE(column.LoadFromXML(document.root(), 100));
  // In version 100 the parameters are repeated attributes of one element. The values 5, 7, 5 give
  // two parameters, as the second 5 is dropped.
  ASSERT_EQ(column.SetLayerParameters.Count(), 2);
  EXPECT_EQ(column.SetLayerParameters.Get(0)->ParameterID, 5);
  EXPECT_EQ(column.SetLayerParameters.Get(1)->ParameterID, 7);
  EXPECT_TRUE(column.LayerDepth.Elevation);
  EXPECT_EQ(column.DepthAxis.AxisTextAlignment, 2);
  // The same element is refused under version 150, which is neither 100 nor 200.
  EXPECT_FALSE(column.LoadFromXML(document.root(), 150));

  TGraphicsWindow graph(1, false, nullptr);
  graph.GraphSourceSettings.TopAxisSettings.Stairs = true;
  xml::Element element(QStringLiteral("Column"));
  graph.SaveToXML(&element);
  TGraphicsWindow back(1, false, nullptr);
  back.LoadFromXML(&element, 200);
  EXPECT_FALSE(back.GraphSourceSettings.TopAxisSettings.Stairs) << "the step flag is not in the file";
}

} // namespace
