// Any bytes as a VR Track file: the reader returns without a crash and leaves a consistent test.
#include "../FieldFilesFuzz.h"
#include "VRTrackCorBarFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"v.txt"},
                                  [](TDaneSondowania &test) { return ReadVRTrackFile(test.FileName, test); });
  return 0;
}
