// Any formula text prepares to a result and, when prepared, runs to a value or a failed position:
// never a crash, a hang or a stack overflow, and a failure position lies inside the text.
#include "../FuzzCheck.h"
#include "PelorRPN.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 4096)
    return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
  TRPNEquation eq;
  // Any other name is a constant, so that formulas with names reach the run as well.
  eq.OnGetConstant = [](const QString &name, double &value) {
    value = double(name.size());
    return 0;
  };
  const int prepared = eq.Prepare(text);
  fuzzcheck::check(prepared == -1 || (prepared >= 0 && prepared <= text.size() + 1),
                   "Prepare answers a position in the text");
  if (prepared == 0 || !eq.Empty()) {
    double result = 0;
    const int run = eq.FastRun(result);
    fuzzcheck::check(run >= -1 && run <= text.size() + 1, "a run answers a position in the text");
    eq.SafeRun(result);
    eq.RecreateConstantsU(QString());
    eq.RecreateFunctions(QString());
    eq.FastRun(result);
  }
  return 0;
}
