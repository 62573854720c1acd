/*
 * Triggers the main window's menu and toolbar actions and checks what they leave behind: the open
 * test, the settings, the files on disk and the messages shown. The fixture swaps the program
 * launcher's callbacks for recorders, so starting a program, opening a document or quitting
 * becomes an entry in a list or a count. Questions take their replies from the queue in answers,
 * file dialogs are replaced by window.FileChooser, and modal windows are closed from a timer by
 * ModalCloser. Replies, chooser and closer must be in place before an action is triggered, because
 * the command asks for them while trigger() is still running.
 */
#include "WindowFixture.h"

#include "AboutBox.h"
#include "AppendPredrillingDialogs.h"
#include "FileActions.h"
#include "PagePreview.h"
#include "ProgramLauncher.h"
#include "ProgressWindow.h"

#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "PaperList.h"
#include "ProgramLikeFixture.h"
#include "SoilBar.h"
#include "SuitePrograms.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <set>
#include "TestData.h"

namespace
{

// Closes every modal window as soon as it shows, after letting the test look at it.
class ModalCloser
{
public:
  explicit ModalCloser(std::function<void(QWidget *)> inspect = {}) : m_inspect(std::move(inspect))
  {
    // A modal window runs its own event loop inside the command that opened it, and this timer
    // fires in that loop, so the blocked test can go on. One tick deals with the active modal
    // alone; with nested windows the innermost goes first.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (!modal)
        return;
      // Recorded once per tick, so a window that survives a tick is listed again. Tests therefore
      // ask whether a name is contained, not how often.
      shown << modal->objectName();
      if (m_inspect)
        m_inspect(modal);
      // The inspection may have closed the window itself, for example by clicking OK, and
      // rejecting it afterwards would be wrong. The pointer is still used here, so an inspection
      // may hide the window but must not delete it.
      if (!modal->isVisible())
        return;
      if (auto *value = dynamic_cast<TfrmGetValue *>(modal))
        value->OKButton()->click(); // a form without a way out but OK
      else if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
      else
        modal->close();
    });
    m_timer.start(10);
  }
  QStringList shown;

private:
  QTimer m_timer;
  std::function<void(QWidget *)> m_inspect;
};

// Keeps launches, opened documents and quit requests inside the test process, where the tests can
// count them.
class SondrelMenus : public SondrelWindowFixture
{
protected:
  void SetUp() override
  {
    SondrelWindowFixture::SetUp();
    // A copy of the shared launcher, taken before its callbacks are replaced below, so that
    // TearDown can put the real ones back. The replacements capture this fixture and must not
    // outlive it.
    savedLauncher = ProgramLauncher();
    // Returning true tells the caller that the program started, so the command goes on as after a
    // real launch.
    ProgramLauncher().Start = [this](const QString &program, const QStringList &, const QString &) {
      started << program;
      return true;
    };
    ProgramLauncher().Open = [this](const QString &path) {
      opened << path;
      return true;
    };
    // Succeeds just for window classes a test has put in activeWindows. The list starts empty, so
    // by default there is no window to bring to the front.
    ProgramLauncher().Activate = [this](const QString &windowClass) {
      return activeWindows.contains(windowClass);
    };
    // Counted instead of carried out, so the test goes on and can look at the window after a quit
    // request.
    ProgramLauncher().Quit = [this] { ++quits; };
  }
  void TearDown() override
  {
    // The base is torn down while the recorders are still installed, so a launch or quit caused by
    // closing the window cannot reach the real launcher.
    SondrelWindowFixture::TearDown();
    ProgramLauncher() = savedLauncher;
  }
  // Works on a copy whose path stays in gef, so a test can open the same file again after a
  // command has closed it. The check is an EXPECT because gtest's ASSERT macros need a function
  // returning void.
  TSondrelMainWindow &StartWithTest()
  {
    gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
    TSondrelMainWindow &window = Start({"-f", gef});
    EXPECT_TRUE(window.Shell().TestOpen());
    return window;
  }
  // The visible entries in menu order, with "-" for a separator, so a whole menu can be compared
  // with one list.
  static QStringList Texts(const QMenu *menu)
  {
    QStringList texts;
    for (const QAction *action : menu->actions())
      if (action->isVisible())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
  // Finds the first action whose text matches exactly, hidden ones included, without looking into
  // submenus. The result is null when there is none, so a caller that uses it directly relies on
  // the item being there.
  static QAction *Item(const QMenu *menu, const QString &text)
  {
    for (QAction *action : menu->actions())
      if (action->text() == text)
        return action;
    return nullptr;
  }
  bool Shown(const QString &text) const { return ShownTexts(answers).contains(text); }

  TProgramLauncher savedLauncher;
  QStringList started;
  QStringList opened;
  QStringList activeWindows;
  int quits = 0;
  QString gef;
};

// Flattens a menu tree depth first. An action that carries a submenu is replaced by that submenu's
// items, and an action reachable by two routes is collected once. The results are QPointers
// because running one item may delete others, whose pointers then turn null instead of dangling.
void CollectItems(const QList<QAction *> &actions, std::vector<QPointer<QAction>> &items,
                  std::set<QAction *> &seen)
{
  for (QAction *action : actions) {
    // insert().second is false when the action was already in the set. Separators are skipped
    // before the insert and never enter it.
    if (action->isSeparator() || !seen.insert(action).second)
      continue;
    if (action->menu())
      CollectItems(action->menu()->actions(), items, seen);
    else
      items.push_back(action);
  }
}

// Runs whatever is enabled with a test open, reopening the test when an item has closed it, then
// checks the traces of selected commands.
TEST_F(SondrelMenus, EveryMenuItemRunsOnALoadedTest)
{
  TSondrelMainWindow &window = StartWithTest();
  const QString vane = dir.filePath("hole.vtf");
  {
    // The inner block closes the file, and so flushes it, before the import reads it.
    QFile file(vane);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VaneFile><Header><HoleName>H1</HoleName>"
               "<VaneSize VaneID=\"3\" Height=\"0.13\" Diameter=\"0.065\"/></Header><TestList>"
               "<TestOnDepth Depth=\"1.5\"><VaneTurn TestType=\"1\" ShearStrength=\"25\"/></TestOnDepth>"
               "</TestList></VaneFile>\n");
  }
  QStringList dialogs;
  // Stands in for the file dialogs, told apart by DialogName, so the strings must match the
  // program's spelling exactly. The number returned with the path is the index of the chosen file
  // type.
  window.FileChooser = [&](const TFileRequest &request) -> TFileChoice {
    dialogs << request.DialogName;
    if (request.DialogName == "dlgOpenFIle")
      return {gef, 0};
    if (request.DialogName == "dlgBrevandImport")
      return {testData(u"/bvd/hole-utf8.bvd"), 0};
    if (request.DialogName == "dlgOpenVane")
      return {vane, 0};
    // The name has no suffix: the check for export.CSV further down holds only if the export adds
    // it for type 3.
    if (request.DialogName == "SaveDialogExport")
      return {dir.filePath("export"), 3};
    // Other dialogs get a path in the test's folder. The dialog name in front keeps two dialogs
    // that propose the same file name from overwriting each other's file.
    return {dir.filePath(request.DialogName + "-" + request.Proposed), 0};
  };
  answers.queueText(QStringLiteral("Every item"));
  // "Export test" is confirmed, so the export writes its file.
  ModalCloser closer([](QWidget *modal) {
    if (modal->objectName() == QLatin1String("frmCSVOut"))
      if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("btnOK")))
        ok->click();
  });
  ASSERT_FALSE(window.ClassificationsMenu()->actions().isEmpty());
  // Kept as text, since the action itself may be gone once the menu has been rebuilt.
  const QString lastMethod = window.ClassificationsMenu()->actions().last()->text();

  QStringList ran;
  // The test is reopened before the item's state is read, so an item is skipped for being disabled
  // with a test open, not because the previous item closed the test.
  const auto run = [&](QAction *item) {
    if (!window.Shell().TestOpen())
      window.Shell().OpenTestFile(gef);
    if (item->isSeparator() || item->menu() || !item->isEnabled() || !item->isVisible())
      return;
    // Noted before the trigger, which may rebuild the menu and free this very item. The object
    // name is preferred; items without one are noted by their text.
    ran << (item->objectName().isEmpty() ? item->text() : item->objectName());
    item->trigger();
    // Lets work posted by the item run now, so that it does not mix with the next item.
    QCoreApplication::processEvents();
  };
  // Run-time menus are rebuilt as items run, which frees their old items: those are run by
  // position afterwards, each looked up afresh.
  std::vector<QPointer<QAction>> items;
  // The raw pointers here are compared during collecting and not used once items start to run, so
  // actions freed later do no harm.
  std::set<QAction *> seen;
  CollectItems(window.menuBar()->actions(), items, seen);
  // Adds actions attached to the window itself; those already met in the menu bar are filtered out
  // by seen.
  CollectItems(window.actions(), items, seen);
  for (const QPointer<QAction> &item : items)
    if (item)
      run(item);
  // Size and item are read anew on each pass because an item may rebuild the menu it belongs to.
  for (QMenu *popup :
       {window.ClassificationsMenu(), window.TemplateMenu(), window.TableListMenu(), window.PageSizeMenu()})
    for (int i = 0; i < popup->actions().size(); ++i)
      run(popup->actions().at(i));
  for (const char *name :
       {"fileOpen", "fileSaveAs", "fileExport", "ImportFromBrevand", "editVaneAdd", "graphSaveTemplate",
        "RestartApplication", "acAbout", "aboutManualPolish", "fileExit"})
    EXPECT_TRUE(ran.contains(name)) << name;
  EXPECT_TRUE(ran.contains(lastMethod));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("export.CSV")));
  EXPECT_TRUE(closer.shown.contains("TAboutForm"));
  EXPECT_TRUE(closer.shown.contains("TManualF"));
  // One quit request over the whole run, although both RestartApplication and fileExit are among
  // the items run.
  EXPECT_EQ(quits, 1);

  // Still whole afterwards.
  if (!window.Shell().TestOpen()) {
    // The last item run may have closed the test, so it must open once more.
    ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  }
  EXPECT_GT(window.Preview()->PageCount(), 0);
}

// The toolbar's buttons, drop-downs included, are off exactly when their commands are: without a
// test nothing that needs one looks available.
TEST_F(SondrelMenus, ToolbarButtonsFollowTheirCommands)
{
  TSondrelMainWindow &window = Start();
  auto *bar = window.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
  ASSERT_NE(bar, nullptr);
  // Each toolbar button with the command it runs.
  std::vector<std::pair<QToolButton *, QAction *>> buttons;
  for (QToolButton *button : bar->findChildren<QToolButton *>()) {
    QAction *action = button->defaultAction();
    // A button without a default action is paired by name: dropping the 6 letters of "Button"
    // turns "interpClassButton" into the command "interpClass".
    if (!action && button->objectName().endsWith(QLatin1String("Button")))
      action = window.Action(button->objectName().chopped(6));
    if (action && !action->isSeparator())
      buttons.emplace_back(button, action);
  }
  // A drop-down missing from the toolbar would merely shorten the list of pairs and go unnoticed,
  // so these are looked up by name.
  for (const char *dropDown : {"interpClassButton", "editTableButton", "graphPentaraStandardButton"})
    EXPECT_NE(bar->findChild<QToolButton *>(QString::fromLatin1(dropDown)), nullptr) << dropDown;
  const auto check = [&](const char *when) {
    for (const auto &[button, action] : buttons)
      EXPECT_EQ(button->isEnabled(), action->isEnabled())
          << when << ": " << action->objectName().toStdString();
  };
  // The table of states for a window without a test, indexed by TFileAction, is the expectation
  // for the actions of the window just started.
  const TFileActionStates none = DisableFileActions();
  int offWithoutTest = 0;
  for (int i = 0; i < FileActionCount; ++i) {
    QAction *action = window.Action(FileActionName(TFileAction(i)));
    if (!action)
      continue; // a command of the table that has no place in the window
    EXPECT_EQ(action->isEnabled(), none.Enabled[std::size_t(i)]) << action->objectName().toStdString();
    for (const auto &[button, command] : buttons)
      if (command == action && !action->isEnabled()) {
        EXPECT_FALSE(button->isEnabled()) << action->objectName().toStdString();
        ++offWithoutTest;
      }
  }
  // Guards against an empty pass: if the pairing above found no buttons, the loops would compare
  // nothing and still succeed.
  EXPECT_GE(offWithoutTest, 10);
  check("no test");
  EXPECT_FALSE(bar->findChild<QToolButton *>(QStringLiteral("interpClassButton"))->isEnabled());

  ASSERT_TRUE(
      window.Shell().OpenTestFile(CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"))));
  check("test open");
  EXPECT_TRUE(bar->findChild<QToolButton *>(QStringLiteral("interpClassButton"))->isEnabled());
  window.Shell().CloseFile();
  check("closed");
  EXPECT_FALSE(bar->findChild<QToolButton *>(QStringLiteral("editTableButton"))->isEnabled());
}

// Offers the same GEF file under three file types, to show that the chosen type and not the
// content picks the reader.
TEST_F(SondrelMenus, OpenReadsTheFileWithTheChosenType)
{
  TSondrelMainWindow &window = Start();
  gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
  const QStringList filters = TSondrelMainWindow::OpenFilters();
  struct Case {
    const char *type;
    bool opens;
  };
  for (const Case &c :
       {Case{"All supported file", true}, Case{"GEF (*.GEF)", true}, Case{"AGS (*.AGS)", false}}) {
    SCOPED_TRACE(c.type);
    int index = -1;
    // Filters are matched by how they begin. With no match the index stays -1 and the assertion
    // below stops the test.
    for (int i = 0; i < filters.size(); ++i)
      if (filters.at(i).startsWith(QString::fromLatin1(c.type)))
        index = i;
    ASSERT_GE(index, 0);
    window.FileChooser = [&](const TFileRequest &) { return TFileChoice{gef, index}; };
    answers.shown.clear();
    // Needed from the second case on, as the first leaves a test open. Queued without an open
    // test, the reply would wait for some later question.
    if (window.Shell().TestOpen())
      answers.queueAnswer(ui::No); // the open test is not saved
    window.Action("fileOpen")->trigger();
    // In the AGS case the GEF test of the previous round is open beforehand, so this also shows
    // that a failed open leaves no test behind.
    EXPECT_EQ(window.Shell().TestOpen(), c.opens);
    EXPECT_EQ(window.Preview()->PageCount() > 0, c.opens);
    if (!c.opens) { // the reader says why
      ASSERT_FALSE(answers.shown.empty());
      // The save question comes first in that case, so the last message must be a different one.
      EXPECT_NE(answers.shown.back().text, "Save current file?");
    }
  }
}

TEST_F(SondrelMenus, ClassificationPopupAndTheReplaceQuestion)
{
  TSondrelMainWindow &window = StartWithTest();
  // Classification 99 is in the list but not offered in the menu, hence the count of one less
  // below.
  ASSERT_NE(ListaKlasyfikacji->GetClassificationByNumber(99), nullptr);
  const QStringList texts = Texts(window.ClassificationsMenu());
  EXPECT_FALSE(texts.contains(ListaKlasyfikacji->GetClassificationName(99)));
  EXPECT_EQ(texts.size(), ListaKlasyfikacji->Count() - 1);
  EXPECT_FALSE(texts.contains("Load classification")); // not a classic own file

  TDaneSondowania &test = window.Shell().Test();
  const QString first = texts.at(0);
  const QString second = texts.at(1);
  // A test without a classification is classified without a question.
  Item(window.ClassificationsMenu(), first)->trigger();
  EXPECT_TRUE(answers.shown.empty());
  // The menu gives a name while the test stores a number, so the name is looked up in the list
  // first.
  const int firstNumber = ListaKlasyfikacji->Get(ListaKlasyfikacji->IndeksNazwy(first))->Number();
  EXPECT_EQ(test.MethodID(), firstNumber);
  EXPECT_EQ(window.StatusPanelText(2), "Classification by " + first);

  Item(window.ClassificationsMenu(), second)->trigger(); // replaces: Yes by default
  const int secondNumber = test.MethodID();
  ASSERT_NE(secondNumber, firstNumber);
  // The values as the second classification left them, kept to show that a refused replacement
  // changes nothing.
  std::vector<double> soils;
  for (int i = 0; i < test.Count(); ++i)
    soils.push_back(test.GetValue(30, i));
  const int bars = test.SoilBarList.Count();

  // Back to the first: Yes to the replacement, No to replacing the stored column.
  answers.shown.clear();
  // Replies are used in the order queued: Yes goes to the first question, No to the second.
  answers.queueAnswer(ui::Yes);
  answers.queueAnswer(ui::No);
  Item(window.ClassificationsMenu(), first)->trigger();
  // Must stop here on failure, since the next line reads the second message.
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_TRUE(answers.shown[1].text.startsWith("You have already created classification \"" + first + "\""));
  EXPECT_EQ(test.MethodID(), secondNumber);
  EXPECT_EQ(test.SoilBarList.Count(), bars);
  for (int i = 0; i < test.Count(); ++i) {
    const double soil = test.GetValue(30, i);
    // NaN never equals itself, so two NaNs have to be accepted explicitly as unchanged.
    ASSERT_TRUE(std::isnan(soil) ? std::isnan(soils[std::size_t(i)]) : soil == soils[std::size_t(i)]) << i;
  }

  // A classic own file lists its stored columns to load.
  test.FileFormat = ffCPD;
  // FileFormat was set directly on the test, so the menu has to be rebuilt to take it into
  // account.
  window.BuildClassificationMenu();
  QAction *load = Item(window.ClassificationsMenu(), "Load classification");
  ASSERT_NE(load, nullptr);
  ASSERT_NE(load->menu(), nullptr);
  EXPECT_EQ(Texts(load->menu()), QStringList({first, second}));
  Item(load->menu(), first)->trigger();
  EXPECT_EQ(test.MethodID(), firstNumber);
}

TEST_F(SondrelMenus, AboutShowsTheVersionAndAMissingManualSaysSo)
{
  TSondrelMainWindow &window = Start();
  QString version;
  QString manualText;
  // One closer serves all the windows of this test. It copies the label texts before the window is
  // closed; a window without such a label leaves the strings as they were.
  ModalCloser closer([&](QWidget *modal) {
    if (const auto *label = modal->findChild<QLabel *>("VerLab"))
      version = label->text();
    if (const auto *label = modal->findChild<QLabel *>("MessageLabel"))
      manualText = label->text();
  });
  window.Action("acAbout")->trigger();
  EXPECT_EQ(version, "Ver. 6.20");

  const QString manualFolder = ProgramFolder() + "Manual/";
  const QString polish = manualFolder + "PENTARA_MANUAL_PL.PDF";
  // A precondition: the check for the missing manual means nothing if this file lies beside the
  // program.
  ASSERT_FALSE(QFileInfo::exists(polish));
  window.Action("aboutManualPolish")->trigger();
  EXPECT_TRUE(manualText.startsWith("Can't find manual file.\n")) << manualText.toStdString();
  EXPECT_TRUE(opened.isEmpty());

  // A manual beside the program opens with the desktop's viewer.
  const bool madeFolder = QDir().mkpath(manualFolder);
  const QString english = manualFolder + "PENTARA_MANUAL_EN.PDF";
  // An English manual that is already there is neither overwritten nor removed afterwards.
  const bool made = !QFileInfo::exists(english);
  if (made) {
    QFile file(english);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
  }
  // Cleared so that the check below concerns the English manual alone.
  closer.shown.clear();
  window.Action("aboutManualEnglish")->trigger();
  EXPECT_EQ(opened, QStringList({english}));
  EXPECT_TRUE(closer.shown.isEmpty());
  if (made)
    QFile::remove(english);
  if (madeFolder)
    QDir().rmdir(manualFolder);
}

// Tries a restart three times: cancelled at the save question, blocked by a running link test,
// then carried out without saving.
TEST_F(SondrelMenus, RestartSavesNothingOfTheEndAndStopsWhenCancelled)
{
  TSondrelMainWindow &window = StartWithTest();
  // Holds content the program would not write itself. Finding it byte for byte at the end, with no
  // Pentara7.cfg beside it, shows that the restart wrote no settings.
  const QString ini = GetConfigDirectory() + "sondrel.ini";
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Hand]\r\nEdited=1\r\n");
  }
  answers.queueAnswer(ui::Cancel);
  window.Action("RestartApplication")->trigger();
  EXPECT_TRUE(window.Shell().TestOpen());
  EXPECT_TRUE(started.isEmpty());
  EXPECT_EQ(quits, 0);

  window.Shell().LinkTestRunning = true;
  answers.shown.clear();
  window.Action("RestartApplication")->trigger();
  // A single message means the refusal comes before any question about saving.
  EXPECT_EQ(answers.shown.size(), 1u);
  EXPECT_TRUE(Shown("Complete the test with Strakon to close Pentara."));
  EXPECT_TRUE(window.Shell().TestOpen());
  EXPECT_TRUE(started.isEmpty());
  // Reset so that the third attempt can get through.
  window.Shell().LinkTestRunning = false;

  answers.queueAnswer(ui::No);
  window.Action("RestartApplication")->trigger();
  EXPECT_FALSE(window.Shell().TestOpen());
  // The program started is the running executable itself.
  EXPECT_EQ(started, QStringList({QCoreApplication::applicationFilePath()}));
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(window.Preview()->PageCount(), 0);
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[Hand]\r\nEdited=1\r\n"));
  EXPECT_FALSE(QFileInfo::exists(GetConfigDirectory() + "Pentara7.cfg"));
}

TEST_F(SondrelMenus, ProgressWindowFollowsTheItemAndKeepsItsLabelCentred)
{
  Start();
  // Replaces the fixture's scripted replies with the real message boxes until the end of the test.
  // The scope is given a raw pointer, so boxes is declared first and destroyed last.
  const auto boxes = MakeMessageBoxInteraction();
  ui::ScopedInteraction scopedBoxes(boxes.get());
  ui::ShowProgressMessage(QStringLiteral("Batch printing"));
  TKomunikatForm *window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Label1->text(), "Batch printing \n\r Processing: ");
  int previousWidth = 0;
  // Short, long, short: the window has to grow and then shrink again, not just keep its largest
  // width.
  for (const char *item : {"a.gef", "a much longer file name than the one before.gef", "b.gef"}) {
    ui::UpdateProgressMessage(QString::fromLatin1(item));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Batch printing \n\r Processing: ") + item);
    // The widths build on each other: a label 200 wide gives a group box of 260 and a window of
    // 300.
    EXPECT_EQ(window->GroupBox1->width(), window->Label1->width() + 60);
    EXPECT_EQ(window->width(), window->GroupBox1->width() + 40);
    // Compares the centres of label and box. Halving whole pixels loses fractions, so a difference
    // of one is allowed.
    EXPECT_LE(std::abs(window->Label1->x() + window->Label1->width() / 2 - window->GroupBox1->width() / 2),
              1);
    EXPECT_NE(window->width(), previousWidth) << item;
    previousWidth = window->width();
  }
  ui::CloseProgressMessage();
  // The window is gone from here on, so the pointer held above must not be used any more.
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(SondrelMenus, RunTimeMenusFollowTheirLists)
{
  TSondrelMainWindow &window = Start();

  // Suite programs: the running one hidden, a missing one named.
  EXPECT_EQ(Texts(window.RunModuleMenu()), QStringList({"Vistrel", "Brevand", "Kartolo", "Seismic"}));
  // A program the build has not made yet (the suite's programs arrive one by one).
  const TRunModule *missing = nullptr;
  // Kept in a variable because missing points into it and is used after the loop. Of several
  // missing programs the last one is taken; if there is none, the check is skipped.
  const TRunModules modules = ProgramRunModules(QCoreApplication::applicationFilePath());
  for (const TRunModule &module : modules)
    if (module.Index != 1 && module.Index != 5 && !QFileInfo::exists(RunModulePath(ProgramFolder(), module)))
      missing = &module;
  if (missing) {
    Item(window.RunModuleMenu(), missing->DisplayName)->trigger();
    EXPECT_TRUE(Shown(ModuleNotFoundText(*missing)));
    EXPECT_TRUE(started.isEmpty());
  }

  // Languages: the list reversed, then the two fixed items; the stored one is checked.
  GlobalLanguageFiles->clear();
  for (const char *name : {"first", "second", "third"}) {
    auto file = std::make_unique<TCPTLanguageFile>();
    // These files are never written, so choosing one of the languages below fails to load.
    file->FName = dir.filePath(QString::fromLatin1(name) + ".cptlng");
    file->LangName = QString::fromLatin1(name);
    GlobalLanguageFiles->push_back(std::move(file));
  }
  window.BuildLanguageMenu();
  EXPECT_EQ(Texts(window.LanguageMenu()),
            QStringList({"third", "second", "first", "Default", "Edit language"}));
  // A file that cannot be read leaves the previous language, its item unchecked.
  QAction *second = Item(window.LanguageMenu(), "second");
  second->trigger();
  EXPECT_FALSE(second->isChecked());
  EXPECT_TRUE(GlobalCFG->SelectedLanguageFile.isEmpty());

  // Paper: an item sets the paper and checks itself; orientation likewise.
  Item(window.PageSizeMenu(), "A3 297 x 420 mm")->trigger();
  // The checks look items up again rather than keep a pointer, which would dangle if the trigger
  // rebuilt the menu.
  EXPECT_EQ(GlobalCFG->PageSettings.PaperID, 8);
  EXPECT_TRUE(Item(window.PageSizeMenu(), "A3 297 x 420 mm")->isChecked());
  EXPECT_FALSE(Item(window.PageSizeMenu(), "A4 210 x 297 mm")->isChecked());
  Item(window.PageSizeMenu(), "Landscape")->trigger();
  EXPECT_EQ(GlobalCFG->PageSettings.Orientation, poLandscape);
  EXPECT_TRUE(Item(window.PageSizeMenu(), "Landscape")->isChecked());
  EXPECT_FALSE(Item(window.PageSizeMenu(), "Portrait")->isChecked());

  // Header tables: the stored one checked; another one selected.
  const QStringList tables = Texts(window.TableListMenu());
  // Makes sure that index 2 used below exists.
  ASSERT_GE(tables.size(), 5);
  Item(window.TableListMenu(), tables.at(2))->trigger();
  EXPECT_EQ(GlobalCFG->SelectedTableID, Item(window.TableListMenu(), tables.at(2))->data().toInt());
  // After a rebuild the check mark can come only from the stored selection, not from the click.
  window.BuildTableListMenu();
  EXPECT_TRUE(Item(window.TableListMenu(), tables.at(2))->isChecked());
}

TEST_F(SondrelMenus, SaveAsTemplateChecksTheDescriptionAndListsTheTemplate)
{
  TSondrelMainWindow &window = StartWithTest();
  QStringList dialogs;
  // Accepts the proposed name. Folder and name are simply joined, so Folder has to end with a
  // separator.
  window.FileChooser = [&](const TFileRequest &request) -> TFileChoice {
    dialogs << request.DialogName;
    return {request.Folder + request.Proposed, 0};
  };
  const int before = int(window.TemplateMenu()->actions().size());

  // No text is queued, which counts as cancelling the input. Cancelling and entering blanks give
  // different messages, and neither gets as far as the file dialog.
  window.Action("graphSaveTemplate")->trigger(); // input cancelled
  EXPECT_TRUE(Shown("To save template description must be provided."));
  answers.queueText(QStringLiteral("   "));
  window.Action("graphSaveTemplate")->trigger();
  EXPECT_TRUE(Shown("Template description cannot be empty."));
  EXPECT_TRUE(dialogs.isEmpty());

  answers.queueText(QStringLiteral("Wide log"));
  window.Action("graphSaveTemplate")->trigger();
  EXPECT_EQ(dialogs, QStringList({"SaveTemplateDlg"}));
  // The description becomes the file name: "Wide log" is saved as "Wide log.xtem".
  EXPECT_TRUE(QFileInfo::exists(TemplateFolderPath() + "Wide log.xtem"));
  EXPECT_EQ(int(window.TemplateMenu()->actions().size()), before + 1);
  QAction *item = Item(window.TemplateMenu(), "Wide log");
  ASSERT_NE(item, nullptr);
  answers.shown.clear();
  item->trigger();
  // Applying the saved template must succeed without a message or a question.
  EXPECT_TRUE(answers.shown.empty());
}

} // namespace
