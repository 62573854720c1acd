// "Divide layer", "Join layers" and the symbol list editor over a classified test.
#include "DialogAnswers.h"
#include "DialogFileChooser.h"
#include "FloatEdit.h"
#include "LayerSymbolsDialog.h"
#include "MergeLayersDialog.h"
#include "SplitLayerDialog.h"

#include "ChannelSettings.h"
#include "Charts.h"
#include "DaneSondowania.h"
#include "DataopsTestSupport.h"
#include "DictionaryValues.h"
#include "RecordingDevice.h"
#include "SoilBar.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"
#include "XlsDump.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

// Drives the forms that divide a layer, join layers and edit a symbol list, by calling their
// button handlers and sending keys to their fields. The divide and join tests work on one
// generated test with four classified layers and then read the soil bar to see which boundaries
// and layer objects remain. Messages go to a scripted interaction, whose answers are queued before
// the click that asks. The symbol test uses a list of its own and checks that edits in the grid
// reach it only through OK.
class SplitJoin : public ::testing::Test
{
protected:
  void SetUp() override { WidgetTestApp(); }
  ui::ScriptedInteraction answers;
  // Points at answers, so it has to be declared after it and is destroyed first.
  ui::ScopedInteraction scope{&answers};
  // Readings every 0.02 m from 0 to 6 m; layers 0-1 (3), 1-3 (4), 3-4 (5), 4-6 (6).
  std::unique_ptr<TDaneSondowania> test = makeTest(0.0, 6.0, 0.02);
  // Built from *test, so it must stay declared after it. Layers count from 0: bar->Get(2) is the
  // one from 3 to 4 m.
  TSoilBar *bar = classify(*test, 1, {{0, 1, 3}, {1, 3, 4}, {3, 4, 5}, {4, 6, 6}});
};

// Each channel's band of "Divide layer" says what it carries and over which range.
TEST_F(SplitJoin, DivideLayerBandsCarryTheirChannelsTitleAndRange)
{
  TKanal *qc = test->NewChannel(1);
  // Values run from 2 to 8 and repeat, so the channel has a real range to write beside its band.
  for (int i = 0; i < test->Count(); ++i)
    qc->SetValue(i, 2.0 + i % 7);
  TfrmSplitLayer dialog(*test, *bar->Get(2));
  ASSERT_TRUE(dialog.Ready());
  // Leaves channel 1 as the one ticked, so its title can be expected exactly once.
  for (int row = 0; row < dialog.Channels()->count(); ++row)
    dialog.Channels()->item(row)->setCheckState(
        dialog.Channels()->item(row)->data(Qt::UserRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
  dialog.show();
  TSplitChart &chart = *dialog.SplitChart();
  // The device has the chart's own size, so recorded rectangles can be compared with the chart's
  // coordinates.
  TRecordingDevice device(chart.width(), chart.height(), 96, 96);
  chart.render(&device);
  const TTestRecordContext *context = GlobalTestRecordContext();
  const TCPTChannelSettings *definition =
      context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(1) : nullptr;
  // Without a definition for the channel, its number serves as the title.
  const QString title =
      definition ? definition->GetDisplayString(cdShortcut, udShort, false) : QStringLiteral("1");
  std::vector<const TRecordedItem *> titles;
  for (const TRecordedItem *text : device.Texts())
    if (text->text == title)
      titles.push_back(text);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_GT(titles[0]->rect.top(), chart.Chart().PlotRect().bottom()) << "under the band";
  EXPECT_LE(titles[0]->rect.bottom(), chart.height());
  EXPECT_GE(device.Texts().size(), 4u) << "the band's range is written too";
  const double fontHeight = QFontMetricsF(chart.font()).height();
  // The half pixel allows for rounding; a text box lower than the font would cut its letters.
  for (const TRecordedItem *text : device.Texts())
    EXPECT_GE(text->rect.height() + 0.5, fontHeight) << text->text.toStdString();
}

TEST_F(SplitJoin, DivideOpensOnHalvesAndTheDroppedLineSnapsToAReading)
{
  TKanal *qc = test->NewChannel(1);
  for (int i = 0; i < test->Count(); ++i)
    qc->SetValue(i, 2.0 + i % 7);
  TfrmSplitLayer dialog(*test, *bar->Get(2));
  ASSERT_TRUE(dialog.Ready());
  // The layer from 3 to 4 m is 1 m thick, so the halves are 0.50 and the line starts at 3.50. The
  // largest upper part is 1.00 less one reading step of 0.02, which is 0.98.
  EXPECT_EQ(dialog.UpperThickness()->text(), "0.50");
  EXPECT_EQ(dialog.LowerThickness()->text(), "0.50");
  EXPECT_EQ(dialog.LowerTop()->text(), "3.50");
  EXPECT_DOUBLE_EQ(dialog.UpperThickness()->Maximum(), 0.98);
  EXPECT_TRUE(dialog.HasPicture()) << "the method's chart picture is built into the library";
  // 3.013 lies between the readings 3.00 and 3.02 and is nearer to 3.02. That leaves 4.00 - 3.02 =
  // 0.98 below, and 3.02 / 0.02 gives reading 151, counted from 0.
  dialog.DropLine(3.013);
  EXPECT_EQ(dialog.UpperBottom()->text(), "3.02");
  EXPECT_EQ(dialog.LowerThickness()->text(), "0.98");
  EXPECT_EQ(dialog.MeasurementNumber(), 151);
  // A drop above the layer is held at the layer's top.
  dialog.DropLine(2.90);
  EXPECT_EQ(dialog.UpperBottom()->text(), "3.00");
  // The thickness field holds a part within the layer less one reading.
  dialog.UpperThickness()->selectAll();
  QTest::keyClicks(dialog.UpperThickness(), "0.99");
  // Typed keys alone do not end the edit, so the signal is sent by hand. 0.99 is then cut to 0.98,
  // and the lower part starts at 3.00 + 0.98 = 3.98.
  emit dialog.UpperThickness()->editingFinished();
  EXPECT_EQ(dialog.UpperThickness()->text(), "0.98");
  EXPECT_EQ(dialog.LowerTop()->text(), "3.98");
  // Ticking a channel draws it on the chart.
  const int before = dialog.SplitChart()->Chart().SeriesCount();
  // Flips whatever state the first channel has, so the number of series must change either way.
  dialog.Channels()->item(0)->setCheckState(
      dialog.Channels()->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  EXPECT_NE(dialog.SplitChart()->Chart().SeriesCount(), before);

  dialog.DropLine(3.4);
  dialog.LowerSoil()->setCurrentIndex(dialog.LowerSoil()->findData(7));
  dialog.btnOKClick();
  // The divided layer becomes two that share the boundary at 3.4, and the new lower one takes the
  // chosen soil 7.
  ASSERT_EQ(bar->Count(), 5);
  EXPECT_DOUBLE_EQ(bar->Get(2)->Bottom(), 3.4);
  EXPECT_DOUBLE_EQ(bar->Get(3)->Top, 3.4);
  EXPECT_EQ(bar->Get(3)->NrKlasy, 7);

  // A layer thinner than two readings is not offered.
  auto thin = makeTest(0.0, 0.04, 0.02);
  TSoilBar *thinBar = classify(*thin, 1, {{0, 0.02, 3}, {0.02, 0.04, 4}});
  EXPECT_FALSE(SplitLayer(thinBar->Get(0), thin.get()));
  EXPECT_FALSE(SplitLayer(nullptr, test.get()));
}

TEST_F(SplitJoin, JoinOffersOnlyConsecutiveLayersAndAsksBeforeClosing)
{
  int redraws = 0;
  TfrmMergeLayers dialog(*test, [&] { ++redraws; });
  // Takes indexes from 0, so this picks the second and fourth layers with a gap between them.
  dialog.SelectLayers({1, 3});
  EXPECT_FALSE(dialog.JoinButton()->isEnabled()) << "layers 2 and 4 only";
  dialog.SelectLayers({1, 2, 3});
  EXPECT_TRUE(dialog.JoinButton()->isEnabled());
  ASSERT_EQ(dialog.ResultLayer()->count(), 3);

  // "&Close" with layers selected asks; No stays.
  answers.queueAnswer(ui::No);
  // Shown first, so that being visible after the refused close means something.
  dialog.show();
  dialog.btnCloseClick();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(answers.shown.back().text, "Are you sure to exit without joining selected layers?");
  EXPECT_EQ(answers.shown.back().defaultButton, ui::No);

  // Kept to prove that the join reuses the layer object chosen as the result instead of making a
  // new one.
  TClassificationLayer *third = bar->Get(2);
  // The combo lists just the selected layers, so its index 1 is layer index 2 of the bar.
  dialog.ResultLayer()->setCurrentIndex(1); // layer 3
  answers.queueAnswer(ui::Ok);              // "Continue"
  dialog.btnMergeClick();
  // Three layers from 1 to 3, 3 to 4 and 4 to 6 m became one from 1 to 6 m, which leaves 4 - 3 + 1
  // = 2.
  ASSERT_EQ(bar->Count(), 2);
  EXPECT_EQ(bar->Get(1), third);
  EXPECT_DOUBLE_EQ(third->Top, 1.0);
  EXPECT_DOUBLE_EQ(third->Bottom(), 6.0);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(dialog.Layers()->topLevelItemCount(), 2);
  EXPECT_FALSE(dialog.JoinButton()->isEnabled());
  dialog.close();

  // Set up before MergeLayers, which runs its own form; the handler has to close that form for the
  // call to return.
  WhenShown<TfrmMergeLayers>([&](TfrmMergeLayers &shown) {
    shown.SelectLayers({0, 1});
    answers.queueAnswer(ui::Ok);
    shown.btnMergeClick();
    shown.btnCloseClick();
  });
  EXPECT_TRUE(MergeLayers(test.get(), {}));
  EXPECT_EQ(bar->Count(), 1);
  EXPECT_FALSE(MergeLayers(nullptr, {}));
}

TEST_F(SplitJoin, SymbolTableRefusesDoublesAndExportsToExcel)
{
  TLayerSymbols list(QStringLiteral("Geotechnical symbols"));
  list.AppendNew("3c", "silt");
  list.AppendNew("1a", "sand");
  list.AppendNew("2b", "clay");
  TfrmLayerSymbols dialog(list, QStringLiteral("Edit geotechnical symbols"));
  QTableWidget *grid = dialog.Grid();
  ASSERT_EQ(grid->rowCount(), 3);
  grid->item(2, TfrmLayerSymbols::colShortcut)->setText("1a");
  dialog.btnOKClick();
  // Rows at index 1 and 2 both hold 1a now. The message names the earlier one, counted from 1.
  EXPECT_EQ(answers.shown.back().text, "Shortcut exists more than one time, Row 2");
  EXPECT_EQ(list.Get(2)->Symbol, "2b") << "the list changes only on OK";
  grid->item(2, TfrmLayerSymbols::colShortcut)->setText("1A"); // differs by case: allowed
  dialog.AppendRow();
  dialog.btnOKClick();
  // The appended row has index 3, so it is reported as row 4.
  EXPECT_EQ(answers.shown.back().text, "Shortcut cannot be empty, Row 4");
  grid->setCurrentCell(3, TfrmLayerSymbols::colShortcut);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(grid->rowCount(), 3) << "an empty last row goes with the up arrow";
  // Removes 3c. Of the two that remain, sorting puts the capital 1A before 1a.
  grid->setCurrentCell(0, TfrmLayerSymbols::colShortcut);
  dialog.DeleteSelectedRows();
  dialog.SortRows();
  EXPECT_EQ(grid->item(0, TfrmLayerSymbols::colShortcut)->text(), "1A");

  QTemporaryDir dir;
  // Has no extension; the export adds .xls itself.
  const QString file = dir.filePath("symbols");
  SetDialogFileChooser([&](const TDialogFileRequest &request) {
    EXPECT_EQ(request.Filter, "Excel files (*.xls)");
    return file;
  });
  EXPECT_TRUE(dialog.ExportToExcel());
  // The chooser refers to a local variable, so it must not outlive this test.
  SetDialogFileChooser({});
  const QJsonObject dump = dumpXls(file + ".xls");
  ASSERT_FALSE(dump.contains("error")) << dump.value("error").toString().toStdString();
  const QJsonArray cells = dump["sheets"].toArray().at(0).toObject()["cells"].toArray();
  QStringList texts;
  for (const QJsonValue &cell : cells)
    texts << cell.toObject()["value"].toString();
  EXPECT_EQ(texts, QStringList({"Shortcut", "Name", "1A", "clay", "1a", "sand"}));

  dialog.btnOKClick();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->Symbol, "1A");
  EXPECT_EQ(list.Get(1)->Symbol, "1a");
}

} // namespace
