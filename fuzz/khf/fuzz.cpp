// Any bytes as a hole file: the reader reads or refuses with a message, never crashes, and what it
// read writes again and reads back to the same layers.
#include "MarventoHole.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  TMarventoHole hole;
  QString message;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  if (!ReadHoleFileData(bytes, hole, &message)) {
    if (message.isEmpty()) {
      std::fprintf(stderr, "fuzz: a refused file without a message\n");
      std::abort();
    }
    return 0;
  }
  QString text;
  for (const QString &line : HoleFileLines(hole))
    text += line + QStringLiteral("\r\n");
  TMarventoHole again;
  if (!ReadHoleFileData(text.toUtf8(), again, &message) || again.Layers().Count() != hole.Layers().Count()) {
    std::fprintf(stderr, "fuzz: a written hole does not read back\n");
    std::abort();
  }
  return 0;
}
