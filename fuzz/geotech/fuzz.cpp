// Any bytes as a Geotech file: the reader returns without a crash and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "GeotechPaganiFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"t.cpt"},
                                  [](TDaneSondowania &test) { return ReadGeotechFile(test); });
  return 0;
}
