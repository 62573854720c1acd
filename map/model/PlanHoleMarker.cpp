/*
 * Draws one hole of the plan as a scaled symbol block with up to four texts around it and a line
 * to each selected cross point, and keeps the drawing handles of these entities. Texts are either
 * typed by the user or fetched from the hole-symbol library under the marker's key, which needs
 * the description from AppendInfoHeader to have been handed over first. Crossing points are stored
 * in plan units and multiplied by Coef when drawn. A saved marker comes back in two steps:
 * LoadFromXML reads entity IDs and values, then Find turns the IDs into handles or draws again
 * what is gone.
 */
#include "PlanHoleMarker.h"

#include "CadApi.h"
#include "EntitiesItems.h"
#include "KartoloElements.h"
#include "NumberText.h"
#include "PlanView.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
// Element names of the text positions in a saved plan, indexed like Entities and kAlignments. The
// three must keep one order.
const QString kPositions[4] = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                               QStringLiteral("Bottom")};
// The alignment code that placeText gives to the text at the position of the same index.
constexpr int kAlignments[4] = {5, 1, 3, 7};

// Counts from 1. Keys are not saved: a marker read from a file has the key its constructor drew,
// so descriptions must be handed over again in each run.
std::uint32_t nextMarkerKey()
{
  static std::uint32_t key = 0;
  return ++key;
}

// LoadFromXML uses NaN for a number missing from the file; infinite values are refused as well.
bool defined(double v)
{
  return std::isfinite(v);
}
} // namespace

// Built on the first call and kept for the rest of the run, so the library is asked for its items
// once. The two fixed entries enclose the library's items.
const std::vector<std::pair<QString, int>> &HoleInfoItems()
{
  static const std::vector<std::pair<QString, int>> items = [] {
    std::vector<std::pair<QString, int>> list;
    list.emplace_back(QStringLiteral("<None>"), InfoNone);
    xml::Document doc;
    // If the library's text cannot be parsed or has no "Values", the list is left with just the
    // two fixed entries.
    if (doc.loadFromData(GetInfoIDs().toUtf8()))
      if (const xml::Element *values = FindChildElem(doc.root(), u"Values"))
        for (const xml::Element *v : values->allChildren())
          if (v->name() == QLatin1String("Value"))
            list.emplace_back(GetPropStr(v, u"Name", QString()), GetPropInt(v, u"ID", 0));
    list.emplace_back(QStringLiteral("<User Text>"), InfoUserText);
    return list;
  }();
  return items;
}

TEntities_CrossLineHole::TEntities_CrossLineHole(TEntities_CrossLine *plan, TCPTCross_Hole *hole)
    : m_parent(plan), m_key(nextMarkerKey())
{
  Initialize(plan, hole);
}

// Sets the links without drawing. It also puts the symbol size back to 2, which is why callers
// that must keep their settings save a copy first. Without a plan the drawing is 0 and the
// coefficient 1.
void TEntities_CrossLineHole::Initialize(TEntities_CrossLine *plan, TCPTCross_Hole *hole)
{
  m_parent = plan;
  Hole = hole;
  hDwg = plan ? plan->hDwg : 0;
  Coef = plan ? plan->Coef : 1;
  m_settings.HoleSize = 2;
}

// Draws the symbol at the default size 2 and puts it on the plan's hole layer. The hole must not
// be null, as its type is read before any other check.
void TEntities_CrossLineHole::Insert(TEntities_CrossLine *plan, TCPTCross_Hole *hole)
{
  Initialize(plan, hole);
  const int kind = int(hole->HoleType());
  // The kind is an index into the plan's hole blocks. For any other value, or without a plan,
  // nothing is drawn and hHole keeps what it held.
  if (kind < 0 || kind > 3 || !m_parent)
    return;
  // The block has diameter 1, so the size serves directly as the scale.
  hHole = CadAddInsBlock(hDwg, m_parent->HoleBlocks[kind].ID, PX(), PY(), PZ(), m_settings.HoleSize, 0);
  TCADObject_Layer &layer = *m_parent->Layers.Holes;
  if (hHole) {
    if (!layer.Find(hDwg))
      layer.WriteSettings(hDwg);
    CadEntityPutLayerID(hHole, hDwg, layer.ID);
  }
}

// The texts keep their item and wording, but the selection lines are dropped from the list as
// well.
void TEntities_CrossLineHole::EraseEntities()
{
  EraseEntity(hHole);
  for (int p = 0; p < 4; ++p)
    eraseText(TPosition(p));
  for (TEntities_CrossLineHole_SelectionLines &m : SelectionLines)
    EraseEntity(m.Entity);
  SelectionLines.clear();
}

// Replaces all the sizes and applies them to the entities already drawn. It does not refresh the
// screen; that is left to the caller.
void TEntities_CrossLineHole::SetSettings(const TEntities_CrossLineHoleSettings &settings)
{
  if (m_parent)
    Coef = m_parent->Coef;
  m_settings = settings;
  if (hHole)
    CadInsPutScale(hHole, m_settings.HoleSize);
  // Must follow the assignment above, because textPoint takes the distance from the new settings.
  moveTexts(false);
  for (TEntities_CrossLineHoleEntity &e : Entities)
    if (e.Handle)
      CadTextPutHeight(e.Handle, m_settings.TextSize);
}

// Index 0 is the symbol size, 1 the distance of the texts from the symbol, 2 the text height. Only
// the entities that depend on the changed value are touched.
void TEntities_CrossLineHole::SetHoleSetting(int index, double value)
{
  m_settings.Set(index, value);
  if (index == 0 && hHole)
    CadInsPutScale(hHole, value);
  // Both values enter the distance of a text from the centre, so either one moves the texts.
  if (index == 0 || index == 1)
    moveTexts(false);
  if (index == 2)
    for (TEntities_CrossLineHoleEntity &e : Entities)
      if (e.Handle)
        CadTextPutHeight(e.Handle, value);
  CadUpdate(hDwg);
}

bool TEntities_CrossLineHole::IsClicked(double x, double y) const
{
  if (!Hole)
    return false;
  // The scale is read from the drawing, where it may differ from the stored size. With diameter 1
  // in the block, a scale of 2 makes a click count up to 1 from the centre, the edge included.
  const double s = hHole ? CadInsGetScale(hHole) : m_settings.HoleSize;
  const double dx = PX() - x, dy = PY() - y;
  return std::sqrt(dx * dx + dy * dy) <= s / 2;
}

bool TEntities_CrossLineHole::CanAddToBrokenLine() const
{
  // Without a plan there is no broken line that could already hold this marker. Otherwise each
  // marker may be in it once.
  if (!m_parent)
    return true;
  const auto &line = m_parent->BrokenLineHoles;
  return std::find(line.begin(), line.end(), this) == line.end();
}

QString TEntities_CrossLineHole::GetInfoText(int info) const
{
  return GetInfoValue(m_key, info);
}

void TEntities_CrossLineHole::textPoint(TPosition position, double &x, double &y) const
{
  // Half the symbol plus the gap: size 2 and offset 0.5 put a text 1.5 from the centre, to the
  // side given by the position.
  const double d = m_settings.HoleSize / 2 + m_settings.HoleEntitiesOffset;
  x = PX();
  y = PY();
  switch (position) {
  case posLeft:
    x -= d;
    break;
  case posTop:
    y += d;
    break;
  case posRight:
    x += d;
    break;
  case posBottom:
    y -= d;
    break;
  }
}

void TEntities_CrossLineHole::eraseText(TPosition position)
{
  EraseEntity(Entities[position].Handle);
}

// Three cases: an empty text erases the entity, an existing one only gets the new wording and so
// stays where it was moved to, and a missing one is created at its default point.
void TEntities_CrossLineHole::placeText(TPosition position, int info, const QString &text)
{
  TEntities_CrossLineHoleEntity &e = Entities[position];
  if (text.isEmpty()) {
    eraseText(position);
  } else if (e.Handle) {
    CadTextPutText(e.Handle, text);
  } else {
    double x, y;
    textPoint(position, x, y);
    e.Handle = CadAddText2(hDwg, text, x, y, PZ(), kAlignments[position], m_settings.TextSize, 1, 0, 0);
    // A marker without a plan has no layer or text style to take, so its text stays with the
    // drawing's defaults.
    if (e.Handle && m_parent) {
      TCADObject_Layer &layer = *m_parent->Layers.Holes;
      if (!layer.Find(hDwg))
        layer.WriteSettings(hDwg);
      CadEntityPutLayerID(e.Handle, hDwg, layer.ID);
      TCADObject_TextStyle &style = *m_parent->TextStyles.Holes;
      if (!style.Find(hDwg))
        style.WriteSettings(hDwg);
      CadTextPutStyleID(e.Handle, style.ID);
    }
  }
  // Recorded even when the text is empty, so that RefreshHoleEntities asks for this item again and
  // can draw it once the library has a value.
  e.Info = info;
  e.Text = text;
  // A new text has its alignment from the start.
  if (e.Handle && CadTextGetAlign(e.Handle) != kAlignments[position])
    CadTextPutAlign(e.Handle, kAlignments[position]);
}

// For library items and InfoNone. Text typed by the user must go through AddEntityUser, because
// here the wording is looked up in the library.
void TEntities_CrossLineHole::AddEntity(TPosition position, int info, bool update)
{
  if (info == InfoNone)
    RemoveEntity(position, false);
  else
    placeText(position, info, GetInfoText(info));
  // Callers that change several texts pass false and refresh the drawing once at the end.
  if (update)
    CadUpdate(hDwg);
}

void TEntities_CrossLineHole::AddEntityUser(TPosition position, const QString &text, bool update)
{
  placeText(position, InfoUserText, text);
  if (update)
    CadUpdate(hDwg);
}

// Goes further than eraseText: the item is forgotten too, so a later refresh does not bring the
// text back.
void TEntities_CrossLineHole::RemoveEntity(TPosition position, bool update)
{
  eraseText(position);
  Entities[position].Info = InfoNone;
  Entities[position].Text.clear();
  if (update)
    CadUpdate(hDwg);
}

int TEntities_CrossLineHole::RemoveEntitiesInfo(int info, bool update)
{
  // The same item may stand at more than one position, so the search does not stop at the first
  // match.
  int removed = 0;
  for (int p = 0; p < 4; ++p)
    if (Entities[p].Info == info) {
      RemoveEntity(TPosition(p), false);
      ++removed;
    }
  if (update)
    CadUpdate(hDwg);
  return removed;
}

// Brings all four positions to the plan's general choice; where the plan has none, the marker's
// own text is removed. The screen is not refreshed here.
void TEntities_CrossLineHole::AssignGeneralEntitiesSettings()
{
  if (!m_parent)
    return;
  for (int p = 0; p < 4; ++p) {
    const TEntities_CrossLineHoleEntityInfo &general = m_parent->Settings.HoleEntities[p];
    if (general.Info == InfoUserText)
      AddEntityUser(TPosition(p), general.Text, false);
    else
      AddEntity(TPosition(p), general.Info, false);
  }
}

// Asks the library again for each text except those typed by the user, which it could not supply.
void TEntities_CrossLineHole::RefreshHoleEntities(bool update)
{
  for (int p = 0; p < 4; ++p)
    if (Entities[p].Info != InfoUserText)
      AddEntity(TPosition(p), Entities[p].Info, false);
  if (update)
    CadUpdate(hDwg);
}

// Reads the texts back from the drawing, where they may have been edited or erased, so that what
// is saved matches what is shown.
void TEntities_CrossLineHole::ExtractEntitiesValues()
{
  for (TEntities_CrossLineHoleEntity &e : Entities) {
    // 5 is the entity type of a text, as 6 is that of an insert and 3 that of a polyline in Find.
    // A handle that no longer leads to a text counts as erased.
    if (e.Handle && CadEntityGetType(e.Handle) == 5) {
      e.Text = CadTextGetText(e.Handle);
    } else if (e.Handle) {
      // The user erased the text.
      e.Handle = 0;
      e.Info = InfoNone;
      e.Text.clear();
    } else {
      // A library value that was empty keeps its item, so that a refresh asks again.
      e.Text.clear();
    }
  }
}

// Draws the line with the plan's selection style and then restores the style that was current; 0
// means there is none to restore.
void TEntities_CrossLineHole::drawSelectionLine(TEntities_CrossLineHole_SelectionLines &mark)
{
  const int previous = m_parent ? m_parent->SelectSelectionLineStyle() : 0;
  // The vertices gather in a list that the next polyline takes up, so leftovers must go first. The
  // cross point is vertex 0 and the marker vertex 1; Refresh relies on this order.
  CadClearVertices();
  CadAddVertex(mark.CrossPoint.X * Coef, mark.CrossPoint.Y * Coef, PZ());
  CadAddVertex(PX(), PY(), PZ());
  mark.Entity = CadAddPolyline(hDwg, 0, 0);
  if (previous)
    CadSetCurDimStyle(hDwg, previous);
  if (mark.Entity && m_parent) {
    TCADObject_Layer &layer = *m_parent->Layers.SelectionLines;
    if (!layer.Find(hDwg))
      layer.WriteSettings(hDwg);
    CadEntityPutLayerID(mark.Entity, hDwg, layer.ID);
  }
}

// Keeps the lines in ascending order of position and refuses a position that is already there.
// With 10 and 30 present, 20 goes in at index 1, and a second 20 returns false.
bool TEntities_CrossLineHole::AddSelection(int crossMode, double position, TCrossPoint crossPoint)
{
  std::size_t at = 0;
  for (; at < SelectionLines.size(); ++at) {
    if (SelectionLines[at].Position == position)
      return false;
    if (SelectionLines[at].Position > position)
      break;
  }
  if (SelectionLines.size() == SelectionLines.capacity())
    SelectionLines.reserve(SelectionLines.size() + 3);
  TEntities_CrossLineHole_SelectionLines mark;
  mark.CrossMode = crossMode;
  mark.Position = position;
  mark.CrossPoint = crossPoint;
  drawSelectionLine(mark);
  SelectionLines.insert(SelectionLines.begin() + std::ptrdiff_t(at), mark);
  CadUpdate(hDwg);
  return true;
}

void TEntities_CrossLineHole::RemoveSelection(int index, bool update)
{
  // -1 removes all lines; any other index outside the list changes nothing.
  if (index == -1) {
    for (TEntities_CrossLineHole_SelectionLines &m : SelectionLines)
      EraseEntity(m.Entity);
    SelectionLines.clear();
  } else if (index >= 0 && index < SelectionLinesCount()) {
    EraseEntity(SelectionLines[std::size_t(index)].Entity);
    SelectionLines.erase(SelectionLines.begin() + index);
  }
  if (update)
    CadUpdate(hDwg);
}

// A line that was not drawn has handle 0, so a search for 0 must find nothing.
int TEntities_CrossLineHole::SelectionLineIndex(int hEnt) const
{
  for (int i = 0; i < SelectionLinesCount(); ++i)
    if (hEnt && SelectionLines[std::size_t(i)].Entity == hEnt)
      return i;
  return -1;
}

// Drops the entry without touching the drawing, unlike RemoveSelection, which erases the entity as
// well.
bool TEntities_CrossLineHole::ForgetSelectionLine(int hEnt)
{
  const int i = SelectionLineIndex(hEnt);
  if (i < 0)
    return false;
  SelectionLines.erase(SelectionLines.begin() + i);
  return true;
}

// The counterpart for texts: the position becomes free, and no entity is erased.
void TEntities_CrossLineHole::ForgetText(int hEnt)
{
  const int p = EntityPosition(hEnt);
  if (p < 0)
    return;
  Entities[p].Handle = 0;
  Entities[p].Info = InfoNone;
  Entities[p].Text.clear();
}

int TEntities_CrossLineHole::EntityPosition(int hEnt) const
{
  for (int p = 0; p < 4; ++p)
    if (hEnt && Entities[p].Handle == hEnt)
      return p;
  return -1;
}

// With wholePoints false, a text moves only towards or away from the symbol and keeps its other
// coordinate, so sideways shifts made by hand survive. Going from size 2 to 4 with offset 0.5 puts
// the right text at 2.5 instead of 1.5 from the centre. With true, each text returns to its
// default point.
void TEntities_CrossLineHole::moveTexts(bool wholePoints)
{
  for (int p = 0; p < 4; ++p) {
    const int h = Entities[p].Handle;
    if (!h)
      continue;
    double x, y, tx, ty, tz;
    textPoint(TPosition(p), x, y);
    if (wholePoints) {
      CadTextPutPoint(h, x, y, PZ());
      continue;
    }
    CadTextGetPoint(h, &tx, &ty, &tz);
    if (p == posLeft || p == posRight)
      CadTextPutPoint(h, x, ty, tz);
    else
      CadTextPutPoint(h, tx, y, tz);
  }
}

// Draws the whole marker anew from what it remembers. The old handles are overwritten, not erased,
// so the old entities must already be gone.
void TEntities_CrossLineHole::Rebuild()
{
  if (m_parent)
    Coef = m_parent->Coef;
  // Insert resets the symbol size to 2 through Initialize, so the settings are put aside and
  // restored.
  const TEntities_CrossLineHoleSettings kept = m_settings;
  Insert(m_parent, Hole);
  m_settings = kept;
  for (int p = 0; p < 4; ++p) {
    TEntities_CrossLineHoleEntity &e = Entities[p];
    // With the old handle still set, placeText would try to change a text instead of creating one.
    e.Handle = 0;
    if (e.Info == InfoNone)
      continue;
    // The remembered wording wins, so a text edited by hand is kept; the library is asked only
    // when there is none.
    const QString text = !e.Text.isEmpty() ? e.Text : GetInfoText(e.Info);
    placeText(TPosition(p), e.Info, text);
  }
  for (TEntities_CrossLineHole_SelectionLines &m : SelectionLines)
    drawSelectionLine(m);
  // The symbol was drawn at size 2 above; this gives it its own scale back.
  SetSettings(kept);
}

// Moves the existing entities to the hole's present place and the plan's present coefficient,
// without creating any. Texts shifted by hand go back to their default points.
void TEntities_CrossLineHole::Refresh(bool withTexts)
{
  if (m_parent)
    Coef = m_parent->Coef;
  if (hHole) {
    CadInsPutScale(hHole, m_settings.HoleSize);
    CadInsPutPoint(hHole, PX(), PY(), PZ());
  }
  moveTexts(true);
  for (const TEntities_CrossLineHole_SelectionLines &m : SelectionLines)
    if (m.Entity) {
      CadPlinePutVer(m.Entity, 0, m.CrossPoint.X * Coef, m.CrossPoint.Y * Coef, 0);
      CadPlinePutVer(m.Entity, 1, PX(), PY(), 0);
    }
  if (withTexts)
    for (const TEntities_CrossLineHoleEntity &e : Entities)
      if (e.Handle)
        CadTextPutHeight(e.Handle, m_settings.TextSize);
}

void TEntities_CrossLineHole::Find()
{
  // After LoadFromXML this field holds the saved entity ID, not a handle, so Find belongs once
  // after each load.
  const int storedID = hHole;
  const int found = storedID ? CadGetEntityByID(hDwg, storedID) : 0;
  // The ID may be gone or now belong to another kind of entity, hence the type check before it is
  // adopted.
  if (found && CadEntityGetType(found) == 6) {
    const TEntities_CrossLineHoleSettings kept = m_settings;
    Initialize(m_parent, Hole);
    m_settings = kept;
    hHole = found;
    // The scale in the drawing wins over the size read from the file.
    m_settings.HoleSize = CadInsGetScale(found);
  } else {
    const TEntities_CrossLineHoleSettings kept = m_settings;
    Insert(m_parent, Hole);
    m_settings = kept;
    if (hHole)
      CadInsPutScale(hHole, m_settings.HoleSize);
  }
  const int previous = m_parent ? m_parent->SelectSelectionLineStyle() : 0;
  // Runs backwards, because erasing an entry moves the later ones down.
  for (int i = SelectionLinesCount() - 1; i >= 0; --i) {
    TEntities_CrossLineHole_SelectionLines &m = SelectionLines[std::size_t(i)];
    // A line that is still there is adopted. One that is missing is drawn again if its three
    // numbers were all read; otherwise its entry is dropped.
    const int line = m.StoredID != -1 ? CadGetEntityByID(hDwg, m.StoredID) : 0;
    if (line && CadEntityGetType(line) == 3)
      m.Entity = line;
    else if (defined(m.Position) && defined(m.CrossPoint.X) && defined(m.CrossPoint.Y))
      drawSelectionLine(m);
    else
      SelectionLines.erase(SelectionLines.begin() + i);
  }
  if (previous)
    CadSetCurDimStyle(hDwg, previous);
  for (int p = 0; p < 4; ++p) {
    TEntities_CrossLineHoleEntity &e = Entities[p];
    const int text = e.StoredID != -1 ? CadGetEntityByID(hDwg, e.StoredID) : 0;
    // Cleared first, so that placeText creates a new text when the saved one is missing. A
    // position without a stored ID ends up empty.
    e.Handle = 0;
    if (text && CadEntityGetType(text) == 5)
      e.Handle = text;
    else if (e.StoredID != -1)
      placeText(TPosition(p), e.Info, e.Text);
    else
      e.Info = InfoNone;
  }
}

void TEntities_CrossLineHole::SaveToXML(xml::Element *node)
{
  // Must come first, since texts erased in the drawing lose their handle here and are then not
  // written.
  ExtractEntitiesValues();
  node->setAttribute(QStringLiteral("ID"), QString::number(hHole ? CadEntityGetID(hHole) : -1));
  const TEntities_CrossLineHoleSettings plan = m_parent ? m_parent->Settings.Holes : m_settings;
  if (m_settings.HoleSize != plan.HoleSize || m_settings.HoleEntitiesOffset != plan.HoleEntitiesOffset) {
    xml::Element *s = node->addChild(QStringLiteral("Settings"));
    static const QString names[3] = {QStringLiteral("Size"), QStringLiteral("HoleEntitiesOffset"),
                                     QStringLiteral("TextSize")};
    // Only values that differ from the plan's are written; LoadFromXML fills the others from the
    // plan.
    for (int i = 0; i < 3; ++i)
      if (m_settings.Get(i) != plan.Get(i))
        s->setAttribute(names[i], numtext::formatFloat(m_settings.Get(i)));
  }
  if (std::any_of(std::begin(Entities), std::end(Entities), [](const auto &e) { return e.Handle != 0; })) {
    xml::Element *entities = node->addChild(QStringLiteral("Entities"));
    for (int p = 0; p < 4; ++p) {
      const TEntities_CrossLineHoleEntity &e = Entities[p];
      if (!e.Handle)
        continue;
      xml::Element *t = entities->addChild(kPositions[p]);
      t->setAttribute(QStringLiteral("ID"), QString::number(CadEntityGetID(e.Handle)));
      t->setAttribute(QStringLiteral("Info"), QString::number(e.Info));
      t->addChild(QStringLiteral("Text"))->setText(e.Text);
    }
  }
  if (!SelectionLines.empty()) {
    xml::Element *lines = node->addChild(QStringLiteral("SelectionLines"));
    lines->setAttribute(QStringLiteral("Count"), QString::number(SelectionLines.size()));
    for (const TEntities_CrossLineHole_SelectionLines &m : SelectionLines) {
      xml::Element *l = lines->addChild(QStringLiteral("SelectionLine"));
      l->setAttribute(QStringLiteral("ID"), QString::number(m.Entity ? CadEntityGetID(m.Entity) : -1));
      l->addChild(QStringLiteral("CrossMode"))->setText(QString::number(m.CrossMode));
      xml::Element *pos = l->addChild(QStringLiteral("Position"));
      pos->setAttribute(QStringLiteral("Position"), numtext::formatFloat(m.Position));
      pos->addChild(QStringLiteral("X"))->setText(numtext::formatFloat(m.CrossPoint.X));
      pos->addChild(QStringLiteral("Y"))->setText(numtext::formatFloat(m.CrossPoint.Y));
    }
  }
}

// Touches no entity: it stores IDs and values only, and Find must follow before the marker can be
// used in the drawing.
void TEntities_CrossLineHole::LoadFromXML(const xml::Element *node, TEntities_CrossLine *plan)
{
  m_parent = plan;
  if (plan) {
    hDwg = plan->hDwg;
    Coef = plan->Coef;
  }
  hHole = GetPropInt(node, u"ID", 0);
  if (hHole == -1)
    hHole = 0;
  const TEntities_CrossLineHoleSettings planSizes = plan ? plan->Settings.Holes : m_settings;
  m_settings = planSizes;
  if (const xml::Element *s = FindChildElem(node, u"Settings")) {
    m_settings.HoleSize = GetPropFloat(s, u"Size", planSizes.HoleSize);
    m_settings.HoleEntitiesOffset = GetPropFloat(s, u"HoleEntitiesOffset", planSizes.HoleEntitiesOffset);
    m_settings.TextSize = GetPropFloat(s, u"TextSize", planSizes.TextSize);
    // A size that is not a finite number would spoil each position computed from it, so the plan's
    // value takes its place.
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(m_settings.Get(i)))
        m_settings.Set(i, planSizes.Get(i));
  }
  for (TEntities_CrossLineHoleEntity &e : Entities)
    e = TEntities_CrossLineHoleEntity();
  if (const xml::Element *entities = FindChildElem(node, u"Entities"))
    for (const xml::Element *t : entities->allChildren())
      for (int p = 0; p < 4; ++p)
        if (t->name().compare(kPositions[p], Qt::CaseInsensitive) == 0) {
          Entities[p].StoredID = GetPropInt(t, u"ID", -1);
          Entities[p].Info = GetPropInt(t, u"Info", InfoNone);
          Entities[p].Text = GetChildStr(t, u"Text", QString());
        }
  SelectionLines.clear();
  if (const xml::Element *lines = FindChildElem(node, u"SelectionLines"))
    for (const xml::Element *l : lines->children(u"SelectionLine")) {
      TEntities_CrossLineHole_SelectionLines m;
      m.StoredID = GetPropInt(l, u"ID", -1);
      m.CrossMode = GetChildInt(l, u"CrossMode", -2);
      if (const xml::Element *pos = FindChildElem(l, u"Position")) {
        // NaN marks a number the file lacks, so that Find can tell it from a real 0 and does not
        // draw a line to the origin.
        m.Position = GetPropFloat(pos, u"Position", std::nan(""));
        m.CrossPoint.X = GetChildFloat(pos, u"X", std::nan(""));
        m.CrossPoint.Y = GetChildFloat(pos, u"Y", std::nan(""));
      }
      // The order of the file is taken as it is. AddSelection expects ascending positions, which
      // SaveToXML preserves by writing the list in order.
      SelectionLines.push_back(m);
    }
}

// Appends one "Hole" element to the text; the caller supplies the enclosing elements. A marker
// without a hole still gets its element, with the key alone.
void TEntities_CrossLineHole::AppendInfoHeader(QString &out) const
{
  // Written as text straight away: a plan of thousands of holes hands its description over at every
  // set-up, and a document tree of it only to be written out again costs more than the plan itself.
  auto open = [&out](QLatin1StringView name) {
    out += u'<';
    out += name;
    out += u'>';
  };
  auto close = [&out](QLatin1StringView name) {
    out += QLatin1StringView("</");
    out += name;
    out += u'>';
  };
  auto number = [&](QLatin1StringView name, double value) {
    char buffer[numtext::FloatTextCapacity];
    open(name);
    // The formatter returns the length written, and the view takes exactly that many characters,
    // so the buffer needs no terminator.
    out += QLatin1StringView(buffer, numtext::formatFloatAscii(value, buffer));
    close(name);
  };
  out += QLatin1StringView("<Hole Handle=\"");
  // The same key that GetInfoText asks with, which ties the library's answers to this marker.
  out += QString::number(m_key);
  out += QLatin1StringView("\">");
  if (Hole) {
    open(QLatin1StringView("Name"));
    // Only a name with characters that are special in XML is escaped, which spares a converted
    // copy for plain names.
    const bool plain = std::none_of(Hole->Name.cbegin(), Hole->Name.cend(),
                                    [](QChar c) { return c == u'<' || c == u'>' || c == u'&' || c == u'"'; });
    out += plain ? Hole->Name : Hole->Name.toHtmlEscaped();
    close(QLatin1StringView("Name"));
    number(QLatin1StringView("X"), Hole->X);
    number(QLatin1StringView("Y"), Hole->Y);
    number(QLatin1StringView("Z"), Hole->Z);
    number(QLatin1StringView("RoadCoordinate"), Hole->RoadCoordinate);
    number(QLatin1StringView("Type"), int(Hole->HoleType()));
  }
  out += QLatin1StringView("</Hole>");
}
