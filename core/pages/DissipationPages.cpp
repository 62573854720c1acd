// The dissipation view of the test pages: pore pressure over a logarithmic time axis, one chart per
// printed dissipation, with the times to 10 % ... 90 % dissipation marked and listed.
#include "TestPages.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"

#include <QPainter>

#include <cmath>

namespace
{
// Metres in one foot; depths are divided by it, so 3.048 m is written as 10 ft.
constexpr double kFoot = 0.3048;
// Stands in the list of times for a level whose time is NaN.
const QString kMissingTime = QStringLiteral("\u25A1");

// Indexed by selector, the number that is also the index into DissDrawOptions: 3 is the maximum, 4
// to 12 are T10 to T90. The first three are blank because those options have no level line.
const char *const kLevelNames[13] = {"", "", "", "Max", "T10", "T20", "T30", "T40", "T50", "T60", "T70", "T80", "T90"};

// Selector 4 takes entry 0 and selector 12 entry 8. Anything outside 3 to 12 would read past the
// array, so callers must keep to that range.
const TLineSettings &levelLine(const TCPT_CFG &cfg, int selector)
{
  const TLineSettings *lines[9] = {&cfg.LineT10, &cfg.LineT20, &cfg.LineT30, &cfg.LineT40, &cfg.LineT50,
                                   &cfg.LineT60, &cfg.LineT70, &cfg.LineT80, &cfg.LineT90};
  return selector == 3 ? cfg.LineMaxValue : *lines[selector - 4];
}

// For the maximum, the time is that of reading iMax, or NaN when iMax is no valid reading. The
// other selectors take the stored times, which may be NaN as well; callers have to test for it.
double levelTime(const TDissRec &d, int selector)
{
  if (selector == 3)
    return d.iMax >= 0 && d.iMax < d.Czas.Count() ? d.Czas.Get(d.iMax) : std::nan("");
  const double times[9] = {d.T10, d.T20, d.T30, d.T40, d.T50, d.T60, d.T70, d.T80, d.T90};
  return times[selector - 4];
}

// Gives the pressure in the base unit; the caller converts it for display.
double levelPressure(const TDissRec &d, int selector)
{
  if (selector == 3)
    return d.Max;
  return d.GetValueForTime(selector);
}
} // namespace

// Starts from 100 s, so short dissipations still get two decades from 1 to 100. A last reading at
// 80 s leaves 100; one at 200 s with a coefficient of 1.5 gives 300.
double TTestPages::AutoTimeAxisMaximum() const
{
  double maximum = 100;
  if (!Test)
    return maximum;
  for (int i = 0; i < Test->DissCount(); ++i) {
    const TDissRec *d = Test->GetDissipation(i);
    if (!d->FromFile || d->lpom() < 0)
      continue;
    const double last = d->Czas.Get(d->lpom());
    if (last > maximum)
      maximum = last * Cfg.DissTimeAxisAutoCoeff;
  }
  return maximum;
}

// Appends one chart per printed dissipation to PageCharts. AddPageDissipation later picks charts
// by their position there, which differs from the dissipation's index as soon as one is not
// printed.
void TTestPages::BuildDissipationCharts()
{
  if (!Test)
    return;
  const TCPTChannelSettings *u2 = Cfg.ChannelsSettings.GetByNumber(3);
  // Without a definition of channel 3 the pressure axis runs from 0 to 1.
  const double pressureMin = u2 ? u2->BaseToDisplay(u2->Minimum) : 0;
  const double pressureMax = u2 ? u2->BaseToDisplay(u2->Maximum) : 1;
  double increment = 0;
  const bool haveIncrement = getAxisIncrement(3, increment, ttCPT);
  // The automatic axis begins at 1 because a logarithmic axis cannot begin at 0.
  const double timeMin = Cfg.DissTimeAxisAuto ? 1.0 : Cfg.DissTimeAxisMin;
  const double timeMax = Cfg.DissTimeAxisAuto ? AutoTimeAxisMaximum() : Cfg.DissTimeAxisMax;
  for (int i = 0; i < Test->DissCount(); ++i) {
    const TDissRec *d = Test->GetDissipation(i);
    if (!d->Printed)
      continue;
    auto chart = std::make_unique<TDEChart>();
    TDEChart *c = chart.get();
    c->Name = QStringLiteral("Diss") + QString::number(i);
    c->ClipPoints = true;
    c->TopAxis.Visible = false;
    c->RightAxis.Visible = false;
    c->BottomAxis.Logarithmic = true;
    c->BottomAxis.SetMinMax(timeMin, timeMax);
    // Eight marks match the multiples between two powers of ten, such as 20 to 90 between 10 and
    // 100.
    c->BottomAxis.MinorTickCount = 8;
    c->BottomAxis.ValueFormat = QStringLiteral("0");
    c->LeftAxis.SetMinMax(pressureMin, pressureMax);
    if (haveIncrement)
      c->LeftAxis.Increment = increment;
    if (u2)
      c->LeftAxis.ValueFormat = u2->GetAxisValueFormat();
    c->LeftAxis.MinorTickCount = 4;
    // The handler holds this, so the chart must not be drawn once the TTestPages object is gone.
    c->OnAfterDraw = [this](TChart &ch, QPainter &p) { afterDrawDissipationGraph(ch, p); };
    TChartSeries *series = c->AddSeries(&c->BottomAxis, &c->LeftAxis);
    applyChannelLineStyle(*series, 3, false);
    // The only link from the chart back to its dissipation; the level lines and the captions look
    // the record up through it.
    series->Tag = i;
    // Reading 0 is the moment the cone stopped and is not part of the curve.
    for (int row = 1; row <= d->lpom(); ++row) {
      const double t = d->Czas.Get(row);
      const double u = DisplayValue(3, d->Kanal.Get(row));
      // A reading with a missing time or value is still passed on, marked by the third argument.
      series->AddPoint(t, u, std::isnan(t) || std::isnan(u));
    }
    PageCharts.push_back(std::move(chart));
  }
}

// Draws the charts of page CurrentPage, then moves CurrentPage on. Returns true while another page
// is needed, so the caller repeats the call until it gets false.
bool TTestPages::AddPageDissipation(QPainter &painter)
{
  painter.save();
  const double leftMargin = Cfg.PageSettings.LeftMargin();
  const double rightMargin = Cfg.PageSettings.RightMargin();
  const double chartLeft = leftMargin + Cfg.DissLeftOffset;
  const double chartRight = Layout.PageWidth - rightMargin - Cfg.DissRightOffset;
  // At least 1, since with 0 no chart would be drawn and the count of charts done would never
  // grow.
  const int perPage = std::max(1, Layout.DissGraphsPerPage);
  const int charts = int(PageCharts.size());
  for (int slot = 1; slot <= perPage; ++slot) {
    // Slots count from 1 and pages from 0: with three per page, slot 1 of page 1 shows chart 3.
    const int index = perPage * CurrentPage + slot - 1;
    if (index >= charts)
      break;
    // The distance stands before each frame, the first included. With a height of 80 and a
    // distance of 5 the frames begin 5 and 90 mm below the top of the area.
    const double frameTop = Layout.GraphAreaTop + (slot - 1) * Layout.DissGraphHeight + slot * Cfg.DissGraphDistance;
    const double frameBottom = frameTop + Layout.DissGraphHeight;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // Width and height are differences of converted edges, so the right and bottom lines round
    // like other marks placed at the same millimetres.
    painter.drawRect(QRect(PxX(leftMargin), PxY(frameTop), PxX(Layout.PageWidth - rightMargin) - PxX(leftMargin),
                           PxY(frameBottom) - PxY(frameTop)));
    TDEChart &chart = *PageCharts[std::size_t(index)];
    const TRectD rect(chartLeft, frameTop + Cfg.DissTopOffset, chartRight, frameBottom - Cfg.DissBottomOffset);
    chart.Draw(painter, rect, Device.DpiX, Device.DpiY);
    chart.Tag = CurrentPage;
    DrawDissipationCaptions(painter, rect, chart.SeriesCount() > 0 ? chart.Series(0)->Tag : -1);
  }
  drawPageTable(painter, CurrentPage + 1, Layout.DissPageCount);
  painter.restore();
  ++CurrentPage;
  // CurrentPage already counts the finished pages here. For 7 charts at three per page, 6 < 7 asks
  // for a third page and 9 < 7 ends the run.
  return perPage * CurrentPage < charts && CurrentPage < MaxPageCount;
}

void TTestPages::afterDrawDissipationGraph(TChart &chart, QPainter &painter)
{
  if (chart.SeriesCount() == 0 || !Test)
    return;
  const TDissRec *d = Test->GetDissipation(chart.Series(0)->Tag);
  if (!d)
    return;
  const auto &options = Cfg.DissDrawOptions;
  if (options[1]) {
    // The end value is a level line across the whole plot, left out when it lies outside the
    // pressure axis.
    const double value = DisplayValue(3, d->Wynik);
    if (chart.LeftAxis.InRange(value)) {
      painter.save();
      painter.setPen(LinePen(Cfg.LineDissValue, false));
      const int y = int(std::lround(chart.LeftAxis.CalcPos(value)));
      painter.drawLine(chart.PlotRect().left(), y, chart.PlotRect().right(), y);
      painter.restore();
    }
  }
  // The maximum comes last, so its line lies on top where it meets another.
  for (int selector : {4, 5, 6, 7, 8, 9, 10, 11, 12, 3})
    if (options[std::size_t(selector)])
      DrawTimeLevelLine(chart, painter, selector);
}

// Draws an upright line at the level's time, from the foot of the plot up to its pressure. The
// range check on the selector protects the table lookups in the helpers.
void TTestPages::DrawTimeLevelLine(TChart &chart, QPainter &painter, int selector)
{
  if (chart.SeriesCount() == 0 || !Test || selector < 3 || selector > 12)
    return;
  const TDissRec *d = Test->GetDissipation(chart.Series(0)->Tag);
  if (!d)
    return;
  const double time = levelTime(*d, selector);
  const double pressure = DisplayValue(3, levelPressure(*d, selector));
  const TChartAxis &timeAxis = chart.BottomAxis;
  const TChartAxis &pressureAxis = chart.LeftAxis;
  if (std::isnan(time) || std::isnan(pressure) || !timeAxis.InRange(time))
    return;
  // Taken with min and max, so the tests hold even if the axis has its ends the other way round.
  const double lowest = std::min(pressureAxis.Minimum, pressureAxis.Maximum);
  const double highest = std::max(pressureAxis.Minimum, pressureAxis.Maximum);
  if (pressure < lowest)
    return;
  const QRect plot = chart.PlotRect();
  const int x = int(std::lround(timeAxis.CalcPos(time)));
  // A pressure above the axis ends the line at the top of the plot. On an axis from 0 to 500, 620
  // gives a full-height line, 300 a line up to 300, and -5 was turned away before.
  const int top = pressure > highest ? plot.top() : int(std::lround(pressureAxis.CalcPos(pressure)));
  const TLineSettings &line = levelLine(Cfg, selector);
  painter.save();
  painter.setPen(LinePen(line, false));
  painter.drawLine(x, plot.bottom(), x, top);

  const int alignment = Cfg.DissLineDescriptionAligment;
  // 0 writes the name to the left of the line and 2 to the right; other values write none.
  if (alignment == 0 || alignment == 2) {
    QFont font = PageFont(Cfg.DissLineDescriptionFont);
    painter.setFont(font);
    painter.setPen(Cfg.DissDescriptionsUseLinesColor ? ColorToQColor(line.Color())
                                                     : QColor(Qt::black));
    const QFontMetrics metrics(font);
    // Turned to read upwards from the bottom of the plot.
    painter.translate(x, plot.bottom());
    painter.rotate(-90);
    // After the quarter turn, the painter's y axis points right on the page. A baseline at
    // -descent therefore keeps the letters left of the line, and one at +ascent puts them right of
    // it.
    const int baseline = alignment == 0 ? -metrics.descent() : metrics.ascent();
    painter.drawText(0, baseline, QString::fromLatin1(kLevelNames[selector]));
  }
  painter.restore();
}

// Writes three groups of text around a drawn chart: values above it, times below it, and the axis
// captions. The chart rectangle must be the one used for drawing, because positions are measured
// from its edges.
void TTestPages::DrawDissipationCaptions(QPainter &painter, const TRectD &chartRect, int dissipationIndex)
{
  const TDissRec *d = Test ? Test->GetDissipation(dissipationIndex) : nullptr;
  if (!d)
    return;
  const auto &options = Cfg.DissDrawOptions;
  const TCPTChannelSettings *u2 = Cfg.ChannelsSettings.GetByNumber(3);
  const QString unit = u2 ? u2->GetUnitName(udShort) : QString();
  // Takes a value in the base unit and gives its text in the display unit.
  auto valueText = [&](double base) {
    const double value = DisplayValue(3, base);
    return u2 ? u2->DisplayValueAsText(value) : QString::number(value);
  };
  painter.save();
  const QFont font = PageFont(Cfg.DissDescriptionFont);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QString gap = QStringLiteral("   ");

  // Above the chart, one line centred half the top offset above it.
  const int lineCentre = PxY(chartRect.Top - Cfg.DissTopOffset / 2);
  // Centres the letters on lineCentre: with an ascent of 12 and a descent of 4 the baseline lies 4
  // pixels lower, leaving 8 pixels on either side.
  const int baseline = lineCentre + (metrics.ascent() - metrics.descent()) / 2;
  int x = PxX(chartRect.Left);
  auto write = [&](const QString &text, const QColor &color) {
    painter.setPen(color);
    painter.drawText(x, baseline, text);
    // Moves x past the text and a gap, so an option that is off leaves no hole in the line.
    x += metrics.horizontalAdvance(text + gap);
  };
  if (options[0]) {
    const bool feet = InFeet();
    write(QString::asprintf("D=%.2f %s", feet ? d->Gleb / kFoot : d->Gleb, feet ? "ft" : "m"), Qt::black);
  }
  if (options[1])
    write(QStringLiteral("%1 = %2 %3").arg(LanguageText(1031), valueText(d->Wynik), unit),
          Cfg.DissDescriptionsUseLinesColor ? ColorToQColor(Cfg.LineDissValue.Color()) : QColor(Qt::black));
  if (options[3])
    write(QStringLiteral("%1 = %2 %3").arg(LanguageText(1032), valueText(d->Max), unit), Qt::black);
  if (options[2]) {
    const double last = d->lpom() >= 0 ? d->Czas.Get(d->lpom()) : std::nan("");
    write(QString::asprintf("%s = %.2f s", qPrintable(LanguageText(1030)), last), Qt::black);
  }

  // Below the chart: the list of the times, ending half a millimetre above the frame's foot.
  x = PxX(chartRect.Left);
  // Adding the bottom offset undoes its subtraction in AddPageDissipation and gives the foot of
  // the frame again.
  const int listBaseline = PxY(chartRect.Bottom + Cfg.DissBottomOffset - 0.5) - metrics.descent();
  for (int selector = 4; selector <= 12; ++selector) {
    if (!options[std::size_t(selector)])
      continue;
    const double time = levelTime(*d, selector);
    const QString name = QString::fromLatin1(kLevelNames[selector]);
    // Times are listed in whole seconds here, so 12.6 appears as 13.
    const QString text = std::isnan(time) ? QStringLiteral("%1 = %2 s").arg(name, kMissingTime)
                                          : QStringLiteral("%1 = %2 s").arg(name).arg(std::llround(time));
    // The list follows its own colour switch, not the one used for the values above the chart and
    // the names at the lines.
    painter.setPen(Cfg.DissGraphDescriptionsUseLinesColor ? ColorToQColor(levelLine(Cfg, selector).Color())
                                                          : QColor(Qt::black));
    painter.drawText(x, listBaseline, text);
    x += metrics.horizontalAdvance(text + gap);
  }

  // Axis captions.
  const QFont axisFont = PageFont(Cfg.DissAxisDescriptionFont);
  painter.setFont(axisFont);
  painter.setPen(Qt::black);
  const QFontMetrics axisMetrics(axisFont);
  const QString timeCaption = QStringLiteral("%1 [s]").arg(LanguageText(1033));
  const int timeRight = PxX(chartRect.Right - Cfg.DissBottomAxisDescriptionXDistance);
  const int timeTop = PxY(chartRect.Bottom + Cfg.DissBottomAxisDescriptionYDistance);
  painter.drawText(timeRight - axisMetrics.horizontalAdvance(timeCaption), timeTop + axisMetrics.ascent(),
                   timeCaption);
  const QString pressureCaption =
      QStringLiteral("%1 [%2]").arg(u2 ? u2->Shortcut : QString(), unit);
  const int captionX = PxX(chartRect.Left - Cfg.DissLeftAxisDescriptionXDistance) - axisMetrics.height();
  const int captionTop = PxY(chartRect.Top + Cfg.DissLeftAxisDescriptionYDistance);
  const int length = axisMetrics.horizontalAdvance(pressureCaption);
  // Text turned by -90 degrees runs upwards from its origin. Starting one text length below
  // captionTop makes it end there.
  painter.translate(captionX, captionTop + length);
  painter.rotate(-90);
  painter.drawText(0, axisMetrics.ascent(), pressureCaption);
  painter.restore();
}
