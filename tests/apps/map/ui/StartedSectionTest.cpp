// A section of four holes in the real program file, opened from the command line as a user opens
// a document, on an X display of the test's own: the element menu on every column, generated layer
// positions in the saved drawing, and the plan after every hole is taken out of the list. The
// document is made in-process beforehand; the started program sees only the file.
#include "KartoloUiWorld.h"

#include "CadEngine.h"
#include "CadModel.h"
#include "BrevandStartup.h"
#include "ConfigFolder.h"
#include "CrossSoilTypes.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "EntitiesHole.h"
#include "EntitiesItems.h"
#include "Hole.h"
#include "KartoloProgram.h"
#include "Layers.h"
#include "OwnDisplay.h"
#include "SelectTests.h"
#include "SoilStandards.h"
#include "StartedKartolo.h"
#include "TabulonGlobals.h"

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace
{

// One hole's column of the section as the document holds it, in drawing units.
struct Column {
  QString name;
  // The horizontal extent of the column, used to sort the columns and to find which one a saved
  // level starts in.
  double left = 0, right = 0;
  // One centre per layer, in the order of the column's items; the right-click test uses the first
  // and the last.
  std::vector<QPointF> layerCentres;
  // A boundary shared by two neighbouring layers is held twice, once as a bottom and once as a
  // top. The count of expected levels relies on this.
  std::vector<double> boundaries; // each layer's top and bottom
};

// A test first calls makeDocument, which fills columns and writes the file, then launch with a
// script for the driver. From there it alternates between input sent through xdo and waiting for
// the driver's answers in log, the one channel that tells how far the program has come.
class StartedSectionTest : public KartoloUiWorld
{
protected:
  // A skip raised in SetUp keeps the test body from running, so no document is made and no program
  // started where a tool is lacking.
  void SetUp() override
  {
    KartoloUiWorld::SetUp();
    if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")) ||
        !haveTool(QStringLiteral("xwd")))
      GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";
  }

  // Holes A to D from left to right, generated in style 1 and saved; the columns as drawn.
  void makeDocument()
  {
    // The ASSERT macros below return from makeDocument alone, not from the test that called it. A
    // caller that needs the columns has to check them itself.
    start();
    TfrmCross *cross = openCross();
    ASSERT_NE(cross, nullptr);
    // The holes stand 20 apart in x, so their columns do not coincide, and each has a surface
    // height of its own.
    const struct {
      const char *name;
      double x, y, z;
    } holes[] = {{"A", 0, 0, 12}, {"B", 20, 5, 10}, {"C", 40, 0, 8}, {"D", 60, 3, 11}};
    for (const auto &h : holes) {
      auto hole = std::make_unique<TCPTCross_HoleFile>();
      ASSERT_EQ(hole->LoadFile(
                    write(QString::fromLatin1(h.name) + ".b03", SoilBarFile(h.name, h.x, h.y, h.z)), nullptr),
                0);
      // The x coordinate doubles as the position along the section, which puts A at 0, B at 20, C
      // at 40 and D at 60.
      hole->RoadCoordinate = h.x;
      PlanHoles.Add(std::move(hole));
    }
    cross->PlanHolesChanged();
    pickStyle(*cross->frmCrossLine, 1);
    cross->frmCrossLine->btnSelectHoles->setChecked(true);
    cross->frmCrossLine->miSelectAllHoles->trigger();
    // Qt ignores click() on a disabled button, so without this check a failed selection would show
    // up only as a missing section.
    ASSERT_TRUE(cross->frmCrossLine->btnCrossSection->isEnabled());
    cross->frmCrossLine->btnCrossSection->click();
    ASSERT_TRUE(cross->Cross);
    const TEntities_Cross &section = cross->frmCross->Entities();
    ASSERT_EQ(section.Holes.size(), 4u);
    for (const auto &hole : section.Holes) {
      Column c;
      c.name = hole->Hole()->Name;
      c.left = hole->Layers.Left();
      c.right = hole->Layers.Right();
      for (const auto &item : hole->Layers.Items) {
        double x = 0, y = 0, z = 0;
        CadRectGetCenter(item->hItem, &x, &y, &z);
        c.layerCentres.emplace_back(x, y);
        // Layer heights are scaled by the section's vertical factor, so they can be compared
        // directly with y values read from the saved drawing.
        c.boundaries.push_back(item->Item->Top * section.VCoef);
        c.boundaries.push_back(item->Item->Bottom * section.VCoef);
      }
      ASSERT_FALSE(c.layerCentres.empty());
      columns.push_back(c);
    }
    std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.left < b.left; });
    ASSERT_TRUE(cross->SaveToFile(document()));
    // The in-process run ends only after the file is saved and the columns are copied, since both
    // come from its windows.
    stop();
    PlanHoles.Holes.clear();
  }
  QString document() const { return dir.filePath(QStringLiteral("section.kartolo")); }

  // The program started with the document on its command line, the driver playing the script.
  bool launch(const QString &script, const QStringList &arguments, const QString &allUsers = QString())
  {
    // The display has to exist before the environment is built, because its name goes into
    // DISPLAY, and the whole environment has to be set before the process starts.
    display = std::make_unique<OwnDisplay>(dir.path());
    if (!display->ok())
      return false;
    xdo = std::make_unique<Xdo>(display->name());
    xdo->follow(log);
    prepareStartedKartolo(program, dir.path(), *display, log, script);
    if (!allUsers.isEmpty()) {
      // setProcessEnvironment replaces the whole set, so the prepared one is copied and a single
      // entry changed. With allUsers empty, the folder chosen by prepareStartedKartolo stays.
      QProcessEnvironment env = program.processEnvironment();
      env.insert(QStringLiteral("ALLUSERSPROFILE"), allUsers);
      program.setProcessEnvironment(env);
    }
    program.start(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(QStringLiteral("Kartolo")), arguments);
    if (!program.waitForStarted())
      return false;
    // The pattern has no end anchor, because the title may already carry the name of an inner
    // window, as in "Kartolo - [Cross-Section]". A result of 0 means that no window came.
    mainWindow = xdo->waitWindow(QStringLiteral("^Kartolo"));
    return mainWindow != 0;
  }

  // A click of that button at a point of the screen, waited for until the program handled it.
  void clickAt(const QPoint &p, int button) const
  {
    // With --sync xdotool returns only once the pointer has moved, so the click that follows lands
    // on p.
    xdo->run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
              QString::number(p.y())});
    xdo->run({QStringLiteral("click"), QString::number(button)});
    // The window under the pointer is looked up after the click, as it may now be a menu that has
    // just opened there.
    xdo->settle(xdo->windowUnderPointer());
  }
  QImage shot(qulonglong window, const QString &name) const
  {
    // Repeated shots of the same name overwrite each other, so after polling the folder holds the
    // last picture taken.
    const QImage image = xdo->shot(window, dir.filePath(name + QStringLiteral(".xwd")));
    image.save(dir.filePath(name + QStringLiteral(".png")));
    return image;
  }
  std::string logged() const { return log.text().toStdString(); }

  std::vector<Column> columns;
  DriverLog log{dir.filePath(QStringLiteral("driver.log"))};
  // Created in launch rather than with the fixture, so a skipped test starts no X server.
  std::unique_ptr<OwnDisplay> display;
  std::unique_ptr<Xdo> xdo;
  QProcess program;
  // Declared after program and therefore destroyed before it, while the process object, the
  // display and the log still exist.
  ProgramEnder ender{program};
  qulonglong mainWindow = 0;
};

TEST_F(StartedSectionTest, ARightClickOnEveryColumnOpensTheElementMenu)
{
  makeDocument();
  // Stops here if makeDocument returned early, before the columns are used.
  ASSERT_EQ(columns.size(), 4u);
  // Each column's first and last layer; after each, the menu is shown, then gone again.
  QString script = QStringLiteral("tab pages/Cross-section\n");
  // Each text is used twice, as an argument of the script's point step and as the key for finding
  // its answer in the log, so both must be identical.
  std::vector<QString> points;
  for (const Column &c : columns)
    for (const QPointF &at : {c.layerCentres.front(), c.layerCentres.back()}) {
      // Seventeen significant digits carry a double through text without loss, so the program is
      // asked about exactly the computed centre.
      points.push_back(QStringLiteral("frmCADCross/cadView %1 %2").arg(at.x(), 0, 'g', 17).arg(at.y(), 0, 'g', 17));
      script += QStringLiteral("point ") + points.back() + QStringLiteral("\nmenu popLayer\nhidden popLayer\n");
    }
  ASSERT_TRUE(launch(script, {document()}));
  for (size_t i = 0; i < points.size(); ++i) {
    // Two points belong to each column: points 0 and 1 to column 0, points 6 and 7 to column 3.
    const Column &column = columns[i / 2];
    SCOPED_TRACE(column.name.toStdString());
    const QRect place = log.place(points[i]);
    ASSERT_FALSE(place.isEmpty()) << "the section is not shown; the driver logged:\n" << logged();
    // The script repeats the same menu steps for every point, so the answer for point i is the one
    // numbered i + 1: the third "done: menu popLayer" belongs to point 2.
    const int n = int(i) + 1;
    // A click the busy program did not take is given again, once the driver did not see the menu.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
      clickAt(place.topLeft(), 3);
      opened = !log.line(QStringLiteral("done: menu popLayer"), n).isEmpty();
    }
    ASSERT_TRUE(opened) << "no element menu on column " << column.name.toStdString() << "; the driver logged:\n"
                        << logged();
    // The menu is already known to be open, so its entry is looked up without waiting. The pattern
    // has no capture group, so a hit yields one text, the whole match.
    EXPECT_TRUE(log.line(QStringLiteral("menu: View &Hole\\.\\.\\.\\|.*"), n, 0).size() == 1);
    bool closed = false;
    // The menu must be gone before the next point, whose right click would otherwise meet the open
    // menu.
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
      xdo->run({QStringLiteral("key"), QStringLiteral("Escape")});
      xdo->settle(xdo->windowUnderPointer());
      closed = !log.line(QStringLiteral("done: hidden popLayer"), n).isEmpty();
    }
    ASSERT_TRUE(closed) << "the menu stayed open";
  }
}

TEST_F(StartedSectionTest, GeneratedLayerPositionsLieOnTheirLayerBoundariesInTheSavedDrawing)
{
  makeDocument();
  const QString vec = dir.filePath(QStringLiteral("positions.vec"));
  // "Generate layer positions", Top and Bottom ticked, Generate, Close; then the section's
  // File > Save as.
  ASSERT_TRUE(launch(QStringLiteral("tab pages/Cross-section\nclick btnLayerPositions\nclick chkTop\n"
                                    "click chkBottom\nclick btnGenerate\nclick btnClose\n"
                                    "trigger frmCADCross/actFileSaveAs\ntext fileNameEdit %1\naccept\n")
                         .arg(vec),
                     {document()}));
  ASSERT_FALSE(log.line(QStringLiteral("done: accept"), 1, 60000).isEmpty()) << logged();
  QFile f(vec);
  // The accept step may be logged before the drawing is written, so the file is awaited until it
  // has content.
  ASSERT_TRUE(waitFor([&] { return f.exists() && f.size() > 0; }));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  cad::Drawing saved;
  QString error;
  ASSERT_TRUE(cad::loadVec(f.readAll(), saved, error)) << error.toStdString();

  // A column of three layers adds six levels, a top and a bottom for each, with shared boundaries
  // counted twice.
  size_t expected = 0;
  for (const Column &c : columns)
    expected += c.boundaries.size();
  size_t levels = 0;
  for (const cad::Entity *e : saved.model()->entities) {
    // Only dimensions of this kind count as levels; other entities of the drawing are passed over.
    if (e->type != cad::TypeDimension || e->dimKind != 5)
      continue;
    ++levels;
    ASSERT_EQ(e->points.size(), 3u);
    const cad::Vertex &from = e->points[0];
    // The level's first point tells its column. The small margin admits a start exactly on the
    // column's edge despite rounding.
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const Column &c) {
      return from.x >= c.left - 1e-6 && from.x <= c.right + 1e-6;
    });
    ASSERT_NE(column, columns.end()) << "a level starting outside every column, at " << from.x;
    SCOPED_TRACE(column->name.toStdString());
    // This shows that each level lies on some boundary of its column; that none is missing is left
    // to the count after the loop.
    EXPECT_TRUE(std::any_of(column->boundaries.begin(), column->boundaries.end(),
                            [&](double y) { return std::abs(y - from.y) < 1e-6; }))
        << "a level at " << from.y << " is on no boundary of its column";
    for (const cad::Vertex &p : e->points)
      EXPECT_NEAR(p.y, from.y, 1e-6) << "a level's points run along its boundary";
  }
  // Without this the test would pass on a drawing with no levels, as the loop would then check
  // nothing.
  EXPECT_EQ(levels, expected) << "a top and a bottom for every layer";
}

TEST_F(StartedSectionTest, TakingEveryHoleOutOfTheListLeavesAnEmptyPlan)
{
  makeDocument();
  ASSERT_TRUE(launch(QStringLiteral("where pages/Settings\ntab pages/Settings\nplace frmCADPlan/cadView\n"
                                    "title Hole selection\nplace lvSelected\nplace btnRemoveSelected\n"
                                    "place btnOK\ngone Hole selection\nplace frmCADPlan/cadView\n"),
                     {document()}));
  // Back on the plan page, the four markers and the section line.
  const QRect tab = log.place(QStringLiteral("pages/Settings"));
  ASSERT_FALSE(tab.isEmpty()) << logged();
  bool onPlan = false;
  for (int attempt = 0; attempt < 3 && !onPlan; ++attempt) {
    xdo->click(tab);
    onPlan = !log.line(QStringLiteral("done: tab pages/Settings")).isEmpty();
  }
  ASSERT_TRUE(onPlan) << logged();
  // The driver gives screen coordinates, while a shot starts at the window's corner. With the
  // window at (10, 30), a view at (110, 230) lies at (100, 200) in the picture.
  const QRect plan = log.place(QStringLiteral("frmCADPlan/cadView")).translated(-xdo->origin(mainWindow));
  ASSERT_FALSE(plan.isEmpty()) << logged();
  int before = 0;
  // The count before the removal proves that the markers can be seen in this rectangle; otherwise
  // the zero expected at the end would mean nothing.
  ASSERT_TRUE(waitFor([&] { return (before = darkPixels(shot(mainWindow, QStringLiteral("before")), plan)) > 50; }))
      << "the markers on the plan";

  // "&Main", "&Holes List...": every hole chosen and removed, then OK.
  xdo->keys(mainWindow, {QStringLiteral("alt+m"), QStringLiteral("Return")});
  const qulonglong selection = xdo->waitWindow(QStringLiteral("^Hole selection$"));
  ASSERT_NE(selection, 0u) << logged();
  const QRect list = log.place(QStringLiteral("lvSelected")), remove = log.place(QStringLiteral("btnRemoveSelected")),
              ok = log.place(QStringLiteral("btnOK"));
  ASSERT_FALSE(list.isEmpty() || remove.isEmpty() || ok.isEmpty()) << logged();
  // A one-pixel rectangle fixes the click 20 pixels inside the list's corner. The click gives the
  // list the keyboard, so that ctrl+a selects its entries.
  xdo->click(QRect(list.bottomRight() - QPoint(20, 20), QSize(1, 1)));
  xdo->keys(selection, {QStringLiteral("ctrl+a")});
  xdo->click(remove);
  bool closed = false;
  for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
    xdo->click(ok);
    closed = !log.line(QStringLiteral("done: gone Hole selection")).isEmpty();
  }
  ASSERT_TRUE(closed) << logged();

  // The plan shows nothing: no marker, no section line.
  ASSERT_FALSE(log.line(QStringLiteral("done: place frmCADPlan/cadView"), 2).isEmpty()) << logged();
  // Starts at -1, which no count can give, so a zero can only come from a shot. The rectangle is
  // the one measured before the removal.
  int after = -1;
  EXPECT_TRUE(waitFor([&] { return (after = darkPixels(shot(mainWindow, QStringLiteral("after")), plan)) == 0; }))
      << after << " of " << before << " dark pixels are left on the plan";
}

TEST_F(StartedSectionTest, AFreshProfileWalkThroughTheMainMenuShowsNoWarning)
{
  makeDocument();
  // Main > Holes List... (cancelled), Main > Cross-Section..., Main > CAD Graphics..., then the
  // section window's Open of the document.
  ASSERT_TRUE(launch(QStringLiteral("trigger miMainHolesList\ntitle Hole selection\nreject\n"
                                    "trigger miMainCross\ntrigger miMainCAD\ntrigger miCrossOpen\n"
                                    "title Open Cross-Section\ntext fileNameEdit %1\naccept\n"
                                    "tab pages/Cross-section\nplace frmCADCross\n")
                         .arg(document()),
                     {}));
  // The absence of boxes can be judged only once the whole script has been played, so its end is
  // awaited first.
  ASSERT_FALSE(log.line(QStringLiteral("script done"), 1, 60000).isEmpty()) << logged();
  xdo->settle(mainWindow);
  // Looks without waiting: the walk is over, and any box it raised would already be in the log.
  EXPECT_TRUE(log.line(QStringLiteral("box: .*"), 1, 0).isEmpty()) << logged();
  const QString pat = dir.filePath(QStringLiteral("fresh/Kestrand/Pentara/KestrandHatch.pat"));
  EXPECT_TRUE(QFileInfo(pat).size() > 0) << "the profile was fresh and made by the start";

  // The one box of the walk is the question at the end, which the log shows as it shows any.
  ASSERT_TRUE(xdo->askClose(mainWindow));
  // The walk left no box line, so the first one in the log is the question raised by closing.
  ASSERT_EQ(log.line(QStringLiteral("box: (.*)")).value(1), "Do you want to save cross-section to file?")
      << logged();
  const qulonglong question = xdo->waitWindow(QStringLiteral("^Kartolo$"));
  // The main window's title can match the same pattern, so the key must not be sent before the two
  // are told apart.
  ASSERT_NE(question, mainWindow);
  xdo->keys(question, {QStringLiteral("n")});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(StartedSectionTest, DatabaseHolesAreDrawnInTheirSoilsColours)
{
  // The database file the database program keeps by default, in the profile the in-process start
  // uses: two holes of one project, each of two soils.
  start();
  const QString databaseFile = DefaultDatabasePath(QFileInfo(BrevandConfigFile()).absolutePath());
  stop();
  // Guards against writing a database into a real profile: the path has to lie below the test's
  // own folder before anything is created.
  ASSERT_TRUE(databaseFile.startsWith(dir.path())) << databaseFile.toStdString();
  {
    TTabulonGlobals g{TTabulonStartup{}};
    QString error;
    ASSERT_TRUE(CreateDefaultDatabase(databaseFile, g.LayerProperties.get(), error)) << error.toStdString();
    {
      // Qt wants a connection's database and query objects gone before removeDatabase is called,
      // hence the inner block that ends before it.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("started_section"));
      db.setDatabaseName(databaseFile);
      ASSERT_TRUE(db.open());
      for (const char *statement :
           {"INSERT INTO Projects (ID, Archive) VALUES (1, FALSE)",
            "INSERT INTO Projects_Header (ProjectID, HeaderID, StringValue) VALUES (1, 1, 'North')"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QLatin1String(statement))) << q.lastError().text().toStdString();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("started_section"));
    TConnectionSettings settings(databaseFile);
    TdbModule writer(settings, g.LayerProperties.get(), nullptr);
    writer.Globals = &g;
    ASSERT_TRUE(writer.OpenDatabase());
    writer.HoleAccess.UserName = [] { return QStringLiteral("anna"); };
    writer.HoleAccess.ComputerName = [] { return QStringLiteral("pc1"); };
    const TSoilStandard *standard = g.SoilStandards->GetSoilStandardByID(0);
    ASSERT_NE(standard, nullptr);
    // The outer loop runs over the names, so soils[0] is Clay and soils[1] is Sand in whatever
    // order the standard lists them. A missing or doubled name fails the size check.
    std::vector<int> soils;
    for (const char *name : {"Clay", "Sand"})
      for (int i = 0; i < standard->Count(); ++i)
        if (standard->Get(i)->Name() == QLatin1String(name))
          soils.push_back(standard->Get(i)->ID());
    ASSERT_EQ(soils.size(), 2u);
    const std::vector<int> standards{0};
    for (auto [name, x] : {std::pair{"H-1", 10.0}, std::pair{"H-2", 30.0}}) {
      THole hole(&standards, g.HoleDictionaries);
      hole.SetSoilSystems(standards);
      hole.ProjectID = 1;
      hole.HoleName()->SetValue(QString::fromLatin1(name));
      hole.X()->SetFloatValue(x);
      hole.Y()->SetFloatValue(20);
      hole.Z()->SetFloatValue(100);
      // Gives Clay from 0 to 3 and Sand from 3 to 6 in each hole, so the layers meet without a
      // gap.
      for (int i = 0; i < 2; ++i) {
        TLayer *layer = hole.Layers.AddLayer();
        layer->SetTop(3 * i);
        layer->SetFloor(3 * i + 3);
        layer->SetSoilID(0, soils[size_t(i)]);
      }
      ASSERT_TRUE(writer.SaveHoleToDatabase(&hole)) << writer.LastSaveError.toStdString();
    }
  }

  // The section of both, made and saved in-process; each layer's middle and its soil's own colour.
  struct Layer {
    QPointF at;
    QColor colour;
  };
  std::vector<Layer> layers;
  {
    start();
    // This second start has to find the database just written at the default path; the first one
    // only served to learn that path.
    ASSERT_NE(run->Program().Database(), nullptr) << run->Program().DatabaseProblem().toStdString();
    TfrmCross *cross = openCross();
    ASSERT_NE(cross, nullptr);
    {
      // The dialog is operated through its widgets without being shown, and its OK handler is
      // called directly. The chosen holes arrive in PlanHoles.
      TSelectTestsPlace place;
      TfrmSelectTests w(&run->Program().DatabaseProgram()->Model(), place);
      w.SetCrossMapHoles(&PlanHoles);
      ASSERT_EQ(w.lbProjects->count(), 1);
      w.lbProjects->setCurrentRow(0);
      w.btnAddAllHoles->click();
      w.btnOKClick();
      ASSERT_EQ(w.result(), QDialog::Accepted);
    }
    ASSERT_EQ(PlanHoles.Count(), 2);
    cross->PlanHolesChanged();
    pickStyle(*cross->frmCrossLine, 1);
    cross->frmCrossLine->btnSelectHoles->setChecked(true);
    cross->frmCrossLine->miSelectAllHoles->trigger();
    cross->frmCrossLine->btnCrossSection->click();
    ASSERT_TRUE(cross->Cross);
    for (const auto &column : cross->frmCross->Entities().Holes) {
      ASSERT_EQ(column->Hole()->HoleType(), htDB);
      for (const auto &item : column->Layers.Items) {
        ASSERT_TRUE(item->Item->ObjectType);
        double x = 0, y = 0, z = 0;
        CadRectGetCenter(item->hItem, &x, &y, &z);
        // The lowest byte is red, then green, then blue: 0x204080 gives red 128, green 64 and blue
        // 32.
        const std::uint32_t rgb = CadColorToRGB(CadSeekColor(item->Item->ObjectType->Color));
        layers.push_back({QPointF(x, y), QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF))});
      }
    }
    ASSERT_EQ(layers.size(), 4u);
    // The first two layers are the Clay and Sand of one hole. With equal colours, the picture
    // could not show whether each soil got its own.
    ASSERT_NE(layers[0].colour, layers[1].colour) << "the two soils have colours of their own";
    ASSERT_TRUE(cross->SaveToFile(document()));
    stop();
    PlanHoles.Holes.clear();
  }

  QString script = QStringLiteral("tab pages/Cross-section\n");
  std::vector<QString> points;
  for (const Layer &l : layers) {
    points.push_back(QStringLiteral("frmCADCross/cadView %1 %2").arg(l.at.x(), 0, 'g', 17).arg(l.at.y(), 0, 'g', 17));
    script += QStringLiteral("point ") + points.back() + u'\n';
  }
  // The started program is pointed at the profile holding the database, in place of the empty
  // folder that launch uses by default.
  ASSERT_TRUE(launch(script, {document()}, dir.filePath(QStringLiteral("profile"))));
  std::vector<QPoint> pixels;
  for (const QString &p : points) {
    const QRect place = log.place(p);
    ASSERT_FALSE(place.isEmpty()) << logged();
    pixels.push_back(place.topLeft() - xdo->origin(mainWindow));
  }
  // Allows a difference of 8 in each channel: 120 passes for 128, 119 does not.
  const auto near = [](const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
  };
  QImage image;
  // All four layers have to match in the same shot. The image is kept outside the lambda so that
  // the messages below can name the colours last seen.
  const bool coloured = waitFor([&] {
    image = shot(mainWindow, QStringLiteral("database"));
    for (size_t i = 0; i < layers.size(); ++i)
      if (image.isNull() || !near(image.pixelColor(pixels[i]), layers[i].colour))
        return false;
    return true;
  });
  for (size_t i = 0; i < layers.size() && !coloured; ++i)
    ADD_FAILURE() << "layer " << i << " of the section shows "
                  << (image.isNull() ? "nothing" : image.pixelColor(pixels[i]).name().toStdString())
                  << " where its soil is " << layers[i].colour.name().toStdString();
}

} // namespace
