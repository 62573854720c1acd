// Any bytes read as an INI file; the text it writes reads back into the same sections and entries,
// in UTF-16 as well.
#include "../FuzzCheck.h"
#include "IniFile.h"
#include "Text8Bit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  IniFile ini;
  ini.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  const QString text = ini.toText();
  IniFile again;
  again.loadFromText(text);
  check(again.toText() == text, "text changes on a round trip");
  IniFile utf16;
  utf16.loadFromData(text8::toUtf16LE(text, true));
  check(utf16.toText() == text, "UTF-16 round trip differs");
  for (const QString &section : ini.sectionNames())
    for (const IniFile::Entry &e : ini.entries(section))
      check(ini.hasKey(section, e.key), "listed key not found");
  return 0;
}
