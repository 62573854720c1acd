#pragma once
// A growable byte stream with typed items: every scalar of the system, 8-bit and UTF-16 strings in
// three length classes, zero-terminated text, pens, brushes, fonts, pictures, nested streams and an
// indexed area of numbered sub-streams. Items follow one another with nothing between them, all
// numbers little-endian. A read that finds fewer bytes than its item needs gives a zero value (an
// empty string), moves to the end and sets ReadFailed, so a damaged length never sizes a string or a
// copy beyond the bytes present.
#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <cstdint>

struct TPelorSubStreamItem {
  std::int32_t ID = 0;
  std::int32_t Position = 0; // offset of the entry's length field
};

struct TPelorSubStreams {
  std::int32_t StartPos = 0;
  std::int32_t IDSize = 4; // 1 to 4
  QList<TPelorSubStreamItem> Items;
};

// What a pen, a brush or a font holds beside the Qt object: the raster mode of a pen and the
// colour and character set of a font, which Qt keeps elsewhere or not at all.
struct TPelorPenExtra {
  std::uint8_t Mode = 4; // pmCopy
};
struct TPelorFontExtra {
  std::uint8_t Charset = 1; // the default character set
  std::int32_t Color = 0;   // 0x00BBGGRR
};

// 0x00BBGGRR from an RGB colour, and back.
std::int32_t ColorToBGR(const QColor &color);
QColor BGRToColor(std::int32_t value);

class TPelorStream
{
public:
  TPelorSubStreams SubStreams;

  // The memory stream -------------------------------------------------------------
  qint64 Size() const { return m_data.size(); }
  // A larger size fills with zeros; the position is kept within the size.
  void SetSize(qint64 size);
  qint64 Position() const { return m_position; }
  void SetPosition(qint64 position) { m_position = std::max<qint64>(0, position); }
  void Clear();
  const QByteArray &Bytes() const { return m_data; }
  // Copies at most the bytes that remain and advances past them; returns how many.
  qint64 Read(void *buffer, qint64 count);
  // Overwrites or extends at the position and advances.
  void Write(const void *buffer, qint64 count);
  bool ReadFailed() const { return m_failed; }
  void ClearReadFailed() { m_failed = false; }

  // Scalars -------------------------------------------------------------------------
  char ReadAnsiChar() { return char(readScalar<std::uint8_t>()); }
  void WriteAnsiChar(char v) { writeScalar(std::uint8_t(v)); }
  char16_t ReadWideChar() { return readScalar<char16_t>(); }
  void WriteWideChar(char16_t v) { writeScalar(v); }
  // The booleans write the value given unchanged: 0 is false, any other value true.
  bool ReadByteBool() { return readScalar<std::uint8_t>() != 0; }
  void WriteByteBool(std::uint8_t v) { writeScalar(v); }
  bool ReadBoolean() { return ReadByteBool(); }
  void WriteBoolean(bool v) { writeScalar(std::uint8_t(v ? 1 : 0)); }
  bool ReadWordBool() { return readScalar<std::uint16_t>() != 0; }
  void WriteWordBool(std::uint16_t v) { writeScalar(v); }
  bool ReadLongBool() { return readScalar<std::uint32_t>() != 0; }
  void WriteLongBool(std::uint32_t v) { writeScalar(v); }
  std::uint8_t ReadByte() { return readScalar<std::uint8_t>(); }
  void WriteByte(std::uint8_t v) { writeScalar(v); }
  std::int8_t ReadShortInt() { return readScalar<std::int8_t>(); }
  void WriteShortInt(std::int8_t v) { writeScalar(v); }
  std::uint16_t ReadWord() { return readScalar<std::uint16_t>(); }
  void WriteWord(std::uint16_t v) { writeScalar(v); }
  std::int16_t ReadSmallInt() { return readScalar<std::int16_t>(); }
  void WriteSmallInt(std::int16_t v) { writeScalar(v); }
  std::uint32_t ReadLongWord() { return readScalar<std::uint32_t>(); }
  void WriteLongWord(std::uint32_t v) { writeScalar(v); }
  std::uint32_t ReadCardinal() { return ReadLongWord(); }
  void WriteCardinal(std::uint32_t v) { WriteLongWord(v); }
  std::int32_t ReadLongInt() { return readScalar<std::int32_t>(); }
  void WriteLongInt(std::int32_t v) { writeScalar(v); }
  std::int32_t ReadInteger() { return ReadLongInt(); }
  void WriteInteger(std::int32_t v) { WriteLongInt(v); }
  std::int64_t ReadInt64() { return readScalar<std::int64_t>(); }
  void WriteInt64(std::int64_t v) { writeScalar(v); }
  float ReadSingle() { return readScalar<float>(); }
  void WriteSingle(float v) { writeScalar(v); }
  double ReadDouble() { return readScalar<double>(); }
  void WriteDouble(double v) { writeScalar(v); }
  // 80-bit x87 extended precision, 10 bytes.
  long double ReadExtended();
  void WriteExtended(long double v);
  std::int64_t ReadComp() { return ReadInt64(); }
  void WriteComp(std::int64_t v) { WriteInt64(v); }
  // The amount times 10000 as a 64-bit integer.
  double ReadCurrency() { return double(ReadInt64()) / 10000.0; }
  void WriteCurrency(double amount);
  // Days since 1899-12-30, the fraction the time of day.
  double ReadDateTime() { return ReadDouble(); }
  void WriteDateTime(double days) { WriteDouble(days); }
  // 0x00BBGGRR; negative values name system colours.
  std::int32_t ReadColor() { return ReadLongInt(); }
  void WriteColor(std::int32_t v) { WriteLongInt(v); }
  QUuid ReadGUID();
  void WriteGUID(const QUuid &v);

  // Strings: a length (1, 2 or 4 bytes) and that many characters. The short and middle classes keep
  // the length modulo 256 and 65536 and write that many characters. A read at the end gives an
  // empty string and reads nothing. ---------------------------------------------------
  QByteArray ReadShortAnsiString() { return readAnsi(1); }
  void WriteShortAnsiString(const QByteArray &v) { writeAnsi(v, 1); }
  QByteArray ReadMiddleAnsiString() { return readAnsi(2); }
  void WriteMiddleAnsiString(const QByteArray &v) { writeAnsi(v, 2); }
  QByteArray ReadLongAnsiString() { return readAnsi(4); }
  void WriteLongAnsiString(const QByteArray &v) { writeAnsi(v, 4); }
  QString ReadShortWideString() { return readWide(1); }
  void WriteShortWideString(const QString &v) { writeWide(v, 1); }
  QString ReadMiddleWideString() { return readWide(2); }
  void WriteMiddleWideString(const QString &v) { writeWide(v, 2); }
  QString ReadLongWideString() { return readWide(4); }
  void WriteLongWideString(const QString &v) { writeWide(v, 4); }
  // Zero-terminated text: up to the first zero byte (or the end), the position past it.
  QByteArray ReadPAnsiChar();
  void WritePAnsiChar(const QByteArray &v);
  QByteArray ReadPChar() { return ReadPAnsiChar(); }
  void WritePChar(const QByteArray &v) { WritePAnsiChar(v); }

  // Drawing objects ---------------------------------------------------------------------
  void WritePen(const QPen &pen, const TPelorPenExtra &extra = {});
  void ReadPen(QPen &pen, TPelorPenExtra *extra = nullptr);
  // A texture brush carries its picture; reading a brush without one leaves the given texture.
  void WriteBrush(const QBrush &brush);
  void ReadBrush(QBrush &brush);
  void WriteFont(const QFont &font, const TPelorFontExtra &extra = {});
  void ReadFont(QFont &font, TPelorFontExtra *extra = nullptr);
  // The picture as a BMP file; false (and ReadFailed) when its bytes are no picture.
  void WriteGraphic(const QImage &image);
  bool ReadGraphic(QImage &image);

  // Nested streams and the sub-stream area -------------------------------------------------
  void WriteStream(const TPelorStream &stream);
  void ReadStream(TPelorStream &stream, bool clearStream);
  void CreateSubStreams(bool newSubStreams, std::int32_t startPos, std::int32_t idSize);
  void WriteSubStream(std::int32_t id, const TPelorStream &stream);
  void ReadSubStream(std::int32_t id, TPelorStream &stream);
  bool IsSubStream(std::int32_t id) const;

  bool Compare(const TPelorStream *stream) const { return stream && stream->m_data == m_data; }
  // The whole content as upper-case hexadecimal pairs, and back (an odd last digit is ignored, a
  // pair that is no hexadecimal number ends the conversion); the position moves to the end.
  QString BinaryString() const;
  void SetBinaryString(const QString &text);

private:
  template <typename T> T readScalar()
  {
    T v{};
    if (!take(&v, sizeof(T)))
      v = T{};
    return v;
  }
  template <typename T> void writeScalar(T v) { Write(&v, sizeof(T)); }
  // Reads exactly count bytes, or consumes what remains and fails.
  bool take(void *buffer, qint64 count);
  qint64 remaining() const { return std::max<qint64>(0, m_data.size() - m_position); }
  bool readLength(int width, qint64 &length);
  void writeLength(qint64 length, int width);
  QByteArray readAnsi(int width);
  void writeAnsi(const QByteArray &v, int width);
  QString readWide(int width);
  void writeWide(const QString &v, int width);

  QByteArray m_data;
  qint64 m_position = 0;
  bool m_failed = false;
};
