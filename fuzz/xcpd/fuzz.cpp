// Any bytes as an .xcpd document: the reader either loads a test or refuses, never crashes; a
// loaded test saves and loads again.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "XmlDom.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

struct Environment {
  TCPT_CFG cfg;
  TTestRecordContext context;
  Environment()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static Environment environment;
  xml::Document doc;
  if (!doc.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
    return 0;
  TDaneSondowaniaFileInfo info;
  TDaneSondowaniaInOut::LoadXMLFileInfo(&info, doc.root());
  TDaneSondowania test;
  if (!TDaneSondowaniaInOut::LoadFromXML(&doc, &test))
    return 0;
  xml::Document again;
  if (!again.loadFromData(TDaneSondowaniaInOut::SaveToData(&test))) {
    std::fprintf(stderr, "fuzz_xcpd: a loaded test saves an unreadable document\n");
    std::abort();
  }
  TDaneSondowania reloaded;
  TDaneSondowaniaInOut::LoadFromXML(&again, &reloaded);
  return 0;
}
