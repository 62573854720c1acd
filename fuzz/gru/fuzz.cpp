// Any bytes as a .gru file: its sections are parsed and every channel of every section loaded, and
// so is a load string made of the first bytes, which may point anywhere. Nothing reads outside the
// lines, and every record is consistent.
#include "../FuzzCheck.h"
#include "SCData.h"
#include "SCRecordFiles.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace
{

void load(const QString &loadString, const QStringList &lines)
{
  TSCData r;
  const std::int32_t result = r.LoadFile(loadString, &lines);
  fuzzcheck::check(r.Count() >= 0 && r.Count() <= r.Data.size(), "Count lies within the samples");
  if (result >= 0) {
    fuzzcheck::check(r.Count() <= r.EndLine() - r.StartLine(), "one sample a line at most");
    fuzzcheck::check(r.Interval() == 0.0002, "records of .gru files are sampled at 200 us");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
  QStringList lines = text.split(u'\n');
  for (QString &line : lines)
    if (line.endsWith(u'\r'))
      line.chop(1);
  TSCGRGUSections sections;
  ParseGRUSections(lines, sections);
  int loads = 0;
  for (const TSCGRGUSection &s : sections) {
    fuzzcheck::check(s.StartLine >= 0 && s.StartLine < s.EndLine && s.EndLine < lines.size(),
                     "a section lies inside the file");
    for (int channel : s.ChannelNumbers) {
      if (++loads > 64)
        break;
      load(QStringLiteral("f.gru|%1|%2|%3").arg(s.StartLine).arg(s.EndLine).arg(channel), lines);
    }
  }
  if (size >= 3)
    load(QStringLiteral("f.gru|%1|%2|%3")
             .arg(int(int8_t(data[0])))
             .arg(int(int8_t(data[1])))
             .arg(int(data[2]) % 24),
         lines);
  return 0;
}
