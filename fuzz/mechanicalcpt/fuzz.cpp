// Any bytes as a mechanical CPT file: the reader never crashes and leaves a consistent test.
#include "../FormatsFuzzSupport.h"
#include "MechanicalCPTFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  const QString file = env.write("t.mcpt", data, size);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  QStringList messages;
  ReadMechanicalCPTFile(test, file, size % 2 == 1, messages);
  fuzzsupport::checkConsistent(test);
  return 0;
}
