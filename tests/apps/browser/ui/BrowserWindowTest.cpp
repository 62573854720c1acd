/*
 * Drives the browser's main window through its widgets and public methods and checks what follows
 * in the widgets, the shared state and the files on disk. A typical test puts files in its own
 * folder, opens the window, scans, selects a tile by file name and then acts on it. The files have
 * to be in place before the scan, and the scan ends only while events are processed. Answers to
 * dialogs and questions are arranged before the call that raises them, because that call doesn't
 * return until they are answered.
 */
#include "BrowserDialogs.h"
#include "BrowserFiles.h"
#include "BrowserRun.h"
#include "BrowserUiFixture.h"
#include "CadApi.h"
#include "CadFrame.h"
#include "CPTHeaderFrame.h"
#include "CadView.h"
#include "CadWindow.h"
#include "ConfigFolder.h"
#include "DaneSondowaniaInOut.h"
#include "IniFile.h"
#include "LcApi.h"
#include "MapFrame.h"
#include "MapSymbols.h"
#include "ModalAnswer.h"
#include "TestFileLoader.h"

#include <QAbstractFileIconProvider>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include "TestData.h"

namespace
{

// The helpers that use ASSERT end only themselves on a failure, so a test goes on after a failed
// openTwoTests and reports further errors from there.
class BrowserWindowTest : public BrowserUiFixture
{
protected:
  // A folder with the GEF test and the BRO test, scanned.
  void openTwoTests()
  {
    ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
    ASSERT_TRUE(copyReal("bro/example.xml", tests() + "bro.xml"));
    open();
    ASSERT_TRUE(scan(tests()));
    ASSERT_EQ(window->Scan().Tiles().size(), 2u);
  }
  // Finds a tile by its file name, so that no test relies on the order of the tiles. The result is
  // -1 without a match, which SelectTile takes as "nothing selected"; tests that use it as an
  // index check it first. An index is good only until the tiles change.
  int tileOf(const QString &name) const
  {
    const auto &tiles = window->Scan().Tiles();
    for (int i = 0; i < int(tiles.size()); ++i)
      if (QFileInfo(tiles[std::size_t(i)].Test->Test->FileName).fileName() == name)
        return i;
    return -1;
  }
  static void writeBytes(const QString &path, const QByteArray &bytes)
  {
    // f closes on return, so the bytes are complete before the window reads the file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Answers the next folder dialog with the folder.
  static void answerFolder(const QString &folder)
  {
    // Call this before the action that opens the dialog. The folder is captured by value because
    // the lambda runs after this function has returned. A dialog without an edFolder field is
    // accepted as it stands.
    WhenModal([folder](QDialog *dialog) {
      if (auto *edit = dialog->findChild<QLineEdit *>("edFolder"))
        edit->setText(folder);
      dialog->accept();
    });
  }
};

TEST_F(BrowserWindowTest, AScanShowsATilePerTestAndTheChosenTestsHeader)
{
  openTwoTests();
  EXPECT_EQ(window->Tiles->rowCount(), 2);
  EXPECT_EQ(window->windowTitle(), "Vistrel");
  // Tiles of the default 150 x 180 size, 8 pixels apart, with three text lines of room below.
  const int h = window->lvCharts->fontMetrics().boundingRect("Ty").height();
  // The row height follows the font, so it is worked out here: with a text height of 15 the cell
  // is 158 by 225.
  EXPECT_EQ(window->lvCharts->gridSize(), QSize(158, 3 * h + 180));
  const int gef = tileOf("cpt.gef");
  ASSERT_GE(gef, 0);
  window->SelectTile(gef);
  EXPECT_EQ(window->lbHeaderCaption->text(), "Header of cpt.gef");
  EXPECT_EQ(window->bStatus->panelText(0), "cpt.gef");
  EXPECT_FALSE(window->bStatus->panelText(1).isEmpty());
  EXPECT_TRUE(window->btnOpen->isEnabled());
  EXPECT_TRUE(window->btnSave->isEnabled());
  EXPECT_FALSE(window->pHeader->isHidden());
  // Clearing the selection must undo what selecting did: the status text goes, the buttons are off
  // and the header panel is hidden.
  window->SelectTile(-1);
  EXPECT_TRUE(window->bStatus->panelText(0).isEmpty());
  EXPECT_FALSE(window->btnCopyFile->isEnabled());
  EXPECT_TRUE(window->pHeader->isHidden());
}

// The tree skips the icon and type lookups of files, which it never shows; its folders look as the
// folder model has them by default.
TEST_F(BrowserWindowTest, TheTreeListsTheChosenFoldersSubfoldersWithTheirOwnIconsAndTypes)
{
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  ASSERT_TRUE(QDir(tests()).mkdir("hole1"));
  ASSERT_TRUE(QDir(tests()).mkdir("hole2"));
  open();
  ASSERT_TRUE(scan(tests()));
  QFileSystemModel &model = *window->folderModel;
  const QModelIndex folder = model.index(QDir::cleanPath(tests()));
  ASSERT_TRUE(folder.isValid());
  // Expanding the folder makes the model list it. QFileSystemModel gathers entries in the
  // background, so the rows appear only as events are processed.
  window->treeFolder->expand(window->treeFolder->currentIndex());
  QDeadlineTimer deadline(30000);
  // The deadline keeps a listing that never arrives from hanging the run; the row count asserted
  // after the loop then fails.
  while (model.rowCount(folder) < 2 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(model.rowCount(folder), 2);
  // A provider with default settings is the reference for what each folder should look like.
  const QAbstractFileIconProvider plain;
  for (int row = 0; row < 2; ++row) {
    const QModelIndex sub = model.index(row, 0, folder);
    const QFileInfo info = model.fileInfo(sub);
    EXPECT_TRUE(info.isDir()) << info.fileName().toStdString();
    EXPECT_EQ(model.type(sub), plain.type(info));
    const QIcon icon = model.fileIcon(sub);
    // QIcon has no comparison, so being null and the theme name stand in for it.
    EXPECT_EQ(icon.isNull(), plain.icon(info).isNull());
    EXPECT_EQ(icon.name(), plain.icon(info).name());
  }
}

// The folders tree lists folders only: a file that turns up in a listed folder, or one whose
// name reached the folder model, is never a row of it.
TEST_F(BrowserWindowTest, TheFoldersTreeNeverListsAFile)
{
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  ASSERT_TRUE(QDir(tests()).mkdir("hole1"));
  open();
  ASSERT_TRUE(scan(tests()));
  // The rows are read from the view's own model, since that is what the user sees; folderModel is
  // used below only to ask for paths.
  QAbstractItemModel &tree = *window->treeFolder->model();
  // Rows come and go while the folder is listed: the index is kept as the model moves it.
  const QPersistentModelIndex folder = window->treeFolder->currentIndex();
  ASSERT_TRUE(folder.isValid());
  ASSERT_EQ(QDir::cleanPath(folder.data(QFileSystemModel::FilePathRole).toString()), QDir::cleanPath(tests()));
  window->treeFolder->expand(folder);
  QDeadlineTimer deadline(30000);
  while (tree.rowCount(folder) < 1 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // This file appears after the folder was listed, while cpt.gef was there before: both ways of
  // turning up are covered.
  QFile log(tests() + "n1123.log");
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write("x");
  log.close();
  // Asked for by its path, as anything naming a file may.
  window->folderModel->index(tests() + "n1123.log");
  // QFileSystemModel may make an entry for a path it is asked about, so such a lookup could bring
  // a file in as a row.
  window->folderModel->index(tests() + "cpt.gef");
  QCoreApplication::processEvents();
  // Without at least the row of hole1 the loop would check nothing and pass.
  ASSERT_GE(tree.rowCount(folder), 1);
  for (int row = 0; row < tree.rowCount(folder); ++row) {
    const QString path = tree.index(row, 0, folder).data(QFileSystemModel::FilePathRole).toString();
    EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
  }
}

TEST_F(BrowserWindowTest, SavingAGefTestAddsItsXcpdTileAndAnsweredNoLeavesTheTargetAlone)
{
  openTwoTests();
  window->SelectTile(tileOf("cpt.gef"));
  // With auto refresh up, the new tile has to come from the save itself, as no scan is started
  // here.
  ASSERT_FALSE(window->btnAutoRefresh->isChecked());
  window->SaveSelected();
  const QString target = tests() + "cpt.xcpd";
  ASSERT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(window->Scan().Tiles().size(), 3u);
  EXPECT_GE(tileOf("cpt.gef"), 0) << "the GEF tile stays";
  EXPECT_GE(tileOf("cpt.xcpd"), 0);
  // The saved file is one the readers take, with every depth of the GEF.
  TDaneSondowania gef, saved;
  QString folder;
  ASSERT_TRUE(LoadTestFile(gef, ffNone, tests() + "cpt.gef", false, folder, TLoadVariant::Browser));
  ASSERT_TRUE(LoadTestFile(saved, ffNone, target, false, folder, TLoadVariant::Browser));
  EXPECT_EQ(saved.Count(), gef.Count());

  const QByteArray before = bytesOf(target);
  // Looked up again, because the tile added by the first save may have moved this one.
  window->SelectTile(tileOf("cpt.gef"));
  // Queued first: SaveSelected asks while it runs and needs the answer at that moment.
  user.queueAnswer(ui::No);
  window->SaveSelected();
  EXPECT_EQ(bytesOf(target), before);
  EXPECT_EQ(window->lbHeaderCaption->text(), "Save canceled ...");
  EXPECT_TRUE(
      shownTexts().contains("File " + QDir::toNativeSeparators(target) + " already exists. Overwrite?"));
  // The refused save must not add a second tile for the same target: two tests and one saved file
  // make 3.
  EXPECT_EQ(window->Scan().Tiles().size(), 3u);
}

TEST_F(BrowserWindowTest, AnOwnTestSavedWithAutoRefreshDownIsReadAgainInItsOwnTile)
{
  openTwoTests();
  window->SelectTile(tileOf("cpt.gef"));
  window->SaveSelected();
  // The scan reads the saved file from disk like the other tests, so what is saved next is a test
  // in the browser's own format.
  ASSERT_TRUE(scan(tests()));
  const int own = tileOf("cpt.xcpd");
  ASSERT_GE(own, 0);
  window->btnAutoRefresh->setChecked(true);
  EXPECT_FALSE(window->btnRefresh->isEnabled());
  window->SelectTile(own);
  // Two levels are watched: listed is the entry the tile holds and must stay the same, while the
  // Test inside it must be replaced.
  const TBrowserTestPtr listed = window->Scan().Tiles()[std::size_t(own)].Test;
  // This copy of the pointer keeps the old data alive, so the newly read object can't get the same
  // address and pass for the old one.
  const auto before = listed->Test;
  window->SaveSelected();
  EXPECT_EQ(window->Scan().Tiles().size(), 3u);
  EXPECT_NE(listed->Test, before) << "read again from its file";
  EXPECT_EQ(window->Scan().Tiles()[std::size_t(own)].Test, listed);
  EXPECT_FALSE(listed->Test->ReadingError);
}

TEST_F(BrowserWindowTest, ShowOnMapZoomsAroundTheTestAndMarksItsFirstEntity)
{
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  open();
  ASSERT_TRUE(scan(tests()));
  const TBrowserTestPtr test = window->Scan().Tiles().front().Test;
  // Without both coordinates nothing moves.
  test->Test->SetHeaderNative(208, NAN);
  // One missing coordinate is enough to refuse: the page stays on the tiles, index 0.
  window->SelectTile(0);
  window->ShowSelectedOnMap();
  EXPECT_EQ(window->pgTestData->currentIndex(), 0);

  // 208 is the horizontal coordinate and 209 the vertical one, as the centre checked below shows:
  // 100 and 200.
  test->Test->SetHeaderNative(208, 100);
  test->Test->SetHeaderNative(209, 200);
  TCPTFiles &files = window->Scan().CPTFiles;
  // The symbol has to be drawn anew for the new coordinates, and the old entities go first so that
  // EntitiesList holds just the current ones.
  EraseTestEntities(test->EntitiesList, files.hDwg);
  DrawTestSymbol(*test, BrowserState().CADDrawDefinitions, files.hDwg, files.hBlockModel);
  ASSERT_FALSE(test->EntitiesList.empty());
  window->ShowSelectedOnMap();
  EXPECT_EQ(window->pgTestData->currentIndex(), 1);
  double left = 0, bottom = 0, right = 0, top = 0;
  CadWndGetView(window->frameCAD1->hLcWnd, &left, &bottom, &right, &top);
  // The view keeps the window's proportions (to a pixel), so it holds the rectangle around its centre.
  const double pixel = 0.5;
  EXPECT_NEAR((left + right) / 2, 100, pixel);
  EXPECT_NEAR((bottom + top) / 2, 200, pixel);
  // The rectangle reaches 40 units to each side of the test: 100 - 40 = 60 to 140 across and 160
  // to 240 upwards.
  EXPECT_LE(left, 60 + pixel);
  EXPECT_GE(right, 140 - pixel);
  EXPECT_LE(bottom, 160 + pixel);
  EXPECT_GE(top, 240 - pixel);
  // Just one direction has to fit the 80 units closely; the other may show more, depending on the
  // window's shape.
  EXPECT_TRUE(std::abs(right - left - 80) < 2 * pixel || std::abs(top - bottom - 80) < 2 * pixel);
  // EntitiesList holds ids, so the first one is looked up in the drawing before its property can
  // be read.
  const int entity = lcDrwGetEntByID(files.hDwg, test->EntitiesList.front());
  EXPECT_TRUE(lcPropGetBool(entity, 5033));
}

// A file that could not be read: its tooltip and the status bar give the reader's reason, and the
// header panel no longer shows the test selected before.
TEST_F(BrowserWindowTest, AReadErrorTellsItsReasonAndEmptiesTheHeader)
{
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  // A file of no bytes is the simplest one the reader has to reject.
  writeBytes(tests() + "m_empty.xcpd", "");
  open();
  ASSERT_TRUE(scan(tests()));
  // A read error during a scan must not raise a message; it is told only in the places checked
  // below.
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(" | ").toStdString();
  const int gef = tileOf("cpt.gef"), bad = tileOf("m_empty.xcpd");
  ASSERT_GE(gef, 0);
  ASSERT_GE(bad, 0);
  const QString tip = window->Tiles->data(window->Tiles->index(bad), Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.startsWith(QDir::toNativeSeparators(tests() + "m_empty.xcpd"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains("damaged")) << tip.toStdString();
  window->SelectTile(gef);
  // The header has to be filled first, or finding it empty after the bad tile would prove nothing.
  ASSERT_NE(window->frameCPTHeader1->Header(), nullptr);
  EXPECT_TRUE(window->bStatus->panelText(2).isEmpty());
  window->SelectTile(bad);
  EXPECT_EQ(window->bStatus->panelText(0), "m_empty.xcpd");
  EXPECT_TRUE(window->bStatus->panelText(2).contains("m_empty.xcpd")) << window->bStatus->panelText(2).toStdString();
  // The frame must let go of the earlier test's header, not just change the caption above it.
  EXPECT_EQ(window->frameCPTHeader1->Header(), nullptr);
  EXPECT_FALSE(window->lbHeaderCaption->text().contains("cpt.gef")) << window->lbHeaderCaption->text().toStdString();
}

// Symbols of 2 drawing units on a map of tests 60 km apart would be far less than a pixel: they
// are drawn a few pixels large all the same, and the drawing keeps its sizes.
TEST_F(BrowserWindowTest, TestsKilometresApartStayInSightOnTheZoomedOutMap)
{
  open();
  window->resize(1000, 800);
  // The window is sized, shown and switched to the map before the zoom, so that ZoomAll works with
  // the view's real size.
  window->show();
  window->pgTestData->setCurrentIndex(1);
  TCPTFiles &files = window->Scan().CPTFiles;
  // The four tests stand on the corners of a square and are added straight to the file list, with
  // no scan.
  for (const auto &[x, y] : {std::pair{0.0, 0.0}, {60000.0, 0.0}, {0.0, 60000.0}, {60000.0, 60000.0}}) {
    auto test = wrap(makeTest());
    place(*test->Test, x, y);
    test->Test->SetHeaderText(100, "T");
    files.Add(test);
  }
  window->frameCAD1->ZoomAll();
  auto *view = window->frameCAD1->pCAD->findChild<cad::CadView *>();
  ASSERT_NE(view, nullptr);
  // 60000 units across a window about 1000 pixels wide make at least some 60 units a pixel, so a
  // symbol of 2 units at its true size would cover about a thirtieth of a pixel.
  ASSERT_GT(view->pixelSize(), 10.0) << "tens of metres a pixel";
  const QImage image = view->viewport()->grab().toImage();
  // Counts clearly red pixels in a square of 13 by 13 around a point, 169 at most.
  const auto redAround = [&](QPointF at) {
    int red = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx) {
        // The grabbed image is in device pixels, so the offsets are scaled by its ratio.
        const QPoint p = at.toPoint() + QPoint(dx, dy) * image.devicePixelRatio();
        // The tests lie at the edge of the zoomed area, so part of the square may fall outside the
        // image.
        if (!image.rect().contains(p))
          continue;
        const QColor c = image.pixelColor(p);
        red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
      }
    return red;
  };
  // Nine red pixels are as many as a block of 3 by 3, enough to be seen.
  for (const TBrowserTestPtr &test : files.Items())
    EXPECT_GE(redAround(view->mapFromScene(QPointF(test->Test->HeaderNative(208), test->Test->HeaderNative(209)))), 9)
        << test->Test->HeaderNative(208) << ", " << test->Test->HeaderNative(209);
  // The enlargement is for display only: the stored sizes must still be the 2 units they were.
  EXPECT_DOUBLE_EQ(BrowserState().CADDrawDefinitions.FSymbolSize, 2.0);
  EXPECT_DOUBLE_EQ(BrowserState().CADDrawDefinitions.FTextHeight, 2.0);
}

// A right click soon after a click on the same tile makes a double click of the right button:
// only the left button's double click opens the test.
// The window comes up on its tiles; the map's menus and tool bars are made when its page is first
// shown, and are all there and shown from that moment on.
TEST_F(BrowserWindowTest, TheMapsMenusAndToolBarsComeWithItsPage)
{
  open();
  window->resize(1000, 800);
  window->show();
  ASSERT_EQ(window->pgTestData->currentIndex(), 0);
  EXPECT_TRUE(window->MainMenu1->isVisible());
  EXPECT_FALSE(window->frameCAD1->MainMenu->isVisible()) << "the map's menu comes with its page";
  EXPECT_TRUE(window->frameCAD1->findChildren<QToolBar *>().isEmpty());
  EXPECT_TRUE(window->frameCAD1->MainMenu->actions().isEmpty());
  // What the map keeps hidden is hidden before its menus are made.
  EXPECT_FALSE(window->frameCAD1->action("viewProperties")->isVisible());

  // This switch is what makes the map's menus and bars, and the two menu bars change places with
  // it.
  window->pgTestData->setCurrentIndex(1);
  EXPECT_TRUE(window->frameCAD1->MainMenu->isVisible());
  EXPECT_FALSE(window->MainMenu1->isVisible());
  QStringList menus;
  for (const QAction *menu : window->frameCAD1->MainMenu->actions())
    menus << menu->text();
  EXPECT_EQ(menus, QStringList({"File", "Edit", "View", "Format", "Graphics", "Modify", "Tools"}));
  // The bars are found by object name, so renaming one in the frame breaks this check.
  for (const char *name : {"tbFile", "tbEdit", "tbTools", "tbView", "tbFormat", "tbDraw", "tbModify", "tbOSnap"}) {
    const QToolBar *bar = window->frameCAD1->findChild<QToolBar *>(name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_TRUE(bar->isVisible()) << name;
    EXPECT_FALSE(bar->actions().isEmpty()) << name;
  }
  // Leaving the page and coming back must not make a second set: still 8 bars and 7 menus.
  window->pgTestData->setCurrentIndex(0);
  window->pgTestData->setCurrentIndex(1);
  EXPECT_EQ(window->frameCAD1->findChildren<QToolBar *>().size(), 8) << "made once";
  EXPECT_EQ(window->frameCAD1->MainMenu->actions().size(), 7);
}

TEST_F(BrowserWindowTest, OnlyALeftDoubleClickOpensATile)
{
  openTwoTests();
  window->resize(900, 700);
  window->show();
  // The tiles need their final places before visualRect gives points that the clicks can hit.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QWidget *tiles = window->lvCharts->viewport();
  const QPoint first = window->lvCharts->visualRect(window->Tiles->index(0)).center();
  const QPoint second = window->lvCharts->visualRect(window->Tiles->index(1)).center();
  QSignalSpy opened(window->lvCharts, &QListView::doubleClicked);
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    window->SelectTile(0);
    // A left click on the second tile, then at once a double click there with the other button:
    // the sequence that must not open it.
    QTest::mouseClick(tiles, Qt::LeftButton, {}, second);
    QTest::mouseDClick(tiles, button, {}, second);
    EXPECT_EQ(opened.count(), 0) << "button " << int(button);
    QTest::mouseClick(tiles, Qt::LeftButton, {}, first);
  }
  // The left button has to give exactly one signal, which also shows that the spy works and that
  // the zeros above mean something.
  QTest::mouseDClick(tiles, Qt::LeftButton, {}, first);
  EXPECT_EQ(opened.count(), 1);
}

TEST_F(BrowserWindowTest, TheTileMenuIsRefusedForAReadErrorOnlyWhenErrorsAreOff)
{
  open();
  // The error flag is set by hand, so the rule is checked without a damaged file or a scan.
  auto broken = wrap(std::make_shared<TDaneSondowania>());
  broken->Test->ReadingError = true;
  BrowserState().AllowErrorMenu = true;
  EXPECT_TRUE(window->OffersFileMenu(broken));
  BrowserState().AllowErrorMenu = false;
  EXPECT_FALSE(window->OffersFileMenu(broken));
  EXPECT_TRUE(window->OffersFileMenu(wrap(makeTest())));
  // No test at all gets no menu, whatever the error setting.
  EXPECT_FALSE(window->OffersFileMenu(nullptr));
}

TEST_F(BrowserWindowTest, MissingFoldersAreNamedAndACopyTakesItsAssociatedFiles)
{
  openTwoTests();
  const QString before = window->CurrentFolder();
  // This folder is never created, so accepting the dialog has to end in the message and leave the
  // current folder as it was.
  answerFolder(root.filePath("nowhere"));
  window->OpenDirectoryClick();
  // value() gives an empty string when there is no such message, so a missing one fails the check
  // instead of stopping the run. The messages pile up through the test, hence 0, 1 and 2.
  EXPECT_EQ(shownTexts().value(0), "Specified directory don't exists.");
  EXPECT_EQ(window->CurrentFolder(), before);

  window->SelectTile(tileOf("cpt.gef"));
  answerFolder(root.filePath("nowhere"));
  window->CopySelectedTo();
  EXPECT_EQ(shownTexts().value(1), "Specified directory don't exists");

  // A GEF association: the file of the test's name with that extension goes along.
  BrowserState().Associations[2] = {{"*.abc", "notes"}};
  writeBytes(tests() + "cpt.abc", "n");
  const QString target = root.filePath("target");
  ASSERT_TRUE(QDir().mkpath(target));
  answerFolder(target);
  window->CopySelectedTo();
  EXPECT_EQ(shownTexts().value(2),
            "File " + QDir::toNativeSeparators(tests() + "cpt.gef") + " has been copied");
  EXPECT_EQ(bytesOf(target + "/cpt.gef"), bytesOf(tests() + "cpt.gef"));
  EXPECT_EQ(bytesOf(target + "/cpt.abc"), "n");
  // Only the successful copy is expected here; the target is remembered for the next one.
  EXPECT_EQ(BrowserState().LastCopyDir, target);
  // Without "File operations with associated files" the test goes alone.
  BrowserState().AssociatedFiles = false;
  const QString alone = root.filePath("alone");
  ASSERT_TRUE(QDir().mkpath(alone));
  // CopyFile takes the folder directly, so no dialog has to be answered.
  ASSERT_TRUE(window->CopyFile(*window->SelectedTest(), alone));
  EXPECT_TRUE(QFileInfo::exists(alone + "/cpt.gef"));
  EXPECT_FALSE(QFileInfo::exists(alone + "/cpt.abc"));
}

// The message says what happened to each file: a refused overwrite copied nothing.
TEST_F(BrowserWindowTest, CopyToTellsWhatWasCopiedAndWhatWasKept)
{
  openTwoTests();
  window->SelectTile(tileOf("cpt.gef"));
  BrowserState().Associations[2] = {{"*.abc", "notes"}};
  writeBytes(tests() + "cpt.abc", "n");
  const QString target = root.filePath("target");
  ASSERT_TRUE(QDir().mkpath(target));
  // Both targets exist beforehand, so each copy asks twice, first about cpt.gef and then about
  // cpt.abc.
  for (const char *name : {"/cpt.gef", "/cpt.abc"})
    writeBytes(target + name, "old");
  const struct {
    // The answers are used up in the order of the questions.
    std::vector<ui::Button> answers;
    const char *copied; // the names the message gives as copied, empty for none
    const char *kept;
    QByteArray gef, abc; // the targets afterwards
  } cases[] = {
      {{ui::No, ui::No}, "", "cpt.gef, cpt.abc", "old", "old"},
      {{ui::No, ui::Yes}, "cpt.abc", "cpt.gef", "old", "n"},
  };
  // The targets are written once, before the loop. The second case starts from "old" only because
  // the first refuses both files, so a case that overwrites must come last or write them again.
  for (const auto &c : cases) {
    // Cleared so that the last text read below belongs to this case.
    user.shown.clear();
    for (ui::Button answer : c.answers)
      user.queueAnswer(answer);
    window->CopyFile(*window->SelectedTest(), target);
    ASSERT_FALSE(shownTexts().isEmpty());
    const QString said = shownTexts().back();
    EXPECT_FALSE(said.contains("has been copied")) << said.toStdString();
    EXPECT_TRUE(said.contains(QString("were kept: ") + c.kept)) << said.toStdString();
    // "Copied to" may appear only when something was copied: not after No and No, but after No and
    // Yes, which replaces cpt.abc with "n" and keeps cpt.gef.
    EXPECT_EQ(said.contains("Copied to"), *c.copied != 0) << said.toStdString();
    if (*c.copied)
      EXPECT_TRUE(said.contains(QString(": ") + c.copied)) << said.toStdString();
    EXPECT_EQ(bytesOf(target + "/cpt.gef"), c.gef);
    EXPECT_EQ(bytesOf(target + "/cpt.abc"), c.abc);
  }
}

TEST_F(BrowserWindowTest, TheSettingsMessageRescansWithReloadingAndAnswersTheWindow)
{
  openTwoTests();
  const int scans = window->Scan().ScanNumber();
  // Holding the old entry keeps its address in use, so the comparison at the end can't be fooled
  // by a new object in the same place.
  const auto first = window->Scan().Tests().front();
  // With 0 the call only answers, the same value both times, and must not start a scan.
  EXPECT_EQ(window->SettingsChanged(0), window->SettingsChanged(0));
  EXPECT_EQ(window->Scan().ScanNumber(), scans);
  // Still true from the scan in openTwoTests; without this reset waitForScan would return at once.
  finished = false;
  window->SettingsChanged(1);
  ASSERT_TRUE(waitForScan());
  EXPECT_EQ(window->Scan().ScanNumber(), scans + 1);
  ASSERT_EQ(window->Scan().Tests().size(), 2u);
  EXPECT_NE(window->Scan().Tests().front(), first) << "the files were read again";
}

TEST_F(BrowserWindowTest, EnablingTheFilterEnablesItsRangesAndRedrawsTheTiles)
{
  openTwoTests();
  EXPECT_FALSE(window->gbFilter->isEnabled());
  // Both tests lack a coordinate or lie outside: with an empty range only tests with X, Y and Z stay.
  window->cbEnableFilters->click();
  EXPECT_TRUE(window->gbFilter->isEnabled());
  EXPECT_TRUE(window->edXFrom->isEnabled());
  // The expected number comes from the filter function itself, as it depends on which coordinates
  // the sample files carry.
  int shown = 0;
  for (const auto &test : window->Scan().Tests())
    shown += CheckInFilterRange(BrowserState().CoordinateFilter, test->Test.get()) ? 1 : 0;
  EXPECT_EQ(window->Tiles->rowCount(), shown);
  // A lower limit of 1e12 is beyond any real coordinate, so no tile is left.
  window->edXFrom->setText("1e12");
  window->btnApplyFilter->click();
  EXPECT_EQ(window->Tiles->rowCount(), 0);
  EXPECT_TRUE(std::isnan(BrowserState().CoordinateFilter.X.Max)) << "an empty edit sets no limit";
  // Turning the filter off brings both tiles back without a new scan.
  window->cbEnableFilters->click();
  EXPECT_FALSE(window->edXFrom->isEnabled());
  EXPECT_EQ(window->Tiles->rowCount(), 2);
}

TEST_F(BrowserWindowTest, ClosingStoresTheShownFolderAndDefaultDropsTheLanguage)
{
  openTwoTests();
  cfg.SelectedLanguageFile = "/somewhere/polski.cptlng";
  // -1 stands for the default language, which is kept as an empty file name.
  window->ChooseLanguage(-1);
  EXPECT_TRUE(cfg.SelectedLanguageFile.isEmpty());
  EXPECT_FALSE(bytesOf(SettingsFilePath()).contains("polski")) << "the settings file keeps no language";
  // Closing is what writes the last folder, so the ini file is read only after it.
  window->close();
  const IniFile ini(BrowserIniPath(data()));
  EXPECT_EQ(QDir::cleanPath(ini.readString(QStringLiteral("General"), QStringLiteral("LastDir"))),
            QDir::cleanPath(tests()));
  // The next start shows that folder again.
  window.reset();
  // Without the reset above, the new window would be built while the old one still existed, as the
  // assignment in open drops the old one last.
  open();
  EXPECT_EQ(window->CurrentFolder(), QDir::cleanPath(tests()));
  // No folder is set here: opening the window starts the scan of the remembered folder, and the
  // test only waits for it.
  ASSERT_TRUE(waitForScan());
  EXPECT_EQ(window->Scan().Tiles().size(), 2u);
}

TEST_F(BrowserWindowTest, TheFileWorksOpenTheirDialogsAndZonesBelongToTheClassicFileOnly)
{
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  ASSERT_TRUE(QFile::copy(testData(u"/cpd/v5.cpd"), tests() + "v5.cpd"));
  open();
  ASSERT_TRUE(scan(tests()));
  ASSERT_EQ(window->Scan().Tiles().size(), 2u);
  // Runs an action and returns the title of the dialog it opens, which is closed by rejecting it,
  // so nothing is carried out. Without a dialog the title stays empty and the comparison fails.
  const auto titleOf = [](const std::function<void()> &run) {
    QString title;
    // title can be captured by reference because run comes back only after the dialog has been
    // closed.
    WhenModal([&title](QDialog *dialog) {
      title = dialog->windowTitle();
      dialog->reject();
    });
    run();
    return title;
  };
  EXPECT_EQ(titleOf([&] { window->acJoinFiles->trigger(); }), "Join files");
  EXPECT_EQ(titleOf([&] { window->acArchives->trigger(); }), "Archives");
  EXPECT_EQ(titleOf([&] { window->acExportIFC->trigger(); }), "Export to IFC");
  EXPECT_EQ(titleOf([&] { window->btnAddNewCPD->click(); }), "Zone parameters - new, empty CPD file");

  // What the user sees: the tool bar lays its buttons out on a shown window.
  window->show();
  window->SelectTile(tileOf("cpt.gef"));
  // The change of buttons reaches the tool bar's layout through events, so they are processed
  // before visibility is checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->btnEditZoneParameters->isVisible()) << "a foreign format has no zone parameters";
  window->SelectTile(tileOf("v5.cpd"));
  QCoreApplication::processEvents();
  // An ASSERT, because the click below needs the button to be there.
  ASSERT_TRUE(window->btnEditZoneParameters->isVisible());
  EXPECT_TRUE(window->btnEditZoneParameters->isEnabled());
  EXPECT_TRUE(titleOf([&] { window->btnEditZoneParameters->click(); }).endsWith("v5.cpd"));
  EXPECT_FALSE(window->mnDatabase->isEnabled());
}

TEST(BrowserRun, AnExceptionReachingTheLoopNamesItsMessageAndTheReceiversClass)
{
  // Has to come first: Qt can't create a widget such as the label without an application object.
  WidgetTestApp();
  QLabel label;
  EXPECT_EQ(TBrowserApplication::ExceptionText("bad value", &label), "Exception bad value in object QLabel");
}

} // namespace
