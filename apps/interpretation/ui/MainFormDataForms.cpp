// The Data, Edit and Macros menu forms that change the readings of the open test. Each marks the
// test for recalculation and redraws it once its form ends with OK.
#include "SondrelMainWindow.h"

#include "AppendPredrillingDialogs.h"
#include "ChannelDefinitionDialogs.h"
#include "ChannelEditorDialogs.h"
#include "ChannelShiftDialogs.h"
#include "CommonHeaderDialog.h"
#include "DMTTestDialog.h"
#include "GroundwaterDialogs.h"
#include "HeaderValueDialogs.h"
#include "RangeDialogs.h"
#include "SmoothingDialogs.h"
#include "TransitionZonesDialog.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "FileActions.h"
#include "GlobalObjects.h"
#include "Predrilling.h"
#include "UserInteraction.h"

void TSondrelMainWindow::createDataForms()
{
  // Runs the form on the open test; a form that returns true changed the test.
  const auto onTest = [this](const QString &name, const std::function<bool(TDaneSondowania &)> &form) {
    bindAction(name, [this, form] {
      if (!m_shell.TestOpen())
        return;
      TDaneSondowania &test = m_shell.Test();
      if (!form(test))
        return;
      test.ReCalculationNeed = true;
      m_shell.ApplyActions(EnableFileActions(test));
      RedrawTestGraphs();
    });
  };
  onTest(QStringLiteral("dataShift"),
         [this](TDaneSondowania &test) { return ShowShiftChannels(test, this); });
  onTest(QStringLiteral("macroM4"), [this](TDaneSondowania &test) { return RunDepthCorrection(test, this); });
  onTest(QStringLiteral("dataCopy"), [this](TDaneSondowania &test) { return ShowCopyChannels(test, this); });
  onTest(QStringLiteral("macroM1"), [this](TDaneSondowania &test) { return ShowMacro1(test, this); });
  onTest(QStringLiteral("dataSmoothing"),
         [this](TDaneSondowania &test) { return ShowLocalValues(&test, this); });
  onTest(QStringLiteral("macroM2"), [this](TDaneSondowania &test) { return ShowMacro2(test, this); });
  onTest(QStringLiteral("dataZeroSpikesReduction"),
         [this](TDaneSondowania &test) { return ShowZeroSpikesReduction(test, this); });
  onTest(QStringLiteral("dataReduction"), [this](TDaneSondowania &test) {
    ShowFalseMeasurementsReduction(test, this);
    return true;
  });
  onTest(QStringLiteral("dataIntegration"),
         [this](TDaneSondowania &test) { return ShowIntegration(test, this); });
  onTest(QStringLiteral("dataDerivativeCalculation"),
         [this](TDaneSondowania &test) { return ShowDerivativeCalculation(&test, this); });
  onTest(QStringLiteral("dataMeanInIntervals"),
         [this](TDaneSondowania &test) { return ShowMeanValues(test, this); });
  onTest(QStringLiteral("dataTansitionZones"),
         [this](TDaneSondowania &test) { return EditTransitionZones(&test, this); });
  onTest(QStringLiteral("editDissipationTests"),
         [this](TDaneSondowania &test) { return ShowInSituPorePressure(test, this); });
  onTest(QStringLiteral("editWaterLevels"),
         [this](TDaneSondowania &test) { return EditWaterLevels(test, this); });
  onTest(QStringLiteral("dataDMT"),
         [this](TDaneSondowania &test) { return ShowDilatometerTest(&test, this); });
  onTest(QStringLiteral("fileAppend"), [this](TDaneSondowania &test) { return ShowAppendTest(&test, this); });
  onTest(QStringLiteral("macroM6"), [this](TDaneSondowania &test) {
    if (!EditPredrilling(&test, this))
      return false;
    // The soil column keeps its depths while the readings moved under it.
    if (test.MethodID() > 0)
      ui::showWarning(
          QStringLiteral("The predrilling value has been changed. Consequently, all classifications "
                         "previously made have to be re-performed."));
    return true;
  });
  // M7 works on files, not on the open test.
  bindAction(QStringLiteral("macroM7"), [this] { EditCommonHeaderValues(this); });
  // The first-layer unit weight is asked through its own form wherever the program needs it.
  FirstLayerDensityInput() = AskValueWithForm;
  // New parameters and header elements come from the forms that own them.
  DefineNewParameterHook() = [](int unitGroup) {
    const TCPTChannelSettings *channel =
        GlobalCFG ? DefineNewParameter(&GlobalCFG->ChannelsSettings, unitGroup) : nullptr;
    return channel ? channel->Number : 0;
  };
  AddHeaderFieldsHook() = [this](const TDaneSondowania &, std::vector<int> &fieldIDs) {
    TFavoriteList list;
    for (int id : fieldIDs)
      list.Add(id);
    if (!AddHeaderFields(&list, this))
      return false;
    fieldIDs = list.Items();
    return true;
  };
  connect(this, &QObject::destroyed, [] {
    FirstLayerDensityInput() = nullptr;
    DefineNewParameterHook() = nullptr;
    AddHeaderFieldsHook() = nullptr;
  });
}
