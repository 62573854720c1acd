#include "BrowserDialogs.h"
#include "BrowserFiles.h"
#include "BrowserRun.h"
#include "BrowserUiFixture.h"
#include "CadApi.h"
#include "CadFrame.h"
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
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include "TestData.h"

namespace
{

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
  int tileOf(const QString &name) const
  {
    const auto &tiles = window->Scan().Tiles();
    for (int i = 0; i < int(tiles.size()); ++i)
      if (QFileInfo(tiles[std::size_t(i)].Test->Test->FileName).fileName() == name)
        return i;
    return -1;
  }
  // Answers the next folder dialog with the folder.
  static void answerFolder(const QString &folder)
  {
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
  window->treeFolder->expand(folder);
  QDeadlineTimer deadline(30000);
  while (model.rowCount(folder) < 2 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(model.rowCount(folder), 2);
  const QAbstractFileIconProvider plain;
  for (int row = 0; row < 2; ++row) {
    const QModelIndex sub = model.index(row, 0, folder);
    const QFileInfo info = model.fileInfo(sub);
    EXPECT_TRUE(info.isDir()) << info.fileName().toStdString();
    EXPECT_EQ(model.type(sub), plain.type(info));
    const QIcon icon = model.fileIcon(sub);
    EXPECT_EQ(icon.isNull(), plain.icon(info).isNull());
    EXPECT_EQ(icon.name(), plain.icon(info).name());
  }
}

TEST_F(BrowserWindowTest, SavingAGefTestAddsItsXcpdTileAndAnsweredNoLeavesTheTargetAlone)
{
  openTwoTests();
  window->SelectTile(tileOf("cpt.gef"));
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
  window->SelectTile(tileOf("cpt.gef"));
  user.queueAnswer(ui::No);
  window->SaveSelected();
  EXPECT_EQ(bytesOf(target), before);
  EXPECT_EQ(window->lbHeaderCaption->text(), "Save canceled ...");
  EXPECT_TRUE(
      shownTexts().contains("File " + QDir::toNativeSeparators(target) + " already exists. Overwrite?"));
  EXPECT_EQ(window->Scan().Tiles().size(), 3u);
}

TEST_F(BrowserWindowTest, AnOwnTestSavedWithAutoRefreshDownIsReadAgainInItsOwnTile)
{
  openTwoTests();
  window->SelectTile(tileOf("cpt.gef"));
  window->SaveSelected();
  ASSERT_TRUE(scan(tests()));
  const int own = tileOf("cpt.xcpd");
  ASSERT_GE(own, 0);
  window->btnAutoRefresh->setChecked(true);
  EXPECT_FALSE(window->btnRefresh->isEnabled());
  window->SelectTile(own);
  const TBrowserTestPtr listed = window->Scan().Tiles()[std::size_t(own)].Test;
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
  window->SelectTile(0);
  window->ShowSelectedOnMap();
  EXPECT_EQ(window->pgTestData->currentIndex(), 0);

  test->Test->SetHeaderNative(208, 100);
  test->Test->SetHeaderNative(209, 200);
  TCPTFiles &files = window->Scan().CPTFiles;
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
  EXPECT_LE(left, 60 + pixel);
  EXPECT_GE(right, 140 - pixel);
  EXPECT_LE(bottom, 160 + pixel);
  EXPECT_GE(top, 240 - pixel);
  EXPECT_TRUE(std::abs(right - left - 80) < 2 * pixel || std::abs(top - bottom - 80) < 2 * pixel);
  const int entity = lcDrwGetEntByID(files.hDwg, test->EntitiesList.front());
  EXPECT_TRUE(lcPropGetBool(entity, 5033));
}

TEST_F(BrowserWindowTest, TheTileMenuIsRefusedForAReadErrorOnlyWhenErrorsAreOff)
{
  open();
  auto broken = wrap(std::make_shared<TDaneSondowania>());
  broken->Test->ReadingError = true;
  BrowserState().AllowErrorMenu = true;
  EXPECT_TRUE(window->OffersFileMenu(broken));
  BrowserState().AllowErrorMenu = false;
  EXPECT_FALSE(window->OffersFileMenu(broken));
  EXPECT_TRUE(window->OffersFileMenu(wrap(makeTest())));
  EXPECT_FALSE(window->OffersFileMenu(nullptr));
}

TEST_F(BrowserWindowTest, MissingFoldersAreNamedAndACopyTakesItsAssociatedFiles)
{
  openTwoTests();
  const QString before = window->CurrentFolder();
  answerFolder(root.filePath("nowhere"));
  window->OpenDirectoryClick();
  EXPECT_EQ(shownTexts().value(0), "Specified directory don't exists.");
  EXPECT_EQ(window->CurrentFolder(), before);

  window->SelectTile(tileOf("cpt.gef"));
  answerFolder(root.filePath("nowhere"));
  window->CopySelectedTo();
  EXPECT_EQ(shownTexts().value(1), "Specified directory don't exists");

  // A GEF association: the file of the test's name with that extension goes along.
  BrowserState().Associations[2] = {{"*.abc", "notes"}};
  QFile notes(tests() + "cpt.abc");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("n");
  notes.close();
  const QString target = root.filePath("target");
  ASSERT_TRUE(QDir().mkpath(target));
  answerFolder(target);
  window->CopySelectedTo();
  EXPECT_EQ(shownTexts().value(2),
            "File " + QDir::toNativeSeparators(tests() + "cpt.gef") + " has been copied");
  EXPECT_EQ(bytesOf(target + "/cpt.gef"), bytesOf(tests() + "cpt.gef"));
  EXPECT_EQ(bytesOf(target + "/cpt.abc"), "n");
  EXPECT_EQ(BrowserState().LastCopyDir, target);
  // Without "File operations with associated files" the test goes alone.
  BrowserState().AssociatedFiles = false;
  const QString alone = root.filePath("alone");
  ASSERT_TRUE(QDir().mkpath(alone));
  ASSERT_TRUE(window->CopyFile(*window->SelectedTest(), alone));
  EXPECT_TRUE(QFileInfo::exists(alone + "/cpt.gef"));
  EXPECT_FALSE(QFileInfo::exists(alone + "/cpt.abc"));
}

TEST_F(BrowserWindowTest, TheSettingsMessageRescansWithReloadingAndAnswersTheWindow)
{
  openTwoTests();
  const int scans = window->Scan().ScanNumber();
  const auto first = window->Scan().Tests().front();
  EXPECT_EQ(window->SettingsChanged(0), window->SettingsChanged(0));
  EXPECT_EQ(window->Scan().ScanNumber(), scans);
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
  int shown = 0;
  for (const auto &test : window->Scan().Tests())
    shown += CheckInFilterRange(BrowserState().CoordinateFilter, test->Test.get()) ? 1 : 0;
  EXPECT_EQ(window->Tiles->rowCount(), shown);
  window->edXFrom->setText("1e12");
  window->btnApplyFilter->click();
  EXPECT_EQ(window->Tiles->rowCount(), 0);
  EXPECT_TRUE(std::isnan(BrowserState().CoordinateFilter.X.Max)) << "an empty edit sets no limit";
  window->cbEnableFilters->click();
  EXPECT_FALSE(window->edXFrom->isEnabled());
  EXPECT_EQ(window->Tiles->rowCount(), 2);
}

TEST_F(BrowserWindowTest, ClosingStoresTheShownFolderAndDefaultDropsTheLanguage)
{
  openTwoTests();
  cfg.SelectedLanguageFile = "/somewhere/polski.cptlng";
  window->ChooseLanguage(-1);
  EXPECT_TRUE(cfg.SelectedLanguageFile.isEmpty());
  EXPECT_FALSE(bytesOf(SettingsFilePath()).contains("polski")) << "the settings file keeps no language";
  window->close();
  const IniFile ini(BrowserIniPath(data()));
  EXPECT_EQ(QDir::cleanPath(ini.readString(QStringLiteral("General"), QStringLiteral("LastDir"))),
            QDir::cleanPath(tests()));
  // The next start shows that folder again.
  window.reset();
  open();
  EXPECT_EQ(window->CurrentFolder(), QDir::cleanPath(tests()));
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
  const auto titleOf = [](const std::function<void()> &run) {
    QString title;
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
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->btnEditZoneParameters->isVisible()) << "a foreign format has no zone parameters";
  window->SelectTile(tileOf("v5.cpd"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->btnEditZoneParameters->isVisible());
  EXPECT_TRUE(window->btnEditZoneParameters->isEnabled());
  EXPECT_TRUE(titleOf([&] { window->btnEditZoneParameters->click(); }).endsWith("v5.cpd"));
  EXPECT_FALSE(window->mnDatabase->isEnabled());
}

TEST(BrowserRun, AnExceptionReachingTheLoopNamesItsMessageAndTheReceiversClass)
{
  WidgetTestApp();
  QLabel label;
  EXPECT_EQ(TBrowserApplication::ExceptionText("bad value", &label), "Exception bad value in object QLabel");
}

} // namespace
