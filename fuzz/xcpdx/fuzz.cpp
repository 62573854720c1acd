// Any bytes as an .xcpdx container, through every way a container is opened: one test by
// position, all tests, and the summaries. Nothing crashes, nothing is written beside the file.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

namespace
{

struct Environment {
  TCPT_CFG cfg;
  TTestRecordContext context;
  QString file;
  Environment()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
    file = QDir::temp().filePath(QStringLiteral("fuzz_xcpdx_%1.xcpdx").arg(getpid()));
  }
  ~Environment() { QFile::remove(file); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static Environment environment;
  {
    QFile out(environment.file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    out.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  for (int index : {0, 1, 2}) {
    TDaneSondowania test;
    TDaneSondowaniaInOut::LoadFromFile(environment.file, &test, index);
  }
  TListDaneSondowania list;
  TDaneSondowaniaInOut::LoadMultifile(&list, environment.file);
  TDaneSondowaniaFilesInfo infos;
  TDaneSondowaniaInOut::LoadMultiFileFileInfos(environment.file, &infos);
  TDaneSondowaniaFileInfo info;
  TDaneSondowaniaInOut::LoadFileInfo(&info, environment.file);
  return 0;
}
