/*
 * Turns the raw bytes of a field file into line views, numbers, header fields and depth flags for
 * the format readers. loadLines reads the file, and splitLines settles its encoding and cuts it
 * into views that point into Lines::bytes, so that buffer must stay unchanged while the views are
 * in use. Flag names take a separate path: a reader collects them in FlagNameChanges, applies them
 * to the shared table after success, and describeFlags then labels the test's flags from that
 * table.
 */
#include "FieldFileSupport.h"

#include "DaneSondowania.h"
#include "NumberText.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "TextFieldHelpers.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fieldfile
{

QString Lines::text(int i) const
{
  return text(lines[size_t(i)]);
}

QString Lines::text(std::string_view part) const
{
  // Wraps the bytes without copying them; the decoded QString owns its text, so part need only
  // live through this call.
  const QByteArray raw = QByteArray::fromRawData(part.data(), qsizetype(part.size()));
  return utf8 ? QString::fromUtf8(raw) : text8::fromWindows1252(raw);
}

void splitLines(QByteArray bytes, Lines &out)
{
  out.utf8 = false;
  // Read through a const reference: the non-const operator[] would detach the copy the caller
  // shares with us and duplicate the whole file.
  const QByteArray &shared = bytes;
  // The size test comes first so that an empty or one-byte file is not indexed past its end.
  if (shared.size() >= 2 && ((uchar(shared[0]) == 0xFF && uchar(shared[1]) == 0xFE) ||
                             (uchar(shared[0]) == 0xFE && uchar(shared[1]) == 0xFF))) {
    // Re-encoded as UTF-8 because the scan below looks for single CR and LF bytes, while UTF-16
    // spends two bytes on each.
    bytes = text8::decodeTextFile(bytes).toUtf8();
    out.utf8 = true;
  } else if (bytes.startsWith("\xEF\xBB\xBF")) {
    bytes.remove(0, 3);
    out.utf8 = true;
  }
  // The move must come before any view is made: the views point into the buffer that out.bytes
  // finally owns.
  out.bytes = std::move(bytes);
  out.lines.clear();
  const char *p = out.bytes.constData();
  const size_t n = size_t(out.bytes.size());
  out.lines.reserve(n / 32 + 16); // most lines of field files are a few dozen characters
  size_t start = 0;
  // The next LF is looked up again only once passed, so files of CR line ends stay linear.
  const char *lf = nullptr;
  bool lfLeft = true;
  while (start < n) {
    const char *s = p + start;
    if (lfLeft && (!lf || lf < s)) {
      lf = static_cast<const char *>(std::memchr(s, '\n', n - start));
      lfLeft = lf != nullptr;
    }
    // Without an LF ahead, the rest of the data is the range to search.
    const size_t toLF = lf ? size_t(lf - s) : n - start;
    // A CR before the LF ends the line there: alone (old files) or as the CR of CR LF.
    if (const char *cr = static_cast<const char *>(std::memchr(s, '\r', toLF))) {
      const size_t at = size_t(cr - s);
      out.lines.emplace_back(s, at);
      // A CR directly before the LF skips both. In "ab\r\ncd" at is 2 and toLF 3, so start moves
      // by 4; in "ab\rcd\n" it moves by 3, past the CR alone. Without the extra step each CR LF
      // would add an empty line.
      start += at + 1 + (lf && at + 1 == toLF ? 1 : 0);
      continue;
    }
    out.lines.emplace_back(s, toLF);
    start += toLF + (lf ? 1 : 0);
  }
}

bool loadLines(const QString &path, Lines &out)
{
  // Field files are small text files: a FIFO, a device or a file beyond any test's size is not
  // read into memory.
  constexpr qint64 kMaxFieldFileSize = qint64(1) << 30;
  const regularfile::Contents f = regularfile::read(path, kMaxFieldFileSize);
  // A failed read returns before out is touched, so the caller's Lines keep what they held.
  if (!f.ok())
    return false;
  splitLines(f.bytes, out);
  return true;
}

std::string_view trim(std::string_view s)
{
  // The cast matters: where char is signed, bytes from 0x80 up, such as accented letters, would
  // compare below the blank and be trimmed away.
  while (!s.empty() && uchar(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && uchar(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

void upperInto(std::string_view s, std::string &out)
{
  // assign can reuse the memory out already has, which spares an allocation when a caller passes
  // the same string for row after row.
  out.assign(s);
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
}

std::string upper(std::string_view s)
{
  std::string out;
  upperInto(s, out);
  return out;
}

bool contains(std::string_view s, std::string_view part)
{
  return s.find(part) != std::string_view::npos;
}

namespace
{

bool isDigit(char c)
{
  // Compared directly, because std::isdigit is undefined for the negative char values that bytes
  // above 0x7F can have.
  return c >= '0' && c <= '9';
}

// Digits with at most one separator (at least one digit), then an optional exponent.
bool wellFormed(std::string_view s, char sep)
{
  size_t i = 0;
  int digits = 0;
  bool seenSep = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i]))
      ++digits;
    else if (s[i] == sep && !seenSep)
      seenSep = true;
    else
      break;
  }
  // A lone separator fails here, while ",5" and "5," pass with a comma as separator.
  if (digits == 0)
    return false;
  if (i == s.size())
    return true;
  if (s[i] != 'e' && s[i] != 'E')
    return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    ++i;
  // An exponent mark without digits, as in "1e" or "1e+", is refused.
  if (i == s.size())
    return false;
  for (; i < s.size(); ++i)
    if (!isDigit(s[i]))
      return false;
  return true;
}

} // namespace

bool parseNumber(std::string_view s, double &value, char decimalSeparator)
{
  s = trim(s);
  bool negative = false;
  // The sign is taken off by hand since from_chars rejects a leading plus. Only one is taken, so
  // "+-5" fails the digit checks below.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty())
    return false;
  double v = 0;
  if (decimalSeparator == '.') {
    // from_chars checks the form itself; only its words ("inf", "nan") must be kept out.
    if (!isDigit(s.front()) && !(s.front() == '.' && s.size() > 1 && isDigit(s[1])))
      return false;
    // An error code covers values out of range, such as "1e999"; the end test refuses trailing
    // text, as in "12abc".
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
      return false;
  } else {
    // With a comma as separator "1.5" is refused here, so the exchange below can never put a
    // second point into the buffer.
    if (!wellFormed(s, decimalSeparator))
      return false;
    char buffer[64];
    // Text longer than 63 characters is refused rather than cut, since a shortened number would be
    // a different value.
    if (s.size() >= sizeof buffer)
      return false;
    for (size_t i = 0; i < s.size(); ++i)
      buffer[i] = s[i] == decimalSeparator ? '.' : s[i];
    const auto [end, ec] = std::from_chars(buffer, buffer + s.size(), v);
    if (ec != std::errc() || end != buffer + s.size())
      return false;
  }
  value = negative ? -v : v;
  return true;
}

double numberOrNaN(std::string_view s, char decimalSeparator)
{
  double v = std::nan("");
  return parseNumber(s, v, decimalSeparator) ? v : std::nan("");
}

bool parseNumber(const QString &s, double &value, char decimalSeparator)
{
  // Kept in a named array because the view passed on points into it.
  const QByteArray bytes = s.toUtf8();
  return parseNumber(std::string_view(bytes.constData(), size_t(bytes.size())), value, decimalSeparator);
}

double numberOrNaN(const QString &s, char decimalSeparator)
{
  double v = std::nan("");
  return parseNumber(s, v, decimalSeparator) ? v : std::nan("");
}

bool parseInt(std::string_view s, long long &value)
{
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars itself accepts a minus, so without the digit test "--5" would pass as 5.
  if (s.empty() || !isDigit(s.front()))
    return false;
  long long v = 0;
  // The digits are read as a positive value, so the range is symmetric: -9223372036854775807
  // passes, and one less is out of range and fails.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size())
    return false;
  value = negative ? -v : v;
  return true;
}

bool parseInt(const QString &s, long long &value)
{
  const QByteArray bytes = s.toUtf8();
  return parseInt(std::string_view(bytes.constData(), size_t(bytes.size())), value);
}

std::vector<std::string_view> split(std::string_view s, char sep)
{
  std::vector<std::string_view> items;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      // The remainder is added even when empty, so "a,,b" gives three items and "a," gives two.
      // The items are views into s and are valid only as long as its text is.
      items.push_back(s.substr(start));
      return items;
    }
    items.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

QStringList cutItems(QString text, QChar separator)
{
  QStringList items;
  // Unlike split, an empty text gives no items. The loop ends because CutFirstItem shortens text
  // at each call.
  while (!text.isEmpty()) {
    QString item;
    CutFirstItem(text, separator, item);
    items.append(item);
  }
  return items;
}

bool failWithDataError(TDaneSondowania &test)
{
  ui::showError(QStringLiteral("Data error"));
  // The depths and every channel are emptied along with the count, so none keeps rows from the
  // part read before the error.
  test.SetCount(0);
  test.Glebokosc()->Clear();
  for (TKanal *channel : test.Channels)
    channel->Clear();
  return false;
}

void showFileNotExists(const QString &path)
{
  ui::showError(QStringLiteral("File ") + path + QStringLiteral(" not exists..."));
}

void showError(const QString &text)
{
  ui::showError(text);
}

void showMessage(const QString &text)
{
  ui::showMessage(text);
}

QString folderOf(const QString &path)
{
  return QFileInfo(path).absolutePath();
}

QString fileNameOnly(const QString &path)
{
  return QFileInfo(path).fileName();
}

QString baseName(const QString &path)
{
  // Only the last extension goes: "a.b.cdf" gives "a.b".
  return QFileInfo(path).completeBaseName();
}

QStringList filesInFolder(const QString &folder, const std::function<bool(const QString &)> &accept)
{
  QStringList found;
  const QDir dir(folder);
  // entryList gives bare names, so accept sees no folder; the folder is joined on afterwards.
  for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    if (accept(name))
      found.append(dir.filePath(name));
  return found;
}

QString findInFolder(const QString &folder, const QString &fileName)
{
  if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\'))
    return {};
  // The exact spelling is tried first. It saves listing the folder and wins where two names differ
  // only in case; otherwise the first match by name is taken.
  const QString exact = QDir(folder).filePath(fileName);
  if (QFileInfo(exact).isFile())
    return exact;
  const QStringList found = filesInFolder(
      folder, [&](const QString &name) { return name.compare(fileName, Qt::CaseInsensitive) == 0; });
  return found.isEmpty() ? QString() : found.first();
}

// Header -------------------------------------------------------------------------------------------

namespace
{

// How a value enters its field: Text unparsed, Number through SetFloatValue, the Base kinds
// through SetNativeValue. BaseDepth applies the feet factor first, and BaseNumberOrZero stores 0
// when the text is no number.
enum class Store { Text, Number, BaseNumber, BaseNumberOrZero, BaseDepth };
struct HeaderKey {
  const char *key;
  int field;
  Store store;
};

// Geotech and Tekla share every key but "ME"; Envi files name the test location "HJ".
constexpr HeaderKey commonKeys[] = {
    {"HD", 115, Store::Text},      {"HG", 106, Store::BaseDepth},
    {"HO", 104, Store::BaseDepth}, {"HQ", 314, Store::Text},
    {"HF", 15, Store::Text},       {"HN", 300, Store::Text},
    {"HX", 208, Store::Number},    {"HY", 209, Store::Number},
    {"HZ", 204, Store::Number},    {"MA", 319, Store::Number},
    {"MB", 320, Store::Number},    {"MC", 317, Store::Number},
    {"MD", 318, Store::Number},    {"MF", 105, Store::BaseNumberOrZero},
    {"HK", 100, Store::Text},
};

// Keys whose field depends on the format; -1 sends the caller on to commonKeys. For Tekla and Envi
// "ME" and "HK" both lead to field 100, so the later one on the line wins.
int setSpecificField(HeaderSet set, const QString &key)
{
  if (key == u"HJ")
    return set == HeaderSet::Envi ? 200 : 1;
  if (key == u"ME")
    return set == HeaderSet::Geotech ? 101 : 100;
  return -1;
}

} // namespace

void parseKeyValueHeaderLine(TDaneSondowania &test, const QString &line, const HeaderOptions &options)
{
  test.Naglowek.clear();
  for (const QString &item : line.split(u',')) {
    if (item.trimmed().isEmpty())
      continue;
    // Kept before the search for "=", so items without a key, or with an unknown one, still appear
    // among the raw header lines.
    test.Naglowek.append(item);
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = item.left(eq).trimmed();
    // Cut at the first "=" only; further ones stay part of the value.
    const QString value = item.mid(eq + 1).trimmed();
    // Computed for every item but used only by the numeric stores; NaN stands for text that is no
    // number.
    const double number = numberOrNaN(value);
    if (key == u"HA") {
      if (value != u"1")
        showMessage(QStringLiteral("Header number has incorrect \"1\" value!"));
      continue;
    }
    int fieldID = setSpecificField(options.set, key);
    Store store = Store::Text;
    if (fieldID < 0) {
      for (const HeaderKey &k : commonKeys)
        if (key == QLatin1String(k.key)) {
          fieldID = k.field;
          store = k.store;
          break;
        }
    }
    THeaderField *field = fieldID < 0 ? nullptr : test.GetHeaderField(fieldID);
    if (!field)
      continue;
    switch (store) {
    case Store::Text:
      field->SetValue(value);
      break;
    case Store::Number:
      field->SetFloatValue(number);
      break;
    case Store::BaseNumber:
      field->SetNativeValue(number);
      break;
    case Store::BaseDepth:
      // With feet set, "HG=10" is stored as 3.048.
      field->SetNativeValue(options.feet && !std::isnan(number) ? number * 0.3048 : number);
      break;
    case Store::BaseNumberOrZero:
      if (std::isnan(number))
        field->SetFloatValue(0);
      else
        field->SetNativeValue(number);
      break;
    }
  }
}

// Flags --------------------------------------------------------------------------------------------

FlagIndex::FlagIndex(TDaneSondowania &test) : m_test(test)
{
  // A group at no depth (NaN) matches none and stays out of the ordered index.
  for (int i = 0; i < test.Flagi.Count(); ++i)
    if (const TFlagsOnDepth *group = test.Flagi.Get(i); group && !std::isnan(group->Depth))
      m_groups.emplace(group->Depth, i);
}

TFlagsOnDepth *FlagIndex::find(double depth) const
{
  // Equal depths lie within the comparison's tolerance; of those, the first in the list counts.
  if (std::isnan(depth))
    return nullptr;
  // The window only gathers candidates and sameValue decides. At depth 10 it reaches 2e-11 to each
  // side; near zero it is 2e-12, so it never shrinks to nothing.
  const double tolerance = 2 * std::max(1e-12, 1e-12 * std::fabs(depth));
  int first = -1;
  for (auto it = m_groups.lower_bound(depth - tolerance);
       it != m_groups.end() && it->first <= depth + tolerance; ++it)
    if (numtext::sameValue(it->first, depth) && (first < 0 || it->second < first))
      first = it->second;
  return first < 0 ? nullptr : m_test.Flagi.Get(first);
}

// The index holds positions in the test's list, so while it is in use groups must not be removed,
// reordered or appended by other means, or find would return the wrong group or miss one.
void FlagIndex::add(double depth, int number)
{
  TFlagsOnDepth *group = find(depth);
  if (!group) {
    group = m_test.Flagi.Append(depth);
    // The group keeps its depth as it stores it, and later rows are compared with that.
    if (!std::isnan(group->Depth))
      m_groups.emplace(group->Depth, m_test.Flagi.Count() - 1);
  }
  group->Append(number, depth);
}

FlagNames &ProgramFlagNames()
{
  // The position in the list is the flag number. The initialiser covers 0 to 10, and 11 to 16
  // start out empty.
  static FlagNames names{QStringLiteral("Unknown"),
                         QStringLiteral("Alarm, Tilt Deliverate"),
                         QStringLiteral("Point Resistance Alarm"),
                         QStringLiteral("System3"),
                         QStringLiteral("System4"),
                         QStringLiteral("System5"),
                         QStringLiteral("User1"),
                         QStringLiteral("User2"),
                         QStringLiteral("User3"),
                         QStringLiteral("User4"),
                         QStringLiteral("User5")};
  return names;
}

void FlagNameChanges::set(int number, const QString &name)
{
  // Numbers outside the table are ignored, so a reader may pass on what the file says without
  // checking it first.
  if (number < 0 || number >= FlagNameCount)
    return;
  given[size_t(number)] = true;
  names[size_t(number)] = name;
}

void FlagNameChanges::apply() const
{
  // Numbers not given keep their present name, while one given with an empty text has its name
  // emptied.
  for (size_t i = 0; i < size_t(FlagNameCount); ++i)
    if (given[i])
      ProgramFlagNames()[i] = names[i];
}

// Reads the shared table as it is now, so names from the file must be applied before this call to
// show up in the descriptions.
void describeFlags(TDaneSondowania &test)
{
  const FlagNames &names = ProgramFlagNames();
  for (int g = 0; g < test.Flagi.Count(); ++g) {
    TFlagsOnDepth *group = test.Flagi.Get(g);
    for (int i = 0; i < group->Count(); ++i) {
      TSimpleFlag *flag = group->Get(i);
      if (flag->Number >= 1 && flag->Number <= 10) {
        flag->FlagType = ftUser;
        flag->Description = names[size_t(flag->Number)];
      } else if (flag->Number >= 11 && flag->Number <= 16) {
        flag->FlagType = ftSystem;
        flag->Description = names[size_t(flag->Number)];
      } else {
        // Covers 0, negative numbers and those above 16; the flag keeps its number and takes the
        // name at position 0.
        flag->FlagType = ftUnknown;
        flag->Description = names[0];
      }
    }
  }
}

} // namespace fieldfile
