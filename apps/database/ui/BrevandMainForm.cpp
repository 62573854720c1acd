/*
 * Runs the program's main window: commands live as named actions that the toolbar and menus share,
 * and hole editors open as children of an MDI area. A command works on the active editor, on the
 * session's model and database module, or on a dialog opened over this window. When a dialog
 * changes dictionaries, favourites, projects or the language, the open editors are walked and told
 * to refresh. Construction has a fixed order, since the toolbar, the module entries and the
 * command line look up actions the menus create. Hooks and settings lent to global objects are
 * taken back on destruction.
 */
#include "BrevandMainForm.h"

#include "ProgramLauncher.h"

#include "BrevandHoleForm.h"
#include "BrevandSession.h"
#include "CPTHeaderDialogs.h"
#include "CPTToBrevandFile.h"
#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "ConnectionDialog.h"
#include "DaneSondowaniaInOut.h"
#include "DatabaseHeaders.h"
#include "DatabaseModule.h"
#include "DictionaryListEditors.h"
#include "ExternalParametersTab.h"
#include "GlobalObjects.h"
#include "GroupLayerCalculationForm.h"
#include "HeaderField.h"
#include "Hole.h"
#include "HoleEditorDialogs.h"
#include "HoleExportSettings.h"
#include "HoleExportSettingsForm.h"
#include "HoleLogPrint.h"
#include "IFCExportForm.h"
#include "ImportParametersFromCPT.h"
#include "LayoutManager.h"
#include "MultiHeaderEditor.h"
#include "NewHoleWizard.h"
#include "OpenHoleForms.h"
#include "ParameterEditor.h"
#include "ParameterSettings.h"
#include "ProjectForms.h"
#include "Projects.h"
#include "ReferenceTableDialogs.h"
#include "SamplesTab.h"
#include "SerialPrinting.h"
#include "SieveAnalysisFrame.h"
#include "SoilDictionary.h"
#include "SoilEditor.h"
#include "SoilStandards.h"
#include "SoilStandardsDialogs.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

namespace
{

// The programs the "Run module" entries start, by the file name in the program folder.
struct TModuleEntry {
  // Object name of the action and its key in m_actions; prepareRunModule finds the entry again by
  // this text.
  const char *Name;
  const char *Caption;
  // Appended to ProgramFolder() as it stands, so its spelling must match the file exactly where
  // file names are case-sensitive, as with the lower-case "seismic".
  const char *Program;
  // False hides the entry but still creates its action, so lookups by Name succeed for the whole
  // table.
  bool Visible;
};
// Read twice: createMenus makes an action from a row, then prepareRunModule sets its visibility
// and enabled state. A row added here needs no other change, provided its Name is not already used
// by another action, because addAction would then return that older action and drop the new
// caption and handler.
const TModuleEntry ModuleEntries[] = {
    {"miRunInterpretation", "Interpretation", "Sondrel", true},
    {"miRunVistrel", "Vistrel", "Vistrel", true},
    {"miRunBrevand", "Brevand", "Brevand", false},
    {"miRunKartolo", "Kartolo", "Kartolo", true},
    {"miRunSeismic", "Seismic", "seismic", true},
};

} // namespace

// The order of steps matters. The toolbar, prepareRunModule, applyCommandLine and UpdateButtons
// dereference or insert actions found by name, so createMenus has to run before them;
// UpdateLanguages likewise needs the language menu it fills.
TfrmBrevandMain::TfrmBrevandMain(TBrevandSession &aSession, const QStringList &aParameters, QWidget *parent)
    : QMainWindow(parent), m_session(aSession)
{
  // The CPT test files are read and written through this channel table; without one a test
  // file has no depth channel.
  m_cptSettings = std::make_unique<TCPT_CFG>();
  // Hands over a raw pointer while m_cptSettings keeps ownership, so the destructor has to
  // withdraw it before the member is freed.
  TDaneSondowaniaInOut::SetSettings(m_cptSettings.get());
  ConnectHoleLogPrinting(m_session.Program(), &m_session.Module());
  setObjectName("TfrmBrevandMain");
  setWindowTitle("Brevand");
  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName("mdiArea");
  setCentralWidget(m_mdi);
  createMenus();
  createToolbar();
  // Switching between editors changes which hole the commands act on, and with it whether saving
  // is allowed, so the enabled states are worked out again on activation.
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { UpdateButtons(); });
  // The sieve set editor is reached from inside the hole editors; every open editor's analyses
  // follow the edited sets, not only those of the editor it was opened from.
  const auto editSieveSets = [this](QWidget *aParent) {
    ShowSieveDefinitions(m_session.Module(), aParent);
    for (TfrmBrevandHoleForm *form : HoleForms())
      form->UpdateSieveAnalysis();
  };
  // The hook outlives this constructor, so it holds its own copy of the local lambda; a reference
  // would dangle once the constructor returns. The copy still carries this, which is why the
  // destructor clears the hook.
  SieveAnalysisContext().EditSieveSets = [editSieveSets](QWidget *aParent) {
    editSieveSets(aParent);
    return true;
  };
  HoleEditorDialogHooks().EditSieveSets = [this, editSieveSets] { editSieveSets(this); };
  // The buttons of the editors' small dialogs open the program's own dictionary windows.
  HoleEditorDialogHooks().EditFieldTestTypes = [this] {
    ShowTestTypesDictionary(m_session.Module(), 0, this);
    m_session.Module().LoadDictionary(0);
  };
  HoleEditorDialogHooks().EditParameters = [this] {
    return ShowParameterEditor(m_session.Module(), *m_session.Model().LayerProperties, this);
  };
  prepareRunModule();
  UpdateLanguages();
  // UpdateLanguages ticks the configured language with setChecked, which does not emit triggered,
  // so its handler does not run at startup. The dictionaries therefore have to be switched to that
  // language here.
  m_session.Model().SetDictionariesLanguage();
  // Comes after the menus are built because it shows or hides two of their entries.
  applyCommandLine(aParameters);
  UpdateButtons();
  // A maximised window keeps the size it was given where no window manager maximises it: give it
  // the screen's room, where a maximised hole editor has the most it can have.
  if (const QScreen *screen = QApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
}

// Takes back what the window lent out while its members still exist. Qt deletes child widgets in
// the base class destructor, when m_actions and m_cptSettings are already gone but connections to
// this object are still in force, so a late signal would run a handler over destroyed members.
TfrmBrevandMain::~TfrmBrevandMain()
{
  // The editors go with the window's children, after this part of the window is gone: they must
  // not call back into it.
  for (QMdiSubWindow *window : m_mdi->subWindowList()) {
    // Removes the destroyed handler set in CreateHoleForm, which would otherwise fire when the
    // sub-windows are deleted with the MDI area.
    disconnect(window, nullptr, this, nullptr);
    if (auto *form = dynamic_cast<TfrmBrevandHoleForm *>(window->widget()))
      form->OnButtonsChanged = nullptr;
  }
  // Tearing down sub-windows can still change the active one; the handler for that calls
  // UpdateButtons, which reads m_actions.
  disconnect(m_mdi, nullptr, this, nullptr);
  SieveAnalysisContext().EditSieveSets = nullptr;
  // Resets the whole set of hooks in one assignment, since the lambdas stored there capture this
  // window.
  HoleEditorDialogHooks() = {};
  TDaneSondowaniaInOut::SetSettings(nullptr);
}

// Decides by what is left in the MDI area after asking the editors to close. This rests on
// WA_DeleteOnClose being set in CreateHoleForm: without it a closed sub-window would merely be
// hidden and stay in the list, and the program could not be closed.
void TfrmBrevandMain::closeEvent(QCloseEvent *event)
{
  // Each editor asks its own question; one that stays open keeps the program running.
  m_mdi->closeAllSubWindows();
  // With three editors open and one refusing to close, one window remains, the event is ignored
  // and the program goes on with that editor.
  if (!m_mdi->subWindowList().isEmpty())
    event->ignore();
  else
    event->accept();
}

// Gives null for an unknown name. Callers in this class use the result without testing it, so a
// name changed in createMenus has to be changed in its lookups too.
QAction *TfrmBrevandMain::Action(const QString &aName) const
{
  const auto it = m_actions.find(aName);
  return it == m_actions.end() ? nullptr : it->second;
}

// Registers a command under its name or reuses the one already there. On reuse the text and run
// arguments are ignored and the existing action is just placed in the menu. The window owns the
// action, so one action can sit in a menu and on the toolbar, and clearing a menu does not delete
// it. A null menu creates an action without placing it.
QAction *TfrmBrevandMain::addAction(QMenu *menu, const QString &name, const QString &text,
                                    std::function<void()> run)
{
  QAction *action = Action(name);
  if (!action) {
    action = new QAction(text, this);
    action->setObjectName(name);
    m_actions[name] = action;
    // An empty function is left unconnected, because calling an empty std::function throws.
    if (run)
      connect(action, &QAction::triggered, this, [run] { run(); });
  }
  if (menu)
    menu->addAction(action);
  return action;
}

// Places actions that createMenus has already registered; run earlier, the lookups would give
// null.
void TfrmBrevandMain::createToolbar()
{
  QToolBar *bar = addToolBar("Toolbar");
  bar->setObjectName("tbMain");
  bar->setMovable(false);
  for (const char *name : {"actNew", "actOpen", "actSave", "actLog", "actExport"})
    bar->addAction(Action(name));
  // The expanding blank widget takes the free width and so pushes the project and database buttons
  // to the far end of the bar.
  auto *spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  bar->addAction(Action("actProjectManager"));
  bar->addAction(Action("actDB"));
}

// Builds the registry of actions along with the menus. The toolbar commands come first with a null
// menu, so that the File menu can take "actNew" and "actOpen" from the registry and share their
// shortcuts and enabled states. Handlers run long after this method returns, so they capture by
// value or fetch the model again when triggered.
void TfrmBrevandMain::createMenus()
{
  // Toolbar commands, shared with the menu.
  addAction(nullptr, "actNew", "New", [this] { NewHole(); })->setShortcut(QKeySequence("Ctrl+N"));
  addAction(nullptr, "actOpen", "Open", [this] { OpenHoles(); })->setShortcut(QKeySequence("Ctrl+O"));
  addAction(nullptr, "actSave", "Save", [this] { SaveActiveHole(); });
  addAction(nullptr, "actLog", "Log", [this] { ShowActiveHoleLog(); });
  // The active editor is checked before the file dialog, so nobody picks a name with nothing to
  // export; ExportToPentara checks again because it can be called directly.
  addAction(nullptr, "actExport", "Export to Pentara", [this] {
    if (!GetActiveHoleForm())
      return;
    QFileDialog dialog(this, "Export to Pentara");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("Brevand hole files (*.bvd)");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      ExportToPentara(dialog.selectedFiles().first());
  });
  addAction(nullptr, "actProjectManager", "Project manager", [this] { ShowProjects(); });
  addAction(nullptr, "actDB", "DB", [this] { ShowDatabaseConnection(); });

  QMenu *file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  file->addAction(Action("actNew"));
  file->addAction(Action("actOpen"));
  // Ctrl+S in a hole editor saves as the toolbar's "Save" does.
  addAction(file, "miFileSave", "Save", [this] { SaveActiveHole(); })->setShortcut(QKeySequence("Ctrl+S"));
  addAction(file, "miFileSaveAs", "SaveAs");
  addAction(file, "miPrint", "Print")->setVisible(false);
  addAction(file, "miSerialPrinting", "Serial printing", [this] { SerialPrinting(); });
  addAction(file, "miLayoutsManager", "Print layouts manager", [this] { ShowLayoutManager(this); });
  m_runModule = file->addMenu("Run module");
  m_runModule->setObjectName("mnuRunModule");
  for (const TModuleEntry &entry : ModuleEntries) {
    const QString program = entry.Program;
    addAction(m_runModule, entry.Name, entry.Caption, [program] {
      // Through the program's launcher, as every other program of the suite starts one.
      const TProgramLauncher &launcher = ProgramLauncher();
      // Start is tested before it is called, so a launcher that was not set up ends in the same
      // message as a failed start. Folder and name are joined without a separator, so
      // ProgramFolder() has to end with one: "/apps/" and "Vistrel" give "/apps/Vistrel".
      if (!launcher.Start || !launcher.Start(ProgramFolder() + program, {}, ProgramFolder()))
        ui::showError(QStringLiteral("%1 could not be started.").arg(ProgramFolder() + program));
    });
  }
  file->addSeparator();
  // Goes through close(), so closeEvent and the editors' own questions apply as they do for the
  // window's close button.
  addAction(file, "miExit", "Exit", [this] { close(); });

  QMenu *tools = menuBar()->addMenu("Tools");
  tools->setObjectName("mnuTools");
  addAction(tools, "miMultiHeader", "Edit header for multiple holes",
            [this] { EditHeaderForMultipleHoles(); });
  addAction(tools, "miCharacteristicValues",
            "Calculation of characteristic values of parameters for geotechnical layers", [this] {
              if (!m_mdi->subWindowList().isEmpty()) {
                ui::showMessage("To continue you must close every hole that you have opened");
                return;
              }
              ShowGroupLayerParameterStatistics(m_session, this);
            });
  addAction(tools, "miImportCharacteristic", "Import characteristic values from Pentara",
            [this] { ShowImportParametersFromCPT(m_session, this); });
  addAction(tools, "miImportCoordinates", "Import coordinates");
  addAction(tools, "miExportHole", "Export hole");

  QMenu *options = menuBar()->addMenu("Options");
  options->setObjectName("mnuOptions");
  QMenu *insertBy = options->addMenu("Insert hole objects by");
  addAction(insertBy, "miInsertByDepth", "Depth");
  addAction(insertBy, "miInsertByReference", "Reference level");
  QMenu *depthUnit = options->addMenu("Depth unit");
  addAction(depthUnit, "miDepthMeter", "meter [m]");
  addAction(depthUnit, "miDepthFeet", "feet [ft]");
  // Created hidden, like "Convert waters" below; applyCommandLine reveals both when the command
  // line asks for the maintenance items.
  addAction(options, "miRecreateLanguage", "Check and recreate language records", [this] {
    RecreateLanguageRecords();
  })->setVisible(false);
  addAction(options, "miConvertWaters", "Convert waters", [this] { ConvertWaters(); })->setVisible(false);

  m_languageMenu = menuBar()->addMenu("Language");
  m_languageMenu->setObjectName("mnuLanguage");

  QMenu *tables = menuBar()->addMenu("Tables");
  tables->setObjectName("mnuTables");
  addAction(tables, "miTablesSoils", "Soils", [this] { ShowSoilEditor(m_session.Module(), nullptr, this); });
  QMenu *parameters = tables->addMenu("Parameters");
  addAction(parameters, "miParameterDefinitions", "Definitions", [this] {
    // The open editors' grids show readings and sample values in the definitions' units: written
    // back before the edit and shown again after it. A sample that cannot be written back would
    // lose its edits, so the edit waits until it is mended.
    for (TfrmBrevandHoleForm *form : HoleForms()) {
      // Stops at the first editor that fails. Editors earlier in the list have already written
      // their pages back by then, and the definitions window has not been opened.
      if (!form->SaveParameterPages()) {
        ui::showError(
            QString("There are arrors in sample and it is necessary to fix it before continue. Hole %1")
                .arg(form->Hole()->HoleName() ? form->Hole()->HoleName()->AsString() : QString()));
        // The MDI area makes the sub-window the form's parent, so the editor at fault can be
        // brought to the front for mending.
        if (auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
          m_mdi->setActiveSubWindow(window);
          window->raise();
        }
        return;
      }
    }
    // The result is not looked at: the pages were written back above and are reloaded below even
    // if nothing was changed.
    ShowParameterEditor(m_session.Module(), *m_session.Model().LayerProperties, this);
    for (TfrmBrevandHoleForm *form : HoleForms())
      form->ReloadParameterPages();
  });
  addAction(parameters, "miParameterTables", "Table values and transtations", [this] {
    ShowLayerPropertyDictionariesEditor(m_session.Module(), -1, this);
    m_session.Module().LoadPropertiesAndParameters();
  });
  addAction(parameters, "miDPTParameters", "DPT parameters", [this] {
    ShowParametersSettings(m_session.Module(), m_session.Model().DPTParameters.get(), {}, nullptr, this);
  });
  addAction(parameters, "miCPTParameters", "CPT parameters", [this] {
    TTabulonGlobals &model = m_session.Model();
    // The callback opens the CPT mapping over the same model. When GlobalCFG is null there are no
    // channel settings to offer and null is passed instead.
    ShowParametersSettings(
        m_session.Module(), model.CPTParameters.get(),
        [this, &model] {
          ShowCPTToBrevandMap(*model.LayerProperties, model.Config->LayerPropertiesFavoritiesList,
                              CPTToBrevandMapFile(BrevandConfigFile()), &model.Config->CPTToBrevandDef, this);
        },
        GlobalCFG ? &GlobalCFG->ChannelsSettings : nullptr, this);
  });
  QMenu *headers = tables->addMenu("Headers");
  // Open editors show the reloaded dictionaries and field names.
  const auto editHeader = [this](THeaderDictionaries *aDictionaries, THeaderFieldsTranslation *aTranslations,
                                 THeaderKind aKind) {
    if (ShowHeaderDictionaryEditor(m_session.Module(), aDictionaries, aTranslations, aKind, -1, this))
      for (TfrmBrevandHoleForm *form : HoleForms())
        form->UpdateLanguage();
  };
  addAction(headers, "miHeaderProject", "Project", [this, editHeader] {
    TTabulonGlobals &model = m_session.Model();
    editHeader(model.ProjectHeaderDictionaries.get(), model.ProjectHeaderTranslations.get(),
               THeaderKind::Project);
  });
  addAction(headers, "miHeaderHole", "Hole", [this, editHeader] {
    TTabulonGlobals &model = m_session.Model();
    editHeader(model.HoleHeaderDictionaries.get(), model.HoleHeaderTranslations.get(), THeaderKind::Hole);
  });
  addAction(headers, "miHeaderSample", "Sample", [this, editHeader] {
    TTabulonGlobals &model = m_session.Model();
    editHeader(model.SampleHeaderDictionaries.get(), model.SampleHeaderTranslations.get(),
               THeaderKind::Sample);
  });
  QMenu *favourites = tables->addMenu("Favorites");
  addAction(favourites, "miFavoriteSoils", "Soils", [this] {
    TTabulonGlobals &model = m_session.Model();
    SelectSoilFavorites(*model.SoilStandards, model.Config->SoilFavorities, this);
  });
  // The favourites are chosen over a header made for the choice; open hole editors then show them.
  addAction(favourites, "miFavoriteProject", "Project header", [this] {
    TTabulonGlobals &model = m_session.Model();
    // The header lives on the stack for the length of the dialog, while the list it is given
    // belongs to the configuration, so the choice outlasts the header.
    TBrevandProjectHeader header(model.ProjectHeaderDictionaries.get(), model.ProjectHeaderTranslations.get(),
                                 &model.Config->ProjectHeaderFavorities);
    SelectHeaderFavorites(&header, &model.Config->ProjectHeaderFavorities, this);
  });
  addAction(favourites, "miFavoriteHole", "Hole header", [this] {
    TTabulonGlobals &model = m_session.Model();
    TBrevandTestHeader header(model.HoleHeaderDictionaries.get(), model.HoleHeaderTranslations.get(),
                              &model.Config->TestHeaderFavorities);
    if (SelectHeaderFavorites(&header, &model.Config->TestHeaderFavorities, this))
      for (TfrmBrevandHoleForm *form : HoleForms())
        form->UpdateLanguage();
  });
  addAction(favourites, "miFavoriteLayer", "Layer properties", [this] {
    TTabulonGlobals &model = m_session.Model();
    SelectLayerPropertiesFavorites(*model.LayerProperties, model.Config->LayerPropertiesFavoritiesList, this);
  });
  addAction(favourites, "miFavoriteSample", "Sample header", [this] {
    TTabulonGlobals &model = m_session.Model();
    TSampleHeader header(model.SampleHeaderDictionaries.get(), &model.Config->SampleHeaderFavorities,
                         model.SampleHeaderTranslations.get());
    if (SelectHeaderFavorites(&header, &model.Config->SampleHeaderFavorities, this))
      for (TfrmBrevandHoleForm *form : HoleForms())
        form->UpdateLanguage();
  });
  QMenu *other = tables->addMenu("Other");
  // The kinds of the test types dictionary, in menu order.
  addAction(other, "miFieldTestTypes", "Field test types",
            [this] { ShowTestTypesDictionary(m_session.Module(), 0, this); });
  addAction(other, "miCasingTypes", "Casing types",
            [this] { ShowTestTypesDictionary(m_session.Module(), 1, this); });
  addAction(other, "miFilters", "Filters", [this] { ShowTestTypesDictionary(m_session.Module(), 2, this); });

  QMenu *project = menuBar()->addMenu("Project");
  project->setObjectName("mnuProject");
  addAction(project, "miProjectManage", "Manage", [this] { ShowProjects(); });
  addAction(project, "miProjectStatistic", "Statistic",
            [this] { ShowProjectStatistics(m_session, m_session.Model().Config->LastProjectID, this); });
  addAction(project, "miProjectIFC", "Export to IFC file format", [this] { ExportProjectToIFC(); });

  QMenu *test = menuBar()->addMenu("Test");
  test->setObjectName("mnuTest");
  addAction(test, "miTestTest", "Test", [this] { m_session.Module().ConvertSoils(); });
  addAction(test, "miTestSoils", "Soils", [this] { ShowSoilsDictionary(); });
}

// Greys out single entries whose program file is missing, while the submenu itself depends on the
// table alone: one row with Visible set keeps it enabled even if none of the programs is
// installed. It runs once, from the constructor, so a program added later stays grey until the
// next start.
void TfrmBrevandMain::prepareRunModule()
{
  bool anyVisible = false;
  for (const TModuleEntry &entry : ModuleEntries) {
    QAction *action = Action(entry.Name);
    action->setVisible(entry.Visible);
    // A program that is not installed beside this one cannot be started.
    action->setEnabled(QFileInfo(ProgramFolder() + entry.Program).isExecutable());
    anyVisible = anyVisible || entry.Visible;
  }
  m_runModule->setEnabled(anyVisible);
  Action("miFileSaveAs")->setEnabled(true);
}

// Passes the parsed options to the session first, then applies those that concern this window.
void TfrmBrevandMain::applyCommandLine(const QStringList &aParameters)
{
  const TBrevandCommandLine commandLine = ParseBrevandCommandLine(aParameters);
  m_session.ApplyCommandLine(commandLine);
  if (commandLine.Diagnostic)
    ui::showMessage("Diagnostic mode");
  Action("miRecreateLanguage")->setVisible(commandLine.ShowMaintenanceItems);
  Action("miConvertWaters")->setVisible(commandLine.ShowMaintenanceItems);
}

// Rebuilds the menu from nothing, so it serves both the first fill and a change made in the
// language manager. Entries made here are not registered in m_actions, so Action() cannot find
// them. The list of languages may be null; then "Default" and the manager are still offered.
void TfrmBrevandMain::UpdateLanguages()
{
  m_languageMenu->clear();
  auto *group = new QActionGroup(m_languageMenu);
  TTabulonGlobals &model = m_session.Model();
  auto addLanguage = [this, group](const QString &caption, int id) {
    QAction *action = m_languageMenu->addAction(caption);
    action->setCheckable(true);
    action->setData(id);
    group->addAction(action);
    // Choosing the language already in force returns early and spares the editors a refresh.
    // Otherwise the dictionaries must switch before the editors update, or they would show the old
    // language's texts.
    connect(action, &QAction::triggered, this, [this, id] {
      TTabulonGlobals &m = m_session.Model();
      if (id == m.Config->LanguageID)
        return;
      m.Config->LanguageID = id;
      m.SetDictionariesLanguage();
      for (TfrmBrevandHoleForm *form : HoleForms())
        form->UpdateLanguage();
    });
  };
  addLanguage("Default", -1);
  if (const TSoilLanguages *languages = model.SoilLanguages.get())
    for (int i = 0; i < languages->Count(); ++i)
      if (languages->Get(i)->Visible)
        addLanguage(languages->Get(i)->LangName, languages->Get(i)->LangID);
  // The stored id is compared with the configured one: with LanguageID -1 "Default" is ticked. If
  // the configured language is not visible, no entry matches and none is ticked.
  for (QAction *action : group->actions())
    action->setChecked(action->data().toInt() == model.Config->LanguageID);
  m_languageMenu->addSeparator();
  QAction *manager = m_languageMenu->addAction("Language manager");
  manager->setObjectName("miLanguageManager");
  connect(manager, &QAction::triggered, this, [this] {
    if (!m_session.Model().SoilLanguages)
      return;
    const bool changed = ShowLanguages(m_session.Module(), *m_session.Model().SoilLanguages, this);
    // The menu holding this command is rebuilt, so not from inside its own trigger.
    if (changed)
      QMetaObject::invokeMethod(
          this, [this] { UpdateLanguages(); }, Qt::QueuedConnection);
  });
}

// Returns the editors in the MDI area's order as plain pointers it does not own. A list must not
// be kept across anything that can close an editor, as closing deletes it.
QList<TfrmBrevandHoleForm *> TfrmBrevandMain::HoleForms() const
{
  QList<TfrmBrevandHoleForm *> forms;
  for (QMdiSubWindow *window : m_mdi->subWindowList())
    if (auto *form = dynamic_cast<TfrmBrevandHoleForm *>(window->widget()))
      forms << form;
  return forms;
}

// Null means there is no editor to act on, which includes the case of several sub-windows with
// none active; the fallback applies to a lone sub-window.
TfrmBrevandHoleForm *TfrmBrevandMain::GetActiveHoleForm() const
{
  QMdiSubWindow *window = m_mdi->activeSubWindow();
  if (!window && m_mdi->subWindowList().size() == 1)
    window = m_mdi->subWindowList().first(); // offscreen windows are not always activated
  return window ? dynamic_cast<TfrmBrevandHoleForm *>(window->widget()) : nullptr;
}

// Works out the enabled states from scratch, so it can be called at any time once the menus exist.
// An editor without a hole counts as no editor, and the hole is tested before ReadOnly is read. A
// read-only hole can be logged and exported but not saved.
void TfrmBrevandMain::UpdateButtons()
{
  const TfrmBrevandHoleForm *form = GetActiveHoleForm();
  const bool hasHole = form && form->Hole();
  Action("actExport")->setEnabled(hasHole);
  Action("actLog")->setEnabled(hasHole);
  Action("actSave")->setEnabled(hasHole && !form->Hole()->ReadOnly);
  Action("miFileSave")->setEnabled(Action("actSave")->isEnabled());
}

// Wraps the hole in a new editor and makes it the active one. The editor passes to its sub-window,
// which deletes both itself and the editor on closing.
bool TfrmBrevandMain::CreateHoleForm(std::unique_ptr<THole> aHole)
{
  if (!aHole)
    return false;
  auto *form = new TfrmBrevandHoleForm(m_session);
  // On a screen smaller than the editor's least size, the editor has the room the window gives it
  // rather than lose its edges past the window's.
  if (const QScreen *screen = QApplication::primaryScreen(); screen && isVisible()) {
    // The bars are what the window spends around the MDI viewport. With a frame of 1280x800 and a
    // viewport of 1270x700 they take 10x100; a 1024x768 screen then leaves 1014x668, and a least
    // size of 1100x600 becomes 1014x600. This needs a window already shown, since its sizes are
    // not settled before.
    const QSize bars = frameGeometry().size() - m_mdi->viewport()->size();
    form->setMinimumSize(form->minimumSize().boundedTo(screen->availableGeometry().size() - bars));
  }
  QMdiSubWindow *window = m_mdi->addSubWindow(form);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Set before SetHole, so that a call made while the hole is being put in is not lost.
  form->OnButtonsChanged = [this] { UpdateButtons(); };
  connect(window, &QObject::destroyed, this, [this] {
    // The window is gone from the list only after this returns.
    QMetaObject::invokeMethod(
        this, [this] { UpdateButtons(); }, Qt::QueuedConnection);
  });
  form->SetHole(std::move(aHole));
  window->showMaximized();
  m_mdi->setActiveSubWindow(window);
  // Called outright as well, because the activation signal may not come for windows shown
  // offscreen.
  UpdateButtons();
  return true;
}

// An open hole is matched by HoleID alone; its editor is reused with whatever edits it holds,
// nothing is loaded and aProjectID is not looked at. A hole that cannot be opened gives false and
// leaves no empty editor behind.
bool TfrmBrevandMain::CreateHoleForm(int aHoleID, int aProjectID)
{
  for (QMdiSubWindow *window : m_mdi->subWindowList()) {
    auto *form = dynamic_cast<TfrmBrevandHoleForm *>(window->widget());
    if (form && form->Hole() && form->Hole()->HoleID == aHoleID) {
      m_mdi->setActiveSubWindow(window);
      window->raise();
      return true;
    }
  }
  std::unique_ptr<THole> hole = m_session.OpenHole(aHoleID, aProjectID);
  return hole && CreateHoleForm(std::move(hole));
}

// Follows one of two ways, by UseHoleWizard. With the wizard the hole exists first and is filled
// in by it; without it the project is chosen first and the hole is made for that project.
void TfrmBrevandMain::NewHole()
{
  TTabulonConfig &config = *m_session.Model().Config;
  if (config.UseHoleWizard) {
    std::unique_ptr<THole> hole = m_session.NewHole(-1);
    // The wizard gets a bare pointer and ownership stays here, so a result that is neither
    // Accepted nor Ignored simply lets the hole go when the method ends.
    const int result = RunHoleWizard(m_session, hole.get(), this);
    if (result == QDialog::Accepted) {
      // Read before the move on the next line, which leaves hole empty.
      config.LastProjectID = hole->ProjectID;
      CreateHoleForm(std::move(hole));
    } else if (result == TfrmHoleWizard::Ignored) {
      // Skipping the wizard leaves the project still to be chosen; cancelling that choice discards
      // the hole too.
      if (TDatabaseProject *project = SelectProject(m_session, config.LastProjectID, this)) {
        hole->ProjectID = project->ID;
        config.LastProjectID = project->ID;
        CreateHoleForm(std::move(hole));
      }
    }
    return;
  }
  TDatabaseProject *project = SelectProject(m_session, config.LastProjectID, this);
  if (!project)
    return;
  // The project is remembered only once an editor has opened for it.
  if (CreateHoleForm(-1, project->ID))
    config.LastProjectID = project->ID;
}

// Holes already open are brought forward instead of loaded twice. For ids 7 and 9 with 7 open, 7
// comes to the front, 9 is loaded into a new editor and ends up active.
void TfrmBrevandMain::OpenHoles()
{
  std::vector<int> ids;
  if (!SelectHolesFromDatabase(m_session, ids, true, true, this))
    return;
  for (int id : ids)
    CreateHoleForm(id, -1);
  UpdateButtons();
}

// Checks the hole and ReadOnly itself instead of relying on the buttons being disabled, as it is a
// public method. A failed SaveHole ends without the success message.
void TfrmBrevandMain::SaveActiveHole()
{
  TfrmBrevandHoleForm *form = GetActiveHoleForm();
  if (!form || !form->Hole())
    return;
  if (form->Hole()->ReadOnly) {
    ui::showMessage("Hole is read only.");
    return;
  }
  if (!form->SaveHole(true))
    return;
  ui::showMessage("Hole has been saved.");
  form->UpdateProjectLabel();
}

// Asks for the export settings before writing, and declining them writes nothing. A failed export
// that brings no error text ends silently.
void TfrmBrevandMain::ExportToPentara(const QString &aChosenName)
{
  TfrmBrevandHoleForm *form = GetActiveHoleForm();
  if (!form || !form->Hole())
    return;
  TTabulonGlobals &model = m_session.Model();
  if (!ShowHoleExportSettings(form->Hole(), *model.SoilStandards, *model.HoleExportSettings, this))
    return;
  QString written, error;
  if (!ExportHoleFile(*form->Hole(), aChosenName, *model.HoleExportSettings, written, error) &&
      !error.isEmpty())
    ui::showError(error);
}

// The dialog edits the configuration's own settings through the pointer, while the running
// connection stays as it is; hence the notice about restarting.
void TfrmBrevandMain::ShowDatabaseConnection()
{
  TConnectionSettings &settings = m_session.Model().Config->ConnectionSettings;
  if (ShowConnectionSettings(&settings, false, this, m_session.Module().PasswordFile) == cdrConfirmed)
    ui::showMessage(
        "Your connection settings has been changed. Application must be restarted to take effect");
}

// The labels in open editors show project data that the manager may have changed, so they are
// refreshed when it returns true.
void TfrmBrevandMain::ShowProjects()
{
  if (!ShowProjectManager(m_session, -1, this))
    return;
  for (TfrmBrevandHoleForm *form : HoleForms())
    form->UpdateProjectLabel();
}

// Refuses to start while a sub-window is open, so no editor holds a hole whose header is being
// edited elsewhere.
void TfrmBrevandMain::EditHeaderForMultipleHoles()
{
  if (!m_mdi->subWindowList().isEmpty()) {
    ui::showMessage("All hole must be closed before continue");
    return;
  }
  TTabulonGlobals &model = m_session.Model();
  TfrmMultiHeaderEditor editor(m_session.Module(), model.Config.get(), &model.Config->DefaultSoilStandards,
                               model.HoleDictionaries, this);
  // Must be set before exec(). The list starts empty and is handed back as the selection left it,
  // whatever the dialog returned.
  editor.SelectHoles = [this] {
    std::vector<int> ids;
    SelectHolesFromDatabase(m_session, ids, true, true, this);
    return ids;
  };
  editor.exec();
}

void TfrmBrevandMain::ConvertWaters()
{
  ui::showMessage(m_session.Module().ConvertWaters() ? "Conversion completed" : "Conversion faild");
}

void TfrmBrevandMain::RecreateLanguageRecords()
{
  m_session.Module().RecreateLanguageRecords();
}

void TfrmBrevandMain::ShowActiveHoleLog()
{
  TfrmBrevandHoleForm *form = GetActiveHoleForm();
  if (!form || !form->Hole())
    return;
  // The header is not shown again afterwards: that would drop edits the panel has not yet
  // written to the hole.
  ShowHolePrint(form->Hole(), this);
}

// The dialog fills the holes, the layouts and the grouping, and printing starts only when it
// returns true. The layout pointers are not freed here.
void TfrmBrevandMain::SerialPrinting()
{
  THolesDBInfoList holes;
  std::vector<THoleLogLayout *> layouts;
  int groupBy = 0;
  if (ShowSerialPrinting(holes, layouts, groupBy, this))
    PrintHoleLogs(&holes, &layouts, groupBy, this);
}

// Remembers the project, then makes a hole for it that serves the export and is dropped when the
// method ends; it is not put in an editor.
void TfrmBrevandMain::ExportProjectToIFC()
{
  TTabulonGlobals &model = m_session.Model();
  TDatabaseProject *project = SelectProject(m_session, model.Config->LastProjectID, this);
  if (!project)
    return;
  model.Config->LastProjectID = project->ID;
  std::unique_ptr<THole> hole = m_session.NewHole(project->ID);
  if (!hole)
    return;
  TdbModule &module = m_session.Module();
  // Read only and without a lock: exporting must never take a hole away from its editor.
  ShowIFCExport(
      project, *hole,
      [&module](int aHoleID, THole &aHole) {
        return module.LoadHoleFromDatabase(&aHole, aHoleID, false, true);
      },
      model.DisplayStyles.get(), {}, this);
}

// Without soil standards the dictionary is still opened, with null as its standard.
void TfrmBrevandMain::ShowSoilsDictionary()
{
  const TSoilStandards *standards = m_session.Model().SoilStandards.get();
  ShowSoilDictionary(m_session.Module(), standards ? standards->DefaultStandard() : nullptr, this);
}
