// Any bytes as an SPG file: the reader returns without a crash and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "GrontmijSpgIsmesFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"s.se2"},
                                  [](TDaneSondowania &test) { return ReadSPGFile(test); });
  return 0;
}
