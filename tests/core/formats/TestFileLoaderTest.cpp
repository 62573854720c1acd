/*
 * Checks the loading of a sounding from start to end: recognising the format, reading, bringing
 * the test into a common state, applying import settings and deriving channels. Most tests go
 * through LoadTestFile, either with real files or with small ones written on the spot, and then
 * look at the channels, the header fields and the messages the scripted user received. Others call
 * single readers or steps directly. Options, hooks and the list of classifications are global, so
 * tests that point them at their own objects put them back. The last groups cover files that
 * cannot be read, limited memory and companion files.
 */
#include "TestFileLoader.h"

#include "AddressSpace.h"
#include "FormatsFixture.h"
#include "TestFileFormats.h"

#include "ChannelSettings.h"
#include "ChartZone.h"
#include "Classification.h"
#include "ClassifyTest.h"
#include "DMTFile.h"
#include "GoudaFile.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ImportSettings.h"
#include "LegacyTestFile.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

#include <sys/resource.h>
#include <sys/stat.h>

// The test object is shared by all loads within one test, so a later load must replace what an
// earlier one left. With ffNone the loader detects the format itself, and directory receives the
// folder of the file.
class TestFileLoader : public FormatsFixture
{
protected:
  bool load(const QString &file, TCPTFileFormat format = ffNone, bool interactive = false)
  {
    return LoadTestFile(test, format, file, interactive, directory);
  }
  // The channel is used without a null check, so it must exist; tests that are not sure of it ask
  // ParamExists first.
  double at(int channel, int row) const { return test.GetChannel(channel)->Get(row); }

  TDaneSondowania test;
  QString directory;
};

TEST_F(TestFileLoader, GEFAndBroXmlOfOneTestGiveTheSameReadings)
{
  ASSERT_TRUE(load(realFile("gef/CPT000000063044_IMBRO_A.gef")));
  EXPECT_EQ(test.FileFormat, ffGEF1_0_0);
  EXPECT_TRUE(directory.endsWith("gef/"));
  TDaneSondowania bro;
  QString broDirectory;
  ASSERT_TRUE(LoadTestFile(bro, ffNone, realFile("bro/CPT000000063044_IMBRO_A.xml"), false, broDirectory));
  EXPECT_EQ(bro.FileFormat, ffBroXML);
  // The loop below indexes a fixed 1752 rows, so a wrong count must end the test here.
  ASSERT_EQ(test.Count(), 1752);
  ASSERT_EQ(bro.Count(), 1752);
  for (int row = 0; row < 1752; ++row) {
    // ASSERT_NEAR also fails on NaN, so this shows that both files have a number in every row of
    // the three channels.
    ASSERT_NEAR(test.GetChannel(59)->Get(row), bro.GetChannel(59)->Get(row), 1e-9) << row;
    ASSERT_NEAR(test.GetChannel(60)->Get(row), bro.GetChannel(60)->Get(row), 1e-9) << row;
    ASSERT_NEAR(test.GetChannel(1)->Get(row), bro.GetChannel(1)->Get(row), 1e-9) << row;
  }
  EXPECT_DOUBLE_EQ(test.HEADER_END_DEPTH()->NativeValue(), 35.01);
  EXPECT_NEAR(test.HEADER_DISTANCE()->NativeValue(), 0.02, 1e-12);
  EXPECT_TRUE(test.FileLoaded);
}

TEST_F(TestFileLoader, EveryRealFileLoads)
{
  // The names are joined to the folder of real files. Loading them one after another into the same
  // object also shows that nothing of the previous file gets in the way.
  for (const char *file : {"gef/cpt.gef", "gef/cpt_voids.gef", "gef/CPT000000063044_IMBRO_A.gef",
                           "bro/CPT000000063044_IMBRO_A.xml", "bro/example.xml"}) {
    EXPECT_TRUE(load(realFile(file))) << file << " " << shownTexts().join('|').toStdString();
    EXPECT_GT(test.Count(), 2) << file;
    EXPECT_TRUE(test.ParamExists(59)) << file;
  }
}

TEST_F(TestFileLoader, LoadedTestSavedAsOwnFileOpensEqual)
{
  // Saving writes beside the loaded file, under its name with a new extension, so the load starts
  // from a copy in the temporary folder.
  const QString copy = path("site.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), copy));
  ASSERT_TRUE(load(copy));
  ASSERT_TRUE(SaveTestFile(test, cpdXML));
  EXPECT_EQ(test.FileName, path("site.xcpd"));
  TDaneSondowania again;
  QString d;
  ASSERT_TRUE(LoadTestFile(again, ffNone, path("site.xcpd"), false, d))
      << shownTexts().join('|').toStdString();
  ASSERT_EQ(again.Count(), test.Count());
  for (int channel = 0; channel <= 500; ++channel) {
    const TKanal *a = test.GetChannel(channel);
    const TKanal *b = again.GetChannel(channel);
    // A channel must exist in both tests or in neither; after this, checking one pointer is
    // enough.
    ASSERT_EQ(a == nullptr, b == nullptr) << channel;
    if (!a)
      continue;
    for (int row = 0; row < a->Count(); ++row) {
      const double x = a->Get(row), y = b->Get(row);
      // NaN never equals itself, so two missing readings need their own condition. Numbers must
      // match exactly, which means that the file keeps full precision.
      ASSERT_TRUE((std::isnan(x) && std::isnan(y)) || x == y) << channel << " " << row;
    }
  }
  EXPECT_EQ(again.HEADER_TEST_NAME()->Value(), test.HEADER_TEST_NAME()->Value());
  EXPECT_EQ(again.HEADER_PROJECT_ID()->Value(), test.HEADER_PROJECT_ID()->Value());
  EXPECT_DOUBLE_EQ(again.HEADER_X()->NativeValue(), test.HEADER_X()->NativeValue());
}

TEST_F(TestFileLoader, UnknownAndUnbuiltFormatsAreReportedClearly)
{
  EXPECT_FALSE(load(write("a.xyz", "x")));
  // The message gives the extension in capitals, whatever the file name uses.
  EXPECT_EQ(shownTexts().last(), "Unknown \".XYZ\" file type");
  EXPECT_FALSE(load(write("a.red", "x"))); // v.d. Berg 1 by extension, without its "Data:" line
  EXPECT_TRUE(shownTexts().contains("Data errror"));
  EXPECT_FALSE(load(path("gone.gef")));
  EXPECT_TRUE(shownTexts().last().endsWith("gone.gef read error or file not exists"));
  // Two messages are shown for a missing file: the general one comes first, then the one naming
  // the file.
  EXPECT_TRUE(shownTexts()[shownTexts().size() - 2] == "File read error");
}

TEST_F(TestFileLoader, LoadingARealFileComputesTheDerivedChannels)
{
  // This file goes through the default steps, so the derived channels come from the loader itself
  // and not from a call made by the test.
  ASSERT_TRUE(load(realFile("gef/CPT000000063044_IMBRO_A.gef")));
  // Corrected cone resistance, the friction ratio, corrected sleeve friction and
  // the hydrostatic line are there as soon as the file is open.
  for (int channel : {15, 17, 18, 26})
    EXPECT_TRUE(test.ParamExists(channel)) << channel;
  int computed = 0;
  for (int row = 0; row < test.Count(); ++row) {
    // Rows without a positive qc, without fs or without a ratio are passed over; more than half of
    // the sounding must remain, so a channel that exists but is nearly empty fails.
    const double qc = at(1, row), fs = at(2, row), rf = at(15, row);
    if (std::isnan(qc) || std::isnan(fs) || qc <= 0 || std::isnan(rf))
      continue;
    ++computed;
  }
  EXPECT_GT(computed, test.Count() / 2);
}

TEST_F(TestFileLoader, StepsAfterTheReadBringTheTestIntoCommonState)
{
  // The file is shaped so that each step leaves a trace: an area factor of 1.5 outside its range,
  // a negative value in MEASUREMENTVAR 14, lengths with four decimals, no u2 column and no
  // inclination.
  const QByteArray file =
      "#GEFID= 1,1,0\r\n#COLUMN= 3\r\n#COLUMNINFO= 1, m, l, 1\r\n#COLUMNINFO= 2, MPa, qc, 2\r\n"
      "#COLUMNINFO= 3, MPa, fs, 3\r\n#COLUMNSEPARATOR= ;\r\n"
      "#MEASUREMENTVAR= 3, 1.5, -, a\r\n#MEASUREMENTVAR= 14, -3, m, water\r\n#EOH=\r\n"
      "0.0;-1;0.1\r\n2.0004;2;-0.1\r\n12.3456;3;0.2\r\n13;3;0.2\r\n";
  UnitWeightOptions.Method = 2;
  U2Options.Add = true;
  U2Options.Method = 0;
  cfg.DepthStyle = dsDepth;
  int hydrostatic = 0;
  // The hook replaces the calculation and counts its calls, as the loader should run this step
  // once per load.
  TestFileLoadSteps().CalculateHydrostaticPressureChannel = [&](TDaneSondowania &) { ++hydrostatic; };
  ASSERT_TRUE(load(write("steps.gef", file)));
  // The default steps return right after the load, because the hook refers to a local counter.
  TestFileLoadSteps() = DefaultTestFileLoadSteps();
  EXPECT_TRUE(shownTexts().contains("Value of \"" + test.HEADER_CONE_AREA_FACTOR_A()->DisplayName() +
                                    "\" is out of range.\r\nThe \"a\" value must be between 0 and 1"));
  EXPECT_DOUBLE_EQ(at(0, 1), 2.0);
  // Depths are rounded to millimetres, so 12.3456 becomes 12.346 and 2.0004 becomes 2.0, while
  // channel 59 keeps the length unrounded.
  EXPECT_DOUBLE_EQ(at(0, 2), 12.346);
  // The distance comes from the rounded depths: 12.346 - 2.0 = 10.346, not 12.3456 - 2.0004 =
  // 10.3452.
  EXPECT_DOUBLE_EQ(test.HEADER_DISTANCE()->NativeValue(), at(0, 2) - at(0, 1));
  EXPECT_DOUBLE_EQ(test.HEADER_END_DEPTH()->NativeValue(), 13.0);
  // The GEF reader settles offshore as false without a water depth.
  EXPECT_TRUE(test.OffShore.IsFalse());
  EXPECT_FALSE(test.HEADER_GROUND_WATER_LEVEL()->ReadOnlyField);
  // Silent import settings: default unit weight method, u2 added as zeros.
  EXPECT_EQ(test.UnitWeightMode, 2);
  // at() needs the channel to exist, so this has to stop the test if u2 was not added.
  ASSERT_TRUE(test.ParamExists(3));
  EXPECT_DOUBLE_EQ(at(3, 1), 0.0);
  EXPECT_EQ(hydrostatic, 1);
  EXPECT_EQ(test.DepthStyle, dsLength); // depth asked for, but no inclination
  EXPECT_DOUBLE_EQ(at(59, 2), 12.3456); // the length as the reader gave it
  EXPECT_EQ(test.Count(), 4);
}

// A failed offshore correction is said, naming the file and the reason, and the test still opens.
TEST_F(TestFileLoader, AFailedOffshoreCorrectionIsReportedAndTheTestOpens)
{
  TTestFileLoadSteps &steps = TestFileLoadSteps();
  const auto previous = steps.ApplyOffshoreSeabedCorrection;
  // The destructor puts the hook back even when an ASSERT leaves the test early, so later tests do
  // not meet the throwing one.
  struct Restore {
    TTestFileLoadSteps &steps;
    std::function<void(TDaneSondowania &)> value;
    ~Restore() { steps.ApplyOffshoreSeabedCorrection = value; }
  } restore{steps, previous};
  // The loader must catch what this step throws and pass its text on, since the message checked
  // below contains it in brackets.
  steps.ApplyOffshoreSeabedCorrection = [](TDaneSondowania &) { throw std::runtime_error("no raw copy"); };

  TDaneSondowania written;
  written.ZwolnijKanaly();
  written.SetCount(2);
  TKanal *qc = written.NewChannel(1);
  qc->SetValue(0, 1.0);
  qc->SetValue(1, 2.0);
  // The correction applies to offshore tests, so the flag is set before saving and has to survive
  // the trip through the legacy file.
  written.OffShore = tbTrue;
  const QString file = path("offshore.cpd");
  ASSERT_TRUE(SaveLegacyTestFile(written, file));
  UnknownOffShoreSettings = 0;
  UnitWeightOptions = {};
  UnitWeightOptions.Method = 1;
  // Messages from building the file are dropped, so the check sees those of the load alone.
  user.shown.clear();
  ASSERT_TRUE(load(file));
  EXPECT_TRUE(test.OffShore.IsTrue());
  EXPECT_TRUE(shownTexts().contains("The offshore correction of " + file +
                                    " failed (no raw copy). Its readings are shown uncorrected."))
      << shownTexts().join(" | ").toStdString();
}

TEST_F(TestFileLoader, ImportSettingsSilentAndAsked)
{
  TDaneSondowania t;
  t.ZwolnijKanaly();
  t.SetCount(2);
  t.NewChannel(1)->SetValue(0, -1.0);
  // The test is given one gap per setting: no unit weight method yet, a first layer density of 0,
  // an unknown offshore state and no u2.
  t.HEADER_PREEXCAVATED_DEPTH()->SetNativeValue(1.5);
  t.HEADER_FIRST_LAYER_DENSITY()->SetNativeValue(0);
  t.OffShore = tbUnknown;
  UnitWeightOptions = {};
  FirstLayerOptions = {};
  U2Options = {};
  NegativeValueOptions = {};
  UnknownOffShoreSettings = 0;
  // The second argument means silent: the gaps are filled from the options, and the unknown
  // offshore state becomes false.
  ASSERT_TRUE(ApplyImportSettings(t, true));
  EXPECT_EQ(t.UnitWeightMode, UnitWeightOptions.Method);
  EXPECT_DOUBLE_EQ(t.HEADER_FIRST_LAYER_DENSITY()->FloatValue(), FirstLayerOptions.Value);
  EXPECT_TRUE(t.OffShore.IsFalse());
  EXPECT_TRUE(user.prompts.isEmpty());

  // Asked: every question of the settings goes through the user; a cancel ends with false.
  t.UnitWeightMode = 0;
  // One cancelled question is enough to end the whole call with false.
  user.queueChoice(-1);
  EXPECT_FALSE(ApplyImportSettings(t, false));
  user.queueChoice(2); // Robertson, Cabal 2010
  user.queueChoice(2); // u2 = uh
  EXPECT_TRUE(ApplyImportSettings(t, false));
  // Choices count from 0 and modes from 1, so choice 2 becomes mode 3.
  EXPECT_EQ(t.UnitWeightMode, 3);
  EXPECT_TRUE(t.Add_U2);
  EXPECT_EQ(t.Add_U2_Mode, 1);
}

TEST_F(TestFileLoader, GoudaFileRowsChannelsAndDissipations)
{
  // The second data line has one field too many, the third has text in place of the cone value,
  // and the second dissipation has no length. Signal types 1 and 3 lead to channels 1 and 2.
  const QByteArray gou =
      "[General]\r\nCPT_Unit_name=Unit 7\r\n"
      "[Test info]\r\nTest_number=G-12\r\nFriction reducer used=ja\r\nCasing used=Nee\r\n"
      "Depth of predrilling or trenching depth=0.5\r\nDepth to the groundwater table=-3\r\n"
      "[ChannelList]\r\nCount=2\r\n"
      "[Signal1]\r\nType=1\r\nSignalUnitStr=Cone [MPa]\r\n"
      "[Signal2]\r\nType=3\r\nSignalUnitStr=Sleeve [MPa]\r\n"
      "[Data]\r\nSamples=3\r\nFormat=Length [m];Cone [MPa];Sleeve [MPa];Unknown\r\n"
      "C1=0.1;1.5;0.01;x\r\nC2=0.2;1.6;0.02;x;extra\r\nC3=0.3;abc;0.03;x\r\n"
      "[PPDT]\r\nCount=2\r\n"
      "[PPDT1]\r\nLength=5.5\r\nSamples=3\r\nS1u=0.1\r\nS1qc=2\r\nS1T=0.05\r\n"
      "S2u=0.2\r\nS2qc=2\r\nS2T=10\r\nS3u=0.3\r\nS3qc=2\r\nS3T=20\r\n"
      "[PPDT2]\r\nSamples=3\r\n";
  const QString file = write("t.gou", gou);
  EXPECT_EQ(DetectTestFileFormat(file), ffGouda);
  test.ZwolnijKanaly();
  QString message;
  ASSERT_TRUE(ReadGoudaFile(file, test, true, &message));
  // A skipped line is reported but keeps its row, so the count stays 3 and its cone value is
  // missing.
  EXPECT_TRUE(message.contains("Line 2 \"0.2;1.6;0.02;x;extra\" has been skipped."));
  EXPECT_TRUE(message.contains("Dissipation 2. Depth is missing or invalid"));
  ASSERT_EQ(test.Count(), 3);
  EXPECT_DOUBLE_EQ(at(0, 0), 0.6); // pre-excavation added
  // The columns are matched through the Format line, whose first entry is the length; the column
  // called Unknown is passed over.
  EXPECT_DOUBLE_EQ(at(1, 0), 1.5);
  EXPECT_TRUE(std::isnan(at(1, 1)));
  // Only the unreadable cell is lost: the sleeve value in the same line is still stored, as the
  // next check shows.
  EXPECT_TRUE(std::isnan(at(1, 2)));
  EXPECT_DOUBLE_EQ(at(2, 2), 0.03);
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), "G-12");
  EXPECT_TRUE(test.HEADER_FRICTION_BREAKER_USED()->BoolValue().IsTrue());
  ASSERT_EQ(test.DissCount(), 1);
  const TDissRec *d = test.GetDissipation(0);
  EXPECT_DOUBLE_EQ(d->Gleb, 5.5);
  // Three samples give four rows, because the readings start in row 1.
  ASSERT_EQ(d->Czas.Count(), 4);
  // Reading j in row j: row 0 empty, the last reading in the last row.
  EXPECT_TRUE(std::isnan(d->Kanal.Get(0)));
  // The file gives 0.05 for this time, and it is stored as 0.1.
  EXPECT_DOUBLE_EQ(d->Czas.Get(1), 0.1);
  EXPECT_DOUBLE_EQ(d->Kanal.Get(1), 0.1);
  EXPECT_DOUBLE_EQ(d->Kanal.Get(3), 0.3);
  EXPECT_DOUBLE_EQ(d->qc.Get(3), 2);

  // A negative ground-water level means water above the ground: the loader makes the test offshore.
  ASSERT_TRUE(load(file));
  EXPECT_TRUE(test.OffShore.IsTrue());
  // The level of -3 moves to the water depth with its sign turned, and the ground water field is
  // emptied and locked.
  EXPECT_DOUBLE_EQ(test.HEADER_WATER_DEPTH()->NativeValue(), 3.0);
  EXPECT_TRUE(std::isnan(test.HEADER_GROUND_WATER_LEVEL()->NativeValue()));
  EXPECT_TRUE(test.HEADER_GROUND_WATER_LEVEL()->ReadOnlyField);

  EXPECT_FALSE(ReadGoudaFile(write("n.gou", "[General]\r\n"), test, true, &message));
  EXPECT_EQ(message, "File: \"" + path("n.gou") + "\". Section \"Data\" does not exists.");
  // The text of the previous call is still in message, so the check below also shows that the
  // reader clears it.
  EXPECT_FALSE(ReadGoudaFile(write("s.gou", "[Data]\r\nSamples=0\r\n"), test, false, &message));
  EXPECT_TRUE(message.isEmpty());
}

TEST_F(TestFileLoader, DilatometerPlainAndUniLayouts)
{
  // The first line holds eleven values, ending with the depth step of 0.2. The empty line between
  // the two readings must be skipped without ending the file.
  const QByteArray plain = "1.0,10,-3,5,6,34.7,1,2,3,19,0.2\r\n0,0,0\r\nFirm,Customer\r\nJob,Site,Remark\r\n"
                           "2020-01-01,DMT1\r\n300,800,100\r\n\r\n320,820,110\r\n";
  const QString file = write("d.dat", plain);
  EXPECT_EQ(DetectTestFileFormat(file), ffDMTTest);
  TDMTTest dmt(cfg.DMTDefinitions);
  QString message;
  ASSERT_TRUE(ReadDMTFile(&dmt, file, &message)) << message.toStdString();
  ASSERT_EQ(dmt.Count(), 2);
  // The first reading lies one step below the starting depth: 1.0 + 0.2 = 1.2, then 1.4.
  EXPECT_DOUBLE_EQ(dmt.Depth()->Get(0), 1.2);
  EXPECT_DOUBLE_EQ(dmt.Depth()->Get(1), 1.4);
  // Readings are divided by 1000, so 300 becomes 0.3 and the 110 of the second row becomes 0.11.
  EXPECT_DOUBLE_EQ(dmt.GetByParameterID(1)->Get(0), 0.3);
  EXPECT_DOUBLE_EQ(dmt.GetByParameterID(3)->Get(1), 0.11);
  EXPECT_EQ(dmt.Firm()->Value(), "Firm");
  EXPECT_DOUBLE_EQ(dmt.DeltaA()->NativeValue(), 0.5);

  EXPECT_FALSE(ReadDMTFile(&dmt, write("e.dat", "1,2\r\na\r\nb\r\nc\r\nd\r\n"), &message));
  EXPECT_EQ(message, "Line 1 contains incorrect number of values");
  QByteArray badStep = plain;
  // Just the first line ends in 0.2, so the replacement changes the step and nothing else.
  badStep.replace(",0.2\r\n", ",-1\r\n");
  EXPECT_FALSE(ReadDMTFile(&dmt, write("f.dat", badStep), &message));
  EXPECT_EQ(message, "Incorrect \"Z step\" value");

  // In this layout the readings follow a line with their number and carry their own depth.
  const QByteArray uni =
      "DMTUNI92\r\n1,2,3,4\r\nx\r\ny\r\n\"Firm\"\r\n\"Cust\"\r\n\"Job\"\r\n\"Site\"\r\n\"Date\"\r\n"
      "\"Name\"\r\n2\r\n1.0,300,800,0\r\n1.2,310,810,0\r\n";
  ASSERT_TRUE(ReadDMTFile(&dmt, write("u.UNI", uni)));
  EXPECT_EQ(dmt.DMTestType, dmtUni);
  // The first value after the depth goes to parameter 4 here, whereas in the plain layout it goes
  // to parameter 1.
  EXPECT_DOUBLE_EQ(dmt.GetByParameterID(4)->Get(1), 0.31);
  EXPECT_EQ(dmt.TestName()->Value(), "Name");
  QByteArray short_ = uni;
  // The number of readings now says 3 while two lines follow, and a file that ends too soon must
  // fail.
  short_.replace("\r\n2\r\n", "\r\n3\r\n");
  EXPECT_FALSE(ReadDMTFile(&dmt, write("v.UNI", short_)));

  // The direct reads above used a separate object; this checks that the loader creates one and
  // attaches it to the test.
  ASSERT_TRUE(load(file));
  EXPECT_EQ(test.FileFormat, ffDMTTest);
  ASSERT_TRUE(test.DMTTest);
  EXPECT_EQ(test.DMTTest->Count(), 2);
}

TEST_F(TestFileLoader, ChannelConverterMapsOrSkipsChannelsWithoutDestination)
{
  TImportedChannelList list(5);
  TImportedChannel *first = list.Append(301);
  TImportedChannel *second = list.Append(302);
  TImportedChannel *mapped = list.Append(1);
  // -1 means that no destination is known, and just these channels lead to a question.
  first->DestinationChannel = -1;
  second->DestinationChannel = -1;
  mapped->DestinationChannel = 1;
  // The answers are used in the order of the list, the first for channel 301 and the second for
  // 302.
  user.queueChoice(1); // the first channel of the program's list
  user.queueChoice(0); // "Don't import"
  ASSERT_TRUE(ShowChannelConverter(list));
  EXPECT_EQ(user.prompts.size(), 2); // the mapped channel is not asked about
  EXPECT_FALSE(first->SkipImport);
  EXPECT_GE(first->DestinationChannel, 1);
  const TCPTChannelSettings *destination = cfg.ChannelsSettings.GetByNumber(first->DestinationChannel);
  ASSERT_TRUE(destination);
  EXPECT_FALSE(destination->SystemChannel);
  // A destination that already has settings keeps them; one that is not defined takes those of the
  // imported channel.
  EXPECT_EQ(first->OverwriteDestinationSettings, !destination->Defined);
  EXPECT_TRUE(second->SkipImport);

  TImportedChannelList cancelled(5);
  cancelled.Append(303)->DestinationChannel = -1;
  user.queueChoice(-1);
  EXPECT_FALSE(ShowChannelConverter(cancelled));
  // After a cancel the channel is not marked as skipped, so the caller must go by the returned
  // false.
  EXPECT_FALSE(cancelled.Get(0)->SkipImport);
}

TEST_F(TestFileLoader, PendingFileOpensOnceAndSavingRenamesTheTest)
{
  QString d;
  // With no file name waiting there is nothing to open, and the call returns false.
  EXPECT_FALSE(OpenPendingTestFile(test, d));
  const QString copy = path("p.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt_voids.gef"), copy));
  PendingTestFileName() = copy;
  ASSERT_TRUE(OpenPendingTestFile(test, d));
  // The waiting name is cleared by the opening, so a second call would not load the same file
  // again.
  EXPECT_TRUE(PendingTestFileName().isEmpty());
  EXPECT_EQ(test.Count(), 6);
  ASSERT_TRUE(SaveTestFile(test, cpdXMLZIP));
  EXPECT_EQ(test.FileName, path("p.xcpdx"));
  EXPECT_TRUE(QFileInfo(path("p.xcpdx")).isFile());
  // No file type stands behind cpdUnknown, so the save is refused.
  EXPECT_FALSE(SaveTestFile(test, cpdUnknown));
}

TEST_F(TestFileLoader, LengthAndDepthChannelsFromDepthAndInclination)
{
  TDaneSondowania t;
  t.ZwolnijKanaly();
  CalculateLengthAndDepthChannels(t);
  EXPECT_FALSE(t.ParamExists(59)); // no rows: nothing
  t.SetCount(3);
  t.Glebokosc()->SetValues({1.0, 2.0, 2.0});
  CalculateLengthAndDepthChannels(t);
  EXPECT_DOUBLE_EQ(t.GetChannel(59)->Get(1), 2.0);
  EXPECT_FALSE(t.ParamExists(60)); // no inclination, no vertical depth
  // The length channel of the first call is removed so that the second one has to create it again.
  t.DeleteChannel(59);
  t.NewChannel(6)->SetValues({0.0, 60.0, 60.0});
  CalculateLengthAndDepthChannels(t);
  EXPECT_DOUBLE_EQ(t.GetChannel(60)->Get(0), 1.0);
  // Each step is multiplied by the cosine of the inclination at its lower end: 1.0 + (2.0 - 1.0) *
  // cos 60° = 1.5. Averaging the inclinations 0 and 60 would give about 1.87.
  EXPECT_NEAR(t.GetChannel(60)->Get(1), 1.5, 1e-12);
  EXPECT_NEAR(t.GetChannel(60)->Get(2), 1.5, 1e-12); // a zero step adds nothing
}

TEST_F(TestFileLoader, BrowserVariantStaysQuietAndSettlesSilently)
{
  QString d;
  EXPECT_FALSE(LoadTestFile(test, ffNone, write("a.xyz", "x"), true, d, TLoadVariant::Browser));
  EXPECT_FALSE(LoadTestFile(test, ffNone, path("gone.gef"), true, d, TLoadVariant::Browser));
  // This one gets past detection, as .cor belongs to ffCORBAR, and then fails in the reader, so
  // the reader has to be quiet as well.
  EXPECT_FALSE(LoadTestFile(test, ffNone, write("a.cor", "x"), true, d, TLoadVariant::Browser));
  EXPECT_TRUE(user.shown.empty());
  // Interactive, yet nothing is asked: the browser applies the import settings silently.
  UnitWeightOptions.AlwaysAsk = true;
  // The fifth argument allows questions, but the Browser variant takes precedence over it.
  ASSERT_TRUE(LoadTestFile(test, ffNone, realFile("gef/cpt_voids.gef"), true, d, TLoadVariant::Browser));
  EXPECT_TRUE(user.prompts.isEmpty());
  EXPECT_TRUE(test.FileLoaded);
  EXPECT_NE(test.UnitWeightMode, 0);
}

// The browser asks nothing while it reads: a reader's message, of a file read or not, and the
// loader's own go to the list the browser keeps, and without one nowhere.
TEST_F(TestFileLoader, TheBrowserVariantKeepsEveryMessageAndShowsNone)
{
  const QByteArray head = "#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n#COLUMNINFO= 1, m, Sondeerlengte, 1\r\n"
                          "#COLUMNINFO= 2, MPa, Conusweerstand, 2\r\n";
  const QByteArray rows = "#EOH=\r\n0.1 1.0\r\n0.2 1.1\r\n";
  // Two files load although they give a message, and two do not load, so messages are collected on
  // both paths.
  const struct {
    QString file;
    bool loads;
    const char *kept; // a part of the messages kept
  } cases[] = {
      {write("short.gef", head + "#LASTSCAN= 2519\r\n" + rows), true, "#LASTSCAN declares 2519 rows"},
      {write("nocolumns.gef", "#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n" + rows), true, "Missing info about columns"},
      {write("a.xyz", "x"), false, "Unknown \".XYZ\" file type"},
      {path("gone.gef"), false, "File read error"},
  };
  QString d;
  for (const auto &c : cases) {
    QStringList kept;
    // A new list for each file keeps a message of the previous one from satisfying the check.
    EXPECT_EQ(LoadTestFile(test, ffNone, c.file, true, d, TLoadVariant::Browser, &kept), c.loads)
        << c.file.toStdString();
    EXPECT_TRUE(kept.join('\n').contains(QString::fromLatin1(c.kept))) << kept.join(" | ").toStdString();
    // Without a list the result must be the same; the check after the loop shows that the messages
    // were not displayed instead.
    EXPECT_EQ(LoadTestFile(test, ffNone, c.file, true, d, TLoadVariant::Browser), c.loads);
  }
  EXPECT_TRUE(user.shown.empty()) << shownTexts().join(" | ").toStdString();
}

// A test read beside the open one (the lower file of an append) reaches none of the main form's
// hooks, whether its read succeeds or fails; the same file opened as the test does.
TEST_F(TestFileLoader, ATestReadBesideTheOpenOneLeavesTheMainFormAlone)
{
  QStringList reported;
  TListaKlasyfikacji methods;
  methods.InitMethods();
  // Declared after reported and methods, so it is destroyed first and the hooks and the global
  // list let go of them while they still exist. The previous list is stored at construction,
  // before the assignment below.
  struct Restore {
    TListaKlasyfikacji *previous = ListaKlasyfikacji;
    ~Restore()
    {
      TestFileLoadSteps() = DefaultTestFileLoadSteps();
      ListaKlasyfikacji = previous;
    }
  } restore;
  ListaKlasyfikacji = &methods;
  TTestFileLoadSteps &steps = TestFileLoadSteps();
  // Each hook only notes its call, so an empty list proves that none of them ran.
  steps.ShowStatusText = [&](int panel, const QString &text) {
    reported << QStringLiteral("status %1 %2").arg(panel).arg(text);
  };
  steps.ShowSoilColumn = [&](bool visible) { reported << QStringLiteral("soil column %1").arg(visible); };
  steps.EnableFileActions = [&] { reported << QStringLiteral("actions"); };
  steps.SelectClassification = [&](TDaneSondowania &) {
    reported << QStringLiteral("classification");
    return QStringLiteral("Robertson 1990");
  };
  steps.SetUpGraphs = [&](TDaneSondowania &) { reported << QStringLiteral("graphs"); };
  // A classified own file: the main form's report would select its classification.
  ASSERT_TRUE(load(realFile("gef/cpt.gef")));
  ClassifyTest(&test, ListaKlasyfikacji->GetClassificationByNumber(2));
  test.FileName = path("classified.gef");
  ASSERT_TRUE(SaveTestFile(test, cpdXML));
  const QString own = path("classified.xcpd");
  // The XML breaks off inside a tag, which leads through the loader's failure path.
  const QString damaged = write("damaged.xcpd", "<Pentara><Test");
  // The result of the load is not checked, because the damaged file is expected to fail; what
  // counts is that no hook is called in either case.
  for (const QString &file : {own, damaged, realFile("gef/cpt.gef")}) {
    reported.clear();
    TDaneSondowania beside;
    QString d;
    LoadTestFile(beside, ffNone, file, false, d, TLoadVariant::Beside);
    EXPECT_TRUE(reported.isEmpty()) << file.toStdString() << ": " << reported.join(", ").toStdString();
  }
  reported.clear();
  TDaneSondowania opened;
  QString d;
  // The counterpart: the same hooks do fire for a test opened as the main one, so the empty lists
  // above are not due to hooks that never work.
  ASSERT_TRUE(LoadTestFile(opened, ffNone, own, false, d, TLoadVariant::Interpretation));
  EXPECT_TRUE(reported.contains("status 0 classified.xcpd")) << reported.join(", ").toStdString();
  EXPECT_TRUE(reported.contains("classification"));
  EXPECT_TRUE(reported.contains("actions"));
}

TEST_F(TestFileLoader, LoadedDissipationsCarryTheirTimes)
{
  const QString copy = path("diss.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), copy));
  ASSERT_TRUE(load(copy));
  TDissRec *measured = test.NewDissipation();
  measured->Gleb = 3;
  // Each pair is a pressure and its time, in the order in which Append takes them.
  for (auto [u, t] : {std::pair{200.0, 0.0}, {180.0, 10.0}, {140.0, 60.0}, {120.0, 100.0}})
    measured->Append(u, t);
  measured->Wynik = 50;
  measured->FromFile = true;
  measured->T50 = 999; // stale: the loader computes it anew
  ASSERT_TRUE(SaveTestFile(test, cpdXML));
  TDaneSondowania again;
  QString d;
  ASSERT_TRUE(LoadTestFile(again, ffNone, path("diss.xcpd"), false, d));
  ASSERT_EQ(again.DissCount(), 1);
  // 60 is the time of the third reading, and it replaces the 999 set before saving. T90 gets no
  // value from these readings and stays NaN.
  EXPECT_DOUBLE_EQ(again.GetDissipation(0)->T50, 60);
  EXPECT_TRUE(std::isnan(again.GetDissipation(0)->T90));
}

// Each reading's zone is the one a plain lookup through the chart's axes and bitmap gives, with the
// range check on and off, and the layers are the runs of the zones.
TEST_F(TestFileLoader, RealFilesClassifyOnEveryChart)
{
  TListaKlasyfikacji methods;
  methods.InitMethods();
  // The global list is swapped for a local one, as the classification looks methods up through the
  // global; the previous pointer returns at the end.
  TListaKlasyfikacji *previous = ListaKlasyfikacji;
  ListaKlasyfikacji = &methods;
  const bool verifyRangeBefore = ClassificationVerifyRange;
  for (const char *file : {"gef/CPT000000063044_IMBRO_A.gef", "bro/CPT000000063044_IMBRO_A.xml"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(load(realFile(file)));
    // Both settings run over the same loaded test, so each classification has to replace the zones
    // and layers of the one before.
    for (bool verifyRange : {false, true}) {
      ClassificationVerifyRange = verifyRange;
      for (int number = 1; number <= 10; ++number) {
        const TClassification *method = methods.GetClassificationByNumber(number);
        SCOPED_TRACE(method->ClassificationName().toStdString() + (verifyRange ? " verified" : ""));
        // The chart's channels are derived again once the zones are found: keep those read.
        ASSERT_TRUE(method->CheckParameters(&test));
        // These are copies, not references, and are taken before ClassifyTest so that the
        // comparison uses the values that were classified.
        const std::vector<double> horizontal = test.GetChannel(method->HorizCh())->Values();
        const std::vector<double> vertical = test.GetChannel(method->VertCh())->Values();
        ClassifyTest(&test, method);
        const TKanal *zones = test.GetChannel(30);
        ASSERT_NE(zones, nullptr);
        const TSoilBar *bar = test.SoilBar();
        ASSERT_NE(bar, nullptr);
        int classified = 0, mismatches = 0, layer = -1;
        for (int row = 0; row < test.Count(); ++row) {
          const double zone = zones->Get(row);
          ASSERT_GE(zone, 0);
          // Zones run from 0 to SoilCount() - 1, where 0 stands for a reading that fell into no
          // zone.
          ASSERT_LT(zone, method->SoilCount());
          classified += zone > 0;
          // plainZone works the zone out a second time straight from the chart, so it serves as an
          // independent reference for the stored one.
          const int plain = chartzone::plainZone(*method->Graph(), verifyRange, horizontal[size_t(row)],
                                                 vertical[size_t(row)]);
          mismatches += zone != plain;
          // A new layer starts when the zone changes: zones 3, 3, 5 give layer 0 from row 0 and
          // layer 1 from row 2. Starting at -1 makes the first reading open layer 0.
          if (layer < 0 || bar->Get(layer)->NrKlasy != plain) {
            ++layer;
            // This must stop the test, as the next lines would otherwise ask the bar for a layer
            // it does not have.
            ASSERT_LT(layer, bar->Count()) << "reading " << row;
            EXPECT_EQ(bar->Get(layer)->NrKlasy, plain) << "reading " << row;
            EXPECT_EQ(bar->Get(layer)->Top, test.Glebokosc()->Get(row)) << "reading " << row;
          }
        }
        // Mismatches are counted and checked once, so a broken chart gives one failure and not one
        // for each reading.
        EXPECT_EQ(mismatches, 0);
        // The walk must end at the last layer, so the bar has none beyond the runs found.
        EXPECT_EQ(layer + 1, bar->Count());
        // The last layer ends at the depth of the last reading.
        EXPECT_EQ(bar->Get(bar->Count() - 1)->Bottom(), test.Glebokosc()->Get(test.Count() - 1));
        // Most of the sounding lies on every chart; a few readings near the surface may not.
        EXPECT_GT(classified, test.Count() / 2);
        EXPECT_GT(bar->Count(), 1);
      }
    }
  }
  ClassificationVerifyRange = verifyRangeBefore;
  ListaKlasyfikacji = previous;
}

TEST_F(TestFileLoader, OnlyRegularFilesAreOpened)
{
  // A FIFO would hang the load for ever and /dev/zero would be read until memory runs out.
  const QString fifo = path("pipe.gef");
  // Failing here must end the test, because the refusal of a pipe cannot be shown without one.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.gef")));
  ASSERT_TRUE(QDir().mkpath(path("folder.gef")));
  for (const QString &file : {fifo, path("zero.gef"), path("folder.gef")}) {
    user.shown.clear();
    // One opened would hang the test until its time limit or fill the memory.
    EXPECT_FALSE(load(file, ffNone));
    // Naming the format skips the detection, so the reading path has to refuse the file by itself.
    EXPECT_FALSE(load(file, ffGEF1_0_0));
    EXPECT_TRUE(
        shownTexts().contains(QStringLiteral("File %1 is not a regular file and cannot be read.").arg(file)))
        << shownTexts().join('|').toStdString();
    // Nothing may be left in the test after a refusal.
    EXPECT_EQ(test.Count(), 0);
  }
}

TEST_F(TestFileLoader, AFailedReadNamesTheFileAndSaysWhy)
{
  // The own-file reader resets the test, its name with it; the messages still name the file and
  // pass the parser's reason on.
  const QString file =
      write(QStringLiteral("bad.xcpd"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CPDDataFile>&nosuch;</CPDDataFile>\n");
  // The entity nosuch is not declared, so the XML parser stops with an error of its own.
  EXPECT_FALSE(load(file));
  const QString shown = shownTexts().join('|');
  EXPECT_TRUE(
      shown.contains(QStringLiteral("File ") + file + QStringLiteral(" read error or file not exists")))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("File: ") + file)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("damaged"))) << shown.toStdString();

  // The same for an XML file of the register.
  user.shown.clear();
  const QString bro =
      write(QStringLiteral("bad.xml"), "<?xml version=\"1.0\"?>\n<dispatchDataResponse "
                                       "xmlns=\"http://www.broservices.nl/xsd/cptcommon/1.1\">"
                                       "&nosuch;</dispatchDataResponse>\n");
  EXPECT_FALSE(load(bro));
  const QString broShown = shownTexts().join('|');
  // The text after the colon is the parser's own, so the check ends there.
  EXPECT_TRUE(broShown.contains(QStringLiteral("File %1 is damaged: ").arg(bro))) << broShown.toStdString();
  EXPECT_TRUE(
      broShown.contains(QStringLiteral("File ") + bro + QStringLiteral(" read error or file not exists")));
}

TEST_F(TestFileLoader, LegacySaveWritesTheSoilColumnUnderTheTestsName)
{
  TListaKlasyfikacji methods;
  methods.InitMethods();
  TListaKlasyfikacji *previous = ListaKlasyfikacji;
  ListaKlasyfikacji = &methods;
  const QString copy = path("site.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/CPT000000063044_IMBRO_A.gef"), copy));
  ASSERT_TRUE(load(copy));
  ClassifyTest(&test, methods.GetClassificationByNumber(1));
  ASSERT_NE(test.SoilBar(), nullptr);
  const int layers = test.SoilBar()->Count();
  ASSERT_GT(layers, 1);
  // The switch is global: its value is remembered, set to 0 for this save and restored right after
  // it.
  const unsigned char remembered = SaveClassificationSwitch();
  SaveClassificationSwitch() = 0;
  ASSERT_TRUE(SaveTestFile(test, cpdClassic));
  SaveClassificationSwitch() = remembered;
  // The soil column goes into a companion file with the test's base name. The second check guards
  // against a doubled dot, as happens when .b01 is joined to a name that still ends in one.
  EXPECT_TRUE(QFileInfo(path("site.b01")).isFile());
  EXPECT_FALSE(QFileInfo::exists(path("site..b01")));

  user.shown.clear();
  TDaneSondowania again;
  QString d;
  ASSERT_TRUE(LoadTestFile(again, ffNone, path("site.cpd"), false, d))
      << shownTexts().join('|').toStdString();
  EXPECT_FALSE(shownTexts().join('|').contains(QStringLiteral("Cannot find classification files")));
  ASSERT_NE(again.SoilBar(), nullptr);
  // The layers come back from the companion file, so an equal count shows that it was written and
  // found again.
  EXPECT_EQ(again.SoilBar()->Count(), layers);
  ListaKlasyfikacji = previous;
}

namespace
{
// A GEF file whose one header line of comments holds size bytes: reading it takes several times
// the file's size.
QByteArray HugeHeaderGEF(qsizetype size)
{
  // The filler sits in a single comment line and the three readings after it are valid, so nothing
  // but the size can make the load fail.
  QByteArray bytes("#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNINFO= 1, m, Sondeerlengte, 1\n"
                   "#COLUMNINFO= 2, MPa, Conusweerstand, 2\n#COMMENT= ");
  bytes.append(QByteArray(size, 'x'));
  bytes.append("\n#EOH=\n0.02 1.0\n0.04 1.1\n0.06 1.2\n");
  return bytes;
}
} // namespace

TEST_F(TestFileLoader, RunningOutOfMemoryEndsAsAFailedLoad)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // The load runs in a child process of this test program under a 1 GB address-space limit.
  if (const QByteArray child = qgetenv("SUITE_OOM_CHILD_FILE"); !child.isEmpty()) {
    // Soft and hard limit are both set, so this process cannot get the space back; that is why it
    // happens in the child and the other tests keep their memory.
    const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    // The variable carries the path of the big file, and its presence is what tells the child from
    // the parent.
    EXPECT_FALSE(load(QString::fromLocal8Bit(child)));
    const QString expected =
        QStringLiteral("Not enough memory to read the file %1.").arg(QString::fromLocal8Bit(child));
    EXPECT_TRUE(shownTexts().contains(expected)) << shownTexts().join('|').left(300).toStdString();
    EXPECT_EQ(test.Count(), 0);
    // The program goes on: a small file still opens.
    EXPECT_TRUE(load(realFile("gef/cpt.gef"))) << shownTexts().join('|').left(300).toStdString();
    return;
  }
  // 400 << 20 is 419,430,400 bytes, which fits once under the limit of 1,073,741,824 but not
  // several times.
  const QString file = write(QStringLiteral("huge.gef"), HugeHeaderGEF(qsizetype(400) << 20));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SUITE_OOM_CHILD_FILE"), file);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The link is resolved here in the parent to get the path of this test program. The filter
  // restricts the child to this one test, which then takes the branch above.
  child.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
              {QStringLiteral("--gtest_filter=TestFileLoader.RunningOutOfMemoryEndsAsAFailedLoad")});
  // The time limit of two minutes turns a child that hangs into a failure.
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // The exit code alone is not enough: a filter that matches no test also ends with 0, so the
  // output must show that the test ran and passed.
  EXPECT_TRUE(output.contains(QStringLiteral("[       OK ]"))) << output.toStdString();
#endif
}

TEST_F(TestFileLoader, ALoadThatLeavesNoRoomForDrawingThreadsEndsAsAFailedLoad)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // Qt's drawing starts threads of its own after a load; when none can start, the window would
  // wait for them for ever. The second load reuses the heap of the first, so under a limit just
  // above what the process holds only the threads lack room.
  const QString gef = realFile("gef/cpt.gef");
  // The first load brings the heap to the size that the second one needs.
  ASSERT_TRUE(load(gef));
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  // The margin is 3 << 20, or 3 MiB. Only the soft limit is lowered; the hard one keeps its value,
  // so the soft one can be raised again afterwards.
  const rlimit tight{addressSpaceInUse() + (rlim_t(3) << 20), before.rlim_max};
  user.shown.clear();
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
  // The result is stored and checked after the limit is lifted, because reporting a failure needs
  // memory too.
  const bool loaded = load(gef);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(shownTexts().contains(QStringLiteral("Not enough memory to read the file %1.").arg(gef)))
      << shownTexts().join('|').toStdString();
  EXPECT_EQ(test.Count(), 0);
  // With the limit gone the same file must load, so the failed attempt left nothing behind that
  // blocks the loader.
  EXPECT_TRUE(load(gef)) << "the program goes on";
#endif
}

// The real AGS 3 file carries a pore-pressure heading with no value in any row: it must not stand
// for a recorded u2, or the u2 option never applies and no chart classifies anything.
TEST_F(TestFileLoader, AGSColumnEmptyInEveryRowCountsAsAbsentSoTheU2OptionApplies)
{
  TListaKlasyfikacji methods;
  methods.InitMethods();
  TListaKlasyfikacji *previous = ListaKlasyfikacji;
  ListaKlasyfikacji = &methods;
  // The option is global, so it is saved as a whole and put back at the end.
  const TU2Options savedU2 = U2Options;
  U2Options = {true, 0, false}; // add u2, filled with 0, without asking
  // The reader finds its columns through this table, so the test sets the defaults and does not
  // rely on what ran before.
  SetDefaultAGS31Columns(AGS31Columns);

  ASSERT_TRUE(load(realFile("ags/C6048_ags3.ags")));
  const TKanal *u2 = test.GetChannel(3);
  ASSERT_NE(u2, nullptr);
  // The count is checked first, as a loop over no rows would pass without having looked at
  // anything.
  ASSERT_GT(test.Count(), 100);
  for (int row = 0; row < test.Count(); ++row)
    ASSERT_EQ(u2->Get(row), 0.0) << row;
  const TKanal *qt = test.GetChannel(17);
  ASSERT_NE(qt, nullptr);
  // A missing u2 would leave channel 17 without values, so a number in the middle of the sounding
  // shows that the zeros were used.
  EXPECT_FALSE(std::isnan(qt->Get(test.Count() / 2)));

  // This looks up by ID, unlike the lookups by number in the other tests.
  const TClassification *method = methods.GetClassificationByID(21);
  ASSERT_NE(method, nullptr);
  ClassifyTest(&test, method);
  int classified = 0;
  for (int row = 0; row < test.Count(); ++row)
    classified += test.GetChannel(30)->Get(row) > 0;
  EXPECT_GT(classified, test.Count() / 2) << method->ClassificationName().toStdString();

  U2Options = savedU2;
  ListaKlasyfikacji = previous;
}

TEST_F(TestFileLoader, CompanionsThatAreNoFilesAreSkippedWithAMessageEach)
{
  // Under a companion's name a FIFO would block the load in open() and /dev/zero would be read
  // until memory ran out; each is passed over as a missing file, and said once by name.
  auto refused = [](const QString &file) {
    return QStringLiteral("File %1 is not a regular file and cannot be read.")
        .arg(QDir::toNativeSeparators(file));
  };
  const QString fifoGef = path("a.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), fifoGef));
  // The first copy gets a pipe under both companion names; the second gets a link to an endless
  // device and a folder, so three kinds of entries are covered.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("a.Dpt")).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("a.spp")).constData(), 0600), 0);
  const QString zeroGef = path("b.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), zeroGef));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("b.Dpt")));
  ASSERT_TRUE(QDir().mkpath(path("b.spp")));
  for (const QString &gef : {fifoGef, zeroGef}) {
    user.shown.clear();
    ASSERT_TRUE(load(gef)) << shownTexts().join('|').toStdString();
    EXPECT_GT(test.Count(), 0);
    EXPECT_EQ(test.DissCount(), 0);
    // Dropping the four characters of .gef leaves the stem, to which the companion extensions are
    // added.
    const QString stem = gef.chopped(4);
    for (const char *ext : {".Dpt", ".spp"})
      EXPECT_EQ(shownTexts().count(refused(stem + QLatin1String(ext))), 1)
          << shownTexts().join('|').toStdString();
    // The .spp companion was skipped, so no piezometer may appear as if it had been read.
    for (const TPiezometr &p : test.Piezometry.Piezo)
      EXPECT_FALSE(p.Visible);
  }

  // The soil column of a legacy file's own method, and another method's.
  TListaKlasyfikacji methods;
  methods.InitMethods();
  TListaKlasyfikacji *previous = ListaKlasyfikacji;
  ListaKlasyfikacji = &methods;
  const QString copy = path("site.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/CPT000000063044_IMBRO_A.gef"), copy));
  ASSERT_TRUE(load(copy));
  ClassifyTest(&test, methods.GetClassificationByNumber(1));
  const unsigned char remembered = SaveClassificationSwitch();
  SaveClassificationSwitch() = 0;
  ASSERT_TRUE(SaveTestFile(test, cpdClassic));
  SaveClassificationSwitch() = remembered;
  // The save has to come first, as it writes the real companion that is now replaced by a pipe.
  // The .b02 pipe stands for a method with which the test was not classified.
  ASSERT_TRUE(QFile::remove(path("site.b01")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("site.b01")).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("site.b02")).constData(), 0600), 0);
  user.shown.clear();
  TDaneSondowania again;
  QString d;
  EXPECT_TRUE(LoadTestFile(again, ffNone, path("site.cpd"), false, d))
      << shownTexts().join('|').toStdString();
  for (const char *ext : {".b01", ".b02"})
    EXPECT_EQ(shownTexts().count(refused(path("site") + QLatin1String(ext))), 1)
        << shownTexts().join('|').toStdString();
  // The entry exists but is refused, so the message about files that cannot be found would be a
  // second, misleading one.
  EXPECT_FALSE(shownTexts().join('|').contains(QStringLiteral("Cannot find classification files")));
  // The refused .b02 must not leave an empty soil column for method 2 either.
  EXPECT_EQ(again.SoilBarList.GetByMethodID(2, false), nullptr);
  ListaKlasyfikacji = previous;
}
