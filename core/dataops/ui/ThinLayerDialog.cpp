/*
 * Asks for a minimum layer thickness and applies it to one test's soil column. The constructor
 * fills the field from the stored setting, and the radio buttons decide whether that field is
 * shown. OK turns the choice into a thickness in metres, stores it and then runs the elimination,
 * while Cancel leaves both the setting and the test untouched.
 */
#include "ThinLayerDialog.h"

#include "CPT_CFG.h"
#include "ClassifyTest.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

TMacro3Dlg::TMacro3Dlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("Macro3Dlg"));
  setWindowTitle(QStringLiteral("Elimination of thin layers"));
  m_depthUnit = GlobalCFG ? int(GlobalCFG->JednostkaGlebokosci) : 0;
  auto *layout = new QVBoxLayout(this);
  auto *box = new QGroupBox(QStringLiteral("Minimum layer thickness"), this);
  box->setObjectName(QStringLiteral("rbnMinLayer"));
  auto *boxLayout = new QVBoxLayout(box);
  m_double = new QRadioButton(QStringLiteral("Double measurement distance"), box);
  m_user = new QRadioButton(QStringLiteral("User defined"), box);
  auto *group = new QButtonGroup(this);
  group->addButton(m_double);
  group->addButton(m_user);
  boxLayout->addWidget(m_double);
  boxLayout->addWidget(m_user);
  auto *row = new QHBoxLayout;
  m_layer = new QDoubleSpinBox(box);
  m_layer->setObjectName(QStringLiteral("fedLayer"));
  m_layer->setDecimals(2);
  m_layer->setRange(0, 1e6);
  // Range and decimals are set before the value, because the spin box clamps and rounds to
  // whatever limits it has at that moment. The setting is divided by the unit factor here and the
  // entry is multiplied by the same factor on OK, so m_depthUnit must not change in between.
  m_layer->setValue(Macro5IniSettings().MinimumLayer / MinimumLayerUnitMetres(m_depthUnit));
  m_unit = new QLabel(MinimumLayerUnitCaption(m_depthUnit), box);
  m_unit->setObjectName(QStringLiteral("StaticText1"));
  row->addWidget(m_layer);
  row->addWidget(m_unit);
  boxLayout->addLayout(row);
  layout->addWidget(box);
  m_double->setChecked(true);
  connect(group, &QButtonGroup::buttonClicked, this, [this] { rbnMinLayerClick(); });
  // Called by hand because setChecked does not emit buttonClicked; otherwise the field would show
  // although the doubled distance is selected.
  rbnMinLayerClick();

  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOk"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TMacro3Dlg::rbnMinLayerClick()
{
  m_layer->setVisible(m_user->isChecked());
  m_unit->setVisible(m_user->isChecked());
}

void TMacro3Dlg::btnOkClick()
{
  double thickness = 0;
  if (m_double->isChecked()) {
    const THeaderField *interval = m_test.GetHeaderField(359);
    // A missing header field becomes NAN, so it takes the same zero branch as a non-finite value.
    // An interval of 0.02 gives 0.04001, just above two readings.
    const double h = interval ? interval->NativeValue() : NAN;
    // A test without a reading interval has no thickness to double: nothing is thin then.
    thickness = std::isfinite(h) ? 2 * h + 0.00001 : 0;
  } else {
    thickness = m_layer->value() * MinimumLayerUnitMetres(m_depthUnit);
  }
  Macro5IniSettings().MinimumLayer = thickness;
  EliminateThinLayers(&m_test, thickness);
  accept();
}

bool ShowThinLayerElimination(TDaneSondowania &test, QWidget *parent)
{
  TMacro3Dlg dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}
