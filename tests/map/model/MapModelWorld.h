/*
 * A test fixture base that owns its objects through unique_ptr members and lends raw pointers to
 * the program's global variables. A derived fixture that overrides SetUp or TearDown has to call
 * the base version, first when setting up and last when taking down. TearDown only clears the
 * globals; the objects themselves die with the fixture. The path and write helpers keep test files
 * inside a temporary directory.
 */
#pragma once
// The program-wide objects the cross-section model reads, made for one test and taken down after
// it: the unit sets, the soil and sample dictionaries and the settings-file descriptions.
#include "CrossData.h"
#include "CrossSoilTypes.h"
#include "MapGlobals.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class MapModelWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A failed ASSERT leaves only this function, so a derived SetUp that called it still runs on.
    ASSERT_TRUE(dir.isValid());
    units = std::make_unique<TdmGlobals>();
    dmGlobals = units.get();
    soils = std::make_unique<TCPTCross_SoilTypesFile>(dir.path());
    CrossSoilTypesFile = soils.get();
    dbSoils = std::make_unique<TCPTCross_SoilTypes>();
    CrossSoilTypesDB = dbSoils.get();
    samples = std::make_unique<TCPTCross_SampleTypes>();
    CrossSampleTypesDB = samples.get();
    infos = std::make_unique<TCPTCross_DataInfosFile>(nullptr);
    // Each description keeps a pointer to a set inside units, so units must outlive infos. The IDs
    // 0 to 3 are the channel numbers, 0 being the depth.
    infos->Add(std::make_unique<TCPTCross_DataInfo>(0, QStringLiteral("Depth"), QStringLiteral("D"),
                                                    &units->unitsDistance));
    infos->Add(std::make_unique<TCPTCross_DataInfo>(1, QStringLiteral("Cone resistance"),
                                                    QStringLiteral("qc"), &units->unitsPressure));
    infos->Add(std::make_unique<TCPTCross_DataInfo>(2, QStringLiteral("Friction"), QStringLiteral("fs"),
                                                    &units->unitsPressure));
    infos->Add(std::make_unique<TCPTCross_DataInfo>(3, QStringLiteral("Pore pressure"), QStringLiteral("u2"),
                                                    &units->unitsPressure));
    CrossDataInfosFile = infos.get();
  }
  void TearDown() override
  {
    CrossDataInfosFile = nullptr;
    CrossSampleTypesDB = nullptr;
    CrossSoilTypesDB = nullptr;
    CrossSoilTypesFile = nullptr;
    dmGlobals = nullptr;
  }
  QString path(const QString &name) const { return dir.filePath(name); }
  // The bytes go out unchanged, without line-end translation, and replace earlier content. The
  // file is closed when f goes out of scope, so the returned path can be read at once.
  QString write(const QString &name, const QByteArray &bytes) const
  {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path(name);
  }

  // Declared first and so destroyed last: the directory is removed only after the objects below
  // are gone.
  QTemporaryDir dir;
  std::unique_ptr<TdmGlobals> units;
  std::unique_ptr<TCPTCross_SoilTypesFile> soils;
  std::unique_ptr<TCPTCross_SoilTypes> dbSoils;
  std::unique_ptr<TCPTCross_SampleTypes> samples;
  std::unique_ptr<TCPTCross_DataInfosFile> infos;
};
