#include "AreaNumber.h"

#include "ResourceLibrary.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

TObException::TObException(const QString &message) : std::runtime_error(message.toStdString()) {}


// --- axes -------------------------------------------------------------------------------------

void TAxis::Solve(double startPixel, double endPixel, double start, double end)
{
  Fa = (endPixel - startPixel) / (end - start);
  if (!std::isfinite(Fa))
    Fa = 0;
  Fb = startPixel - start * Fa;
  if (!std::isfinite(Fb))
    Fb = 0;
}

TLinAxis::TLinAxis(double startPixel, double endPixel, double start, double end)
{
  Solve(startPixel, endPixel, start, end);
}

double TLinAxis::Coordinate(double value) const
{
  return std::nearbyint(Fa * value + Fb);
}

TLogAxis::TLogAxis(double startPixel, double endPixel, double start, double end)
{
  Solve(startPixel, endPixel, Log10Safe(start), Log10Safe(end));
}

double TLogAxis::Coordinate(double value) const
{
  return std::nearbyint(Fa * Log10Safe(value) + Fb);
}

namespace
{

std::unique_ptr<TAxis> makeAxis(TAxisScale scale, double startPixel, double endPixel, double start,
                                double end)
{
  if (scale == axLog)
    return std::make_unique<TLogAxis>(startPixel, endPixel, start, end);
  return std::make_unique<TLinAxis>(startPixel, endPixel, start, end);
}

bool isIndexed8(const QImage &image)
{
  return !image.isNull() && image.format() == QImage::Format_Indexed8;
}

} // namespace

// --- TAreaNumber ------------------------------------------------------------------------------

TAreaNumber::TAreaNumber(const QString &resourceName, TAxisScale horizontal, TAxisScale vertical,
                         double horizStart, double horizEnd, double vertStart, double vertEnd)
{
  QByteArray data;
  if (!reslib::findInFolder(QStringLiteral(":/own"), resourceName, data))
    throw TObException(QStringLiteral("Obszar: Brak mapy bitowej ") + resourceName);
  const QImage image = dib::readIndexed8(data);
  if (!isIndexed8(image))
    throw TObException(QStringLiteral("Obszar: Zły typ mapy bitowej ") + resourceName);
  VerifyRange = true;
  Init(image, horizontal, vertical, horizStart, horizEnd, vertStart, vertEnd);
  ResetDecodeTable();
}

TAreaNumber::TAreaNumber(const QImage &bitmap, TAxisScale horizontal, TAxisScale vertical, double horizStart,
                         double horizEnd, double vertStart, double vertEnd)
{
  if (!isIndexed8(bitmap))
    throw TObException(QStringLiteral("Area: wrong bmp color depth"));
  Init(bitmap, horizontal, vertical, horizStart, horizEnd, vertStart, vertEnd);
  ResetDecodeTable();
}

std::unique_ptr<TAreaNumber> TAreaNumber::FromLibrary(const QString &libraryName, TAxisScale horizontal,
                                                      TAxisScale vertical, double horizStart, double horizEnd,
                                                      double vertStart, double vertEnd,
                                                      const QString &resourceName)
{
  std::unique_ptr<TAreaNumber> area(new TAreaNumber());
  if (!reslib::load(libraryName))
    return area;
  QByteArray data;
  if (!reslib::find(libraryName, resourceName, data))
    throw reslib::EResNotFound(resourceName);
  const QImage image = dib::readIndexed8(data);
  if (!isIndexed8(image))
    throw TObException(QStringLiteral("Area: wrong bmp color depth"));
  area->Init(image, horizontal, vertical, horizStart, horizEnd, vertStart, vertEnd);
  area->DecodeTable.fill(0);
  return area;
}

void TAreaNumber::Init(const QImage &bitmap, TAxisScale horizontal, TAxisScale vertical, double horizStart,
                       double horizEnd, double vertStart, double vertEnd)
{
  FBMP = bitmap;
  m_bits = FBMP.constBits();
  m_bytesPerLine = FBMP.bytesPerLine();
  FHorAxis = makeAxis(horizontal, 0, FBMP.width() - 1, horizStart, horizEnd);
  FVertAxis = makeAxis(vertical, FBMP.height() - 1, 0, vertStart, vertEnd);
  m_horLog = horizontal == axLog;
  m_vertLog = vertical == axLog;
  m_lastColumn = FBMP.width() - 1;
  m_lastRow = FBMP.height() - 1;
}

void TAreaNumber::ResetDecodeTable()
{
  DecodeTable.fill(-1);
  for (int y = 0; y < FBMP.height(); ++y) {
    const uchar *line = FBMP.constScanLine(y);
    for (int x = 0; x < FBMP.width(); ++x)
      DecodeTable[line[x]] = line[x];
  }
}

int TAreaNumber::GetAreaNumber(double horizontal, double vertical) const
{
  if (!FHorAxis || !FVertAxis || std::isnan(horizontal) || std::isnan(vertical))
    return 0;
  // Log10Safe would put such a value where 1 lies and hand it that pixel's zone.
  if ((m_horLog && horizontal <= 0) || (m_vertLog && vertical <= 0))
    return 0;
  // The axes' own arithmetic, spelled out: this runs once per reading of a test.
  const double h = m_horLog ? Log10Safe(horizontal) : horizontal;
  const double v = m_vertLog ? Log10Safe(vertical) : vertical;
  double column = std::nearbyint(FHorAxis->Fa * h + FHorAxis->Fb);
  double row = std::nearbyint(FVertAxis->Fa * v + FVertAxis->Fb);
  if (std::isnan(column) || std::isnan(row))
    return 0;
  if (verifyRange()) {
    if (column < 0 || column > m_lastColumn || row < 0 || row > m_lastRow)
      return 0;
  } else {
    column = std::clamp(column, 0.0, m_lastColumn);
    row = std::clamp(row, 0.0, m_lastRow);
  }
  return DecodeTable[m_bits[qsizetype(row) * m_bytesPerLine + qsizetype(column)]];
}

QPoint TAreaNumber::GetPoint(double horizontal, double vertical) const
{
  if (!FHorAxis || !FVertAxis)
    return QPoint(0, 0);
  const auto toInt = [](double v) {
    if (std::isnan(v))
      return 0;
    return int(
        std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
  };
  return QPoint(toInt(FHorAxis->Coordinate(horizontal)), toInt(FVertAxis->Coordinate(vertical)));
}

// --- device-independent bitmaps ---------------------------------------------------------------

QImage dib::readIndexed8(const QByteArray &data, int *bitsPerPixel)
{
  if (bitsPerPixel)
    *bitsPerPixel = 0;
  constexpr int kHeader = 40;
  if (data.size() < kHeader)
    return {};
  const auto *p = reinterpret_cast<const uchar *>(data.constData());
  const quint32 headerSize = qFromLittleEndian<quint32>(p);
  const qint32 width = qFromLittleEndian<qint32>(p + 4);
  const qint32 height = qFromLittleEndian<qint32>(p + 8);
  const quint16 bpp = qFromLittleEndian<quint16>(p + 14);
  const quint32 compression = qFromLittleEndian<quint32>(p + 16);
  quint32 colours = qFromLittleEndian<quint32>(p + 32);
  if (bitsPerPixel)
    *bitsPerPixel = bpp;
  if (headerSize < kHeader || bpp != 8 || compression != 0 || width <= 0 || height == 0 || width > 65535 ||
      std::abs(height) > 65535)
    return {};
  if (colours == 0 || colours > 256)
    colours = 256;
  const qint64 rows = std::abs(qint64(height));
  const qint64 stride = (qint64(width) + 3) / 4 * 4;
  const qint64 paletteStart = headerSize;
  const qint64 pixelStart = paletteStart + 4 * qint64(colours);
  if (pixelStart + stride * rows > data.size())
    return {};
  QImage image(width, int(rows), QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  for (quint32 i = 0; i < colours; ++i) {
    const uchar *q = p + paletteStart + 4 * i;
    table[int(i)] = qRgb(q[2], q[1], q[0]);
  }
  image.setColorTable(table);
  for (qint64 r = 0; r < rows; ++r) {
    // A positive height stores the bottom row first.
    const qint64 stored = height > 0 ? rows - 1 - r : r;
    memcpy(image.scanLine(int(r)), p + pixelStart + stored * stride, size_t(width));
  }
  return image;
}
