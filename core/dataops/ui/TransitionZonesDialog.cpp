/*
 * Lets the user tune a coefficient of variation calculation and see the resulting zones before
 * accepting them. The constructor builds the fields and a chart of three panes, then
 * ChannelSelected plots the base channel and hands over to Recalculate, which redraws the
 * variation, the zone bands and the critical line. A change in any field leads back into one of
 * these two, and m_loading holds both off while several fields are being set. The preview works
 * from a local choice, and OK reads the fields afresh and passes them on to be checked and
 * applied.
 */
#include "TransitionZonesDialog.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DialogSupport.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "LayerTypes.h"
#include "SoilBar.h"
#include "TransitionZoneOps.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

// With a level of 0.1, the values 0.05, 0.12, NaN, 0.2, 0.05 give one run (1, 3). The values 0.05,
// 0.3, 0.05 give none, since a single point has first equal to last. A run still open at the end
// of the data is not reported either.
std::vector<std::pair<int, int>> PreviewZoneRuns(const std::vector<double> &variations, double criticalLevel)
{
  std::vector<std::pair<int, int>> runs;
  int first = -1, last = -1;
  for (int i = 0; i < int(variations.size()); ++i) {
    const double v = variations[size_t(i)];
    if (std::isnan(v))
      continue;
    if (v >= criticalLevel) {
      if (first < 0)
        first = i;
      // Moves only on points that reach the level, so missing points just before the closing one
      // stay outside the run: 0.12, 0.2, NaN, 0.05 gives (0, 1).
      last = i;
    } else if (first >= 0) {
      if (last > first)
        runs.emplace_back(first, last);
      first = last = -1;
    }
  }
  return runs;
}

// The panes must be added in the order of the SoilPane, ChannelPane and VariationPane enum,
// because the other methods address them by these numbers. The series and the critical line must
// also exist before the first ChannelSelected, which uses them without a check.
TfrmCalcCVqc::TfrmCalcCVqc(TDaneSondowania &test, TTransitionZonesSettings *programSettings, QWidget *parent)
    : QDialog(parent), m_test(test), m_programSettings(programSettings)
{
  setObjectName(QStringLiteral("frmCalcCVqc"));
  setWindowTitle(QStringLiteral("Transition zones"));
  auto *layout = new QHBoxLayout(this);
  auto *side = new QVBoxLayout;
  layout->addLayout(side);
  auto *form = new QFormLayout;
  m_channel = new QComboBox(this);
  m_channel->setObjectName(QStringLiteral("cbChannel"));
  for (const auto &[nr, caption] : dataops::ui::TestChannels(test))
    m_channel->addItem(caption, nr);
  const TTransitionZonesSettings &stored = test.TransitionZones.Settings;
  // findData returns -1 for a stored channel that the test does not offer; the first entry is then
  // selected.
  m_channel->setCurrentIndex(std::max(0, m_channel->findData(stored.Channel)));
  const auto spin = [this](const char *name, int value) {
    auto *box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, 100);
    box->setValue(std::clamp(value, 1, 100));
    return box;
  };
  m_range = spin("edRange", stored.CalculationRange);
  m_passes = spin("edRepeatNumber", stored.PassCount);
  m_critical = new QDoubleSpinBox(this);
  m_critical->setObjectName(QStringLiteral("edCriticalValue"));
  m_critical->setDecimals(2);
  m_critical->setRange(-1000, 1000);
  m_critical->setSingleStep(0.01);
  m_critical->setValue(stored.CriticalLevel);
  form->addRow(QStringLiteral("Base channel:"), m_channel);
  form->addRow(QStringLiteral("Radius, k ="), m_range);
  form->addRow(QStringLiteral("Repeat count:"), m_passes);
  form->addRow(QStringLiteral("Critical value V(X)"), m_critical);
  side->addLayout(form);
  m_info = new QLabel(this);
  m_info->setObjectName(QStringLiteral("lInfo"));
  side->addWidget(m_info);
  auto *reset = new QPushButton(QStringLiteral("Reset calculation options"), this);
  reset->setObjectName(QStringLiteral("btnReset"));
  connect(reset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  side->addWidget(reset);
  side->addStretch();
  QPushButton *ok = dataops::ui::AddOkCancel(this, side, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });

  m_chart = new TChartView(this);
  m_chart->setObjectName(QStringLiteral("chPreview"));
  // Starting from opposite infinities lets the first finite depth set both ends. With no finite
  // depth at all the chart falls back to the range 0 to 1.
  double top = INFINITY, bottom = -INFINITY;
  for (double d : test.Glebokosc()->Values())
    if (std::isfinite(d)) {
      top = std::min(top, d);
      bottom = std::max(bottom, d);
    }
  m_chart->SetDepthRange(std::isfinite(top) ? top : 0, std::isfinite(bottom) && bottom > top ? bottom : 1);
  // The soil column at the left, 100 pixels wide; the channel and its V share the rest.
  TChart &soilPane = m_chart->AddPane(QString());
  soilPane.BottomAxis.LabelsVisible = false;
  soilPane.BottomAxis.GridVisible = false;
  m_chart->SetPaneWidth(SoilPane, 100);
  m_chart->SetPaneGap(10, 2);
  FillSoilBars();
  // The bars are looked up at click time, so the index always refers to the current list,
  // including a predrilling bar in front. That bar has an empty hint, so clicking it shows
  // nothing.
  m_chart->OnBarClicked = [this](int, int bar) {
    const auto &bars = m_chart->Bars(SoilPane);
    if (bar >= 0 && bar < int(bars.size()) && !bars[std::size_t(bar)].hint.isEmpty())
      ::ui::showMessage(bars[std::size_t(bar)].hint);
  };
  TChart &channelPane = m_chart->AddPane(QString());
  channelPane.AddSeries(&channelPane.BottomAxis, &channelPane.LeftAxis);
  TChart &variationPane = m_chart->AddPane(QStringLiteral("V"));
  TChartSeries *variation = variationPane.AddSeries(&variationPane.BottomAxis, &variationPane.LeftAxis);
  if (const TCPTChannelSettings *definition = dataops::ChannelDefinition(test, 150))
    variation->Pen = QPen(ColorToQColor(definition->Line.Color()), 1);
  // The critical value as a line on the V axis: it follows the field, and dragging it sets the field.
  m_criticalLine = m_chart->AddValueLine(VariationPane, m_critical->value(), QPen(Qt::red, 2));
  // The field rounds to two decimals, so a line dropped at 0.1234 sets 0.12. The field's change
  // then runs Recalculate, which puts the line at the rounded value. Setting an unchanged value
  // emits no signal, so the two cannot keep triggering each other.
  m_chart->OnValueLineMoved = [this](int line, double value) {
    if (line == m_criticalLine)
      m_critical->setValue(value);
  };
  layout->addWidget(m_chart, 1);

  connect(m_channel, &QComboBox::currentIndexChanged, this, [this] { ChannelSelected(); });
  connect(m_range, &QSpinBox::valueChanged, this, [this] { Recalculate(); });
  connect(m_passes, &QSpinBox::valueChanged, this, [this] { Recalculate(); });
  connect(m_critical, &QDoubleSpinBox::valueChanged, this, [this] { Recalculate(); });
  // Both refresh methods return at once while the flag is set, so it has to be cleared before the
  // first fill.
  m_loading = false;
  ChannelSelected();
}

void TfrmCalcCVqc::FillSoilBars()
{
  std::vector<TChartView::TBar> bars;
  const TSoilBar *soil = m_test.SoilBar();
  if (soil && soil->Count() > 0) {
    const double predrilling = m_test.HeaderNative(104);
    if (predrilling > 0)
      bars.push_back({predrilling, Qt::white, QString(), QString()});
    for (int i = 0; i < soil->Count(); ++i) {
      const TClassificationLayer *layer = soil->Get(i);
      const TDELayerType *type = GlobalLayerTypes ? GlobalLayerTypes->GetItemID(layer->KodGruntu) : nullptr;
      // White stands in for a soil code that is not in the layer types, and for a type without a
      // colour.
      const QColor color = !type || type->Color == clNone ? QColor(Qt::white) : ColorToQColor(type->Color);
      bars.push_back({layer->Thickness, color, QString::number(i), layer->Opis});
    }
  }
  m_chart->SetBars(SoilPane, std::move(bars));
}

// Selecting a different entry emits currentIndexChanged, which refreshes the plots through
// ChannelSelected. A channel that is not in the list leaves the selection as it was.
bool TfrmCalcCVqc::SelectChannel(int channel)
{
  const int index = m_channel->findData(channel);
  if (index >= 0)
    m_channel->setCurrentIndex(index);
  return index >= 0;
}

void TfrmCalcCVqc::ChannelSelected()
{
  if (m_loading)
    return;
  TChart &pane = m_chart->Pane(ChannelPane);
  TChartSeries &series = *pane.Series(0);
  series.Clear();
  // The item data holds the channel number, which is not the position in the list. An empty list
  // gives channel 0.
  const int channel = m_channel->currentIndex() < 0 ? 0 : m_channel->currentData().toInt();
  const TCPTChannelSettings *definition = dataops::ChannelDefinition(m_test, channel);
  pane.Name = m_channel->currentText();
  if (definition) {
    pane.BottomAxis.SetMinMax(definition->Minimum, definition->Maximum);
    pane.BottomAxis.Increment = std::isfinite(definition->Step) ? definition->Step : 0.0;
    series.Pen = QPen(ColorToQColor(definition->Line.Color()), 1);
  }
  // Bounded by both counts, because each value is paired with the depth at the same index. A
  // missing value is added as a null point at its depth instead of being skipped.
  if (const TKanal *values = m_test.GetChannel(channel))
    for (int i = 0; i < values->Count() && i < m_test.Count(); ++i) {
      const double v = m_test.GetValue(channel, values->Get(i));
      const double depth = m_test.Glebokosc()->Get(i);
      std::isnan(v) ? series.AddNull(0, depth) : series.Add(v, depth);
    }
  Recalculate();
}

void TfrmCalcCVqc::Recalculate()
{
  if (m_loading)
    return;
  TTransitionZonesChoice choice;
  choice.Channel = m_channel->currentIndex() < 0 ? 0 : m_channel->currentData().toInt();
  choice.Range = m_range->value();
  choice.PassCount = m_passes->value();
  choice.CriticalLevel = m_critical->value();
  // Emptied before the calculation, so that values from earlier settings do not remain when it
  // does not succeed.
  m_variations.clear();
  TChart &pane = m_chart->Pane(VariationPane);
  TChartSeries &series = *pane.Series(0);
  series.Clear();
  m_chart->ClearBands();
  if (CalculateTransitionZoneVariation(m_test, choice, false, nullptr, &m_variations)) {
    // The axis reaches at least twice the critical level, which keeps the line well inside the
    // pane. With a level of 0.1, a highest V of 0.15 gives 0 to 0.2, and one of 0.35 gives 0 to
    // 0.35. Infinite values are left out of the maximum, and a result that is not positive falls
    // back to 1.
    double high = choice.CriticalLevel * 2;
    for (int i = 0; i < int(m_variations.size()) && i < m_test.Count(); ++i) {
      const double v = m_variations[size_t(i)];
      const double depth = m_test.Glebokosc()->Get(i);
      std::isnan(v) ? series.AddNull(0, depth) : series.Add(v, depth);
      if (std::isfinite(v))
        high = std::max(high, v);
    }
    pane.BottomAxis.SetMinMax(0, high > 0 ? high : 1);
    // From the soil column's left edge to the critical value.
    for (const auto &[first, last] : PreviewZoneRuns(m_variations, choice.CriticalLevel))
      m_chart->AddBandToValue(m_test.Glebokosc()->Get(first), m_test.Glebokosc()->Get(last),
                              QBrush(Qt::gray, Qt::BDiagPattern), VariationPane, choice.CriticalLevel);
  }
  // Outside the condition, so the line follows the field even when no variation could be
  // calculated.
  m_chart->SetValueLine(m_criticalLine, choice.CriticalLevel);
  const TCPTChannelSettings *definition = dataops::ChannelDefinition(m_test, choice.Channel);
  pane.Name = QStringLiteral("CV%1").arg(definition ? definition->Shortcut : QString());
  const QString diameter = TransitionZoneDiameterInfo(m_test, choice.Range);
  if (!diameter.isEmpty())
    m_info->setText(diameter);
  m_chart->update();
}

void TfrmCalcCVqc::btnResetClick()
{
  if (!::ui::confirm(QStringLiteral("Do you want to reset calculation options to default values?")))
    return;
  // Each setter below would otherwise start its own recalculation with a mix of old and default
  // values. The flag must be down again before ChannelSelected, which then refreshes everything
  // once. Only the fields change here; the test is not written until OK.
  m_loading = true;
  m_range->setValue(5);
  m_critical->setValue(0.1);
  m_passes->setValue(1);
  if (const int index = m_channel->findData(1); index >= 0)
    m_channel->setCurrentIndex(index);
  m_loading = false;
  ChannelSelected();
}

void TfrmCalcCVqc::btnOKClick()
{
  TTransitionZonesChoice choice;
  choice.Channel = m_channel->currentIndex() < 0 ? 0 : m_channel->currentData().toInt();
  choice.Range = m_range->value();
  choice.PassCount = m_passes->value();
  choice.CriticalLevel = m_critical->value();
  // An empty text means the choice was accepted. Otherwise the text is shown and the dialog stays
  // open with the entries kept, so the user can correct them.
  const QString refusal = TransitionZonesDialogOK(m_test, choice, m_programSettings);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    m_critical->setFocus();
    return;
  }
  accept();
}

bool EditTransitionZones(TDaneSondowania *test, QWidget *parent)
{
  if (!test)
    return false;
  // Without a global configuration there is no program-wide copy to update, and null is passed for
  // it.
  TfrmCalcCVqc dialog(*test, GlobalCFG ? &GlobalCFG->TransitionZonesCalcSettings : nullptr, parent);
  dialog.setWindowState(Qt::WindowMaximized);
  return dialog.exec() == QDialog::Accepted;
}
