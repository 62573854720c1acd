/*
 * Three independent readers, each filling the test named by its FileName and adding rows as data
 * lines come in. The Grontmij reader joins up to three files and counts the depth itself from a
 * step, whereas the SPG and ISMES readers take it from the first column. The ISMES reader starts
 * from the header file, finds the data and dissipation files by name, and finally points FileName
 * at the data file. Companion files that only add header values or dissipations may be missing;
 * the data file and "cone.dta" may not.
 */
#include "GrontmijSpgIsmesFiles.h"

#include "DaneSondowania.h"
#include "DissipationFiles.h"
#include "FieldFileSupport.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "TextFieldHelpers.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace fieldfile;

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QByteArray readAll(const QString &path)
{
  return regularfile::read(path, regularfile::kTextFileLimit).bytes;
}

// Characters from..to (counted from 1, both included) of a fixed-width record.
QString positions(const QString &record, int from, int to)
{
  // The record is indexed from 0, so positions 58 to 61 become mid(57, 4).
  return record.mid(from - 1, to - from + 1);
}

// Text that is not a number leaves the field as it was.
void setFloatWhenNumber(THeaderField *field, const QString &text)
{
  double v = 0;
  if (parseNumber(text.trimmed(), v))
    field->SetFloatValue(v);
}

// The record of "cone.dta" that names the test: header fields and the depth step.
double readConeRecord(TDaneSondowania &test, const QString &conePath)
{
  // This step stays in force when no record names the test or its step digit is unreadable.
  double step = 0.01;
  const QByteArray bytes = readAll(conePath);
  const QString testName = baseName(test.FileName);
  // Records follow each other every 100 bytes without regard to line ends; an incomplete one at
  // the end of the file is not read.
  for (qsizetype at = 0; at + 100 <= bytes.size(); at += 100) {
    // Windows-1252 has one byte per character, so byte positions in the record are also character
    // positions.
    const QString record = text8::fromWindows1252(bytes.mid(at, 100));
    QString name = positions(record, 1, 12).trimmed();
    // One ">" may stand in the name and is taken out before the comparison, which must then match
    // the file's base name exactly, letter case included.
    const qsizetype gt = name.indexOf(u'>');
    if (gt >= 0)
      name.remove(gt, 1);
    if (name.trimmed() != testName)
      continue;
    test.HEADER_TEST_NAME()->SetValue(positions(record, 12, 32).trimmed());
    setFloatWhenNumber(test.HEADER_X(), positions(record, 34, 42));
    setFloatWhenNumber(test.HEADER_Y(), positions(record, 43, 51));
    setFloatWhenNumber(test.HEADER_Z(), positions(record, 52, 57));
    double predrill = 0;
    // The record holds hundredths: "150" is stored as 1.5. Unreadable text sets 0, not the
    // previous value.
    if (parseNumber(positions(record, 58, 61).trimmed(), predrill))
      test.HEADER_PREEXCAVATED_DEPTH()->SetNativeValue(predrill / 100);
    else
      test.HEADER_PREEXCAVATED_DEPTH()->SetFloatValue(0);
    long long digit = 0;
    // A single digit in hundredths: 2 gives a step of 0.02 between data lines.
    if (parseInt(positions(record, 67, 67), digit))
      step = double(digit) / 100;
    break;
  }
  return step;
}

void readProjectRecord(TDaneSondowania &test, const QString &path)
{
  const QByteArray bytes = readAll(path);
  if (bytes.size() < 320) // the file holds a record before the one of the project
    return;
  // Takes the second 160-byte record, which the size check above guarantees to be complete.
  const QString record = text8::fromWindows1252(bytes.mid(160, 160));
  test.HEADER_PROJECT_NAME()->SetValue(positions(record, 1, 30).trimmed() + u',' +
                                       positions(record, 31, 80).trimmed());
  test.HEADER_PROJECT_ID()->SetValue(positions(record, 100, 149).trimmed());
  test.HEADER_DATE_INVESTIGATION()->SetValue(positions(record, 151, 160).trimmed());
}

struct GrontmijCode {
  char code;
  int channel;
  double divisor;
};
// The divisor scales the file's value for the channel: 1250 under C is stored as 12.5 in channel
// 1, and 35 under F as 0.035 in channel 2.
constexpr GrontmijCode grontmijCodes[] = {{'C', 1, 100}, {'F', 2, 1000}, {'I', 6, 100}, {'P', 3, 1000}};

// Expects an upper-case letter; null means an unknown code. The pointer refers to the constant
// table, so it stays valid and nobody frees it.
const GrontmijCode *grontmijCode(QChar c)
{
  for (const GrontmijCode &g : grontmijCodes)
    if (c == QLatin1Char(g.code))
      return &g;
  return nullptr;
}

} // namespace

bool ReadGrontmijFile(TDaneSondowania &test)
{
  Lines lines;
  if (!QFileInfo(test.FileName).isFile() || !loadLines(test.FileName, lines)) {
    showFileNotExists(test.FileName);
    return false;
  }
  const QString folder = folderOf(test.FileName);
  const QString cone = findInFolder(folder, QStringLiteral("cone.dta"));
  // Without "cone.dta" the read ends here with false and no message, before channels are created.
  if (cone.isEmpty())
    return false;
  const double step = readConeRecord(test, cone);
  std::vector<const GrontmijCode *> columns;
  // The column letters start at character 114 of the first line. An unknown letter is kept as
  // null, so with "CXF" the third value of a line still goes to F.
  if (lines.count() > 0)
    for (QChar c : lines.text(0).mid(113).toUpper()) {
      columns.push_back(grontmijCode(c));
      if (columns.back())
        test.NewChannel(columns.back()->channel);
    }
  int rows = 0;
  double depth = 0;
  for (int i = 1; i < lines.count(); ++i) {
    const QString line = lines.text(i).trimmed();
    if (line.isEmpty())
      continue;
    test.SetCount(++rows);
    // The depth is summed, not read: with a step of 0.02 the rows lie at 0.02, 0.04, 0.06. Blank
    // lines were skipped above, so they do not advance it.
    depth += step;
    test.Glebokosc()->SetValue(rows - 1, depth);
    const QStringList tokens = cutItems(line, u',');
    // Values beyond the known columns are ignored, and a short line leaves its remaining channels
    // unset.
    for (qsizetype k = 0; k < tokens.size() && k < qsizetype(columns.size()); ++k) {
      const GrontmijCode *code = columns[size_t(k)];
      if (!code)
        continue;
      const double v = numberOrNaN(tokens[k]); // an unreadable reading stays missing
      test.GetChannel(code->channel)->SetValue(rows - 1, v / code->divisor);
    }
  }
  const QString project = findInFolder(folder, QStringLiteral("project.inf"));
  if (!project.isEmpty())
    readProjectRecord(test, project);
  return true;
}

// SPG ----------------------------------------------------------------------------------------------

namespace
{

// Tells whether a row holds a nonzero value in a channel from 1 up; channel 0 does not count, so a
// row with nothing but a depth is treated as empty.
bool rowHasValue(const TDaneSondowania &test, int row)
{
  for (const TKanal *channel : test.Channels)
    if (channel->ParameterID >= 1 && channel->ParameterID <= MaxChannelNumber && channel->Get(row) != 0)
      return true;
  return false;
}

} // namespace

bool ReadSPGFile(TDaneSondowania &test)
{
  Lines lines;
  if (!loadLines(test.FileName, lines)) {
    showError(QStringLiteral("Can't load file ") + test.FileName);
    return false;
  }
  // The loop ends at the first line containing "DEPTH" in upper or lower case; the data start on
  // the line after it.
  int depthLine = -1;
  for (int i = 0; i < lines.count() && depthLine < 0; ++i)
    if (contains(upper(trim(lines[i])), "DEPTH"))
      depthLine = i;
  if (depthLine < 0) {
    showError(QStringLiteral("Not valid file."));
    return false;
  }
  // Columns after the depth, from left to right: the fifth column of the file goes to channel 68.
  constexpr int channelsOfColumns[] = {1, 2, 3, 68};
  for (int c : channelsOfColumns)
    test.NewChannel(c);
  int rows = 0;
  for (int i = depthLine + 1; i < lines.count(); ++i) {
    int column = 0;
    for (std::string_view token : split(trim(lines[i]), '\t')) {
      token = trim(token);
      // Empty tokens do not advance the column, so several tabs in a row act as one separator.
      if (token.empty())
        continue;
      double v = 0;
      // One unreadable token rejects the whole file, and the rows read so far are removed.
      if (!parseNumber(token, v, ',')) {
        showError(QStringLiteral("Error in line ") + QString::number(i));
        test.SetCount(0);
        return false;
      }
      // The first token opens the row; tokens after the fifth are checked as numbers but not
      // stored.
      if (column == 0) {
        test.SetCount(++rows);
        test.Glebokosc()->SetValue(rows - 1, v);
      } else if (column <= 4) {
        test.GetChannel(channelsOfColumns[column - 1])->SetValue(rows - 1, v);
      }
      ++column;
    }
  }
  // Parts missing from the first line come back as empty texts, so a short line needs no length
  // check.
  const QStringList header = lines.count() ? lines.text(0).trimmed().split(u'\t') : QStringList();
  test.HEADER_TEST_LOCATION()->SetValue(header.value(0));
  test.HEADER_PROJECT_CLIENT()->SetValue(header.value(1));
  test.HEADER_DATE_INVESTIGATION()->SetValue(header.value(2));
  test.Comments = header.value(3);

  int firstWithValue = -1;
  int lastWithValue = -1;
  for (int r = 0; r < rows; ++r)
    if (rowHasValue(test, r)) {
      if (firstWithValue < 0)
        firstWithValue = r;
      lastWithValue = r;
    }
  // The predrilled depth is the depth of the last row before the first reading. With depths 0.5,
  // 1.0, 1.5, 2.0 and the first reading at 2.0, it is 1.5. The field stays unchanged when readings
  // start in the first or second row.
  if (firstWithValue > 1)
    test.HEADER_PREEXCAVATED_DEPTH()->SetNativeValue(test.Glebokosc()->Get(firstWithValue - 1));
  // Cuts the rows after the last reading; when no row has one, all are kept.
  if (lastWithValue >= 0)
    test.SetCount(lastWithValue + 1);
  return true;
}

// ISMES --------------------------------------------------------------------------------------------

namespace
{

// times and values always have the same length, because a time is added together with a
// placeholder value.
struct IsmesDissipation {
  double depth = 0;
  std::vector<double> times;
  std::vector<double> values;
};

// isDigit also accepts digits of other scripts, so the second test limits the run to ASCII 0 to 9.
QString leadingDigits(const QString &text)
{
  qsizetype n = 0;
  while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128)
    ++n;
  return text.left(n);
}

QStringList blankTokens(const QString &line)
{
  return line.split(u' ', Qt::SkipEmptyParts);
}

void readIsmesHeader(TDaneSondowania &test, const Lines &lines)
{
  if (lines.count() == 0)
    return;
  QString first = lines.text(0).trimmed();
  // The number opening the first line is taken off together with one separator after it. Thus
  // 150,"A","B" yields entry 0 = 150, entry 1 = A, entry 2 = B, and the fixed indexes below hold.
  const QString p0 = leadingDigits(first);
  first = first.mid(p0.size());
  if (first.startsWith(u',') || first.startsWith(u' '))
    first.remove(0, 1);
  QStringList p{p0};
  // Items of successive lines form one list, so line breaks do not matter; reading stops at eleven
  // entries, the last index used being 10.
  for (int i = 0; i < lines.count() && p.size() <= 10; ++i) {
    const QString text = i == 0 ? first : lines.text(i);
    for (QString item : cutItems(text, u',')) {
      if (p.size() > 10)
        break;
      p.append(item.remove(u'"').trimmed());
    }
  }
  double v = 0;
  if (parseNumber(p0, v))
    test.HEADER_PREEXCAVATED_DEPTH()->SetNativeValue(v / 100);
  else
    test.HEADER_PREEXCAVATED_DEPTH()->SetFloatValue(0);
  setFloatWhenNumber(test.HEADER_Z(), p.value(8));
  setFloatWhenNumber(test.HEADER_X(), p.value(9));
  setFloatWhenNumber(test.HEADER_Y(), p.value(10));
  test.HEADER_PROJECT_CLIENT()->SetValue(p.value(3));
  test.HEADER_DATE_INVESTIGATION()->SetValue(p.value(7));
  test.HEADER_TEST_LOCATION()->SetValue(p.value(6));
  test.HEADER_CONE_NAME()->SetValue(p.value(2));
}

// The depth comes from the digits opening the first line, in hundredths; the second line is not
// used and readings start on the third.
bool readIsmesDissipation(const QString &path, IsmesDissipation &d)
{
  Lines lines;
  if (!loadLines(path, lines) || lines.count() < 3)
    return false;
  const QString digits = leadingDigits(lines.text(0).trimmed());
  double depth = 0;
  if (!parseNumber(digits, depth))
    return false;
  d.depth = depth / 100;
  for (int i = 2; i < lines.count(); ++i) {
    const QStringList tokens = blankTokens(lines.text(i).trimmed());
    for (qsizetype k = 0; k < tokens.size(); ++k) {
      double v = 0;
      if (!parseNumber(tokens[k], v))
        break;
      // The first token is the time and the fourth the value: "10 1 2 35.5" gives 35.5 at time 10.
      // A line that ends or turns unreadable before the fourth keeps the value 0.
      if (k == 0) {
        d.times.push_back(v);
        d.values.push_back(0);
      } else if (k == 3) {
        d.values.back() = v;
      }
    }
  }
  return true;
}

} // namespace

bool ReadISMESFile(TDaneSondowania &test)
{
  const QString name = baseName(test.FileName);
  if (name.size() <= 2)
    return false;
  // Drops the last two characters of the header file's name, so "TESTIN" leads to "TEST.ELA". The
  // length check above keeps the stem from being empty.
  const QString stem = name.chopped(2);
  const QString folder = folderOf(test.FileName);
  const QString dataPath = findInFolder(folder, stem + QStringLiteral(".ELA"));
  Lines data;
  if (dataPath.isEmpty() || !loadLines(dataPath, data))
    return false;
  Lines header;
  // An unreadable header costs only the header fields; the readings still load.
  if (loadLines(test.FileName, header))
    readIsmesHeader(test, header);

  constexpr int channelsOfColumns[] = {1, 2, 3, 7, 8};
  int rows = 0;
  for (int i = 0; i < data.count(); ++i) {
    const QStringList tokens = blankTokens(data.text(i).trimmed());
    for (qsizetype k = 0; k < tokens.size() && k < 6; ++k) {
      double v = 0;
      // Text in first place means the line adds no row; further on, it ends the line but keeps
      // what was stored.
      if (!parseNumber(tokens[k], v))
        break;
      if (k == 0) {
        test.SetCount(++rows);
        test.Glebokosc()->SetValue(rows - 1, v / 100);
      } else {
        test.NewChannel(channelsOfColumns[k - 1])->SetValue(rows - 1, v);
      }
    }
  }

  std::vector<IsmesDissipation> dissipations;
  const QString dataStem = baseName(dataPath);
  for (const QString &path : filesInFolder(folder, [&](const QString &file) {
         // The length test keeps the extension from overlapping the stem, so the name must hold
         // both in full.
         return file.size() >= dataStem.size() + 4 && file.startsWith(dataStem, Qt::CaseInsensitive) &&
                file.endsWith(QStringLiteral(".eld"), Qt::CaseInsensitive);
       })) {
    IsmesDissipation d;
    if (readIsmesDissipation(path, d))
      dissipations.push_back(std::move(d));
  }
  ResetDissipations(test);
  for (const IsmesDissipation &d : dissipations) {
    TDissRec *record = test.NewDissipation();
    record->UseForCalculations = true;
    record->Printed = true;
    record->Gleb = d.depth;
    const int n = int(d.times.size());
    // Readings start at row 0 here, so the argument is the last row index: five readings pass 4.
    record->setLpom(n - 1);
    for (int k = 0; k < n; ++k) {
      record->Kanal.SetValue(k, d.values[size_t(k)]);
      record->Czas.SetValue(k, d.times[size_t(k)]);
    }
    record->Wynik = d.values.empty() ? NaN : d.values.back();
  }
  // Comes last because the header is loaded through the old name.
  test.FileName = dataPath;
  return true;
}
