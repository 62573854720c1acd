#pragma once
// The rules behind the chart popup of the preview: which vertical-axis choices and layer commands
// a test allows, the caption of the layer under the mouse, and switching the vertical axis between
// penetration length and depth, below ground or as levels.
#include "DisplaySettings.h"

#include <QString>

class TCPT_CFG;
class TClassificationLayer;
class TDaneSondowania;

struct TAxisMenuState {
  bool DepthBelowGround = false;  // "Depth below ground level"
  bool DepthToReference = false;  // "Depth to reference"
  bool LengthToReference = false; // "Length to reference"
};
TAxisMenuState AxisMenuState(const TDaneSondowania &test);

struct TLayerMenuState {
  QString Caption = QStringLiteral("Layer");
  bool Layer = false; // the submenu
  bool ConnectAbove = false;
  bool ConnectBelow = false;
  bool Divide = false; // "Divide the layer between the layers above and below"
  bool Merge = false;  // "Merge layers"
};
// For the test's layer under the mouse (null: the press was not on a layer).
TLayerMenuState LayerMenuState(const TDaneSondowania &test, const TClassificationLayer *layer);

// Whether the test has a classification, which the soil-bar items need.
bool TestHasClassification(const TDaneSondowania &test);

// The vertical axis chosen in the popup. Switching the style copies the penetration length
// (channel 59) or the depth (channel 60) into the depth channel 0; a test without depth stays with
// the length. The settings take the test's choice.
void ApplyVerticalAxis(TDaneSondowania &test, TCPT_CFG &cfg, TDepthStyle style, bool asLevel);
