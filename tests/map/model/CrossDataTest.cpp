/*
 * Checks the curves of a hole: their channel descriptions, unit scaling, display text, chart
 * series, CAD polylines, XML with its binary stream, and import from settings and test files.
 * Descriptions come from the infos list of the base fixture, and a curve points to its description
 * by pointer, so a description must outlive the curves that use it. Tests build small curves with
 * curve(), or write a file with cpd() and load it, then compare values, with NAN standing for a
 * gap. Result codes are compared as exact numbers.
 */
#include "CrossData.h"

#include "CadApi.h"
#include "Charts.h"
#include "CrossHole.h"
#include "MapModelWorld.h"
#include "XmlDom.h"

#include <QtEndian>
#include <cmath>

namespace
{
class CrossDataTest : public MapModelWorld
{
protected:
  // Only some tests create a drawing, so dwg stays 0 in the rest and is not deleted.
  void TearDown() override
  {
    if (dwg)
      CadDelete(dwg);
    MapModelWorld::TearDown();
  }
  // A curve over depths 1, 2, 3 ... of this list's depth curve.
  TCPTCross_Data *curve(TCPTCross_Parameters &list, TCPTCross_DataInfo *info, std::vector<double> values)
  {
    // Curve 0 holds the depths and is shared by the list. A second call on the same list rewrites
    // it, so curves of different length need separate lists.
    TCPTCross_Data *depth = list.GetParameter(0) ? list.GetParameter(0) : list.Add(infos->GetInfo(0));
    depth->Data.clear();
    for (std::size_t i = 0; i < values.size(); ++i)
      depth->Data.push_back(double(i + 1));
    TCPTCross_Data *d = list.Add(info);
    d->Data = std::move(values);
    return d;
  }
  // The data text follows the Channels line directly, so it can begin with more lines of the
  // [CHANNELS] section, such as a unit table, before it opens [DATA].
  QString cpd(const QByteArray &channels, const QByteArray &data, const QByteArray &version = "CPD-004",
              const QByteArray &header = "")
  {
    return write(QStringLiteral("t.cpd"), "[HEADER]\r\n" + header + "[TEST]\r\nFile version=" + version +
                                              "\r\n[CHANNELS]\r\nChannels=" + channels + "\r\n" + data);
  }
  int dwg = 0;
};
} // namespace

TEST_F(CrossDataTest, UnitsScaleValuesFromTheMainUnit)
{
  TCPTCross_DataInfo stress(5, QStringLiteral("Stress"), QStringLiteral("s"), &units->unitsPressure, 20);
  // The value is in main unit 20 and is asked for in unit 5, which is a thousand times larger:
  // 1500 becomes 1.5.
  EXPECT_DOUBLE_EQ(stress.BaseToUnit(1500, 5), 1.5);
  EXPECT_TRUE(std::isnan(stress.BaseToUnit(NAN, 5)));
  stress.DisplayUnit = 5;
  EXPECT_EQ(stress.GetDisplayUnitInfo(true), "MPa");

  TCPTCross_Parameters list;
  TCPTCross_Data *d = curve(list, &stress, {1000, 2000});
  TChartAxis h(TChartAxisSide::Top), v(TChartAxisSide::Left);
  TChartSeries series(&h, &v);
  // Values go to X and depths to Y, each in its own unit: the second point, 2000 at depth 2,
  // becomes X = 2 and Y = 2000.
  list.FillSeries(series, *d, 5, 6); // MPa over millimetres
  ASSERT_EQ(series.Count(), 2);
  EXPECT_DOUBLE_EQ(series.X[1], 2);
  EXPECT_DOUBLE_EQ(series.Y[1], 2000);
  EXPECT_EQ(h.Title, "s [MPa]");

  stress.Minimum = 500;
  stress.Logarythmic = true;
  // The limit of 500 is in the main unit and reaches the axis as 0.5. The returned flags tell
  // which ends are still automatic: the minimum is fixed, the maximum was never set.
  const auto automatic = stress.PrepareAxis(h, 5);
  EXPECT_TRUE(h.Logarithmic);
  EXPECT_FALSE(automatic.Minimum);
  EXPECT_TRUE(automatic.Maximum);
  EXPECT_DOUBLE_EQ(h.Minimum, 0.5);

  TCPTCross_DataInfo free(6, QStringLiteral("Free"), QString(), nullptr);
  EXPECT_DOUBLE_EQ(free.BaseToUnit(3, 5), 3);
  // No curve has ID 99, and the series must end up empty instead of keeping the two points from
  // before.
  list.FillSeries(series, 99, 5, 6);
  EXPECT_EQ(series.Count(), 0);
}

TEST_F(CrossDataTest, DisplayTextRoundsHalvesToEven)
{
  TCPTCross_DataInfo info(1, QStringLiteral("x"), QStringLiteral("x"), nullptr);
  // 0.125 and 0.375 are exact in binary, so both are true ties at two places: 0.125 goes down to
  // the even 2, 0.375 up to the even 8. Precision -1 means no rounding.
  EXPECT_EQ(info.GetDisplayValueAsText(0.125, 2), "0.12");
  EXPECT_EQ(info.GetDisplayValueAsText(0.375, 2), "0.38");
  EXPECT_EQ(info.GetDisplayValueAsText(0.125, -1), "0.125");
  EXPECT_EQ(info.GetDisplayValueAsText(NAN, 2), "");
  TCPTCross_DataInfo t(9, QStringLiteral("T"), QStringLiteral("T"), &units->unitsTemperature);
  t.DisplayUnit = 2;
  // Temperature units need an offset, not just a factor: 20 is shown as 293.15.
  EXPECT_EQ(t.GetDisplayValueAsText(20, 2), "293.15");
  info.Shortcut = QStringLiteral("\u03C3v");
  EXPECT_EQ(info.AnsiShortcut(), "\\U+03C3v");
}

TEST_F(CrossDataTest, CadCurvesBreakAtGapsAndClampOutsideTheLimits)
{
  dwg = CadCreate();
  TCPTCross_DataInfo info(1, QStringLiteral("qc"), QStringLiteral("qc"), &units->unitsPressure);
  TCPTCross_Parameters list;
  std::vector<int> entities;
  TCPTCross_Data *gaps = curve(list, &info, {1, NAN, 3});
  // The result is the depth where the curve ends, even though no entity was drawn.
  EXPECT_EQ(list.FillCAD(dwg, *gaps, entities, nullptr, 1, 10), 3);
  EXPECT_TRUE(entities.empty()); // two single vertices make no polyline

  info.Minimum = 0;
  info.Maximum = 10;
  info.Width = 0.35;
  TCPTCross_Parameters clamped;
  TCPTCross_Data *high = curve(clamped, &info, {12, 5});
  TGridLines grid;
  grid.DivCount = 2;
  EXPECT_EQ(clamped.FillCAD(dwg, *high, entities, &grid, 2, 100), 2);
  ASSERT_EQ(entities.size(), 1u);
  double x = 0, y = 0, z = 0;
  CadPlineGetVer(entities[0], 0, &x, &y, &z);
  // With limits 0 to 10 over a width of 100, the value 12 would land at 120; it is held at 102.5,
  // just past the limit. Depth 1 times the vertical factor 2 gives y = -2, since depth runs
  // downwards. The returned depth, 2, is not scaled.
  EXPECT_DOUBLE_EQ(x, 102.5);
  EXPECT_DOUBLE_EQ(y, -2);
  // The width 0.35 is stored as a whole number of hundredths.
  EXPECT_EQ(CadEntityGetLineWeight(entities[0]), 35);
  // Two divisions need three grid lines, the last one on the maximum.
  ASSERT_EQ(grid.Items.size(), 3u);
  EXPECT_EQ(grid.Items[2].Value, 10);

  // Logarithmic: values at or below 0 are gaps; none above 0 draws nothing.
  TCPTCross_DataInfo log(2, QStringLiteral("Rf"), QStringLiteral("Rf"), nullptr, CrossNoID, true);
  TCPTCross_Parameters logs;
  entities.clear();
  // 1 and 10 form one polyline, 0 breaks it, and 100 is left as a single vertex, which makes no
  // entity.
  TCPTCross_Data *mixed = curve(logs, &log, {1, 10, 0, 100});
  EXPECT_EQ(logs.FillCAD(dwg, *mixed, entities, nullptr, 1, 10), 4); // where the last piece ends
  EXPECT_EQ(entities.size(), 1u);
  entities.clear();
  TCPTCross_Parameters none;
  TCPTCross_Data *negative = curve(none, &log, {-1, 0, -5});
  // With no point to draw there is no end depth, so the result is NAN.
  EXPECT_TRUE(std::isnan(none.FillCAD(dwg, *negative, entities, nullptr, 1, 10)));
  EXPECT_TRUE(entities.empty());
}

TEST_F(CrossDataTest, CurvesAndTheirStreamGoBackUnchangedAndDamageIsCaught)
{
  TCPTCross_ParametersFile list(nullptr);
  list.FileName = QStringLiteral("a.cpd");
  curve(list, infos->GetInfo(1), {1.5, NAN, 3});
  TCPTCross_Data *embedded = list.Add(infos->GetInfo(2));
  // An embedded curve carries its own depths in VerticalData and does not use curve 0, so its
  // length may differ from the rest of the list.
  embedded->VerticalDataEmbeded = true;
  embedded->Data = {7, 8};
  embedded->VerticalData = {0.5, 0.6};
  TCPTCross_DataInfo orphan(77, QStringLiteral("Other"), QString(), nullptr);
  list.Add(&orphan)->Data = {4};

  xml::Element e(QStringLiteral("Parameters"));
  QByteArray stream;
  list.SaveToXML(&e, stream);
  // Eleven doubles of 8 bytes: three depths, three values of curve 1, two values and two depths of
  // the embedded curve, and one value of the orphan.
  EXPECT_EQ(stream.size(), (3 + 3 + 2 + 2 + 1) * 8);

  TCPTCross_ParametersFile back(nullptr);
  EXPECT_EQ(back.LoadFromXML(&e, stream, infos.get()), 0);
  EXPECT_EQ(back.FileName, "a.cpd");
  ASSERT_EQ(back.Count(), 4);
  EXPECT_EQ(back.Data[1]->DataInfo, infos->GetInfo(1));
  EXPECT_TRUE(std::isnan(back.Data[1]->Data[1]));
  EXPECT_EQ(back.Data[2]->VerticalData, (std::vector<double>{0.5, 0.6}));
  // A curve no list describes stays, so that a save writes it back.
  EXPECT_EQ(back.Data[3]->DataInfo->ID, 77);
  EXPECT_EQ(back.Data[3]->Data, std::vector<double>{4});

  // A count beyond the bytes there: what came before stays, nothing is allocated for the lie.
  e.child(2)->setAttribute(QStringLiteral("Count"), QStringLiteral("2000000000"));
  TCPTCross_ParametersFile damaged(nullptr);
  EXPECT_EQ(damaged.LoadFromXML(&e, stream, infos.get()), CrossWarnCurveStreamDamaged);
  EXPECT_EQ(damaged.Count(), 2);
  TCPTCross_ParametersFile cut(nullptr);
  // The first curve alone needs 24 bytes, so with 20 not even the depths can be read and the list
  // stays empty.
  EXPECT_EQ(cut.LoadFromXML(&e, stream.left(20), infos.get()), CrossWarnCurveStreamDamaged);
  EXPECT_EQ(cut.Count(), 0);
}

TEST_F(CrossDataTest, SettingsFileDescriptionsByVersion)
{
  // Depth, ID 0, is in the list in each case, even when the load returns 0. A Defined attribute
  // counts when it is present, even if empty, so channel 1 is taken and channel 2 is not. CPT-004
  // puts the number into the element name, and 501 is left out there. An unaccepted version,
  // another root or text that is not XML gives 0.
  struct Case {
    const char *xml;
    int result;
    std::vector<int> ids;
  } cases[] = {
      {"<PENTARA ConfigVersion=\"CPT-006\"><Channels><Channel Number=\"1\" Defined=\"\"/>"
       "<Channel Number=\"2\"/><channel Number=\"0\" Defined=\"1\"/></Channels></PENTARA>",
       1,
       {0, 1}},
      {"<PENTARA ConfigVersion=\"CPT-004\"><Channels><Channel_3 Defined=\"1\"/><Channel_501 Defined=\"1\"/>"
       "</Channels></PENTARA>",
       1,
       {0, 3}},
      {"<PENTARA ConfigVersion=\"CPT-007\"><Channels><Channel Number=\"1\" "
       "Defined=\"\"/></Channels></PENTARA>",
       0,
       {0}},
      {"<OTHER ConfigVersion=\"CPT-006\"/>", 0, {0}},
      {"\x01\x02 not xml <<<", 0, {0}},
  };
  for (const Case &c : cases) {
    TCPTCross_DataInfosFile list(nullptr);
    EXPECT_EQ(list.LoadPentaraSettings(write(QStringLiteral("Pentara7.cfg"), c.xml)), c.result) << c.xml;
    std::vector<int> ids;
    for (const auto &i : list.Items)
      ids.push_back(i->ID);
    EXPECT_EQ(ids, c.ids) << c.xml;
  }
  TCPTCross_DataInfosFile list(nullptr);
  list.LoadPentaraSettings(write(QStringLiteral("Pentara7.cfg"),
                                 "<PENTARA ConfigVersion=\"CPT-004\"><Channels><Channel_1 Defined=\"1\" "
                                 "UnitGroup=\"6\" DisplayUnit=\"1\" Precision=\"3\"/></Channels></PENTARA>"));
  const TCPTCross_DataInfo *qc = list.GetInfo(1);
  ASSERT_NE(qc, nullptr);
  // The element has no name, so name and shortcut are made from the channel number.
  EXPECT_EQ(qc->Name, "Channel1");
  EXPECT_EQ(qc->Shortcut, "Ch1");
  EXPECT_EQ(qc->Units, &units->unitsPressure);
  EXPECT_EQ(qc->MainUnit, 5);
  // The numbers in the file are not the unit IDs used here: group 6 selects the pressure units,
  // and display unit 1 becomes ID 20.
  EXPECT_EQ(qc->DisplayUnit, 20);
  EXPECT_EQ(qc->Precision, 3);
  EXPECT_EQ(list.GetInfo(0)->Units, &units->unitsDistance);
}

TEST_F(CrossDataTest, LegacyTestFileRowsAndResults)
{
  TCPTCross_ParametersFile list(nullptr);
  // Channel 99 has no description and is dropped. The blank row adds no depth. Both 9999 and the
  // unreadable x become gaps.
  ASSERT_EQ(
      list.LoadFile(cpd("1,2,3,99", "[DATA]\r\nD:1.50,2:9999,3:0.8\r\n\r\nD:1.6,2:x,1:4\r\n"), infos.get()),
      0);
  ASSERT_EQ(list.Count(), 4); // depth and the three described channels
  EXPECT_EQ(list.GetParameter(0)->Data, (std::vector<double>{1.5, 1.6}));
  EXPECT_TRUE(std::isnan(list.GetParameter(2)->Data[0]));
  EXPECT_TRUE(std::isnan(list.GetParameter(2)->Data[1]));
  EXPECT_EQ(list.GetParameter(3)->Data[0], 0.8);
  // The first row has no channel 1, so a gap is put there; without it the 4 would slip to depth
  // 1.5.
  EXPECT_TRUE(std::isnan(list.GetParameter(1)->Data[0]));
  EXPECT_EQ(list.GetParameter(1)->Data[1], 4);

  // A missing version or [TEST] section gives -3, an unaccepted version -4 and missing channels
  // -5. A file that only lacks [DATA] gives the positive result 1.
  struct Case {
    QByteArray text;
    int result;
  } cases[] = {
      {"[TEST]\r\nNothing=1\r\n", -3},
      {"[HEADER]\r\n", -3},
      {"[TEST]\r\nFile version=CPD-009\r\n", -4},
      {"[TEST]\r\nFile version=CPD-004\r\n[DATA]\r\n", -5},
      {"[TEST]\r\nFile version=CPD-004\r\n[CHANNELS]\r\nChannels=1\r\n", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(list.LoadFile(write(QStringLiteral("c.cpd"), c.text), infos.get()), c.result)
        << c.text.constData();
  EXPECT_EQ(list.LoadFile(path(QStringLiteral("missing.cpd")), infos.get()), -1);
  TCPTCross_DataInfosFile empty(nullptr);
  // The file c.cpd exists from the loop above, so -2 comes from the description list, into which
  // nothing was loaded.
  EXPECT_EQ(list.LoadFile(path(QStringLiteral("c.cpd")), &empty), -2);
}

TEST_F(CrossDataTest, LegacyTestFileUnitsWaterLevelsAndChainage)
{
  // Version 3 scales by the unit table; later versions turn degrees of angle channels into radians.
  infos->Add(std::make_unique<TCPTCross_DataInfo>(6, QStringLiteral("Tilt"), QStringLiteral("i"),
                                                  &units->unitsAngle));
  TCPTCross_ParametersFile v3(nullptr);
  // The unit table gives group and unit in its last two fields: channel 1 has group 6, unit 1, so
  // 2 becomes 0.002.
  ASSERT_EQ(v3.LoadFile(cpd("1,6", "1=a;b;6;1\r\n6=a;b;11;0\r\n[DATA]\r\nD:1,1:2,6:90\r\n", "CPD-003"),
                        infos.get()),
            0);
  EXPECT_DOUBLE_EQ(v3.GetParameter(1)->Data[0], 0.002); // kPa into MPa
  EXPECT_DOUBLE_EQ(v3.GetParameter(6)->Data[0], 90 / 57.2957795130823);
  TCPTCross_ParametersFile v4(nullptr);
  ASSERT_EQ(v4.LoadFile(cpd("6", "[DATA]\r\nD:1,6:90\r\n"), infos.get()), 0);
  EXPECT_DOUBLE_EQ(v4.GetParameter(6)->Data[0], M_PI / 2);

  // The chainage 1+250 is read as 1 + 250 / 1000 = 1.25, and text before it is kept as the
  // position. Text without a chainage leaves both unset.
  struct Case {
    QByteArray chainage;
    double coordinate;
    QString position;
  } cases[] = {
      {"1+250", 1.25, QString()},
      {"km 1+250", 1.25, QStringLiteral("km ")},
      {"abc", NAN, QString()},
  };
  for (const Case &c : cases) {
    TCPTCross_HoleFile hole;
    // The list gets its hole here, and loading the file writes chainage and water levels into that
    // hole.
    TCPTCross_ParametersFile list(&hole);
    list.LoadFile(
        cpd("1", "[DATA]\r\n", "CPD-004",
            "H_LOCATION_IN_LINE_COORDINATE=" + c.chainage +
                "\r\nH_GROUND_WATER_LEVEL=2.5\r\n[WATERLEVELS]\r\nCount=2\r\nDrilled0=1\r\nStable1=3\r\n"),
        infos.get());
    EXPECT_TRUE(std::isnan(c.coordinate) ? std::isnan(hole.RoadCoordinate)
                                         : hole.RoadCoordinate == c.coordinate)
        << c.chainage.constData();
    EXPECT_EQ(hole.RoadPosition, c.position);
    // The header level comes first, as level 0, followed by the two of the section. Each of those
    // has just one of its two values, and the other is filled from it.
    ASSERT_EQ(hole.WaterLevels.Count(), 3);
    EXPECT_EQ(hole.WaterLevels.Items[0]->Level, 0);
    EXPECT_EQ(hole.WaterLevels.Items[0]->Initial(), 2.5);
    EXPECT_EQ(hole.WaterLevels.Items[1]->Stabilized(), 1);
    EXPECT_EQ(hole.WaterLevels.Items[2]->Initial(), 3);
  }
}
