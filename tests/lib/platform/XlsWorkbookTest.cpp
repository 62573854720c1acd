/*
 * Writes workbooks to disk and has a separate reader dump them as JSON, so that errors shared by a
 * writer and its own reader cannot hide. The first test covers cell contents, formats, merges,
 * sheet names and the grid limits. The second fills a sheet to its last row, so that strings and
 * sector tables outgrow a single record and the file header.
 */
#include "XlsWorkbook.h"

#include "XlsDump.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

QJsonObject cellAt(const QJsonObject &sheet, int row, int col)
{
  // A linear search, quick for cells near the start of the list. A cell that is not found gives an
  // empty object whose fields read as empty text or 0, so the comparison fails rather than the
  // access.
  for (const QJsonValue &v : sheet["cells"].toArray())
    if (v["row"].toInt() == row && v["col"].toInt() == col)
      return v.toObject();
  return {};
}

QJsonArray rgb(int r, int g, int b)
{
  return QJsonArray{r, g, b};
}

TEST(XlsWorkbook, IndependentReaderFindsCellsFormatsColoursAndMerges)
{
  QTemporaryDir dir;
  xls::Workbook book;
  xls::CellFormat heading;
  heading.bold = true;
  heading.fillColor = xls::Rgb{255, 255, 0};
  heading.align = xls::HAlign::Center;
  // addFormat returns a number that the cells refer to, and the same format added again gives the
  // same number.
  const int bold = book.addFormat(heading);
  xls::CellFormat decimals;
  decimals.numberFormat = QStringLiteral("0.000");
  const int threeDecimals = book.addFormat(decimals);
  xls::CellFormat coloured;
  coloured.fontColor = xls::Rgb{18, 52, 86};
  coloured.border = true;
  const int odd = book.addFormat(coloured);
  EXPECT_EQ(book.addFormat(decimals), threeDecimals);
  xls::Sheet &data = book.addSheet(QStringLiteral("Data"));
  data.setText(0, 0, QStringLiteral("Depth [m]"), bold);
  data.setText(0, 1, QStringLiteral("σ'Vo ≥ qc – €"), bold); // beyond Latin-1: 16-bit strings
  // The arguments are first row, first column, last row and last column, both ends included. The
  // reader gives row start, row end, column start and column end with the ends excluded, so this
  // merge comes back as 0, 1, 2, 5.
  data.merge(0, 2, 0, 4);
  data.setText(0, 2, QStringLiteral("merged title"));
  data.setNumber(1, 0, 0.02, threeDecimals);
  data.setNumber(1, 1, -1.5e-7, odd);
  data.setNumber(2, 0, std::nan(""));
  data.setText(2, 1, QStringLiteral("Depth [m]")); // a shared string used twice
  data.setColumnWidth(1, 20);
  // Rows and columns count from 0, so 65535 and 255 are the last ones and the next index is
  // refused without an exception.
  EXPECT_FALSE(data.setNumber(65536, 0, 1));
  EXPECT_FALSE(data.setNumber(0, 256, 1));
  xls::Sheet &other = book.addSheet(QStringLiteral("Data")); // made unique
  // The last column, and a row number that does not fit in one byte.
  other.setNumber(300, 255, 42);
  // The six characters not allowed in a sheet name become underscores, while the letters stay.
  book.addSheet(QStringLiteral("a/b:c*?[x]"));

  const QString path = dir.filePath("book.xls");
  QString error;
  ASSERT_TRUE(book.saveToFile(path, &error)) << error.toStdString();
  const QJsonObject dump = dumpXls(path);
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  const QJsonArray sheets = dump["sheets"].toArray();
  ASSERT_EQ(sheets.size(), 3);
  const QJsonObject first = sheets[0].toObject();
  EXPECT_EQ(first["name"].toString(), QStringLiteral("Data"));
  EXPECT_EQ(sheets[1]["name"].toString(), QStringLiteral("Data (2)"));
  EXPECT_EQ(sheets[2]["name"].toString(), QStringLiteral("a_b_c___x_"));

  const QJsonObject title = cellAt(first, 0, 0);
  EXPECT_EQ(title["value"].toString(), QStringLiteral("Depth [m]"));
  EXPECT_TRUE(title["bold"].toBool());
  EXPECT_EQ(title["fill"].toArray(), rgb(255, 255, 0));
  // 2 is the number by which the file stores centred alignment.
  EXPECT_EQ(title["align"].toInt(), 2);
  EXPECT_EQ(cellAt(first, 0, 1)["value"].toString(), QStringLiteral("σ'Vo ≥ qc – €"));
  // Exact equality holds because the number is stored as a full double; three decimals are a
  // matter of display.
  EXPECT_EQ(cellAt(first, 1, 0)["value"].toDouble(), 0.02);
  EXPECT_EQ(cellAt(first, 1, 0)["format"].toString(), QStringLiteral("0.000"));
  EXPECT_EQ(cellAt(first, 1, 1)["value"].toDouble(), -1.5e-7);
  EXPECT_EQ(cellAt(first, 1, 1)["font_color"].toArray(), rgb(18, 52, 86));
  EXPECT_EQ(cellAt(first, 1, 1)["border"].toInt(), 1);
  EXPECT_EQ(cellAt(first, 2, 0)["type"].toInt(), 6); // NaN: blank
  EXPECT_EQ(cellAt(first, 2, 1)["value"].toString(), QStringLiteral("Depth [m]"));
  EXPECT_EQ(first["merged"].toArray(), (QJsonArray{QJsonArray{0, 1, 2, 5}}));
  // The file counts widths in 1/256 of a character, so 20 characters become 5120.
  EXPECT_EQ(first["widths"]["1"].toInt(), 20 * 256);
  EXPECT_EQ(cellAt(sheets[1].toObject(), 300, 255)["value"].toDouble(), 42.0);
}

TEST(XlsWorkbook, LargeSheetsSpanManyRecordsAndSectors)
{
  // Enough distinct strings to continue the string table over many records and enough cells to
  // need more FAT sectors than the header lists.
  QTemporaryDir dir;
  xls::Workbook book;
  xls::Sheet &sheet = book.addSheet(QStringLiteral("Big"));
  // 9000 Cyrillic letters take two bytes apiece, over 18000 bytes, while a record holds at most
  // 8224: this one string crosses record ends more than once. The ending shows that its tail
  // arrived too.
  const QString longText = QString(9000, QChar(u'ж')) + QStringLiteral("end");
  sheet.setText(0, 0, longText);
  for (int r = 1; r < 65536; ++r) {
    sheet.setNumber(r, 0, r * 0.5);
    sheet.setText(r, 1, QStringLiteral("row %1").arg(r));
    for (int c = 2; c < 10; ++c)
      sheet.setNumber(r, c, r + c);
  }
  const QString path = dir.filePath("big.xls");
  ASSERT_TRUE(book.saveToFile(path));
  // The header lists 109 FAT sectors of 128 entries, and an entry stands for a 512-byte sector.
  // Beyond 7143424 bytes further FAT sectors have to be chained, so a smaller file would not test
  // that path.
  EXPECT_GT(QFileInfo(path).size(), 109 * 128 * 512);
  const QJsonObject dump = dumpXls(path, true);
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  const QJsonObject big = dump["sheets"][0].toObject();
  EXPECT_EQ(big["rows"].toInt(), 65536);
  EXPECT_EQ(cellAt(big, 0, 0)["value"].toString(), longText);
  const QJsonArray cells = big["cells"].toArray();
  // The first row has one cell and the other 65535 rows have ten.
  EXPECT_EQ(big["count"].toInt(), 1 + 65535 * 10);
  // The last row.
  const QJsonObject last = cells.last().toObject();
  EXPECT_EQ(last["row"].toInt(), 65535);
  EXPECT_EQ(last["value"].toDouble(), 65535 + 9.0);
  // The last row ends with column 9 at size - 1, so column 1 lies eight places before it.
  EXPECT_EQ(cells[cells.size() - 9]["value"].toString(), QStringLiteral("row 65535"));
}

} // namespace
