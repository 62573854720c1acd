/*
 * Keeps the CAD drawing of a plan in step with its hole markers and section line, and stores and
 * reloads both. Hole and segment coordinates are in map units and are multiplied by Coef on the
 * way into the drawing, so Coef must match Settings.CurrentUnit. Layers, styles and symbol blocks
 * have to exist before markers or the line are drawn, which is why CreateCommonEntities runs early
 * in each rebuild. The line is read back into Segments before its entity is given up, and is drawn
 * again from there. BrokenLineHoles points at markers owned by Holes and has to be cleared before
 * them.
 */
#include "PlanView.h"

#include "CadApi.h"
#include "EntitiesItems.h"
#include "KartoloElements.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "PelorCompression.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{
// Initialize and LoadFromXML make no marker for a hole that fails this test. A NaN could not be
// placed on the plan and would also break the comparisons in SortPlanMarkers.
bool hasCoordinates(const TCPTCross_Hole &hole)
{
  return !std::isnan(hole.X) && !std::isnan(hole.Y) && !std::isnan(hole.Z);
}

// The archive name used for both storing and fetching the drawing. Loading tests only that the
// InternalFile element is there and then asks for this name, not for the element's text.
const QString kDrawingItem = QStringLiteral("CrossLine.vec");
} // namespace

void SortPlanMarkers(std::vector<TEntities_CrossLineHole *> &markers, THolesSortMethod method)
{
  // Has to be a strict ordering for std::sort, so equal holes answer false both ways; their order
  // among themselves is not kept.
  auto less = [method](const TEntities_CrossLineHole *a, const TEntities_CrossLineHole *b) {
    const TCPTCross_Hole &x = *a->Hole, &y = *b->Hole;
    switch (method) {
    case hsCoord_XY:
      return x.X != y.X ? x.X < y.X : x.Y < y.Y;
    case hsCoord_YX:
      return x.Y != y.Y ? x.Y < y.Y : x.X < y.X;
    case hsCoords_Road: {
      // NaN is tested before comparing, as a comparison with NaN is false both ways. Road
      // coordinates 30, NaN, 10 come out as 10, 30, NaN.
      const bool nx = std::isnan(x.RoadCoordinate), ny = std::isnan(y.RoadCoordinate);
      if (nx != ny)
        return ny; // holes without a road coordinate go last
      if (!nx && x.RoadCoordinate != y.RoadCoordinate)
        return x.RoadCoordinate < y.RoadCoordinate;
      return x.X != y.X ? x.X < y.X : x.Y < y.Y;
    }
    default:
      return false;
    }
  };
  if (method != hsUnknown)
    std::sort(markers.begin(), markers.end(), less);
}

TEntities_CrossLine::TEntities_CrossLine()
{
  DimensionStyles.CrossLine->SetTextStyle(*TextStyles.CrossLine);
  DimensionStyles.SelectionLine->SetTextStyle(*TextStyles.CrossLine);
  // Coef goes with Settings.CurrentUnit; Assign and SetUnit renew it whenever they change the
  // unit.
  Coef = DistanceUnitCoefficient(Settings.CurrentUnit);
}

TEntities_CrossLine::~TEntities_CrossLine() = default;

// Set-up ----------------------------------------------------------------------------------------

void TEntities_CrossLine::Initialize(TCPTCross_Holes &holes)
{
  {
    TEntities_Settings_CrossLine defaults;
    defaults.CalcDefaults(DistanceUnitCoefficient(Settings.CurrentUnit), holes);
    // Defaults are sizes and table objects: the texts the user chose for the markers stay.
    for (int p = 0; p < 4; ++p)
      defaults.Settings.HoleEntities[p] = Settings.HoleEntities[p];
    Assign(defaults);
  }
  // The plan is drawn from the new list alone: the former markers and the section line through
  // them go with it.
  for (const auto &marker : Holes)
    marker->EraseEntities();
  eraseCrossLine();
  Segments.Segments.clear();
  CreateCommonEntities();
  // These pointers lead into Holes, so they go before the markers are destroyed.
  BrokenLineHoles.clear();
  Holes.clear();
  Holes.reserve(std::size_t(holes.Count()));
  for (const auto &hole : holes.Holes) {
    // Skipped holes make the positions in Holes differ from those in the hole list, so an index of
    // one must not be used for the other.
    if (!hasCoordinates(*hole))
      continue;
    auto marker = std::make_unique<TEntities_CrossLineHole>(this, hole.get());
    marker->Insert(this, hole.get());
    Holes.push_back(std::move(marker));
  }
  // The library answers the texts only for markers it was told about.
  RegisterInfoHeaders();
  for (const auto &marker : Holes) {
    marker->SetSettings(Settings.Holes);
    marker->AssignGeneralEntitiesSettings();
  }
  CadRegen(hDwg);
  CadExecute(hDwg, hWin, CadCmdZoomExtents);
}

// Forgets the IDs given by the drawing, with -1 for none, so that they are not applied to another
// drawing. Handles are left alone.
void TEntities_CrossLine::ResetHandleIDs()
{
  for (HoleBlock &b : HoleBlocks)
    b.ID = -1;
  Layers.Holes->ID = Layers.SelectionLines->ID = -1;
  TextStyles.Holes->ID = TextStyles.CrossLine->ID = -1;
  DimensionStyles.CrossLine->ID = DimensionStyles.SelectionLine->ID = -1;
}

void TEntities_CrossLine::CreateCommonEntities()
{
  // IDs from an earlier drawing must be gone before anything is created. The text styles come
  // before the dimension styles that use them.
  ResetHandleIDs();
  Layers.Holes->CreateHandle(hDwg);
  Layers.SelectionLines->CreateHandle(hDwg);
  TextStyles.Holes->CreateHandle(hDwg);
  TextStyles.CrossLine->CreateHandle(hDwg);
  DimensionStyles.CrossLine->CreateHandle(hDwg);
  DimensionStyles.SelectionLine->CreateHandle(hDwg);
  CreateHoleBlocks();
}

void TEntities_CrossLine::CreateHoleBlocks()
{
  for (int kind = 0; kind < 4; ++kind) {
    // The array index is the kind of hole. A block that could not be created has handle 0 and gets
    // ID -1, so no outdated ID remains.
    HoleBlocks[kind].Handle = CreateHoleBlock(hDwg, kind, HoleBlocks[kind].ID);
    HoleBlocks[kind].ID = HoleBlocks[kind].Handle ? CadBlockGetID(HoleBlocks[kind].Handle) : -1;
  }
}

// Looks the six objects up again in the current drawing. SaveToXML does this before AssignTo
// copies their IDs and handles.
void TEntities_CrossLine::CheckHandles()
{
  Layers.Holes->Find(hDwg);
  Layers.SelectionLines->Find(hDwg);
  TextStyles.Holes->Find(hDwg);
  TextStyles.CrossLine->Find(hDwg);
  DimensionStyles.CrossLine->Find(hDwg);
  DimensionStyles.SelectionLine->Find(hDwg);
}

void TEntities_CrossLine::RegisterInfoHeaders()
{
  QString text;
  // An estimate of 160 characters for a marker, which only saves reallocations; longer texts still
  // fit.
  text.reserve(qsizetype(Holes.size()) * 160 + 64);
  text += QLatin1StringView("<HoleEntities><Holes>");
  for (const auto &marker : Holes)
    marker->AppendInfoHeader(text);
  text += QLatin1StringView("</Holes></HoleEntities>");
  // One call hands over the whole set, so the markers' texts can be asked for afterwards.
  AddInfoHeaders(text, 1);
}

void TEntities_CrossLine::ExtractData()
{
  ExtractSegments();
  for (const auto &marker : Holes)
    marker->ExtractEntitiesValues();
}

// Called before another drawing replaces this one, with AfterLoadFile as its counterpart. What is
// still needed is read out of the old drawing first; the IDs are dropped last, once nothing has to
// be looked up with them.
void TEntities_CrossLine::BeforeLoadFile()
{
  CheckHandles();
  ExtractData();
  ResetHandleIDs();
}

// The new drawing has none of the plan's objects, so the common ones come first, then the line
// from Segments and then the markers.
void TEntities_CrossLine::AfterLoadFile()
{
  CreateCommonEntities();
  DrawCrossLine();
  for (const auto &marker : Holes)
    marker->Rebuild();
  CadRegen(hDwg);
}

void TEntities_CrossLine::Refresh()
{
  for (const auto &marker : Holes)
    marker->Refresh(true);
  CadRegen(hDwg);
}

void TEntities_CrossLine::ImplementStandardHoleEntities()
{
  for (const auto &marker : Holes)
    marker->AssignGeneralEntitiesSettings();
  CadUpdate(hDwg);
}

bool TEntities_CrossLine::openMapFile(const QString &fileName)
{
  // Only a plain file: a device, pipe or socket named by a document would block or never end.
  std::error_code error;
  // Building the path from UTF-16 keeps names outside the local code page intact, and the error
  // argument makes a missing file give false instead of an exception.
  const std::filesystem::path path(fileName.toStdU16String());
  if (fileName.isEmpty() || !std::filesystem::is_regular_file(path, error))
    return false;
  return CadFileOpen(hDwg, hWin, fileName) == 1;
}

void TEntities_CrossLine::Rebuild()
{
  // A hidden map is not even opened: the && stops first and the purge runs, as it does when
  // opening fails.
  if (!(Settings.MapVisible && openMapFile(Settings.MapFile)))
    CadPurge(hDwg, 0);
  // The handle belonged to the former drawing content, so it is dropped without erasing. The line
  // is drawn from Segments, which must therefore have been extracted before this method is called.
  hCrossLine = 0;
  CreateCommonEntities();
  DrawCrossLine();
  for (const auto &marker : Holes)
    marker->Rebuild();
  CadRegen(hDwg);
  CadExecute(hDwg, hWin, CadCmdZoomExtents);
}

void TEntities_CrossLine::ClearSelection()
{
  // Removes the line in all three forms it has, as an entity, as segments and as a list of holes,
  // and then the selection marks. The markers themselves stay.
  eraseCrossLine();
  Segments.Segments.clear();
  BrokenLineHoles.clear();
  for (const auto &marker : Holes)
    marker->RemoveSelection(-1, false);
  CadRegen(hDwg);
}

// Styles of the section line ----------------------------------------------------------------------

int TEntities_CrossLine::SelectSelectionLineStyle()
{
  TCADObject_DimensionStyle &style = *DimensionStyles.SelectionLine;
  const int current = CadGetCurDimStyle(hDwg);
  // Find may change the stored handle, so it is compared with the current style again afterwards.
  // The answer 0 tells the caller that there is nothing to restore; otherwise it gets the style to
  // set back.
  if (style.Handle && current == style.Handle && style.Find(hDwg) && style.Handle == current)
    return 0;
  if (!style.Find(hDwg))
    style.WriteSettings(hDwg);
  CadSetCurDimStyle(hDwg, style.Handle);
  return current;
}

int TEntities_CrossLine::makeCrossLineStyleCurrent()
{
  TCADObject_DimensionStyle &style = *DimensionStyles.CrossLine;
  const int current = CadGetCurDimStyle(hDwg);
  // The style must exist in the drawing before its handle can be compared or made current. Callers
  // restore the former style when the result is not 0, so 0 is returned if nothing was switched.
  if (!style.Find(hDwg))
    style.WriteSettings(hDwg);
  if (current == style.Handle)
    return 0;
  CadSetCurDimStyle(hDwg, style.Handle);
  return current;
}

void TEntities_CrossLine::eraseCrossLine()
{
  EraseEntity(hCrossLine);
}

void TEntities_CrossLine::DrawCrossLine()
{
  // Does not erase an earlier line: hCrossLine is simply overwritten, so the caller must have
  // erased the line or replaced the drawing.
  const auto &segments = Segments.Segments;
  if (segments.empty())
    return;
  const int previous = CadGetCurDimStyle(hDwg);
  TCADObject_DimensionStyle &style = *DimensionStyles.CrossLine;
  style.Find(hDwg);
  style.WriteSettings(hDwg);
  CadSetCurDimStyle(hDwg, style.Handle);
  CadClearVertices();
  // Vertices run from the end of the line to its start. Segments A-B and B-C give the vertices C,
  // B, A, the order used by the other methods that draw the line.
  CadAddVertex(segments.back().EndPoint.X * Coef, segments.back().EndPoint.Y * Coef, 0);
  // The last segment's end is already in, so this begins with the one before it. With a single
  // segment the loop does not run at all.
  for (std::size_t i = segments.size() - 1; i-- > 0;)
    CadAddVertex(segments[i].EndPoint.X * Coef, segments[i].EndPoint.Y * Coef, 0);
  CadAddVertex(segments.front().StartPoint.X * Coef, segments.front().StartPoint.Y * Coef, 0);
  hCrossLine = CadAddPolyline(hDwg, 0, 0);
  if (previous)
    CadSetCurDimStyle(hDwg, previous);
  if (!Layers.SelectionLines->Find(hDwg))
    Layers.SelectionLines->WriteSettings(hDwg);
  CadEntityPutLayerID(hCrossLine, hDwg, Layers.SelectionLines->ID);
}

void TEntities_CrossLine::SetCrossStyle(TCrossStyle style)
{
  CrossStyle = style;
  if (!DimensionStyles.CrossLine->Find(hDwg))
    DimensionStyles.CrossLine->WriteSettings(hDwg);
  eraseCrossLine();
  // A line drawn in the former style does not carry over, neither as an entity nor as segments.
  Segments.Segments.clear();
  // In styles 1 and 4 the line runs through chosen holes, so a new choice starts from an empty
  // list.
  if (style == 1 || style == 4)
    BrokenLineHoles.clear();
  if (style == 1 || style == 3 || style == 4)
    DimensionStyles.CrossLine->WriteSettings(hDwg);
  CadRegen(hDwg);
  CadExecute(hDwg, hWin, CadCmdCancel);
}

// Settings ---------------------------------------------------------------------------------------------

void TEntities_CrossLine::Assign(const TEntities_Settings_CrossLine &settings)
{
  Settings = settings.Settings;
  // Has to precede the marker loop, because marker points are computed with Coef.
  Coef = DistanceUnitCoefficient(Settings.CurrentUnit);
  // Passing false leaves the plan's objects with their own IDs and handles; the settings may come
  // from a dialog or from another drawing.
  AssignCadObject(*Layers.Holes, *settings.Layers.Holes, false);
  AssignCadObject(*Layers.SelectionLines, *settings.Layers.SelectionLines, false);
  AssignCadObject(*TextStyles.Holes, *settings.TextStyles.Holes, false);
  AssignCadObject(*TextStyles.CrossLine, *settings.TextStyles.CrossLine, false);
  AssignCadObject(*DimensionStyles.CrossLine, *settings.DimensionStyles.CrossLine, false);
  AssignCadObject(*DimensionStyles.SelectionLine, *settings.DimensionStyles.SelectionLine, false);
  for (const auto &marker : Holes) {
    marker->SetSettings(Settings.Holes);
    marker->AssignGeneralEntitiesSettings();
  }
}

void TEntities_CrossLine::AssignTo(TEntities_Settings_CrossLine &settings) const
{
  settings.Settings = Settings;
  // Here the identity goes along, since SaveToXML writes these IDs into the document.
  settings.AssignObjects(Layers, TextStyles, DimensionStyles, true);
}

void TEntities_CrossLine::SetHoleSetting(int index, double value)
{
  // An unknown index would be ignored by Settings but would still be passed on to the markers.
  if (index < 0 || index > 2)
    return;
  Settings.Holes.Set(index, value);
  for (const auto &marker : Holes)
    marker->SetHoleSetting(index, value);
  CadUpdate(hDwg);
}

void TEntities_CrossLine::SetHolesSettings(const TEntities_CrossLineHoleSettings &settings)
{
  Settings.Holes = settings;
  for (const auto &marker : Holes)
    marker->SetSettings(settings);
  CadUpdate(hDwg);
}

// Keeps sizes in proportion to the plan when the coefficient changes. With a ratio of 0.001 a
// marker size of 50 becomes 0.05.
void TEntities_CrossLine::rescale(double ratio, bool redraw)
{
  Settings.Holes.HoleSize *= ratio;
  Settings.Holes.HoleEntitiesOffset *= ratio;
  Settings.Holes.TextSize *= ratio;
  for (TCADObject_TextStyle *style : {TextStyles.Holes.get(), TextStyles.CrossLine.get()}) {
    style->Height *= ratio;
    style->Find(hDwg);
    // A style not present in the drawing changes in memory only; its height is used when it is
    // created later.
    if (style->Handle)
      style->WriteSettings(hDwg);
  }
  for (const auto &marker : Holes) {
    // Scales the marker's own sizes instead of copying the plan's, so a marker with different
    // sizes keeps its difference.
    TEntities_CrossLineHoleSettings sizes = marker->Settings();
    sizes.HoleSize *= ratio;
    sizes.HoleEntitiesOffset *= ratio;
    sizes.TextSize *= ratio;
    if (redraw)
      marker->SetSettings(sizes);
    else
      marker->StoreSettings(sizes);
  }
}

void TEntities_CrossLine::SetUnit(int index, std::int32_t unitID)
{
  const double oldCoef = Coef;
  // Index 0 states in which unit the existing drawing is measured. Nothing moves on the plan, so
  // the sizes are converted without redrawing.
  if (index == 0) {
    Settings.MapUnit = Settings.CurrentUnit = unitID;
    Coef = DistanceUnitCoefficient(unitID);
    rescale(Coef / oldCoef, false);
    return;
  }
  // Index 1 changes the unit the plan is drawn in. It is refused while a map is shown, as the
  // map's own coordinates are not converted here.
  if (index != 1 || Settings.MapVisible)
    return;
  // The drawn line is still in the old scale and must be read with the old coefficient. A point at
  // map position 200 drawn with coefficient 1 lies at 200; with the new coefficient 0.5 it would
  // be taken for 400.
  Segments.ExtractSegments(hCrossLine, oldCoef, CrossStyle);
  eraseCrossLine();
  Settings.CurrentUnit = unitID;
  Coef = DistanceUnitCoefficient(unitID);
  DrawCrossLine();
  rescale(Coef / oldCoef, true);
  // Marker points are hole coordinates times Coef, so the symbols have to move to the new scale
  // along with the line.
  for (const auto &marker : Holes)
    marker->Refresh(false);
  CadRegen(hDwg);
  CadExecute(hDwg, hWin, CadCmdZoomExtents);
}

// Erasing and look-ups ---------------------------------------------------------------------------

int TEntities_CrossLine::ErasingEntity(int hEnt, bool safeErase)
{
  if (!hEnt)
    return 0;
  switch (CadEntityGetType(hEnt)) {
  case 3:
    if (hEnt == hCrossLine)
      return 1;
    for (const auto &marker : Holes)
      if (marker->SelectionLineIndex(hEnt) >= 0) {
        if (safeErase)
          return 1;
        marker->ForgetSelectionLine(hEnt);
        return 2;
      }
    return 0;
  case 5:
    for (const auto &marker : Holes)
      if (marker->EntityPosition(hEnt) >= 0) {
        if (!safeErase)
          return 1;
        // The text goes: its handle must not stay behind for an entity the engine may reuse.
        marker->ForgetText(hEnt);
        return 2;
      }
    return 0;
  case 6:
    return GetHole(hEnt) ? 1 : 0;
  default:
    return 0;
  }
}

TEntities_CrossLineHole *TEntities_CrossLine::GetHole(int hEnt) const
{
  // Handle 0 never matches, even if a marker has no symbol and hHole is 0 as well.
  for (const auto &marker : Holes)
    if (hEnt && marker->hHole == hEnt)
      return marker.get();
  return nullptr;
}

TEntities_CrossLineHole *TEntities_CrossLine::GetHole(double xDwg, double yDwg) const
{
  // Where hit circles overlap, the marker that comes first in Holes is taken.
  for (const auto &marker : Holes)
    if (marker->IsClicked(xDwg, yDwg))
      return marker.get();
  return nullptr;
}

// This position is what SaveToXML writes for the holes of a broken line. A null or foreign marker
// gives -1.
int TEntities_CrossLine::GetHoleIndex(const TEntities_CrossLineHole *marker) const
{
  for (std::size_t i = 0; i < Holes.size(); ++i)
    if (Holes[i].get() == marker)
      return int(i);
  return -1;
}

// The broken section line ------------------------------------------------------------------------

void TEntities_CrossLine::createBrokenLine()
{
  if (BrokenLineHoles.size() < 2)
    return;
  const int previous = makeCrossLineStyleCurrent();
  // Draws the first two holes in reverse order, like DrawCrossLine. Further holes are added by
  // setBrokenLineVertices.
  const TEntities_CrossLineHole *a = BrokenLineHoles[1], *b = BrokenLineHoles[0];
  CadClearVertices();
  CadAddVertex(a->PX(), a->PY(), 0);
  CadAddVertex(b->PX(), b->PY(), 0);
  hCrossLine = CadAddPolyline(hDwg, 0, 0);
  if (previous)
    CadSetCurDimStyle(hDwg, previous);
  // A line made from holes goes on the holes' layer, whereas DrawCrossLine uses the selection line
  // layer.
  if (!Layers.Holes->Find(hDwg))
    Layers.Holes->WriteSettings(hDwg);
  CadEntityPutLayerID(hCrossLine, hDwg, Layers.Holes->ID);
}

void TEntities_CrossLine::setBrokenLineVertices()
{
  // Callers make sure that there are at least two holes.
  const int n = BrokenLineHolesCount();
  // A polyline keeps its vertex count: one of another length is drawn anew in place.
  if (!hCrossLine || CadPlineGetNumVers(hCrossLine) != n) {
    // Read before erasing, so that the replacement lands on the same layer; -1 means that there
    // was no line.
    const int layer = hCrossLine ? CadEntityGetLayerID(hCrossLine) : -1;
    eraseCrossLine();
    const int previous = makeCrossLineStyleCurrent();
    CadClearVertices();
    for (int k = 0; k < n; ++k) {
      // With three holes the vertices 0, 1, 2 take the holes 2, 1, 0.
      const TEntities_CrossLineHole *m = BrokenLineHoles[std::size_t(n - 1 - k)];
      CadAddVertex(m->PX(), m->PY(), 0);
    }
    hCrossLine = CadAddPolyline(hDwg, 0, 0);
    if (previous)
      CadSetCurDimStyle(hDwg, previous);
    if (layer == -1 && !Layers.Holes->Find(hDwg))
      Layers.Holes->WriteSettings(hDwg);
    CadEntityPutLayerID(hCrossLine, hDwg, layer != -1 ? layer : Layers.Holes->ID);
    return;
  }
  // With an unchanged count the vertices are moved in place, and the entity keeps its handle and
  // layer.
  for (int k = 0; k < n; ++k) {
    const TEntities_CrossLineHole *m = BrokenLineHoles[std::size_t(n - 1 - k)];
    CadPlinePutVer(hCrossLine, k, m->PX(), m->PY(), 0);
  }
}

// Mode 0 toggles, but removes a hole only from the end of the line; mode 1 only adds and mode 2
// removes at any place. The result tells whether the list changed.
bool TEntities_CrossLine::ChangeBrokenLineHole(int mode, TEntities_CrossLineHole *marker)
{
  if (!marker)
    return false;
  auto &line = BrokenLineHoles;
  // Valid only until the list grows, so it is used for removal and not after push_back.
  const auto at = std::find(line.begin(), line.end(), marker);
  const bool inLine = at != line.end();
  bool append = false, remove = false;
  switch (mode) {
  case 0:
    append = !inLine;
    remove = inLine && marker == line.back();
    break;
  case 1:
    append = !inLine;
    break;
  case 2:
    remove = inLine;
    break;
  default:
    break;
  }
  if (append) {
    if (line.size() == line.capacity())
      line.reserve(line.size() + 5);
    line.push_back(marker);
    // Style 4 keeps the holes sorted along the road. A new one can land in the middle, as 20 does
    // between 10 and 30, so the line is drawn from scratch.
    if (CrossStyle == 4) {
      eraseCrossLine();
      SortPlanMarkers(line, hsCoords_Road);
      if (line.size() >= 2) {
        createBrokenLine();
        setBrokenLineVertices();
      }
    } else if (line.size() == 2) {
      createBrokenLine();
    } else if (line.size() > 2) {
      setBrokenLineVertices();
    }
  } else if (remove) {
    line.erase(at);
    // A line needs two holes; with one left the entity goes but that hole stays in the list as the
    // start of a new line.
    if (line.size() >= 2)
      setBrokenLineVertices();
    else
      eraseCrossLine();
  }
  CadUpdate(hDwg);
  return append || remove;
}

// Geometry -----------------------------------------------------------------------------------------------

int TEntities_CrossLine::ExtractSegments()
{
  return Segments.ExtractSegments(hCrossLine, Coef, CrossStyle);
}

void TEntities_CrossLine::GenerateCross(std::unique_ptr<TCPTCross_Cross> &cross) const
{
  // The section gets bare hole pointers in line order, still owned elsewhere. Segments is used as
  // last extracted, so ExtractSegments has to run first if the drawn line has changed.
  std::vector<TCPTCross_Hole *> broken;
  for (const TEntities_CrossLineHole *m : BrokenLineHoles)
    broken.push_back(m->Hole);
  std::vector<TCrossHoleMarker> markers;
  for (const auto &m : Holes) {
    TCrossHoleMarker marker;
    marker.Hole = m->Hole;
    for (const TEntities_CrossLineHole_SelectionLines &s : m->SelectionLines)
      marker.Marks.push_back(TCrossSelectionMark{s.CrossMode, s.CrossPoint, s.Position});
    // Markers without selection marks are passed too, which keeps the list parallel to Holes.
    markers.push_back(std::move(marker));
  }
  Segments.GenerateCross(cross, CrossStyle, broken, markers);
}

// The plan in the document ---------------------------------------------------------------------

void TEntities_CrossLine::SaveToXML(const TCPTCross_Cross &cross, xml::Element *node,
                                    TPelorCompression *archive, qsizetype &dataSize)
{
  CheckHandles();
  // The first call passes no buffer and only measures the drawing, so one above the limit is never
  // copied into memory. The caller receives the size in either case.
  dataSize = CadFileSaveMem(hDwg, hWin, nullptr);
  if (dataSize <= PlanEmbeddedDrawingLimit) {
    QByteArray drawing;
    CadFileSaveMem(hDwg, hWin, &drawing);
    if (archive)
      archive->AddStream(kDrawingItem, drawing);
    node->addChild(QStringLiteral("InternalFile"))->setText(kDrawingItem);
  } else if (OnMessage) {
    const QString size = QString::number(double(dataSize) / 1048576.0, 'f', 1);
    OnMessage(
        Settings.MapFile.isEmpty()
            ? QStringLiteral("The plan drawing (%1 MiB) is not stored in the document; on opening only the "
                             "holes and the section line are drawn again.")
                  .arg(size)
            : QStringLiteral("The plan drawing (%1 MiB) is not stored in the document; it is rebuilt from "
                             "the map file %2.")
                  .arg(size, Settings.MapFile));
  }

  {
    TEntities_Settings_CrossLine settings;
    AssignTo(settings);
    // The document keeps the drawing IDs, hence false for the settings file mode.
    settings.SaveToXML(node->addChild(QStringLiteral("CrossLine_Settings")), false);
  }

  if (hCrossLine) {
    xml::Element *line = node->addChild(QStringLiteral("CrossLine"));
    line->setAttribute(QStringLiteral("ID"), QString::number(CadEntityGetID(hCrossLine)));
    // Styles 1 and 4 store no points, as their line can be drawn again from the hole list written
    // at the end.
    if (CrossStyle != 1 && CrossStyle != 4) {
      ExtractSegments();
      const auto &segments = Segments.Segments;
      xml::Element *points = line->addChild(QStringLiteral("Points"));
      points->setAttribute(QStringLiteral("Count"), QString::number(segments.size()));
      auto point = [points](const TCrossPoint &p) {
        xml::Element *e = points->addChild(QStringLiteral("Point"));
        e->setAttribute(QStringLiteral("X"), numtext::formatFloat(p.X));
        e->setAttribute(QStringLiteral("Y"), numtext::formatFloat(p.Y));
      };
      // Writes the start of each segment and then the end of the last: A-B and B-C give A, B, C.
      // Count holds the number of segments, here 2, and loading goes by the elements instead.
      for (const TEntities_CrossLine_Segments &s : segments)
        point(s.StartPoint);
      if (!segments.empty())
        point(segments.back().EndPoint);
    }
  }

  xml::Element *holes = node->addChild(QStringLiteral("Holes"));
  for (const auto &marker : Holes) {
    xml::Element *e = holes->addChild(QStringLiteral("Hole"));
    // The position in the section's hole list, or -1 for a hole that is not part of the section.
    const int index = cross.GetHoleIndex(marker->Hole);
    e->setAttribute(QStringLiteral("Index"), QString::number(index));
    marker->SaveToXML(e);
    // The document keeps only the section's holes: a hole off the section travels with its marker.
    if (index == -1 && marker->Hole)
      marker->Hole->SaveToXML(e->addChild(QStringLiteral("CrossHole")), archive);
  }

  if (CrossStyle == 1 || CrossStyle == 4) {
    xml::Element *broken = node->addChild(QStringLiteral("BrokenLineHoles"));
    broken->setAttribute(QStringLiteral("Count"), QString::number(BrokenLineHoles.size()));
    // Unlike the index above, this one counts the Hole elements just written, in the order of
    // Holes.
    for (const TEntities_CrossLineHole *m : BrokenLineHoles)
      broken->addChild(QStringLiteral("Hole"))
          ->setAttribute(QStringLiteral("Index"), QString::number(GetHoleIndex(m)));
  }
}

int TEntities_CrossLine::LoadFromXML(const TCPTCross_Cross &cross, const xml::Element *node,
                                     const TPelorCompression *archive, TCPTCross_Holes &holes)
{
  // Runs in stages: settings, drawing, line, markers, broken line. A result below zero makes the
  // later stages drop out and is returned to the caller.
  CrossStyle = cross.CrossStyle;
  BrokenLineHoles.clear();
  Holes.clear();
  hCrossLine = 0;
  {
    TEntities_Settings_CrossLine settings;
    settings.LoadFromXML(FindChildElem(node, u"CrossLine_Settings"), holes);
    // Sets Coef, which the stored points need below. Holes is already empty, so no marker is
    // touched.
    Assign(settings);
  }

  // Decides how the rest is loaded: stored entity IDs mean something only in the embedded drawing,
  // and otherwise everything is drawn again.
  bool embedded = false;
  if (FindChildElem(node, u"InternalFile") && archive)
    if (const QByteArray *drawing = archive->GetStream(kDrawingItem))
      embedded = CadFileOpenMem(hDwg, hWin, *drawing) == 1;
  if (!embedded) {
    const bool opened = openMapFile(Settings.MapFile);
    if (!opened)
      CadPurge(hDwg, 0);
    if (OnMessage)
      OnMessage(opened ? QStringLiteral("The plan is drawn again over the map file %1.").arg(Settings.MapFile)
                       : QStringLiteral("The plan is drawn again: its holes and its section line."));
  }
  CreateCommonEntities();

  int result = 0;
  bool lineFromHoles = false;
  const xml::Element *line = FindChildElem(node, u"CrossLine");
  if (!line) {
    result = PlanLoadNoLine;
  } else {
    if (embedded) {
      const int found = CadGetEntityByID(hDwg, GetPropInt(line, u"ID", -1));
      if (found && CadEntityGetType(found) != 13)
        hCrossLine = found;
    }
    // Reached when the drawing was not embedded or the stored ID did not lead to a line; the
    // stored points serve instead.
    if (!hCrossLine) {
      std::vector<TCrossPoint> points;
      if (const xml::Element *list = FindChildElem(line, u"Points"))
        for (const xml::Element *p : list->children(u"Point")) {
          // A missing coordinate becomes NaN and the point is dropped, as is one with an infinite
          // value.
          const double x = GetPropFloat(p, u"X", std::nan("")), y = GetPropFloat(p, u"Y", std::nan(""));
          if (std::isfinite(x) && std::isfinite(y))
            points.push_back({x, y});
        }
      // One point is no line: the section would have no length and no direction.
      if (points.size() < 2) {
        // The broken line of styles 1 and 4 runs through its holes and is drawn from them below.
        if (CrossStyle == 1 || CrossStyle == 4)
          lineFromHoles = true;
        else
          result = PlanLoadNoLine;
      } else {
        const int previous = makeCrossLineStyleCurrent();
        CadClearVertices();
        // Stored points run from start to end, while vertices are entered from end to start as in
        // DrawCrossLine.
        for (auto it = points.rbegin(); it != points.rend(); ++it)
          CadAddVertex(it->X * Coef, it->Y * Coef, 0);
        hCrossLine = CadAddPolyline(hDwg, 0, 0);
        if (previous)
          CadSetCurDimStyle(hDwg, previous);
        if (!Layers.SelectionLines->Find(hDwg))
          Layers.SelectionLines->WriteSettings(hDwg);
        CadEntityPutLayerID(hCrossLine, hDwg, Layers.SelectionLines->ID);
      }
    }
    if (hCrossLine)
      ExtractSegments();
  }

  // The markers in their saved order; a saved position whose hole cannot be had stays empty.
  std::vector<TEntities_CrossLineHole *> saved;
  if (result >= 0) {
    const xml::Element *list = FindChildElem(node, u"Holes");
    if (!list) {
      result = PlanLoadNoHoles;
    } else {
      for (const xml::Element *e : list->children(u"Hole")) {
        const int index = GetPropInt(e, u"Index", CrossNoID);
        // A bad index stops the reading, but the markers made so far are kept and still completed
        // below.
        if (index >= int(cross.Holes.size()) || index < -1) {
          result = PlanLoadBadHoleIndex;
          break;
        }
        TCPTCross_Hole *hole = index >= 0 ? cross.Holes[std::size_t(index)].Hole : nullptr;
        if (index == -1) {
          const xml::Element *stored = FindChildElem(e, u"CrossHole");
          std::unique_ptr<TCPTCross_Hole> made = NewCrossHoleOfType(GetPropStr(stored, u"Type", QString()));
          if (made) {
            made->LoadFromXML(stored, archive);
            // The list takes over the new hole, and the marker keeps only the pointer that Add
            // returns.
            hole = holes.Add(std::move(made));
          }
        }
        if (!hole || !hasCoordinates(*hole)) {
          // The empty entry keeps later positions right. If the second of three holes is missing,
          // broken line index 2 still means the third, although Holes has just two markers.
          saved.push_back(nullptr);
          continue;
        }
        auto marker = std::make_unique<TEntities_CrossLineHole>(this, hole);
        marker->LoadFromXML(e, this);
        saved.push_back(marker.get());
        Holes.push_back(std::move(marker));
      }
      // Must precede Rebuild, since the library gives texts only for markers it knows.
      RegisterInfoHeaders();
      for (const auto &marker : Holes) {
        // In the embedded drawing the marker's entities already exist and are found by their
        // stored IDs; in a redrawn plan they have to be made.
        if (embedded)
          marker->Find();
        else
          marker->Rebuild();
      }
    }
  }

  if (result >= 0 && (CrossStyle == 1 || CrossStyle == 4)) {
    const xml::Element *broken = FindChildElem(node, u"BrokenLineHoles");
    if (!broken) {
      result = PlanLoadNoBrokenLine;
    } else {
      const std::vector<xml::Element *> items = broken->children(u"Hole");
      BrokenLineHoles.reserve(items.size());
      for (const xml::Element *h : items) {
        const int index = GetPropInt(h, u"Index", -1);
        if (index < 0 || index >= int(saved.size())) {
          result = PlanLoadBadBrokenLineIndex;
          break;
        }
        // A hole without a marker is left out and the line runs on through the remaining ones.
        if (saved[std::size_t(index)])
          BrokenLineHoles.push_back(saved[std::size_t(index)]);
      }
    }
    // Put off until now because the line of styles 1 and 4 can be drawn only once its holes are
    // known. Segments is then filled from the new entity.
    if (result >= 0 && lineFromHoles) {
      if (BrokenLineHoles.size() >= 2) {
        setBrokenLineVertices();
        ExtractSegments();
      } else {
        result = PlanLoadNoLine;
      }
    }
  }

  if (!embedded) {
    CadRegen(hDwg);
    CadExecute(hDwg, hWin, CadCmdZoomExtents);
  }
  return result;
}
