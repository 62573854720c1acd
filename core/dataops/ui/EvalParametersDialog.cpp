/*
 * Edits a set of depth-dependent parameters, each given as depth and value pairs or taken from a
 * channel. The dialog works on copies of the test's parameters in m_copies; the grid shows one of
 * them, and m_shown says which. storeGrid brings the shown copy up to date before a switch, a
 * save, a load, an insert or OK uses it, while redraw builds the curve from the grid itself. The
 * test is written only after OK, in ShowEvalParametersByDepth: first the channels queued by
 * InsertToChannel, then the parameters.
 */
#include "EvalParametersDialog.h"

#include "DialogFileChooser.h"
#include "FloatEdit.h"

#include "ChannelSettings.h"
#include "Charts.h"
#include "DaneSondowania.h"
#include "EvaluationInputs.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{

const QString kFilter = QStringLiteral("CPT parameter files (*.pfs)");

double cellNumber(const QTableWidgetItem *item)
{
  bool ok = false;
  const double v = item ? item->text().trimmed().toDouble(&ok) : 0;
  return ok ? v : std::nan("");
}

} // namespace

// The bottom axis is hidden because redraw plots the values against the top axis and the depths
// against the left one.
TProfileChart::TProfileChart(QWidget *parent) : TDepthChartView(QStringLiteral("chPar"), QMargins(40, 24, 10, 10), parent)
{
  m_chart->LeftAxis.ValueFormat = QStringLiteral("0.0");
  m_chart->BottomAxis.Visible = false;
}

TfrmEvalParDepth::TfrmEvalParDepth(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmEvalParDepth"));
  setWindowTitle(QStringLiteral("Eval parameters"));
  const QString depthWord = test.DepthStyle == dsLength ? QStringLiteral("Length") : QStringLiteral("Depth");

  m_cbParType = new QComboBox(this);
  m_cbParType->setObjectName(QStringLiteral("cbParType"));
  for (int i = 0; i < Count; ++i) {
    // Edits go into these copies, so Cancel needs no undo: the test's own parameters stay
    // untouched until OK.
    m_copies[size_t(i)].Assign(test.GetEvalDeptParameter(i));
    m_cbParType->addItem(m_copies[size_t(i)].ParameterName);
  }
  m_lbParam = new QTableWidget(0, 2, this);
  m_lbParam->setObjectName(QStringLiteral("lbParam"));
  m_lbParam->setHorizontalHeaderLabels({depthWord + QStringLiteral(" [m]"), QStringLiteral("Value")});
  m_lbParam->verticalHeader()->setVisible(false);
  m_cbInter = new QCheckBox(QStringLiteral("Interpolate"), this);
  m_cbInter->setObjectName(QStringLiteral("cbInter"));
  m_cbSave = new QCheckBox(QStringLiteral("Save to channels"), this);
  m_cbSave->setObjectName(QStringLiteral("cbSave"));
  m_cbSave->setChecked(true);
  m_cbGet = new QCheckBox(QStringLiteral("Get from channel"), this);
  m_cbGet->setObjectName(QStringLiteral("cbGet"));
  m_cbChannel = new QComboBox(this);
  m_cbChannel->setObjectName(QStringLiteral("cbChannel"));
  m_cbChannel->addItem(QStringLiteral("none"), -1);
  const TTestRecordContext *context = test.CFG ? test.CFG : GlobalTestRecordContext();
  // Only channels that the test has are offered. Each item carries its channel number as data, as
  // its position in the list says nothing about it; "none" carries -1.
  for (int channel = 1; channel <= 500; ++channel) {
    if (!test.ParamExists(channel))
      continue;
    const TCPTChannelSettings *def =
        context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(channel) : nullptr;
    m_cbChannel->addItem(def ? QStringLiteral("%1 %2").arg(def->Shortcut, def->GetUnitName(udShort)).trimmed()
                             : QString::number(channel),
                         channel);
  }
  const auto button = [this](const char *name, const QString &text) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  m_btnAdd = button("btnAdd", QStringLiteral("Add"));
  m_btnEdit = button("btnEdit", QStringLiteral("Edit"));
  m_btnDel = button("btnDel", QStringLiteral("Del"));
  QPushButton *load = button("btnLoad", QStringLiteral("Load"));
  QPushButton *save = button("btnSave", QStringLiteral("Save"));
  QPushButton *insert = button("btnIns", QStringLiteral("Insert to channel"));
  m_edCh = new QLineEdit(this);
  m_edCh->setObjectName(QStringLiteral("edCh"));
  m_chart = new TProfileChart(this);

  // Builds the group for one axis and hands its widgets back through the reference arguments.
  // Toggling "Auto" only locks or frees the limit fields; the axis itself follows on "Set" or,
  // with "Auto" on, at the next redraw.
  const auto axisBox = [this, button](const QString &title, QCheckBox *&autoBox, TFloatEdit *&min,
                                      TFloatEdit *&max, const char *setName) {
    auto *box = new QGroupBox(title, this);
    auto *grid = new QGridLayout(box);
    autoBox = new QCheckBox(QStringLiteral("Auto"), box);
    autoBox->setChecked(true);
    min = new TFloatEdit(box);
    max = new TFloatEdit(box);
    min->setEnabled(false);
    max->setEnabled(false);
    QPushButton *set = button(setName, QStringLiteral("Set"));
    grid->addWidget(autoBox, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Minimum:"), box), 1, 0);
    grid->addWidget(min, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:"), box), 2, 0);
    grid->addWidget(max, 2, 1);
    grid->addWidget(set, 3, 1);
    connect(autoBox, &QCheckBox::toggled, this, [min, max](bool on) {
      min->setEnabled(!on);
      max->setEnabled(!on);
    });
    return std::pair{box, set};
  };
  auto [depthBox, depthSet] =
      axisBox(depthWord + QStringLiteral(" range"), m_depthAuto, m_depthMin, m_depthMax, "btnDepthSet");
  auto [valueBox, valueSet] = axisBox(QStringLiteral("Value range"), m_valueAuto, m_valueMin, m_valueMax, "btnValueSet");

  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  auto *left = new QVBoxLayout;
  left->addWidget(m_cbParType);
  left->addWidget(m_lbParam, 1);
  auto *editRow = new QHBoxLayout;
  for (QPushButton *b : {m_btnAdd, m_btnEdit, m_btnDel, load, save})
    editRow->addWidget(b);
  left->addLayout(editRow);
  left->addWidget(m_cbInter);
  left->addWidget(m_cbGet);
  left->addWidget(m_cbChannel);
  left->addWidget(m_cbSave);
  auto *insertRow = new QHBoxLayout;
  insertRow->addWidget(insert);
  insertRow->addWidget(m_edCh);
  left->addLayout(insertRow);
  auto *settings = new QGroupBox(QStringLiteral("Graph settings:"), this);
  auto *settingsLayout = new QVBoxLayout(settings);
  settingsLayout->addWidget(depthBox);
  settingsLayout->addWidget(valueBox);
  auto *top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(m_chart, 1);
  top->addWidget(settings);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(box);
  resize(900, 560);

  // The first parameter is shown before the signals are connected, so filling the widgets sets off
  // none of the handlers below.
  showParameter(0);
  connect(m_cbParType, &QComboBox::currentIndexChanged, this, [this](int index) { showParameter(index); });
  connect(m_cbGet, &QCheckBox::toggled, this, [this] { getChanged(); });
  connect(m_cbInter, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(m_lbParam, &QTableWidget::itemChanged, this, [this] {
    if (!m_filling)
      redraw();
  });
  connect(m_btnAdd, &QPushButton::clicked, this, [this] {
    // The NaN pair makes a blank row, opened for typing in its depth cell. It adds nothing to the
    // curve until both of its cells hold numbers.
    AddRow(std::nan(""), std::nan(""));
    m_lbParam->editItem(m_lbParam->item(m_lbParam->rowCount() - 1, 0));
  });
  connect(m_btnEdit, &QPushButton::clicked, this, [this] {
    if (QTableWidgetItem *item = m_lbParam->currentItem())
      m_lbParam->editItem(item);
  });
  connect(m_btnDel, &QPushButton::clicked, this, [this] { DeleteSelectedRows(); });
  connect(save, &QPushButton::clicked, this, [this] {
    TDialogFileRequest request{QStringLiteral("SaveDialogPfs"), QStringLiteral("Eval parameters"), kFilter, {}, true};
    QString file = ChooseDialogFile(request, this);
    if (file.isEmpty())
      return;
    if (!file.contains(QLatin1Char('.')))
      file += QStringLiteral(".pfs");
    SaveParameterFile(file);
  });
  connect(load, &QPushButton::clicked, this, [this] {
    TDialogFileRequest request{QStringLiteral("OpenDialogPfs"), QStringLiteral("Eval parameters"), kFilter, {}, false};
    if (const QString file = ChooseDialogFile(request, this); !file.isEmpty())
      LoadParameterFile(file);
  });
  connect(insert, &QPushButton::clicked, this, [this] { InsertToChannel(); });
  connect(depthSet, &QPushButton::clicked, this, [this] { SetDepthAxis(); });
  connect(valueSet, &QPushButton::clicked, this, [this] { SetValueAxis(); });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmEvalParDepth::~TfrmEvalParDepth() = default;

void TfrmEvalParDepth::showParameter(int index)
{
  if (index < 0 || index >= Count)
    return;
  if (m_shown >= 0)
    storeGrid();
  m_shown = index;
  const TEvalParameterDepth &p = m_copies[size_t(index)];
  // Each cell written below would raise itemChanged and a redraw of a half-filled grid; the flag
  // holds those back until the whole parameter is in place.
  m_filling = true;
  if (m_cbParType->currentIndex() != index)
    m_cbParType->setCurrentIndex(index);
  // Parameter number index has channel 61 + index as its own, so index 2 proposes channel 63. If
  // the test lacks that channel, "none" is proposed. A channel number stored in the parameter
  // replaces the proposal further down.
  const int own = m_cbChannel->findData(61 + index);
  m_cbChannel->setCurrentIndex(own >= 0 ? own : 0);
  m_lbParam->setRowCount(0);
  for (int i = 0; i < p.DataCount(); ++i)
    AddRow(p.GetArrayValue(i).Gleb, p.GetArrayValue(i).Wal);
  m_cbInter->setChecked(p.Interpolate);
  m_cbGet->setChecked(p.GetFromChannel);
  // findData gives -1 when the test lacks the stored channel; max() then falls back to "none" at
  // index 0.
  if (p.ChannelNo != -1)
    m_cbChannel->setCurrentIndex(std::max(0, m_cbChannel->findData(p.ChannelNo)));
  m_filling = false;
  // toggled is emitted only when the tick really changes, so the enabled state and the chart are
  // refreshed here for the case where it stayed the same.
  getChanged();
}

void TfrmEvalParDepth::getChanged()
{
  const bool fromChannel = m_cbGet->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{m_lbParam, m_cbInter, m_btnAdd, m_btnEdit, m_btnDel, m_chart})
    w->setEnabled(!fromChannel);
  m_cbChannel->setEnabled(fromChannel);
  redraw();
}

// The flag is put back to its former value, not simply cleared, because showParameter calls this
// in a loop with the flag already set. Called on its own, a new row causes one redraw, not one per
// cell.
void TfrmEvalParDepth::AddRow(double depth, double value)
{
  const bool filling = m_filling;
  m_filling = true;
  const int row = m_lbParam->rowCount();
  m_lbParam->insertRow(row);
  m_lbParam->setItem(row, 0, new QTableWidgetItem(std::isnan(depth) ? QString() : QString::number(depth)));
  m_lbParam->setItem(row, 1, new QTableWidgetItem(std::isnan(value) ? QString() : QString::number(value)));
  m_filling = filling;
  if (!m_filling)
    redraw();
}

// Several selected cells of one row count once in the set. Rows go from the bottom up because
// removing one shifts those below it: with rows 1 and 3 selected, removing 1 first would turn 3
// into 2.
void TfrmEvalParDepth::DeleteSelectedRows()
{
  std::set<int> rows;
  for (const QModelIndex &index : m_lbParam->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    m_lbParam->removeRow(*it);
  redraw();
}

// Moves the texts, not reformatted numbers, so a depth typed as "2.50" keeps its zero. All texts
// are copied out before the first cell is overwritten, since the sorting writes back into the same
// items. Rows of equal depth keep their order.
void TfrmEvalParDepth::sortRows()
{
  std::vector<std::pair<double, QString>> rows;
  for (int r = 0; r < m_lbParam->rowCount(); ++r)
    rows.emplace_back(cellNumber(m_lbParam->item(r, 0)), m_lbParam->item(r, 1) ? m_lbParam->item(r, 1)->text() : QString());
  std::vector<QString> depths;
  for (int r = 0; r < m_lbParam->rowCount(); ++r)
    depths.push_back(m_lbParam->item(r, 0) ? m_lbParam->item(r, 0)->text() : QString());
  std::vector<int> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  std::stable_sort(order.begin(), order.end(),
                   [&rows](int a, int b) { return rows[size_t(a)].first < rows[size_t(b)].first; });
  const bool filling = m_filling;
  m_filling = true;
  for (int r = 0; r < int(order.size()); ++r) {
    m_lbParam->item(r, 0)->setText(depths[size_t(order[size_t(r)])]);
    m_lbParam->item(r, 1)->setText(rows[size_t(order[size_t(r)])].second);
  }
  m_filling = filling;
}

// Copies the grid and its settings into the copy of the shown parameter. Sorting first gives the
// copy its points by rising depth; rows without two numbers are left out of it.
void TfrmEvalParDepth::storeGrid()
{
  if (m_shown < 0)
    return;
  sortRows();
  TEvalParameterDepth &p = m_copies[size_t(m_shown)];
  const std::vector<TDoublePoint> points = gridPoints();
  p.SetDataCount(int(points.size()));
  for (int i = 0; i < int(points.size()); ++i)
    p.SetArrayValue(i, points[size_t(i)]);
  p.Interpolate = m_cbInter->isChecked();
  p.GetFromChannel = m_cbGet->isChecked();
  p.ChannelNo = m_cbChannel->currentData().toInt();
}

std::vector<TDoublePoint> TfrmEvalParDepth::gridPoints() const
{
  // Rows without a depth and a value are no points.
  std::vector<TDoublePoint> points;
  for (int r = 0; r < m_lbParam->rowCount(); ++r) {
    const double depth = cellNumber(m_lbParam->item(r, 0));
    const double value = cellNumber(m_lbParam->item(r, 1));
    if (!std::isnan(depth) && !std::isnan(value))
      points.push_back({depth, value});
  }
  return points;
}

void TfrmEvalParDepth::redraw()
{
  TChart &chart = m_chart->Chart();
  chart.ClearSeries();
  // Values taken from a channel have no points to draw, so the chart is left empty.
  if (m_shown < 0 || m_cbGet->isChecked()) {
    m_chart->update();
    return;
  }
  // The points are sorted apart from the grid, so rows do not jump about while the user is still
  // typing.
  std::vector<TDoublePoint> points = gridPoints();
  std::stable_sort(points.begin(), points.end(),
                   [](const TDoublePoint &a, const TDoublePoint &b) { return a.Gleb < b.Gleb; });
  TChartSeries *series = chart.AddSeries(&chart.TopAxis, &chart.LeftAxis);
  series->Pen = QPen(Qt::blue, 2);
  if (!points.empty()) {
    // Without interpolation a value holds until the next depth, which takes an extra corner point.
    // Depths 2 and 4 with values 5 and 8 give, as value and depth: (5,0), (5,2), (5,4), (8,4) and
    // (8,14). With interpolation the corner (5,4) is left out. The first value is drawn up to
    // depth 0 and the last one 10 further down.
    const bool steps = !m_cbInter->isChecked();
    if (points.front().Gleb > 0)
      series->Add(points.front().Wal, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      if (steps && i > 0)
        series->Add(points[i - 1].Wal, points[i].Gleb);
      series->Add(points[i].Wal, points[i].Gleb);
    }
    series->Add(points.back().Wal, points.back().Gleb + 10);
  }
  // With "Auto" on, the limits follow the drawn series and the locked fields show them; with it
  // off, the axis keeps what setAxis gave it.
  if (m_depthAuto->isChecked()) {
    double lo = 0, hi = 1;
    if (!series->Y.empty()) {
      lo = *std::min_element(series->Y.begin(), series->Y.end());
      hi = *std::max_element(series->Y.begin(), series->Y.end());
    }
    chart.LeftAxis.SetMinMax(lo, hi > lo ? hi : lo + 1);
    m_depthMin->SetValue(chart.LeftAxis.Minimum);
    m_depthMax->SetValue(chart.LeftAxis.Maximum);
  }
  if (m_valueAuto->isChecked()) {
    double lo = 0, hi = 1;
    if (!series->X.empty()) {
      lo = *std::min_element(series->X.begin(), series->X.end());
      hi = *std::max_element(series->X.begin(), series->X.end());
    }
    // A constant curve has no width, so the axis is widened by one to each side: a value of 5
    // gives 4 to 6.
    if (!(hi > lo)) {
      lo -= 1;
      hi += 1;
    }
    chart.TopAxis.SetMinMax(lo, hi);
    m_valueMin->SetValue(chart.TopAxis.Minimum);
    m_valueMax->SetValue(chart.TopAxis.Maximum);
  }
  m_chart->update();
}

bool TfrmEvalParDepth::setAxis(bool depthAxis)
{
  QCheckBox *autoBox = depthAxis ? m_depthAuto : m_valueAuto;
  TFloatEdit *min = depthAxis ? m_depthMin : m_valueMin;
  TFloatEdit *max = depthAxis ? m_depthMax : m_valueMax;
  TChartAxis &axis = depthAxis ? m_chart->Chart().LeftAxis : m_chart->Chart().TopAxis;
  // Typed limits count only with "Auto" off; with it on, the redraw works them out. The comparison
  // is negated so that a NaN limit is refused along with a maximum that is not above the minimum,
  // and the axis then stays as it was.
  if (!autoBox->isChecked()) {
    if (!(max->Value() > min->Value())) {
      ui::showMessage(QStringLiteral("Maximum must be > than minimum"));
      return false;
    }
    axis.SetMinMax(min->Value(), max->Value());
  }
  redraw();
  return true;
}

void TfrmEvalParDepth::SetValueAxis()
{
  setAxis(false);
}

void TfrmEvalParDepth::SetDepthAxis()
{
  setAxis(true);
}

bool TfrmEvalParDepth::SaveParameterFile(const QString &fileName)
{
  // The file is written from the copy, so the grid must reach the copy first or the latest edits
  // would be missing.
  storeGrid();
  const bool saved = m_copies[size_t(m_shown)].SaveToFile(fileName);
  ui::showMessage(saved ? QStringLiteral("Saved OK") : QStringLiteral("Save error"));
  return saved;
}

bool TfrmEvalParDepth::LoadParameterFile(const QString &fileName)
{
  storeGrid();
  // A failed load returns before anything is shown again, so the grid keeps what the user had in
  // it.
  if (!m_copies[size_t(m_shown)].LoadFromFile(fileName))
    return false;
  const int shown = m_shown;
  m_shown = -1; // the loaded copy, not the grid, is what shows
  showParameter(shown);
  return true;
}

bool TfrmEvalParDepth::InsertToChannel()
{
  bool ok = false;
  const int channel = m_edCh->text().trimmed().toInt(&ok);
  if (!ok || channel < 1 || channel > 500) {
    ui::showMessage(QStringLiteral("Invalid channel number"));
    return false;
  }
  storeGrid();
  const TEvalParameterDepth &p = m_copies[size_t(m_shown)];
  // Values can be worked out only from a parameter that passes its own check and has its points in
  // the table; one that takes its values from a channel is turned down.
  if (!p.CheckSettings() || p.GetFromChannel)
    return false;
  // One value is worked out for each reading, at that reading's depth, and kept until OK. Later
  // edits in the grid do not change what was inserted.
  std::vector<double> values(size_t(m_test.Count()));
  for (int i = 0; i < m_test.Count(); ++i)
    values[size_t(i)] = p.GetValue(m_test.Glebokosc()->Get(i));
  m_inserted.emplace_back(channel, std::move(values));
  return true;
}

void TfrmEvalParDepth::WriteInsertedChannels() const
{
  // The inserts are replayed in the order they were made, so of two for the same channel the later
  // one stays. A channel that the test lacks is created, and an existing one is overwritten
  // reading by reading.
  for (const auto &[channel, values] : m_inserted) {
    TKanal *out = m_test.GetChannel(channel) ? m_test.GetChannel(channel) : m_test.NewChannel(channel);
    for (int i = 0; i < int(values.size()); ++i)
      out->SetValue(i, values[size_t(i)]);
  }
}

// The parameter on screen is stored first, so that the check covers the latest edits too. The
// dialog is accepted only when EvalParametersToCorrect returns a negative number.
void TfrmEvalParDepth::btnOKClick()
{
  storeGrid();
  if (const int correct = EvalParametersToCorrect(m_copies); correct >= 0) {
    showParameter(correct);
    return;
  }
  accept();
}

bool ShowEvalParametersByDepth(TDaneSondowania &test, QWidget *parent)
{
  TfrmEvalParDepth dialog(test, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Before the parameters, so that "Save to channels" has the last word on channels 61 to 65.
  dialog.WriteInsertedChannels();
  ApplyEvalParametersByDepth(test, dialog.Parameters(), dialog.SaveToChannels()->isChecked());
  return true;
}
