/*
 * Lets the user pick one property for a TParameterDisplaySettings and set how it is shown.
 * EditComplexParameter runs the sequence: FillProperties loads the list, SetParameter binds the
 * setting and shows its values, and the modal loop runs until OkClicked writes the controls back
 * or the dialog is cancelled. Filling has to come before binding, because SetParameter looks for
 * its row among the entries already listed. The bound setting is written in OkClicked alone, so
 * Cancel leaves it as it was.
 */
#include "ParameterSettingsDialog.h"

#include "FavoritesAndDisplaySettings.h"
#include "HoleLogPrint.h"
#include "LogColumnSettings.h"
#include "PropertyDefinitions.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
TPropertyDefinition *DefinitionOf(const QListWidgetItem *item)
{
  // The pointer was stored as void * by FillProperties, so the cast back must name the same type.
  // An item without data yields null as well.
  return item ? static_cast<TPropertyDefinition *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}
} // namespace

TfrmAddEditComplexParameter::TfrmAddEditComplexParameter(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Parameter settings"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select parameter:"), this));
  lbParameters = new QListWidget(this);
  layout->addWidget(lbParameters);
  layout->addWidget(new QLabel(QStringLiteral("Display mode:"), this));
  cbLayerPropertyDisplayMode = new QComboBox(this);
  cbLayerPropertyDisplayMode->addItem(QStringLiteral("Name"), int(cdName));
  cbLayerPropertyDisplayMode->addItem(QStringLiteral("Shortcut"), int(cdShortcut));
  cbLayerPropertyDisplayMode->addItem(QStringLiteral("Symbol"), int(cdSymbol));
  layout->addWidget(cbLayerPropertyDisplayMode);
  cbDisplayPrefix = new QCheckBox(QStringLiteral("Display prefix"), this);
  cbDisplayUnit = new QCheckBox(QStringLiteral("Display unit"), this);
  layout->addWidget(cbDisplayPrefix);
  layout->addWidget(cbDisplayUnit);
  auto *buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnOK->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());

  connect(lbParameters, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  // A double click obeys the same rule as the button: while OK is disabled it does nothing.
  connect(lbParameters, &QListWidget::itemDoubleClicked, this, [this] {
    if (btnOK->isEnabled())
      OkClicked();
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddEditComplexParameter::FillProperties(int aDataKind)
{
  lbParameters->clear();
  const TPropertyDefinitions *properties = HoleLogReferences.LayerProperties;
  if (!properties)
    return;
  TItemList<TPropertyDefinition> items;
  std::vector<const TPropertyDefinition *> excluded;
  // ID 1 is put at the top by hand and then passed to FillList as excluded, so that it is not
  // listed twice.
  if (TPropertyDefinition *soil = properties->GetPropertyByID(1)) {
    items.push_back({soil->GetPropertyDisplayName(cdName, true, udShort), soil});
    excluded.push_back(soil);
  }
  const TFavoriteList none;
  const TTabulonConfig *config = HoleLogPrintContext().Config;
  // aDataKind is cast straight to the enum, so the caller's number must be a TDBDataType value.
  // Without a configuration an empty favourites list is passed, not null.
  properties->FillList({lptText, lptNumber, lptDictionary, lptDictionaryArray}, TDBDataType(aDataKind),
                       &items, &excluded, config ? &config->LayerPropertiesFavoritiesList : &none, cdName,
                       true, udShort, poBoth);
  for (const auto &item : items) {
    auto *entry = new QListWidgetItem(item.text, lbParameters);
    entry->setData(Qt::UserRole, QVariant::fromValue<void *>(item.object));
  }
}

void TfrmAddEditComplexParameter::SetParameter(TParameterDisplaySettings *aParameter)
{
  m_parameter = aParameter;
  if (!aParameter)
    return;
  // In a freshly filled list, an ID that is not found leaves no row selected, and OK then stays
  // disabled until the user picks one.
  for (int i = 0; i < lbParameters->count(); ++i) {
    const TPropertyDefinition *definition = DefinitionOf(lbParameters->item(i));
    if (definition && definition->PropertyID() == aParameter->ParameterID) {
      lbParameters->setCurrentRow(i);
      break;
    }
  }
  cbDisplayPrefix->setChecked(aParameter->DisplayPrefix);
  const int mode = cbLayerPropertyDisplayMode->findData(int(aParameter->DispalyMode));
  // findData gives -1 for a mode that is not in the box; max turns that into 0, "Name".
  cbLayerPropertyDisplayMode->setCurrentIndex(std::max(mode, 0));
  cbDisplayUnit->setChecked(aParameter->DisplayUnit);
  // Called directly because the selection signal does not fire when no row was matched.
  UpdateControls();
}

void TfrmAddEditComplexParameter::UpdateControls()
{
  const QList<QListWidgetItem *> selected = lbParameters->selectedItems();
  if (selected.isEmpty()) {
    cbLayerPropertyDisplayMode->setEnabled(false);
    cbDisplayPrefix->setEnabled(false);
    btnOK->setEnabled(false);
    return;
  }
  const TPropertyDefinition *definition = DefinitionOf(selected.first());
  if (!definition)
    return;
  const TPropertyType type = definition->PropertyType();
  // Example: the soil type is a dictionary array, so the mode is enabled and the unit is not; for
  // a number such as "Top" it is the other way round.
  cbLayerPropertyDisplayMode->setEnabled(type == lptDictionary || type == lptDictionaryArray);
  cbDisplayUnit->setEnabled(type == lptNumber);
  cbDisplayPrefix->setEnabled(true);
  btnOK->setEnabled(true);
}

void TfrmAddEditComplexParameter::OkClicked()
{
  const QList<QListWidgetItem *> selected = lbParameters->selectedItems();
  if (selected.isEmpty()) {
    btnOK->setEnabled(false);
    return;
  }
  const TPropertyDefinition *definition = DefinitionOf(selected.first());
  if (!definition) {
    ui::showMessage(QStringLiteral("Selected property is invalid"));
    return;
  }
  if (m_parameter) {
    m_parameter->ParameterID = definition->PropertyID();
    // Disabled controls are stored too: a number property keeps whatever mode the box was showing.
    m_parameter->DispalyMode = TParameterDisplayStyle(cbLayerPropertyDisplayMode->currentData().toInt());
    m_parameter->DisplayPrefix = cbDisplayPrefix->isChecked();
    m_parameter->DisplayUnit = cbDisplayUnit->isChecked();
  }
  accept();
}

void TfrmAddEditComplexParameter::done(int result)
{
  // OK, Cancel and Escape all end here, so the borrowed pointer is dropped on each of them.
  // OkClicked must therefore write its values before it calls accept().
  m_parameter = nullptr;
  QDialog::done(result);
}

bool EditComplexParameter(TParameterDisplaySettings *aParameter, int aDataKind, QWidget *parent)
{
  if (!aParameter)
    return false;
  TfrmAddEditComplexParameter dialog(parent);
  dialog.FillProperties(aDataKind);
  dialog.SetParameter(aParameter);
  return dialog.exec() == QDialog::Accepted;
}
