#pragma once
// "AGS import/export settings": the AGS 3.1 column name and export flag of every channel, and the
// GEOL and LEG codes of each classification's soils. The dialog edits copies; OK checks both and
// only then replaces the program's tables, so Cancel leaves them as they were.
#include "ImportMappingLists.h"

#include <QDialog>

class QComboBox;
class QTableWidget;
class TClassification;

class TfrmAGSSettings : public QDialog
{
public:
  explicit TfrmAGSSettings(QWidget *parent = nullptr);

  void FillSettings();
  void cbClassificationChange(int index);
  bool SaveClassificationSettings();
  void btnOKClick();

private:
  QString channelName(int channel) const;

  TAGSConversionTable m_columns;
  std::vector<TAGSSoilCodes> m_codes;
  std::vector<TClassification *> m_classifications;
  TClassification *ASelectedClass = nullptr;
  int m_shownIndex = -1;
  QTableWidget *grChannels = nullptr, *grSoils = nullptr;
  QComboBox *cbClassification = nullptr;
};

// True when the dialog was left with OK.
bool ShowAGSSettings(QWidget *parent = nullptr);
