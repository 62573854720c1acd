// Any bytes as a dilatometer file in both layouts: the reader never crashes and every column of
// the dilatometer test keeps the length of the depth column.
#include "../FormatsFuzzSupport.h"
#include "DMTFile.h"
#include "DMTTest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  for (const char *name : {"t.dat", "t.UNI"}) {
    const QString file = env.write(name, data, size);
    TDMTTest test(env.cfg.DMTDefinitions);
    QString message;
    ReadDMTFile(&test, file, &message);
    for (int i = 0; i < test.ColumnCount(); ++i)
      fuzzsupport::check(test.Get(i)->Count() == test.Count(), "a dilatometer column differs in length");
  }
  return 0;
}
