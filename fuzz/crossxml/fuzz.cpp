// Any bytes as a "Cross-Section" element and the curve stream its holes link to (the part after
// the first NUL byte, stored under every item name the element uses): reading never fails, and
// what was read saves and reads back to the same entries and curves.
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CrossSection.h"
#include "PelorCompression.h"
#include "XmlDom.h"

#include <functional>

using fuzzcheck::check;

namespace
{
void links(const xml::Element *e, QStringList &out)
{
  if (e->name().compare(QStringLiteral("Parameters"), Qt::CaseInsensitive) == 0)
    out << e->attribute(u"Link");
  for (const xml::Element *c : e->allChildren())
    links(c, out);
}

int curveCount(const TCPTCross_Cross &cross)
{
  int n = 0;
  for (const TCrossHoleEntry &e : cross.Holes)
    n += e.Hole && e.Hole->Parameters ? e.Hole->Parameters->Count() : 0;
  return n;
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
  QStringList items;
  links(doc.root(), items);
  auto archive = TPelorCompression::CreateArchive(wat7z);
  for (const QString &item : items)
    if (!item.isEmpty() && !archive->IsFile(item))
      archive->AddStream(item, cut < 0 ? QByteArray() : bytes.mid(cut + 1));

  TCPTCross_Holes holes;
  TCPTCross_Cross cross;
  cross.LoadFromXML(doc.root(), archive.get(), holes);

  auto again = TPelorCompression::CreateArchive(wat7z);
  xml::Element saved(QStringLiteral("Cross-Section"));
  cross.SaveToXML(&saved, again.get());
  TCPTCross_Holes holesBack;
  TCPTCross_Cross back;
  const int result = back.LoadFromXML(&saved, again.get(), holesBack);
  check(back.Holes.size() == cross.Holes.size(), "entries change on a round trip");
  check(curveCount(back) == curveCount(cross), "curves change on a round trip");
  check((result & CrossWarnCurveStreamDamaged) == 0, "a saved curve stream reads as damaged");
  return 0;
}
