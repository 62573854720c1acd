/*
 * Reads a dilatometer test from one of two text layouts, chosen by file extension. ReadDMTFile
 * loads the lines, clears the test and hands both to readUni or PlainReader. Each stores header
 * values by field number and then appends one row per reading, scaling the file's numbers by fixed
 * divisors. The plain layout gives readings from which Recalculate derives the rest, while the UNI
 * layout brings its column values along. Values stored before an error stay in the test, so its
 * content counts only when the result is true.
 */
#include "DMTFile.h"

#include "CPT_CFG.h"
#include "DMTTest.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "NumberText.h"
#include "TextFileLines.h"

#include <QFileInfo>

#include <cmath>
#include <memory>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comma-separated items; double quotes around an item are removed and protect its commas.
QStringList splitItems(const QString &line)
{
  // A line always yields at least one item, and a trailing comma yields an empty last one, which
  // the count checks of the callers then see. The line "a,b",c with its quotes gives two items:
  // a,b and c.
  QStringList items;
  QString current;
  bool quoted = false;
  for (QChar c : line) {
    if (c == u'"')
      quoted = !quoted;
    else if (c == u',' && !quoted) {
      items.append(current.trimmed());
      current.clear();
    } else
      current.append(c);
  }
  items.append(current.trimmed());
  return items;
}

// A field number the header does not know is passed over silently.
void setNumber(TDMTTest &t, int id, double value)
{
  if (THeaderField *f = t.DMTHeader()->GetField(id))
    f->SetNativeValue(value);
}

void setText(TDMTTest &t, int id, const QString &value)
{
  if (THeaderField *f = t.DMTHeader()->GetField(id))
    f->SetValue(value);
}

// Holds references to the test and the lines, so both must outlive the reader.
class PlainReader
{
public:
  PlainReader(TDMTTest &test, const QStringList &lines, QString *message)
      : m_test(test), m_lines(lines), m_message(message)
  {
  }

  bool read()
  {
    // Five lines are the fixed header: numbers, a second number line, and three lines of texts.
    // Readings start at index 5 and may be absent.
    if (m_lines.size() < 5)
      return false;
    std::vector<double> first;
    if (!numbers(0, 11, first))
      return false;
    static const double divisor[11] = {1, 1, 1, 10, 10, 1, 10, 1, 1, 1, 1};
    // Value i goes to field 10001 + i. The fourth, fifth and seventh are divided by 10, so 12 in
    // fourth place is stored as 1.2 in field 10004.
    for (int i = 0; i < 11; ++i)
      setNumber(m_test, 10001 + i, first[size_t(i)] / divisor[i]);
    // A negative third number marks a file whose rows also hold a C reading.
    const bool withC = first[2] < 0;
    const double step = first[10];
    if (step < 0)
      return fail(QStringLiteral("Incorrect \"Z step\" value"));
    // A and B are always there; C and a depth come on top when present. With C and a zero step a
    // row needs four values: A, B, C, depth.
    const int columns = 2 + (withC ? 1 : 0) + (step == 0 ? 1 : 0);
    // The second line is looked at only for files with C readings; otherwise its content does not
    // matter.
    if (withC) {
      std::vector<double> zero;
      if (!numbers(1, 3, zero))
        return false;
      for (int i = 0; i < 3; ++i)
        setNumber(m_test, 10012 + i, zero[size_t(i)] / 10);
    }
    if (!texts(2, {10015, 10016}) || !texts(3, {10017, 10018, 10019}) || !texts(4, {10020, 10021}))
      return false;

    int ordinal = 0;
    for (int i = 5; i < m_lines.size(); ++i) {
      if (m_lines[i].trimmed().isEmpty())
        continue;
      std::vector<double> v;
      if (!numbers(i, columns, v))
        return false;
      // Counts readings and not lines, so a blank line between rows does not shift the computed
      // depths.
      ++ordinal;
      const double A = v[0], B = v[1];
      const double C = withC ? v[2] : 0.0;
      // A zero step means each row states its depth, divided by 100 here: 120 becomes 1.2.
      // Otherwise the depth is computed, and the first reading lies one step below the start:
      // start 1.0 and step 0.2 give 1.2, 1.4, 1.6.
      const double depth = step == 0 ? v[size_t(columns - 1)] / 100 : first[0] + ordinal * step;
      m_test.Append(A / 1000, B / 1000, C / 1000, depth);
    }
    // Runs once, after the last row has been added.
    m_test.Recalculate();
    return true;
  }

private:
  bool fail(const QString &text)
  {
    if (m_message)
      *m_message = text;
    return false;
  }

  // Demands exactly count items, all of them numbers. The message counts lines and values from 1,
  // as a user sees them in an editor.
  bool numbers(int line, int count, std::vector<double> &out)
  {
    const QStringList items = splitItems(m_lines[line]);
    if (items.size() != count)
      return fail(QStringLiteral("Line %1 contains incorrect number of values").arg(line + 1));
    out.clear();
    for (int k = 0; k < count; ++k) {
      double v = 0;
      if (!textfiles::toNumber(items[k], v))
        return fail(QStringLiteral("Error in line %1 on value %2").arg(line + 1).arg(k + 1));
      out.push_back(v);
    }
    return true;
  }

  bool texts(int line, std::initializer_list<int> fields)
  {
    const QStringList items = splitItems(m_lines[line]);
    if (items.size() != qsizetype(fields.size()))
      return fail(QStringLiteral("Line %1 contains incorrect number of values").arg(line + 1));
    int k = 0;
    for (int id : fields)
      setText(m_test, id, items[k++]);
    return true;
  }

  TDMTTest &m_test;
  const QStringList &m_lines;
  QString *m_message;
};

// The header has no fixed order of kinds: each line is sorted by its look into quoted text,
// comma-separated numbers or a lone integer. That integer is the number of data rows and ends the
// header.
bool readUni(TDMTTest &test, const QStringList &lines)
{
  if (lines.size() < 10 || lines[0].trimmed().toUpper() != u"DMTUNI92")
    return false;
  int dataRows = -1;
  int i = 1;
  for (; i < lines.size(); ++i) {
    const QString &line = lines[i];
    if (line.contains(u'"')) {
      QString text = line;
      text.remove(u'"');
      static const int fields[] = {0, 0, 0, 0, 10015, 10016, 10017, 10018, 10020, 10021};
      if (i >= 4 && i <= 9)
        setText(test, fields[i], text.trimmed());
    } else if (line.contains(u',')) {
      const QStringList items = splitItems(line);
      static const int fields[] = {10001, 10002, 10008, 10009};
      for (int k = 0; k < items.size(); ++k) {
        double v = 0;
        if (!textfiles::toNumber(items[k], v))
          return false;
        // Further values must still be numbers, but only the first four have a field.
        if (k < 4)
          setNumber(test, fields[k], v);
      }
    } else {
      bool ok = false;
      const int n = line.trimmed().toInt(&ok);
      if (ok) {
        dataRows = n;
        // The break skips the loop's own increment, so the step to the first data line is made
        // here.
        ++i;
        break;
      }
    }
  }
  if (dataRows < 0)
    return false;
  // Columns after the depth, by position: parameter and divisor.
  static const struct {
    // Entry k - 1 belongs to item k, as item 0 is the depth. An item 1 of 250 is stored as 0.25
    // under parameter 4.
    int id;
    double divisor;
  } columns[] = {{4, 1000}, {5, 1000}, {21, 1}, {8, 1000}, {7, 1000},  {9, 1}, {10, 1},
                 {11, 1},   {13, 1},   {14, 1}, {20, 1},   {15, 1000}, {22, 1}};
  for (; i < lines.size(); ++i) {
    const QStringList items = splitItems(lines[i]);
    double depth = 0;
    // Lines with fewer than four items or without a numeric depth are not data and are passed
    // over.
    if (items.size() <= 3 || !textfiles::toNumber(items[0], depth))
      continue;
    const int row = test.AppendCorrected(kNaN, kNaN, depth);
    for (int k = 1; k < items.size() && k <= 13; ++k) {
      double v = 0;
      // An item that is no number leaves its cell as it was, and a parameter the test has no
      // channel for is skipped.
      if (textfiles::toNumber(items[k], v))
        if (TKanal *c = test.GetByParameterID(columns[k - 1].id))
          c->SetValue(row, v / columns[k - 1].divisor);
    }
  }
  // The row count of the header serves as a check: a file cut short or with an unreadable row does
  // not match it.
  return test.Count() == dataRows;
}

} // namespace

bool ReadDMTFile(TDMTTest *aDMTTest, const QString &aFileName, QString *message)
{
  std::unique_ptr<TDMTTest> own;
  if (!aDMTTest) {
    own = std::make_unique<TDMTTest>(GlobalCFG ? GlobalCFG->DMTDefinitions : nullptr);
    aDMTTest = own.get();
  }
  QStringList lines;
  // Done before the test is changed, so a missing or unreadable file leaves the earlier data in
  // place.
  if (!QFileInfo(aFileName).isFile() || !textfiles::readLines(aFileName, lines))
    return false;

  const bool uni = QFileInfo(aFileName).suffix().compare(u"UNI", Qt::CaseInsensitive) == 0;
  aDMTTest->DMTestType = uni ? dmtUni : dmtDat;
  aDMTTest->ClearData();
  if (uni)
    return readUni(*aDMTTest, lines);
  return PlainReader(*aDMTTest, lines, message).read();
}
