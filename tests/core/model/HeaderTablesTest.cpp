/*
 * Builds a header table of two rows and three columns on a device of known size and checks its
 * layout, cell texts, drawing, hit tests and XML definitions file. Cells take their values from
 * two headers: the shared table header, ID -1, for page data such as scale and page number, and
 * the header of the test data, ID 1. Lengths are in millimetres at 10 pixels each, so the expected
 * rectangles can be worked out by hand. The table header is reached through a global that the
 * fixture sets before each test and clears after it, and a table must be drawn before a point can
 * find a cell.
 */
#include "HeaderTables.h"

#include "DaneSondowania.h"
#include "DisplaySettings.h"
#include "PageFonts.h"
#include "RecordingDevice.h"
#include "TestHeader.h"
#include "XmlDom.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

namespace
{

class HeaderTables : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Must be set before a table is built, since the first header of each table is this object.
    GlobalTableHeader = &tableHeader;
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(QStringLiteral("Tables.definition"));
  }
  // The member it points to dies with the fixture, so the global must not keep the address.
  void TearDown() override { GlobalTableHeader = nullptr; }

  // Two rows of 6 mm; columns: one fixed 30 mm and two sharing the rest.
  std::unique_ptr<TTable> MakeTable()
  {
    auto table = std::make_unique<TTable>(&device, &test, 2, 3, &config);
    table->Columns.Get(0)->Width = 30;
    for (int c = 1; c < 3; ++c) {
      table->Columns.Get(c)->AutoSize = true;
      table->Columns.Get(c)->PercentWidth = 50;
    }
    // Only row 1 is set here, starting at 6 mm. Row 0 keeps the height it was created with, and
    // together they make 12 mm.
    table->Rows.SetRowProperies(1, 6, 6, 50, false);
    return table;
  }

  // Truncating lets one test write the file several times without remains of a longer earlier
  // content. The file is closed when the helper returns, so a load that follows sees all the
  // bytes.
  void Write(const QByteArray &content)
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

  TTableHeader tableHeader;
  TDaneSondowania test;
  TTableConfig config;
  // 254 dots per inch / 25.4 mm = 10 pixels a millimetre, and 210 mm less two margins of 10 mm
  // leaves 190 mm.
  TResolutionDisplayDevice device{254, 210, 10, 10}; // 10 pixels a millimetre, 190 mm printable
  QTemporaryDir dir;
  QString file;
};

TEST_F(HeaderTables, AutoSizeColumnsShareTheFreeWidth)
{
  auto table = MakeTable();
  // The fixed column leaves 190 - 30 = 160 mm, of which each 50 percent share is 80. The left
  // edges follow by adding up: 30, then 30 + 80 = 110.
  table->ArrangeColumns();
  EXPECT_DOUBLE_EQ(table->Columns.Get(1)->Width, 80.0);
  EXPECT_DOUBLE_EQ(table->Columns.Get(2)->Width, 80.0);
  EXPECT_DOUBLE_EQ(table->Columns.Get(1)->Left, 30.0);
  EXPECT_DOUBLE_EQ(table->Columns.Get(2)->Left, 110.0);
  EXPECT_DOUBLE_EQ(table->Height(), 12.0);
}

TEST_F(HeaderTables, HeadersAreTheTableHeaderAndTheTestHeader)
{
  auto table = MakeTable();
  ASSERT_EQ(table->Headers.Count(), 2);
  EXPECT_EQ(table->Headers.Get(0), &tableHeader);
  EXPECT_EQ(table->Headers.GetHeaderByID(1), test.Header.get());
  // Adding a header that is already listed returns its existing index, 1, and makes no second
  // entry.
  EXPECT_EQ(table->Headers.Add(test.Header.get()), 1);
  // Detaching the test data removes its header as well; the table header stays.
  table->SetDane(nullptr);
  EXPECT_EQ(table->Headers.Count(), 1);
}

TEST_F(HeaderTables, ValuesOfTheTableHeaderCells)
{
  auto table = MakeTable();
  struct Case {
    int field;
    QString text;
  };
  test.NewChannel(3);
  const Case cases[] = {
      {-3, QStringLiteral("1:100")}, {-4, QStringLiteral("2/5")}, {-2, QStringLiteral(" u2")}};
  // The three arguments of ValueText are page, page count and scale, so 2, 5, 100 gives "2/5" and
  // "1:100". Field -2 lists the pore pressure positions that have a channel; with channel 3 alone,
  // the name keeps a leading blank.
  for (const Case &c : cases)
    EXPECT_EQ(table->AddField(-1, 0, 1, 0, 1, c.field, 0)->ValueText(2, 5, 100), c.text) << c.field;
  test.NewChannel(4);
  test.NewChannel(5);
  EXPECT_EQ(table->AddField(-1, 0, 1, 0, 1, -2, 0)->ValueText(1, 1, 100), QStringLiteral("u1 u2 u3"));
  // Field -1 holds the logo, which is drawn as a picture and therefore gives no text.
  EXPECT_TRUE(table->AddField(-1, 0, 1, 0, 1, -1, 0)->ValueText(1, 1, 100).isEmpty());
}

TEST_F(HeaderTables, TwoFieldsShareOneCell)
{
  auto table = MakeTable();
  test.Header->GetField(208)->SetNativeValue(512345.678);
  test.Header->GetField(209)->SetNativeValue(6543210.5);
  // The last two arguments are field IDs. A second ID other than 0 makes the cell join both
  // captions and both values with its separator, "/" unless set otherwise.
  TTableField *cell = table->AddField(1, 0, 1, 0, 1, 208, 209);
  // The catalogue's captions and the two decimals of the coordinates.
  EXPECT_EQ(cell->CaptionText(), QStringLiteral("X coordinate/Y coordinate"));
  EXPECT_EQ(cell->ValueText(1, 1, 100), QStringLiteral("512345.68/6543210.50"));
  cell->Separator = QStringLiteral(" - ");
  EXPECT_EQ(cell->CaptionText(), QStringLiteral("X coordinate - Y coordinate"));
  EXPECT_EQ(cell->ValueText(1, 1, 100), QStringLiteral("512345.68 - 6543210.50"));
  // The table was built with a pointer to this config, so a later change shows in the next caption
  // without rebuilding anything.
  config.TableDescriptionsIncludeUnits = true;
  EXPECT_EQ(cell->CaptionText(), QStringLiteral("X coordinate [m] - Y coordinate [m]"));
}

TEST_F(HeaderTables, DrawingPlacesCellsForHitTests)
{
  PageTestApp();
  auto table = MakeTable();
  // After the header ID come start column, column count, start row and row count. This cell fills
  // column 0 over both rows; the next covers columns 1 and 2 in row 1 only.
  table->AddField(-1, 0, 1, 0, 2, -3, 0);
  table->AddField(1, 1, 2, 1, 1, 100, 0);
  table->Rect = TRectD(10, 20, 200, 32);
  EXPECT_EQ(table->GetFieledByPoint(15, 25), nullptr); // nothing before the first drawing

  QImage page(2100, 600, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  table->Draw(painter, 1, 1, 100);
  painter.end();

  // Hit tests take page positions. Less the table origin of 10 and 20, the point 15, 25 is 5, 5 in
  // column 0; 100, 30 is 90, 10 in row 1; and 100, 22 is 90, 2 in row 0, where no cell was added.
  EXPECT_EQ(table->GetFieledByPoint(15, 25), table->Get(0));
  EXPECT_EQ(table->GetFieledByPoint(100, 30), table->Get(1));
  EXPECT_EQ(table->GetFieledByPoint(100, 22), nullptr);
  // The cell rectangle is relative to the table, not to the page: it starts after the 30 mm column
  // and below the first 6 mm row.
  EXPECT_EQ(table->Get(1)->Rectangle(), TRectD(30, 6, 190, 12));
  EXPECT_EQ(page.pixelColor(100, 250), QColor(Qt::black)); // left frame at 10 mm
  // The scale text lands inside its cell.
  bool inked = false;
  // The cell covers pixels 100 to 400 across and 200 to 320 down. The scan stays inside these
  // edges so that the frame cannot be taken for text.
  for (int y = 201; y < 319 && !inked; ++y)
    for (int x = 101; x < 399 && !inked; ++x)
      inked = page.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(inked);
}

TEST_F(HeaderTables, ValuesStayInsideTheirCellsOnEveryDevice)
{
  PageTestApp();
  auto table = MakeTable();
  // Column 0 is 30 mm wide and one row 6 mm high.
  tableHeader.GetField(-1)->SetValue(dir.filePath(QStringLiteral("no logo.bmp")));
  struct Case {
    const char *name;
    QString value;
    QString shownStart; // what the cell shows of it (before any ellipsis)
    bool cut;
  };
  // For the long values only the first four characters are expected on the first line, since the
  // place of the line break depends on the font.
  const Case cases[] = {
      {"fits", QStringLiteral("CPT 7"), QStringLiteral("CPT 7"), false},
      {"one word wider than the cell", QStringLiteral("CPT000000063044_IMBRO_A_SECOND_RUN"),
       QStringLiteral("CPT0"), true},
      {"more words than the cell holds", QStringLiteral("CPTU17.8 + 83BITE and more words to come"),
       QStringLiteral("CPTU"), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    table->ClearFields();
    test.Header->GetField(100)->SetValue(c.value);
    table->AddField(1, 0, 1, 0, 1, 100, 0);
    table->AddField(-1, 1, 1, 0, 2, -1, 0); // the logo cell, its file missing
    table->Rect = TRectD(10, 20, 200, 32);
    // Same scale as the image tests, 254 dots per inch, but it records each text with its
    // rectangle, so overlaps can be checked exactly instead of by pixels.
    TRecordingDevice recorded(2100, 600, 254, 254);
    {
      // The painter ends with this block; the recording is read only after that.
      QPainter painter(&recorded);
      table->Draw(painter, 1, 1, 100);
    }
    const QRectF cell(100, 200, 300, 60); // 10..40 mm across, 20..26 mm down, at 10 pixels a millimetre
    // The logo cell starts at 10 + 30 = 40 mm and spans the 80 mm of column 1 and both rows. No
    // text may reach into it, even with the picture missing.
    const QRectF logo(400, 200, 800, 120);
    QStringList texts;
    std::vector<QRectF> boxes;
    for (const TRecordedItem *text : recorded.Texts()) {
      EXPECT_FALSE(logo.intersects(text->rect)) << text->text.toStdString();
      EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(text->rect)) << text->text.toStdString();
      // Each text is compared with those recorded before it, so caption and value lines may not
      // run into one another.
      for (const QRectF &other : boxes)
        EXPECT_FALSE(other.intersects(text->rect)) << text->text.toStdString();
      boxes.push_back(text->rect);
      texts << text->text;
    }
    // Guards the two index accesses below: the caption is recorded first, then the lines of the
    // value.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Test name"));
    EXPECT_TRUE(texts[1].startsWith(c.shownStart)) << texts[1].toStdString();
    // The last line shown ends with an ellipsis when the value goes on beyond it.
    EXPECT_EQ(texts.back().endsWith(u'…'), c.cut) << texts.join('|').toStdString();
  }
}

TEST_F(HeaderTables, SpanPastTheIntRangeCoversTheRestOfTheTable)
{
  PageTestApp();
  auto table = MakeTable();
  // Spans as a damaged definitions file may carry them.
  table->AddField(1, 1, INT_MAX, 1, INT_MAX, 100, 0);
  table->Rect = TRectD(10, 20, 200, 32);
  QImage page(2100, 600, QImage::Format_RGB32);
  QPainter painter(&page);
  table->Draw(painter, 1, 1, 100);
  painter.end();
  // 1 + INT_MAX does not fit an int, so the end of a span must be limited before it is added up.
  // The result equals that of a cell with the true spans, two columns and one row.
  EXPECT_EQ(table->Get(0)->Rectangle(), TRectD(30, 6, 190, 12));
}

TEST_F(HeaderTables, FileRoundTripAndRefusedVersions)
{
  TTableList list(&config);
  list.DefaultData = &test;
  // The list takes over the table, and the returned pointer stays usable for filling it in.
  TTable *table = list.Add(MakeTable());
  table->TableID = 7;
  table->TableName = QStringLiteral("Mine");
  table->AddField(1, 0, 1, 0, 1, 208, 209);
  table->AddField(1, 1, 2, 1, 1, 100, 0)->Separator = QStringLiteral(" - ");
  ASSERT_TRUE(list.SaveToXML(file));

  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(file));
  EXPECT_EQ(document.root()->attribute(u"Version"), QStringLiteral("101"));
  const auto fields = document.root()->child(0)->children(u"TableField");
  ASSERT_EQ(fields.size(), 2u);
  // The default separator is left out of the file, and a cell read without one gets "/" again, as
  // checked below.
  EXPECT_FALSE(fields[0]->hasAttribute(u"Separator"));
  EXPECT_EQ(fields[1]->attribute(u"Separator"), QStringLiteral(" - "));

  TTableList read(&config);
  ASSERT_TRUE(read.LoadFromXML(file));
  ASSERT_EQ(read.Count(), 1);
  const TTable *copy = read.Get(0);
  EXPECT_EQ(copy->TableName, QStringLiteral("Mine"));
  EXPECT_EQ(copy->Columns.Count(), 3);
  EXPECT_TRUE(copy->Columns.Get(2)->AutoSize);
  EXPECT_EQ(copy->Rows.Get(1)->Top, 6.0);
  EXPECT_EQ(copy->Get(0)->Separator, QStringLiteral("/"));
  EXPECT_EQ(copy->Get(1)->Separator, QStringLiteral(" - "));

  for (const QByteArray &root :
       {QByteArray("<PentaraTableDefinitions Version=\"100\">"), QByteArray("<Tables Version=\"101\">")}) {
    Write(root +
          "<Table TableID=\"9\" ColumnCount=\"1\" RowCount=\"1\"><Columns><Column0/></Columns>"
          "<Rows><Row0/></Rows><TableField StartCol=\"0\" ColCount=\"1\" StartRow=\"0\" RowCount=\"1\" "
          "HeaderID=\"1\"/></Table></x>");
    TTableList refused(&config);
    EXPECT_FALSE(refused.LoadFromXML(file));
    EXPECT_EQ(refused.Count(), 0);
  }
}

TEST_F(HeaderTables, FileEntriesReplaceOrExtendTheList)
{
  TTableList list(&config);
  TTable *builtIn = list.Add(MakeTable());
  builtIn->TableID = 1;
  builtIn->TableName = QStringLiteral("Built in");
  builtIn->AddField(1, 0, 1, 0, 1, 100, 0);
  // The table ID matches the built-in one, so this entry replaces columns, rows and cells in
  // place, but not the name. Its second cell lacks a row count and a header ID and is dropped.
  const QByteArray replacement =
      "<Table TableID=\"1\" TableName=\"Renamed\" ColumnCount=\"1\" RowCount=\"1\"><Columns><Column0 "
      "Width=\"44\"/>"
      "</Columns><Rows><Row0 Height=\"9\"/></Rows><TableField StartCol=\"0\" ColCount=\"1\" StartRow=\"0\" "
      "RowCount=\"1\" HeaderID=\"1\" Header1ID=\"101\" ShowTableDescription=\"0\"/>"
      "<TableField StartCol=\"0\" ColCount=\"1\" StartRow=\"0\"/></Table>";
  // A new table without cells is not added, so the list still holds one table.
  const QByteArray withoutCells = "<Table TableID=\"8\" ColumnCount=\"1\" RowCount=\"1\"><Columns><Column0/>"
                                  "</Columns><Rows><Row0/></Rows></Table>";
  Write("<PentaraTableDefinitions Version=\"101\">" + replacement + withoutCells +
        "</PentaraTableDefinitions>");
  ASSERT_TRUE(list.LoadFromXML(file));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(builtIn->TableName, QStringLiteral("Built in"));
  ASSERT_EQ(builtIn->Count(), 1);
  EXPECT_EQ(builtIn->Get(0)->Header1ID, 101);
  EXPECT_FALSE(builtIn->Get(0)->ShowTableDescription);
  // Cells taken over from the file must point to the table they now belong to, not to the one they
  // were read into.
  EXPECT_EQ(builtIn->Get(0)->Parent, builtIn);
  EXPECT_EQ(builtIn->Columns.Get(0)->Width, 44.0);
}

TEST_F(HeaderTables, BrokenEntryKeepsTheBuiltInLayout)
{
  TTableList list(&config);
  TTable *builtIn = list.Add(MakeTable());
  builtIn->TableID = 1;
  builtIn->AddField(1, 0, 1, 0, 1, 100, 0);
  // Columns are read, the rows are missing: the entry is incomplete.
  Write("<PentaraTableDefinitions Version=\"101\"><Table TableID=\"1\" ColumnCount=\"1\" RowCount=\"2\">"
        "<Columns><Column0 Width=\"44\"/></Columns></Table></PentaraTableDefinitions>");
  // The file as a whole is valid, so loading succeeds, yet the incomplete entry is dropped
  // entirely: the width of 44 already read must not reach the built-in table.
  ASSERT_TRUE(list.LoadFromXML(file));
  EXPECT_EQ(builtIn->Columns.Count(), 3);
  EXPECT_EQ(builtIn->Rows.Count(), 2);
  ASSERT_EQ(builtIn->Count(), 1);
  EXPECT_EQ(builtIn->Get(0)->Header1ID, 100);
}

// A damaged count must not make the program build two billion columns at start.
TEST_F(HeaderTables, HugeCountsInTheFileStayBounded)
{
  Write("<PentaraTableDefinitions Version=\"101\"><Table TableID=\"8\" ColumnCount=\"2000000000\" "
        "RowCount=\"2000000000\"><Columns><Column0 Width=\"44\"/></Columns><Rows><Row0/></Rows>"
        "<TableField StartCol=\"0\" ColCount=\"1\" StartRow=\"0\" RowCount=\"1\" HeaderID=\"1\"/>"
        "</Table></PentaraTableDefinitions>");
  TTableList list(&config);
  ASSERT_TRUE(list.LoadFromXML(file));
  ASSERT_EQ(list.Count(), 1);
  // Each count is cut to 1000. Columns without an element in the file still exist, while column 0
  // keeps the width given for it.
  EXPECT_EQ(list.Get(0)->Columns.Count(), 1000);
  EXPECT_EQ(list.Get(0)->Rows.Count(), 1000);
  EXPECT_EQ(list.Get(0)->Columns.Get(0)->Width, 44.0);
}

TEST_F(HeaderTables, DamagedFileIsToldApart)
{
  Write("<PentaraTableDefinitions Version=\"101\"><Table");
  TTableList list(&config);
  EXPECT_FALSE(list.LoadFromXML(file));
  EXPECT_EQ(list.LastLoadStatus(), TTableFileStatus::Damaged);
  EXPECT_FALSE(list.LastLoadError().isEmpty());
  // Each load sets the status anew, so the absent file replaces Damaged with Missing.
  EXPECT_FALSE(list.LoadFromXML(dir.filePath(QStringLiteral("none"))));
  EXPECT_EQ(list.LastLoadStatus(), TTableFileStatus::Missing);
}

} // namespace
