// Any bytes as a Hogentogler file named T12.CPT (so the older layout's name check can pass); the
// first byte sets the interactive flag. The reader never crashes and leaves a consistent test.
#include "../FormatsFuzzSupport.h"
#include "HogentoglerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  if (size == 0)
    return 0;
  const QString file = env.write("T12.CPT", data + 1, size - 1);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  test.FileName = file;
  QStringList messages;
  ReadHogentoglerFile(test, data[0] & 1, messages);
  fuzzsupport::checkConsistent(test);
  return 0;
}
