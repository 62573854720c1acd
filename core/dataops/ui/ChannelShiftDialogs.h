#pragma once
// The forms of the channel moves and copies: "Shift parameters", "Depth correction", "Copy" and
// "Macro 1". Each OK hands its inputs to the checks of the channel operations and shows their
// refusal; the callers mark the test for recalculation.
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class TDaneSondowania;
struct TChannelOperationSwitches;

// "Shift parameters": the channels of the test to move and the shift in centimetres.
class TShiftDlg : public QDialog
{
public:
  TShiftDlg(TDaneSondowania &test, TChannelOperationSwitches &switches, QWidget *parent = nullptr);
  QListWidget *CheckGroup() const { return m_channels; }
  QDoubleSpinBox *SpinEdit() const { return m_shift; }
  QCheckBox *Cut() const { return m_cut; }
  // Checks the item of that channel; false when the list does not hold it.
  bool CheckChannel(int channel, bool checked = true);
  void OKBtnClick();

private:
  TDaneSondowania &m_test;
  TChannelOperationSwitches &m_switches;
  QListWidget *m_channels = nullptr;
  QDoubleSpinBox *m_shift = nullptr;
  QCheckBox *m_cut = nullptr;
};

// "Depth correction": the sensor distances of fs and u2 in centimetres and the cut flag.
class TMacro4Dlg : public QDialog
{
public:
  explicit TMacro4Dlg(TChannelOperationSwitches &switches, QWidget *parent = nullptr);
  QDoubleSpinBox *ShiftKan2() const { return m_kan2; }
  QDoubleSpinBox *ShiftKan3() const { return m_kan3; }
  QCheckBox *Cut() const { return m_cut; }
  void btnSetDefaultClick();
  void OKBtnClick();

private:
  TChannelOperationSwitches &m_switches;
  QDoubleSpinBox *m_kan2 = nullptr;
  QDoubleSpinBox *m_kan3 = nullptr;
  QCheckBox *m_cut = nullptr;
};

// Defines a new user channel of the unit group given and returns its number, 0 when the user
// cancels. The program points it at its parameter editor; unset, "Define new parameter" defines
// nothing.
std::function<int(int unitGroup)> &DefineNewParameterHook();

// "Copy": one channel of the test into a chosen destination.
class TCopyDlg : public QDialog
{
public:
  explicit TCopyDlg(TDaneSondowania &test, QWidget *parent = nullptr);
  QComboBox *Source() const { return m_source; }
  QComboBox *Destination() const { return m_destination; }
  QCheckBox *ShowSystem() const { return m_showSystem; }
  QCheckBox *OverwriteSettings() const { return m_overwrite; }
  QPushButton *OKButton() const { return m_ok; }
  // Selects the entry of that channel; false when the list does not hold it.
  bool SelectSource(int channel);
  bool SelectDestination(int channel);
  void btnOKClick();

private:
  void FillDestinations();
  void DestinationChanged();
  void UpdateButtons();
  int SelectedSource() const;
  int SelectedDestination() const;

  TDaneSondowania &m_test;
  QComboBox *m_source = nullptr;
  QComboBox *m_destination = nullptr;
  QCheckBox *m_showSystem = nullptr;
  QCheckBox *m_overwrite = nullptr;
  QPushButton *m_ok = nullptr;
  bool m_filling = false;
};

// "Macro 1": raw copies of qc, fs and u2 in channels 71, 72 and 73.
class TMacro1Dlg : public QDialog
{
public:
  explicit TMacro1Dlg(TDaneSondowania &test, QWidget *parent = nullptr);
  void BitBtn2Click();

private:
  TDaneSondowania &m_test;
};

// Each shows its form modally and frees it; true when it ended with OK.
bool ShowShiftChannels(TDaneSondowania &test, QWidget *parent = nullptr);
// The settings only (the batch macro's and the live link's options).
bool ShowDepthCorrection(QWidget *parent = nullptr);
// The settings, then the correction of the test (macro M4).
bool RunDepthCorrection(TDaneSondowania &test, QWidget *parent = nullptr);
bool ShowCopyChannels(TDaneSondowania &test, QWidget *parent = nullptr);
bool ShowMacro1(TDaneSondowania &test, QWidget *parent = nullptr);
