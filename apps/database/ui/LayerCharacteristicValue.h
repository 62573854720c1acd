#pragma once
// "Layer characteristic value calculation": where one layer property's characteristic value
// comes from — the user, one sample, one reading, a calculation over the layer's data, or a
// calculation done elsewhere. The dialog sets the source, its ID, the method and a user value;
// computing from the source is left to the caller.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TLayer;
class TLayerProperty;

class TfrmLayerCharValue : public QDialog
{
public:
  TfrmLayerCharValue(TLayer *aLayer, TLayerProperty *aProperty, QWidget *parent = nullptr);

  // OK: checks the chosen source and stores it; false (dialog stays) with its message shown.
  bool Decide();

  QRadioButton *rbUserValue, *rbSample, *rbExternal, *rbCalculate, *rbObtained;
  QLineEdit *edUserValue;
  QComboBox *cbSample, *cbExternal, *cbObtained;
  QButtonGroup *DataSources; // ids 0 to 2: samples and readings, samples, readings
  QButtonGroup *Methods;     // ids: the method numbers

private:
  void enableChosen();

  TLayer *m_layer;
  TLayerProperty *m_property;
  int m_samples = 0, m_readings = 0;
};

// True when the dialog closed with OK.
bool ShowLayerCharacteristicValue(TLayer *aLayer, TLayerProperty *aProperty, QWidget *parent = nullptr);
