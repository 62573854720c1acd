#pragma once
// One performed field test of a hole as the hole editor shows it: its parameters with their
// comments, the readings of the selected parameter in a grid and as a depth chart. The readings
// reach the test when the parameter is left or the editor saves; adding and removing parameters,
// and rows dropped or added with the arrow keys, change the test at once.
#include "HoleEditorDialogs.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;
class TChartSeries;
class TChartView;
class TFieldTestParameter;
class TFieldTestParameterValue;
class TPerformedTest;
class TPropertyDefinition;

class TframeFieldTest : public QWidget
{
public:
  enum { colParameter, colParameterComment };
  enum { colDepth, colValue, colComment };

  explicit TframeFieldTest(const THoleEditorSources &aSources, QWidget *parent = nullptr);

  TPerformedTest *FieldTest() const { return FFieldTest; }
  void SetFieldTest(TPerformedTest *aTest);
  TFieldTestParameter *CurrentParameter() const { return FCurrentParameter; }
  // Writes the grids back into the test; false (with a message) stops the hole's save.
  bool Save();
  void UpdateLanguage();

  // The parameter choice; the hole editor's dialog unless replaced.
  using TChooseParameters = std::function<bool(std::vector<TPropertyDefinition *> &aResult,
                                               const std::vector<const TPropertyDefinition *> &aExcluded)>;
  TChooseParameters ChooseParameters;

  QPushButton *AddParameterButton() const { return btnAddParameter; }
  QPushButton *DeleteParameterButton() const { return btnDeleteParameter; }
  QTableWidget *ParametersGrid() const { return grParameters; }
  QTableWidget *ValuesGrid() const { return grParameterValues; }
  TChartView *Chart() const { return chFieldTestParameter; }
  const TChartSeries &Series() const { return *sFieldTestParameter; }
  // The top axis's title.
  QString AxisTitle() const;

  // The parameter and reading a grid row holds (null when none).
  TFieldTestParameter *ParameterOfRow(int aRow) const;
  TFieldTestParameterValue *ReadingOfRow(int aRow) const;

private:
  void btnAddParameterClick();
  void btnDeleteParameterClick();
  void grParametersSelectCell(int aRow);
  void grParameterValuesKeyUp(int aKey);
  void FillFieldTestParameterData(TFieldTestParameter *aParameter, int aRow);
  void FillCurrentParameterValues();
  void FillParamValue(TFieldTestParameterValue *aValue, int aRow);
  bool SaveCurrentParameter();
  void RefreshSeries();
  void SetupChartSeriesAxis();
  void setReadingOfRow(int aRow, TFieldTestParameterValue *aValue);
  bool rowEmpty(int aRow) const;
  void showCurrent(TFieldTestParameter *aParameter);
  bool eventFilter(QObject *watched, QEvent *event) override;

  THoleEditorSources m_sources;
  TPerformedTest *FFieldTest = nullptr;
  TFieldTestParameter *FCurrentParameter = nullptr;
  QPushButton *btnAddParameter;
  QPushButton *btnDeleteParameter;
  QTableWidget *grParameters;
  QTableWidget *grParameterValues;
  TChartView *chFieldTestParameter;
  TChartSeries *sFieldTestParameter;
  bool m_filling = false;
};
