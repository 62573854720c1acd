#pragma once
// What the interpretation program's main window does without widgets: the steps of its creation,
// the command line at the first show, opening, closing and saving the current test, the close query
// and what is written when the program ends. The window plugs its own parts in through the hooks;
// questions go through the user-interaction layer.
#include "EnumTexts.h"
#include "FileActions.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TDaneSondowania;
class TListaOcen;

struct TShellHooks {
  std::function<void(const TFileActionStates &)> ApplyActions;
  std::function<void(int panel, const QString &text)> ShowStatusText;
  std::function<void()> ClearPages;     // remove every page from the preview
  std::function<void()> StopMonitoring; // data monitoring off
  std::function<void()> TestOpened;     // after a successful open: pages, popups
  std::function<void()> SetUpGraphs;    // the last step of an interactive load: view, scale, pages
  // The live link replaced the test's channels or readings in place (the pages wait for a redraw).
  std::function<void()> LiveTestRead;
};

class TInterpretationShell
{
public:
  // The current test is the global one unless another is given.
  explicit TInterpretationShell(TDaneSondowania *test = nullptr);
  ~TInterpretationShell();
  TInterpretationShell(const TInterpretationShell &) = delete;
  TInterpretationShell &operator=(const TInterpretationShell &) = delete;

  TShellHooks Hooks;

  // Program-wide state of the shell.
  bool ParametersHandled = false;
  bool LinkTestRunning = false;
  bool Monitoring = false;
  bool DissipationView = false;
  static constexpr int ProgramVersion = 6200;

  TDaneSondowania &Test() const { return *m_test; }
  bool TestOpen() const;
  const QString &StatusText(int panel) const { return m_status.at(std::size_t(panel)); }
  TFileActionStates Actions() const { return m_actions; }

  // Creation of the main form, the steps without widgets: file actions off, the depth unit on the
  // test header, the program INI file, the header table of the settings (looked up after the user's
  // layouts were read), the evaluations of the selected classification, the status texts and the
  // second-level evaluation settings. The classification restored at start-up is kept.
  void Create();
  // The command line, once: opens the file of "-f"; true when a test was opened.
  bool HandleParamStrings(const QStringList &parameters);
  // Opens a file into the current test (the reader reports its own errors); false leaves no test.
  // The file's format is detected unless the user named one (ffNone: detect).
  bool OpenTestFile(const QString &fileName, int testIndex = -1, TCPTFileFormat format = ffNone);
  // Offers to save the open test and closes it; false when the user cancelled or the save failed
  // (the test then stays open).
  bool FileCloseAndSave();
  // Closes the test without a question.
  void CloseFile();
  // Whether the program may end now; asks the save question when a test is open.
  bool CloseQuery();
  // Before the program starts itself anew: a running link test refuses, and the open test is
  // offered for saving first; false when the restart must not go on. The restart writes none of
  // the files of the end, so hand edits in the configuration folder survive it.
  bool PrepareRestart();
  // What the end of the program writes: the settings, the program INI file and the table layouts.
  // The reasons of files that could not be written, empty when all were.
  QStringList WriteAtClose();
  // Saves the test in the program's own format; false (with a message) when that failed, and
  // false without one when the user would not replace another file of that name.
  bool SaveTest();

  // The name Save As proposes: the file's base name, with "_" and the test name for a test of a
  // multi-test file; without a file the test name, else "cpttest"; always ".xcpd".
  QString SaveAsProposal() const;

  void SetStatusText(int panel, const QString &text);
  void ApplyActions(const TFileActionStates &states);

private:
  void hookLoader();
  void createEvaluations();
  bool refuseWhileLinkTestRuns() const;
  bool mayReplaceSaveTarget() const;

  TDaneSondowania *m_test;
  std::unique_ptr<TListaOcen> m_evaluations; // the program-wide list while the shell lives
  std::array<QString, 5> m_status;
  TFileActionStates m_actions;
};

// Selects the classification a loaded test was saved with: by its method number, else by the name
// its soil column carries, else none. Loads that classification's evaluation settings and returns
// its name (empty: none).
QString SelectTestClassification(TDaneSondowania &test);
