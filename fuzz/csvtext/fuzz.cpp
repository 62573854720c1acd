// Any bytes as a delimited text file; the first byte sets the separator, the decimal separator
// and the lines skipped. The reader never crashes and leaves a consistent test.
#include "../FormatsFuzzSupport.h"
#include "CSVTextFile.h"
#include "ImportMappingLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  if (size == 0)
    return 0;
  TCSVSettings layout;
  layout.Separator = QChar(u",;\t:"[data[0] & 3]);
  layout.DecimalSeparator = data[0] & 4 ? u',' : u'.';
  layout.SkipFirst = (data[0] >> 3) & 3;
  layout.SkipLast = (data[0] >> 5) & 3;
  layout.SetColCount(5);
  const int channels[] = {0, 1, 2, 500, -1};
  for (int i = 0; i < 5; ++i)
    layout.Columns[size_t(i)] = {channels[i], i};
  const QString file = env.write("t.csv", data + 1, size - 1);
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  QString message;
  ReadCSVFile(file, test, data[0] & 128, layout, &message);
  fuzzsupport::checkConsistent(test);
  return 0;
}
