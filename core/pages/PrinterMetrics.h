#pragma once
// Printer resolution, paper and unprintable margins, and the conversions between centimetres,
// tenths of a millimetre and printer pixels; and the printer setup file "sondrel.print". The
// printer is described, not asked: programs fill the description from their printing layer.
#include <QByteArray>
#include <QString>

// What a printer reports, in its own portrait orientation, plus the orientation chosen.
struct TPrinterDescription {
  int DpiX = 600;
  int DpiY = 600;
  int PhysicalWidth = 4961; // pixels
  int PhysicalHeight = 7016;
  int OffsetLeft = 0; // physical offsets, pixels
  int OffsetTop = 0;
  int PrintableWidth = 4961; // pixels
  int PrintableHeight = 7016;
  bool Landscape = false;

  // The same printer as the page lies: in landscape every width and height, both offsets and both
  // resolutions turn together, so margins never mix the two orientations.
  TPrinterDescription Oriented() const;
};

struct TPrinterMargins {
  int LeftMargin = 0, RightMargin = 0, BottomMargin = 0, TopMargin = 0; // tenths of a mm
  double LeftValue = 0, RightValue = 0, BottomValue = 0, TopValue = 0;
  int LeftOffset = 0, RightStrip = 0, BottomStrip = 0, TopOffset = 0; // pixels
};

void PrinterResolution(const TPrinterDescription &printer, int &x, int &y);
int CmToPrinterX(const TPrinterDescription &printer, double cm);
int CmToPrinterY(const TPrinterDescription &printer, double cm);
int PrinterPageWidth10(const TPrinterDescription &printer);
int PrinterPageHeight10(const TPrinterDescription &printer);
double PrinterTenthsToPixelsX(const TPrinterDescription &printer, double tenths);
double PrinterTenthsToPixelsY(const TPrinterDescription &printer, double tenths);
void GetPrinterMargins(const TPrinterDescription &printer, TPrinterMargins &margins);
int PrinterLeftOffset10(const TPrinterDescription &printer);
int PrinterTopOffset10(const TPrinterDescription &printer);
int PrinterPhysicalWidth10(const TPrinterDescription &printer);
int PrinterPhysicalHeight10(const TPrinterDescription &printer);
// Truncated to whole millimetres, less one millimetre.
int PrinterPrintableWidth10(const TPrinterDescription &printer);
int PrinterPrintableHeight10(const TPrinterDescription &printer);
int PrinterRightMargin10(const TPrinterDescription &printer);
int PrinterBottomMargin10(const TPrinterDescription &printer);

// The selected printer and its page record, kept in "sondrel.print": a 204-byte head (device, driver
// and port names of up to 32 UTF-16 characters, each in 66 bytes; 2 bytes padding; the record's
// size n as a signed 32-bit number) followed by the n bytes of the record.
class TPrinterSetup
{
public:
  // Larger records are refused: a page record of the printing layer is far smaller.
  static constexpr int MaxRecordSize = 1 << 20;

  QString Device;
  QString Driver;
  QString Port;
  QByteArray DeviceMode; // the printing layer's own page record, opaque here

  // Writes through a temporary file; false with the message in error.
  bool SaveSetup(const QString &fileName, QString *error = nullptr) const;
  // A missing file changes nothing and is no error. A short file, a negative size, a size above
  // MaxRecordSize or one that runs past the end of the file is refused and changes nothing.
  bool LoadSetup(const QString &fileName, QString *error = nullptr);
};
