#pragma once
// "Column settings": one column of a hole-log layout, and the two head-row heights all columns of
// the layout share. The form edits a private copy of the column; the caller copies it back. It is
// shown on its own from the print window, or embedded in the layout manager without its buttons.
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TAxisGraphSettings;
class TGraphicsWindow;
class THoleLogLayout;
class TParametersDisplaySettings;

class TfrmLayoutColumnProperty : public QDialog
{
public:
  explicit TfrmLayoutColumnProperty(QWidget *parent = nullptr);
  ~TfrmLayoutColumnProperty() override;

  // Fills the fixed lists; once, after creation.
  void Initialize();
  // The work copy; setting a column copies it and shows it.
  TGraphicsWindow *Column() const { return m_column.get(); }
  void SetColumn(const TGraphicsWindow *column);
  THoleLogLayout *Layout() const { return m_layout; }
  void SetLayout(THoleLogLayout *layout) { m_layout = layout; }
  void FillSettings();
  // Controls into the copy and the row heights into the layout; with ask the title is asked for.
  bool SaveSettings(bool ask);
  // The buttons at the bottom, hidden when the form is embedded.
  QWidget *ButtonPanel() const { return m_buttons; }
  void OkClicked();

  // Set-list buttons: the layer-parameter set (0) and the performed-test parameters (1).
  void AddSetItem(int list);
  void EditSetItem(int list);
  void DeleteSetItem(int list);

  QRadioButton *rbFixedSize = nullptr;
  QRadioButton *rbAutosize = nullptr;
  QDoubleSpinBox *edFixedWidth = nullptr;
  QDoubleSpinBox *edAutoWidth = nullptr;
  QLineEdit *edDescription = nullptr;
  QComboBox *cbDescriptionOrientation = nullptr;
  QDoubleSpinBox *edDescriptionHeight = nullptr;
  QDoubleSpinBox *edUnitHeight = nullptr;
  QCheckBox *cbAddSoilStandard = nullptr;
  QComboBox *cbSoilStandard = nullptr;
  QCheckBox *cbAddDPTType = nullptr;
  QCheckBox *cbUseMixedStandards = nullptr;
  QComboBox *cbGraphType = nullptr;
  QComboBox *cbTextSource = nullptr;
  QStackedWidget *pcKinds = nullptr;
  QStackedWidget *pcTextSources = nullptr;
  // depth axis
  QComboBox *cbAxisAlignment = nullptr;
  QDoubleSpinBox *edIncrement = nullptr;
  QCheckBox *cbAutoIncrement = nullptr;
  QLineEdit *edAxisFormat = nullptr;
  QComboBox *cbAxisMode = nullptr;
  // soil profile
  QComboBox *cbFillMethod = nullptr;
  QDoubleSpinBox *edBitmapScaling = nullptr;
  QCheckBox *cbSampleInfo = nullptr;
  QCheckBox *cbWaterInfo = nullptr;
  // text
  QComboBox *cbTextOrientation = nullptr;
  QComboBox *cbHorizontal = nullptr;
  QComboBox *cbVertical = nullptr;
  QComboBox *cbLayerDescriptionMode = nullptr;
  QComboBox *cbUserLayerLevel = nullptr;
  QComboBox *cbUserLayerMode = nullptr;
  QComboBox *cbDepthMode = nullptr;
  QComboBox *cbDepthFrom = nullptr;
  QComboBox *cbLayerParameter = nullptr;
  QComboBox *cbLayerParameterMode = nullptr;
  QCheckBox *cbJoinLayerParameter = nullptr;
  QListWidget *lbSampleParameters = nullptr;
  QComboBox *cbPerformedTestType = nullptr;
  QCheckBox *cbShowDepth = nullptr;
  QComboBox *cbSoilProperty = nullptr;
  QComboBox *cbSoilPropertyMode = nullptr;
  QCheckBox *cbJoinSoilProperty = nullptr;
  // the two set lists and their buttons: [0] layer parameters, [1] performed-test parameters
  QListWidget *lbSet[2] = {nullptr, nullptr};
  QPushButton *btnSetAdd[2] = {nullptr, nullptr};
  QPushButton *btnSetEdit[2] = {nullptr, nullptr};
  QPushButton *btnSetDelete[2] = {nullptr, nullptr};
  // graph: [0] top axis, [1] bottom axis
  QComboBox *cbGraphSource[2] = {nullptr, nullptr};
  QComboBox *cbGraphParameter[2] = {nullptr, nullptr};
  QComboBox *cbGraphTest[2] = {nullptr, nullptr};
  QCheckBox *cbStepChart[2] = {nullptr, nullptr};
  QCheckBox *cbShowLegend = nullptr;
  QComboBox *cbLegendAlignment = nullptr;
  QDoubleSpinBox *edLegendX = nullptr;
  QDoubleSpinBox *edLegendY = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;

private:
  QWidget *buildDepthAxisPage();
  QWidget *buildSoilProfilePage();
  QWidget *buildTextPage();
  QWidget *buildGraphPage();
  QWidget *buildSetList(int list, QWidget *parent);
  void kindChanged();
  void textSourceChanged();
  void graphSourceChanged(int axis);
  void fillGraphParameters(int axis);
  void updateSetButtons(int list);
  void updatePerformedTests();
  void updateLayerParameterMode();
  TParametersDisplaySettings &setOf(int list) const;
  void fillSetList(int list);

  std::unique_ptr<TGraphicsWindow> m_column;
  THoleLogLayout *m_layout = nullptr; // not owned
  QWidget *m_buttons = nullptr;
  bool m_filling = false;
};

// The modal dialog on the column; true on OK, when the edited copy has been copied back.
bool ShowColumnSettings(TGraphicsWindow *column, THoleLogLayout *layout, QWidget *parent = nullptr);
