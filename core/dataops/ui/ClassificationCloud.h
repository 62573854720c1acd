#pragma once
// "Classification cloud": every reading of the current test as a point on a classification chart,
// over the chart's picture, coloured by depth, beside a depth column of the same colours; the depth
// cursor and the chart's cross-hair follow each other. "Define band" edits one depth band.
// The window asks for the current test each time it plots and keeps no pointer into it.
#include "ClassificationCloudData.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TClassification;
class TDaneSondowania;
class TCloudDepthChart;
class TCloudClassChart;

class TfrmClassCloud : public QDialog
{
public:
  // currentTest: the test shown now (null: none).
  TfrmClassCloud(std::function<TDaneSondowania *()> currentTest, QWidget *parent = nullptr);
  ~TfrmClassCloud() override;

  // Lists the classifications whose chart channels the test has, keeping the one shown when it is
  // still listed, and plots again (a test was opened, closed or replaced).
  void Replot();
  // The main form's click on a chart page: the depth cursor goes there (display unit).
  void SetCursorDepth(double depth);

  const TClassification *Classification() const { return m_method; }
  const std::vector<TCloudPoint> &Points() const { return m_points; }
  const std::vector<TCloudBar> &Bars() const { return m_bars; }
  std::vector<TColorBand> &Bands() { return m_bands; }
  int CursorPoint() const { return m_cursorPoint; }
  // The gradient's colours, as "Start color:" and "End color:" set them; plots again.
  void SetColors(const QColor &start, const QColor &end);
  // Appends a band, as "Set bands" does after OK, and plots again.
  void AddBand(const TColorBand &band);
  // The picture "Copy to clipboard" puts on the clipboard.
  QImage CopyImage() const;
  TCloudWindowSettings Settings() const;

  // Ctrl+click on a band of the depth column: the band dialog for that band.
  void EditBand(int index);
  // A band was dragged or resized on the depth column: plot again.
  void BandsChanged();

protected:
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void setClass();
  void updateLabels();
  void selectPoint(int index);
  void fillGroups();
  void groupChosen();
  void addToGroup();
  void chooseColor(bool start);

  std::function<TDaneSondowania *()> m_currentTest;
  const TClassification *m_method = nullptr;
  std::vector<TCloudPoint> m_points;
  std::vector<TCloudBar> m_bars;
  std::vector<TColorBand> m_bands;
  int m_cursorPoint = -1;
  std::optional<double> m_cursorDepth;
  QColor m_start, m_end;

  QComboBox *m_cbClassification = nullptr;
  QPushButton *m_btnStartColor = nullptr;
  QPushButton *m_btnEndColor = nullptr;
  QSpinBox *m_edPointSize = nullptr;
  QCheckBox *m_cbShowBorder = nullptr;
  QCheckBox *m_cbColorBands = nullptr;
  QLabel *m_lbDepth = nullptr;
  QLabel *m_lbXValue = nullptr;
  QLabel *m_lbYValue = nullptr;
  QListWidget *m_lbSoilList = nullptr;
  QPushButton *m_btnAddToGroup = nullptr;
  QComboBox *m_cbCloudGroups = nullptr;
  TCloudDepthChart *m_chDepth = nullptr;
  TCloudClassChart *m_chClass = nullptr;
};

// Opens the window over the current test (modeless, always on top, freed on closing).
TfrmClassCloud *ShowClassificationCloud(std::function<TDaneSondowania *()> currentTest,
                                        QWidget *parent = nullptr);
// "Define band": true on OK, the band then holding the depths and the colour.
bool ShowColorBand(const TDaneSondowania *test, TColorBand &band, QWidget *parent = nullptr);
// The picture of a classification chart ("METODA" + method number); null when there is none.
QImage ClassificationChartPicture(int methodNumber);
