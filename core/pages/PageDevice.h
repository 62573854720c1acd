#pragma once
// The device a page is laid out for: its resolution, the physical paper size and the four page
// offsets, all in device pixels. Every millimetre of the page engine becomes pixels here, so a
// preview, an image, a PDF page and a recording device show the same page.
#include "HeaderTables.h" // TTableDisplayDevice

class TPreviewDevice : public TTableDisplayDevice
{
public:
  // The main preview: 300 dpi, A4 portrait.
  TPreviewDevice() = default;
  TPreviewDevice(int dpiX, int dpiY, int pageWidthPx, int pageHeightPx)
      : DpiX(dpiX), DpiY(dpiY), PageWidth(pageWidthPx), PageHeight(pageHeightPx)
  {
  }

  int DpiX = 300;
  int DpiY = 300;
  int PageWidth = 2480;  // physical page, pixels
  int PageHeight = 3507; // physical page, pixels
  int OffsetLeft = 0;    // page offsets (margins), pixels
  int OffsetRight = 0;
  int OffsetTop = 0;
  int OffsetBottom = 0;

  // round(mm / 25.4 x dpi) with mm in single precision, halves to even.
  static int MMToPixels(double mm, int dpi);
  static double PixelsToMM(int px, int dpi) { return px * 25.4 / dpi; }
  int MMToXPx(double mm) const override { return MMToPixels(mm, DpiX); }
  int MMToYPx(double mm) const override { return MMToPixels(mm, DpiY); }
  double XPxToMM(int px) const override { return PixelsToMM(px, DpiX); }
  double YPxToMM(int px) const { return PixelsToMM(px, DpiY); }
  int PageWidthPx() const override { return PageWidth; }
  int LeftOffsetPx() const override { return OffsetLeft; }
  int RightOffsetPx() const override { return OffsetRight; }
};

// Millimetres to pixels of the preview with its horizontal resolution: every line width of the page
// engine goes through it.
inline int MMToPreviewPixels(const TPreviewDevice &device, double mm)
{
  return device.MMToXPx(mm);
}

// Preview pixels within a page to page millimetres at a scale in percent on a screen of that dpi.
inline double PagePointToPageMM(double pixels, int scalePercent, double screenDpi)
{
  return pixels * 25.4 / screenDpi / (scalePercent / 100.0);
}
