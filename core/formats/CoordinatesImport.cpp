/*
 * Loads a workbook sheet into a text table and copies coordinates from its rows into the header
 * lines of test files. LoadCoordinatesWorkbook fills the table once; RunCoordinatesImport then
 * takes the file rows one by one, passes the lines of each file to UpdateGeotechHeaderLines and
 * writes a changed file to the folder "New". The test number in the header links a file to a table
 * row. Columns count from 1 throughout, since 0 means "Ignore", while rows count from 0.
 */
#include "CoordinatesImport.h"

#include "NumberText.h"
#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>

namespace
{
// Base 26 without a zero digit, hence the n - 1 in both steps. For 28 the first pass gives 'B' (27
// % 26 = 1) and leaves n = 1, the second puts 'A' before it: "AB".
QString columnLetters(int column) // 1 = A, 27 = AA
{
  QString name;
  for (int n = column; n > 0; n = (n - 1) / 26)
    name.prepend(QChar(u'A' + (n - 1) % 26));
  return name;
}

// Numbers become text as well, so a test number typed as a numeric cell can still be matched
// against the text of the header. Cell types not listed, and text cells without a pointer, give an
// empty string.
QString cellText(const FreeXL_CellValue &cell)
{
  switch (cell.type) {
  case FREEXL_CELL_INT:
    return QString::number(cell.value.int_value);
  case FREEXL_CELL_DOUBLE:
    return numtext::formatFloat(cell.value.double_value);
  case FREEXL_CELL_TEXT:
  case FREEXL_CELL_SST_TEXT:
  case FREEXL_CELL_DATE:
  case FREEXL_CELL_DATETIME:
  case FREEXL_CELL_TIME:
    return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
  default:
    return QString();
  }
}

// Owns the freexl handle, so it is closed on every way out of LoadCoordinatesWorkbook, the early
// failures included.
struct Workbook {
  const void *handle = nullptr;
  ~Workbook()
  {
    if (handle)
      freexl_close(handle);
  }
};

// NaN stands for "nothing to write": an ignored column (0) or a cell that is no number.
// replaceItems leaves the line alone for such a value.
double cellNumber(const TCoordinatesTable &table, int row, int column)
{
  double v = NAN;
  if (column <= 0 || !numtext::tryParseFloat(table.Cell(row, column), v))
    return NAN;
  return v;
}

// Replaces the value of every item holding key ("HX=").
bool replaceItems(QStringList &items, const QString &key, double value)
{
  if (std::isnan(value))
    return false;
  bool changed = false;
  for (QString &item : items)
    if (item.contains(key)) {
      // The whole item is replaced, blanks around it included, and the value gets two decimals:
      // 12.5 under "HX=" becomes "HX=12.50".
      item = key + numtext::formatFixed(value, 2);
      changed = true;
    }
  return changed;
}

// Compares the number and not its text, so "0" and "0.00" both count as zero.
bool isZero(const QString &text)
{
  double v = NAN;
  return numtext::tryParseFloat(text, v) && v == 0;
}
} // namespace

QString TCoordinatesTable::Cell(int row, int column) const
{
  // The row is tested before its size is read, and the column against the length of that row, as
  // rows need not be equally long.
  if (row < 0 || size_t(row) >= Rows.size() || column < 1 || column > Rows[size_t(row)].size())
    return QString();
  return Rows[size_t(row)][column - 1];
}

bool LoadCoordinatesWorkbook(const QString &fileName, TCoordinatesTable &table, QString *message)
{
  table = TCoordinatesTable();
  // Empties the table on every error, so the caller never gets a sheet that was read half way.
  auto fail = [&](int code) {
    if (message)
      *message = QStringLiteral("Cannot read the workbook %1 (error %2)").arg(fileName).arg(code);
    table = TCoordinatesTable();
    return false;
  };
  Workbook book;
  int rc = freexl_open(QFile::encodeName(fileName).constData(), &book.handle);
  if (rc != FREEXL_OK)
    return fail(rc);
  // The worksheet must be chosen before its dimensions and cells can be asked for; index 0 is the
  // first one.
  if ((rc = freexl_select_active_worksheet(book.handle, 0)) != FREEXL_OK)
    return fail(rc);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if ((rc = freexl_worksheet_dimensions(book.handle, &rows, &columns)) != FREEXL_OK)
    return fail(rc);
  rows = std::min<unsigned int>(rows, CoordinatesMaxRows);
  columns = std::min<unsigned short>(columns, CoordinatesMaxColumns);
  for (int c = 1; c <= columns; ++c)
    table.ColumnNames << columnLetters(c);
  table.Rows.reserve(rows);
  for (unsigned int r = 0; r < rows; ++r) {
    QStringList cells;
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if ((rc = freexl_get_cell_value(book.handle, r, c, &cell)) != FREEXL_OK)
        return fail(rc);
      cells << cellText(cell);
    }
    table.Rows.push_back(cells);
  }
  return true;
}

QStringList CoordinateColumnItems(const TCoordinatesTable &table)
{
  QStringList items{QStringLiteral("Ignore")};
  for (const QString &name : table.ColumnNames)
    items << QStringLiteral("Column %1").arg(name);
  return items;
}

bool UpdateGeotechHeaderLines(QStringList &lines, const TCoordinatesTable &table,
                              const TCoordinatesColumns &columns, QString *testNumber)
{
  // Declared outside the loop on purpose: a number found in one header line stays valid for the
  // lines after it, which may hold HX=, HY= or HZ= without repeating HK=.
  QString number;
  bool updated = false;
  for (QString &line : lines) {
    const QString trimmed = line.trimmed();
    if (trimmed == u"$")
      continue;
    // "#" ends the header, so the readings below it are never touched.
    if (trimmed == u"#")
      break;
    QStringList items = line.split(u',');
    for (const QString &item : items)
      if (item.contains(QStringLiteral("HK="))) {
        number = item.mid(item.indexOf(u'=') + 1);
        break;
      }
    // With no number found so far there is no table row to look for, and the update stops.
    if (number.isEmpty())
      break;
    if (testNumber)
      *testNumber = number;
    if (columns.TestName <= 0)
      break;
    int row = -1;
    // The first matching row wins when a test number occurs twice in the table. Case is ignored,
    // blanks are not.
    for (size_t r = 0; r < table.Rows.size() && row < 0; ++r)
      if (table.Cell(int(r), columns.TestName).compare(number, Qt::CaseInsensitive) == 0)
        row = int(r);
    if (row < 0)
      break;
    bool changed = replaceItems(items, QStringLiteral("HX="), cellNumber(table, row, columns.X));
    // The |= matters: unlike ||, it runs the replacement even when an earlier one has already
    // succeeded.
    changed |= replaceItems(items, QStringLiteral("HY="), cellNumber(table, row, columns.Y));
    changed |= replaceItems(items, QStringLiteral("HZ="), cellNumber(table, row, columns.Z));
    updated |= changed;
    // Kept apart from updated, because the result of this function reports written coordinates
    // only.
    bool waterChanged = false;
    if (columns.WaterLevelRemove)
      for (QString &item : items)
        if (item.contains(QStringLiteral("HG=")) &&
            isZero(item.mid(item.indexOf(QStringLiteral("HG=")) + 3))) {
          item = QStringLiteral("HG=");
          waterChanged = true;
        }
    // An untouched line keeps its own bytes (blanks, line end).
    if (changed || waterChanged)
      line = items.join(u',');
  }
  return updated;
}

void RunCoordinatesImport(std::vector<TCoordinatesFileRow> &rows, const TCoordinatesTable &table,
                          const TCoordinatesColumns &columns)
{
  for (TCoordinatesFileRow &row : rows) {
    row.TestNumber.clear();
    // Failure is the starting state; "OK" is set only after the copy has been written. A file
    // without a matching table row thus stays "FAILED" with an empty error text.
    row.Result = QStringLiteral("FAILED");
    row.Error.clear();
    QFile file(row.FileName);
    if (!file.open(QIODevice::ReadOnly)) {
      row.Error = file.errorString();
      continue;
    }
    // Lines are split at LF only, so each keeps its CR and the copy keeps the file's line ends.
    const QString text = text8::fromWindows1252(file.readAll());
    QStringList lines = text.split(u'\n');
    std::vector<bool> endsWithCR(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].endsWith(u'\r')) {
        // The CR is taken off first because replaceItems overwrites whole items: if "HZ=" came
        // last on its line, the CR would vanish with the old value. The flags put it back before
        // writing.
        lines[i].chop(1);
        endsWithCR[size_t(i)] = true;
      }
    const bool updated = UpdateGeotechHeaderLines(lines, table, columns, &row.TestNumber);
    if (!updated)
      continue;
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (endsWithCR[size_t(i)])
        lines[i] += u'\r';
    const QFileInfo info(row.FileName);
    const QString folder = info.dir().filePath(QStringLiteral("New"));
    if (!QDir().mkpath(folder)) {
      row.Error = QStringLiteral("Cannot create %1").arg(folder);
      continue;
    }
    QString error;
    if (!text8::writeFileAtomically(QDir(folder).filePath(info.fileName()),
                                    text8::toWindows1252(lines.join(u'\n')), &error)) {
      row.Error = error;
      continue;
    }
    row.Result = QStringLiteral("OK");
  }
  ui::showMessage(QStringLiteral("Koniec"));
}
