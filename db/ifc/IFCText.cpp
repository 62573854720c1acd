/*
 * Formats numbers, strings, references and identifiers as the text of an IFC file and passes the
 * finished lines on. A TIFCText gathers the bytes of one entity; IFCAppendLine raises the counter,
 * puts the line number in front and hands both to TIFCLines, which sends them to a chunked device
 * writer or a string list. New identifiers and the current time come from two replaceable
 * functions kept as shared static state, so a replacement affects later calls throughout the
 * process.
 */
#include "IFCText.h"

#include <QIODevice>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

std::function<QUuid()> &guidSource()
{
  static std::function<QUuid()> source;
  return source;
}

std::function<QDateTime()> &clockSource()
{
  static std::function<QDateTime()> source;
  return source;
}

enum class TRun { Direct, Bmp, Astral };

TRun runOf(char32_t aCode)
{
  if (aCode >= 32 && aCode < 127)
    return TRun::Direct;
  return aCode > 0xFFFF ? TRun::Astral : TRun::Bmp;
}

void appendHex(TIFCText &aOut, char32_t aCode, int aDigits)
{
  static const char digits[] = "0123456789ABCDEF";
  for (int shift = 4 * (aDigits - 1); shift >= 0; shift -= 4)
    aOut << digits[(aCode >> shift) & 0xF];
}

} // namespace

// Writes one byte per UTF-16 unit, so the size is known up front; anything beyond ASCII turns into
// a question mark. Free text therefore has to go through String.
TIFCText &TIFCText::operator<<(const QString &aAscii)
{
  const qsizetype at = m_text.size();
  m_text.resize(at + aAscii.size());
  char *out = m_text.data() + at;
  for (const QChar c : aAscii)
    *out++ = c.unicode() < 128 ? char(c.unicode()) : '?';
  return *this;
}

TIFCText &TIFCText::Int(qint64 aValue)
{
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue);
  m_text.append(buffer, result.ptr - buffer);
  return *this;
}

TIFCText &TIFCText::Ref(int aLineNumber)
{
  m_text.append('#');
  return Int(aLineNumber);
}

TIFCText &TIFCText::RefItems(const std::vector<int> &aLineNumbers)
{
  for (size_t i = 0; i < aLineNumbers.size(); ++i) {
    if (i)
      *this << ", ";
    Ref(aLineNumbers[i]);
  }
  return *this;
}

TIFCText &TIFCText::RefList(const std::vector<int> &aLineNumbers)
{
  *this << '(';
  RefItems(aLineNumbers);
  return *this << ')';
}

// The shortest digits that read back as a normal value are, when there are at most 15 of them,
// exactly the digits of the general form with 15 significant digits; laid out by that form's rules (an
// exponent below -4 or from 15 on is written), they give the same text several times faster.
bool TIFCText::appendShortReal(double aValue)
{
  // A subnormal value has fewer digits of precision than that, so its shortest digits are not.
  if (std::fpclassify(aValue) != FP_NORMAL)
    return false;
  char sci[40];
  const auto result = std::to_chars(sci, sci + sizeof sci, aValue, std::chars_format::scientific);
  const char *p = sci, *end = result.ptr;
  char digits[20];
  int count = 0;
  const bool negative = *p == '-';
  if (negative)
    ++p;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.')
      continue;
    // Nothing has been appended to m_text yet, so appendReal can still start afresh. The sum 0.1 +
    // 0.2 needs 17 digits and leaves here.
    if (count == 15)
      return false;
    digits[count++] = *p;
  }
  if (p == end)
    return false;
  int exponent = 0;
  // from_chars accepts a minus but no plus, so the sign in e+03 is skipped.
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  if (negative)
    m_text.append('-');
  // 1e20 becomes 1.E20 and 1.5e-7 becomes 1.5E-7; the point is written even after a single digit,
  // since a STEP real needs one.
  if (exponent < -4 || exponent >= 15) {
    m_text.append(digits[0]);
    m_text.append('.');
    m_text.append(digits + 1, count - 1);
    m_text.append('E');
    char buffer[8];
    m_text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, exponent).ptr - buffer);
  } else if (exponent < 0) {
    m_text.append("0.", 2);
    for (int i = -1; i > exponent; --i)
      m_text.append('0');
    m_text.append(digits, count);
  } else {
    // With 1234.5 the digits 12345 split after four into 1234.5; with 1200 the digits 12 are
    // padded to 1200 and end in a bare point.
    const int whole = exponent + 1;
    m_text.append(digits, std::min(count, whole));
    for (int i = count; i < whole; ++i)
      m_text.append('0');
    m_text.append('.');
    if (count > whole)
      m_text.append(digits + whole, count - whole);
  }
  return true;
}

TIFCText &TIFCText::Real(double aValue)
{
  if (!std::isfinite(aValue))
    return *this << '$';
  if (aValue == 0)
    return *this << "0.";
  // The points of one borehole repeat a few coordinates many times over (every layer's ring has the
  // same plan offsets, each floor is the next roof), so the text of recent values is kept.
  struct TCachedReal {
    quint64 bits = 0;
    char length = 0;
    char text[31];
  };
  // One cache per thread, so no lock is needed. A value has a single possible slot, and a newcomer
  // overwrites what was there.
  static thread_local TCachedReal cache[1024];
  quint64 bits;
  std::memcpy(&bits, &aValue, sizeof bits);
  // Round numbers differ only in their high bits: 0.5 and 2 both end in zeros and would share slot
  // 0 without the shifts that fold the upper bits down.
  TCachedReal &slot = cache[(bits ^ (bits >> 29) ^ (bits >> 47)) & 1023];
  if (slot.length && slot.bits == bits) {
    m_text.append(slot.text, slot.length);
    return *this;
  }
  const qsizetype at = m_text.size();
  appendReal(aValue);
  const qsizetype length = m_text.size() - at;
  if (length <= qsizetype(sizeof slot.text)) {
    slot.bits = bits;
    slot.length = char(length);
    std::memcpy(slot.text, m_text.data() + at, size_t(length));
  }
  return *this;
}

// Fallback for subnormal values and those with more than 15 digits, which are rounded to 15.
// 1234567890123456 comes out of to_chars as 1.23456789012346e+15 and is written as
// 1.23456789012346E15.
void TIFCText::appendReal(double aValue)
{
  if (appendShortReal(aValue))
    return;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue, std::chars_format::general, 15);
  const char *end = result.ptr;
  const char *e = std::find(static_cast<const char *>(buffer), end, 'e');
  m_text.append(buffer, e - buffer);
  if (std::find(static_cast<const char *>(buffer), e, '.') == e)
    m_text.append('.');
  if (e != end) {
    // "e-06" becomes "E-6", "e+20" becomes "E20".
    const char *digits = e + 1;
    m_text.append('E');
    if (*digits == '-')
      m_text.append(*digits);
    if (*digits == '-' || *digits == '+')
      ++digits;
    while (digits + 1 < end && *digits == '0')
      ++digits;
    m_text.append(digits, end - digits);
  }
}

TIFCText &TIFCText::String(const QString &aText)
{
  if (aText.isEmpty())
    return *this << '$';
  // Identifiers and most names are plain printable ASCII without quotes: copied as they are.
  {
    const qsizetype at = m_text.size();
    // Copies the text between quotes and checks it in the same pass; if a character turns out to
    // need encoding, the attempt is cut off again at its start and the slower path begins.
    m_text.resize(at + aText.size() + 2);
    char *out = m_text.data() + at;
    *out++ = '\'';
    bool plain = true;
    for (const QChar c : aText) {
      const char16_t code = c.unicode();
      plain &= code >= 32 && code < 127 && code != '\'' && code != '\\';
      *out++ = char(code);
    }
    *out = '\'';
    if (plain)
      return *this;
    m_text.resize(at);
  }
  *this << '\'';
  TRun open = TRun::Direct;
  const auto closeRun = [&] {
    if (open != TRun::Direct)
      *this << "\\X0\\";
    open = TRun::Direct;
  };
  for (qsizetype i = 0; i < aText.size(); ++i) {
    char32_t code = aText.at(i).unicode();
    if (QChar::isHighSurrogate(code) && i + 1 < aText.size() && aText.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(aText.at(i), aText.at(i + 1));
      ++i;
    } else if (QChar::isSurrogate(code)) {
      code = 0xFFFD; // a lone half of a pair is no character
    }
    const TRun run = runOf(code);
    // Neighbouring characters of the same kind share one run. For A, U+00E9, b the run opens at
    // the second character and closes at the third, giving 'A\X2\00E9\X0\b'.
    if (run != open) {
      closeRun();
      if (run == TRun::Bmp)
        *this << "\\X2\\";
      else if (run == TRun::Astral)
        *this << "\\X4\\";
      open = run;
    }
    if (run == TRun::Direct) {
      const char c = char(code);
      m_text.append(c);
      if (c == '\'' || c == '\\')
        m_text.append(c);
    } else {
      appendHex(*this, code, run == TRun::Bmp ? 4 : 8);
    }
  }
  closeRun();
  return *this << '\'';
}

QString EncodeIFCString(const QString &aText)
{
  return TIFCText().String(aText).toString();
}

QString IFCRealToStr(double aValue)
{
  return TIFCText().Real(aValue).toString();
}

QString GUIDToIFCGlobalId(const QUuid &aGUID)
{
  static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  const QByteArray bytes = aGUID.toRfc4122();
  // 128 bits as one 2-bit digit followed by 21 six-bit digits, most significant first.
  QString out;
  out.reserve(22);
  auto bit = [&](int aIndex) { return (static_cast<uchar>(bytes[aIndex / 8]) >> (7 - aIndex % 8)) & 1; };
  // Two bits here and 21 times six below make 128. A first byte of C5 is 11 000101, so the text
  // starts with 3 and 5.
  int value = (bit(0) << 1) | bit(1);
  out += QLatin1Char(alphabet[value]);
  for (int digit = 0; digit < 21; ++digit) {
    value = 0;
    for (int b = 0; b < 6; ++b)
      value = (value << 1) | bit(2 + digit * 6 + b);
    out += QLatin1Char(alphabet[value]);
  }
  return out;
}

QString NewIFCGlobalId()
{
  return GUIDToIFCGlobalId(guidSource() ? guidSource()() : QUuid::createUuid());
}

QString IFCVersionText(int aThousandths)
{
  return QString::number(aThousandths / 1000.0, 'g', 15);
}

// Objects with a GUID member draw it when they are constructed, so a source has to be installed
// before they are built. An empty function brings back random identifiers.
void SetIFCGuidSource(std::function<QUuid()> aSource)
{
  guidSource() = std::move(aSource);
}

void SetIFCClock(std::function<QDateTime()> aClock)
{
  clockSource() = std::move(aClock);
}

QDateTime IFCNow()
{
  return clockSource() ? clockSource()() : QDateTime::currentDateTimeUtc();
}

namespace
{
constexpr qsizetype ChunkSize = 1 << 16;

// "#n= " into aPrefix; its length.
qsizetype entityHead(char (&aPrefix)[24], int aNumber)
{
  // The longest positive int has ten digits, so the number, its # and the two closing characters
  // fit. The text is not null-terminated, which is why the length is returned.
  aPrefix[0] = '#';
  char *end = std::to_chars(aPrefix + 1, aPrefix + sizeof aPrefix - 2, aNumber).ptr;
  *end++ = '=';
  *end++ = ' ';
  return end - aPrefix;
}
} // namespace

TIFCLineWriter::TIFCLineWriter(QIODevice &aDevice) : m_device(aDevice)
{
  m_chunk.reserve(ChunkSize + 1024);
}

// Grows the chunk by the requested size plus two for the line end. The pointer is valid until the
// chunk changes again, and lineEnd has to follow to cut the chunk to the bytes written.
char *TIFCLineWriter::reserve(qsizetype aSize)
{
  const qsizetype at = m_chunk.size();
  m_chunk.resize(at + aSize + 2);
  return m_chunk.data() + at;
}

void TIFCLineWriter::lineEnd(char *aEnd)
{
  *aEnd++ = '\r';
  *aEnd++ = '\n';
  m_chunk.resize(aEnd - m_chunk.data());
  if (m_chunk.size() > ChunkSize)
    Flush();
}

void TIFCLineWriter::Append(QByteArrayView aHead, QStringView aText)
{
  char *out = reserve(aHead.size() + aText.size());
  if (!aHead.isEmpty())
    std::memcpy(out, aHead.data(), size_t(aHead.size()));
  lineEnd(m_latin1.appendToBuffer(out + aHead.size(), aText));
}

void TIFCLineWriter::Append(QByteArrayView aHead, QByteArrayView aText)
{
  char *out = reserve(aHead.size() + aText.size());
  std::memcpy(out, aHead.data(), size_t(aHead.size()));
  std::memcpy(out + aHead.size(), aText.data(), size_t(aText.size()));
  lineEnd(out + aHead.size() + aText.size());
}

// A short write counts as failure. m_failed is not reset here, so one failure shows in later
// results too, even though lineEnd ignores the result it gets; the chunk is emptied either way.
bool TIFCLineWriter::Flush()
{
  if (!m_chunk.isEmpty() && m_device.write(m_chunk) != m_chunk.size())
    m_failed = true;
  m_chunk.resize(0);
  return !m_failed;
}

TIFCLines &TIFCLines::operator<<(const QString &aLine)
{
  if (m_writer)
    m_writer->Append(aLine);
  else
    *m_list << aLine;
  return *this;
}

void TIFCLines::Append(QByteArrayView aHead, QByteArrayView aText)
{
  if (m_writer) {
    m_writer->Append(aHead, aText);
    return;
  }
  // One allocation, widened by Qt's vectorised Latin-1 conversion.
  QVarLengthArray<char, 320> whole(aHead.size() + aText.size());
  std::memcpy(whole.data(), aHead.data(), size_t(aHead.size()));
  std::memcpy(whole.data() + aHead.size(), aText.data(), size_t(aText.size()));
  *m_list << QString::fromLatin1(whole.data(), whole.size());
}

void TIFCLines::Append(QByteArrayView aHead, const QString &aText)
{
  if (m_writer)
    m_writer->Append(aHead, aText);
  else
    *m_list << QLatin1String(aHead.data(), aHead.size()) + aText;
}

// Raises the counter before use, so a counter starting at 0 gives #1 first and 0 can stand for not
// written. The returned number is what callers keep for later references.
int IFCAppendLine(int &aCounter, TIFCLines aLines, const QString &aEntity)
{
  char head[24];
  aLines.Append(QByteArrayView(head, entityHead(head, ++aCounter)), aEntity);
  return aCounter;
}

int IFCAppendLine(int &aCounter, TIFCLines aLines, const TIFCText &aEntity)
{
  char head[24];
  aLines.Append(QByteArrayView(head, entityHead(head, ++aCounter)),
                QByteArrayView(aEntity.data(), aEntity.size()));
  return aCounter;
}

QString IFCRefList(const std::vector<int> &aLineNumbers)
{
  return TIFCText().RefList(aLineNumbers).toString();
}

// Arguments must already be encoded; they are only joined in the order given, as in IFCSITE('a',
// $); for two of them.
QString IFCEntity(const char *aKeyword, std::initializer_list<QString> aArguments)
{
  QString out = QLatin1String(aKeyword) + QLatin1Char('(');
  bool first = true;
  for (const QString &argument : aArguments) {
    if (!first)
      out += QStringLiteral(", ");
    out += argument;
    first = false;
  }
  return out + QStringLiteral(");");
}
