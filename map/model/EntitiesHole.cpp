/*
 * Turns one model hole into CAD entities, scaled by HCoef across and VCoef up, and keeps their
 * handles so that later changes can move or redraw them. SetHole erases the entities of the
 * previous hole, binds the new one and draws it, while LoadFromXML takes up entities already in
 * the drawing. Layout derives the horizontal positions from Settings and has to run before curves
 * or water symbols are placed, as both stand on the data position it stores. The setters refresh
 * what depends on the changed value. The curves share one block, tracked by its ID apart from its
 * insert, so a redraw can refill the same block.
 */
#include "EntitiesHole.h"

#include "CadApi.h"
#include "CrossData.h"
#include "CrossHole.h"
#include "NumberText.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
// Zero means no colour of its own and gives 7; DrawCurves also passes 0 for a curve without
// DataInfo.
int colorOf(std::uint32_t rgb)
{
  return rgb == 0 ? 7 : CadSeekColor(rgb);
}

// A block emptied for new contents, or a new one of that name.
int freshBlock(int hDwg, const QString &name)
{
  // Looking up by name first lets a redrawn water symbol refill its old block instead of adding a
  // second one of the same name.
  int block = CadGetBlockByName(hDwg, name);
  if (block)
    CadBlockClear(block);
  else
    block = CadAddBlock(hDwg, name, 0, 0, 0);
  return block;
}

void putOnLayer(const TEntities_Drawing &d, int entity, TCrossLayerSlot slot)
{
  CadEntityPutLayerID(entity, d.hDwg, d.Layers[slot].ID);
}
} // namespace

// Water levels --------------------------------------------------------------------------------------

TEntities_WaterLevel::TEntities_WaterLevel(TEntities_Hole &hole, int id, const TCrossWaterLevel *level)
    : ID(id), WaterLevel(level), m_hole(hole)
{
}

// Only the inserts and the joining line go. The block definitions stay, and DrawSymbol finds them
// again by name.
void TEntities_WaterLevel::Erase()
{
  EraseEntity(Stabilized.hInsert);
  EraseEntity(Drilled.hInsert);
  EraseEntity(JoinLine);
}

void TEntities_WaterLevel::Draw()
{
  // Erasing first makes Draw repeatable, and it also clears old symbols when the level or the hole
  // is gone or a reading has become NaN.
  Erase();
  if (!WaterLevel || !m_hole.Hole())
    return;
  const double stabilized = WaterLevel->Stabilized(), initial = WaterLevel->Initial();
  if (!std::isnan(stabilized))
    DrawSymbol(Stabilized, stabilized, true);
  if (!std::isnan(initial))
    DrawSymbol(Drilled, initial, false);
  // The joining line needs both symbols, so a level with a single reading, or one whose block
  // could not be made, gets none.
  if (Stabilized.hInsert && Drilled.hInsert) {
    const TEntities_Drawing &d = m_hole.Drawing;
    const double p = m_hole.Layers.Width() / 2;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;
    CadInsGetPoint(Stabilized.hInsert, &x1, &y1, &z);
    CadInsGetPoint(Drilled.hInsert, &x2, &y2, &z);
    CadClearVertices();
    // The line runs from the left end of the stabilized symbol's level line to the right end of
    // the drilled one's. With a layer width of 10, p is 5, and inserts at x 20 give a line from 15
    // to 33.5.
    CadAddVertex(x1 - p, y1, 0);
    CadAddVertex(x2 + 2.7 * p, y2, 0);
    JoinLine = CadAddPolyline(d.hDwg, 0, 1);
    CadEntityPutColor(JoinLine, WaterLevel->Level != 0 ? 6 : 5);
    putOnLayer(d, JoinLine, clWaters);
  }
}

void TEntities_WaterLevel::DrawSymbol(Symbol &symbol, double value, bool stabilized)
{
  const TEntities_Drawing &d = m_hole.Drawing;
  const TCPTCross_Hole &hole = *m_hole.Hole();
  const double p = m_hole.Layers.Width() / 2;
  if (d.Layers[clWaters].Handle)
    CadSetCurLayer(d.hDwg, d.Layers[clWaters].Handle);
  // The name is built from the hole, the kind of reading and the index of the level in the hole,
  // so the two symbols of one level get separate blocks and a redraw arrives at the same name.
  const QString name = QStringLiteral("%1_%2_%3")
                           .arg(hole.Name.left(48), stabilized ? u"waterstabilized" : u"waterdrilled")
                           .arg(ID);
  // Without a block the insert handle stays empty after the Erase in Draw, which also keeps the
  // joining line from being drawn.
  const int block = freshBlock(d.hDwg, name);
  if (!block)
    return;
  symbol.BlockID = CadBlockGetID(block);
  const int color = WaterLevel->Level == 0 ? 5 : 6;
  // The reading is a depth below the hole's elevation: Z 12.5 and a reading of 3.2 give the level
  // 9.3, shown as "+9.30".
  const double level = hole.Z - value;

  // The triangle stands on its tip at the block origin, so the tip marks the level once the block
  // is inserted there. Only the stabilized reading is filled.
  CadClearVertices();
  CadAddVertex(0, 0, 0);
  CadAddVertex(p / 2, p, 0);
  CadAddVertex(-p / 2, p, 0);
  const int triangle = CadAddPolyline(d.hDwg, 0, 1);
  CadEntityPutFilled(triangle, stabilized ? 1 : 0);
  const TCADObject_TextStyle &style = d.TextStyles[ctLayers];
  const int text = CadAddText2(d.hDwg, QString::asprintf("%s%.2f", level > 0 ? "+" : "", level), 0.7 * p,
                               0.2 * p, 0, 0, style.Height, 1, 0, 0);
  CadTextPutStyleID(text, style.ID);
  const int line = CadAddLine(d.hDwg, -p, 0, 0, 2.7 * p, 0, 0);
  for (int e : {triangle, text, line}) {
    CadEntityPutColor(e, color);
    CadBlockAddEntity(block, e);
  }
  // The block is drawn around its origin in drawing units, so VCoef applies to the insertion
  // height alone. The shift by p puts the left end of the level line exactly on the data position.
  symbol.hInsert =
      CadAddInsBlock(d.hDwg, symbol.BlockID, m_hole.DataPosition() + p, level * d.VCoef, 0, 1, 0);
  putOnLayer(d, symbol.hInsert, clWaters);
}

// Hole column ---------------------------------------------------------------------------------------

TEntities_Hole::TEntities_Hole(TEntities_Drawing &drawing, const TEntities_Settings_Cross &section)
    : Drawing(drawing), Section(section), Settings(section.HoleSettings), Layers(drawing), Samples(drawing)
{
}

// EraseAll is not called here, so the hole's name, line and curve block stay in the drawing when
// the column object goes. Call SetHole with null first to remove them.
TEntities_Hole::~TEntities_Hole() = default;

QString TEntities_Hole::NameText(const TCPTCross_Hole &hole)
{
  // Only a positive elevation needs a sign added; a negative one brings its own and zero has none.
  return QStringLiteral("%1 (%2%3)")
      .arg(hole.Name, hole.Z > 0 ? QStringLiteral("+") : QString(), numtext::formatFloat(hole.Z));
}

// Widths are set before positions because the samples and the data position are computed from the
// edges of the layer column. The order of layers, samples, then data and names has to stay.
void TEntities_Hole::Layout()
{
  const double x = Position * Drawing.HCoef;
  const auto take = [](TEntities_TopBottomObjects &column, const TEntities_TBOSettings &s) {
    column.SetWidth(s.Width);
    column.SetNameWidth(s.NameWidth);
    column.SetMinimumLayerThickness(s.MinimumThickness);
    column.SetNameTextHeight(s.TextHeight);
  };
  take(Layers, Settings.Layers);
  take(Samples, Settings.Samples);

  const double lw = Settings.Layers.Width;
  // The position is the centre of the column, so a left hook puts the whole column left of the
  // hole axis. With the axis at 100 and a width of 10 the centre is 95 for left, 105 for right and
  // 100 otherwise.
  Layers.SetPosition(Settings.Layers.HookPoint == hpLeft    ? x - lw / 2
                     : Settings.Layers.HookPoint == hpRight ? x + lw / 2
                                                            : x);
  Samples.ImageHook = Settings.Samples.HookPoint;
  const double sw = Settings.Samples.Width;
  // The samples are aligned inside the layer column: a left or right hook makes the edges on that
  // side coincide, otherwise the centres do.
  Samples.SetPosition(Settings.Samples.HookPoint == hpLeft    ? Layers.Left() + sw / 2
                      : Settings.Samples.HookPoint == hpRight ? Layers.Right() - sw / 2
                                                              : Layers.Position());

  const auto place = [](TEntities_TopBottomObjects &column, const TEntities_TBOSettings &s, bool right) {
    column.NameAlignment = right ? 3 : 5;
    column.SetNamePosition(right ? column.Right() + s.NameOffset : column.Left() - s.NameOffset);
    column.SetDimPosition(right ? column.Right() + s.DimOffset : column.Left() - s.DimOffset);
  };
  // The curves take one side of the layer column, and names and dimensions go to the other so that
  // they do not overlap. The left case subtracts the curve width because the block extends
  // rightwards from its insertion point: a left edge at 90 and a width of 30 give 60. Any other
  // hook leaves the earlier positions unchanged.
  if (Settings.Data.HookPoint == hpLeft) {
    m_dataPosition = Layers.Left() - Settings.Data.Width;
    place(Layers, Settings.Layers, true);
    place(Samples, Settings.Samples, true);
  } else if (Settings.Data.HookPoint == hpRight) {
    m_dataPosition = Layers.Right();
    place(Layers, Settings.Layers, false);
    place(Samples, Settings.Samples, false);
  }
}

void TEntities_Hole::EraseAll()
{
  Layers.DeleteEntities();
  Samples.DeleteEntities();
  // The symbols must be erased before the list is cleared, since the list holds the only handles
  // to them.
  for (auto &w : WaterLevels)
    w->Erase();
  WaterLevels.clear();
  EraseEntity(hName);
  EraseEntity(hLine);
  EraseEntity(hData);
  // The insert is erased above, before its block definition is deleted, so no insert is left
  // referring to a missing block.
  if (idData)
    if (const int block = CadGetBlockByID(Drawing.hDwg, idData))
      CadDeleteBlock(Drawing.hDwg, block);
  idData = 0;
  Layers.Clear();
  Samples.Clear();
}

void TEntities_Hole::SetHole(TCPTCross_Hole *hole)
{
  // This has to come before the new hole is bound, while the handles still describe the old
  // drawing. A null hole therefore leaves an empty column. SelectedParameters is not touched, and
  // Restyle draws its curves, so it must be empty or hold curves of the new hole before the call.
  EraseAll();
  m_hole = hole;
  Layers.Hole = hole;
  Samples.Hole = hole;
  Layout();
  if (!hole)
    return;
  const TEntities_Drawing &d = Drawing;
  const double x = Position * d.HCoef;
  TCPTCross_Layers *layers = hole->Layers();
  if (!std::isnan(hole->Z)) {
    // The name stands above the highest layer, or above the hole's elevation if there are no
    // layers or their maximum is NaN. A top of 12.5, a VCoef of 10 and an offset of 5 give y 130.
    // RefreshHole repeats this formula, so change both together.
    const double top = layers && layers->Count() ? layers->Maximum_Z() : hole->Z;
    hName = CadAddText2(d.hDwg, NameText(*hole), x,
                        (std::isnan(top) ? hole->Z : top) * d.VCoef + Settings.Hole.NameOffset, 0, 1,
                        Settings.Hole.NameHeight, 1, 0, 0);
    // The line has a vertex at the first layer's top and one at each bottom, so three layers give
    // four vertices.
    if (layers && layers->Count()) {
      CadClearVertices();
      CadAddVertex(x, layers->Get(0)->Top * d.VCoef, 0);
      for (int i = 0; i < layers->Count(); ++i)
        CadAddVertex(x, layers->Get(i)->Bottom * d.VCoef, 0);
      hLine = CadAddPolyline(d.hDwg, 0, 0);
    }
  }
  // Each entry keeps a plain pointer to the hole's own water level and its index as ID. If the
  // model replaces those levels, SetHole has to run again before the next Draw.
  for (int i = 0; i < hole->WaterLevels.Count(); ++i)
    WaterLevels.push_back(
        std::make_unique<TEntities_WaterLevel>(*this, i, hole->WaterLevels.Items[std::size_t(i)].get()));
  Restyle();
  Layers.SetReferenceItems(layers, 0);
  Samples.SetReferenceItems(hole->Samples.get(), 0);
}

// Shared by SetHole and Rebuild: beyond what Refresh does, it assigns the drawing's current layers
// and text style to the name and the line. It does not redraw the screen itself.
void TEntities_Hole::Restyle()
{
  const TEntities_Drawing &d = Drawing;
  if (hName) {
    putOnLayer(d, hName, clHoleNames);
    CadTextPutStyleID(hName, d.TextStyles[ctHoles].ID);
  }
  if (hLine)
    putOnLayer(d, hLine, clHoles);
  RefreshHole();
  Layers.Rebuild();
  Samples.Rebuild();
  RefreshData();
}

void TEntities_Hole::RefreshHole()
{
  // There is no name to move for a hole without an elevation, because SetHole makes none when Z is
  // NaN.
  if (!hName || !m_hole)
    return;
  const TCPTCross_Layers *layers = m_hole->Layers();
  const double top = layers && layers->Count() ? layers->Maximum_Z() : m_hole->Z;
  CadTextPutPoint(hName, Position * Drawing.HCoef,
                  (std::isnan(top) ? m_hole->Z : top) * Drawing.VCoef + Settings.Hole.NameOffset, 0);
  CadTextPutHeight(hName, Settings.Hole.NameHeight);
}

void TEntities_Hole::Rebuild()
{
  Layout();
  Restyle();
  CadUpdate(Drawing.hDwg);
}

void TEntities_Hole::Refresh()
{
  Layout();
  RefreshHole();
  Layers.Refresh();
  Samples.Refresh();
  RefreshData();
  CadUpdate(Drawing.hDwg);
}

void TEntities_Hole::RefreshData(bool redraw)
{
  // Settings may have changed since the last call, and both steps below place their entities from
  // the data position that Layout stores.
  Layout();
  DrawCurves();
  RefreshWater();
  if (redraw)
    CadUpdate(Drawing.hDwg);
}

void TEntities_Hole::RefreshWater()
{
  for (auto &w : WaterLevels)
    w->Draw();
}

// Returns the block that all curves of this hole share, making it on the first call. Only
// DrawCurves calls it, and only with a hole bound, since the name comes from the hole.
int TEntities_Hole::CurveBlock()
{
  const int hDwg = Drawing.hDwg;
  if (idData)
    if (const int block = CadGetBlockByID(hDwg, idData))
      return block;
  // If the drawing already has a block named "B1", the next names tried are "B1 (2)", "B1 (3)" and
  // so on until one is free. Another block is thus never emptied or reused by mistake.
  QString name = m_hole->Name;
  for (int n = 2; CadGetBlockByName(hDwg, name); ++n)
    name = QStringLiteral("%1 (%2)").arg(m_hole->Name).arg(n);
  const int block = CadAddBlock(hDwg, name, 0, 0, 0);
  idData = block ? CadBlockGetID(block) : 0;
  return block;
}

void TEntities_Hole::DrawCurves()
{
  const TEntities_Drawing &d = Drawing;
  EraseEntity(hData);
  // The old block is emptied but kept for refilling. If the drawing no longer has it, the ID is
  // forgotten so that CurveBlock makes a new one.
  int block = idData ? CadGetBlockByID(d.hDwg, idData) : 0;
  if (block)
    CadBlockClear(block);
  else
    idData = 0;
  const TCPTCross_Parameters *parameters = m_hole ? m_hole->Parameters.get() : nullptr;
  const bool drawn =
      parameters && parameters->Count() > 0 && !SelectedParameters.empty() && !std::isnan(m_hole->Z);
  if (drawn) {
    // The current layer belongs to the whole drawing, so it is remembered here and put back after
    // the curves are done.
    const int current = CadGetCurLayer(d.hDwg);
    if (d.Layers[clData].Handle)
      CadSetCurLayer(d.hDwg, d.Layers[clData].Handle);
    // The frame must reach the deepest layer bottom or the end of the longest curve, whichever is
    // lower. Z 12.5 with bottoms at 10 and 4.5 gives a depth of 8.
    double depth = 0;
    if (const TCPTCross_Layers *layers = m_hole->Layers())
      for (int i = 0; i < layers->Count(); ++i)
        if (const double b = m_hole->Z - layers->Get(i)->Bottom; b > depth)
          depth = b;
    const double width = Settings.Data.Width;
    for (std::size_t i = 0; i < SelectedParameters.size(); ++i) {
      const TCPTCross_Data *curve = SelectedParameters[i];
      // A null entry is skipped but still counts as a position, so the curves after it do not move
      // up into the first two places, which have grids.
      if (!curve)
        continue;
      std::vector<int> entities;
      TGridLines grid;
      grid.DivCount = 5;
      const double end =
          parameters->FillCAD(d.hDwg, *curve, entities, i < 2 ? &grid : nullptr, d.VCoef, width);
      // NaN means that the curve could not be drawn. Its partial entities are erased before
      // CurveBlock is reached, so a failed curve does not cause a block to be made.
      if (std::isnan(end)) {
        for (int &e : entities)
          EraseEntity(e);
        continue;
      }
      block = CurveBlock();
      depth = std::max(depth, end);
      const TCPTCross_DataInfo *info = curve->DataInfo;
      const int color = colorOf(info ? info->Color : 0);
      for (int e : entities) {
        CadEntityPutColor(e, color);
        CadBlockAddEntity(block, e);
      }
      if (i >= 2 || !info)
        continue;
      const double labelHeight = Section.CrossSettings.GridFontHeight / 2;
      for (std::size_t g = 0; g < grid.Items.size(); ++g) {
        const TGridLine &line = grid.Items[g];
        const bool last = g + 1 == grid.Items.size();
        // Only the last grid line also names the curve and its unit: a value "5", a shortcut "q"
        // and a unit "MPa" give "5 q[MPa]".
        QString text = info->GetDisplayValueAsText(line.Value, info->Precision - 2);
        if (last)
          text = QStringLiteral("%1 %2[%3]").arg(text, info->AnsiShortcut(), info->GetDisplayUnitInfo(true));
        double x = 0, y = 0, z = 0;
        // The first curve is labelled at vertex 0 of its grid lines and the second at vertex 1,
        // which keeps the two sets of labels apart.
        CadPlineGetVer(line.Line, i == 0 ? 0 : 1, &x, &y, &z);
        const int align = i == 0 ? (last ? 0 : 1) : (last ? 6 : 7);
        const int label = CadAddText2(d.hDwg, text, x, y, z, align, labelHeight, 1, 0, 0);
        CadTextPutStyleID(label, d.TextStyles[ctGrid].ID);
        CadEntityPutColor(label, color);
        CadEntityPutColor(line.Line, 253);
        CadBlockAddEntity(block, label);
        CadBlockAddEntity(block, line.Line);
      }
    }
    if (block && idData) {
      // The rectangle is given by its centre, so its upper left corner falls on the block origin,
      // which is inserted at the hole's elevation. Width 30, depth 8 and VCoef 10 give the centre
      // 15, -40 and the size 30 by 80.
      const int frame = CadAddRect(d.hDwg, width / 2, -depth * d.VCoef / 2, 0, width, depth * d.VCoef, 0);
      CadEntityPutColor(frame, 7);
      CadBlockAddEntity(block, frame);
      hData = CadAddInsBlock(d.hDwg, idData, m_dataPosition, m_hole->Z * d.VCoef, 0, 1, 0);
      putOnLayer(d, hData, clData);
    }
    CadSetCurLayer(d.hDwg, current);
  }
  // Without an insert the block would remain as an unused definition, for instance after the last
  // curve is deselected, so it is deleted and its ID forgotten.
  if (!hData && idData) {
    if (const int b = CadGetBlockByID(d.hDwg, idData))
      CadDeleteBlock(d.hDwg, b);
    idData = 0;
  }
}

void TEntities_Hole::ChangeObjectsNames(TEntities_TopBottomObjects &column, bool adding)
{
  // Names are added at the position held by the column, so it has to be brought up to date first.
  Layout();
  if (adding)
    column.AddEntities(ItemEntity(ieName));
  else
    column.RemoveEntities(ItemEntity(ieName));
  CadUpdate(Drawing.hDwg);
}

void TEntities_Hole::SetLayersHook(THookPoint hook)
{
  Settings.Layers.HookPoint = hook;
  // The choice is also recorded in the shared defaults, not just in this column.
  CrossHookDefaults.Layers = hook;
  Layout();
  Layers.RefreshPosition();
  // The samples are placed from the edges of the layer column, so they have to follow it. The
  // reverse does not hold, and SetSamplesHook leaves the layers alone.
  Samples.RefreshPosition();
  RefreshData();
}

void TEntities_Hole::SetSamplesHook(THookPoint hook)
{
  Settings.Samples.HookPoint = hook;
  CrossHookDefaults.Samples = hook;
  Layout();
  Samples.RefreshPosition();
  RefreshData();
}

void TEntities_Hole::SetDataHook(THookPoint hook)
{
  // Layout gives a data position only for these two hooks; with another one the curves would keep
  // their old place.
  if (hook != hpLeft && hook != hpRight)
    return;
  Settings.Data.HookPoint = hook;
  CrossHookDefaults.Data = hook;
  Layout();
  Layers.RefreshPosition();
  Samples.RefreshPosition();
  // Changing sides does not alter the curves themselves, so the insert is moved and the block is
  // left as it is. The water symbols also stand on the data position and are drawn again.
  if (hData)
    CadInsPutPoint(hData, m_dataPosition, m_hole ? m_hole->Z * Drawing.VCoef : 0, 0);
  RefreshWater();
}

double TEntities_Hole::Value(int index) const
{
  switch (index) {
  case 4:
    return Settings.Hole.NameOffset;
  case 41:
    return Settings.Hole.NameHeight;
  case 10:
    return Settings.Layers.Width;
  case 11:
    return Settings.Layers.NameOffset;
  case 12:
    return Settings.Layers.DimOffset;
  case 20:
    return Settings.Samples.Width;
  case 21:
    return Settings.Samples.NameOffset;
  case 22:
    return Settings.Samples.DimOffset;
  case 30:
    return Settings.Data.Width;
  case 31:
    // This value comes from the last Layout and not from Settings, which is why it cannot be set.
    return m_dataPosition;
  }
  return std::nan("");
}

// Moves only the names or only the dimensions, by the same side rule as Layout: a right edge at
// 100 and an offset of 3 give 103 when the curves are on the left. Unlike Layout, it falls back to
// the column's centre for any other hook.
void TEntities_Hole::PlaceByDataHook(TEntities_TopBottomObjects &column, bool names, double offset)
{
  const THookPoint hook = Settings.Data.HookPoint;
  const double x = hook == hpLeft    ? column.Right() + offset
                   : hook == hpRight ? column.Left() - offset
                                     : column.Position();
  if (names)
    column.SetNamePosition(x);
  else
    column.SetDimPosition(x);
}

void TEntities_Hole::SetValue(int index, double value)
{
  switch (index) {
  case 4:
    Settings.Hole.NameOffset = value;
    RefreshHole();
    break;
  case 41:
    Settings.Hole.NameHeight = value;
    RefreshHole();
    break;
  case 10:
    Settings.Layers.Width = value;
    Layout();
    Layers.RefreshPosition();
    Samples.RefreshPosition();
    // The contents of the curve block do not depend on the layer width, so moving the insert is
    // enough. The water symbols are sized by half that width and must be redrawn.
    if (hData && m_hole)
      CadInsPutPoint(hData, m_dataPosition, m_hole->Z * Drawing.VCoef, 0);
    RefreshWater();
    break;
  case 20:
    Settings.Samples.Width = value;
    Layout();
    Samples.RefreshPosition();
    break;
  case 11:
    Settings.Layers.NameOffset = value;
    PlaceByDataHook(Layers, true, value);
    break;
  case 12:
    Settings.Layers.DimOffset = value;
    PlaceByDataHook(Layers, false, value);
    break;
  case 21:
    Settings.Samples.NameOffset = value;
    PlaceByDataHook(Samples, true, value);
    break;
  case 22:
    Settings.Samples.DimOffset = value;
    PlaceByDataHook(Samples, false, value);
    break;
  case 30:
    // A new width changes the contents of the curve block and forces a full redraw, so an
    // unchanged value returns early.
    if (value == Settings.Data.Width)
      return;
    Settings.Data.Width = value;
    RefreshData();
    break;
  default:
    // Unknown indices, and 31 as well, change nothing and skip the screen update.
    return;
  }
  CadUpdate(Drawing.hDwg);
}

// Unlike SetValue, this does not call CadUpdate, so the caller has to redraw the screen, which
// allows one update for many columns.
void TEntities_Hole::SetSettings(const TEntities_HoleSettings &settings)
{
  Settings = settings;
  RefreshHole();
  Layout();
  Layers.RefreshPosition();
  Samples.RefreshPosition();
  RefreshData();
}

TEntities_TopBottomObject *TEntities_Hole::GetItem(int hEntity) const
{
  if (TEntities_TopBottomObject *item = Layers.GetItem(hEntity))
    return item;
  return Samples.GetItem(hEntity);
}

TEntities_TopBottomObject *TEntities_Hole::GetItemExt(int hEntity, int &kind) const
{
  if (TEntities_TopBottomObject *item = Layers.GetItemExt(hEntity, kind))
    return item;
  return Samples.GetItemExt(hEntity, kind);
}

void TEntities_Hole::SaveToXML(xml::Element *node) const
{
  // Entities are stored by ID, not by handle, and a missing entity writes no element, which reads
  // back as 0.
  const auto id = [](xml::Element *parent, const QString &name, int handle) {
    if (handle)
      parent->addChild(name)->setText(QString::number(CadEntityGetID(handle)));
  };
  xml::Element *hole = node->addChild(QStringLiteral("Hole"));
  xml::Element *holeSettings = hole->addChild(QStringLiteral("Settings"));
  // Only values that differ from the section's are written, here and below, because LoadFromXML
  // starts from the section's settings. A column that follows the section thus keeps following it
  // after loading.
  if (!(Settings.Hole.NameOffset == Section.HoleSettings.Hole.NameOffset))
    holeSettings->addChild(QStringLiteral("NameOffset"))
        ->setText(numtext::formatFloat(Settings.Hole.NameOffset));
  xml::Element *entities = hole->addChild(QStringLiteral("Entities"));
  id(entities, QStringLiteral("Name"), hName);
  id(entities, QStringLiteral("Line"), hLine);

  xml::Element *layers = node->addChild(QStringLiteral("Layers"));
  SaveTBOSettingsToXML(layers->addChild(QStringLiteral("Settings")), Settings.Layers,
                       Section.HoleSettings.Layers);
  Layers.SaveToXML(layers->addChild(QStringLiteral("Layers")));
  xml::Element *samples = node->addChild(QStringLiteral("Samples"));
  SaveTBOSettingsToXML(samples->addChild(QStringLiteral("Settings")), Settings.Samples,
                       Section.HoleSettings.Samples);
  Samples.SaveToXML(samples->addChild(QStringLiteral("Samples")));

  xml::Element *data = node->addChild(QStringLiteral("Data"));
  xml::Element *dataSettings = data->addChild(QStringLiteral("Settings"));
  if (Settings.Data.HookPoint != Section.HoleSettings.Data.HookPoint)
    dataSettings->addChild(QStringLiteral("HookPoint"))->setText(HookPointToStr(Settings.Data.HookPoint));
  if (!(Settings.Data.Width == Section.HoleSettings.Data.Width))
    dataSettings->addChild(QStringLiteral("Width"))->setText(numtext::formatFloat(Settings.Data.Width));
  id(data, QStringLiteral("Entity"), hData);
}

namespace
{
// A hook point of the earlier form: its name or its number.
THookPoint earlierHook(const xml::Element *element, THookPoint def)
{
  // A number outside the range of hook points gives the default and is not tried as a name.
  const QString text = GetPropStr(element, u"Hook", QString()).trimmed();
  bool number = false;
  const int n = text.toInt(&number);
  if (number)
    return n >= int(hpLeft) && n <= int(hpRight) ? THookPoint(n) : def;
  return StrToHookPoint(text, def);
}
} // namespace

// holeNode may be null, for a node that has the marks of neither form, so the lookups here have to
// accept a null element.
void TEntities_Hole::loadCurrentForm(const xml::Element *node, const xml::Element *holeNode)
{
  Settings.Hole.NameOffset =
      GetChildFloat(FindChildElem(holeNode, u"Settings"), u"NameOffset", Settings.Hole.NameOffset);
  const xml::Element *entities = FindChildElem(holeNode, u"Entities");
  hName = LoadedEntity(Drawing, GetChildInt(entities, u"Name", 0), {5});
  hLine = LoadedEntity(Drawing, GetChildInt(entities, u"Line", 0), {3});

  const xml::Element *layers = FindChildElem(node, u"Layers");
  LoadTBOSettingsFromXML(FindChildElem(layers, u"Settings"), Settings.Layers);
  Layers.ReferenceItems = m_hole ? m_hole->Layers() : nullptr;
  Layers.LoadFromXML(FindChildElem(layers, u"Layers"));
  const xml::Element *samples = FindChildElem(node, u"Samples");
  LoadTBOSettingsFromXML(FindChildElem(samples, u"Settings"), Settings.Samples);
  Samples.ReferenceItems = m_hole ? m_hole->Samples.get() : nullptr;
  Samples.LoadFromXML(FindChildElem(samples, u"Samples"));

  const xml::Element *data = FindChildElem(node, u"Data");
  if (const xml::Element *dataSettings = FindChildElem(data, u"Settings")) {
    const THookPoint hook =
        StrToHookPoint(GetChildStr(dataSettings, u"HookPoint", QString()).trimmed(), Settings.Data.HookPoint);
    // A centre hook in the document is ignored, under the same rule as in SetDataHook.
    if (hook == hpLeft || hook == hpRight)
      Settings.Data.HookPoint = hook;
    Settings.Data.Width = GetChildFloat(dataSettings, u"Width", Settings.Data.Width);
  }
  hData = LoadedEntity(Drawing, GetChildInt(data, u"Entity", 0), {6});
}

// Documents before the column had its "Hole" element: the offsets and hooks as attributes, the
// entities' IDs directly under the column, the layer items in "Layers" itself.
void TEntities_Hole::loadEarlierForm(const xml::Element *node)
{
  if (const xml::Element *position = FindChildElem(node, u"PositionSettings")) {
    Settings.Hole.NameOffset = GetPropFloat(position, u"HoleNameOffset", Settings.Hole.NameOffset);
    Settings.Layers.NameOffset = GetPropFloat(position, u"LayerNameOffset", Settings.Layers.NameOffset);
    Settings.Layers.DimOffset = GetPropFloat(position, u"LayerDimOffset", Settings.Layers.DimOffset);
    if (const xml::Element *hole = FindChildElem(position, u"Hole")) {
      const double width = GetPropFloat(hole, u"Size", Settings.Layers.Width);
      // A stored size of zero or less is ignored, and the section's width stays in force.
      if (width > 0)
        Settings.Layers.Width = width;
      Settings.Layers.HookPoint = earlierHook(hole, Settings.Layers.HookPoint);
    }
  }
  hName = LoadedEntity(Drawing, GetElemInt(FindChildElem(node, u"Name"), 0), {5});
  hLine = LoadedEntity(Drawing, GetElemInt(FindChildElem(node, u"Line"), 0), {3});
  Layers.ReferenceItems = m_hole ? m_hole->Layers() : nullptr;
  Layers.LoadFromXML(FindChildElem(node, u"Layers"));
  Samples.ReferenceItems = m_hole ? m_hole->Samples.get() : nullptr;
  // No samples are read from the earlier form, so the sample column is loaded from a null element.
  Samples.LoadFromXML(nullptr);
  if (const xml::Element *data = FindChildElem(node, u"Data")) {
    const double width = GetPropFloat(data, u"Size", Settings.Data.Width);
    if (width > 0)
      Settings.Data.Width = width;
    const THookPoint hook = earlierHook(data, Settings.Data.HookPoint);
    if (hook == hpLeft || hook == hpRight)
      Settings.Data.HookPoint = hook;
    hData = LoadedEntity(Drawing, GetElemInt(data, 0), {6});
  }
}

void TEntities_Hole::LoadFromXML(TCPTCross_Hole *hole, const xml::Element *node)
{
  m_hole = hole;
  // The document holds only departures from the section, so the section's own settings must
  // already be loaded when this runs.
  Settings = Section.HoleSettings;
  WaterLevels.clear();
  Layers.Hole = m_hole;
  Samples.Hole = m_hole;
  if (!node)
    return;
  const xml::Element *holeNode = FindChildElem(node, u"Hole");
  // The earlier form is recognised by its own elements and not just by the lack of "Hole", so an
  // empty node goes to the current form and keeps the defaults.
  if (!holeNode && (FindChildElem(node, u"PositionSettings") || FindChildElem(node, u"Name") ||
                    FindChildElem(node, u"Line"))) {
    loadEarlierForm(node);
  } else {
    loadCurrentForm(node, holeNode);
  }
  // The block ID is not saved but taken from the loaded insert, so that the next DrawCurves
  // refills that block. Layout comes last because it needs the widths and hooks just read.
  idData = hData ? CadInsGetBlockID(hData) : 0;
  Layout();
}
