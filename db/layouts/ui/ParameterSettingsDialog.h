#pragma once
// "Parameter settings": one parameter of a log column's set, chosen from the soil type and the
// favourite layer properties, with how it is captioned and whether prefix and unit are shown.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TParameterDisplaySettings;

class TfrmAddEditComplexParameter : public QDialog
{
public:
  explicit TfrmAddEditComplexParameter(QWidget *parent = nullptr);

  // The soil type first, then the favourite layer properties valid for the data kind.
  void FillProperties(int aDataKind);
  // Binds the setting (not owned) and shows its values.
  void SetParameter(TParameterDisplaySettings *aParameter);
  TParameterDisplaySettings *Parameter() const { return m_parameter; }
  // The selection rule: what may be set for the selected parameter.
  void UpdateControls();
  void OkClicked();

  QListWidget *lbParameters = nullptr;
  QComboBox *cbLayerPropertyDisplayMode = nullptr;
  QCheckBox *cbDisplayPrefix = nullptr;
  QCheckBox *cbDisplayUnit = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;

protected:
  void done(int result) override;

private:
  TParameterDisplaySettings *m_parameter = nullptr; // not owned
};

// Edits the setting for the data kind (1 layers, 4 externals); true on OK. False at once for none.
bool EditComplexParameter(TParameterDisplaySettings *aParameter, int aDataKind, QWidget *parent = nullptr);
