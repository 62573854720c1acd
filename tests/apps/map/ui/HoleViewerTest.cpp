// The hole viewer over a file hole made in memory: which window a second opening brings back, the
// graphs and their legend, and what OK and "Set as Default" store.
#include "HoleViewer.h"
#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "HoleParameterSelections.h"
#include "MapGlobals.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

class HoleViewerTest : public testing::Test
{
protected:
  HoleViewerTest()
  {
    WidgetTestApp();
    dmGlobals = &units;
    CrossSoilTypesFile = &soils;
    HoleParameterSelections() = THoleParameterSelections();
    for (int id = 1; id <= 6; ++id)
      infos.Add(std::make_unique<TCPTCross_DataInfo>(id, QString("p%1").arg(id), QString("s%1").arg(id),
                                                     &units.unitsPressure));
    hole = makeHole("/data/CPT-1.xcpd");
  }
  ~HoleViewerTest() override
  {
    CloseHoleWindows();
    QApplication::processEvents();
    HoleParameterSelections() = THoleParameterSelections();
    CrossSoilTypesFile = nullptr;
    dmGlobals = nullptr;
  }

  // At X 1250, Z 100: a layer 1.5-4.0 m, a layer with only a top, water at 2.0 m and six curves.
  std::unique_ptr<TCPTCross_HoleFile> makeHole(const QString &file)
  {
    auto h = std::make_unique<TCPTCross_HoleFile>();
    h->FileName = file;
    h->Name = "CPT-1";
    h->X = 1250;
    h->Z = 100;
    TCPTCross_Layers *layers = h->AddLayers(h->SelectedMethod);
    layers->Add(std::make_unique<TCPTCross_Layer>(h.get()));
    layers->Items.back()->Top = 98.5;
    layers->Items.back()->Bottom = 96;
    layers->Add(std::make_unique<TCPTCross_Layer>(h.get()));
    layers->Items.back()->Top = 95;
    h->WaterLevels.Add(0, 2.0, 2.0);
    h->Parameters = std::make_unique<TCPTCross_Parameters>();
    for (const auto &info : infos.Items) {
      TCPTCross_Data *curve = h->Parameters->Add(info.get());
      curve->Data = {1, 2, 3};
      curve->VerticalDataEmbeded = true;
      curve->VerticalData = {0.5, 1, 1.5};
    }
    return h;
  }
  TCPTCross_Data *curve(int id) const { return hole->Parameters->GetParameter(id); }
  static QStringList rowTexts(const TfrmHole &w, int group, int column)
  {
    QStringList out;
    for (int i = 0; i < w.Group(group)->childCount(); ++i)
      out << w.Group(group)->child(i)->text(column);
    return out;
  }

  TdmGlobals units;
  TCPTCross_SoilTypes soils;
  TCPTCross_DataInfos infos;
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
  EXPECT_EQ(rowTexts(*w, TfrmHole::grLayers, 1).value(0), "D: 1.50 => 4.00; Z: 98.50 => 96.00 [m]");
  EXPECT_EQ(w->Group(TfrmHole::grLayers)->childCount(), 2) << "a layer with only a top is listed";
  EXPECT_EQ(w->Group(TfrmHole::grData)->childCount(), 6);
  EXPECT_EQ(rowTexts(*w, TfrmHole::grData, 4).value(0), "p1 (s1)");
  EXPECT_EQ(w->Group(TfrmHole::grData)->text(0), "Data");

  w->SetVerticalUnit(5); // centimetres
  EXPECT_EQ(rowTexts(*w, TfrmHole::grHole, 1).value(0), "X = 125000.00 [cm]");
}

TEST_F(HoleViewerTest, ASixthGraphPushesOutTheFirstAndGraphsShareTheWidth)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->RowOf(curve(1))->setCheckState(0, Qt::Checked);
  ASSERT_EQ(w->GraphCount(), 1);
  EXPECT_EQ(w->GraphSpan(0), std::make_pair(10.0, 100.0));
  w->RowOf(curve(2))->setCheckState(0, Qt::Checked);
  EXPECT_DOUBLE_EQ(w->GraphSpan(0).second - w->GraphSpan(0).first, (90 - 2.5) / 2);
  EXPECT_DOUBLE_EQ(w->GraphSpan(1).first - w->GraphSpan(0).second, 2.5);
  for (int id = 3; id <= 6; ++id)
    w->RowOf(curve(id))->setCheckState(0, Qt::Checked);
  ASSERT_EQ(w->GraphCount(), 5);
  EXPECT_EQ(w->Graph(0), curve(2));
  EXPECT_EQ(w->RowOf(curve(1))->checkState(0), Qt::Unchecked);
  EXPECT_EQ(w->RowOf(curve(1))->text(0), "0");
  EXPECT_EQ(w->RowOf(curve(6))->text(0), "1");

  w->RowOf(curve(4))->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(w->GraphCount(), 4);
  EXPECT_EQ(w->GraphSpan(3).second, 100.0);
}

TEST_F(HoleViewerTest, OkStoresTheGraphsLeftOnAndSetAsDefaultForgetsPerHoleSelections)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  w->RowOf(curve(3))->setCheckState(0, Qt::Checked);
  w->RowOf(curve(1))->setCheckState(0, Qt::Checked);
  w->legend->item(0)->setCheckState(Qt::Unchecked); // p3 off in the legend
  w->btnOKClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(HoleWindows().empty()) << "OK closes the window";
  std::vector<TCPTCross_Data *> applied;
  ApplyHoleParameterSelection(hole.get(), applied);
  EXPECT_EQ(applied, std::vector<TCPTCross_Data *>({curve(1)}));

  // Another window of a file hole with a selection of its own.
  auto other = makeHole("/data/CPT-2.xcpd");
  HoleParameterSelections().Store(*other, {5});
  TfrmHole *first = ShowHoleWindow(hole.get(), nullptr);
  EXPECT_EQ(first->GraphCount(), 1) << "the stored selection comes back";
  TfrmHole *second = ShowHoleWindow(other.get(), nullptr);
  first->RowOf(curve(2))->setCheckState(0, Qt::Checked);
  first->btnSetAsDefaultClick();
  EXPECT_TRUE(HoleParameterSelections().Items.empty());
  EXPECT_EQ(second->GraphCount(), 2) << "the other open file hole shows the default";
  applied.clear();
  ApplyHoleParameterSelection(other.get(), applied);
  EXPECT_EQ(applied.size(), 2u);
}

TEST_F(HoleViewerTest, PixelsPerWidthIgnoresEmptyAndTooSmallValues)
{
  TfrmHole *w = ShowHoleWindow(hole.get(), nullptr);
  ASSERT_EQ(w->PPW(), 256);
  for (const char *text : {"", "7", "abc"}) {
    w->edPixelsPerWidth->setText(text);
    emit w->edPixelsPerWidth->editingFinished();
    EXPECT_EQ(w->PPW(), 256) << text;
  }
  w->edPixelsPerWidth->setText("40");
  emit w->edPixelsPerWidth->editingFinished();
  EXPECT_EQ(w->PPW(), 40);
  EXPECT_EQ(HoleParameterSelections().Viewer.PixelsPerWidth, 40);
  w->cbxSamplesMarkers->setChecked(true);
  EXPECT_FALSE(HoleParameterSelections().Viewer.SampleColorsOnly);
}

} // namespace
