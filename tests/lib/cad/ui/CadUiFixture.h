#pragma once
// The editor's tests: widgets on the offscreen platform with the project's fonts, the editor's unit
// started on the program folder of the build (where acad.lin lies), and questions answered by script.
#include "CadApi.h"
#include "CadFrame.h"
#include "CadModel.h"
#include "CadView.h"
#include "CadWindow.h"
#include "PageFonts.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// The drawing an editor frame shows.
inline cad::Drawing &drawingOf(TframeCAD *f)
{
  return *cad::drawingByHandle(std::uint32_t(f->hDwg));
}

// The frame's action of that name; a missing one fails the test.
inline QAction *act(TframeCAD *f, const char *name)
{
  QAction *a = f->action(QString::fromLatin1(name));
  EXPECT_NE(a, nullptr) << name;
  return a;
}

inline QApplication &CadTestApp()
{
  UsePageTestPlatform();
  QApplication &app = WidgetTestApp();
  StartCADFrameUnit(QStringLiteral(SUITE_PROGRAM_FOLDER));
  return app;
}

class CadUi : public ::testing::Test
{
protected:
  void SetUp() override { CadTestApp(); }
  void TearDown() override
  {
    for (TfrmCAD *f : forms)
      if (f)
        f->close();
    QCoreApplication::processEvents();
  }
  // An editor window as the program opens it, made active.
  TfrmCAD *open()
  {
    auto *f = new TfrmCAD;
    f->show();
    forms.push_back(f);
    f->frmCAD->Activate();
    QCoreApplication::processEvents();
    return f;
  }
  static cad::CadView *viewOf(TframeCAD *frame) { return cad::viewOf(frame->hWin); }
  // Types a line into the frame's command line.
  static void type(TframeCAD *frame, const QString &line)
  {
    frame->Activate();
    CadCWPutText(line);
  }

  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  std::vector<QPointer<TfrmCAD>> forms;
};
