/*
 * Draws a geological cross-section into a CAD drawing and keeps it in step with its model.
 * RunCross builds it from a section, while LoadFromXML reattaches to entities the drawing already
 * holds; both run Clear and TakeSettings before they create columns or the grid, because the scale
 * factors and drawing objects come from there. Model positions are multiplied by HCoef and levels
 * by VCoef to get drawing coordinates. The section stores entity handles, with 0 for an entity
 * that is absent, and AddCrossEntities uses them to choose between moving and creating.
 * ErasingEntity clears them when the drawing drops an entity.
 */
#include "EntitiesCross.h"

#include "CadApi.h"
#include "CrossSection.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
// Spans are in model units and neighbouring ranges share their bounds. The search takes the first
// match, so a span of exactly 10 gets step 1, not 2.
constexpr TGridRange kGridRanges[] = {{0, 10, 1},    {10, 20, 2},    {20, 50, 5},
                                      {50, 100, 10}, {100, 500, 20}, {500, 1000, 50}};
// Entity type codes as CadEntityGetType returns them; ErasingEntity picks the handles to search by
// them.
constexpr int kTypeLine = 2, kTypePolyline = 3, kTypeText = 5, kTypeInsert = 6, kTypeHatch = 10,
              kTypeImage = 12, kTypeDimension = 11, kTypeRect = 18, kTypeMText = 19;
constexpr int kDimHorizontal = 1;

// Forgets the handle unless the erase is refused; true when it was one of ours.
bool claim(int &stored, int hEntity, bool safeErase)
{
  // An empty slot holds 0 and so never matches.
  if (!stored || stored != hEntity)
    return false;
  if (!safeErase)
    stored = 0;
  return true;
}
} // namespace

// Grid ranges ---------------------------------------------------------------------------------------

bool gridranges::GetStep(double value, double &step)
{
  // A span above 1000, a negative one or NaN matches no range; step then keeps its old value and
  // the result is false.
  for (const TGridRange &r : kGridRanges)
    if (r.Min <= value && value <= r.Max) {
      step = r.Step;
      return true;
    }
  return false;
}

// Levels run from the step at or below the lower bound to the first one above the upper bound, so
// they enclose the range. For -12.3 to 1.5 the span 13.8 gives step 2, and the levels go from -14
// to 2. When no step fits, levels is left empty.
bool gridranges::CalcGridLevel(double min, double max, std::vector<double> &levels, double &step)
{
  levels.clear();
  const double lo = std::min(min, max), hi = std::max(min, max);
  if (!GetStep(hi - lo, step))
    return false;
  const double first = std::floor(lo / step) * step;
  for (int k = 0;; ++k) {
    // Multiplying by k instead of adding step repeatedly keeps rounding errors from piling up.
    const double level = first + k * step;
    levels.push_back(level);
    // The test is strict, so an upper bound that falls exactly on a level gets one more level
    // above it.
    if (level > hi)
      break;
  }
  return true;
}

// Grid ----------------------------------------------------------------------------------------------

TEntities_Grid::TEntities_Grid(TEntities_Cross &cross) : ParentCross(cross)
{
  // The lines stick out by three layer-column widths on both sides. The width is read once here,
  // so the section's settings must be in place before the grid is made, and later width changes do
  // not move the offsets.
  OffsetLeft = OffsetRight = 3 * cross.Settings.HoleSettings.Layers.Width;
  UpdateGridRanges(false);
}

// Takes the extent from the section again, which replaces limits set through SetMinMax. X is
// stored in drawing units, but Min and Max stay in model units, because the steps and labels are
// worked out in those and Refresh applies VCoef later.
void TEntities_Grid::UpdateGridRanges(bool refresh)
{
  // NaN marks an unknown extent; Calculate then leaves Levels empty and Refresh draws nothing.
  MinX = MaxX = Min = Max = std::nan("");
  if (const TCPTCross_Cross *cross = ParentCross.Cross) {
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    cross->GetMinMaxX(minX, maxX);
    cross->GetMinMaxZ(minZ, maxZ);
    MinX = minX * ParentCross.HCoef;
    MaxX = maxX * ParentCross.HCoef;
    Min = std::min(minZ, maxZ);
    Max = std::max(minZ, maxZ);
  }
  Calculate();
  if (refresh)
    Refresh(false);
}

void TEntities_Grid::Calculate()
{
  Levels.clear();
  if (std::isnan(Min) || std::isnan(Max) || std::isnan(MinX) || std::isnan(MaxX))
    return;
  if (Autocalculate) {
    // Step is passed by reference, so the automatic choice replaces the stored step.
    gridranges::CalcGridLevel(Min, Max, Levels, Step);
    return;
  }
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(Step > 0))
    return;
  // A fixed step starts one level lower than the automatic grid does. With Min -12.3, Max 1.5 and
  // step 5, k is -3 and the levels run from -20 to 5.
  const double k = std::floor(Min / Step);
  for (int i = 0;; ++i) {
    const double level = (k - 1 + i) * Step;
    Levels.push_back(level);
    // The count limit ends the loop when the step is tiny compared with the range.
    if (level > Max || i > 100000)
      break;
  }
}

// Accepts the limits in either order and returns false when nothing changes. The new limits last
// until the next UpdateGridRanges, which the section's Refresh also calls.
bool TEntities_Grid::SetMinMax(double min, double max)
{
  const double lo = std::min(min, max), hi = std::max(min, max);
  if (lo == Min && hi == Max)
    return false;
  Min = lo;
  Max = hi;
  Calculate();
  Refresh(false);
  return true;
}

// With Autocalculate on, Calculate puts the table's step back whenever the span lies within the
// table, so a step set here matters mainly for a fixed grid.
void TEntities_Grid::SetStep(double step)
{
  if (step == Step)
    return;
  Step = step;
  Calculate();
  Refresh(false);
}

void TEntities_Grid::SetOffsetLeft(double offset)
{
  if (offset == OffsetLeft)
    return;
  OffsetLeft = offset;
  Refresh(true);
}

void TEntities_Grid::SetOffsetRight(double offset)
{
  if (offset == OffsetRight)
    return;
  OffsetRight = offset;
  Refresh(true);
}

// Takes away the insert but keeps BlockDefID, so the next Refresh can fill the same block
// definition again.
void TEntities_Grid::Clear()
{
  EraseEntity(hEnt);
}

// Draws the grid as one block insert holding a line and two labels per level. The old insert goes
// first, even when there are no levels, so an unknown extent makes the grid disappear.
void TEntities_Grid::Refresh(bool redraw)
{
  const TEntities_Drawing &d = ParentCross;
  EraseEntity(hEnt);
  // The block is looked up by ID on each call and emptied for reuse; a new one is made if the
  // lookup finds none.
  int block = BlockDefID ? CadGetBlockByID(d.hDwg, BlockDefID) : 0;
  if (block)
    CadBlockClear(block);
  if (Levels.empty())
    return;
  if (!block) {
    block = CadAddBlock(d.hDwg, QStringLiteral("CrossSectionGrid"), MinX, Levels.front() * d.VCoef, 0);
    BlockDefID = block ? CadBlockGetID(block) : 0;
  }
  if (!block)
    return;
  const int layer = d.Layers[clGrid].ID;
  const double height = ParentCross.Settings.CrossSettings.GridFontHeight;
  for (double level : Levels) {
    // The line's height is scaled while the label below shows the unscaled level: with VCoef 1000,
    // level -14 is drawn at -14000 and labelled "-14.00".
    const double y = level * d.VCoef;
    CadClearVertices();
    CadAddVertex(MinX - OffsetLeft, y, 0);
    CadAddVertex(MaxX + OffsetRight, y, 0);
    const int line = CadAddPolyline(d.hDwg, 0, 0);
    const QString text = QString::asprintf("%.2f", level);
    const int left = CadAddText2(d.hDwg, text, MinX - OffsetLeft, y, 0, 5, height, 1, 0, 0);
    const int right = CadAddText2(d.hDwg, text, MaxX + OffsetRight, y, 0, 3, height, 1, 0, 0);
    for (int e : {line, left, right}) {
      // The line is skipped because a text style applies to the two labels alone.
      if (e != line)
        CadTextPutStyleID(e, d.TextStyles[ctGrid].ID);
      CadEntityPutColor(e, ColorIndex);
      CadEntityPutLayerID(e, d.hDwg, layer);
      CadBlockAddEntity(block, e);
    }
  }
  hEnt = CadAddInsBlock(d.hDwg, BlockDefID, MinX, Levels.front() * d.VCoef, 0, 1, 0);
  CadEntityPutLayerID(hEnt, d.hDwg, layer);
  if (redraw)
    CadUpdate(d.hDwg);
}

// Section -------------------------------------------------------------------------------------------

TEntities_Cross::TEntities_Cross(int drawing)
{
  hDwg = drawing;
  VUnitID = dmGlobals ? dmGlobals->unitsDistance.MainUnitID() : 1;
  Settings.HoleSettings.Layers.HookPoint = CrossHookDefaults.Layers;
  Settings.HoleSettings.Samples.HookPoint = CrossHookDefaults.Samples;
}

TEntities_Cross::~TEntities_Cross() = default;

// Forgets the handles of projection lines and dimensions without erasing those entities from the
// drawing; the grid's insert, in contrast, is erased. Cross, Settings and the scale factors stay
// as they were.
void TEntities_Cross::Clear()
{
  Holes.clear();
  hProjectionLines.clear();
  hHoleDimensions.clear();
  hGlobalDimension = hGlobalHolesDimension = 0;
  Layers = {};
  TextStyles = {};
  DimensionStyles = {};
  if (Grid)
    Grid->Clear();
}

// Copies settings into the section and derives the scale factors. HVRatio is vertical over
// horizontal, so VCoef 1000 with ratio 4 gives HCoef 250; a ratio of zero or less makes both
// scales equal.
void TEntities_Cross::TakeSettings(const TEntities_Settings &s)
{
  VUnitID = s.Settings.VUnitID;
  VCoef = s.VerticalCoefficient();
  HCoef = s.Settings.HVRatio > 0 ? VCoef / s.Settings.HVRatio : VCoef;
  Settings.Assign(s.Settings);
  for (int i = 0; i < CrossLayerCount; ++i)
    Layers[i].Assign(s.Layers[i]);
  for (int i = 0; i < CrossTextStyleCount; ++i)
    TextStyles[i].Assign(s.TextStyles[i]);
  for (int i = 0; i < CrossDimStyleCount; ++i)
    DimensionStyles[i].Assign(s.DimensionStyles[i]);
}

void TEntities_Cross::Assign(const TEntities_Settings &settings)
{
  TakeSettings(settings);
}

// The reverse of TakeSettings, used for saving: the ratio is worked back from the two factors,
// with 1 when HCoef is 0. Without a section the current CrossStyle is kept. Object IDs are copied
// too, so that a saved document can name the drawing's own layers and styles.
void TEntities_Settings::Assign(const TEntities_Cross &cross)
{
  Settings.Assign(cross.Settings);
  Settings.CrossStyle = cross.Cross ? cross.Cross->CrossStyle : Settings.CrossStyle;
  Settings.VUnitID = cross.VUnitID;
  Settings.HVRatio = cross.HCoef != 0 ? cross.VCoef / cross.HCoef : 1;
  for (int i = 0; i < CrossLayerCount; ++i) {
    Layers[i].Assign(cross.Layers[i]);
    Layers[i].ID = cross.Layers[i].ID;
  }
  for (int i = 0; i < CrossTextStyleCount; ++i) {
    TextStyles[i].Assign(cross.TextStyles[i]);
    TextStyles[i].ID = cross.TextStyles[i].ID;
  }
  for (int i = 0; i < CrossDimStyleCount; ++i) {
    DimensionStyles[i].Assign(cross.DimensionStyles[i]);
    DimensionStyles[i].ID = cross.DimensionStyles[i].ID;
  }
}

void TEntities_Cross::CreateCommonEntities()
{
  for (TCADObject_Layer &layer : Layers)
    layer.CreateHandle(hDwg);
  CadSortLayers(hDwg);
  for (int i = 0; i < CrossTextStyleCount; ++i)
    if (i != ctWaters)
      TextStyles[i].CreateHandle(hDwg);
  for (TCADObject_DimensionStyle &style : DimensionStyles)
    style.CreateHandle(hDwg);
}

// Looks up the section's layers and styles in the drawing without making new ones. The three
// skipped layers are not searched for here.
void TEntities_Cross::CheckHandles()
{
  for (int i = 0; i < CrossLayerCount; ++i)
    if (i != clWaters && i != clUserLayers && i != clSectionBorders)
      Layers[i].Find(hDwg);
  for (TCADObject_TextStyle &style : TextStyles)
    style.Find(hDwg);
  for (TCADObject_DimensionStyle &style : DimensionStyles)
    style.Find(hDwg);
}

// Writes back the layers and styles that the drawing no longer has; those that are found stay
// untouched. The grid layer is skipped as well, unlike in CheckHandles.
void TEntities_Cross::RecreateEntities()
{
  for (int i = 0; i < CrossLayerCount; ++i)
    if (i != clWaters && i != clUserLayers && i != clGrid && i != clSectionBorders && !Layers[i].Find(hDwg))
      Layers[i].WriteSettings(hDwg);
  for (int i = 0; i < CrossTextStyleCount; ++i)
    if (i != ctWaters && !TextStyles[i].Find(hDwg))
      TextStyles[i].WriteSettings(hDwg);
  for (TCADObject_DimensionStyle &style : DimensionStyles)
    if (!style.Find(hDwg))
      style.WriteSettings(hDwg);
}

// Builds the section anew: settings, then layers and styles, then columns, grid and dimensions,
// since the later entities refer to the layer and style IDs. A settings object passed in is also
// written to: it receives the style, the unit and the ratio.
void TEntities_Cross::RunCross(TCPTCross_Cross *cross, std::int32_t vUnitID, double hCoef,
                               TEntities_Settings *settings)
{
  Clear();
  Cross = cross;
  std::unique_ptr<TEntities_Settings> own;
  if (!settings)
    own = std::make_unique<TEntities_Settings>();
  TEntities_Settings &s = settings ? *settings : *own;
  s.Settings.CrossStyle = cross ? cross->CrossStyle : 0;
  s.Settings.VUnitID = vUnitID;
  const double coefficient = s.VerticalCoefficient();
  // TakeSettings divides by this ratio again, which brings back hCoef: coefficient 1000 and hCoef
  // 250 give ratio 4, and 1000 / 4 is 250. An hCoef of zero or less ends up as equal scales.
  s.Settings.HVRatio = hCoef > 0 ? coefficient / hCoef : 1;
  if (!settings)
    s.CalcDefaults(cross ? cross->MinimalHoleRange() : 0, true);
  TakeSettings(s);
  // Without settings from the caller, s refers to this object and must not be used below.
  own.reset();

  CreateCommonEntities();
  if (cross && !cross->Holes.empty()) {
    if (cross->CrossStyle == 3)
      DrawProjectionLines(true, clSectionBorders);
    for (const TCrossHoleEntry &entry : cross->Holes) {
      // Position, chosen curves and fill options are set before SetHole hands over the hole, so
      // the column has them when it takes it.
      auto column = std::make_unique<TEntities_Hole>(*this, Settings);
      column->Position = entry.Position;
      if (entry.SelectedParameters)
        column->SelectedParameters = *entry.SelectedParameters;
      column->Layers.SetFillMode(m_fillMode);
      column->Layers.SetUseColorForHatch(m_useColors);
      column->Layers.SetFillBackGround(m_fillBackGround);
      column->Layers.SetHatchScale(m_hatchScale);
      column->SetHole(entry.Hole);
      Holes.push_back(std::move(column));
    }
  }
  // A grid from an earlier run is kept with its offsets and block and gets just a new extent; the
  // constructor of a new grid calculates that itself.
  if (Grid)
    Grid->UpdateGridRanges(false);
  else
    Grid = std::make_unique<TEntities_Grid>(*this);
  AddCrossEntities(CrossEntitiesAll);
}

// Moves the lines that exist and, with create set, draws the absent ones on newLineLayer. Cross
// must not be null; the callers check it.
void TEntities_Cross::DrawProjectionLines(bool create, TCrossLayerSlot newLineLayer)
{
  double minZ = 0, maxZ = 0;
  Cross->GetMinMaxZ(minZ, maxZ);
  // Line i belongs to point i. New slots start at 0, meaning not drawn yet, while existing handles
  // keep their place.
  hProjectionLines.resize(Cross->ProjectLinePoints.size(), 0);
  for (std::size_t i = 0; i < Cross->ProjectLinePoints.size(); ++i) {
    const double x = Cross->ProjectLinePoints[i] * HCoef;
    int &line = hProjectionLines[i];
    if (line) {
      CadLinePutPoint1(line, x, minZ * VCoef, 0);
      CadLinePutPoint2(line, x, maxZ * VCoef, 0);
    } else if (create && !std::isnan(minZ)) {
      line = CadAddLine(hDwg, x, minZ * VCoef, 0, x, maxZ * VCoef, 0);
      CadEntityPutColor(line, CadSeekColor(0x0000FF00));
      CadEntityPutLayerID(line, hDwg, Layers[newLineLayer].ID);
    }
  }
}

// Creates or moves the dimensions and the grid named in set. With updateOnly, hole dimensions and
// the section dimension are moved if present but not added. A section without a known depth range
// is left alone.
void TEntities_Cross::AddCrossEntities(TCrossEntities set, bool updateOnly)
{
  if (!set || !Cross)
    return;
  double minZ = 0, maxZ = 0;
  Cross->GetMinMaxZ(minZ, maxZ);
  if (std::isnan(minZ))
    return;
  const int n = int(Cross->Holes.size());
  // The point a dimension measures from: the hole's own lowest level, or the section's lowest
  // level when the hole, its Z or its minimum is unknown.
  const auto measure = [&](int i) {
    const TCrossHoleEntry &e = Cross->Holes[std::size_t(i)];
    double y = minZ * VCoef;
    if (e.Hole && !std::isnan(e.Hole->Z)) {
      const double low = e.Hole->Minimum_Z();
      if (!std::isnan(low))
        y = low * VCoef;
    }
    return std::pair<double, double>(e.Position * HCoef, y);
  };
  // A style 3 section is measured from x = 0 to its last projection point.
  const std::pair<double, double> start(0, minZ * VCoef);
  const double endX = Cross->ProjectLinePoints.empty() ? 0 : Cross->ProjectLinePoints.back() * HCoef;
  const std::pair<double, double> end(endX, minZ * VCoef);
  const int style = Cross->CrossStyle;
  // Moves the dimension behind handle, or makes it when the handle is 0 and create is set. Points
  // 0 and 1 are measured; point 2 sets the height of the dimension line, and its x is 0. The style
  // is applied again in both cases.
  const auto dimension = [&](int &handle, std::pair<double, double> a, std::pair<double, double> b,
                             double lineY, bool create) {
    if (!handle && !create)
      return;
    if (!handle) {
      CadAddDimPoint(0, a.first, a.second, 0);
      CadAddDimPoint(1, b.first, b.second, 0);
      CadAddDimPoint(2, 0, lineY, 0);
      handle = CadAddDim(hDwg, kDimHorizontal);
      CadEntityPutLayerID(handle, hDwg, Layers[clHolesDimensions].ID);
    } else {
      CadDimPutPoint(handle, 0, a.first, a.second, 0);
      CadDimPutPoint(handle, 1, b.first, b.second, 0);
      CadDimPutPoint(handle, 2, 0, lineY, 0);
    }
    CadDimPutStyleID(handle, DimensionStyles[cdHoles].ID);
  };
  const TEntities_CrossSettings &cs = Settings.CrossSettings;

  if (set & CrossEntity(ceHolesDimensions)) {
    // Styles 1 and 4 measure between neighbouring holes, style 3 also from the start to the first
    // hole and from the last hole to the end. Three holes therefore give two spans or four.
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> spans;
    if (style == 1 || style == 4) {
      for (int i = 0; i + 1 < n; ++i)
        spans.push_back({measure(i), measure(i + 1)});
    } else if (style == 3) {
      if (n == 0) {
        spans.push_back({start, end});
      } else {
        spans.push_back({start, measure(0)});
        for (int i = 0; i + 1 < n; ++i)
          spans.push_back({measure(i), measure(i + 1)});
        spans.push_back({measure(n - 1), end});
      }
    }
    if (style == 1 || style == 3 || style == 4) {
      // An update keeps the number of handles, and the loop stops at the shorter list, so spans
      // without a slot are not drawn.
      if (!updateOnly)
        hHoleDimensions.resize(spans.size(), 0);
      // Offsets are in drawing units and are not scaled: with minZ -20, VCoef 1000 and offset 500
      // the line lies at -20500.
      const double lineY = minZ * VCoef - cs.HolesDimensionsOffset;
      for (std::size_t i = 0; i < spans.size() && i < hHoleDimensions.size(); ++i)
        dimension(hHoleDimensions[i], spans[i].first, spans[i].second, lineY, !updateOnly);
    }
  }
  // This dimension is made when missing even with updateOnly set. A caller that wants no new one
  // must leave its bit out, as ExistingDimensions does.
  if ((set & CrossEntity(ceAllHolesDimension)) && n > 1)
    dimension(hGlobalHolesDimension, measure(0), measure(n - 1), minZ * VCoef - cs.AllHolesDimensionsOffset,
              true);
  if (set & CrossEntity(ceCrossDimension)) {
    const double lineY = minZ * VCoef - cs.CrossDimensionsOffset;
    if ((style == 1 || style == 4) && n >= 2)
      dimension(hGlobalDimension, measure(0), measure(n - 1), lineY, !updateOnly);
    else if (style == 3)
      dimension(hGlobalDimension, start, end, lineY, !updateOnly);
  }
  if ((set & CrossEntity(ceCrossGrid)) && Grid)
    Grid->Refresh(updateOnly);
  CadUpdate(hDwg);
}

void TEntities_Cross::AddLayersEntities(TItemEntities set)
{
  for (auto &h : Holes)
    h->Layers.AddEntities(set);
  if (set)
    CadUpdate(hDwg);
}
void TEntities_Cross::RemoveLayerEntities(TItemEntities set)
{
  for (auto &h : Holes)
    h->Layers.RemoveEntities(set);
  if (set)
    CadUpdate(hDwg);
}
void TEntities_Cross::AddSamplesEntities(TItemEntities set)
{
  for (auto &h : Holes)
    h->Samples.AddEntities(set);
  if (set)
    CadUpdate(hDwg);
}
void TEntities_Cross::RemoveSamplesEntities(TItemEntities set)
{
  for (auto &h : Holes)
    h->Samples.RemoveEntities(set);
  if (set)
    CadUpdate(hDwg);
}

// Moves what is already drawn after the model has changed, without adding projection lines or
// dimensions. The grid is only recalculated here, because AddCrossEntities redraws it through the
// ceCrossGrid bit.
void TEntities_Cross::Refresh()
{
  if (Cross && Cross->CrossStyle == 3)
    DrawProjectionLines(false, clSectionBorders);
  for (auto &h : Holes) {
    h->RefreshHole();
    h->Layers.Refresh();
    h->Samples.Refresh();
    h->RefreshData();
  }
  const TCrossEntities set = CrossEntity(ceCrossGrid) | ExistingDimensions();
  if (Grid)
    Grid->UpdateGridRanges(false);
  AddCrossEntities(set, true);
  CadUpdate(hDwg);
}

void TEntities_Cross::Rebuild()
{
  // Lines drawn anew here go on the section-dimension layer, as the section's dimensions do.
  if (Cross && Cross->CrossStyle == 3)
    DrawProjectionLines(true, clHolesDimensions);
  for (auto &h : Holes)
    h->Rebuild();
  // Hole dimensions are requested if at least one still has a handle, and then the erased ones
  // among them come back too. The two overall dimensions are requested regardless;
  // AddCrossEntities leaves out those that the style or the number of holes rules out.
  TCrossEntities set = 0;
  for (int handle : hHoleDimensions)
    if (handle)
      set |= CrossEntity(ceHolesDimensions);
  set |= CrossEntity(ceCrossDimension) | CrossEntity(ceAllHolesDimension);
  AddCrossEntities(set, false);
  CadUpdate(hDwg);
}

int TEntities_Cross::Reload()
{
  // Reading a hole again replaces its curves, so every column and entry choosing some of them keeps
  // their IDs first and finds them again afterwards. A hole standing in the section more than once
  // is read once.
  std::vector<std::vector<std::int32_t>> columnCurves, entryCurves;
  for (const auto &column : Holes)
    columnCurves.push_back(CurveIDs(column->SelectedParameters));
  // An entry without its own choice still adds an empty list, so entryCurves[i] stays matched to
  // entry i.
  if (Cross)
    for (const TCrossHoleEntry &entry : Cross->Holes)
      entryCurves.push_back(entry.SelectedParameters ? CurveIDs(*entry.SelectedParameters)
                                                     : std::vector<std::int32_t>{});
  // The selections are emptied before any hole is read, so they do not refer to curves that the
  // reading replaces.
  for (auto &column : Holes)
    column->SelectedParameters.clear();
  if (Cross)
    for (TCrossHoleEntry &entry : Cross->Holes)
      if (entry.SelectedParameters)
        entry.SelectedParameters->clear();

  int result = 0;
  std::vector<TCPTCross_Hole *> done;
  for (const auto &column : Holes) {
    TCPTCross_Hole *hole = column->Hole();
    if (!hole || std::find(done.begin(), done.end(), hole) != done.end())
      continue;
    done.push_back(hole);
    const int code = hole->Reload();
    // The first failure is what the caller gets, but the remaining holes are still read.
    if (code != 0 && result == 0)
      result = code;
  }

  for (std::size_t i = 0; i < Holes.size(); ++i) {
    TEntities_Hole &column = *Holes[i];
    if (TCPTCross_Hole *hole = column.Hole(); hole && hole->Parameters)
      hole->Parameters->SetSelected(column.SelectedParameters, columnCurves[i]);
    // The column is given the same hole again, after its curves are selected, to take over the
    // newly read data.
    column.SetHole(column.Hole());
  }
  if (Cross)
    for (std::size_t i = 0; i < Cross->Holes.size(); ++i) {
      TCrossHoleEntry &entry = Cross->Holes[i];
      if (entry.SelectedParameters && entry.Hole && entry.Hole->Parameters)
        entry.Hole->Parameters->SetSelected(*entry.SelectedParameters, entryCurves[i]);
    }
  Rebuild();
  return result;
}

void TEntities_Cross::SetLayerFillingMode(TLayerFillMode mode)
{
  if (mode == m_fillMode)
    return;
  // Stored in the section as well, because RunCross passes it to the columns it creates.
  m_fillMode = mode;
  for (auto &h : Holes)
    h->Layers.SetFillMode(mode);
  CadUpdate(hDwg);
}
void TEntities_Cross::SetUseColors(bool use)
{
  if (use == m_useColors)
    return;
  m_useColors = use;
  for (auto &h : Holes)
    h->Layers.SetUseColorForHatch(use);
  CadUpdate(hDwg);
}
void TEntities_Cross::SetFillHoleBackGround(bool fill)
{
  if (fill == m_fillBackGround)
    return;
  m_fillBackGround = fill;
  for (auto &h : Holes)
    h->Layers.SetFillBackGround(fill);
  CadUpdate(hDwg);
}
void TEntities_Cross::SetHatchScale(double scale)
{
  if (scale == m_hatchScale)
    return;
  m_hatchScale = scale;
  for (auto &h : Holes)
    h->Layers.SetHatchScale(scale);
  CadUpdate(hDwg);
}
void TEntities_Cross::SetLayersHook(THookPoint hook)
{
  Settings.HoleSettings.Layers.HookPoint = hook;
  // The choice also becomes the default for sections created later.
  CrossHookDefaults.Layers = hook;
  for (auto &h : Holes)
    h->SetLayersHook(hook);
  CadUpdate(hDwg);
}
void TEntities_Cross::SetSamplesHook(THookPoint hook)
{
  Settings.HoleSettings.Samples.HookPoint = hook;
  CrossHookDefaults.Samples = hook;
  for (auto &h : Holes)
    h->SetSamplesHook(hook);
  CadUpdate(hDwg);
}
void TEntities_Cross::SetDataHook(THookPoint hook)
{
  Settings.HoleSettings.Data.HookPoint = hook;
  CrossHookDefaults.Data = hook;
  for (auto &h : Holes)
    h->SetDataHook(hook); // a column takes only left and right
  CadUpdate(hDwg);
}

// The index is a code for a field: 4 and 41 for the hole's name, 10 to 12 for layers, 20 to 22 for
// samples and 30 for the data width. An unknown code changes nothing. The value goes into the
// shared settings and to the existing columns, so columns added later agree with them.
void TEntities_Cross::SetHoleValue(int index, double value)
{
  TEntities_HoleSettings &h = Settings.HoleSettings;
  double *field = nullptr;
  switch (index) {
  case 4:
    field = &h.Hole.NameOffset;
    break;
  case 41:
    field = &h.Hole.NameHeight;
    break;
  case 10:
    field = &h.Layers.Width;
    break;
  case 11:
    field = &h.Layers.NameOffset;
    break;
  case 12:
    field = &h.Layers.DimOffset;
    break;
  case 20:
    field = &h.Samples.Width;
    break;
  case 21:
    field = &h.Samples.NameOffset;
    break;
  case 22:
    field = &h.Samples.DimOffset;
    break;
  case 30:
    field = &h.Data.Width;
    break;
  default:
    return;
  }
  *field = value;
  for (auto &hole : Holes)
    hole->SetValue(index, value);
  CadUpdate(hDwg);
}

void TEntities_Cross::SetHoleSettings(const TEntities_HoleSettings &settings)
{
  Settings.HoleSettings = settings;
  for (auto &hole : Holes)
    hole->SetSettings(settings);
  CadUpdate(hDwg);
}

// Gives the set an update may touch. Hole dimensions count as soon as the list has slots, even if
// the handles are 0; an update skips those slots.
TCrossEntities TEntities_Cross::ExistingDimensions() const
{
  TCrossEntities set = 0;
  if (hGlobalDimension)
    set |= CrossEntity(ceCrossDimension);
  if (hGlobalHolesDimension)
    set |= CrossEntity(ceAllHolesDimension);
  if (!hHoleDimensions.empty())
    set |= CrossEntity(ceHolesDimensions);
  return set;
}

// Moves the existing dimensions to the new offsets. The grid is not part of this set, so a new
// font height needs its own grid refresh, as in SetGridFontHeight.
void TEntities_Cross::SetCrossSettings(const TEntities_CrossSettings &settings)
{
  Settings.CrossSettings = settings;
  AddCrossEntities(ExistingDimensions(), true);
  CadUpdate(hDwg);
}

void TEntities_Cross::SetHolesDimensionsOffset(double offset)
{
  Settings.CrossSettings.HolesDimensionsOffset = offset;
  AddCrossEntities(CrossEntity(ceHolesDimensions), true);
  CadUpdate(hDwg);
}

void TEntities_Cross::SetAllHolesDimensionsOffset(double offset)
{
  Settings.CrossSettings.AllHolesDimensionsOffset = offset;
  AddCrossEntities(CrossEntity(ceAllHolesDimension), true);
  CadUpdate(hDwg);
}

void TEntities_Cross::SetCrossDimensionsOffset(double offset)
{
  Settings.CrossSettings.CrossDimensionsOffset = offset;
  AddCrossEntities(CrossEntity(ceCrossDimension), true);
  CadUpdate(hDwg);
}

void TEntities_Cross::SetGridFontHeight(double height)
{
  if (height == Settings.CrossSettings.GridFontHeight)
    return;
  TEntities_CrossSettings settings = Settings.CrossSettings;
  settings.GridFontHeight = height;
  // The height must be stored before the grid is refreshed, since the grid reads it from Settings.
  SetCrossSettings(settings);
  if (Grid)
    Grid->Refresh(false);
  // The curve labels are half the grid font height.
  for (auto &h : Holes)
    h->RefreshData();
  CadUpdate(hDwg);
}

TEntities_TopBottomObject *TEntities_Cross::GetHoleElement(int hEntity) const
{
  for (const auto &h : Holes)
    if (TEntities_TopBottomObject *item = h->GetItem(hEntity))
      return item;
  return nullptr;
}

// Tells whether the entity belongs to the section and, unless safeErase is set, forgets its handle
// so that later updates do not use it. The entity type decides which handles are compared; lines,
// polylines, texts and inserts are settled without searching the column items.
bool TEntities_Cross::ErasingEntity(int hEntity, bool safeErase)
{
  if (!hEntity)
    return false;
  const int type = CadEntityGetType(hEntity);
  switch (type) {
  case kTypeLine:
    for (int &line : hProjectionLines)
      if (claim(line, hEntity, safeErase))
        return true;
    return false;
  case kTypePolyline:
    for (auto &h : Holes)
      if (claim(h->hLine, hEntity, safeErase))
        return true;
    return false;
  case kTypeText:
    for (auto &h : Holes)
      if (claim(h->hName, hEntity, safeErase))
        return true;
    return false;
  case kTypeInsert:
    for (auto &h : Holes)
      if (claim(h->hData, hEntity, safeErase))
        return true;
    return false;
  case kTypeDimension:
    // Horizontal dimensions are matched against the section's own and go no further; other
    // dimensions may belong to a layer or sample and are looked up in the columns below.
    if (CadDimGetType(hEntity) == kDimHorizontal) {
      if (claim(hGlobalDimension, hEntity, safeErase) || claim(hGlobalHolesDimension, hEntity, safeErase))
        return true;
      for (int &d : hHoleDimensions)
        if (claim(d, hEntity, safeErase))
          return true;
      return false;
    }
    break;
  case kTypeHatch:
  case kTypeImage:
  case kTypeRect:
  case kTypeMText:
    break;
  default:
    return false;
  }
  for (auto &h : Holes) {
    int kind = 0;
    TEntities_TopBottomObject *item = h->GetItemExt(hEntity, kind);
    if (!item)
      continue;
    if (!safeErase) {
      // The item is known but not which of its handles matched, so each is compared.
      for (int *handle : {&item->hItem, &item->hItemImage, &item->hName, &item->hTop, &item->hBottom,
                          &item->hCenter, &item->hSize})
        if (*handle == hEntity)
          *handle = 0;
    }
    return true;
  }
  return false;
}

// Saves settings, entity IDs and columns in the form LoadFromXML reads. Entities are stored by
// their drawing ID, not by handle.
void TEntities_Cross::SaveToXML(xml::Element *node)
{
  CheckHandles();
  TEntities_Settings settings;
  settings.Assign(*this);
  settings.SaveToXML(node->addChild(QStringLiteral("Cross_Settings")), false);

  xml::Element *entities = node->addChild(QStringLiteral("Entities"));
  if (Cross && Cross->CrossStyle == 3) {
    xml::Element *points = entities->addChild(QStringLiteral("ProjectLinePoints"));
    for (std::size_t i = 0; i < Cross->ProjectLinePoints.size(); ++i) {
      xml::Element *point = points->addChild(QStringLiteral("Point"));
      // A point whose line is missing is still written, without an ID, so positions and handles
      // keep the same order when read.
      const int line = i < hProjectionLines.size() ? hProjectionLines[i] : 0;
      if (line)
        point->setAttribute(QStringLiteral("ID"), QString::number(CadEntityGetID(line)));
      point->setAttribute(QStringLiteral("Position"), numtext::formatFloat(Cross->ProjectLinePoints[i]));
    }
  }
  if (!hHoleDimensions.empty()) {
    xml::Element *dims = entities->addChild(QStringLiteral("HoleDimensions"));
    dims->setAttribute(QStringLiteral("Count"), QString::number(hHoleDimensions.size()));
    for (int handle : hHoleDimensions) {
      // An erased dimension leaves an empty element, which keeps the later ones in their slots:
      // the slot number decides which span a dimension measures.
      xml::Element *dim = dims->addChild(QStringLiteral("HoleDimension"));
      if (handle)
        dim->addChild(QStringLiteral("DimEntity"))->setText(QString::number(CadEntityGetID(handle)));
    }
  }
  if (hGlobalDimension)
    entities->addChild(QStringLiteral("GlobalDimension"))
        ->setText(QString::number(CadEntityGetID(hGlobalDimension)));
  if (hGlobalHolesDimension)
    entities->addChild(QStringLiteral("GlobalHolesDimension"))
        ->setText(QString::number(CadEntityGetID(hGlobalHolesDimension)));

  xml::Element *holes = node->addChild(QStringLiteral("Holes"));
  holes->setAttribute(QStringLiteral("Count"), QString::number(Holes.size()));
  for (const auto &h : Holes)
    h->SaveToXML(holes->addChild(QStringLiteral("Hole")));
}

// Restores the section from a document and links it to entities in the drawing by ID. Clear must
// come first, because it resets the layers and styles that TakeSettings fills.
void TEntities_Cross::LoadFromXML(TCPTCross_Cross *cross, const xml::Element *node)
{
  Clear();
  // LoadedHandles serves a single load and is emptied again at the end.
  LoadedHandles.clear();
  Cross = cross;
  TEntities_Settings settings;
  settings.LoadFromXML(FindChildElem(node, u"Cross_Settings"), cross ? cross->MinimalHoleRange() : 0);
  TakeSettings(settings);
  // The drawing's own objects, found again by the IDs the document kept.
  for (int i = 0; i < CrossLayerCount; ++i)
    Layers[i].ID = settings.Layers[i].ID;
  for (int i = 0; i < CrossTextStyleCount; ++i)
    TextStyles[i].ID = settings.TextStyles[i].ID;
  for (int i = 0; i < CrossDimStyleCount; ++i)
    DimensionStyles[i].ID = settings.DimensionStyles[i].ID;
  // The lookup comes after the IDs are copied, since they identify the objects to find.
  CheckHandles();

  const xml::Element *entities = FindChildElem(node, u"Entities");
  if (const xml::Element *points = FindChildElem(entities, u"ProjectLinePoints")) {
    std::vector<double> positions;
    for (const xml::Element *point : points->children(u"Point")) {
      // Position and handle are added together, so they share an index even when the point has no
      // line.
      positions.push_back(GetPropFloat(point, u"Position", std::nan("")));
      hProjectionLines.push_back(LoadedEntity(*this, GetPropInt(point, u"ID", 0), {kTypeLine}));
    }
    if (cross)
      cross->ProjectLinePoints = positions;
  }
  if (const xml::Element *dims = FindChildElem(entities, u"HoleDimensions"))
    for (const xml::Element *dim : dims->children(u"HoleDimension"))
      hHoleDimensions.push_back(LoadedEntity(*this, GetChildInt(dim, u"DimEntity", 0), {kTypeDimension}));
  hGlobalDimension = LoadedEntity(*this, GetChildInt(entities, u"GlobalDimension", 0), {kTypeDimension});
  hGlobalHolesDimension =
      LoadedEntity(*this, GetChildInt(entities, u"GlobalHolesDimension", 0), {kTypeDimension});

  if (const xml::Element *holes = FindChildElem(node, u"Holes"); holes && cross) {
    const std::size_t count = cross->Holes.size();
    for (const xml::Element *e : holes->children(u"Hole")) {
      // Only as many columns as the model has holes, whatever the document claims.
      if (Holes.size() >= count)
        break;
      // Columns and holes are matched by order: the number of columns loaded so far is the index
      // of the next entry. Ten elements for a model with three holes give three columns.
      const TCrossHoleEntry &entry = cross->Holes[Holes.size()];
      auto column = std::make_unique<TEntities_Hole>(*this, Settings);
      column->Position = entry.Position;
      if (entry.SelectedParameters)
        column->SelectedParameters = *entry.SelectedParameters;
      column->LoadFromXML(entry.Hole, e);
      Holes.push_back(std::move(column));
    }
  }
  LoadedHandles.clear();
  // The levels are calculated but the grid is not drawn here; that takes a later Refresh.
  if (Grid)
    Grid->UpdateGridRanges(false);
  else
    Grid = std::make_unique<TEntities_Grid>(*this);
}
