// Any bytes read as "report.cfg": reading never crashes, and what was read saves and reads back to
// the same columns and header elements.
#include "../FuzzCheck.h"
#include "TabularReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("report.cfg"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TReportSettings settings;
  settings.LoadFromXML(file);
  check(settings.SaveToXML(file), "the settings read cannot be saved");
  TReportSettings back;
  back.LoadFromXML(file);
  check(back.Count() == settings.Count(), "the columns do not read back");
  check(back.SelectedHeaderElements == settings.SelectedHeaderElements, "the header elements do not read back");
  for (int i = 0; i < back.Count(); ++i)
    check(back.Get(i)->ChannelNumber == settings.Get(i)->ChannelNumber, "a column reads back different");
  return 0;
}
