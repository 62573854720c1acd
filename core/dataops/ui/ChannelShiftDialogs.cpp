/*
 * Collects the inputs of four channel operations in modal forms: shifting checked channels,
 * setting sensor distances, copying one channel and making three raw copies. The forms change no
 * readings themselves; OK passes the inputs to a channel operation, and where that returns a
 * non-empty refusal the form stays open. The shift and depth correction forms take their first cut
 * flag from one switches object, which the show routines fetch and which outlives the forms. The
 * copy form is the most involved, since its destination list is refilled while it is open and one
 * entry creates a channel on the spot.
 */
#include "ChannelShiftDialogs.h"

#include "ChannelOperationSwitches.h"
#include "ChannelSettings.h"
#include "ChannelShift.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DialogSupport.h"
#include "FormulaList.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using dataops::ui::AddOkCancel;
using dataops::ui::TestChannels;

namespace
{
const QString kCutCaption = QStringLiteral("Cut when uncompleted");
// Negative so that it cannot collide with a channel number; SelectedDestination turns it into 0.
constexpr int kNewParameter = -1; // the "Define new parameter" entry
} // namespace

// Shift ------------------------------------------------------------------------------------------

TShiftDlg::TShiftDlg(TDaneSondowania &test, TChannelOperationSwitches &switches, QWidget *parent)
    : QDialog(parent), m_test(test), m_switches(switches)
{
  setObjectName(QStringLiteral("ShiftDlg"));
  setWindowTitle(QStringLiteral("Shift parameters"));
  auto *layout = new QVBoxLayout(this);
  m_channels = new QListWidget(this);
  m_channels->setObjectName(QStringLiteral("CheckGroup"));
  for (const auto &[nr, caption] : TestChannels(test)) {
    auto *item = new QListWidgetItem(caption, m_channels);
    item->setData(Qt::UserRole, nr);
    // The flag lets the user toggle the box, and the check state set next is what makes the list
    // draw one.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(m_channels);
  auto *form = new QFormLayout;
  m_shift = new QDoubleSpinBox(this);
  m_shift->setObjectName(QStringLiteral("SpinEdit"));
  m_shift->setDecimals(1);
  // Both directions, up to the whole test less one reading, in centimetres.
  const double interval = dataops::ReadingInterval(test);
  // For 501 readings 0.02 m apart this gives 500 * 0.02 * 100 = 1000 cm either way. An unknown
  // interval (NAN) or a test with fewer than two readings leaves 0 as the only possible shift.
  const double limit = std::isnan(interval) ? 0 : std::max(0, test.Count() - 1) * interval * 100;
  m_shift->setRange(-limit, limit);
  m_shift->setSuffix(QStringLiteral(" cm"));
  form->addRow(QStringLiteral("Shift:"), m_shift);
  layout->addLayout(form);
  m_cut = new QCheckBox(kCutCaption, this);
  m_cut->setObjectName(QStringLiteral("cbCut"));
  m_cut->setChecked(switches.CutUncompleted);
  layout->addWidget(m_cut);
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("OKBtn"));
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

// Matches by the channel number in the user data, because row and channel number differ.
bool TShiftDlg::CheckChannel(int channel, bool checked)
{
  for (int i = 0; i < m_channels->count(); ++i)
    if (m_channels->item(i)->data(Qt::UserRole).toInt() == channel) {
      m_channels->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
      return true;
    }
  return false;
}

void TShiftDlg::OKBtnClick()
{
  std::vector<int> checked;
  for (int i = 0; i < m_channels->count(); ++i)
    if (m_channels->item(i)->checkState() == Qt::Checked)
      checked.push_back(m_channels->item(i)->data(Qt::UserRole).toInt());
  // The checked channels go over in list order, and an empty selection is passed on too, so the
  // verdict on it comes from this call. A refusal keeps the form open with its inputs.
  const QString refusal = ShiftChannelsDialogOK(m_test, checked, m_shift->value(), m_cut->isChecked(), m_switches);
  if (!refusal.isEmpty()) {
    ::ui::showError(refusal);
    return;
  }
  accept();
}

// Depth correction -------------------------------------------------------------------------------

TMacro4Dlg::TMacro4Dlg(TChannelOperationSwitches &switches, QWidget *parent) : QDialog(parent), m_switches(switches)
{
  setObjectName(QStringLiteral("Macro4Dlg"));
  setWindowTitle(QStringLiteral("Depth correction"));
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  // Builds a centimetre box from a distance stored in metres: 0.1 becomes 10.0. The range has to
  // be set before the value, because a spin box starts with a maximum of 99.99 and would clip a
  // full metre.
  const auto spin = [this](const QString &name, double metres) {
    auto *edit = new QDoubleSpinBox(this);
    edit->setObjectName(name);
    edit->setDecimals(1);
    edit->setRange(0, 100);
    edit->setSuffix(QStringLiteral(" [cm]"));
    edit->setValue(metres * 100);
    return edit;
  };
  m_kan2 = spin(QStringLiteral("edShiftKan2"), switches.ShiftKan2);
  m_kan3 = spin(QStringLiteral("edShiftKan3"), switches.ShiftKan3);
  form->addRow(QStringLiteral("Channel 2 - fs"), m_kan2);
  form->addRow(QStringLiteral("Channel 3 - u"), m_kan3);
  layout->addLayout(form);
  m_cut = new QCheckBox(kCutCaption, this);
  m_cut->setObjectName(QStringLiteral("cbCut"));
  m_cut->setChecked(switches.CutUncompleted);
  layout->addWidget(m_cut);
  auto *defaults = new QPushButton(QStringLiteral("Set default values"), this);
  defaults->setObjectName(QStringLiteral("btnSetDefault"));
  connect(defaults, &QPushButton::clicked, this, [this] { btnSetDefaultClick(); });
  layout->addWidget(defaults);
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("OKBtn"));
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

// The defaults arrive in centimetres, so unlike the stored switches they go into the boxes without
// a factor of 100. Nothing is stored until OK.
void TMacro4Dlg::btnSetDefaultClick()
{
  double fs = 0, u2 = 0;
  DepthCorrectionDefaults(fs, u2);
  m_kan2->setValue(fs);
  m_kan3->setValue(u2);
}

void TMacro4Dlg::OKBtnClick()
{
  // Hands over centimetres, while the constructor read metres from the switches. There is no
  // refusal here, so the form always closes.
  DepthCorrectionDialogOK(m_switches, m_kan2->value(), m_kan3->value(), m_cut->isChecked());
  accept();
}

// Copy -------------------------------------------------------------------------------------------

std::function<int(int unitGroup)> &DefineNewParameterHook()
{
  // Starts empty, and calling an empty std::function throws, so callers have to test it first as
  // DestinationChanged does.
  static std::function<int(int)> hook;
  return hook;
}

TCopyDlg::TCopyDlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("CopyDlg"));
  setWindowTitle(QStringLiteral("Copy"));
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  m_source = new QComboBox(this);
  m_source->setObjectName(QStringLiteral("cbChannels"));
  for (const auto &[nr, caption] : TestChannels(test))
    m_source->addItem(caption, nr);
  // A combo box selects its first entry by itself; clearing that forces a deliberate choice of
  // source.
  m_source->setCurrentIndex(-1);
  form->addRow(QStringLiteral("Source parameter:"), m_source);
  m_destination = new QComboBox(this);
  m_destination->setObjectName(QStringLiteral("cbDestination"));
  form->addRow(QStringLiteral("Destination parameter:"), m_destination);
  layout->addLayout(form);
  m_showSystem = new QCheckBox(QStringLiteral("Show system parameters"), this);
  m_showSystem->setObjectName(QStringLiteral("cbShowSystem"));
  layout->addWidget(m_showSystem);
  m_overwrite = new QCheckBox(QStringLiteral("Overwrite destination settings"), this);
  m_overwrite->setObjectName(QStringLiteral("cbOverwriteSettings"));
  layout->addWidget(m_overwrite);
  m_ok = AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Needs the overwrite box and the OK button to exist already, since it ends in UpdateButtons.
  FillDestinations();
  connect(m_showSystem, &QCheckBox::toggled, this, [this] { FillDestinations(); });
  // If "Define new parameter" is still selected after a cancel, choosing another source asks
  // again, now with that source's unit group.
  connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
    if (m_destination->currentData().toInt() == kNewParameter)
      DestinationChanged();
    UpdateButtons();
  });
  connect(m_destination, &QComboBox::currentIndexChanged, this, [this] { DestinationChanged(); });
  UpdateButtons();
}

// Rebuilds the destination list for the current "Show system parameters" state and tries to keep
// the selected channel.
void TCopyDlg::FillDestinations()
{
  const int kept = SelectedDestination();
  // Clearing and filling change the current index, and the first entry added is selected
  // automatically. Without this flag a list holding nothing but "Define new parameter" would start
  // the definition by itself.
  m_filling = true;
  m_destination->clear();
  const TCPTChannelList *table = dataops::ChannelTable(m_test);
  // Channels 1 to 200 are listed only on request. Without a channel table the loop does not run
  // and just the last entry remains.
  const int first = m_showSystem->isChecked() ? 1 : 201;
  for (int nr = first; table && nr <= 500; ++nr) {
    // Undefined channels and those that serve as destination of a mean, or below of a formula, are
    // not offered.
    const TCPTChannelSettings *definition = table->GetByNumber(nr);
    if (!definition || !definition->Defined || table->IsMeanDestination(nr) != -1)
      continue;
    if (GlobalFormulaList && GlobalFormulaList->IsFunctionDestination(nr, nullptr))
      continue;
    m_destination->addItem(dataops::ChannelCaption(m_test, nr, true), nr);
  }
  // Has to stay the last entry: DestinationChanged inserts a new channel just before it by
  // position.
  m_destination->addItem(QStringLiteral("Define new parameter"), kNewParameter);
  // A selection may vanish: with 71 chosen and the system channels then hidden, findData returns
  // -1, nothing is selected and OK is disabled.
  const int index = kept > 0 ? m_destination->findData(kept) : -1;
  m_destination->setCurrentIndex(index);
  m_filling = false;
  // Called directly because the handler that normally does it was held back during the fill.
  UpdateButtons();
}

// Reacts to a new destination, and for "Define new parameter" lets the hook create a channel and
// selects it.
void TCopyDlg::DestinationChanged()
{
  if (m_filling)
    return;
  if (m_destination->currentData().toInt() == kNewParameter) {
    const TCPTChannelSettings *source = dataops::ChannelDefinition(m_test, SelectedSource());
    const auto &hook = DefineNewParameterHook();
    // Unit group 0 is passed when no source is chosen. A missing hook gives the same 0 as a
    // cancel, which leaves the entry selected but OK disabled.
    const int created = hook ? hook(source ? source->UnitGroup() : 0) : 0;
    if (created > 0) {
      if (TCPTChannelList *table = dataops::ChannelTable(m_test))
        if (TCPTChannelSettings *definition = table->GetByNumber(created))
          definition->Defined = true;
      // Selecting the new entry would otherwise call this method again from within itself.
      m_filling = true;
      // With 6 entries the last has index 5; the new channel takes 5 and "Define new parameter"
      // moves to 6.
      const int at = m_destination->count() - 1;
      m_destination->insertItem(at, dataops::ChannelCaption(m_test, created, true), created);
      m_destination->setCurrentIndex(at);
      m_filling = false;
    }
  }
  UpdateButtons();
}

int TCopyDlg::SelectedSource() const
{
  return m_source->currentIndex() < 0 ? 0 : m_source->currentData().toInt();
}

int TCopyDlg::SelectedDestination() const
{
  // Both no selection and the -1 of "Define new parameter" come out as 0, so callers need just one
  // test for a real channel.
  const int nr = m_destination->currentIndex() < 0 ? 0 : m_destination->currentData().toInt();
  return nr > 0 ? nr : 0;
}

// Selecting a source here runs the same handlers as a choice by the user.
bool TCopyDlg::SelectSource(int channel)
{
  const int index = m_source->findData(channel);
  if (index >= 0)
    m_source->setCurrentIndex(index);
  return index >= 0;
}

bool TCopyDlg::SelectDestination(int channel)
{
  const int index = m_destination->findData(channel);
  if (index >= 0)
    m_destination->setCurrentIndex(index);
  return index >= 0;
}

void TCopyDlg::UpdateButtons()
{
  const int destination = SelectedDestination();
  // Settings can be overwritten just for destinations above 200: 205 enables the box, 71 disables
  // it. Its tick survives being disabled.
  m_overwrite->setEnabled(destination > 200);
  m_ok->setEnabled(SelectedSource() > 0 && destination > 0);
}

void TCopyDlg::btnOKClick()
{
  const int source = SelectedSource();
  const int destination = SelectedDestination();
  // Being enabled is checked as well, because a tick made for a user channel may remain after
  // switching to a system one. On refusal the focus goes to the destination, or to the source if
  // none is chosen.
  const QString refusal =
      CopyChannelsDialogOK(m_test, source, destination, m_overwrite->isEnabled() && m_overwrite->isChecked());
  if (refusal.isEmpty()) {
    accept();
    return;
  }
  // A declined question has been answered already; only the plain refusals are shown.
  if (!refusal.endsWith(QStringLiteral("Do you want to continue?")))
    ::ui::showMessage(refusal);
  (source > 0 ? m_destination : m_source)->setFocus();
}

// Macro 1 ----------------------------------------------------------------------------------------

TMacro1Dlg::TMacro1Dlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("Macro1Dlg"));
  setWindowTitle(QStringLiteral("Macro 1"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Copy channels 1, 2 and 3 into channels 71, 72 and 73"), this));
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Runs without inputs or a refusal, so OK always closes the form.
void TMacro1Dlg::BitBtn2Click()
{
  CopyRawChannels(m_test);
  accept();
}

// Show routines ----------------------------------------------------------------------------------

bool ShowShiftChannels(TDaneSondowania &test, QWidget *parent)
{
  // The form works on the switches object returned here by reference, not on a copy of its own.
  TShiftDlg dialog(test, ChannelOperationSwitches(), parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowDepthCorrection(QWidget *parent)
{
  TMacro4Dlg dialog(ChannelOperationSwitches(), parent);
  return dialog.exec() == QDialog::Accepted;
}

bool RunDepthCorrection(TDaneSondowania &test, QWidget *parent)
{
  // Cancel ends here, before the readings are touched.
  if (!ShowDepthCorrection(parent))
    return false;
  // Takes the same switches object the form was given, so it must run after the form has closed
  // with OK.
  ApplyDepthCorrection(test, ChannelOperationSwitches());
  return true;
}

bool ShowCopyChannels(TDaneSondowania &test, QWidget *parent)
{
  TCopyDlg dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowMacro1(TDaneSondowania &test, QWidget *parent)
{
  TMacro1Dlg dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}
