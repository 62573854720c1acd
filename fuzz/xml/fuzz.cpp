// Any bytes either parse or give an error with a position; a parsed document saves to a text that
// parses again into the same document.
#include "../FuzzCheck.h"
#include "XmlDom.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  xml::Document doc;
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  if (!doc.loadFromData(input)) {
    check(!doc.error().message.isEmpty() && doc.error().line >= 1 && doc.error().column >= 1,
          "error without message or position");
    return 0;
  }
  for (bool pretty : {true, false}) {
    const QByteArray saved = doc.saveToData(pretty);
    xml::Document again;
    check(again.loadFromData(saved), "saved document does not parse");
    check(again.saveToData(pretty) == saved, "saved document changes on a second round trip");
  }
  return 0;
}
