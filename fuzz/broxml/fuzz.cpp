// Any bytes as a BRO XML document: detection and the reader never crash, and a test that was read
// is consistent and in depth order.
#include "../FormatsFuzzSupport.h"
#include "BroXmlFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  const QString file = env.write("t.xml", data, size);
  IsBroXMLFile(file);
  IsGeotekFile(file);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  ReadBroXMLFile(file, test);
  fuzzsupport::checkConsistent(test);
  const TKanal *depth = test.Glebokosc();
  for (int row = 1; row < depth->Count(); ++row) {
    const double a = depth->Get(row - 1), b = depth->Get(row);
    fuzzsupport::check(std::isnan(a) || std::isnan(b) || a <= b || test.ParamExists(59), "rows out of order");
  }
  return 0;
}
