// Any bytes as a plug-in's manager text: each "Manager" loads into a manager (no library, so no user
// file), whose descriptions then make objects in a block of that manager. A damaged unit or filter list
// may raise the framework's own error; nothing else may escape, and every description keeps its objects.
#include "../FuzzCheck.h"
#include "MDManager.h"
#include "XmlDom.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  xml::Document doc;
  if (!doc.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))) || !doc.root())
    return 0;
  TPelorUnitsList mains;
  TMDManagers list(&mains);
  for (const xml::Element *element : doc.root()->children(u"Manager")) {
    auto *manager = new TMDManager(&mains);
    try {
      manager->LoadFromXML(element);
    } catch (const EPelorError &) {
      delete manager;
      continue;
    }
    if (list.Add(manager) < 0) {
      delete manager;
      continue;
    }
    TMDObjectsBlock block(manager);
    block.SetValuesCount(4);
    for (int i = 0; i < manager->Count(); ++i)
      block.CreateObjectFromInfo(manager->Info(i));
    block.PrepareFormulas();
    for (int i = 0; i < block.Count(); ++i) {
      block.Item(i)->Activate();
      fuzzcheck::check(block.Item(i)->ValuesCount() == 0 || block.Item(i)->ValuesCount() == 4 ||
                           block.Item(i)->ObjectType() == mdoNative,
                       "a computed column has the block's rows or none");
    }
  }
  return 0;
}
