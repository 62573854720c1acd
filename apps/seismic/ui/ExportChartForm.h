#pragma once
// The "Graph" window: a copy of any chart of the program, without the controls that stand on the
// original, to copy, save as PNG, SVG or PDF, edit and print. The copy is one recorded page, so
// every route out draws the same picture.
#include <QDialog>

#include <functional>

class QLabel;
class QStatusBar;
class QToolBar;
class TChartSeries;
class TPagePreview;
class TXYChartView;

class TfrmExportChart : public QDialog
{
public:
  explicit TfrmExportChart(const TXYChartView &source, QWidget *parent = nullptr);

  // By the name's extension: .png, .svg or .pdf (others are PNG); false with the reason.
  bool SaveTo(const QString &fileName, QString *error = nullptr);
  // The save dialog (or the test's answer), then the file; a failure shows its reason once.
  void Save();
  bool CopyToClipboard();
  void PrintPreview();
  // "Graph settings": titles, axis ranges and series.
  void EditSettings();
  // The copy recorded as one page of the chart's size.
  TPagePreview *Page();

  std::function<QString()> ChooseSaveFile;

  // A line without marks whose X values never fall: drawn with one point per pixel column.
  static bool IsFastLine(const TChartSeries &series);

  QToolBar *TeeCommander1;
  TXYChartView *chExport;
  QStatusBar *StatusBar1;
  QLabel *lblSize;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void applyDefaults();
  TPagePreview *m_page;
};

// Shows the copy of the chart modally and frees it.
void ShowExportChart(const TXYChartView &chart);
// The popup of a right click beside a chart's plot: "&Copy Graph".
void ShowChartCopyPopup(const TXYChartView &chart, QPoint globalPos);
