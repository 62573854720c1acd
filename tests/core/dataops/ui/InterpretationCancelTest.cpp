// Cancel on every interpretation form, after its fields were changed: the test, the settings, the
// program INI file and the evaluation configuration file, serialised, stay byte for byte as they
// were.
#include "ClassificationMethodsDialog.h"
#include "EditLayerDialog.h"
#include "EditSoilBarDialog.h"
#include "EvalParametersDialog.h"
#include "EvaluationOptionsDialog.h"
#include "EvaluationsDialog.h"
#include "FloatEdit.h"
#include "LayerSymbolsDialog.h"
#include "MergeLayersDialog.h"
#include "Robertson2016SettingsDialog.h"
#include "SecondLevelSettingsDialogs.h"
#include "SplitLayerDialog.h"

#include "DataopsTestSupport.h"
#include "DialogAnswers.h"
#include "DialogFixture.h"

#include "DaneSondowaniaInOut.h"
#include "DictionaryValues.h"
#include "DisplayStyles.h"
#include "Eval.h"
#include "ImportExportSettings.h"
#include "InterpretationRun.h"
#include "SecondLevelEvaluations.h"
#include "SharedTypes.h"
#include "SoilBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace
{

using dataopstest::classify;
using dataopstest::method;
using dataopstest::methods;

// Writes each number with a comma after it and ends with a newline: {2, 3} gives "2,3," and an
// empty list a bare line. The line end keeps neighbouring lists apart, so a number moving from one
// list to the next still changes the snapshot.
QByteArray numbers(const std::vector<int> &values)
{
  QByteArray out;
  for (int v : values)
    out += QByteArray::number(v) + ',';
  return out + '\n';
}

// Extends DialogFixture with the globals the interpretation forms write to: definitions,
// evaluations, switches and the options of the internal methods. SetUp points them at objects and
// files of this fixture, and TearDown puts back what was there.
class InterpretationCancelTest : public DialogFixture
{
protected:
  void SetUp() override
  {
    DialogFixture::SetUp();
    previousDefinitions = GlobalSoilParameterDefinitions;
    GlobalSoilParameterDefinitions = &definitions;
    // Gives the symbol list a first row, which its entry in the table of forms edits.
    cfg.GeoTechnicalLayers.AppendNew("1a", "sand");
    // Method 1 is chosen so that picking method 2 in the classification form is a real change.
    methods().SetWybranaMetoda(method(1));
    evals.SetEvalList();
    evals.ConfigFile = dir.filePath(QStringLiteral("CPTEvaluations.cfg"));
    previousEvals = ListaOcen;
    ListaOcen = &evals;
    // The file is written before any snapshot is taken. Without it there would be no content to
    // compare, and a form that altered the configuration on Cancel would be harder to notice.
    ASSERT_TRUE(evals.SaveToXML(method(1)));
    sharedpaths::ProgramIniFile() = dir.filePath(QStringLiteral("sondrel.ini"));
    QFile ini(sharedpaths::ProgramIniFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The stored minimum layer is 0, while the classification form is set to 0.5, so a write on
    // Cancel would change these bytes.
    ini.write("[General]\r\nMinimumLayer=0\r\n");
  }
  void TearDown() override
  {
    // The path points into the temporary directory, which goes away with the fixture, so later
    // tests must not find it.
    sharedpaths::ProgramIniFile().clear();
    ListaOcen = previousEvals;
    GlobalSoilParameterDefinitions = previousDefinitions;
    InterpretationSwitches() = savedSwitches;
    LancelmaEvalSettings = savedLancelma;
    NewZealandEvalSettings = savedNewZealand;
    // No earlier copy is kept for these settings; they go back to their default values.
    Robertson2016Settings() = {};
    UnitWeightOptions = savedUnitWeight;
    // The base is torn down last, the reverse of SetUp, where it is prepared first.
    DialogFixture::TearDown();
  }

  // The test as its file holds it, with the depth parameters, which the file leaves out.
  static QByteArray fullTestSnapshot(TDaneSondowania &test)
  {
    QByteArray out = TDaneSondowaniaInOut::SaveToData(&test);
    for (int i = 0; i < TfrmEvalParDepth::Count; ++i) {
      // Each depth parameter becomes one line: its name, the flags, the channel number and then
      // its points. The point set in the test below, value 15 at depth 1, is written as " 1=15".
      const TEvalParameterDepth *p = test.GetEvalDeptParameter(i);
      out += p->ParameterName.toUtf8() + (p->Interpolate ? " interpolated" : "") +
             (p->GetFromChannel ? " from " : " ") + QByteArray::number(p->ChannelNo) + ':';
      // Seventeen significant digits tell any two doubles apart, so even a change in the last bit
      // of a depth or value shows.
      for (int k = 0; k < p->DataCount(); ++k)
        out += ' ' + QByteArray::number(p->GetArrayValue(k).Gleb, 'g', 17) + '=' +
               QByteArray::number(p->GetArrayValue(k).Wal, 'g', 17);
      out += '\n';
    }
    return out;
  }
  // The settings object, the program-wide choices the forms make, and both files.
  QByteArray allSettingsSnapshot()
  {
    QByteArray out = settingsSnapshot();
    // A missing method is written as -1, so losing the choice differs from any choice whose number
    // is not negative.
    out +=
        "method " + QByteArray::number(methods().WybranaMetoda() ? methods().WybranaMetoda()->Number() : -1);
    out += " internal " + QByteArray::number(InterpretationSwitches().SelectedInternalMethod);
    out += " unit weight " + QByteArray::number(UnitWeightOptions.Method) +
           (UnitWeightOptions.AlwaysAsk ? "?" : "");
    out += " 2016 " + QByteArray::number(Robertson2016Settings().ByShortcut) +
           QByteArray::number(Robertson2016Settings().AllClassifications) + "\nselected ";
    // One digit for each evaluation in list order; a failure thus shows by position which
    // selection changed.
    for (int i = 0; i < evals.Count(); ++i)
      out += evals.Get(i)->Selected ? '1' : '0';
    out += '\n' + numbers(LancelmaEvalSettings.GranularSoils) + numbers(LancelmaEvalSettings.CohisiveSoils) +
           numbers(NewZealandEvalSettings.GranularSoils) + numbers(NewZealandEvalSettings.CohisiveSoils);
    // The files go in as raw bytes, so a rewrite that changes only spacing or order counts as a
    // difference too.
    return out + FileBytes(sharedpaths::ProgramIniFile()) + FileBytes(evals.ConfigFile);
  }
  // Opens the form through `show`, changes it through `edit` and cancels it; whether it came up.
  template <class Dialog>
  bool cancelled(const std::function<bool()> &show, std::function<void(Dialog &)> edit)
  {
    // Set to true by the handler alone. If the form never appears it stays false, and the caller
    // reports that instead of passing with nothing tried.
    bool opened = false;
    // The handler keeps a copy of edit but a reference to opened, which is valid because show()
    // below runs it before this function returns.
    WhenShown<Dialog>([&opened, edit](Dialog &dialog) {
      opened = true;
      edit(dialog);
      dialog.reject();
    });
    // Registered first, shown second: show() comes back only after the handler has rejected the
    // form, and must then report that nothing was accepted.
    EXPECT_FALSE(show());
    return opened;
  }

  TSoilParameterDefinitions definitions;
  TSoilParameterDefinitions *previousDefinitions = nullptr;
  TListaOcen evals;
  TListaOcen *previousEvals = nullptr;
  // This and the three saved options below are copied during construction, ahead of SetUp, so they
  // hold the values from before the fixture touched anything.
  TInterpretationSwitches savedSwitches = InterpretationSwitches();
  TInternalEvalSetting_1 savedLancelma = LancelmaEvalSettings;
  TInternalEvalSetting_2 savedNewZealand = NewZealandEvalSettings;
  TUnitWeightOptions savedUnitWeight = UnitWeightOptions;
};

TEST_F(InterpretationCancelTest, NoFormChangesTheTestOrAnySettingOnCancel)
{
  auto test = loadedTest();
  // Four layers without gaps down to 3.5 m. The layer, soil bar, division and joining forms all
  // work on these.
  TSoilBar *bar = classify(*test, 1, {{0, 1, 3}, {1, 2, 4}, {2, 2.5, 5}, {2.5, 3.5, 6}});
  TEvalParameterDepth *nk = test->GetEvalDeptParameter(0);
  // One point is put in the first depth parameter, so the snapshot holds data that the form could
  // overwrite, not only an empty list.
  nk->SetDataCount(1);
  nk->SetArrayValue(0, {1.0, 15.0});
  // As text, so that a failure shows where they part.
  const std::string before = fullTestSnapshot(*test).toStdString();
  // Both snapshots are taken once, before the first form, and every form is measured against them.
  const std::string settings = allSettingsSnapshot().toStdString();

  // The check after each form: cancelling must show no message and ask nothing.
  const auto noQuestion = [&] { return user.shown.empty(); };
  // Pairs a name for failure messages with a function that opens, changes and cancels one form.
  // The functions run only in the loop below, and what they capture by reference lives until the
  // end of the test.
  const std::vector<std::pair<const char *, std::function<bool()>>> forms = {
      {"classification methods",
       [&] {
         return cancelled<TKlasyfikujDlg>(
             [&] {
               // The form also reports through these two variables. They are thrown away, as only
               // the result matters, turned into the bool that cancelled() expects.
               bool recalculate = false;
               int mode = 0;
               return ShowClassificationMethods(methods(), test.get(), recalculate, mode) != crCancel;
             },
             [](TKlasyfikujDlg &dialog) {
               dialog.Methods()->setCurrentText(method(2)->ClassificationName());
               dialog.Recalculate()->setChecked(true);
               dialog.MinimumLayer()->setValue(0.5);
             });
       }},
      {"unit weight",
       [&] {
         return cancelled<TfrmUnitWeight>([&] { return EditUnitWeightMode(test.get()); },
                                          [](TfrmUnitWeight &dialog) {
                                            dialog.Item(4)->click();
                                            // The box is inverted, not set, so it is a change
                                            // whichever state it opened in. The same is done with
                                            // the other check boxes below.
                                            dialog.Remember()->setChecked(!dialog.Remember()->isChecked());
                                          });
       }},
      {"evaluations",
       [&] {
         return cancelled<TOceniajDlg>([&] { return ShowEvaluations(test.get()); },
                                       [](TOceniajDlg &dialog) {
                                         dialog.Evaluations()->item(0)->setCheckState(Qt::Checked);
                                         dialog.Internal1()->click();
                                       });
       }},
      {"evaluation options",
       [&] {
         return cancelled<TOcenaOpcjeDlg>([] { return ShowEvaluationOptions(); },
                                          [](TOcenaOpcjeDlg &dialog) {
                                            dialog.Grid()->item(0, TOcenaOpcjeDlg::colSoils)->setText("[3]");
                                            dialog.Grid()->item(0, TOcenaOpcjeDlg::colTypes)->setText("[f]");
                                          });
       }},
      {"eval parameters",
       [&] {
         return cancelled<TfrmEvalParDepth>([&] { return ShowEvalParametersByDepth(*test); },
                                            [](TfrmEvalParDepth &dialog) {
                                              dialog.AddRow(2.0, 40);
                                              // The insertion must succeed inside the form, yet
                                              // channel 250 must be absent from the test at the
                                              // end.
                                              dialog.InsertChannel()->setText("250");
                                              EXPECT_TRUE(dialog.InsertToChannel());
                                              // Switching to the second parameter leaves edits to
                                              // two of them pending, so the form has to hold back
                                              // the one no longer displayed as well.
                                              dialog.ParameterType()->setCurrentIndex(1);
                                              dialog.AddRow(1.0, 30);
                                            });
       }},
      {"BS 5930 settings",
       [&] {
         return cancelled<TfrmLancelmaEval>([] { return ShowLancelmaSettings(); },
                                            [](TfrmLancelmaEval &dialog) {
                                              TfrmLancelmaEval::Tick(dialog.Granular(), 2, true);
                                              // The lists are switched between the two ticks, so
                                              // changes made under one classification are pending
                                              // while another is displayed.
                                              EXPECT_TRUE(dialog.SelectClassification(1));
                                              TfrmLancelmaEval::Tick(dialog.Cohesive(), 3, true);
                                              dialog.UseSmooth()->setChecked(
                                                  !dialog.UseSmooth()->isChecked());
                                              dialog.Range()->setValue(dialog.Range()->value() + 2);
                                            });
       }},
      {"New Zealand settings",
       [&] {
         return cancelled<TfrmNewZelandInternalEval>(
             [] { return ShowNewZealandSettings(); },
             [](TfrmNewZelandInternalEval &dialog) {
               TfrmNewZelandInternalEval::Tick(dialog.Granular(), 2, true);
               // As above, the switch comes between the ticks, so more than the visible lists has
               // been changed when the form is cancelled.
               EXPECT_TRUE(dialog.SelectClassification(1));
               TfrmNewZelandInternalEval::Tick(dialog.Cohesive(), 3, true);
               dialog.IDChannel()->setText("12");
             });
       }},
      {"Robertson 2016 settings",
       [&] {
         // The handler clicks whichever of the two naming choices is not checked, so the choice is
         // altered from any starting state.
         return cancelled<TfrmLevel2Class_Rob2016>(
             [&] { return ShowRobertson2016Level2Settings(test.get()); },
             [](TfrmLevel2Class_Rob2016 &dialog) {
               (dialog.UseNames()->isChecked() ? dialog.UseShortcuts() : dialog.UseNames())->click();
               dialog.Usage()->setChecked(!dialog.Usage()->isChecked());
             });
       }},
      {"edit layer",
       [&] {
         return cancelled<TfrmEditLayerProperties>([&] { return EditLayerProperties(test.get(), 1); },
                                                   [](TfrmEditLayerProperties &dialog) {
                                                     dialog.TopEdit()->setText("0.5");
                                                     // setText does not emit editingFinished, so it is
                                                     // emitted by hand to make the form take in the new
                                                     // top as it would after typing.
                                                     emit dialog.TopEdit()->editingFinished();
                                                     dialog.Description()->setText("changed");
                                                     dialog.Soil()->setCurrentIndex(0);
                                                   });
       }},
      {"edit soil bar",
       [&] {
         return cancelled<TfrmEditSoilBar>(
             [&] { return EditSoilBar(test.get()); },
             [](TfrmEditSoilBar &dialog) {
               // Layers start below the heading rows, so this is the second layer, from 1 to 2 m.
               // Its top is moved to 0.8 m, inside the layer above.
               const int row = TfrmEditSoilBar::HeadingRows + 1;
               dialog.Grid()->item(row, TfrmEditSoilBar::colTop)->setText("0.8");
               dialog.UpdateChannel()->setChecked(!dialog.UpdateChannel()->isChecked());
               dialog.RememberSettings()->setChecked(!dialog.RememberSettings()->isChecked());
             });
       }},
      {"divide layer",
       [&] {
         return cancelled<TfrmSplitLayer>([&] { return SplitLayer(bar->Get(1), test.get()); },
                                          [](TfrmSplitLayer &dialog) {
                                            // The layer being divided runs from 1 to 2 m, so 1.3
                                            // falls inside it and gives two parts.
                                            dialog.DropLine(1.3);
                                            dialog.UpperSoil()->setCurrentIndex(0);
                                            dialog.LowerSoil()->setCurrentIndex(1);
                                          });
       }},
      {"join layers, closed without joining",
       [&] {
         return cancelled<TfrmMergeLayers>([&] { return MergeLayers(test.get(), {}); },
                                           [&](TfrmMergeLayers &dialog) {
                                             // The form is opened with no layers given, so they
                                             // are picked here; the first two are neighbours.
                                             dialog.SelectLayers({0, 1});
                                             dialog.ResultLayer()->setCurrentIndex(1);
                                             // The answer has to be queued before the button is
                                             // clicked, because the question is asked inside
                                             // btnCloseClick.
                                             user.queueAnswer(ui::Yes);
                                             dialog.btnCloseClick();
                                             EXPECT_FALSE(noQuestion()) << "closing asks first";
                                             // The question is expected in this form alone.
                                             // Clearing it lets the common check for no messages
                                             // hold here too.
                                             user.shown.clear();
                                           });
       }},
      {"symbol list",
       [&] {
         return cancelled<TfrmLayerSymbols>(
             [&] {
               return EditLayerSymbols(cfg.GeoTechnicalLayers, QStringLiteral("Edit geotechnical symbols"));
             },
             [](TfrmLayerSymbols &dialog) {
               dialog.Grid()->item(0, TfrmLayerSymbols::colName)->setText("gravel");
               // The new row is the last one, hence rowCount() - 1 below; both an edited and an
               // added symbol are then pending.
               dialog.AppendRow();
               dialog.Grid()
                   ->item(dialog.Grid()->rowCount() - 1, TfrmLayerSymbols::colShortcut)
                   ->setText("zz");
             });
       }},
  };
  // The forms run one after another over the same test and settings. Comparing after each one ties
  // a leak to the form that caused it, although the forms after it will then differ as well.
  for (const auto &[name, cancel] : forms) {
    EXPECT_TRUE(cancel()) << name << " did not open";
    EXPECT_EQ(fullTestSnapshot(*test).toStdString(), before) << name;
    EXPECT_EQ(allSettingsSnapshot().toStdString(), settings) << name;
    EXPECT_TRUE(noQuestion()) << name << ": " << ShownTexts(user).join('|').toStdString();
  }
  // Checked once more by name, for the channel the depth parameter form had inserted.
  EXPECT_EQ(test->GetChannel(250), nullptr);
}

} // namespace
