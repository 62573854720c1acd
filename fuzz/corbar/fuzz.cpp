// Any bytes as a COR/BAR file: the reader returns without a crash and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "VRTrackCorBarFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"c.cor"},
                                  [](TDaneSondowania &test) { return ReadCorBarFile(test.FileName, test); });
  return 0;
}
