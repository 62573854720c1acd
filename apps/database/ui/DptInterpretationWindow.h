#pragma once
// What the dynamic probing calculation methods make of a hole: its blow counts beside its soil
// profile, and layer by layer the four characteristic blow counts and the density index taken from
// each. The window computes nothing itself and changes nothing in the hole; it only asks a method
// for its results and draws them.
#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TCalculationMethod;
class TCalculationMethods;
class TChartSeries;
class TChartView;
class THole;

class TfrmDPTInterpretation : public QDialog
{
public:
  // The result series, in the order of the legend.
  enum TResultSeries {
    rsMeanN,
    rsMeanN_S,
    rsMeanN_PN,
    rsMeanN_E,
    rsID_MeanN,
    rsID_Mean_S,
    rsID_MeanN_PN,
    rsID_Mean_E,
    rsCount
  };

  explicit TfrmDPTInterpretation(const TCalculationMethods *aMethods, QWidget *parent = nullptr);

  THole *Hole() const { return FHole; }
  void SetHole(THole *aHole);
  TCalculationMethod *DPTMethod() const { return FDPTMethod; }
  // The chosen way of taking the characteristic value, 1 to 4; 0 when none is chosen.
  int CharacteristicMethod() const;

  // Runs the editor's transfer of the chosen results into the layers; the button does nothing
  // without it.
  std::function<void(TCalculationMethod *aMethod, int aCharacteristicMethod)> OnSetResults;

  // The text the soil bar's tip shows for a raw text holding a layer index.
  QString SoilBarTip(const QString &aRawText) const;

  // The radio items of the methods, in order.
  QList<QRadioButton *> MethodButtons() const { return m_methodButtons; }
  QListWidget *CharacteristicMethods() const { return lbMethodOfCalculationNx; }
  // The legend: one tick box per series that the user may hide.
  QListWidget *Legend() const { return m_legend; }
  QPushButton *SetResultsButton() const { return btnSetResults; }
  QPushButton *CancelButton() const { return btnCancel; }
  TChartView *Chart() const { return chDPTCalculations; }
  const TChartSeries &DPTResults() const { return *sDPTResults; }
  const TChartSeries &ResultSeries(TResultSeries aSeries) const { return *m_results[aSeries]; }
  static QString ResultSeriesTitle(TResultSeries aSeries);

  bool WaterLevelVisible() const { return m_waterVisible; }
  double WaterLevelDepth() const { return m_waterDepth; }
  QString WaterLevelText() const { return m_waterText; }

private:
  void FormCreate();
  void rgDPTIdMethodClick();
  void lbMethodOfCalculationNxClick();
  void FillSeries();
  void fillMethods();
  void updateDepthRange();

  const TCalculationMethods *m_methods;
  THole *FHole = nullptr;
  TCalculationMethod *FDPTMethod = nullptr;
  QWidget *rgDPTIdMethod;
  QVBoxLayout *m_methodLayout;
  QList<QRadioButton *> m_methodButtons;
  QList<TCalculationMethod *> m_methodObjects;
  QListWidget *lbMethodOfCalculationNx;
  QListWidget *m_legend;
  QPushButton *btnSetResults;
  QPushButton *btnCancel;
  TChartView *chDPTCalculations;
  TChartSeries *sDPTResults;
  TChartSeries *m_results[rsCount];
  bool m_waterVisible = false;
  double m_waterDepth = 0.0;
  QString m_waterText;
};

// Shows the window for the hole; false without a hole or a DPT test (nothing is shown then), and
// false when the window closes, which only its Cancel does.
bool ShowDPTInterpretation(THole *aHole, const TCalculationMethods *aMethods,
                           std::function<void(TCalculationMethod *, int)> aSetResults = {},
                           QWidget *parent = nullptr);
