#pragma once
// The two dialogs that edit a channel definition: "Channel properties" for a channel of the
// program's table, and the "Define new parameter" wizard that picks a free user channel (201 to
// 500) of a channel list and fills its definition.
#include <QDialog>
#include <QWizard>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCPTChannelList;
class TCPTChannelSettings;
class TLineSettings;

// The fields both dialogs share: names, unit, ranges and the two line styles.
class TChannelFields : public QWidget
{
public:
  explicit TChannelFields(QWidget *parent);

  // From a definition; values in its display unit, an empty field for NaN unless keepEmptyStep.
  void Fill(const TCPTChannelSettings &channel, int unitGroup, bool clearNaN);
  void UpdateRangeCaption();
  void ReadLines(TLineSettings &line, TLineSettings &altLine) const;
  // The display unit's conversion of the chosen group.
  double ToBase(double displayValue) const;

  QLineEdit *edChannelName, *edShortcut, *edVariable;
  QComboBox *cbUnitGroup, *cbDisplayUnit;
  QGroupBox *gRanges;
  QLineEdit *edMin, *edMax, *edGridStep;
  struct LineFields {
    QPushButton *color;
    QComboBox *style;
    QDoubleSpinBox *width;
  } base, alternative;

private:
  void FillDisplayUnits();
};

// Reads a number field with "." as decimal separator; false for an empty or unreadable text.
bool ReadNumberField(const QLineEdit *field, double &value);

class TfrmChannelProperties : public QDialog
{
public:
  TfrmChannelProperties(QWidget *parent, int channelNr);
  void GetFromCurrentConfig();
  bool SetSelectedSettigs();
  void accept() override;

  int ChannelNr;
  TChannelFields *Fields;
  QPushButton *btnLoadCurrent;
};

// Edits a channel of the program's table; true when OK applied the fields.
bool EditChannelProperties(int channelNr);

class TfrmDefineParameter : public QWizard
{
public:
  explicit TfrmDefineParameter(QWidget *parent);
  void SetParameterList(TCPTChannelList *list);

  bool validateCurrentPage() override;
  void initializePage(int id) override;

  TCPTChannelList *FParameterList = nullptr;
  TCPTChannelSettings *FNewParameter = nullptr;
  int FDefaultUnitGroup = 0;
  QRadioButton *rbFirstAvailable, *rbSelectNumber;
  QComboBox *cbChannels;
  TChannelFields *Fields;

private:
  bool CheckFinish();
  void Store();
};

// A free user channel of the list filled by the user; null when cancelled. The caller marks it
// defined.
TCPTChannelSettings *DefineNewParameter(TCPTChannelList *list, int defaultUnitGroup);
