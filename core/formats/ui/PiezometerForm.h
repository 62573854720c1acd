#pragma once
// "Piezometers:": the three piezometers of a test and the colours piezometers are drawn with. The
// numbers are shown as levels below the test's Z when the test shows its depth as level and Z is
// known, else as depths; the same choice converts them back on OK, so opening and confirming
// without edits changes nothing.
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDaneSondowania;
struct TPiezometerDisplay;

class TPiezoFrm : public QDialog
{
public:
  TPiezoFrm(TDaneSondowania &test, TPiezometerDisplay &display, QWidget *parent = nullptr);

  struct TPiezoControls {
    QCheckBox *Visible = nullptr;
    QLineEdit *OuterPipe = nullptr;
    QLineEdit *InnerPipe = nullptr;
    QLineEdit *WaterLevel = nullptr;
    QLineEdit *FilterTop = nullptr;
    QLineEdit *FilterBottom = nullptr;
    QLineEdit *Code = nullptr;
  };
  const TPiezoControls &Piezometer(int index) const { return m_piezo[size_t(index)]; }
  QLabel *DepthInfo() const { return m_depthInfo; }
  QPushButton *Ok() const { return m_ok; }
  // The reference the numbers are shown against: Z in levels, 0 in depths.
  bool InLevels() const { return m_levels; }

  // Every enabled number checked, then the piezometers and colours stored; stays open on bad input.
  void Confirm();

private:
  void applyVisibility(int index);
  QWidget *colourGroup();

  TDaneSondowania &m_test;
  TPiezometerDisplay &m_display;
  bool m_levels = false;
  double m_reference = 0;
  std::array<TPiezoControls, 3> m_piezo;
  QLabel *m_depthInfo = nullptr;
  QPushButton *m_ok = nullptr;
  QPushButton *m_fill = nullptr;
  QPushButton *m_up = nullptr;
  QPushButton *m_down = nullptr;
  QPushButton *m_filterColour = nullptr;
  QComboBox *m_waterPattern = nullptr;
  QComboBox *m_filterPattern = nullptr;
};

// The dialog over the program's current test and settings; true on OK.
bool ShowPiezometersDialog(QWidget *parent = nullptr);
bool ShowPiezometersDialog(TDaneSondowania &test, TPiezometerDisplay &display, QWidget *parent = nullptr);
