// Any bytes read as a legacy test file, as a soil-bar file and as a dissipation file: every reader
// returns without crashing, a refused test file leaves an empty test, and a test that was read
// saves and reads back to the same number of readings.
#include "../FuzzCheck.h"
#include "CPT_CFG.h"
#include "ClassicTestFileReader.h"
#include "DaneSondowania.h"
#include "DissipationFiles.h"
#include "LegacyTestFile.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "SoilBarFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

namespace
{
struct Environment {
  Environment()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    context.ShowSoilBar = &cfg.ShowSoilBar;
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    ClassicReaderEnvironment().DMTDefinitions = cfg.DMTDefinitions;
  }
  QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  TListaKlasyfikacji methods;
};

void write(const QString &path, const uint8_t *data, size_t size)
{
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static Environment env;
  const QString cpd = env.file("t.cpd");
  write(cpd, data, size);
  write(env.file("t.b02"), data, size);
  write(env.file("t.dpt"), data, size);

  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  test.FileName = cpd;
  if (ReadClassicTestFile(test, cpd, false)) {
    ReadDissipationFile(test);
    LoadLegacyPiezometers(test);
    const int rows = test.Count();
    const QString again = env.file("again.cpd");
    check(SaveLegacyTestFile(test, again), "a test read cannot be saved");
    TDaneSondowania copy(&env.context);
    copy.ZwolnijKanaly();
    check(ReadClassicTestFile(copy, again, false), "a saved test does not read back");
    check(copy.Count() == rows, "row count changes on a round trip");
  } else {
    check(test.Count() == 0, "a refused file left readings behind");
  }

  TSoilBar bar;
  bool lancelma = false;
  LoadSoilBarClassicFile(bar, env.file("t.b02"), lancelma);
  return 0;
}
