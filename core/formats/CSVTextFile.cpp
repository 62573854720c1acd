/*
 * Turns the lines of a delimited text file into readings of a test, following a layout that gives
 * each column a channel and a unit. The ReadCSVFile overloads choose the layout or hand over to
 * the edit form, drop empty lines and pass views of the rest to ReadCSVLines. That function
 * resolves the columns to channels, empties the test, collects the rows in its own vectors and
 * writes them together at the end. A cell that can't be read stops the import, yet the rows
 * gathered until then still reach the test.
 */
#include "CSVTextFile.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ReaderSupport.h"
#include "TextFieldHelpers.h"
#include "UnitsOfMeasure.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace
{

// One cell as a number with the layout's decimal separator; "NaN" reads as missing.
bool cellNumber(std::string_view cell, char decimal, double &value)
{
  cell = readers::trimBlanks(cell);
  if (cell.empty() || cell.size() > 64)
    return false;
  char buffer[64];
  size_t n = 0;
  // With a decimal comma a point is refused instead of being taken for a thousands separator:
  // "1,5" becomes 1.5, but "1.234" fails.
  for (char c : cell) {
    if (c == decimal)
      c = '.';
    else if (c == '.' && decimal != '.')
      return false;
    buffer[n++] = c;
  }
  const char *begin = buffer;
  if (*begin == '+')
    ++begin;
  const auto res = std::from_chars(begin, buffer + n, value);
  return res.ec == std::errc() && res.ptr == buffer + n;
}

struct ColumnTarget {
  int channel = -1;
  double factor = 1;
  TKanal *values = nullptr;
};

} // namespace

// Trimming both ends before each cut lets a blank serve as the separator: in "1   2" the second
// call first drops the remaining blanks and returns "2". Once the last cell is out, further calls
// return empty views.
std::string_view TCSVCellCutter::Next()
{
  if (Done)
    return {};
  while (!Rest.empty() && Rest.front() == ' ')
    Rest.remove_prefix(1);
  while (!Rest.empty() && Rest.back() == ' ')
    Rest.remove_suffix(1);
  const size_t pos = Rest.find(Separator);
  const std::string_view item = Rest.substr(0, pos);
  if (pos == std::string_view::npos) {
    Rest = {};
    Done = true;
  } else {
    Rest.remove_prefix(pos + 1);
  }
  return item;
}

QStringList SplitCSVLine(const QString &aLine, QChar aSeparator)
{
  QStringList cells;
  QString rest = aLine, item;
  while (!rest.isEmpty()) {
    CutFirstItem(rest, aSeparator, item);
    cells.append(item.trimmed());
  }
  return cells;
}

QString CSVColumnName(int aColumn)
{
  QString name;
  // This numbering has no zero digit, hence the c - 1. For 28, 27 % 26 gives "B" and 27 / 26
  // leaves 1, which puts "A" in front: "AB".
  for (int c = aColumn; c > 0; c = (c - 1) / 26)
    name.prepend(QChar(u'A' + (c - 1) % 26));
  return name;
}

int GetCSVColumnChannel(const TDaneSondowania &aTest, const TCSVSettings &aLayout, int aIndex,
                        double &aFactor)
{
  // The factor stays 1 when the channel has no definition or no unit group, so its values pass
  // unchanged.
  aFactor = 1;
  if (aIndex < 0 || aIndex >= int(aLayout.Columns.size()) || aLayout.Columns[size_t(aIndex)].ChannelNr == -1)
    return -1;
  const TCSVColumn &column = aLayout.Columns[size_t(aIndex)];
  const TCPTChannelList *list = readers::ProgramChannelList(aTest);
  const TCPTChannelSettings *definition = list ? list->GetByNumber(column.ChannelNr) : nullptr;
  if (!definition)
    return column.ChannelNr;
  if (const TUnitGroup *group = UnitGroup(definition->UnitGroup()))
    aFactor = group->ConvertCoeff(column.FileUnitIdx, group->BaseUnitIndex());
  return column.ChannelNr;
}

TCSVEditDialog &CSVEditDialog()
{
  static TCSVEditDialog dialog;
  return dialog;
}

bool ReadCSVFile(const QString &aFileName, TDaneSondowania &aTest, bool aInteractive, QString *aMessage)
{
  if (aInteractive && CSVEditDialog() && readers::OnApplicationThread())
    return CSVEditDialog()(aFileName, aTest, aMessage);
  if (CSVSettings)
    return ReadCSVFile(aFileName, aTest, aInteractive, *CSVSettings, aMessage);
  TCSVSettings defaults;
  SetDefaultCSVSettings(defaults);
  return ReadCSVFile(aFileName, aTest, aInteractive, defaults, aMessage);
}

bool ReadCSVFile(const QString &aFileName, TDaneSondowania &aTest, bool aInteractive,
                 const TCSVSettings &aLayout, QString *aMessage)
{
  readers::ByteLines file;
  if (!readers::readByteLines(aFileName, file)) {
    if (aMessage)
      *aMessage = QStringLiteral("Read file ") + aFileName + QStringLiteral(" error.");
    return false;
  }
  // The views point into file, which must outlive the call below. A line of blanks alone isn't
  // empty and stays in, and the layout's skip counts apply to this shortened list.
  std::vector<std::string_view> lines;
  lines.reserve(file.lines.size());
  for (std::string_view line : file.lines)
    if (!line.empty())
      lines.push_back(line);
  return ReadCSVLines(lines, aTest, aInteractive, aLayout, aMessage);
}

bool ReadCSVLines(const std::vector<std::string_view> &lines, TDaneSondowania &aTest, bool aInteractive,
                  const TCSVSettings &aLayout, QString *aMessage,
                  const std::function<bool(int aLine, int aColumn)> &aMissingCell)
{
  const auto say = [&](const QString &text) {
    if (aMessage)
      *aMessage = text;
  };
  const char separator = aLayout.Separator.isNull() ? ',' : char(aLayout.Separator.toLatin1());
  const char decimal = aLayout.DecimalSeparator == u',' ? ',' : '.';
  const int columnCount = std::max(0, aLayout.ColCount());
  std::vector<ColumnTarget> targets(static_cast<size_t>(columnCount));
  for (int i = 0; i < columnCount; ++i) {
    ColumnTarget &t = targets[size_t(i)];
    t.channel = GetCSVColumnChannel(aTest, aLayout, i, t.factor);
    if (t.factor == 0)
      t.factor = 1;
    // A channel number beyond the test's table has nowhere to go.
    if (t.channel > 0 && !aTest.NewChannel(t.channel))
      t.channel = -1;
  }

  aTest.SetCount(0);
  for (ColumnTarget &t : targets)
    t.values = t.channel >= 0 ? aTest.GetChannel(t.channel) : nullptr;
  // Rows are collected column by column and handed over whole, also when a line stops the read.
  std::vector<std::vector<double>> columns(static_cast<size_t>(columnCount));
  std::vector<double> depths;
  // Runs once per read, as it moves the vectors out. If two columns lead to the same channel, the
  // first one wins, because the channel is no longer empty at the second. The last loop brings the
  // other channels to the same number of rows.
  const auto commit = [&] {
    const int rows = int(depths.size());
    aTest.Glebokosc()->SetValues(std::move(depths));
    for (int i = 0; i < columnCount; ++i) {
      ColumnTarget &t = targets[size_t(i)];
      if (t.channel > 0 && t.values->Count() == 0)
        t.values->SetValues(std::move(columns[size_t(i)]));
    }
    for (int channel = 1; channel <= MaxChannelNumber; ++channel)
      if (TKanal *c = aTest.GetChannel(channel))
        c->SetCount(rows);
    return rows;
  };

  const int first = std::max(0, aLayout.SkipFirst);
  const int last = int(lines.size()) - std::max(0, aLayout.SkipLast); // 1-based, inclusive
  // For 10 lines with 2 skipped at the top and 1 at the bottom, r runs from 3 to 9. Skips that
  // leave no lines give no rows and the result false.
  for (int r = first + 1; r <= last; ++r) {
    TCSVCellCutter cutter{lines[size_t(r - 1)], separator};
    depths.push_back(std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < columnCount; ++i) {
      ColumnTarget &t = targets[size_t(i)];
      double value = 0;
      // Cells of columns without a channel must be numbers too. A line with too few cells fails as
      // well, since the cutter then returns empty text; extra cells are ignored.
      const std::string_view cell = cutter.Next();
      // A filled cell stands for a reading that is not there.
      if (aMissingCell && aMissingCell(r - 1, i))
        value = std::numeric_limits<double>::quiet_NaN();
      else if (!cellNumber(cell, decimal, value)) {
        if (aInteractive)
          say(QStringLiteral("Error in line %1 and column %2").arg(r).arg(CSVColumnName(i + 1)));
        // The line that failed stays as the last row, with the cells read before the failing one.
        commit();
        return false;
      }
      if (t.channel == 0) {
        if (std::isnan(value)) {
          if (aInteractive)
            say(QStringLiteral("Depth can't be empty. Line %1 and column %2")
                    .arg(r)
                    .arg(CSVColumnName(i + 1)));
          commit();
          return false;
        }
        depths.back() = value / t.factor;
      } else if (t.channel > 0) {
        std::vector<double> &column = columns[size_t(i)];
        column.resize(depths.size(), std::numeric_limits<double>::quiet_NaN());
        column.back() = value / t.factor;
      }
    }
  }
  return commit() > 0;
}
