/*
 * Runs three modal forms over one test: integrating a channel, calculating derivatives of channels
 * and averaging channels within depth ranges. The constructors fill combo boxes and grids from the
 * test's channels and the channel table, keeping channel numbers as item data so that captions
 * never have to be parsed back. On OK a form gathers those numbers and its check boxes and hands
 * them to IntegrationDialogOK, DerivativeDialogOK or MeanValuesDialogOK, which do the work. The
 * integration and mean forms read a returned text as a refusal and stay open. The forms keep a
 * reference to the test, so it has to outlive them.
 */
#include "RangeDialogs.h"

#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ChannelSettings.h"
#include "ClassificationLayers.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DialogSupport.h"
#include "FormulaList.h"
#include "GlobalObjects.h"
#include "GridColumns.h"
#include "RangeValues.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using dataops::ui::AddOkCancel;
using dataops::ui::TestChannels;

namespace
{
// Metres in one foot: multiplying turns feet into metres, so 10 ft typed becomes 3.048 m.
constexpr double kFoot = 0.3048;
// Smallest row count of the range grid. Shorter fills leave blank rows for typing, longer ones
// enlarge the grid.
constexpr int kRangeRows = 20;

// Without a loaded configuration this answers false, so depths are then taken and shown in metres.
bool DepthsInFeet()
{
  return GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
}

// Selects the item whose data equals the value. When there is none the current choice stays as it
// was and false is returned. A change of index emits currentIndexChanged, so handlers already
// connected to the box run before this returns.
bool SelectData(QComboBox *box, int value)
{
  const int index = box->findData(value);
  if (index >= 0)
    box->setCurrentIndex(index);
  return index >= 0;
}

// An empty selection reads as 0, which callers treat as "no channel" by testing for a value above
// 0.
int Chosen(const QComboBox *box)
{
  return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}
} // namespace

// Integration -------------------------------------------------------------------------------------

TIntegrationDlg::TIntegrationDlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("IntegrationDlg"));
  setWindowTitle(QStringLiteral("Integration"));
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  m_source = new QComboBox(this);
  m_source->setObjectName(QStringLiteral("cbChannels"));
  for (const auto &[nr, caption] : TestChannels(test))
    m_source->addItem(caption, nr);
  // Qt selects the first item added to an empty box; going back to -1 makes the user choose. This
  // happens before the signals are connected, so no destinations are filled yet.
  m_source->setCurrentIndex(-1);
  m_dest = new QComboBox(this);
  m_dest->setObjectName(QStringLiteral("cbDest"));
  form->addRow(QStringLiteral("Source channel:"), m_source);
  form->addRow(QStringLiteral("Destination channel:"), m_dest);
  layout->addLayout(form);
  m_define = new QCheckBox(QStringLiteral("Define undefined channel"), this);
  m_define->setObjectName(QStringLiteral("cbDefineChannel"));
  m_define->setChecked(true);
  layout->addWidget(m_define);
  m_ok = AddOkCancel(this, layout, QStringLiteral("OKBtn"));
  connect(m_ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(m_source, &QComboBox::currentIndexChanged, this, [this] { FillDestinations(); });
  connect(m_dest, &QComboBox::currentIndexChanged, this, [this] { UpdateOK(); });
  UpdateOK();
}

// Rebuilds the destinations to suit the chosen source and drops any earlier destination choice. If
// the channel table or the source definition is missing, the loop does not run and the box stays
// empty.
void TIntegrationDlg::FillDestinations()
{
  m_dest->clear();
  const TCPTChannelList *table = dataops::ChannelTable(m_test);
  const TCPTChannelSettings *source = dataops::ChannelDefinition(m_test, Chosen(m_source));
  for (int nr = 201; table && source && nr <= 500; ++nr) {
    const TCPTChannelSettings *definition = table->GetByNumber(nr);
    // A channel not defined yet fits any source, while a defined one must share the source's unit
    // group. With a source in group 1, a defined channel of group 18 is left out but an undefined
    // one is offered.
    if (definition && (!definition->Defined || definition->UnitGroup() == source->UnitGroup()))
      m_dest->addItem(dataops::ChannelCaption(m_test, nr, true), nr);
  }
  m_dest->setCurrentIndex(-1);
  // Called directly because the index may have been -1 before and after the refill, in which case
  // no signal would refresh the button.
  UpdateOK();
}

void TIntegrationDlg::UpdateOK()
{
  m_ok->setEnabled(Chosen(m_source) > 0 && Chosen(m_dest) > 0);
}

// A change of source runs FillDestinations through the signal, so select the source first and the
// destination afterwards.
bool TIntegrationDlg::SelectSource(int channel)
{
  return SelectData(m_source, channel);
}

// Finds nothing until a source is chosen, since the list is empty before that; false then means
// the destination is not on offer.
bool TIntegrationDlg::SelectDestination(int channel)
{
  return SelectData(m_dest, channel);
}

// Closes the form once IntegrationDialogOK returns an empty text. Any other text keeps it open
// with the choices intact, and one starting with "Please select" is also shown, with the focus
// moved to the first box that lacks a channel.
void TIntegrationDlg::OKBtnClick()
{
  const QString refusal =
      IntegrationDialogOK(m_test, Chosen(m_source), Chosen(m_dest), m_define->isChecked(), DepthsInFeet());
  if (refusal.isEmpty()) {
    accept();
    return;
  }
  if (refusal.startsWith(QStringLiteral("Please select"))) {
    ::ui::showMessage(refusal);
    (Chosen(m_source) > 0 ? m_dest : m_source)->setFocus();
  }
}

// Derivative --------------------------------------------------------------------------------------

TfrmDrivativeCalculation::TfrmDrivativeCalculation(TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmDrivativeCalculation"));
  setWindowTitle(QStringLiteral("Drivative calculation"));
  auto *layout = new QVBoxLayout(this);
  m_grid = new QTableWidget(0, 2, this);
  m_grid->setObjectName(QStringLiteral("grChannels"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Destination")});
  m_grid->verticalHeader()->hide();
  const TCPTChannelList *table = dataops::ChannelTable(test);
  // Collected once and reused for every grid row, because the choice depends on the destination's
  // own unit group (1 or 18) and not on the source.
  std::vector<std::pair<int, QString>> destinations;
  for (int nr = 201; table && nr <= 500; ++nr)
    if (const TCPTChannelSettings *definition = table->GetByNumber(nr);
        definition && (definition->UnitGroup() == 1 || definition->UnitGroup() == 18))
      destinations.emplace_back(nr, dataops::ChannelCaption(test, nr, true));
  for (const auto &[nr, caption] : TestChannels(test)) {
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    const TCPTChannelSettings *definition = dataops::ChannelDefinition(test, nr);
    const QString name =
        definition ? QStringLiteral("%1 - %2 %3").arg(definition->Shortcut, definition->Name, caption)
                   : caption;
    auto *item = new QTableWidgetItem(name);
    item->setFlags(Qt::ItemIsEnabled);
    // The handlers identify a row by this number, so the caption in the cell can change freely.
    item->setData(Qt::UserRole, nr);
    m_grid->setItem(row, 0, item);
    auto *box = new QComboBox(m_grid);
    // Data 0 marks a row to be skipped. It has to stay the first item: a new box starts on it and
    // btnResetClick returns to index 0.
    box->addItem(QStringLiteral("Skip calculation"), 0);
    for (const auto &[dest, destCaption] : destinations)
      box->addItem(destCaption, dest);
    m_grid->setCellWidget(row, 1, box);
  }
  ShowAllColumns(m_grid);
  layout->addWidget(m_grid);
  m_ask = new QCheckBox(QStringLiteral("Overwrite confirm"), this);
  m_ask->setObjectName(QStringLiteral("cbOverwtiteAsk"));
  m_ask->setChecked(true);
  m_define = new QCheckBox(QStringLiteral("Define channel if not defined"), this);
  m_define->setObjectName(QStringLiteral("cbDefineChannel"));
  m_define->setChecked(true);
  layout->addWidget(m_ask);
  layout->addWidget(m_define);
  auto *reset = new QPushButton(QStringLiteral("Reset"), this);
  reset->setObjectName(QStringLiteral("btnReset"));
  connect(reset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  layout->addWidget(reset);
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Searches the rows for the source number stored in column 0 and returns the box the grid holds in
// column 1. The grid owns that box, so callers must not delete it.
QComboBox *TfrmDrivativeCalculation::DestinationBox(int source) const
{
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (m_grid->item(row, 0)->data(Qt::UserRole).toInt() == source)
      return qobject_cast<QComboBox *>(m_grid->cellWidget(row, 1));
  return nullptr;
}

void TfrmDrivativeCalculation::btnResetClick()
{
  for (int row = 0; row < m_grid->rowCount(); ++row)
    qobject_cast<QComboBox *>(m_grid->cellWidget(row, 1))->setCurrentIndex(0);
}

// Passes on every grid row, including the skipped ones, whose destination is 0. The form is
// accepted right after the call.
void TfrmDrivativeCalculation::btnOKClick()
{
  std::vector<TDerivativeRow> rows;
  for (int row = 0; row < m_grid->rowCount(); ++row)
    rows.push_back({m_grid->item(row, 0)->data(Qt::UserRole).toInt(),
                    qobject_cast<QComboBox *>(m_grid->cellWidget(row, 1))->currentData().toInt()});
  DerivativeDialogOK(m_test, rows, m_ask->isChecked(), m_define->isChecked());
  accept();
}

// Mean values in ranges -------------------------------------------------------------------------

TMeanDlg::TMeanDlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("MeanDlg"));
  setWindowTitle(QStringLiteral("Mean values in ranges"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);

  const QString unit = DepthsInFeet() ? QStringLiteral("[ft]") : QStringLiteral("[m]");
  m_panel = new QGroupBox(
      (test.DepthStyle == dsDepth ? QStringLiteral("Depth ranges ") : QStringLiteral("Length ranges ")) +
          unit,
      this);
  auto *panelLayout = new QVBoxLayout(m_panel);
  // The cells start without items, so code reading this grid has to expect null from item().
  m_ranges = new QTableWidget(kRangeRows, 2, m_panel);
  m_ranges->setObjectName(QStringLiteral("grRanges"));
  m_ranges->setHorizontalHeaderLabels({QStringLiteral("From"), QStringLiteral("To")});
  // The columns keep their width for the depths typed in later; the grid is made wide enough.
  m_ranges->setMinimumWidth(AllColumnsWidth(m_ranges));
  panelLayout->addWidget(m_ranges);
  auto *intervalRow = new QFormLayout;
  m_interval = new QLineEdit(m_panel);
  m_interval->setObjectName(QStringLiteral("IntervalE"));
  // The interval is held in metres and converted for display: 0.5 m shows as 1.640 when depths are
  // in feet. IntervalMetres reverses this when the field is read.
  const double interval = ChannelOperationSwitches().ReportInterval;
  m_interval->setText(DepthsInFeet() ? QString::number(interval / kFoot, 'f', 3) : QString::number(interval));
  intervalRow->addRow(QStringLiteral("Autofilling [m]:"), m_interval);
  panelLayout->addLayout(intervalRow);
  m_skipPre = new QCheckBox(QStringLiteral("Skip pre-drilling"), m_panel);
  m_skipPre->setObjectName(QStringLiteral("SkipPre"));
  panelLayout->addWidget(m_skipPre);
  auto *autofill = new QPushButton(QStringLiteral("Autofill"), m_panel);
  autofill->setObjectName(QStringLiteral("FillBtn"));
  connect(autofill, &QPushButton::clicked, this, [this] { FillBtnClick(); });
  panelLayout->addWidget(autofill);
  m_fillSoil = new QPushButton(QStringLiteral("Fill using soil bar"), m_panel);
  m_fillSoil->setObjectName(QStringLiteral("btnFill"));
  // btnFillClick tests the same two conditions again, since it is public and can be called without
  // the button.
  m_fillSoil->setEnabled(test.MethodID() > 0 && test.SoilBar());
  connect(m_fillSoil, &QPushButton::clicked, this, [this] { btnFillClick(); });
  panelLayout->addWidget(m_fillSoil);
  top->addWidget(m_panel);

  m_channels = new QTableWidget(0, 3, this);
  m_channels->setObjectName(QStringLiteral("grMeanChannels"));
  m_channels->setHorizontalHeaderLabels(
      {QStringLiteral("Parameter:"), QStringLiteral("Destination:"), QStringLiteral("Mean")});
  m_channels->verticalHeader()->hide();
  const TCPTChannelList *table = dataops::ChannelTable(test);
  std::vector<std::pair<int, QString>> destinations;
  for (int nr = 201; table && nr <= 500; ++nr) {
    // A channel that a formula writes to is not offered as a destination for means. Without a
    // formula list no channel is held back for that reason.
    if (!table->GetByNumber(nr) ||
        (GlobalFormulaList && GlobalFormulaList->IsFunctionDestination(nr, nullptr)))
      continue;
    destinations.emplace_back(nr, dataops::ChannelCaption(test, nr, true));
  }
  for (const auto &[nr, caption] : TestChannels(test)) {
    const int row = m_channels->rowCount();
    m_channels->insertRow(row);
    auto *item = new QTableWidgetItem(caption);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, nr);
    m_channels->setItem(row, 0, item);
    auto *box = new QComboBox(m_channels);
    // The blank first item with -1 means "no destination" and is what a row shows until something
    // else is selected.
    box->addItem(QString(), -1);
    for (const auto &[dest, destCaption] : destinations)
      box->addItem(destCaption, dest);
    const TCPTChannelSettings *definition = table ? table->GetByNumber(nr) : nullptr;
    // Restores the destination remembered for this source. If it is not among those offered,
    // SelectData leaves the box on the blank item.
    if (definition && definition->MeanDestination != -1)
      SelectData(box, definition->MeanDestination);
    m_channels->setCellWidget(row, 1, box);
    auto *mean = new QTableWidgetItem;
    mean->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    mean->setCheckState(Qt::Unchecked);
    m_channels->setItem(row, 2, mean);
    // Connected last on purpose. The handler uses the item in column 2, which must exist by then,
    // and restoring the remembered destination above must not tick "Mean" when the form opens. The
    // row number is captured by value, so rows must not be moved or sorted afterwards.
    connect(box, &QComboBox::currentIndexChanged, this, [this, row, box] {
      m_channels->item(row, 2)->setCheckState(box->currentData().toInt() > 0 ? Qt::Checked : Qt::Unchecked);
    });
  }
  ShowAllColumns(m_channels);
  top->addWidget(m_channels);

  auto *buttons = new QHBoxLayout;
  m_report = new QPushButton(QStringLiteral("OK && generate report"), this);
  m_report->setObjectName(QStringLiteral("RapBtn"));
  // Looked up while the form is built, so a generator has to be set beforehand for the button to
  // be enabled.
  m_report->setEnabled(bool(ChannelReportGenerator()));
  if (!ChannelReportGenerator())
    m_report->setToolTip(QStringLiteral("The channel value report is not available yet"));
  connect(m_report, &QPushButton::clicked, this, [this] { RapBtnClick(); });
  buttons->addWidget(m_report);
  layout->addLayout(buttons);
  QPushButton *ok = AddOkCancel(this, layout, QStringLiteral("OKBtn"));
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

// Multiply a shown depth by this to get metres, divide metres by it to get the shown depth.
double TMeanDlg::DepthScale() const
{
  return DepthsInFeet() ? kFoot : 1.0;
}

// Accepts a comma or a point as decimal sign. "1,5" gives 1.5 in metres, or 0.4572 when depths are
// in feet. The NaN for unreadable text is passed on to AutofillRanges by FillBtnClick and caught
// by isfinite in RapBtnClick.
double TMeanDlg::IntervalMetres() const
{
  bool ok = false;
  const double interval =
      m_interval->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok ? interval * DepthScale() : std::nan("");
}

// Gives -1 when the test has no such source; SetDestination and SetMean then change nothing.
int TMeanDlg::RowOf(int source) const
{
  for (int row = 0; row < m_channels->rowCount(); ++row)
    if (m_channels->item(row, 0)->data(Qt::UserRole).toInt() == source)
      return row;
  return -1;
}

// Changing the box also sets the "Mean" tick through the connected handler: on for a channel above
// 0, off otherwise. To force another state, call SetMean after this. False means an unknown source
// or a destination that is not offered.
bool TMeanDlg::SetDestination(int source, int destination)
{
  const int row = RowOf(source);
  return row >= 0 && SelectData(qobject_cast<QComboBox *>(m_channels->cellWidget(row, 1)), destination);
}

void TMeanDlg::SetMean(int source, bool mean)
{
  if (const int row = RowOf(source); row >= 0)
    m_channels->item(row, 2)->setCheckState(mean ? Qt::Checked : Qt::Unchecked);
}

// Rows with both cells blank are left out, so an index in the result need not be a grid row. A row
// with just the start filled in as 5 comes out as "5-".
QStringList TMeanDlg::RangeTexts() const
{
  QStringList texts;
  for (int row = 0; row < m_ranges->rowCount(); ++row) {
    const QTableWidgetItem *from = m_ranges->item(row, 0);
    const QTableWidgetItem *to = m_ranges->item(row, 1);
    if ((!from || from->text().isEmpty()) && (!to || to->text().isEmpty()))
      continue;
    texts << (from ? from->text() : QString()) + QLatin1Char('-') + (to ? to->text() : QString());
  }
  return texts;
}

// Adds rows up to the given one when the grid is too short. The grid takes ownership of the new
// items and deletes those they replace, so pointers to the old cells become invalid.
void TMeanDlg::SetRange(int row, const QString &from, const QString &to)
{
  if (row >= m_ranges->rowCount())
    m_ranges->setRowCount(row + 1);
  m_ranges->setItem(row, 0, new QTableWidgetItem(from));
  m_ranges->setItem(row, 1, new QTableWidgetItem(to));
}

// Replaces the shown ranges with equal treatment of metres and feet: AutofillRanges works in
// metres and the results are divided by DepthScale for display.
void TMeanDlg::FillBtnClick()
{
  std::vector<TDepthRange> ranges;
  const QString refusal = AutofillRanges(m_test, IntervalMetres(), m_skipPre->isChecked(), ranges);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    return;
  }
  // Cleared after the refusal check, so a bad interval does not cost the user the ranges already
  // typed.
  m_ranges->clearContents();
  m_ranges->setRowCount(std::max<int>(kRangeRows, int(ranges.size())));
  // The grid text is what ApplyMeans later reads, so three decimals limit the precision: 1 m shows
  // as 3.281 ft and comes back as about 1.00005 m.
  for (size_t i = 0; i < ranges.size(); ++i)
    SetRange(int(i), QString::number(ranges[i].From / DepthScale(), 'f', 3),
             QString::number(ranges[i].To / DepthScale(), 'f', 3));
}

// Makes one range of every soil bar layer, in bar order. Without a bar or a method the grid is
// left alone.
void TMeanDlg::btnFillClick()
{
  const TSoilBar *bar = m_test.SoilBar();
  if (!bar || m_test.MethodID() <= 0)
    return;
  m_ranges->clearContents();
  m_ranges->setRowCount(std::max(kRangeRows, bar->Count()));
  for (int i = 0; i < bar->Count(); ++i) {
    const TClassificationLayer *layer = bar->Get(i);
    // A layer stores its top and thickness, so the end is their sum: top 1.5 and thickness 0.75
    // give "1.50" and "2.25" in metres.
    SetRange(i, QString::number(layer->Top / DepthScale(), 'f', 2),
             QString::number((layer->Top + layer->Thickness) / DepthScale(), 'f', 2));
  }
}

void TMeanDlg::OKBtnClick()
{
  if (ApplyMeans())
    accept();
}

// Checks the interval before anything is computed, so an invalid one leaves the channels
// unchanged.
void TMeanDlg::RapBtnClick()
{
  const double step = IntervalMetres();
  if (!std::isfinite(step) || step <= 0) {
    ::ui::showMessage(QStringLiteral("Invalid autofilling depth interval."));
    return;
  }
  // The dialog stays open over the report, so that other ranges or intervals can follow.
  if (ApplyMeans() && ChannelReportGenerator())
    ChannelReportGenerator()(m_test, step, this);
}

// Turns both grids into plain rows and passes them to MeanValuesDialogOK. False means it was
// refused and nothing after the call was done, so the callers keep the form open.
bool TMeanDlg::ApplyMeans()
{
  std::vector<TMeanRow> rows;
  for (int row = 0; row < m_channels->rowCount(); ++row)
    rows.push_back({m_channels->item(row, 0)->data(Qt::UserRole).toInt(),
                    qobject_cast<QComboBox *>(m_channels->cellWidget(row, 1))->currentData().toInt(),
                    m_channels->item(row, 2)->checkState() == Qt::Checked});
  std::vector<TDepthRange> ranges;
  for (int row = 0; row < m_ranges->rowCount(); ++row) {
    const QTableWidgetItem *fromItem = m_ranges->item(row, 0);
    const QTableWidgetItem *toItem = m_ranges->item(row, 1);
    // A missing item leaves its flag false, so the 0 put in its place is not used as a depth.
    bool fromOk = false, toOk = false;
    const double from = fromItem ? QString(fromItem->text()).replace(',', '.').toDouble(&fromOk) : 0;
    const double to = toItem ? QString(toItem->text()).replace(',', '.').toDouble(&toOk) : 0;
    // The first row that lacks two readable numbers ends the list. With rows 0 and 1 filled, row 2
    // blank and row 3 filled, two ranges are passed on.
    if (!fromOk || !toOk)
      break;
    ranges.push_back({from * DepthScale(), to * DepthScale()});
  }
  const QString refusal = MeanValuesDialogOK(m_test, rows, ranges);
  if (!refusal.isEmpty()) {
    // A refusal ending in a question mark is not shown here; the form just stays open.
    if (!refusal.endsWith(QLatin1Char('?')))
      ::ui::showMessage(refusal);
    return false;
  }
  // A destination cleared here is no mean destination any more.
  if (TCPTChannelList *table = dataops::ChannelTable(m_test))
    for (const TMeanRow &row : rows)
      if (row.Destination <= 0)
        if (TCPTChannelSettings *definition = table->GetByNumber(row.Source))
          definition->MeanDestination = -1;
  // Set after the refusal check, so ShowMeanValues can report a change even if the form is
  // cancelled later.
  m_applied = true;
  return true;
}

// Returns a reference to one shared function object, which callers assign to or call. Being a
// local static, it is created on first use and is therefore ready even for code that runs during
// start-up.
std::function<void(TDaneSondowania &, double, QWidget *)> &ChannelReportGenerator()
{
  static std::function<void(TDaneSondowania &, double, QWidget *)> generator;
  return generator;
}

// Show routines ----------------------------------------------------------------------------------

bool ShowIntegration(TDaneSondowania &test, QWidget *parent)
{
  TIntegrationDlg dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowDerivativeCalculation(TDaneSondowania *test, QWidget *parent)
{
  // A null test opens no form and counts as not confirmed.
  if (!test)
    return false;
  TfrmDrivativeCalculation dialog(*test, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowMeanValues(TDaneSondowania &test, QWidget *parent)
{
  TMeanDlg dialog(test, parent);
  // exec() just hides the form on closing; the object lives on the stack, so MeansApplied can
  // still be asked afterwards.
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  return confirmed || dialog.MeansApplied();
}
