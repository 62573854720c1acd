#pragma once
// The editor's tests: widgets on the offscreen platform with the project's fonts, the editor's unit
// started on the program folder of the build (where acad.lin lies), and questions answered by script.
#include "CadApi.h"
#include "CadFrame.h"
#include "CadView.h"
#include "CadWindow.h"
#include "PageFonts.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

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
