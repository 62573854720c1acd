/*
 * Shows one record as a time chart and a spectrum and lets the user edit a set of frequency
 * filters on them. Edits go to m_internal, a working copy; the record's own filters change when
 * ApplyFilters() stores and runs that copy. Filter i of m_internal, row i of listFilters and band
 * i of chSpectrum are the same filter. In both charts series 0 and 1 belong to the shown record,
 * and overlaid records follow from 2. BeginUpdate() and EndUpdate() bracket widget changes that
 * must not run the handlers testing Locked().
 */
#include "FreqAnalysisFrame.h"

#include "IniUnitsControls.h"
#include "PelorUnitControls.h"
#include "SCData.h"
#include "SCIni.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "SoundOutput.h"
#include "UserInteraction.h"
#include "XYChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
const QColor kBandColour(0x00, 0xFF, 0x00); // lime

QString filterFileFilter()
{
  return QStringLiteral("SC Filter Settings File (%1);;All Files (*)")
      .arg(CaseBlindPattern(QStringLiteral("scfs")));
}

// The charts' own popup outside their plots.
void chartPopup(TXYChartView *chart, QPoint globalPos)
{
  // exec() blocks until the menu closes. The chart goes out through the main window's
  // OnExportChart, so without a main window or that hook the choice does nothing.
  QMenu popup;
  QAction *copy = popup.addAction(QStringLiteral("&Copy Graph"));
  if (popup.exec(globalPos) == copy && frmMain && frmMain->OnExportChart)
    frmMain->OnExportChart(chart);
}

// Takes a pointer to member, so one function serves the time, frequency, phase and distance sets.
// Null without the globals, and callers hand that null on to the unit controls and
// GetIdentifier().
TPelorUnits *units(TPelorUnits TSeismicGlobals::*set)
{
  return dmGlobals ? &(dmGlobals->*set) : nullptr;
}

// The unit's coefficient in the program's set; fallback without the globals or for a unit the set
// does not hold.
double coefficient(TPelorUnits TSeismicGlobals::*set, std::int32_t unitID, double fallback)
{
  const TPelorUnits *u = units(set);
  return u && u->IndexOfID(unitID) >= 0 ? u->GetUnitCoefByID(unitID) : fallback;
}

QToolButton *toolButton(const QString &text, const QString &hint, QWidget *parent)
{
  auto *b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(hint);
  return b;
}
} // namespace

// Builds the widgets first, then connects the handlers, and ends with Initialize() on an empty
// list. The initial ticks are set before the connections exist, so they run no handler.
TframeFreqAnalysis::TframeFreqAnalysis(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("splitChart"));
  layout->addWidget(split, 1);

  chData = new TXYChartView(split);
  chData->setObjectName(QStringLiteral("chData"));
  chData->Chart().Title = QStringLiteral("Data");
  chData->Chart().LeftAxis.Title = QStringLiteral("Amplitude");
  chData->Chart().BottomAxis.Title = QStringLiteral("Time []");
  // The order of the AddSeries() calls fixes the indices used in the rest of the class: Original
  // is 0 and Interpreted is 1.
  sOriginal = chData->AddSeries(QStringLiteral("Original"), QColor(0x00, 0x80, 0x00));
  sInterpreted = chData->AddSeries(QStringLiteral("Interpreted"), QColor(0xFF, 0x00, 0x00));
  chData->TimeLinePen = QPen(QColor(0x00, 0x00, 0x80), 1);
  // These boxes and buttons are children of the chart and lie on top of it, outside any layout.
  // PlaceButtons() positions them, and the event filter below calls it when the chart is resized.
  cbxToolLine = new QCheckBox(QStringLiteral("Time Line"), chData);
  cbxMark0 = new QCheckBox(QStringLiteral("Mark 0 Value"), chData);
  cbxMark0->setChecked(true);
  btnPlayOriginal = new QPushButton(QStringLiteral("Play Original"), chData);
  btnPlayInterpreted = new QPushButton(QStringLiteral("Play Interpreted"), chData);
  chData->installEventFilter(this);
  // Drawn before the series, so the zero line lies under the traces and does not cover them.
  chData->OnBeforeDrawSeries = [this](QPainter &painter) {
    if (cbxMark0->isChecked())
      DrawZeroLine(painter, *chData);
  };

  chSpectrum = new TXYChartView(split);
  chSpectrum->setObjectName(QStringLiteral("chSpectrum"));
  chSpectrum->Chart().Title = QStringLiteral("Spectrum");
  chSpectrum->Chart().BottomAxis.Logarithmic = true;
  chSpectrum->Chart().BottomAxis.Title = QStringLiteral("Frequency []");
  chSpectrum->Chart().LeftAxis.Title = QStringLiteral("Amplitude");
  chSpectrum->Chart().RightAxis.Title = QStringLiteral("Angle []");
  chSpectrum->Chart().RightAxis.GridVisible = false;
  // Amplitude is series 0 and Phase is series 1. Phase starts hidden; LoadIni() or a click on the
  // legend can show it.
  sAmplitude = chSpectrum->AddSeries(QStringLiteral("Amplitude"), QColor(0xFF, 0x00, 0x00));
  sPhase = chSpectrum->AddSeries(QStringLiteral("Phase"), QColor(0x00, 0x80, 0x00), true);
  chSpectrum->SetSeriesActive(1, false);

  auto *bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("panBottom"));
  layout->addWidget(bottom);
  auto *bl = new QHBoxLayout(bottom);
  auto *filters = new QGroupBox(QStringLiteral("Filters"), bottom);
  auto *fl = new QGridLayout(filters);
  listFilters = new QListWidget(filters);
  listFilters->setContextMenuPolicy(Qt::CustomContextMenu);
  popFilters = new QMenu(listFilters);
  miCopy = popFilters->addAction(QStringLiteral("Copy"));
  miPaste = popFilters->addAction(QStringLiteral("Paste"));
  cbxFilterActive = new QCheckBox(QStringLiteral("Active"), filters);
  cbxZeroOffset = new QCheckBox(QStringLiteral("Zero Offset"), filters);
  cbxZeroOffset->setChecked(true);
  edFilterMin = new TPelorUnitEdit(filters);
  edFilterMax = new TPelorUnitEdit(filters);
  auto *lblMin = new QLabel(QStringLiteral("F min"), filters);
  auto *lblMax = new QLabel(QStringLiteral("F max"), filters);
  // Both edits are set up alike. Their unit and coefficient are also what FilterText() uses for
  // the rows of the list.
  for (auto [edit, label, caption] :
       {std::tuple{edFilterMin, lblMin, "F min"}, std::tuple{edFilterMax, lblMax, "F max"}}) {
    edit->SetDecimals(3);
    edit->SetLabel(label, QString::fromLatin1(caption));
    edit->SetUnits(units(&TSeismicGlobals::unitsFrequency));
    edit->SetUnitValueStyle(uvsMain);
  }
  btnAddFilter = toolButton(QStringLiteral("+"), QStringLiteral("Add new filter"), filters);
  btnDeleteFilter = toolButton(QStringLiteral("-"), QStringLiteral("Delete current filter"), filters);
  btnLoadFilters = toolButton(QStringLiteral("L"), QStringLiteral("Load filter settings"), filters);
  btnSaveFilters = toolButton(QStringLiteral("S"), QStringLiteral("Save filter settings"), filters);
  btnApplyFilters = toolButton(QStringLiteral("A"), QStringLiteral("Apply filter settings"), filters);
  btnCancelFilters = toolButton(QStringLiteral("C"), QStringLiteral("Cancel filter settings"), filters);
  fl->addWidget(listFilters, 0, 0, 4, 1);
  fl->addWidget(cbxFilterActive, 0, 1);
  fl->addWidget(cbxZeroOffset, 0, 2);
  fl->addWidget(lblMin, 1, 1);
  fl->addWidget(edFilterMin, 1, 2);
  fl->addWidget(lblMax, 2, 1);
  fl->addWidget(edFilterMax, 2, 2);
  auto *buttons = new QHBoxLayout;
  for (QToolButton *b :
       {btnAddFilter, btnDeleteFilter, btnLoadFilters, btnSaveFilters, btnApplyFilters, btnCancelFilters})
    buttons->addWidget(b);
  fl->addLayout(buttons, 3, 1, 1, 2);
  bl->addWidget(filters, 2);

  auto *actions = new QVBoxLayout;
  btnApply = new QPushButton(QStringLiteral("Apply\nFilter"), bottom);
  btnSetAsDefault = new QPushButton(QStringLiteral("Set As &Default"), bottom);
  actions->addWidget(btnApply);
  actions->addWidget(btnSetAsDefault);
  bl->addLayout(actions);

  auto *unitsBox = new QGroupBox(QStringLiteral("Graphs' Units"), bottom);
  auto *ul = new QGridLayout(unitsBox);
  cmbTime = new TPelorUnitComboBox(unitsBox);
  cmbFreq = new TPelorUnitComboBox(unitsBox);
  cmbPhase = new TPelorUnitComboBox(unitsBox);
  cmbTime->SetUnits(units(&TSeismicGlobals::unitsTimeM));
  cmbFreq->SetUnits(units(&TSeismicGlobals::unitsFrequency));
  cmbPhase->SetUnits(units(&TSeismicGlobals::unitsPhase));
  int row = 0;
  for (auto [combo, caption] :
       {std::pair{cmbTime, "&Time:"}, std::pair{cmbFreq, "&Frequency:"}, std::pair{cmbPhase, "&Phase:"}}) {
    combo->SetUnitValueStyle(uvsMain);
    auto *label = new QLabel(QString::fromLatin1(caption), unitsBox);
    label->setBuddy(combo);
    ul->addWidget(label, row, 0);
    ul->addWidget(combo, row++, 1);
  }
  bl->addWidget(unitsBox, 1);

  auto *view = new QVBoxLayout;
  btnRefresh = new QPushButton(QStringLiteral("&Refresh"), bottom);
  cbxLogarithmic = new QCheckBox(QStringLiteral("&Logarithmic"), bottom);
  cbxLogarithmic->setChecked(true);
  cbxZoom = new QCheckBox(QStringLiteral("&2D Zoom"), bottom);
  cbxZoom->setChecked(true);
  cbxPhaseExchange = new QCheckBox(QStringLiteral("&Phase Exchange"), bottom);
  for (QWidget *w : std::initializer_list<QWidget *>{btnRefresh, cbxLogarithmic, cbxZoom, cbxPhaseExchange})
    view->addWidget(w);
  bl->addLayout(view);
  auto *additional = new QVBoxLayout;
  auto *lblAdd = new QLabel(QStringLiteral("&Additional Data:"), bottom);
  lblAdd->setObjectName(QStringLiteral("lblAddData"));
  cmbAddData = new QComboBox(bottom);
  // The static casts of model() elsewhere in the class rely on this type, which also gives the
  // entries their ticks and their record pointers.
  cmbAddData->setModel(new QStandardItemModel(cmbAddData));
  lblAdd->setBuddy(cmbAddData);
  btnEdit = new QPushButton(QStringLiteral("Edit ..."), bottom);
  btnEdit->hide();
  additional->addWidget(lblAdd);
  additional->addWidget(cmbAddData);
  additional->addWidget(btnEdit);
  bl->addLayout(additional);

  // Handlers -----------------------------------------------------------------------------------
  connect(listFilters, &QListWidget::currentRowChanged, this, [this](int r) {
    // The row is -1 when the list is emptied. A row change made by the code itself, as in
    // BandsFromFilters(), is ignored through Locked().
    if (!Locked() && r >= 0)
      SetFilter(r);
  });
  connect(listFilters, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // Asked each time the menu opens, because the clipboard may have changed since the last time.
    miPaste->setEnabled(PasteEnabled());
    popFilters->exec(listFilters->mapToGlobal(at));
  });
  connect(miCopy, &QAction::triggered, this, [this] { CopyFilters(); });
  connect(miPaste, &QAction::triggered, this, [this] { PasteFilters(); });
  connect(cbxFilterActive, &QCheckBox::toggled, this, [this](bool on) {
    if (Locked() || m_filter < 0)
      return;
    // The item is read before Delete(), since its limits and comment are needed to build it again
    // with the new flag.
    TSCFilterItem item = m_internal.GetItem(m_filter);
    // TSCFilters keeps no setter for the flag: the filter is put back in its place.
    m_internal.Delete(m_filter);
    TSCFilters rebuilt;
    // m_internal is one short here, so the loop runs one step further to reach a filter that stood
    // last. With A, B, C and B toggled, m_internal holds A, C: step 0 adds A, step 1 adds the new
    // B and then C, step 2 adds nothing. The order stays the same, so the rows and bands still
    // match.
    for (int i = 0; i < m_internal.Count() + 1; ++i) {
      if (i == m_filter)
        rebuilt.Add(on, item.Minimum, item.Maximum, item.Comments);
      if (i < m_internal.Count()) {
        const TSCFilterItem other = m_internal.GetItem(i);
        rebuilt.Add(other.Active, other.Minimum, other.Maximum, other.Comments);
      }
    }
    // Kept aside because rebuilt is a fresh set that was not given this flag.
    const bool zero = m_internal.ZeroOffset;
    m_internal.Assign(rebuilt);
    m_internal.ZeroOffset = zero;
    chSpectrum->SetBandVisible(m_filter, on);
    FilterChanged();
  });
  connect(cbxZeroOffset, &QCheckBox::toggled, this, [this](bool on) {
    if (Locked())
      return;
    m_internal.ZeroOffset = on;
    FilterChanged();
  });
  // prop is the index GetMinMax() and SetMinMax() use: 0 for the lower limit, 1 for the upper.
  for (int prop : {0, 1}) {
    TPelorUnitEdit *edit = prop == 0 ? edFilterMin : edFilterMax;
    edit->OnChange = [this, edit, prop] {
      // A base value of NaN is not stored, so the filter keeps its last limit until the edit
      // yields a number again.
      if (Locked() || m_filter < 0 || std::isnan(edit->BaseValue()))
        return;
      m_internal.SetMinMax(m_filter, prop, edit->BaseValue());
      const double k = FreqCoefficient();
      // Both limits are read back from the set, so the band shows what the set holds and not what
      // was typed.
      chSpectrum->SetBand(m_filter, m_internal.GetMinMax(m_filter, 0) * k,
                          m_internal.GetMinMax(m_filter, 1) * k);
      RefreshFilterTexts();
      FilterChanged();
    };
  }
  connect(btnAddFilter, &QToolButton::clicked, this, [this] { AddFilter(); });
  connect(btnDeleteFilter, &QToolButton::clicked, this, [this] { DeleteFilter(); });
  connect(btnLoadFilters, &QToolButton::clicked, this, [this] {
    const QString file =
        ChooseLoadFile ? ChooseLoadFile()
                       : QFileDialog::getOpenFileName(this, QString(), FilterDialogFolder(), filterFileFilter());
    if (file.isEmpty())
      return;
    // Remembered before the load, so the next dialog opens in this folder even if the file turns
    // out to be unreadable.
    FilterDialogChosen(file, false);
    LoadFilters(file);
  });
  connect(btnSaveFilters, &QToolButton::clicked, this, [this] {
    const QString file =
        ChooseSaveFile ? ChooseSaveFile()
                       : QFileDialog::getSaveFileName(this, QString(), FilterDialogFolder(), filterFileFilter());
    if (file.isEmpty())
      return;
    FilterDialogChosen(file, true);
    SaveFilters(file);
  });
  connect(btnApplyFilters, &QToolButton::clicked, this, [this] { ApplyFilters(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { ApplyFilters(); });
  connect(btnCancelFilters, &QToolButton::clicked, this, [this] { CancelFilters(); });
  connect(btnSetAsDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
  // Filters the samples again with the working set, so edits that were not applied yet become
  // visible in the time chart. The record itself stays as it is.
  connect(btnRefresh, &QPushButton::clicked, this, [this] {
    if (!Locked())
      RefreshTimeSeries(false, true);
  });
  connect(btnEdit, &QPushButton::clicked, this, [this] {
    if (OnEdit && m_data)
      OnEdit(m_data);
  });
  connect(cbxLogarithmic, &QCheckBox::toggled, this, [this](bool on) {
    if (Locked())
      return;
    TChartAxis &axis = chSpectrum->Chart().BottomAxis;
    if (axis.Minimum < 0)
      axis.Minimum = 0;
    axis.Logarithmic = on;
    chSpectrum->Refresh();
  });
  connect(cbxZoom, &QCheckBox::toggled, this, [this](bool on) {
    if (Locked())
      return;
    chData->Zoom2D = on;
    chSpectrum->Zoom2D = on;
  });
  // The filtered samples do not change, just the sign they are drawn with, so no rebuild is asked
  // for.
  connect(cbxPhaseExchange, &QCheckBox::toggled, this, [this] { RefreshTimeSeries(false, false); });
  connect(cbxToolLine, &QCheckBox::toggled, this, [this](bool on) {
    if (Locked())
      return;
    chData->SetTimeLineActive(on);
    if (on) {
      const TChartAxis &axis = chData->Chart().BottomAxis;
      // The line starts in the middle of the visible range: an axis from 100 to 300 puts it at
      // 200. TimeLineCaption() then shows that position as the text of the box, which is why
      // switching off has to restore "Time Line".
      chData->SetTimeLine((axis.Minimum + axis.Maximum) / 2);
      TimeLineCaption();
    } else
      cbxToolLine->setText(QStringLiteral("Time Line"));
  });
  connect(cbxMark0, &QCheckBox::toggled, chData, [this] { chData->update(); });
  chData->OnTimeLineDrag = [this](TXYChartView::TDragStage, double) { TimeLineCaption(); };
  connect(btnPlayOriginal, &QPushButton::clicked, this, [this] {
    if (m_data)
      PlayRecordSound(*m_data, false);
  });
  connect(btnPlayInterpreted, &QPushButton::clicked, this, [this] {
    if (m_data)
      PlayRecordSound(*m_data, true);
  });
  cmbTime->OnUnitChange = [this] { TimeUnitChanged(); };
  cmbFreq->OnUnitChange = [this] { FreqUnitChanged(); };
  // Phase is not filled in the multi-data view, so there is nothing to convert. Otherwise the
  // right axis goes back to automatic, since a range in the old unit does not fit the new values.
  cmbPhase->OnUnitChange = [this] {
    if (m_multiDataView)
      return;
    chSpectrum->SetAxisAutomatic(TChartAxisSide::Right, true);
    RefreshSpectrum(true, true);
  };
  // Shows or hides the overlaid records in the other chart as in the clicked one. AddData() and
  // RemoveData() change both charts together, so from 2 on the same index means the same record.
  // Series 0 and 1 differ between the charts and are left out.
  auto legendCopy = [this](TXYChartView *from, TXYChartView *to) {
    for (int i = 2; i < from->SeriesCount() && i < to->SeriesCount(); ++i)
      to->SetSeriesActive(i, from->SeriesActive(i));
  };
  chData->OnLegendClick = [this, legendCopy](int) { legendCopy(chData, chSpectrum); };
  chSpectrum->OnLegendClick = [this, legendCopy](int) {
    legendCopy(chSpectrum, chData);
    bool others = false;
    for (int i = 2; i < chSpectrum->SeriesCount(); ++i)
      others = others || chSpectrum->SeriesActive(i);
    // The grid follows the right axis when Phase is the one visible series, and the left axis in
    // the other cases, so two grids of different scale are not drawn over each other.
    const bool phaseOnly =
        !m_multiDataView && chSpectrum->SeriesActive(1) && !chSpectrum->SeriesActive(0) && !others;
    chSpectrum->Chart().RightAxis.GridVisible = phaseOnly;
    chSpectrum->Chart().LeftAxis.GridVisible = !phaseOnly;
    chSpectrum->update();
  };
  chData->OnContextOutsidePlot = [this](QPoint at) { chartPopup(chData, at); };
  chSpectrum->OnContextOutsidePlot = [this](QPoint at) { chartPopup(chSpectrum, at); };
  chData->OnUndoZoom = [this] { chData->SetAxisAutomatic(TChartAxisSide::Bottom, true); };
  chSpectrum->OnUndoZoom = [this] { chSpectrum->SetAxisAutomatic(TChartAxisSide::Bottom, true); };
  // Band and filter indices agree, so a click on a band selects its filter in the list.
  chSpectrum->OnBandClick = [this](int band) { SetFilter(band); };
  chSpectrum->OnBandDragStart = [this](int band, bool) { SetFilter(band); };
  chSpectrum->OnBandDragEnd = [this](int band, bool startEdge, double value) {
    // Chart values are stored values times the coefficient, so an edge dropped at 0.02 with a
    // coefficient of 0.001 is stored as 20. An edge dragged below zero is stored as 0.
    m_internal.SetMinMax(band, startEdge ? 0 : 1, std::max(0.0, value / FreqCoefficient()));
    const double k = FreqCoefficient();
    chSpectrum->SetBand(band, m_internal.GetMinMax(band, 0) * k, m_internal.GetMinMax(band, 1) * k);
    // SetFilter() returns at once for the filter already selected and would leave the old limits
    // in the edits, so these are set directly here.
    if (band == m_filter) {
      edFilterMin->SetSafeBaseValue(m_internal.GetMinMax(band, 0));
      edFilterMax->SetSafeBaseValue(m_internal.GetMinMax(band, 1));
    } else
      SetFilter(band);
    RefreshFilterTexts();
  };
  connect(cmbAddData, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    auto *model = static_cast<QStandardItemModel *>(cmbAddData->model());
    QStandardItem *item = model->item(index);
    if (!item || Locked())
      return;
    auto *record = static_cast<TSCData *>(item->data(Qt::UserRole + 1).value<void *>());
    // The state before the click decides: an entry that is not ticked gets added. The tick itself
    // is changed in AddData() and RemoveData(), so calls from elsewhere keep the combo right as
    // well.
    const bool ticked = item->checkState() != Qt::Checked;
    if (ticked)
      AddData(record);
    else
      RemoveData(record);
  });
  Initialize({}, false);
}

TframeFreqAnalysis::~TframeFreqAnalysis() = default;

// Set-up -------------------------------------------------------------------------------------------

void TframeFreqAnalysis::Initialize(const QList<TSCData *> &list, bool showEdit)
{
  // Set to 1 and not raised by one: whatever count was left over is dropped, and the EndUpdate()
  // below brings it back to zero.
  m_updateCount = 1;
  // Done while the combo still holds the old entries, because RemoveData() unticks them.
  ClearAllData();
  cbxLogarithmic->setChecked(chSpectrum->Chart().BottomAxis.Logarithmic);
  chSpectrum->Chart().LeftAxis.GridVisible = true;
  chSpectrum->Chart().RightAxis.GridVisible = false;
  // The unit the spectrum's numbers are in. FreqUnitChanged() needs it to work out the ratio
  // between the old unit and the new one.
  m_freqTag = cmbFreq->UnitID();
  m_internal.Clear();
  chSpectrum->ClearBands();
  listFilters->clear();
  m_filter = 0; // so SetFilter(-1) takes effect
  SetFilter(-1);
  m_killZeroOffset = false;
  // A default filter can be set while no operation runs; ReceiveBroadcast() keeps this state up to
  // date afterwards.
  btnSetAsDefault->setEnabled(!frmMain || frmMain->Manager().Operation() == scoNone);
  m_addList = list;
  auto *model = static_cast<QStandardItemModel *>(cmbAddData->model());
  model->clear();
  const bool any = !list.isEmpty();
  cmbAddData->setVisible(any);
  if (QWidget *label = findChild<QLabel *>(QStringLiteral("lblAddData")))
    label->setVisible(any);
  for (TSCData *record : list) {
    auto *item = new QStandardItem(record->GetIdentifier(units(&TSeismicGlobals::unitsDistance), false));
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    // The entry holds the bare address of the record. Ticking it passes the address to AddData(),
    // which reads the record, so the records must live as long as the entries.
    item->setData(QVariant::fromValue(static_cast<void *>(record)), Qt::UserRole + 1);
    model->appendRow(item);
  }
  btnEdit->setVisible(showEdit);
  EndUpdate();
  PlaceButtons();
  chData->update();
}

// The factor from the record's time to the given unit. For sample numbers it is the count of
// samples in one unit of time: an interval of 0.00025 gives 4000. Without a record or with an
// interval of zero it is 1, which avoids a division by zero.
double TframeFreqAnalysis::TimeCoefficient(std::int32_t unitID) const
{
  if (unitID == SCUnitMeasurementsID)
    return m_data && m_data->Interval() > 0 ? 1.0 / m_data->Interval() : 1.0;
  return coefficient(&TSeismicGlobals::unitsTimeM, unitID, 1000.0);
}

// The factor from the limits kept in m_internal to the numbers on the spectrum's axis. It is
// multiplied on the way to the chart and divided on the way back.
double TframeFreqAnalysis::FreqCoefficient() const
{
  return coefficient(&TSeismicGlobals::unitsFrequency, cmbFreq->UnitID(), 0.001);
}

// Replaces the shown record and drops edits that were not applied. The whole change is bracketed
// by BeginUpdate() and EndUpdate(), so filling the widgets does not look like input from the user.
void TframeFreqAnalysis::SetData(TSCData *value)
{
  if (value == m_data)
    return;
  BeginUpdate();
  auto *model = static_cast<QStandardItemModel *>(cmbAddData->model());
  for (int i = 0; i < model->rowCount(); ++i) {
    QStandardItem *item = model->item(i);
    auto *record = static_cast<TSCData *>(item->data(Qt::UserRole + 1).value<void *>());
    // The record shown until now can be overlaid again, while the new one cannot be laid over
    // itself and is switched off in the list.
    if (record == m_data)
      item->setEnabled(true);
    if (record == value) {
      item->setCheckState(Qt::Unchecked);
      item->setEnabled(false);
    }
  }
  // Set before the refresh calls below, which read the samples, the interval and the spectrum
  // through m_data.
  m_data = value;
  m_internal = TSCFilters(value);
  m_internal.ZeroOffset = true;
  if (value) {
    m_internal.Assign(value->Filters());
    m_internal.ZeroOffset = value->Filters().ZeroOffset;
  }
  // Comes after the record's filters were taken over, so the suppressed flag wins over theirs, and
  // before BandsFromFilters(), which shows the flag in its box.
  if (m_killZeroOffset)
    m_internal.ZeroOffset = false;
  if (value) {
    BandsFromFilters();
    // The rebuild fills m_dataFiltered for the new record; until then it still holds samples of
    // the old one.
    RefreshTimeSeries(true, true);
    RefreshSpectrum(true, true);
  } else {
    sOriginal->Clear();
    sInterpreted->Clear();
    sAmplitude->Clear();
    sPhase->Clear();
  }
  UpdatePlayButtons();
  if (chData->TimeLineActive()) {
    // Refreshed first, because the axis limits are read right after. A line outside the new range
    // moves to its middle: at 800 on an axis from 0 to 500 it goes to 250. A position of 0 is
    // treated like one that was not placed yet.
    chData->Refresh();
    const TChartAxis &axis = chData->Chart().BottomAxis;
    const double line = chData->TimeLine();
    if (line == 0 || line < axis.Minimum || line > axis.Maximum)
      chData->SetTimeLine((axis.Minimum + axis.Maximum) / 2);
    TimeLineCaption();
  }
  const QString id =
      value ? QStringLiteral(" ") + value->GetIdentifier(units(&TSeismicGlobals::unitsDistance), false)
            : QString();
  chData->Chart().Title = QStringLiteral("Data") + id;
  chSpectrum->Chart().Title = QStringLiteral("Spectrum") + id;
  EndUpdate();
  chData->update();
  chSpectrum->update();
}

// Runs for a new record and again after a broadcast, when the state of the record may have
// changed. Without a record both buttons are disabled.
void TframeFreqAnalysis::UpdatePlayButtons()
{
  btnPlayOriginal->setEnabled(m_data && CanPlaySound(*m_data, false));
  btnPlayInterpreted->setEnabled(m_data && CanPlaySound(*m_data, true));
}

// Filters -------------------------------------------------------------------------------------------

namespace
{
// The filter-set dialogs of every window share the files last chosen in them, for the session.
QString lastFilterOpened, lastFilterSaved, lastFilterFolder;
} // namespace

// The folder used last in this session comes first, then the one from the settings, and without
// settings an empty string.
QString TframeFreqAnalysis::FilterDialogFolder()
{
  if (!lastFilterFolder.isEmpty())
    return lastFilterFolder;
  return SeismicIni ? SeismicIni->GlobalsDM.FiltersFolder : QString();
}

void TframeFreqAnalysis::FilterDialogChosen(const QString &file, bool saved)
{
  // Read before the setting is overwritten below, because DialogsFolder() takes the old folder as
  // the starting point of both dialogs.
  const QString start = SeismicIni ? SeismicIni->GlobalsDM.FiltersFolder : QString();
  (saved ? lastFilterSaved : lastFilterOpened) = file;
  lastFilterFolder = QFileInfo(file).absolutePath();
  // The folder the next start's dialogs open in, as the settings keep it.
  if (SeismicIni)
    SeismicIni->GlobalsDM.FiltersFolder = TSeismicIni::DialogsFolder(
        SeismicIni->ProgramFolder(), lastFilterOpened, start, lastFilterSaved, start);
}

// The numbers use the unit of the two edits, so the texts must be made again after that unit
// changes. Limits of 2 and 20 with a coefficient of 1 and the short name Hz give "2.000 Hz -
// 20.000 Hz".
QString TframeFreqAnalysis::FilterText(int index) const
{
  auto text = [&](TPelorUnitEdit *edit, int prop) {
    const double k = edit->UnitCoefficient();
    return QStringLiteral("%1 %2")
        .arg(m_internal.GetMinMax(index, prop) * k, 0, 'f', 3)
        .arg(edit->UnitShortcut());
  };
  return text(edFilterMin, 0) + QStringLiteral(" - ") + text(edFilterMax, 1);
}

void TframeFreqAnalysis::RefreshFilterTexts()
{
  for (int i = 0; i < listFilters->count() && i < m_internal.Count(); ++i)
    listFilters->item(i)->setText(FilterText(i));
}

// Makes the bands and rows anew from m_internal. It has to follow whenever the set is replaced as
// a whole, as loading, pasting, cancelling and a new record do.
void TframeFreqAnalysis::BandsFromFilters()
{
  BeginUpdate();
  chSpectrum->ClearBands();
  listFilters->clear();
  const double k = FreqCoefficient();
  for (int i = 0; i < m_internal.Count(); ++i) {
    const TSCFilterItem item = m_internal.GetItem(i);
    const int band = chSpectrum->AddBand(item.Minimum * k, item.Maximum * k, kBandColour);
    chSpectrum->SetBandVisible(band, item.Active);
    listFilters->addItem(FilterText(i));
  }
  // The selection is kept where possible: row 4 becomes row 1 when two filters are left, and -1
  // when none is. If nothing was selected, the first filter is.
  const int old = m_filter;
  m_filter = -2; // forces SetFilter to show the filter again
  EndUpdate();
  if (old >= 0)
    SetFilter(std::min(old, m_internal.Count() - 1));
  else
    SetFilter(m_internal.Count() > 0 ? 0 : -1);
  // Bracketed, so that the box does not report the loaded flag as an edit and broadcast it.
  BeginUpdate();
  cbxZeroOffset->setChecked(m_internal.ZeroOffset);
  EndUpdate();
}

// Selects a filter and shows its values; an index outside the set selects none and disables the
// controls. The same index returns at once, so a caller that changed what stands behind it must
// first put another value into m_filter, as DeleteFilter() does with -2.
void TframeFreqAnalysis::SetFilter(int value)
{
  if (value == m_filter)
    return;
  BeginUpdate();
  const bool none = value < 0 || value >= m_internal.Count();
  for (QWidget *w :
       std::initializer_list<QWidget *>{btnDeleteFilter, cbxFilterActive, edFilterMin, edFilterMax})
    w->setEnabled(!none);
  if (none) {
    m_filter = -1;
  } else {
    // Changed within the bracket: setCurrentRow() would otherwise call back into this method, and
    // setChecked() would rebuild the filter set.
    m_filter = value;
    listFilters->setCurrentRow(value);
    const TSCFilterItem item = m_internal.GetItem(value);
    cbxFilterActive->setChecked(item.Active);
    edFilterMin->SetSafeBaseValue(item.Minimum);
    edFilterMax->SetSafeBaseValue(item.Maximum);
  }
  EndUpdate();
}

// Tells the other windows of an edit with scoNone. A frame like this one takes over no filters
// from that operation; it does so from scoFilter, which ApplyFilters() sends.
void TframeFreqAnalysis::FilterChanged()
{
  if (frmMain)
    frmMain->Broadcast(this, scoNone, m_data);
}

void TframeFreqAnalysis::AddFilter()
{
  if (Locked())
    return;
  const bool first = m_internal.Count() == 0;
  // The first filter gets 0 to 100 and later ones 2 to 20, in the unit m_internal keeps, whatever
  // unit is shown.
  const int index = m_internal.Add(true, first ? 0.0 : 2.0, first ? 100.0 : 20.0, QString());
  const double k = FreqCoefficient();
  chSpectrum->AddBand(m_internal.GetMinMax(index, 0) * k, m_internal.GetMinMax(index, 1) * k, kBandColour);
  BeginUpdate();
  listFilters->addItem(FilterText(index));
  // The row, the band and the item now exist, so SetFilter() finds the new index in all three
  // places.
  EndUpdate();
  SetFilter(index);
  FilterChanged();
}

void TframeFreqAnalysis::DeleteFilter()
{
  if (Locked() || m_filter < 0)
    return;
  BeginUpdate();
  const int old = m_filter;
  m_internal.Delete(old);
  chSpectrum->RemoveBand(old);
  // takeItem() gives up the list's ownership, so the row has to be deleted here.
  delete listFilters->takeItem(old);
  // The old index may now belong to the next filter. Deleting row 1 of three selects row 1 again,
  // now the former row 2; deleting the last row selects the one before it. With none left the
  // result is -1, which still differs from -2, so SetFilter() goes on to disable the controls.
  m_filter = -2;
  EndUpdate();
  SetFilter(std::min(old, m_internal.Count() - 1));
  FilterChanged();
}

// A negative result stops here, before the bands and the list are rebuilt. A positive one is a
// warning with its code in hexadecimal, 18 as $12, and what was read is still used.
void TframeFreqAnalysis::LoadFilters(const QString &fileName)
{
  const int result = m_internal.LoadFromFile(fileName);
  if (result < 0) {
    ui::showError(QStringLiteral("Unable to load Filter File: ") + fileName);
    return;
  }
  if (result > 0) {
    QApplication::beep();
    ui::showWarning(
        QStringLiteral("Error $%1 whilst loading Filter File: %2").arg(result, 0, 16).arg(fileName));
  }
  // The file may carry the flag, so it is cleared before the box and the filtered samples are made
  // from the set.
  if (m_killZeroOffset)
    m_internal.ZeroOffset = false;
  BandsFromFilters();
  RefreshTimeSeries(false, true);
  FilterChanged();
}

void TframeFreqAnalysis::SaveFilters(QString fileName)
{
  RefreshTimeSeries(false, true);
  // A name without an extension of its own, or one ending in a dot, gets the filter files' one.
  const QFileInfo info(fileName);
  // Extensions of one letter are replaced as well: "set" and "set." and "set.x" all become
  // "set.scfs", while "set.txt" stays. The chop takes the dot with the suffix.
  if (info.suffix().size() <= 1) {
    if (fileName.endsWith(QLatin1Char('.')) || info.suffix().size() == 1)
      fileName.chop(info.suffix().size() + 1);
    fileName += QStringLiteral(".scfs");
  }
  // The edges of the bands are brought back to the stored unit before writing: an edge at 0.05
  // with a coefficient of 0.001 is saved as 50.
  const double k = FreqCoefficient();
  for (int i = 0; i < chSpectrum->BandCount() && i < m_internal.Count(); ++i) {
    m_internal.SetMinMax(i, 0, chSpectrum->BandStart(i) / k);
    m_internal.SetMinMax(i, 1, chSpectrum->BandEnd(i) / k);
  }
  const int result = m_internal.SaveToFile(fileName);
  if (result < 0)
    ui::showError(QStringLiteral("Unable to save Filter File: ") + fileName);
  else if (result > 0) {
    QApplication::beep();
    ui::showWarning(
        QStringLiteral("Error $%1 whilst saving Filter File: %2").arg(result, 0, 16).arg(fileName));
  }
}

// The point where the working set becomes the record's own. The record is filtered by its own
// copy, and the result is taken over for the Interpreted line.
void TframeFreqAnalysis::ApplyFilters()
{
  if (Locked() || !m_data)
    return;
  m_data->SetFilters(m_internal);
  m_data->Filters().Run(m_data);
  m_dataFiltered = m_data->Filtered;
  // Overlaid records are filtered with the same set, but into this frame's arrays; their own
  // filters are left as they are.
  for (TAllDataItem &item : m_allData)
    m_internal.Run(item.Data, item.Filtered);
  // No rebuild, since the filtered samples were made just above.
  RefreshTimeSeries(false, false);
  if (frmMain)
    frmMain->Broadcast(this, scoFilter, m_data);
}

// Goes back to the filters last stored in the record, or to an empty set without a record, and
// then redraws as if they had been loaded.
void TframeFreqAnalysis::CancelFilters()
{
  if (Locked())
    return;
  if (m_data)
    m_internal.Assign(m_data->Filters());
  else
    m_internal.Clear();
  if (m_killZeroOffset)
    m_internal.ZeroOffset = false;
  BandsFromFilters();
  RefreshTimeSeries(false, true);
  FilterChanged();
}

void TframeFreqAnalysis::CopyFilters()
{
  m_internal.SaveToClipboard();
  RefreshTimeSeries(false, true);
}

// A negative result means that nothing was taken from the clipboard, and the rows, bands and
// traces stay as they are.
void TframeFreqAnalysis::PasteFilters()
{
  if (m_internal.LoadFromClipboard() < 0)
    return;
  BandsFromFilters();
  RefreshTimeSeries(false, true);
  FilterChanged();
}

// Looks for the format name alone and does not read the content; PasteFilters() still has to cope
// with data that does not load.
bool TframeFreqAnalysis::PasteEnabled() const
{
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  return mime && mime->hasFormat(QStringLiteral("SC_Filters"));
}

// Hands over the working set with its edits, whether or not they were applied to the shown record.
void TframeFreqAnalysis::SetAsDefault()
{
  if (Locked())
    return;
  RefreshTimeSeries(false, true);
  if (frmMain)
    frmMain->SetDefaultFilter(this, m_internal);
}

// Takes the choice of the zero offset away from the user. The box is cleared within the bracket
// and its handler does nothing, so the flag in m_internal is cleared by hand, before the samples
// are filtered again. Passing false enables the box but does not tick it.
void TframeFreqAnalysis::SetKillZeroOffset(bool value)
{
  BeginUpdate();
  m_killZeroOffset = value;
  cbxZeroOffset->setEnabled(!value);
  if (value) {
    cbxZeroOffset->setChecked(false);
    m_internal.ZeroOffset = false;
    if (m_data)
      RefreshTimeSeries(false, true);
  }
  EndUpdate();
}

void TframeFreqAnalysis::SetMultiDataView(bool value)
{
  if (value == m_multiDataView)
    return;
  // The multi-data view compares records by their filtered traces and amplitudes, so Original and
  // Phase leave the plot and the legend. RefreshTimeSeries() and RefreshSpectrum() test the same
  // flag and do not fill them.
  m_multiDataView = value;
  if (value) {
    chData->SetSeriesInLegend(0, false);
    chData->SetSeriesActive(0, false);
    chSpectrum->SetSeriesInLegend(1, false);
    chSpectrum->SetSeriesActive(1, false);
  }
  btnPlayOriginal->setVisible(!value);
  btnPlayInterpreted->setVisible(!value);
}

// Series ---------------------------------------------------------------------------------------------

void TframeFreqAnalysis::RefreshTimeSeries(bool newTitle, bool rebuild)
{
  // Filtering and drawing are separate steps: rebuild runs the working set over the samples, and
  // the lines are then filled from the stored results. Callers that changed the unit, the sign or
  // the list of records pass false and save the filtering. newTitle also notes the unit in
  // m_timeTag, so it belongs to a change of unit or record.
  const std::int32_t unit = cmbTime->UnitID();
  if (newTitle) {
    m_timeTag = unit;
    chData->Chart().BottomAxis.Title = unit == SCUnitMeasurementsID
                                           ? QStringLiteral("Measurements")
                                           : QStringLiteral("Time [%1]").arg(cmbTime->UnitShortcut());
  }
  if (!m_data) {
    chData->Refresh();
    return;
  }
  if (rebuild) {
    m_internal.Run(m_data, m_dataFiltered);
    for (TAllDataItem &item : m_allData)
      m_internal.Run(item.Data, item.Filtered);
  }
  // The sample-number unit fills sample numbers.
  const double xCoef = unit == SCUnitMeasurementsID ? 0.0 : TimeCoefficient(unit);
  // Phase exchange turns the traces of the shown record upside down: a sample of 0.3 is drawn at
  // -0.3. The samples themselves are not touched.
  const double yCoef = cbxPhaseExchange->isChecked() ? -1.0 : 1.0;
  if (!m_multiDataView)
    m_data->FillSeries(m_data->Data, sOriginal, xCoef, yCoef);
  m_data->FillSeries(m_dataFiltered, sInterpreted, xCoef, yCoef);
  for (TAllDataItem &item : m_allData)
    item.Data->FillSeries(item.Filtered, item.Series, xCoef, 1.0);
  chData->Refresh();
}

// Draws the spectrum the records hold; the filters play no part, so an edit of a filter needs no
// call here. phase tells whether the Phase line and its axis title are made anew too, which adding
// an overlay does not need.
void TframeFreqAnalysis::RefreshSpectrum(bool newTitle, bool phase)
{
  if (newTitle) {
    m_freqTag = cmbFreq->UnitID();
    chSpectrum->Chart().BottomAxis.Title = QStringLiteral("Frequency [%1]").arg(cmbFreq->UnitShortcut());
    if (phase)
      chSpectrum->Chart().RightAxis.Title = QStringLiteral("Phase [%1]").arg(cmbPhase->UnitShortcut());
  }
  if (!m_data) {
    chSpectrum->Refresh();
    return;
  }
  const double k = FreqCoefficient();
  m_data->FillSeries(scAmplitude, sAmplitude, k, 1.0);
  for (TAllDataItem &item : m_allData)
    item.Data->FillSeries(scAmplitude, item.Spectrum, k, 1.0);
  // Phase has its own unit on the Y side, while the frequencies on the X side share the
  // coefficient of the amplitudes.
  if (phase && !m_multiDataView) {
    m_data->FillSeries(scPhase, sPhase, k,
                       coefficient(&TSeismicGlobals::unitsPhase, cmbPhase->UnitID(), 1.0));
  }
  chSpectrum->Refresh();
}

void TframeFreqAnalysis::TimeUnitChanged()
{
  // m_timeTag still names the unit the chart is drawn in; RefreshTimeSeries() with a new title
  // overwrites it, so the ratio is worked out first.
  const double oldCoef = TimeCoefficient(m_timeTag);
  const double newCoef = TimeCoefficient(cmbTime->UnitID());
  const double ratio = newCoef / oldCoef;
  if (chData->TimeLineActive()) {
    // The line stays at the same moment: from a coefficient of 1 to one of 1000 the ratio is 1000,
    // and 0.25 becomes 250.
    chData->SetTimeLine(chData->TimeLine() * ratio);
    TimeLineCaption();
  }
  TChartAxis &axis = chData->Chart().BottomAxis;
  const bool automatic = chData->AxisAutomatic(TChartAxisSide::Bottom);
  // Taken before the refresh, which may set the axis anew. The visible part of the record thus
  // stays the same, and a range set by hand is put back through SetAxisRange().
  const double lo = axis.Minimum * ratio, hi = axis.Maximum * ratio;
  RefreshTimeSeries(true, false);
  if (!automatic)
    chData->SetAxisRange(TChartAxisSide::Bottom, lo, hi);
  else
    axis.SetMinMax(lo, hi);
  chData->update();
}

void TframeFreqAnalysis::FreqUnitChanged()
{
  // m_freqTag is the unit of the numbers on the chart, and RefreshSpectrum() replaces it further
  // down.
  const double ratio = FreqCoefficient() / coefficient(&TSeismicGlobals::unitsFrequency, m_freqTag, 1.0);
  // Comes before RefreshFilterTexts(), because the rows are written in the unit of these edits.
  edFilterMin->SetUnitID(cmbFreq->UnitID());
  edFilterMax->SetUnitID(cmbFreq->UnitID());
  // The bands are scaled in place and m_internal is left alone, since its limits do not depend on
  // the unit shown. With a ratio of 0.001 a band from 2 to 20 moves to 0.002 to 0.02.
  for (int i = 0; i < chSpectrum->BandCount(); ++i)
    chSpectrum->SetBand(i, chSpectrum->BandStart(i) * ratio, chSpectrum->BandEnd(i) * ratio);
  RefreshFilterTexts();
  TChartAxis &axis = chSpectrum->Chart().BottomAxis;
  const bool automatic = chSpectrum->AxisAutomatic(TChartAxisSide::Bottom);
  const double lo = axis.Minimum * ratio, hi = axis.Maximum * ratio;
  RefreshSpectrum(true, true);
  if (!automatic)
    chSpectrum->SetAxisRange(TChartAxisSide::Bottom, lo, hi);
}

// The digits follow the unit, so the text is no finer than useful: sample numbers are whole,
// 0.12345 seconds reads 0.123, 123.45 milliseconds has one decimal, and other units are rounded to
// whole numbers. The chart and the box show the same text.
void TframeFreqAnalysis::TimeLineCaption()
{
  const double v = chData->TimeLine();
  const std::int32_t unit = cmbTime->UnitID();
  QString text;
  if (unit == SCUnitMeasurementsID)
    text = QString::number(std::llround(v));
  else if (unit == -2) // seconds, the large unit
    text = QStringLiteral("%1 %2").arg(v, 0, 'f', 3).arg(cmbTime->UnitShortcut());
  else if (unit == -3) // milliseconds, the main unit
    text = QStringLiteral("%1 %2").arg(v, 0, 'f', 1).arg(cmbTime->UnitShortcut());
  else
    text = QStringLiteral("%1 %2").arg(std::llround(v)).arg(cmbTime->UnitShortcut());
  chData->TimeLineCaption = text;
  cbxToolLine->setText(text);
  chData->update();
}

void TframeFreqAnalysis::PlaceButtons()
{
  // Below the legend, one under the other.
  const QRect legend = chData->LegendRect();
  const int left = legend.isEmpty() ? chData->width() - 130 : legend.left();
  const int w = legend.isEmpty() ? 120 : std::max(legend.width(), 110);
  int top = (legend.isEmpty() ? 30 : legend.bottom()) + 8;
  for (QPushButton *b : {btnPlayOriginal, btnPlayInterpreted}) {
    // A button is at least 110 wide and is moved left by what it exceeds the legend, so their
    // right edges agree. A legend at 500 that is 80 wide puts a button of 110 at 470, and both end
    // at 580.
    b->setGeometry(left - (w - legend.width()), top, w, b->sizeHint().height());
    top += b->height() + 8;
  }
  cbxToolLine->adjustSize();
  cbxMark0->adjustSize();
  cbxToolLine->move(4, 2);
  cbxMark0->move(cbxToolLine->x() + cbxToolLine->width() + 12, 2);
}

bool TframeFreqAnalysis::eventFilter(QObject *watched, QEvent *event)
{
  // The legend moves with the size of the chart, so the buttons below it are placed again. The
  // event is then passed on.
  if (watched == chData && event->type() == QEvent::Resize)
    PlaceButtons();
  return QWidget::eventFilter(watched, event);
}

// Overlaid records --------------------------------------------------------------------------------

int TframeFreqAnalysis::AddData(TSCData *record)
{
  // Returns the position in m_allData. A null record and the shown one give -1, and a record
  // already overlaid gives its present position without a second line.
  if (!record || record == m_data)
    return -1;
  for (std::size_t i = 0; i < m_allData.size(); ++i)
    if (m_allData[i].Data == record)
      return int(i);
  // A hue no line of the time chart has yet, at the Interpreted line's lightness and saturation.
  const QColor base = sInterpreted->Pen.color().toHsl();
  QColor colour;
  for (int i = 0; i <= 256; ++i) {
    // Steps through the hues in jumps, so neighbours in the list look different: i = 0, 1, 2 give
    // 0, 42 and 84, and after the wrap i = 9 gives 19. The steps repeat after 128 values; if none
    // were free, the colour tried last would be used.
    colour = QColor::fromHsl((i * 30) % 256 * 359 / 255, base.hslSaturation(), base.lightness());
    // A hue is taken when a line has it at any lightness: pure red and the red of the same hue at
    // the conversion's lightness differ by a unit, and must not pass as two colours.
    bool used = false;
    for (int s = 0; s < chData->SeriesCount(); ++s) {
      const QColor line = chData->Series(s)->Pen.color();
      used = used || line == colour ||
             (line.hslHue() >= 0 &&
              QColor::fromHsl(line.hslHue(), base.hslSaturation(), base.lightness()) == colour);
    }
    if (!used)
      break;
  }
  const QString title = record->GetIdentifier(units(&TSeismicGlobals::unitsDistance), false);
  TAllDataItem item{record, {}, chData->AddSeries(title, colour), chSpectrum->AddSeries(title, colour)};
  // The tag ties a line to its record. RemoveData() needs it to find the lines again once the
  // stored pointers no longer hold.
  item.Series->TagObject = record;
  item.Spectrum->TagObject = record;
  // Samples the record has already filtered are used as they are; the working set of this frame is
  // run just for a record without them.
  if (!record->Filtered.isEmpty())
    item.Filtered = record->Filtered;
  else
    m_internal.Run(record, item.Filtered);
  // Stored before the refresh calls, which fill the lines by walking m_allData.
  m_allData.push_back(item);
  RefreshTimeSeries(false, false);
  RefreshSpectrum(false, false);
  auto *model = static_cast<QStandardItemModel *>(cmbAddData->model());
  // Ticks the entry here, so that a call from code shows in the combo just as a choice by the user
  // does.
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->item(i)->data(Qt::UserRole + 1).value<void *>() == record)
      model->item(i)->setCheckState(Qt::Checked);
  return int(m_allData.size()) - 1;
}

// False when the record is not overlaid. On success the pointers to the lines are renewed, so a
// caller must not keep one from before the call.
bool TframeFreqAnalysis::RemoveData(TSCData *record)
{
  for (std::size_t i = 0; i < m_allData.size(); ++i) {
    if (m_allData[i].Data != record)
      continue;
    chData->RemoveSeries(chData->IndexOf(m_allData[i].Series));
    chSpectrum->RemoveSeries(chSpectrum->IndexOf(m_allData[i].Spectrum));
    // Erased before the search below, so the search does not look for a line that is gone.
    m_allData.erase(m_allData.begin() + std::ptrdiff_t(i));
    // Removing a series rebuilds the chart's list: the remaining lines are found again.
    for (TAllDataItem &item : m_allData) {
      // Starts at 2, past the lines of the shown record, which carry no tag from AddData().
      for (int s = 2; s < chData->SeriesCount(); ++s)
        if (chData->Series(s)->TagObject == item.Data)
          item.Series = chData->Series(s);
      for (int s = 2; s < chSpectrum->SeriesCount(); ++s)
        if (chSpectrum->Series(s)->TagObject == item.Data)
          item.Spectrum = chSpectrum->Series(s);
    }
    // The lines of the shown record are found by their fixed places 0 and 1.
    sOriginal = chData->Series(0);
    sInterpreted = chData->Series(1);
    sAmplitude = chSpectrum->Series(0);
    sPhase = chSpectrum->Series(1);
    auto *model = static_cast<QStandardItemModel *>(cmbAddData->model());
    for (int k = 0; k < model->rowCount(); ++k)
      if (model->item(k)->data(Qt::UserRole + 1).value<void *>() == record)
        model->item(k)->setCheckState(Qt::Unchecked);
    return true;
  }
  return false;
}

// Takes the last record until none is left. The loop ends because the record passed comes from
// m_allData itself, so RemoveData() finds it and shortens the list.
void TframeFreqAnalysis::ClearAllData()
{
  while (!m_allData.empty())
    RemoveData(m_allData.back().Data);
}

// Settings and broadcasts ------------------------------------------------------------------------------

void TframeFreqAnalysis::LoadIni(const TframeFreqAnalysisIni &ini)
{
  // Call this while the frame is not locked. The settings take effect through the handlers of the
  // boxes: ticking cbxToolLine starts the time line, and cbxLogarithmic changes the axis. Under a
  // lock those boxes would change and the charts would not.
  cbxToolLine->setChecked(ini.Data.ToolLine);
  cbxMark0->setChecked(ini.Data.MarkZeroValue);
  ApplyIniUnits(cmbTime, ini.Units.Time);
  ApplyIniUnits(cmbFreq, ini.Units.Frequency);
  ApplyIniUnits(cmbPhase, ini.Units.Phase);
  cbxLogarithmic->setChecked(ini.View.Logarithmic);
  cbxZoom->setChecked(ini.View.Zoom2D);
  chData->SetSeriesActive(0, ini.Series.Original);
  chData->SetSeriesActive(1, ini.Series.Interpreted);
  chSpectrum->SetSeriesActive(0, ini.Series.Amplitude);
  chSpectrum->SetSeriesActive(1, ini.Series.Phase);
}

// Writes the fields LoadIni() reads, so a new setting belongs in both. Overlaid records are not
// kept, just the visibility of series 0 and 1 of each chart.
void TframeFreqAnalysis::SaveIni(TframeFreqAnalysisIni &ini) const
{
  ini.Data.ToolLine = cbxToolLine->isChecked();
  ini.Data.MarkZeroValue = cbxMark0->isChecked();
  ini.Units.Time = IniUnitsOf(cmbTime);
  ini.Units.Frequency = IniUnitsOf(cmbFreq);
  ini.Units.Phase = IniUnitsOf(cmbPhase);
  ini.View.Logarithmic = cbxLogarithmic->isChecked();
  ini.View.Zoom2D = cbxZoom->isChecked();
  ini.Series.Original = chData->SeriesActive(0);
  ini.Series.Interpreted = chData->SeriesActive(1);
  ini.Series.Amplitude = chSpectrum->SeriesActive(0);
  ini.Series.Phase = chSpectrum->SeriesActive(1);
}

// Takes over filters that were applied to a record elsewhere. For the shown record they replace
// the working set, together with edits not applied yet; for an overlaid one just its filtered
// samples change.
void TframeFreqAnalysis::ShowRecordFilters(TSCData *record)
{
  if (record == m_data) {
    m_internal.Assign(record->Filters());
    if (m_killZeroOffset)
      m_internal.ZeroOffset = false;
    BandsFromFilters();
    // The record's samples were filtered with the zero offset on, which this frame suppresses, so
    // they are computed again with the working set. In the other cases the finished samples are
    // taken as they are.
    if (record->Filters().ZeroOffset && m_killZeroOffset)
      m_internal.Run(record, m_dataFiltered);
    else
      m_dataFiltered = record->Filtered;
    RefreshTimeSeries(false, false);
    return;
  }
  for (TAllDataItem &item : m_allData)
    if (item.Data == record) {
      if (record->Filters().ZeroOffset && m_killZeroOffset) {
        // The flag is cleared on a copy, because the record's own filters must keep it.
        TSCFilters copy;
        copy.Assign(record->Filters());
        copy.ZeroOffset = false;
        copy.Run(record, item.Filtered);
      } else
        item.Filtered = record->Filtered;
      RefreshTimeSeries(false, false);
    }
}

void TframeFreqAnalysis::ReceiveBroadcast(void *sender, TSCOperation operation, void *data)
{
  btnSetAsDefault->setEnabled(operation == scoNone || operation == scoFilter);
  // The sender has brought itself up to date before it broadcasts, so it skips this part and does
  // not reload its own filters.
  if (sender != this) {
    // The start of a default-filter operation carries the filter list, each finished record itself.
    bool isRecord = false;
    // data has no type, so its address is compared with the manager's records before it is used as
    // one. Without a main window it counts as no record.
    if (frmMain && data)
      for (const auto &r : frmMain->Manager().Records())
        isRecord = isRecord || r.get() == data;
    const bool filtersList = !isRecord;
    // Default filters are followed for records alone. For scoFilter data is the filtered record,
    // as ApplyFilters() sends it, and is cast without the comparison.
    if ((operation == scoDefaultFilters && !filtersList) || operation == scoFilter) {
      if (data)
        ShowRecordFilters(static_cast<TSCData *>(data));
    }
  }
  // Runs for the frame's own broadcasts as well, since filtering may have made the Interpreted
  // trace playable.
  if (m_data)
    UpdatePlayButtons();
}

// Draws across the plot at the height of the value 0. With an axis from 5 to 10 that height lies
// outside the plot, and nothing is drawn.
void DrawZeroLine(QPainter &painter, const TXYChartView &chart)
{
  const QRect plot = chart.PlotRect();
  const int y = chart.PixelOfY(0.0);
  if (y < plot.top() || y > plot.bottom())
    return;
  // The painter goes on to draw the series, so the axis pen must not stay set on it.
  painter.save();
  painter.setPen(chart.Chart().BottomAxis.AxisPen);
  painter.drawLine(plot.left(), y, plot.right(), y);
  painter.restore();
}
