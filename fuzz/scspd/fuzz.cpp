// Any bytes as a velocity file: reading answers one of its codes, a refused file yields no zones,
// and what was read writes back to the very same bytes.
#include "../FuzzCheck.h"
#include "SCAnalyses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 262144)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  TSCSpeedFile f;
  const std::int32_t result = ReadSpeedFile(bytes, f);
  fuzzcheck::check(result == 0 || result == -1 || result == -2 || result == -3, "a known result");
  if (result != 0) {
    fuzzcheck::check(f.Zones.isEmpty(), "a refused file yields no zones");
    return 0;
  }
  fuzzcheck::check(WriteSpeedFile(f) == bytes, "a read file writes back the same bytes");
  return 0;
}
