// Any bytes as a zone text import: the parse never asks, every data line it takes gives three
// finite numbers, and no line is both taken and refused.
#include "../FuzzCheck.h"
#include "SeismicZones.h"
#include "Text8Bit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QStringList lines = text8::decodeTextFile(bytes).split(QLatin1Char('\n'));
  const TZoneTextImport parsed = ParseZoneTextImport(lines);
  fuzzcheck::check(parsed.HasResultSection || (parsed.Values.empty() && parsed.BadLines.isEmpty()),
                   "no data without a result section");
  fuzzcheck::check(qsizetype(parsed.Values.size()) + parsed.BadLines.size() <= lines.size(),
                   "a line is read once");
  for (const TZoneValue &v : parsed.Values)
    fuzzcheck::check(std::isfinite(v.DepthFrom) && std::isfinite(v.DepthTo) && std::isfinite(v.Value),
                     "taken values are numbers");
  for (const QString &line : parsed.BadLines)
    fuzzcheck::check(!line.trimmed().isEmpty() && !line.contains(QLatin1Char('[')),
                     "a refused line is a data line");
  (void)ZoneWaveTypeCode(parsed.WaveTypes.value(0));
  return 0;
}
