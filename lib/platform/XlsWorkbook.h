#pragma once
// Writes Excel 97-2003 workbooks (.xls: BIFF8 records in a compound document): sheets of numbers
// and texts with number formats, fonts, fill colours, borders, column widths and merged cells.
// Texts are written as 16-bit strings. Only writing: the exports of the suite never read .xls.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace xls
{

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb &) const = default;
};

enum class HAlign { General = 0, Left = 1, Center = 2, Right = 3 };

// How a cell looks. Formats are registered with the workbook and cells refer to them by id.
struct CellFormat {
  QString numberFormat; // Excel number format ("0.000", "yyyy-mm-dd"); empty = General
  bool bold = false;
  bool italic = false;
  std::optional<Rgb> fontColor;
  std::optional<Rgb> fillColor; // solid fill
  HAlign align = HAlign::General;
  bool wrap = false;
  bool border = false; // thin line on all four sides
  bool operator==(const CellFormat &) const = default;
};

// The limits of the format.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr int MaxTextLength = 32767;

class Sheet
{
public:
  explicit Sheet(const QString &name) : m_name(name) {}

  const QString &name() const { return m_name; }
  // Each returns false (and keeps nothing) for a cell outside the format's limits. A NaN or
  // infinite number gives a blank cell; texts longer than MaxTextLength are cut.
  bool setNumber(int row, int column, double value, int format = 0);
  bool setText(int row, int column, const QString &text, int format = 0);
  bool setBlank(int row, int column, int format);
  // Merges the block of cells; false for an empty or out-of-range block.
  bool merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
  // Width in characters of the default font.
  void setColumnWidth(int column, double characters);

  struct Cell {
    enum Kind { Number, Text, Blank } kind = Blank;
    double number = 0;
    QString text;
    int format = 0;
  };
  struct Range {
    int firstRow, firstColumn, lastRow, lastColumn;
  };
  // Cells by (row, column), in row order.
  const std::map<std::pair<int, int>, Cell> &cells() const { return m_cells; }
  const std::vector<Range> &merged() const { return m_merged; }
  const std::map<int, double> &columnWidths() const { return m_widths; }

private:
  QString m_name;
  std::map<std::pair<int, int>, Cell> m_cells;
  std::vector<Range> m_merged;
  std::map<int, double> m_widths;
};

class Workbook
{
public:
  Workbook();

  // A new sheet; the name is made valid for Excel (at most 31 characters, none of []:*?/\) and
  // unique among the sheets.
  Sheet &addSheet(const QString &name);
  int sheetCount() const { return int(m_sheets.size()); }
  Sheet &sheet(int index) { return *m_sheets.at(size_t(index)); }

  // Format 0 is the default; an equal format gives the same id.
  int addFormat(const CellFormat &format);
  const CellFormat &format(int id) const { return m_formats.at(size_t(id)); }

  // The whole file. A workbook without sheets gets one empty sheet.
  QByteArray toBytes() const;
  // Writes through a temporary file beside the target; false with the reason on failure.
  bool saveToFile(const QString &path, QString *error = nullptr) const;

private:
  std::vector<std::unique_ptr<Sheet>> m_sheets;
  std::vector<CellFormat> m_formats;
};

// Wraps a stream in a compound document (version 3, 512-byte sectors) as its only stream, named
// streamName. Streams shorter than 4096 bytes are padded to that size, so no mini stream is needed.
QByteArray compoundDocument(const QString &streamName, QByteArray stream);

} // namespace xls
