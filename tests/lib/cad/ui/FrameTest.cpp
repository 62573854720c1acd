// The editor frame: routing of engine events by drawing, the status panels, the file actions and
// the frame's files.
#include "CadEngine.h"
#include "CadUiFixture.h"
#include "ModalAnswer.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace
{

using Frame = CadUi;

// Types a file name into a file dialog as a user would.
void typeName(QDialog *dialog, const QString &name)
{
  // The name field is found by its object name inside the dialog. A fatal assertion returns from
  // this helper alone, so on a miss the calling handler still goes on to close its dialog.
  auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(name);
}

TEST_F(Frame, EachFrameWritesOnlyItsOwnPositionAndTheMoveProcReplacesIt)
{
  TfrmCAD *a = open();
  TfrmCAD *b = open();
  // Events are routed by drawing handle, so the two frames need different handles; with equal ones
  // the checks below could not tell the frames apart.
  ASSERT_NE(a->frmCAD->hDwg, b->frmCAD->hDwg);

  // The last three numbers are the drawing position and the 5, 5 before them never reaches the
  // panel: 10 and -3.5 are written with three decimals, as 10.000 and -3.500.
  cad::raiseMouse(cad::MouseEvent::Move, a->frmCAD->hDwg, 0, 0, 5, 5, 10, -3.5, 0);
  EXPECT_EQ(a->StatusBar->panelText(0), QStringLiteral("X: 10.000  -  Y: -3.500"));
  EXPECT_EQ(b->StatusBar->panelText(0), QString());

  // A move over the other window reaches that window's frame only.
  QWidget *port = viewOf(b->frmCAD)->viewport();
  // Here a real Qt event goes to the widget, so the path from the viewport through the engine to
  // the frame is covered too. The drawing coordinates depend on the view, which is why only the
  // start of the text is compared.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), port->mapToGlobal(QPointF(30, 40)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  EXPECT_TRUE(b->StatusBar->panelText(0).startsWith(QStringLiteral("X: ")));
  EXPECT_EQ(a->StatusBar->panelText(0), QStringLiteral("X: 10.000  -  Y: -3.500"));

  double seenX = 0, seenY = 0;
  b->frmCAD->EventMouseMoveProc = [&](double x, double y) {
    seenX = x;
    seenY = y;
  };
  // The earlier move left text in this panel. It is cleared first so that an empty panel
  // afterwards proves the callback took over and the frame wrote nothing.
  b->StatusBar->panel(0)->clear();
  cad::raiseMouse(cad::MouseEvent::Move, b->frmCAD->hDwg, 0, 0, 1, 1, 2.5, 7, 0);
  EXPECT_EQ(b->StatusBar->panelText(0), QString());
  EXPECT_EQ(seenX, 2.5);
  EXPECT_EQ(seenY, 7);
}

TEST_F(Frame, PromptAndProgressShareTheSecondPanel)
{
  TfrmCAD *f = open();
  // Load and save progress is raised on the drawing object itself, while prompts and regeneration
  // take its handle; both must end up at the same frame.
  cad::Drawing &d = *cad::drawingByHandle(std::uint32_t(f->frmCAD->hDwg));
  cad::raiseLoadSave(d, 0, 0, 0);
  EXPECT_EQ(f->StatusBar->panelText(1), QStringLiteral("Loading: 0%"));
  cad::raisePrompt(f->frmCAD->hDwg, QStringLiteral("Specify first point:"));
  EXPECT_EQ(f->StatusBar->panelText(1), QStringLiteral("Specify first point:"));
  // The newest message replaces whatever the panel held. The first number picks the word, 0 for
  // Loading and 1 for Saving, and the last one is the percentage.
  cad::raiseLoadSave(d, 1, 1, 40);
  EXPECT_EQ(f->StatusBar->panelText(1), QStringLiteral("Saving: 40%"));
  cad::raiseRegen(f->frmCAD->hDwg, 1, 55);
  EXPECT_EQ(f->StatusBar->panelText(1), QStringLiteral("Regen: 55%"));
  // The closing call empties the panel instead of leaving "Loading: 100%" behind.
  cad::raiseLoadSave(d, 0, 2, 100);
  EXPECT_EQ(f->StatusBar->panelText(1), QString());
}

TEST_F(Frame, DistanceReadsOutInTheThirdPanelAndClearsAtTheEnd)
{
  TfrmCAD *f = open();
  f->frmCAD->action(QStringLiteral("actToolsDistance"))->trigger();
  // From 1,1 to 4,5 the offsets are 3 and 4, so the distance is the square root of 9 + 16, which
  // is 5. After one segment the total is the same.
  type(f->frmCAD, QStringLiteral("1,1,0"));
  type(f->frmCAD, QStringLiteral("4,5,0"));
  EXPECT_EQ(f->StatusBar->panelText(2),
            QStringLiteral("Distance = 5.000   Total = 5.000   dx = 3.000   dy = 4.000"));
  // Each further point is measured from the one before: 4,5 to 4,6 is 1, and the total grows from
  // 5 to 6. The z value may be left out.
  type(f->frmCAD, QStringLiteral("4,6"));
  EXPECT_EQ(f->StatusBar->panelText(2),
            QStringLiteral("Distance = 1.000   Total = 6.000   dx = 0.000   dy = 1.000"));
  // Empty input ends the command, which must both clear the readout and bring the window's current
  // command back to 0.
  type(f->frmCAD, QString());
  EXPECT_EQ(f->StatusBar->panelText(2), QString());
  EXPECT_EQ(CadWndGetCommand(f->frmCAD->hWin), 0);
}

TEST_F(Frame, NewAskedNoOrCancelKeepsTheDrawingAndYesEmptiesIt)
{
  TfrmCAD *f = open();
  const int h = f->frmCAD->hDwg;
  // The line gives the drawing something to lose; a nonzero last entity later shows that it
  // survived.
  CadAddLine(h, 0, 0, 0, 1, 1, 0);
  int loads = 0;
  f->frmCAD->EventOnLoad = [&](QObject *) { ++loads; };
  for (ui::Button answer : {ui::No, ui::Cancel}) {
    // The answer has to be queued before the trigger, because the question is asked and answered
    // while the action runs.
    answers.queueAnswer(answer);
    f->frmCAD->action(QStringLiteral("actFileNew"))->trigger();
    EXPECT_NE(GetLastEntityOfCurrentLayer(h), 0);
  }
  EXPECT_EQ(loads, 0);
  answers.queueAnswer(ui::Yes);
  f->frmCAD->action(QStringLiteral("actFileNew"))->trigger();
  EXPECT_EQ(GetLastEntityOfCurrentLayer(h), 0);
  EXPECT_EQ(loads, 1);
  // Every one of the three triggers must have asked. The fatal check also guards the indexing that
  // follows.
  ASSERT_EQ(answers.shown.size(), 3u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Your Current Drawing will not be saved\nAre You sure?"));
}

TEST(SaveAsName, TakesTheFiltersExtensionInAnyCase)
{
  // Filters count from 1: 1 gives .vec, 2 .dxf and 3 .shp, while an unknown number such as 7 falls
  // back to .vec. A matching extension is kept as typed, so a.VEC stays; a different one is
  // replaced, so a.vec under filter 2 becomes a.dxf; a missing one is added.
  struct Case {
    const char *chosen;
    int filter;
    const char *saved;
  };
  for (const Case &c :
       {Case{"/d/a.VEC", 1, "/d/a.VEC"}, Case{"/d/a.txt", 1, "/d/a.vec"}, Case{"/d/a", 1, "/d/a.vec"},
        Case{"/d/a.vec", 2, "/d/a.dxf"}, Case{"/d/b.DXF", 2, "/d/b.DXF"}, Case{"/d/c", 3, "/d/c.shp"},
        Case{"/d/c.dxf", 7, "/d/c.vec"}})
    EXPECT_EQ(SaveAsFileName(QString::fromLatin1(c.chosen), c.filter), QString::fromLatin1(c.saved))
        << c.chosen;
}

TEST_F(Frame, WindowTextAfterSaveSaveAsAndOpen)
{
  QTemporaryDir dir;
  TfrmCAD *f = open();
  TframeCAD *frame = f->frmCAD;
  CadAddLine(frame->hDwg, 0, 0, 0, 10, 10, 0);

  // The name typed below has no folder, so the dialog must start in this one for the file to land
  // in the temporary directory.
  LastCADDirectory = dir.path();
  // The handler is registered before SaveAs, since that call does not return until the modal
  // dialog has been closed.
  WhenModal([&](QDialog *dialog) {
    auto *files = static_cast<QFileDialog *>(dialog);
    // With the first filter chosen, the bare name "a" is saved as a.vec.
    files->selectNameFilter(files->nameFilters().at(0));
    typeName(dialog, QStringLiteral("a"));
    dialog->done(QDialog::Accepted);
  });
  frame->SaveAs();
  const QString full = dir.filePath(QStringLiteral("a.vec"));
  EXPECT_TRUE(QFile::exists(full));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("CAD Editor [") + full + QStringLiteral("]"));

  // Save puts only the file name in the title, whereas SaveAs above showed the full path.
  frame->Save();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("CAD Editor [a.vec]"));
  // A project caption takes the place of "CAD Editor" in the title at the next save.
  frame->ProjectCaption = QStringLiteral("Plan");
  frame->Save();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Plan [a.vec]"));

  WhenModal([&](QDialog *dialog) {
    typeName(dialog, QStringLiteral("a.vec"));
    dialog->done(QDialog::Accepted);
  });
  frame->Open();
  EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("CAD Editor [")));
  // Opening a file also remembers its folder and puts it at the head of the recent list.
  EXPECT_EQ(LastCADDirectory, QFileInfo(full).absolutePath());
  EXPECT_EQ(CadRecentList().value(0), full);
}

TEST_F(Frame, ASaveThatCannotBeWrittenKeepsTheTextAndSaysWhy)
{
  TfrmCAD *f = open();
  TframeCAD *frame = f->frmCAD;
  // A known title makes any change by the failed save visible.
  frame->setWindowTitle(QStringLiteral("before"));
  QTemporaryDir dir;
  // A plain file where a folder should be: no one can write below it.
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  LastCADDirectory = dir.path();
  WhenModal([&](QDialog *dialog) {
    typeName(dialog, QStringLiteral("plain/x.vec"));
    dialog->done(QDialog::Accepted);
  });
  frame->SaveAs();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("before"));
  // Calling back() on an empty container is undefined, so the test stops here if no message was
  // shown.
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_TRUE(answers.shown.back().text.contains(QStringLiteral("x.vec")))
      << answers.shown.back().text.toStdString();
}

TEST_F(Frame, LinetypesComeFromTheFileBesideTheProgram)
{
  QTemporaryDir dir;
  QFile lin(dir.filePath(QStringLiteral("t.lin")));
  ASSERT_TRUE(lin.open(QIODevice::WriteOnly));
  // Only lines starting with an asterisk count as entries, and the name ends at the comma. A
  // header without a comma still yields an entry, an empty one; pattern, blank and comment lines
  // yield none.
  lin.write("*DASHED,Dashed __ __\nA,1,-1\n*NOCOMMA\nA,1\n\n;; note\n");
  lin.close();
  EXPECT_EQ(LinetypeNames(lin.fileName()), (QStringList{QStringLiteral("DASHED"), QString()}));

  TfrmCAD *f = open();
  for (const char *name : {"CONTINUOUS", "DASHED", "HIDDEN", "CENTER", "DOT", "DASHDOT"})
    EXPECT_NE(CadGetLinetypeByName(f->frmCAD->hDwg, QString::fromLatin1(name)), 0) << name;
}

TEST_F(Frame, AfterCloseEventsReachNoFrameAndTheCodePageIsAnsweredAlone)
{
  TfrmCAD *f = open();
  TframeCAD *frame = f->frmCAD;
  // The handle is copied because the test still raises events for it after the frame has closed.
  const int h = frame->hDwg;
  int moves = 0;
  frame->EventMouseMoveProc = [&](double, double) { ++moves; };
  frame->Close();
  EXPECT_EQ(CADWindowManager->GetWindow(h), nullptr);
  cad::raiseMouse(cad::MouseEvent::Move, h, 0, 0, 0, 0, 1, 1, 0);
  EXPECT_EQ(moves, 0);
  f->close();
  // Work posted by closing the form runs here, before the window manager's count is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(CADWindowManager->Count(), 0u);
  // With no frame left to ask, the code page request must still return an answer.
  EXPECT_EQ(cad::raiseSelCodepage(h), 4);
}

TEST_F(Frame, LastEntityOfTheCurrentLayer)
{
  TfrmCAD *f = open();
  const int h = f->frmCAD->hDwg;
  EXPECT_EQ(GetLastEntityOfCurrentLayer(h), 0);
  CadAddLine(h, 0, 0, 0, 1, 0, 0);
  const int other = CadAddLayer(h, QStringLiteral("other"), 1, 0, 0);
  const int second = CadAddLine(h, 0, 1, 0, 1, 1, 0);
  CadSetCurLayer(h, other);
  // This is the newest entity in the drawing but lies on the other layer. Back on layer 0 the
  // result must therefore be the second line, neither the first one nor this one.
  CadAddLine(h, 5, 5, 0, 6, 6, 0);
  CadSetCurLayer(h, CadGetLayerByName(h, QStringLiteral("0")));
  EXPECT_EQ(GetLastEntityOfCurrentLayer(h), second);
}

TEST_F(Frame, TheFormIsTheStandAloneEditor)
{
  TfrmCAD *f = open();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("CAD"));
  EXPECT_EQ(f->StatusBar->panelCount(), 3);
  EXPECT_EQ(f->StatusBar->panel(0)->width(), 200);
  EXPECT_EQ(f->StatusBar->panel(1)->width(), 400);
  EXPECT_EQ(f->StatusBar->panel(2)->width(), 300);
  EXPECT_FALSE(f->frmCAD->action(QStringLiteral("actFileCloseAll"))->isVisible());
  // The form shows the frame's own menu object as its menu bar, not a copy of it.
  EXPECT_EQ(f->menuBar(), f->frmCAD->MainMenu);
}

} // namespace
