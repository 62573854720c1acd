/*
 * Provides a common settings form for second-level soil evaluation and two variants built on it.
 * The base class owns the shared controls and the flow: start() fills them, SelectClassification()
 * parks the soil lists of the classification being left in m_held, and btnOKClick() packs the
 * controls into a TSecondLevelSettingsEdit and saves it for the shown classification and then the
 * parked ones. The derived classes supply where lists are read from, how an edit is saved and
 * reloaded, their extra channel fields and which field gets the focus on a refusal. Nothing is
 * saved before OK.
 */
#include "SecondLevelSettingsDialogs.h"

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
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Creates an item for every cell, which edit() relies on when it reads the texts back without
// testing for null.
QTableWidget *namesGrid(QWidget *parent, const char *name, const std::vector<std::pair<QString, QString>> &names)
{
  auto *grid = new QTableWidget(int(names.size()), 2, parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setHorizontalHeaderLabels({QStringLiteral("Long"), QStringLiteral("Short")});
  for (int r = 0; r < int(names.size()); ++r) {
    grid->setItem(r, 0, new QTableWidgetItem(names[size_t(r)].first));
    grid->setItem(r, 1, new QTableWidgetItem(names[size_t(r)].second));
  }
  return grid;
}

// Returns the soil numbers kept as item data, in list order, not the row positions.
std::vector<int> ticked(const QListWidget *list)
{
  std::vector<int> numbers;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      numbers.push_back(list->item(i)->data(Qt::UserRole).toInt());
  return numbers;
}

} // namespace

// Builds the controls without loading any soil lists. Loading ends in storedLists(), which the
// derived class supplies and which cannot be reached while the base is still under construction. A
// derived constructor therefore has to call start() itself.
TSecondLevelSettingsForm::TSecondLevelSettingsForm(const QString &title, const Names &granular,
                                                   const Names &cohesive, bool drawShort, QWidget *parent)
    : QDialog(parent)
{
  setWindowTitle(title);
  m_grdGranular = namesGrid(this, "grdGranular", granular);
  m_grdCohisive = namesGrid(this, "grdCohisive", cohesive);
  m_cbSelectClass = new QComboBox(this);
  m_cbSelectClass->setObjectName(QStringLiteral("cbSelectClass"));
  // Items are added in the order of ListaKlasyfikacji, and showLists() depends on it: it uses a
  // box index as an index into that list.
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
  m_long = new QRadioButton(QStringLiteral("Long"), this);
  m_short = new QRadioButton(QStringLiteral("Short"), this);
  (drawShort ? m_short : m_long)->setChecked(true);
  m_widthLong = new QSpinBox(this);
  m_widthShort = new QSpinBox(this);
  for (QSpinBox *w : {m_widthLong, m_widthShort})
    w->setRange(10, 1000);
  // Without a configuration the widths fall back to 50 and 40.
  m_widthLong->setValue(GlobalCFG ? int(GlobalCFG->BarDescWidthLancelmaLong) : 50);
  m_widthShort->setValue(GlobalCFG ? int(GlobalCFG->BarDescWidthLancelmaShort) : 40);
  m_fedLayer = new TFloatEdit(this);
  m_fedLayer->setObjectName(QStringLiteral("fedLayer"));
  // The stored thickness is divided by the factor of the chosen unit for display; with a factor of
  // 0.01, for instance, 0.3 would show as 30. edit() returns the shown figure, not the stored one.
  m_fedLayer->SetValue(InterpretationSwitches().MinimumLayerBS / Macro5IniSettings().MinimumLayerFactor());

  m_smoothing = new QGroupBox(this);
  // Row 0 holds the smoothing range; derived forms add their destination boxes from row 1 on, so
  // these are enabled and disabled together with the group.
  m_smoothLayout = new QGridLayout(m_smoothing);
  m_smoothLayout->addWidget(new QLabel(QStringLiteral("Range of smoothing, k ="), m_smoothing), 0, 0);
  m_smoothLayout->addWidget(m_ek, 0, 1);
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
  grid->addWidget(m_smoothing, 5, 0, 1, 2);
  grid->addWidget(display, 5, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Description width (long, short):"), this), 6, 0);
  grid->addWidget(m_widthLong, 6, 1);
  grid->addWidget(m_widthShort, 6, 2);
  grid->addWidget(new QLabel(QStringLiteral("Minimum layer thickness:"), this), 7, 0);
  grid->addWidget(m_fedLayer, 7, 1);
  grid->addWidget(new QLabel(MinimumLayerUnitCaption(Macro5IniSettings().MinimumLayerUnit), this), 7, 2);
  // Stays empty here and takes the additional groups of a derived form, between the common
  // controls and the buttons.
  m_extra = new QGridLayout;
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(m_extra);
  layout->addWidget(box);
  resize(720, 680);
  connect(m_cbMean, &QCheckBox::toggled, m_smoothing, &QWidget::setEnabled);
  // The activated signal comes from the user's choice and not from setCurrentIndex(), so
  // SelectClassification() can move the box itself without being called again.
  connect(m_cbSelectClass, &QComboBox::activated, this, [this](int index) { SelectClassification(index); });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Loads the initial state and has to run once from the derived constructor. The form opens on the
// classification selected in the program, or on the first one when none is selected.
void TSecondLevelSettingsForm::start(bool useSmooth, int smoothValues)
{
  const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
  m_shown = selected ? m_cbSelectClass->findText(selected->ClassificationName()) : 0;
  m_cbSelectClass->setCurrentIndex(m_shown);
  showLists(m_cbSelectClass->currentText());
  m_cbMean->setChecked(useSmooth);
  // Set explicitly because a check box that is already clear emits no toggled signal, which would
  // leave the group enabled.
  m_smoothing->setEnabled(useSmooth);
  m_ek->setValue(smoothValues);
}

// Offers channels 201 to 500 except those already used as a mean destination. Without a
// configuration nothing is excluded and plain numbers serve as captions. The box ends with no
// selection, which completeEdit() reports as -1.
void TSecondLevelSettingsForm::fillDestinations(QComboBox *box)
{
  const TCPTChannelList *channels = GlobalCFG ? &GlobalCFG->ChannelsSettings : nullptr;
  for (int channel = 201; channel <= 500; ++channel) {
    if (channels && channels->IsMeanDestination(channel) >= 0)
      continue;
    box->addItem(channels ? channels->GetDisplayString(channel, cdShortcut, true, udShort) : QString::number(channel),
                 channel);
  }
  box->setCurrentIndex(-1);
}

// Matches by soil number; a number the classification does not have changes nothing.
void TSecondLevelSettingsForm::Tick(QListWidget *list, int soilNumber, bool on)
{
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == soilNumber)
      list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

TSecondLevelSettingsForm::Lists TSecondLevelSettingsForm::shownLists() const
{
  return {ticked(m_edGranular), ticked(m_edCohisive)};
}

// Shows the lists of one classification. Lists parked in m_held win over the stored ones, so ticks
// made earlier in this session reappear when the user comes back to it.
void TSecondLevelSettingsForm::showLists(const QString &className)
{
  Lists lists;
  if (const auto held = m_held.find(className); held != m_held.end()) {
    lists = held->second;
  } else {
    storedLists(className, lists.Granular, lists.Cohesive);
  }
  const TClassification *method = ListaKlasyfikacji ? ListaKlasyfikacji->Get(m_cbSelectClass->findText(className)) : nullptr;
  for (QListWidget *list : {m_edGranular, m_edCohisive}) {
    list->clear();
    for (int i = 0; method && i < method->Soils().Count(); ++i) {
      const TClassificationSoil *soil = method->Soils().Get(i);
      auto *item = new QListWidgetItem(QStringLiteral("%1 - %2").arg(i).arg(soil->Name), list);
      // The caption counts soils from 0 by position, but ticking and saving go by the soil's own
      // number, which need not be the same.
      item->setData(Qt::UserRole, soil->Number);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  for (int n : lists.Granular)
    Tick(m_edGranular, n, true);
  for (int n : lists.Cohesive)
    Tick(m_edCohisive, n, true);
}

// Switches to another classification after parking the current ticks. It is refused, with false,
// when a soil is ticked in both lists: granular 2, 5 and cohesive 5, 7 share 5, so the old
// classification stays. Choosing the one already shown succeeds without reloading, which keeps its
// ticks.
bool TSecondLevelSettingsForm::SelectClassification(int index)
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
  // Has to come before m_shown changes. When the user picked the item the box already stands on
  // the new one, so its current text would file the lists under the wrong name.
  m_held[m_cbSelectClass->itemText(m_shown)] = lists;
  m_shown = index;
  m_cbSelectClass->setCurrentIndex(index);
  showLists(m_cbSelectClass->itemText(index));
  return true;
}

// Combines one classification's lists with the controls common to the whole form. Names, widths,
// smoothing and channels are therefore the same in every edit saved by one OK.
TSecondLevelSettingsEdit TSecondLevelSettingsForm::edit(const QString &className, const Lists &lists) const
{
  TSecondLevelSettingsEdit e;
  e.ClassName = className;
  e.Granular = lists.Granular;
  e.Cohesive = lists.Cohesive;
  // Granular rows come first, cohesive rows follow in the same vectors. With 5 granular rows,
  // Names[5] is the first cohesive name, so this order must match what the save functions expect.
  for (QTableWidget *grid : {m_grdGranular, m_grdCohisive})
    for (int r = 0; r < grid->rowCount(); ++r) {
      e.Names.push_back(grid->item(r, 0)->text());
      e.Shortcuts.push_back(grid->item(r, 1)->text());
    }
  e.DrawShort = m_short->isChecked();
  e.UseSmooth = m_cbMean->isChecked();
  e.SmoothValues = m_ek->value();
  e.WidthLong = m_widthLong->value();
  e.WidthShort = m_widthShort->value();
  e.MinimumLayerShown = m_fedLayer->Value();
  // The derived form adds its channel fields last, on top of an otherwise complete edit.
  completeEdit(e);
  return e;
}

// Saves the shown classification first. If that is refused, the message is shown, the field
// concerned gets the focus and the form stays open before any parked classification is saved.
void TSecondLevelSettingsForm::btnOKClick()
{
  const QString shown = m_cbSelectClass->currentText();
  const QString refusal = save(edit(shown, shownLists()));
  if (!refusal.isEmpty()) {
    ui::showMessage(refusal);
    // A refusal beginning with "Number" leads to the smoothing range; other texts are left to the
    // derived form, which knows its own fields.
    if (refusal.startsWith(QLatin1String("Number")))
      m_ek->setFocus();
    else
      focusRefusal(refusal);
    return;
  }
  // The shown classification is skipped because m_held may still have an older copy of it: leaving
  // it, returning and ticking something else does not update the parked lists. Saving that copy
  // would undo the first save.
  for (const auto &[className, lists] : m_held)
    if (className != shown)
      save(edit(className, lists));
  // Memory holds the lists of the classification the program has selected.
  if (const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr)
    reload(selected->ClassificationName());
  accept();
}

// BS 5930 ----------------------------------------------------------------------------------------

namespace
{

// For settings that keep the long name and the shortcut together in one definition.
TSecondLevelSettingsForm::Names names(const auto &definitions)
{
  std::vector<std::pair<QString, QString>> out;
  for (const auto &d : definitions)
    out.emplace_back(d.Name, d.Shortcut);
  return out;
}

// For settings that keep long names and shortcuts in two parallel containers. Entries are paired
// by index, so there must be at least as many shortcuts as names.
TSecondLevelSettingsForm::Names names(const auto &full, const auto &shortcuts)
{
  std::vector<std::pair<QString, QString>> out;
  for (size_t i = 0; i < full.size(); ++i)
    out.emplace_back(full[i], shortcuts[i]);
  return out;
}

// The soil lists the program INI file holds for a classification (empty when it holds none).
template <class Settings>
void storedListsOf(const Settings &current, void (*load)(Settings &, const IniFile &, const QString &),
                   const QString &className, std::vector<int> &granular, std::vector<int> &cohesive)
{
  // Loading goes into a copy, which keeps the settings in use unchanged while the user merely
  // browses classifications. Both lists are cleared first, as otherwise a missing file would
  // return the current lists as if they were stored for this classification.
  Settings stored = current;
  stored.GranularSoils.clear();
  stored.CohisiveSoils.clear();
  const QString path = sharedpaths::ProgramIniFile();
  if (IniFile ini; !path.isEmpty() && QFileInfo::exists(path) && ini.load(path))
    load(stored, ini, className);
  granular = stored.GranularSoils;
  cohesive = stored.CohisiveSoils;
}

} // namespace

// Adds one destination box to the smoothing group, then calls start() once its own controls exist.
TfrmLancelmaEval::TfrmLancelmaEval(QWidget *parent)
    : TSecondLevelSettingsForm(QStringLiteral("Settings"), names(LancelmaEvalSettings.GranularSoilsDef),
                               names(LancelmaEvalSettings.CohisiveSoilsDef), LancelmaEvalSettings.DrawShort, parent)
{
  setObjectName(QStringLiteral("frmLancelmaEval"));
  m_cbSmoothChannel = new QComboBox(m_smoothing);
  m_cbSmoothChannel->setObjectName(QStringLiteral("cbSmoothChannel"));
  fillDestinations(m_cbSmoothChannel);
  m_smoothLayout->addWidget(new QLabel(QStringLiteral("Destination channel:"), m_smoothing), 1, 0);
  m_smoothLayout->addWidget(m_cbSmoothChannel, 1, 1);
  const TInternalEvalSetting_1 &s = LancelmaEvalSettings;
  start(s.UseSmooth, s.SmoothValues);
  // With smoothing off the box stays without a selection. With it on, a stored channel that is no
  // longer offered also gives no selection, since findData returns -1.
  if (s.UseSmooth)
    m_cbSmoothChannel->setCurrentIndex(m_cbSmoothChannel->findData(s.UseChannel));
}

// LoadLancelmaSettings is also called with a name alone in reload(). The parameter type of
// storedListsOf picks the form that loads into a given settings object.
void TfrmLancelmaEval::storedLists(const QString &className, std::vector<int> &granular, std::vector<int> &cohesive)
{
  storedListsOf<TInternalEvalSetting_1>(LancelmaEvalSettings, LoadLancelmaSettings, className, granular, cohesive);
}

QString TfrmLancelmaEval::save(const TSecondLevelSettingsEdit &edit)
{
  return SaveLancelmaSettingsEdit(edit);
}

void TfrmLancelmaEval::reload(const QString &className)
{
  LoadLancelmaSettings(className);
}

void TfrmLancelmaEval::completeEdit(TSecondLevelSettingsEdit &edit) const
{
  // Reading the data is guarded by the index, so no selection reaches the save function as -1
  // instead of 0.
  edit.Destination = m_cbSmoothChannel->currentIndex() >= 0 ? m_cbSmoothChannel->currentData().toInt() : -1;
}

// This form has a single field of its own, so the text of the refusal does not matter.
void TfrmLancelmaEval::focusRefusal(const QString &)
{
  m_cbSmoothChannel->setFocus();
}

bool ShowLancelmaSettings(QWidget *parent)
{
  TfrmLancelmaEval dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

// New Zealand ------------------------------------------------------------------------------------

TfrmNewZelandInternalEval::TfrmNewZelandInternalEval(QWidget *parent)
    : TSecondLevelSettingsForm(QStringLiteral("Soil density and Soil Strength. New Zealand and Australian standard."),
                               names(NewZealandEvalSettings.GranularSoilDecription,
                                     NewZealandEvalSettings.GranularSoilDecriptionShort),
                               names(NewZealandEvalSettings.CohisiveSoilDecription,
                                     NewZealandEvalSettings.CohisiveSoilDecriptionShort),
                               NewZealandEvalSettings.DrawShort, parent)
{
  // The base class has built the common controls by now. The form adds two destination boxes to
  // the smoothing group and two groups of source channels to m_extra.
  setObjectName(QStringLiteral("frmNewZelandInternalEval"));
  const TInternalEvalSetting_2 &s = NewZealandEvalSettings;
  m_cbDest_ID = new QComboBox(m_smoothing);
  m_cbDest_ID->setObjectName(QStringLiteral("cbDest_ID"));
  m_cbDest_Su = new QComboBox(m_smoothing);
  m_cbDest_Su->setObjectName(QStringLiteral("cbDest_Su"));
  fillDestinations(m_cbDest_ID);
  fillDestinations(m_cbDest_Su);
  m_smoothLayout->addWidget(new QLabel(QStringLiteral("Destination channels:"), m_smoothing), 1, 0);
  m_smoothLayout->addWidget(new QLabel(QStringLiteral("ID:"), m_smoothing), 2, 0);
  m_smoothLayout->addWidget(m_cbDest_ID, 2, 1);
  m_smoothLayout->addWidget(new QLabel(QStringLiteral("Su:"), m_smoothing), 3, 0);
  m_smoothLayout->addWidget(m_cbDest_Su, 3, 1);

  // Builds one group of source channels and hands its buttons and text field back through the
  // reference parameters, which are members that completeEdit() reads later. The order of the
  // channels fixes the button indexes used by IDItem() and SuItem().
  const auto group = [this](const QString &title, std::initializer_list<int> channels, std::vector<QRadioButton *> &items,
                            QLineEdit *&custom, int selected, int column) {
    auto *box = new QGroupBox(title, this);
    auto *layout = new QVBoxLayout(box);
    auto *buttons = new QButtonGroup(box);
    bool found = false;
    for (int channel : channels) {
      auto *item = new QRadioButton(channel < 0 ? QStringLiteral("None") : QString::number(channel), box);
      item->setProperty("channel", channel);
      buttons->addButton(item);
      layout->addWidget(item);
      items.push_back(item);
      // A stored 36 checks the button "36" in the ID group. A stored 52 matches no button, so
      // "Custom" is checked below and the text field holds 52.
      if (channel == selected) {
        item->setChecked(true);
        found = true;
      }
    }
    auto *other = new QRadioButton(QStringLiteral("Custom"), box);
    buttons->addButton(other);
    layout->addWidget(other);
    // "Custom" must be added last and carries no channel property; completeEdit() leaves the last
    // button out of its search for that reason.
    items.push_back(other);
    custom = new QLineEdit(QString::number(selected), box);
    layout->addWidget(custom);
    other->setChecked(!found);
    m_extra->addWidget(box, 0, column);
  };
  group(QStringLiteral("Relative density (ID):"), {-1, 31, 36, 47}, m_idItems, m_edIDChannel, s.Selected_ID, 0);
  group(QStringLiteral("Undrained shear strength (Su):"), {-1, 34, 40}, m_suItems, m_edSuChannel, s.Selected_Su, 1);
  start(s.UseSmooth, s.SmoothValues);
  // Destinations are restored after start() and just when smoothing is on, otherwise both boxes
  // stay without a selection.
  if (s.UseSmooth) {
    m_cbDest_ID->setCurrentIndex(m_cbDest_ID->findData(s.IDChannel));
    m_cbDest_Su->setCurrentIndex(m_cbDest_Su->findData(s.SuChannel));
  }
}

// Index 0 is "None", 1 to 3 are channels 31, 36 and 47, and 4 is "Custom". An index outside the
// list makes at() throw.
QRadioButton *TfrmNewZelandInternalEval::IDItem(int index) const
{
  return m_idItems.at(size_t(index));
}

// Index 0 is "None", 1 and 2 are channels 34 and 40, and 3 is "Custom".
QRadioButton *TfrmNewZelandInternalEval::SuItem(int index) const
{
  return m_suItems.at(size_t(index));
}

void TfrmNewZelandInternalEval::storedLists(const QString &className, std::vector<int> &granular,
                                            std::vector<int> &cohesive)
{
  storedListsOf<TInternalEvalSetting_2>(NewZealandEvalSettings, LoadNewZealandSettings, className, granular,
                                        cohesive);
}

QString TfrmNewZelandInternalEval::save(const TSecondLevelSettingsEdit &edit)
{
  return SaveNewZealandSettingsEdit(edit);
}

void TfrmNewZelandInternalEval::reload(const QString &className)
{
  LoadNewZealandSettings(className);
}

// Fills in both destinations, with -1 for no selection, and both sources. A source is the channel
// of the checked button, where "None" gives -1, or the number in the text field for "Custom".
void TfrmNewZelandInternalEval::completeEdit(TSecondLevelSettingsEdit &edit) const
{
  edit.SuDestination = m_cbDest_Su->currentIndex() >= 0 ? m_cbDest_Su->currentData().toInt() : -1;
  edit.IDDestination = m_cbDest_ID->currentIndex() >= 0 ? m_cbDest_ID->currentData().toInt() : -1;
  // A custom channel that is no number counts as 0, which the check refuses.
  const auto source = [](const std::vector<QRadioButton *> &items, const QLineEdit *custom) {
    // Stops before the last button, "Custom". Writing i + 1 < size() avoids subtracting from an
    // unsigned size, which would wrap around for an empty list.
    for (size_t i = 0; i + 1 < items.size(); ++i)
      if (items[i]->isChecked())
        return items[i]->property("channel").toInt();
    return custom->text().trimmed().toInt();
  };
  edit.SuSource = source(m_suItems, m_edSuChannel);
  edit.IDSource = source(m_idItems, m_edIDChannel);
}

// Picks the field by the wording of the refusal, so the phrases here must stay in step with the
// messages of the save function. The comparisons are case-sensitive, and a text matching none of
// them leads to the custom ID field.
void TfrmNewZelandInternalEval::focusRefusal(const QString &refusal)
{
  if (refusal.contains(QLatin1String("su parameter")))
    m_cbDest_Su->setFocus();
  else if (refusal.contains(QLatin1String("ID parameter")))
    m_cbDest_ID->setFocus();
  else if (refusal.startsWith(QLatin1String("Invalid SU")))
    m_edSuChannel->setFocus();
  else
    m_edIDChannel->setFocus();
}

bool ShowNewZealandSettings(QWidget *parent)
{
  TfrmNewZelandInternalEval dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
