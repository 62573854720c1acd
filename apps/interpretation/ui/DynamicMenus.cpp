// The menus of the main window that are built at run time from lists held elsewhere:
// classifications, templates, header-table layouts, languages, papers and the suite's programs.
#include "SondrelMainWindow.h"

#include "LanguageEditor.h"
#include "PagePreview.h"

#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "MenuModels.h"
#include "PageLayout.h"
#include "PaperList.h"
#include "ProgramLauncher.h"
#include "ShellCommands.h"
#include "UserInteraction.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace
{

// A method with this number gets no direct item in the classification menu. The "Load
// classification" submenu does not test for it.
constexpr int kHoleMethod = 99;

// The id goes into the menu action's data and, on a click, into PageSettings.PaperID. The id 0 is
// no size: it marks the item that opens the page-size dialog.
struct PaperItem {
  const char *caption;
  int paperID;
};
constexpr PaperItem kPaperItems[] = {{"A4 210 x 297 mm", 9},
                                     {"A3 297 x 420 mm", 8},
                                     {"US Letter 8 1/2 x 11 in", 1},
                                     {"US Tabloid 11 x 17 in", 3},
                                     {"Other", 0}};

} // namespace

// The paper and orientation items are made once, here; the other menus have builders that clear
// and refill them and can be called again later. Both action groups must exist before
// SelectPaperMenu runs, since it walks through their actions.
void TSondrelMainWindow::createDynamicMenus()
{
  m_paperGroup = new QActionGroup(this);
  for (const PaperItem &item : kPaperItems) {
    QAction *action = m_mnPageSize->addAction(QString::fromLatin1(item.caption));
    action->setCheckable(true);
    action->setData(item.paperID);
    m_paperGroup->addAction(action);
    if (item.paperID == 0) {
      // Other sizes are chosen in the page-size dialog.
      connect(action, &QAction::triggered, this, [this] { EditOtherPaper(); });
      continue;
    }
    const int paperID = item.paperID;
    connect(action, &QAction::triggered, this, [this, paperID] { SetPaperSize(paperID); });
  }
  m_mnPageSize->setToolTipsVisible(true);
  m_mnPageSize->addSeparator();
  m_orientationGroup = new QActionGroup(this);
  for (int orientation : {0, 1}) {
    QAction *action =
        m_mnPageSize->addAction(orientation == 0 ? QStringLiteral("Portrait") : QStringLiteral("Landscape"));
    action->setCheckable(true);
    action->setData(orientation);
    m_orientationGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, orientation] { SetPaperOrientation(orientation); });
  }

  BuildTableListMenu();
  BuildLanguageMenu();
  SetRunApplication();
  SetScaleComboIndex();
  SelectPaperMenu();
  CreateTemplateMenu();
  BuildClassificationMenu();
}

// Classifications ---------------------------------------------------------------------------------

void TSondrelMainWindow::BuildClassificationMenu()
{
  // Removes the items of the previous build, so that a rebuild does not list methods twice.
  m_mnClassifications->clear();
  if (!ListaKlasyfikacji)
    return;
  for (int i = 0; i < ListaKlasyfikacji->Count(); ++i) {
    TClassification *method = ListaKlasyfikacji->Get(i);
    if (!method || method->Number() == kHoleMethod)
      continue;
    connect(m_mnClassifications->addAction(method->ClassificationName()), &QAction::triggered, this,
            [this, method] { DoClassification(method); });
  }
  TDaneSondowania &test = m_shell.Test();
  // Only an open test in the ffCPD format gets the submenu of classifications stored with it; for
  // others the menu ends here.
  if (test.FileFormat != ffCPD || !m_shell.TestOpen())
    return;
  m_mnClassifications->addSeparator();
  QMenu *stored = m_mnClassifications->addMenu(QStringLiteral("Load classification"));
  for (int i = 0; i < test.SoilBarList.Count(); ++i) {
    // The stored bar holds only a method number. If the list has no method of that number, the bar
    // gets no item.
    TClassification *method = ListaKlasyfikacji->GetClassificationByNumber(test.SoilBarList.Get(i)->MethodID);
    if (!method)
      continue;
    connect(stored->addAction(method->ClassificationName()), &QAction::triggered, this,
            [this, method] { LoadClassification(method); });
  }
}

void TSondrelMainWindow::showClassificationStatus(const TClassification *method)
{
  const QString text = ClassificationStatusText(method);
  m_shell.SetStatusText(2, text);
  // The panel is sized to the text plus a margin of 40 pixels: a text 120 pixels wide gives a
  // minimum width of 160. Each call replaces the last minimum, so a shorter text lets the panel
  // shrink again.
  m_panels[2]->setMinimumWidth(m_panels[2]->fontMetrics().horizontalAdvance(text) + 40);
}

// Classifies the current test with the method and updates the window only if that succeeds. The
// leading :: selects the free function; without it the name would find this member.
void TSondrelMainWindow::DoClassification(TClassification *method)
{
  TDaneSondowania &test = m_shell.Test();
  if (!m_shell.TestOpen() || test.Count() == 0)
    return;
  if (!::DoClassification(&test, method))
    return;
  // A method id above 0 sets the flag and 0 or less clears it, before the graphs are redrawn.
  test.SlupekWidoczny = test.MethodID() > 0;
  RedrawTestGraphs();
  showClassificationStatus(method);
  // The submenu of stored classifications is read from SoilBarList only while the menu is built,
  // so it is built again after a run.
  BuildClassificationMenu();
}

// Handles the items of the "Load classification" submenu. If the free function returns false, the
// status text, the flag and the graphs stay as they were.
void TSondrelMainWindow::LoadClassification(TClassification *method)
{
  TDaneSondowania &test = m_shell.Test();
  if (!::LoadClassification(&test, method))
    return;
  test.SlupekWidoczny = true;
  showClassificationStatus(method);
  RedrawTestGraphs();
}

// Templates ---------------------------------------------------------------------------------------

void TSondrelMainWindow::CreateTemplateMenu()
{
  m_mnTemplate->clear();
  if (!GlobalCFG)
    return;
  for (int i = 0; i < GlobalCFG->TemplateList.Count(); ++i) {
    const TPentaraTemplate *item = GlobalCFG->TemplateList.Get(i);
    // The handler keeps its own copy of the name, so it does not depend on the list item staying
    // alive.
    const QString fileName = item->FileName;
    connect(m_mnTemplate->addAction(item->Description), &QAction::triggered, this,
            [this, fileName] { LoadTemplate(fileName); });
  }
}

// An applied template goes through paperChanged, so that the preview paper, the menu ticks and the
// graphs all follow GlobalCFG again.
void TSondrelMainWindow::LoadTemplate(const QString &fileName)
{
  if (!GlobalCFG || !ApplyTemplate(*GlobalCFG, m_shell.Test(), fileName, true))
    return;
  paperChanged();
}

// Header-table layouts ----------------------------------------------------------------------------

void TSondrelMainWindow::BuildTableListMenu()
{
  m_mnTableList->clear();
  if (!GlobalTableList || !GlobalCFG)
    return;
  // The group is exclusive: a click moves the tick to the new table without a rebuild of the menu.
  auto *group = new QActionGroup(m_mnTableList);
  for (int i = 0; i < GlobalTableList->Count(); ++i) {
    const TTable *table = GlobalTableList->Get(i);
    QAction *action = m_mnTableList->addAction(table->TableName);
    action->setCheckable(true);
    action->setChecked(table->TableID == GlobalCFG->SelectedTableID);
    action->setData(table->TableID);
    group->addAction(action);
    const int id = table->TableID;
    connect(action, &QAction::triggered, this, [this, id] { SelectTable(id); });
  }
}

// Choosing the table already in force causes no redraw, and an id that the list does not know is
// never stored.
void TSondrelMainWindow::SelectTable(int tableID)
{
  if (!GlobalCFG || !GlobalTableList || tableID == GlobalCFG->SelectedTableID ||
      !GlobalTableList->GetTableByID(tableID))
    return;
  GlobalCFG->SelectedTableID = tableID;
  RedrawTestGraphs();
}

// Languages ---------------------------------------------------------------------------------------

void TSondrelMainWindow::BuildLanguageMenu()
{
  // Building this menu also applies a language: at the end the configured one is chosen through
  // the same function as a click, which calls SetLanguage and redraws the graphs.
  m_mnLanguage->clear();
  const std::vector<const TCPTLanguageFile *> order =
      GlobalLanguageFiles ? LanguageMenuOrder(*GlobalLanguageFiles) : std::vector<const TCPTLanguageFile *>{};
  std::vector<QAction *> languageItems;
  // A click has already toggled the item when this runs, so a refused language must be unticked
  // again, while the other items keep their state. No action group is used here, hence the loop
  // that unticks the others on success. A null file stands for "Default".
  const auto chooseLanguage = [this](QAction *item, const TCPTLanguageFile *file) {
    if (!::SetLanguage(file, m_shell.Test())) {
      item->setChecked(false);
      return false;
    }
    for (QAction *other : m_mnLanguage->actions())
      other->setChecked(other == item);
    RedrawTestGraphs();
    return true;
  };
  for (const TCPTLanguageFile *file : order) {
    // A file without a language name is listed by its base name: "dutch.lng" appears as "dutch".
    QAction *item = m_mnLanguage->addAction(file->LangName.isEmpty() ? QFileInfo(file->FName).baseName()
                                                                     : file->LangName);
    item->setCheckable(true);
    item->setData(file->FName);
    // The handler holds a pointer to the language file, so the menu has to be rebuilt when those
    // objects are replaced, as happens after the editor.
    connect(item, &QAction::triggered, this, [item, file, chooseLanguage] { chooseLanguage(item, file); });
    languageItems.push_back(item);
  }
  QAction *standard = m_mnLanguage->addAction(QStringLiteral("Default"));
  standard->setObjectName(QStringLiteral("LanguageDefault"));
  standard->setCheckable(true);
  connect(standard, &QAction::triggered, this,
          [standard, chooseLanguage] { chooseLanguage(standard, nullptr); });
  QAction *edit = m_mnLanguage->addAction(QStringLiteral("Edit language"));
  edit->setObjectName(QStringLiteral("LanguageEdit"));
  // Afterwards the menu lists the languages as the editor left them, and the language in force is
  // read again from its file.
  connect(edit, &QAction::triggered, this, [this] {
    ShowLanguageEditor(this);
    BuildLanguageMenu();
  });
  m_mnLanguage->setToolTipsVisible(true);

  if (!GlobalCFG || !GlobalLanguageFiles)
    return;
  // The index is good for both vectors, because languageItems was filled in the order of the
  // files. A negative index means that no language is applied here.
  const int selected = CheckedLanguageItem(order, GlobalCFG->SelectedLanguageFile);
  if (selected >= 0)
    chooseLanguage(languageItems[std::size_t(selected)], order[std::size_t(selected)]);
}

// Paper -------------------------------------------------------------------------------------------

void TSondrelMainWindow::applyPaper(int paperID)
{
  if (GlobalPaperList && GlobalCFG)
    SetPreviewPaperSize(m_device, *GlobalPaperList, *GlobalCFG, paperID);
}

// GlobalCFG must not be null: it is used without a test, and the callers in this file check it
// first. The preview gets its paper before the graphs are redrawn.
void TSondrelMainWindow::paperChanged()
{
  applyPaper(GlobalCFG->PageSettings.PaperID);
  SelectPaperMenu();
  RedrawTestGraphs();
}

void TSondrelMainWindow::SetPaperSize(int paperID)
{
  if (!GlobalCFG)
    return;
  GlobalCFG->PageSettings.PaperID = paperID;
  paperChanged();
}

void TSondrelMainWindow::SetPaperOrientation(int orientation)
{
  if (!GlobalCFG)
    return;
  // Only 1 means landscape; any other value gives portrait.
  GlobalCFG->PageSettings.Orientation = orientation == 1 ? poLandscape : poPortrait;
  paperChanged();
}

void TSondrelMainWindow::SelectPaperMenu()
{
  if (!GlobalCFG)
    return;
  // A paper without an item of its own checks "Other".
  const int paperID = GlobalCFG->PageSettings.PaperID;
  // A PaperID of 9 is in the table and ticks its A4 item; 11 is not, so 0 is looked for below and
  // "Other" is ticked.
  const bool listed = std::ranges::any_of(
      kPaperItems, [paperID](const PaperItem &item) { return item.paperID != 0 && item.paperID == paperID; });
  // setChecked emits toggled but not triggered, so restoring the ticks does not call SetPaperSize
  // or SetPaperOrientation again.
  for (QAction *item : m_paperGroup->actions())
    item->setChecked(item->data().toInt() == (listed ? paperID : 0));
  const int orientation = GlobalCFG->PageSettings.Orientation == poLandscape ? 1 : 0;
  for (QAction *item : m_orientationGroup->actions())
    item->setChecked(item->data().toInt() == orientation);
}

// Scale box -----------------------------------------------------------------------------------------

void TSondrelMainWindow::SetScaleComboIndex()
{
  std::vector<TScaleItem> items = StandardScaleItems();
  // AddScale works on the list that fills the box, so it comes before the loop. Without a
  // configuration the index is -1 and the box shows no selection.
  const int selected = GlobalCFG ? AddScale(items, GlobalCFG->DepthAxisScale) : -1;
  m_scaleBox->clear();
  for (const TScaleItem &item : items)
    m_scaleBox->addItem(item.Text, item.Scale);
  m_scaleBox->setCurrentIndex(selected);
}

void TSondrelMainWindow::UstawKanalyWykresu()
{
  // showGraphLayoutOnLoad() is asked only in the normal view or without a configuration, and only
  // its true result ends the dissipation view. The scale box and the graphs are refreshed in
  // either case.
  if ((!GlobalCFG || GlobalCFG->GraphViewStyle == trNormal) && showGraphLayoutOnLoad())
    m_shell.DissipationView = false;
  SetScaleComboIndex();
  RedrawTestGraphs();
}

// The suite's programs ------------------------------------------------------------------------------

void TSondrelMainWindow::SetRunApplication()
{
  m_mnRunModule->clear();
  const TRunModules modules = ProgramRunModules(QCoreApplication::applicationFilePath());
  bool anyVisible = false;
  for (const TRunModule &module : modules) {
    // The first entry is this program.
    const bool visible = module.Index != 1 && module.Visible;
    const QString caption = module.Index == 5 ? QStringLiteral("Seismic") : module.DisplayName;
    QAction *item = m_mnRunModule->addAction(caption);
    item->setData(module.Index);
    // Modules that are not to be shown still get an item, but a hidden one. If none is visible,
    // the whole menu is disabled below instead of opening empty.
    item->setVisible(visible);
    anyVisible = anyVisible || visible;
    const int number = module.Index;
    connect(item, &QAction::triggered, this, [this, number] { RunCPTModule(number); });
  }
  m_mnRunModule->setEnabled(anyVisible);
}

// Module numbers count from 1, so number 3 is modules[2]; anything outside the list is ignored.
// The list is read afresh on each call.
void TSondrelMainWindow::RunCPTModule(int number)
{
  const TRunModules modules = ProgramRunModules(QCoreApplication::applicationFilePath());
  if (number < 1 || number > int(modules.size()))
    return;
  const TRunModule &module = modules[std::size_t(number - 1)];
  const QString path = RunModulePath(ProgramFolder(), module);
  if (!QFileInfo::exists(path)) {
    ui::showError(ModuleNotFoundText(module));
    return;
  }
  TProgramLauncher &launcher = ProgramLauncher();
  // Module 2 is first tried through Activate, and when that returns true no further copy is
  // started.
  if (number == 2 && launcher.Activate && launcher.Activate(QStringLiteral("TVistr")))
    return;
  // The launcher's functions may be unset, so they are tested before the call; a missing Start is
  // reported like a failed one.
  if (!launcher.Start || !launcher.Start(path, {}, ProgramFolder()))
    ui::showError(QStringLiteral("%1 could not be started.").arg(module.DisplayName));
}
