#pragma once
// Fonts and pens of the page producers, sized in device pixels from the device's resolution so
// that a page renders the same on an image, a PDF page or a recording device.
#include "FontElement.h"
#include "LineSettings.h"

#include <QFont>

QFont PixelFont(const QString &family, double points, int dpiY, bool bold = false);
QFont PixelFont(const TFont &font, int dpiY);
Qt::PenStyle QtPenStyle(TPenStyle style);
