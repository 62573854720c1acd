/*
 * Saves, loads and summarises tests in the plain .xcpd form and the zipped .xcpdx form, and checks
 * that nothing is lost, that refused files change nothing and that the reader of long channels
 * agrees with the channel's own. The fixture installs a fresh configuration and a scripted user,
 * then offers a fully populated test, a field-by-field comparison and writers for hand-made
 * documents and archives. Settings, record context and pending test index are shared by the whole
 * process, so set-up must come before any load or save. The container tests build on the same
 * fixture with an archive of three tests.
 */
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "XmlTestFileZip.h"

#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

const double NaN = std::nan("");

// Gives empty bytes when the file cannot be opened, so two missing files would compare equal.
// Callers must first assert that the saves succeeded.
QByteArray readAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two missing readings count as equal, a missing one and a number do not. The tolerance is
// relative: rounding to 15 digits shifts a value by at most 5e-15 of its size, so 1/3 read back as
// 0.333333333333333 passes, while an error in the 13th digit fails.
bool sameReading(double a, double b)
{
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  // The files carry 15 significant digits.
  return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

// The number n only labels failures, so callers may pass values that are no channel, such as -12
// or 1000 + c. A failed ASSERT leaves this helper alone; the calling test goes on.
void expectSameChannel(const TKanal *a, const TKanal *b, int n)
{
  ASSERT_TRUE(a && b) << "channel " << n;
  ASSERT_EQ(a->Count(), b->Count()) << "channel " << n;
  for (int i = 0; i < a->Count(); ++i)
    ASSERT_TRUE(sameReading(a->Get(i), b->Get(i))) << "channel " << n << " row " << i;
}

// Holds the surroundings a load or save needs. GoogleTest builds a new fixture object for each
// test, so definitions changed in cfg and files written to dir do not reach the next test; only
// the process-wide pointers have to be put back by TearDown.
class XmlTestFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    // Kept so that TearDown can restore whatever context stood before, instead of leaving a
    // pointer to a member of a destroyed fixture.
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
    // The index is static and would carry over from an earlier test; -1 is the state in which no
    // test is chosen in advance.
    TDaneSondowaniaInOut::PendingTestIndex = -1;
    ASSERT_TRUE(dir.isValid());
    // A user channel the program knows.
    TCPTChannelSettings *user = cfg.ChannelsSettings.GetByNumber(250);
    // Unit group 2 matters: the user channel test brings a file that defines 250 with group 5 and
    // expects a question because of the disagreement. Save must be true, or channel 250 would be
    // left out of saved files and the round trip would fail.
    user->Name = "Suction";
    user->Shortcut = "Su";
    user->SetUnitGroup(2);
    user->Defined = true;
    user->Save = true;
  }
  void TearDown() override
  {
    // Both globals point into this fixture, so they are detached here, before cfg and context are
    // destroyed.
    TDaneSondowaniaInOut::SetSettings(nullptr);
    SetGlobalTestRecordContext(previous);
  }

  QString path(const QString &name) const { return dir.filePath(name); }

  // A test with every kind of content the file carries.
  std::unique_ptr<TDaneSondowania> fullTest(int rows = 40) const
  {
    auto t = std::make_unique<TDaneSondowania>();
    t->SetCount(0);
    // The depth column gets its length first, as it sets the number of rows of the test.
    t->Glebokosc()->SetCount(rows);
    for (int i = 0; i < rows; ++i)
      t->Glebokosc()->SetValue(i, 0.02 * (i + 1));
    TKanal *qc = t->NewChannel(1);
    TKanal *fs = t->NewChannel(2);
    TKanal *u2 = t->NewChannel(3);
    TKanal *user = t->NewChannel(250);
    TKanal *cv = t->NewChannel(150);
    for (int i = 0; i < rows; ++i) {
      // Gaps fall on rows 3, 10, 17 and so on, so a test of three rows has none in channel 1. The
      // other values have more digits than the file keeps, which exercises the rounding.
      qc->SetValue(i, i % 7 == 3 ? NaN : 1.0 / 3.0 + i * 0.123456789012345);
      fs->SetValue(i, 0.01 + i * 1e-5);
      u2->SetValue(i, -0.002 * i);
      // Row 0 is missing and the rest are tiny, such as 1e-9 on row 1, so that a gap at the very
      // start and very small numbers are both carried through the file.
      user->SetValue(i, i % 5 == 0 ? NaN : 1e-9 * i);
      cv->SetValue(i, 0.05);
    }
    t->Header->GetField(100)->SetValue("CPT-01 \"north\" & <west>");
    t->Header->GetField(208)->SetNativeValue(123456.789);
    t->Header->GetField(209)->SetNativeValue(654321.125);
    t->Header->GetField(204)->SetNativeValue(-2.5);
    t->UnitWeightMode = 2;
    t->OffShore = tbTrue;
    t->Macro4Ready = true;
    t->TransitionZones.Settings.CalculationRange = 9;
    t->TransitionZones.Settings.CriticalLevel = 0.25;
    t->Pozioma.Value = 3.5;
    t->Pozioma.Added = true;
    t->ZeroTests.Append(1, 0.012, 0.015);
    // A zero reading with only its end value, to show that a missing begin value survives as
    // missing and does not turn into 0.
    t->ZeroTests.Append(3, NaN, -0.001);
    t->WaterLevels.AddNew(1.2, 1.5, 45000, 45001, "after rain");

    TDissRec *diss = t->NewDissipation();
    diss->Gleb = 0.4;
    for (int i = 0; i < 6; ++i)
      diss->Append(0.3 - 0.01 * i, 10.0 * i);
    diss->UseForCalculations = true;
    diss->FromFile = true; // only a record from a field file carries its readings

    // Two bars are made, for methods 1 and 5, and method 1 is selected below. The summary test
    // relies on exactly this: available methods 1 and 5, current method 1.
    TSoilBar *bar = t->SoilBarList.GetByMethodID(1, true);
    for (int i = 0; i < 3; ++i) {
      TClassificationLayer *layer = bar->AppendLayer(i + 2);
      layer->Top = 0.2 * i;
      layer->Thickness = 0.2;
      layer->Opis = QString("soil %1").arg(i);
    }
    TSoilBar *other = t->SoilBarList.GetByMethodID(5, true);
    other->AppendLayer(7)->Thickness = 0.8;
    // As the program holds a column: with the symbol layers derived from its layers.
    bar->UpdateSymbolLayers();
    other->UpdateSymbolLayers();
    t->SetMethodID(1);

    t->DMTTest = std::make_unique<TDMTTest>(cfg.DMTDefinitions);
    t->DMTTest->AppendCorrected(0.3, 0.5, 0.2);
    t->DMTTest->AppendCorrected(0.35, 0.62, 0.4);
    // The vane hole may already exist in a new test, so it is made only when absent.
    if (!t->VaneHole)
      t->VaneHole = std::make_unique<TVaneHole>();
    t->VaneHole->HoleName = "V1";
    t->VaneHole->VaneSize()->Height = 0.13;
    t->VaneHole->VaneSize()->Diameter = 0.065;
    t->VaneHole->AppendTest(0.045, 0.3)->MaxTorque = 12.5;
    t->VaneHole->AppendTest(0.052, 0.6);
    return t;
  }

  // Walks through both tests part by part. Counts are asserted before the items are indexed, so a
  // shorter list ends the comparison instead of being read past its end. The first test is
  // expected to come from fullTest: the first water level, the first dissipation, DMTTest and
  // VaneHole are used without checking that it has them.
  void expectSameTest(const TDaneSondowania &a, const TDaneSondowania &b) const
  {
    // Presence is compared for every number, so a channel that appears only in the loaded test
    // fails as surely as one that was lost.
    for (int n = 0; n <= MaxChannelNumber; ++n) {
      ASSERT_EQ(a.GetChannel(n) != nullptr, b.GetChannel(n) != nullptr) << "channel " << n;
      if (a.GetChannel(n))
        expectSameChannel(a.GetChannel(n), b.GetChannel(n), n);
    }
    for (int id : {100, 204, 208, 209})
      EXPECT_EQ(a.Header->GetField(id)->AsString(), b.Header->GetField(id)->AsString()) << id;
    EXPECT_EQ(a.UnitWeightMode, b.UnitWeightMode);
    EXPECT_EQ(a.OffShore.Value, b.OffShore.Value);
    EXPECT_EQ(a.Macro4Ready, b.Macro4Ready);
    EXPECT_EQ(a.MethodID(), b.MethodID());
    EXPECT_EQ(a.TransitionZones.Settings.CalculationRange, b.TransitionZones.Settings.CalculationRange);
    EXPECT_EQ(a.TransitionZones.Settings.CriticalLevel, b.TransitionZones.Settings.CriticalLevel);
    EXPECT_EQ(a.Pozioma.Value, b.Pozioma.Value);
    ASSERT_EQ(a.ZeroTests.Count(), b.ZeroTests.Count());
    for (int i = 0; i < a.ZeroTests.Count(); ++i) {
      EXPECT_EQ(a.ZeroTests.Get(i)->Channel, b.ZeroTests.Get(i)->Channel);
      EXPECT_TRUE(sameReading(a.ZeroTests.Get(i)->BeginValue, b.ZeroTests.Get(i)->BeginValue));
      EXPECT_TRUE(sameReading(a.ZeroTests.Get(i)->EndValue, b.ZeroTests.Get(i)->EndValue));
    }
    ASSERT_EQ(a.WaterLevels.Count(), b.WaterLevels.Count());
    EXPECT_EQ(a.WaterLevels.Get(0)->Stable, b.WaterLevels.Get(0)->Stable);
    EXPECT_EQ(a.WaterLevels.Get(0)->Description, b.WaterLevels.Get(0)->Description);
    ASSERT_EQ(a.DissCount(), b.DissCount());
    EXPECT_EQ(a.GetDissipation(0)->Gleb, b.GetDissipation(0)->Gleb);
    expectSameChannel(&a.GetDissipation(0)->Czas, &b.GetDissipation(0)->Czas, -12);
    expectSameChannel(&a.GetDissipation(0)->Kanal, &b.GetDissipation(0)->Kanal, -3);
    ASSERT_EQ(a.SoilBarList.Count(), b.SoilBarList.Count());
    for (int i = 0; i < a.SoilBarList.Count(); ++i) {
      const TSoilBar *x = a.SoilBarList.Get(i);
      const TSoilBar *y = b.SoilBarList.Get(i);
      EXPECT_EQ(x->MethodID, y->MethodID);
      ASSERT_EQ(x->Count(), y->Count());
      for (int l = 0; l < x->Count(); ++l) {
        EXPECT_EQ(x->Get(l)->Top, y->Get(l)->Top);
        EXPECT_EQ(x->Get(l)->Thickness, y->Get(l)->Thickness);
        EXPECT_EQ(x->Get(l)->NrKlasy, y->Get(l)->NrKlasy);
        EXPECT_EQ(x->Get(l)->Opis, y->Get(l)->Opis);
      }
    }
    ASSERT_TRUE(b.DMTTest);
    ASSERT_EQ(a.DMTTest->Count(), b.DMTTest->Count());
    // Columns are paired by ParameterID, not by position, so the loaded test may hold them in
    // another order.
    for (int c = 0; c < a.DMTTest->ColumnCount(); ++c)
      expectSameChannel(a.DMTTest->Get(c), b.DMTTest->GetByParameterID(a.DMTTest->Get(c)->ParameterID),
                        1000 + c);
    ASSERT_TRUE(b.VaneHole);
    ASSERT_EQ(a.VaneHole->Count(), b.VaneHole->Count());
    EXPECT_EQ(a.VaneHole->HoleName, b.VaneHole->HoleName);
    for (int i = 0; i < a.VaneHole->Count(); ++i) {
      EXPECT_EQ(a.VaneHole->Get(i)->Depth, b.VaneHole->Get(i)->Depth);
      EXPECT_EQ(a.VaneHole->Get(i)->ShearForce, b.VaneHole->Get(i)->ShearForce);
      EXPECT_EQ(a.VaneHole->Get(i)->MaxTorque, b.VaneHole->Get(i)->MaxTorque);
    }
  }

  // A test document with the depth channel and the given channel texts.
  static QByteArray testDocument(const QString &channels, const QString &general = "<General/>",
                                 const QString &more = {})
  {
    // The pieces are joined as they stand, without escaping, so callers must pass well-formed XML.
    // The general part lands before the channels and the extra part after them, which is the order
    // a saved file has.
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CPDDataFile>" + general +
            "<Channels><UserChannels/>" + channels + "</Channels>" + more + "</CPDDataFile>")
        .toUtf8();
  }

  // A failed write is reported but does not stop the test; the path is returned in either case.
  QString writeFile(const QString &name, const QByteArray &bytes) const
  {
    const QString p = path(name);
    EXPECT_TRUE(text8::writeFileAtomically(p, bytes));
    return p;
  }

  // The entry name tells the two container kinds apart: the tests use CPDData for a list of tests
  // and CPDDataFile for a single one.
  QString writeContainer(const QString &name, const QString &entry, const QByteArray &document) const
  {
    QByteArray zip;
    EXPECT_TRUE(testzip::makeArchive(entry, document, zip));
    return writeFile(name, zip);
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  ui::ScriptedInteraction script;
  // Declared after script because it holds a pointer to it: members are destroyed in reverse
  // order, so the scope ends while the script still exists.
  ui::ScopedInteraction scoped{&script};
};

} // namespace

TEST_F(XmlTestFile, KindIsDecidedByTheExtensionAlone)
{
  // None of these files exists, so the answer can rest on the name alone. Case is ignored, only
  // the last extension counts (e.xcpd.bak is unknown) and a dot in a folder name plays no part.
  const std::pair<const char *, TCPDFileFormat> cases[] = {
      {"a.cpd", cpdClassic}, {"b.XCPD", cpdXML},         {"c.xCpDx", cpdXMLZIP}, {"/x.y/d.gef", cpdUnknown},
      {"noext", cpdUnknown}, {"e.xcpd.bak", cpdUnknown}, {"f.cpdx", cpdUnknown}};
  for (auto [name, kind] : cases)
    EXPECT_EQ(TDaneSondowaniaInOut::CheckCPDFileVersion(name), kind) << name;
}

TEST_F(XmlTestFile, FullTestSurvivesBothFormsAndResavesToTheSameBytes)
{
  const auto original = fullTest();
  for (const QString name : {QString("full.xcpd"), QString("full.xcpdx")}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(path(name), original.get()));
    // A successful save stores the path in the test itself.
    EXPECT_EQ(original->FileName, path(name));
    TDaneSondowania loaded;
    // LoadCPDFile gets no path argument; it takes the file from the test's FileName.
    loaded.FileName = path(name);
    ASSERT_TRUE(TDaneSondowaniaInOut::LoadCPDFile(&loaded, false))
        << TDaneSondowaniaInOut::LastError().toStdString();
    expectSameTest(*original, loaded);
    EXPECT_TRUE(script.shown.empty());
  }
  // A file opened and saved again is the same file.
  TDaneSondowania loaded;
  // Byte equality holds because rounding happens once: 1/3 is written as 0.333333333333333, and
  // that value read back is written with the same digits.
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(path("full.xcpd"), &loaded, cpdXML));
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(path("again.xcpd"), &loaded));
  EXPECT_EQ(readAll(path("full.xcpd")), readAll(path("again.xcpd")));
  // The container holds the one-test document under its own entry name.
  testzip::EntryRead entry;
  ASSERT_TRUE(testzip::readEntryFromFile(path("full.xcpdx"), {"CPDDataFile"}, entry));
  EXPECT_EQ(entry.data, readAll(path("full.xcpd")));
  // The three files are full.xcpd, full.xcpdx and again.xcpd; a leftover from writing would raise
  // the count.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
}

TEST_F(XmlTestFile, DocumentFrameFollowsTheFileLayout)
{
  const auto t = fullTest(3);
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(TDaneSondowaniaInOut::SaveToData(t.get())));
  const xml::Element *root = doc.root();
  ASSERT_EQ(root->name(), "CPDDataFile");
  // Attributes and children are compared in order, not merely by presence, so a change in the
  // order of writing shows up here even though the loader might still accept the file.
  ASSERT_EQ(root->attributes().size(), 3u);
  EXPECT_EQ(root->attributes()[0].name(), "AppName");
  EXPECT_EQ(root->attributes()[1].value(), "6200");
  EXPECT_EQ(root->attributes()[2].value(), "XCPD 1.00");
  QStringList names;
  for (const auto &c : root->allChildren())
    names << c->name();
  EXPECT_EQ(names, QStringList({"General", "DataHeader", "Channels", "Dissipations", "Classifications",
                                "DMTTest", "VaneTest"}));
  const xml::Element *general = root->findChild(u"General");
  // The two flags are written differently: a true Macro4Ready as -1, and OffShore set to tbTrue as
  // 1.
  EXPECT_EQ(general->attribute(u"Macro4Ready"), "-1");
  EXPECT_EQ(general->attribute(u"OffShoreTest"), "1");
  QStringList generalChildren;
  for (const auto &c : general->allChildren())
    generalChildren << c->name();
  EXPECT_EQ(generalChildren,
            QStringList({"TransitionZonesCalcSettings", "HeorizontalLine", "ZeroValues", "WaterLevels"}));
  const xml::Element *channels = root->findChild(u"Channels");
  EXPECT_EQ(channels->child(0)->name(), "UserChannels");
  // Only the definition of channel 250 is listed, the one user channel that this test carries.
  ASSERT_EQ(channels->child(0)->childCount(), 1);
  EXPECT_EQ(channels->child(0)->child(0)->attribute(u"Number"), "250");
  QStringList numbers;
  for (const xml::Element *c : channels->children(u"Channel"))
    numbers << c->attribute(u"ParameterID");
  // Channels come out in ascending number, although fullTest creates 250 before 150.
  EXPECT_EQ(numbers, QStringList({"0", "1", "2", "3", "30", "150", "250"}));
  // Index 1 is channel 1, after the depth. Row 1 is 1/3 + 0.123456789012345 = 0.456790122345678,
  // cut to 15 significant digits.
  EXPECT_EQ(channels->children(u"Channel")[1]->text().toStdString(),
            "[0.333333333333333;0.456790122345678;0.580246911358023]");
}

TEST_F(XmlTestFile, ChannelsNotMarkedForSavingAreLeftOut)
{
  auto t = fullTest(3);
  // The flag is cleared after the test is built, so channel 2 still exists in memory and only the
  // writing may drop it.
  cfg.ChannelsSettings.GetByNumber(2)->Save = false;
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(TDaneSondowaniaInOut::SaveToData(t.get())));
  for (const xml::Element *c : doc.root()->findChild(u"Channels")->children(u"Channel"))
    EXPECT_NE(c->attribute(u"ParameterID"), "2");
}

TEST_F(XmlTestFile, EitherListSeparatorReadsTheSameReadings)
{
  for (const char *sep : {";", ","}) {
    SCOPED_TRACE(sep);
    const QString s = QString::fromLatin1(sep);
    // The replacement changes only the list separators, since the document has no other semicolon;
    // the decimal sign stays a point in both runs. The second channel is spelled in lower case to
    // show that the element name is matched without regard to case.
    const QString file =
        writeFile("sep.xcpd", testDocument(QString("<Channel ParameterID=\"0\">[0.1;0.2;0.3]</Channel>"
                                                   "<channel ParameterID=\"1\">[5;;7.5]</channel>")
                                               .replace(u';', s)));
    TDaneSondowania t;
    ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
    ASSERT_EQ(t.Count(), 3);
    EXPECT_DOUBLE_EQ(t.Glebokosc()->Get(2), 0.3);
    EXPECT_DOUBLE_EQ(t.GetChannel(1)->Get(0), 5);
    // The empty item between two separators is a missing reading and keeps its place, so 7.5 stays
    // on row 2.
    EXPECT_TRUE(std::isnan(t.GetChannel(1)->Get(1)));
    EXPECT_DOUBLE_EQ(t.GetChannel(1)->Get(2), 7.5);
  }
  EXPECT_TRUE(script.shown.empty());
}

TEST_F(XmlTestFile, ReadingsReadAsTheChannelItselfReadsThem)
{
  // Each text is read twice, by the file loader and by TKanal::FromString, and the two must agree.
  // The list mixes plain numbers with gaps, exponents, signs, non-numbers and absent brackets, and
  // expects no particular value for any of them.
  const char *texts[] = {"[1.5;;-0.25;007.100;.5;5.;-0;0.000000000000000000001;123456789012345]",
                         "[1234567890123456;1e3; 2 ;+3;abc;-;.;1.2.3;9999]",
                         "[;]",
                         "[]",
                         "1;2",
                         "[3;4",
                         "[0.30000000000000004;1.7976931348623157e308;-1E-320]"};
  for (const char *text : texts) {
    SCOPED_TRACE(text);
    const QString file =
        writeFile("items.xcpd", testDocument(QString("<Channel ParameterID=\"0\">%1</Channel>"
                                                     "<Channel ParameterID=\"1\">%1</Channel>")
                                                 .arg(QString::fromLatin1(text))));
    TKanal expected;
    expected.FromString(QString::fromLatin1(text));
    TDaneSondowania t;
    // A refusal is accepted only when the channel's own reader finds no reading either, because an
    // empty depth channel makes the whole file invalid.
    if (!TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML)) {
      EXPECT_LT(expected.Count(), 1);
      continue;
    }
    expectSameChannel(&expected, t.GetChannel(1), 1);
    // The sign is compared apart because -0 equals 0 in sameReading, so a lost minus sign would go
    // unnoticed.
    for (int i = 0; i < expected.Count(); ++i)
      EXPECT_EQ(std::signbit(expected.Get(i)), std::signbit(t.GetChannel(1)->Get(i))) << i;
  }
}

TEST_F(XmlTestFile, ChannelsTakeTheLengthOfTheDepthChannel)
{
  // The depth has three rows. Channel 1 brings five readings and loses the last two; channel 2
  // brings one and is filled up with missing readings. The numbers 501 and x do not make the load
  // fail.
  const QString file = writeFile("len.xcpd", testDocument("<Channel ParameterID=\"0\">[1;2;3]</Channel>"
                                                          "<Channel ParameterID=\"1\">[1;2;3;4;5]</Channel>"
                                                          "<Channel ParameterID=\"2\">[9]</Channel>"
                                                          "<Channel ParameterID=\"501\">[1;2;3]</Channel>"
                                                          "<Channel ParameterID=\"x\">[1;2;3]</Channel>"));
  TDaneSondowania t;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
  EXPECT_EQ(t.GetChannel(1)->Count(), 3);
  EXPECT_EQ(t.GetChannel(1)->Get(2), 3);
  ASSERT_EQ(t.GetChannel(2)->Count(), 3);
  EXPECT_EQ(t.GetChannel(2)->Get(0), 9);
  EXPECT_TRUE(std::isnan(t.GetChannel(2)->Get(2)));
}

TEST_F(XmlTestFile, RefusedDocumentsLeaveTheTestAsItWas)
{
  // The first case also carries another MethodID than the test has, so general settings applied
  // before the depth error would show in the comparison. The truncated document ends inside the
  // General element, and the binary one states its length because it contains a zero byte.
  const struct {
    const char *name;
    QByteArray bytes;
    const char *message; // shown to the user, or none
  } cases[] = {
      {"before-depth",
       testDocument("<Channel ParameterID=\"1\">[1;2]</Channel><Channel ParameterID=\"0\">[1;2]</Channel>",
                    "<General MethodID=\"3\" Macro4Ready=\"-1\"/>"),
       "Missing or invalid depth channel"},
      {"no-depth", testDocument("", "<General Macro4Ready=\"-1\"/>", "<Dissipations/>"), nullptr},
      {"empty-depth", testDocument("<Channel ParameterID=\"0\">[]</Channel>"),
       "Selected file is invalid or unknown"},
      {"foreign-root", "<?xml version=\"1.0\"?><cpddatafile><General/></cpddatafile>", nullptr},
      {"truncated", testDocument("<Channel ParameterID=\"0\">[1;2;3]</Channel>").left(60), nullptr},
      {"binary", QByteArray("\x50\x4b\x03\x04\x00\xff\xfe", 7), nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    script.shown.clear();
    const QString file = writeFile(QString(c.name) + ".xcpd", c.bytes);
    auto t = fullTest(4);
    // The saved form serves as a snapshot: comparing it before and after the failed load covers
    // everything a file carries, without a check for each field.
    const QByteArray before = TDaneSondowaniaInOut::SaveToData(t.get());
    EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, t.get(), cpdXML));
    EXPECT_FALSE(TDaneSondowaniaInOut::LastError().isEmpty());
    EXPECT_EQ(TDaneSondowaniaInOut::SaveToData(t.get()), before);
    // A null message means that the text shown to the user is not checked; LastError must be
    // filled in every case.
    if (c.message) {
      ASSERT_FALSE(script.shown.empty());
      EXPECT_EQ(script.shown.front().text, c.message);
    }
  }
}

TEST_F(XmlTestFile, MissingFileAndMissingTestAreRefused)
{
  TDaneSondowania t;
  // Each kind of failure has to come back as false: an absent file in both forms, no test to load
  // into, an absent file named by FileName, and no test to save.
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(path("none.xcpd"), &t, cpdXML));
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(path("none.xcpdx"), &t, cpdXMLZIP));
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(path("none.xcpd"), nullptr, cpdXML));
  t.FileName = path("none.cpd");
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadCPDFile(&t, false));
  EXPECT_FALSE(TDaneSondowaniaInOut::SaveToFile(path("x.xcpd"), nullptr));
}

TEST_F(XmlTestFile, OtherExtensionsAndUnwritablePlacesAreNotWritten)
{
  auto t = fullTest(3);
  // The name is set beforehand to prove that a failed save leaves it alone; only a successful one
  // replaces it.
  t->FileName = "kept.xcpd";
  EXPECT_FALSE(TDaneSondowaniaInOut::SaveToFile(path("t.cpd"), t.get()));
  EXPECT_FALSE(QFile::exists(path("t.cpd")));
  EXPECT_FALSE(TDaneSondowaniaInOut::SaveToFile(path("missing/folder/t.xcpd"), t.get()));
  EXPECT_EQ(t->FileName, "kept.xcpd");
  EXPECT_FALSE(TDaneSondowaniaInOut::LastError().isEmpty());
}

TEST_F(XmlTestFile, ClassificationWithoutLayersIsDroppedAndUnselected)
{
  // The file selects method 4, whose classification has no layers, and also holds method 6 with
  // one layer. Dropping 4 must reset the selection to -1, not move it to the bar that remains.
  const QString file = writeFile(
      "cls.xcpd",
      testDocument("<Channel ParameterID=\"0\">[1;2;3]</Channel>", "<General MethodID=\"4\"/>",
                   "<Classifications><Classification ClassID=\"4\"/>"
                   "<classification ClassID=\"6\"><Layers><Layer Top=\"0\" Thickness=\"1\" SoilNumber=\"2\"/>"
                   "</Layers></classification></Classifications>"));
  TDaneSondowania t;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
  EXPECT_EQ(t.MethodID(), -1);
  EXPECT_EQ(t.SoilBar(), nullptr);
  EXPECT_EQ(t.SoilBarList.GetByMethodID(4, false), nullptr);
  ASSERT_NE(t.SoilBarList.GetByMethodID(6, false), nullptr);
}

TEST_F(XmlTestFile, GeneralFlagsReadLenientlyAndMissingOnesStay)
{
  // Each case gives the attribute, the value before the load and the value expected after it. The
  // start is the opposite of the result wherever the attribute is present, so an ignored attribute
  // cannot pass; junk reads as false, and an absent attribute keeps the start value, tried both
  // ways.
  const std::tuple<const char *, bool, bool> cases[] = {{"Macro4Ready=\"-1\"", false, true},
                                                        {"Macro4Ready=\"True\"", false, true},
                                                        {"Macro4Ready=\"0\"", true, false},
                                                        {"Macro4Ready=\"junk\"", true, false},
                                                        {"", true, true},
                                                        {"", false, false}};
  for (auto [attr, start, expected] : cases) {
    const QString file = writeFile("flags.xcpd", testDocument("<Channel ParameterID=\"0\">[1;2]</Channel>",
                                                              QString("<General %1/>").arg(attr)));
    TDaneSondowania t;
    t.Macro4Ready = start;
    ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
    EXPECT_EQ(t.Macro4Ready, expected) << attr << " from " << start;
  }
}

TEST_F(XmlTestFile, UserChannelsNeedADefinitionAndAgreeingUnits)
{
  // This definition disagrees with the one from SetUp: unit group 5 against 2. That leads to the
  // question, whereas 260 has no definition in the program and is taken from the file without
  // asking.
  const QString def250 =
      "<ChannelDefinition Number=\"250\" Name=\"File suction\" Shortcut=\"FS\" UnitGroup=\"5\" "
      "DisplayUnit=\"0\" Defined=\"-1\"/>";
  const QString def260 =
      "<ChannelDefinition Number=\"260\" Name=\"New\" Shortcut=\"N\" UnitGroup=\"3\" Defined=\"-1\"/>";
  const QByteArray doc =
      ("<CPDDataFile><Channels><UserChannels>" + def250 + def260 +
       "</UserChannels><Channel ParameterID=\"0\">[1;2]</Channel><Channel ParameterID=\"250\">[7;8]</Channel>"
       "<Channel ParameterID=\"260\">[3;4]</Channel><Channel ParameterID=\"270\">[5;6]</Channel></Channels>"
       "</CPDDataFile>")
          .toUtf8();
  const QString file = writeFile("user.xcpd", doc);

  // Ignore keeps the program's definition and skips the channel; the undefined 260 takes the file's.
  script.queueAnswer(ui::Ignore);
  TDaneSondowania t;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
  EXPECT_EQ(t.GetChannel(250), nullptr);
  ASSERT_NE(t.GetChannel(260), nullptr);
  EXPECT_EQ(t.GetChannel(270), nullptr) << "no definition in the file";
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(260)->Name, "New");
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(250)->Name, "Suction");
  // One question for the whole load: neither 260 nor the undefined 270 asks anything.
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_TRUE(script.shown[0].text.contains("Your channel definition: \"Suction, Su"));
  EXPECT_TRUE(script.shown[0].text.contains("File channel definition: \"File suction, FS"));
  EXPECT_EQ(script.shown[0].buttons, unsigned(ui::Yes | ui::Ignore));

  // Yes takes the file's definition.
  script.queueAnswer(ui::Yes);
  // The question returns because Ignore left the program's definition as it was. This time the
  // channel is loaded and the program's own settings are overwritten, not just those of the test.
  TDaneSondowania u;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &u, cpdXML));
  ASSERT_NE(u.GetChannel(250), nullptr);
  EXPECT_EQ(u.GetChannel(250)->Get(1), 8);
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(250)->Name, "File suction");
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(250)->UnitGroup(), 5);
}

// The question comes in document order: a user channel before the depth that the user ignores is
// skipped and the load goes on; one the user takes still stands before the depth and ends the load.
TEST_F(XmlTestFile, IgnoredUserChannelBeforeTheDepthIsSkipped)
{
  const QByteArray doc =
      "<CPDDataFile><Channels><UserChannels><ChannelDefinition Number=\"250\" Name=\"File suction\" "
      "Shortcut=\"FS\" UnitGroup=\"5\" DisplayUnit=\"0\" Defined=\"-1\"/></UserChannels>"
      "<Channel ParameterID=\"250\">[7;8]</Channel><Channel ParameterID=\"0\">[1;2]</Channel>"
      "<Channel ParameterID=\"1\">[3;4]</Channel></Channels></CPDDataFile>";
  const QString file = writeFile("user-first.xcpd", doc);

  script.queueAnswer(ui::Ignore);
  TDaneSondowania t;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
  EXPECT_EQ(t.GetChannel(250), nullptr);
  ASSERT_NE(t.GetChannel(1), nullptr);
  EXPECT_EQ(t.GetChannel(1)->Get(1), 4);
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].buttons, unsigned(ui::Yes | ui::Ignore));

  // Cleared so that the count below covers the second load alone: first the question, then the
  // message about the depth channel.
  script.shown.clear();
  script.queueAnswer(ui::Yes);
  TDaneSondowania u;
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, &u, cpdXML));
  ASSERT_EQ(script.shown.size(), 2u);
  EXPECT_EQ(script.shown[1].text, "Missing or invalid depth channel");
}

// Containers ---------------------------------------------------------------------------------------

class XmlTestContainer : public XmlTestFile
{
protected:
  // A browser-style container: three tests between children of other names.
  QString multiContainer()
  {
    // The root's children stand at Note 0, T1 1, Other 2, T2 3 and T3 4. The tests have 5, 6 and 7
    // rows and first coordinates 100.5, 101.5 and 102.5, so mixing them up is noticed.
    xml::Document doc;
    xml::Element *root = doc.createRoot("PENTARACPDFileList");
    root->addChild("Note");
    for (int i = 0; i < 3; ++i) {
      auto t = fullTest(5 + i);
      t->Header->GetField(100)->SetValue(QString("T%1").arg(i + 1));
      t->Header->GetField(208)->SetNativeValue(100.5 + i);
      xml::Element *e = root->addChild("x");
      TDaneSondowaniaInOut::SaveToXML(e, t.get());
      e->addAttribute("OriginalFileName", QString("c:\\t%1.xcpd").arg(i));
      // Placed after the first test only, so that a test's position is not simply its rank plus a
      // constant.
      if (i == 0)
        root->addChild("Other");
    }
    return writeContainer("multi.xcpdx", "CPDData", doc.saveToData());
  }
};

TEST_F(XmlTestContainer, MultiTestContainerGivesEachTestByPosition)
{
  const QString file = multiContainer();
  // Positions count every root child: Note, T1, Other, T2, T3.
  const std::pair<int, const char *> cases[] = {{1, "T1"}, {3, "T2"}, {4, "T3"}};
  // An integer as the third argument is a child position, while a TCPDFileFormat in the same place
  // names the format; the two calls look alike but select different overloads.
  for (auto [index, name] : cases) {
    TDaneSondowania t;
    ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, index));
    EXPECT_EQ(t.Header->GetField(100)->AsString(), name);
    EXPECT_EQ(t.Source, cptMultiFile);
    EXPECT_EQ(t.MultiFileNodeIndex, index);
  }
  TDaneSondowania t;
  // Position 5 is one past the last child, and position 0 is the Note.
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, &t, 5));
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, &t, 0)) << "a child that holds no test";

  TListDaneSondowania list;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadMultifile(&list, file));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(2)->Header->GetField(100)->AsString(), "T3");
  EXPECT_EQ(list.Get(2)->MultiFileNodeIndex, 4);
  EXPECT_EQ(list.Get(2)->FileName, file);
  // The second test was built with 5 + 1 rows.
  EXPECT_EQ(list.Get(1)->Count(), 6);
}

TEST_F(XmlTestContainer, SummariesAreReadWithoutLoadingATest)
{
  const QString file = multiContainer();
  TDaneSondowaniaFilesInfo infos;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadMultiFileFileInfos(file, &infos));
  ASSERT_EQ(infos.Count(), 3);
  // The summary takes its name and coordinates from header fields 100, 208, 209 and 204, in the
  // order name, X, Y, Z. Its node index is the child position, 3 for T2, and so can be passed on
  // to LoadFromFile.
  EXPECT_EQ(infos.Get(1)->TestName, "T2");
  EXPECT_EQ(infos.Get(1)->X, 101.5);
  EXPECT_EQ(infos.Get(1)->Y, 654321.125);
  EXPECT_EQ(infos.Get(1)->Z, -2.5);
  EXPECT_EQ(infos.Get(1)->CurrentMethod, 1);
  EXPECT_EQ(infos.Get(1)->AvailableMethods, (std::vector<int>{1, 5}));
  EXPECT_EQ(infos.Get(1)->MultiXMLNodeIndex, 3);

  // One .xcpd file.
  auto t = fullTest(3);
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(path("one.xcpd"), t.get()));
  TDaneSondowaniaFileInfo info;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFileInfo(&info, path("one.xcpd")));
  EXPECT_EQ(info.FileName, path("one.xcpd"));
  EXPECT_EQ(info.FileFormat, cpdXML);
  EXPECT_EQ(info.TestName, "CPT-01 \"north\" & <west>");
  EXPECT_EQ(info.X, 123456.789);

  // Unreadable coordinates read as 0, headers without both attributes are ignored.
  const QString odd =
      writeFile("odd.xcpd", testDocument("", "<General/>",
                                         "<DataHeader><Header ID=\"208\" Value=\"abc\"/>"
                                         "<header ID=\"100\"/><Header ID=\"209\" Value=\"2.5\"/>"
                                         "</DataHeader>"));
  TDaneSondowaniaFileInfo oddInfo;
  // Set to 7 beforehand, so that the 0 expected below proves the unreadable value was written and
  // not skipped. This document has no depth channel, which a summary does not need.
  oddInfo.X = 7;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFileInfo(&oddInfo, odd));
  EXPECT_EQ(oddInfo.X, 0);
  EXPECT_EQ(oddInfo.Y, 2.5);
  EXPECT_TRUE(oddInfo.TestName.isEmpty());
  TDaneSondowaniaFileInfo none;
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFileInfo(&none, path("missing.xcpd")));
  // The path is stored even when the file cannot be read.
  EXPECT_EQ(none.FileName, path("missing.xcpd"));
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFileInfo(&none, writeFile("a.txt", "x")));
}

TEST_F(XmlTestContainer, TheUserPicksTheTestOfAContainer)
{
  const QString file = multiContainer();
  // A choice counts the offered tests from zero, not the root's children: 2 is the third test, T3,
  // which stands at position 4.
  script.queueChoice(2);
  TDaneSondowania t;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, -1));
  EXPECT_EQ(t.Header->GetField(100)->AsString(), "T3");
  ASSERT_EQ(script.prompts.size(), 1);
  EXPECT_EQ(script.prompts[0], "Select test");

  // Cancel loads nothing; the pending index is used once.
  TDaneSondowania u;
  // No choice is queued any more, and that acts as a cancel.
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, &u, cpdXMLZIP));
  EXPECT_EQ(u.Count(), 0);
  // Unlike a choice, the pending index is a child position, so 3 means T2. The load goes ahead
  // without a prompt and sets the index back to -1, so that the next container asks again.
  TDaneSondowaniaInOut::PendingTestIndex = 3;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &u, cpdXMLZIP));
  EXPECT_EQ(u.Header->GetField(100)->AsString(), "T2");
  EXPECT_EQ(TDaneSondowaniaInOut::PendingTestIndex, -1);

  // With nothing to choose from, the index must keep its old value, here 7.
  int index = 7;
  TDaneSondowaniaFilesInfo empty;
  EXPECT_FALSE(ShowSelectTest(&empty, index));
  EXPECT_FALSE(ShowSelectTest(nullptr, index));
  EXPECT_EQ(index, 7);
}

TEST_F(XmlTestContainer, OneTestContainerReopensAndSummarises)
{
  auto t = fullTest(6);
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(path("one.xcpdx"), t.get()));
  TDaneSondowania loaded;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(path("one.xcpdx"), &loaded, cpdXMLZIP));
  // Nothing was queued either, so a prompt would have acted as a cancel and the load would have
  // failed.
  EXPECT_TRUE(script.prompts.isEmpty()) << "one test needs no choice";
  expectSameTest(*t, loaded);

  TDaneSondowaniaFileInfo info;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFileInfo(&info, path("one.xcpdx")));
  EXPECT_EQ(info.FileFormat, cpdXMLZIP);
  EXPECT_EQ(info.TestName, "CPT-01 \"north\" & <west>");
  TDaneSondowaniaFilesInfo infos;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadMultiFileFileInfos(path("one.xcpdx"), &infos));
  ASSERT_EQ(infos.Count(), 1);
  // The document of a one-test container has the test as its root, and this is reported as index
  // 0.
  EXPECT_EQ(infos.Get(0)->MultiXMLNodeIndex, 0);
  TListDaneSondowania list;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadMultifile(&list, path("one.xcpdx")));
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(XmlTestContainer, DamagedAndForeignContainersAreRefused)
{
  // A valid document, used twice: unzipped under the .xcpdx extension, where it must be refused,
  // and as the content of the archive that is cut in half.
  const QByteArray good = testDocument("<Channel ParameterID=\"0\">[1;2]</Channel>");
  QByteArray zip;
  ASSERT_TRUE(testzip::makeArchive("CPDDataFile", good, zip));
  const struct {
    const char *name;
    QByteArray bytes;
  } cases[] = {
      {"plain-xml", good},
      {"truncated", zip.left(zip.size() / 2)},
      {"other-entry",
       [] {
         // The archive itself is sound, but its entry name only ends in an expected one. It must
         // match in full, so the path in front makes it a foreign entry.
         QByteArray z;
         testzip::makeArchive("../../CPDData", "<CPDDataFile/>", z);
         return z;
       }()},
      {"bad-document",
       [] {
         QByteArray z;
         testzip::makeArchive("CPDData", "<PENTARACPDFileList><CPDDataFile>", z);
         return z;
       }()},
      {"empty-root",
       [] {
         // Readable archive and well-formed document, but a list without children has no test to
         // give.
         QByteArray z;
         testzip::makeArchive("CPDData", "<PENTARACPDFileList/>", z);
         return z;
       }()},
      {"empty", QByteArray()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = writeFile(QString(c.name) + ".xcpdx", c.bytes);
    auto t = fullTest(3);
    const QByteArray before = TDaneSondowaniaInOut::SaveToData(t.get());
    // Index 0 avoids any prompt, so each refusal comes from the file and not from an unanswered
    // choice.
    EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, t.get(), 0));
    EXPECT_FALSE(TDaneSondowaniaInOut::LastError().isEmpty());
    EXPECT_EQ(TDaneSondowaniaInOut::SaveToData(t.get()), before);
    TListDaneSondowania list;
    EXPECT_FALSE(TDaneSondowaniaInOut::LoadMultifile(&list, file));
    TDaneSondowaniaFilesInfo infos;
    EXPECT_FALSE(TDaneSondowaniaInOut::LoadMultiFileFileInfos(file, &infos));
  }
  // Directories are counted as well as files: exactly one entry per case shows that reading an
  // archive unpacked nothing here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), int(std::size(cases)))
      << "entry names never become paths";
}

TEST(XmlTestZip, EntriesInflatingBeyondTheCapAreRefused)
{
  // Eight MiB of zeros pack into less than 64 KiB, so the size of the archive says nothing about
  // the memory its entry needs.
  const QByteArray zeros(8 << 20, '\0');
  QByteArray zip;
  ASSERT_TRUE(testzip::makeArchive("CPDData", zeros, zip));
  ASSERT_LT(zip.size(), 64 << 10);
  testzip::EntryRead entry;
  // The cap is 1 MiB against an entry of 8 MiB: no part of the data may be handed over, and the
  // reason is given.
  EXPECT_FALSE(testzip::readEntry(zip, {"CPDData"}, entry, 1 << 20));
  EXPECT_TRUE(entry.data.isEmpty());
  EXPECT_FALSE(entry.error.isEmpty());
  // A cap equal to the entry's size is enough; the limit is inclusive.
  ASSERT_TRUE(testzip::readEntry(zip, {"CPDData"}, entry, 8 << 20));
  EXPECT_EQ(entry.data.size(), zeros.size());

  // An archive that understates the entry's size is stopped while inflating.
  QByteArray lying = zip;
  // Overwrites a four-byte little-endian size with 100, low byte first. It changes the first match
  // of the signature, which is enough for an archive with one entry.
  auto patchSize = [&](const char *signature, int offset) {
    const qsizetype at = lying.indexOf(QByteArray(signature, 4));
    ASSERT_GE(at, 0);
    lying[at + offset] = 100;
    for (int i = 1; i < 4; ++i)
      lying[at + offset + i] = 0;
  };
  // ZIP stores the uncompressed size twice, 22 bytes into the local header and 24 bytes into the
  // central directory record. Both are changed so that they agree on 100 bytes, well under the
  // cap, and only counting the real output can stop the entry.
  patchSize("PK\x03\x04", 22);
  patchSize("PK\x01\x02", 24);
  EXPECT_FALSE(testzip::readEntry(lying, {"CPDData"}, entry, 1 << 20));
  EXPECT_LE(entry.data.size(), 1 << 20);
}

TEST(XmlTestZip, PreferredEntryWinsWhereverItStands)
{
  QByteArray a, b;
  ASSERT_TRUE(testzip::makeArchive("CPDDataFile", "single", a));
  testzip::EntryRead entry;
  // Names are tried as a list: the absent CPDData is no failure as long as a later name is found,
  // and entry.name tells which one it was.
  ASSERT_TRUE(testzip::readEntry(a, {"CPDData", "CPDDataFile"}, entry));
  EXPECT_EQ(entry.name, "CPDDataFile");
  EXPECT_EQ(entry.data, "single");
  EXPECT_FALSE(testzip::readEntry(a, {"cpddatafile"}, entry)) << "names compare exactly";
}

TEST_F(XmlTestFile, LongChannelsReadInRunsMatchTheChannelsOwnReader)
{
  // Long enough to be cut into runs and read on several threads; missing readings fall on many
  // places, the last item included, and one channel holds an item only the general reader takes.
  QString plain = "[", unusual = "[";
  // A separator follows every item, the last one too, so the closing bracket adds an empty item:
  // 60000 items give 60001 readings. Rows 3, 10, 17 and so on are missing.
  for (int i = 0; i < 60000; ++i) {
    const QString item = i % 7 == 3 ? QString() : QString::number(i * 0.125 - 17, 'f', 3);
    plain += item + ';';
    // Row 30000 is no gap (30000 % 7 is 5), so exactly one number, 3733.000, gives way to 1e3 in
    // the middle of an otherwise plain channel.
    unusual += (i == 30000 ? QStringLiteral("1e3") : item) + ';';
  }
  plain += ']';
  unusual += ']';
  const QString file = writeFile("long.xcpd", testDocument(QString("<Channel ParameterID=\"0\">%1</Channel>"
                                                                   "<Channel ParameterID=\"1\">%1</Channel>"
                                                                   "<Channel ParameterID=\"2\">%2</Channel>")
                                                               .arg(plain, unusual)));
  TDaneSondowania t;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
  TKanal expected, expectedUnusual;
  expected.FromString(plain);
  expectedUnusual.FromString(unusual);
  ASSERT_EQ(expected.Count(), 60001);
  expectSameChannel(&expected, t.GetChannel(1), 1);
  expectSameChannel(&expectedUnusual, t.GetChannel(2), 2);
}

TEST_F(XmlTestFile, LongChannelItemsOfEveryShapeReadAsTheChannelReadsThem)
{
  // Long texts stay the file's bytes and are read several digits at a time: every length of the
  // whole and the decimal part around that width, at every distance from the end of the text, and
  // items the plain reading must leave to the general reader wherever they stand.
  auto check = [&](const QString &text) {
    const QString file = writeFile("shapes.xcpd", testDocument(QString("<Channel ParameterID=\"0\">%1</Channel>"
                                                                       "<Channel ParameterID=\"1\">%1</Channel>")
                                                                   .arg(text)));
    TDaneSondowania t;
    // A failed ASSERT leaves only this lambda, so the loops that call it go on with the next text.
    ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &t, cpdXML));
    TKanal expected;
    expected.FromString(text);
    ASSERT_EQ(t.GetChannel(1)->Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) {
      const double got = t.GetChannel(1)->Get(i);
      // Compared exactly, without the tolerance of sameReading: both readers start from the same
      // text, so even a difference in the last bit means that they disagree.
      ASSERT_TRUE(std::isnan(expected.Get(i)) ? std::isnan(got) : got == expected.Get(i)) << i;
      ASSERT_EQ(std::signbit(expected.Get(i)), std::signbit(got)) << i;
    }
  };
  const char *shapes[] = {"0",        "7",          "12",         "123.4",       "-1.25",           "1234567.1234567",
                          "-0.0001",  "5.",         "99999999",   "12345678.5",  "1.12345678",      "123456789012345",
                          "",         "-0",         "00000001.50", "9999999.9999999", "-7654321.7654321", ".5",
                          ".1234567", "1234567.",   "12.34567",   "-9999999.",   "-.5",             "12345678"};
  // The null entry is the run with plain shapes alone; every other one is put once into a text.
  const char *others[] = {nullptr, "1.2.3", "1e3", "+3", ".", "-", "1.5x", "12345678.1.2", "1.2345678.9",
                          "0.30000000000000004", "- 1", "1..2", "..", "-1-", "1.-2"};
  for (const char *other : others) {
    for (int tail = 0; tail < 12; ++tail) {
      QString text = "[";
      for (int i = 0; i < 400 + tail; ++i) {
        // The step 7 shares no factor with the 24 shapes, so any 24 items in a row use each shape
        // once, and tail shifts where the sequence starts.
        text += QLatin1StringView(shapes[(i * 7 + tail) % std::size(shapes)]);
        text += u';';
        // The odd item moves from row 200 to row 387 as tail goes from 0 to 11, and so stays
        // inside the shortest text of 400 items.
        if (other && i == 200 + tail * 17)
          text += QLatin1StringView(other) + u';';
      }
      // The last item has no separator behind it; over the twelve tails, the first twelve shapes
      // each end a text once.
      text += QLatin1StringView(shapes[tail % std::size(shapes)]);
      text += u']';
      SCOPED_TRACE((QString::number(tail) + ' ' + QLatin1StringView(other ? other : "")).toStdString());
      check(text);
    }
  }
  // Items of random digits on either side of the point (at most 15 in all, so that every one is
  // read the fast way), each followed by the digits of the next, so that a reading that strays
  // past its end finds digits there.
  std::mt19937 rng(11);
  for (int run = 0; run < 4; ++run) {
    QString text = "[";
    for (int i = 0; i < 5000; ++i) {
      if (i)
        text += u';';
      // The separator is already written at this point, so skipping the rest leaves an empty item
      // and the row count stays 5000.
      if (rng() % 50 == 0)
        continue; // a missing reading
      if (rng() % 8 == 0)
        text += u'-';
      // At most 8 whole digits and 7 decimals, 15 together. With neither, the loop below still
      // writes one decimal, giving an item like .4 and never a lone point.
      const unsigned whole = rng() % 9, decimals = rng() % 8;
      for (unsigned k = 0; k < whole; ++k)
        text += QChar(char16_t(u'0' + rng() % 10));
      if (decimals || whole == 0)
        text += u'.';
      for (unsigned k = 0; k < decimals || (whole == 0 && k == 0); ++k)
        text += QChar(char16_t(u'0' + rng() % 10));
    }
    text += u']';
    SCOPED_TRACE(run);
    check(text);
  }
}

TEST_F(XmlTestFile, ChannelsTheFileDoesNotCarryGoAtALoad)
{
  const QString file = writeFile("few.xcpd", testDocument("<Channel ParameterID=\"0\">[1;2;3]</Channel>"
                                                          "<Channel ParameterID=\"1\">[4;5;6]</Channel>"));
  // Starts with 50 rows and channels 2 and 3, neither of which the file has. Those channels must
  // disappear, and the row count must fall to the file's three.
  auto t = fullTest(50);
  ASSERT_TRUE(t->GetChannel(2) && t->GetChannel(3));
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, t.get(), cpdXML));
  EXPECT_EQ(t->Count(), 3);
  ASSERT_NE(t->GetChannel(1), nullptr);
  EXPECT_EQ(t->GetChannel(1)->Get(2), 6);
  EXPECT_EQ(t->GetChannel(2), nullptr) << "not stretched to the new rows as blanks";
  EXPECT_EQ(t->GetChannel(3), nullptr);
}

TEST_F(XmlTestFile, AChannelBeyondTheReadingsCapIsRefusedWithAMessage)
{
  // Ten million separators make ten million and one items, one more than the number named in the
  // message. The snapshot again shows that the refusal comes before the test is touched.
  const QString file =
      writeFile("cap.xcpd", testDocument("<Channel ParameterID=\"0\">[" + QString(10'000'000, u';') + "]</Channel>"));
  auto t = fullTest(4);
  const QByteArray before = TDaneSondowaniaInOut::SaveToData(t.get());
  EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, t.get(), cpdXML));
  EXPECT_TRUE(TDaneSondowaniaInOut::LastError().contains("10000000 readings"));
  EXPECT_EQ(TDaneSondowaniaInOut::SaveToData(t.get()), before);
}
