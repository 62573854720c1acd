/*
 * Runs the interpretation shell's commands for export, Brevand import, soil bar export and restart
 * on a copy of a real GEF test, and checks the files, test data and messages they leave. A fixture
 * opens the test in the run's temporary folder before each case. Questions and prompts are
 * answered from `answers`, so an answer has to be queued before the call that asks, and
 * `answers.shown` then holds the messages to compare. Cases with tables clear that list for each
 * row, or one row's messages would count in the next. The closing test compares text helpers
 * directly and needs no shell.
 */
#include "ShellCommands.h"

#include "InterpretationShell.h"
#include "ShellFixture.h"

#include "ClassifiedTest.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"

#include <QFileInfo>
#include "TestData.h"

namespace
{

class Commands : public ShellRun
{
protected:
  void SetUp() override
  {
    ShellRun::SetUp();
    // The base fixture only makes the shell, leaving room for hooks. None are plugged in here, so
    // it is created at once, before a file is opened.
    shell->Create();
    ASSERT_TRUE(shell->OpenTestFile(gef));
  }
  // Searches the whole list by substring, not just the last message, so an earlier message with
  // the same words also counts unless the list is cleared first.
  bool asked(const QString &part) const
  {
    for (const auto &m : answers.shown)
      if (m.text.contains(part))
        return true;
    return false;
  }
};

TEST_F(Commands, ExportWritesEveryTypeWithItsExtension)
{
  struct Case {
    int position;
    const char *chosen;
    const char *written;
  };
  // Position 4 comes twice to show both naming rules: "out4" has no extension and gets ".CSV",
  // while "named.txt" already has one and keeps it.
  const Case cases[] = {{2, "out2", "out2.AGS"},
                        {4, "out4", "out4.CSV"},
                        {5, "out5", "out5.XLS"},
                        {6, "out6", "out6.HTML"},
                        {4, "named.txt", "named.txt"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.chosen);
    answers.shown.clear();
    EXPECT_TRUE(ExportTest(shell->Test(), dir.filePath(c.chosen), c.position));
    // QFileInfo gives size 0 for a missing file, so this one check covers both a file that was not
    // written and one left empty.
    EXPECT_GT(QFileInfo(dir.filePath(c.written)).size(), 0);
    // The streamed text is evaluated only when the check fails, that is when the list has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
  }
}

TEST_F(Commands, GefWithoutItsOptionsDialogNamesTheFirstMissingOptionAndWritesNothing)
{
  shell->Test().GetHeaderField(2)->SetValue(QStringLiteral("P1"));
  EXPECT_FALSE(ExportTest(shell->Test(), dir.filePath("out1"), 1));
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, "Company ID number must be filled.");
  // The export would add the extension to "out1", so the file to look for is "out1.GEF", not the
  // name passed in.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out1.GEF")));
}

TEST_F(Commands, Ags4WithAnIncompleteHeaderNamesTheFieldAndWritesNothing)
{
  shell->Test().GetHeaderField(2)->SetValue(QString());
  EXPECT_FALSE(ExportTest(shell->Test(), dir.filePath("four"), 3));
  ASSERT_EQ(answers.shown.size(), 1u);
  // Only the two ends of the message are compared, so the test does not depend on how the field
  // between the quotes is called.
  EXPECT_TRUE(answers.shown[0].text.startsWith("Required header not completed. Field: \""));
  EXPECT_TRUE(answers.shown[0].text.endsWith("\""));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("four.AGS")));
}

TEST_F(Commands, RefusingToReplaceTheProfileLeavesTheTestUnchanged)
{
  TDaneSondowania &test = shell->Test();
  const QString hole = testData(u"/bvd/hole-utf8.bvd");
  ASSERT_TRUE(ConfirmBrevandReplace(test)); // no profile yet: nothing asked
  EXPECT_TRUE(answers.shown.empty());
  test.GetHeaderField(204)->SetNativeValue(12.0); // the hole's ground level
  ASSERT_TRUE(ImportBrevandProfile(test, hole))
      << (answers.shown.empty() ? "" : answers.shown.back().text.toStdString());
  TSoilBar *profile = test.SoilBarList.GetByMethodID(99, false);
  ASSERT_NE(profile, nullptr);
  // Both counts are taken after the import and before the refusal, to be compared with the state
  // the refusal leaves.
  const int layers = profile->Count();
  const int bars = test.SoilBarList.Count();

  answers.queueAnswer(ui::No);
  EXPECT_FALSE(ConfirmBrevandReplace(test));
  EXPECT_TRUE(asked("Your current Brevand profile will be replaced by new one. Do you want to continue?"));
  EXPECT_EQ(answers.shown.back().defaultButton, ui::No);
  EXPECT_EQ(test.SoilBarList.Count(), bars);
  // The number of bars alone would miss a profile emptied or refilled in place, so its layers are
  // counted too.
  EXPECT_EQ(test.SoilBarList.GetByMethodID(99, false)->Count(), layers);
}

TEST_F(Commands, BrevandPredrillingMovesTheDepthsAndAsksTheDensityOnce)
{
  TDaneSondowania &test = shell->Test();
  const QString hole = testData(u"/bvd/hole-utf8.bvd");
  test.GetHeaderField(204)->SetNativeValue(10.0); // 2 m below the hole's ground level
  const int last = test.Count() - 1;
  ASSERT_GT(last, 0);
  // The import moves the depths of this same test in place, so the old bottom has to be read
  // first.
  const double bottom = test.Glebokosc()->Get(last);
  answers.queueText(QStringLiteral("18.5"));
  ASSERT_TRUE(ImportBrevandProfile(test, hole))
      << (answers.shown.empty() ? "" : answers.shown.back().text.toStdString());
  EXPECT_EQ(answers.prompts.count(QStringLiteral("First layer density")), 1);
  // The hole's ground level is 12.0 and the test's is 10.0, so 12.0 - 10.0 = 2.0 m is stored as
  // predrilling and the last depth grows by the same 2.0.
  EXPECT_NEAR(test.HeaderNative(104), 2.0, 1e-9);
  EXPECT_NEAR(test.Glebokosc()->Get(last), bottom + 2.0, 1e-9);
  EXPECT_FALSE(test.HeaderText(105).isEmpty());
}

TEST_F(Commands, SoilBarExportOpensOnlyWithASelectedClassificationAndAClassifiedTest)
{
  TDaneSondowania &test = shell->Test();
  ASSERT_NE(ListaKlasyfikacji, nullptr);
  TClassification *robertson = ListaKlasyfikacji->GetClassificationByNumber(1);
  ASSERT_NE(robertson, nullptr);
  int opened = 0;
  // Stands in for the export window: it counts the openings and compares addresses, so a copy of
  // the test passed on would fail.
  const TSoilBarExportRun run = [&](const TDaneSondowania &shown) {
    ++opened;
    EXPECT_EQ(&shown, &test);
    return true;
  };
  // Without a classification list nothing can be selected.
  TListaKlasyfikacji *const programMethods = ListaKlasyfikacji;
  struct Case {
    const char *name;
    bool selectMethod, classifyTest;
    const char *warning; // nullptr: the export opens
  };
  // In the first row the test is classified, so the missing selection is the only reason to
  // refuse; the second row turns this round.
  const Case cases[] = {{"nothing selected", false, true, "Select initially classification method! "},
                        {"test not classified", true, false, "Test is not classified."},
                        {"classified", true, true, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    answers.shown.clear();
    opened = 0;
    if (c.classifyTest)
      classifiedtest::classify(test, 1, {{0, 1, 3}, {1, 5, 4}});
    else
      test.SetMethodID(-1);
    // The method is selected in every row; what varies is whether the global list holding that
    // selection is there during the call.
    programMethods->SetWybranaMetoda(robertson);
    ListaKlasyfikacji = c.selectMethod ? programMethods : nullptr;
    const bool exported = ExportSoilBar(test, run);
    // The global list is put back before any check, because a failing ASSERT leaves the test at
    // once and the shutdown would then run without the list.
    ListaKlasyfikacji = programMethods;
    EXPECT_EQ(exported, c.warning == nullptr);
    EXPECT_EQ(opened, c.warning ? 0 : 1);
    if (c.warning) {
      ASSERT_EQ(answers.shown.size(), 1u);
      EXPECT_EQ(answers.shown[0].text, c.warning);
    } else {
      EXPECT_TRUE(answers.shown.empty());
    }
  }
}

TEST_F(Commands, RestartClosesTheTestFirstAndStopsOnCancelOrARunningLinkTest)
{
  struct Case {
    const char *name;
    bool linkRunning;
    ui::Button answer;
    bool restarts;
    const char *shown;
  };
  // The row that closes the test stands last. The first two must leave it open, so the reopening
  // below matters only when rows are added or reordered.
  const Case cases[] = {
      {"cancel", false, ui::Cancel, false, "Save to file?"},
      {"link test", true, ui::No, false, "Complete the test with Strakon to close Pentara."},
      {"no", false, ui::No, true, "Save to file?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (!shell->TestOpen())
      ASSERT_TRUE(shell->OpenTestFile(gef));
    answers.shown.clear();
    // An answer that a row did not use would be taken by the next row's question, so leftovers are
    // dropped before the new one is queued.
    answers.answers.clear();
    answers.queueAnswer(c.answer);
    shell->LinkTestRunning = c.linkRunning;
    EXPECT_EQ(shell->PrepareRestart(), c.restarts);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, c.shown);
    EXPECT_EQ(shell->TestOpen(), !c.restarts);
    shell->LinkTestRunning = false;
  }
  // No row answers with a save, so closing must not have written a test file beside the GEF copy.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("cpt.xcpd")));
}

TEST(ShellTexts, NamesAndTextsOfTheCommands)
{
  // Each pair holds the result and the expected text. An empty refusal means the description is
  // accepted: "   " is refused as blank, " A " passes. The version number is in thousandths with
  // the last digit dropped, so 6050 gives 6 and 05, shown as "6.05".
  const std::pair<QString, QString> cases[] = {
      {CleanExportFileName("/data/tests//a.gef"), "/data/tests/a.gef"},
      {CleanExportFileName("C:\\tests\\\\a.gef"), "C:\\tests\\a.gef"},
      {CleanExportFileName("/data/tests/a.gef"), "/data/tests/a.gef"},
      {ExportFileName("/x/out", 3), "/x/out.AGS"},
      {ExportFileName("/x/out.dat", 1), "/x/out.dat"},
      {TemplateFileName("/t/My layout"), "/t/My layout.xtem"},
      {TemplateFileName("/t/a.tpl"), "/t/a.tpl"},
      {TemplateDescriptionRefusal(false, "x"), "To save template description must be provided."},
      {TemplateDescriptionRefusal(true, "   "), "Template description cannot be empty."},
      {TemplateDescriptionRefusal(true, " A "), ""},
      {AboutVersionText(6200), "Ver. 6.20"},
      {AboutVersionText(6050), "Ver. 6.05"},
      {ManualFilePath("/opt/suite/", true), "/opt/suite/Manual/PENTARA_MANUAL_PL.PDF"},
      {ManualFilePath("/opt/suite/", false), "/opt/suite/Manual/PENTARA_MANUAL_EN.PDF"},
      {ProgressLabelText("Printing", "a.gef"), "Printing \n\r Processing: a.gef"},
  };
  for (const auto &[got, expected] : cases)
    EXPECT_EQ(got, expected);
}

} // namespace
