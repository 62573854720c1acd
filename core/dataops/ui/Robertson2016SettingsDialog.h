#pragma once
// "Soil behaviour type by Robertson 2016 settings": how the 2016 zone is written and whether the
// refinement runs on every classification.
#include <QDialog>

class QCheckBox;
class QRadioButton;
class QTableWidget;
class TDaneSondowania;

class TfrmLevel2Class_Rob2016 : public QDialog
{
public:
  explicit TfrmLevel2Class_Rob2016(QWidget *parent = nullptr);
  QRadioButton *UseNames() const { return m_names; }
  QRadioButton *UseShortcuts() const { return m_shortcuts; }
  QCheckBox *Usage() const { return m_cbUsage; }
  QTableWidget *SoilNames() const { return m_grSoilNames; }
  void btnOKClick();

private:
  QRadioButton *m_names = nullptr;
  QRadioButton *m_shortcuts = nullptr;
  QCheckBox *m_cbUsage = nullptr;
  QTableWidget *m_grSoilNames = nullptr;
};

// True on OK, which stores both settings.
bool ShowRobertson2016Level2Settings(TDaneSondowania *test, QWidget *parent = nullptr);
