// Any bytes read as a soil-bar file of a cross-section hole: the reader returns one of its results,
// never holds more layers than it allows, and every layer it made has a type.
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CrossHole.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static mapfuzz::Environment env;
  TCPTCross_HoleFile hole;
  const int result = hole.LoadFile(env.write("t.b03", data, size), nullptr);
  check(result == 0 || result == -2 || result == -3, "an unexpected result for an existing .b03 file");
  check(hole.Layers() != nullptr, "the method's layer list is missing");
  check(hole.Layers()->Count() <= TCPTCross_HoleFile::MaxLayers, "more layers than allowed");
  for (const auto &layer : hole.Layers()->Items)
    check(layer->ObjectType != nullptr, "a layer without a type");
  return 0;
}
