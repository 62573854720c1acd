// Any bytes read as a cross-section settings file: either both settings objects come back or
// neither does, and what came back is usable (its table objects named, its ratio above 0).
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CrossSettingsFile.h"
#include "XmlDom.h"

#include <cmath>

using fuzzcheck::check;

namespace
{
struct PlanPart {
  void SaveToXML(xml::Element *, bool) const {}
  void LoadFromXML(const xml::Element *) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static mapfuzz::Environment env;
  std::unique_ptr<PlanPart> plan;
  std::unique_ptr<TEntities_Settings> section;
  const bool loaded = LoadCrossSettingsFile(env.write("s.kartolosettings", data, size), plan, section);
  check(loaded == (plan != nullptr) && loaded == (section != nullptr), "half-loaded settings");
  if (loaded) {
    check(section->Settings.HVRatio > 0 && std::isfinite(section->Settings.HVRatio), "a ratio of no use");
    check(!section->Layers[clHoleNames].Name.isEmpty(), "an unnamed layer");
    xml::Element root(QStringLiteral("Cross"));
    section->SaveToXML(&root, true);
  }
  return 0;
}
