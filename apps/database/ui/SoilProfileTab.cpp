/*
 * Edits a hole's layers one at a time: FillLayer loads the selected layer into the edits, soil
 * rows and tick items, and SaveLayer writes them back. The hole's SelectedLayer says which layer
 * both work on, so it and the panel must stay in step. Actions that add, copy, split, sort or
 * remove layers set it to -1, rebuild the list and select again; all but removal save first. The
 * list texts follow the hole's active standard, and the selected line is built from the edits
 * instead of the stored layer. The dialogs are reached through callbacks, and a button whose
 * callback is unset does nothing.
 */
#include "SoilProfileTab.h"

#include "BrevandSession.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "DictionaryListEditors.h"
#include "Hole.h"
#include "LayerPropertiesEditor.h"
#include "Layers.h"
#include "OpenHoleForms.h"
#include "ParameterEditor.h"
#include "SoilEditor.h"
#include "SoilStandards.h"
#include "SoilStandardsDialogs.h"
#include "StandardIcons.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The layer property whose value list holds the admixtures.
static constexpr int kAdmixturesPropertyID = 39;

namespace
{

// NaN means "not set" and becomes an empty text, which number() reads back as NaN. SaveLayer reads
// these texts, so a depth is kept to two decimals: 1.256 is shown and then stored as 1.26.
QString shown(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

// The edit's number; NaN when it is empty or not a number.
double number(const QLineEdit *edit)
{
  // A failed conversion returns 0, which is also a valid depth, so the flag has to tell the two
  // apart. The conversion expects a decimal point: "1,5" gives NaN.
  bool ok = false;
  const double value = edit->text().trimmed().toDouble(&ok);
  return ok ? value : std::nan("");
}

} // namespace

TframeSoilProfile::TframeSoilProfile(QWidget *parent) : QWidget(parent)
{
  setObjectName("frameSoilProfile");
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  auto *listTitle = new QHBoxLayout;
  listTitle->addWidget(new QLabel("Layers:", this));
  m_standardButton = new QToolButton(this);
  m_standardButton->setObjectName("sbProfileStandard");
  m_standardButton->setToolTip("Select profile display standard");
  m_standardButton->setText("...");
  // The button has no action of its own; a click opens the standards menu at once.
  m_standardButton->setPopupMode(QToolButton::InstantPopup);
  m_standardMenu = new QMenu(m_standardButton);
  m_standardButton->setMenu(m_standardMenu);
  listTitle->addWidget(m_standardButton);
  left->addLayout(listTitle);
  m_list = new QListWidget(this);
  m_list->setObjectName("lbLayers");
  // The filter catches the Delete key, which removes the selected layer after a question.
  m_list->installEventFilter(this);
  left->addWidget(m_list);
  layout->addLayout(left);

  m_panel = new QWidget(this);
  m_panel->setObjectName("pnlSoil");
  auto *right = new QVBoxLayout(m_panel);
  auto *position = new QGroupBox("Position:", m_panel);
  auto *grid = new QGridLayout(position);
  m_roof = new QLineEdit(position);
  m_floor = new QLineEdit(position);
  m_thickness = new QLineEdit(position);
  m_roof->setObjectName("edRoof");
  m_floor->setObjectName("edFloor");
  m_thickness->setObjectName("edThickness");
  const QString captions[] = {"Roof", "Floor", "Thickness"};
  QLineEdit *edits[] = {m_roof, m_floor, m_thickness};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(captions[i], position), 0, i);
    grid->addWidget(edits[i], 1, i);
    // Enter and loss of focus in these edits arrive in eventFilter, which works out the dependent
    // value.
    edits[i]->installEventFilter(this);
  }
  right->addWidget(position);
  auto *buttons = new QGridLayout;
  m_add = new QPushButton("Add new layer", m_panel);
  m_remove = new QPushButton("Remove layer", m_panel);
  m_sort = new QPushButton("Sort", m_panel);
  m_validate = new QPushButton("Validate soil profile", m_panel);
  m_copy = new QPushButton("Copy layer", m_panel);
  m_split = new QPushButton("Split layer", m_panel);
  m_export = new QPushButton("Export profile", m_panel);
  QPushButton *all[] = {m_add, m_remove, m_sort, m_validate, m_copy, m_split, m_export};
  // Four buttons to a row: number 5, "Split layer", lands in row 1, column 1.
  for (int i = 0; i < 7; ++i)
    buttons->addWidget(all[i], i / 4, i % 4);
  right->addLayout(buttons);
  auto *soil = new QGroupBox("Soil:", m_panel);
  auto *soilLayout = new QVBoxLayout(soil);
  m_standardLabel = new QLabel(soil);
  m_standardLabel->setStyleSheet("color: red; font-weight: bold");
  soilLayout->addWidget(m_standardLabel);
  m_soils = new QTableWidget(0, 1, soil);
  m_soils->setObjectName("sgSoils");
  m_soils->setHorizontalHeaderLabels({"Soil type:"});
  m_soils->horizontalHeader()->setStretchLastSection(true);
  soilLayout->addWidget(m_soils);
  right->addWidget(soil, 1);
  auto *admixtures = new QHBoxLayout;
  admixtures->addWidget(new QLabel("Layer admixtures:", m_panel));
  m_admixtures = new QComboBox(m_panel);
  m_admixtures->setObjectName("cbAdmixtures");
  m_admixtureItems = new QStandardItemModel(m_admixtures);
  // The combo shows an item model owned by this class because its lines carry check states, which
  // FillLayer and SaveLayer read and write directly.
  m_admixtures->setModel(m_admixtureItems);
  admixtures->addWidget(m_admixtures, 1);
  m_editAdmixtures = new QToolButton(m_panel);
  m_editAdmixtures->setObjectName("sbAdmixtures");
  m_editAdmixtures->setText("...");
  connect(m_editAdmixtures, &QToolButton::clicked, this, [this] { EditAdmixtures(); });
  admixtures->addWidget(m_editAdmixtures);
  right->addLayout(admixtures);
  m_properties = new TframeLayerProperties(m_panel);
  right->addWidget(m_properties, 2);
  auto *below = new QHBoxLayout;
  const struct {
    const char *name, *caption;
    void (TframeSoilProfile::*action)();
  } dialogs[] = {
      {"btnSelectStandards", "Select standards", &TframeSoilProfile::SelectStandards},
      {"btnSoilEditor", "Soil editor", &TframeSoilProfile::EditSoils},
      {"btnSoilFavorites", "Soil favorites", &TframeSoilProfile::SelectSoilFavorites},
      {"btnLayerPropertyFavorites", "Layer property favorites",
       &TframeSoilProfile::SelectLayerPropertyFavorites},
  };
  for (const auto &dialog : dialogs) {
    auto *button = new QPushButton(dialog.caption, m_panel);
    button->setObjectName(dialog.name);
    // The member pointer is copied into the lambda: the table it comes from is local and gone once
    // the constructor returns.
    connect(button, &QPushButton::clicked, this, [this, action = dialog.action] { (this->*action)(); });
    below->addWidget(button);
  }
  right->addLayout(below);
  layout->addWidget(m_panel, 1);

  // The add button is not part of the panel's enabling: a hole without layers needs it.
  connect(m_add, &QPushButton::clicked, this, [this] { AddLayer(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { RemoveLayer(); });
  connect(m_sort, &QPushButton::clicked, this, [this] { SortLayers(); });
  connect(m_validate, &QPushButton::clicked, this, [this] { ValidateProfile(); });
  connect(m_copy, &QPushButton::clicked, this, [this] { CopyLayer(); });
  connect(m_split, &QPushButton::clicked, this, [this] { SplitLayer(); });
  // The signal also comes when code changes the row. Such changes set m_selecting, or SelectLayer
  // would run again from inside itself or from a half-built list.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!m_selecting)
      SelectLayer(row);
  });
}

void TframeSoilProfile::SetLayerPropertySources(const TFavoriteList *aFavorites,
                                                TPropertyDefinitions *aDefinitions,
                                                const TDBDictionaryList *aDictionaries)
{
  m_properties->SetSources(aFavorites, aDefinitions, aDictionaries);
  const QPixmap dictionary = CachedStandardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16);
  const QPixmap characteristic = CachedStandardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16);
  m_properties->Initialize(&dictionary, m_roof, m_floor, &characteristic);
}

// The callbacks keep references to the session and its model, so both must live as long as the
// callbacks can be called. Call this before Fill, as the admixture button is enabled only when its
// callback is set.
void TframeSoilProfile::ConnectSession(TBrevandSession &aSession)
{
  TTabulonGlobals &model = aSession.Model();
  // The value editor of a list property; on OK the list is read again, which the grid and the
  // admixture items then show. Set before the rows are built, which enable their buttons by it.
  const auto editDictionary = [this, &aSession](int aPropertyID) {
    // Without a started session the editor is not opened, and the result is the same as for a
    // cancelled dialog.
    if (!aSession.Started() || !ShowLayerPropertyDictionariesEditor(aSession.Module(), aPropertyID, this))
      return false;
    aSession.Module().LoadLayerPropertyDictionary(aPropertyID, false);
    return true;
  };
  m_properties->OnEditDictionary = editDictionary;
  OnEditAdmixtures = [editDictionary] { return editDictionary(kAdmixturesPropertyID); };
  SetLayerPropertySources(&model.Config->LayerPropertiesFavoritiesList, model.LayerProperties.get(),
                          model.DBDictionaries.get());
  OnSelectStandards = [this, &aSession](THole *aHole) { return ShowHoleStandards(aSession, aHole, this); };
  OnSoilEditor = [this, &aSession](const TSoilStandard *aStandard) {
    return ShowSoilEditor(aSession.Module(), aStandard, this);
  };
  OnSoilFavorites = [this, &model] {
    // The leading colons are needed: inside this class the plain name would find the method of the
    // same name.
    return ::SelectSoilFavorites(*model.SoilStandards, model.Config->SoilFavorities, this);
  };
  OnLayerPropertyFavorites = [this, &model] {
    return SelectLayerPropertiesFavorites(*model.LayerProperties, model.Config->LayerPropertiesFavoritiesList,
                                          this);
  };
}

// Nothing is saved here. Entries still in the panel for the previous hole are lost unless the
// caller has run SaveLayer before.
void TframeSoilProfile::Fill(THole *aHole)
{
  m_hole = aHole;
  // Has to come before SelectLayer, which saves the panel when a layer is selected: the edits
  // still hold the previous hole's values and would go into this hole's layer.
  if (m_hole)
    m_hole->SelectedLayer = -1;
  // A hole with layers opens on its first one, whose selection fills the soil choices, the
  // properties and every list text: on a long profile doing each of them twice shows at opening.
  if (m_hole && m_hole->Layers.Count() > 0) {
    // SelectLayer needs the soil rows and the list lines to exist already; both are made without
    // their contents, which it then fills.
    showSoilStandards(false);
    rebuildList(false);
    SelectLayer(0);
    return;
  }
  // Reached with no hole or with one without layers. SelectLayer does not run here, so the
  // enabling is set at the end: an empty hole leaves the add button usable, no hole disables that
  // too.
  UpdateSoilStandards();
  rebuildList();
  FillLayer();
  setPanelEnabled();
}

// Gives an empty name when there is no hole, no list of standards or no standard with this ID.
QString TframeSoilProfile::standardName(int aStandardID) const
{
  const TSoilStandard *standard =
      m_hole && m_hole->SoilStandards() ? m_hole->SoilStandards()->GetSoilStandardByID(aStandardID) : nullptr;
  return standard ? standard->StandardName() : QString();
}

void TframeSoilProfile::UpdateSoilStandards()
{
  if (!m_hole)
    return;
  // The new rows start without a soil, so FillLayer must follow to bring back the layer's soils.
  // It reloads the whole panel, replacing entries that were not saved.
  showSoilStandards(true);
  FillLayer();
  UpdateLayerDescriptions();
}

void TframeSoilProfile::showSoilStandards(bool aFillChoices)
{
  const std::vector<int> &systems = m_hole->SoilSystems();
  // The active standard has to be one of the hole's. With standards 3 and 5 and an active 7 it
  // becomes 3; with none it becomes -1.
  if (std::find(systems.begin(), systems.end(), m_hole->ActiveSoilStandardID) == systems.end())
    m_hole->ActiveSoilStandardID = systems.empty() ? -1 : systems.front();
  // Row i belongs to the hole's standard i, and the same index addresses the soil in the layer
  // when loading and saving. Sorting or skipping rows here would store soils under the wrong
  // standard.
  m_soils->setRowCount(int(systems.size()));
  for (int i = 0; i < int(systems.size()); ++i) {
    auto *item = new QTableWidgetItem;
    item->setData(StandardIDRole, systems[std::size_t(i)]);
    // -1 means no soil chosen, which SaveLayer refuses.
    item->setData(SoilIDRole, -1);
    m_soils->setItem(i, 0, item);
    auto *combo = new QComboBox(m_soils);
    combo->setMaxVisibleItems(100);
    m_soils->setCellWidget(i, 0, combo);
    // activated comes only from the user's choice, so filling the combo or setting its index by
    // code does not count as choosing a soil.
    connect(combo, &QComboBox::activated, this, [this, i] { chooseSoil(i); });
    if (aFillChoices)
      fillSoilCombo(i);
  }
  // Follows the correction of the active standard above, which decides the item that gets the
  // mark.
  rebuildStandardMenu();
  UpdateAdmixturesCombo();
  m_standardLabel->setVisible(!systems.empty());
  m_standardLabel->setText(systems.empty() ? QString() : standardName(systems.front()));
}

// The row's combo offers its standard's soils and shows the row's soil, even one no longer offered.
void TframeSoilProfile::fillSoilCombo(int row)
{
  auto *combo = qobject_cast<QComboBox *>(m_soils->cellWidget(row, 0));
  const QTableWidgetItem *item = m_soils->item(row, 0);
  if (!combo || !item)
    return;
  combo->clear();
  // The blank line carries -1, so a row without a soil is found by the same search as the others
  // and shows as blank.
  combo->addItem(QString(), -1);
  const int standardID = item->data(StandardIDRole).toInt();
  const TSoilStandard *standard =
      m_hole && m_hole->SoilStandards() ? m_hole->SoilStandards()->GetSoilStandardByID(standardID) : nullptr;
  if (standard) {
    std::vector<TDictionaryListEntry> entries;
    standard->FillList(&entries, false);
    for (const TDictionaryListEntry &entry : entries)
      combo->addItem(entry.Text, entry.ID);
  }
  const int soilID = item->data(SoilIDRole).toInt();
  int index = combo->findData(soilID);
  // Soil 12, say, may have left the favorites while a layer still uses it. It is added at the end
  // with its description, or as "12" when the standard is unknown, so the layer's soil stays
  // visible.
  if (index < 0 && soilID >= 0) {
    combo->addItem(standard ? standard->SoilDescription(soilID) : QString::number(soilID), soilID);
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(std::max(index, 0));
}

void TframeSoilProfile::rebuildStandardMenu()
{
  m_standardMenu->clear();
  // An action group is exclusive by default, which makes the checkable items behave as radio
  // items.
  auto *group = new QActionGroup(m_standardMenu);
  for (int id : m_hole ? m_hole->SoilSystems() : std::vector<int>()) {
    const TSoilStandard *standard =
        m_hole->SoilStandards() ? m_hole->SoilStandards()->GetSoilStandardByID(id) : nullptr;
    if (!standard)
      continue;
    QAction *action = m_standardMenu->addAction(standard->StandardName());
    action->setCheckable(true);
    action->setChecked(id == m_hole->ActiveSoilStandardID);
    action->setData(id);
    group->addAction(action);
    // The ID is checked again on the click because the hole's standards may have changed since the
    // menu was built. Only the list texts depend on the active standard, so the soil rows are left
    // alone.
    connect(action, &QAction::triggered, this, [this, id] {
      const std::vector<int> &systems = m_hole->SoilSystems();
      if (id == m_hole->ActiveSoilStandardID ||
          std::find(systems.begin(), systems.end(), id) == systems.end())
        return;
      m_hole->ActiveSoilStandardID = id;
      UpdateLayerDescriptions();
    });
  }
}

void TframeSoilProfile::UpdateAdmixturesCombo()
{
  // Ticks are remembered by value ID, not by row, since values may have been added or moved. A
  // ticked value that has left the dictionary loses its tick.
  std::vector<int> ticked;
  for (int row = 0; row < m_admixtureItems->rowCount(); ++row)
    if (m_admixtureItems->item(row)->checkState() == Qt::Checked)
      ticked.push_back(m_admixtureItems->item(row)->data().toInt());
  m_admixtureItems->clear();
  const TDBDictionary *dictionary =
      m_hole && m_hole->DBDictionaries() ? m_hole->DBDictionaries()->GetByID(kAdmixturesPropertyID) : nullptr;
  if (!dictionary)
    return;
  std::vector<TDictionaryListEntry> entries;
  dictionary->FillList(&entries, false);
  for (const TDictionaryListEntry &entry : entries) {
    auto *item = new QStandardItem(entry.Text);
    item->setData(entry.ID);
    // The items are not selectable: a line is there to be ticked, not to become the combo's
    // current value.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    const bool wasTicked = std::find(ticked.begin(), ticked.end(), entry.ID) != ticked.end();
    item->setCheckState(wasTicked ? Qt::Checked : Qt::Unchecked);
    m_admixtureItems->appendRow(item);
  }
}

void TframeSoilProfile::EditAdmixtures()
{
  if (OnEditAdmixtures && OnEditAdmixtures())
    UpdateAdmixturesCombo();
}

void TframeSoilProfile::SelectStandards()
{
  if (!m_hole || !OnSelectStandards)
    return;
  m_soils->setFocus(); // closes an open soil list
  // The save comes first because the refresh afterwards reloads the panel from the layer. If it is
  // refused, the dialog does not open.
  if (!SaveLayer() || !OnSelectStandards(m_hole))
    return;
  UpdateSoilStandards();
}

void TframeSoilProfile::EditSoils()
{
  if (!m_hole || !OnSoilEditor)
    return;
  const std::vector<int> &systems = m_hole->SoilSystems();
  const TSoilStandard *first = systems.empty() || !m_hole->SoilStandards()
                                   ? nullptr
                                   : m_hole->SoilStandards()->GetSoilStandardByID(systems.front());
  if (!OnSoilEditor(first))
    return;
  // The combos are refilled from the soil ID held in each row, not from the layer, so a choice not
  // yet saved survives.
  for (int row = 0; row < m_soils->rowCount(); ++row)
    fillSoilCombo(row);
  UpdateLayerDescriptions();
}

void TframeSoilProfile::SelectSoilFavorites()
{
  if (m_hole && OnSoilFavorites && OnSoilFavorites())
    UpdateSoilStandards();
}

void TframeSoilProfile::SelectLayerPropertyFavorites()
{
  if (!OnLayerPropertyFavorites || !OnLayerPropertyFavorites())
    return;
  // The shown values go into the layer first, or the new rows would lose what was typed.
  if (m_properties->LayerProperties())
    m_properties->SaveLayer();
  m_properties->UpdatePropertyList();
  // Sets the same layer's properties again so that the new rows get their values; null is passed
  // on when no layer is shown.
  m_properties->SetLayerProperties(m_properties->LayerProperties());
}

void TframeSoilProfile::chooseSoil(int row)
{
  auto *combo = qobject_cast<QComboBox *>(m_soils->cellWidget(row, 0));
  QTableWidgetItem *item = m_soils->item(row, 0);
  if (!combo || !item)
    return;
  // The choice is held in the row only; the layer gets it in SaveLayer. The red label switches to
  // the standard of the row just used.
  item->setData(SoilIDRole, combo->currentData().toInt());
  m_standardLabel->setText(standardName(item->data(StandardIDRole).toInt()));
  UpdateSelectedLayerDescription();
}

void TframeSoilProfile::FillLayer()
{
  TLayer *layer = m_hole ? m_hole->ActiveLayer() : nullptr;
  // With no layer selected the grid is given null, so it does not keep the properties of the layer
  // shown before.
  m_properties->SetLayerProperties(layer ? &layer->LayerProperites() : nullptr);
  if (!layer)
    return;
  m_roof->setText(shown(layer->DepthFrom()));
  m_floor->setText(shown(layer->DepthTo()));
  m_thickness->setText(shown(layer->Width()));
  for (int row = 0; row < m_soils->rowCount(); ++row) {
    // A layer may have no soil for this row, for example after a standard was added to the hole;
    // the row then shows blank.
    const TLayerSoil *soil = layer->Soils().Get(row);
    m_soils->item(row, 0)->setData(SoilIDRole, soil ? soil->SoilID : -1);
    fillSoilCombo(row);
  }
  const std::vector<int> &admixtures = layer->LayerAdmixtures();
  for (int row = 0; row < m_admixtureItems->rowCount(); ++row) {
    QStandardItem *item = m_admixtureItems->item(row);
    const bool held =
        std::find(admixtures.begin(), admixtures.end(), item->data().toInt()) != admixtures.end();
    item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
  }
}

// All checks on position and soils come before the first write, so a refusal by them leaves the
// layer as it was. Callers must stop on false, or the refresh that follows would discard the
// entries.
bool TframeSoilProfile::SaveLayer()
{
  // With nothing selected there is nothing to lose, and true lets AddLayer start an empty profile.
  if (!m_hole || m_hole->SelectedLayer < 0)
    return true;
  if (m_roof->text().trimmed().isEmpty()) {
    ui::showError("Roof position must be filled.");
    return false;
  }
  if (m_floor->text().trimmed().isEmpty()) {
    ui::showError("Floor position must be filled.");
    return false;
  }
  // A roof or floor that is not a number would be stored as unset; refuse it like an empty one.
  if (std::isnan(number(m_roof))) {
    ui::showError("Roof position must be filled.");
    return false;
  }
  if (std::isnan(number(m_floor))) {
    ui::showError("Floor position must be filled.");
    return false;
  }
  {
    // In reference depths the values fall downwards: roof 10.00 and floor 7.50 give 2.50.
    // Otherwise they grow: roof 2.00 and floor 4.50 give 2.50. The typed thickness is replaced by
    // this result; zero is accepted, a negative one refused.
    const double thickness =
        m_hole->DepthInReference ? number(m_roof) - number(m_floor) : number(m_floor) - number(m_roof);
    m_thickness->setText(shown(thickness));
    if (thickness < 0) {
      ui::showError("Layer thickness is negative. Please check roof and floor values.");
      return false;
    }
  }
  for (int row = 0; row < m_soils->rowCount(); ++row)
    if (m_soils->item(row, 0)->data(SoilIDRole).toInt() < 0) {
      ui::showError(QString("Select soil type for soil standard %1")
                        .arg(standardName(m_soils->item(row, 0)->data(StandardIDRole).toInt())));
      return false;
    }
  TLayer *layer = m_hole->ActiveLayer();
  if (!layer) {
    ui::showError("Layer is empty");
    return false;
  }
  layer->SetDepthFrom(number(m_roof));
  layer->SetDepthTo(number(m_floor));
  for (int row = 0; row < m_soils->rowCount(); ++row)
    layer->SetSoilID(row, m_soils->item(row, 0)->data(SoilIDRole).toInt());
  // The edits are read back from the layer, so they show its values in the two-decimal form.
  m_roof->setText(shown(layer->DepthFrom()));
  m_floor->setText(shown(layer->DepthTo()));
  m_thickness->setText(shown(layer->Width()));
  // This is the layer's own list, replaced as a whole by the ticked items.
  std::vector<int> &admixtures = layer->LayerAdmixtures();
  admixtures.clear();
  for (int row = 0; row < m_admixtureItems->rowCount(); ++row)
    if (m_admixtureItems->item(row)->checkState() == Qt::Checked)
      admixtures.push_back(m_admixtureItems->item(row)->data().toInt());
  UpdateSelectedLayerDescription();
  // Roof and floor rows of the grid show what was just stored, not what the layer held before.
  for (int id : {2, 3})
    m_properties->UpdateLayerPropertyValue(layer->LayerProperites().GetByPropertyID(id));
  // The grid is saved last, so false can also come back after position, soils and admixtures have
  // been stored.
  return m_properties->SaveLayer();
}

void TframeSoilProfile::UpdateLayerDescriptions()
{
  if (!m_hole)
    return;
  // Both limits are needed, as the list and the hole can differ in length until the list is
  // rebuilt.
  for (int i = 0; i < m_list->count() && i < m_hole->Layers.Count(); ++i)
    m_list->item(i)->setText(
        m_hole->Layers.Layer(i)->Description(true, true, false, m_hole->ActiveSoilStandardID));
  UpdateSelectedLayerDescription();
}

void TframeSoilProfile::UpdateSelectedLayerDescription()
{
  if (!m_hole)
    return;
  // Without a selected line the texts are still reported, so a listener also learns of an emptied
  // list.
  if (m_hole->SelectedLayer < 0 || m_hole->SelectedLayer >= m_list->count()) {
    listTextsRefreshed();
    return;
  }
  // The soil is taken from the row of the active standard, so the line follows a choice before it
  // is saved.
  int soilID = -1;
  for (int row = 0; row < m_soils->rowCount(); ++row)
    if (m_soils->item(row, 0)->data(StandardIDRole).toInt() == m_hole->ActiveSoilStandardID)
      soilID = m_soils->item(row, 0)->data(SoilIDRole).toInt();
  const QString name = m_hole->SoilStandards() ? m_hole->SoilStandards()->GetSoilNameByID(soilID) : QString();
  auto blankIfEmpty = [](const QString &text) { return text.isEmpty() ? QString(" ") : text; };
  // Roof 1.00, floor 2.50 and the name Sand give "1.00 ÷ 2.50: Sand". Passing the three texts in
  // one call keeps a percent sign in a name from being taken for a placeholder.
  m_list->item(m_hole->SelectedLayer)
      ->setText(
          QString("%1 ÷ %2: %3").arg(blankIfEmpty(m_roof->text()), blankIfEmpty(m_floor->text()), name));
  listTextsRefreshed();
}

void TframeSoilProfile::listTextsRefreshed()
{
  if (!OnListTextsRefreshed)
    return;
  QStringList texts;
  for (int i = 0; i < m_list->count(); ++i)
    texts << m_list->item(i)->text();
  OnListTextsRefreshed(texts);
}

void TframeSoilProfile::rebuildList(bool aDescribe)
{
  // Clearing the list and setting its row both send currentRowChanged; unguarded, that would
  // select and save layers in the middle of the rebuild.
  m_selecting = true;
  m_list->clear();
  if (m_hole)
    for (int i = 0; i < m_hole->Layers.Count(); ++i)
      m_list->addItem(QString());
  m_list->setCurrentRow(m_hole ? m_hole->SelectedLayer : -1);
  m_selecting = false;
  if (aDescribe)
    UpdateLayerDescriptions();
}

void TframeSoilProfile::setPanelEnabled()
{
  const bool any = m_hole && m_hole->Layers.Count() > 0;
  // Only direct children are switched; the widgets inside a group follow it. This also switches
  // the add button, which is why it is set again afterwards.
  for (QObject *child : m_panel->children())
    if (auto *widget = qobject_cast<QWidget *>(child))
      widget->setEnabled(any);
  // Adding is how an empty profile starts.
  m_add->setEnabled(m_hole != nullptr);
  // The panel itself must stay enabled, as a button inside a disabled parent cannot be used.
  m_add->parentWidget()->setEnabled(true);
  m_editAdmixtures->setEnabled(any && OnEditAdmixtures);
  const bool selected = m_hole && m_hole->SelectedLayer >= 0;
  m_copy->setEnabled(selected);
  m_split->setEnabled(selected);
}

void TframeSoilProfile::SelectLayer(int aIndex)
{
  if (!m_hole)
    return;
  // The old layer is saved only when the selection moves to another one. Selecting the same index
  // again reloads the layer and drops unsaved entries. After a refused save the list goes back to
  // the old line and the edits stay for correction.
  if (aIndex != m_hole->SelectedLayer && m_hole->SelectedLayer >= 0) {
    if (!SaveLayer()) {
      m_selecting = true;
      m_list->setCurrentRow(m_hole->SelectedLayer);
      m_selecting = false;
      return;
    }
  }
  // An index past the end means no selection.
  m_hole->SelectedLayer = aIndex < m_hole->Layers.Count() ? aIndex : -1;
  m_selecting = true;
  m_list->setCurrentRow(m_hole->SelectedLayer);
  m_selecting = false;
  UpdateLayerDescriptions();
  FillLayer();
  // The selected line is built from the edits, which only now show the layer.
  UpdateSelectedLayerDescription();
  setPanelEnabled();
}

void TframeSoilProfile::AddLayer()
{
  if (!m_hole || !SaveLayer())
    return;
  m_hole->Layers.AddLayer();
  // The old layer was saved above; -1 keeps SelectLayer from saving it a second time.
  m_hole->SelectedLayer = -1;
  rebuildList();
  SelectLayer(m_hole->Layers.Count() - 1);
  const TLayer *previous =
      m_hole->Layers.Count() > 1 ? m_hole->Layers.Layer(m_hole->Layers.Count() - 2) : nullptr;
  // The new layer starts where the one before it ends. This is only a proposal in the edit until
  // SaveLayer stores it.
  if (previous)
    m_roof->setText(shown(previous->DepthTo()));
  // The floor is left empty on purpose of the check in SaveLayer: the new layer cannot be left
  // until a floor is entered.
  m_floor->clear();
  m_thickness->clear();
  UpdateSelectedLayerDescription();
  m_floor->setFocus();
}

void TframeSoilProfile::RemoveLayer()
{
  if (!m_hole || m_hole->SelectedLayer < 0)
    return;
  const int removed = m_hole->SelectedLayer;
  m_properties->SetLayerProperties(nullptr); // the grid must not outlive the layer's properties
  m_hole->Layers.Delete(removed);
  // The next layer has moved into the removed index; were it still selected, SelectLayer could
  // write the deleted layer's entries into it.
  m_hole->SelectedLayer = -1;
  rebuildList();
  // The layer above is selected: removing index 3 selects 2, and removing 0 selects the new first
  // one.
  if (m_hole->Layers.Count() > 0)
    SelectLayer(std::max(removed - 1, 0));
  setPanelEnabled();
}

void TframeSoilProfile::CopyLayer()
{
  if (!m_hole || m_hole->SelectedLayer < 0 || !SaveLayer())
    return;
  const TLayer *source = m_hole->ActiveLayer();
  const double width = source->Width();
  TLayer *copy = m_hole->Layers.AddLayer();
  // Read before Assign, which copies the source's values over the place AddLayer gave the new
  // layer.
  const double roof = copy->DepthFrom();
  copy->Assign(source);
  copy->SetDepthFrom(roof);
  // The copy keeps the source's width: roof 5.00 and width 1.50 give a floor of 6.50, or 3.50 in
  // reference depths.
  copy->SetDepthTo(m_hole->DepthInReference ? roof - width : roof + width);
  m_hole->SelectedLayer = -1;
  rebuildList();
  SelectLayer(m_hole->Layers.Count() - 1);
}

void TframeSoilProfile::SplitLayer()
{
  if (!m_hole || m_hole->SelectedLayer < 0 || !SaveLayer())
    return;
  TLayer *layer = m_hole->ActiveLayer();
  const int index = m_hole->SelectedLayer;
  // Half way down the layer: Roof() 2.00 and Thickness() 3.00 give 3.50.
  const double middle = layer->Roof() + layer->Thickness() / 2;
  // A refused split leaves the list and the selection as they are.
  if (!m_hole->Layers.SplitLayer(layer, middle))
    return;
  m_hole->SelectedLayer = -1;
  rebuildList();
  SelectLayer(index + 1);
}

void TframeSoilProfile::SortLayers()
{
  if (!m_hole || !SaveLayer())
    return;
  // The layer is remembered by pointer because sorting changes its index.
  const TLayer *selected = m_hole->ActiveLayer();
  m_hole->Layers.SortLayers();
  // The old index may now mean another layer, and SelectLayer would save the panel into that one.
  m_hole->SelectedLayer = -1;
  rebuildList();
  if (selected)
    SelectLayer(m_hole->Layers.IndexOf(selected));
}

void TframeSoilProfile::ValidateProfile()
{
  if (!m_hole)
    return;
  if (m_hole->Layers.Count() == 0) {
    ui::showMessage("Soil profile is empty.");
    return;
  }
  // SortLayers saves too but does not report a refusal, so the save is tried here first to end the
  // validation.
  if (!SaveLayer())
    return;
  SortLayers();
  if (m_hole->Layers.CheckLayers())
    ui::showMessage("Validation passed.");
  else
    ui::showError("Validation failed.");
}

void TframeSoilProfile::roofDone()
{
  // A missing or unreadable roof or floor makes the result NaN and so blanks the thickness. A
  // negative result is shown as it is; SaveLayer refuses it later.
  const double thickness = m_hole && m_hole->DepthInReference ? number(m_roof) - number(m_floor)
                                                              : number(m_floor) - number(m_roof);
  m_thickness->setText(shown(thickness));
  UpdateSelectedLayerDescription();
}

void TframeSoilProfile::floorDone()
{
  roofDone();
}

void TframeSoilProfile::thicknessDone()
{
  // A typed thickness moves the floor and leaves the roof: roof 2.00 and thickness 1.50 give a
  // floor of 3.50, or 0.50 in reference depths.
  const double floor = m_hole && m_hole->DepthInReference ? number(m_roof) - number(m_thickness)
                                                          : number(m_roof) + number(m_thickness);
  // Without a roof or a thickness there is no floor to work out, and the floor the user typed stays:
  // tabbing from the floor passes through the thickness, whose leaving would otherwise blank it.
  if (!std::isnan(floor))
    m_floor->setText(shown(floor));
  UpdateSelectedLayerDescription();
}

bool TframeSoilProfile::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The key is consumed even when the user answers no, so the list does not handle it as well.
    if (watched == m_list && key == Qt::Key_Delete && m_hole && m_hole->SelectedLayer >= 0) {
      if (ui::confirm("Are you sure to delete selected layer?"))
        RemoveLayer();
      return true;
    }
    if (watched == m_roof && enter)
      roofDone();
    else if (watched == m_floor && (enter || key == Qt::Key_Tab)) {
      floorDone();
      // Enter goes to the add button, so the next layer can be started from the keyboard; Tab
      // keeps its normal step to the next field.
      if (enter)
        m_add->setFocus();
    } else if (watched == m_thickness && enter)
      thicknessDone();
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving an edit does the same as Enter. After Enter in the floor it runs a second time,
    // which gives the same result.
    if (watched == m_roof)
      roofDone();
    else if (watched == m_floor)
      floorDone();
    else if (watched == m_thickness)
      thicknessDone();
  }
  // Apart from the Delete key above, events are passed on, so the edits still handle their own
  // keys and focus.
  return QWidget::eventFilter(watched, event);
}
