// The field tests and CPT tests tabs of the hole editor on a hole read from the database: pages
// per performed test, the question before a second test of a type, and the CPT tests of the
// project the hole refers to, read from the database when shown and drawn channel by channel.
#include "FieldTestsTab.h"
#include "../../../db/access/HoleStorageFixture.h"
#include "ChartView.h"
#include "DialogAnswers.h"
#include "FieldTestFrame.h"
#include "Kanal.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "WidgetTestApp.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

class FieldTestsTabTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    HoleDatabase::SetUp();
    sources = {&config, &world.Properties, &testTypes, &world.SieveSets};
    cptParameters.CreateCPTParameters();
    module->HoleAccess.CPTParameters = &cptParameters;
    module->HoleAccess.Config = &config;
  }
  std::unique_ptr<THole> storedHole()
  {
    auto stored = fullHole();
    EXPECT_TRUE(module->SaveHoleToDatabase(stored.get())) << module->LastSaveError.toStdString();
    auto loaded = world.EmptyHole(standards);
    EXPECT_TRUE(module->LoadHoleFromDatabase(loaded.get(), stored->HoleID, false, true));
    return loaded;
  }
  // A test of the project stored with the given channels; what the hole gets is the project's
  // entry of it, not yet read.
  TDaneSondowania *storedTest(const QString &name, const std::vector<int> &channels)
  {
    TDaneSondowania source;
    source.NewChannel(0)->SetValues({1.0, 2.0, 3.0, 5.0});
    source.NewChannel(1)->SetValues({4, std::nan(""), 6.25, 7});
    source.NewChannel(2)->SetValues({0.1, 0.2, 0.3, 0.4});
    source.NewChannel(3)->SetValues({10, 20, 30, 40});
    source.GetHeaderField(100)->SetValue(name);
    EXPECT_TRUE(module->SaveCPTTest(&source, &project, channels)) << module->LastSaveError.toStdString();
    auto entry = std::make_unique<TDaneSondowania>();
    entry->TestID = source.TestID;
    entry->GetHeaderField(100)->SetValue(name);
    tests.push_back(std::move(entry));
    return tests.back().get();
  }

  TTabulonConfig config;
  THoleEditorSources sources;
  TPropertyDefinitions cptParameters;
  TDatabaseProject project{-1, nullptr, nullptr, nullptr};
  std::vector<std::unique_ptr<TDaneSondowania>> tests;
  std::vector<int> standards{1, 2};
};

TEST_P(FieldTestsTabTest, AFieldTestTypeTheHoleHasIsAddedOnlyAfterYes)
{
  auto hole = storedHole();
  TframeFieldTestsTab tab(sources);
  tab.show();
  tab.FillHole(hole.get());
  ASSERT_EQ(tab.Pages()->count(), 1);
  EXPECT_EQ(tab.Pages()->tabText(0), "Standard penetration");
  ASSERT_NE(tab.Frame(0), nullptr);
  EXPECT_EQ(tab.Frame(0)->FieldTest(), hole->PerformedTests.Get(0));

  // Both types ticked: the one the hole has asks, No skips it, the other is added.
  auto tickBoth = [](TfrmSelectFieldTestTypes &dialog) {
    for (int i = 0; i < dialog.List()->count(); ++i)
      dialog.List()->item(i)->setCheckState(Qt::Checked);
    dialog.accept();
  };
  WhenShown<TfrmSelectFieldTestTypes>(tickBoth);
  interaction.queueAnswer(ui::No);
  QTest::mouseClick(tab.AddButton(), Qt::LeftButton);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Test \"Standard penetration\" is already included in current hole. "
                                       "Would you like to add another one?");
  EXPECT_EQ(interaction.shown[0].kind, ui::MessageKind::Warning);
  ASSERT_EQ(tab.Pages()->count(), 2);
  EXPECT_EQ(tab.Pages()->tabText(1), "Vane test");
  EXPECT_EQ(tab.Pages()->currentIndex(), 1);
  EXPECT_EQ(hole->PerformedTests.Count(), 2);

  // Yes adds a second test of a type; now both types ask.
  WhenShown<TfrmSelectFieldTestTypes>(tickBoth);
  interaction.queueAnswer(ui::Yes);
  interaction.queueAnswer(ui::No);
  QTest::mouseClick(tab.AddButton(), Qt::LeftButton);
  EXPECT_EQ(interaction.shown.size(), 3u);
  ASSERT_EQ(tab.Pages()->count(), 3);
  EXPECT_EQ(tab.Pages()->tabText(2), "Standard penetration");
  ASSERT_EQ(hole->PerformedTests.Count(), 3);
  EXPECT_EQ(hole->PerformedTests.Get(2)->TestTypeID, 1);
  EXPECT_EQ(hole->PerformedTests.Get(2)->ID, -1);

  // A renamed type shows in the captions after the list was edited.
  int edited = 0;
  tab.EditFieldTestTypes = [&] {
    ++edited;
    testTypes.GetByID(1, true)->SetName("SPT test");
  };
  QTest::mouseClick(tab.EditListButton(), Qt::LeftButton);
  EXPECT_EQ(edited, 1);
  EXPECT_EQ(tab.Pages()->tabText(0), "SPT test");
  EXPECT_EQ(tab.Pages()->tabText(2), "SPT test");

  // The pages save into the tests, and the database keeps the three tests.
  ASSERT_TRUE(tab.SavePerformedTests());
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  auto reloaded = world.EmptyHole(standards);
  ASSERT_TRUE(module->LoadHoleFromDatabase(reloaded.get(), hole->HoleID, false, true));
  EXPECT_EQ(holetest::describe(*reloaded).filter("field test").size(), 3);
  EXPECT_EQ(holetest::describe(*reloaded).filter("field test").filter(" type 2 ").size(), 1);

  // Filling again gives one page per test, none left over.
  tab.FillHole(reloaded.get());
  EXPECT_EQ(tab.Pages()->count(), 3);
}

TEST_P(FieldTestsTabTest, CPTTestsAreReadWhenShownDrawnByChannelAndRemovedFromTheHole)
{
  ASSERT_TRUE(module->SaveProject(&project));
  TDaneSondowania *first = storedTest("CPT-1", {1, 2});
  TDaneSondowania *second = storedTest("CPT-2", {2, 3});
  TDaneSondowania *third = storedTest("CPT-3", {1});
  auto hole = world.FullHole();
  hole->CPTTests.Add(first);
  hole->CPTTests.Add(second);

  // A definition without a range: its axis spans the readings.
  cptParameters.GetPropertyByID(2)->SetNativeMinimum(std::nan(""));
  TframeCPTTestsTab tab(module.get(), config, &cptParameters);
  tab.resize(900, 600);
  tab.show();
  tab.FillHole(hole.get());
  ASSERT_EQ(tab.List()->count(), 2);
  EXPECT_EQ(tab.List()->item(1)->text(), "CPT-2");
  EXPECT_EQ(tab.List()->currentRow(), 0);
  EXPECT_TRUE(tab.Frame()->isVisible());
  EXPECT_TRUE(tab.RemoveButton()->isEnabled());
  // Read from the database on selection: the stored channels only.
  EXPECT_TRUE(first->FileLoaded);
  EXPECT_FALSE(second->FileLoaded);
  ASSERT_NE(first->GetChannel(1), nullptr);
  EXPECT_EQ(first->GetChannel(3), nullptr);

  TframeCPTTest *frame = tab.Frame();
  EXPECT_EQ(frame->Dane(), first);
  const QTreeWidget *channels = frame->Channels();
  // The depth and the two channels the test has, each with its number.
  QStringList listed;
  std::vector<int> numbers;
  for (int i = 0; i < channels->topLevelItemCount(); ++i) {
    numbers.push_back(channels->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    listed << channels->topLevelItem(i)->text(0);
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(listed, QStringList({"[0], d, Penetration length [m]", "[1], qc, Point resistance [MPa]",
                                 "[2], fs, Sleeve friction resistance [MPa]"}));
  // Channels 1, 2 and 3 are shown at first: this test has 1 and 2.
  ASSERT_EQ(frame->Chart()->PaneCount(), 2);
  const int pane1 = frame->PaneOfChannel(1);
  ASSERT_GE(pane1, 0);
  const TChartSeries &series = *frame->Chart()->Pane(pane1).Series(0);
  ASSERT_EQ(series.Count(), 4);
  EXPECT_EQ(series.Y, (std::vector<double>{1.0, 2.0, 3.0, 5.0}));
  EXPECT_TRUE(series.Null[1]) << "a missing reading is a gap";
  EXPECT_FALSE(series.Null[2]);
  // Each graph is read against a visible top axis titled with the shortcut and unit, over a range.
  const TChart &cone = frame->Chart()->Pane(pane1);
  EXPECT_TRUE(cone.TopAxis.Visible);
  EXPECT_TRUE(cone.TopAxis.LabelsVisible);
  EXPECT_EQ(cone.TopAxis.Title, "qc [MPa]");
  EXPECT_LT(cone.TopAxis.Minimum, cone.TopAxis.Maximum);
  EXPECT_FALSE(cone.TopAxis.TickValues().empty());
  EXPECT_TRUE(cone.LeftAxis.Visible);
  const TChart &unranged = frame->Chart()->Pane(frame->PaneOfChannel(2));
  EXPECT_TRUE(unranged.TopAxis.Visible);
  EXPECT_EQ(unranged.TopAxis.Title, "fs [MPa]");
  const std::vector<double> &fs = unranged.Series(0)->X;
  EXPECT_EQ(unranged.TopAxis.Minimum, *std::min_element(fs.begin(), fs.end()));
  EXPECT_EQ(unranged.TopAxis.Maximum, *std::max_element(fs.begin(), fs.end()));
  EXPECT_LT(unranged.TopAxis.Minimum, unranged.TopAxis.Maximum);
  // The tip over a drawn reading gives its value; over a gap or away from the graph, nothing.
  frame->Chart()->grab();
  const QRect plot = frame->Chart()->PlotRect(pane1);
  auto at = [&](int i) {
    const double x = std::clamp(series.HorizAxis->CalcPos(series.X[std::size_t(i)]), double(plot.left()),
                                double(plot.right()));
    return QPoint(int(std::lround(x)), frame->Chart()->PixelOf(series.Y[std::size_t(i)]));
  };
  EXPECT_EQ(frame->TipAt(at(2)), "6.25") << "qc of the third reading";
  EXPECT_EQ(frame->TipAt(at(1)), "");
  EXPECT_EQ(frame->TipAt(QPoint(-10, -10)), "");
  // The depth axis: 2.5 % of the range beyond the first and the last depth.
  EXPECT_DOUBLE_EQ(frame->Chart()->DepthTop(), 0.9);
  EXPECT_DOUBLE_EQ(frame->Chart()->DepthBottom(), 5.1);

  // Channel 1 unticked; the choice carries over to the next test, which draws 2 and 3.
  ASSERT_TRUE(frame->SetChannelShown(1, false));
  EXPECT_EQ(frame->Chart()->PaneCount(), 1);
  EXPECT_EQ(frame->PaneOfChannel(1), -1);
  tab.List()->setCurrentRow(1);
  EXPECT_TRUE(second->FileLoaded);
  EXPECT_EQ(frame->Dane(), second);
  EXPECT_EQ(frame->SelectedChannels(), (std::set<int>{2, 3}));
  EXPECT_EQ(frame->Chart()->PaneCount(), 2);
  EXPECT_GE(frame->PaneOfChannel(3), 0);

  // "Add CPT test to hole": the test the window attached joins the list, selected.
  tab.ChooseProjectTest = [&](THole *aHole) {
    aHole->CPTTests.Add(third);
    return true;
  };
  QTest::mouseClick(tab.AddButton(), Qt::LeftButton);
  ASSERT_EQ(tab.List()->count(), 3);
  EXPECT_EQ(tab.List()->currentRow(), 2);
  EXPECT_EQ(frame->Dane(), third);
  tab.ChooseProjectTest = [](THole *) { return false; };
  QTest::mouseClick(tab.AddButton(), Qt::LeftButton);
  EXPECT_EQ(tab.List()->count(), 3) << "a cancelled window adds nothing";

  // Removing asks; No keeps the test, Yes removes it and shows the first remaining one.
  interaction.queueAnswer(ui::No);
  QTest::mouseClick(tab.RemoveButton(), Qt::LeftButton);
  EXPECT_EQ(interaction.shown.back().text, "Remove test \"CPT-3\" from hole?");
  EXPECT_EQ(hole->CPTTests.Count(), 3);
  for (int left = 3; left > 0; --left) {
    interaction.queueAnswer(ui::Yes);
    QTest::mouseClick(tab.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(hole->CPTTests.Count(), left - 1);
    EXPECT_EQ(tab.List()->count(), left - 1);
    EXPECT_EQ(tab.Frame()->isVisible(), left > 1);
    EXPECT_EQ(tab.RemoveButton()->isEnabled(), left > 1);
  }
  EXPECT_EQ(frame->Dane(), nullptr);
  EXPECT_EQ(frame->Chart()->PaneCount(), 0);
  // The stored tests are the project's: removing them from the hole leaves them in the database.
  EXPECT_EQ(count("Tests_CPT"), 3);
}

INSTANTIATE_ON_BOTH_BACKENDS(FieldTestsTabTest);

} // namespace
