/*
 * Copies the view settings into a setup of up to four graph slots, builds one chart from it and
 * redraws that chart for one test after another. MakeThumbnailSetup runs first; the renderer's
 * constructor then places the axes and series, and Draw changes the points, the title and the
 * background. Chart, series and Background live on between calls, so one renderer must not run two
 * draws at once. The coordinate filter needs no renderer: it looks at nothing but the test's
 * header.
 */
#include "Thumbnails.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "FontElement.h"
#include "VaneTests.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

// Stands for "no value" in channel data, beside NaN.
constexpr double kMissing = 9999.0;

bool isMissing(double v)
{
  // NaN is tested first because it compares equal to nothing. The fuzzy comparison is relative,
  // about one part in 10^12, so 9999.0 is missing while 9998.9 is an ordinary value.
  return std::isnan(v) || qFuzzyCompare(v, kMissing);
}

bool hasText(const TDaneSondowania &test, int field)
{
  return !test.HeaderText(field).isEmpty();
}

// Relative luminance as WCAG defines it for sRGB: 0 for black, 1 for white. Each component is made
// linear before the weights are applied.
double luminance(const QColor &c)
{
  const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Contrast ratio of two colours, the same in either order: 1 for equal ones, 1.05 / 0.05 = 21 for
// black and white. The 0.05 also keeps the divisor above zero when one colour is black.
double contrast(const QColor &a, const QColor &b)
{
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The blue title, and the red one of a read error, keep their colour unless the tile's colour
// hides it: blue on the blue of GEF tiles or on black, red on the red a read error keeps from the
// tile before it. Black or white, whichever stands out more, then.
QColor readableOn(const QColor &text, const QColor &background)
{
  // Blue has a luminance of 0.0722. On white that gives 1.05 / 0.1222, about 8.6, and blue stays;
  // on black it gives 0.1222 / 0.05, about 2.4, and white is taken instead.
  if (contrast(text, background) >= 3.0)
    return text;
  return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
}

} // namespace

// Slot c belongs to graph c even when an earlier graph has no usable channel, so a gap stays a
// gap. With null channels all the slots keep Channel -1.
TThumbnailSetup MakeThumbnailSetup(const TViewSettings &view, const TCPTChannelList *channels)
{
  TThumbnailSetup setup;
  setup.View = view;
  for (int c = 0; c < std::clamp(view.Liczba, 1, 4); ++c) {
    const int n = view.Sel[std::size_t(c)];
    const TCPTChannelSettings *settings =
        channels && n >= 1 && n <= MaxChannelNumber ? channels->GetByNumber(n) : nullptr;
    if (!settings)
      continue;
    TThumbnailSlot &slot = setup.Slots[std::size_t(c)];
    slot.Channel = n;
    slot.Minimum = settings->Minimum;
    slot.Maximum = settings->Maximum;
    slot.LineColor = ColorToQColor(settings->Line.Color());
  }
  return setup;
}

// Kinds outside 0..7 give an empty string. Kind 0 reads the depth of the last row, so a test
// without rows has to be answered before that index is formed.
QString GetTitleLine(int kind, const TDaneSondowania &test, const QFontMetrics &metrics, int width)
{
  switch (kind) {
  case 0:
    if (test.Count() == 0)
      return QStringLiteral("Depth: not available");
    return QStringLiteral("Depth: ") + QString::number(test.Glebokosc()->Get(test.Count() - 1), 'f', 2);
  case 1:
    return QStringLiteral("Test No.: ") + test.HeaderText(100);
  case 2:
    return QStringLiteral("ProjectID: ") + test.HeaderText(1);
  case 3:
    return QStringLiteral("Date: ") + test.HeaderText(115);
  case 4:
    return QStringLiteral("Operator: ") + test.HeaderText(314);
  case 5: {
    const QString prefix = QStringLiteral("File: ");
    // The prefix takes its share of the width first and the name gets the rest. The 0 keeps a very
    // narrow tile from asking for a negative width.
    return prefix + metrics.elidedText(test.FileName, Qt::ElideMiddle,
                                       std::max(0, width - metrics.horizontalAdvance(prefix)));
  }
  case 6:
    // The number decides whether there is a level, but the header's own text is what gets shown.
    if (std::isnan(test.HeaderNative(204)))
      return QStringLiteral("Ref. level:");
    return QStringLiteral("Ref. level: ") + test.HeaderText(204);
  case 7:
    return QStringLiteral("Job No.: ") + test.HeaderText(2);
  default:
    return {};
  }
}

TThumbnailRenderer::TThumbnailRenderer(const TThumbnailSetup &setup)
    : m_setup(setup), m_size(ThumbnailSize(setup.View.ChSize))
{
  m_titleFont = QFont(QStringLiteral("Arial"));
  m_titleFont.setPixelSize(10);
  for (TChartAxis *axis : {&m_chart.LeftAxis, &m_chart.RightAxis, &m_chart.TopAxis, &m_chart.BottomAxis})
    axis->Visible = false;
  m_chart.LeftAxis.Inverted = true; // depth grows downwards
  m_chart.LeftAxis.SetMinMax(setup.View.MinDepth, setup.View.MaxDepth);
  const int graphs = std::clamp(setup.View.Liczba, 1, 4);
  // Whole percent per graph: three graphs get 33 each and stand at 0-33, 33-66 and 66-99, leaving
  // the last percent free.
  const int b = 100 / graphs;
  for (int c = 0; c < graphs; ++c) {
    const TThumbnailSlot &slot = setup.Slots[std::size_t(c)];
    // The column keeps its place but gets no axis, and its m_series entry stays null, which Draw
    // checks for.
    if (slot.Channel < 1 || slot.Channel > MaxChannelNumber)
      continue;
    TChartAxis *axis = m_chart.AddHorizontalAxis(TChartAxisSide::Top, b * c, b * (c + 1));
    axis->Visible = false;
    axis->GridVisible = false;
    axis->LabelsVisible = false;
    axis->SetMinMax(slot.Minimum, slot.Maximum);
    TChartSeries *series = m_chart.AddSeries(axis, &m_chart.LeftAxis);
    series->Pen = QPen(slot.LineColor, 1);
    m_series[std::size_t(c)] = series;
  }
}

QImage TThumbnailRenderer::Draw(const TDaneSondowania &test)
{
  for (std::size_t c = 0; c < m_series.size(); ++c) {
    TChartSeries *series = m_series[c];
    if (!series)
      continue;
    // Cleared before the channel is looked up, so a test that lacks the channel shows an empty
    // column and not the curve of the test before it.
    series->Clear();
    const TKanal *channel = test.GetChannel(m_setup.Slots[c].Channel);
    const TKanal *depth = test.Glebokosc();
    if (!channel)
      continue;
    // An axis may run from high to low, and std::clamp needs its bounds in ascending order.
    const double lo = std::min(series->HorizAxis->Minimum, series->HorizAxis->Maximum);
    const double hi = std::max(series->HorizAxis->Minimum, series->HorizAxis->Maximum);
    // Channel and depth are read by the same row number, so the shorter of the two counts ends the
    // loop.
    const int rows = std::min(test.Count(), channel->Count());
    for (int i = 0; i < rows; ++i) {
      const double v = channel->Get(i);
      if (isMissing(v))
        series->AddNull(0.0, depth->Get(i));
      else
        series->Add(std::clamp(v, lo, hi), depth->Get(i));
    }
  }

  QStringList title;
  QColor titleColour = Qt::blue;
  if (test.ReadingError) {
    titleColour = Qt::red;
    title << QStringLiteral("READ ERROR");
  } else {
    Background = m_setup.View.FormatColor(int(test.FileFormat));
    const QFontMetrics metrics(m_titleFont);
    // Kind 8, "None", adds no line, so with the first title off the second moves up into its
    // place.
    for (int kind : {m_setup.View.Title1, m_setup.View.Title2})
      if (kind >= 0 && kind < 8)
        title << GetTitleLine(kind, test, metrics, m_size.Width);
  }

  QImage image(m_size.Width, m_size.Height, QImage::Format_RGB32);
  image.fill(Background);
  QPainter painter(&image);
  const QFontMetrics metrics(m_titleFont);
  const int lineHeight = metrics.height();
  // Room for two title lines whatever the test shows, so that the graphs of every tile line up.
  const int top = 2 * lineHeight + 2;
  painter.setFont(m_titleFont);
  painter.setPen(readableOn(titleColour, Background));
  for (int i = 0; i < title.size(); ++i)
    painter.drawText(QRect(2, 1 + i * lineHeight, m_size.Width - 4, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title[i]);
  const QRect plot(0, top, m_size.Width - 1, m_size.Height - top - 1);
  painter.fillRect(plot, Qt::white);
  // The callback holds a reference to test, which is good for this call alone; that is why it is
  // removed again right after DrawInto.
  m_chart.OnAfterDraw = [this, &test](TChart &chart, QPainter &p) {
    p.save();
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < chart.CustomAxisCount(); ++i) {
      const double x = chart.CustomAxis(i)->EndPx;
      p.drawLine(QLineF(x, chart.LeftAxis.StartPx, x, chart.LeftAxis.EndPx));
    }
    p.restore();
    drawMarks(p, test);
  };
  m_chart.DrawInto(painter, plot);
  m_chart.OnAfterDraw = nullptr;
  return image;
}

// Stacks the marks downwards from the top right corner: a blue triangle for water, a cyan disc for
// dissipation, a dark red square for vane tests. A mark that does not apply leaves no gap.
void TThumbnailRenderer::drawMarks(QPainter &painter, const TDaneSondowania &test)
{
  const int W = m_size.Width;
  // QRect includes both corner points, so the box is 11 by 11 pixels. The first covers rows 3 to
  // 13, the next one 14 to 24.
  QRect r(QPoint(W - 18, 3), QPoint(W - 8, 13));
  const auto next = [&r] {
    const int top = r.bottom() + 1;
    r = QRect(QPoint(r.left(), top), QPoint(r.right(), top + 10));
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  const bool water =
      hasText(test, 106) || hasText(test, 134) || hasText(test, 107) || test.WaterLevels.Count() > 0;
  if (water) {
    painter.setBrush(Qt::blue);
    painter.drawPolygon(QPolygon{QPoint(r.left(), r.top()), QPoint(r.right(), r.top()),
                                 QPoint(r.left() + r.width() / 2, r.bottom() - 2)});
    next();
  }
  if (test.DissCount() > 0) {
    painter.setBrush(Qt::cyan);
    painter.drawEllipse(r);
    next();
  }
  if (test.VaneHole && test.VaneHole->Count() > 0) {
    painter.setBrush(QColor(128, 0, 0));
    painter.drawRect(r);
  }
  painter.restore();
}

bool CheckInFilterRange(const TCoordinateFilter &filter, const TDaneSondowania *test)
{
  // Comes before the Enabled check, so a null test or one without a header is turned down even
  // with the filter off.
  if (!test || !test->Header)
    return false;
  if (!filter.Enabled)
    return true;
  const auto inside = [&](int field, const TFilterRange &range) {
    // A field that is absent or not a number fails even when its range has no bounds.
    if (!test->GetHeaderField(field))
      return false;
    const double v = test->HeaderNative(field);
    if (std::isnan(v))
      return false;
    // The comparisons are strict: with Min 100 a value of 100 is outside and 100.01 inside. A NaN
    // bound is skipped.
    return (std::isnan(range.Min) || v > range.Min) && (std::isnan(range.Max) || v < range.Max);
  };
  return inside(208, filter.X) && inside(209, filter.Y) && inside(204, filter.Z);
}
