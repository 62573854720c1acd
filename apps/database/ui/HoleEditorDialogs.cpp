/*
 * Builds small modal windows from Qt widgets and runs each through a function that hands the
 * choice to its caller only after OK. The lists are filled from dictionaries, sieve sets or
 * property definitions that the windows do not own, so those objects must outlive them. Buttons
 * that open another editor go through one shared set of hooks; afterwards the list is filled again
 * from its source and the user's choice is carried over by ID or by pointer. The sample path goes
 * on to change the hole, while the other functions only return IDs, pointers or flags.
 */
#include "HoleEditorDialogs.h"

#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "Hole.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "SieveSetsAndProbes.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// OK and Cancel at the bottom of the layout; OK runs `confirm`, which decides whether to close.
QPushButton *addButtons(QDialog *dialog, QVBoxLayout *layout, std::function<void()> confirm)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  layout->addWidget(buttons);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  // The box's accepted signal stays unconnected, so OK closes the window only when `confirm`
  // itself calls accept(). The lambda holds a copy of `confirm` because the parameter is gone by
  // the time of the click.
  QObject::connect(ok, &QPushButton::clicked, dialog, [confirm] { confirm(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return ok;
}

// Numeric definitions usable for that kind of data, restricted to the favourite layer properties.
TItemList<TPropertyDefinition> candidates(const THoleEditorSources &sources, int usableFor,
                                          const std::vector<const TPropertyDefinition *> *excluded,
                                          TParameterDisplayStyle style, bool addUnit)
{
  // Without definitions or a configuration the list stays empty and the window opens with nothing
  // to choose. `excluded` may be null, which the single-parameter window uses.
  TItemList<TPropertyDefinition> list;
  if (sources.Definitions && sources.Config)
    sources.Definitions->FillList({lptNumber}, TDBDataType(usableFor), &list, excluded,
                                  &sources.Config->LayerPropertiesFavoritiesList, style, addUnit, udShort,
                                  poBoth);
  return list;
}

} // namespace

THoleEditorDialogHooks &HoleEditorDialogHooks()
{
  // One instance for the whole program, created on the first call. It is returned by reference, so
  // an editor assigned later is also found by windows that are already open.
  static THoleEditorDialogHooks hooks;
  return hooks;
}

// ---- Deleting a sample ----

TfrmDeleteSample::TfrmDeleteSample(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Confirmation"));
  auto *layout = new QVBoxLayout(this);
  auto *group = new QGroupBox(QStringLiteral("Delete method:"), this);
  auto *groupLayout = new QVBoxLayout(group);
  m_keep = new QRadioButton(QStringLiteral("Keep parameter values and remove only link."), group);
  m_remove = new QRadioButton(QStringLiteral("Remove all corresponding parameter values"), group);
  groupLayout->addWidget(m_keep);
  groupLayout->addWidget(m_remove);
  // Radio buttons with the same parent exclude each other, so from here on exactly one is checked
  // and Method() needs to look at only one of them. The preset is the choice that loses no values.
  m_keep->setChecked(true);
  layout->addWidget(group);
  addButtons(this, layout, [this] { accept(); });
}

int TfrmDeleteSample::Method() const
{
  return m_remove->isChecked() ? 1 : 0;
}

bool ShowDeleteSampleDialog(int &aMethod, QWidget *parent)
{
  TfrmDeleteSample form(parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // Written only after OK; on Cancel the caller's value stays as it was.
  aMethod = form.Method();
  return true;
}

// ---- Performed tests ----

TfrmSelectFieldTestTypes::TfrmSelectFieldTestTypes(TDictionaryValues *aTypes, QWidget *parent)
    : QDialog(parent), m_types(aTypes)
{
  setWindowTitle(QStringLiteral("Add performed tests"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select tests:"), this));
  m_list = new QListWidget(this);
  layout->addWidget(m_list);
  m_edit = new QPushButton(QStringLiteral("Edit performed tests"), this);
  layout->addWidget(m_edit);
  addButtons(this, layout, [this] { accept(); });
  connect(m_edit, &QPushButton::clicked, this, [this] {
    if (HoleEditorDialogHooks().EditFieldTestTypes)
      HoleEditorDialogHooks().EditFieldTestTypes();
    FillList();
  });
  FillList();
}

void TfrmSelectFieldTestTypes::FillList()
{
  // The items are the only record of the ticks, so they must be read before clear(). With types 3,
  // 5 and 8 listed, 5 and 8 ticked, and 8 deleted in the editor, the new list shows 3 and 5 with 5
  // ticked.
  const std::vector<int> ticked = TickedIDs();
  m_list->clear();
  if (!m_types)
    return;
  for (int i = 0; i < m_types->Count(); ++i) {
    const TDictionaryValue *value = m_types->Get(i);
    auto *item = new QListWidgetItem(value->Name(), m_list);
    item->setData(Qt::UserRole, value->ID());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool was = std::find(ticked.begin(), ticked.end(), value->ID()) != ticked.end();
    item->setCheckState(was ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<int> TfrmSelectFieldTestTypes::TickedIDs() const
{
  std::vector<int> ids;
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->checkState() == Qt::Checked)
      ids.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
  return ids;
}

bool SelectFieldTestTypes(std::vector<int> &aIDs, TDictionaryValues *aTypes, QWidget *parent)
{
  TfrmSelectFieldTestTypes form(aTypes, parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // OK with nothing ticked still replaces aIDs with an empty vector and returns false, whereas
  // Cancel returns false and leaves aIDs alone.
  aIDs = form.TickedIDs();
  return !aIDs.empty();
}

// ---- Sieve analysis ----

TfrmAddSieveAnalysis::TfrmAddSieveAnalysis(TSieveSets *aSets, int aLatestSetID, QWidget *parent)
    : QDialog(parent), m_sets(aSets), m_latest(aLatestSetID)
{
  setWindowTitle(QStringLiteral("Add sieve analysis"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select sieve set:"), this));
  m_box = new QComboBox(this);
  layout->addWidget(m_box);
  layout->addWidget(new QLabel(QStringLiteral("Name:"), this));
  m_name = new QLineEdit(this);
  layout->addWidget(m_name);
  m_edit = new QPushButton(QStringLiteral("Edit sieve sets"), this);
  layout->addWidget(m_edit);
  addButtons(this, layout, [this] { Confirm(); });
  connect(m_edit, &QPushButton::clicked, this, [this] {
    if (HoleEditorDialogHooks().EditSieveSets)
      HoleEditorDialogHooks().EditSieveSets();
    FillSets();
  });
  FillSets();
}

int TfrmAddSieveAnalysis::ChosenSetID() const
{
  // Confirm() and FillSets() read any negative result as "nothing chosen", so a usable set needs
  // an ID of 0 or more.
  return m_box->currentIndex() >= 0 ? m_box->currentData().toInt() : -1;
}

void TfrmAddSieveAnalysis::FillSets()
{
  // Read before clear() drops the selection. During construction the box is still empty, so the
  // latest set is taken.
  int keep = ChosenSetID();
  if (keep < 0)
    keep = m_latest;
  m_box->clear();
  if (m_sets)
    for (int i = 0; i < m_sets->Count(); ++i)
      m_box->addItem(m_sets->Get(i)->SieveSetName, m_sets->Get(i)->ID);
  // Qt selects the first item added to an empty box, so the index is set even when nothing
  // matches. With sets 4 and 7 and keep = 7 the index becomes 1; if 7 has been deleted, findData()
  // gives -1, the box shows no choice and Confirm() asks for one.
  m_box->setCurrentIndex(m_box->findData(keep));
}

void TfrmAddSieveAnalysis::Confirm()
{
  if (ChosenSetID() < 0) {
    ui::showError(QStringLiteral("Select sieve set"));
    m_box->setFocus();
    return;
  }
  // Trimming serves only this check, which turns away a name made of spaces; the name itself is
  // handed back as typed.
  if (m_name->text().trimmed().isEmpty()) {
    ui::showError(QStringLiteral("Enter sieve analysis name"));
    m_name->setFocus();
    return;
  }
  accept();
}

TSieveSet *ShowAddSieveAnalysisDialog(QString &aName, TSieveSets *aSets, int aLatestSetID, QWidget *parent)
{
  TfrmAddSieveAnalysis form(aSets, aLatestSetID, parent);
  form.NameEdit()->setText(aName);
  // With no sets the box is empty and Confirm() never accepts; the extra test keeps the lookup
  // below from using a null pointer.
  if (form.exec() != QDialog::Accepted || !aSets)
    return nullptr;
  aName = form.NameEdit()->text();
  return aSets->GetBySetID(form.ChosenSetID());
}

// ---- One external parameter ----

TfrmSelectParameterToAdd::TfrmSelectParameterToAdd(THole *aHole, const THoleEditorSources &aSources,
                                                   QWidget *parent)
    : QDialog(parent), m_hole(aHole)
{
  setWindowTitle(QStringLiteral("Select parameter to add"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select parameter name:"), this));
  m_box = new QComboBox(this);
  layout->addWidget(m_box);
  // The definition travels in the item as a void pointer, and Chosen() must read it back as
  // exactly that type. No exclusions are passed, so parameters the hole already has can appear
  // here and are turned away in Confirm().
  for (const auto &entry : candidates(aSources, dtExternals, nullptr, cdName, false))
    m_box->addItem(entry.text, QVariant::fromValue(static_cast<void *>(entry.object)));
  // Undoes Qt's automatic selection of the first item, so that OK without a deliberate choice is
  // refused.
  m_box->setCurrentIndex(-1);
  m_ok = addButtons(this, layout, [this] { Confirm(); });
  // The window ends 8 pixels below its OK button (the layout's own margin allowing).
  layout->setContentsMargins(layout->contentsMargins().left(), layout->contentsMargins().top(),
                             layout->contentsMargins().right(), 8);
  // The window is not shown yet, so the layout has to be run here; otherwise the button would have
  // no laid-out position to measure.
  layout->activate();
  adjustSize();
  // The button's lower edge is converted to window coordinates: a button with its top at 90 and a
  // height of 24 gives a window height of 90 + 24 + 8 = 122.
  resize(width(), m_ok->mapTo(this, QPoint(0, m_ok->height())).y() + 8);
}

TPropertyDefinition *TfrmSelectParameterToAdd::Chosen() const
{
  return m_box->currentIndex() >= 0 ? static_cast<TPropertyDefinition *>(m_box->currentData().value<void *>())
                                    : nullptr;
}

void TfrmSelectParameterToAdd::Confirm()
{
  const TPropertyDefinition *chosen = Chosen();
  if (!chosen) {
    ui::showError(QStringLiteral("Select parameter"));
    return;
  }
  // A hole keeps one parameter per property ID, so a present one is refused and the window stays
  // open for another choice. Without a hole this check is skipped.
  if (m_hole && m_hole->Params.GetParameterByID(chosen->PropertyID())) {
    ui::showError("Parameter " + chosen->Name() + " already added to test.");
    return;
  }
  accept();
}

int SelectParameterToAdd(THole *aHole, const THoleEditorSources &aSources, QWidget *parent)
{
  TfrmSelectParameterToAdd form(aHole, aSources, parent);
  if (form.exec() != QDialog::Accepted || !form.Chosen())
    return -1;
  return form.Chosen()->PropertyID();
}

// ---- Several parameters ----

TfrmAddParameters::TfrmAddParameters(const THoleEditorSources &aSources, int aUsableFor,
                                     const std::vector<const TPropertyDefinition *> &aExcluded,
                                     QWidget *parent)
    : QDialog(parent), m_sources(aSources), m_usableFor(aUsableFor), m_excluded(aExcluded)
{
  setWindowTitle(QStringLiteral("Add parameters"));
  auto *layout = new QVBoxLayout(this);
  auto *filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("Filter:"), this));
  m_filter = new QLineEdit(this);
  filterRow->addWidget(m_filter);
  m_clear = new QToolButton(this);
  m_clear->setText(QStringLiteral("X"));
  filterRow->addWidget(m_clear);
  layout->addLayout(filterRow);
  m_list = new QListWidget(this);
  layout->addWidget(m_list);
  m_parameters = new QPushButton(QStringLiteral("Parameters"), this);
  layout->addWidget(m_parameters);
  addButtons(this, layout, [this] { accept(); });

  connect(m_filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(m_clear, &QToolButton::clicked, m_filter, &QLineEdit::clear);
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    // Items under construction fire this signal too, before their check mark is set. Without the
    // guard such an item would count as unticked, and its definition would drop out of m_ticked
    // during mere filtering.
    if (m_filling)
      return;
    const auto *definition =
        static_cast<const TPropertyDefinition *>(item->data(Qt::UserRole).value<void *>());
    if (item->checkState() == Qt::Checked)
      m_ticked.insert(definition);
    else
      m_ticked.erase(definition);
  });
  connect(m_parameters, &QPushButton::clicked, this, [this] {
    if (!HoleEditorDialogHooks().EditParameters || !HoleEditorDialogHooks().EditParameters())
      return;
    // Clearing a non-empty filter runs ApplyFilter() once on the old candidates. That pass only
    // copies stored texts and compares pointers, so it does not read definitions the editor may
    // have deleted. The rebuild then replaces them.
    m_filter->clear();
    RebuildCandidates();
  });
  RebuildCandidates();
}

void TfrmAddParameters::RebuildCandidates()
{
  m_candidates.clear();
  for (const auto &entry : candidates(m_sources, m_usableFor, &m_excluded, cdNameShortcut, true))
    m_candidates.emplace_back(entry.text, entry.object);
  // A definition the editor removed can no longer be ticked.
  std::set<const TPropertyDefinition *> still;
  // Ticks are matched by object address, not by property ID. If A and B were ticked and the new
  // candidates are B and C, m_ticked becomes B alone.
  for (const auto &[text, definition] : m_candidates)
    if (m_ticked.count(definition))
      still.insert(definition);
  m_ticked = still;
  ApplyFilter();
}

void TfrmAddParameters::ApplyFilter()
{
  // Both sides are upper-cased, so the match is a case-insensitive search anywhere in the text: "
  // den " becomes "DEN" and finds "Density". Definitions filtered out lose only their list item
  // and stay in m_ticked.
  const QString filter = m_filter->text().trimmed().toUpper();
  m_filling = true;
  m_list->clear();
  for (const auto &[text, definition] : m_candidates) {
    if (!filter.isEmpty() && !text.toUpper().contains(filter))
      continue;
    auto *item = new QListWidgetItem(text, m_list);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(definition)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(m_ticked.count(definition) ? Qt::Checked : Qt::Unchecked);
  }
  m_filling = false;
}

std::vector<TPropertyDefinition *> TfrmAddParameters::TickedInOrder() const
{
  std::vector<TPropertyDefinition *> out;
  // Goes through the candidates instead of the visible items, so ticks hidden by the filter count
  // too. The set itself is ordered by address, which would give the caller an arbitrary order.
  for (const auto &[text, definition] : m_candidates)
    if (m_ticked.count(definition))
      out.push_back(definition);
  return out;
}

bool SelectParametersForSample(THole *aHole, const std::vector<const TPropertyDefinition *> &aExcluded,
                               const THoleEditorSources &aSources, QWidget *parent)
{
  TfrmAddParameters form(aSources, dtSamples, aExcluded, parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  TSample *sample = aHole ? aHole->ActiveSample() : nullptr;
  // The result tells that OK was pressed, not that something was added: without a hole or a
  // selected sample nothing changes.
  if (!sample)
    return true;
  for (TPropertyDefinition *definition : form.TickedInOrder())
    AddSampleParameter(aHole, sample, definition);
  return true;
}

void AddSampleParameter(THole *aHole, TSample *aSample, TPropertyDefinition *aDefinition)
{
  // Tested before anything is added, so a repeated call creates neither a second sample value nor
  // a second reading.
  if (!aHole || !aSample || !aDefinition || aSample->Values.ParamValueIndex(aDefinition->PropertyID()) >= 0)
    return;
  TParameter *parameter = aHole->Params.AddParameter(aDefinition);
  aSample->Values.AddValue();
  // Relies on AddValue() appending: with three values before the call, the new one has index 3.
  aSample->Values.SetParameterToValue(aSample->Values.Count() - 1, parameter);
  auto reading = std::make_unique<TParamValue>(aSample->Guid(), parameter, aHole);
  // The depth must be set before the move below, which passes the reading to the parameter and
  // leaves this pointer empty.
  reading->NativeDepth = aSample->Depth();
  parameter->AddValue(std::move(reading));
}

bool SelectParametersForFieldTest(std::vector<TPropertyDefinition *> &aResult,
                                  const std::vector<const TPropertyDefinition *> &aExcluded,
                                  const THoleEditorSources &aSources, QWidget *parent)
{
  TfrmAddParameters form(aSources, dtExternals, aExcluded, parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // Replaces whatever aResult held, and with nothing ticked leaves it empty while still returning
  // true. Adding the parameters is left to the caller.
  aResult = form.TickedInOrder();
  return true;
}
