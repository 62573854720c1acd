/*
 * Reads the two text formats into a test. For a single-test file it creates the channels, passes
 * the lines between "$" and "#" to the header parser, then fills one row per depth up to "#$" and
 * takes the flag names that follow. A multi-test file goes through two passes: SplitTeklaTests
 * cuts it into entries with their header words, and ReadTeklaTest turns the lines of one chosen
 * entry into readings. The second pass works only on the list held by the test, so the split has
 * to come first.
 */
#include "TeklaFiles.h"

#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "FieldFileSupport.h"
#include "ReaderSupport.h"
#include "UserInteraction.h"

#include <cmath>
#include <limits>

using namespace fieldfile;

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Ties the key of a reading item to the channel that receives it and to the divisor applied before
// storing. With FS=45 and divisor 1000, channel 2 gets 0.045; QC=3.5 stays 3.5.
struct ReadingKey {
  const char *key;
  int channel;
  double divisor;
};
constexpr ReadingKey readingKeys[] = {{"QC", 1, 1}, {"FS", 2, 1000}, {"U", 3, 1000}, {"TA", 6, 1},
                                      {"O", 9, 1},  {"M", 10, 1},    {"B", 13, 1}};

const ReadingKey *readingKey(const QString &key)
{
  for (const ReadingKey &k : readingKeys)
    if (key == QLatin1String(k.key))
      return &k;
  return nullptr;
}

// Text that is no whole number, or one outside the range of int, gives flag number 0 instead of
// failing the read.
int flagNumber(const QString &value)
{
  long long n = 0;
  if (!parseInt(value, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return 0;
  return int(n);
}

bool isBlank(QChar c)
{
  return c == u' ' || c == u'\t';
}

} // namespace

void ReadTeklaCptHeaderLine(TDaneSondowania &test, const QString &line)
{
  parseKeyValueHeaderLine(test, line, HeaderOptions{HeaderSet::Tekla, false});
}

bool ReadTeklaCptFile(TDaneSondowania &test)
{
  test.Flagi.Clear();
  Lines lines;
  if (!loadLines(test.FileName, lines)) {
    showFileNotExists(test.FileName);
    return false;
  }
  test.NewChannel(1);
  test.NewChannel(2);
  test.NewChannel(3);
  // The optional channels have to exist before the readings are parsed, because a value whose
  // channel is missing is dropped further down. Only the sixth to tenth lines are searched for
  // their keys.
  for (int i = 5; i < 10 && i < lines.count(); ++i) {
    const std::string_view line = lines[i];
    if (contains(line, "M="))
      test.NewChannel(10);
    if (contains(line, "O="))
      test.NewChannel(9);
    if (contains(line, "TA="))
      test.NewChannel(6);
    if (contains(line, "B="))
      test.NewChannel(13);
  }
  // The "$" that opens the header must stand within the first 20 lines; otherwise the file is
  // refused without a message.
  int i = 0;
  while (i < 20 && i < lines.count() && trim(lines[i]) != "$")
    ++i;
  if (i >= 20 || i >= lines.count())
    return false;
  for (++i; i < lines.count(); ++i) {
    const QString line = lines.text(i).trimmed().toUpper();
    if (line == u"#")
      break;
    if (!line.isEmpty())
      ReadTeklaCptHeaderLine(test, line);
  }

  int rows = 0;
  FlagIndex flags(test);
  for (++i; i < lines.count(); ++i) {
    if (lines[i] == "#$")
      break;
    QString rest = lines.text(i).trimmed().toUpper();
    if (rest.isEmpty())
      continue;
    // Only a line with a comma can start a row: its first item is split off and, when its key is
    // D, adds a row with that depth. For "D=1.02,QC=3.5,FS=45" the row gets depth 1.02 and the
    // remaining two items are handled by the loop below.
    if (rest.contains(u',')) {
      const qsizetype comma = rest.indexOf(u',');
      const QString first = rest.left(comma);
      rest = rest.mid(comma + 1);
      const qsizetype eq = first.indexOf(u'=');
      if (eq >= 0 && first.left(eq).trimmed() == u"D") {
        double depth = NaN;
        if (!parseNumber(first.mid(eq + 1), depth))
          return failWithDataError(test);
        test.SetCount(++rows);
        test.Glebokosc()->SetValue(rows - 1, depth);
      }
    }
    for (const QString &item : rest.split(u',')) {
      const qsizetype eq = item.indexOf(u'=');
      const QString key = (eq < 0 ? item : item.left(eq)).trimmed();
      const QString value = eq < 0 ? QString() : item.mid(eq + 1);
      // Items that come before the first depth have no row to belong to and are skipped.
      if (rows == 0)
        continue;
      // A flag is placed at the depth of the latest row, so a line holding nothing but "F=3" marks
      // the row read before it.
      if (key == u"F") {
        flags.add(test.Glebokosc()->Get(rows - 1), flagNumber(value));
        continue;
      }
      const ReadingKey *k = readingKey(key);
      TKanal *channel = k ? test.GetChannel(k->channel) : nullptr;
      if (!channel)
        continue;
      double v = NaN; // an empty value is a reading the rig did not take
      if (!value.trimmed().isEmpty()) {
        if (!parseNumber(value, v))
          return failWithDataError(test);
        v /= k->divisor;
      }
      channel->SetValue(rows - 1, v);
    }
  }

  FlagNameChanges names;
  // The index still points at the "#$" line, hence the increment before each read. The flag number
  // follows the position of the line, not its text: a line without a colon names nothing but still
  // uses up its number.
  for (int n = 1; n <= 16 && ++i < lines.count(); ++n) {
    const QString line = lines.text(i);
    const qsizetype colon = line.indexOf(u':');
    if (colon >= 0)
      names.set(n, line.mid(colon + 1));
  }
  names.apply();
  describeFlags(test);
  return true;
}

// Multi-test file ----------------------------------------------------------------------------------

void CutFirstWord(QString &text, QString &word)
{
  // Leading blanks are not skipped first: text that starts with a blank gives an empty word and
  // loses those blanks. "12.5  8.1 3" gives the word "12.5" and leaves "8.1 3"; once the text is
  // used up, further calls give empty words.
  qsizetype end = 0;
  while (end < text.size() && !isBlank(text[end]))
    ++end;
  word = text.left(end);
  while (end < text.size() && isBlank(text[end]))
    ++end;
  text = text.mid(end);
}

namespace
{

// Collects the header words of one entry from its stored lines. A record is recognised by its
// letters anywhere in the line, with XY tested before TY and TY before AL.
void readTestHeader(TTeklaTxtTest &t)
{
  for (const QString &line : t.DataLines) {
    auto wordsAfter = [&](const QString &record) {
      // Skips the record letters and the one separator after them, so that the first word cut is
      // the first value.
      QString rest = line.mid(line.indexOf(record) + record.size() + 1);
      return rest;
    };
    if (line.contains(u"XY")) {
      QString rest = wordsAfter(QStringLiteral("XY"));
      CutFirstWord(rest, t.X);
      CutFirstWord(rest, t.Y);
      CutFirstWord(rest, t.Z);
      CutFirstWord(rest, t.Data);
      CutFirstWord(rest, t.Code);
    } else if (line.contains(u"TY")) {
      QString rest = wordsAfter(QStringLiteral("TY"));
      CutFirstWord(rest, t.WorkNumber);
    } else if (line.contains(u"AL")) {
      QString rest = wordsAfter(QStringLiteral("AL"));
      CutFirstWord(rest, t.Predrilling);
      // The AL record ends the header. Stopping here keeps the reading lines after it from being
      // searched for record letters.
      break;
    }
  }
}

// The search is case-sensitive and relies on the caller having upper-cased the line.
bool closesTest(const QString &line)
{
  return line.contains(u"-1") && line.contains(u"MS");
}

} // namespace

void SplitTeklaTests(TDaneSondowania &test)
{
  // Cleared before loading, so a file that cannot be read leaves an empty list, which
  // ReadTeklaFile reports as having no tests.
  test.TeklaTests.Clear();
  Lines lines;
  if (!loadLines(test.FileName, lines))
    return;
  QStringList current;
  for (int i = 0; i < lines.count(); ++i) {
    const QString line = lines.text(i).trimmed().toUpper();
    // The closing line itself is not stored. An entry is added only when its closing line is met,
    // so lines after the last one belong to no test.
    if (closesTest(line)) {
      auto t = std::make_unique<TTeklaTxtTest>();
      t->DataLines = current;
      readTestHeader(*t);
      test.TeklaTests.Add(std::move(t));
      current.clear();
    } else if (!line.isEmpty()) {
      current.append(line);
    }
  }
}

std::function<int(TDaneSondowania &)> &SelectTeklaTestDialog()
{
  static std::function<int(TDaneSondowania &)> dialog;
  return dialog;
}

int ShowSelectTeklaTest(TDaneSondowania &test)
{
  // The form is used only on the application thread; on another thread, or when no form is set,
  // the choice goes through the general user interface object.
  if (SelectTeklaTestDialog() && readers::OnApplicationThread())
    return SelectTeklaTestDialog()(test);
  QStringList rows;
  for (int i = 0; i < test.TeklaTests.Count(); ++i) {
    const TTeklaTxtTest *t = test.TeklaTests.Get(i);
    rows.append(QStringList{t->WorkNumber, t->Code, t->Data, t->Predrilling}.join(u';'));
  }
  return ui::current().chooseItem(QStringLiteral("Select test to open"), rows, 0);
}

bool ReadTeklaFile(TDaneSondowania &test, bool interactive)
{
  SplitTeklaTests(test);
  const int count = test.TeklaTests.Count();
  if (count == 0) {
    showMessage(QStringLiteral("No tests in file"));
    return false;
  }
  int index = TDaneSondowaniaInOut::takePendingTestIndex();
  if (index == -1) {
    if (count == 1 || !interactive)
      index = 0;
    else
      index = ShowSelectTeklaTest(test);
  }
  if (index < 0)
    return false;
  return ReadTeklaTest(test, index);
}

// Fills the channels from the lines after the AL record of one entry, then the header fields from
// the words the split stored. An index without an entry gives false before the test is changed.
bool ReadTeklaTest(TDaneSondowania &test, int index)
{
  const TTeklaTxtTest *t = test.TeklaTests.Get(index);
  if (!t)
    return false;
  test.TeklaTests.CurrentTest = index;
  TKanal *column2 = test.NewChannel(TeklaColumn2Channel);
  TKanal *fs = test.NewChannel(2);
  TKanal *qc = test.NewChannel(1);
  TKanal *u2 = test.NewChannel(3);
  qsizetype first = 0;
  while (first < t->DataLines.size() && !t->DataLines[first].contains(u"AL"))
    ++first;
  int rows = 0;
  for (qsizetype i = first + 1; i < t->DataLines.size(); ++i) {
    const QString &line = t->DataLines[i];
    if (line.contains(u"HM"))
      continue;
    QString rest = line;
    double values[5];
    for (int k = 0; k < 5; ++k) {
      QString word;
      CutFirstWord(rest, word);
      values[k] = numberOrNaN(word);
      // Only the depth is mandatory. An unreadable one abandons the whole test and empties the
      // rows filled so far, while an unreadable value in the other four columns is stored as NaN.
      if (k == 0 && std::isnan(values[0])) {
        showError(QStringLiteral("Error reading file"));
        test.SetCount(0);
        for (TKanal *channel : {test.Glebokosc(), column2, fs, qc, u2})
          channel->Clear();
        return false;
      }
    }
    test.SetCount(++rows);
    // In the third and fifth columns 9999 marks a missing reading and becomes NaN; other values
    // are divided by 1000, so 45 is stored as 0.045. The comparison has to come before the
    // division.
    auto sentinel = [](double v) { return v == 9999 ? NaN : v / 1000; };
    test.Glebokosc()->SetValue(rows - 1, values[0]);
    column2->SetValue(rows - 1, values[1]);
    fs->SetValue(rows - 1, sentinel(values[2]));
    qc->SetValue(rows - 1, values[3]);
    u2->SetValue(rows - 1, sentinel(values[4]));
  }
  test.HEADER_TEST_NAME()->SetValue(t->WorkNumber);
  // Each numeric header field is set only when its word parses, so an empty or unreadable word
  // leaves the field as it was.
  double number = 0;
  if (parseNumber(t->X, number))
    test.HEADER_X()->SetFloatValue(number);
  if (parseNumber(t->Y, number))
    test.HEADER_Y()->SetFloatValue(number);
  if (parseNumber(t->Z, number))
    test.HEADER_Z()->SetFloatValue(number);
  test.HEADER_DATE_INVESTIGATION()->SetValue(t->Data);
  if (parseNumber(t->Predrilling.trimmed(), number))
    test.HEADER_PREEXCAVATED_DEPTH()->SetNativeValue(number);
  return true;
}
