#pragma once
// A chart of y over x on screen: one TChart with a title, a legend of check boxes that switch the
// series on and off, colour bands along the bottom axis whose edges can be dragged, a vertical
// line at a value of the bottom axis that can be dragged and carries a caption, and zooming by a
// rectangle dragged with the left button (towards the top left it undoes the zoom). Axes that
// are automatic follow the active series after every change of data.
#include "Charts.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

class TXYChartView : public QWidget
{
public:
  explicit TXYChartView(QWidget *parent = nullptr);
  ~TXYChartView() override;

  TChart &Chart() { return m_chart; }
  const TChart &Chart() const { return m_chart; }

  // Series ----------------------------------------------------------------------------------------
  // A series on the bottom axis and the left (or right) axis, listed in the legend under its title.
  TChartSeries *AddSeries(const QString &title, const QColor &color, bool rightAxis = false);
  void RemoveSeries(int index);
  // Every series at once (removing one rebuilds the rest).
  void ClearAllSeries();
  int SeriesCount() const { return m_chart.SeriesCount(); }
  TChartSeries *Series(int index) const { return m_chart.Series(index); }
  int IndexOf(const TChartSeries *series) const;
  QString SeriesTitle(int index) const { return m_entries.at(std::size_t(index)).title; }
  void SetSeriesTitle(int index, const QString &title);
  // An inactive series is neither drawn nor counted by the automatic axes.
  bool SeriesActive(int index) const { return m_entries.at(std::size_t(index)).active; }
  void SetSeriesActive(int index, bool active);
  bool SeriesInLegend(int index) const { return m_entries.at(std::size_t(index)).inLegend; }
  void SetSeriesInLegend(int index, bool inLegend);
  // The user ticked or unticked a series in the legend.
  std::function<void(int series)> OnLegendClick;

  // Axes ------------------------------------------------------------------------------------------
  // An automatic axis spans the active series' values on it; setting a range by hand or by a zoom
  // ends that until it is switched on again.
  bool AxisAutomatic(TChartAxisSide side) const;
  void SetAxisAutomatic(TChartAxisSide side, bool automatic);
  void SetAxisRange(TChartAxisSide side, double minimum, double maximum);
  // After the series' data changed: the automatic axes take their new extent.
  void Refresh();

  // Zoom ------------------------------------------------------------------------------------------
  bool ZoomEnabled = true;
  // Off: a zoom changes the bottom axis only.
  bool Zoom2D = true;
  // The ranges before each zoom, so the undo steps back one zoom at a time.
  void ZoomTo(const QRectF &values);
  bool CanUndoZoom() const { return !m_zoomStack.empty(); }
  void UndoZoom();
  std::function<void()> OnZoom;
  std::function<void()> OnUndoZoom;
  // Set: a drag back towards the top left calls it instead of undoing a zoom.
  std::function<void()> OnZoomBack;

  // Bands -----------------------------------------------------------------------------------------
  // A band from start to end of the bottom axis, across the plot's height.
  int AddBand(double start, double end, const QColor &color);
  void RemoveBand(int index);
  void ClearBands() { m_bands.clear(), update(); }
  int BandCount() const { return int(m_bands.size()); }
  double BandStart(int index) const { return m_bands.at(std::size_t(index)).start; }
  double BandEnd(int index) const { return m_bands.at(std::size_t(index)).end; }
  void SetBand(int index, double start, double end);
  bool BandVisible(int index) const { return m_bands.at(std::size_t(index)).visible; }
  void SetBandVisible(int index, bool visible);
  std::function<void(int band)> OnBandClick;
  // An edge was grabbed (startEdge: the band's start) and let go at a value.
  std::function<void(int band, bool startEdge)> OnBandDragStart;
  std::function<void(int band, bool startEdge, double value)> OnBandDragEnd;

  // Time line -------------------------------------------------------------------------------------
  bool TimeLineActive() const { return m_lineActive; }
  void SetTimeLineActive(bool active);
  double TimeLine() const { return m_lineValue; }
  void SetTimeLine(double value);
  QString TimeLineCaption;
  QPen TimeLinePen{QColor(0, 0, 128), 1};
  enum TDragStage { DragBegin, Dragging, DragEnd };
  std::function<void(TDragStage stage, double value)> OnTimeLineDrag;

  // A right click outside the plot (the chart's own popup), at a global position.
  std::function<void(QPoint globalPos)> OnContextOutsidePlot;
  // Drawn after the grid and before the series, in widget pixels.
  std::function<void(QPainter &painter)> OnBeforeDrawSeries;

  QRect PlotRect() const;
  QRect LegendRect() const;
  // The legend row of a series, empty when it is not listed.
  QRect LegendItemRect(int index) const;
  double ValueAtX(int x) const;
  int PixelOfX(double value) const;
  double ValueAtY(int y, bool rightAxis = false) const;
  int PixelOfY(double value, bool rightAxis = false) const;

  // Draws the chart as on screen onto any painter of the widget's size.
  void Render(QPainter &painter);

  // Further axes and tools ------------------------------------------------------------------------
  // A series on any pair of axes: the top axis shows once a series uses it.
  TChartSeries *AddSeries(const QString &title, const QColor &color, TChartAxisSide horizontal,
                          TChartAxisSide vertical);
  // The axis dragged by its labels moves its range with the mouse; a click on the arrow at either
  // end of it moves the range by a tenth towards that end.
  void SetAxisScroll(TChartAxisSide side, bool enabled) { m_scroll[int(side)] = enabled; }
  bool AxisScroll(TChartAxisSide side) const { return m_scroll[int(side)]; }
  // The strip beside the plot where the axis' labels stand: where its drag and arrows are taken.
  QRect AxisRect(TChartAxisSide side) const;
  // After the range moved by a drag or an arrow.
  std::function<void(TChartAxisSide side)> OnAxisScroll;
  // The half range of the axis multiplied by factor around its centre.
  void ZoomAxis(TChartAxisSide side, double factor);
  // A wheel turn over the chart, at a widget position; the view itself does nothing with it.
  std::function<void(QPoint pos, int delta)> OnWheel;

  // Lines at a value of the top or bottom axis, dragged with the mouse (also beyond the axis' range)
  // and labelled with their value in a small box.
  int AddAxisLine(TChartAxisSide side, const QPen &pen);
  int AxisLineCount() const { return int(m_axisLines.size()); }
  bool AxisLineActive(int index) const { return m_axisLines.at(std::size_t(index)).active; }
  void SetAxisLineActive(int index, bool active);
  double AxisLineValue(int index) const { return m_axisLines.at(std::size_t(index)).value; }
  void SetAxisLineValue(int index, double value);
  // The annotation's text for a value; the axis' label text when unset.
  std::function<QString(int line, double value)> AxisLineText;
  std::function<void(int line, TDragStage stage, double value)> OnAxisLineDrag;

  // Drawn after the series, clipped to nothing: axes of one's own, say.
  std::function<void(QPainter &painter)> OnAfterDraw;
  // A line of ticks and labels from start to end (pixels) for the values minimum to maximum; labels
  // stand labelOffset pixels below a horizontal line or left of a vertical one. increment 0 picks
  // one from the length. With a labelRoom the labels stand in it instead, so that they keep off what
  // the line runs over: labelOffset pixels below its top (horizontal) or right of its left side
  // (vertical), each at its tick; a label that does not fit in it whole is left out. Gives the
  // boxes of the labels drawn.
  QList<QRectF> DrawValueAxis(QPainter &painter, QPointF start, QPointF end, double minimum, double maximum,
                              double increment, int labelOffset, const QRectF &labelRoom = QRectF());
  // The widest label DrawValueAxis would write along a line of lengthPx pixels.
  int ValueAxisLabelWidth(double minimum, double maximum, double increment, double lengthPx) const;
  // Room kept right of the plot, before the legend, for labels of one's own axes.
  int ValueLabelMargin() const { return m_valueLabelMargin; }
  void SetValueLabelMargin(int pixels);

  // A legend longer than the plot shows a scroll bar of this width; the wheel over the legend and
  // clicks on the bar move it by a row or a page.
  int LegendScrollWidth = 16;
  int LegendFirstRow() const { return m_legendFirst; }
  void SetLegendFirstRow(int row);
  QRect LegendScrollRect() const;

  // Off: the legend lists the series without their check boxes (a copy for a page, say).
  bool LegendCheckBoxes = true;
  // The other view's title, axes and active series with their data; inactive series are left out.
  void CopyFrom(const TXYChartView &other);

  // Drawn with at most one point per pixel column: long records on a narrow chart.
  void SetSeriesThinned(int index, bool thinned) { m_entries.at(std::size_t(index)).thinned = thinned; }
  bool SeriesThinned(int index) const { return m_entries.at(std::size_t(index)).thinned; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void changeEvent(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  struct Entry {
    QString title;
    bool active = true;
    bool inLegend = true;
    bool thinned = false;
  };
  struct AxisLine {
    TChartAxisSide side;
    QPen pen;
    bool active = false;
    double value = 0.0;
  };
  struct Band {
    double start, end;
    QColor color;
    bool visible = true;
  };
  struct Ranges {
    double bottomMin, bottomMax, leftMin, leftMax, rightMin, rightMax, topMin, topMax;
  };
  void applyWindowFont();
  void placeAxes() const;
  void drawLegend(QPainter &painter);
  void drawBands(QPainter &painter);
  void drawTimeLine(QPainter &painter);
  Ranges ranges() const;
  void setRanges(const Ranges &r);
  int legendWidth() const;
  int legendRowCount() const;
  int legendVisibleRows() const;
  void drawAxisLines(QPainter &painter);
  void drawAxisArrows(QPainter &painter);
  void scrollAxisBy(TChartAxisSide side, int pixels);
  TChartAxis &axisOf(TChartAxisSide side) const;

  mutable TChart m_chart;
  std::vector<Entry> m_entries;
  std::vector<Band> m_bands;
  bool m_auto[4] = {true, true, true, true};
  std::vector<Ranges> m_zoomStack;
  bool m_lineActive = false;
  double m_lineValue = 0.0;

  bool m_scroll[4] = {false, false, false, false};
  std::vector<AxisLine> m_axisLines;
  int m_legendFirst = 0;
  int m_valueLabelMargin = 0;
  mutable int m_legendTextWidth = -1; // the widest legend title, -1 until measured
  TChartAxisSide m_dragSide = TChartAxisSide::Bottom;
  int m_dragLine = -1;

  enum class Drag { None, Zoom, Line, BandStart, BandEnd, AxisScroll, AxisLine };
  Drag m_drag = Drag::None;
  int m_dragBand = -1;
  QPoint m_pressAt, m_dragAt;
};
