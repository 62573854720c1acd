#pragma once
// Fills one sheet of an xls::Workbook cell by cell and remembers the first cell that the .xls
// format cannot hold (rows, columns or text length), so that an export can refuse the workbook
// instead of cutting it silently.
#include "XlsWorkbook.h"

#include <QString>

#include <map>

namespace dataops
{

// Cell formats of the sheets.
inline xls::CellFormat FillFormat(xls::Rgb colour)
{
  xls::CellFormat f;
  f.fillColor = colour;
  return f;
}
inline xls::CellFormat HeadingFormat(xls::HAlign align = xls::HAlign::General)
{
  xls::CellFormat f;
  f.bold = true;
  f.align = align;
  return f;
}
inline xls::CellFormat AlignedFormat(xls::HAlign align)
{
  xls::CellFormat f;
  f.align = align;
  return f;
}

class SheetWriter
{
public:
  SheetWriter(xls::Workbook &book, xls::Sheet &sheet) : m_book(book), m_sheet(sheet) {}

  // An empty text writes nothing (the cell stays empty); the width of its column is still counted.
  void text(int row, int column, const QString &value, int format = 0);
  void merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
  // Every column that got a text is made as wide as its longest text, at least minChars.
  void sizeColumns(double minChars = 0);
  int rowCount() const { return m_rows; }
  // Empty while every cell fitted; else names the sheet and the cell.
  const QString &error() const { return m_error; }

private:
  void fail(int row, int column, const QString &why);
  xls::Workbook &m_book;
  xls::Sheet &m_sheet;
  std::map<int, int> m_lengths;
  int m_rows = 0;
  QString m_error;
};

// The first limit error of the writers given; empty when none.
QString FirstLimitError(std::initializer_list<const SheetWriter *> writers);

// Writes the workbook through a temporary file beside the target (xls::Workbook::saveToFile).
// With askBeforeReplacing an existing file is replaced only after "File %s already exists" and
// "Ok to overwrite ?" are answered Yes. limitError (from FirstLimitError) refuses the export.
// False with the reason in error (empty when the user declined).
bool ExportWorkbook(const xls::Workbook &book, const QString &path, const QString &limitError,
                    bool askBeforeReplacing, QString *error);

} // namespace dataops
