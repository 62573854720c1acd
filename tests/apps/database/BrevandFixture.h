#pragma once
// The database program's objects in a configuration folder of the test's own: a fresh folder makes
// the program create and open its default database there.
#include "BrevandSession.h"
#include "DatabaseModule.h"
#include "HeaderField.h"
#include "Hole.h"
#include "Projects.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class BrevandFolder
{
public:
  BrevandFolder() : m_previous(qgetenv("ALLUSERSPROFILE"))
  {
    qputenv("ALLUSERSPROFILE", m_dir.path().toUtf8());
  }
  ~BrevandFolder() { qputenv("ALLUSERSPROFILE", m_previous); }
  QString path() const { return m_dir.path(); }
  // The files of the folder tree, relative to it.
  QStringList files() const
  {
    QStringList found;
    QDir root(m_dir.path());
    for (const QFileInfo &info : root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      found << info.fileName();
    return found;
  }

private:
  QTemporaryDir m_dir;
  QByteArray m_previous;
};

// A project stored in the session's database and listed in its project list.
inline TDatabaseProject *AddStoredProject(TBrevandSession &session, const QString &name)
{
  TTabulonGlobals &model = session.Model();
  auto project = std::make_unique<TDatabaseProject>(-1, &model.Config->ProjectHeaderFavorities,
                                                    model.ProjectHeaderTranslations.get(),
                                                    model.ProjectHeaderDictionaries.get());
  project->ProjectName()->SetValue(name);
  EXPECT_TRUE(session.Module().SaveProject(project.get())) << session.Module().LastSaveError.toStdString();
  TDatabaseProject *added = project.get();
  model.Projects->AddToDefault(std::move(project));
  return added;
}

// A hole of the project stored in the database: layers from the given (roof, floor) pairs, with
// the first soil of the hole's first standard.
inline int AddStoredHole(TBrevandSession &session, TDatabaseProject *project, const QString &name,
                         const std::vector<std::pair<double, double>> &layers = {})
{
  std::unique_ptr<THole> hole = session.NewHole(project->ID);
  hole->HoleName()->SetValue(name);
  const TSoilStandards &standards = *session.Model().SoilStandards;
  for (const auto &[roof, floor] : layers) {
    TLayer *layer = hole->Layers.AddLayer();
    layer->SetTop(roof);
    layer->SetFloor(floor);
    if (!hole->SoilSystems().empty())
      if (const TSoilStandard *standard = standards.GetSoilStandardByID(hole->SoilSystems().front()))
        if (standard->Count() > 0)
          layer->SetSoilID(0, standard->Get(0)->ID());
  }
  EXPECT_TRUE(session.Module().SaveHoleToDatabase(hole.get()))
      << session.Module().LastSaveError.toStdString();
  session.Module().ClearHoleEditFlag(hole.get());
  project->AddTest(hole.get());
  return hole->HoleID;
}
