#pragma once
// The zone of a point on a soil classification chart. Each chart is an 8-bit palette bitmap that
// covers the chart's plotting area exactly; a value pair becomes a pixel through one axis object
// per direction, and the pixel's palette index decodes to a zone number.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

// Scales of the two axes of a classification chart.
enum TAxisScale { axLog = 0, axLin = 1 };

// Raised while a lookup object is built from a bad or missing bitmap.
class TObException : public std::runtime_error
{
public:
  explicit TObException(const QString &message);
  QString Message() const { return QString::fromStdString(what()); }
};

// Common logarithm; 0 for zero, negative or missing values.
inline double Log10Safe(double x)
{
  return x > 0 ? std::log10(x) : 0.0;
}

// Maps a value onto a pixel column or row.
class TAxis
{
public:
  virtual ~TAxis() = default;
  double Fa = 0; // pixels per unit (per decade on a logarithmic axis)
  double Fb = 0; // pixel offset
  // The pixel of a value, rounded to the nearest integer (halves to even); may lie outside.
  virtual double Coordinate(double value) const = 0;
  virtual TAxisScale Scale() const = 0;

protected:
  void Solve(double startPixel, double endPixel, double start, double end);
};

class TLinAxis : public TAxis
{
public:
  TLinAxis(double startPixel, double endPixel, double start, double end);
  double Coordinate(double value) const override;
  TAxisScale Scale() const override { return axLin; }
};

class TLogAxis : public TAxis
{
public:
  TLogAxis(double startPixel, double endPixel, double start, double end);
  double Coordinate(double value) const override;
  TAxisScale Scale() const override { return axLog; }
};

// Palette index to zone number.
using TDecodeTable = std::array<int, 256>;

class TAreaNumber
{
public:
  // From a bitmap of the program's own resources (registered under ":/own/"); raises TObException
  // when it is missing or not an 8-bit palette bitmap.
  TAreaNumber(const QString &resourceName, TAxisScale horizontal, TAxisScale vertical, double horizStart,
              double horizEnd, double vertStart, double vertEnd);
  // From a bitmap; raises TObException unless it is an 8-bit palette bitmap.
  TAreaNumber(const QImage &bitmap, TAxisScale horizontal, TAxisScale vertical, double horizStart,
              double horizEnd, double vertStart, double vertEnd);
  // From a resource library loaded by name. A library that cannot be loaded leaves the object
  // without bitmap (every lookup gives 0); a resource missing from a loaded library raises
  // reslib::EResNotFound. Every decode entry starts at 0: the caller sets the zones it knows.
  static std::unique_ptr<TAreaNumber> FromLibrary(const QString &libraryName, TAxisScale horizontal,
                                                  TAxisScale vertical, double horizStart, double horizEnd,
                                                  double vertStart, double vertEnd,
                                                  const QString &resourceName);
  ~TAreaNumber();

  const QImage &BMP() const { return FBMP; }
  bool HasBitmap() const { return FHorAxis != nullptr; }
  const TAxis *HorAxis() const { return FHorAxis.get(); }
  const TAxis *VertAxis() const { return FVertAxis.get(); }

  TDecodeTable DecodeTable{};
  // True: a point outside the bitmap is zone 0; false: it is moved to the nearest edge pixel. When
  // VerifyRangeLink is set, the linked program option decides instead.
  bool VerifyRange = true;
  const bool *VerifyRangeLink = nullptr;

  // -1 for every index, then each index present in the bitmap decodes to itself.
  void ResetDecodeTable();
  // 0 without bitmap, for a missing value, and for a value of 0 or less on a logarithmic axis
  // (it cannot lie on the chart); otherwise the decoded zone of the pixel.
  int GetAreaNumber(double horizontal, double vertical) const;
  // The pixel of a value pair, without range check; (0, 0) without bitmap.
  QPoint GetPoint(double horizontal, double vertical) const;

private:
  TAreaNumber();
  void Init(const QImage &bitmap, TAxisScale horizontal, TAxisScale vertical, double horizStart,
            double horizEnd, double vertStart, double vertEnd);
  bool verifyRange() const { return VerifyRangeLink ? *VerifyRangeLink : VerifyRange; }
  // Tables that answer a lookup without a logarithm and without reading the bitmap at scattered
  // pixels; built on the first lookup, as a chart that is never used should cost nothing.
  struct Lookup;
  const Lookup &lookup() const
  {
    const Lookup *tables = m_lookup.load(std::memory_order_acquire);
    return tables ? *tables : buildLookup();
  }
  const Lookup &buildLookup() const;

  QImage FBMP;
  // Scan lines of FBMP, read without going through QImage on every lookup.
  const uchar *m_bits = nullptr;
  qsizetype m_bytesPerLine = 0;
  // The axes' scales and the last pixel, kept here so a lookup makes no virtual or QImage call.
  bool m_horLog = false;
  bool m_vertLog = false;
  double m_lastColumn = 0;
  double m_lastRow = 0;
  std::unique_ptr<TAxis> FHorAxis;
  std::unique_ptr<TAxis> FVertAxis;
  mutable std::mutex m_lookupMutex;
  mutable std::unique_ptr<Lookup> m_lookupTables;
  mutable std::atomic<const Lookup *> m_lookup{nullptr};
};

// Device-independent bitmaps as a resource stores them: the 40-byte information header, the
// palette and the rows (bottom-up for a positive height), without a file header.
namespace dib
{
// An 8-bit palette bitmap as an indexed QImage (row 0 is the top row); a null image for any other
// depth, a compressed bitmap or a damaged one.
QImage readIndexed8(const QByteArray &data, int *bitsPerPixel = nullptr);
} // namespace dib
