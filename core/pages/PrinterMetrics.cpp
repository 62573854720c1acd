/*
 * Converts a printer description's pixels into page measures and keeps the selected printer in a
 * binary file. The measuring functions work on the description as Oriented returns it, so X and Y
 * mean the page as it lies, not the printer's portrait axes. SaveSetup and LoadSetup share one
 * fixed head layout with little-endian numbers, so a change to an offset or size must be made in
 * both.
 */
#include "PrinterMetrics.h"

#include "RegularFile.h"
#include "Text8Bit.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>

namespace
{

// 33 UTF-16 units of 2 bytes: 32 characters and the terminator.
constexpr int kNameBytes = 66;
// Three names take 198 bytes, the padding brings that to 200, and the 4-byte record size ends at
// 204.
constexpr int kHeadBytes = 204;

// 4961 pixels at 600 dpi give 2100 tenths, that is 210 mm. A resolution of 0 or less gives 0
// instead of a division by zero.
int toTenths(int pixels, int dpi)
{
  return dpi > 0 ? int(std::lround(double(pixels) / dpi * 254.0)) : 0;
}

// Writes no terminator and does not clear the rest of the field, so the caller must zero the head
// first. A name of 32 characters fills bytes 0 to 63 and leaves 64 and 65 as the terminator.
void putName(char *head, const QString &name)
{
  const QString shown = name.left(32);
  for (int i = 0; i < shown.size(); ++i)
    qToLittleEndian<quint16>(shown[i].unicode(), head + 2 * i);
}

QString getName(const char *head)
{
  // At most 32 characters: the 33rd place holds the terminator even when the file lacks it.
  QString name;
  for (int i = 0; i < 32; ++i) {
    const quint16 c = qFromLittleEndian<quint16>(head + 2 * i);
    if (c == 0)
      break;
    name += QChar(c);
  }
  return name;
}

void setError(QString *error, const QString &text)
{
  if (error)
    *error = text;
}

} // namespace

TPrinterDescription TPrinterDescription::Oriented() const
{
  if (!Landscape)
    return *this;
  TPrinterDescription turned = *this;
  std::swap(turned.DpiX, turned.DpiY);
  std::swap(turned.PhysicalWidth, turned.PhysicalHeight);
  std::swap(turned.OffsetLeft, turned.OffsetTop);
  std::swap(turned.PrintableWidth, turned.PrintableHeight);
  // The result counts as already turned, so a second Oriented call returns it unchanged. Functions
  // here can therefore pass a turned description on to one another.
  turned.Landscape = false;
  return turned;
}

void PrinterResolution(const TPrinterDescription &printer, int &x, int &y)
{
  const TPrinterDescription p = printer.Oriented();
  x = p.DpiX;
  y = p.DpiY;
}

int CmToPrinterX(const TPrinterDescription &printer, double cm)
{
  // 1 cm at 600 dpi is 236.22, rounded to 236 pixels.
  return int(std::lround(printer.Oriented().DpiX * cm / 2.54));
}

int CmToPrinterY(const TPrinterDescription &printer, double cm)
{
  return int(std::lround(printer.Oriented().DpiY * cm / 2.54));
}

int PrinterPageWidth10(const TPrinterDescription &printer)
{
  const TPrinterDescription p = printer.Oriented();
  return toTenths(p.PhysicalWidth, p.DpiX);
}

int PrinterPageHeight10(const TPrinterDescription &printer)
{
  const TPrinterDescription p = printer.Oriented();
  return toTenths(p.PhysicalHeight, p.DpiY);
}

double PrinterTenthsToPixelsX(const TPrinterDescription &printer, double tenths)
{
  return tenths / (printer.Oriented().DpiX / 25.4);
}

double PrinterTenthsToPixelsY(const TPrinterDescription &printer, double tenths)
{
  return tenths / (printer.Oriented().DpiY / 25.4);
}

int PrinterLeftOffset10(const TPrinterDescription &printer)
{
  const TPrinterDescription p = printer.Oriented();
  return toTenths(p.OffsetLeft, p.DpiX);
}

int PrinterTopOffset10(const TPrinterDescription &printer)
{
  const TPrinterDescription p = printer.Oriented();
  // The sign is dropped, so an offset reported as negative counts by its size.
  return std::abs(toTenths(p.OffsetTop, p.DpiY));
}

int PrinterPhysicalWidth10(const TPrinterDescription &printer)
{
  return PrinterPageWidth10(printer);
}

int PrinterPhysicalHeight10(const TPrinterDescription &printer)
{
  return std::abs(PrinterPageHeight10(printer));
}

int PrinterPrintableWidth10(const TPrinterDescription &printer)
{
  const TPrinterDescription p = printer.Oriented();
  const double mm = double(p.PrintableWidth) / p.DpiX * 25.4;
  // 4961 pixels at 600 dpi are 210.015 mm, cut to 210, less one is 209, returned as 2090. The 1e-9
  // keeps a whole millimetre that floating point puts slightly too low from being cut to the one
  // below.
  return (int(std::trunc(mm + 1e-9)) - 1) * 10;
}

int PrinterPrintableHeight10(const TPrinterDescription &printer)
{
  const TPrinterDescription p = printer.Oriented();
  const double mm = double(p.PrintableHeight) / p.DpiY * 25.4;
  return (int(std::trunc(mm + 1e-9)) - 1) * 10;
}

int PrinterRightMargin10(const TPrinterDescription &printer)
{
  // What is left of the page width, so left margin, printable width and right margin always add up
  // to it. It absorbs what the printable width gave away: the default description, with no
  // unprintable strip, yields 2100 - 0 - 2090 = 10.
  return PrinterPhysicalWidth10(printer) - PrinterLeftOffset10(printer) - PrinterPrintableWidth10(printer);
}

int PrinterBottomMargin10(const TPrinterDescription &printer)
{
  return PrinterPhysicalHeight10(printer) - PrinterTopOffset10(printer) - PrinterPrintableHeight10(printer);
}

void GetPrinterMargins(const TPrinterDescription &printer, TPrinterMargins &margins)
{
  const TPrinterDescription p = printer.Oriented();
  margins.LeftOffset = p.OffsetLeft;
  margins.TopOffset = p.OffsetTop;
  // The strips are taken in pixels and rounded once, so the right margin here can differ from
  // PrinterRightMargin10: the default description gives 0 here and 10 there.
  margins.RightStrip = p.PhysicalWidth - p.OffsetLeft - p.PrintableWidth;
  margins.BottomStrip = p.PhysicalHeight - p.OffsetTop - p.PrintableHeight;
  margins.LeftMargin = toTenths(margins.LeftOffset, p.DpiX);
  margins.RightMargin = toTenths(margins.RightStrip, p.DpiX);
  margins.BottomMargin = toTenths(margins.BottomStrip, p.DpiY);
  margins.TopMargin = toTenths(margins.TopOffset, p.DpiY);
  margins.LeftValue = margins.LeftMargin / (p.DpiX / 25.4);
  margins.RightValue = margins.RightMargin / (p.DpiX / 25.4);
  margins.BottomValue = margins.BottomMargin / (p.DpiY / 25.4);
  margins.TopValue = margins.TopMargin / (p.DpiY / 25.4);
}

bool TPrinterSetup::SaveSetup(const QString &fileName, QString *error) const
{
  // Checked before anything is written, with the same limit LoadSetup applies, so a saved record
  // is not refused for its size later.
  if (DeviceMode.size() > MaxRecordSize) {
    setError(error, QStringLiteral("The printer settings are too large to be saved."));
    return false;
  }
  char head[kHeadBytes];
  // Provides the name terminators, the unused name places and the two padding bytes.
  std::memset(head, 0, sizeof head);
  putName(head, Device);
  putName(head + kNameBytes, Driver);
  putName(head + 2 * kNameBytes, Port);
  qToLittleEndian<qint32>(qint32(DeviceMode.size()), head + 200);
  QString reason;
  if (!text8::writeFileAtomically(fileName, QByteArray(head, kHeadBytes) + DeviceMode, &reason)) {
    setError(error, QStringLiteral("Cannot write file %1: %2").arg(fileName, reason));
    return false;
  }
  return true;
}

bool TPrinterSetup::LoadSetup(const QString &fileName, QString *error)
{
  if (!QFileInfo::exists(fileName))
    return true;
  QFile file;
  if (const regularfile::Status status = regularfile::open(file, fileName, regularfile::kTextFileLimit);
      status != regularfile::Status::Opened) {
    setError(error, QStringLiteral("Cannot open file %1: %2").arg(fileName, regularfile::reasonText(status)));
    return false;
  }
  const QByteArray head = file.read(kHeadBytes);
  if (head.size() != kHeadBytes) {
    setError(error, QStringLiteral("The printer settings file %1 is damaged.").arg(fileName));
    return false;
  }
  const qint32 n = qFromLittleEndian<qint32>(head.constData() + 200);
  // The sum is formed in 64 bits and cannot overflow. The size is checked before the read, so a
  // damaged number does not lead to a huge one; bytes after the record are tolerated.
  if (n < 0 || n > MaxRecordSize || qint64(kHeadBytes) + n > file.size()) {
    setError(error, QStringLiteral("The printer settings file %1 is damaged.").arg(fileName));
    return false;
  }
  const QByteArray record = file.read(n);
  // The read itself can still fail or come up short although the size fitted.
  if (record.size() != n) {
    setError(error, QStringLiteral("The printer settings file %1 is damaged.").arg(fileName));
    return false;
  }
  // The members change only from here on, after the last check, so a failed load keeps the
  // previous printer.
  Device = getName(head.constData());
  Driver = getName(head.constData() + kNameBytes);
  Port = getName(head.constData() + 2 * kNameBytes);
  DeviceMode = record;
  return true;
}
