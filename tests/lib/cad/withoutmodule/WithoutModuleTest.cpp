/*
 * Runs the CAD calls with the CadGdal.so module absent and checks that file exchange fails with a
 * readable reason while .vec work goes on. One drawing is built, saved and reopened as .vec, and
 * its in-memory form is kept as a baseline. DXF opening and DXF and SHP saving are then tried
 * against that same drawing, and the baseline is compared at the end.
 */
#include "CadApi.h"
#include "CadEngine.h"
#include "GdalModule.h"
#include "ResourceLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestData.h"

namespace
{

TEST(WithoutExchangeModule, EveryExchangeFailsNamingTheMissingModuleAndVecFilesStillWork)
{
  // The failures below prove nothing if the module can be loaded, so its absence from the library
  // folder is a precondition.
  const QString module = QDir(reslib::libraryFolder()).filePath(cad::gdalmodule::fileName());
  ASSERT_FALSE(QFileInfo::exists(module)) << "the module must not be beside this test";

  QTemporaryDir dir;
  const int d = CadCreate();
  CadAddLine(d, 0, 0, 0, 10, 5, 0);
  const QString vec = dir.filePath(QStringLiteral("line.vec"));
  ASSERT_EQ(CadFileSaveAs(d, 0, vec), 1) << CadGetLastError(d).toStdString();
  ASSERT_EQ(CadFileOpen(d, 0, vec), 1) << CadGetLastError(d).toStdString();
  QByteArray before;
  CadFileSaveMem(d, 0, &before);

  const QString dxf = testData(u"/dxf/layer_colours.dxf");
  const QString writtenDxf = dir.filePath(QStringLiteral("out.dxf"));
  const QString writtenShp = dir.filePath(QStringLiteral("out.shp"));
  // The second round checks that a repeated failure still gives the full message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(CadFileOpen(d, 0, dxf), 0);
    const QString opened = CadGetLastError(d);
    EXPECT_TRUE(opened.contains(QLatin1String("layer_colours.dxf"))) << opened.toStdString();
    EXPECT_TRUE(opened.contains(QLatin1String("the exchange module CadGdal.so is missing from")))
        << opened.toStdString();
    for (const QString &target : {writtenDxf, writtenShp}) {
      EXPECT_EQ(CadFileSaveAs(d, 0, target), 0);
      EXPECT_TRUE(CadGetLastError(d).contains(QLatin1String("CadGdal.so is missing")))
          << CadGetLastError(d).toStdString();
    }
  }
  // A refused export must not leave an empty or partial target file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("line.vec")});
  // The drawing opened last is still there as it was.
  QByteArray after;
  CadFileSaveMem(d, 0, &after);
  EXPECT_EQ(after, before);
  CadDelete(d);
}

} // namespace
