// Any bytes as a Pagani file and its dissipation file: the reader returns without a crash and leaves a
// consistent test.
#include "../FieldFilesFuzz.h"
#include "GeotechPaganiFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"S1CPTU.CPT", "s1dpt.dpt"},
                                  [](TDaneSondowania &test) { return ReadPaganiFile(test); });
  return 0;
}
