// Any bytes as a Grontmij file with its cone and project records: the reader returns without a crash and
// leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "GrontmijSpgIsmesFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"T12.SF", "cone.dta", "project.inf"},
                                  [](TDaneSondowania &test) { return ReadGrontmijFile(test); });
  return 0;
}
