// Any bytes as a Tekla CPT file and as a multi-test file (interactive, with the scripted choice):
// the readers return without a crash and leave a consistent test.
#include "../FieldFilesFuzz.h"
#include "TeklaFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  fuzzsupport::runFieldFileReader(data, size, {"t.cpt"},
                                  [](TDaneSondowania &test) { return ReadTeklaCptFile(test); });
  fuzzsupport::runFieldFileReader(data, size, {"m.txt"},
                                  [](TDaneSondowania &test) { return ReadTeklaFile(test, true); });
  return 0;
}
