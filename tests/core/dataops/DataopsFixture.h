/*
 * Builds tests from reading values and layer specifications, saves them through
 * TDaneSondowaniaInOut and hands back the path, so a suite can load them like real files. SetUp
 * fills the classification list and points the global ListaKlasyfikacji at it, and TearDown puts
 * the old list back. The helpers that look up methods and soils therefore need SetUp to have run.
 */
#pragma once
// Settings that are the global ones, the classification list, scripted answers and a folder of
// test files written in the program's own format.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "ProgramLikeFixture.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

struct LayerSpec {
  double top, thickness;
  int soilIndex; // position in the classification's soil list
  QString geoEng = {};
};

class DataopsFixture : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    ProgramLikeFixture::SetUp();
    classes.InitMethods();
    // The old pointer must come back in TearDown, since classes is destroyed with the fixture and
    // the global would dangle.
    previousList = ListaKlasyfikacji;
    ListaKlasyfikacji = &classes;
  }
  void TearDown() override
  {
    ListaKlasyfikacji = previousList;
    ProgramLikeFixture::TearDown();
  }

  const TClassification &method() const { return *classes.Get(0); }
  // Layers and soil selections hold the soil's Number, not its position in the list, so positions
  // are translated here.
  int soilNumber(int index) const { return method().Soils().Get(index)->Number; }

  // Readings every 0.1 m from firstDepth; channel 1 takes the values given.
  QString writeTest(const QString &file, const QString &name, double firstDepth,
                    const std::vector<double> &qc, const std::vector<LayerSpec> &layers)
  {
    TDaneSondowania test;
    test.SetCount(int(qc.size()));
    TKanal *c1 = test.NewChannel(1);
    for (size_t i = 0; i < qc.size(); ++i) {
      test.Glebokosc()->SetValue(int(i), firstDepth + 0.1 * double(i));
      c1->SetValue(int(i), qc[i]);
    }
    test.GetHeaderField(100)->SetValue(name);
    if (!layers.empty()) {
      test.SetMethodID(method().Number());
      for (const LayerSpec &l : layers) {
        TClassificationLayer *layer = test.SoilBar()->AppendLayer(-1);
        layer->Top = l.top;
        layer->Thickness = l.thickness;
        layer->NrKlasy = soilNumber(l.soilIndex);
        layer->Opis = method().Soils().Get(l.soilIndex)->Name;
        layer->GeoEngineerLayer = l.geoEng;
      }
      test.SoilBar()->UpdateSymbolLayers();
    }
    const QString path = dir.filePath(file);
    // A failed save is recorded and the path still returned; ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(path, &test)) << path.toStdString();
    return path;
  }

  // Deleted with its files when the fixture goes, so paths are valid only within one test.
  QTemporaryDir dir;
  TListaKlasyfikacji classes;

private:
  TListaKlasyfikacji *previousList = nullptr;
};
