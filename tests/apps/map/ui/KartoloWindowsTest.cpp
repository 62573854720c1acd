// The map program's windows driven as a user drives them, in-process on the offscreen platform.
#include "KartoloUiWorld.h"

#include "CadFrame.h"
#include "CrossData.h"
#include "CrossSettingsDialog.h"
#include "EntitiesHole.h"
#include "HoleParameterSelections.h"
#include "HoleViewer.h"
#include "MapGlobals.h"
#include "PelorUnitControls.h"
#include "PickPolyline.h"
#include "SelectTests.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Adds nothing to its base. It gives these tests a suite name of their own and serves as the base
// of KartoloCurvesTest.
class KartoloWindowsTest : public KartoloUiWorld
{
};

TEST_F(KartoloWindowsTest, MainWindowAndItsMenu)
{
  start();
  EXPECT_EQ(main().windowTitle(), "Kartolo");
  QStringList items;
  // The texts are compared as a list, so the order of the commands counts as well as their
  // wording.
  for (QAction *a : main().mnuMain->actions())
    items << a->text();
  EXPECT_EQ(items, (QStringList{"&Holes List...", "Cross-Section...", "&CAD Graphics..."}));

  TfrmCross *first = openCross();
  ASSERT_NE(first, nullptr);
  // The cross-section command brings back the window already open, while the CAD command, pressed
  // twice below, opens a new window each time.
  EXPECT_EQ(openCross(), first);
  int crossWindows = 0, editors = 0;
  main().miMainCAD->trigger();
  main().miMainCAD->trigger();
  QCoreApplication::processEvents();
  // The windows are told apart by the type of the widget inside each frame, giving one
  // cross-section window and two CAD windows.
  for (QMdiSubWindow *sub : main().mdiArea->subWindowList()) {
    crossWindows += dynamic_cast<TfrmCross *>(sub->widget()) ? 1 : 0;
    editors += dynamic_cast<TfrmCAD *>(sub->widget()) ? 1 : 0;
  }
  EXPECT_EQ(crossWindows, 1);
  EXPECT_EQ(editors, 2);
  // No hole has been added yet, so these commands are available on an empty plan too.
  EXPECT_TRUE(first->frmCrossLine->miViewHole->isEnabled());
  EXPECT_TRUE(first->frmCross->miViewHole->isEnabled());
  EXPECT_TRUE(first->frmCross->miEditHoleDisplay->isEnabled());
  EXPECT_TRUE(first->frmCross->btnCrossSettings->isEnabled());
  EXPECT_TRUE(first->frmCrossLine->miEditHolePreview->isEnabled());
  EXPECT_TRUE(first->frmCrossLine->btnSettings->isEnabled());
}

TEST_F(KartoloWindowsTest, ThePlanOpensTheSettingsWindowOnItsMarkers)
{
  start();
  TfrmCross *cross = openCross();
  cross->frmCrossLine->btnSettings->click();
  // The settings window is not modal. The click returns while it stays open, and the global
  // pointer tells whether it exists.
  ASSERT_NE(CrossSettingsWindow, nullptr);
  EXPECT_EQ(CrossSettingsWindow->pgMain->currentWidget(), CrossSettingsWindow->tabCrossLine);
  EXPECT_FALSE(CrossSettingsWindow->pgMain->isTabVisible(1)) << "no section yet";
  EXPECT_EQ(CrossSettingsWindow->CrossLine(), &cross->frmCrossLine->Entities());

  generate(*cross);
  // The pointer is null again after generating, so the window opened below is a new one that knows
  // the section.
  ASSERT_EQ(CrossSettingsWindow, nullptr) << "a new section closes the window";
  // Generating switches to the section's page. The test goes back to the plan, where the marker's
  // menu belongs.
  cross->pages->setCurrentWidget(cross->tabSettings);
  const auto &markers = cross->frmCrossLine->Entities().Holes;
  ASSERT_GE(markers.size(), 2u);
  // MenuHole is the marker the menu was opened on. It is set by hand because no right click takes
  // place here.
  cross->frmCrossLine->MenuHole = markers[1].get();
  cross->frmCrossLine->miEditHolePreview->trigger();
  ASSERT_NE(CrossSettingsWindow, nullptr);
  EXPECT_TRUE(CrossSettingsWindow->pgMain->isTabVisible(1)) << "the section is shown";
  EXPECT_EQ(CrossSettingsWindow->SelectedHoleCL(), markers[1].get());
  // The second marker is index 1 in the list as well, so the list follows the order of the
  // markers.
  EXPECT_EQ(CrossSettingsWindow->cmbSelectedHoleCL->currentIndex(), 1);
  EXPECT_EQ(CrossSettingsWindow->frmHoleCL->Hole(), markers[1].get());
  CrossSettingsWindow->close();
}

TEST_F(KartoloWindowsTest, CommandLineOpensTheFirstDocumentOnly)
{
  // The first argument with the document's extension wins, in whatever letter case and wherever it
  // stands among others. Without one the result is empty.
  EXPECT_EQ(TfrmMain::CommandLineDocument({"x.txt", "/d/a.kartolo", "/d/b.KARTOLO"}), "/d/a.kartolo");
  EXPECT_EQ(TfrmMain::CommandLineDocument({"/d/B.KarTolo", "/d/a.kartolo"}), "/d/B.KarTolo");
  EXPECT_EQ(TfrmMain::CommandLineDocument({"x.txt"}), "");

  // A document made by the window itself, then named on the command line before another.
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  const QString file = dir.filePath(QStringLiteral("a.kartolo"));
  ASSERT_TRUE(cross->SaveToFile(file));
  stop();
  // PlanHoles is a global that outlives the program object. It is emptied so that the holes of the
  // second start can only come from the document.
  PlanHoles.Holes.clear();
  start({file, dir.filePath(QStringLiteral("b.KARTOLO"))});
  // start() has handled events once. Further rounds give a turn to work that was itself queued
  // while events were handled.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_NE(CrossForm, nullptr);
  ASSERT_TRUE(CrossForm->Cross);
  EXPECT_TRUE(CrossForm->SectionShown());
  // This differs from opening a document in the window, where the section keeps the name of its
  // file.
  EXPECT_TRUE(CrossForm->Cross->FileName.isEmpty()) << "the first save asks for a name";
  EXPECT_TRUE(answers.shown.empty()) << "the result is not reported";
}

TEST_F(KartoloWindowsTest, EndToEndSaveCloseOpen)
{
  // The state of both drawings is recorded before saving and compared after the window has been
  // closed and the document opened in a new one.
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  EXPECT_TRUE(cross->SectionShown());
  EXPECT_EQ(cross->pages->currentIndex(), 1);
  // The style cannot be changed while a section made with it exists.
  EXPECT_FALSE(cross->frmCrossLine->cmbCrossStyle->isEnabled());
  const auto planBefore = DrawingInventory(cross->frmCrossLine->frmCAD->hDwg);
  const auto sectionBefore = DrawingInventory(cross->frmCross->frmCAD->hDwg);
  // Copied into locals, because the window that holds these values is gone by the time they are
  // compared.
  const double hatch = cross->frmCross->State->HatchScale();
  const bool colours = cross->frmCross->State->UseColors();
  const QString file = dir.filePath(QStringLiteral("section.kartolo"));
  ASSERT_TRUE(cross->SaveToFile(file));
  EXPECT_EQ(cross->Cross->FileName, file);

  // The answer is queued first, as closing asks its question at once and takes the next scripted
  // reply.
  answers.queueAnswer(ui::No);
  cross->parentWidget()->close();
  QCoreApplication::processEvents();
  // The global pointer is null only after the events have run, so the check follows processEvents.
  ASSERT_EQ(CrossForm, nullptr);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, "Do you want to save cross-section to file?");
  // Closing also empties the plan, which makes the holes found after opening the document's own.
  EXPECT_EQ(PlanHoles.Count(), 0);

  cross = openCross();
  answers.shown.clear();
  EXPECT_EQ(cross->OpenDocument(file), 0);
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_EQ(cross->Cross->FileName, file);
  EXPECT_TRUE(cross->SectionShown());
  EXPECT_EQ(cross->CrossStyle(), 1);
  EXPECT_EQ(cross->frmCrossLine->cmbCrossStyle->currentData().toInt(), 1);
  EXPECT_EQ(DrawingInventory(cross->frmCrossLine->frmCAD->hDwg), planBefore);
  // The section is compared as drawn, so an entity lost or changed between saving and opening
  // would show.
  EXPECT_EQ(DrawingInventory(cross->frmCross->frmCAD->hDwg), sectionBefore);
  EXPECT_DOUBLE_EQ(cross->frmCross->State->HatchScale(), hatch);
  EXPECT_EQ(cross->frmCross->State->UseColors(), colours);
  // The line keeps its order through the document: A, B, C and not C, A, B as the holes were
  // added.
  EXPECT_EQ(cross->frmCrossLine->BrokenLineNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(KartoloWindowsTest, ClosingAsksAboutTheSection)
{
  // Each attempt to close uses up one queued answer: Cancel for the window, Cancel for the
  // program, then No for the program.
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  // Cancel at the window keeps it; at the program's end it keeps the program running.
  answers.queueAnswer(ui::Cancel);
  cross->parentWidget()->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(CrossForm, cross);
  answers.queueAnswer(ui::Cancel);
  // close() returns false when the window refuses, and the cross-section window must survive the
  // refused attempt as well.
  EXPECT_FALSE(main().close());
  EXPECT_TRUE(main().isVisible());
  EXPECT_EQ(CrossForm, cross);
  // No means closing without saving, so the program may end although the section was never
  // written.
  answers.queueAnswer(ui::No);
  EXPECT_TRUE(main().close());
  QCoreApplication::processEvents();
  EXPECT_EQ(CrossForm, nullptr);
}

TEST_F(KartoloWindowsTest, OpeningReportsCodesAndFailures)
{
  start();
  TfrmCross *cross = openCross();
  // The bytes begin with the signature of a ZIP archive but no archive follows, so the file fails
  // when it is read and not because it is absent.
  const QString zip = write(QStringLiteral("z.kartolo"), QByteArray("PK\x03\x04 not a document"));
  EXPECT_EQ(cross->OpenDocument(zip), -2);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, "File Error: -2");
  // A failed opening leaves the page, the plan and the section as empty as they were before.
  EXPECT_FALSE(cross->SectionShown());
  EXPECT_EQ(PlanHoles.Count(), 0);
  EXPECT_FALSE(cross->Cross);

  generate(*cross);
  answers.shown.clear();
  // Saving does not create missing folders, so this path cannot be written.
  EXPECT_FALSE(cross->SaveToFile(dir.filePath(QStringLiteral("missing/folder/x.kartolo"))));
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_TRUE(answers.shown.back().text.contains(QLatin1String("could not be saved")))
      << answers.shown.back().text.toStdString();
  // A save that failed must not leave its name behind, or the section would seem to belong to a
  // file that does not exist.
  EXPECT_TRUE(cross->Cross->FileName.isEmpty());

  // A chosen name with another extension is written as a document.
  cross->dlgSave->setDirectory(dir.path());
  // SaveCross runs the file dialog modally, so the timer set beforehand fills it in from inside
  // that dialog's event loop.
  QTimer::singleShot(0, cross->dlgSave, [&] {
    cross->dlgSave->selectFile(dir.filePath(QStringLiteral("chosen.txt")));
    // QFileDialog hides accept() as a protected method. Through QDialog it is public, and being
    // virtual it still runs the file dialog's own version.
    static_cast<QDialog *>(cross->dlgSave)->accept();
  });
  EXPECT_TRUE(cross->SaveCross(true));
  // The extension is replaced and not appended: chosen.txt becomes chosen.kartolo.
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("chosen.kartolo"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("chosen.txt"))));
}

TEST_F(KartoloWindowsTest, HoleByHoleTakesPlanOrder)
{
  start();
  TfrmCross *cross = openCross();
  addHoles(*cross);
  TframeCrossLine &page = *cross->frmCrossLine;
  pickStyle(page, 1);
  EXPECT_TRUE(page.btnSelectHoles->isEnabled());
  // The line buttons belong to projection styles. Style 1 joins the holes directly and needs no
  // line.
  EXPECT_FALSE(page.btnDrawPolyline->isVisible());
  // Selecting is switched on before holes are taken, here as in the other tests.
  page.btnSelectHoles->setChecked(true);
  page.miSelectAllHoles->trigger();
  // At X 0, 20 and 40 the holes come out as A, B, C, although they were added as C, A, B.
  EXPECT_EQ(page.BrokenLineNames(), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(page.btnCrossSection->isEnabled());

  // Switching the style while selecting ends it.
  pickStyle(page, 4);
  EXPECT_FALSE(page.Selecting);
  // The button has to follow the state, and with the selection gone there is nothing to generate
  // from.
  EXPECT_FALSE(page.btnSelectHoles->isChecked());
  EXPECT_FALSE(page.btnCrossSection->isEnabled());
}

TEST_F(KartoloWindowsTest, ByRoadCoordinatesSkipsHolesWithoutOne)
{
  start();
  TfrmCross *cross = openCross();
  addHoles(*cross);
  TframeCrossLine &page = *cross->frmCrossLine;
  pickStyle(page, 4);
  page.btnSelectHoles->setChecked(true);
  page.miSelectAllHoles->trigger();
  // C at 40 and B at 20 remain. A carries no road coordinate and is left out without stopping the
  // others.
  EXPECT_EQ(page.BrokenLineNames().size(), 2);
  EXPECT_FALSE(page.BrokenLineNames().contains(QStringLiteral("A")));
  TEntities_CrossLineHole *a = nullptr;
  for (const auto &m : page.Entities().Holes)
    if (m->Hole->Name == QLatin1String("A"))
      a = m.get();
  ASSERT_NE(a, nullptr);
  // The counter is noted first, so that only the beep of the refused hole is measured.
  const int beeps = page.Beeps;
  page.MenuHole = a;
  // AddHole works on MenuHole. Choosing a hole without a coordinate by hand is refused with a
  // beep, where choosing all holes passes over it.
  EXPECT_FALSE(page.AddHole());
  EXPECT_EQ(page.Beeps, beeps + 1);
}

TEST_F(KartoloWindowsTest, ProjectionLineIsDrawnInvertedAndTurnedBack)
{
  start();
  TfrmCross *cross = openCross();
  addHoles(*cross);
  TframeCrossLine &page = *cross->frmCrossLine;
  pickStyle(page, 3);
  // Style 3 projects holes onto a line, so there is nothing to select them for until one has been
  // drawn or picked.
  EXPECT_FALSE(page.btnSelectHoles->isEnabled()) << "no line yet";
  EXPECT_TRUE(page.btnDrawPolyline->isEnabled());
  EXPECT_TRUE(page.btnSelectPolyline->isEnabled());

  // The user draws A, B, C with the polyline command.
  page.StartDrawPolyline();
  // The command waits for mouse input, so it is cancelled and its points are put in through the
  // CAD functions instead.
  CadExecute(page.frmCAD->hDwg, page.frmCAD->hWin, CadCmdCancel);
  // Vertices are gathered in a list that is not tied to a drawing, so it is emptied before the
  // three points are added.
  CadClearVertices();
  const TCrossPoint a{-5, -5}, b{20, 10}, c{50, -5};
  for (const TCrossPoint &p : {a, b, c})
    CadAddVertex(p.X, p.Y, 0);
  CadAddPolyline(page.frmCAD->hDwg, 0, 0);
  // The flag and the call stand in for the end of the command. The page then takes the polyline
  // just added as its projection line.
  page.PreparingProjectPolyLine = true;
  page.DrawPolylineFinished();
  auto vertices = page.CrossLineVertices();
  ASSERT_EQ(vertices.size(), 3u);
  // Drawn from X -5 to 50, the line is kept from 50 to -5, so the first vertex is now the last one
  // drawn.
  EXPECT_EQ(vertices[0].X, c.X);
  EXPECT_EQ(vertices[2].X, a.X);
  // With a line in place no second one can be drawn or picked, while turning it and selecting
  // holes become possible.
  EXPECT_FALSE(page.btnDrawPolyline->isEnabled());
  EXPECT_FALSE(page.btnSelectPolyline->isEnabled());
  EXPECT_TRUE(page.btnInvertDirection->isEnabled());
  EXPECT_TRUE(page.btnSelectHoles->isEnabled());

  page.btnInvertDirection->click();
  // Read again, since the vertices fetched before are a copy from before the turn.
  vertices = page.CrossLineVertices();
  EXPECT_EQ(vertices[0].X, a.X);
  EXPECT_EQ(vertices[1].X, b.X);
  EXPECT_EQ(vertices[2].X, c.X);

  // Every hole projected onto the nearest point gives a section.
  page.btnSelectHoles->setChecked(true);
  EXPECT_FALSE(page.btnInvertDirection->isEnabled()) << "not while selecting";
  page.miSelectAllHoles->trigger();
  EXPECT_TRUE(page.btnCrossSection->isEnabled());
  page.btnCrossSection->click();
  ASSERT_TRUE(cross->Cross);
  // No hole is dropped by the projection: the section has A, B and C.
  EXPECT_EQ(cross->Cross->Holes.size(), 3u);
}

TEST_F(KartoloWindowsTest, UserProjectionStartsAtTheHole)
{
  start();
  TfrmCross *cross = openCross();
  addHoles(*cross);
  TframeCrossLine &page = *cross->frmCrossLine;
  pickStyle(page, 3);
  // The line is given directly, without the CAD command, as this test is about the projection ray
  // and not the drawing of the line.
  page.SetCrossLine({{-5, -5}, {50, -5}});
  page.btnSelectHoles->setChecked(true);
  TEntities_CrossLineHole *b = nullptr;
  for (const auto &m : page.Entities().Holes)
    if (m->Hole->Name == QLatin1String("B"))
      b = m.get();
  ASSERT_NE(b, nullptr);
  // The projection is started for the hole in MenuHole, so B is set before the command.
  page.MenuHole = b;
  page.StartUserProjection(0);
  EXPECT_EQ(CadWndGetCommand(page.frmCAD->hWin), 206);
  // The ray starts at the hole: its first point is typed in as "x,y,0" in drawing units.
  EXPECT_EQ(ProjectionStartText(*b->Hole, 1), "20,5,0");
  // The second argument is a scale: at 100 the point (20, 5) becomes 2000 and 500.
  EXPECT_EQ(ProjectionStartText(*b->Hole, 100), "2000,500,0");
  // Ends the command still waiting in the drawing, so that it does not run on into the closing of
  // the program.
  CadExecute(page.frmCAD->hDwg, page.frmCAD->hWin, CadCmdCancel);
}

TEST_F(KartoloWindowsTest, PickDialogTakesOneLineOnly)
{
  start();
  TfrmPickPolyline dialog;
  // The entities are made with the CAD functions, and their handles are passed to EntitySelected
  // as a click in the drawing would do.
  const int hDwg = dialog.frmCAD->hDwg;
  const int line = CadAddLine(hDwg, 0, 0, 0, 10, 10, 0);
  const int circle = CadAddCircle(hDwg, 5, 5, 0, 2);
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  dialog.EntitySelected(circle, true);
  EXPECT_FALSE(dialog.btnOK->isEnabled()) << "a circle";
  // The circle is released first, so that the line is then the only entity selected.
  dialog.EntitySelected(circle, false);
  dialog.EntitySelected(line, true);
  EXPECT_TRUE(dialog.btnOK->isEnabled()) << "one line";
  dialog.EntitySelected(circle, true);
  EXPECT_FALSE(dialog.btnOK->isEnabled()) << "a second entity";
  // With the circle released the line alone counts again, and Points() gives its two ends, from
  // (0, 0) to (10, 10).
  dialog.EntitySelected(circle, false);
  const auto points = dialog.Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].X, 10);
}

TEST_F(KartoloWindowsTest, SectionPageInsertsRoofAndBottom)
{
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  TframeCross &page = *cross->frmCross;
  ASSERT_FALSE(page.Entities().Holes.empty());
  TEntities_TopBottomObject *layer = page.Entities().Holes.front()->Layers.Items.front().get();
  // All entities are taken away first, so that what is found afterwards was drawn by the command.
  layer->RemoveEntities(ItemEntitiesAll);
  page.MenuElement = layer;
  // The number is a set of bits: 6 is 2 + 4, which draws the roof and the bottom and leaves the
  // centre without a handle.
  page.InsertItemEntities(6);
  EXPECT_EQ(layer->Entities() & 6u, 6u);
  EXPECT_NE(layer->hTop, 0);
  EXPECT_NE(layer->hBottom, 0);
  EXPECT_EQ(layer->hCenter, 0);

  page.btnHideNonUser->click();
  // The button is a switch, and its caption names what the next press will do.
  EXPECT_EQ(page.btnHideNonUser->text(), "Restore previous state");
  page.btnHideNonUser->click();
  EXPECT_EQ(page.btnHideNonUser->text(), "Hide non-user layers");
}

TEST_F(KartoloWindowsTest, OpenDialogListsDocumentsOnly)
{
  start();
  TfrmCross *cross = openCross();
  EXPECT_EQ(cross->dlgOpen->windowTitle(), "Open Cross-Section");
  EXPECT_EQ(cross->dlgSave->windowTitle(), "Save Cross-Section");
  // The document filter stands first, so it is the one the dialog starts with.
  EXPECT_EQ(cross->dlgOpen->nameFilters(),
            (QStringList{"Kestrand Kartolo Files (*.kartolo)", "All Files (*)"}));
}

TEST_F(KartoloWindowsTest, MapUnitDialogStartsAtTheLastUnit)
{
  start();
  TfrmCross *cross = openCross();
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LastMapUnitID, 1) << "a new plan page starts at the main unit";
  // A global that carries the last choice into the next dialog. It is changed here to a unit that
  // differs from the starting one.
  LastMapUnitID = 5;
  std::int32_t shown = 0;
  // Fires while the modal dialog is open, reads the unit it shows and accepts it unchanged. If no
  // dialog opened, shown would stay 0 and fail the check below.
  QTimer::singleShot(0, [&] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      if (auto *units = dialog->findChild<TPelorUnitComboBox *>())
        shown = units->UnitID();
      dialog->accept();
    }
  });
  EXPECT_EQ(SelectMapUnit(cross), 5);
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(LastMapUnitID, 5);
}

// Holes C, A, B with one curve each (ID 7), generated in style 1.
class KartoloCurvesTest : public KartoloWindowsTest
{
protected:
  // The curve choices are a global of the process, so they are reset for the next test once the
  // program has been stopped.
  void TearDown() override
  {
    KartoloWindowsTest::TearDown();
    HoleParameterSelections() = THoleParameterSelections();
  }
  void generateWithCurves(TfrmCross &cross)
  {
    // A kind the program's file dictionary knows, so that the document reads its curves back.
    ASSERT_TRUE(CrossDataInfosFile && dmGlobals);
    // The dictionary owns the kind. The three curves point to this one object, which therefore has
    // to stay in the dictionary as long as they do.
    TCPTCross_DataInfo *info = CrossDataInfosFile->Add(std::make_unique<TCPTCross_DataInfo>(
        id, QStringLiteral("Cone resistance"), QStringLiteral("qc"), &dmGlobals->unitsPressure));
    addHoles(cross);
    for (const auto &hole : PlanHoles.Holes) {
      // Done between adding the holes and generating, which is why generate() is not used here: it
      // does both in one call.
      hole->Parameters = std::make_unique<TCPTCross_Parameters>();
      TCPTCross_Data *curve = hole->Parameters->Add(info);
      // The values 1, 2 and 3 belong to the depths 0.5, 1 and 1.5 below, so both lists need the
      // same length.
      curve->Data = {1, 2, 3};
      curve->VerticalDataEmbeded = true;
      curve->VerticalData = {0.5, 1, 1.5};
    }
    pickStyle(*cross.frmCrossLine, 1);
    cross.frmCrossLine->btnSelectHoles->setChecked(true);
    cross.frmCrossLine->miSelectAllHoles->trigger();
    cross.frmCrossLine->btnCrossSection->click();
    ASSERT_TRUE(cross.Cross);
  }
  // The ID of the curve's kind, by which the tests find the curve in a hole and in the stored
  // choices.
  std::int32_t id = 7;
};

TEST_F(KartoloCurvesTest, OkInTheHoleViewerRedrawsTheCurvesOfThatHoleInTheSection)
{
  start();
  TfrmCross *cross = openCross();
  generateWithCurves(*cross);
  TEntities_Cross &section = cross->frmCross->Entities();
  ASSERT_EQ(section.Holes.size(), 3u);
  // The middle one of three, so that a change reaching a neighbour on either side would be
  // noticed.
  TEntities_Hole &column = *section.Holes[1];
  // Having a curve is not the same as showing it: a new section draws none until one is chosen.
  ASSERT_TRUE(column.SelectedParameters.empty());
  const int hDwg = cross->frmCross->frmCAD->hDwg;
  const auto before = DrawingInventory(hDwg);

  TfrmHole *w = ShowHoleWindowAtPosition(column.Hole(), {}, column.Position, CrossWindowArea());
  // The same curve object is expected in the column afterwards, so pointers are compared and not
  // IDs.
  TCPTCross_Data *curve = column.Hole()->Parameters->GetParameter(id);
  w->AddParameterGraph(curve);
  w->btnOKClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(column.SelectedParameters, std::vector<TCPTCross_Data *>({curve}));
  // The drawn column and the section's own entry each hold the choice, both at index 1. Saving
  // relies on the entry, drawing on the column.
  ASSERT_TRUE(cross->Cross->Holes[1].SelectedParameters);
  EXPECT_EQ(*cross->Cross->Holes[1].SelectedParameters, column.SelectedParameters) << "a save keeps it";
  EXPECT_TRUE(section.Holes[0]->SelectedParameters.empty()) << "other holes keep theirs";
  EXPECT_TRUE(section.Holes[2]->SelectedParameters.empty());
  EXPECT_NE(DrawingInventory(hDwg), before) << "the curve is drawn";
}

TEST_F(KartoloCurvesTest, AnOpenedDocumentHandsItsCurveChoicesToTheHoleViewer)
{
  start();
  TfrmCross *cross = openCross();
  generateWithCurves(*cross);
  TEntities_Hole &column = *cross->frmCross->Entities().Holes[1];
  // Copied, because the column and its hole are replaced when the document is opened.
  const QString name = column.Hole()->Name;
  TfrmHole *w = ShowHoleWindowAtPosition(column.Hole(), {}, column.Position, CrossWindowArea());
  w->AddParameterGraph(column.Hole()->Parameters->GetParameter(id));
  w->btnOKClick();
  QCoreApplication::processEvents();
  const QString file = dir.filePath(QStringLiteral("curves.kartolo"));
  ASSERT_TRUE(cross->SaveToFile(file));

  // What this run chose meanwhile goes: the document's choices replace it.
  HoleParameterSelections().Items.clear();
  // A default that would show the curve in file holes. The document has to switch it off,
  // otherwise the choice found below could come from this run.
  HoleParameterSelections().FileDefault = {true, {id}};
  ASSERT_EQ(cross->OpenDocument(file), 0);
  EXPECT_FALSE(HoleParameterSelections().FileDefault.UseDefault);
  TCPTCross_Hole *reopened = nullptr;
  // The hole is searched by name, since the objects in the plan are new ones after opening.
  for (const auto &hole : PlanHoles.Holes)
    if (hole->Name == name)
      reopened = hole.get();
  ASSERT_NE(reopened, nullptr);
  const THoleParameterSelection *stored = HoleParameterSelections().Find(*reopened);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->DataIDs, std::vector<std::int32_t>({id}));
  // Two of the three holes show no curve and have an entry all the same, so showing none is
  // remembered as a choice too.
  EXPECT_EQ(HoleParameterSelections().Items.size(), 3u) << "every hole of the section, once";
  std::vector<TCPTCross_Data *> shown;
  // The stored ID 7 is turned back into the curve of the new hole, which is what a hole viewer
  // would show.
  ApplyHoleParameterSelection(reopened, shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->DataInfo->ID, id);
}

TEST_F(KartoloWindowsTest, ReloadAllHolesReadsTheFilesAgain)
{
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  TEntities_Cross &section = cross->frmCross->Entities();
  ASSERT_EQ(section.Holes.size(), 3u);
  // Looks the column up by name at every use, because reading the files again may rebuild the
  // columns and a kept reference could point at a deleted one.
  auto column = [&](const char *name) -> TEntities_Hole & {
    for (auto &c : section.Holes)
      if (c->Hole()->Name == QLatin1String(name))
        return *c;
    // A missing name fails the test, and the first column is returned because the lambda has to
    // give back a reference.
    ADD_FAILURE() << name;
    return *section.Holes.front();
  };
  // A curve chosen by hand that the file does not hold: after reading again nothing may point at it.
  TCPTCross_DataInfo info(1, QStringLiteral("qc"), QStringLiteral("qc"), nullptr);
  // Kept to find A's entry again after the reload. It is compared with the entries and not
  // followed.
  TCPTCross_Hole *a = column("A").Hole();
  a->Parameters = std::make_unique<TCPTCross_ParametersFile>(a);
  TCPTCross_Data *curve = a->Parameters->Add(&info);
  curve->Data.assign(10, 2.0);
  column("A").SelectedParameters = {curve};
  // The choice is held in two places, the drawn column and the section's entry, so the pointer is
  // put into both.
  for (auto &entry : cross->Cross->Holes)
    if (entry.Hole == a)
      entry.SelectedParameters = std::make_unique<std::vector<TCPTCross_Data *>>(1, curve);

  // A gains a fourth layer on disk; B's file is gone.
  write(QStringLiteral("A.b03"), SoilBarFile("A", 0, 0, 12) + "6.5;2;x;31;Sand\r\n");
  QFile::remove(dir.filePath(QStringLiteral("B.b03")));
  QAction *reload = nullptr;
  // The command is found by its caption in the layer menu, so a changed wording ends the test at
  // the check below.
  for (QAction *action : cross->frmCross->popLayer->actions())
    if (action->text() == QLatin1String("Reload all holes"))
      reload = action;
  ASSERT_NE(reload, nullptr);
  answers.shown.clear();
  reload->trigger();

  // Three layers from the original file and the one line added to it.
  EXPECT_EQ(column("A").Hole()->Layers()->Count(), 4);
  EXPECT_EQ(column("A").Layers.Items.size(), 4u) << "the column is drawn from what was read";
  EXPECT_TRUE(column("A").SelectedParameters.empty());
  for (const auto &entry : cross->Cross->Holes) {
    if (entry.Hole == a) {
      // The list itself stays and is emptied, so that no pointer to the old curve is left in it.
      EXPECT_TRUE(entry.SelectedParameters->empty());
    }
  }
  EXPECT_EQ(column("B").Hole()->Layers()->Count(), 3) << "a hole whose file is gone keeps its layers";
  EXPECT_EQ(column("C").Hole()->Layers()->Count(), 3);
  // B's missing file is reported after the reload, and A and C are read in spite of it.
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_TRUE(answers.shown.back().text.contains(QLatin1String("error -1")))
      << answers.shown.back().text.toStdString();
}

TEST_F(KartoloWindowsTest, HolesListWithoutADatabaseOffersTheTestFiles)
{
  start();
  QString page;
  // Starts as true, and page as empty text, so that both checks fail if the window never opens.
  bool databaseEnabled = true;
  QTimer::singleShot(0, [&] {
    if (auto *w = dynamic_cast<TfrmSelectTests *>(QApplication::activeModalWidget())) {
      page = w->pages->tabText(w->pages->currentIndex());
      // Page 0 holds the database's holes. Without a database it is disabled and the window opens
      // on the test files instead.
      databaseEnabled = w->pages->widget(0)->isEnabled();
      // Ends the modal window, without which the trigger below would not return.
      w->reject();
    }
  });
  main().miMainHolesList->trigger();
  EXPECT_EQ(page, "CPT tests");
  EXPECT_FALSE(databaseEnabled);
  EXPECT_EQ(CrossForm, nullptr) << "cancelled, no cross-section window opens";
}
