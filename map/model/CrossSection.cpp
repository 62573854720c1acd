/*
 * Keeps a cross section as an ordered list of hole entries, each with a position along the section
 * line, answers range queries over it, and stores it as XML. The second half does the plan
 * geometry that yields such positions. ExtractSegments fills Segments, the point searches then
 * place a hole on that line, and GenerateCross turns chosen holes or marks into a finished
 * section. Entries point to holes that another object owns, so those holes must outlive the
 * section. Positions and segment lengths have to share one unit, because both end up on the same
 * axis.
 */
#include "CrossSection.h"

#include "CadApi.h"
#include "FavoritesAndDisplaySettings.h"
#include "NumberText.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Chooses the curves that a newly generated section shows for a hole. It may stay empty;
// GenerateCross then leaves every selection empty.
std::function<std::vector<std::int32_t>(const TCPTCross_Hole &)> CrossDefaultCurveIDs;

// The cross-section object ---------------------------------------------------------------------------

void TCPTCross_Cross::Clear()
{
  // Dropping the entries does not delete the holes. ProjectLinePoints is not touched here, which
  // is why GenerateCross resets it in both of its branches.
  CrossStyle = 0;
  FileName.clear();
  Holes.clear();
}

// A hole may stand in several entries; the index of its first one is returned.
int TCPTCross_Cross::GetHoleIndex(const TCPTCross_Hole *hole) const
{
  for (int i = 0; i < int(Holes.size()); ++i)
    if (Holes[std::size_t(i)].Hole == hole)
      return i;
  return -1;
}

// Looks just at the layers of each hole's selected method, so a layer that belongs to another
// interpretation method of the same hole gives nullptr.
TCPTCross_Hole *TCPTCross_Cross::GetHoleForLayer(const TCPTCross_TopBottomObject *layer) const
{
  for (const TCrossHoleEntry &e : Holes)
    if (const TCPTCross_Layers *layers = e.Hole ? e.Hole->Layers() : nullptr)
      for (const auto &item : layers->Items)
        if (item.get() == layer)
          return e.Hole;
  return nullptr;
}

// Compares neighbours only, which gives the smallest gap as long as the entries are in ascending
// position: 0, 12 and 20 give 8. With fewer than two entries there is no gap and the result is 0.
double TCPTCross_Cross::MinimalHoleRange() const
{
  if (Holes.size() < 2)
    return 0;
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 1; i < Holes.size(); ++i)
    best = std::min(best, Holes[i].Position - Holes[i - 1].Position);
  return best;
}

void TCPTCross_Cross::GetMinMaxX(double &minX, double &maxX) const
{
  // The section line takes precedence over the holes, since it can reach beyond the outermost
  // ones. Both cases read just the first and last value and so rely on ascending order.
  if (!ProjectLinePoints.empty()) {
    minX = ProjectLinePoints.front();
    maxX = ProjectLinePoints.back();
  } else if (!Holes.empty()) {
    minX = Holes.front().Position;
    maxX = Holes.back().Position;
  } else {
    minX = maxX = std::nan("");
  }
}

void TCPTCross_Cross::GetMinMaxZ(double &minZ, double &maxZ) const
{
  minZ = maxZ = std::nan("");
  for (const TCrossHoleEntry &e : Holes) {
    const TCPTCross_Layers *layers = e.Hole ? e.Hole->Layers() : nullptr;
    if (!layers)
      continue;
    const double lo = layers->Minimum_Z(), hi = layers->Maximum_Z();
    // The range starts as NaN, and a comparison with NaN is false, so the first hole's values are
    // taken without a special case. If no hole has layers for its selected method, both results
    // stay NaN.
    minZ = lo > minZ ? minZ : lo;
    maxZ = maxZ > hi ? maxZ : hi;
  }
}

void TCPTCross_Cross::GetParameterMinMax(std::int32_t id, double &minimum, double &maximum) const
{
  minimum = maximum = std::nan("");
  for (const TCrossHoleEntry &e : Holes) {
    const TCPTCross_Data *curve =
        e.Hole && e.Hole->Parameters ? e.Hole->Parameters->GetParameter(id) : nullptr;
    if (!curve)
      continue;
    double lo, hi;
    curve->GetMinMax(lo, hi);
    // A curve whose minimum is NaN has nothing to add and is passed over, so it cannot disturb the
    // range found so far. The results stay NaN when no hole supplies a usable curve.
    if (std::isnan(lo))
      continue;
    minimum = std::isnan(minimum) ? lo : std::min(minimum, lo);
    maximum = std::isnan(maximum) ? hi : std::max(maximum, hi);
  }
}

namespace
{
// Saving and loading share these names, so changing one makes stored sections lose their style. A
// style without a name is saved with no attribute, and loading then reports CrossWarnNoStyle.
const char16_t *styleName(TCrossStyle style)
{
  switch (style) {
  case 1:
    return u"Broken Line";
  case 3:
    return u"Poly Line";
  case 4:
    return u"Broken Line Road Coordinates";
  default:
    return nullptr;
  }
}
} // namespace

void TCPTCross_Cross::SaveToXML(xml::Element *node, TPelorCompression *archive) const
{
  if (const char16_t *style = styleName(CrossStyle))
    node->setAttribute(QStringLiteral("Style"), QString::fromUtf16(style));
  const bool anyDB = std::any_of(Holes.begin(), Holes.end(), [](const TCrossHoleEntry &e) {
    return e.Hole && e.Hole->HoleType() == htDB;
  });
  // The connection is recorded just for sections with database holes, so a section of file holes
  // loads without any database comparison. LoadFromXML looks for this element name, so the
  // spelling must stay the same in both.
  if (anyDB) {
    const TCrossDatabaseHooks &hooks = CrossDatabaseHooks();
    xml::Element *db = node->addChild(QStringLiteral("Brevand_DatabseSettings"));
    db->setAttribute(QStringLiteral("ServerName"), hooks.ServerName ? hooks.ServerName() : QString());
    const QString guid = hooks.DatabaseID ? hooks.DatabaseID() : QString();
    // With no GUID the attribute is left out, and LoadFromXML falls back to comparing server
    // names.
    if (!guid.isEmpty())
      db->setAttribute(QStringLiteral("DatabaseID"), guid);
    xml::Element *global = node->addChild(QStringLiteral("LayerNamesSettings_Global"));
    if (const TParametersDisplaySettings *settings =
            hooks.GlobalLayerNameSettings ? hooks.GlobalLayerNameSettings() : nullptr)
      settings->SaveToXML(global);
  }

  // Holes of one name store their curves under numbered item names.
  for (const TCrossHoleEntry &e : Holes)
    if (e.Hole)
      e.Hole->HoleNameIndex = 0;
  // A hole met again in a later entry keeps the number it got (or its own name when it came first):
  // numbering it again would give two holes one item name.
  std::vector<const TCPTCross_Hole *> named;
  // The first hole of a name keeps 0 and later ones count from 2, ignoring case. Three different
  // holes all named "A" get 0, 2 and 3; when the second one's turn comes, the third already has a
  // number and is skipped. This must be finished before any hole is saved below.
  for (std::size_t j = 0; j < Holes.size(); ++j) {
    if (!Holes[j].Hole)
      continue;
    named.push_back(Holes[j].Hole);
    int next = 2;
    for (std::size_t k = j + 1; k < Holes.size(); ++k) {
      TCPTCross_Hole *other = Holes[k].Hole;
      if (other && other->HoleNameIndex == 0 && std::find(named.begin(), named.end(), other) == named.end() &&
          other->Name.compare(Holes[j].Hole->Name, Qt::CaseInsensitive) == 0)
        other->HoleNameIndex = next++;
    }
  }

  xml::Element *holes = node->addChild(QStringLiteral("Holes"));
  holes->setAttribute(QStringLiteral("Count"), QString::number(Holes.size()));
  for (std::size_t i = 0; i < Holes.size(); ++i) {
    const TCrossHoleEntry &entry = Holes[i];
    xml::Element *e = holes->addChild(QStringLiteral("Hole"));
    // A hole's data is written once. Entries holding P, Q, P store the third as a reference to
    // index 0, followed by its own position and curve selection, so loading brings back one shared
    // hole instead of two copies.
    int first = -1;
    for (std::size_t k = 0; k < i && first < 0; ++k)
      if (Holes[k].Hole == entry.Hole)
        first = int(k);
    if (first >= 0)
      e->setAttribute(QStringLiteral("ReferenceHole"), QString::number(first));
    else if (entry.Hole)
      entry.Hole->SaveToXML(e, archive);
    e->setAttribute(QStringLiteral("Position"), numtext::formatFloat(entry.Position));
    if (entry.SelectedParameters && !entry.SelectedParameters->empty() && entry.Hole &&
        entry.Hole->Parameters) {
      xml::Element *selected = e->addChild(QStringLiteral("SelectedParameters"));
      for (const TCPTCross_Data *curve : *entry.SelectedParameters) {
        // A curve is identified by its place in the hole's parameter list, and one that is not in
        // the list is left out. The name is written too, but LoadFromXML goes by the index alone,
        // so the order of the curves must survive a save and load.
        const int index = entry.Hole->Parameters->IndexOf(curve);
        if (index < 0)
          continue;
        xml::Element *d = selected->addChild(QStringLiteral("Data"));
        d->setAttribute(QStringLiteral("Name"), curve->DataInfo ? curve->DataInfo->Name : QString());
        d->setAttribute(QStringLiteral("Index"), QString::number(index));
      }
    }
  }
}

// Returns the warnings combined as bits, and goes on after a bad hole instead of giving up. New
// holes are handed to the given list, which owns them; the entries made here just point into it.
int TCPTCross_Cross::LoadFromXML(const xml::Element *node, const TPelorCompression *archive,
                                 TCPTCross_Holes &holes)
{
  int result = 0;
  const QString style = GetPropStr(node, u"Style", QString());
  CrossStyle = 0;
  for (TCrossStyle s : {TCrossStyle(1), TCrossStyle(3), TCrossStyle(4)})
    if (style.compare(QString::fromUtf16(styleName(s)), Qt::CaseInsensitive) == 0)
      CrossStyle = s;
  if (CrossStyle == 0)
    result |= CrossWarnNoStyle;

  if (const xml::Element *db = FindChildElem(node, u"Brevand_DatabseSettings")) {
    const TCrossDatabaseHooks &hooks = CrossDatabaseHooks();
    // A file database lies at another path on every machine and one server holds many
    // databases: the GUID says which database it is whenever both sides know one.
    const QString storedID = GetPropStr(db, u"DatabaseID", QString());
    const QString currentID = hooks.DatabaseID ? hooks.DatabaseID() : QString();
    // GUIDs are compared without regard to case, server names exactly. The server name decides
    // only when at least one side has no GUID.
    const bool differs =
        !storedID.isEmpty() && !currentID.isEmpty()
            ? storedID.compare(currentID, Qt::CaseInsensitive) != 0
            : GetPropStr(db, u"ServerName", QString()) != (hooks.ServerName ? hooks.ServerName() : QString());
    if (differs)
      result |= CrossDatabaseMismatch;
  }

  // Cleared before the element is looked up, so a node without holes leaves an empty section and
  // not the previous one.
  Holes.clear();
  const xml::Element *holesElement = FindChildElem(node, u"Holes");
  if (!holesElement)
    return result;
  // "Count" only sizes the array; it is not trusted beyond the elements that are there.
  Holes.reserve(
      std::size_t(std::clamp(GetPropInt(holesElement, u"Count", 0), 0, holesElement->childCount())));
  for (const xml::Element *e : holesElement->allChildren()) {
    if (e->name().compare(QStringLiteral("Hole"), Qt::CaseInsensitive) != 0)
      continue;
    TCPTCross_Hole *hole = nullptr;
    // -1, also the default for a missing attribute, means that the element holds a complete hole.
    // Other values must index an entry already loaded, so a reference can point back but not
    // forward.
    const int reference = GetPropInt(e, u"ReferenceHole", -1);
    if (reference == -1) {
      std::unique_ptr<TCPTCross_Hole> made = NewCrossHoleOfType(GetPropStr(e, u"Type", QString()));
      if (!made) {
        result |= CrossWarnUnknownHoleType;
        continue;
      }
      const int warnings = made->LoadFromXML(e, archive);
      // A negative result is left as it is, so a hole's warnings cannot alter it. A hole that
      // loads with warnings is still kept.
      if (result >= 0)
        result |= warnings;
      hole = holes.Add(std::move(made));
    } else if (reference >= 0 && reference < int(Holes.size())) {
      hole = Holes[std::size_t(reference)].Hole;
    } else {
      result |= CrossWarnBadReference;
      continue;
    }
    TCrossHoleEntry entry;
    entry.Hole = hole;
    entry.Position = GetPropFloat(e, u"Position", std::nan(""));
    // Created even when nothing is selected, so a loaded entry has an empty list rather than a
    // null one.
    entry.SelectedParameters = std::make_unique<std::vector<TCPTCross_Data *>>();
    if (const xml::Element *selected = FindChildElem(e, u"SelectedParameters"))
      for (const xml::Element *d : selected->allChildren()) {
        if (d->name().compare(QStringLiteral("Data"), Qt::CaseInsensitive) != 0)
          continue;
        // The hole's curves are loaded by this point, so the index can be checked against them.
        // One out of range is dropped without a warning.
        const int index = GetPropInt(d, u"Index", -1);
        if (hole->Parameters && index >= 0 && index < hole->Parameters->Count())
          entry.SelectedParameters->push_back(hole->Parameters->Data[std::size_t(index)].get());
      }
    Holes.push_back(std::move(entry));
  }
  return result;
}

// Geometry of the section line ------------------------------------------------------------------------

namespace
{
enum class LineKind { Sloped, Horizontal, Vertical, Point };

// Stands for y = m * x + b. Both values are set for sloped and horizontal lines; for vertical
// lines and points they stay 0 and mean nothing.
struct Line {
  LineKind kind = LineKind::Point;
  double m = 0;
  double b = 0;
};

// The tolerance is relative to the smaller magnitude but at least 1e-12, so values near zero can
// still match. Around 1000 it is 1e-9. NaN equals nothing.
bool sameValue(double a, double b)
{
  return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

Line lineOf(TCrossPoint s, TCrossPoint e)
{
  Line l;
  const double dx = e.X - s.X;
  // Any difference in X, however small, gives a slope; just an exact 0 would divide by zero and
  // goes to the vertical or point case.
  if (dx != 0) {
    l.m = (e.Y - s.Y) / dx;
    l.b = s.Y - l.m * s.X;
    l.kind = std::fabs(l.m) <= 1e-12 ? LineKind::Horizontal : LineKind::Sloped;
  } else {
    l.kind = sameValue(s.Y, e.Y) ? LineKind::Point : LineKind::Vertical;
  }
  return l;
}

// Bounds are inclusive and the corners may come in any order. The callers pass points that lie on
// one line, where being inside the box means being between the two ends.
bool inBox(TCrossPoint p, TCrossPoint a, TCrossPoint b)
{
  return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
         p.Y <= std::max(a.Y, b.Y);
}

// Plain square root rather than std::hypot: plan coordinates never come near overflow, and the
// searches compute a distance per segment per hole.
double distance(TCrossPoint a, TCrossPoint b)
{
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return std::sqrt(dx * dx + dy * dy);
}

bool perpendicularFoot(const TEntities_CrossLine_Segments &seg, TCrossPoint p, TCrossPoint &foot)
{
  const Line l = lineOf(seg.StartPoint, seg.EndPoint);
  switch (l.kind) {
  // Intersects the segment's line with the perpendicular through p. For a segment from (0,0) to
  // (10,10) and p = (4,0): m2 = -1, b2 = 4, so foot.X = 4 / 2 = 2 and foot.Y = 2. The slope cannot
  // be 0 here, as such lines count as horizontal.
  case LineKind::Sloped: {
    const double m2 = -1 / l.m;
    const double b2 = p.Y - m2 * p.X;
    foot.X = (b2 - l.b) / (l.m - m2);
    foot.Y = l.m * foot.X + l.b;
    break;
  }
  case LineKind::Horizontal:
    foot = {p.X, l.b};
    break;
  case LineKind::Vertical:
    foot = {seg.StartPoint.X, p.Y};
    break;
  case LineKind::Point:
    return false;
  }
  // The foot is written even when it falls outside the segment, so callers may use it only after a
  // true result.
  return inBox(foot, seg.StartPoint, seg.EndPoint);
}

bool nearestPoint(const TEntities_CrossLine_Segments &seg, TCrossPoint p, TCrossPoint &nearest)
{
  if (sameValue(seg.StartPoint.X, seg.EndPoint.X) && sameValue(seg.StartPoint.Y, seg.EndPoint.Y))
    return false;
  if (perpendicularFoot(seg, p, nearest))
    return true;
  // The perpendicular misses the segment, so the closer end is the nearest point; at equal
  // distance the end point is taken.
  nearest = distance(p, seg.StartPoint) < distance(p, seg.EndPoint) ? seg.StartPoint : seg.EndPoint;
  return true;
}

bool crossing(const TEntities_CrossLine_Segments &seg, int mode, TCrossPoint h, TCrossPoint q, TCrossPoint &c)
{
  const Line s = lineOf(seg.StartPoint, seg.EndPoint);
  const Line l = lineOf(h, q);
  if (s.kind == LineKind::Point || l.kind == LineKind::Point ||
      (s.kind == l.kind && s.kind != LineKind::Sloped) ||
      (s.kind == LineKind::Sloped && l.kind == LineKind::Sloped && s.m == l.m))
    return false;
  // Points and parallel pairs have been turned away, so the divisors below are not zero. It also
  // means that the last branch of each case can assume the one remaining kind, such as a vertical
  // line against a horizontal segment.
  if (s.kind == LineKind::Sloped) {
    if (l.kind == LineKind::Sloped)
      c.X = (l.b - s.b) / (s.m - l.m), c.Y = s.m * c.X + s.b;
    else if (l.kind == LineKind::Horizontal)
      c.X = (l.b - s.b) / s.m, c.Y = l.b;
    else
      c.X = h.X, c.Y = s.m * c.X + s.b;
  } else if (s.kind == LineKind::Horizontal) {
    if (l.kind == LineKind::Sloped)
      c.X = (s.b - l.b) / l.m, c.Y = s.b;
    else
      c = {h.X, s.b};
  } else {
    if (l.kind == LineKind::Sloped)
      c.X = seg.StartPoint.X, c.Y = l.m * c.X + l.b;
    else
      c = {seg.StartPoint.X, l.b};
  }
  if (!inBox(c, seg.StartPoint, seg.EndPoint))
    return false;
  // Mode 1 accepts a crossing between h and q, mode 2 one at or beyond q as seen from h, and mode
  // 0 either. With h = (0,0), q = (0,5) and a crossing at (0,8), modes 0 and 2 succeed and mode 1
  // fails. A crossing behind h fails in all three.
  switch (mode) {
  case 0:
    return inBox(c, h, q) || inBox(q, h, c);
  case 1:
    return inBox(c, h, q);
  case 2:
    return inBox(q, h, c);
  default:
    return false;
  }
}
} // namespace

int TCrossLineGeometry::ExtractSegments(const std::vector<TCrossPoint> &vertices, double coef,
                                        TCrossStyle style)
{
  Segments.clear();
  if (style != 1 && style != 3 && style != 4)
    return 0;
  const std::size_t n = vertices.size();
  auto scaled = [coef](TCrossPoint p) { return TCrossPoint{p.X / coef, p.Y / coef}; };
  // Walks the vertices backwards: V0, V1, V2 become V2-V1 and V1-V0, so positions along the line
  // count from the last vertex. The coordinates are divided by coef, which must not be 0.
  for (std::size_t i = 0; n >= 2 && i + 1 < n; ++i)
    Segments.push_back({scaled(vertices[n - 1 - i]), scaled(vertices[n - 2 - i])});
  return int(Segments.size());
}

int TCrossLineGeometry::ExtractSegments(int hPolyline, double coef, TCrossStyle style)
{
  std::vector<TCrossPoint> vertices;
  const int n = hPolyline ? CadPlineGetNumVers(hPolyline) : 0;
  for (int i = 0; i < n; ++i) {
    double x = 0, y = 0, z = 0;
    CadPlineGetVer(hPolyline, i, &x, &y, &z);
    vertices.push_back({x, y});
  }
  // A zero handle drops the old segments as well, so the searches cannot go on using an earlier
  // line.
  if (!hPolyline) {
    Segments.clear();
    return 0;
  }
  return ExtractSegments(vertices, coef, style);
}

namespace
{
// The best candidate over the segments (strictly closer only, so the earliest wins a tie) and
// its distance along the line.
template <class Candidate>
bool bestOnLine(const std::vector<TEntities_CrossLine_Segments> &segments, Candidate candidate,
                TCrossPoint &result, double &position)
{
  double best = std::numeric_limits<double>::max();
  int bestSegment = -1;
  TCrossPoint bestPoint;
  for (int i = 0; i < int(segments.size()); ++i) {
    TCrossPoint p;
    double d = 0;
    // A NaN distance fails this comparison, so a hole without coordinates finds no place on the
    // line.
    if (candidate(segments[std::size_t(i)], p, d) && d < best) {
      best = d;
      bestSegment = i;
      bestPoint = p;
    }
  }
  if (bestSegment < 0)
    return false;
  // Adds the full length of the segments before the best one. With lengths 10 and 5 and a point 2
  // into the second, the position is 12. The outputs are written only on success.
  double along = distance(segments[std::size_t(bestSegment)].StartPoint, bestPoint);
  for (int i = 0; i < bestSegment; ++i)
    along += distance(segments[std::size_t(i)].StartPoint, segments[std::size_t(i)].EndPoint);
  result = bestPoint;
  position = along;
  return true;
}
} // namespace

// Fails when the hole's perpendicular misses every segment, as can happen beyond the ends or
// outside a corner. GetNearestPoint falls back to segment ends in that case.
bool TCrossLineGeometry::GetPerpPoint(const TCPTCross_Hole &hole, TCrossPoint &result, double &position) const
{
  const TCrossPoint h{hole.X, hole.Y};
  return bestOnLine(
      Segments,
      [&](const TEntities_CrossLine_Segments &s, TCrossPoint &p, double &d) {
        if (!perpendicularFoot(s, h, p))
          return false;
        d = distance(h, p);
        return true;
      },
      result, position);
}

bool TCrossLineGeometry::GetNearestPoint(const TCPTCross_Hole &hole, TCrossPoint &result,
                                         double &position) const
{
  const TCrossPoint h{hole.X, hole.Y};
  return bestOnLine(
      Segments,
      [&](const TEntities_CrossLine_Segments &s, TCrossPoint &p, double &d) {
        if (!nearestPoint(s, h, p))
          return false;
        d = distance(h, p);
        return true;
      },
      result, position);
}

bool TCrossLineGeometry::GetCrossPoint(int crossMode, const TCPTCross_Hole &hole, TCrossPoint projectPointEnd,
                                       TCrossPoint &result, double &position) const
{
  const TCrossPoint h{hole.X, hole.Y};
  return bestOnLine(
      Segments,
      [&](const TEntities_CrossLine_Segments &s, TCrossPoint &p, double &d) {
        if (!crossing(s, crossMode, h, projectPointEnd, p))
          return false;
        // Several segments may be crossed. Mode 0 keeps the crossing closest to the hole, the
        // other modes the one closest to projectPointEnd.
        d = distance(crossMode == 0 ? h : projectPointEnd, p);
        return true;
      },
      result, position);
}

double TCrossLineGeometry::LineLength() const
{
  if (Segments.empty())
    return std::nan("");
  double length = 0;
  for (const auto &s : Segments)
    length += distance(s.StartPoint, s.EndPoint);
  return length;
}

// The direction of the first segment alone, in radians from the X axis; later bends have no
// influence.
double TCrossLineGeometry::ProjectLineAngle() const
{
  if (Segments.empty())
    return std::nan("");
  const auto &s = Segments.front();
  return std::atan2(s.EndPoint.Y - s.StartPoint.Y, s.EndPoint.X - s.StartPoint.X);
}

void TCrossLineGeometry::SetLineLength(double length)
{
  // A line with bends has no single end to move, so it is left unchanged.
  if (Segments.size() != 1)
    return;
  TEntities_CrossLine_Segments &s = Segments.front();
  const Line l = lineOf(s.StartPoint, s.EndPoint);
  switch (l.kind) {
  case LineKind::Sloped:
    // Splits the length by the slope: with m = 0.75 and length 5 the root is 1.25, so X moves by 4
    // and Y by 3. X has to be set first because Y is computed from it.
    s.EndPoint.X = s.StartPoint.X + length / std::sqrt(l.m * l.m + 1);
    s.EndPoint.Y = l.m * s.EndPoint.X + l.b;
    break;
  case LineKind::Horizontal:
    s.EndPoint.X = s.StartPoint.X + length;
    break;
  case LineKind::Vertical:
    s.EndPoint.Y = s.StartPoint.Y + length;
    break;
  case LineKind::Point:
    // A point has no direction of its own, so the new end is placed diagonally, at 45 degrees.
    s.EndPoint = {s.StartPoint.X + length / std::sqrt(2.0), s.StartPoint.Y + length / std::sqrt(2.0)};
    break;
  }
}

void TCrossLineGeometry::SetProjectLineAngle(double angle)
{
  if (Segments.size() != 1)
    return;
  TEntities_CrossLine_Segments &s = Segments.front();
  // Measured before the end point is replaced, so turning the line keeps its length. A segment of
  // zero length stays a point.
  const double d = distance(s.StartPoint, s.EndPoint);
  s.EndPoint = {s.StartPoint.X + d * std::cos(angle), s.StartPoint.Y + d * std::sin(angle)};
}

void TCrossLineGeometry::GenerateCross(std::unique_ptr<TCPTCross_Cross> &cross, TCrossStyle style,
                                       const std::vector<TCPTCross_Hole *> &brokenLineHoles,
                                       const std::vector<TCrossHoleMarker> &markers) const
{
  // An existing section object is refilled instead of replaced, so pointers to it stay valid,
  // while pointers to its old entries do not.
  if (cross)
    cross->Clear();
  else
    cross = std::make_unique<TCPTCross_Cross>();
  cross->CrossStyle = style;
  if (style == 1 || style == 4) {
    cross->ProjectLinePoints.clear();
    const TCPTCross_Hole *previous = nullptr;
    double position = 0;
    // Keeps the given hole order, and the pointers must not be null. Style 1 adds up the distances
    // between neighbours: holes at (0,0), (3,4) and (3,10) get 0, 5 and 11. Style 4 takes each
    // position from the hole's own road coordinate.
    for (TCPTCross_Hole *hole : brokenLineHoles) {
      if (style == 4)
        position = hole->RoadCoordinate * 1000;
      else if (previous)
        position += std::hypot(hole->X - previous->X, hole->Y - previous->Y);
      cross->Holes.push_back({position, hole, nullptr});
      previous = hole;
    }
  } else {
    // Each mark becomes an entry, so a hole marked twice appears twice in the section.
    for (const TCrossHoleMarker &marker : markers)
      for (const TCrossSelectionMark &mark : marker.Marks)
        cross->Holes.push_back({mark.Position, marker.Hole, nullptr});
    auto &entries = cross->Holes;
    // Sorts by position and keeps the order of equal ones: the strict comparison picks the
    // earliest, and moving it forward shifts the others instead of swapping. Positions 5a, 5b, 3
    // become 3, 5a, 5b, where a swap would give 3, 5b, 5a.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      std::size_t smallest = i;
      for (std::size_t k = i + 1; k < entries.size(); ++k)
        if (entries[k].Position < entries[smallest].Position)
          smallest = k;
      if (smallest != i) {
        TCrossHoleEntry moved = std::move(entries[smallest]);
        entries.erase(entries.begin() + std::ptrdiff_t(smallest));
        entries.insert(entries.begin() + std::ptrdiff_t(i), std::move(moved));
      }
    }
    cross->ProjectLinePoints.clear();
    if (!Segments.empty()) {
      cross->ProjectLinePoints.push_back(0);
      for (const auto &s : Segments)
        cross->ProjectLinePoints.push_back(cross->ProjectLinePoints.back() +
                                           distance(s.StartPoint, s.EndPoint));
    } else {
      cross->ProjectLinePoints = {0, 1};
    }
  }
  // The entries were added with a null selection, so each gets its own list here, filled only when
  // the hole has parameters and default curves are supplied.
  for (TCrossHoleEntry &e : cross->Holes) {
    e.SelectedParameters = std::make_unique<std::vector<TCPTCross_Data *>>();
    if (CrossDefaultCurveIDs && e.Hole && e.Hole->Parameters)
      e.Hole->Parameters->SetSelected(*e.SelectedParameters, CrossDefaultCurveIDs(*e.Hole));
  }
}
