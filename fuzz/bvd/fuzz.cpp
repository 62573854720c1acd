// Any bytes as a database hole file imported into a test: the import reads or refuses with a
// message naming the file, never crashes; a refused file leaves the test without a hole column.
#include "../FormatsFuzzSupport.h"
#include "BrevandHoleImport.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  static TListaKlasyfikacji methods;
  static TDELayerTypes layerTypes;
  static bool once = [] {
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    GlobalLayerTypes = &layerTypes;
    return true;
  }();
  (void)once;
  env.user.shown.clear();
  const QString file = env.write("h.bvd", data, size);
  TDaneSondowania test(&env.context);
  test.SetCount(2);
  test.Glebokosc()->SetValue(1, 10);
  TBrevandHoleImport import(&test);
  QString message;
  if (!import.SetFileName(file, &message)) {
    fuzzsupport::check(message.contains(file), "a refused file without its name");
    fuzzsupport::check(import.Rows().empty(), "rows of a refused file");
    return 0;
  }
  import.SelectCoordinates();
  import.SearchEmptyValues();
  env.user.queueText(QStringLiteral("18"));
  if (!import.Execute())
    fuzzsupport::check(test.SoilBarList.GetByMethodID(99, false) == nullptr,
                       "a refused import changed the test");
  return 0;
}
