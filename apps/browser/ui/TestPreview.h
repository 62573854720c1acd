#pragma once
// A test drawn larger than its thumbnail: a window of closable tabs, one per previewed test, each
// with the channels the user ticks drawn side by side over depth or over the reference level, a
// depth axis that zooms by dragging and pans with the wheel, and a cursor that reads the values.
#include <QDialog>
#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TCPTChannelSettings;
class TChartAxis;
class TChartSeries;
class TChartView;
class TDaneSondowania;

class TframePreview : public QWidget
{
public:
  explicit TframePreview(QWidget *parent = nullptr);

  // The "Depth" row of the values.
  void Initialize();
  // The test shown; the frame shares it, so a rescan that frees the browser's list leaves it whole.
  void SetDane(std::shared_ptr<TDaneSondowania> test);
  const std::shared_ptr<TDaneSondowania> &Dane() const { return FDane; }

  void CreateSeries(int channel);
  void RemoveSeries(int channel);
  // mode 0 over depth, 1 over the reference level.
  void FillSeries(TChartSeries &series, int channel, int mode);
  void UpdateAxesPositions();
  // The cursor at a height of the vertical axis: each channel's value there.
  void CursorMoved(double y);
  // Shows point markers when 2 m or less of depth are shown.
  void ZoomChanged();

  TChartView *zoomch = nullptr;
  QToolButton *CursE = nullptr;
  QTreeWidget *lValues = nullptr;
  QButtonGroup *rgDepthAxis = nullptr;
  QRadioButton *rbDepth = nullptr, *rbReference = nullptr;
  QListWidget *lbChannelsList = nullptr;

  // The channels drawn, in drawing order, with their axes and series.
  struct TShown {
    int Channel;
    TCPTChannelSettings *Settings;
    TChartAxis *Axis;
    TChartSeries *Series;
  };
  const std::vector<TShown> &Shown() const { return m_shown; }
  int AxisMode() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void depthAxisChosen();
  void setVerticalRange();
  void drawAfter(QPainter &painter);
  // Series and axes again for the shown channels (the chart removes axes only all at once).
  void rebuild();
  double feet() const;

  std::shared_ptr<TDaneSondowania> FDane;
  std::vector<int> m_channels;
  std::vector<TShown> m_shown;
  int m_cursor = -1;
  bool m_filling = false;
};

class TfrmPreview : public QDialog
{
public:
  explicit TfrmPreview(QWidget *parent = nullptr);
  // The tab of that test, made when it has none, made the current one.
  TframePreview *CreatePreview(const std::shared_ptr<TDaneSondowania> &test);
  QTabWidget *pgTests = nullptr;
};

// The preview window of the run (made on first use, kept), showing the test's tab.
TfrmPreview *ShowPreview(const std::shared_ptr<TDaneSondowania> &test, QWidget *mainWindow);
TfrmPreview *PreviewWindow();
