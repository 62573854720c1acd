/*
 * Puts texts and merged blocks into one .xls sheet and turns the format's limits into an error
 * that stops the export. A cell or block beyond a limit is skipped and noted, so filling can run
 * to its end; FirstLimitError then picks up the note and ExportWorkbook refuses to save when it is
 * not empty. Text lengths are gathered on the way, so sizeColumns belongs after the last text.
 */
#include "SheetWriter.h"

#include "UserInteraction.h"

#include <QFileInfo>

#include <algorithm>

namespace dataops
{

void SheetWriter::fail(int row, int column, const QString &why)
{
  // Later failures do not replace the first. Row 0, column 2 is shown as row 1, column 3.
  if (m_error.isEmpty())
    m_error = QStringLiteral("Sheet \"%1\" cannot be written as .xls: %2 (row %3, column %4)")
                  .arg(m_sheet.name(), why)
                  .arg(row + 1)
                  .arg(column + 1);
}

void SheetWriter::text(int row, int column, const QString &value, int format)
{
  // Counted before the checks, so rowCount includes rows whose text was empty or refused.
  m_rows = std::max(m_rows, row + 1);
  if (row < 0 || row >= xls::MaxRows) {
    fail(row, column, QStringLiteral("more than %1 rows").arg(xls::MaxRows));
    return;
  }
  if (column < 0 || column >= xls::MaxColumns) {
    fail(row, column, QStringLiteral("more than %1 columns").arg(xls::MaxColumns));
    return;
  }
  if (value.size() > xls::MaxTextLength) {
    fail(row, column, QStringLiteral("a text longer than %1 characters").arg(xls::MaxTextLength));
    return;
  }
  int &length = m_lengths[column];
  length = std::max(length, int(value.size()));
  if (!value.isEmpty())
    m_sheet.setText(row, column, value, format);
}

void SheetWriter::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
  if (lastColumn >= xls::MaxColumns || lastRow >= xls::MaxRows) {
    fail(lastRow, lastColumn, QStringLiteral("a merged block beyond the sheet's limits"));
    return;
  }
  if (lastColumn > firstColumn || lastRow > firstRow)
    m_sheet.merge(firstRow, firstColumn, lastRow, lastColumn);
}

void SheetWriter::sizeColumns(double minChars)
{
  // One character is added as margin: a longest text of 12 gives 13.
  for (const auto &[column, length] : m_lengths)
    m_sheet.setColumnWidth(column, std::max(minChars, double(length) + 1));
}

QString FirstLimitError(std::initializer_list<const SheetWriter *> writers)
{
  for (const SheetWriter *w : writers)
    if (w && !w->error().isEmpty())
      return w->error();
  return {};
}

bool ExportWorkbook(const xls::Workbook &book, const QString &path, const QString &limitError,
                    bool askBeforeReplacing, QString *error)
{
  if (error)
    error->clear();
  if (!limitError.isEmpty()) {
    if (error)
      *error = limitError;
    return false;
  }
  if (askBeforeReplacing && QFileInfo::exists(path) &&
      ui::ask(QStringLiteral("File %1 already exists").arg(path) + QStringLiteral("\r\nOk to overwrite ?"),
              ui::Yes | ui::No, ui::MessageKind::Confirmation) != ui::Yes)
    return false;
  return book.saveToFile(path, error);
}

} // namespace dataops
