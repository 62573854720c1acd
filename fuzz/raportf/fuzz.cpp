// Any bytes read as "raport.f" and as the program INI file: reading never crashes and every value
// read stays within what the report can lay out.
#include "../FuzzCheck.h"
#include "ChannelReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QTemporaryDir dir;
  const QString form = dir.filePath(QStringLiteral("raport.f"));
  const QString ini = dir.filePath(QStringLiteral("sondrel.ini"));
  // The first byte splits the input between the two files.
  const size_t split = size == 0 ? 0 : std::min<size_t>(data[0], size - 1) + 1;
  for (auto [name, from, to] : {std::tuple{form, size_t(size ? 1 : 0), split}, std::tuple{ini, split, size}}) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(reinterpret_cast<const char *>(data) + from, qint64(to - from));
  }
  TRepSet set;
  TChannelReportOptions options;
  ReadChannelReportSettings(set, options, form, ini);
  for (int margin : {options.LeftMargin, options.RightMargin, options.TopMargin, options.BottomMargin})
    check(margin >= 0 && margin <= 500, "a margin out of range was taken");
  check(options.FileSeparator == 0 || options.FileSeparator == 1, "a separator index out of range was taken");
  check(set.Czcionka.Size > 0, "a data font without size was taken");
  for (const TFont &font : set.CzNagl)
    check(font.Size > 0, "a title font without size was taken");
  return 0;
}
