// Any bytes as the plan's "Entities" element and its embedded drawing (the part after the first
// NUL byte, stored as the drawing item), over a section of three holes in the style the input's
// length picks: reading gives 0 or one of its codes, never more markers than stored holes, and a
// plan read whole saves and reads back to the same markers and broken line.
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CadApi.h"
#include "PelorCompression.h"
#include "PlanView.h"
#include "XmlDom.h"

using fuzzcheck::check;

namespace
{
struct Section {
  Section()
  {
    for (int i = 0; i < 3; ++i) {
      auto hole = std::make_unique<TCPTCross_HoleFile>();
      hole->Name = QStringLiteral("H%1").arg(i);
      hole->X = 10.0 * i;
      hole->Y = 5.0 * i;
      hole->Z = 1.0 + i;
      hole->RoadCoordinate = 0.1 * (3 - i);
      TCrossHoleEntry entry;
      entry.Hole = holes.Add(std::move(hole));
      cross.Holes.push_back(std::move(entry));
    }
  }
  TCPTCross_Holes holes;
  TCPTCross_Cross cross;
};

bool knownResult(int r)
{
  return r == 0 || r == PlanLoadNoHoles || r == PlanLoadNoLine || r == PlanLoadBadHoleIndex ||
         r == PlanLoadNoBrokenLine || r == PlanLoadBadBrokenLineIndex;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static mapfuzz::Environment env;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype cut = bytes.indexOf('\0');
  xml::Document doc;
  if (!doc.loadFromData(cut < 0 ? bytes : bytes.left(cut)))
    return 0;
  auto archive = TPelorCompression::CreateArchive(wat7z);
  if (cut >= 0)
    archive->AddStream(QStringLiteral("CrossLine.vec"), bytes.mid(cut + 1));
  archive->Compress(0);
  auto reader = TPelorCompression::CreateDecompression(archive->CompressedStream(), wat7z);

  Section section;
  const TCrossStyle styles[3] = {1, 3, 4};
  section.cross.CrossStyle = styles[size % 3];
  const int stored = int(doc.root()->findChild(u"Holes") ? doc.root()->findChild(u"Holes")->childCount() : 0);

  const int dwg = CadCreate();
  int result;
  std::size_t markers, broken;
  auto again = TPelorCompression::CreateArchive(wat7z);
  xml::Element saved(QStringLiteral("Entities"));
  {
    TEntities_CrossLine plan;
    plan.hDwg = dwg;
    result = plan.LoadFromXML(section.cross, doc.root(), reader.get(), section.holes);
    check(knownResult(result), "an unknown result of reading");
    check(int(plan.Holes.size()) <= stored, "more markers than stored holes");
    for (const TEntities_CrossLineHole *m : plan.BrokenLineHoles)
      check(plan.GetHoleIndex(m) >= 0, "a broken-line hole that is no marker");
    markers = plan.Holes.size();
    broken = plan.BrokenLineHoles.size();
    if (result == 0) {
      qsizetype dataSize = 0;
      plan.SaveToXML(section.cross, &saved, again.get(), dataSize);
    }
  }
  CadDelete(dwg);
  if (result != 0)
    return 0;

  again->Compress(0);
  auto readBack = TPelorCompression::CreateDecompression(again->CompressedStream(), wat7z);
  const int dwg2 = CadCreate();
  {
    TEntities_CrossLine plan;
    plan.hDwg = dwg2;
    const int r = plan.LoadFromXML(section.cross, &saved, readBack.get(), section.holes);
    check(r == 0, "a saved plan does not read back");
    check(plan.Holes.size() == markers, "markers change on a round trip");
    check(plan.BrokenLineHoles.size() == broken, "the broken line changes on a round trip");
  }
  CadDelete(dwg2);
  return 0;
}
