#pragma once
// The seismic program started in-process with a settings folder of its own, for the windows that
// compare records, and records made in memory whose header fields a test sets.
#include "RecordFiles.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "SeismicRun.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

inline QList<double> waveSamples(int n, double phase = 0.0, double mean = 0.0)
{
  QList<double> s;
  for (int i = 0; i < n; ++i)
    s.append(mean + std::sin(2 * std::numbers::pi * 50 * i * 0.0002 + phase) + 0.3 * std::sin(i * 0.7));
  return s;
}

inline std::int32_t unitIDOf(const TPelorUnits &units, const QString &shortcut)
{
  for (const TUnitInfo &u : units.Units())
    if (u.UnitShortcut == shortcut)
      return u.ID;
  return 0;
}

// The program over a temporary folder (settings in "config", no plug-ins) with scripted answers to
// its questions; Start() is left to the fixture, which may prepare the folder first.
class SeismicRunTest : public ::testing::Test
{
protected:
  void TearDown() override { run.reset(); }

  void Start()
  {
    run = std::make_unique<TSeismicRun>(QStringList{folder.filePath(QStringLiteral("seismic"))},
                                        folder.filePath(QStringLiteral("config")),
                                        folder.filePath(QStringLiteral("plugins")));
  }
  TfrmSeismicMain &Main() { return *run->Window(); }

  QTemporaryDir folder;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TSeismicRun> run;
};

class VelocityRun : public SeismicRunTest
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    Start();
  }

  // A P record of the hole, 512 samples at 0.2 ms, 0.5 m beside the hole.
  TestRecord *record(double depth, double phase = 0.0)
  {
    owned.push_back(std::make_unique<TestRecord>());
    TestRecord *r = owned.back().get();
    r->SetDepth(depth);
    r->SetKind(scwtP, scpNo);
    r->SetOffsets(0.5, 0.0);
    r->SetInterval(0.0002);
    r->SetHoleName(QStringLiteral("HOLE1"));
    r->SetSamples(waveSamples(512, phase));
    r->Filtered = r->Data;
    // As the manager's analysis leaves it: the rebuilds of the filters start from the spectrum.
    r->PelorBessel(0.0, 1000000.0);
    return r;
  }

  std::vector<std::unique_ptr<TestRecord>> owned;
};
