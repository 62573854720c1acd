// Any bytes as a Gouda file: the reader never crashes and leaves a consistent test whose
// dissipation series are as long as each other.
#include "../FormatsFuzzSupport.h"
#include "GoudaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  const QString file = env.write("t.gou", data, size);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  QString message;
  ReadGoudaFile(file, test, true, &message);
  fuzzsupport::checkConsistent(test);
  for (int i = 0; i < test.DissCount(); ++i) {
    const TDissRec *d = test.GetDissipation(i);
    fuzzsupport::check(d->Czas.Count() == d->Kanal.Count() && d->Kanal.Count() == d->qc.Count(),
                       "dissipation series of different lengths");
  }
  return 0;
}
