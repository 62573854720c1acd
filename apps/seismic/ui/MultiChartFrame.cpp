/*
 * Draws the records of all laid-out rows in one chart of time against depth, giving rows a small
 * time axis and amplitude axis of their own. A full RefreshData computes the layout, keeps it in
 * TimeOffsets and VertSizeDepth, sets the axis ranges and builds one series per record. Called for
 * a single record, it reuses that layout and refills the one series. On painting, drawSmallAxes
 * reads the same layout, so the stored layout and the series must stay in step.
 */
#include "MultiChartFrame.h"

#include "ExportChartForm.h"
#include "IniUnitsControls.h"
#include "PelorUnitControls.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "XYChartView.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const QString AxesSeriesTitle = QStringLiteral("SC_AxesSeries");
// Between a small axis' labels and what they stand beside.
constexpr int SmallAxisLabelGap = 4;
} // namespace

TframeMultiChart::TframeMultiChart(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pgMulti = new QTabWidget(this);
  pgMulti->setObjectName(QStringLiteral("pgMulti"));
  chMulti2D = new TXYChartView(pgMulti);
  chMulti2D->setObjectName(QStringLiteral("chMulti2D"));
  chMulti2D->Chart().Title = QStringLiteral("Selected waves");
  // Depth grows downwards, so a larger depth has a larger pixel y.
  chMulti2D->Chart().LeftAxis.Inverted = true;
  chMulti2D->Chart().LeftAxis.Title = QStringLiteral("Depth []");
  chMulti2D->Chart().BottomAxis.Title = QStringLiteral("Time []");
  chMulti2D->LegendScrollWidth = 16;
  chMulti2D->OnContextOutsidePlot = [this](QPoint at) { ShowChartCopyPopup(*chMulti2D, at); };
  pgMulti->addTab(chMulti2D, QStringLiteral("2D View"));
  layout->addWidget(pgMulti, 1);

  panBottom = new QWidget(this);
  panBottom->setObjectName(QStringLiteral("panBottom"));
  auto *bottom = new QHBoxLayout(panBottom);
  auto *lblTime = new QLabel(QStringLiteral("&Time:"), panBottom);
  cmbTime = new TPelorUnitComboBox(panBottom);
  lblTime->setBuddy(cmbTime);
  auto *lblDistance = new QLabel(QStringLiteral("&Distance:"), panBottom);
  cmbDistance = new TPelorUnitComboBox(panBottom);
  lblDistance->setBuddy(cmbDistance);
  cbxTimeOffset = new QCheckBox(QStringLiteral("&Time Offset"), panBottom);
  cbxTimeOffset->setChecked(true);
  btnRefresh = new QPushButton(QStringLiteral("&Refresh"), panBottom);
  QFont bold = btnRefresh->font();
  bold.setBold(true);
  btnRefresh->setFont(bold);
  bottom->addWidget(lblTime);
  bottom->addWidget(cmbTime);
  bottom->addWidget(lblDistance);
  bottom->addWidget(cmbDistance);
  bottom->addWidget(cbxTimeOffset);
  bottom->addStretch(1);
  bottom->addWidget(btnRefresh);
  layout->addWidget(panBottom);

  // Without the globals the lists get no units here; UnitCoefficientOr1 then keeps the values in
  // base units if a list shows no unit.
  if (dmGlobals) {
    cmbTime->SetUnits(&dmGlobals->unitsTime);
    cmbDistance->SetUnits(&dmGlobals->unitsDistance);
  }
  cmbTime->SetUnitValueStyle(uvsMain);
  cmbDistance->SetUnitValueStyle(uvsMain);
  // The handlers are set after the units and styles, as those setters broadcast and would
  // otherwise rebuild the chart in the middle of construction.
  cmbTime->OnUnitChange = [this] { RefreshData(nullptr); };
  cmbDistance->OnUnitChange = [this] { RefreshData(nullptr); };
  // clicked is not emitted by setChecked, so code that ticks the box itself must call RefreshData
  // afterwards.
  connect(cbxTimeOffset, &QCheckBox::clicked, this, [this] { RefreshData(nullptr); });
  connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshData(nullptr); });
  chMulti2D->OnAfterDraw = [this](QPainter &painter) { drawSmallAxes(painter); };
}

// Marks the chart as stale without rebuilding it; the next full RefreshData clears the mark.
void TframeMultiChart::Initialize()
{
  NeedRecalc = true;
  pgMulti->setCurrentIndex(0);
}

TSCAnalyses *TframeMultiChart::analyses() const
{
  // A source set here takes precedence over the main form's manager. With neither, the result is
  // null and a full RefreshData leaves just the axes series.
  if (AnalysesSource)
    return AnalysesSource;
  return frmMain ? &frmMain->Manager().Analyses : nullptr;
}

double TframeMultiChart::coefT() const
{
  return UnitCoefficientOr1(cmbTime);
}

double TframeMultiChart::coefD() const
{
  return UnitCoefficientOr1(cmbDistance);
}

TChartSeries *TframeMultiChart::SeriesOf(const TSCData *data) const
{
  // The test of data matters: a null argument would otherwise match a series that carries no
  // record.
  for (int i = 0; i < chMulti2D->SeriesCount(); ++i)
    if (chMulti2D->Series(i)->TagObject == data && data)
      return chMulti2D->Series(i);
  return nullptr;
}

void TframeMultiChart::fillSeries(TChartSeries *series, const TSCData *data,
                                  const TMultiChartOffset &entry) const
{
  // drawSmallAxes makes the same choice by the check box; if the two differed, the small time axes
  // would part from their traces.
  const double offset = cbxTimeOffset->isChecked() ? entry.TimeOffset : 0.0;
  // The last argument is the depth at which drawSmallAxes centres the row's band, so both must use
  // the same product.
  data->FillSeries(series, coefT(), TraceYCoef(coefD(), VertSizeDepth, entry.VertSize), offset,
                   coefD() * entry.Depth);
}

// With a record, updates its row's amplitude and refills its series within the existing layout; a
// record whose row is not laid out changes nothing. With null, rebuilds layout, axes and series
// from the current rows, units and check box.
void TframeMultiChart::RefreshData(TSCData *data)
{
  TSCAnalyses *rows = analyses();
  if (data) {
    if (!rows)
      return;
    const int row = rows->ViewIndexOf(data);
    for (TMultiChartOffset &entry : TimeOffsets) {
      if (entry.Index != row)
        continue;
      // Set before fillSeries, which scales the trace by it. VertSizeDepth, the offsets and the
      // axis ranges stay as the last full refresh left them.
      entry.VertSize = RowVertSize(*rows, row);
      if (TChartSeries *series = SeriesOf(data)) {
        fillSeries(series, data, entry);
        chMulti2D->update();
      }
      return;
    }
    return;
  }

  NeedRecalc = false;
  // Series switched off by the user are remembered by record, as the series themselves are cleared
  // below. The pointers are just compared, never followed.
  QSet<const void *> inactive;
  for (int i = 0; i < chMulti2D->SeriesCount(); ++i)
    if (chMulti2D->Series(i)->TagObject && !chMulti2D->SeriesActive(i))
      inactive.insert(chMulti2D->Series(i)->TagObject);
  chMulti2D->ClearAllSeries();
  // The axes series must come first: the legend call below and the loop that restores inactive
  // series rely on it having index 0.
  sAxes = chMulti2D->AddSeries(AxesSeriesTitle, QColor::fromRgb(1));
  chMulti2D->SetSeriesInLegend(0, false);
  chMulti2D->Chart().LeftAxis.Title = QStringLiteral("Depth [") + cmbDistance->UnitShortcut() + u']';
  chMulti2D->Chart().BottomAxis.Title = QStringLiteral("Time [") + cmbTime->UnitShortcut() + u']';

  const bool ticked = cbxTimeOffset->isChecked();
  TMultiChartLayout layout;
  if (rows)
    layout = ComputeMultiChartLayout(*rows, ticked, coefT(), coefD());
  TimeOffsets = layout.TimeOffsets;
  VertSizeDepth = layout.VertSizeDepth;
  // With no rows laid out, the fixed ranges and the label margin of an earlier layout are dropped.
  if (TimeOffsets.isEmpty()) {
    chMulti2D->SetValueLabelMargin(0);
    chMulti2D->SetAxisAutomatic(TChartAxisSide::Bottom, true);
    chMulti2D->SetAxisAutomatic(TChartAxisSide::Left, true);
    return;
  }
  // The ranges must be set before the loop below, which measures the bands in pixels of these
  // axes.
  chMulti2D->SetAxisRange(TChartAxisSide::Bottom, 0.0, layout.TimeMaximum);
  chMulti2D->SetAxisRange(TChartAxisSide::Left, layout.DepthMinimum, layout.DepthMaximum);
  // The amplitude labels of the small axes stand right of the plot, where no trace runs.
  int widest = 0;
  for (const TMultiChartOffset &entry : TimeOffsets) {
    const double y0 = chMulti2D->PixelOfY(coefD() * entry.Depth);
    const double h = std::abs(chMulti2D->PixelOfY(coefD() * (entry.Depth + VertSizeDepth)) - y0);
    // Same value range and axis length as the amplitude axis in drawSmallAxes, so the width
    // measured fits the labels drawn there. A widest label of 30 pixels gives a margin of 30 + 2 *
    // 4 = 38.
    widest = std::max(widest, chMulti2D->ValueAxisLabelWidth(-entry.VertSize, entry.VertSize, 0.0, 2 * h));
  }
  chMulti2D->SetValueLabelMargin(widest > 0 ? widest + 2 * SmallAxisLabelGap : 0);

  for (const TMultiChartOffset &entry : TimeOffsets) {
    // rows is not null here, since without rows TimeOffsets is empty and the method has returned.
    const QList<TSCData *> &records = rows->AnalysesView[entry.Index].Data;
    for (qsizetype i = 0; i < records.size(); ++i) {
      TSCData *record = records[i];
      const QString title = record->GetIdentifier(coefD(), cmbDistance->UnitShortcut(), false);
      // The colour follows the record's place within its row, so records at the same place in
      // different rows share one.
      TChartSeries *series = chMulti2D->AddSeries(title, SeismicPaletteColor(int(i)));
      const int index = chMulti2D->SeriesCount() - 1;
      series->TagObject = record;
      chMulti2D->SetSeriesThinned(index, true);
      fillSeries(series, record, entry);
    }
  }
  for (int i = 1; i < chMulti2D->SeriesCount(); ++i)
    if (inactive.contains(chMulti2D->Series(i)->TagObject))
      chMulti2D->SetSeriesActive(i, false);
  chMulti2D->update();
}

void TframeMultiChart::drawSmallAxes(QPainter &painter)
{
  const QRect plot = chMulti2D->PlotRect();
  painter.save();
  // The lines stay in the plot; the amplitude labels go into the margin right of it.
  painter.setClipRect(
      QRect(plot.left(), 0, plot.width() + chMulti2D->ValueLabelMargin(), chMulti2D->height()));
  const bool ticked = cbxTimeOffset->isChecked();
  const double increment = chMulti2D->Chart().BottomAxis.Increment;
  struct Band {
    double y0, h;
  };
  std::vector<Band> bands;
  for (const TMultiChartOffset &entry : TimeOffsets) {
    // y0 is the pixel line of the row's depth and h half the height of its band, which spans y0 -
    // h to y0 + h. The vector runs parallel to TimeOffsets.
    const double y0 = chMulti2D->PixelOfY(coefD() * entry.Depth);
    bands.push_back({y0, std::abs(chMulti2D->PixelOfY(coefD() * (entry.Depth + VertSizeDepth)) - y0)});
  }
  // The free strips above and below each trace's band reach to the nearest bands drawn there, found
  // in the order of the bands down the plot (a sounding may have thousands of rows).
  const std::size_t n = bands.size();
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i)
    if (std::isfinite(bands[i].y0))
      order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return bands[a].y0 < bands[b].y0; });
  // QRect::bottom() is the last pixel row inside the plot, hence the + 1 for its edge.
  std::vector<double> above(n, plot.top()), below(n, plot.bottom() + 1);
  std::vector<char> first(n, 1), last(n, 1);
  const auto sameRow = [&](std::size_t a, std::size_t b) { return bands[order[a]].y0 == bands[order[b]].y0; };
  double run = plot.top();
  // Walks down the plot in groups of equal y0. A group takes its limit from the groups before it
  // and extends run afterwards, so rows at one depth don't limit each other. With the plot's top
  // at 0, h = 30 and y0 = 100 and 200, above becomes 0 and 130.
  for (std::size_t k = 0, j = 0; k < order.size(); k = j) {
    for (j = k; j < order.size() && sameRow(j, k);)
      ++j;
    for (std::size_t m = k; m < j; ++m) {
      above[order[m]] = run;
      first[order[m]] = k == 0;
    }
    for (std::size_t m = k; m < j; ++m)
      run = std::max(run, bands[order[m]].y0 + bands[order[m]].h);
  }
  run = plot.bottom() + 1;
  // The same walk upwards, with k one past the group's end. In that example, with the plot's edge
  // at 400, below becomes 170 for the upper row and 400 for the lower.
  for (std::size_t k = order.size(), j = k; k > 0; k = j) {
    for (j = k; j > 0 && sameRow(j - 1, k - 1);)
      --j;
    for (std::size_t m = j; m < k; ++m) {
      below[order[m]] = run;
      last[order[m]] = k == order.size();
    }
    for (std::size_t m = j; m < k; ++m)
      run = std::min(run, bands[order[m]].y0 - bands[order[m]].h);
  }
  for (std::size_t i = 0; i < TimeOffsets.size(); ++i) {
    const TMultiChartOffset &entry = TimeOffsets[i];
    if (!std::isfinite(entry.TimeLength) || entry.TimeLength == 0.0 || !std::isfinite(bands[i].y0))
      continue;
    const double y0 = bands[i].y0, h = bands[i].h;
    // The axis starts at the row's offset but its labels count from 0, so they show time within
    // the row.
    const double x0 = chMulti2D->PixelOfX(coefT() * (ticked ? entry.TimeOffset : 0.0));
    const double x1 = chMulti2D->PixelOfX(coefT() * ((ticked ? entry.TimeOffset : 0.0) + entry.TimeLength));
    // Time labels under the band when the strip below it holds them; the deepest row's would
    // repeat the bottom axis.
    chMulti2D->DrawValueAxis(painter, QPointF(x0, y0), QPointF(x1, y0), 0.0, coefT() * entry.TimeLength,
                             increment, SmallAxisLabelGap,
                             QRectF(plot.left(), y0 + h, plot.width(), std::max(0.0, below[i] - y0 - h)));
    // Amplitude labels right of the plot, each row's within half the strips to its neighbours.
    const double lineHeight = QFontMetricsF(chMulti2D->font()).height();
    // Neighbours meet halfway: for the rows at 100 and 200 the upper one's bottom is (170 + 130) /
    // 2 = 150 and the lower one's top (130 + 170) / 2 = 150. The outermost rows have no neighbour
    // on one side and get one line height beyond their band.
    const double top = first[i] ? y0 - h - lineHeight : (above[i] + y0 - h) / 2;
    const double bottom = last[i] ? y0 + h + lineHeight : (below[i] + y0 + h) / 2;
    chMulti2D->DrawValueAxis(painter, QPointF(x0, y0 - h), QPointF(x0, y0 + h), -entry.VertSize,
                             entry.VertSize, 0.0, SmallAxisLabelGap,
                             QRectF(plot.right() + 1, top, chMulti2D->ValueLabelMargin(), bottom - top));
  }
  painter.restore();
}

void TframeMultiChart::ReceiveBroadcast(void *, TSCOperation operation, void *data)
{
  if (operation == scoFilter && data) {
    // The data of a filter broadcast is the record whose filters were applied.
    RefreshData(static_cast<TSCData *>(data));
  } else if (operation == scoDefaultFilters) {
    // While the page is hidden, or IsShownPage is unset, the mark stays; a shown page is rebuilt
    // at once, which clears it.
    NeedRecalc = true;
    if (IsShownPage && IsShownPage())
      RefreshData(nullptr);
  }
}
