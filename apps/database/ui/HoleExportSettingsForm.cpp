/*
 * Lets the user pick one of the soil standards of a hole and a fallback option, and writes both to
 * the caller's settings only on OK. The constructor presets the controls from the settings, each
 * radio button has its standard's ID as group ID, and accept() copies the choice back through the
 * reference in m_settings, so the settings must outlive the window.
 */
#include "HoleExportSettingsForm.h"

#include "Hole.h"
#include "HoleExportSettings.h"
#include "SoilStandards.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmHoleExportSettings::TfrmHoleExportSettings(const THole &aHole, const TSoilStandards &aStandards,
                                               THoleExportSettings &aSettings, QWidget *parent)
    : QDialog(parent), m_settings(aSettings)
{
  setObjectName("TfrmHoleExportSettings");
  setWindowTitle("Export settings");
  auto *layout = new QVBoxLayout(this);
  rgDefaultSoilStandard = new QGroupBox("Select export standard", this);
  rgDefaultSoilStandard->setObjectName("rgDefaultSoilStandard");
  auto *radios = new QVBoxLayout(rgDefaultSoilStandard);
  rgButtons = new QButtonGroup(this);
  for (int id : aHole.SoilSystems()) {
    const TSoilStandard *standard = aStandards.GetSoilStandardByID(id);
    // An ID of the hole that the standards do not know gets no button and cannot be chosen.
    if (!standard)
      continue;
    auto *radio = new QRadioButton(standard->StandardName(), rgDefaultSoilStandard);
    rgButtons->addButton(radio, id);
    radios->addWidget(radio);
    radio->setChecked(id == aSettings.BaseSoilStandardID);
  }
  layout->addWidget(rgDefaultSoilStandard);
  cbTryToFindValidSoilStandard =
      new QCheckBox("Try to find othe soil if soil in selected standard is \"unknown\"", this);
  cbTryToFindValidSoilStandard->setObjectName("cbTryToFindValidSoilStandard");
  cbTryToFindValidSoilStandard->setChecked(aSettings.TryFindSoilIfBaseIsUnknown);
  layout->addWidget(cbTryToFindValidSoilStandard);
  auto *buttons = new QHBoxLayout;
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // When the stored standard is not among the buttons, none is checked and OK waits for the first
  // click. A checked radio button cannot be clicked off again, so OK never has to be disabled
  // later.
  btnOK->setEnabled(SelectedStandardID() != -1);
  connect(rgButtons, &QButtonGroup::idClicked, this, [this] { btnOK->setEnabled(true); });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

int TfrmHoleExportSettings::SelectedStandardID() const
{
  return rgButtons->checkedButton() ? rgButtons->checkedId() : -1;
}

void TfrmHoleExportSettings::accept()
{
  // Keeps the rule even when accept() is called by something other than the button.
  if (SelectedStandardID() == -1)
    return;
  m_settings.BaseSoilStandardID = SelectedStandardID();
  m_settings.TryFindSoilIfBaseIsUnknown = cbTryToFindValidSoilStandard->isChecked();
  QDialog::accept();
}

bool ShowHoleExportSettings(const THole *aHole, const TSoilStandards &aStandards,
                            THoleExportSettings &aSettings, QWidget *parent)
{
  if (!aHole)
    return false;
  // Without a parent the active window takes that role, so the dialog still opens over the window
  // in use.
  TfrmHoleExportSettings dialog(*aHole, aStandards, aSettings,
                                parent ? parent : QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}
