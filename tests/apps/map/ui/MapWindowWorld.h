/*
 * Builds the global surroundings that the map windows read and takes them down again around each
 * test. The constructor points globals at objects owned by the fixture, and the destructor body
 * clears those pointers or restores the previous context before the members are freed. Dialog
 * questions go to a scripted interaction, whose record a test reads through shown(). Test files
 * are written into a temporary directory by writeTest, which returns the path to hand to the code
 * under test.
 */
#pragma once
// What the map program's windows stand on in a test: the application, the CPT programs' settings
// object and methods for test files, the map model's unit sets and file dictionaries, the small
// database of MapDatabaseFixture.h and a folder for test files made on the spot.
#include "CPT_CFG.h"
#include "ClassicTestFileReader.h"
#include "CrossData.h"
#include "CrossSoilTypes.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "MapDatabaseFixture.h"
#include "MapGlobals.h"
#include "SoilBar.h"
#include "TestHeader.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The database backend comes from the test parameter, so a suite built on this class needs
// parameterized tests; GetParam() is valid only while one runs.
class MapWindowWorld : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  MapWindowWorld()
  {
    WidgetTestApp();
    context.ChannelsSettings = &cfg.ChannelsSettings;
    context.ShowSoilBar = &cfg.ShowSoilBar;
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    ClassicReaderEnvironment().DMTDefinitions = cfg.DMTDefinitions;
    units = std::make_unique<TdmGlobals>();
    dmGlobals = units.get();
    fileSoils = std::make_unique<TCPTCross_SoilTypesFile>(dir.path());
    CrossSoilTypesFile = fileSoils.get();
    fileInfos = std::make_unique<TCPTCross_DataInfosFile>(nullptr);
    // The entries keep pointers into units, which is declared before fileInfos and therefore
    // outlives it.
    fileInfos->Add(std::make_unique<TCPTCross_DataInfo>(0, "Depth", "D", &units->unitsDistance));
    fileInfos->Add(std::make_unique<TCPTCross_DataInfo>(1, "Cone resistance", "qc", &units->unitsPressure));
    CrossDataInfosFile = fileInfos.get();
    samples = std::make_unique<TCPTCross_SampleTypes>();
    CrossSampleTypesDB = samples.get();
  }
  ~MapWindowWorld() override
  {
    CrossSampleTypesDB = nullptr;
    CrossDataInfosFile = nullptr;
    CrossSoilTypesFile = nullptr;
    dmGlobals = nullptr;
    ListaKlasyfikacji = nullptr;
    TDaneSondowaniaInOut::SetSettings(nullptr);
    SetGlobalTestRecordContext(previous);
  }

  // A test file in folder (made when missing) with a soil column of method 1; NaN leaves a
  // coordinate out of the header.
  QString writeTest(const QString &folder, const QString &name, double x, double y, double z)
  {
    QDir().mkpath(dir.filePath(folder));
    auto t = std::make_unique<TDaneSondowania>();
    // Three rows at depths 0.5, 1.0 and 1.5 with channel values 0, 1000 and 2000. The single soil
    // layer runs from 0 to 1.5 and so reaches the last row.
    t->SetCount(0);
    t->Glebokosc()->SetCount(3);
    TKanal *qc = t->NewChannel(1);
    for (int i = 0; i < 3; ++i) {
      t->Glebokosc()->SetValue(i, 0.5 * (i + 1));
      qc->SetValue(i, 1000.0 * i);
    }
    // Only the last suffix is dropped: a file called "a.b.gef" gets "a.b" in this field.
    t->Header->GetField(100)->SetValue(QFileInfo(name).completeBaseName());
    for (auto [id, value] : {std::pair{208, x}, std::pair{209, y}, std::pair{204, z}})
      if (!std::isnan(value))
        t->Header->GetField(id)->SetNativeValue(value);
    TSoilBar *bar = t->SoilBarList.GetByMethodID(1, true);
    TClassificationLayer *layer = bar->AppendLayer(1);
    layer->Top = 0;
    layer->Thickness = 1.5;
    layer->KodGruntu = 2;
    t->SetMethodID(1);
    const QString file = QDir(dir.filePath(folder)).filePath(name);
    // A failed save is reported but does not stop the method, so the caller still receives the
    // path.
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(file, t.get()));
    return file;
  }

  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  TListaKlasyfikacji methods;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TdmGlobals> units;
  std::unique_ptr<TCPTCross_SoilTypesFile> fileSoils;
  std::unique_ptr<TCPTCross_DataInfosFile> fileInfos;
  std::unique_ptr<TCPTCross_SampleTypes> samples;
  mapdb::World world{GetParam()};
};
