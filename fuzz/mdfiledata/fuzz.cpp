// Any bytes as a plug-in's file-data document: every "Block" loads into a block of a manager without
// descriptions, then the file description of the root. Objects are computed; every column holds the
// block's rows or none, and a reloaded block saves to a document that loads again.
#include "../FuzzCheck.h"
#include "MDFile.h"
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
  const xml::Element *blocks = doc.root()->findChild(u"Blocks");
  if (!blocks)
    return 0;
  TMDManager manager;
  for (const xml::Element *element : blocks->children(u"Block")) {
    TMDObjectsBlock block(&manager);
    block.LoadFromXML(element);
    // A document may not make the program read a file of its choosing here.
    block.MainFileName.clear();
    block.LoadFileData(doc.root());
    if (block.ValuesCount() > 100000)
      continue;
    block.PrepareFormulas();
    for (int i = 0; i < block.Count(); ++i) {
      TMDObject *o = block.Item(i);
      o->Activate();
      fuzzcheck::check(o->ObjectType() == mdoNative || o->ValuesCount() == 0 ||
                           o->ValuesCount() == block.ValuesCount(),
                       "a computed column has the block's rows or none");
    }
    xml::Document saved;
    block.SaveToXML(saved.createRoot(QStringLiteral("Block")));
    xml::Document again;
    fuzzcheck::check(again.loadFromData(saved.saveToData()), "a saved block is XML");
    TMDObjectsBlock copy(&manager);
    copy.LoadFromXML(again.root());
    fuzzcheck::check(copy.Count() <= block.Count(), "a saved block loads no more objects than it had");
  }
  return 0;
}
