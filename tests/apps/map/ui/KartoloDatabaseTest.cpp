// The map program started in-process over the database file the database program keeps by
// default: two holes of one project and a test file chosen in the hole selection window, a
// section generated, saved and opened again; then the same document against a database of another
// identity. The database file is only read.
#include "BrevandStartup.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "EntitiesCross.h"
#include "EntitiesHole.h"
#include "EntitiesItems.h"
#include "FavoritesAndDisplaySettings.h"
#include "HeaderField.h"
#include "Hole.h"
#include "Kanal.h"
#include "KartoloProgram.h"
#include "KartoloUiWorld.h"
#include "LayerPropertiesList.h"
#include "Layers.h"
#include "OwnDisplay.h"
#include "SelectTests.h"
#include "SoilBar.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"
#include "TestHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// Lines of text in the area: runs of pixel rows that hold a pixel of that kind.
template <typename Kind> int textLines(const QImage &image, const QRect &area, Kind kind)
{
  // The count goes up where a run of matching rows begins, so inLine has to carry the answer of
  // the row above. Rows no, yes, yes, no, yes give 2.
  int lines = 0;
  bool inLine = false;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
    bool found = false;
    // The row is left at its first matching pixel, since one is enough to put the row inside a
    // line.
    for (int x = area.left(); x <= area.right() && x < image.width() && !found; ++x)
      found = kind(image.pixelColor(x, y));
    lines += found && !inLine ? 1 : 0;
    inLine = found;
  }
  return lines;
}
bool isText(const QColor &c)
{
  // The value of a colour is its largest component, so the entries' green (0, 128, 0) counts as
  // 128 and is not text here.
  return c.value() < 100;
}
// The database entries' green, (0, 128, 0) with its anti-aliased edges.
bool isGreen(const QColor &c)
{
  // An edge pixel blended lightly with white, such as (76, 166, 76), still passes. A half blend,
  // (128, 192, 128), does not.
  return c.green() > 90 && c.red() < 90 && c.blue() < 90;
}

// Gives each test a fresh database file with the project North and its holes H-1 and H-2. SetUp
// writes it through the database program's own module while no map program runs, so a test can
// take fileHash() first and compare it once its program has ended.
class KartoloDatabaseTest : public KartoloUiWorld
{
protected:
  void SetUp() override
  {
    // The base class points ALLUSERSPROFILE into the temporary folder. That has to happen before
    // start(), or the shared folder would be taken from the machine.
    KartoloUiWorld::SetUp();
    // The shared folders are known once a program started; the first start finds no database.
    start();
    databaseFile = DefaultDatabasePath(QFileInfo(BrevandConfigFile()).absolutePath());
    stop();
    // Checked before anything is written, so that a path outside the temporary folder stops the
    // set-up instead of touching a real database.
    ASSERT_TRUE(databaseFile.startsWith(dir.path())) << databaseFile.toStdString();
    ASSERT_FALSE(QFileInfo::exists(databaseFile));
    // Supplies the layer properties, soil standards and hole dictionaries used below. It is
    // declared before the writer that points to it and so outlives it.
    TTabulonGlobals g{TTabulonStartup{}};
    QString error;
    ASSERT_TRUE(CreateDefaultDatabase(databaseFile, g.LayerProperties.get(), error)) << error.toStdString();
    // The holes saved below carry ProjectID 1, the project added here. North is the text under
    // which the selection window lists it.
    sql({"INSERT INTO Projects (ID, Archive) VALUES (1, FALSE)",
         "INSERT INTO Projects_Header (ProjectID, HeaderID, StringValue) VALUES (1, 1, 'North')"});
    TConnectionSettings settings(databaseFile);
    TdbModule writer(settings, g.LayerProperties.get(), nullptr);
    writer.Globals = &g;
    ASSERT_TRUE(writer.OpenDatabase());
    // Fixed names replace the lookups, so that saving does not depend on the user and machine
    // running the test.
    writer.HoleAccess.UserName = [] { return QString("anna"); };
    writer.HoleAccess.ComputerName = [] { return QString("pc1"); };
    const std::vector<int> standards{0};
    // The soil is found by its name in standard 0 and used by its ID, not by its place in the
    // list.
    int sand = -1;
    for (int i = 0; i < g.SoilStandards->GetSoilStandardByID(0)->Count(); ++i)
      if (g.SoilStandards->GetSoilStandardByID(0)->Get(i)->Name() == "Sand")
        sand = g.SoilStandards->GetSoilStandardByID(0)->Get(i)->ID();
    // Both holes get one sand layer from 0 to 3. In X they stand at 10 and 30, with the test
    // file's 20 between them, so the three holes do not fall on one point.
    for (auto [name, x, y] : {std::tuple{"H-1", 10.0, 20.0}, std::tuple{"H-2", 30.0, 25.0}}) {
      THole hole(&standards, g.HoleDictionaries);
      hole.SetSoilSystems(standards);
      hole.ProjectID = 1;
      hole.HoleName()->SetValue(name);
      hole.X()->SetFloatValue(x);
      hole.Y()->SetFloatValue(y);
      hole.Z()->SetFloatValue(100);
      TLayer *layer = hole.Layers.AddLayer();
      layer->SetTop(0);
      layer->SetFloor(3);
      layer->SetSoilID(0, sand);
      ASSERT_TRUE(writer.SaveHoleToDatabase(&hole)) << writer.LastSaveError.toStdString();
    }
  }

  void sql(const QStringList &statements)
  {
    {
      // The connection and its queries live in this inner block because Qt wants no user of a
      // connection left when removeDatabase is called on its name.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kartolo_db_test");
      db.setDatabaseName(databaseFile);
      ASSERT_TRUE(db.open());
      for (const QString &s : statements) {
        // The SQLite driver runs one statement per exec, hence a list of statements and not one
        // joined text.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
      }
    }
    // Frees the connection name, so that a test can call sql() again after SetUp has used it.
    QSqlDatabase::removeDatabase("kartolo_db_test");
  }
  // Covers the whole content of the file, so a single changed byte shows. It is taken while no map
  // program has the file in use.
  QByteArray fileHash() const
  {
    QFile f(databaseFile);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  // A test file with a soil column, at X 20, Y 40, Z 95.
  QString writeTestFile()
  {
    QDir().mkpath(dir.filePath("tests"));
    TDaneSondowania t;
    t.SetCount(0);
    // The depths become 0.5, 1.0 and 1.5, so the layer below, from 0 with a thickness of 1.5, ends
    // at the last of them.
    t.Glebokosc()->SetCount(3);
    for (int i = 0; i < 3; ++i)
      t.Glebokosc()->SetValue(i, 0.5 * (i + 1));
    t.Header->GetField(100)->SetValue("CPT-9");
    t.Header->GetField(208)->SetNativeValue(20);
    t.Header->GetField(209)->SetNativeValue(40);
    t.Header->GetField(204)->SetNativeValue(95);
    // The layer goes into the soil bar of method 1, and SetMethodID(1) further down selects that
    // same method for the test.
    TClassificationLayer *layer = t.SoilBarList.GetByMethodID(1, true)->AppendLayer(1);
    layer->Top = 0;
    layer->Thickness = 1.5;
    layer->KodGruntu = 2;
    t.SetMethodID(1);
    const QString file = dir.filePath("tests/cpt9.xcpd");
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(file, &t));
    return file;
  }
  // Finds a top-level row by the exact text of its first column. A text that is not there fails
  // the test, yet the first row is returned so that the caller can go on. An empty list gives
  // null.
  static QTreeWidgetItem *row(QTreeWidget *list, const QString &text)
  {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == text)
        return list->topLevelItem(i);
    ADD_FAILURE() << "no row " << text.toStdString();
    return list->topLevelItem(0);
  }

  // Set by SetUp from the running program's folders, then used by sql() and fileHash().
  QString databaseFile;
};

TEST_F(KartoloDatabaseTest, DatabaseHolesAndATestFileMakeASectionThatReopensOnlyOverItsDatabase)
{
  const QByteArray before = fileHash();
  start();
  // A null database means the program started without one. The text it keeps about the reason goes
  // into the failure message.
  ASSERT_NE(run->Program().Database(), nullptr) << run->Program().DatabaseProblem().toStdString();
  TfrmCross *cross = openCross();
  ASSERT_NE(cross, nullptr);
  const QString testFile = writeTestFile();
  {
    TSelectTestsPlace place;
    TfrmSelectTests w(&run->Program().DatabaseProgram()->Model(), place);
    // The window puts the chosen holes into PlanHoles, the same global list the cross-section
    // window draws its plan from.
    w.SetCrossMapHoles(&PlanHoles);
    ASSERT_EQ(w.lbProjects->count(), 1);
    w.lbProjects->setCurrentRow(0);
    ASSERT_EQ(w.lvDbTest->topLevelItemCount(), 2);
    // Choosing all holes also ticks their rows in the database list, which the check on H-1 reads
    // back.
    w.btnAddAllHoles->click();
    EXPECT_EQ(row(w.lvDbTest, "H-1")->checkState(0), Qt::Checked);
    w.ShowFolder(QFileInfo(testFile).absolutePath());
    row(w.lvFileTests, "cpt9.xcpd")->setCheckState(0, Qt::Checked);
    // The window was never run with exec(), so the handler is called directly and the outcome is
    // read from result().
    w.btnOKClick();
    ASSERT_EQ(w.result(), QDialog::Accepted);
  }
  // Two holes from the database and one from the test file.
  ASSERT_EQ(PlanHoles.Count(), 3);
  // The holes were added to the list without the cross-section window taking part, so it is told
  // before a style and holes are picked on its page.
  cross->PlanHolesChanged();
  pickStyle(*cross->frmCrossLine, 1);
  cross->frmCrossLine->btnSelectHoles->setChecked(true);
  cross->frmCrossLine->miSelectAllHoles->trigger();
  cross->frmCrossLine->btnCrossSection->click();
  ASSERT_TRUE(cross->Cross);
  // A double click on a database layer's name edits its description list.
  {
    TEntities_Cross &section = cross->frmCross->Entities();
    TEntities_TopBottomObject *named = nullptr;
    for (const auto &column : section.Holes)
      for (const auto &item : column->Layers.Items)
        if (column->Hole() && column->Hole()->HoleType() == htDB) {
          // A layer may be drawn without its name, so the name is asked for here. hName is its
          // handle in the drawing and stays 0 if nothing was drawn. The last layer with a name is
          // the one edited below.
          item->AddEntities(1u << ieName);
          if (item->hName)
            named = item.get();
        }
    ASSERT_NE(named, nullptr) << "database layers are named on the section";
    auto *layer = static_cast<TCPTCross_Layer *>(named->Item);
    // EditSectionLayerDescriptions opens a modal window and returns only after that closes. The
    // timer is therefore set beforehand and fires inside the window's own event loop.
    QTimer::singleShot(0, [] {
      auto *list = dynamic_cast<TfrmLayerPropertiesList *>(QApplication::activeModalWidget());
      ASSERT_NE(list, nullptr);
      EXPECT_FALSE(list->pGetFromParent->isHidden()) << "a layer may take its hole's list";
      // Clearing this box is what turns UseParentProperties off in the layer, checked after the
      // window has closed.
      list->cbGetFromParent->setChecked(false);
      list->btnOKClick();
    });
    EXPECT_TRUE(EditSectionLayerDescriptions(section, named->hName));
    EXPECT_FALSE(layer->SelectedProperties->UseParentProperties);
    // Handle 0 stands for no drawn entity, so there is no layer to edit and no window opens.
    EXPECT_FALSE(EditSectionLayerDescriptions(section, 0));
  }
  const QString document = dir.filePath("db.kartolo");
  ASSERT_TRUE(cross->SaveToFile(document));
  // Without this the close below would ask whether to save the section.
  cross->SkipCloseQuery = true;
  cross->parentWidget()->close();
  QCoreApplication::processEvents();

  cross = openCross();
  // Emptied so that a message found afterwards can only come from opening the document.
  answers.shown.clear();
  EXPECT_EQ(cross->OpenDocument(document), 0);
  EXPECT_TRUE(answers.shown.empty());
  // Closing the cross-section window empties the plan, so these three holes come from the
  // document.
  EXPECT_EQ(PlanHoles.Count(), 3);
  // The program is ended first, so that the hash also covers what it might write on its way out.
  stop();
  EXPECT_EQ(fileHash(), before) << "the map program only reads the database";

  // Another database in the same place: the document says so.
  sql({QString("UPDATE DatabaseID SET ID = '%1'").arg(QUuid::createUuid().toString())});
  // The holes in the file are unchanged and only its identity differs, so a refusal now comes from
  // the identity and not from holes that cannot be found.
  start();
  cross = openCross();
  answers.shown.clear();
  EXPECT_NE(cross->OpenDocument(document), 0);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, "File Error: -122");
}

TEST_F(KartoloDatabaseTest, TheStartedProgramListsTheProjectsHolesAndPlacesTheChosenOne)
{
  // These are outside programs a machine may lack. The test is then skipped, not failed.
  if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")) ||
      !haveTool(QStringLiteral("xwd")))
    GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";
  const QByteArray before = fileHash();
  // A display of the test's own keeps the keys and clicks away from the desktop of whoever runs
  // it.
  OwnDisplay display(dir.path());
  ASSERT_TRUE(display.ok());
  Xdo xdo(display.name());
  const QString home = dir.filePath(QStringLiteral("home"));
  QDir().mkpath(home);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display.name());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
  // Where the database program keeps its file.
  env.insert(QStringLiteral("ALLUSERSPROFILE"), dir.filePath(QStringLiteral("profile")));
  env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(SUITE_FONTCONFIG_FILE));
  // The driver inside the program only tells where the lists, buttons and entries are and when a
  // click has taken; every key and click comes from outside.
  const DriverLog driver(dir.filePath(QStringLiteral("driver.log")));
  xdo.follow(driver);
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SUITE_PROGRAM_DRIVER));
  env.insert(QStringLiteral("SUITE_DRIVE_LOG"), driver.file());
  // Each line asks the driver for one thing the test later reads from its log. For example,
  // "current lbProjects North" is answered by the line "done: current lbProjects North" that
  // choose() waits for.
  env.insert(QStringLiteral("SUITE_DRIVE_Kartolo"),
             QStringLiteral("place lvSelected\nplace lvDbTest\nplace btnAddAllHoles\nplace btnOK\n"
                            "entry lbProjects North\ncurrent lbProjects North\n"
                            "entry lvDbTest H-2\ncurrent lvDbTest H-2\nplace frmCADPlan\n"));
  // Added after the caller's own options, so those stay in force. The link order check has to be
  // off because a preloaded library comes ahead of the sanitizer's runtime.
  env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                 QStringLiteral(":detect_leaks=0:verify_asan_link_order=0"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(QStringLiteral("Kartolo")), {});
  ASSERT_TRUE(program.waitForStarted());
  // Declared after the process, so it is destroyed before the process object whichever way the
  // test ends.
  const ProgramEnder ender{program};

  // The anchors make the title match as a whole, so a window that merely has Kartolo in a longer
  // title is not taken.
  const qulonglong main = xdo.waitWindow(QStringLiteral("^Kartolo$"));
  ASSERT_NE(main, 0u);
  // "&Main", "&Holes List...".
  xdo.keys(main, {QStringLiteral("alt+m"), QStringLiteral("Return")});
  const qulonglong selection = xdo.waitWindow(QStringLiteral("^Hole selection$"));
  ASSERT_NE(selection, 0u);
  // These rectangles are in screen coordinates, which is what the clicks need. For the pictures
  // they are moved to the window's corner below.
  const QRect chosenOnScreen = driver.place(QStringLiteral("lvSelected")),
              holesOnScreen = driver.place(QStringLiteral("lvDbTest")),
              addAll = driver.place(QStringLiteral("btnAddAllHoles")),
              ok = driver.place(QStringLiteral("btnOK")), project = driver.place(QStringLiteral("North"));
  ASSERT_FALSE(chosenOnScreen.isEmpty() || holesOnScreen.isEmpty() || addAll.isEmpty() || ok.isEmpty() ||
               project.isEmpty())
      << "the selection window's parts were not found; the driver logged:\n"
      << driver.text().toStdString();
  // A missing log line gives an empty list, and value(1) of that is an empty string, so the check
  // fails plainly instead of reading out of range.
  EXPECT_EQ(driver.line(QStringLiteral("entries of lbProjects: (\\d+)")).value(1), "1");
  // The lists on the window's own picture.
  const QPoint corner = xdo.origin(selection);
  // With the window at (100, 50), a list at (110, 80) on the screen lies at (10, 30) on the
  // picture.
  const QRect chosenList = chosenOnScreen.translated(-corner), holesList = holesOnScreen.translated(-corner);
  // A repeated name overwrites the picture, so after a wait that failed the folder holds the last
  // state seen.
  auto shot = [&](qulonglong window, const char *name) {
    const QImage image = xdo.shot(window, dir.filePath(QLatin1String(name) + QStringLiteral(".xwd")));
    image.save(dir.filePath(QLatin1String(name) + QStringLiteral(".png")));
    return image;
  };
  ASSERT_TRUE(waitFor([&] { return textLines(shot(selection, "start"), chosenList, isText) == 2; }))
      << "the two empty groups of the chosen list";
  // No hole is listed before a project is chosen, so the two lines seen later come from the click
  // on North.
  EXPECT_EQ(textLines(shot(selection, "start"), holesList, isText), 0);

  // A click a busy program did not take yet is given again, once the driver has not seen it take.
  const auto choose = [&](const QRect &entry, const QString &taken) {
    // The text is escaped because the log is searched with a regular expression. The choice fails
    // after three clicks that were not seen to take.
    for (int attempt = 0; attempt < 3; ++attempt) {
      xdo.click(entry);
      if (!driver.line(QRegularExpression::escape(QStringLiteral("done: ") + taken), 1, 8000).isEmpty())
        return true;
    }
    return false;
  };
  // The project, then every hole of it: both listed, and both chosen in the database's green.
  ASSERT_TRUE(choose(project, QStringLiteral("current lbProjects North")));
  // One line of text for H-1 and one for H-2.
  ASSERT_TRUE(waitFor([&] { return textLines(shot(selection, "project"), holesList, isText) == 2; }));
  EXPECT_EQ(driver.line(QStringLiteral("entries of lvDbTest: (\\d+)")).value(1), "2");
  xdo.click(addAll);
  // Counting green leaves out the two group headings, so the two holes give 2 here and not 4.
  ASSERT_TRUE(waitFor([&] { return textLines(shot(selection, "all"), chosenList, isGreen) == 2; }));
  // H-2 unticked from the keyboard once it is the current entry: H-1 alone goes to the plan.
  const QRect second = driver.place(QStringLiteral("H-2"));
  ASSERT_FALSE(second.isEmpty());
  ASSERT_TRUE(choose(second, QStringLiteral("current lvDbTest H-2")));
  // The space key toggles the tick of the current entry, so it is sent only after the driver has
  // reported H-2 as current.
  xdo.keys(selection, {QStringLiteral("space")});
  ASSERT_TRUE(waitFor([&] { return textLines(shot(selection, "one"), chosenList, isGreen) == 1; }));
  xdo.click(ok);
  // window() gives 0 when no window has the title, which shows that the selection window has
  // closed.
  ASSERT_TRUE(waitFor([&] { return xdo.window(QStringLiteral("^Hole selection$")) == 0; }));

  // The one marker fills the plan's view: a circle half filled in black.
  const QRect planOnScreen = driver.place(QStringLiteral("frmCADPlan"));
  ASSERT_FALSE(planOnScreen.isEmpty()) << "the plan is not shown";
  // The plan lies in the main window, so this time it is the main window's corner that is taken
  // off.
  const QRect plan = planOnScreen.translated(-xdo.origin(main));
  // A block of 200 by 100 pixels is not yet enough, so thin lines or a few letters cannot pass for
  // the filled marker.
  ASSERT_TRUE(waitFor([&] { return darkPixels(shot(main, "plan"), plan) > 20000; }))
      << "the marker on the plan";

  ASSERT_TRUE(xdo.askClose(main));
  // Two outcomes end the wait: the program is gone, or its question has appeared under the same
  // title as the main window. The result is not used, as the next step looks at the state again.
  waitFor(
      [&] {
        return program.state() == QProcess::NotRunning || xdo.window(QStringLiteral("^Kartolo$")) != main;
      },
      5000);
  // The question is told from the main window by its id, since the titles are equal. The key n
  // answers No, so nothing is saved.
  if (program.state() != QProcess::NotRunning)
    if (const qulonglong question = xdo.window(QStringLiteral("^Kartolo$")); question && question != main)
      xdo.keys(question, {QStringLiteral("n")});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(fileHash(), before) << "the map program only reads the database";
}

} // namespace
