// The readers of the .aci, .geo and .gru record files. Each header reader takes what the header
// needs; the record's reader calls it and, when it did not fail, reads the samples.
#include "SCRecordFiles.h"

#include "NumberText.h"
#include "RegularFile.h"
#include "SCData.h"
#include "Text8Bit.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

// When set, TSCData::LoadACI keeps every value of the sample line rather than one out of each
// three.
bool UniaxialMode = false;
// The .geo reader copies these two into FX and FY, since it takes no position from the file's
// tags. They are read at load time, so a change reaches only records loaded afterwards.
double GEOOffsetX = 0.509016;
double GEOOffsetY = 0.0;
// Shared by all .gru loads: ParseGRUSections refills it and TSCDataHeader::LoadGRU copies from it,
// so a file's sections must be parsed before its records are loaded, with no other file parsed in
// between.
TGRUFileHeader GRUFileHeader;

namespace
{

// Marks a number that is missing or unreadable. It equals nothing, itself included, so it is
// tested with std::isnan, and a sum with it stays NaN: a date without a time gives no half-valid
// moment.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The .geo depth tags measure to the cone tip; the receiver sits this far above it.
constexpr double GeoReceiverAboveTip = 0.201168;
constexpr double FeetToMetres = 0.3048;

// Dates are held as days since this one with the time of day as the fraction: noon on 1 January
// 1900 is 2.5.
const QDate DateEpoch(1899, 12, 30);

// Splits a file at "\n" and drops one "\r" from each line's end, so "a\r\nb\n" gives "a" and "b"
// and an empty file gives no lines.
bool readLines(const QString &fileName, QStringList &lines)
{
  lines.clear();
  regularfile::Contents contents = regularfile::read(fileName, regularfile::kTextFileLimit);
  if (!contents.ok())
    return false;
  QByteArray bytes = std::move(contents.bytes);
  // The marks of UTF-8 and of UTF-16 in both byte orders. Such a text is decoded before it is
  // split, because in UTF-16 a byte of value 10 can be half of another character.
  const bool marked =
      bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  if (marked) {
    const QString text = text8::decodeTextFile(bytes);
    bytes = QByteArray();
    lines = text.split(u'\n');
  } else {
    // Line by line, so that the file's bytes, its whole text and its lines are never all held.
    lines.reserve(bytes.count('\n') + 1);
    qsizetype start = 0;
    for (;;) {
      const qsizetype end = bytes.indexOf('\n', start);
      const qsizetype stop = end < 0 ? bytes.size() : end;
      // fromRawData wraps the bytes without copying them, so the buffer must stay alive and
      // unchanged until the line is decoded.
      lines.append(text8::fromWindows1252(QByteArray::fromRawData(bytes.constData() + start, stop - start)));
      if (end < 0)
        break;
      start = end + 1;
    }
  }
  // A closing "\n" leaves one empty piece behind it. Only that one goes: "a\n\n" still gives "a"
  // and an empty line.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (QString &line : lines)
    if (line.endsWith(u'\r'))
      line.chop(1);
  return true;
}

double parseOr(QStringView text, double fallback)
{
  double value = 0.0;
  return numtext::tryParseFloat(text, value) ? value : fallback;
}

QStringList blankSeparated(const QString &line)
{
  QStringList tokens;
  qsizetype start = -1;
  // The index runs one past the end, and that position counts as blank, so a token touching the
  // line's end is closed by the same branch as the others.
  for (qsizetype i = 0; i <= line.size(); ++i) {
    const bool blank = i == line.size() || line[i] == u' ' || line[i] == u'\t';
    if (blank && start >= 0) {
      tokens.append(line.mid(start, i - start));
      start = -1;
    } else if (!blank && start < 0) {
      start = i;
    }
  }
  return tokens;
}

// The blank-separated tokens of a line, one at a time, as views into it.
class BlankTokens
{
public:
  explicit BlankTokens(QStringView line) : m_line(line) {}
  bool next(QStringView &token)
  {
    const auto blank = [this](qsizetype i) { return m_line[i] == u' ' || m_line[i] == u'\t'; };
    while (m_at < m_line.size() && blank(m_at))
      ++m_at;
    if (m_at >= m_line.size())
      return false;
    const qsizetype start = m_at;
    while (m_at < m_line.size() && !blank(m_at))
      ++m_at;
    token = m_line.mid(start, m_at - start);
    return true;
  }

private:
  QStringView m_line;
  qsizetype m_at = 0;
};

// The numbers of an .aci header line: a token followed by another must be a number, the last one
// may be anything (it is then missing).
class HeaderNumbers
{
public:
  // Missing is judged field by field in ReadACI, which has a fallback for some; NotANumber fails
  // the file whichever field it hits.
  enum Outcome { Got, Missing, NotANumber };
  explicit HeaderNumbers(const QString &line) : m_tokens(blankSeparated(line.trimmed())) {}
  Outcome next(double &value)
  {
    const int i = m_next++;
    if (i >= m_tokens.size())
      return Missing;
    if (numtext::tryParseFloat(m_tokens[i], value))
      return Got;
    // For "0.05 x" the second call gives Missing, as nothing follows the x; for "x 200" the first
    // call gives NotANumber.
    return i + 1 < m_tokens.size() ? NotANumber : Missing;
  }

private:
  QStringList m_tokens;
  int m_next = 0;
};

} // namespace

// A record file read a block at a time: a reader that wants a few lines, or the numbers of one
// line, holds neither the file's bytes nor their text. Lines end at "\n", less one "\r" before it,
// as ReadRecordFileLines splits them. Bytes are Windows-1252; a file with a byte order mark is
// decoded whole and held as bytes that split and trim as its characters do.
class TSCTextReader
{
public:
  bool Open(const QString &fileName)
  {
    if (regularfile::open(m_file, fileName, regularfile::kTextFileLimit) != regularfile::Status::Opened)
      return false;
    // peek leaves the read position alone, so an unmarked file is still read from its first byte
    // by get().
    const QByteArray head = m_file.peek(3);
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
      const QByteArray bytes = m_file.readAll();
      m_file.close();
      // Checked on the bytes really read, which may be more than the file held when it was opened.
      if (bytes.size() > regularfile::kTextFileLimit)
        return false;
      const QString text = text8::decodeTextFile(bytes);
      m_buffer.resize(text.size());
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // One byte per character keeps positions and splitting intact: ASCII stays itself, other
        // white space becomes 0xA0, which spaceBytes() lists, and the rest becomes 0x80. Numbers
        // survive this, but letters outside ASCII do not. With the file closed, get() ends where
        // this buffer does.
        m_buffer[i] = c.unicode() < 0x80 ? char(c.unicode()) : c.isSpace() ? char(0xA0) : char(0x80);
      }
    }
    return true;
  }

  // The next line; false at the end of the file.
  bool ReadLine(QString &line)
  {
    QByteArray bytes;
    const bool got = walkLine(&bytes);
    line = text8::fromWindows1252(bytes);
    return got;
  }
  // Nothing is collected, so a line of whatever length costs no more than the current block.
  bool SkipLine() { return walkLine(nullptr); }

  // The next blank-separated token of the current line, the line trimmed of white space first
  // (so its last token loses white space that is no blank); false once the line has no more or
  // a token of white space alone ends the numbers. The line is then left behind.
  bool NextToken(std::string &token)
  {
    // m_stop stays set until walkLine moves to the next line, so repeated calls after the end keep
    // returning false.
    if (m_stop || !rawToken(token))
      return false;
    const std::size_t core = token.find_last_not_of(spaceBytes());
    if (core == std::string::npos) {
      m_stop = true;
      return false;
    }
    // The usual case, settled without reading ahead.
    if (core + 1 == token.size())
      return true;
    // Only when nothing but white space follows is this the line's last token.
    std::string next;
    if (rawToken(next)) {
      if (next.find_first_not_of(spaceBytes()) != std::string::npos) {
        // The token read ahead is parked for the next rawToken call. In "12\xA0 7" the first token
        // therefore keeps its 0xA0, because it is not the line's last.
        m_next.swap(next);
        m_haveNext = true;
        return true;
      }
      m_stop = true; // the next token, white space alone, ends the numbers in any case
      // Whether the token in hand is trimmed depends on the rest of the line: "12\xA0 \xA0" gives
      // "12", but "12\xA0 \xA0 7" gives "12\xA0", and in both cases the following call returns
      // false.
      while (rawToken(next))
        if (next.find_first_not_of(spaceBytes()) != std::string::npos)
          return true;
    }
    token.resize(core + 1);
    return true;
  }

  // The file could not be read to its end, or grew beyond what a record file may hold.
  bool Failed() const { return m_failed; }

private:
  // Being open means that more blocks may come; get() closes it at the end, on an error and past
  // the size limit.
  QFile m_file;
  QByteArray m_buffer;
  qsizetype m_at = 0;
  // Bytes taken from the file so far, held against the limit block by block.
  qint64 m_read = 0;
  bool m_failed = false;
  // True until rawToken first touches the current line. Once false, it also tells walkLine that
  // part of the line has been consumed.
  bool m_lineStart = true;
  // The break or file end that closes the current line has already been consumed, so walkLine must
  // not read on into the next line.
  bool m_lineEnded = false;
  bool m_stop = false;
  bool m_haveNext = false;
  std::string m_next;

  // The characters a trimmed line loses, as Windows-1252 bytes.
  static bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0; }
  // Must list the same characters as isSpace: one trims the line's start, the other its end.
  static const char *spaceBytes() { return " \t\n\v\f\r\xA0"; }

  // Returns the next byte as 0 to 255, or -1 at the end. A read error and an oversized file give
  // -1 too, so a caller has to ask Failed() before trusting that the data was complete.
  int get()
  {
    if (m_at == m_buffer.size()) {
      if (!m_file.isOpen())
        return -1;
      m_buffer = m_file.read(qint64(1) << 20);
      m_at = 0;
      m_read += m_buffer.size();
      // An empty block means the end or an error, and only the file's error state tells which; it
      // is read before the file is closed.
      if (m_buffer.isEmpty()) {
        m_failed = m_file.error() != QFileDevice::NoError;
        m_file.close();
        return -1;
      }
      if (m_read > regularfile::kTextFileLimit) {
        m_failed = true;
        m_buffer.clear();
        m_file.close();
        return -1;
      }
    }
    // Without the cast a byte such as 0xA0 could come out negative, and 0xFF would look like the
    // end mark -1.
    return uchar(m_buffer[m_at++]);
  }

  // The current line's next token split at blanks, as it stands.
  bool rawToken(std::string &token)
  {
    if (m_haveNext) {
      token.swap(m_next);
      m_haveNext = false;
      return true;
    }
    token.clear();
    if (m_lineEnded)
      return false;
    int c = get();
    if (m_lineStart) {
      m_lineStart = false;
      // isSpace accepts "\n" as well, so the break is excluded here; otherwise an empty line would
      // be skipped and the next one read as part of it.
      while (c != -1 && c != '\n' && isSpace(c))
        c = get();
    }
    while (c == ' ' || c == '\t')
      c = get();
    while (c != -1 && c != '\n' && c != ' ' && c != '\t') {
      token += char(c);
      c = get();
    }
    if (c == -1 || c == '\n') {
      m_lineEnded = true;
      // In "1 2 \r\n" the last piece is a lone "\r"; dropping it leaves an empty token, which is
      // reported as the end of the line.
      if (!token.empty() && token.back() == '\r')
        token.pop_back();
    }
    return !token.empty();
  }

  // Passes the rest of the current line (into bytes when given); false when the file had ended.
  bool walkLine(QByteArray *bytes)
  {
    const bool started = !m_lineStart;
    // -2 stands for a line that the tokens have used up: being negative, it skips the loop below
    // as the end of file does, but no byte of the next line is taken.
    int c = m_lineEnded ? -2 : get();
    // A line counts when a byte was read, even just its break, or when its tokens had been
    // started; so a last line without a break is still reported.
    bool any = c >= 0 || started;
    while (c >= 0 && c != '\n') {
      if (bytes)
        bytes->append(char(c));
      c = get();
    }
    if (bytes && bytes->endsWith('\r'))
      bytes->chop(1);
    m_lineStart = true;
    m_lineEnded = false;
    m_stop = false;
    // A parked token belongs to the line being left and is dropped with it.
    m_haveNext = false;
    return any;
  }
};

namespace
{

double daysOf(const QDate &date)
{
  return date.isValid() ? double(DateEpoch.daysTo(date)) : NaN;
}

bool intParts(const QString &text, QChar separator, int (&parts)[3])
{
  const QStringList items = text.split(separator);
  if (items.size() != 3)
    return false;
  for (int i = 0; i < 3; ++i) {
    long long v = 0;
    // The bound makes the conversion to int exact; whether the parts form a real date or time is
    // left to QDate and QTime. On false, some parts may already have been written.
    if (!numtext::tryParseInt(items[i].trimmed(), v) || v < -100000 || v > 100000)
      return false;
    parts[i] = int(v);
  }
  return true;
}

// Month, day, year: "3/14/2020" is 14 March 2020.
double geoDate(const QString &text)
{
  int p[3];
  return intParts(text, u'/', p) ? daysOf(QDate(p[2], p[0], p[1])) : NaN;
}

// The time as a share of the 86400000 milliseconds in a day: "6:00:00" gives 0.25.
double geoTime(const QString &text)
{
  int p[3];
  if (!intParts(text, u':', p))
    return NaN;
  const QTime time(p[0], p[1], p[2]);
  return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : NaN;
}

// The first format that fits wins, and wherever the year comes last the day comes first:
// "03/04/2020" is 3 April here, while geoDate would read 4 March.
double gruDate(const QString &text)
{
  static const char *const formats[] = {"dd-MM-yyyy", "d-M-yyyy",   "dd.MM.yyyy", "d.M.yyyy",
                                        "yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy"};
  for (const char *format : formats) {
    const QDate date = QDate::fromString(text, QLatin1String(format));
    if (date.isValid())
      return daysOf(date);
  }
  return NaN;
}

double gruTime(const QString &text)
{
  static const char *const formats[] = {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"};
  for (const char *format : formats) {
    const QTime time = QTime::fromString(text, QLatin1String(format));
    if (time.isValid())
      return time.msecsSinceStartOfDay() / 86400000.0;
  }
  return NaN;
}

// A .gru test header: "[SEISMIC TEST = id DEPTH = d ...]"; false for any other bracketed line and
// for the line closing a test.
bool gruTestHeader(const QString &line, QString &identifier, double &depth)
{
  identifier.clear();
  depth = NaN;
  const QString text = line.trimmed();
  if (text.size() < 2)
    return false;
  QStringList tokens;
  QString token;
  // Works on the text between the first and last character, taken to be the brackets. "=" becomes
  // a token of its own, so "DEPTH=5" and "DEPTH = 5" split alike.
  for (QChar c : QStringView(text).mid(1, text.size() - 2)) {
    if (c.isSpace() || c == u'=') {
      if (!token.isEmpty())
        tokens.append(token);
      token.clear();
      if (c == u'=')
        tokens.append(QStringLiteral("="));
    } else {
      token += c;
    }
  }
  if (!token.isEmpty())
    tokens.append(token);
  if (tokens.isEmpty() || tokens[0].compare(u"SEISMIC", Qt::CaseInsensitive) != 0)
    return false;
  if (tokens.size() >= 3 && tokens[1].compare(u"TEST", Qt::CaseInsensitive) == 0 &&
      tokens[2].compare(u"END", Qt::CaseInsensitive) == 0)
    return false;
  bool haveId = false;
  bool haveDepth = false;
  // Looks for name, "=", value, and the first of each name counts. "[SEISMIC TEST = 7 DEPTH =
  // 3.5]" has seven tokens: i = 1 gives the identifier "7" and i = 4 the depth 3.5. A header
  // lacking either is still accepted, with an empty identifier or a NaN depth.
  for (int i = 1; i + 2 < tokens.size(); ++i) {
    if (tokens[i + 1] != u"=")
      continue;
    if (!haveId && tokens[i].compare(u"TEST", Qt::CaseInsensitive) == 0) {
      identifier = tokens[i + 2];
      haveId = true;
    } else if (!haveDepth && tokens[i].compare(u"DEPTH", Qt::CaseInsensitive) == 0) {
      depth = parseOr(tokens[i + 2], NaN);
      haveDepth = true;
    }
  }
  return true;
}

// Channel is -1 when its text is no number or does not fit an int, and Value is NaN when
// unreadable; such items are still handed to the visitor.
struct GruItem {
  int Channel;
  double Value;
};

// "#ch:value#ch:value!": items run to the next "#" or "!", the list to "!" or the line end.
template <typename Visit> void gruItems(QStringView line, Visit visit)
{
  // Calls visit for the items in order until it returns false: "#17:0.5#18:0.25!" gives (17, 0.5)
  // and (18, 0.25). A piece without a colon is passed over.
  qsizetype p = line.indexOf(u'#');
  if (p < 0)
    return;
  ++p;
  for (;;) {
    qsizetype end = p;
    while (end < line.size() && line[end] != u'#' && line[end] != u'!')
      ++end;
    const QStringView item = line.mid(p, end - p);
    const qsizetype colon = item.indexOf(u':');
    if (colon >= 0) {
      long long channel = -1;
      if (!numtext::tryParseInt(item.left(colon).trimmed(), channel) || channel < INT32_MIN ||
          channel > INT32_MAX)
        channel = -1;
      if (!visit(GruItem{int(channel), parseOr(item.mid(colon + 1), NaN)}))
        return;
    }
    if (end >= line.size() || line[end] == u'!')
      return;
    p = end + 1;
  }
}

bool isBlankLine(const QString &line)
{
  return line.trimmed().isEmpty();
}

} // namespace

// Keys are positions in this list, so the index serves only readers that number the lines the same
// way.
TGRUItemIndex::TGRUItemIndex(const QStringList &lines)
{
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines[i];
    if (line.startsWith(u'['))
      continue;
    gruItems(line, [this, i](const GruItem &item) {
      const std::int64_t key = (std::int64_t(i) << 32) | std::uint32_t(item.Channel);
      // The first value of a repeated channel is kept, matching the direct search in
      // TSCData::LoadGRU, which stops at its first hit.
      if (!m_values.contains(key))
        m_values.insert(key, item.Value);
      return true;
    });
  }
}

// Leaves value untouched when the line has no such channel.
bool TGRUItemIndex::Find(int line, int channel, double &value) const
{
  const auto it = m_values.constFind((std::int64_t(line) << 32) | std::uint32_t(channel));
  if (it == m_values.constEnd())
    return false;
  value = it.value();
  return true;
}

std::int32_t ReadRecordFileLines(const QString &fileName, QStringList &lines)
{
  // Exceptions stop here and become the same -1 as an unreadable file, with no partly filled list
  // left behind.
  try {
    return readLines(fileName, lines) ? 0 : -1;
  } catch (const std::exception &) {
    lines.clear();
    return -1;
  }
}

void ParseGRUSections(const QStringList &lines, TSCGRGUSections &sections)
{
  sections.clear();
  // Positions of the bracketed lines; a section reaches from one of them to the next.
  QList<int> bracketed;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].startsWith(u'['))
      bracketed.append(i);

  // Starts afresh, so that a file without a [TEST] section does not inherit the previous file's
  // hole name and date.
  GRUFileHeader = TGRUFileHeader();
  double date = NaN;
  double time = NaN;
  for (int b = 0; b < bracketed.size(); ++b) {
    if (lines[bracketed[b]].trimmed().compare(u"[TEST]", Qt::CaseInsensitive) != 0)
      continue;
    const int end = b + 1 < bracketed.size() ? bracketed[b + 1] : int(lines.size());
    for (int i = bracketed[b] + 1; i < end; ++i) {
      const qsizetype eq = lines[i].indexOf(u'=');
      if (eq < 0)
        continue;
      const QString key = lines[i].left(eq).trimmed();
      const QString value = lines[i].mid(eq + 1).trimmed();
      if (key.compare(u"test number", Qt::CaseInsensitive) == 0)
        GRUFileHeader.HoleName = value;
      else if (key.compare(u"date", Qt::CaseInsensitive) == 0)
        date = gruDate(value);
      else if (key.compare(u"time", Qt::CaseInsensitive) == 0)
        time = gruTime(value);
    }
    // Only the first [TEST] section is read.
    break;
  }
  GRUFileHeader.DateTime = date + time;

  int data = -1;
  for (int b = 0; b < bracketed.size() && data < 0; ++b)
    if (lines[bracketed[b]].trimmed().compare(u"[DATA]", Qt::CaseInsensitive) == 0)
      data = b;
  if (data < 0)
    return;
  // A test header needs two more bracketed lines after it. With four in all and [DATA] first, only
  // the one at index 1 is looked at, since 1 + 2 < 4 but 2 + 2 is not.
  for (int b = data + 1; b + 2 < bracketed.size(); ++b) {
    QString identifier;
    double depth = NaN;
    if (!gruTestHeader(lines[bracketed[b]], identifier, depth))
      continue;
    TSCGRGUSection section;
    section.StartLine = bracketed[b];
    // The end is exclusive: the samples lie on the lines strictly between StartLine and EndLine.
    section.EndLine = bracketed[b + 1];
    // The channel list comes from the first line of the section alone; a section with fewer than
    // two lines inside is kept with no channels.
    if (section.EndLine - section.StartLine - 1 >= 2)
      gruItems(lines[section.StartLine + 1], [&section](const GruItem &item) {
        section.ChannelNumbers.append(item.Channel);
        return true;
      });
    sections.append(section);
  }
}

// .aci ----------------------------------------------------------------------------------

std::int32_t TSCDataHeader::LoadACI(const QString &fileName)
{
  TSCTextReader file;
  return ReadACI(fileName, file);
}

std::int32_t TSCDataHeader::ReadACI(const QString &fileName, TSCTextReader &file)
{
  // The file name is taken apart from its end, before the file is opened. "BH1_S12_5L.aci" gives L
  // for the polarization, S for the wave type, "12_5" between them for the depth 12.5, and "BH1"
  // for the hole.
  try {
    QString name = QFileInfo(fileName).fileName();
    name.chop(4);
    name = name.toUpper();
    qsizetype p = name.size() - 1;
    while (p >= 0 && name[p] != u'L' && name[p] != u'R' && name[p] != u'N')
      --p;
    if (p < 0)
      return -4;
    FPolarization = name[p] == u'L' ? scpLeft : name[p] == u'R' ? scpRight : scpNo;
    qsizetype w = p - 1;
    while (w >= 0 && name[w] != u'S' && name[w] != u'P')
      --w;
    QString depthText;
    if (w >= 0) {
      FWaveType = name[w] == u'S' ? scwtS : scwtP;
      depthText = name.mid(w + 1, p - w - 1);
      QString hole = name.left(w);
      if (hole.endsWith(u'_'))
        hole.chop(1);
      FHoleName = hole.trimmed();
    }
    depthText = depthText.trimmed();
    // Also reached when no S or P was found, as the depth text is then never filled.
    if (depthText.isEmpty())
      return -5;
    const qsizetype underscore = depthText.indexOf(u'_');
    // An underscore in the depth stands for the decimal point.
    if (underscore >= 0)
      depthText[underscore] = u'.';
    FDepth = parseOr(depthText, NaN);
  } catch (const std::exception &) {
    return -3;
  }

  try {
    if (!file.Open(fileName))
      return -1;
    QString first;
    file.ReadLine(first);
    if (file.Failed())
      return -1;
    // The order on the line is fixed: interval, filter, depth, X, Y.
    HeaderNumbers numbers(first);
    double v = NaN;
    HeaderNumbers::Outcome got = numbers.next(v);
    if (got == HeaderNumbers::NotANumber)
      return -1;
    if (got == HeaderNumbers::Missing)
      return -16;
    // 0.05 in the file becomes 0.00005, the scale of the interval ReadGEO sets.
    FInterval = v / 1000.0;
    got = numbers.next(v);
    if (got == HeaderNumbers::NotANumber)
      return -1;
    // A missing filter is tolerated here, but then nothing follows it either, so the load still
    // ends with -2 or -17.
    FFileFilter = got == HeaderNumbers::Got ? v : NaN;
    got = numbers.next(v);
    if (got == HeaderNumbers::NotANumber)
      return -1;
    // A depth in the header overrides the one from the file name, which serves only when the
    // header has none.
    if (got == HeaderNumbers::Got)
      FDepth = v;
    else if (std::isnan(FDepth))
      return -2;
    got = numbers.next(v);
    if (got == HeaderNumbers::NotANumber)
      return -1;
    if (got == HeaderNumbers::Missing)
      return -17;
    FX = v;
    got = numbers.next(v);
    if (got == HeaderNumbers::NotANumber)
      return -1;
    if (got == HeaderNumbers::Missing)
      return -18;
    FY = v;
    return 0;
  } catch (const std::exception &) {
    return -1;
  }
}

std::int32_t TSCData::LoadACI(const QString &fileName)
{
  TSCTextReader file;
  // On success the reader stands just behind the first line.
  std::int32_t result = TSCDataHeader::ReadACI(fileName, file);
  if (result < 0)
    return result;
  // SkipLine passes the second line, so the tokens come from the third.
  try {
    // The sample line is walked token by token straight from the file: its text, a hundred
    // megabytes and more, is never held, and the reading ends where the samples do.
    file.SkipLine();
    // Which value of each triplet the record takes; every value in uniaxial files.
    int taken = -1;
    if (UniaxialMode)
      taken = 3;
    else if (FWaveType == scwtS && ACI_XY == scACI_X)
      taken = 0;
    else if ((FWaveType == scwtS && ACI_XY == scACI_Y) || FWaveType == scwtP)
      taken = 2;
    Data.clear();
    // With a wave type and axis that match no case, nothing is read and the record ends up flagged
    // SCNoSamples.
    if (taken >= 0) {
      std::string token;
      for (qsizetype i = 0; file.NextToken(token); ++i) {
        double v = 0.0;
        if (!numtext::tryParseFloat(std::string_view(token), v))
          break;
        // Tested before the triplet is considered, so a non-finite value ends the samples even in
        // a column the record does not take.
        if (!std::isfinite(v)) {
          result |= SCSampleNotFinite;
          break;
        }
        // With taken = 2, the values at 2, 5, 8 and so on are kept.
        if (taken != 3 && i % 3 != taken)
          continue;
        // Tested before appending, so the flag is set only when a sample beyond the limit exists,
        // not when the record fills it exactly.
        if (Data.size() == SCMaxSamples) {
          result |= SCSamplesCut;
          break;
        }
        Data.append(v);
      }
    }
    // get() reports a read error as the end of the data, so the loop above ends normally and the
    // failure shows only here.
    if (file.Failed())
      return -1;
    FCount = int(Data.size());
    if (Data.isEmpty())
      result |= SCNoSamples;
    return result;
  } catch (const std::exception &) {
    return -100;
  }
}

// .geo ----------------------------------------------------------------------------------

std::int32_t TSCDataHeader::LoadGEO(const QString &fileName)
{
  QStringList lines;
  return ReadGEO(fileName, lines);
}

std::int32_t TSCDataHeader::ReadGEO(const QString &fileName, QStringList &lines)
{
  try {
    QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
      name.truncate(dot);
    name = name.toUpper();
    FWaveType = scwtUnknown;
    FPolarization = scpUnknown;
    qsizetype p = name.size() - 1;
    // The last L, R or "-" splits the name: "BH2L07" is left with identifier "07", while "BH2-07"
    // has the same identifier and an unknown polarization.
    while (p >= 0 && name[p] != u'L' && name[p] != u'R' && name[p] != u'-')
      --p;
    if (p >= 0) {
      FPolarization = name[p] == u'L' ? scpLeft : name[p] == u'R' ? scpRight : scpUnknown;
      FTestIdentifier = name.mid(p + 1).trimmed();
    }
  } catch (const std::exception &) {
    return -3;
  }
  FInterval = 0.00005;
  FX = GEOOffsetX;
  FY = GEOOffsetY;

  try {
    if (!readLines(fileName, lines))
      return -1;
    int sampleLength = 0;
    // Counts the header's lines, blanks and comments included, and so ends as the index of the
    // first sample line.
    FStartLine = 0;
    for (const QString &line : lines) {
      if (isBlankLine(line) || line.startsWith(u'\'')) {
        ++FStartLine;
        continue;
      }
      if (!line.startsWith(u'['))
        break;
      ++FStartLine;
      const qsizetype close = line.indexOf(u']');
      // Without a closing bracket the rest of the line is the tag and its value is empty.
      const QString tag = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
      QString value = close < 0 ? QString() : line.mid(close + 1).trimmed();
      if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
      const auto is = [&tag](const char *name) {
        return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
      };
      // The date sets FDateTime and the time is added to it, so the date tag has to come first.
      // For depths, 10 ft gives 3.048 - 0.201168 = 2.846832 m.
      if (is("LOCATION"))
        FHoleName = value;
      else if (is("DATE"))
        FDateTime = geoDate(value);
      else if (is("TIME"))
        FDateTime += geoTime(value);
      else if (is("Depth m"))
        FDepth = parseOr(value, NaN) - GeoReceiverAboveTip;
      else if (is("Depth ft"))
        FDepth = parseOr(value, NaN) * FeetToMetres - GeoReceiverAboveTip;
      else if (is("Type"))
        FWaveType = value.compare(u"Horizontal", Qt::CaseInsensitive) == 0 ? scwtS
                    : value.compare(u"Vertical", Qt::CaseInsensitive) == 0 ? scwtP
                                                                           : scwtOther;
      else if (is("PreTrigger"))
        GEO_PreTrigger = parseOr(value, NaN);
      else if (is("SampleLength")) {
        long long n = 0;
        // Half the int range leaves room for the start line in the sum below.
        sampleLength = numtext::tryParseInt(value, n) && n >= 0 && n <= INT32_MAX / 2 ? int(n) : 0;
      }
    }
    // Inclusive, unlike the end line of a .gru section: start 12 with 100 samples ends at 111.
    FEndLine = FStartLine + sampleLength - 1;
  } catch (const std::exception &) {
    return -1;
  }
  if (std::isnan(FDepth))
    return -2;
  // A share outside 0 to 100 would place the kept samples outside those read.
  if (!(GEO_PreTrigger >= 0.0 && GEO_PreTrigger <= 100.0))
    return -6;
  return 0;
}

std::int32_t TSCData::LoadGEO(const QString &fileName)
{
  QStringList lines;
  std::int32_t result = TSCDataHeader::ReadGEO(fileName, lines);
  if (result < 0)
    return result;
  try {
    QList<double> read;
    for (qsizetype i = FStartLine; i < lines.size(); ++i) {
      const QString &line = lines[i];
      if (isBlankLine(line))
        break;
      if (read.size() == SCMaxSamples) {
        result |= SCSamplesCut;
        break;
      }
      const qsizetype tab = line.indexOf(u'\t');
      // The sample is the number before the first tab. A line without a tab, or with unreadable
      // text there, counts as 0, so the samples after it keep their place in time.
      const double v = tab < 0 ? 0.0 : parseOr(QStringView(line).left(tab), 0.0);
      if (!std::isfinite(v)) {
        result |= SCSampleNotFinite;
        break;
      }
      read.append(v);
    }
    const double n = double(read.size());
    // Drops the share before the trigger: 1000 samples at 10 percent start at 100 and keep 900.
    // Both products are rounded separately, so the minimum is needed: 3 samples at 50 percent
    // round to 2 and 2, and only 1 is left to keep.
    const qsizetype start = qsizetype(std::nearbyint(n * GEO_PreTrigger / 100.0));
    const qsizetype kept = std::min<qsizetype>(
        qsizetype(std::nearbyint(n * (100.0 - GEO_PreTrigger) / 100.0)), read.size() - start);
    Data = read.mid(start, kept);
    FCount = int(Data.size());
    if (Data.isEmpty())
      result |= SCNoSamples;
    return result;
  } catch (const std::exception &) {
    return -100;
  }
}

// .gru ----------------------------------------------------------------------------------

std::int32_t TSCDataHeader::LoadGRU(const QStringList *lines)
{
  // The caller must have set FStartLine, FEndLine and FChannelNo. The fields assigned before the
  // checks are changed even when the result is -2.
  FInterval = 0.0002;
  FX = GRUFileHeader.X;
  FY = GRUFileHeader.Y;
  FHoleName = GRUFileHeader.HoleName;
  if (!lines)
    return -2;
  const int count = int(lines->size());
  // The load string is outside input: its lines must lie in the file, the end not before the start.
  if (FStartLine < 0 || FStartLine + 2 >= count || FEndLine < FStartLine || FEndLine > count)
    return -2;
  const QString &header = (*lines)[FStartLine];
  // Confirms that the start line really opens a test, and fills the identifier and depth from it.
  if (!header.startsWith(u'[') || !gruTestHeader(header, FTestIdentifier, FDepth))
    return -2;
  switch (FChannelNo) {
  case 17:
    FWaveType = scwtS;
    FPolarization = scpLeft;
    break;
  case 18:
    FWaveType = scwtS;
    FPolarization = scpRight;
    break;
  case 19:
    FWaveType = scwtP;
    FPolarization = scpNo;
    break;
  // Other channels load as well, with type and polarization unknown.
  default:
    FWaveType = scwtUnknown;
    FPolarization = scpUnknown;
  }
  return 0;
}

std::int32_t TSCData::LoadGRU(const QStringList *lines)
{
  // The qualified name is needed: an unqualified call would find this method again and recurse
  // without end.
  std::int32_t result = TSCDataHeader::LoadGRU(lines);
  if (result < 0)
    return result;
  Data.clear();
  // From the line after the header up to, but not including, the closing bracketed line; each line
  // gives at most one sample.
  for (int i = FStartLine + 1; i < FEndLine; ++i) {
    std::int32_t cut = 0;
    const auto take = [this, &cut](double value) {
      if (Data.size() == SCMaxSamples)
        cut = SCSamplesCut;
      else if (!std::isfinite(value))
        cut = SCSampleNotFinite;
      else
        Data.append(value);
    };
    // The index replaces the search through the line, with the same result as long as it was built
    // from these same lines.
    if (GRUItems) {
      double value = 0.0;
      if (GRUItems->Find(i, FChannelNo, value))
        take(value);
    } else {
      gruItems((*lines)[i], [this, &take](const GruItem &item) {
        // Returning true goes on to the next item; the false below stops at the first match, so a
        // repeated channel adds no second sample.
        if (item.Channel != FChannelNo)
          return true;
        take(item.Value);
        return false;
      });
    }
    // The samples before the cut are kept and the flag tells why the record ends early; an
    // unreadable value arrives as NaN and cuts it too.
    if (cut) {
      result |= cut;
      break;
    }
  }
  FCount = int(Data.size());
  return result;
}
