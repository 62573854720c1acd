// The DPT interpretation window over holes of the program's own database: the blow counts as
// steps, the per-layer results of the chosen method with their gaps, the highlighted way, the
// soil bars and the water line, drawn offscreen; and the window as the DPT page opens it.
#include "DptInterpretationWindow.h"
#include "../BrevandFixture.h"
#include "BrevandRun.h"
#include "ChartView.h"
#include "DPTInterpretation.h"
#include "Dictionaries.h"
#include "DptTab.h"
#include "FieldTests.h"
#include "Layers.h"
#include "StartedBrevand.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

namespace
{

// Opens the DPT interpretation window over holes stored in a started program's database and loaded
// back, then reads its series, buttons, bars and pixels. The hole helper prepares the input
// (layers, soil types, probe type and blow counts) and the window helper shows a form over it with
// the session's calculation methods. Both need the session and project that SetUp provides.
// Changes made to a hole after that reach the form through another SetHole call. The last test
// leaves the form to its callers and drives it from inside its own modal loop.
class DptInterpretationWindow : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    // A fatal failure inside StartProgram only returns from that function; the macro also ends
    // SetUp, so the next line does not use a session that was never set up.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    project = AddStoredProject(*session, "Quay");
  }
  void TearDown() override { run.reset(); }

  // A stored hole loaded again, with its layers' soil type and a DPT test of the type with the
  // blow counts per 10 cm.
  std::unique_ptr<THole> hole(const std::vector<std::pair<double, double>> &layers,
                              const std::vector<int> &soils, int typeID, const std::vector<double> &counts)
  {
    const int id = AddStoredHole(*session, project, "D-1", layers);
    std::unique_ptr<THole> loaded = session->NewHole(project->ID);
    EXPECT_TRUE(session->Module().LoadHoleFromDatabase(loaded.get(), id, false, true));
    // A negative id means that no soil standard is active. The first system of the hole then takes
    // its place, and a hole without systems keeps the negative id.
    if (loaded->ActiveSoilStandardID < 0 && !loaded->SoilSystems().empty())
      loaded->ActiveSoilStandardID = loaded->SoilSystems().front();
    // The shorter list decides: layers beyond the given soils keep the type they were loaded with.
    // 51 is the same dictionary that soilType searches.
    for (int i = 0; i < loaded->Layers.Count() && i < int(soils.size()); ++i)
      loaded->Layers.Layer(i)->SetDictionaryID(51, soilType(soils[std::size_t(i)]));
    // A type of 0 or less adds no test, so DPTTest stays null; the last test uses this for a hole
    // without a probe.
    if (typeID > 0) {
      TDPTTest *test = loaded->AddDPTTest();
      test->Header.GetField(4001)->SetDictionaryDBIndex(typeID);
      for (double count : counts)
        test->DPTResults.Append(10, count);
    }
    return loaded;
  }
  int soilType(int special)
  {
    // Returns the entry that carries the special value and adds one if the dictionary has none.
    // The new id is 9050 plus the special value, so two different soils cannot get the same id,
    // and a later call finds the entry instead of adding it twice.
    TDictionaryValues *types = session->Model().DBDictionaries->GetByID(51)->Dictionary();
    if (const TDictionaryValue *found = types->GetBySpecialValue(special, true))
      return found->ID();
    TDictionaryValue *added = types->AddItem(9050 + special, "soil type", "t");
    added->SpecialValue = special;
    return added->ID();
  }
  std::unique_ptr<TfrmDPTInterpretation> window(THole *aHole)
  {
    // The form gets a plain pointer to the methods, which stay owned by the session's model, so
    // the form has to go before the session does.
    auto form = std::make_unique<TfrmDPTInterpretation>(session->Model().CalculationMethods.get());
    form->resize(1000, 700);
    form->SetHole(aHole);
    form->show();
    return form;
  }
  // Pure blue pixels right of the soil bars (whose colours come from the database's styles).
  static int bluePixels(const TfrmDPTInterpretation &form, const QImage &image, int y0, int y1)
  {
    // The rows y0 and y1 are both included and are clamped to the image, so a range that reaches
    // past an edge reads no pixel outside it. The image must have the chart's size, because the
    // pane position is used directly as a pixel column. Only exact blue counts, not a blended
    // shade.
    int count = 0;
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
      for (int x = form.Chart()->PaneRect(1).left(); x < image.width(); ++x)
        count += QColor(image.pixel(x, y)) == QColor(Qt::blue);
    return count;
  }

  TDatabaseProject *project = nullptr;
};

TEST_F(DptInterpretationWindow, BlowCountsAreStepsJoinedByConnectors)
{
  std::unique_ptr<THole> h = hole({{0, 1}}, {stCoarse}, 2, {4, 6, 5});
  auto form = window(h.get());
  const TChartSeries &s = form->DPTResults();
  // Each count gives two points, at the top and the bottom of its 10 cm. The 4 runs from 0 to 0.1
  // m, and the 6 starts at 0.1 m again; the shared depth makes the horizontal connector.
  const std::vector<std::pair<double, double>> expected = {{4, 0},   {4, 0.1}, {6, 0.1},
                                                           {6, 0.2}, {5, 0.2}, {5, 0.3}};
  ASSERT_EQ(s.Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.X[std::size_t(i)], expected[std::size_t(i)].first) << i;
    EXPECT_NEAR(s.Y[std::size_t(i)], expected[std::size_t(i)].second, 1e-12) << i;
    EXPECT_FALSE(s.Null[std::size_t(i)]);
  }
  EXPECT_EQ(s.Pen.width(), 3);
}

TEST_F(DptInterpretationWindow, MethodsOfTheProbeTypeAndGapsWhereAResultIsMissing)
{
  // Twenty counts of 10 cm reach 2 m, the floor of the second layer, so both layers have readings.
  std::vector<double> counts(20, 5.0);
  std::unique_ptr<THole> h = hole({{0, 1}, {1, 2}}, {stCoarse, stFine}, 2, counts);
  auto form = window(h.get());
  ASSERT_EQ(form->MethodButtons().size(), 2) << "the two DPL methods";
  EXPECT_TRUE(form->MethodButtons()[0]->isChecked());
  ASSERT_NE(form->DPTMethod(), nullptr);
  EXPECT_EQ(form->DPTMethod()->MethodID, 1);
  ASSERT_EQ(form->DPTMethod()->ResultCount(), 2);

  // The fine layer has no density index: those series break there, the blow counts do not.
  const TChartSeries &mean = form->ResultSeries(TfrmDPTInterpretation::rsMeanN);
  const TChartSeries &index = form->ResultSeries(TfrmDPTInterpretation::rsID_MeanN);
  ASSERT_EQ(mean.Count(), 4);
  ASSERT_EQ(index.Count(), 4);
  // There is one flag per point and two points per layer, so the last two flags belong to the fine
  // layer. The missing index keeps its points in the series and only marks them as null.
  const std::vector<char> drawn = {0, 0, 0, 0}, broken = {0, 0, 1, 1};
  EXPECT_EQ(mean.Null, drawn);
  EXPECT_EQ(index.Null, broken);
  // Roof and floor of each layer in turn: 0 and 1, then 1 and 2.
  EXPECT_EQ(mean.Y, (std::vector<double>{0, 1, 1, 2}));
  EXPECT_NEAR(index.X[0], form->DPTMethod()->Result(0)->ID_MeanN, 1e-12);
  EXPECT_EQ(index.X[0], index.X[1]) << "a vertical segment over the layer";

  form->MethodButtons()[1]->click();
  EXPECT_EQ(form->DPTMethod()->MethodID, 2);

  // A hole whose probe type has no method shows none and no results.
  std::unique_ptr<THole> other = hole({{0, 1}}, {stCoarse}, 6, {5});
  form->SetHole(other.get());
  EXPECT_TRUE(form->MethodButtons().isEmpty());
  EXPECT_EQ(form->ResultSeries(TfrmDPTInterpretation::rsMeanN).Count(), 0);
}

TEST_F(DptInterpretationWindow, TheChosenWayIsDrawnWide)
{
  std::unique_ptr<THole> h = hole({{0, 1}}, {stCoarse}, 4, std::vector<double>(10, 5));
  auto form = window(h.get());
  EXPECT_EQ(form->CharacteristicMethod(), 1) << "the first way is chosen at the start";
  EXPECT_EQ(form->ResultSeries(TfrmDPTInterpretation::rsMeanN).Pen.width(), 6);
  form->CharacteristicMethods()->setCurrentRow(2);
  for (int s = 0; s < TfrmDPTInterpretation::rsCount; ++s) {
    // A way owns two lines, the blow count and the density index derived from it. Row 2 therefore
    // widens exactly this pair to 6, and the line that was wide at the start has to fall back to
    // 2.
    const bool wide = s == TfrmDPTInterpretation::rsMeanN_PN || s == TfrmDPTInterpretation::rsID_MeanN_PN;
    EXPECT_EQ(form->ResultSeries(TfrmDPTInterpretation::TResultSeries(s)).Pen.width(), wide ? 6 : 2) << s;
  }
  EXPECT_EQ(TfrmDPTInterpretation::ResultSeriesTitle(TfrmDPTInterpretation::rsMeanN_PN),
            QString::fromUtf8("μ-σ"));
  EXPECT_EQ(TfrmDPTInterpretation::ResultSeriesTitle(TfrmDPTInterpretation::rsID_MeanN_PN),
            QString::fromUtf8("ID(μ-σ)"));

  // Unticking a legend entry hides its line.
  QListWidgetItem *entry = form->Legend()->item(1 + TfrmDPTInterpretation::rsMeanN_PN);
  EXPECT_EQ(entry->text(), QString::fromUtf8("μ-σ"));
  entry->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form->ResultSeries(TfrmDPTInterpretation::rsMeanN_PN).LineVisible);
}

TEST_F(DptInterpretationWindow, TheWaterLineIsDrawnOnlyWithAWaterLevel)
{
  std::unique_ptr<THole> h = hole({{0, 1}, {1, 3}}, {stCoarse, stCoarse}, 4, std::vector<double>(30, 5));
  auto form = window(h.get());
  EXPECT_FALSE(form->WaterLevelVisible());
  QImage dry(form->Chart()->size(), QImage::Format_RGB32);
  form->Chart()->render(&dry);
  // This is the baseline: with no blue here, the blue counted in the second picture can only come
  // from the water line.
  EXPECT_EQ(bluePixels(*form, dry, 0, dry.height()), 0);

  // Only the first value is set, the others are NaN. The form has already read the hole, so
  // SetHole has to run again before it shows the level.
  h->WaterLevels.AddNew(1.5, std::nan(""), std::nan(""), std::nan(""), QString());
  form->SetHole(h.get());
  EXPECT_TRUE(form->WaterLevelVisible());
  EXPECT_EQ(form->WaterLevelText(), "Water level=1.50");
  QImage wet(form->Chart()->size(), QImage::Format_RGB32);
  form->Chart()->render(&wet);
  // The pixel rows just above and below are counted too, so a line that lands one row off through
  // rounding is still found.
  const int y = form->Chart()->PixelOf(1.5);
  EXPECT_GT(bluePixels(*form, wet, y - 1, y + 1), form->Chart()->PlotRect(2).width())
      << "across the plots at 1.5 m";
}

TEST_F(DptInterpretationWindow, SoilBarsAndTheirTips)
{
  std::unique_ptr<THole> h = hole({{0, 1}, {1, 3}}, {stCoarse, stCoarse}, 4, {5});
  // The second layer has no soil in the active standard.
  TLayerSoil *soil = h->Layers.Layer(1)->Soils().GetSoilBySoilSystemID(h->ActiveSoilStandardID);
  ASSERT_NE(soil, nullptr);
  // Has to happen before the window is made, because the bars are built from the hole it is given.
  // A layer without a soil still gets its bar, drawn in white.
  soil->SoilID = -1;
  auto form = window(h.get());
  const auto &bars = form->Chart()->Bars(0);
  ASSERT_EQ(bars.size(), 2u);
  // A bar is as high as its layer is thick: 0 to 1 m gives 1, and 1 to 3 m gives 2.
  EXPECT_DOUBLE_EQ(bars[0].height, 1);
  EXPECT_DOUBLE_EQ(bars[1].height, 2);
  EXPECT_EQ(bars[1].color, QColor(Qt::white));
  const QString name = h->Layers.Layer(0)->GetSoilDescription(h->ActiveSoilStandardID, sdName, false);
  ASSERT_FALSE(name.isEmpty());
  EXPECT_TRUE(form->SoilBarTip("0").startsWith(name));
  EXPECT_EQ(bars[0].hint, form->SoilBarTip("0"));
  // The tip is looked up by the bar's index written as text. Anything that is not a whole number
  // of an existing bar gives an empty tip; with two bars, 7 is past the end.
  for (const char *raw : {"", "x", "1.5", "7", "-1"})
    EXPECT_EQ(form->SoilBarTip(raw), "") << raw;
  EXPECT_EQ(form->Chart()->BarAt(0, 2.0), 1);
}

TEST_F(DptInterpretationWindow, OpensOnlyForAProbedHoleAndHandsTheChoiceToThePage)
{
  EXPECT_FALSE(ShowDPTInterpretation(nullptr, session->Model().CalculationMethods.get()));
  std::unique_ptr<THole> dry = hole({{0, 1}}, {stCoarse}, 0, {});
  ASSERT_EQ(dry->DPTTest, nullptr);
  EXPECT_FALSE(ShowDPTInterpretation(dry.get(), session->Model().CalculationMethods.get()));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // From the page: "Details" opens the window; its button runs the page's transfer with the
  // method and way chosen in the window; Cancel closes it.
  std::unique_ptr<THole> h = hole({{0, 1}}, {stCoarse}, 4, std::vector<double>(10, 5));
  // The hole helper fills only DPTResults. Here the same ten blow counts are entered as
  // measurements numbered 1 to 10, before the page is given the hole.
  h->DPTTest->DPTMeasurements.Clear();
  for (int i = 0; i < 10; ++i)
    h->DPTTest->DPTMeasurements.Append(i + 1, 5);
  TDPTTestTab page(session->Model().DPTTestTypes.get(), session->Model().CalculationMethods.get());
  page.SetHole(h.get());
  int opened = 0;
  bool closed = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // The click on Details returns only when the modal window closes. If the steps below fail to
  // close it, this ends the wait after 20 seconds and the test fails on its counters instead of
  // hanging.
  watchdog.callOnTimeout([] {
    if (QWidget *modal = QApplication::activeModalWidget())
      modal->close();
  });
  watchdog.start(20000);
  // Queued before the click, since nothing after the click runs while the window is open; the
  // window's own event loop calls it. If another window or none is active it returns early and
  // opened stays 0.
  QTimer::singleShot(0, [&] {
    auto *form = dynamic_cast<TfrmDPTInterpretation *>(QApplication::activeModalWidget());
    if (!form)
      return;
    ++opened;
    EXPECT_EQ(form->Hole(), h.get());
    form->CharacteristicMethods()->setCurrentRow(1);
    form->SetResultsButton()->click();
    form->CancelButton()->click();
    closed = true;
  });
  page.DetailsButton()->click();
  watchdog.stop();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(closed);
  const TLayerProperty *index = h->Layers.Layer(0)->GetPropertyByID(6);
  ASSERT_NE(index, nullptr);
  const TCalculationMethod *dph = session->Model().CalculationMethods->GetMethodByID(4);
  ASSERT_EQ(dph->ResultCount(), 1);
  // The method keeps the index as a fraction and the layer stores it in percent, so 0.45 would be
  // stored as 45.
  EXPECT_NEAR(index->NativeValue, dph->Result(0)->ID_MeanN_S * 100, 1e-9);
  EXPECT_EQ(index->CharacteristicValueCalculationMethod, mvMeanSchneiderMinus);
}

} // namespace
