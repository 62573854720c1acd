// Any text run through Execute ends in values or listed errors: never a crash, a hang or a stack
// overflow. The first byte picks a few settings so that they are explored as well.
#include "MathInterpreter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  TMathInterpreter mi;
  const uint8_t flags = data[0];
  mi.SetCaseSensitiveSymbols(flags & 1);
  if (flags & 2)
    mi.EscapeChar = u'\\';
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  QStringList errors;
  try {
    mi.Execute(text, &errors);
    // The symbols' own text must execute again on a fresh interpreter.
    const QString dump = mi.DumpStreamable();
    mi.DumpText();
    TMathInterpreter again;
    again.SetCaseSensitiveSymbols(flags & 1);
    again.Execute(dump, &errors);
    if (flags & 4) {
      const int handle = mi.PrepareExpression(text.section(u';', 0, 0));
      mi.ExecutePreparedExpression(handle);
    }
  } catch (const ExceptionMath &) {
  }
  return 0;
}
