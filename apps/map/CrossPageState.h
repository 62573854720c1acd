#pragma once
// What the section page keeps besides its widgets: the section builder on the page's drawing, the
// page's switches, the defaults the user carries from one drawing to the next, the saved
// visibility of the layers while only the user layer is shown, and the page's part of the document.
#include "EntitiesCross.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSettings;
class TCPTCross_Cross;
class TCPTCross_Hole;
class TEntities_Settings;
class TPelorCompression;
namespace xml
{
class Element;
}

// The section drawing's defaults besides the hook points (which the builder keeps itself).
struct TCrossFrameDefaults {
  bool UseColors = true;
  double HatchScale = 1.0;
};
extern TCrossFrameDefaults CrossFrameDefaults;

// The group of the user's settings the defaults live in.
QString CrossFrameSettingsGroup();
// A hook above 2 takes its default, a hatch scale below 0.01 is raised to it, a value that cannot
// be read keeps its default.
void LoadCrossFrameDefaults(QSettings &settings);
void SaveCrossFrameDefaults(QSettings &settings);

struct TLayerState {
  int Handle = 0;
  int State = 0;
};

class TLayersState
{
public:
  int CurrentLayer = 0;
  std::vector<TLayerState> Items;
  void Append(int handle, int state);
  const TLayerState *GetByHandle(int handle) const;
};

// Results of LoadFromXML besides -1 (no drawing).
constexpr int CrossFrameNoSettings = 1;
constexpr int CrossFrameNoEntities = 2;

class TCrossPageState
{
public:
  explicit TCrossPageState(int hDwg, int hWin = 0);
  ~TCrossPageState();
  TCrossPageState(const TCrossPageState &) = delete;
  TCrossPageState &operator=(const TCrossPageState &) = delete;

  int hDwg, hWin;
  std::unique_ptr<TEntities_Cross> Entities;
  TCPTCross_Cross *Cross = nullptr;       // the window's
  TEntities_Settings *Settings = nullptr; // the window's, may be null
  std::int32_t VUnitID = 1;
  double VCoef = 1;
  double HVRatio = 1;
  // Opens the document's drawing in the page; true when it could be read. Without one set the
  // engine opens it directly.
  std::function<bool(const QByteArray &)> LoadDrawing;

  bool SafeErase() const { return m_safeErase; }
  bool UseColors() const { return m_useColors; }
  bool FillHoleBackground() const { return m_fillBackground; }
  TLayerFillMode LayerFill() const { return m_layerFill; }
  double HatchScale() const { return m_hatchScale; }
  void SetSafeErase(bool on) { m_safeErase = on; }
  // Each returns true when the value changed.
  bool SetUseColors(bool on);
  bool SetFillHoleBackground(bool on);
  bool SetLayerFill(TLayerFillMode mode);
  bool SetHatchScale(double scale);

  // A builder of its own again, with the page's switches: what it drew refers to no section any more.
  void ResetBuilder();
  // Draws the section on an emptied drawing.
  void GenerateCross(TCPTCross_Cross *cross, std::int32_t vUnitID, TEntities_Settings *settings,
                     double ratio);

  // The curves a hole's columns draw: every column of the hole at that position (NaN: at any), or
  // with asDefault every column of a hole of the same kind; their curves are redrawn.
  void RefreshParameters(const TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids, bool asDefault,
                         double position);

  // True when the entity must stay (a protected one of the section's own).
  bool ErasingEntity(int hEntity);

  // The user layer alone, visible and current; Restore gives every recorded layer its visibility
  // back and the current layer.
  bool LayersHidden() const { return m_layers != nullptr; }
  void HideNonUserLayers();
  void RestoreLayers();

  // The position panel's text for a drawing point.
  QString PositionText(double x, double y) const;

  void SaveToXML(xml::Element *node, TPelorCompression *archive, qsizetype &dataSize);
  int LoadFromXML(TCPTCross_Cross *cross, const xml::Element *node, const TPelorCompression *archive);

private:
  bool m_safeErase = true;
  bool m_useColors = true;
  bool m_fillBackground = false;
  TLayerFillMode m_layerFill = fmHatch;
  double m_hatchScale = 1.0;
  std::unique_ptr<TLayersState> m_layers;
};

// What an image the drawing asks for names: its two top bits 00 a soil of the test files, 01 a
// sample type (less 0x41000000), a set top bit a database soil (as -ID - 1).
enum TCrossImageKind { ikFileSoil, ikSampleType, ikDatabaseSoil };
TCrossImageKind CrossImageKind(std::int32_t imageId, std::int32_t &itemId);
