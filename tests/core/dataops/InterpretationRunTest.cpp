// Classifying, checking and running the selected evaluations with the second-level step after
// them, as the menus, the batch run and the live link drive them.
#include "DataopsTestSupport.h"

#include "EvalSettings.h"
#include "Evaluations.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"
#include "SecondLevelEvaluations.h"
#include "SharedTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

// Records the order evaluations run in.
class RecordingEval : public TEval
{
public:
  // The log belongs to the fixture and must outlive the evaluation. By default no soil parameter
  // is needed; passing true and a parameter ID makes the evaluation subject to the parameter
  // checks.
  RecordingEval(std::vector<int> *log, int number, bool needParameter = false, int parameter = -1)
      : m_log(log)
  {
    Number = number;
    EvalName = QStringLiteral("E%1").arg(number);
    FNeedParameter = needParameter;
    Parameter = parameter;
  }
  void DoCalculate(TDaneSondowania *, TClassification *) override { m_log->push_back(Number); }

private:
  std::vector<int> *m_log;
};

// Derives from TEval4 so that the run treats it as the real evaluation 4, with its choice of Nk
// source, while the calculation itself is replaced by a log entry.
class Recording4 : public TEval4
{
public:
  explicit Recording4(std::vector<int> *log) : m_log(log) {}
  void DoCalculate(TDaneSondowania *, TClassification *) override { m_log->push_back(Number); }

private:
  std::vector<int> *m_log;
};

// The order of the members matters: log and list are built before the objects that point to them
// and destroyed after them. The list is made the current one through scopedList, and questions and
// messages are caught by ui.
struct RunFixture : ::testing::Test {
  std::vector<int> log;
  TListaOcen list;
  ScopedEvalList scopedList{&list};
  ui::ScriptedInteraction ui;
  ui::ScopedInteraction scopedUi{&ui};
  TStoredEvalSettings settings;
  std::unique_ptr<TDaneSondowania> test = makeTest(1.0, 3.0, 0.5);
  // The global switches and settings are copied while the members are built, before the
  // constructor's body or a test can change them, so the destructor can put them back.
  TInterpretationSwitches savedSwitches = InterpretationSwitches();
  TMacro5IniSettings savedIni = Macro5IniSettings();

  RunFixture()
  {
    SetCurrentEvalSettings(&settings);
    methods().SetWybranaMetoda(method(2));
    // The starting point for each test here: method 2 is chosen, and its column has soil 3 from 1
    // to 2 m and soil 5 from 2 to 3 m.
    classify(*test, 2, {{1.0, 2.0, 3}, {2.0, 3.0, 5}});
  }
  ~RunFixture() override
  {
    SetCurrentEvalSettings(nullptr);
    InterpretationSwitches() = savedSwitches;
    Macro5IniSettings() = savedIni;
    // These settings are not saved beforehand but set back to their defaults.
    Robertson2016Settings() = {};
  }
  TEval *add(std::unique_ptr<TEval> e) { return list.Add(std::move(e)); }
  TEval *addRecording(int number, bool needParameter = false, int parameter = -1)
  {
    return add(std::make_unique<RecordingEval>(&log, number, needParameter, parameter));
  }
};

} // namespace

TEST_F(RunFixture, RequiredEvaluationRunsOnceBeforeEvaluation4)
{
  // Evaluation 4 comes first in the list but needs the result of 41, so the run has to reorder
  // them. Since 41 is also ticked itself, the log shows that it is not run a second time in its
  // own turn.
  TEval *e4 = add(std::make_unique<Recording4>(&log));
  TEval *e41 = addRecording(41);
  e4->Selected = e41->Selected = true;
  // The stored answer stands for the settings dialog; without it the question counts as cancelled,
  // as in the next test.
  settings.NkSource = nkFromEval41;
  ASSERT_TRUE(RunSelectedEvaluations(test.get()));
  EXPECT_EQ(log, (std::vector<int>{41, 4}));
}

TEST_F(RunFixture, CancelledSettingsSkipEvaluation4AndItsRequiredOne)
{
  auto *e4 = static_cast<TEval4 *>(add(std::make_unique<Recording4>(&log)));
  e4->SetNkSource(nkFromEval41);
  TEval *e41 = addRecording(41);
  TEval *e7 = addRecording(7);
  e4->Selected = e7->Selected = true;
  // With 41 not ticked, evaluation 4 would be its sole reason to run. When 4 is cancelled, 41 must
  // go with it, while 7 runs as usual and the whole run still succeeds.
  e41->Selected = false;
  // No stored answer: the settings question is cancelled.
  ASSERT_TRUE(RunSelectedEvaluations(test.get()));
  EXPECT_EQ(log, (std::vector<int>{7}));
}

TEST_F(RunFixture, WithoutSoilColumnNothingRuns)
{
  addRecording(7)->Selected = true;
  // A method ID of -1 leaves the test without a current column. The run is then refused as a
  // whole, even for evaluation 7, which needs no soil parameter.
  test->SetMethodID(-1);
  EXPECT_FALSE(RunSelectedEvaluations(test.get()));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(wasShown(ui, "Classification channel is necessary to execute evaluation."));
}

TEST_F(RunFixture, Robertson2016RefusedOnOtherClassificationsLeavesColumn)
{
  classify(*test, 1, {{1.0, 3.0, 4}});
  methods().SetWybranaMetoda(method(1));
  addRecording(7)->Selected = true;
  // The 2016 chart's channels are there: only the classification stops the refinement.
  test->NewChannel(22)->SetValue(0, 50);
  test->NewChannel(23)->SetValue(0, 1);
  // The refinement is an internal evaluation, chosen by this switch and not by a tick in the list.
  // Being refused, it shows a message, but evaluation 7 still runs and the result stays true.
  InterpretationSwitches().SelectedInternalMethod = ieRobertson2016;
  EXPECT_TRUE(RunSelectedEvaluations(test.get()));
  EXPECT_EQ(log, (std::vector<int>{7}));
  EXPECT_TRUE(wasShown(ui,
                       "Selected evaluation: \"Soil behaviour type by Robertson (2016)\" is allowed for "
                       "Robertson 90 classification only. With current classification cannot be performed."));
  EXPECT_EQ(test->SoilBar()->Count(), 1);
  EXPECT_EQ(test->SoilBar()->MethodID, 1);
  EXPECT_EQ(test->MethodID(), 1);

  // Allowed on every classification, it rebuilds the column.
  Robertson2016Settings().AllClassifications = true;
  EXPECT_TRUE(RunSelectedEvaluations(test.get()));
  // The rebuilt column no longer belongs to a classification method, hence the ID -1.
  EXPECT_EQ(test->SoilBar()->MethodID, -1);
}

TEST_F(RunFixture, SoilParameterCheckFollowsTheConfiguredSoils)
{
  TEval *e = addRecording(30, true, 1);
  TEvalConfigurationForClassification *config = e->GetClassificationSettings(method(2));
  // In this mode the soil types matter only while the list of numbers is empty. With soil 3
  // listed, the numbers decide.
  config->CalculationMode = evcmUseSoilTypesIfNumbersIsEmpty;
  config->ValidSoilNumbers = {3};
  // Index 1 is the layer from 2 to 3 m, soil 5. Overriding the default with NaN makes its
  // parameter missing, whatever the soil's own default is.
  TClassificationLayer *layer5 = test->SoilBar()->Get(1);
  TSoilParameter *p = layer5->SoilParameters().GetByID(1, false);
  ASSERT_NE(p, nullptr);
  p->OverrideDefault = true;
  p->SetValue(std::nan(""));
  // Soil 5 is not listed: its missing parameter does not matter.
  EXPECT_TRUE(HasEvaluationSoilParameters(0, test.get()));
  // Once soil 5 is listed, the same missing value fails the check.
  config->ValidSoilNumbers = {3, 5};
  EXPECT_FALSE(HasEvaluationSoilParameters(0, test.get()));
  // An unknown mode cannot say which soils apply, so the check fails for a column that has layers.
  config->CalculationMode = evcmUnknown;
  EXPECT_FALSE(HasEvaluationSoilParameters(0, test.get()));

  // A column without layers passes.
  test->SoilBar()->ClearLayers();
  EXPECT_TRUE(HasEvaluationSoilParameters(0, test.get()));

  e->Selected = true;
  config->CalculationMode = evcmUseSoilNumbers;
  // The column is replaced by a single layer of soil 5, which is still listed, and its parameter
  // is made missing again because the layers are new.
  classify(*test, 2, {{1.0, 3.0, 5}});
  test->SoilBar()->Get(0)->SoilParameters().GetByID(1, false)->OverrideDefault = true;
  test->SoilBar()->Get(0)->SoilParameters().GetByID(1, false)->SetValue(std::nan(""));
  // The first argument chooses where parameters are looked for: 1 in the layers' soils, 2 in the
  // test's points over depth. The same evaluation can therefore fail one way and pass the other.
  EXPECT_FALSE(CheckEvaluationParameters(1, test.get()));
  EXPECT_TRUE(wasShown(ui, "Set evaluation parameters for E30"));
  // Per depth: parameter 1 of the test has no points.
  EXPECT_FALSE(CheckEvaluationParameters(2, test.get()));
  test->GetEvalDeptParameter(1)->SetDataCount(1);
  // One point is enough for the check per depth, and the layer's missing value no longer matters.
  test->GetEvalDeptParameter(1)->SetArrayValue(0, {2.0, 40});
  EXPECT_TRUE(CheckEvaluationParameters(2, test.get()));
}

TEST_F(RunFixture, RefusedOkKeepsEverySelectionAndTheInternalChoice)
{
  TEval *e7 = addRecording(7);
  addRecording(8);
  TEval *e9 = addRecording(9);
  e7->Selected = true;
  e9->Selected = false;
  InterpretationSwitches().SelectedInternalMethod = ieNone;
  // The ticks follow the list's order, here 7, 8 and 9, followed by the internal evaluation and
  // the parameter type. Row 1 is evaluation 8, which method 2 does not allow.
  TEvaluationChoice choice{{false, true, true}, ieBS5930, 1};
  // A start value that is no row shows that the refusal itself writes the row at fault, so the
  // dialog can go to it.
  int row = -2;
  EXPECT_EQ(EvaluationsOK(choice, test.get(), &row),
            "Interpretation of N60 is available only for 'Robertson 1986' and 'Robertson 1986 [b]'.");
  EXPECT_EQ(row, 1);
  // The check must finish for all rows before a flag is kept: row 0 would have been unticked and
  // row 2 ticked, yet neither change remains.
  EXPECT_TRUE(e7->Selected) << "an earlier row unticked by a refused OK stays selected";
  EXPECT_FALSE(e9->Selected);
  EXPECT_EQ(InterpretationSwitches().SelectedInternalMethod, ieNone);

  // A failed parameter check puts the flags back as well.
  TEval *e20 = addRecording(20, true, 1);
  e20->GetClassificationSettings(method(2))->CalculationMode = evcmUnknown; // never applicable
  // Evaluation 8 is left unticked this time, so the check gets past the N60 rule and stops at the
  // missing parameters of 20 in row 3.
  TEvaluationChoice parameters{{false, false, false, true}, ieBS5930, 1};
  EXPECT_EQ(EvaluationsOK(parameters, test.get()), "Set evaluation parameters for E20");
  EXPECT_TRUE(e7->Selected);
  EXPECT_FALSE(e20->Selected);
  EXPECT_EQ(InterpretationSwitches().SelectedInternalMethod, ieNone);

  // Method 1 allows N60, so the very choice refused above now goes through and the ticks, the
  // internal evaluation and the parameter type are stored together.
  methods().SetWybranaMetoda(method(1));
  EXPECT_EQ(EvaluationsOK(choice, test.get(), &row), "");
  EXPECT_TRUE(e9->Selected);
  EXPECT_EQ(InterpretationSwitches().SelectedInternalMethod, ieBS5930);
  EXPECT_EQ(test->EvalParameterType, epSoil);
}

TEST_F(RunFixture, OkTicksRequiredChainsAndPartners)
{
  auto *e4 = static_cast<TEval4 *>(add(std::make_unique<Recording4>(&log)));
  e4->SetNkSource(nkFromEval41);
  TEval *e41 = addRecording(41);
  TEval *e12 = addRecording(12);
  TEval *e14 = addRecording(14);
  TEval *e15 = addRecording(15);
  // The ticks are for 4, 14 and 15. Evaluations 41 and 12 are left unticked here, so finding them
  // selected afterwards shows that OK added them.
  TEvaluationChoice choice{{true, false, false, true, true}, 0, 1};
  // Evaluation 4 needs its cone factor from 41, whose soils pass (no layer applies).
  EXPECT_EQ(EvaluationsOK(choice, test.get()), "");
  EXPECT_TRUE(e41->Selected);
  EXPECT_TRUE(e12->Selected);
  EXPECT_TRUE(e14->Selected);
  // A tick can also be taken away: 15 was chosen but cannot be calculated, which is told in a
  // message and does not refuse the OK.
  EXPECT_FALSE(e15->Selected);
  EXPECT_TRUE(wasShown(ui, "Can't calculate sigma'c(PPD) because can't calculate OCR(PPD)"));

  TListaOcen empty;
  // The empty list takes the place of the fixture's list until the end of this scope.
  ScopedEvalList scoped(&empty);
  EXPECT_EQ(EvaluationsOK(choice, test.get()), "Evaluation method not exists!");
}

// Classification methods ------------------------------------------------------------------------

TEST_F(RunFixture, MinimumLayerIsStoredInMetresFromItsUnit)
{
  Macro5IniSettings().MinimumLayerUnit = 1;
  Macro5IniSettings().MinimumLayer = 0;
  TClassificationChoice choice = OpenClassificationMethods(methods(), test.get());
  // The shown value is in feet and the stored one in metres: 0.5 x 0.3048 = 0.1524. Opening the
  // dialog again divides back to 0.5.
  choice.MinimumLayerShown = 0.5;
  bool recalculate = false;
  int mode = -1;
  CloseClassificationMethods(methods(), choice, crYes, test.get(), recalculate, mode);
  EXPECT_NEAR(Macro5IniSettings().MinimumLayer, 0.1524, 1e-12);
  EXPECT_NEAR(OpenClassificationMethods(methods(), test.get()).MinimumLayerShown, 0.5, 1e-12);
}

TEST_F(RunFixture, UnitWeightRuleMustBeChosen)
{
  TClassificationChoice choice = OpenClassificationMethods(methods(), test.get());
  choice.Method = method(2);
  choice.Recalculate = true;
  // The value -1 means that no rule is chosen. Both ways of accepting the dialog refuse it while
  // recalculation is ticked.
  choice.UnitWeightMode = -1;
  EXPECT_EQ(ClassificationNewOK(choice), "Select unit weight recalculation method");
  EXPECT_EQ(ClassificationLoadOK(choice, test.get()), "Select unit weight recalculation method");

  // Cancel over a test keeps the former method and the caller's recalculation answer; the batch's
  // chooser (no test) stores its pick.
  bool recalculate = false;
  // The odd start value makes it visible that a cancelled dialog does not write to the caller's
  // variable.
  int mode = 7;
  choice.Method = method(3);
  CloseClassificationMethods(methods(), choice, crCancel, test.get(), recalculate, mode);
  EXPECT_EQ(methods().WybranaMetoda(), method(2));
  EXPECT_FALSE(recalculate);
  EXPECT_EQ(mode, 7);
  // The null test is what tells the batch's chooser from the dialog over a test: the picked method
  // is kept even on cancel, but the recalculation mode is still left alone.
  CloseClassificationMethods(methods(), choice, crCancel, nullptr, recalculate, mode);
  EXPECT_EQ(methods().WybranaMetoda(), method(3));
  EXPECT_EQ(mode, 7);

  choice.UnitWeightMode = 4;
  choice.Method = method(99);
  EXPECT_EQ(ClassificationLoadOK(choice, test.get()),
            "Selected method of calculation unit weight is not allowed with selected classification method");
  // With a rule chosen but no method, the missing method is what gets reported.
  choice.Method = nullptr;
  EXPECT_EQ(ClassificationLoadOK(choice, test.get()), "Select classification first");
}

TEST_F(RunFixture, LoadSwitchesToAnExistingColumnOnly)
{
  TClassificationChoice choice = OpenClassificationMethods(methods(), test.get());
  // The fixture has classified the test by method 2 only, so there is no column of method 1 to
  // load yet.
  choice.Method = method(1);
  EXPECT_FALSE(ClassificationLoadEnabled(choice, test.get()));
  EXPECT_EQ(ClassificationLoadOK(choice, test.get()), "Load classification has failed");
  classify(*test, 1, {{1.0, 3.0, 4}});
  // Classifying by method 2 last makes its column the current one again, so the ID of 1 at the end
  // can only come from loading.
  classify(*test, 2, {{1.0, 3.0, 4}});
  EXPECT_TRUE(ClassificationLoadEnabled(choice, test.get()));
  EXPECT_EQ(ClassificationLoadOK(choice, test.get()), "");
  EXPECT_EQ(test->MethodID(), 1);
}

TEST_F(RunFixture, ClosingUnselectsN60ForOtherMethods)
{
  TEval *e8 = addRecording(8);
  // Evaluation 8 is ticked and its result marked as done, as after a run under a method that
  // allowed it. Closing with method 2 must clear both and tell the user.
  e8->Selected = true;
  test->LancelmaZrobiona = true;
  TClassificationChoice choice = OpenClassificationMethods(methods(), test.get());
  choice.Method = method(2);
  bool recalculate = false;
  int mode = -1;
  CloseClassificationMethods(methods(), choice, crYes, test.get(), recalculate, mode);
  EXPECT_FALSE(e8->Selected);
  EXPECT_FALSE(test->LancelmaZrobiona);
  EXPECT_TRUE(
      wasShown(ui, "Interpretation of N60 is available only for 'Robertson 1986' and 'Robertson 1986 [b]'."));
}

TEST_F(RunFixture, DeclinedReplacementChangesNothing)
{
  TSoilBar *bar = classify(*test, 1, {{1.0, 2.0, 4}, {2.0, 3.0, 6}});
  // Two questions are asked in turn, and agreeing to the first must not be enough: the second
  // protects the column already stored for the same method.
  ui.queueAnswer(ui::Yes); // replace the current classification
  ui.queueAnswer(ui::No);  // but not the stored column of the same method
  EXPECT_FALSE(DoClassification(test.get(), method(1)));
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].text,
            "You have already created classification \"Robertson 1986\"\n\rDo you want to replace "
            "existing classification \"Robertson 1986\" instead to load old one?");
  EXPECT_EQ(ui.shown[1].defaultButton, ui::No);
  // The same column object, with both its layers, is still in place. Comparing the pointer also
  // rules out a column rebuilt with equal content.
  EXPECT_EQ(test->SoilBar(), bar);
  EXPECT_EQ(bar->Count(), 2);
  EXPECT_EQ(test->MethodID(), 1);
}

TEST_F(RunFixture, LoadClassificationAsksAndShowsTheStoredColumn)
{
  classify(*test, 1, {{1.0, 3.0, 4}});
  classify(*test, 2, {{1.0, 3.0, 3}});
  // Declining leaves method 2 current. After agreeing, both the test's column and the globally
  // chosen method change, and the two have to stay in step.
  ui.queueAnswer(ui::No);
  EXPECT_FALSE(LoadClassification(test.get(), method(1)));
  EXPECT_EQ(test->MethodID(), 2);
  ui.queueAnswer(ui::Yes);
  EXPECT_TRUE(LoadClassification(test.get(), method(1)));
  EXPECT_EQ(test->MethodID(), 1);
  EXPECT_EQ(methods().WybranaMetoda(), method(1));
}

TEST_F(RunFixture, VerifyingUnselectsEvaluationsWithoutParameters)
{
  TEval *e = addRecording(30, true, 1);
  TEval *plain = addRecording(31);
  // Evaluation 31 needs no parameter, so it must keep its tick while 30 loses its own.
  e->Selected = plain->Selected = true;
  TEvalConfigurationForClassification *config = e->GetClassificationSettings(method(2));
  config->CalculationMode = evcmUseSoilNumbers;
  config->ValidSoilNumbers = {3};
  // Layer 0 is soil 3, the listed one, so its missing value counts here, unlike that of soil 5 in
  // the earlier check.
  TSoilParameter *p = test->SoilBar()->Get(0)->SoilParameters().GetByID(1, false);
  p->OverrideDefault = true;
  p->SetValue(std::nan(""));
  EXPECT_EQ(VerifySelectedEvaluations(1, test.get()), 1);
  EXPECT_FALSE(e->Selected);
  EXPECT_TRUE(plain->Selected);
  EXPECT_TRUE(wasShown(ui, "Wrong evaluation parameters for E30.Unselect."));
}

TEST(InfoPictures, FirstExistingFileInLookupOrder)
{
  // Files are created from the last place in the lookup order to the first, so each new one has to
  // win over those before it: the program folder's jpg, the configuration's Language jpg, the
  // program's Language emf, then the bmp.
  QTemporaryDir exe, config;
  QDir(exe.path()).mkdir("Language");
  QDir(config.path()).mkdir("Language");
  // A failed ASSERT leaves just this lambda, which may use it because it returns nothing.
  const auto touch = [](const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  EXPECT_EQ(ClassificationMethodInfoFile(2, exe.path(), config.path()), "");
  touch(exe.filePath("Metoda2.bmp"));
  EXPECT_EQ(ClassificationMethodInfoFile(2, exe.path(), config.path()), exe.filePath("Metoda2.bmp"));
  touch(exe.filePath("Language/Metoda2.emf"));
  EXPECT_EQ(ClassificationMethodInfoFile(2, exe.path(), config.path()), exe.filePath("Language/Metoda2.emf"));
  touch(config.filePath("Language/Metoda2.jpg"));
  EXPECT_EQ(ClassificationMethodInfoFile(2, exe.path(), config.path()),
            config.filePath("Language/Metoda2.jpg"));
  touch(exe.filePath("Metoda2.jpg"));
  EXPECT_EQ(ClassificationMethodInfoFile(2, exe.path(), config.path()), exe.filePath("Metoda2.jpg"));

  touch(exe.filePath("EvalInt1.emf"));
  touch(exe.filePath("Eval1.wmf"));
  // The flag chooses between internal and ordinary evaluations, which have their own file names,
  // so number 1 has two different pictures.
  EXPECT_EQ(EvaluationInfoFile(1, true, exe.path()), exe.filePath("EvalInt1.emf"));
  EXPECT_EQ(EvaluationInfoFile(1, false, exe.path()), exe.filePath("Eval1.wmf"));
  EXPECT_EQ(EvaluationInfoFile(2, false, exe.path()), "");
}

TEST_F(RunFixture, UnitWeightModeItemsAndApply)
{
  test->UnitWeightMode = 3;
  // Without channel 2 the Robertson and Cabal item is disabled: the dialog opens on Robertson 1986.
  TUnitWeightItems items = OpenUnitWeightMode(*test);
  EXPECT_FALSE(items.RobertsonCabalEnabled);
  EXPECT_FALSE(items.FromFileEnabled);
  EXPECT_EQ(items.Initial, 2);

  // Weights from a file make mode 1 available. Reading i holds 18 + i, so reading 2 is 20.
  test->FileUnitWeight = std::make_unique<TKanal>(65);
  test->FileUnitWeight->SetCount(test->Count());
  for (int i = 0; i < test->Count(); ++i)
    test->FileUnitWeight->SetValue(i, 18 + i);
  test->UnitWeightMode = 1;
  EXPECT_EQ(OpenUnitWeightMode(*test).Initial, 1);
  // The mode is moved away from 1 first, so that applying 1 is a real change that fills channel 65
  // from the file's weights, marks the test for recalculation and shows the message.
  test->UnitWeightMode = 2;
  EXPECT_EQ(ApplyUnitWeightMode(*test, 1), 1);
  EXPECT_EQ(test->UnitWeightMode, 1);
  EXPECT_EQ(test->GetChannel(65)->Get(2), 20);
  EXPECT_TRUE(test->ReCalculationNeed);
  EXPECT_TRUE(wasShown(ui, "Test should be reinterpreted after change unit weight estimation method"));
  EXPECT_EQ(ApplyUnitWeightMode(*test, 4), 100);
  // Applying mode 4 leaves the weights in channel 65 as the previous call wrote them.
  EXPECT_EQ(test->GetChannel(65)->Get(2), 20);
}
