/*
 * Holds the state behind a cross-section page: the drawing, the builder that fills it, and the
 * display settings, which outlast any single builder. A section arrives either newly generated or
 * from a document, and both ways end with the units and the ratio of horizontal to vertical scale
 * set here. Apart from that, the code keeps the program's defaults in the settings, hides and
 * restores layers around work on the user layer, and splits image numbers into kind and item.
 */
#include "CrossPageState.h"

#include "CadApi.h"
#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSection.h"
#include "EntitiesHole.h"
#include "EntitiesSettings.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "PelorCompression.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QSettings>
#include <cmath>
#include <cstring>

// Start values for a new page, and the fallback when a document lacks a setting.
TCrossFrameDefaults CrossFrameDefaults;

namespace
{
const QString kDrawingItem = QStringLiteral("Cross.vec");

// A missing, unreadable or out-of-range value gives def; 2 is accepted, 3 is not.
int readHook(QSettings &settings, const QString &name, int def)
{
  if (!settings.contains(name))
    return def;
  bool ok = false;
  const int value = settings.value(name).toInt(&ok);
  return ok && value >= 0 && value <= 2 ? value : def;
}

// Only the text "0" means false; an element that is present but empty counts as true.
bool flag(const xml::Element *node, QStringView name, bool def)
{
  const xml::Element *e = FindChildElem(node, name);
  if (!e)
    return def;
  return e->text().trimmed() != QLatin1String("0");
}
} // namespace

QString CrossFrameSettingsGroup()
{
  return QStringLiteral("Forms/CrossForm/Cross");
}

// Hooks without a usable entry go back to the fixed values given here, while colours and hatch
// scale keep what they already hold.
void LoadCrossFrameDefaults(QSettings &settings)
{
  settings.beginGroup(CrossFrameSettingsGroup());
  CrossHookDefaults.Layers = THookPoint(readHook(settings, QStringLiteral("Layers Hook"), hpLeft));
  CrossHookDefaults.Samples = THookPoint(readHook(settings, QStringLiteral("Samples Hook"), hpRight));
  CrossHookDefaults.Data = THookPoint(readHook(settings, QStringLiteral("Data Hook"), hpRight));
  if (settings.contains(QStringLiteral("Use Colors"))) {
    bool ok = false;
    const int value = settings.value(QStringLiteral("Use Colors")).toInt(&ok);
    if (ok)
      CrossFrameDefaults.UseColors = value != 0;
  }
  if (settings.contains(QStringLiteral("Hatch Scale"))) {
    bool ok = false;
    const double value = settings.value(QStringLiteral("Hatch Scale")).toDouble(&ok);
    // Zero and negative scales are raised to 0.01, so a stored -5 becomes 0.01; infinity and NaN
    // are ignored.
    if (ok && std::isfinite(value))
      CrossFrameDefaults.HatchScale = std::max(value, 0.01);
  }
  settings.endGroup();
}

void SaveCrossFrameDefaults(QSettings &settings)
{
  settings.beginGroup(CrossFrameSettingsGroup());
  settings.setValue(QStringLiteral("Layers Hook"), int(CrossHookDefaults.Layers));
  settings.setValue(QStringLiteral("Samples Hook"), int(CrossHookDefaults.Samples));
  settings.setValue(QStringLiteral("Data Hook"), int(CrossHookDefaults.Data));
  settings.setValue(QStringLiteral("Use Colors"), CrossFrameDefaults.UseColors ? 1 : 0);
  settings.setValue(QStringLiteral("Hatch Scale"), CrossFrameDefaults.HatchScale);
  settings.endGroup();
}

// The first state recorded for a handle stays; a repeated handle is ignored.
void TLayersState::Append(int handle, int state)
{
  if (!GetByHandle(handle))
    Items.push_back({handle, state});
}

const TLayerState *TLayersState::GetByHandle(int handle) const
{
  for (const TLayerState &item : Items)
    if (item.Handle == handle)
      return &item;
  return nullptr;
}

// Colours and hatch scale go from the defaults into the builder; the two fill settings are read
// from the builder, so that the setters compare with its real state.
TCrossPageState::TCrossPageState(int drawing, int window)
    : hDwg(drawing), hWin(window), Entities(std::make_unique<TEntities_Cross>(drawing))
{
  m_useColors = CrossFrameDefaults.UseColors;
  m_hatchScale = CrossFrameDefaults.HatchScale;
  Entities->SetUseColors(m_useColors);
  Entities->SetHatchScale(m_hatchScale);
  m_layerFill = Entities->LayerFillingMode();
  m_fillBackground = Entities->FillHoleBackGround();
}

TCrossPageState::~TCrossPageState() = default;

// Like the setters below, returns true only when the value changed, and keeps a copy that
// ResetBuilder can hand to the next builder.
bool TCrossPageState::SetUseColors(bool on)
{
  if (on == m_useColors)
    return false;
  m_useColors = on;
  Entities->SetUseColors(on);
  return true;
}

bool TCrossPageState::SetFillHoleBackground(bool on)
{
  if (on == m_fillBackground)
    return false;
  m_fillBackground = on;
  Entities->SetFillHoleBackGround(on);
  return true;
}

bool TCrossPageState::SetLayerFill(TLayerFillMode mode)
{
  if (mode == m_layerFill)
    return false;
  m_layerFill = mode;
  Entities->SetLayerFillingMode(mode);
  return true;
}

bool TCrossPageState::SetHatchScale(double scale)
{
  if (scale == m_hatchScale)
    return false;
  m_hatchScale = scale;
  Entities->SetHatchScale(scale);
  return true;
}

// Replaces the builder and gives the new one the remembered settings. The layer record is dropped
// as well, so a later RestoreLayers does nothing.
void TCrossPageState::ResetBuilder()
{
  m_layers.reset();
  Cross = nullptr;
  Entities = std::make_unique<TEntities_Cross>(hDwg);
  Entities->SetUseColors(m_useColors);
  Entities->SetHatchScale(m_hatchScale);
  Entities->SetLayerFillingMode(m_layerFill);
  Entities->SetFillHoleBackGround(m_fillBackground);
}

// As default, the choice goes to each column whose hole has the same type as the given one.
// Otherwise it goes to the columns of that very hole, which may stand in the section more than
// once: position picks one of them, and NaN means all.
void TCrossPageState::RefreshParameters(const TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids,
                                        bool asDefault, double position)
{
  if (!Entities || !hole)
    return;
  for (std::size_t i = 0; i < Entities->Holes.size(); ++i) {
    TEntities_Hole &column = *Entities->Holes[i];
    TCPTCross_Hole *h = column.Hole();
    if (!h || !h->Parameters)
      continue;
    const bool taken = asDefault ? h->HoleType() == hole->HoleType()
                                 : h == hole && (std::isnan(position) || column.Position == position);
    if (!taken)
      continue;
    h->Parameters->SetSelected(column.SelectedParameters, ids);
    // The section's own list too: the document saves that one.
    if (Cross && i < Cross->Holes.size() && Cross->Holes[i].Hole == h) {
      auto &stored = Cross->Holes[i].SelectedParameters;
      if (!stored)
        stored = std::make_unique<std::vector<TCPTCross_Data *>>();
      *stored = column.SelectedParameters;
    }
    if (!asDefault)
      column.RefreshData();
  }
  if (asDefault)
    for (const auto &column : Entities->Holes)
      column->RefreshData();
  CadUpdate(hDwg);
}

void TCrossPageState::GenerateCross(TCPTCross_Cross *cross, std::int32_t vUnitID,
                                    TEntities_Settings *settings, double ratio)
{
  // The builder leaves what an earlier run drew; a new section is drawn on an empty drawing.
  ResetBuilder();
  CadPurge(hDwg, 0);
  Cross = cross;
  Settings = settings;
  VUnitID = vUnitID;
  VCoef = DistanceUnitCoefficient(vUnitID);
  // A ratio that is not positive becomes 1. With a vertical coefficient of 1000 and a ratio of 10
  // the builder gets 100 for the horizontal one, and LoadFromXML gets the ratio back as 1000 / 100
  // = 10.
  HVRatio = ratio > 0 ? ratio : 1;
  Entities->RunCross(cross, vUnitID, VCoef / HVRatio, settings);
}

bool TCrossPageState::ErasingEntity(int hEntity)
{
  // Called before the switch is looked at, so the builder hears of every erased entity even with
  // safe erase off; the result is then false.
  const bool own = Entities->ErasingEntity(hEntity, m_safeErase);
  return m_safeErase && own;
}

void TCrossPageState::HideNonUserLayers()
{
  // A second call must not record the layers again, or the hidden state would replace the original
  // one.
  if (m_layers)
    return;
  m_layers = std::make_unique<TLayersState>();
  m_layers->CurrentLayer = CadGetCurLayer(hDwg);
  for (int layer = CadGetFirstLayer(hDwg); layer; layer = CadGetNextLayer(hDwg, layer))
    m_layers->Append(layer, CadLayerGetVisible(layer));
  const int user = Entities->Layers[clUserLayers].Handle;
  if (user) {
    // The user layer is unlocked, shown and made current before the others disappear, so the
    // current layer is not among those hidden.
    CadLayerPutLock(user, 0);
    CadLayerPutVisible(user, 1);
    CadSetCurLayer(hDwg, user);
  }
  for (int layer = CadGetFirstLayer(hDwg); layer; layer = CadGetNextLayer(hDwg, layer))
    if (layer != user)
      CadLayerPutVisible(layer, 0);
}

void TCrossPageState::RestoreLayers()
{
  if (!m_layers)
    return;
  for (int layer = CadGetFirstLayer(hDwg); layer; layer = CadGetNextLayer(hDwg, layer))
    if (const TLayerState *state = m_layers->GetByHandle(layer))
      CadLayerPutVisible(layer, state->State);
  if (m_layers->CurrentLayer)
    CadSetCurLayer(hDwg, m_layers->CurrentLayer);
  m_layers.reset();
}

QString TCrossPageState::PositionText(double x, double y) const
{
  // L is the real length along the section: at a ratio of 10, x = 12.5 gives L: 125.000.
  return QString::asprintf("X: %.3f (L: %.3f); Z: %.3f", x, x * HVRatio, y);
}

void TCrossPageState::SaveToXML(xml::Element *node, TPelorCompression *archive, qsizetype &dataSize)
{
  QByteArray drawing;
  dataSize = CadFileSaveMem(hDwg, hWin, &drawing);
  // A negative result from the save is replaced by the number of bytes in the buffer.
  if (dataSize < 0)
    dataSize = drawing.size();
  if (archive)
    archive->AddStream(kDrawingItem, drawing);
  node->addChild(QStringLiteral("FileName"))->setText(kDrawingItem);
  xml::Element *settings = node->addChild(QStringLiteral("Settings"));
  settings->addChild(QStringLiteral("SafeErase"))
      ->setText(m_safeErase ? QStringLiteral("1") : QStringLiteral("0"));
  settings->addChild(QStringLiteral("UseColors"))
      ->setText(m_useColors ? QStringLiteral("1") : QStringLiteral("0"));
  settings->addChild(QStringLiteral("HatchScale"))->setText(numtext::formatFloat(m_hatchScale));
  Entities->SaveToXML(node->addChild(QStringLiteral("Entities")));
}

// Returns -1 when the drawing is missing or does not open, else 0 or the flags for absent parts.
// Settings reach the builder before its entities are read, and the entities are recreated last,
// when units and ratio are known.
int TCrossPageState::LoadFromXML(TCPTCross_Cross *cross, const xml::Element *node,
                                 const TPelorCompression *archive)
{
  Cross = cross;
  const xml::Element *fileName = FindChildElem(node, u"FileName");
  const QByteArray *drawing = fileName && archive ? archive->GetStream(fileName->text().trimmed()) : nullptr;
  if (!drawing)
    return -1;
  // LoadDrawing, when set, takes the place of opening the drawing directly.
  const bool opened = LoadDrawing ? LoadDrawing(*drawing) : CadFileOpenMem(hDwg, hWin, *drawing) == 1;
  if (!opened)
    return -1;

  int result = 0;
  if (const xml::Element *settings = FindChildElem(node, u"Settings")) {
    m_safeErase = flag(settings, u"SafeErase", true);
    SetUseColors(flag(settings, u"UseColors", CrossFrameDefaults.UseColors));
    double scale = CrossFrameDefaults.HatchScale;
    if (const xml::Element *e = FindChildElem(settings, u"HatchScale")) {
      double value = 0;
      if (numtext::tryParseFloat(e->text(), value) && std::isfinite(value) && value > 0)
        scale = value;
    }
    SetHatchScale(scale);
  } else {
    m_safeErase = true;
    SetUseColors(CrossFrameDefaults.UseColors);
    SetHatchScale(CrossFrameDefaults.HatchScale);
    result |= CrossFrameNoSettings;
  }

  if (const xml::Element *entities = FindChildElem(node, u"Entities"))
    Entities->LoadFromXML(cross, entities);
  else
    result |= CrossFrameNoEntities;

  VUnitID = Entities->VUnitID;
  VCoef = Entities->VCoef;
  HVRatio = Entities->HCoef > 0 ? Entities->VCoef / Entities->HCoef : 1;
  Entities->RecreateEntities();
  CadRegen(hDwg);
  return result;
}

// The top bits of the number tell the kind. The sign bit has to be tested first, because small
// negative numbers have the next bit set too: -1 gives database soil 0 and -5 gives 4. 0x41000003
// gives sample type 3, and 7 stays file soil 7.
TCrossImageKind CrossImageKind(std::int32_t imageId, std::int32_t &itemId)
{
  const std::uint32_t bits = std::uint32_t(imageId);
  if (bits & 0x80000000u) {
    // Computed in 64 bits, because the lowest 32-bit number cannot be negated in its own type.
    itemId = std::int32_t(-std::int64_t(imageId) - 1);
    return ikDatabaseSoil;
  }
  if (bits & 0x40000000u) {
    itemId = std::int32_t(bits - 0x41000000u);
    return ikSampleType;
  }
  itemId = imageId;
  return ikFileSoil;
}
