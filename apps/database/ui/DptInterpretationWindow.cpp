/*
 * Draws a hole's dynamic probing beside its soil profile, together with the results of a chosen
 * calculation method. SetHole fills the blow counts and soil bars, then offers the methods that
 * fit the test's type. Ticking a method runs its calculation on the hole, after which FillSeries
 * reads the results back from the method object. Each of these steps ends in updateDepthRange,
 * which keeps the panes on one depth scale. Choosing a characteristic value only changes line
 * widths, and the transfer into the layers is left to the OnSetResults callback.
 */
#include "DptInterpretationWindow.h"

#include "ChartView.h"
#include "DPTInterpretation.h"
#include "DisplaySettings.h"
#include "FieldTests.h"
#include "FontElement.h"
#include "Hole.h"
#include "LayerTypes.h"
#include "Layers.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// These numbers are the order of the AddPane calls in the constructor, so the two must change
// together.
enum { paneSoil, paneBlowCount, paneID };

// Dark purple, as the blow counts were always drawn.
const QColor DPTResultsColor = ColorToQColor(4194368);

// Indexed by TResultSeries, so the order must follow that enumeration.
const QColor ResultColors[TfrmDPTInterpretation::rsCount] = {
    QColor(0, 128, 0),   QColor(0, 64, 192),  QColor(255, 0, 0),  QColor(255, 128, 0),
    QColor(0, 160, 160), QColor(128, 0, 128), QColor(160, 0, 64), QColor(128, 128, 0)};

// Ties each series to its field of a layer result. A number outside the enumeration gives NaN,
// which FillSeries treats as a missing value.
double resultValue(const TDPTParameterResult &r, int series)
{
  switch (series) {
  case TfrmDPTInterpretation::rsMeanN:
    return r.MeanN;
  case TfrmDPTInterpretation::rsMeanN_S:
    return r.MeanN_S;
  case TfrmDPTInterpretation::rsMeanN_PN:
    return r.MeanN_PN;
  case TfrmDPTInterpretation::rsMeanN_E:
    return r.MeanN_E;
  case TfrmDPTInterpretation::rsID_MeanN:
    return r.ID_MeanN;
  case TfrmDPTInterpretation::rsID_Mean_S:
    return r.ID_MeanN_S;
  case TfrmDPTInterpretation::rsID_MeanN_PN:
    return r.ID_MeanN_PN;
  case TfrmDPTInterpretation::rsID_Mean_E:
    return r.ID_MeanN_E;
  default:
    return std::nan("");
  }
}

// A layer without a soil in the active standard, or a soil without a known style, is white.
QColor soilColor(const THole *hole, const TLayer *layer)
{
  const TLayerSoil *soil = layer->Soils().GetSoilBySoilSystemID(hole->ActiveSoilStandardID);
  const TSoilStandards *standards = hole->SoilStandards();
  const TDELayerTypes *styles = hole->Dictionaries().aDisplayStyles;
  if (!soil || soil->SoilID < 0 || !soil->SoilType() || !standards || !styles)
    return Qt::white;
  const TColor color = styles->GetColor(standards->GetSoilDisplayStyleID(soil->SoilID, true));
  return color == clNone || color < 0 ? QColor(Qt::white) : ColorToQColor(color);
}

} // namespace

TfrmDPTInterpretation::TfrmDPTInterpretation(const TCalculationMethods *aMethods, QWidget *parent)
    : QDialog(parent), m_methods(aMethods)
{
  setObjectName("frmDPTInterpretation");
  setWindowTitle("DPT interpretation");
  resize(1000, 700);

  auto *panel = new QGroupBox("Interpretation of ID");
  rgDPTIdMethod = new QGroupBox("Select method:");
  rgDPTIdMethod->setObjectName("rgDPTIdMethod");
  m_methodLayout = new QVBoxLayout(rgDPTIdMethod);
  lbMethodOfCalculationNx = new QListWidget;
  lbMethodOfCalculationNx->setObjectName("lbMethodOfCalculationNx");
  btnSetResults = new QPushButton("Set selected ID results as characteristic values for layers");
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(rgDPTIdMethod);
  panelLayout->addWidget(new QLabel("Select method of calculation characterisitic Nx value:"));
  panelLayout->addWidget(lbMethodOfCalculationNx);
  panelLayout->addWidget(btnSetResults);
  panelLayout->addStretch();

  chDPTCalculations = new TChartView;
  chDPTCalculations->setObjectName("chDPTCalculations");
  TChart &soil = chDPTCalculations->AddPane(QString());
  soil.BottomAxis.Visible = false;
  soil.BottomAxis.LabelsVisible = false;
  soil.BottomAxis.GridVisible = false;
  chDPTCalculations->SetPaneWidth(paneSoil, 60);
  TChart &blows = chDPTCalculations->AddPane("Blow count (Nx) / characteristic Nx value");
  blows.BottomAxis.Visible = false;
  blows.TopAxis.Visible = true;
  blows.TopAxis.Title = blows.Name;
  TChart &indexes = chDPTCalculations->AddPane("Calculated ID for layers");
  indexes.TopAxis.Visible = true;
  indexes.TopAxis.Title = indexes.Name;
  // The density index is drawn as a fraction, so this axis stays at 0 to 1 and updateDepthRange
  // leaves it alone.
  indexes.TopAxis.SetMinMax(0, 1);
  // The view keeps no room below the plots, so the bottom axis carries only its range and title.
  indexes.BottomAxis.Visible = false;
  indexes.BottomAxis.SetMinMax(0, 1);
  indexes.BottomAxis.Title = "ID";

  sDPTResults = blows.AddSeries(&blows.TopAxis, &blows.LeftAxis);
  sDPTResults->Pen = QPen(DPTResultsColor, 3);
  for (int i = 0; i < rsCount; ++i) {
    // The enumeration lists the four blow count series before the four index series, so one
    // comparison picks the pane: series 3 goes to the blow counts, series 4 to the indexes.
    TChart &pane = i < rsID_MeanN ? blows : indexes;
    m_results[i] = pane.AddSeries(&pane.TopAxis, &pane.LeftAxis);
    m_results[i]->Pen = QPen(ResultColors[i], 2);
  }
  // The water level lies behind the series, across every plot; its text at the right of the last.
  for (int p = 0; p < chDPTCalculations->PaneCount(); ++p)
    chDPTCalculations->Pane(p).OnBeforeDrawSeries = [this, p](TChart &chart, QPainter &painter) {
      // The state is read at each drawing, so SetHole can change the water level without
      // installing the handler again.
      if (!m_waterVisible)
        return;
      const QRect plot = chart.PlotRect();
      const double y = chart.LeftAxis.CalcPos(m_waterDepth);
      // A level outside the visible depth range would otherwise be drawn over the titles or axes
      // around the plot.
      if (y < plot.top() || y > plot.bottom())
        return;
      painter.save();
      painter.setPen(QPen(Qt::blue, 3));
      painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      if (p == paneID) {
        painter.setPen(Qt::blue);
        painter.drawText(QRect(plot.left(), plot.top() + 4, plot.width() - 4, 16), Qt::AlignRight,
                         m_waterText);
      }
      painter.restore();
    };

  m_legend = new QListWidget;
  m_legend->setObjectName("legend");
  m_legend->setMaximumWidth(180);
  auto addLegend = [this](const QString &title, TChartSeries *series) {
    auto *item = new QListWidgetItem(title, m_legend);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setForeground(series->Pen.color());
    // The item carries the address of its series as an integer. The legend must therefore not be
    // used after the series are gone.
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(series)));
  };
  addLegend("DPT results Nx", sDPTResults);
  for (int i = 0; i < rsCount; ++i)
    addLegend(ResultSeriesTitle(TResultSeries(i)), m_results[i]);
  // Connected after the legend is filled, so building the items does not run it. Hiding a series
  // only switches its line off: its points stay, and updateDepthRange still counts them, so the
  // scale does not jump when a box is ticked.
  connect(m_legend, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    auto *series = reinterpret_cast<TChartSeries *>(item->data(Qt::UserRole).value<quintptr>());
    if (series)
      series->LineVisible = item->checkState() == Qt::Checked;
    chDPTCalculations->update();
  });

  btnCancel = new QPushButton("Cancel");
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  auto *chartRow = new QHBoxLayout;
  chartRow->addWidget(chDPTCalculations, 1);
  chartRow->addWidget(m_legend);
  auto *right = new QVBoxLayout;
  right->addLayout(chartRow, 1);
  right->addLayout(buttons);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(panel);
  layout->addLayout(right, 1);

  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lbMethodOfCalculationNx, &QListWidget::currentRowChanged, this,
          [this](int) { lbMethodOfCalculationNxClick(); });
  // The transfer needs a receiver, a calculated method and a chosen characteristic value. The
  // window stays open afterwards, so the user can transfer again with another choice.
  connect(btnSetResults, &QPushButton::clicked, this, [this] {
    if (OnSetResults && FDPTMethod && CharacteristicMethod() > 0)
      OnSetResults(FDPTMethod, CharacteristicMethod());
  });
  // Comes last because it selects a row, and that handler already uses the series and the chart.
  FormCreate();
}

QString TfrmDPTInterpretation::ResultSeriesTitle(TResultSeries aSeries)
{
  // The titles follow the enumeration and hold Greek letters, hence the conversion from UTF-8.
  static const char *titles[rsCount] = {"Layer Nx average μ", "μ-½s",    "μ-σ",          "μ-1.645*σ", "ID(μ)",
                                        "ID(μ-½s)",           "ID(μ-σ)", "ID(μ-1.645*σ)"};
  return aSeries >= 0 && aSeries < rsCount ? QString::fromUtf8(titles[aSeries]) : QString();
}

void TfrmDPTInterpretation::FormCreate()
{
  QStringList names;
  std::vector<int> numbers;
  // The two lists run in parallel. Each row keeps its method number as data, so
  // CharacteristicMethod does not depend on the row's position.
  FillCharacteristicValueMethods(&names, &numbers);
  for (int i = 0; i < names.size(); ++i) {
    auto *item = new QListWidgetItem(names[i], lbMethodOfCalculationNx);
    item->setData(Qt::UserRole, numbers[std::size_t(i)]);
  }
  // Selecting the row emits a signal only if the current row changes. The direct call after it
  // sets the line widths in either case.
  lbMethodOfCalculationNx->setCurrentRow(0);
  lbMethodOfCalculationNxClick();
  chDPTCalculations->Pane(paneID).TopAxis.Increment = 0.2;
}

int TfrmDPTInterpretation::CharacteristicMethod() const
{
  const QListWidgetItem *item = lbMethodOfCalculationNx->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TfrmDPTInterpretation::SetHole(THole *aHole)
{
  FHole = aHole;
  if (!FHole)
    return;
  // Each reading is a vertical step over its interval; the rows join them with horizontal
  // connectors.
  sDPTResults->Clear();
  // Depth is summed in metres while Distance is in centimetres. Two readings of 5 and 8 blows over
  // 10 cm each give the points (5, 0), (5, 0.1), (8, 0.1) and (8, 0.2), which draw as steps.
  double depth = 0.0;
  if (const TDPTTest *test = FHole->DPTTest.get())
    for (int i = 0; i < test->DPTResults.Count(); ++i) {
      const TDPTResult *result = test->DPTResults.Get(i);
      sDPTResults->Add(result->BlowCount, depth);
      depth += result->Distance / 100.0;
      sDPTResults->Add(result->BlowCount, depth);
    }

  std::vector<TChartView::TBar> bars;
  for (int i = 0; i < FHole->Layers.Count(); ++i) {
    const TLayer *layer = FHole->Layers.Layer(i);
    const double width = layer->Width();
    // An unknown width becomes 0, so NaN does not reach the chart and every layer still has its
    // bar. The tip is worked out here from the layer's index.
    bars.push_back({std::isnan(width) ? 0.0 : width, soilColor(FHole, layer),
                    layer->GetSoilDescription(FHole->ActiveSoilStandardID, sdSymbol, false),
                    SoilBarTip(QString::number(i))});
  }
  chDPTCalculations->SetBars(paneSoil, std::move(bars), 0.0);

  fillMethods();

  // The first water level alone is used, and only if its drilled depth is known. The count is
  // tested first, so Get(0) is not called on an empty list.
  m_waterVisible = FHole->WaterLevels.Count() > 0 && !std::isnan(FHole->WaterLevels.Get(0)->Drilled);
  m_waterDepth = m_waterVisible ? FHole->WaterLevels.Get(0)->Drilled : 0.0;
  m_waterText = m_waterVisible ? QString::asprintf("Water level=%.2f", m_waterDepth) : QString();
  // fillMethods has already set the range, but with the water level of the previous hole, so it is
  // worked out again now.
  updateDepthRange();
}

void TfrmDPTInterpretation::fillMethods()
{
  // Deleting a button also removes it from its parent and its layout, which leaves just the two
  // lists to empty.
  for (QRadioButton *button : m_methodButtons)
    delete button;
  m_methodButtons.clear();
  m_methodObjects.clear();
  FDPTMethod = nullptr;
  TItemList<TCalculationMethod> list;
  if (m_methods && FHole && FHole->DPTTest) {
    const int type = FHole->DPTTest->DPTStandardID();
    // The type is passed on as one byte. Without this test a number such as 256 would wrap to 0
    // and bring up the methods of another type.
    if (type >= 0 && type < 256)
      m_methods->FillList(&list, std::uint8_t(type));
  }
  for (const auto &entry : list) {
    auto *button = new QRadioButton(entry.text, rgDPTIdMethod);
    m_methodLayout->addWidget(button);
    m_methodButtons << button;
    m_methodObjects << entry.object;
    // Changing the choice toggles two buttons, the old one off and the new one on. Reacting to the
    // second alone runs the calculation once.
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      if (on)
        rgDPTIdMethodClick();
    });
  }
  // Ticking the first button runs rgDPTIdMethodClick, which calculates and fills the series. With
  // no button there is no signal, so FillSeries is called directly to clear the old results.
  if (!m_methodButtons.isEmpty())
    m_methodButtons.front()->setChecked(true);
  else
    FillSeries();
}

void TfrmDPTInterpretation::rgDPTIdMethodClick()
{
  // The position of the ticked button is also the position of its method in m_methodObjects. If
  // none is ticked, the search ends at the size of the list and nothing is calculated.
  const qsizetype index = std::find_if(m_methodButtons.begin(), m_methodButtons.end(),
                                       [](QRadioButton *b) { return b->isChecked(); }) -
                          m_methodButtons.begin();
  if (index >= m_methodButtons.size())
    return;
  FDPTMethod = m_methodObjects[index];
  // The results stay inside the method object, so this call must come before FillSeries reads
  // them.
  FDPTMethod->Calculate(FHole, true);
  FillSeries();
}

void TfrmDPTInterpretation::FillSeries()
{
  for (TChartSeries *series : m_results)
    series->Clear();
  if (FDPTMethod)
    for (int i = 0; i < FDPTMethod->ResultCount(); ++i) {
      const TDPTParameterResult &r = *FDPTMethod->Result(i);
      // Each layer adds two points of equal value to every series, at its top and its bottom,
      // which draws as a vertical line through the layer.
      for (int s = 0; s < rsCount; ++s) {
        const double value = resultValue(r, s);
        // A missing value breaks the line at that layer only.
        const bool missing = std::isnan(value);
        m_results[s]->AddPoint(missing ? 0.0 : value, r.Top, missing);
        m_results[s]->AddPoint(missing ? 0.0 : value, r.Bottom, missing);
      }
    }
  updateDepthRange();
}

void TfrmDPTInterpretation::updateDepthRange()
{
  double bottom = 0.0;
  double most = 0.0;
  // Depths lie on Y and blow counts on X. Null points are skipped because their X is a placeholder
  // 0, and values that are not finite would spoil the maximum.
  auto take = [&](const TChartSeries &series) {
    for (int i = 0; i < series.Count(); ++i) {
      if (series.Null[std::size_t(i)])
        continue;
      if (std::isfinite(series.Y[std::size_t(i)]))
        bottom = std::max(bottom, series.Y[std::size_t(i)]);
      if (std::isfinite(series.X[std::size_t(i)]))
        most = std::max(most, series.X[std::size_t(i)]);
    }
  };
  take(*sDPTResults);
  // The index series are left out because their axis is fixed, and their points share the depths
  // of the blow count series anyway.
  for (int s = rsMeanN; s <= rsMeanN_E; ++s)
    take(*m_results[s]);
  if (FHole)
    for (int i = 0; i < FHole->Layers.Count(); ++i) {
      const double floor = FHole->Layers.Layer(i)->Bottom();
      if (std::isfinite(floor))
        bottom = std::max(bottom, floor);
    }
  if (m_waterVisible)
    bottom = std::max(bottom, m_waterDepth);
  // A range of no length could not be drawn, so an empty hole gets 0 to 1 on both axes. Otherwise
  // the count axis leaves a tenth free: a greatest count of 20 gives an axis to 22.
  chDPTCalculations->SetDepthRange(0.0, bottom > 0 ? bottom : 1.0);
  chDPTCalculations->Pane(paneBlowCount).TopAxis.SetMinMax(0.0, most > 0 ? most * 1.1 : 1.0);
  chDPTCalculations->update();
}

void TfrmDPTInterpretation::lbMethodOfCalculationNxClick()
{
  for (TChartSeries *series : m_results)
    series->Pen.setWidth(2);
  const int method = CharacteristicMethod();
  // Methods 1 to 4 follow the order of the series in both groups. Method 3 thickens series 2 and
  // series 6, the blow count and the index taken from it. Method 0 leaves all lines at the normal
  // width set above.
  if (method >= 1 && method <= 4) {
    m_results[rsMeanN + method - 1]->Pen.setWidth(6);
    m_results[rsID_MeanN + method - 1]->Pen.setWidth(6);
  }
  chDPTCalculations->update();
}

QString TfrmDPTInterpretation::SoilBarTip(const QString &aRawText) const
{
  bool ok = false;
  // Text that is no number, or an index beyond the layers, gives an empty tip.
  const int index = aRawText.trimmed().toInt(&ok);
  if (!ok || !FHole || index < 0 || index >= FHole->Layers.Count())
    return QString();
  const TLayer *layer = FHole->Layers.Layer(index);
  const int standard = FHole->ActiveSoilStandardID;
  const TLayerProperties &properties = layer->LayerProperites();
  const QStringList lines{layer->GetSoilDescription(standard, sdName, false),
                          properties.GetValueAsText(51, standard, cdName, false, false, true, false),
                          properties.GetValueAsText(53, standard, cdName, false, false, true, true)};
  // Trimming drops empty lines at either end, but an empty line in the middle stays.
  return lines.join('\n').trimmed();
}

bool ShowDPTInterpretation(THole *aHole, const TCalculationMethods *aMethods,
                           std::function<void(TCalculationMethod *, int)> aSetResults, QWidget *parent)
{
  if (!aHole || !aHole->DPTTest)
    return false;
  TfrmDPTInterpretation window(aMethods, parent);
  // The callback is set before exec, since the button can run it as soon as the window is shown.
  window.OnSetResults = std::move(aSetResults);
  window.SetHole(aHole);
  return window.exec() == QDialog::Accepted;
}
