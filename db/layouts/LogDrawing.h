#pragma once
// Small drawing routines of the hole logs: rectangles of doubles as XML attributes, a text written
// into a pixel rectangle (horizontally, growing downwards when it needs more room, or turned to run
// upwards) and the chart that draws a log column's depth axis.
#include "LineSettings.h"
#include "PagedChart.h"
#include "SharedTypes.h"

#include <QRect>
#include <QString>
#include <memory>
#include <span>

class QPainter;
class QPen;
class TPreviewDevice;
namespace brevand
{
class TLayoutConfig;
}
namespace xml
{
class Attribute;
class Element;
} // namespace xml

// The depth-axis settings of a log column.
class TBrevandLogAxisSettings
{
public:
  void Assign(const TBrevandLogAxisSettings *aSource);

  bool Elevation = false;    // levels (Z minus depth) instead of depths
  int AxisTextAlignment = 0; // 0 axis and labels on the left, 2 on the right
  bool AutoIncrement = true; // label step chosen by the chart
  double Increment = 0.0;    // label step in metres when not automatic
  QString DisplayFormat = QStringLiteral("# ##0.0");
};

// The label format the depth axis falls back on when a format has no digit placeholder.
extern const QString DefaultDepthAxisFormat;

// The first attribute of each name (case-insensitive, as xml::Element::findAttribute finds it),
// null where there is none, in one pass: an element read field by field would otherwise be scanned
// once per field, and a layouts file holds many thousands of them.
void FindAttributes(const xml::Element &aElement, std::span<const QStringView> aNames,
                    std::span<const xml::Attribute *> aFound);

// Left, Top, Right, Bottom in this order; false without an element.
bool SaveRectToXML(const TRectD &aRect, xml::Element *aElement);
// Each present attribute replaces its field (a text that is no number reads 0); false without an
// element.
bool LoadRectFromXML(TRectD &aRect, const xml::Element *aElement);

// Alignment codes: horizontal 0 left, 6 centre, 2 right; vertical 0 top, 6 centre, 8 bottom.
// Draws the text with the painter's font and pen colour. Horizontal text wraps at word breaks; when
// it needs more height than the rectangle has, the rectangle grows downwards (never shrinks) and
// aResult receives it. Vertical text reads upwards and aResult receives the rectangle as given.
void DrawTextInRect(QPainter &aPainter, const QString &aText, const QRect &aRect, QRect *aResult,
                    int aHorizontal, int aVertical, bool aVertical90);

// Colour, style and width of a line setting; the width in millimetres becomes pixels of the device,
// horizontally for a horizontal axis and vertically for a vertical one.
void ApplyLineSettingsToPen(QPen &aPen, const TLineSettings &aLine, bool aHorizontalAxis,
                            const TPreviewDevice &aDevice);
// Tick lengths and pens of one axis from the drawing settings. A tick length of 0 stays 0, so an
// axis drawn without ticks keeps them off.
void ApplyAxisLineSettings(TChartAxis &aAxis, const TPreviewDevice &aDevice,
                           const brevand::TLayoutConfig &aConfig);

// A new chart that draws a log column's depth axis: only the depth axis is visible, on the left for
// alignment 0 and on the right for 2; depths grow downwards unless the axis shows levels.
std::unique_ptr<TDEChart> CreateDepthAxisChart(const TPreviewDevice &aDevice,
                                               const brevand::TLayoutConfig &aConfig,
                                               const TBrevandLogAxisSettings &aSettings);
// The axis that carries the depths of a chart made above; null for an alignment other than 0 or 2.
TChartAxis *DepthAxisOf(TDEChart &aChart, const TBrevandLogAxisSettings &aSettings);
