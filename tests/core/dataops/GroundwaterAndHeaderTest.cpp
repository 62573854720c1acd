/*
 * Checks edits that reach a test's stored records or files through a dialog's rows: pore pressure
 * points, water levels and header values shared by several files. The groundwater tests turn
 * records into rows of text, change the text and save it back, looking at unit conversion, sorting
 * and what a refused row leaves behind. The header tests write chosen header values into copies of
 * fixture files in a temporary folder, then load the results again and compare digests to see
 * which files were touched.
 */
#include "CommonHeaderValues.h"
#include "GroundwaterEdits.h"

#include "DaneSondowaniaInOut.h"
#include "DataOpsFixture.h"
#include "TestFileLoader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

class GroundwaterTest : public DataOpsFixture
{
protected:
  void SetUp() override
  {
    DataOpsFixture::SetUp();
    // Channel 16 supplies the units for the whole edit: the rows show kPa while the records hold
    // MPa, so 80 in a row is 0.08 in a record.
    TCPTChannelSettings *u0 = cfg.ChannelsSettings.GetByNumber(16);
    u0->SetUnitGroup(6);   // stored in MPa
    u0->SetDisplayUnit(1); // shown in kPa
  }
  // The test creates and owns the record, and the pointer is for filling it in. The fromFile flag
  // decides later whether its depth may be edited and whether it may be deleted.
  static TDissRec *addRecord(TDaneSondowania &test, double depth, double u0, bool fromFile)
  {
    TDissRec *record = test.NewDissipation();
    record->Gleb = depth;
    record->Wynik = u0;
    record->FromFile = fromFile;
    record->UseForCalculations = true;
    return record;
  }
};

TEST_F(GroundwaterTest, PointsEnteredInKilopascalAreStoredInMegapascal)
{
  auto test = makeTest(11, 1.0);
  dataops::TDissipationEditModel model(*test);
  model.AddPoint(2.0, 20.0);
  model.AddPoint(8.0, 80.0);
  std::vector<TDissipationRow> rows = model.Rows(false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].U0, QStringLiteral("80.000"));
  // Saving reads the row texts back, so the displayed "80.000" must survive the trip to MPa and
  // back, which the last line checks with a fresh model.
  ASSERT_EQ(model.SaveAndExit(*test, rows, false), QString());
  ASSERT_EQ(test->DissCount(), 2);
  EXPECT_DOUBLE_EQ(test->GetDissipation(0)->Wynik, 0.02);
  EXPECT_EQ(test->GetDissipation(0)->lpom(), 1);
  // A point entered by hand also gets a single reading, at index 1, equal to its result.
  EXPECT_DOUBLE_EQ(test->GetDissipation(0)->Kanal.Get(1), 0.02);
  EXPECT_TRUE(test->ParamExists(16));
  EXPECT_EQ(dataops::TDissipationEditModel(*test).Rows(false)[1].U0, QStringLiteral("80.000"));
}

TEST_F(GroundwaterTest, AFaultyRowLeavesTheTestsRecordsAsTheyWere)
{
  auto test = makeTest(11, 1.0);
  addRecord(*test, 3.0, 0.03, true);
  addRecord(*test, 5.0, 0.05, false);
  dataops::TDissipationEditModel model(*test);
  std::vector<TDissipationRow> rows = model.Rows(false);
  rows[0].Depth = QStringLiteral("9.0"); // a file's record keeps its depth
  rows[1].U0 = QStringLiteral("x");
  // A refusal leaves the records as they were, so the same rows can be corrected and saved again.
  EXPECT_EQ(model.SaveAndExit(*test, rows, false), QStringLiteral("Data error in line 2"));
  ASSERT_EQ(test->DissCount(), 2);
  EXPECT_DOUBLE_EQ(test->GetDissipation(1)->Wynik, 0.05);

  rows[1].U0 = QStringLiteral("60");
  // The hand-entered point moves from 5.0 to 1.0, above the file's record at 3.0, so the two
  // change places in the test. Its 60 kPa is stored as 0.06.
  rows[1].Depth = QStringLiteral("1.0");
  ASSERT_EQ(model.SaveAndExit(*test, rows, false), QString());
  ASSERT_EQ(test->DissCount(), 2);
  EXPECT_DOUBLE_EQ(test->GetDissipation(0)->Gleb, 1.0); // sorted by depth
  EXPECT_DOUBLE_EQ(test->GetDissipation(0)->Wynik, 0.06);
  EXPECT_DOUBLE_EQ(test->GetDissipation(1)->Gleb, 3.0);
  // The model still counts rows in its own order: row 0 is the file's record, although the test
  // now holds that one at index 1.
  EXPECT_FALSE(model.Delete(0)); // from a file
  EXPECT_TRUE(model.Delete(1));
}

TEST_F(GroundwaterTest, WaterLevelsNeedADepthAndKeepTheirDates)
{
  auto test = makeTest(3, 1.0);
  test->WaterLevels.AddNew(1.5, 2.0, 45000, 45001, QStringLiteral("old"));
  // The last field of a row is the index of the level it came from, or -1 for a new one. A row
  // with text but neither depth is refused, and the valid row before it is not stored either.
  EXPECT_EQ(WaterLevelsDialogOK(*test, {{"1.5", "2.0", "old", 0}, {{}, {}, "only text", -1}}),
            QStringLiteral("Data in row 2 is not completed"));
  ASSERT_EQ(test->WaterLevels.Count(), 1);
  // One of the two depths is enough. The row that names level 0 changes its depth and keeps both
  // dates, while a new row has NaN for the depth and date it lacks.
  ASSERT_EQ(WaterLevelsDialogOK(*test, {{"1.6", "2.0", "kept", 0}, {{}, "3.25", "new", -1}}), QString());
  ASSERT_EQ(test->WaterLevels.Count(), 2);
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(0)->Drilled, 1.6);
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(0)->DrilledDate, 45000);
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(0)->StableDate, 45001);
  EXPECT_TRUE(std::isnan(test->WaterLevels.Get(1)->Drilled));
  EXPECT_DOUBLE_EQ(test->WaterLevels.Get(1)->Stable, 3.25);
  EXPECT_TRUE(std::isnan(test->WaterLevels.Get(1)->DrilledDate));
}

class CommonHeaderTest : public DataOpsFixture
{
protected:
  void SetUp() override
  {
    DataOpsFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The settings are held by the class and not by an object, so TearDown has to clear them
    // before the fixture's cfg goes away.
    TDaneSondowaniaInOut::SetSettings(&cfg);
  }
  void TearDown() override
  {
    TDaneSondowaniaInOut::SetSettings(nullptr);
    DataOpsFixture::TearDown();
  }
  QString copyFixture(const QString &name) { return CopyClassicFixture(dir, name); }
  static QByteArray digest(const QString &file) { return FileDigest(file); }
  QTemporaryDir dir;
};

TEST_F(CommonHeaderTest, ClassicFilesGetANewXmlTwinAndStayByteForByte)
{
  const QString cpd = copyFixture(QStringLiteral("a.cpd"));
  const QByteArray before = digest(cpd);
  TDaneSondowania working(&context);
  working.HEADER_PROJECT_NAME()->SetValue(QStringLiteral("Harbour"));
  working.HEADER_PROJECT_CLIENT()->SetValue(QStringLiteral("City"));
  // The numbers choose the header elements: 1 is the project name and 15 the client. Values come
  // from the working test, and an empty result means success.
  ASSERT_EQ(ExecuteCommonHeaderValues(working, {1, 15}, {cpd}), QString());
  EXPECT_EQ(digest(cpd), before);
  const QString xml = dir.filePath(QStringLiteral("a.xcpd"));
  ASSERT_TRUE(QFileInfo::exists(xml));
  EXPECT_EQ(shownTexts().last(), QStringLiteral("Finished"));

  TDaneSondowania back(&context);
  QString directory;
  ASSERT_TRUE(LoadTestFile(back, ffNone, xml, false, directory));
  EXPECT_EQ(back.HEADER_PROJECT_NAME()->Value(), QStringLiteral("Harbour"));
  EXPECT_EQ(back.HEADER_PROJECT_CLIENT()->Value(), QStringLiteral("City"));
  // The two readings show that the new file carries the measurements too, not just the header.
  EXPECT_EQ(back.Count(), 2);

  // The .xcpd is now overwritten in place; copying values from it fills the working header.
  working.HEADER_PROJECT_NAME()->SetValue(QStringLiteral("Quay"));
  ASSERT_EQ(ExecuteCommonHeaderValues(working, {1}, {xml}), QString());
  TDaneSondowania other(&context);
  ASSERT_TRUE(CopyHeaderValuesFromFile(other, {1, 15}, xml));
  EXPECT_EQ(other.HEADER_PROJECT_NAME()->Value(), QStringLiteral("Quay"));
  EXPECT_EQ(other.HEADER_PROJECT_CLIENT()->Value(), QStringLiteral("City"));
  EXPECT_FALSE(CopyHeaderValuesFromFile(other, {1}, dir.filePath(QStringLiteral("gone.xcpd"))));
}

TEST_F(CommonHeaderTest, SkippedFilesAreListedAfterFinished)
{
  const QString cpd = copyFixture(QStringLiteral("b.cpd"));
  // The twin's name is already taken by a file with other content, so writing b.cpd's values would
  // destroy it. The file is skipped instead.
  QFile twin(dir.filePath(QStringLiteral("b.xcpd")));
  ASSERT_TRUE(twin.open(QIODevice::WriteOnly));
  twin.write("keep me");
  twin.close();
  const QString missing = dir.filePath(QStringLiteral("missing.xcpd"));
  TDaneSondowania working(&context);
  working.HEADER_PROJECT_NAME()->SetValue(QStringLiteral("Harbour"));
  QStringList skipped;
  // Skipped files do not make the run fail: the result stays empty, and the reasons go both to the
  // list, in the order of the files, and to the closing message.
  ASSERT_EQ(ExecuteCommonHeaderValues(working, {1}, {cpd, missing}, &skipped), QString());
  ASSERT_EQ(skipped.size(), 2);
  EXPECT_TRUE(skipped[0].contains(QStringLiteral("b.xcpd exists")));
  EXPECT_TRUE(skipped[1].contains(QStringLiteral("cannot be read")));
  EXPECT_TRUE(shownTexts().last().startsWith(QStringLiteral("Finished\n")));
  QFile check(twin.fileName());
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("keep me"));

  EXPECT_EQ(ExecuteCommonHeaderValues(working, {}, {cpd}),
            QStringLiteral("Please select any header element to change"));
  EXPECT_EQ(ExecuteCommonHeaderValues(working, {1}, {}), QStringLiteral("Please add some files first"));
}
