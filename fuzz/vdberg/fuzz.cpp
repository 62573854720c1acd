// Any bytes as a v.d. Berg file: the first byte picks the layout and the interactive flag, the rest
// is the file. The readers never crash and leave a consistent test.
#include "../FormatsFuzzSupport.h"
#include "VdBergFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  if (size == 0)
    return 0;
  const QString file = env.write("t.001", data + 1, size - 1);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  test.FileName = file;
  QStringList messages;
  const bool interactive = data[0] & 2;
  if (data[0] & 1)
    ReadVanDenBerg2File(test, interactive, messages);
  else
    ReadVanDenBerg1File(test, interactive, messages);
  fuzzsupport::checkConsistent(test);
  return 0;
}
