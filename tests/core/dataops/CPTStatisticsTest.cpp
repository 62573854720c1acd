/*
 * Runs the statistics from test files on disk to the finished workbook. AddFiles collects paths,
 * Calculate loads them and fills the classification sheet (0) and header sheet (1), and
 * RefreshVane writes the vane sheet (2) from the loaded tests. Vane holes are therefore attached
 * through Tests() after Calculate and before RefreshVane. Most checks read cells in memory; the
 * export test writes the file and reads it back through dumpXls.
 */
#include "CPTStatistics.h"
#include "DataopsFixture.h"
#include "VaneTests.h"
#include "XlsDump.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <sys/stat.h>

using dataops::TCPTStatistic;

namespace
{

// Looks the cell up with find, so reading adds no cells to the workbook. An absent cell and a
// blank one both give an empty string, so a check against "" cannot tell them apart.
QString cell(const xls::Workbook &book, int sheet, int row, int column)
{
  auto &cells = const_cast<xls::Workbook &>(book).sheet(sheet).cells();
  const auto it = cells.find({row, column});
  return it == cells.end() ? QString() : it->second.text;
}

// A missing cell gives an empty object, whose fields read as empty values, so the caller's
// comparison fails instead of the lookup.
QJsonObject findCell(const QJsonObject &sheet, int row, int column)
{
  for (const auto &value : sheet["cells"].toArray()) {
    const QJsonObject c = value.toObject();
    if (c["row"].toInt() == row && c["col"].toInt() == column)
      return c;
  }
  return {};
}

} // namespace

class CPTStatistics : public DataopsFixture
{
protected:
  // Each layer is top, thickness and soil index. Test A has 2 of soil 0 and then 3 of soil 1, 5 in
  // all; test B has 5 of soil 1.
  void twoTests(TCPTStatistic &stat)
  {
    stat.AddFiles({writeTest("a.xcpd", "A", 0.0, std::vector<double>(51, 1.0), {{0, 2, 0}, {2, 3, 1}}),
                   writeTest("b.xcpd", "B", 0.0, std::vector<double>(51, 2.0), {{0, 5, 1}})});
    stat.ClassificationNumber = method().Number();
  }
};

TEST_F(CPTStatistics, ClassificationSheetSharesPerTestAndTotal)
{
  TCPTStatistic stat(cfg, classes);
  twoTests(stat);
  ASSERT_TRUE(stat.Calculate()) << shownTexts().join('|').toStdString();
  const xls::Workbook &book = stat.Workbook();
  const int soils = method().SoilCount();
  // Column 0 holds the test name and each soil takes two columns, thickness and percent, so the
  // summary pair starts after 1 + 2 * soils columns.
  const int summary = 1 + 2 * soils;
  // Row 2: A; row 3: B; row 4: TOTAL.
  EXPECT_EQ(cell(book, 0, 2, 0), "A");
  EXPECT_EQ(cell(book, 0, 2, 1), "2.00");
  EXPECT_EQ(cell(book, 0, 2, 2), "40.00");
  EXPECT_EQ(cell(book, 0, 2, 3), "3.00");
  EXPECT_EQ(cell(book, 0, 2, 4), "60.00");
  EXPECT_EQ(cell(book, 0, 2, summary), "5.00");
  // Soil percentages relate to the row's own length, 2 / 5 = 40 %, but this one relates to all
  // tests together: 5 / 10 = 50 %.
  EXPECT_EQ(cell(book, 0, 2, summary + 1), "50.00");
  // A soil that does not occur in a test leaves its cell blank rather than showing 0.00.
  EXPECT_EQ(cell(book, 0, 3, 1), "");
  EXPECT_EQ(cell(book, 0, 3, 4), "100.00");
  EXPECT_EQ(cell(book, 0, 4, 0), "TOTAL");
  EXPECT_EQ(cell(book, 0, 4, 1), "2.00");
  EXPECT_EQ(cell(book, 0, 4, 2), "20.00");
  EXPECT_EQ(cell(book, 0, 4, 3), "8.00");
  EXPECT_EQ(cell(book, 0, 4, 4), "80.00");
  EXPECT_EQ(cell(book, 0, 4, summary), "10.00");
  EXPECT_EQ(cell(book, 0, 4, summary + 1), "100.00");
  EXPECT_EQ(cell(book, 0, 0, 1), method().Soils().Get(0)->Name);
  EXPECT_EQ(cell(book, 0, 1, 2), "[%]");
  EXPECT_EQ(cell(book, 0, 0, summary), "Summary");
  EXPECT_EQ(cfg.StatisticSettings.LastClassificationNumber, method().Number());
}

TEST_F(CPTStatistics, EmptyFileListGivesHeadingsAndZeroTotal)
{
  cfg.StatisticSettings.SelectedHeaderItems.SetItems({1});
  TCPTStatistic stat(cfg, classes);
  stat.ClassificationNumber = method().Number();
  ASSERT_TRUE(stat.Calculate());
  const xls::Workbook &book = stat.Workbook();
  EXPECT_EQ(cell(book, 0, 0, 0), "Test name");
  EXPECT_EQ(cell(book, 0, 2, 0), "TOTAL");
  EXPECT_EQ(cell(book, 0, 2, 1 + 2 * method().SoilCount()), "0.00");
  // With a total length of 0 there is no share to compute, so the percent cell stays blank while
  // the length reads 0.00.
  EXPECT_EQ(cell(book, 0, 2, 2 + 2 * method().SoilCount()), "");
  EXPECT_EQ(cell(book, 0, 2, 1), "");
  // The header sheet: names of test name, depth and the chosen field, no test rows.
  EXPECT_FALSE(cell(book, 1, 0, 2).isEmpty());
  EXPECT_EQ(cell(book, 1, 1, 0), "");
}

TEST_F(CPTStatistics, UnreadableFilesAreNamedAndLeftOut)
{
  TCPTStatistic stat(cfg, classes);
  twoTests(stat);
  const QString broken = dir.filePath("broken.xcpd");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<not a test");
  f.close();
  stat.AddFiles({broken, dir.filePath("missing.xcpd"), dir.filePath("A.XCPD").replace("A.XCPD", "a.XCPD")});
  EXPECT_EQ(stat.Files.size(), 4); // the same path in another letter case is not added
  // False reports the two files that failed, but the readable ones are still worked out: A and B
  // take rows 2 and 3, and TOTAL follows in row 4.
  EXPECT_FALSE(stat.Calculate());
  EXPECT_EQ(stat.NotLoadedFiles, QStringList({broken, dir.filePath("missing.xcpd")}));
  EXPECT_TRUE(shownTexts().last().contains("missing.xcpd"));
  EXPECT_EQ(stat.Tests().size(), 2u);
  EXPECT_EQ(cell(stat.Workbook(), 0, 4, 0), "TOTAL");
}

TEST_F(CPTStatistics, ExportedWorkbookReadsBackWithFillsMergesAndUnicode)
{
  TCPTStatistic stat(cfg, classes);
  twoTests(stat);
  ASSERT_TRUE(stat.Calculate());
  // Give the first test a vane hole so the vane headings are written.
  TDaneSondowania *a = stat.Tests()[0].get();
  a->VaneHole = std::make_unique<TVaneHole>();
  a->VaneHole->VaneSize()->ID = 1;
  stat.RefreshVane({1}, false);
  const QString path = dir.filePath("stat.xls");
  QString error;
  ASSERT_TRUE(stat.Export(path, &error)) << error.toStdString();
  const QJsonObject dump = dumpXls(path);
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  const QJsonArray sheets = dump["sheets"].toArray();
  ASSERT_EQ(sheets.size(), 3);
  EXPECT_EQ(sheets[0]["name"].toString(), "Classification");
  EXPECT_EQ(sheets[1]["name"].toString(), "Header");
  EXPECT_EQ(sheets[2]["name"].toString(), "Vane");
  const QJsonObject classification = sheets[0].toObject();
  EXPECT_EQ(findCell(classification, 2, 1)["value"].toString(), "2.00");
  EXPECT_EQ(findCell(classification, 2, 1)["fill"].toArray(), QJsonArray({144, 238, 144}));
  EXPECT_EQ(findCell(classification, 2, 2)["fill"].toArray(), QJsonArray({135, 206, 250}));
  // The bounds are first row, end row, first column, end column, with the ends exclusive: row 0
  // over columns 1 and 2, the soil name above its pair.
  EXPECT_TRUE(classification["merged"].toArray().contains(QJsonArray({0, 1, 1, 3})));
  const QJsonObject vane = sheets[2].toObject();
  EXPECT_EQ(findCell(vane, 1, 5)["value"].toString(), "Shear strength τ [MPa]");
  EXPECT_TRUE(vane["merged"].toArray().contains(QJsonArray({0, 1, 3, 9})));

  // Replacing asks first; No keeps the file.
  QFile::resize(path, 10);
  // Cut to 10 bytes, the file shows by its size whether it was rewritten. After No, Export returns
  // false with an empty error, which sets a refusal by the user apart from a failed write.
  user.queueAnswer(ui::No);
  EXPECT_FALSE(stat.Export(path, &error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(QFileInfo(path).size(), 10);
  EXPECT_TRUE(shownTexts().last().startsWith("File " + path + " already exists"));
  EXPECT_TRUE(shownTexts().last().endsWith("Ok to overwrite ?"));
  user.queueAnswer(ui::Yes);
  EXPECT_TRUE(stat.Export(path, &error));
  EXPECT_GT(QFileInfo(path).size(), 10);
}

TEST_F(CPTStatistics, VaneSheetRowsStatusesAndMeans)
{
  TCPTStatistic stat(cfg, classes);
  // Readings are 0.1 apart and hold 1 to 11, so the value at depth d is 10 * d + 1 and the means
  // can be worked out by hand.
  stat.AddFiles({writeTest("a.xcpd", "A", 0.0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {{0, 1, 0}}),
                 writeTest("b.xcpd", "B", 0.0, std::vector<double>(11, 1.0), {{0, 1, 1}})});
  stat.ClassificationNumber = method().Number();
  ASSERT_TRUE(stat.Calculate());
  TDaneSondowania *a = stat.Tests()[0].get();
  a->VaneHole = std::make_unique<TVaneHole>();
  a->VaneHole->VaneSize()->ID = 3;
  a->VaneHole->VaneSize()->Height = 200; // mm
  a->VaneHole->VaneSize()->Diameter = 100;
  a->VaneHole->HoleName = "V1";
  for (double depth : {0.4, 0.6, 0.9})
    a->VaneHole->AppendTest(0.05, depth);
  // B's hole lost its size: the file must be read again, and there is none.
  TDaneSondowania *b = stat.Tests()[1].get();
  b->VaneHole = std::make_unique<TVaneHole>();
  b->VaneHole->FileName = "C:\\field\\..\\vane.vns";
  stat.RefreshVane({1}, false);
  const xls::Workbook &book = stat.Workbook();
  for (int row = 2; row <= 4; ++row)
    EXPECT_EQ(cell(book, 2, row, 0), "A");
  // Depth 0.4, height 0.2 m: readings 0.2 .. 0.4 hold 3, 4, 5.
  EXPECT_EQ(cell(book, 2, 2, 4), "0.4");
  EXPECT_EQ(cell(book, 2, 2, 7), "200");
  EXPECT_DOUBLE_EQ(a->VaneHole->Get(0)->MeanValues.at(0), 4.0);
  // Depth 0.9 less the height of 0.2 m gives readings 0.7 to 0.9, which hold 8, 9 and 10.
  EXPECT_DOUBLE_EQ(a->VaneHole->Get(2)->MeanValues.at(0), 9.0);
  EXPECT_EQ(cell(book, 2, 2, 1), method().ClassificationName());
  EXPECT_EQ(cell(book, 2, 2, 2), method().Soils().Get(0)->Name);
  // Test A fills rows 2 to 4, one for each vane depth; B has no vane readings but still gets one
  // row to carry its status.
  EXPECT_EQ(cell(book, 2, 5, 0), "B");
  EXPECT_EQ(cell(book, 2, 5, 3), "Error reolading Vane file");

  // Only B's own folder is looked in, at the stored name's file part, and only at a regular file.
  QStringList asked;
  dataops::VaneFileReader() = [&](const QString &file, TVaneHole &) {
    asked << file;
    return false;
  };
  const dataops::TVaneFileReader real = dataops::VaneFileReader();
  stat.RefreshVane({1}, true);
  dataops::VaneFileReader() = real;
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  // With the second argument true, a test without usable vane data loses its row, and the choice
  // is kept in the settings.
  EXPECT_EQ(cell(stat.Workbook(), 2, 5, 0), "");
  EXPECT_TRUE(cfg.StatisticSettings.HideCPTWithoutVane);

  // A damaged vane file beside the test is a status-4 row too, not a crash.
  QFile damaged(QDir(dir.path()).filePath("vane.vns"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("<VaneFile><Header");
  damaged.close();
  stat.RefreshVane({1}, false);
  EXPECT_EQ(cell(stat.Workbook(), 2, 5, 3), "Error reolading Vane file");

  // A stored path naming a FIFO or another folder's file: only the file of that name beside the
  // test is read, and at once.
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  const QString fifo = other.filePath(QStringLiteral("vane.vns"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString &stored : {fifo, QStringLiteral("/dev/zero")}) {
    b->VaneHole->FileName = stored;
    // An ID of -1 marks the size as missing, which is what makes RefreshVane look for the file
    // again.
    b->VaneHole->VaneSize()->ID = -1;
    asked.clear();
    dataops::VaneFileReader() = [&](const QString &file, TVaneHole &) {
      asked << file;
      return false;
    };
    // Reading the FIFO would wait for ever, and the test would run into its time limit.
    stat.RefreshVane({1}, false);
    dataops::VaneFileReader() = real;
    // The FIFO's name, vane.vns, matches the regular file already beside the test, so that one is
    // asked for. No file named zero exists there, so for the second path the reader is not called
    // at all.
    const QString beside = QDir(dir.path()).filePath(QFileInfo(stored).fileName());
    EXPECT_EQ(asked, QFileInfo(beside).isFile() ? QStringList{beside} : QStringList{}) << stored.toStdString();
  }
}
