// The main window driven as a user drives it: loading a folder, the thumbnails and their balloons,
// the menus during and after the operations, projects.
#include "SeismicFixture.h"

#include "DataForm.h"
#include "MDManager.h"
#include "PelorCompression.h"
#include "SCFile.h"
#include "SCIni.h"
#include "ThumbnailColumn.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>

namespace
{

using SeismicMain = SeismicFixture;

// Returns the texts of the record entries directly in a menu. An entry counts as a record when its
// action carries data, which leaves out separators and plain commands. Submenus are not entered,
// so this suits the handful of records of the fixture folder; a Data menu split into submenus has
// to be walked instead.
QStringList recordEntries(QMenu *menu)
{
  emit menu->aboutToShow(); // the menu is made as it opens
  QStringList entries;
  for (QAction *a : menu->actions())
    if (a->data().isValid())
      entries << a->text();
  return entries;
}

TEST_F(SeismicMain, FirstActivationOpensTheSelectionWindowAndOkLoadsAnalysesAndEndsDone)
{
  EXPECT_EQ(QCoreApplication::applicationName().isEmpty(), false);
  EXPECT_EQ(Main().windowTitle(), "Seismic");
  QString title;
  QStringList seen;
  bool filesDisabled = false;
  // The answer must be in place before the window is activated: the selection window is modal and
  // would hold the test with nobody to press OK. The hit offsets question is replaced by an empty
  // function because the folder holds .geo records, for which a second dialog would be asked.
  WhenModal([&](QDialog *dialog) {
    title = dialog->windowTitle();
    auto *select = static_cast<TfrmSelect *>(dialog);
    select->SetDirectory(records.path());
    select->ShowHitOffsets = [](double &, double &) {};
    select->btnOK->click();
  });
  Main().show();
  QApplication::setActiveWindow(&Main());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Main().OperationText().startsWith("Done") || title.size(); }, 10000));
  // The operation panel counts, and Files stays disabled until the analysis ends.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The condition also does the sampling: each poll notes the panel's text when it differs
        // from the last one and remembers whether Files was ever seen disabled. A "Done" left from
        // before the loading cannot end the wait, since at least two texts must have been noted.
        const QString text = Main().OperationText();
        if (seen.isEmpty() || seen.back() != text)
          seen << text;
        filesDisabled = filesDisabled || !Main().menuFiles->isEnabled();
        return text == "Done" && seen.size() > 1;
      },
      30000));
  EXPECT_EQ(title, "Select Data");
  EXPECT_TRUE(filesDisabled);
  EXPECT_TRUE(Main().menuFiles->isEnabled());
  EXPECT_TRUE(Main().menuCompare->isEnabled());
  // Polling can miss steps, so a single counted text such as "Loading (3 / 7)" is enough.
  EXPECT_TRUE(seen.filter(QRegularExpression("^(Loading|Analyzing) \\(\\d+ / \\d+\\)$")).size() >= 1)
      << seen.join(", ").toStdString();
  // P 2 m, S 2.5 m as X and Y, P 3 m, .geo 4 and 5 m, the .aci with an empty third line (P12_5 is
  // listed unmarked).
  EXPECT_EQ(Main().Manager().Count(), 7);
  // The column takes 96 pixels for each record and 4 more at the end: 7 * 96 + 4 = 676.
  EXPECT_EQ(Main().ThumbnailColumn()->height(), 7 * 96 + 4);
  EXPECT_EQ(recordEntries(Main().menuData).size(), 7);
}

TEST_F(SeismicMain, CorrectFilesOnlyDropsTheRecordWithoutSamplesBeforeTheAnalysis)
{
  // Of the seven records a plain load gives, the .aci at 6 m is the one without samples. It goes,
  // leaving six records and a column of 6 * 96 + 4 = 580 pixels.
  LoadFolder(true);
  EXPECT_EQ(Main().Manager().Count(), 6);
  for (const auto &r : Main().Manager().Records())
    EXPECT_FALSE(IsIncorrectLoad(r->LoadErrors)) << r->FileName().toStdString();
  EXPECT_EQ(Main().ThumbnailColumn()->height(), 6 * 96 + 4);
}

TEST_F(SeismicMain, BalloonsTellDepthHoleWaveTypeAndAxisAndNothingBesideTheTiles)
{
  LoadFolder();
  Main().ShowThumbnailBalloon({4, 4});
  EXPECT_EQ(Main().BalloonHeader(), "Depth: 2.00 m\r\n\r\n\r\n");
  EXPECT_TRUE(Main().BalloonText().startsWith("Hole: HOLE1\r\nWave Type: P\r\n"))
      << Main().BalloonText().toStdString();
  // The S record's two axes follow at 2.5 m.
  Main().ShowThumbnailBalloon({10, 96 + 10});
  EXPECT_TRUE(Main().BalloonText().contains("Data Type: X\r\n")) << Main().BalloonText().toStdString();
  EXPECT_EQ(Main().BalloonHeader(), "Depth: 2.50 m\r\n\r\n");
  // Points just outside the tiles: x = 3 is one pixel left of the first tile, which already
  // answers at (4, 4), and x = 162 is to its right. y = 96 and y = 99 lie in the gap between the
  // first row and the second, whose tile starts 96 pixels further down.
  for (QPoint none : {QPoint(3, 10), QPoint(162, 10), QPoint(50, 96), QPoint(50, 96 + 3)}) {
    Main().ShowThumbnailBalloon(none);
    EXPECT_TRUE(Main().BalloonText().isEmpty()) << none.x() << "," << none.y();
  }
}

TEST_F(SeismicMain, ProjectsSaveAndOpenAgainWithTheirMessages)
{
  LoadFolder();
  const QString file = folder.filePath("work.seismic");
  ASSERT_TRUE(Main().SaveProject(file));
  const int count = Main().Manager().Count();
  // An open record window gives OpenProject something to close; without it the check for no child
  // windows would prove nothing.
  Main().RunData(Main().Manager().GetData(0));
  Main().OpenProject(file);
  EXPECT_TRUE(Main().ChildWindows().isEmpty());
  EXPECT_EQ(Main().Manager().Count(), count);
  EXPECT_EQ(recordEntries(Main().menuData).size(), count);
  EXPECT_TRUE(Main().menuCompare->isEnabled());
  EXPECT_EQ(Main().ThumbnailColumn()->height(), count * 96 + 4);
  // The streamed text is evaluated only when the expectation fails, that is when there is a
  // message, so front() is not called on an empty list.
  EXPECT_TRUE(interaction.shown.empty()) << interaction.shown.front().text.toStdString();

  // The results leave out the last record's depth: a warning, and every record comes back all the same.
  const auto saved = TPelorCompression::CreateDecompression(file, wat7z);
  ASSERT_TRUE(saved);
  QByteArray contents = *saved->GetStream("Contents.xml");
  const qsizetype item = contents.lastIndexOf("<Item");
  ASSERT_GE(item, 0) << contents.toStdString();
  // Cuts the last element out whole, including its closing "/>", which is what the + 2 is for.
  // With the element at 100 and its "/>" at 140, 42 bytes go, from 100 to 141, and the rest of the
  // XML stays well formed.
  contents.remove(item, contents.indexOf("/>", item) + 2 - item);
  auto archive = TPelorCompression::CreateArchive(wat7z);
  // The archive is built anew with the same streams in the same order; Contents.xml alone is
  // exchanged, so the warning can come from nothing but the removed element.
  for (const TPelorCompression::Item &kept : saved->Items())
    archive->AddStream(kept.Name, kept.Name == "Contents.xml" ? contents : kept.Data);
  archive->Compress(1);
  const QString partial =
      recordfiles::write(QDir(folder.path()), "partial.seismic", archive->CompressedStream());
  Main().OpenProject(partial);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown.back().text, "Load Project File Warning (1)");
  EXPECT_EQ(interaction.shown.back().kind, ui::MessageKind::Warning);
  EXPECT_EQ(Main().Manager().Count(), count);
  EXPECT_EQ(recordEntries(Main().menuData).size(), count);
  EXPECT_EQ(Main().ThumbnailColumn()->height(), count * 96 + 4);
  EXPECT_TRUE(Main().menuCompare->isEnabled());

  // Not a project at all: the reader's negative result is shown as it is.
  const QString broken = recordfiles::write(QDir(folder.path()), "broken.seismic", "not an archive");
  TSCFile probe(Main().Manager().Records(), Main().Manager().Analyses);
  // The expected code is found by reading the broken file separately into scratch containers,
  // which leaves the window's own records alone. The message is then compared with that number
  // instead of one fixed here.
  std::vector<std::unique_ptr<TSCData>> scratch;
  TSCAnalyses scratchAnalyses;
  const int result = TSCFile(scratch, scratchAnalyses).LoadFromFile(broken);
  ASSERT_LT(result, 0);
  Main().OpenProject(broken);
  ASSERT_FALSE(interaction.shown.empty());
  EXPECT_EQ(interaction.shown.back().text, QString("Load Project File Error (%1)").arg(result));
  EXPECT_EQ(interaction.shown.back().kind, ui::MessageKind::Error);
  EXPECT_FALSE(Main().menuCompare->isEnabled());
}

TEST_F(SeismicMain, TheProjectDialogsOpenNextTimeWhereTheLastProjectWasSaved)
{
  LoadFolder();
  QDir(folder.path()).mkpath("projects");
  const QString file = folder.filePath("projects/kept");
  Main().ChooseSaveProject = [&] { return file; };
  Main().miSaveProject->trigger();
  // The chosen name has no extension; saving adds ".seismic" to it.
  ASSERT_TRUE(QFile::exists(file + ".seismic"));
  // The running program must end before the next one starts, so that the folder has to come back
  // from the settings and not from memory.
  run.reset();
  Start();
  EXPECT_EQ(QDir(SeismicIni->GlobalsDM.ProjectsFolder), QDir(folder.filePath("projects")));
}

TEST_F(SeismicMain, TheProjectDialogsFollowTheLastProjectChosenWithinTheSession)
{
  LoadFolder();
  for (const char *sub : {"saved", "opened"})
    QDir(folder.path()).mkpath(sub);
  const QString saved = folder.filePath("saved/one.seismic");
  Main().ChooseSaveProject = [&] { return saved; };
  Main().miSaveProject->trigger();
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_EQ(QDir(Main().ProjectDialogFolder()), QDir(folder.filePath("saved")));
  const QString opened = folder.filePath("opened/one.seismic");
  // The project is copied, not saved again, so that opening it is the one step that can move the
  // dialog folder to "opened".
  ASSERT_TRUE(QFile::copy(saved, opened));
  Main().ChooseOpenProject = [&] { return opened; };
  Main().miOpenProject->trigger();
  EXPECT_EQ(QDir(Main().ProjectDialogFolder()), QDir(folder.filePath("opened")));
}

TEST_F(SeismicMain, TheTestMenuWritesAndReadsItsProjectInTheTemporaryFolder)
{
  LoadFolder();
  // A file left by an earlier run would satisfy the existence check below without the command
  // having written anything.
  QFile::remove(TestProjectFile());
  Main().miTestSave->trigger();
  ASSERT_TRUE(QFile::exists(TestProjectFile()));
  const int count = Main().Manager().Count();
  Main().miTestOpen->trigger();
  EXPECT_EQ(Main().Manager().Count(), count);
  EXPECT_TRUE(Main().menuCompare->isEnabled());
  QFile::remove(TestProjectFile());
}

TEST_F(SeismicMain, TestResultsRegistersThePairsAndRefusesFewerThanThreeRecords)
{
  Main().miTestResults->trigger();
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(Main().Manager().Analyses.Count(), 0);
  LoadFolder();
  Main().miTestResults->trigger();
  const TSCAnalyses &a = Main().Manager().Analyses;
  EXPECT_GE(a.Count(), 2);
  EXPECT_GE(a.IndexOf(Main().Manager().GetData(0), Main().Manager().GetData(1)), 0);
  for (int i = 0; i < a.Count(); ++i) {
    const TSCAnalysis *an = a.GetAnalysis(i);
    if (an->Data1() == Main().Manager().GetData(0) && an->Data2() == Main().Manager().GetData(1))
      EXPECT_DOUBLE_EQ(an->Speed(), 17);
  }
}

TEST_F(SeismicMain, WindowMenuIsDisabledWithoutChildWindows)
{
  // The entries get their state as the menu opens, so the signal is sent again after a record
  // window has been opened.
  emit Main().menuWindow->aboutToShow();
  for (QAction *a : Main().menuWindow->actions())
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  LoadFolder();
  Main().RunData(Main().Manager().GetData(0));
  emit Main().menuWindow->aboutToShow();
  for (QAction *a : Main().menuWindow->actions())
    EXPECT_TRUE(a->isEnabled());
  // The Data menu ticks the record whose window is open.
  emit Main().menuData->aboutToShow();
  int ticked = 0;
  for (QAction *a : Main().menuData->actions())
    ticked += a->isChecked();
  EXPECT_EQ(ticked, 1);
}

TEST_F(SeismicMain, EscapeEndsAnAnalysisAndTheOperationPanelShowsDone)
{
  LoadFolder();
  Main().Manager().Analyze([](TSCData *, TSCManager *) {});
  Main().StartOperation("Analyzing", Main().Manager().Count());
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  QApplication::setActiveWindow(&Main());
  // The key goes to the widget that has the focus, as a user's would, or to the main window when
  // none has it.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Main(), Qt::Key_Escape);
  EXPECT_EQ(Main().Manager().Operation(), scoNone);
}

TEST_F(SeismicMain, ABrokenPluginIsNamedInOneMessageAfterStart)
{
  // The fixture has already started the program. It is ended first because the plug-ins are looked
  // for at the start, and the damaged file must be there by then.
  run.reset();
  QDir plugins(folder.filePath("plugins"));
  plugins.mkpath(".");
  // The literal is split after \x7f because a hex escape takes in all hex digits that follow, and
  // the E of ELF is one.
  recordfiles::write(plugins, "libx.so",
                     "\x7f"
                     "ELF garbage, not a library");
  interaction.shown.clear();
  Start();
  ASSERT_EQ(run->PluginErrors().size(), 1);
  EXPECT_TRUE(run->PluginErrors().front().startsWith("libx.so: "))
      << run->PluginErrors().front().toStdString();
  // The error list is filled when Start returns, but the message comes later from the event loop,
  // so it is waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !interaction.shown.empty(); }, 5000));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.contains("libx.so")) << interaction.shown[0].text.toStdString();
}

TEST_F(SeismicMain, DamagedLibrariesAreNamedAndTheWholeOneStillLoads)
{
  run.reset();
  QDir plugins(folder.filePath("plugins"));
  plugins.mkpath(".");
  const QMap<QString, QByteArray> files = damagedPlugins();
  // The map is empty when the program's own plug-in could not be read; the test stops here then
  // instead of running without files.
  ASSERT_EQ(files.size(), 4);
  for (auto it = files.begin(); it != files.end(); ++it)
    recordfiles::write(plugins, it.key(), it.value());
  interaction.shown.clear();
  Start();
  // Three of the four files are damaged, and each gets its own entry, while the user sees them
  // together in one message.
  ASSERT_EQ(run->PluginErrors().size(), 3) << run->PluginErrors().join('\n').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !interaction.shown.empty(); }, 5000));
  ASSERT_EQ(interaction.shown.size(), 1u);
  for (const char *name : {"libtrunc.so", "libzero.so", "libphdr.so"})
    EXPECT_TRUE(interaction.shown[0].text.contains(name)) << interaction.shown[0].text.toStdString();
  EXPECT_FALSE(interaction.shown[0].text.contains("libwhole.so"));
  ASSERT_NE(MDManagers(), nullptr);
  EXPECT_GT(MDManagers()->Count(), 0);
}

TEST_F(SeismicMain, AFileOfManyRecordsListsThemInDataSubmenusOfAFewHundred)
{
  // One test of 1200 channels: every record is listed, but no menu holds more than the chunk.
  QString items;
  // Gives "#1:1#2:2" and so on, the value running from 0 to 6. The whole run of items is written
  // twice below, yet the count stays at one record per number, 1200 and not 2400.
  for (int k = 1; k <= 1200; ++k)
    items += QStringLiteral("#%1:%2").arg(k).arg(k % 7);
  const QString file = recordfiles::write(
      QDir(folder.path()), "many.gru",
      ("[TEST]\r\ntest number = MANY\r\n[DATA]\r\n[SEISMIC TEST = 1 DEPTH = 1.00]\r\n" + items +
       "!\r\n" + items + "!\r\n[SEISMIC TEST END]\r\n[END OF DATA]\r\n")
          .toLatin1());
  ASSERT_TRUE(Select([&](TfrmSelect &s) {
    s.SetCorrectFilesOnly(false);
    s.SetFileName(file);
  }));
  Main().ReloadData();
  WaitDone();
  ASSERT_EQ(Main().Manager().Count(), 1200);
  int listed = 0;
  QStringList chunks;
  // A std::function, because the lambda calls itself for submenus. It checks the limit for each
  // menu it visits and adds up the records found in the Data menu and its direct submenus.
  std::function<void(QMenu *)> walk = [&](QMenu *menu) {
    int entries = 0;
    for (QAction *a : menu->actions()) {
      if (a->menu()) {
        // A chunk's entries are made when it opens.
        emit a->menu()->aboutToShow();
        walk(a->menu());
        if (menu == Main().menuData)
          chunks << a->text();
      } else if (a->data().isValid()) {
        ++entries;
        if (menu->parent() == Main().menuData || menu == Main().menuData)
          ++listed;
      }
    }
    EXPECT_LE(entries, TfrmSeismicMain::DataMenuChunk) << menu->title().toStdString();
  };
  emit Main().menuData->aboutToShow();
  walk(Main().menuData);
  // 1200 records in steps of 500 make two full submenus and a last one of 200.
  EXPECT_TRUE(chunks.contains("1 - 500")) << chunks.join(", ").toStdString();
  EXPECT_TRUE(chunks.contains("501 - 1000"));
  EXPECT_TRUE(chunks.contains("1001 - 1200"));
  EXPECT_EQ(listed, 1200);
}

TEST_F(SeismicMain, AWindowLargerThanTheWindowAreaCanBeScrolledTo)
{
  LoadFolder();
  Main().resize(700, 500);
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  TfrmData *data = Main().RunData(Main().Manager().GetData(0));
  ASSERT_NE(data, nullptr);
  QMdiArea *area = Main().MdiArea();
  QMdiSubWindow *window = area->activeSubWindow();
  ASSERT_NE(window, nullptr);
  // A precondition: if the record window fitted into the area, no scroll bar would be needed and
  // the checks below would say nothing.
  ASSERT_GT(window->frameGeometry().right(), area->viewport()->width()) << "the window must stick out";
  QApplication::processEvents();
  EXPECT_GE(window->frameGeometry().left(), 0) << "it opens with its left side, where its controls are, in view";
  EXPECT_GE(window->frameGeometry().top(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->horizontalScrollBar()->isVisible(); }));
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  // Scrolling moves the child window inside the viewport, so at the far end its right edge must
  // have come down to the viewport's width or less.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().right() <= area->viewport()->width(); }))
      << "the window's right edge is reached by scrolling";
}

} // namespace
