/*
 * Checks the classic .cpd test files in both directions: what the writer saves, and what the
 * reader accepts, converts or refuses. fillEverything() gives one record many kinds of content,
 * the Save and Write functions put it and its companion files on disk, and the fixture's load()
 * reads them back as the program's loader would. The method list and the reader environment are
 * global, set in SetUp() and cleared in TearDown(). Several tests write raw bytes instead, to
 * reach old keys, cut files and damaged ones. Messages go to a scripted interaction, which records
 * them in place of dialogs.
 */
#include "ClassicTestFileReader.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DissipationFiles.h"
#include "ImportMappingLists.h"
#include "LegacyTestFile.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "SoilBarFiles.h"
#include "TestLists.h"
#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include "TestData.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString dataFile(const char *name)
{
  return testData(u"/cpd/") + QLatin1String(name);
}

// An unreadable file gives an empty array, the same as an empty file, so a caller that needs the
// content has to check for it.
QByteArray readBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The bytes may stay buffered until f closes at the end of this function; callers open the file
  // only afterwards.
  f.write(bytes);
}

// Equal, or both missing.
bool same(double a, double b)
{
  // NaN does not equal itself, so two missing values need a test of their own.
  return (std::isnan(a) && std::isnan(b)) || numtext::sameValue(a, b);
}

// The settings, classification list and reader environment one program would have.
class ClassicFileTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The context only points into cfg: both belong to the fixture, and a change a test makes to
    // cfg is seen by the writer and the reader alike.
    context.ChannelsSettings = &cfg.ChannelsSettings;
    context.ShowSoilBar = &cfg.ShowSoilBar;
    methods.InitMethods();
    // A global pointer to a member of this fixture, valid only until TearDown() resets it.
    ListaKlasyfikacji = &methods;
    ClassicReaderEnvironment().DMTDefinitions = cfg.DMTDefinitions;
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    // Also drops a ChannelConversionDialog set by a test; such a lambda may hold a reference to a
    // local of that test and must not be called by a later one.
    ClassicReaderEnvironment() = {};
  }

  // The record is built on the address of the fixture's context, so it must not outlive the
  // fixture.
  std::unique_ptr<TDaneSondowania> newTest()
  {
    auto test = std::make_unique<TDaneSondowania>(&context);
    test->ZwolnijKanaly();
    return test;
  }

  // What the test-file loader does around the reader.
  bool load(TDaneSondowania &test, const QString &fileName, bool dialogs = false, QString *error = nullptr)
  {
    test.ZwolnijKanaly();
    // ReadDissipationFile and LoadLegacyPiezometers get the test alone, so the name their
    // companion files are found by has to be in it beforehand.
    test.FileName = fileName;
    if (!ReadClassicTestFile(test, fileName, dialogs, error))
      return false;
    // Skipped when the main file already brought dissipations, so that a companion file beside it
    // cannot add the same ones twice.
    if (test.DissCount() == 0)
      ReadDissipationFile(test);
    LoadLegacyPiezometers(test);
    return true;
  }

  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TListaKlasyfikacji methods;
  QTemporaryDir dir;
  ui::ScriptedInteraction interaction;
  // Declared after interaction, so it is destroyed first and the scripted object outlives its use
  // as the current interaction.
  ui::ScopedInteraction scoped{&interaction};
};

void setDisplay(TDaneSondowania &t, int id, double v)
{
  t.GetHeaderField(id)->SetFloatValue(v);
}
void setNative(TDaneSondowania &t, int id, double v)
{
  t.GetHeaderField(id)->SetNativeValue(v);
}
void setText(TDaneSondowania &t, int id, const char *v)
{
  t.GetHeaderField(id)->SetValue(QString::fromUtf8(v));
}

// A test with every kind of content the file carries.
void fillEverything(TDaneSondowania &t, TCPT_CFG &cfg, const QString &fileName)
{
  t.FileName = fileName;
  setText(t, 100, "CPT-01");
  setText(t, 1, "Harbour extension");
  // The semicolon, a separator elsewhere in the format, must come back as part of the text.
  setText(t, 15, "Client; with a semicolon");
  setText(t, 18, "field of client");
  setText(t, 200, "Quay 4");
  setText(t, 301, "Cone 15 cm2");
  t.GetHeaderField(115)->SetNativeValue(DateToDateTimeNumber(QDate(2024, 5, 17)));
  t.GetHeaderField(355)->SetBoolValue(TTriBoolValue(tbTrue));
  setNative(t, 104, 0.55);
  setNative(t, 208, 512345.678);
  setNative(t, 209, 6543210.125);
  setNative(t, 204, -1.2345);
  setNative(t, 327, 0.0012);  // a small zero reading in MPa
  setNative(t, 345, 0.03571); // a diameter shown in millimetres
  setDisplay(t, 317, 15);
  setDisplay(t, 318, 225);
  setNative(t, 319, 0.75);
  setNative(t, 320, 0.01);
  t.TopLevel = 3.3333333;
  t.Comments = QStringLiteral("pushed to refusal");
  t.Macro4Ready = true;
  t.UnitWeightMode = 2;
  t.Pozioma.Value = 4.125;
  t.Pozioma.Added = true;
  t.Pozioma.Line.SetWidth(0.35);
  t.Pozioma.Line.SetColor(255);

  // Channel 250 is described in the shared settings, not in the record: its name, unit group,
  // display unit and precision belong there, while the record holds its readings.
  TCPTChannelSettings *user = cfg.ChannelsSettings.GetByNumber(250);
  user->Name = QStringLiteral("Shear wave ratio");
  user->Shortcut = QStringLiteral("swr");
  user->SetUnitGroup(6);
  user->SetDisplayUnit(1);
  user->Precision = 3;
  user->Save = true;
  for (int nr : {1, 2, 3, 250})
    t.NewChannel(nr);
  t.SetCount(3);
  // Each row lists Glebokosc(), then channels 1, 2, 3 and 250. The two gaps lie in different rows
  // and channels, so a value that slips into a neighbouring place is noticed.
  const double rows[3][5] = {
      {1.02, 3.25, 0.041, kNaN, 0.5}, {1.04, 3.5, 0.0415, 0.1234567, kNaN}, {1.06, 12.75, 0.1, -0.01, 0.25}};
  for (int r = 0; r < 3; ++r) {
    t.Glebokosc()->SetValue(r, rows[r][0]);
    t.GetChannel(1)->SetValue(r, rows[r][1]);
    t.GetChannel(2)->SetValue(r, rows[r][2]);
    t.GetChannel(3)->SetValue(r, rows[r][3]);
    t.GetChannel(250)->SetValue(r, rows[r][4]);
  }

  TDissRec *measured = t.NewDissipation();
  measured->Gleb = 5.0;
  // Wynik is not set here; after the round trip it is 0.2, the u of the last of the three points.
  for (auto [u, time] : {std::pair{0.254, 0.0}, {0.231, 10.0}, {0.2, 20.5}})
    measured->Append(u, time);
  measured->FromFile = true;
  measured->UseForCalculations = true;
  measured->Printed = true;
  TDissRec *entered = t.NewDissipation();
  entered->Gleb = 7.5;
  entered->Wynik = 0.3125;
  entered->UseForCalculations = false;

  t.ZeroTests.Append(1, 0.0012, 0.0015);
  // No end reading: the missing half must come back as NaN, not as zero.
  t.ZeroTests.Append(3, 0.000021, kNaN);
  t.ZoneValues[zlTestSPT].push_back(std::make_unique<TZoneValue>(1.0, 2.0, 17));
  t.ZoneValues[zlSeismicS].push_back(std::make_unique<TZoneValue>(0.5, 1.55, 180.125));
  t.WaterLevels.AddNew(2.5, 2.75, kNaN, kNaN, QStringLiteral("after test"));
  t.WaterLevels.AddNew(kNaN, 3.125, kNaN, kNaN, QStringLiteral("next day"));

  // Method 2 matches the number in the soil bar's file name, full.b02 or info.b02, by which the
  // bar is found again.
  t.SetMethodID(2);
  TClassificationLayer *layer = t.SoilBar()->AppendLayer(3);
  layer->Top = 0;
  layer->Thickness = 1.25;
  layer->NrKlasy = 3;
  layer->KodGruntu = 2103;
  layer->Opis = QStringLiteral("sand, dense");
  layer->GeoEngineerLayer = QStringLiteral("1a");

  t.DMTTest = std::make_unique<TDMTTest>(cfg.DMTDefinitions);
  t.DMTTest->Firm()->SetValue(QStringLiteral("Dilatometer firm"));
  t.DMTTest->Zinitial()->SetNativeValue(0.2);
  t.DMTTest->Append(0.15, 0.55, 0.05, 1.2);
  t.DMTTest->Append(0.25, 0.75, 0.07, 1.4);

  t.VaneHole->FileName = QStringLiteral("vane.txt");
  t.VaneHole->HoleName = QStringLiteral("V1");
  t.VaneHole->VaneSize()->ID = 3;
  t.VaneHole->VaneSize()->Height = 0.13;
  t.VaneHole->VaneSize()->Diameter = 0.065;
  // The first argument is the ShearForce. This test keeps no size of its own, while the next one
  // gets one that differs from the hole's.
  t.VaneHole->AppendTest(0.045, 2.5)->MaxTorque = 12.5;
  TVaneTest *own = t.VaneHole->AppendTest(0.0625, 3.75);
  own->MaxTorque = 20;
  own->CreateOwnVaneSize()->ID = 4;
  own->OwnVaneSize()->Height = 0.1;
  own->OwnVaneSize()->Diameter = 0.05;

  // Slot 1 is filled and slot 0 left alone, so the round trip also shows that the position in the
  // array is kept.
  t.Piezometry.Piezo[1] = TPiezometr{true, 0.025, 0.05, 1.75, -2.5, -3.5, QString()};
}

void expectSameHeader(const TTestHeader &a, const TTestHeader &b)
{
  // Driven by the fields of a and matched by ID, so the order of groups and fields in b does not
  // matter.
  for (int g = 0; g < a.Count(); ++g)
    for (int i = 0; i < a.Get(g)->Count(); ++i) {
      const THeaderField *fa = a.Get(g)->Get(i);
      const THeaderField *fb = b.GetField(fa->ID);
      ASSERT_NE(fb, nullptr) << fa->ID;
      EXPECT_EQ(fa->AsString(), fb->AsString()) << fa->ID;
      // The shown text may be rounded, so numbers and dates are compared by their native value as
      // well.
      if (fa->ValueType == vaDouble || fa->ValueType == vaDate)
        EXPECT_TRUE(same(fa->NativeValue(), fb->NativeValue()))
            << fa->ID << ": " << fa->NativeValue() << " / " << fb->NativeValue();
    }
}

} // namespace

TEST_F(ClassicFileTest, EveryKindOfContentSurvivesSavingAndOpening)
{
  const QString fileName = path("full.cpd");
  auto original = newTest();
  fillEverything(*original, cfg, fileName);
  ASSERT_TRUE(SaveLegacyTestFile(*original, fileName));
  // The soil bar goes to a file of its own beside the test; load() makes no separate call for it,
  // so it has to arrive through ReadClassicTestFile.
  ASSERT_TRUE(
      SaveSoilBarClassicFile(*original->SoilBar(), path("full.b02"), false, QStringLiteral("CPT-01")));
  ASSERT_TRUE(SaveLegacyPiezometers(*original, true));
  ASSERT_TRUE(WriteDissipationFile(*original));

  auto copy = newTest();
  QString error;
  ASSERT_TRUE(load(*copy, fileName, false, &error)) << error.toStdString();
  EXPECT_TRUE(interaction.shown.empty());

  expectSameHeader(*original->Header, *copy->Header);
  // fillEverything does not set field 108; it follows from the readings, 1.06 being the deepest of
  // 1.02, 1.04 and 1.06.
  EXPECT_TRUE(same(copy->GetHeaderField(108)->NativeValue(), 1.06));
  EXPECT_DOUBLE_EQ(copy->TopLevel, 3.3333333);
  EXPECT_EQ(copy->Comments, original->Comments);
  EXPECT_TRUE(copy->Macro4Ready);
  EXPECT_EQ(copy->UnitWeightMode, 2);
  EXPECT_TRUE(copy->OffShore.IsUnknown());
  EXPECT_DOUBLE_EQ(copy->Pozioma.Value, 4.125);
  EXPECT_DOUBLE_EQ(copy->Pozioma.Line.Width(), 0.35);
  EXPECT_EQ(copy->Pozioma.Line.Color(), 255);
  EXPECT_TRUE(copy->Pozioma.Added);

  ASSERT_EQ(copy->Count(), 3);
  for (int nr : {0, 1, 2, 3, 250}) {
    ASSERT_NE(copy->GetChannel(nr), nullptr) << nr;
    for (int r = 0; r < 3; ++r)
      EXPECT_TRUE(same(original->GetChannel(nr)->Get(r), copy->GetChannel(nr)->Get(r))) << nr << "/" << r;
  }
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(250)->Name, "Shear wave ratio");

  ASSERT_EQ(copy->DissCount(), 2);
  const TDissRec *measured = copy->GetDissipation(0);
  EXPECT_DOUBLE_EQ(measured->Gleb, 5.0);
  EXPECT_DOUBLE_EQ(measured->Wynik, 0.2);
  EXPECT_TRUE(measured->FromFile && measured->Printed && measured->UseForCalculations);
  // lpom() is 2 for three readings: it is the index of the last one, which makes Get(2) valid.
  ASSERT_EQ(measured->lpom(), 2);
  EXPECT_DOUBLE_EQ(measured->Czas.Get(2), 20.5);
  EXPECT_DOUBLE_EQ(measured->Kanal.Get(0), 0.254);
  const TDissRec *entered = copy->GetDissipation(1);
  EXPECT_DOUBLE_EQ(entered->Gleb, 7.5);
  EXPECT_DOUBLE_EQ(entered->Wynik, 0.3125);
  EXPECT_FALSE(entered->UseForCalculations || entered->Printed || entered->FromFile);

  ASSERT_EQ(copy->ZeroTests.Count(), 2);
  EXPECT_DOUBLE_EQ(copy->ZeroTests.GetByChannel(1)->BeginValue, 0.0012);
  EXPECT_DOUBLE_EQ(copy->ZeroTests.GetByChannel(1)->EndValue, 0.0015);
  EXPECT_DOUBLE_EQ(copy->ZeroTests.GetByChannel(3)->BeginValue, 0.000021);
  EXPECT_TRUE(std::isnan(copy->ZeroTests.GetByChannel(3)->EndValue));
  for (int list = 0; list < ZoneListCount; ++list) {
    ASSERT_EQ(copy->ZoneValues[list].size(), original->ZoneValues[list].size()) << list;
    for (size_t i = 0; i < copy->ZoneValues[list].size(); ++i) {
      EXPECT_DOUBLE_EQ(copy->ZoneValues[list][i]->DepthTo, original->ZoneValues[list][i]->DepthTo);
      EXPECT_DOUBLE_EQ(copy->ZoneValues[list][i]->Value, original->ZoneValues[list][i]->Value);
    }
  }
  ASSERT_EQ(copy->WaterLevels.Count(), 2);
  EXPECT_DOUBLE_EQ(copy->WaterLevels.Get(0)->Stable, 2.75);
  EXPECT_TRUE(std::isnan(copy->WaterLevels.Get(1)->Drilled));
  EXPECT_EQ(copy->WaterLevels.Get(1)->Description, "next day");

  EXPECT_EQ(copy->MethodID(), 2);
  ASSERT_NE(copy->SoilBar(), nullptr);
  ASSERT_EQ(copy->SoilBar()->Count(), 1);
  EXPECT_EQ(copy->SoilBar()->Get(0)->Opis, "sand, dense");
  EXPECT_EQ(copy->SoilBar()->Get(0)->KodGruntu, 2103);
  EXPECT_TRUE(copy->SlupekWidoczny);

  ASSERT_TRUE(copy->DMTTest);
  EXPECT_EQ(copy->DMTTest->Firm()->AsString(), "Dilatometer firm");
  EXPECT_DOUBLE_EQ(copy->DMTTest->Zinitial()->NativeValue(), 0.2);
  ASSERT_EQ(copy->DMTTest->Count(), 2);
  // Columns are paired by ParameterID, so their order in the copy need not match the original's.
  for (int c = 0; c < original->DMTTest->ColumnCount(); ++c)
    for (int r = 0; r < 2; ++r)
      EXPECT_TRUE(same(original->DMTTest->Get(c)->Get(r),
                       copy->DMTTest->GetByParameterID(original->DMTTest->Get(c)->ParameterID)->Get(r)))
          << "parameter " << original->DMTTest->Get(c)->ParameterID;

  ASSERT_EQ(copy->VaneHole->Count(), 2);
  EXPECT_EQ(copy->VaneHole->HoleName, "V1");
  EXPECT_EQ(copy->VaneHole->VaneSize()->ID, 3);
  EXPECT_DOUBLE_EQ(copy->VaneHole->Get(0)->MaxTorque, 12.5);
  EXPECT_DOUBLE_EQ(copy->VaneHole->Get(1)->ShearForce, 0.0625);
  ASSERT_NE(copy->VaneHole->Get(1)->OwnVaneSize(), nullptr);
  EXPECT_DOUBLE_EQ(copy->VaneHole->Get(1)->OwnVaneSize()->Diameter, 0.05);
  EXPECT_EQ(copy->VaneHole->Get(0)->OwnVaneSize(), nullptr);

  const TPiezometr &p = copy->Piezometry.Piezo[1];
  EXPECT_TRUE(p.Visible);
  EXPECT_DOUBLE_EQ(p.FilterBottomLevel, -3.5);
  EXPECT_FALSE(copy->Piezometry.Piezo[0].Visible);
}

TEST_F(ClassicFileTest, WriterProducesTheDocumentedLayout)
{
  const QString fileName = path("layout.cpd");
  auto t = newTest();
  fillEverything(*t, cfg, fileName);
  t->OffShore = TTriBoolValue(tbFalse);
  cfg.ChannelsSettings.GetByNumber(30)->Save = false; // the soil class the column fills
  ASSERT_TRUE(SaveLegacyTestFile(*t, fileName));
  ASSERT_TRUE(SaveLegacyPiezometers(*t, true));

  // The expected file is kept as readable UTF-8 with LF; the writer's form is UTF-16 LE with a
  // byte-order mark and CR LF, so the expected bytes are built from it and compared whole.
  const QString expectedText = QString::fromUtf8(readBytes(dataFile("everything-written.txt")))
                                   .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // readBytes gives nothing for a missing file, so an absent sample is reported here and not as a
  // difference in the layout.
  ASSERT_FALSE(expectedText.isEmpty());
  const QByteArray expected = text8::toUtf16LE(expectedText, true);
  const QByteArray bytes = readBytes(fileName);
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  if (bytes != expected) {
    const QStringList want = expectedText.split(QStringLiteral("\r\n"));
    const QStringList got =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
            .split(QStringLiteral("\r\n"));
    // Stops at the first unequal line or at the end of the shorter list; value() gives an empty
    // string past the end, so a file that merely stops early is reported too.
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
      ++line;
    ADD_FAILURE() << "first difference at line " << line + 1 << ": expected \""
                  << want.value(line).toStdString() << "\", written \"" << got.value(line).toStdString()
                  << "\" (" << got.size() << " lines written, " << want.size() << " expected)";
  }
  EXPECT_EQ(readBytes(PiezometerFileName(fileName)).size(), 168);
}

// The definition line is cut at ";" and its text is user text: neither a ";" nor a "%1" in a name
// may shift the unit group, display unit or precision that follow it.
TEST_F(ClassicFileTest, UserChannelNamesCannotShiftTheirDefinition)
{
  const QString fileName = path("names.cpd");
  auto original = newTest();
  fillEverything(*original, cfg, fileName);
  TCPTChannelSettings *user = cfg.ChannelsSettings.GetByNumber(250);
  user->Name = QStringLiteral("Ratio %1; corrected");
  user->Shortcut = QStringLiteral("r;c %2");
  ASSERT_TRUE(SaveLegacyTestFile(*original, fileName));

  // Both records share these settings, so they are wiped first; what is checked below can then
  // come only from the file.
  user->Name.clear();
  user->Shortcut.clear();
  user->SetUnitGroup(1);
  user->SetDisplayUnit(0);
  user->Precision = 0;
  auto copy = newTest();
  ASSERT_TRUE(load(*copy, fileName));
  // The ";" is written as "," while "%1" passes unchanged, so the name returns slightly altered
  // but the fields after it stay in place.
  EXPECT_EQ(user->Name, "Ratio %1, corrected");
  EXPECT_EQ(user->Shortcut, "r,c %2");
  EXPECT_EQ(user->UnitGroup(), 6);
  EXPECT_EQ(user->DisplayUnit(), 1);
  EXPECT_EQ(user->Precision, 3);
  ASSERT_NE(copy->GetChannel(250), nullptr);
  EXPECT_DOUBLE_EQ(copy->GetChannel(250)->Get(0), 0.5);
}

TEST_F(ClassicFileTest, ChannelsNotSavedAndTestsWithoutReadings)
{
  const QString fileName = path("empty.cpd");
  auto t = newTest();
  t->NewChannel(2);
  // The one channel added to the record is not to be saved, so the channel list in the file is
  // empty and the copy does not get channel 2.
  cfg.ChannelsSettings.GetByNumber(2)->Save = false;
  ASSERT_TRUE(SaveLegacyTestFile(*t, fileName));
  const QString text = text8::decodeTextFile(readBytes(fileName));
  EXPECT_TRUE(text.contains(u"\r\nChannels=\r\n"));
  // With no rows there is no final depth, and the field is written as NAN instead of 0.
  EXPECT_TRUE(text.contains(u"\r\nDepth=NAN\r\n"));
  EXPECT_TRUE(text.endsWith(u"[DATA]\r\n"));

  auto copy = newTest();
  ASSERT_TRUE(load(*copy, fileName));
  EXPECT_EQ(copy->Count(), 0);
  EXPECT_EQ(copy->GetChannel(2), nullptr);
}

TEST_F(ClassicFileTest, EveryVersionIsRead)
{
  auto t = newTest();
  // One record serves all five versions; load() empties it each time, so no reading checked after
  // a load can stem from the one before.
  ASSERT_TRUE(load(*t, dataFile("v1.cpd")));
  EXPECT_EQ(t->GetHeaderField(100)->AsString(), "V1");
  EXPECT_DOUBLE_EQ(t->GetHeaderField(319)->NativeValue(), 0.8); // A=-9999
  EXPECT_DOUBLE_EQ(t->GetHeaderField(320)->NativeValue(), 0);   // no B
  ASSERT_EQ(t->Count(), 2);
  EXPECT_DOUBLE_EQ(t->GetChannel(3)->Get(1), 0.06);
  ASSERT_NE(t->GetChannel(74), nullptr); // old inclination number
  EXPECT_DOUBLE_EQ(t->GetChannel(74)->Get(0), 1.2);
  EXPECT_EQ(t->GetChannel(4), nullptr);
  EXPECT_TRUE(std::isnan(t->GetChannel(2)->Get(1))); // 9999
  EXPECT_DOUBLE_EQ(t->ZeroTests.GetByChannel(2)->BeginValue, 0.02);

  ASSERT_TRUE(load(*t, dataFile("v2.cpd")));
  EXPECT_DOUBLE_EQ(t->GetChannel(2)->Get(0), 0.041); // kPa in the file
  EXPECT_TRUE(std::isnan(t->GetChannel(2)->Get(1))); // "abc"
  EXPECT_DOUBLE_EQ(t->GetChannel(1)->Get(1), 3.5);

  ASSERT_TRUE(load(*t, dataFile("v3.cpd")));
  EXPECT_DOUBLE_EQ(t->GetChannel(3)->Get(0), 0.15); // file unit 1 of the pressure group
  EXPECT_DOUBLE_EQ(t->ZeroTests.GetByChannel(3)->EndValue, 12);
  EXPECT_TRUE(std::isnan(t->ZeroTests.GetByChannel(3)->BeginValue));

  ASSERT_TRUE(load(*t, dataFile("v4.cpd")));
  EXPECT_EQ(t->Count(), 3);
  ASSERT_EQ(t->ZeroTests.Count(), 1);
  EXPECT_DOUBLE_EQ(t->ZeroTests.Get(0)->BeginValue, 0.12);
  EXPECT_DOUBLE_EQ(t->ZeroTests.Get(0)->EndValue, 0.15);
  ASSERT_EQ(t->ZoneValues[zlTestSPT].size(), 1u);
  EXPECT_DOUBLE_EQ(t->ZoneValues[zlTestSPT][0]->Value, 17);
  ASSERT_EQ(t->WaterLevels.Count(), 1);
  EXPECT_EQ(t->WaterLevels.Get(0)->Description, "after test");

  ASSERT_TRUE(load(*t, dataFile("v5.cpd")));
  ASSERT_NE(t->GetChannel(250), nullptr);
  EXPECT_DOUBLE_EQ(t->GetChannel(250)->Get(1), 0.6);
  EXPECT_TRUE(std::isnan(t->GetChannel(1)->Get(1)));
  EXPECT_EQ(t->GetChannel(260), nullptr); // listed without a definition: skipped without dialogs
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(250)->Name, "My channel");
  EXPECT_TRUE(cfg.ChannelsSettings.GetByNumber(250)->Defined);
}

TEST_F(ClassicFileTest, UnmappedChannelIsOfferedInTheConversionDialog)
{
  int offered = 0;
  // Stands in for the user: returning true goes on with the import, false cancels it. Without
  // dialogs, as in EveryVersionIsRead, channel 260 of the same file is skipped instead.
  ClassicReaderEnvironment().ChannelConversionDialog = [&](TImportedChannelList &list) {
    TImportedChannel *item = list.GetByImportedChannelNumber(260);
    // Noted before the next line replaces the destination: an unmapped channel arrives with -1.
    offered = item && item->DestinationChannel == -1;
    item->DestinationChannel = 261;
    return true;
  };
  auto t = newTest();
  ASSERT_TRUE(load(*t, dataFile("v5.cpd"), true));
  EXPECT_TRUE(offered);
  ASSERT_NE(t->GetChannel(261), nullptr);
  EXPECT_DOUBLE_EQ(t->GetChannel(261)->Get(1), 8);

  ClassicReaderEnvironment().ChannelConversionDialog = [](TImportedChannelList &) { return false; };
  EXPECT_FALSE(load(*t, dataFile("v5.cpd"), true));
  EXPECT_EQ(t->Count(), 0);
}

TEST_F(ClassicFileTest, DamagedFilesFailWithAMessageAndLeaveNoHalfReadTest)
{
  const QByteArray head = "[TEST]\r\nFile version=CPD-005\r\nTestNo=broken\r\n[CHANNELS]\r\nChannels=1\r\n";
  // Each case adds one defect to a valid head: no data section, a second row without the leading
  // "D:", a row that starts with "X:", and a section name in lower case, which is not recognised.
  const std::pair<QByteArray, const char *> cases[] = {
      {head, "Cannot find data section."},
      {head + "[DATA]\r\nD:1.00,1:2\r\n1.00,1:3\r\n", "Error in data line: 1.00,1:3"},
      {head + "[DATA]\r\nX:1.00,1:2\r\n", "Error in data line: X:1.00,1:2"},
      {head + "[data]\r\nD:1.00,1:2\r\n", "Cannot find data section."},
  };
  for (const auto &[bytes, message] : cases) {
    const QString fileName = path("damaged.cpd");
    writeBytes(fileName, bytes);
    interaction.shown.clear();
    auto t = newTest();
    QString error;
    EXPECT_FALSE(load(*t, fileName, true, &error)) << message;
    EXPECT_EQ(error, QLatin1String(message));
    // One message, not two: the text is shown once because dialogs are allowed, and the same text
    // comes back in error.
    ASSERT_EQ(interaction.shown.size(), 1u) << message;
    EXPECT_EQ(interaction.shown[0].text, QLatin1String(message));
    EXPECT_EQ(t->Count(), 0);
    // The head already named the test "broken"; a failure in the data must not leave that name
    // behind.
    EXPECT_TRUE(t->GetHeaderField(100)->AsString().isEmpty()) << message;
    EXPECT_EQ(t->GetChannel(1), nullptr);
  }
}

// The writer ends every line with CR LF; a file that stops inside a line lost its end, and its last
// reading may be wrong ("11111.60" cut to "1111").
TEST_F(ClassicFileTest, FilesCutShortAreRefusedAsCut)
{
  const QString source = path("full.cpd");
  auto original = newTest();
  fillEverything(*original, cfg, source);
  ASSERT_TRUE(SaveLegacyTestFile(*original, source));
  const QByteArray full = readBytes(source); // UTF-16
  const QByteArray eightBit = readBytes(dataFile("v5.cpd"));
  const qsizetype reading = full.indexOf(text8::toUtf16LE(QStringLiteral("12.75"), false));
  const qsizetype inHeader = full.indexOf(text8::toUtf16LE(QStringLiteral("[PROBE]"), false));
  ASSERT_GT(reading, 0);
  ASSERT_GT(inHeader, 0);
  // Two bytes make one character in UTF-16: 4 fewer removes CR LF, reading + 6 stops after "12."
  // and inHeader + 4 after "[P". In the 8-bit file 2 fewer removes CR LF and 3 takes the last
  // character of the reading as well.
  const std::pair<QByteArray, const char *> cases[] = {
      {full.left(full.size() - 4), "UTF-16 file without its last line end"},
      {full.left(full.size() - 1), "UTF-16 file of an odd length"},
      {full.left(reading + 6), "inside a reading"},
      {full.left(inHeader + 4), "inside a section name"},
      {eightBit.left(eightBit.size() - 2), "8-bit file without its last line end"},
      {eightBit.left(eightBit.size() - 3), "8-bit file inside its last reading"},
  };
  for (const auto &[bytes, what] : cases) {
    SCOPED_TRACE(what);
    const QString fileName = path("cut.cpd");
    writeBytes(fileName, bytes);
    interaction.shown.clear();
    auto t = newTest();
    QString error;
    EXPECT_FALSE(load(*t, fileName, true, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cut short"))) << error.toStdString();
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_EQ(t->Count(), 0);
  }
  auto whole = newTest();
  // The uncut bytes load, so the refusals of the 8-bit cases above come from the cut and not from
  // the content.
  writeBytes(path("whole.cpd"), eightBit);
  EXPECT_TRUE(load(*whole, path("whole.cpd")));
}

// Old zero-reading keys run the two indexes together: "Channel112" is record 1, channel 12 and
// record 11, channel 2 alike, and each reading within the counts is taken, in index order.
TEST_F(ClassicFileTest, OldZeroReadingKeysAreSplitEveryWayWithinTheCounts)
{
  // The counts act as the highest index allowed: record 11 passes with Count=11, and index 12 of
  // record 1 with Count1=12. Record 0 has no count of its own, yet index 0 is accepted, which lets
  // Channel00 through. Value keys are split the same way as their Channel keys.
  QByteArray bytes = "[TEST]\r\nFile version=CPD-003\r\n[CHANNELS]\r\nChannels=1\r\n[ZERO TESTS]\r\n"
                     "Count=11\r\nIsEndTest1=1\r\nCount1=12\r\nCount11=2\r\nChannel112=5\r\nValue112=7\r\n"
                     "Channel00=6\r\nValue00=1.5\r\nChannel013=8\r\nValue013=9\r\nCHANNEL1013=9\r\n";
  for (int i = 0; i < 10; ++i)
    bytes += "Filler" + QByteArray::number(i) + "=0\r\n";
  bytes += "[DATA]\r\nD:0.10,1:1\r\n";
  writeBytes(path("old.cpd"), bytes);
  auto t = newTest();
  ASSERT_TRUE(load(*t, path("old.cpd")));
  const TZeroValues *five = t->ZeroTests.GetByChannel(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->EndValue, 7);   // record 1 is an end test
  EXPECT_EQ(five->BeginValue, 7); // record 11 is not
  ASSERT_NE(t->ZeroTests.GetByChannel(6), nullptr);
  EXPECT_EQ(t->ZeroTests.GetByChannel(6)->BeginValue, 1.5);
  // "013" has a leading zero no writer puts there; "1013" is record 10, channel 13 beyond Count10.
  EXPECT_EQ(t->ZeroTests.GetByChannel(8), nullptr);
  EXPECT_EQ(t->ZeroTests.GetByChannel(9), nullptr);
  EXPECT_EQ(t->ZeroTests.Count(), 2);
}

// The loader of the program empties the test itself; a caller that reads straight into a used
// test must still get nothing but the file.
TEST_F(ClassicFileTest, ReadingStartsFromAnEmptyTest)
{
  auto t = newTest();
  fillEverything(*t, cfg, path("earlier.cpd"));
  const QString fileName = path("v5.cpd");
  writeBytes(fileName, readBytes(dataFile("v5.cpd")));
  // Calls the reader without load(), which would empty the record and so hide what the reader
  // leaves behind.
  ASSERT_TRUE(ReadClassicTestFile(*t, fileName, false));
  EXPECT_EQ(t->DMTTest, nullptr);
  EXPECT_EQ(t->VaneHole->Count(), 0);
  EXPECT_EQ(t->DissCount(), 0);
  EXPECT_TRUE(t->GetHeaderField(1)->AsString().isEmpty()); // project of the earlier test
  EXPECT_TRUE(t->Comments.isEmpty());
  EXPECT_EQ(t->ZeroTests.Count(), 0);
  EXPECT_TRUE(t->WaterLevels.Count() == 0);
  EXPECT_EQ(t->GetChannel(3), nullptr);
  EXPECT_EQ(t->FileName, fileName);
  EXPECT_GT(t->Count(), 0);
}

TEST_F(ClassicFileTest, ForeignAndUnknownVersionFilesAreRefusedSilently)
{
  // An unknown version number, a foreign binary signature, an empty file and a version cut off in
  // its number: none counts as a classic test file.
  const QByteArray cases[] = {
      "[TEST]\r\nFile version=CPD-006\r\n[DATA]\r\nD:1,1:2\r\n",
      QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
      "",
      "[TEST]\r\nFile version=CPD-00",
  };
  for (const QByteArray &bytes : cases) {
    const QString fileName = path("foreign.cpd");
    writeBytes(fileName, bytes);
    interaction.shown.clear();
    auto t = newTest();
    QString error;
    EXPECT_FALSE(load(*t, fileName, true, &error));
    // The caller gets a reason, but nothing is shown although dialogs are allowed, unlike for a
    // recognised file with damaged data.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(interaction.shown.empty());
    EXPECT_EQ(t->Count(), 0);
  }
  auto t = newTest();
  EXPECT_FALSE(ReadClassicTestFile(*t, path("missing.cpd"), true));
}

TEST_F(ClassicFileTest, DilatometerHeaderWithoutRowsKeepsTheReadings)
{
  const QString fileName = path("dmt.cpd");
  // The line under [DMT DATA] gives no dilatometer row; that alone must not fail the load or cost
  // the row read from [DATA].
  writeBytes(fileName,
             "[TEST]\r\nFile version=CPD-005\r\n[CHANNELS]\r\nChannels=1\r\n[DATA]\r\nD:1.00,1:2.5\r\n"
             "[DMT HEADER]\r\nFirm=Someone\r\n[DMT DATA]\r\n0:1.2,1:0.1\r\n");
  auto t = newTest();
  ASSERT_TRUE(load(*t, fileName));
  EXPECT_EQ(t->Count(), 1);
  EXPECT_DOUBLE_EQ(t->GetChannel(1)->Get(0), 2.5);
  ASSERT_TRUE(t->DMTTest);
  EXPECT_EQ(t->DMTTest->Count(), 0);
  EXPECT_EQ(t->DMTTest->Firm()->AsString(), "Someone");
}

TEST_F(ClassicFileTest, OffshoreStateSurvivesInAllThreeStates)
{
  for (TTriBoolEnum state : {tbFalse, tbTrue, tbUnknown}) {
    const QString fileName = path("offshore.cpd");
    auto t = newTest();
    t->OffShore = TTriBoolValue(state);
    ASSERT_TRUE(SaveLegacyTestFile(*t, fileName));
    auto copy = newTest();
    ASSERT_TRUE(load(*copy, fileName));
    EXPECT_EQ(copy->OffShore.ToEnum(), state);
  }
}

TEST_F(ClassicFileTest, CopiesDilatometerHeaderAskingBeforeOverwriting)
{
  auto t = newTest();
  TDMTTest dmt(cfg.DMTDefinitions);
  dmt.Firm()->SetValue(QStringLiteral("New firm"));
  dmt.Customer()->SetValue(QStringLiteral("client"));
  dmt.TestName()->SetValue(QStringLiteral("DMT-1"));
  t->GetHeaderField(110)->SetValue(QStringLiteral("Old firm"));
  t->GetHeaderField(15)->SetValue(QStringLiteral("CLIENT"));
  // One answer is queued for the one question expected, about field 110. Field 15 differs from the
  // new text only in case, and field 100 is empty, so neither asks.
  interaction.queueAnswer(ui::No);
  CopyDMTHeaderToTest(&dmt, t.get(), false);
  ASSERT_EQ(interaction.shown.size(), 1u); // same text ignoring case: no question for the client
  EXPECT_TRUE(
      interaction.shown[0].text.contains(u"Current value: Old firm\n\rNew value: New firm\n\rOverwrite?"));
  EXPECT_EQ(t->GetHeaderField(110)->AsString(), "Old firm");
  EXPECT_EQ(t->GetHeaderField(100)->AsString(), "DMT-1"); // empty target: copied
  // With true the old firm is overwritten without asking; no answer is left in the queue for it.
  CopyDMTHeaderToTest(&dmt, t.get(), true);
  EXPECT_EQ(t->GetHeaderField(110)->AsString(), "New firm");
}

TEST_F(ClassicFileTest, SummaryReadsNamePositionAndSoilColumns)
{
  const QString fileName = path("info.cpd");
  auto t = newTest();
  fillEverything(*t, cfg, fileName);
  ASSERT_TRUE(SaveLegacyTestFile(*t, fileName));
  // Two soil bars for one test, under the numbers 2 and 5: the summary lists both from the files
  // present and takes 2, the method saved with the test, as current.
  ASSERT_TRUE(SaveSoilBarClassicFile(*t->SoilBar(), path("info.b02"), false, {}));
  ASSERT_TRUE(SaveSoilBarClassicFile(*t->SoilBar(), path("info.b05"), false, {}));

  TDaneSondowaniaFileInfo info;
  ASSERT_TRUE(ReadClassicTestFileInfo(info, fileName));
  EXPECT_EQ(info.TestName, "CPT-01");
  EXPECT_DOUBLE_EQ(info.X, 512345.678);
  EXPECT_DOUBLE_EQ(info.Z, -1.2345);
  EXPECT_EQ(info.CurrentMethod, 2);
  EXPECT_EQ(info.AvailableMethods, (std::vector<int>{2, 5}));

  // Method 2 is still saved in the test, but its bar is gone: the summary reports -1 and does not
  // switch to 5. Reusing info also shows that the earlier 2 is overwritten.
  QFile::remove(path("info.b02"));
  ASSERT_TRUE(ReadClassicTestFileInfo(info, fileName));
  EXPECT_EQ(info.CurrentMethod, -1);
}
