#include "AGSLines.h"

#include "AGSFile.h"
#include "Text8Bit.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace agslines
{

namespace
{

inline bool isAsciiSpace(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view trimAscii(std::string_view s)
{
  while (!s.empty() && isAsciiSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isAsciiSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// Eight bytes at a time: a file of a million rows is checked before its lines are read.
bool isAscii(std::string_view s)
{
  const char *p = s.data();
  const char *end = p + s.size();
  for (; end - p >= 32; p += 32) {
    quint64 w[4];
    std::memcpy(w, p, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL)
      return false;
  }
  for (; p < end; ++p)
    if (uchar(*p) >= 0x80)
      return false;
  return true;
}

bool endsWithWrap(const Line &line)
{
  if (!line.plain)
    return line.text.trimmed().endsWith(QLatin1String("\","));
  const std::string_view t = trimAscii(line.raw);
  return t.size() >= 2 && t.substr(t.size() - 2) == "\",";
}

inline std::string_view stripQuotes(std::string_view item)
{
  item = trimAscii(item);
  if (!item.empty() && item.front() == '"')
    item.remove_prefix(1);
  if (!item.empty() && item.back() == '"')
    item.remove_suffix(1);
  return item;
}

bool equalsAscii(std::string_view a, const char *b, Qt::CaseSensitivity cs)
{
  const size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (cs == Qt::CaseInsensitive) {
      x = (x >= 'a' && x <= 'z') ? char(x - 32) : x;
      y = (y >= 'a' && y <= 'z') ? char(y - 32) : y;
    }
    if (x != y)
      return false;
  }
  return true;
}

std::string undouble(std::string_view value)
{
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"')
      ++i;
  }
  return out;
}

// The whole file in a buffer of its size: readAll grows its buffer to a power of two, so a file
// just past one would be held almost twice over while its groups are read.
QByteArray readWhole(QFile &file)
{
  const qint64 size = file.size();
  if (file.isSequential() || size <= 0)
    return file.readAll();
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  const qint64 got = file.read(bytes.data(), size);
  bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
  if (got == size && !file.atEnd())
    bytes += file.readAll(); // it grew since its size was taken
  return bytes;
}

} // namespace

bool isBlank(const Line &line)
{
  return line.plain ? trimAscii(line.raw).empty() : line.text.trimmed().isEmpty();
}

bool contains(const Line &line, const char *part)
{
  if (!line.plain)
    return line.text.contains(QLatin1String(part));
  if ((part[0] == '<' && !line.hasAngle) || (part[0] == '"' && part[1] == '*' && !line.hasQuoteStar))
    return false;
  // Most parts begin with a quote, of which a line holds many: what follows it is looked for.
  if (part[0] != '"')
    return line.raw.find(part) != std::string_view::npos;
  const std::string_view rest(part + 1);
  for (size_t at = line.raw.find(rest, 1); at != std::string_view::npos; at = line.raw.find(rest, at + 1))
    if (line.raw[at - 1] == '"')
      return true;
  return false;
}

// Text ---------------------------------------------------------------------------------------------

bool Text::load(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  bytes = readWhole(file);
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    bytes = text8::decodeTextFile(bytes).toUtf8();
    utf8 = true;
  } else if (bytes.startsWith("\xEF\xBB\xBF")) {
    // The whole text after the mark was decoded at once, which drops one more mark right after it.
    begin = bytes.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF") ? 6 : 3;
    utf8 = true;
  } else {
    ascii = isAscii(view(begin, bytes.size()));
    utf8 = ascii || QByteArrayView(bytes).isValidUtf8();
    return true;
  }
  ascii = isAscii(view(begin, bytes.size()));
  return true;
}

void Text::release()
{
  bytes = QByteArray();
  begin = 0;
  lfFrom = std::numeric_limits<qsizetype>::max();
}

bool Text::contains(const char *part) const
{
  return view(begin, end()).find(part) != std::string_view::npos;
}

qsizetype Text::findLine(const char *quotedPart, qsizetype from) const
{
  from = std::max(from, begin);
  const std::string_view all = view(0, end());
  // A file holds quotes everywhere: what follows the quote is looked for.
  const std::string_view rest(quotedPart + 1);
  size_t hit = all.find(rest, size_t(from) + 1);
  while (hit != std::string_view::npos && all[hit - 1] != '"')
    hit = all.find(rest, hit + 1);
  if (hit == std::string_view::npos)
    return -1;
  size_t start = hit - 1;
  while (start > size_t(from) && all[start - 1] != '\n' && all[start - 1] != '\r')
    --start;
  return qsizetype(start);
}

int Text::countLines(int most) const
{
  int n = 0;
  for (qsizetype at = begin; at < end() && n < most; ++n)
    at = afterBreak(lineEnd(at));
  return n;
}

void Text::line(qsizetype at, Line &out) const
{
  rawLine(at, out);
  if (joinWrapped && endsWithWrap(out))
    joinParts(out);
}

QString Text::textOf(const Line &line) const
{
  return line.plain ? QString::fromLatin1(line.raw.data(), qsizetype(line.raw.size())) : line.text;
}

std::string_view Text::view(qsizetype from, qsizetype to) const
{
  return std::string_view(bytes.constData() + from, size_t(to - from));
}

// End of the line starting at `at`: the next CR or LF.
qsizetype Text::lineEnd(qsizetype at) const
{
  const char *p = bytes.constData();
  if (!(lfFrom <= at && (lf < 0 || at <= lf))) {
    const void *found = std::memchr(p + at, '\n', size_t(end() - at));
    lfFrom = at;
    lf = found ? static_cast<const char *>(found) - p : -1;
  }
  const qsizetype toLF = lf < 0 ? end() : lf;
  const void *cr = std::memchr(p + at, '\r', size_t(toLF - at));
  return cr ? static_cast<const char *>(cr) - p : toLF;
}

// Past the line break at `stop`: CR LF, CR or LF.
qsizetype Text::afterBreak(qsizetype stop) const
{
  if (stop >= end())
    return end();
  return stop + (bytes[stop] == '\r' && stop + 1 < end() && bytes[stop + 1] == '\n' ? 2 : 1);
}

void Text::rawLine(qsizetype at, Line &out) const
{
  const qsizetype stop = lineEnd(at);
  out.raw = view(at, stop);
  out.next = afterBreak(stop);
  out.plain = isPlain(out.raw);
  if (!out.plain)
    out.text = NormalizeAGSSeparators(decode(out.raw));
  else
    markParts(out);
}

void Text::markParts(Line &line)
{
  const std::string_view raw = line.raw;
  line.hasAngle = raw.find('<') != std::string_view::npos;
  line.hasQuoteStar = false;
  for (size_t at = raw.find('*'); at != std::string_view::npos && !line.hasQuoteStar;
       at = raw.find('*', at + 1))
    line.hasQuoteStar = at > 0 && raw[at - 1] == '"';
}

// ASCII, and no separator that NormalizeAGSSeparators would mend: each of those spellings has a
// blank beside a comma, and most lines hold few blanks.
bool Text::isPlain(std::string_view raw) const
{
  if (!ascii && !isAscii(raw))
    return false;
  const size_t n = raw.size();
  for (size_t s = raw.find(' '); s != std::string_view::npos; s = raw.find(' ', s + 1)) {
    // quote-comma-blank
    if (s >= 2 && raw[s - 1] == ',' && raw[s - 2] == '"')
      return false;
    // quote-blank-comma
    if (s >= 1 && s + 1 < n && raw[s + 1] == ',' && raw[s - 1] == '"')
      return false;
  }
  return true;
}

QString Text::decode(std::string_view raw) const
{
  const QByteArray part = QByteArray::fromRawData(raw.data(), qsizetype(raw.size()));
  if (!utf8)
    return text8::fromWindows1252(part);
  // A byte-order mark that begins a line inside the file is a character of it.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(part);
}

// AGS 3 splits heading and unit lines longer than its line limit after a comma; the parts are one
// line again here, so every item keeps its column.
void Text::joinParts(Line &line) const
{
  QString text = textOf(line);
  qsizetype at = line.next;
  Line part;
  while (at < end()) {
    rawLine(at, part);
    const QString trimmed = textOf(part).trimmed();
    if (!trimmed.startsWith(u'"'))
      break;
    text += trimmed;
    at = part.next;
    if (!text.trimmed().endsWith(QLatin1String("\",")))
      break;
  }
  line.plain = false;
  line.text = text;
  line.next = at;
}

// Items --------------------------------------------------------------------------------------------

void Items::split(const Line &line)
{
  plain = line.plain;
  if (!plain) {
    texts = SplitAGSLine(line.text);
    return;
  }
  views.clear();
  std::string_view rest = trimAscii(line.raw);
  // AGS 3 wraps long heading lines and ends the wrapped part with a comma after the last quote.
  if (rest.size() >= 2 && rest.substr(rest.size() - 2) == "\",")
    rest.remove_suffix(1);
  const char *item = rest.data();
  const char *end = rest.data() + rest.size();
  doubled = false;
  const char *c = item;
#if defined(__SSE2__)
  // Sixteen places at a time: where a quote-comma-quote and where two quotes start. They are taken
  // in order as the byte loop below takes them, which goes on past a separator's three bytes.
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i comma = _mm_set1_epi8(',');
  const char *from = c; // the first place not inside a separator
  for (; end - c >= 18; c += 16) {
    const __m128i here = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c)), quote);
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + 1));
    const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + 2));
    const unsigned separators = unsigned(_mm_movemask_epi8(_mm_and_si128(
        _mm_and_si128(here, _mm_cmpeq_epi8(second, comma)), _mm_cmpeq_epi8(third, quote))));
    const unsigned pairs = unsigned(_mm_movemask_epi8(_mm_and_si128(here, _mm_cmpeq_epi8(second, quote))));
    for (unsigned bits = separators | pairs; bits; bits &= bits - 1) {
      const int i = std::countr_zero(bits);
      const char *at = c + i;
      if (at < from)
        continue;
      if (separators & (1u << i)) {
        views.push_back(stripQuotes(std::string_view(item, size_t(at - item))));
        item = from = at + 3;
      } else {
        doubled = true;
      }
    }
  }
  c = std::max(c, from);
#endif
  for (; c + 1 < end; ++c) {
    if (c[0] != '"')
      continue;
    if (c[1] == '"') {
      doubled = true;
    } else if (c[1] == ',' && c + 2 < end && c[2] == '"') {
      views.push_back(stripQuotes(std::string_view(item, size_t(c - item))));
      item = c + 3;
      c += 2;
    }
  }
  views.push_back(stripQuotes(std::string_view(item, size_t(end - item))));
}

QString Items::text(int i) const
{
  return plain ? QString::fromLatin1(views[size_t(i)].data(), qsizetype(views[size_t(i)].size())) : texts[i];
}

bool Items::is(int i, const char *word, Qt::CaseSensitivity cs) const
{
  return plain ? equalsAscii(views[size_t(i)], word, cs) : texts[i].compare(QLatin1String(word), cs) == 0;
}

QStringList Items::all() const
{
  if (!plain)
    return texts;
  QStringList list;
  for (int i = 0; i < size(); ++i)
    list.append(text(i));
  return list;
}

bool Items::appendRow(TAGSSection &section, int first, bool unquote)
{
  if (!plain) {
    flush();
    QStringList values = texts.mid(first);
    if (unquote)
      for (QString &value : values)
        if (value.contains(u'"'))
          value.replace(QLatin1String("\"\""), QLatin1String("\""));
    return section.AppendValues(values);
  }
  const size_t from = std::min(size_t(std::max(first, 0)), views.size());
  if (int(views.size() - from) != section.Count())
    return false;
  if (waitingFor != &section)
    flush();
  waitingFor = &section;
  if (waiting.empty())
    waiting.reserve(64 * (views.size() - from));
  // Only a line holding two quotes in a row has a value that changes.
  if (!(unquote && doubled)) {
    waiting.insert(waiting.end(), views.begin() + qsizetype(from), views.end());
  } else {
    for (size_t i = from; i < views.size(); ++i) {
      if (views[i].find('"') != std::string_view::npos)
        waiting.push_back(*unquoted.emplace_back(std::make_unique<std::string>(undouble(views[i]))));
      else
        waiting.push_back(views[i]);
    }
  }
  // Enough rows that each column's store is taken up once for many values, few enough that
  // their views stay in the cache.
  if (++waitingRows == 64)
    flush();
  return true;
}

void Items::flush()
{
  if (waitingFor && waitingRows > 0)
    waitingFor->AppendRows(waiting.data(), waitingRows);
  waitingFor = nullptr;
  waiting.clear();
  waitingRows = 0;
  unquoted.clear();
}

} // namespace agslines
