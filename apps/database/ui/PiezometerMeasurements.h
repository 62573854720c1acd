#pragma once
// "Piezometer measurements": the dated water-level readings of one piezometer, edited on a work
// copy that reaches the piezometer only on OK. With a sensor depth each reading is also shown, and
// can be typed, as the water pressure at the sensor.
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TframeGridControler;
class TPiezometer;

// The hydrostatic relation between the water above the sensor and the pressure it reads.
double PiezometerPressure(double aSensorDepth, double aWaterLevel); // kPa
double PiezometerWaterLevel(double aSensorDepth, double aPressure); // m

class TfrmPiezometerMeasurements : public QDialog
{
public:
  explicit TfrmPiezometerMeasurements(QWidget *parent = nullptr);
  ~TfrmPiezometerMeasurements() override;

  TPiezometer *Piezometer() const { return FPiezometer.get(); }
  // Copies the piezometer into the work copy and shows it; nullptr does nothing.
  void SetPiezometer(const TPiezometer *aPiezometer);

  // Grid columns; the pressure column exists only with a sensor depth.
  int DateColumn() const { return 0; }
  int PressureColumn() const { return m_withSensor ? 1 : -1; }
  int WaterLevelColumn() const { return m_withSensor ? 2 : 1; }
  int CommentColumn() const { return m_withSensor ? 3 : 2; }

  QLabel *InfoPanel() const { return pPiezoInfo; }
  QTableWidget *Grid() const { return grMeasurements; }
  TframeGridControler *GridControler() const { return frameGridControler1; }
  QPushButton *OkButton() const { return btnOK; }

  // Checks every row and, when all pass, takes them as the readings and closes with OK.
  void btnOKClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void layoutColumns();
  void fillGrid();
  void grMeasurementsSetEditText(int row, int column);
  void focusCell(int row, int column);

  std::unique_ptr<TPiezometer> FPiezometer;
  bool m_withSensor = false;
  bool m_filling = false;
  int m_baseWidth = 0;
  QLabel *pPiezoInfo = nullptr;
  TframeGridControler *frameGridControler1 = nullptr;
  QTableWidget *grMeasurements = nullptr;
  QPushButton *btnOK = nullptr;
};

// True on OK, when the piezometer took the dialog's readings.
bool ShowPiezometerMeasurements(TPiezometer *aPiezometer, QWidget *parent = nullptr);
