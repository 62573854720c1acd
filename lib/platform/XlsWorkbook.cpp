/*
 * Builds an Excel BIFF8 workbook in memory and wraps it in an OLE compound document. Sheets
 * collect cells, merges and widths, while the workbook holds the formats that cells refer to by
 * index. toBytes() first turns formats into font, number format and XF records and gathers the
 * shared strings, then writes the global records, then one block of records per sheet. Many
 * references are plain positions, so the order in which records are written must match the numbers
 * handed out earlier. Sheet offsets are known only late and are patched into the global part.
 */
#include "XlsWorkbook.h"

#include "Text8Bit.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace xls
{

namespace
{

// Little-endian byte building ------------------------------------------------------------------

struct Bytes {
  QByteArray data;
  void u8(unsigned v) { data.append(char(v & 0xFF)); }
  // Bits above the sixteenth are dropped by the mask in u8(). The low byte goes first, so 0x1234
  // becomes 34 12.
  void u16(unsigned v)
  {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v)
  {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void f64(double v)
  {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(std::uint32_t(bits));
    u32(std::uint32_t(bits >> 32));
  }
  // Counts and characters are UTF-16 units, so a character outside the basic plane takes two of
  // them.
  void utf16(const QString &s)
  {
    for (QChar c : s)
      u16(c.unicode());
  }
  // Short string of up to 255 characters: 8-bit count, flags, 16-bit characters.
  void shortString(const QString &s)
  {
    // The count has only 8 bits, so the text is cut before its size is taken.
    const QString t = s.left(255);
    u8(unsigned(t.size()));
    u8(1);
    utf16(t);
  }
  // String with a 16-bit count, flags, 16-bit characters.
  void longString(const QString &s)
  {
    u16(unsigned(s.size()));
    u8(1);
    utf16(s);
  }
};

// Overwrites four bytes in place, so they must already exist at that position.
void putU32(QByteArray &data, qsizetype at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    data[at + i] = char((v >> (8 * i)) & 0xFF);
}

constexpr int MaxRecordData = 8224;

// A stream of BIFF records.
struct Stream {
  QByteArray data;
  // Adds the four-byte header but does not split: the caller keeps the payload within
  // MaxRecordData.
  void record(unsigned type, const QByteArray &payload)
  {
    Bytes header;
    header.u16(type);
    header.u16(unsigned(payload.size()));
    data += header.data;
    data += payload;
  }
};

// Record numbers.
enum : unsigned {
  BOF = 0x0809,
  EOF_ = 0x000A,
  CODEPAGE = 0x0042,
  WINDOW1 = 0x003D,
  FONT = 0x0031,
  FORMAT = 0x041E,
  XF = 0x00E0,
  STYLE = 0x0293,
  PALETTE = 0x0092,
  BOUNDSHEET = 0x0085,
  SST = 0x00FC,
  CONTINUE = 0x003C,
  EXTSST = 0x00FF,
  DIMENSIONS = 0x0200,
  COLINFO = 0x007D,
  ROW = 0x0208,
  NUMBER = 0x0203,
  LABELSST = 0x00FD,
  BLANK = 0x0201,
  WINDOW2 = 0x023E,
  MERGEDCELLS = 0x00E5,
};

QByteArray bof(unsigned kind)
{
  Bytes b;
  b.u16(0x0600);
  b.u16(kind);
  b.u16(0x0DBB);
  b.u16(0x07CC);
  b.u32(0);
  b.u32(6);
  return b.data;
}

const std::uint32_t defaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Colour indexes 8..63: the standard palette, with colours it lacks put in from the end.
class Palette
{
public:
  Palette() { std::copy(std::begin(defaultPalette), std::end(defaultPalette), m_colors); }
  // Returns a colour index, not an array position. An exact match gives the first equal entry:
  // black is entry 0 and yields 8. May alter the palette, so the palette record has to be made
  // after the last call.
  int index(const Rgb &c)
  {
    const std::uint32_t v = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    for (int i = 0; i < 56; ++i)
      if (m_colors[i] == v)
        return 8 + i;
    // m_next falls from 55 to 8, which leaves room for 48 new colours; the first one gets index
    // 63. Entries 0 to 7 are never replaced.
    if (m_next >= 8) { // room left: replace a rarely used entry at the end
      m_colors[m_next] = v;
      m_changed = true;
      return 8 + m_next--;
    }
    return 8 + nearest(v);
  }
  bool changed() const { return m_changed; }
  QByteArray record() const
  {
    Bytes b;
    b.u16(56);
    // Entries are held as 0xRRGGBB but stored red first with a zero byte behind: 0xFF9900 becomes
    // FF 99 00 00.
    for (std::uint32_t v : m_colors) {
      b.u8(v >> 16);
      b.u8(v >> 8);
      b.u8(v);
      b.u8(0);
    }
    return b.data;
  }

private:
  // Smallest sum of squared differences of red, green and blue; on a tie the lower entry wins.
  int nearest(std::uint32_t v) const
  {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 56; ++i) {
      long d = 0;
      for (int shift : {16, 8, 0}) {
        const long a = long((v >> shift) & 0xFF) - long((m_colors[i] >> shift) & 0xFF);
        d += a * a;
      }
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best;
  }
  std::uint32_t m_colors[56];
  int m_next = 55;
  bool m_changed = false;
};

QByteArray fontRecord(bool bold, bool italic, unsigned color)
{
  Bytes b;
  // The height counts twentieths of a point.
  b.u16(200); // 10 points
  // Bit 0 repeats the weight, as older readers take bold from it.
  b.u16((italic ? 0x0002 : 0) | (bold ? 0x0001 : 0));
  b.u16(color);
  b.u16(bold ? 700 : 400);
  b.u16(0); // no super- or subscript
  b.u8(0);  // no underline
  b.u8(0);  // family
  b.u8(0);  // character set
  b.u8(0);
  b.shortString(QStringLiteral("Arial"));
  return b.data;
}

// Makes both kinds of XF: style entries, and cell entries with style false. A null format means
// bottom alignment without wrap or border, and a negative fillColor means no fill.
QByteArray xfRecord(int font, int numberFormat, bool style, const CellFormat *format, int fillColor)
{
  Bytes b;
  b.u16(unsigned(font));
  b.u16(unsigned(numberFormat));
  b.u16(style ? 0xFFF5 : 0x0001);
  unsigned alignment = 0x20; // bottom
  if (format)
    alignment |= unsigned(format->align) | (format->wrap ? 0x08 : 0);
  b.u8(alignment);
  b.u8(0);
  b.u8(0);
  b.u8(style ? 0x00 : 0xFC);
  const bool border = format && format->border;
  // Four line styles sit in the low 16 bits and two 7-bit colours follow at bits 16 and 23. The
  // other two border colours go into the next value, beside the fill pattern at bit 26.
  b.u32(border ? (0x1111u | (64u << 16) | (64u << 23)) : 0);
  const bool filled = fillColor >= 0;
  b.u32((border ? (64u | (64u << 7)) : 0) | (filled ? (1u << 26) : 0));
  // The fill colour takes the low 7 bits and the background colour the next 7. Fill index 10 gives
  // 10 + 64 * 128 = 0x200A.
  b.u16(filled ? (unsigned(fillColor) | (64u << 7)) : 0x20C0);
  return b.data;
}

// Shared strings, in the order first used.
struct StringTable {
  std::vector<QString> strings;
  std::unordered_map<QString, std::uint32_t> index;
  std::uint32_t references = 0;
  // Returns the string's position in strings, which is the number that cells store. Adding "a",
  // "b", "a" returns 0, 1, 0 and leaves two strings and three references; the table's head needs
  // both counts.
  std::uint32_t add(const QString &s)
  {
    ++references;
    auto [it, added] = index.emplace(s, std::uint32_t(strings.size()));
    if (added)
      strings.push_back(s);
    return it->second;
  }
};

// SST and its CONTINUE records; a string's characters may continue in the next record after a
// repeated flags byte, its count and flags never do. Also the EXTSST index.
void writeStringTable(Stream &out, const StringTable &table)
{
  // Strings per EXTSST entry, raised so that there are at most 1024 entries: 20000 strings give 20
  // and thus 1000 entries. At 8 bytes each plus the leading 2, the index always fits one record.
  const std::uint32_t bucket = std::max<std::uint32_t>(8, std::uint32_t(table.strings.size() + 1023) / 1024);
  Bytes ext;
  ext.u16(bucket);

  QByteArray record;
  unsigned type = SST;
  qsizetype recordStart = out.data.size();
  // Writes the collected bytes under the current type; the argument names the type of the record
  // that follows. recordStart must move along, as the index positions are computed from it.
  const auto flush = [&](unsigned nextType) {
    out.record(type, record);
    record.clear();
    type = nextType;
    recordStart = out.data.size();
  };
  Bytes head;
  head.u32(table.references);
  head.u32(std::uint32_t(table.strings.size()));
  record = head.data;
  for (size_t i = 0; i < table.strings.size(); ++i) {
    const QString &s = table.strings[i];
    // Five bytes are the 3-byte string header and one character. With less room the string starts
    // in a new record, so its header is never split.
    if (MaxRecordData - record.size() < 5)
      flush(CONTINUE);
    if (i % bucket == 0) {
      // Position of the string from the start of the stream, then its offset within its record;
      // both count the 4-byte record header. The first is right only because this stream opens the
      // workbook.
      ext.u32(std::uint32_t(recordStart + 4 + record.size()));
      ext.u16(unsigned(4 + record.size()));
      ext.u16(0);
    }
    Bytes header;
    header.u16(unsigned(s.size()));
    header.u8(1);
    record += header.data;
    qsizetype done = 0;
    while (done < s.size()) {
      // Rounding down keeps a character whole. If the first string has 5000 characters, it starts
      // after 8 + 3 bytes, so (8224 - 11) / 2 = 4106 fit here and 894 go to the next record.
      qsizetype room = (MaxRecordData - record.size()) / 2;
      if (room == 0) {
        flush(CONTINUE);
        record.append(char(1)); // the continued characters are 16-bit too
        room = (MaxRecordData - 1) / 2;
      }
      const qsizetype n = std::min(room, s.size() - done);
      Bytes chars;
      chars.utf16(s.mid(done, n));
      record += chars.data;
      done += n;
    }
  }
  // Writes the last, partly filled record. With no strings at all, this is an SST holding just the
  // two counts.
  flush(CONTINUE);
  out.record(EXTSST, ext.data);
}

// Replaces forbidden characters, cuts to 31, names a blank result after its position and then
// makes it unique. A second "Data" becomes "Data (2)".
QString validSheetName(QString name, const std::vector<std::unique_ptr<Sheet>> &sheets)
{
  for (QChar &c : name)
    if (QStringLiteral("[]:*?/\\").contains(c))
      c = u'_';
  name = name.left(31);
  if (name.trimmed().isEmpty())
    name = QStringLiteral("Sheet%1").arg(sheets.size() + 1);
  const auto taken = [&](const QString &n) {
    return std::any_of(sheets.begin(), sheets.end(),
                       [&](const auto &s) { return s->name().compare(n, Qt::CaseInsensitive) == 0; });
  };
  QString unique = name;
  for (int k = 2; taken(unique); ++k) {
    const QString suffix = QStringLiteral(" (%1)").arg(k);
    // The name is shortened to make room for the suffix, so the result stays within 31 characters:
    // " (2)" leaves 27.
    unique = name.left(31 - suffix.size()) + suffix;
  }
  return unique;
}

bool inRange(int row, int column)
{
  return row >= 0 && row < MaxRows && column >= 0 && column < MaxColumns;
}

} // namespace

// Sheet --------------------------------------------------------------------------------------------

bool Sheet::setNumber(int row, int column, double value, int format)
{
  if (!inRange(row, column))
    return false;
  // NaN and infinity become a blank cell that keeps its format, and the call still succeeds.
  if (!std::isfinite(value))
    return setBlank(row, column, format);
  // A later value for the same position replaces the earlier one, whatever its kind.
  m_cells[{row, column}] = {Cell::Number, value, {}, format};
  return true;
}

bool Sheet::setText(int row, int column, const QString &text, int format)
{
  if (!inRange(row, column))
    return false;
  m_cells[{row, column}] = {Cell::Text, 0, text.left(MaxTextLength), format};
  return true;
}

bool Sheet::setBlank(int row, int column, int format)
{
  if (!inRange(row, column))
    return false;
  m_cells[{row, column}] = {Cell::Blank, 0, {}, format};
  return true;
}

// Both corners are inclusive. A range in the wrong order or of a single cell is refused.
bool Sheet::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
  if (!inRange(firstRow, firstColumn) || !inRange(lastRow, lastColumn) || lastRow < firstRow ||
      lastColumn < firstColumn || (lastRow == firstRow && lastColumn == firstColumn))
    return false;
  m_merged.push_back({firstRow, firstColumn, lastRow, lastColumn});
  return true;
}

// Columns out of range, negative widths and NaN are ignored. The cap at 255 keeps the stored
// width, 255 * 256 = 65280, within 16 bits.
void Sheet::setColumnWidth(int column, double characters)
{
  if (column >= 0 && column < MaxColumns && characters >= 0)
    m_widths[column] = std::min(characters, 255.0);
}

// Workbook -----------------------------------------------------------------------------------------

Workbook::Workbook()
{
  // Format 0 is the default format, so addFormat() of a plain CellFormat returns 0.
  m_formats.emplace_back();
}

// Each sheet is allocated on its own, so a returned reference stays valid when more sheets are
// added.
Sheet &Workbook::addSheet(const QString &name)
{
  m_sheets.push_back(std::make_unique<Sheet>(validSheetName(name, m_sheets)));
  return *m_sheets.back();
}

// Equal formats share one index, which keeps the number of XF records down.
int Workbook::addFormat(const CellFormat &format)
{
  const auto found = std::find(m_formats.begin(), m_formats.end(), format);
  if (found != m_formats.end())
    return int(found - m_formats.begin());
  m_formats.push_back(format);
  return int(m_formats.size()) - 1;
}

QByteArray Workbook::toBytes() const
{
  std::vector<const Sheet *> sheets;
  // Stands in when no sheet was added, so the workbook always has one. It must outlive the pointer
  // kept in sheets.
  Sheet empty(QStringLiteral("Sheet1"));
  for (const auto &s : m_sheets)
    sheets.push_back(s.get());
  if (sheets.empty())
    sheets.push_back(&empty);

  // Fonts, number formats and XFs of the registered formats; XF 15 is the default cell format.
  Palette palette;
  std::vector<QByteArray> fonts, numberFormats, cellXFs;
  std::vector<QString> formatCodes;
  std::vector<int> xfOfFormat;
  for (const CellFormat &f : m_formats) {
    int font = 0;
    if (f.bold || f.italic || f.fontColor) {
      fonts.push_back(
          fontRecord(f.bold, f.italic, f.fontColor ? unsigned(palette.index(*f.fontColor)) : 0x7FFF));
      // Four default fonts take indexes 0 to 3, so the first font added here is number 5.
      font = 4 + int(fonts.size()); // font index 4 does not exist in the format
    }
    int numberFormat = 0;
    if (!f.numberFormat.isEmpty()) {
      auto it = std::find(formatCodes.begin(), formatCodes.end(), f.numberFormat);
      if (it == formatCodes.end()) {
        formatCodes.push_back(f.numberFormat);
        Bytes b;
        // Custom number formats count from 164. The size already includes the new code, so the
        // first gets 163 + 1, matching the position-based number computed below.
        b.u16(unsigned(163 + formatCodes.size()));
        b.longString(f.numberFormat);
        numberFormats.push_back(b.data);
        it = formatCodes.end() - 1;
      }
      numberFormat = 164 + int(it - formatCodes.begin());
    }
    const int fill = f.fillColor ? palette.index(*f.fillColor) : -1;
    if (&f == &m_formats.front() && f == CellFormat()) {
      xfOfFormat.push_back(15);
      continue;
    }
    cellXFs.push_back(xfRecord(font, numberFormat, false, &f, fill));
    // XFs 0 to 15 are written ahead of these, so the first one collected here is XF 16.
    xfOfFormat.push_back(15 + int(cellXFs.size()));
  }
  // A format index that was never registered falls back to the default cell format.
  const auto xfIndex = [&](int format) {
    return format >= 0 && format < int(xfOfFormat.size()) ? xfOfFormat[size_t(format)] : 15;
  };

  // Shared strings of every sheet.
  StringTable strings;
  // One list per sheet, in the order of cells(). The loop that writes the cells walks the same
  // order and takes the numbers one by one.
  std::vector<std::vector<std::uint32_t>> stringIndexes(sheets.size());
  for (size_t s = 0; s < sheets.size(); ++s)
    for (const auto &[at, cell] : sheets[s]->cells())
      if (cell.kind == Sheet::Cell::Text)
        stringIndexes[s].push_back(strings.add(cell.text));

  Stream globals;
  globals.record(BOF, bof(0x0005));
  {
    Bytes b;
    b.u16(1200); // UTF-16
    globals.record(CODEPAGE, b.data);
  }
  {
    Bytes b;
    for (unsigned v : {0u, 0u, 0x3000u, 0x1E00u, 0x0038u, 0u, 0u, 1u, 0x0258u})
      b.u16(v);
    globals.record(WINDOW1, b.data);
  }
  for (int i = 0; i < 4; ++i)
    globals.record(FONT, fontRecord(false, false, 0x7FFF));
  for (const QByteArray &font : fonts)
    globals.record(FONT, font);
  for (const QByteArray &format : numberFormats)
    globals.record(FORMAT, format);
  for (int i = 0; i < 15; ++i)
    globals.record(XF, xfRecord(0, 0, true, nullptr, -1));
  globals.record(XF, xfRecord(0, 0, false, nullptr, -1));
  for (const QByteArray &xf : cellXFs)
    globals.record(XF, xf);
  {
    Bytes b;
    b.u16(0x8000); // built-in style "Normal" on XF 0
    b.u8(0);
    b.u8(0xFF);
    globals.record(STYLE, b.data);
  }
  if (palette.changed())
    globals.record(PALETTE, palette.record());
  std::vector<qsizetype> sheetOffsets;
  for (const Sheet *sheet : sheets) {
    Bytes b;
    b.u32(0); // patched below
    b.u8(0);
    b.u8(0);
    b.shortString(sheet->name());
    // The offset field comes first in the payload, right behind the 4-byte record header.
    sheetOffsets.push_back(globals.data.size() + 4);
    globals.record(BOUNDSHEET, b.data);
  }
  writeStringTable(globals, strings);
  globals.record(EOF_, {});

  QByteArray workbook = globals.data;
  for (size_t s = 0; s < sheets.size(); ++s) {
    const Sheet &sheet = *sheets[s];
    // The size before this sheet is appended is the position of its BOF record.
    putU32(workbook, sheetOffsets[s], std::uint32_t(workbook.size()));
    Stream out;
    out.record(BOF, bof(0x0010));
    for (const auto &[column, width] : sheet.columnWidths()) {
      Bytes b;
      b.u16(unsigned(column));
      b.u16(unsigned(column));
      // Widths are stored in 1/256 of a character: 10.5 becomes 2688.
      b.u16(unsigned(std::lround(width * 256)));
      b.u16(15);
      b.u16(0);
      b.u16(0);
      out.record(COLINFO, b.data);
    }
    int firstRow = MaxRows, lastRow = -1, firstColumn = MaxColumns, lastColumn = -1;
    std::map<int, std::pair<int, int>> rows; // row -> first and last column
    for (const auto &[at, cell] : sheet.cells()) {
      firstRow = std::min(firstRow, at.first);
      lastRow = std::max(lastRow, at.first);
      firstColumn = std::min(firstColumn, at.second);
      lastColumn = std::max(lastColumn, at.second);
      // The first cell met in a row sets the start of its span and later ones only move the end,
      // which relies on cells() giving columns in rising order.
      auto [it, added] = rows.emplace(at.first, std::pair{at.second, at.second});
      if (!added)
        it->second.second = std::max(it->second.second, at.second);
    }
    {
      Bytes b;
      const bool none = lastRow < 0;
      b.u32(none ? 0 : std::uint32_t(firstRow));
      // The end is one past the last used row or column: cells in rows 2 to 5 are stored as 2 and
      // 6.
      b.u32(none ? 0 : std::uint32_t(lastRow + 1));
      b.u16(none ? 0 : unsigned(firstColumn));
      b.u16(none ? 0 : unsigned(lastColumn + 1));
      b.u16(0);
      out.record(DIMENSIONS, b.data);
    }
    for (const auto &[row, span] : rows) {
      Bytes b;
      b.u16(unsigned(row));
      b.u16(unsigned(span.first));
      b.u16(unsigned(span.second + 1));
      b.u16(0x00FF);
      b.u16(0);
      b.u16(0);
      b.u32(0x000F0100);
      out.record(ROW, b.data);
    }
    size_t nextString = 0;
    for (const auto &[at, cell] : sheet.cells()) {
      Bytes b;
      b.u16(unsigned(at.first));
      b.u16(unsigned(at.second));
      b.u16(unsigned(xfIndex(cell.format)));
      switch (cell.kind) {
      case Sheet::Cell::Number:
        b.f64(cell.number);
        out.record(NUMBER, b.data);
        break;
      case Sheet::Cell::Text:
        b.u32(stringIndexes[s][nextString++]);
        out.record(LABELSST, b.data);
        break;
      case Sheet::Cell::Blank:
        out.record(BLANK, b.data);
        break;
      }
    }
    {
      Bytes b;
      // The values differ in bit 0x0200, which marks a sheet as selected; only the first sheet
      // gets it.
      b.u16(s == 0 ? 0x06B6 : 0x04B6);
      b.u16(0);
      b.u16(0);
      b.u32(64);
      b.u16(0);
      b.u16(0);
      b.u32(0);
      out.record(WINDOW2, b.data);
    }
    const auto &merged = sheet.merged();
    // A record of 1026 ranges takes 2 + 1026 * 8 = 8210 bytes and so fits; more ranges go into
    // further records. Both rows come before both columns, unlike the arguments of merge().
    for (size_t first = 0; first < merged.size(); first += 1026) {
      const size_t n = std::min<size_t>(1026, merged.size() - first);
      Bytes b;
      b.u16(unsigned(n));
      for (size_t i = first; i < first + n; ++i) {
        b.u16(unsigned(merged[i].firstRow));
        b.u16(unsigned(merged[i].lastRow));
        b.u16(unsigned(merged[i].firstColumn));
        b.u16(unsigned(merged[i].lastColumn));
      }
      out.record(MERGEDCELLS, b.data);
    }
    out.record(EOF_, {});
    workbook += out.data;
  }
  return compoundDocument(QStringLiteral("Workbook"), workbook);
}

bool Workbook::saveToFile(const QString &path, QString *error) const
{
  // The whole workbook is built in memory before the file system is touched.
  return text8::writeFileAtomically(path, toBytes(), error);
}

// Compound document --------------------------------------------------------------------------------

QByteArray compoundDocument(const QString &streamName, QByteArray stream)
{
  constexpr std::uint32_t Sector = 512, Free = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSector = 0xFFFFFFFD,
                          DifatSector = 0xFFFFFFFC;
  // Streams below 4096 bytes would belong in the mini stream. Padding with zeros avoids that, so
  // no mini FAT is needed; the limit must equal the cutoff in the header.
  if (stream.size() < 4096)
    stream.append(QByteArray(4096 - stream.size(), '\0'));
  const std::uint32_t streamSectors = std::uint32_t((stream.size() + Sector - 1) / Sector);
  // Sectors: the stream, one directory sector, the FAT sectors, the DIFAT sectors.
  std::uint32_t fatSectors = 1, difatSectors = 0;
  // The FAT also covers its own sectors and the DIFAT's, so its size is raised until it is enough.
  // With 127 stream sectors, one FAT sector makes 129 in total and needs 2; two make 130 and still
  // need 2.
  for (;;) {
    // The header lists the first 109 FAT sectors and each DIFAT sector 127 more: 236 need one, 237
    // need two.
    difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
    const std::uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
    const std::uint32_t needed = (total + 127) / 128;
    if (needed <= fatSectors)
      break;
    fatSectors = needed;
  }
  const std::uint32_t directory = streamSectors;
  const std::uint32_t firstFat = directory + 1;
  const std::uint32_t firstDifat = firstFat + fatSectors;
  const std::uint32_t total = firstDifat + difatSectors;

  Bytes header;
  header.data.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.data.append(QByteArray(16, '\0'));
  header.u16(0x003E);
  header.u16(0x0003);
  header.u16(0xFFFE);
  header.u16(9); // 512-byte sectors
  header.u16(6); // 64-byte mini sectors
  header.data.append(QByteArray(6, '\0'));
  header.u32(0); // directory sectors (version 3)
  header.u32(fatSectors);
  header.u32(directory);
  header.u32(0);
  header.u32(4096);
  header.u32(EndOfChain); // no mini FAT
  header.u32(0);
  header.u32(difatSectors ? firstDifat : EndOfChain);
  header.u32(difatSectors);
  for (std::uint32_t i = 0; i < 109; ++i)
    header.u32(i < fatSectors ? firstFat + i : Free);

  QByteArray out = header.data;
  out += stream;
  // Fills the last stream sector, as the directory must start on a sector boundary.
  out.append(QByteArray(qsizetype(streamSectors) * Sector - stream.size(), '\0'));

  Bytes dir;
  // Each entry is exactly 128 bytes, so the four written below fill the one directory sector.
  const auto entry = [&](const QString &name, unsigned type, std::uint32_t child, std::uint32_t start,
                         std::uint32_t size) {
    const qsizetype begin = dir.data.size();
    dir.utf16(name.left(31));
    dir.data.append(QByteArray(64 - (dir.data.size() - begin), '\0'));
    // The length is in bytes and includes the terminating zero: "Workbook" gives (8 + 1) * 2 = 18.
    dir.u16(name.isEmpty() ? 0 : unsigned((name.left(31).size() + 1) * 2));
    dir.u8(type);
    dir.u8(1); // black
    dir.u32(Free);
    dir.u32(Free);
    dir.u32(child);
    dir.data.append(QByteArray(16 + 4 + 16, '\0')); // class, state, times
    dir.u32(start);
    dir.u32(size);
    dir.u32(0);
  };
  // The root's child is entry 1, the stream, so the order of these calls matters.
  entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
  entry(streamName, 2, Free, 0, std::uint32_t(stream.size()));
  entry(QString(), 0, Free, 0, 0);
  entry(QString(), 0, Free, 0, 0);
  out += dir.data;

  std::vector<std::uint32_t> fat(size_t(fatSectors) * 128, Free);
  // Each sector names its successor: eight sectors give 1, 2 and so on to 7, then the end mark.
  for (std::uint32_t i = 0; i < streamSectors; ++i)
    fat[i] = i + 1 < streamSectors ? i + 1 : EndOfChain;
  fat[directory] = EndOfChain;
  for (std::uint32_t i = 0; i < fatSectors; ++i)
    fat[firstFat + i] = FatSector;
  for (std::uint32_t i = 0; i < difatSectors; ++i)
    fat[firstDifat + i] = DifatSector;
  Bytes fatBytes;
  for (std::uint32_t v : fat)
    fatBytes.u32(v);
  out += fatBytes.data;

  Bytes difat;
  for (std::uint32_t d = 0; d < difatSectors; ++d) {
    for (std::uint32_t i = 0; i < 127; ++i) {
      const std::uint32_t fatIndex = 109 + d * 127 + i;
      difat.u32(fatIndex < fatSectors ? firstFat + fatIndex : Free);
    }
    // The last of the 128 slots links to the next DIFAT sector, which is why only 127 hold FAT
    // positions.
    difat.u32(d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
  }
  out += difat.data;
  // The extra sector is the header, which total does not count.
  Q_ASSERT(out.size() == qsizetype(Sector) * (total + 1));
  return out;
}

} // namespace xls
