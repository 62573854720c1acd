/*
 * Exercises the editor for seismic zones, which keeps a grid of text rows next to lists of numeric
 * zones, one list per parameter. SaveData commits the rows to a list, FillData writes a list back
 * to rows and chart, and Save or SaveToFile carries the lists into a test file that is loaded
 * again for comparison. Imports fill a list from text or from a binary velocity file. Messages and
 * answers run through the fake user of the base fixture, so answers must be queued before the call
 * that asks.
 */
#include "SeismicZones.h"
#include "BrowserFixture.h"
#include "LegacyTestFile.h"
#include "SCAnalyses.h"
#include "TestFileLoader.h"
#include "Text8Bit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

class SeismicZonesFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    BrowserFixture::SetUp();
    // Stands in for the save dialog: it notes the proposed name and returns saveName as the user's
    // choice. An empty proposals list therefore proves that the dialog was not reached.
    editor.ChooseSaveName = [this](const QString &proposed) {
      proposals << proposed;
      return saveName;
    };
  }
  // Replaces the grid text only; the zone lists stay as they are until SaveData.
  void rows(std::vector<TZoneEditor::TRow> r) { editor.Rows = std::move(r); }
  // A chart point marked Null interrupts the curve, so one such point means that two neighbouring
  // zones do not touch.
  static bool hasBreak(const std::vector<TZoneChartPoint> &chart)
  {
    for (const auto &p : chart)
      if (p.Null)
        return true;
    return false;
  }
  // Writes the bytes unchanged and replaces a file of the same name, which the stub test relies
  // on.
  QString file(const QString &name, const QByteArray &content)
  {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
  }
  // A classic test file of depths 0, 1, 2 at X 10, Y 20 with a DPT list.
  QString cpdFile(const QString &name)
  {
    auto t = makeTest({1, 2, 3});
    place(*t, 10, 20, 5);
    t->SetHeaderText(100, QStringLiteral("T1"));
    // The arguments are depth from, depth to and value: 12 between depths 0 and 1.
    t->ZoneValues[0].push_back(std::make_unique<TZoneValue>(0, 1, 12));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(SaveLegacyTestFile(*t, path));
    return path;
  }

  QTemporaryDir dir;
  TZoneEditor editor;
  QStringList proposals;
  QString saveName;
};

TEST_F(SeismicZonesFixture, GridCommitsAndChartBreaksBetweenZonesThatDoNotTouch)
{
  // A single blank row counts as an empty grid: it commits and leaves the list without values. A
  // blank row after a filled one is refused, as the next test shows.
  rows({{}});
  EXPECT_TRUE(editor.SaveData(0));
  EXPECT_FALSE(editor.HasValues(0));

  // The zones meet at depth 2, so the curve has to run through without a break.
  rows({{"1", "2", "300"}, {"2", "4", "350"}});
  ASSERT_TRUE(editor.SaveData(1));
  ASSERT_EQ(editor.ZoneParameters[1].size(), 2u);
  editor.UpdateChart();
  EXPECT_FALSE(hasBreak(editor.Chart));
  editor.FillData(1);
  EXPECT_FALSE(hasBreak(editor.Chart));
  EXPECT_EQ(editor.Rows[1][2], "350.00");

  // Entered in reverse and with a gap from 2 to 3. The commit sorts by depth, and the break sits
  // at 3, where the lower zone begins.
  rows({{"3", "4", "350"}, {"1", "2", "300"}});
  ASSERT_TRUE(editor.SaveData(1));
  EXPECT_DOUBLE_EQ(editor.ZoneParameters[1][0].DepthFrom, 1) << "sorted by depth from";
  editor.FillData(1);
  ASSERT_TRUE(hasBreak(editor.Chart));
  EXPECT_TRUE(
      std::any_of(editor.Chart.begin(), editor.Chart.end(), [](auto &p) { return p.Null && p.Depth == 3; }));
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(SeismicZonesFixture, BadRowsFailTheCommitAndTheSave)
{
  // Rows paired with the message they must cause. The texts are compared letter by letter, so a
  // change of wording in the editor has to be made here too.
  const struct {
    std::vector<TZoneEditor::TRow> rows;
    const char *message; // empty: fails silently
  } cases[] = {
      {{{"5", "3", "1"}}, "Detph \"to\" must be greater than depth \"to\". Line 1"},
      {{{"1", "2", "1"}, {"", "", "7"}, {"3", "4", "1"}},
       "Error on line 2.Depth \"from\" and depth \"to\" must be filled."},
      {{{"1", "2", "1"}, {"", "", ""}}, ""},
  };
  for (const auto &c : cases) {
    user.shown.clear();
    // A known zone put in the list beforehand, so that a commit which clears or partly fills the
    // list before failing is noticed.
    editor.ZoneParameters[0] = {TZoneValue(7, 8, 9)};
    rows(c.rows);
    EXPECT_FALSE(editor.SaveData(0)) << c.message;
    EXPECT_EQ(shownTexts(), *c.message ? QStringList{c.message} : QStringList{});
    EXPECT_EQ(editor.ZoneParameters[0].size(), 1u) << "a failed commit changes nothing";
    EXPECT_EQ(editor.Rows.size(), c.rows.size());
  }
  // The silent one makes "Save" fail loudly.
  user.shown.clear();
  // Works on the rows left by the last case above, so that case must stay last.
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(shownTexts(), QStringList({"Improper data entry.", "Errors detected. Not saved."}));
}

TEST_F(SeismicZonesFixture, OverlapsAreRefusedOtherwiseTheTestIsSavedWithItsZones)
{
  saveName = dir.filePath("new.cpd");
  editor.TestNo = "  ";
  // List 1 is "Seismic S"; Save commits the grid into the list selected here.
  editor.LastSelected = 1;
  // The zones share depths 2 to 3, which is refused before a file name is asked for. Further down,
  // 1 to 2 and 2 to 4 share just their border and are accepted.
  rows({{"1", "3", "200"}, {"2", "4", "250"}});
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(shownTexts(),
            QStringList({"Ranges overlap one another. Parameter Seismic S", "Errors detected. Not saved."}));
  EXPECT_TRUE(proposals.isEmpty());

  user.shown.clear();
  rows({{"1", "2", "200"}, {"2", "4", "250"}});
  editor.TestNo = "T9";
  editor.XText = "12.5";
  editor.Date = "2026-12-19";
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(shownTexts(), QStringList{"Saved."});
  EXPECT_EQ(proposals, QStringList{"T9"});
  TZoneEditor back;
  // Loaded into a fresh editor, so the values can come from the file alone.
  ASSERT_TRUE(back.LoadFromFile(saveName));
  EXPECT_EQ(back.TestNo, "T9");
  EXPECT_EQ(back.XText, "12.5");
  // The field is a date: it reads back in the header's own date form.
  TDaneSondowania dated;
  dated.SetHeaderText(115, "2026-12-19");
  EXPECT_FALSE(back.Date.isEmpty());
  EXPECT_EQ(back.Date, dated.HeaderText(115));
  ASSERT_EQ(back.ZoneParameters[1].size(), 2u);
  EXPECT_DOUBLE_EQ(back.ZoneParameters[1][1].Value, 250);

  // Cancelling the save dialog of a new file saves nothing.
  TZoneEditor cancelled;
  cancelled.ChooseSaveName = [](const QString &) { return QString(); };
  user.shown.clear();
  EXPECT_FALSE(cancelled.Save());
  EXPECT_EQ(shownTexts(), QStringList{"Errors detected. Not saved."});
}

TEST_F(SeismicZonesFixture, FeetAndLevelsConvertBothWays)
{
  const QString path = cpdFile("t.cpd");
  ASSERT_TRUE(editor.LoadFromFile(path));
  EXPECT_DOUBLE_EQ(editor.DepthFrom, 1);
  EXPECT_DOUBLE_EQ(editor.DepthTo, 2);
  editor.ZoneParameters[0] = {TZoneValue(10, 20, 5)};
  editor.FillData(0);
  ASSERT_TRUE(editor.SetDepthUnit(true));
  // Feet are already on, so the text is taken as feet: 100 / 0.3048 is about 328.08 and is stored
  // as 100 m. 17 digits carry the double through the text without loss.
  editor.SetZShown(QString::number(100 / 0.3048, 'g', 17));
  EXPECT_NEAR(editor.CoordZ, 100, 1e-9);
  ASSERT_TRUE(editor.SetDepthAsLevel(true));
  // A level is the ground height minus the depth, here (100 - 10) m, shown as about 295.28 ft.
  // SetDepth must undo both steps.
  EXPECT_NEAR(editor.GetDepth(10), (100 - 10) / 0.3048, 1e-9);
  EXPECT_NEAR(editor.SetDepth(editor.GetDepth(10)), 10, 1e-9);
  EXPECT_EQ(editor.Rows[0][0], TZoneEditor::FormatCell((100 - 10) / 0.3048));
  ASSERT_TRUE(editor.SaveToFile());
  TDaneSondowania back;
  QString folder;
  ASSERT_TRUE(LoadTestFile(back, ffCPD, path, false, folder, TLoadVariant::Browser));
  // The file holds metres and depths below ground, whatever unit and reference the grid was
  // showing when it was saved.
  EXPECT_NEAR(back.HeaderNative(204), 100, 1e-9);
  ASSERT_EQ(back.ZoneValues[0].size(), 1u);
  EXPECT_NEAR(back.ZoneValues[0][0]->DepthFrom, 10, 1e-9);

  // Emptying Z falls back to depths below ground.
  editor.SetZShown(QString());
  EXPECT_FALSE(editor.Test->DepthAsLevel());
}

TEST_F(SeismicZonesFixture, FillTableStepsToTheEndAndRefusesANonPositiveStep)
{
  rows({{"", "", "1"}, {"", "", "2"}, {"", "", "3"}, {"", "", "4"}});
  // Steps of 1 up to 2.5 give 0-1, 1-2 and a shortened 2-2.5. Values stay with their row by
  // position, and the fourth row is dropped because the range has ended.
  ASSERT_TRUE(editor.FillTable(0, 2.5, 1));
  ASSERT_EQ(editor.Rows.size(), 3u);
  EXPECT_EQ(editor.Rows[0], (TZoneEditor::TRow{"0", "1", "1"}));
  EXPECT_EQ(editor.Rows[2], (TZoneEditor::TRow{"2", "2.5", "3"}));

  // NaN belongs here because every comparison with it is false: a plain step <= 0 check would let
  // it through.
  for (double step : {0.0, -1.0, std::nan("")}) {
    user.shown.clear();
    EXPECT_FALSE(editor.FillTable(0, 2.5, step));
    EXPECT_EQ(shownTexts(), QStringList{"Step must be greater than 0."});
    EXPECT_EQ(editor.Rows.size(), 3u);
  }

  // A long grid commits.
  ASSERT_TRUE(editor.FillTable(0, 100000, 1));
  ASSERT_EQ(editor.Rows.size(), 100000u);
  EXPECT_TRUE(editor.SaveData(0));
  EXPECT_EQ(editor.ZoneParameters[0].size(), 100000u);
}

TEST_F(SeismicZonesFixture, TextImportFillsTheWaveTypesListOrSaysWhyNot)
{
  // Ends right after the equals sign, so each case appends its own wave type.
  const QByteArray head = "[Description]\r\nWave Type=";
  const struct {
    QByteArray content;
    // Wave types S and P, in either case, pick list 1 or 2 without asking. For the unknown x,
    // choice 1 fills list 2 and choice 2 cancels without a message.
    int choice; // the answer to "Import SCPT", -2 when it must not be asked
    int kind;   // the list filled, -1 none
    // Expected texts in order. A bad line is reported and skipped, and the import still completes
    // if a good line remains; lines after the next section header are not read.
    QStringList messages;
  } cases[] = {
      {head + "s\r\n[RESULT]\r\n1;2;150\r\n2 4 180\r\n", -2, 1, {"Import completed."}},
      {head + "x\r\n[RESULT]\r\n1;2;150\r\n", 1, 2, {"Import completed."}},
      {head + "x\r\n[RESULT]\r\n1;2;150\r\n", 2, -1, {}},
      {head + "S\r\n1;2;3\r\n",
       -2,
       -1,
       {"Data section undetected. Check the imported file. Import cancelled."}},
      {head + "P\r\n[RESULT]\r\n1;2;150\r\n1;x;2\r\n\r\n3;4;5\r\n[END]\r\n9;9;9\r\n",
       -2,
       2,
       {"Error in line: \"1;x;2\"", "Import completed."}},
      {head + "P\r\n[RESULT]\r\na\r\n1;2\r\n",
       -2,
       -1,
       {"Error in line: \"a\"", "Error in line: \"1;2\"", "RESULT section uncompleted. Import cancelled."}},
      {"[Description]\r\nOther=1\r\n[RESULT]\r\n1;2;3\r\n", -2, -1, {"Unknown file format."}},
  };
  for (const auto &c : cases) {
    TZoneEditor e;
    user.shown.clear();
    user.prompts.clear();
    if (c.choice >= 0)
      user.queueChoice(c.choice);
    const bool imported = e.Import(file("v.txt", c.content));
    EXPECT_EQ(imported, c.kind >= 0) << c.content.data();
    EXPECT_EQ(shownTexts(), c.messages) << c.content.data();
    // The prompt must appear exactly in the cases that queued an answer.
    EXPECT_EQ(user.prompts.contains("Import SCPT"), c.choice != -2) << c.content.data();
    if (c.kind >= 0) {
      EXPECT_EQ(e.LastSelected, c.kind);
      EXPECT_FALSE(e.ZoneParameters[size_t(c.kind)].empty());
      EXPECT_DOUBLE_EQ(e.ZoneParameters[size_t(c.kind)][0].Value, 150);
    }
    // Looks at the list that must stay untouched: 3 - 1 = 2 after an S import, 3 - 2 = 1 after a P
    // import. For a failed import, -1 is raised to 1, so list 2 is checked.
    EXPECT_TRUE(e.ZoneParameters[size_t(3 - std::max(c.kind, 1))].empty());
  }
}

TEST_F(SeismicZonesFixture, ImportAsksBeforeOverwritingAList)
{
  editor.ZoneParameters[1] = {TZoneValue(0, 1, 99)};
  const QString path = file("v.txt", "[Description]\r\nWave Type=S\r\n[RESULT]\r\n1;2;150\r\n");
  // Answers are used up one per question, so each Import needs its own. No must keep the old value
  // 99.
  user.queueAnswer(ui::No);
  EXPECT_FALSE(editor.Import(path));
  EXPECT_EQ(
      shownTexts(),
      QStringList{"Parameter \"Seismic S\" is already defined. Would you like to overwrite this parameter?"});
  EXPECT_EQ(user.shown[0].kind, ui::MessageKind::Warning);
  EXPECT_DOUBLE_EQ(editor.ZoneParameters[1][0].Value, 99);
  user.queueAnswer(ui::Yes);
  EXPECT_TRUE(editor.Import(path));
  EXPECT_DOUBLE_EQ(editor.ZoneParameters[1][0].Value, 150);
}

TEST_F(SeismicZonesFixture, VelocityFileImportsAsWrittenAndADamagedOneChangesNothing)
{
  TSCSpeedFile written;
  written.WaveType = 2;
  // 2.5 and 310.25 are exact in binary, so the checks below can ask for equality without a
  // tolerance.
  written.Zones = {{1, 2.5, 310.25}, {2.5, 4, 330}};
  const QByteArray bytes = WriteSpeedFile(written);
  ASSERT_TRUE(editor.Import(file("v.scspd", bytes)));
  ASSERT_EQ(editor.ZoneParameters[2].size(), 2u);
  EXPECT_EQ(editor.ZoneParameters[2][0].DepthTo, 2.5);
  EXPECT_EQ(editor.ZoneParameters[2][0].Value, 310.25);
  EXPECT_EQ(editor.ZoneParameters[2][1].DepthFrom, 2.5);
  EXPECT_EQ(shownTexts(), QStringList{"Import completed."});

  // The count sits behind the kind, the mark, the version and the two summaries; the scramble is a
  // key stream, so flipping plain bits flips the same stored bits.
  QByteArray huge = bytes;
  huge[9] = char(huge[9] ^ 0x02);
  huge[12] = char(huge[12] ^ 0x80);
  // One copy loses its last 5 bytes, the other claims a wrong number of zones. Both must fail
  // without a message and without leaving some zones behind.
  for (const QByteArray &damaged : {bytes.left(bytes.size() - 5), huge}) {
    TZoneEditor e;
    user.shown.clear();
    EXPECT_FALSE(e.Import(file("d.scspd", damaged)));
    EXPECT_TRUE(user.shown.empty());
    for (const auto &list : e.ZoneParameters)
      EXPECT_TRUE(list.empty());
  }

  // Not recognised: the user says which.
  written.WaveType = 3;
  TZoneEditor e;
  user.queueChoice(0);
  ASSERT_TRUE(e.Import(file("m.scspd", WriteSpeedFile(written))));
  EXPECT_EQ(e.ZoneParameters[1].size(), 2u);
}

TEST_F(SeismicZonesFixture, ClassificationStubIsWrittenOnlyWhenMissing)
{
  const QString path = cpdFile("t.cpd");
  ASSERT_TRUE(editor.LoadFromFile(path));
  editor.ClassSelect = 7;
  ASSERT_TRUE(editor.SaveToFile());
  // The class number becomes a two-digit extension: 7 gives .b07 beside the test file.
  const QString stub = dir.filePath("t.b07");
  QFile f(stub);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = text8::fromWindows1252(f.readAll()).split("\r\n");
  f.close();
  TDaneSondowania &t = *editor.Test;
  // The data line spans the file's depths 0 to 2 as one layer. The closing empty string comes from
  // the line break at the end of the file.
  EXPECT_EQ(lines, QStringList({"[TEST]", "X=" + t.HeaderText(208), "Y=" + t.HeaderText(209),
                                "Z=" + t.HeaderText(204), "TestNo=T1", "", "[DATA]", "0;2;0;0;Unknown", ""}));
  EXPECT_FALSE(t.HeaderText(208).isEmpty());

  // Overwrites the stub with a marker, which a second save must leave alone because the file now
  // exists.
  file("t.b07", "kept");
  ASSERT_TRUE(editor.SaveToFile());
  QFile kept(stub);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "kept");
  EXPECT_EQ(ZoneClassificationChoices().value(7), "Meigh 1987");
}

TEST(ZoneTextImport, ParsesWithoutAsking)
{
  // Section and key names match in any case, and blanks around the equals sign and semicolons are
  // dropped. A row needs exactly three finite numbers, so an empty field, a fourth number and nan
  // each land in BadLines.
  const TZoneTextImport r = ParseZoneTextImport(
      {"[Description]", "wave type = p ", "[result]", "1 ; 2;3", "1;;2;3", "1 2 3 4", "nan 1 2"});
  EXPECT_EQ(r.WaveTypes, QStringList{"p"});
  EXPECT_EQ(ZoneWaveTypeCode(r.WaveTypes[0]), 2);
  EXPECT_TRUE(r.HasResultSection);
  ASSERT_EQ(r.Values.size(), 1u);
  EXPECT_EQ(r.BadLines, QStringList({"1;;2;3", "1 2 3 4", "nan 1 2"}));
}

} // namespace
