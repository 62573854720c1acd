/*
 * Checks that a sounding is laid out as one table of up to four sections and that the CSV, HTML
 * and Excel files repeat that table cell for cell. The fixture installs a global record context
 * and CSV settings, fills a small test, and exporter() settles the available sections before it
 * builds the rows. The tests then compare the table with fixed row numbers, reorder or untick
 * sections, and read the saved files back. TearDown undoes the global state, which other tests in
 * the same process would otherwise inherit.
 */
#include "TableExport.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "ImportExportSettings.h"
#include "UserInteraction.h"
#include "XlsDump.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A file that cannot be opened reads as an empty text, so a failed save shows up as a failed
// comparison.
QString readUtf8(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class TableExport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The context holds the addresses of cfg and depthUnit, so a test can change the unit later
    // and the export follows.
    context.ChannelsSettings = &cfg.ChannelsSettings;
    context.JednostkaGlebokosci = &depthUnit;
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    CSVSettings = std::make_unique<TCSVSettings>();
    ASSERT_TRUE(dir.isValid());
    fill();
  }
  void TearDown() override
  {
    SetGlobalTestRecordContext(previous);
    CSVSettings.reset();
    // A hook set by a test may capture that test's locals by reference, so it must not outlive the
    // test.
    TableExportHooks() = {};
  }

  void fill()
  {
    test.SetCount(4);
    TKanal *qc = test.NewChannel(1);
    TKanal *fs = test.NewChannel(2);
    TKanal *u2 = test.NewChannel(3);
    for (int i = 0; i < 4; ++i) {
      test.Glebokosc()->SetValue(i, 0.02 * (i + 1));
      qc->SetValue(i, 1.25 + i);
      fs->SetValue(i, 0.0123 * (i + 1));
      u2->SetValue(i, 0.01 * i);
    }
    // 9999 at 0.04 m and NaN at 0.06 m are two marks for a missing reading, and both must end as
    // empty cells.
    u2->SetValue(1, 9999);
    fs->SetValue(2, std::nan(""));
    test.GetHeaderField(1)->SetValue(QStringLiteral("Quay, \"North\""));
    test.GetHeaderField(100)->SetValue(QStringLiteral("CPT-3"));
    test.SetMethodID(5);
    for (auto [top, thickness, soil, text] :
         {std::tuple{0.0, 0.05, 3, "sand"}, {0.05, 0.03, 7, "clay <soft>"}}) {
      // The layers run from 0 to 0.05 m and from 0.05 to 0.08 m. The angle brackets in the second
      // text are there for the HTML escaping check.
      TClassificationLayer *layer = test.SoilBar()->AppendLayer(-1);
      layer->Top = top;
      layer->Thickness = thickness;
      layer->NrKlasy = soil;
      layer->Opis = QLatin1String(text);
    }
    test.SlupekWidoczny = true;
    TDissRec *diss = test.NewDissipation();
    diss->Gleb = 0.06;
    diss->FromFile = true;
    // The readings are 0.10 at time 0, 0.15 at 5 and 0.20 at 10. The one at time 0 does not reach
    // the table.
    for (int s = 0; s <= 2; ++s)
      diss->Append(0.1 + 0.05 * s, 5.0 * s);
    diss->Wynik = 0.2;
    // Channel 30 (soil) is saved too; keep the data section to the three measured channels.
    cfg.ChannelsSettings.GetByNumber(30)->Save = false;
  }

  // SetAvailableItems comes before FillData because the rows are built from the sections found
  // available. Two header fields fix the length of the header section, on which the row numbers in
  // the tests depend.
  TTestTableExport exporter()
  {
    TTestTableExport e(&test);
    e.HeaderFields = {1, 100};
    e.SetAvailableItems();
    e.FillData();
    return e;
  }

  // The first column is enough to tell which sections are present and in what order, as it holds
  // their titles besides depths and times.
  static QStringList column0(const TExportTable &t)
  {
    QStringList out;
    for (int r = 0; r < t.RowCount; ++r)
      out.append(t.Text(r, 0));
    return out;
  }

  TCPT_CFG cfg;
  TJednostka depthUnit = jMetr;
  // Declared before test, which is built with its address; members are destroyed in reverse order,
  // so the context also outlives the test.
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  TDaneSondowania test{&context};
};

TEST_F(TableExport, SectionsFollowEachOtherInTheTable)
{
  const TTestTableExport e = exporter();
  const TExportTable &t = e.Table;
  // Rows count from 0: the header title is in row 1, the data title in row 5, classification in
  // row 12 and dissipation in row 18. The checks below use these positions.
  EXPECT_EQ(column0(t), QStringList({"",
                                     "[HEADER]",
                                     test.GetHeaderField(1)->DisplayName(),
                                     test.GetHeaderField(100)->DisplayName(),
                                     "",
                                     "[SOUNDING DATA]",
                                     "Depth",
                                     "m",
                                     "0.02",
                                     "0.04",
                                     "0.06",
                                     "0.08",
                                     "[CLASSIFICATION]",
                                     "Method",
                                     "From",
                                     "[m]",
                                     "0.00",
                                     "0.05",
                                     "[DISSIPATION]",
                                     "5.00",
                                     "10.00",
                                     ""}));
  EXPECT_EQ(t.Text(2, 1), QStringLiteral("Quay, \"North\""));
  EXPECT_EQ(t.ColCount, 4);
  // Names, units and values of the data section; 9999 and NaN give empty cells.
  EXPECT_EQ(t.Text(6, 1), QStringLiteral("qc"));
  EXPECT_EQ(t.Text(7, 2), QStringLiteral("MPa"));
  EXPECT_EQ(t.Text(8, 1), QStringLiteral("1.250"));
  // The number of decimals depends on the channel: fs shows 0.0123 with three, while u2 below
  // shows 0.03 with four.
  EXPECT_EQ(t.Text(8, 2), QStringLiteral("0.012"));
  EXPECT_EQ(t.Text(9, 3), QString());
  EXPECT_EQ(t.Text(10, 2), QString());
  EXPECT_EQ(t.Text(11, 3), QStringLiteral("0.0300"));
  // Classification: ID of method 5 and class 7, bottom of the layer.
  EXPECT_EQ(t.Text(17, 1), QStringLiteral("0.08"));
  EXPECT_EQ(t.Text(17, 2), QStringLiteral("0507"));
  EXPECT_EQ(t.Text(17, 3), QStringLiteral("clay <soft>"));
  // Dissipation: the first written reading carries the depth and the result.
  EXPECT_EQ(t.Text(19, 1), QStringLiteral("0.15"));
  EXPECT_EQ(t.Text(19, 2), QStringLiteral("0.06"));
  EXPECT_EQ(t.Text(19, 3), QStringLiteral("0.20"));
  EXPECT_EQ(t.Text(20, 2), QString());
}

TEST_F(TableExport, ReorderingAndTickingRebuildTheTable)
{
  TTestTableExport e = exporter();
  const QStringList full = column0(e.Table);
  // The arguments are the section's current position and the step. Classification then follows the
  // header fields at once, in row 4, where the first order had a blank row.
  ASSERT_TRUE(e.MoveSection(2, -1)); // Classification before Data
  const QStringList moved = column0(e.Table);
  EXPECT_EQ(moved[4], QStringLiteral("[CLASSIFICATION]"));
  EXPECT_EQ(moved[3], test.GetHeaderField(100)->DisplayName());
  // Data after classification keeps the description column.
  EXPECT_EQ(e.Table.ColCount, 4);
  EXPECT_EQ(e.Table.Text(9, 3), QStringLiteral("clay <soft>"));
  // Classification now stands at position 1, so moving that position down by one restores the
  // first order.
  ASSERT_TRUE(e.MoveSection(1, 1));
  EXPECT_EQ(column0(e.Table), full);
  e.SetChecked(1, false);
  EXPECT_FALSE(column0(e.Table).contains("[SOUNDING DATA]"));
  e.SetChecked(1, true);
  EXPECT_EQ(column0(e.Table), full);
  // A disabled section does not move and is not written.
  test.SlupekWidoczny = false;
  // Hiding the soil column counts once the available items are settled again, and FillData then
  // builds the table without it.
  e.SetAvailableItems();
  EXPECT_FALSE(e.MoveSection(2, -1));
  e.FillData();
  EXPECT_FALSE(column0(e.Table).contains("[CLASSIFICATION]"));
}

TEST_F(TableExport, EmptyTestAndFeet)
{
  depthUnit = jStopa;
  TTestTableExport e = exporter();
  EXPECT_EQ(e.Table.Text(7, 0), QStringLiteral("ft"));
  // One foot is 0.3048 m, so 0.02 m is 0.0656 ft, shown as 0.07; the 0.08 m further down is 0.2625
  // ft, shown as 0.26.
  EXPECT_EQ(e.Table.Text(8, 0), QStringLiteral("0.07")); // 0.02 m
  EXPECT_EQ(e.Table.Text(15, 1), QStringLiteral("[ft]"));
  EXPECT_EQ(e.Table.Text(17, 1), QStringLiteral("0.26")); // 0.08 m

  TDaneSondowania empty(&context);
  TTestTableExport onlyData(&empty);
  // Only the data section is ticked, so nothing from the other three can hide what a test without
  // readings produces.
  for (int i = 0; i < 4; ++i)
    onlyData.Sections[size_t(i)].Checked = i == 1;
  onlyData.SetAvailableItems();
  onlyData.FillData();
  EXPECT_EQ(onlyData.Table.UsedColumns(), 0);
  EXPECT_LE(onlyData.Table.RowCount, 2);
}

TEST_F(TableExport, FilesHoldEveryChannelAndRow)
{
  TTestTableExport e = exporter();
  // CSV with ";" and with Tab; the choice is stored for the next export.
  e.SeparatorItem = CSVSeparatorIndex(u';');
  ASSERT_TRUE(e.AcceptOptions(tftCSV));
  EXPECT_EQ(CSVSettings->CSVExportSeparator, QChar(u';'));
  e.FFileName = dir.filePath("t.csv");
  QString error;
  ASSERT_TRUE(e.SaveToFile(&error)) << error.toStdString();
  QStringList lines = readUtf8(e.FFileName).split(QStringLiteral("\r\n"));
  // The file ends with a line break, so the split yields one empty item after the last row.
  ASSERT_EQ(lines.size(), e.Table.RowCount + 1);
  // The text is put in quotes and its own quotes are doubled. Four columns need three separators,
  // hence the two at the end for the empty cells.
  EXPECT_EQ(lines[2],
            QStringLiteral("%1;\"Quay, \"\"North\"\"\";;").arg(test.GetHeaderField(1)->DisplayName()));
  EXPECT_EQ(lines[6], QStringLiteral("Depth;qc;fs;u2"));
  // 0.0246 rounds to 0.025, and the 9999 of u2 leaves nothing after the last separator.
  EXPECT_EQ(lines[9], QStringLiteral("0.04;2.250;0.025;"));

  e.SeparatorItem = CSVSeparatorIndex(u'\t');
  ASSERT_TRUE(e.AcceptOptions(tftCSV));
  ASSERT_TRUE(e.SaveToFile());
  EXPECT_EQ(readUtf8(e.FFileName).split(QStringLiteral("\r\n"))[6], QStringLiteral("Depth\tqc\tfs\tu2"));
  // A new exporter starts from the stored separator, here the Tab accepted last.
  EXPECT_EQ(TTestTableExport(&test).SeparatorItem, CSVSeparatorItems().indexOf("Tab"));

  // -1 means that no separator is selected, which AcceptOptions refuses with a message.
  e.SeparatorItem = -1;
  QString message;
  EXPECT_FALSE(e.AcceptOptions(tftCSV, &message));
  EXPECT_EQ(message, QStringLiteral("Select separator"));

  // HTML: one row per table row, texts escaped.
  e.FFileType = tftHTML;
  e.FFileName = dir.filePath("t.html");
  ASSERT_TRUE(e.SaveToFile());
  const QString html = readUtf8(e.FFileName);
  EXPECT_EQ(html.count("<tr>"), e.Table.RowCount);
  EXPECT_TRUE(html.contains("<td>clay &lt;soft&gt;</td>"));
  EXPECT_TRUE(html.contains("<td align=\"right\">1.250</td>"));

  // Excel: the independent reader finds the same cells.
  e.FFileType = tftExcel;
  e.FFileName = dir.filePath("t.xls");
  ASSERT_TRUE(e.SaveToFile(&error)) << error.toStdString();
  const QJsonObject dump = dumpXls(e.FFileName);
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  const QJsonObject sheet = dump["sheets"][0].toObject();
  EXPECT_EQ(sheet["name"].toString(), QStringLiteral("CPT-3"));
  int compared = 0, cellsInTable = 0;
  // The loop over the file's cells finds wrong and surplus ones; this count of filled table cells,
  // compared at the end, reveals any that the file lacks.
  for (int r = 0; r < e.Table.RowCount; ++r)
    for (int c = 0; c < e.Table.ColCount; ++c)
      cellsInTable += e.Table.Get(r, c).kind != TExportTable::Cell::Empty;
  for (const QJsonValue &v : sheet["cells"].toArray()) {
    const TExportTable::Cell &cell = e.Table.Get(v["row"].toInt(), v["col"].toInt());
    const QString where = QStringLiteral("%1,%2").arg(v["row"].toInt()).arg(v["col"].toInt());
    switch (cell.kind) {
    case TExportTable::Cell::Text:
      EXPECT_EQ(v["value"].toString(), cell.text) << where.toStdString();
      break;
    case TExportTable::Cell::Number:
      EXPECT_EQ(v["value"].toDouble(), cell.number) << where.toStdString();
      EXPECT_EQ(v["format"].toString(), QStringLiteral("0.00"));
      break;
    case TExportTable::Cell::Value:
      EXPECT_EQ(v["value"].toDouble(), cell.number) << where.toStdString();
      // A Value has its own number of decimals: with 3 the format becomes 0.000. The workbook
      // keeps the unrounded number, which gives the table's text when rounded.
      EXPECT_EQ(v["format"].toString(), QStringLiteral("0.") + QString(cell.decimals, u'0'));
      EXPECT_EQ(QString::number(v["value"].toDouble(), 'f', cell.decimals), cell.text);
      break;
    case TExportTable::Cell::Empty:
      ADD_FAILURE() << "cell not in the table at " << where.toStdString();
    }
    ++compared;
  }
  EXPECT_EQ(compared, cellsInTable);

  // An existing workbook is replaced only when the user agrees.
  ui::ScriptedInteraction script;
  // Declared after script, so it is destroyed before the script it points to.
  ui::ScopedInteraction scoped(&script);
  script.queueAnswer(ui::No);
  EXPECT_FALSE(e.SaveToFile());
  EXPECT_TRUE(script.shown.back().text.startsWith(QStringLiteral("File %1 already exists").arg(e.FFileName)));
}

TEST_F(TableExport, ExportWithoutDialogAsksForAMissingFileName)
{
  const QString target = dir.filePath("asked.csv");
  QString filterSeen;
  // Returning true stands for an accepted dialog, and the name passed by reference brings back the
  // chosen path.
  TableExportHooks().AskFileName = [&](QString &name, const QString &filter, const QString &) {
    filterSeen = filter;
    name = target;
    return true;
  };
  ExportTestTable(&test, false, tftCSV, QString());
  EXPECT_EQ(filterSeen, QStringLiteral("CSV files (*.csv)"));
  EXPECT_TRUE(readUtf8(target).contains("[SOUNDING DATA]"));
  ExportTestTable(nullptr, false, tftCSV, target); // nothing to do
}

} // namespace
