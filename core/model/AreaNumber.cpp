#include "AreaNumber.h"

#include "ResourceLibrary.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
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

// --- lookup tables ----------------------------------------------------------------------------

namespace
{

// The pixel of a value on a logarithmic axis, the value above 0: the one computation every path
// of a lookup uses.
double logAxisPixel(const TAxis &axis, double value)
{
  return std::nearbyint(axis.Fa * std::log10(value) + axis.Fb);
}

// A logarithmic axis without a logarithm. The bits of a positive double, cut to the exponent and
// the leading mantissa bits, name a bin of neighbouring values; where the axis maps the whole bin
// into one pixel the bin holds that pixel, and a bin that a pixel boundary crosses (or that lies
// near one) is computed. The answer is the computed one either way.
class LogAxisBins
{
public:
  LogAxisBins() = default;
  LogAxisBins(const TAxis &axis, double lastPixel)
  {
    if (!(axis.Fa != 0) || !std::isfinite(axis.Fa) || !std::isfinite(axis.Fb) || lastPixel > 30000)
      return;
    // Values from one pixel before the axis to one after it; beyond, every value is computed.
    const double a = (-1 - axis.Fb) / axis.Fa, b = (lastPixel + 1 - axis.Fb) / axis.Fa;
    const double lowLog = std::min(a, b), highLog = std::max(a, b);
    if (!(lowLog > -300 && highLog < 300))
      return;
    const std::uint64_t first = bits(std::pow(10.0, lowLog)) >> kShift;
    const std::uint64_t last = bits(std::pow(10.0, highLog)) >> kShift;
    if (last < first || last - first >= kMaxBins)
      return;
    m_first = first;
    // Past the bins a value lies more than a pixel off the axis, on the side its direction gives:
    // any pixel there fails the range check or is moved to the same edge.
    m_belowPixel = axis.Fa > 0 ? -1 : lastPixel + 1;
    m_abovePixel = axis.Fa > 0 ? lastPixel + 1 : -1;
    m_pixel.resize(size_t(last - first + 1));
    // A bin's values lie between the pixels of its first value and of the next bin's first. The
    // margin is far above the error of the logarithm and the arithmetic after it.
    double lower = axis.Fa * std::log10(value(first)) + axis.Fb;
    for (std::uint64_t bin = first; bin <= last; ++bin) {
      const double upper = axis.Fa * std::log10(value(bin + 1)) + axis.Fb;
      const double lo = std::min(lower, upper), hi = std::max(lower, upper);
      const double margin = 1e-9 * (std::abs(lo) + std::abs(axis.Fb) + 1);
      const double pixel = std::nearbyint(lo);
      const bool inside = lo - margin > pixel - 0.5 && hi + margin < pixel + 0.5;
      m_pixel[size_t(bin - first)] = inside ? std::int16_t(pixel) : kComputed;
      lower = upper;
    }
  }

  // The value above 0.
  double Pixel(const TAxis &axis, double value) const
  {
    const std::uint64_t bin = (bits(value) >> kShift) - m_first;
    if (bin < m_pixel.size()) {
      if (const std::int16_t pixel = m_pixel[size_t(bin)]; pixel != kComputed)
        return pixel;
    } else if (!m_pixel.empty()) {
      // Below the first bin the subtraction wrapped round.
      return (bits(value) >> kShift) < m_first ? m_belowPixel : m_abovePixel;
    }
    return logAxisPixel(axis, value);
  }

private:
  static constexpr int kShift = 52 - 11; // 2048 bins per octave
  static constexpr std::uint64_t kMaxBins = 1 << 20;
  static constexpr std::int16_t kComputed = std::numeric_limits<std::int16_t>::min();

  static std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }
  static double value(std::uint64_t bin) { return std::bit_cast<double>(bin << kShift); }

  std::uint64_t m_first = 0;
  double m_belowPixel = 0;
  double m_abovePixel = 0;
  std::vector<std::int16_t> m_pixel;
};

} // namespace

struct TAreaNumber::Lookup {
  LogAxisBins horizontal;
  LogAxisBins vertical;
  // The bitmap as runs of equal palette index along each row: a few kilobytes, where the bitmap
  // read at scattered pixels misses the caches. Row r's runs are rowRuns[r] .. rowRuns[r + 1].
  std::vector<std::uint32_t> rowRuns;
  std::vector<int> runStart;
  std::vector<uchar> runIndex;

  uchar PaletteIndex(int column, int row) const
  {
    // The last run starting at or before the column; every row's first run starts at 0. Without
    // branches, as neighbouring readings land in different runs.
    const int *run = runStart.data() + rowRuns[size_t(row)];
    for (std::uint32_t n = rowRuns[size_t(row) + 1] - rowRuns[size_t(row)]; n > 1;) {
      const std::uint32_t half = n / 2;
      run = run[half] <= column ? run + half : run;
      n -= half;
    }
    return runIndex[size_t(run - runStart.data())];
  }
};

const TAreaNumber::Lookup &TAreaNumber::buildLookup() const
{
  const std::lock_guard<std::mutex> lock(m_lookupMutex);
  if (!m_lookupTables) {
    auto lookup = std::make_unique<Lookup>();
    if (m_horLog)
      lookup->horizontal = LogAxisBins(*FHorAxis, m_lastColumn);
    if (m_vertLog)
      lookup->vertical = LogAxisBins(*FVertAxis, m_lastRow);
    const int width = FBMP.width(), height = FBMP.height();
    lookup->rowRuns.reserve(size_t(height) + 1);
    for (int y = 0; y < height; ++y) {
      lookup->rowRuns.push_back(std::uint32_t(lookup->runStart.size()));
      const uchar *line = m_bits + qsizetype(y) * m_bytesPerLine;
      for (int x = 0; x < width; ++x)
        if (x == 0 || line[x] != line[x - 1]) {
          lookup->runStart.push_back(x);
          lookup->runIndex.push_back(line[x]);
        }
    }
    lookup->rowRuns.push_back(std::uint32_t(lookup->runStart.size()));
    m_lookupTables = std::move(lookup);
    m_lookup.store(m_lookupTables.get(), std::memory_order_release);
  }
  return *m_lookupTables;
}

// --- TAreaNumber ------------------------------------------------------------------------------

TAreaNumber::TAreaNumber() = default;
TAreaNumber::~TAreaNumber() = default;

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
  const Lookup &tables = lookup();
  double column = m_horLog ? tables.horizontal.Pixel(*FHorAxis, horizontal)
                           : std::nearbyint(FHorAxis->Fa * horizontal + FHorAxis->Fb);
  double row = m_vertLog ? tables.vertical.Pixel(*FVertAxis, vertical)
                         : std::nearbyint(FVertAxis->Fa * vertical + FVertAxis->Fb);
  if (std::isnan(column) || std::isnan(row))
    return 0;
  if (verifyRange()) {
    if (column < 0 || column > m_lastColumn || row < 0 || row > m_lastRow)
      return 0;
  } else {
    column = std::clamp(column, 0.0, m_lastColumn);
    row = std::clamp(row, 0.0, m_lastRow);
  }
  return DecodeTable[tables.PaletteIndex(int(column), int(row))];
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
