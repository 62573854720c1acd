/*
 * Reads two kinds of text test files into the depth and channels 1 to 3 of a test. The first has
 * comma records: header records up to the AL line, then five-column data rows, which are collected
 * and checked before any channel is created. The second, COR/BAR, has no record names, so the
 * number of lines before the first row of four numbers tells its layout and the divisors. In both,
 * a value that cannot be read becomes NaN and its row stays, except that a COR/BAR line without a
 * depth is skipped.
 */
#include "VRTrackCorBarFiles.h"

#include "DaneSondowania.h"
#include "FieldFileSupport.h"
#include "TextFieldHelpers.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace fieldfile;

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The entry with a null name ends the table; CorBarFactor stops there and returns 1 for a name it
// has not found.
constexpr TCorBarFactor corBarFactors[] = {{"A", 1000}, {"B", 100}, {nullptr, 1}};

bool isSeparatorBlank(QChar c)
{
  // Tabs and other control characters count as blanks too.
  return c.unicode() <= u' ';
}

QString firstWord(const QString &line)
{
  QString rest = line.trimmed();
  QString word;
  CutFirstItem(rest, u' ', word);
  return word;
}

} // namespace

const TCorBarFactor *CorBarFactors()
{
  return corBarFactors;
}

double CorBarFactor(const char *name)
{
  for (const TCorBarFactor *f = corBarFactors; f->Name; ++f)
    if (qstrcmp(f->Name, name) == 0)
      return f->Multiplier;
  return 1;
}

// Splits at commas and at blanks, so "1 2,3" gives three items. Quotes protect both, and a doubled
// quote inside them stands for one: "TY, ""A b""" style text keeps its inner blank. Empty places
// count: "a,,b" gives three items with an empty middle one.
QStringList CommaTextItems(const QString &line)
{
  QStringList items;
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (i < n && isSeparatorBlank(line[i]))
    ++i;
  while (i < n) {
    QString item;
    if (line[i] == u'"') {
      ++i;
      while (i < n) {
        if (line[i] == u'"') {
          if (i + 1 < n && line[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += line[i++];
      }
      // Text that follows a closing quote directly is joined to the item.
      while (i < n && !isSeparatorBlank(line[i]) && line[i] != u',')
        item += line[i++];
    } else {
      while (i < n && !isSeparatorBlank(line[i]) && line[i] != u',')
        item += line[i++];
    }
    items.append(item);
    while (i < n && isSeparatorBlank(line[i]))
      ++i;
    if (i < n && line[i] == u',') {
      ++i;
      while (i < n && isSeparatorBlank(line[i]))
        ++i;
      // A comma at the very end announces one more, empty item, which the outer loop would no
      // longer reach.
      if (i == n)
        items.append(QString());
    }
  }
  return items;
}

// Takes the KEY=number words of the line and ignores the others. KV, VV and HP go to channels 1, 2
// and 3, divided by 1000: "KV=1500" stores 1.5, as the begin value on an ALKUNOLLAT line and
// otherwise as the end value.
void ReadVRTrackZeroReadings(const QString &line, TDaneSondowania &test)
{
  const bool initial = line.contains(u"ALKUNOLLAT");
  for (const QString &word : line.split(u' ', Qt::SkipEmptyParts)) {
    const qsizetype eq = word.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = word.left(eq);
    double v = 0;
    if (!parseNumber(word.mid(eq + 1), v))
      continue;
    const int channel = key == u"KV" ? 1 : key == u"VV" ? 2 : key == u"HP" ? 3 : -1;
    if (channel < 0)
      continue;
    TZeroValues *zero = test.GetZeroValuesForChannel(channel, true);
    (initial ? zero->BeginValue : zero->EndValue) = v / 1000;
  }
}

void ReadVRTrackHeaderLine(const QString &line, TDaneSondowania &test)
{
  const QStringList items = CommaTextItems(line);
  if (items.size() < 2)
    return;
  const QString record = items[0].toUpper();
  if (record == u"TY") {
    test.HEADER_PROJECT_ID()->SetValue(items[1]);
    if (items.size() > 2)
      test.HEADER_PROJECT_NAME()->SetValue(items[2]);
  } else if (record == u"PK") {
    test.HEADER_TEST_NAME()->SetValue(items[1]);
    if (items.size() > 2)
      test.HEADER_EQUIPMENT_OPERATOR()->SetValue(items[2]);
  } else if (record == u"XY") {
    double v = 0;
    THeaderField *fields[] = {test.HEADER_X(), test.HEADER_Y(), test.HEADER_Z()};
    // The fourth and later items are not coordinates. An item that is no number leaves its field
    // as it was.
    for (int k = 0; k < 3 && k + 1 < items.size(); ++k)
      if (parseNumber(items[k + 1], v))
        fields[k]->SetFloatValue(v);
    if (items.size() > 4)
      test.HEADER_DATE_INVESTIGATION()->SetValue(items[4]);
  } else if (record == u"HM") {
    // The whole line is passed on, because the zero readings are split at spaces and not at
    // commas.
    if (line.contains(u"ALKUNOLLAT") || line.contains(u"LOPPUNOLLAT"))
      ReadVRTrackZeroReadings(line, test);
  }
}

bool ReadVRTrackFile(const QString &fileName, TDaneSondowania &test)
{
  Lines lines;
  if (!QFileInfo(fileName).isFile() || !loadLines(fileName, lines))
    return false;
  int al = -1;
  for (int i = 0; i < lines.count(); ++i)
    if (firstWord(lines.text(i)).toUpper() == u"AL") {
      al = i;
      break;
    }
  // Without an AL line the whole file is treated as header, so the header fields are filled even
  // though the read then fails.
  for (int i = 0; i < (al < 0 ? lines.count() : al); ++i)
    ReadVRTrackHeaderLine(lines.text(i), test);
  if (al < 0 || al == lines.count() - 1) {
    showError(QStringLiteral("Cannot find data section in selected file."));
    return false;
  }
  const QStringList alItems = CommaTextItems(lines.text(al));
  if (alItems.size() < 2) {
    showError(QStringLiteral("Cannto determine predrilling value."));
    return false;
  }
  double predrilling = 0;
  if (!parseNumber(alItems[1], predrilling)) {
    showError(QStringLiteral("Invalid predrilling value."));
    return false;
  }
  // The first line after AL must already be a complete row; later lines are judged more leniently
  // in the loop below.
  const QStringList firstItems = CommaTextItems(lines.text(al + 1));
  if (firstItems.size() != 5) {
    showError(QStringLiteral("Invalid file format."));
    return false;
  }
  double firstDepth = 0;
  if (!parseNumber(firstItems[0], firstDepth)) {
    showError(QStringLiteral("Data section contains invalid values."));
    return false;
  }
  // With predrilling 1.5, a first depth of 1.0 is refused and 1.5 is accepted.
  if (firstDepth < predrilling) {
    showError(QStringLiteral("Predrillng is greater than first data value."));
    return false;
  }

  std::vector<std::array<double, 5>> rows;
  for (int i = al + 1; i < lines.count(); ++i) {
    const QStringList items = CommaTextItems(lines.text(i));
    if (items.size() > 5) {
      showError(QStringLiteral("Error in line ") + QString::number(i));
      continue;
    }
    // Two items ending in TM close the data section; other short lines are skipped without a
    // message.
    if (items.size() < 5) {
      if (items.size() == 2 && items[1].toUpper() == u"TM")
        break;
      continue;
    }
    std::array<double, 5> row;
    for (int k = 0; k < 5; ++k) {
      if (!parseNumber(items[k], row[size_t(k)])) {
        row[size_t(k)] = NaN;
        showError(QStringLiteral("Value in line ") + QString::number(i) + QStringLiteral(" and column ") +
                  QString::number(k + 1) + QStringLiteral(" is invalid."));
      }
    }
    rows.push_back(row);
  }
  if (rows.empty())
    return false;
  TKanal *qc = test.NewChannel(1);
  TKanal *fs = test.NewChannel(2);
  TKanal *u2 = test.NewChannel(3);
  const int count = int(rows.size());
  // The row count is set before any value is written to a row.
  test.SetCount(count);
  for (int r = 0; r < count; ++r) {
    const auto &row = rows[size_t(r)];
    test.Glebokosc()->SetValue(r, row[0]);
    // The second column is not stored. A row 1.02, 5, 80, 12.5, 30 gives depth 1.02, channel 1 =
    // 12.5, channel 2 = 0.08 and channel 3 = 0.03.
    fs->SetValue(r, row[2] / 1000);
    qc->SetValue(r, row[3]);
    u2->SetValue(r, row[4] / 1000);
  }
  return true;
}

// COR/BAR ------------------------------------------------------------------------------------------

namespace
{

QStringList firstFourItems(const QString &line)
{
  QStringList items;
  QString rest = line;
  while (items.size() < 4 && !rest.trimmed().isEmpty()) {
    QString item;
    CutFirstItem(rest, u' ', item);
    items.append(item.trimmed());
  }
  return items;
}

bool allNumbers(const QStringList &items)
{
  if (items.size() < 4)
    return false;
  double v = 0;
  for (const QString &item : items)
    if (!parseNumber(item, v))
      return false;
  return true;
}

} // namespace

bool ReadCorBarFile(const QString &fileName, TDaneSondowania &test)
{
  Lines lines;
  if (!QFileInfo(fileName).isFile() || !loadLines(fileName, lines))
    return false;
  int first = -1;
  for (int i = 0; i < lines.count() && first < 0; ++i)
    if (allNumbers(firstFourItems(lines.text(i))))
      first = i;
  // The first numeric row must be the third or fourth line; any other position means a different
  // file.
  if (first != 2 && first != 3)
    return false;
  const bool twoHeaderLines = first == 2;
  const double a = CorBarFactor("A");
  const double b = CorBarFactor("B");
  TKanal *qc = test.NewChannel(1);
  TKanal *fs = test.NewChannel(2);
  TKanal *u2 = test.NewChannel(3);
  int rows = 0;
  for (int i = first; i < lines.count(); ++i) {
    const QStringList items = firstFourItems(lines.text(i));
    double v[4];
    for (int k = 0; k < 4; ++k)
      v[k] = k < items.size() ? numberOrNaN(items[k]) : NaN;
    // Lines without a readable depth take no row, so the rows stay contiguous.
    if (std::isnan(v[0]))
      continue;
    // A reading the line lacks stays missing; the rigs' 9999 is kept as written, unconverted.
    auto convert = [](double value, double divisor) { return value == 9999 ? value : value / divisor; };
    test.SetCount(++rows);
    test.Glebokosc()->SetValue(rows - 1, v[0]);
    // Channel 1 is where the layouts differ: after two header lines it is stored as written, after
    // three it is divided by 1000, so 12500 becomes 12.5. Channels 2 and 3 are divided by 1000 in
    // both.
    qc->SetValue(rows - 1, twoHeaderLines ? v[1] : convert(v[1], a));
    fs->SetValue(rows - 1, convert(v[2], twoHeaderLines ? 1000 : a));
    u2->SetValue(rows - 1, convert(v[3], twoHeaderLines ? a : b * 10));
  }
  // The test name is the first word of the second line in the two-line layout and of the first
  // line in the other.
  if (lines.count() > 2)
    test.HEADER_TEST_NAME()->SetValue(firstWord(lines.text(twoHeaderLines ? 1 : 0)).trimmed());
  return true;
}
