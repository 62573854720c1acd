#pragma once
// Charts drawn onto any paint device: four axes (linear or logarithmic, inverted or not), line and
// point series with gaps, and hooks at each drawing stage. The plot area falls exactly on the pixel
// rectangle it is drawn into; axis labels and ticks lie outside it. Fonts are held in points and
// drawn at points x dpi / 72 pixels of the chart's FontDpi, so a page renders the same on an image,
// a PDF page or a recording device.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

// Formats a value by an axis format such as "# ##0.0" or "#,##0.###": a zero after the point is a
// decimal always written, a hash one dropped when it is a trailing zero; thousands are separated by
// a blank, whatever the locale, when the format groups them (by a blank or a comma).
QString FormatAxisValue(const QString &format, double value);

enum class TChartAxisSide { Left, Right, Top, Bottom };

class TChartAxis
{
public:
  explicit TChartAxis(TChartAxisSide side) : Side(side) {}

  TChartAxisSide Side;
  bool Horizontal() const { return Side == TChartAxisSide::Top || Side == TChartAxisSide::Bottom; }

  bool Visible = true;
  bool Inverted = false;
  bool Logarithmic = false;
  double Minimum = 0.0;
  double Maximum = 1.0;
  double Increment = 0.0; // 0: chosen from the range
  int MinorTickCount = 4;
  int TickLength = 4;      // pixels, outwards
  int MinorTickLength = 2; // pixels, outwards
  bool LabelsVisible = true;
  // Off: a label that would run into the one before it is left out (screens); on, every tick is
  // labelled, as pages with a set step want.
  bool LabelsMayOverlap = true;
  bool GridVisible = true;
  QPen AxisPen{Qt::black, 1};
  QPen TickPen{Qt::black, 1};
  QPen MinorTickPen{Qt::black, 1};
  QPen GridPen{QColor(128, 128, 128), 1, Qt::DotLine};
  QString LabelFontName = QStringLiteral("Arial");
  double LabelFontSize = 6.0; // points
  QColor LabelColor = Qt::black;
  QString ValueFormat = QStringLiteral("# ##0.0");
  // The caption of the quantity on the axis; the chart does not draw it, the views around it do.
  QString Title;
  // Where along its edge a horizontal axis runs, in per cent of the plot's width; the four axes of
  // a chart span it whole, an added one may take a part (one column of graphs side by side).
  double StartPosition = 0.0;
  double EndPosition = 100.0;

  void SetMinMax(double minimum, double maximum)
  {
    Minimum = minimum;
    Maximum = maximum;
  }

  // A logarithmic axis cannot reach 0: one whose minimum is 0 or below starts four decades under
  // its maximum instead. Every other axis draws its minimum as it is.
  double DrawnMinimum() const;
  // A label's text by ValueFormat; the decades under 1 of a logarithmic axis get the decimals they
  // need to be told apart.
  QString LabelText(double value) const;

  // Pixel positions of the last drawing: start (left or top end) and end of the axis.
  double StartPx = 0.0;
  double EndPx = 0.0;
  double LengthPx() const { return EndPx - StartPx; }
  // Pixel coordinate of a value along the axis (may lie outside the axis); on a logarithmic axis a
  // value of 0 or below lies at the axis start.
  double CalcPos(double value) const;
  // Value at a pixel coordinate.
  double ValueAt(double px) const;
  bool InRange(double value) const;
  // The major tick values inside the range.
  std::vector<double> TickValues() const;
  double EffectiveIncrement() const;
};

enum class TChartPointStyle {
  None,
  Rectangle,
  Circle,
  Triangle,
  DownTriangle,
  Cross,
  DiagCross,
  Star,
  Diamond
};

// Marks drawn as lines only, which take their colour from the outline pen.
inline bool PointStyleIsLines(TChartPointStyle style)
{
  return style == TChartPointStyle::Cross || style == TChartPointStyle::DiagCross ||
         style == TChartPointStyle::Star;
}

class TChart;

class TChartSeries
{
public:
  TChartSeries(TChartAxis *horizontal, TChartAxis *vertical) : HorizAxis(horizontal), VertAxis(vertical) {}

  void Add(double x, double y) { AddPoint(x, y, false); }
  void AddNull(double x, double y) { AddPoint(x, y, true); }
  void AddPoint(double x, double y, bool isNull);
  void Clear();
  int Count() const { return int(X.size()); }
  // The points [first, last) whose Y lies within lo..hi, found by bisection when the Y values run
  // in order either way with none missing; every point otherwise. A long series is drawn a page at
  // a time, and a page must not cost a walk over all of it.
  std::pair<std::size_t, std::size_t> IndicesWithin(double lo, double hi) const;

  // Filled through AddPoint, which keeps track of the order of Y.
  std::vector<double> X;
  std::vector<double> Y;
  std::vector<char> Null; // null points break the line and are not painted

  TChartAxis *HorizAxis; // not owned
  TChartAxis *VertAxis;  // not owned
  QPen Pen{Qt::black, 1};
  bool LineVisible = true;
  TChartPointStyle PointStyle = TChartPointStyle::None;
  int PointSize = 0; // pixels, half width
  QColor PointColor = Qt::black;
  bool PointOutlineVisible = false;
  QPen PointOutlinePen{Qt::black, 1};
  // Values beyond the horizontal axis are drawn one pixel outside the plot instead of far away.
  bool ClampOutside = true;
  int Tag = 0;
  void *TagObject = nullptr; // not owned
  std::function<void(TChart &, TChartSeries &, QPainter &)> OnBeforeDrawValues;

private:
  std::size_t m_tracked = 0; // points added through AddPoint since Clear
  bool m_rising = true;      // no Y below the one before it, none missing
  bool m_falling = true;     // no Y above the one before it, none missing
};

// A background shaded over the whole chart, from the start colour (bottom, or bottom left when
// diagonal) over the middle colour, when it has one, to the end colour.
struct TChartGradient {
  bool Visible = false;
  bool DiagonalUp = false;
  QColor StartColor = Qt::white;
  QColor MidColor; // invalid: none
  QColor EndColor = Qt::white;
};

class TChart
{
public:
  TChart();
  virtual ~TChart() = default;
  TChart(const TChart &) = delete;
  TChart &operator=(const TChart &) = delete;

  TChartAxis LeftAxis{TChartAxisSide::Left};
  TChartAxis RightAxis{TChartAxisSide::Right};
  TChartAxis TopAxis{TChartAxisSide::Top};
  TChartAxis BottomAxis{TChartAxisSide::Bottom};
  TChartAxis *Axis(TChartAxisSide side);

  // A further horizontal axis along the top or bottom edge from start to end per cent of the
  // plot's width; a series drawn on it lies within that part.
  TChartAxis *AddHorizontalAxis(TChartAxisSide side, double startPercent, double endPercent);
  int CustomAxisCount() const { return int(m_customAxes.size()); }
  TChartAxis *CustomAxis(int index) const { return m_customAxes.at(std::size_t(index)).get(); }
  // Series on the removed axes go with them.
  void ClearCustomAxes();

  TChartSeries *AddSeries(TChartAxis *horizontal, TChartAxis *vertical);
  int SeriesCount() const { return int(m_series.size()); }
  TChartSeries *Series(int index) const { return m_series.at(std::size_t(index)).get(); }
  void ClearSeries() { m_series.clear(); }

  // Off by default, so charts whose views draw their own captions keep their look: the gradient
  // and the title over the chart's area (ChartRect, or the painter's window when empty), and the
  // axes' titles beside their labels.
  TChartGradient Gradient;
  QString Title;
  double TitleFontSize = 8.0; // points
  bool AxisTitlesVisible = false;
  QRect ChartRect;

  // Clip series to the plot area (vertically they are always clipped to the depth range shown).
  bool ClipPoints = true;
  double FontDpi = 72.0; // fonts are drawn at point size x FontDpi / 72 pixels
  int Tag = 0;
  QString Name;

  std::function<void(TChart &, QPainter &)> OnBeforeDrawAxes;
  std::function<void(TChart &, QPainter &)> OnBeforeDrawSeries;
  std::function<void(TChart &, QPainter &)> OnAfterDraw;
  // May change the text of a label (an empty text hides it).
  std::function<void(TChart &, TChartAxis &, double value, QString &text)> OnGetAxisLabel;

  // Sets every axis font's point size scaled by dpi / 72 when drawn.
  void ScaleFonts(double dpi) { FontDpi = dpi; }
  // The axis labels in a window's font on a screen of dpi: chart fonts are points at the chart's
  // resolution, and the screen's makes them the window's size. The font's size in points.
  double UseWindowFont(const QFont &font, double dpi);
  // Draws the chart with its plot area on plotRect (pixels of the painter's device).
  void DrawInto(QPainter &painter, const QRect &plotRect);
  const QRect &PlotRect() const { return m_plotRect; }

  QFont AxisFont(const TChartAxis &axis) const;
  QFont ScaledFont(const QString &family, double points, bool bold = false, bool italic = false) const;

private:
  void drawBackAndTitles(QPainter &painter);
  void drawGrid(QPainter &painter, TChartAxis &axis);
  void drawAxis(QPainter &painter, TChartAxis &axis);
  void drawSeries(QPainter &painter, TChartSeries &series);

  std::vector<std::unique_ptr<TChartSeries>> m_series;
  std::vector<std::unique_ptr<TChartAxis>> m_customAxes;
  QRect m_plotRect;
};
