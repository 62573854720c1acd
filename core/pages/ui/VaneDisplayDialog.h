#pragma once
// "Vane test settings": the line, description font, information and shear strength unit of the
// vane tests drawn on the pages.
#include "SoilLegend.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class TCPT_CFG;

class TfrmVaneDisplaySettings : public QDialog
{
public:
  explicit TfrmVaneDisplaySettings(TCPT_CFG &cfg, QWidget *parent = nullptr);

  QPushButton *FontButton() const { return m_fontButton; }
  QPushButton *ColorButton() const { return m_colorButton; }
  QDoubleSpinBox *Width() const { return m_width; }
  QComboBox *Style() const { return m_style; }
  // "Depth" and "Shear strength".
  QListWidget *Information() const { return m_information; }
  QCheckBox *UnitInformation() const { return m_unitInfo; }
  QComboBox *Unit() const { return m_unit; }
  QPushButton *OkButton() const { return m_ok; }
  const TVaneDisplaySettings &Settings() const { return m_settings; }
  void SetLineColor(const QColor &color);
  void btnOKClick();

private:
  TCPT_CFG &m_cfg;
  TVaneDisplaySettings m_settings;
  QPushButton *m_fontButton = nullptr;
  QPushButton *m_colorButton = nullptr;
  QDoubleSpinBox *m_width = nullptr;
  QComboBox *m_style = nullptr;
  QListWidget *m_information = nullptr;
  QCheckBox *m_unitInfo = nullptr;
  QComboBox *m_unit = nullptr;
  QPushButton *m_ok = nullptr;
};

// Over the global settings; true on OK.
bool ShowVaneDisplaySettings(QWidget *parent = nullptr);
