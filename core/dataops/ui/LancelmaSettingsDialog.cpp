/*
 * Edits the evaluation settings, with the two soil lists shown for one classification at a time.
 * Switching sets the ticks aside in m_held and fills the lists from there or, on a first visit,
 * from the program's INI file; the other controls are shared by all classifications. Nothing is
 * saved before OK, which saves the shown classification, then the ones set aside, and last reloads
 * the settings of the selected one. m_shown must match the lists on screen, because it gives the
 * name under which they are set aside.
 */
#include "LancelmaSettingsDialog.h"

#include "FloatEdit.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "Classification.h"
#include "DisplayStyles.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "Macro5IniSettings.h"
#include "SharedTypes.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Builds one row per definition in the order given. edit() reads the rows back by position, so
// that order must not change.
QTableWidget *namesGrid(QWidget *parent, const char *name, const auto &definitions)
{
  auto *grid = new QTableWidget(int(definitions.size()), 2, parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setHorizontalHeaderLabels({QStringLiteral("Long"), QStringLiteral("Short")});
  for (int r = 0; r < int(definitions.size()); ++r) {
    grid->setItem(r, 0, new QTableWidgetItem(definitions[size_t(r)].Name));
    grid->setItem(r, 1, new QTableWidgetItem(definitions[size_t(r)].Shortcut));
  }
  return grid;
}

// Returns the soil numbers kept in the items' data, not their positions in the list.
std::vector<int> ticked(const QListWidget *list)
{
  std::vector<int> numbers;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      numbers.push_back(list->item(i)->data(Qt::UserRole).toInt());
  return numbers;
}

} // namespace

TfrmLancelmaEval::TfrmLancelmaEval(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmLancelmaEval"));
  setWindowTitle(QStringLiteral("Settings"));
  const TInternalEvalSetting_1 &s = LancelmaEvalSettings;
  m_grdGranular = namesGrid(this, "grdGranular", s.GranularSoilsDef);
  m_grdCohisive = namesGrid(this, "grdCohisive", s.CohisiveSoilsDef);
  m_cbSelectClass = new QComboBox(this);
  m_cbSelectClass->setObjectName(QStringLiteral("cbSelectClass"));
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i)
    m_cbSelectClass->addItem(ListaKlasyfikacji->Get(i)->ClassificationName());
  m_edGranular = new QListWidget(this);
  m_edGranular->setObjectName(QStringLiteral("edGranular"));
  m_edCohisive = new QListWidget(this);
  m_edCohisive->setObjectName(QStringLiteral("edCohisive"));
  m_cbMean = new QCheckBox(QStringLiteral("Use smooth values"), this);
  m_cbMean->setObjectName(QStringLiteral("cbMean"));
  m_ek = new QSpinBox(this);
  m_ek->setObjectName(QStringLiteral("Ek"));
  m_ek->setRange(0, 100);
  m_cbSmoothChannel = new QComboBox(this);
  m_cbSmoothChannel->setObjectName(QStringLiteral("cbSmoothChannel"));
  const TCPTChannelList *channels = GlobalCFG ? &GlobalCFG->ChannelsSettings : nullptr;
  // Channels that are already the destination of a mean are left out, so a position in the box
  // says nothing about the channel. If 201 is left out, entry 0 is 202; the number is therefore
  // kept as item data.
  for (int channel = 201; channel <= 500; ++channel) {
    if (channels && channels->IsMeanDestination(channel) >= 0)
      continue;
    m_cbSmoothChannel->addItem(channels ? channels->GetDisplayString(channel, cdShortcut, true, udShort)
                                        : QString::number(channel),
                               channel);
  }
  m_long = new QRadioButton(QStringLiteral("Long"), this);
  m_short = new QRadioButton(QStringLiteral("Short"), this);
  (s.DrawShort ? m_short : m_long)->setChecked(true);
  m_widthLong = new QSpinBox(this);
  m_widthShort = new QSpinBox(this);
  // The range has to be set before the values: a spin box starts with a maximum of 99 and would
  // cut a width of 120 down to it.
  for (QSpinBox *w : {m_widthLong, m_widthShort})
    w->setRange(10, 1000);
  m_widthLong->setValue(GlobalCFG ? int(GlobalCFG->BarDescWidthLancelmaLong) : 50);
  m_widthShort->setValue(GlobalCFG ? int(GlobalCFG->BarDescWidthLancelmaShort) : 40);
  m_fedLayer = new TFloatEdit(this);
  m_fedLayer->setObjectName(QStringLiteral("fedLayer"));
  // The stored thickness is divided by the unit's factor for display: 0.5 with a factor of 0.01
  // shows as 50.00. No limits are set on this field, so it takes what is typed.
  m_fedLayer->SetValue(InterpretationSwitches().MinimumLayerBS / Macro5IniSettings().MinimumLayerFactor());

  auto *smoothing = new QGroupBox(this);
  auto *smoothLayout = new QGridLayout(smoothing);
  smoothLayout->addWidget(new QLabel(QStringLiteral("Range of smoothing, k ="), smoothing), 0, 0);
  smoothLayout->addWidget(m_ek, 0, 1);
  smoothLayout->addWidget(new QLabel(QStringLiteral("Destination channel:"), smoothing), 1, 0);
  smoothLayout->addWidget(m_cbSmoothChannel, 1, 1);
  auto *display = new QGroupBox(QStringLiteral("Display"), this);
  auto *displayLayout = new QHBoxLayout(display);
  displayLayout->addWidget(m_long);
  displayLayout->addWidget(m_short);
  auto *grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Classification:"), this), 0, 0);
  grid->addWidget(m_cbSelectClass, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Granular soils:"), this), 1, 0);
  grid->addWidget(m_edGranular, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Cohesive soils:"), this), 1, 2);
  grid->addWidget(m_edCohisive, 2, 2, 1, 2);
  grid->addWidget(m_grdGranular, 3, 0, 1, 2);
  grid->addWidget(m_grdCohisive, 3, 2, 1, 2);
  grid->addWidget(m_cbMean, 4, 0);
  grid->addWidget(smoothing, 5, 0, 1, 2);
  grid->addWidget(display, 5, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Description width (long, short):"), this), 6, 0);
  grid->addWidget(m_widthLong, 6, 1);
  grid->addWidget(m_widthShort, 6, 2);
  grid->addWidget(new QLabel(QStringLiteral("Minimum layer thickness:"), this), 7, 0);
  grid->addWidget(m_fedLayer, 7, 1);
  grid->addWidget(new QLabel(MinimumLayerUnitCaption(Macro5IniSettings().MinimumLayerUnit), this), 7, 2);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addWidget(box);
  resize(720, 640);

  const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
  // With no selected classification the first entry is shown. The index is remembered so that
  // SelectClassification knows whose lists are on screen.
  m_shown = selected ? m_cbSelectClass->findText(selected->ClassificationName()) : 0;
  m_cbSelectClass->setCurrentIndex(m_shown);
  showLists(m_cbSelectClass->currentText());
  m_cbMean->setChecked(s.UseSmooth);
  // The toggled signal is connected only further down, so the group's first state is set by hand.
  smoothing->setEnabled(s.UseSmooth);
  if (s.UseSmooth) {
    m_ek->setValue(s.SmoothValues);
    m_cbSmoothChannel->setCurrentIndex(m_cbSmoothChannel->findData(s.UseChannel));
  } else {
    // An empty box reaches the save as destination -1.
    m_cbSmoothChannel->setCurrentIndex(-1);
  }
  connect(m_cbMean, &QCheckBox::toggled, smoothing, &QWidget::setEnabled);
  // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
  // SelectClassification do not start it again.
  connect(m_cbSelectClass, &QComboBox::activated, this, [this](int index) { SelectClassification(index); });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Finds the item by soil number. A number that the list does not have changes nothing.
void TfrmLancelmaEval::Tick(QListWidget *list, int soilNumber, bool on)
{
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == soilNumber)
      list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

TfrmLancelmaEval::Lists TfrmLancelmaEval::shownLists() const
{
  return {ticked(m_edGranular), ticked(m_edCohisive)};
}

// Ticks set aside earlier in this dialog win over the stored ones, so returning to a
// classification shows what the user left there.
void TfrmLancelmaEval::showLists(const QString &className)
{
  Lists lists;
  if (const auto held = m_held.find(className); held != m_held.end()) {
    lists = held->second;
  } else {
    // Works on a copy, so looking at another classification leaves the settings in memory alone.
    // The lists are emptied first, so without an INI file nothing is ticked, instead of the soils
    // of the classification in memory.
    TInternalEvalSetting_1 stored = LancelmaEvalSettings;
    stored.GranularSoils.clear();
    stored.CohisiveSoils.clear();
    const QString path = sharedpaths::ProgramIniFile();
    if (!path.isEmpty() && QFileInfo::exists(path))
      LoadLancelmaSettings(stored, IniFile(path), className);
    lists = {stored.GranularSoils, stored.CohisiveSoils};
  }
  const TClassification *method = ListaKlasyfikacji ? ListaKlasyfikacji->Get(m_cbSelectClass->findText(className)) : nullptr;
  // Both lists offer all soils of the classification; only the ticks tell granular from cohesive.
  // The label shows the position in the classification, while the item data holds the soil number
  // that is saved.
  for (QListWidget *list : {m_edGranular, m_edCohisive}) {
    list->clear();
    for (int i = 0; method && i < method->Soils().Count(); ++i) {
      const TClassificationSoil *soil = method->Soils().Get(i);
      auto *item = new QListWidgetItem(QStringLiteral("%1 - %2").arg(i).arg(soil->Name), list);
      item->setData(Qt::UserRole, soil->Number);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  // Ticking comes last because it needs the items just created.
  for (int n : lists.Granular)
    Tick(m_edGranular, n, true);
  for (int n : lists.Cohesive)
    Tick(m_edCohisive, n, true);
}

// Moves to another classification unless a soil is ticked in both lists. With granular {5, 6} and
// cohesive {6, 7}, soil 6 is in both, so the result is false and m_shown stays.
bool TfrmLancelmaEval::SelectClassification(int index)
{
  if (index == m_shown)
    return true;
  const Lists lists = shownLists();
  for (int n : lists.Granular)
    if (std::find(lists.Cohesive.begin(), lists.Cohesive.end(), n) != lists.Cohesive.end()) {
      // The shown lists cannot be kept: the box returns to them without a word.
      m_cbSelectClass->setCurrentIndex(m_shown);
      return false;
    }
  // The ticks are stored under the old entry's name, so this must come before m_shown changes.
  m_held[m_cbSelectClass->itemText(m_shown)] = lists;
  m_shown = index;
  // After a choice by the user the box already stands here; this line serves a call from code.
  m_cbSelectClass->setCurrentIndex(index);
  showLists(m_cbSelectClass->itemText(index));
  return true;
}

// Joins the given name and lists with the current state of the shared controls. Each
// classification saved on OK therefore gets the same names, smoothing, widths and layer thickness.
TSecondLevelSettingsEdit TfrmLancelmaEval::edit(const QString &className, const Lists &lists) const
{
  TSecondLevelSettingsEdit e;
  e.ClassName = className;
  e.Granular = lists.Granular;
  e.Cohesive = lists.Cohesive;
  // Granular rows come first, then cohesive ones, with Names and Shortcuts in step. With three
  // granular rows, the first cohesive row lands at index 3.
  for (QTableWidget *grid : {m_grdGranular, m_grdCohisive})
    for (int r = 0; r < grid->rowCount(); ++r) {
      e.Names.push_back(grid->item(r, 0)->text());
      e.Shortcuts.push_back(grid->item(r, 1)->text());
    }
  e.DrawShort = m_short->isChecked();
  e.UseSmooth = m_cbMean->isChecked();
  e.SmoothValues = m_ek->value();
  // currentData() is read only when an entry is chosen, so an empty box gives -1 and not a channel
  // 0.
  e.Destination = m_cbSmoothChannel->currentIndex() >= 0 ? m_cbSmoothChannel->currentData().toInt() : -1;
  e.WidthLong = m_widthLong->value();
  e.WidthShort = m_widthShort->value();
  e.MinimumLayerShown = m_fedLayer->Value();
  return e;
}

void TfrmLancelmaEval::btnOKClick()
{
  const QString shown = m_cbSelectClass->currentText();
  // The shown classification is saved first. If it is refused, the dialog stays open and none of
  // those set aside has been saved yet.
  const QString refusal = SaveLancelmaSettingsEdit(edit(shown, shownLists()));
  if (!refusal.isEmpty()) {
    ui::showMessage(refusal);
    // The first word of the message decides which control gets the focus; changing these texts
    // where they are made would break the link.
    if (refusal.startsWith(QLatin1String("Number")))
      m_ek->setFocus();
    else if (refusal.startsWith(QLatin1String("Select")))
      m_cbSmoothChannel->setFocus();
    return;
  }
  // A classification that was left and then visited again is still in m_held with its older ticks.
  // It is skipped here so that they do not overwrite the ones just saved.
  for (const auto &[className, lists] : m_held)
    if (className != shown)
      SaveLancelmaSettingsEdit(edit(className, lists));
  // Memory holds the lists of the classification the program has selected.
  if (const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr)
    LoadLancelmaSettings(selected->ClassificationName());
  accept();
}

// True when the settings were saved with OK, false after Cancel.
bool ShowLancelmaSettings(QWidget *parent)
{
  TfrmLancelmaEval dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
