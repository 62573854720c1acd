/*
 * Collects the settings an import still needs from the user and writes them back only on OK. The
 * first dialog takes one test: SetDane must come first, since it loads the controls and hides the
 * panels the test doesn't need; after that each change of a control leads through a slot to
 * Validate, which marks failing panels red and enables OK. Its Confirm stores the answers in the
 * test and, where asked, in program-wide options. The second dialog lists imported channels that
 * have no destination yet and lets the user map each to a program channel, and its Confirm writes
 * the choices into the channel list. Both Show functions run their dialog modally and return true
 * only when it was accepted.
 */
#include "ImportSettingsForms.h"

#include "FormWidgets.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ImportSettings.h"
#include "NumberText.h"
#include "ReaderSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace
{

// Stored as a native value to clear a header field; SetDane tests with isnan and leaves the edit
// blank for such a field.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Written as 255 because the mode is compared as an unsigned byte, where -1 would not match. It
// means that neither seabed nor borehole has been chosen.
constexpr unsigned char kNoSeabedMode = 255; // -1 in the byte

// The caption matters beyond its text: Validate paints it red when the panel's input fails, and
// PanelFailing reads that colour back.
QGroupBox *panel(QWidget *parent, const QString &name, const QString &caption)
{
  auto *box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// Radio buttons in a titled box, numbered from 0.
QButtonGroup *radioGroup(QWidget *parent, QLayout *into, const QString &name, const QString &caption,
                         const QStringList &items)
{
  auto *box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto *layout = new QVBoxLayout(box);
  auto *group = new QButtonGroup(box);
  group->setObjectName(name);
  for (int i = 0; i < items.size(); ++i) {
    auto *radio = new QRadioButton(items[i], box);
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  into->addWidget(box);
  return group;
}

// An id without a button, such as a stored setting out of range, leaves the group as it was. A
// disabled button can be ticked this way too, so Validate can't rely on the enabled state alone.
void check(QButtonGroup *group, int id)
{
  if (QAbstractButton *button = group->button(id))
    button->setChecked(true);
}

// Reverse of the id + 1 that Confirm stores: mode 1 gives item 0, mode 2 item 1 and mode 3 item 2.
// Any other mode falls back to item 1, Robertson 86, which needs no channel check in SetDane.
int unitWeightItem(int mode)
{
  return mode == 1 ? 0 : mode == 3 ? 2 : 1;
}

} // namespace

// TfrmImportFile ---------------------------------------------------------------------------------------

TfrmImportFile::TfrmImportFile(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmImportFile"));
  setWindowTitle(QStringLiteral("File import settings"));

  m_pOffshore = panel(this, QStringLiteral("pOffshore"), QStringLiteral("Offshore options:"));
  auto *offshore = new QVBoxLayout(m_pOffshore);
  m_location =
      radioGroup(m_pOffshore, offshore, QStringLiteral("rgOffshore"), QStringLiteral("Test location:"),
                 {QStringLiteral("Offshore"), QStringLiteral("On land")});
  m_waterDepthLabel = new QLabel(m_pOffshore);
  m_waterDepthLabel->setObjectName(QStringLiteral("lWaterDepth"));
  m_waterDepth = formui::NumberEdit(m_pOffshore, QStringLiteral("edWaterDepth"));
  auto *water = new QHBoxLayout;
  water->addWidget(m_waterDepthLabel);
  water->addWidget(m_waterDepth);
  offshore->addLayout(water);
  m_unknownFiles = radioGroup(m_pOffshore, offshore, QStringLiteral("rgOffshoreUnknownFiles"),
                              QStringLiteral("Test with unknown \"offshore\" mode:"),
                              {QStringLiteral("Always select between \"offshore\" and \"on land\" settings"),
                               QStringLiteral("Always treat as \"on land\" test")});
  auto *options = new QGroupBox(QStringLiteral("Offshore test options:"), m_pOffshore);
  auto *optionsLayout = new QVBoxLayout(options);
  // The ids 0 and 1 follow the values of SeabedTestMode. The group is needed only for its signal,
  // so no member keeps it; the options box owns it.
  auto *kind = new QButtonGroup(options);
  m_seabed = new QRadioButton(QStringLiteral("Test from seabed:"), options);
  m_seabed->setObjectName(QStringLiteral("rbSeabed"));
  kind->addButton(m_seabed, 0);
  optionsLayout->addWidget(m_seabed);
  m_seabedZero =
      radioGroup(options, optionsLayout, QStringLiteral("rgSeabedZeroTestOptions"),
                 QStringLiteral("Zero test at:"), {QStringLiteral("on land"), QStringLiteral("at seabed")});
  m_borehole = new QRadioButton(QStringLiteral("Test from borehole bottom:"), options);
  m_borehole->setObjectName(QStringLiteral("rbBorehole"));
  kind->addButton(m_borehole, 1);
  optionsLayout->addWidget(m_borehole);
  m_boreholeZero = radioGroup(
      options, optionsLayout, QStringLiteral("rgBoreholeBottomZeroTestOptions"),
      QStringLiteral("Zero test at:"),
      {QStringLiteral("on land"), QStringLiteral("at seabed"), QStringLiteral("at borehole bottom")});
  offshore->addWidget(options);
  offshore->addStretch();

  m_pU2 = panel(this, QStringLiteral("pU2"), QStringLiteral("u2 settings:"));
  auto *u2 = new QVBoxLayout(m_pU2);
  m_addU2 = new QCheckBox(QStringLiteral("Add u2"), m_pU2);
  m_addU2->setObjectName(QStringLiteral("cbAddU2"));
  u2->addWidget(m_addU2);
  m_u2Mode = radioGroup(m_pU2, u2, QStringLiteral("rgU2Mode"), QString(),
                        {QStringLiteral("u2 = 0"), QStringLiteral("u2 = uh")});
  m_rememberU2 = new QCheckBox(QStringLiteral("Always use that settings"), m_pU2);
  m_rememberU2->setObjectName(QStringLiteral("cbRememberU2Settings"));
  u2->addWidget(m_rememberU2);

  m_pFirstLayer = panel(this, QStringLiteral("pFirstLayer"), QStringLiteral("First layer density:"));
  auto *first = new QVBoxLayout(m_pFirstLayer);
  m_firstLayer = formui::NumberEdit(m_pFirstLayer, QStringLiteral("edFirstLayer"));
  m_firstLayerUnit = new QLabel(m_pFirstLayer);
  auto *firstRow = new QHBoxLayout;
  firstRow->addWidget(m_firstLayer);
  firstRow->addWidget(m_firstLayerUnit);
  first->addLayout(firstRow);
  m_rememberFirstLayer = new QCheckBox(QStringLiteral("Always use that settings"), m_pFirstLayer);
  m_rememberFirstLayer->setObjectName(QStringLiteral("cbRememberFirstLayerDensity"));
  first->addWidget(m_rememberFirstLayer);

  m_pUnitWeight = panel(this, QStringLiteral("pUnitWeight"), QStringLiteral("Unit weight:"));
  auto *unitWeight = new QVBoxLayout(m_pUnitWeight);
  m_unitWeight =
      radioGroup(m_pUnitWeight, unitWeight, QStringLiteral("rgUnitWeight"), QStringLiteral("Unit weight:"),
                 {QStringLiteral("Read from file"), QStringLiteral("Use Robertson 86"),
                  QStringLiteral("Use Robertson, Cabal 2010")});
  m_rememberUnitWeight = new QCheckBox(QStringLiteral("Always use that settings"), m_pUnitWeight);
  m_rememberUnitWeight->setObjectName(QStringLiteral("cbRememberUWSettings"));
  unitWeight->addWidget(m_rememberUnitWeight);

  m_pMisc = panel(this, QStringLiteral("pMiscSettings"), QStringLiteral("Miscelanous settings:"));
  auto *misc = new QVBoxLayout(m_pMisc);
  auto *zero = new QGroupBox(QStringLiteral("Set zero for negative values:"), m_pMisc);
  auto *zeroLayout = new QHBoxLayout(zero);
  m_zeroQc = new QCheckBox(QStringLiteral("qc"), zero);
  m_zeroQc->setObjectName(QStringLiteral("cbSetZero_qc"));
  m_zeroFs = new QCheckBox(QStringLiteral("fs"), zero);
  m_zeroFs->setObjectName(QStringLiteral("cbSetZero_fs"));
  zeroLayout->addWidget(m_zeroQc);
  zeroLayout->addWidget(m_zeroFs);
  misc->addWidget(zero);
  m_rememberZero = new QCheckBox(QStringLiteral("Always use that settings"), m_pMisc);
  m_rememberZero->setObjectName(QStringLiteral("cbRememberSetZeroSettings"));
  misc->addWidget(m_rememberZero);

  m_ok = formui::Button(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
  m_ok->setDefault(true);
  QPushButton *cancel = formui::Button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
  connect(m_ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // u2 and the first layer share one column.
  auto *column = new QVBoxLayout;
  column->addWidget(m_pU2);
  column->addWidget(m_pFirstLayer);
  column->addStretch();
  auto *panels = new QHBoxLayout;
  panels->addWidget(m_pOffshore);
  panels->addLayout(column);
  panels->addWidget(m_pUnitWeight, 0, Qt::AlignTop);
  panels->addWidget(m_pMisc, 0, Qt::AlignTop);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addSpacing(16);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(panels);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize); // as wide as the panels shown

  // Connected last, when every widget the slots touch exists.
  connect(m_addU2, &QCheckBox::toggled, this, [this] { addU2Changed(); });
  // Switching a radio button emits idToggled twice, for the one going off and the one going on.
  // Reacting only to "on" runs the slot once, when checkedId() already gives the new choice.
  connect(m_u2Mode, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on)
      addU2Changed();
  });
  connect(m_unitWeight, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on)
      unitWeightChanged();
  });
  connect(m_location, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on)
      locationChanged();
  });
  connect(kind, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on)
      boreholeChanged();
  });
  connect(m_waterDepth, &QLineEdit::textChanged, this, [this] { Validate(); });
  connect(m_firstLayer, &QLineEdit::textChanged, this, [this] { Validate(); });
}

// isHidden() tells whether the panel itself was hidden, not whether it is on screen, so the answer
// also holds before the dialog is opened.
bool TfrmImportFile::PanelShown(const QGroupBox *panel) const
{
  return !panel->isHidden();
}

// The red caption set by Validate is the only record of a failing panel, so the colour here and
// there must stay the same.
bool TfrmImportFile::PanelFailing(const QGroupBox *panel)
{
  return panel->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Only reads the test; Confirm does the writing. A null test leaves the controls as they are, and
// the slots that need a test then do nothing.
void TfrmImportFile::SetDane(TDaneSondowania *test)
{
  m_test = test;
  if (!test)
    return;
  TDaneSondowania &t = *test;
  const bool hasChannels12 = t.ParamExists(1) && t.ParamExists(2);
  // Reading the unit weight from the file needs channel 65, and item 2 needs channels 1, 2 and 3.
  // For a test without channel 3, addU2Changed decides on item 2 again below, since added u2 can
  // stand in for it.
  m_unitWeight->button(0)->setEnabled(t.ParamExists(65));
  m_unitWeight->button(2)->setEnabled(hasChannels12 && t.ParamExists(3));
  // Mode 0 means nothing was chosen for this test. The file's own values come first, then the
  // stored method 3 if its channels exist, then Robertson 86. With channels 1, 2 and 3 but no 65
  // and a stored method 3, item 2 is ticked.
  if (t.UnitWeightMode == 0) {
    if (t.ParamExists(65))
      check(m_unitWeight, 0);
    else if (UnitWeightOptions.Method == 3 && m_unitWeight->button(2)->isEnabled())
      check(m_unitWeight, 2);
    else
      check(m_unitWeight, 1);
  } else {
    check(m_unitWeight, unitWeightItem(t.UnitWeightMode));
  }

  m_u2Mode->button(1)->setEnabled(t.ParamExists(26));
  // A test that already has channel 3 needs no added u2, so the panel goes and the controls show
  // the test's own values; otherwise they start from the stored options.
  m_pU2->setHidden(t.ParamExists(3));
  m_addU2->setChecked(t.ParamExists(3) ? t.Add_U2 : U2Options.Add);
  check(m_u2Mode, t.ParamExists(3) ? t.Add_U2_Mode : U2Options.Method);

  // Asked when either answer is open: whether the test is offshore, or whether it starts at the
  // seabed or at the borehole bottom.
  m_pOffshore->setHidden(!(t.OffShore.IsUnknown() || t.OffShoreSettings.SeabedTestMode == kNoSeabedMode));
  if (!m_pOffshore->isHidden()) {
    // For an unknown test no location is ticked here, so the user has to choose one before OK is
    // enabled.
    if (!t.OffShore.IsUnknown())
      check(m_location, t.OffShore.IsTrue() ? 0 : 1);
    const THeaderField *water = t.HEADER_WATER_DEPTH();
    m_waterDepth->setText(water && !std::isnan(water->NativeValue())
                              ? numtext::formatFixed(water->FloatValue(), 2)
                              : QString());
  }

  m_pFirstLayer->setHidden(!FirstLayerDensityWanted(t));
  if (!m_pFirstLayer->isHidden()) {
    const THeaderField *density = t.HEADER_FIRST_LAYER_DENSITY();
    // A density missing from the file is proposed from the stored option; a value in the header
    // wins over it.
    const double value = std::isnan(density->NativeValue()) ? FirstLayerOptions.Value : density->FloatValue();
    m_firstLayer->setText(numtext::formatFixed(value, 1));
    m_firstLayerUnit->setText(density->UnitShortcut());
  }

  m_pMisc->setHidden(!HasNegativeQcOrFs(t));
  m_zeroQc->setChecked(t.ResetLessThanZero_qc);
  m_zeroFs->setChecked(t.ResetLessThanZero_fs);

  // The slots are called directly because setting a control to the state it already has emits no
  // signal, and the enabled states would then not match this test.
  loadOffshoreControls();
  addU2Changed();
  unitWeightChanged();
  locationChanged();
  Validate();
}

void TfrmImportFile::loadOffshoreControls()
{
  const TOffShore &settings = m_test->OffShoreSettings;
  // With 255 neither button gets ticked, both "Zero test at" groups stay disabled and Validate
  // refuses the panel until the user picks one.
  m_seabed->setChecked(settings.SeabedTestMode == 0);
  m_borehole->setChecked(settings.SeabedTestMode == 1);
  check(m_seabedZero, settings.SeabedTestZeroMode);
  check(m_boreholeZero, settings.BottomBoreholeTestZeroMode);
  check(m_unknownFiles, UnknownOffShoreSettings);
  // Metres unless the configuration exists and its depth unit is feet.
  const bool feet = GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
  m_waterDepthLabel->setText(
      QStringLiteral("Water depth [%1]:").arg(feet ? QStringLiteral("ft") : QStringLiteral("m")));
  boreholeChanged();
}

// Only the zero level belonging to the chosen kind of test can be edited. The other group keeps
// its choice, and Confirm stores both.
void TfrmImportFile::boreholeChanged()
{
  for (QAbstractButton *b : m_seabedZero->buttons())
    b->setEnabled(m_seabed->isChecked());
  for (QAbstractButton *b : m_boreholeZero->buttons())
    b->setEnabled(m_borehole->isChecked());
  Validate();
}

// Keeps the u2 choice and the unit weight choice consistent, as item 2 of the unit weight depends
// on u2 being there.
void TfrmImportFile::addU2Changed()
{
  if (!m_test)
    return;
  const bool add = m_addU2->isChecked();
  // "u2 = uh" needs channel 26 as well as the "Add u2" tick; "u2 = 0" needs the tick alone.
  for (QAbstractButton *b : m_u2Mode->buttons())
    b->setEnabled(add && (b != m_u2Mode->button(1) || m_test->ParamExists(26)));
  QAbstractButton *cabal = m_unitWeight->button(2);
  const bool hasChannels12 = m_test->ParamExists(1) && m_test->ParamExists(2);
  // A hidden panel means the test has its own channel 3, so item 2 stays as SetDane enabled it.
  if (m_pU2->isHidden())
    return;
  // Item 2 needs real u2 values, so adding zeros doesn't count. With channels 1, 2 and 26 but no
  // 3, choosing "u2 = uh" enables it; going back to "u2 = 0" or clearing the tick disables it.
  if (add) {
    cabal->setEnabled(hasChannels12 && m_u2Mode->checkedId() == 1);
  } else {
    cabal->setEnabled(hasChannels12 && m_test->ParamExists(3));
  }
  // A choice that has just become unavailable must not stay ticked: it moves to the file's values
  // if channel 65 exists, else to Robertson 86.
  if (!cabal->isEnabled() && cabal->isChecked())
    check(m_unitWeight, m_unitWeight->button(0)->isEnabled() ? 0 : 1);
  Validate();
}

// Only the two computed methods, ids 1 and 2, can be remembered. Reading from the file depends on
// what each file contains.
void TfrmImportFile::unitWeightChanged()
{
  m_rememberUnitWeight->setEnabled(m_unitWeight->checkedId() > 0);
  Validate();
}

// With no location chosen checkedId() is -1, which counts as not offshore here, so the water depth
// stays disabled until "Offshore" is picked.
void TfrmImportFile::locationChanged()
{
  const bool offshore = m_location->checkedId() == 0;
  m_waterDepthLabel->setEnabled(offshore);
  m_waterDepth->setEnabled(offshore);
  Validate();
}

// Works out every mark afresh from the controls, so it may be called at any time and in any order.
// Hidden panels are not checked and can't block OK.
void TfrmImportFile::Validate()
{
  if (!m_test)
    return;
  // Paints the caption and hands the result back. A passing box takes its parent's text colour
  // again, which removes an earlier red.
  const auto mark = [](QGroupBox *box, bool passes) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText,
                     passes ? box->parentWidget()->palette().color(QPalette::WindowText) : QColor(Qt::red));
    box->setPalette(palette);
    return passes;
  };
  // The results are joined with &= rather than &&, so mark() runs for each shown panel and all
  // failing ones turn red together, not just the first.
  bool ok = true;
  if (!m_pFirstLayer->isHidden()) {
    const THeaderField *pre = m_test->HEADER_PREEXCAVATED_DEPTH();
    // A density above 0 is required only when the pre-excavated depth is above 0. A missing field
    // or a NaN depth fails that comparison and so asks for nothing.
    ok &= mark(m_pFirstLayer, !(pre && pre->NativeValue() > 0) || formui::NumberIn(m_firstLayer) > 0);
  }
  ok &= mark(m_pUnitWeight, m_unitWeight->checkedId() >= 0);
  if (!m_pU2->isHidden())
    ok &= mark(m_pU2, !(m_addU2->isChecked() && m_u2Mode->checkedId() == 1) || m_test->ParamExists(26));
  if (!m_pOffshore->isHidden()) {
    const int location = m_location->checkedId();
    // The kind of test must be chosen on land too; the water depth counts only for an offshore
    // test and must be above 0.
    bool passes = location >= 0 && (m_seabed->isChecked() || m_borehole->isChecked());
    if (location == 0)
      passes &= formui::NumberIn(m_waterDepth) > 0;
    ok &= mark(m_pOffshore, passes);
  }
  m_ok->setEnabled(ok);
}

// Checks once more before anything is written, so a refused call changes neither the test nor the
// options.
void TfrmImportFile::Confirm()
{
  Validate();
  if (!m_test || !m_ok->isEnabled())
    return;
  TDaneSondowania &t = *m_test;
  const int unitWeight = m_unitWeight->checkedId();
  // Item ids start at 0 and modes at 1, because 0 is kept for "not chosen": "Read from file" is
  // stored as 1. unitWeightItem turns it back.
  t.UnitWeightMode = (unsigned char)(unitWeight + 1);
  // The box can be ticked and then disabled by switching to "Read from file", so both states are
  // tested.
  if (m_rememberUnitWeight->isEnabled() && m_rememberUnitWeight->isChecked()) {
    UnitWeightOptions.AlwaysAsk = false;
    UnitWeightOptions.Method = short(unitWeight + 1);
  }
  if (!m_pU2->isHidden()) {
    t.Add_U2 = m_addU2->isChecked();
    // With no mode ticked checkedId() is -1, stored as 0, which is "u2 = 0".
    t.Add_U2_Mode = std::max(0, m_u2Mode->checkedId());
    // Remembering does two things: it turns the question off for later imports and keeps this
    // answer as the one to use. The other "Always use" boxes work the same way.
    if (m_rememberU2->isChecked()) {
      U2Options.AlwaysSelect = false;
      U2Options.Add = t.Add_U2;
      U2Options.Method = t.Add_U2_Mode;
    }
  }
  if (!m_pFirstLayer->isHidden()) {
    const double value = formui::NumberIn(m_firstLayer);
    t.HEADER_FIRST_LAYER_DENSITY()->SetFloatValue(value);
    if (m_rememberFirstLayer->isChecked()) {
      FirstLayerOptions.AlwaysEnter = false;
      FirstLayerOptions.Value = value;
    }
  }
  if (!m_pOffshore->isHidden()) {
    t.OffShore = m_location->checkedId() == 0;
    if (t.OffShore.IsTrue()) {
      // An offshore test takes the entered water depth, which is then locked against editing, and
      // its ground water level is cleared to NaN.
      if (THeaderField *water = t.HEADER_WATER_DEPTH()) {
        water->SetFloatValue(formui::NumberIn(m_waterDepth));
        water->ReadOnlyField = true;
      }
      if (THeaderField *level = t.HEADER_GROUND_WATER_LEVEL())
        level->SetNativeValue(kNaN);
    }
    t.OffShoreSettings.SeabedTestMode = m_seabed->isChecked() ? 0 : 1;
    t.OffShoreSettings.SeabedTestZeroMode = TOffShoreZeroTestMode(std::max(0, m_seabedZero->checkedId()));
    t.OffShoreSettings.BottomBoreholeTestZeroMode =
        TOffShoreZeroTestMode(std::max(0, m_boreholeZero->checkedId()));
    // This panel has no "Always use" box: the choices are copied to the shared settings whenever
    // it was shown.
    OffShoreSettings.Assign(&t.OffShoreSettings);
    UnknownOffShoreSettings = short(std::max(0, m_unknownFiles->checkedId()));
  }
  // Stored even when the panel was hidden. The boxes then still hold what SetDane read from the
  // test, so the flags keep their values.
  t.ResetLessThanZero_qc = m_zeroQc->isChecked();
  t.ResetLessThanZero_fs = m_zeroFs->isChecked();
  if (m_rememberZero->isChecked()) {
    NegativeValueOptions.AlwaysSelect = false;
    NegativeValueOptions.NegativeQC = t.ResetLessThanZero_qc;
    NegativeValueOptions.NegativeFS = t.ResetLessThanZero_fs;
  }
  accept();
}

// On Cancel the answers are dropped with the form, as only Confirm writes them to the test.
bool ShowImportFileForm(TDaneSondowania &test, QWidget *parent)
{
  TfrmImportFile form(parent);
  form.SetDane(&test);
  return form.exec() == QDialog::Accepted;
}

// TfrmChannelConverter -------------------------------------------------------------------------------

namespace
{
// Column 0 keeps the channel's index in the imported list, because rows and indices differ once
// mapped channels are left out. If channels 0 and 2 of four have a destination, row 0 stands for
// channel 1 and row 1 for channel 3.
constexpr int ChannelRole = Qt::UserRole + 1;
constexpr int colSource = 1, colDestination = 2, colOverwrite = 3;
} // namespace

// The rows refer to the channels by index, so the list must keep its order while the dialog is
// open. There is no Cancel button; closing the window rejects the dialog and changes no channel.
TfrmChannelConverter::TfrmChannelConverter(TImportedChannelList &channels, QWidget *parent)
    : QDialog(parent), m_channels(channels)
{
  setObjectName(QStringLiteral("frmChannelConverter"));
  setWindowTitle(QStringLiteral("Convert channels"));
  resize(720, 360);
  m_grid = new QTableWidget(this);
  m_grid->setObjectName(QStringLiteral("grChannelConverter"));
  m_grid->setColumnCount(4);
  m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Source channel:"),
                                     QStringLiteral("Destination channel:"),
                                     QStringLiteral("Overwrite settings")});
  m_grid->verticalHeader()->hide();
  m_grid->setColumnWidth(0, 12);
  m_grid->horizontalHeader()->setSectionResizeMode(colSource, QHeaderView::Stretch);
  m_grid->horizontalHeader()->setSectionResizeMode(colDestination, QHeaderView::Stretch);

  // The program's channel list is fetched through a temporary test. It may be null, and then
  // "Don't import" is the only choice in each row.
  TDaneSondowania probe;
  const TCPTChannelList *list = readers::ProgramChannelList(probe);
  for (int i = 0; i < channels.Count(); ++i) {
    TImportedChannel *channel = channels.Get(i);
    // A destination of 0 or more was settled before and isn't asked about again.
    if (channel->DestinationChannel >= 0)
      continue;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *first = new QTableWidgetItem;
    first->setData(ChannelRole, i);
    first->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, 0, first);
    // The three texts go into one arg() call, so a name that happens to contain "%3" is not
    // replaced in turn.
    auto *source = new QTableWidgetItem(QStringLiteral("%1, %2, %3 [%4]")
                                            .arg(channel->SourceChannel())
                                            .arg(channel->Name, channel->Shortcut, channel->FileUnitName()));
    source->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, colSource, source);
    auto *destination = new QComboBox(m_grid);
    destination->addItem(QStringLiteral("Don't import"), -1);
    // Entry 0 is never offered, nor are system channels. Each item carries the channel number
    // rather than its place in the list, which is what GetByNumber expects later.
    for (int c = 1; list && c < list->Count(); ++c) {
      const TCPTChannelSettings *settings = list->Get(c);
      if (!settings || settings->SystemChannel)
        continue;
      destination->addItem(
          QStringLiteral("%1 (%2) [%3]")
              .arg(settings->Name, settings->Shortcut, list->GetUnitName(settings->Number, udShort)),
          settings->Number);
    }
    m_grid->setCellWidget(row, colDestination, destination);
    // Connected after filling, because adding the first item already changes the current index and
    // destinationChanged would look for a check item that isn't there yet. Capturing the row works
    // as rows are only ever appended.
    connect(destination, &QComboBox::currentIndexChanged, this, [this, row] { destinationChanged(row); });
    auto *overwrite = new QTableWidgetItem;
    overwrite->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    overwrite->setCheckState(Qt::Unchecked);
    m_grid->setItem(row, colOverwrite, overwrite);
  }

  QPushButton *ok = formui::Button(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_grid);
  layout->addLayout(buttons);
}

// Counts the channels that had no destination when the dialog was built; 0 means there is nothing
// to map.
int TfrmChannelConverter::RowCount() const
{
  return m_grid->rowCount();
}

// A number that isn't offered gives -1 from findData and ends at item 0, "Don't import". A changed
// choice also resets the overwrite tick, so call SetOverwrite after this, not before.
void TfrmChannelConverter::ChooseDestination(int row, int channelNumber)
{
  auto *list = static_cast<QComboBox *>(m_grid->cellWidget(row, colDestination));
  list->setCurrentIndex(std::max(0, list->findData(channelNumber)));
}

bool TfrmChannelConverter::Overwrite(int row) const
{
  return m_grid->item(row, colOverwrite)->checkState() == Qt::Checked;
}

void TfrmChannelConverter::SetOverwrite(int row, bool overwrite)
{
  m_grid->item(row, colOverwrite)->setCheckState(overwrite ? Qt::Checked : Qt::Unchecked);
}

// Proposes overwriting for a destination that isn't defined yet and clears the tick for a defined
// one or for "Don't import". A tick set by hand is lost when the destination changes.
void TfrmChannelConverter::destinationChanged(int row)
{
  const int number = static_cast<QComboBox *>(m_grid->cellWidget(row, colDestination))->currentData().toInt();
  TDaneSondowania probe;
  const TCPTChannelList *list = readers::ProgramChannelList(probe);
  const TCPTChannelSettings *settings = number > 0 && list ? list->GetByNumber(number) : nullptr;
  SetOverwrite(row, settings && !settings->Defined);
}

void TfrmChannelConverter::Confirm()
{
  TDaneSondowania probe;
  const TCPTChannelList *list = readers::ProgramChannelList(probe);
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    TImportedChannel *channel = m_channels.Get(m_grid->item(row, 0)->data(ChannelRole).toInt());
    const int number =
        static_cast<QComboBox *>(m_grid->cellWidget(row, colDestination))->currentData().toInt();
    // "Don't import" carries -1 and is never looked up; a number the list doesn't know gives null
    // and is skipped the same way.
    const TCPTChannelSettings *settings = number > 0 && list ? list->GetByNumber(number) : nullptr;
    if (settings) {
      channel->SkipImport = false;
      channel->DestinationChannel = settings->Number;
      // The tick counts only for a defined destination. An undefined one has no settings worth
      // keeping, so it takes the imported ones even if the user cleared the tick.
      channel->OverwriteDestinationSettings = settings->Defined ? Overwrite(row) : true;
    } else {
      // The destination stays negative, so a channel skipped here is listed again if the dialog is
      // opened for the same list.
      channel->SkipImport = true;
    }
  }
  accept();
}

// After false the channels are as they were, without SkipImport set by this dialog, so the caller
// has to handle that result itself.
bool ShowChannelConverterForm(TImportedChannelList &channels, QWidget *parent)
{
  TfrmChannelConverter form(channels, parent);
  return form.exec() == QDialog::Accepted;
}
