/*
 * Keeps a byte buffer in memory with one position, and writes and reads typed items there:
 * numbers, length-prefixed or zero-terminated strings, Qt pens, brushes, fonts and images, and
 * nested streams. Nothing in the data tells the type of an item, so a reader must take the fields
 * in exactly the order its writer put them. A typed read that runs short sets m_failed, which
 * Clear resets, so callers can read several fields and check once. Sub-streams are found through
 * an index that CreateSubStreams builds by scanning; it has to run before ReadSubStream or
 * IsSubStream can find anything.
 */
#include "PelorStream.h"

#include <QBuffer>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "items are written in the machine's order");
// ReadExtended and WriteExtended copy the raw bytes of a long double and rely on the value filling
// the first ten.
static_assert(std::numeric_limits<long double>::digits == 64, "long double is the x87 extended type");

namespace
{

// Pen and brush styles by the stored ordinals.
const Qt::PenStyle PenStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                  Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                  Qt::SolidLine,   Qt::CustomDashLine, Qt::DotLine};
// The index is the stored ordinal, so reordering entries would change the meaning of existing
// data.
const Qt::BrushStyle BrushStyles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                      Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                      Qt::CrossPattern, Qt::DiagCrossPattern};

// The table has solid at 0 and 6 and dotted at 2 and 8; writing uses the lower one, so a pen read
// as 8 is written back as 2. Unlisted styles become solid.
std::uint8_t penStyleOrdinal(Qt::PenStyle style)
{
  switch (style) {
  case Qt::DashLine:
    return 1;
  case Qt::DotLine:
    return 2;
  case Qt::DashDotLine:
    return 3;
  case Qt::DashDotDotLine:
    return 4;
  case Qt::NoPen:
    return 5;
  case Qt::CustomDashLine:
    return 7;
  default:
    return 0;
  }
}

// Styles outside the table, such as textures and gradients, are stored as 0, solid. The bound must
// match the length of BrushStyles.
std::uint8_t brushStyleOrdinal(Qt::BrushStyle style)
{
  for (std::uint8_t i = 0; i < 8; ++i)
    if (BrushStyles[i] == style)
      return i;
  return 0;
}

} // namespace

// Red goes into the lowest byte and alpha is dropped: red 255, green 128, blue 0 gives 255 + 128 *
// 256 = 33023.
std::int32_t ColorToBGR(const QColor &color)
{
  return std::int32_t(std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 |
                      std::uint32_t(color.blue()) << 16);
}

// Ignores the top byte, so the colour always comes back opaque.
QColor BGRToColor(std::int32_t value)
{
  const std::uint32_t v = std::uint32_t(value);
  return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
}

// New bytes are zeroed here because resize leaves them uninitialised. A negative size counts as 0,
// and shrinking pulls the position back to the new end.
void TPelorStream::SetSize(qint64 size)
{
  const qint64 old = m_data.size();
  m_data.resize(std::max<qint64>(0, size));
  if (m_data.size() > old)
    std::memset(m_data.data() + old, 0, std::size_t(m_data.size() - old));
  m_position = std::min(m_position, qint64(m_data.size()));
}

void TPelorStream::Clear()
{
  m_data.clear();
  m_position = 0;
  m_failed = false;
}

// Returns how many bytes were copied, which may be fewer than asked, and does not set m_failed;
// take is the variant that does.
qint64 TPelorStream::Read(void *buffer, qint64 count)
{
  const qint64 n = std::clamp<qint64>(count, 0, remaining());
  if (n > 0)
    std::memcpy(buffer, m_data.constData() + m_position, std::size_t(n));
  m_position += n;
  return n;
}

// Overwrites from the position on and grows the buffer only as needed: 4 bytes at position 8 of a
// 10-byte buffer make it 12 long. Bytes after the written range stay.
void TPelorStream::Write(const void *buffer, qint64 count)
{
  if (count <= 0)
    return;
  if (m_position + count > m_data.size())
    SetSize(m_position + count);
  std::memcpy(m_data.data() + m_position, buffer, std::size_t(count));
  m_position += count;
}

// For items that must be complete. A short read still consumes the bytes that were left and may
// fill part of the buffer, which is why callers zero theirs first.
bool TPelorStream::take(void *buffer, qint64 count)
{
  if (Read(buffer, count) == count)
    return true;
  m_failed = true;
  return false;
}

long double TPelorStream::ReadExtended()
{
  unsigned char bytes[16] = {};
  if (!take(bytes, 10))
    return 0.0L;
  long double v = 0.0L;
  std::memcpy(&v, bytes, 10);
  return v;
}

// The whole object is copied out, then just the ten value bytes are written; the rest is padding.
void TPelorStream::WriteExtended(long double v)
{
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &v, sizeof(long double));
  Write(bytes, 10);
}

// Stored as an integer count of ten-thousandths, so 12.34567 becomes 123457. Halves round away
// from zero.
void TPelorStream::WriteCurrency(double amount)
{
  WriteInt64(std::int64_t(std::llround(amount * 10000.0)));
}

// The first three fields are little-endian integers and the last eight bytes are taken in order,
// so the 16 stored bytes do not follow the order of the printed form.
QUuid TPelorStream::ReadGUID()
{
  const std::uint32_t d1 = ReadLongWord();
  const std::uint16_t d2 = ReadWord();
  const std::uint16_t d3 = ReadWord();
  std::uint8_t d4[8] = {};
  take(d4, 8);
  return QUuid(d1, d2, d3, d4[0], d4[1], d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]);
}

void TPelorStream::WriteGUID(const QUuid &v)
{
  WriteLongWord(v.data1);
  WriteWord(v.data2);
  WriteWord(v.data3);
  Write(v.data4, 8);
}

// Widths 1 and 2 are unsigned; other widths use a signed 32-bit length, so a negative value is
// possible there and counts as a failure.
bool TPelorStream::readLength(int width, qint64 &length)
{
  switch (width) {
  case 1:
    length = ReadByte();
    break;
  case 2:
    length = ReadWord();
    break;
  default:
    length = ReadLongInt();
  }
  if (m_failed)
    return false;
  if (length < 0) {
    m_failed = true;
    return false;
  }
  return true;
}

void TPelorStream::writeLength(qint64 length, int width)
{
  if (width == 1)
    WriteByte(std::uint8_t(length));
  else if (width == 2)
    WriteWord(std::uint16_t(length));
  else
    WriteLongInt(std::int32_t(length));
}

// At the very end of the data this gives an empty string without setting m_failed, so a missing
// trailing string reads as empty.
QByteArray TPelorStream::readAnsi(int width)
{
  qint64 n = 0;
  if (remaining() == 0 || !readLength(width, n))
    return QByteArray();
  // A length larger than what is left fails and moves to the end, so later reads do not take
  // leftover text for other items.
  if (n > remaining()) {
    m_failed = true;
    m_position = m_data.size();
    return QByteArray();
  }
  QByteArray v = m_data.mid(m_position, n);
  m_position += n;
  return v;
}

// The length is reduced to what the prefix can hold and exactly that many bytes follow, so prefix
// and data agree: 300 bytes at width 1 are stored as the first 44.
void TPelorStream::writeAnsi(const QByteArray &v, int width)
{
  const qint64 n = width == 1 ? v.size() % 256 : width == 2 ? v.size() % 65536 : v.size();
  writeLength(n, width);
  Write(v.constData(), n);
}

// The prefix counts 16-bit units, not bytes, hence the comparison with half of the remaining
// bytes: with 7 left, at most 3 units fit.
QString TPelorStream::readWide(int width)
{
  qint64 n = 0;
  if (remaining() == 0 || !readLength(width, n))
    return QString();
  if (n > remaining() / 2) {
    m_failed = true;
    m_position = m_data.size();
    return QString();
  }
  QString v(n, Qt::Uninitialized);
  Read(v.data(), n * 2);
  return v;
}

void TPelorStream::writeWide(const QString &v, int width)
{
  const qint64 n = width == 1 ? v.size() % 256 : width == 2 ? v.size() % 65536 : v.size();
  writeLength(n, width);
  Write(v.constData(), n * 2);
}

// Without a terminator the rest of the data is the string and the position goes to the end;
// m_failed is not set.
QByteArray TPelorStream::ReadPAnsiChar()
{
  const qint64 start = std::min(m_position, qint64(m_data.size()));
  const qsizetype zero = m_data.indexOf('\0', start);
  const qint64 end = zero < 0 ? m_data.size() : zero;
  const QByteArray v = m_data.mid(start, end - start);
  m_position = zero < 0 ? m_data.size() : end + 1;
  return v;
}

// Cut at the first embedded zero, because the reader would stop there and take the remainder for
// the next item.
void TPelorStream::WritePAnsiChar(const QByteArray &v)
{
  const qsizetype zero = v.indexOf('\0');
  const QByteArray text = zero < 0 ? v : v.left(zero);
  Write(text.constData(), text.size());
  WriteByte(0);
}

void TPelorStream::WritePen(const QPen &pen, const TPelorPenExtra &extra)
{
  WriteColor(ColorToBGR(pen.color()));
  WriteByte(extra.Mode);
  WriteByte(penStyleOrdinal(pen.style()));
  WriteLongInt(pen.width());
}

// The mode byte has no counterpart in QPen, so it is handed back through extra when given. A style
// beyond the table becomes solid.
void TPelorStream::ReadPen(QPen &pen, TPelorPenExtra *extra)
{
  pen.setColor(BGRToColor(ReadColor()));
  const std::uint8_t mode = ReadByte();
  const std::uint8_t style = ReadByte();
  pen.setStyle(style < std::size(PenStyles) ? PenStyles[style] : Qt::SolidLine);
  // Qt draws no pen of 32768 pixels or more, and warns of each.
  pen.setWidth(std::clamp(ReadLongInt(), 0, 32767));
  if (extra)
    extra->Mode = mode;
}

// Style comes before colour here, the reverse of a pen. A texture has no ordinal of its own; the
// 255 flag and the image after it mark it.
void TPelorStream::WriteBrush(const QBrush &brush)
{
  WriteByte(brushStyleOrdinal(brush.style()));
  WriteColor(ColorToBGR(brush.color()));
  const QImage texture = brush.style() == Qt::TexturePattern ? brush.textureImage() : QImage();
  WriteByte(texture.isNull() ? 0 : 255);
  if (!texture.isNull())
    WriteGraphic(texture);
}

void TPelorStream::ReadBrush(QBrush &brush)
{
  const std::uint8_t style = ReadByte();
  const QColor color = BGRToColor(ReadColor());
  const std::uint8_t bitmap = ReadByte();
  brush.setColor(color);
  if (bitmap != 0) {
    QImage texture;
    // A length of 0 also returns true but with a null image, so both are tested before the texture
    // is used; otherwise the stored style applies.
    if (ReadGraphic(texture) && !texture.isNull()) {
      brush.setTextureImage(texture);
      return;
    }
  }
  if (brush.style() != Qt::TexturePattern)
    brush.setStyle(style < std::size(BrushStyles) ? BrushStyles[style] : Qt::SolidPattern);
}

// pixelSize is -1 for a font set in points, and its size is then converted at 96 dots per inch: 9
// points give -12.
void TPelorStream::WriteFont(const QFont &font, const TPelorFontExtra &extra)
{
  WriteByte(extra.Charset);
  WriteColor(extra.Color);
  // The height in pixels, negative as the character height (without the internal leading).
  WriteLongInt(font.pixelSize() > 0 ? -font.pixelSize() : -int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
  WriteLongAnsiString(font.family().toLatin1());
  WriteByte(font.fixedPitch() ? 2 : 0);
  // One bit per attribute, so bold with underline is 1 + 4 = 5; ReadFont tests the same bits.
  std::uint8_t style = 0;
  style |= font.bold() ? 1 : 0;
  style |= font.italic() ? 2 : 0;
  style |= font.underline() ? 4 : 0;
  style |= font.strikeOut() ? 8 : 0;
  WriteByte(style);
}

void TPelorStream::ReadFont(QFont &font, TPelorFontExtra *extra)
{
  const std::uint8_t charset = ReadByte();
  const std::int32_t color = ReadColor();
  const std::int32_t height = ReadLongInt();
  const QByteArray name = ReadLongAnsiString();
  const std::uint8_t pitch = ReadByte();
  const std::uint8_t style = ReadByte();
  // All fields are read before any is applied, so a record cut short leaves the font and extra
  // unchanged.
  if (m_failed)
    return;
  // Zero keeps the current size. The lowest integer is excluded because std::abs cannot represent
  // its magnitude.
  if (height != 0 && height != INT32_MIN)
    font.setPixelSize(std::min(std::abs(height), 4096));
  font.setFamily(QString::fromLatin1(name));
  font.setFixedPitch(pitch == 2);
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  if (extra) {
    extra->Charset = charset;
    extra->Color = color;
  }
}

// The image is encoded into a temporary array first because its byte count precedes it. A null
// image is stored as length 0.
void TPelorStream::WriteGraphic(const QImage &image)
{
  QByteArray bytes;
  if (!image.isNull()) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
  }
  WriteLongInt(std::int32_t(bytes.size()));
  Write(bytes.constData(), bytes.size());
}

bool TPelorStream::ReadGraphic(QImage &image)
{
  const std::int32_t n = ReadLongInt();
  if (m_failed || n < 0 || n > remaining()) {
    m_failed = true;
    m_position = m_data.size();
    return false;
  }
  if (n == 0) {
    image = QImage();
    return true;
  }
  const QByteArray bytes = m_data.mid(m_position, n);
  // Moves past the image before decoding, so the next item is still found if the decoding fails;
  // image is replaced only on success.
  m_position += n;
  QImage read;
  if (!read.loadFromData(bytes, "BMP")) {
    m_failed = true;
    return false;
  }
  image = read;
  return true;
}

// Stores the whole content whatever the source's position. Without the copy, writing the length
// into this same stream would alter the data about to be written.
void TPelorStream::WriteStream(const TPelorStream &stream)
{
  const QByteArray copy = stream.m_data; // the stream may be this one
  WriteLongWord(std::uint32_t(copy.size()));
  Write(copy.constData(), copy.size());
}

// Without clearStream the bytes go in at the target's current position. If fewer are present than
// announced, those are still delivered and m_failed is set.
void TPelorStream::ReadStream(TPelorStream &stream, bool clearStream)
{
  if (clearStream)
    stream.Clear();
  const qint64 n = ReadLongWord();
  if (m_failed)
    return;
  const qint64 present = std::min(n, remaining());
  if (present < n)
    m_failed = true;
  const QByteArray bytes = m_data.mid(m_position, present);
  m_position += present;
  stream.Write(bytes.constData(), bytes.size());
}

// An entry is an id of IDSize bytes, a 32-bit length and the data. For a new set the index is just
// emptied; otherwise the scan starts at startPos and moves the position.
void TPelorStream::CreateSubStreams(bool newSubStreams, std::int32_t startPos, std::int32_t idSize)
{
  SubStreams.StartPos = startPos;
  SubStreams.IDSize = std::clamp(idSize, 1, 4);
  if (newSubStreams) {
    SubStreams.Items.clear();
    return;
  }
  SubStreams.Items.clear();
  SetPosition(startPos);
  const int width = SubStreams.IDSize;
  // Requires at least one byte beyond id and length, which fits WriteSubStream skipping empty
  // streams.
  while (m_position < m_data.size() - width - 4) {
    std::uint32_t id = 0;
    Read(&id, width);
    TPelorSubStreamItem item;
    item.ID = std::int32_t(id);
    // Points at the length, not the data, so that ReadStream can start there. With one-byte ids
    // and 3 data bytes at 0, Position is 1 and the next entry starts at 8.
    item.Position = std::int32_t(m_position);
    const qint64 n = ReadLongWord();
    SubStreams.Items.append(item);
    m_position = std::min(m_position + n, qint64(m_data.size()));
  }
}

// Writes the low IDSize bytes of the id, so an id has to fit them unsigned to be found again. The
// index is not extended here; a scan by CreateSubStreams does that.
void TPelorStream::WriteSubStream(std::int32_t id, const TPelorStream &stream)
{
  if (stream.Size() == 0)
    return;
  const std::uint32_t v = std::uint32_t(id);
  Write(&v, SubStreams.IDSize);
  WriteStream(stream);
}

// An unknown id leaves the target empty, and of duplicate ids the first wins. A hit moves this
// stream's position.
void TPelorStream::ReadSubStream(std::int32_t id, TPelorStream &stream)
{
  stream.Clear();
  for (const TPelorSubStreamItem &item : SubStreams.Items)
    if (item.ID == id) {
      SetPosition(item.Position);
      ReadStream(stream, true);
      return;
    }
}

bool TPelorStream::IsSubStream(std::int32_t id) const
{
  for (const TPelorSubStreamItem &item : SubStreams.Items)
    if (item.ID == id)
      return true;
  return false;
}

QString TPelorStream::BinaryString() const
{
  return QString::fromLatin1(m_data.toHex().toUpper());
}

// An odd last digit is ignored. Parsing stops at the first bad pair but the size stays, so 0AZZ01
// gives the bytes 0A 00 00. The position ends after the data, ready for appending.
void TPelorStream::SetBinaryString(const QString &text)
{
  const qsizetype n = text.size() / 2;
  QByteArray bytes(n, '\0');
  for (qsizetype i = 0; i < n; ++i) {
    bool ok = false;
    const uint v = QStringView(text).mid(2 * i, 2).toUInt(&ok, 16);
    if (!ok)
      break;
    bytes[i] = char(v);
  }
  m_data = bytes;
  m_position = m_data.size();
}
