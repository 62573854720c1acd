// Any bytes read as "CPTEvaluations.cfg": reading never crashes, and a file that reads saves for
// every classification and reads back to the same configurations; evaluation 16 reads its
// coefficients from the same bytes.
#include "../FuzzCheck.h"
#include "Evaluations.h"
#include "ListaKlasyfikacji.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

namespace
{

// The list is filled on the first call only, when its count is still 0, and lives until the
// process ends, so the global pointer set here stays valid between inputs.
TListaKlasyfikacji &methods()
{
  static TListaKlasyfikacji list;
  if (list.Count() == 0)
    list.InitMethods();
  ListaKlasyfikacji = &list;
  return list;
}

// Evaluations are paired by index, so both lists must have gone through SetEvalList before the
// call.
bool sameConfigurations(TListaOcen &a, TListaOcen &b, const TClassification *method)
{
  for (int i = 0; i < a.Count(); ++i) {
    const TEvalConfigurationForClassification *x = a.Get(i)->GetClassificationSettings(method);
    const TEvalConfigurationForClassification *y = b.Get(i)->GetClassificationSettings(method);
    if (x->ValidSoilNumbers != y->ValidSoilNumbers || x->ValidSoilTypes != y->ValidSoilTypes ||
        x->CalculationMode != y->CalculationMode)
      return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  TListaKlasyfikacji &classifications = methods();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("CPTEvaluations.cfg"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TListaOcen list;
  list.SetEvalList();
  list.ConfigFile = file;
  // The input's length picks the classification, and the remainder keeps the index in range: with
  // 10 methods, 23 bytes would pick index 3.
  TClassification *method = classifications.Get(int(size % size_t(classifications.Count())));
  // This read must come before SaveToXML below, which replaces the raw input in the same file. Its
  // outcome is not checked.
  TEval16 eval16;
  eval16.LoadFromXML(file);
  if (!list.LoadFromXML(method))
    return 0;
  check(list.SaveToXML(method), "a file that was read cannot be saved");
  TListaOcen back;
  back.SetEvalList();
  back.ConfigFile = file;
  check(back.LoadFromXML(method), "a saved file does not read");
  // Only the settings of the chosen method are compared, as only that method was loaded into both
  // lists.
  check(sameConfigurations(list, back, method), "a saved configuration reads back different");
  return 0;
}
