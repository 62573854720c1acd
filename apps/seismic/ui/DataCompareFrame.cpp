/*
 * Plots two records on one chart, each against its own axis pair, and turns the offset between the
 * two time axes into a data shift and a velocity. SetData and RefreshChart fill the series, and
 * AfterRedraw then reads the axes back into the two result edits. Typing goes the other way:
 * valueChanged derives the missing value and moves the bottom axis, while m_inValueChange keeps
 * AfterRedraw from overwriting the edits. Time axes hold values in the unit chosen in cmbTime,
 * whereas shifts passed between methods are in seconds, so timeCoefficient stands at each
 * crossing. Initialize has to run before use, because it records the unit that later unit changes
 * are measured from.
 */
#include "DataCompareFrame.h"

#include "ExportChartForm.h"
#include "FreqAnalysisFrame.h"
#include "IniUnitsControls.h"
#include "PelorUnitControls.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "UserInteraction.h"
#include "XYChartView.h"
#include "ZoomWheelFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr int TopSide = 0, BottomSide = 1, LeftSide = 2, RightSide = 3;

// Any number other than the first three falls to the right axis, so a wrong index is not reported.
TChartAxisSide sideOf(int side)
{
  switch (side) {
  case TopSide:
    return TChartAxisSide::Top;
  case BottomSide:
    return TChartAxisSide::Bottom;
  case LeftSide:
    return TChartAxisSide::Left;
  default:
    return TChartAxisSide::Right;
  }
}

// Null and non-finite samples are skipped, so Y values of NaN, -2 and 5 give -2 to 5. Null must
// have at least as many entries as Y, since both are read with the same index.
void seriesRange(const TChartSeries &s, double &minimum, double &maximum)
{
  // Starting with the bounds inverted lets the first usable sample replace both of them.
  minimum = std::numeric_limits<double>::infinity();
  maximum = -minimum;
  for (std::size_t k = 0; k < s.Y.size(); ++k)
    if (!s.Null[k] && std::isfinite(s.Y[k])) {
      minimum = std::min(minimum, s.Y[k]);
      maximum = std::max(maximum, s.Y[k]);
    }
  // The minimum is still infinite when no sample was usable; 0 to 0 is returned then, so that no
  // infinity reaches the axes.
  if (!std::isfinite(minimum))
    minimum = maximum = 0.0;
}

} // namespace

TframeDataCompare::TframeDataCompare(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  chData = new TXYChartView(this);
  chData->setObjectName(QStringLiteral("chData"));
  chData->Chart().Title = QStringLiteral("Comparison");
  for (TChartAxis *a : {&chData->Chart().LeftAxis, &chData->Chart().RightAxis})
    a->ValueFormat = QStringLiteral("#,##0.#####");
  chData->OnContextOutsidePlot = [this](QPoint at) { ShowChartCopyPopup(*chData, at); };
  sData1 = chData->AddSeries(QStringLiteral("Data 1"), Qt::red, TChartAxisSide::Top, TChartAxisSide::Left);
  sData2 =
      chData->AddSeries(QStringLiteral("Data 2"), Qt::green, TChartAxisSide::Bottom, TChartAxisSide::Right);
  chData->SetSeriesThinned(0, true);
  chData->SetSeriesThinned(1, true);
  // The second record's two axes are the ones made scrollable here. A scroll of the bottom axis
  // changes the shift, which OnAxisScroll below reads back into the edits.
  chData->SetAxisScroll(TChartAxisSide::Bottom, true);
  chData->SetAxisScroll(TChartAxisSide::Right, true);
  // The returned numbers are the handles by which the time lines are switched, read and moved
  // later.
  toolLineTop = chData->AddAxisLine(TChartAxisSide::Top, QPen(Qt::red, 3, Qt::DashLine));
  toolLineBottom = chData->AddAxisLine(TChartAxisSide::Bottom, QPen(Qt::green, 3, Qt::DashLine));
  auto *chartRow = new QHBoxLayout;
  chartRow->setContentsMargins(0, 0, 0, 0);
  chartRow->addWidget(chData, 1);
  frmZoomWheel = new TframeZoomWheel(this);
  chartRow->addWidget(frmZoomWheel);
  layout->addLayout(chartRow, 1);

  panBottom = new QWidget(this);
  panBottom->setObjectName(QStringLiteral("panBottom"));
  auto *bottom = new QHBoxLayout(panBottom);
  lblTime = new QLabel(QStringLiteral("&Time:"), panBottom);
  cmbTime = new TPelorUnitComboBox(panBottom);
  cmbTime->setObjectName(QStringLiteral("cmbTime"));
  lblTime->setBuddy(cmbTime);
  btnAdjustZero = new QPushButton(QStringLiteral("Adjust Zero"), panBottom);
  cbxPhaseExchange = new QCheckBox(QStringLiteral("&Phase Exchange"), panBottom);
  cbxPhaseExchange->setToolTip(QStringLiteral("Phase Exchange of Data2"));
  cbxMark0 = new QCheckBox(QStringLiteral("Mark 0 Value"), panBottom);
  cbxMark0->setChecked(true);
  gbxTimeLines = new QGroupBox(QStringLiteral("Time Lines"), panBottom);
  auto *lines = new QHBoxLayout(gbxTimeLines);
  cbxTimeLines = new QCheckBox(QStringLiteral("Visible"), gbxTimeLines);
  btnTimeLinesSynchronize = new QPushButton(QStringLiteral("Synchronize"), gbxTimeLines);
  btnTimeLinesSynchronize->setObjectName(QStringLiteral("btnTimeLinesSynchronize"));
  btnTimeLinesReset = new QPushButton(QStringLiteral("Reset"), gbxTimeLines);
  btnTimeLinesReset->setObjectName(QStringLiteral("btnTimeLinesReset"));
  lines->addWidget(cbxTimeLines);
  lines->addWidget(btnTimeLinesSynchronize);
  lines->addWidget(btnTimeLinesReset);

  auto *results = new QGridLayout;
  auto *lblShift = new QLabel(QStringLiteral("Data Shift"), panBottom);
  auto *lblSpeed = new QLabel(QStringLiteral("Velocity"), panBottom);
  edResultTime = new TPelorUnitEdit(panBottom);
  edResultTime->setObjectName(QStringLiteral("edResultTime"));
  edResultSpeed = new TPelorUnitEdit(panBottom);
  edResultSpeed->setObjectName(QStringLiteral("edResultSpeed"));
  btnRegister = new QPushButton(QStringLiteral("&Register"), panBottom);
  // SetData enables the button once both records are present.
  btnRegister->setEnabled(false);
  results->addWidget(lblShift, 0, 0);
  results->addWidget(edResultTime, 0, 1);
  results->addWidget(lblSpeed, 1, 0);
  results->addWidget(edResultSpeed, 1, 1);
  results->addWidget(btnRegister, 0, 2, 2, 1);

  bottom->addWidget(lblTime);
  bottom->addWidget(cmbTime);
  bottom->addWidget(btnAdjustZero);
  bottom->addWidget(cbxPhaseExchange);
  bottom->addWidget(cbxMark0);
  bottom->addWidget(gbxTimeLines);
  bottom->addStretch(1);
  bottom->addLayout(results);
  // As tall as the time-line box and the result edits need, so that the chart gives way and not
  // the buttons.
  panBottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(panBottom);

  // Without the global unit lists the controls get no units; timeUnitChanged checks for that case.
  if (dmGlobals) {
    cmbTime->SetUnits(&dmGlobals->unitsTime);
    cmbTime->SetUnitValueStyle(uvsMain);
    edResultTime->SetUnits(&dmGlobals->unitsTime);
    edResultTime->SetUnitValueStyle(uvsMain);
    edResultSpeed->SetUnits(&dmGlobals->unitsSpeed);
    edResultSpeed->SetUnitValueStyle(uvsMain);
  }
  edResultTime->SetLabel(lblShift, QStringLiteral("Data Shift"));
  edResultSpeed->SetLabel(lblSpeed, QStringLiteral("Velocity"));
  for (TPelorUnitEdit *edit : {edResultTime, edResultSpeed}) {
    edit->SetDecimals(1);
    edit->SetKeepDecimals(true);
  }
  // Increments are in base units: 0.001 s for the shift, 1 m/s for the velocity.
  edResultTime->SetBaseIncrement(0.001);
  edResultSpeed->SetBaseIncrement(1.0);
  edResultTime->OnChange = [this] { valueChanged(edResultTime); };
  edResultSpeed->OnChange = [this] { valueChanged(edResultSpeed); };
  cmbTime->OnUnitChange = [this] { timeUnitChanged(); };

  connect(btnAdjustZero, &QPushButton::clicked, this, [this] {
    AdjustZero();
    AfterRedraw();
  });
  // The sign change concerns the second record alone, so only bit 1 is passed and the axes and
  // their titles stay as they are.
  connect(cbxPhaseExchange, &QCheckBox::clicked, this, [this] { RefreshChart(false, 2); });
  connect(cbxMark0, &QCheckBox::clicked, chData, qOverload<>(&QWidget::update));
  connect(btnRegister, &QPushButton::clicked, this, [this] { Register(); });
  // The three controls share one handler, which tells them apart by the pointer passed as sender.
  for (QAbstractButton *b :
       {static_cast<QAbstractButton *>(cbxTimeLines), static_cast<QAbstractButton *>(btnTimeLinesSynchronize),
        static_cast<QAbstractButton *>(btnTimeLinesReset)})
    connect(b, &QAbstractButton::clicked, this, [this, b] { timeLinesClicked(b); });

  // Drawn before the series, so the curves lie over the zero line. The check box is read at each
  // drawing, which is why its click needs no more than an update.
  chData->OnBeforeDrawSeries = [this](QPainter &painter) {
    if (cbxMark0->isChecked())
      DrawZeroLine(painter, *chData);
  };
  chData->OnAfterDraw = [this](QPainter &) { AfterRedraw(); };
  chData->OnAxisScroll = [this](TChartAxisSide) { AfterRedraw(); };
  chData->OnWheel = [this](QPoint pos, int delta) { ChartWheel(pos, delta); };
  // A zoom dragged back towards the top left fits both records instead of stepping back.
  chData->OnZoomBack = [this] {
    FitAxes();
    AfterRedraw();
  };
  chData->OnZoom = [this] { AfterRedraw(); };
}

TframeDataCompare::~TframeDataCompare() = default;

void TframeDataCompare::Initialize()
{
  frmZoomWheel->Initialize(
      [this](QWidget *, Qt::KeyboardModifiers, int delta, QPoint pos, bool &handled) {
        ChartWheel(pos, delta);
        handled = true;
      },
      chData, {});
  // The frame does not own the records; it just drops its pointers. The filters and filtered
  // copies are its own and go with them.
  m_data1 = m_data2 = nullptr;
  m_filter1.reset();
  m_filter2.reset();
  m_filtered1.clear();
  m_filtered2.clear();
  chData->SetSeriesActive(0, false);
  chData->SetSeriesActive(1, false);
  m_saveAxes = false;
  edResultSpeed->SetSafeBaseValue(std::nan(""));
  // With both records null no series is filled. The call serves to set m_timeTag and the time axis
  // titles, which timeUnitChanged and the display depend on.
  RefreshChart(true, 3);
}

// With the filtered copies gone, a later fillSeries would draw the record's own filtered data.
void TframeDataCompare::Finalize()
{
  m_filter1.reset();
  m_filter2.reset();
  m_filtered1.clear();
  m_filtered2.clear();
}

void TframeDataCompare::LoadIni(const TframeDataCompareIni &ini)
{
  ApplyIniUnits(cmbTime, ini.Units.Time);
  ApplyIniUnits(edResultSpeed, ini.Units.Speed);
  cbxMark0->setChecked(ini.Mark0Value);
  // setChecked does not emit clicked, so the handler is called by hand, and only if the state
  // really changes.
  if (cbxTimeLines->isChecked() != ini.TimeLines) {
    cbxTimeLines->setChecked(ini.TimeLines);
    timeLinesClicked(cbxTimeLines);
  }
}

void TframeDataCompare::SaveIni(TframeDataCompareIni &ini) const
{
  // The unit of edResultTime is not stored, because timeUnitChanged makes it follow cmbTime.
  ini.Units.Time = IniUnitsOf(cmbTime);
  ini.Units.Speed = IniUnitsOf(edResultSpeed);
  ini.Mark0Value = cbxMark0->isChecked();
  ini.TimeLines = cbxTimeLines->isChecked();
}

// Factor from seconds to the shown unit, for example 1000 for milliseconds. Zero and NaN become 1,
// since Shift and timeUnitChanged divide by such a factor.
double TframeDataCompare::timeCoefficient() const
{
  const double k = cmbTime->UnitCoefficient();
  return k == 0.0 || std::isnan(k) ? 1.0 : k;
}

TAxisRange TframeDataCompare::axis(int side) const
{
  const TChartAxis *a = const_cast<TXYChartView *>(chData)->Chart().Axis(sideOf(side));
  return {a->Minimum, a->Maximum};
}

void TframeDataCompare::setAxis(int side, const TAxisRange &range)
{
  chData->SetAxisRange(sideOf(side), range.Minimum, range.Maximum);
}

// Fills a series from a record and leaves behind in array which data was used: a non-empty array
// is the private copy with the mean removed, an empty one means the record's own filtered data.
// fillSeries relies on this to redraw without filtering again. A null record returns before array
// is touched, which does no harm as fillSeries tests the record first.
void TframeDataCompare::showRecord(TSCData *record, TChartSeries *series, QList<double> &array,
                                   std::unique_ptr<TSCFilters> &filter, double yCoef)
{
  if (!record)
    return;
  const double xCoef = timeCoefficient();
  if (record->Filters().ZeroOffset) {
    // The record's own list keeps the mean; a private copy without it leaves the record as it is.
    if (!filter)
      filter = std::make_unique<TSCFilters>();
    // Assign brings the record's ZeroOffset flag along, so the flag has to be cleared after it and
    // before Run.
    filter->Assign(record->Filters());
    filter->ZeroOffset = false;
    filter->Run(record, array);
    record->FillSeries(array, series, xCoef, yCoef);
  } else {
    array.clear();
    record->FillSeries(scFiltered, series, xCoef, yCoef);
  }
}

// Puts a record into a slot and brings series, title, axes and edits in line with it. An index
// other than 1 or 2 is ignored.
void TframeDataCompare::SetData(int index, TSCData *record)
{
  if (index != 1 && index != 2)
    return;
  // The record's filters run before the series is filled, because showRecord may take the filtered
  // data straight from the record.
  if (record)
    record->Filters().Run(record);
  TSCData *&slot = index == 1 ? m_data1 : m_data2;
  slot = record;
  TChartSeries *series = index == 1 ? sData1 : sData2;
  // showRecord returns at once for null, so the old curve must be emptied here.
  if (!record)
    series->Clear();
  chData->SetSeriesActive(index - 1, record != nullptr);
  if (index == 1)
    showRecord(record, sData1, m_filtered1, m_filter1, 1.0);
  else
    showRecord(record, sData2, m_filtered2, m_filter2, cbxPhaseExchange->isChecked() ? -1.0 : 1.0);
  const TPelorUnits *distance = dmGlobals ? &dmGlobals->unitsDistance : nullptr;
  chData->SetSeriesTitle(index - 1, record ? record->GetIdentifier(distance, false)
                                           : QString(index == 1 ? "Data 1" : "Data 2"));
  // Makes the AfterRedraw below take new value ranges, which FitAxes uses later.
  m_saveAxes = true;
  chData->Refresh();
  AdjustZero();
  btnRegister->setEnabled(m_data1 && m_data2);
  AfterRedraw();
}

// Refills a series after a change of time unit or phase, from the data showRecord settled on; no
// filter runs. Only the second record can be turned upside down.
void TframeDataCompare::fillSeries(int index)
{
  TSCData *record = index == 1 ? m_data1 : m_data2;
  TChartSeries *series = index == 1 ? sData1 : sData2;
  const QList<double> &array = index == 1 ? m_filtered1 : m_filtered2;
  if (!record)
    return;
  const double yCoef = index == 2 && cbxPhaseExchange->isChecked() ? -1.0 : 1.0;
  if (!array.isEmpty())
    record->FillSeries(array, series, timeCoefficient(), yCoef);
  else
    record->FillSeries(scFiltered, series, timeCoefficient(), yCoef);
}

// refreshAxes also stores the current unit as the one the axes are in. A caller that still needs
// the old unit must finish with it first, as timeUnitChanged does.
void TframeDataCompare::RefreshChart(bool refreshAxes, int dataIndex)
{
  if (refreshAxes) {
    m_timeTag = cmbTime->UnitID();
    chData->Chart().BottomAxis.LabelsVisible = true;
    edResultTime->setVisible(true);
    edResultSpeed->setVisible(true);
    const QString title = QStringLiteral("Time [") + cmbTime->UnitShortcut() + QStringLiteral("]");
    chData->Chart().BottomAxis.Title = title;
    chData->Chart().TopAxis.Title = title;
  }
  if (dataIndex & 1)
    fillSeries(1);
  if (dataIndex & 2)
    fillSeries(2);
  m_saveAxes = true;
  chData->Refresh();
  AfterRedraw();
}

// Both value axes are set from their own series only when both records are there. With one record,
// the axis of the absent one becomes automatic and the other keeps its range.
void TframeDataCompare::AdjustZero()
{
  if (!m_data1)
    chData->SetAxisAutomatic(TChartAxisSide::Left, true);
  if (!m_data2)
    chData->SetAxisAutomatic(TChartAxisSide::Right, true);
  if (m_data1 && m_data2) {
    double lo = 0.0, hi = 0.0;
    seriesRange(*sData1, lo, hi);
    setAxis(LeftSide, compare::SymmetricRange(lo, hi));
    seriesRange(*sData2, lo, hi);
    setAxis(RightSide, compare::SymmetricRange(lo, hi));
  }
}

// An axis shift of 12.5 on a millisecond chart, coefficient 1000, gives 0.0125 s.
double TframeDataCompare::Shift() const
{
  return compare::AxisShift(axis(TopSide), axis(BottomSide)) / timeCoefficient();
}

// Computed from the axes as they stand, whereas Speed returns what the edit holds, which may have
// been typed.
double TframeDataCompare::ShiftSpeed() const
{
  return compare::SpeedFromShift(m_data1, m_data2, Shift());
}

double TframeDataCompare::Speed() const
{
  return edResultSpeed->BaseValue();
}

// Runs after each drawing as well as after direct changes. An edit with the focus is left alone,
// so that a redraw does not replace a number while it is being typed.
void TframeDataCompare::AfterRedraw()
{
  if (m_inValueChange)
    return;
  if (!edResultTime->hasFocus())
    edResultTime->SetSafeBaseValue(Shift());
  if (!edResultSpeed->hasFocus())
    edResultSpeed->SetSafeBaseValue(m_data1 && m_data2 ? compare::ShownSpeed(ShiftSpeed()) : std::nan(""));
  // The ranges are scanned only after the series changed, not at each drawing, since the scan goes
  // through all samples.
  if (m_saveAxes) {
    seriesRange(*sData1, lmin, lmax);
    seriesRange(*sData2, rmin, rmax);
    m_saveAxes = false;
  }
}

// The edit that changed is the source: a typed shift yields the velocity, a typed velocity yields
// the shift. The top axis stays put and the bottom one is placed relative to it, so a shift of
// 0.0125 s becomes 12.5 on a millisecond axis.
void TframeDataCompare::valueChanged(TPelorUnitEdit *edit)
{
  if (m_unitChanging)
    return;
  // Moving the axis can lead to a redraw; the flag stops AfterRedraw from writing to the edits
  // meanwhile.
  m_inValueChange = true;
  double shift = std::nan("");
  if (edit == edResultTime) {
    shift = edResultTime->BaseValue();
    edResultSpeed->SetSafeBaseValue(compare::SpeedFromShift(m_data1, m_data2, shift));
  } else {
    const double speed = edResultSpeed->BaseValue();
    shift = compare::ShiftFromSpeed(m_data1, m_data2, speed);
    edResultTime->SetSafeBaseValue(shift);
  }
  // A NaN shift, as from an empty edit, leaves the chart where it is.
  if (!std::isnan(shift))
    setAxis(BottomSide, compare::ShiftedAxis(axis(TopSide), shift * timeCoefficient()));
  m_inValueChange = false;
}

// Setting the value by code raises no change event, so the handler is called directly.
void TframeDataCompare::SetTypedShift(double seconds)
{
  edResultTime->SetSafeBaseValue(seconds);
  valueChanged(edResultTime);
}

void TframeDataCompare::SetTypedSpeed(double speed)
{
  edResultSpeed->SetSafeBaseValue(speed);
  valueChanged(edResultSpeed);
}

// The velocity comes from the edit, so a typed value is kept as typed and not recomputed from the
// axes. The broadcast names this frame as sender, which makes its own ReceiveBroadcast ignore it.
void TframeDataCompare::Register()
{
  const double speed = Speed();
  if (std::isnan(speed) || !m_data1 || !m_data2) {
    QApplication::beep();
    ui::showError(QStringLiteral("No Velocity Value"));
    return;
  }
  if (!frmMain)
    return;
  TSCAnalyses &analyses = frmMain->Manager().Analyses;
  const int index = analyses.RegisterAnalysis(m_data1, m_data2, speed);
  Analysis = analyses.GetAnalysis(index);
  frmMain->Broadcast(this, scoRegisterAnalysis, Analysis);
}

// The operation is not looked at: data that points to one of the two records causes that record to
// be read and filtered again. Axis ranges are not reset here.
void TframeDataCompare::ReceiveBroadcast(void *sender, TSCOperation, void *data)
{
  if (sender == this || !data)
    return;
  if (data == m_data1)
    showRecord(m_data1, sData1, m_filtered1, m_filter1, 1.0);
  else if (data == m_data2)
    showRecord(m_data2, sData2, m_filtered2, m_filter2, cbxPhaseExchange->isChecked() ? -1.0 : 1.0);
  else
    return;
  chData->Refresh();
}

// Also called by LoadIni and by itself, with the control standing for the action wanted. Nothing
// happens while the frame is locked.
void TframeDataCompare::timeLinesClicked(QObject *sender)
{
  if (Locked())
    return;
  if (sender == cbxTimeLines) {
    const bool visible = cbxTimeLines->isChecked();
    chData->SetAxisLineActive(toolLineTop, visible);
    chData->SetAxisLineActive(toolLineBottom, visible);
    // Both lines at 0 count as not yet placed, so showing them first moves them to their reset
    // positions.
    if (visible && chData->AxisLineValue(toolLineTop) == 0.0 && chData->AxisLineValue(toolLineBottom) == 0.0)
      timeLinesClicked(btnTimeLinesReset);
  } else if (sender == btnTimeLinesSynchronize) {
    // Only the bottom axis moves; the top axis and both lines serve as input. The shift changes
    // with it, so the edits are read again.
    setAxis(BottomSide,
            compare::SynchronizedAxis(axis(TopSide), axis(BottomSide), chData->AxisLineValue(toolLineTop),
                                      chData->AxisLineValue(toolLineBottom)));
    AfterRedraw();
  } else if (sender == btnTimeLinesReset) {
    double top = 0.0, bottom = 0.0;
    compare::ResetTimeLines(axis(TopSide), axis(BottomSide), top, bottom);
    chData->SetAxisLineValue(toolLineTop, top);
    chData->SetAxisLineValue(toolLineBottom, bottom);
  }
}

// Rescales lines and time axes so that the view stays the same in the new unit. From seconds to
// milliseconds f is 1000 / 1, and an axis of 0 to 0.2 becomes 0 to 200.
void TframeDataCompare::timeUnitChanged()
{
  TPelorUnits *units = cmbTime->Units();
  if (!units)
    return;
  // m_timeTag still names the previous unit here, while cmbTime already has the new one.
  const double oldCoef = units->GetUnitCoefByID(m_timeTag);
  const double f = timeCoefficient() / (oldCoef == 0.0 || std::isnan(oldCoef) ? 1.0 : oldCoef);
  // The edit shows the same shift in the new unit: that is no typed value.
  m_unitChanging = true;
  edResultTime->SetUnitID(cmbTime->UnitID());
  m_unitChanging = false;
  for (int line : {toolLineTop, toolLineBottom})
    chData->SetAxisLineValue(line, chData->AxisLineValue(line) * f);
  for (int side : {TopSide, BottomSide}) {
    const TAxisRange r = axis(side);
    setAxis(side, {r.Minimum * f, r.Maximum * f});
  }
  // Must come last: it overwrites m_timeTag and refills both series with the new coefficient.
  RefreshChart(true, 3);
}

// The position is not used. The time axes are untouched, so zooming does not alter the shift.
void TframeDataCompare::ChartWheel(QPoint, int delta)
{
  setAxis(RightSide, compare::WheelZoom(axis(RightSide), delta));
}

void TframeDataCompare::FitAxes()
{
  // The counts are checked because front and back need at least one point; taking them as the time
  // limits assumes X in ascending order.
  if (m_data1 && m_data2 && sData1->Count() > 0 && sData2->Count() > 0) {
    TAxisRange top = axis(TopSide), bottom = axis(BottomSide);
    // Taken before the fit overwrites both ranges, and left in chart units because the X values
    // are in them too.
    const double s = compare::AxisShift(top, bottom);
    compare::FitTimeAxes(sData1->X.front(), sData1->X.back(), sData2->X.front(), sData2->X.back(), s, top,
                         bottom);
    setAxis(TopSide, top);
    setAxis(BottomSide, bottom);
  }
  TAxisRange left = axis(LeftSide), right = axis(RightSide);
  // Uses the ranges AfterRedraw saved last, not a fresh scan.
  compare::FitValueAxes(lmin, lmax, rmin, rmax, left, right);
  setAxis(LeftSide, left);
  setAxis(RightSide, right);
  chData->update();
}

void TframeDataCompare::ClearAxesAndEdits()
{
  for (TChartAxisSide side :
       {TChartAxisSide::Left, TChartAxisSide::Top, TChartAxisSide::Right, TChartAxisSide::Bottom})
    chData->SetAxisAutomatic(side, true);
  // The records stay in place, so a later AfterRedraw fills the edits from the axes again.
  edResultTime->SetSafeBaseValue(0.0);
  edResultSpeed->SetSafeBaseValue(std::nan(""));
}
