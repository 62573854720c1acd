// Any bytes as a vane test file: the reader never crashes, and a refused file leaves the hole as it
// was.
#include "../FormatsFuzzSupport.h"
#include "VaneFile.h"
#include "VaneTests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  const QString file = env.write("t.vtf", data, size);
  TVaneHole hole;
  hole.AppendTest(1, 1);
  hole.FileName = QStringLiteral("before.vtf");
  if (!LoadVaneFile(&hole, file))
    fuzzsupport::check(hole.Count() == 1 && hole.FileName == QLatin1String("before.vtf"),
                       "a refused file changed the hole");
  else
    fuzzsupport::check(hole.Count() > 0 && hole.FileName == file, "a read file left no test");
  return 0;
}
