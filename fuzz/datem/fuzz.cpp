// Any bytes as a Datem file, thinned: the reader returns without a crash and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "EnviDatemFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"d.cdf"}, [](TDaneSondowania &test) {
    return ReadDatemFile(test, false, TDatemOptions{0, false, true, 0.1, 1});
  });
  return 0;
}
