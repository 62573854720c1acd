/*
 * Checks the text format of hole files and the layer model behind it. One sample hole is written
 * and compared byte for byte with a stored file, and that stored file is then read back field by
 * field, so writer and reader are tested against the same fixed bytes. Further cases cover the
 * packing of layer values into words, refused input, the order and lookup of layers by height, and
 * the rules for a valid layer or hole. A change to the format or to the sample hole needs a
 * matching stored file.
 */
#include "MarventoHole.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestData.h"

namespace
{
// A hole of the cases that matter: a negative soil type, a sandy density alone, a full-circle
// inclination, a single-precision height, line ends of every kind in comments, road ID 0.
void fillGoldenHole(TMarventoHole &hole)
{
  hole.HoleName = QStringLiteral("CPT 7");
  hole.HoleShortcut = QStringLiteral("C7");
  hole.X = 5432.1;
  hole.Y = -12.5;
  hole.Z = 98.6f;
  hole.ZActual = 98.6f;
  hole.WaterLevelInitialZ = 97.0f;
  hole.HoleType = -1;
  hole.Comments = QStringLiteral("first\r\nsecond\rthird\nfourth é");
  TMarventoLayer *a = hole.Layers().AddLayer();
  // The lower height is passed first here, as in the other calls, whatever order the method's name
  // suggests.
  a->SetRoofFloorZ(96.6, 98.6);
  a->SetSoilType(-11);
  a->SetSandySoilDensity(0.65);
  a->SetInclinationAngle(360);
  a->SetComments(QStringLiteral("a\nb"));
  TMarventoLayer *b = hole.Layers().AddLayer();
  b->SetRoofFloorZ(90.0, 96.6);
  b->SetSoilType(-2);
  b->SetCohesiveSoilState(0);
  b->SetSizeSand(12.5);
  b->SetSizeGravel(40);
  b->SetSizeFines(47.5);
  b->SetBoulders(3);
  // A missing value beside a set one: cobbles must come back as NaN while boulders comes back as
  // 3.
  b->SetCobbles(NAN);
  b->SetAzimuth(12.3);
  b->SetDictValue(2, 5);
  b->SetText0(QStringLiteral("free text"));
  b->SetNaturalHumidity(21.5);
  hole.Layers().Sort();
  hole.RefreshDepth();
}

QByteArray readAll(const QString &path)
{
  QFile f(path);
  // A file that cannot be opened gives an empty array, which then fails the comparison or the
  // searches in the written text.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString goldenPath = testData(u"/khf/golden.khf");
} // namespace

TEST(MarventoHoleFile, WritesTheGoldenFileAndReadsItBackEqual)
{
  TMarventoHole hole;
  fillGoldenHole(hole);
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.khf"));
  QString error;
  ASSERT_TRUE(WriteHoleFile(out, hole, &error)) << error.toStdString();
  const QByteArray written = readAll(out);
  EXPECT_EQ(written, readAll(goldenPath));

  // -11 in two's complement is FFFFFFF5. The key appears twice, first with the code and then with
  // the name, and the name line must not disturb the code when it is read back.
  EXPECT_TRUE(written.contains("    Soil Type=$FFFFFFF5\r\n    Soil Type=<Not Assigned>\r\n"));
  // 3F266666 is 0.65 in single precision; BF sets the sign bit, so a sandy density is stored as
  // -0.65. On reading, the sign separates it from a cohesive state, which shares the slot.
  EXPECT_TRUE(written.contains("    Value2=$BF266666\r\n"));
  // The upper half FFFF marks the azimuth as missing.
  EXPECT_TRUE(written.contains("    Value0=$FFFF1C20\r\n")); // 360 packs to 7200 = 0x1C20
  // Fifteen significant digits of 98.6f, enough to give the same single-precision number back.
  EXPECT_TRUE(written.contains("  Z=98.5999984741211\r\n"));
  // CR LF, a lone CR and a lone LF each become one bar, and é is the single byte E9. Reading turns
  // each bar into CR LF, so the comments do not come back exactly as they were set.
  EXPECT_TRUE(written.contains("  Comments=first|second|third|fourth \xE9\r\n"));
  EXPECT_TRUE(written.contains("  ID=\r\n"));
  EXPECT_FALSE(written.contains("Road Name"));
  // Lines end in CR LF, so even an empty line holds neither pair. A second conversion of line ends
  // would show up here as a doubled CR.
  EXPECT_FALSE(written.contains("\n\n") || written.contains("\r\r"));

  TMarventoHole back;
  QString message;
  ASSERT_TRUE(ReadHoleFile(goldenPath, back, &message)) << message.toStdString();
  EXPECT_EQ(back.HoleName, hole.HoleName);
  EXPECT_EQ(back.Caption(), QStringLiteral("CPT 7 (C7)"));
  EXPECT_EQ(back.X, hole.X);
  EXPECT_EQ(back.Z, hole.Z);
  EXPECT_EQ(back.HoleType, -1);
  EXPECT_EQ(back.Comments, QStringLiteral("first\r\nsecond\r\nthird\r\nfourth é"));
  ASSERT_EQ(back.Layers().Count(), 2);
  const TMarventoLayer *a = back.Layers()[0];
  EXPECT_EQ(a->SoilType(), -11);
  EXPECT_FLOAT_EQ(a->SandySoilDensity(), 0.65f);
  EXPECT_TRUE(std::isnan(a->CohesiveSoilState()));
  EXPECT_FLOAT_EQ(a->InclinationAngle(), 360.0f);
  EXPECT_TRUE(std::isnan(a->Azimuth()));
  const TMarventoLayer *b = back.Layers()[1];
  EXPECT_EQ(b->SoilType(), -2);
  EXPECT_EQ(b->SoilTypeName(), QStringLiteral("Velkor 1975"));
  // Zero is a real state and must not be taken for missing, although it has no sign to tell it
  // from a density.
  EXPECT_EQ(b->CohesiveSoilState(), 0.0f);
  EXPECT_TRUE(std::isnan(b->SandySoilDensity()));
  EXPECT_FLOAT_EQ(b->SizeSand(), 12.5f);
  EXPECT_FLOAT_EQ(b->SizeGravel(), 40.0f);
  EXPECT_FLOAT_EQ(b->SizeFines(), 47.5f);
  EXPECT_FLOAT_EQ(b->Boulders(), 3.0f);
  EXPECT_TRUE(std::isnan(b->Cobbles()));
  EXPECT_FLOAT_EQ(b->Azimuth(), 12.3f);
  EXPECT_FLOAT_EQ(b->NaturalHumidity(), 21.5f);
  EXPECT_EQ(b->DictValue(2), 5);
  EXPECT_EQ(b->Text0(), QStringLiteral("free text"));
  // Depth runs from the hole's actual height down to the lowest floor: 98.6 - 90 = 8.6.
  EXPECT_FLOAT_EQ(back.Layers().MaxDepth(), 98.6f - 90.0f);
}

TEST(MarventoHoleFile, PacksAnglesAndPercentagesAtTheirLimits)
{
  struct Case {
    double inclination;
    uint32_t lowWord;
    float readBack;
  };
  // An angle packs as (angle + 360) × 10: 360 gives 7200, -360 gives 0 and 12.3 gives 3723.
  // Anything above 360 packs to FFFF, the mark for missing, which no valid angle can reach.
  const Case cases[] = {
      {360, 7200, 360}, {-360, 0, -360}, {360.01, 0xFFFF, NAN}, {12.3, 3723, 12.3f}, {NAN, 0xFFFF, NAN}};
  for (const Case &c : cases) {
    TMarventoLayer layer;
    layer.SetInclinationAngle(c.inclination);
    // A set azimuth fills the upper half of the word, so the mask below looks at the inclination
    // alone.
    layer.SetAzimuth(0);
    layer.PackValues();
    EXPECT_EQ(layer.ValueWord(0) & 0xFFFF, c.lowWord) << c.inclination;
    // Unpacking overwrites the values set before, so 360.01 turns into NaN here.
    layer.UnpackValues();
    if (std::isnan(c.readBack))
      EXPECT_TRUE(std::isnan(layer.InclinationAngle())) << c.inclination;
    else
      EXPECT_FLOAT_EQ(layer.InclinationAngle(), c.readBack) << c.inclination;
  }
  TMarventoLayer none;
  none.PackValues();
  for (int slot = 0; slot < 6; ++slot)
    EXPECT_FALSE(none.ValueAssigned(slot)) << slot;
}

TEST(MarventoHoleFile, RefusesNonNumericCodesNamingTheKey)
{
  // The text stops inside the layer's section, so whatever a case appends belongs to that layer.
  // Roof=abc is present in each case and must not be the cause of a failure.
  const QByteArray head =
      "[General]\r\n  Version=1\r\n  Holes Count=1\r\n\r\n[Hole 1]\r\n  Layer Count=1\r\n\r\n"
      "  [Hole 1 / Layer 1]\r\n    Roof=abc\r\n";
  struct Case {
    QByteArray tail;
    const char *key;
  };
  const Case cases[] = {{"    Soil Type=$XYZ\r\n", "Soil Type"}, {"    Value3=twelve\r\n", "Value3"}};
  for (const Case &c : cases) {
    TMarventoHole hole;
    QString message;
    EXPECT_FALSE(ReadHoleFileData(head + c.tail, hole, &message));
    EXPECT_TRUE(message.contains(QLatin1String(c.key))) << message.toStdString();
  }
  TMarventoHole hole;
  QString message;
  ASSERT_TRUE(ReadHoleFileData(head + "    Soil Type=$FFFFFFFE\r\n", hole, &message));
  EXPECT_TRUE(std::isnan(hole.Layers()[0]->RoofZ())); // a non-numeric roof reads as missing

  // A count from the file is capped: a huge one is refused, not allocated.
  QByteArray huge = head;
  huge.replace("Layer Count=1", "Layer Count=2000000000");
  EXPECT_FALSE(ReadHoleFileData(huge, hole, &message));
  EXPECT_TRUE(message.contains(QLatin1String("Layer Count")));
}

TEST(MarventoHoleFile, LayerGeometry)
{
  TMarventoHole hole;
  hole.ZActual = 10;
  auto &layers = hole.Layers();
  // The pointers from AddLayer are used after more layers are added and sorted, so a layer must
  // keep its address.
  TMarventoLayer *floorOnly = layers.AddLayer();
  floorOnly->SetFloorZ(4);
  TMarventoLayer *noHeight = layers.AddLayer();
  TMarventoLayer *top = layers.AddLayer();
  top->SetRoofFloorZ(8, 10);
  TMarventoLayer *mid = layers.AddLayer();
  mid->SetRoofFloorZ(5, 7.5);
  TMarventoLayer *noHeight2 = layers.AddLayer();
  layers.Sort();
  ASSERT_EQ(layers.Count(), 5);
  // Layers without heights sort to the front, in no fixed order between themselves; the others
  // follow from the highest down.
  EXPECT_TRUE(layers[0] == noHeight || layers[0] == noHeight2);
  EXPECT_TRUE(layers[1] == noHeight || layers[1] == noHeight2);
  EXPECT_EQ(layers[2], top);
  EXPECT_EQ(layers[3], mid);
  EXPECT_EQ(layers[4], floorOnly);

  // Depth 1 below the actual height 10 is height 9, inside the top layer's 8 to 10.
  EXPECT_EQ(layers.GetItemDepth(1), top);
  EXPECT_EQ(layers.GetItemZ(6), mid);
  EXPECT_EQ(layers.GetItemZ(NAN), nullptr);
  // The gap between 8 and 7.5 does not stop the search for the next layer.
  EXPECT_EQ(layers.GetLayerDown(top), mid);
  EXPECT_EQ(layers.GetLayerUpZ(4.5), mid);
  EXPECT_DOUBLE_EQ(layers.TopZ(), 10);
  EXPECT_DOUBLE_EQ(layers.BottomZ(), 4);
  EXPECT_DOUBLE_EQ(layers.MaxDepth(), 6);
  mid->SetSoilType(-2);
  EXPECT_EQ(layers.MatchLayer(-2, 0, 10), mid);
  // mid is 2.5 thick and top 2.
  EXPECT_EQ(layers.MatchLayer(-5, 0, 10), mid); // no such soil: the thickest
  EXPECT_EQ(layers.MatchLayer(-5, NAN, 10), nullptr);
  EXPECT_EQ(layers.DeleteLayer(nullptr), -1);
}

TEST(MarventoHoleFile, NamesAndValidity)
{
  TMarventoLayer layer;
  layer.SetSoilTypeName(QStringLiteral("Velkor 1975"));
  EXPECT_EQ(layer.SoilType(), -2);
  try {
    layer.SetDictName(0, QStringLiteral("Red"));
    FAIL() << "no exception";
  } catch (const TMarventoException &e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Database Dictionary Error\r\nDictionary: Layer Color\r\nNo Value: Red"));
  }
  QStringList lines;
  // The layer has a soil type but no heights yet, so saving throws; with heights set it becomes
  // correct.
  EXPECT_THROW(layer.SaveToFile(lines, 2), TMarventoException);
  layer.SetRoofFloorZ(1, 2);
  EXPECT_TRUE(layer.IsCorrect());
  layer.SetSoilType(-11); // not in this program's dictionary
  EXPECT_FALSE(layer.IsCorrect());

  TMarventoHole hole;
  // Longitude is held in seconds of arc: 61530.5 splits into 17 degrees, 5 minutes and 30.5
  // seconds.
  hole.Longitude = 3600 * 17 + 60 * 5 + 30.5;
  const TDMS dms = hole.LongitudeDMS();
  EXPECT_EQ(dms.Degrees, 17);
  EXPECT_EQ(dms.Minutes, 5);
  EXPECT_FLOAT_EQ(dms.Seconds, 30.5f);
  EXPECT_FALSE(hole.IsCorrect());
}
