/*
 * Turns the lines of a field file into the channels, header fields, flags and dissipations of a
 * test. The Geotech half gathers its readings in local columns and replaces the test's channels
 * only once at least one depth has been read. The Pagani half looks at the first line to choose
 * between the mechanical layout, which is parsed completely before the test is written, and the
 * electric one, which creates channels from the column line and fills them row by row. Both Pagani
 * paths end with the dissipation file, which starts from the decimal separator handed to it.
 */
#include "GeotechPaganiFiles.h"

#include "DaneSondowania.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace fieldfile;

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A value from the file is divided by the divisor before it is stored, so FS=25 becomes 0.025 in
// channel 2.
struct GeotechChannelDef {
  std::string_view shortcut;
  int channel;
  double divisor;
};
// The position in this table also indexes Columns::values and Columns::used, and it sets the order
// in which the channels are created.
constexpr GeotechChannelDef geotechChannels[] = {
    {"QC", 1, 1}, {"FS", 2, 1000}, {"U", 3, 1000},  {"RF", 15, 1},
    {"TA", 6, 1}, {"O", 9, 1},     {"B", 13, 1000}, {"M", 10, 1},
};
constexpr int geotechChannelCount = int(std::size(geotechChannels));

// The comparison is exact; ReadGeotechLines upper-cases a data line before it asks.
int geotechIndex(std::string_view key)
{
  for (int i = 0; i < geotechChannelCount; ++i)
    if (geotechChannels[i].shortcut == key)
      return i;
  return -1;
}

struct Zero {
  double NA = 0, NB = 0, NC = 0, Depth = 0;
};

// The NA, NB and NC items of a data line: items trimmed, key before the first "=".
Zero parseZero(std::string_view line, double depth)
{
  Zero z;
  z.Depth = depth;
  for (std::string_view item : split(line, ',')) {
    item = trim(item);
    // Without "=" the position is npos, so the key is the whole item and the value is left empty.
    const size_t eq = item.find('=');
    const std::string key = upper(trim(item.substr(0, eq)));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
    // An item whose value is not a number is passed over, and its field keeps the 0 it started
    // with.
    double v = 0;
    if (!parseNumber(value, v))
      continue;
    if (key == "NA")
      z.NA = v;
    else if (key == "NB")
      z.NB = v / 1000;
    else if (key == "NC")
      z.NC = v / 1000;
  }
  return z;
}

// One comma item: its text, where its first "=" is and how many there are.
struct Item {
  // The text is a view into the caller's line and lives no longer than that buffer. Check
  // equalSigns before using key() and value(): with no "=" eq stays 0, so the key is empty and the
  // value lacks the first character.
  std::string_view text;
  size_t eq = 0;
  int equalSigns = 0;
  bool more = false; // a comma followed it
  std::string_view key() const { return text.substr(0, eq); }
  std::string_view value() const { return text.substr(eq + 1); }
};

// Cuts one item and moves p behind its comma. For "D=1.5,QC=2" the first call gives "D=1.5" with
// eq 1 and more true, and leaves p at the Q. After a trailing comma the caller gets one last empty
// item, which has no "=" and is skipped.
Item nextItem(const char *&p, const char *end)
{
  Item item;
  const char *start = p;
  // The count goes up at each "=", but only the first one sets eq.
  for (; p < end && *p != ','; ++p)
    if (*p == '=' && item.equalSigns++ == 0)
      item.eq = size_t(p - start);
  item.text = std::string_view(start, size_t(p - start));
  item.more = p < end;
  if (item.more)
    ++p;
  return item;
}

int trimmedIndexOf(const Lines &lines, int from, std::string_view text)
{
  for (int i = from; i < lines.count(); ++i)
    if (trim(lines[i]) == text)
      return i;
  return -1;
}

// Channel values collected over the read, handed to the test at the end.
struct Columns {
  // A column may be shorter than depth while the file is being read; the gap is filled by the next
  // store or by the final resize.
  std::vector<double> depth;
  std::vector<double> values[geotechChannelCount];
  bool used[geotechChannelCount] = {};

  // Puts v at the given row, whatever rows the column has missed. If QC first appears in row 3,
  // the column gets three NaN and then v. A key repeated within one line finds its row already
  // there and overwrites it, so the last value wins.
  void store(int index, size_t row, double v)
  {
    auto &column = values[index];
    // The depth vector was reserved for all remaining lines, so a column given the same capacity
    // need not grow during the read.
    if (!used[index])
      column.reserve(depth.capacity());
    if (column.size() < row)
      column.resize(row, NaN);
    if (column.size() == row)
      column.push_back(v);
    else
      column[row] = v;
    used[index] = true;
  }
};

} // namespace

int GeotechChannel(std::string_view shortcut)
{
  const int i = geotechIndex(shortcut);
  return i < 0 ? -1 : geotechChannels[i].channel;
}

bool ReadGeotechFile(TDaneSondowania &test)
{
  Lines lines;
  if (!loadLines(test.FileName, lines)) {
    showFileNotExists(test.FileName);
    return false;
  }
  return ReadGeotechLines(lines, test);
}

// Walks the file in one direction: "$", header lines, "#", readings, "#$", flag names. The index i
// carries over from the readings to the flag names.
bool ReadGeotechLines(const Lines &lines, TDaneSondowania &test)
{
  // Cleared before anything can fail, so the old flags are gone even when the read returns false.
  test.Flagi.Clear();
  const int dollar = trimmedIndexOf(lines, 0, "$");
  if (dollar < 0)
    return false;
  const int hash = trimmedIndexOf(lines, dollar + 1, "#");
  // Without a "#" the header runs to the end of the file; its fields still reach the test,
  // although the read then returns false.
  const int headerEnd = hash < 0 ? lines.count() : hash;
  const HeaderOptions headerOptions{HeaderSet::Geotech, false};
  for (int i = dollar + 1; i < headerEnd; ++i)
    parseKeyValueHeaderLine(test, QString::fromStdString(upper(lines.text(i).toStdString())), headerOptions);
  if (hash < 0)
    return false;

  Columns columns;
  std::vector<Zero> zeros;
  std::string line;
  FlagIndex flags(test);
  int i = hash + 1;
  columns.depth.reserve(size_t(lines.count() - i));
  for (; i < lines.count(); ++i) {
    // Most files are written in upper case already; only the others are copied.
    std::string_view text = lines[i];
    // After the copy, text points into line, which stays unchanged until the next round of the
    // loop. All items cut below are views into one of these two buffers.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      upperInto(text, line);
      text = line;
    }
    if (text == "#$")
      break;
    // One pass over each item finds its end and its "=" signs.
    const char *p = text.data();
    const char *const end = p + text.size();
    Item item = nextItem(p, end);
    // A reading must open with its depth; a line whose first item is anything but a single D=value
    // is skipped whole.
    if (item.equalSigns != 1 || item.key() != "D")
      continue;
    double depth = 0;
    if (!parseNumber(item.value(), depth))
      continue;
    // Taken before the push, so it is the index of the depth just read and the row under which the
    // line's other items are stored.
    const size_t row = columns.depth.size();
    columns.depth.push_back(depth);
    if (contains(text, "NA=") && contains(text, "NB=") && contains(text, "NC="))
      zeros.push_back(parseZero(text, depth));
    while (item.more) {
      item = nextItem(p, end);
      if (item.equalSigns != 1)
        continue;
      const std::string_view key = item.key();
      const std::string_view value = item.value();
      const int index = geotechIndex(key);
      if (index >= 0) {
        double v = NaN;
        if (parseNumber(value, v) && geotechChannels[index].divisor != 1)
          v /= geotechChannels[index].divisor;
        columns.store(index, row, v);
      } else if (key == "F") {
        long long number = 0;
        // Parsed as long long so that a number beyond int can be recognised. Such a number, or one
        // that is not an integer, becomes 0, and the flag is still added at this depth.
        if (!parseInt(value, number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
          number = 0;
        flags.add(depth, int(number));
      }
    }
  }

  // Flag names follow the "#$" line; they reach the program only when the read succeeds.
  FlagNameChanges names;
  // i stands on the "#$" line and is moved past it first. When that line is absent i already
  // equals the line count and the loop does not run.
  for (++i; i < lines.count(); ++i) {
    // Read from the original line, not the upper-cased copy, so names keep their letter case. Only
    // numbers 0 to 16 are accepted, and the name is all that follows the first colon.
    const std::string_view raw = lines[i];
    const size_t colon = raw.find(':');
    long long n = 0;
    if (colon == std::string_view::npos || !parseInt(raw.substr(0, colon), n) || n < 0 || n > 16)
      continue;
    names.set(int(n), lines.text(raw.substr(colon + 1)));
  }

  // Must be taken before the depth vector is moved into the test. Returning here on zero rows
  // leaves the test's existing channels in place.
  const int count = int(columns.depth.size());
  if (count == 0)
    return false;
  test.SetCount(0);
  test.Glebokosc()->SetValues(std::move(columns.depth));
  for (int c = 0; c < geotechChannelCount; ++c) {
    if (!columns.used[c])
      continue;
    TKanal *channel = test.NewChannel(geotechChannels[c].channel);
    // A channel missing from the last lines is shorter than the depth; NaN fills it up so that all
    // channels have count rows.
    columns.values[c].resize(size_t(count), NaN);
    channel->SetValues(std::move(columns.values[c]));
  }
  test.SetCount(count);

  // Only a pair of zero lines can be used. The deeper one is taken as relative to the shallower:
  // NA 5 at depth 0 and 0.2 at depth 20 are stored as 5 and 5.2. At equal depths the first line
  // counts as the relative one. The values are appended in file order, not depth order.
  if (zeros.size() == 2) {
    Zero &a = zeros[0];
    Zero &b = zeros[1];
    Zero &relative = b.Depth > a.Depth ? b : a;
    const Zero &base = b.Depth > a.Depth ? a : b;
    relative.NA += base.NA;
    relative.NB += base.NB;
    relative.NC += base.NC;
    test.ZeroTests.Append(1, a.NA, b.NA);
    test.ZeroTests.Append(2, a.NB, b.NB);
    test.ZeroTests.Append(3, a.NC, b.NC);
  }
  names.apply();
  return true;
}

// Pagani -------------------------------------------------------------------------------------------

namespace
{

struct PaganiColumn {
  const char *name;
  int channel;
  double divisor;
};
// "U0" has no built-in channel of its own: like RF, QT and U2-U0 it goes to a free number.
constexpr PaganiColumn paganiColumns[] = {
    {"DEPTH", 0, 100}, {"QC", 1, 1},  {"FS", 2, 1000}, {"SPEED", 13, 1}, {"U2", 3, 1000}, {"TILT", 6, 1},
    {"TEMP", 9, 1},    {"RF", 70, 1}, {"QT", 71, 1},   {"U2-U0", 72, 1}, {"U0", 73, 1},
};

const PaganiColumn *paganiColumn(const QString &name)
{
  for (const PaganiColumn &c : paganiColumns)
    if (name == QLatin1String(c.name))
      return &c;
  return nullptr;
}

QString withoutQuotes(const QString &s)
{
  QString r = s;
  r.remove(u'"');
  return r;
}

char otherSeparator(char sep)
{
  return sep == '.' ? ',' : '.';
}

} // namespace

// The blank after DEPTH is part of the match, so the word alone is not accepted. The search starts
// at the second line.
int FindPaganiChannelLine(const Lines &lines)
{
  for (int i = 1; i < lines.count(); ++i)
    if (upper(trim(lines[i])).rfind("DEPTH ", 0) == 0)
      return i;
  return -1;
}

bool ReadPaganiFile(TDaneSondowania &test)
{
  test.Flagi.Clear();
  Lines lines;
  if (!loadLines(test.FileName, lines)) {
    showFileNotExists(test.FileName);
    return false;
  }
  // Checked before the first line is looked at, and it holds for the mechanical layout as well.
  if (lines.count() < 32) {
    showMessage(QStringLiteral("Incorrect file"));
    return false;
  }
  if (contains(upper(lines[0]), "NON MODIFICARE")) {
    const bool ok = ReadPaganiMechanicalFile(test, lines);
    // Runs whether or not the mechanical readings were accepted; the result returned is that of
    // the readings alone.
    ReadPaganiDissipationFile(test, '.');
    return ok;
  }
  const int columnLine = FindPaganiChannelLine(lines);
  if (columnLine < 0) {
    showMessage(QStringLiteral("Cannot find channel list"));
    return false;
  }

  std::vector<const PaganiColumn *> columns;
  for (const QString &item : lines.text(columnLine).split(u'\t')) {
    // The unit in brackets is cut off before the lookup, so "Depth [cm]" is found as DEPTH.
    const PaganiColumn *c = paganiColumn(item.section(u'[', 0, 0).trimmed().toUpper());
    // Unknown columns are kept as null, because the position in this list must match the tab
    // position in the data lines.
    columns.push_back(c);
    if (c)
      test.NewChannel(c->channel);
  }

  for (int i = 0; i <= columnLine; ++i) {
    const QString text = lines.text(i);
    // Only the first colon separates, so a value such as "10:30" stays whole.
    const qsizetype colon = text.indexOf(u':');
    const QString key = (colon < 0 ? text : text.left(colon)).trimmed().toUpper();
    const QString value = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    static const std::pair<const char *, int> textFields[] = {{"NAME", 110},     {"COMMISSIONER", 15},
                                                              {"LOCALITY", 200}, {"DATE", 115},
                                                              {"OPERATOR", 314}, {"PROBE CODE", 300}};
    for (const auto &[name, field] : textFields)
      if (key == QLatin1String(name))
        test.GetHeaderField(field)->SetValue(value);
    // The rig writes decimal commas throughout the file.
    double number = 0;
    if (key == u"X" && parseNumber(value, number, ','))
      test.HEADER_X()->SetFloatValue(number);
    else if (key == u"Y" && parseNumber(value, number, ','))
      test.HEADER_Y()->SetFloatValue(number);
    else if (key == u"COMMENT")
      test.Comments = value;
  }

  char sep = ',';
  int rows = 0;
  for (int i = columnLine + 1; i < lines.count(); ++i) {
    const std::string_view line = trim(lines[i]);
    if (line.empty())
      continue;
    const auto items = split(line, '\t');
    for (size_t k = 0; k < items.size() && k < columns.size(); ++k) {
      const std::string_view item = trim(items[k]);
      double v = NaN;
      if (!parseNumber(item, v, sep)) {
        sep = '.';
        if (!parseNumber(item, v, sep))
          v = NaN;
      }
      const PaganiColumn *c = columns[k];
      if (!c)
        continue;
      // The depth item opens a new row, and SetCount must make room for it before the values of
      // that row are set.
      if (c->channel == 0) {
        ++rows;
        test.SetCount(rows);
      }
      // An unreadable item is not written at all. The rows check keeps the index from becoming -1
      // before the first depth item.
      if (!std::isnan(v) && rows > 0)
        test.GetChannel(c->channel)->SetValue(rows - 1, v / c->divisor);
    }
  }
  ReadPaganiDissipationFile(test, sep);
  return true;
}

bool ReadPaganiMechanicalFile(TDaneSondowania &test, const Lines &lines)
{
  if (lines.count() < 2 || !contains(upper(lines[0]), "NON MODIFICARE"))
    return false;
  int dataStart = -1;
  for (int i = 1; i < lines.count(); ++i)
    if (contains(lines[i], "**")) {
      dataStart = i + 1;
      break;
    }
  if (dataStart < 0)
    return false;
  // The position of the first data line tells the two layouts apart; it decides whether the step
  // and the weight are read from lines[11] and [12] or from [13] and [14].
  if (dataStart != 15 && dataStart != 18) {
    showMessage(QStringLiteral("Unknown file version."));
    return false;
  }
  const bool version1 = dataStart == 15;
  double step = 0;
  if (!parseNumber(lines[version1 ? 11 : 13], step))
    return false;
  const QString startText = withoutQuotes(lines.text(3));
  double start = 0;
  // A start depth that cannot be read with either decimal sign becomes 0, while an unreadable step
  // ends the read.
  if (!parseNumber(startText, start) && !parseNumber(startText, start, ','))
    start = 0;
  double w = 1.4;
  if (!parseNumber(lines[version1 ? 12 : 14], w))
    w = 1.4;
  const double n = std::trunc(step);

  std::vector<double> qc, fs;
  for (int i = dataStart; i < lines.count(); ++i) {
    const std::string_view line = trim(lines[i]);
    const size_t comma = line.find(',');
    const std::string_view first = line.substr(0, comma);
    std::string_view second = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
    second = second.substr(0, second.find(','));
    double a = 0, b = 0;
    // One line without two numbers rejects the file. Nothing has been written to the test by this
    // function yet, so its channels stay as they were.
    if (comma == std::string_view::npos || !parseNumber(first, a) || !parseNumber(second, b))
      return false;
    qc.push_back((10 * a + (n + 1) * w) / 10 / 10.2);
    // The friction comes from the difference of the two gauge readings: 50 and 80 give 30 / 15 /
    // 10.2, about 0.196.
    fs.push_back((b - a) / 15 / 10.2);
  }
  // Two readings at least, as the files of this layout always hold.
  if (qc.size() < 2)
    return false;
  test.HEADER_EQUIPMENT_OPERATOR()->SetValue(withoutQuotes(lines.text(5)));
  test.SetCount(0);
  TKanal *qcChannel = test.NewChannel(1);
  TKanal *fsChannel = test.NewChannel(2);
  const int count = int(qc.size());
  test.SetCount(count);
  for (int k = 0; k < count; ++k) {
    // Depths are computed, not read: start 1 and step 0.2 put the fourth reading at 1.6.
    // Multiplying by k avoids the rounding error that repeated adding would build up.
    test.Glebokosc()->SetValue(k, start + k * step);
    qcChannel->SetValue(k, qc[size_t(k)]);
    fsChannel->SetValue(k, fs[size_t(k)]);
  }
  test.HEADER_PREEXCAVATED_DEPTH()->SetNativeValue(start);
  return true;
}

// Looks for the file by name: "ACPTU1" leads to "ADPT1.DPT", and a name without CPTU is used as it
// is. Having no such file is normal and ends the call quietly. The first 33 lines are passed over
// as heading.
void ReadPaganiDissipationFile(TDaneSondowania &test, char sep)
{
  QString name = baseName(test.FileName).toUpper();
  const qsizetype at = name.indexOf(QStringLiteral("CPTU"));
  if (at >= 0)
    name.replace(at, 4, QStringLiteral("DPT"));
  const QString path = findInFolder(folderOf(test.FileName), name + QStringLiteral(".DPT"));
  Lines lines;
  if (path.isEmpty() || !loadLines(path, lines) || lines.count() <= 32)
    return;
  TDissRec *record = nullptr;
  long long currentNumber = 0;
  for (int i = 33; i < lines.count(); ++i) {
    std::string_view rest = lines[i];
    std::string_view fields[4];
    for (auto &field : fields) {
      const size_t tab = rest.find('\t');
      field = trim(rest.substr(0, tab));
      if (tab != std::string_view::npos)
        rest.remove_prefix(tab + 1);
    }
    double values[4] = {};
    bool ok = true;
    for (int k = 0; k < 4 && ok; ++k) {
      if (fields[k].empty() || !parseNumber(fields[k], values[k], sep)) {
        // The switch lasts for the following fields and lines. Each non-empty field is tried with
        // both signs if need be, so sep only decides which comes first.
        sep = otherSeparator(sep);
        ok = !fields[k].empty() && parseNumber(fields[k], values[k], sep);
      }
    }
    // Test numbers and times are whole numbers; a line that is not so is not a reading.
    if (!ok || values[0] != std::trunc(values[0]) || values[0] < 1 || values[0] > 1e9)
      continue;
    const long long number = static_cast<long long>(values[0]);
    // A record lasts as long as the number in the first field stays the same. A number that comes
    // back after another one opens a further record.
    if (!record || number != currentNumber) {
      record = test.NewDissipation();
      currentNumber = number;
    }
    // The depth is set again by each line of the record, so the last line decides; 1250 gives
    // 12.5.
    record->Gleb = values[1] / 100;
    record->Append(values[3] / 1000, std::trunc(values[2]));
  }
}
