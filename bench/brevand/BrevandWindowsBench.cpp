// The database program's two heaviest windows, each timed beside the headless work it stands on:
// the hole editor opening a hole of 200 layers and 2,000 readings beside loading that hole, and the
// project manager over 10,000 holes beside loading the project list. The program starts as its user
// starts it, in a configuration folder of the benchmark's own, with its default database.
#include "../PairedTiming.h"
#include "BenchBrevand.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "BrevandSession.h"
#include "DatabaseModule.h"
#include "HeaderField.h"
#include "Hole.h"
#include "ProjectForms.h"
#include "Projects.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

struct Program : BenchBrevand {
  int bigHoleID = -1;
  int projectID = -1;

  Program()
  {
    run->Window()->show();
    projectID = addProject();
    bigHoleID = addBigHole();
  }
  TBrevandSession &session() { return run->Session(); }

  int addProject()
  {
    TTabulonGlobals &model = session().Model();
    auto project = std::make_unique<TDatabaseProject>(-1, &model.Config->ProjectHeaderFavorities,
                                                      model.ProjectHeaderTranslations.get(),
                                                      model.ProjectHeaderDictionaries.get());
    project->ProjectName()->SetValue("Bench");
    if (!session().Module().SaveProject(project.get()))
      qFatal("cannot store the project");
    const int id = project->ID;
    model.Projects->AddToDefault(std::move(project));
    return id;
  }

  // 200 layers with the first soil of the hole's standard, 2,000 readings of one parameter.
  int addBigHole()
  {
    std::unique_ptr<THole> hole = session().NewHole(projectID);
    hole->HoleName()->SetValue("Big");
    const TSoilStandards &standards = *session().Model().SoilStandards;
    int soil = -1;
    if (!hole->SoilSystems().empty())
      if (const TSoilStandard *standard = standards.GetSoilStandardByID(hole->SoilSystems().front()))
        if (standard->Count() > 0)
          soil = standard->Get(0)->ID();
    for (int l = 0; l < 200; ++l) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(l * 0.5);
      layer->SetFloor(l * 0.5 + 0.5);
      if (soil >= 0)
        layer->SetSoilID(0, soil);
    }
    TParameter *parameter = hole->Params.AddParameter(session().Model().LayerProperties->GetPropertyByID(43));
    for (int r = 0; r < 2000; ++r) {
      auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
      reading->NativeDepth = r * 0.05;
      reading->NativeValue = r;
      parameter->AddValue(std::move(reading));
    }
    if (!session().Module().SaveHoleToDatabase(hole.get()))
      qFatal("cannot store the hole: %s", qPrintable(session().Module().LastSaveError));
    session().Module().ClearHoleEditFlag(hole.get());
    return hole->HoleID;
  }

  // 100 projects of 100 holes each, written directly, then the program's project list reloaded.
  void addManyHoles()
  {
    QSqlDatabase db = session().Module().Connection();
    db.transaction();
    {
      QSqlQuery project(db), hole(db);
      project.prepare("INSERT INTO Projects (Archive) VALUES (?) RETURNING ID");
      hole.prepare("INSERT INTO Holes (ProjectID, Name, X, Y, Z) VALUES (?, ?, ?, ?, ?)");
      for (int p = 0; p < 100; ++p) {
        project.addBindValue(false);
        project.exec();
        project.next();
        const int id = project.value(0).toInt();
        for (int h = 0; h < 100; ++h) {
          for (const QVariant &v : {QVariant(id), QVariant(QString("H-%1-%2").arg(p).arg(h)),
                                    QVariant(h * 1.0), QVariant(p * 1.0), QVariant(100.0)})
            hole.addBindValue(v);
          hole.exec();
        }
      }
    }
    db.commit();
    session().Module().LoadProjects();
  }

  // Closed editors are deleted later; let that happen now.
  void closeEditors()
  {
    for (QMdiSubWindow *window : run->Window()->MdiArea()->subWindowList()) {
      user.queueAnswer(ui::No);
      window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
};

// Closed by main while Qt is whole: a static's destructor runs after Qt's own statics are gone.
std::unique_ptr<Program> g_program;

Program &program()
{
  if (!g_program)
    g_program = std::make_unique<Program>();
  return *g_program;
}

// The editor opening on the big hole beside the headless load of it, read-only or under the edit
// lock the editor takes (a write the read-only load has not to make).
void openHoleEditor(benchmark::State &state, bool aLocked)
{
  Program &p = program();
  TBrevandSession &session = p.session();
  std::unique_ptr<THole> hole;
  benchpair::run(
      state,
      [&] {
        // The editor's close also releases the headless load's lock: both are this data module's.
        p.closeEditors();
        hole = session.NewHole(-1);
      },
      [&] {
        if (!p.run->Window()->CreateHoleForm(p.bigHoleID, -1))
          state.SkipWithError("the editor did not open");
        QApplication::processEvents();
      },
      [&] {
        if (!session.Module().LoadHoleFromDatabase(hole.get(), p.bigHoleID, aLocked, !aLocked))
          state.SkipWithError("load failed");
      });
  p.closeEditors();
  if (aLocked)
    session.Module().ClearHoleEditFlag(hole.get());
}

void BM_OpenHoleEditor(benchmark::State &state)
{
  openHoleEditor(state, false);
}

void BM_OpenHoleEditorBesideLockedLoad(benchmark::State &state)
{
  openHoleEditor(state, true);
}

void BM_ProjectManager(benchmark::State &state)
{
  Program &p = program();
  static bool filled = false;
  if (!filled) {
    filled = true;
    p.addManyHoles();
  }
  benchpair::run(
      state,
      [&] {
        TfrmProjects manager(p.session(), p.run->Window());
        manager.SelectProject(p.projectID);
        manager.show();
        QApplication::processEvents();
        manager.close();
      },
      [&] { p.session().Module().LoadProjects(); });
}

BENCHMARK(BM_OpenHoleEditor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHoleEditorBesideLockedLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectManager)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_program.reset();
  return 0;
}
