/*
 * Draws the layers and samples of a hole as CAD entities and keeps those entities in step with the
 * model. A column creates items for the model's objects, and an item holds the handles of its
 * entities, where 0 means nothing is drawn. Sizes, positions and fill options live in the column;
 * its setters store a value and then call the items, which read it back through Parent. The
 * rectangle has to exist before the fill, because the hatch takes its boundary from it. Saving
 * writes entity IDs, and loading turns them back into handles once ReferenceItems is set.
 */
#include "EntitiesItems.h"

#include "CadApi.h"
#include "ConfigFolder.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <cmath>
#include <unordered_set>

namespace
{
// These are compared with the results of CadEntityGetType, to choose how an entity is changed and
// to refuse a stored ID of the wrong type.
constexpr int kTypeHatch = 10, kTypeImage = 12, kTypeDimension = 11, kTypeRect = 18, kTypeMText = 19;
// The kinds of dimension handed to CadAddDim: kDimSize for the thickness of an item, kDimLevel for
// its top, bottom and centre.
constexpr int kDimSize = 2, kDimLevel = 5;

void childInt(xml::Element *e, const QString &name, long long value)
{
  e->addChild(name)->setText(QString::number(value));
}

struct EntityElement {
  TItemEntity Kind;
  const char16_t *Name;
};
// Saving and loading both walk this table, so a changed name makes stored documents lose that
// entity. The order matters on loading too: when two slots store the same ID, the earlier one gets
// it.
constexpr EntityElement kEntityElements[] = {
    {ieName, u"Name"}, {ieTop, u"Top"}, {ieBottom, u"Bottom"}, {ieCenter, u"Center"}, {ieSize, u"Size"}};
// The pattern names a .pat file defines ("*NAME, description" lines); empty when it cannot be read.
QStringList patternNames(const QString &file)
{
  QStringList names;
  const regularfile::Contents contents = regularfile::read(file, regularfile::kTextFileLimit);
  if (!contents.ok())
    return names;
  // A line "*Brick, Wall" gives "BRICK". Without a comma the whole rest of the line is the name,
  // and trimming also drops the carriage return that a split at line feeds leaves behind. Upper
  // case lets knownHatch compare without regard to case.
  for (const QString &line : text8::decodeTextFile(contents.bytes).split(u'\n'))
    if (line.startsWith(u'*'))
      names.append(line.mid(1).section(u',', 0, 0).trimmed().toUpper());
  return names;
}

// Whether the drawing's pattern file holds the name; a name it lacks is warned about once. Without a
// readable file nothing can be checked and the engine gets the name as it is.
bool knownHatch(TEntities_Drawing &d, const QString &name)
{
  if (d.PatternFile.isEmpty())
    return true;
  // The names are read again only when the drawing points to another file. The file is noted
  // before it is read, so an unreadable one is tried once and not again for every layer.
  if (d.PatternNamesFile != d.PatternFile) {
    d.PatternNamesFile = d.PatternFile;
    d.PatternNames = patternNames(d.PatternFile);
  }
  // An empty list means the file gave no names, so there is nothing to check against and the
  // pattern is accepted.
  if (d.PatternNames.isEmpty() || d.PatternNames.contains(name.toUpper()))
    return true;
  if (!d.UnknownHatches.contains(name, Qt::CaseInsensitive)) {
    d.UnknownHatches.append(name);
    ui::showWarning(QStringLiteral("The hatch pattern \"%1\" is not in %2: the layers are filled solid.")
                        .arg(name, d.PatternFile));
  }
  return false;
}
} // namespace

TEntities_Drawing::TEntities_Drawing() : PatternFile(HatchPatternFile()) {}

// A zero handle causes no call to the engine, so callers pass their slots without testing them.
// The slot comes by reference because the caller's own handle has to become 0.
void EraseEntity(int &handle)
{
  const int h = handle;
  handle = 0;
  if (h)
    CadEntityErase(h, 1);
}

// LoadedHandles belongs to the drawing, so the columns that share it also compete for the same
// entities. If Top and Bottom both store ID 40, Top is read first and takes the dimension, and
// Bottom gets 0.
int LoadedEntity(TEntities_Drawing &drawing, int id, std::initializer_list<int> types)
{
  const int handle = id > 0 ? CadGetEntityByID(drawing.hDwg, id) : 0;
  if (!handle || drawing.LoadedHandles.count(handle))
    return 0;
  const int type = CadEntityGetType(handle);
  for (int t : types)
    if (t == type) {
      // Only a match is recorded: an ID refused for its type stays free for a later slot that
      // accepts that type.
      drawing.LoadedHandles.insert(handle);
      return handle;
    }
  return 0;
}

// Item ----------------------------------------------------------------------------------------------

TEntities_TopBottomObject::TEntities_TopBottomObject(TEntities_TopBottomObjects &parent,
                                                     TCPTCross_TopBottomObject *item)
    : Parent(parent), Item(item)
{
}

// The one place that ties a kind to its member. A new kind needs a case here, an entry in
// kEntityElements, a bit in ItemEntitiesAll and a place in the lists that Entities and
// RemoveEntities loop over; otherwise it would share hSize.
int &TEntities_TopBottomObject::Handle(TItemEntity kind)
{
  switch (kind) {
  case ieName:
    return hName;
  case ieTop:
    return hTop;
  case ieBottom:
    return hBottom;
  case ieCenter:
    return hCenter;
  case ieSize:
    break;
  }
  return hSize;
}

int TEntities_TopBottomObject::GetEntity(TItemEntity kind) const
{
  // The cast only lets the const getter share the switch in Handle; nothing is written through it.
  return const_cast<TEntities_TopBottomObject *>(this)->Handle(kind);
}

void TEntities_TopBottomObject::SetEntity(TItemEntity kind, int handle)
{
  Handle(kind) = handle;
}

// An item with only a name and a top level gives 1 | 2 = 3. SetEntities subtracts this set from
// the wanted one and so adds just what is not drawn yet.
TItemEntities TEntities_TopBottomObject::Entities() const
{
  TItemEntities set = 0;
  for (TItemEntity kind : {ieName, ieTop, ieBottom, ieCenter, ieSize})
    if (GetEntity(kind))
      set |= ItemEntity(kind);
  return set;
}

// Does nothing when the item already has its rectangle, so it can be called again without drawing
// a second one.
void TEntities_TopBottomObject::CreateRect()
{
  if (!Item || hItem)
    return;
  const TEntities_Drawing &d = Parent.Drawing;
  double top = 0, bottom = 0;
  if (Item->GetTopBottom(top, bottom) == 0)
    return;
  if (top != bottom) {
    // With top 5, bottom 3 and VCoef 0.5 the rectangle is centred at 2 and 1 high, so it runs from
    // 1.5 to 2.5, the two scaled levels. The lower limit keeps the height positive when the levels
    // are reversed or very close.
    const double height = std::max((top - bottom) * d.VCoef, 1e-6);
    hItem = CadAddRect(d.hDwg, Parent.Position(), (top + bottom) / 2 * d.VCoef, 0, Parent.Width(), height, 0);
  } else {
    // Nothing to fill between equal levels: a line across the column marks the level.
    hItem = CadAddLine(d.hDwg, Parent.Left(), top * d.VCoef, 0, Parent.Right(), top * d.VCoef, 0);
  }
  CadEntityPutLayerID(hItem, d.hDwg, Parent.ItemsLayer().ID);
  // For a layer this also makes the fill: RefreshRect ends in RenewFill, which finds no hatch yet
  // and falls back to CreateFill.
  RefreshRect();
  // Entities are painted in the order they were made: a fill made after its rectangle would cover
  // the outline, and the boundary of two layers would vanish. So the rectangle, which no caller
  // holds yet, is made once more after its fill; a refresh later changes the fill where it stands.
  if (hItemImage && CadEntityGetType(hItem) == kTypeRect) {
    // The old handle is kept aside so that the new rectangle exists before the old one is erased.
    int first = hItem;
    hItem = CadAddRect(d.hDwg, Parent.Position(), (top + bottom) / 2 * d.VCoef, 0, Parent.Width(),
                       std::max((top - bottom) * d.VCoef, 1e-6), 0);
    CadEntityPutLayerID(hItem, d.hDwg, Parent.ItemsLayer().ID);
    EraseEntity(first);
    // The new rectangle still needs its colours, and the hatch is renewed here with that rectangle
    // as its boundary instead of the erased one.
    RefreshRect();
  }
}

// Brings the outline up to date with the model and the column, then the fill. The kind of entity
// is not changed here: a line stays a line and a rectangle stays a rectangle, even if the levels
// have since become different or equal.
void TEntities_TopBottomObject::RefreshRect()
{
  if (!hItem || !Item)
    return;
  const TEntities_Drawing &d = Parent.Drawing;
  double top = 0, bottom = 0;
  Item->GetTopBottom(top, bottom);
  if (CadEntityGetType(hItem) == kTypeRect) {
    CadRectPutCenter(hItem, Parent.Position(), (top + bottom) / 2 * d.VCoef, 0);
    CadRectPutWidth(hItem, Parent.Width());
    CadRectPutHeight(hItem, std::max((top - bottom) * d.VCoef, 1e-6));
    // With an opaque background the rectangle is filled in colour 255 and needs a border of its
    // own in colour 7; without it the entity is unfilled and itself has colour 7.
    const bool opaque = Parent.FillBackGround();
    CadEntityPutFilled(hItem, opaque ? 1 : 0);
    CadEntityPutColor(hItem, opaque ? 255 : 7);
    CadEntityPutBorder(hItem, opaque ? 1 : 0);
    if (opaque)
      CadEntityPutBorderColor(hItem, 7);
  } else {
    CadLinePutPoint1(hItem, Parent.Left(), top * d.VCoef, 0);
    CadLinePutPoint2(hItem, Parent.Right(), top * d.VCoef, 0);
    CadEntityPutColor(hItem, 7);
  }
  RenewFill();
}

// The general way: drop the fill and make another. Where CreateFill makes nothing, as in the base
// class, the item is left without a fill.
void TEntities_TopBottomObject::RenewFill()
{
  EraseEntity(hItemImage);
  CreateFill();
}

// Must not fall back to the base method: a sample's CreateFill makes nothing, so the loaded
// picture would be erased and never replaced.
void TEntities_Sample::RenewFill()
{
  if (!hItemImage || !Item || CadEntityGetType(hItemImage) != kTypeImage)
    return;
  const THookPoint hook = Parent.ImageHook;
  // For a column at 25 with width 10 the picture is put at 20, 30 or 25 for the left, right and
  // centre hooks.
  const double x = hook == hpLeft ? Parent.Left() : hook == hpRight ? Parent.Right() : Parent.Position();
  CadImagePutPoint(hItemImage, x, Item->Value(TCPTCross_TopBottomObject::ipCenter) * Parent.Drawing.VCoef, 0);
}

bool TEntities_Layer::CreateFill()
{
  return fill(false);
}

void TEntities_Layer::RenewFill()
{
  // A fill made again comes last in the paint order and covers its own outline and the outlines
  // of the layers around it (two layers of one soil would show as one); and callers keep its
  // handle. It is changed where it stands.
  if (hItemImage && CadEntityGetType(hItemImage) == kTypeHatch && fill(true))
    return;
  // Reached when there is no hatch yet, when the fill is of another type or when renewing failed.
  // An item that is no longer correct loses its old hatch here, since CreateFill then fails as
  // well.
  TEntities_TopBottomObject::RenewFill();
}

// Returns false without touching hItemImage when the item has no usable levels, is drawn as a line
// or the engine refuses. RenewFill relies on that, as it still has to erase the old handle.
bool TEntities_Layer::fill(bool renew)
{
  if (!Item || !Item->Correct() || !hItem || CadEntityGetType(hItem) != kTypeRect)
    return false;
  TEntities_Drawing &d = Parent.Drawing;
  const TCPTCross_GraphicDictItem *soil = Item->ObjectType;
  // "SOLID" is no pattern of the file but the plain fill itself, in the soil's colour.
  const bool solid = soil && soil->HatchName.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0;
  // knownHatch comes last because it may read the pattern file and show a warning; it is asked
  // only when a pattern would really be used.
  const bool hatch = Parent.FillMode() == fmHatch && soil && !soil->HatchName.isEmpty() && !solid &&
                     knownHatch(d, soil->HatchName);
  const int soilColor = soil ? soil->EntityColor : 7;
  // The boundary has to be given before the hatch is made or renewed, since neither of those calls
  // names the rectangle.
  if (!CadAddHatchPath(d.hDwg, hItem))
    return false;
  const QString file = hatch ? d.PatternFile : QString(), pattern = hatch ? soil->HatchName : QString();
  // The soil's own scale is multiplied by the column's: 2 for the soil and 0.5 for the column give
  // 1. A plain fill uses 1.
  const double scale = hatch ? soil->HatchScale * Parent.HatchScale() : 1;
  const int made = renew ? CadHatchRenew(hItemImage, file, pattern, scale, 0)
                         : CadAddHatch(d.hDwg, file, pattern, scale, 0);
  if (!made)
    return false;
  hItemImage = made;
  // The whole chain of conditions is tested before the choice of colour. In hatch mode with
  // UseColorForHatch off, a "SOLID" soil still gets its own colour, while a pattern is drawn in
  // colour 7.
  const int color = Parent.FillMode() == fmColor || Parent.UseColorForHatch() || solid ? soilColor : 7;
  CadEntityPutColor(hItemImage, color);
  CadEntityPutLayerID(hItemImage, d.hDwg, Parent.ItemsLayer().ID);
  return true;
}

// Adds only entities whose handle is still 0, so asking twice draws nothing twice. The result
// counts the dimensions that could not be drawn for want of levels.
int TEntities_TopBottomObject::AddEntities(TItemEntities set)
{
  if (!Item)
    return 0;
  const TEntities_Drawing &d = Parent.Drawing;
  int undrawn = 0;
  if ((set & ItemEntity(ieName)) && !hName) {
    if (Item->Value(TCPTCross_TopBottomObject::ipSize) < Parent.MinimumLayerThickness())
      return undrawn;
    hName =
        CadAddMText(d.hDwg, Item->Name(), Parent.NameWidth(), Parent.NamePosition(),
                    Item->Value(TCPTCross_TopBottomObject::ipCenter) * d.VCoef, 0, Parent.NameAlignment, 0);
    CadTextPutHeight(hName, Parent.NameTextHeight());
    CadEntityPutLayerID(hName, d.hDwg, Parent.NamesLayer().ID);
    CadTextPutStyleID(hName, Parent.NameStyle().ID);
  }
  const struct {
    TItemEntity kind;
    double level;
  } levels[] = {
      {ieTop, Item->Top},
      {ieBottom, Item->Bottom},
      {ieCenter, Item->Correct() ? Item->Value(TCPTCross_TopBottomObject::ipCenter) : std::nan("")}};
  // Top and bottom need only their own level, so an item with one known level still gets that
  // dimension. The centre needs both and is set to NaN for an incorrect item, which counts it as
  // undrawn.
  for (const auto &l : levels) {
    if (!(set & ItemEntity(l.kind)) || Handle(l.kind))
      continue;
    if (std::isnan(l.level)) {
      ++undrawn;
      continue;
    }
    const double y = l.level * d.VCoef;
    // The three points are handed over first and CadAddDim then builds the dimension from them.
    // Point 0 lies on the column, the other two at the dimension position, all at the same height.
    CadAddDimPoint(0, Parent.Position(), y, 0);
    CadAddDimPoint(1, Parent.DimPosition(), y, 0);
    CadAddDimPoint(2, Parent.DimPosition(), y, 0);
    const int h = CadAddDim(d.hDwg, kDimLevel);
    Handle(l.kind) = h;
    CadEntityPutLayerID(h, d.hDwg, Parent.DimensionsLayer().ID);
    CadDimPutStyleID(h, Parent.LevelStyle().ID);
    const double z = Parent.Hole ? Parent.Hole->Z : std::nan("");
    // In depth mode the text is replaced by the distance below Hole->Z: with Z 100 and level 96.5
    // it reads "3.50". Without a hole or with an undefined Z the dimension keeps its own text.
    if (d.DepthMode == dmDepth && !std::isnan(z))
      CadDimPutText(h, QString::asprintf("%.2f", z - l.level));
  }
  if ((set & ItemEntity(ieSize)) && !hSize) {
    if (!Item->Correct()) {
      ++undrawn;
    } else {
      CadAddDimPoint(0, Parent.Position(), Item->Bottom * d.VCoef, 0);
      CadAddDimPoint(1, Parent.Position(), Item->Top * d.VCoef, 0);
      // The size is measured between points 0 and 1; of point 2 only the X carries a setting of
      // the column, its Y is simply 0.
      CadAddDimPoint(2, Parent.DimPosition(), 0, 0);
      hSize = CadAddDim(d.hDwg, kDimSize);
      CadEntityPutLayerID(hSize, d.hDwg, Parent.DimensionsLayer().ID);
      CadDimPutStyleID(hSize, Parent.SizeStyle().ID);
    }
  }
  return undrawn;
}

// Works on the name and the dimensions only; the rectangle and the fill stay until DeleteEntities.
// Kinds that are not drawn have handle 0 and pass without effect.
void TEntities_TopBottomObject::RemoveEntities(TItemEntities set, bool redraw)
{
  for (TItemEntity kind : {ieName, ieTop, ieBottom, ieCenter, ieSize})
    if (set & ItemEntity(kind))
      EraseEntity(Handle(kind));
  if (redraw)
    CadUpdate(Parent.Drawing.hDwg);
}

void TEntities_TopBottomObject::DeleteEntities()
{
  RemoveEntities(ItemEntitiesAll);
  EraseEntity(hItemImage);
  EraseEntity(hItem);
}

void TEntities_TopBottomObject::MoveName()
{
  if (!hName || !Item)
    return;
  // A name whose item became too thin goes; moving never makes one.
  if (Item->Value(TCPTCross_TopBottomObject::ipSize) < Parent.MinimumLayerThickness()) {
    EraseEntity(hName);
    return;
  }
  CadTextPutPoint(hName, Parent.NamePosition(),
                  Item->Value(TCPTCross_TopBottomObject::ipCenter) * Parent.Drawing.VCoef, 0);
  // The name's box width is given when it is made; its glyphs keep the font's own width (earlier
  // drawings stored the box width as the width factor and drew names three times too wide).
  CadTextPutWidth(hName, 1);
  CadTextPutAlign(hName, Parent.NameAlignment);
  CadTextPutHeight(hName, Parent.NameTextHeight());
}

// With keepY the heights are read back from the dimensions and only X follows the column;
// otherwise the heights come from the model's levels. Dimensions that are not drawn are left out,
// none is created.
void TEntities_TopBottomObject::MoveLevels(bool keepY)
{
  if (!Item)
    return;
  const double v = Parent.Drawing.VCoef;
  const struct {
    int handle;
    double level;
  } levels[] = {{hTop, Item->Top},
                {hBottom, Item->Bottom},
                {hCenter, Item->Value(TCPTCross_TopBottomObject::ipCenter)}};
  for (const auto &l : levels) {
    if (!l.handle)
      continue;
    double x = 0, y = l.level * v, z = 0;
    if (keepY)
      CadDimGetPoint(l.handle, 0, &x, &y, &z);
    CadDimPutPoint(l.handle, 0, Parent.Position(), y, 0);
    CadDimPutPoint(l.handle, 1, Parent.DimPosition(), y, 0);
    CadDimPutPoint(l.handle, 2, Parent.DimPosition(), y, 0);
  }
  if (hSize) {
    double x = 0, y0 = Item->Bottom * v, y1 = Item->Top * v, y2 = 0, z = 0;
    if (keepY) {
      CadDimGetPoint(hSize, 0, &x, &y0, &z);
      CadDimGetPoint(hSize, 1, &x, &y1, &z);
      CadDimGetPoint(hSize, 2, &x, &y2, &z);
    }
    CadDimPutPoint(hSize, 0, Parent.Position(), y0, 0);
    CadDimPutPoint(hSize, 1, Parent.Position(), y1, 0);
    CadDimPutPoint(hSize, 2, Parent.DimPosition(), y2, 0);
  }
}

void TEntities_TopBottomObject::Refresh()
{
  RefreshRect();
  MoveName();
  MoveLevels(false);
}

// The rectangle is refreshed whatever the set holds, so 0 means the rectangle and fill alone. One
// dimension kind in the set is enough to move all the dimensions the item has.
void TEntities_TopBottomObject::RefreshPositionEntities(TItemEntities set)
{
  RefreshRect();
  if (set & ItemEntity(ieName))
    MoveName();
  if (set & ~ItemEntity(ieName))
    MoveLevels(true);
}

// Goes further than Refresh: it also puts the entities on the column's current layers and styles
// and takes the name anew from the model. Use it after the table objects or the item's name have
// changed.
void TEntities_TopBottomObject::Rebuild()
{
  const TEntities_Drawing &d = Parent.Drawing;
  if (hItem)
    CadEntityPutLayerID(hItem, d.hDwg, Parent.ItemsLayer().ID);
  RefreshRect();
  if (hName) {
    CadEntityPutLayerID(hName, d.hDwg, Parent.NamesLayer().ID);
    CadTextPutStyleID(hName, Parent.NameStyle().ID);
    if (Item)
      CadTextPutText(hName, Item->Name());
  }
  for (int h : {hTop, hBottom, hCenter})
    if (h) {
      CadEntityPutLayerID(h, d.hDwg, Parent.DimensionsLayer().ID);
      CadDimPutStyleID(h, Parent.LevelStyle().ID);
    }
  if (hSize) {
    CadEntityPutLayerID(hSize, d.hDwg, Parent.DimensionsLayer().ID);
    CadDimPutStyleID(hSize, Parent.SizeStyle().ID);
  }
  MoveName();
  MoveLevels(false);
}

// Unlike the column's Clear, this erases the entities first. Afterwards Item is null, which the
// drawing methods test before they use the model.
void TEntities_TopBottomObject::Clear()
{
  DeleteEntities();
  Item = nullptr;
}

void TEntities_TopBottomObject::SaveToXML(xml::Element *node) const
{
  xml::Element *item = node->addChild(QStringLiteral("Item"));
  if (Item) {
    // Both the ID and the index are written where they exist, because loading tries the ID first
    // and falls back on the index.
    if (Item->ID != CrossNoID)
      childInt(item, QStringLiteral("ID"), Item->ID);
    if (Parent.ReferenceItems)
      for (int i = 0; i < Parent.ReferenceItems->Count(); ++i)
        if (Parent.ReferenceItems->Get(i) == Item)
          childInt(item, QStringLiteral("Index"), i);
  }
  // Written even when nothing is drawn: its presence tells the loader that the document has the
  // current form, and an item without it would be drawn anew.
  xml::Element *entities = node->addChild(QStringLiteral("Entities"));
  const auto put = [entities](const char16_t *name, int handle) {
    if (handle)
      childInt(entities, QString::fromUtf16(name), CadEntityGetID(handle));
  };
  put(u"Item", hItem);
  put(u"ItemImage", hItemImage);
  for (const EntityElement &e : kEntityElements)
    put(e.Name, GetEntity(e.Kind));
}

void TEntities_TopBottomObject::LoadFromXML(const xml::Element *node)
{
  TEntities_Drawing &d = Parent.Drawing;
  const std::initializer_list<int> fills = {kTypeHatch, kTypeImage}, names = {kTypeMText},
                                   dims = {kTypeDimension};
  if (const xml::Element *entities = FindChildElem(node, u"Entities")) {
    const auto get = [&](const char16_t *name, std::initializer_list<int> types) {
      return LoadedEntity(d, GetChildInt(entities, name, 0), types);
    };
    hItem = get(u"Item", {kTypeRect, 2});
    hItemImage = get(u"ItemImage", fills);
    for (const EntityElement &e : kEntityElements)
      SetEntity(e.Kind, get(e.Name, e.Kind == ieName ? names : dims));
    // MoveName sets the same factor, but loading does not call it, so the loaded name is put right
    // here.
    if (hName)
      CadTextPutWidth(hName, 1);
    return;
  }
  // The earlier form kept the handles' IDs in attributes.
  const auto prop = [&](const char16_t *name, std::initializer_list<int> types) {
    return LoadedEntity(d, GetPropInt(node, name, 0), types);
  };
  if (node->hasAttribute(u"Layer") || node->hasAttribute(u"Label") || node->hasAttribute(u"Roof")) {
    hItemImage = prop(u"Layer", fills);
    hName = prop(u"Label", names);
    hTop = prop(u"Roof", dims);
    hBottom = prop(u"Bottom", dims);
    // This form has no rectangle and no centre level, so hItem stays 0 and the column draws the
    // rectangle after loading.
    hSize = prop(u"Size", dims);
  }
}

// Column --------------------------------------------------------------------------------------------

TEntities_TopBottomObjects::TEntities_TopBottomObjects(TEntities_Drawing &drawing, bool samples)
    : Drawing(drawing), IsSamples(samples)
{
}

// The item keeps a reference to this column, so the column must stay at its address for as long as
// its items live.
std::unique_ptr<TEntities_TopBottomObject>
TEntities_TopBottomObjects::CreateItem(TCPTCross_TopBottomObject *item)
{
  if (IsSamples)
    return std::make_unique<TEntities_Sample>(*this, item);
  return std::make_unique<TEntities_Layer>(*this, item);
}

// This and the five getters below look the table object up on every call, so replaced entries in
// Drawing take effect at the next Rebuild.
const TCADObject_Layer &TEntities_TopBottomObjects::ItemsLayer() const
{
  return Drawing.Layers[IsSamples ? clSamples : clLayers];
}
const TCADObject_Layer &TEntities_TopBottomObjects::NamesLayer() const
{
  return Drawing.Layers[IsSamples ? clSamplesText : clLayersText];
}
const TCADObject_Layer &TEntities_TopBottomObjects::DimensionsLayer() const
{
  return Drawing.Layers[IsSamples ? clSamplesDimensions : clLayersDimensions];
}
const TCADObject_TextStyle &TEntities_TopBottomObjects::NameStyle() const
{
  return Drawing.TextStyles[IsSamples ? ctSamples : ctLayers];
}
const TCADObject_DimensionStyle &TEntities_TopBottomObjects::LevelStyle() const
{
  return Drawing.DimensionStyles[IsSamples ? cdSamplePosition : cdLayersPosition];
}
const TCADObject_DimensionStyle &TEntities_TopBottomObjects::SizeStyle() const
{
  return Drawing.DimensionStyles[IsSamples ? cdSampleSize : cdLayerSize];
}

// The name and dimension positions are absolute and do not shift with the column; a caller that
// moves the whole group sets them too.
void TEntities_TopBottomObjects::SetPosition(double value)
{
  if (value == m_position)
    return;
  m_position = value;
  RefreshPosition();
}
// The column widens about its centre, so set the width before SetLeft or SetRight. With width 10,
// SetLeft(20) puts the centre at 25; a later width of 14 moves the left edge to 18.
void TEntities_TopBottomObjects::SetWidth(double value)
{
  if (value == m_width)
    return;
  m_width = value;
  for (auto &item : Items)
    item->RefreshPositionEntities(0);
}
void TEntities_TopBottomObjects::SetNameWidth(double value)
{
  if (value == m_nameWidth)
    return;
  m_nameWidth = value;
  RefreshPositionEntities(ItemEntity(ieName));
}
void TEntities_TopBottomObjects::SetNamePosition(double value)
{
  if (value == m_namePosition)
    return;
  m_namePosition = value;
  RefreshPositionEntities(ItemEntity(ieName));
}
void TEntities_TopBottomObjects::SetDimPosition(double value)
{
  if (value == m_dimPosition)
    return;
  m_dimPosition = value;
  RefreshPositionEntities(ItemEntitiesAll & ~ItemEntity(ieName));
}
// Raising the limit erases the names of items that are now too thin. Lowering it does not bring
// them back, since moving a name never makes one; AddEntities does that.
void TEntities_TopBottomObjects::SetMinimumLayerThickness(double value)
{
  if (value == m_minimumThickness)
    return;
  m_minimumThickness = value;
  RefreshPositionEntities(ItemEntity(ieName));
}
void TEntities_TopBottomObjects::SetNameTextHeight(double value)
{
  if (value == m_nameTextHeight)
    return;
  m_nameTextHeight = value;
  RefreshPositionEntities(ItemEntity(ieName));
}
void TEntities_TopBottomObjects::SetFillMode(TLayerFillMode mode)
{
  if (mode == m_fillMode)
    return;
  m_fillMode = mode;
  Rebuild();
}
void TEntities_TopBottomObjects::SetUseColorForHatch(bool use)
{
  if (use == m_useColorForHatch)
    return;
  m_useColorForHatch = use;
  Refresh();
}
void TEntities_TopBottomObjects::SetFillBackGround(bool fill)
{
  if (fill == m_fillBackGround)
    return;
  m_fillBackGround = fill;
  Refresh();
}
void TEntities_TopBottomObjects::SetHatchScale(double scale)
{
  if (scale == m_hatchScale)
    return;
  m_hatchScale = scale;
  Refresh();
}

int TEntities_TopBottomObjects::SetReferenceItems(TCPTCross_TopBottomObjects *items, TItemEntities defaults)
{
  // Forgets the former items but leaves their entities in the drawing; call DeleteEntities first
  // when those should go as well.
  Clear();
  ReferenceItems = items;
  int skipped = 0;
  if (!items)
    return 0;
  for (int i = 0; i < items->Count(); ++i) {
    TCPTCross_TopBottomObject *model = items->Get(i);
    // Only items with neither level are left out; one known level is enough to get an entry in
    // Items.
    if (std::isnan(model->Top) && std::isnan(model->Bottom)) {
      ++skipped;
      continue;
    }
    Items.push_back(CreateItem(model));
    Items.back()->CreateRect();
    if (defaults)
      Items.back()->AddEntities(defaults);
  }
  return skipped;
}

int TEntities_TopBottomObjects::AddEntities(TItemEntities set)
{
  int undrawn = 0;
  for (auto &item : Items)
    undrawn += item->AddEntities(set);
  return undrawn;
}

void TEntities_TopBottomObjects::RemoveEntities(TItemEntities set)
{
  for (auto &item : Items)
    item->RemoveEntities(set);
}

void TEntities_TopBottomObjects::DeleteEntities()
{
  for (auto &item : Items)
    item->DeleteEntities();
}

void TEntities_TopBottomObjects::Rebuild()
{
  for (auto &item : Items)
    item->Rebuild();
}

void TEntities_TopBottomObjects::Refresh()
{
  for (auto &item : Items)
    item->Refresh();
}

void TEntities_TopBottomObjects::RefreshPosition()
{
  RefreshPositionEntities(ItemEntitiesAll);
}

void TEntities_TopBottomObjects::RefreshPositionEntities(TItemEntities set)
{
  for (auto &item : Items)
    item->RefreshPositionEntities(set);
}

// Destroying an item erases nothing from the drawing; it only drops the handles.
void TEntities_TopBottomObjects::Clear()
{
  Items.clear();
}

// Finds an item by its rectangle, fill or name; a dimension gives null, and GetItemExt is the call
// for those.
TEntities_TopBottomObject *TEntities_TopBottomObjects::GetItem(int hEntity) const
{
  int kind = 0;
  TEntities_TopBottomObject *item = GetItemExt(hEntity, kind);
  return item && kind != 1 && kind != 2 && kind != 3 && kind != 4 ? item : nullptr;
}

// The entity's type decides which handles are compared. kind is written only on a match, so a
// caller must not read it when the result is null.
TEntities_TopBottomObject *TEntities_TopBottomObjects::GetItemExt(int hEntity, int &kind) const
{
  if (!hEntity)
    return nullptr;
  const int type = CadEntityGetType(hEntity);
  for (const auto &item : Items) {
    switch (type) {
    case kTypeHatch:
    case kTypeImage:
      if (item->hItemImage == hEntity)
        return kind = -1, item.get();
      break;
    case kTypeRect:
      if (item->hItem == hEntity)
        return kind = -1, item.get();
      break;
    case kTypeMText:
      if (item->hName == hEntity)
        return kind = 0, item.get();
      break;
    case kTypeDimension:
      if (item->hTop == hEntity)
        return kind = 1, item.get();
      if (item->hBottom == hEntity)
        return kind = 2, item.get();
      if (item->hCenter == hEntity)
        return kind = 3, item.get();
      if (item->hSize == hEntity)
        return kind = 4, item.get();
      break;
    default:
      if (item->hItem == hEntity) // an item of equal levels is a line
        return kind = -1, item.get();
    }
  }
  return nullptr;
}

// Count is written for the record; LoadFromXML goes by the nodes it finds and the number of items
// in the model.
void TEntities_TopBottomObjects::SaveToXML(xml::Element *node) const
{
  node->setAttribute(QStringLiteral("Count"), QString::number(Items.size()));
  for (const auto &item : Items)
    item->SaveToXML(node->addChild(ItemNodeName()));
}

// ReferenceItems has to be set beforehand, as stored items are matched to the model's objects;
// without it the column is left empty.
void TEntities_TopBottomObjects::LoadFromXML(const xml::Element *node)
{
  Clear();
  if (!node || !ReferenceItems)
    return;
  const int count = ReferenceItems->Count();
  std::unordered_set<const TCPTCross_TopBottomObject *> taken;
  int position = 0;
  for (const xml::Element *e : node->children(ItemNodeName())) {
    // No more items than the model has: the rest of a damaged or foreign document is ignored.
    if (int(Items.size()) >= count)
      break;
    const xml::Element *ref = FindChildElem(e, u"Item");
    TCPTCross_TopBottomObject *model = nullptr;
    // The match is tried by ID, then by index, then by the node's place in the document. If two
    // nodes both name ID 7, the first takes that object and the second is offered the one at its
    // own position, 1.
    if (const int id = GetChildInt(ref, u"ID", CrossNoID); id != CrossNoID)
      model = ReferenceItems->GetItemByID(id);
    if (!model)
      model = ReferenceItems->Get(GetChildInt(ref, u"Index", -1));
    if (!model || taken.count(model))
      model = ReferenceItems->Get(position);
    // Counts every node, also those that end up without an object, so that later nodes keep their
    // own place.
    ++position;
    if (!model || taken.count(model))
      continue;
    // Marks the object as used, so that no two items of the column draw the same one.
    taken.insert(model);
    Items.push_back(CreateItem(model));
    TEntities_TopBottomObject &item = *Items.back();
    item.LoadFromXML(e);
    // An item of the earlier form has no rectangle of its own: it is drawn anew.
    if (!item.hItem && !FindChildElem(e, u"Entities")) {
      item.CreateRect();
    }
  }
}
