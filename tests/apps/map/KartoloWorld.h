#pragma once
// A section document made as a user makes one: three soil-bar holes on the plan, style "Hole by
// Hole", every hole added in plan order, the section generated on a drawing of its own. The unit
// sets and the soil dictionaries are the test's.
#include "CadApi.h"
#include "CrossData.h"
#include "CrossLineState.h"
#include "CrossPageState.h"
#include "CrossSection.h"
#include "CrossSoilTypes.h"
#include "KartoloDocument.h"
#include "KartoloTestFiles.h"
#include "MapGlobals.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class KartoloWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    units = std::make_unique<TdmGlobals>();
    dmGlobals = units.get();
    CurrentDistanceUnitID = 1;
    soils = std::make_unique<TCPTCross_SoilTypesFile>(dir.path());
    CrossSoilTypesFile = soils.get();
    dbSoils = std::make_unique<TCPTCross_SoilTypes>();
    CrossSoilTypesDB = dbSoils.get();
    samples = std::make_unique<TCPTCross_SampleTypes>();
    CrossSampleTypesDB = samples.get();
    infos = std::make_unique<TCPTCross_DataInfosFile>(nullptr);
    CrossDataInfosFile = infos.get();
    PlanHoles.Holes.clear();
    planDwg = CadCreate();
    sectionDwg = CadCreate();
    plan = std::make_unique<TCrossLinePageState>(planDwg);
    section = std::make_unique<TCrossPageState>(sectionDwg);
  }
  void TearDown() override
  {
    cross.reset();
    section.reset();
    plan.reset();
    CadDelete(planDwg);
    CadDelete(sectionDwg);
    PlanHoles.Holes.clear();
    CrossDataInfosFile = nullptr;
    CrossSampleTypesDB = nullptr;
    CrossSoilTypesDB = nullptr;
    CrossSoilTypesFile = nullptr;
    dmGlobals = nullptr;
  }
  QString path(const QString &name) const { return dir.filePath(name); }
  QString write(const QString &name, const QByteArray &bytes) const
  {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path(name);
  }
  QByteArray read(const QString &file) const
  {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The three holes, added in the order C, A, B so that plan order must be made.
  void addHoles()
  {
    const struct {
      const char *name;
      double x, y, z;
    } holes[] = {{"C", 40, 0, 8}, {"A", 0, 0, 12}, {"B", 20, 5, 10}};
    for (const auto &h : holes) {
      auto hole = std::make_unique<TCPTCross_HoleFile>();
      ASSERT_EQ(hole->LoadFile(
                    write(QString::fromLatin1(h.name) + ".b03", SoilBarFile(h.name, h.x, h.y, h.z)), nullptr),
                0);
      PlanHoles.Add(std::move(hole));
    }
  }
  // The section of all three holes, hole by hole.
  void makeSection()
  {
    addHoles();
    TEntities_CrossLine &builder = plan->Entities;
    builder.Initialize(PlanHoles);
    builder.SetCrossStyle(1);
    std::vector<TEntities_CrossLineHole *> markers;
    for (const auto &m : builder.Holes)
      markers.push_back(m.get());
    SortPlanMarkers(markers, hsCoord_XY);
    for (TEntities_CrossLineHole *m : markers)
      ASSERT_TRUE(builder.ChangeBrokenLineHole(1, m));
    builder.GenerateCross(cross);
    ASSERT_TRUE(cross);
    ASSERT_EQ(cross->Holes.size(), 3u);
    section->GenerateCross(cross.get(), 1, nullptr, 1.0);
  }
  TKartoloDocumentParts saveParts() const
  {
    TKartoloDocumentParts parts;
    parts.Cross = cross.get();
    parts.Plan = plan.get();
    parts.Section = section.get();
    return parts;
  }
  // Reading into a fresh plan and section, as a newly opened window does.
  int load(const QString &file)
  {
    loaded.reset();
    PlanHoles.Holes.clear();
    CadPurge(planDwg, 0);
    CadPurge(sectionDwg, 0);
    plan = std::make_unique<TCrossLinePageState>(planDwg);
    section = std::make_unique<TCrossPageState>(sectionDwg);
    TKartoloDocumentParts parts;
    parts.LoadedCross = &loaded;
    parts.Plan = plan.get();
    parts.Section = section.get();
    return LoadKartoloDocument(file, parts);
  }

  QTemporaryDir dir;
  std::unique_ptr<TdmGlobals> units;
  std::unique_ptr<TCPTCross_SoilTypesFile> soils;
  std::unique_ptr<TCPTCross_SoilTypes> dbSoils;
  std::unique_ptr<TCPTCross_SampleTypes> samples;
  std::unique_ptr<TCPTCross_DataInfosFile> infos;
  int planDwg = 0, sectionDwg = 0;
  std::unique_ptr<TCrossLinePageState> plan;
  std::unique_ptr<TCrossPageState> section;
  std::unique_ptr<TCPTCross_Cross> cross, loaded;
};
