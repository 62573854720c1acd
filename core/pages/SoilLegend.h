#pragma once
// Legend sheets of soil classifications: per classification a heading and a column of boxes, one
// per soil, filled with the soil's hatch and/or colour and labelled with its name; and the
// settings of how vane tests are drawn on the pages.
#include "FontElement.h"
#include "LineSettings.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class TCPT_CFG;
class TClassification;
class TDEHole;
class TDELayerTypes;
class TPreviewDevice;

struct TLegendOptions {
  int FontSize = 10;      // 5..72
  double BoxWidth = 25;   // mm, 10..500
  double TextWidth = 100; // mm, 10..800
  double BoxHeight = 10;  // mm, 5..200
  QString FontName = QStringLiteral("Segoe UI");
  bool DrawImages = true;
  bool DrawColors = true;
};

class TSoilLegend
{
public:
  TSoilLegend(const TCPT_CFG &cfg, const TPreviewDevice &device, TDELayerTypes *layerTypes);
  ~TSoilLegend();

  TLegendOptions Options;
  std::vector<const TClassification *> SelectedClassList; // not owned
  int CurrentClass = 0;

  // Starts the sheets again at the first chosen classification.
  void GenerateLegend() { CurrentClass = 0; }
  // A page producer: true while classifications remain for further pages.
  bool DrawPage(QPainter &painter, int pageIndex);

private:
  void fillHole(const TClassification &classification);
  void drawLayerName(QPainter &painter, int layerIndex, const QRect &rect);

  const TCPT_CFG &m_cfg;
  const TPreviewDevice &m_device;
  std::unique_ptr<TDEHole> m_hole;
  bool m_drawingImages = false;
};

// The vane dialog's values, filled from the settings and stored back by its OK.
struct TVaneDisplaySettings {
  TFont DescriptionFont;
  TLineSettings Line;
  bool Depth = false;
  bool ShearStrength = false;
  bool ShearStrengthUnitInfo = false;
  int Unit = -1; // index in the unit group "Stress and pressure"; -1 none

  static TVaneDisplaySettings Load(const TCPT_CFG &cfg);
  // "Line width mus be greater than 0" (shown) and false for a width of 0 or less.
  bool Store(TCPT_CFG &cfg) const;
};
// "short name - name" of every unit of "Stress and pressure", in unit order.
QStringList VaneShearStrengthUnitItems();
