/*
 * Runs the map program inside the test process and gives the tests short helpers for its windows.
 * SetUp prepares a temporary folder, settings and scripted answers, start() creates and shows the
 * program, openCross() opens the cross-section window, and addHoles() or generate() fill it. The
 * plan's holes and the open window are globals of the program, PlanHoles and CrossForm, which the
 * helpers and the tests share. A test calls start() before main() or openCross(), and TearDown
 * ends the program if the test has not.
 */
#pragma once
// The map program started in-process as main starts it, in folders of the test's own, with
// scripted answers to its questions.
#include "CadApi.h"
#include "CadWindow.h"
#include "CrossForm.h"
#include "CrossFrame.h"
#include "CrossHole.h"
#include "CrossLineFrame.h"
#include "KartoloDocument.h"
#include "KartoloRun.h"
#include "KartoloTestFiles.h"
#include "MainForm.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The pixels of an area of a picture dark enough for a drawn line or text.
inline int darkPixels(const QImage &image, const QRect &area)
{
  // The area is clipped to the picture, so one partly or wholly outside is counted as far as it
  // overlaps. Dark means that the largest colour component is below 60.
  int count = 0;
  for (int y = std::max(area.top(), 0); y <= area.bottom() && y < image.height(); ++y)
    for (int x = std::max(area.left(), 0); x <= area.right() && x < image.width(); ++x)
      count += image.pixelColor(x, y).value() < 60 ? 1 : 0;
  return count;
}

class KartoloUiWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    // Kept for TearDown, since the environment belongs to the whole process and later tests would
    // inherit the change.
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.filePath(QStringLiteral("profile")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("profile")));
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    scoped = std::make_unique<ui::ScopedInteraction>(&answers);
  }
  void TearDown() override
  {
    // The program goes first, while the scripted answers are still in place for anything it asks
    // when closing.
    stop();
    scoped.reset();
    qputenv("ALLUSERSPROFILE", previousProfile);
  }
  void start(const QStringList &parameters = {})
  {
    // The first entry stands for the program's own path, as in a real argument list. The
    // parameters follow it.
    run = std::make_unique<TKartoloRun>(QStringList{dir.filePath(QStringLiteral("bin/Kartolo"))} + parameters,
                                        settings.get());
    run->Window()->show();
    QCoreApplication::processEvents();
  }
  void stop()
  {
    // An open section would otherwise raise the question about saving, and this runs after the
    // test has finished its script.
    if (CrossForm)
      CrossForm->SkipCloseQuery = true;
    run.reset();
  }
  TfrmMain &main() { return *run->Window(); }
  TfrmCross *openCross()
  {
    main().miMainCross->trigger();
    QCoreApplication::processEvents();
    return CrossForm;
  }
  QString write(const QString &name, const QByteArray &bytes) const
  {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return dir.filePath(name);
  }
  // Holes C, A, B (in that order) on the plan of the open window.
  void addHoles(TfrmCross &cross, bool withRoad = true)
  {
    // Added in the order C, A, B but lying at X 40, 0 and 20, so sorting along the plan gives A,
    // B, C and shows apart from the order of adding. A has no road coordinate.
    const struct {
      const char *name;
      double x, y, z, road;
    } holes[] = {{"C", 40, 0, 8, 40}, {"A", 0, 0, 12, std::nan("")}, {"B", 20, 5, 10, 20}};
    for (const auto &h : holes) {
      auto hole = std::make_unique<TCPTCross_HoleFile>();
      ASSERT_EQ(hole->LoadFile(
                    write(QString::fromLatin1(h.name) + ".b03", SoilBarFile(h.name, h.x, h.y, h.z)), nullptr),
                0);
      hole->RoadCoordinate = withRoad ? h.road : std::nan("");
      PlanHoles.Add(std::move(hole));
    }
    cross.PlanHolesChanged();
  }
  static void pickStyle(TframeCrossLine &page, int style)
  {
    // The style is looked up by its data, not by its position. Setting the index in code does not
    // emit activated, so the signal is sent by hand as a user's choice would.
    const int index = page.cmbCrossStyle->findData(style);
    page.cmbCrossStyle->setCurrentIndex(index);
    emit page.cmbCrossStyle->activated(index);
  }
  // Style 1, every hole, Generate.
  void generate(TfrmCross &cross)
  {
    addHoles(cross);
    pickStyle(*cross.frmCrossLine, 1);
    cross.frmCrossLine->btnSelectHoles->setChecked(true);
    cross.frmCrossLine->miSelectAllHoles->trigger();
    ASSERT_TRUE(cross.frmCrossLine->btnCrossSection->isEnabled());
    cross.frmCrossLine->btnCrossSection->click();
    ASSERT_TRUE(cross.Cross);
  }

  // Members are destroyed in reverse order, so the program goes before the settings it points to,
  // and the folder goes last.
  QTemporaryDir dir;
  QByteArray previousProfile;
  std::unique_ptr<QSettings> settings;
  ui::ScriptedInteraction answers;
  std::unique_ptr<ui::ScopedInteraction> scoped;
  std::unique_ptr<TKartoloRun> run;
};
