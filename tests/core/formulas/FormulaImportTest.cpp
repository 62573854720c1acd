/*
 * Turns function files and formula definition files into conditional formulas and checks what
 * becomes of names, destination channels and soil lists. The tests write their input into the
 * temporary directory of the fixture, or name a file that does not exist there, then call the
 * import functions and inspect the list that comes back. Messages to the user are collected by the
 * scripted interaction of the fixture, and a lambda that edits the rows stands in for the
 * selection dialog, so nothing waits for a person.
 */
#include "FormulaFixtures.h"

#include "FormulaImport.h"

namespace
{

using namespace formulatest;

class FormulaImport : public FormulaEnvironment
{
protected:
  // Files go into the fixture's temporary directory; gtest builds a new fixture for each test, so
  // files of one test cannot reach another.
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(FormulaImport, FunctionFileOfVersion11BecomesConditionalFormulas)
{
  // Channel 75 is the DestChannel of Function0. Its line settings and limits are given values here
  // so that the checks on Destination can tell that they were taken from the channel list, since
  // the file itself holds none of them.
  TCPTChannelSettings *table = channels.GetByNumber(75);
  table->Line.SetColor(0x123456);
  table->AltLine.SetWidth(2);
  table->Minimum = 5;
  table->Maximum = 5;
  // Function0 has no class requirement, Function1 has groups 0 and 2 but no group 1 and a soil
  // entry that is no number, and Function2 has nothing but a name.
  WriteFile(Path("old.fnc"),
            "[General]\r\nVersion=1.1\r\nCount=3\r\n"
            "[Function0]\r\nName=No class\r\nExpression=qc*2\r\nDestChannel=75\r\nDestName=Ratio\r\n"
            "DestSymbol=Rf\r\nDestUnit=kPa\r\nDestPrecision=4\r\nVariable=rf\r\n"
            "[Function1]\r\nName=Soils\r\nExpression=fs*3\r\nClassReq=1\r\nClassGroup0=1;2;x;5\r\n"
            "ClassGroup2=7\r\nDestUnit=unknown\r\n"
            "[Function2]\r\nName=Empty\r\n");
  TFormulaOwningList formulas;
  ASSERT_TRUE(ReadUserFunctionFile(Path("old.fnc"), formulas));
  ASSERT_EQ(formulas.size(), 3u);

  const TConditionalFormula &noClass = *formulas[0];
  EXPECT_EQ(noClass.Name, QStringLiteral("No class"));
  EXPECT_TRUE(noClass.IgnoreClass);
  // An expression that needs no classes is kept in entry 0, in the first range of the first soil
  // group.
  EXPECT_EQ(noClass.Classification[0]->SoilGroups[0]->Ranges.Get(0)->Formula, QStringLiteral("qc*2"));
  const TCPTChannelSettings &d = noClass.Destination;
  EXPECT_EQ(d.Number, 75);
  EXPECT_EQ(d.Name, QStringLiteral("Ratio"));
  EXPECT_EQ(d.Shortcut, QStringLiteral("Rf"));
  // The unit text is resolved into two numbers: kPa gives group 6, the one the fixture uses for
  // pressure, and display unit 1.
  EXPECT_EQ(d.UnitGroup(), 6);
  EXPECT_EQ(d.DisplayUnit(), 1);
  EXPECT_EQ(d.Line.Color(), 0x123456);
  EXPECT_EQ(d.AltLine.Width(), 2);
  EXPECT_EQ(d.Minimum, 5);
  // Equal limits would leave a range of no width, so 5 to 5 in the channel list becomes 5 to 6.
  EXPECT_EQ(d.Maximum, 6);

  const TConditionalFormula &soils = *formulas[1];
  EXPECT_FALSE(soils.IgnoreClass);
  // Without DestChannel the number is -1, and a unit text that is not recognised ends in unit
  // group 1.
  EXPECT_EQ(soils.Destination.Number, -1);
  EXPECT_EQ(soils.Destination.UnitGroup(), 1);
  // ClassGroup0 goes to Robertson 1986 and 1986 (b), ClassGroup2 to Robertson 2016.
  for (size_t position : {1u, 3u}) {
    ASSERT_EQ(soils.Classification[position]->SoilGroups.size(), 1u) << position;
    const TSoilsGroup &g = *soils.Classification[position]->SoilGroups[0];
    // From "1;2;x;5" the entry x is dropped and the soils after it are still read.
    EXPECT_EQ(g.SoilList, (std::vector<int>{1, 2, 5}));
    ASSERT_EQ(g.Ranges.Count(), 1);
    EXPECT_EQ(g.Ranges.Get(0)->Formula, QStringLiteral("fs*3"));
  }
  ASSERT_EQ(soils.GetClassSettings(9)->SoilGroups.size(), 1u);
  EXPECT_EQ(soils.GetClassSettings(9)->SoilGroups[0]->SoilList, std::vector<int>{7});
  EXPECT_TRUE(soils.GetClassSettings(2)->SoilGroups.empty());
  // The expression went to the soil groups only; entry 0 still has its group and range, but the
  // formula in it is empty.
  EXPECT_EQ(soils.Classification[0]->SoilGroups[0]->Ranges.Get(0)->Formula, QString());

  EXPECT_TRUE(formulas[2]->IgnoreClass); // "ClassReq" absent
  EXPECT_EQ(formulas[2]->Destination.Maximum, 1);
}

// The literal is cut after \xA7 because the D of "Double" is a hex digit and would be read as part
// of the escape.
TEST_F(FormulaImport, PlainFunctionFileTakesLinesWithANameAfterTheSectionSign)
{
  // Windows-1252: the section sign is byte A7.
  WriteFile(Path("plain.fnc"), "qc*2\xA7"
                               "Double qc\r\nqc*2\r\n  fs / 2 \xA7 Half fs  \r\nx\xA7   \r\n\r\n");
  TFormulaOwningList formulas;
  ASSERT_TRUE(ReadUserFunctionFile(Path("plain.fnc"), formulas));
  // Five lines give two formulas: the second has no section sign, the fourth only blanks after it,
  // and the last is empty.
  ASSERT_EQ(formulas.size(), 2u);
  EXPECT_EQ(formulas[0]->Name, QStringLiteral("Double qc"));
  EXPECT_EQ(formulas[1]->Name, QStringLiteral("Half fs"));
  // Without soil lists the expression applies to all soils rather than being lost.
  EXPECT_TRUE(formulas[0]->IgnoreClass);
  EXPECT_EQ(formulas[0]->Classification[0]->SoilGroups[0]->Ranges.Get(0)->Formula, QStringLiteral("qc*2"));
  // The name is trimmed at both ends, the expression only in front, so the blank before the
  // section sign stays in "fs / 2 ".
  EXPECT_EQ(formulas[1]->Classification[0]->SoilGroups[0]->Ranges.Get(0)->Formula, QStringLiteral("fs / 2 "));
  EXPECT_EQ(formulas[0]->Destination.Number, 75);

  // A file that cannot be read returns false and leaves the formulas already in the list alone.
  EXPECT_FALSE(ReadUserFunctionFile(Path("missing.fnc"), formulas));
  EXPECT_EQ(formulas.size(), 2u);
}

TEST_F(FormulaImport, ChosenFormulasNeedNamesThatAreNotTaken)
{
  TFormulaList source;
  // Switched off so that the check after the import can tell a copied setting from the imported
  // formula's own, which is on.
  auto alpha = NewFormula(QStringLiteral("Alpha"));
  alpha->StopOnCritical = false;
  source.Add(std::move(alpha));
  source.Add(NewFormula(QStringLiteral("beta")));
  source.Get(1)->Destination.Number = 251;
  source.Add(NewFormula(QStringLiteral("unchosen")));
  source.Get(2)->Destination.Number = 260;
  ASSERT_TRUE(source.SaveToXML(Path("other.def")));

  // ALPHA blocks Alpha, so names are compared without regard to case.
  const QStringList present{QStringLiteral("ALPHA"), QStringLiteral("Gamma")};
  int calls = 0;
  // Plays three rounds of the dialog: ticking Alpha and beta is refused because Alpha is taken, a
  // blank caption is refused as empty, and "Alpha 2" is accepted. The rows keep their state
  // between rounds, so the ticks are set only once.
  auto chooser = [&](std::vector<TFormulaImportRow> &rows, const QStringList &names) {
    EXPECT_EQ(names, present);
    ++calls;
    if (calls == 1) {
      // EXPECT and not ASSERT, because ASSERT returns without a value and the lambda has to return
      // a bool.
      EXPECT_EQ(rows.size(), 3u);
      for (const TFormulaImportRow &row : rows)
        EXPECT_FALSE(row.Checked);
      rows[0].Checked = rows[1].Checked = true;
    } else if (calls == 2) {
      rows[0].Caption = QStringLiteral("  ");
    } else {
      rows[0].Caption = QStringLiteral("Alpha 2");
    }
    return true;
  };
  TFormulaOwningList imported;
  ASSERT_TRUE(ImportFormulaFile(Path("other.def"), false, present, chooser, imported));
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(
      interaction.shown[0].text,
      QStringLiteral("Formula named \"Alpha\" already exists. Please change name this formula to import."));
  EXPECT_EQ(interaction.shown[1].text, QStringLiteral("Imported formula name cannot be empty."));
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported[0]->Name, QStringLiteral("Alpha 2"));
  EXPECT_EQ(imported[0]->Destination.Number, 250);
  EXPECT_TRUE(imported[0]->StopOnCritical) << "a copy keeps its own setting";
  EXPECT_EQ(imported[1]->Name, QStringLiteral("beta"));

  // The ticked "gamma" clashes with "Gamma" and is reported as row 0. Once unticked the same name
  // passes, since only chosen rows are checked.
  int badRow = -1;
  std::vector<TFormulaImportRow> rows{{imported[0].get(), QStringLiteral("gamma"), true}};
  EXPECT_FALSE(CheckFormulaImportRows(rows, present, &badRow).isEmpty());
  EXPECT_EQ(badRow, 0);
  rows[0].Checked = false;
  EXPECT_TRUE(CheckFormulaImportRows(rows, present).isEmpty());
}

TEST_F(FormulaImport, UnreadableFilesAreInvalidAndNothingIsImported)
{
  WriteFile(Path("bad.def"), "<Functions><Function");
  struct Case {
    QString file;
    bool old;
  };
  for (const Case &c :
       {Case{Path("bad.def"), false}, Case{Path("none.def"), false}, Case{Path("none.fnc"), true}}) {
    // The three cases share one interaction; without clearing it, the count of one message would
    // fail from the second case on.
    interaction.shown.clear();
    bool asked = false;
    TFormulaOwningList imported;
    // The lambda records that it was called; an unreadable file has to be refused before the user
    // is asked to choose.
    EXPECT_FALSE(ImportFormulaFile(
        c.file, c.old, {},
        [&](std::vector<TFormulaImportRow> &, const QStringList &) { return asked = true; }, imported));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(imported.empty());
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_EQ(interaction.shown[0].text, QStringLiteral("Selected file is invalid."));
  }
}

} // namespace
