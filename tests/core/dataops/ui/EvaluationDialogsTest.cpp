#include "EvaluationDialogs.h"
#include "DialogAnswers.h"
#include "ThinLayerDialog.h"

#include "CPT_CFG.h"
#include "ClassifyTest.h"
#include "EvalTestSupport.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"
#include "SoilBar.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"
#include "XmlDom.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace evaltest;

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class EvaluationDialogs : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    previousCfg = GlobalCFG;
    GlobalCFG = &cfg;
    evals.SetEvalList();
    previousEvals = ListaOcen;
    ListaOcen = &evals;
    SetCurrentEvalSettings(&dialogs);
  }
  void TearDown() override
  {
    SetCurrentEvalSettings(nullptr);
    ListaOcen = previousEvals;
    GlobalCFG = previousCfg;
  }

  void setCell(QTableWidget *grid, int row, int column, const QString &text)
  {
    grid->item(row, column)->setText(text);
  }

  TCPT_CFG cfg;
  TCPT_CFG *previousCfg = nullptr;
  TListaOcen evals;
  TListaOcen *previousEvals = nullptr;
  TDialogEvalSettings dialogs;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
};

TEST_F(EvaluationDialogs, OCRTableFillsTheChannelAndStaysOpenOnABadCell)
{
  auto test = makeTest({1, 2, 3, 4, 5, 6, 7});
  TEval3 eval;
  // Letters in row 3: the message names the row, the dialog stays open, then Cancel.
  bool stayedOpen = false;
  WhenShown<TfrmEval3>([&](TfrmEval3 &dialog) {
    setCell(dialog.Grid(), 0, 1, "2");
    setCell(dialog.Grid(), 0, 2, "4");
    setCell(dialog.Grid(), 2, 1, "abc");
    setCell(dialog.Grid(), 2, 2, "2");
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    stayedOpen = dialog.isVisible();
    dialog.findChild<QPushButton *>("CancelBtn")->click();
  });
  fillChannel(*test, 33, 9);
  eval.DoCalculate(test.get(), method(1));
  EXPECT_TRUE(stayedOpen);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, "Data error in line 3");
  EXPECT_EQ(valueAt(*test, 33, 2), 9) << "nothing written";

  // Rows typed out of depth order are taken by depth; the empty rows between them are skipped.
  WhenShown<TfrmEval3>([&](TfrmEval3 &dialog) {
    setCell(dialog.Grid(), 1, 1, "6");
    setCell(dialog.Grid(), 1, 2, "2");
    setCell(dialog.Grid(), 4, 1, "2");
    setCell(dialog.Grid(), 4, 2, "4");
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
  });
  eval.DoCalculate(test.get(), method(1));
  const double expected[] = {0, 4, 3.5, 3, 2.5, 2, 2};
  for (int i = 0; i < 7; ++i)
    EXPECT_DOUBLE_EQ(valueAt(*test, 33, i), expected[i]) << "at " << i + 1 << " m";

  // A lone row 5 becomes point 1.
  WhenShown<TfrmEval3>([&](TfrmEval3 &dialog) {
    setCell(dialog.Grid(), 4, 1, "3");
    setCell(dialog.Grid(), 4, 2, "1.5");
    dialog.OKBtnClick();
  });
  eval.DoCalculate(test.get(), method(1));
  ASSERT_EQ(eval.Points().size(), 1u);
  EXPECT_DOUBLE_EQ(eval.Points()[0].Depth, 3);
}

TEST_F(EvaluationDialogs, VsSourceOffersOnlyTheChannelsTheTestHolds)
{
  auto test = makeTest({1, 2});
  bool anyEnabled = true, okEnabled = true;
  WhenShown<TfrmEval32SelectVs>([&](TfrmEval32SelectVs &dialog) {
    anyEnabled = false;
    for (int i = 0; i < 4; ++i)
      anyEnabled = anyEnabled || dialog.Item(i)->isEnabled();
    okEnabled = dialog.OKButton()->isEnabled();
    dialog.reject();
  });
  EXPECT_EQ(dialogs.SelectVsChannel(*test), -1);
  EXPECT_FALSE(anyEnabled);
  EXPECT_FALSE(okEnabled);

  fillChannel(*test, 108, 150);
  WhenShown<TfrmEval32SelectVs>([&](TfrmEval32SelectVs &dialog) {
    EXPECT_FALSE(dialog.Item(0)->isEnabled());
    EXPECT_TRUE(dialog.Item(2)->isEnabled());
    EXPECT_FALSE(dialog.OKButton()->isEnabled());
    QTest::mouseClick(dialog.Item(2), Qt::LeftButton);
    EXPECT_TRUE(dialog.OKButton()->isEnabled());
    dialog.OKButton()->click();
  });
  EXPECT_EQ(dialogs.SelectVsChannel(*test), 108);
}

TEST_F(EvaluationDialogs, ConeFactorSourceItemsNameTheChannels)
{
  auto *eval = dynamic_cast<TEval4 *>(evals.GetByEvalNumber(4));
  ASSERT_NE(eval, nullptr);
  QStringList items;
  WhenShown<TfrmEval4Settings>([&](TfrmEval4Settings &dialog) {
    for (int i = 0; i < 3; ++i)
      items << dialog.Item(i)->text();
    EXPECT_TRUE(dialog.Item(0)->isChecked());
    EXPECT_TRUE(dialog.OKButton()->isEnabled());
    dialog.Item(2)->click();
    dialog.OKButton()->click();
  });
  EXPECT_TRUE(eval->Settings());
  EXPECT_EQ(items, QStringList({"Get from soil parameter", "Get from channel \"Cone factor Nkt (Bq)\"",
                                "Get from channel \"Cone factor Nkt (Qu)\""}));
  EXPECT_EQ(eval->NkSource(), nkFromEval42);
  EXPECT_EQ(eval->RequiredEvalNumber(), 42);

  // Cancel keeps the source.
  WhenShown<TfrmEval4Settings>([&](TfrmEval4Settings &dialog) {
    dialog.Item(0)->click();
    dialog.reject();
  });
  EXPECT_FALSE(eval->Settings());
  EXPECT_EQ(eval->NkSource(), nkFromEval42);
}

TEST_F(EvaluationDialogs, BqConeFactorSourceRunsEvaluation41AndNeedsThePorePressureRatio)
{
  // The same run with and without u2: only the test whose Bq can be derived gets a cone factor,
  // so an all-missing channel 34 is the source's doing, not an evaluation that never ran.
  methods().SetWybranaMetoda(method(1));
  auto *eval4 = dynamic_cast<TEval4 *>(evals.GetByEvalNumber(4));
  TEval *eval41 = evals.GetByEvalNumber(41);
  ASSERT_NE(eval4, nullptr);
  ASSERT_NE(eval41, nullptr);
  admitAllSoils(*eval4, method(1));
  admitAllSoils(*eval41, method(1));
  for (const bool withPorePressure : {true, false}) {
    SCOPED_TRACE(withPorePressure ? "with u2" : "without u2");
    for (int i = 0; i < evals.Count(); ++i)
      evals.Get(i)->Selected = false;
    eval4->Selected = true;
    auto test = makeTest({1, 2, 3});
    fillChannel(*test, 1, 2.0);
    fillChannel(*test, 2, 0.02);
    fillChannel(*test, 16, 0.0);  // u0
    fillChannel(*test, 17, 2.0);  // qt
    fillChannel(*test, 65, 18.0); // unit weight, for the total stress
    if (withPorePressure)
      fillChannel(*test, 3, 0.3);
    classify(*test, 1, {{0, 4, 3}});
    WhenShown<TfrmEval4Settings>([](TfrmEval4Settings &dialog) {
      dialog.Item(1)->click();
      dialog.OKButton()->click();
    });
    ASSERT_TRUE(RunSelectedEvaluations(test.get()));
    EXPECT_TRUE(eval41->Selected) << "the Bq source brings its evaluation along";
    ASSERT_TRUE(test->ParamExists(34));
    for (int i = 0; i < test->Count(); ++i) {
      const double value = valueAt(*test, 34, i);
      if (withPorePressure)
        EXPECT_TRUE(std::isfinite(value)) << "at " << i + 1 << " m";
      else
        EXPECT_TRUE(std::isnan(value)) << "at " << i + 1 << " m";
    }
  }
}

class Eval16Dialog : public EvaluationDialogs
{
protected:
  void SetUp() override
  {
    EvaluationDialogs::SetUp();
    ASSERT_TRUE(dir.isValid());
    config = dir.filePath("CPTEvaluations.cfg");
    evals.ConfigFile = config;
  }
  QTemporaryDir dir;
  QString config;
};

TEST_F(Eval16Dialog, ZeroCoefficientOfAGroupWithSoilsIsRefusedAndOKWritesTheFile)
{
  // A file another program wrote: an element of its own, and group 2 stored with one coefficient.
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CPTEvaluationsConfig Version=\"110\">"
      "<ROBERTSON_1986><Kept/><Eval16><Parameters ParametersCount=\"10\">"
      "<Group2 SelectedSoilCount=\"1\" CoefficientCount=\"1\"><Soil0>3</Soil0><Coeff0>5</Coeff0></Group2>"
      "</Parameters></Eval16></ROBERTSON_1986></CPTEvaluationsConfig>");
  file.close();

  auto test = makeTest({1, 2, 3});
  fillChannel(*test, 1, 1.0);
  classify(*test, 1, {{0, 4, 3}});
  TEval16 eval;
  admitAllSoils(eval, method(1));

  QWidget *focused = nullptr;
  bool stayedOpen = false;
  WhenShown<TfrmEval16>([&](TfrmEval16 &dialog) {
    EXPECT_EQ(dialog.SelectedLabel(2)->text(), "3");
    EXPECT_DOUBLE_EQ(dialog.Coefficient(2, 0)->value(), 5);
    ASSERT_NE(dialog.Coefficient(2, 2), nullptr) << "the clay group edits its three coefficients";
    // Group 2 holds a soil: its 0 is refused and focused. Groups without soils may hold 0.
    dialog.OkBClick();
    stayedOpen = dialog.isVisible();
    focused = dialog.focusWidget();
    EXPECT_EQ(focused, dialog.Coefficient(2, 1));
    dialog.Coefficient(2, 1)->setValue(6);
    dialog.Coefficient(2, 2)->setValue(7);
    dialog.OkBClick();
  });
  eval.DoCalculate(test.get(), method(1));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(answers.shown.size(), 1u) << "one warning for the refused coefficient";
  EXPECT_EQ(answers.shown.front().text, "Please provide valid coefficient.");
  // qc 1 MPa in the clay group uses its second coefficient.
  EXPECT_DOUBLE_EQ(valueAt(*test, 46, 1), 6);

  TEval16 reloaded;
  reloaded.DoCalculate(nullptr, method(1));
  ASSERT_TRUE(reloaded.LoadFromXML(config));
  EXPECT_EQ(reloaded.Parameters[2].Coefficients, (std::vector<double>{5, 6, 7}));
  QFile back(config);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  const QByteArray text = back.readAll();
  EXPECT_TRUE(text.contains("<Kept")) << "other elements stay";
  EXPECT_TRUE(text.contains("Eval16"));
}

TEST_F(Eval16Dialog, SoilHeldByAnotherGroupIsDisabled)
{
  auto test = makeTest({1, 2});
  fillChannel(*test, 1, 1.0);
  classify(*test, 1, {{0, 3, 3}});
  TEval16 eval;
  eval.DoCalculate(nullptr, method(1));
  eval.Parameters[0].Soils = {2};
  eval.Parameters[5].Soils = {4};
  TSoilSelF dialog(eval, 5, nullptr);
  QListWidget *list = dialog.SoilList();
  ASSERT_EQ(list->count(), method(1)->SoilCount());
  EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(list->item(4)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
  list->item(2)->setCheckState(Qt::Checked); // disabled: not taken
  list->item(6)->setCheckState(Qt::Checked);
  dialog.OKClick();
  EXPECT_EQ(eval.Parameters[5].Soils, (std::vector<int>{4, 6}));
  EXPECT_EQ(eval.Parameters[0].Soils, (std::vector<int>{2}));
}

TEST_F(EvaluationDialogs, LiquidityIndexSimpleAdvancedAndNoMode)
{
  auto test = makeTest({1, 3});
  fillChannel(*test, 21, 1.0);
  classify(*test, 1, {{0, 2, 4}, {2, 4, 5}}, true);
  TEval38 eval;
  admitAllSoils(eval, method(1));

  // Simple mode, "Solifluction clays".
  WhenShown<TfrmEval38Settings>([&](TfrmEval38Settings &dialog) {
    EXPECT_EQ(dialog.Grid()->rowCount(), 2);
    EXPECT_EQ(dialog.Grid()->item(1, 0)->text(), "2.00");
    EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "L2");
    EXPECT_EQ(dialog.LayerMethod(0)->currentText(), "Not set");
    EXPECT_FALSE(dialog.Grid()->isEnabled());
    dialog.SimpleMethod()->setCurrentIndex(dialog.SimpleMethod()->findText("Solifluction clays"));
    dialog.btnOKClick();
  });
  eval.DoCalculate(test.get(), method(1));
  EXPECT_NEAR(valueAt(*test, 116, 0), 0.271, 1e-12);

  // Advanced, only layer 2 given "Pliocene clays".
  WhenShown<TfrmEval38Settings>([&](TfrmEval38Settings &dialog) {
    dialog.AdvancedMode()->click();
    EXPECT_TRUE(dialog.Grid()->isEnabled());
    EXPECT_FALSE(dialog.SimpleMethod()->isEnabled());
    dialog.LayerMethod(1)->setCurrentIndex(dialog.LayerMethod(1)->findText("Pliocene clays"));
    dialog.btnOKClick();
  });
  eval.DoCalculate(test.get(), method(1));
  EXPECT_TRUE(std::isnan(valueAt(*test, 116, 0)));
  EXPECT_NEAR(valueAt(*test, 116, 1), 0.059, 1e-12);

  // A mode that neither item shows: the user must choose one.
  eval.CalculationMode = ilCalcMethodExt;
  bool refused = false;
  WhenShown<TfrmEval38Settings>([&](TfrmEval38Settings &dialog) {
    dialog.btnOKClick();
    refused = dialog.isVisible();
    dialog.reject();
  });
  fillChannel(*test, 116, 7);
  eval.DoCalculate(test.get(), method(1));
  EXPECT_TRUE(refused);
  EXPECT_EQ(answers.shown.back().text, "Select calculation mode");
  EXPECT_EQ(valueAt(*test, 116, 1), 7) << "cancel leaves the channel";
}

class ThinLayers : public EvaluationDialogs
{
protected:
  // Readings every 0.02 m from 0 to 3 m, the interval in the header.
  std::unique_ptr<TDaneSondowania> readings()
  {
    std::vector<double> depths;
    for (int i = 0; i <= 150; ++i)
      depths.push_back(i * 0.02);
    auto test = makeTest(depths);
    test->GetHeaderField(359)->SetNativeValue(0.02);
    return test;
  }
  std::vector<std::pair<double, double>> column(const TDaneSondowania &test)
  {
    std::vector<std::pair<double, double>> layers;
    for (int i = 0; i < test.SoilBar()->Count(); ++i)
      layers.emplace_back(test.SoilBar()->Get(i)->Top, test.SoilBar()->Get(i)->Bottom());
    return layers;
  }
  double savedMinimum = Macro5IniSettings().MinimumLayer;
  void TearDown() override
  {
    Macro5IniSettings().MinimumLayer = savedMinimum;
    EvaluationDialogs::TearDown();
  }
};

TEST_F(ThinLayers, DoubleDistanceJoinsOneReadingAndSplitsTwo)
{
  auto test = readings();
  // The first layer is never examined, nor what follows it up to the first thick layer: thick
  // 0-0.5 and 0.5-1, one reading 1-1.02, thick 1.02-2, two readings 2-2.04, thick 2.04-3.
  classify(*test, 1, {{0, 0.5, 3}, {0.5, 1, 4}, {1, 1.02, 5}, {1.02, 2, 3}, {2, 2.04, 6}, {2.04, 3, 4}});
  WhenShown<TMacro3Dlg>([](TMacro3Dlg &dialog) {
    EXPECT_TRUE(dialog.DoubleDistance()->isChecked());
    EXPECT_FALSE(dialog.LayerEdit()->isVisible());
    dialog.btnOkClick();
  });
  ASSERT_TRUE(ShowThinLayerElimination(*test));
  EXPECT_NEAR(Macro5IniSettings().MinimumLayer, 0.04001, 1e-12);
  const auto layers = column(*test);
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_NEAR(layers[1].second, 1.02, 1e-9) << "the upper layer took the one-reading layer";
  EXPECT_NEAR(layers[2].second, 2.02, 1e-9) << "split at the middle";
  EXPECT_NEAR(layers[3].first, 2.02, 1e-9);
}

TEST_F(ThinLayers, UserDefinedInFeetAndTheRoundedSplit)
{
  auto test = readings();
  classify(*test, 1, {{0, 0.6, 4}, {0.6, 1.2, 3}, {1.2, 1.2492, 5}, {1.2492, 3, 4}});
  cfg.JednostkaGlebokosci = jStopa;
  WhenShown<TMacro3Dlg>([](TMacro3Dlg &dialog) {
    EXPECT_EQ(dialog.UnitText()->text(), "[ft]");
    dialog.UserDefined()->click();
    EXPECT_TRUE(dialog.LayerEdit()->isVisible());
    dialog.LayerEdit()->setValue(0.17); // 0.0518 m: the 0.0492 m layer is thin
    dialog.btnOkClick();
  });
  ASSERT_TRUE(ShowThinLayerElimination(*test));
  EXPECT_NEAR(Macro5IniSettings().MinimumLayer, 0.17 * 0.3048, 1e-12);
  const auto layers = column(*test);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_NEAR(layers[1].second, 1.225, 1e-12);
  EXPECT_NEAR(layers[2].first, 1.225, 1e-12);

  // Cancel changes nothing.
  const double kept = Macro5IniSettings().MinimumLayer;
  WhenShown<TMacro3Dlg>([](TMacro3Dlg &dialog) { dialog.reject(); });
  EXPECT_FALSE(ShowThinLayerElimination(*test));
  EXPECT_EQ(Macro5IniSettings().MinimumLayer, kept);
  EXPECT_EQ(column(*test), layers);
}

} // namespace
