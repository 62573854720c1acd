#pragma once
// "Elimination of thin layers": the minimum layer thickness, twice the reading interval or the
// user's own in the shown depth unit, stored as the program's setting and applied to the test.
#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class TDaneSondowania;

class TMacro3Dlg : public QDialog
{
public:
  explicit TMacro3Dlg(TDaneSondowania &test, QWidget *parent = nullptr);
  QRadioButton *DoubleDistance() const { return m_double; }
  QRadioButton *UserDefined() const { return m_user; }
  QDoubleSpinBox *LayerEdit() const { return m_layer; }
  QLabel *UnitText() const { return m_unit; }
  void btnOkClick();

private:
  void rbnMinLayerClick();

  TDaneSondowania &m_test;
  int m_depthUnit = 0;
  QRadioButton *m_double = nullptr;
  QRadioButton *m_user = nullptr;
  QDoubleSpinBox *m_layer = nullptr;
  QLabel *m_unit = nullptr;
};

// Shows the dialog for the test; true when it ended with OK (the soil column then changed).
bool ShowThinLayerElimination(TDaneSondowania &test, QWidget *parent = nullptr);
