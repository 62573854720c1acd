/*
 * Runs two dialogs on dissipation tests. TfrmDissipationEdit shows one dissipation as a curve over
 * time and lets the user set its end value by typing or by dragging a cursor; a
 * TDissipationEditModel holds the state, and the widgets pass edits to it and show its texts.
 * TSelectDissGraph picks the dissipations to print and the drawing options, applies them on OK,
 * and can open the first dialog. Both are started through functions that return false when there
 * is no global configuration.
 */
#include "DissipationDialogs.h"

#include "CPT_CFG.h"
#include "ChartView.h"
#include "Charts.h"
#include "DaneSondowania.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "NumberText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLineEdit *namedEdit(QWidget *parent, const char *name)
{
  auto *e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

// Accepts a decimal comma as well as a point, so "12,5" gives 12.5. Infinity and NaN are refused
// even where the text parses, so callers deal with finite numbers only.
bool parse(const QString &text, double &value)
{
  return numtext::tryParseFloat(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), value) &&
         std::isfinite(value);
}

} // namespace

// TfrmDissipationEdit -----------------------------------------------------------------------------

TfrmDissipationEdit::TfrmDissipationEdit(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_model(std::make_unique<TDissipationEditModel>(cfg, test))
{
  setObjectName(QStringLiteral("frmDissipationEdit"));
  setWindowTitle(QStringLiteral("Dissipation"));
  auto *layout = new QHBoxLayout(this);
  auto *side = new QVBoxLayout;
  layout->addLayout(side);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbDiss"));
  for (const TDissipationEditModel::TEntry &entry : m_model->Entries) {
    auto *item = new QListWidgetItem(entry.Text, m_list);
    // Keeps the dissipation's own index with the item. Later lookups compare this index with
    // CurrentDiss and do not rely on the row number.
    item->setData(Qt::UserRole, entry.Index);
  }
  side->addWidget(m_list);
  auto *change = namedButton(this, "btnChangeGraph", QStringLiteral("Change graph"));
  connect(change, &QPushButton::clicked, this, [this] { btnChangeGraphClick(); });
  side->addWidget(change);

  auto *values = new QGridLayout;
  side->addLayout(values);
  // The order matters twice: the colours below are matched to these labels by position, and so are
  // the model's ValueTexts in updateLabels.
  for (const char *name : {"lbEndValue", "lbMaxValue", "lbT20", "lbT30", "lbT50", "lbT70", "lbT80"}) {
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    m_labels.push_back(label);
  }
  m_value = namedEdit(this, "edValue");
  values->addWidget(m_labels[0], 0, 0);
  values->addWidget(m_value, 0, 1);
  for (size_t i = 1; i < m_labels.size(); ++i)
    values->addWidget(m_labels[i], int(i), 0, 1, 2);
  const TLineSettings *colours[] = {&cfg.LineMaxValue, &cfg.LineT20, &cfg.LineT30,
                                    &cfg.LineT50,      &cfg.LineT70, &cfg.LineT80};
  // Shifted by one because the end value label has no line colour: LineMaxValue goes to
  // m_labels[1] and LineT80 to m_labels[6].
  for (size_t i = 0; i < std::size(colours); ++i) {
    QPalette palette = m_labels[i + 1]->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(colours[i]->Color()));
    m_labels[i + 1]->setPalette(palette);
  }

  auto *axis = new QGridLayout;
  side->addLayout(axis);
  m_min = namedEdit(this, "edMin");
  m_max = namedEdit(this, "edMax");
  axis->addWidget(new QLabel(QStringLiteral("Minimum:"), this), 0, 0);
  axis->addWidget(m_min, 0, 1);
  axis->addWidget(new QLabel(QStringLiteral("Maximum:"), this), 1, 0);
  axis->addWidget(m_max, 1, 1);
  m_setRange = namedButton(this, "btnSetAxisRange", QStringLiteral("Set axis range"));
  connect(m_setRange, &QPushButton::clicked, this, [this] { btnSetAxisRangeClick(); });
  axis->addWidget(m_setRange, 2, 0, 1, 2);
  m_axisType = new QComboBox(this);
  m_axisType->setObjectName(QStringLiteral("cbAxisType"));
  m_axisType->addItems({QStringLiteral("Linear"), QStringLiteral("Logarithmic")});
  axis->addWidget(new QLabel(QStringLiteral("Axis type:"), this), 3, 0);
  axis->addWidget(m_axisType, 3, 1);
  side->addStretch();
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  side->addWidget(buttons);

  // The graph: time along the bottom, the pressure upwards, the end value as a cursor line.
  m_chart = new TChartView(this);
  m_chart->setObjectName(QStringLiteral("chDiss"));
  layout->addWidget(m_chart, 1);
  // The only pane of this chart; applyTimeAxis reaches it again as Pane(0).
  TChart &pane = m_chart->AddPane(QString());
  pane.BottomAxis.Title = QStringLiteral("Time [s]");
  pane.BottomAxis.ValueFormat = QStringLiteral("0");
  m_series = pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis);
  m_series->ClampOutside = true;
  // Without settings for channel 3, or before the model has set its axes, the axes and the range
  // fields keep their defaults.
  if (const TCPTChannelSettings *u2 = cfg.ChannelsSettings.GetByNumber(3); u2 && m_model->AxesSet) {
    m_min->setText(m_model->MinimumEdit);
    m_max->setText(m_model->MaximumEdit);
    pane.BottomAxis.SetMinMax(m_model->TimeAxisMinimum, m_model->TimeAxisMaximum);
    // The maximum is passed as the top and the minimum as the bottom, which makes values grow
    // upwards on an axis made for depth. Limits of 0 and 2 put 2 at the top.
    m_chart->SetDepthRange(u2->BaseToDisplay(u2->Maximum), u2->BaseToDisplay(u2->Minimum));
    pane.LeftAxis.ValueFormat = u2->GetAxisValueFormat();
    pane.LeftAxis.Title = u2->GetDisplayString(cdShortcut, udShort, false);
    m_series->Pen = QPen(ColorToQColor(u2->Line.Color()), 1);
  }
  // Starts at the lower edge, so it must follow SetDepthRange. It is the first cursor, the index 0
  // that valueEdited moves.
  m_chart->AddCursor(m_chart->DepthBottom(), Qt::red);
  m_chart->OnCursorMoved = [this](int, double value) { cursorMoved(value); };
  // Connected only now, so that filling the range fields above triggers nothing. The first state
  // of the button and labels is therefore set by the direct calls to rangeEdited and updateLabels
  // below.
  connect(m_value, &QLineEdit::textChanged, this, [this] { valueEdited(); });
  connect(m_min, &QLineEdit::textChanged, this, [this] { rangeEdited(); });
  connect(m_max, &QLineEdit::textChanged, this, [this] { rangeEdited(); });
  connect(m_axisType, &QComboBox::currentIndexChanged, this, [this] { axisTypeChanged(); });
  rangeEdited();
  updateLabels();
  resize(900, 560);
}

TfrmDissipationEdit::~TfrmDissipationEdit() = default;

QStringList TfrmDissipationEdit::LabelTexts() const
{
  QStringList texts;
  for (const QLabel *label : m_labels)
    texts << label->text();
  return texts;
}

// CurrentDiss is negative while no dissipation is loaded; the graph then stays empty and typed end
// values are ignored.
void TfrmDissipationEdit::Open(int dissipationNumber)
{
  m_model->Open(dissipationNumber);
  if (m_model->CurrentDiss >= 0)
    showDissipation();
}

void TfrmDissipationEdit::btnChangeGraphClick()
{
  const QListWidgetItem *item = m_list->currentItem();
  if (!item)
    return;
  const int index = item->data(Qt::UserRole).toInt();
  // Choosing the dissipation already shown does nothing, so an end value being edited is not
  // replaced by a reload.
  if (index != m_model->CurrentDiss)
    loadDissipation(index);
}

// If the model does not load the dissipation, the view keeps showing what it had.
void TfrmDissipationEdit::loadDissipation(int index)
{
  if (m_model->LoadDissipation(index))
    showDissipation();
}

// Call only with a dissipation loaded, as TempDiss is dereferenced unchecked. Rebuilds the curve,
// then brings the edit, cursor and labels into line with the model.
void TfrmDissipationEdit::showDissipation()
{
  // Moves the selection to the loaded dissipation, which is needed when Open chose it and not a
  // click in the list.
  for (int row = 0; row < m_list->count(); ++row)
    if (m_list->item(row)->data(Qt::UserRole).toInt() == m_model->CurrentDiss)
      m_list->setCurrentRow(row);
  const TDissRec &d = *m_model->TempDiss;
  const TCPTChannelSettings *u2 = m_cfg.ChannelsSettings.GetByNumber(3);
  m_series->Clear();
  // lpom() is the last valid index, not a count: 9 means ten points.
  for (int i = 0; i <= d.lpom(); ++i) {
    const double p = d.Kanal.Get(i);
    const double shown = u2 ? u2->BaseToDisplay(p) : p;
    // A gap is entered as a null point at its time, so it stays in the sequence.
    if (std::isnan(shown))
      m_series->AddNull(d.Czas.Get(i), shown);
    else
      m_series->Add(d.Czas.Get(i), shown);
  }
  // The edit shows the end value; the model is unchanged by showing its own value.
  const double end = m_model->EndValue();
  // Changing the text runs valueEdited, which moves the cursor and passes the value to the model.
  // An unknown end value gives an empty text, which valueEdited ignores.
  m_value->setText(std::isnan(end) ? QString() : numtext::formatFloat(end));
  // Has to come after setText, because the value has just gone through SetEndValue although the
  // user edited nothing.
  m_model->Changed = false;
  updateLabels();
  m_chart->update();
}

// Takes the end value from the text, whether typed or written by cursorMoved. Text that is not yet
// a number, such as a lone minus sign, leaves the model at its last value.
void TfrmDissipationEdit::valueEdited()
{
  double value = 0;
  if (m_model->CurrentDiss < 0 || !parse(m_value->text(), value))
    return;
  // m_moving breaks the loop between edit and cursor. When typing moves the cursor, cursorMoved
  // returns at once and does not rewrite the text under the user's hands; when a drag writes the
  // text, the cursor is not moved again, yet the model still gets the value.
  if (!m_moving) {
    m_moving = true;
    m_chart->SetCursorDepth(0, value);
    m_moving = false;
  }
  m_model->SetEndValue(value);
  updateLabels();
}

void TfrmDissipationEdit::cursorMoved(double value)
{
  if (m_moving)
    return;
  m_moving = true;
  // Does not touch the model directly: setText leads to valueEdited, which parses this text. The
  // model thus stores the rounded number the user sees, not the raw cursor position.
  m_value->setText(numtext::formatFloat(numtext::roundHalfEven(value, 6)));
  m_moving = false;
}

// Texts and labels are paired by position, up to the shorter of the two lists.
void TfrmDissipationEdit::updateLabels()
{
  const QStringList texts = m_model->ValueTexts();
  for (size_t i = 0; i < m_labels.size() && int(i) < texts.size(); ++i)
    m_labels[i]->setText(texts[int(i)]);
}

// Only decides whether the button can be pressed; the axis keeps its range until
// btnSetAxisRangeClick.
void TfrmDissipationEdit::rangeEdited()
{
  double minimum = 0, maximum = 0;
  m_setRange->setEnabled(parse(m_min->text(), minimum) && parse(m_max->text(), maximum) &&
                         TDissipationEditModel::CanSetAxisRange(minimum, maximum));
}

// Repeats the checks behind the button's enabled state, so a direct call with bad limits changes
// nothing.
void TfrmDissipationEdit::btnSetAxisRangeClick()
{
  double minimum = 0, maximum = 0;
  if (!parse(m_min->text(), minimum) || !parse(m_max->text(), maximum) ||
      !TDissipationEditModel::CanSetAxisRange(minimum, maximum))
    return;
  m_model->TimeAxisMinimum = minimum;
  m_model->TimeAxisMaximum = maximum;
  // The texts are stored as typed, next to the numbers, so axisTypeChanged can tell whether the
  // model has altered them.
  m_model->MinimumEdit = m_min->text();
  m_model->MaximumEdit = m_max->text();
  applyTimeAxis();
}

// Switching the scale may make the model change its limits. Only a field whose text the model
// changed is rewritten, so a limit typed but not yet applied is kept in the other one. Index 1 is
// the logarithmic entry.
void TfrmDissipationEdit::axisTypeChanged()
{
  const QString minimum = m_model->MinimumEdit, maximum = m_model->MaximumEdit;
  m_model->SetTimeAxisLogarithmic(m_axisType->currentIndex() == 1);
  if (m_model->MinimumEdit != minimum)
    m_min->setText(m_model->MinimumEdit);
  if (m_model->MaximumEdit != maximum)
    m_max->setText(m_model->MaximumEdit);
  applyTimeAxis();
}

// Copies range and scale from the model to the pane, so the model must be updated first.
void TfrmDissipationEdit::applyTimeAxis()
{
  TChartAxis &axis = m_chart->Pane(0).BottomAxis;
  axis.SetMinMax(m_model->TimeAxisMinimum, m_model->TimeAxisMaximum);
  axis.Logarithmic = m_model->TimeAxisLogarithmic;
  m_chart->update();
}

// The model decides how the dialog ends. With crStayOpen neither accept nor reject is called, and
// the user can go on editing.
void TfrmDissipationEdit::btnOKClick()
{
  switch (m_model->Ok()) {
  case TDissipationEditModel::crOk:
    accept();
    break;
  case TDissipationEditModel::crCancel:
    reject();
    break;
  case TDissipationEditModel::crStayOpen:
    break;
  }
}

// True only if the dialog was accepted.
bool EditDissipation(TDaneSondowania &test, int dissipationNumber, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmDissipationEdit form(*GlobalCFG, test, parent);
  form.Open(dissipationNumber);
  return form.exec() == QDialog::Accepted;
}

// TSelectDissGraph ---------------------------------------------------------------------------------

std::function<void(QWidget *)> &DissipationLinesHook()
{
  // Returned by reference, so the same object is used for installing the hook and for calling it.
  // It starts out empty.
  static std::function<void(QWidget *)> hook;
  return hook;
}

TSelectDissGraph::TSelectDissGraph(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_test(test)
{
  setObjectName(QStringLiteral("SelectDissGraph"));
  setWindowTitle(QStringLiteral("Dissipation graph settings"));
  auto *layout = new QGridLayout(this);
  m_grid = new QTableWidget(0, 2, this);
  m_grid->setObjectName(QStringLiteral("grDiss"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Dissipation"), QStringLiteral("Print")});
  m_grid->verticalHeader()->hide();
  m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  layout->addWidget(m_grid, 0, 0);
  fillGrid();
  m_options = new QListWidget(this);
  m_options->setObjectName(QStringLiteral("clbOptions"));
  const QStringList names = DissipationDrawOptionNames();
  for (int i = 0; i < names.size(); ++i) {
    auto *item = new QListWidgetItem(names[i], m_options);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Options beyond the end of the stored array are shown unticked.
    item->setCheckState(
        i < int(cfg.DissDrawOptions.size()) && cfg.DissDrawOptions[size_t(i)] ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(m_options, 0, 1);
  auto *row = new QHBoxLayout;
  layout->addLayout(row, 1, 0, 1, 2);
  auto *edit = namedButton(this, "btnEditDissipation", QStringLiteral("Edit dissipation values"));
  connect(edit, &QPushButton::clicked, this, [this] { btnEditDissipationClick(); });
  row->addWidget(edit);
  m_setLines = namedButton(this, "btnSetLines", QStringLiteral("Set lines"));
  // Checked once, here: a hook installed after the dialog is built does not enable the button.
  m_setLines->setEnabled(bool(DissipationLinesHook()));
  connect(m_setLines, &QPushButton::clicked, this, [this] { btnSetLinesClick(); });
  row->addWidget(m_setLines);
  row->addStretch();
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  row->addWidget(buttons);
  resize(640, 420);
}

// Table row r stands for entry r of DissipationGraphRows; btnOKClick depends on this to read the
// ticks back.
void TSelectDissGraph::fillGrid()
{
  const std::vector<TDissGraphRow> rows = DissipationGraphRows(m_cfg, m_test);
  m_grid->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    const TDissGraphRow &row = rows[size_t(r)];
    auto *text = new QTableWidgetItem(row.Text);
    text->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(r, 0, text);
    auto *check = new QTableWidgetItem;
    // A row that is not editable still shows its print state, but the box cannot be changed.
    check->setFlags(row.Editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    check->setCheckState(row.Printed ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(r, 1, check);
  }
}

// The result is not used and the grid is not refilled, so print ticks set before opening the
// editor remain.
void TSelectDissGraph::btnEditDissipationClick()
{
  // The window may change the times shown in the rows' dissipations, never which are listed.
  EditDissipation(m_test, 0, this);
}

void TSelectDissGraph::btnSetLinesClick()
{
  // Calling an empty std::function throws, so the hook is tested again here and not only when the
  // button is set up.
  if (DissipationLinesHook())
    DissipationLinesHook()(this);
}

// Gathers both lists and applies them in one call. Options without a list item stay false.
void TSelectDissGraph::btnOKClick()
{
  std::array<bool, 13> options{};
  for (int i = 0; i < m_options->count() && i < int(options.size()); ++i)
    options[size_t(i)] = m_options->item(i)->checkState() == Qt::Checked;
  // The rows are fetched anew so that they carry any edits made meanwhile, then take their ticks
  // from the grid by position. This holds only while the list keeps its length and order as long
  // as the dialog is open.
  std::vector<TDissGraphRow> rows = DissipationGraphRows(m_cfg, m_test);
  for (int r = 0; r < int(rows.size()) && r < m_grid->rowCount(); ++r)
    rows[size_t(r)].Printed = m_grid->item(r, 1)->checkState() == Qt::Checked;
  ApplyDissipationGraphSettings(m_cfg, m_test, options, rows);
  accept();
}

bool ShowDissipationGraphSettings(TDaneSondowania &test, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TSelectDissGraph form(*GlobalCFG, test, parent);
  return form.exec() == QDialog::Accepted;
}
