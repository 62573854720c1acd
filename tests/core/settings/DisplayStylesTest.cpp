/*
 * Checks three sources of display defaults: style definitions loaded from an XML file, the
 * built-in header tables, and the global soil description settings. The style tests write a small
 * file through the fixture's Load, which reads it into types, and then inspect the resulting
 * entries and bitmaps. The table test lays the built-in tables out on a simulated printer page and
 * compares positions and widths. The last test works on global settings and needs no fixture.
 */
#include "DisplayStyles.h"

#include "DisplaySettings.h"
#include "HeaderTables.h"
#include "LayerTypes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class DisplayStyles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // Ends with a slash because file names are appended to it directly.
    images = dir.path() + QStringLiteral("/");
    file = dir.filePath(QStringLiteral("DisplayStyles.cfg"));
  }

  // Wraps the given elements in a root element with the version and returns the loader's verdict.
  // The file is closed before loading so that buffered bytes are on disk.
  bool Load(const QByteArray &body, const QByteArray &version = "100")
  {
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("<Pentara_display_styles Version=\"" + version + "\">" + body + "</Pentara_display_styles>");
    out.close();
    return LoadDisplayStyles(file, &types, images);
  }

  QTemporaryDir dir;
  QString images;
  QString file;
  TDELayerTypes types;
};

TEST_F(DisplayStyles, StylesTakeImagesFromTheImagesFolder)
{
  // Saved as sand.bmp although the style below names sand.png: the loader replaces the extension
  // with bmp, as the BitmapPath check shows.
  QImage sand(8, 4, QImage::Format_RGB32);
  sand.fill(Qt::yellow);
  ASSERT_TRUE(sand.save(images + QStringLiteral("sand.bmp"), "BMP"));
  ASSERT_TRUE(Load("<Display_style ID=\"2001\" Color=\"255\" BMPName=\"sand.png\" Description=\"Sand\"/>"
                   "<Display_style ID=\"2002\" Color=\"65280\" BMPName=\"clay.png\" Description=\"Clay\"/>"
                   "<Display_style ID=\"2003\" Color=\"16711680\" BMPName=\"\" Description=\"Peat\"/>"));
  ASSERT_EQ(types.Count(), 3);
  const TDELayerType *s = types.GetItemID(2001);
  EXPECT_EQ(s->BitmapPath, QStringLiteral("sand.bmp"));
  ASSERT_NE(s->Bitmap(), nullptr);
  EXPECT_EQ(s->Bitmap()->size(), QSize(8, 4));
  EXPECT_EQ(s->Color, 255);
  EXPECT_EQ(s->ImageID, -1);
  // A missing image and no image both give the empty 240 x 120 bitmap.
  EXPECT_EQ(types.GetItemID(2002)->Bitmap()->size(), QSize(240, 120));
  EXPECT_EQ(types.GetItemID(2002)->BitmapPath, QStringLiteral("clay.bmp"));
  EXPECT_TRUE(types.GetItemID(2003)->BitmapPath.isEmpty());
}

// One bad element does not spoil the file: Load still succeeds. Skipped are an element name in the
// wrong case, a missing BMPName attribute, the ID -1 and a colour that is not a number. A repeated
// ID is no error; the later element replaces the earlier one.
TEST_F(DisplayStyles, WrongElementsAreSkippedOneByOne)
{
  ASSERT_TRUE(Load("<Display_style ID=\"1\" Color=\"1\" BMPName=\"\" Description=\"First\"/>"
                   "<Display_style ID=\"1\" Color=\"2\" BMPName=\"\" Description=\"Second\"/>"
                   "<display_style ID=\"3\" Color=\"1\" BMPName=\"\" Description=\"case\"/>"
                   "<Display_style ID=\"4\" Color=\"1\" Description=\"no image name\"/>"
                   "<Display_style ID=\"-1\" Color=\"1\" BMPName=\"\" Description=\"minus one\"/>"
                   "<Display_style ID=\"6\" Color=\"red\" BMPName=\"\" Description=\"no number\"/>"));
  ASSERT_EQ(types.Count(), 1);
  EXPECT_EQ(types.GetItemID(1)->Description, QStringLiteral("Second"));
  EXPECT_EQ(types.GetItemID(1)->Color, 2);
}

TEST_F(DisplayStyles, OtherVersionsAddNothing)
{
  // Version 101 differs from the accepted 100 only in the last digit, yet the whole file is
  // refused.
  EXPECT_FALSE(Load("<Display_style ID=\"1\" Color=\"1\" BMPName=\"\" Description=\"x\"/>", "101"));
  EXPECT_EQ(types.Count(), 0);
}

TEST_F(DisplayStyles, BuiltInTablesLayOutAsDesigned)
{
  TTableConfig config;
  TTableList tables(&config);
  // 254 dots per inch is 10 pixels per millimetre, since an inch is 25.4 mm. The 210 mm page less
  // two margins of 10 mm leaves 190 mm.
  const TResolutionDisplayDevice device(254, 210, 10, 10); // 10 pixels a millimetre, 190 mm printable
  AddBuiltInTables(nullptr, &device, &tables);
  ASSERT_EQ(tables.Count(), 5);
  for (int id = 1; id <= 5; ++id)
    EXPECT_EQ(tables.Get(id - 1)->TableID, id);
  EXPECT_EQ(tables.Get(0)->TableName, QStringLiteral("Table standard, logo on right"));
  EXPECT_EQ(tables.Get(0)->Count(), 18);
  EXPECT_EQ(tables.Get(0)->TableConfig, &config);

  TTable *two = tables.GetTableByID(2);
  EXPECT_DOUBLE_EQ(two->Rows.Get(2)->Top, 16.0);
  EXPECT_DOUBLE_EQ(two->Height(), 40.0);
  // Column widths are checked only after ArrangeColumns, which distributes the available width.
  two->ArrangeColumns();
  EXPECT_NEAR(two->Columns.Get(1)->Width, 100.0, 1e-9);

  TTable *four = tables.GetTableByID(4);
  four->ArrangeColumns();
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(four->Columns.Get(c)->Width, 125.0 / 3.0, 1e-9);

  // Fields are fetched by position, so these checks also fix the order in which the table's fields
  // are added. This one spans columns 2 and 3 of row 3.
  const TTableField *scale = tables.GetTableByID(1)->Get(8);
  EXPECT_EQ(scale->Header1ID, 205);
  EXPECT_EQ(scale->StartCol, 2);
  EXPECT_EQ(scale->ColCount, 2);
  EXPECT_EQ(scale->StartRow, 3);
  const TTableField *remarks = tables.GetTableByID(3)->Get(3);
  EXPECT_EQ(remarks->Header1ID, 126);
  EXPECT_EQ(remarks->StartCol, 1);
  EXPECT_EQ(remarks->ColCount, 4);
  EXPECT_EQ(tables.GetTableByID(1)->Get(12)->Header2ID, 209);
}

TEST(SoilDescriptionDefaults, BothSetsAndTheLevelTwoOptions)
{
  // Both settings are globals, so they are first given values other than their defaults; only then
  // does it show which of them a reset touches.
  Level2ClassificationSettings.DescriptionMode = 0;
  LancelmaEvalSettings.DrawShort = true;
  // The two flags act independently. With the first one false, DrawShort keeps its changed value,
  // while the second sets DescriptionMode back to 1.
  ResetSoilDescriptionDefaults(false, true);
  EXPECT_TRUE(LancelmaEvalSettings.DrawShort);
  EXPECT_EQ(Level2ClassificationSettings.DescriptionMode, 1);
  EXPECT_EQ(NewZealandEvalSettings.CohisiveSoilDecription[5], QStringLiteral("Hard"));
  EXPECT_EQ(NewZealandEvalSettings.CohisiveSoilDecriptionShort[5], QStringLiteral("Hd"));
  EXPECT_EQ(NewZealandEvalSettings.SuChannel, 72);

  ResetSoilDescriptionDefaults(true, false);
  EXPECT_FALSE(LancelmaEvalSettings.DrawShort);
  EXPECT_EQ(LancelmaEvalSettings.UseChannel, -1);
  EXPECT_EQ(LancelmaEvalSettings.CohisiveSoilsDef[4].Code, 14);
  EXPECT_EQ(LancelmaEvalSettings.GetDescription(2), QStringLiteral("Medium Dense"));
}

} // namespace
