/*
 * Compares two records at an adjustable time position and shows them as shifted traces, sums and
 * differences, spectra and velocities. The value of scrollMain is the shared position: the time
 * and velocity edits, the bar itself and the peak search all end in Refresh, which updates the
 * edits and the visible page. Select picks the records, and until both are chosen Refresh does
 * nothing. Records belong to the main window's manager, so after a load broadcast the window drops
 * pointers the manager no longer holds.
 */
#include "AutoForm.h"

#include "AutoCalc.h"
#include "FreqAnalysisFrame.h"
#include "IniUnitsControls.h"
#include "PelorUnitControls.h"
#include "PelorValueEdit.h"
#include "SCData.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "UserInteraction.h"
#include "XYChartView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace
{

// A label's "&" marks its key only once it has a buddy; without one it is drawn as it stands.
QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
  // The buddy must already have its parent, as the label is created in the same one.
  auto *label = new QLabel(text, buddy->parentWidget());
  label->setBuddy(buddy);
  return label;
}

// Replaces the points without redrawing; the caller refreshes the chart when all its series are
// filled.
void fill(TChartSeries *series, const QList<QPointF> &points)
{
  series->Clear();
  for (const QPointF &p : points)
    series->Add(p.x(), p.y());
}

double largestMagnitude(std::initializer_list<const TChartSeries *> series)
{
  // NaN and infinite samples are passed over so that the result can serve as an axis end. Without
  // finite samples it is 0.
  double m = 0.0;
  for (const TChartSeries *s : series)
    for (double y : s->Y)
      if (std::isfinite(y))
        m = std::max(m, std::abs(y));
  return m;
}

double largestX(std::initializer_list<const TChartSeries *> series)
{
  // Starting from 0, the result is never negative, and a NaN is ignored because it compares false.
  double m = 0.0;
  for (const TChartSeries *s : series)
    for (double x : s->X)
      m = std::max(m, x);
  return m;
}

// Builds one tab with a chart above its limit edits and hands the parts back through the reference
// arguments. Row 0 of the panel is taken by the limits, so callers add their own controls from row
// 1 on.
QWidget *chartPage(QTabWidget *tabs, const QString &caption, TXYChartView *&chart, const QString &bottomTitle,
                   TPelorValueEdit *&minimum, TPelorValueEdit *&maximum, QGridLayout *&panel)
{
  auto *page = new QWidget(tabs);
  auto *layout = new QVBoxLayout(page);
  chart = new TXYChartView(page);
  chart->Chart().BottomAxis.Title = bottomTitle;
  chart->Chart().AxisTitlesVisible = true;
  layout->addWidget(chart, 1);
  panel = new QGridLayout;
  minimum = new TPelorValueEdit(page);
  maximum = new TPelorValueEdit(page);
  for (TPelorValueEdit *e : {minimum, maximum}) {
    e->SetSpinVisible(true);
    e->SetIncrement(0.1);
    // NaN leaves the edit empty, which limitChanged takes to mean that this end follows the data.
    e->SetValue(std::nan(""));
  }
  panel->addWidget(buddyLabel(QStringLiteral("&Minimum:"), minimum), 0, 0);
  panel->addWidget(minimum, 0, 1);
  panel->addWidget(buddyLabel(QStringLiteral("Ma&xmimum:"), maximum), 0, 2);
  panel->addWidget(maximum, 0, 3);
  layout->addLayout(panel);
  tabs->addTab(page, caption);
  return page;
}

} // namespace

TfrmAuto::TfrmAuto(QWidget *parent) : QWidget(parent)
{
  setWindowTitle(QStringLiteral("Testy obliczeń automatycznych"));
  auto *layout = new QVBoxLayout(this);
  pgMain = new QTabWidget(this);
  layout->addWidget(pgMain, 1);

  tabData = new QWidget(pgMain);
  auto *dataLayout = new QVBoxLayout(tabData);
  dataLayout->setContentsMargins(0, 0, 0, 0);
  frmData = new TframeFreqAnalysis(tabData);
  dataLayout->addWidget(frmData);
  pgMain->addTab(tabData, QStringLiteral("Selected Data"));

  QGridLayout *panel = nullptr;
  // The first record is drawn against the top axis and the second against the bottom one, so that
  // each can have a time range of its own.
  tabOriginal = chartPage(pgMain, QStringLiteral("Original"), chOriginal, QStringLiteral("Time [ms]"),
                          edOriginalMinimum, edOriginalMaximum, panel);
  sData1 =
      chOriginal->AddSeries(QStringLiteral("Data 1"), Qt::red, TChartAxisSide::Top, TChartAxisSide::Left);
  sData2 = chOriginal->AddSeries(QStringLiteral("Data 2"), Qt::green);
  sPower1 =
      chOriginal->AddSeries(QStringLiteral("Power 1"), Qt::red, TChartAxisSide::Top, TChartAxisSide::Left);
  sPower2 = chOriginal->AddSeries(QStringLiteral("Power 2"), Qt::green, TChartAxisSide::Bottom,
                                  TChartAxisSide::Right);
  // The power curves share their record's colour and are told apart by the dotted line.
  sPower1->Pen.setStyle(Qt::DotLine);
  sPower2->Pen.setStyle(Qt::DotLine);
  chOriginal->Chart().RightAxis.GridVisible = false;
  chOriginal->SetAxisScroll(TChartAxisSide::Bottom, true);

  tabAddSub = chartPage(pgMain, QStringLiteral("Add / Sub"), chAddSub, QStringLiteral("Time [ms]"),
                        edAddSubMinimum, edAddSubMaximum, panel);
  sAdd = chAddSub->AddSeries(QStringLiteral("Add"), Qt::red);
  sSub = chAddSub->AddSeries(QStringLiteral("Sub"), Qt::green);
  toolAddSub = chAddSub->AddBand(0.0, 10.0, Qt::blue);
  // Dragging the band changes no series, so only the two sums are worked out again.
  chAddSub->OnBandDragEnd = [this](int, bool, double) { RefreshBandSums(); };
  edAddSubAdd = new QLineEdit(tabAddSub);
  edAddSubSub = new QLineEdit(tabAddSub);
  edAddSubAdd->setReadOnly(true);
  edAddSubSub->setReadOnly(true);
  panel->addWidget(buddyLabel(QStringLiteral("&Add:"), edAddSubAdd), 1, 0);
  panel->addWidget(edAddSubAdd, 1, 1);
  panel->addWidget(buddyLabel(QStringLiteral("&Sub:"), edAddSubSub), 1, 2);
  panel->addWidget(edAddSubSub, 1, 3);

  tabFFT = chartPage(pgMain, QStringLiteral("FFT"), chFFT, QStringLiteral("Frequency [kHz]"), edFFTMinimum,
                     edFFTMaximum, panel);
  sFFTAdd = chFFT->AddSeries(QStringLiteral("Add"), Qt::red);
  sFFTSub = chFFT->AddSeries(QStringLiteral("Sub"), Qt::green);
  cbxFFTLog = new QCheckBox(QStringLiteral("Logarythmic"), tabFFT);
  btnFFTCalcLeft = new QPushButton(QStringLiteral("<<< Calc Left"), tabFFT);
  btnFFTCalcRight = new QPushButton(QStringLiteral("Calc Right >>>"), tabFFT);
  cbxFFTCalcAdd = new QCheckBox(QStringLiteral("Calc Add"), tabFFT);
  cbxFFTCalcAdd->setChecked(true);
  panel->addWidget(cbxFFTLog, 1, 0);
  panel->addWidget(btnFFTCalcLeft, 1, 1);
  panel->addWidget(btnFFTCalcRight, 1, 2);
  panel->addWidget(cbxFFTCalcAdd, 1, 3);

  tabVelocity = new QWidget(pgMain);
  auto *velocity = new QVBoxLayout(tabVelocity);
  chVelocity = new TXYChartView(tabVelocity);
  chVelocity->Chart().BottomAxis.Title = QStringLiteral("Frequency [kHz]");
  chVelocity->Chart().LeftAxis.Title = QStringLiteral("Velocity [m/s]");
  chVelocity->Chart().RightAxis.Title = QStringLiteral("Time [ms]");
  chVelocity->Chart().AxisTitlesVisible = true;
  chVelocity->Chart().RightAxis.GridVisible = false;
  sVelocity = chVelocity->AddSeries(QStringLiteral("Velocity"), Qt::red);
  sVelocityAmplitude = chVelocity->AddSeries(QStringLiteral("Amplitude"), Qt::green, true);
  chVelocity->SetSeriesInLegend(1, false);
  sVelocityTime = chVelocity->AddSeries(QStringLiteral("Time"), Qt::blue, true);
  btnVelocityCalc = new QPushButton(QStringLiteral("btnVelocityCalc"), tabVelocity);
  velocity->addWidget(chVelocity, 1);
  velocity->addWidget(btnVelocityCalc, 0, Qt::AlignLeft);
  pgMain->addTab(tabVelocity, QStringLiteral("Velocity"));

  auto *bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("panBottom"));
  auto *grid = new QGridLayout(bottom);
  cmbData1 = new QComboBox(bottom);
  cmbData2 = new QComboBox(bottom);
  btnSelect = new QPushButton(QStringLiteral("&Select"), bottom);
  cmbFilter = new QComboBox(bottom);
  cmbFilter->addItems(autocalc::FilterShapeNames());
  edTimeOffset = new TPelorUnitEdit(bottom);
  edSpeed = new TPelorUnitEdit(bottom);
  btnPartTransform = new QPushButton(QStringLiteral("btnPartTransform"), bottom);
  btnPower = new QPushButton(QStringLiteral("btnPower"), bottom);
  btnAdvPower = new QPushButton(QStringLiteral("btnAdvPower"), bottom);
  edFFTCount = new QSpinBox(bottom);
  edFFTCount->setRange(INT_MIN, INT_MAX);
  edFFTCount->setValue(33);
  scrollMain = new QScrollBar(Qt::Horizontal, bottom);
  scrollMain->setRange(autocalc::MinPosition, autocalc::MaxPosition);
  auto *lblOffset = new QLabel(QStringLiteral("&Time Offset"), bottom);
  auto *lblSpeed = new QLabel(QStringLiteral("&Velocity"), bottom);
  grid->addWidget(buddyLabel(QStringLiteral("Data &1:"), cmbData1), 0, 0);
  grid->addWidget(cmbData1, 0, 1);
  grid->addWidget(buddyLabel(QStringLiteral("Data &2:"), cmbData2), 0, 2);
  grid->addWidget(cmbData2, 0, 3);
  grid->addWidget(btnSelect, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("Filter:"), bottom), 0, 5);
  grid->addWidget(cmbFilter, 0, 6);
  grid->addWidget(lblOffset, 1, 0);
  grid->addWidget(edTimeOffset, 1, 1);
  grid->addWidget(lblSpeed, 1, 2);
  grid->addWidget(edSpeed, 1, 3);
  grid->addWidget(btnPartTransform, 1, 4);
  grid->addWidget(btnPower, 1, 5);
  grid->addWidget(btnAdvPower, 1, 6);
  grid->addWidget(edFFTCount, 1, 7);
  grid->addWidget(scrollMain, 2, 0, 1, 8);
  layout->addWidget(bottom);

  // The edits also work without the globals object; they then have no unit set.
  if (dmGlobals) {
    edTimeOffset->SetUnits(&dmGlobals->unitsTime);
    edSpeed->SetUnits(&dmGlobals->unitsSpeed);
  }
  edTimeOffset->SetUnitValueStyle(uvsMain);
  edSpeed->SetUnitValueStyle(uvsMain);
  edTimeOffset->SetLabel(lblOffset, QStringLiteral("&Time Offset"));
  edSpeed->SetLabel(lblSpeed, QStringLiteral("&Velocity"));
  for (TPelorUnitEdit *e : {edTimeOffset, edSpeed}) {
    e->SetDecimals(1);
    e->SetKeepDecimals(true);
  }
  edTimeOffset->SetSpinVisible(true);
  edTimeOffset->SetIncrement(0.1);
  edSpeed->SetIncrement(1.0);
  edTimeOffset->OnChange = [this] { valueChanged(edTimeOffset); };
  edSpeed->OnChange = [this] { valueChanged(edSpeed); };

  // The frame and the lists are filled before the signals are connected, so filling them triggers
  // none of the handlers below.
  frmData->Initialize(ManagerRecords(), false);
  fillLists();

  connect(btnSelect, &QPushButton::clicked, this, [this] { Select(); });
  // The signal cannot say who moved the bar, so the handler passes on m_source, which setPosition
  // sets for the length of the move. When the user drags the bar it is null and both edits are
  // updated.
  connect(scrollMain, &QScrollBar::valueChanged, this, [this] { Refresh(m_source); });
  connect(pgMain, &QTabWidget::currentChanged, this, [this] { Refresh(); });
  connect(btnFFTCalcLeft, &QPushButton::clicked, this, [this] { PeakSearch(-1); });
  connect(btnFFTCalcRight, &QPushButton::clicked, this, [this] { PeakSearch(1); });
  connect(btnVelocityCalc, &QPushButton::clicked, this, [this] { VelocityCalc(); });
  connect(btnPower, &QPushButton::clicked, this, [this] { Power(); });
  connect(btnAdvPower, &QPushButton::clicked, this, [this] { AdvPower(); });
  connect(btnPartTransform, &QPushButton::clicked, this, [this] { PartTransform(); });
  connect(cmbFilter, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
  connect(cbxFFTLog, &QCheckBox::clicked, this, [this] {
    chFFT->Chart().BottomAxis.Logarithmic = cbxFFTLog->isChecked();
    chFFT->Refresh();
  });
  // Both edits of a chart get the same handler, since a change of either end needs both values to
  // set the range.
  for (auto [chart, minimum, maximum] : {std::tuple{chOriginal, edOriginalMinimum, edOriginalMaximum},
                                         std::tuple{chAddSub, edAddSubMinimum, edAddSubMaximum},
                                         std::tuple{chFFT, edFFTMinimum, edFFTMaximum}}) {
    minimum->OnChange = [this, chart, minimum, maximum] { limitChanged(chart, minimum, maximum); };
    maximum->OnChange = [this, chart, minimum, maximum] { limitChanged(chart, minimum, maximum); };
  }
  // Three nodes, to match the three spectrum values PeakSearch gathers.
  m_calc.PrepareLagrange(3);
  pgMain->setCurrentWidget(tabData);
}

TfrmAuto::~TfrmAuto() = default;

void TfrmAuto::fillLists()
{
  cmbData1->clear();
  cmbData2->clear();
  if (!frmMain)
    return;
  for (int i = 0; i < frmMain->Manager().Count(); ++i) {
    TSCData *r = frmMain->Manager().GetData(i);
    const QString id = r->GetIdentifier(1.0, QStringLiteral("m"), false);
    // Only the address is stored, and it outlives the record if the manager frees it. Select
    // therefore checks it with inManager before use.
    cmbData1->addItem(id, QVariant::fromValue(static_cast<void *>(r)));
    cmbData2->addItem(id, QVariant::fromValue(static_cast<void *>(r)));
  }
}

// Compares addresses and never reads through the argument, so it may be called with a pointer to a
// record already freed.
bool TfrmAuto::inManager(const TSCData *data) const
{
  if (!frmMain || !data)
    return false;
  for (int i = 0; i < frmMain->Manager().Count(); ++i)
    if (frmMain->Manager().GetData(i) == data)
      return true;
  return false;
}

void TfrmAuto::letGoOfFreedRecords()
{
  // The lists are rebuilt from what the manager holds now; a record it no longer holds is gone.
  if (!inManager(m_data1) || !inManager(m_data2)) {
    // One lost record ends the comparison: both pointers are dropped and the curves emptied,
    // because the series show the two together.
    m_data1 = m_data2 = nullptr;
    for (TChartSeries *s : {sData1, sData2, sPower1, sPower2, sAdd, sSub, sFFTAdd, sFFTSub, sVelocity,
                            sVelocityAmplitude, sVelocityTime})
      s->Clear();
  }
  // The frame is emptied before it gets the new record list, then receives the pair again if both
  // records survived.
  frmData->SetData(nullptr);
  frmData->ClearAllData();
  frmData->Initialize(ManagerRecords(), false);
  // Testing one pointer is enough here, as the block above leaves both set or both null.
  if (m_data1) {
    frmData->SetData(m_data1);
    frmData->AddData(m_data2);
  }
  fillLists();
}

void TfrmAuto::ReceiveBroadcast(void *sender, TSCOperation operation, void *data)
{
  // Only the manager's own operations load or free records.
  if (frmMain && sender == &frmMain->Manager() && data == &frmMain->Manager() &&
      (operation == scoLoad || operation == scoNone))
    letGoOfFreedRecords();
}

void TfrmAuto::Select()
{
  // An empty list yields a null pointer, which inManager rejects, so the choice becomes null
  // rather than a stale address.
  auto chosen = [this](QComboBox *list) {
    TSCData *r = static_cast<TSCData *>(list->currentData().value<void *>());
    return inManager(r) ? r : nullptr;
  };
  m_data1 = chosen(cmbData1);
  m_data2 = chosen(cmbData2);
  frmData->SetData(nullptr);
  frmData->ClearAllData();
  frmData->SetData(m_data1);
  frmData->AddData(m_data2);
  if (m_data1)
    m_data1->FillSeries(scFiltered, sData1, 1000.0, 1.0);
  chOriginal->Refresh();
  // A scroll bar signals only a real change. At 0 already, setValue would do nothing, so Refresh
  // is called directly.
  if (scrollMain->value() == 0)
    Refresh();
  else
    scrollMain->setValue(0);
}

// Brings the edits and the visible page in line with the bar. The edit that caused the change is
// left alone, so the text being typed is not rewritten from the rounded position. Hidden pages are
// not computed; changing tabs calls Refresh again.
void TfrmAuto::Refresh(QObject *source)
{
  if (!m_data1 || !m_data2)
    return;
  const int p = scrollMain->value();
  if (source != edTimeOffset)
    edTimeOffset->SetSafeBaseValue(autocalc::TimeOffset(p, m_data1->Interval()));
  if (source != edSpeed)
    edSpeed->SetSafeBaseValue(autocalc::Speed(m_data1, m_data2, p));
  QWidget *page = pgMain->currentWidget();
  if (page == tabOriginal)
    refreshOriginal();
  else if (page == tabAddSub)
    refreshAddSub();
  else if (page == tabFFT)
    refreshFFT();
}

void TfrmAuto::setPosition(int position, QObject *source)
{
  // Set before the bar moves, because setValue runs the handler, and with it Refresh, before it
  // returns. It must be cleared afterwards, or a later drag would leave that edit out of date.
  m_source = source;
  if (scrollMain->value() == position)
    Refresh(source);
  else
    scrollMain->setValue(position);
  m_source = nullptr;
}

void TfrmAuto::valueChanged(TPelorUnitEdit *edit)
{
  if (!m_data1)
    return;
  // The value is read in base units, whatever unit the edit shows. If it gives no position, the
  // bar and the charts stay where they are.
  const double value = edit->BaseValue();
  const std::optional<int> p = edit == edTimeOffset
                                   ? autocalc::PositionFromTimeOffset(value, m_data1->Interval())
                                   : autocalc::PositionFromSpeed(m_data1, m_data2, value);
  if (p)
    setPosition(*p, edit);
}

void TfrmAuto::refreshOriginal()
{
  // Only the second record moves with the position; the first keeps the points it already has.
  fill(sData2, autocalc::ShiftedSeries(*m_data2, scrollMain->value()));
  chOriginal->Refresh();
}

void TfrmAuto::refreshAddSub()
{
  QList<QPointF> add, sub;
  autocalc::AddSubSeries(*m_data1, *m_data2, scrollMain->value(), add, sub);
  fill(sAdd, add);
  fill(sSub, sub);
  chAddSub->Refresh();
  RefreshBandSums();
}

void TfrmAuto::RefreshBandSums()
{
  // BandSum takes a point list, while a series keeps X and Y apart, so the pairs are put together
  // here.
  auto points = [](const TChartSeries *s) {
    QList<QPointF> p;
    for (std::size_t i = 0; i < s->X.size(); ++i)
      p.append({s->X[i], s->Y[i]});
    return p;
  };
  const double a = chAddSub->BandStart(toolAddSub), b = chAddSub->BandEnd(toolAddSub);
  edAddSubAdd->setText(QString::number(autocalc::BandSum(points(sAdd), a, b), 'g', 10));
  edAddSubSub->setText(QString::number(autocalc::BandSum(points(sSub), a, b), 'g', 10));
}

void TfrmAuto::refreshFFT()
{
  QList<QPointF> add, sub;
  autocalc::SumDifferenceSpectra(*m_data1, *m_data2, scrollMain->value(), add, sub);
  fill(sFFTAdd, add);
  fill(sFFTSub, sub);
  chFFT->Refresh();
}

// Reads the last point of the chosen spectrum at three positions and lets autocalc estimate the
// peak from them. Starting at 10 with step -1, these are 10, 9 and 8. Each setPosition refills the
// FFT series before it returns, provided the FFT page is the visible one, where the two buttons
// sit. The bar is left at the last position, not at the peak.
void TfrmAuto::PeakSearch(int step)
{
  if (!m_data1 || !m_data2)
    return;
  const TChartSeries *series = cbxFFTCalcAdd->isChecked() ? sFFTAdd : sFFTSub;
  // An empty spectrum has no last point to read.
  if (series->Count() == 0)
    return;
  const int p0 = scrollMain->value();
  const double y0 = series->Y.back();
  setPosition(p0 + step, nullptr);
  // If the spectrum at the new position is empty, the previous value stands in, as back() on an
  // empty series is not allowed.
  const double y1 = series->Count() ? series->Y.back() : y0;
  setPosition(p0 + 2 * step, nullptr);
  const double y2 = series->Count() ? series->Y.back() : y1;
  const autocalc::TPeak peak =
      autocalc::PeakSearch(m_calc, y0, y1, y2, p0, step, m_data1->Interval(), m_data1, m_data2);
  ui::showMessage(autocalc::PeakMessage(peak));
}

void TfrmAuto::VelocityCalc()
{
  // The curves come from the first record alone, so the second need not be chosen.
  if (!m_data1)
    return;
  QList<QPointF> v, t, a;
  autocalc::VelocityByPhase(*m_data1, v, t, a);
  fill(sVelocity, v);
  fill(sVelocityTime, t);
  fill(sVelocityAmplitude, a);
  chVelocity->Refresh();
}

void TfrmAuto::Power()
{
  if (!m_data1 || !m_data2)
    return;
  // The second record moves to the right axis so that each is scaled by its own amplitude. The
  // change lasts: later refreshes keep drawing it there.
  sData2->VertAxis = &chOriginal->Chart().RightAxis;
  chOriginal->Chart().RightAxis.Visible = true;
  m_data1->FillSeries(scData, sData1, 1000.0, 1.0);
  m_data2->FillSeries(scData, sData2, 1000.0, 1.0);
  fill(sPower1, autocalc::NeighbourPower(*m_data1));
  fill(sPower2, autocalc::NeighbourPower(*m_data2));
  const double left = largestMagnitude({sData1, sPower1}), right = largestMagnitude({sData2, sPower2});
  // Symmetric ranges put zero at mid-height on both axes. With magnitudes 3 and 50 they run from
  // -3 to 3 and from -50 to 50, and the zero lines coincide.
  chOriginal->SetAxisRange(TChartAxisSide::Left, -left, left);
  chOriginal->SetAxisRange(TChartAxisSide::Right, -right, right);
  chOriginal->Refresh();
}

void TfrmAuto::AdvPower()
{
  if (!m_data1 || !m_data2)
    return;
  // Power fills the record curves and sets up the right axis; only its two power curves are then
  // replaced. The ranges must be computed anew because the energies can be larger or smaller than
  // the values they replace.
  Power();
  fill(sPower1, autocalc::WindowedEnergy(*m_data1, edFFTCount->value()));
  fill(sPower2, autocalc::WindowedEnergy(*m_data2, edFFTCount->value()));
  const double left = largestMagnitude({sData1, sPower1}), right = largestMagnitude({sData2, sPower2});
  chOriginal->SetAxisRange(TChartAxisSide::Left, -left, left);
  chOriginal->SetAxisRange(TChartAxisSide::Right, -right, right);
  // The same end on both time axes gives the records one common time scale, the longer record
  // deciding.
  const double end = largestX({sData1, sData2});
  chOriginal->SetAxisRange(TChartAxisSide::Bottom, 0.0, end);
  chOriginal->SetAxisRange(TChartAxisSide::Top, 0.0, end);
}

void TfrmAuto::PartTransform()
{
  if (!m_data1 || !m_data2)
    return;
  for (TSCData *record : {m_data1, m_data2})
    autocalc::PartTransform(*record, [this](int position, int count) {
      setWindowTitle(QStringLiteral("%1 / %2").arg(position).arg(count));
    });
  // The results go into the two series of the frame on the first tab, not into this window's own
  // charts.
  m_data1->FillSeries(scFiltered, frmData->sOriginal, 1000.0, 1.0);
  m_data2->FillSeries(scFiltered, frmData->sInterpreted, 1000.0, 1.0);
  frmData->chData->Refresh();
}

void TfrmAuto::showFilterShape(TSCData *record)
{
  // A list without a selection has index -1, which is raised to 0, the first shape. The index is
  // cast straight to the enumeration, so the names in the list must keep the order of its values.
  autocalc::ApplyFilterShape(*record, autocalc::TFilterShape(std::max(0, cmbFilter->currentIndex())));
  const double kt = UnitCoefficientOr1(frmData->cmbTime);
  const double kf = UnitCoefficientOr1(frmData->cmbFreq);
  // Redraws the first curve tagged with this record and stops there. sOriginal is passed over, so
  // it goes on showing what it held. The factors come from the frame's unit lists, to match the
  // units its axes are in.
  for (int i = 0; i < frmData->chData->SeriesCount(); ++i)
    if (TChartSeries *s = frmData->chData->Series(i); s->TagObject == record && s != frmData->sOriginal) {
      record->FillSeries(scFiltered, s, kt, 1.0);
      break;
    }
  // The same search in the spectrum chart, where sPhase carries the tag as well but must not
  // receive amplitudes.
  for (int i = 0; i < frmData->chSpectrum->SeriesCount(); ++i)
    if (TChartSeries *s = frmData->chSpectrum->Series(i); s->TagObject == record && s != frmData->sPhase) {
      record->FillSeries(scAmplitude, s, kf, 1.0);
      break;
    }
}

void TfrmAuto::FilterChanged()
{
  if (!m_data1 || !m_data2)
    return;
  // The weighting works on copies: a second choice never lands on a weighted spectrum.
  const QList<TSCSpectrumElement> kept1 = m_data1->Spectrum, kept2 = m_data2->Spectrum;
  m_data1->Filters().Run(nullptr);
  m_data2->Filters().Run(nullptr);
  showFilterShape(m_data1);
  showFilterShape(m_data2);
  frmData->chData->update();
  frmData->chSpectrum->update();
  m_data1->Spectrum = kept1;
  m_data2->Spectrum = kept2;
  Refresh();
}

void TfrmAuto::limitChanged(TXYChartView *chart, TPelorValueEdit *minimum, TPelorValueEdit *maximum)
{
  const double lo = minimum->Value(), hi = maximum->Value();
  // An empty end follows the data; the chart keeps one range per axis, so it takes the other end
  // from where the axis stands.
  if (std::isnan(lo) && std::isnan(hi)) {
    // With both ends empty there is nothing to fix, so the axis simply goes back to automatic.
    chart->SetAxisAutomatic(TChartAxisSide::Left, true);
    return;
  }
  chart->SetAxisAutomatic(TChartAxisSide::Left, true);
  const TChartAxis &axis = chart->Chart().LeftAxis;
  // With an empty minimum and a maximum of 5, the range runs from the axis' current minimum to 5.
  chart->SetAxisRange(TChartAxisSide::Left, std::isnan(lo) ? axis.Minimum : lo,
                      std::isnan(hi) ? axis.Maximum : hi);
}

// Gives null without a main window, which is what would show the form, so callers must test the
// result.
TfrmAuto *NewAutoWindow()
{
  if (!frmMain)
    return nullptr;
  auto *form = new TfrmAuto;
  frmMain->ShowInMdi(form, QSize(1000, 700));
  return form;
}
