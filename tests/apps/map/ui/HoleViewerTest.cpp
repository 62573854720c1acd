// The hole viewer over a file hole made in memory: which window a second opening brings back, the
// graphs and their legend, what OK and "Set as Default" store, a row's own unit, Space over
// layers and samples, sorting and the type images.
#include "HoleViewer.h"
#include "ChartView.h"
#include "Charts.h"
#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "HoleParameterSelections.h"
#include "MapGlobals.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// Opens real viewer windows on one small hole with known depths, works their rows, boxes and
// column headers, and reads back row texts, graphs and stored choices. Ticking a curve's row adds
// a graph, the legend can switch it off, and OK or "Set as Default" turns what is left into a
// stored selection. The open windows, the selections, the type images and the type dictionaries
// are shared by the whole program, so the fixture resets them before and after each test. Windows
// use the hole and its types, so they are closed before these are destroyed.
class HoleViewerTest : public testing::Test
{
protected:
  // The types and curve infos are filled before makeHole runs, because it looks types up in the
  // dictionaries and makes one curve for each info.
  HoleViewerTest()
  {
    WidgetTestApp();
    dmGlobals = &units;
    // Sand in yellow without a bitmap, clay with a blue bitmap.
    soils.Add(std::make_unique<TCPTCross_SoilType>(1, "Sand", 0x0000FFFF, nullptr));
    auto bitmap = std::make_unique<QImage>(8, 8, QImage::Format_RGB32);
    bitmap->fill(Qt::blue);
    soils.Add(std::make_unique<TCPTCross_SoilType>(2, "Clay", 0x00FF0000, std::move(bitmap)));
    sampleTypes.Add(
        std::make_unique<TCPTCross_SampleType>(1, "Tube", 0x000000FF, nullptr, std::nan(""), std::nan("")));
    CrossSoilTypesFile = &soils;
    CrossSampleTypesDB = &sampleTypes;
    // The images are shared between windows, so old ones are dropped and the next window gets
    // images of this fixture's types.
    holeview::FreeHoleImages();
    HoleParameterSelections() = THoleParameterSelections();
    // Six curves, one more than the five graphs a window holds at once. Number 1 is listed as "p1
    // (s1)".
    for (int id = 1; id <= 6; ++id)
      infos.Add(std::make_unique<TCPTCross_DataInfo>(id, QString("p%1").arg(id), QString("s%1").arg(id),
                                                     &units.unitsPressure));
    hole = makeHole("/data/CPT-1.xcpd");
  }
  // The windows go first, while the hole and the types are still there. The stored selections
  // outlive a test and would decide which graphs the next one opens with, so they are reset as
  // well.
  ~HoleViewerTest() override
  {
    CloseHoleWindows();
    // Lets events left over from closing run before the globals below are cleared.
    QApplication::processEvents();
    HoleParameterSelections() = THoleParameterSelections();
    holeview::FreeHoleImages();
    CrossSoilTypesFile = nullptr;
    CrossSampleTypesDB = nullptr;
    dmGlobals = nullptr;
  }

  // At X 1250, Z 100: a sand layer 1.5-4.0 m, a layer of no known type with only a top, water at
  // 2.0 m, two tube samples and six curves.
  std::unique_ptr<TCPTCross_HoleFile> makeHole(const QString &file)
  {
    auto h = std::make_unique<TCPTCross_HoleFile>();
    h->FileName = file;
    h->Name = "CPT-1";
    // Y is left unset on purpose of the row texts: it is listed as "Y =" without a number.
    h->X = 1250;
    h->Z = 100;
    TCPTCross_Layers *layers = h->AddLayers(h->SelectedMethod);
    layers->Dictionary = &soils;
    layers->Add(std::make_unique<TCPTCross_Layer>(h.get()));
    // Layer limits are levels, not depths. With the hole's Z at 100, a top of 98.5 lies 1.5 m deep
    // and a bottom of 96 lies 4 m deep.
    layers->Items.back()->Top = 98.5;
    layers->Items.back()->Bottom = 96;
    layers->Items.back()->SetTypeID(1, &soils);
    layers->Add(std::make_unique<TCPTCross_Layer>(h.get()));
    // With no bottom set the layer has no thickness, which matters when rows are sorted by it.
    layers->Items.back()->Top = 95;
    h->Samples = std::make_unique<TCPTCross_Samples>();
    for (double top : {99.0, 97.0}) {
      auto *sample = h->Samples->Add(std::make_unique<TCPTCross_Sample>());
      sample->Top = top;
      // Each sample is 0.5 m long: 99.0 to 98.5 and 97.0 to 96.5.
      sample->Bottom = top - 0.5;
      sample->SetTypeID(1, &sampleTypes);
    }
    h->WaterLevels.Add(0, 2.0, 2.0);
    h->Parameters = std::make_unique<TCPTCross_Parameters>();
    for (const auto &info : infos.Items) {
      TCPTCross_Data *curve = h->Parameters->Add(info.get());
      curve->Data = {1, 2, 3};
      // The curve brings its own depths, one for each value: 1 at 0.5 m, 2 at 1 m and 3 at 1.5 m.
      curve->VerticalDataEmbeded = true;
      curve->VerticalData = {0.5, 1, 1.5};
    }
    return h;
  }
  // Looked up by ID, not by place. The hole keeps ownership.
  TCPTCross_Data *curve(int id) const { return hole->Parameters->GetParameter(id); }
  // Reads one column from top to bottom as the rows stand now, so it also shows the result of a
  // sort.
  static QStringList rowTexts(const TfrmHole &w, int group, int column)
  {
    QStringList out;
    for (int i = 0; i < w.Group(group)->childCount(); ++i)
      out << w.Group(group)->child(i)->text(column);
    return out;
  }

  TdmGlobals units;
  TCPTCross_SoilTypes soils;
  TCPTCross_SampleTypes sampleTypes;
  TCPTCross_DataInfos infos;
  // Declared last and so destroyed first: its layers, samples and curves point to the dictionaries
  // and infos above.
  std::unique_ptr<TCPTCross_HoleFile> hole;
};

TEST_F(HoleViewerTest, OpeningAgainBringsBackTheWindowThePlaceAsks)
{
  TfrmHole *fromPlan = ShowHoleWindow(hole.get(), nullptr);
  EXPECT_EQ(ShowHoleWindow(hole.get(), nullptr), fromPlan);
  EXPECT_EQ(HoleWindows().size(), 1u);

  // From the section: a window without position is taken and gets the position.
  EXPECT_EQ(ShowHoleWindowAtPosition(hole.get(), {}, 5.0, nullptr), fromPlan);
  EXPECT_EQ(fromPlan->Position(), 5.0);
  TfrmHole *second = ShowHoleWindowAtPosition(hole.get(), {curve(2)}, 7.0, nullptr);
  EXPECT_NE(second, fromPlan) << "no window at 7 and none without position";
  // The curves passed in become the graphs of the new window.
  EXPECT_EQ(second->GraphCount(), 1);
  EXPECT_EQ(ShowHoleWindowAtPosition(hole.get(), {}, 5.0, nullptr), fromPlan);
  // From the plan: the one nearest the section's start, which loses its position.
  EXPECT_EQ(ShowHoleWindow(hole.get(), nullptr), fromPlan);
  EXPECT_TRUE(std::isnan(fromPlan->Position()));
  EXPECT_EQ(HoleWindows().size(), 2u);
}

TEST_F(HoleViewerTest, RowsShowTheHoleItsLayersAndItsCurves)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  EXPECT_EQ(w->windowTitle(), "Hole: CPT-1");
  EXPECT_EQ(rowTexts(*w, TfrmHole::grHole, 1),
            QStringList({"X = 1250.00 [m]", "Y =", "Z = 100.00 [m]", "Initial Water Level = 2.00 [m]",
                         "Stabilized Water Level = 2.00 [m]"}));
  // Depth is the hole's Z less the level: 100 - 98.5 = 1.50 and 100 - 96 = 4.00.
  EXPECT_EQ(rowTexts(*w, TfrmHole::grLayers, 1).value(0), "D: 1.50 => 4.00; Z: 98.50 => 96.00 [m]");
  EXPECT_EQ(w->Group(TfrmHole::grLayers)->childCount(), 2) << "a layer with only a top is listed";
  EXPECT_EQ(w->Group(TfrmHole::grData)->childCount(), 6);
  EXPECT_EQ(rowTexts(*w, TfrmHole::grData, 4).value(0), "p1 (s1)");
  EXPECT_EQ(w->Group(TfrmHole::grData)->text(0), "Data");

  w->SetVerticalUnit(5); // centimetres
  // 1250 m times 100; the unit in the brackets changes along with the number.
  EXPECT_EQ(rowTexts(*w, TfrmHole::grHole, 1).value(0), "X = 125000.00 [cm]");
}

TEST_F(HoleViewerTest, TheWindowOpensWithEveryColumnOfItsListInView)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->show();
  // Column positions and widths are measured only once the window is on screen and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // A column is in view when its left edge plus its width stays within the list's viewport.
  QHeaderView *header = w->listMain->header();
  for (int c = 0; c < header->count(); ++c)
    EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), w->listMain->viewport()->width())
        << "column " << c << " is cut off";
  // The list must not win its room by squeezing the graphs away.
  EXPECT_GE(w->chHole->width(), 300);
}

TEST_F(HoleViewerTest, TheCheckBoxesShowInTheirColumnAtTheOpeningSizeWithoutText)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTreeWidget *list = w->listMain;
  const int left = list->header()->sectionViewportPosition(0), width = list->columnWidth(0);
  for (int group : {TfrmHole::grLayers, TfrmHole::grData}) {
    QTreeWidgetItem *row = w->Group(group)->child(0);
    ASSERT_NE(row, nullptr);
    const QModelIndex index = list->indexFromItem(row, 0);
    // The style is asked where it would draw the box. initFrom copies only the general state of
    // the widget, so the cell's rectangle and the check box flag are added by hand.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    EXPECT_GE(box.left(), left) << group;
    EXPECT_LE(box.right(), left + width) << group << ": the box is pushed out of its column";
    // The column may have a delegate of its own; otherwise the list's is asked. A size hint wider
    // than the column would mean that text is drawn beside the box.
    EXPECT_LE(list->itemDelegateForColumn(0) ? list->itemDelegateForColumn(0)->sizeHint(option, index).width()
                                             : list->itemDelegate()->sizeHint(option, index).width(),
              width)
        << group << ": the column shows more than the box";
    EXPECT_EQ(row->text(0), "0") << "the state the sorting reads stays";
  }
}

TEST_F(HoleViewerTest, ASixthGraphPushesOutTheFirstAndGraphsShareTheWidth)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->RowOf(curve(1))->setCheckState(0, Qt::Checked);
  ASSERT_EQ(w->GraphCount(), 1);
  // Spans are percentages of the chart's width. The first 10 are kept free, which leaves 90 for
  // the graphs.
  EXPECT_EQ(w->GraphSpan(0), std::make_pair(10.0, 100.0));
  w->RowOf(curve(2))->setCheckState(0, Qt::Checked);
  // Two graphs with a gap of 2.5 between them get (90 - 2.5) / 2 = 43.75 each: 10 to 53.75 and
  // 56.25 to 100.
  EXPECT_DOUBLE_EQ(w->GraphSpan(0).second - w->GraphSpan(0).first, (90 - 2.5) / 2);
  EXPECT_DOUBLE_EQ(w->GraphSpan(1).first - w->GraphSpan(0).second, 2.5);
  // Curves 3, 4 and 5 fill the five places; ticking 6 then drops curve 1, the oldest.
  for (int id = 3; id <= 6; ++id)
    w->RowOf(curve(id))->setCheckState(0, Qt::Checked);
  ASSERT_EQ(w->GraphCount(), 5);
  EXPECT_EQ(w->Graph(0), curve(2));
  // Losing the graph also clears the row's box, and the text behind the box follows: "0" for off,
  // "1" for on.
  EXPECT_EQ(w->RowOf(curve(1))->checkState(0), Qt::Unchecked);
  EXPECT_EQ(w->RowOf(curve(1))->text(0), "0");
  EXPECT_EQ(w->RowOf(curve(6))->text(0), "1");

  w->RowOf(curve(4))->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(w->GraphCount(), 4);
  // The graphs that remain are spread again, so the last one still ends at the right edge.
  EXPECT_EQ(w->GraphSpan(3).second, 100.0);
}

TEST_F(HoleViewerTest, OkStoresTheGraphsLeftOnAndSetAsDefaultForgetsPerHoleSelections)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  // Ticked as 3, then 1: graphs and legend keep the order of ticking, so legend item 0 is p3.
  w->RowOf(curve(3))->setCheckState(0, Qt::Checked);
  w->RowOf(curve(1))->setCheckState(0, Qt::Checked);
  w->legend->item(0)->setCheckState(Qt::Unchecked); // p3 off in the legend
  w->btnOKClick();
  // Deferred deletion normally waits for a running event loop, and the test has none, so these
  // events are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(HoleWindows().empty()) << "OK closes the window";
  std::vector<TCPTCross_Data *> applied;
  ApplyHoleParameterSelection(hole.get(), applied);
  // The curve switched off in the legend is not stored, although its row was ticked.
  EXPECT_EQ(applied, std::vector<TCPTCross_Data *>({curve(1)}));

  // Another window of a file hole with a selection of its own.
  auto other = makeHole("/data/CPT-2.xcpd");
  // Stored as IDs, so a selection can be applied to the curves of another hole that has the same
  // IDs.
  HoleParameterSelections().Store(*other, {5});
  TfrmHole *first = ShowHoleWindow(hole.get(), nullptr);
  EXPECT_EQ(first->GraphCount(), 1) << "the stored selection comes back";
  TfrmHole *second = ShowHoleWindow(other.get(), nullptr);
  // The first window now shows curves 1 and 2, which become the default.
  first->RowOf(curve(2))->setCheckState(0, Qt::Checked);
  first->btnSetAsDefaultClick();
  // The entry {5} of the other hole is dropped too, so its window goes from one graph to two.
  EXPECT_TRUE(HoleParameterSelections().Items.empty());
  EXPECT_EQ(second->GraphCount(), 2) << "the other open file hole shows the default";
  applied.clear();
  ApplyHoleParameterSelection(other.get(), applied);
  // With no entry of its own left, the other hole falls back to the default.
  EXPECT_EQ(applied.size(), 2u);
}

TEST_F(HoleViewerTest, PixelsPerWidthIgnoresEmptyAndTooSmallValues)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  ASSERT_EQ(w->PPW(), 256);
  // Nothing, a number just under the least accepted one, and no number at all: each leaves the old
  // value in force.
  for (const char *text : {"", "7", "abc"}) {
    w->edPixelsPerWidth->setText(text);
    // setText does not send editingFinished, so the end of typing is signalled by hand.
    emit w->edPixelsPerWidth->editingFinished();
    EXPECT_EQ(w->PPW(), 256) << text;
  }
  w->edPixelsPerWidth->setText("40");
  emit w->edPixelsPerWidth->editingFinished();
  EXPECT_EQ(w->PPW(), 40);
  // An accepted value is stored at once, without waiting for OK.
  EXPECT_EQ(HoleParameterSelections().Viewer.PixelsPerWidth, 40);
  w->cbxSamplesMarkers->setChecked(true);
  // The box and the stored flag are opposites: markers on means colours only off.
  EXPECT_FALSE(HoleParameterSelections().Viewer.SampleColorsOnly);
}

TEST_F(HoleViewerTest, AUnitChosenOverTheUnitCellRewritesTheRowAndItsGraph)
{
  // Velocities in m/s up to 10 m/s; a curve of 1, 2 and 3 m/s at 0.5, 1 and 1.5 m.
  TCPTCross_DataInfo velocity(7, "Velocity", "v", &units.unitsVelocity, 1, false, std::nan(""), 10);
  // Has no list of units, so its cell must offer nothing.
  TCPTCross_DataInfo count(8, "Count", "", nullptr);
  for (TCPTCross_DataInfo *info : {&velocity, &count}) {
    TCPTCross_Data *c = hole->Parameters->Add(info);
    c->Data = {1, 2, 3};
    c->VerticalDataEmbeded = true;
    c->VerticalData = {0.5, 1, 1.5};
  }
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->resize(900, 600);
  w->activateWindow();
  // Focus moves only within an active window, and the end of the test relies on the units box
  // losing it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTreeWidgetItem *row = w->RowOf(curve(7));
  ASSERT_TRUE(row);
  // First the limits of the quantity, here with the lower one open, then in brackets the range of
  // the curve's own values.
  EXPECT_EQ(row->text(1), "=>10.00 (1.00=>3.00)");
  EXPECT_EQ(row->text(2), "m/s");
  row->setCheckState(0, Qt::Checked);
  ASSERT_EQ(w->GraphCount(), 1);

  // Clicks 10 pixels inside the unit column at the row's middle. The click goes to the viewport,
  // since that is the widget which receives an item view's mouse events.
  auto clickUnitCell = [w](QTreeWidgetItem *item) {
    const QRect cell = w->listMain->visualItemRect(item);
    const int x = w->listMain->header()->sectionViewportPosition(2) + 10;
    QTest::mouseClick(w->listMain->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
  };
  clickUnitCell(w->RowOf(curve(8)));
  EXPECT_FALSE(w->cmbUnits->isVisible()) << "a quantity without units has no unit to choose";
  clickUnitCell(row);
  ASSERT_TRUE(w->cmbUnits->isVisible());
  EXPECT_EQ(w->cmbUnits->count(), units.unitsVelocity.Count());
  EXPECT_EQ(w->cmbUnits->currentText(), "m/s");
  const QRect cell = w->listMain->visualItemRect(row);
  // The box is laid exactly over the cell that was clicked.
  EXPECT_EQ(w->cmbUnits->geometry().left(), w->listMain->header()->sectionViewportPosition(2));
  EXPECT_EQ(w->cmbUnits->geometry().width(), w->listMain->header()->sectionSize(2));
  EXPECT_EQ(w->cmbUnits->geometry().top(), cell.top());

  w->cmbUnits->setCurrentIndex(w->cmbUnits->findText("km/h"));
  EXPECT_EQ(row->text(2), "km/h");
  // 1 m/s is 3.6 km/h, so the limit 10 becomes 36 and the values 1 to 3 become 3.6 to 10.8.
  EXPECT_EQ(row->text(1), "=>36.00 (3.60=>10.80)");
  TChartSeries *series = w->GraphSeries(0);
  ASSERT_EQ(series->Count(), 3);
  // X holds the curve's values and Y the depths. The comparison leaves room for rounding in the
  // conversion.
  EXPECT_NEAR(series->X[0], 3.6, 1e-9);
  EXPECT_NEAR(series->X[2], 10.8, 1e-9);
  EXPECT_NEAR(w->GraphAxis(0)->Maximum, 36, 1e-9) << "the type's limit in the row's unit";
  EXPECT_NEAR(w->GraphAxis(0)->Minimum, 3.6, 1e-9) << "an open limit follows the values";
  w->listMain->setFocus();
  EXPECT_FALSE(w->cmbUnits->isVisible()) << "leaving the box hides it";

  // Another vertical unit keeps the row's own unit.
  w->SetVerticalUnit(5); // centimetres
  EXPECT_EQ(w->RowOf(curve(7))->text(2), "km/h");
  ASSERT_EQ(w->GraphCount(), 1);
  EXPECT_NEAR(w->GraphSeries(0)->X[1], 7.2, 1e-9);
  // Both units hold together: the middle point is 2 m/s at 1 m, so 7.2 km/h at 100 cm.
  EXPECT_NEAR(w->GraphSeries(0)->Y[1], 100, 1e-9);
}

TEST_F(HoleViewerTest, SpaceTicksOrUnticksEverySelectedLayerAndSampleAsTheFirstDecides)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->resize(900, 600);
  QTreeWidgetItem *sand = w->Group(TfrmHole::grLayers)->child(0);
  QTreeWidgetItem *topOnly = w->Group(TfrmHole::grLayers)->child(1);
  QTreeWidgetItem *sample1 = w->Group(TfrmHole::grSamples)->child(0);
  QTreeWidgetItem *sample2 = w->Group(TfrmHole::grSamples)->child(1);
  QTreeWidgetItem *parameter = w->RowOf(curve(1));
  // Counts the pixels that have exactly the highlight colour in a picture of the chart, so the
  // shading is checked as drawn.
  auto highlighted = [w] {
    // Layers whose box is on are shaded across the graph area.
    const QImage shot = w->chHole->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        n += shot.pixelColor(x, y) == QColor(0xC0, 0xDC, 0xC0);
    return n;
  };
  // The colour occurs nowhere else in the chart, so a later count above zero comes from
  // highlighted layers.
  ASSERT_EQ(highlighted(), 0);

  // The second sample is ticked already; the first selected row in the list (the first sample)
  // is off, so all selected layers and samples go on; the parameter row is left alone.
  sample2->setCheckState(0, Qt::Checked);
  w->listMain->setCurrentItem(sand);
  for (QTreeWidgetItem *item : {sand, sample1, sample2, parameter})
    item->setSelected(true);
  QTest::keyClick(w->listMain, Qt::Key_Space);
  for (QTreeWidgetItem *item : {sand, sample1, sample2})
    EXPECT_EQ(item->text(0), "1");
  EXPECT_EQ(sand->checkState(0), Qt::Checked);
  // The layer that was not selected keeps its state, even though it is in the same group as the
  // sand.
  EXPECT_EQ(topOnly->text(0), "0");
  EXPECT_EQ(parameter->text(0), "0");
  // Space on the selected parameter row must not add a graph either.
  EXPECT_EQ(w->GraphCount(), 0);
  EXPECT_TRUE(sample1->isSelected());
  // Cleared before counting, so that the result depends on the ticked boxes and not on the
  // selection.
  w->listMain->clearSelection();
  EXPECT_GT(highlighted(), 0) << "the sand layer joined the highlighted layers";

  // Now the first selected row is on: all selected go off.
  for (QTreeWidgetItem *item : {sample1, topOnly, sand})
    item->setSelected(true);
  QTest::keyClick(w->listMain, Qt::Key_Space);
  // The layer with only a top was off already and stays off: the rows take one common state, they
  // are not flipped one by one.
  for (QTreeWidgetItem *item : {sand, sample1, topOnly})
    EXPECT_EQ(item->text(0), "0");
  EXPECT_EQ(sample2->text(0), "1") << "not selected";
  w->listMain->clearSelection();
  EXPECT_EQ(highlighted(), 0);
}

TEST_F(HoleViewerTest, RowsSortWithinTheirGroupsAndNotWhileTheWindowIsResized)
{
  auto *layers = hole->Layers();
  // Names are set before the window opens, because its rows are made from them. The mixed case
  // matters: by letter codes "beta" would come after "Gamma".
  layers->Items[1]->DisplayNames = {"Alpha"};
  layers->Items[0]->DisplayNames = {"beta"};
  // A third layer, 0.5 m thick and below the other two, so that sorting by name, by thickness and
  // by position each gives a different order.
  auto *thin = layers->Add(std::make_unique<TCPTCross_Layer>(hole.get()));
  thin->Top = 94;
  thin->Bottom = 93.5;
  thin->DisplayNames = {"Gamma"};
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->resize(900, 600);
  // Run by hand to end the pause in sorting that the resize above began.
  w->timerResizeTimer();
  auto layerNames = [&] { return rowTexts(*w, TfrmHole::grLayers, 4); };
  ASSERT_EQ(layerNames(), QStringList({"beta", "Alpha", "Gamma"}));

  QHeaderView *header = w->listMain->header();
  // Sends the header's own signal in place of a mouse click on the column.
  emit header->sectionClicked(4);
  EXPECT_EQ(layerNames(), QStringList({"Alpha", "beta", "Gamma"})) << "names ignore letter case";
  emit header->sectionClicked(2);
  // Alpha has no thickness, Gamma has 0.5 m and beta 2.5 m.
  EXPECT_EQ(layerNames(), QStringList({"Alpha", "Gamma", "beta"})) << "without thickness first, thin, thick";
  emit header->sectionClicked(1);
  // By top level: 98.5, 95, 94.
  EXPECT_EQ(layerNames(), QStringList({"beta", "Alpha", "Gamma"})) << "by position, highest first";
  EXPECT_EQ(rowTexts(*w, TfrmHole::grHole, 1).value(0), "X = 1250.00 [m]") << "hole rows stay";

  // Parameter rows by their check text; the position column leaves them as they are.
  w->RowOf(curve(2))->setCheckState(0, Qt::Checked);
  emit header->sectionClicked(0);
  // "0" sorts before "1", so the one ticked curve moves to the end.
  EXPECT_EQ(rowTexts(*w, TfrmHole::grData, 4).value(5), "p2 (s2)");
  EXPECT_EQ(rowTexts(*w, TfrmHole::grData, 4).value(0), "p1 (s1)");
  emit header->sectionClicked(1);
  EXPECT_EQ(rowTexts(*w, TfrmHole::grData, 4).value(5), "p2 (s2)");

  // A resize switches sorting off until the resize timer has run.
  w->resize(950, 620);
  EXPECT_FALSE(w->SortingEnabled());
  EXPECT_FALSE(header->sectionsMovable());
  emit header->sectionClicked(4);
  // The click was ignored: the order is still the one from sorting by position.
  EXPECT_EQ(layerNames(), QStringList({"beta", "Alpha", "Gamma"}));
  // This time the real timer is awaited, for at most five seconds, which shows that a resize
  // starts it.
  EXPECT_TRUE(QTest::qWaitFor([w] { return w->SortingEnabled(); }, 5000));
  EXPECT_TRUE(header->sectionsMovable());
  emit header->sectionClicked(4);
  EXPECT_EQ(layerNames(), QStringList({"Alpha", "beta", "Gamma"}));
}

TEST_F(HoleViewerTest, TypeColumnShowsTheSharedImagesAndColorsOnlySwitchesTheirBase)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  // The list is laid out in blocks: hatches at 0 to 2, layer colours at 3 to 5, sample markers at
  // 6 and 7, sample colours at 8 and 9. Each block ends with the image for an unknown type.
  const holeview::THoleImages &images = holeview::SharedHoleImages();
  // Sand, clay and the unknown type as hatches, then as colours; no database soil types; the tube
  // and the unknown sample type as markers, then as colours.
  ASSERT_EQ(images.Images.size(), 10u);
  QTreeWidgetItem *sand = w->Group(TfrmHole::grLayers)->child(0);
  QTreeWidgetItem *unknown = w->Group(TfrmHole::grLayers)->child(1);
  QTreeWidgetItem *sample = w->Group(TfrmHole::grSamples)->child(0);
  // An index is the start of the block plus the type's place in its dictionary. Sand is first in
  // the hatches, so 0 + 0.
  EXPECT_EQ(TfrmHole::RowImageIndex(sand), 0);
  EXPECT_EQ(TfrmHole::RowImageIndex(unknown), 2) << "base + dictionary size";
  EXPECT_EQ(TfrmHole::RowImageIndex(sample), 8) << "samples start as colours";
  EXPECT_FALSE(sand->icon(3).isNull());
  // The type is shown by its image alone.
  EXPECT_TRUE(sand->text(3).isEmpty());

  w->cbxColorsOnly->setChecked(true);
  // Only the start of the block moves, from 0 to 3; the place within it stays.
  EXPECT_EQ(TfrmHole::RowImageIndex(sand), 3);
  EXPECT_EQ(TfrmHole::RowImageIndex(unknown), 5);
  EXPECT_EQ(TfrmHole::RowImageIndex(sample), 8) << "the samples keep theirs";
  w->cbxSamplesMarkers->setChecked(true);
  // The tube is first in both sample blocks, so switching to markers takes it from 8 to 6.
  EXPECT_EQ(TfrmHole::RowImageIndex(sample), 6);
}

} // namespace
