/*
 * Checks that program settings are read when a TSeismicIni is created and written when it is
 * destroyed. Each test uses two temporary folders, one standing for the installed program and one
 * for the user, and saved files always go to the user's. The usual course is to open, change
 * fields inside a block, let the closing brace save, then open again or parse the file.
 * UniaxialMode lives in a global outside the object but is loaded and saved with it, so tests must
 * set it with care.
 */
#include "SCIni.h"
#include "SCRecordFiles.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// A file that can't be opened gives empty bytes, so a startsWith or contains check on it fails by
// itself.
QByteArray readAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed on return, so the content is on disk before a test opens the settings.
void writeAll(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Lists the names in document order, so a comparison also fixes the order in which sections are
// written.
QStringList childNames(const xml::Element *e)
{
  QStringList names;
  for (const xml::Element *c : e->allChildren())
    names << c->name();
  return names;
}

// Resets the global before and after each test, because opening the settings can turn it on and
// the next test would then save it.
class SeismicIniFile : public ::testing::Test
{
protected:
  void SetUp() override { UniaxialMode = false; }
  void TearDown() override { UniaxialMode = false; }

  // Each call reads the files afresh. The returned object writes on destruction, so how long the
  // caller keeps it decides when the file changes.
  std::unique_ptr<TSeismicIni> open() { return std::make_unique<TSeismicIni>(program, user.path()); }
  QString userFile() const { return user.filePath(QStringLiteral("seismic.ini")); }
  // Parses what is on disk at this moment; settings changed in an object that is still alive
  // appear only after Save.
  xml::Document saved() const
  {
    xml::Document doc;
    EXPECT_TRUE(doc.loadFromFile(userFile()));
    return doc;
  }

  QTemporaryDir programDir, user;
  // Initialized from programDir, so it has to stay declared after it. It is a path to a program
  // that need not exist; its folder is what counts.
  QString program = programDir.filePath(QStringLiteral("seismic"));
  ui::ScriptedInteraction said;
  ui::ScopedInteraction scope{&said};
};

} // namespace

TEST_F(SeismicIniFile, FirstSaveWritesTheDefaultsAndTheNextStartReadsThem)
{
  // Creates and destroys the object at once: with no file to read, the defaults are what gets
  // written.
  open().reset();
  const QByteArray text = readAll(userFile());
  EXPECT_TRUE(text.startsWith("<Quakora>")) << text.left(40).constData(); // no declaration
  const xml::Document doc = saved();
  EXPECT_EQ(childNames(doc.root()), QStringList({"Windows", "Uniaxial"}));
  EXPECT_EQ(doc.root()->findChild(u"Uniaxial")->text(), QStringLiteral("0"));
  const xml::Element *windows = doc.root()->findChild(u"Windows");
  EXPECT_EQ(childNames(windows), QStringList({"Select", "Data", "Compare", "Result", "Globals"}));
  const xml::Element *select = windows->findChild(u"Select");
  for (const char16_t *name : {u"WaveType", u"Polarization"}) {
    const xml::Element *e = select->findChild(name);
    ASSERT_TRUE(e);
    // This is the largest 32-bit integer, which reads back as SCIniNoChoice below. It differs from
    // -1, which stands for "any" and is written as no element.
    EXPECT_EQ(e->attribute(u"ID"), QStringLiteral("2147483647"));
    EXPECT_EQ(e->text(), QStringLiteral("not recognized"));
  }
  EXPECT_EQ(select->findChild(u"AnalysisType")->text(), QStringLiteral("Anti-Alias Filter"));
  EXPECT_FALSE(select->findChild(u"Time"));
  EXPECT_FALSE(select->findChild(u"Frequency"));
  EXPECT_TRUE(said.shown.empty());

  const auto again = open();
  EXPECT_EQ(again->SelectForm.SelectData.WaveType, SCIniNoChoice);
  EXPECT_EQ(again->SelectForm.SelectData.Polarization, SCIniNoChoice);
  EXPECT_EQ(again->SelectForm.Performance.AnalysisType, scaFilter);
  EXPECT_TRUE(std::isnan(again->SelectForm.Performance.Time));
  EXPECT_TRUE(std::isnan(again->SelectForm.Performance.Frequency));
  EXPECT_TRUE(again->DataForm.Analysis.Data.MarkZeroValue);
  EXPECT_FALSE(again->DataForm.Analysis.Series.Phase);
  EXPECT_TRUE(again->CompareForm.Compare.Mark0Value);
  EXPECT_EQ(again->ResultForm.SpeedView.Depth.Style, uvsMain);
  EXPECT_FALSE(UniaxialMode);
}

TEST_F(SeismicIniFile, ChangedSettingsComeBack)
{
  {
    const auto ini = open();
    // Must stay on until the closing brace below, since that is where the destructor stores it.
    UniaxialMode = true;
    ini->SelectForm.Directory = QStringLiteral("/data/holes & <tests>");
    ini->SelectForm.IncludeSubDirectories = true;
    ini->SelectForm.FileName = QStringLiteral("H1_S2L.aci");
    ini->SelectForm.SelectData.WaveType = scwtP;
    ini->SelectForm.SelectData.Polarization = scpRight;
    ini->SelectForm.Performance.AnalysisType = scaFFT;
    ini->SelectForm.Performance.Time = 0.125;
    ini->DataForm.Analysis.Series.Phase = true;
    ini->DataForm.Analysis.Units.Frequency = {uvsUser, 7};
    ini->CompareForm.ViewAll = true;
    ini->CompareForm.Data2.View.Logarithmic = false;
    ini->CompareForm.Compare.Mark0Value = false;
    ini->CompareForm.Compare.Units.Speed = {uvsSmall, 0};
    ini->ResultForm.MultiChart.Distance = {uvsLarge, 0};
  }
  // Turned off again so that the check after reopening can pass only if the file switched it on.
  UniaxialMode = false;
  const auto ini = open();
  EXPECT_TRUE(UniaxialMode);
  EXPECT_EQ(ini->SelectForm.Directory, QStringLiteral("/data/holes & <tests>"));
  EXPECT_TRUE(ini->SelectForm.IncludeSubDirectories);
  EXPECT_FALSE(ini->SelectForm.CorrectFilesOnly);
  EXPECT_EQ(ini->SelectForm.FileName, QStringLiteral("H1_S2L.aci"));
  EXPECT_EQ(ini->SelectForm.SelectData.WaveType, scwtP);
  EXPECT_EQ(ini->SelectForm.SelectData.Polarization, scpRight);
  EXPECT_EQ(ini->SelectForm.Performance.AnalysisType, scaFFT);
  EXPECT_EQ(ini->SelectForm.Performance.Time, 0.125);
  EXPECT_TRUE(ini->DataForm.Analysis.Series.Phase);
  EXPECT_EQ(ini->DataForm.Analysis.Units.Frequency.Style, uvsUser);
  EXPECT_EQ(ini->DataForm.Analysis.Units.Frequency.ID, 7);
  EXPECT_TRUE(ini->CompareForm.ViewAll);
  EXPECT_FALSE(ini->CompareForm.Data2.View.Logarithmic);
  // Data1 was not changed, so its default shows that the two halves of the comparison are stored
  // apart and not mixed up.
  EXPECT_TRUE(ini->CompareForm.Data1.View.Logarithmic);
  EXPECT_FALSE(ini->CompareForm.Compare.Mark0Value);
  EXPECT_EQ(ini->CompareForm.Compare.Units.Speed.Style, uvsSmall);
  EXPECT_EQ(ini->ResultForm.MultiChart.Distance.Style, uvsLarge);
  EXPECT_EQ(ini->ResultForm.MultiChart.Time.Style, uvsMain);

  // "Any" is no element at all; a NaN time is no element either.
  ini->SelectForm.SelectData.WaveType = -1;
  ini->SelectForm.Performance.Time = std::nan("");
  // The object is still alive, so the file is written explicitly before it is parsed.
  ASSERT_TRUE(ini->Save());
  const xml::Document doc = saved();
  const xml::Element *select = doc.root()->findChild(u"Windows")->findChild(u"Select");
  EXPECT_FALSE(select->findChild(u"WaveType"));
  EXPECT_FALSE(select->findChild(u"Time"));
  EXPECT_TRUE(select->findChild(u"Polarization"));
}

TEST_F(SeismicIniFile, HandWrittenFileReadsByNameInAnyCase)
{
  // Mixes letter case, invented values and a foreign root element. Names match in any case, and
  // values that make no sense fall back one at a time without spoiling their neighbours.
  writeAll(userFile(),
           "<Other><WINDOWS><select>"
           "<directory includesubdirectories=\"True\" CorrectFilesOnly=\"maybe\">C:\\x</directory>"
           "<WaveType>S</WaveType><AnalysisType>fft</AnalysisType><Frequency>12.5</Frequency>"
           "</select><Compare><ViewAll>7</ViewAll><Compare><TimeLines>False</TimeLines>"
           "<Units><Time Style=\"large\"/><Speed Style=\"Huge\" ID=\"7\"/></Units></Compare>"
           "<Data1><Units><Time Style=\"Huge\"/><Phase ID=\"x\"/></Units></Data1></Compare>"
           "</WINDOWS><Uniaxial> 1</Uniaxial></Other>");
  const auto ini = open();
  EXPECT_EQ(ini->SelectForm.Directory, QStringLiteral("C:\\x"));
  EXPECT_TRUE(ini->SelectForm.IncludeSubDirectories);
  EXPECT_FALSE(ini->SelectForm.CorrectFilesOnly);
  EXPECT_EQ(ini->SelectForm.SelectData.WaveType, -1); // an element without an ID
  // A missing element means that no choice was made, which is not the same as the WaveType above:
  // an element that is present but has no ID counts as any.
  EXPECT_EQ(ini->SelectForm.SelectData.Polarization, SCIniNoChoice);
  EXPECT_EQ(ini->SelectForm.Performance.AnalysisType, scaFFT);
  EXPECT_EQ(ini->SelectForm.Performance.Frequency, 12.5);
  // The file says 7 here, so a number other than 0 counts as true, whereas "maybe" above counts as
  // false.
  EXPECT_TRUE(ini->CompareForm.ViewAll);
  EXPECT_FALSE(ini->CompareForm.Compare.TimeLines);
  EXPECT_EQ(ini->CompareForm.Compare.Units.Time.Style, uvsLarge);
  // An unknown style that comes with a numeric ID is taken as a user unit. Without a usable ID, as
  // in Data1 below, it falls back to the main unit.
  EXPECT_EQ(ini->CompareForm.Compare.Units.Speed.Style, uvsUser);
  EXPECT_EQ(ini->CompareForm.Compare.Units.Speed.ID, 7);
  EXPECT_EQ(ini->CompareForm.Data1.Units.Time.Style, uvsMain);
  EXPECT_EQ(ini->CompareForm.Data1.Units.Phase.Style, uvsMain);
  // The leading space in the file is enough to make it not match.
  EXPECT_FALSE(UniaxialMode); // only exactly "1"
  ASSERT_TRUE(ini->Save());
  // The root name found in the file is kept on saving and not replaced by the default one.
  EXPECT_EQ(saved().root()->name(), QStringLiteral("Other"));
}

TEST_F(SeismicIniFile, UnitSetsApplyByInternalNameElseByNameAndUnitsByIDElseByText)
{
  // Two sets share the name Time and differ only in their internal name, which sets up the
  // question of which one an entry applies to.
  TPelorUnits timeM, time, speed;
  timeM.SetName(QStringLiteral("unitsTimeM"));
  timeM.SetUnitsName(QStringLiteral("Time"));
  const std::int32_t s = timeM.Add(QStringLiteral("Seconds"), QStringLiteral("s"), 1.0);
  const std::int32_t ms = timeM.Add(QStringLiteral("Milliseconds"), QStringLiteral("ms"), 1000.0);
  time.SetName(QStringLiteral("unitsTime"));
  time.SetUnitsName(QStringLiteral("Time"));
  time.Add(QStringLiteral("Seconds"), QStringLiteral("s"), 1.0);
  speed.SetName(QStringLiteral("unitsSpeed"));
  speed.SetUnitsName(QStringLiteral("Speed"));
  const std::int32_t mps = speed.Add(QStringLiteral("m/s"), QStringLiteral("m/s"), 1.0);
  const std::int32_t kmh = speed.Add(QStringLiteral("km/h"), QStringLiteral("km/h"), 3.6);
  timeM.SetMainUnitID(s);
  speed.SetMainUnitID(mps);
  // Noted before loading, to prove later that the second Time set was left alone.
  const std::int32_t timeMain = time.MainUnitID();

  // The first entry has an unknown internal name, so it falls back to TIME and reaches the first
  // set of that name. Its Main is found by text, its Small by ID despite the wrong text, and its
  // Large matches nothing. The second entry matches no set, and the third goes by internal name
  // although its Name is x.
  writeAll(userFile(),
           QStringLiteral("<Quakora><Windows><Globals><FiltersFolder>/f</FiltersFolder><Units>"
                          "<Units Name=\"TIME\" Internal=\"unitsGone\"><Main>Milliseconds</Main>"
                          "<Small ID=\"%1\">whatever</Small><Large>no such unit</Large></Units>"
                          "<Units Name=\"Nothing\" Internal=\"unitsNone\"><Main ID=\"1\"/></Units>"
                          "<units Name=\"x\" Internal=\"unitsSpeed\"><Main ID=\"%2\"/></units>"
                          "</Units></Globals></Windows></Quakora>")
               .arg(ms)
               .arg(kmh)
               .toUtf8());
  {
    const auto ini = open();
    // The sets must be known before LoadGlobals can apply anything to them. They are declared
    // outside this block because the destructor still uses them to write names and IDs.
    ini->SetUnitSets({&timeM, &time, &speed});
    const std::int32_t large = timeM.ValueLarge();
    ini->LoadGlobals();
    EXPECT_EQ(ini->GlobalsDM.FiltersFolder, QStringLiteral("/f"));
    // The file has no such element, so the folder defaults to that of the program.
    EXPECT_EQ(ini->GlobalsDM.ProjectsFolder, ini->ProgramFolder());
    EXPECT_EQ(timeM.MainUnitID(), ms);
    EXPECT_EQ(timeM.ValueSmall(), ms);
    // Text that names no unit leaves the earlier choice in place.
    EXPECT_EQ(timeM.ValueLarge(), large);
    EXPECT_EQ(time.MainUnitID(), timeMain);
    EXPECT_EQ(speed.MainUnitID(), kmh);
    ini->ResultForm.SpeedView.Speed = {uvsUser, mps};
  }
  const xml::Document doc = saved();
  const xml::Element *units = doc.root()->findChild(u"Windows")->findChild(u"Globals")->findChild(u"Units");
  ASSERT_EQ(units->childCount(), 3); // the sets of the program, not the one that matched none
  EXPECT_EQ(units->child(0)->attribute(u"Internal"), QStringLiteral("unitsTimeM"));
  EXPECT_EQ(units->child(1)->attribute(u"Name"), QStringLiteral("Time"));
  EXPECT_EQ(units->child(0)->findChild(u"Main")->attribute(u"ID"), QString::number(ms));
  EXPECT_EQ(units->child(0)->findChild(u"Main")->text(), QStringLiteral("Milliseconds"));
  const xml::Element *speedView =
      doc.root()->findChild(u"Windows")->findChild(u"Result")->findChild(u"SpeedView")->findChild(u"Units");
  EXPECT_EQ(speedView->findChild(u"Speed")->text(), QStringLiteral("m/s"));
  // A user unit is written with a single attribute and its name as the text, while a unit on the
  // main setting, like Depth below, carries a Style.
  EXPECT_EQ(speedView->findChild(u"Speed")->attributes().size(), 1u);
  EXPECT_EQ(speedView->findChild(u"Depth")->attribute(u"Style"), QStringLiteral("Main"));
}

TEST_F(SeismicIniFile, TheInstalledCopyIsReadUntilTheUserHasOne)
{
  const QString installed = programDir.filePath(QStringLiteral("seismic.ini"));
  writeAll(installed, "<Quakora><Windows><Select><File>installed.aci</File></Select></Windows></Quakora>");
  {
    const auto ini = open();
    EXPECT_EQ(ini->SelectForm.FileName, QStringLiteral("installed.aci"));
    // Saved at the end of the block to the user's folder, which from then on takes precedence over
    // the installed copy.
    ini->SelectForm.FileName = QStringLiteral("mine.aci");
  }
  // The temporary lives to the end of this statement, and then saves in its turn.
  EXPECT_EQ(open()->SelectForm.FileName, QStringLiteral("mine.aci"));
  EXPECT_TRUE(readAll(installed).contains("installed.aci"));
}

TEST_F(SeismicIniFile, DamagedFileIsSetAsideAndAFailedSaveIsReportedOnce)
{
  // Cut off in the middle, so it does not parse. Opening must fall back to the defaults, and the
  // save at the end of the block would overwrite the text if it were not set aside first.
  writeAll(userFile(), "<Quakora><Windows><Select>");
  {
    const auto ini = open();
    EXPECT_EQ(ini->SelectForm.SelectData.WaveType, SCIniNoChoice);
  }
  EXPECT_TRUE(readAll(userFile() + QStringLiteral(".damaged")).startsWith("<Quakora><Windows><Select>"));
  EXPECT_TRUE(saved().root()->findChild(u"Windows"));

  // An ordinary file stands where the user's folder should be, so nothing can be created beneath
  // it and each save fails.
  const QString blocked = user.filePath(QStringLiteral("not-a-folder"));
  writeAll(blocked, "x");
  {
    TSeismicIni ini(program, blocked);
    QString error;
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    // An explicit Save hands its error to the caller and shows nothing. The destructor has no
    // caller to tell, so the one message counted below comes from there.
    EXPECT_TRUE(said.shown.empty());
  }
  ASSERT_EQ(said.shown.size(), 1u);
  EXPECT_EQ(said.shown[0].kind, ui::MessageKind::Error);
}

TEST(SeismicIni, DialogsFolderPrefersWhereTheUserWentLast)
{
  const QString p = QStringLiteral("/opt/seismic");
  struct Case {
    const char *openFile, *openInitial, *saveFile, *saveInitial, *expected;
  } cases[] = {
      {"", "/opt/seismic", "/home/u/p/a.seismic", "/opt/seismic", "/home/u/p"},
      {"", "/opt/seismic", "", "/home/u/saved", "/home/u/saved"},
      {"/home/u/o/b.seismic", "/home/u/start", "", "/OPT/Seismic", "/home/u/start"},
      {"", "/opt/seismic/", "/opt/seismic/c.seismic", "", "/opt/seismic"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TSeismicIni::DialogsFolder(p, QString::fromLatin1(c.openFile),
                                         QString::fromLatin1(c.openInitial), QString::fromLatin1(c.saveFile),
                                         QString::fromLatin1(c.saveInitial)),
              QString::fromLatin1(c.expected))
        << c.expected;
}
