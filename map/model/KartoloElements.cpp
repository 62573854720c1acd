/*
 * Draws the hole symbols as CAD blocks and answers queries about hole markers from XML
 * descriptions. CreateHoleBlock reuses a block where it can and draws one otherwise.
 * AddInfoHeaders parses descriptions and indexes them by marker key in a static store, from which
 * GetInfoValue reads one item by key and number; GetInfoIDs lists those numbers with their names.
 */
#include "KartoloElements.h"

#include "CadApi.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kKinds = 4;
constexpr int kItems = 6;

// Item i is known to callers as ID i + 1; this array and the next must keep the same order.
const char16_t *const kItemNames[kItems] = {u"Name", u"X", u"Y", u"Z", u"Road coordinate", u"Type"};
// The elements of a marker's description that hold each item's value.
const char16_t *const kItemElements[kItems] = {u"Name", u"X", u"Y", u"Z", u"RoadCoordinate", u"Type"};

// The descriptions as handed over, kept whole; each marker's key points at its "Hole" element.
struct Descriptions {
  // Owns the elements that holes points to, so the two must be cleared together.
  std::vector<std::unique_ptr<xml::Document>> documents;
  QHash<std::uint32_t, const xml::Element *> holes;
};

Descriptions &descriptions()
{
  static Descriptions d;
  return d;
}

QString blockName(int kind)
{
  return QStringLiteral("Hole Symbol %1").arg(kind);
}

int polyline(int hDwg, std::initializer_list<std::pair<double, double>> points, bool closed)
{
  // The vertices gather in a list that the polyline call takes up, so leftovers of an earlier
  // shape must go first.
  CadClearVertices();
  for (auto [x, y] : points)
    CadAddVertex(x, y, 0);
  return CadAddPolyline(hDwg, 0, closed ? 1 : 0);
}

void drawSymbol(int hDwg, int hBlock, int kind)
{
  auto add = [hBlock](int hEnt) {
    if (hEnt)
      CadBlockAddEntity(hBlock, hEnt);
  };
  switch (kind) {
  case 0:
    add(CadAddCircle(hDwg, 0, 0, 0, 0.5));
    add(CadAddLine(hDwg, -0.5, 0, 0, 0.5, 0, 0));
    add(CadAddLine(hDwg, 0, -0.5, 0, 0, 0.5, 0));
    break;
  case 1: {
    const int circle = CadAddCircle(hDwg, 0, 0, 0, 0.5);
    CadEntityPutFilled(circle, 1);
    add(circle);
    break;
  }
  case 2: {
    add(CadAddCircle(hDwg, 0, 0, 0, 0.5));
    // The upper half as a closed polygon of the arc, filled.
    CadClearVertices();
    // Gives 25 points from 0 to 180 degrees, 7.5 apart; closing the polyline adds the diameter.
    constexpr int steps = 24;
    for (int i = 0; i <= steps; ++i) {
      const double a = M_PI * i / steps;
      CadAddVertex(0.5 * std::cos(a), 0.5 * std::sin(a), 0);
    }
    const int half = CadAddPolyline(hDwg, 0, 1);
    CadEntityPutFilled(half, 1);
    add(half);
    break;
  }
  case 3: {
    // Half the side of an equilateral triangle whose corners lie 0.5 from the centre: 0.5 * 0.866
    // = 0.433.
    const double h = 0.5 * std::sqrt(3.0) / 2.0;
    add(polyline(hDwg, {{0, 0.5}, {-h, -0.25}, {h, -0.25}}, true));
    break;
  }
  default:
    break;
  }
}
} // namespace

int CreateHoleBlock(int hDwg, int kind, int previousBlockID)
{
  if (kind < 0 || kind >= kKinds)
    return 0;
  // -1 stands for no earlier block. A block found by ID or by name is returned as it is, not
  // redrawn.
  if (previousBlockID != -1)
    if (const int hBlock = CadGetBlockByID(hDwg, previousBlockID))
      return hBlock;
  if (const int hBlock = CadGetBlockByName(hDwg, blockName(kind)))
    return hBlock;
  const int hBlock = CadAddBlock(hDwg, blockName(kind), 0, 0, 0);
  if (hBlock)
    drawSymbol(hDwg, hBlock, kind);
  return hBlock;
}

void AddInfoHeaders(const QString &xmlText, int mode)
{
  Descriptions &d = descriptions();
  if (mode == 1) {
    // Emptied before the new text is parsed, so unreadable text in mode 1 leaves no descriptions
    // at all.
    d.holes.clear();
    d.documents.clear();
  }
  auto doc = std::make_unique<xml::Document>();
  if (!doc->loadFromData(xmlText.toUtf8()))
    return;
  const xml::Element *holes = FindChildElem(doc->root(), u"Holes");
  if (!holes)
    return;
  d.holes.reserve(d.holes.size() + holes->childCount());
  for (const xml::Element *hole : holes->allChildren()) {
    if (hole->name().compare(QLatin1StringView("Hole"), Qt::CaseInsensitive) != 0)
      continue;
    bool ok = false;
    // The key is read as a decimal number. A hole without a valid one is skipped, and for a
    // repeated key the last hole wins.
    const std::uint32_t key = GetPropStr(hole, u"Handle", QString()).toUInt(&ok);
    if (ok)
      d.holes.insert(key, hole);
  }
  // Only the pointer moves, not the document, so the elements just indexed stay valid.
  d.documents.push_back(std::move(doc));
}

QString GetInfoIDs()
{
  xml::Document doc = CreateXMLDocument(QStringLiteral("HoleInfos"));
  xml::Element *values = doc.root()->addChild(QStringLiteral("Values"));
  for (int i = 0; i < kItems; ++i) {
    xml::Element *v = values->addChild(QStringLiteral("Value"));
    v->setAttribute(QStringLiteral("ID"), QString::number(i + 1));
    v->setAttribute(QStringLiteral("Name"), QString::fromUtf16(kItemNames[i]));
  }
  return QString::fromUtf8(doc.saveToData(false));
}

QString GetInfoValue(std::uint32_t markerKey, int infoID)
{
  const Descriptions &d = descriptions();
  const auto it = d.holes.constFind(markerKey);
  if (it == d.holes.cend() || infoID < 1 || infoID > kItems)
    return {};
  const xml::Element *value = FindChildElem(*it, kItemElements[infoID - 1]);
  return value ? value->text() : QString();
}
