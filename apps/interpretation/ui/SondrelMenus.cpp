// The main menu and the toolbar of the interpretation program's window.
#include "SondrelMainWindow.h"

#include "AboutBox.h"
#include "InterpretationShell.h"
#include "LaterCommand.h"
#include "PagePreview.h"
#include "ShellCommands.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "FormulaEditor.h"
#include "GlobalObjects.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace
{

using Item = std::pair<const char *, const char *>; // action name, caption

} // namespace

// Creates the action as a child of the window, connects run when there is one, places the action
// in the menu or on the window itself, and records it under its name. That name is the key by
// which createToolBar asks for the action later, so it has to be unique: a second action with the
// same name would take over the entry in m_actions.
QAction *TSondrelMainWindow::addAction(QMenu *menu, const QString &name, const QString &caption,
                                       const std::function<void()> &run)
{
  auto *action = new QAction(caption, this);
  action->setObjectName(name);
  // Calling an empty std::function throws, so an action without a command gets no connection at
  // all. The lambda copies run, because the parameter is only a reference and the action outlives
  // this call.
  if (run)
    connect(action, &QAction::triggered, this, [run] { run(); });
  if (menu)
    menu->addAction(action);
  else
    QWidget::addAction(action); // no menu place: its shortcut still works
  m_actions[name] = action;
  return action;
}

// Goes through addAction without a command, so the action has its place and its name like the
// others but nothing is connected to it. A toolbar button can therefore be made from it in the
// same way as from a working action.
QAction *TSondrelMainWindow::addLaterAction(QMenu *menu, const QString &name, const QString &caption)
{
  QAction *action = addAction(menu, name, caption);
  action->setEnabled(false);
  // Tooltip and status tip carry the same text, for the pointer resting on the entry and for a
  // status bar.
  action->setToolTip(LaterCommandText());
  action->setStatusTip(LaterCommandText());
  // The property tells such an action from one that is disabled for another reason, such as
  // fileOpenFromDB below, which gets neither this mark nor the text.
  action->setProperty("later", true);
  return action;
}

// Builds the popups first, then the menus from left to right, then the actions without a menu, and
// the toolbar last. The order of the calls is the order the user sees, and an action name used
// here is used again in createToolBar, so a renamed action has to be changed in both places.
void TSondrelMainWindow::createMenus()
{
  // The commands whose dialogs come later stand in their menus, disabled, with a tooltip saying so.
  const auto laterItems = [this](QMenu *menu, std::initializer_list<Item> items) {
    for (const auto &[name, caption] : items)
      addLaterAction(menu, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  // With a parent the new menu becomes a submenu at the parent's current end; with nullptr it goes
  // to the end of the menu bar.
  const auto newMenu = [this](QMenu *parent, const QString &title, const QString &name) {
    QMenu *menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
    menu->setObjectName(name);
    // QMenu does not show the tooltips of its actions unless told to, and without this the text
    // that addLaterAction sets would not appear in the menus.
    menu->setToolTipsVisible(true);
    return menu;
  };

  // The popups of the toolbar's drop-down buttons, filled at run time.
  const auto popup = [this](const QString &name) {
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    return menu;
  };
  // These four have to exist before createToolBar runs: addToolButton takes a null menu to mean a
  // plain button, so a popup made too late would leave its button without a drop-down.
  m_mnPageSize = popup(QStringLiteral("mnPageSize"));
  m_mnClassifications = popup(QStringLiteral("mnClassifications"));
  m_mnTemplate = popup(QStringLiteral("mnTemplate"));
  m_mnTableList = popup(QStringLiteral("mnTableList"));

  QMenu *file = newMenu(nullptr, QStringLiteral("File"), QStringLiteral("mnFile"));
  // addAction returns the new action, which lets the shortcut be set on it in the same statement.
  addAction(file, QStringLiteral("fileOpen"), QStringLiteral("&Open..."), [this] {
    OpenFile();
  })->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  addAction(file, QStringLiteral("fileOpenFromDB"), QStringLiteral("Open test from database"))
      ->setEnabled(false);
  addAction(file, QStringLiteral("ImportFromBrevand"), QStringLiteral("Import from Brevand database"),
            [this] { ImportFromBrevand(); });
  addAction(file, QStringLiteral("fileSave"), QStringLiteral("Save"), [this] { SaveFile(); });
  addAction(file, QStringLiteral("fileSaveAs"), QStringLiteral("Save &As..."), [this] { SaveFileAs(); });
  // The graphs are drawn again only when the shell's call returns true; otherwise the view stays
  // as it was.
  addAction(file, QStringLiteral("fileClose"), QStringLiteral("Close file"), [this] {
    if (m_shell.FileCloseAndSave())
      RedrawTestGraphs();
  });
  // Nothing is put into this menu here, nor into the language menu below; both are kept in members
  // so that they can be reached after this function has ended.
  m_mnRunModule = newMenu(file, QStringLiteral("Run module"), QStringLiteral("mnRunModule"));
  QMenu *tools = newMenu(file, QStringLiteral("Tools"), QStringLiteral("mnTools"));
  addAction(tools, QStringLiteral("OpenConfigDirectory"), QStringLiteral("Open config directory"),
            [this] { OpenConfigDirectory(); });
  addAction(tools, QStringLiteral("RestartApplication"), QStringLiteral("Restart application"),
            [this] { RestartApplication(); });
  m_mnLanguage = newMenu(tools, QStringLiteral("Language"), QStringLiteral("mnLanguage"));
  file->addSeparator();
  laterItems(file, {{"fileAppend", "Append file"}, {"ImportExportSettings", "Import/export settings"}});
  addAction(file, QStringLiteral("fileExport"), QStringLiteral("Export"), [this] { ExportFile(); });
  laterItems(file, {{"fileCopySelectedPageToClipboard", "Copy selected page to clipboard"},
                    {"fileSaveAsMetafile", "Export page to WMF"},
                    {"fileReport", "Report"}});
  file->addSeparator();
  laterItems(file, {{"filePageSetup", "Page Set&up..."}});
  addAction(file, QStringLiteral("filePrint"), QStringLiteral("Print"), [this] { printWithDialog(); });
  addAction(file, QStringLiteral("filePrintToPdf"), QStringLiteral("Print to PDF..."),
            [this] { printToPdfWithDialog(); });
  laterItems(file, {{"fileBatchPrinting", "Batch printing"}});
  file->addSeparator();
  addAction(file, QStringLiteral("fileExit"), QStringLiteral("E&xit"), [this] { Exit(); });

  QMenu *edit = newMenu(nullptr, QStringLiteral("Edit"), QStringLiteral("mnEdit"));
  laterItems(edit, {{"editHeader", "Header"},
                    {"editDissipationTests", "In situ pore pressure Uo"},
                    {"editWaterLevels", "Additional water levels"}});
  edit->addSeparator();
  laterItems(edit, {{"dataPiezometers", "Piezometers"}, {"dataDMT", "DMT test"}});
  QMenu *vane = newMenu(edit, QStringLiteral("Vane test"), QStringLiteral("mnVaneTest"));
  addAction(vane, QStringLiteral("editVaneAdd"), QStringLiteral("Add Vane test"), [this] { AddVaneTest(); });
  addAction(vane, QStringLiteral("editVaneRemove"), QStringLiteral("Remove Vane test"),
            [this] { RemoveVaneTest(); });
  laterItems(vane, {{"editVaneSettings", "Vane test display settings"}});

  QMenu *data = newMenu(nullptr, QStringLiteral("Data"), QStringLiteral("mnData"));
  laterItems(data, {{"dataCopy", "Copy channels"},
                    {"dataShift", "Depth correction"},
                    {"dataZeroSpikesReduction", "Zero spikes reduction"},
                    {"dataReduction", "Reduction of irrelevant measurements"},
                    {"dataMeanInIntervals", "Mean values in intervals"},
                    {"dataSmoothing", "Basic statistical functions"},
                    {"dataIntegration", "Integration"},
                    {"dataDerivativeCalculation", "Differentiation"},
                    {"dataTansitionZones", "Transition zones"}});
  data->addSeparator();
  laterItems(data, {{"dataStatistics", "File set statistics"},
                    {"dataCharacteristicParameters", "Calculate characteristic values"}});

  QMenu *macros = newMenu(nullptr, QStringLiteral("Macros"), QStringLiteral("mnMacros"));
  laterItems(macros, {{"macroM1", "M1 - copy channels 1,2,3"},
                      {"macroM2", "M2 - smoothing out channels 1,2"},
                      {"macroM3", "M3 - elimination of thin layers"},
                      {"macroM4", "M4 - depth correction"},
                      {"macroM5", "M5 - batch processing"},
                      {"macroM6", "M6 - predrilling"},
                      {"macroM7", "M7 - batch header values change"},
                      {"macroM8", "M8 - interpretation online"}});

  QMenu *format = newMenu(nullptr, QStringLiteral("Format"), QStringLiteral("mnFormat"));
  laterItems(format, {{"formatLines", "CPT prarameter line settings"},
                      {"formatParametersAndUnits", "CPT parameters and units"},
                      {"formatRanges", "CPT parameter attributes"}});
  format->addSeparator();
  laterItems(format, {{"formatPointParameters", "Point parameter attributes"}});
  format->addSeparator();
  laterItems(format, {{"formatOptions", "General options"}});

  QMenu *graph = newMenu(nullptr, QStringLiteral("Graph"), QStringLiteral("mnGraph"));
  laterItems(graph, {{"graphPentaraStandard", "Pentara standard"}});
  // Carries no behaviour of its own.
  addAction(graph, QStringLiteral("graphDutchStandard"), QStringLiteral("Dutch standard"));
  laterItems(graph,
             {{"graphDualLog", "Dual Log"}, {"graphDissipation", "Dissipations"}, {"graphLegend", "Legend"}});
  graph->addSeparator();
  laterItems(graph, {{"graphScale", "Scale"}, {"editTable", "Table"}});
  graph->addSeparator();
  laterItems(graph, {{"graphLoadTemplate", "Load template"}});
  addAction(graph, QStringLiteral("graphSaveTemplate"), QStringLiteral("Save as template"),
            [this] { SaveAsTemplate(); });
  graph->addSeparator();
  laterItems(graph, {{"traceGraph", "Trace graph"}, {"traceClass", "Trace classification"}});
  addAction(graph, QStringLiteral("mnRefresh"), QStringLiteral("Refresh"), [this] { RedrawTestGraphs(); });

  QMenu *view = newMenu(nullptr, QStringLiteral("View"), QStringLiteral("mnView"));
  // The zoom commands capture the window and read m_preview when they are triggered, not now. The
  // preview may therefore be created after the menus, but it has to exist before a user can reach
  // these entries.
  addAction(view, QStringLiteral("viewZoomOut"), QStringLiteral("Zoom out"),
            [this] { m_preview->ZoomOut(); });
  addAction(view, QStringLiteral("viewZoomIn"), QStringLiteral("Zoom in"), [this] { m_preview->ZoomIn(); });
  addAction(view, QStringLiteral("viewScale100"), QStringLiteral("Zoom 100%"),
            [this] { m_preview->SetScale(100); });
  laterItems(view, {{"viewFullPage", "Full page"}, {"viewWidthPage", "Width page"}, {"viewFlags", "Flags"}});

  QMenu *interpretation =
      newMenu(nullptr, QStringLiteral("Interpretation"), QStringLiteral("mnInterpretation"));
  laterItems(interpretation, {{"interpSoils", "Soil attributes"},
                              {"interpUnitWeight", "Unit weight"},
                              {"interpClass", "Classification methods"},
                              {"interpEval", "Evaluations"}});
  addAction(interpretation, QStringLiteral("interpFormulas"), QStringLiteral("Conditional formulas"),
            [this] { ShowConditionalFormulas(); });
  interpretation->addSeparator();
  laterItems(interpretation, {{"interpSoilEdit", "Soil bar edition"}});
  interpretation->addSeparator();
  QMenu *symbols =
      newMenu(interpretation, QStringLiteral(" Layer symbols"), QStringLiteral("mnLayerSymbols"));
  laterItems(symbols, {{"LayerSymbolsGeological", "Geological-engeenering"},
                       {"LayerSymbolsGeotechnical", "Geotechnical"}});

  QMenu *about = newMenu(nullptr, QStringLiteral("About"), QStringLiteral("mnAbout"));
  QMenu *manual = newMenu(about, QStringLiteral("Manual"), QStringLiteral("aboutManual"));
  // Both manual entries share one method; its argument is false for English and true for Polish.
  addAction(manual, QStringLiteral("aboutManualEnglish"), QStringLiteral("English"),
            [this] { OpenManual(false); });
  addAction(manual, QStringLiteral("aboutManualPolish"), QStringLiteral("Polish"), [this] {
    OpenManual(true);
  })->setData(1);
  addAction(about, QStringLiteral("acAbout"), QStringLiteral("About"), [this] {
    ShowAboutBox(this, QStringLiteral("Pentara"), AboutVersionText(TInterpretationShell::ProgramVersion));
  });

  // Commands with no menu place.
  addAction(nullptr, QStringLiteral("fileOpenWithExplorer"), QStringLiteral("Open with explorer"), [this] {
    OpenWithBrowser();
  })->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  // A null menu is allowed here too: the action is then held by the window and known by its name,
  // which is how the toolbar gets its classification cloud button.
  laterItems(nullptr, {{"graphClassCloud", "Classification cloud"}});
  // Hands over to one of the two standard actions by name instead of drawing anything itself, so
  // what happens is whatever the chosen action does. Without a configuration the style counts as
  // normal and graphPentaraStandard is chosen; a style other than trNormal leads to
  // graphDutchStandard.
  addAction(nullptr, QStringLiteral("graphGraph"), QStringLiteral("Graph"), [this] {
    const bool normal = !GlobalCFG || GlobalCFG->GraphViewStyle == trNormal;
    Action(QString::fromLatin1(normal ? "graphPentaraStandard" : "graphDutchStandard"))->trigger();
  });
  // Item is written out for each pair because a range-for cannot deduce the element type from
  // nested braces alone.
  for (const auto &[name, caption] :
       {Item{"traceDissipation", "Trace dissipation"}, Item{"formatChannels", "Channels"},
        Item{"dataPolynomials", "Polynomials"}, Item{"graphRefresh", "Refresh"}, Item{"viewZoom", "Zoom"}})
    addAction(nullptr, QString::fromLatin1(name), QString::fromLatin1(caption));

  // Has to stay the last step: the toolbar fetches the actions by name and takes over the popups
  // made above.
  createToolBar();
}

// Without a drop-down the toolbar makes its own button for the action, and Qt keeps the two in
// step. With one, a separate QToolButton is built, and everything the toolbar would have done is
// done by hand: text, tooltip, click and enabled state.
void TSondrelMainWindow::addToolButton(QToolBar *bar, const QString &actionName, QMenu *dropDown)
{
  QAction *action = Action(actionName);
  if (!dropDown) {
    bar->addAction(action);
    return;
  }
  // The drop-down stays reachable while the button's own command waits for its dialog.
  auto *button = new QToolButton(bar);
  // The name is derived from the action's, so editTable gives editTableButton, and action and
  // button can be found separately.
  button->setObjectName(actionName + QStringLiteral("Button"));
  button->setText(action->text());
  button->setToolTip(action->toolTip());
  button->setMenu(dropDown);
  // This mode splits the button in two: the arrow part opens the menu, while the rest emits
  // clicked, which is connected below.
  button->setPopupMode(QToolButton::MenuButtonPopup);
  // The action is the context object of the connection, so the connection ends with the action and
  // the captured pointer is not used after that.
  connect(button, &QToolButton::clicked, action, [action] {
    if (action->isEnabled())
      action->trigger();
  });
  // The button is no default-action button, so it follows the action's state itself: a command
  // that needs a test must not look available without one.
  const auto follow = [button, action] {
    button->setEnabled(action->isEnabled());
    button->setToolTip(action->toolTip());
  };
  // The signal connected below reports later changes only, so the first state has to be copied by
  // hand. The button is the context there, which ends the connection when the toolbar deletes it.
  follow();
  connect(action, &QAction::changed, button, follow);
  bar->addWidget(button);
}

// Adds the buttons from left to right in the order of the calls. Actions are named by the strings
// used in createMenus, and the drop-down menus are the popups created at its start, so this can
// only run after them.
void TSondrelMainWindow::createToolBar()
{
  m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
  // QMainWindow recognises a toolbar by its object name when it saves and restores the window
  // state, so the name should stay the same between releases.
  m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
  const auto buttons = [this](std::initializer_list<const char *> names) {
    for (const char *name : names)
      addToolButton(m_toolBar, QString::fromLatin1(name));
  };
  buttons({"fileOpen", "fileOpenWithExplorer", "fileOpenFromDB", "fileSave", "fileSaveAs"});
  m_toolBar->addSeparator();
  addToolButton(m_toolBar, QStringLiteral("filePageSetup"), m_mnPageSize);
  buttons({"filePrint"});
  m_toolBar->addSeparator();
  buttons({"editHeader"});
  addToolButton(m_toolBar, QStringLiteral("editTable"), m_mnTableList);
  buttons({"editDissipationTests"});
  m_toolBar->addSeparator();
  addToolButton(m_toolBar, QStringLiteral("interpClass"), m_mnClassifications);
  buttons({"interpSoilEdit", "interpEval", "interpFormulas"});
  m_toolBar->addSeparator();
  buttons({"traceGraph", "traceClass", "graphClassCloud"});
  m_toolBar->addSeparator();
  buttons({"formatRanges", "graphScale"});
  // The box starts empty. The handler below expects each entry to carry its scale as a number in
  // the item data; the visible text is not read.
  m_scaleBox = new QComboBox(this);
  m_scaleBox->setObjectName(QStringLiteral("cbScale"));
  m_toolBar->addWidget(m_scaleBox);
  // Qt emits activated only for a choice made by the user, so filling the box or setting its index
  // from code does not start a redraw.
  connect(m_scaleBox, &QComboBox::activated, this, [this](int index) {
    // An entry without data reads as 0 and is turned away with the other scales that are not
    // positive. With a depth scale of 100, choosing 100 again does nothing, while choosing 50
    // stores 50 and redraws.
    const int scale = m_scaleBox->itemData(index).toInt();
    if (!GlobalCFG || scale <= 0 || scale == GlobalCFG->DepthAxisScale)
      return;
    // Stored before the redraw, so that drawing code which reads the configuration meets the new
    // scale.
    GlobalCFG->DepthAxisScale = scale;
    RedrawTestGraphs();
  });
  m_toolBar->addSeparator();
  addToolButton(m_toolBar, QStringLiteral("graphPentaraStandard"), m_mnTemplate);
  buttons({"dataDMT", "graphDualLog", "graphDissipation"});
  m_toolBar->addSeparator();
  buttons({"viewZoomIn", "viewZoomOut", "viewScale100", "viewFullPage", "viewWidthPage"});
}

void TSondrelMainWindow::ShowConditionalFormulas()
{
  // A test object without a file name counts as no open test. The answer is taken once, before the
  // editor is shown, so the editor and the decision to redraw afterwards rest on the same value.
  const bool testOpen = GlobalTest && !GlobalTest->FileName.isEmpty();
  ShowFormulaEditor(testOpen);
  if (testOpen)
    RedrawTestGraphs();
}
