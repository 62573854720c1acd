// Any bytes as a GEF file (and as the dissipation report a #CHILD line may name): the reader reads
// or refuses with a message, never crashes, and leaves a consistent test.
#include "../FormatsFuzzSupport.h"
#include "GEFFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  env.user.shown.clear();
  const QString file = env.write("t.gef", data, size);
  env.write("d.gef", data, size);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  test.FileName = file;
  TGEFReadResult result;
  const bool ok = ReadGEFFile(test, false, result);
  fuzzsupport::check(ok || !result.Message.isEmpty(), "a refused file without a message");
  fuzzsupport::checkConsistent(test);
  return 0;
}
