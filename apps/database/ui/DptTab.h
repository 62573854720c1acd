#pragma once
// The hole editor's page of the hole's one dynamic probing test: probe type, measurement kind, rod
// length and vane size, the readings and vane torques with their charts, and the transfer of the
// interpretation's density index into the hole's layers. The controls are written into the test
// before every chart refresh and when the editor saves.
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TCalculationMethod;
class TCalculationMethods;
class TChartSeries;
class TChartView;
class TDPTTestTypes;
class THole;
class TLayerProperties;

class TDPTTestTab : public QWidget
{
public:
  enum { colNumber, colBlowCount };
  enum { colTorqueDepth, colTorque };

  TDPTTestTab(const TDPTTestTypes *aTypes, const TCalculationMethods *aMethods, QWidget *parent = nullptr);

  THole *Hole() const { return m_hole; }
  // Shows the hole's test; the hole stays the editor's.
  void SetHole(THole *aHole);
  void FillDPTTest();
  // Writes the controls into the test; with aStopOnError each refusal shows its message.
  bool SaveDPTData(bool aStopOnError);
  void UpdateDPTChart();
  // Writes the chosen method's density index into the layers, asking before a value is replaced.
  void SaveResults(TCalculationMethod *aMethod, int aCharacteristicMethod);

  // The editor's write-back without a database save, asked before "Details" and "Save results".
  std::function<bool()> SaveHole;
  // The selected layer's write-back, asked before "Save results" while a layer is selected.
  std::function<bool()> SaveLayer;
  // A density index was written into these properties (the editor refreshes its property frame).
  std::function<void(TLayerProperties *aProperties, int aPropertyID)> OnLayerPropertyChanged;
  // Opens the interpretation window; the program's window unless replaced.
  std::function<void(THole *aHole)> ShowInterpretation;

  QComboBox *TypeList() const { return cbDPTTestType; }
  QRadioButton *MeasurementButton(int aKind) const { return aKind == 0 ? rbCmPerBlow : rbBlowsPerDistance; }
  QGroupBox *MeasurementGroup() const { return rgMeasurementType; }
  QGroupBox *TypeInformationGroup() const { return gbTypeInformation; }
  QPlainTextEdit *TypeInformation() const { return mmTypeInformation; }
  QPushButton *AddTestButton() const { return btnAddDPTTest; }
  QGroupBox *VaneGroup() const { return gbVaneSize; }
  QLineEdit *VaneHeight() const { return edVaneHeight; }
  QLineEdit *VaneDiameter() const { return edVaneDiameter; }
  QLineEdit *RodLength() const { return edRodLength; }
  QComboBox *CharacteristicMethods() const { return cbCharacteristicMethod; }
  QComboBox *InterpretationMethods() const { return cbInterpretationMethod; }
  QPushButton *DetailsButton() const { return btnDetails; }
  QPushButton *SaveResultsButton() const { return btnSaveResults; }
  QWidget *MeasurementsPanel() const { return pnlMeasurements; }
  QTableWidget *BlowCountGrid() const { return grDPT; }
  QTableWidget *TorqueGrid() const { return grTorque; }
  // Append, insert before, insert after, delete.
  QToolButton *BlowCountTool(int aIndex) const { return m_blowTools[aIndex]; }
  QToolButton *TorqueTool(int aIndex) const { return m_torqueTools[aIndex]; }
  TChartView *BlowCountChart() const { return chDPT; }
  TChartView *TorqueChart() const { return chTorque; }
  const TChartSeries &BlowCountSeries() const { return *sDPT; }
  const TChartSeries &TorqueSeries() const { return *sTorque; }
  bool HoleFilling() const { return FHoleFilling; }

private:
  void typeChanged();
  void measurementKindChanged();
  void addTestClick();
  void updateSaveResultsButton();
  void blowCountHeader();
  void insertBlowRow(int aRow);
  void deleteBlowRow();
  void insertTorqueRow(int aRow);
  void deleteTorqueRows();
  void renumber();
  int selectedRow(QTableWidget *aGrid) const;
  void detailsClick();
  void saveResultsClick();

  const TDPTTestTypes *m_types;
  const TCalculationMethods *m_methods;
  THole *m_hole = nullptr;
  bool FHoleFilling = false;

  QComboBox *cbDPTTestType;
  QGroupBox *rgMeasurementType;
  QRadioButton *rbCmPerBlow;
  QRadioButton *rbBlowsPerDistance;
  QGroupBox *gbTypeInformation;
  QPlainTextEdit *mmTypeInformation;
  QPushButton *btnAddDPTTest;
  QGroupBox *gbVaneSize;
  QLineEdit *edVaneHeight;
  QLineEdit *edVaneDiameter;
  QLineEdit *edRodLength;
  QComboBox *cbCharacteristicMethod;
  QComboBox *cbInterpretationMethod;
  QPushButton *btnDetails;
  QPushButton *btnSaveResults;
  QWidget *pnlMeasurements;
  QTableWidget *grDPT;
  QTableWidget *grTorque;
  QToolButton *m_blowTools[4];
  QToolButton *m_torqueTools[4];
  TChartView *chDPT;
  TChartView *chTorque;
  TChartSeries *sDPT;
  TChartSeries *sTorque;
};
