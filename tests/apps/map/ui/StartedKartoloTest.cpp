// The real program file as its users start it: from the build's program folder, on an X display of
// the test's own, with a fresh all-users folder and no database, driven only by keys and clicks.
#include "KartoloUiWorld.h"

#include "CadFrame.h"
#include "OwnDisplay.h"
#include "StartedKartolo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

class StartedKartoloTest : public KartoloUiWorld
{
protected:
  // The program's environment as a user's fresh profile gives it, on the test's display, with the
  // driver (which only looks, or plays the script's steps) preloaded.
  void prepare(QProcess &program, const OwnDisplay &display, const DriverLog &log, const QString &script)
  {
    prepareStartedKartolo(program, dir.path(), display, log, script);
  }
};

TEST_F(StartedKartoloTest, ProgramFolderHoldsWhatItLoads)
{
  const QDir folder(QStringLiteral(SUITE_PROGRAM_DIR));
  for (const char *name : {"Kartolo", "Zonaril.so", "BrevandCommon.so", "acad.lin", "CadGdal.so"})
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QLatin1String(name)))) << name;

  // The same stand together in an installed tree: the install rules lay them all out in bin/.
  const QString list = dir.filePath(QStringLiteral("installed.files"));
  QProcess lister;
  lister.start(QStringLiteral(SUITE_CMAKE_COMMAND),
               {QStringLiteral("-DSUITE_BINARY_DIR=" SUITE_BINARY_DIR),
                QStringLiteral("-DSUITE_LIST_FILE=") + list, QStringLiteral("-P"),
                QStringLiteral(SUITE_SOURCE_DIR "/cmake/InstallList.cmake")});
  ASSERT_TRUE(lister.waitForFinished(120000));
  ASSERT_EQ(lister.exitCode(), 0) << lister.readAllStandardError().toStdString();
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList installed = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const char *name : {"Kartolo", "Zonaril.so", "BrevandCommon.so", "acad.lin", "CadGdal.so"})
    EXPECT_TRUE(installed.contains(QLatin1String(name))) << name << " is not installed beside the program";
}

TEST_F(StartedKartoloTest, OpensSavesAndAsksAtTheEnd)
{
  if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")) ||
      !haveTool(QStringLiteral("xwd")))
    GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";

  // The document of the end-to-end run, in a folder among other files.
  const QString docs = dir.filePath(QStringLiteral("docs"));
  QDir().mkpath(docs);
  start();
  TfrmCross *made = openCross();
  generate(*made);
  const QString document = QDir(docs).filePath(QStringLiteral("section.kartolo"));
  ASSERT_TRUE(made->SaveToFile(document));
  const auto sectionInventory = DrawingInventory(made->frmCross->frmCAD->hDwg);
  stop();
  PlanHoles.Holes.clear();
  write(QStringLiteral("docs/notes.txt"), "not a section");
  write(QStringLiteral("docs/hole.b03"), SoilBarFile("X", 0, 0, 1));
  write(QStringLiteral("docs/section.kartolo.bak"), "old");

  OwnDisplay display(dir.path());
  ASSERT_TRUE(display.ok());
  Xdo xdo(display.name());
  const QString allUsers = dir.filePath(QStringLiteral("fresh"));
  // The driver only looks: it tells where the menu, the tab and the listed entry are, and when the
  // menu is open, while every key and click still comes from outside.
  QProcess program;
  const DriverLog log(dir.filePath(QStringLiteral("driver.log")));
  xdo.follow(log);
  prepare(program, display, log,
          QStringLiteral("where Cross-Section\nmenu Cross-Section\nentry treeView "
                         "section.kartolo\ncurrent treeView section.kartolo\n"
                         "tab pages/Cross-section\nwhere pages/Settings\ntab pages/Settings\nwhere Cross-Section\nmenu Cross-Section\n"));
  program.start(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(QStringLiteral("Kartolo")), {});
  ASSERT_TRUE(program.waitForStarted());
  const ProgramEnder ender{program};

  const qulonglong main = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(main, 0u);
  // The start wrote the suite's pattern file from the resource library.
  const QString pat = QDir(allUsers).filePath(QStringLiteral("Kestrand/Pentara/KestrandHatch.pat"));
  ASSERT_TRUE(waitFor([&] { return QFileInfo(pat).size() > 0; }));
  {
    QFile f(pat);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll())
                  .count(QRegularExpression(QStringLiteral("^\\*"), QRegularExpression::MultilineOption)),
              128);
  }

  // "&Main", "Cross-Section...".
  xdo.keys(main, {QStringLiteral("alt+m"), QStringLiteral("Down"), QStringLiteral("Return")});
  ASSERT_NE(xdo.waitWindow(QStringLiteral("^Kartolo - \\[Cross-Section\\]$")), 0u);
  // The window's own menu "Cross-Section", then "&Open file".
  const QRect menu = log.place(QStringLiteral("Cross-Section"));
  ASSERT_FALSE(menu.isEmpty()) << "the cross-section window's menu bar is not shown";
  // A click a busy program did not take yet is given again, once the driver has not seen the
  // menu open for a while.
  const auto openMenu = [&](const QRect &place, int n) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      xdo.click(place);
      if (!log.line(QStringLiteral("done: menu Cross-Section"), n, 8000).isEmpty())
        return true;
    }
    return false;
  };
  ASSERT_TRUE(openMenu(menu, 1));
  xdo.keys(main, {QStringLiteral("o")});
  const qulonglong open = xdo.waitWindow(QStringLiteral("^Open Cross-Section$"));
  ASSERT_NE(open, 0u);
  xdo.type(open, docs + QLatin1Char('/'));
  xdo.keys(open, {QStringLiteral("Return")});
  // The folder lists the document alone; a double click on its entry opens it.
  const QRect entry = log.place(QStringLiteral("section.kartolo"));
  ASSERT_FALSE(entry.isEmpty()) << "the document is not listed; the driver logged:\n"
                                <<
      [&] {
        QFile f(log.file());
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
      }();
  EXPECT_EQ(log.line(QStringLiteral("entries of treeView: (\\d+)")).value(1), "1");
  // A click may first have to close the completion list that typing the folder opened.
  bool chosen = false;
  for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
    xdo.click(entry);
    chosen = !log.line(QStringLiteral("done: current treeView section.kartolo"), 1, 3000).isEmpty();
  }
  ASSERT_TRUE(chosen) << "the listed entry could not be chosen";
  xdo.keys(open, {QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&] { return xdo.window(QStringLiteral("^Open Cross-Section$")) == 0; }));

  QImage shot;
  ASSERT_TRUE(waitFor(
      [&] {
        shot = xdo.shot(main, dir.filePath(QStringLiteral("section.xwd")));
        return !shot.isNull() && colouredPixels(shot) > 200;
      },
      20000))
      << "the section's columns in soil colours";
  shot.save(dir.filePath(QStringLiteral("section.png")));

  // Back on the plan page, "Save file as ..." to a copy. The opened document is drawn on its
  // section page first: a click before that would be undone by the page switch.
  ASSERT_FALSE(log.line(QStringLiteral("done: tab pages/Cross-section")).isEmpty())
      << "the opened document's section page is not shown";
  const QRect planTab = log.place(QStringLiteral("pages/Settings"));
  ASSERT_FALSE(planTab.isEmpty());
  xdo.click(planTab);
  const QRect menuAgain = log.place(QStringLiteral("Cross-Section"), 2);
  ASSERT_FALSE(menuAgain.isEmpty());
  ASSERT_TRUE(openMenu(menuAgain, 2)) << "the driver logged:\n" << log.text().toStdString();
  xdo.keys(main, {QStringLiteral("Up"), QStringLiteral("Return")});
  const qulonglong save = xdo.waitWindow(QStringLiteral("^Save Cross-Section$"));
  ASSERT_NE(save, 0u);
  const QString copy = QDir(docs).filePath(QStringLiteral("copy.kartolo"));
  xdo.type(save, copy);
  xdo.keys(save, {QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&] { return QFileInfo(copy).size() > 0; }));

  // Closing the main window asks about the section; No ends the program.
  ASSERT_TRUE(xdo.askClose(main));
  const qulonglong question = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(question, 0u);
  ASSERT_NE(question, main) << "the question is a window of its own";
  xdo.keys(question, {QStringLiteral("n")});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(
      QFileInfo::exists(QDir(allUsers).filePath(QStringLiteral("Kestrand/Pentara/Kartolo/cadcfg.cfg"))));

  // The copy reads headless as the original did.
  start();
  TfrmCross *reader = openCross();
  EXPECT_EQ(reader->LoadFromFile(copy), 0);
  EXPECT_EQ(DrawingInventory(reader->frmCross->frmCAD->hDwg), sectionInventory);
}

TEST_F(StartedKartoloTest, FileCloseOfADrawingWindowLeavesTheProgramRunning)
{
  if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")))
    GTEST_SKIP() << "Xvfb and xdotool are needed";
  OwnDisplay display(dir.path());
  ASSERT_TRUE(display.ok());
  Xdo xdo(display.name());
  QProcess program;
  const DriverLog log(dir.filePath(QStringLiteral("driver.log")));
  // "Main" > "CAD Graphics...", then the editor's File > Close.
  prepare(program, display, log, QStringLiteral("trigger miMainCAD\ntrigger actFileClose\n"));
  program.start(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(QStringLiteral("Kartolo")), {});
  ASSERT_TRUE(program.waitForStarted());
  const ProgramEnder ender{program};
  const qulonglong main = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(main, 0u);
  ASSERT_FALSE(log.line(QStringLiteral("done: trigger actFileClose")).isEmpty()) << "the editor was not closed";
  // The program goes on: its window is there until the user closes it, and it then ends as usual.
  EXPECT_FALSE(program.waitForFinished(3000)) << "File > Close ended the program";
  ASSERT_EQ(program.state(), QProcess::Running);
  EXPECT_EQ(xdo.window(QStringLiteral("^Kartolo$")), main);
  ASSERT_TRUE(xdo.askClose(main));
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
}

// GDAL comes with the CAD engine's exchange module at the first exchange: the program starts without
// loading it, and starts and ends as well from a folder that lacks the module.
TEST_F(StartedKartoloTest, StartsWithoutGdalAndWithoutTheExchangeModule)
{
  if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")))
    GTEST_SKIP() << "Xvfb and xdotool are needed";
  const QDir built(QStringLiteral(SUITE_PROGRAM_DIR));
  const QDir folder(dir.filePath(QStringLiteral("program")));
  ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
  for (const char *name : {"Kartolo", "Zonaril.so", "BrevandCommon.so", "acad.lin"})
    ASSERT_TRUE(QFile::copy(built.filePath(QLatin1String(name)), folder.filePath(QLatin1String(name)))) << name;
  OwnDisplay display(dir.path());
  ASSERT_TRUE(display.ok());
  Xdo xdo(display.name());
  QProcess program;
  const DriverLog log(dir.filePath(QStringLiteral("driver.log")));
  prepare(program, display, log, QString());
  program.start(folder.filePath(QStringLiteral("Kartolo")), {});
  ASSERT_TRUE(program.waitForStarted());
  const ProgramEnder ender{program};
  const qulonglong main = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(main, 0u);
  QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_FALSE(mapped.contains("libgdal")) << "GDAL is loaded at the start";
  EXPECT_FALSE(mapped.contains("CadGdal")) << "the exchange module is loaded at the start";
  ASSERT_TRUE(xdo.askClose(main));
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
}
