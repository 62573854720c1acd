/*
 * Runs the M5 batch core without its dialog. The fixture fills a form, ValidateMacro5 checks it
 * and stores the accepted choices in the settings and ini objects, and TMacro5Run then loads the
 * selected files from one folder, processes them and saves the results to another. Validation has
 * to come before the run, because the destination folder and the saving option reach the run
 * through what it stored. Results are read from the run's Log and Failed, from the messages
 * collected in user, and from the files on disk. Other tests call the helper steps, such as
 * FillMissingU2 or MultiplyChannels, directly on a test built in memory.
 */
#include "../formats/FormatsFixture.h"
#include "ChannelShift.h"
#include "Dissipation.h"
#include "Eval.h"
#include "GEFExport.h"
#include "HeaderField.h"
#include "IniFile.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "Macro5Run.h"
#include "Macro5Settings.h"
#include "TestFileLoader.h"

#include <QDir>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace
{
class Macro5 : public FormatsFixture
{
protected:
  void SetUp() override
  {
    FormatsFixture::SetUp();
    source = path(QStringLiteral("src"));
    target = path(QStringLiteral("out"));
    QDir().mkpath(source);
    QDir().mkpath(target);
    form.SelectedFiles = {QStringLiteral("a.gef")};
    form.DestinationDir = target;
    form.U2Option = mu2Zero;
    form.DontProcessClassification = true;
    // The trailing slash matters, because a file's path is this folder with the name put straight
    // after it, as the path in the run's log shows.
    ini.CPTFileListDir = source + u'/';
  }
  QString lastMessage() const { return user.shown.empty() ? QString() : user.shown.back().text; }

  QString source, target;
  TMacro5Form form;
  TMacro5Settings settings;
  TMacro5IniSettings ini;
};

// A file that cannot be opened gives the same empty array as an empty one, so tests that must tell
// the two apart also check that the file exists.
QByteArray readAll(const QString &file)
{
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(Macro5, ExecuteChecksInOrder)
{
  // One refusal: change spoils a copy of the valid form and message is the exact text the user
  // must see, misspellings included.
  struct Case {
    std::function<void(TMacro5Form &)> change;
    QString message;
  };
  const Case cases[] = {
      {[](TMacro5Form &f) { f.SelectedFiles.clear(); }, QStringLiteral("Select somme files first")},
      {[](TMacro5Form &f) {
         // The fixture switches classification off, so this case has to switch it on again before
         // skipping u2 is refused.
         f.DontProcessClassification = false;
         f.U2Option = mu2Skip;
       },
       QStringLiteral("Channel u2 should be completed.\rChoose option u2=0 or u2=Uh.")},
      {[](TMacro5Form &f) { f.DestinationDir = QStringLiteral("  "); },
       QStringLiteral("Fill destination directory.")},
      {[this](TMacro5Form &f) { f.DestinationDir = path(QStringLiteral("nowhere")); },
       QStringLiteral("Wrong destination directory.")},
      {[](TMacro5Form &f) {
         // A fixed density is needed here because asking per file is off; 0 then counts as not
         // filled in.
         f.FirstLayerAsk = false;
         f.FirstLayerValue = 0;
       },
       QStringLiteral("First layer density must be filled.")},
      {[](TMacro5Form &f) { f.AreaFactorA = QStringLiteral("0"); },
       QStringLiteral("Area factor a can't be negative or 0.")},
      {[](TMacro5Form &f) { f.AreaFactorB = QStringLiteral("-0.1"); },
       QStringLiteral("Area factor b can't be negative.")},
      {[](TMacro5Form &f) {
         // The two formulas that clash on channel 71 are not neighbours: F2 with channel 72 stands
         // between them, so comparing each formula just with the next one would miss the pair.
         f.Formulas = {{nullptr, QStringLiteral("F1"), QStringLiteral("[71] x"), true},
                       {nullptr, QStringLiteral("F2"), QStringLiteral("[72] y"), true},
                       {nullptr, QStringLiteral("F3"), QStringLiteral("[71] x"), true}};
       },
       QStringLiteral("Formulas F1 and F3 have this same destination channel. Please correct that.")},
      {[](TMacro5Form &f) { f.CharacteristicValues = true; },
       QStringLiteral("Channel list to characteristic parameters is empty")},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh copy, so the fault put in by one case cannot trigger the
    // message expected by the next.
    TMacro5Form f = form;
    c.change(f);
    user.shown.clear();
    QString page;
    // Two valid choices that differ from the untouched defaults. Had the refused call stored them,
    // the mode would no longer be omSkipFile and the saving option no longer msOverwrite in the
    // checks below.
    f.WaterDepthItem = 1;
    f.SavingOption = msSkip;
    EXPECT_FALSE(ValidateMacro5(f, settings, ini, &page)) << c.message.toStdString();
    EXPECT_EQ(lastMessage(), c.message);
    // A refused Execute stores nothing, so Cancel afterwards keeps what the dialog opened with.
    EXPECT_EQ(settings.WaterTableOverride.Mode, omSkipFile);
    EXPECT_EQ(ini.FileOverwrite, msOverwrite);
    EXPECT_TRUE(ini.DestinationDir.isEmpty());
  }

  // Confirmed: the destination gets its "/", the water value is stored in metres.
  form.DepthInFeet = true;
  // Item 1 means the typed water value replaces the one in the file, which is stored as
  // omAlwaysOverwrite. With DepthInFeet set, 10 ft becomes 10 × 0.3048 = 3.048 m.
  form.WaterDepthItem = 1;
  form.WaterValue = QStringLiteral("10");
  form.MinimumLayer = QStringLiteral("2");
  // The layer thickness has its own unit, apart from DepthInFeet: unit 1 is feet, so the 2 typed
  // above is stored as 2 × 0.3048 = 0.6096 m.
  ini.MinimumLayerUnit = 1;
  // The text rows count from 0 and the parsed channels from 1, so row 0 ends up in SrcChan[1] and
  // DstChan[1]. A row left empty is parsed as -1, as DstChan[2] shows.
  form.CopySource[0] = QStringLiteral("1");
  form.CopyDestination[0] = QStringLiteral("75");
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  EXPECT_EQ(ini.DestinationDir, target + u'/');
  EXPECT_EQ(settings.WaterTableOverride.Mode, omAlwaysOverwrite);
  EXPECT_DOUBLE_EQ(settings.WaterTableOverride.FloatValue, 3.048);
  EXPECT_DOUBLE_EQ(ini.MinimumLayer, 0.6096);
  EXPECT_EQ(form.SrcChan[1], 1);
  EXPECT_EQ(form.DstChan[1], 75);
  EXPECT_EQ(form.DstChan[2], -1);
  // A channel pair that is not a number is reported, and the dialog stays open.
  form.CopyDestination[0] = QStringLiteral("x");
  EXPECT_FALSE(ValidateMacro5(form, settings, ini));
  EXPECT_EQ(lastMessage(), QStringLiteral("Source or destination channel value error"));

  // The check returns the message to show, and an empty string means the value is accepted. 70
  // lies just below the range and 99 is its upper end, while 7a fails as a number before the range
  // matters.
  EXPECT_EQ(CheckCopyDestination(QStringLiteral("70")),
            QStringLiteral("Destination channel must by in range 71-99 on none"));
  EXPECT_EQ(CheckCopyDestination(QStringLiteral("7a")), QStringLiteral("Destination channel format error"));
  EXPECT_EQ(CheckCopyDestination(QStringLiteral("99")), QString());
  EXPECT_EQ(Macro5SaveFilter(moOwnFile), QStringLiteral("Pentara file (*.XCPD)|*.XCPD"));
  EXPECT_EQ(Macro5SaveFilter(moGEF), QStringLiteral("GEF file (*.GEF)|*.GEF"));
}

// Loads defaults from a nearly empty file, then saves changed values and reads them back through
// the file's text, so that what is compared is what would really be written.
TEST_F(Macro5, IniKeysRoundTripUnderTheirNames)
{
  IniFile file;
  TMacro5IniSettings defaults;
  // Just this one key is present. The data folder must come from it, while the destination falls
  // back to Demodata/ below the program folder passed to Load.
  file.writeString(QStringLiteral("Path"), QStringLiteral("CPTDataDir"), QStringLiteral("/data/"));
  defaults.Load(file, QStringLiteral("/opt/suite/"));
  EXPECT_EQ(defaults.CPTFileListDir, QStringLiteral("/data/"));
  EXPECT_EQ(defaults.DestinationDir, QStringLiteral("/opt/suite/Demodata/"));
  EXPECT_TRUE(defaults.Macro5Seqence);
  EXPECT_TRUE(defaults.FirstLayerAsk);

  // Macro5Seqence and FirstLayerAsk are set to the opposite of the defaults checked above, so a
  // key that is lost on the way shows up as a wrong value rather than passing by chance.
  TMacro5IniSettings s;
  s.CPTFileListDir = QStringLiteral("/in/");
  s.DestinationDir = QStringLiteral("/out/");
  s.DestinationDirLock = true;
  s.FileOverwrite = 2;
  s.Macro5Output = 5;
  s.Macro5U2 = 1;
  s.Macro5Seqence = false;
  s.MinimumLayer = 0.25;
  s.MinimumLayerUnit = 2;
  s.U2isUh = true;
  s.FirstLayerAsk = false;
  s.FirstLayerValue = 18.5;
  s.Save(file);
  IniFile reread;
  reread.loadFromText(file.toText());
  // The key names are part of the file format. Renaming one, even to mend the spelling of
  // Macro5Seqence, would make settings saved earlier fall back to their defaults.
  for (const char *key : {"DestinationDir", "DestinationDirLock", "FileOverwrite", "Macro5Output", "Macro5U2",
                          "Macro5Seqence", "MinimumLayer", "Minimum layer thickness unit", "U2isUh"})
    EXPECT_TRUE(reread.keys(QStringLiteral("General")).contains(QLatin1String(key))) << key;
  EXPECT_TRUE(reread.keys(QStringLiteral("Macro5")).contains(QStringLiteral("FirstLayerValue")));
  TMacro5IniSettings back;
  back.Load(reread, QString());
  EXPECT_EQ(back.CPTFileListDir, s.CPTFileListDir);
  EXPECT_EQ(back.DestinationDirLock, true);
  EXPECT_EQ(back.FileOverwrite, 2);
  EXPECT_EQ(back.Macro5Output, 5);
  EXPECT_EQ(back.Macro5U2, 1);
  EXPECT_FALSE(back.Macro5Seqence);
  EXPECT_DOUBLE_EQ(back.MinimumLayer, 0.25);
  EXPECT_EQ(back.MinimumLayerUnit, 2);
  // The unit affects the label and not the stored thickness: 0.25 comes back as 0.25 although unit
  // 2 shows as inches.
  EXPECT_EQ(back.MinimumLayerUnitLabel(), QStringLiteral("[in]"));
  EXPECT_TRUE(back.U2isUh);
  EXPECT_FALSE(back.FirstLayerAsk);
  EXPECT_DOUBLE_EQ(back.FirstLayerValue, 18.5);
}

// Calls the helper steps directly with values at their limits. In the GeoMil name the dot before
// 001 becomes an underscore, so the number stays part of the name when .cpd is added.
TEST_F(Macro5, RunEdgeCases)
{
  // GeoMil names.
  EXPECT_EQ(QFileInfo(Macro5GeoMilName(QStringLiteral("/d/A12.001"))).fileName(),
            QStringLiteral("A12_001.cpd"));

  // Dissipations at 20 % of 30 m: the one at 6 m stays.
  TDaneSondowania test;
  // Two depth rows, of which the second, at 30 m, is the deepest. The limit is therefore 30 × 20 /
  // 100 = 6 m.
  test.SetCount(2);
  test.Glebokosc()->SetValue(1, 30);
  // One depth just above the limit, one exactly on it and one below. 5.9 m is less than 6 and is
  // removed; 6.0 m is not less and stays, so it becomes dissipation 0.
  for (double depth : {5.9, 6.0, 12.0}) {
    TDissRec *d = test.NewDissipation();
    d->Gleb = depth;
    d->Append(0.1, 100);
  }
  TMacro5DissipationDelete conditions;
  conditions.Enabled = conditions.byDepth = true;
  conditions.DepthValue = 20;
  EXPECT_EQ(RemoveDissipations(&test, conditions), 1);
  ASSERT_EQ(test.DissCount(), 2);
  EXPECT_DOUBLE_EQ(test.GetDissipation(0)->Gleb, 6.0);
  // The same conditions object now filters by duration alone. Both dissipations left over are
  // shorter than 150, so the count returned is 2.
  conditions.byDepth = false;
  conditions.byDuration = true;
  conditions.Duration = 150;
  EXPECT_EQ(RemoveDissipations(&test, conditions), 2);

  // Multiplication: a missing reading stays missing; letters fail only a test with that channel.
  std::array<QString, 29> coefficients;
  // The 29 coefficients belong to channels 71 to 99, so index 0 is channel 71. The error text
  // below names the channel number and not the index.
  coefficients[0] = QStringLiteral("2");
  TKanal *c71 = test.NewChannel(71);
  // Only row 0 of the two gets a reading: 1.5 × 2 = 3.0. Row 1 stays NaN and must not turn into 0
  // when multiplied.
  c71->SetValue(0, 1.5);
  QStringList log;
  ASSERT_TRUE(MultiplyChannels(test, coefficients, log));
  EXPECT_DOUBLE_EQ(c71->Get(0), 3.0);
  EXPECT_TRUE(std::isnan(c71->Get(1)));
  coefficients[0] = QStringLiteral("abc");
  EXPECT_FALSE(MultiplyChannels(test, coefficients, log));
  EXPECT_EQ(log.last(), QStringLiteral("!Multiplication cefficient arror in line 71"));
  // The same unreadable coefficient does no harm here, because a coefficient whose channel the
  // test lacks leads to neither a failure nor a log line.
  TDaneSondowania without71;
  QStringList quiet;
  EXPECT_TRUE(MultiplyChannels(without71, coefficients, quiet));
  EXPECT_TRUE(quiet.isEmpty());
}

// Mixes three real files with two that cannot be read, to show that the bad ones are reported, the
// good ones are still saved and no source file is changed.
TEST_F(Macro5, RunOverRealFilesAndDamagedOnes)
{
  const QStringList real{QStringLiteral("cpt.gef"), QStringLiteral("CPT000000063044_IMBRO_A.gef"),
                         QStringLiteral("cpt_voids.gef")};
  for (const QString &name : real)
    ASSERT_TRUE(QFile::copy(realFile(("gef/" + name).toUtf8().constData()), source + u'/' + name));
  QFile cut(source + QStringLiteral("/cut.gef"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The first 300 bytes of a real file: it starts like a proper GEF but breaks off, unlike the
  // noise file, which has no structure at all.
  cut.write(readAll(source + QStringLiteral("/cpt.gef")).left(300));
  cut.close();
  QFile noise(source + QStringLiteral("/noise.gef"));
  ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
  QByteArray bytes(4000, '\0');
  // The fixed seed produces the same bytes on each run, so a failure here can be repeated.
  QRandomGenerator rng(7);
  for (char &b : bytes)
    b = char(rng.bounded(256));
  noise.write(bytes);
  noise.close();
  // Taken after the damaged files are written and before the run, so the comparison at the end
  // covers them as well.
  std::map<QString, QByteArray> before;
  for (const QString &name : QDir(source).entryList(QDir::Files))
    before[name] = readAll(source + u'/' + name);

  form.SelectedFiles = real + QStringList{QStringLiteral("cut.gef"), QStringLiteral("noise.gef")};
  form.FileFormat = ffGEF1_0_0;
  form.U2Option = mu2Uh;
  // The destination folder is still empty, so skipping has no effect in this run. The same option
  // is what stops the second run further down.
  form.SavingOption = msSkip;
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  run.Execute();

  // Two entries, one for the cut file and one for the noise. Two bad files are enough to set
  // Failed, yet the closing message still appears and the three good files are saved.
  EXPECT_EQ(run.Log.count(QStringLiteral("!Open file error.")), 2) << run.Log.join('\n').toStdString();
  EXPECT_TRUE(run.Failed);
  EXPECT_EQ(lastMessage(), QStringLiteral("Macro M5 finished"));
  for (const QString &name : real) {
    // completeBaseName drops just the last suffix, so a name with more dots keeps the rest of
    // them.
    const QString saved = target + u'/' + QFileInfo(name).completeBaseName() + QStringLiteral(".xcpd");
    ASSERT_TRUE(QFile::exists(saved)) << saved.toStdString();
    TDaneSondowania again;
    QString d;
    // Reading the result back with no format named shows that the saved file can be recognised
    // from itself, not just that something was written.
    EXPECT_TRUE(LoadTestFile(again, ffNone, saved, false, d)) << saved.toStdString();
    EXPECT_GT(again.Count(), 0);
  }
  for (const auto &[name, content] : before)
    EXPECT_EQ(readAll(source + u'/' + name), content) << name.toStdString();

  // A second run with "Skip file": every destination exists and is kept.
  const QByteArray first = readAll(target + QStringLiteral("/cpt.xcpd"));
  form.SelectedFiles = {QStringLiteral("cpt.gef")};
  TMacro5Run again(form, settings, ini, test);
  again.Execute();
  EXPECT_TRUE(again.Log.contains(QStringLiteral("!Destination file exists. Settings: never overwrite.")));
  EXPECT_EQ(readAll(target + QStringLiteral("/cpt.xcpd")), first);
}

// Selects a pipe, an endless device and a file with a deceptive name in one run. The line breaks
// are replaced in the log but kept in the name of the saved file.
TEST_F(Macro5, FilesThatAreNoFilesAndNamesWithLineBreaks)
{
  // A FIFO and a link to an endless device named as test files are refused at once; a name with
  // a line break in it cannot forge a log line of its own.
  const QString fifo = source + QStringLiteral("/pipe.gef");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), source + QStringLiteral("/zero.gef")));
  // If this name were logged as it stands and the log split into lines, its middle part would read
  // exactly like a real error entry.
  const QString forged = QStringLiteral("a\n!Open file error.\n.gef");
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), source + u'/' + forged));
  form.SelectedFiles = {QStringLiteral("pipe.gef"), QStringLiteral("zero.gef"), forged};
  form.FileFormat = ffGEF1_0_0;
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  // Opening the FIFO would hang the run until the test's time limit.
  run.Execute();
  // count matches whole entries, so the two hits are the pipe and the device. The copied file
  // loads normally and adds none.
  EXPECT_EQ(run.Log.count(QStringLiteral("!Open file error.")), 2) << run.Log.join('|').toStdString();
  for (const QString &entry : run.Log)
    EXPECT_FALSE(entry.contains(u'\n') || entry.contains(u'\r')) << entry.toStdString();
  // Each line break becomes one question mark, which leaves the path readable on a single line.
  EXPECT_TRUE(run.Log.contains(source + QStringLiteral("/a?!Open file error.?.gef")));
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/a\n!Open file error.\n.xcpd")));
}

// The selected name a.gef comes from the fixture. The test file itself is sound, so it must load
// and be saved although the file beside it is refused.
TEST_F(Macro5, ACompanionThatIsNoFileIsSkippedAndNamed)
{
  // A FIFO under the dissipation file's name beside a test would block the whole run in open().
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), source + QStringLiteral("/a.gef")));
  const QString fifo = source + QStringLiteral("/a.Dpt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  form.FileFormat = ffGEF1_0_0;
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  run.Execute();
  EXPECT_FALSE(run.Log.join('|').contains(QStringLiteral("!Open file error.")))
      << run.Log.join('|').toStdString();
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/a.xcpd")));
  const QString refused = QStringLiteral("File %1 is not a regular file and cannot be read.").arg(fifo);
  // Adds up the occurrences over the messages shown, so the check fails both when the refusal is
  // missing and when it is reported twice.
  int shown = 0;
  for (const auto &message : user.shown)
    shown += message.text.count(refused);
  EXPECT_EQ(shown, 1);
}

// Goes through what FillMissingU2 does for a test without channel 3: it returns the line for the
// log, may create the channel, and reports through its last argument whether Uh was used.
TEST_F(Macro5, MissingU2ByOption)
{
  struct Case {
    int option;
    bool hasUh;
    const char *line;
    bool createsU2;
    bool u2isUh;
  };
  // The second row has Uh but does not ask for it, so Uh is left unused. The last row asks for Uh
  // without having it and falls back to u2 = 0 with the flag false. The space at the end of the
  // first text belongs to it.
  const Case cases[] = {
      {mu2Skip, false, "u2 channel not exists. ", false, false},
      {mu2Zero, true, "u2 channel not exists. Using option u2 = 0", true, false},
      {mu2Uh, true, "u2 channel not exists. Using option u2 = Uh", true, true},
      {mu2Uh, false, "u2 channel not exists. Because channel Uh not exists using option u2 = 0", true, false},
  };
  for (const Case &c : cases) {
    TDaneSondowania test;
    test.SetCount(3);
    // Channel 26 is Uh and gets 0, 10 and 20. The call inside the loop returns the same channel
    // each time, so the earlier values are kept.
    if (c.hasUh)
      for (int i = 0; i < 3; ++i)
        test.NewChannel(26)->SetValue(i, 10.0 * i);
    bool u2isUh = false;
    EXPECT_EQ(FillMissingU2(test, c.option, u2isUh), QLatin1String(c.line));
    EXPECT_EQ(test.ParamExists(3), c.createsU2) << c.line;
    EXPECT_EQ(u2isUh, c.u2isUh) << c.line;
    EXPECT_TRUE(test.ReCalculationNeed);
    // Reads the last row of the new channel. Taken from Uh it holds a number; with the u2 = 0
    // option the channel exists but its readings are still missing, so NaN is expected there and
    // not 0.
    if (c.createsU2)
      EXPECT_EQ(std::isnan(test.GetChannel(3)->Get(2)), !c.u2isUh) << c.line;
  }
  // With channel 3 already present there is nothing to fill, whatever the option, and the empty
  // line means nothing to log.
  TDaneSondowania withU2;
  withU2.NewChannel(3);
  bool flag = false;
  EXPECT_EQ(FillMissingU2(withU2, mu2Uh, flag), QString());
}

TEST_F(Macro5, AnErrorEscapingOneFileFailsOnlyThatFile)
{
  for (const char *name : {"cpt.gef", "cpt_voids.gef"})
    ASSERT_TRUE(
        QFile::copy(realFile((QByteArray("gef/") + name).constData()), source + u'/' + QLatin1String(name)));
  form.SelectedFiles = {QStringLiteral("cpt.gef"), QStringLiteral("cpt_voids.gef")};
  form.FileFormat = ffGEF1_0_0;
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  // Set after validation, so that nothing ValidateMacro5 stores can replace it. Without it the run
  // would not call the service replaced below.
  settings.ZeroSpikesReduction = true;
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  int calls = 0;
  // Stands in for the real reduction. The counter is 0 for the first file, which throws, and 1 for
  // the second, which passes, so one run shows both outcomes.
  run.Services.ReduceZeroSpikes = [&](TDaneSondowania &) {
    if (calls++ == 0)
      throw std::runtime_error("spikes");
  };
  run.Execute();
  EXPECT_TRUE(run.Failed);
  EXPECT_TRUE(run.Log.contains(QStringLiteral("!Macro exec error! spikes")));
  // The exception comes before the save, so the first file leaves no output, while the next one is
  // processed and saved as usual.
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("/cpt.xcpd")));
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/cpt_voids.xcpd")));
  // The error list came before the closing message.
  ASSERT_GE(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[user.shown.size() - 2].kind, ui::MessageKind::Error);
  EXPECT_EQ(lastMessage(), QStringLiteral("Macro M5 finished"));
}

TEST_F(Macro5, ClassifiesAndRunsTheSelectedEvaluations)
{
  // The run finds methods and evaluations through global pointers, here aimed at local lists. They
  // are cleared right after the run, before these lists go out of scope.
  TListaKlasyfikacji methods;
  methods.InitMethods();
  methods.IndeksWybranejMetody = 0;
  ListaKlasyfikacji = &methods;
  TListaOcen evaluations;
  evaluations.SetEvalList();
  ListaOcen = &evaluations;
  TEval *first = evaluations.Get(0);
  first->Selected = true;

  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), source + QStringLiteral("/cpt.gef")));
  form.SelectedFiles = {QStringLiteral("cpt.gef")};
  form.FileFormat = ffGEF1_0_0;
  form.DontProcessClassification = false;
  form.Macro1 = true; // raw copies of qc, fs and u2 into 71..73
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  // Switches from the default order, so that evaluations run before thin layers are removed; the
  // log line looked up below names this order.
  ini.Macro5Seqence = false;
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  run.Execute();
  ListaOcen = nullptr;
  ListaKlasyfikacji = nullptr;

  EXPECT_FALSE(run.Failed) << run.Log.join('\n').toStdString();
  EXPECT_TRUE(run.Log.contains(QStringLiteral("Using classification: ") + methods.NazwaWybranejMetody()));
  // indexOf gives -1 when the line is absent, hence the check for 0 or more.
  const int sequence =
      run.Log.indexOf(QStringLiteral("Using sequence: first run evaluations and then remove thin layers."));
  ASSERT_GE(sequence, 0) << run.Log.join('\n').toStdString();
  // The program's evaluation run wrote the selected evaluation's channel.
  EXPECT_TRUE(test.ParamExists(first->Channel)) << first->Channel;
  EXPECT_FALSE(run.Log.contains(QStringLiteral("!Evaluations were not completed.")));
  // The run works on the test passed to it, so after the run this object still holds the last
  // file, with its layers and channels.
  ASSERT_NE(test.SoilBar(), nullptr);
  EXPECT_GT(test.SoilBar()->Count(), 0);
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/cpt.xcpd")));
  EXPECT_TRUE(test.ParamExists(71));
  EXPECT_TRUE(test.ParamExists(72));
}

// A seabed test zeroed on land in 50 m of water: qc and u2 lose the water pressure once, however
// often the file goes through the batch's raw copy, a save and a reopen.
TEST_F(Macro5, OffshoreCorrectionHoldsThroughMacroM1SavesAndReopens)
{
  // In these units 50 m of water is 0.5. u2 drops from 0.6 to 0.1, and qc, reduced by 0.8 × 0.5 =
  // 0.4, from 10 to 9.6.
  TDaneSondowania offshore;
  offshore.SetCount(5);
  for (int i = 0; i < 5; ++i) {
    offshore.Glebokosc()->SetValue(i, 1 + 0.02 * i);
    offshore.NewChannel(1)->SetValue(i, 10);
    offshore.NewChannel(2)->SetValue(i, 0.1);
    offshore.NewChannel(3)->SetValue(i, 0.6);
  }
  offshore.OffShore = tbTrue;
  offshore.OffShoreSettings.SeabedTestMode = 0;
  offshore.OffShoreSettings.SeabedTestZeroMode = oztOnLand;
  offshore.SetHeaderNative(107, 50);
  offshore.SetHeaderNative(319, 0.8);
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(source + QStringLiteral("/sea.xcpd"), &offshore));

  form.SelectedFiles = {QStringLiteral("sea.xcpd")};
  form.Macro1 = true;
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  run.Execute();
  ASSERT_FALSE(run.Failed) << run.Log.join('\n').toStdString();

  const QString saved = target + QStringLiteral("/sea.xcpd");
  // Each round loads the file, checks it, copies the raw channels and saves over the same file. A
  // correction applied a second time would show as qc 9.2 and u2 -0.4.
  for (int reopen = 0; reopen < 3; ++reopen) {
    TDaneSondowania again;
    QString d;
    ASSERT_TRUE(LoadTestFile(again, ffNone, saved, false, d)) << reopen;
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(again.GetChannel(1)->Get(i), 9.6, 1e-9) << reopen;
      EXPECT_NEAR(again.GetChannel(3)->Get(i), 0.1, 1e-9) << reopen;
      EXPECT_NEAR(again.GetChannel(71)->Get(i), 10, 1e-9) << reopen;
    }
    // The copy is made from a test whose qc is already 9.6, yet channel 71 must read 10 after the
    // next load. It has to hold the uncorrected value.
    CopyRawChannels(again);
    again.FileName = saved;
    ASSERT_TRUE(SaveTestFile(again, cpdXML)) << reopen;
  }
}

// Every output kind: a folder standing where the output goes fails the file with the save error and
// stays a folder; an Excel file whose overwrite is refused fails it and keeps its contents.
TEST_F(Macro5, AFailedOrRefusedSaveFailsTheFileAndKeepsWhatWasThere)
{
  ASSERT_TRUE(QFile::copy(realFile("gef/cpt.gef"), source + QStringLiteral("/cpt.gef")));
  form.SelectedFiles = {QStringLiteral("cpt.gef")};
  form.FileFormat = ffGEF1_0_0;
  form.SavingOption = msOverwrite;
  // The GEF options the file lacks are confirmed as a user would in the export dialog.
  GefExportDialog() = [](TDaneSondowania &, TGefExportOptions &) { return true; };
  // Resets the global export hook in its destructor, so it is also cleared when a failed ASSERT
  // leaves the test early.
  struct Restore {
    ~Restore() { GefExportDialog() = nullptr; }
  } restore;
  // The GEF output reports a failed save with a text of its own; the other kinds share one.
  struct Case {
    int output;
    const char *line;
  } const cases[] = {{moOwnFile, "!Error saving file."}, {moAGS, "!Error saving file."},
                     {moCSV, "!Error saving file."},     {moXLS, "!Error saving file."},
                     {moHTML, "!Error saving file."},    {moGEF, "!Gef file error saving file."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.output);
    form.Output = c.output;
    const QString output = target + QStringLiteral("/cpt") + Macro5OutputExtension(c.output);
    // A folder with the exact name of the output file makes the save fail on disk. The extension
    // already contains its dot.
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(ValidateMacro5(form, settings, ini));
    TDaneSondowania test;
    TMacro5Run run(form, settings, ini, test);
    run.Execute();
    EXPECT_TRUE(run.Failed);
    EXPECT_TRUE(run.Log.contains(QLatin1String(c.line))) << run.Log.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(output).isDir());
    // The folder has to go, since the second loop saves under the same names and expects to
    // succeed.
    ASSERT_TRUE(QDir(output).removeRecursively());
  }

  // Without a folder in the way each kind is written.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.output);
    form.Output = c.output;
    ASSERT_TRUE(ValidateMacro5(form, settings, ini));
    TDaneSondowania test;
    TMacro5Run run(form, settings, ini, test);
    run.Execute();
    EXPECT_FALSE(run.Failed) << run.Log.join('\n').toStdString();
    // size() is 0 for a missing file too, so this one check covers both a file that was not
    // written and an empty one.
    EXPECT_GT(QFileInfo(target + QStringLiteral("/cpt") + Macro5OutputExtension(c.output)).size(), 0);
  }

  const QString xls = target + QStringLiteral("/cpt.xls");
  // The loop above has already written this file. Replacing its contents with a known text makes
  // an overwrite visible.
  QFile old(xls);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
  old.write("old contents");
  old.close();
  form.Output = moXLS;
  ASSERT_TRUE(ValidateMacro5(form, settings, ini));
  // Even with msOverwrite, saving Excel over an existing file asks the user. The refusal counts as
  // a failed save and not as a skipped file.
  user.queueAnswer(ui::No);
  TDaneSondowania test;
  TMacro5Run run(form, settings, ini, test);
  run.Execute();
  EXPECT_TRUE(run.Failed);
  EXPECT_TRUE(run.Log.contains(QStringLiteral("!Error saving file."))) << run.Log.join('\n').toStdString();
  EXPECT_EQ(readAll(xls), QByteArray("old contents"));
}
