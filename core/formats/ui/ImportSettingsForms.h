#pragma once
// The forms that complete the reading of a test file: "File import settings", which answers what
// the file left open (unit weight, u2, first layer density, offshore, negative values), and "Convert
// channels", which gives the channels of an older file a channel of the program.
#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDaneSondowania;
class TImportedChannelList;

class TfrmImportFile : public QDialog
{
public:
  explicit TfrmImportFile(QWidget *parent = nullptr);

  // Fills the form from the test and its offshore settings.
  void SetDane(TDaneSondowania *test);
  TDaneSondowania *Dane() const { return m_test; }

  // Panels.
  QGroupBox *Offshore() const { return m_pOffshore; }
  QGroupBox *U2() const { return m_pU2; }
  QGroupBox *FirstLayer() const { return m_pFirstLayer; }
  QGroupBox *UnitWeight() const { return m_pUnitWeight; }
  QGroupBox *Misc() const { return m_pMisc; }
  // Whether a panel is shown in the form (its parent may still be hidden).
  bool PanelShown(const QGroupBox *panel) const;
  // Whether a panel's caption is red: its input does not pass.
  static bool PanelFailing(const QGroupBox *panel);

  // Controls. Location 0 "Offshore", 1 "On land"; unit weight 0 file, 1 Robertson 86, 2 Robertson
  // and Cabal 2010; zero tests by their item.
  QButtonGroup *Location() const { return m_location; }
  QLineEdit *WaterDepth() const { return m_waterDepth; }
  QLabel *WaterDepthLabel() const { return m_waterDepthLabel; }
  QAbstractButton *Seabed() const { return m_seabed; }
  QAbstractButton *Borehole() const { return m_borehole; }
  QButtonGroup *SeabedZeroTest() const { return m_seabedZero; }
  QButtonGroup *BoreholeZeroTest() const { return m_boreholeZero; }
  QButtonGroup *UnknownFiles() const { return m_unknownFiles; }
  QCheckBox *AddU2() const { return m_addU2; }
  QButtonGroup *U2Mode() const { return m_u2Mode; }
  QCheckBox *RememberU2() const { return m_rememberU2; }
  QLineEdit *FirstLayerValue() const { return m_firstLayer; }
  QCheckBox *RememberFirstLayer() const { return m_rememberFirstLayer; }
  QButtonGroup *UnitWeightChoice() const { return m_unitWeight; }
  QCheckBox *RememberUnitWeight() const { return m_rememberUnitWeight; }
  QCheckBox *SetZeroQc() const { return m_zeroQc; }
  QCheckBox *SetZeroFs() const { return m_zeroFs; }
  QCheckBox *RememberSetZero() const { return m_rememberZero; }
  QPushButton *OkButton() const { return m_ok; }

  // Stores the choices in the test (and the remembered ones in the import options) and closes.
  void Confirm();
  // Enables OK when every shown panel passes, turning the failing captions red.
  void Validate();

private:
  void loadOffshoreControls();
  void addU2Changed();
  void unitWeightChanged();
  void locationChanged();
  void boreholeChanged();

  TDaneSondowania *m_test = nullptr;
  QGroupBox *m_pOffshore = nullptr;
  QGroupBox *m_pU2 = nullptr;
  QGroupBox *m_pFirstLayer = nullptr;
  QGroupBox *m_pUnitWeight = nullptr;
  QGroupBox *m_pMisc = nullptr;
  QButtonGroup *m_location = nullptr;
  QLabel *m_waterDepthLabel = nullptr;
  QLineEdit *m_waterDepth = nullptr;
  QButtonGroup *m_unknownFiles = nullptr;
  QAbstractButton *m_seabed = nullptr;
  QAbstractButton *m_borehole = nullptr;
  QButtonGroup *m_seabedZero = nullptr;
  QButtonGroup *m_boreholeZero = nullptr;
  QCheckBox *m_addU2 = nullptr;
  QButtonGroup *m_u2Mode = nullptr;
  QCheckBox *m_rememberU2 = nullptr;
  QLineEdit *m_firstLayer = nullptr;
  QLabel *m_firstLayerUnit = nullptr;
  QCheckBox *m_rememberFirstLayer = nullptr;
  QButtonGroup *m_unitWeight = nullptr;
  QCheckBox *m_rememberUnitWeight = nullptr;
  QCheckBox *m_zeroQc = nullptr;
  QCheckBox *m_zeroFs = nullptr;
  QCheckBox *m_rememberZero = nullptr;
  QPushButton *m_ok = nullptr;
};

// "File import settings" for a freshly read test; true on OK.
bool ShowImportFileForm(TDaneSondowania &test, QWidget *parent = nullptr);

class TfrmChannelConverter : public QDialog
{
public:
  explicit TfrmChannelConverter(TImportedChannelList &channels, QWidget *parent = nullptr);

  QTableWidget *Grid() const { return m_grid; }
  // Rows are the imported channels without a destination, in list order.
  int RowCount() const;
  // Chooses a destination by channel number (-1: "Don't import").
  void ChooseDestination(int row, int channelNumber);
  bool Overwrite(int row) const;
  void SetOverwrite(int row, bool overwrite);
  // Writes the choices into the list and closes with OK.
  void Confirm();

private:
  void destinationChanged(int row);

  TImportedChannelList &m_channels;
  QTableWidget *m_grid = nullptr;
};

// "Convert channels"; true on OK, with the list's entries updated.
bool ShowChannelConverterForm(TImportedChannelList &channels, QWidget *parent = nullptr);
