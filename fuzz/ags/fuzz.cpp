// Any bytes read as an AGS file (with and without dialogs) and as a log data file: every reader
// returns without crashing, and a test that was read is written as AGS 3.1 and AGS 4.0.4 and read
// again.
#include "../FuzzCheck.h"
#include "AGSFile.h"
#include "AGSReader.h"
#include "AGSWriter.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GeotekReader.h"
#include "ImportMappingLists.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

namespace
{
// The constructor registers addresses of its own members as program-wide objects, so the single
// instance is static and lasts for the whole run.
struct Environment {
  Environment()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    SetDefaultAGS31Columns(AGS31Columns);
    SetDefaultAGS40Columns(AGS40Columns);
    ui::setCurrent(&script);
  }
  QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction script;
};

void write(const QString &path, const uint8_t *data, size_t size)
{
  QFile f(path);
  // Truncating keeps the tail of a longer earlier input out of this one.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static Environment env;
  // The environment outlives each input, so recorded messages and prompts would otherwise pile up
  // over the run.
  env.script.shown.clear();
  env.script.prompts.clear();
  const QString ags = env.file("t.ags");
  write(ags, data, size);

  TDaneSondowania test(&env.context);
  TAGSFile file;
  // Just a test that was read goes through the round trip. Both exports must succeed, while the
  // results of reading them back are ignored: those reads only have to return.
  if (ReadAGSFile(ags, &file, &test, false)) {
    check(test.Count() > 0, "a hole was read without readings");
    const QString again = env.file("again.ags");
    check(ExportAGS31(again, &test), "a test read cannot be written as AGS 3.1");
    TDaneSondowania copy(&env.context);
    ReadAGSFile(again, nullptr, &copy, false);
    check(ExportAGS404(again, &test), "a test read cannot be written as AGS 4.0.4");
    // Reads into the copy that the AGS 3.1 pass has already used, so loading over an earlier test
    // is exercised too.
    ReadAGSFile(again, nullptr, &copy, false);
  }
  // The input's size picks the scripted answer -1, 0 or 1: 7 bytes give 0. The cast comes before
  // the subtraction, since an unsigned 0 minus 1 would wrap.
  env.script.queueChoice(int(size % 3) - 1);
  TDaneSondowania interactive(&env.context);
  ReadAGSFile(ags, nullptr, &interactive, true);

  TRuColumns columns{{QStringLiteral("Depth"), -1, {}, {}},
                     {QStringLiteral("RecordDate"), -1, {}, QStringLiteral("dd.mm.yyyy hh:nn:ss")}};
  ReadGeotekDataFile(ags, columns);
  // An empty column is accepted beside a filled one; two filled columns must agree in length.
  check(columns[0].Dane.size() == columns[1].Dane.size() || columns[0].Dane.empty() ||
            columns[1].Dane.empty(),
        "log columns of different lengths");
  return 0;
}
