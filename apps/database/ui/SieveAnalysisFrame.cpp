/*
 * Lets the user enter the weights of one sieve analysis, checks them against the dry sample weight
 * and shows the analysis as a printable log. SetSieveAnalysis loads the edits and
 * UpdateSieveSetsAndValues builds the grid from the sieve set; typing then runs through
 * RecalculateValue, which keeps weight and percentage of a row in step and refreshes the sum.
 * Typed values reach the TSieveAnalysis when SaveAnalysis runs, and a grid rebuild calls that
 * first. The report opens a modal dialog whose tabs render a layout into a preview and print from
 * it. Sieve sets, standards and tables come from one shared context, which has to be filled
 * beforehand. A missing number is NaN and appears as empty text.
 */
#include "SieveAnalysisFrame.h"

#include "GrainSizeStandards.h"
#include "GridColumns.h"
#include "HeaderTables.h"
#include "Hole.h"
#include "HoleLogPrint.h"
#include "PageOutput.h"
#include "PagePreview.h"
#include "Samples.h"
#include "SieveAnalysis.h"
#include "SieveAnalysisLayout.h"
#include "SieveSetsAndProbes.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace
{
// A weight or percentage as typed; NaN for an empty cell or one that holds no number.
double Number(const QString &text)
{
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  // NaN rather than 0 keeps "nothing entered" apart from a weighed zero; the sums skip NaN and
  // SaveAnalysis stores it as a missing value.
  return ok ? value : std::nan("");
}

QString Text(double value)
{
  return std::isnan(value) ? QString() : QString::asprintf("%.2f", value);
}

double Round2(double value)
{
  return std::round(value * 100.0) / 100.0;
}

// The sum may fall short of the dry weight by at most 0.5 percent, the loss in sieving, but may
// not exceed it. With 200 g dry, 199.5 balances while 198.9 and 200.01 do not. Without a dry
// weight nothing balances.
bool Balances(double sum, double dryWeight)
{
  return !std::isnan(dryWeight) && sum >= dryWeight * 0.995 && sum <= dryWeight;
}

// The pattern admits no sign and no decimal comma, which matches the C locale that Number reads
// with. A validator restricts typing only: setText passes it by, and a lone "." is accepted here
// but read as NaN.
QLineEdit *WeightEdit(QWidget *parent)
{
  auto *edit = new QLineEdit(parent);
  // Empty or a number that is not negative.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.][0-9]*)?")), edit));
  return edit;
}
} // namespace

// The function-local static gives all frames and dialogs the same instance, created on first use.
// The frames here test its pointers and its callback for null before using them.
TSieveAnalysisContext &SieveAnalysisContext()
{
  static TSieveAnalysisContext context;
  return context;
}

TframeSieveAnalysis::TframeSieveAnalysis(QWidget *parent) : QWidget(parent)
{
  auto *main = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  edName = new QLineEdit(this);
  form->addRow(QStringLiteral("Identifier"), edName);
  auto *set = new QHBoxLayout;
  cbSieveSet = new QComboBox(this);
  // The user cannot pick a set here. UpdateSieveSetsAndValues chooses the index, and SaveAnalysis
  // takes the current entry as the set of the analysis.
  cbSieveSet->setEnabled(false);
  btnSieveSets = new QPushButton(QStringLiteral("..."), this);
  btnSieveSets->setToolTip(QStringLiteral("Edit list of sample types"));
  set->addWidget(cbSieveSet, 1);
  set->addWidget(btnSieveSets);
  form->addRow(QStringLiteral("Sieve set:"), set);
  edSieveSampleWeight = WeightEdit(this);
  edPanWeight = WeightEdit(this);
  edInitialSieveSampleWeight = WeightEdit(this);
  form->addRow(QStringLiteral("Dry sieve sample weight [g]:"), edSieveSampleWeight);
  form->addRow(QStringLiteral("Pan weight [g]:"), edPanWeight);
  form->addRow(QStringLiteral("Initial sieve sample weight [g]:"), edInitialSieveSampleWeight);
  main->addLayout(form);
  grSieveAnalysis = new QTableWidget(0, 4, this);
  grSieveAnalysis->setHorizontalHeaderLabels({QStringLiteral("Sieve name:"), QStringLiteral("Size [mm]:"),
                                              QStringLiteral("Percentage [%]:"),
                                              QStringLiteral("Weight [g]")});
  grSieveAnalysis->setObjectName("grSieveAnalysis");
  grSieveAnalysis->verticalHeader()->hide();
  grSieveAnalysis->horizontalHeader()->setStretchLastSection(true);
  // Rows one line high: a small screen then still shows most sieves of a set.
  grSieveAnalysis->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  main->addWidget(grSieveAnalysis, 1);
  auto *bottom = new QHBoxLayout;
  lbSum = new QLabel(this);
  btnReport = new QPushButton(QStringLiteral("Report"), this);
  bottom->addWidget(lbSum, 1);
  bottom->addWidget(btnReport);
  main->addLayout(bottom);
  barStatus = new QStatusBar(this);
  main->addWidget(barStatus);

  // itemChanged also fires for changes made by code, so m_filling has to be set around those.
  // Otherwise the computed cell would recompute the typed one from a rounded value: 100 g of 300 g
  // gives 33.33 %, which would turn the weight into 99.99 g.
  connect(grSieveAnalysis, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!m_filling)
      RecalculateValue(item->row(), item->column(), item->text());
  });
  // When the dry weight changes, the weights in the grid stay and the percentages follow: 50 g is
  // 25 % of 200 g, but 20 % of 250 g. For the pan weight the run matters because it refreshes the
  // sum.
  for (QLineEdit *edit : {edSieveSampleWeight, edPanWeight, edInitialSieveSampleWeight})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!m_filling)
        RecalculateValues(colWeight);
    });
  connect(btnReport, &QPushButton::clicked, this, [this] { ReportClicked(); });
  connect(btnSieveSets, &QPushButton::clicked, this, [this] { SieveSetsClicked(); });
  connect(edName, &QLineEdit::textChanged, this, [this](const QString &text) {
    // On a tab of the hole editor the tab caption follows the identifier.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
      if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        // A page's direct parent is the tab widget's internal stack, hence the walk up the
        // parents. indexOf gives -1 when this frame is not itself a page.
        const int index = tabs->indexOf(this);
        if (index >= 0)
          tabs->setTabText(index, text);
        // The search ends at the nearest tab widget, so the captions of tab widgets further out
        // are not touched.
        break;
      }
  });
}

void TframeSieveAnalysis::SetSieveAnalysis(TSieveAnalysis *analysis)
{
  // The edits must be filled before UpdateSieveSetsAndValues is called, because that starts by
  // saving them into FAnalysis; blank edits would wipe the name and the weights. A null analysis
  // blanks the edits and leaves the grid rows as they are.
  FAnalysis = analysis;
  m_filling = true;
  edName->setText(analysis ? analysis->Name : QString());
  edSieveSampleWeight->setText(analysis ? Text(analysis->SampleWeight()) : QString());
  edPanWeight->setText(analysis ? Text(analysis->PanWeight) : QString());
  // An initial weight of 0 counts as not given and is shown as an empty field.
  const bool initial =
      analysis && !std::isnan(analysis->InitialSampleWeight) && analysis->InitialSampleWeight != 0;
  edInitialSieveSampleWeight->setText(initial ? Text(analysis->InitialSampleWeight) : QString());
  m_filling = false;
  UpdateSieveSetsAndValues();
  // The rebuild leaves the percentage column blank; this fills it from the weights and the dry
  // weight.
  RecalculateValues(colWeight);
}

// Finds a row by the sieve ID that addRow stores in the name cell's user data, so the lookup does
// not depend on row order or on the displayed name. Returns -1 when the sieve has no row.
int TframeSieveAnalysis::rowOf(int sieveID) const
{
  for (int row = 0; row < grSieveAnalysis->rowCount(); ++row)
    if (grSieveAnalysis->item(row, colName) &&
        grSieveAnalysis->item(row, colName)->data(Qt::UserRole).toInt() == sieveID)
      return row;
  return -1;
}

// Creates the cell on first use, with name and size read-only. Setting the text emits itemChanged,
// so callers hold m_filling while they use this.
void TframeSieveAnalysis::setCell(int row, int column, const QString &text)
{
  QTableWidgetItem *item = grSieveAnalysis->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    if (column == colName || column == colSize)
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grSieveAnalysis->setItem(row, column, item);
  }
  item->setText(text);
}

void TframeSieveAnalysis::addRow(int sieveID, const QString &name, double size, double weight)
{
  // A sieve that already has a row is overwritten in place, so an ID occurs once in the grid.
  int row = rowOf(sieveID);
  if (row < 0) {
    row = grSieveAnalysis->rowCount();
    grSieveAnalysis->insertRow(row);
  }
  setCell(row, colName, name);
  grSieveAnalysis->item(row, colName)->setData(Qt::UserRole, sieveID);
  setCell(row, colSize, QString::asprintf("%.3f", size));
  setCell(row, colPercentage, QString());
  setCell(row, colWeight, Text(weight));
}

void TframeSieveAnalysis::UpdateSieveSetsAndValues()
{
  if (!FAnalysis)
    return;
  // Stores what has been typed so far, since the combo box and the rows are thrown away below and
  // refilled from the analysis. Errors are ignored here because half-entered data must survive a
  // rebuild too.
  SaveAnalysis(false);
  m_filling = true;
  cbSieveSet->clear();
  if (const TSieveSets *sets = SieveAnalysisContext().SieveSets)
    for (int i = 0; i < sets->Count(); ++i)
      cbSieveSet->addItem(sets->Get(i)->SieveSetName, sets->Get(i)->ID);
  const int own = cbSieveSet->findData(FAnalysis->SieveSetID());
  cbSieveSet->setCurrentIndex(own >= 0 ? own : (cbSieveSet->count() > 0 ? 0 : -1));
  grSieveAnalysis->setRowCount(0);
  // An analysis without a set yet takes the first; one whose set is gone keeps an empty grid.
  const TSieveSet *set = nullptr;
  if (own >= 0)
    set = FAnalysis->SieveSet();
  else if (FAnalysis->SieveSetID() != 0)
    ui::showMessage(QStringLiteral("Unknown error in sieve analysis. Sieve set has been removed"));
  else if (cbSieveSet->count() > 0 && SieveAnalysisContext().SieveSets)
    set = SieveAnalysisContext().SieveSets->GetBySetID(cbSieveSet->currentData().toInt());
  grSieveAnalysis->setEnabled(set != nullptr);
  if (set) {
    // Weights belong to the set the analysis refers to. While the first set is merely offered to
    // an analysis that has none, the IDs differ and each weight is NaN, so just the favourite
    // sieves appear, with empty weights.
    const auto weightOf = [this, set](int sieveID) {
      if (FAnalysis->SieveSetID() != set->ID)
        return std::nan("");
      for (int i = 0; i < FAnalysis->Count(); ++i)
        if (FAnalysis->Get(i)->SieveID == sieveID)
          return FAnalysis->Get(i)->Weight();
      return std::nan("");
    };
    // Favourites come first and are listed even without a weight. The second pass adds the other
    // sieves that carry one, so that no recorded weight of this set drops out of the grid and the
    // visible sum.
    for (int i = 0; i < set->Count(); ++i) {
      const TSieveSize *sieve = set->Get(i);
      if (sieve->Favorite)
        addRow(sieve->ID(), sieve->Shortcut(), sieve->SieveSize, weightOf(sieve->ID()));
    }
    for (int i = 0; i < set->Count(); ++i) {
      const TSieveSize *sieve = set->Get(i);
      if (!sieve->Favorite && !std::isnan(weightOf(sieve->ID())))
        addRow(sieve->ID(), sieve->Shortcut(), sieve->SieveSize, weightOf(sieve->ID()));
    }
  }
  m_filling = false;
  // The weights are typed into the last column: it must never hide behind a scroll bar.
  ShowAllColumns(grSieveAnalysis);
  // The cell changes above were muted by m_filling, so the sum has to be refreshed explicitly.
  showSum();
}

void TframeSieveAnalysis::RecalculateValue(int row, int column, const QString &value)
{
  if (column != colPercentage && column != colWeight)
    return;
  // A dry weight of 0 is treated as missing, which avoids a division by zero below.
  double dry = Number(edSieveSampleWeight->text());
  if (dry == 0)
    dry = std::nan("");
  const double typed = Number(value);
  const int other = column == colPercentage ? colWeight : colPercentage;
  // Stays NaN when the dry weight or the typed number is missing, and the other cell is then
  // emptied. With 250 g dry, typing 12.5 % gives 31.25 g, and typing 50 g gives 20 %.
  double result = std::nan("");
  if (!std::isnan(dry) && !std::isnan(typed))
    result = column == colPercentage ? Round2(typed * dry / 100.0) : Round2(typed * 100.0 / dry);
  m_filling = true;
  setCell(row, other, Text(result));
  m_filling = false;
  showSum();
}

void TframeSieveAnalysis::RecalculateValues(int column)
{
  for (int row = 0; row < grSieveAnalysis->rowCount(); ++row) {
    const QTableWidgetItem *item = grSieveAnalysis->item(row, column);
    RecalculateValue(row, column, item ? item->text() : QString());
  }
  // Each row refreshes the sum already, but with an empty grid this is the only call, and a
  // changed pan or dry weight must still show.
  showSum();
}

// Adds the displayed weights and the pan content, reading the widgets and not the analysis, so the
// sum follows typing before anything is saved. Empty or unreadable cells count as nothing.
double TframeSieveAnalysis::gridSum() const
{
  double sum = 0;
  for (int row = 0; row < grSieveAnalysis->rowCount(); ++row) {
    const QTableWidgetItem *item = grSieveAnalysis->item(row, colWeight);
    const double weight = item ? Number(item->text()) : std::nan("");
    if (!std::isnan(weight))
      sum += weight;
  }
  const double pan = Number(edPanWeight->text());
  if (!std::isnan(pan))
    sum += pan;
  return sum;
}

QString TframeSieveAnalysis::SumText() const
{
  return QString::asprintf("Sum of mass: %.2f", gridSum());
}

bool TframeSieveAnalysis::SumBalances() const
{
  return Balances(gridSum(), Number(edSieveSampleWeight->text()));
}

// Green means that the sum passes the check in Balances; red also covers a missing dry weight.
void TframeSieveAnalysis::showSum()
{
  const QString text = SumText();
  const QString colour = SumBalances() ? QStringLiteral("green") : QStringLiteral("red");
  lbSum->setText(text);
  lbSum->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
  barStatus->showMessage(text);
  barStatus->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

// Writes the widgets into the analysis and returns a code for what it found. With breakOnError the
// first problem ends the save, and fields written before it keep their new values. Without it the
// save runs through all fields, storing NaN for unusable weights.
int TframeSieveAnalysis::SaveAnalysis(bool breakOnError)
{
  if (!FAnalysis)
    return saOk;
  int code = saOk;
  // Returns the code so that it can stand in a condition before breakOnError. This works only
  // while the error codes are non-zero.
  const auto fail = [&code](int found) {
    code = found;
    return found;
  };
  const QString name = edName->text();
  if (name.trimmed().isEmpty() && fail(saNoIdentifier) && breakOnError)
    return code;
  FAnalysis->Name = name;
  // Names must differ within one sample regardless of case: "A1" and "a1" collide. The new name is
  // already stored when the collision is reported.
  if (TSample *sample = FAnalysis->Sample)
    for (int i = 0; i < sample->SieveAnalysisList.Count(); ++i) {
      const TSieveAnalysis *other = sample->SieveAnalysisList.Get(i);
      if (other != FAnalysis && other->Name.compare(name, Qt::CaseInsensitive) == 0 &&
          fail(saDuplicateIdentifier) && breakOnError)
        return code;
    }
  if (cbSieveSet->currentIndex() < 0) {
    if (fail(saNoSieveSet) && breakOnError)
      return code;
  } else if (FAnalysis->SieveSetID() != cbSieveSet->currentData().toInt()) {
    FAnalysis->SetSieveSetID(cbSieveSet->currentData().toInt());
  }
  const double dry = Number(edSieveSampleWeight->text());
  // Zero is rejected here, since the percentages are relative to this weight.
  if (std::isnan(dry) || dry <= 0) {
    FAnalysis->SetSampleWeight(std::nan(""));
    if (fail(saNoDryWeight) && breakOnError)
      return code;
  } else {
    FAnalysis->SetSampleWeight(dry);
  }
  const double initial = Number(edInitialSieveSampleWeight->text());
  // The initial weight is optional: empty is stored as NaN and is no error. When both weights are
  // known, the dry one may not be larger, so 310 g dry from 300 g initial is reported.
  FAnalysis->InitialSampleWeight = initial;
  if (!std::isnan(initial) && !std::isnan(FAnalysis->SampleWeight()) && FAnalysis->SampleWeight() > initial &&
      fail(saDryAboveInitial) && breakOnError)
    return code;
  const double pan = Number(edPanWeight->text());
  // Unlike the dry weight, a pan weight of 0 is valid, but it has to be entered; an empty field is
  // an error.
  if (std::isnan(pan) || pan < 0) {
    FAnalysis->PanWeight = std::nan("");
    if (fail(saNoPanWeight) && breakOnError)
      return code;
  } else {
    FAnalysis->PanWeight = pan;
  }
  for (int row = 0; row < grSieveAnalysis->rowCount(); ++row) {
    const int sieveID = grSieveAnalysis->item(row, colName)->data(Qt::UserRole).toInt();
    TSieveValue *value = FAnalysis->GetValueBySizeID(sieveID, true);
    const QTableWidgetItem *cell = grSieveAnalysis->item(row, colWeight);
    double weight = cell ? Number(cell->text()) : std::nan("");
    // Grid cells have no validator of their own, so a minus sign can get this far. An empty cell
    // is NaN, fails this comparison and is stored as missing without an error.
    if (weight < 0) {
      weight = std::nan("");
      if (fail(saNegativeSieveWeight) && breakOnError)
        return code;
    }
    if (value)
      value->SetWeight(weight);
  }
  const double w = FAnalysis->SampleWeight();
  // The balance is judged on the stored values, and only when there is a dry weight to compare
  // with. For 500 g dry, 20 g in the pan and 478 g on the sieves make 498, above the limit of
  // 497.5, and give saOk; 476 g on the sieves make 496 and give saMassesDoNotBalance.
  if (!std::isnan(w)) {
    double sum = std::isnan(FAnalysis->PanWeight) ? 0.0 : FAnalysis->PanWeight;
    for (int i = 0; i < FAnalysis->Count(); ++i)
      if (!std::isnan(FAnalysis->Get(i)->Weight()))
        sum += FAnalysis->Get(i)->Weight();
    code = Balances(sum, w) ? saOk : saMassesDoNotBalance;
  }
  return code;
}

void TframeSieveAnalysis::ReportClicked()
{
  if (!FAnalysis)
    return;
  // The results are computed before the log opens, because the dialog is modal and draws as soon
  // as it receives the analysis.
  FAnalysis->Results().Calculate();
  ShowSieveAnalysisLog(FAnalysis, this);
}

void TframeSieveAnalysis::SieveSetsClicked()
{
  const TSieveAnalysisContext &context = SieveAnalysisContext();
  // A false result from the editor leaves the grids untouched.
  if (!context.EditSieveSets || !context.EditSieveSets(this))
    return;
  // Every analysis on the editor's tabs must follow the changed sets, not only this one.
  QTabWidget *tabs = nullptr;
  for (QWidget *w = parentWidget(); w && !tabs; w = w->parentWidget())
    tabs = qobject_cast<QTabWidget *>(w);
  if (!tabs) {
    UpdateSieveSetsAndValues();
    return;
  }
  // Pages of other kinds are skipped by the cast. Each frame saves its own typed values before it
  // rebuilds, so entries on the other tabs are kept.
  for (int i = 0; i < tabs->count(); ++i)
    if (auto *frame = dynamic_cast<TframeSieveAnalysis *>(tabs->widget(i)))
      frame->UpdateSieveSetsAndValues();
}

// ---- the log ----------------------------------------------------------------------------------

TframeSieveAnalysisPrint::TframeSieveAnalysisPrint(QWidget *parent) : QWidget(parent)
{
  auto *main = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  cbStandard = new QComboBox(this);
  btnPrint = new QPushButton(QStringLiteral("Print"), this);
  bar->addWidget(cbStandard, 1);
  bar->addWidget(btnPrint);
  main->addLayout(bar);
  ppAnalysis = new TPagePreview(this);
  ppAnalysis->SetOnePagePerRow(true);
  ppAnalysis->SetScale(49);
  main->addWidget(ppAnalysis, 1);
  // activated fires for a choice by the user and not for changes by code, so SetSieveAnalysis can
  // refill the box without redrawing the log each time.
  connect(cbStandard, &QComboBox::activated, this, [this] { StandardChosen(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
}

// Defined here, where TSieveAnalysisLayout is a complete type, as the owning pointer needs in
// order to delete it.
TframeSieveAnalysisPrint::~TframeSieveAnalysisPrint() = default;

void TframeSieveAnalysisPrint::SetSieveAnalysis(TSieveAnalysis *analysis)
{
  const TSieveAnalysisContext &context = SieveAnalysisContext();
  // The layout is set up and drawn only for a different analysis; passing the same one again just
  // refills the list of standards.
  if (analysis != FSieveAnalysis) {
    FSieveAnalysis = analysis;
    if (!FSieveLayout)
      FSieveLayout = std::make_unique<TSieveAnalysisLayout>(QStringLiteral("Basic"), 1);
    // Device, table, analysis and standard are set as one bracketed update, and the drawing
    // follows after EndUpdate, when all four are in place.
    FSieveLayout->BeginUpdate();
    FSieveLayout->SetDisplayDevice(&m_device);
    if (context.Tables && context.Tables->Count() > 0) {
      // Prefers the table with ID 1 and falls back to the first one in the list.
      TTable *table = context.Tables->GetTableByID(1);
      FSieveLayout->SetTable(table ? table : context.Tables->Get(0));
    }
    FSieveLayout->SetSieveAnalysis(analysis);
    FSieveLayout->SetStandard(context.Standards ? context.Standards->DefaultStandard() : nullptr);
    FSieveLayout->EndUpdate();
    UpdateDrawing();
  }
  cbStandard->clear();
  if (context.Standards)
    for (int i = 0; i < context.Standards->Count(); ++i)
      cbStandard->addItem(context.Standards->Get(i)->Name, context.Standards->Get(i)->ID);
  if (context.Standards && context.Standards->DefaultStandard())
    cbStandard->setCurrentIndex(cbStandard->findData(context.Standards->DefaultStandard()->ID));
}

void TframeSieveAnalysisPrint::StandardChosen()
{
  const TSieveAnalysisContext &context = SieveAnalysisContext();
  if (!FSieveLayout || !context.Standards || cbStandard->currentIndex() < 0)
    return;
  const TSieveAnalysisStandard *standard =
      context.Standards->GetStandardByID(cbStandard->currentData().toInt());
  FSieveLayout->SetStandard(standard);
  UpdateDrawing();
}

void TframeSieveAnalysisPrint::UpdateDrawing()
{
  // Clearing comes first, so that without an analysis the preview ends up empty instead of keeping
  // the previous log.
  ppAnalysis->ClearPages();
  if (!FSieveLayout || !FSieveAnalysis)
    return;
  TSieveAnalysisLayout *layout = FSieveLayout.get();
  auto pages = RenderPagesToPictures(m_device, [layout](QPainter &painter, int) {
    layout->Draw(painter);
    return false;
  });
  ppAnalysis->SetPages(std::move(pages), m_device.PageWidth, m_device.PageHeight, m_device.DpiX);
  ppAnalysis->SetScale(ppAnalysis->Scale());
}

// The sample, its hole and the hole's name field may each be absent; the title then ends without a
// name.
QString TframeSieveAnalysisPrint::JobTitle() const
{
  const THole *hole = FSieveAnalysis && FSieveAnalysis->Sample ? FSieveAnalysis->Sample->Hole : nullptr;
  const THeaderField *name = hole ? hole->HoleName() : nullptr;
  return QStringLiteral("Sieve analysis hole %1").arg(name ? name->AsString() : QString());
}

int TframeSieveAnalysisPrint::PrintClicked()
{
  return PrintPreviewWithDialog(*ppAnalysis, JobTitle(), this);
}

TfrmSieveAnalysisPrint::TfrmSieveAnalysisPrint(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Sieve analysis log"));
  auto *main = new QVBoxLayout(this);
  pcSieveAnalysis = new QTabWidget(this);
  main->addWidget(pcSieveAnalysis);
}

// Each call adds and selects another tab; nothing is replaced. The caption is the name at the time
// of the call and does not follow later changes.
void TfrmSieveAnalysisPrint::SetSieveAnalysis(TSieveAnalysis *analysis)
{
  FSieveAnalysis = analysis;
  if (!analysis)
    return;
  auto *frame = new TframeSieveAnalysisPrint(pcSieveAnalysis);
  frame->SetSieveAnalysis(analysis);
  pcSieveAnalysis->setCurrentIndex(pcSieveAnalysis->addTab(frame, analysis->Name));
}

void TfrmSieveAnalysisPrint::SetSample(TSample *sample)
{
  FSample = sample;
  if (!sample)
    return;
  // Goes through SetSieveAnalysis, so the last analysis of the sample ends up selected and held in
  // FSieveAnalysis.
  for (int i = 0; i < sample->SieveAnalysisList.Count(); ++i)
    SetSieveAnalysis(sample->SieveAnalysisList.Get(i));
}

// Null for an index outside the tabs, because widget() then returns null and the cast passes it
// on.
TframeSieveAnalysisPrint *TfrmSieveAnalysisPrint::Frame(int index) const
{
  return dynamic_cast<TframeSieveAnalysisPrint *>(pcSieveAnalysis->widget(index));
}

// Blocks until the dialog is closed; the window and its frames are then destroyed. The frames keep
// a plain pointer to the analysis, so it must stay alive for that long.
void ShowSieveAnalysisLog(TSieveAnalysis *analysis, QWidget *parent)
{
  TfrmSieveAnalysisPrint window(parent);
  window.SetSieveAnalysis(analysis);
  window.exec();
}
