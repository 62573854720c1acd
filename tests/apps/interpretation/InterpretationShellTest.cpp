/*
 * Runs the interpretation shell without its windows: start, command line, opening, saving and
 * closing. The fixture counts the shell's hook calls, and the answers object of ShellRun supplies
 * the replies to questions and records each message shown. The tests act through the shell and
 * then look at GlobalTest, the action states, the recorded messages and the files on disk.
 */
#include "InterpretationShell.h"
#include "ShellFixture.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "ListaKlasyfikacji.h"
#include "TestHeader.h"

#include <QDir>
#include <QFileInfo>

namespace
{

class Shell : public ShellRun
{
protected:
  // The hooks are set before Create, so a call made during creation would be counted as well.
  void SetUp() override
  {
    ShellRun::SetUp();
    shell->Hooks.ClearPages = [this] { ++pagesCleared; };
    shell->Hooks.TestOpened = [this] { ++opened; };
    shell->Create();
  }
  // A test opened from cpt.gef is saved beside it under the same base name with the extension
  // xcpd.
  QString saved() const { return QFileInfo(gef).path() + QStringLiteral("/cpt.xcpd"); }
  // Counts just the messages that offer Cancel, so refusals and error messages do not count as
  // questions.
  std::size_t questions() const
  {
    std::size_t n = 0;
    for (const auto &m : answers.shown)
      n += (m.buttons & ui::Cancel) ? 1 : 0;
    return n;
  }

  int pagesCleared = 0;
  int opened = 0;
};

TEST_F(Shell, FreshStartHasNoTestAndTheStartStates)
{
  EXPECT_EQ(shell->StatusText(0), "File:  None");
  EXPECT_TRUE(shell->StatusText(2).startsWith("Classification by "));
  EXPECT_GT(shell->StatusText(2).size(), QStringLiteral("Classification by ").size());
  EXPECT_TRUE(shell->Actions()[TFileAction::filePageSetup]);
  EXPECT_FALSE(shell->Actions()[TFileAction::fileSave]);
  EXPECT_FALSE(shell->Actions()[TFileAction::filePrint]);
  EXPECT_TRUE(answers.shown.empty());
}

TEST_F(Shell, CreationKeepsTheStoredClassificationAndATableThatExists)
{
  ASSERT_GT(ListaKlasyfikacji->Count(), 2);
  ListaKlasyfikacji->IndeksWybranejMetody = 2;
  GlobalCFG->SelectedTableID = 3;
  // A second shell works on the same global list and configuration, so its Create must take over
  // what is stored there.
  TInterpretationShell second;
  second.Create();
  EXPECT_EQ(ListaKlasyfikacji->IndeksWybranejMetody, 2);
  EXPECT_EQ(second.StatusText(2), "Classification by " + ListaKlasyfikacji->Get(2)->ClassificationName());
  EXPECT_EQ(GlobalCFG->SelectedTableID, 3);
  GlobalCFG->SelectedTableID = 4711; // no such layout
  second.Create();
  EXPECT_EQ(GlobalCFG->SelectedTableID, 1);
}

TEST_F(Shell, CommandLineOpensTheFileOnce)
{
  EXPECT_TRUE(shell->HandleParamStrings({"-f", gef}));
  EXPECT_EQ(opened, 1);
  EXPECT_GT(GlobalTest->Count(), 100);
  EXPECT_TRUE(shell->TestOpen());
  EXPECT_TRUE(shell->StatusText(0).contains("cpt.gef")) << shell->StatusText(0).toStdString();
  EXPECT_TRUE(shell->Actions()[TFileAction::fileSave]);
  EXPECT_TRUE(shell->Actions()[TFileAction::interpClass]);
  EXPECT_FALSE(shell->HandleParamStrings({"-f", gef})) << "a second show opens nothing";
  EXPECT_EQ(opened, 1);
}

TEST_F(Shell, ContainerOpensTheTestOfTheIndexOnce)
{
  // Three named copies of a real test in one container.
  ASSERT_TRUE(shell->OpenTestFile(gef));
  const QString container = dir.filePath(QStringLiteral("three.xcpdx"));
  // The container is written from GlobalTest, so the file has to be open at this point; the
  // counter is reset afterwards to leave out that opening.
  ASSERT_TRUE(WriteThreeTestContainer(*GlobalTest, container));
  shell->CloseFile();
  opened = 0;

  shell->ParametersHandled = false; // a fresh start
  // The index counts from 0: 2 picks the third test, T3.
  EXPECT_TRUE(shell->HandleParamStrings({"-f", container, "-t", "2"}));
  EXPECT_EQ(GlobalTest->Header->GetField(100)->AsString(), "T3");
  EXPECT_EQ(GlobalTest->Source, cptMultiFile);
  EXPECT_FALSE(answers.prompts.contains("Select test")) << "the index chooses, the user is not asked";
  EXPECT_FALSE(shell->Actions()[TFileAction::fileSave]);
  EXPECT_EQ(shell->SaveAsProposal(), "three_T3.xcpd");
  EXPECT_FALSE(shell->HandleParamStrings({"-f", container, "-t", "2"}));
  EXPECT_EQ(opened, 1);
}

TEST_F(Shell, SaveAsProposals)
{
  EXPECT_EQ(shell->SaveAsProposal(), "cpttest.xcpd");
  // The proposal falls back from the opened file's name to header field 100, and to "cpttest" when
  // neither is there.
  GlobalTest->Header->GetField(100)->SetValue(QStringLiteral("CPT 7"));
  EXPECT_EQ(shell->SaveAsProposal(), "CPT 7.xcpd");
  ASSERT_TRUE(shell->OpenTestFile(gef));
  EXPECT_EQ(shell->SaveAsProposal(), "cpt.xcpd");
}

TEST_F(Shell, MissingFileLeavesNoTest)
{
  EXPECT_FALSE(shell->HandleParamStrings({"-f", dir.filePath("missing.gef")}));
  EXPECT_FALSE(shell->TestOpen());
  EXPECT_EQ(opened, 0);
}

TEST_F(Shell, CancelChangesNothingAndWritesNothing)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  answers.queueAnswer(ui::Cancel);
  EXPECT_FALSE(shell->FileCloseAndSave());
  EXPECT_TRUE(shell->TestOpen());
  EXPECT_EQ(pagesCleared, 0);
  // The second question needs a queued answer of its own.
  answers.queueAnswer(ui::Cancel);
  EXPECT_FALSE(shell->CloseQuery());
  EXPECT_FALSE(QFileInfo::exists(saved()));
  EXPECT_FALSE(QFileInfo::exists(SettingsFilePath()));
}

TEST_F(Shell, ExitThenNoAsksOnceAndTheCloseWritesTheFiles)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  answers.queueAnswer(ui::No);
  ASSERT_TRUE(shell->FileCloseAndSave());
  EXPECT_FALSE(shell->TestOpen());
  EXPECT_EQ(GlobalTest->Count(), 0);
  EXPECT_EQ(pagesCleared, 1);
  EXPECT_FALSE(shell->Actions()[TFileAction::fileSave]);
  // The test is already closed, so CloseQuery agrees without asking and the count of questions
  // stays at 1.
  EXPECT_TRUE(shell->CloseQuery());
  EXPECT_EQ(questions(), 1u);
  EXPECT_EQ(answers.shown[0].text, "Save to file?");
  EXPECT_FALSE(QFileInfo::exists(saved()));

  // Agreeing to close writes nothing yet; the settings, program and table files come from this
  // separate step.
  EXPECT_TRUE(shell->WriteAtClose().isEmpty());
  for (const QString &file : {SettingsFilePath(), ProgramIniFilePath(), TableDefinitionsFilePath()})
    EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
}

TEST_F(Shell, YesSavesBeforeClosing)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  answers.queueAnswer(ui::Yes);
  EXPECT_TRUE(shell->CloseQuery());
  EXPECT_TRUE(QFileInfo(saved()).size() > 0);
  // CloseQuery words its question differently from FileCloseAndSave, which asks "Save to file?".
  EXPECT_EQ(answers.shown.back().text, "Save current file?");
}

TEST_F(Shell, FailedSaveKeepsTheTestOpen)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  // The folder does not exist, so the save after Yes must fail.
  GlobalTest->FileName = dir.filePath(QStringLiteral("no/such/folder/cpt.gef"));
  answers.queueAnswer(ui::Yes);
  EXPECT_FALSE(shell->FileCloseAndSave());
  EXPECT_TRUE(shell->TestOpen());
  EXPECT_GT(GlobalTest->Count(), 0) << "the edits are not lost";
  EXPECT_EQ(pagesCleared, 0);
  EXPECT_EQ(answers.shown.back().kind, ui::MessageKind::Error);
  answers.queueAnswer(ui::Yes);
  EXPECT_FALSE(shell->CloseQuery()) << "the program does not end either";
}

TEST_F(Shell, RunningLinkTestRefusesWithoutAQuestion)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  // The running link is checked before the save question: the single message shown offers no
  // Cancel.
  shell->LinkTestRunning = true;
  EXPECT_FALSE(shell->CloseQuery());
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, "Complete the test with Strakon to close Pentara.");
  EXPECT_EQ(questions(), 0u);
}

TEST_F(Shell, MultiTestSourceIsNotAskedAbout)
{
  ASSERT_TRUE(shell->OpenTestFile(gef));
  // Such a source cannot be saved in place, so there is nothing to ask even though a test is open.
  GlobalTest->Source = cptMultiFile;
  EXPECT_TRUE(shell->CloseQuery());
  EXPECT_TRUE(answers.shown.empty());
}

} // namespace
