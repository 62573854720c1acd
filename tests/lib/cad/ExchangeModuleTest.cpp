/*
 * Opens the exchange module as a shared library and checks that a good one gives a full table of
 * GDAL calls, while an unfit one gives a null table and a message with the reason and the file's
 * name. The good module's path serves both tests: one opens it directly and then lets a real DXF
 * save load it, the other cuts its bytes in half for a damaged copy. The table the exchange uses
 * is shared by the whole process.
 */
#include "CadApi.h"
#include "GdalModule.h"
#include "ResourceLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

QString moduleBesideTheTests()
{
  return QDir(reslib::libraryFolder()).filePath(cad::gdalmodule::fileName());
}

TEST(ExchangeModule, TheModuleBesideTheProgramHandsOutEveryGdalCallAndTheExchangeUsesIt)
{
  QString error;
  const CadGdalEntryPoints *table = cad::gdalmodule::open(moduleBesideTheTests(), error);
  ASSERT_NE(table, nullptr) << error.toStdString();
// CAD_GDAL_CALLS applies the macro to each name in its list, so a call added there is checked here
// too.
#define CAD_GDAL_PRESENT(name) EXPECT_NE(table->name, nullptr) << #name;
  CAD_GDAL_CALLS(CAD_GDAL_PRESENT)
#undef CAD_GDAL_PRESENT

  // The first exchange loads it.
  QTemporaryDir dir;
  const int d = CadCreate();
  CadAddLine(d, 0, 0, 0, 10, 5, 0);
  EXPECT_EQ(CadFileSaveAs(d, 0, dir.filePath(QStringLiteral("line.dxf"))), 1) << CadGetLastError(d).toStdString();
  CadDelete(d);
  ASSERT_TRUE(cad::gdalmodule::load(error)) << error.toStdString();
  EXPECT_EQ(cad::gdalmodule::entryPoints, table);
}

// Modules that cannot serve: each is refused with what is wrong, and the program goes on.
TEST(ExchangeModule, AMissingCutForeignOrOtherBuildModuleIsRefusedWithItsReason)
{
  QTemporaryDir dir;
  QFile real(moduleBesideTheTests());
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  const QByteArray bytes = real.readAll();
  // The file closes when the lambda returns, so its content is complete before the module is
  // opened.
  auto write = [&](const char *name, const QByteArray &content) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  };
  // A library of this machine that is no exchange module: GDAL's own.
  Dl_info gdal{};
  // dladdr tells which loaded library holds an address, here the path of GDAL itself.
  ASSERT_NE(dladdr(reinterpret_cast<void *>(&GDALAllRegister), &gdal), 0);

  const struct {
    QString path;
    const char *reason;
  } cases[] = {
      {dir.filePath(QStringLiteral("CadGdal.so")), "is missing from"},
      {write("empty.so", {}), "is damaged: not a shared library"},
      {write("text.so", "not a library\n"), "is damaged: not a shared library"},
      {write("cut.so", bytes.left(bytes.size() / 2)), "is damaged: "},
      {QString::fromLocal8Bit(gdal.dli_fname), "is not the program's exchange module"},
      {QDir(reslib::libraryFolder()).filePath(QStringLiteral("OtherBuildCadGdal.so")),
       "belongs to another build of the program"},
  };
  for (const auto &c : cases) {
    QString error;
    EXPECT_EQ(cad::gdalmodule::open(c.path, error), nullptr) << c.path.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    EXPECT_TRUE(error.contains(QFileInfo(c.path).fileName())) << error.toStdString();
  }
}

} // namespace
