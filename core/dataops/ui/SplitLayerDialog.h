#pragma once
// "Divide layer": one layer split in two at a depth dragged on a chart of its readings, with a
// soil for each part.
#include "DepthChartView.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class TChart;
class TClassification;
class TClassificationLayer;
class TDaneSondowania;
class TFloatEdit;

// The readings of the layer in one band per channel, depth downwards, with the split line that
// the mouse drags.
class TSplitChart : public TDepthChartView
{
public:
  explicit TSplitChart(QWidget *parent = nullptr);
  // Channels in bands over the readings first..last (inclusive).
  void SetData(const TDaneSondowania *test, const std::vector<int> &channels, int first, int last, double top,
               double bottom);
  void SetLine(double depth);
  double Line() const { return m_line; }
  // The depth at a widget row, by the last drawing.
  double DepthAt(int y) const;
  // The line was let go at that depth.
  std::function<void(double depth)> Dropped;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  // One value axis per band: its range and its title, written under the band.
  struct TBandAxis {
    double minimum, maximum;
    QString title;
  };
  std::vector<TBandAxis> m_axes;
  int m_bands = 0;
  double m_line = 0;
  bool m_dragging = false;
};

class TfrmSplitLayer : public QDialog
{
public:
  TfrmSplitLayer(TDaneSondowania &test, TClassificationLayer &layer, QWidget *parent = nullptr);
  // False when the layer cannot be split (too thin, no classification): nothing is shown then.
  bool Ready() const { return m_ready; }

  TFloatEdit *UpperTop() const { return m_upperTop; }
  TFloatEdit *UpperBottom() const { return m_upperBottom; }
  TFloatEdit *UpperThickness() const { return m_upperThickness; }
  TFloatEdit *LowerTop() const { return m_lowerTop; }
  TFloatEdit *LowerBottom() const { return m_lowerBottom; }
  TFloatEdit *LowerThickness() const { return m_lowerThickness; }
  QComboBox *UpperSoil() const { return m_cbUpperSoilType; }
  QComboBox *LowerSoil() const { return m_cbLowerSoilType; }
  QListWidget *Channels() const { return m_lbChannels; }
  TSplitChart *SplitChart() const { return m_chart; }
  // The reading at the split line, -1 outside the test.
  int MeasurementNumber() const { return m_measurementNumber; }
  bool HasPicture() const { return !m_picture.isNull(); }

  // The line let go at that depth (as the chart's drag does).
  void DropLine(double depth);
  void btnOKClick();

private:
  void rebuildChart();
  void upperChanged(bool fromThickness);
  void lowerChanged(bool fromThickness);
  void updatePicture();

  TDaneSondowania &m_test;
  TClassificationLayer &m_layer;
  const TClassification *m_class = nullptr;
  bool m_ready = false;
  double m_interval = 0;
  int m_first = 0;
  int m_last = -1;
  int m_measurementNumber = -1;
  QImage m_picture;
  TFloatEdit *m_upperTop = nullptr;
  TFloatEdit *m_upperBottom = nullptr;
  TFloatEdit *m_upperThickness = nullptr;
  TFloatEdit *m_lowerTop = nullptr;
  TFloatEdit *m_lowerBottom = nullptr;
  TFloatEdit *m_lowerThickness = nullptr;
  QComboBox *m_cbUpperSoilType = nullptr;
  QComboBox *m_cbLowerSoilType = nullptr;
  QListWidget *m_lbChannels = nullptr;
  TSplitChart *m_chart = nullptr;
  QLabel *m_pictureBox = nullptr;
};

// True when the layer was split (the new lower layer follows it in the column, channel 30 refilled).
bool SplitLayer(TClassificationLayer *layer, TDaneSondowania *test, QWidget *parent = nullptr);
