// Any bytes read as the stored cross-section drawing of a 3-hole section, in a drawing that holds
// the section's first run: no more columns than holes, every handle either 0 or an entity of the
// drawing, and the section can be refreshed, rebuilt and saved again.
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CadApi.h"
#include "CrossSectionFixture.h"
#include "EntitiesCross.h"
#include "XmlDom.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static mapfuzz::Environment env;
  xml::Document doc;
  if (!doc.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
    return 0;
  CrossSectionFixture fixture(3, &env.units.unitsPressure);
  const int dwg = CadCreate();
  {
    TEntities_Cross first(dwg);
    first.RunCross(&fixture.Cross, env.units.unitsDistance.MainUnitID(), 1, nullptr);
    TEntities_Cross section(dwg);
    section.LoadFromXML(&fixture.Cross, doc.root());
    check(section.Holes.size() <= fixture.Cross.Holes.size(), "more columns than holes");
    for (const auto &h : section.Holes)
      for (int handle : {h->hName, h->hLine, h->hData})
        check(handle == 0 || CadEntityGetType(handle) != 0, "a handle of nothing");
    section.Refresh();
    section.Rebuild();
    xml::Element again(QStringLiteral("Drawing"));
    section.SaveToXML(&again);
  }
  CadDelete(dwg);
  return 0;
}
