// Any bytes as an Envi 94 file: the reader returns without a crash and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "EnviDatemFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"e.std"}, [](TDaneSondowania &test) {
    return ReadEnviFile(test, true, TEnviOptions{1, true});
  });
  return 0;
}
