/*
 * Builds three modal dialogs over a sounding test: statistics of a moving window with a live chart
 * preview, a short variant for channels 1 and 2, and zero-spike reduction for channels 1 to 14.
 * Each constructor fills its controls from a settings object. On OK the control values are
 * gathered and handed, with the test and those settings, to a calculation function declared
 * elsewhere. In the two grid dialogs that function can answer with a refusal text, which is shown
 * while the dialog stays open. The Show routines take the settings from GlobalCFG and return true
 * only when the dialog was accepted.
 */
#include "SmoothingDialogs.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DialogSupport.h"
#include "DisplaySettings.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "GridColumns.h"
#include "LocalStatistics.h"
#include "LocalValues.h"
#include "StatisticSettings.h"
#include "UserInteraction.h"
#include "ZeroSpikes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using dataops::ui::AddOkCancel;
using dataops::ui::TestChannels;

namespace
{

// Both window size and pass count use this 1 to 100 range. A stored value outside it is pulled to
// the nearest end, so 0 shows as 1 and 250 as 100.
QSpinBox *RangeSpin(QWidget *parent, const QString &name, int value)
{
  auto *spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(1, 100);
  spin->setValue(std::clamp(value, 1, 100));
  return spin;
}

// The depth range a test's readings cover; 0..1 without readings.
std::pair<double, double> DepthSpan(const TDaneSondowania &test)
{
  // Starting from opposite infinities lets the first finite depth set both ends. If top is still
  // infinite after the loop, there was no depth channel or no finite reading in it.
  double top = INFINITY, bottom = -INFINITY;
  if (const TKanal *depth = test.Glebokosc())
    for (double d : depth->Values())
      if (std::isfinite(d)) {
        top = std::min(top, d);
        bottom = std::max(bottom, d);
      }
  if (!std::isfinite(top))
    return {0.0, 1.0};
  // A chart axis needs some height, so a test with one depth, say 5.0, gets the span 5.0 to 6.0.
  return {top, bottom > top ? bottom : top + 1};
}

// Replaces the series content with one point per reading, value across and depth down. A NaN
// becomes a null point instead of being dropped, so point i still belongs to reading i, which
// PreviewMeans relies on.
void FillSeries(TChartSeries &series, const TDaneSondowania &test, const std::vector<double> &values)
{
  series.Clear();
  const TKanal *depth = test.Glebokosc();
  // Stops at the shorter of values and depths. Without a depth channel the series is left empty;
  // the pointer is tested before Count is called on it.
  for (size_t i = 0; i < values.size() && depth && int(i) < depth->Count(); ++i) {
    const double v = values[i];
    if (std::isnan(v))
      series.AddNull(0, depth->Get(int(i)));
    else
      series.Add(v, depth->Get(int(i)));
  }
}

// The moving window drawn as a sketch: a line with ticks at its first, middle and last reading.
class TWindowSketch : public QWidget
{
public:
  explicit TWindowSketch(QWidget *parent) : QWidget(parent)
  {
    setObjectName(QStringLiteral("pbSketch"));
    setMinimumSize(220, 44);
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(QPen(Qt::black, 1));
    const int margin = 30;
    const int y = height() / 3;
    painter.drawLine(margin / 2, y, width() - margin / 2, y);
    const QStringList labels = {QStringLiteral("X(n-k)"), QStringLiteral("X(n)"), QStringLiteral("X(n+k)")};
    for (int i = 0; i < 3; ++i) {
      // Multiplying before halving spreads the three ticks evenly. At the minimum width of 220
      // they fall at 30, 110 and 190.
      const int x = margin + (width() - 2 * margin) * i / 2;
      painter.drawLine(x, y - 5, x, y + 5);
      // The label box is two margins wide and centred on its tick, so the outer labels still fit
      // inside the widget: at width 220 the first spans 0 to 60.
      painter.drawText(QRect(x - margin, y + 6, 2 * margin, height() - y - 6),
                       Qt::AlignHCenter | Qt::AlignTop, labels[i]);
    }
  }
};

} // namespace

// Local values ------------------------------------------------------------------------------------

TSmoothDlg::TSmoothDlg(TDaneSondowania &test, TLocalValuesCalculationSettings &settings, QWidget *parent)
    : QDialog(parent), m_test(test), m_settings(settings)
{
  // While this is set, the grid handler and RangeChanged do nothing. They use the spin boxes, the
  // OK button and the chart, which are created further down.
  m_loading = true;
  setObjectName(QStringLiteral("SmoothDlg"));
  setWindowTitle(QStringLiteral("Local values of statistical functions"));
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  layout->addLayout(left, 3);

  m_grid = new QTableWidget(0, 5, this);
  m_grid->setObjectName(QStringLiteral("grChannels"));
  m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Channel"),
                                     QStringLiteral("Mean (smoothing) - μ"), QStringLiteral("Deviation - σ"),
                                     QStringLiteral("Coeff. of variation - V")});
  m_grid->verticalHeader()->hide();
  const TCPTChannelList *table = dataops::ChannelTable(test);
  std::vector<std::pair<int, QString>> destinations;
  // Defined channels from 201 to 500 are offered as destinations in every row. The list is built
  // once, before the rows; without a channel table it stays empty.
  for (int nr = 201; table && nr <= 500; ++nr)
    if (const TCPTChannelSettings *definition = table->GetByNumber(nr); definition && definition->Defined)
      destinations.emplace_back(nr, dataops::ChannelCaption(test, nr, true));
  for (const auto &[nr, caption] : TestChannels(test)) {
    // These two channels get no row, so RowOf answers -1 for them.
    if (nr == 59 || nr == 60)
      continue;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // The row index says nothing about the channel number, as some channels are skipped. The
    // number is therefore kept in the check item, where RowOf, RowToggled and btnOKClick read it
    // back.
    check->setData(Qt::UserRole, nr);
    const TLocalValuesChannelSettings *stored = settings.GetBySourceNumber(nr);
    check->setCheckState(stored && stored->Checked ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, 0, check);
    auto *name = new QTableWidgetItem(caption);
    name->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, 1, name);
    // Same order as grid columns 2, 3 and 4, so column - 2 is the index. A channel without stored
    // settings gets 0, which selects "Not calculate".
    const int storedDest[3] = {stored ? stored->MeanDestintion : 0, stored ? stored->DevDestintion : 0,
                               stored ? stored->VarDestination : 0};
    for (int column = 2; column <= 4; ++column) {
      auto *box = new QComboBox(m_grid);
      // Each entry's data is what btnOKClick passes on: 0 for no calculation, -1 for overwriting
      // the source channel, otherwise the destination channel number.
      box->addItem(QStringLiteral("Not calculate"), 0);
      box->addItem(QStringLiteral("%1 (override)").arg(caption), -1);
      for (const auto &[dest, destCaption] : destinations)
        box->addItem(destCaption, dest);
      int wanted = storedDest[column - 2];
      // A stored destination equal to the source is the override case. For channel 2 a stored 2
      // becomes -1 and selects the second entry.
      if (wanted == nr)
        wanted = -1;
      int index = box->findData(wanted);
      // A stored channel that is not among the offered ones, such as 150 or one no longer defined,
      // is added to this box alone. Otherwise pressing OK would silently replace it with "Not
      // calculate".
      if (index < 0 && wanted > 0 && wanted <= 500) {
        box->addItem(dataops::ChannelCaption(test, wanted, true), wanted);
        index = box->count() - 1;
      }
      // Anything still not found, for example a stored 700, gives index -1 and falls back to the
      // first entry, "Not calculate".
      box->setCurrentIndex(std::max(0, index));
      m_grid->setCellWidget(row, column, box);
    }
  }
  ShowAllColumns(m_grid);
  // Connected after the rows are filled, so building the grid triggers no previews. Only column 0
  // carries the tick; changes to other items are ignored.
  connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!m_loading && item->column() == 0)
      RowToggled(item->row());
  });
  left->addWidget(m_grid);

  auto *form = new QFormLayout;
  m_k = RangeSpin(this, QStringLiteral("Ek"), settings.Range);
  m_passes = RangeSpin(this, QStringLiteral("edRepeatNumber"), settings.PassCount);
  form->addRow(QStringLiteral("k:"), m_k);
  form->addRow(QStringLiteral("Repeat count:"), m_passes);
  left->addLayout(form);
  m_info = new QLabel(this);
  m_info->setObjectName(QStringLiteral("lInfo"));
  left->addWidget(m_info);
  m_sketch = new TWindowSketch(this);
  left->addWidget(m_sketch);
  m_overwrite = new QCheckBox(QStringLiteral("Overwrite channel settings"), this);
  m_overwrite->setObjectName(QStringLiteral("cbOverwiteSettings"));
  m_overwrite->setChecked(settings.OverrideChannelSettings);
  m_addInfo = new QCheckBox(QStringLiteral("Append calculation information"), this);
  m_addInfo->setObjectName(QStringLiteral("cbAddRangeAndPassCount"));
  m_addInfo->setChecked(settings.AddCalculationInfoToChannel);
  // The box was ticked before the connection below exists, so the initial enabled state has to be
  // set by hand.
  m_addInfo->setEnabled(m_overwrite->isChecked());
  connect(m_overwrite, &QCheckBox::toggled, m_addInfo, &QCheckBox::setEnabled);
  left->addWidget(m_overwrite);
  left->addWidget(m_addInfo);
  m_ok = AddOkCancel(this, left, QStringLiteral("btnOK"));
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });

  m_preview = new TChartView(this);
  m_preview->setObjectName(QStringLiteral("chPreview"));
  // All preview panes share this depth range, taken once from the test when the dialog opens.
  const auto [top, bottom] = DepthSpan(test);
  m_preview->SetDepthRange(top, bottom);
  layout->addWidget(m_preview, 2);

  connect(m_k, &QSpinBox::valueChanged, this, [this] { RangeChanged(m_k); });
  connect(m_passes, &QSpinBox::valueChanged, this, [this] { RangeChanged(m_passes); });
  // RangeChanged would normally write this text, but it returns early while loading.
  m_info->setText(LocalValuesRangeInfo(test, m_k->value()));
  m_loading = false;
  UpdateOK();
}

// Finds the row by the channel number stored in column 0. Callers must handle -1, the answer for a
// channel that is not listed.
int TSmoothDlg::RowOf(int channel) const
{
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (m_grid->item(row, 0)->data(Qt::UserRole).toInt() == channel)
      return row;
  return -1;
}

// Changing the check state emits itemChanged, so the preview and the OK button follow just as
// after a click. A channel without a row is ignored.
void TSmoothDlg::SetChecked(int channel, bool checked)
{
  if (const int row = RowOf(channel); row >= 0)
    m_grid->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Columns 2, 3 and 4 hold the mean, deviation and variation boxes. A channel without a row, or a
// column without a box, gives nullptr.
QComboBox *TSmoothDlg::DestinationBox(int channel, int column) const
{
  const int row = RowOf(channel);
  return row < 0 ? nullptr : qobject_cast<QComboBox *>(m_grid->cellWidget(row, column));
}

// The destination is matched against the entry data, so overwriting the source is asked for with
// -1. A value the box does not offer returns false and leaves the selection alone.
bool TSmoothDlg::SetDestination(int channel, int column, int destination)
{
  QComboBox *box = DestinationBox(channel, column);
  const int index = box ? box->findData(destination) : -1;
  if (index >= 0)
    box->setCurrentIndex(index);
  return index >= 0;
}

// OK is available only while at least one row is ticked. The constructor calls this once at its
// end because rows can start ticked from the settings.
void TSmoothDlg::UpdateOK()
{
  bool any = false;
  for (int row = 0; row < m_grid->rowCount(); ++row)
    any = any || m_grid->item(row, 0)->checkState() == Qt::Checked;
  m_ok->setEnabled(any);
}

void TSmoothDlg::RowToggled(int row)
{
  const int channel = m_grid->item(row, 0)->data(Qt::UserRole).toInt();
  if (m_grid->item(row, 0)->checkState() == Qt::Checked)
    ShowPreview(channel);
  else
    HidePreview(channel);
  UpdateOK();
}

void TSmoothDlg::ShowPreview(int channel)
{
  // One pane per channel: a second pane would break the lookup by position in m_previewed.
  if (std::find(m_previewed.begin(), m_previewed.end(), channel) != m_previewed.end())
    return;
  const TCPTChannelSettings *definition = dataops::ChannelDefinition(m_test, channel);
  TChart &pane = m_preview->AddPane(dataops::ChannelCaption(m_test, channel, true));
  // The axis limits are fixed only when both are finite and in order; otherwise the axis stays as
  // AddPane made it.
  if (definition && std::isfinite(definition->Minimum) && std::isfinite(definition->Maximum) &&
      definition->Maximum > definition->Minimum)
    pane.BottomAxis.SetMinMax(definition->Minimum, definition->Maximum);
  // The order of these two calls matters: the measured values become series 0 and the means series
  // 1, and RangeChanged and PreviewMeans fetch the means by that index.
  TChartSeries *original = pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis);
  TChartSeries *means = pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis);
  if (definition) {
    original->Pen = QPen(ColorToQColor(definition->Line.Color()), 1);
    means->Pen = QPen(ColorToQColor(definition->AltLine.Color()), 1);
  }
  // Keeps the two curves apart when both pens have the same colour, whether from the definition or
  // by default.
  if (means->Pen.color() == original->Pen.color())
    means->Pen.setColor(Qt::red);
  const TKanal *source = m_test.GetChannel(channel);
  std::vector<double> values = source ? source->Values() : std::vector<double>{};
  // The means get the same conversion to display units in RangeChanged, so both curves fit one
  // axis.
  if (definition)
    for (double &v : values)
      v = definition->BaseToDisplay(v);
  FillSeries(*original, m_test, values);
  // The channel must be listed before RangeChanged runs, since that fills the means of listed
  // channels only. Its position here equals the index of the pane just added.
  m_previewed.push_back(channel);
  RangeChanged(nullptr);
}

// Pane and list entry are removed together to keep their positions equal. With channels 1, 2 and 3
// shown, hiding 2 moves 3 from index 2 to 1 in both. A row ticked from the settings has no pane
// yet, so unticking it returns early.
void TSmoothDlg::HidePreview(int channel)
{
  const auto at = std::find(m_previewed.begin(), m_previewed.end(), channel);
  if (at == m_previewed.end())
    return;
  m_preview->RemovePane(int(at - m_previewed.begin()));
  m_previewed.erase(at);
}

// Recalculates the means of every previewed channel with the current window and pass count. The
// argument is the spin box being edited, disabled during the work; ShowPreview passes nullptr as
// no spin box is involved.
void TSmoothDlg::RangeChanged(QSpinBox *edited)
{
  if (m_loading)
    return;
  if (edited)
    edited->setEnabled(false);
  m_info->setText(LocalValuesRangeInfo(m_test, m_k->value()));
  for (size_t i = 0; i < m_previewed.size(); ++i) {
    const int channel = m_previewed[i];
    const TCPTChannelSettings *definition = dataops::ChannelDefinition(m_test, channel);
    std::vector<double> means;
    // The preview shows means only, so no deviation or variation output is requested. The results
    // go into a local vector and from there to the chart.
    CalculateLocalStatistics(&m_test, m_k->value(), channel, &means, nullptr, nullptr, m_passes->value());
    if (definition)
      for (double &v : means)
        v = definition->BaseToDisplay(v);
    FillSeries(*m_preview->Pane(int(i)).Series(1), m_test, means);
  }
  m_preview->update();
  if (edited)
    edited->setEnabled(true);
}

// Returns the means as drawn, in display units, with null points turned back into NaN. The values
// are read from X because depth is the vertical coordinate. The result is empty for a channel
// without a preview.
std::vector<double> TSmoothDlg::PreviewMeans(int channel) const
{
  const auto at = std::find(m_previewed.begin(), m_previewed.end(), channel);
  if (at == m_previewed.end())
    return {};
  const TChartSeries &series = *m_preview->Pane(int(at - m_previewed.begin())).Series(1);
  std::vector<double> means;
  for (int i = 0; i < series.Count(); ++i)
    means.push_back(series.Null[size_t(i)] ? NAN : series.X[size_t(i)]);
  return means;
}

// Passes on every row, ticked or not, with its three destination codes. The settings object goes
// along so the called function can work on it.
void TSmoothDlg::btnOKClick()
{
  std::vector<TLocalValuesRow> rows;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    TLocalValuesRow entry;
    entry.Source = m_grid->item(row, 0)->data(Qt::UserRole).toInt();
    entry.Checked = m_grid->item(row, 0)->checkState() == Qt::Checked;
    const auto destination = [&](int column) {
      // The cast result is used unchecked, which holds because the constructor puts a combo box in
      // columns 2 to 4 of each row.
      return qobject_cast<QComboBox *>(m_grid->cellWidget(row, column))->currentData().toInt();
    };
    entry.MeanDest = destination(2);
    entry.DevDest = destination(3);
    entry.VarDest = destination(4);
    rows.push_back(entry);
  }
  const QString refusal = LocalValuesDialogOK(m_test, rows, m_k->value(), m_passes->value(),
                                              m_overwrite->isChecked(), m_addInfo->isChecked(), m_settings);
  // A refusal leaves the dialog open with all entries intact, so the user can correct them.
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    return;
  }
  accept();
}

// Macro 2 ------------------------------------------------------------------------------------------

TMacro2Dlg::TMacro2Dlg(TDaneSondowania &test, TLocalValuesCalculationSettings &settings, QWidget *parent)
    : QDialog(parent), m_test(test), m_settings(settings)
{
  setObjectName(QStringLiteral("Macro2Dlg"));
  setWindowTitle(QStringLiteral("Macro 2"));
  auto *layout = new QVBoxLayout(this);
  m_info =
      new QLabel(QStringLiteral("Local mean (smoothing) for channels (%1) and (%2)")
                     .arg(dataops::ChannelCaption(test, 1, true), dataops::ChannelCaption(test, 2, true)),
                 this);
  m_info->setObjectName(QStringLiteral("lInfo"));
  layout->addWidget(m_info);
  auto *form = new QFormLayout;
  // RangeSpin has already raised a stored 0 to 1, so lowering the minimum below does not change
  // what is shown at first; 0 appears only when entered.
  m_k = RangeSpin(this, QStringLiteral("Ek"), settings.Range);
  m_passes = RangeSpin(this, QStringLiteral("edRepeatNumber"), settings.PassCount);
  // Zero typed in stands for the least window and pass.
  m_k->setMinimum(0);
  m_passes->setMinimum(0);
  form->addRow(QStringLiteral("k:"), m_k);
  form->addRow(QStringLiteral("Repeat count:"), m_passes);
  layout->addLayout(form);
  m_rangeInfo = new QLabel(LocalValuesRangeInfo(test, m_k->value()), this);
  m_rangeInfo->setObjectName(QStringLiteral("lRangeInfo"));
  // The text for 0 is the same as for 1, in line with zero standing for the least window.
  connect(m_k, &QSpinBox::valueChanged, this,
          [this](int k) { m_rangeInfo->setText(LocalValuesRangeInfo(m_test, std::max(k, 1))); });
  layout->addWidget(m_rangeInfo);
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// The spin values go on unchanged, so Macro2DialogOK must accept 0 for either. There is no refusal
// path here, and the dialog always closes.
void TMacro2Dlg::BitBtn2Click()
{
  Macro2DialogOK(m_test, m_settings, m_k->value(), m_passes->value());
  accept();
}

// Zero spikes ------------------------------------------------------------------------------------

TRedNullDlg::TRedNullDlg(TDaneSondowania &test, TZeroSpikesReductionList &settings, QWidget *parent)
    : QDialog(parent), m_test(test), m_settings(settings)
{
  setObjectName(QStringLiteral("RedNullDlg"));
  setWindowTitle(QStringLiteral("Reduction of zero spikes."));
  auto *layout = new QVBoxLayout(this);
  m_grid = new QTableWidget(14, 3, this);
  m_grid->setObjectName(QStringLiteral("grZeroSpikes"));
  m_grid->setHorizontalHeaderLabels(
      {QStringLiteral("Selected"), QStringLiteral("Channel"), QStringLiteral("Coefficient of proportion")});
  m_grid->verticalHeader()->hide();
  for (int row = 0; row < 14; ++row) {
    // Row 0 is channel 1 and row 13 is channel 14. SetRow depends on this fixed offset.
    const int channel = row + 1;
    const TZeroSpikesReduction *stored = settings.GetByChannel(channel);
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    check->setData(Qt::UserRole, channel);
    // Being present in the stored list is what ticks a channel; no separate flag is read.
    check->setCheckState(stored ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, 0, check);
    auto *name = new QTableWidgetItem(dataops::ChannelCaption(test, channel, false));
    name->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, 1, name);
    // A channel without an entry, or with a NaN coefficient, gets an empty cell. A stored 0.5 is
    // shown as 0.50.
    const bool set = stored && !std::isnan(stored->Value);
    m_grid->setItem(row, 2, new QTableWidgetItem(set ? QString::number(stored->Value, 'f', 2) : QString()));
  }
  ShowAllColumns(m_grid);
  layout->addWidget(m_grid);
  auto *note =
      new QLabel(QStringLiteral("Coefficient of proportion is \nrelation between value in point \n"
                                "and mean in the closest \nneighborhood and must be \nbetween 0.01 and 1"),
                 this);
  layout->addWidget(note);
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Channels outside 1 to 14 are ignored. The coefficient is placed as plain text and is not checked
// until OK.
void TRedNullDlg::SetRow(int channel, bool checked, const QString &coefficient)
{
  const int row = channel - 1;
  if (row < 0 || row >= m_grid->rowCount())
    return;
  m_grid->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  m_grid->item(row, 2)->setText(coefficient);
}

// Coefficients are collected as typed, including empty cells, and ZeroSpikesDialogOK judges them.
// Its refusal text, if there is one, keeps the dialog open.
void TRedNullDlg::btnOKClick()
{
  std::vector<TZeroSpikesRow> rows;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    TZeroSpikesRow entry;
    entry.Channel = m_grid->item(row, 0)->data(Qt::UserRole).toInt();
    entry.Checked = m_grid->item(row, 0)->checkState() == Qt::Checked;
    entry.Coefficient = m_grid->item(row, 2)->text();
    rows.push_back(entry);
  }
  const QString refusal = ZeroSpikesDialogOK(m_test, rows, m_settings);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    return;
  }
  accept();
}

// Show routines ----------------------------------------------------------------------------------

bool ShowLocalValues(TDaneSondowania *test, QWidget *parent)
{
  if (!test || !GlobalCFG)
    return false;
  // ShowMacro2 passes this same settings object, so both dialogs start from one stored range and
  // pass count.
  TSmoothDlg dialog(*test, GlobalCFG->LocalValuesCalculationSettings, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowMacro2(TDaneSondowania &test, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TMacro2Dlg dialog(test, GlobalCFG->LocalValuesCalculationSettings, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowZeroSpikesReduction(TDaneSondowania &test, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TRedNullDlg dialog(test, GlobalCFG->ZeroSpikesReductionSettings, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Opens the zero-spike dialog without a sounding at hand, to edit the settings alone.
bool ShowZeroSpikesSettings(QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  // An empty test holds no channel, so the reduction after OK changes nothing.
  TDaneSondowania none(GlobalTestRecordContext());
  // The empty test is declared before the dialog and so outlives it, which matters because the
  // dialog uses it again on OK.
  TRedNullDlg dialog(none, GlobalCFG->ZeroSpikesReductionSettings, parent);
  return dialog.exec() == QDialog::Accepted;
}
