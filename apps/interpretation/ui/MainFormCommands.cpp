// The commands the main window carries out itself: the browser, export, the database profile,
// vane tests, templates, the manual and the restart.
#include "SondrelMainWindow.h"

#include "AboutBox.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GraphTemplates.h"
#include "ProgramIni.h"
#include "ProgramLauncher.h"
#include "ShellCommands.h"
#include "UserInteraction.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

// The current test must be closed first, and the command ends if FileCloseAndSave() returns false.
// The redraw comes before module 2 is started, so the pages follow the closed test even if the
// start fails.
void TSondrelMainWindow::OpenWithBrowser()
{
  if (!m_shell.FileCloseAndSave())
    return;
  RedrawTestGraphs();
  RunCPTModule(2);
}

void TSondrelMainWindow::ExportFile()
{
  TDaneSondowania &test = m_shell.Test();
  if (!m_shell.TestOpen())
    return;
  // The cleaned name is stored in the test itself, not just used for the proposal in the dialog.
  test.FileName = CleanExportFileName(test.FileName);
  const QFileInfo file(test.FileName);
  const TFileRequest request{.DialogName = QStringLiteral("SaveDialogExport"),
                             .Caption = QStringLiteral("Export"),
                             .Folder = file.absolutePath(),
                             .Proposed = file.completeBaseName(),
                             .Filters = ExportFilters(),
                             .Save = true};
  const TFileChoice choice = chooseFile(request);
  // The format is passed as the filter index plus one, so index 0 becomes 1. An empty file name
  // means that nothing was chosen and nothing is exported.
  if (!choice.FileName.isEmpty())
    ExportTest(test, choice.FileName, choice.FilterIndex + 1);
}

void TSondrelMainWindow::ImportFromBrevand()
{
  TDaneSondowania &test = m_shell.Test();
  // The user is asked about the current test before the file dialog opens, because the import
  // works on that same object.
  if (!ConfirmBrevandReplace(test))
    return;
  const TFileRequest request{.DialogName = QStringLiteral("dlgBrevandImport"),
                             .Caption = QStringLiteral("Import from Brevand database"),
                             .Folder = ProgramIni().DataDirectory,
                             .Filters = QStringList{QStringLiteral("Brevand profile (*.bvd)")}};
  const TFileChoice choice = chooseFile(request);
  // The import runs only with a file name. When it returns false, the menu and the graphs are not
  // refreshed.
  if (choice.FileName.isEmpty() || !ImportBrevandProfile(test, choice.FileName, brevandImportForm()))
    return;
  // The menu lists the classifications stored in the test, so it must be built again for the
  // imported data.
  BuildClassificationMenu();
  RedrawTestGraphs();
}

void TSondrelMainWindow::AddVaneTest()
{
  const TFileRequest request{.DialogName = QStringLiteral("dlgOpenVane"),
                             .Caption = QStringLiteral("Add Vane test"),
                             .Folder = ProgramIni().DataDirectory,
                             .Filters = QStringList{QStringLiteral("Skerrin files (*.vtf)")}};
  const TFileChoice choice = chooseFile(request);
  if (choice.FileName.isEmpty())
    return;
  if (!::AddVaneTest(m_shell.Test(), choice.FileName)) {
    ui::showError(QStringLiteral("The vane test file \"%1\" could not be read.").arg(choice.FileName));
    return;
  }
  // Adding and removing exclude each other: once a vane test is in, only the remove command is
  // enabled, and RemoveVaneTest switches them back. Both actions must exist under these names,
  // since the results are used without a test.
  Action(QStringLiteral("editVaneAdd"))->setEnabled(false);
  Action(QStringLiteral("editVaneRemove"))->setEnabled(true);
  RedrawTestGraphs();
}

void TSondrelMainWindow::RemoveVaneTest()
{
  ::RemoveVaneTest(m_shell.Test());
  Action(QStringLiteral("editVaneAdd"))->setEnabled(true);
  Action(QStringLiteral("editVaneRemove"))->setEnabled(false);
}

void TSondrelMainWindow::SaveAsTemplate()
{
  if (!GlobalCFG)
    return;
  QString description;
  const bool entered = ui::current().inputText(QStringLiteral("Enter template description"),
                                               QStringLiteral("Template description"), description);
  // One call judges both a cancelled entry and the text itself; an empty refusal lets the command
  // go on. The accepted description also becomes the proposed file name.
  if (const QString refusal = TemplateDescriptionRefusal(entered, description); !refusal.isEmpty()) {
    ui::showMessage(refusal);
    return;
  }
  const TFileRequest request{.DialogName = QStringLiteral("SaveTemplateDlg"),
                             .Caption = QStringLiteral("Save as template"),
                             .Folder = TemplateFolderPath(),
                             .Proposed = description,
                             .Filters = QStringList{QStringLiteral("Template (*.xtem)")},
                             .Save = true};
  const QString fileName = TemplateFileName(chooseFile(request).FileName);
  if (fileName.isEmpty())
    return;
  if (!cfgfile::SaveToTemplate(*GlobalCFG, fileName, description)) {
    ui::showError(QStringLiteral("The template could not be saved to \"%1\".").arg(fileName));
    return;
  }
  CreateTemplateMenu();
}

// Two failures are told apart: a missing manual gets its own window, while a file that exists but
// cannot be opened gives an error message with its path.
void TSondrelMainWindow::OpenManual(bool polish)
{
  const QString path = ManualFilePath(ProgramFolder(), polish);
  if (!QFileInfo::exists(path)) {
    ShowManualNotFound(this);
    return;
  }
  if (!ProgramLauncher().Open || !ProgramLauncher().Open(path))
    ui::showError(QStringLiteral("No program could open \"%1\".").arg(path));
}

void TSondrelMainWindow::OpenConfigDirectory()
{
  const QString folder = GetConfigDirectory();
  // An unset Open function is reported in the same way as a folder that could not be opened.
  if (!ProgramLauncher().Open || !ProgramLauncher().Open(folder))
    ui::showError(QStringLiteral("No program could open \"%1\".").arg(folder));
}

void TSondrelMainWindow::RestartApplication()
{
  // The open test is offered for saving first; the files of the end are not written.
  if (!m_shell.PrepareRestart())
    return;
  // By now PrepareRestart() has dealt with the open test, so the pages are redrawn in case the
  // start below fails and this window stays.
  RedrawTestGraphs();
  TProgramLauncher &launcher = ProgramLauncher();
  // The new instance is started before this one quits. If that fails, the program keeps running
  // and the user sees why.
  if (!launcher.Start || !launcher.Start(QCoreApplication::applicationFilePath(), {}, ProgramFolder())) {
    ui::showError(QStringLiteral("The program could not be started again."));
    return;
  }
  if (launcher.Quit)
    launcher.Quit();
}
