// Any bytes as an ISMES header file with its data and dissipation files: the reader returns without a crash
// and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "GrontmijSpgIsmesFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"SITEIN.ELA", "SITE.ELA", "SITE_1.eld"},
                                  [](TDaneSondowania &test) { return ReadISMESFile(test); });
  return 0;
}
