/*
 * Works out which axis and layer commands a test allows, and applies a chosen vertical axis. The
 * state functions only read the test and start from a default state, switching on what its
 * channels, header and soil bar support. ApplyVerticalAxis changes the test first and then copies
 * the outcome to the configuration.
 */
#include "ChartMenuStates.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "SoilLayerEditing.h"

#include <cmath>

namespace
{
constexpr int kLengthChannel = 59;
constexpr int kDepthChannel = 60;

// A header value that is NaN or infinite counts as no elevation.
bool HasGroundElevation(const TDaneSondowania &test)
{
  return std::isfinite(HeaderNumber(&test, 204));
}

// Overwrites channel 0 reading by reading; if either channel is absent, nothing changes.
void CopyIntoDepthChannel(TDaneSondowania &test, int source)
{
  const TKanal *from = test.GetChannel(source);
  TKanal *to = test.GetChannel(0);
  if (!from || !to)
    return;
  for (int i = 0; i < to->Count(); ++i)
    to->SetValue(i, from->Get(i));
}
} // namespace

TAxisMenuState AxisMenuState(const TDaneSondowania &test)
{
  TAxisMenuState state;
  const bool depth = test.ParamExists(kDepthChannel);
  const bool ground = HasGroundElevation(test);
  state.DepthBelowGround = depth;
  state.DepthToReference = depth && ground;
  state.LengthToReference = ground;
  return state;
}

bool TestHasClassification(const TDaneSondowania &test)
{
  return test.MethodID() > 0;
}

TLayerMenuState LayerMenuState(const TDaneSondowania &test, const TClassificationLayer *layer)
{
  TLayerMenuState state;
  const TSoilBar *bar = test.SoilBar();
  state.Merge = bar && bar->Count() > 2;
  // No bar, no layer or a layer not in this bar gives -1, and then only Merge can be on.
  const int index = bar && layer ? bar->IndexOf(layer) : -1;
  if (index < 0)
    return state;
  state.Layer = true;
  state.Caption = QStringLiteral("Layer \"%1 %2-%3\"")
                      .arg(layer->Opis, QString::asprintf("%.2f", layer->Top),
                           QString::asprintf("%.2f", layer->Bottom()));
  // Of three layers, index 0 connects only below, 1 both ways and 2 only above.
  state.ConnectAbove = index > 0;
  state.ConnectBelow = index + 1 < bar->Count();
  // Dividing needs a layer on each side to take the halves.
  state.Divide = state.ConnectAbove && state.ConnectBelow && layer->Thickness >= 2 * ReadingInterval(test);
  return state;
}

void ApplyVerticalAxis(TDaneSondowania &test, TCPT_CFG &cfg, TDepthStyle style, bool asLevel)
{
  test.SetDepthAsLevel(asLevel);
  if (style != test.DepthStyle) {
    if (style == dsLength) {
      CopyIntoDepthChannel(test, kLengthChannel);
      test.DepthStyle = dsLength;
    } else if (test.ParamExists(kDepthChannel)) {
      CopyIntoDepthChannel(test, kDepthChannel);
      test.DepthStyle = dsDepth;
    } else {
      // Without the depth channel the style falls back to length and channel 0 stays as it is.
      test.DepthStyle = dsLength;
    }
  }
  // Read back from the test rather than from the arguments, so the configuration records the
  // fallback too.
  cfg.DepthAsLevel = test.DepthAsLevel();
  cfg.DepthStyle = test.DepthStyle;
}
