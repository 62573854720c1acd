#pragma once
// Hatch patterns in the line-family syntax of hatch pattern (.pat) files: each definition line is
// one family of parallel lines, "angle, x origin, y origin, offset along the line, spacing between
// lines, dash length, gap length" (a gap of 0 draws a continuous line). The same drawing serves the
// previews of the hatch library and the hatched layers of soil columns.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

struct THatchLine {
  double Angle = 0; // degrees
  double X = 0, Y = 0;
  double DeltaX = 0; // offset of the next line along the line's direction
  double DeltaY = 0; // spacing of the lines, perpendicular to them
  double Dash = 0;   // pen-down length; 0 is a dot
  double Gap = 0;    // pen-up length, written negative; 0 for a continuous line
};

// Seven comma-separated numbers ("." decimal separator); false for anything else.
bool ParseHatchLine(const QString &text, THatchLine &line);

// Draws the families of the definition lines that parse, clipped to rect. One pattern unit is
// `scale` device units; the pattern's origin lies at `anchor` and its y axis points up, so layers
// drawn with the same anchor join seamlessly. Families too dense to draw are skipped.
void DrawHatch(QPainter &painter, const QRectF &rect, const QStringList &definition, double scale,
               const QColor &color, QPointF anchor);

// A preview of the pattern: black lines on white, anchored at the bottom-left corner.
QImage RenderHatchPreview(const QStringList &definition, int width = 240, int height = 120,
                          double scale = 1.0);
