/*
 * Asks where a layer property's characteristic value comes from and writes the answer to the
 * property. The constructor builds five exclusive choices, lists the layer's samples and readings
 * for the property and selects its present source; Decide runs on OK and turns the selection back
 * into mode, source ID and method. Both convert between button or list positions and enum values
 * by an offset, so the order of the captions is tied to the order of
 * TParameterCharacteristicSource. Unless the user value is chosen, the number itself stays as it
 * was.
 */
#include "LayerCharacteristicValue.h"

#include "CharacteristicParameters.h"
#include "CharacteristicValues.h"
#include "Hole.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Position i stands for the mode csFromBrevandByGeoEng + i, both when the present source is shown
// and when Decide reads the list, so a new caption must keep to the enum's order.
const char *const kObtainedSources[] = {"geological-engeenering layer for group of holes",
                                        "geotechnical layer for group of holes",
                                        "lithological layer for CPT test",
                                        "geological-engeenering layer for CPT tests",
                                        "geotechnical layer for CPT tests",
                                        "DPT test"};

QString fixed(double value, int decimals)
{
  return QString::number(value, 'f', decimals);
}

} // namespace

TfrmLayerCharValue::TfrmLayerCharValue(TLayer *aLayer, TLayerProperty *aProperty, QWidget *parent)
    : QDialog(parent), m_layer(aLayer), m_property(aProperty)
{
  setObjectName("TfrmLayerCharValue");
  setWindowTitle("Layer characteristic value calculation");
  TPropertyDefinition *definition = m_property->Definition;
  const int propertyID = m_property->PropertyID();
  auto *layout = new QVBoxLayout(this);
  // Keeps the five source buttons exclusive. The data sources and methods below have groups of
  // their own, so picking one of those doesn't clear the source.
  auto *choices = new QButtonGroup(this);
  auto *grid = new QGridLayout;
  layout->addLayout(grid);
  auto radio = [&](const QString &caption, int row) {
    auto *button = new QRadioButton(caption, this);
    choices->addButton(button);
    grid->addWidget(button, row, 0);
    return button;
  };
  rbUserValue = radio("User value:", 0);
  edUserValue = new QLineEdit(this);
  grid->addWidget(edUserValue, 0, 1);
  rbSample = radio("Get value directly from sample:", 1);
  cbSample = new QComboBox(this);
  grid->addWidget(cbSample, 1, 1);
  rbExternal = radio("Get value directly from external parameter", 2);
  cbExternal = new QComboBox(this);
  grid->addWidget(cbExternal, 2, 1);
  rbCalculate = radio("Calculate value:", 3);
  auto *sources = new QGroupBox("Data source:", this);
  auto *sourcesLayout = new QVBoxLayout(sources);
  DataSources = new QButtonGroup(this);
  const char *sourceTexts[] = {"soil samples and external values", "soil samples", "external values"};
  // The ID is the distance of the mode from csFromExternalAndSamples, which the constructor
  // subtracts and Decide adds again.
  for (int i = 0; i < 3; ++i) {
    auto *button = new QRadioButton(sourceTexts[i], sources);
    DataSources->addButton(button, i);
    sourcesLayout->addWidget(button);
  }
  grid->addWidget(sources, 4, 0, 1, 2);
  auto *methods = new QGroupBox("Select calculation method:", this);
  auto *methodsLayout = new QGridLayout(methods);
  Methods = new QButtonGroup(this);
  const std::vector<TOfferedMethod> &offered = OfferedMeanMethods();
  // Rounded up so that an odd count puts the longer half in the first column: 7 methods give half
  // = 4, and index 5 lands in row 5 % 4 = 1, column 5 / 4 = 1.
  const int half = (int(offered.size()) + 1) / 2;
  for (int i = 0; i < int(offered.size()); ++i) {
    auto *button = new QRadioButton(offered[std::size_t(i)].Text, methods);
    Methods->addButton(button, int(offered[std::size_t(i)].Method));
    methodsLayout->addWidget(button, i % half, i / half);
  }
  grid->addWidget(methods, 5, 0, 1, 2);
  rbObtained = radio("Value obtained from calculation", 6);
  cbObtained = new QComboBox(this);
  for (const char *text : kObtainedSources)
    cbObtained->addItem(text);
  cbObtained->setEnabled(false);
  grid->addWidget(cbObtained, 6, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Decide())
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // What the layer offers.
  std::vector<TSample *> samples;
  m_layer->SamplesForParameter(samples, propertyID);
  for (const TSample *sample : samples)
    cbSample->addItem(QString("Value: %1, depth: %2m")
                          .arg(fixed(definition ? definition->BaseValueToDisplayValue(
                                                      sample->Values.ParamValue(propertyID, true))
                                                : sample->Values.ParamValue(propertyID, true),
                                     6),
                               fixed(sample->Depth(), 2)),
                      sample->ID);
  std::vector<TParamValue *> readings;
  m_layer->ExternalsForParameter(readings, propertyID);
  // A reading is named by its place among all the hole's readings of the parameter.
  const TParameter *parameter = m_layer->Hole ? m_layer->Hole->Params.GetParameterByID(propertyID) : nullptr;
  for (const TParamValue *reading : readings) {
    // The place found becomes the entry's data and later the source ID. Readings are compared by
    // address, so two with the same value and depth keep different places; -1 means the hole has
    // no such parameter or the reading isn't in it.
    int position = -1;
    for (int i = 0; parameter && i < parameter->Count(); ++i)
      if (parameter->Get(i) == reading)
        position = i;
    cbExternal->addItem(
        QString("Value %1 at %2[m]").arg(fixed(reading->Value(), 6), fixed(reading->Depth(), 2)), position);
  }
  // The counts outlive the local lists for Decide, which needs to know whether a data source has
  // anything in it.
  m_samples = int(samples.size());
  m_readings = int(readings.size());

  // The property's present source.
  const TMeanCalculationMethod method = m_property->CharacteristicValueCalculationMethod != mvNotSet
                                            ? m_property->CharacteristicValueCalculationMethod
                                        : definition ? definition->MeanCalculationMethod()
                                                     : mvNotSet;
  // The property's own method goes first, then the definition's. When the result isn't among the
  // offered ones no method is checked, and Decide asks for it if a calculation is chosen.
  if (QAbstractButton *button = Methods->button(int(method)))
    button->setChecked(true);
  const TParameterCharacteristicSource source = m_property->CharacteristicValueMode;
  switch (source) {
  case csUserValue:
    rbUserValue->setChecked(true);
    edUserValue->setText(m_property->GetAsText(cdName));
    break;
  case csFromExternalAndSamples:
  case csFromSamples:
  case csFromExternal:
    rbCalculate->setChecked(true);
    DataSources->button(int(source) - int(csFromExternalAndSamples))->setChecked(true);
    break;
  case csFromSingleSample:
    rbSample->setChecked(true);
    // A source ID that isn't in the list leaves the combo on its first entry, if it has one.
    if (const int index = cbSample->findData(m_property->CharacteristicValueSourceID); index >= 0)
      cbSample->setCurrentIndex(index);
    break;
  case csFromSingleExternal:
    rbExternal->setChecked(true);
    if (const int index = cbExternal->findData(m_property->CharacteristicValueSourceID); index >= 0)
      cbExternal->setCurrentIndex(index);
    break;
  default:
    rbObtained->setChecked(true);
    cbObtained->setCurrentIndex(int(source) - int(csFromBrevandByGeoEng));
    break;
  }
  // An obtained source other than csFromBrevandByGeoTech stays checked while disabled: it is shown
  // and kept by OK, but can't be picked again once another button is chosen.
  rbObtained->setEnabled(source == csFromBrevandByGeoTech);
  connect(choices, &QButtonGroup::buttonToggled, this, [this] { enableChosen(); });
  enableChosen();
}

// Derived afresh from the buttons, since a change of choice toggles two of them and calls this
// twice.
void TfrmLayerCharValue::enableChosen()
{
  edUserValue->setEnabled(rbUserValue->isChecked());
  cbSample->setEnabled(rbSample->isChecked());
  cbExternal->setEnabled(rbExternal->isChecked());
  for (QAbstractButton *button : DataSources->buttons())
    button->setEnabled(rbCalculate->isChecked());
  for (QAbstractButton *button : Methods->buttons())
    button->setEnabled(rbCalculate->isChecked());
  cbObtained->setEnabled(rbObtained->isChecked() && rbObtained->isEnabled());
}

// Collects the new settings in locals and writes the property's fields only after the last check,
// so a refusal leaves its mode, source ID and method as they were. Source ID and method start from
// the present ones, so a choice that doesn't use them keeps them.
bool TfrmLayerCharValue::Decide()
{
  TParameterCharacteristicSource chosen = csUserValue;
  int sourceID = m_property->CharacteristicValueSourceID;
  double userValue = std::nan("");
  TMeanCalculationMethod method = m_property->CharacteristicValueCalculationMethod;
  if (rbUserValue->isChecked()) {
    bool ok = false;
    // Text that is no number, empty included, is stored as NaN, the mark for a missing value.
    const double typed = edUserValue->text().trimmed().toDouble(&ok);
    userValue = ok ? typed : std::nan("");
  } else if (rbSample->isChecked()) {
    if (cbSample->currentIndex() < 0) {
      ui::showError("Please select sample");
      return false;
    }
    chosen = csFromSingleSample;
    sourceID = cbSample->currentData().toInt();
  } else if (rbExternal->isChecked()) {
    if (cbExternal->currentIndex() < 0) {
      ui::showError("Please select external value");
      return false;
    }
    chosen = csFromSingleExternal;
    sourceID = cbExternal->currentData().toInt();
  } else if (rbCalculate->isChecked()) {
    const int dataSource = DataSources->checkedId();
    if (dataSource < 0) {
      ui::showError("Select data source to calculate value");
      return false;
    }
    chosen = TParameterCharacteristicSource(int(csFromExternalAndSamples) + dataSource);
    // With 0 samples and 3 readings, sources 0 and 2 can be calculated and source 1 is refused.
    const bool usable = dataSource == 0   ? m_samples + m_readings > 0
                        : dataSource == 1 ? m_samples > 0
                                          : m_readings > 0;
    if (!usable) {
      ui::showError("Cannot calculate value based on selected data source");
      return false;
    }
    if (Methods->checkedId() < 0) {
      ui::showError("Select calculation method");
      return false;
    }
    method = TMeanCalculationMethod(Methods->checkedId());
    // The method also becomes the definition's own, which the constructor falls back on for
    // properties that have none set.
    if (m_property->Definition)
      m_property->Definition->SetMeanCalculationMethod(method);
  } else if (rbObtained->isChecked())
    chosen = TParameterCharacteristicSource(int(csFromBrevandByGeoEng) + cbObtained->currentIndex());
  // Giving up a value obtained elsewhere needs the user's consent. Keeping the same source asks
  // nothing, and neither does leaving a mode past csFromCPTByGeoTech.
  const TParameterCharacteristicSource current = m_property->CharacteristicValueMode;
  if (current >= csFromBrevandByGeoEng && current <= csFromCPTByGeoTech && chosen != current &&
      !ui::confirm(
          "Are you sure to change current value source? It cannot be revered untli you recalculate or "
          "import again from CPT file.")) {
    ui::showMessage("Uff... :)");
    return false;
  }
  m_property->CharacteristicValueMode = chosen;
  m_property->CharacteristicValueSourceID = sourceID;
  m_property->CharacteristicValueCalculationMethod = method;
  if (chosen == csUserValue)
    m_property->SetFloatValue(userValue);
  return true;
}

// Null arguments give false without a dialog, the same answer as Cancel. On true the caller still
// has to compute the value for modes other than csUserValue.
bool ShowLayerCharacteristicValue(TLayer *aLayer, TLayerProperty *aProperty, QWidget *parent)
{
  if (!aLayer || !aProperty)
    return false;
  TfrmLayerCharValue dialog(aLayer, aProperty, parent);
  return dialog.exec() == QDialog::Accepted;
}
