/*
 * Keeps the state of the main window and carries a test through opening, saving and closing
 * without touching a widget. Create comes first: it connects the loader to this object and brings
 * settings, classification and evaluations into a known state. After that the test's file name is
 * the sign of an open test, so the open and close paths set or clear it together with the
 * channels. Results reach the window through Hooks, which are checked before each call and may
 * stay empty. The shell shares the global test, the classification list and the evaluation list
 * with the rest of the program.
 */
#include "InterpretationShell.h"

#include "CPT_CFG.h"
#include "CommandLine.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "Eval.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "ListaKlasyfikacji.h"
#include "ProgramIni.h"
#include "SecondLevelEvaluations.h"
#include "SettingsFile.h"
#include "SoilBar.h"
#include "TestFileFormats.h"
#include "TestFileLoader.h"
#include "TestHeader.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QString kNoFile = QStringLiteral("File:  None");
} // namespace

// The pointer is borrowed, not owned: the test has to outlive the shell. GlobalTest is read once
// here, so a later change of that global is not followed.
TInterpretationShell::TInterpretationShell(TDaneSondowania *test) : m_test(test ? test : GlobalTest)
{
  m_actions = DisableFileActions();
}

TInterpretationShell::~TInterpretationShell()
{
  // The global pointer is cleared only when it refers to the list owned here, which is destroyed
  // with the shell; a list of another owner stays in place.
  if (ListaOcen == m_evaluations.get())
    ListaOcen = nullptr;
  // Loader steps set in hookLoader capture this object, so they must be gone before it is.
  TTestFileLoadSteps &steps = TestFileLoadSteps();
  steps.ShowStatusText = nullptr;
  steps.EnableFileActions = nullptr;
  steps.SelectClassification = nullptr;
  steps.ShowSoilColumn = nullptr;
  steps.SetUpGraphs = nullptr;
}

bool TInterpretationShell::TestOpen() const
{
  // An empty name means no test. Code that drops the test's data must clear the name too, or the
  // closing questions would still be asked.
  return !m_test->FileName.isEmpty();
}

void TInterpretationShell::SetStatusText(int panel, const QString &text)
{
  // Panels run from 0 to 4; another number is ignored without a message.
  if (panel < 0 || panel >= int(m_status.size()))
    return;
  // Stored before the hook runs, so StatusText already gives the new text inside the hook and also
  // works without a window.
  m_status[std::size_t(panel)] = text;
  if (Hooks.ShowStatusText)
    Hooks.ShowStatusText(panel, text);
}

void TInterpretationShell::ApplyActions(const TFileActionStates &states)
{
  m_actions = states;
  if (Hooks.ApplyActions)
    Hooks.ApplyActions(states);
}

void TInterpretationShell::hookLoader()
{
  TTestFileLoadSteps &steps = TestFileLoadSteps();
  steps.ShowStatusText = [this](int panel, const QString &text) { SetStatusText(panel, text); };
  steps.EnableFileActions = [this] { ApplyActions(EnableFileActions(*m_test)); };
  steps.SelectClassification = [](TDaneSondowania &test) { return SelectTestClassification(test); };
  steps.ShowSoilColumn = [this](bool visible) { m_test->SlupekWidoczny = visible; };
  // Hooks.SetUpGraphs is looked up when the step runs, so the window may set it after Create.
  steps.SetUpGraphs = [this](TDaneSondowania &) {
    if (Hooks.SetUpGraphs)
      Hooks.SetUpGraphs();
  };
}

QString SelectTestClassification(TDaneSondowania &test)
{
  if (!ListaKlasyfikacji)
    return {};
  TListaKlasyfikacji &list = *ListaKlasyfikacji;
  // The method number wins over the name in the soil column. Without a match by either, index -1
  // leaves no classification selected, rather than the one of the previous test.
  if (const TClassification *method = list.GetClassificationByNumber(test.MethodID())) {
    list.SetWybranaMetoda(method);
  } else {
    const TSoilBar *bar = test.SoilBar();
    const int index = bar && !bar->Metoda().isEmpty() ? list.IndeksNazwy(bar->Metoda(), true) : -1;
    list.IndeksWybranejMetody = index;
  }
  // The evaluations follow the classification the test was saved with.
  const TClassification *selected = list.WybranaMetoda();
  if (selected && ListaOcen)
    ListaOcen->LoadFromXML(selected);
  return list.NazwaWybranejMetody();
}

void TInterpretationShell::Create()
{
  // The order matters: the classification has to be settled before its evaluations are created and
  // before its name goes into the status text and the second-level settings.
  hookLoader();
  ApplyActions(DisableFileActions());
  if (GlobalCFG && m_test->Header)
    m_test->Header->ApplyDepthUnit(GlobalCFG->JednostkaGlebokosci);
  ReadProgramIni(ProgramIniFilePath(), GlobalCFG, m_test);
  // Falls back to table 1 only when the chosen table is gone and table 1 exists; otherwise the
  // setting is left alone.
  if (GlobalTableList && GlobalCFG && !GlobalTableList->GetTableByID(GlobalCFG->SelectedTableID) &&
      GlobalTableList->GetTableByID(1))
    GlobalCFG->SelectedTableID = 1;
  // The classification restored at start-up stays; only a list with none selected takes the first.
  QString method;
  if (ListaKlasyfikacji) {
    if (!ListaKlasyfikacji->WybranaMetoda() && ListaKlasyfikacji->Count() > 0)
      ListaKlasyfikacji->IndeksWybranejMetody = 0;
    method = ListaKlasyfikacji->NazwaWybranejMetody();
  }
  createEvaluations();
  SetStatusText(2, QStringLiteral("Classification by ") + method);
  SetStatusText(0, kNoFile);
  LoadLancelmaSettings(method);
}

void TInterpretationShell::createEvaluations()
{
  if (!ListaKlasyfikacji)
    return;
  if (ListaOcen && ListaOcen != m_evaluations.get())
    return; // another owner made the list already
  // On a repeated call the old list is freed here, and the global pointer is set to the new one
  // directly after.
  m_evaluations = std::make_unique<TListaOcen>();
  ListaOcen = m_evaluations.get();
  m_evaluations->ConfigFile = GetConfigDirectory() + QStringLiteral("CPTEvaluations.cfg");
  m_evaluations->SetEvalList();
  if (const TClassification *selected = ListaKlasyfikacji->WybranaMetoda())
    m_evaluations->LoadFromXML(selected);
}

bool TInterpretationShell::HandleParamStrings(const QStringList &parameters)
{
  if (ParametersHandled)
    return false;
  // Set before parsing, so a second show does not open the file again, even when the first attempt
  // found no file or failed.
  ParametersHandled = true;
  const TCommandLineRequest request = ParseCommandLine(parameters);
  if (request.FileName.isEmpty())
    return false;
  return OpenTestFile(request.FileName, request.TestIndex);
}

bool TInterpretationShell::OpenTestFile(const QString &fileName, int testIndex, TCPTFileFormat format)
{
  // The index reaches the reader through a static member. It applies to this load alone and goes
  // back to -1 below, whether the load succeeded or not.
  TDaneSondowaniaInOut::PendingTestIndex = testIndex;
  m_test->Macro4Ready = false;
  QString directory;
  bool opened = false;
  if (format == ffNone) {
    PendingTestFileName() = fileName;
    opened = OpenPendingTestFile(*m_test, directory);
  } else {
    opened = LoadTestFile(*m_test, format, fileName, true, directory);
    if (!opened)
      m_test->ZwolnijKanaly();
  }
  TDaneSondowaniaInOut::PendingTestIndex = -1;
  if (!opened) {
    // A failed open must not leave a name behind, since TestOpen would then report a test.
    m_test->FileName.clear();
    return false;
  }
  ProgramIni().DataDirectory = directory;
  SetStatusText(4, m_test->Macro4Ready ? QStringLiteral("Macro 4 executed") : QString());
  if (Hooks.TestOpened)
    Hooks.TestOpened();
  return true;
}

bool TInterpretationShell::SaveTest()
{
  // A test named without a folder (the live test) goes into the data folder, not into whatever
  // folder the program was started from; it keeps its name.
  const QString name = m_test->FileName;
  const bool relative = !name.isEmpty() && QFileInfo(name).isRelative();
  // With the data folder "/data", a test named "live" is saved as "/data/live"; the short name is
  // put back on each way out.
  if (relative)
    m_test->FileName = QDir(ProgramIni().DataDirectory).filePath(name);
  if (!mayReplaceSaveTarget()) {
    m_test->FileName = name;
    return false;
  }
  const bool saved = SaveTestFile(*m_test, cpdXML);
  if (relative)
    m_test->FileName = name;
  if (saved)
    return true;
  QString reason = TDaneSondowaniaInOut::LastError();
  ui::showError(QStringLiteral("The test could not be saved to \"%1\". It stays open.%2")
                    .arg(m_test->FileName, reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
  return false;
}

bool TInterpretationShell::mayReplaceSaveTarget() const
{
  // Save writes beside the file the test came from under the own extension; a file already there
  // that is not the test's own (an earlier Save As of a GEF file, say) holds work of its own.
  const QFileInfo source(m_test->FileName);
  // Only the last extension is replaced: "a.1.gef" leads to "a.1.xcpd" in the same folder.
  const QFileInfo target(source.dir().filePath(source.completeBaseName() + QStringLiteral(".xcpd")));
  if (!target.exists() || target.absoluteFilePath() == source.absoluteFilePath())
    return true;
  // Canonical paths resolve symbolic links, so a link to the test's own file raises no question.
  // They are empty for files that do not exist, hence the check on the source.
  if (source.exists() && target.canonicalFilePath() == source.canonicalFilePath())
    return true;
  return ui::ask(QStringLiteral("File \"%1\" already exists.\nDo you want to replace it?")
                     .arg(QDir::toNativeSeparators(target.absoluteFilePath())),
                 ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes;
}

bool TInterpretationShell::FileCloseAndSave()
{
  if (TestOpen()) {
    const ui::Button answer =
        ui::ask(QStringLiteral("Save to file?"), ui::Yes | ui::No | ui::Cancel, ui::MessageKind::Warning);
    if (answer == ui::Cancel)
      return false;
    // A failed save keeps the test, so the edits are not lost with it.
    if (answer == ui::Yes && !SaveTest())
      return false;
  }
  // Monitoring stops only after the questions are settled, so a cancelled close leaves it running.
  if (Monitoring && Hooks.StopMonitoring)
    Hooks.StopMonitoring();
  Monitoring = false;
  CloseFile();
  return true;
}

void TInterpretationShell::CloseFile()
{
  // Without an open test nothing happens: no channels are released and no hooks are called.
  if (!TestOpen())
    return;
  m_test->FileName.clear();
  m_test->ZwolnijKanaly();
  ApplyActions(DisableFileActions());
  if (Hooks.ClearPages)
    Hooks.ClearPages();
}

bool TInterpretationShell::CloseQuery()
{
  if (refuseWhileLinkTestRuns())
    return false;
  // Tests of a multi-test file end without a question, matching the disabled Save command. Unlike
  // FileCloseAndSave, this method leaves the test open in every case.
  if (!TestOpen() || m_test->Source == cptMultiFile)
    return true;
  const ui::Button answer = ui::ask(QStringLiteral("Save current file?"), ui::Yes | ui::No | ui::Cancel);
  if (answer == ui::Cancel)
    return false;
  if (answer == ui::Yes)
    return SaveTest();
  return true;
}

bool TInterpretationShell::PrepareRestart()
{
  // The link check comes first, so no save question appears for a restart that is refused anyway.
  return !refuseWhileLinkTestRuns() && FileCloseAndSave();
}

bool TInterpretationShell::refuseWhileLinkTestRuns() const
{
  if (!LinkTestRunning)
    return false;
  ui::showMessage(QStringLiteral("Complete the test with Strakon to close Pentara."));
  return true;
}

QString TInterpretationShell::SaveAsProposal() const
{
  const QString testName = m_test->Header ? m_test->Header->GetField(100)->AsString() : QString();
  QString proposal;
  if (!m_test->FileName.isEmpty()) {
    proposal = QFileInfo(m_test->FileName).completeBaseName();
    // Tests of one container share its file name, so the test name tells them apart: "site.gef"
    // with test "S1" proposes "site_S1.xcpd".
    if (m_test->Source == cptMultiFile)
      proposal = QStringLiteral("%1_%2").arg(proposal, testName);
  } else {
    proposal = testName.isEmpty() ? QStringLiteral("cpttest") : testName;
  }
  return proposal + QStringLiteral(".xcpd");
}

QStringList TInterpretationShell::WriteAtClose()
{
  QStringList failures;
  QString error;
  // Each file is tried even when an earlier one failed, so one unwritable file does not cost the
  // others.
  if (GlobalCFG && !SaveMainSettings(SettingsFilePath(), &error))
    failures << QStringLiteral("%1: %2").arg(SettingsFilePath(), error);
  if (!WriteProgramIni())
    failures << ProgramIniFilePath();
  // Cleared so that a reason from the settings file cannot appear beside the table file.
  error.clear();
  if (GlobalTableList && !GlobalTableList->SaveToXML(TableDefinitionsFilePath(), &error))
    failures << QStringLiteral("%1: %2").arg(TableDefinitionsFilePath(), error);
  return failures;
}
