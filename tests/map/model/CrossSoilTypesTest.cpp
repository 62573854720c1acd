/*
 * Checks how the table of cross-section soil types is put together from built-in entries, two
 * configuration files and pattern bitmaps. A test writes the files it needs into the fixture's
 * directory first and then constructs the table on that directory, because the constructor is what
 * reads them. Hatch names come through a global list that a test sets and the teardown clears. The
 * last test turns to sample types, whose size follows from a bitmap and its resolution.
 */
#include "CrossSoilTypes.h"

#include "HatchList.h"
#include "MapModelWorld.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace
{
class CrossSoilTypesTest : public MapModelWorld
{
protected:
  void TearDown() override
  {
    // The hatch test points this global at a list on its own stack, which is already destroyed
    // when the teardown runs.
    CPTHatchList = nullptr;
    MapModelWorld::TearDown();
  }
  void bitmap(const char *name, int size, QColor color)
  {
    QDir(dir.path()).mkpath(QStringLiteral("Images"));
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path(QStringLiteral("Images/%1.bmp").arg(QLatin1String(name))), "BMP"));
  }
  static QByteArray displayStyles(const QByteArray &root = "Pentara_display_styles",
                                  const QByteArray &version = "100")
  {
    // ID 51 repeats a built-in type, 900 names a bitmap file and 901 has neither bitmap nor
    // description. Root and version are parameters so that a test can make a document the reader
    // refuses.
    return "<" + root + " Version=\"" + version +
           "\"><Display_style ID=\"51\" Color=\"255\" BMPName=\"\" Description=\"Mine\"/>"
           "<Display_style ID=\"900\" Color=\"255\" BMPName=\"red\" Description=\"Red\"/>"
           "<Display_style ID=\"901\" Color=\"1\"/></" +
           root + ">";
  }
  static QByteArray classification()
  {
    // ID 51 changes a type that exists and 950 adds one without HatchID or Scale. Colour 65280 is
    // 0x00FF00, green.
    return "<CPTClassificationsConfig><Robertson><Soil DisplayCode=\"51\" DisplayColor=\"65280\" "
           "DisplayBMP=\"x\" "
           "SoilDescription=\"Green clay\" HatchID=\"12\" Scale=\"5\"/><Soil DisplayCode=\"950\" "
           "DisplayColor=\"1\" "
           "DisplayBMP=\"\" SoilDescription=\"New\"/></Robertson></CPTClassificationsConfig>";
  }
};
} // namespace

TEST_F(CrossSoilTypesTest, BuiltInTypesWithoutConfigurationFiles)
{
  TCPTCross_SoilTypesFile types(dir.path());
  EXPECT_EQ(types.Count(), 92 + 25);
  ASSERT_NE(types.GetItem(31), nullptr);
  EXPECT_EQ(types.GetItem(31)->Color, 0x00FFFFu); // yellow as 0x00BBGGRR
  EXPECT_EQ(types.GetItem(31)->Name, "Sand");
  EXPECT_EQ(types.GetItem(31)->Bitmap, nullptr);
  EXPECT_EQ(types.GetItem(2001)->Name, "");
  EXPECT_EQ(types.Unknown()->Color, CrossNoColor);
  // Zero and unlisted IDs both resolve to the unknown type, so the caller gets an entry where
  // GetItem has none to give.
  EXPECT_EQ(types.Resolve(0), types.Unknown());
  EXPECT_EQ(types.Resolve(12345), types.Unknown());
  EXPECT_EQ(types.Resolve(51), types.GetItem(51));
}

TEST_F(CrossSoilTypesTest, PatternBitmapTilesTheLayer)
{
  bitmap("s31", 20, Qt::blue);
  TCPTCross_SoilTypesFile types(dir.path());
  const TCPTCross_SoilType *sand = types.GetItem(31);
  ASSERT_NE(sand->Bitmap, nullptr);
  const TSoilTiling t = SoilTiling(100, 20, 20, 200);
  EXPECT_EQ(t.TileWidth, 10);
  EXPECT_EQ(t.TileHeight, 10);
  // The 20-pixel bitmap shrinks to tiles of 10, and 100 / 10 = 10 columns plus one gives 11.
  EXPECT_EQ(t.Columns, 11);

  QImage canvas(100, 50, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    sand->Draw(p, QRect(0, 0, 100, 50), false, 200);
  }
  EXPECT_EQ(canvas.pixelColor(50, 25), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::black)); // the frame
  {
    QPainter p(&canvas);
    // With this flag set the plain colour of the type is painted although a bitmap is loaded.
    sand->Draw(p, QRect(0, 0, 100, 50), true, 200);
  }
  EXPECT_EQ(canvas.pixelColor(50, 25), QColor(Qt::yellow));
}

TEST_F(CrossSoilTypesTest, DisplayStylesAddAndTheClassificationChanges)
{
  bitmap("red", 8, Qt::red);
  TCPTHatchList hatches;
  hatches.AppendHatch(12, QStringLiteral("DOTS"), QStringLiteral("Dots"));
  CPTHatchList = &hatches;
  write(QStringLiteral("DisplayStyles.cfg"), displayStyles());
  write(QStringLiteral("CPTClassification.cfg"), classification());
  TCPTCross_SoilTypesFile types(dir.path());
  // The 117 built-in types, styles 900 and 901, and 950 from the classification make 120; ID 51
  // occurs in both files but adds no entry.
  EXPECT_EQ(types.Count(), 117 + 2 + 1);
  const TCPTCross_SoilType *clay = types.GetItem(51);
  EXPECT_EQ(clay->Name, "Green clay"); // the built-in type stays first; the classification changes it
  EXPECT_EQ(clay->Color, 65280u);
  EXPECT_EQ(clay->HatchName, "DOTS");
  // The file's Scale of 5 is read as a tenth of that, 0.5.
  EXPECT_DOUBLE_EQ(clay->HatchScale, 0.5);
  ASSERT_NE(types.GetItem(900), nullptr);
  EXPECT_NE(types.GetItem(900)->Bitmap, nullptr);
  EXPECT_EQ(types.GetItem(950)->Name, "New");
  EXPECT_EQ(types.GetItem(950)->HatchID, 0); // no HatchID: no hatch
}

TEST_F(CrossSoilTypesTest, ForeignOrDamagedDisplayStylesLeaveTheClassificationUnread)
{
  write(QStringLiteral("CPTClassification.cfg"), classification());
  // A wrong root, a wrong version and XML that breaks off. The count of 117 and the name "Clay"
  // show that neither file had an effect.
  for (const QByteArray &styles :
       {displayStyles("Other"), displayStyles("Pentara_display_styles", "99"),
        QByteArray("<Pentara_display_styles Version=\"100\"><Display_style ID=")}) {
    write(QStringLiteral("DisplayStyles.cfg"), styles);
    TCPTCross_SoilTypesFile types(dir.path());
    EXPECT_EQ(types.Count(), 117) << styles.constData();
    EXPECT_EQ(types.GetItem(51)->Name, "Clay");
  }
}

TEST_F(CrossSoilTypesTest, SampleTypeSizeComesFromItsBitmap)
{
  TCPTCross_SampleType sized(1, QStringLiteral("S"), 0,
                             std::make_unique<QImage>(24, 12, QImage::Format_RGB32), NAN, NAN, 96);
  // Pixels become millimetres through the resolution: 24 / 96 * 25.4 = 6.35, and 12 pixels give
  // half of it.
  EXPECT_DOUBLE_EQ(sized.Width, 6.35);
  EXPECT_DOUBLE_EQ(sized.Height, 3.175);
  TCPTCross_SampleType given(2, QStringLiteral("S"), 0,
                             std::make_unique<QImage>(24, 12, QImage::Format_RGB32), 4, NAN, 96);
  EXPECT_DOUBLE_EQ(given.Width, 4);
  TCPTCross_SampleType bare(3, QStringLiteral("S"), 0, nullptr, 4, 4);
  // Without a bitmap the width ends as NaN, even though 4 was passed.
  EXPECT_TRUE(std::isnan(bare.Width));
  TCPTCross_SampleTypes types;
  EXPECT_EQ(types.Unknown()->Name, "Unknown");
  EXPECT_EQ(types.Unknown()->ID, 0);
}
