/*
 * Fills a small test with readings, turns it into report rows and compares the cells, pages and
 * files with expected values. The fixture holds a configuration, a test and a report bound to that
 * test; the report tests call Readings(), add columns, run BuildReportRows() and read the cells
 * with Column(). The page tests hand the built report to TReportPages and record what it draws,
 * while the settings and CSV tests write to a temporary directory. BuildReportRows() has to run
 * again after the readings or the report style change.
 */
#include "TabularReport.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "RecordingDevice.h"
#include "SoilBar.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class TabularReport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    TCPTChannelSettings *qc = cfg.ChannelsSettings.GetByNumber(1);
    qc->SetDisplayUnit(0);
    qc->Precision = 2;
    SetGlobalTestRecordContext(&context);
  }
  // The global pointer refers to a member of this fixture, so it is cleared before the fixture is
  // destroyed.
  void TearDown() override { SetGlobalTestRecordContext(nullptr); }

  // Readings every 0.02 m from 0, channel 1 = the reading's index.
  void Readings(int count)
  {
    test.SetCount(count);
    test.NewChannel(1);
    // Because the value is the index, a cell tells which reading it came from: reading 10 lies at
    // 0.20 m and holds 10.
    for (int i = 0; i < count; ++i) {
      test.Glebokosc()->SetValue(i, i * 0.02);
      test.GetChannel(1)->SetValue(i, i);
    }
  }

  // Returns a copy of the formatted cells, so a list taken before a rebuild keeps the old texts.
  QStringList Column(int index) const { return report.Columns.at(std::size_t(index))->Dane; }
  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  // Points into cfg, while test takes this context and report takes the test. The four must stay
  // declared in this order.
  TTestRecordContext context = [this] {
    TTestRecordContext c;
    c.ChannelsSettings = &cfg.ChannelsSettings;
    return c;
  }();
  TDaneSondowania test{&context};
  TCPTRaportS report{&test};
};

} // namespace

TEST_F(TabularReport, SettingsFileKeepsRepeatedHeaderIdsAndIgnoresOtherVersions)
{
  TReportSettings settings(&cfg.ChannelsSettings);
  settings.SelectedHeaderElements = {100, 1};
  settings.DataInterval = 0.5;
  settings.IncludeReportDate = false;
  TReportColumnSettings *depth = settings.AppendColumn(0);
  depth->Selected = true;
  depth->Width = 30.5;
  depth->DataFont.Size = 14;
  // A channel has one column at most: appending channel 0 again returns the existing column with
  // its settings, which is why two columns are loaded below and not three.
  EXPECT_EQ(settings.AppendColumn(0), depth);
  settings.AppendColumn(SoilDescriptionColumn);
  EXPECT_EQ(settings.GetByChannelNumber(SoilDescriptionColumn)->Description, "Soil description name");
  ASSERT_TRUE(settings.SaveToXML(path("report.cfg")));

  xml::Document doc;
  ASSERT_TRUE(doc.loadFromFile(path("report.cfg")));
  // Both ids are written as attributes of the same name on one element, so they are read back as a
  // list in file order.
  const std::vector<QString> ids = doc.root()->findChild(u"HeaderElements")->attributeValues(u"HeaderID");
  EXPECT_EQ(ids, (std::vector<QString>{"100", "1"}));
  EXPECT_EQ(doc.root()->attribute(u"Version"), "1.01");

  TReportSettings again(&cfg.ChannelsSettings);
  // Loading adds to the ids already there: the preset 1 stays first, 100 is appended and the 1
  // from the file is not entered twice.
  again.SelectedHeaderElements = {1};
  again.LoadFromXML(path("report.cfg"));
  EXPECT_EQ(again.SelectedHeaderElements, (std::vector<int>{1, 100}));
  EXPECT_DOUBLE_EQ(again.DataInterval, 0.5);
  EXPECT_FALSE(again.IncludeReportDate);
  ASSERT_EQ(again.Count(), 2);
  EXPECT_TRUE(again.Get(0)->Selected);
  EXPECT_DOUBLE_EQ(again.Get(0)->Width, 30.5);
  EXPECT_EQ(again.Get(0)->DataFont.Size, 14);
  EXPECT_EQ(again.Get(1)->ChannelNumber, SoilDescriptionColumn);

  const struct {
    const char *name;
    QByteArray content;
  } ignored[] = {
      {"version 1.0", "<CPTReportSettings Version=\"1.0\" DataInterval=\"9\"/>"},
      {"no version", "<CPTReportSettings DataInterval=\"9\"/>"},
      {"foreign root", "<Other Version=\"1.01\" DataInterval=\"9\"/>"},
      {"damaged", "<CPTReportSettings Version=\"1.01\" DataInterval=\"9\"><CPTRep"},
  };
  // Each file carries a DataInterval of 9, so an interval of 0.2 and an empty column list show
  // that nothing was taken over. The damaged file has the right root and version but breaks off
  // inside a tag, so even the attributes before the break must not count.
  for (const auto &c : ignored) {
    QFile file(path("bad.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.content);
    file.close();
    TReportSettings bad(&cfg.ChannelsSettings);
    bad.LoadFromXML(path("bad.cfg"));
    EXPECT_DOUBLE_EQ(bad.DataInterval, 0.2) << c.name;
    EXPECT_EQ(bad.Count(), 0) << c.name;
  }

  QFile file(path("dup.cfg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A root name in lower case is accepted. Of the three header values the repeated 15 and the
  // non-numeric x leave no entry of their own, and an empty description is replaced by the
  // channel's display name.
  file.write("<cptreportsettings Version=\"1.01\"><HeaderElements HeaderID=\"15\" headerid=\"15\" HeaderID=\"x\"/>"
             "<CPTReportColumn Width=\"3\"/><CPTReportColumn ChannelNumber=\"1\" Description=\"\"/></cptreportsettings>");
  file.close();
  TReportSettings dup(&cfg.ChannelsSettings);
  dup.LoadFromXML(path("dup.cfg"));
  EXPECT_EQ(dup.SelectedHeaderElements, (std::vector<int>{15}));
  ASSERT_EQ(dup.Count(), 1); // the column without a channel number is skipped
  EXPECT_EQ(dup.Get(0)->Description, cfg.ChannelsSettings.GetDisplayString(1, cdName, false, udNone));
}

TEST_F(TabularReport, PointModeRowsAtTheMarks)
{
  Readings(51); // 0 ... 1.00 m
  report.AddColumn(0, "Depth");
  report.AddColumn(1, "qc");
  report.ReportStyle = 2;
  report.DataIncrement = 0.2;
  BuildReportRows(report, test, false);
  // The first row is not a mark but reading 1 at 0.020 m; the reading at depth 0 gives no row.
  // After it the marks are multiples of 0.2 m.
  EXPECT_EQ(Column(0), (QStringList{"0.020  ", "0.200  ", "0.400  ", "0.600  ", "0.800  ", "1.000  "}));
  // The reading at each mark: 0.2 m is reading 10.
  EXPECT_EQ(Column(1), (QStringList{"1.00  ", "10.00  ", "20.00  ", "30.00  ", "40.00  ", "50.00  "}));

  // A reading less than half a millimetre short of the mark makes it.
  test.Glebokosc()->SetValue(10, 0.1996);
  BuildReportRows(report, test, false);
  EXPECT_EQ(Column(1).at(1), "10.00  ");
  // At 0.1994 m the reading is 0.6 mm short of the mark, which is too much, so the row goes to
  // reading 11 at 0.22 m.
  test.Glebokosc()->SetValue(10, 0.1994);
  BuildReportRows(report, test, false);
  EXPECT_EQ(Column(1).at(1), "11.00  ");
}

TEST_F(TabularReport, MeanModeCentresAndAllDataRows)
{
  Readings(51);
  report.AddColumn(0, "Depth");
  report.AddColumn(1, "qc");
  report.ReportStyle = 1;
  report.DataIncrement = 0.2;
  BuildReportRows(report, test, false);
  ASSERT_GE(Column(0).size(), 3);
  // The depth shown is the middle of an interval: the first runs from 0.02 to 0.22 m with its
  // centre at 0.12 m, and the next centres follow 0.2 m apart.
  EXPECT_EQ(Column(0).mid(0, 3), (QStringList{"0.120  ", "0.320  ", "0.520  "}));
  // Readings 0 to 11 (0.22 m reaches the first interval end): mean 5.5.
  EXPECT_EQ(Column(1).at(0), "5.50  ");
  // The last argument switches the depths to feet: 0.12 / 0.3048 gives 0.394.
  BuildReportRows(report, test, true);
  EXPECT_EQ(Column(0).at(0), QString::number(0.12 / 0.3048, 'f', 3) + "  ");

  report.ReportStyle = 0;
  BuildReportRows(report, test, false);
  // Style 0 gives a row for each reading but the one at depth 0, so 51 readings make 50 rows.
  EXPECT_EQ(Column(0).size(), 50);
  EXPECT_EQ(Column(0).front(), "0.020  ");
  EXPECT_EQ(Column(1).back(), "50.00  ");

  Readings(0);
  report.ReportStyle = 1;
  BuildReportRows(report, test, false);
  EXPECT_EQ(report.RowCount(), 0);
}

TEST_F(TabularReport, SoilColumnCellsFromTheShownSoilColumn)
{
  Readings(11);
  test.SetMethodID(3);
  TClassificationLayer *layer = test.SoilBar()->AppendLayer(1);
  layer->Top = 0;
  // The layer's lower edge is exclusive: reading 4 at 0.08 m lies in it, reading 5 at exactly 0.10
  // m does not.
  layer->Thickness = 0.1;
  layer->Opis = QStringLiteral("sand");
  report.AddColumn(SoilDescriptionColumn, "Soil");
  BuildReportRows(report, test, false);
  EXPECT_TRUE(Column(0).join("").isEmpty()); // soil column hidden
  test.SlupekWidoczny = true;
  BuildReportRows(report, test, false);
  EXPECT_EQ(Column(0).at(0), "sand  ");
  EXPECT_EQ(Column(0).at(3), "sand  ");  // reading 4 at 0.08 m
  EXPECT_EQ(Column(0).at(4), "");        // reading 5 at 0.10 m: below the layer
}

namespace
{
// Counts the texts on the one given page that equal text exactly, so "2" finds a page number but
// not a cell such as "2.00  ".
int pagesWithText(const std::vector<std::unique_ptr<TRecordingDevice>> &pages, const QString &text, int page)
{
  int n = 0;
  for (const TRecordedItem *item : pages[std::size_t(page)]->Texts())
    n += item->text == text ? 1 : 0;
  return n;
}
} // namespace

TEST_F(TabularReport, RowsContinueUnderNewCaptionsAndTheLastRowMovesWhenThePageIsFull)
{
  Readings(400);
  report.AddColumn(0, "Depth");
  report.AddColumn(1, "Cone");
  report.Title = QStringLiteral("Report of CPT");
  report.Header.Get(1)->Selected = true;
  report.Header.Get(1)->Title = QStringLiteral("Test");
  report.Header.Get(1)->Description = QStringLiteral("CPT-9");
  report.Summary = {QStringLiteral("end of table")};
  BuildReportRows(report, test, false);
  const TPreviewDevice device(254, 254, 2100, 2970);
  TReportPages producer(report, test, device, false, QDate(2026, 1, 2));
  auto pages = RenderPagesRecorded(device, [&](QPainter &p, int i) { return producer.DrawPage(p, i); });
  ASSERT_GE(pages.size(), 2u);
  ASSERT_LT(pages.size(), 30u);
  EXPECT_EQ(pagesWithText(pages, "Report of CPT", 0), 1);
  EXPECT_EQ(pagesWithText(pages, "Test: CPT-9", 0), 1);
  EXPECT_EQ(pagesWithText(pages, "Report of CPT", 1), 0);
  EXPECT_EQ(pagesWithText(pages, "Cone", 1), 1);
  EXPECT_EQ(pagesWithText(pages, "[m]", 1), 1);
  EXPECT_EQ(pagesWithText(pages, "end of table", int(pages.size()) - 1), 1);
  // Rows on page 1 (the second page): a report with one row more than page 0 holds puts its last
  // row there under the caption and unit rows.
  int firstPageRows = 0;
  // Finds one text per row: a depth cell ends in two spaces, contains a point and stays left of 46
  // mm, which keeps texts further right out of the count.
  for (const TRecordedItem *item : pages[0]->Texts())
    firstPageRows += item->text.endsWith(QStringLiteral("  ")) && item->font.pixelSize() > 0 &&
                             item->text.contains(QLatin1Char('.')) && item->rect.right() < device.MMToXPx(46)
                         ? 1
                         : 0;
  ASSERT_GT(firstPageRows, 10);
  Readings(firstPageRows + 2); // rows = readings - 1
  // With no summary after the table, only the extra row can open the second page.
  report.Summary.clear();
  report.ReportStyle = 0;
  BuildReportRows(report, test, false);
  ASSERT_EQ(report.RowCount(), firstPageRows + 1);
  TReportPages again(report, test, device, false);
  pages = RenderPagesRecorded(device, [&](QPainter &p, int i) { return again.DrawPage(p, i); });
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pagesWithText(pages, "Cone", 1), 1);
  EXPECT_EQ(pagesWithText(pages, report.Columns[0]->Dane.back(), 1), 1);
  EXPECT_EQ(pagesWithText(pages, "2", 1), 1); // the page number
}

TEST_F(TabularReport, ContentTallerThanAPageIsCutOnItsOwnPage)
{
  Readings(4); // three rows
  report.AddColumn(0, "Depth")->Font.Size = 3000;
  BuildReportRows(report, test, false);
  const TPreviewDevice device(254, 254, 2100, 2970);
  TReportPages rows(report, test, device, false);
  // No page can hold even one row in this font, so each of the three rows takes a page of its own.
  EXPECT_EQ(RenderPagesRecorded(device, [&](QPainter &p, int i) { return rows.DrawPage(p, i); }).size(), 3u);

  report.Columns[0]->Font.Size = 8;
  report.Columns[0]->HeaderFont.Size = 3000; // the caption rows alone are taller than the page
  TReportPages captions(report, test, device, false);
  // A producer that kept retrying the captions would run on to the page cap, so a small upper
  // bound is enough here.
  EXPECT_LE(RenderPagesRecorded(device, [&](QPainter &p, int i) { return captions.DrawPage(p, i); }).size(), 3u);

  report.Columns[0]->HeaderFont.Size = 10;
  report.Summary = {QStringLiteral("huge"), QStringLiteral("huge too")};
  report.SummaryFont.Size = 3000;
  TReportPages summary(report, test, device, false);
  // The three small rows share a page, and each of the two huge summary lines adds one.
  EXPECT_EQ(RenderPagesRecorded(device, [&](QPainter &p, int i) { return summary.DrawPage(p, i); }).size(), 3u);
}

TEST_F(TabularReport, CsvLinesEndWithTheSeparatorAndKeepEveryCharacter)
{
  Readings(3);
  report.Title = QStringLiteral("Title");
  report.AddColumn(0, "Depth");
  report.AddColumn(SoilDescriptionColumn, "Soil");
  report.AddColumn(1, "qc");
  BuildReportRows(report, test, false);
  ASSERT_TRUE(SaveReportCsv(path("r.csv"), report, test, false, QLatin1Char(';')));
  QFile file(path("r.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  // Table lines end with a separator before the line break, the title line does not. Cells are
  // written without their two trailing spaces, and the soil column has neither a unit nor, with no
  // soil column shown, any text.
  const QByteArray expected = "Title\r\nDepth;Soil;qc;\r\n[m];;[" + test.ChannelUnit(1, udShort).toLatin1() +
                              "];\r\n0.020;;1.00;\r\n0.040;;2.00;\r\n";
  EXPECT_EQ(bytes, expected);

  report.Title = QStringLiteral("Caf\u00e9");
  ASSERT_TRUE(SaveReportCsv(path("r.csv"), report, test, false, QLatin1Char(';')));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("Caf\xE9\r\n")); // Windows-1252
  // Closed before the path is written again, and because a QFile that is still open cannot be
  // opened a second time.
  file.close();
  // U+0141 and U+017A have no code in Windows-1252, so the file is written as UTF-8 and begins
  // with a byte order mark.
  report.Title = QStringLiteral("\u0141\u00f3d\u017a");
  ASSERT_TRUE(SaveReportCsv(path("r.csv"), report, test, false, QLatin1Char(';')));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF" + report.Title.toUtf8() + "\r\n"));
}
