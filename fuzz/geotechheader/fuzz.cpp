// Any bytes as the header of a Geotech file: the coordinates rewrite never crashes, and a line it
// changes keeps every item it did not touch.
#include "CoordinatesImport.h"
#include "Text8Bit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const TCoordinatesTable table = [] {
    TCoordinatesTable t;
    t.ColumnNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    t.Rows = {{QStringLiteral("1"), QStringLiteral("10.5"), QStringLiteral("20"), QStringLiteral("")},
              {QStringLiteral("cpt"), QStringLiteral("1e300"), QStringLiteral("-3"), QStringLiteral("4")}};
    return t;
  }();
  const QStringList before =
      text8::fromWindows1252(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).split(u'\n');
  QStringList lines = before;
  TCoordinatesColumns columns;
  columns.WaterLevelRemove = size % 2 == 0;
  UpdateGeotechHeaderLines(lines, table, columns);
  if (lines.size() != before.size()) {
    std::fprintf(stderr, "fuzz: lines were added or lost\n");
    std::abort();
  }
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i] != before[i] && lines[i].count(u',') != before[i].count(u',')) {
      std::fprintf(stderr, "fuzz: a rewritten line lost items\n");
      std::abort();
    }
  return 0;
}
