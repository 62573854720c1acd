#include "Kanal.h"

#include <string>

#include "XmlDom.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

inline bool isBlank(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Exact powers of ten: a mantissa below 2^53 divided by one of them is correctly rounded.
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the usual reading at p, an optional "-", digits and at most one ".", with no more than 15
// significant digits, exactly with one division. Returns where it stopped, p itself when there was
// no such number or it was too long.
const char16_t *readPlainDecimal(const char16_t *p, const char16_t *last, double &value)
{
  const char16_t *start = p;
  const bool negative = p < last && *p == u'-';
  if (negative)
    ++p;
  std::uint64_t mantissa = 0;
  int significant = 0;
  int decimals = 0;
  bool seenDigit = false;
  bool seenPoint = false;
  for (; p < last; ++p) {
    const char16_t c = *p;
    if (c >= u'0' && c <= u'9') {
      seenDigit = true;
      significant += mantissa != 0 || c != u'0';
      mantissa = mantissa * 10 + unsigned(c - u'0');
      decimals += seenPoint;
      if (significant > 15 || decimals > 22)
        return start;
    } else if (c == u'.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!seenDigit)
    return start;
  value = double(mantissa) / powersOfTen[decimals];
  if (negative)
    value = -value;
  return p;
}

// Reads one item starting at p and returns the position of the delimiter that ends it (or last).
// Test files hold millions of readings, so plain decimals are read straight from the UTF-16 data in
// one pass; anything else (a sign "+", an exponent, "INF", "NAN", long digit strings) goes through
// the general reader, which accepts the same texts with the same results. Unreadable items are NaN.
const char16_t *readItem(const char16_t *p, const char16_t *last, char16_t delimiter, double &value)
{
  const char16_t *itemStart = p;
  // A blank that is the delimiter (a tab-separated channel) separates items rather than padding them.
  auto padding = [delimiter](char16_t c) { return c != delimiter && isBlank(c); };
  while (p < last && padding(*p))
    ++p;
  const char16_t *end = readPlainDecimal(p, last, value);
  if (end != p) {
    while (end < last && padding(*end))
      ++end;
    if (end == last || *end == delimiter)
      return end;
  }
  end = std::find(itemStart, last, delimiter);
  if (!numtext::tryParseFloat(QStringView(itemStart, end - itemStart), value))
    value = NaN;
  return end;
}

} // namespace

// TKanal -------------------------------------------------------------------------------------------

void TKanal::SetCount(int count)
{
  if (count < 0)
    count = 0;
  if (count != Count())
    m_values.resize(size_t(count), NaN);
}

bool TKanal::IsEmpty() const
{
  return std::all_of(m_values.begin(), m_values.end(), [](double v) { return std::isnan(v); });
}

void TKanal::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_values.erase(m_values.begin() + index);
}

void TKanal::Assign(const TKanal *source)
{
  if (!source || source == this)
    return;
  ParameterID = source->ParameterID;
  m_values = source->m_values;
}

int TKanal::Mean(int index1, int index2, double &mean) const
{
  mean = NaN;
  if (index1 < 0 || index1 >= Count())
    return 1;
  if (index2 < 0 || index2 >= Count())
    return 2;
  double sum = 0;
  int n = 0;
  for (int i = index1; i <= index2; ++i) {
    const double v = m_values[size_t(i)];
    if (!std::isnan(v)) {
      sum += v;
      ++n;
    }
  }
  if (n == 0)
    return 3;
  mean = sum / n;
  return 0;
}

QString TKanal::ToString(QChar delimiter) const
{
  const bool asciiDelimiter = delimiter.unicode() < 128;
  QString text = QString::fromLatin1(ToAscii(asciiDelimiter ? char(delimiter.unicode()) : ';'));
  if (!asciiDelimiter)
    text.replace(u';', delimiter);
  return text;
}

QByteArray TKanal::ToAscii(char delimiter) const
{
  // Numbers go straight into one buffer: a channel holds up to millions.
  constexpr qsizetype ItemRoom = numtext::FloatTextCapacity + 2;
  QByteArray ascii(qsizetype(m_values.size()) * 10 + ItemRoom, Qt::Uninitialized);
  qsizetype used = 0;
  ascii[used++] = '[';
  for (size_t i = 0; i < m_values.size(); ++i) {
    if (ascii.size() - used < ItemRoom)
      ascii.resize(ascii.size() + ascii.size() / 2 + ItemRoom);
    char *o = ascii.data() + used;
    if (i > 0)
      *o++ = delimiter;
    o += numtext::formatFloatAscii(m_values[i], o);
    used = o - ascii.constData();
  }
  ascii.resize(used);
  ascii.append(']');
  return ascii;
}

bool TKanal::FromString(QStringView text, QChar delimiter)
{
  const char16_t delim = delimiter.unicode();
  const char16_t *first = text.utf16();
  const char16_t *last = first + text.size();
  while (first < last && *first == u'[' && delim != u'[')
    ++first;
  while (last > first && last[-1] == u']' && delim != u']')
    --last;

  // "[]" is how a channel without readings is written: it reads back without readings, not as one
  // missing reading.
  const char16_t *nonBlank = first;
  while (nonBlank < last && *nonBlank != delim && isBlank(*nonBlank))
    ++nonBlank;
  if (nonBlank == last) {
    m_values.clear();
    return true;
  }

  m_values.clear();
  for (const char16_t *p = first;; ++p) {
    double value;
    p = readItem(p, last, delim, value);
    m_values.push_back(value);
    if (p == last)
      break;
  }
  return true;
}

int TKanal::ToStream(QByteArray *stream) const
{
  if (!stream)
    return 0;
  const qint32 count = qint32(m_values.size());
  stream->resize(qsizetype(sizeof(qint32) + m_values.size() * sizeof(double)));
  char *out = stream->data();
  qToLittleEndian(count, out);
  out += sizeof(qint32);
  for (double v : m_values) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian(bits, out);
    out += sizeof bits;
  }
  return int(stream->size());
}

int TKanal::FromStream(const QByteArray *stream)
{
  if (!stream || stream->size() < qsizetype(sizeof(qint32)))
    return 0;
  const char *in = stream->constData();
  qint32 count = qFromLittleEndian<qint32>(in);
  in += sizeof(qint32);
  // A damaged count reads only the readings the stream really holds.
  const qsizetype available = (stream->size() - qsizetype(sizeof(qint32))) / qsizetype(sizeof(double));
  if (count < 0)
    count = 0;
  if (count > available)
    count = qint32(available);
  m_values.resize(size_t(count));
  for (double &v : m_values) {
    const quint64 bits = qFromLittleEndian<quint64>(in);
    std::memcpy(&v, &bits, sizeof v);
    in += sizeof bits;
  }
  return int(sizeof(qint32) + size_t(count) * sizeof(double));
}

bool TKanal::SaveToXML(xml::Element *element, QChar listSeparator) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("ParameterID"), numtext::formatInt(ParameterID));
  element->setText(ToString(listSeparator));
  return true;
}

bool TKanal::LoadFromXML(const xml::Element *element, QChar listSeparator)
{
  if (!element)
    return false;
  return FromString(element->text(), listSeparator.isNull() ? numtext::listSeparator() : listSeparator);
}

// TChannels ----------------------------------------------------------------------------------------

TKanal *TChannels::GetByID(int channelID) const
{
  for (TKanal *channel : *this)
    if (channel && channel->ParameterID == channelID)
      return channel;
  return nullptr;
}
