#pragma once
// The dialog "Export settings": the soil standard in which a hole file gives each layer's soil, and
// whether an unknown soil may come from another standard of the hole.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class THole;
class THoleExportSettings;
class TSoilStandards;

class TfrmHoleExportSettings : public QDialog
{
public:
  TfrmHoleExportSettings(const THole &aHole, const TSoilStandards &aStandards, THoleExportSettings &aSettings,
                         QWidget *parent = nullptr);
  // The ID of the chosen standard, -1 for none.
  int SelectedStandardID() const;

  QGroupBox *rgDefaultSoilStandard;
  QButtonGroup *rgButtons;
  QCheckBox *cbTryToFindValidSoilStandard;
  QPushButton *btnOK, *btnCancel;

private:
  void accept() override;
  THoleExportSettings &m_settings;
};

// True when confirmed; the settings then hold the choice. No hole: false at once.
bool ShowHoleExportSettings(const THole *aHole, const TSoilStandards &aStandards,
                            THoleExportSettings &aSettings, QWidget *parent = nullptr);
