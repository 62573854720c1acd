// Any bytes read as the curves of a legacy test file: the reader returns one of its results and
// every curve it made has as many values as the depth curve.
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CrossHole.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static mapfuzz::Environment env;
  TCPTCross_HoleFile hole;
  TCPTCross_ParametersFile curves(&hole);
  const int result = curves.LoadFile(env.write("t.cpd", data, size), &env.infos);
  check(result >= -6 && result <= 1 && result != -1 && result != -2, "an unexpected result");
  for (const auto &d : curves.Data)
    check(d->Count() == curves.Data.front()->Count(), "curves of one file differ in length");
  return 0;
}
