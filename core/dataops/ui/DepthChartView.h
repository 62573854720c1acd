#pragma once
// A chart of values over depth (downwards) drawn with the platform's chart layer on a white widget.
#include <QWidget>

#include <memory>

class TChart;

class TDepthChartView : public QWidget
{
public:
  // margins: of the plot inside the widget (left, top, right, bottom).
  TDepthChartView(const QString &name, QMargins margins, QWidget *parent = nullptr);
  ~TDepthChartView() override;
  TChart &Chart() { return *m_chart; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void SetMargins(QMargins margins) { m_margins = margins; }
  std::unique_ptr<TChart> m_chart;

private:
  QMargins m_margins;
};
